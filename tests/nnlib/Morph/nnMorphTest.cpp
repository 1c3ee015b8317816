// Morph objects and morph motions without a display: what the copy shares and
// owns, the per-type arithmetic of the computation, and weights from motions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "nnlib/Morph/nnMorph.h"
#include "tests/fixtures/NnGlMemoryBuffers.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fixtures/NnGuardedList.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnObjectCompare.h"
#include "tests/fixtures/NnRelocatedImage.h"

namespace {

constexpr int kVertices = 2;

// A base list of two vertices: short positions over w = 2, byte normals, and one
// array of each general type (unsigned-byte colours, signed-byte, short,
// unsigned-short and float texture coordinates), each two components.
struct Base {
    int16_t pos[kVertices][4] = {{2, 4, 6, 2}, {-2, 0, 8, 2}};
    int8_t nrm[kVertices][3] = {{0, 0, 127}, {0, 0, 0}};
    uint8_t col[kVertices][2] = {{250, 5}, {100, 100}};
    int8_t sb[kVertices][2] = {{120, -120}, {0, 0}};
    int16_t ss[kVertices][2] = {{32000, -32000}, {0, 0}};
    uint16_t us[kVertices][2] = {{65530, 5}, {0, 0}};
    float fl[kVertices][2] = {{0.5f, 1.5f}, {0, 0}};
    NNS_VTXARRAY_GL arrays[7];
    NNS_VTXLIST_GL_DESC desc{};
    NNS_VTXLIST_GL_DESC other{};  // a second list no target changes
    NNS_VTXLISTPTR entries[2];
    NNS_OBJECT object{};
    Base()
    {
        arrays[0] = {NND_VTXFMT_POSITION, 4, GL_SHORT, 8, pos};
        arrays[1] = {NND_VTXFMT_NORMAL, 3, GL_BYTE, 3, nrm};
        arrays[2] = {NND_VTXFMT_COLOR, 2, GL_UNSIGNED_BYTE, 2, col};
        arrays[3] = {NND_VTXFMT_TEXCOORD0, 2, GL_BYTE, 2, sb};
        arrays[4] = {NND_VTXFMT_TEXCOORD1, 2, GL_SHORT, 4, ss};
        arrays[5] = {NND_VTXFMT_TEXCOORD2, 2, GL_UNSIGNED_SHORT, 4, us};
        arrays[6] = {NND_VTXFMT_TEXCOORD3, 2, GL_FLOAT, 8, fl};
        desc.format = 0xF19;
        desc.vertexCount = kVertices;
        desc.arrayCount = 7;
        desc.arrays = arrays;
        other = desc;
        entries[0] = {NND_VTXLIST_GL, {&desc}};
        entries[1] = {NND_VTXLIST_GL, {&other}};
        object.vtxListCount = 2;
        object.vtxLists = entries;
    }
};

// One target over list 0 with the given arrays (list 1 unchanged).
struct Target {
    std::vector<NNS_MORPH_VTXARRAY> arrays;
    NNS_MORPH_VTXLIST_DESC desc{};
    NNS_MORPH_VTXLISTPTR lists[2];
    void Set(std::vector<NNS_MORPH_VTXARRAY> a)
    {
        arrays = std::move(a);
        desc = {0, 0, int32_t(arrays.size()), arrays.data()};
        for (const auto& x : arrays)
            desc.format |= x.kind & ~NND_MORPH_DIFFERENCE;
        lists[0] = {NND_MORPH_CHANGES_LIST, &desc};
        lists[1] = {0, nullptr};
    }
};

struct Morph {
    std::vector<uint32_t> buf;
    NNS_OBJECT* obj;
    Morph(const NNS_OBJECT& src, const NNS_MORPHTARGETLIST& t, uint32_t flags)
    {
        const int32_t size = nnCalcMorphObjectBufferSize(&src, &t, flags);
        buf.assign(size_t(size) / 4 + 16, 0xCDCDCDCDu);
        EXPECT_EQ(size, nnInitMorphObject(buf.data(), &src, &t, flags));
        for (size_t i = size_t(size) / 4; i < buf.size(); ++i)
            EXPECT_EQ(0xCDCDCDCDu, buf[i]) << "written past the size";
        obj = reinterpret_cast<NNS_OBJECT*>(buf.data());
    }
    const NNS_VTXLIST_GL_DESC* List(int i) const { return obj->vtxLists[i].gl; }
    template <class T> const T* Array(int a) const { return static_cast<const T*>(List(0)->arrays[a].data); }
};

// The copy: its own entries, a copied descriptor with storage only for the
// changed components, the rest shared with the source.
TEST(MorphBuild, CopySharesWhatNoTargetChanges)
{
    Base base;
    float tpos[kVertices][3] = {};
    Target t;
    t.Set({{NND_VTXFMT_POSITION, {}, tpos}, {NND_VTXFMT_COLOR, {}, base.col}});
    NNS_MORPHTARGET target{0, t.lists};
    NNS_MORPHTARGETLIST list{1, &target};
    Morph m(base.object, list, NND_MORPH_COMPONENTS);
    EXPECT_EQ(NND_OBJECT_MORPH_COPY, m.obj->flags);
    EXPECT_NE(base.object.vtxLists, m.obj->vtxLists);
    EXPECT_EQ(&base.other, m.List(1));
    const NNS_VTXLIST_GL_DESC* c = m.List(0);
    ASSERT_NE(&base.desc, c);
    // Position becomes 3 floats; colour keeps its type; both right after the arrays.
    EXPECT_EQ(uint32_t(GL_FLOAT), c->arrays[0].type);
    EXPECT_EQ(12, c->arrays[0].stride);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(c->arrays + 7), c->arrays[0].data);
    EXPECT_EQ(static_cast<const uint8_t*>(c->arrays[0].data) + 24, c->arrays[2].data);
    EXPECT_EQ(c->data, c->arrays[0].data);
    EXPECT_EQ(24 + 4, c->dataSize);
    for (int a : {1, 3, 4, 5, 6})
        EXPECT_EQ(base.arrays[a].data, c->arrays[a].data) << a;
    // Only components the flags name are copied.
    Morph positions(base.object, list, NND_MORPH_COLOR);
    EXPECT_EQ(base.arrays[0].data, positions.List(0)->arrays[0].data);
    EXPECT_NE(base.arrays[2].data, positions.List(0)->arrays[2].data);
    Morph none(base.object, list, NND_MORPH_NORMAL);
    EXPECT_EQ(&base.desc, none.List(0));
}

