/*
 * Runs one counting meter from its start delay through the count to the rank letter, and
 * optionally a closing fade. The constructor binds only the sprites its kind shows; EachSprite
 * then walks that same set for advancing and evaluating. In Main the timer drives Count, which
 * sets sprite frames from the progress, and the evaluation comes last so that Draw finds the new
 * frames. FadeOut switches Main to a branch that just plays the closing banks, with the timer
 * stopped. The meter owns its scenes, while the crops, the style and the sound field belong to
 * others.
 */
#include "game/screen/ResultMeter.h"

#include "cellsprite/CellSpriteScene.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/screen/ResultEval.h"
#include "game/screen/ScreenCommon.h"
#include "kf_varn/KfMath.h"

#include <algorithm>
#include <iterator>

// The values are positional and follow the field order of RESULTMETER_STYLE. The -1 pairs mean
// that the digits have no opening bank and that FadeOut does nothing.
const RESULTMETER_STYLE RESULTMETER_STAGE = {
    71, 5, 9, 3, 2, 1,
    96.0f, 20.0f, 56.0f,
    {0, 1}, {-1, -1}, {1, 4}, {2, 5},
    {0, 12}, {1, 13},
    {0, 2}, {1, 3}, {0, 1},
    {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
};

const RESULTMETER_STYLE RESULTMETER_RANKING = {
    68, 40, 41, 8, 50, 49,
    0.0f, 10.0f, 46.0f,
    {0, 2}, {0, 4}, {1, 5}, {2, 6},
    {0, 13}, {1, 14},
    {0, 3}, {1, 4}, {0, 2},
    {1, 3}, {12, 25}, {2, 5}, {1, 3}, {3, 7},
};

namespace {

constexpr int kScreenEnv = 15;

int Pick(const ScreenBankPair& b) { return Screen_Bank(b.wide, b.other); }

// A bank from frame 0; a queued bank is dropped.
void Start(CCsPlayer& s, int bank)
{
    s.SetAnimBankNo(bank);
    s.SetFrame(0.0f);
    // Since this clears the queue, a following bank must be queued after Start, as the constructor
    // does.
    s.m_nextAnimBank = -1;
}

void Advance(CCsPlayer& s) { s.NextFrameSkip(1.0f); }
void Evaluate(CCsPlayer& s) { s.CalcScene(false); }

// The sprite under a move of (dx, dy) in the 2-D layout.
void DrawAt(CCsPlayer& s, float dx, float dy)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    m.m[12] = dx;
    m.m[13] = dy;
    s.Draw(&m);
}

// Both evaluations name their figures alike.
template <class Info>
RESULTMETER_VALUES ValuesOf(const Info& info, int kind)
{
    RESULTMETER_VALUES v{};
    for (int k = 0; k < RESULTMETER_CHAINS; ++k)
        v.chain[k] = float(info.chainKill[k]);
    // The score is capped at 9,999,999, which a float still holds exactly, so the count can end on
    // the true total.
    v.target = kind == 0 ? info.accuracy : kind == 2 ? float(info.totalScore) : 0.0f;
    v.rank = kind == 0 ? info.accuracyRank : kind == 1 ? info.headshotRank : info.scoreRank;
    return v;
}

} // namespace

const ResultLayout& Result_Layout()
{
    static const ResultLayout wide = {470.0f, 100.0f, 20.5f, 120.0f, 210.0f};
    static const ResultLayout other = {280.0f, 60.0f, 12.0f, 72.0f, 125.0f};
    return Screen_IsWide() ? wide : other;
}

RESULTMETER_VALUES ResultMeter_Values(const TRESULTPLAYERINFO& info, int kind) { return ValuesOf(info, kind); }
RESULTMETER_VALUES ResultMeter_Values(const TPLRANKPLAYERINFO& info, int kind) { return ValuesOf(info, kind); }

