/*
 * Runs the knife zako as a state machine: kZs03AStates ties each state id to Init, Exec and Exit
 * methods, and GetStateHandler hands them out. The Change_ methods pick the state for a mode;
 * within an attack each Exec moves on with SetState, and SetMode leads back out of it. The wait
 * state probes the walls at both sides and asks pEnemyMgr for leave to move or attack. The leaps
 * blend from m_JumpStart or m_WallPoint to m_JumpTarget, which an earlier Init or Exit must have
 * filled. m_Phase means something different in each state that uses it, so each of them sets it in
 * Init.
 */
#include "game/zako/zs/ZS03A.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CharaColli.h"
#include "game/zako/zs/ZS03ATables.h"
#include "game/zako/zs/ZakoCrawler.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZS03AAI;

// Flights switch m_bBgColi off, and the Exit column switches it back on: BgColiOn closes the
// straight leap and both landings. A new state that turns collision off or raises m_CamWeight
// needs an Exit, its own or a later state's, that puts it back.
constexpr SEnemyStateRow<CZS03AAI> kZs03AStates[] = {
    {ZS03A_WAIT, {&C::ZS03A_WAIT_Init, &C::ZS03A_WAIT_Exec, &C::Nothing}},
    {ZS03A_DEAD, {&C::ZS03A_DEAD_Init, &C::ZS03A_DEAD_Exec, &C::Nothing}},
    {ZS03A_END, {&C::ZS03A_END_Init, &C::ZS03A_END_Exec, &C::Nothing}},
    {ZS03A_DAMAGE, {&C::ZS03A_DAMAGE_Init, &C::ZS03A_DAMAGE_Exec, &C::Nothing}},
    {ZS03A_APPROACH, {&C::ZS03A_APPROACH_Init, &C::ZS03A_APPROACH_Exec, &C::Nothing}},
    {ZS03A_STANDBACK, {&C::ZS03A_STANDBACK_Init, &C::ZS03A_STANDBACK_Exec, &C::Nothing}},
    {ZS03A_ATTACK_A_BEGIN, {&C::ZS03A_ATTACK_A_BEGIN_Init, &C::ZS03A_ATTACK_A_BEGIN_Exec,
                            &C::ZS03A_ATTACK_A_BEGIN_Exit}},
    {ZS03A_ATTACK_A_JUMPING, {&C::ZS03A_ATTACK_A_JUMPING_Init, &C::ZS03A_ATTACK_A_JUMPING_Exec, &C::BgColiOn}},
    {ZS03A_ATTACK_A_HUG, {&C::ZS03A_ATTACK_A_HUG_Init, &C::ZS03A_ATTACK_A_HUG_Exec, &C::Nothing}},
    {ZS03A_ATTACK_A_GOBACK, {&C::ZS03A_ATTACK_A_GOBACK_Init, &C::ZS03A_ATTACK_A_GOBACK_Exec,
                             &C::ZS03A_ATTACK_A_GOBACK_Exit}},
    {ZS03A_ATTACK_A_END, {&C::ZS03A_ATTACK_A_END_Init, &C::ZS03A_ATTACK_A_END_Exec, &C::BgColiOn}},
    {ZS03A_APPEAR_UP, {&C::ZS03A_APPEAR_UP_Init, &C::ZS03A_APPEAR_UP_Exec, &C::Nothing}},
    {ZS03A_SPINNING_BEGIN, {&C::ZS03A_SPINNING_BEGIN_Init, &C::ZS03A_SPINNING_BEGIN_Exec,
                            &C::ZS03A_SPINNING_BEGIN_Exit}},
    {ZS03A_SPINNING_JUMPING, {&C::ZS03A_SPINNING_JUMPING_Init, &C::ZS03A_SPINNING_JUMPING_Exec,
                              &C::ZS03A_SPINNING_JUMPING_Exit}},
    {ZS03A_SPINNING_WALLLANDING, {&C::ZS03A_SPINNING_WALLLANDING_Init, &C::ZS03A_SPINNING_WALLLANDING_Exec,
                                  &C::ZS03A_SPINNING_WALLLANDING_Exit}},
    {ZS03A_SPINNING_SPIN, {&C::ZS03A_SPINNING_SPIN_Init, &C::ZS03A_SPINNING_SPIN_Exec, &C::Nothing}},
    {ZS03A_SPINNING_GOBACK, {&C::ZS03A_SPINNING_GOBACK_Init, &C::ZS03A_SPINNING_GOBACK_Exec,
                             &C::CamWeightReset}},
    {ZS03A_SPINNING_END, {&C::ZS03A_SPINNING_END_Init, &C::ZS03A_SPINNING_END_Exec, &C::BgColiOn}},
};
// Stops the build when the rows do not span the ids from wait to spinning end. kZs03ASet passes on
// only the first id and the row count, here 18 rows for 470 to 487, so a gap would break the
// lookup.
static_assert(EnemyStateRows_Span(kZs03AStates, ZS03A_WAIT, ZS03A_SPINNING_END));
const auto kZs03ATable = EnemyStateHandlers_Of(kZs03AStates);
const SEnemyStateSet kZs03ASet = {ZS03A_WAIT, int32_t(kZs03ATable.size()), kZs03ATable.data()};

