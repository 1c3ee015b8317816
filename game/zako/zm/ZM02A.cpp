/*
 * Keeps the animal's place and leap points in the space of the lift it rides: the matrices start
 * from the elevator's, camera and player points are brought into that space for aiming, and
 * distances to the camera are taken in the world. The wander runs between check points with pauses
 * and picks the leap target; ready, leap, bite and fall follow and lead back to it. The visible
 * body is a flip-book of duplicated models owned by this class, whose speed the states set.
 * m_JumpStart and m_bJump pass from the leap to the fall and the death.
 */
#include "game/zako/zm/ZM02A.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZM02AAI;

constexpr SEnemyStateRow<CZM02AAI> kZm02AStates[] = {
    {ZM02A_WAIT, {&C::ZM02A_WAIT_Init, &C::ZM02A_WAIT_Exec, nullptr}},
    {ZM02A_DEAD, {&C::ZM02A_DEAD_Init, &C::ZM02A_DEAD_Exec, nullptr}},
    {ZM02A_END, {&C::ZM02A_END_Init, &C::State_Nothing, nullptr}},
    {ZM02A_APPEAR, {&C::ZM02A_APPEAR_Init, &C::ZM02A_APPEAR_Exec, &C::ZM02A_APPEAR_Exit}},
    {ZM02A_APPEAR_JUMP, {&C::ZM02A_APPEAR_JUMP_Init, &C::ZM02A_APPEAR_Exec, &C::ZM02A_APPEAR_JUMP_Exit}},
    {ZM02A_ATTACK_READY, {&C::ZM02A_ATTACK_READY_Init, &C::ZM02A_ATTACK_READY_Exec, &C::ZM02A_ATTACK_Exit}},
    {ZM02A_ATTACK_JUMPING, {&C::ZM02A_ATTACK_JUMPING_Init, &C::ZM02A_ATTACK_JUMPING_Exec, &C::ZM02A_ATTACK_Exit}},
    {ZM02A_ATTACK_CATCHING,
     {&C::ZM02A_ATTACK_CATCHING_Init, &C::ZM02A_ATTACK_CATCHING_Exec, &C::ZM02A_ATTACK_Exit}},
    {ZM02A_ATTACK_FALLING,
     {&C::ZM02A_ATTACK_FALLING_Init, &C::ZM02A_ATTACK_FALLING_Exec, &C::ZM02A_ATTACK_FALLING_Exit}},
};
static_assert(EnemyStateRows_Span(kZm02AStates, ZM02A_WAIT, ZM02A_ATTACK_FALLING));
const auto kZm02ATable = EnemyStateHandlers_Of(kZm02AStates);
const SEnemyStateSet kZm02ASet = {ZM02A_WAIT, int32_t(kZm02ATable.size()), kZm02ATable.data()};

constexpr float kRunPattern = 6.0f;
constexpr int kRowTurn = 1536;
constexpr float kPauseBase = 20.0f;
constexpr int kPauseSpread = 10;
constexpr float kRunBase = 40.0f;
constexpr int kRunSpread = 40;
constexpr float kRunAfterReach = 30.0f;
constexpr float kStuckWander = 40.0f;
constexpr float kStuckRun = 24.0f;
constexpr float kNearWeight = 9.6f;
constexpr float kDeadDrift = 0.8f;
constexpr float kFallBack = 0.5f;
constexpr float kReadyStride = 0.4f;
constexpr float kDeadLinger = 90.0f;
constexpr float kBiteFrame = 20.0f;
constexpr float kAppearFrames = 46.0f;
constexpr float kAppearStride = 1.5f;
constexpr int kQuarter = 0x4000;
constexpr int kEndTilt = 180;
constexpr int kLeapTilt = -13824;
constexpr float kSpinRange = 8192.0f;
constexpr float kNoPoint = 9999.0f;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

} // namespace

