#include <gtest/gtest.h>

#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/Material/nnMaterial.h"
#include "nnlib/nnBinImage.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnObjectCompare.h"
#include "tests/fixtures/NnRelocatedImage.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Loaded = NnLoadedObject;

// A destination with guard bytes after the part a copy may use.
struct Buffer {
    std::vector<uint32_t> words;
    size_t size;
    explicit Buffer(size_t bytes) : words((bytes + 64) / 4, 0xCDCDCDCDu), size(bytes) {}
    void* data() { return words.data(); }
    bool GuardIntact() const
    {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(words.data());
        for (size_t i = size; i < words.size() * 4; ++i)
            if (b[i] != 0xCD)
                return false;
        return true;
    }
};

struct Preset {
    const char* name;
    std::function<NnObjectDesc()> make;
};

const Preset kPresets[] = {
    {"cube", NnUnitCube},
    {"skinned strip", NnSkinnedStrip},
    {"every layout", NnEveryLayout},
    {"separate arrays", [] {
         NnObjectDesc o = NnEveryLayout();
         o.flags |= NND_OBJECT_SEPARATE_ARRAYS;
         return o;
     }},
};

TEST(nnObjectCopy, CopiesEqualTheirSourcesAndPointIntoThemselves)
{
    for (const Preset& p : kPresets) {
        SCOPED_TRACE(p.name);
        Loaded src(p.make());
        const size_t size = nnCalcObjectSize(src.object());
        EXPECT_EQ(size, nnCopyObject(nullptr, src.object(), 0));
        EXPECT_EQ(0u, size % 4);
        Buffer dst(size);
        EXPECT_EQ(size, nnCopyObject(dst.data(), src.object(), 0));
        EXPECT_TRUE(dst.GuardIntact());
        const auto* copy = static_cast<const NNS_OBJECT*>(dst.data());
        NnObjectCompare(dst.data(), size).Object(copy, src.object());

        // A copy of the copy takes the same room.
        EXPECT_EQ(size, nnCalcObjectSize(copy));
    }
}

TEST(nnObjectCopy, CubeLayoutHasTheDocumentedSize)
{
    Loaded cube(NnUnitCube());
    // header, materials (entry, descriptor, colour, logic), vertices (entry,
    // descriptor, array, 8 positions), primitives (entry, descriptor, count,
    // pointer, 14 indexes), node, subobject and mesh set.
    EXPECT_EQ(88u + (8 + 28 + 76 + 40) + (8 + 36 + 20 + 96) + (8 + 32 + 4 + 4 + 28) + 144 + (20 + 48),
              nnCalcObjectSize(cube.object()));
    // The bind copy leaves vertex and index data to the buffers.
    EXPECT_EQ(88u + (8 + 28 + 76 + 40) + (8 + 36 + 20) + (8 + 32 + 4 + 4) + 144 + (20 + 48),
              nnCalcBindBufferObjectSizeGL(cube.object(), 0));
}

TEST(nnObjectCopy, SharedBlocksAreCopiedOnceAndANullBackColourTakesNoSpace)
{
    NnObjectDesc two = NnUnitCube();
    two.materials.resize(2);  // both colour 0 and logic 0
    Loaded shared(two);
    const NNS_OBJECT* o = shared.object();
    EXPECT_EQ(16u + 2 * 28 + 76 + 40, nnCopyMaterialList(nullptr, o->materials, 2));

    two.colors.push_back(two.colors[0]);
    two.logics.push_back(two.logics[0]);
    two.materials[1].color = 1;
    two.materials[1].logic = 1;
    Loaded apart(two);
    EXPECT_EQ(16u + 2 * 28 + 2 * 76 + 2 * 40, nnCopyMaterialList(nullptr, apart.object()->materials, 2));

    two.materials[1].backColor = 0;  // the first material's front block, in the back slot
    two.materials[0].backColor = 1;  // the second's front block, in the first's back slot
    Loaded crossed(two);
    EXPECT_EQ(16u + 2 * 28 + 2 * 76 + 2 * 40, nnCopyMaterialList(nullptr, crossed.object()->materials, 2));
    Buffer dst(nnCalcObjectSize(crossed.object()));
    nnCopyObject(dst.data(), crossed.object(), 0);
    const auto* copy = static_cast<const NNS_OBJECT*>(dst.data());
    const NNS_MATERIAL_GL_DESC *m0 = copy->materials[0].gl, *m1 = copy->materials[1].gl;
    EXPECT_EQ(m0->color, m1->backColor);
    EXPECT_EQ(m0->backColor, m1->color);
    EXPECT_NE(m0->color, m0->backColor);

    // Every layout: the kind 6, kind 1 and kind 2 materials share colour 0 and logic 0.
    Loaded every(NnEveryLayout());
    Buffer all(nnCalcObjectSize(every.object()));
    nnCopyObject(all.data(), every.object(), 0);
    const auto* c = static_cast<const NNS_OBJECT*>(all.data());
    EXPECT_EQ(c->materials[0].std->color, c->materials[1].gl->color);
    EXPECT_EQ(c->materials[0].std->color, c->materials[2].std->color);
    EXPECT_EQ(c->materials[0].std->logic, c->materials[2].std->logic);
    EXPECT_NE(c->materials[1].gl->backColor, c->materials[1].gl->color);
}

