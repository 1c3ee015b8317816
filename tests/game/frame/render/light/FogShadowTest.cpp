// The fog manager's words in both attributes of environment 5 and the back colour, at
// once and eased; the shadow manager's cast bits, parameters of both kinds and the
// texture matrices it hands to the model renderer.
#include "tests/game/frame/render/light/SceneKit.h"

#include "game/frame/render/FogMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyScreen.h"
#include "graphics/HySystem.h"
#include "nnlib/Material/nnMaterial.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

namespace {

class FogTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        new_FogMgr(root);
        fog = pFogMgr;
        ASSERT_NE(fog, nullptr);
    }
    // The fog words of both attributes must agree; returns the current one.
    const HyAttribute& Fog()
    {
        const HyAttribute& a = *env5->m_attribute;
        const HyAttribute& b = env5->m_attributeB;
        EXPECT_EQ(a.control & HY_ATTR_FOG, b.control & HY_ATTR_FOG);
        EXPECT_EQ(a.fogNear, b.fogNear);
        EXPECT_EQ(a.fogFar, b.fogFar);
        EXPECT_EQ(a.fogColor, b.fogColor);
        return a;
    }

    CFogMgr* fog = nullptr;
};

TEST_F(FogTest, SetAtOnceWritesBothAttributesAndTheBackColour)
{
    EXPECT_EQ(fog->GetFogEnable(), 0);
    ASSERT_EQ(fog->FogSet(1.0f, 0.5f, 0.25f, 10.0f, 100.0f, 0, 0.0f), 1);
    const HyAttribute& a = Fog();
    EXPECT_TRUE(a.control & HY_ATTR_FOG);
    EXPECT_EQ(a.fogNear, 10.0f);
    EXPECT_EQ(a.fogFar, 100.0f);
    EXPECT_EQ(a.fogParam3, 0.0f);
    EXPECT_EQ(a.fogParam4, 1.0f);
    EXPECT_EQ(a.fogColor, 0xFF7F3F);
    const KfColorNNGL back = HySystemGetBackColor();
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_EQ(back.g, 0.5f);
    EXPECT_EQ(fog->GetFogEnable(), 1);
    EXPECT_EQ(FogMgr_GetFogEnable(), 1);

    // Equal distances keep the old ones and change only the colour.
    fog->FogSet(0.0f, 0.0f, 1.0f, 30.0f, 30.0f, 0, 0.0f);
    EXPECT_EQ(Fog().fogNear, 10.0f);
    EXPECT_EQ(Fog().fogFar, 100.0f);
    EXPECT_EQ(Fog().fogColor, 0x0000FF);

    EXPECT_EQ(FogMgr_FogOff(), 1);
    EXPECT_FALSE(Fog().control & HY_ATTR_FOG);
    EXPECT_EQ(fog->GetFogEnable(), 0);
    FogMgr_SetFogEnable(1);
    EXPECT_TRUE(Fog().control & HY_ATTR_FOG) << "current and base attribute";
    FogMgr_SetFogEnable(0);
    EXPECT_FALSE(Fog().control & HY_ATTR_FOG);
}

// An eased change from (1, 0, 0) at 10..100 to (0, 0, 1) at 20..200 over 10 frames,
// on through a pause (the continue countdown); with fog off the same call applies at
// once.
TEST_F(FogTest, EasedChangeRunsWithTheFrameStepThroughAPause)
{
    fog->FogSet(0.0f, 1.0f, 0.0f, 50.0f, 60.0f, 1, 10.0f);
    EXPECT_EQ(fog->m_Active, 0) << "fog was off";
    EXPECT_EQ(Fog().fogColor, 0x00FF00);

    fog->FogSet(1.0f, 0.0f, 0.0f, 10.0f, 100.0f, 0, 0.0f);
    ASSERT_EQ(fog->FogSet(0.0f, 0.0f, 1.0f, 20.0f, 200.0f, 1, 10.0f), 1);
    EXPECT_EQ(fog->m_Active, 1);
    EXPECT_EQ(Fog().fogColor, 0xFF0000) << "nothing changes before the step";
    SetStep(2.5f);
    fog->Main();
    fog->Main();
    EXPECT_EQ(Fog().fogNear, 15.0f);
    EXPECT_EQ(Fog().fogFar, 150.0f);
    EXPECT_EQ(Fog().fogColor, 0x7F007F);
    EXPECT_NEAR(HySystemGetBackColor().b, 0.5f, 1e-6) << "the back colour follows";
    SetPause(2);
    fog->Main();
    EXPECT_EQ(Fog().fogNear, 17.5f) << "paused";
    EXPECT_EQ(Fog().fogFar, 175.0f);
    EXPECT_EQ(Fog().fogColor, 0x3F00BF);
    EXPECT_NEAR(HySystemGetBackColor().b, 0.75f, 1e-6);
    fog->Main();
    EXPECT_EQ(fog->m_Active, 0);
    EXPECT_EQ(Fog().fogNear, 20.0f);
    EXPECT_EQ(Fog().fogFar, 200.0f);
    EXPECT_EQ(Fog().fogColor, 0x0000FF);
    fog->Main();
    EXPECT_EQ(Fog().fogColor, 0x0000FF);
}

