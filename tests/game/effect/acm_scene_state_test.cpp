// The game's scene-state modules on a manual frame step over the real light, fog,
// shadow and glare managers: scene 4's parallel light and ambient, the force-light
// node, fog set and off by sent values, the shadow caster with its angle and offset
// rules and its end with the window, a model's shadow switches, the user uniforms at
// once and smoothly, post effect and glare by mode, and the published table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/effect/AcvMgr.h"
#include "game/effect/PEffectMgr.h"
#include "game/effect/SpkGameSpangle.h"
#include "game/frame/render/FogMgr.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyCamera.h"
#include "graphics/HyLight.h"
#include "nn/SpkNnObject.h"
#include "nn/SpkSortManager.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/game/effect/SceneStateKit.h"
#include "tests/game/frame/render/light/SceneKit.h"
#include "tests/utility/mistrel/momentum/AcmFixture.h"

namespace {

using Sent = std::vector<std::pair<unsigned int, float>>;

// Builds a unit matrix with the place in elements 12 to 14, so a test that later reads m[14] reads
// z. A rotation applied afterwards, as in the shadow test, leaves that place where it is.
SpMatrix LeafAt(float x, float y, float z)
{
    SpMatrix m;
    SpkMatrixUnit(&m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Owns one drawable and hangs it on the leaf, so each module a test loads reads its colour, matrix
// and tag from here. A test that changes one of these puts it back, because later cases in the
// same test count on the first values.
class SceneStateTest : public AcmModuleTestOn<SceneFixture> {
protected:
    void SetUp() override
    {
        AcmModuleTestOn<SceneFixture>::SetUp();
        // The records name their modules by number, so the modules have to be attached to the
        // server before the first Load.
        ASSERT_EQ(1, _acvAttachAllSystemMomentums(server_));
        drawable_ = new SpkNNSpangleObject;
        ASSERT_NE(nullptr, drawable_);
        // The four channels differ, so a swapped channel shows, and each is a binary fraction, so
        // a copied value can be compared exactly.
        drawable_->m_materialColor = SpColorReal{0.5f, 0.25f, 0.75f, 0.125f};
        leaf_.spangle = drawable_;
    }
    void TearDown() override
    {
        // The modules go first: they reach the drawable through the leaf, and some act on it or on
        // a table entry for it when they end, so it must still exist.
        Drop();
        delete drawable_;
        AcmModuleTestOn<SceneFixture>::TearDown();
    }

    // One frame at `at` with the values sent to every module, cleared after it as the
    // leaf clears them.
    void Step(const SpMatrix& at, const Sent& sent = {})
    {
        // A number may stand more than once in the list. Each pair is sent on its own and the
        // module sees the sum, which a map keyed by number could not express.
        for (_ackMomBase* m : modules_)
            for (const auto& [i, v] : sent) m->SetExternControlParam(i, v);
        Frame(at, 1.0f);
        // Values last for one frame only. Without this, a later Step with an empty list would
        // still see the earlier ones and the "unsent" cases would test nothing.
        for (_ackMomBase* m : modules_) m->ClearExternControlParam();
    }

    // Owned by the fixture; the leaf and the modules only borrow it.
    SpkNNSpangleObject* drawable_ = nullptr;
};

// --- Lights ---------------------------------------------------------------------------------

TEST_F(SceneStateTest, ParallelLightOfSceneFourFromTheLeaf)
{
    new_LightMgr(root);
    ASSERT_NE(nullptr, pLightMgr);
    struct Case {
        uint32_t light;
        bool set;
    };
    // 0 and 3 are the two ends of the scene's four lights. 4 and 5 lie just past them and 97 is
    // the last number before the force-light modes begin at 98, so none of these three may touch a
    // light.
    for (const Case c : {Case{0, true}, Case{3, true}, Case{4, false}, Case{5, false}, Case{97, false}}) {
        KfColorNNGL before[4];
        // The colours are read afresh for each case, since earlier cases leave their mark: after
        // the first one light 0 keeps red 0, not the value it was created with.
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(nullptr, pLightMgr->GetpLight(4, i)) << i;
            pLightMgr->GetpLight(4, i)->GetColor(&before[i]);
        }
        Load({AcmRecord(371, CkParallelLightBlock(c.light, 7.0f))});
        EXPECT_EQ(SpkMakeTag("MPRD"), modules_[0]->m_tag);
        Step(LeafAt(3, -4, 12), {{0, 0.5f}}); // the sent value changes nothing
        for (int i = 0; i < 4; ++i) {
            KfColorNNGL color;
            HyLight* light = pLightMgr->GetpLight(4, i);
            light->GetColor(&color);
            if (c.set && uint32_t(i) == c.light) {
                EXPECT_FLOAT_EQ(0.5f, color.r) << c.light;
                EXPECT_FLOAT_EQ(0.25f, color.g) << c.light;
                EXPECT_FLOAT_EQ(0.75f, color.b) << c.light;
                KfVectorNNGL dir;
                light->GetVector(&dir);
                EXPECT_TRUE(DirNear(dir, {3, -4, 12}, 1e-5)) << c.light; // the leaf's place as it stands
                // Scenes are counted from 1 in the calls and from 0 in the array, so scene 4 is
                // m_Scene[3].
                EXPECT_EQ(1, pLightMgr->m_Scene[3].light[i].on);
            } else {
                EXPECT_EQ(before[i].r, color.r) << c.light << " light " << i;
                EXPECT_EQ(before[i].b, color.b) << c.light << " light " << i;
            }
        }
        // Another colour moves the light again the next frame.
        drawable_->m_materialColor.r = 0.0f;
        // The same module gets a second frame with red at 0, which shows that the light follows
        // the drawable and is not set once at the start.
        Step(LeafAt(3, -4, 12));
        if (c.set) {
            KfColorNNGL color;
            pLightMgr->GetpLight(4, int(c.light))->GetColor(&color);
            EXPECT_FLOAT_EQ(0.0f, color.r);
        }
        // Back to the fixture's red, which the next case expects again.
        drawable_->m_materialColor.r = 0.5f;
    }
}

// Mode 98 and up: one node, queued each drawn frame with the drawable's matrix and
// priority, behind the model unless the mode is 99; it takes the model's NN object.
TEST_F(SceneStateTest, ForceLightNodeFollowsTheDrawable)
{
    // The queue the nodes go into belongs to the default server, so the test reads and empties it
    // there.
    SpkSpangleSortManager* sort = _spkGetDefaultSpangleServer()->m_sortManager;
    ASSERT_NE(nullptr, sort);
    NNS_OBJECT* object = reinterpret_cast<NNS_OBJECT*>(drawable_); // any address stands for the model
    drawable_->m_drawObject = object;
    drawable_->m_world = LeafAt(1, 2, 3);
    drawable_->m_priority = 6;
    // 98 and 250 give the same pass, 99 alone the other one, so 99 is a single exception and not
    // the start of a second range.
    for (const auto& [mode, pass] : {std::pair{98u, 4}, std::pair{99u, 8}, std::pair{250u, 4}}) {
        Load({AcmRecord(371, CkParallelLightBlock(mode))});
        auto* module = static_cast<_zellacmParallelLightDirect*>(modules_[0]);
        for (int frame = 0; frame < 2; ++frame) {
            // Emptied before each frame, so a count of 1 means one node queued in this frame and
            // not one left from the frame before.
            sort->Release();
            Step(LeafAt(0, 0, 0));
            ASSERT_NE(nullptr, module->m_node) << mode;
            ASSERT_EQ(1, sort->m_count) << mode;
            EXPECT_EQ(module->m_node, sort->m_entries[0].spangle);
            EXPECT_EQ(pass, module->m_node->m_pass) << mode;
            EXPECT_EQ(pass, module->m_node->m_passFlags) << mode;
            EXPECT_EQ(object, module->m_node->m_model);
            EXPECT_EQ(3.0f, module->m_node->m_world.m[14]);
            EXPECT_EQ(6u, module->m_node->m_priority);
        }
        // The queue still points at this module's node, so it is emptied before the next case
        // loads another module.
        sort->Release();
    }
    // The made-up address is taken off again so that teardown cannot meet it as a model.
    drawable_->m_drawObject = nullptr;
}

// The module has two outputs with different timing: the light manager's ease is started by the
// first update only, while the environment's ambient is written on each update. The second Step in
// each case tells the two apart.
TEST_F(SceneStateTest, AmbientEasesSceneFourOnceAndWritesTheEnvironmentEveryFrame)
{
    new_LightMgr(root);
    struct Case {
        const char* name;
        uint32_t useLeaf;
        SpColorReal want;
    };
    // The block carries three channels only, so its own colour arrives with alpha 0, while the
    // leaf's colour brings its alpha of 0.125 along.
    const Case cases[] = {{"leaf colour", 1, {0.5f, 0.25f, 0.75f, 0.125f}}, {"own colour", 0, {0.2f, 0.4f, 0.6f, 0.0f}}};
    for (const Case& c : cases) {
        // Each case starts from black with a duration of 0, so the 60 frames found below can only
        // come from the module.
        pLightMgr->SetGlobalAmbient(4, 0, 0, 0, 0.0f);
        Load({AcmRecord(372, CkAmbientLightBlock(c.useLeaf, 0.2f, 0.4f, 0.6f))});
        EXPECT_EQ(SpkMakeTag("MALD"), modules_[0]->m_tag);
        Step(LeafAt(0, 0, 0));
        const SpColorReal& env = _gpCurrentEnv->m_ambient;
        EXPECT_EQ(c.want.r, env.r) << c.name;
        EXPECT_EQ(c.want.g, env.g) << c.name;
        EXPECT_EQ(c.want.a, env.a) << c.name;
        const CLightMgr::LIGHT_INTER& inter = pLightMgr->m_Scene[3].ambientInter;
        EXPECT_EQ(1, inter.active) << c.name;
        EXPECT_EQ(60.0f, inter.duration) << c.name;
        EXPECT_EQ(c.want.b, inter.toColor.b) << c.name;
        // Later frames write the environment only.
        pLightMgr->m_Scene[3].ambientInter.toColor.b = -1.0f;
        // The -1 just planted in the ease's target would be overwritten if the ease were started
        // again. The new green shows at the same time which colour the environment follows.
        drawable_->m_materialColor.g = 0.9f;
        Step(LeafAt(0, 0, 0));
        EXPECT_EQ(-1.0f, pLightMgr->m_Scene[3].ambientInter.toColor.b) << c.name;
        // With the leaf's colour in use the new 0.9 arrives; with the block's own colour the
        // environment stays at 0.4.
        EXPECT_EQ(c.useLeaf ? 0.9f : 0.4f, _gpCurrentEnv->m_ambient.g) << c.name;
        drawable_->m_materialColor.g = 0.25f;
    }
}

// --- Fog ------------------------------------------------------------------------------------

TEST_F(SceneStateTest, FogSetFromSentValuesAndOffWhenTwoAndThreeAreZero)
{
    new_FogMgr(root);
    ASSERT_NE(nullptr, pFogMgr);
    // This module is loaded without a block: near and far come from the sent values and the colour
    // from the drawable.
    Load({AcmRecord(400, nullptr)});
    EXPECT_EQ(SpkMakeTag("MFGS"), modules_[0]->m_tag);
    // Summed: two senders of near make 10.
    Step(LeafAt(0, 0, 0), {{0, 4.0f}, {0, 6.0f}, {1, 100.0f}, {2, 1.0f}});
    EXPECT_EQ(1, pFogMgr->GetFogEnable());
    const HyAttribute& a = *env5->m_attribute;
    EXPECT_TRUE(a.control & HY_ATTR_FOG);
    EXPECT_EQ(10.0f, a.fogNear);
    EXPECT_EQ(100.0f, a.fogFar);
    // Each channel is scaled by 255 and cut off: 0.5 gives 127 (7F), 0.25 gives 63 (3F) and 0.75
    // gives 191 (BF). The mask leaves the top byte out of the comparison.
    EXPECT_EQ(0x7F3FBFu, a.fogColor & 0xFFFFFFu);
    // Near and far are sent here, but numbers 2 and 3 are not and count as zero, which alone is
    // enough to switch the fog off.
    for (int frame = 0; frame < 2; ++frame) {
        Step(LeafAt(0, 0, 0), {{0, 4.0f}, {1, 50.0f}});
        EXPECT_EQ(0, pFogMgr->GetFogEnable()) << frame;
        EXPECT_FALSE(env5->m_attribute->control & HY_ATTR_FOG) << frame;
        pFogMgr->SetFogEnable(1); // switched off again the next frame
    }
    // Number 2 is missing and number 3 is not zero, so either of the two keeps the fog on; the
    // first Step had it the other way round.
    Step(LeafAt(0, 0, 0), {{0, 20.0f}, {1, 30.0f}, {3, 0.5f}});
    EXPECT_EQ(1, pFogMgr->GetFogEnable());
    EXPECT_EQ(20.0f, env5->m_attribute->fogNear);
}

// --- Shadows --------------------------------------------------------------------------------

class ShadowStateTest : public SceneStateTest {
protected:
    void SetUp() override
    {
        SceneStateTest::SetUp();
        // Caster c looks through camera 2 + c, so 2 and 3 belong to the two casters. 5 is the
        // game's camera, placed just below.
        for (int e : {2, 3, 5}) g_CamMgr->SetCam(EnvMgr_GetEnvPtr(e), e);
        new_ShadowMgr(root);
        ASSERT_NE(nullptr, pShadowMgr);
        HyCamera* game = CamMgr_GetCameraPtr(5);
        game->SetPosition(0, 10, 50);
        game->SetTarget(0, 0, 0);
        game->SetUpVector(0, 1, 0);
        // A known start value: when a case expects 3 afterwards, the module has refused the offset
        // and left the global alone.
        g_shadowOffset = 3.0f;
    }
    void TearDown() override
    {
        // The offset is a global that outlives the fixture, so the old value goes back for the
        // tests that follow.
        g_shadowOffset = saved_;
        SceneStateTest::TearDown();
    }
    // Filled when the fixture is constructed, which is before SetUp writes its own value over the
    // global.
    const float saved_ = g_shadowOffset;
};

// Each case turns the caster on or off by its angle, then checks the projection, the camera's
// place and the offset. Sent values take the place of the block's one by one, and the caster must
// go off again when the record's window is over.
TEST_F(ShadowStateTest, CasterAngleRangesAndOffsetRules)
{
    struct Case {
        const char* name;
        CkShadowSet block;
        Sent sent;
        // The angle in whole units, a full turn being 65535 and the fraction cut off: 45 degrees
        // give 8191.875 and so 8191, and 30 give 5461.25 and so 5461. 0.004 degrees come to about
        // 0.7, which is cut to 0 and leaves the caster off.
        int fov; // 0: the caster is off
        // The offset the global should hold afterwards. A value that is too high leaves it at 3,
        // while low ones such as -5000 are taken. A sent value shuts out the block's even when it
        // is refused: with 1000.5 sent, the block's 7 is not used either.
        float nearRange, farRange, offset;
    };
    const Case cases[] = {
        {"block values", {1, 45.0f, 2.0f, 500.0f, 1500.0f}, {}, 8191, 2.0f, 500.0f, 3.0f},
        {"block angle 0", {1, 0.0f, 2.0f, 500.0f, 1500.0f}, {}, 0, 0, 0, 3.0f},
        {"under one unit", {0, 0.004f, 2.0f, 500.0f, 1500.0f}, {}, 0, 0, 0, 3.0f},
        {"sent angle and ranges", {0, 45.0f, 2.0f, 500.0f, 1500.0f}, {{0, 30.0f}, {1, 5.0f}, {2, 80.0f}}, 5461, 5.0f, 80.0f, 3.0f},
        {"sent angle 0 wins", {0, 45.0f, 2.0f, 500.0f, 1500.0f}, {{0, 0.0f}}, 0, 0, 0, 3.0f},
        {"block offset", {0, 45.0f, 2.0f, 500.0f, -7.5f}, {}, 8191, 2.0f, 500.0f, -7.5f},
        {"block offset far below", {0, 45.0f, 2.0f, 500.0f, -5000.0f}, {}, 8191, 2.0f, 500.0f, -5000.0f},
        {"sent offset", {0, 45.0f, 2.0f, 500.0f, 7.0f}, {{3, -1000.0f}}, 8191, 2.0f, 500.0f, -1000.0f},
        {"sent offset above the range", {0, 45.0f, 2.0f, 500.0f, 7.0f}, {{3, 1000.5f}}, 8191, 2.0f, 500.0f, 3.0f},
    };
    for (const Case& c : cases) {
        // An earlier case may have left its own offset in the global, and the cases that expect a
        // refusal need to find 3 there.
        g_shadowOffset = 3.0f;
        // With all maps off beforehand, an enabled one can only have been switched on by the
        // module.
        for (int m = 0; m < SHADOWMGR_MAP_COUNT; ++m) pShadowMgr->Disable(m);
        Load({AcmRecord(5003, CkShadowSetBlock(c.block), 0.0f, 5.0f)});
        EXPECT_EQ(SpkMakeTag("MPRD"), modules_[0]->m_tag);
        SpMatrix at = LeafAt(4, 30, -2);
        SpkMatrixRotateX(&at, 0x4000); // the leaf's z axis turned to -y: looking down
        Step(at, c.sent);
        EXPECT_EQ(c.offset, g_shadowOffset) << c.name;
        const ShadowWork& w = pShadowMgr->m_Work[c.block.caster];
        EXPECT_EQ(c.fov != 0, w.enabled != 0) << c.name;
        // There are two casters, 0 and 1, so 1 - caster is the one the block does not name; it has
        // to stay off.
        EXPECT_EQ(0, pShadowMgr->m_Work[1 - c.block.caster].enabled) << c.name;
        // An unset caster has no projection or camera place to compare.
        if (c.fov == 0) continue;
        EXPECT_EQ(1, w.kind) << c.name;
        NNS_MATRIX projection;
        nnMakePerspectiveMatrix(&projection, c.fov, 1.0f, c.nearRange, c.farRange);
        // Compared exactly: the same function given the same whole-number angle and ranges must
        // give the same bits, so an angle wrong by one unit can show.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(projection.m[i], w.projection.m[i]) << c.name << " " << i;
        KfVectorNNGL position;
        CamMgr_GetCameraPtr(2 + c.block.caster)->GetPosition(&position);
        EXPECT_TRUE(DirNear(position, {4, 30, -2}, 1e-4)) << c.name;
        EXPECT_EQ(0.25f, w.factor[1]) << c.name;
        // The window ends after frame 5: the caster goes off with it.
        for (int frame = 1; frame < 6; ++frame) Step(at);
        EXPECT_EQ(1, pShadowMgr->m_Work[c.block.caster].enabled) << c.name;
        Step(at);
        EXPECT_EQ(0, pShadowMgr->m_Work[c.block.caster].enabled) << c.name;
    }
}

// Each switch: a sent value of at least 1 is on and below 1 off; unsent, the block's
// word decides. Only a model drawable has the switches.
TEST_F(SceneStateTest, ModelShadowSwitches)
{
    struct Case {
        const char* name;
        // The three words, like the sent numbers 0 to 2 and the wanted results, stand for cast,
        // animated out and no receive, in this order.
        uint32_t block[3];
        Sent sent;
        uint32_t want[3];
    };
    // A block word of 7 is stored as 1, so the switches hold only 0 or 1. A sent value replaces
    // the block's word for its own switch alone: with only number 0 sent as 0.5, cast goes off and
    // the other two stay on.
    const Case cases[] = {
        {"block words", {1, 0, 7}, {}, {1, 0, 1}},
        {"sent half turns cast off", {1, 1, 1}, {{0, 0.5f}}, {0, 1, 1}},
        {"sent one turns on", {0, 0, 0}, {{1, 1.0f}, {2, 3.0f}}, {0, 1, 1}},
        {"sent zero", {1, 1, 1}, {{0, 0.0f}, {1, -0.5f}, {2, -2.0f}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // 9 is a value the module does not write, so a switch it left alone cannot pass for one it
        // set.
        drawable_->m_castShadow = drawable_->m_shadowAnimatedOut = drawable_->m_shadowNoReceive = 9;
        Load({AcmRecord(5004, CkShadowCtrlBlock(c.block[0], c.block[1], c.block[2]))});
        Step(LeafAt(0, 0, 0), c.sent);
        EXPECT_EQ(c.want[0], drawable_->m_castShadow) << c.name;
        EXPECT_EQ(c.want[1], drawable_->m_shadowAnimatedOut) << c.name;
        EXPECT_EQ(c.want[2], drawable_->m_shadowNoReceive) << c.name;
    }
    drawable_->m_tag = SPK_TAG_SPANGLE_MODEL; // a model spangle of another kind
    drawable_->m_castShadow = 9;
    Load({AcmRecord(5004, CkShadowCtrlBlock(1, 1, 1))});
    Step(LeafAt(0, 0, 0));
    // The module looks at the drawable's tag before it writes. The switches exist only in the NN
    // object class, so another kind of model must be left as it is.
    EXPECT_EQ(9u, drawable_->m_castShadow);
    drawable_->m_tag = SPK_TAG_SPANGLE_NN_OBJECT;
}

// --- User uniforms --------------------------------------------------------------------------

TEST_F(SceneStateTest, UserUniformsAtOnceAndSmoothly)
{
    new_LightMgr(root);
    // The first three values go to uniform 1 and the other four to uniform 2, so number 6 is
    // m_Uniform2[3].
    const float values[7] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    Load({AcmRecord(5008, CkUserUniformBlock(values, 0))});
    // A sent value replaces the block's and is not added to it: number 1 ends as 9, not 9.2.
    Step(LeafAt(0, 0, 0), {{1, 9.0f}, {6, 8.0f}});
    EXPECT_EQ(0.1f, pLightMgr->m_Uniform1[0]);
    EXPECT_EQ(9.0f, pLightMgr->m_Uniform1[1]);
    EXPECT_EQ(0.3f, pLightMgr->m_Uniform1[2]);
    EXPECT_EQ(0.4f, pLightMgr->m_Uniform2[0]);
    EXPECT_EQ(8.0f, pLightMgr->m_Uniform2[3]);
    EXPECT_EQ(0, pLightMgr->m_Uniform1Inter.active);

    Load({AcmRecord(5008, CkUserUniformBlock(values, 1))});
    for (int frame = 0; frame < 3; ++frame) {
        Step(LeafAt(0, 0, 0));
        for (const CLightMgr::LIGHT_INTER* inter : {&pLightMgr->m_Uniform1Inter, &pLightMgr->m_Uniform2Inter}) {
            EXPECT_EQ(1, inter->active);
            EXPECT_EQ(60.0f, inter->duration);
            EXPECT_EQ(0.0f, inter->time) << "restarted every frame";
        }
        EXPECT_EQ(0.2f, pLightMgr->m_Uniform1Inter.toColor.g);
        EXPECT_EQ(0.7f, pLightMgr->m_Uniform2Inter.toDir.x); // w moves in the vector part
        // Lets the manager run its eases between the frames. The time of 0 seen after the next
        // Step then means that the module started the ease again.
        pLightMgr->Main();
    }
}

// --- Post effect and glare ------------------------------------------------------------------

// The post-effect manager without its shader files (no programs), GL calls recorded.
class PostEffectStateTest : public SceneStateTest {
protected:
    void SetUp() override
    {
        SceneStateTest::SetUp();
        new_GlareMgr(root);
        glare = GlareMgr_Instance();
        ASSERT_NE(nullptr, glare);
        new_PEffectMgr(root);
        ASSERT_NE(nullptr, pEffectMgr);
    }
    // The pass values the modes set, side by side.
    static std::vector<float> Values(const CPEffectMgr& m)
    {
        std::vector<float> v;
        // Takes twelve floats from each pass of the manager, so a value written to the wrong pass
        // shows as well as a missing one.
        for (const HyPrimitiveShader& p : m.pass) v.insert(v.end(), p.floatValue, p.floatValue + 12);
        return v;
    }
    NnGlRecorder gl_;
    CGlareMgr* glare = nullptr;
};

// The first update switches by mode; every update hands e0 to e4 to the chosen
// effect as its setter takes them (checked against the setter given the record).
TEST_F(PostEffectStateTest, SwitchesByModeAndHandsOnTheSentValues)
{
    // Number 4 is sent twice, and 6 and -1 make the 5 that the depth-of-field case expects as its
    // last value.
    const Sent sent = {{0, 0.5f}, {1, 2.0f}, {2, 3.0f}, {3, 4.0f}, {4, 6.0f}, {4, -1.0f}};
    CPEffectMgr& mgr = *pEffectMgr;
    struct Case {
        int32_t mode;
        int on, glareOn;
        std::function<void()> want; // what the manager should have been given
    };
    // Modes 0 to 5 select an effect and hand on its values, and 6 selects one without any. 7 turns
    // the effects off and keeps the glare, while 8 and -1 turn both off.
    const Case cases[] = {
        {0, 1, 1, [] { PEffectMgr_SetMonoParam(0.5f); }},
        {1, 1, 1, [] { PEffectMgr_SetSepiaParam(0.5f); }},
        {2, 1, 1, [] { PEffectMgr_SetSolarizationParam(0.5f, 2.0f, 3.0f); }},
        {3, 1, 1, [] { PEffectMgr_SetPostarizationParam(0.5f); }},
        {4, 1, 1, [] {
             BlurParam p{0.5f, 2.0f};
             PEffectMgr_SetBlurParam(&p);
         }},
        {5, 1, 1, [] {
             DoFParam p{0.5f, 2.0f, 3.0f, 4.0f, 5.0f};
             PEffectMgr_SetDoFParam(&p);
         }},
        {6, 1, 1, [] {}},
        {7, 0, 1, [] {}},
        {8, 0, 0, [] {}},
        {-1, 0, 0, [] {}},
    };
    for (const Case& c : cases) {
        PEffectMgr_Off();
        PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_NONE);
        // The glare starts in the state opposite to the one modes 7, 8 and -1 must produce, so in
        // those cases the module has to switch it itself.
        glare->m_On = c.mode == 7 ? 0 : 1;
        // -7 is none of the sent values. Floats that no setter touches keep it in both snapshots,
        // so an extra write by the module shows as a difference.
        for (HyPrimitiveShader& p : mgr.pass)
            for (float& f : p.floatValue) f = -7.0f;
        c.want();
        const std::vector<float> want = Values(mgr);
        // Wiped again after the wanted values were recorded; otherwise the module could do nothing
        // and still match.
        for (HyPrimitiveShader& p : mgr.pass)
            for (float& f : p.floatValue) f = -7.0f;

        Load({AcmRecord(5001, CkPostEffect2Block(c.mode))});
        EXPECT_EQ(SpkMakeTag("MALD"), modules_[0]->m_tag);
        Step(LeafAt(0, 0, 0), sent);
        EXPECT_EQ(c.on, mgr.on) << c.mode;
        EXPECT_EQ(c.on ? c.mode : POSTEFFECT_EFFECT_NONE, mgr.selected) << c.mode;
        EXPECT_EQ(c.glareOn, glare->m_On) << c.mode;
        EXPECT_EQ(want, Values(mgr)) << c.mode;

        // Later updates switch nothing and hand the values on again.
        mgr.on = 1;
        // On with no effect selected is a state none of the modes leaves behind, so a second
        // switch by mode would change at least one of the three settings.
        mgr.selected = POSTEFFECT_EFFECT_NONE;
        glare->m_On = 1;
        for (HyPrimitiveShader& p : mgr.pass)
            for (float& f : p.floatValue) f = -7.0f;
        Step(LeafAt(0, 0, 0), sent);
        EXPECT_EQ(1, mgr.on) << c.mode << " later";
        EXPECT_EQ(POSTEFFECT_EFFECT_NONE, mgr.selected) << c.mode << " later";
        EXPECT_EQ(1, glare->m_On) << c.mode << " later";
        EXPECT_EQ(want, Values(mgr)) << c.mode << " later";
    }
}

TEST_F(PostEffectStateTest, GlareTakesThresholdSpreadAndIntensity)
{
    Load({AcmRecord(5001, CkPostEffect2Block(7))});
    // The two values for number 1 add up to a spread of 3.
    Step(LeafAt(0, 0, 0), {{0, 0.6f}, {1, 2.0f}, {1, 1.0f}, {2, 0.8f}});
    EXPECT_EQ(1, glare->m_On);
    GlareParam p;
    glare->GetParam(&p);
    EXPECT_EQ(3.0f, p.spread);
    EXPECT_EQ(0.8f, p.intensity);
    EXPECT_EQ(0.6f, p.threshold);
    // Nothing sent: zeros, and the glare's own floor for the spread.
    Step(LeafAt(0, 0, 0));
    glare->GetParam(&p);
    // The unsent spread arrives as 0 and the glare raises it to its minimum; the threshold has no
    // such floor and stays at 0.
    EXPECT_EQ(GLAREMGR_MIN_SPREAD, p.spread);
    EXPECT_EQ(0.0f, p.threshold);
}

// --- Published table ------------------------------------------------------------------------

TEST_F(SceneStateTest, PublishedObjectTable)
{
    alignas(16) static unsigned char elsewhere[16];
    // Stands for another effect's drawable; never followed.
    SpkSpangleBase* other = reinterpret_cast<SpkSpangleBase*>(elsewhere);
    // Slot 5 is filled before the module exists, so the first update has something to clear.
    zellgetobjSet(5, other);
    Load({AcmRecord(5002, CkGetObjectBlock(3))});
    Step(LeafAt(7, 8, 9));
    EXPECT_EQ(nullptr, zellgetobjSpSpBase[5]) << "cleared by the first update";
    EXPECT_EQ(drawable_, zellgetobjSpSpBase[3]);
    EXPECT_EQ(9.0f, zellgetobjSpMatrix[3].m[14]);
    // Filled a second time: if later updates cleared the table too, two of these modules in one
    // frame would wipe each other's entries.
    zellgetobjSet(5, other);
    Step(LeafAt(1, 1, 2));
    EXPECT_EQ(other, zellgetobjSpSpBase[5]) << "later updates write the slot only";
    EXPECT_EQ(2.0f, zellgetobjSpMatrix[3].m[14]);
    Drop();
    EXPECT_EQ(nullptr, zellgetobjSpSpBase[3]) << "the slot goes with the module";
    // On its end the module empties its own slot only.
    EXPECT_EQ(other, zellgetobjSpSpBase[5]);

    // Slots outside the table are refused, the table still cleared.
    for (int slot : {-1, 16}) {
        Load({AcmRecord(5002, CkGetObjectBlock(slot))});
        Step(LeafAt(0, 0, 0));
        for (SpkSpangleBase* s : zellgetobjSpSpBase) EXPECT_EQ(nullptr, s) << slot;
        // The same slot also goes straight to both setters, which must turn it away themselves;
        // here the calls only have to return.
        zellgetobjSet(slot, other);
        zellgetobjSetMatrix(slot, nullptr);
        Drop();
    }
    // The table is global and would carry its entries into the next test.
    zellgetobjInit();
}

} // namespace
