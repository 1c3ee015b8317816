// The light manager on a manual frame step: what each light scene puts into render
// environment 5, interpolation and its pause, light motions, the extra kinds against
// directions worked out in double precision from a scripted camera and players, the
// copies into other environments, the base pack, the user uniforms and the clean-up.
#include "tests/game/frame/render/light/SceneKit.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyLight.h"
#include "nnlib/Shader/nnShader.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Rad(int units) { return units * 2.0 * kPi / 65536.0; }

// Rotations on column vectors, applied right to left as the matrices multiply.
Dir3 RotX(int a, Dir3 v)
{
    const double c = std::cos(Rad(a)), s = std::sin(Rad(a));
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
Dir3 RotY(int a, Dir3 v)
{
    const double c = std::cos(Rad(a)), s = std::sin(Rad(a));
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Dir3 RotZ(int a, Dir3 v)
{
    const double c = std::cos(Rad(a)), s = std::sin(Rad(a));
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}
int Units(double radians) { return int(radians * 65536.0 / (2.0 * kPi)); }

class ScriptedPlayers : public LightMgrPlayers {
public:
    int now = -1;
    KfVectorNNGL gun[3] = {};
    int asked = -2;
    int GetNowPlayer(unsigned) override { return now; }
    int GetPlayerShotVector(KfVectorNNGL* first, KfVectorNNGL* second, KfVectorNNGL* third, KfVectorNNGL*,
                            int player) override
    {
        asked = player;
        *first = gun[0];
        *second = gun[1];
        *third = gun[2];
        return 1;
    }
};

// A light motion over frames 0 to `last`: a target spot light when `spot`, else a
// point light.
std::vector<uint32_t> LightMotionImage(bool spot, float last)
{
    NnImageBuilder b;
    if (spot) // colour, intensity, position, target, inner and outer angle, fall-off
        NnWriteKindRecord(b, "NLLI", NND_LIGHT_TARGET_SPOT,
                          {0, 1, 1, 1, 1, 1, 10, 20, 30, 10, 0, 30, std::bit_cast<float>(int32_t(2000)),
                           std::bit_cast<float>(int32_t(3000)), 5, 500});
    else
        NnWriteKindRecord(b, "NLLI", NND_LIGHT_POINT, {0, 1, 1, 1, 1, 1, 1, 2, 3, 5, 15});
    NnMotionDesc m{NN_MOTION_KIND_LIGHT | NN_MOTION_PLAY_CLAMP, 0, last, {}};
    m.subs.push_back({0x2000000, 2 | NN_MOTION_PLAY_CLAMP, 0, 0, last, 0, last, 2,
                      NnKeyBytes().F(0).F(1).F(last).F(1).bytes});
    NnWriteMotion(b, "NLML", m);
    return b.Build();
}

class LightMgrTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        new_LightMgr(root);
        mgr = pLightMgr;
        ASSERT_NE(mgr, nullptr);
    }
    void TearDown() override
    {
        LightMgrPlayers_Install(nullptr);
        // Released while the object manager is still there to delete them: it goes with
        // the framework, after the light manager that points at them.
        for (HyLightMotion* m : motions_)
            m->Destroy();
        SceneFixture::TearDown();
        EXPECT_EQ(pLightMgr, nullptr);
    }
    HyLightMotion* Motion(bool spot, float last)
    {
        images_.push_back(LightMotionImage(spot, last));
        motions_.push_back(new HyLightMotion(images_.back().data()));
        return motions_.back();
    }
    HyLight* Slot(int i) const { return env5->m_lightPack->lights[i]; }
    static KfColorNNGL Color(HyLight* l)
    {
        KfColorNNGL c;
        l->GetColor(&c);
        return c;
    }
    static KfVectorNNGL Direction(HyLight* l)
    {
        KfVectorNNGL v;
        l->GetVector(&v);
        return v;
    }
    // Forgets what environment 5's pack holds, to see what a call binds.
    void PutBack()
    {
        for (HyLight*& l : env5->m_lightPack->lights)
            l = nullptr;
        env5->m_lightPack->ambient = nullptr;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            mgr->Main();
    }

    CLightMgr* mgr = nullptr;

private:
    std::vector<std::vector<uint32_t>> images_;
    std::vector<HyLightMotion*> motions_;
};

