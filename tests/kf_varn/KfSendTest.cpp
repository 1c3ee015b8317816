// What the Kf contexts hand the renderer, seen through the recording GL table and the
// renderer's light block.
#include <gtest/gtest.h>

#include "kf_varn/KfContext.h"
#include "kf_varn/KfLight.h"
#include "nnlib/Fog/nnFog.h"
#include "nnlib/Light/nnLight.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "tests/fixtures/NnGlValueRecorder.h"

#include <cmath>
#include <cstring>

namespace {

class KfSend : public ::testing::Test {
protected:
    void SetUp() override
    {
        nnInitLight();
        KfInitSystem();
    }
    void TearDown() override { KfFinishSystem(); }
    // As a member the recorder exists before SetUp runs and outlasts TearDown, so the GL calls of
    // both still reach the recording table.
    NnGlValueRecorder gl;
};

// The test compares only its address, to see that the pointer arrives at the renderer.
NNE_BOOL Callback(NNS_DRAWCALLBACK_VAL*) { return 1; }

TEST_F(KfSend, SendsOncePerChange)
{
    // After KfInitSystem nothing has been sent yet, so the first send carries both the fog and the
    // light values. The second one, with no change between, must make no GL call at all.
    KfSendContext();
    EXPECT_EQ(1, gl.Count("glFogfv", {GL_FOG_COLOR}));
    EXPECT_EQ(1, gl.Count("glLightModelfv", {GL_LIGHT_MODEL_AMBIENT}));
    gl.Clear();
    KfSendContext();
    EXPECT_TRUE(gl.Calls().empty()) << gl.Calls().front().name;

    KfSetFogDisable(); // already off: nothing to send
    KfSendContext();
    EXPECT_TRUE(gl.Calls().empty());

    KfSetFogParam(0, 1000, 0, 0.5f); // the same values still count as a change
    KfSendContext();
    EXPECT_EQ(1, gl.Count("glFogfv", {GL_FOG_COLOR}));
    EXPECT_EQ(0, gl.Count("glLightModelfv")); // the light context stayed valid

    gl.Clear();
    // A light switch invalidates only the light context. Fog and light are tracked apart, so the
    // fog colour must not go out again here.
    KfSetLightSwitch(3, 0);
    KfSendContext();
    EXPECT_EQ(0, gl.Count("glFogfv"));
    EXPECT_EQ(1, gl.Count("glLightModelfv", {GL_LIGHT_MODEL_AMBIENT}));
}

TEST_F(KfSend, SystemValuesReachTheRenderer)
{
    KfSetFogEnable();
    KfSetFogColorRGB(255, 0, 51);
    KfSetFogParam(10, 110, 0, 1);
    KfSetMaterialCallBack(Callback);
    KfSetTextureLayerScroll(2, 0.25f, -0.5f);
    KfSetTextureLODBias(1.5f);
    KfSendContext();
    const std::vector<double> color = gl.Values("glFogfv", {GL_FOG_COLOR});
    ASSERT_EQ(4u, color.size());
    EXPECT_FLOAT_EQ(1.0f, float(color[0]));
    EXPECT_FLOAT_EQ(0.0f, float(color[1]));
    // Bytes are scaled by 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(0.2f, float(color[2]));
    EXPECT_EQ(1, nngFogSwitch);
    EXPECT_FLOAT_EQ(10.0f, nngFogStart);
    EXPECT_FLOAT_EQ(110.0f, nngFogEnd);
    // Agrees with the fog parameters set above: (1 - 0) / (110 - 10) = 0.01.
    EXPECT_FLOAT_EQ(0.01f, nngFogDensity);
    EXPECT_EQ(&Callback, nnGetMaterialCallback());
    EXPECT_FLOAT_EQ(0.25f, nngMatCtrlTexOffsetGL[2].u);
    EXPECT_FLOAT_EQ(-0.5f, nngMatCtrlTexOffsetGL[2].v);
    EXPECT_EQ(2, nngMatCtrlTexOffsetGL[2].mode);
    // The bias call names no layer, so even entry 19 must hold the value.
    EXPECT_FLOAT_EQ(1.5f, nngMatCtrlTexLodBias[19].bias);
}

// Slots 1 and 2 make the ambient colour; slots 3 to 10 the renderer's lights 0 to 7.
TEST_F(KfSend, AmbientSum)
{
    // Each row gives the switch values of slots 1 and 2 and the colour expected. With both on the
    // colours add up: 0.1 + 0.5 = 0.6, 0.2 + 0.5 = 0.7 and 0.3 + 0.5 = 0.8. With one on, its own
    // colour arrives unchanged.
    struct Case {
        uint32_t on1, on2;
        float r, g, b;
    } cases[] = {
        {1, 1, 0.6f, 0.7f, 0.8f},
        {0, 1, 0.5f, 0.5f, 0.5f},
        {1, 0, 0.1f, 0.2f, 0.3f},
        {2, 1, 0.5f, 0.5f, 0.5f}, // only 1 means on
    };
    KfLightHandle a = KflSetLightAmbientMacro(0.1f, 0.2f, 0.3f, 1);
    KfLightHandle b = KflSetLightAmbientMacro(0.5f, 0.5f, 0.5f, 1);
    KfSetLight(1, &a);
    KfSetLight(2, &b);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on1 << c.on2);
        // A colour that no row expects, so a send that left the ambient colour alone would fail
        // the checks below.
        nnSetAmbientColor(9, 9, 9);
        KfSetLightSwitch(1, c.on1);
        KfSetLightSwitch(2, c.on2);
        KfSendContextLight();
        EXPECT_NEAR(c.r, nngLight.ambient[0], 1e-6f);
        EXPECT_NEAR(c.g, nngLight.ambient[1], 1e-6f);
        EXPECT_NEAR(c.b, nngLight.ambient[2], 1e-6f);
    }
    // Neither on: the renderer keeps its colour.
    nnSetAmbientColor(0.25f, 0.25f, 0.25f);
    KfSetLightSwitch(1, 0);
    KfSetLightSwitch(2, 0);
    KfSendContextLight();
    EXPECT_FLOAT_EQ(0.25f, nngLight.ambient[0]);
}