TEST_F(FogTest, NothingWithoutEnvironmentFiveOrManager)
{
    HyEnv* saved = g_EnvMgr->m_Env[ENVMGR_GAME_ENV];
    g_EnvMgr->m_Env[ENVMGR_GAME_ENV] = nullptr;
    EXPECT_EQ(fog->FogSet(1, 1, 1, 1, 2, 0, 0), 0);
    EXPECT_EQ(fog->FogOff(), 0);
    EXPECT_EQ(fog->GetFogEnable(), 0);
    fog->SetFogEnable(1);
    g_EnvMgr->m_Env[ENVMGR_GAME_ENV] = saved;
    EXPECT_FALSE(env5->m_attribute->control & HY_ATTR_FOG);
    delete fog;
    EXPECT_EQ(pFogMgr, nullptr);
    EXPECT_EQ(FogMgr_FogOff(), 0);
    FogMgr_SetFogEnable(1);
    EXPECT_FALSE(env5->m_attribute->control & HY_ATTR_FOG);
}

class ShadowTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        for (int e : {2, 3, 5})
            g_CamMgr->SetCam(EnvMgr_GetEnvPtr(e), e);
        new_ShadowMgr(root);
        shadow = pShadowMgr;
        ASSERT_NE(shadow, nullptr);
        game = CamMgr_GetCameraPtr(5);
        game->SetPosition(0, 10, 50);
        game->SetTarget(0, 0, 0);
        game->SetUpVector(0, 1, 0);
    }
    static ShadowParam Param(int kind, KfVectorNNGL position, KfVectorNNGL direction)
    {
        ShadowParam p;
        p.kind = kind;
        p.position = position;
        p.direction = direction;
        p.fov = 8192;
        p.nearRange = 10.0f;
        p.farRange = 900.0f;
        p.factor[0] = 0.25f, p.factor[1] = 0.5f, p.factor[2] = 0.75f;
        return p;
    }
    // Where a world point falls in map `map` through the texture matrix (from the game
    // camera's view space) and straight through the light camera: both (s/q, t/q).
    void Project(int map, KfVectorNNGL world, double st[2], double ref[2])
    {
        KfMatrixNNGL view;
        game->GetMatrix(&view);
        KfVectorNNGL eye;
        KfCalcPoint(&eye, &view, &world);
        const float* t = shadow->m_Work[map].texture.m;
        double out[4];
        for (int r = 0; r < 4; ++r)
            out[r] = t[r] * eye.x + t[4 + r] * eye.y + t[8 + r] * eye.z + t[12 + r];
        st[0] = out[0] / out[3], st[1] = out[1] / out[3];
        KfMatrixNNGL lightView;
        CamMgr_GetCameraPtr(2 + map)->GetMatrix(&lightView);
        KfVectorNNGL l;
        KfCalcPoint(&l, &lightView, &world);
        const float* p = shadow->m_Work[map].projection.m;
        double clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] = p[r] * l.x + p[4 + r] * l.y + p[8 + r] * l.z + p[12 + r];
        ref[0] = clip[0] / clip[3] * 0.5 + 0.5, ref[1] = clip[1] / clip[3] * 0.5 + 0.5;
    }

    CShadowMgr* shadow = nullptr;
    HyCamera* game = nullptr;
};