TEST_F(LightMgrTest, ConstructionLeavesSceneOneAmbientAndEmptySlots)
{
    EXPECT_EQ(mgr->m_CurrentScene, 4);
    EXPECT_EQ(env5->m_lightPack->ambient, mgr->m_Scene[0].ambient);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Slot(i), nullptr) << i;
    for (int s = 0; s < 4; ++s) {
        const KfColorNNGL c = Color(mgr->m_Scene[s].ambient);
        EXPECT_EQ(c.r + c.g + c.b + c.a, 4.0f) << "white ambient " << s;
    }
    EXPECT_EQ(mgr->m_Uniform2[3], 4.0f);
    // Scene 4 is already current: selecting it binds nothing.
    mgr->SetLightScene(4);
    EXPECT_EQ(env5->m_lightPack->ambient, mgr->m_Scene[0].ambient);
}

// What selecting scene 2 puts into environment 5, by the state of its light 0.
TEST_F(LightMgrTest, SceneBindingTable)
{
    const struct {
        bool on, interpolating, current;
        bool bound;       // slot 0 holds the light
        float red;        // its colour once selected
    } cases[] = {
        {true, false, false, true, 0.8f},
        {true, true, false, true, 0.5f}, // halfway from 0.8 to 0.2, without advancing
        {false, false, false, false, 0.8f},
        {false, true, false, false, 0.8f},
        {true, false, true, false, 0.8f}, // already current: nothing is bound again
        {true, true, true, false, 0.8f},
    };
    const KfVectorNNGL down = Vec(0, -1, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.on << c.interpolating << c.current);
        mgr->InitLight();
        mgr->SetLightScene(c.current ? 2 : 1);
        mgr->SetParallelLight(2, 0, 0.8f, 0.8f, 0.8f, &down, 1, 0.0f, -1, -1);
        if (c.interpolating) {
            mgr->SetParallelLight(2, 0, 0.2f, 0.2f, 0.2f, &down, 1, 30.0f, -1, -1);
            mgr->m_Scene[1].inter[0].time = 15.0f;
        }
        if (!c.on)
            mgr->m_Scene[1].light[0].on = 0;
        mgr->SetGlobalAmbient(2, 0.1f, 0.2f, 0.3f, 0.0f);
        PutBack();
        mgr->SetLightScene(2);
        EXPECT_EQ(mgr->m_CurrentScene, 2);
        EXPECT_EQ(Slot(0), c.bound ? mgr->m_Scene[1].light[0].light : nullptr);
        EXPECT_EQ(env5->m_lightPack->ambient, c.current ? nullptr : mgr->m_Scene[1].ambient);
        EXPECT_NEAR(Color(mgr->m_Scene[1].light[0].light).r, c.red, 1e-6);
        EXPECT_EQ(mgr->m_Scene[1].inter[0].time, c.interpolating ? 15.0f : 0.0f) << "not advanced";
    }
    // A scene outside 1..4 binds nothing but is remembered, so 2 binds again after it.
    mgr->SetLightScene(5);
    EXPECT_EQ(mgr->m_CurrentScene, 5);
    PutBack();
    mgr->SetLightScene(2);
    EXPECT_EQ(env5->m_lightPack->ambient, mgr->m_Scene[1].ambient);
}

