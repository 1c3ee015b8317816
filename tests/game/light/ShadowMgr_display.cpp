// The shadow manager on a real display: after the first enabled step environments 2
// and 3 hold 1024 x 1024 compared depth surfaces, and a square drawn into
// environment 2 from the light camera lands in the depth map where the texture matrix
// handed to the model renderer puts it.
#include "tests/game/light/SceneDisplayKit.h"

#include <algorithm>

#include "game/frame/ShadowMgr.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Material/nnMaterial.h"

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

    ShadowParam p;
    p.kind = 1;
    p.position = V(0, 50, 0);
    p.direction = V(0, -1, 0);
    p.fov = 8192;
    p.nearRange = 10.0f;
    p.farRange = 100.0f;
    p.factor[0] = p.factor[1] = p.factor[2] = 0.5f;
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

} // namespace
