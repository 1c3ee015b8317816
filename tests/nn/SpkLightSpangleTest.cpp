// Light spangles publishing light essences into the current environment's slots.
#include <gtest/gtest.h>

#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nn/SpkLightSpangle.h"
#include "nn/SpkServer.h"
#include "nnlib/Light/nnLight.h"
#include "tests/nn/SpkArena.h"

namespace {

// Fixture that puts a fresh SpkEnv into _gpCurrentEnv for each test, since the spangles publish
// into the environment that global names. The light records, their NNS_LIGHTPTR wrappers and the
// motion are members, so essences can point at them for the whole test.
class SpkLightSpangleTest : public SpkArenaTest {
protected:
    void SetUp() override
    {
        SpkArenaTest::SetUp();
        // The second argument gives the number of light slots: with 3, m_lights[0] to m_lights[2]
        // can be filled before GetEmptyLightData answers null.
        env_ = new SpkEnv(4, 3);
        ASSERT_NE(nullptr, env_);
        saved_ = _gpCurrentEnv;
        _gpCurrentEnv = env_;
        parallel_ = {{0, {0.25f, 0.5f, 0.75f, 1.0f}, 2.0f}, {0.0f, -1.0f, 0.0f}};
        point_ = {{0, {1.0f, 0.0f, 0.5f, 1.0f}, 3.0f}, {1.0f, 2.0f, 3.0f}, 10.0f, 40.0f};
        parallelPtr_ = {NND_LIGHT_PARALLEL, &parallel_};
        pointPtr_ = {NND_LIGHT_POINT, &point_};
        motion_ = {0, 0.0f, 10.0f, 0, nullptr};
    }
    void TearDown() override
    {
        // The global is put back before the delete, so it does not name a freed environment while
        // the base fixture tears down.
        _gpCurrentEnv = saved_;
        delete env_;
        SpkArenaTest::TearDown();
    }
    // A light essence as the "NLIF" factory leaves it after attaching.
    static void Essence(SpkEssenceLightData& e, NNS_LIGHTPTR* light, NNS_MOTION* motion)
    {
        e.m_tag = SPK_TAG_ESSENCE_LIGHT;
        e.m_light = light;
        e.m_motion = motion;
    }

    SpkEnv* env_ = nullptr;
    SpkEnv* saved_ = nullptr;
    NNS_LIGHT_PARALLEL parallel_;
    NNS_LIGHT_POINT point_;
    NNS_LIGHTPTR parallelPtr_, pointPtr_;
    NNS_MOTION motion_;
};

} // namespace

TEST_F(SpkLightSpangleTest, PublishesParallelAndPointLightsUntilTheSlotsRunOut)
{
    SpkSpangleBase* parallel = SpkSpangleLight::SetUp();
    SpkSpangleBase* point = SpkSpangleLight::SetUp();
    ASSERT_NE(nullptr, parallel);
    ASSERT_NE(nullptr, point);
    EXPECT_EQ(7u, SpkSpangleLight::GetId());
    SpkEssenceLightData a, b;
    Essence(a, &parallelPtr_, &motion_);
    Essence(b, &pointPtr_, &motion_);
    EXPECT_EQ(1, parallel->AttachResource(&a));
    EXPECT_EQ(1, point->AttachResource(&b));

    // Slots are taken in the order of the ServerExec calls: the parallel light gets slot 0, the
    // point light slot 1. A spangle that runs again takes a further slot instead of refreshing its
    // old one.
    parallel->ServerExec();
    point->ServerExec();
    const _spkSpangleLightData& s0 = env_->m_lights[0];
    EXPECT_EQ(1u, s0.in_use);
    EXPECT_EQ(0u, s0.kind);
    EXPECT_FLOAT_EQ(2.0f, s0.intensity);
    EXPECT_FLOAT_EQ(0.75f, s0.color[2]);
    EXPECT_FLOAT_EQ(-1.0f, s0.direction[1]);
    const _spkSpangleLightData& s1 = env_->m_lights[1];
    EXPECT_EQ(1u, s1.in_use);
    EXPECT_EQ(1u, s1.kind);
    EXPECT_FLOAT_EQ(3.0f, s1.intensity);
    EXPECT_FLOAT_EQ(3.0f, s1.position[2]);
    EXPECT_FLOAT_EQ(10.0f, s1.falloff_start);
    EXPECT_FLOAT_EQ(40.0f, s1.falloff_end);

    // The third slot takes one more; a fourth light is dropped.
    parallel->ServerExec();
    EXPECT_EQ(1u, env_->m_lights[2].in_use);
    EXPECT_EQ(nullptr, env_->GetEmptyLightData());
    point->ServerExec();
    // Slot 2 holds the parallel light's kind 0; a point light written over it would have left 1
    // here.
    EXPECT_EQ(0u, env_->m_lights[2].kind) << "the dropped point light overwrote nothing";
    delete parallel;
    delete point;
}

TEST_F(SpkLightSpangleTest, NothingIsPublishedWithoutMotionOrForOtherKinds)
{
    auto* light = new SpkSpangleLight;
    ASSERT_NE(nullptr, light);
    light->ServerExec(); // nothing attached
    SpkEssenceLightData still;
    Essence(still, &parallelPtr_, nullptr);
    // Attaching answers 1 even when the motion is null; the missing motion only holds the light
    // back later, in ServerExec.
    EXPECT_EQ(1, light->AttachResource(&still));
    light->ServerExec();
    EXPECT_EQ(0u, env_->m_lights[0].in_use) << "a light without its motion is not published";

    NNS_LIGHT_TARGET_SPOT spot = {};
    NNS_LIGHTPTR spotPtr = {NND_LIGHT_TARGET_SPOT, &spot};
    SpkEssenceLightData s;
    Essence(s, &spotPtr, &motion_);
    EXPECT_EQ(1, light->AttachResource(&s));
    light->ServerExec();
    EXPECT_EQ(0u, env_->m_lights[0].in_use) << "spot lights have no slot form";
    // Called directly with a point light, a kind that does get a slot through ServerExec, this
    // setter still leaves slot 0 free.
    light->SetSpecularLight(&pointPtr_);
    EXPECT_EQ(0u, env_->m_lights[0].in_use);

    // An essence of another type and a null one are both refused with 0.
    SpkEssenceMotion motion(SPK_MOTION_NODE);
    EXPECT_EQ(0, light->AttachResource(&motion));
    EXPECT_EQ(0, light->AttachResource(nullptr));
    // Without a current environment nothing is published.
    _gpCurrentEnv = nullptr;
    // Calling the setter directly skips ServerExec, so this covers the setter's own handling of a
    // null environment.
    light->SetParallelLight(&parallelPtr_);
    _gpCurrentEnv = env_;
    EXPECT_EQ(0u, env_->m_lights[0].in_use);
    delete light;
}

TEST_F(SpkLightSpangleTest, TheVMLSetupRegistersKind7)
{
    auto* spangles = new SpkSpangleServer(0);
    ASSERT_NE(nullptr, spangles);
    EXPECT_EQ(1, SpkSetupCorvennaVMLSystem(nullptr, spangles));
    EXPECT_EQ(&SpkSpangleLight::SetUp, spangles->_GetSpangleSetup(7));
    // The set-up also hangs the pre-branch callback; a second set-up would add it again.
    SpkExitCorvennaVMLSystem();
    delete spangles;
}
