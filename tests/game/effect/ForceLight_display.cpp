// The force-light node on a real display: a lit box face drawn after the node in the
// spangle draw order shows the light manager's character light (scene 2: its ambient
// and parallel light 0) at the Lambert cosine; drawn without the node it keeps the
// light it had, and with light 0 of scene 2 off it loses the parallel light's share.
#include "tests/game/effect/EffectSceneDisplay.h"

#include <cstring>
#include <string>

#include "game/effect/SpkGameSpangle.h"
#include "game/frame/render/LightMgr.h"
#include "nn/SpkCamera.h"
#include "nn/SpkSortManager.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"
#include "task/MlTask.h"
#include "tests/fixtures/LitQuadScene.h"

namespace {

// Depth of the box face before the eye.
constexpr float kBoxDepth = 3.0f;

// A spangle that draws a model at its turn, 3 units down the view axis.
class ForceLitBoxNode : public SpkSpangleBase {
public:
    explicit ForceLitBoxNode(HyModel* model) : model_(model) { m_passFlags = SPK_PASS_NEVER_OPAQUE; }
    int AttachResource(SpkEssenceBase*) override { return 0; }
    float GetZDistanceToCamera(SpkCamera*) override { return kBoxDepth; }
    void ServerDraw(unsigned char) override
    {
        NNS_MATRIX place;
        nnMakeTranslateMatrix(&place, 0, 0, -(kBoxDepth - 0.5f));
        nnDrawObjectInitialPose(model_->GetNnObject(), &place, nullptr, NND_SUBOBJ_ALL, 0, 0);
    }

private:
    HyModel* model_;
};

class ForceLightDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        tasks_ = new MlTaskSystem;
        root_ = new MlTask(tasks_);
        // Lights are given in view space: the camera looks down -z from the origin.
        nnSetLightMatrix(nullptr);
    }
    void TearDown() override
    {
        delete tasks_;
        std::memcpy(&nngLight, &saved_, sizeof saved_);
        nngLightMtx = savedMtx_;
        nnPutLightSettings();
        EffectSceneDisplay::TearDown();
    }

    // One frame: the nodes sorted against a camera at the origin looking down -z and
    // drawn in the translucent pass, far to near, on black; the window read back.
    std::vector<uint8_t> Draw(std::initializer_list<SpkSpangleBase*> nodes)
    {
        SpkCamera eye;
        eye.SetPosition(0, 0, 0);
        eye.SetTarget(0, 0, -1);
        eye.SetUpVector(0, 1, 0);
        SpkSpangleSortManager sort(8);
        for (SpkSpangleBase* n : nodes)
            EXPECT_EQ(1, sort.AttachSpangle(n));
        sort.Sort(&eye);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        NNS_MATRIX projection;
        nnMakePerspectiveMatrix(&projection, 0x2000, float(kWidth) / kHeight, 0.1f, 100.0f);
        nnSetProjection(&projection, 0);
        nnSetClipZ(0.1f, 100.0f);
        sort.DrawTranslucent(-1.0f, 0);
        sort.Release();
        glFinish();
        std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    static const uint8_t* Centre(const std::vector<uint8_t>& px)
    {
        return &px[(size_t(kHeight / 2) * kWidth + size_t(kWidth / 2)) * 4];
    }

    MlTask* root_ = nullptr;

private:
    MlTaskSystem* tasks_ = nullptr;
    // The renderer's light state is process-wide; the test puts it back.
    NNS_LIGHT_BLOCK saved_ = nngLight;
    NNS_MATRIX savedMtx_ = nngLightMtx;
};

