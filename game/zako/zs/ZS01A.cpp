/*
 * Runs a crawling enemy that sticks to floors, walls and ceilings, from its appearance through
 * waiting and attacking to its death. The state table gives the Init, Exec and Exit of each state,
 * and the Change functions turn modes into state requests. Waiting is the hub: there the crawler
 * walks, stands, idles and asks the enemy manager for an attack or a catch, and appearances and
 * damage lead back to it. The hold-off timer first freezes an appearance and later holds back
 * walking and attacks. Death throws the body off its surface and tumbles it until it settles or
 * time runs out, then the end state takes over.
 */
#include "game/zako/zs/ZS01A.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/zako/zs/ZS01ATables.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZS01AAI;

// Several rows share an Exec or Exit, such as both holes and all four climbs, so a change to a
// shared handler must hold for every state that names it. A null entry means the state has no such
// step.
constexpr SEnemyStateRow<CZS01AAI> kZs01AStates[] = {
    {ZS01A_WAIT, {&C::ZS01A_WAIT_Init, &C::ZS01A_WAIT_Exec, &C::ZS01A_WAIT_Exit}},
    {ZS01A_DEAD, {&C::ZS01A_DEAD_Init, &C::ZS01A_DEAD_Exec, &C::ZS01A_DEAD_Exit}},
    {ZS01A_END, {&C::ZS01A_END_Init, &C::ZS01A_END_Exec, nullptr}},
    {ZS01A_DAMAGE, {&C::ZS01A_DAMAGE_Init, &C::ZS01A_DAMAGE_Exec, &C::ZS01A_DAMAGE_Exit}},
    {ZS01A_APPEAR_HOLE_A, {&C::ZS01A_APPEAR_HOLE_A_Init, &C::ZS01A_APPEAR_HOLE_Exec, &C::ZS01A_APPEAR_HOLE_Exit}},
    {ZS01A_APPEAR_HOLE_B, {&C::ZS01A_APPEAR_HOLE_B_Init, &C::ZS01A_APPEAR_HOLE_Exec, &C::ZS01A_APPEAR_HOLE_Exit}},
    {ZS01A_APPEAR_SHUTTER,
     {&C::ZS01A_APPEAR_SHUTTER_Init, &C::ZS01A_APPEAR_PLAIN_Exec, &C::ZS01A_APPEAR_PLAIN_Exit}},
    {ZS01A_APPEAR_HALLWAY_A,
     {&C::ZS01A_APPEAR_HALLWAY_A_Init, &C::ZS01A_APPEAR_PLAIN_Exec, &C::ZS01A_APPEAR_PLAIN_Exit}},
    {ZS01A_APPEAR_HALLWAY_B,
     {&C::ZS01A_APPEAR_HALLWAY_B_Init, &C::ZS01A_APPEAR_PLAIN_Exec, &C::ZS01A_APPEAR_PLAIN_Exit}},
    {ZS01A_APPEAR_UP_A, {&C::ZS01A_APPEAR_UP_A_Init, &C::ZS01A_APPEAR_UP_Exec, &C::ZS01A_APPEAR_UP_Exit}},
    {ZS01A_APPEAR_UP_B, {&C::ZS01A_APPEAR_UP_B_Init, &C::ZS01A_APPEAR_UP_Exec, &C::ZS01A_APPEAR_UP_Exit}},
    {ZS01A_APPEAR_UP_C, {&C::ZS01A_APPEAR_UP_C_Init, &C::ZS01A_APPEAR_UP_Exec, &C::ZS01A_APPEAR_UP_Exit}},
    {ZS01A_APPEAR_UP_D, {&C::ZS01A_APPEAR_UP_D_Init, &C::ZS01A_APPEAR_UP_Exec, &C::ZS01A_APPEAR_UP_Exit}},
    {ZS01A_ATTACK_SOON, {&C::ZS01A_ATTACK_SOON_Init, &C::ZS01A_ATTACK_SOON_Exec, nullptr}},
    {ZS01A_ATTACK_BEGIN, {&C::ZS01A_ATTACK_BEGIN_Init, &C::ZS01A_ATTACK_BEGIN_Exec, &C::ZS01A_ATTACK_BEGIN_Exit}},
    {ZS01A_ATTACK_FLYING,
     {&C::ZS01A_ATTACK_FLYING_Init, &C::ZS01A_ATTACK_FLYING_Exec, &C::ZS01A_ATTACK_FLYING_Exit}},
    {ZS01A_ATTACK_HUG, {&C::ZS01A_ATTACK_HUG_Init, &C::ZS01A_ATTACK_HUG_Exec, &C::ZS01A_ATTACK_HUG_Exit}},
    {ZS01A_ATTACK_GOBACK,
     {&C::ZS01A_ATTACK_GOBACK_Init, &C::ZS01A_ATTACK_GOBACK_Exec, &C::ZS01A_ATTACK_GOBACK_Exit}},
    {ZS01A_ATTACK_END, {&C::ZS01A_ATTACK_END_Init, &C::ZS01A_ATTACK_END_Exec, &C::ZS01A_ATTACK_END_Exit}},
    {ZS01A_ATTACK_GOBACK_B,
     {&C::ZS01A_ATTACK_GOBACK_B_Init, &C::ZS01A_ATTACK_GOBACK_B_Exec, &C::ZS01A_ATTACK_GOBACK_Exit}},
    {ZS01A_ATTACK_END_B, {&C::ZS01A_ATTACK_END_B_Init, &C::ZS01A_ATTACK_END_Exec, &C::ZS01A_ATTACK_END_Exit}},
    {ZS01A_CATCH_BEGIN, {&C::ZS01A_CATCH_BEGIN_Init, &C::ZS01A_CATCH_BEGIN_Exec, &C::ZS01A_CATCH_BEGIN_Exit}},
    {ZS01A_CATCH_FLYING, {&C::ZS01A_CATCH_FLYING_Init, &C::ZS01A_CATCH_FLYING_Exec, &C::ZS01A_CATCH_FLYING_Exit}},
    {ZS01A_CATCH_HUG, {&C::ZS01A_CATCH_HUG_Init, &C::ZS01A_CATCH_HUG_Exec, &C::ZS01A_CATCH_HUG_Exit}},
    {ZS01A_CATCH_GOBACK, {&C::ZS01A_CATCH_GOBACK_Init, &C::ZS01A_CATCH_GOBACK_Exec, &C::ZS01A_CATCH_GOBACK_Exit}},
    {ZS01A_CATCH_END, {&C::ZS01A_CATCH_END_Init, &C::ZS01A_CATCH_END_Exec, &C::ZS01A_CATCH_END_Exit}},
};
static_assert(EnemyStateRows_Span(kZs01AStates, ZS01A_WAIT, ZS01A_CATCH_END));
const auto kZs01ATable = EnemyStateHandlers_Of(kZs01AStates);
// The set starts at ZS01A_WAIT, so the table's first entry must belong to that state; the span
// check above guards the rows' range.
const SEnemyStateSet kZs01ASet = {ZS01A_WAIT, int32_t(kZs01ATable.size()), kZs01ATable.data()};

