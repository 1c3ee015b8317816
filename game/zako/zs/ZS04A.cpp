/*
 * Drives one hovering enemy as a table of states, several of which run a smaller chain of
 * sub-states through m_SubState. RunState clears the movement requests and lets the base class
 * run. Wait, attack and separate handlers then ask for a point to move to, and Move turns that
 * request into velocity and position. The attack and the retreat build an eight-point route in
 * m_Route, advance m_RouteDist along it and chase the sampled point. ColiCheckFloor and
 * ColiCheckWall correct the position against the background. A state that uses a route must build
 * it in its Init, because the Exits empty it.
 */
#include "game/zako/zs/ZS04A.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/GameMath.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CharaColli.h"
#include "graphics/HyModel.h"
#include "graphics/HyVector.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

namespace {

using C = CZS04AAI;

// One row for each state number from ZS04A_APPEAR to ZS04A_FALL, holding Init, Exec and Exit. Most
// appearances share AppearExec and AppearExit, but ZS04A_APPEAR_ST4_SC05_00_L uses the attack
// handlers, so whatever AppearExit sets up must be done by its own Init.
constexpr SEnemyStateRow<CZS04AAI> kZs04AStates[] = {
    {ZS04A_APPEAR, {&C::ZS04A_APPEAR_Init, &C::AppearExec, &C::AppearExit}},
    {ZS04A_APPEAR_ST4_BS_04_00_L, {&C::ZS04A_APPEAR_BS_L_Init, &C::AppearExec, &C::AppearExit}},
    {ZS04A_APPEAR_ST4_BS_04_00_R, {&C::ZS04A_APPEAR_BS_R_Init, &C::AppearExec, &C::AppearExit}},
    {ZS04A_APPEAR_ST4_SC05_00_L, {&C::ZS04A_APPEAR_SC05_00_L_Init, &C::ZS04A_ATTACK_Exec, &C::ZS04A_ATTACK_Exit}},
    {ZS04A_APPEAR_ST4_SC05_00_R, {&C::ZS04A_APPEAR_SC05_00_R_Init, &C::AppearExec, &C::AppearExit}},
    {ZS04A_APPEAR_ST4_SC05_01_A, {&C::ZS04A_APPEAR_SC05_01_A_Init, &C::AppearExec, &C::AppearExit}},
    {ZS04A_APPEAR_ST4_SC05_01_B, {&C::ZS04A_APPEAR_SC05_01_B_Init, &C::AppearExec, &C::AppearExit}},
    {ZS04A_APPEAR_ST4_SC02_00, {&C::ZS04A_APPEAR_SC02_00_Init, &C::AppearExec, &C::AppearExit}},
    {ZS04A_APPEAR_END, {&C::ZS04A_APPEAR_END_Init, &C::ZS04A_APPEAR_END_Exec, &C::Nothing}},
    {ZS04A_DEAD, {&C::ZS04A_DEAD_Init, &C::ZS04A_DEAD_Exec, &C::ZS04A_DEAD_Exit}},
    {ZS04A_DEAD_BOMB, {&C::ZS04A_DEAD_BOMB_Init, &C::ZS04A_DEAD_Exec, &C::ZS04A_DEAD_Exit}},
    {ZS04A_END, {&C::ZS04A_END_Init, &C::Nothing, &C::Nothing}},
    {ZS04A_WAIT, {&C::ZS04A_WAIT_Init, &C::ZS04A_WAIT_Exec, &C::SubEmpty_Exit}},
    {ZS04A_ATTACK, {&C::ZS04A_ATTACK_Init, &C::ZS04A_ATTACK_Exec, &C::ZS04A_ATTACK_Exit}},
    {ZS04A_ATTACK_SEPARATE,
     {&C::ZS04A_ATTACK_SEPARATE_Init, &C::ZS04A_ATTACK_SEPARATE_Exec, &C::ZS04A_ATTACK_SEPARATE_Exit}},
    {ZS04A_WALK, {&C::ZS04A_WALK_Init, &C::SubStep_Exec, &C::SubEmpty_Exit}},
    {ZS04A_FALL, {&C::ZS04A_FALL_Init, &C::SubStep_Exec, &C::SubEmpty_Exit}},
};
// Checks at compile time that the rows span the whole range; a state added to the enum needs its
// row here too.
static_assert(EnemyStateRows_Span(kZs04AStates, ZS04A_APPEAR, ZS04A_FALL));
const auto kZs04ATable = EnemyStateHandlers_Of(kZs04AStates);
const SEnemyStateSet kZs04ASet = {ZS04A_APPEAR, int32_t(kZs04ATable.size()), kZs04ATable.data()};

// 98 units per second squared brought to frames at 60 a second: 98 / 3600 is about 0.0272 of speed
// gained per frame.
constexpr float kGravity = 98.0f / 3600.0f;
constexpr int kCentreNode = 20;
constexpr int kHipNode = 3;
constexpr float kFloorProbe = 100.0f;
constexpr float kGroundProbe = 300.0f;
constexpr float kSegmentMin = 0.001f;
constexpr float kStartHopFrames = 15.0f;
constexpr float kDeadFallLimit = 240.0f;
constexpr int kCryFirst = 0x12AF9;
constexpr int kStrikeKind = 1;
constexpr int kBothPlayersNear = -2;
constexpr float kCoolDown = 120.0f;
constexpr float kAttackWeight = 2.0f;
// Angles here are masked to 16 bits, so a turn is 65536. Over the eight points i runs from 0 to 7,
// and 7 x 18724 = 131068 is almost exactly two turns, which brings the sine back to about zero at
// both route ends.
constexpr int kWobbleAngle = 18724;
constexpr int kProbeCount = 5;
constexpr float kGraze = 0.001f;
constexpr float kDefaultProbes[kProbeCount][3] = {{10, 0, 0}, {-10, 0, 0}, {0, 0, 10}, {0, 0, -10}, {0, 4.5f, 0}};
// A dying body uses reaches of 1, so it can come to lie much closer to walls than a hovering one.
constexpr float kDeadProbes[kProbeCount][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}};

// Length of this frame relative to the nominal one; speeds and accelerations in this code are
// multiplied by it.
float Step() { return FrameRateMgr_GetDiffByVcntf(); }
uint32_t Coin() { return ZellRandomStep(&_zell_random_seed_int) & 1u; }

