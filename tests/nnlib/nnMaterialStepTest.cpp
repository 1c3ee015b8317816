/*
 * Runs the material and texture-list code against recorded GL calls and checks which calls come
 * out, with which arguments, and which are left out. The fixture builds three materials, points a
 * draw state at one of them, and puts the global limits, overrides and previous-material cache in
 * a known state before each test. A test then draws through nnPutMaterialCore, which compares with
 * what was sent before, or calls one step directly so that its whole state is sent. Overrides,
 * cache and current texture list are global, so a draw depends on the ones before it, and the
 * record is cleared before a phase whose calls are counted.
 */
#include <gtest/gtest.h>

#include "nnlib/Fog/nnFog.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/fixtures/NnGlValueRecorder.h"

#include "nnlib/System/nnSystem.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// A small world of materials the tests point the draw state at.
struct Materials {
    NNS_MATERIAL_COLOR color{};
    NNS_MATERIAL_COLOR back{};
    // The pointers in the descriptors below refer to members of the same object, so a copied
    // Materials would still point into the original.
    NNS_MATERIAL_LOGIC logic{};
    NNS_TEXTURE_GL_DESC glTex[8]{};
    // More records than the eight units with coordinate sets, so that a shader material can be
    // drawn with nine textures.
    NNS_TEXTURE_STDSHADER_DESC stdTex[12]{};
    NNS_MATERIAL_GL_DESC gl{};
    NNS_MATERIAL_GL_DESC glShared{};  // same flags and blocks as gl
    NNS_MATERIAL_STDSHADER_DESC std{};
    // Indexed by the material number a test hands to Val: 0 and 1 are fixed-function materials, 2
    // is the standard shader one.
    NNS_MATERIALPTR list[3]{};
    _NNS_TEXINFO texInfo[16]{};
    _NNS_TEXLIST texList{16, texInfo};

    Materials()
    {
        // The floats are laid over the struct word by word, so they depend on its field order.
        // Word 0 is the flags, where 0.0f has all bits clear and reads as 0. Then come ambient in
        // words 1 to 4, diffuse in 5 to 8, specular in 9 to 12, and shininess 30 in word 17.
        const float c[19] = {0,   0.1f, 0.2f, 0.3f, 0.4f,  0.5f, 0.6f, 0.7f, 0.8f, 0.9f,
                             1.0f, 0.5f, 1.0f, 0,    0,     0,    0,    30,   0};
        std::memcpy(&color, c, sizeof c);
        back = color;
        // Only diffuse red differs from the front colour, 0.25 against 0.5, which is enough to
        // tell which block a face received.
        back.diffuse[0] = 0.25f;
        logic.flags = NND_LOGIC_BLEND | NND_LOGIC_DEPTH_TEST;
        // These factors differ from the pairs the blend override picks, so a test can see whether
        // the material or the override supplied them.
        logic.srcFactor = GL_ONE;
        logic.dstFactor = GL_ZERO;
        logic.blendEquation = GL_FUNC_ADD;
        logic.depthFunc = GL_LESS;
        for (int i = 0; i < 8; ++i) {
            // The record index equals the list index, and list entry i holds texture 100 + i, so
            // record 3 binds texture 103.
            glTex[i].texIndex = i;
            glTex[i].envMode = GL_MODULATE;
            // Offset and override values are picked so that replace, add and multiply each give
            // another result, all exact in binary and fit for exact comparison.
            glTex[i].offset[0] = 0.25f;
            glTex[i].offset[1] = 0.5f;
            glTex[i].scale[0] = glTex[i].scale[1] = 2.0f;
            glTex[i].wrapS = glTex[i].wrapT = GL_REPEAT;
        }
        for (int i = 0; i < 12; ++i) {
            stdTex[i] = {};
            // One single role bit, which leads to control slot 1. Tests that need several roles or
            // none with a slot overwrite the flags in a copy.
            stdTex[i].flags = NND_ROLE_BASE;
            stdTex[i].texIndex = i;
            stdTex[i].offset[0] = 0.25f;
            stdTex[i].offset[1] = 0.5f;
            stdTex[i].wrapS = stdTex[i].wrapT = GL_CLAMP_TO_EDGE;
        }
        gl = {0, 0, &color, &back, &logic, 1, glTex};
        // Copies the pointers, not the blocks, so both materials name the same colour, logic and
        // texture addresses while being two separate descriptors.
        glShared = gl;
        std = {0, 0, &color, &logic, NND_ROLE_BASE, 1, stdTex};
        list[0] = {NND_MATERIAL_GL, {&gl}};
        list[1] = {NND_MATERIAL_GL, {&glShared}};
        list[2].kind = NND_MATERIAL_STDSHADER;
        list[2].std = &std;
        for (int i = 0; i < 16; ++i)
            texInfo[i].texture = 100 + uint32_t(i);
        // Makes the list current for the whole program. Steps that bind a texture look its index
        // up there, so this must come before the first draw.
        nnSetTextureList(&texList);
    }
};

