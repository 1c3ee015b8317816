// What the scene-service display tests share: a 320 x 240 display (resolution row 0)
// with the game scene at full size, the render-environment and camera managers with
// the cameras bound as the mode controller binds them, the display's capabilities read
// before anything is drawn (as the power-on reads them), the game's shader pairs under
// "shader+", a task tree on a frame step of 1, and frames rendered and read back.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/BlurMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyPBuffer.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "nn/SpkBase.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzFileServer.h"
#include "task/MlTask.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/LitQuadScene.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/content/CkShaderPairs.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace scene_display {

constexpr int kWidth = 320, kHeight = 240;
alignas(32) inline unsigned char g_Arena[4u << 20];

// Cameras of environments 10 to 13 as the mode controller binds them.
constexpr int kGlareCamera[4] = {7, 8, 9, 10};

class SceneDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigMgr_Init(width_, height_);
        SetResolutionType(resolutionType_);
        GameScreenWidth = width_;
        if (resolutionType_ == 0)
            ASSERT_TRUE(window_.Open(kWidth));
        else
            ASSERT_TRUE(window_.Open(width_, height_));
        // The renderer keeps the texture-unit counts it first reads: they must be
        // the display's before the first draw of the program's first test.
        nnCheckSupportedGLExtensions();
        SpkInitCorvennaSystem(g_Arena, sizeof g_Arena);
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        for (int i = 0; i < kCkShaderPairNum; ++i) {
            dir_.Write(std::string("dat/") + kCkShaderPairs[i].name + ".dat0", kCkShaderPairs[i].vertex);
            dir_.Write(std::string("dat/") + kCkShaderPairs[i].name + ".dat1", kCkShaderPairs[i].fragment);
        }
        IzFileServerAssign("shader+", IZFS_DEVICE_HOST, (dir_ / "dat/").c_str(), IZFS_ACCESS_STDIO);
        EnvMgrInit();
        CamMgrInit();
        for (int e = 0; e < 10; ++e)
            g_CamMgr->SetCam(EnvMgr_GetEnvPtr(e), e);
        for (int i = 0; i < 4; ++i)
            g_CamMgr->SetCam(EnvMgr_GetEnvPtr(10 + i), kGlareCamera[i]);
        g_EnvMgr->InitGameScreenMag();
        rate_.m_StepF = 1.0f;
        pFrameRateMgr = &rate_;
        g_CPauseMgr.Init();
        const KfColorNNGL black = {0, 0, 0, 1};
        HySystemSetBackColor(&black);
        tasks = new MlTaskSystem;
        root = new MlTask(tasks);
    }
    void TearDown() override
    {
        delete tasks;
        pFrameRateMgr = nullptr;
        g_CPauseMgr.Init();
        CamMgrExit();
        EnvMgrExit();
        IzFileServerUnassign("shader+");
        IzFileServerFinish();
        SpkExitCorvennaSystem();
        window_.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        GameScreenWidth = 800;
    }

    // A flat square of colour argb in environment `env`, screen pixels (x0, y0) to
    // (x1, y1), at view depth z.
    static void Square(int env, float x0, float y0, float x1, float y1, uint32_t argb, float z = -2.0f)
    {
        EnvMgr_SetEnv(env);
        const KfPolygonVertex q[4] = {{x0, y0, z, argb}, {x1, y0, z, argb}, {x0, y1, z, argb}, {x1, y1, z, argb}};
        ASSERT_EQ(HyPrimitiveBegin(), 1);
        HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_2D, 0);
        HyPrimitiveSetPolygonVertex(q, 4, 4);
        HyPrimitiveEnd();
    }
    // The task tree's Main and Draw, every environment rendered, the frame ended;
    // returns the window's RGBA pixels, bottom row first.
    std::vector<uint8_t> Frame()
    {
        tasks->ExecMain();
        tasks->ExecDraw();
        glViewport(0, 0, width_, height_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_EnvMgr->RenderEnv(-1);
        // Back on the window, as the frame's end goes before the swap.
        HySetPBufferDeactive();
        glFinish();
        std::vector<uint8_t> px(size_t(width_ * height_ * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        HySystemEndFrame();
        HySystemBeginFrame();
        return px;
    }
    // A red frame, then a blue one with the feedback blur (made already) at `amount`:
    // the blue frame's pixels.
    std::vector<uint8_t> BlueFrameOverRed(float amount)
    {
        Square(5, 0, 0, kWidth, kHeight, 0xFFFF0000u);
        Frame();
        pBlurMgr->m_Amount = pBlurMgr->m_Target = amount;
        Square(5, 0, 0, kWidth, kHeight, 0xFF0000FFu);
        return Frame();
    }
    // Pixel (x, y) with y down from the top, as the screen coordinates run.
    static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y)
    {
        return &px[(size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4];
    }
    // At() on a display of the test class's own size.
    const uint8_t* Pixel(const std::vector<uint8_t>& px, int x, int y) const
    {
        return &px[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
    }
    void SetStep(float step) { rate_.m_StepF = step; }
    void SetPause(uint16_t level) { g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = level; }

    MlTaskSystem* tasks = nullptr;
    MlTask* root = nullptr;
    // The display's resolution row and size: row 0 (320 x 240 in a square window)
    // unless a test class picks another row (its window is then the display's size)
    // before SetUp.
    int resolutionType_ = 0;
    int width_ = kWidth, height_ = kHeight;

private:
    HyWindowFramework window_;
    TempDir dir_;
    CFrameRateMgr rate_;
};

} // namespace scene_display