// Vertex data arrays as the copy lays them out: each from its own source, vertex
// count times its stride, aligned to a word; an interleaved array's bytes past its
// last element are not read from the source.
TEST(nnObjectCopy, ArraysAreGatheredOneByOne)
{
    Loaded strip(NnSkinnedStrip());
    const NNS_VTXLIST_GL_DESC* src = strip.object()->vtxLists[0].gl;
    Buffer dst(nnCopyVertexList(nullptr, strip.object()->vtxLists, 1));
    // entry, descriptor, four arrays, positions 6x12, normals 6x12, weights 6x1 (+2),
    // indexes 6x2, matrix ids 3x2 (+2).
    EXPECT_EQ(8u + 36 + 80 + 72 + 72 + 8 + 12 + 8, dst.size);
    nnCopyVertexList(dst.data(), strip.object()->vtxLists, 1);
    const auto* e = static_cast<const NNS_VTXLISTPTR*>(dst.data());
    const NNS_VTXLIST_GL_DESC* d = e->gl;
    EXPECT_EQ(72 + 72 + 8 + 12, d->dataSize);
    EXPECT_EQ(d->data, d->arrays[0].data);
    EXPECT_EQ(static_cast<uint8_t*>(d->arrays[0].data) + 72, d->arrays[1].data);
    EXPECT_EQ(static_cast<uint8_t*>(d->arrays[1].data) + 72, d->arrays[2].data);
    EXPECT_EQ(static_cast<uint8_t*>(d->arrays[2].data) + 8, d->arrays[3].data);
    NnObjectCompare(dst.data(), dst.size).GlArrays(*d, *src);
    // The normal array starts 8 bytes into each 12-byte vertex: its last 8 bytes in
    // the copy are zero, not the weights that follow in the source.
    const uint8_t* tail = static_cast<const uint8_t*>(d->arrays[1].data) + 5 * 12 + 4;
    EXPECT_EQ(0, tail[0] | tail[1] | tail[2] | tail[3] | tail[4] | tail[5] | tail[6] | tail[7]);
}