// Gives each test fresh materials and a recorder, and puts the global state back on both sides of
// the test, since gtest builds a new fixture object per test but globals live on.
class nnMaterialStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The limit is set twice, once in the capability record and once in the values the GL side
        // reports, and the two have to agree.
        nngGLExtensions.textureImageUnits = 32;
        nngGLExtensions.maxShininess = 128.0f;
        nn_gl_values::ImageUnits() = 32;
        nn_gl_values::CoordUnits() = 8;
        // Unit counts are kept once they have been worked out from real capabilities, so they are
        // dropped after the limits change.
        nnResetTextureUnitCounts();
        nnSetFogSwitch(0);
        // Forgets the material sent by an earlier test. Otherwise a first draw could find equal
        // flags or blocks and leave calls out.
        nnInitPreviousMaterialValueGL();
        ResetOverrides();
    }
    // The fog switch is global: a test that turns it on leaves it off again.
    void TearDown() override
    {
        ResetOverrides();
        nnSetFogSwitch(0);
    }

    static void ResetOverrides()
    {
        // Mode 0 leaves the material's own value as it is, even when the draw flag that enables
        // the override is set.
        nnSetMaterialControlDiffuse(0, 0, 0, 0);
        nnSetMaterialControlAmbient(0, 0, 0, 0);
        nnSetMaterialControlSpecularGL(0, 0, 0, 0);
        nnSetMaterialControlAlpha(0, 0);
        // Mode 0 is not neutral for this one, as it selects eye-linear coordinate generation.
        // Another mode with the unit matrix stands in as the reset.
        nnSetMaterialControlEnvTexMatrix(1, &nngUnitMatrix);
        nnSetMaterialControlBlendMode(0);
        for (int i = 0; i < 8; ++i)
            nnSetMaterialControlTextureOffset(i, 0, 0, 0);
        // A second table, indexed by control slot. The shader path finds the slot from the
        // texture's role, while the table above goes by texture stage.
        for (int i = 0; i < 20; ++i) {
            nnSetMaterialControlTextureOffsetGL(i, 0, 0, 0);
            nnSetMaterialControlTextureLodBiasGL(i, 0, 0);
        }
    }

    // The draw state of mesh set drawing material m after material prev.
    NNS_DRAWCALLBACK_VAL Val(int32_t m, int32_t prev = -1, uint32_t low = 0, uint32_t high = 0)
    {
        // Fields not set below stay zero, among them pass, which would force a full resend when
        // nonzero.
        NNS_DRAWCALLBACK_VAL v{};
        v.material = m;
        v.prevMaterial = prev;
        v.vtxList = 0;
        // Both vertex lists are 0 when there is a previous material, so by default only the
        // material can differ. Without one, both previous fields are -1.
        v.prevVtxList = prev < 0 ? -1 : 0;
        // Points into the fixture, so a later change to the material is seen by the draw even
        // after Val has returned. The index must be 0 to 2.
        v.materialPtr = &mats.list[m];
        v.drawFlagLow = low;
        v.drawFlagHigh = high;
        return v;
    }

    Materials mats;
    // Count matches on the leading arguments given. Values returns what follows those arguments in
    // the last matching call, or an empty vector when there is none, which lets a table row expect
    // "not sent" as {}.
    NnGlValueRecorder gl;
};

} // namespace

// Each phase relies on the cache left by the one before it, so the phases cannot be reordered or
// dropped on their own.
TEST_F(nnMaterialStepTest, EqualMaterialsAndSharedBlocksAreNotSentAgain)
{
    NNS_DRAWCALLBACK_VAL v = Val(0);
    EXPECT_EQ(1, nnPutMaterialCore(&v));
    // Four colour calls, all for both faces at once, because the material has no separate back
    // colour flag.
    EXPECT_EQ(4, gl.Count("glMaterialfv", {double(GL_FRONT_AND_BACK)}));
    EXPECT_EQ(1, gl.Count("glBlendFunc"));
    EXPECT_EQ(1, gl.Count("glCullFace"));

    // The next mesh set with the same material: nothing at all.
    gl.Clear();
    v = Val(0, 0);
    EXPECT_EQ(1, nnPutMaterialCore(&v));
    // The streamed message is evaluated only when the check fails, so Calls()[0] is not touched
    // while the record is empty.
    EXPECT_TRUE(gl.Calls().empty()) << gl.Calls().size() << " calls, first " << gl.Calls()[0].name;

    // Under the shader path a new vertex list rebinds the program and nothing else.
    v = Val(0, 0, 0, NND_DRAW_HIGH_SHADER);
    EXPECT_EQ(1, nnPutMaterialCore(&v));
    EXPECT_TRUE(gl.Calls().empty());
    // The previous list is still 0, so the draw now counts as a change of vertex list although the
    // material is the same.
    v.vtxList = 1;
    EXPECT_EQ(1, nnPutMaterialCore(&v));
    ASSERT_EQ(1u, gl.Calls().size());
    EXPECT_EQ("glUseProgramObjectARB", gl.Calls()[0].name);
    gl.Clear();
    v.drawFlagHigh = 0;
    nnPutMaterialCore(&v);
    EXPECT_TRUE(gl.Calls().empty()) << "without the shader path the list does not matter";

    // Another material with the same flags and blocks: only its textures.
    gl.Clear();
    // The descriptor's address is new but its flags and blocks match the cached ones, so only the
    // texture, which goes by material, is bound again.
    v = Val(1, 0);
    nnPutMaterialCore(&v);
    EXPECT_EQ(0, gl.Count("glMaterialfv"));
    EXPECT_EQ(0, gl.Count("glBlendFunc"));
    EXPECT_EQ(0, gl.Count("glCullFace"));
    EXPECT_EQ(0, gl.Count("glDepthMask"));
    EXPECT_EQ(1, gl.Count("glBindTexture", {GL_TEXTURE_2D, 100}));

    // A pass field resends everything, as does a changed flags value.
    gl.Clear();
    v = Val(1, 0);
    v.pass = 1;
    nnPutMaterialCore(&v);
    EXPECT_EQ(1, gl.Count("glBlendFunc"));
    EXPECT_EQ(4, gl.Count("glMaterialfv", {double(GL_FRONT_AND_BACK)}));
    gl.Clear();
    // Changed flags resend the flag state only. The logic block is still the cached one, so no
    // blend function follows.
    mats.glShared.flags = NND_MATFLAG_UNLIT;
    v = Val(1, 0);
    nnPutMaterialCore(&v);
    EXPECT_EQ(1, gl.Count("glDisable", {GL_LIGHTING}));
    EXPECT_EQ(0, gl.Count("glBlendFunc"));
}