// Walking: forward while farther than this from the camera (or not active yet), back
// while nearer than this; attacks from within the last.
constexpr float kWalkFar = 42.0f;
constexpr float kBackNear = 32.0f;
constexpr float kAttackReach = 60.0f;
// The territory probes ahead and behind, in body radii, and how far (in the two
// bodies' radii) another crawler's territory must lie from them.
constexpr float kProbeAhead = 2.5f;
constexpr float kProbeBehind = 2.0f;
constexpr float kClearAhead = 1.5f;
constexpr float kClearBehind = 1.0f;
constexpr float kPressForward = 0.1f;
constexpr float kPressBackward = 0.05f;
constexpr float kSettleFrames = 8.0f;
constexpr float kDriftCollect = 3.0f;
constexpr float kDriftThreshold = 0.1f;
constexpr float kDriftTakeBack = 0.2f;
// Divided by the frame step to give the odds of an idle motion: one in 320 at step 1, one in 160
// at step 2, which keeps the average wait about the same.
constexpr float kIdleOdds = 320.0f;
constexpr float kBlendHalf = 12.0f;
constexpr float kStartSpread = 0.99f;
constexpr float kExShadowLift = 0.2f;
constexpr int kCentreNode = 29;
// Death.
constexpr float kDeadLift = 0.4f;
constexpr float kDeadMove = 0.3f;
constexpr float kDeadDropCeiling = 5.0f;
constexpr float kDeadRiseCeiling = -0.4f;
constexpr float kDeadRiseFloor = 0.9f;
constexpr float kDeadRiseWall = 0.4f;
constexpr float kCoolDown = 120.0f;
constexpr int kSeWall = 76539;

