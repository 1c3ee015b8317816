// Pliable, morph and common-list objects drawn on a pbuffer: the skinned strip
// blended by the drawer and by pliable objects (in memory and in buffer objects)
// covers the same pixels; a morph weight moves the cube's silhouette, in memory
// and in buffers alike; the cube as a common list of each primitive kind covers
// the GL cube's pixels.
#include "tests/fixtures/NnGlPbuffer.h"

#include "nnlib/DrawObj/nnCommonVertex.h"
#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnNormalLine.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/DrawObj/nnPliable.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/nnGL.h"
#include "tests/fixtures/NnRelocatedImage.h"

#include <vector>

namespace {

constexpr int kMorphSide = 64;

// The material step leaves GL alone: white, unlit, no depth test.
NNE_BOOL PlainMaterial(NNS_DRAWCALLBACK_VAL*) { return 1; }

class DeformDisplay : public ::testing::Test {
protected:
    NnGlPbuffer pb{kMorphSide, kMorphSide};
    void SetUp() override
    {
        if (!pb.ok())
            GTEST_SKIP() << pb.error();
        nnSetMaterialCallback(&PlainMaterial);
    }
    void TearDown() override { nnSetMaterialCallback(nullptr); }

    // Covered pixels after a draw over [-1, 3] x [-2, 2].
    template <class F> std::vector<bool> Cover(F&& draw)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 3, -2, 2, -10, 10);
        glColor3f(1, 1, 1);
        draw();
        const std::vector<uint8_t> px = pb.ReadPixels();
        std::vector<bool> covered(px.size() / 4);
        for (size_t i = 0; i < covered.size(); ++i)
            covered[i] = px[4 * i] > 128;
        return covered;
    }
};

int Covered(const std::vector<bool>& a) { return int(std::count(a.begin(), a.end(), true)); }

