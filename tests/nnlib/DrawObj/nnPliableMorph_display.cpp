// Pliable and morph objects drawn on a pbuffer: the skinned strip blended by the
// drawer and by pliable objects (in memory and in buffer objects) covers the same
// pixels, and a morph weight moves the cube's silhouette, in memory and in buffers
// alike.
#include "tests/fixtures/NnGlPbuffer.h"

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/DrawObj/nnPliable.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/nnGL.h"
#include "tests/fixtures/NnRelocatedImage.h"

#include <vector>

namespace {

constexpr int kSize = 64;

// The material step leaves GL alone: white, unlit, no depth test.
NNE_BOOL PlainMaterial(NNS_DRAWCALLBACK_VAL*) { return 1; }

class DeformDisplay : public ::testing::Test {
protected:
    NnGlPbuffer pb{kSize, kSize};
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
    NnWriteObject(b, NnUnitCube());
    std::vector<float> moved(24, 0.0f);
    moved[21] = 1.5f;  // corner 7 (0.5, 0.5, 0.5) moves to x = 2
    NnMorphTargetDesc t;
    t.lists = {{NND_VTXFMT_POSITION, {{NND_VTXFMT_POSITION | NND_MORPH_DIFFERENCE, NnBytes(moved)}}}};
    NnWriteMorphTargets(b, {t});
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

} // namespace
