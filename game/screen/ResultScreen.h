// The stage result screen, a child of the game manager after each of stages 0 to 4:
// it grades both players (paying the stage bonus), shows each active player's panel,
// three counting meters with rank letters, the stage rank counted up with sounds and
// the bonus lives granted, plays a spoken comment on one player's rank with the
// reply, loads the next stage's banks in the background and tells the game manager
// it is done. All of it is bank 71's cell-sprite animation on the 2-D layer; every
// timer stands still while the game is paused.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "game/screen/ResultEval.h"
#include "game/screen/ResultMeter.h"
#include "task/MlTask.h"

struct GameStageBankRow;
class CResultScreen;
class HyTexture;

namespace CellSprite {
class CScene;
}

constexpr int RESULT_BANK = 71;
constexpr int RESULT_CROPS_ITEM = 12;
constexpr int RESULT_TEXTURE_ITEM = 13;
constexpr int RESULT_ENV = 15;
// Scene items of bank 71.
enum : int {
    RESULT_SCENE_LIFE = 0,
    RESULT_SCENE_CHAIN_COUNT = 1,
    RESULT_SCENE_CHAIN_FRAME = 2,
    RESULT_SCENE_RANK_LETTER = 3,
    RESULT_SCENE_TITLE = 4,
    RESULT_SCENE_GAUGE = 5,
    RESULT_SCENE_RANK_MARK = 6,
    RESULT_SCENE_RANK_COUNT = 7,
    RESULT_SCENE_STAGE = 8,
    RESULT_SCENE_DIGIT = 9,
    RESULT_SCENE_PANEL0 = 10,
    RESULT_SCENE_PANEL1 = 11,
    RESULT_SCENES = 12,
};
// The screen's timeline, frame units since it became ready.
constexpr float RESULT_PREPARE_TIME = 440.0f;
constexpr float RESULT_END_TIME = 900.0f;
constexpr int RESULT_MUSIC = 21;
constexpr int RESULT_EXTRA_SERVER_RUNS = 5;
constexpr float RESULT_SUBTITLE_TIME = 160.0f;
constexpr float RESULT_COMMENT_DELAY = 500.0f;
// A player's timeline, frame units.
constexpr float RESULTPLAYER_INTRO_TIME = 60.0f;
constexpr float RESULTPLAYER_COUNT_TIME = 280.0f;
constexpr float RESULTPLAYER_MARK_TIME = 340.0f;
constexpr float RESULTPLAYER_LIFE_TIME = 380.0f;
constexpr float RESULTPLAYER_CLOSE_TIME = 440.0f;
// Sounds.
constexpr int RESULT_SE_INTRO = 75626;
constexpr int RESULT_SE_COUNT = 75633; // + the count-up step
constexpr int RESULT_SE_MARK = 75639;
constexpr int RESULT_SE_LIFE = 75640;

// The comment (index side x 6 + stage rank) with its voice, and the reply with its.
extern const int result_subtitle_tbl[12];
extern const int result_subtitle_voice[12];
extern const int result_subtitle_henji_tbl[12];
extern const int result_subtitle_henji_voice[12];

// One player's column: panel, stage rank count-up, rank mark, bonus lives and the
// three meters. An inactive player's task only marks itself finished.
class CResultPlayer : public MlTask {
public:
    CResultPlayer(CResultScreen* screen, int player);
    ~CResultPlayer() override;

    void Main() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }

    CResultScreen* m_pScreen;
    float m_Timer;
    int m_Player;
    int m_Finished;
    int m_IntroSePlayed;
    int m_RankSteps;
    int m_RankSePlayed;
    int m_LifeGranted;
    int m_StageRank;
    int m_BonusLife;
    CCsTextureCrops* m_pCrops; // the screen's
    CCsPlayer m_Panel, m_RankCount, m_RankMark, m_LifeSprite;
    CellSprite::CScene* m_pPanelScene;
    CellSprite::CScene* m_pRankCountScene;
    CellSprite::CScene* m_pRankMarkScene;
    CellSprite::CScene* m_pLifeScene;
    CResultMeter* m_pMeter[3];

private:
    int m_CountBanked; // the panel is on its count-up bank
    int m_CloseBanked; // ... on its last bank
};

class CResultScreen : public MlTask {
public:
    explicit CResultScreen(MlTask* parent);
    ~CResultScreen() override;

    void Pre() override;
    void PreOut() override {}
    void Main() override;
    void MainOut() override {}
    void Draw() override;
    void DrawOut() override {}
    void Post() override {}
    void PostOut() override {}

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }

    float m_Timer;
    TRESULTPLAYERINFO m_Info[2];
    int m_Stage;
    int m_CommentSide;
    int m_CommentRank;
    CCsTextureCrops* m_pCrops;
    HyTexture* m_pTexture; // the bank's
    CCsPlayer m_TitleSprite;
    CellSprite::CScene* m_pTitleScene;
    CCsPlayer m_StageSprite;
    CellSprite::CScene* m_pStageScene;
    CResultPlayer* m_pPlayer[2];
    int m_PendingSe;
    int m_BanksPrepared;
    // The stages' bank lists the next stage's banks come from (the game's table).
    const GameStageBankRow* m_pStageBanks;

private:
    void BuildWhenLoaded();
    void PrepareNextStage();
};

// The screen as a child of `parent` (the game manager); null without parent or memory.
MlTask* New_ResultScreen(MlTask* parent);