// Interpolation over 30 frames: halfway at frame 15 (colour linear, direction along
// the great circle), still through a pause, and done at frame 30.
TEST_F(LightMgrTest, InterpolationStepsWithTheFrameAndStandsStillWhilePaused)
{
    mgr->SetLightScene(1);
    const KfVectorNNGL down = Vec(0, -1, 0), east = Vec(1, 0, 0);
    ASSERT_EQ(mgr->SetParallelLight(1, 0, 1, 0, 0, &down, 1, 0.0f, -1, -1), 1);
    ASSERT_EQ(mgr->SetParallelLight(1, 0, 0, 0, 1, &east, 1, 30.0f, -1, -1), 1);
    HyLight* light = mgr->GetpLight(1, 0);
    EXPECT_EQ(Slot(0), light);
    EXPECT_EQ(Color(light).r, 1.0f) << "the light itself waits for the step";
    Frames(15);
    KfColorNNGL c = Color(light);
    EXPECT_NEAR(c.r, 0.5f, 1e-5);
    EXPECT_NEAR(c.b, 0.5f, 1e-5);
    EXPECT_TRUE(DirNear(Direction(light), Unit({1, -1, 0}), 1e-4));

    SetPause(2);
    Frames(5);
    EXPECT_NEAR(Color(light).r, 0.5f, 1e-5);
    EXPECT_EQ(mgr->m_Scene[0].inter[0].time, 15.0f);
    SetPause(0);

    Frames(14);
    EXPECT_NEAR(Color(light).b, 29.0f / 30.0f, 1e-5);
    Frames(1);
    EXPECT_NEAR(Color(light).b, 1.0f, 1e-6);
    EXPECT_TRUE(DirNear(Direction(light), {1, 0, 0}, 1e-5));
    Frames(1);
    EXPECT_EQ(mgr->m_Scene[0].inter[0].active, 0) << "stops past its end";
    EXPECT_NEAR(Color(light).b, 1.0f, 1e-6);

    // From another light's state: light 1 starts where light 0 is now.
    ASSERT_EQ(mgr->SetParallelLight(1, 1, 0, 1, 0, &down, 1, 10.0f, 1, 0), 1);
    EXPECT_NEAR(mgr->m_Scene[0].inter[1].fromColor.b, 1.0f, 1e-6);
    EXPECT_TRUE(DirNear(mgr->m_Scene[0].inter[1].fromDir, {1, 0, 0}, 1e-5));
}

TEST_F(LightMgrTest, RefusedIndexesAndIgnoredSets)
{
    const KfVectorNNGL down = Vec(0, -1, 0);
    const struct {
        int set, light, result;
    } cases[] = {{1, 4, 0}, {1, -1, 0}, {5, 0, 1}, {-1, 0, 1}, {0, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.set << " " << c.light);
        EXPECT_EQ(mgr->SetParallelLight(c.set, c.light, 1, 1, 1, &down, 1, 0.0f, -1, -1), c.result);
        EXPECT_EQ(mgr->SetPointLight(c.set, c.light, 1, 1, 1, &down, 1, 2, 0, 0), c.result);
        EXPECT_EQ(mgr->SetLightOff(c.set, c.light), c.result);
        EXPECT_EQ(mgr->SetLightMotion(c.set, c.light, 3, 0, 0, 0), c.result);
        EXPECT_EQ(mgr->SetLightExtraType(c.set, c.light, 1, 1, 1, 1, 0), c.result);
        EXPECT_EQ(mgr->GetpLight(c.set, c.light) != nullptr, c.result == 1 && c.set >= 0 && c.set <= 4);
    }
    EXPECT_EQ(mgr->SetLightExtraType(1, 0, 15, 1, 1, 1, 0), 0);
    EXPECT_EQ(mgr->SetLightExtraType(1, 0, -1, 1, 1, 1, 0), 0);
    // Kind 0 switches the light on with no behaviour.
    EXPECT_EQ(mgr->SetLightExtraType(1, 0, 0, 0.5f, 0.25f, 1, 0), 1);
    EXPECT_EQ(mgr->m_Scene[0].light[0].on, 1);
    EXPECT_EQ(mgr->m_Scene[0].light[0].color[1], 0.25f);
    // A missing bank item removes the motion instead of failing.
    mgr->m_Scene[0].light[0].motion = Motion(false, 10);
    EXPECT_EQ(mgr->SetLightMotion(1, 0, 3, 7, 0, 0), 1);
    EXPECT_EQ(mgr->m_Scene[0].light[0].motion, nullptr);

    // Without environment 5 the setters refuse.
    HyEnv* saved = g_EnvMgr->m_Env[ENVMGR_GAME_ENV];
    g_EnvMgr->m_Env[ENVMGR_GAME_ENV] = nullptr;
    EXPECT_EQ(mgr->SetParallelLight(1, 0, 1, 1, 1, &down, 1, 0.0f, -1, -1), 0);
    EXPECT_EQ(mgr->SetGlobalAmbient(1, 1, 1, 1, 0), 0);
    EXPECT_EQ(mgr->InitLight(), 0);
    g_EnvMgr->m_Env[ENVMGR_GAME_ENV] = saved;
}