// The frame's step in frames. Timers count down by it and presses and corrections are scaled by
// it, so their pace does not depend on how often the code runs.
float Step() { return FrameRateMgr_GetDiffByVcntf(); }

// A random motion start: the integer stream's draw as a fraction below 0.99.
float RandomStart() { return float(ZellRandomStep(&_zell_random_seed_int)) * 0x1p-31f * kStartSpread; }

// Takes one draw of the integer stream and gives 0 or 1, used directly as an index into a pair of
// motions.
int Coin() { return int(ZellRandomStep(&_zell_random_seed_int) & 1u); }

} // namespace

CZS01AAI::CZS01AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoCrawler(parent, param, slot)
{
    for (KfVectorNNGL* v : {&m_JumpStart, &m_JumpTarget, &m_DriftSum, &m_DriftOffset})
        *v = KfPoint(0.0f, 0.0f, 0.0f);
    m_SettleTimer = 0.0f;
    m_SubStep = 0;
    m_bWallHit = 0;
    m_bHeavyDeath = 0;
    m_bIdle = 0;
    m_TargetPlayerNo = 0;
    m_JumpCount = 0;
    m_Locomotion = ZS01A_LOCO_NONE;
    m_StickDir = CRAWLER_STICK_NONE;
    m_bOnSurface = 0;
    m_bCatchPending = 0;
    // Decided ahead of need: ChooseAttack reads this flag and decides it anew only after a granted
    // plain attack.
    m_bLetsCatch = LetsCatch();
    m_Capsule.radius = ZS01A_BODY_RADIUS;
    // The appearance delay becomes the first hold-off, which is what keeps an appearance on its
    // first pose.
    m_HoldOff = m_AppearDelay;
    m_bRepel = 0;
    m_bOptionA = (param->m_CreateFlag & ZS01A_CF_OPTION_A) ? 1 : 0;
    m_bStartFraction = (param->m_CreateFlag & ZS01A_CF_START_FRACTION) ? 1 : 0;
    // Paired with Switch_Exit in the destructor.
    Switch_Init();
}

CZS01AAI::~CZS01AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZS01AAI::GetStateHandler(int state)
{
    // The crawler's own states come first; any other number is passed on to the base class.
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZs01ASet, state))
        return h;
    return CZakoCrawler::GetStateHandler(state);
}

int CZS01AAI::Change_WaitMode() { return SetState(ZS01A_WAIT, STATELV_NORMAL); }
int CZS01AAI::Change_AttackMode() { return SetState(ZS01A_ATTACK_BEGIN, STATELV_NORMAL); }
// Requested above the normal level used for waiting, attacking and catching, so damage can outrank
// them.
int CZS01AAI::Change_DamageMode() { return SetState(ZS01A_DAMAGE, STATELV_2); }
int CZS01AAI::Change_CatchMode() { return SetState(ZS01A_CATCH_BEGIN, STATELV_NORMAL); }
int CZS01AAI::Change_Catch_failureMode() { return SetState(ZS01A_CATCH_GOBACK, STATELV_NORMAL); }
// All three kinds of death enter the same state. Which death motion plays is drawn in its Init,
// not taken from the mode.
int CZS01AAI::Change_DeadMode() { return SetState(ZS01A_DEAD, STATELV_DEAD); }
int CZS01AAI::Change_Dead_bombMode() { return SetState(ZS01A_DEAD, STATELV_DEAD); }
int CZS01AAI::Change_Dead_wallMode() { return SetState(ZS01A_DEAD, STATELV_DEAD); }
int CZS01AAI::Change_EndMode() { return SetState(ZS01A_END, STATELV_DEAD); }

// ---- Every frame ----

