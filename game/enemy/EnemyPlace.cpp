// Where an enemy is and where it may go: positions, node queries, turning, root
// motion, the capsule and matrices, mounts, the random decisions and the push-down
// places.
#include "game/enemy/EnemyBase.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/stage/articles/base/ArticleMount.h"
#include "graphics/HyCamera.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyVector.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

// Row 0 is the reference and only differences from it are used: place 1 lies at (5.016, 0, -2) and
// place 2 at (-6.837, 0, -3.312) from the first enemy, before turning. The last column is the
// priority, equal for places 1 and 2, so distance decides between them.
const SDownPos DownPosTbl[3] = {{0.559f, 0.0f, -15.0f, 0}, {5.575f, 0.0f, -17.0f, 1}, {-6.278f, 0.0f, -18.312f, 1}};

namespace {

// Angles are integers with 65536 to the full turn, so a difference can be wrapped with a 16-bit
// mask.
constexpr int kHalfTurn = 32768;
constexpr int kFullTurn = 65536;
constexpr int kQuarterTurn = 16384;
constexpr int kGameCamera = 5;
// The node the type tables' centre stands for when it is not the position.
constexpr int kCentreNode = 29;
// The players' car: the article with this id answers parameter 4, its heading.
constexpr int kVehicleArticleId = 276;
// About 4.7 degrees a call, before ConvertPlusRot scales it down.
constexpr int kForwardStep = 864;
// Returned as a distance when there is nothing to measure to, so that "is it near" tests fail.
constexpr float kFar = 1e8f;

int Heading(float x, float z) { return KfArcTan2(x, z); }

// The turn a yaw gives (x, z), as the enemy turns its root motion.
void TurnByYaw(KfVectorNNGL* v, int yaw)
{
    // Both results are made from the old x and z before either is written. A quarter turn (sine 1,
    // cosine 0) takes (0, 1) to (1, 0), that is +z to +x.
    const float s = KfSin(yaw), c = KfCos(yaw);
    const float x = s * v->z + c * v->x;
    const float z = c * v->z - s * v->x;
    v->x = x;
    v->z = z;
}

float HorizontalLength(const KfVectorNNGL& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

int CameraPosition(KfVectorNNGL* out) { return CamCtrlMgr_GetCamPosition(out); }
int CameraTarget(KfVectorNNGL* out) { return CamCtrlMgr_GetCamTarget(out); }

bool Alive(const CEnemyBase* e) { return e->m_HP > 0.0f; }

// A living zako in push-down at the place.
bool PlaceHeld(int place)
{
    CEnemyNeighbours* n = EnemyNeighbours();
    // Every slot is scanned, this enemy's own included, and a null slot is skipped.
    for (int i = 0; i < ENEMY_ZAKO_SLOTS; ++i)
        if (const CEnemyBase* z = n->Zako(i))
            if (Alive(z) && z->m_bPushDown && z->m_PushDownPlace == place)
                return true;
    return false;
}

} // namespace

// ---- Position ----

void CEnemyBase::GetPos(KfVectorNNGL& out)
{
    // A pending position answers in place of m_Pos. If it was set with keepHeight it already
    // contains the height offset; otherwise the offset was taken off or never included, and is
    // added here.
    if (m_bPosPending) {
        out = m_PendingPos;
        if (!m_bPendingKeepHeight)
            out.y += m_HeightOffset;
        return;
    }
    out = m_Pos;
    out.y += m_HeightOffset;
}

void CEnemyBase::GetBasePos(KfVectorNNGL& out)
{
    if (!m_bPosPending) {
        out = m_Pos;
        return;
    }
    out = m_PendingPos;
    if (m_bPendingKeepHeight)
        out.y -= m_HeightOffset;
}

void CEnemyBase::GetBasePosQuick(KfVectorNNGL& out) { out = m_Pos; }

// The move is only recorded here, and m_Pos stays as it is. With a height offset of 2, y = 10 is
// stored as 8 without keepHeight and as 10 with it; GetPos gives 10 and GetBasePos 8 either way.
// The flag matters when the offset changes while the move is pending: with keepHeight GetPos stays
// at 10, without it GetBasePos stays at 8.
void CEnemyBase::SetPos(KfVectorNNGL& v, unsigned keepHeight)
{
    m_PendingPos = v;
    m_bPosPending = 1;
    m_bPendingKeepHeight = keepHeight ? 1 : 0;
    if (!keepHeight)
        m_PendingPos.y -= m_HeightOffset;
}

// Writes m_Pos at once but does not clear a pending position, which GetPos would still prefer.
void CEnemyBase::SetPosQuick(KfVectorNNGL& v)
{
    m_Pos = v;
    m_Pos.y -= m_HeightOffset;
}

void CEnemyBase::SetBasePos(KfVectorNNGL& v)
{
    m_PendingPos = v;
    m_bPosPending = 1;
    // The value is a base position, without the offset, so GetPos has to add it.
    m_bPendingKeepHeight = 0;
}

void CEnemyBase::SetBasePosQuick(KfVectorNNGL& v) { m_Pos = v; }

void CEnemyBase::GetCenterPos(KfVectorNNGL& out)
{
    if (m_bCenterFromPos) {
        GetPos(out);
        return;
    }
    KfVectorNNGL end;
    GetNodePos(out, kCentreNode);
    GetEndNodePos(end, kCentreNode);
    // x and z follow the current pose, but the height comes from the motion's last frame, so it
    // does not bob with the animation.
    out.y = end.y;
}

void CEnemyBase::GetCenterPosForLynch(KfVectorNNGL& out)
{
    // Frame 0 of the motion is used here, so the centre does not depend on how far the motion has
    // played.
    if (m_bCenterFromPos)
        GetPos(out);
    else
        GetNodePosByFrameNo(out, kCentreNode, 0.0f);
}

// ---- Directions and distances ----

void CEnemyBase::RotateVector(KfVectorNNGL* v)
{
    TurnByYaw(v, m_Rot.y);
    if (!m_bLockHeight)
        v->y = 0.0f;
}

// Unlike RotateVector this keeps y and adds the height offset, since node positions start from
// m_Pos, which lacks it.
void CEnemyBase::RotateNodeVector(KfVectorNNGL& v)
{
    TurnByYaw(&v, m_Rot.y);
    v.y += m_HeightOffset;
}

float CEnemyBase::GetDistance()
{
    KfVectorNNGL camera, pos;
    if (!CameraPosition(&camera))
        return kFar;
    GetPos(pos);
    KfVectorNNGL d = pos - camera;
    // A height difference smaller than the height offset counts as level: with an offset of 2, a
    // difference of 1.5 becomes 0 while one of 3 counts in full.
    if (std::fabs(d.y) < std::fabs(m_HeightOffset))
        d.y = 0.0f;
    return KfGetVectorScalar(&d);
}

float CEnemyBase::GetDistanceToTarget(const KfVectorNNGL* p)
{
    if (!p)
        return kFar;
    KfVectorNNGL pos;
    GetPos(pos);
    return HorizontalLength(*p - pos);
}

int CEnemyBase::GetNearestPlayer()
{
    const int now = PlMgr_GetNowPlayer(0);
    // Only the answer 2 leads to a comparison, and an equal distance then goes to player 0.
    // Without a player manager the 2 itself is returned.
    if (now != 2 || !pPlayerMgr)
        return now;
    KfVectorNNGL pos, p0, p1;
    GetPos(pos);
    pPlayerMgr->GetPlayerPosition(&p0, 0, 1.0f, 0);
    pPlayerMgr->GetPlayerPosition(&p1, 1, 1.0f, 0);
    KfVectorNNGL d0 = p0 - pos, d1 = p1 - pos;
    return KfGetVectorScalar(&d1) < KfGetVectorScalar(&d0) ? 1 : 0;
}

// On a 0 result neither rot nor dist has been written.
int CEnemyBase::GetInfoToPlayer(KfRotationWIN& rot, float& dist)
{
    KfVectorNNGL camera, pos;
    if (!CameraPosition(&camera))
        return 0;
    GetPos(pos);
    HyVectorToRotation(&rot, &pos, &camera);
    KfVectorNNGL d = camera - pos;
    dist = KfGetVectorScalar(&d);
    return 1;
}

int CEnemyBase::ConvertPlusRot(int step)
{
    // An enemy that moves less turns more slowly, but never below 30 percent of the step. For a
    // step of 864, a move distance of 0.2 gives 432, 0 gives 259, and 0.4 or more gives the full
    // 864.
    const float rate = std::clamp(m_MoveDist / 0.4f, 0.3f, 1.0f);
    return int(float(step) * rate);
}

int CEnemyBase::IsInScreen(float radius)
{
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    if (!camera)
        return 0;
    KfVectorNNGL pos;
    GetPos(pos);
    return camera->CheckInnerSphere(nullptr, &pos, radius, CamMgr_GetScreenPtr(kGameCamera)) ? 1 : 0;
}

// The second argument has no effect: the attack lock and side-facing enemies always
// count as in front.
int CEnemyBase::IsFrontCamera(int halfAngle, unsigned)
{
    HyCamera* camera = CamMgr_GetCameraPtr(kGameCamera);
    if (!camera)
        return 0;
    if (EnemyMgr_IsAttackLock() || m_FacingSide != 2)
        return 1;
    KfVectorNNGL eye, target, pos;
    camera->GetPosition(&eye);
    camera->GetTarget(&target);
    GetPos(pos);
    KfVectorNNGL e = pos - eye, c = target - eye;
    // Dropping the height makes this a comparison of headings, so looking up or down does not
    // change the answer.
    e.y = c.y = 0.0f;
    e.w = c.w = 0.0f;
    KfNormalizeVector(&e, &e);
    KfNormalizeVector(&c, &c);
    unsigned w = 0, h = 0;
    GetResolution(&w, &h);
    const float aspect = h ? float(w) / float(h) : 1.0f;
    // The half angle is meant for a 4:3 screen, where the factor is 1. At 16:9 it is 4/3, so 8192
    // becomes 10922. The cosine falls as the angle grows, hence a larger inner product means
    // inside the limit.
    const int angle = int(float(halfAngle) * (aspect * 3.0f * 0.25f));
    return KfCos(angle) < KfInnerProduct(&e, &c) ? 1 : 0;
}

// ---- Turning ----

int CEnemyBase::MayTurn() const { return m_LifeTimer >= m_TurnDelay && !m_bTurnLock; }

// Turns the shorter way towards goal and returns 1 once there. From yaw 60000 to goal 2000 the
// masked difference is 7536, so a step of 864 gives 60864; an exact half turn goes the plus way.
int CEnemyBase::TurnStep(int goal, int step)
{
    const int d = (goal - m_Rot.y) & 0xFFFF;
    if (d <= step || d >= kFullTurn - step) {
        // Within one step the yaw snaps to the goal, which prevents swinging around it. The goal
        // is stored as given, unwrapped; the mask above copes with that on the next call.
        m_Rot.y = goal;
        return 1;
    }
    if (d <= kHalfTurn) {
        m_Rot.y += step;
        if (m_Rot.y >= kFullTurn)
            m_Rot.y -= kFullTurn;
    } else {
        m_Rot.y -= step;
        if (m_Rot.y < 0)
            m_Rot.y += kFullTurn;
    }
    return 0;
}

int CEnemyBase::TurnToPlayer(int step, int)
{
    KfVectorNNGL camera, pos;
    if (!MayTurn() || !CameraPosition(&camera))
        return 0;
    GetPos(pos);
    // A step of half a turn or more skips the slowing by ConvertPlusRot. TurnStep then reaches any
    // goal in a single call, since every difference is within a half turn one way or the other.
    const int s = step >= kHalfTurn ? kHalfTurn : ConvertPlusRot(step);
    return TurnStep(Heading(camera.x - pos.x, camera.z - pos.z), s);
}

int CEnemyBase::TurnToInvertCamera(int step, int offset)
{
    KfVectorNNGL camera, target;
    if (!MayTurn() || !CameraPosition(&camera) || !CameraTarget(&target))
        return 0;
    // Taking off half a turn makes the enemy face against the camera's view direction, with offset
    // added on top.
    const int goal = Heading(target.x - camera.x, target.z - camera.z) + offset - kHalfTurn;
    return TurnStep(goal, ConvertPlusRot(step));
}

// Only the direction to target counts; its height and distance have no effect.
int CEnemyBase::TurnToTarget(const KfVectorNNGL* target, int step, int offset)
{
    if (!target || !MayTurn())
        return 0;
    KfVectorNNGL pos;
    GetPos(pos);
    return TurnStep(Heading(target->x - pos.x, target->z - pos.z) + offset, ConvertPlusRot(step));
}

// The players' viewpoint is the camera position (what the player manager gives for
// both players).
int CEnemyBase::TurnToPlayerForward(int, int, float factor)
{
    KfVectorNNGL eye, target;
    if (!MayTurn() || !CameraPosition(&eye))
        return 0;
    if (m_FacingSide == 2) {
        if (!CameraTarget(&target))
            return 0;
        KfVectorNNGL ahead = target - eye, toRoot = eye - m_Pos;
        ahead.w = 0.0f;
        KfNormalizeVector(&ahead, &ahead);
        // The aim is a point on the view line, ahead of the eye by the enemy's distance times
        // factor. At distance 100 a factor of 0.5 aims 50 ahead; a factor of 0 aims at the eye
        // itself.
        const KfVectorNNGL aim = eye + ahead * (KfGetVectorScalar(&toRoot) * factor);
        return TurnStep(Heading(aim.x - m_Pos.x, aim.z - m_Pos.z), ConvertPlusRot(kForwardStep));
    }
    KfVectorNNGL pos;
    GetPos(pos);
    int32_t heading = 0;
    ArticleMgr_GetParamFromID(kVehicleArticleId, 4, &pos, &heading);
    // Side 0 looks a quarter turn to the plus side of the car's heading, the other side a quarter
    // turn to the minus side.
    heading += m_FacingSide == 0 ? kQuarterTurn : -kQuarterTurn;
    KfVectorNNGL d = eye - pos;
    d.w = 0.0f;
    KfVectorNNGL r = d;
    TurnByYaw(&r, heading);
    // The weight depends on the distance to the eye, so it must be taken before d is normalized.
    // It is 0.3 at 50 or nearer, 0.8 at 100 and 1.3 at 150 or farther, so it can pass 1.
    const float t = (std::clamp(KfGetVectorScalar(&d), 50.0f, 150.0f) - 20.0f) / 100.0f;
    KfNormalizeVector(&d, &d);
    KfNormalizeVector(&r, &r);
    KfVectorNNGL way;
    KfInterpolateVector(&way, &r, &d, t);
    // The point serves only as a direction from pos. TurnToTarget applies ConvertPlusRot itself,
    // so the step is passed unscaled.
    const KfVectorNNGL goal = pos + way;
    return TurnToTarget(&goal, kForwardStep, 0);
}

// ---- Node queries ----

// The controller answers in model space, from the root node: the enemy turns that by
// its yaw, lifts it by the height offset and puts it at a root position.
void CEnemyBase::NodeToWorld(KfVectorNNGL& out, KfVectorNNGL v, const KfVectorNNGL& root)
{
    RotateNodeVector(v);
    out = root + v;
    out.w = 1.0f;
}

void CEnemyBase::GetNodePos(KfVectorNNGL& out, int node)
{
    KfVectorNNGL v;
    CMotionUnion::GetNodePos(v, node);
    // The root is m_Pos, so a position still pending does not show in node queries.
    NodeToWorld(out, v, m_Pos);
}

void CEnemyBase::GetPrevNodePos(KfVectorNNGL& out, int node)
{
    KfVectorNNGL v;
    CMotionUnion::GetPrevNodePos(v, node);
    // Only the root and the pose are the previous ones; the yaw and the height offset are the
    // current ones.
    NodeToWorld(out, v, m_PrevPos);
}

void CEnemyBase::GetNodePosByFrameNo(KfVectorNNGL& out, int node, float frame)
{
    // The controller answers the current frame through the node query, which is ours
    // (in world space): that case is taken to its own query here.
    KfVectorNNGL v;
    const HyMotion* m = m_Main.m_pMotion;
    // frame counts from the motion's start frame, so the start is added before comparing with the
    // controller's frame.
    if (m && m_Main.m_fFrame == m->GetStartMotionFrame() + frame)
        CMotionUnion::GetNodePos(v, node);
    else
        CMotionUnion::GetNodePosByFrameNo(v, node, frame);
    NodeToWorld(out, v, m_Pos);
}

void CEnemyBase::GetEndNodePos(KfVectorNNGL& out, int node)
{
    const float last = m_Main.m_pMotion ? m_Main.m_pMotion->GetMaxMotionFrame() : 0.0f;
    GetNodePosByFrameNo(out, node, last);
}

// The enemy's placement at its centre times the node's model-space matrix (unit for a
// node the controller does not have).
void CEnemyBase::GetNodeMatrix(KfMatrixNNGL& out, int node) { NodeMatrixToWorld(out, node, 0); }
void CEnemyBase::GetPrevNodeMatrix(KfMatrixNNGL& out, int node) { NodeMatrixToWorld(out, node, 1); }

void CEnemyBase::NodeMatrixToWorld(KfMatrixNNGL& out, int node, int previous)
{
    KfMatrixNNGL place, local;
    // The placement is built on GetPos, so it includes a pending position and the height offset.
    // It is the current placement for the previous matrix too; only the node's local matrix
    // differs.
    CalcMatrix(place);
    KfUnitMatrix(&local);
    if (previous)
        CMotionUnion::GetPrevNodeMatrix(local, node);
    else
        CMotionUnion::GetNodeMatrix(local, node);
    KfMulMatrix4x3(&out, &local, &place);
}

// ---- Matrices and capsule ----

namespace {

void Placement(KfMatrixNNGL* out, const KfVectorNNGL& at, const KfRotationWIN& rot)
{
    KfUnitMatrix(out);
    KfTranslateMatrix(out, out, &at);
    KfRotateMatrixXYZ(out, out, rot.x, rot.y, rot.z);
}

} // namespace

int CEnemyBase::CalcCollisionMatrix()
{
    // Collision and drawing are placed at m_Pos, without the height offset or a pending move,
    // whereas CalcMatrix goes by GetPos.
    Placement(&m_CollisionMatrix, m_Pos, m_Rot);
    return 1;
}

int CEnemyBase::CalcDrawMatrix()
{
    Placement(&m_DrawMatrix, m_Pos, m_Rot);
    return 1;
}

void CEnemyBase::CalcMatrix(KfMatrixNNGL& out)
{
    KfVectorNNGL pos;
    GetPos(pos);
    Placement(&out, pos, m_Rot);
}

void CEnemyBase::SetCapsule()
{
    const int nodes = m_pTarget ? m_pTarget->GetNodeCount() : 0;
    KfVectorNNGL a, b;
    // Node 31 exists only in models with at least 32 nodes. Smaller ones get a short upright axis
    // of 0.1 above node 1, or above the position when there is no node 1.
    if (nodes > 31) {
        GetNodePos(a, 31);
        GetNodePos(b, 1);
    } else {
        if (nodes >= 2)
            GetNodePos(b, 1);
        else
            GetPos(b);
        a = b;
        a.y += 0.1f;
    }
    const KfVectorNNGL h = a - b;
    KfVectorNNGL q = b;
    // The middle keeps node 1's x and z but takes its height from the root. The axis runs the node
    // distance to both sides: with the middle at height 1.0 and node 31 higher than node 1 by 0.6,
    // the ends are at 1.6 and 0.4.
    q.y = m_Pos.y + m_HeightOffset;
    m_Capsule.p0 = q + h;
    m_Capsule.p1 = q - h;
    m_Capsule.p0.w = m_Capsule.p1.w = 1.0f;
}

// ---- Root motion ----

int CEnemyBase::Approach()
{
    KfVectorNNGL d;
    if (!GetMotionDiff(&d))
        return 0;
    RotateVector(&d);
    if (!m_bLockHeight)
        d.y = 0.0f;
    // Kept in world space for MountExec, which turns it into the seat's space. If the motion gives
    // no difference, the earlier value stays.
    m_RootMotion = d;
    m_Pos.x += d.x;
    m_Pos.z += d.z;
    if (m_bLockHeight)
        m_Pos.y += d.y;
    return 1;
}

void CEnemyBase::FirstApproach(const KfVectorNNGL* v)
{
    if (!v)
        return;
    KfVectorNNGL d = *v;
    RotateVector(&d);
    // y is added without a test because RotateVector has already zeroed it unless m_bLockHeight is
    // set.
    if (m_Type == 28 || m_fFirstFrameOffset >= 1.0f || m_bFirstApproach) {
        m_Pos.x += d.x;
        m_Pos.y += d.y;
        m_Pos.z += d.z;
    }
}

// A refused change leaves the height offset as it was.
int CEnemyBase::ChangeMotion(int motion, unsigned link, float start, float speed, int bank, unsigned noRemap)
{
    const int r = CMotionUnion::ChangeMotion(motion, link, start, speed, bank, noRemap);
    if (r)
        UpdateHeightOffset();
    return r;
}

// ---- Mounts ----

void CEnemyBase::MountInit()
{
    m_Mount.m_bRide = 0;
    m_Mount.m_MountId = 0;
    m_Mount.m_MountNo = 0;
    m_Mount.m_bAlightAtEnd = 0;
    m_Mount.m_bFollowRot = 0;
}

// Starts a ride, or returns 0 with the mount state untouched if the article has no mount object.
// The RideOn here is matched by the RideOff in MountAlight.
int CEnemyBase::MountRideRequest(int id, int seat, uint32_t flags)
{
    CIArticle_Mount* mount = ArticleMgr_GetMountObject(id);
    if (!mount)
        return 0;
    m_Mount.m_MountNo = mount->GetMountNo(seat);
    m_Mount.m_bRide = 1;
    m_Mount.m_MountId = id;
    m_Mount.m_bAlightAtEnd = (flags & ENEMY_CF_MOUNT_ALIGHT_AT_END) ? 1 : 0;
    m_Mount.m_bFollowRot = (flags & ENEMY_CF_MOUNT_FOLLOW_ROT) ? 1 : 0;
    m_Mount.m_bReach = 0;
    m_Mount.m_RideTime = 0.0f;
    mount->RideOn();
    KfMatrixNNGL seatMatrix, inverse;
    mount->GetMountMatrix(m_Mount.m_MountNo, &seatMatrix);
    nnInvertMatrix(&inverse, &seatMatrix);
    KfVectorNNGL base;
    GetBasePos(base);
    base.w = 1.0f;
    // The base position is stored relative to the seat, so the enemy does not jump when the ride
    // starts. With an unrotated seat at x = 100 and the enemy at 103, x is kept as 3. The w of 1
    // makes the seat's translation count.
    KfCalcPoint(&m_Mount.m_RelPos, &inverse, &base);
    return 1;
}

// Carries a riding enemy along with its seat. The article is looked up again on each call, and if
// it is gone the ride ends.
void CEnemyBase::MountExec()
{
    CIArticle_Mount* mount = ArticleMgr_GetMountObject(m_Mount.m_MountId);
    if (!mount) {
        MountAlight();
        return;
    }
    mount->GetMountMatrix(m_Mount.m_MountNo, &m_Mount.m_Matrix);
    KfMatrixNNGL inverse;
    nnInvertMatrix(&inverse, &m_Mount.m_Matrix);
    KfVectorNNGL back;
    // Root motion is a direction, so it is transformed as a vector, without translation. Added to
    // the relative position it lets the enemy walk about on a moving seat.
    KfCalcVector(&back, &inverse, &m_RootMotion);
    m_Mount.m_RelPos.x += back.x;
    m_Mount.m_RelPos.y += back.y;
    m_Mount.m_RelPos.z += back.z;
    m_Mount.m_RelPos.w = 1.0f;
    // m_Pos is replaced, not added to, so a step already made by Approach is not counted twice.
    KfCalcPoint(&m_Pos, &m_Mount.m_Matrix, &m_Mount.m_RelPos);
    if (m_Mount.m_bFollowRot) {
        KfQuaternionNNGL q;
        KfMatrixToQuaternion(&q, &m_Mount.m_Matrix);
        KfQuaternionToRotationXYZ(&m_Rot, &q);
        m_Rot.Add(&m_Mount.m_RelRot);
    }
    if (mount->IsEnd()) {
        // Ride time runs only once the mount reports its end, and the return skips the reach test,
        // so reaching a stop no longer makes the enemy alight.
        m_Mount.m_RideTime += FrameRateMgr_GetDiffByVcntf();
        return;
    }
    if (mount->IsReach(m_Mount.m_MountNo)) {
        m_Mount.m_bReach = 1;
        if (m_Mount.m_bAlightAtEnd)
            MountAlight();
    }
}

void CEnemyBase::MountAlight()
{
    // The ride flag makes a second call harmless, so RideOff is called at most once for each ride.
    if (!m_Mount.m_bRide)
        return;
    if (CIArticle_Mount* mount = ArticleMgr_GetMountObject(m_Mount.m_MountId))
        mount->RideOff();
    m_Mount.m_bRide = 0;
}

// ---- Decisions ----

int CEnemyBase::LetsCatch()
{
    if (m_HP <= 0.0f || m_bNoCatch)
        return 0;
    const float u = ZellRandomF();
    // The difficulty value widens the chance: a draw of 0.55 with 0.1 taken off passes a rate of
    // 0.5. A rate of 0 blocks the catch whatever the difficulty.
    return m_CatchRate > 0.0f && u - Difficulty_GetEnemyCatchComp() < m_CatchRate ? 1 : 0;
}

int CEnemyBase::LetsAngry()
{
    // Drawn before the tests, so the random sequence advances even when the answer is no;
    // LetsCatch and LetsThrow draw only after theirs.
    const float u = ZellRandomF();
    if (EnemyMgr_IsAttackLock() || m_HP <= 0.0f)
        return 0;
    return m_DashRate > 0.0f && u - Difficulty_GetEnemyDashComp() < m_DashRate ? 1 : 0;
}

int CEnemyBase::LetsThrow()
{
    if (m_HP <= 0.0f)
        return 0;
    const float u = ZellRandomF();
    return m_ThrowRate > 0.0f && u - Difficulty_GetEnemyPushDownComp() < m_ThrowRate ? 1 : 0;
}

int CEnemyBase::CanThrowChara() { return m_ThrowRate > 0.0f && m_bMayThrow ? 1 : 0; }

int CEnemyBase::IsSaigomade() { return m_bSaigomade && m_Mode != ENEMYMODE_End ? 1 : 0; }

float CEnemyBase::GetPushDownWeight() { return m_PushDownWeightFactor * Difficulty_GetGachaGaugeRate(m_GaugeClass); }

// Chooses where this enemy may push a player down: a place number from 0 to 2, or -1 when refused.
// out is written before the refusals, so the result must be checked before it is used.
int CEnemyBase::GetPushDownPos(KfVectorNNGL& out)
{
    KfVectorNNGL eye, target;
    if (!CameraPosition(&eye) || !CameraTarget(&target))
        return 0;
    // The point for place 0 lies on the view line at three times the target's distance: with the
    // eye at z = 0 and the target at 10, it is at 30.
    out = eye + (target - eye) * 3.0f;
    out.w = 1.0f;
    if (EnemyMgr_GetNumPushDownAttack() > 0)
        return -1;

    CEnemyNeighbours* n = EnemyNeighbours();
    int active = 0;
    for (int i = 0; i < ENEMY_ZAKO_SLOTS; ++i)
        if (const CEnemyBase* z = n->Zako(i))
            if ((Alive(z) && !z->m_bBeforeShutter) || (z->m_bSaigomade && z->m_Mode != ENEMYMODE_End))
                ++active;
    // At least three active zako are required, and this enemy counts if it is in a slot. Dead ones
    // count only while m_bSaigomade is set and their mode is not the end mode.
    if (active <= 2 || !IsInScreen(0.01f) || !m_bMayThrow)
        return -1;

    KfVectorNNGL first;
    first.Init();
    const bool haveFirst = EnemyMgr_GetPushDownFirstEnemyPosition(&first) != 0;
    KfVectorNNGL d;
    if (EnemyMgr_GetNumPushDown() < 1) {
        d = eye - target;
    } else {
        if (!haveFirst)
            return -1;
        d = eye - first;
    }
    KfMatrixNNGL facing;
    KfUnitMatrix(&facing);
    // d points towards the eye, so the half turn makes the heading run from the eye to the first
    // enemy, or along the view if nobody is down yet.
    KfRotateMatrixY(&facing, &facing, Heading(d.x, d.z) + kHalfTurn);

    // Place 0 must be filled first. While it is free places 1 and 2 are not considered, even if
    // the timer or the mark refuses place 0.
    if (!PlaceHeld(0))
        return EnemyMgr_IsLynchSpanLong() && !m_bPushDownMark ? 0 : -1;
    // Places 1 and 2 are offsets from the first enemy and mean nothing without it.
    if (!haveFirst)
        return -1;

    int best = -1;
    float bestDistance = 0.0f;
    const SDownPos& ref = DownPosTbl[0];
    for (int place = 1; place <= 2; ++place) {
        const SDownPos& e = DownPosTbl[place];
        if ((best >= 0 && e.priority > DownPosTbl[best].priority) || PlaceHeld(place))
            continue;
        KfVectorNNGL offset, turned;
        offset.Set(e.x - ref.x, e.y - ref.y, e.z - ref.z);
        offset.w = 0.0f;
        KfCalcVector(&turned, &facing, &offset);
        KfVectorNNGL point = first + turned;
        point.w = 1.0f;
        KfVectorNNGL to = point - m_Pos;
        const float distance = KfGetVectorScalar(&to);
        // The nearer free place wins, and on a tie place 1 stays because the comparison is strict.
        if (best < 0 || distance < bestDistance) {
            best = place;
            bestDistance = distance;
            out = point;
        }
    }
    return best;
}

// ---- Pattern animation ----

void CEnemyBase::PatAnimInitialize()
{
    m_PatAnim.m_pSaved = nullptr;
    m_PatAnim.m_bEnable = 0;
    m_PatAnim.m_pTable = nullptr;
    m_PatAnim.m_Frame = 0;
    m_PatAnim.m_FrameNum = 0;
    m_PatAnim.m_Fraction = 0.0f;
    m_PatAnim.m_Speed = 1.0f;
}

// The frame index runs modulo the frame count, so a table without frames (count 0 or
// less) has nothing to show: the animation does nothing then.
void CEnemyBase::PatAnimProcess()
{
    SEnemyPatAnim& p = m_PatAnim;
    if (!p.m_bEnable || !p.m_pTable || p.m_FrameNum <= 0)
        return;
    // Saved only while null, so the object shown before the animation is kept and not overwritten
    // by a table frame.
    if (!p.m_pSaved)
        p.m_pSaved = m_pDispObj[0];
    p.m_Fraction += FrameRateMgr_GetDiffByVcntf() * p.m_Speed;
    // The frame may lie outside the table, for instance after a shorter one was set. The remainder
    // keeps its sign in C++, so with 4 frames -1 stays -1 and becomes 3 after the addition.
    p.m_Frame %= p.m_FrameNum;
    if (p.m_Frame < 0)
        p.m_Frame += p.m_FrameNum;
    // A long tick passes several frames: a fraction of 2.3 advances two and leaves 0.3. Exactly
    // 1.0 waits for the next call.
    while (p.m_Fraction > 1.0f) {
        p.m_Fraction -= 1.0f;
        p.m_Frame = (p.m_Frame + 1) % p.m_FrameNum;
    }
    HyObject3D* shown = p.m_pTable[p.m_Frame];
    // A null table entry is stored as well and clears the display object, but the pose target then
    // stays.
    m_pDispObj[0] = shown;
    // The buffers are rebuilt only when the pose target changes; the frame's pose is
    // made over them by the motion step that follows.
    if (shown && shown != m_pTarget)
        SetUpPoseTarget(shown);
}