// Lights out of the current scene and off lights leave environment 5 alone or empty.
TEST_F(LightMgrTest, OffAndPointLightsAndAmbientsAgainstTheCurrentScene)
{
    mgr->SetLightScene(1);
    const KfVectorNNGL at = Vec(1, 2, 3);
    mgr->SetPointLight(1, 2, 1, 1, 1, &at, 1, 50, 0, 0);
    EXPECT_EQ(Slot(2), mgr->GetpLight(1, 2));
    EXPECT_EQ(mgr->GetpLight(1, 2)->GetLightType(), HY_LIGHT_POINT);
    mgr->SetPointLight(3, 2, 1, 1, 1, &at, 1, 50, 0, 0);
    EXPECT_EQ(Slot(2), mgr->GetpLight(1, 2)) << "scene 3 is not current";
    mgr->SetLightOff(3, 2);
    EXPECT_EQ(Slot(2), mgr->GetpLight(1, 2));
    mgr->SetLightOff(1, 2);
    EXPECT_EQ(Slot(2), nullptr);
    mgr->SetPointLight(0, 1, 1, 1, 1, &at, 1, 50, 0, 0);
    EXPECT_EQ(Slot(5), mgr->GetpLight(0, 1)) << "the extra set is always in slots 4 to 7";

    mgr->SetGlobalAmbient(3, 0.25f, 0.5f, 0.75f, 0.0f);
    EXPECT_EQ(env5->m_lightPack->ambient, mgr->m_Scene[0].ambient);
    EXPECT_EQ(Color(mgr->m_Scene[2].ambient).g, 0.5f);
    mgr->SetLightScene(3);
    EXPECT_EQ(env5->m_lightPack->ambient, mgr->m_Scene[2].ambient);
    // Eased ambient: nothing now, halfway after 5 of 10 frames.
    mgr->SetGlobalAmbient(3, 0.75f, 0.5f, 0.25f, 10.0f);
    EXPECT_EQ(Color(mgr->m_Scene[2].ambient).r, 0.25f);
    Frames(5);
    EXPECT_NEAR(Color(mgr->m_Scene[2].ambient).r, 0.5f, 1e-6);
    float r, g, b;
    EXPECT_EQ(mgr->GetGlobalAmbient(2, &r, &g, &b), 1);
    EXPECT_EQ(r + g + b, 3.0f) << "scene 2's ambient";

    KfVectorNNGL d;
    EXPECT_EQ(mgr->GetParallelLight(2, 0, &r, &g, &b, &d), 0) << "off";
    const KfVectorNNGL down = Vec(0, -1, 0);
    mgr->SetParallelLight(2, 0, 0.5f, 0.25f, 1, &down, 1, 0.0f, -1, -1);
    EXPECT_EQ(mgr->GetParallelLight(2, 0, &r, &g, &b, &d), 1);
    EXPECT_EQ(g, 0.25f);
    EXPECT_TRUE(DirNear(d, {0, -1, 0}, 1e-6));
}