float Length(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A direction has w = 0, so that a matrix turns it without adding its translation.
KfVectorNNGL Dir(float x, float y, float z)
{
    KfVectorNNGL v = KfPoint(x, y, z);
    v.w = 0.0f;
    return v;
}

// Fl and In choose which union member a table entry holds. Read it back through the matching
// accessor, F() or I(), as the same bits mean something else in the other type.
constexpr UZs04AInfo Fl(float v)
{
    UZs04AInfo u{};
    u.f = v;
    return u;
}
constexpr UZs04AInfo In(int32_t v)
{
    UZs04AInfo u{};
    u.i = v;
    return u;
}

// A hit reaction from this enemy's bank; HitBlend takes the start fraction (0) and the speed (1)
// from it.
constexpr SMotionParam Reaction(int motion) { return {ZS04A_BANK, motion, 0, 0.0f, 1.0f, 1, 1}; }

} // namespace

// ---- Tables ----

const UZs04AInfo CZS04AAI::DefaultInfo[ZS04A_INFO_COUNT] = {
    In(1280), Fl(2.0f),  Fl(0.02f),  Fl(0.07f), Fl(1.0f),  Fl(0.01f),  Fl(0.1f),  Fl(1.0f),   Fl(10.0f), Fl(20.0f),
    Fl(0.1f), Fl(0.2f),  Fl(1.0f),   Fl(2.0f),  Fl(240.0f), Fl(0.1f),  Fl(1.2f),  Fl(0.3f),   Fl(0.03f), Fl(30.0f),
    Fl(75.0f), Fl(15.0f), Fl(15.0f), Fl(1.0f),  Fl(20.0f), Fl(50.0f),  In(12288), Fl(0.3f),   Fl(0.5f),  Fl(10.0f),
    Fl(1.0f), Fl(0.8f),  Fl(2.0f),   Fl(1.0f),  Fl(2.0f),  Fl(6.0f),   Fl(0.5f),  Fl(0.5f),   Fl(0.08f), Fl(0.05f),
};

// Body-space directions matched against the local velocity, with the motions to enter, loop and
// leave that drift. A -1 for start or end means there is no such motion, and the sub-states go
// directly to the loop or back to hovering.
const CZS04AAI::SWalkInfo CZS04AAI::WalkInfoTbl[6] = {
    {{0, 0, 1}, -1, 28, -1, 0},  {{0, 0, -1}, -1, 10, -1, 0}, {{-1, 0, 0}, -1, 26, -1, 1},
    {{1, 0, 0}, -1, 25, -1, 1},  {{0, 1, 0}, -1, 27, -1, 1},  {{0, -1, 0}, -1, 23, -1, 1},
};

// Both attack shapes give x and y as multiples of the side and height scales and z as a fraction
// of the run. With scales of 15 and a run of 80, {1.0, 1.0, 0.2} lies 15 aside, 15 up and 16
// ahead. The last three points share z = 1, so the end of the curve moves across the run and not
// further along it.
const KfVectorNNGL CZS04AAI::attackRoot_Two[8] = {
    {0.2f, 0.5f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.2f, 1.0f}, {0.0f, 0.5f, 0.4f, 1.0f},   {-1.0f, 0.0f, 0.6f, 1.0f},
    {0.0f, -0.5f, 0.8f, 1.0f}, {-0.2f, -0.2f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, -0.3f, 1.0f, 1.0f},
};
const KfVectorNNGL CZS04AAI::attackRoot_Rot[8] = {
    {0.2f, 0.5f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.2f, 1.0f}, {1.0f, 0.0f, 0.4f, 1.0f}, {0.0f, -0.5f, 0.6f, 1.0f},
    {-1.0f, 0.0f, 0.8f, 1.0f}, {0.0f, 0.5f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, -0.3f, 1.0f, 1.0f},
};

const SMotionParam CZS04AAI::damageDefault = Reaction(14);
const SMotionParam CZS04AAI::damageRight = Reaction(15);
const SMotionParam CZS04AAI::damageLeft = Reaction(16);
const SMotionParam CZS04AAI::damageA = Reaction(17);
const SMotionParam CZS04AAI::damageB = Reaction(18);
const SMotionParam CZS04AAI::damageC = Reaction(19);

// Left and right part codes have their own reactions; any other code, known or not, falls to the
// default one.
const SMotionParam& CZS04AAI::InfoOfPart(int part)
{
    switch (part) {
    case 5: case 6: case 24: case 25: case 26: return damageLeft;
    case 12: case 13: case 35: case 36: case 37: return damageRight;
    default: return damageDefault;
    }
}

using SU = CZS04AAI::SubStates;
const SU::State CZS04AAI::WalkWait = SU::Step("CZS04AAI::WalkWait", &C::WalkWait_Init, &C::WalkWait_Exec, nullptr);
const SU::State CZS04AAI::WalkStart =
    SU::Step("CZS04AAI::WalkStart", &C::WalkStart_Init, &C::WalkStart_Exec, nullptr);
const SU::State CZS04AAI::WalkLoop = SU::Step("CZS04AAI::WalkLoop", &C::WalkLoop_Init, &C::WalkLoop_Exec, nullptr);
const SU::State CZS04AAI::WalkEnd = SU::Step("CZS04AAI::WalkEnd", &C::WalkEnd_Init, &C::WalkEnd_Exec, nullptr);
const SU::State CZS04AAI::AttackStart =
    SU::Step("CZS04AAI::AttackStart", &C::AttackStart_Init, &C::AttackStart_Exec, nullptr);
const SU::State CZS04AAI::AttackApproach =
    SU::Step("CZS04AAI::AttackApproach", &C::AttackApproach_Init, &C::AttackApproach_Exec, nullptr);
const SU::State CZS04AAI::AttackAttack =
    SU::Step("CZS04AAI::AttackAttack", &C::AttackAttack_Init, &C::AttackAttack_Exec, &C::AttackAttack_Exit);
const SU::State CZS04AAI::DeadStart =
    SU::Step("CZS04AAI::DeadStart", &C::DeadStart_Init, &C::DeadStart_Exec, nullptr);
const SU::State CZS04AAI::DeadLoop = SU::Step("CZS04AAI::DeadLoop", &C::DeadLoop_Init, &C::DeadLoop_Exec, nullptr);
const SU::State CZS04AAI::DeadEnd = SU::Step("CZS04AAI::DeadEnd", &C::DeadEnd_Init, &C::DeadEnd_Exec, nullptr);

// ---- Routes and the velocity model ----

