// The game scene the effect display tests draw in: a 320 x 240 window with the game's
// render environments, camera 5 at the origin looking down -z, a momentum server and
// the effect library open. A trunk (one of the test's own, or one leaf played over
// `resources_`) is queued in environment 5, the scene rendered and read back (rows
// from the bottom, RGBA).
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "utility/mistrel/AckDataInst.h"
#include "utility/mistrel/AckTrunk.h"

struct Rgb {
    int r, g, b;
};

class EffectSceneDisplay : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;
    // How far in front of the camera the tests put what they draw.
    static constexpr float kDistance = 10.0f;

    void SetUp() override
    {
        ConfigMgr_Init(1024, 768);
        SetResolutionType(0);
        GameScreenWidth = kWidth;
        ASSERT_TRUE(window_.Open(kWidth));
        WindowOpened();
        InitCorvenna();
        EnvMgrInit();
        ASSERT_NE(g_EnvMgr, nullptr);
        OpenCameras();
        opened_ = true;
        CUIRenderEnv ui;
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
        g_EnvMgr->InitGameScreenMag();
        camera_ = CamMgr_GetCameraPtr(5);
        camera_->SetPosition(0, 0, 0);
        camera_->SetTarget(0, 0, -1);
        camera_->SetUpVector(0, 1, 0);
        g_EnvMgr->SetSpkCamera(5);
        modules_ = new AckMomServer;
        ASSERT_NE(nullptr, modules_);
        ASSERT_EQ(1, AckOpenLibrary());
    }
    void TearDown() override
    {
        AckCloseLibrary();
        Stop();
        delete modules_;
        modules_ = nullptr;
        if (opened_) {
            CloseCameras();
            EnvMgrExit();
            ExitCorvenna();
        }
        window_.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        GameScreenWidth = 800;
        bIsChangeScreenMode = 0;
    }

    // Between the window's opening and the render environments'.
    virtual void WindowOpened() {}
    // The camera manager; a test whose game frame brings its own opens that instead.
    virtual void OpenCameras() { CamMgrInit(); }
    virtual void CloseCameras() { CamMgrExit(); }

    // One trunk of one branch whose one leaf control is `leaf`, at (x, y, -depth) with
    // the colour's alpha `alpha`, over the resources in `resources_`.
    void PlayLeaf(float x, float y, const CkLeafControl& leaf, float alpha = 1.0f, float depth = kDistance)
    {
        CkBranch branch;
        branch.leaves = {leaf};
        CkTrunk t;
        t.length = -1;
        t.branches = {branch};
        CkEffectData d;
        d.trunks = {CkTrunkSlot{t, 0}};
        chunk_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        // Attaching solves the resource chunk's offsets in place: each play has its own.
        abrs_ = std::make_unique<AckHeldChunk>(CkWriteEffectResources(resources_));
        inst_ = new AckDataInst(chunk_->Chunk(), chunk_->Size());
        ASSERT_GT(inst_->AttachResource(abrs_->Chunk(), abrs_->Size()), 0u);
        ASSERT_NE(nullptr, inst_->GetResourcePtr(0));
        trunk_ = new CTrunk;
        ASSERT_EQ(1, trunk_->Start(inst_, 0, nullptr, modules_, nullptr));
        SpkMatrixTranslateXYZ(&trunk_->m_trunkStatus.root, x, y, -depth);
        trunk_->m_trunkStatus.color.a = alpha;
    }

    // The trunk and its instance gone, for a test that plays again.
    void Stop()
    {
        delete trunk_;
        delete inst_;
        trunk_ = nullptr;
        inst_ = nullptr;
    }

    static void Queued(AckTrunk* trunk) { HyMistrelDraw(trunk, nullptr, 0); }

    // `steps` frames stepped without drawing, then one drawn frame read back.
    std::vector<uint8_t> Frame(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            trunk_->ServerExec(1.0f);
            trunk_->ServerPostExec();
        }
        return Frame();
    }
    // One frame of the trunk; `queue` puts it into environment 5 for drawing.
    std::vector<uint8_t> Frame(void (*queue)(AckTrunk*) = Queued)
    {
        trunk_->ServerExec(1.0f);
        EnvMgr_SetEnv(5);
        queue(trunk_);
        std::vector<uint8_t> px = Render();
        trunk_->ServerPostExec();
        return px;
    }

    // The environments drawn on black, their queues emptied, the window read back.
    static std::vector<uint8_t> Render()
    {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i)
            EnvMgr_GetEnvPtr(i)->_cleanupEntry();
        std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }

    // The window pixel (from the bottom left) the camera puts a point at `depth` on.
    void Project(float x, float y, int* px, int* py, float depth = kDistance) const
    {
        const float t = std::tan(float(camera_->GetNNFovy()) * 3.14159265f / 65536.0f);
        const float ndcX = x / (depth * t * camera_->GetNNAspect()), ndcY = y / (depth * t);
        *px = int((ndcX + 1.0f) * 0.5f * kWidth);
        *py = int((ndcY + 1.0f) * 0.5f * kHeight);
    }

    // Window pixels of one world unit at depth kDistance, up and across.
    float UnitPixels() const
    {
        const float t = std::tan(float(camera_->GetNNFovy()) * 3.14159265f / 65536.0f);
        return 0.5f * kHeight / (kDistance * t);
    }
    float UnitPixelsAcross() const { return UnitPixels() * kWidth / (kHeight * camera_->GetNNAspect()); }

    // Columns and rows holding anything brighter than the black background.
    struct Lit {
        int count = 0;
        int x0 = kWidth, x1 = -1, y0 = kHeight, y1 = -1;
    };

    static Lit LitArea(const std::vector<uint8_t>& px)
    {
        Lit lit;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &px[(size_t(y) * kWidth + size_t(x)) * 4];
                if (p[0] + p[1] + p[2] <= 24)
                    continue;
                ++lit.count;
                lit.x0 = std::min(lit.x0, x);
                lit.x1 = std::max(lit.x1, x);
                lit.y0 = std::min(lit.y0, y);
                lit.y1 = std::max(lit.y1, y);
            }
        return lit;
    }

    // The share of pixels in a square of half side `r` around (cx, cy) that are close
    // to the colour.
    static float Share(const std::vector<uint8_t>& px, int cx, int cy, int r, Rgb c, int tolerance)
    {
        int near = 0, all = 0;
        for (int y = cy - r; y <= cy + r; ++y) {
            for (int x = cx - r; x <= cx + r; ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                const uint8_t* p = &px[(size_t(y) * kWidth + size_t(x)) * 4];
                ++all;
                near += std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
                        std::abs(p[2] - c.b) <= tolerance;
            }
        }
        return all ? float(near) / float(all) : 0.0f;
    }

    HyWindowFramework window_;
    bool opened_ = false;
    HyCamera* camera_ = nullptr;
    AckMomServer* modules_ = nullptr;
    CkEffectResources resources_;
    std::unique_ptr<AckHeldChunk> abrs_, chunk_;
    AckDataInst* inst_ = nullptr;
    AckTrunk* trunk_ = nullptr;
};
