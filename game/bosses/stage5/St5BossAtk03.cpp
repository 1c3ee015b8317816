// The stage-5 boss's volley attack: it backs off to a wider orbit inside a shock
// effect and throws volleys of three waves from its left hand, two, four or six
// volleys by its life phase. The waves do the damage; the state deals none.
#include <cstdint>
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage5/St5Boss.h"
#include "game/bosses/stage5/St5BossAcr.h"
#include "game/bosses/stage5/St5BossWave.h"
#include "game/frame/sound/SoundMgr.h"

namespace {

constexpr float kWindowTime = 90.0f;
constexpr float kCancelGauge = 20.0f;
// Measured from the volley's start, not the state's.
constexpr float kShotDelay[3] = {0.0f, 15.0f, 30.0f};
// These follow the last volley step, 13, so a step below 14 can be used to index the volley table.
constexpr int kWoundDown = 14, kLeaving = 15, kDone = 16;

// A volley step: its three shots' control-point sets and what follows its motion.
struct SVolley {
    // One control-point set for each of the three delays, in the same order.
    int sets[3];
    int next;
    // The motions started when this volley ends, so they play under the following one. The first
    // volley plays under 27 and 28, set by step 1.
    int body, cloak;
    // False where no volley follows and the chain goes to the wind-down.
    bool restart;
};
// Steps 2 and 3 (phase 0), 4 to 7 (phase 1), 8 to 13 (phase 2).
constexpr SVolley kVolleys[12] = {
    {{1, 18, 19}, 3, 29, 30, true},      {{4, 22, 23}, kWoundDown, 31, 32, false},
    {{1, 18, 19}, 5, 29, 30, true},      {{4, 22, 23}, 6, 27, 28, true},
    {{2, 19, 20}, 7, 29, 30, true},      {{5, 23, 24}, kWoundDown, 31, 32, false},
    {{0, 1, 2}, 9, 29, 30, true},        {{3, 4, 5}, 10, 27, 28, true},
    {{6, 7, 8}, 11, 29, 30, true},       {{9, 10, 11}, 12, 27, 28, true},
    {{12, 13, 14}, 13, 29, 30, true},    {{15, 16, 17}, kWoundDown, 31, 32, false},
};
constexpr int kFirstVolleyStep = 2;
// Where each phase enters the chain. Phase 1 enters at 4 and runs 4, 5, 6, 7 and then 14, which
// makes four volleys.
constexpr int kFirstStepOfPhase[3] = {2, 4, 8};

using C = CST5BOSSAI;
constexpr SEnemyStateRow<CST5BOSSAI> kSt5Atk03[] = {
    {ST5BOSS_ATK03, {&C::ST5BOSS_ATK03_Init, &C::ST5BOSS_ATK03_Exec, &C::ST5BOSS_ATK03_Exit}},
    {ST5BOSS_ATK03_CANCEL,
     {&C::ST5BOSS_ATK03_CANCEL_Init, &C::ST5BOSS_ATK03_CANCEL_Exec, &C::ST5BOSS_ATK03_CANCEL_Exit}},
};
static_assert(EnemyStateRows_Span(kSt5Atk03, ST5BOSS_ATK03, ST5BOSS_ATK03_CANCEL));
const auto kSt5Atk03Table = EnemyStateHandlers_Of(kSt5Atk03);
const SEnemyStateSet kSt5Atk03Set = {ST5BOSS_ATK03, int32_t(kSt5Atk03Table.size()), kSt5Atk03Table.data()};

} // namespace

const SEnemyStateHandler* St5Boss_Atk03Handler(int state) { return EnemyStateSet_Find(kSt5Atk03Set, state); }

void CST5BOSSAI::RestartVolley()
{
    // Takes the present state time as the new zero for the shot delays and clears the marks so
    // that all three shots can fire again.
    m_fVolleyStart = m_fStateTime;
    m_bVolleyShot[0] = m_bVolleyShot[1] = m_bVolleyShot[2] = 0;
}

