// Pliable objects without a display: the layout the builder writes, the four blend
// routines against each other and against a double-precision blend, and which
// lists a node status list leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nnlib/DrawObj/nnPliable.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/fixtures/NnGuardedList.h"
#include "tests/fixtures/NnRelocatedImage.h"

namespace {

// One skinned GL vertex list in memory, its object, mesh set and node.
struct SkinnedList {
    std::vector<uint8_t> data;
    std::vector<NNS_VTXARRAY_GL> arrays;
    std::vector<uint16_t> ids = {3, 0, 2, 1};
    NNS_VTXLIST_GL_DESC desc{};
    NNS_VTXLISTPTR entry{};
    NNS_OBJECT_MESHSET meshSet{};
    NNS_OBJECT_SUBOBJ subobj{};
    NNS_OBJECT object{};

    struct Spec {
        int influences;      // matrix indexes per vertex
        uint32_t posType;    // GL_FLOAT or GL_SHORT
        uint32_t vecType;    // GL_BYTE, GL_SHORT or GL_FLOAT; 0: no vector arrays
        bool tangents;       // tangent and binormal arrays too
        uint32_t extra;      // 0x40000000, 0x10000000
    };

    template <class T> uint32_t Put(const std::vector<T>& v)
    {
        const uint32_t at = uint32_t(data.size());
        const uint8_t* p = reinterpret_cast<const uint8_t*>(v.data());
        data.insert(data.end(), p, p + v.size() * sizeof(T));
        while (data.size() % 4)
            data.push_back(0);
        return at;
    }

    std::vector<uint8_t> Vectors(uint32_t type, int vertices, int seed)
    {
        std::vector<uint8_t> out;
        for (int i = 0; i < vertices * 3; ++i) {
            const float f = std::sin(float(i * 7 + seed));
            if (type == GL_BYTE) {
                out.push_back(uint8_t(int8_t(f * 127)));
            } else if (type == GL_SHORT) {
                const int16_t s = int16_t(f * 32767);
                out.insert(out.end(), reinterpret_cast<const uint8_t*>(&s), reinterpret_cast<const uint8_t*>(&s) + 2);
            } else {
                out.insert(out.end(), reinterpret_cast<const uint8_t*>(&f), reinterpret_cast<const uint8_t*>(&f) + 4);
            }
        }
        return out;
    }

