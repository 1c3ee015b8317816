// One effect module on a real display: the game's render environments and cameras
// started on a small window, the module on a hidden primitive leaf (its own quad is
// not drawn) of a one-branch trunk placed 10 units ahead of camera 5, which looks down
// -z from the origin; a frame is the trunk's step, its draw in environment 5 and the
// window read back. The leaf's texture is resource 0 of `resources_` (plain white
// unless the test sets another before Play).
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/frame/CamMgr.h"
#include "game/frame/ConfigMgr.h"
#include "game/frame/Corvenna.h"
#include "game/frame/EnvMgr.h"
#include "game/frame/Resolution.h"
#include "graphics/HyCamera.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/momentum/AcmLineKit.h"
#include "tests/utility/mistrel/momentum/AcmParticleKit.h"
#include "tools/contentkit/CkLabel.h"
#include "utility/mistrel/AckTrunk.h"

// llvmpipe's "linear" fast path crashes under qemu-i386; the general path is taken.
inline const int kEffectDisplayGeneralPath = setenv("LP_PERF", "no_linear", 0);

class EffectLeafDisplay : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;
    static constexpr float kDistance = 10.0f;

    void SetUp() override
    {
        (void)kEffectDisplayGeneralPath;
        ConfigMgr_Init(1024, 768);
        SetResolutionType(0);
        GameScreenWidth = kWidth;
        ASSERT_TRUE(window_.Open(kWidth));
        InitCorvenna();
        EnvMgrInit();
        CamMgrInit();
        CUIRenderEnv ui;
        ASSERT_NE(g_EnvMgr, nullptr);
        opened_ = true;
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
        g_EnvMgr->InitGameScreenMag();
        camera_ = CamMgr_GetCameraPtr(5);
        camera_->SetPosition(0, 0, 0);
        camera_->SetTarget(0, 0, -1);
        camera_->SetUpVector(0, 1, 0);
        g_EnvMgr->SetSpkCamera(5);
        modules_ = new AckMomServer;
        ASSERT_NE(nullptr, modules_);
        ASSERT_EQ(1, AcmAttachParticleModules(modules_));
        ASSERT_EQ(1, AcmAttachLineModules(modules_));
        ASSERT_EQ(1, AckOpenLibrary());
        CkPicture white;
        white.width = white.height = 8;
        white.texels.assign(64, CkRgba{255, 255, 255, 255});
        resources_.resources = {{CkResourceChunk("DDS ", CkDdsArgb(white)), 0}};
    }
    void TearDown() override
    {
        AckCloseLibrary();
        Stop();
        delete modules_;
        if (opened_) {
            CamMgrExit();
            EnvMgrExit();
            ExitCorvenna();
        }
        window_.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        GameScreenWidth = 800;
        bIsChangeScreenMode = 0;
    }

    // The module of `id` over its block, in a leaf at (0, 0, -10) turned by `turnX`
    // about the x axis; the leaf's own quad is drawn only when `leafFlags` drop 0x002.
    void Play(uint32_t id, CkBlockPtr block, int turnX = 0, uint32_t leafFlags = 0x002)
    {
        CkMomentum m;
        m.id = id;
        m.params = std::move(block);
        CkMomentumList list;
        list.momentums = {m};
        CkLeafControl leaf;
        leaf.flags = leafFlags;
        leaf.drawMode = 3;
        leaf.lists[0] = {0};
        leaf.momentumLists = {list};
        CkBranch branch;
        branch.leaves = {leaf};
        CkTrunk t;
        t.length = -1;
        t.branches = {branch};
        CkEffectData d;
        d.trunks = {CkTrunkSlot{t, 0}};
        chunk_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(d));
        abrs_ = std::make_unique<AckHeldChunk>(CkWriteEffectResources(resources_));
        inst_ = new AckDataInst(chunk_->Chunk(), chunk_->Size());
        ASSERT_GT(inst_->AttachResource(abrs_->Chunk(), abrs_->Size()), 0u);
        trunk_ = new CTrunk;
        ASSERT_EQ(1, trunk_->Start(inst_, 0, nullptr, modules_, nullptr));
        SpkMatrixTranslateXYZ(&trunk_->m_trunkStatus.root, 0, 0, -kDistance);
        SpkMatrixRotateX(&trunk_->m_trunkStatus.root, turnX);
    }
    void Stop()
    {
        delete trunk_;
        delete inst_;
        trunk_ = nullptr;
        inst_ = nullptr;
    }

    // `steps` frames stepped without drawing, then one drawn frame read back (rows
    // from the bottom, RGBA).
    std::vector<uint8_t> Frame(int steps = 0)
    {
        for (int i = 0; i < steps; ++i) {
            trunk_->ServerExec(1.0f);
            trunk_->ServerPostExec();
        }
        trunk_->ServerExec(1.0f);
        EnvMgr_SetEnv(5);
        HyMistrelDraw(trunk_, nullptr, 0);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i) EnvMgr_GetEnvPtr(i)->_cleanupEntry();
        trunk_->ServerPostExec();
        std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    // Window pixels of one world unit at the leaf's depth, up and across.
    float UnitPixels() const
    {
        const float t = std::tan(float(camera_->GetNNFovy()) * 3.14159265f / 65536.0f);
        return 0.5f * kHeight / (kDistance * t);
    }
    float UnitPixelsAcross() const { return UnitPixels() * kWidth / (kHeight * camera_->GetNNAspect()); }

    HyWindowFramework window_;
    bool opened_ = false;
    HyCamera* camera_ = nullptr;
    AckMomServer* modules_ = nullptr;
    CkEffectResources resources_;
    std::unique_ptr<AckHeldChunk> abrs_, chunk_;
    AckDataInst* inst_ = nullptr;
    AckTrunk* trunk_ = nullptr;
};