// The arithmetic by component type, from target values: positions and vectors in
// float, unsigned bytes saturating, signed integers wrapping, a weight of zero or
// not a number skipped.
TEST(MorphCalc, ComponentsByTypeFromTargetValues)
{
    Base base;
    float tpos[kVertices][3] = {{10, 20, 30}, {0, 0, 0}};
    float tnrm[kVertices][3] = {{0, 0, 0}, {3, 0, 4}};
    uint8_t tcol[kVertices][2] = {{0, 255}, {100, 100}};
    int8_t tsb[kVertices][2] = {{-120, 120}, {0, 0}};
    int16_t tss[kVertices][2] = {{-32000, 32000}, {0, 0}};
    uint16_t tus[kVertices][2] = {{0, 65535}, {0, 0}};
    float tfl[kVertices][2] = {{1.5f, 0.5f}, {0, 0}};
    Target t;
    t.Set({{NND_VTXFMT_POSITION, {}, tpos},  {NND_VTXFMT_NORMAL, {}, tnrm},    {NND_VTXFMT_COLOR, {}, tcol},
           {NND_VTXFMT_TEXCOORD0, {}, tsb}, {NND_VTXFMT_TEXCOORD1, {}, tss}, {NND_VTXFMT_TEXCOORD2, {}, tus},
           {NND_VTXFMT_TEXCOORD3, {}, tfl}});
    NNS_MORPHTARGET targets[2] = {{0, t.lists}, {0, t.lists}};
    NNS_MORPHTARGETLIST list{2, targets};
    const uint32_t flags = NND_MORPH_COMPONENTS;
    Morph m(base.object, list, flags);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Zero weights, or a NaN: every copy is the base (positions decoded).
    for (float w : {0.0f, nan}) {
        const float weights[2] = {w, 0.0f};
        nnCalcMorphObject(m.obj, &base.object, &list, weights, flags);
        EXPECT_EQ((std::vector<float>{1, 2, 3, -1, 0, 4}), std::vector<float>(m.Array<float>(0), m.Array<float>(0) + 6));
        EXPECT_NEAR(127.5f * 2 / 255, m.Array<float>(1)[2], 1e-6);
        EXPECT_EQ(0, std::memcmp(m.Array<uint8_t>(2), base.col, 4));
        EXPECT_EQ(0, std::memcmp(m.Array<uint16_t>(5), base.us, 8));
    }
    // Weight 1: the target's positions; integers saturate (unsigned bytes) or wrap.
    const float one[2] = {1.0f, 0.0f};
    nnCalcMorphObject(m.obj, &base.object, &list, one, flags);
    EXPECT_NEAR(10, m.Array<float>(0)[0], 1e-5);
    EXPECT_NEAR(30, m.Array<float>(0)[2], 1e-5);
    EXPECT_NEAR(3, m.Array<float>(1)[3], 1e-5);
    EXPECT_EQ(0, std::memcmp(m.Array<uint8_t>(2), tcol, 4));
    // Twice the target: 250 + 2 * (0 - 250) clamps to 0, 5 + 2 * 250 to 255.
    const float two[2] = {1.0f, 1.0f};
    nnCalcMorphObject(m.obj, &base.object, &list, two, flags);
    EXPECT_EQ(0, m.Array<uint8_t>(2)[0]);
    EXPECT_EQ(255, m.Array<uint8_t>(2)[1]);
    // Signed bytes: 120 - 2 * 240 = -360 wraps to -104; shorts 32000 - 128000 wraps.
    EXPECT_EQ(int8_t(-104), m.Array<int8_t>(3)[0]);
    EXPECT_EQ(int8_t(104), m.Array<int8_t>(3)[1]);
    EXPECT_EQ(int16_t(uint16_t(32000 - 128000)), m.Array<int16_t>(4)[0]);
    EXPECT_EQ(uint16_t(65530 - 2 * 65530), m.Array<uint16_t>(5)[0]);
    EXPECT_NEAR(2.5f, m.Array<float>(6)[0], 1e-6);
    // A half weight truncates toward zero: 120 + trunc(-240 * 0.5).
    const float half[2] = {0.5f, 0.0f};
    nnCalcMorphObject(m.obj, &base.object, &list, half, flags);
    EXPECT_EQ(0, m.Array<int8_t>(3)[0]);
    EXPECT_EQ(125, m.Array<uint8_t>(2)[0]);
}