CZM02AAI::CZM02AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoSmallAnimal(parent, param, slot)
{
    m_MovePoint = m_Pos;
    m_MoveMode = 1;
    m_Rows.m_pTable = g_ZM02AAI_DirTable;
    m_Rows.Load(&g_ZM02AAI_DirTable[int(float(ZM_DIR_ROWS) * ZellRandomF())]);
    m_Capsule.radius = ZM02A_BODY_RADIUS;
    m_FamilyWord = ZAKO_REPEL_SOFT;
    m_JumpStart = m_JumpTarget = m_Knock = KfPoint(0.0f, 0.0f, 0.0f);
    m_Speed = Difficulty_GetSmallAnimalSpeed();
    m_ForwardSpeed = m_Speed * ZM02A_FORWARD;
    m_MoveTimer = m_PauseTime = 0.0f;
    m_ExtraYaw = m_Spin = 0;
    m_bOrder = 0;
    m_StuckTime = 0.0f;
    m_JumpLength = m_JumpDuration = m_JumpHeight = 0.0f;
    m_LandedCount = 0;
    // The living set fills the first half of m_pBody and the dead set the second, which is why
    // FlipBook takes an offset of 0 or ZM02A_FLIP_FRAMES.
    for (int i = 0; i < ZM02A_FLIP_FRAMES; ++i) {
        m_pBody[i] = DataMgr_DuplicateObject3D(ZM02A_BANK, ZM02A_MODEL_ITEM(0, i));
        m_pBody[ZM02A_FLIP_FRAMES + i] = DataMgr_DuplicateObject3D(ZM02A_BANK, ZM02A_MODEL_ITEM(1, i));
    }
    m_PatAnim.m_bEnable = 1;
    FlipBook(0, 1.0f);
    m_OnScreenTime = m_OffScreenTime = 0.0f;
    // Last, because the first state's Init writes over these defaults; the wander's Init, for one,
    // draws its own m_MoveTimer and m_MovePoint.
    Switch_Init();
}

CZM02AAI::~CZM02AAI()
{
    Switch_Exit();
    // The enemy's own model goes back to being shown before the flip-book's go.
    m_PatAnim.m_bEnable = 0;
    if (m_PatAnim.m_pSaved) {
        m_pDispObj[0] = m_PatAnim.m_pSaved;
        m_PatAnim.m_pSaved = nullptr;
        SetUpPoseTarget(m_pDispObj[0] ? m_pDispObj[0] : m_pHyObject);
    }
    for (HyObject3D*& body : m_pBody)
        if (body) {
            body->Destroy();
            body = nullptr;
        }
}

// A constructor cannot return a failure, so a missing flip-book body refuses the animal here.
bool CZM02AAI::Init()
{
    for (HyObject3D* body : m_pBody)
        if (!body)
            return false;
    return CZakoSmallAnimal::Init();
}

const SEnemyStateHandler* CZM02AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZm02ASet, state))
        return h;
    return CZakoSmallAnimal::GetStateHandler(state);
}

int CZM02AAI::Change_WaitMode() { return SetState(ZM02A_WAIT, STATELV_NORMAL); }
int CZM02AAI::Change_AttackMode() { return SetState(ZM02A_ATTACK_READY, STATELV_NORMAL); }
int CZM02AAI::Change_DeadMode() { return SetState(ZM02A_DEAD, STATELV_DEAD); }
int CZM02AAI::Change_EndMode() { return SetState(ZM02A_END, STATELV_DEAD); }

// The frame number carries over to the new set, wrapped into its length, so a dying animal goes on
// from the same frame.
void CZM02AAI::FlipBook(int first, float speed)
{
    m_PatAnim.m_pTable = &m_pBody[first];
    m_PatAnim.m_FrameNum = ZM02A_FLIP_FRAMES;
    m_PatAnim.m_Frame %= ZM02A_FLIP_FRAMES;
    m_PatAnim.m_Speed = speed;
}

// ---- The lift's space ----

void CZM02AAI::TranslateNorimonoVector(KfVectorNNGL& v, unsigned dir)
{
    if (dir == 0)
        ZakoMiniNeighbours()->ElevatorToWorld(&v);
    else
        ZakoMiniNeighbours()->ElevatorToLift(&v);
}

