// bench-libs: nn mistrel graphics system kf_varn string task hsl board nnlib platform test_fixtures
//
// Loading a model essence from an "NLIF" chunk: a 60-node model with one rigid
// mesh set per node is classified, checked, relocated, copied and given its work
// areas, then destroyed; beside it the floor of any loader, a memcpy of the same
// bytes, and the image checker alone. Compare the three within one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "nn/SpkEssence.h"
#include "nn/SpkNnu.h"
#include "nnlib/Shader/nnShader.h"
#include "nnlib/nnBinImage.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnQuietGl.h"
#include "tests/fixtures/NnSpChunk.h"

namespace {

constexpr int kNodes = 60;

std::vector<uint32_t> Model()
{
    NnObjectDesc o = NnUnitCube();
    const NNS_OBJECT_NODE root = o.nodes[0];
    o.nodes.clear();
    std::vector<int16_t> parents;
    for (int i = 0; i < kNodes; ++i) {
        o.nodes.push_back(NnNode(0, int16_t(i), 0.2f * float(i % 5), 0.5f, 0.0f));
        parents.push_back(int16_t(i == 0 ? -1 : (i % 4 == 1 ? 0 : i - 1)));
    }
    (void)root;
    NnLinkNodes(o.nodes, parents);
    o.matrixCount = kNodes;
    NnSubobjDesc sub = o.subobjs[0];
    sub.meshSets.clear();
    for (int i = 0; i < kNodes; ++i)
        sub.meshSets.push_back({i, i, 0, 0, 0});
    o.subobjs = {sub};
    NnImageBuilder b;
    NnWriteTexFileList(b, 1);
    NnWriteObject(b, o);
    return b.Build();
}

struct Layer {
    alignas(32) static inline unsigned char arena[8u << 20];
    std::vector<char> manager;
    Layer()
    {
        SpkInitCorvennaSystem(arena, sizeof arena);
        NnQuietGlProjection();
        NNS_SHADER_CONFIG config;
        nnSetUpShaderConfigBasicGL(&config);
        manager.resize(size_t(nnCalcShaderManageBufferSizeGL(64)));
        nnConfigureShaderGL(&config, manager.data(), 64);
        SpkSetBuildShaderSynchMode(1);
    }
};

void BM_EssenceLoad(benchmark::State& state)
{
    static Layer layer;
    const std::vector<uint32_t> image = Model();
    NnSpChunk stored(image);
    NnSpChunk work(image);
    for (auto _ : state) {
        memcpy(work.words.data(), stored.words.data(), stored.words.size() * 4);
        SpkEssenceBase* e = SetUpNNDataInstance(work.chunk());
        if (!e || !e->AttachChunkData(work.chunk()))
            state.SkipWithError("model refused");
        delete e;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size() * 4));
}
BENCHMARK(BM_EssenceLoad);

void BM_CheckerOnly(benchmark::State& state)
{
    const std::vector<uint32_t> image = Model();
    std::vector<uint32_t> work = image;
    for (auto _ : state) {
        memcpy(work.data(), image.data(), image.size() * 4);
        benchmark::DoNotOptimize(nnCheckBinImage(work.data(), uint32_t(work.size() * 4)));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size() * 4));
}
BENCHMARK(BM_CheckerOnly);

void BM_MemcpyFloor(benchmark::State& state)
{
    const std::vector<uint32_t> image = Model();
    std::vector<uint32_t> work = image;
    for (auto _ : state) {
        memcpy(work.data(), image.data(), image.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size() * 4));
}
BENCHMARK(BM_MemcpyFloor);

} // namespace
