/*
 * Checks the state kept by the Kf context functions and the draw flags they send to the framework,
 * which is replaced by a fake. Setters store values in the system or light parameters and clear
 * that context's valid bit; a send passes on the contexts that are not valid and marks them valid.
 * Each test starts from KfInitSystem and ends with KfFinishSystem, and reads results through the
 * parameter getters or gKfFakeDrawFlags.
 */
#include <gtest/gtest.h>

#include "kf_varn/KfContext.h"
#include "kf_varn/KfLight.h"
#include "tests/kf_varn/KfFakeFramework.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// gtest makes a new fixture for each test. The fake framework is a member, so it exists before
// SetUp runs and until after TearDown, and covers both system calls.
class KfContext : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, KfInitSystem()); }
    void TearDown() override { KfFinishSystem(); }
    KfFakeFramework framework_;
};

TEST_F(KfContext, StartValuesAndFirstSend)
{
    const KfSystemParam& p = *KfGetSystemParam();
    // No context is valid after the start, so the first send has to pass everything on.
    EXPECT_EQ(0u, *KfGetSystemContext());
    EXPECT_EQ(1u, p.zbuffer_write[0]);
    EXPECT_EQ(1u, p.zbuffer_write[1]);
    EXPECT_EQ(0u, p.zbuffer_write[2]);
    for (uint32_t t : p.zbuffer_test)
        EXPECT_EQ(1u, t);
    EXPECT_FLOAT_EQ(0.0f, p.fog_near);
    EXPECT_FLOAT_EQ(1000.0f, p.fog_far);
    EXPECT_FLOAT_EQ(0.0005f, p.fog_density);
    EXPECT_EQ(0x00FFFFFFu, p.fog_color);
    EXPECT_EQ(0u, p.fog_switch);
    EXPECT_EQ(nullptr, p.material_callback);
    EXPECT_FLOAT_EQ(1.0f, p.reflect[1]);
    EXPECT_FLOAT_EQ(0.0f, p.reflect[0]);

    // Sends the system context only, so the light bit stays clear.
    KfSendContextSystem();
    EXPECT_EQ(1, KfCheckContextValid(KF_CONTEXT_SYSTEM));
    EXPECT_EQ(0, KfCheckContextValid(KF_CONTEXT_LIGHT));
    EXPECT_EQ(0xF0000u, gKfFakeDrawFlags); // nothing of ours set, the rest kept
}

TEST_F(KfContext, ValidityBits)
{
    // The two contexts are separate bits that together make 17, so each can be set and cleared
    // alone.
    KfValidateContext(KF_CONTEXT_SYSTEM | KF_CONTEXT_LIGHT);
    EXPECT_EQ(17u, *KfGetSystemContext());
    KfInvalidateContext(KF_CONTEXT_LIGHT);
    // With several bits given, the check returns 1 if any one of them is valid. Ask for one bit at
    // a time to learn whether a certain context is valid.
    EXPECT_EQ(1, KfCheckContextValid(KF_CONTEXT_SYSTEM | KF_CONTEXT_LIGHT));
    EXPECT_EQ(0, KfCheckContextValid(KF_CONTEXT_LIGHT));
    KfInvalidateAllContext();
    EXPECT_EQ(0u, *KfGetSystemContext());
    KfValidateContext(KF_CONTEXT_SYSTEM | KF_CONTEXT_LIGHT);
    KfFinishContext();
    EXPECT_EQ(0u, *KfGetSystemContext());
}

