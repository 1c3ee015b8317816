// bench-libs: system
//
// The block heap against glibc malloc/free on one fragmented workload: a fixed
// pseudo-random script of allocations (16 to 1040 bytes) and frees over 100, 1,000
// and 10,000 slots, so that live and free blocks interleave and the free list grows
// with the slots. The same script drives the heap over an area, glibc, and the
// process-heap path that the game takes (no global heap set); the cost per
// operation should stay flat as the slots grow.
#include <benchmark/benchmark.h>

#include "system/IzError.h"
#include "system/IzHeap.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kOps = 1 << 14;

struct Op {
    uint16_t slot;
    uint16_t size;
};

std::vector<Op> Script(int slots)
{
    std::vector<Op> v(kOps);
    uint32_t state = 12345;
    for (Op& op : v) {
        state = state * 1664525u + 1013904223u;
        op.slot = uint16_t((state >> 8) % unsigned(slots));
        state = state * 1664525u + 1013904223u;
        op.size = uint16_t(16 + (state >> 8) % 1025);
    }
    return v;
}

// Runs the script once per iteration over slots that stay filled between iterations,
// after one warm-up pass that leaves the allocator fragmented.
template <typename Alloc, typename Free>
void RunScript(benchmark::State& state, Alloc alloc, Free release)
{
    const int count = int(state.range(0));
    const std::vector<Op> ops = Script(count);
    std::vector<void*> slots(size_t(count), nullptr);
    auto pass = [&] {
        for (const Op& op : ops) {
            void*& s = slots[op.slot];
            if (s) {
                release(s);
                s = nullptr;
            } else {
                s = alloc(op.size);
                benchmark::DoNotOptimize(s);
            }
        }
    };
    pass();
    for (auto _ : state) {
        pass();
    }
    for (void* s : slots) {
        if (s) {
            release(s);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}

void BM_IzHeapArea(benchmark::State& state)
{
    constexpr unsigned kAreaSize = 16u << 20;
    std::unique_ptr<uint8_t[]> raw(new uint8_t[kAreaSize + 64]);
    void* area = raw.get() + (64 - reinterpret_cast<uintptr_t>(raw.get()) % 64) % 64;
    IzHeap heap(area, kAreaSize, 16);
    RunScript(
        state, [&](unsigned size) { return heap.Alloc(size, 0); }, [&](void* p) { heap.Free(p, 0); });
    IzHeapStatus st;
    heap.GetStatus(&st, 0);
    if (st.used_count != 0 || !heap.CheckConsistency()) {
        state.SkipWithError("heap not empty or inconsistent after the run");
    }
}
BENCHMARK(BM_IzHeapArea)->Arg(100)->Arg(1000)->Arg(10000);

void BM_GlibcMalloc(benchmark::State& state)
{
    RunScript(
        state, [](unsigned size) { return std::malloc(size); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_GlibcMalloc)->Arg(100)->Arg(1000)->Arg(10000);

// glibc asked for the bytes the process-heap path asks it for (the request, the
// alignment and the header): what is left between this and the process-heap path is
// the path's own work, the rest of its distance to plain glibc is the padding's.
void BM_GlibcMallocPadded(benchmark::State& state)
{
    RunScript(
        state, [](unsigned size) { return std::malloc(size + 32 + 48); }, [](void* p) { std::free(p); });
}
BENCHMARK(BM_GlibcMallocPadded)->Arg(100)->Arg(1000)->Arg(10000);

void BM_IzHeapProcessPath(benchmark::State& state)
{
    _izHeapSystemInit(); // no global heap: 32-byte aligned blocks from the process heap
    RunScript(
        state, [](unsigned size) { return IzHeapAlloc(size, 0); }, [](void* p) { IzHeapFree(p, 0); });
}
BENCHMARK(BM_IzHeapProcessPath)->Arg(100)->Arg(1000)->Arg(10000);

} // namespace