    explicit SkinnedList(const Spec& s, int vertices = 9)
    {
        std::vector<uint32_t> offsets;
        uint32_t format = NND_VTXFMT_POSITION | NND_VTXFMT_MTXINDEX | s.extra;
        if (s.posType == GL_SHORT) {
            std::vector<int16_t> p;
            for (int v = 0; v < vertices; ++v)
                p.insert(p.end(), {int16_t(100 * v - 300), int16_t(37 * v), int16_t(-50 + v), 128});
            arrays.push_back({NND_VTXFMT_POSITION, 4, GL_SHORT, 8, (void*)uintptr_t(Put(p))});
        } else {
            std::vector<float> p;
            for (int v = 0; v < vertices; ++v)
                p.insert(p.end(), {0.5f * float(v) - 1.0f, std::cos(float(v)), 0.25f * float(v)});
            arrays.push_back({NND_VTXFMT_POSITION, 3, GL_FLOAT, 12, (void*)uintptr_t(Put(p))});
        }
        if (s.influences > 1) {
            std::vector<uint8_t> w;
            for (int v = 0; v < vertices; ++v)
                for (int k = 0; k < s.influences - 1; ++k)
                    w.push_back(uint8_t((v * 53 + k * 31) % (256 / s.influences)));
            format |= NND_VTXFMT_WEIGHT;
            arrays.push_back({NND_VTXFMT_WEIGHT, s.influences - 1, GL_UNSIGNED_BYTE, s.influences - 1,
                              (void*)uintptr_t(Put(w))});
        }
        std::vector<uint8_t> idx;
        for (int v = 0; v < vertices; ++v)
            for (int k = 0; k < s.influences; ++k)
                idx.push_back(uint8_t((v + k) % 4));
        arrays.push_back({NND_VTXFMT_MTXINDEX, s.influences, GL_UNSIGNED_BYTE, s.influences, (void*)uintptr_t(Put(idx))});
        if (s.vecType) {
            const int size = s.vecType == GL_BYTE ? 1 : s.vecType == GL_SHORT ? 2 : 4;
            uint32_t kinds[3] = {NND_VTXFMT_NORMAL, NND_VTXFMT_TANGENT, NND_VTXFMT_BINORMAL};
            for (int a = 0; a < (s.tangents ? 3 : 1); ++a) {
                format |= kinds[a];
                arrays.push_back({kinds[a], 3, s.vecType, 3 * size, (void*)uintptr_t(Put(Vectors(s.vecType, vertices, a)))});
            }
        }
        // A colour array rides along unblended.
        std::vector<uint8_t> col;
        for (int v = 0; v < vertices * 4; ++v)
            col.push_back(uint8_t(v * 9));
        format |= NND_VTXFMT_COLOR;
        arrays.push_back({NND_VTXFMT_COLOR, 4, GL_UNSIGNED_BYTE, 4, (void*)uintptr_t(Put(col))});
        for (NNS_VTXARRAY_GL& a : arrays)
            a.data = data.data() + uintptr_t(a.data);
        desc.format = format;
        desc.vertexCount = vertices;
        desc.arrayCount = int32_t(arrays.size());
        desc.arrays = arrays.data();
        desc.dataSize = int32_t(data.size());
        desc.data = data.data();
        desc.matrixIdCount = int32_t(ids.size());
        desc.matrixIds = ids.data();
        entry = {NND_VTXLIST_GL, {&desc}};
        subobj = {NND_SUBOBJ_KIND1 | NND_SUBOBJ_SKINNED, 1, &meshSet, 0, nullptr};
        object.vtxListCount = 1;
        object.vtxLists = &entry;
        object.subobjCount = 1;
        object.subobjs = &subobj;
        object.nodeCount = 1;
        object.version = 3;
    }
};

std::vector<NNS_MATRIX> Palette()
{
    std::vector<NNS_MATRIX> m(4);
    for (int i = 0; i < 4; ++i) {
        nnMakeTranslateMatrix(&m[size_t(i)], float(i) - 1.5f, 0.5f * float(i), 2.0f);
        nnRotateXYZMatrix(&m[size_t(i)], &m[size_t(i)], 3000 * i, -2000 * i + 500, 7000);
        nnScaleMatrix(&m[size_t(i)], &m[size_t(i)], 1.0f + 0.25f * float(i), 1.0f, 0.75f);
    }
    return m;
}

std::vector<uint8_t> Build(const NNS_OBJECT& o, uint32_t flags = 0)
{
    std::vector<uint8_t> buf(size_t(nnCalcPliableObjectBufferSize(&o, flags)) + 64, 0xCD);
    EXPECT_EQ(nnCalcPliableObjectBufferSize(&o, flags), nnInitPliableObject(buf.data(), &o, flags));
    for (size_t i = size_t(nnCalcPliableObjectBufferSize(&o, flags)); i < buf.size(); ++i)
        EXPECT_EQ(0xCD, buf[i]) << "written past the size at " << i;
    return buf;
}

const NNS_VTXARRAY_GL* Find(const NNS_VTXLIST_GL_DESC* d, uint32_t kind)
{
    for (int32_t i = 0; i < d->arrayCount; ++i)
        if (d->arrays[i].kind == kind)
            return &d->arrays[i];
    return nullptr;
}

// The blend in double precision, straight from the definition.
struct Reference {
    double pos[3], vec[3][3];
};
Reference Blend(const SkinnedList& l, const std::vector<NNS_MATRIX>& pal, int v)
{
    const NNS_VTXLIST_GL_DESC& d = l.desc;
    const bool defaults = (d.format & NND_VTXFMT_NO_NTB) != 0;
    auto decode = [](const NNS_VTXARRAY_GL* a, int v, double out[3], bool position) {
        const uint8_t* p = static_cast<const uint8_t*>(a->data) + size_t(v) * size_t(a->stride);
        for (int i = 0; i < 3; ++i) {
            if (a->type == GL_FLOAT) {
                float f;
                std::memcpy(&f, p + 4 * i, 4);
                out[i] = f;
            } else if (a->type == GL_SHORT) {
                int16_t s, w;
                std::memcpy(&s, p + 2 * i, 2);
                std::memcpy(&w, p + 6, 2);
                out[i] = position ? double(s) / w : (s + 0.5) * 2 / 65535;
            } else {
                out[i] = (int8_t(p[i]) + 0.5) * 2 / 255;
            }
        }
    };
    Reference r{};
    double p[3], vec[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    decode(Find(&d, NND_VTXFMT_POSITION), v, p, true);
    const uint32_t kinds[3] = {NND_VTXFMT_NORMAL, NND_VTXFMT_TANGENT, NND_VTXFMT_BINORMAL};
    for (int a = 0; a < 3; ++a)
        if (!defaults && Find(&d, kinds[a]))
            decode(Find(&d, kinds[a]), v, vec[a], false);
    if (defaults && (d.format & NND_VTXFMT_TANGENT_NEGATIVE))
        vec[1][0] = -1;
    const NNS_VTXARRAY_GL* idx = Find(&d, NND_VTXFMT_MTXINDEX);
    const NNS_VTXARRAY_GL* wgt = Find(&d, NND_VTXFMT_WEIGHT);
    const int n = idx->components;
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        double w;
        if (k < n - 1) {
            w = static_cast<const uint8_t*>(wgt->data)[v * (n - 1) + k] / 255.0;
            sum += w;
        } else {
            w = 1 - sum;
        }
        const float* m = pal[l.ids[static_cast<const uint8_t*>(idx->data)[v * n + k]]].m;
        auto e = [m](int r, int c) { return double(m[c * 4 + r]); };
        for (int i = 0; i < 3; ++i)
            r.pos[i] += w * (e(i, 0) * p[0] + e(i, 1) * p[1] + e(i, 2) * p[2] + e(i, 3));
        // Inverse transpose of the 3 x 3 part, by cofactors.
        double cof[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
                cof[i][j] = e(i1, j1) * e(i2, j2) - e(i1, j2) * e(i2, j1);
            }
        const double det = e(0, 0) * cof[0][0] + e(0, 1) * cof[0][1] + e(0, 2) * cof[0][2];
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < 3; ++i)
                r.vec[a][i] += w * (cof[i][0] * vec[a][0] + cof[i][1] * vec[a][1] + cof[i][2] * vec[a][2]) / det;
    }
    return r;
}