constexpr float kBackOffNear = 45.0f;
constexpr float kBackOffFar = 55.0f;
constexpr float kHighLeap = 5.0f;
constexpr float kLowLeap = 2.5f;
constexpr float kLowLeapDrop = 3.6f;
constexpr float kReturnHop = 5.0f;
constexpr float kLift = 6.76f;
constexpr float kSpinLift = 6.36f;
constexpr float kSpinLanding = 6.0f;
constexpr float kSideArc = 9.0f;
constexpr float kSpinArc = 5.0f;
constexpr float kBackStep = 0.36f;
constexpr float kTargetPull = 20.0f;
constexpr float kWaitSettle = 36.0f;
constexpr int kInvertTurn = 864;
constexpr float kForwardFactor = 0.5f;
constexpr float kBlend = 24.0f;
constexpr float kEndBlend = 8.0f;
constexpr float kStartSpread = 0.99f;
constexpr float kStabTime = 4.0f;
constexpr float kSpinSePeriod = 6.0f;
constexpr float kCoolDown = 120.0f;
constexpr float kDamageDelay = 5.0f;
constexpr float kJumpWeight = 3.0f;
constexpr float kStabWeight = 5.0f;
constexpr int kNearerPlayer = -2;
constexpr int kKnifeFlags = 8;
// The side probes: from 10 up and 5 ahead, 20 to each side with a random spread.
constexpr float kProbeUp = 10.0f;
constexpr float kProbeAhead = 5.0f;
constexpr float kProbeReach = 20.0f;
// Death.
constexpr float kDeadLift = 5.0f;
constexpr float kDeadRise = 1.2f;
constexpr int kSeFall = 76537;
constexpr int kFallSounds = 5;
constexpr float kEndProbe = 6.0f;
constexpr SCrawlerTumbleStyle kTumble = {0.045f, 0.6f, COLORDER_02, 0};
// The position here selects the motion in ZS03A_MOT_DAMAGE_FULL: code 5 plays motion 8 and code 6
// plays motion 9. Keep both arrays in the same order.
constexpr int kFullDamageCode[2] = {5, 6};
constexpr float kPi = 3.14159265358979f;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }
float Len(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

KfVectorNNGL Unit(KfVectorNNGL v)
{
    const float l = Len(v);
    // A zero vector is returned as zero instead of being divided by its length; LeapTarget relies
    // on this when the camera looks at the player's own position.
    if (l > 0.0f)
        v.Mul(1.0f / l);
    v.w = 0.0f;
    return v;
}

// With a draw from 0 to 4 this gives sound ids 76537 to 76541.
int FallSound() { return kSeFall + ZellRandomI(kFallSounds); }

} // namespace

CZS03AAI::CZS03AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoHumanZN(parent, param, slot)
{
    const uint32_t flags = param->m_CreateFlag;
    m_bFarBackOff = (flags & ZS03A_CF_FAR_BACK_OFF) ? 1 : 0;
    m_BackOffDistance = m_bFarBackOff ? kBackOffFar : kBackOffNear;
    m_DeathVariant = 0;
    // -1 means that no flinch blend is running; ZS03A_DAMAGE_Exec then watches the main motion
    // instead.
    m_DamageBlendSlot = -1;
    m_NextSpinSe = 0.0f;
    for (KfVectorNNGL* v : {&m_JumpTarget, &m_WallPoint, &m_JumpStart, &m_MoveDir, &m_TumbleFront, &m_ProbeCentre,
                            &m_ProbeLeft, &m_ProbeRight})
        *v = KfPoint(0.0f, 0.0f, 0.0f);
    for (TSIDECOLIINFO& s : m_Side)
        s = TSIDECOLIINFO{};
    m_SpinSide = 0;
    m_GroundProbe = IzCollisionLine{};
    m_TravelLine = IzCollisionLine{};
    m_bSideJump = (flags & ZS03A_CF_SIDE_JUMP) ? 1 : 0;
    m_bLowLeap = (flags & ZS03A_CF_LOW_LEAP) ? 1 : 0;
    m_Phase = 0;
    m_bWallHit = 0;
    // Reads m_bLowLeap, so it has to come after the creation flags are taken over. The low leap
    // rises 2.5 above the straight path, the ordinary one 5.
    m_LeapHeight = m_bLowLeap ? kLowLeap : kHighLeap;
    m_ReturnHop = kReturnHop;
    Switch_Init();
}