// The style, crops and pendingSe pointers are kept, so what they point to must outlive the meter;
// the values are copied.
CResultMeter::CResultMeter(MlTask* screen, int* pendingSe, const RESULTMETER_STYLE* style, CCsTextureCrops* crops,
                           int player, int kind, const RESULTMETER_VALUES& values)
    : MlTask(screen), m_pPendingSe(pendingSe), m_pStyle(style), m_Timer(0.0f), m_StartDelay(style->startDelay),
      m_Player(player), m_Kind(kind), m_Target(values.target), m_Rank(values.rank), m_TickTimer(0.0f),
      m_pCrops(crops), m_pGaugeScene(nullptr), m_pDigitScene(nullptr), m_pRankLetterScene(nullptr),
      m_pChainFrameScene(nullptr), m_pChainCountScene(nullptr), m_RankSePlayed(0), m_Fading(0)
{
    std::copy(std::begin(values.chain), std::end(values.chain), m_Chain);
    const int bank = style->dataBank;
    m_pRankLetterScene = PlMgr_NewScene(bank, style->rankLetterItem);
    m_RankLetter.Initialize(crops, m_pRankLetterScene, 1, 1.0f, RESULTMETER_PRIORITY);
    // Each rank takes two neighbouring banks: rank 3 of the stage style starts on 0 + 6 = 6 and
    // goes on to 1 + 6 = 7 on wide screens, 18 and 19 on others.
    Start(m_RankLetter, Pick(style->rankLetterFirst) + 2 * m_Rank);
    m_RankLetter.SetNextAnimBank(Pick(style->rankLetterNext) + 2 * m_Rank);
    switch (kind) {
    case 0:
        m_pGaugeScene = PlMgr_NewScene(bank, style->gaugeItem);
        m_Gauge.Initialize(crops, m_pGaugeScene, 1, 1.0f, RESULTMETER_PRIORITY);
        Start(m_Gauge, Pick(style->gauge));
        break;
    case 1:
        m_pChainFrameScene = PlMgr_NewScene(bank, style->chainFrameItem);
        m_ChainFrame.Initialize(crops, m_pChainFrameScene, 1, 1.0f, RESULTMETER_PRIORITY);
        Start(m_ChainFrame, Pick(style->chainFrame));
        m_ChainFrame.SetNextAnimBank(Pick(style->chainFrameNext));
        m_pChainCountScene = PlMgr_NewScene(bank, style->chainCountItem);
        // The four counts share one scene, which the destructor therefore deletes once; the seven
        // digits do the same.
        for (CCsPlayer& c : m_ChainCount) {
            c.Initialize(crops, m_pChainCountScene, 1, 1.0f, RESULTMETER_PRIORITY);
            Start(c, Pick(style->chainCounts));
        }
        break;
    default:
        m_pDigitScene = PlMgr_NewScene(bank, style->digitItem);
        for (CCsPlayer& d : m_Digit) {
            d.Initialize(crops, m_pDigitScene, 1, 1.0f, RESULTMETER_PRIORITY);
            Start(d, style->digitFirst.wide >= 0 ? Pick(style->digitFirst) : Pick(style->digit));
        }
        break;
    }
    EachSprite(Evaluate);
}

CResultMeter::~CResultMeter()
{
    // The players are members: unbound before their scenes go.
    for (CCsPlayer* s : {&m_Gauge, &m_RankLetter, &m_ChainFrame})
        s->SetCsScene(nullptr);
    for (CCsPlayer& s : m_Digit)
        s.SetCsScene(nullptr);
    for (CCsPlayer& s : m_ChainCount)
        s.SetCsScene(nullptr);
    // Scenes of the other kinds are still null here, and deleting null does nothing.
    delete m_pGaugeScene;
    delete m_pDigitScene;
    delete m_pRankLetterScene;
    delete m_pChainFrameScene;
    delete m_pChainCountScene;
}

// The sprites the meter's kind shows, rank letter last.
void CResultMeter::EachSprite(void (*f)(CCsPlayer&))
{
    switch (m_Kind) {
    case 0:
        f(m_Gauge);
        break;
    case 1:
        f(m_ChainFrame);
        for (CCsPlayer& c : m_ChainCount)
            f(c);
        break;
    default:
        for (CCsPlayer& d : m_Digit)
            f(d);
        break;
    }
    f(m_RankLetter);
}

void CResultMeter::Sound(int id) const
{
    // The field holds a single id, so a later sound replaces one the screen has not yet taken.
    if (m_pPendingSe)
        *m_pPendingSe = id;
}

float CResultMeter::Progress() const
{
    // With the stage style's start of 20, timer 38 gives 0.5; from 56 on it stays at 1, which
    // holds the final value.
    return std::clamp((m_Timer - m_pStyle->countStart) / RESULTMETER_COUNT_TIME, 0.0f, 1.0f);
}

int CResultMeter::Shown() const { return int(Progress() * m_Target); }

void CResultMeter::SetDigits(int shown)
{
    int power = 1;
    for (int i = 0; i < RESULTMETER_DIGITS; ++i, power *= 10) {
        // Place 0 is the units and is never blanked, so 0 shows as one digit. For 305 the places
        // get 5, 0 and 3, and from the thousands up, where 305 < power, they are blank.
        if (i > 0 && shown < power) {
            m_Digit[i].SetAnimBankNo(Pick(m_pStyle->blank));
            m_Digit[i].SetFrame(0.0f);
        } else {
            m_Digit[i].SetAnimBankNo(Pick(m_pStyle->digit));
            m_Digit[i].SetFrame(float(shown / power % 10));
        }
    }
}

