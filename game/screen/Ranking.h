// The ranking board, the attract loop's RANKING mode: the ten ranking rows in two
// pages of five (rows 10 to 6, then 5 to 1, on the same five places) over a
// reflective, scrolling backdrop of bank 126 with bank 70's effect, then the next
// mode of the mode table. It reads the rows and never writes them. Its sprites are
// bank 70's, on the 2-D layer; nothing runs while the game is paused, and the rows
// are hidden then.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "game/frame/shared/ConfigMgr.h"
#include "task/MlTask.h"

class HyTexture;

namespace CellSprite {
class CScene;
}

constexpr int RANKING_BANK = 70;
constexpr int RANKING_BACKDROP_BANK = 126;
// Requested with the board; the board waits for 70, 1 and 126 only.
constexpr int RANKING_BANKS[] = {70, 8, 1, 126};
constexpr int RANKING_WAITED_BANKS[] = {70, 1, 126};
constexpr int RANKING_CROPS_ITEM = 8;
constexpr int RANKING_TEXTURE_ITEM = 9;
constexpr int RANKING_ENV = 15;
enum : int {
    RANKING_SCENE_ROW_BASE = 2,
    RANKING_SCENE_LETTER = 3,
    RANKING_SCENE_ROW_NUMBER = 4,
    RANKING_SCENE_DIGIT = 5,
    RANKING_SCENE_TITLE = 6,
    RANKING_SCENE_GRADE = 7,
};
constexpr float RANKING_TIME = 600.0f;
// A row's timeline after its delay: its figures leave, then its base closes.
constexpr float RANKINGROW_LEAVE_TIME = 228.0f;
constexpr float RANKINGROW_CLOSE_TIME = 240.0f;
constexpr float RANKINGROW_SPRITE_DELAY = 12.0f;
constexpr int RANKINGROW_DIGITS = 7;
constexpr int RANKINGROW_LETTERS = 3;
constexpr int RANKINGROW_PER_PAGE = 5;

// The start delay of row r (0 best): rows 9 to 5 from 30 to 70, rows 4 to 0 from 290
// to 330.
float Ranking_RowDelay(int row);

// One ranking row on the board, its values taken when it is made: letter codes 0 to
// 26 show (others leave a gap), a grade outside 0 to 7 shows as 0, a negative score
// as 0.
class CRankingElement : public MlTask {
public:
    CRankingElement(MlTask* parent, CCsTextureCrops* crops, const tagRANKDATA* row, int index, float delay);
    ~CRankingElement() override;

    void Main() override;
    void Draw() override;

    const tagRANKDATA* m_pRow;
    int m_Index;
    float m_Delay;
    float m_Timer;
    int m_Leaving;
    int m_BaseClosed;
    CCsTextureCrops* m_pCrops; // the board's
    CCsPlayer m_RowBase, m_RowNumber, m_Letter[RANKINGROW_LETTERS], m_Digit[RANKINGROW_DIGITS], m_Grade;
    CellSprite::CScene* m_pRowBaseScene;
    CellSprite::CScene* m_pRowNumberScene;
    CellSprite::CScene* m_pLetterScene[RANKINGROW_LETTERS];
    CellSprite::CScene* m_pDigitScene[RANKINGROW_DIGITS];
    CellSprite::CScene* m_pGradeScene;
    int m_Code[RANKINGROW_LETTERS]; // the letters shown, -1 none
    int m_Score;                    // as shown
    int m_GradeShown;

private:
    template <class F>
    void EachSprite(F f);
};

class CRanking : public MlTask {
public:
    explicit CRanking(MlTask* parent);
    ~CRanking() override;

    void Pre() override;
    void PreOut() override {}
    void Main() override;
    void MainOut() override {}
    void Draw() override;
    void DrawOut() override {}
    void Post() override {}
    void PostOut() override {}

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }

    CCsTextureCrops* m_pCrops;
    HyTexture* m_pTexture; // the bank's
    float m_Timer;
    CCsPlayer m_TitleSprite;
    CellSprite::CScene* m_pTitleScene;
    CRankingElement* m_pRow[CONFIGMGR_RANK_ROWS];
    // A bank will not come: the board ends as if its time had run out.
    int m_BankFailed;

private:
    void Init();
    void Build();
};

// The mode's creator: the board under the mode controller as the mode's task.
MlTask* NewRANKING();
