// A started spangle layer whose current environment has a 64 x 64 screen and a
// known perspective projection, and the layer's DDS texture essence lent a list of
// two named textures (without a GL context its own texture has no name).
#pragma once

#include <cmath>

#include "nn/SpkEnv.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/fixtures/SpkTextureEssence.h"
#include "tests/nn/SpkArena.h"

// Textures 5 and 6 (GL names of the caller's making in display tests).
struct TwoTextures {
    _NNS_TEXINFO entries[2] = {{5, {}}, {6, {}}};
    _NNS_TEXLIST list = {2, entries};
};

class SpkPrimitiveTestBase : public SpkArenaTest {
protected:
    static constexpr float kNear = 0.5f, kFar = 100.0f;

    void SetUp() override
    {
        SpkArenaTest::SetUp();
        env_ = _gpCurrentEnv;
        env_->m_screenWidth = 64;
        env_->m_screenHeight = 64;
        // glFrustum(-0.5, 0.5, -0.5, 0.5, kNear, kFar), column-major.
        SpMatrix p = {};
        p.m[0] = 2 * kNear / 1.0f;
        p.m[5] = 2 * kNear / 1.0f;
        p.m[10] = -(kFar + kNear) / (kFar - kNear);
        p.m[11] = -1.0f;
        p.m[14] = -2 * kFar * kNear / (kFar - kNear);
        env_->m_projection = p;
        SpMatrix unit;
        SpkMatrixUnit(&unit);
        env_->SetCurrentMatrix(&unit);
        dds_.Make();
        ASSERT_NE(nullptr, dds_.get());
        dds_.Lend(&textures_.list);
    }
    void TearDown() override
    {
        dds_.Destroy();
        SpkArenaTest::TearDown();
    }

    SpkEssenceBase* essence() const { return dds_.get(); }

    // The pixel (origin top left) that the projection puts an eye-space point on.
    void Project(float x, float y, float z, float* px, float* py) const
    {
        const float* P = env_->m_projection.m;
        const float cx = P[0] * x + P[8] * z + P[12], cy = P[5] * y + P[9] * z + P[13];
        const float w = P[11] * z + P[15];
        *px = (cx / w + 1.0f) * 32.0f;
        *py = (1.0f - cy / w) * 32.0f;
    }

    SpkEnv* env_ = nullptr;
    TwoTextures textures_;
    SpkDdsTextureEssence dds_;
};
