/*
 * Runs one enemy as a state machine: a row of kZh05AStates gives a state its Init, Exec and Exit,
 * and the Exec code picks the next mode from distance, view and the permissions EnemyMgr grants.
 * Walking and waiting lead to a leaping attack, which ends in Back, or to a grab, which ends in
 * Wait. Leaps, push-offs and deaths share m_LeapVel, the flight timer and ZH05A_FlightStep, so
 * velocity and timer must be set before a state flies. m_Step and m_bAirborne change meaning from
 * state to state, so an Init sets whichever of them its Exec reads.
 */
#include "game/zako/zh/ZH05A.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/collision/CharaColli.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZH05AAI;
using H = CZakoHuman;

// ZH05A_DEAD flies with the Exec of ZH05A_DEAD_BOMB; the two differ only in Init, where ZH05A_DEAD
// also sets the death effect.
constexpr SEnemyStateRow<CZH05AAI> kZh05AStates[] = {
    {ZH05A_WAIT, {&C::ZH05A_WAIT_Init, &C::ZH05A_WAIT_Exec, &H::Nothing}},
    {ZH05A_DEAD, {&C::ZH05A_DEAD_Init, &C::ZH05A_DEAD_BOMB_Exec, &C::ZH05A_FloorSnap_Exit}},
    {ZH05A_DEAD_BOMB, {&C::ZH05A_DEAD_BOMB_Init, &C::ZH05A_DEAD_BOMB_Exec, &C::ZH05A_FloorSnap_Exit}},
    {ZH05A_DEAD_WALL, {&C::ZH05A_DEAD_WALL_Init, &C::ZH05A_DEAD_WALL_Exec, &C::ZH05A_FloorSnap_Exit}},
    {ZH05A_APPROACH, {&C::ZH05A_APPROACH_Init, &C::ZH05A_APPROACH_Exec, &C::ZH05A_Walking_Exit}},
    {ZH05A_BACKCAMERA, {&C::ZH05A_BACKCAMERA_Init, &C::ZH05A_BACKCAMERA_Exec, &C::ZH05A_Walking_Exit}},
    {ZH05A_ATTACK, {&C::ZH05A_ATTACK_Init, &C::ZH05A_ATTACK_Exec, &C::ZH05A_ATTACK_Exit}},
    {ZH05A_ATTACK_WAIT, {&C::ZH05A_ATTACK_WAIT_Init, &C::ZH05A_ATTACK_WAIT_Exec, &C::ZH05A_Priority_Exit}},
    {ZH05A_TSUKAMI_JUMP, {&C::ZH05A_TSUKAMI_JUMP_Init, &C::ZH05A_TSUKAMI_JUMP_Exec, &C::ZH05A_TSUKAMI_JUMP_Exit}},
    {ZH05A_TSUKAMI, {&C::ZH05A_TSUKAMI_Init, &C::ZH05A_TSUKAMI_Exec, &C::ZH05A_TSUKAMI_Exit}},
    {ZH05A_TSUKAMI_FAILURE,
     {&C::ZH05A_TSUKAMI_FAILURE_Init, &C::ZH05A_TSUKAMI_FAILURE_Exec, &C::ZH05A_Domino_Exit}},
    {ZH05A_RUN, {&C::ZH05A_RUN_Init, &C::ZH05A_RUN_Exec, &C::ZH05A_Walking_Exit}},
    {ZH05A_0301BUNKI_A, {&C::ZH05A_BUNKI_A_Init, &C::ZH05A_BUNKI_Exec, &C::ZH05A_BUNKI_Exit}},
    {ZH05A_0301BUNKI_B, {&C::ZH05A_BUNKI_B_Init, &C::ZH05A_BUNKI_Exec, &C::ZH05A_BUNKI_Exit}},
    {ZH05A_0301BUNKI_END, {&C::ZH05A_BUNKI_END_Init, &C::ZH05A_BUNKI_END_Exec, &C::ZH05A_Domino_Exit}},
    {ZH05A_APPEAR_SEMAITOKO, {&C::ZH05A_APPEAR_Init, &C::ZH05A_APPEAR_Exec, &C::ZH05A_APPEAR_Exit}},
};
static_assert(EnemyStateRows_Span(kZh05AStates, ZH05A_WAIT, ZH05A_APPEAR_SEMAITOKO));
const auto kZh05ATable = EnemyStateHandlers_Of(kZh05AStates);
// The set keeps a pointer into kZh05ATable, so the table has to be defined above it and stay in
// place.
const SEnemyStateSet kZh05ASet = {ZH05A_WAIT, int32_t(kZh05ATable.size()), kZh05ATable.data()};

// Flight motion, landing motion, and the height above the floor at which the landing begins. Rows
// 2 and 3 serve bomb deaths and deaths high off the floor, rows 0 and 1 the rest.
constexpr SZhDeathRow kDeathRows[4] = {{32, 33, 4.8343f}, {34, 35, 0.6522f}, {36, 37, 6.3845f}, {38, 39, 1.3183f}};

