/*
 * Keeps a camera as an up-vector record, builds its view matrix on demand, plays camera motions on
 * it and tests points and spheres against a screen area. Setters change the record and mark the
 * matrix dirty, and GetMatrix rebuilds it at the next request. A motion is evaluated into a
 * temporary buffer, then either replaces the record or is multiplied onto the view matrix alone.
 * The container classes own the inner camera and motion objects and use the done status bit to
 * tell whether these were made.
 */
#include "graphics/HyCamera.h"

#include <cmath>
#include <cstring>

#include "graphics/HyModel.h"
#include "graphics/HyNnBin.h"
#include "graphics/HyNotify.h"
#include "graphics/HyVector.h"
#include "kf_varn/KfMath.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"

namespace {

bool IsReady(const IzBase* b) { return (b->GetStatus() & IZ_STATUS_DONE) != 0; }

const KfVectorNNGL kZeroPoint = {{0.0f, 0.0f, 0.0f, 1.0f}};

void ToPoint(KfVectorNNGL* out, const NNS_VECTOR& v)
{
    out->x = v.x;
    out->y = v.y;
    out->z = v.z;
    // With w at 1 a matrix applies its translation too, as a position needs.
    out->w = 1.0f;
}

void FromXYZ(NNS_VECTOR* out, float x, float y, float z)
{
    out->x = x;
    out->y = y;
    out->z = z;
}

// Turns v about `axis` by `angle` without translation.
void TurnAbout(KfVectorNNGL* v, const KfVectorNNGL* axis, int angle)
{
    KfQuaternionNNGL q;
    KfMatrixNNGL m;
    KfCreateQuaternion(&q, axis, angle);
    KfQuaternionToMatrix(&m, &q);
    KfCalcVector(v, &m, v);
}

// A work buffer for a camera evaluated by the motion step: its (kind, record) head and
// a copy of the record right behind it.
NNS_CAMERAPTR* AllocCameraWork(const NNS_CAMERAPTR* source)
{
    // The size depends on the kind, as each kind has its own record. The caller frees the buffer
    // with IzHeapFree.
    const unsigned size = unsigned(sizeof(NNS_CAMERAPTR) + nnEstimateCameraBufferSize(source->kind));
    return static_cast<NNS_CAMERAPTR*>(IzHeapAlloc(size, 0));
}

// Tangent of half the field of view, the half angle truncated toward zero as the
// integer division does.
float ScreenScale(const HyCameraScreenArea* area, int fovy)
{
    // The result is the number of screen units per unit of y / z: an area 448 high with a fovy of
    // 8191 halves the angle to 4095 and gives about 541. A fovy below 2 would halve to 0 and
    // divide by zero.
    return (area->y1 - area->y0) / (2.0f * KfTan(fovy / 2));
}

} // namespace

HyScreen* (*_hy_camera_current_screen)() = nullptr;

HyNnCamera::HyNnCamera() { _initialize(); }

void HyNnCamera::_initialize()
{
    m_camera.kind = NN_CAMERA_KIND_TARGET_UPVECTOR;
    // The pointer refers to this object's own record, so a memberwise copy of the camera would
    // still point at the original's.
    m_camera.camera = &m_record;
    std::memset(&m_record, 0, sizeof m_record);
    SetPosition(0.0f, 0.0f, 0.0f);
    SetTarget(0.0f, 0.0f, 1.0f);
    SetUpVector(0.0f, 1.0f, 0.0f);
    // The roll is worked out from position and target, so both must be set by now.
    SetRoll(0);
    // 8191, not 8192: just under 45 degrees.
    m_record.head.fovy = 8191;
    m_record.head.aspect = 4.0f / 3.0f;
    m_record.head.znear = 1.0f;
    m_record.head.zfar = 10000.0f;
    m_dirty = 1;
}

void HyNnCamera::SetPosition(const KfVectorNNGL* v) { SetPosition(v->x, v->y, v->z); }

void HyNnCamera::SetPosition(float x, float y, float z)
{
    FromXYZ(&m_record.head.position, x, y, z);
    m_dirty = 1;
    ToPoint(&m_position, m_record.head.position);
}

void HyNnCamera::SetTarget(const KfVectorNNGL* v) { SetTarget(v->x, v->y, v->z); }

void HyNnCamera::SetTarget(float x, float y, float z)
{
    FromXYZ(&m_record.target, x, y, z);
    m_dirty = 1;
    ToPoint(&m_target, m_record.target);
}

void HyNnCamera::SetUpVector(const KfVectorNNGL* v) { SetUpVector(v->x, v->y, v->z); }

