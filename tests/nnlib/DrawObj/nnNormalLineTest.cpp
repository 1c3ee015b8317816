// Normal lines and common vertex lists in immediate mode, checked through the
// recording GL table with the values behind the vertex pointers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "nnlib/DrawObj/nnCommonVertex.h"
#include "nnlib/DrawObj/nnNormalLine.h"
#include "nnlib/Material/nnMaterial.h"
#include "tests/fixtures/NnGlValueRecorder.h"

namespace {

using Vec = std::vector<double>;

// The values of every call of that name, in order.
std::vector<Vec> All(const NnGlValueRecorder& rec, const std::string& name)
{
    std::vector<Vec> out;
    for (const NnGlCall& c : rec.Calls())
        if (c.name == name)
            out.push_back(c.args);
    return out;
}

std::vector<std::string> Names(const NnGlValueRecorder& rec)
{
    std::vector<std::string> out;
    for (const NnGlCall& c : rec.Calls())
        out.push_back(c.name);
    return out;
}

void ExpectNear(const Vec& got, const Vec& want, double tol = 1e-5)
{
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(want[i], got[i], tol) << "element " << i;
}

// A GL vertex list over caller data with one strip of indexes 0..n-1.
struct GlList {
    std::vector<NNS_VTXARRAY_GL> arrays;
    NNS_VTXLIST_GL_DESC desc{};
    NNS_VTXLISTPTR entry{};
    std::vector<uint16_t> indexes;
    int32_t count = 0;
    void* strip = nullptr;
    NNS_PRIMLIST_GL_DESC pdesc{};
    NNS_PRIMLISTPTR pentry{};

    GlList(uint32_t format, int32_t vertices, std::vector<NNS_VTXARRAY_GL> a) : arrays(std::move(a))
    {
        desc.format = format;
        desc.vertexCount = vertices;
        desc.arrayCount = int32_t(arrays.size());
        desc.arrays = arrays.data();
        entry.kind = NND_VTXLIST_GL;
        entry.gl = &desc;
        for (int32_t i = 0; i < vertices; ++i)
            indexes.push_back(uint16_t(i));
        count = vertices;
        strip = indexes.data();
        pdesc.mode = GL_TRIANGLE_STRIP;
        pdesc.indexCounts = &count;
        pdesc.indexType = GL_UNSIGNED_SHORT;
        pdesc.indexes = &strip;
        pdesc.stripCount = 1;
        pentry.kind = NND_PRIMLIST_GL;
        pentry.desc = &pdesc;
    }
};

class NormalLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        nnSetNormalLength(1.0f);
        nnSetTangentLength(1.0f);
        nnSetBinormalLength(1.0f);
        nnSetNormalColor(1, 1, 1, 1);
        nnSetTangentColor(1, 0, 0, 1);
        nnSetBinormalColor(0, 1, 0, 1);
        const float mv[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
        std::memcpy(nn_gl_values::ModelView(), mv, sizeof mv);
    }
    void TearDown() override
    {
        const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(nn_gl_values::ModelView(), id, sizeof id);
    }
};