TEST_F(KfSend, LightSlotsBecomeRendererLights)
{
    KfLightHandle par = KflSetLightParallelMacro(0, 0, -2, 1, 0.5f, 0.25f, 1, 0.1f, 0.2f, 0.3f, 1);
    KflSetLightIntensity(&par, 0.5f);
    // Placed at (1, 2, 3) with a fall-off from 4 to 8, read back below as L[1].
    KfLightHandle point = KflSetLightPointMacro(1, 2, 3, 4, 8, 0, 1, 0, 1, 0, 0, 0, 1);
    KfLightHandle spot;
    KflInitLightHandle(&spot);
    KflSetLightType(&spot, KF_LIGHT_TYPE_TARGET_SPOT);
    KfVectorNNGL p, t;
    p.Set(0, 5, 0);
    t.Set(0, 0, 0);
    KflSetLightPosition(&spot, &p);
    KflSetLightTarget(&spot, &t);
    KflSetLightInnerAngle(&spot, 0x800);
    KflSetLightOuterAngle(&spot, 0x1000);
    KfLightHandle odd;
    KflInitLightHandle(&odd);
    KflSetLightType(&odd, KF_LIGHT_TYPE_7); // kind 18: switched on, not set up

    KfSetLight(3, &par);
    KfSetLight(4, &point);
    KfSetLight(5, &spot);
    KfSetLight(6, &odd);
    for (int s = 3; s <= 6; ++s)
        KfSetLightSwitch(s, 1);
    KfSetLight(7, &par); // off
    // Slot 6 maps to renderer light 6 - 3 = 3. Its state is copied before the send so that the
    // checks can tell an untouched set-up from a rewritten one.
    const NNS_LIGHT_SLOT before = nngLight.slot[3];
    KfSendContext();
    EXPECT_EQ(1, KfCheckContextValid(KF_CONTEXT_LIGHT));

    // Slot s arrives as light s - 3, so slots 3 to 7 are read here as L[0] to L[4].
    const NNS_LIGHT_SLOT* L = nngLight.slot;
    EXPECT_EQ(1u, L[0].on);
    EXPECT_EQ(1u, L[0].kind & NND_LIGHT_KIND_MASK);
    EXPECT_FLOAT_EQ(0.0f, L[0].direction.x); // the stored vector (0, 0, 2), normalised
    EXPECT_FLOAT_EQ(1.0f, L[0].direction.z);
    EXPECT_FLOAT_EQ(0.5f, L[0].intensity);
    // The intensity of 0.5 travels on its own and is not multiplied into the colour: the green
    // part stays 0.5 and does not become 0.25.
    EXPECT_FLOAT_EQ(0.5f, L[0].diffuse[1]);
    // The light's own specular (0.1, 0.2, 0.3) goes first; the renderer's light
    // set-up then takes the specular from the colour (1, 0.5, 0.25).
    EXPECT_FLOAT_EQ(1.0f, L[0].specular[0]);
    EXPECT_FLOAT_EQ(0.5f, L[0].specular[1]);
    EXPECT_FLOAT_EQ(0.25f, L[0].specular[2]);
    EXPECT_EQ(2u, L[1].kind & NND_LIGHT_KIND_MASK);
    EXPECT_FLOAT_EQ(2.0f, L[1].position[1]);
    EXPECT_FLOAT_EQ(4.0f, L[1].fallOffStart);
    EXPECT_FLOAT_EQ(8.0f, L[1].fallOffEnd);
    EXPECT_EQ(4u, L[2].kind & NND_LIGHT_KIND_MASK);
    EXPECT_FLOAT_EQ(5.0f, L[2].position[1]);
    EXPECT_EQ(0x1000, L[2].outerAngle);
    EXPECT_EQ(1u, L[3].on);
    EXPECT_EQ(before.kind, L[3].kind); // not set up
    EXPECT_EQ(0, std::memcmp(before.diffuse, L[3].diffuse, sizeof before.diffuse));
    // Slot 7 was given a valid light but its switch was not turned on, so setting a light alone
    // does not light it.
    EXPECT_EQ(0u, L[4].on);
    // Light 0 reaches GL as an enabled light.
    EXPECT_EQ(1, gl.Count("glEnable", {GL_LIGHT0}));
}

} // namespace
