// The stage-5 boss's knife attacks. The sweep: it rises (or stays low) with a knife
// out, crosses in a straight line in front of the camera and strikes both players at a
// fixed time. The rush: it draws far back, then closes to within 20 units of the camera
// and strikes. Each opens the cancel window and closes it at its strike.
#include <algorithm>
#include <cstdint>
#include <new>

#include "game/bosses/stage5/St5Boss.h"
#include "game/bosses/stage5/St5BossAcr.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr float kCancelGauge = 20.0f;
constexpr int kBothPlayers = 2;
constexpr float kBaseLockSpeed = 0.2f;

// The sweep.
constexpr float kSweepWindowTime = 55.0f;
constexpr float kSweepTime = 197.0f;
// Used both for the circle stop requested at the knife and for the crossing itself.
constexpr float kSweepFrames = 150.0f;
// Counted from the state's start, not from the crossing: the crossing begins just after 197, so
// the strike falls about 58 later.
constexpr float kSweepHitTime = 255.0f;
constexpr int kSweepDamage = 34;
constexpr float kSweepChargeL = 40.0f, kSweepChargeR = 110.0f;
constexpr float kSweepLockSpeed = 0.04f;
constexpr float kSweepNowSpeed = 0.0123f;
constexpr float kNowSpeedStep = 0.01f;
// The far side of the camera, a little past the opposite point in the turn's direction.
constexpr int kSweepTurnOn = 0x8500, kSweepTurnOff = 0x7b00;

// The rush.
constexpr float kRushKnifeTime = 50.0f;
constexpr float kRushOrbitTime = 110.0f;
constexpr float kRushHitTime = 260.0f;
constexpr int kRushDamage = 33;
constexpr float kRushCharge = 60.0f;

using C = CST5BOSSAI;
constexpr SEnemyStateRow<CST5BOSSAI> kSt5Atk01[] = {
    {ST5BOSS_ATK01A, {&C::ST5BOSS_ATK01A_Init, &C::ST5BOSS_ATK01A_Exec, &C::ST5BOSS_ATK01A_Exit}},
    {ST5BOSS_ATK01A_CANCEL,
     {&C::ST5BOSS_ATK01A_CANCEL_Init, &C::ST5BOSS_ATK01A_CANCEL_Exec, &C::ST5BOSS_ATK01A_CANCEL_Exit}},
    {ST5BOSS_ATK01B, {&C::ST5BOSS_ATK01B_Init, &C::ST5BOSS_ATK01B_Exec, &C::ST5BOSS_ATK01B_Exit}},
    {ST5BOSS_ATK01B_CANCEL,
     {&C::ST5BOSS_ATK01B_CANCEL_Init, &C::ST5BOSS_ATK01B_CANCEL_Exec, &C::ST5BOSS_ATK01B_CANCEL_Exit}},
};
static_assert(EnemyStateRows_Span(kSt5Atk01, ST5BOSS_ATK01A, ST5BOSS_ATK01B_CANCEL));
// Must be defined before the set below, which takes its size and data pointer during
// initialisation.
const auto kSt5Atk01Table = EnemyStateHandlers_Of(kSt5Atk01);
const SEnemyStateSet kSt5Atk01Set = {ST5BOSS_ATK01A, int32_t(kSt5Atk01Table.size()), kSt5Atk01Table.data()};

// Writes all three values together, so no blend from an earlier target is left running.
void NowLockSpeeds(float v) { sfEnmLockNowCamSpeed_Org = sfEnmLockNowCamSpeed_Tgt = sfEnmLockNowCamSpeed_Now = v; }

} // namespace

const SEnemyStateHandler* St5Boss_Atk01Handler(int state) { return EnemyStateSet_Find(kSt5Atk01Set, state); }

// Shared by the sweep's start and by both knife cancels; changing a number here moves all three.
// The rush's start sets its own slower height.
void CST5BOSSAI::KnifeApproach()
{
    HeightTo(60.0f, 120.0f, 40.0f, 120.0f);
    RadiusTo(180.0f, 60.0f, 20.0f, 60.0f);
}