void Zs04A_BuildRoute(SMovePoint& route, const KfVectorNNGL (&local)[8], const KfMatrixNNGL& m)
{
    // Local point i goes to route point i + 1, leaving 0 and 9 free for the doubled ends.
    for (int i = 0; i < 8; ++i) {
        KfVectorNNGL p = local[i];
        p.w = 1.0f;
        KfCalcPoint(&route.point[i + 1].pos, &m, &p);
    }
    route.point[0].pos = route.point[1].pos;
    route.point[9].pos = route.point[8].pos;
    route.point[0].dist = route.point[1].dist = 0.0f;
    // Distances add up straight chords, not arc length, so the speed along the curve is
    // approximate. Points at z 0, 3 and 7 on a line get distances 0, 3 and 7.
    for (int i = 2; i <= 8; ++i) {
        const KfVectorNNGL d = route.point[i].pos - route.point[i - 1].pos;
        route.point[i].dist = route.point[i - 1].dist + Length(d);
    }
    route.point[9].dist = route.point[8].dist;
    route.count = ZS04A_ROUTE_POINTS;
}

float Zs04A_RouteLength(const SMovePoint& route) { return route.count > 8 ? route.point[8].dist : 0.0f; }

void Zs04A_RouteSample(const SMovePoint& route, float distance, KfVectorNNGL& out)
{
    // An empty route yields the world origin, so callers must not sample after an Exit has set the
    // count to 0.
    if (route.count <= 8) {
        out = KfPoint(0.0f, 0.0f, 0.0f);
        return;
    }
    if (distance < route.point[1].dist) {
        out = route.point[1].pos;
        return;
    }
    // Finds the first point lying beyond the distance. With distances 0, 10 and 30, a distance of
    // 15 stops at j = 3, where a = 10, len = 20 and the curve is taken at 0.25.
    for (int j = 2; j <= 8; ++j) {
        if (distance >= route.point[j].dist)
            continue;
        const float a = route.point[j - 1].dist, len = route.point[j].dist - a;
        // Coinciding points would make the division below blow up.
        if (len < kSegmentMin) {
            out = route.point[j - 1].pos;
            return;
        }
        // Needs a neighbour on both sides of the segment: j = 2 reads point 0 and j = 8 reads
        // point 9, which is why the ends are doubled.
        VectorInterpolateCatmullRom(out, route.point[j - 2].pos, route.point[j - 1].pos, route.point[j].pos,
                                    route.point[j + 1].pos, (distance - a) / len);
        out.w = 1.0f;
        return;
    }
    out = route.point[8].pos;
}

// The order matters: gravity and drag act first, then lift and steering correct the result, and
// the cap comes last so that no earlier step can exceed it. Without steering the target is ignored
// and the body simply falls.
void Zs04A_MoveVelocity(KfVectorNNGL& v, const KfVectorNNGL& target, const SZs04AMove& m, float step)
{
    if (m.physics) {
        if (m.onGround) {
            v.y = 0.0f;
            VectorNearZero(v, m.friction * step);
        } else {
            v.y -= step * kGravity;
        }
        VectorNearZero(v, Length(v) * m.drag * step);
    }
    if (m.steering) {
        // With a lift of 1 this gives back the gravity taken above, so the limited acceleration is
        // free for reaching the target.
        v.y += step * kGravity * m.lift;
        VectorNearVector(v, target, m.accel * step);
    }
    const float speed = Length(v);
    if (speed > m.maxSpeed)
        v.Mul(m.maxSpeed / speed);
    v.w = 0.0f;
}

// ---- Creation ----

CZS04AAI::CZS04AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot), m_RouteDist(0.0f), m_WaitTime(0.0f), m_RouteSpeed(0.0f), m_bStrikeDone(0),
      m_SubTimer(0.0f), m_NextState(0), m_Route{}, m_RollMemory(0), m_SubNumber(0), m_BlendSlot(-1), m_bStrike(0),
      m_bFast(0), m_bMotionMove(0), m_bSteering(0), m_bPhysics(0), m_pWalk(&WalkInfoTbl[0])
{
    // Each enemy gets its own copy of the tuning values, because some appearances overwrite
    // entries for that one instance.
    std::copy(std::begin(DefaultInfo), std::end(DefaultInfo), m_Info);
    m_WaitPoint = m_Velocity = m_PrevVelocity = m_ReqLocalVel = m_MoveReq = m_HomePos = KfPoint(0.0f, 0.0f, 0.0f);
    KfUnitMatrix(&m_RouteInverse);
    // Counting from creation holds back the first hit reaction until the blend interval has
    // passed.
    m_LastBlendTime = m_LifeTimer;
    SetMove(MOVE_NORMAL);
    m_bLockHeight = 1;
    GetBasePos(m_HomePos);
    Switch_Init();
}

CZS04AAI::~CZS04AAI() { Switch_Exit(); }

// State numbers not in this table are left to the base class.
const SEnemyStateHandler* CZS04AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZs04ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

int CZS04AAI::Change_DeadMode() { return SetState(ZS04A_DEAD, STATELV_DEAD); }
int CZS04AAI::Change_Dead_bombMode() { return SetState(ZS04A_DEAD_BOMB, STATELV_DEAD); }
int CZS04AAI::Change_EndMode() { return SetState(ZS04A_END, STATELV_DEAD); }

// 4 means the manager has granted an attack and 5 means wait; without a manager the answer is 5.
// StateSetNext turns the code into a state.
int CZS04AAI::GetMyNextAttack() { return pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 1, 0) ? 4 : 5; }

void CZS04AAI::StateSetNext() { SetState(GetMyNextAttack() == 4 ? ZS04A_ATTACK : ZS04A_WAIT, STATELV_NORMAL); }

void CZS04AAI::GetCenterPos(KfVectorNNGL& out)
{
    CEnemyBase::GetNodePos(out, kCentreNode);
    out.w = 1.0f;
}

// Position and rotation only, without scale. Collision, drawing, local velocity and the death push
// share this one matrix, so a change here reaches them all.
void CZS04AAI::CalcMatrix(KfMatrixNNGL& out)
{
    KfUnitMatrix(&out);
    KfVectorNNGL p;
    GetPos(p);
    p.w = 1.0f;
    KfTranslateMatrix(&out, &out, &p);
    KfRotateMatrixZXY(&out, &out, m_Rot.x, m_Rot.y, m_Rot.z);
}

int CZS04AAI::CalcCollisionMatrix()
{
    CalcMatrix(m_CollisionMatrix);
    return 1;
}

int CZS04AAI::CalcDrawMatrix()
{
    CalcMatrix(m_DrawMatrix);
    return 1;
}

// NORMAL has physics and steering, FALL has physics alone, and MOTION has neither: Move then
// returns at once and leaves the position to the animation.
void CZS04AAI::SetMove(EMove setting)
{
    m_bMotionMove = setting == MOVE_MOTION;
    m_bPhysics = setting != MOVE_MOTION;
    m_bSteering = setting == MOVE_NORMAL;
}