void CResultMeter::Count()
{
    const float step = FrameRateMgr_GetDiffByVcntf();
    // Kept unclamped for the tick test: the clamped progress stays at 1 after the count and would
    // tick without end.
    const float raw = (m_Timer - m_pStyle->countStart) / RESULTMETER_COUNT_TIME;
    // A tick every three frame units while the count runs.
    if (raw >= 0.0f && raw <= 1.0f) {
        m_TickTimer -= step;
        if (m_TickTimer < 0.0f) {
            Sound(RESULTMETER_SE_TICK);
            m_TickTimer = RESULTMETER_TICK_TIME;
        }
    }
    const float p = Progress();
    switch (m_Kind) {
    case 0:
        m_Gauge.SetFrame(float(int(p * m_Target)));
        break;
    case 1:
        m_ChainFrame.NextFrameSkip(1.0f);
        for (int k = 0; k < RESULTMETER_CHAINS; ++k)
            m_ChainCount[k].SetFrame(float(int(p * m_Chain[k])));
        break;
    default:
        SetDigits(int(p * m_Target));
        break;
    }
}

void CResultMeter::Main()
{
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    // The delay runs down before the timer starts, so the style's other times count from its end.
    // It also holds back a fade.
    if (m_StartDelay > 0.0f) {
        m_StartDelay -= FrameRateMgr_GetDiffByVcntf();
        return;
    }
    if (m_Fading) {
        EachSprite(Advance);
        EachSprite(Evaluate);
        return;
    }
    m_Timer += FrameRateMgr_GetDiffByVcntf();
    Count();
    // The stage style's score letter waits for 56 + 29 x 2 = 114, so the three letters of a player
    // come one after another.
    if (m_Timer > m_pStyle->rankLetterStart + RESULTMETER_RANK_STEP * float(m_Kind)) {
        m_RankLetter.NextFrameSkip(1.0f);
        // The first frame on the letter's second bank.
        if (!m_RankSePlayed && m_RankLetter.m_nextAnimBank < 0) {
            m_RankSePlayed = 1;
            Sound(RESULTMETER_SE_TICK);
        }
    }
    EachSprite(Evaluate);
}

void CResultMeter::FadeOut()
{
    // This one field decides for the whole set, so a style must give all five closing banks or
    // none.
    if (m_pStyle->gaugeClose.wide < 0)
        return;
    m_Fading = 1;
    auto close = [this](CCsPlayer& s, const ScreenBankPair& bank) {
        // Start also drops the queued bank, without which the rank letter could go on to its
        // looping bank.
        Start(s, Pick(bank));
        s.SetLoop(false);
    };
    close(m_Gauge, m_pStyle->gaugeClose);
    close(m_RankLetter, m_pStyle->rankLetterClose);
    close(m_ChainFrame, m_pStyle->chainFrameClose);
    for (CCsPlayer& c : m_ChainCount)
        close(c, m_pStyle->chainCountsClose);
    for (CCsPlayer& d : m_Digit)
        close(d, m_pStyle->digitsClose);
}

void CResultMeter::Draw()
{
    if (m_StartDelay > 0.0f)
        return;
    EnvMgr_SetEnv(kScreenEnv);
    const ResultLayout& l = Result_Layout();
    const float x = m_Player == 1 ? l.player1X : 0.0f;
    switch (m_Kind) {
    case 0:
        DrawAt(m_Gauge, x, 0.0f);
        DrawAt(m_RankLetter, x, 0.0f);
        break;
    case 1:
        DrawAt(m_ChainFrame, x, 0.0f);
        // Player 1's counts on a wide screen stand at 470, 570, 670 and 770.
        for (int k = 0; k < RESULTMETER_CHAINS; ++k)
            DrawAt(m_ChainCount[k], x + l.chainCountDX * float(k), 0.0f);
        DrawAt(m_RankLetter, x, l.rankLetterDY1);
        break;
    default:
        // Place i goes left of the units, matching the order SetDigits fills.
        for (int i = 0; i < RESULTMETER_DIGITS; ++i)
            DrawAt(m_Digit[i], x - l.digitDX * float(i), 0.0f);
        DrawAt(m_RankLetter, x, l.rankLetterDY2);
        break;
    }
}