constexpr int kTurn = 864;
constexpr int kViewHalfAngle = 3200;
constexpr float kFarUnseen = 70.0f;
constexpr float kBand = 3.0f;
constexpr float kCentreWeight = 60000.0f;
constexpr float kCoolDown = 120.0f;
constexpr float kDominoGuard = 90.0f;
constexpr float kAttackAhead = 10.0f;
constexpr float kGrabAhead = 8.0f;
// This table and the next two share one index, the m_Step chosen in ZH05A_ATTACK_Init. Index 1,
// for example, gives wind-up motion 13, target 2 (both players) and kind 4.
constexpr int kWindUp[3] = {11, 13, 23};
constexpr int kHitTarget[3] = {0, 2, 1};
constexpr int kHitKind[3] = {3, 4, 2};
constexpr int kBothPlayers = 2;
constexpr int kGrabKind = 14;
constexpr float kGrabGuardFrame = 9.0f;
constexpr float kLandedFall = 1.2f;
constexpr float kPushOffLanding = 0.6958f;
constexpr float kBranchFloor = -42.0f;
constexpr int kFallSound = 76537;
constexpr float kHighDeath = 2.4f;
constexpr float kLowAttackShare = 0.6f;
constexpr int kCentreNode = 29;
constexpr float kRaisedCentre = 6.5f;
// The additive flinches by body region, and the region of a blast.
constexpr int kBlendOther = 26;
constexpr int kBlendHead = 27;
constexpr int kBlendBody = 28;
constexpr int kBlastRegion = 7;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }
bool OthersBusy()
{
    return EnemyMgr_GetNumPushDownAttack() > 0 || EnemyMgr_GetNumLynch() > 0 || EnemyMgr_GetNumCatched() > 0;
}
// Draws from the shared global seed, so an added or dropped call shifts every later roll taken
// from it.
uint32_t Coin() { return ZellRandomStep(&_zell_random_seed_int) & 1u; }

} // namespace

// Solves for the velocity that brings the body from its start to a point ahead of the eye in the
// given frames. The aim is raised by frames squared times gravity, exactly what ZH05A_FlightStep
// takes off over that time: 10 frames at gravity 0.01 raise it by 1. Flying with another gravity
// therefore misses the point. minFrames keeps the division below away from a zero flight time.
SZhLeap ZH05A_Leap(const KfVectorNNGL& eye, const KfVectorNNGL& target, const KfVectorNNGL& from, float distance,
                   float frames, float minFrames, float gravity)
{
    SZhLeap leap;
    leap.frames = std::max(frames, minFrames);
    KfVectorNNGL ahead = target - eye;
    ahead.w = 0.0f;
    const float len = std::sqrt(ahead.x * ahead.x + ahead.y * ahead.y + ahead.z * ahead.z);
    // With eye and target in the same place there is no direction to scale, and the aim stays at
    // the eye.
    if (len > 0.0f)
        ahead.Mul(distance / len);
    leap.aim = eye + ahead;
    leap.aim.y += leap.frames * leap.frames * gravity;
    leap.aim.w = 1.0f;
    leap.velocity = leap.aim - from;
    leap.velocity.Mul(1.0f / leap.frames);
    leap.velocity.w = 0.0f;
    return leap;
}

// The drop is the difference of two squared times, so the steps add up to total time squared times
// gravity however the frames are cut: from timer 2, one step of 1 falls 9 - 4 = 5 times gravity.
// Velocity itself stays unchanged; the timer carries the fall, and resetting it to 0 restarts the
// fall from rest.
float ZH05A_FlightStep(KfVectorNNGL& pos, const KfVectorNNGL& velocity, float& timer, float step, float gravity)
{
    const float before = timer;
    timer += step;
    const float fall = (timer * timer - before * before) * gravity;
    pos.x += velocity.x * step;
    pos.y += velocity.y * step - fall;
    pos.z += velocity.z * step;
    return fall;
}

const SZhDeathRow& ZH05A_DeathRow(int variant) { return kDeathRows[variant & 3]; }

// ---- Creation ----

CZH05AAI::CZH05AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZH(parent, record, slot), m_bRaisedCentre(1), m_Step(0), m_HitFrame(0.0f), m_bHitDone(0),
      m_bAirborne(0), m_DeathVariant(0), m_bBlownOff(0), m_LeapVel{}
{
    Switch_Init();
    // Nodes 0-3 are the model's own, 4-18 all its node 4, then one for one from 5.
    for (int j = 0; j < ZAKO_BONE_NUM; ++j)
        m_BoneTable[j] = j < 4 ? j : j <= 18 ? 4 : j - 14;
}

const SEnemyStateHandler* CZH05AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZh05ASet, state))
        return h;
    return CZakoHumanZH::GetStateHandler(state);
}