// Marks the hit as dealt, so the callers' time checks, which stay true from then on, do not strike
// again on the next pass. The discharge and the closing of the cancel window happen even when
// there is no enemy manager to take the damage.
void CST5BOSSAI::StrikeBoth(int kind)
{
    m_bAtkDealt = 1;
    if (pEnemyMgr)
        pEnemyMgr->SetPlayerDamage(kBothPlayers, kind, nullptr);
    ReqDischarge();
    OffCancelMode();
}

void CST5BOSSAI::DashTrailAcross()
{
    // This offset only rotates; the dash attack's trails use one that only lifts.
    KfMatrixNNGL offset;
    KfUnitMatrix(&offset);
    KfRotateMatrixX(&offset, &offset, 0x4000);
    new (std::nothrow) CST5BOSSACR_DASH(this, m_pTarget, offset);
}

// ---- The sweep ----

void CST5BOSSAI::ST5BOSS_ATK01A_Init()
{
    SoundMgr_SePlay(ST5BOSS_SE(5), 1.0f);
    KnifeApproach();
    CircleRestart();
    m_bHitImmune = 0;
    EntryMotion();
    // Every time threshold in Exec counts from this zero, so a leftover value would skip straight
    // through the early steps.
    m_fStateTime = 0.0f;
    m_iAtkStep = 0;
    m_bAtkDealt = 0;
    // Drawn every time, so the stream moves alike whether the fight's first sweep is
    // forced high or not.
    const float draw = KfRandom(1.0f);
    // The flag is used up here, so the forced high sweep happens once. Later sweeps go high for a
    // draw above 0.5, and a draw of exactly 0.5 stays low.
    if (m_bFirstAttack) {
        m_bHighSwing = 1;
        m_bFirstAttack = 0;
    } else {
        m_bHighSwing = draw > 0.5f ? 1 : 0;
    }
    sfEnmLockCamSpeed = kSweepLockSpeed;
    sbCST5BOSSACR_BIT_ATKChargeL = sbCST5BOSSACR_BIT_ATKChargeR = 0;
}

