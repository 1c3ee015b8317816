/*
 * Checks which GL colour call each debug colour function issues, using an NnGlRecorder in place of
 * the GL table so that nothing has to be drawn. The table-driven tests clear the recorder, make
 * one call and compare the recorded name and arguments exactly. Random colours are compared with
 * the same libc sequence run here. The wire colour outlives a test, so the test that changes it
 * sets it back to white.
 */
#include <gtest/gtest.h>

#include "nnlib/DrawObj/nnDebugColor.h"
#include "tests/fixtures/NnGlRecorder.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The colour a seed gives, derived from libc the way the debug modes describe it.
std::vector<double> SeedColor(uint32_t seed)
{
    // Unsigned multiplication wraps modulo 2^32, so a seed such as 0xFFFFFFFF is well defined.
    // Reseeding here discards whatever rand state the tested call left behind.
    srand(seed * 986956175u);
    std::vector<double> rgb;
    // The three rand calls run in red, green, blue order. The division is done in float and only
    // then widened, so it can equal a recorded float argument exactly.
    for (int i = 0; i < 3; ++i)
        rgb.push_back(double(float(rand()) / 2147483648.0f));
    return rgb;
}

void ExpectOneCall(const NnGlRecorder& gl, const std::string& name, const std::vector<double>& args,
                   const std::string& what)
{
    // This fatal check returns before Calls()[0] is read when nothing was recorded, and it also
    // rejects a redundant second call.
    ASSERT_EQ(1u, gl.Calls().size()) << what;
    EXPECT_EQ(name, gl.Calls()[0].name) << what;
    EXPECT_EQ(args, gl.Calls()[0].args) << what;
}

} // namespace