TEST_F(nnMaterialStepTest, FlagsAndDrawFlagsSetCullingLightingFogAndMasks)
{
    // One row of input flags and the complete state expected from them.
    struct Case {
        uint32_t low, high, flags;
        int cull;           // 0 none, else the face culled
        bool lit, twoSide, depthWrite;
        std::vector<double> mask;
    };
    // Low bits 0x20 and 0x40 override the material's culling: 0x20 alone culls nothing, 0x40 alone
    // culls front faces, and both together cull back faces even on a double-sided material.
    // Material bits 0x200 and 0x1000 together mask out red and alpha, giving {0, 1, 1, 0}, while
    // high bit 0x1 masks all four channels. High bit 0x4000000 stops depth writes. A separate back
    // colour turns two-sided lighting on by itself.
    const Case cases[] = {
        {0, 0, 0, GL_BACK, true, false, true, {1, 1, 1, 1}},
        {0, 0, NND_MATFLAG_DOUBLE_SIDED, 0, true, false, true, {1, 1, 1, 1}},
        {0x40, 0, NND_MATFLAG_DOUBLE_SIDED, GL_FRONT, true, false, true, {1, 1, 1, 1}},
        {0x20, 0, 0, 0, true, false, true, {1, 1, 1, 1}},
        {0x60, 0, NND_MATFLAG_DOUBLE_SIDED, GL_BACK, true, false, true, {1, 1, 1, 1}},
        {0x80, 0, 0, GL_BACK, false, false, true, {1, 1, 1, 1}},
        {0, 0, NND_MATFLAG_UNLIT | NND_MATFLAG_TWO_SIDED_LIGHT, GL_BACK, false, true, true,
         {1, 1, 1, 1}},
        {0, 0, NND_MATFLAG_BACK_COLOR | NND_MATFLAG_NO_DEPTH_WRITE, GL_BACK, true, true, false,
         {1, 1, 1, 1}},
        {0, 0x4000000, 0x200 | 0x1000, GL_BACK, true, false, false, {0, 1, 1, 0}},
        {0, 0x1, 0x400, GL_BACK, true, false, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.low << " " << c.high << " " << c.flags);
        gl.Clear();
        const NNS_DRAWCALLBACK_VAL v = Val(0, -1, c.low, c.high);
        // Called directly, this step does no comparison with the last flags, so each row sends all
        // of its state whatever the previous row left.
        nnPutMaterialFlagGL(&v, c.flags);
        EXPECT_EQ(c.flags, nngPreMatFlag);
        if (c.cull) {
            EXPECT_EQ(1, gl.Count("glEnable", {GL_CULL_FACE}));
            // at(0) throws when the call is missing, so the test fails there rather than reading
            // past an empty vector.
            EXPECT_EQ(double(c.cull), gl.Values("glCullFace", {}).at(0));
        } else {
            EXPECT_EQ(1, gl.Count("glDisable", {GL_CULL_FACE}));
            EXPECT_EQ(0, gl.Count("glCullFace"));
        }
        EXPECT_EQ(1, gl.Count(c.lit ? "glEnable" : "glDisable", {GL_LIGHTING}));
        EXPECT_EQ(1, gl.Count(c.lit ? "glEnable" : "glDisable", {GL_NORMALIZE})) << "normals kept unit where lit";
        EXPECT_EQ(c.twoSide ? 1.0 : 0.0, gl.Values("glLightModeli", {GL_LIGHT_MODEL_TWO_SIDE}).at(0));
        // Vertex programs have their own two-sided switch, separate from the light model, and the
        // two must move together.
        EXPECT_EQ(1, gl.Count(c.twoSide ? "glEnable" : "glDisable", {GL_VERTEX_PROGRAM_TWO_SIDE}));
        EXPECT_EQ(c.depthWrite ? 1.0 : 0.0, gl.Values("glDepthMask", {}).at(0));
        EXPECT_EQ(c.mask, gl.Values("glColorMask", {}));
        // SetUp turned the global fog switch off, so fog is disabled here whatever the row's flags
        // say.
        EXPECT_EQ(1, gl.Count("glDisable", {GL_FOG}));
    }

    // Fog follows the global switch unless the material opts out.
    nnSetFogSwitch(1);
    const NNS_DRAWCALLBACK_VAL v = Val(0);
    gl.Clear();
    nnPutMaterialFlagGL(&v, 0);
    EXPECT_EQ(1, gl.Count("glEnable", {GL_FOG}));
    gl.Clear();
    nnPutMaterialFlagGL(&v, NND_MATFLAG_NO_FOG);
    EXPECT_EQ(1, gl.Count("glDisable", {GL_FOG}));
}

TEST_F(nnMaterialStepTest, ColourOverridesCombineByMode)
{
    // Material: ambient (0.1 0.2 0.3 0.4), diffuse (0.5 0.6 0.7 0.8), specular
    // (0.9 1 0.5 1), shininess 30.
    struct Case {
        uint32_t low;
        int32_t mode;
        std::vector<double> ambient, diffuse, specular;
    };
    // Mode 1 replaces, 2 adds, 3 multiplies and 0 keeps the material's value. Diffuse red under
    // mode 2 is 0.5 + 0.5 = 1.0 and blue 0.7 + 0.5 = 1.2, so sums are not clamped. Replacing
    // ambient also sets its alpha to 1, whereas adding keeps 0.4. The alpha override acts on
    // diffuse alone: 0.8 * 0.5 = 0.4. Bit 0x400 turns specular black and wins over the specular
    // override.
    const Case cases[] = {
        {0, 1, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7, 0.8}, {0.9, 1, 0.5, 1}},
        {0x100000, 1, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.5, 0.5, 0.8}, {0.9, 1, 0.5, 1}},
        {0x100000, 2, {0.1, 0.2, 0.3, 0.4}, {1.0, 1.1, 1.2, 0.8}, {0.9, 1, 0.5, 1}},
        {0x100000, 3, {0.1, 0.2, 0.3, 0.4}, {0.25, 0.3, 0.35, 0.8}, {0.9, 1, 0.5, 1}},
        {0x100000, 0, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7, 0.8}, {0.9, 1, 0.5, 1}},
        {0x200000, 1, {0.5, 0.5, 0.5, 1}, {0.5, 0.6, 0.7, 0.8}, {0.9, 1, 0.5, 1}},
        {0x200000, 2, {0.6, 0.7, 0.8, 0.4}, {0.5, 0.6, 0.7, 0.8}, {0.9, 1, 0.5, 1}},
        {0x800000, 3, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7, 0.4}, {0.9, 1, 0.5, 1}},
        {0x800000, 1, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7, 0.5}, {0.9, 1, 0.5, 1}},
        {0x400000, 1, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7, 0.8}, {0.5, 0.5, 0.5, 1}},
        {0x400000, 3, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7, 0.8}, {0.45, 0.5, 0.25, 1}},
        {0x400 | 0x400000, 1, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7, 0.8}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.low << " mode " << c.mode);
        // All four overrides are armed in every row and the draw flags alone select which takes
        // effect, so a row also shows that the other colours stay untouched.
        nnSetMaterialControlDiffuse(c.mode, 0.5f, 0.5f, 0.5f);
        nnSetMaterialControlAmbient(c.mode, 0.5f, 0.5f, 0.5f);
        nnSetMaterialControlSpecularGL(c.mode, 0.5f, 0.5f, 0.5f);
        nnSetMaterialControlAlpha(c.mode, 0.5f);
        gl.Clear();
        const NNS_DRAWCALLBACK_VAL v = Val(0, -1, c.low);
        nnPutMaterialColorGL(GL_FRONT_AND_BACK, &v, &mats.color);
        // ASSERT_EQ returns from the lambda only: a size mismatch skips the element loop but the
        // test goes on. The tolerance is needed because float products widened to double do not
        // equal literals such as 0.35.
        const auto near = [](std::vector<double> want, std::vector<double> got) {
            ASSERT_EQ(want.size(), got.size());
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_NEAR(want[i], got[i], 1e-6) << i;
        };
        near(c.ambient, gl.Values("glMaterialfv", {GL_FRONT_AND_BACK, GL_AMBIENT}));
        near(c.diffuse, gl.Values("glMaterialfv", {GL_FRONT_AND_BACK, GL_DIFFUSE}));
        near(c.specular, gl.Values("glMaterialfv", {GL_FRONT_AND_BACK, GL_SPECULAR}));
        EXPECT_EQ(30.0, gl.Values("glMaterialf", {GL_FRONT_AND_BACK, GL_SHININESS}).at(0));
        // The block's address is what the cache keeps, and later draws are compared against it.
        EXPECT_EQ(&mats.color, nngpPreMatColor);
    }

    // Shininess stops at the driver's limit; the specular level scales specular RGB;
    // colour-material tracking takes its mode from the last word.
    NNS_MATERIAL_COLOR c = mats.color;
    c.shininess = 1000.0f;
    c.flags = NND_COLORFLAG_SPECULAR_LEVEL;
    // Specular red becomes 0.9 * 0.5 = 0.45.
    c.specularLevel = 0.5f;
    gl.Clear();
    const NNS_DRAWCALLBACK_VAL v = Val(0);
    nnPutMaterialColorGL(GL_FRONT, &v, &c);
    EXPECT_EQ(128.0, gl.Values("glMaterialf", {GL_FRONT, GL_SHININESS}).at(0));
    EXPECT_NEAR(0.45, gl.Values("glMaterialfv", {GL_FRONT, GL_SPECULAR}).at(0), 1e-6);
    EXPECT_EQ(1, gl.Count("glDisable", {GL_COLOR_MATERIAL}));
    // Assigned rather than or-ed in, so the specular level no longer applies from here on.
    c.flags = NND_COLORFLAG_COLOR_MATERIAL;
    c.colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    gl.Clear();
    nnPutMaterialColorGL(GL_FRONT, &v, &c);
    EXPECT_EQ((std::vector<double>{GL_FRONT, GL_AMBIENT_AND_DIFFUSE}), gl.Last("glColorMaterial")->args);
    EXPECT_EQ(1, gl.Count("glEnable", {GL_COLOR_MATERIAL}));
}