// Differences are added times the weight, except to unsigned types, which always
// read target values; normalising leaves a zero-length vector at zero.
TEST(MorphCalc, DifferencesAndNormalising)
{
    Base base;
    float dpos[kVertices][3] = {{1, 1, 1}, {0, 0, 0}};
    float dnrm[kVertices][3] = {{0, 0, 0}, {3, 0, 4}};
    int8_t dsb[kVertices][2] = {{10, 10}, {0, 0}};
    uint8_t tcol[kVertices][2] = {{0, 0}, {100, 100}};
    Target t;
    t.Set({{NND_VTXFMT_POSITION | NND_MORPH_DIFFERENCE, {}, dpos},
           {NND_VTXFMT_NORMAL | NND_MORPH_DIFFERENCE, {}, dnrm},
           {NND_VTXFMT_TEXCOORD0 | NND_MORPH_DIFFERENCE, {}, dsb},
           {NND_VTXFMT_COLOR | NND_MORPH_DIFFERENCE, {}, tcol}});
    NNS_MORPHTARGET target{0, t.lists};
    NNS_MORPHTARGETLIST list{1, &target};
    base.nrm[1][2] = -1;  // decodes to (1/255, 1/255, -1/255): cancelled below
    const uint32_t flags = NND_MORPH_COMPONENTS | NND_MORPH_NORMALIZE_NORMAL;
    Morph m(base.object, list, flags);
    const float w[1] = {2.0f};
    nnCalcMorphObject(m.obj, &base.object, &list, w, flags);
    EXPECT_NEAR(3, m.Array<float>(0)[0], 1e-6);
    EXPECT_EQ(-116, m.Array<int8_t>(3)[0]);  // 120 + 2 * 10 wraps
    EXPECT_EQ(0, m.Array<uint8_t>(2)[0]);     // 250 + 2 * (0 - 250) saturates
    const float* n = m.Array<float>(1);
    EXPECT_NEAR(1.0f, std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1e-6);  // vertex 0
    // Vertex 1: base (1/255, 1/255, -1/255) + 2 * (3, 0, 4), normalised.
    EXPECT_NEAR(0.6f, n[3], 1e-3);
    // A vector that sums to zero stays zero.
    base.nrm[0][2] = 0;
    dnrm[0][0] = dnrm[0][1] = dnrm[0][2] = -0.5f / 255;
    const float one[1] = {2.0f};
    nnCalcMorphObject(m.obj, &base.object, &list, one, flags);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0.0f, n[i]);
}

