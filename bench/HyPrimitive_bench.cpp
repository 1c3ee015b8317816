// bench-libs: graphics nn system kf_varn string task hsl board nnlib platform
//
// Queueing immediate primitives: 2,000 sprite quads handed to one primitive entry
// (a unit and a pool copy with the colour rotated per quad), beside a plain copy of
// the same vertex records. Each run starts a new frame. Compare within one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"

namespace {

constexpr int kQuads = 2000;

std::vector<KfTextureVertex> Quads()
{
    std::vector<KfTextureVertex> v(size_t(kQuads) * 4);
    for (size_t i = 0; i < v.size(); i++)
        v[i] = {float(i % 640), float(i % 480), -1, float(i & 1), float((i >> 1) & 1), 0xFF000000u | uint32_t(i)};
    return v;
}

void BM_QueueSpriteQuads(benchmark::State& state)
{
    HySystemConfigure config = HyGameConfigure(640, 480);
    config.vtxPoolSize = 0x40000;
    void* block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
    HySystemInit(nullptr, 0, nullptr, &config, block);
    HyEnv* env = new HyEnv(16, 4);
    _hy_env_current = env;
    const std::vector<KfTextureVertex> v = Quads();
    for (auto _ : state) {
        HySystemBeginFrame();
        HyPrimitiveBegin();
        HyPrimitiveSetType(KF_PRIMITIVE_TEXTURE_2D, 1);
        for (int i = 0; i < kQuads; i++) HyPrimitiveSetTextureVertex(&v[size_t(i) * 4], 4, 4);
        HyPrimitiveEnd();
        env->_cleanupEntry();
        HySystemEndFrame();
    }
    delete env;
    _hy_env_current = nullptr;
    HySystemFinish();
    IzHeapFree(block, 0);
}
BENCHMARK(BM_QueueSpriteQuads);

void BM_PlainVertexCopy(benchmark::State& state)
{
    const std::vector<KfTextureVertex> v = Quads();
    std::vector<KfTextureVertex> out(v.size());
    for (auto _ : state) {
        for (int i = 0; i < kQuads; i++) std::memcpy(&out[size_t(i) * 4], &v[size_t(i) * 4], 4 * sizeof(KfTextureVertex));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainVertexCopy);

} // namespace