TEST_F(ShadowTest, EnableDisableAndCastBits)
{
    EXPECT_EQ(shadow->m_Off, 1);
    EXPECT_EQ(g_shadowOffset, -15.0f);
    HyEnv* env = EnvMgr_GetEnvPtr(5);
    env->m_attribute->control = 0x10040;
    EXPECT_EQ(ShadowMgr_SetShadowCast(env), 1);
    EXPECT_EQ(env->m_attribute->control, 0x10040u) << "off until a map is enabled";
    const struct {
        bool enable;
        int map;
        uint32_t bits;
    } steps[] = {{true, 1, 0x20000}, {true, 0, 0x40000}, {true, 0, 0x40000}, {false, 1, 0x20000}, {false, 0, 0}};
    for (const auto& s : steps) {
        EXPECT_EQ(s.enable ? ShadowMgr_Enable(s.map) : ShadowMgr_Disable(s.map), 1);
        EXPECT_EQ(shadow->m_CastBits, s.bits);
        EXPECT_EQ(shadow->m_Count, int(s.bits / 0x20000));
        EXPECT_EQ(ShadowMgr_SetShadowCast(env), 1);
        EXPECT_EQ(env->m_attribute->control, 0x10040u | s.bits) << "other bits kept";
    }
    env->m_attribute->control = 0x70040;
    EXPECT_EQ(ShadowMgr_ClearShadowCast(env), 1);
    EXPECT_EQ(env->m_attribute->control, 0x10040u);
    EXPECT_EQ(ShadowMgr_Enable(2), 0);
    EXPECT_EQ(ShadowMgr_Disable(-1), 0);
    ShadowParam p = Param(1, Vec(0, 100, 0), Vec(0, -1, 0));
    EXPECT_EQ(ShadowMgr_SetParam(&p, 2), 0);
    EXPECT_EQ(ShadowMgr_SetParam(&p, -1), 0);
    delete shadow;
    EXPECT_EQ(pShadowMgr, nullptr);
    EXPECT_EQ(ShadowMgr_Enable(0), 0);
    EXPECT_EQ(ShadowMgr_SetShadowCast(env), 0);
}