void CZS01AAI::Main_Extend()
{
    CheckBGCollision();
    // The last step may carry the timer a little below zero, so users test for "at most zero"
    // rather than for zero.
    if (m_HoldOff > 0.0f)
        m_HoldOff -= Step();
    if (m_bOnSurface && m_StickDir != CRAWLER_STICK_FLOOR) {
        // On a wall or ceiling the floor's blob shadow says nothing: a shadow lies on
        // the surface itself.
        m_bExShadow = 1;
        KfVectorNNGL root;
        GetBasePos(root);
        // Lifted along the body's own up vector, not the world's, so the shadow lies just off the
        // surface on a wall or ceiling too.
        m_ExShadowPos = root + m_UpVec * kExShadowLift;
        m_ExShadowPos.w = 1.0f;
        m_ExShadowRot[0] = m_StickRot;
        m_ExShadowRot[1].Set(0, 0, 0);
    } else {
        m_bExShadow = 0;
    }
}

void CZS01AAI::GetCenterPos(KfVectorNNGL& out)
{
    const int s = m_State;
    // The range test needs the four climbing states to keep consecutive numbers. In these and in
    // the hugs the centre follows a body node instead of the root.
    if ((s >= ZS01A_APPEAR_UP_A && s <= ZS01A_APPEAR_UP_D) || s == ZS01A_ATTACK_HUG || s == ZS01A_CATCH_HUG) {
        GetNodePos(out, kCentreNode);
        out.y += m_HeightOffset / 3.0f;
        return;
    }
    GetBasePos(out);
}

// ---- Motions ----

namespace {

// The blend lasts 12 frames, or one whole step when the step is longer than that.
void Blend(CZS01AAI& z) { z.SetHokanFrame(std::max(kBlendHalf, Step())); }

} // namespace

void CZS01AAI::SetWaitingMotion()
{
    Blend(*this);
    // Only the two side directions have a waiting motion of their own; floor, ceiling and no
    // surface share the plain one.
    const int m = m_StickDir == CRAWLER_STICK_SIDE_1   ? ZS01A_MOT_WAIT_SIDE_1
                  : m_StickDir == CRAWLER_STICK_SIDE_2 ? ZS01A_MOT_WAIT_SIDE_2
                                                       : ZS01A_MOT_WAIT;
    ChangeMotion(m, 1, RandomStart(), 1.0f, ZS01A_BANK);
}

void CZS01AAI::SetWalkingMotion()
{
    Blend(*this);
    // The comparison relies on the order of the stick directions, with the ceiling last. Ceilings
    // therefore use the wall walk, and no surface counts as floor.
    const bool wall = m_StickDir >= CRAWLER_STICK_SIDE_1 && m_StickDir <= CRAWLER_STICK_CEILING;
    ChangeMotion(wall ? ZS01A_MOT_WALK_WALL : ZS01A_MOT_WALK_FLOOR, 1, RandomStart(), 1.0f, ZS01A_BANK);
}

void CZS01AAI::SetBackWalkingMotion()
{
    Blend(*this);
    const bool wall = m_StickDir >= CRAWLER_STICK_SIDE_1 && m_StickDir <= CRAWLER_STICK_CEILING;
    // Backing off plays the forward walk in reverse, at double speed on walls and ceilings.
    ChangeMotion(wall ? ZS01A_MOT_WALK_WALL : ZS01A_MOT_WALK_FLOOR, 1, RandomStart(), wall ? -2.0f : -1.0f,
                 ZS01A_BANK);
}

void CZS01AAI::SetHimaMotion()
{
    ChangeMotion(Coin() ? ZS01A_MOT_IDLE[1] : ZS01A_MOT_IDLE[0], 1, 0.0f, 1.0f, ZS01A_BANK);
}

// ---- Shared steps ----

void CZS01AAI::StartCatch()
{
    // A request a higher one outranks this frame would leave the manager's one direct
    // catch held by a crawler that never grabs: every attack, jump and catch of every
    // enemy would be refused until it died.
    if (!SetMode(ENEMYMODE_Catch))
        EnemyMgr_CancelDirectCatch(this);
}