void HyNnCamera::SetUpVector(float x, float y, float z)
{
    FromXYZ(&m_record.up, x, y, z);
    m_dirty = 1;
    ToPoint(&m_up, m_record.up);
}

void HyNnCamera::SetRoll(int angle)
{
    // The roll kind's record is the up-vector record's first eleven words plus the
    // angle; the conversion derives the up vector from position, target and roll.
    NNS_CAMERA_TARGET_ROLL rolled;
    rolled.head = m_record.head;
    rolled.target = m_record.target;
    rolled.roll = angle;
    // The source is the local copy, so the conversion never reads the record it is writing.
    const NNS_CAMERAPTR source = {NN_CAMERA_KIND_TARGET_ROLL, &rolled};
    nnConvertCameraPointerUpVectorCamera(&m_record, &source);
    m_roll = angle;
    m_dirty = 1;
}

void HyNnCamera::AddRoll(int angle)
{
    // Turns the up vector as it stands, whereas SetRoll derives it afresh. m_roll only adds up the
    // angles, and SetUpVector does not touch it.
    nnRollUpVectorCamera(&m_record, angle);
    m_roll += angle;
    m_dirty = 1;
}

void HyNnCamera::SetLookAt(const KfVectorNNGL* position, const KfVectorNNGL* target)
{
    SetPosition(position);
    SetTarget(target);
}

void HyNnCamera::SetLookAt(const KfVectorNNGL* position, const KfVectorNNGL* target, int roll)
{
    SetPosition(position);
    SetTarget(target);
    // Last, because the up vector is derived from the two points just set.
    SetRoll(roll);
}

void HyNnCamera::SetLookAt(const KfMatrixNNGL* m, float distance)
{
    KfVectorNNGL position;
    KfGetMatrixTranslation(&position, m);
    // The camera looks along the matrix's -z axis: an unrotated matrix at (1, 2, 3) with distance
    // 10 puts the target at (1, 2, -7). The up vector is not taken from the matrix.
    KfVectorNNGL ahead = {{0.0f, 0.0f, -distance, 1.0f}};
    KfVectorNNGL target;
    KfCalcPoint(&target, m, &ahead);
    SetPosition(&position);
    SetTarget(&target);
}

void HyNnCamera::SetLookAt(const KfVectorNNGL* position, const KfRotationWIN* rotation,
                           float distance)
{
    SetPosition(position);
    _setTarget(position, rotation, distance);
}

void HyNnCamera::SetLookAt(const KfVectorNNGL* position, const KfRotationWIN* rotation,
                           float distance, int roll)
{
    SetLookAt(position, rotation, distance);
    SetRoll(roll);
}

// The target lies `distance` ahead of the new position along the rotated -z axis.
void HyNnCamera::_setTarget(const KfVectorNNGL* base, const KfRotationWIN* rotation,
                            float distance)
{
    KfMatrixNNGL m;
    KfRotateMatrixXYZ(&m, &_kf_unit_matrix, rotation->x, rotation->y, rotation->z);
    const KfVectorNNGL ahead = {{0.0f, 0.0f, -distance, 1.0f}};
    KfVectorNNGL t;
    KfCalcPoint(&t, &m, &ahead);
    SetTarget(base->x + t.x, base->y + t.y, base->z + t.z);
}

const KfVectorNNGL* HyNnCamera::GetPosition() const
{
    if (!m_camera.camera)
        return &kZeroPoint;
    // Refilled on every call, because RotateTarget changes the record without updating the caches.
    // The returned pointer is to the camera's own copy, which later calls overwrite; the overload
    // with an out parameter gives a lasting one.
    ToPoint(&m_position, m_record.head.position);
    return &m_position;
}

const KfVectorNNGL* HyNnCamera::GetTarget() const
{
    if (m_camera.camera)
        ToPoint(&m_target, m_record.target);
    else
        m_target = {{0.0f, 0.0f, 0.0f, 1.0f}};
    return &m_target;
}

const KfVectorNNGL* HyNnCamera::GetUpVector() const
{
    if (m_camera.camera)
        ToPoint(&m_up, m_record.up);
    else
        m_up = {{0.0f, 1.0f, 0.0f, 1.0f}};
    // Without a record the answer is straight up rather than zero, so it still has a direction.
    return &m_up;
}

void HyNnCamera::GetPosition(KfVectorNNGL* out) const { *out = *GetPosition(); }
void HyNnCamera::GetTarget(KfVectorNNGL* out) const { *out = *GetTarget(); }
void HyNnCamera::GetUpVector(KfVectorNNGL* out) const { *out = *GetUpVector(); }