TEST(nnDebugColor, RandomColoursFollowTheirSeeds)
{
    NnGlRecorder gl;
    struct Case {
        const char* what;
        std::function<void()> put;
        uint32_t seed;
    };
    // Mesh sets and strips weight their indices by 7 and 10007: set 2 of subobject 1 gives 2 * 7 +
    // 1 = 15, the same seed as material 15. In the wrapping strip 2^30 * 10007 leaves 3 * 2^30
    // modulo 2^32, so the seed is 3221225473.
    const Case cases[] = {
        {"material 15", [] { nnPutColorMaterial(15); }, 15},
        {"mesh set 2 of subobject 1", [] { nnPutColorMeshset(2, 1); }, 15},
        {"mesh set 0 of subobject 3", [] { nnPutColorMeshset(0, 3); }, 3},
        {"strip 1, 2, 3", [] { nnPutColorStrip(1, 2, 3); }, 10007 + 14 + 3},
        {"strip 0, 0, 9", [] { nnPutColorStrip(0, 0, 9); }, 9},
        {"strip wraps", [] { nnPutColorStrip(1 << 30, 0, 1); }, (1u << 30) * 10007u + 1},
        {"material -1", [] { nnPutColorMaterial(-1); }, 0xFFFFFFFFu},
        {"seed 0", [] { nnSetDivColorRandom(0); }, 0},
    };
    for (const Case& c : cases) {
        gl.Clear();
        c.put();
        ExpectOneCall(gl, "glColor3f", SeedColor(c.seed), c.what);
    }
    // The colours differ from seed to seed, so a wrong seed shows.
    EXPECT_NE(SeedColor(15), SeedColor(16));
    for (double v : SeedColor(15)) {
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
}

TEST(nnDebugColor, TextureCountsPickEightColoursAndClampAtWhite)
{
    NnGlRecorder gl;
    struct Case {
        uint32_t n;
        std::vector<double> rgb;
    };
    // Counts from 7 up stay white; the largest unsigned value shows that the count is not taken as
    // negative.
    const Case cases[] = {
        {0, {0, 0, 0}}, {1, {0, 0, 1}}, {2, {0, 1, 1}}, {3, {0, 1, 0}},  {4, {1, 1, 0}},
        {5, {1, 0, 0}}, {6, {1, 0, 1}}, {7, {1, 1, 1}}, {8, {1, 1, 1}},  {uint32_t(-1), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        gl.Clear();
        nnPutColorNTexture(c.n);
        ExpectOneCall(gl, "glColor3f", c.rgb, "count " + std::to_string(c.n));
    }
}

TEST(nnDebugColor, WeightColoursComeFromTheLastMatrixIndexArrayOrTheCommonWeightKind)
{
    NnGlRecorder gl;
    const std::vector<double> blue{0, 0, 1}, green{0, 1, 0}, yellow{1, 1, 0}, magenta{1, 0, 1},
        red{1, 0, 0};

    // GL vertex lists: the component count of the last matrix-index array.
    struct GlCase {
        std::vector<NNS_VTXARRAY_GL> arrays;
        std::vector<double> rgb;  // empty: no call
    };
    // The third case puts a 4-component index array first and a 2-component one last, so yellow
    // rather than red proves that the last one decides. Five components match no colour, so no
    // call is expected.
    const GlCase glCases[] = {
        {{{NND_VTXFMT_POSITION, 3, GL_FLOAT, 12, nullptr}}, blue},
        {{{NND_VTXFMT_MTXINDEX, 1, GL_UNSIGNED_BYTE, 1, nullptr}}, green},
        {{{NND_VTXFMT_MTXINDEX, 4, GL_UNSIGNED_BYTE, 4, nullptr},
          {NND_VTXFMT_WEIGHT, 3, GL_UNSIGNED_BYTE, 3, nullptr},
          {NND_VTXFMT_MTXINDEX, 2, GL_UNSIGNED_BYTE, 2, nullptr}},
         yellow},
        {{{NND_VTXFMT_MTXINDEX, 3, GL_UNSIGNED_BYTE, 3, nullptr}}, magenta},
        {{{NND_VTXFMT_MTXINDEX, 4, GL_UNSIGNED_BYTE, 4, nullptr}}, red},
        {{{NND_VTXFMT_MTXINDEX, 5, GL_UNSIGNED_BYTE, 5, nullptr}}, {}},
    };
    for (const GlCase& c : glCases) {
        std::vector<NNS_VTXARRAY_GL> arrays = c.arrays;
        NNS_VTXLIST_GL_DESC desc{};
        desc.arrayCount = int32_t(arrays.size());
        desc.arrays = arrays.data();
        NNS_VTXLISTPTR ptr{NND_VTXLIST_GL, {&desc}};
        gl.Clear();
        nnPutColorNWeight(&ptr);
        if (c.rgb.empty())
            EXPECT_TRUE(gl.Calls().empty());
        else
            ExpectOneCall(gl, "glColor3f", c.rgb, "GL list of " + std::to_string(arrays.size()));
    }

    // Common vertex lists: the weight bits of the first array's element kind.
    struct CommonCase {
        uint32_t listKind, firstKind;
        std::vector<double> rgb;
    };
    // At most one weight bit may be set: 0x200 alone gives green, but 0x600 sets two bits and
    // expects no call.
    const CommonCase commonCases[] = {
        {0x10000, NND_COMMON_POSITION, blue},
        {0x10000, NND_COMMON_POSITION_NORMAL, blue},
        {0x800000, 0x200 | 1, green},
        {0x10000, NND_COMMON_POSITION_W2, yellow},
        {0x10000, NND_COMMON_POSITION_NORMAL_W2, yellow},
        {0x10000, 0x800 | 1, magenta},
        {0x10000, NND_COMMON_POSITION_W4, red},
        {0x10000, NND_COMMON_POSITION_NORMAL_W4, red},
        {0x10000, 0x2000 | 1, {}},
        {0x10000, 0x600 | 1, {}},
        {0x0, NND_COMMON_POSITION, {}},  // neither kind of list
    };
    for (const CommonCase& c : commonCases) {
        NNS_VTXLIST_COMMON_DESC desc{};
        desc.arrays[0].kind = c.firstKind;
        desc.arrays[1].kind = NND_COMMON_POSITION_W4;  // only the first array counts
        NNS_VTXLISTPTR ptr{c.listKind, {&desc}};
        gl.Clear();
        nnPutColorNWeight(&ptr);
        if (c.rgb.empty())
            EXPECT_TRUE(gl.Calls().empty()) << c.firstKind;
        else
            ExpectOneCall(gl, "glColor3f", c.rgb, "common kind " + std::to_string(c.firstKind));
    }
}

TEST(nnDebugColor, PlainAndWireColoursCarryAlpha)
{
    NnGlRecorder gl;
    nnPutWireColor();
    // Setting the wire colour records nothing by itself, so the five library calls here leave
    // three recorded ones. The components are exact binary fractions, which keeps the comparison
    // in double exact.
    nnSetWireColor(0.25f, 0.5f, 0.75f, 0.125f);
    nnSetDivColor(0.5f, 0.0f, 1.0f, 0.5f);
    nnPutWireColor();
    nnSetWireColor(1, 1, 1, 1);  // back to the start value for other tests
    ASSERT_EQ(3u, gl.Calls().size());
    EXPECT_EQ("glColor4f", gl.Calls()[0].name);
    EXPECT_EQ((std::vector<double>{1, 1, 1, 1}), gl.Calls()[0].args) << "white at start";
    EXPECT_EQ((std::vector<double>{0.5, 0, 1, 0.5}), gl.Calls()[1].args);
    EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 0.125}), gl.Calls()[2].args);
}

TEST(nnGlTable, TheLookedUpTableComesBackAfterARecorder)
{
    const NnGlTable* looked = &nnGetGlTable();
    EXPECT_NE(nullptr, looked->Color4f) << "core entry points are found without a context";
    EXPECT_NE(nullptr, looked->Color3f);
    {
        // The end of this scope destroys the recorder, after which the very same table object must
        // be current again, not an equal copy.
        NnGlRecorder gl;
        EXPECT_NE(looked, &nnGetGlTable());
        nnSetDivColor(1, 0, 0, 1);
        EXPECT_EQ(1u, gl.Calls().size());
    }
    EXPECT_EQ(looked, &nnGetGlTable());
}