void CZS01AAI::ChooseAttack()
{
    const float distance = GetDistance();
    // A pending catch that is still held off also enters this branch, and the hold-off test below
    // turns it away. Once the hold-off is over, a pending catch skips both the distance test and
    // the plain attack.
    if (!m_bCatchPending || m_HoldOff > 0.0f) {
        if (!(distance < kAttackReach && m_HoldOff <= 0.0f) || !pEnemyMgr)
            return;
        // A refused catch falls through to the plain attack in the same call and keeps
        // m_bLetsCatch, so the catch is tried again next time.
        if (m_bLetsCatch && pEnemyMgr->GetDirectCatchPermission(this, 4, 0)) {
            StartCatch();
            m_bLetsCatch = 0;
        } else if (pEnemyMgr->GetAttackPermission(this, 1, 0)) {
            SetMode(ENEMYMODE_Attack);
            // The next choice between catch and attack is made here, so a crawler whose flag was
            // cleared by a catch needs a plain attack before it may catch again.
            m_bLetsCatch = LetsCatch();
        }
        return;
    }
    if (pEnemyMgr && pEnemyMgr->GetDirectCatchPermission(this, 4, 0)) {
        m_bCatchPending = 0;
        StartCatch();
    }
}

// ---- 434 WAIT ----

void CZS01AAI::ZS01A_WAIT_Init()
{
    UpdateUpVector();
    UpdateFrontVector();
    m_bOnSurface = CheckStickCollision(8.0f);
    FaceCamera(0);
    // Has to come before SetWaitingMotion, which picks its motion by the stick direction.
    CheckStickDirection();
    m_bRepel = 1;
    SetWaitingMotion();
    m_bIdle = 0;
    m_Locomotion = ZS01A_LOCO_STAND;
    m_bExShadow = 1;
}

void CZS01AAI::ZS01A_WAIT_Exec()
{
    const float step = Step();
    m_bOnSurface = CheckStickCollision(8.0f);
    FaceCamera(0);
    UpdateFrontVector();
    CheckStickDirection();

    KfVectorNNGL root, p;
    GetBasePos(root);
    // The root stays as it was for the territory probes, while p gathers this frame's drift, press
    // and correction and is written once at the end.
    p = root;
    MotionDrift(p);

    const float distance = GetDistance();
    // For the first m_TurnDelay of its life the crawler walks without asking whether the ground is
    // free.
    const bool early = m_LifeTimer < m_TurnDelay;
    const bool free = m_HoldOff <= 0.0f && !m_bCatchPending && pEnemyMgr;
    bool walked = false;
    // An active crawler at 50 walks forward, at 37 stands and at 30 backs off; the gap between 32
    // and 42 keeps it from switching back and forth. One not yet active goes forward at any
    // distance. If the ground ahead is taken, the backward test still gets its turn.
    if ((!IsActive() || distance > kWalkFar) && free &&
        (early || TerritoryClear(root + m_FrontVec * (m_Capsule.radius * kProbeAhead), kClearAhead))) {
        // Started only on a change of direction; setting it each frame would restart the walk at a
        // new random point every time.
        if (m_Locomotion != ZS01A_LOCO_FORWARD)
            SetWalkingMotion();
        m_Locomotion = ZS01A_LOCO_FORWARD;
        if (m_bOnSurface)
            p -= m_UpVec * (kPressForward * step);
        walked = true;
    } else if (distance < kBackNear && free &&
               (early || TerritoryClear(root - m_FrontVec * (m_Capsule.radius * kProbeBehind), kClearBehind))) {
        if (m_Locomotion != ZS01A_LOCO_BACKWARD)
            SetBackWalkingMotion();
        m_Locomotion = ZS01A_LOCO_BACKWARD;
        if (m_bOnSurface)
            p -= m_UpVec * (kPressBackward * step);
        walked = true;
    }

    if (!walked) {
        // The waiting motion is set anew in two cases: on coming from a walk, or when an idle
        // motion nears its end. A wait already running is left alone.
        if (!(m_Locomotion == ZS01A_LOCO_STAND && (!m_bIdle || !m_bNearEnd))) {
            // Only a stop without an idle flag starts the settling time, during which the drift
            // below is not collected.
            if (!m_bIdle)
                m_SettleTimer = kSettleFrames;
            SetWaitingMotion();
            m_Locomotion = ZS01A_LOCO_STAND;
            m_bIdle = 0;
        }
        // The standing motions' drift is collected and, once it adds up, taken back.
        if (!(m_SettleTimer > 0.0f)) {
            KfVectorNNGL d = KfDirection(0.0f, 0.0f, 0.0f);
            MotionDrift(d);
            m_DriftSum += d;
            const float collected = std::sqrt(m_DriftSum.x * m_DriftSum.x + m_DriftSum.y * m_DriftSum.y +
                                              m_DriftSum.z * m_DriftSum.z);
            // Small swaying stays in the sum; once the sum is longer than 3 it moves into the
            // offset as a whole and a new sum begins.
            if (collected > kDriftCollect) {
                m_DriftOffset += m_DriftSum;
                m_DriftSum = KfPoint(0.0f, 0.0f, 0.0f);
            }
        }
        if (!m_bIdle) {
            // Drawn on every standing frame without an idle, even during the hold-off, so the
            // timer does not change how many draws are taken.
            const uint32_t draw = ZellRandomStep(&_zell_random_seed_int);
            // The lower limit of 1 keeps the modulo below from dividing by zero when the step is
            // very large.
            const uint32_t odds = uint32_t(std::max(1, int(kIdleOdds / step)));
            if (draw % odds == 0 && m_HoldOff <= 0.0f) {
                m_bIdle = 1;
                SetHimaMotion();
            }
        }
    }

    const float offset = std::sqrt(m_DriftOffset.x * m_DriftOffset.x + m_DriftOffset.y * m_DriftOffset.y +
                                   m_DriftOffset.z * m_DriftOffset.z);
    if (offset > kDriftThreshold) {
        // The same amount leaves the position and the offset. At step 1 an offset of 4 moves the
        // body 0.8 and leaves 3.2, then 2.56, until 0.1 or less remains.
        const KfVectorNNGL c = m_DriftOffset * (kDriftTakeBack * step);
        p -= c;
        m_DriftOffset -= c;
    }
    m_SettleTimer = std::max(0.0f, m_SettleTimer - step);

    ChooseAttack();

    SurfaceFrameCopy();
    p.w = 1.0f;
    SetBasePos(p);
    // The territory follows the position just written, so checks against it see where the crawler
    // now is.
    m_Territory = p;
}