// Once ZH05A_BUNKI_B_Init has cleared m_bRaisedCentre, the zako must come closer: a base distance
// of 20 becomes 12.
float CZH05AAI::GetAttackDist()
{
    const float d = CZakoHumanZH::GetAttackDist();
    return m_bRaisedCentre ? d : kLowAttackShare * d;
}

// For the route branch the limit is the same ZH05A_BUNKI_FRAMES at which ZH05A_BUNKI_Exec blows
// the zako off, so both run out together.
float CZH05AAI::GetGachaLimitTime()
{
    return m_EventId == ZH05A_BRANCH_EVENT_ID ? ZH05A_BUNKI_FRAMES : CZakoHumanZH::GetGachaLimitTime();
}

// x and z come from the start of the node and only the height from its end, lifted by 6.5 while
// m_bRaisedCentre is set.
void CZH05AAI::GetCenterPos(KfVectorNNGL& out)
{
    KfVectorNNGL end;
    GetNodePos(out, kCentreNode);
    GetEndNodePos(end, kCentreNode);
    out.y = end.y + (m_bRaisedCentre ? kRaisedCentre : 0.0f);
    out.w = 1.0f;
}

void CZH05AAI::GetNodePos(KfVectorNNGL& out, int bone)
{
    CZakoHumanZH::GetNodePos(out, bone);
    if (bone == 25 || bone == 36)
        out.y += 3.7f;
    else if (bone == 27 || bone == 38)
        out.y += 1.0f;
}

void CZH05AAI::SetCapsule()
{
    KfVectorNNGL a, b;
    GetNodePos(a, 1);
    GetNodePos(b, 31);
    // The axis runs as far past node 31 as that node is from node 1: heights 2 and 10 give an end
    // at 18.
    m_Capsule.p0 = a;
    m_Capsule.p1 = a + (b - a) * 2.0f;
}

int CZH05AAI::Change_WaitMode() { return SetState(ZH05A_WAIT, STATELV_NORMAL); }
int CZH05AAI::Change_WalkMode() { return SetState(ZH05A_APPROACH, STATELV_NORMAL); }
int CZH05AAI::Change_RunMode() { return SetState(ZH05A_RUN, STATELV_NORMAL); }
int CZH05AAI::Change_BackMode() { return SetState(ZH05A_BACKCAMERA, STATELV_NORMAL); }
int CZH05AAI::Change_Attack_waitMode() { return SetState(ZH05A_ATTACK_WAIT, STATELV_NORMAL); }
int CZH05AAI::Change_AttackMode() { return SetState(ZH05A_ATTACK, STATELV_NORMAL); }
// A refused change never enters the jump, so its Exit cannot let the catch go; it is released here
// instead.
int CZH05AAI::Change_CatchMode()
{
    const int taken = SetState(ZH05A_TSUKAMI_JUMP, STATELV_EVENT);
    if (!taken)
        ReleaseCatch();
    return taken;
}
int CZH05AAI::Change_Catch_failureMode() { return SetState(ZH05A_TSUKAMI_FAILURE, STATELV_NORMAL); }
int CZH05AAI::Change_DominoMode() { return SetState(ZH05A_WAIT, STATELV_NORMAL); }
int CZH05AAI::Change_DeadMode() { return SetState(ZH05A_DEAD, STATELV_DEAD); }
int CZH05AAI::Change_Dead_bombMode() { return SetState(ZH05A_DEAD_BOMB, STATELV_DEAD); }
int CZH05AAI::Change_Dead_wallMode() { return SetState(ZH05A_DEAD_WALL, STATELV_DEAD); }

// ---- Shared pieces ----

void CZH05AAI::Motion(int motion, unsigned link, bool once, float start, float speed)
{
    // States that wait for m_bEnded start their motions with once set, which limits the motion to
    // a single loop.
    ChangeMotion(motion, link, start, speed, ZH05A_BANK, 1);
    if (once)
        m_Main.m_nLoopCount = 1;
}

// The random start keeps zako that begin the same loop together from moving in step.
void CZH05AAI::RandomMotion(int motion, unsigned link, float speed)
{
    const float start = 0.99f * ZellRandomF();
    Motion(motion, link, false, start, speed);
}

void CZH05AAI::Background(int on)
{
    m_bBgColi = on;
    m_bFloorSnap = on;
}

// Starts a flight along the camera's line of sight, to a point the given distance in front of the
// eye. The start is the base position raised by m_HeightOffset, and the body is moved there first
// so that the flight begins where the velocity was computed from. Background collision and floor
// snap go off, or they could pull the body out of its arc.
void CZH05AAI::Leap(float distance, float frames)
{
    KfVectorNNGL eye, target;
    ZakoHumanNeighbours()->ShooterPosition(&eye);
    target = eye;
    // Gives the aim a direction of its own in case the camera leaves target as it is.
    target.z -= 1.0f;
    CamCtrlMgr_GetCamTarget(&target);
    KfVectorNNGL from;
    GetBasePos(from);
    from.y += m_HeightOffset;
    SetBasePosQuick(from);
    const SZhLeap leap = ZH05A_Leap(eye, target, from, distance, frames, Step());
    m_LeapVel = leap.velocity;
    SetFlightTime(0.0f);
    m_bAirborne = 1;
    Background(0);
}