// Asks for a velocity toward the point, in world space. The length is the remaining distance cut
// to the limit: 3 away with a limit of 0.5 asks for 0.5, while 0.2 away asks for 0.2, which keeps
// the body from overshooting.
void CZS04AAI::MoveRequestNoTurn(const KfVectorNNGL& point, float limit)
{
    KfVectorNNGL p;
    GetBasePos(p);
    m_MoveReq = point - p;
    m_MoveReq.w = 0.0f;
    const float len = Length(m_MoveReq);
    if (len > limit && len > 0.0f)
        m_MoveReq.Mul(limit / len);
}

// Takes the heading from the hip node's matrix, using the x and z of its third axis, and keeps it
// within 16 bits. It is needed after an appearance, where the motion turns the skeleton while
// m_Rot.y stays behind.
void CZS04AAI::SyncHipRotY()
{
    KfMatrixNNGL m;
    CEnemyBase::GetNodeMatrix(m, kHipNode);
    m_Rot.y = KfArcTan2(m.m[8], m.m[10]) & 0xFFFF;
}

// Brings the world velocity into the body's axes so that the drift motions can be chosen by
// forward, side and height.
void CZS04AAI::GetLocalVel(KfVectorNNGL& out)
{
    KfMatrixNNGL m, inverse;
    CalcMatrix(m);
    nnInvertMatrix(&inverse, &m);
    KfVectorNNGL v = m_Velocity;
    v.w = 0.0f;
    KfCalcVector(&out, &inverse, &v);
    out.w = 0.0f;
}

// Requests last one frame. They are cleared before the handlers run and used by Move afterwards,
// so a state that asks for nothing makes a steered body brake to a hover.
void CZS04AAI::RunState()
{
    m_ReqLocalVel = Dir(0.0f, 0.0f, 0.0f);
    m_MoveReq = Dir(0.0f, 0.0f, 0.0f);
    CZakoHumanZN::RunState();
    Move();
}

// Adds the local request, turned to world space, to the world request and steers the velocity
// toward the sum. The velocity is in units per frame, hence the step in the position update.
void CZS04AAI::Move()
{
    if (m_bMotionMove)
        return;
    m_PrevVelocity = m_Velocity;
    KfVectorNNGL p;
    GetBasePos(p);
    KfMatrixNNGL m;
    CalcMatrix(m);
    KfVectorNNGL target;
    KfCalcVector(&target, &m, &m_ReqLocalVel);
    target = target + m_MoveReq;
    target.w = 0.0f;
    // m_bFast picks the stronger acceleration, 0.07 instead of 0.02 by default, so that the body
    // can follow the attack curve.
    const SZs04AMove setting = {m_bPhysics, m_bSteering, m_WallCheck[0] == 1, F(6), F(5), F(4),
                                m_bFast ? F(3) : F(2), F(1)};
    const float step = Step();
    Zs04A_MoveVelocity(m_Velocity, target, setting, step);
    p.x += m_Velocity.x * step;
    p.y += m_Velocity.y * step;
    p.z += m_Velocity.z * step;
    SetBasePosQuick(p);
}

// ---- Floor and walls ----

int CZS04AAI::ColiCheckFloor()
{
    if (!m_bFloorSnap || m_Mount.m_bRide)
        return 0;
    IzCollisionLine line;
    // The ray starts at the previous height, so a floor crossed during this frame still lies below
    // its origin.
    line.origin = KfPoint(m_Pos.x, m_PrevPos.y, m_Pos.z);
    line.direction = Dir(0.0f, -kFloorProbe, 0.0f);
    if (!CBgColliMgr::CheckCollision(&line, 1, COLORDER_02, 0))
        return 0;
    // Low over the ground while it strikes, approaches and dies.
    const int motion = m_nMotionNo;
    const bool low = motion == 9 || motion == 11 || motion == 12 || motion == 13 || motion == 30;
    const float height = low ? F(7) : F(8);
    const float floor = CBgColliMgr::GetInterPos().y;
    // Tests the previous height and not the new one. With the floor at 0 and a height of 10, a
    // previous height of 9 puts the body at 10, while 12 leaves it alone.
    if (!(m_PrevPos.y < floor + height))
        return 0;
    KfVectorNNGL p = m_Pos;
    p.y = floor + height;
    SetBasePosQuick(p);
    return 1;
}

// First sweeps the line moved this frame, so that a fast body cannot pass through a thin wall; a
// hit there ends the check. Otherwise the five probes run in turn, each starting from the position
// the earlier ones have corrected. m_WallVec keeps the normal of the last hit.
int CZS04AAI::ColiCheckWall()
{
    if (!IsBgColiEnable() || m_Mount.m_bRide)
        return 0;
    IzCollisionLine line;
    line.origin = m_PrevPos;
    line.origin.w = 1.0f;
    line.direction = m_Pos - m_PrevPos;
    line.direction.w = 0.0f;
    if (CBgColliMgr::CheckCollision(&line, 1, COLORDER_02, 0)) {
        m_WallVec = CBgColliMgr::GetNorm();
        const KfVectorNNGL hit = CBgColliMgr::GetInterPos();
        KfVectorNNGL back;
        VectorBackNormal(back, m_PrevPos, m_Pos, hit, m_WallVec);
        back.w = 1.0f;
        m_Pos = back;
        return 1;
    }
    const bool dead = m_State == ZS04A_DEAD || m_State == ZS04A_DEAD_BOMB;
    const float(*probes)[3] = dead ? kDeadProbes : kDefaultProbes;
    int result = 0;
    for (int i = 0; i < kProbeCount; ++i) {
        line.origin = m_Pos;
        line.origin.w = 1.0f;
        line.direction = Dir(probes[i][0], probes[i][1], probes[i][2]);
        if (!CBgColliMgr::CheckCollision(&line, 1, COLORDER_02, 0))
            continue;
        m_WallVec = CBgColliMgr::GetNorm();
        // Back by what the probe reaches past the wall: the body keeps the probe's
        // length from it.
        const KfVectorNNGL hit = CBgColliMgr::GetInterPos();
        const KfVectorNNGL end = line.origin + line.direction;
        // A probe of 10 along x from 0 that meets a wall at 7 overshoots by 3, so the body goes
        // back to -3, again 10 from the wall.
        m_Pos.x -= end.x - hit.x;
        m_Pos.y -= end.y - hit.y;
        m_Pos.z -= end.z - hit.z;
        result = 1;
    }
    return result;
}