CZS03AAI::~CZS03AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZS03AAI::GetStateHandler(int state)
{
    // The class's own states are looked up first; any other id falls through to the base class.
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZs03ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

int CZS03AAI::Change_WaitMode() { return SetState(ZS03A_WAIT, STATELV_NORMAL); }
int CZS03AAI::Change_WalkMode() { return SetState(ZS03A_APPROACH, STATELV_NORMAL); }
int CZS03AAI::Change_BackMode() { return SetState(ZS03A_STANDBACK, STATELV_NORMAL); }
int CZS03AAI::Change_AttackMode()
{
    // With a usable wall, draws 25 to 99 out of 0 to 99 choose the spinning attack, about three in
    // four. The side found here is only tested for being non-zero; ZS03A_SPINNING_BEGIN_Init
    // chooses the one that is used.
    if (IsCanSideJump() && ZellRandomI(100) > 24)
        return SetState(ZS03A_SPINNING_BEGIN, STATELV_NORMAL);
    return SetState(ZS03A_ATTACK_A_BEGIN, STATELV_NORMAL);
}
int CZS03AAI::Change_DamageMode() { return SetState(ZS03A_DAMAGE, STATELV_2); }
int CZS03AAI::Change_DeadMode() { return SetState(ZS03A_DEAD, STATELV_DEAD); }
int CZS03AAI::Change_EndMode() { return SetState(ZS03A_END, STATELV_DEAD); }

void CZS03AAI::ColliHitMsg(HitMsgParam* msg)
{
    CZakoHuman::ColliHitMsg(msg);
    // A shot causes a flinch from here only while waiting, and not before the state has run for 5,
    // so a flinch that returns to waiting is not restarted at once. The base class has handled the
    // message by then in either case.
    if (msg->m_MsgKind == HITMSG_SHOT && m_Mode == ENEMYMODE_Wait && m_StateTimer >= kDamageDelay)
        SetMode(ENEMYMODE_Damage);
}

// ---- The side probes ----

int CZS03AAI::IsCanSideJump()
{
    if (!m_bSideJump)
        return 0;
    // Works on the results stored by the last probes in ZS03A_WAIT_Exec, not on a fresh check.
    // With both walls usable each call draws again, so two calls in a row may name different
    // sides.
    const bool left = m_Side[0].bHit && m_Side[0].bOnScreen;
    const bool right = m_Side[1].bHit && m_Side[1].bOnScreen;
    if (left && right)
        return KfRandomI(2) == 0 ? 1 : 2;
    return left ? 1 : right ? 2 : 0;
}

TSIDECOLIINFO* CZS03AAI::GetSideJumpInfo()
{
    // Side 0 gives nullptr, which callers must test. The probe it points to is refreshed only
    // while waiting, so it stays put during the attack.
    return m_SpinSide == 1 ? &m_Side[0] : m_SpinSide == 2 ? &m_Side[1] : nullptr;
}

int CZS03AAI::GetSpinningMotionDir() const
{
    // A mirrored body needs the motion of the opposite side: 3 - 1 = 2 and 3 - 2 = 1. Side 0 has
    // no opposite and is returned as it is.
    if (!m_bMirror || m_SpinSide == 0)
        return m_SpinSide;
    return 3 - m_SpinSide;
}

int CZS03AAI::GetKnifeKanKanEffectNo() const
{
    // Frame 5 gives 4, frame 10 gives 2, frame 30 gives 3 and frame 50 gives 4 again. The first
    // and last stretch share a number, so the loop's wrap does not count as a change in
    // ZS03A_APPROACH_Exec.
    const float f = GetFrameNo();
    return f < ZS03A_KNIFE_FRAMES[0] ? 4 : f < ZS03A_KNIFE_FRAMES[1] ? 2 : f < ZS03A_KNIFE_FRAMES[2] ? 3 : 4;
}

void CZS03AAI::UpdateFrontVector(KfVectorNNGL* out) const
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    // Only the turn about Y is applied, so the front stays horizontal however the body is pitched.
    KfRotateMatrixY(&m, &m, m_Rot.y);
    const KfVectorNNGL z = KfDirection(0.0f, 0.0f, 1.0f);
    KfCalcVector(out, &m, &z);
    out->w = 0.0f;
}

void CZS03AAI::CheckSideCollision(TSIDECOLIINFO* info)
{
    info->reserved = 0;
    // Without the side jump flag no line is cast and the probe is cleared, which keeps an old hit
    // from being used. The position and normal are read straight after the check because they come
    // from CBgColliMgr's last result.
    if (m_bSideJump && CBgColliMgr::CheckCollision(&info->line, 1, COLORDER_02, 0)) {
        info->hitPos = CBgColliMgr::GetInterPos();
        info->hitPos.w = 1.0f;
        info->hitNormal = CBgCollisionUtil::GetNormCollision();
        info->hitNormal.w = 0.0f;
        info->bHit = 1;
        info->bOnScreen = CrawlerNeighbours()->OnScreen(info->hitPos);
        return;
    }
    info->hitPos = KfPoint(0.0f, 0.0f, 0.0f);
    info->hitNormal = KfDirection(0.0f, 0.0f, 0.0f);
    info->bHit = 0;
    info->bOnScreen = 0;
}

