// bench-libs: graphics nn system kf_varn string task hsl board nnlib platform
//
// The render environment's sort, _hyQuickSort, beside std::sort on the same 4096
// scrambled 64-bit keys; and a whole HyEnv::Render of 2,000 main-queue entries and
// 500 spangle-queue entries on null callbacks (model-view matrices, keys, both sorts,
// the passes) beside std::sort of the same 2,000 keys. Each run starts from the same
// scrambled queue. Compare within one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "system/IzHeap.h"

namespace {

std::vector<HyEnvEntry> Scrambled(int count)
{
    std::mt19937 random(11);
    std::vector<HyEnvEntry> e(static_cast<size_t>(count));
    for (HyEnvEntry& x : e) {
        // One draw a statement: the operands of one expression draw in no set order.
        const uint32_t middle = random() % 256;
        const uint32_t low = random() & 0xFF;
        x.keyHigh = 7u << 28 | middle << 12 | 2u << 8 | low;
        x.keyLow = uint32_t(random());
        x.work = nullptr;
        x.matrix = nullptr;
    }
    return e;
}

void BM_HyQuickSort4096(benchmark::State& state)
{
    const std::vector<HyEnvEntry> source = Scrambled(4096);
    std::vector<HyEnvEntry> e(source.size());
    for (auto _ : state) {
        std::memcpy(e.data(), source.data(), source.size() * sizeof(HyEnvEntry));
        _hyQuickSort(e.data(), int(e.size()));
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(BM_HyQuickSort4096);

void StdSort(std::vector<HyEnvEntry>& e)
{
    std::sort(e.begin(), e.end(), [](const HyEnvEntry& a, const HyEnvEntry& b) { return a.Key() < b.Key(); });
}

void BM_StdSort4096(benchmark::State& state)
{
    const std::vector<HyEnvEntry> source = Scrambled(4096);
    std::vector<HyEnvEntry> e(source.size());
    for (auto _ : state) {
        std::memcpy(e.data(), source.data(), source.size() * sizeof(HyEnvEntry));
        StdSort(e);
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(BM_StdSort4096);

struct Framework {
    HySystemConfigure config = {};
    HyEnv* env = nullptr;
    std::vector<HyEnvEntry> mainQueue, spkQueue;

    Framework()
    {
        config.framePerSecond = 60.0f;
        config.frameChangeCount = 1;
        config.displayWidth = 640;
        config.displayHeight = 480;
        config.entryWorkSize = 0x100000;
        config.vtxPoolSize = 0x10000;
        void* block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        HySystemInit(nullptr, 0, nullptr, &config, block);
        HySystemBeginFrame();
        env = new HyEnv(2000, 500);
        std::mt19937 random(5);
        for (int i = 0; i < 2500; i++) {
            env->_stackAttribute();
            env->GetAttribute()->layer = uint16_t(100 + random() % 60);
            KfMatrixNNGL m;
            KfUnitMatrix(&m);
            m.m[12] = float(random() % 200) - 100.0f;
            m.m[14] = -float(random() % 5000) / 7.0f;
            env->SetCurrentMatrix(&m);
            if (i < 2000)
                env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
            else
                env->_getSpkEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
        }
        mainQueue.assign(env->m_main.entries, env->m_main.entries + env->m_main.used);
        spkQueue.assign(env->m_spk.entries, env->m_spk.entries + env->m_spk.used);
    }
};

Framework& Scene()
{
    static Framework f;
    return f;
}

void BM_HyEnvRender2000(benchmark::State& state)
{
    Framework& f = Scene();
    for (auto _ : state) {
        std::memcpy(f.env->m_main.entries, f.mainQueue.data(), f.mainQueue.size() * sizeof(HyEnvEntry));
        std::memcpy(f.env->m_spk.entries, f.spkQueue.data(), f.spkQueue.size() * sizeof(HyEnvEntry));
        benchmark::DoNotOptimize(f.env->Render(1));
    }
}
BENCHMARK(BM_HyEnvRender2000);

void BM_StdSortSameKeys2000(benchmark::State& state)
{
    Framework& f = Scene();
    // The keys Render computed, in the queue's scrambled order.
    std::memcpy(f.env->m_main.entries, f.mainQueue.data(), f.mainQueue.size() * sizeof(HyEnvEntry));
    f.env->Render(1);
    std::vector<HyEnvEntry> keyed(f.env->m_main.entries, f.env->m_main.entries + f.env->m_main.used);
    std::shuffle(keyed.begin(), keyed.end(), std::mt19937(3));
    std::vector<HyEnvEntry> e(keyed.size());
    for (auto _ : state) {
        std::memcpy(e.data(), keyed.data(), keyed.size() * sizeof(HyEnvEntry));
        StdSort(e);
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(BM_StdSortSameKeys2000);

} // namespace