TEST(nnObjectCopy, MeasuresCountWhatTheObjectHoldsAndWhatADrawSubmits)
{
    Loaded every(NnEveryLayout());
    const NNS_OBJECT* o = every.object();
    NNS_OBJECT_MEASURE st, dr;
    nnSetUpObjectMeasure(&st);
    nnSetUpObjectMeasure(&dr);
    EXPECT_EQ(o, nnCalcObjectMeasure(&st, nullptr, o, nullptr, nullptr, 0x307, 0, 0));
    // objects, subobjects, nodes, matrices, vertices, primitives, mesh sets, materials, textures
    const NNS_OBJECT_MEASURE staticWant{1, 3, 3, 3, 39, 9, 7, 3, 2};
    EXPECT_EQ(0, std::memcmp(&staticWant, &st, sizeof st));

    struct Case {
        const char* name;
        std::vector<uint32_t> status;  // empty: no status list
        uint32_t mask;
        NNS_OBJECT_MEASURE want;
    };
    const Case cases[] = {
        {"everything", {}, 0x307, {1, 3, 3, 10, 39, 9, 7, 6, 10}},
        // The drawers widen 0x80000000; the measure takes the mask as it is.
        {"mask not widened", {}, 0x80000000u, {0, 0, 3, 0, 0, 0, 0, 0, 0}},
        {"rigid only", {}, 0x101, {1, 1, 3, 4, 20, 5, 4, 4, 7}},
        {"node 1 hidden", {0, 1, 0}, 0x307, {1, 3, 2, 9, 28, 6, 5, 3, 4}},
        {"every node hidden", {1, 1, 1}, 0x307, {0, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"other status bits", {0x400, 0x10, 0x2}, 0x307, {1, 3, 3, 10, 39, 9, 7, 6, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nnSetUpObjectMeasure(&dr);
        nnCalcObjectMeasure(nullptr, &dr, o, nullptr, c.status.empty() ? nullptr : c.status.data(), c.mask, 0, 0);
        const uint32_t* got = &dr.objects;
        const uint32_t* want = &c.want.objects;
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(want[i], got[i]) << "counter " << i;
    }
    // Measures add up.
    nnSetUpObjectMeasure(&dr);
    nnCalcObjectMeasure(&dr, &dr, o, nullptr, nullptr, 0x307, 0, 0);
    EXPECT_EQ(2u, dr.objects);
    EXPECT_EQ(78u, dr.vertices);
}

TEST(nnObjectCopy, CountSubObjectWidensTheMaskForEverything)
{
    Loaded every(NnEveryLayout());  // kinds 0x201, 0x101, 0x202
    const std::pair<uint32_t, int32_t> cases[] = {
        {0x80000000u, 3}, {0x307, 3}, {0x300, 0}, {0x1, 0}, {0x101, 1}, {0x203, 2}, {0x204, 0},
    };
    for (auto [mask, n] : cases)
        EXPECT_EQ(n, nnCountSubObject(every.object(), mask)) << std::hex << mask;
}

// Without buffer objects (no name is ever handed out) a bind leaves every list in
// memory and drawable, and flags none of them as buffered.
TEST(nnObjectCopy, BindingWithoutBuffersKeepsTheListsInMemory)
{
    NnGlRecorder gl;
    Loaded every(NnEveryLayout());
    const NNS_OBJECT* o = every.object();
    const size_t size = nnCalcBindBufferObjectSizeGL(o, 0);
    EXPECT_TRUE(gl.Calls().empty()) << "sizing makes GL calls";
    Buffer dst(size);
    EXPECT_EQ(size, nnBindBufferObjectGL(dst.data(), o, 0));
    EXPECT_TRUE(dst.GuardIntact());
    const auto* copy = static_cast<const NNS_OBJECT*>(dst.data());
    EXPECT_EQ(o->flags | NND_OBJECT_IN_BUFFER | NND_OBJECT_COPY, copy->flags);
    for (int32_t i = 0; i < o->vtxListCount; ++i) {
        EXPECT_EQ(o->vtxLists[i].kind, copy->vtxLists[i].kind);
        if (o->vtxLists[i].kind & NND_VTXLIST_GL) {
            EXPECT_EQ(0u, copy->vtxLists[i].gl->buffer);
            EXPECT_EQ(o->vtxLists[i].gl->arrays[0].data, copy->vtxLists[i].gl->arrays[0].data);
        }
    }
    for (int32_t i = 0; i < o->primListCount; ++i)
        EXPECT_EQ(o->primLists[i].kind, copy->primLists[i].kind);
    int generated = 0;
    for (const NnGlCall& c : gl.Calls())
        generated += c.name == "glGenBuffers";
    EXPECT_EQ(4, generated);  // two GL vertex lists, two GL primitive lists

    // The skinned list kept in memory by flag 0x1: its data block copied whole, the
    // array pointers moved with it.
    Buffer kept(nnCalcBindBufferObjectSizeGL(o, NND_BIND_KEEP_SKINNED));
    EXPECT_EQ(size + 92, kept.size);  // the 90-byte block, aligned
    nnBindBufferObjectGL(kept.data(), o, NND_BIND_KEEP_SKINNED);
    const auto* k = static_cast<const NNS_OBJECT*>(kept.data());
    const NNS_VTXLIST_GL_DESC* d = k->vtxLists[0].gl;
    NnObjectCompare cmp(kept.data(), kept.size);
    EXPECT_TRUE(cmp.Inside(d->data, 90));
    cmp.GlArrays(*d, *o->vtxLists[0].gl);
    EXPECT_EQ(static_cast<uint8_t*>(d->data) + 72, d->arrays[2].data);
}

// Copies and buffer binding carry a list's data block and rebase what points into
// it, so the checker refuses strips and arrays outside their blocks (arrays only
// where the object does not keep them apart).
TEST(nnObjectCopy, CheckedImagesKeepStripsAndArraysInTheirDataBlocks)
{
    struct Case {
        const char* name;
        bool separate;
        int32_t vtxDataSize, primDataSize;
        NnBinCheckResult want;
    };
    const Case cases[] = {
        {"as built", false, 96, 28, NND_BINCHECK_OK},
        {"strip past its block", false, 96, 26, NND_BINCHECK_RANGE},
        {"array past its block", false, 90, 28, NND_BINCHECK_RANGE},
        {"arrays kept apart", true, 90, 28, NND_BINCHECK_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NnObjectDesc d = NnUnitCube();
        if (c.separate)
            d.flags |= NND_OBJECT_SEPARATE_ARRAYS;
        NnImageBuilder b;
        NnWriteObject(b, d);
        std::vector<uint32_t> words = b.Build();
        // Find the descriptors through a relocated twin; sizes are not pointers, so
        // they sit at the same offsets in the stored image.
        NnRelocatedImage twin(b);
        const NNS_OBJECT* o = twin.Object();
        auto offsetOf = [&](const void* p) {
            return size_t(static_cast<const uint8_t*>(p) - reinterpret_cast<const uint8_t*>(twin.words.data())) / 4;
        };
        words[offsetOf(&o->vtxLists[0].gl->dataSize)] = uint32_t(c.vtxDataSize);
        words[offsetOf(&static_cast<NNS_PRIMLIST_GL_DESC*>(o->primLists[0].desc)->dataSize)] =
            uint32_t(c.primDataSize);
        EXPECT_EQ(c.want, nnCheckBinImageResult(words.data(), uint32_t(words.size() * 4)));
    }
}

// A table that names buffers but cannot map them.
namespace unmappable {
GLuint next = 100;
std::vector<GLuint> deleted;
void Gen(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = next++;
}
void Del(GLsizei n, const GLuint* names) { deleted.insert(deleted.end(), names, names + n); }
}  // namespace unmappable

TEST(nnObjectCopy, AMappingThatFailsLeavesTheListInMemory)
{
    NnGlTable t = nn_gl_recorder::kTable;
    t.GenBuffers = unmappable::Gen;
    t.DeleteBuffers = unmappable::Del;
    nnSetGlTable(&t);
    NnObjectDesc d = NnUnitCube();
    d.flags |= NND_OBJECT_SEPARATE_ARRAYS;  // filled array by array through a mapping
    Loaded cube(d);
    NNS_OBJECT* o = cube.object();
    const void* positions = o->vtxLists[0].gl->arrays[0].data;
    nnBindBufferObjectDirectGL(o, 0);
    EXPECT_EQ(NND_VTXLIST_GL, o->vtxLists[0].kind);
    EXPECT_EQ(0u, o->vtxLists[0].gl->buffer);
    EXPECT_EQ(positions, o->vtxLists[0].gl->arrays[0].data);
    ASSERT_EQ(1u, unmappable::deleted.size());
    EXPECT_EQ(100u, unmappable::deleted[0]);
    // The index data need no mapping and go up.
    EXPECT_EQ(NND_PRIMLIST_GL | NND_PRIMLIST_GL_BUFFER, o->primLists[0].kind);
    EXPECT_EQ(101u, static_cast<NNS_PRIMLIST_GL_DESC*>(o->primLists[0].desc)->buffer);

    // A copy of a buffered list whose buffers cannot be mapped is left out of drawing.
    Buffer dst(nnCalcObjectSize(o));
    nnCopyObject(dst.data(), o, 0);
    EXPECT_EQ(0u, static_cast<const NNS_OBJECT*>(dst.data())->primLists[0].kind);
    nnSetGlTable(nullptr);
}

} // namespace