void CZS01AAI::ZS01A_WAIT_Exit()
{
    m_bRepel = 0;
    m_bExShadow = 0;
}

// ---- 447 ATTACK_SOON ----

void CZS01AAI::ZS01A_ATTACK_SOON_Init() { ChangeMotion(ZS01A_MOT_WAIT, 1, RandomStart(), 1.0f, ZS01A_BANK); }

void CZS01AAI::ZS01A_ATTACK_SOON_Exec()
{
    // This state only raises the pending flag and goes back to waiting. There the flag stops
    // walking and narrows ChooseAttack to the catch.
    m_bCatchPending = 1;
    SetMode(ENEMYMODE_Wait);
}

// ---- 437 DAMAGE ----

void CZS01AAI::ZS01A_DAMAGE_Init()
{
    const int coin = Coin();
    const int code = GetNodeName(m_LastHitPart);
    const int16_t* pair = code == 3 || code == 4   ? ZS01A_MOT_DAMAGE_HEAD
                          : code == 5 || code == 6 ? ZS01A_MOT_DAMAGE_ARM
                                                   : ZS01A_MOT_DAMAGE_BODY;
    ChangeMotion(pair[coin], 0, 0.0f, 1.0f, ZS01A_BANK);
    m_bRepel = 1;
}

void CZS01AAI::ZS01A_DAMAGE_Exec()
{
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
}

void CZS01AAI::ZS01A_DAMAGE_Exit() { m_bRepel = 0; }

// ---- Appearances ----

namespace {

// A still first pose that plays once the hold-off has run out.
void AppearStart(CZS01AAI& z, int motion, float start = 0.0f)
{
    // Background collision stays off for the whole appearance; each appearance's Exit turns it on
    // again.
    z.m_bBgCollision = 0;
    z.ChangeMotion(motion, 0, start, 1.0f, ZS01A_BANK);
    // Must follow ChangeMotion, which starts the motion at speed 1.
    z.m_Main.m_fSpeed = 0.0f;
}

void AppearPlay(CZS01AAI& z)
{
    if (z.m_HoldOff <= 0.0f)
        z.m_Main.m_fSpeed = 1.0f;
}

void HoldRoot(CZS01AAI& z)
{
    // Reads the root and sets it to the same place. Run each frame, this pins the body while the
    // appearance plays.
    KfVectorNNGL root;
    z.GetBasePos(root);
    z.SetBasePos(root);
}

void AppearHole(CZS01AAI& z, int motion)
{
    AppearStart(z, motion);
    z.m_bJumping = 1;
    z.m_bCatching = 0;
}

void AppearUp(CZS01AAI& z, int motion)
{
    // With the start-fraction flag the climb begins a quarter of the way in.
    AppearStart(z, motion, z.m_bStartFraction ? 0.25f : 0.0f);
    z.m_Main.m_nLoopCount = 1;
    // Next to no pull on the camera's centre while climbing; the Exit restores the full weight of
    // 1.
    z.m_CamWeight = 0.01f;
}

} // namespace