// A motion over frames 0 to 10 at a step of 4: 0, 4, 8, then back to 0. The extra
// set's light goes into its slot every frame; a scene light only while current.
TEST_F(LightMgrTest, MotionPlaysAndWrapsToItsFirstFrame)
{
    SetStep(4.0f);
    HyLightMotion* extra = Motion(false, 10);
    HyLightMotion* scene = Motion(false, 10);
    CLightMgr::LIGHT_SET& e = mgr->m_Extra[1];
    e.motion = extra, e.on = 1, e.motionFrame = 0, e.motionSpeed = 1;
    CLightMgr::LIGHT_SET& s = mgr->m_Scene[2].light[3];
    s.motion = scene, s.on = 1, s.motionFrame = 0, s.motionSpeed = 1;
    std::vector<float> posed;
    for (int i = 0; i < 5; ++i) {
        mgr->Main();
        posed.push_back(extra->GetFrame());
    }
    EXPECT_EQ(posed, (std::vector<float>{0, 4, 8, 0, 4}));
    EXPECT_EQ(Slot(5), e.light);
    EXPECT_EQ(e.light->GetLightType(), HY_LIGHT_POINT);
    EXPECT_EQ(Slot(3), nullptr) << "scene 3 is not current";
    EXPECT_EQ(scene->GetFrame(), 4.0f);
    mgr->SetLightScene(3);
    mgr->Main();
    EXPECT_EQ(Slot(3), s.light);
}