// Unskinned lists are put into view space by the current model-view matrix: the
// positions by the matrix, the vectors by its cofactor matrix, each line normalised
// to its length, in its colour, tip first.
TEST_F(NormalLines, UnskinnedListDrawsViewSpaceLinesOfEachKind)
{
    const float pos[6] = {0, 0, 0, 1, 0, 0};
    const int8_t nrm[6] = {0, 0, 127, -128, 0, 0};  // decodes to (~0, ~0, 1) and (-1, ~0, ~0)
    const float tan[6] = {0, 3, 0, 0, 3, 0};
    const float bin[6] = {0, 0, -5, 0, 0, -5};
    GlList l(NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL | NND_VTXFMT_TANGENT | NND_VTXFMT_BINORMAL, 2,
             {{NND_VTXFMT_POSITION, 3, GL_FLOAT, 12, (void*)pos},
              {NND_VTXFMT_NORMAL, 3, GL_BYTE, 3, (void*)nrm},
              {NND_VTXFMT_TANGENT, 3, GL_FLOAT, 12, (void*)tan},
              {NND_VTXFMT_BINORMAL, 3, GL_FLOAT, 12, (void*)bin}});
    nnSetNormalLength(0.5f);
    nnSetTangentLength(2.0f);
    nnSetTangentColor(0.25f, 0.5f, 0.75f, 1.0f);

    NnGlValueRecorder rec;
    nnDrawObjectNormal(&l.entry, &l.pentry, nullptr, NND_DRAW_NORMAL_LINES | NND_DRAW_TANGENT_LINES, 0);
    const auto v = All(rec, "glVertex3fv");
    ASSERT_EQ(12u, v.size());
    const double b = 0.5 * 2.0 / 255.0;  // a zero byte decodes to half a step
    const double n0 = std::sqrt(2 * b * b + 1);
    // Vertex 0 at view (1, 2, 3): normal, tangent, binormal lines.
    ExpectNear(v[0], {1 + 0.5 * b / n0, 2 + 0.5 * b / n0, 3 + 0.5 / n0}, 1e-4);
    ExpectNear(v[1], {1, 2, 3});
    ExpectNear(v[2], {1, 4, 3});
    ExpectNear(v[4], {1, 2, 2});
    // Vertex 1 at view (3, 2, 3); its normal points along -x.
    ExpectNear(v[7], {3, 2, 3});
    EXPECT_NEAR(3 - 0.5, v[6][0], 1e-3);
    const auto colors = All(rec, "glColor4fv");
    ASSERT_EQ(6u, colors.size());
    ExpectNear(colors[0], {1, 1, 1, 1});
    ExpectNear(colors[1], {0.25, 0.5, 0.75, 1});
    ExpectNear(colors[2], {0, 1, 0, 1});
    // Lines are computed in view space: identity pushed, popped at the end.
    const auto names = Names(rec);
    const auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("glPushMatrix"), at("glLoadIdentity"));
    EXPECT_LT(at("glLoadIdentity"), at("glBegin"));
    EXPECT_EQ("glPopMatrix", names.back());
    EXPECT_EQ(1, rec.Count("glBegin", {GL_LINES}));
    EXPECT_EQ(8, rec.Count("glClientActiveTexture") + rec.Count("glDisableVertexAttribArray"));
}

// Tangent lines need tangent or binormal arrays unless the format says every vertex
// takes the defaults, which then point along the axes (the tangent turned around
// by 0x10000000).
TEST_F(NormalLines, TangentLinesWithoutArraysNeedTheDefaultFormat)
{
    const float pos[3] = {0, 0, 0};
    struct Case {
        uint32_t format;
        int lines;
        double tangentX;
    } cases[] = {
        {NND_VTXFMT_POSITION, 0, 0},
        {NND_VTXFMT_POSITION | NND_VTXFMT_NO_NTB, 2, 1},
        {NND_VTXFMT_POSITION | NND_VTXFMT_NO_NTB | NND_VTXFMT_TANGENT_NEGATIVE, 2, -1},
    };
    for (const Case& c : cases) {
        GlList l(c.format, 1, {{NND_VTXFMT_POSITION, 3, GL_FLOAT, 12, (void*)pos}});
        NnGlValueRecorder rec;
        nnDrawObjectNormal(&l.entry, &l.pentry, nullptr, NND_DRAW_TANGENT_LINES, 0);
        const auto v = All(rec, "glVertex3fv");
        ASSERT_EQ(size_t(2 * c.lines), v.size()) << std::hex << c.format;
        EXPECT_EQ(0, rec.Count("glPushMatrix") - (c.lines ? 1 : 0));
        if (c.lines) {
            ExpectNear(v[0], {1 + c.tangentX, 2, 3});
            ExpectNear(v[2], {1, 3, 3});
        }
    }
}

