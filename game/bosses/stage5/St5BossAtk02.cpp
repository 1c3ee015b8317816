// The stage-5 boss's dash attack: it winds up with a blade, dashes across its orbit to
// the far side in a high jump arc leaving trails, and hurts both players at a fixed
// time into the attack unless the players cancel it first.
#include <cstdint>
#include <new>

#include "game/bosses/stage5/St5Boss.h"
#include "game/bosses/stage5/St5BossAcr.h"
#include "game/frame/sound/SoundMgr.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr float kWindowTime = 55.0f;
constexpr float kChargeTime = 65.0f;
constexpr float kCancelGauge = 20.0f;
// Measured from the state's start, which leaves about 250 between the window opening at 55 and the
// hit.
constexpr float kHitTime = 305.0f;
constexpr int kDamage = 35;
constexpr float kDashFrames = 180.0f;
constexpr float kJumpFrames = 120.0f;
// Counts passes, not trails: a trail is made on every second one, so 6 gives three.
constexpr int kTrails = 6;
constexpr float kTrailLift = 20.0f;
constexpr float kRushFactor = 1.5f;

using C = CST5BOSSAI;
constexpr SEnemyStateRow<CST5BOSSAI> kSt5Atk02[] = {
    {ST5BOSS_ATK02, {&C::ST5BOSS_ATK02_Init, &C::ST5BOSS_ATK02_Exec, &C::ST5BOSS_ATK02_Exit}},
    {ST5BOSS_ATK02_CANCEL,
     {&C::ST5BOSS_ATK02_CANCEL_Init, &C::ST5BOSS_ATK02_CANCEL_Exec, &C::ST5BOSS_ATK02_CANCEL_Exit}},
};
static_assert(EnemyStateRows_Span(kSt5Atk02, ST5BOSS_ATK02, ST5BOSS_ATK02_CANCEL));
// The set below stores a pointer into this table, so the table has to be defined first and live as
// long as the set.
const auto kSt5Atk02Table = EnemyStateHandlers_Of(kSt5Atk02);
const SEnemyStateSet kSt5Atk02Set = {ST5BOSS_ATK02, int32_t(kSt5Atk02Table.size()), kSt5Atk02Table.data()};

} // namespace

const SEnemyStateHandler* St5Boss_Atk02Handler(int state) { return EnemyStateSet_Find(kSt5Atk02Set, state); }

void CST5BOSSAI::ST5BOSS_ATK02_Init()
{
    m_bHitImmune = 0;
    SoundMgr_SePlay(ST5BOSS_SE(5), 1.0f);
    HeightTo(60.0f, 180.0f, 20.0f, 180.0f);
    RadiusTo(180.0f, 60.0f, 20.0f, 60.0f);
    LockSpeeds(0.2f);
    CircleRestart();
    EntryMotion();
    m_fStateTime = 0.0f;
    sbCST5BOSSACR_BIT_ATKChargeL = sbCST5BOSSACR_BIT_ATKChargeR = 0;
    m_iAtkStep = 0;
    m_bAtkDealt = 0;
    // A dash cut short can leave passes uncounted, and they would spawn trails during the next
    // wind-up.
    m_iDashEffectCount = 0;
}

// Steps 1 to 4 each wait for the current motion to end, while the hit and the trails are handled
// after the switch on every pass. A step change therefore takes effect on them within the same
// call.
void CST5BOSSAI::ST5BOSS_ATK02_Exec()
{
    ChargeAt(kChargeTime, kChargeTime);
    switch (m_iAtkStep) {
    case 0:
        if (m_fStateTime > kWindowTime) {
            SoundMgr_SePlay(ST5BOSS_SE(14), 1.0f);
            OnCancelMode(kCancelGauge);
            RadiusTo(180.0f, 60.0f, 0.0f, 60.0f);
            m_iAtkStep = 1;
            HeightTo(20.0f, 60.0f, 0.0f, 60.0f);
            ReqCircleStop(60.0f);
            Motion(19, 20);
            // Filed in its slot by the constructor, so both the normal end in step 3 and a cancel
            // can find it.
            new (std::nothrow) CST5BOSSACR_KNIFE02(this, &m_DrawMatrix, m_pTarget, &spCST5BOSSACR_KNIFE02);
        }
        break;
    case 1:
        if (ChkMotionEnd()) {
            // Crossing and jump start in the same pass but get different lengths, 180 and 120, so
            // the arc is meant to finish while the crossing still has a third to go. No turn is
            // passed, unlike in the sweep.
            InitInterp(kDashFrames, nullptr, 1);
            InitAtk02Ypos(kJumpFrames);
            m_iAtkStep = 2;
            Motion(21, 22);
            PlayMant();
            m_iDashEffectCount = kTrails;
        }
        break;
    case 2:
        if (ChkMotionEnd()) {
            m_iAtkStep = 3;
            // Covers just the motion started here; the next step lifts it, and Exit does so if the
            // state is left earlier.
            m_bNoReaction = 1;
            Motion(23, 24);
        }
        break;
    case 3:
        if (ChkMotionEnd()) {
            StopMant();
            m_iAtkStep = 4;
            m_bNoReaction = 0;
            Motion(39, 40);
            St5BossAcr_Kill(&spCST5BOSSACR_KNIFE02);
            // Scales the speed already in use, so the rest of the crossing runs half as fast again
            // from wherever it stands.
            m_fInterpSpeed *= kRushFactor;
            HeightTo(60.0f, 120.0f, 40.0f, 120.0f);
            RadiusTo(180.0f, 180.0f, 20.0f, 180.0f);
        }
        break;
    case 4:
        if (ChkMotionEnd()) {
            HeightTo(60.0f, 120.0f, 40.0f, 120.0f);
            RadiusTo(180.0f, 180.0f, 20.0f, 180.0f);
            m_iPosMode = 0;
            SetNextState();
        }
        break;
    default: break;
    }
    // The hit goes by state time alone, whichever step the motions have reached.
    if (!m_bAtkDealt && m_fStateTime >= kHitTime)
        StrikeBoth(kDamage);
    // Starting at 6, the count drops to 5, 4, 3, 2, 1 and 0 on successive passes, and the odd
    // values 5, 3 and 1 make trails. The first appears in the pass that starts the dash, the
    // others two passes apart.
    if (m_iDashEffectCount != 0) {
        --m_iDashEffectCount;
        if (m_iDashEffectCount & 1) {
            KfMatrixNNGL offset;
            KfUnitMatrix(&offset);
            const KfVectorNNGL lift = KfPoint(0.0f, kTrailLift, 0.0f);
            KfSetMatrixTranslation(&offset, &lift);
            new (std::nothrow) CST5BOSSACR_DASH(this, m_pTarget, offset);
        }
    }
}

void CST5BOSSAI::ST5BOSS_ATK02_Exit()
{
    m_bNoReaction = 0;
    // Flipped on the way out, so the direction stays constant for the whole attack.
    m_bTurnDir = !m_bTurnDir;
}

void CST5BOSSAI::ST5BOSS_ATK02_CANCEL_Init()
{
    m_fInterpSpeed *= kRushFactor;
    HeightTo(60.0f, 120.0f, 40.0f, 120.0f);
    RadiusTo(180.0f, 180.0f, 20.0f, 180.0f);
    // Harmless before the blade is out, since an empty slot is ignored.
    St5BossAcr_Kill(&spCST5BOSSACR_KNIFE02);
    OffCancelMode();
}