float CZH05AAI::Fly(float gravity)
{
    // The feet fly: the leap aims them and the landings test them. SetPosQuick would
    // take the motion's root height off a second time and sink the body by it every
    // frame, below the floor probe's reach.
    KfVectorNNGL p = m_Pos;
    float t = FlightTime();
    const float fall = ZH05A_FlightStep(p, m_LeapVel, t, Step(), gravity);
    SetFlightTime(t);
    SetBasePosQuick(p);
    return fall;
}

// Asks for the grab first and for the attack only when the grab is not wanted or not granted. With
// fallback set, a zako refused both goes to Attack_wait; ZH05A_ATTACK_WAIT_Exec passes false
// because it is already there and simply asks again on its next run.
void CZH05AAI::CatchOrAttack(bool fallback)
{
    if (LetsCatch() == 1 && pEnemyMgr && pEnemyMgr->GetDirectCatchPermission(this, 0, 0))
        SetMode(ENEMYMODE_Catch);
    else if (pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0))
        SetMode(ENEMYMODE_Attack);
    else if (fallback)
        SetMode(ENEMYMODE_Attack_wait);
}

// Gives up both the catch itself and the manager's direct-catch entry. Several states call it
// again on the way out, to cover being left before their own release point.
void CZH05AAI::LetGo()
{
    ReleaseCatch();
    EnemyMgr_CancelDirectCatch(this);
}

void CZH05AAI::FallSound() { ZakoHumanNeighbours()->SePlay(kFallSound + ZellRandomI(5)); }

void CZH05AAI::ZH05A_Priority_Exit() { m_RepelPriority = 1; }
void CZH05AAI::ZH05A_FloorSnap_Exit() { m_bFloorSnap = 1; }
void CZH05AAI::ZH05A_Walking_Exit()
{
    m_RepelPriority = 1;
    m_Main.m_fSpeed = 0.0f;
}

// ---- Hits and the route branch ----

void CZH05AAI::ColliHitMsg(HitMsgParam* msg)
{
    // Hits do nothing while damage is disabled or before the life timer has reached the draw
    // delay.
    if (!m_bDamageEnable || m_LifeTimer < m_DrawDelay)
        return;
    CZakoHumanZH::ColliHitMsg(msg);
    if (msg->m_MsgKind != 0)
        return;
    // The base class has handled the hit by now, so the HP tested here is what remains after it. A
    // zako in the middle of an attack or catch does not flinch.
    if (m_bReaction && m_Mode != ENEMYMODE_Attack && m_Mode != ENEMYMODE_Catch && m_HP > 0.0f)
        SetHitBlend();
    if (m_HP <= 0.0f)
        LetGo();
}

void CZH05AAI::SetHitBlend()
{
    const int region = GetNodeName(m_LastHitPart);
    const int item = region == 1 ? kBlendHead : region == 2 ? kBlendBody : kBlendOther;
    AddBlendMotion(item, ZH05A_BANK);
    // A blast flinches like any other region but does not provoke a run.
    if (region == kBlastRegion || EnemyMgr_IsNowSpecialMode() || m_Mode == ENEMYMODE_Attack ||
        m_Mode == ENEMYMODE_Run)
        return;
    // An angered zako runs only from outside its attack distance; inside it, running would bring
    // it no nearer to an attack.
    if (LetsAngry() == 1 && GetDistance() >= GetAttackDist())
        SetMode(ENEMYMODE_Run);
}

void CZH05AAI::ReleaseCatchMsg()
{
    // The manager tells the route-branch zako of every release, also once it has been
    // blown off and fights on: then only a grab of its own is let go.
    if (m_EventId != ZH05A_BRANCH_EVENT_ID)
        SetMode(ENEMYMODE_Catch_failure);
    else if (m_State == ZH05A_0301BUNKI_A || m_State == ZH05A_0301BUNKI_B)
        BunkiFuttobi();
    else if (m_State == ZH05A_TSUKAMI_JUMP || m_State == ZH05A_TSUKAMI)
        SetMode(ENEMYMODE_Catch_failure);
    LetGo();
}

void CZH05AAI::BunkiFuttobi()
{
    // The push-off that follows is fixed along z rather than turned with the body, so the heading
    // is set to a fixed value too.
    m_Rot.y = 0;
    SetState(ZH05A_0301BUNKI_END, STATELV_NORMAL);
}

void CZH05AAI::ZH05A_BUNKI_A_Init()
{
    m_bNoDeadByShot = m_bNoDead = 1;
    Motion(8, 0, true);
    Background(0);
    m_RepelPriority = 8;
    m_bBlownOff = 0;
}