// ---- Helpers ----

void CZS03AAI::PlayOnce(int motion, unsigned link, float start, int bank)
{
    ChangeMotion(motion, link, start, 1.0f, bank);
    // One loop lets the motion run out, which the states waiting on m_bEnded need in order to move
    // on.
    m_Main.m_nLoopCount = 1;
}

KfVectorNNGL CZS03AAI::LeapTarget()
{
    const int player = KfRandomI(2) == 1 ? 1 : 0;
    CCrawlerNeighbours* n = CrawlerNeighbours();
    KfVectorNNGL at, look;
    n->PlayerPosition(player, &at);
    // look starts as the player's position, so if CamTarget leaves it unchanged the pull is zero
    // and the target is the player's own place.
    look = at;
    n->CamTarget(&look);
    // A player at z 0 with the camera looking at z 100 gives a target at z 20. The result is a
    // fixed point: a player who moves after the leap begins is not followed.
    KfVectorNNGL t = at + Unit(look - at) * kTargetPull;
    t.w = 1.0f;
    return t;
}

void CZS03AAI::HopBack(float frames)
{
    const float t = std::min(1.0f, m_StateTimer / frames);
    KfVectorNNGL p;
    GetBasePos(p);
    // Only the height returns to m_JumpStart; the blend runs from target to start as t goes from 0
    // to 1, with a hop of up to 5 on top. Across the ground the body just moves backwards, so it
    // need not come down where it took off.
    p.y = (m_JumpStart * t + m_JumpTarget * (1.0f - t)).y + m_ReturnHop * std::sin(t * kPi);
    KfVectorNNGL front;
    UpdateFrontVector(&front);
    // A fixed step a frame, whatever the frame step.
    p -= front * kBackStep;
    p.w = 1.0f;
    SetBasePos(p);
}

void CZS03AAI::Land(int motion, float start, float lift)
{
    // Collision stays off through the landing motion, so the height set below is not disturbed;
    // the landing states turn it on again through BgColiOn as their Exit.
    m_bBgColi = 0;
    PlayOnce(motion, 0, start, ZS03A_BANK);
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
    KfVectorNNGL root;
    GetBasePos(root);
    root.y = m_JumpStart.y + lift;
    root.w = 1.0f;
    SetBasePos(root);
    SetBasePosQuick(root);
    // The draw matrix has to be rebuilt after the root was moved, since the landing effect is
    // placed with it.
    CalcDrawMatrix();
    CCrawlerNeighbours* n = CrawlerNeighbours();
    n->Effect(ZS03A_LANDING_SET, 0, &m_DrawMatrix);
    n->SePlay(ZS03A_SE_LAND);
}

// ---- 470 WAIT, 474 APPROACH, 475 STANDBACK, 481 APPEAR_UP ----

void CZS03AAI::ZS03A_WAIT_Init()
{
    ChangeMotion(ZS03A_MOT_WAIT, 1, KfRandom(1.0f), 1.0f, ZS03A_BANK);
    SetHokanFrame(std::max(kBlend, Step()));
}

void CZS03AAI::ZS03A_WAIT_Exec()
{
    const int turned = TurnToInvertCamera(kInvertTurn, 0);
    // Nothing is decided until the state has settled for 36, the turn is finished and no special
    // mode is running. The probes below therefore start from a body that already faces its final
    // way.
    if (!(m_StateTimer >= kWaitSettle) || !turned || EnemyMgr_IsNowSpecialMode())
        return;
    // The probes are laid out in the body's own space, so the matrix must be current before they
    // are transformed.
    CalcDrawMatrix();
    const KfVectorNNGL centre = KfPoint(0.0f, kProbeUp, kProbeAhead);
    KfCalcPoint(&m_ProbeCentre, &m_DrawMatrix, &centre);
    m_ProbeCentre.w = 1.0f;
    // The forward part of each probe is -5 + 15 times the draw, from -5 up to 10, so a wall missed
    // on one frame may be found on the next.
    const float r1 = -5.0f + 15.0f * ZellRandomF();
    const float r2 = -5.0f + 15.0f * ZellRandomF();
    const KfVectorNNGL left = KfDirection(-kProbeReach, 0.0f, r1), right = KfDirection(kProbeReach, 0.0f, r2);
    KfCalcVector(&m_ProbeLeft, &m_DrawMatrix, &left);
    KfCalcVector(&m_ProbeRight, &m_DrawMatrix, &right);
    m_ProbeLeft.w = m_ProbeRight.w = 0.0f;
    // A collision line holds a start and a vector, not two end points, which is why the sides were
    // transformed as directions with w 0.
    m_Side[0].line = {m_ProbeCentre, m_ProbeLeft};
    m_Side[1].line = {m_ProbeCentre, m_ProbeRight};
    // The probes must be run before attack permission is asked for, because Change_AttackMode
    // chooses its attack from their results.
    CheckSideCollision(&m_Side[0]);
    CheckSideCollision(&m_Side[1]);
    if (!pEnemyMgr)
        return;
    if (pEnemyMgr->GetWalkPermission(this, 0, 1.0f) && GetDistance() >= GetAttackDist())
        SetMode(ENEMYMODE_Walk);
    if (pEnemyMgr->GetWalkPermission(this, 1, 1.0f) && GetDistance() < m_BackOffDistance)
        SetMode(ENEMYMODE_Back);
    // Attack is asked for last, and regardless of distance, after walking and backing off have had
    // their turn.
    if (pEnemyMgr->GetAttackPermission(this, 1, 0))
        SetMode(ENEMYMODE_Attack);
}