std::vector<float> WorkFloats(const NNS_VTXLIST_GL_DESC* w)
{
    std::vector<float> out;
    for (int32_t a = 0; a < w->arrayCount; ++a)
        if (w->arrays[a].type == GL_FLOAT) {
            const float* f = static_cast<const float*>(w->arrays[a].data);
            out.insert(out.end(), f, f + 3 * w->vertexCount);
        }
    return out;
}

// Every routine a vertex set admits gives the general routine's result to the bit,
// and all of them the double-precision blend within 1e-5.
TEST(PliableBlend, RoutinesAgreeBitForBitAndWithADoubleBlend)
{
    const std::vector<NNS_MATRIX> pal = Palette();
    const std::vector<SkinnedList::Spec> specs = {
        {1, GL_FLOAT, GL_FLOAT, false, 0},
        {2, GL_SHORT, GL_BYTE, false, 0},
        {3, GL_FLOAT, GL_SHORT, true, 0},
        {4, GL_SHORT, GL_FLOAT, true, 0},
        {2, GL_FLOAT, 0, false, NND_VTXFMT_NO_NTB},
        {4, GL_FLOAT, 0, false, NND_VTXFMT_NO_NTB | NND_VTXFMT_TANGENT_NEGATIVE},
        {3, GL_SHORT, 0, false, NND_VTXFMT_NO_NTB | NND_VTXFMT_TANGENT_NEGATIVE},
        {1, GL_FLOAT, 0, false, NND_VTXFMT_NO_NTB},
        {3, GL_FLOAT, 0, false, 0},  // no vectors: the general routine alone
    };
    const NnPliableBlend expected[] = {NND_PLIABLE_BLEND_NORMAL,  NND_PLIABLE_BLEND_NORMAL,  NND_PLIABLE_BLEND_NTB,
                                       NND_PLIABLE_BLEND_NTB,     NND_PLIABLE_BLEND_DEFAULT, NND_PLIABLE_BLEND_DEFAULT,
                                       NND_PLIABLE_BLEND_DEFAULT, NND_PLIABLE_BLEND_DEFAULT, NND_PLIABLE_BLEND_GENERAL};
    for (size_t c = 0; c < specs.size(); ++c) {
        SCOPED_TRACE(c);
        SkinnedList l(specs[c]);
        std::vector<uint8_t> buf = Build(l.object);
        auto* p = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
        const NNS_VTXLIST_GL_DESC* w = p->vtxLists[0].gl;
        ASSERT_NE(nullptr, w);
        const NnPliableBlend chosen = nnChoosePliableBlend(&l.desc, w);
        EXPECT_EQ(expected[c], chosen);
        EXPECT_EQ(chosen, nnBlendPliableVertexList(chosen, &l.desc, nullptr, w, nullptr, pal.data()));
        const std::vector<float> fast = WorkFloats(w);
        EXPECT_EQ(NND_PLIABLE_BLEND_GENERAL,
                  nnBlendPliableVertexList(NND_PLIABLE_BLEND_GENERAL, &l.desc, nullptr, w, nullptr, pal.data()));
        const std::vector<float> general = WorkFloats(w);
        ASSERT_EQ(fast.size(), general.size());
        EXPECT_EQ(0, std::memcmp(fast.data(), general.data(), fast.size() * 4));

        const NNS_VTXARRAY_GL* kinds[4] = {Find(w, NND_VTXFMT_POSITION), Find(w, NND_VTXFMT_NORMAL),
                                           Find(w, NND_VTXFMT_TANGENT), Find(w, NND_VTXFMT_BINORMAL)};
        for (int v = 0; v < l.desc.vertexCount; ++v) {
            const Reference r = Blend(l, pal, v);
            for (int a = 0; a < 4; ++a) {
                if (!kinds[a])
                    continue;
                const float* got = static_cast<const float*>(kinds[a]->data) + 3 * v;
                const double* want = a == 0 ? r.pos : r.vec[a - 1];
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(want[i], got[i], 1e-5) << "vertex " << v << " array " << a << " axis " << i;
            }
        }
    }
}