// Kinds 1 to 8 aim the light each frame at once; references in double precision from
// the camera at P looking at T and the players' gun vectors.
TEST_F(LightMgrTest, DirectionKindsFollowTheCameraAndThePlayers)
{
    new CCamCtrlMgr(root);
    HyCamera* cam = CamMgr_GetCameraPtr(5);
    const Dir3 p = {10, 5, 20}, t = {4, 1, -6};
    cam->SetPosition(float(p.x), float(p.y), float(p.z));
    cam->SetTarget(float(t.x), float(t.y), float(t.z));
    cam->SetUpVector(0, 1, 0);
    ScriptedPlayers players;
    players.gun[0] = Vec(0.6f, -0.8f, 0);
    players.gun[1] = Vec(0, 0.6f, 0.8f);
    players.gun[2] = Vec(0.48f, -0.6f, -0.64f);
    LightMgrPlayers_Install(&players);
    const Dir3 back = {p.x - t.x, p.y - t.y, p.z - t.z};

    auto tilted = [](int yaw) { return RotY(yaw, RotX(-55040, RotY(3312, {0, 0, -1}))); };
    auto kind7 = [](Dir3 v) {
        const int g = Units(std::atan2(v.x, v.z));
        double s;
        int f;
        if (((g + 8192) & 0x4000) == 0) {
            s = std::cos(Rad(g));
            f = Units(std::atan2(-v.y * s, v.z));
        } else {
            s = std::sin(Rad(g));
            f = Units(std::atan2(-v.y * s, v.x));
        }
        if (s < 0)
            f = int(int16_t(uint16_t(f - 32768)));
        return RotY(g, RotY(7437, RotX(f, RotX(57053, {0, 0, 1}))));
    };
    const struct {
        int kind, player;
        Dir3 want;
        double tol;
    } cases[] = {
        {1, 0, {-0.6, 0.8, 0}, 1e-6},
        {1, -1, back, 1e-4},
        {2, 1, {0, -0.6, -0.8}, 1e-6},
        {2, -1, back, 1e-4},
        {3, 2, {0.6, -0.8, 0}, 1e-6},
        {3, -1, {-back.x, -back.y, -back.z}, 1e-4},
        {4, -1, tilted(Units(std::atan2(-back.x, -back.z))), 1e-3},
        {7, 0, kind7({-0.48, 0.6, 0.64}), 2e-3},
        {7, -1, kind7(back), 2e-3},
        {8, -1, {-back.x, -back.y, -back.z}, 1e-4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " player " << c.player);
        players.now = c.player;
        mgr->InitLight();
        ASSERT_EQ(mgr->SetLightExtraType(2, 1, c.kind, 0.1f, 0.2f, 0.3f, 9), 1);
        mgr->Main();
        HyLight* l = mgr->GetpLight(2, 1);
        EXPECT_EQ(l->GetLightType(), HY_LIGHT_PARALLEL);
        // The vector goes on as it is; kinds 4 and 7 give unit vectors.
        const double len = std::sqrt(c.want.x * c.want.x + c.want.y * c.want.y + c.want.z * c.want.z);
        EXPECT_TRUE(DirNear(Direction(l), c.want, c.tol * len));
        EXPECT_NEAR(Color(l).g, 0.2f, 1e-7);
        EXPECT_EQ(mgr->m_Scene[1].light[1].extraKind, c.kind) << "the kind stays";
        if (c.player >= 0) {
            EXPECT_EQ(players.asked, c.player);
        }
    }

    // Kind 5 turns once in 200 calls; kind 6 turns two packed angles by 1024 and 128.
    mgr->InitLight();
    mgr->SetLightExtraType(0, 0, 5, 1, 1, 1, 0);
    Frames(50);
    EXPECT_TRUE(DirNear(Direction(mgr->GetpLight(0, 0)), tilted(int(0.25f * 65535.0f)), 1e-3));
    Frames(151);
    EXPECT_EQ(mgr->m_Extra[0].extraState.phase, 0.0f) << "reset once above 1";

    mgr->SetLightExtraType(0, 2, 6, 1, 1, 1, 0);
    Frames(3);
    EXPECT_EQ(uint32_t(mgr->m_Extra[2].extraState.word), (3u * 1024u) << 16 | 3u * 128u);
    KfMatrixNNGL view;
    cam->GetMatrix(&view);
    // The inverse of the view's rotation is its transpose.
    auto inverseView = [&](Dir3 v) {
        const float* m = view.m;
        return Dir3{m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                    m[8] * v.x + m[9] * v.y + m[10] * v.z};
    };
    EXPECT_TRUE(DirNear(Direction(mgr->GetpLight(0, 2)), inverseView(RotZ(384, RotY(3072, {0, 0, -1}))), 1e-4));
}

// Kinds 9 and 10 hand a target spot light's motion to the shadow maps; kinds 11 to 14
// copy the light's colour into a scene's ambient every frame.
TEST_F(LightMgrTest, ShadowAndAmbientKinds)
{
    new_ShadowMgr(root);
    ASSERT_NE(pShadowMgr, nullptr);
    CLightMgr::LIGHT_SET& spot = mgr->m_Extra[0];
    spot.motion = Motion(true, 10), spot.on = 1, spot.extraKind = 10, spot.motionSpeed = 1;
    mgr->Main();
    const ShadowWork& w = pShadowMgr->m_Work[1];
    EXPECT_EQ(w.kind, 1);
    EXPECT_EQ(w.factor[1], 0.5f);
    HyCamera* lightCam = CamMgr_GetCameraPtr(3);
    EXPECT_TRUE(DirNear(*lightCam->GetPosition(), {10, 20, 30}, 1e-5));
    EXPECT_TRUE(DirNear(*lightCam->GetTarget(), {10, 19, 30}, 1e-5)) << "one unit toward the target";
    EXPECT_EQ(lightCam->GetNNFovy(), 6000) << "twice the outer angle";
    EXPECT_EQ(lightCam->GetNNZFar(), 500.0f);
    EXPECT_EQ(pShadowMgr->m_Work[0].kind, 0) << "kind 10 is shadow 1";

    IzErrorCapture capture(IZ_ERROR_OUTPUT_LEVEL_LOG);
    spot.motion = Motion(false, 10);
    spot.extraKind = 9;
    mgr->Main();
    EXPECT_EQ(capture.Take(), "ShadowSet LightType Bad.\n");
    EXPECT_EQ(pShadowMgr->m_Work[0].kind, 0) << "unchanged";

    const KfVectorNNGL down = Vec(0, -1, 0);
    for (int kind = 11; kind <= 14; ++kind) {
        SCOPED_TRACE(kind);
        mgr->InitLight();
        mgr->SetParallelLight(0, 3, 0.2f, 0.4f, 0.6f, &down, 1, 0.0f, -1, -1);
        mgr->SetLightExtraType(0, 3, kind, 0, 0, 0, 0);
        mgr->Main();
        EXPECT_NEAR(Color(mgr->m_Scene[kind - 11].ambient).b, 0.6f, 1e-7);
        mgr->SetParallelLight(0, 3, 0.9f, 0.4f, 0.6f, &down, 0, 0.0f, -1, -1);
        mgr->Main();
        EXPECT_NEAR(Color(mgr->m_Scene[kind - 11].ambient).r, 0.9f, 1e-7) << "follows every frame";
        for (int other = 0; other < 4; ++other)
            if (other != kind - 11) {
                EXPECT_EQ(Color(mgr->m_Scene[other].ambient).r, 1.0f) << other;
            }
    }
}