void CZS03AAI::ZS03A_APPROACH_Init()
{
    ChangeMotion(ZS03A_MOT_APPROACH, 1, ZellRandomF() * kStartSpread, 1.0f, ZS03A_BANK);
    // Taking the number of the starting frame keeps a glint from firing on entry; the motion
    // starts at a random place, so any of the stretches may be current.
    m_Phase = GetKnifeKanKanEffectNo();
}

void CZS03AAI::ZS03A_APPROACH_Exec()
{
    TurnToPlayerForward(0, 0, kForwardFactor);
    const int glint = GetKnifeKanKanEffectNo();
    // m_Phase holds the last glint number, so each effect is sent once, on the frame where the
    // number changes.
    if (glint != m_Phase) {
        m_Phase = glint;
        CrawlerNeighbours()->CoordinateEffect(this, ZS03A_EFFECT_SET, glint, &m_DrawMatrix, kKnifeFlags);
    }
    if (GetDistance() < GetAttackDist())
        SetMode(ENEMYMODE_Wait);
}

void CZS03AAI::ZS03A_STANDBACK_Init()
{
    ChangeMotion(ZS03A_MOT_BACK, 1, ZellRandomF() * kStartSpread, 1.0f, ZS03A_BANK);
}

void CZS03AAI::ZS03A_STANDBACK_Exec()
{
    TurnToPlayerForward(0, 0, kForwardFactor);
    if (GetDistance() >= m_BackOffDistance)
        SetMode(ENEMYMODE_Wait);
}

void CZS03AAI::ZS03A_APPEAR_UP_Init()
{
    ChangeMotion(ZS03A_MOT_APPEAR_UP, 0, 0.0f, 1.0f, ZS03A_BANK);
    // The motion is held on its first frame until m_AppearDelay has passed, which lets zako
    // created together rise at different times.
    m_Main.m_fSpeed = 0.0f;
}

void CZS03AAI::ZS03A_APPEAR_UP_Exec()
{
    if (m_StateTimer > m_AppearDelay)
        m_Main.m_fSpeed = 1.0f;
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
}

// ---- 473 DAMAGE ----

void CZS03AAI::ZS03A_DAMAGE_Init()
{
    m_DamageBlendSlot = -1;
    ZellRandomStep(&_zell_random_seed_int);
    const int k = KfRandomI(3);
    CrawlerNeighbours()->SePlay(ZS03A_SE_DAMAGE);
    const int code = GetNodeName(m_LastHitPart);
    if (code == kFullDamageCode[0] || code == kFullDamageCode[1]) {
        ChangeMotion(ZS03A_MOT_DAMAGE_FULL[code == kFullDamageCode[0] ? 0 : 1], 0, 0.0f, 1.0f, ZSALL_BANK);
    } else {
        // Finds the first of the five blend slots that is empty, expecting AddBlendMotion to fill
        // it, so that the Exec can watch it. With all five in use no blend is added and the slot
        // stays -1.
        int slot = 0;
        while (slot < 5 && m_Main.m_Blend[slot].m_pMotion)
            ++slot;
        if (slot < 5 && AddBlendMotion(ZS03A_MOT_DAMAGE_BLEND[k], ZSALL_BANK))
            m_DamageBlendSlot = slot;
    }
    KillChild();
}

void CZS03AAI::ZS03A_DAMAGE_Exec()
{
    // The zako base hands an ended blend over to the links before the state's step,
    // emptying its slot: an emptied slot has ended too.
    const bool blendEnded = m_DamageBlendSlot >= 0 && (IsBlendMotionEnded(m_DamageBlendSlot) ||
                                                        !m_Main.m_Blend[m_DamageBlendSlot].m_pMotion);
    if ((m_DamageBlendSlot < 0 && m_bNearEnd) || blendEnded)
        ReverseMyMode();
}

// ---- 476-480 the straight leap ----

void CZS03AAI::ZS03A_ATTACK_A_BEGIN_Init()
{
    PlayOnce(ZS03A_MOT_A_BEGIN, 1, 0.0f, ZS03A_BANK);
    m_bAttack = 1;
}