TEST_F(nnMaterialStepTest, SeparateBackColourGoesToBackFacesAndFollowsTheFrontBlock)
{
    // Set before the draw, because this flag decides whether one call serves both faces or each
    // face gets its own block.
    mats.gl.flags = NND_MATFLAG_BACK_COLOR;
    NNS_DRAWCALLBACK_VAL v = Val(0);
    nnPutMaterialCore(&v);
    EXPECT_NEAR(0.5, gl.Values("glMaterialfv", {GL_FRONT, GL_DIFFUSE}).at(0), 1e-6);
    EXPECT_NEAR(0.25, gl.Values("glMaterialfv", {GL_BACK, GL_DIFFUSE}).at(0), 1e-6);
    EXPECT_EQ(0, gl.Count("glMaterialfv", {GL_FRONT_AND_BACK}));

    // Only the back block differs: the cache looks at the front block.
    NNS_MATERIAL_COLOR otherBack = mats.back;
    // Copied after the flag was set, so flags, front colour and logic all equal the material just
    // drawn and the back block's address is the sole difference.
    mats.glShared = mats.gl;
    mats.glShared.backColor = &otherBack;
    gl.Clear();
    v = Val(1, 0);
    nnPutMaterialCore(&v);
    // With equal flags and the same front block the whole colour step is skipped, so neither face
    // is sent.
    EXPECT_EQ(0, gl.Count("glMaterialfv"));
}

TEST_F(nnMaterialStepTest, LogicBlocksAndBlendOverrides)
{
    struct Case {
        uint32_t low, high;
        int32_t blendMode;
        uint32_t flags;
        std::vector<double> blendFunc;
        double equation;  // 0: not sent
        bool blend, logicOp, alphaTest, depthTest;
    };
    // Low bit 0x2000000 turns blending on even for a block without the blend flag, as the fifth
    // row shows, and takes function and equation from the blend mode. An unlisted mode such as 7
    // still enables blending but sends neither, leaving those in effect. High bit 0x2 keeps the
    // alpha test off although the block asks for it.
    const Case cases[] = {
        {0, 0, 0, 0, {}, 0, false, false, false, false},
        {0, 0, 0, NND_LOGIC_BLEND | NND_LOGIC_DEPTH_TEST, {GL_ONE, GL_ZERO}, GL_FUNC_ADD, true,
         false, false, true},
        {0, 0, 0, NND_LOGIC_ALPHA_TEST | NND_LOGIC_LOGIC_OP, {}, 0, false, true, true, false},
        {0, 0x2, 0, NND_LOGIC_ALPHA_TEST, {}, 0, false, false, false, false},
        {0x2000000, 0, 0, 0, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, GL_FUNC_ADD, true, false,
         false, false},
        {0x2000000, 0, 1, NND_LOGIC_BLEND, {GL_SRC_ALPHA, GL_ONE}, GL_FUNC_ADD, true, false, false,
         false},
        {0x2000000, 0, 2, NND_LOGIC_BLEND, {GL_SRC_ALPHA, GL_ONE}, GL_FUNC_REVERSE_SUBTRACT, true,
         false, false, false},
        {0x2000000, 0, 7, NND_LOGIC_BLEND, {}, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.low << " " << c.flags << " mode "
                                          << c.blendMode);
        NNS_MATERIAL_LOGIC logic = mats.logic;
        // Flags vary by row while logic op, alpha function and reference are filled in each time,
        // so a call that appears without its flag would be caught.
        logic.flags = c.flags;
        logic.logicOp = GL_XOR;
        logic.alphaFunc = GL_GREATER;
        logic.alphaRef = 0.5f;
        nnSetMaterialControlBlendMode(c.blendMode);
        gl.Clear();
        const NNS_DRAWCALLBACK_VAL v = Val(0, -1, c.low, c.high);
        nnPutMaterialLogicGL(&v, &logic);
        EXPECT_EQ(&logic, nngpPreMatLogic);
        EXPECT_EQ(1, gl.Count(c.blend ? "glEnable" : "glDisable", {GL_BLEND}));
        EXPECT_EQ(c.blendFunc, gl.Values("glBlendFunc", {}));
        if (c.equation)
            EXPECT_EQ(c.equation, gl.Values("glBlendEquation", {}).at(0));
        else
            EXPECT_EQ(0, gl.Count("glBlendEquation"));
        EXPECT_EQ(1, gl.Count(c.logicOp ? "glEnable" : "glDisable", {GL_COLOR_LOGIC_OP}));
        EXPECT_EQ(c.logicOp ? 1 : 0, gl.Count("glLogicOp", {GL_XOR}));
        EXPECT_EQ(1, gl.Count(c.alphaTest ? "glEnable" : "glDisable", {GL_ALPHA_TEST}));
        // 0.5 is exact in float, so the recorded argument can be matched for equality.
        EXPECT_EQ(c.alphaTest ? 1 : 0, gl.Count("glAlphaFunc", {GL_GREATER, 0.5}));
        EXPECT_EQ(1, gl.Count(c.depthTest ? "glEnable" : "glDisable", {GL_DEPTH_TEST}));
    }
    // Separate alpha factors.
    NNS_MATERIAL_LOGIC logic = mats.logic;
    logic.flags = NND_LOGIC_BLEND | NND_LOGIC_SEPARATE_ALPHA;
    logic.srcAlphaFactor = GL_ONE;
    logic.dstAlphaFactor = GL_ONE;
    gl.Clear();
    const NNS_DRAWCALLBACK_VAL v = Val(0);
    nnPutMaterialLogicGL(&v, &logic);
    // Colour factors come first and still come from the material, ONE and ZERO. The alpha pair
    // follows.
    EXPECT_EQ((std::vector<double>{GL_ONE, GL_ZERO, GL_ONE, GL_ONE}),
              gl.Values("glBlendFuncSeparate", {}));
    EXPECT_EQ(0, gl.Count("glBlendFunc"));
}