// Kind 1 stores the light camera's matrices at once; kind 0 only the direction and
// distances, and the light camera follows the game camera every frame, 30 units
// ahead of it and 400 back along the light. Either way the texture matrix carries
// the game camera's view space to where the light camera sees the point.
TEST_F(ShadowTest, ParametersOfBothKindsAndTextureMatrices)
{
    ShadowParam fixed = Param(1, Vec(30, 200, 40), Vec(0, -1, 0.2f));
    ASSERT_EQ(shadow->SetShadowParam(1, &fixed), 1);
    HyCamera* cam3 = CamMgr_GetCameraPtr(3);
    KfMatrixNNGL m;
    cam3->GetMatrix(&m);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(shadow->m_Work[1].view.m[i], m.m[i]) << i;
    NNS_MATRIX projection;
    nnMakePerspectiveMatrix(&projection, 8192, 1.0f, 10.0f, 900.0f);
    EXPECT_EQ(shadow->m_Work[1].projection.m[0], projection.m[0]);
    EXPECT_EQ(shadow->m_Work[1].factor[2], 0.75f);
    HyScreen* screen = EnvMgr_GetEnvPtr(3)->m_screen;
    EXPECT_EQ(screen->GetWidth(), 1024.0f);
    EXPECT_EQ(screen->GetClippingFar(), 900.0f);

    const KfVectorNNGL slant = Vec(0.6f, -0.8f, 0.0f);
    ShadowParam follow = Param(0, Vec(0, 0, 0), slant);
    ASSERT_EQ(shadow->SetShadowParam(0, &follow), 1);
    EXPECT_EQ(shadow->m_Work[0].farRange, 900.0f);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    EXPECT_EQ(shadow->m_Work[0].view.m[12], unit.m[12]) << "kind 0 keeps no matrix yet";

    ShadowMgr_Enable(0);
    ShadowMgr_Enable(1);
    shadow->m_Ready = 1; // surfaces are the display tests' business
    shadow->Main();
    HyCamera* cam2 = CamMgr_GetCameraPtr(2);
    // Game camera at (0, 10, 50) looking at the origin: 30 ahead, 400 back.
    const double len = std::sqrt(100.0 + 2500.0);
    const Dir3 ahead = {0, 10 - 30 * 10 / len, 50 - 30 * 50 / len};
    EXPECT_TRUE(DirNear(*cam2->GetTarget(), ahead, 1e-4));
    EXPECT_TRUE(DirNear(*cam2->GetPosition(), {ahead.x - 400 * 0.6, ahead.y + 400 * 0.8, ahead.z}, 1e-3));
    EXPECT_EQ(cam2->GetNNFovy(), 3640);

    for (int map = 0; map < 2; ++map) {
        for (KfVectorNNGL world : {Vec(0, 0, 0), Vec(5, 1, -3), Vec(-8, 0, 12)}) {
            double st[2], ref[2];
            Project(map, world, st, ref);
            EXPECT_NEAR(st[0], ref[0], 1e-4) << map;
            EXPECT_NEAR(st[1], ref[1], 1e-4) << map;
        }
        EXPECT_EQ(nngMatCtrlShadowMap[map].color[0], 0.25f) << map;
    }

    // A disabled map hands (1, 1, 1) with a unit matrix.
    ShadowMgr_Disable(1);
    shadow->Main();
    EXPECT_EQ(nngMatCtrlShadowMap[1].color[0], 1.0f);
    EXPECT_EQ(nngMatCtrlShadowMap[1].color[2], 1.0f);
    EXPECT_EQ(nngMatCtrlShadowMap[0].color[1], 0.5f);
    // Turning the game camera moves the kind-0 light camera with it.
    game->SetPosition(100, 10, 50);
    game->SetTarget(100, 0, 0);
    shadow->Main();
    EXPECT_NEAR(cam2->GetTarget()->x, 100.0f, 1e-3);
}

// Where position x direction vanishes the light camera still gets a unit up vector
// at right angles to the direction, so its view is finite.
TEST_F(ShadowTest, UpVectorFallsBackWhereTheCrossProductVanishes)
{
    const struct {
        KfVectorNNGL position, direction;
    } cases[] = {
        {Vec(0, 0, 0), Vec(0, -1, 0)},
        {Vec(0, 100, 0), Vec(0, -1, 0)},
        {Vec(3, 4, 0), Vec(0.6f, 0.8f, 0)},
        {Vec(0, 0, 0), Vec(1, 0, 0)},
    };
    for (const auto& c : cases) {
        ShadowParam p = Param(1, c.position, c.direction);
        ASSERT_EQ(shadow->SetShadowParam(0, &p), 1);
        const KfVectorNNGL up = *CamMgr_GetCameraPtr(2)->GetUpVector();
        EXPECT_NEAR(up.x * up.x + up.y * up.y + up.z * up.z, 1.0, 1e-5);
        EXPECT_NEAR(up.x * c.direction.x + up.y * c.direction.y + up.z * c.direction.z, 0.0, 1e-5);
        for (float v : shadow->m_Work[0].view.m)
            EXPECT_TRUE(std::isfinite(v));
    }
    // The ordinary case keeps the cross product's direction.
    ShadowParam p = Param(1, Vec(0, 0, 10), Vec(0, -1, 0));
    shadow->SetShadowParam(0, &p);
    EXPECT_TRUE(DirNear(*CamMgr_GetCameraPtr(2)->GetUpVector(), {1, 0, 0}, 1e-6));
    // Kind 0 following a camera whose target lies along the light.
    ShadowParam follow = Param(0, Vec(0, 0, 0), Vec(0, -1, 0));
    shadow->SetShadowParam(0, &follow);
    ShadowMgr_Enable(0);
    shadow->m_Ready = 1;
    game->SetPosition(0, 0, 0);
    game->SetTarget(0, -50, 0);
    game->SetUpVector(0, 0, -1);
    shadow->Main();
    for (float v : shadow->m_Work[0].texture.m)
        EXPECT_TRUE(std::isfinite(v));
}

} // namespace