int HyNnCamera::GetRoll(int* out) const
{
    *out = m_roll;
    return m_roll;
}

void HyNnCamera::_refreshCaches()
{
    ToPoint(&m_position, m_record.head.position);
    ToPoint(&m_target, m_record.target);
    ToPoint(&m_up, m_record.up);
}

KfMatrixNNGL* HyNnCamera::GetMatrix()
{
    if (!m_camera.camera)
        return nullptr;
    // This flag is the only sign that the matrix is out of date, so code that writes position,
    // target or up directly into the record must set it.
    if (m_dirty) {
        nnMakeCameraPointerViewMatrix(&m_matrix, &m_camera);
        m_dirty = 0;
    }
    return &m_matrix;
}

void HyNnCamera::GetMatrix(KfMatrixNNGL* out)
{
    // Without a camera record, out keeps its old contents.
    if (const KfMatrixNNGL* m = GetMatrix())
        *out = *m;
}

void HyNnCamera::Translate(float x, float y, float z, unsigned int movePosition,
                           unsigned int moveTarget)
{
    // Moving both points by the same amount keeps the view direction, while moving just one turns
    // the camera.
    if (movePosition) {
        const NNS_VECTOR& p = m_record.head.position;
        SetPosition(p.x + x, p.y + y, p.z + z);
    }
    if (moveTarget) {
        const NNS_VECTOR& t = m_record.target;
        SetTarget(t.x + x, t.y + y, t.z + z);
    }
}

void HyNnCamera::TranslateLocal(float x, float y, float z, unsigned int movePosition,
                                unsigned int moveTarget)
{
    if (!m_camera.camera)
        return;
    // The move is made on a copy, so that either point can be taken from it without the other.
    NNS_CAMERA_TARGET_UPVECTOR moved = m_record;
    nnMoveUpVectorCameraLocal(&moved, x, y, z);
    if (movePosition)
        SetPosition(moved.head.position.x, moved.head.position.y, moved.head.position.z);
    if (moveTarget)
        SetTarget(moved.target.x, moved.target.y, moved.target.z);
}

void HyNnCamera::Rotate(int x, int y, int z)
{
    KfVectorNNGL p, t, u, v, s, r;
    GetPosition(&p);
    GetTarget(&t);
    GetUpVector(&u);
    _HyPointToVector(&v, &t, &p);
    // The side axis comes from the up vector and the view direction, and has to be taken before
    // that direction turns.
    KfOuterProduct(&s, &u, &v);
    TurnAbout(&v, &s, x);
    // The second axis is built from the direction already turned by x, so the order of the two
    // turns matters.
    KfOuterProduct(&r, &v, &s);
    TurnAbout(&v, &r, y);
    // Turning keeps the length of v, so the target stays as far from the position as before.
    SetTarget(p.x + v.x, p.y + v.y, p.z + v.z);
    AddRoll(z);
}

void HyNnCamera::RotateTarget(int x, int y, int z)
{
    if (!m_camera.camera)
        return;
    // The two orbit steps change the record behind the caches' backs; the closing
    // roll marks the matrix dirty.
    nnRotateUpVectorCameraLevelAroundTarget(&m_record, y);
    nnRotateUpVectorCameraAroundTargetV(&m_record, x);
    // Needed even when z is 0, since the orbit steps above don't set the dirty flag.
    AddRoll(z);
}

int HyNnCamera::ExecMotion(const HyNnCameraMotion* motion, float frame, unsigned int keepAspect)
{
    // A motion whose container failed has no HyNnCameraMotion at all.
    if (!motion || !motion->m_camera || !motion->m_motion)
        return 0;
    NNS_CAMERAPTR* work = AllocCameraWork(motion->m_camera);
    if (!work)
        return 0;
    // SetCamera overwrites the whole record, aspect included, so the value is saved first for
    // keepAspect.
    const float aspect = m_record.head.aspect;
    nnCalcCameraMotion(work, motion->m_camera, motion->m_motion, frame);
    // The result is converted into the camera's own record, which is why the buffer can be freed
    // below.
    SetCamera(work->kind, work->camera);
    if (keepAspect)
        m_record.head.aspect = aspect;
    IzHeapFree(work, 0);
    return 1;
}

