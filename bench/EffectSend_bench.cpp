// bench-libs: mistrel contentkit graphics nn system kf_varn string task hsl board nnlib platform
//
// Leaves that steer one another and colour themselves: one trunk of 10 branches of
// 100 primitive leaves, every leaf running a Sin sender into its time rate and a
// four-channel colour Goal looping between 0 and 1, both stepping at the sent rate;
// one frame is the update, the draw into the sort manager and the post pass. Beside
// it, a plain loop doing the same arithmetic on the same counts: the sine, the rate
// taken, four goal segments interpolated and moved on at the rate, the colour
// multiplied in, a draw-list entry, the times at the rate. Compare the ratio, never
// the absolute times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tests/utility/mistrel/momentum/AcmSendKit.h"
#include "utility/mistrel/momentum/acm_motion.h"

namespace {

constexpr int kBranches = 10, kLeaves = 100;
constexpr float kPeriod = 60.0f, kLow = 0.5f, kHigh = 1.5f, kGoalLength = 30.0f;

struct Layer {
    alignas(32) static inline unsigned char arena[32u << 20];
    Layer() { SpkInitCorvennaSystem(arena, sizeof arena); }
    ~Layer() { SpkExitCorvennaSystem(); }
};

// The sine at a module time, as the sender computes it (16-bit angle units).
float SinValue(float t)
{
    const int units = int((360.0f / kPeriod * t) * 182.04445f);
    return (kLow + kHigh) * 0.5f + (kHigh - kLow) * 0.5f * std::sin(float(units) * 6.2831853f / 65536.0f);
}

// A channel's goal loop (1 -> 0 -> 1, each over kGoalLength) at time t.
float GoalValue(float t)
{
    const float in = std::fmod(t, 2 * kGoalLength);
    return in < kGoalLength ? 1.0f - in / kGoalLength : (in - kGoalLength) / kGoalLength;
}

CkMomentum Record(uint32_t id, CkBlockPtr params)
{
    CkMomentum m;
    m.id = id;
    m.params = std::move(params);
    return m;
}

CkLeafControl Leaves()
{
    CkSendParam sin;
    sin.id = 703;
    sin.numbers = {0};
    sin.period = kPeriod;
    sin.first = kHigh;
    sin.second = kLow;
    CkMaterialColor goal;
    goal.id = 204;
    for (auto& g : goal.goals) g = {{0, 0, kGoalLength, 1, 0, 1, 0}, {1, 0, kGoalLength, 1, 0, 1, 0}};
    CkMomentumList list;
    list.momentums = {Record(703, CkSendParamBlock(sin)), Record(_acmTimeRate::GetId(), nullptr),
                      Record(204, CkMaterialColorBlock(goal))};
    CkLeafControl c;
    c.countMin = float(kLeaves);
    c.momentumLists = {list};
    return c;
}

std::string Effect()
{
    CkTrunk t;
    t.length = -1;
    for (int b = 0; b < kBranches; ++b) {
        CkBranch branch;
        branch.leaves = {Leaves()};
        t.branches.push_back(branch);
    }
    CkEffectData d;
    d.trunks = {CkTrunkSlot{t, 0}};
    return CkWriteEffectData(d);
}

void SendColorFrame(benchmark::State& state)
{
    Layer layer;
    AckHeldChunk chunk(Effect());
    AckProbeServers servers;
    if (!servers.Make(kBranches * kLeaves + 64) || !AcmAttachSendModules(servers.modules) ||
        !servers.modules->AttachMomentum(_acmTimeRate::SetUp, _acmTimeRate::GetId)) {
        state.SkipWithError("no servers");
        return;
    }
    auto* inst = new AckDataInst(chunk.Chunk(), chunk.Size());
    auto* trunk = new CTrunk;
    if (!trunk->Start(inst, 0, nullptr, servers.modules, nullptr)) {
        state.SkipWithError("the trunk did not start");
    }
    trunk->m_trunkStatus.sort = 1;
    const auto frame = [&] {
        trunk->ServerExec(1.0f);
        trunk->ServerDraw();
        servers.spangles->m_sortManager->Release();
        trunk->ServerPostExec();
    };
    frame();
    for (auto _ : state) frame();
    // The first leaf's rate and colour are what the formulas give at its modules'
    // time, which runs at the sent rate frame after frame (the warm-up frame
    // included): the timing measured the modules' work.
    double time = 0, before = 0;
    for (int64_t i = 0; i <= int64_t(state.iterations()); ++i) {
        before = time;
        time += SinValue(float(time));
    }
    _ackLeaf* leaf = trunk->m_branches[0]->m_lists[0];
    const float rate = leaf->m_leafStatus.localRate;
    const SpColorReal c = leaf->m_leafStatus.spangle->m_materialColor;
    if (std::fabs(rate - SinValue(float(before))) > 1e-3f || std::fabs(c.r - GoalValue(float(before))) > 1e-3f) {
        state.SkipWithError("the first leaf's values are not the formulas'");
    }
    delete trunk;
    delete inst;
    servers.Destroy();
    state.SetItemsProcessed(int64_t(state.iterations()) * kBranches * kLeaves);
}
BENCHMARK(SendColorFrame)->Unit(benchmark::kMicrosecond);

void PlainSendColorFrame(benchmark::State& state)
{
    struct Goal {
        float start, target, remaining;
        int index;
    };
    struct Leaf {
        float time;
        float rate;
        Goal goals[4];
        float color[4];
    };
    const int n = kBranches * kLeaves;
    std::vector<Leaf> leaves(size_t(n), Leaf{0, 1, {{1, 0, kGoalLength, 0}, {1, 0, kGoalLength, 0},
                                                    {1, 0, kGoalLength, 0}, {1, 0, kGoalLength, 0}},
                                             {1, 1, 1, 1}});
    std::vector<const float*> drawList;
    drawList.reserve(size_t(n));
    for (auto _ : state) {
        for (Leaf& l : leaves) {
            for (float& c : l.color) c = 1.0f;
            l.rate = SinValue(l.time);
            for (int c = 0; c < 4; ++c) {
                Goal& g = l.goals[c];
                if (g.remaining <= 0.0f) {
                    g.start = g.target;
                    g.index ^= 1;
                    g.target = float(g.index);
                    g.remaining += kGoalLength;
                }
                const float r = (kGoalLength - g.remaining) / kGoalLength;
                l.color[c] *= g.start + (g.target - g.start) * r;
                g.remaining -= l.rate;
            }
            drawList.push_back(l.color);
        }
        benchmark::DoNotOptimize(drawList.data());
        drawList.clear();
        for (Leaf& l : leaves) l.time += l.rate;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(PlainSendColorFrame)->Unit(benchmark::kMicrosecond);

} // namespace
