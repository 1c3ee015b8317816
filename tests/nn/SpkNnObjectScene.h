// A 64 x 64 pbuffer for drawing NN object spangles on the real driver: the renderer
// configured with shaders built at once, a perspective view, one white light along
// the view axis without highlights, and red and white one-texel textures. Start it
// after the spangle layer, stop it before.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "nn/SpkEnv.h"
#include "nn/SpkNnObject.h"
#include "nn/SpkNnu.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/NnDisplayScene.h"

// The channels are signed ints, not bytes, so that SpkNear can subtract them without wrapping.
struct SpkRgb {
    int r, g, b;
};

// The tolerance applies to each channel on its own and is inclusive: with the default 3, a wanted
// 255 matches 252 but not 251.
inline ::testing::AssertionResult SpkNear(SpkRgb want, SpkRgb got, int tolerance = 3)
{
    if (std::abs(want.r - got.r) <= tolerance && std::abs(want.g - got.g) <= tolerance &&
        std::abs(want.b - got.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want (" << want.r << ", " << want.g << ", " << want.b << ") got ("
                                         << got.r << ", " << got.g << ", " << got.b << ")";
}

class SpkNnObjectScene {
public:
    static constexpr int kSize = 64;

    // The pbuffer's own error, or "" when it stands.
    std::string Start()
    {
        if (!gl.ok()) return gl.error();
        const int32_t size[2] = {kSize, kSize};
        nnConfigureSystemGL(size);
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        // The buffer is sized for the same 64 that nnConfigureShaderGL is given. It is a member
        // because it has to outlast Start, up to nnReleaseShaderGL in Stop.
        manager_.assign(size_t(nnCalcShaderManageBufferSizeGL(64)), 0);
        nnConfigureShaderGL(&config, manager_.data(), 64);
        SpkSetBuildShaderSynchMode(1);
        NNS_MATRIX p;
        nnMakePerspectiveMatrix(&p, 0x4000, 1.0f, 1.0f, 100.0f);
        nnSetProjection(&p, 0);
        nnSetClipZ(1.0f, 100.0f);
        glMatrixMode(GL_MODELVIEW);
        // GL transforms a light position by the modelview matrix current at the call, so the
        // identity is loaded first to keep the direction in eye space. Its w of 0 makes the light
        // directional.
        glLoadIdentity();
        const float direction[4] = {0, 0, 1, 0}, black[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glLightfv(GL_LIGHT0, GL_SPECULAR, black);
        glEnable(GL_LIGHT0);
        // Without shader programs the fixed-function unit 0 textures.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        env = _gpCurrentEnv;
        SpkMatrixUnit(&view);
        // Half a unit to the left centres an arm whose cubes sit at x 0 and 1, three units in
        // front of the eye.
        SpkMatrixTranslateXYZ(&view, -0.5f, 0, -3);
        env->SetCurrentMatrix(&view);
        red = OneTexel(255, 0, 0);
        white = OneTexel(255, 255, 255);
        return "";
    }
    // Clears the overrides and the current texture list before the textures they may refer to are
    // deleted. The GL calls need the pbuffer's context, so this runs while the scene still exists.
    void Stop()
    {
        nnSetMaterialControlDiffuse(0, 0, 0, 0);
        nnSetMaterialControlAmbient(0, 0, 0, 0);
        nnSetMaterialControlAlpha(0, 0);
        nnSetTextureList(nullptr);
        glDeleteTextures(1, &red);
        glDeleteTextures(1, &white);
        SpkSetBuildShaderSynchMode(0);
        nnReleaseShaderGL();
    }

    std::vector<uint8_t> Frame(const std::function<void()>& draw)
    {
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        // glClear obeys the depth mask, so a draw that left depth writes off would otherwise carry
        // its depths into the next frame.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        nnInitPreviousMaterialValueGL();
        draw();
        return gl.ReadPixels();
    }

    static SpkRgb At(const std::vector<uint8_t>& px, int x, int y)
    {
        // Here y counts down from the top row, while the buffer's rows run bottom up: At(px, 0, 0)
        // reads from byte 63 * 64 * 4 = 16128. Both x and y must lie in 0 to 63.
        const uint8_t* p = &px[size_t(((kSize - 1 - y) * kSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    static GLuint OneTexel(uint8_t r, uint8_t g, uint8_t b)
    {
        const uint8_t texel[4] = {r, g, b, 255};
        return NnNearestTexture(texel, 1, 1);
    }

    NnGlPbuffer gl{kSize, kSize};
    SpkEnv* env = nullptr;
    SpMatrix view;
    GLuint red = 0, white = 0;

private:
    std::vector<uint8_t> manager_;
};
