#include "utility/mistrel/momentum/acm_camera.h"

#include <cmath>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"

namespace {

template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

SpkCamera* CurrentCamera() { return _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr; }

// Radians to 16-bit angle units, truncated; the arc tangents stay within half a turn,
// and a NaN (a singular leaf matrix) gives 0.
int RadianToAngle(float radian) { return std::isnan(radian) ? 0 : int(radian * SPK_ANGLE_PER_RADIAN); }

// The camera's point carried along by the leaf matrix, or the leaf's position.
void CameraPoint(SpVector* out, const SpVector* point, const SpMatrix* m, uint32_t carry)
{
    if (carry) {
        SpkMatrixCalcPoint(out, m, point);
    } else {
        SpkMatrixGetTranslate(out, m);
    }
}

} // namespace

// --- Turn camera ---------------------------------------------------------------------------

_acmTurnCamera::_acmTurnCamera(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MTCM")),
      m_block(Block<_acmTurnCameraParam>())
{
    // The leaf runs again in the trunk's repeated pass, so the turn follows a camera
    // that moved after the leaf's first run of the frame.
    if (m_leafStatus) {
        m_leafStatus->flags |= ACK_LEAF_SECOND_UPDATE;
    }
}

_ackMomBase* _acmTurnCamera::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTurnCamera>(t, b, l);
}

void _acmTurnCamera::ExecCallingNow(SpMatrix* matrix, float)
{
    SpkCamera* camera = CurrentCamera();
    if (!Disabled() && camera) {
        Turn(matrix, camera);
    }
}

void _acmTurnCamera::RefreshDependCamera(SpMatrix* matrix) { ExecCallingNow(matrix, 0.0f); }

void _acmTurnCamera::Turn(SpMatrix* m, SpkCamera* camera) const
{
    static const SpVector kAxisZ = [] {
        SpVector z;
        z.x = 0.0f, z.y = 0.0f, z.z = 1.0f, z.w = 1.0f;
        return z;
    }();
    SpVector p{}, q{}, d{};
    SpkMatrixGetTranslate(&p, m);
    camera->GetPosition(&q);
    SpkVectorSub(&d, &q, &p);
    d.w = 0.0f;

    switch (m_block->mode) {
    case 0: {
        // The rotation taking the leaf's Z axis onto the direction to the camera, in
        // the leaf's own frame.
        SpMatrix inverse;
        SpkMatrixInvert(&inverse, m);
        inverse.m[12] = inverse.m[13] = inverse.m[14] = 0.0f;
        SpVector l{};
        SpkMatrixCalcVector(&l, &inverse, &d);
        SpkVectorUnit(&l);
        SpMatrix r;
        SpVector z = kAxisZ;
        const float s = std::sqrt((SpkVectorInnerProduct(&z, &l) + 1.0f) * 2.0f);
        if (s < 0.01f) {
            // Straight away: any half turn will do; about Y keeps the leaf upright.
            SpkMatrixUnit(&r);
            SpkMatrixRotateY(&r, 0x8000);
        } else {
            SpVector axis{};
            SpkVectorOuterProduct(&axis, &z, &l);
            SpQuaternion quat;
            quat.x = axis.x / s, quat.y = axis.y / s, quat.z = axis.z / s, quat.w = s * 0.5f;
            SpkQuaternionQuaternionToMatrix(&r, &quat);
        }
        SpkMatrixMul(m, m, &r);
        break;
    }
    case 1: {
        // Rows of the view matrix are the camera's axes in world space.
        SpMatrix transposed;
        SpkMatrixTranspose(&transposed, camera->GetMatrix());
        SpVector up{}, forward = d, side{};
        SpkMatrixGetRotateColumn(&up, &transposed, 1);
        SpkVectorUnit(&up);
        SpkVectorUnit(&forward);
        SpkVectorOuterProduct(&side, &up, &forward);
        SpkVectorUnit(&side);
        SpkMatrixSetRotateColumn(m, 0, &side);
        SpkMatrixSetRotateColumn(m, 1, &up);
        SpkMatrixSetRotateColumn(m, 2, &forward);
        SpkMatrixSetTranslate(m, &p);
        break;
    }
    default: {
        SpMatrix inverse;
        SpkMatrixInvert(&inverse, m);
        SpVector l{};
        SpkMatrixCalcVector(&l, &inverse, &d);
        switch (m_block->axis) {
        case 0: SpkMatrixRotateX(m, -RadianToAngle(SpkArcTan2M(l.y, l.z))); break;
        case 1: SpkMatrixRotateY(m, RadianToAngle(SpkArcTan2M(l.x, l.z))); break;
        default: SpkMatrixRotateZ(m, RadianToAngle(SpkArcTan2M(l.y, l.x))); break;
        }
        break;
    }
    }

    if (m_block->distance != 0.0f) {
        SpVector toward = d;
        SpkVectorUnit(&toward);
        SpVector moved{};
        moved.x = p.x + toward.x * m_block->distance;
        moved.y = p.y + toward.y * m_block->distance;
        moved.z = p.z + toward.z * m_block->distance;
        SpkMatrixSetTranslate(m, &moved);
    }
}

