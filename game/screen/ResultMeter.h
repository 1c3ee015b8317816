// The counting meter of the stage result and the whole-game ranking: one of a player's
// three figures (kind 0 accuracy on a gauge, 1 headshot chains as four counts, 2 the
// score on seven digits) counted up from 0 with tick sounds, then its rank letter with
// a sound. The two screens' meters differ only in a style row: data bank and scenes,
// start delay, timing, animation banks and the closing banks of the ranking's fade.
// A meter writes its sounds into its screen's pending-sound field.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

struct TRESULTPLAYERINFO;
struct TPLRANKPLAYERINFO;

namespace CellSprite {
class CScene;
}

// An animation bank by screen-ratio class: 5:3 screens, every other class.
struct ScreenBankPair {
    int wide, other;
};

struct RESULTMETER_STYLE {
    int dataBank;
    int gaugeItem, digitItem, rankLetterItem, chainFrameItem, chainCountItem;
    float startDelay;      // frame units before the meter starts (and shows)
    float countStart;      // the count runs from here for RESULTMETER_COUNT_TIME
    float rankLetterStart; // the rank letter starts after this + 29 x kind
    ScreenBankPair gauge, digitFirst, digit, blank;
    // Rank letter of rank k: first + 2k, then next + 2k looping.
    ScreenBankPair rankLetterFirst, rankLetterNext;
    ScreenBankPair chainFrame, chainFrameNext, chainCounts;
    // The closing banks of a fading meter, played once from frame 0 (wide -1: none).
    ScreenBankPair gaugeClose, rankLetterClose, chainFrameClose, chainCountsClose, digitsClose;
};

// The stage result's meter (bank 71) and the whole-game ranking's (bank 68).
extern const RESULTMETER_STYLE RESULTMETER_STAGE;
extern const RESULTMETER_STYLE RESULTMETER_RANKING;

constexpr float RESULTMETER_COUNT_TIME = 36.0f;
constexpr float RESULTMETER_RANK_STEP = 29.0f;
constexpr float RESULTMETER_TICK_TIME = 3.0f;
constexpr int RESULTMETER_SE_TICK = 75623;
constexpr int RESULTMETER_DIGITS = 7;
constexpr int RESULTMETER_CHAINS = 4;
constexpr int RESULTMETER_PRIORITY = 5000;

// Where a player's meters and own sprites are drawn: player 1 right of player 0.
struct ResultLayout {
    float player1X;      // 470 on 5:3 screens, else 280
    float chainCountDX;  // 100 / 60
    float digitDX;       // 20.5 / 12, leftwards from the units
    float rankLetterDY1; // 120 / 72: kind 1's rank letter below kind 0's
    float rankLetterDY2; // 210 / 125: kind 2's
};
const ResultLayout& Result_Layout();

// What one meter counts up to, and its rank.
struct RESULTMETER_VALUES {
    float target;
    float chain[RESULTMETER_CHAINS];
    int rank;
};
// Kind 0 accuracy, kind 1 the chain counts (no target), kind 2 the total score.
RESULTMETER_VALUES ResultMeter_Values(const TRESULTPLAYERINFO& info, int kind);
RESULTMETER_VALUES ResultMeter_Values(const TPLRANKPLAYERINFO& info, int kind);

class CResultMeter : public MlTask {
public:
    // A child of `screen`, drawing with the screen's crops from the style's bank.
    CResultMeter(MlTask* screen, int* pendingSe, const RESULTMETER_STYLE* style, CCsTextureCrops* crops, int player,
                 int kind, const RESULTMETER_VALUES& values);
    ~CResultMeter() override;

    void Main() override;
    void Draw() override;

    // Every sprite to its closing bank; from then on the sprites only advance.
    void FadeOut();

    // The value shown now (integer part of progress x target).
    int Shown() const;

    int* m_pPendingSe;
    const RESULTMETER_STYLE* m_pStyle;
    float m_Timer;
    float m_StartDelay;
    int m_Player;
    int m_Kind;
    float m_Target;
    float m_Chain[RESULTMETER_CHAINS];
    int m_Rank;
    float m_TickTimer;
    CCsTextureCrops* m_pCrops; // the screen's
    CCsPlayer m_Gauge;
    CCsPlayer m_Digit[RESULTMETER_DIGITS];
    CCsPlayer m_RankLetter;
    CCsPlayer m_ChainFrame;
    CCsPlayer m_ChainCount[RESULTMETER_CHAINS];
    CellSprite::CScene* m_pGaugeScene;
    CellSprite::CScene* m_pDigitScene;
    CellSprite::CScene* m_pRankLetterScene;
    CellSprite::CScene* m_pChainFrameScene;
    CellSprite::CScene* m_pChainCountScene;
    int m_RankSePlayed;
    int m_Fading;

private:
    float Progress() const;
    void Count();
    void SetDigits(int shown);
    void Sound(int id) const;
    void EachSprite(void (*f)(CCsPlayer&));
};
