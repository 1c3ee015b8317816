// The square scene the spangle display tests draw in.
#pragma once

#include <cstring>

#include "nn/SpkEnv.h"
#include "nn/SpkMath.h"
#include "nn/SpkPrimitive.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "tests/fixtures/NnDisplayScene.h"

// The current spangle environment made a square scene of `size` pixels seen straight
// on (the renderer's square scene, the unit view), with the primitive drawer emptied
// and blending on; answers that environment.
inline SpkEnv* SpkSquareSceneEnv(int size)
{
    const NNS_MATRIX p = NnSetUpSquareScene(size);
    SpkEnv* env = _gpCurrentEnv;
    env->m_screenWidth = size;
    env->m_screenHeight = size;
    std::memcpy(&env->m_projection, &p, sizeof p);
    SpMatrix unit;
    SpkMatrixUnit(&unit);
    env->SetCurrentMatrix(&unit);
    SpkPrimitiveCleanup();
    nnSetPrimitiveBlend(1);
    return env;
}