void CZH05AAI::ZH05A_BUNKI_B_Init()
{
    m_bNoDeadByShot = m_bNoDead = 1;
    Motion(10, 0, false);
    m_RepelPriority = 8;
    Background(0);
    // The exit does not set this back, so after the branch the zako keeps its shorter attack
    // distance and its doubled backing speed.
    m_bRaisedCentre = 0;
    m_bBlownOff = 0;
}

void CZH05AAI::ZH05A_BUNKI_Exec()
{
    // Only 314 runs out of time; 313 waits for the release.
    if (m_State == ZH05A_0301BUNKI_B && !m_bBlownOff && m_StateTimer >= ZH05A_BUNKI_FRAMES) {
        // Set before the request so that the blow-off is asked for once, even if this Exec runs
        // again before the state changes.
        m_bBlownOff = 1;
        BunkiFuttobi();
    }
}

void CZH05AAI::ZH05A_BUNKI_Exit()
{
    m_bNoDeadByShot = m_bNoDead = 0;
    m_RepelPriority = 1;
    Background(1);
}

void CZH05AAI::ZH05A_BUNKI_END_Init()
{
    m_RepelPriority = 8;
    Motion(21, 0, true);
    m_Step = 1;
    // A push of 0.1575 along negative z per frame with no upward part; the timer set to 0 below
    // makes the fall start from rest.
    m_LeapVel.Set(0.0f, 0.0f, 0.225f * -0.7f);
    m_LeapVel.w = 0.0f;
    SetFlightTime(0.0f);
    KfVectorNNGL p;
    GetBasePos(p);
    p.y += m_HeightOffset;
    SetBasePosQuick(p);
}

void CZH05AAI::ZH05A_BUNKI_END_Exec()
{
    if (m_Step == 1) {
        Fly(ZH05A_FALL_GRAVITY);
        // Where the probed floor lies deeper than -42, the fall still ends at -42.
        const float floor = std::max(GetFloorHeight(0), kBranchFloor);
        if (m_Pos.y <= floor + kPushOffLanding) {
            Motion(22, 0, true);
            SetHokanFrame(std::max(12.0f, Step()));
            KfVectorNNGL p = m_Pos;
            p.y = floor;
            SetBasePosQuick(p);
            m_Step = 2;
        }
    } else if (m_Step == 2 && GetFrameNo() >= GetNowFrameLength() - m_Main.m_fBlendLength) {
        // Leaves one blend length before the motion ends, so the next motion blends in while this
        // one still moves: with 60 frames and a blend of 12, at frame 48.
        SetMode(ENEMYMODE_Back);
    }
}

// Ends the state in which this zako can knock others over and locks it for 90 before the next one.
void CZH05AAI::ZH05A_Domino_Exit()
{
    m_bDomino = 0;
    m_KnockOverLock = kDominoGuard;
    m_RepelPriority = 1;
}

void CZH05AAI::ZH05A_APPEAR_Init()
{
    RandomMotion(ZH05A_MOT_WALK, 0, 2.0f);
    m_RepelPriority = 8;
    Background(0);
}

// Walks in at double speed with collision and floor snap off until its own m_AppearDelay has
// passed; the exit turns both back on.
void CZH05AAI::ZH05A_APPEAR_Exec()
{
    TurnToPlayerForward(0, 0, 0.5f);
    if (m_StateTimer >= m_AppearDelay)
        SetMode(ENEMYMODE_Walk);
}

void CZH05AAI::ZH05A_APPEAR_Exit()
{
    m_RepelPriority = 1;
    Background(1);
}

// ---- Waiting and walking ----

void CZH05AAI::ZH05A_WAIT_Init() { Motion(Coin() ? 30 : 29, 1, false); }

// Decides nothing until the turn is finished and the motion has had one and a half blend lengths.
// With an attack distance of 20, a visible zako at 16 backs off, at 18 asks to grab or attack, and
// at 25 walks if allowed. One out of view backs off only when nearer than 70.
void CZH05AAI::ZH05A_WAIT_Exec()
{
    const int facing = TurnToInvertCamera(kTurn, 0);
    if (facing != 1 || m_StateTimer < 1.5f * g_MotUnion_Hokan || EnemyMgr_IsNowSpecialMode())
        return;
    const float d = GetDistance();
    const bool inView = IsFrontCamera(kViewHalfAngle, 0) != 0;
    if ((!inView && d < kFarUnseen) || d < GetAttackDist() - kBand || (!IsInScreen(1.0f) && d < kFarUnseen))
        SetMode(ENEMYMODE_Back);
    else if (d < GetAttackDist())
        CatchOrAttack(true);
    else if (MayWalk(1.0f))
        SetMode(ENEMYMODE_Walk);
}