// Two clocks run side by side. The steps advance by state time at first and then by the ends of
// motions, while the strike goes by state time alone. Either the strike or the end of step 4 may
// therefore come first, and both stop the mant.
void CST5BOSSAI::ST5BOSS_ATK01A_Exec()
{
    switch (m_iAtkStep) {
    case 0:
        if (m_fStateTime > kSweepWindowTime) {
            SoundMgr_SePlay(ST5BOSS_SE(11), 1.0f);
            RadiusTo(230.0f, 60.0f, 0.0f, 60.0f);
            // The window opens here, just after 55, and StrikeBoth closes it at 255 unless a
            // cancel comes first.
            OnCancelMode(kCancelGauge);
            ReqCircleStop(kSweepFrames);
            HeightTo(m_bHighSwing ? 100.0f : 30.0f, 120.0f, 0.0f, 120.0f);
            m_iAtkStep = 1;
            Motion(7, 8);
            // The pointer is not kept because the constructor files the holder in the slot. If the
            // allocation fails nothing is filed, and the later kill finds no new knife.
            new (std::nothrow) CST5BOSSACR_KNIFE01A(this, &m_DrawMatrix, m_pTarget, &spCST5BOSSACR_KNIFE01A);
        }
        break;
    case 1:
        if (m_fStateTime > kSweepTime) {
            PlayMant();
            m_HeightTrack.MoveValue(10.0f, m_bHighSwing ? 60.0f : 30.0f);
            m_iAtkStep = 2;
            // 0x8000 is the opposite point, so the two values overshoot it by 0x500 on either
            // side: 0x8500 one way and 0x7b00 the other.
            const int turn = m_bTurnDir ? kSweepTurnOn : kSweepTurnOff;
            InitInterp(kSweepFrames, &turn, 0);
            if (pCamCtrlMgr) {
                const KfVectorNNGL amplitude = KfDirection(0.0f, 0.0f, 5.0f);
                pCamCtrlMgr->SetShake(&amplitude, 4.0f, 256, 2, 0.0f);
            }
            DashTrailAcross();
        }
        break;
    case 2:
        if (ChkMotionEnd()) {
            Motion(9, 10);
            m_iAtkStep = 3;
        }
        break;
    case 3:
        // This step lasts a single pass: it starts the next motion without asking whether the one
        // from step 2 has ended.
        m_iAtkStep = 4;
        // Held until the strike motion ends in step 4; Exit clears it too, in case the state is
        // left in between.
        m_bNoReaction = 1;
        Motion(11, 12, false, 1.5f);
        break;
    case 4:
        if (ChkMotionEnd()) {
            StopMant();
            St5BossAcr_Kill(&spCST5BOSSACR_KNIFE01A);
            m_iAtkStep = 5;
            Motion(51, 52);
            HeightTo(60.0f, 60.0f, 40.0f, 60.0f);
            m_bNoReaction = 0;
            NowLockSpeeds(kBaseLockSpeed);
            if (!m_bHighSwing)
                m_HeightTrack.MoveValue(100.0f, 60.0f);
        }
        break;
    case 5:
        // The step stays at 5 afterwards; it is SetNextState that ends the state.
        if (ChkMotionEnd()) {
            m_iPosMode = 0;
            SetNextState();
        }
        break;
    default: break;
    }
    // The camera follows slowly through the sweep, then catches up.
    if (m_iAtkStep == 1 || m_iAtkStep == 2)
        NowLockSpeeds(kSweepNowSpeed);
    else if (m_iAtkStep >= 3 && sfEnmLockNowCamSpeed_Org < kBaseLockSpeed)
        NowLockSpeeds(std::min(sfEnmLockNowCamSpeed_Org + kNowSpeedStep, kBaseLockSpeed));
    // Uses >= where the step thresholds use >, so a state time of exactly 255 already strikes. It
    // sits outside the switch so that a slow or fast motion cannot shift the hit.
    if (!m_bAtkDealt && m_fStateTime >= kSweepHitTime) {
        StopMant();
        StrikeBoth(kSweepDamage);
    }
    ChargeAt(kSweepChargeL, kSweepChargeR);
}

void CST5BOSSAI::ST5BOSS_ATK01A_Exit()
{
    m_bNoReaction = 0;
    // The next sweep then takes the other turn value and overshoots on the other side.
    m_bTurnDir = !m_bTurnDir;
}

void CST5BOSSAI::ST5BOSS_ATK01A_CANCEL_Init()
{
    KnifeApproach();
    // Does nothing when the knife is not out yet or has already been killed.
    St5BossAcr_Kill(&spCST5BOSSACR_KNIFE01A);
    OffCancelMode();
}

// ---- The rush ----

void CST5BOSSAI::ST5BOSS_ATK01B_Init()
{
    HeightTo(60.0f, 180.0f, 20.0f, 180.0f);
    RadiusTo(180.0f, 60.0f, 20.0f, 60.0f);
    CircleRestart();
    m_bHitImmune = 0;
    EntryMotion();
    m_fStateTime = 0.0f;
    m_iAtkStep = 0;
    sbCST5BOSSACR_BIT_ATKChargeL = sbCST5BOSSACR_BIT_ATKChargeR = 0;
    m_bAtkDealt = 0;
    SoundMgr_SePlay(ST5BOSS_SE(5), 1.0f);
}

