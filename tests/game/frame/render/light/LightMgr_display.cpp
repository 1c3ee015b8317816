// The light manager's lights on a real display: a lit face drawn into environment 5
// with light scene 2 hands the scene's light to the model renderer's light block as
// it is drawn, at once and half-way through an eased change, and nothing of the
// scene that is not selected; the face's pixels show the light's colour at the
// Lambert cosine over the scene's ambient.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include "game/frame/render/LightMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/Material/nnMaterial.h"

namespace {

using namespace scene_display;

class LightDisplay : public SceneDisplay {};

TEST_F(LightDisplay, DrawnFaceCarriesTheScenesLightIntoTheRenderer)
{
    // The unit cube's front face alone, with a normal facing the camera.
    const float face[24] = {-0.5f, -0.5f, 0.5f, 0, 0, 1, 0.5f, -0.5f, 0.5f, 0, 0, 1,
                            -0.5f, 0.5f,  0.5f, 0, 0, 1, 0.5f, 0.5f,  0.5f, 0, 0, 1};
    HyModel* model = LitQuadModel(face, 0.75f);
    ASSERT_FALSE(model->IsFailed());
    HyObject3D* cube = new HyObject3D(model);
    HyCamera* cam = CamMgr_GetCameraPtr(5);
    cam->SetPosition(0, 0, 5);
    cam->SetTarget(0, 0, 0);
    cam->SetUpVector(0, 1, 0);
    new_LightMgr(root);
    CLightMgr* mgr = pLightMgr;
    mgr->SetGlobalAmbient(2, 0.125f, 0.25f, 0.5f, 0);
    // A light's direction points toward the light: here above the camera, 60 degrees
    // off the face's normal.
    const float sin60 = 0.8660254f;
    KfVectorNNGL toward;
    toward.Set(0, sin60, 0.5f);
    toward.w = 0;
    mgr->SetParallelLight(2, 0, 1.0f, 0.5f, 0.25f, &toward, 1, 0.0f, -1, -1);
    KfVectorNNGL across;
    across.Set(1, 0, 0);
    across.w = 0;
    mgr->SetParallelLight(3, 1, 1, 1, 1, &across, 1, 0.0f, -1, -1);
    auto drawFrame = [&] {
        EnvMgr_SetEnv(5);
        LightMgr_SetLightScene(2);
        // Unscaled: without shader programs the renderer lights through GL's fixed
        // path, which leaves a scaled normal unnormalised.
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        cube->Draw(&m);
        return Frame();
    };
    auto expectLight = [&](float r, float g, float b, const char* what) {
        const NNS_LIGHT_SLOT& l = nngLight.slot[0];
        EXPECT_EQ(l.on, 1u) << what;
        EXPECT_EQ(l.kind, NND_LIGHT_PARALLEL) << what;
        EXPECT_NEAR(l.diffuse[0], r, 1e-5) << what;
        EXPECT_NEAR(l.diffuse[1], g, 1e-5) << what;
        EXPECT_NEAR(l.diffuse[2], b, 1e-5) << what;
        // The renderer's slot holds the way the light travels (view space).
        EXPECT_NEAR(l.direction.y, -sin60, 1e-5) << what;
        EXPECT_NEAR(l.direction.z, -0.5f, 1e-5) << what;
        EXPECT_EQ(nngLight.slot[1].on, 0u) << "scene 3's light stays out";
    };
    // The face's centre against light colour x cos 60 + ambient x 0.5.
    const float ambient[3] = {0.125f, 0.25f, 0.5f};
    auto expectPixel = [&](const std::vector<uint8_t>& px, float r, float g, float b, const char* what) {
        const float light[3] = {r, g, b};
        const uint8_t* c = At(px, kWidth / 2, kHeight / 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c[i], (light[i] * 0.5f + ambient[i] * 0.5f) * 255.0f, 2.0f) << what << " channel " << i;
    };
    expectPixel(drawFrame(), 1.0f, 0.5f, 0.25f, "at once");
    expectLight(1.0f, 0.5f, 0.25f, "at once");
    EXPECT_NEAR(nngLight.ambient[2], 0.5f, 1e-6) << "scene 2's ambient";
    // To (0, 0.5, 1) over 30 frames: (0.5, 0.5, 0.625) when drawn after 15 steps.
    mgr->SetParallelLight(2, 0, 0.0f, 0.5f, 1.0f, &toward, 1, 30.0f, -1, -1);
    for (int i = 0; i < 14; ++i)
        Frame();
    expectPixel(drawFrame(), 0.5f, 0.5f, 0.625f, "half-way");
    expectLight(0.5f, 0.5f, 0.625f, "half-way");
    mgr->SetLightOff(2, 0);
    expectPixel(drawFrame(), 0, 0, 0, "off: the ambient alone");
    EXPECT_EQ(nngLight.slot[0].on, 0u) << "off";
    delete cube;
    model->Destroy();
}

} // namespace