void CZM02AAI::GetCenterPos(KfVectorNNGL& out)
{
    CZakoSmallAnimal::GetCenterPos(out);
    ZakoMiniNeighbours()->ElevatorToWorld(&out);
}

// Without a camera the animal counts as very far away. A height gap smaller than m_HeightOffset is
// ignored: with an offset of 2, a camera 1.5 above is measured as level.
float CZM02AAI::GetDistance()
{
    KfVectorNNGL camera;
    if (!CamCtrlMgr_GetCamPosition(&camera))
        return 1e8f;
    KfVectorNNGL p;
    GetPos(p);
    TranslateNorimonoVector(p, 0);
    KfVectorNNGL d = p - camera;
    d.w = 0.0f;
    if (std::fabs(d.y) < m_HeightOffset)
        d.y = 0.0f;
    return KfGetVectorScalar(&d);
}

// Height does not count here, and target must be in world space, since only the animal's own point
// is converted.
float CZM02AAI::GetDistanceToTarget(const KfVectorNNGL* target)
{
    if (!target)
        return 1e8f;
    KfVectorNNGL p;
    GetPos(p);
    TranslateNorimonoVector(p, 0);
    return std::hypot(p.x - target->x, p.z - target->z);
}

// Collision and drawing share this matrix, so they agree. The extra yaw comes last, which turns
// the tilted body about its own axis and leaves m_Rot.y, the heading, alone.
void CZM02AAI::BuildMatrix(KfMatrixNNGL* out)
{
    ZakoMiniNeighbours()->ElevatorMatrix(out);
    KfTranslateMatrix(out, out, &m_Pos);
    KfRotateMatrixXYZ(out, out, m_Rot.x, m_Rot.y, m_Rot.z);
    KfRotateMatrixY(out, out, m_ExtraYaw);
}

int CZM02AAI::CalcCollisionMatrix()
{
    BuildMatrix(&m_CollisionMatrix);
    return 1;
}

int CZM02AAI::CalcDrawMatrix()
{
    BuildMatrix(&m_DrawMatrix);
    return 1;
}

int CZM02AAI::IsJumpAttack(KfVectorNNGL& out)
{
    if (m_State != ZM02A_ATTACK_READY && m_State != ZM02A_ATTACK_JUMPING)
        return 0;
    out = m_JumpTarget;
    return 1;
}

// ---- Where to run ----