// The builder's layout: work format and arrays as the source dictates, colours
// copied, vectors zeroed, the owner map from the mesh sets; a null destination
// sizes without writing.
TEST(PliableBuild, WorkListsFollowTheSourceFormat)
{
    SkinnedList l({2, GL_SHORT, GL_BYTE, false, NND_VTXFMT_NO_NTB | NND_VTXFMT_TANGENT_NEGATIVE});
    l.meshSet.node = 0;
    std::vector<uint8_t> buf = Build(l.object);
    auto* p = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
    EXPECT_EQ(&l.object, p->object);
    EXPECT_EQ(nnCalcPliableObjectBufferSize(&l.object, 0), p->size);
    EXPECT_EQ(reinterpret_cast<NNS_VTXLISTPTR*>(buf.data() + 16), p->vtxLists);
    EXPECT_EQ(0, nnPliableOwnerMap(p)[0]);
    const NNS_VTXLIST_GL_DESC* w = p->vtxLists[0].gl;
    EXPECT_EQ(NND_VTXLIST_GL, p->vtxLists[0].kind);
    EXPECT_EQ(uint32_t(NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL | NND_VTXFMT_COLOR | NND_VTXFMT_TANGENT |
                       NND_VTXFMT_BINORMAL),
              w->format);
    EXPECT_EQ(0, w->matrixIdCount);
    // Source order (position, normal, colour), then the default tangent and binormal.
    const uint32_t kinds[] = {NND_VTXFMT_POSITION, NND_VTXFMT_NORMAL, NND_VTXFMT_COLOR, NND_VTXFMT_TANGENT,
                              NND_VTXFMT_BINORMAL};
    ASSERT_EQ(5, w->arrayCount);
    for (int a = 0; a < 5; ++a)
        EXPECT_EQ(kinds[a], w->arrays[a].kind);
    EXPECT_EQ(uint32_t(GL_FLOAT), w->arrays[1].type);
    EXPECT_EQ(9 * 12 * 4 + 9 * 4, w->dataSize);
    EXPECT_EQ(0, std::memcmp(w->arrays[2].data, Find(&l.desc, NND_VTXFMT_COLOR)->data, 36));
    const float* zeros = static_cast<const float*>(w->arrays[0].data);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(0.0f, zeros[i]);
    // The arrays lie one after another.
    EXPECT_EQ(static_cast<uint8_t*>(w->arrays[0].data) + 108, w->arrays[1].data);
    EXPECT_EQ(w->data, w->arrays[0].data);

    // An object without skinned lists: header, a zero entry and the map.
    SkinnedList plain({1, GL_FLOAT, GL_FLOAT, false, 0});
    plain.desc.format &= ~uint32_t(NND_VTXFMT_MTXINDEX);
    plain.object.version = 2;
    std::vector<uint8_t> b2 = Build(plain.object);
    auto* p2 = reinterpret_cast<NNS_PLIABLEOBJ*>(b2.data());
    EXPECT_EQ(16 + 8 + 4, p2->size);
    EXPECT_EQ(0u, p2->vtxLists[0].kind);
    EXPECT_EQ(nullptr, p2->vtxLists[0].gl);
    const std::vector<NNS_MATRIX> pal = Palette();
    nnCalcPliableObject(p2, pal.data(), 0);  // nothing to blend
}