void CST5BOSSAI::ST5BOSS_ATK03_Init()
{
    HeightTo(60.0f, 180.0f, 20.0f, 180.0f);
    RadiusTo(180.0f, 60.0f, 20.0f, 60.0f);
    m_bHitImmune = 0;
    CircleRestart();
    EntryMotion();
    m_fStateTime = 0.0f;
    sbCST5BOSSACR_BIT_ATKChargeL = sbCST5BOSSACR_BIT_ATKChargeR = 0;
    m_iAtkStep = 0;
    m_bAtkDealt = 0;
    SoundMgr_SePlay(ST5BOSS_SE(5), 1.0f);
}

void CST5BOSSAI::ST5BOSS_ATK03_Exec()
{
    // Placed ahead of the early returns so that it runs in every step.
    ChargeAt(75.0f, 130.0f);
    if (m_iAtkStep >= kDone)
        return;
    if (m_iAtkStep == 0) {
        if (m_fStateTime > kWindowTime) {
            SoundMgr_SePlay(ST5BOSS_SE(13), 1.0f);
            OnCancelMode(kCancelGauge);
            m_iAtkStep = 1;
            ReqCircleStop(60.0f);
            Motion(25, 26);
            new (std::nothrow) CST5BOSSACR_SHOCK01(this, &m_DrawMatrix, m_pTarget, &spCST5BOSSACR_SHOCK01);
            RadiusTo(220.0f, 60.0f, 0.0f, 60.0f);
        }
        return;
    }
    if (m_iAtkStep == 1) {
        if (ChkMotionEnd()) {
            // Set for the whole chain of volleys and lifted at the wind-down or in Exit.
            m_bNoReaction = 1;
            // The phase is read once: a change during the volleys keeps this chain.
            if (m_iPhase >= 0 && m_iPhase <= 2)
                m_iAtkStep = kFirstStepOfPhase[m_iPhase];
            // With a phase outside 0 to 2 the step stays at 1, and the choice is made again when
            // this motion ends.
            Motion(27, 28);
            RestartVolley();
        }
        return;
    }
    if (m_iAtkStep < kWoundDown) {
        // Step 2 reads entry 0 and step 13 entry 11, the last one.
        const SVolley& v = kVolleys[m_iAtkStep - kFirstVolleyStep];
        // Each shot goes off on the first pass at or after its delay, so a long pass may release
        // several together. This comes before the motion check, because a restart clears the marks
        // and a shot not yet due by then is dropped.
        for (int k = 0; k < 3; ++k) {
            if (m_bVolleyShot[k] || m_fStateTime - m_fVolleyStart < kShotDelay[k])
                continue;
            m_bVolleyShot[k] = 1;
            // Given no slot, so several may be alive at once and St5BossAcr_Kill cannot reach
            // them.
            new (std::nothrow) CST5BOSSACR_SHOCK03(this, &m_DrawMatrix, m_pTarget);
            ShootMissile(ST5BOSS_HAND_L_NODE, v.sets[k], ST5WAVE_STEP);
        }
        if (ChkMotionEnd()) {
            m_iAtkStep = v.next;
            Motion(v.body, v.cloak);
            if (v.restart)
                RestartVolley();
        }
        return;
    }
    if (m_iAtkStep == kWoundDown) {
        if (ChkMotionEnd()) {
            // Stands in for StrikeBoth, which the other attacks use to discharge and close the
            // window; here the window stays open through all the volleys.
            ReqDischarge();
            m_iAtkStep = kLeaving;
            Motion(39, 40);
            m_bNoReaction = 0;
            St5BossAcr_Kill(&spCST5BOSSACR_SHOCK01);
            OffCancelMode();
        }
        return;
    }
    if (ChkMotionEnd())
        SetNextState();
}

void CST5BOSSAI::ST5BOSS_ATK03_Exit()
{
    // Needed when the state ends before the wind-down; after it the slot is already empty and this
    // does nothing.
    St5BossAcr_Kill(&spCST5BOSSACR_SHOCK01);
    m_bNoReaction = 0;
    m_bTurnDir = !m_bTurnDir;
}

void CST5BOSSAI::ST5BOSS_ATK03_CANCEL_Init()
{
    HeightTo(60.0f, 120.0f, 40.0f, 120.0f);
    CircleRestart();
    RadiusTo(180.0f, 60.0f, 20.0f, 60.0f);
    OffCancelMode();
}