int HyNnCamera::ExecOffsetMotion(const HyNnCameraMotion* motion, float frame)
{
    if (!motion || !motion->m_camera || !motion->m_motion)
        return 0;
    // Forces a matrix from the record alone. Otherwise the offset of the previous call would still
    // be in it and offsets would pile up from frame to frame.
    m_dirty = 1;
    GetMatrix();
    NNS_CAMERAPTR* work = AllocCameraWork(motion->m_camera);
    if (!work)
        return 0;
    nnCalcCameraMotion(work, motion->m_camera, motion->m_motion, frame);
    NNS_MATRIX offset;
    nnMakeCameraPointerViewMatrix(&offset, work);
    // The camera's own view first, then the offset camera's.
    nnMultiplyMatrix(&m_matrix, &offset, &m_matrix);
    // The matrix now holds more than the record describes. With the flag down GetMatrix returns it
    // as it is, until a setter marks it dirty and the offset is lost.
    m_dirty = 0;
    IzHeapFree(work, 0);
    return 1;
}

int HyNnCamera::_projectOnArea(const HyCameraScreenArea* area, const KfVectorNNGL* point,
                               float* x, float* y)
{
    KfVectorNNGL q;
    KfCalcPoint(&q, GetMatrix(), point);
    const float znear = m_record.head.znear;
    const float zfar = m_record.head.zfar;
    // The camera looks down -z, so visible depths run from -zfar to -znear. Outside them x and y
    // are left unwritten.
    if (q.z > -znear || q.z < -zfar)
        return 0;
    const float h = ScreenScale(area, m_record.head.fovy);
    const float s = nnGetScreenFocusScale();
    const float d = s > 1e-6f ? 1.0f / s : 1.0f;
    float sx, sy;
    // Guards the division; the other branch can be reached only with a znear of 1e-6 or less.
    if (std::fabs(q.z) > 1e-6f) {
        // With a centre of (320, 240), h = 500 and d = 1, the point (2, 1, -10) lands at (420,
        // 190): dividing by a negative depth makes higher points get a smaller y.
        sx = area->cx - d * (q.x * h / q.z);
        sy = area->cy + d * (q.y * h / q.z);
    } else {
        sx = area->cx - q.x * h * d;
        sy = area->cy + q.y * h * d;
    }
    *x = sx;
    *y = sy;
    // x and y are already written here, so a 0 can also mean a valid position that lies off the
    // area.
    return area->x0 <= sx && sx <= area->x1 && area->y0 <= sy && sy <= area->y1 ? 1 : 0;
}

int HyNnCamera::_sphereOnArea(const HyCameraScreenArea* area, const KfVectorNNGL* centre,
                              float radius)
{
    KfVectorNNGL q;
    KfCalcPoint(&q, GetMatrix(), centre);
    const float znear = m_record.head.znear;
    const float zfar = m_record.head.zfar;
    // Written so that a NaN depth fails the far test.
    if (q.z - radius > -znear || !(q.z + radius >= -zfar))
        return 0;
    const float h = ScreenScale(area, m_record.head.fovy);
    const float s = nnGetScreenFocusScale();
    // An edge off to one side projects closest to the centre at the greatest depth, so using the
    // far side errs toward keeping the sphere. The near test above keeps this value away from zero
    // for a positive znear.
    const float back = q.z - radius; // the sphere's far side
    const float ky = h / back;
    const float kx = m_record.head.aspect * s * h * (-1.0f / back);
    // ky is negative and kx positive, so the sphere's lowest point gives its largest screen y.
    // Each comparison asks whether the sphere lies wholly beyond one edge of the area.
    if (area->cy + (q.y - radius) * ky < area->y0 || area->cy + (q.y + radius) * ky > area->y1 ||
        area->cx + (q.x + radius) * kx < area->x0 || area->cx + (q.x - radius) * kx > area->x1)
        return 0;
    return 1;
}

void HyNnCamera::SetCamera(uint32_t kind, void* record)
{
    // Only this kind carries an angle; after the others m_roll keeps its earlier value.
    if (kind == NN_CAMERA_KIND_TARGET_ROLL)
        m_roll = static_cast<const NNS_CAMERA_TARGET_ROLL*>(record)->roll;
    switch (kind) {
    case NN_CAMERA_KIND_TARGET_ROLL:
    case NN_CAMERA_KIND_TARGET_UPVECTOR:
    case NN_CAMERA_KIND_TARGET_UPTARGET:
    case NN_CAMERA_KIND_ROTATION: {
        const NNS_CAMERAPTR source = {kind, record};
        nnConvertCameraPointerUpVectorCamera(&m_record, &source);
        break;
    }
    // An unknown kind leaves the record as it was.
    default:
        break;
    }
    _refreshCaches();
    m_dirty = 1;
}

