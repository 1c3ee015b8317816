// The shadow manager on a real display: after the first enabled step environments 2
// and 3 hold 1024 x 1024 compared depth surfaces, and a square drawn into
// environment 2 from the light camera lands in the depth map where the texture matrix
// handed to the model renderer puts it; with the renderer's shader programs, a lit
// floor in environment 5 darkens by the map's factor where a square shadows it.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include <algorithm>

#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyNnStandardShader.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/Shader/nnShader.h"

#include <string>

namespace {

using namespace scene_display;

class ShadowDisplay : public SceneDisplay {};

KfVectorNNGL V(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 0;
    return v;
}

// A kind-1 light 50 above the origin looking straight down (45 degrees, near 10, far
// 100), halving the colour in its shadow.
ShadowParam Overhead()
{
    ShadowParam p;
    p.kind = 1;
    p.position = V(0, 50, 0);
    p.direction = V(0, -1, 0);
    p.fov = 8192;
    p.nearRange = 10.0f;
    p.farRange = 100.0f;
    p.factor[0] = p.factor[1] = p.factor[2] = 0.5f;
    return p;
}

TEST_F(ShadowDisplay, DepthMapHoldsTheFootprintWhereTheTextureMatrixPutsIt)
{
    new_ShadowMgr(root);
    CShadowMgr* shadow = pShadowMgr;
    HyCamera* game = CamMgr_GetCameraPtr(5);
    game->SetPosition(0, 20, 30);
    game->SetTarget(0, 0, 0);
    game->SetUpVector(0, 1, 0);
    shadow->Main();
    EXPECT_EQ(g_EnvMgr->m_DepthSurface[2], nullptr) << "nothing before a map is enabled";

    ShadowParam p = Overhead();
    ASSERT_EQ(ShadowMgr_SetParam(&p, 0), 1);
    ShadowMgr_Enable(0);
    shadow->Main();
    for (int e : {2, 3}) {
        HyTextureSurface* depth = g_EnvMgr->m_DepthSurface[e];
        ASSERT_NE(depth, nullptr) << e;
        EXPECT_EQ(depth->m_unit->_getWidth(), 1024);
        EXPECT_EQ(EnvMgr_GetEnvPtr(e)->m_attribute->polygonOffsetFactor, -15.0f);
    }
    const unsigned map = g_EnvMgr->m_DepthSurface[2]->m_unit->_getTexInfo()->texture;
    EXPECT_EQ(shadow->m_Work[0].glTexture, map);
    EXPECT_EQ(nngMatCtrlShadowMap[0].texture, map);
    EXPECT_EQ(nngMatCtrlShadowMap[1].color[0], 1.0f) << "map 1 disabled: factors (1, 1, 1)";

    // A 6 x 6 square on the ground at x 8..14, z -3..3, drawn from the light camera.
    EnvMgr_SetEnv(2);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    EnvMgr_GetEnvPtr(2)->SetCurrentMatrix(&unit);
    const uint32_t white = 0xFFFFFFFFu;
    const KfPolygonVertex square[4] = {{8, 0, -3, white}, {14, 0, -3, white}, {8, 0, 3, white}, {14, 0, 3, white}};
    ASSERT_EQ(HyPrimitiveBegin(), 1);
    HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_3D, 0);
    HyPrimitiveSetPolygonVertex(square, 4, 4);
    HyPrimitiveEnd();
    Frame();

    std::vector<float> depth(size_t(1024 * 1024));
    glBindTexture(GL_TEXTURE_2D, map);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // Where the texture matrix sends a world point (from the game camera's view).
    auto lookup = [&](KfVectorNNGL world) {
        KfMatrixNNGL view;
        game->GetMatrix(&view);
        KfVectorNNGL eye;
        KfCalcPoint(&eye, &view, &world);
        const float* t = shadow->m_Work[0].texture.m;
        double c[4];
        for (int r = 0; r < 4; ++r)
            c[r] = t[r] * eye.x + t[4 + r] * eye.y + t[8 + r] * eye.z + t[12 + r];
        const int x = int(c[0] / c[3] * 1024), y = int(c[1] / c[3] * 1024);
        EXPECT_TRUE(x >= 0 && x < 1024 && y >= 0 && y < 1024) << x << ", " << y;
        return depth[size_t(std::clamp(y, 0, 1023) * 1024 + std::clamp(x, 0, 1023))];
    };
    // The ground lies 50 below the light between near 10 and far 100.
    const float ground = (1.0f / 10 - 1.0f / 50) / (1.0f / 10 - 1.0f / 100);
    for (KfVectorNNGL inside : {V(11, 0, 0), V(8.5f, 0, -2.5f), V(13.5f, 0, 2.5f)})
        EXPECT_NEAR(lookup(inside), ground, 0.01f) << inside.x << " " << inside.z;
    for (KfVectorNNGL outside : {V(-11, 0, 0), V(11, 0, 6), V(5, 0, 0), V(17, 0, 0)})
        EXPECT_EQ(lookup(outside), 1.0f) << outside.x << " " << outside.z;
}