// Works like the sweep, with steps for the motions and a separate clock for the strike. The
// camera's lock speed climbs with the approach: 0.012 when the window opens, 0.02 on the orbit,
// 0.05 on the rush and 0.2 at the strike.
void CST5BOSSAI::ST5BOSS_ATK01B_Exec()
{
    ChargeAt(kRushCharge, kRushCharge);
    switch (m_iAtkStep) {
    case 0:
        if (m_fStateTime > kRushKnifeTime) {
            SoundMgr_SePlay(ST5BOSS_SE(12), 1.0f);
            HeightTo(40.0f, 120.0f, 0.0f, 120.0f);
            RadiusTo(225.0f, 60.0f, 0.0f, 60.0f);
            m_iAtkStep = 1;
            Motion(13, 14, false, 1.5f);
            new (std::nothrow) CST5BOSSACR_KNIFE01B(this, &m_DrawMatrix, m_pTarget, &spCST5BOSSACR_KNIFE01B);
        }
        break;
    case 1:
        // The cancel window waits for the knife motion to end, so unlike the sweep's it has no
        // fixed opening time.
        if (ChkMotionEnd()) {
            m_iAtkStep = 2;
            Motion(15, 16, false, 1.25f);
            OnCancelMode(kCancelGauge);
            sfEnmLockCamSpeed = 0.012f;
            ReqCircleStop(90.0f);
        }
        break;
    case 2:
        // If the knife motion outlasts 110, this already holds on the first pass through step 2
        // and the orbit starts at once.
        if (m_fStateTime >= kRushOrbitTime) {
            m_bTurnDir = !m_bTurnDir;
            m_iAtkStep = 3;
            CircleRestart();
            m_HeightTrack.MoveValue(20.0f, 120.0f);
            sfEnmLockCamSpeed = 0.02f;
            SoundMgr_SePlay(ST5BOSS_SE(5), 1.0f);
        }
        break;
    case 3:
        if (ChkMotionEnd()) {
            m_iAtkStep = 4;
            m_bNoReaction = 1;
            Motion(17, 18);
            // Closes the distance to 20; step 4 sends the radius back out to 200 once the rush
            // motion ends.
            RadiusTo(20.0f, 90.0f);
            sfEnmLockCamSpeed = 0.05f;
            PlayMant();
            DashTrailAcross();
        }
        break;
    case 4:
        if (ChkMotionEnd()) {
            St5BossAcr_Kill(&spCST5BOSSACR_KNIFE01B);
            m_iAtkStep = 5;
            Motion(39, 40);
            HeightTo(60.0f, 60.0f, 20.0f, 60.0f);
            m_bNoReaction = 0;
            RadiusTo(200.0f, 120.0f);
            StopMant();
        }
        break;
    case 5:
        // Waits for the radius move rather than the motion, so the boss does not hand over while
        // still close to the camera.
        if (m_RadiusTrack.ratio >= 1.0f) {
            m_iPosMode = 0;
            SetNextState();
        }
        break;
    default: break;
    }
    if (!m_bAtkDealt && m_fStateTime >= kRushHitTime) {
        StopMant();
        StrikeBoth(kRushDamage);
        sfEnmLockCamSpeed = kBaseLockSpeed;
        // Second flip of the attack: with the one in step 2, a full rush ends with the direction
        // it began with.
        m_bTurnDir = !m_bTurnDir;
    }
}

void CST5BOSSAI::ST5BOSS_ATK01B_Exit()
{
    m_bNoReaction = 0;
    // A rush left early would otherwise pass its slow lock speed on to the next state.
    LockSpeeds(kBaseLockSpeed);
}

void CST5BOSSAI::ST5BOSS_ATK01B_CANCEL_Init()
{
    KnifeApproach();
    St5BossAcr_Kill(&spCST5BOSSACR_KNIFE01B);
    OffCancelMode();
    // A cancel between the orbit's start and the strike meets one flip already made, and this one
    // undoes it. A cancel before the orbit leaves the direction reversed.
    m_bTurnDir = !m_bTurnDir;
}

// ---- The recovery after any cancel ----

void CST5BOSSAI::CancelRecovery_Exec()
{
    // Holds the state until the cancel motion has played out; only then can the boss be hit and
    // move on again.
    if (!ChkMotionEnd())
        return;
    m_bHitImmune = 0;
    m_iPosMode = 0;
    SetNextState();
}

void CST5BOSSAI::CancelRecovery_Exit() { m_bNoReaction = 0; }