// An interleaved source whose colours do not start the block: their last stride
// runs past the block, which ends at an unreadable page. The build copies the
// colours' own bytes only (in a child process, where a fault ends the child alone).
TEST(PliableBuild, InterleavedColoursAreReadToTheirLastElementOnly)
{
    SkinnedList l({1, GL_FLOAT, 0, false, 0}, 3);
    std::vector<uint8_t> colours(static_cast<const uint8_t*>(Find(&l.desc, NND_VTXFMT_COLOR)->data),
                                 static_cast<const uint8_t*>(Find(&l.desc, NND_VTXFMT_COLOR)->data) + 12);
    NnGuardedList guarded(&l.desc);
    ASSERT_TRUE(guarded.ready());
    ASSERT_NE(l.desc.arrays[0].data, Find(&l.desc, NND_VTXFMT_COLOR)->data);
    EXPECT_EXIT(
        {
            std::vector<uint8_t> buf(size_t(nnCalcPliableObjectBufferSize(&l.object, 0)));
            nnInitPliableObject(buf.data(), &l.object, 0);
            const auto* p = reinterpret_cast<const NNS_PLIABLEOBJ*>(buf.data());
            const NNS_VTXARRAY_GL* c = Find(p->vtxLists[0].gl, NND_VTXFMT_COLOR);
            // The work colours keep the source's stride: element v lies v strides in.
            bool same = c != nullptr;
            for (int v = 0; same && v < 3; ++v)
                same = std::memcmp(static_cast<const uint8_t*>(c->data) + v * c->stride, &colours[size_t(4 * v)],
                                   4) == 0;
            std::exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A status list hiding a list's owner leaves its work data as they were; a list no
// mesh set owns is blended all the same; before version 3 the visible mesh sets
// choose the lists.
TEST(PliableBlend, StatusListSkipsHiddenOwners)
{
    const std::vector<NNS_MATRIX> pal = Palette();
    struct Case {
        int32_t version;
        int32_t meshSetNode;
        int32_t vtxListOfMeshSet;  // 0, or 1 for a second list so that list 0 has no owner
        uint32_t status[2];
        bool blended;
    } cases[] = {
        {3, 1, 0, {0, 1}, false},
        {3, 1, 0, {1, 0}, true},
        {3, 0, 1, {1, 1}, true},   // owner map -1: not hidden
        {2, 1, 0, {0, 1}, false},
        {2, 0, 0, {0, 1}, true},
        {2, 0, 1, {0, 0}, false},  // no mesh set uses list 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version * 100 + c.meshSetNode * 10 + c.vtxListOfMeshSet);
        SkinnedList l({2, GL_FLOAT, GL_FLOAT, false, 0});
        NNS_VTXLISTPTR lists[2] = {l.entry, {0, {nullptr}}};
        l.object.vtxListCount = 2;
        l.object.vtxLists = lists;
        l.object.nodeCount = 2;
        l.object.version = c.version;
        l.meshSet.node = c.meshSetNode;
        l.meshSet.vtxList = c.vtxListOfMeshSet;
        std::vector<uint8_t> buf = Build(l.object);
        auto* p = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
        nnCalcPliableObjectNodeStatusList(p, pal.data(), c.status);
        const std::vector<float> got = WorkFloats(p->vtxLists[0].gl);
        bool allZero = true;
        for (float f : got)
            allZero = allZero && f == 0.0f;
        EXPECT_EQ(!c.blended, allZero);
        // Without a status list everything is blended.
        nnCalcPliableObjectNodeStatusList(p, pal.data(), nullptr);
        const std::vector<float> all = WorkFloats(p->vtxLists[0].gl);
        EXPECT_NE(0.0f, all[0]);
    }
}

// The fixture's skinned strip, built from a relocated image: short positions over
// w = 256 and byte normals blended along the three-node chain.
TEST(PliableBlend, SkinnedStripFromAnImage)
{
    NnImageBuilder b;
    NnWriteObject(b, NnSkinnedStrip());
    NnRelocatedImage img(b);
    const NNS_OBJECT* o = img.Object();
    std::vector<uint8_t> buf = Build(*o);
    auto* p = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
    NNS_MATRIX pal[3];
    nnMakeUnitMatrix(&pal[0]);
    nnMakeTranslateMatrix(&pal[1], 0, 1, 0);
    nnMakeTranslateMatrix(&pal[2], 0, 2, 0);
    nnCalcPliableObject(p, pal, 0);
    const NNS_VTXLIST_GL_DESC* w = p->vtxLists[0].gl;
    const float* pos = static_cast<const float*>(w->arrays[0].data);
    // Vertex 2: x = 1, y = -0.5, 128/255 on palette entry 1 and the rest on entry 2.
    EXPECT_NEAR(1.0f, pos[6], 1e-6);
    EXPECT_NEAR(-0.5f + (128.0f + 2.0f * 127.0f) / 255.0f, pos[7], 1e-6);
    // Vertex 5 takes all of matrix 2.
    EXPECT_NEAR(0.5f + 2.0f, pos[16], 1e-6);
    const float* nrm = static_cast<const float*>(w->arrays[1].data);
    EXPECT_NEAR(127.5f * 2 / 255, nrm[2], 1e-6);
}

// With init flag 0x2 a list whose buffer object cannot be made is left out (the
// recording table names no buffer and maps nothing), and blending skips it.
TEST(PliableBuild, BufferThatCannotBeMadeLeavesTheListOut)
{
    SkinnedList l({2, GL_FLOAT, GL_FLOAT, false, 0});
    NnGlRecorder rec;
    std::vector<uint8_t> buf = Build(l.object, NND_PLIABLE_GL_BUFFER);
    auto* p = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
    EXPECT_EQ(0u, p->vtxLists[0].kind);
    EXPECT_EQ(1u, std::count_if(rec.Calls().begin(), rec.Calls().end(),
                                [](const NnGlCall& c) { return c.name == "glGenBuffers"; }));
    const std::vector<NNS_MATRIX> pal = Palette();
    nnCalcPliableObject(p, pal.data(), 0);
    EXPECT_EQ(1, nnDeleteBufferPliableObjectGL(p));
}

// The draws, seen through the recording table and a material callback: the
// skinned subobjects only, each mesh set meeting its work list, one material step
// per mesh set for all instances.
std::vector<const NNS_VTXLISTPTR*> _seen;
NNE_BOOL SeeMaterial(NNS_DRAWCALLBACK_VAL* val)
{
    _seen.push_back(val->vtxListPtr);
    return 1;
}

int Count(const NnGlRecorder& rec, const char* name)
{
    return int(std::count_if(rec.Calls().begin(), rec.Calls().end(), [&](const NnGlCall& c) { return c.name == name; }));
}

TEST(PliableDraw, WorkListsOfSkinnedSubobjectsOnly)
{
    NnImageBuilder b;
    NnObjectDesc d = NnSkinnedStrip();
    // A rigid subobject over the same lists, which the pliable draws leave out.
    NnSubobjDesc rigid;
    rigid.meshSets = {{0, 0, 0, 0, 0}};
    d.subobjs.push_back(rigid);
    NnWriteObject(b, d);
    NnRelocatedImage img(b);
    std::vector<uint8_t> bufs[3] = {Build(*img.Object()), Build(*img.Object()), Build(*img.Object())};
    const NNS_PLIABLEOBJ* p[3];
    for (int i = 0; i < 3; ++i)
        p[i] = reinterpret_cast<const NNS_PLIABLEOBJ*>(bufs[i].data());
    nnSetMaterialCallback(&SeeMaterial);
    {
        NnGlRecorder rec;
        _seen.clear();
        nnDrawPliableObject(p[0], nullptr, nullptr, NND_SUBOBJ_ALL, 0, 0);
        ASSERT_EQ(1u, _seen.size());
        EXPECT_EQ(&p[0]->vtxLists[0], _seen[0]);
        EXPECT_EQ(1, Count(rec, "glMultiDrawElements"));
        EXPECT_EQ(1, Count(rec, "glLoadIdentity"));
        EXPECT_EQ(1, Count(rec, "glLockArraysEXT"));
        rec.Clear();
        nnDrawPliableObject(p[0], nullptr, nullptr, NND_SUBOBJ_ALL, NND_DRAW_NOTHING, 0);
        // A mask whose only drawing kind the subobject lacks draws nothing.
        nnDrawPliableObject(p[0], nullptr, nullptr, NND_SUBOBJ_KIND2 | NND_SUBOBJ_SKINNED, 0, 0);
        EXPECT_EQ(0, Count(rec, "glMultiDrawElements"));
        EXPECT_EQ(0, Count(rec, "glBegin") + Count(rec, "glLoadMatrixf"));
    }
    {
        NnGlRecorder rec;
        _seen.clear();
        NNS_MATRIX m;
        nnMakeUnitMatrix(&m);
        const NNS_MATRIX* matrices[3] = {&m, nullptr, &m};
        const uint32_t hide = 1, show = 0;
        const uint32_t* status[3] = {&show, &hide, nullptr};
        nnDrawMultiPliableObject(p, matrices, status, NND_SUBOBJ_ALL, 0, 0, 3);
        ASSERT_EQ(1u, _seen.size());
        EXPECT_EQ(&p[0]->vtxLists[0], _seen[0]);
        EXPECT_EQ(2, Count(rec, "glMultiDrawElements"));
        EXPECT_EQ(2, Count(rec, "glLoadMatrixf"));
        EXPECT_EQ(0, Count(rec, "glLockArraysEXT"));
        rec.Clear();
        nnDrawMultiPliableObject(p, matrices, nullptr, NND_SUBOBJ_ALL, 0, 0, 0);
        EXPECT_TRUE(rec.Calls().empty());
    }
    nnSetMaterialCallback(nullptr);
}

} // namespace