int CZM02AAI::NearestCheckPoint() const
{
    float best = kNoPoint;
    int nearest = 0;
    for (int i = 0; i < ZM02A_CHECK_POINTS; ++i) {
        const float d = std::hypot(g_fElevChkPnts[i].m_X - m_Pos.x, g_fElevChkPnts[i].m_Z - m_Pos.z);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

// About one time in five the animal stays around its nearest point; otherwise it goes to a linked
// one, with even odds between two links. Only m_LinkB may be -1, so each point needs a valid
// m_LinkA. The goal is drawn within the point's radius, and as that distance is drawn evenly,
// goals gather towards the centre.
void CZM02AAI::DecideNextMovePoint()
{
    int point = NearestCheckPoint();
    if (ZellRandomI(100) > 19) {
        const SZakoMiniCheckPoint& from = g_fElevChkPnts[point];
        point = from.m_LinkB == -1 || ZellRandomI(100) > 49 ? from.m_LinkA : from.m_LinkB;
    }
    const SZakoMiniCheckPoint& to = g_fElevChkPnts[point];
    const float radius = ZellRandomF() * to.m_Radius;
    const int angle = int(ZellRandomStep(&_zell_random_seed_int) & 0xFFFF);
    m_MovePoint = KfPoint(to.m_X + KfCos(angle) * radius, m_Pos.y, to.m_Z + KfSin(angle) * radius);
}

// ---- 529: wander ----

void CZM02AAI::ZM02A_WAIT_Init()
{
    ChangeMotion(ZM02A_MOT_WAIT, 0, 0.0f, 0.0f, ZM02A_BANK, 0);
    m_bJump = 0;
    m_FamilyWord = ZAKO_REPEL_SOFT;
    m_MoveTimer = kRunBase + float(KfRandomI(kRunSpread));
    m_PauseTime = 0.0f;
    DecideNextMovePoint();
    m_OnScreenTime = m_OffScreenTime = 0.0f;
}

// Alternates runs of about 40 to 80 frames with pauses of 20 to 30. Mode 1 follows the turn table,
// 3 turns towards m_MovePoint and 4 runs straight on. Reaching a point draws the next and returns
// to mode 1, which lasts only until the point is farther than ZM02A_REACHED or the animal has been
// stuck too long.
void CZM02AAI::ZM02A_WAIT_Exec()
{
    const float step = Step();
    KfVectorNNGL root;
    GetBasePos(root);
    KfVectorNNGL p = root;
    if (m_bWallContact)
        m_StuckTime += step;
    KfVectorNNGL gap = root - m_MovePoint;
    gap.w = 0.0f;
    const float d = KfGetVectorScalar(&gap);

    if (m_PauseTime > 0.0f) {
        m_PatAnim.m_Speed = 0.0f;
        m_PauseTime -= step;
    } else {
        m_PatAnim.m_Speed = kRunPattern;
        m_MoveTimer -= step;
        if (m_MoveTimer < 0.0f) {
            m_PauseTime = kPauseBase + float(KfRandomI(kPauseSpread));
            m_MoveTimer = kRunBase + float(KfRandomI(kRunSpread));
        }
        p += Front() * (m_ForwardSpeed * step);
        if (m_MoveMode == 1) {
            m_Rows.Step(m_Rot.y, kRowTurn, m_Speed, step);
            if (d > ZM02A_REACHED)
                m_MoveMode = 3;
            if (m_StuckTime > kStuckWander) {
                DecideNextMovePoint();
                m_MoveMode = 3;
                m_StuckTime = 0.0f;
            }
        }
        // Leaving the wander, it starts its turn in the same frame.
        if (m_MoveMode == 3 && IsActive() &&
            ZakoMini_TurnToward(m_Rot.y, root, m_MovePoint, ZM02A_TURN_K, m_Speed, step))
            m_MoveMode = 4;
        if (m_MoveMode == 3 || m_MoveMode == 4) {
            // Running at a goal allows less wall contact than wandering, 24 against 40, before
            // another point is drawn.
            if (m_StuckTime > kStuckRun) {
                DecideNextMovePoint();
                m_StuckTime = 0.0f;
            }
            if (d < ZM02A_REACHED) {
                DecideNextMovePoint();
                m_MoveMode = 1;
                m_MoveTimer = kRunAfterReach;
            }
            if (m_MoveMode == 4 && d > ZM02A_LOST)
                m_MoveMode = 3;
        }
    }
    SetBasePos(p);

    // Even paused, the animal may start a leap.
    if (IsInScreen() && (!pEnemyMgr || pEnemyMgr->GetAttackPermissionMini(this, 0, 2.0f))) {
        m_JumpStart = root;
        KfVectorNNGL camera = KfPoint(0.0f, 0.0f, 0.0f);
        ZakoMiniNeighbours()->PlayerPosition(2, 1.0f, &camera);
        // The camera comes in world space while root is in the lift's, so the line between them
        // needs this conversion first.
        TranslateNorimonoVector(camera, 1);
        KfVectorNNGL toward = m_JumpStart - camera;
        toward.w = 0.0f;
        KfNormalizeVector(&toward, &toward);
        m_JumpTarget = camera + toward * ZM02A_LEAP_SHORT;
        m_JumpTarget.w = 1.0f;
        if (EnemyMgr_CanJumpAttack(this, &m_JumpTarget))
            SetMode(ENEMYMODE_Attack);
    }
    // d is the distance to m_MovePoint, not to the camera. The drop is nearly a step: 100 below
    // 9.6, and at 9.61 already (0 + 0.4) x 100 = 40.
    m_CamWeight = d < kNearWeight ? 100.0f : (std::max(0.75f - (d - kNearWeight) * 100.0f, 0.0f) + 0.4f) * 100.0f;
}

// ---- 530, 531: death and end ----

void CZM02AAI::ZM02A_DEAD_Init()
{
    m_Knock = KfPoint(0.0f, 0.0f, 0.0f);
    FlipBook(ZM02A_FLIP_FRAMES, 1.0f);
    m_CamWeight = 1.0f;
    m_bFloorFollow = 0;
    m_LandedCount = 0;
    BigJoltWithFade();
    DeathCry();
    SetDeadEffect();
}

// An animal killed on the ground ends in its first frame. One in the air falls to its take-off
// height and lies there until 90 frames after its death began, so a landing at frame 30 leaves 60
// more.
void CZM02AAI::ZM02A_DEAD_Exec()
{
    if (!m_bJump) {
        SetMode(ENEMYMODE_End);
        return;
    }
    if (m_LandedCount > 0) {
        if (m_StateTimer > kDeadLinger)
            SetMode(ENEMYMODE_End);
        return;
    }
    if (FallTo(m_Knock, m_JumpStart.y, kDeadDrift))
        ++m_LandedCount;
}

void CZM02AAI::ZM02A_END_Init() { m_Rot.x = kEndTilt; }

// ---- 532, 533: appearances ----

void CZM02AAI::AppearInit(int motion)
{
    ChangeMotion(motion, 0, 0.0f, 0.0f, ZM02A_BANK, 1);
    m_bJump = 0;
    m_Main.m_nLoopCount = 1;
    // The appearance faces a quarter turn (0x4000 of 0x10000) off the heading; both Exits take it
    // back, so the amounts must match.
    m_Rot.y = (m_Rot.y + kQuarter) & 0xFFFF;
    m_MoveTimer = 0.0f;
    m_FamilyWord = ZAKO_REPEL_SOFT;
}

void CZM02AAI::ZM02A_APPEAR_Init() { AppearInit(ZM02A_MOT_APPEAR); }
void CZM02AAI::ZM02A_APPEAR_JUMP_Init() { AppearInit(ZM02A_MOT_APPEAR_JUMP); }

void CZM02AAI::ZM02A_APPEAR_Exec()
{
    KfVectorNNGL p;
    GetBasePos(p);
    SetBasePos(p);
    // Until m_StartCount runs out the motion stays frozen at the speed 0 that AppearInit gave it,
    // and the 46 frames are not counted.
    if (m_StartCount > 0.0f)
        return;
    m_Main.m_fSpeed = 1.0f;
    m_MoveTimer += Step();
    if (m_MoveTimer > kAppearFrames) {
        m_MovePoint = p + Front() * kAppearStride;
        SetMode(ENEMYMODE_Wait);
    }
}

void CZM02AAI::ZM02A_APPEAR_Exit()
{
    m_Rot.y = (m_Rot.y - kQuarter) & 0xFFFF;
    const SZakoMiniCheckPoint& c = g_fElevChkPnts[NearestCheckPoint()];
    m_MovePoint = KfPoint(c.m_X, m_Pos.y, c.m_Z);
}

void CZM02AAI::ZM02A_APPEAR_JUMP_Exit() { m_Rot.y = (m_Rot.y - kQuarter) & 0xFFFF; }

// ---- 534-537: the attack ----

void CZM02AAI::ZM02A_ATTACK_READY_Init()
{
    m_CamWeight = 300.0f;
    m_PatAnim.m_Speed = 1.0f;
    m_bFloorFollow = 0;
    // The screen times restart here, so the bite's test weighs only what was seen during the
    // attack.
    m_OnScreenTime = m_OffScreenTime = 0.0f;
}

void CZM02AAI::ZM02A_ATTACK_READY_Exec()
{
    const float step = Step();
    KfVectorNNGL root;
    GetBasePos(root);
    KfVectorNNGL p = root + Front() * (m_ForwardSpeed * kReadyStride * step);
    KfVectorNNGL player = KfPoint(0.0f, 0.0f, 0.0f);
    ZakoMiniNeighbours()->PlayerPosition(0, 1.0f, &player);
    TranslateNorimonoVector(player, 1);
    if (IsActive() && ZakoMini_TurnToward(m_Rot.y, root, player, ZM02A_TURN_K, m_Speed, step))
        SetState(ZM02A_ATTACK_JUMPING, STATELV_NORMAL);
    SetBasePos(p);
}

// Shared by ready, leap and bite; as it turns floor following on, each Init that follows turns it
// off again.
void CZM02AAI::ZM02A_ATTACK_Exit()
{
    m_CamWeight = 100.0f;
    m_bFloorFollow = 1;
}

void CZM02AAI::ZM02A_ATTACK_JUMPING_Init()
{
    m_CamWeight = 300.0f;
    m_FamilyWord = ZAKO_REPEL_NONE;
    m_PatAnim.m_Speed = 0.0f;
    m_ExtraYaw = 0;
    m_bJump = 1;
    m_Spin = int((1.0f - 2.0f * ZellRandomF()) * kSpinRange);
    GetBasePos(m_JumpStart);
    KfVectorNNGL span = m_JumpTarget - m_JumpStart;
    span.w = 0.0f;
    m_JumpLength = KfGetVectorScalar(&span);
    // A longer leap takes longer and rises higher: 16 units give 22 frames and a height of 3. The
    // constant 12 also keeps the duration above zero for the division in the Exec.
    m_JumpDuration = 0.625f * m_JumpLength + 12.0f;
    m_JumpHeight = 0.125f * m_JumpLength + 1.0f;
    m_bFloorFollow = 0;
}

// The path is a line plus half a sine wave, while tilt and extra yaw grow evenly with t: halfway
// the rise is full and the tilt -6912, and at the target it is -13824, about 76 degrees.
void CZM02AAI::ZM02A_ATTACK_JUMPING_Exec()
{
    const float t = m_StateTimer / m_JumpDuration;
    KfVectorNNGL p = m_JumpStart * (1.0f - t) + m_JumpTarget * t;
    p.y += KfSin(int(32768.0f * t)) * m_JumpHeight;
    p.w = 1.0f;
    m_Rot.x = int(float(kLeapTilt) * t);
    m_ExtraYaw = int(float(m_Spin) * t);
    SetBasePos(p);
    if (t >= 1.0f)
        SetState(ZM02A_ATTACK_CATCHING, STATELV_NORMAL);
}

void CZM02AAI::ZM02A_ATTACK_CATCHING_Init()
{
    m_CamWeight = 500.0f;
    m_PatAnim.m_Speed = 0.5f;
    m_bFloorFollow = 0;
}

// This state leaves the place and pose of the leap's end as they are and bites once the timer
// passes 20. An animal seen for less time than unseen falls without biting.
void CZM02AAI::ZM02A_ATTACK_CATCHING_Exec()
{
    if (m_StateTimer <= kBiteFrame)
        return;
    if (m_OnScreenTime > m_OffScreenTime && IsInScreen())
        EnemyMgr_SetPlayerDamage(-2, ZM02A_BITE_KIND, this);
    SetState(ZM02A_ATTACK_FALLING, STATELV_NORMAL);
}

void CZM02AAI::ZM02A_ATTACK_FALLING_Init()
{
    m_Knock = KfPoint(0.0f, 0.0f, 0.0f);
    m_CamWeight = 10.0f;
    m_bFloorFollow = 0;
}

void CZM02AAI::ZM02A_ATTACK_FALLING_Exec()
{
    // Levels out by a sixth each call, from -13824 to -11520 to -9600. Whole-number division stops
    // short once fewer than 6 units are left, so the Exit sets zero.
    m_Rot.x -= m_Rot.x / 6;
    if (FallTo(m_Knock, m_JumpStart.y, kFallBack))
        SetMode(ENEMYMODE_Wait);
}

void CZM02AAI::ZM02A_ATTACK_FALLING_Exit()
{
    m_bFloorFollow = 1;
    m_Rot.x = 0;
    m_ExtraYaw = 0;
}
