// The stage-5 boss's whirl attack: wrapped in a tornado it backs off to a wide orbit,
// then spirals in on the players at double speed with its weak point open and hurts
// them once its orbit is tight enough. Every third hit in the whirl knocks it back out
// while the tornado fades out and in; after six turns of the whirl it breaks off.
#include <cstdint>
#include <new>

#include "game/bosses/stage5/St5Boss.h"
#include "game/bosses/stage5/St5BossAcr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "kf_varn/KfMath.h"

namespace {

// Compared with m_fStateTime, which ST5BOSS_ATK04_Init sets to zero; kChargeTime is equal to it,
// so ChargeAt is given the same moment at which step 0 ends.
constexpr float kWindowTime = 150.0f;
constexpr float kChargeTime = 150.0f;
constexpr float kCancelGauge = 20.0f;
constexpr int kDamage = 35;
constexpr int kWhirlLoops = 6;
constexpr float kHitRadius = 70.0f;
constexpr int kHitsToPush = 3;
constexpr float kPushFrames = 60.0f;
constexpr float kPushReach = 80.0f, kPushNear = 120.0f, kPushFar = 200.0f;
constexpr float kFadeFrames = 60.0f;
constexpr float kBaseLockSpeed = 0.2f, kPushLockSpeed = 0.1f;
constexpr int kTornadoUpright = 0x4000;

using C = CST5BOSSAI;
constexpr SEnemyStateRow<CST5BOSSAI> kSt5Atk04[] = {
    {ST5BOSS_ATK04, {&C::ST5BOSS_ATK04_Init, &C::ST5BOSS_ATK04_Exec, &C::ST5BOSS_ATK04_Exit}},
    {ST5BOSS_ATK04_CANCEL,
     {&C::ST5BOSS_ATK04_CANCEL_Init, &C::ST5BOSS_ATK04_CANCEL_Exec, &C::ST5BOSS_ATK04_CANCEL_Exit}},
};
static_assert(EnemyStateRows_Span(kSt5Atk04, ST5BOSS_ATK04, ST5BOSS_ATK04_CANCEL));
const auto kSt5Atk04Table = EnemyStateHandlers_Of(kSt5Atk04);
const SEnemyStateSet kSt5Atk04Set = {ST5BOSS_ATK04, int32_t(kSt5Atk04Table.size()), kSt5Atk04Table.data()};

// Does nothing without a tornado. The offset is built from a unit matrix on each call, so turns do
// not add up and an angle of 0 puts the tornado back as it was. kTornadoUpright, 0x4000, is a
// quarter of the 0x10000 units in a full turn.
void TornadoTurn(int angle)
{
    if (!spCST5BOSSACR_TORNADO)
        return;
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    if (angle)
        KfRotateMatrixX(&m, &m, angle);
    spCST5BOSSACR_TORNADO->SetOffsetMat(m);
}

} // namespace

const SEnemyStateHandler* St5Boss_Atk04Handler(int state) { return EnemyStateSet_Find(kSt5Atk04Set, state); }

void CST5BOSSAI::TornadoFade(int mode)
{
    // Starts a 60-frame countdown that ST5BOSS_ATK04_Exec runs down. Mode 1 takes m_color[0] from
    // 1 to 0, mode 2 from 0 to 1; a new call restarts the countdown even if a fade is still
    // running.
    m_fTornadoFadeTime = kFadeFrames;
    m_iTornadoFade = mode;
}

void CST5BOSSAI::WhirlBreakOff()
{
    // Reached after the sixth loop or after a strike. Leaving step 2 also shuts off the push and
    // strike block in ST5BOSS_ATK04_Exec, so one whirl strikes the players once at most.
    m_iAtkStep = 3;
    Motion(37, 38, true);
    RadiusTo(200.0f, 60.0f);
    TornadoTurn(0);
}

void CST5BOSSAI::ST5BOSS_ATK04_Init()
{
    m_bHitImmune = 0;
    LockSpeeds(kBaseLockSpeed);
    HeightTo(20.0f, 180.0f, 0.0f, 180.0f);
    RadiusTo(180.0f, 60.0f, 20.0f, 60.0f);
    CircleRestart();
    EntryMotion();
    m_fStateTime = 0.0f;
    m_iAtkStep = 0;
    m_bAtkDealt = 0;
    SoundMgr_SePlay(ST5BOSS_SE(5), 1.0f);
    sbCST5BOSSACR_BIT_ATKChargeL = sbCST5BOSSACR_BIT_ATKChargeR = 0;
    m_bWeakPointOpen = 0;
    m_iTornadoFade = 0;
}