// Every setter that changes something leaves the system context to be sent again.
TEST_F(KfContext, EverySetterInvalidatesItsContext)
{
    KfColorNNGL c = {0.5f, 0.5f, 0.5f, 1.0f};
    KfVectorNNGL v;
    v.Set(1, 2, 3);
    // The light and vector cases use these locals by reference, which works because the cases run
    // before this function returns.
    KfLightHandle h;
    KflInitLightHandle(&h);
    // Several calls store a value that is already there, such as the null callback or a scroll of
    // 0, and must still clear the bit. Only the fog switch compares first; its case works because
    // fog starts switched off.
    struct Case {
        const char* name;
        uint32_t context;
        std::function<void()> set;
    } cases[] = {
        {"fog enable", KF_CONTEXT_SYSTEM, [] { KfSetFogEnable(); }},
        {"fog colour rgb", KF_CONTEXT_SYSTEM, [] { KfSetFogColorRGB(1, 2, 3); }},
        {"fog colour", KF_CONTEXT_SYSTEM, [&] { KfSetFogColor(&c); }},
        {"fog param", KF_CONTEXT_SYSTEM, [] { KfSetFogParam(0, 1000, 0, 0.5f); }},
        {"z mask", KF_CONTEXT_SYSTEM, [] { KfSetZBufferMask(1, 1); }},
        {"z mask all", KF_CONTEXT_SYSTEM, [] { KfSetZBufferMaskAll(1, 1, 1); }},
        {"z test all", KF_CONTEXT_SYSTEM, [] { KfSetZBufferTestAll(0, 0, 0); }},
        {"scroll", KF_CONTEXT_SYSTEM, [] { KfSetTextureScroll(0, 0); }},
        {"layer scroll", KF_CONTEXT_SYSTEM, [] { KfSetTextureLayerScroll(19, 1, 1); }},
        {"stencil test", KF_CONTEXT_SYSTEM, [] { KfSetStencilTestType(2); }},
        {"stencil op", KF_CONTEXT_SYSTEM, [] { KfSetStencilOpType(2); }},
        {"stencil mask", KF_CONTEXT_SYSTEM, [] { KfSetStencilMask(0xFF); }},
        {"callback", KF_CONTEXT_SYSTEM, [] { KfSetMaterialCallBack(nullptr); }},
        {"lod bias", KF_CONTEXT_SYSTEM, [] { KfSetTextureLODBias(0.5f); }},
        {"texture disable", KF_CONTEXT_SYSTEM, [] { KfSetTextureDisable(0); }},
        {"profile", KF_CONTEXT_SYSTEM, [] { KfSetShaderUserProfile(3); }},
        {"reflect", KF_CONTEXT_SYSTEM, [&] { KfSetUser4ReflectVector(&v); }},
        {"light", KF_CONTEXT_LIGHT, [&] { KfSetLight(4, &h); }},
        {"light switch", KF_CONTEXT_LIGHT, [] { KfSetLightSwitch(4, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both bits are set again before each case, so a cleared bit comes from this setter and
        // not from the one before.
        KfValidateContext(KF_CONTEXT_SYSTEM | KF_CONTEXT_LIGHT);
        c.set();
        EXPECT_EQ(0, KfCheckContextValid(c.context));
        // Removing the tested context leaves one bit in the mask, so this shows that the other
        // context was left valid.
        EXPECT_EQ(1, KfCheckContextValid((KF_CONTEXT_SYSTEM | KF_CONTEXT_LIGHT) & ~c.context));
    }
}

TEST_F(KfContext, FogSwitchInvalidatesOnlyOnChange)
{
    KfSetFogEnable();
    // Marks the context valid by hand, in place of a send, so that the next call shows whether it
    // clears the bit. Enabling twice must not; going from on to off must.
    KfValidateContext(KF_CONTEXT_SYSTEM);
    KfSetFogEnable();
    EXPECT_EQ(1, KfCheckContextValid(KF_CONTEXT_SYSTEM));
    KfSetFogDisable();
    EXPECT_EQ(0, KfCheckContextValid(KF_CONTEXT_SYSTEM));
    EXPECT_EQ(0u, KfGetSystemParam()->fog_switch);
    KfValidateContext(KF_CONTEXT_SYSTEM);
    KfSetFogDisable();
    EXPECT_EQ(1, KfCheckContextValid(KF_CONTEXT_SYSTEM));
}

TEST_F(KfContext, FogMapping)
{
    // The density is the rise from c to d divided by the distance: (0.5 - 0) / 1000 = 0.0005.
    // Where the range is empty or reversed it is 1 here, which avoids dividing by zero. In the
    // last row it is 0.5 / 100 = 0.005, and 0.5 / 0.005 = 100 is the amount by which near moves
    // from 0 to -100 and far from 100 to 200.
    struct Case {
        float a, b, c, d;
        float near, far, density;
    } cases[] = {
        {0, 1000, 0, 0.5f, 0, 1000, 0.0005f},
        {10, 110, 0, 1, 10, 110, 0.01f},
        {-10, -110, 0, 1, 10, 110, 0.01f},    // distances taken as magnitudes
        {100, 100, 0, 1, 100, 100, 1},        // empty range
        {200, 100, 0, 1, 200, 100, 1},        // reversed range
        {0, 100, 0.5f, 1, -100, 200, 0.005f}, // fog starting half way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d);
        KfSetFogParam(c.a, c.b, c.c, c.d);
        const KfSystemParam& p = *KfGetSystemParam();
        EXPECT_NEAR(c.near, p.fog_near, 1e-3f);
        EXPECT_NEAR(c.far, p.fog_far, 1e-3f);
        // The tolerance is much finer than for the distances, since with 1e-3 a density of 0 would
        // pass for 0.0005.
        EXPECT_NEAR(c.density, p.fog_density, 1e-7f);
    }
}

TEST_F(KfContext, FogColourPacking)
{
    // Each part is multiplied by 255 and cut to an integer: 0.5 gives 127.5 and so 0x7F. Values
    // above 1 are not clamped: 1.5 gives 382, or 0x17E, of which 0x7E remains. Red is in bits 16
    // to 23, and alpha is left out.
    struct Case {
        KfColorNNGL c;
        uint32_t packed;
    } cases[] = {
        {{1, 0.5f, 0, 1}, 0x00FF7F00u},
        {{1.5f, 0, 0, 1}, 0x007E0000u}, // 382 keeps its low byte
        {{0, 0, 1.0f / 255.0f, 0}, 0x00000001u},
        {{0.2f, 0.4f, 0.6f, 0}, 0x00336699u},
    };
    for (const Case& c : cases) {
        KfSetFogColor(&c.c);
        EXPECT_EQ(c.packed, KfGetSystemParam()->fog_color) << c.c.r << " " << c.c.g << " " << c.c.b;
    }
    KfSetFogColorRGB(0x12, 0x34, 0x56);
    EXPECT_EQ(0x00123456u, KfGetSystemParam()->fog_color);
}

TEST_F(KfContext, StoredWords)
{
    // Mask arguments other than 0 leave 0 in zbuffer_write, for 7 as for 1. The test argument 5 is
    // stored as 1 in zbuffer_test, so there the sense is not turned round.
    KfSetZBufferMaskAll(1, 0, 7);
    KfSetZBufferMask(1, 1);
    KfSetZBufferTestAll(0, 5, 0);
    // Sets all layers, so it has to come before the call for layer 7, whose values it would
    // overwrite. Layers 6 and 19 show that the others keep the common value.
    KfSetTextureScroll(0.25f, 0.5f);
    KfSetTextureLayerScroll(7, 1.0f, 2.0f);
    KfSetTextureDisable(~uint64_t(0));
    KfSetShaderUserProfile(0x2A);
    const KfSystemParam& p = *KfGetSystemParam();
    EXPECT_EQ(0u, p.zbuffer_write[0]);
    EXPECT_EQ(0u, p.zbuffer_write[1]);
    EXPECT_EQ(0u, p.zbuffer_write[2]);
    EXPECT_EQ(0u, p.zbuffer_test[0]);
    EXPECT_EQ(1u, p.zbuffer_test[1]);
    EXPECT_FLOAT_EQ(0.5f, p.scroll[19][1]);
    EXPECT_FLOAT_EQ(1.0f, p.scroll[7][0]);
    EXPECT_FLOAT_EQ(2.0f, p.scroll[7][1]);
    EXPECT_FLOAT_EQ(0.25f, p.scroll[6][0]);
    EXPECT_EQ(0u, p.texture_disable[0]);
    // Only bits 40 to 55 of the 64-bit argument are kept. In the upper word these are bits 8 to
    // 23, which gives 0x00FFFF00. The profile keeps its low four bits, so 0x2A becomes 0xA.
    EXPECT_EQ(0x00FFFF00u, p.texture_disable[1]);
    EXPECT_EQ(0xAu, p.user_profile);
    EXPECT_EQ(1, KfGetViewClipping());
    EXPECT_EQ(0, KfGetFragmentPhong());
}

// The draw-flag fields are sent through the framework's mask-and-set, leaving the
// framework's other bits alone, and only while the context is invalid.
TEST_F(KfContext, DrawFlagFieldsAndSendOnce)
{
    // The first argument is the mask of bits to keep and the second the bits to set, so 0 replaces
    // the whole word. Bits 63 and 33 lie outside the fields sent here and must survive.
    HyNnObjectSetDrawFlag(0, 0xF0000 | (uint64_t(1) << 63) | (uint64_t(1) << 33));
    KfSetTextureLayerScroll(3, 0.0f, 0.125f);
    KfSetTextureLODBias(-1.0f);
    KfSetTextureDisable(uint64_t(0x0000ABCD) << 40);
    KfSetShaderUserProfile(9);
    KfSendContext();
    const uint64_t sent = gKfFakeDrawFlags;
    // Bit 28 is set because one layer scrolls in one direction, and bit 26 because the LOD bias is
    // not 0. The disable field takes bits 40 to 55 and the profile bits 36 to 39.
    EXPECT_EQ(uint64_t(1) << 28, sent & (uint64_t(1) << 28));
    EXPECT_EQ(uint64_t(1) << 26, sent & (uint64_t(1) << 26));
    EXPECT_EQ(uint64_t(0xABCD), (sent >> 40) & 0xFFFF);
    EXPECT_EQ(9u, (sent >> 36) & 0xF);
    // Without bits 28 and 26 the low word must still be the 0xF0000 put there at the start.
    EXPECT_EQ(0xF0000u, sent & 0xFFFFFFFFu & ~((1u << 28) | (1u << 26)));
    EXPECT_EQ(uint64_t(1) << 63, sent & (uint64_t(1) << 63));
    EXPECT_EQ(uint64_t(1) << 33, sent & (uint64_t(1) << 33));

    // Valid now: a framework change survives a second send.
    HyNnObjectSetDrawFlag(~uint64_t(0xF) << 36, 0);
    KfSendContext();
    EXPECT_EQ(0u, (gKfFakeDrawFlags >> 36) & 0xF);

    // Cleared fields clear their bits; a NaN scroll counts as none.
    KfSetTextureScroll(std::nanf(""), 0.0f);
    KfSetTextureLODBias(0.0f);
    KfSetTextureDisable(0);
    // The scroll call above wrote all layers, so the 0.125 of layer 3 is gone too. The setters
    // cleared the valid bit, which makes this send pass the fields on again.
    KfSendContext();
    const uint64_t cleared = gKfFakeDrawFlags;
    EXPECT_EQ(0u, cleared & ((uint64_t(1) << 28) | (uint64_t(1) << 26) | (uint64_t(0xFFFF) << 40)));
    EXPECT_EQ(9u, (cleared >> 36) & 0xF); // resent with the whole context
}

TEST_F(KfContext, LightSlotsAndSwitches)
{
    KfLightNNGL light = KflSetLightPointMacro(1, 2, 3, 4, 5, 0.1f, 0.2f, 0.3f, 1, 0, 0, 0, 1);
    KfSetLight(10, &light);
    KfSetLightSwitch(10, 1);
    // Compares the whole light byte by byte, so a field left out of the copy into the slot would
    // show.
    EXPECT_EQ(0, std::memcmp(&light, &KfGetLightParam()->light[10], sizeof light));
    EXPECT_EQ(1u, KfGetLightSwitch(10));
    // The switch of the neighbouring slot must stay off.
    EXPECT_EQ(0u, KfGetLightSwitch(9));
    // KfInitContext alone resets the light slots and switches, without a new KfInitSystem.
    KfInitContext();
    EXPECT_EQ(0u, KfGetLightSwitch(10));
    EXPECT_EQ(0u, KfGetLightParam()->light[10].kind);
}

} // namespace
