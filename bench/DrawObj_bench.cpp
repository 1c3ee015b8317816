// bench-libs: nnlib test_fixtures platform
//
// The object drawer's own cost, GL calls going to a table that only counts them:
// a frame of 200 rigid objects of 10 mesh sets (pairs sharing a vertex list)
// through nnDrawObject beside the same GL calls issued by hand, the minimum any
// drawer makes (compare the two ns per frame within one run); a frame of 100
// skinned objects of 10 mesh sets on the shader path and blended on the
// processor; and an object copy beside memcpy of as many bytes. The counters
// report GL calls, draw calls and array locks per frame: those counts are the
// stable figure.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "nnlib/DrawObj/nnDrawObject.h"
#include "nnlib/DrawObj/nnObjectCopy.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/nnBinImage.h"
#include "nnlib/nnGL.h"
#include "tests/fixtures/NnGlCounter.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace {

uint64_t gDraws, gLocks;

void CountDraw(GLenum, const GLsizei*, GLenum, const void* const*, GLsizei)
{
    ++NnGlCallCount();
    ++gDraws;
}
void CountBegin(GLenum)
{
    ++NnGlCallCount();
    ++gDraws;
}
void CountLock(GLint, GLsizei)
{
    ++NnGlCallCount();
    ++gLocks;
}

NnGlTable MakeTable()
{
    NnGlTable t = NnMakeCountingGlTable();
    t.MultiDrawElements = CountDraw;
    t.Begin = CountBegin;
    t.LockArraysEXT = CountLock;
    return t;
}
const NnGlTable kCounting = MakeTable();

constexpr int kMeshSets = 10;
constexpr int kObjects = 200;
constexpr int kSkinnedObjects = 100;

// A built image relocated in place; the object is its first chunk's main record.
struct Image {
    std::vector<uint32_t> words;
    const NNS_OBJECT* object = nullptr;

    explicit Image(const NnObjectDesc& d)
    {
        NnImageBuilder b;
        NnWriteObject(b, d);
        words = b.Build();
        if (!nnCheckBinImage(words.data(), uint32_t(words.size() * 4)))
            return;
        NNS_BINCNK_INFOHEADER info;
        std::memcpy(&info, words.data(), sizeof info);
        auto* bytes = reinterpret_cast<uint8_t*>(words.data());
        uint8_t* base = bytes + info.dataOffset;
        const auto* nof0 = reinterpret_cast<const NNS_BINCNK_NOF0HEADER*>(bytes + info.nof0Offset);
        const auto* entries = reinterpret_cast<const uint32_t*>(nof0 + 1);
        for (int32_t i = 0; i < nof0->count; ++i)
            *reinterpret_cast<uint32_t*>(base + (entries[i] & ~3u)) += uint32_t(uintptr_t(base));
        object = reinterpret_cast<const NNS_OBJECT*>(base + reinterpret_cast<NNS_BINCNK_DATAHEADER*>(base)->mainOffset);
    }
};

// Ten mesh sets over five vertex lists (each shared by two neighbours) of one preset.
NnObjectDesc TenMeshSets(NnObjectDesc o, uint32_t kind)
{
    const NnVtxListDesc list = o.vtxLists[0];
    o.vtxLists.assign(kMeshSets / 2, list);
    o.subobjs[0].kind = kind;
    o.subobjs[0].meshSets.clear();
    for (int m = 0; m < kMeshSets; ++m)
        o.subobjs[0].meshSets.push_back({0, 0, 0, m / 2, 0});
    return o;
}

const Image& Rigid()
{
    static const Image i(TenMeshSets(NnUnitCube(), NND_SUBOBJ_KIND1 | NND_SUBOBJ_ONEMATRIX));
    return i;
}

const Image& Skinned()
{
    NnObjectDesc strip = NnSkinnedStrip();
    strip.materials = {NnMaterialDesc{}};
    static const Image i(TenMeshSets(strip, NND_SUBOBJ_KIND1 | NND_SUBOBJ_SKINNED));
    return i;
}

std::vector<NNS_MATRIX> Palettes(int objects, int perObject)
{
    std::vector<NNS_MATRIX> m(size_t(objects * perObject));
    for (size_t i = 0; i < m.size(); ++i)
        nnMakeTranslateMatrix(&m[i], float(i % 7), float(i % 5), -5.0f);
    return m;
}

