/*
 * Tests a matrix's translation against the current environment's screen and camera, keeping no
 * state between calls.
 */
#include "utility/mistrel/AckClip.h"

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"

int _ackOffScreen(const SpMatrix* m, float radius)
{
    if (!_gpCurrentEnv) {
        return 0;
    }
    SpVector centre;
    SpkMatrixGetTranslate(&centre, m);
    return !_gpCurrentEnv->CheckInnerScreen(&centre, radius, nullptr, nullptr);
}

int _ackCameraDistance2(const SpMatrix* m, float* d)
{
    *d = 0.0f;
    const SpkCamera* camera = _gpCurrentEnv ? _gpCurrentEnv->m_camera : nullptr;
    if (!camera) {
        return 0;
    }
    // No root is taken: offsets of 3, 4 and 0 give 25, so a limit compared with it must be squared
    // too.
    const float dx = m->m[12] - camera->m_position.x, dy = m->m[13] - camera->m_position.y,
                dz = m->m[14] - camera->m_position.z;
    *d = dx * dx + dy * dy + dz * dz;
    return 1;
}