// ---------------------------------------------------------------------------

HyNnCameraMotion::HyNnCameraMotion(void* chunk) : m_camera(nullptr), m_motion(nullptr)
{
    SetUp(chunk);
}

HyNnCameraMotion::~HyNnCameraMotion()
{
    // Only the pointers are dropped; nothing is freed here.
    m_camera = nullptr;
    m_motion = nullptr;
}

int HyNnCameraMotion::Cleanup()
{
    m_camera = nullptr;
    m_motion = nullptr;
    return 0;
}

int HyNnCameraMotion::SetUp(void* chunk)
{
    smpBinSetUpCamera(&m_camera, &m_motion, chunk);
    // Returned whatever was found, so users test the two pointers instead, as ExecMotion does.
    return 1;
}

// ---------------------------------------------------------------------------


HyCamera::HyCamera() : HyContainer(nullptr), m_nn(nullptr) { _construct(); }

HyCamera::HyCamera(const KfVectorNNGL* position, const KfVectorNNGL* target, int roll)
    : HyContainer(nullptr), m_nn(nullptr)
{
    _construct();
    // A failed container has no inner camera to set up.
    if (m_nn) {
        m_nn->SetPosition(position);
        m_nn->SetTarget(target);
        m_nn->SetRoll(roll);
    }
}

HyCamera::HyCamera(IzChunk* chunk) : HyContainer(chunk), m_nn(nullptr) { _construct(); }

void HyCamera::_construct()
{
    if (IsFailed())
        return;
    m_nn = new HyNnCamera();
    m_deleteDelay = 0;
    // Set last, as the destructor deletes m_nn only when this bit is present.
    SetStatus(GetStatus() | IZ_STATUS_DONE);
}

HyCamera::~HyCamera()
{
    if (IsReady(this))
        delete m_nn;
    m_nn = nullptr;
}

int HyCamera::ExecMotion(HyCameraMotion* motion, unsigned int keepAspect)
{
    if (!motion)
        return 0;
    // The inner result is dropped: 1 means a motion was given, not that it could be evaluated. The
    // frame is not advanced here, as that is left to AddFrame.
    m_nn->ExecMotion(motion->m_nn, motion->m_frame, keepAspect);
    return 1;
}

int HyCamera::ExecOffsetMotion(HyCameraMotion* motion)
{
    if (!motion)
        return 0;
    // Belongs after the frame's other camera changes, because any setter called later discards the
    // offset.
    m_nn->ExecOffsetMotion(motion->m_nn, motion->m_frame);
    return 1;
}

// ---------------------------------------------------------------------------

HyCameraMotion::HyCameraMotion(void* chunk, unsigned int length)
    : HyContainer(chunk, length), m_nn(nullptr), m_frame(0.0f)
{
    SetTag(IzMakeTag("HCMT"));
    if (IsFailed())
        return;
    // The copy is bounded by the item, but the relocation list inside it is not:
    // the image is checked before anything follows it.
    if (!_hyCheckedNnChunk(this, 0)) {
        HyNotify(3, 21);
        // With this status and no done bit, m_nn stays null, and the inner camera's motion calls
        // return 0 for it.
        m_status |= HY_CONTAINER_FAILED;
        return;
    }
    m_nn = new HyNnCameraMotion(m_chunk);
    m_deleteDelay = 0;
    SetStatus(GetStatus() | IZ_STATUS_DONE);
}

HyCameraMotion::~HyCameraMotion()
{
    if (IsReady(this))
        delete m_nn;
    m_nn = nullptr;
}

HyCameraMotion* HyCameraMotion::AddFrame(float amount)
{
    // The frame is neither wrapped nor clamped; the caller keeps it between GetMinMotionFrame and
    // GetMaxMotionFrame.
    m_frame += amount;
    return this;
}

NNS_MOTION* HyCameraMotion::GetNnMotion() const { return m_nn ? m_nn->m_motion : nullptr; }

// A motion missing either record is never used, so it has no frames either.
static bool Usable(const HyCameraMotion* m)
{
    // m_nn has to be tested before its two fields are read.
    return IsReady(m) && m->m_nn && m->m_nn->m_camera && m->m_nn->m_motion;
}

float HyCameraMotion::GetMaxMotionFrame() const
{
    if (!Usable(this))
        return 0.0f;
    return m_nn->m_motion->end;
}

float HyCameraMotion::GetMinMotionFrame() const
{
    if (!Usable(this))
        return 0.0f;
    return m_nn->m_motion->start;
}