// A skinned list with a matrix list blends positions and vectors by the palette
// entries its matrix ids name, with the byte weights and the remainder.
TEST_F(NormalLines, SkinnedListBlendsByMatrixIds)
{
    const float pos[3] = {1, 0, 0};
    const float nrm[3] = {0, 1, 0};
    const uint8_t idx[2] = {0, 1};
    const uint8_t wgt[1] = {51};  // 0.2, the second matrix takes 0.8
    GlList l(NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL | NND_VTXFMT_WEIGHT | NND_VTXFMT_MTXINDEX, 1,
             {{NND_VTXFMT_POSITION, 3, GL_FLOAT, 12, (void*)pos},
              {NND_VTXFMT_WEIGHT, 1, GL_UNSIGNED_BYTE, 1, (void*)wgt},
              {NND_VTXFMT_MTXINDEX, 2, GL_UNSIGNED_BYTE, 2, (void*)idx},
              {NND_VTXFMT_NORMAL, 3, GL_FLOAT, 12, (void*)nrm}});
    uint16_t ids[2] = {2, 0};
    l.desc.matrixIdCount = 2;
    l.desc.matrixIds = ids;
    NNS_MATRIX list[3];
    nnMakeTranslateMatrix(&list[0], 0, 0, 10);  // index 1 -> id 0
    nnMakeUnitMatrix(&list[1]);
    nnMakeTranslateMatrix(&list[2], 5, 0, 0);   // index 0 -> id 2
    NnGlValueRecorder rec;
    nnDrawObjectNormal(&l.entry, &l.pentry, list, NND_DRAW_NORMAL_LINES, 0);
    const auto v = All(rec, "glVertex3fv");
    ASSERT_EQ(2u, v.size());
    ExpectNear(v[1], {1 + 0.2 * 5, 0, 0.8 * 10});
    ExpectNear(v[0], {2, 1, 8});
}

// A list in a buffer object whose buffer cannot be mapped draws nothing rather
// than reading its offsets as addresses (the recorder maps nothing).
TEST_F(NormalLines, UnmappableBufferDrawsNothing)
{
    GlList l(NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL, 1,
             {{NND_VTXFMT_POSITION, 3, GL_FLOAT, 12, nullptr}, {NND_VTXFMT_NORMAL, 3, GL_FLOAT, 12, (void*)12}});
    l.entry.kind |= NND_VTXLIST_GL_BUFFER;
    l.desc.buffer = 7;
    NnGlValueRecorder rec;
    nnDrawObjectNormal(&l.entry, &l.pentry, nullptr, NND_DRAW_NORMAL_LINES, 0);
    EXPECT_EQ(0, rec.Count("glBegin"));
    EXPECT_EQ(1, rec.Count("glMapBuffer"));
    EXPECT_EQ(1, rec.Count("glUnmapBuffer"));
}

// ---------------------------------------------------------------------------
// Common lists.