// Shared by approach and run. Only the approach asks MayWalk and stops when refused; a running
// zako keeps coming until it is in reach, too close or out of view.
void CZH05AAI::Walking(bool askWalk)
{
    TurnToPlayerForward(0, 0, 0.5f);
    const float d = GetDistance();
    if (!(IsFrontCamera(kViewHalfAngle, 0) || d >= kFarUnseen) || d < GetAttackDist() - kBand) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (d >= GetAttackDist()) {
        if (askWalk && !MayWalk(1.0f))
            SetMode(ENEMYMODE_Wait);
        return;
    }
    CatchOrAttack(true);
}

void CZH05AAI::ZH05A_APPROACH_Init()
{
    RandomMotion(ZH05A_MOT_WALK, 1, 1.0f);
    m_RepelPriority = 2;
}
void CZH05AAI::ZH05A_APPROACH_Exec() { Walking(true); }

void CZH05AAI::ZH05A_RUN_Init()
{
    RandomMotion(ZH05A_MOT_WALK, 0, 2.0f);
    m_RepelPriority = 3;
}
void CZH05AAI::ZH05A_RUN_Exec() { Walking(false); }

void CZH05AAI::ZH05A_BACKCAMERA_Init()
{
    RandomMotion(ZH05A_MOT_BACK, 1, m_bRaisedCentre ? 1.0f : 2.0f);
    m_RepelPriority = 5;
}

void CZH05AAI::ZH05A_BACKCAMERA_Exec()
{
    TurnToInvertCamera(kTurn, 0);
    // While a push-down, lynch or catch is going on anywhere, the zako stops backing and waits.
    if (OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const float d = GetDistance();
    // Keeps backing until two blend lengths have passed, it is in view and it has left the zone
    // that is too close; this stops it from switching to and fro at the edge.
    if (m_StateTimer < 2.0f * g_MotUnion_Hokan || !IsFrontCamera(kViewHalfAngle, 0) || d <= GetAttackDist() - kBand)
        return;
    if (d < GetAttackDist() && pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0))
        SetMode(ENEMYMODE_Attack);
    else
        SetMode(ENEMYMODE_Walk);
}

void CZH05AAI::ZH05A_ATTACK_WAIT_Init()
{
    Motion(Coin() ? 30 : 29, 1, false);
    m_RepelPriority = 4;
}

void CZH05AAI::ZH05A_ATTACK_WAIT_Exec()
{
    // After 120 without a permission the zako returns to Wait and decides afresh.
    if (OthersBusy() || m_StateTimer >= kCoolDown) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const float d = GetDistance();
    if (d < GetAttackDist() - kBand)
        SetMode(ENEMYMODE_Back);
    else if (d < GetAttackDist())
        CatchOrAttack(false);
}

// ---- The attack ----

void CZH05AAI::ZH05A_ATTACK_Init()
{
    const bool both = EnemyMgrNeighbours()->NowPlayer() == 2;
    // Here m_Step is the attack variant, not a phase: 0 or 2 by coin toss with two players,
    // otherwise 1. It must stay unchanged until the hit, since the leap motion, hit frame, target
    // and kind are all looked up with it.
    m_Step = both ? int(Coin()) * 2 : 1;
    Motion(kWindUp[m_Step], 1, true);
    TurnToPlayer(kTurn, 0);
    m_CamWeight = kCentreWeight;
    m_bAttack = 1;
    m_RepelPriority = 6;
    m_bAirborne = 0;
    m_bHitDone = 0;
}

// Three phases told apart by two flags: wind-up until m_bAirborne, leap until m_bHitDone, then the
// fall back to the floor.
void CZH05AAI::ZH05A_ATTACK_Exec()
{
    TurnToPlayer(kTurn, 0);
    if (!m_bAirborne) {
        if (m_bEnded) {
            Motion(ZH05A_MOT_LEAP[m_Step], 1, true);
            m_HitFrame = ZH05A_HIT_FRAME[m_Step];
            // The flight time is the hit frame, so the body arrives in front of the eye when the
            // damage is dealt.
            Leap(kAttackAhead, m_HitFrame);
        }
        return;
    }
    if (!m_bHitDone) {
        Fly(ZH05A_LEAP_GRAVITY);
        if (GetFrameNo() >= m_HitFrame) {
            EnemyMgr_SetPlayerDamage(kHitTarget[m_Step], kHitKind[m_Step], this);
            m_bAttack = 0;
            m_AttackCoolDown = kCoolDown;
            m_bHitDone = 1;
            // Recoils at a fifth of the leap's speed, level and reversed; with the timer reset
            // below, it drops from rest.
            m_LeapVel.Mul(-0.2f);
            m_LeapVel.y = 0.0f;
            Background(1);
            SetFlightTime(0.0f);
        }
        return;
    }
    Fly(ZH05A_FALL_GRAVITY);
    if (m_Pos.y <= GetFloorHeight(0) + kLandedFall)
        SetMode(ENEMYMODE_Back);
}

