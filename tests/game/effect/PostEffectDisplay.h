// The post-effect manager on a real display: the scene-service kit's window, render
// environments, cameras and shader pairs, with the manager made under the task root
// and its uniforms looked up, on a frame step of 1. PostEffectDisplayAt runs on the
// display size of its parameter (a resolution row), with the scene drawn at full size.
#pragma once

#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include "game/effect/PEffectMgr.h"
#include "tests/game/effect/PostEffectScene.h"

namespace post_effect_display {

struct DisplaySize {
    int resolutionType;
    int width, height;
};
// 640 x 480 and 1280 x 768.
constexpr DisplaySize kDisplaySizes[] = {{1, 640, 480}, {13, 1280, 768}};

class PostEffectDisplay : public scene_display::SceneDisplay {
protected:
    void SetUp() override
    {
        scene_display::SceneDisplay::SetUp();
        // The mode controller binds cameras 11 to 13 to environments 7 to 9 (7 to 10
        // are the glare's, on 10 to 13).
        for (int e = 7; e <= 9; ++e)
            g_CamMgr->SetCam(EnvMgr_GetEnvPtr(e), e + 4);
        new_PEffectMgr(root);
        mgr = pEffectMgr;
        ASSERT_NE(mgr, nullptr);
        PEffectMgr_CalcCommonParam();
    }
    void TearDown() override
    {
        scene_display::SceneDisplay::TearDown();
        EXPECT_EQ(pEffectMgr, nullptr);
    }
    // The scene, one frame, the window read back.
    std::vector<uint8_t> SceneFrame()
    {
        post_effect_scene::DrawScene(width_, height_);
        return Frame();
    }

    CPEffectMgr* mgr = nullptr;
};

class PostEffectDisplayAt : public PostEffectDisplay, public ::testing::WithParamInterface<DisplaySize> {
protected:
    PostEffectDisplayAt()
    {
        resolutionType_ = GetParam().resolutionType;
        width_ = GetParam().width;
        height_ = GetParam().height;
    }
};

} // namespace post_effect_display