// ---- Hits ----

void CZS04AAI::ColliHitMsg(HitMsgParam* msg)
{
    if (!msg)
        return;
    CZakoHuman::ColliHitMsg(msg);
    // The health is read after the base class has handled the hit, so a body with none left gets
    // neither a reaction nor a push.
    if (msg->m_MsgKind != 0 || !(m_HP > 0.0f))
        return;
    // Reactions are spaced by F(9), 20 frames by default, so rapid hits do not pile up blends. The
    // time is renewed even when HitBlend adds nothing.
    if (m_LifeTimer - m_LastBlendTime > F(9)) {
        HitBlend(msg->m_PartCode);
        m_LastBlendTime = m_LifeTimer;
    }
    // Hits push the body by a tenth of their direction by default, but not during an attack, which
    // would be thrown off its route.
    if (!m_bAttack) {
        m_Velocity.x += msg->m_Dir[0] * F(10);
        m_Velocity.y += msg->m_Dir[1] * F(10);
        m_Velocity.z += msg->m_Dir[2] * F(10);
    }
}

// Layers a reaction over the current motion. Sub-state 6, the approach, takes one of three at
// random, a strike takes none, and otherwise the hit part decides. m_BlendSlot stays -1 whenever
// nothing is added.
void CZS04AAI::HitBlend(int part)
{
    m_BlendSlot = -1;
    const SMotionParam* entry;
    if (m_SubNumber == 6) {
        const SMotionParam* attack[3] = {&damageA, &damageB, &damageC};
        entry = attack[ZellRandomI(3)];
    } else if (m_bStrike) {
        return;
    } else {
        entry = &InfoOfPart(part);
    }
    int slot = 0;
    // The slot is found before the blend is added, and the start frame and speed are then written
    // to it; this relies on MotionUnion_AddBlend filling the first free slot.
    while (slot < 5 && m_Main.m_Blend[slot].m_pMotion)
        ++slot;
    if (slot == 5)
        return;
    HyMotion* motion = DataMgr_GetMotion(entry->m_nBank, entry->m_nMotion);
    if (!MotionUnion_AddBlend(m_Main, motion))
        return;
    SMotionBlendParts& added = m_Main.m_Blend[slot];
    // The start is a fraction of the motion's own range: 0.5 in a motion from frame 0 to 30 starts
    // at 15.
    added.m_fFrame = motion->GetStartMotionFrame() +
                     entry->m_fStart * (motion->GetMaxMotionFrame() - motion->GetStartMotionFrame());
    added.m_fSpeed = entry->m_fSpeed;
    m_BlendSlot = slot;
}

// ---- Shared pieces ----

void CZS04AAI::Motion(int motion, unsigned link, int loops)
{
    ChangeMotion(motion, link, 0.0f, 1.0f, ZS04A_BANK, 1);
    m_Main.m_nLoopCount = loops;
}

void CZS04AAI::Nothing() {}
void CZS04AAI::SubStep_Exec() { m_SubState.Run(); }
void CZS04AAI::SubEmpty_Exit() { m_SubState.End(); }

// ---- Drifting ----

void CZS04AAI::WalkWait_Init()
{
    Motion(ZS04A_MOT_HOVER, 1, 0);
    m_SubNumber = 0;
}

void CZS04AAI::WalkWait_Exec()
{
    // Changes come at the end of a motion, so the hover is not cut off halfway.
    if (!m_bEnded)
        return;
    KfVectorNNGL local;
    GetLocalVel(local);
    const SWalkInfo* best = nullptr;
    // The drift must exceed F(38), 0.08 by default, to leave the hover, and the largest projection
    // wins. A local velocity of (0.05, 0, 0.3) gives 0.3 for the forward row and 0.05 for the side
    // row, so forward is taken.
    float bestDot = F(38);
    for (const SWalkInfo& row : WalkInfoTbl) {
        const float dot = row.dir[0] * local.x + row.dir[1] * local.y + row.dir[2] * local.z;
        if (dot > bestDot) {
            bestDot = dot;
            best = &row;
        }
    }
    if (!best)
        return;
    m_pWalk = best;
    m_SubState.Request(best->start >= 0 ? WalkStart : WalkLoop);
}

void CZS04AAI::WalkStart_Init()
{
    Motion(m_pWalk->start, 1, 0);
    m_SubNumber = 1;
}

void CZS04AAI::WalkStart_Exec()
{
    if (m_bEnded)
        m_SubState.Request(WalkLoop);
}

void CZS04AAI::WalkLoop_Init()
{
    Motion(m_pWalk->loop, 1, 0);
    m_SubNumber = 2;
}

void CZS04AAI::WalkLoop_Exec()
{
    if (!m_bEnded)
        return;
    KfVectorNNGL local;
    GetLocalVel(local);
    const float dot = m_pWalk->dir[0] * local.x + m_pWalk->dir[1] * local.y + m_pWalk->dir[2] * local.z;
    // The threshold for leaving, 0.05, is below the 0.08 for entering, so a speed wavering between
    // them does not flip the motion back and forth.
    if (dot < F(39))
        m_SubState.Request(m_pWalk->end >= 0 ? WalkEnd : WalkWait);
}

void CZS04AAI::WalkEnd_Init()
{
    Motion(m_pWalk->end, 1, 0);
    m_SubNumber = 3;
}

void CZS04AAI::WalkEnd_Exec()
{
    if (m_bEnded)
        m_SubState.Request(WalkWait);
}

// ---- 500 WAIT, 503 WALK, 504 FALL ----