int Differ(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

std::vector<uint8_t> Pliable(const NNS_OBJECT* o, uint32_t flags)
{
    std::vector<uint8_t> buf(size_t(nnCalcPliableObjectBufferSize(o, flags)));
    nnInitPliableObject(buf.data(), o, flags);
    return buf;
}

TEST_F(DeformDisplay, SkinnedStripThroughTheBlendAndPliableObjects)
{
    NnImageBuilder b;
    NnWriteObject(b, NnSkinnedStrip());
    NnRelocatedImage img(b);
    const NNS_OBJECT* o = img.Object();
    NNS_MATRIX pal[3];
    nnMakeUnitMatrix(&pal[0]);
    nnMakeTranslateMatrix(&pal[1], 0, 0.5f, 0);
    nnMakeTranslateMatrix(&pal[2], 0.25f, 1.0f, 0);
    nnRotateZMatrix(&pal[2], &pal[2], 0x800);

    const std::vector<bool> blended = Cover([&] { nnDrawObject(o, pal, nullptr, NND_SUBOBJ_ALL, 0, 0); });
    ASSERT_GT(Covered(blended), 100);

    std::vector<uint8_t> mem = Pliable(o, 0);
    auto* pm = reinterpret_cast<NNS_PLIABLEOBJ*>(mem.data());
    nnCalcPliableObject(pm, pal, 0);
    EXPECT_LE(Differ(blended, Cover([&] { nnDrawPliableObject(pm, nullptr, nullptr, NND_SUBOBJ_ALL, 0, 0); })), 4);

    std::vector<uint8_t> buf = Pliable(o, NND_PLIABLE_GL_BUFFER);
    auto* pb2 = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
    ASSERT_EQ(NND_VTXLIST_GL | NND_VTXLIST_GL_BUFFER, pb2->vtxLists[0].kind);
    ASSERT_NE(0u, pb2->vtxLists[0].gl->buffer);
    nnCalcPliableObject(pb2, pal, 0);
    EXPECT_LE(Differ(blended, Cover([&] { nnDrawPliableObject(pb2, nullptr, nullptr, NND_SUBOBJ_ALL, 0, 0); })), 4);

    // Normal lines of the work list read from the mapped buffer match those read
    // from memory (turned about y, so that the normals along z show).
    auto lines = [&](const NNS_PLIABLEOBJ* p) {
        return Cover([&] {
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glRotatef(60, 0, 1, 0);
            nnDrawObjectNormal(&p->vtxLists[0], &o->primLists[0], nullptr, NND_DRAW_NORMAL_LINES, 0);
        });
    };
    const std::vector<bool> memLines = lines(pm);
    EXPECT_GT(Covered(memLines), 10);
    EXPECT_EQ(0, Differ(memLines, lines(pb2)));

    // A status list hiding the owner keeps the last blend: the strip does not move.
    NNS_MATRIX moved[3] = {pal[0], pal[1], pal[2]};
    nnMakeTranslateMatrix(&moved[0], 0, -1, 0);
    const uint32_t hidden[3] = {1, 0, 0};
    nnCalcPliableObjectNodeStatusList(pb2, moved, hidden);
    EXPECT_LE(Differ(blended, Cover([&] { nnDrawPliableObject(pb2, nullptr, nullptr, NND_SUBOBJ_ALL, 0, 0); })), 4);

    nnGetGlTable().BindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(1, nnDeleteBufferPliableObjectGL(pb2));
    EXPECT_EQ(0u, pb2->vtxLists[0].gl->buffer);
}

TEST_F(DeformDisplay, MorphWeightMovesTheCubeSilhouette)
{
    NnImageBuilder b;
    NnWriteCubeWithCornerTarget(b, 1.5f);  // corner 7 moves to x = 2
    NnRelocatedImage img(b);
    const NNS_OBJECT* src = img.Object(0);
    const auto* targets = static_cast<const NNS_MORPHTARGETLIST*>(img.mains[1]);
    NNS_MATRIX view;
    nnMakeUnitMatrix(&view);

    const std::vector<bool> cube = Cover([&] { nnDrawObject(src, &view, nullptr, NND_SUBOBJ_ALL, 0, 0); });
    ASSERT_GT(Covered(cube), 100);

    auto build = [&](uint32_t flags) {
        std::vector<uint32_t> buf(size_t(nnCalcMorphObjectBufferSize(src, targets, flags)) / 4 + 1);
        nnInitMorphObject(buf.data(), src, targets, flags);
        return buf;
    };
    const uint32_t flags = NND_MORPH_COMPONENTS;
    std::vector<uint32_t> mem = build(flags);
    auto* m = reinterpret_cast<NNS_OBJECT*>(mem.data());
    const float zero[1] = {0.0f}, one[1] = {1.0f};
    nnCalcMorphObject(m, src, targets, zero, flags);
    EXPECT_EQ(0, Differ(cube, Cover([&] { nnDrawMorphObject(m, &view, nullptr, NND_SUBOBJ_ALL, 0, 0); })));
    nnCalcMorphObject(m, src, targets, one, flags);
    const std::vector<bool> morphed = Cover([&] { nnDrawMorphObject(m, &view, nullptr, NND_SUBOBJ_ALL, 0, 0); });
    EXPECT_GT(Covered(morphed), Covered(cube) + 50);

    const uint32_t bufferFlags = flags | NND_MORPH_GL_BUFFER;
    std::vector<uint32_t> inBuffer = build(bufferFlags);
    auto* mb = reinterpret_cast<NNS_OBJECT*>(inBuffer.data());
    ASSERT_EQ(NND_VTXLIST_GL | NND_VTXLIST_GL_BUFFER, mb->vtxLists[0].kind);
    nnCalcMorphObject(mb, src, targets, one, bufferFlags);
    EXPECT_EQ(0, Differ(morphed, Cover([&] { nnDrawMorphObject(mb, &view, nullptr, NND_SUBOBJ_ALL, 0, 0); })));
    nnGetGlTable().BindBuffer(GL_ARRAY_BUFFER, 0);
    nnGetGlTable().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    nnDeleteBufferObjectGL(mb);
    EXPECT_EQ(0u, mb->vtxLists[0].gl->buffer);
}

TEST_F(DeformDisplay, CommonListCubeOfEachPrimitiveKindMatchesTheGlCube)
{
    NnImageBuilder b;
    NnWriteObject(b, NnUnitCube());
    NnRelocatedImage img(b);
    NNS_MATRIX view;
    nnMakeTranslateMatrix(&view, 1, 0, 0);
    nnRotateXYZMatrix(&view, &view, 0x1555, 0x2000, 0);
    const std::vector<bool> gl = Cover([&] { nnDrawObject(img.Object(), &view, nullptr, NND_SUBOBJ_ALL, 0, 0); });
    ASSERT_GT(Covered(gl), 200);

    // Corner i has x, y, z from its bits 0, 1, 2; the faces in cyclic order.
    float corners[8][3];
    for (int i = 0; i < 8; ++i)
        for (int a = 0; a < 3; ++a)
            corners[i][a] = (i >> a) & 1 ? 0.5f : -0.5f;
    NNS_VTXLIST_COMMON_DESC desc{};
    desc.arrays[0] = {NND_COMMON_POSITION, 12, 8, corners};
    const NNS_VTXLISTPTR vl{0x10000, {&desc}};
    std::vector<uint16_t> quads = {0, 2, 6, 4, 1, 3, 7, 5, 0, 1, 5, 4, 2, 3, 7, 6, 0, 1, 3, 2, 4, 5, 7, 6};
    std::vector<uint16_t> tris;
    for (size_t q = 0; q < quads.size(); q += 4)
        tris.insert(tris.end(), {quads[q], quads[q + 1], quads[q + 2], quads[q], quads[q + 2], quads[q + 3]});
    std::vector<uint16_t> strip = {3, 2, 6, 7, 4, 2, 0, 3, 1, 6, 5, 4, 1, 0};
    uint16_t length = uint16_t(strip.size());
    NNS_PRIMLIST_COMMON_STRIP s{0, 1, 1, &length, strip.data()};
    NNS_PRIMLIST_COMMON_LIST t{0, 1, 12, tris.data()};
    NNS_PRIMLIST_COMMON_LIST q{0, 1, 6, quads.data()};
    NNS_PRIMLIST_COMMON_MIXED m{0, 1, 4, tris.data(), 4, quads.data() + 8};  // two faces as triangles
    const NNS_PRIMLISTPTR lists[] = {{NND_PRIMLIST_COMMON_STRIP_CW, &s},
                                     {NND_PRIMLIST_COMMON_STRIP_CCW, &s},
                                     {NND_PRIMLIST_COMMON_TRIANGLES, &t},
                                     {NND_PRIMLIST_COMMON_QUADS, &q},
                                     {NND_PRIMLIST_COMMON_MIXED, &m}};
    // The strips are the GL cube's own strip; the lists of faces cover the whole
    // cube, which that strip (crossing it on a diagonal) does not quite.
    std::vector<bool> faces;
    for (const NNS_PRIMLISTPTR& pl : lists) {
        const std::vector<bool> common = Cover([&] {
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(view.m);
            nnDrawObjectCommonVertex(&vl, &pl, nullptr, 0, 0);
        });
        if (pl.kind & (NND_PRIMLIST_COMMON_STRIP_CW | NND_PRIMLIST_COMMON_STRIP_CCW)) {
            EXPECT_LE(Differ(gl, common), 2) << std::hex << pl.kind;
        } else {
            if (faces.empty())
                faces = common;
            EXPECT_LE(Differ(faces, common), 2) << std::hex << pl.kind;
            EXPECT_GE(Covered(common), Covered(gl));
        }
        GLint face = 0;
        glGetIntegerv(GL_FRONT_FACE, &face);
        EXPECT_EQ(GL_CCW, face);
    }
}

} // namespace