TEST_F(ShadowDisplay, FloorIsDarkerByTheFactorUnderASquaresShadow)
{
    StandardShaders shaders;
    // A 200 x 200 floor at y 0 facing up.
    const float quad[24] = {-100, 0, -100, 0, 1, 0, -100, 0, 100, 0, 1, 0,
                            100,  0, -100, 0, 1, 0, 100,  0, 100, 0, 1, 0};
    HyModel* model = LitQuadModel(quad, 150);
    ASSERT_FALSE(model->IsFailed());
    ASSERT_GT(nnGetCurrentShaderProfileNumberGL(), 0) << "the floor's profiles are built";
    HyObject3D* floor = new HyObject3D(model);

    // Looking straight down on the origin.
    HyCamera* game = CamMgr_GetCameraPtr(5);
    game->SetPosition(0, 40, 0);
    game->SetTarget(0, 0, 0);
    game->SetUpVector(0, 0, -1);
    new_LightMgr(root);
    pLightMgr->SetGlobalAmbient(2, 0.25f, 0.25f, 0.25f, 0);
    const KfVectorNNGL up = V(0, 1, 0);
    pLightMgr->SetParallelLight(2, 0, 0.5f, 0.5f, 0.5f, &up, 1, 0.0f, -1, -1);
    new_ShadowMgr(root);
    ShadowParam p = Overhead();
    ASSERT_EQ(ShadowMgr_SetParam(&p, 0), 1);
    ShadowMgr_Enable(0);
    pShadowMgr->Main();

    auto drawFrame = [&](bool caster) {
        // A 6 x 6 square 5 above the floor around the origin, into the map.
        if (caster) {
            EnvMgr_SetEnv(2);
            KfMatrixNNGL unit;
            KfUnitMatrix(&unit);
            EnvMgr_GetEnvPtr(2)->SetCurrentMatrix(&unit);
            const uint32_t white = 0xFFFFFFFFu;
            const KfPolygonVertex square[4] = {
                {-3, 5, -3, white}, {3, 5, -3, white}, {-3, 5, 3, white}, {3, 5, 3, white}};
            EXPECT_EQ(HyPrimitiveBegin(), 1);
            HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_3D, 0);
            HyPrimitiveSetPolygonVertex(square, 4, 4);
            HyPrimitiveEnd();
        }
        EnvMgr_SetEnv(5);
        ShadowMgr_SetShadowCast(EnvMgr_GetEnvPtr(5));
        LightMgr_SetLightScene(2);
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        floor->Draw(&m);
        return Frame();
    };
    // The floor's lit value: light 0.5 straight on plus ambient 0.25 x 0.5.
    const float lit = (0.5f + 0.125f) * 255.0f;
    const int cx = kWidth / 2, cy = kHeight / 2;
    std::vector<uint8_t> px = drawFrame(false);
    EXPECT_NEAR(At(px, cx, cy)[0], lit, 2.0f) << "nothing in the map: no shadow";
    // Environment 2 is rendered and finished before environment 5 samples it: the
    // square's shadow is on the floor in the square's own frame, and gone in the first
    // frame without it.
    px = drawFrame(true);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(At(px, cx, cy)[c], lit * 0.5f, 2.0f) << "under the square, channel " << c;
        EXPECT_NEAR(At(px, cx + 60, cy)[c], lit, 2.0f) << "beside it, channel " << c;
    }
    px = drawFrame(false);
    EXPECT_NEAR(At(px, cx, cy)[0], lit, 2.0f) << "the square gone, its shadow with it";
    delete floor;
    model->Destroy();
}

} // namespace