TEST_F(nnMaterialStepTest, FixedTextureOffsetsByOverrideMode)
{
    // Material offset (0.25, 0.5); stage override (0.5, 2).
    struct Case {
        uint32_t low;
        int32_t mode;
        uint32_t texFlags;
        std::vector<double> translate;  // empty: none
    };
    // Without draw flag 0x10000000 the stage's mode is ignored. With it, mode 1 gives (0.5, 2),
    // mode 2 gives 0.25 + 0.5 = 0.75 and 0.5 + 2 = 2.5, and mode 3 gives 0.25 * 0.5 = 0.125 and
    // 0.5 * 2 = 1. The no-offset flag drops the material's offset but not a replacing override.
    const Case cases[] = {
        {0, 1, 0, {0.25, 0.5, 0}},
        {0, 1, NND_TEXFLAG_NO_OFFSET, {}},
        {0x10000000, 0, 0, {0.25, 0.5, 0}},
        {0x10000000, 0, NND_TEXFLAG_NO_OFFSET, {}},
        {0x10000000, 1, NND_TEXFLAG_NO_OFFSET, {0.5, 2, 0}},
        {0x10000000, 2, 0, {0.75, 2.5, 0}},
        {0x10000000, 3, 0, {0.125, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.low << " mode " << c.mode);
        nnSetMaterialControlTextureOffset(3, c.mode, 0.5f, 2.0f);
        NNS_TEXTURE_GL_DESC t = mats.glTex[3];
        // Scaling is on in each row, so the texture matrix is rebuilt even where no translation is
        // expected.
        t.flags = c.texFlags | NND_TEXFLAG_SCALE;
        gl.Clear();
        const NNS_DRAWCALLBACK_VAL v = Val(0, -1, c.low);
        nnPutMaterialTextureOneGL(3, &v, &t);
        EXPECT_EQ(1, gl.Count("glActiveTexture", {GL_TEXTURE3}));
        EXPECT_EQ(1, gl.Count("glBindTexture", {GL_TEXTURE_2D, 103}));
        EXPECT_EQ(1, gl.Count("glMatrixMode", {GL_TEXTURE}));
        EXPECT_EQ(1, gl.Count("glLoadIdentity"));
        EXPECT_EQ(c.translate, gl.Values("glTranslatef", {}));
        EXPECT_EQ((std::vector<double>{2, 2, 1}), gl.Values("glScalef", {}));
        EXPECT_EQ(double(GL_MODULATE), gl.Values("glTexEnvi", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE}).at(0));
    }
}