// Repeats the resets made at the hit, because the state can be left before it, for instance by
// dying.
void CZH05AAI::ZH05A_ATTACK_Exit()
{
    m_CamWeight = 1.0f;
    m_bAttack = 0;
    m_RepelPriority = 1;
    Background(1);
    m_AttackCoolDown = kCoolDown;
    m_bAirborne = 0;
}

// ---- The grab ----

void CZH05AAI::ZH05A_TSUKAMI_JUMP_Init()
{
    m_Step = 0;
    Motion(15, 1, true);
    m_CamWeight = kCentreWeight;
    m_bAirborne = 0;
}

void CZH05AAI::ZH05A_TSUKAMI_JUMP_Exec()
{
    if (m_Step == 0) {
        if (m_bEnded) {
            Motion(16, 0, true);
            // Must follow the motion change: the flight is timed to the length of motion 16, not
            // to that of the wind-up.
            Leap(kGrabAhead, GetNowFrameLength());
            m_Step = 1;
        }
        return;
    }
    Fly(ZH05A_LEAP_GRAVITY);
    if (GetFrameNo() > kGrabGuardFrame && !m_bNoDeadByShot) {
        m_bNoDeadByShot = 1;
        m_bNoDead = 0;
    }
    if (!m_bEnded)
        return;
    // Permission is asked for again at the end of the flight; if it is refused, the catch is
    // dropped and the zako falls away.
    if (EnemyMgr_GetCatchPermission(this)) {
        SetState(ZH05A_TSUKAMI, STATELV_NORMAL);
    } else {
        LetGo();
        SetMode(ENEMYMODE_Catch_failure);
    }
}

void CZH05AAI::ZH05A_TSUKAMI_JUMP_Exit()
{
    m_CamWeight = 1.0f;
    // A jump that ends in the hold hands its catch on to it; any other way out lets go.
    if (m_ReqState != ZH05A_TSUKAMI)
        LetGo();
    m_bNoDeadByShot = m_bNoDead = 0;
    m_bAirborne = 0;
}

void CZH05AAI::ZH05A_TSUKAMI_Init()
{
    m_Step = 1;
    Motion(17, 0, true);
    KfVectorNNGL p;
    GetBasePos(p);
    // Takes off the height that Leap added at take-off.
    p.y -= m_HeightOffset;
    SetBasePosQuick(p);
    m_RepelPriority = 8;
    m_bHitDone = 0;
    m_bNoDead = 0;
    m_bNoDeadByShot = 1;
}

void CZH05AAI::ZH05A_TSUKAMI_Exec()
{
    if (m_Step == 1) {
        if (m_bEnded) {
            Motion(ZH05A_MOT_GRAB_HOLD, 0, true);
            m_Step = 2;
        }
        return;
    }
    // m_bHitDone limits the grab to one hit on both players. The catch ends there, while the
    // motion plays on to its end.
    if (!m_bHitDone && GetFrameNo() >= ZH05A_GRAB_RELEASE_FRAME) {
        m_bHitDone = 1;
        EnemyMgr_SetPlayerDamage(kBothPlayers, kGrabKind, this);
        LetGo();
    }
    if (m_bEnded)
        SetMode(ENEMYMODE_Catch_failure);
}

void CZH05AAI::ZH05A_TSUKAMI_Exit()
{
    m_bNoDeadByShot = m_bNoDead = 0;
    LetGo();
    m_RepelPriority = 1;
}

void CZH05AAI::ZH05A_TSUKAMI_FAILURE_Init()
{
    m_bDomino = 1;
    m_Step = 0;
    Motion(20, 0, true);
    m_RepelPriority = 3;
}

void CZH05AAI::ZH05A_TSUKAMI_FAILURE_Exec()
{
    if (m_Step == 0) {
        if (m_bEnded) {
            Motion(21, 1, true);
            // m_LeapVel still holds the velocity of the grab jump, since the hold does not touch
            // it; the zako is pushed back at 70 percent of it, level.
            m_LeapVel.Mul(-0.7f);
            m_LeapVel.y = 0.0f;
            SetFlightTime(0.0f);
            KfVectorNNGL p;
            GetBasePos(p);
            p.y += m_HeightOffset;
            SetBasePosQuick(p);
            m_Step = 1;
        }
    } else if (m_Step == 1) {
        Fly(ZH05A_FALL_GRAVITY);
        const float floor = GetFloorHeight(0);
        if (m_Pos.y <= floor + kPushOffLanding) {
            Motion(22, 1, true);
            KfVectorNNGL p = m_Pos;
            p.y = floor;
            SetBasePosQuick(p);
            m_Step = 2;
        }
    } else if (m_bEnded) {
        SetMode(ENEMYMODE_Wait);
    }
}

// ---- Deaths ----

void CZH05AAI::ZH05A_DEAD_Init()
{
    ZH05A_DEAD_BOMB_Init();
    SetDeadEffect();
}