// Array 0 positions (4 corners of a square), array 1 normals, array 2 colours.
struct CommonSquare {
    float pos[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    float nrm[1][3] = {{0, 0, 1}};
    float col[1][4] = {{0.5f, 0.25f, 1, 1}};
    NNS_VTXLIST_COMMON_DESC desc{};
    NNS_VTXLISTPTR entry{};
    CommonSquare()
    {
        desc.arrays[0] = {NND_COMMON_POSITION, 12, 4, pos};
        desc.arrays[1] = {NND_COMMON_NORMAL, 12, 1, nrm};
        desc.arrays[2] = {NND_COMMON_COLOR, 16, 1, col};
        entry.kind = 0x10000;
        entry.common = &desc;
    }
};

std::vector<uint16_t> Tuples(std::initializer_list<uint16_t> corners)
{
    std::vector<uint16_t> t;
    for (uint16_t c : corners) {
        t.push_back(c);
        t.push_back(0);
        t.push_back(0);
    }
    return t;
}

// Every primitive kind: its glBegin modes, vertex count, and the clockwise strips'
// front face restored afterwards.
TEST(CommonVertex, EveryPrimitiveKindBeginsItsModes)
{
    CommonSquare sq;
    const std::vector<uint16_t> strip = Tuples({0, 1, 3, 2});
    const std::vector<uint16_t> tris = Tuples({0, 1, 2, 0, 2, 3});
    const std::vector<uint16_t> quad = Tuples({0, 1, 2, 3});
    uint16_t lengths[2] = {4, 4};
    std::vector<uint16_t> twoStrips = strip;
    twoStrips.insert(twoStrips.end(), strip.begin(), strip.end());
    NNS_PRIMLIST_COMMON_STRIP s{0, 3, 2, lengths, twoStrips.data()};
    NNS_PRIMLIST_COMMON_LIST t{0, 3, 2, const_cast<uint16_t*>(tris.data())};
    NNS_PRIMLIST_COMMON_LIST q{0, 3, 1, const_cast<uint16_t*>(quad.data())};
    NNS_PRIMLIST_COMMON_MIXED m{0, 3, 2, const_cast<uint16_t*>(tris.data()), 1, const_cast<uint16_t*>(quad.data())};
    struct Case {
        NNS_PRIMLISTPTR pl;
        std::vector<double> modes;
        size_t vertices;
        bool cw;
    } cases[] = {
        {{NND_PRIMLIST_COMMON_STRIP_CW, &s}, {GL_TRIANGLE_STRIP, GL_TRIANGLE_STRIP}, 8, true},
        {{NND_PRIMLIST_COMMON_STRIP_CCW, &s}, {GL_TRIANGLE_STRIP, GL_TRIANGLE_STRIP}, 8, false},
        {{NND_PRIMLIST_COMMON_TRIANGLES, &t}, {GL_TRIANGLES}, 6, false},
        {{NND_PRIMLIST_COMMON_QUADS, &q}, {GL_QUADS}, 4, false},
        {{NND_PRIMLIST_COMMON_MIXED, &m}, {GL_TRIANGLES, GL_QUADS}, 10, false},
        {{0x200000, &m}, {}, 0, false},
    };
    for (const Case& c : cases) {
        NnGlValueRecorder rec;
        nnDrawObjectCommonVertex(&sq.entry, &c.pl, nullptr, 0, 0);
        std::vector<double> modes;
        for (const Vec& b : All(rec, "glBegin"))
            modes.push_back(b[0]);
        EXPECT_EQ(c.modes, modes) << std::hex << c.pl.kind;
        EXPECT_EQ(c.modes.size(), All(rec, "glEnd").size());
        EXPECT_EQ(c.vertices, All(rec, "glVertex3fv").size());
        const auto faces = All(rec, "glFrontFace");
        if (c.cw) {
            ASSERT_EQ(2u, faces.size());
            EXPECT_EQ(double(GL_CW), faces[0][0]);
            EXPECT_EQ(double(GL_CCW), faces[1][0]);
        } else {
            EXPECT_TRUE(faces.empty());
        }
    }
}

// A tuple is applied from the last array to the first, so the attributes come
// before the position that emits the vertex; element colours give way to any
// debug colour mode.
TEST(CommonVertex, TupleAppliedLastArrayFirstAndColoursGiveWayToDebugModes)
{
    CommonSquare sq;
    const uint16_t tuple[3] = {2, 0, 0};
    {
        NnGlValueRecorder rec;
        nnPutCommonVertex(&sq.desc, 3, tuple, nullptr, 0, 0);
        EXPECT_EQ((std::vector<std::string>{"glColor4fv", "glNormal3fv", "glVertex3fv"}), Names(rec));
        ExpectNear(rec.Values("glVertex3fv", {}), {1, 1, 0});
        ExpectNear(rec.Values("glColor4fv", {}), {0.5, 0.25, 1, 1});
    }
    for (uint32_t mode : {NND_DEBUGCOLOR_WIRE, NND_DEBUGCOLOR_STRIP, NND_DEBUGCOLOR_MATERIAL}) {
        NnGlValueRecorder rec;
        nnPutCommonVertex(&sq.desc, 3, tuple, nullptr, mode, 0);
        EXPECT_EQ(0, rec.Count("glColor4fv")) << std::hex << mode;
        EXPECT_EQ(1, rec.Count("glVertex3fv"));
    }
    // Only as many arrays as the tuple has indexes.
    NnGlValueRecorder rec;
    nnPutCommonVertex(&sq.desc, 1, tuple, nullptr, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"glVertex3fv"}), Names(rec));
}