TEST_F(ForceLightDisplay, BoxDrawnAfterTheNodeCarriesTheCharacterLight)
{
    // The unit box's front face, its normal toward the camera.
    const float face[24] = {-0.5f, -0.5f, 0.5f, 0, 0, 1, 0.5f, -0.5f, 0.5f, 0, 0, 1,
                            -0.5f, 0.5f,  0.5f, 0, 0, 1, 0.5f, 0.5f,  0.5f, 0, 0, 1};
    HyModel* model = LitQuadModel(face, 0.75f);
    ASSERT_FALSE(model->IsFailed());
    ForceLitBoxNode box(model);

    // What the renderer holds before the node: a grey ambient and a white light 0
    // straight from the camera.
    nnSetAmbientColor(0.4f, 0.4f, 0.4f);
    const float white[4] = {1, 1, 1, 1};
    const NNS_VECTOR ahead{0, 0, -1};
    NNS_LIGHT_PARALLEL before{};
    nnSetUpParallelLight(&before, white, 1.0f, &ahead);
    nnSetLight(0, &before, NND_LIGHT_PARALLEL);
    nnSetLightSwitch(0, 1);
    nnPutLightSettings();

    new_LightMgr(root_);
    ASSERT_NE(nullptr, pLightMgr);
    const double ambient[3] = {0.2, 0.3, 0.1}, light[3] = {0.8, 0.6, 0.4};
    pLightMgr->SetGlobalAmbient(2, float(ambient[0]), float(ambient[1]), float(ambient[2]), 0.0f);
    // Toward the light: up, right and toward the viewer, 2/3 along the face's normal.
    KfVectorNNGL toward{};
    toward.Set(1, 2, 2);
    ASSERT_EQ(1, pLightMgr->SetParallelLight(2, 0, float(light[0]), float(light[1]), float(light[2]), &toward, 1,
                                             0.0f, -1, -1));
    // Another scene's light must not show.
    KfVectorNNGL across{};
    across.Set(-1, 0, 0);
    pLightMgr->SetParallelLight(1, 0, 0.0f, 0.0f, 1.0f, &across, 1, 0.0f, -1, -1);

    // Light x cosine + ambient x the material's half ambient, white diffuse.
    const double cosine = 2.0 / 3.0;
    double lit[3];
    for (int i = 0; i < 3; ++i)
        lit[i] = (light[i] * cosine + ambient[i] * 0.5) * 255.0;
    auto litShows = [&](const uint8_t* c) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(c[i] - lit[i]) > 2.0) return false;
        return true;
    };

    SpkSpangleForceLight node;
    node.m_pass = 8;
    node.m_passFlags = SPK_PASS_NEVER_OPAQUE;

    const std::vector<uint8_t> with = Draw({&box, &node});
    const uint8_t* c = Centre(with);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c[i], lit[i], 2.0) << "with the node, channel " << i;
    // The face fills the middle of the window and nothing else lights the black.
    EXPECT_GT(Share(with, kWidth / 2, kHeight / 2, 10, Rgb{int(lit[0] + 0.5), int(lit[1] + 0.5), int(lit[2] + 0.5)}, 2),
              0.95f);
    EXPECT_EQ(0, with[0] + with[1] + with[2]) << "the corner stays black";

    // Without the node the renderer's own light stays: white head-on over grey.
    nnSetAmbientColor(0.4f, 0.4f, 0.4f);
    nnSetLight(0, &before, NND_LIGHT_PARALLEL);
    nnSetLightSwitch(0, 1);
    nnPutLightSettings();
    const std::vector<uint8_t> without = Draw({&box});
    c = Centre(without);
    EXPECT_FALSE(litShows(c)) << "without the node: " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c[i], 255.0, 2.0) << "without the node, channel " << i;

    // Light 0 of scene 2 off: only scene 2's ambient reaches the face.
    ASSERT_EQ(1, pLightMgr->SetLightOff(2, 0));
    const std::vector<uint8_t> off = Draw({&box, &node});
    c = Centre(off);
    EXPECT_FALSE(litShows(c)) << "light 0 off: " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c[i], ambient[i] * 0.5 * 255.0, 2.0) << "light 0 off, channel " << i;

    model->Destroy();
}

} // namespace