void CZH05AAI::ZH05A_DEAD_BOMB_Init()
{
    m_bFloorSnap = 0;
    m_LeapVel = m_BombVec;
    // Together with the next line this scales the height by 1.3 * 1.25 = 1.625, so the body is
    // thrown higher than it is wide.
    m_LeapVel.Mul(1.3f);
    m_LeapVel.y *= 1.25f;
    m_LeapVel.w = 0.0f;
    const float floor = GetFloorHeight(0);
    // A coin toss of 1 for a zako more than 2.4 above the floor gives variant 3: flight motion 38,
    // landing motion 39, offset 1.3183.
    m_DeathVariant = int(Coin());
    if (m_bBombDead || m_Pos.y - floor > kHighDeath)
        m_DeathVariant += 2;
    Motion(ZH05A_DeathRow(m_DeathVariant).flight, 1, true);
    SetFlightTime(0.0f);
    m_bAirborne = 0;  // here: landed
    m_RepelPriority = 0;
    InitBlendParam();
    ZakoHumanNeighbours()->Shake(1.0f, 5.0f, 2);
    LetGo();
    m_LynchSlot = -1;
    m_bPushDownAttack = 0;
    // Killed while a lynch still held its motion, it must play its flight and landing.
    m_bStop = 0;
}

// Both death flights end here. The caller must have stored the floor with SetLandFloor in the same
// frame, as the body is put on that height. m_bAirborne set to 1 means landed, after which the
// Execs only wait for the motion to end.
void CZH05AAI::Land(const SZhDeathRow& row)
{
    KfVectorNNGL p = m_Pos;
    p.y = LandFloor();
    SetBasePosQuick(p);
    m_bAirborne = 1;
    m_bDeadFade = 1;
    FallSound();
    ZakoHumanNeighbours()->Shake(0.24f, 8.0f, 2);
    Motion(row.landing, 1, true);
    m_bFloorSnap = 1;
}

void CZH05AAI::ZH05A_DEAD_BOMB_Exec()
{
    const SZhDeathRow& row = ZH05A_DeathRow(m_DeathVariant);
    if (m_bAirborne) {
        if (m_bEnded)
            SetMode(ENEMYMODE_End);
        return;
    }
    if (m_StateTimer >= ZH05A_DEATH_FLIGHT_LIMIT)
        SetMode(ENEMYMODE_End);
    SetLandFloor(GetFloorHeight(0));
    KfVectorNNGL p = m_Pos;
    float t = FlightTime();
    const float rise = m_LeapVel.y * Step();
    const float fall = ZH05A_FlightStep(p, m_LeapVel, t, Step(), ZH05A_FALL_GRAVITY);
    SetFlightTime(t);
    // A contact with m_WallVec.y of 0.25 or more counts as a wall only while the body still gains
    // height; when it is falling, the landing test below takes it.
    const bool wall = m_WallCheck[1] && (m_WallVec.y < 0.25f || rise > fall);
    if (wall || GetDistance() < ZH05A_SCREEN_DISTANCE) {
        // SetPos keeping the height takes the root height off again.
        p.y += m_HeightOffset - rise;
        SetPos(p, 1);
        SetMode(ENEMYMODE_Dead_wall);
        FallSound();
        return;
    }
    SetBasePosQuick(p);
    if (p.y > LandFloor() + row.landingOffset)
        return;
    Land(row);
}

// A mostly level surface stops the body dead, and a timer of 12 makes it drop fast at once: a
// first step of 1 falls 169 - 144 = 25 times gravity instead of 1. A steep wall throws it back at
// 12 percent of its speed. The flight motion goes on, and m_DeathVariant is kept so that the
// landing still matches it.
void CZH05AAI::ZH05A_DEAD_WALL_Init()
{
    m_bFloorSnap = 0;
    if (m_WallVec.y >= 0.25f || m_WallVec.y <= -0.25f) {
        m_LeapVel.Set(0.0f, 0.0f, 0.0f);
        SetFlightTime(12.0f);
    } else {
        m_LeapVel.x *= -0.12f;
        m_LeapVel.z *= -0.12f;
        m_LeapVel.y *= 0.12f;
        SetFlightTime(0.0f);
    }
    m_LeapVel.w = 0.0f;
    m_Main.m_nLoopCount = 1;
    m_bAirborne = 0;
    m_RepelPriority = 0;
}

// Falls without any further wall test, so a body that has struck once cannot strike again; a time
// limit ends it if no floor is reached.
void CZH05AAI::ZH05A_DEAD_WALL_Exec()
{
    const SZhDeathRow& row = ZH05A_DeathRow(m_DeathVariant);
    if (m_StateTimer >= ZH05A_WALL_DEATH_LIMIT)
        SetMode(ENEMYMODE_End);
    if (m_bAirborne) {
        if (m_bEnded)
            SetMode(ENEMYMODE_End);
        return;
    }
    SetLandFloor(GetFloorHeight(0));
    Fly(ZH05A_FALL_GRAVITY);
    if (m_Pos.y <= LandFloor() + row.landingOffset)
        Land(row);
}
