// Fog, the feedback blur, the cross-fade overlay and the mirrored backdrop on a real
// display, read back from the window.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include <cmath>

#include "game/frame/render/BlurMgr.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "graphics/HyScreen.h"
#include "graphics/HyTexture.h"
#include "kf_varn/KfMath.h"

namespace {

using namespace scene_display;

class SceneEffectsDisplay : public SceneDisplay {};

::testing::AssertionResult DirNearKf(const KfVectorNNGL& a, float x, float y, float z)
{
    if (std::fabs(a.x - x) <= 1e-3f && std::fabs(a.y - y) <= 1e-3f && std::fabs(a.z - z) <= 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << x << ", " << y
                                         << ", " << z << ")";
}

// A 3D quad facing the camera at distance d, covering the screen columns x0..x1.
void FarQuad(float d, float x0, float x1, uint32_t argb)
{
    EnvMgr_SetEnv(ENVMGR_GAME_ENV);
    // 45-degree camera at the origin looking down -z: half-height d * tan(22.5).
    const float half = d * 0.41421356f, aspect = float(kWidth) / float(kHeight);
    auto x = [&](float px) { return (px / kWidth * 2.0f - 1.0f) * half * aspect; };
    const KfPolygonVertex q[4] = {
        {x(x0), half, -d, argb}, {x(x1), half, -d, argb}, {x(x0), -half, -d, argb}, {x(x1), -half, -d, argb}};
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    EnvMgr_GetEnvPtr(ENVMGR_GAME_ENV)->SetCurrentMatrix(&unit);
    ASSERT_EQ(HyPrimitiveBegin(), 1);
    HyPrimitiveSetType(KF_PRIMITIVE_POLYGON_3D, 0);
    HyPrimitiveSetPolygonVertex(q, 4, 4);
    HyPrimitiveEnd();
}

// Linear fog from 20 to 120: quads at 45 and 95 take a quarter and three quarters of
// the fog colour, also half-way through an eased change of the fog colour.
TEST_F(SceneEffectsDisplay, FoggedQuadsAtTwoDepths)
{
    HyCamera* cam = CamMgr_GetCameraPtr(5);
    cam->SetPosition(0, 0, 0);
    cam->SetTarget(0, 0, -100);
    cam->SetUpVector(0, 1, 0);
    cam->SetNNFovy(8192);
    cam->SetNNAspect(float(kWidth) / float(kHeight));
    cam->SetNNZNear(1.0f);
    cam->SetNNZFar(1000.0f);
    new_FogMgr(root);
    ASSERT_EQ(pFogMgr->FogSet(0.0f, 0.0f, 1.0f, 20.0f, 120.0f, 0, 0.0f), 1);
    const struct {
        float d;
        int x;
    } quads[] = {{45.0f, 80}, {95.0f, 240}};
    auto draw = [&] {
        FarQuad(quads[0].d, 0, 160, 0xFFFF0000u);
        FarQuad(quads[1].d, 160, 320, 0xFFFF0000u);
    };
    draw();
    std::vector<uint8_t> px = Frame();
    for (const auto& q : quads) {
        const double f = (120.0 - q.d) / 100.0; // the part of the quad's own colour left
        EXPECT_NEAR(At(px, q.x, 120)[0], 255.0 * f, 4.0) << q.d;
        EXPECT_NEAR(At(px, q.x, 120)[2], 255.0 * (1 - f), 4.0) << q.d;
    }
    // Eased to green over 10 frames: at 5, the fog colour is half blue, half green.
    ASSERT_EQ(pFogMgr->FogSet(0.0f, 1.0f, 0.0f, 20.0f, 120.0f, 1, 10.0f), 1);
    // Queued after the fifth step: the entries carry the fog of that moment.
    for (int i = 0; i < 5; ++i) {
        draw();
        Frame();
    }
    draw();
    px = Frame();
    const double f = (120.0 - 95.0) / 100.0;
    EXPECT_NEAR(At(px, 240, 120)[1], 127.0 * (1 - f), 4.0);
    EXPECT_NEAR(At(px, 240, 120)[2], 127.0 * (1 - f), 4.0);
    // Off: the quads' own colour.
    FogMgr_FogOff();
    draw();
    px = Frame();
    EXPECT_EQ(At(px, 240, 120)[0], 255);
    EXPECT_EQ(At(px, 240, 120)[2], 0);
}

// The blur lays the previous frame's scene over the new one by its amount: a red frame
// then a blue one with amount 0.5 gives half of each; the amount falls to its target,
// running or paused (the continue countdown) alike.
TEST_F(SceneEffectsDisplay, BlurMixesThePreviousFrameByItsAmount)
{
    new_BlurMgr(root);
    ASSERT_NE(pBlurMgr, nullptr);
    for (uint16_t pause : {0, 2}) {
        pBlurMgr->m_Amount = pBlurMgr->m_Target = 0.0f;
        std::vector<uint8_t> px = BlueFrameOverRed(0.5f);
        EXPECT_NEAR(At(px, 160, 120)[0], 128, 3);
        EXPECT_NEAR(At(px, 160, 120)[2], 127, 3);
        EXPECT_NEAR(At(px, 5, 5)[0], 128, 3) << "over the whole scene";
        // Amount 0.8 falling at 0.1 a frame toward 0 is gone after 8 frames: no trace of
        // the red and blue is left.
        pBlurMgr->m_Amount = 0.8f, pBlurMgr->m_Target = 0.0f, pBlurMgr->m_Speed = 0.1f;
        SetPause(pause);
        for (int i = 0; i < 8; ++i) {
            Square(5, 0, 0, kWidth, kHeight, 0xFF00FF00u);
            px = Frame();
        }
        SetPause(0);
        EXPECT_EQ(pBlurMgr->m_Amount, 0.0f) << pause;
        EXPECT_EQ(At(px, 160, 120)[1], 255) << pause;
        EXPECT_EQ(At(px, 160, 120)[0], 0) << pause;
        EXPECT_EQ(At(px, 160, 120)[2], 0) << pause;
    }
    // A rise stops at its target.
    pBlurMgr->m_Target = 0.25f;
    for (int i = 0; i < 5; ++i)
        pBlurMgr->Main();
    EXPECT_EQ(pBlurMgr->m_Amount, 0.25f);
}

// Built directly (nothing in the game creates it): the outgoing image of environment 4
// over the scene at the fade; its free functions answer 0 without it.
TEST_F(SceneEffectsDisplay, CrossFadeOverlay)
{
    EXPECT_EQ(CrossFadeMgr_StartCrossFade(), 0);
    EXPECT_EQ(CrossFadeMgr_SetFadeRate(0.5f), 0);
    EXPECT_EQ(CrossFadeMgr_FinishCrossFade(), 0);
    new_BlurMgr(root);
    auto* fade = new CCrossFadeMgr(root);
    pBlurMgr->m_Amount = pBlurMgr->m_Target = 0.5f;
    g_EnvMgr->SetRenderTex(4, 2048, 1024, 0);
    EXPECT_EQ(CrossFadeMgr_StartCrossFade(), 1);
    EXPECT_EQ(fade->m_Fade, 1.0f);
    EXPECT_EQ(pBlurMgr->m_Amount + pBlurMgr->m_Target, 0.0f);
    // Environment 4's image: white.
    Square(4, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
    Square(5, 0, 0, kWidth, kHeight, 0xFF000000u);
    EXPECT_EQ(CrossFadeMgr_SetFadeRate(0.25f), 1);
    std::vector<uint8_t> px = Frame();
    EXPECT_NEAR(At(px, 160, 120)[0], 64, 3);
    EXPECT_EQ(CrossFadeMgr_FinishCrossFade(), 1);
    Square(4, 0, 0, kWidth, kHeight, 0xFFFFFFFFu);
    Square(5, 0, 0, kWidth, kHeight, 0xFF000000u);
    px = Frame();
    EXPECT_EQ(At(px, 160, 120)[0], 0);
    delete fade;
    EXPECT_EQ(pCrossFadeMgr, nullptr);
    EXPECT_EQ(EnvMgr_GetRenderTex(4), nullptr);
}

class ReflectDisplay : public SceneDisplay {
protected:
    void SetUp() override
    {
        SceneDisplay::SetUp();
        new_ReflectMgr(root);
        reflect = pReflectMgr;
        ASSERT_NE(reflect, nullptr);
        HyCamera* cam = CamMgr_GetCameraPtr(5);
        cam->SetPosition(2, 3, 10);
        cam->SetTarget(2, 3, 0);
        cam->SetUpVector(0, 1, 0);
    }
    static ReflectPlane Plane(KfVectorNNGL point, KfVectorNNGL normal)
    {
        ReflectPlane p;
        p.point = point;
        p.normal = normal;
        return p;
    }
    static KfVectorNNGL V(float x, float y, float z)
    {
        KfVectorNNGL v;
        v.Set(x, y, z);
        v.w = 0;
        return v;
    }

    CReflectMgr* reflect = nullptr;
};

TEST_F(ReflectDisplay, SlotsSizesAndRefusals)
{
    ReflectPlane floor = Plane(V(0, 0, 0), V(0, 2, 0));
    const struct {
        int type, size; // 0: an eighth of the scene
        int result;
    } types[] = {{0, 0, 1}, {1, 128, 1}, {2, 512, 1}, {3, 1024, 1}, {4, 1024, 1}, {5, 1024, 1}, {6, -1, 0}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        EXPECT_EQ(ReflectMgr_StartReflect(&floor, 1, 7, 7, t.type, 12), t.result);
        EXPECT_EQ(reflect->m_Work[1].active, 1) << "a refused type leaves the slot active";
        HyTextureSurface* s = EnvMgr_GetRenderTex(7);
        if (t.size < 0)
            continue;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_unit->_getWidth(), t.size ? t.size : kWidth / 8);
        EXPECT_EQ(s->m_unit->_getHeight(), t.size ? t.size : kHeight / 8);
        EXPECT_EQ(CamMgr_GetCameraPtr(12)->GetNNAspect(), float(kWidth) / float(kHeight));
    }
    EXPECT_NEAR(reflect->m_Work[1].plane.normal.y, 1.0f, 1e-6) << "normalised";
    int env = -1, aspect = -1;
    ReflectPlane out;
    EXPECT_NE(ReflectMgr_IsReflect(1, &env, &aspect, &out), 0);
    EXPECT_EQ(env, 7);
    EXPECT_EQ(aspect, 12);
    EXPECT_EQ(ReflectMgr_SetReflectDrawFlag(1, 0), 1);
    EXPECT_EQ(ReflectMgr_IsReflect(1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ReflectMgr_SetReflectDrawFlag(0, 1), 0) << "slot 0 not active";
    EXPECT_EQ(ReflectMgr_ChangeReflectParam(&floor, 0), 0);
    ReflectPlane wall = Plane(V(0, 0, -5), V(0, 0, 3));
    EXPECT_EQ(ReflectMgr_ChangeReflectParam(&wall, 1), 1);
    EXPECT_NEAR(reflect->m_Work[1].plane.normal.z, 1.0f, 1e-6);
    for (int slot : {3, -1})
        EXPECT_EQ(ReflectMgr_StartReflect(&floor, slot, 7, 7, 1, 12), 0) << slot;
    // No screen in the environment: the slot goes inactive.
    EXPECT_EQ(ReflectMgr_StartReflect(&floor, 2, 17, 7, 1, 12), 0);
    EXPECT_EQ(reflect->m_Work[2].active, 0);
    // Starting an active slot again finishes the old one: its surface goes first.
    ReflectMgr_StartReflect(&floor, 0, 8, 8, 1, 12);
    HyTextureSurface* before = EnvMgr_GetRenderTex(8);
    ReflectMgr_StartReflect(&floor, 0, 9, 9, 1, 12);
    EXPECT_EQ(EnvMgr_GetRenderTex(8), nullptr);
    EXPECT_NE(before, nullptr);
    EXPECT_EQ(ReflectMgr_FinishReflect(0), 1);
    EXPECT_EQ(EnvMgr_GetRenderTex(9), nullptr);
    EXPECT_EQ(ReflectMgr_FinishReflect(0), 1);
}

// The mirror camera: the game camera mirrored in the plane (type 1), kept (type 4), or
// mirrored in the plane tangent to a tube of radius 3 around a line (type 3).
TEST_F(ReflectDisplay, MirrorCameraPerType)
{
    ReflectPlane floor = Plane(V(0, -1, 0), V(0, 1, 0));
    ReflectMgr_StartReflect(&floor, 0, 7, 7, 1, 12);
    reflect->Main();
    HyCamera* mirror = CamMgr_GetCameraPtr(7);
    EXPECT_TRUE(DirNearKf(*mirror->GetPosition(), 2, -5, 10));
    EXPECT_TRUE(DirNearKf(*mirror->GetTarget(), 2, -5, 0));
    EXPECT_TRUE(DirNearKf(*mirror->GetUpVector(), 0, -1, 0));
    EXPECT_EQ(mirror->GetNNZFar(), CamMgr_GetCameraPtr(5)->GetNNZFar());

    ReflectMgr_StartReflect(&floor, 0, 7, 7, 4, 12);
    reflect->Main();
    EXPECT_TRUE(DirNearKf(*mirror->GetPosition(), 2, 3, 10));

    // A line along z through (0, -2, 0): the camera at (2, 3, 10) sees the tube's side
    // facing it along n = unit(2, 5, 0); the plane lies 3 out along n.
    ReflectPlane line = Plane(V(0, -2, 0), V(0, 0, 1));
    ReflectMgr_StartReflect(&line, 0, 7, 7, 3, 12);
    reflect->Main();
    const double n = std::sqrt(29.0);
    const double nx = 2 / n, ny = 5 / n;
    EXPECT_TRUE(DirNearKf(reflect->m_Work[0].lineNormal, float(nx), float(ny), 0));
    // Distance of the camera from the plane: (2, 5) . n - 3.
    const double dist = (2 * nx + 5 * ny) - 3;
    EXPECT_TRUE(DirNearKf(*mirror->GetPosition(), float(2 - 2 * dist * nx), float(3 - 2 * dist * ny), 10));
    ReflectPlane reported;
    ASSERT_NE(reflect->IsReflect(0, nullptr, nullptr, &reported), 0);
    EXPECT_NEAR(reported.normal.y, ny, 1e-5) << "the computed normal";
    EXPECT_NEAR(reported.point.y, -2.0f, 1e-6);
}

// A type-0 reflection is drawn mirrored left to right over the whole scene behind
// everything else, with the fog off for it and back on after.
TEST_F(ReflectDisplay, TypeZeroBackdropMirroredBehindTheScene)
{
    new_FogMgr(root);
    pFogMgr->FogSet(0.0f, 1.0f, 0.0f, 1000.0f, 2000.0f, 0, 0.0f);
    ReflectPlane floor = Plane(V(0, -1, 0), V(0, 1, 0));
    ASSERT_EQ(ReflectMgr_StartReflect(&floor, 0, 7, 7, 0, 12), 1);
    const int w = kWidth / 8, h = kHeight / 8;
    // The reflection environment: red on its left half, blue on its right.
    auto drawReflection = [&] {
        Square(7, 0, 0, float(w) / 2, float(h), 0xFFFF0000u);
        Square(7, float(w) / 2, 0, float(w), float(h), 0xFF0000FFu);
    };
    drawReflection();
    Frame(); // the reflection's image is made; this frame's backdrop sampled the old one
    drawReflection();
    // A white square in front in the middle of the scene.
    Square(5, 140, 100, 180, 140, 0xFFFFFFFFu, -2.0f);
    const std::vector<uint8_t> px = Frame();
    EXPECT_EQ(FogMgr_GetFogEnable(), 1) << "restored";
    EXPECT_GT(At(px, 20, 120)[2], 200) << "mirrored: blue on the left";
    EXPECT_LT(At(px, 20, 120)[0], 50);
    EXPECT_GT(At(px, 300, 120)[0], 200) << "red on the right";
    EXPECT_EQ(At(px, 160, 120)[0], 255) << "the scene in front";
    EXPECT_EQ(At(px, 160, 120)[2], 255);
}

} // namespace