// Texture coordinates go to units 0 and 1; the secondary colour sends three floats.
TEST(CommonVertex, TextureCoordinatesAndSecondaryColour)
{
    float pos[3] = {1, 2, 3};
    float uv[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    float c2[4] = {0.5f, 0.6f, 0.7f, 0.8f};
    NNS_VTXLIST_COMMON_DESC d{};
    d.arrays[0] = {NND_COMMON_POSITION, 12, 1, pos};
    d.arrays[1] = {NND_COMMON_TEXCOORD01, 16, 1, uv};
    d.arrays[2] = {NND_COMMON_COLOR2, 16, 1, c2};
    d.arrays[3] = {NND_COMMON_TEXCOORD1, 8, 1, uv};
    const uint16_t tuple[4] = {0, 0, 0, 0};
    NnGlValueRecorder rec;
    nnPutCommonVertex(&d, 4, tuple, nullptr, 0, 0);
    const auto tex = All(rec, "glMultiTexCoord2fv");
    ASSERT_EQ(3u, tex.size());
    ExpectNear(tex[0], {GL_TEXTURE1, 0.1, 0.2});
    ExpectNear(tex[1], {GL_TEXTURE0, 0.1, 0.2});
    ExpectNear(tex[2], {GL_TEXTURE1, 0.3, 0.4});
    ExpectNear(rec.Values("glSecondaryColor3fv", {}), {0.5, 0.6, 0.7});
}

// Weighted elements: blended into view space (identity loaded) with a matrix list,
// sent as stored without one.
TEST(CommonVertex, WeightedElementsBlendWithAMatrixList)
{
    struct W2 {
        float p[3], n[3];
        int32_t a, b;
        float w;
    } w2 = {{1, 0, 0}, {0, 1, 0}, 0, 1, 0.25f};
    struct W4 {
        float p[3];
        struct {
            int32_t m;
            float w;
        } pair[4];
    } w4 = {{0, 1, 0}, {{0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 0}}};
    static_assert(sizeof(W2) == 36 && sizeof(W4) == 44);
    NNS_MATRIX list[2];
    nnMakeTranslateMatrix(&list[0], 0, 0, 4);
    nnMakeScaleMatrix(&list[1], 2, 2, 2);
    uint16_t tuples[2] = {0, 0};
    NNS_PRIMLIST_COMMON_LIST tri{0, 1, 0, tuples};
    NNS_PRIMLISTPTR pl{NND_PRIMLIST_COMMON_TRIANGLES, &tri};
    for (bool withList : {true, false}) {
        NNS_VTXLIST_COMMON_DESC d{};
        d.arrays[0] = {NND_COMMON_POSITION_NORMAL_W2, 36, 1, &w2};
        NNS_VTXLISTPTR e{0x10000, {&d}};
        const NNS_MATRIX* ml = withList ? list : nullptr;
        NnGlValueRecorder rec;
        nnPutCommonVertex(&d, 1, tuples, ml, 0, 0);
        if (withList) {
            ExpectNear(rec.Values("glVertex3fv", {}), {0.25 * 1 + 0.75 * 2, 0, 0.25 * 4});
            ExpectNear(rec.Values("glNormal3fv", {}), {0, 0.25 + 0.75 * 2, 0});
        } else {
            ExpectNear(rec.Values("glVertex3fv", {}), {1, 0, 0});
        }
        d.arrays[0] = {NND_COMMON_POSITION_W4, 44, 1, &w4};
        rec.Clear();
        nnPutCommonVertex(&d, 1, tuples, ml, 0, 0);
        ExpectNear(rec.Values("glVertex3fv", {}), withList ? Vec{0, 1.5, 2} : Vec{0, 1, 0});
        rec.Clear();
        nnDrawObjectCommonVertex(&e, &pl, ml, 0, 0);
        EXPECT_EQ(withList ? 1 : 0, rec.Count("glLoadIdentity"));
    }
}

// Common normal lines: one glBegin for the list, a line only where a normal has
// been seen in the tuple (or the element carries its own), in the current colour.
TEST(CommonVertex, NormalLinesOnlyWhereATupleHasANormal)
{
    CommonSquare sq;
    nnSetNormalLength(2.0f);
    const std::vector<uint16_t> withNormal = Tuples({0, 1, 2});
    std::vector<uint16_t> noNormal = {0, 1, 2};
    NNS_PRIMLIST_COMMON_LIST a{0, 3, 1, const_cast<uint16_t*>(withNormal.data())};
    NNS_PRIMLIST_COMMON_LIST b{0, 1, 1, noNormal.data()};
    NNS_PRIMLISTPTR pa{NND_PRIMLIST_COMMON_TRIANGLES, &a}, pb{NND_PRIMLIST_COMMON_TRIANGLES, &b};
    NnGlValueRecorder rec;
    nnDrawObjectCommonVertexNormal(&sq.entry, &pa, nullptr);
    const auto v = All(rec, "glVertex3fv");
    ASSERT_EQ(6u, v.size());
    ExpectNear(v[2], {1, 0, 2});
    ExpectNear(v[3], {1, 0, 0});
    EXPECT_EQ(0, rec.Count("glColor4fv"));
    EXPECT_EQ(1, rec.Count("glBegin", {GL_LINES}));
    rec.Clear();
    nnDrawObjectCommonVertexNormal(&sq.entry, &pb, nullptr);
    EXPECT_EQ(0, rec.Count("glVertex3fv"));
    EXPECT_EQ(1, rec.Count("glBegin"));
    nnSetNormalLength(1.0f);
}

} // namespace