void CZS04AAI::ZS04A_WAIT_Init()
{
    SetMove(MOVE_NORMAL);
    m_SubState.Start(WalkWait);
    // Between one and two seconds by default, turned into 60 to 120 frames for the comparison with
    // m_StateTimer.
    m_WaitTime = (F(33) + ZellRandomF() * (F(34) - F(33))) * 60.0f;
    const float spread = F(35);
    const float dx = ZellRandomF() * 2.0f * spread - spread;
    const float dy = ZellRandomF() * 2.0f * spread - spread;
    const float dz = ZellRandomF() * 2.0f * spread - spread;
    // A random point in a box about the home point, up to 6 away on each axis by default.
    m_WaitPoint = KfPoint(m_HomePos.x + dx, m_HomePos.y + dy, m_HomePos.z + dz);
    // Two passes push the point out of what its sphere touches; a point still touching
    // after both is given up for the home point. The distance is taken along the
    // contact's normal, so that a point behind a wall comes out in front of it, and a
    // sphere that only grazes (as one pushed to the radius does) is clear.
    const float radius = F(8);
    // A clear point returns from the whole Init, so setup added after the loop would be skipped
    // for it.
    for (int pass = 0; pass < 2; ++pass) {
        IzCollisionSphere sphere;
        sphere.center = m_WaitPoint;
        sphere.radius = radius;
        KfVectorNNGL second = m_WaitPoint, nearest;
        if (!CBgColliMgr::CheckCollision(&sphere, &second, 1, &nearest, COLORDER_02, 0))
            return;
        const KfVectorNNGL contact = CBgColliMgr::GetInterPos();
        const KfVectorNNGL n = CBgColliMgr::GetNorm();
        const float along = (m_WaitPoint.x - contact.x) * n.x + (m_WaitPoint.y - contact.y) * n.y +
                            (m_WaitPoint.z - contact.z) * n.z;
        if (along >= radius - kGraze)
            return;
        // With a radius of 10, a centre 4 in front of the surface moves by 6, and one 3 behind it
        // has along = -3 and moves by 13; both end 10 in front.
        const float push = radius - along;
        m_WaitPoint.x += n.x * push;
        m_WaitPoint.y += n.y * push;
        m_WaitPoint.z += n.z * push;
    }
    // Reached when the second pass has found contact too. Its push is not tested again, so the
    // home point replaces the result.
    m_WaitPoint = m_HomePos;
}

// Ends on arrival or when the time runs out, so an unreachable point cannot hold the enemy here.
// If no attack is granted, StateSetNext chooses the wait again.
void CZS04AAI::ZS04A_WAIT_Exec()
{
    TurnToPlayer(I(0), 0);
    MoveRequestNoTurn(m_WaitPoint, F(36));
    m_SubState.Run();
    KfVectorNNGL p;
    GetBasePos(p);
    const KfVectorNNGL d = m_WaitPoint - p;
    if (Length(d) < F(37) || m_StateTimer > m_WaitTime)
        StateSetNext();
}

void CZS04AAI::ZS04A_WALK_Init()
{
    m_SubState.Start(WalkWait);
    SetMove(MOVE_NORMAL);
}

void CZS04AAI::ZS04A_FALL_Init()
{
    m_SubState.Start(WalkWait);
    SetMove(MOVE_FALL);
}

// ---- 501 ATTACK ----

void CZS04AAI::AttackRoute()
{
    // One of two shapes, each possibly mirrored in x, gives four variants. The matrix then puts
    // the start at the body, turns z toward the player and stretches it to the distance less
    // F(24): a player 100 away gives a run of 80, ending 20 short.
    const KfVectorNNGL* table = Coin() ? attackRoot_Rot : attackRoot_Two;
    const bool mirror = Coin() == 0;
    KfVectorNNGL local[8];
    for (int i = 0; i < 8; ++i) {
        local[i] = table[i];
        if (mirror)
            local[i].x = -local[i].x;
    }
    KfRotationWIN rot{};
    float d = 0.0f;
    GetInfoToPlayer(rot, d);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfVectorNNGL p;
    GetBasePos(p);
    p.w = 1.0f;
    KfTranslateMatrix(&m, &m, &p);
    KfRotateMatrixXYZ(&m, &m, rot.x, rot.y, rot.z);
    // Players nearer than the end distance make the length negative: the run then
    // heads away from them.
    nnScaleMatrix(&m, &m, F(21), F(22), F(23) * (d - F(24)));
    Zs04A_BuildRoute(m_Route, local, m);
    // Kept for Roll, which needs the body's place in route space.
    nnInvertMatrix(&m_RouteInverse, &m);
}

// Also called by the SC05_00_L appearance. Entered from the SC02_00 scene, the run is already
// moving at speed 1 and skips the start motion; otherwise it begins at rest.
void CZS04AAI::ZS04A_ATTACK_Init()
{
    // The Init runs before the state changes: the state left is still current.
    const bool fromScene = m_State == ZS04A_APPEAR_ST4_SC02_00;
    m_RepelPriority = 6;
    m_CamWeight = kAttackWeight;
    SetMove(MOVE_NORMAL);
    AttackRoute();
    m_RouteDist = 0.0f;
    if (fromScene) {
        m_RouteSpeed = 1.0f;
        m_SubState.Start(AttackApproach);
    } else {
        m_RouteSpeed = 0.0f;
        m_SubState.Start(AttackStart);
    }
    KfRotationWIN rot{};
    float d = 0.0f;
    if (GetInfoToPlayer(rot, d))
        m_Rot.Set(&rot);
    m_bFast = 1;
    m_RollMemory = 0;
}

void CZS04AAI::RouteTarget(KfVectorNNGL& out) const { Zs04A_RouteSample(m_Route, m_RouteDist, out); }

// In route space x is measured in side scales: a body 15 aside with a scale of 15 has local.x = 1
// and aims for the full roll of I(26).
void CZS04AAI::Roll()
{
    KfVectorNNGL p, local;
    GetBasePos(p);
    p.w = 1.0f;
    KfCalcPoint(&local, &m_RouteInverse, &p);
    const float target = local.x * float(I(26));
    KfVectorNNGL previous = Dir(float(m_RollMemory), 0, 0), current = Dir(float(m_Rot.z), 0, 0),
                 goal = Dir(target, 0, 0), out;
    VectorInterpolateSpringDamper(out, previous, current, goal, F(27), F(28), F(29));
    // Saved before m_Rot.z is overwritten, because the spring takes its speed from the previous
    // and current roll.
    m_RollMemory = m_Rot.z;
    m_Rot.z = int(out.x);
}

// Moves the target along the route first and then asks for it at the same speed, so the body
// chases a moving point. Past the end the sample stays on the last point. Roll owns m_Rot.z, which
// is why x and y alone are taken from the player's direction.
void CZS04AAI::ZS04A_ATTACK_Exec()
{
    m_RouteDist += m_RouteSpeed * Step();
    KfVectorNNGL target;
    RouteTarget(target);
    MoveRequestNoTurn(target, m_RouteSpeed);
    KfRotationWIN rot{};
    float d = 0.0f;
    if (GetInfoToPlayer(rot, d)) {
        m_Rot.x = rot.x;
        m_Rot.y = rot.y;
    }
    Roll();
    m_SubState.Run();
    if (m_SubState.Ended())
        SetState(ZS04A_ATTACK_SEPARATE, STATELV_NORMAL);
}

// Undoes what the Init raised, empties the route and levels pitch and roll; the heading stays.
void CZS04AAI::ZS04A_ATTACK_Exit()
{
    m_bFast = 0;
    m_SubState.End();
    m_CamWeight = 1.0f;
    m_RepelPriority = 1;
    m_Route.count = 0;
    m_Rot.x = m_Rot.z = 0;
}

