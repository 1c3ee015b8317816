// The light manager's lights on a real display: a lit face drawn into environment 5
// with light scene 2 hands the scene's light to the model renderer's light block as
// it is drawn, at once and half-way through an eased change, and nothing of the
// scene that is not selected.
#include "tests/game/light/SceneDisplayKit.h"

#include "game/frame/LightMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/Material/nnMaterial.h"
#include "tools/contentkit/CkNnImage.h"

namespace {

using namespace scene_display;

class LightDisplay : public SceneDisplay {};

TEST_F(LightDisplay, DrawnFaceCarriesTheScenesLightIntoTheRenderer)
{
    // The unit cube's front face alone, with a normal facing the camera.
    NnObjectDesc o = NnUnitCube();
    o.materials[0].flags = NND_MATFLAG_DOUBLE_SIDED;
    NnVtxListDesc& v = o.vtxLists[0];
    v.format = NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL;
    v.vertexCount = 4;
    const float face[24] = {-0.5f, -0.5f, 0.5f, 0, 0, 1, 0.5f, -0.5f, 0.5f, 0, 0, 1,
                            -0.5f, 0.5f,  0.5f, 0, 0, 1, 0.5f, 0.5f,  0.5f, 0, 0, 1};
    v.data = NnBytes(std::vector<float>(face, face + 24));
    v.arrays = {{NND_VTXFMT_POSITION, 3, 0x1406, 24, 0}, {NND_VTXFMT_NORMAL, 3, 0x1406, 24, 12}};
    o.primLists[0].strips = {{0, 1, 2, 3}};
    NnImageBuilder b;
    NnWriteObject(b, o);
    std::vector<uint32_t> file = b.Build();
    HyModel* model = new HyModel(file.data(), 1, unsigned(file.size() * 4));
    ASSERT_FALSE(model->IsFailed());
    HyObject3D* cube = new HyObject3D(model);
    HyCamera* cam = CamMgr_GetCameraPtr(5);
    cam->SetPosition(0, 0, 5);
    cam->SetTarget(0, 0, 0);
    cam->SetUpVector(0, 1, 0);
    new_LightMgr(root);
    CLightMgr* mgr = pLightMgr;
    mgr->SetGlobalAmbient(2, 0.125f, 0.25f, 0.5f, 0);
    KfVectorNNGL into;
    into.Set(0, 0, -1);
    into.w = 0;
    mgr->SetParallelLight(2, 0, 1.0f, 0.5f, 0.25f, &into, 1, 0.0f, -1, -1);
    KfVectorNNGL across;
    across.Set(1, 0, 0);
    across.w = 0;
    mgr->SetParallelLight(3, 1, 1, 1, 1, &across, 1, 0.0f, -1, -1);
    auto drawFrame = [&] {
        EnvMgr_SetEnv(5);
        LightMgr_SetLightScene(2);
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        nnScaleMatrix(&m, &m, 2, 2, 2);
        cube->Draw(&m);
        Frame();
    };
    auto expectLight = [](float r, float g, float b, const char* what) {
        const NNS_LIGHT_SLOT& l = nngLight.slot[0];
        EXPECT_EQ(l.on, 1u) << what;
        EXPECT_EQ(l.kind, NND_LIGHT_PARALLEL) << what;
        EXPECT_NEAR(l.diffuse[0], r, 1e-5) << what;
        EXPECT_NEAR(l.diffuse[1], g, 1e-5) << what;
        EXPECT_NEAR(l.diffuse[2], b, 1e-5) << what;
        // Toward the light, in the camera's view space.
        EXPECT_NEAR(l.direction.z, 1.0f, 1e-5) << what;
        EXPECT_EQ(nngLight.slot[1].on, 0u) << "scene 3's light stays out";
    };
    drawFrame();
    expectLight(1.0f, 0.5f, 0.25f, "at once");
    EXPECT_NEAR(nngLight.ambient[2], 0.5f, 1e-6) << "scene 2's ambient";
    // To (0, 0.5, 1) over 30 frames: (0.5, 0.5, 0.625) when drawn after 15 steps.
    mgr->SetParallelLight(2, 0, 0.0f, 0.5f, 1.0f, &into, 1, 30.0f, -1, -1);
    for (int i = 0; i < 14; ++i)
        Frame();
    drawFrame();
    expectLight(0.5f, 0.5f, 0.625f, "half-way");
    mgr->SetLightOff(2, 0);
    drawFrame();
    EXPECT_EQ(nngLight.slot[0].on, 0u) << "off";
    delete cube;
    model->Destroy();
}

} // namespace
