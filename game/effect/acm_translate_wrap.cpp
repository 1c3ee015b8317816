/*
 * Finds a box centre at a fixed distance along the camera's view direction and wraps the matrix
 * translation around it, axis by axis. AcmWrapOffset does the arithmetic on the offset from that
 * centre, and the centre is added back afterwards.
 */
#include "game/effect/acm_translate_wrap.h"

#include <cmath>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"

// With s 100, d 130.5 splits into 130 and 0.5; the remainder 30 less 50 is -20, so the result is
// -19.5. In the same way -130.25 gives 19.75.
float AcmWrapOffset(float d, int32_t s)
{
    // The whole part, clamped before it becomes an integer.
    const float whole = std::trunc(d);
    int32_t n = 0;
    // As a float the upper limit rounds to 2147483648, so the comparison catches values that would
    // not fit an int32_t. NaN fails all three tests and leaves n at 0.
    if (whole >= 2147483647.0f) {
        n = INT32_MAX;
    } else if (whole <= -2147483648.0f) {
        n = INT32_MIN;
    } else if (whole == whole) {
        n = int32_t(whole);
    }
    const float f = d - float(n);
    // INT32_MIN % -1 is the one remainder that overflows; sizes here are above 0.
    int32_t r = n % s;
    r = r > 0 ? r - s / 2 : r + s / 2;
    return float(r) + f;
}

_acmTranslateWrap::_acmTranslateWrap(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmAnimator(trunk, branch, leaf, SpkMakeTag("TRSR")),
      m_block(static_cast<const _acmTranslateWrapParam*>(Params(sizeof(_acmTranslateWrapParam))))
{
}

_ackMomBase* _acmTranslateWrap::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return new _acmTranslateWrap(t, b, l);
}

void _acmTranslateWrap::ExecCallingNow(SpMatrix* matrix, float)
{
    SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
    if (!m_block || !camera) {
        return;
    }
    SpVector position, target;
    camera->GetPosition(&position);
    camera->GetTarget(&target);
    float dir[3] = {target.x - position.x, target.y - position.y, target.z - position.z};
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // When position and target coincide, the box is centred on the camera itself and nothing is
    // divided by zero.
    const float reach = length > 0.0f ? float(m_block->distance) / length : 0.0f;
    const float centre[3] = {position.x + dir[0] * reach, position.y + dir[1] * reach, position.z + dir[2] * reach};
    for (int axis = 0; axis < 3; ++axis) {
        const int32_t s = m_block->size[axis];
        // This test also keeps a zero size from reaching the integer remainder.
        if (s > 0) {
            matrix->m[12 + axis] = centre[axis] + AcmWrapOffset(matrix->m[12 + axis] - centre[axis], s);
        }
    }
}
