/*
 * Shared behaviour of bosses: difficulty-scaled life, state requests, damage with its score
 * messages, and the HUD gauges. Each gauge part is a sprite player that moves through appear, idle
 * and vanish banks, chosen by screen ratio. EnemyMain drains the shown life and steps the visible
 * gauges, and Draw then draws them under the same display flags. SetBossHpDisp and SetHpCancelLine
 * only switch banks and frames; the per-frame steps carry the animations on and clear a flag once
 * its vanish animation has ended.
 */
#include "game/bosses/base/BossBase.h"

#include <algorithm>

#include "cellsprite/CellSpriteScene.h"
#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyHit.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

namespace {

constexpr int32_t kBossCategory = 1;
constexpr int kHudEnv = 15;
constexpr int kGameCamera = 5;
// Screens of ratio class 2 have banks of their own.
constexpr int kOwnBanksRatioClass = 2;
// The shown life drains by this share of the maximum each frame, whatever the step.
constexpr float kDispHpDrain = 0.002f;
// The cancel bar stays short of its end while any cancel damage is left.
constexpr float kCancelBarCap = 0.99f;
constexpr int kLastStage = 5;
constexpr int kKillScore = 1500;
constexpr int kLastStageKillScore = 2500;

struct SGaugeSprite {
    int item;
    int priority; // lower draws in front
    SBossGaugeBanks own, shared; // ratio class 2, every other class
};
// Rows are indexed by the BOSSGAUGE_ values, so their order must follow that enum, as must the
// pointer table in Gauge. A bank of -1 means the sprite has none for that purpose.
const SGaugeSprite kGauge[BOSSGAUGE_NUM] = {
    {4, 5000, {0, 1, 2, -1}, {3, 4, 5, -1}}, // life frame
    {3, 4998, {1, 2, 3, 0}, {5, 6, 7, 4}},   // cancel-line marker, with its placement bank
    {2, 4996, {0, 1, 2, -1}, {3, 4, 5, -1}}, // life bar
    {1, 4994, {0, 1, 2, -1}, {3, 4, 5, -1}}, // cancel frame
    {0, 4992, {0, 1, 2, -1}, {3, 4, 5, -1}}, // cancel bar
    {7, 5000, {1, 0, 2, -1}, {4, 3, 5, -1}}, // point marker, first look
    {6, 5000, {1, 0, 2, -1}, {4, 3, 5, -1}}, // point marker, second look
};

// Works on the bank currently selected, so SetAnimBankNo has to come first. A missing bank gives 0
// instead of a negative frame.
float EndFrame(const CCsPlayer& s) { return float(std::max(s.GetEndFrame(), 0)); }

// A sprite without the bank (no scene, or a scene without it) has nothing to play
// and counts as ended, so that a gauge never waits on it for ever.
bool AtEnd(const CCsPlayer& s)
{
    const int end = s.GetEndFrame();
    return end < 0 || s.GetFrame() >= float(end);
}

// Only selects bank, frame and loop mode. The sprite is not evaluated until the next Advance or
// CalcScene.
void Play(CCsPlayer& s, int bank, bool loop, float frame = 0.0f)
{
    s.SetAnimBankNo(bank);
    s.SetFrame(frame);
    s.SetLoop(loop);
}

void Advance(CCsPlayer& s)
{
    s.NextFrameSkip(1.0f);
    s.CalcScene(false);
}

} // namespace

SBossGaugeBanks BossGauge_Banks(int sprite)
{
    if (sprite < 0 || sprite >= BOSSGAUGE_NUM)
        return {-1, -1, -1, -1};
    return ConfigMgr_GetScreenRatio() == kOwnBanksRatioClass ? kGauge[sprite].own : kGauge[sprite].shared;
}