TEST_F(LightMgrTest, GameLightsCopiedIntoAnotherEnvironmentPerScene)
{
    const KfVectorNNGL down = Vec(0, -1, 0);
    for (int set = 1; set <= 4; ++set)
        mgr->SetParallelLight(set, set - 1, 1, 1, 1, &down, 1, 0.0f, -1, -1);
    mgr->SetParallelLight(0, 2, 1, 1, 1, &down, 1, 0.0f, -1, -1);
    // Scene 2's light 1 halfway through an easing that nothing has stepped.
    mgr->SetParallelLight(2, 1, 1, 0, 0, &down, 1, 0.0f, -1, -1);
    mgr->SetParallelLight(2, 1, 0, 0, 1, &down, 1, 20.0f, -1, -1);
    mgr->m_Scene[1].inter[1].time = 10.0f;
    HyEnv* env = EnvMgr_GetEnvPtr(6);
    for (int scene = 0; scene <= 5; ++scene) {
        SCOPED_TRACE(scene);
        for (int i = 0; i < 8; ++i)
            env->m_lightPack->lights[i] = env->m_lightB.lights[i] = nullptr;
        env->m_lightPack->ambient = env->m_lightB.ambient = nullptr;
        mgr->SetGameLightToEnv(scene, 6);
        const bool inRange = scene >= 1 && scene <= 4;
        for (int i = 0; i < 4; ++i) {
            HyLight* want = inRange && mgr->m_Scene[scene - 1].light[i].on ? mgr->GetpLight(scene, i) : nullptr;
            EXPECT_EQ(env->m_lightPack->lights[i], want) << i;
            EXPECT_EQ(env->m_lightB.lights[i], scene == 4 ? want : nullptr) << i;
            EXPECT_EQ(env->m_lightPack->lights[i + 4], i == 2 ? mgr->GetpLight(0, 2) : nullptr) << i;
        }
        EXPECT_EQ(env->m_lightPack->ambient, inRange ? mgr->m_Scene[scene - 1].ambient : nullptr);
        EXPECT_EQ(env->m_lightB.ambient, scene == 4 ? mgr->m_Scene[3].ambient : nullptr);
    }
    EXPECT_NEAR(Color(mgr->GetpLight(2, 1)).r, 0.5f, 1e-6) << "brought to its state at the time";
    EXPECT_EQ(mgr->m_Scene[1].inter[1].time, 10.0f);
    EXPECT_EQ(Slot(1), nullptr) << "environment 5 untouched (scene 4 current)";

    // The reset empties slots 0 to 7 of both packs and keeps the ambient.
    mgr->SetGameLightToEnv(4, 6);
    LightMgr_ResetEnvLight(6);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(env->m_lightPack->lights[i], nullptr);
        EXPECT_EQ(env->m_lightB.lights[i], nullptr);
    }
    EXPECT_EQ(env->m_lightPack->ambient, mgr->m_Scene[3].ambient);
    mgr->SetGameLightToEnv(1, 18); // no such environment
}