// --- Camera position and target -----------------------------------------------------------

_acmCameraPosition::_acmCameraPosition(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MCMP")),
      m_block(Block<_acmCameraPointParam>())
{
}

_ackMomBase* _acmCameraPosition::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmCameraPosition>(t, b, l);
}

// An environment without a camera leaves nothing to move: the module waits for one.
void _acmCameraPosition::ExecCallingNow(SpMatrix* matrix, float)
{
    SpkCamera* camera = CurrentCamera();
    if (Disabled() || !camera) {
        return;
    }
    camera->GetPosition(&m_work);
    CameraPoint(&m_result, &m_work, matrix, m_block->carry);
    camera->SetPosition(&m_result);
}

_acmCameraTarget::_acmCameraTarget(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MCMT")),
      m_block(Block<_acmCameraPointParam>())
{
}

_ackMomBase* _acmCameraTarget::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmCameraTarget>(t, b, l);
}

void _acmCameraTarget::ExecCallingNow(SpMatrix* matrix, float)
{
    SpkCamera* camera = CurrentCamera();
    if (Disabled() || !camera) {
        return;
    }
    SpVector target{};
    camera->GetTarget(&target);
    CameraPoint(&m_work, &target, matrix, m_block->carry);
    camera->SetTarget(&m_work);
}

// --- Roll and perspective -----------------------------------------------------------------

_acmCameraRoll::_acmCameraRoll(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MCRL")),
      m_block(Block<_acmCameraRollParam>())
{
}

_ackMomBase* _acmCameraRoll::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmCameraRoll>(t, b, l);
}

void _acmCameraRoll::ExecCallingNow(SpMatrix*, float)
{
    SpkCamera* camera = CurrentCamera();
    if (Disabled() || !camera) {
        return;
    }
    const int base = m_block->add ? camera->GetRoll() : 0;
    // Angles wrap at a full turn; the sum wraps the same way instead of overflowing.
    camera->SetRoll(int(uint32_t(base) + uint32_t(AcmDegreeToAngle(m_control.value[0]))));
}

_acmScreenPerspective::_acmScreenPerspective(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                             _ackLeafStatus* leaf)
    : _acmStatusModule(trunk, branch, leaf, SpkMakeTag("MSCP"))
{
}

_ackMomBase* _acmScreenPerspective::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmScreenPerspective>(t, b, l);
}

void _acmScreenPerspective::ExecCallingNow(SpMatrix*, float)
{
    SpkCamera* camera = CurrentCamera();
    if (camera) {
        camera->m_fovy = AcmDegreeToAngle(m_control.value[0]);
        camera->m_changed = 1;
    }
}