CBossBase::CBossBase(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
    : CEnemyBase(parent, param), m_pPointMarker(nullptr), m_ppBossSlot(slot), m_CancelHp(0.0f),
      m_CancelHpMax(1.0f), m_CancelSuccess(0), m_HpDispFlag(1), m_CancelDispFlag(1), m_PointMarkerFlag(0),
      m_PointMarkerNode(-1), m_PointMarkerOffset{}, m_CancelLine(1.0f), m_DispHp(0.0f), m_DispHpFloor(0.0f),
      m_DispHpDrop(1), m_pGaugeScene{}
{
    m_Category = kBossCategory;
    // Scales the maximum set up by the base class and starts life and shown life from it: 1000 at
    // a rate of 1.5 puts 1500 in all three, so the bar begins full.
    m_HP = m_MaxHP = m_DispHp = PlusHP(m_MaxHP);

    CCsTextureCrops* crops = PlMgr_GetSpriteCrops();
    // The scenes belong to the boss and are deleted in its destructor; the sprite players only
    // point at them.
    for (int i = 0; i < BOSSGAUGE_NUM; ++i) {
        m_pGaugeScene[i] = PlMgr_NewScene(BOSSGAUGE_BANK, kGauge[i].item);
        Gauge(i).Initialize(crops, m_pGaugeScene[i], 0, 1.0f, kGauge[i].priority);
    }
    for (int i : {BOSSGAUGE_HP_FRAME, BOSSGAUGE_HP_BAR, BOSSGAUGE_CANCEL_FRAME, BOSSGAUGE_CANCEL_BAR})
        Play(Gauge(i), BossGauge_Banks(i).appear, false);
    // The marker takes its place on the gauge from the placement bank, then waits in
    // its appear animation.
    CCsPlayer& line = m_HpGaugeLine;
    const SBossGaugeBanks b = BossGauge_Banks(BOSSGAUGE_HP_LINE);
    line.SetAnimBankNo(b.place);
    // The last frame stands for a fraction of 1.0, the value m_CancelLine starts with.
    line.SetFrame(EndFrame(line) * 1.0f);
    line.CalcScene(false);
    Play(line, b.appear, false);
}

CBossBase::~CBossBase()
{
    // Clears the creator's pointer so that it does not keep the address of a destroyed boss.
    if (m_ppBossSlot)
        *m_ppBossSlot = nullptr;
    for (int i = 0; i < BOSSGAUGE_NUM; ++i) {
        // The players are members and outlive this loop, so each lets go of its scene before the
        // scene is deleted.
        Gauge(i).SetCsScene(nullptr);
        delete m_pGaugeScene[i];
        m_pGaugeScene[i] = nullptr;
    }
}

CCsPlayer& CBossBase::Gauge(int sprite)
{
    CCsPlayer* const sprites[BOSSGAUGE_NUM] = {&m_HpGaugeFrame,     &m_HpGaugeLine,    &m_HpGaugeBar,   &m_CancelGaugeFrame,
                                              &m_CancelGaugeBar,   &m_PointMarkerA,   &m_PointMarkerB};
    return *sprites[sprite];
}

float CBossBase::PlusHP(float hp) { return hp * Difficulty_GetBossHPRate(); }

// Returns 1 when the request is taken and 0 when it is refused. Outside the Dead and End modes, a
// request of equal level replaces the pending one: with level 3 pending, another 3 wins and a 2 is
// refused.
int CBossBase::SetState(int state, int level)
{
    // Unlike a zako, a dead boss still takes the scripts' orders (level 6) and its own
    // move to End, whatever was pending.
    if (m_PrevMode == ENEMYMODE_End)
        return 0;
    if (m_PrevMode == ENEMYMODE_Dead) {
        if (m_Mode != ENEMYMODE_End && level < STATELV_BOSS)
            return 0;
    } else if (level < m_ReqLevel) {
        return 0;
    }
    m_ReqState = state;
    m_ReqLevel = level;
    return 1;
}

void CBossBase::SetSpecialDamage(HitMsgParam* msg, float amount, int points)
{
    if (!m_bDamageEnable || !msg)
        return;
    const float old = m_HP;
    // Records the full amount even when it exceeds the life left: a hit of 50 on 30 life stores 50
    // here and leaves m_HP at 0.
    m_LastDamage = amount;
    m_HP = std::max(m_HP - amount, 0.0f);
    const int player = msg->m_Owner;
    const int part = msg->m_PartCode;
    if (part != HIT_PART_BLAST && part != HIT_PART_UNCREDITED)
        PlMgr_SendMessage(player, PLMSG_HIT, 0, 0);
    // True only for the hit that takes life from above 0 to 0, so the kill score and the move to
    // dead mode are not repeated by later hits.
    if (m_HP <= 0.0f && old > 0.0f) {
        const int stage = GmMgr_GetStageNo();
        // Stages 0 to 4 pay 1500 and stage 5 pays 2500; a stage number outside 0 to 5 pays no kill
        // score.
        if (stage >= 0 && stage <= kLastStage)
            PlMgr_SendMessage(player, PLMSG_SCORE, stage == kLastStage ? kLastStageKillScore : kKillScore, 0);
        Change_DeadMode();
        if (part == HIT_PART_BLAST)
            PlMgr_SendMessage(player, PLMSG_BLAST_KILL, 0, 0);
    }
    // Paid on every hit, also on one to a boss already at 0.
    PlMgr_SendMessage(player, PLMSG_SCORE, points, 0);
}

// ---- The gauges ----

void CBossBase::EnemyMain()
{
    CEnemyBase::EnemyMain();
    if (!m_DispHpDrop) {
        m_DispHp = m_HP;
    } else if (m_DispHp != m_HP) {
        // With a maximum of 1000 the shown life loses 2 per frame, so a hit of 10 takes five
        // frames to show. The floor can hold it above the real life, and life that rises past the
        // shown value is caught up with at once.
        m_DispHp = std::max(m_DispHp - kDispHpDrain * m_MaxHP, m_DispHpFloor);
        if (m_DispHp < m_HP)
            m_DispHp = m_HP;
    }
    if (m_HpDispFlag) {
        StepFrameSprite(BOSSGAUGE_HP_FRAME, &m_HpDispFlag);
        StepHpLine();
        // The bar's frame runs with the life lost: 0 is full and the end frame is empty. A maximum
        // of 0 counts as empty, which avoids the division.
        StepBar(BOSSGAUGE_HP_BAR, m_MaxHP > 0.0f ? 1.0f - m_DispHp / m_MaxHP : 1.0f);
    }
    if (m_CancelDispFlag && m_CancelHpMax > 0.0f) {
        StepFrameSprite(BOSSGAUGE_CANCEL_FRAME, &m_CancelDispFlag);
        float used = 1.0f - m_CancelHp / m_CancelHpMax;
        // With 5 of 1000 left, 0.995 is cut to 0.99; at exactly 0 the cap is skipped and the bar
        // reaches its end.
        if (m_CancelHp > 0.0f)
            used = std::min(used, kCancelBarCap);
        StepBar(BOSSGAUGE_CANCEL_BAR, used);
    }
    if (m_PointMarkerFlag)
        StepPointMarker();
}

// Clearing the flag when the vanish bank ends switches off the whole gauge, not just this sprite,
// because EnemyMain and Draw test the same flag for the other parts.
void CBossBase::StepFrameSprite(int sprite, int32_t* flag)
{
    CCsPlayer& s = Gauge(sprite);
    const SBossGaugeBanks b = BossGauge_Banks(sprite);
    if (s.GetAnimBankNo() == b.appear && AtEnd(s))
        Play(s, b.idle, true);
    else if (s.GetAnimBankNo() == b.vanish && AtEnd(s))
        *flag = 0;
    Advance(s);
}

void CBossBase::StepHpLine()
{
    CCsPlayer& s = m_HpGaugeLine;
    const SBossGaugeBanks b = BossGauge_Banks(BOSSGAUGE_HP_LINE);
    if (s.GetAnimBankNo() == b.appear && AtEnd(s)) {
        // Evaluates the placement bank once to put the marker at its fraction, then goes on to
        // idle. A line of 0.25 with an end frame of 200 picks frame 50.
        s.SetAnimBankNo(b.place);
        s.SetFrame(m_CancelLine * EndFrame(s));
        s.CalcScene(false);
        Play(s, b.idle, true);
    }
    Advance(s);
}

void CBossBase::StepBar(int sprite, float filled)
{
    CCsPlayer& s = Gauge(sprite);
    const SBossGaugeBanks b = BossGauge_Banks(sprite);
    if (s.GetAnimBankNo() == b.appear && AtEnd(s))
        Play(s, b.idle, false);
    // The idle bank serves as a scale, not as an animation: its frame is set from the fill on each
    // step. Testing the bank again after the switch above makes the bar show its fill in the very
    // step its appear animation ends.
    if (s.GetAnimBankNo() == b.idle) {
        s.SetFrame(filled * EndFrame(s));
        s.CalcScene(false);
    } else {
        Advance(s);
    }
}

void CBossBase::StepPointMarker()
{
    if (!m_pPointMarker)
        return;
    CCsPlayer& s = *m_pPointMarker;
    // Both marker looks have the same bank numbers in kGauge, so those of the first serve
    // whichever one m_pPointMarker points at.
    const SBossGaugeBanks b = BossGauge_Banks(BOSSGAUGE_MARKER_A);
    Advance(s);
    if (s.GetAnimBankNo() == b.appear && AtEnd(s))
        Play(s, b.idle, true);
    else if (s.GetAnimBankNo() == b.vanish && AtEnd(s))
        m_PointMarkerFlag = 0;
}

// With immediate set, the gauge is switched on or off without an appear or vanish animation.
// Otherwise hiding leaves m_HpDispFlag set, so the gauge is still stepped and drawn until
// StepFrameSprite sees the frame's vanish bank end.
void CBossBase::SetBossHpDisp(unsigned show, unsigned immediate)
{
    const SBossGaugeBanks frame = BossGauge_Banks(BOSSGAUGE_HP_FRAME);
    const SBossGaugeBanks line = BossGauge_Banks(BOSSGAUGE_HP_LINE);
    const SBossGaugeBanks bar = BossGauge_Banks(BOSSGAUGE_HP_BAR);
    if (immediate) {
        m_HpDispFlag = show ? 1 : 0;
        if (show) {
            Play(m_HpGaugeFrame, frame.idle, true);
            Play(m_HpGaugeBar, bar.idle, false);
        }
        return;
    }
    if (show) {
        m_HpDispFlag = 1;
        Play(m_HpGaugeFrame, frame.appear, false);
        Play(m_HpGaugeLine, line.appear, false);
        Play(m_HpGaugeBar, bar.appear, false);
    } else {
        // The bar leaves from where the life stands now.
        m_HpGaugeBar.SetAnimBankNo(bar.idle);
        m_HpGaugeBar.SetFrame((m_MaxHP > 0.0f ? 1.0f - m_DispHp / m_MaxHP : 1.0f) * EndFrame(m_HpGaugeBar));
        m_HpGaugeBar.CalcScene(false);
        Play(m_HpGaugeFrame, frame.vanish, false);
        Play(m_HpGaugeLine, line.vanish, false);
        Play(m_HpGaugeBar, bar.vanish, false);
    }
    // Evaluated here so that the new banks take effect without waiting for the next EnemyMain.
    m_HpGaugeFrame.CalcScene(false);
    m_HpGaugeLine.CalcScene(false);
    m_HpGaugeBar.CalcScene(false);
}

// Moves the marker at once without disturbing its animation: the placement bank is evaluated at
// the new fraction, then the bank and frame that were playing are put back. The stored fraction is
// used again by StepHpLine when the appear animation ends.
void CBossBase::SetHpCancelLine(float fraction)
{
    m_CancelLine = fraction;
    CCsPlayer& s = m_HpGaugeLine;
    const int bank = s.GetAnimBankNo();
    const float frame = s.GetFrame();
    s.SetAnimBankNo(BossGauge_Banks(BOSSGAUGE_HP_LINE).place);
    s.SetFrame(fraction * EndFrame(s));
    s.CalcScene(false);
    s.SetAnimBankNo(bank);
    s.SetFrame(frame);
    s.CalcScene(false);
}

void CBossBase::Draw()
{
    if (g_EnvMgr && g_EnvMgr->IsEnableRender(kHudEnv)) {
        EnvMgr_SetEnv(kHudEnv);
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        if (m_HpDispFlag) {
            m_HpGaugeFrame.Draw(&unit);
            m_HpGaugeLine.Draw(&unit);
            m_HpGaugeBar.Draw(&unit);
        }
        if (m_CancelDispFlag && m_CancelHpMax > 0.0f) {
            m_CancelGaugeFrame.Draw(&unit);
            m_CancelGaugeBar.Draw(&unit);
        }
        // The marker is a HUD sprite too: it goes where the HUD layer shows the node.
        HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
        if (m_PointMarkerFlag && m_pPointMarker && camera) {
            KfMatrixNNGL node, m;
            if (m_pTarget)
                m_pTarget->GetNodeMatrix(&node, m_PointMarkerNode); // the identity for a node it lacks
            else
                KfUnitMatrix(&node);
            // Takes the node from model space through the boss's draw matrix before the marker
            // offset is applied and the result projected to the screen.
            nnMultiplyMatrix(&m, &m_DrawMatrix, &node);
            KfTranslateMatrix(&m, &m, &m_PointMarkerOffset);
            KfVectorNNGL at;
            KfGetMatrixTranslation(&at, &m);
            at.w = 1.0f;
            float x = 0.0f, y = 0.0f;
            // When the projection reports failure there is no usable screen position, and the
            // marker is left out for this frame.
            if (camera->CalculateProjection(nullptr, &at, &x, &y, nullptr)) {
                KfMatrixNNGL place;
                KfUnitMatrix(&place);
                const KfVectorNNGL shift = KfPoint(x, y, 0.0f);
                KfTranslateMatrix(&place, &place, &shift);
                m_pPointMarker->Draw(&place);
            }
        }
    }
    // Outside the HUD test, so the base class draws even when the HUD layer is disabled.
    CEnemyBase::Draw();
}

// Does nothing without a model, so m_pTarget has to be set before the call.
void CBossBase::InstallNodeCallback(HyModelCallback callback, std::initializer_list<int> nodes)
{
    HyObject3D* model = m_pTarget;
    if (!model)
        return;
    const unsigned self = unsigned(reinterpret_cast<uintptr_t>(this));
    // AddCallback takes only a node and a value, so the function to be called is set beforehand,
    // once for all the nodes.
    HyCallbackSetModelFunction(callback);
    for (int node : nodes)
        model->AddCallback(node, self);
}