void CZS01AAI::ZS01A_APPEAR_HOLE_A_Init() { AppearHole(*this, ZS01A_MOT_APPEAR_HOLE[0]); }
void CZS01AAI::ZS01A_APPEAR_HOLE_B_Init() { AppearHole(*this, ZS01A_MOT_APPEAR_HOLE[1]); }

void CZS01AAI::ZS01A_APPEAR_HOLE_Exec()
{
    AppearPlay(*this);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
    HoldRoot(*this);
}

void CZS01AAI::ZS01A_APPEAR_HOLE_Exit()
{
    m_bBgCollision = 1;
    m_bJumping = 0;
    m_bCatching = 0;
}

void CZS01AAI::ZS01A_APPEAR_SHUTTER_Init() { AppearStart(*this, ZS01A_MOT_APPEAR_SHUTTER); }
void CZS01AAI::ZS01A_APPEAR_HALLWAY_A_Init() { AppearStart(*this, ZS01A_MOT_APPEAR_HALLWAY[0]); }
void CZS01AAI::ZS01A_APPEAR_HALLWAY_B_Init() { AppearStart(*this, ZS01A_MOT_APPEAR_HALLWAY[1]); }

void CZS01AAI::ZS01A_APPEAR_PLAIN_Exec()
{
    AppearPlay(*this);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
}

void CZS01AAI::ZS01A_APPEAR_PLAIN_Exit() { m_bBgCollision = 1; }

void CZS01AAI::ZS01A_APPEAR_UP_A_Init() { AppearUp(*this, ZS01A_MOT_APPEAR_UP[0]); }
void CZS01AAI::ZS01A_APPEAR_UP_B_Init() { AppearUp(*this, ZS01A_MOT_APPEAR_UP[1]); }
void CZS01AAI::ZS01A_APPEAR_UP_C_Init() { AppearUp(*this, ZS01A_MOT_APPEAR_UP[2]); }
void CZS01AAI::ZS01A_APPEAR_UP_D_Init() { AppearUp(*this, ZS01A_MOT_APPEAR_UP[3]); }

void CZS01AAI::ZS01A_APPEAR_UP_Exec()
{
    AppearPlay(*this);
    // Unlike the other appearances, a climb waits for the real end of its single run. Speed 0 then
    // keeps the last pose until the state changes.
    if (m_bEnded) {
        m_Main.m_fSpeed = 0.0f;
        SetMode(ENEMYMODE_Wait);
    }
    // The last climb lets its root go after its first 20 frames.
    if (m_State != ZS01A_APPEAR_UP_D || GetFrameNo() < 20.0f)
        HoldRoot(*this);
}

void CZS01AAI::ZS01A_APPEAR_UP_Exit()
{
    m_bBgCollision = 1;
    m_CamWeight = 1.0f;
}

// ---- 435 DEAD ----