TEST_F(LightMgrTest, DrawPutsSceneFourIntoTheBasePack)
{
    const KfVectorNNGL down = Vec(0, -1, 0);
    mgr->SetLightScene(1);
    mgr->SetParallelLight(4, 2, 1, 1, 1, &down, 1, 0.0f, -1, -1);
    env5->m_lightB.lights[0] = mgr->GetpLight(1, 0);
    mgr->Draw();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(env5->m_lightB.lights[i], i == 2 ? mgr->GetpLight(4, 2) : nullptr) << i;
    EXPECT_EQ(env5->m_lightB.ambient, mgr->m_Scene[3].ambient);
    EXPECT_EQ(Slot(2), nullptr) << "the current pack keeps scene 1";
}

// Uniform 2 eased from (1, 1, 1, 4) to (1, 1, 1, 8) over 10 frames reaches w 6 at 5;
// uniform 1 at once. The renderer's user uniforms 1 and 2 carry them every frame.
TEST_F(LightMgrTest, UserUniformsAtOnceAndEased)
{
    mgr->SetLightUniform1(0.5f, 0.25f, 0.125f, 0.0f);
    mgr->SetLightUniform2(1, 1, 1, 8, 10);
    Frames(5);
    EXPECT_EQ(nngUserUniform[1][0], 0.5f);
    EXPECT_EQ(nngUserUniform[1][2], 0.125f);
    EXPECT_EQ(nngUserUniform[1][3], 0.0f);
    EXPECT_NEAR(nngUserUniform[2][3], 6.0f, 1e-5);
    EXPECT_EQ(nngUserUniform[2][0], 1.0f);
    Frames(6);
    EXPECT_EQ(nngUserUniform[2][3], 8.0f);
    // Uniform 1 eased from where it stands.
    LightMgr_SetLightUniform1(1.5f, 0.25f, 0.125f, 4.0f);
    Frames(2);
    EXPECT_NEAR(nngUserUniform[1][0], 1.0f, 1e-6);
}

TEST_F(LightMgrTest, FinishEmptiesEveryEnvironmentAndFreeFunctionsGoQuiet)
{
    const KfVectorNNGL down = Vec(0, -1, 0);
    mgr->SetLightScene(1);
    mgr->SetParallelLight(1, 0, 1, 1, 1, &down, 1, 0.0f, -1, -1);
    mgr->SetGameLightToEnv(4, 12);
    mgr->SetGameLightToEnv(1, 14);
    delete mgr;
    EXPECT_EQ(pLightMgr, nullptr);
    for (int e : {5, 12}) {
        HyEnv* env = EnvMgr_GetEnvPtr(e);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(env->m_lightPack->lights[i], nullptr) << e;
        EXPECT_EQ(env->m_lightPack->ambient, nullptr) << e;
        EXPECT_EQ(env->m_lightB.ambient, nullptr) << e;
    }
    EXPECT_NE(EnvMgr_GetEnvPtr(14)->m_lightPack->lights[0], nullptr) << "environments up to 13 only";
    EXPECT_EQ(LightMgr_InitLight(), 0);
    EXPECT_EQ(LightMgr_SetParallelLight(1, 0, 1, 1, 1, nullptr, 0, -1, -1), 0);
    EXPECT_EQ(LightMgr_SetLightOff(1, 0), 0);
    LightMgr_SetLightScene(2);
    LightMgr_ResetEnvLight(5);
}

} // namespace