void CZS03AAI::ZS03A_ATTACK_A_BEGIN_Exec()
{
    if (m_bEnded)
        SetState(ZS03A_ATTACK_A_JUMPING, STATELV_NORMAL);
}

void CZS03AAI::ZS03A_ATTACK_A_BEGIN_Exit()
{
    // The target is fixed on the way out of the crouch, before the leap's first step reads it.
    m_JumpTarget = LeapTarget();
    if (m_bLowLeap)
        m_JumpTarget.y -= kLowLeapDrop;
    GetBasePos(m_JumpStart);
    // The start is raised by 6.76 for the whole flight and the hop back. ZS03A_ATTACK_A_END_Init
    // passes the same amount negated to Land, so from a root at 0 the body flies from 6.76 and
    // lands at 0 again.
    m_JumpStart.y += kLift;
    m_JumpStart.w = 1.0f;
    SetBasePos(m_JumpStart);
}

void CZS03AAI::ZS03A_ATTACK_A_JUMPING_Init()
{
    m_CamWeight = kJumpWeight;
    PlayOnce(ZS03A_MOT_A_JUMP, 0, 0.0f, ZS03A_BANK);
    m_bBgColi = 0;
}

void CZS03AAI::ZS03A_ATTACK_A_JUMPING_Exec()
{
    // Clamping t makes the last step end exactly on the target even when the timer overshoots.
    // Halfway, at 17.5 of 35 frames, the sine is 1 and the body is the full m_LeapHeight above the
    // straight line.
    const float t = std::min(1.0f, m_StateTimer / ZS03A_LEAP_FRAMES);
    KfVectorNNGL p = m_JumpStart * (1.0f - t) + m_JumpTarget * t;
    p.y += m_LeapHeight * std::sin(t * kPi);
    p.w = 1.0f;
    SetBasePos(p);
    if (t >= 1.0f)
        SetState(ZS03A_ATTACK_A_HUG, STATELV_NORMAL);
}

void CZS03AAI::ZS03A_ATTACK_A_HUG_Init()
{
    PlayOnce(ZS03A_MOT_A_STAB, 0, 1.0f / 35.0f, ZS03A_BANK);
    m_CamWeight = kStabWeight;
    m_Phase = 0;
}

void CZS03AAI::ZS03A_ATTACK_A_HUG_Exec()
{
    // m_Phase lets the stab hurt once only. The test comes before the end test, so a long frame
    // that passes both still deals the blow.
    if (m_Phase == 0 && m_StateTimer >= kStabTime) {
        m_Phase = 1;
        EnemyMgr_SetPlayerDamage(kNearerPlayer, ZS03A_STAB_KIND, this);
    }
    if (m_bEnded)
        SetState(ZS03A_ATTACK_A_GOBACK, STATELV_NORMAL);
}

void CZS03AAI::ZS03A_ATTACK_A_GOBACK_Init()
{
    PlayOnce(ZS03A_MOT_A_GOBACK, 0, 0.0f, ZS03A_BANK);
    m_bBgColi = 0;
}

void CZS03AAI::ZS03A_ATTACK_A_GOBACK_Exec()
{
    HopBack(ZS03A_GOBACK_FRAMES);
    // This second test uses the unclamped ratio with the same length as HopBack, so the state
    // leaves on the step that reached the final height.
    if (m_StateTimer / ZS03A_GOBACK_FRAMES >= 1.0f)
        SetState(ZS03A_ATTACK_A_END, STATELV_NORMAL);
}

void CZS03AAI::ZS03A_ATTACK_A_GOBACK_Exit()
{
    m_bBgColi = 1;
    m_CamWeight = 1.0f;
}

void CZS03AAI::ZS03A_ATTACK_A_END_Init() { Land(ZS03A_MOT_A_END, 1.0f / 18.0f, -kLift); }

void CZS03AAI::ZS03A_ATTACK_A_END_Exec()
{
    if (m_bEnded)
        SetMode(ENEMYMODE_Back);
}

// ---- 482-487 the spinning attack ----

void CZS03AAI::ZS03A_SPINNING_BEGIN_Init()
{
    // The side is drawn here once and kept in m_SpinSide for the rest of the attack. Motions go by
    // GetSpinningMotionDir, while the wall, the effect and the damage kind go by m_SpinSide
    // itself.
    m_SpinSide = IsCanSideJump();
    const int side = GetSpinningMotionDir() == 1 ? 0 : 1;
    ChangeMotion(ZS03A_MOT_SPIN[side][0], 1, KfRandom(1.0f), 1.0f, ZS03A_BANK);
    m_Main.m_nLoopCount = 1;
    m_bAttack = 1;
}

void CZS03AAI::ZS03A_SPINNING_BEGIN_Exec()
{
    if (m_bEnded)
        SetState(ZS03A_SPINNING_JUMPING, STATELV_NORMAL);
}

