// The whole-game ranking screen, a child of the game manager after the ending: it
// grades both players on the whole game, enters their totals into the ranking rows,
// shows each active player's panel, three meters, six stage ranks and the final grade
// counted up with a spoken comment, runs the name entry when a player entered the
// rows, and then tells the game manager it is done (which leads to game over). Ten
// numbered states at fixed times drive it. Bank 68's sprites on the 2-D layer; every
// timer stands still while the game is paused.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "game/screen/ResultEval.h"
#include "game/screen/ResultMeter.h"
#include "task/MlTask.h"

class CNameEntryScreen;
class CPlRankingScreen;
class HyTexture;

namespace CellSprite {
class CScene;
}

constexpr int PLRANKING_BANK = 68;
constexpr int PLRANKING_CROPS_ITEM = 56;
constexpr int PLRANKING_TEXTURE_ITEM = 57;
constexpr int PLRANKING_ENV = 15;
enum : int {
    PLRANKING_SCENE_TITLE = 9,
    PLRANKING_SCENE_STAGE_RANK = 42, // to 47, stages 0 to 5
    PLRANKING_SCENE_BANNER = 48,
    PLRANKING_SCENE_PANEL0 = 54,
    PLRANKING_SCENE_PANEL1 = 55,
};
// The grade sprites' scenes in the order they show, and their start delays.
constexpr int PLRANKING_GRADE_SCENES[3] = {52, 51, 53};
constexpr float PLRANKING_GRADE_DELAYS[3] = {48.0f, 148.0f, 188.0f};
constexpr int PLRANKING_STAGES = 6;
constexpr int PLRANKING_MUSIC = 21;
constexpr int PLRANKING_NAME_MUSIC = 8;
constexpr float PLRANKING_SUBTITLE_TIME = 160.0f;
constexpr float PLRANKING_SUBTITLE_DELAY = 60.0f;
// Sounds.
constexpr int PLRANKING_SE_PANEL = 75626;
constexpr int PLRANKING_SE_STAGES = 75630;
constexpr int PLRANKING_SE_MARK = 75639;
constexpr int PLRANKING_SE_GRADE = 75640;

// The closing comment (index commentPlayer x 8 + commentGrade) and its voice.
extern const int playerranking_subtitle_tbl[16];
extern const int playerranking_subtitle_voice[16];

// One whole-game meter of a player: the stage result's meter on the ranking screen's
// style row, counting a value of the screen's evaluation of that player.
class CPlRankingMeter : public CResultMeter {
public:
    CPlRankingMeter(CPlRankingScreen* screen, int player, int kind);
};

// The six stage ranks and the three grade sprites of one player, the grade counted up
// with sounds, and the comment.
class CPlRankingTtlRank : public MlTask {
public:
    CPlRankingTtlRank(CPlRankingScreen* screen, int player);
    ~CPlRankingTtlRank() override;

    void Pre() override {}
    void Main() override;
    void Draw() override;

    // Every sprite to its closing bank.
    void Close();
    // The sound of grade count-up step `step` (0 to 7).
    static int GradeSound(int step);

    CPlRankingScreen* m_pScreen;
    float m_Timer;
    int m_Player;
    CCsTextureCrops* m_pCrops; // the screen's
    CCsPlayer m_StageRank[PLRANKING_STAGES];
    CellSprite::CScene* m_pStageScene[PLRANKING_STAGES];
    CCsPlayer m_GradeSprite[3];
    CellSprite::CScene* m_pGradeScene[3];
    int m_FirstRankSePlayed;
    int m_SecondGradeSePlayed;
    int m_GradeSteps;
    int m_GradeShown; // the grade shown, 0 to 7
    int m_CommentDone;
};

// One player's column. An inactive player's task only marks itself finished.
class CPlRankingPlayer : public MlTask {
public:
    CPlRankingPlayer(CPlRankingScreen* screen, int player);
    ~CPlRankingPlayer() override;

    void Pre() override {}
    void Main() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }
    void OnMessage(int message);
    int IsEnd() const;
    int IsRankIn() const;
    void FadeOut();

    CPlRankingScreen* m_pScreen;
    float m_Timer;
    int m_Player;
    int m_Finished;
    CCsTextureCrops* m_pCrops;
    CCsPlayer m_Panel;
    CellSprite::CScene* m_pPanelScene;
    CPlRankingMeter* m_pMeter[3];
    CPlRankingTtlRank* m_pTotalRank;

private:
    void CloseTotalRank();
};

class CPlRankingScreen : public MlTask {
public:
    explicit CPlRankingScreen(MlTask* parent);
    ~CPlRankingScreen() override;

    void Pre() override;
    void PreOut() override {}
    void Main() override;
    void MainOut() override;
    void Draw() override;
    void DrawOut() override {}
    void Post() override {}
    void PostOut() override {}

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }
    void StateInit(int state);
    void StateExit(int state);
    int IsEnd() const;
    int IsRankIn() const;
    void EvalPlayerComment();

    int m_State;
    int m_RequestedState;
    float m_StateTimer;
    float m_TotalTimer;
    TPLRANKPLAYERINFO m_Info[2];
    int m_CommentPlayer;
    int m_CommentGrade;
    CCsTextureCrops* m_pCrops;
    HyTexture* m_pTexture; // the bank's
    CCsPlayer m_TitleSprite;
    CellSprite::CScene* m_pTitleScene;
    CCsPlayer m_BannerSprite;
    CellSprite::CScene* m_pBannerScene;
    CPlRankingPlayer* m_pPlayer[2];
    CNameEntryScreen* m_pNameEntry;
    int m_PendingSe;
    int m_MusicFadeStarted;
    // Bank 68 will not come: the screen ends at once (see EndWithoutBank).
    int m_BankFailed;

private:
    void Players(int message);
    void StateMain();
    void End();
    void EndWithoutBank();
};

// The screen as a child of `parent` (the game manager); null without parent or memory.
MlTask* New_PlayerRanking(MlTask* parent);