void Report(benchmark::State& state)
{
    const double frames = double(state.iterations());
    state.counters["gl_calls_per_frame"] = double(NnGlCallCount()) / frames;
    state.counters["draws_per_frame"] = double(gDraws) / frames;
    state.counters["locks_per_frame"] = double(gLocks) / frames;
}

void Reset()
{
    NnGlCallCount() = gDraws = gLocks = 0;
    nnSetGlTable(&kCounting);
    nnInitPreviousMaterialValueGL();
}

void BM_RigidFrameDrawer(benchmark::State& state)
{
    Reset();
    const NNS_OBJECT* o = Rigid().object;
    const std::vector<NNS_MATRIX> palettes = Palettes(kObjects, 1);
    for (auto _ : state)
        for (int i = 0; i < kObjects; ++i)
            nnDrawObject(o, &palettes[size_t(i)], nullptr, NND_SUBOBJ_ALL, 0, 0);
    Report(state);
    nnSetGlTable(nullptr);
}

// What any drawer must send for the same frame: per mesh set its matrix and its
// draw; per vertex list its array and lock. No material, no record, no setup of
// the other arrays.
void BM_RigidFrameRawGl(benchmark::State& state)
{
    Reset();
    const NNS_OBJECT* o = Rigid().object;
    const std::vector<NNS_MATRIX> palettes = Palettes(kObjects, 1);
    const NnGlTable& gl = nnGetGlTable();
    for (auto _ : state)
        for (int i = 0; i < kObjects; ++i) {
            const NNS_OBJECT_SUBOBJ& sub = o->subobjs[0];
            int32_t locked = -1;
            for (int32_t m = 0; m < sub.meshSetCount; ++m) {
                const NNS_OBJECT_MESHSET& set = sub.meshSets[m];
                gl.LoadMatrixf(palettes[size_t(i)].m);
                if (set.vtxList != locked) {
                    if (locked >= 0)
                        gl.UnlockArraysEXT();
                    const NNS_VTXLIST_GL_DESC* v = o->vtxLists[set.vtxList].gl;
                    gl.EnableClientState(GL_VERTEX_ARRAY);
                    gl.VertexPointer(v->arrays[0].components, v->arrays[0].type, v->arrays[0].stride, v->arrays[0].data);
                    gl.LockArraysEXT(0, v->vertexCount);
                    locked = set.vtxList;
                }
                const auto* p = static_cast<const NNS_PRIMLIST_GL_DESC*>(o->primLists[set.primList].desc);
                gl.MultiDrawElements(p->mode, p->indexCounts, p->indexType, p->indexes, p->stripCount);
            }
            gl.UnlockArraysEXT();
        }
    Report(state);
    nnSetGlTable(nullptr);
}

void SkinnedFrame(benchmark::State& state, uint32_t high)
{
    Reset();
    const NNS_OBJECT* o = Skinned().object;
    const std::vector<NNS_MATRIX> palettes = Palettes(kSkinnedObjects, 3);
    for (auto _ : state)
        for (int i = 0; i < kSkinnedObjects; ++i)
            nnDrawObject(o, &palettes[size_t(i) * 3], nullptr, NND_SUBOBJ_ALL, 0, high);
    Report(state);
    nnSetGlTable(nullptr);
}

void BM_SkinnedFrameShader(benchmark::State& state) { SkinnedFrame(state, NND_DRAW_HIGH_SHADER); }
void BM_SkinnedFrameProcessor(benchmark::State& state) { SkinnedFrame(state, 0); }

const NNS_OBJECT* Every()
{
    static const Image i(NnEveryLayout());
    return i.object;
}

void BM_CopyObject(benchmark::State& state)
{
    const size_t size = nnCalcObjectSize(Every());
    std::vector<uint32_t> dst(size / 4 + 1);
    for (auto _ : state) {
        nnCopyObject(dst.data(), Every(), 0);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_CopyObjectMemcpy(benchmark::State& state)
{
    const size_t size = nnCalcObjectSize(Every());
    std::vector<uint32_t> src(size / 4 + 1, 7), dst(size / 4 + 1);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), size);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

} // namespace

BENCHMARK(BM_RigidFrameDrawer);
BENCHMARK(BM_RigidFrameRawGl);
BENCHMARK(BM_SkinnedFrameShader);
BENCHMARK(BM_SkinnedFrameProcessor);
BENCHMARK(BM_CopyObject);
BENCHMARK(BM_CopyObjectMemcpy);