void CZS04AAI::AttackStart_Init()
{
    Motion(ZS04A_MOT_ATTACK_START, 1, 1);
    m_SubNumber = 5;
    SetHokanFrame(10.0f);
    // Here the flag marks the hop as done; the strike resets it for its own use.
    m_bStrikeDone = 0;
    m_SubTimer = 0.0f;
    m_bAttack = 1;
}

void CZS04AAI::AttackStart_Exec()
{
    m_SubTimer += Step();
    // Until 15 frames have passed the route speed is 0, which also limits the move request to 0,
    // so the body holds its place. Then it gains 0.03 a frame up to 1.2 by default, about 40
    // frames, and the upward hop is given once.
    if (m_SubTimer > kStartHopFrames) {
        m_RouteSpeed = std::min(m_RouteSpeed + F(18) * Step(), F(16));
        if (!m_bStrikeDone) {
            m_bStrikeDone = 1;
            m_Velocity.y += F(15);
        }
    }
    if (m_bEnded)
        m_SubState.Request(AttackApproach);
}

void CZS04AAI::AttackApproach_Init()
{
    Motion(ZS04A_MOT_APPROACH, 0, 0);
    m_SubNumber = 6;
    ZakoHumanNeighbours()->SePlay(ZS04A_SE_SWOOP);
}

void CZS04AAI::AttackApproach_Exec()
{
    m_RouteSpeed = std::min(m_RouteSpeed + F(18) * Step(), F(16));
    // Strikes once less than F(25), 50 by default, is left; a route shorter than that goes to the
    // strike on the first check.
    if (Zs04A_RouteLength(m_Route) - m_RouteDist < F(25))
        m_SubState.Request(AttackAttack);
}

void CZS04AAI::AttackAttack_Init()
{
    Motion(ZS04A_MOT_STRIKE, 1, 1);
    m_SubNumber = 7;
    m_bStrike = 1;
    m_bAttack = 1;
    // AttackStart has left this set after its hop, and without the reset the strike would deal no
    // damage.
    m_bStrikeDone = 0;
}

void CZS04AAI::AttackAttack_Exec()
{
    if (GetFrameNo() > F(19))
        m_RouteSpeed = float(ValueNearValue(m_RouteSpeed, F(17), F(18) * Step()));
    TurnToPlayer(I(0), 0);
    // At or past the frame, not equal to it, since a long step can jump over it; the flag keeps
    // the damage to one call.
    if (!m_bStrikeDone && GetFrameNo() >= F(20)) {
        m_bStrikeDone = 1;
        EnemyMgr_SetPlayerDamage(kBothPlayersNear, kStrikeKind, this);
    }
    if (m_bNearEnd)
        m_SubState.End();
}

// Clearing m_bStrike and m_bAttack allows hit reactions and pushes again.
void CZS04AAI::AttackAttack_Exit()
{
    m_AttackCoolDown = kCoolDown;
    m_bAttack = 0;
    m_bStrike = 0;
}

// ---- 502 ATTACK_SEPARATE ----

void CZS04AAI::ZS04A_ATTACK_SEPARATE_Init()
{
    KfVectorNNGL p;
    GetBasePos(p);
    p.w = 1.0f;
    KfVectorNNGL d = m_HomePos - p;
    d.w = 0.0f;
    KfRotationWIN rot{};
    HyVectorToRotation(&rot, &d);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfTranslateMatrix(&m, &m, &p);
    KfRotateMatrixXYZ(&m, &m, rot.x, rot.y, rot.z);
    // Here z is stretched by the full distance, so local z from 0 to 1 leads from the body to the
    // home point.
    nnScaleMatrix(&m, &m, F(21), F(22), F(23) * Length(d));
    const float wobble = F(30);
    const float w = ZellRandomF() * 2.0f * wobble - wobble;
    const float a = ZellRandomF() * wobble;
    KfVectorNNGL local[8];
    for (int i = 0; i < 8; ++i) {
        const float s = KfSin(i * kWobbleAngle);
        const float rx = ZellRandomF();
        const float ry = ZellRandomF();
        // The sine swings x by w and y by a, and the random part adds up to 0.2 w either way. With
        // w = 1 and a side scale of 15, the path strays at most 18 to the side.
        local[i] = KfPoint(w * s - 0.2f * w + rx * 0.4f * w, a * s - 0.2f * w + ry * 0.4f * w, float(i) / 7.0f);
    }
    Zs04A_BuildRoute(m_Route, local, m);
    m_RouteDist = 0.0f;
    m_RouteSpeed = F(31);
    Motion(ZS04A_MOT_RETREAT, 1, 0);
    m_SubNumber = 2;
}

void CZS04AAI::ZS04A_ATTACK_SEPARATE_Exec()
{
    // Both the route and the motion must be nearly finished. The return matters because the Exit
    // empties the route, and sampling it afterwards would send the body toward the world origin.
    if (Zs04A_RouteLength(m_Route) - m_RouteDist < F(32) && m_bNearEnd) {
        StateSetNext();
        return;
    }
    m_RouteDist += m_RouteSpeed * Step();
    KfVectorNNGL target;
    RouteTarget(target);
    MoveRequestNoTurn(target, m_RouteSpeed);
    TurnToPlayer(I(0), 0);
}

void CZS04AAI::ZS04A_ATTACK_SEPARATE_Exit() { m_Route.count = 0; }

// ---- 488-496 appearances ----

void CZS04AAI::AppearInit(const SMotionParam& motion, int next)
{
    ChangeMotion2(motion);
    m_SubNumber = 4;
    // The animation carries the body in, so wall checks, the floor snap and damage are off until
    // AppearExit restores them.
    SetMove(MOVE_MOTION);
    m_bBgColi = 0;
    m_bFloorSnap = 0;
    ZakoHumanNeighbours()->SePlay(ZS04A_SE_SWOOP);
    m_bDamageEnable = 0;
    m_NextState = next;
}

void CZS04AAI::AppearExec()
{
    if (m_bEnded)
        SetState(m_NextState, STATELV_NORMAL);
}

// Where the motion has left the body becomes its home point, and the heading comes from the hip,
// so the hover continues without a jump or a turn.
void CZS04AAI::AppearExit()
{
    m_bDamageEnable = 1;
    m_bBgColi = 1;
    m_bFloorSnap = 1;
    GetBasePos(m_HomePos);
    SyncHipRotY();
}