void CZS03AAI::ZS03A_SPINNING_BEGIN_Exit()
{
    if (const TSIDECOLIINFO* info = GetSideJumpInfo()) {
        // Stands the target off the wall by the capsule's radius: a hit at x 20 with normal -1 and
        // radius 3 gives x 17.
        m_JumpTarget = info->hitPos + info->hitNormal * m_Capsule.radius;
        m_JumpTarget.w = 1.0f;
    } else {
        // The wall was gone by the time the leap began: it lands where it stands.
        GetBasePos(m_JumpTarget);
    }
}

void CZS03AAI::ZS03A_SPINNING_JUMPING_Init()
{
    PlayOnce(ZS03A_MOT_SPIN[GetSpinningMotionDir() == 1 ? 0 : 1][1], 0, 1.0f / 12.0f, ZS03A_BANK);
    GetBasePos(m_JumpStart);
    // This lift belongs to the leap alone; the Exit takes it off again, so m_JumpStart keeps the
    // true take-off height for the return.
    m_JumpStart.y += kLift;
    m_JumpStart.w = 1.0f;
    m_bBgColi = 0;
}

void CZS03AAI::ZS03A_SPINNING_JUMPING_Exec()
{
    const float t = std::min(1.0f, m_StateTimer / ZS03A_SIDE_LEAP_FRAMES);
    KfVectorNNGL p = m_JumpStart * (1.0f - t) + m_JumpTarget * t;
    p.y -= m_HeightOffset;
    p.y += kSideArc * std::sin(t * kPi);
    p.w = 1.0f;
    SetBasePos(p);
    if (t >= 1.0f)
        SetState(ZS03A_SPINNING_WALLLANDING, STATELV_NORMAL);
}

void CZS03AAI::ZS03A_SPINNING_JUMPING_Exit() { m_JumpStart.y -= kLift; }

void CZS03AAI::ZS03A_SPINNING_WALLLANDING_Init()
{
    PlayOnce(ZS03A_MOT_SPIN[GetSpinningMotionDir() == 1 ? 0 : 1][2], 0, 1.0f / 34.0f, ZS03A_BANK);
    SetBasePos(m_JumpTarget);
}

void CZS03AAI::ZS03A_SPINNING_WALLLANDING_Exec()
{
    if (m_bEnded)
        SetState(ZS03A_SPINNING_SPIN, STATELV_NORMAL);
}

void CZS03AAI::ZS03A_SPINNING_WALLLANDING_Exit()
{
    // The spin starts from where the body really is after the wall landing, and aims at a newly
    // drawn player. m_JumpTarget was the wall until now, so the old value must not be needed past
    // this line.
    GetBasePos(m_WallPoint);
    m_JumpTarget = LeapTarget();
}

void CZS03AAI::ZS03A_SPINNING_SPIN_Init()
{
    PlayOnce(ZS03A_MOT_SPIN[GetSpinningMotionDir() == 1 ? 0 : 1][3], 0, 0.0f, ZS03A_BANK);
    CrawlerNeighbours()->CoordinateEffect(this, ZS03A_EFFECT_SET, m_SpinSide == 1 ? 0 : 1, &m_DrawMatrix, 0);
    m_NextSpinSe = 0.0f;
}

void CZS03AAI::ZS03A_SPINNING_SPIN_Exec()
{
    const float t = std::min(1.0f, m_StateTimer / ZS03A_SPIN_FRAMES);
    KfVectorNNGL p = m_WallPoint * (1.0f - t) + m_JumpTarget * t;
    p.y += kSpinArc * std::sin(t * kPi);
    p.w = 1.0f;
    SetBasePos(p);
    // The blow is dealt on arrival, not during the flight, and the state is left in the same step
    // so that it is dealt once.
    if (t >= 1.0f) {
        EnemyMgr_SetPlayerDamage(kNearerPlayer, ZS03A_SPIN_KIND[m_SpinSide == 1 ? 0 : 1], this);
        SetState(ZS03A_SPINNING_GOBACK, STATELV_NORMAL);
    }
    // The sound comes when the timer passes 0, 6, 12, 18 and 24, so a full spin of 25 frames plays
    // it five times. The threshold moves by a fixed period rather than from the current time,
    // which keeps the rhythm at any frame step.
    if (m_StateTimer > m_NextSpinSe) {
        m_NextSpinSe += kSpinSePeriod;
        CrawlerNeighbours()->SePlay(ZS03A_SE_SPIN);
    }
}

void CZS03AAI::ZS03A_SPINNING_GOBACK_Init()
{
    // Raised for the return hop only; ZS03A_SPINNING_END_Init subtracts the same kSpinLift before
    // landing, so the two must change together.
    m_JumpStart.y += kSpinLift;
    PlayOnce(ZS03A_MOT_SPIN[GetSpinningMotionDir() == 1 ? 0 : 1][4], 0, 0.0f, ZS03A_BANK);
}