TEST_F(nnMaterialStepTest, SphereMapsAndTheEnvironmentMatrixOverride)
{
    NNS_MATRIX ov = nngUnitMatrix;
    // Matrices are stored by column, so element 4 is row 0, column 1, and element 13 is row 1,
    // column 3.
    ov.m[4] = 3.0f;   // row 0 = (1, 3, 0, 0)
    ov.m[13] = 7.0f;  // row 1 = (0, 1, 0, 7)
    NNS_TEXTURE_GL_DESC t = mats.glTex[0];
    t.flags = NND_TEXFLAG_SPHERE_MAP | NND_TEXFLAG_NO_OFFSET;

    // Eye-linear planes from the override's rows, under an identity model-view.
    nnSetMaterialControlEnvTexMatrix(0, &ov);
    // Draw flag 0x1000000 enables the override, and mode 0 set above makes it supply generation
    // planes instead of a texture matrix.
    NNS_DRAWCALLBACK_VAL v = Val(0, -1, 0x1000000);
    nnPutMaterialTextureOneGL(0, &v, &t);
    EXPECT_EQ(1, gl.Count("glEnable", {GL_TEXTURE_GEN_Q}));
    for (GLenum c : {GL_S, GL_T, GL_Q})
        EXPECT_EQ(1, gl.Count("glTexGeni", {double(c), GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR}));
    // GL multiplies an eye plane by the inverse of the model-view current at the time of the call,
    // so the rows keep their meaning only under an identity model-view.
    EXPECT_EQ((std::vector<double>{1, 3, 0, 0}), gl.Values("glTexGenfv", {GL_S, GL_EYE_PLANE}));
    EXPECT_EQ((std::vector<double>{0, 1, 0, 7}), gl.Values("glTexGenfv", {GL_T, GL_EYE_PLANE}));
    // Q takes the last row, (0, 0, 0, 1), which is why Q generation has to be enabled as well.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), gl.Values("glTexGenfv", {GL_Q, GL_EYE_PLANE}));
    EXPECT_EQ(0, gl.Count("glMultMatrixf"));
    EXPECT_EQ(double(GL_MODELVIEW), gl.Values("glMatrixMode", {}).at(0)) << "left on model-view";

    // Another mode: sphere map, the override, then the flip.
    for (uint32_t low : {0x1000000u, 0u}) {
        nnSetMaterialControlEnvTexMatrix(2, &ov);
        gl.Clear();
        v = Val(0, -1, low);
        nnPutMaterialTextureOneGL(0, &v, &t);
        EXPECT_EQ(1, gl.Count("glDisable", {GL_TEXTURE_GEN_Q}));
        EXPECT_EQ(1, gl.Count("glTexGeni", {GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP}));
        // Two matrices when the override applies, otherwise just the fixed environment matrix.
        EXPECT_EQ(low ? 2 : 1, gl.Count("glMultMatrixf"));
        const auto last = gl.Values("glMultMatrixf", {});
        // The fixed matrix is multiplied in last, and GL applies the last one to the coordinates
        // first, so the override acts on its result.
        EXPECT_EQ(std::vector<double>(nngEnvMtx.m, nngEnvMtx.m + 16), last);
        if (low) {
            // The override first: its element 4 is the 3 set above.
            auto first = std::find_if(gl.Calls().begin(), gl.Calls().end(),
                                      [](const NnGlCall& c) { return c.name == "glMultMatrixf"; });
            EXPECT_EQ(3.0, first->args.at(4));
        }
    }

    // A coordinate set switches generation off.
    t.flags = NND_TEXFLAG_COORD0 << 2;
    gl.Clear();
    nnPutMaterialTextureOneGL(0, &v, &t);
    for (GLenum g : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        EXPECT_EQ(1, gl.Count("glDisable", {double(g)}));
}

TEST_F(nnMaterialStepTest, StandardShaderOffsetsBySlotThenStageThenMaterial)
{
    // Base role: control slot 1. Material offset (0.25, 0.5).
    struct Case {
        uint32_t low;
        int32_t slotMode, stageMode;
        uint32_t role;
        std::vector<double> translate;
    };
    // A slot with a nonzero mode wins: (0.5, 2) replaces, and adding gives (0.75, 2.5). With slot
    // mode 0 the stage is used, so mode 3 gives 0.25 * 1 = 0.25 and 0.5 * 0.5 = 0.25. With both at
    // 0 the material's offset remains. Two roles at once send no translation at all, even though
    // the stage's mode would replace.
    const Case cases[] = {
        {0, 1, 1, NND_ROLE_BASE, {0.25, 0.5, 0}},
        {0x10000000, 1, 0, NND_ROLE_BASE, {0.5, 2, 0}},
        {0x10000000, 2, 0, NND_ROLE_BASE, {0.75, 2.5, 0}},
        {0x10000000, 0, 3, NND_ROLE_BASE, {0.25, 0.25, 0}},
        {0x10000000, 0, 0, NND_ROLE_BASE, {0.25, 0.5, 0}},
        {0x10000000, 1, 1, NND_ROLE_BASE | NND_ROLE_DECAL, {}},  // not one role: no slot
        {0, 0, 0, NND_ROLE_DUALPARABOLOID, {}},
        {0, 0, 0, NND_ROLE_USER1 << 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.low << " " << c.role << " modes "
                                          << c.slotMode << c.stageMode);
        nnSetMaterialControlTextureOffsetGL(1, c.slotMode, 0.5f, 2.0f);
        // The stage is the unit passed to the step below, 2, and not the record's texture index,
        // which is 0.
        nnSetMaterialControlTextureOffset(2, c.stageMode, 1.0f, 0.5f);
        NNS_TEXTURE_STDSHADER_DESC t = mats.stdTex[0];
        t.flags = c.role;
        gl.Clear();
        const NNS_DRAWCALLBACK_VAL v = Val(2, -1, c.low);
        nnPutMaterialStdShaderTextureOneGL(2, &v, &t);
        EXPECT_EQ(c.translate, gl.Values("glTranslatef", {}));
        EXPECT_EQ(0, gl.Count("glTexEnvi")) << "no environment on the shader path";
        // A bias of zero is sent even without a LOD record, so the unit does not keep one from an
        // earlier texture.
        EXPECT_EQ(0.0, gl.Values("glTexEnvf", {GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS}).at(0));
    }

    // LOD bias: the record's, combined with the slot's override.
    NNS_TEXTURE_LOD lod{0, 10, -100, 100, 0.5f};
    NNS_TEXTURE_STDSHADER_DESC t = mats.stdTex[0];
    t.lod = &lod;
    nnSetMaterialControlTextureLodBiasGL(1, 2, 1.0f);
    // Bit 0x4000000 in the low word enables the LOD override: adding gives 0.5 + 1.0 = 1.5, and
    // without the bit the record's 0.5 goes out unchanged.
    for (uint32_t low : {0u, 0x4000000u}) {
        gl.Clear();
        const NNS_DRAWCALLBACK_VAL v = Val(2, -1, low);
        nnPutMaterialStdShaderTextureOneGL(0, &v, &t);
        EXPECT_EQ(1, gl.Count("glTexEnvf"));
        EXPECT_EQ(low ? 1.5 : 0.5,
                  gl.Values("glTexEnvf", {GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS}).at(0));
        EXPECT_EQ(10.0, gl.Values("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL}).at(0));
    }
}

TEST_F(nnMaterialStepTest, ShadowMapsFollowTheTexturesWhileUnitsRemain)
{
    NNS_MATRIX sm = nngUnitMatrix;
    // Marks the matrix so that it can be recognised in the glLoadMatrixf call.
    sm.m[12] = 0.5f;
    // Names 900 and 901 lie outside the list's 100 to 115, so a bind of either can only be a
    // shadow map.
    nnSetMaterialControlShadowMapGL(0, 900, &sm, 0, 0, 0);
    nnSetMaterialControlShadowMapGL(1, 901, &sm, 0, 0, 0);
    struct Case {
        bool std;
        int32_t textures;
        uint32_t maps;
        int first;  // unit of the first shadow map, -1 none
        int second;
    };
    // Bit 0x20000000 asks for one map, 0x40000000 for two, and both bits together for none. Maps
    // take the units right after the textures. With seven fixed textures the first map gets unit 7
    // and the second has no unit left. The shader path has 32 units to use, so nine textures put
    // the maps on 9 and 10.
    const Case cases[] = {
        {false, 1, 0x20000000, 1, -1},
        {false, 1, 0x40000000, 1, 2},
        {false, 1, 0x60000000, -1, -1},
        {false, 7, 0x40000000, 7, -1},
        {false, 8, 0x40000000, -1, -1},  // as many textures as fixed units
        {true, 1, 0x40000000, 1, 2},
        {true, 9, 0x40000000, 9, 10},  // past the fixed units: bound, no fixed state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.std << " " << c.textures << " " << std::hex << c.maps);
        gl.Clear();
        const NNS_DRAWCALLBACK_VAL v = Val(c.std ? 2 : 0, -1, c.maps);
        if (c.std)
            nnPutMaterialStdShaderTexturesGL(&v, mats.stdTex, c.textures);
        else
            nnPutMaterialTexturesGL(&v, mats.glTex, c.textures);
        EXPECT_EQ(c.first >= 0 ? 1 : 0, gl.Count("glBindTexture", {GL_TEXTURE_2D, 900}));
        EXPECT_EQ(c.second >= 0 ? 1 : 0, gl.Count("glBindTexture", {GL_TEXTURE_2D, 901}));
        // Fixed-function state never reaches units without coordinate sets.
        int active = 0;
        // Replays the calls in order to know which unit each one reached, since GL texture calls
        // act on the active unit and do not name it.
        for (const NnGlCall& call : gl.Calls()) {
            if (call.name == "glActiveTexture")
                active = int(call.args[0]) - GL_TEXTURE0;
            const bool fixedState = call.name == "glMatrixMode" || call.name == "glLoadMatrixf" ||
                                    call.name == "glTexEnvi" ||
                                    (call.name == "glEnable" && call.args[0] == GL_TEXTURE_2D);
            // Texture matrix, environment and the 2D switch exist only for units with coordinate
            // sets, here 0 to 7. Binding is allowed on higher ones.
            if (fixedState) {
                EXPECT_LT(active, 8) << call.name;
            }
            if (call.name == "glBindTexture" && call.args[1] == 900) {
                EXPECT_EQ(c.first, active);
            }
            if (call.name == "glBindTexture" && call.args[1] == 901) {
                EXPECT_EQ(c.second, active);
            }
        }
        // The fixed path leaves the last fixed unit active.
        if (!c.std) {
            EXPECT_EQ(7, active);
        }
        // A map past unit 7 gets no matrix, so there would be nothing to look up.
        if (c.first >= 0 && c.first < 8) {
            EXPECT_EQ(0.5, gl.Values("glLoadMatrixf", {}).at(12));
        }
    }
}

// Without a program the fixed pipeline samples every unit switched on, so a fixed
// material switches 2D texturing on exactly where it put a texture or shadow map and
// off on the other units with coordinate sets.
TEST_F(nnMaterialStepTest, FixedTexturingIsOnExactlyWhereTexturesAreBound)
{
    NNS_MATRIX sm = nngUnitMatrix;
    nnSetMaterialControlShadowMapGL(0, 900, &sm, 0, 0, 0);
    struct Case {
        const char* name;
        int32_t textures;
        int32_t secondIndex;  // list index of texture 1
        uint32_t maps;
        const char* on;  // units 0-7
    };
    // The list has 16 entries, so index 16 is one past its end and -1 lies before it. In both rows
    // the unit must end up switched off, although the material counts two textures.
    const Case cases[] = {
        {"none", 0, 1, 0, "--------"},
        {"one", 1, 1, 0, "x-------"},
        {"two", 2, 1, 0, "xx------"},
        {"second past the list", 2, 16, 0, "x-------"},
        {"second negative", 2, -1, 0, "x-------"},
        {"one and a shadow map", 1, 1, 0x20000000, "xx------"},
        {"eight", 8, 1, 0, "xxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so an index changed for one row does not reach the next.
        NNS_TEXTURE_GL_DESC textures[8];
        std::copy(std::begin(mats.glTex), std::end(mats.glTex), textures);
        textures[1].texIndex = c.secondIndex;
        gl.Clear();
        const NNS_DRAWCALLBACK_VAL v = Val(0, -1, c.maps);
        nnPutMaterialTexturesGL(&v, textures, c.textures);
        // The last switch each unit got while active; '?' for none.
        std::string on(8, '?');
        int active = 0;
        // A later switch overwrites an earlier one for the same unit. A remaining '?' means no
        // switch was sent, and this fails the comparison: an unused unit must be turned off
        // explicitly, not left as it was.
        for (const NnGlCall& call : gl.Calls()) {
            if (call.name == "glActiveTexture")
                active = int(call.args[0]) - GL_TEXTURE0;
            else if ((call.name == "glEnable" || call.name == "glDisable") && call.args[0] == GL_TEXTURE_2D)
                on.at(size_t(active)) = call.name == "glEnable" ? 'x' : '-';
        }
        EXPECT_EQ(c.on, on);
    }
}

TEST_F(nnMaterialStepTest, DebugModesAndFixedStateSkipTheMaterial)
{
    // Double-sided, so the material's own flags disable culling a second time after the fixed
    // state has done so.
    mats.gl.flags = NND_MATFLAG_DOUBLE_SIDED;
    NNS_DRAWCALLBACK_VAL v = Val(0, -1, 0x5000);
    EXPECT_EQ(1, nnPutMaterialCore(&v));
    EXPECT_EQ(1, gl.Count("glClientActiveTexture", {GL_TEXTURE1}));
    EXPECT_EQ(2, gl.Count("glDisable", {GL_CULL_FACE})) << "fixed state, then the material's";
    EXPECT_EQ(1, gl.Count("glColor3f")) << "colour by material";
    EXPECT_EQ(1, gl.Count("glMaterialfv")) << "only the fixed state's white";
    EXPECT_EQ(0, gl.Count("glBindTexture"));

    gl.Clear();
    v = Val(0, -1, 0x2000);
    // The draw state holds a pointer to this material, so the new count is seen although Val ran
    // first.
    mats.gl.texCount = 3;
    nnPutMaterialCore(&v);
    EXPECT_EQ((std::vector<double>{0, 1, 0}), gl.Values("glColor3f", {})) << "three: green";

    gl.Clear();
    v = Val(0, -1, 0x200);
    nnPutMaterialCore(&v);
    EXPECT_EQ(1, gl.Count("glEnable", {GL_BLEND}));
    EXPECT_EQ(1, gl.Count("glDepthFunc", {GL_LEQUAL}));
    EXPECT_EQ(0, gl.Count("glColor3f"));
    // The all-ones value differs from each flags value used in these tests, so the next material's
    // flags are sent.
    EXPECT_EQ(0xFFFFFFFFu, nngPreMatFlag) << "nothing of the material was cached";

    // Textures off: coordinate arrays off, nothing bound.
    gl.Clear();
    v = Val(2, -1, 0x800);
    nnPutMaterialCore(&v);
    EXPECT_EQ(0, gl.Count("glBindTexture"));
    // The shader material takes the same early way out as a fixed one, with its coordinate arrays
    // turned off through the client units.
    EXPECT_EQ(1, gl.Count("glClientActiveTexture", {GL_TEXTURE3}));
}

TEST_F(nnMaterialStepTest, CallbackDecidesTheResult)
{
    // Static, so the lambda can count without capturing anything. It is set to zero separately
    // because it would keep its value if the test were repeated in one process.
    static int calls;
    calls = 0;
    nnSetMaterialCallback([](NNS_DRAWCALLBACK_VAL* val) -> NNE_BOOL {
        ++calls;
        // Changes the caller's draw state in place before passing it on, which shows that a
        // callback can alter how the material is put.
        val->drawFlagLow |= NND_DRAW_NO_LIGHTING;
        // Turns the core's 1 into 0, so the 0 expected below can only be the callback's own
        // result.
        return nnPutMaterialCore(val) ? 0 : 1;
    });
    NNS_DRAWCALLBACK_VAL v = Val(0);
    EXPECT_EQ(0, nnPutMaterial(&v));
    EXPECT_EQ(1, calls);
    EXPECT_EQ(1, gl.Count("glDisable", {GL_LIGHTING}));
    // The callback is global and would otherwise run for later tests too.
    nnSetMaterialCallback(nullptr);
    EXPECT_EQ(nullptr, nnGetMaterialCallback());
    // Built anew, because the callback left its no-lighting flag in the old one.
    v = Val(0);
    EXPECT_EQ(1, nnPutMaterial(&v));
    EXPECT_EQ(1, calls);
}

// ---------------------------------------------------------------------------
// Texture lists.

TEST(nnTexList, ListsBindTheirEntriesOnUnitsBelowTheCount)
{
    // There is no fixture here, so the test sets its own limits and must put the shared ones back
    // at the end.
    NnGlValueRecorder gl;
    nngGLExtensions.textureImageUnits = 4;
    nn_gl_values::ImageUnits() = 4;
    nnResetTextureUnitCounts();
    nnSetTextureList(nullptr);
    _NNS_TEXLIST* got = nullptr;
    // Without a current list the result is -1 even though the out pointer is valid.
    EXPECT_EQ(-1, nnGetTextureList(&got));
    EXPECT_EQ(-1, nnGetTextureList(nullptr));

    // An 8 byte header and 16 bytes per entry: 3 * 16 + 8 = 56.
    EXPECT_EQ(3u * 16 + 8, nnEstimateTexlistSize(3));
    alignas(8) uint8_t buffer[3 * 16 + 8];
    // Filled with a nonzero pattern, so the zero check below proves that setting up the list
    // clears its entries.
    std::memset(buffer, 0xCC, sizeof buffer);
    _NNS_TEXLIST* list = nullptr;
    nnSetUpTexlist(&list, 3, buffer);
    // The list is laid out inside the caller's buffer, so it lives only as long as the buffer
    // does.
    ASSERT_EQ(static_cast<void*>(buffer), list);
    EXPECT_EQ(3, list->count);
    EXPECT_EQ(static_cast<void*>(buffer + 8), list->entries);
    for (size_t i = 8; i < sizeof buffer; ++i)
        EXPECT_EQ(0, buffer[i]) << i;
    list->entries[2].texture = 77;

    // Makes the list current as well as binding entry 2, and the nnSetTextureNum calls below
    // depend on that.
    EXPECT_EQ(1, nnSetTexture(1, list, 2));
    EXPECT_EQ(1, nnGetTextureList(&got));
    EXPECT_EQ(list, got);
    EXPECT_EQ(1, gl.Count("glActiveTexture", {GL_TEXTURE1}));
    EXPECT_EQ(1, gl.Count("glBindTexture", {GL_TEXTURE_2D, 77}));

    gl.Clear();
    // A negative index still selects the unit but leaves its binding alone.
    EXPECT_EQ(1, nnSetTextureNum(2, -1));
    EXPECT_EQ(1, gl.Count("glActiveTexture", {GL_TEXTURE2}));
    EXPECT_EQ(0, gl.Count("glBindTexture"));

    gl.Clear();
    EXPECT_EQ(1, nnSetTextureNum(3, 3));  // one past the list: the unit only
    EXPECT_EQ(1, gl.Count("glActiveTexture", {GL_TEXTURE3}));
    EXPECT_EQ(0, gl.Count("glBindTexture"));
    EXPECT_EQ(list, nngCurrentTextureList);

    gl.Clear();
    EXPECT_EQ(1, nnSetTextureNum(4, 2));  // unit 4 of 4: ignored
    // Unit 9 is past the limit too. The call reports 1 all the same, so the result does not tell
    // whether anything was bound.
    EXPECT_EQ(1, nnSetTexInfo(9, &list->entries[2]));
    EXPECT_EQ(0, gl.Count("glActiveTexture"));
    EXPECT_EQ(0, gl.Count("glBindTexture"));
    // The current list points into this function's stack buffer and must be dropped before that
    // goes out of scope.
    nnSetTextureList(nullptr);
    nn_gl_values::ImageUnits() = 32;
    nngGLExtensions.textureImageUnits = 32;
    nnResetTextureUnitCounts();
}

// A draw before the display's capabilities are read finds no units, and keeps none:
// once they are read, the counts are the display's.
TEST(nnTexList, CountsAreNotKeptBeforeTheCapabilitiesAreRead)
{
    NnGlValueRecorder gl;
    nn_gl_values::ImageUnits() = 32;
    nn_gl_values::CoordUnits() = 8;
    nngGLExtensions.textureImageUnits = 0;
    nnResetTextureUnitCounts();
    // Asking here is the point: if this zero were kept, the counts after the capabilities arrive
    // would still be zero.
    EXPECT_EQ(0, nnGetTextureUnitCount());
    EXPECT_EQ(0, nnGetFixedTextureUnitCount());
    // No reset follows, so the next calls have to work the counts out again by themselves.
    nngGLExtensions.textureImageUnits = 32;
    EXPECT_EQ(32, nnGetTextureUnitCount());
    EXPECT_EQ(8, nnGetFixedTextureUnitCount());
    // Leaves no counts behind, so whatever runs next works them out from its own limits.
    nnResetTextureUnitCounts();
}