void CZS01AAI::ZS01A_DEAD_Init()
{
    m_RepelPriority = 0;
    m_SubStep = 0;
    m_bWallHit = 0;
    m_bHeavyDeath = 0;
    // A crawler killed while holding the manager's one direct catch must give it back, or nobody
    // else could take it.
    EnemyMgr_CancelDirectCatch(this);
    m_bAttack = 0;
    m_AttackCoolDown = kCoolDown;
    m_bQuatBlend = 0;
    m_bOnSurface = 0;

    UpdateUpVector();
    KfVectorNNGL root;
    GetBasePos(root);
    root += m_UpVec * kDeadLift;
    root.w = 1.0f;
    SetBasePos(root);

    // Two low bits choose one of four motions, and the last two count as heavy: a draw of 6 gives
    // 2, a heavy death; 5 gives 1, a light one.
    const int k = int(ZellRandomStep(&_zell_random_seed_int) & 3u);
    ChangeMotion(ZS01A_MOT_DEAD[k], 0, 0.0f, 1.0f, ZS01A_BANK);
    m_bHeavyDeath = k >= 2 ? 1 : 0;

    // From here on the body has no surface: the stick test stays off.
    m_MoveDir = m_UpVec * kDeadMove;
    // Cleared only after the lift and the throw direction have been taken from it.
    m_UpVec = KfDirection(0.0f, 0.0f, 0.0f);
    // Only the height of the throw is replaced; the push away from the surface stays. With up (1,
    // 0, 0) on a side wall the result is (0.3, 0.4, 0), on a level floor (0, 0.9, 0). From a
    // ceiling the body moves down at once and starts 5 lower.
    if (m_StickDir == CRAWLER_STICK_CEILING) {
        m_MoveDir.y = kDeadRiseCeiling;
        root.y -= kDeadDropCeiling;
        SetBasePos(root);
    } else {
        m_MoveDir.y = m_StickDir == CRAWLER_STICK_FLOOR ? kDeadRiseFloor : kDeadRiseWall;
    }

    KfVectorNNGL camera;
    CrawlerNeighbours()->PlayerPosition(2, &camera);
    TurnToVector(camera, 1, nullptr, 1, 0);
    m_StickRot.Set(0, 0, 0);
    m_Rot.Set(0, 0, 0);
    m_DrawHeadRot = m_HeadRot;
    // Follows the rotation changes because the tumble in the Exec is given this front vector.
    UpdateFrontVector();

    m_bSphereAtRoot = 0;
    m_Main.m_nLoopCount = 1;
    CrawlerNeighbours()->Shake(KfDirection(0.0f, 1.0f, 0.0f), 5.0f, 0, 2);
    SetDeadEffect();
    // A contact left from before the death would otherwise be handed to the first tumble step as a
    // fresh one.
    m_bWallContact = 0;
}

void CZS01AAI::ZS01A_DEAD_Exec()
{
    // A time limit, so that a body that never settles still reaches the end state.
    if (m_StateTimer > CRAWLER_TUMBLE_TIME)
        SetMode(ENEMYMODE_End);
    KfVectorNNGL p, centre;
    GetBasePos(p);
    GetPos(centre);
    const SCrawlerTumbleBody body{m_MoveDir, m_FrontVec, m_StickRay, m_FallRay, m_SubStep, m_bWallHit};
    // The result is a set of bits and one step may report several events, so each is tested on its
    // own.
    const int events = CrawlerTumble_Step(ZS01A_TUMBLE, body, p, m_PrevPos, centre, m_Capsule.radius,
                                          m_bWallContact, m_WallNorm);
    CCrawlerNeighbours* n = CrawlerNeighbours();
    if (events & CRAWLER_TUMBLE_WALL)
        n->SePlay(kSeWall);
    if (events & CRAWLER_TUMBLE_FIRST_BOUNCE) {
        CrawlerDeadLanding();
        // The heavy landing needs both a heavy death motion and enough of it played. The frame is
        // read before ChangeMotion replaces that motion.
        const bool heavy = m_bHeavyDeath && GetFrameNo() > ZS01A_HEAVY_LAND_FRAME;
        const int16_t* pair = heavy ? ZS01A_MOT_LAND_HEAVY : ZS01A_MOT_LAND;
        ChangeMotion(pair[Coin()], 1, 0.0f, 1.0f, ZS01A_BANK);
    }
    if (events & CRAWLER_TUMBLE_SETTLED)
        SetMode(ENEMYMODE_End);
    SetBasePos(p);
}

void CZS01AAI::ZS01A_DEAD_Exit() { m_bSphereAtRoot = 1; }

// ---- 436 END ----

void CZS01AAI::ZS01A_END_Init()
{
    CrawlerEndInit();
    // The tumble used the same counter, so the end sequence has to start it from 0 again.
    m_SubStep = 0;
}

void CZS01AAI::ZS01A_END_Exec()
{
    KfVectorNNGL root;
    GetBasePos(root);
    // Without a floor below, the root is set again where it stood.
    if (!CrawlerEndExec(m_SubStep, COLORDER_00))
        SetBasePos(root);
}
