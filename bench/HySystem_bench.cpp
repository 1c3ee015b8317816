// bench-libs: graphics system kf_varn string task hsl board nnlib platform
//
// The framework's per-frame bookkeeping against the real thing it replaces:
// - frame entry work (bump allocation, emptied at the frame end) against glibc
//   malloc/free of the same sizes;
// - the object manager's deferred deletion of 1,000 released containers against a
//   plain delete of the same objects;
// - the screen's sphere test against the model renderer's own sphere clip test
//   (nnCalcClip) over the same spheres.
#include <benchmark/benchmark.h>

#include "graphics/HyObjectManager.h"
#include "graphics/HyScreen.h"
#include "graphics/HySystem.h"
#include "system/IzHeap.h"
#include "system/iz_const.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/NnQuietGl.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// One frame's worth of entry sizes: model entries, primitive headers, print stacks.
const std::vector<unsigned>& EntrySizes()
{
    static const std::vector<unsigned> sizes = [] {
        std::vector<unsigned> v(2000);
        uint32_t s = 777;
        for (unsigned& size : v) {
            s = s * 1664525u + 1013904223u;
            size = 16 + (s >> 8) % 240;
        }
        return v;
    }();
    return sizes;
}

// The framework over the game's configuration for as long as a benchmark runs.
class Framework {
public:
    Framework()
        : config_(HyGameConfigure(640, 480)),
          block_(IzHeapAlign(unsigned(HySystemCalcBufferSize(&config_)), 64, 0))
    {
        ok_ = HySystemInit(nullptr, 0, nullptr, &config_, block_) == 1;
    }
    ~Framework()
    {
        HySystemFinish();
        IzHeapFree(block_, 0);
    }
    bool ok() const { return ok_; }

private:
    HySystemConfigure config_;
    void* block_;
    bool ok_ = false;
};

void BM_HyEntryWorkFrame(benchmark::State& state)
{
    Framework fw;
    if (!fw.ok()) {
        state.SkipWithError("framework did not start");
        return;
    }
    const std::vector<unsigned>& sizes = EntrySizes();
    for (auto _ : state) {
        for (unsigned size : sizes)
            benchmark::DoNotOptimize(HySystemGetEntryWork(size));
        _hySystemReleaseAllEntry();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sizes.size()));
}
BENCHMARK(BM_HyEntryWorkFrame);

void BM_GlibcMallocFrame(benchmark::State& state)
{
    const std::vector<unsigned>& sizes = EntrySizes();
    std::vector<void*> taken(sizes.size());
    for (auto _ : state) {
        for (size_t i = 0; i < sizes.size(); ++i) {
            taken[i] = std::malloc(sizes[i]);
            benchmark::DoNotOptimize(taken[i]);
        }
        for (void* p : taken)
            std::free(p);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sizes.size()));
}
BENCHMARK(BM_GlibcMallocFrame);

class BenchContainer : public HyContainer {
public:
    BenchContainer() : HyContainer(nullptr) {}
    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}
};

constexpr int kContainers = 1000;

void BM_HyObjectManagerServer(benchmark::State& state)
{
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kContainers; ++i)
            (new BenchContainer)->Destroy();
        state.ResumeTiming();
        _hyObjectManagerServer();
    }
    if (HyObjectManagerGetDestroyedContainerCount() != 0)
        state.SkipWithError("containers left");
    _hyObjectManagerFinish();
    _hyObjectManagerCloseLibrary();
    state.SetItemsProcessed(int64_t(state.iterations()) * kContainers);
}
BENCHMARK(BM_HyObjectManagerServer);

// The same objects deleted straight away, without the manager's lists.
void BM_PlainDelete(benchmark::State& state)
{
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    std::vector<BenchContainer*> made(kContainers);
    for (auto _ : state) {
        state.PauseTiming();
        for (BenchContainer*& c : made) {
            c = new BenchContainer;
            c->Destroy();
        }
        // Out of the lists again, so only the deletion is timed.
        HyObjectManager* m = _hy_object_manager;
        m->m_destroyed = nullptr;
        m->m_containerCount = 0;
        for (BenchContainer* c : made)
            c->m_listState = HY_CONTAINER_UNLISTED;
        state.ResumeTiming();
        for (BenchContainer* c : made)
            delete c;
    }
    _hyObjectManagerFinish();
    _hyObjectManagerCloseLibrary();
    state.SetItemsProcessed(int64_t(state.iterations()) * kContainers);
}
BENCHMARK(BM_PlainDelete);

struct Sphere {
    KfVectorNNGL centre;
    float radius;
};

const std::vector<Sphere>& Spheres()
{
    static const std::vector<Sphere> spheres = [] {
        std::vector<Sphere> v(1024);
        uint32_t s = 4242;
        auto next = [&s] {
            s = s * 1664525u + 1013904223u;
            return float((s >> 8) % 2000) / 10.0f - 100.0f; // -100 to 100
        };
        for (Sphere& sp : v) {
            sp.centre.x = next();
            sp.centre.y = next();
            sp.centre.z = next() - 100.0f;
            sp.centre.w = 1.0f;
            sp.radius = 1.0f + (next() + 100.0f) / 20.0f;
        }
        return v;
    }();
    return spheres;
}

void BM_HyScreenCheckInnerSphere(benchmark::State& state)
{
    Framework fw;
    if (!fw.ok()) {
        state.SkipWithError("framework did not start");
        return;
    }
    HyScreen* screen = new HyScreen;
    const std::vector<Sphere>& spheres = Spheres();
    int inside = 0;
    for (auto _ : state) {
        for (const Sphere& s : spheres)
            inside += screen->CheckInnerSphere(&IZ_UNIT_MATRIX, &s.centre, s.radius);
    }
    benchmark::DoNotOptimize(inside);
    screen->Destroy();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(spheres.size()));
}
BENCHMARK(BM_HyScreenCheckInnerSphere);

void BM_NnCalcClip(benchmark::State& state)
{
    NnQuietGlProjection();
    const std::vector<Sphere>& spheres = Spheres();
    uint32_t flags = 0;
    std::vector<NNS_VECTOR> centres;
    for (const Sphere& s : spheres)
        centres.push_back({s.centre.x, s.centre.y, s.centre.z});
    for (auto _ : state) {
        for (size_t i = 0; i < spheres.size(); ++i)
            flags += nnCalcClip(&centres[i], spheres[i].radius, &IZ_UNIT_MATRIX);
    }
    benchmark::DoNotOptimize(flags);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(spheres.size()));
}
BENCHMARK(BM_NnCalcClip);

} // namespace