void CZS03AAI::ZS03A_SPINNING_GOBACK_Exec()
{
    HopBack(ZS03A_SPIN_GOBACK_FRAMES);
    if (m_StateTimer / ZS03A_SPIN_GOBACK_FRAMES >= 1.0f)
        SetState(ZS03A_SPINNING_END, STATELV_NORMAL);
}

void CZS03AAI::ZS03A_SPINNING_END_Init()
{
    m_JumpStart.y -= kSpinLift;
    Land(ZS03A_MOT_SPIN_END, 1.0f / 9.0f, -kSpinLift + kSpinLanding);
}

void CZS03AAI::ZS03A_SPINNING_END_Exec()
{
    if (m_bEnded) {
        SetHokanFrame(std::max(kEndBlend, Step()));
        SetMode(ENEMYMODE_Back);
    }
}

// ---- 471 DEAD, 472 END ----

void CZS03AAI::ZS03A_DEAD_Init()
{
    m_RepelPriority = 0;
    // The variant is kept because the landing motion played at the first bounce must match this
    // death motion.
    m_DeathVariant = KfRandomI(2);
    m_AttackCoolDown = kCoolDown;
    // m_Phase and m_bWallHit are handed to the tumble as part of its body, so values left by an
    // earlier state must be cleared before the first step.
    m_Phase = 0;
    m_bWallHit = 0;
    m_bAttack = 0;
    PlayOnce(ZS03A_MOT_DEAD[m_DeathVariant], 0, 0.0f, ZSALL_BANK);
    KfVectorNNGL root;
    GetBasePos(root);
    root.y += kDeadLift;
    root.w = 1.0f;
    SetBasePos(root);
    m_MoveDir.y = kDeadRise;
    KillChild();
    CCrawlerNeighbours* n = CrawlerNeighbours();
    n->Shake(KfDirection(0.0f, 1.0f, 0.0f), 5.0f, 0, 2);
    SetDeadEffect();
    // The front is stored once, so the tumble keeps the direction the zako faced when it died.
    UpdateFrontVector(&m_TumbleFront);
    n->SePlay(ZS03A_SE_DEAD);
}

void CZS03AAI::ZS03A_DEAD_Exec()
{
    // A time limit for a body that never settles. There is no return, so the tumble still makes
    // its step on this frame.
    if (m_StateTimer > CRAWLER_TUMBLE_TIME)
        SetMode(ENEMYMODE_End);
    // p goes through the tumble step and is written back only at the end, after the events have
    // been handled; centre is the separate position the tumble also needs.
    KfVectorNNGL p, centre;
    GetBasePos(p);
    GetPos(centre);
    const SCrawlerTumbleBody body{m_MoveDir, m_TumbleFront, m_GroundProbe, m_TravelLine, m_Phase, m_bWallHit};
    const int events =
        CrawlerTumble_Step(kTumble, body, p, m_PrevPos, centre, m_Capsule.radius, m_WallCheck[1], m_WallVec);
    CCrawlerNeighbours* n = CrawlerNeighbours();
    if (events & CRAWLER_TUMBLE_WALL)
        n->SePlay(ZS03A_SE_LAND);
    // The switch to the landing motion and the start of the fade hang on this event, which is for
    // the first bounce and not the later ones.
    if (events & CRAWLER_TUMBLE_FIRST_BOUNCE) {
        n->SePlay(kSeFall);
        n->SePlay(FallSound());
        n->Shake(KfDirection(0.0f, 0.012f, 0.0f), 8.0f, 0, 2);
        m_bDeadFade = 1;
        n->SePlay(FallSound());
        n->Shake(KfDirection(0.0f, 0.24f, 0.0f), 8.0f, 0, 2);
        ChangeMotion(ZS03A_MOT_DEAD_LAND[m_DeathVariant], 0, 0.0f, 1.0f, ZSALL_BANK);
    }
    if (events & CRAWLER_TUMBLE_SETTLED)
        SetMode(ENEMYMODE_End);
    SetBasePos(p);
}

void CZS03AAI::ZS03A_END_Init()
{
    EnemyMgr_CancelDirectCatch(this);
    m_bDeadFade = 1;
    CCrawlerNeighbours* n = CrawlerNeighbours();
    n->SePlay(FallSound());
    n->Shake(KfDirection(0.0f, 0.24f, 0.0f), 8.0f, 0, 2);
    m_Main.m_nLoopCount = 1;
    // Reused here as the mark that the final pose is held, so the value left by the tumble has to
    // be cleared.
    m_Phase = 0;
}

void CZS03AAI::ZS03A_END_Exec()
{
    // Runs once, near the end of the motion: the body is stopped and its current frame set again,
    // so the corpse does not play on or loop.
    if (m_bNearEnd && !m_Phase) {
        // The pose holds where it is.
        m_Phase = 1;
        m_bStop = 1;
        SetFrameNo(GetFrameNo());
    }
    // Called on every step, also after the pose is held, so the corpse keeps following the floor
    // beneath it.
    CrawlerSnapRootToFloor(*this, kEndProbe, COLORDER_00);
}
