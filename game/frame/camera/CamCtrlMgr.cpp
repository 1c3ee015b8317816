/*
 * Poses the game's main camera, and during a cross-fade a second one, from a mode and its data
 * held in a work block. SetCamCtrlMode and the Start methods fill that block; Main selects it
 * through m_Work and m_Camera, and MainProc then runs the mode's step or blends towards its pose.
 * Enemy and collision queries go through a neighbours interface. ExecCamMotionFrame is a separate
 * call that advances the motions, as Main only samples them. A shake is added last, on top of the
 * finished pose. Most of the CamCtrlMgr_ functions forward to the live controller and do nothing
 * without one.
 */
#include "game/frame/camera/CamCtrlMgr.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlNeighbours.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nnlib/nnMath.h"
#include "system/IzCollision.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

CCamCtrlMgr* pCamCtrlMgr = nullptr;
uint32_t gChgCameraNoAspectMotion = 0;

namespace {

constexpr int kGripNodeA = 27;
constexpr int kGripNodeB = 38;
constexpr int kReferenceNode = 31;
constexpr int kBodyNode = 1;
// The distance the position or the target may move in one Main before ChgCheck reports a cut.
constexpr float kCutDistance = 20.0f;

KfVectorNNGL Vec(float x, float y, float z, float w = 0.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

// Sub, Add and Scale work on x, y and z and carry the w of the first operand, so the order of the
// operands decides which w survives.
KfVectorNNGL Sub(const KfVectorNNGL& a, const KfVectorNNGL& b) { return Vec(a.x - b.x, a.y - b.y, a.z - b.z, a.w); }
KfVectorNNGL Add(const KfVectorNNGL& a, const KfVectorNNGL& b) { return Vec(a.x + b.x, a.y + b.y, a.z + b.z, a.w); }
KfVectorNNGL Scale(const KfVectorNNGL& a, float s) { return Vec(a.x * s, a.y * s, a.z * s, a.w); }
float Length(const KfVectorNNGL& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
float Dot(const KfVectorNNGL& a, const KfVectorNNGL& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

KfVectorNNGL Normalised(const KfVectorNNGL& a)
{
    KfVectorNNGL n = a;
    KfNormalizeVector(&n, nullptr);
    return n;
}

// a = a + (b - a) * rate, as every easing of the controller moves.
// A rate past 1 would carry the point beyond its goal, and past 2 ever further away each
// frame: a slow frame's long step (up to 4) times a quick lock speed reaches the goal.
void Ease(KfVectorNNGL* a, const KfVectorNNGL& b, float rate)
{
    KfInterpolateVector(a, a, &b, std::min(rate, 1.0f));
}

// Relies on the close-quarter modes being consecutive in the enumeration; a mode added between
// these two counts as one of them.
bool IsCloseQuarter(int mode) { return mode >= CAMCTRL_MODE_JUMP && mode <= CAMCTRL_MODE_LYNCH; }

// The base position lowered by `depth`.
KfVectorNNGL Lowered(const KfVectorNNGL& base, float depth) { return Vec(base.x, base.y - depth, base.z, base.w); }

CamCtrlNeighbours& World() { return *CamCtrlMgr_GetNeighbours(); }

} // namespace

CCamCtrlMgr::CCamCtrlMgr(MlTask* parent)
    : MlTask(parent), m_Work(&m_MainWork), m_Camera(nullptr), m_MainCamera(nullptr), m_SecondCamera(nullptr),
      m_CrossFade(0), m_Word{0, 0}
{
    pCamCtrlMgr = this;
    // The methods that pose or read the camera test m_Camera first, so a null pointer here makes
    // them do nothing or return 0.
    m_MainCamera = CamMgr_GetCameraPtr(5);
    m_SecondCamera = CamMgr_GetCameraPtr(4);
    m_Camera = m_MainCamera;
    InitWork(&m_MainWork);
    InitWork(&m_SecondWork);
    m_Vector[0].Init();
    m_Vector[1].Init();
    m_LastPos.Init();
    m_LastTarget.Init();
}

CCamCtrlMgr::~CCamCtrlMgr()
{
    // A newer controller may have taken the global over; destroying the older one must not clear
    // it.
    if (pCamCtrlMgr == this)
        pCamCtrlMgr = nullptr;
}

void CCamCtrlMgr::InitWork(CamCtrlWork* w)
{
    // Fields not set below start at zero, among them the motion pointers, whose null value the
    // modes read as no motion.
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    w->mode = CAMCTRL_MODE_FIX;
    w->modeFlag = 1;
    w->savedPos = Vec(0.0f, 0.0f, 0.0f);
    const KfVectorNNGL axis = Vec(0.0f, 0.0f, -1.0f);
    KfCreateQuaternion(&w->savedRot, &axis, 0);
    w->railSpeed = 1.0f;
    w->offsetSpeed = 1.0f;
    // Above zero because CalcEnmLockOffset divides by it.
    w->lockOffsetScale = 0.01f;
    w->handRate = 0.5f;
}

// The time factor for the easings, the motions and the timers: a longer frame gives a larger step,
// so movement keeps its pace.
float CCamCtrlMgr::Step() const { return FrameRateMgr_GetDiffByVcntf(); }

// ---------------------------------------------------------------------------
// Poses.

void CCamCtrlMgr::SetCameraFromPosAndQuaternion(const KfVectorNNGL* position, const KfQuaternionNNGL* q)
{
    if (!m_Camera)
        return;
    KfMatrixNNGL m;
    KfQuaternionToMatrix(&m, q);
    // The rotation turns -z into the view direction and +y into the up vector. With no rotation at
    // the origin the target is (0, 0, -50); the length 50 sets how far off the target lies, not
    // where the camera looks.
    const KfVectorNNGL ahead = Vec(0.0f, 0.0f, -50.0f), upward = Vec(0.0f, 1.0f, 0.0f);
    KfVectorNNGL dir, up;
    KfCalcVector(&dir, &m, &ahead);
    KfCalcVector(&up, &m, &upward);
    const KfVectorNNGL target = Add(*position, dir);
    m_Camera->SetPosition(position);
    m_Camera->SetTarget(&target);
    m_Camera->SetUpVector(&up);
}

int CCamCtrlMgr::GetCamPosAndQuaternion(KfVectorNNGL* position, KfQuaternionNNGL* q)
{
    if (!m_Camera)
        return 0;
    KfMatrixNNGL view, inverse;
    m_Camera->GetMatrix(&view);
    // The inverse of the view matrix is the camera's own placement in the world: elements 12 to 14
    // are its position and the upper part is its rotation.
    nnInvertMatrix(&inverse, &view);
    *position = Vec(inverse.m[12], inverse.m[13], inverse.m[14], 1.0f);
    KfMatrixToQuaternion(q, &inverse);
    return 1;
}

int CCamCtrlMgr::GetCamMatrix(KfMatrixNNGL* out)
{
    if (!m_Camera)
        return 0;
    m_Camera->GetMatrix(out);
    return 1;
}

namespace {

// The inverse of the camera's view matrix: in mode 11 the offset motion lives only
// in the view matrix, so the pose is read back from it.
void InverseView(HyCamera* camera, KfMatrixNNGL* inverse)
{
    KfMatrixNNGL view;
    camera->GetMatrix(&view);
    nnInvertMatrix(inverse, &view);
}

} // namespace

int CCamCtrlMgr::GetCamPosition(KfVectorNNGL* out)
{
    if (!m_Camera)
        return 0;
    if (m_Work->mode != CAMCTRL_MODE_OFFSET_MOTION) {
        m_Camera->GetPosition(out);
        return 1;
    }
    KfMatrixNNGL inverse;
    InverseView(m_Camera, &inverse);
    *out = Vec(inverse.m[12], inverse.m[13], inverse.m[14], 1.0f);
    return 1;
}

int CCamCtrlMgr::GetCamTarget(KfVectorNNGL* out)
{
    if (!m_Camera)
        return 0;
    if (m_Work->mode != CAMCTRL_MODE_OFFSET_MOTION) {
        m_Camera->GetTarget(out);
        return 1;
    }
    KfMatrixNNGL inverse;
    InverseView(m_Camera, &inverse);
    // The view matrix holds a direction but no target distance, so the target is put 30 units
    // ahead of the camera.
    const KfVectorNNGL ahead = Vec(0.0f, 0.0f, -30.0f);
    KfVectorNNGL dir;
    KfCalcVector(&dir, &inverse, &ahead);
    *out = Vec(inverse.m[12] + dir.x, inverse.m[13] + dir.y, inverse.m[14] + dir.z, 1.0f);
    return 1;
}

int CCamCtrlMgr::GetCamUpVector(KfVectorNNGL* out)
{
    if (!m_Camera)
        return 0;
    if (m_Work->mode != CAMCTRL_MODE_OFFSET_MOTION) {
        m_Camera->GetUpVector(out);
        return 1;
    }
    KfMatrixNNGL inverse;
    InverseView(m_Camera, &inverse);
    const KfVectorNNGL upward = Vec(0.0f, 1.0f, 0.0f);
    KfCalcVector(out, &inverse, &upward);
    return 1;
}

// ---------------------------------------------------------------------------
// Enemies.

int CCamCtrlMgr::CountEnemies(bool needHp) const
{
    CamCtrlNeighbours& world = World();
    int count = 0;
    for (int slot = 0; slot < CAMCTRL_ZAKO_SLOTS; ++slot) {
        CamCtrlEnemy e;
        if (!world.GetEnemy(slot, &e))
            continue;
        // An enemy waiting at a shutter, or one without hp when needHp is set, does not count,
        // unless it carries CAMCTRL_ENEMY_SAIGOMADE, which counts in either case. The boss is not
        // looked for here; CanLock asks for it separately.
        const bool inPlay = !(e.flags & CAMCTRL_ENEMY_SHUTTER_WAIT) && (!needHp || e.hp > 0);
        if (inPlay || (e.flags & CAMCTRL_ENEMY_SAIGOMADE))
            ++count;
    }
    return count;
}

// The fixed-position lock passes true, which drops the hp test and hands IsBossAlive a 0; the rail
// lock passes false. Either way the boss counts only while modeFlag is set.
int CCamCtrlMgr::CanLock(bool modeTwo) const
{
    if (CountEnemies(!modeTwo) > 0)
        return 1;
    return m_Work->modeFlag && World().IsBossAlive(modeTwo ? 0 : 1) ? 1 : 0;
}

float CCamCtrlMgr::NearestEnemyDistance()
{
    KfVectorNNGL camera;
    if (!CamCtrlMgr_GetCamPosition(&camera))
        return CAMCTRL_FAR_DISTANCE;
    CamCtrlNeighbours& world = World();
    // The starting value is also the answer when no enemy qualifies.
    float nearest = CAMCTRL_FAR_DISTANCE;
    for (int slot = 0; slot <= CAMCTRL_BOSS_SLOT; ++slot) {
        CamCtrlEnemy e;
        // The boss slot is taken whatever its hp; other slots need hp above 0.
        if (!world.GetEnemy(slot, &e) || (slot != CAMCTRL_BOSS_SLOT && e.hp <= 0))
            continue;
        nearest = std::min(nearest, IzCollisionDistanceP2P(&camera, &e.pos));
    }
    return nearest;
}

// Prepares a lock so that the view does not jump when it starts. The point on the present view
// line nearest to the enemies' centre becomes the first lock point, kept as an offset from the
// centre that CalcEnmLockOffset shrinks as the enemies come closer.
void CCamCtrlMgr::LockSetUp()
{
    CamCtrlWork* w = m_Work;
    KfVectorNNGL centre;
    if (CanLock(false) && World().GetEnemyCenter(&centre, 0, 100.0f, w->modeFlag)) {
        KfVectorNNGL position;
        GetCamPosition(&position);
        IzCollisionLine line;
        line.origin = position;
        // lookAt must already hold the present target; SetCamCtrlMode stores it before it calls
        // this method.
        line.direction = Sub(w->lookAt, position);
        KfVectorNNGL foot = centre;
        IzCollisionDistanceP2L(&centre, &line, &foot);
        // With the camera at the origin looking along -z and the centre at (4, 0, -30), the foot
        // is (0, 0, -30) and the offset (-4, 0, 0).
        KfVectorNNGL offset = Sub(foot, centre);
        // Far off the view line there is nothing to slide from; a steep offset keeps
        // its level part only.
        if (Length(offset) >= 10.0f)
            offset = Vec(0.0f, 0.0f, 0.0f);
        if (offset.y >= 3.0f || offset.y <= -3.0f)
            offset.y = 0.0f;
        w->lockOffset = offset;
        // The distance over which the offset fades: with the nearest enemy at 60 it is 50. The
        // lower bound keeps the later division away from zero when an enemy is already within 10.
        w->lockOffsetScale = std::max(NearestEnemyDistance() - 10.0f, 0.01f);
        w->lockRef = Add(centre, offset);
    } else {
        // With nobody to lock on there is no offset, and the yaw limit is measured from the
        // present target.
        w->lockOffset = Vec(0.0f, 0.0f, 0.0f);
        w->lockRef = w->lookAt;
        w->lockOffsetScale = 0.01f;
    }
    w->rotLimitOn = 1;
    // Angles run 65536 to the turn, so 2048 allows 11.25 degrees to each side.
    w->rotLimit = 2048;
    w->lockSpeedLimit = 0.07f;
    w->nearLength = 10.0f;
    w->farLength = 80.0f;
    w->railSpeedByDistance = 1;
}

void CCamCtrlMgr::CalcEnmLockOffset(KfVectorNNGL* centre)
{
    const CamCtrlWork* w = m_Work;
    const float nearest = NearestEnemyDistance();
    // The weight is 1 at the distance where the lock began and 0 within 10 units. With a scale of
    // 50, an enemy at 35 gives (35 - 10) / 50 = 0.5, so half of the offset remains.
    const float k = std::clamp((nearest - 10.0f) / w->lockOffsetScale, 0.0f, 1.0f);
    *centre = Add(*centre, Scale(w->lockOffset, k));
}

// Keeps the yaw from origin to the centre within rotLimit of the yaw to lockRef. A centre beyond
// the limit is turned about the vertical axis through origin, which keeps its height and its
// distance.
void CCamCtrlMgr::CalcEnmLockRotLimit(KfVectorNNGL* centre, const KfVectorNNGL* origin)
{
    const CamCtrlWork* w = m_Work;
    if (!w->rotLimitOn)
        return;
    const KfVectorNNGL toCentre = Sub(*centre, *origin);
    const KfVectorNNGL toRef = Sub(w->lockRef, *origin);
    const int a = KfArcTan2(toCentre.x, toCentre.z);
    const int b = KfArcTan2(toRef.x, toRef.z);
    // The mask makes this the turn from b to a as 0 to 65535, so the angles may lie on either side
    // of the wrap. A small turn one way is near 0, the other way near 65536.
    const int d = (a - b) & 0xFFFF;
    const int limit = w->rotLimit;
    if (!(limit < d && d < 0x10000 - limit))
        return;
    // Brings the yaw to the nearer edge of the range. With a = 5000, b = 1000 and a limit of 2048,
    // d is 4000 and the turn is -1952, which leaves the yaw at 3048.
    const int turn = d < 0x8000 ? b + limit - a : b - limit - a;
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixY(&m, &m, turn);
    KfVectorNNGL turned;
    KfCalcVector(&turned, &m, &toCentre);
    *centre = Vec(origin->x + turned.x, origin->y + turned.y, origin->z + turned.z, centre->w);
}

// Moves point part of the way to goal with a soft start and stop. lockSpeed, the share covered per
// step, grows by 0.001 a call up to lockSpeedLimit while the goal is far, and falls by 0.01 a call
// once it is near: 70 calls up to 0.07, 7 calls back. The speed and the last goal live in the work
// block, so a second call in the same frame would advance them twice.
void CCamCtrlMgr::ApproachLookAt(KfVectorNNGL* point, const KfVectorNNGL* goal, float threshold)
{
    CamCtrlWork* w = m_Work;
    const KfVectorNNGL away = Sub(*point, *goal);
    const KfVectorNNGL toward = Sub(*goal, *point);
    const KfVectorNNGL toOld = Sub(w->lockGoal, *point);
    // How far the goal still moves the way it moved last frame.
    float agreement = 1.0f;
    // Very short vectors have no dependable direction, so the agreement stays 1 for them.
    if (Length(toward) > 0.1f && Length(toOld) > 0.1f)
        agreement = Dot(Normalised(toward), Normalised(toOld));
    if (Length(away) >= threshold && agreement >= 0.0f) {
        w->lockSpeed = std::min(w->lockSpeed + 0.001f, w->lockSpeedLimit);
    } else {
        w->lockSpeed -= 0.01f;
        // A goal that now lies the opposite way stops the glide at once, and the speed builds up
        // again from 0.
        if (w->lockSpeed < 0.0f || agreement < 0.0f)
            w->lockSpeed = 0.0f;
    }
    // Stored after the comparison above, which needs the goal of the previous call.
    w->lockGoal = *goal;
    Ease(point, *goal, Step() * w->lockSpeed);
}

// ---------------------------------------------------------------------------
// Modes.

int CCamCtrlMgr::SetCamCtrlMode(int mode, unsigned int ease, float frames)
{
    CamCtrlWork* w = m_Work;
    w->railSpeed = 1.0f;
    w->enemyTarget = 0;
    w->enemyTargetReq = 0;
    const int old = w->mode;
    // Asking for the current mode returns 0, yet the rail speed and the enemy target have been
    // reset by now.
    if (mode == old)
        return 0;
    // Keeps the pose the camera has at this moment. It is the base that the fixed, locking and
    // push-down modes stand on, so it must be taken before anything moves the camera.
    if (old == CAMCTRL_MODE_MOTION || old == CAMCTRL_MODE_MOTION_ENMLOCK || mode == CAMCTRL_MODE_FIX)
        GetCamPosAndQuaternion(&w->savedPos, &w->savedRot);
    if (mode == CAMCTRL_MODE_FIX || mode == CAMCTRL_MODE_MOTION)
        w->modeFlag = 1;
    if (mode == CAMCTRL_MODE_ENMLOCK || mode == CAMCTRL_MODE_MOTION_ENMLOCK || mode == CAMCTRL_MODE_PUSHDOWN ||
        mode == CAMCTRL_MODE_LYNCH) {
        // The lock's glide starts from the target now in view and from rest, so the picture does
        // not jump.
        GetCamTarget(&w->lookAt);
        w->lockGoal = w->lookAt;
        w->lockSpeed = 0.0f;
    }
    // Entering a lock from another mode, such as a close-quarter one, keeps the offset and limits
    // of the earlier lock.
    if ((old == CAMCTRL_MODE_MOTION || old == CAMCTRL_MODE_FIX) &&
        (mode == CAMCTRL_MODE_ENMLOCK || mode == CAMCTRL_MODE_MOTION_ENMLOCK))
        LockSetUp();
    CloseQuarterSetUp(mode);
    // Close-quarter and offset modes are not remembered, so a chain of them returns to the mode
    // before the first. A rail followed by a push-down and its attack still returns to the rail.
    if (!IsCloseQuarter(old) && old != CAMCTRL_MODE_OFFSET_MOTION)
        w->returnMode = old;
    // Set after the reads above, because GetCamPosition and its siblings choose their source by
    // the mode being left, and before InitInterpParam, which works out the end pose of the new
    // mode.
    w->mode = mode;
    if (ease)
        InitInterpParam(frames);
    else
        w->interpolating = 0;
    return 1;
}

// The arguments have no effect: the return is always eased over 30 frames.
int CCamCtrlMgr::SetNextCamCtrlMode(unsigned int, float) { return SetCamCtrlMode(m_Work->returnMode, 1, 30.0f); }

void CCamCtrlMgr::PoseFromRail(float frame)
{
    CamCtrlWork* w = m_Work;
    // The motion's own frame is put back at the end, so posing at another frame, such as the one
    // held before a cut, does not disturb playback. The callers make sure that the motion and the
    // camera exist.
    const float current = w->railMotion->GetFrame();
    w->railMotion->SetFrame(frame);
    m_Camera->ExecMotion(w->railMotion, w->railFlags);
    m_Camera->Translate(&w->railOffset);
    w->railMotion->SetFrame(current);
}

void CCamCtrlMgr::EnemyTargetStep()
{
    CamCtrlWork* w = m_Work;
    KfVectorNNGL railTarget, centre;
    GetCamTarget(&railTarget);
    // The rail has just set its own target again, so the glide towards the enemies is kept as an
    // offset from it and added back each time.
    KfVectorNNGL target = Add(railTarget, w->enemyTargetOffset);
    const bool enemies = CountEnemies(true) > 0 || (w->modeFlag && World().IsBossAlive(1));
    if (enemies && World().GetEnemyCenter(&centre, 0, 100.0f, w->modeFlag) && w->enemyTargetReq) {
        ApproachLookAt(&target, &centre, 0.5f);
        w->enemyTargetOffset = Sub(target, railTarget);
        m_Camera->SetTarget(&target);
        return;
    }
    ApproachLookAt(&target, &railTarget, 0.099999994f);
    w->enemyTargetOffset = Sub(target, railTarget);
    m_Camera->SetTarget(&target);
    // The flag goes down only when the request is withdrawn, the offset is at most 2 units and the
    // glide has come to rest; until then the target keeps easing back to the rail's.
    if (Length(w->enemyTargetOffset) <= 2.0f && w->lockSpeed <= 0.0f && w->enemyTargetReq != 1)
        w->enemyTarget = 0;
}

void CCamCtrlMgr::MainProc()
{
    if (!m_Camera)
        return;
    CamCtrlWork* w = m_Work;
    // While a blend runs it replaces the mode's own step; the shake still applies on top.
    if (w->interpolating) {
        CalcInterp();
        ShakeStep();
        return;
    }
    CamCtrlNeighbours& world = World();
    KfVectorNNGL centre;
    switch (w->mode) {
    case CAMCTRL_MODE_FIX:
        SetCameraFromPosAndQuaternion(&w->savedPos, &w->savedRot);
        break;
    case CAMCTRL_MODE_ENMLOCK:
        // With nobody left to lock on, the camera eases back over 10 frames. The pose set below
        // still serves for this frame.
        if (!CanLock(true)) {
            SetCamCtrlMode(w->returnMode, 1, 10.0f);
        } else if (world.GetEnemyCenter(&centre, 0, 100.0f, w->modeFlag)) {
            CalcEnmLockOffset(&centre);
            // The camera stands at the saved position in this mode, so the yaw is measured from
            // there; the rail lock uses the moving position instead.
            CalcEnmLockRotLimit(&centre, &w->savedPos);
            ApproachLookAt(&w->lookAt, &centre, 2.0f);
        }
        SetCameraFromPosAndQuaternion(&w->savedPos, &w->savedRot);
        m_Camera->SetTarget(&w->lookAt);
        break;
    case CAMCTRL_MODE_MOTION:
        if (!w->railMotion)
            break;
        {
            // Hold the frame before a cut until the motion reaches the cut.
            const float f = w->railMotion->GetFrame();
            float shown = -1.0f;
            for (int i = 0; i < w->changeCount; ++i) {
                const float c = w->changeFrame[i];
                // With a cut at 100, frame 99.5 is shown as 99, as sampling between the two would
                // mix the shots on either side. At 100 the rail is sampled normally again.
                if (f < c && f > c - 1.0f)
                    shown = c - 1.0f;
            }
            PoseFromRail(shown != -1.0f ? shown : f);
        }
        if (w->enemyTarget)
            EnemyTargetStep();
        break;
    case CAMCTRL_MODE_MOTION_ENMLOCK: {
        // Slows the rail as enemies come near. With lengths 10 and 80, a zako at 45 gives (45 -
        // 10) / 70 = 0.5; at 10 or less the rail stops and beyond 80 it runs at full speed.
        if (w->railSpeedByDistance) {
            const float d = world.GetDistanceNearestZako(w->modeFlag);
            const float span = w->farLength - w->nearLength;
            if (d <= w->nearLength)
                w->railSpeed = 0.0f;
            else if (d > w->farLength)
                w->railSpeed = 1.0f;
            else
                w->railSpeed = span > 0.0f ? (d - w->nearLength) / span : 0.0f;
            // An attack under way holds the rail whatever the distance.
            if (world.GetNumAttack() > 0)
                w->railSpeed = 0.0f;
        }
        if (w->railMotion) {
            PoseFromRail(w->railMotion->GetFrame());
            // The yaw limit is measured from where the rail itself looks, so this is read before
            // SetTarget below replaces the target.
            m_Camera->GetTarget(&w->lockRef);
        }
        KfVectorNNGL railTarget;
        m_Camera->GetTarget(&railTarget);
        if (CanLock(false) && world.GetEnemyCenter(&centre, 1, w->farLength, w->modeFlag)) {
            KfVectorNNGL position;
            GetCamPosition(&position);
            CalcEnmLockOffset(&centre);
            CalcEnmLockRotLimit(&centre, &position);
            ApproachLookAt(&w->lookAt, &centre, 2.0f);
        } else {
            // Without an enemy the view glides back to the rail's target through the same speed
            // ramp.
            ApproachLookAt(&w->lookAt, &railTarget, 2.0f);
        }
        m_Camera->SetTarget(&w->lookAt);
        break;
    }
    case CAMCTRL_MODE_OFFSET_MOTION: {
        if (!w->offsetMotion)
            break;
        const float f = w->offsetMotion->GetFrame();
        const float last = w->offsetMotion->GetMaxMotionFrame();
        const bool atLast = w->offsetEndFrame == CAMCTRL_OFFSET_END_AT_LAST;
        // ExecCamMotionFrame holds this motion at last - 1, so the end has to be tested there and
        // not at last. An explicit end frame must not lie beyond last - 1 either, or the mode does
        // not end here.
        if ((atLast && f >= last - 1.0f) || (!atLast && f >= w->offsetEndFrame)) {
            SetCamCtrlMode(w->offsetReturnMode, 1, 20.0f);
            break;
        }
        // Starting from the same base each time keeps the motion an offset from that pose instead
        // of adding up from frame to frame.
        SetCameraFromPosAndQuaternion(&w->offsetBasePos, &w->offsetBaseRot);
        m_Camera->ExecOffsetMotion(w->offsetMotion);
        // Keep the camera out of the background along the way it moved.
        KfVectorNNGL position, contact;
        KfQuaternionNNGL q;
        GetCamPosAndQuaternion(&position, &q);
        // Sweeps a sphere of radius 0.5 from the last position to the new one; on a hit the camera
        // takes the contact point and keeps its rotation.
        if (world.CheckSweptSphere(&w->prevPos, &position, 0.5f, &contact))
            SetCameraFromPosAndQuaternion(&contact, &q);
        // Read back after the correction, so the next sweep starts where the camera really ended
        // up.
        GetCamPosition(&w->prevPos);
        break;
    }
    default:
        if (IsCloseQuarter(w->mode))
            CloseQuarterStep(w->mode);
        break;
    }
    ShakeStep();
}

void CCamCtrlMgr::Main()
{
    // During a pause or event mode 1 the camera keeps its pose, and shake and blend times stand
    // still.
    if (g_CPauseMgr.GetLevel() > 0 || World().GetEventMode() == 1)
        return;
    SetMainWork(1);
    if (m_Camera) {
        // Taken before the camera moves; ChgCheck compares the pose after this frame with it.
        m_Camera->GetPosition(&m_LastPos);
        m_Camera->GetTarget(&m_LastTarget);
    }
    MainProc();
    if (m_CrossFade) {
        // The second camera takes the same step on its own work block. The main block has to be
        // selected again afterwards, as the setters below write through m_Work.
        SetMainWork(0);
        MainProc();
        SetMainWork(1);
    }
    World().CalcTargetVector();
}

int CCamCtrlMgr::ChgCheck()
{
    // A nonzero gChgCameraNoAspectMotion reports a cut without any comparison.
    if (gChgCameraNoAspectMotion)
        return 1;
    if (!m_MainCamera)
        return 0;
    KfVectorNNGL position, target;
    m_MainCamera->GetPosition(&position);
    m_MainCamera->GetTarget(&target);
    // Either movement alone is enough: a camera that stays in place but swings its target by 25
    // units counts as a cut.
    return Length(Sub(position, m_LastPos)) > kCutDistance || Length(Sub(target, m_LastTarget)) > kCutDistance ? 1
                                                                                                               : 0;
}

int CCamCtrlMgr::SetMainWork(unsigned int main)
{
    // The block and the camera must change together, or one camera would be driven by the other's
    // mode.
    m_Work = main ? &m_MainWork : &m_SecondWork;
    m_Camera = main ? m_MainCamera : m_SecondCamera;
    return 1;
}

int CCamCtrlMgr::StartCrossFade()
{
    // The copy takes over the motion pointers too, so both blocks sample the same motion objects
    // until the main one is given a new motion.
    m_SecondWork = m_MainWork;
    m_CrossFade = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// Eased transitions.

void CCamCtrlMgr::InitInterpParam(float frames)
{
    CamCtrlWork* w = m_Work;
    w->interpolating = 1;
    w->interpTime = 0.0f;
    w->interpDuration = frames;
    // The start pose has to be read first, because UpdateInterpParam moves the camera to find the
    // end pose; it is put back at the end of this method.
    GetCamPosAndQuaternion(&w->startPos, &w->startRot);
    UpdateInterpParam();
    // No frames to ease over: the end pose at once, where the blend would divide by 0.
    if (!(frames > 0.0f)) {
        w->interpolating = 0;
        SetCameraFromPosAndQuaternion(&w->endPos, &w->endRot);
        RefreshInterpParam();
        return;
    }
    SetCameraFromPosAndQuaternion(&w->startPos, &w->startRot);
}

void CCamCtrlMgr::UseBasePoseAsEnd()
{
    m_Work->endPos = m_Work->savedPos;
    m_Work->endRot = m_Work->savedRot;
}

// Finds the end pose by moving the real camera there and reading it back, so the caller must pose
// the camera again afterwards. It runs on every step of a blend, which lets the end follow a
// moving rail or enemy.
void CCamCtrlMgr::UpdateInterpParam()
{
    if (!m_Camera)
        return;
    CamCtrlWork* w = m_Work;
    CamCtrlNeighbours& world = World();
    KfVectorNNGL centre;
    switch (w->mode) {
    case CAMCTRL_MODE_MOTION:
    case CAMCTRL_MODE_MOTION_ENMLOCK:
        if (w->railMotion)
            PoseFromRail(w->railMotion->GetFrame());
        if (w->mode == CAMCTRL_MODE_MOTION_ENMLOCK) {
            m_Camera->GetTarget(&w->lockRef);
            if (CanLock(false) && world.GetEnemyCenter(&centre, 1, w->farLength, w->modeFlag)) {
                KfVectorNNGL position;
                GetCamPosition(&position);
                CalcEnmLockOffset(&centre);
                CalcEnmLockRotLimit(&centre, &position);
                // The blend supplies the easing, so the target goes straight to the limited centre
                // and not through ApproachLookAt.
                m_Camera->SetTarget(&centre);
            }
        }
        GetCamPosAndQuaternion(&w->endPos, &w->endRot);
        break;
    case CAMCTRL_MODE_ENMLOCK:
        if (!CanLock(true)) {
            // Nobody to look at: the blend ends on the saved pose itself.
            UseBasePoseAsEnd();
            break;
        }
        SetCameraFromPosAndQuaternion(&w->savedPos, &w->savedRot);
        if (world.GetEnemyCenter(&centre, 0, 100.0f, w->modeFlag)) {
            CalcEnmLockOffset(&centre);
            CalcEnmLockRotLimit(&centre, &w->savedPos);
            m_Camera->SetTarget(&centre);
        }
        GetCamPosAndQuaternion(&w->endPos, &w->endRot);
        break;
    case CAMCTRL_MODE_PUSHDOWN:
    case CAMCTRL_MODE_PUSHDOWN_ATTACK:
    case CAMCTRL_MODE_LYNCH:
        CloseQuarterEndPose(w->mode);
        break;
    default:
        UseBasePoseAsEnd();
        break;
    }
}

void CCamCtrlMgr::CalcInterp()
{
    CamCtrlWork* w = m_Work;
    // The blend joins two quarter waves at the middle, so it starts and stops slowly. Over 30
    // frames the share is 0.146 at 7.5, 0.5 at 15 and 0.854 at 22.5; 16384 is a quarter turn.
    const float half = w->interpDuration * 0.5f;
    const float t = w->interpTime;
    float c = 1.0f;
    if (half > 0.0f)
        c = t < half ? (1.0f - KfCos(int(t / half * 16384.0f))) * 0.5f
                     : KfSin(int((t - half) / half * 16384.0f)) * 0.5f + 0.5f;
    UpdateInterpParam();
    KfVectorNNGL position;
    KfQuaternionNNGL q;
    KfInterpolateVector(&position, &w->startPos, &w->endPos, c);
    position.w = w->startPos.w;
    KfGetQuaternionSlerp(&q, &w->startRot, &w->endRot, c);
    SetCameraFromPosAndQuaternion(&position, &q);
    // Reads the camera, so it must follow the pose just set.
    RefreshInterpParam();
    // Advanced after the pose is shown, so the first step shows the start pose, and the mode's own
    // step takes over once the duration is reached.
    w->interpTime += Step();
    if (w->interpTime >= w->interpDuration)
        w->interpolating = 0;
}

// Brings the mode's own easing state in line with the blended view, so that its step goes on from
// there without a jump when the blend ends.
void CCamCtrlMgr::RefreshInterpParam()
{
    CamCtrlWork* w = m_Work;
    switch (w->mode) {
    case CAMCTRL_MODE_ENMLOCK:
    case CAMCTRL_MODE_MOTION_ENMLOCK:
    case CAMCTRL_MODE_LYNCH:
        GetCamTarget(&w->lookAt);
        break;
    case CAMCTRL_MODE_PUSHDOWN:
    case CAMCTRL_MODE_PUSHDOWN_ATTACK:
        CloseQuarterRefresh(w->mode);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Rail and offset motions.

int CCamCtrlMgr::SetCamMotion(int bank, int item, unsigned int ease, float frames, KfVectorNNGL* offset,
                              unsigned int enemyTarget)
{
    // A bank that is not loaded leaves the present rail running.
    if (!DataMgr_IsLoadDataBank(bank))
        return 0;
    m_Work->railMotion = DataMgr_GetCameraMotion(bank, item);
    if (!m_Work->railMotion)
        return 0;
    return StartCamMotion(m_Work->railMotion, ease, frames, offset, enemyTarget);
}

int CCamCtrlMgr::StartCamMotion(HyCameraMotion* motion, unsigned int ease, float frames, const KfVectorNNGL* offset,
                                unsigned int enemyTarget)
{
    CamCtrlWork* w = m_Work;
    w->railMotion = motion;
    if (!motion)
        return 0;
    // A rail that follows a rail goes on where the last one ran past its end.
    motion->SetFrame(w->mode == CAMCTRL_MODE_MOTION ? w->railOverrun : 0.0f);
    w->modeFlag = 1;
    w->railSpeed = 1.0f;
    w->railFlags = 1;
    // Set directly and not through SetCamCtrlMode, so the saved pose and returnMode stay as they
    // are. It has to come before ReqCamMotEnmTgt, which ignores requests in other modes.
    w->mode = CAMCTRL_MODE_MOTION;
    // The cuts belong to one rail, so EntryCamChangeFrame has to be called after the rail is
    // started.
    w->changeCount = 0;
    w->railOverrun = 0.0f;
    w->railOffset = offset ? *offset : Vec(0.0f, 0.0f, 0.0f);
    ReqCamMotEnmTgt(enemyTarget);
    if (ease)
        InitInterpParam(frames);
    else
        w->interpolating = 0;
    return 1;
}

void CCamCtrlMgr::ReqCamMotEnmTgt(unsigned int on)
{
    CamCtrlWork* w = m_Work;
    if (w->mode != CAMCTRL_MODE_MOTION)
        return;
    if (!on) {
        w->enemyTargetReq = 0; // the target glides back before the flag goes
        return;
    }
    if (w->enemyTarget)
        return;
    w->enemyTargetReq = 1;
    w->enemyTarget = 1;
    w->lockSpeedLimit = 0.01f;
    // The glide starts from rest and with no offset, so the first target is the rail's own.
    w->lockSpeed = 0.0f;
    w->enemyTargetOffset = Vec(0.0f, 0.0f, 0.0f);
}

int CCamCtrlMgr::SetCamMotionFrame(float frame, unsigned int ease, float frames)
{
    CamCtrlWork* w = m_Work;
    if (!m_Camera || !w->railMotion)
        return 0;
    w->railMotion->SetFrame(frame);
    if (ease) {
        InitInterpParam(frames);
    } else {
        w->interpolating = 0;
        // Without easing the camera is posed at once, so the new frame does not wait for the next
        // Main.
        PoseFromRail(frame);
    }
    return 1;
}

void CCamCtrlMgr::ExecCamMotionFrame()
{
    CamCtrlWork* w = m_Work;
    // The motions stand still during a blend, so playback goes on from the frame the blend led to.
    if (w->interpolating)
        return;
    if ((w->mode == CAMCTRL_MODE_MOTION || w->mode == CAMCTRL_MODE_MOTION_ENMLOCK) && w->railMotion) {
        const float last = w->railMotion->GetMaxMotionFrame();
        const float f = w->railMotion->GetFrame() + Step() * w->railSpeed;
        if (f >= last) {
            // The part of the step past the end is kept for a rail that follows. With a last frame
            // of 100, going from 99.6 by 1 stores 0.6, and the next rail starts at 0.6.
            w->railOverrun = f - last;
            w->railMotion->SetFrame(last);
        } else {
            w->railMotion->SetFrame(f);
        }
    } else if (w->mode == CAMCTRL_MODE_OFFSET_MOTION && w->offsetMotion) {
        // The motion stops one frame short of its length, the frame at which MainProc ends an
        // offset motion that runs to its last frame.
        const float last = w->offsetMotion->GetMaxMotionFrame() - 1.0f;
        w->offsetMotion->SetFrame(std::min(w->offsetMotion->GetFrame() + Step() * w->offsetSpeed, last));
    }
}

float CCamCtrlMgr::GetCamMotionFrame() const { return m_Work->railMotion ? m_Work->railMotion->GetFrame() : 0.0f; }

float CCamCtrlMgr::GetMaxCamMotionFrame() const
{
    return m_Work->railMotion ? m_Work->railMotion->GetMaxMotionFrame() : 0.0f;
}

int CCamCtrlMgr::EntryCamChangeFrame(float frame)
{
    CamCtrlWork* w = m_Work;
    // The list has a fixed size; a cut beyond it, or one without a rail, is refused with 0.
    if (!w->railMotion || w->changeCount >= CAMCTRL_CHANGE_FRAMES)
        return 0;
    w->changeFrame[w->changeCount++] = frame;
    return 1;
}

void CCamCtrlMgr::SetOffset(const KfVectorNNGL* offset) { m_Work->railOffset = *offset; }

int CCamCtrlMgr::SetCamOffsetMotion(int bank, int item, float endFrame, int returnMode)
{
    if (!DataMgr_IsLoadDataBank(bank))
        return 0;
    m_Work->offsetMotion = DataMgr_GetCameraMotion(bank, item);
    if (!m_Work->offsetMotion)
        return 0;
    return StartCamOffsetMotion(m_Work->offsetMotion, endFrame, returnMode);
}

int CCamCtrlMgr::StartCamOffsetMotion(HyCameraMotion* motion, float endFrame, int returnMode)
{
    CamCtrlWork* w = m_Work;
    w->offsetMotion = motion;
    if (!motion)
        return 0;
    // -1 stands for the mode stored in returnMode.
    w->offsetReturnMode = returnMode == -1 ? w->returnMode : returnMode;
    GetCamPosAndQuaternion(&w->offsetBasePos, &w->offsetBaseRot);
    motion->SetFrame(0.0f);
    w->offsetSpeed = 1.0f;
    w->mode = CAMCTRL_MODE_OFFSET_MOTION;
    w->offsetEndFrame = endFrame;
    // The first sweep against the background starts from the base position.
    w->prevPos = w->offsetBasePos;
    return 1;
}

// ---------------------------------------------------------------------------
// Close-quarter modes.

int CCamCtrlMgr::NodeAverage(uint32_t flag, int node, int endOfMotion, KfVectorNNGL* out) const
{
    CamCtrlNeighbours& world = World();
    // With no matching enemy the result stays at the origin and the returned count is 0.
    KfVectorNNGL sum = Vec(0.0f, 0.0f, 0.0f);
    int count = 0;
    for (int slot = 0; slot <= CAMCTRL_BOSS_SLOT; ++slot) {
        CamCtrlEnemy e;
        // Takes enemies that carry the flag and have hp left; the boss slot needs the flag but no
        // hp.
        if (!world.GetEnemy(slot, &e) || !(e.flags & flag) || (slot != CAMCTRL_BOSS_SLOT && e.hp <= 0))
            continue;
        KfVectorNNGL p;
        if (!world.GetEnemyNodePos(slot, node, endOfMotion, &p))
            continue;
        sum = Add(sum, p);
        ++count;
    }
    *out = count ? Scale(sum, 1.0f / float(count)) : sum;
    return count;
}

int CCamCtrlMgr::GripAverages(uint32_t flag, int endOfMotion, KfVectorNNGL* a, KfVectorNNGL* b) const
{
    // A mirrored zako holds with its hands swapped; the boss never is.
    CamCtrlNeighbours& world = World();
    KfVectorNNGL sumA = Vec(0.0f, 0.0f, 0.0f), sumB = sumA;
    int count = 0;
    for (int slot = 0; slot <= CAMCTRL_BOSS_SLOT; ++slot) {
        CamCtrlEnemy e;
        if (!world.GetEnemy(slot, &e) || !(e.flags & flag) || (slot != CAMCTRL_BOSS_SLOT && e.hp <= 0))
            continue;
        const bool mirror = slot != CAMCTRL_BOSS_SLOT && (e.flags & CAMCTRL_ENEMY_MIRROR);
        KfVectorNNGL pa, pb;
        if (!world.GetEnemyNodePos(slot, mirror ? kGripNodeB : kGripNodeA, endOfMotion, &pa) ||
            !world.GetEnemyNodePos(slot, mirror ? kGripNodeA : kGripNodeB, endOfMotion, &pb))
            continue;
        // Added only when both nodes were found, so the two averages cover the same enemies.
        sumA = Add(sumA, pa);
        sumB = Add(sumB, pb);
        ++count;
    }
    *a = count ? Scale(sumA, 1.0f / float(count)) : sumA;
    *b = count ? Scale(sumB, 1.0f / float(count)) : sumB;
    return count;
}

void CCamCtrlMgr::CalcEnmShakePos(KfVectorNNGL* out, const KfVectorNNGL* reference, const KfVectorNNGL* a,
                                  const KfVectorNNGL* b) const
{
    const CamCtrlWork* w = m_Work;
    KfVectorNNGL grip;
    KfInterpolateVector(&grip, a, b, w->handRate);
    // Points from the reference node to the grip. Yaw and pitch turn the z axis onto this line, so
    // grabOffset is laid out along it. With the grip at (0, 0, 2), the reference at the origin and
    // an offset of (0, 0, 4), the result is (0, 0, 6), beyond the hands and in line with the node.
    const KfVectorNNGL d = Sub(grip, *reference);
    const int yaw = KfArcTan2(d.x, d.z);
    // The larger of the yaw's cosine and sine keeps the pitch's division well conditioned.
    float s;
    int pitch;
    // True while the yaw is within 45 degrees of the z axis, forwards or backwards, where the
    // cosine is the larger of the two.
    if (((yaw + 0x2000) & 0x4000) == 0) {
        s = KfCos(yaw);
        pitch = KfArcTan2(-d.y * s, d.z);
    } else {
        s = KfSin(yaw);
        pitch = KfArcTan2(-d.y * s, d.x);
    }
    // A negative s has flipped the sign of both arguments of the arc tangent, which puts the pitch
    // half a turn off. Taking 0x8000 away undoes that, and the cast wraps the result into the
    // signed range.
    if (s < 0.0f)
        pitch = int(int16_t(pitch - 0x8000));
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixY(&m, &m, yaw);
    KfRotateMatrixX(&m, &m, pitch);
    KfVectorNNGL turned;
    KfCalcVector(&turned, &m, &w->grabOffset);
    *out = Vec(grip.x + turned.x, grip.y + turned.y, grip.z + turned.z, grip.w);
}

void CCamCtrlMgr::CalcCamUpVector(KfVectorNNGL* up, const KfVectorNNGL* from, const KfVectorNNGL* to)
{
    const KfVectorNNGL d = Sub(*to, *from);
    const KfVectorNNGL level = Vec(d.x, 0.0f, d.z);
    const float l = Length(level);
    // Straight up or down there is no vertical plane to take: the camera keeps its up.
    if (l == 0.0f) {
        if (!GetCamUpVector(up))
            *up = Vec(0.0f, 1.0f, 0.0f);
        return;
    }
    // The up vector lies in the vertical plane of the view line, at right angles to it. For d =
    // (3, -4, 0) the level length is 3 and v is (4, 3, 0), whose product with d is 12 - 12 = 0.
    KfVectorNNGL v = Scale(Normalised(level), -d.y);
    v.y = l;
    *up = Normalised(v);
}

void CCamCtrlMgr::CloseQuarterSetUp(int mode)
{
    CamCtrlWork* w = m_Work;
    switch (mode) {
    case CAMCTRL_MODE_JUMP:
    case CAMCTRL_MODE_CATCH:
        // The eased values start from the present camera, so the mode begins without a jump. This
        // is why SetCamCtrlMode calls this method before it changes the mode.
        GetCamPosition(&w->grabPos);
        GetCamTarget(&w->grabTarget);
        GetCamUpVector(&w->grabUp);
        w->handRate = 0.5f;
        w->upCalcType = CAMSHAKE_CALC_GRIP;
        w->grabOffset = Vec(0.0f, 0.0f, 4.0f);
        break;
    case CAMCTRL_MODE_PUSHDOWN:
        GetCamPosition(&w->pushDownPos);
        break;
    case CAMCTRL_MODE_PUSHDOWN_ATTACK:
        // Uses the position and target that the push-down mode left, so that mode has to come
        // first.
        CalcCamUpVector(&w->pushDownUp, &w->pushDownPos, &w->lookAt);
        break;
    case CAMCTRL_MODE_THROW:
        GetCamPosition(&w->throwPos);
        GetCamTarget(&w->throwTarget);
        w->handRate = 0.5f;
        w->grabOffset = Vec(0.0f, 0.0f, 4.0f);
        break;
    case CAMCTRL_MODE_LYNCH:
        GetCamPosition(&w->lynchPos);
        // The lynch camera stays at this one position, while its up vector is fixed from the
        // target at entry.
        CalcCamUpVector(&w->lynchUp, &w->lynchPos, &w->lookAt);
        break;
    default:
        break;
    }
}

namespace {

// The push-down depth curve: slow at both ends of the players' push-down rate.
float PushDownEase(float rate)
{
    // Two quarter sine waves that meet at 0.5: rate 0 gives 0, 0.25 gives 0.146, 0.75 gives 0.854
    // and 1 gives 1.
    if (rate > 0.5f)
        return KfSin(int((rate - 0.5f) * 2.0f * 16384.0f)) * 0.5f + 0.5f;
    return 0.5f - KfSin(int((0.5f - rate) * 2.0f * 16384.0f)) * 0.5f;
}

} // namespace

void CCamCtrlMgr::CloseQuarterStep(int mode)
{
    CamCtrlWork* w = m_Work;
    CamCtrlNeighbours& world = World();
    const float step = Step();
    KfVectorNNGL a, b, r, p, goal;
    switch (mode) {
    case CAMCTRL_MODE_JUMP:
        // The jump mode ends itself once nobody jumps. The other close-quarter modes have no exit
        // here and last until another mode is set.
        if (world.GetNumJump() < 1) {
            SetCamCtrlMode(w->returnMode, 1, 30.0f);
            return;
        }
        // The hands are taken at the end of their motion and the reference node as it is now, so
        // the camera heads for the place where the grip will be.
        GripAverages(CAMCTRL_ENEMY_JUMPING, 1, &a, &b);
        NodeAverage(CAMCTRL_ENEMY_JUMPING, kReferenceNode, 0, &r);
        CalcEnmShakePos(&p, &r, &a, &b);
        Ease(&w->grabPos, p, 0.07f * step);
        Ease(&w->grabTarget, r, 0.07f * step);
        // Sets the saved pose first for its up vector; the position and target are replaced right
        // after.
        SetCameraFromPosAndQuaternion(&w->savedPos, &w->savedRot);
        m_Camera->SetPosition(&w->grabPos);
        m_Camera->SetTarget(&w->grabTarget);
        break;
    case CAMCTRL_MODE_CATCH:
        // When nobody holds on any more, the eased values stay and the camera keeps its last view.
        if (world.GetNumCatched() > 0) {
            GripAverages(CAMCTRL_ENEMY_CATCHING, 0, &a, &b);
            NodeAverage(CAMCTRL_ENEMY_CATCHING, kReferenceNode, 0, &r);
            CalcEnmShakePos(&p, &r, &a, &b);
            KfVectorNNGL up;
            if (w->upCalcType == CAMSHAKE_CALC_WORLD_UP) {
                up = Vec(0.0f, 1.0f, 0.0f);
            } else if (w->upCalcType == CAMSHAKE_CALC_NODE1) {
                KfVectorNNGL body;
                NodeAverage(CAMCTRL_ENEMY_CATCHING, kBodyNode, 0, &body);
                up = Normalised(Sub(p, body));
            } else {
                // At right angles to both the view line and the line between the hands, so the
                // picture rolls with the grip. Swapping the factors would turn it upside down.
                const KfVectorNNGL view = Sub(r, p), hands = Sub(b, a);
                KfOuterProduct(&up, &view, &hands);
                up = Normalised(up);
            }
            Ease(&w->grabPos, p, 0.2f * step);
            Ease(&w->grabTarget, r, 0.2f * step);
            Ease(&w->grabUp, up, 0.2f * step);
        }
        m_Camera->SetPosition(&w->grabPos);
        m_Camera->SetTarget(&w->grabTarget);
        m_Camera->SetUpVector(&w->grabUp);
        break;
    case CAMCTRL_MODE_PUSHDOWN:
        if (world.GetNumPushDown() > 0 && world.GetPushDownFirstEnemyPosition(&p))
            Ease(&w->lookAt, p, 0.07f * step);
        SetCameraFromPosAndQuaternion(&w->savedPos, &w->savedRot);
        m_Camera->SetTarget(&w->lookAt);
        // The depth is up to 10 units below the saved position: a rate of 0.25 gives 1.46 and a
        // rate of 0.5 gives 5.
        goal = Lowered(w->savedPos, PushDownEase(world.GetPushDownRate()) * 10.0f);
        Ease(&w->pushDownPos, goal, 0.07f * step);
        m_Camera->SetPosition(&w->pushDownPos);
        break;
    case CAMCTRL_MODE_PUSHDOWN_ATTACK:
        if (world.GetNumPushDownAttack() > 0 && world.GetPushDownAttackEnemyCenter(&p))
            Ease(&w->lookAt, p, 0.25f * step);
        // Lies 3 units below the deepest goal of the push-down step.
        Ease(&w->pushDownPos, Lowered(w->savedPos, 13.0f), 0.25f * step);
        m_Camera->SetPosition(&w->pushDownPos);
        m_Camera->SetTarget(&w->lookAt);
        // Position, target and up are all set here, so this mode needs no saved pose underneath.
        m_Camera->SetUpVector(&w->pushDownUp);
        break;
    case CAMCTRL_MODE_THROW:
        if (world.IsThrowing()) {
            // catchFrame is a lower bound: with 20 stored, a throw still at frame 5 is sampled at
            // 20.
            const float frame = std::max(w->catchFrame, world.GetThrowingEnemyFrameNo());
            world.GetThrowingEnemyNodeCenter(kGripNodeA, frame, &a);
            world.GetThrowingEnemyNodeCenter(kGripNodeB, frame, &b);
            world.GetThrowingEnemyNodeCenter(kReferenceNode, frame, &r);
            CalcEnmShakePos(&p, &r, &a, &b);
            Ease(&w->throwPos, p, 0.2f * step);
            Ease(&w->throwTarget, r, 0.2f * step);
        }
        SetCameraFromPosAndQuaternion(&w->savedPos, &w->savedRot);
        m_Camera->SetPosition(&w->throwPos);
        m_Camera->SetTarget(&w->throwTarget);
        break;
    case CAMCTRL_MODE_LYNCH:
        // The camera turns towards the enemies from where it stands; without a centre it keeps
        // looking at the last point.
        if (world.GetNumLynch() > 0 && world.GetLynchEnemyCenter(&p))
            Ease(&w->lookAt, p, 0.1f * step);
        m_Camera->SetPosition(&w->lynchPos);
        m_Camera->SetTarget(&w->lookAt);
        m_Camera->SetUpVector(&w->lynchUp);
        break;
    default:
        break;
    }
}

void CCamCtrlMgr::CloseQuarterEndPose(int mode)
{
    CamCtrlWork* w = m_Work;
    CamCtrlNeighbours& world = World();
    KfVectorNNGL p;
    switch (mode) {
    case CAMCTRL_MODE_PUSHDOWN:
        // Without an enemy to look at, the blend ends on the saved pose.
        if (world.GetNumPushDown() <= 0 || !world.GetPushDownFirstEnemyPosition(&p)) {
            UseBasePoseAsEnd();
            return;
        }
        SetCameraFromPosAndQuaternion(&w->savedPos, &w->savedRot);
        m_Camera->SetTarget(&p);
        {
            const KfVectorNNGL lowered = Lowered(w->savedPos, world.GetPushDownRate() * 10.0f);
            m_Camera->SetPosition(&lowered);
        }
        break;
    case CAMCTRL_MODE_PUSHDOWN_ATTACK:
        if (world.GetNumPushDownAttack() <= 0 || !world.GetPushDownAttackEnemyCenter(&p)) {
            UseBasePoseAsEnd();
            return;
        }
        {
            const KfVectorNNGL lowered = Lowered(w->savedPos, 13.0f);
            m_Camera->SetPosition(&lowered);
        }
        m_Camera->SetTarget(&p);
        m_Camera->SetUpVector(&w->pushDownUp);
        break;
    case CAMCTRL_MODE_LYNCH:
        m_Camera->SetPosition(&w->lynchPos);
        // Falls back to the last look-at point when there is no centre to take.
        m_Camera->SetTarget(world.GetLynchEnemyCenter(&p) ? &p : &w->lookAt);
        m_Camera->SetUpVector(&w->lynchUp);
        break;
    default:
        UseBasePoseAsEnd();
        return;
    }
    GetCamPosAndQuaternion(&w->endPos, &w->endRot);
}

void CCamCtrlMgr::CloseQuarterRefresh(int mode)
{
    CamCtrlWork* w = m_Work;
    // Takes the target from the blended view and the position from the end depth, so the easing of
    // the mode starts from where the blend leads.
    GetCamTarget(&w->lookAt);
    if (mode == CAMCTRL_MODE_PUSHDOWN)
        w->pushDownPos = Lowered(w->savedPos, World().GetPushDownRate() * 10.0f);
    else
        w->pushDownPos = Lowered(w->savedPos, 13.0f);
}

// ---------------------------------------------------------------------------
// Shake.

int CCamCtrlMgr::SetShake(const KfVectorNNGL* amplitude, float duration, int roll, int type, float delay)
{
    CamCtrlWork* w = m_Work;
    // A duration of 0 stops the shake, which is also the way to end an endless one; the other
    // values are then left alone.
    if (duration == 0.0f) {
        w->shakeOn = 0;
        return 1;
    }
    w->shakeOn = 1;
    w->shakeType = type;
    w->shakeAmplitude = *amplitude;
    w->shakeRoll = roll;
    w->shakeTime = 0.0f;
    w->shakeDuration = duration;
    w->shakeDelay = delay;
    return 1;
}

// An endless shake is not reported, so a caller waiting for the shake to finish does not wait for
// ever.
int CCamCtrlMgr::IsShake() const { return m_Work->shakeOn && m_Work->shakeDuration != CAMCTRL_SHAKE_ENDLESS ? 1 : 0; }

int CCamCtrlMgr::GetShakeParam(KfVectorNNGL*, float* duration, int*, int*) const
{
    if (duration)
        *duration = m_Work->shakeDuration;
    return m_Work->shakeOn;
}

namespace {

float Signed() { return KfRandom(2.0f) - 1.0f; }

} // namespace

void CCamCtrlMgr::ShakeStep()
{
    CamCtrlWork* w = m_Work;
    if (!w->shakeOn || !m_Camera)
        return;
    const float step = Step();
    // The delay is used up first; the shake's own time starts after it.
    if (w->shakeDelay > 0.0f) {
        w->shakeDelay -= step;
        return;
    }
    const KfVectorNNGL& amp = w->shakeAmplitude;
    // An offset motion keeps its pose, but the shake's time runs on below, so a finite shake still
    // ends on time.
    if (w->mode != CAMCTRL_MODE_OFFSET_MOTION) {
        // Falls from 1 to 0 over the duration and stays at 1 for an endless shake.
        const float g =
            w->shakeDuration == CAMCTRL_SHAKE_ENDLESS ? 1.0f : (w->shakeDuration - w->shakeTime) / w->shakeDuration;
        switch (w->shakeType) {
        case 0:
        case 1: {
            // Type 1 grows where type 0 dies out.
            const float k = w->shakeType == 0 ? g : 1.0f - g;
            // Separate declarators fix the order of the draws; as call arguments their order would
            // be unspecified.
            const float r1 = Signed(), r2 = Signed(), r3 = Signed(), r4 = Signed();
            m_Camera->TranslateLocal(k * amp.x * r1, k * amp.y * r2, k * amp.z * r3);
            m_Camera->AddRoll(int(float(w->shakeRoll) * k * r4));
            break;
        }
        case 2: {
            // 196608 is three whole turns, so the camera swings three times while the strength
            // fades; the roll below makes twelve. An endless duration keeps g at 1, where the sine
            // is 0, so this type needs a finite one to show.
            const float s = g * KfSin(int(g * 196608.0f));
            m_Camera->TranslateLocal(amp.x * s, amp.y * s, amp.z * s);
            m_Camera->AddRoll(int(float(w->shakeRoll) * g * KfSin(int(g * 786432.0f))));
            break;
        }
        case 3: {
            // One full swing over the duration at full strength, with no roll.
            const float s = KfSin(int(g * 65536.0f));
            m_Camera->TranslateLocal(amp.x * s, amp.y * s, amp.z * s);
            break;
        }
        case 4: {
            // Two beats every 84 frames.
            const float t = w->shakeTime + step;
            // Each cycle rests for 60 frames, then has two beats of 12 in which n falls from 1 to
            // 0. At t = 67.5, n is 0.375, the sine is -1 and s is -0.375. This type moves
            // shakeTime itself, and for an endless shake the return below keeps it from being
            // advanced again.
            float n = 0.0f;
            if (t < 60.0f) {
                w->shakeTime = t;
            } else if (t < 72.0f) {
                w->shakeTime = t;
                n = (72.0f - t) / 12.0f;
            } else if (t < 84.0f) {
                w->shakeTime = t;
                n = (84.0f - t) / 12.0f;
            } else {
                w->shakeTime = 0.0f;
            }
            const float s = n * KfSin(int(n * 131072.0f));
            m_Camera->TranslateLocal(amp.x * s, amp.y * s, amp.z * s);
            m_Camera->AddRoll(int(float(w->shakeRoll) * n * KfSin(int(n * 786432.0f))));
            break;
        }
        default:
            break;
        }
    }
    if (w->shakeDuration == CAMCTRL_SHAKE_ENDLESS)
        return;
    w->shakeTime += step;
    if (w->shakeTime < w->shakeDuration)
        return;
    // A growing shake has reached full strength here and goes on as an endless type 0, whose
    // factor is also 1, so the change does not show.
    if (w->shakeType == 1) {
        w->shakeType = 0;
        w->shakeDuration = CAMCTRL_SHAKE_ENDLESS;
    } else {
        w->shakeOn = 0;
    }
}

// ---------------------------------------------------------------------------
// Free functions.

void new_CamCtrlMgr(MlTask* parent) { new (std::nothrow) CCamCtrlMgr(parent); }

// 0 is also the answer when no controller exists.
int CamCtrlMgr_GetCamCtrlMode() { return pCamCtrlMgr ? pCamCtrlMgr->m_Work->mode : 0; }
int CamCtrlMgr_GetInterpFlag() { return pCamCtrlMgr ? pCamCtrlMgr->m_Work->interpolating : 0; }
int CamCtrlMgr_GetCamPosition(KfVectorNNGL* out) { return pCamCtrlMgr ? pCamCtrlMgr->GetCamPosition(out) : 0; }
int CamCtrlMgr_GetCamTarget(KfVectorNNGL* out) { return pCamCtrlMgr ? pCamCtrlMgr->GetCamTarget(out) : 0; }
int CamCtrlMgr_GetCamMatrix(KfMatrixNNGL* out) { return pCamCtrlMgr ? pCamCtrlMgr->GetCamMatrix(out) : 0; }
int CamCtrlMgr_GetCamUpVector(KfVectorNNGL* out) { return pCamCtrlMgr ? pCamCtrlMgr->GetCamUpVector(out) : 0; }
float CamCtrlMgr_GetCamMotionFrame() { return pCamCtrlMgr ? pCamCtrlMgr->GetCamMotionFrame() : 0.0f; }
float CamCtrlMgr_GetMaxCamMotionFrame() { return pCamCtrlMgr ? pCamCtrlMgr->GetMaxCamMotionFrame() : 0.0f; }

int CamCtrlMgr_SetCamMotionFrame(float frame, unsigned int ease, float frames)
{
    return pCamCtrlMgr ? pCamCtrlMgr->SetCamMotionFrame(frame, ease, frames) : 0;
}

void CamCtrlMgr_ExecCamMotionFrame()
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->ExecCamMotionFrame();
}

void CamCtrlMgr_SetOffset(KfVectorNNGL* offset)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->SetOffset(offset);
}

void CamCtrlMgr_ReqCamMotEnmTgt(unsigned int on)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->ReqCamMotEnmTgt(on);
}

void CamCtrlMgr_SetLookBoss(unsigned int on)
{
    // Entering the fixed or rail mode sets this flag to 1 again, so a change has to follow the
    // mode switch.
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->modeFlag = int(on);
}

void CamCtrlMgr_SetEnmLockCamSpeed(float speed)
{
    // LockSetUp puts the limit back to 0.07, so this has to be called after a lock is entered from
    // a rail or the fixed mode.
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->lockSpeedLimit = speed;
}

void CamCtrlMgr_SetCamMotionRate(float rate)
{
    // A new mode or rail sets the speed back to 1, and the rail lock overwrites it each frame
    // while railSpeedByDistance is set.
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->railSpeed = rate;
}

void CamCtrlMgr_SetEnmLockNowCamSpeed(float speed)
{
    // The present speed and not its limit: the ramp in ApproachLookAt goes on from this value.
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->lockSpeed = speed;
}

void CamCtrlMgr_SetEnmCamMotLength(float nearLength, float farLength)
{
    if (!pCamCtrlMgr)
        return;
    // LockSetUp restores 10 and 80, so these too have to be set after the lock begins.
    pCamCtrlMgr->m_Work->nearLength = nearLength;
    pCamCtrlMgr->m_Work->farLength = farLength;
}

void CamCtrlMgr_SetEnmLockRotLimit(int limit)
{
    // In units of 65536 to the turn, for each side; LockSetUp puts it back to 2048.
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->rotLimit = limit;
}

void CamCtrlMgr_SetEnmLockRotLimitEnable(unsigned int on)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->rotLimitOn = int(on);
}

int CamCtrlMgr_StartCrossFade() { return pCamCtrlMgr ? pCamCtrlMgr->StartCrossFade() : 0; }

int CamCtrlMgr_FinishCrossFade()
{
    if (!pCamCtrlMgr)
        return 0;
    // The second camera is no longer updated and keeps its last pose; its work block is
    // overwritten when the next cross-fade starts.
    pCamCtrlMgr->m_CrossFade = 0;
    return 1;
}

void CamCtrlMgr_SetShakeHandRate(float rate)
{
    // Chooses the grip point between the hands: 0 is the first, 1 the second. Entering the jump,
    // catch or throw mode puts it back to 0.5.
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->handRate = rate;
}

void CamCtrlMgr_SetShakeCalcType(eCamShakeCalcType type)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->upCalcType = type;
}

void CamCtrlMgr_SetShakeOffset(KfVectorNNGL* offset)
{
    // Copied, so the caller's vector need not outlive the call. Entering the jump, catch or throw
    // mode restores (0, 0, 4).
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->grabOffset = *offset;
}

int CamCtrlMgr_IsShake() { return pCamCtrlMgr ? pCamCtrlMgr->IsShake() : 0; }

void CamCtrlMgr_SetCatchModeFrame(float frame)
{
    if (pCamCtrlMgr)
        pCamCtrlMgr->m_Work->catchFrame = frame;
}

// ---------------------------------------------------------------------------
// Camera matrices.

void GetBaseCameraMatrix(KfMatrixNNGL* m)
{
    KfUnitMatrix(m);
    // A shift of 200 along z. GetBaseCameraInvMatrix holds the opposite shift, so the two must be
    // changed together.
    m->m[14] = 200.0f;
}

void GetBaseCameraInvMatrix(KfMatrixNNGL* m)
{
    KfUnitMatrix(m);
    m->m[14] = -200.0f;
}

void GetCameraMatrix(KfMatrixNNGL* m)
{
    // The camera of environment 5 is written first and the controller's matrix then replaces it
    // when there is one, so the controller has priority. With neither, m keeps what it held.
    HyEnv* env = EnvMgr_GetEnvPtr(5);
    if (env && env->m_spkEnv && env->m_spkEnv->m_camera)
        env->m_spkEnv->m_camera->GetMatrix(reinterpret_cast<SpMatrix*>(m));
    CamCtrlMgr_GetCamMatrix(m);
}

void GetCameraInvMatrix(KfMatrixNNGL* m)
{
    KfMatrixNNGL view;
    GetCameraMatrix(&view);
    nnInvertMatrix(m, &view);
}
