/*
 * Keeps the eye, target and up vector of a camera and derives the view matrix from them on demand.
 * Setters store a vector and call MarkChanged; the matrix is worked out only when it is asked for
 * while m_rebuild is set. That flag is separate from m_changed, which IsUpdateCamera reports and
 * clears, so reading the matrix does not use up the change notice.
 */
#include "nn/SpkCamera.h"

#include <cmath>

#include "nnlib/Camera/nnCamera.h"

namespace {

// Leaves w alone, so the position and target keep the 1 and the up vector the 0 given by the
// constructor.
void Set3(SpVector* v, float x, float y, float z)
{
    v->x = x;
    v->y = y;
    v->z = z;
}

SpVector Make(float x, float y, float z, float w)
{
    SpVector v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = w;
    return v;
}

} // namespace

SpkCamera::SpkCamera()
    : m_position(Make(0.0f, 0.0f, 200.0f, 1.0f)), m_target(Make(0.0f, 0.0f, 0.0f, 1.0f)),
      m_up(Make(0.0f, 1.0f, 0.0f, 0.0f)), m_roll(0), m_fovy(8190), m_near(1.0f), m_far(10000.0f),
      m_aspect(1024.0f / 768.0f), m_reserved2(0), m_rebuild(1), m_changed(0)
{
    m_tag = SPK_TAG_CAMERA;
    SpkMatrixUnit(&m_view);
}

void SpkCamera::SetPosition(const SpVector* v) { SetPosition(v->x, v->y, v->z); }

void SpkCamera::SetPosition(float x, float y, float z)
{
    Set3(&m_position, x, y, z);
    MarkChanged();
}

void SpkCamera::SetTarget(const SpVector* v) { SetTarget(v->x, v->y, v->z); }

void SpkCamera::SetTarget(float x, float y, float z)
{
    Set3(&m_target, x, y, z);
    MarkChanged();
}

void SpkCamera::SetUpVector(const SpVector* v) { SetUpVector(v->x, v->y, v->z); }

void SpkCamera::SetUpVector(float x, float y, float z)
{
    Set3(&m_up, x, y, z);
    MarkChanged();
}

void SpkCamera::GetPosition(SpVector* out) const { *out = m_position; }

void SpkCamera::GetTarget(SpVector* out) const { *out = m_target; }

void SpkCamera::GetUpVector(SpVector* out) const { *out = m_up; }

int SpkCamera::GetRoll() const { return m_roll; }

void SpkCamera::GetRoll(int* out) const { *out = m_roll; }

// Hands out the camera's own matrix, whose contents change with a later rebuild; the other
// overload gives a copy.
SpMatrix* SpkCamera::GetMatrix()
{
    UpdateMatrix();
    return &m_view;
}

void SpkCamera::GetMatrix(SpMatrix* out)
{
    UpdateMatrix();
    *out = m_view;
}

void SpkCamera::UpdateMatrix()
{
    if (m_rebuild) {
        _GetCameraMatrix();
    }
}

unsigned int SpkCamera::IsUpdateCamera()
{
    // Reading clears the flag, so one change is reported to one caller only.
    const unsigned int changed = m_changed;
    m_changed = 0;
    return changed;
}

// Look-at: z points from the target to the eye, y is the up vector made
// perpendicular to z, x = y * z; the axes are the rows of the rotation part.
void SpkCamera::_GetCameraMatrix()
{
    SpVector z, y, x;
    SpkPointToVector(&z, &m_position, &m_target);
    SpkVectorNormalize(&z);
    // The part of the up vector along z, removed on the next line: z (0,0,1) and up (0,1,1) give d
    // = 1 and y (0,1,0). An up vector parallel to z would leave nothing to normalize.
    const float d = z.x * m_up.x + z.y * m_up.y + z.z * m_up.z;
    Set3(&y, m_up.x - z.x * d, m_up.y - z.y * d, m_up.z - z.z * d);
    SpkVectorNormalize(&y);
    SpkVectorOuterProduct(&x, &y, &z);
    float* m = m_view.m;
    m[0] = x.x; m[4] = x.y; m[8] = x.z;
    m[1] = y.x; m[5] = y.y; m[9] = y.z;
    m[2] = z.x; m[6] = z.y; m[10] = z.z;
    m[3] = m[7] = m[11] = 0.0f;
    const SpVector& p = m_position;
    // Moves the eye to the origin of view space. With the constructor's values the axes are the
    // unit axes and m[14] is -200.
    m[12] = -(x.x * p.x + x.y * p.y + x.z * p.z);
    m[13] = -(y.x * p.x + y.y * p.y + y.z * p.z);
    m[14] = -(z.x * p.x + z.y * p.y + z.z * p.z);
    m[15] = 1.0f;
    m_rebuild = 0;
}

// The renderer turns a target-and-roll camera into the up-vector form; only the
// resulting up vector is kept.
void SpkCamera::SetRoll(int roll)
{
    NNS_CAMERA_TARGET_ROLL source;
    source.head.user = 0;
    source.head.fovy = m_fovy;
    source.head.aspect = m_aspect;
    source.head.znear = m_near;
    source.head.zfar = m_far;
    // The current up vector is not part of the source camera, so the converted one replaces
    // whatever SetUpVector stored.
    source.head.position = NNS_VECTOR{m_position.x, m_position.y, m_position.z};
    source.target = NNS_VECTOR{m_target.x, m_target.y, m_target.z};
    source.roll = roll;
    const NNS_CAMERAPTR pointer = {NN_CAMERA_KIND_TARGET_ROLL, &source};
    NNS_CAMERA_TARGET_UPVECTOR converted;
    nnConvertCameraPointerUpVectorCamera(&converted, &pointer);
    Set3(&m_up, converted.up.x, converted.up.y, converted.up.z);
    m_roll = 0;
    MarkChanged();
}

void SpkCamera::AddRoll(int roll) { SetRoll(m_roll + roll); }