// Makes attack and retreat routes narrower and lower, 10 by 8 instead of 15 by 15. The change
// lasts for this enemy's lifetime.
void CZS04AAI::SetInfo_ZS04A_APPEAR_ST4()
{
    m_Info[21].f = 10.0f;
    m_Info[22].f = 8.0f;
}

namespace {
constexpr SMotionParam Appear(int motion, uint32_t link = 0) { return {ZS04A_BANK, motion, link, 0.0f, 1.0f, 1, 1}; }
} // namespace

void CZS04AAI::ZS04A_APPEAR_Init()
{
    // Raises the approach speed limit from 1.2 to 1.5 for this enemy's later attacks.
    m_Info[16].f = 1.5f;
    AppearInit(Appear(ZS04A_MOT_HOVER), ZS04A_APPEAR_END);
}
void CZS04AAI::ZS04A_APPEAR_BS_L_Init()
{
    m_Info[16].f = 1.5f;
    AppearInit(Appear(4), ZS04A_APPEAR_END);
}
void CZS04AAI::ZS04A_APPEAR_BS_R_Init()
{
    m_Info[16].f = 1.5f;
    AppearInit(Appear(5), ZS04A_APPEAR_END);
}
void CZS04AAI::ZS04A_APPEAR_SC05_00_L_Init()
{
    // This state exits through the attack's Exit, which does not set the home point, so it is
    // taken here for the later retreat.
    GetBasePos(m_HomePos);
    ZS04A_ATTACK_Init();
}
void CZS04AAI::ZS04A_APPEAR_SC05_00_R_Init() { AppearInit(Appear(8), ZS04A_APPEAR_END); }
void CZS04AAI::ZS04A_APPEAR_SC05_01_A_Init()
{
    SetInfo_ZS04A_APPEAR_ST4();
    AppearInit(Appear(4), ZS04A_APPEAR_END);
}
void CZS04AAI::ZS04A_APPEAR_SC05_01_B_Init()
{
    AppearInit(Appear(5), ZS04A_APPEAR_END);
    SetInfo_ZS04A_APPEAR_ST4();
}
// Goes directly into the attack, whose Init recognises this state as the one being left.
void CZS04AAI::ZS04A_APPEAR_SC02_00_Init() { AppearInit(Appear(6, 1), ZS04A_ATTACK); }

void CZS04AAI::ZS04A_APPEAR_END_Init()
{
    // The move setting is not touched: the body stays under MOVE_MOTION from the appearance until
    // the wait or the attack selects the normal one.
    Motion(ZS04A_MOT_HOVER, 0, 0);
    m_SubNumber = 0;
    m_WaitTime = F(33);
}

void CZS04AAI::ZS04A_APPEAR_END_Exec()
{
    if (m_StateTimer > m_WaitTime)
        StateSetNext();
}

// ---- 497-499 deaths and end ----

void CZS04AAI::ZS04A_DEAD_Init() { m_SubState.Start(DeadStart); }

void CZS04AAI::ZS04A_DEAD_BOMB_Init()
{
    m_SubState.Start(DeadStart);
    // After the start, whose forward push would otherwise replace the blast's launch.
    m_Velocity = m_BombVec;
    m_Velocity.Mul(Step());
    m_Velocity.w = 0.0f;
}

// Runs the chain DeadStart, DeadLoop, DeadEnd and changes the mode once the last of them has ended
// it.
void CZS04AAI::ZS04A_DEAD_Exec()
{
    m_SubState.Run();
    if (m_SubState.Ended())
        SetMode(ENEMYMODE_End);
}

void CZS04AAI::ZS04A_DEAD_Exit() { m_SubState.End(); }

void CZS04AAI::ZS04A_END_Init()
{
    m_bDeadFade = 1;
    ZakoHumanNeighbours()->SePlay(kCryFirst + ZellRandomI(5));
    ZakoHumanNeighbours()->Shake(0.24f, 8.0f, 2);
    m_bBgColi = 0;
}

void CZS04AAI::DeadStart_Init()
{
    Motion(ZS04A_MOT_DEAD[0], 0, 1);
    m_SubNumber = 8;
    ZakoHumanNeighbours()->Shake(1.0f, 5.0f, 2);
    SetDeadEffect();
    KfMatrixNNGL m;
    CalcMatrix(m);
    // The push is along the body's facing and replaces the old velocity; MOVE_FALL then adds
    // gravity without steering.
    const KfVectorNNGL forward = Dir(0.0f, 0.0f, F(11));
    KfCalcVector(&m_Velocity, &m, &forward);
    m_Velocity.w = 0.0f;
    SetMove(MOVE_FALL);
}

void CZS04AAI::DeadStart_Exec()
{
    if (m_bEnded)
        m_SubState.Request(DeadLoop);
}

void CZS04AAI::DeadLoop_Init()
{
    Motion(ZS04A_MOT_DEAD[1], 0, 1);
    m_SubNumber = 9;
}

void CZS04AAI::DeadLoop_Exec()
{
    // The same flag Move reads as being on the ground ends the fall. The time limit covers a body
    // that finds no ground, and it counts from the start of the death state, not of this loop.
    if (m_WallCheck[0] == 1 || m_StateTimer > kDeadFallLimit)
        m_SubState.Request(DeadEnd);
}

void CZS04AAI::DeadEnd_Init()
{
    Motion(ZS04A_MOT_DEAD[2], 0, 1);
    m_SubNumber = 10;
    // On the ground the motion takes over, so no leftover velocity slides the body away.
    SetMove(MOVE_MOTION);
    m_bBgColi = 0;
    if (pCamCtrlMgr) {
        const KfVectorNNGL amplitude = Dir(0.0f, 0.7f, 0.2f);
        pCamCtrlMgr->SetShake(&amplitude, 4.0f, 64, 2, 0.0f);
    }
}

void CZS04AAI::DeadEnd_Exec()
{
    if (m_bEnded) {
        m_SubState.End();
        return;
    }
    IzCollisionLine line;
    GetBasePos(line.origin);
    line.origin.w = 1.0f;
    line.direction = Dir(0.0f, -kGroundProbe, 0.0f);
    // Tilts the body to the slope below while the last motion plays; the heading is kept, and with
    // no ground within 300 the old tilt stays.
    if (CBgColliMgr::CheckCollision(&line, 1, COLORDER_02, 0)) {
        const KfVectorNNGL n = CBgColliMgr::GetNorm();
        int x = 0, z = 0;
        GetAngleZX(n.x, n.y, n.z, &x, &z);
        m_Rot.x = x;
        m_Rot.z = z;
    }
}