// A target array whose component its own list does not name, so that the copy
// shares the source array, leaves the source alone.
TEST(MorphCalc, SharedArraysAreNeverWritten)
{
    Base base;
    float tpos[kVertices][3] = {{10, 20, 30}, {0, 0, 0}};
    Target t;
    t.Set({{NND_VTXFMT_POSITION, {}, tpos}, {NND_VTXFMT_COLOR, {}, base.col}});
    t.desc.format = NND_VTXFMT_COLOR;
    NNS_MORPHTARGET target{0, t.lists};
    NNS_MORPHTARGETLIST list{1, &target};
    Morph m(base.object, list, NND_MORPH_COMPONENTS);
    const Base before;
    const float w[1] = {1.0f};
    nnCalcMorphObject(m.obj, &base.object, &list, w, NND_MORPH_COMPONENTS);
    EXPECT_EQ(0, std::memcmp(before.pos, base.pos, sizeof base.pos));
}

// Interleaved base arrays that do not start the block end their last stride past
// it, and the block ends at an unreadable page: the reset copies only their own
// elements (in a child process, where a fault ends the child alone).
TEST(MorphCalc, InterleavedBaseArraysAreReadToTheirLastElementOnly)
{
    Base base;
    uint8_t tcol[kVertices][2] = {{1, 2}, {3, 4}};
    float tfl[kVertices][2] = {{1.5f, 0.5f}, {-2, 8}};
    Target t;
    t.Set({{NND_VTXFMT_COLOR, {}, tcol}, {NND_VTXFMT_TEXCOORD3, {}, tfl}});
    NNS_MORPHTARGET target{0, t.lists};
    NNS_MORPHTARGETLIST list{1, &target};
    NnGuardedList guarded(&base.desc);
    ASSERT_TRUE(guarded.ready());
    Morph m(base.object, list, NND_MORPH_COMPONENTS);
    EXPECT_EXIT(
        {
            const float w[1] = {1.0f};
            nnCalcMorphObject(m.obj, &base.object, &list, w, NND_MORPH_COMPONENTS);
            const int32_t stride = m.List(0)->arrays[2].stride;
            bool same = true;
            for (int v = 0; v < kVertices; ++v) {
                same = same && std::memcmp(m.Array<uint8_t>(2) + v * stride, tcol[v], 2) == 0;
                same = same && std::memcmp(m.Array<uint8_t>(6) + v * stride, tfl[v], 8) == 0;
            }
            std::exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// With GL buffers the copy keeps offsets into a new buffer; a buffer the GL cannot
// make leaves the list the source's, and nothing is computed into it.
TEST(MorphBuild, BufferThatCannotBeMadeKeepsTheSourceList)
{
    Base base;
    float tpos[kVertices][3] = {};
    Target t;
    t.Set({{NND_VTXFMT_POSITION, {}, tpos}});
    NNS_MORPHTARGET target{0, t.lists};
    NNS_MORPHTARGETLIST list{1, &target};
    NnGlRecorder rec;
    const uint32_t flags = NND_MORPH_COMPONENTS | NND_MORPH_GL_BUFFER;
    Morph m(base.object, list, flags);
    EXPECT_EQ(NND_OBJECT_MORPH_COPY | NND_OBJECT_IN_BUFFER, m.obj->flags);
    EXPECT_EQ(&base.desc, m.List(0));
    EXPECT_EQ(NND_VTXLIST_GL, m.obj->vtxLists[0].kind);
    const float w[1] = {1.0f};
    nnCalcMorphObject(m.obj, &base.object, &list, w, flags);
    EXPECT_EQ(2, base.pos[0][0]);
}

// A copy in a buffer object is computed through one mapping: the reset writes the
// base and the targets add onto it, so the mapping is read back and must allow it.
TEST(MorphCalc, BufferedCopiesAreMappedForReadingBack)
{
    Base base;
    float tpos[kVertices][3] = {{10, 20, 30}, {-1, 0, 4}};
    Target t;
    t.Set({{NND_VTXFMT_POSITION, {}, tpos}});
    NNS_MORPHTARGET target{0, t.lists};
    NNS_MORPHTARGETLIST list{1, &target};
    NnGlMemoryBuffers gl;
    const uint32_t flags = NND_MORPH_COMPONENTS | NND_MORPH_GL_BUFFER;
    Morph m(base.object, list, flags);
    const NNS_VTXLIST_GL_DESC* c = m.List(0);
    ASSERT_NE(0u, c->buffer);
    const float half[1] = {0.5f};
    nnCalcMorphObject(m.obj, &base.object, &list, half, flags);
    EXPECT_EQ(std::vector<GLenum>{GL_READ_WRITE}, gl.MapAccesses());
    // Halfway from the base (1, 2, 3), (-1, 0, 4) to the targets.
    float p[6];
    std::memcpy(p, gl.Bytes(c->buffer).data() + uintptr_t(c->arrays[0].data), sizeof p);
    EXPECT_EQ((std::vector<float>{5.5f, 11, 16.5f, -1, 0, 4}), std::vector<float>(p, p + 6));
}

// With 0x2000 the copy owns its materials, nodes, subobjects and primitive lists,
// each equal to the source's and inside the buffer; the cube from an image with a
// target that moves one corner.
TEST(MorphBuild, OwnPartsAreCopiesInsideTheBuffer)
{
    NnImageBuilder b;
    NnWriteCubeWithCornerTarget(b, 2.0f);  // corner 7 moves by (2, 0, 0)
    NnRelocatedImage img(b);
    const NNS_OBJECT* src = img.Object(0);
    const auto* targets = static_cast<const NNS_MORPHTARGETLIST*>(img.mains[1]);
    const uint32_t flags = NND_MORPH_COMPONENTS | NND_MORPH_OWN_PARTS;
    Morph m(*src, *targets, flags);
    EXPECT_EQ(src->flags | NND_OBJECT_COPY | NND_OBJECT_MORPH_COPY, m.obj->flags);
    const NnObjectCompare cmp(m.buf.data(), size_t(nnCalcMorphObjectBufferSize(src, targets, flags)));
    cmp.Block(m.obj->nodes, src->nodes, sizeof(NNS_OBJECT_NODE), "nodes");
    cmp.Material(m.obj->materials[0], src->materials[0]);
    cmp.PrimitiveList(m.obj->primLists[0], src->primLists[0]);
    ASSERT_TRUE(cmp.Inside(m.obj->subobjs, sizeof(NNS_OBJECT_SUBOBJ)));
    cmp.Block(m.obj->subobjs[0].meshSets, src->subobjs[0].meshSets, sizeof(NNS_OBJECT_MESHSET), "mesh sets");
    const float zero[1] = {0.0f}, w[1] = {0.5f};
    nnCalcMorphObject(m.obj, src, targets, zero, flags);
    cmp.VertexList(m.obj->vtxLists[0], src->vtxLists[0]);  // the copied list lies inside too
    nnCalcMorphObject(m.obj, src, targets, w, flags);
    const float* p = static_cast<const float*>(m.List(0)->arrays[0].data);
    EXPECT_EQ(1.5f, p[21]);
    EXPECT_EQ(-0.5f, p[18]);
    // Without 0x2000 only the vertex lists are the copy's.
    Morph bare(*src, *targets, NND_MORPH_COMPONENTS);
    EXPECT_EQ(src->materials, bare.obj->materials);
    EXPECT_EQ(src->primLists, bare.obj->primLists);
    EXPECT_EQ(src->subobjs, bare.obj->subobjs);
}

TEST(MorphWeights, BlendAndConverters)
{
    NNS_MORPHTARGETLIST list{3, nullptr};
    const float a[4] = {1, 2, 3, 99}, b[4] = {10, 20, 30, 99};
    float out[4] = {0, 0, 0, -1};
    nnBlendMorphWeightPalette(out, a, 0.5f, b, 0.25f, &list);
    EXPECT_EQ((std::vector<float>{3, 6, 9, -1}), std::vector<float>(out, out + 4));

    const int16_t p[8] = {256, -512, 128, 256, 3, 6, 9, 3};
    float f[6];
    nnConvertPosition4sTo3f(f, p, 2);
    EXPECT_EQ((std::vector<float>{1, -2, 0.5f, 1, 2, 3}), std::vector<float>(f, f + 6));
    const int8_t nb[3] = {127, -128, 0};
    nnConvertNormal3bTo3f(f, nb, 1);
    EXPECT_FLOAT_EQ(1.0f, f[0]);
    EXPECT_FLOAT_EQ(-1.0f, f[1]);
    EXPECT_FLOAT_EQ(1.0f / 255, f[2]);
    const int16_t ns[3] = {32767, -32768, 0};
    nnConvertNormal3sTo3f(f, ns, 1);
    EXPECT_FLOAT_EQ(1.0f, f[0]);
    EXPECT_FLOAT_EQ(-1.0f, f[1]);
    EXPECT_FLOAT_EQ(1.0f / 65535, f[2]);
}

// Weights from a morph motion: keys by the sub-motion's own range, zero outside
// every window, and targets beyond the list ignored.
TEST(MorphWeights, MotionSetsWeightsInsideItsWindows)
{
    NNS_MOTION_KEY_F1 linear[2] = {{0, 0}, {10, 1}};
    NNS_MOTION_KEY_F1 constant[2] = {{0, 0.25f}, {5, 0.75f}};
    NNS_SUBMOTION subs[4] = {
        {NND_MORPH_MOTION_WEIGHT, NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_CLAMP, 1, 0, 10, 0, 10, 2, 0, linear},
        {NND_MORPH_MOTION_WEIGHT, NN_MOTION_IP_CONSTANT | NN_MOTION_PLAY_CLAMP, 0, 4, 8, 0, 10, 2, 0, constant},
        {NND_MORPH_MOTION_WEIGHT, NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_CLAMP, 3, 0, 10, 0, 10, 2, 0, linear},
        {NND_MORPH_MOTION_WEIGHT, NN_MOTION_IP_TRIGGER | NN_MOTION_PLAY_CLAMP, 2, 0, 10, 0, 10, 2, 0, linear},
    };
    NNS_MOTION motion{NN_MOTION_KIND_MORPH | NN_MOTION_PLAY_CLAMP, 0, 20, 4, subs};
    NNS_MORPHTARGETLIST list{3, nullptr};
    struct Case {
        float frame;
        float want[4];
    } cases[] = {
        {5, {0.75f, 0.5f, 0, -1}},
        {2, {0, 0.2f, 0, -1}},
        {15, {0, 0, 0, -1}},  // outside every window
    };
    for (const Case& c : cases) {
        float w[4] = {9, 9, 9, -1};
        nnCalcMorphMotion(w, &list, &motion, c.frame);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(c.want[i], w[i]) << c.frame << " " << i;
    }
    float w = -1;
    EXPECT_EQ(0, nnCalcMorphMotionWeight(&subs[3], 3, &w));
    EXPECT_EQ(1, nnCalcMorphMotionWeight(&subs[0], 3, &w));
    EXPECT_FLOAT_EQ(0.3f, w);
    // Not a morph motion: the weights stay as they are.
    motion.type = NN_MOTION_KIND_NODE;
    float keep[3] = {7, 7, 7};
    nnCalcMorphMotion(keep, &list, &motion, 5);
    EXPECT_EQ(7, keep[0]);
}

} // namespace
