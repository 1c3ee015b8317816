// The force-light node against the light manager's character light: the renderer's
// ambient colour and light 0 after the node's draw, with light 0 of scene 2 on and
// off, and nothing done without the manager.
#include "tests/game/frame/render/light/SceneKit.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/effect/SpkGameSpangle.h"
#include "game/frame/render/LightMgr.h"
#include "nnlib/Light/nnLight.h"
#include "tests/fixtures/NnGlRecorder.h"

namespace {

// The saved_ initialiser copies nngLight when the fixture is constructed, so the copy is taken
// before SetUp and the test body can change the lights.
class SpkForceLightTest : public SceneFixture {
protected:
    void TearDown() override
    {
        // The block goes back before the base class tears its scene down, so light settings made
        // by the test do not reach the next one.
        std::memcpy(&nngLight, &saved_, sizeof saved_);
        SceneFixture::TearDown();
    }
    // The renderer's light state is process-wide; the test puts it back.
    NNS_LIGHT_BLOCK saved_ = nngLight;
};

// Compares names over the whole log and ignores arguments, so clear the log first or an earlier
// draw's call will count.
bool Sent(const char* name)
{
    for (const NnGlCall& c : NnGlCallLog())
        if (c.name == name) return true;
    return false;
}

TEST_F(SpkForceLightTest, SetsAmbientAndLightZeroFromTheCharacterLight)
{
    SpkSpangleForceLight node;
    NnGlRecorder gl;
    nnSetAmbientColor(0.7f, 0.7f, 0.7f);
    // This draw comes before new_LightMgr. The 0.7 grey matches none of the colours used later, so
    // a stray ambient write would show.
    node.ServerDraw(SPK_DRAW_PASS_TRANSLUCENT);
    EXPECT_FLOAT_EQ(0.7f, nngLight.ambient[0]) << "no light manager, nothing set";
    EXPECT_TRUE(gl.Calls().empty());

    new_LightMgr(root);
    ASSERT_NE(nullptr, pLightMgr);
    pLightMgr->SetGlobalAmbient(2, 0.1f, 0.2f, 0.3f, 0.0f);
    // The length is 3, so the x part of the reversed unit direction is -1/3, the figure checked
    // below.
    const KfVectorNNGL dir = Vec(1.0f, -2.0f, 2.0f);
    ASSERT_EQ(1, pLightMgr->SetParallelLight(2, 0, 0.8f, 0.6f, 0.4f, &dir, 1, 0.0f, -1, -1));
    // Another scene's light must not count.
    const KfVectorNNGL east = Vec(1, 0, 0);
    pLightMgr->SetParallelLight(1, 0, 0.0f, 0.0f, 1.0f, &east, 1, 0.0f, -1, -1);

    struct Case {
        const char* name;
        bool on;
        float color[3];
    };
    const Case cases[] = {{"light 0 on", true, {0.8f, 0.6f, 0.4f}}, {"light 0 off", false, {0.1f, 0.2f, 0.3f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scene 2 is entry 1 of m_Scene. Changing the flag alone keeps the stored colour and
        // direction, yet the off case must give the ambient colour 0.1, 0.2, 0.3.
        pLightMgr->m_Scene[1].light[0].on = c.on;
        float lr, lg, lb;
        KfVectorNNGL given{};
        pLightMgr->GetParallelLight(2, 0, &lr, &lg, &lb, &given);
        // Light 0 starts switched off and the log empty, so what is checked below comes from this
        // draw.
        nnSetLightSwitch(0, 0);
        gl.Clear();
        node.ServerDraw(SPK_DRAW_PASS_TRANSLUCENT);
        EXPECT_FLOAT_EQ(0.1f, nngLight.ambient[0]);
        EXPECT_FLOAT_EQ(0.2f, nngLight.ambient[1]);
        EXPECT_FLOAT_EQ(0.3f, nngLight.ambient[2]);
        const NNS_LIGHT_SLOT& s = nngLight.slot[0];
        EXPECT_EQ(1u, s.on);
        EXPECT_EQ(NND_LIGHT_PARALLEL, s.kind);
        EXPECT_FLOAT_EQ(1.0f, s.intensity);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.color[i], s.diffuse[i], 1e-6) << i;
        if (c.on) {
            // The manager's direction, turned round and of unit length.
            const double l = std::sqrt(double(given.x) * given.x + double(given.y) * given.y + double(given.z) * given.z);
            ASSERT_GT(l, 0.0);
            EXPECT_NEAR(-given.x / l, s.direction.x, 1e-6);
            EXPECT_NEAR(-given.y / l, s.direction.y, 1e-6);
            EXPECT_NEAR(-given.z / l, s.direction.z, 1e-6);
            EXPECT_NEAR(-1.0 / 3.0, s.direction.x, 1e-5) << "scene 2's light, not scene 1's";
        } else {
            // With the manager's light off, slot 0 is still an enabled parallel light, but its
            // direction is zero.
            EXPECT_EQ(0.0f, s.direction.x);
            EXPECT_EQ(0.0f, s.direction.y);
            EXPECT_EQ(0.0f, s.direction.z);
        }
        EXPECT_TRUE(Sent("glLightModelfv")) << "the settings were sent";
    }
}

} // namespace