// Steps 0 to 4 are the wait for the window, the tornado's start, the whirl, the break-off and the
// retreat. The push, the strike and the fade are handled after the switch, so they see the step
// that the switch has just chosen.
void CST5BOSSAI::ST5BOSS_ATK04_Exec()
{
    const float step = FrameRateMgr_GetDiffByVcntf();
    ChargeAt(kChargeTime, kChargeTime);
    switch (m_iAtkStep) {
    case 0:
        if (m_fStateTime > kWindowTime) {
            // From here hits can drain the cancel gauge, and ColliHitMsg no longer cuts all damage
            // to a tenth. m_bNoReaction below keeps those hits from blending a flinch into the
            // whirl's motions.
            OnCancelMode(kCancelGauge);
            m_iAtkStep = 1;
            RadiusTo(220.0f, 60.0f, 0.0f, 60.0f);
            m_bNoReaction = 1;
            Motion(33, 34);
            // The result is dropped because the tornado is reached through spCST5BOSSACR_TORNADO,
            // whose address it is given. The allocation can fail, so the code here tests that
            // pointer before using it.
            new (std::nothrow) CST5BOSSACR_TORNADO(this, &m_DrawMatrix, m_pTarget, &spCST5BOSSACR_TORNADO);
        }
        break;
    case 1:
        if (ChkMotionEnd()) {
            SoundMgr_SePlay(ST5BOSS_SE(7), 1.0f);
            m_iAtkStep = 2;
            Motion(35, 36, true);
            // The target of 60 lies below kHitRadius, 70, so an undisturbed spiral gets within
            // striking range before its track ends.
            RadiusTo(60.0f, 120.0f);
            CircleRestart(2.0f);
            PlayWhirl();
            // While this is set, ColliHitMsg spares the weak part the tenfold cut it gives a
            // closed one.
            m_bWeakPointOpen = 1;
            // Hits before the whirl do not count towards a knock-back.
            m_iCancelHits = 0;
            m_bWhirlPushed = 0;
            m_iTornadoFade = 0;
            TornadoTurn(kTornadoUpright);
        }
        break;
    case 2:
        if (ChkMotionEnd() && m_nEndCount == kWhirlLoops)
            WhirlBreakOff();
        break;
    case 3:
        if (ChkMotionEnd()) {
            m_bWeakPointOpen = 0;
            StopWhirl();
            Motion(39, 40);
            m_bNoReaction = 0;
            ReqCircleStop(60.0f);
            OffCancelMode();
            TornadoFade(1);
            m_iAtkStep = 4;
            CircleRestart(2.0f);
        }
        break;
    case 4:
        // Waits for the radius track that WhirlBreakOff started. The tornado has to be killed here
        // because ST5BOSS_ATK04_Exit does not do it.
        if (m_RadiusTrack.ratio >= 1.0f) {
            St5BossAcr_Kill(&spCST5BOSSACR_TORNADO);
            ReqDischarge();
            SetNextState();
        }
        break;
    default: break;
    }
    if (!m_bAtkDealt && m_iAtkStep == 2) {
        if (m_bWhirlPushed) {
            m_fWhirlPushTime -= step;
            if (m_fWhirlPushTime <= 0.0f) {
                m_bWhirlPushed = 0;
                m_fWhirlPushTime = 0.0f;
                RadiusTo(60.0f, 60.0f);
                TornadoFade(2);
                CircleRestart(4.0f);
                LockSpeeds(kBaseLockSpeed);
                // Hits taken during the push are thrown away, so the next push needs three fresh
                // ones.
                m_iCancelHits = 0;
                SoundMgr_SePlay(ST5BOSS_SE(7), 1.0f);
            }
        } else if (m_iCancelHits >= kHitsToPush) {
            SoundMgr_SeStart(m_hChargeSE, ST5BOSS_SE(8), 1.0f);
            m_bWhirlPushed = 1;
            m_iCancelHits = 0;
            m_fWhirlPushTime = kPushFrames;
            TornadoFade(1);
            const float r = m_RadiusTrack.value;
            // Pushes out by 80 but never past 200: from 100 the orbit goes to 180, from 120 to
            // 200, and from 150 also to 200.
            RadiusTo(r <= kPushNear ? r + kPushReach : kPushFar, kPushFrames);
            CircleRestart(4.0f);
            m_bTurnDir = KfRandom(1.0f) > 0.5f ? 1 : 0;
            LockSpeeds(kPushLockSpeed);
        }
        // The track's value, not the orbit radius with its wobble: the wobble was
        // run down to nothing before the whirl.
        if (m_RadiusTrack.value < kHitRadius) {
            StrikeBoth(kDamage);
            WhirlBreakOff();
        }
    }
    if (m_iTornadoFade == 1 || m_iTornadoFade == 2) {
        m_fTornadoFadeTime -= step;
        if (m_fTornadoFadeTime <= 0.0f) {
            m_iTornadoFade = 0;
            m_fTornadoFadeTime = 0.0f;
        }
    }
    if (CST5BOSSACR* t = spCST5BOSSACR_TORNADO) {
        // With 15 of 60 frames left, left is 0.25: a fade out shows m_color[0] at 0.25, a fade in
        // at 0.75.
        const float left = m_fTornadoFadeTime / kFadeFrames;
        t->m_colorOverride = m_iTornadoFade != 0 ? 1 : 0;
        t->m_color[0] = m_iTornadoFade == 1 ? left : 1.0f - left;
        t->m_color[1] = t->m_color[2] = t->m_color[3] = 1.0f;
    }
}

// Repeats the resets of step 3, since the state may be left before that step is reached. The
// flipped m_bTurnDir makes the next orbit run the other way.
void CST5BOSSAI::ST5BOSS_ATK04_Exit()
{
    CircleRestart(2.0f);
    LockSpeeds(kBaseLockSpeed);
    m_bNoReaction = 0;
    m_bTurnDir = !m_bTurnDir;
    m_bWeakPointOpen = 0;
}

// A cancel can come before steps 3 and 4 have closed the window and removed the tornado, so both
// are done here.
void CST5BOSSAI::ST5BOSS_ATK04_CANCEL_Init()
{
    CircleRestart(2.0f);
    HeightTo(60.0f, 120.0f, 40.0f, 120.0f);
    LockSpeeds(kBaseLockSpeed);
    m_bWeakPointOpen = 0;
    RadiusTo(180.0f, 60.0f, 20.0f, 60.0f);
    St5BossAcr_Kill(&spCST5BOSSACR_TORNADO);
    OffCancelMode();
}
