// bench-libs: mistrel contentkit graphics nn system kf_varn string task hsl board nnlib platform
//
// Two costs of the effect kernel, each beside a plain reference in the same run:
// - the module registry's look-up at every leaf creation, over the 119 module ids of
//   the game's registration table, against std::unordered_map on the same ids;
// - solving a 1 MiB kit-made effect description (the walk of every record, then the
//   relocation) against a plain loop that adds the base to the same words. Both
//   start from a fresh copy of the chunk, so the copy is in both.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/contentkit/writers/CkEffect.h"
#include "utility/mistrel/AckMomBase.h"

namespace {

// The registration table's ids in its order (the two repeated entries left out).
constexpr unsigned int kIds[] = {
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,     11,     810001, 5080, 21,  20,  22,  23,
    24,   25,   26,   27,   28,   29,   30,   31,   41,   42,   50,     48,     40,     45,   44,  49,  43,  47,
    46,   60,   61,   62,   63,   450,  451,  452,  150,  612,  300,    370,    371,    372,  373, 374, 602, 302,
    301,  303,  401,  400,  200,  201,  202,  203,  204,  205,  206,    207,    502,    500,  501, 5000, 101, 103,
    106,  120,  105,  122,  611,  5021, 5022, 102,  230,  250,  253,    256,    251,    254,  255, 550, 650, 600,
    613,  607,  702,  701,  709,  712,  708,  700,  706,  705,  711,    704,    707,    703,  710, 351, 352, 350,
    353,  810003, 810004, 810008, 5001, 5031, 5002, 5003, 5004, 5008, 5032,
};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];
static_assert(kIdCount == 119);

_ackMomBase* Probe(_ackTrunkStatus*, _ackBranchStatus*, _ackLeafStatus*) { return nullptr; }

template <size_t... I>
constexpr std::array<SpkMatchingId, sizeof...(I)> IdFunctions(std::index_sequence<I...>)
{
    return {[]() -> unsigned int { return kIds[I]; }...};
}

struct Layer {
    alignas(32) static inline unsigned char arena[16u << 20];
    Layer() { SpkInitCorvennaSystem(arena, sizeof arena); }
    ~Layer() { SpkExitCorvennaSystem(); }
};

void RegistryLookup(benchmark::State& state)
{
    Layer layer;
    auto* server = new AckMomServer;
    for (SpkMatchingId id : IdFunctions(std::make_index_sequence<kIdCount>())) {
        server->AttachMomentum(Probe, id);
    }
    for (auto _ : state) {
        for (unsigned int id : kIds) {
            benchmark::DoNotOptimize(server->_GetMomentumSetup(id));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kIdCount));
    delete server;
}
BENCHMARK(RegistryLookup);

void UnorderedMapLookup(benchmark::State& state)
{
    std::unordered_map<unsigned int, AckMomSetup> map;
    for (unsigned int id : kIds) {
        map.emplace(id, Probe);
    }
    for (auto _ : state) {
        for (unsigned int id : kIds) {
            benchmark::DoNotOptimize(map.find(id)->second);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kIdCount));
}
BENCHMARK(UnorderedMapLookup);

// About 1 MiB: one trunk, one branch, eight leaf controls of 128 records each, every
// record with a 1 KiB parameter block of its own holding a key list of four keys.
const std::string& BigChunk()
{
    static const std::string bytes = [] {
        CkBranch branch;
        for (int l = 0; l < 8; ++l) {
            CkMomentumList list;
            for (int r = 0; r < 128; ++r) {
                CkBlock params;
                params.F32(float(r)).List({CkWord(1), CkWord(2), CkWord(3), CkWord(4)});
                params.Raw(std::string(1000, 'p'));
                CkMomentum m;
                m.id = kIds[size_t(r) % kIdCount];
                m.params = params.Done();
                list.momentums.push_back(m);
            }
            CkLeafControl leaf;
            leaf.momentumLists = {list};
            branch.leaves.push_back(leaf);
        }
        CkTrunk trunk;
        trunk.branches = {branch};
        CkEffectData d;
        d.trunks = {CkTrunkSlot{trunk, 0}};
        return CkWriteEffectData(d);
    }();
    return bytes;
}

struct Held {
    Held() : pristine(BigChunk()), words(pristine.size() / 4) {}
    SpChunk* Fresh()
    {
        std::memcpy(words.data(), pristine.data(), pristine.size());
        return reinterpret_cast<SpChunk*>(words.data());
    }
    std::string pristine;
    std::vector<uint32_t> words;
};

void SolveChunk(benchmark::State& state)
{
    Layer layer;
    Held held;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AckSolveChunkABDA(held.Fresh(), unsigned(held.pristine.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(held.pristine.size()));
    state.counters["bytes"] = double(held.pristine.size());
}
BENCHMARK(SolveChunk);

void PlainRelocation(benchmark::State& state)
{
    Layer layer;
    Held held;
    // The words the solve changes are the ones to add the base to.
    SpChunk* solved = held.Fresh();
    if (!AckSolveChunkABDA(solved, unsigned(held.pristine.size()))) {
        state.SkipWithError("the chunk did not solve");
        return;
    }
    std::vector<uint32_t> positions;
    const auto* original = reinterpret_cast<const uint32_t*>(held.pristine.data());
    for (size_t i = 4; i < held.words.size(); ++i) {
        if (held.words[i] != original[i]) positions.push_back(uint32_t(i));
    }
    for (auto _ : state) {
        uint32_t* w = reinterpret_cast<uint32_t*>(held.Fresh());
        const uint32_t base = uint32_t(reinterpret_cast<uintptr_t>(w));
        for (uint32_t p : positions) {
            w[p] += base;
        }
        benchmark::DoNotOptimize(w);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(held.pristine.size()));
    state.counters["references"] = double(positions.size());
}
BENCHMARK(PlainRelocation);

} // namespace
