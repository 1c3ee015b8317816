// bench-libs: mistrel contentkit graphics nn system kf_varn string task hsl board nnlib platform
//
// A frame of 1000 model leaves, each running a Sin sender that feeds its time rate a
// swing of its own time, the time rate, and a motion set looping one entry of a kit
// motion; one frame is the update, the draw into the sort manager and the post pass.
// Beside it, a plain loop doing the same arithmetic on the same counts (the leaf's
// matrix from its parent, the swing, the frame advanced and wrapped at the rate, the
// drawable's frame and copy, a draw-list entry, the module times and the age at the
// rate).
// Compare the ratio, never the absolute times (the programs may run under emulation).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>

#include "nn/SpkEssence.h"
#include "tests/utility/mistrel/AckKit.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tests/utility/mistrel/momentum/AcmSendKit.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "utility/mistrel/AckLeaf.h"
#include "utility/mistrel/momentum/acm_motion.h"

namespace {

constexpr int kLeaves = 1000, kMotionFrames = 60;
// The rate swings between 0.5 and 1.0 over 120 units of the sender's time.
constexpr float kRateLow = 0.5f, kRateHigh = 1.0f, kRatePeriod = 120.0f;

// The sender's value at its own time: the sine of whole 16-bit angle units.
float Rate(float time)
{
    const int units = int((360.0f / kRatePeriod * time) * 182.04445f);
    return (kRateLow + kRateHigh) * 0.5f +
           (kRateHigh - kRateLow) * 0.5f * std::sin(float(units) * 6.2831853f / 65536.0f);
}

struct Layer {
    alignas(32) static inline unsigned char arena[32u << 20];
    Layer() { SpkInitCorvennaSystem(arena, sizeof arena); }
    ~Layer() { SpkExitCorvennaSystem(); }
};

std::string Effect()
{
    CkMotionSet set;
    set.entries.resize(1);
    set.entries[0].loops = -1;
    CkMomentumList list;
    CkSendParam swing;
    swing.id = _acmSendParamSin::GetId();
    swing.numbers = {0};
    swing.period = kRatePeriod;
    swing.first = kRateHigh;
    swing.second = kRateLow;
    CkMomentum sender, rate, motion;
    sender.id = swing.id;
    sender.params = CkSendParamBlock(swing);
    rate.id = _acmTimeRate::GetId();
    motion.id = _acmMotionSet::GetId();
    motion.params = CkMotionSetBlock(set);
    list.momentums = {sender, rate, motion};
    CkLeafControl c;
    c.resourceType = 0;
    c.countMin = float(kLeaves);
    c.lists[1] = {0};
    c.momentumLists = {list};
    CkBranch branch;
    branch.leaves = {c};
    CkTrunk t;
    t.length = -1;
    t.branches = {branch};
    CkEffectData d;
    d.trunks = {CkTrunkSlot{t, 0}};
    return CkWriteEffectData(d);
}

// A started trunk on its own instance and servers, with one kit motion as resource 0.
struct Played {
    Played() : chunk(Effect())
    {
        CkEffectResources r;
        r.resources = {{CkResourceChunk("NLIF", CkMotionImage(1, 0, kMotionFrames)), 0}};
        abrs = std::make_unique<AckHeldChunk>(CkWriteEffectResources(r));
        essences = new SpkEssenceServer;
        essences->AttachEssence(SetUpNNDataInstance, [] { return SPK_ID_NLIF; });
        SpkSetDefaultEssenceServer(essences);
        ok = servers.Make(kLeaves + 64);
        ok = ok && AcmAttachSendModules(servers.modules) &&
             servers.modules->AttachMomentum(_acmTimeRate::SetUp, _acmTimeRate::GetId) &&
             servers.modules->AttachMomentum(_acmMotionSet::SetUp, _acmMotionSet::GetId);
        inst = new AckDataInst(chunk.Chunk(), chunk.Size());
        ok = ok && inst && inst->AttachResource(abrs->Chunk(), abrs->Size()) == 1 && inst->GetResourcePtr(0);
        trunk = new CTrunk;
        ok = ok && trunk && trunk->Start(inst, 0, nullptr, servers.modules, nullptr);
        if (trunk) trunk->m_trunkStatus.sort = 1;
    }
    ~Played()
    {
        delete trunk;
        delete inst;
        servers.Destroy();
        SpkEraseDefaultEssenceServer();
        delete essences;
    }
    void Frame()
    {
        trunk->ServerExec(1.0f);
        trunk->ServerDraw();
        servers.spangles->m_sortManager->Release();
        trunk->ServerPostExec();
    }
    AckHeldChunk chunk;
    std::unique_ptr<AckHeldChunk> abrs;
    SpkEssenceServer* essences = nullptr;
    AckProbeServers servers;
    AckDataInst* inst = nullptr;
    AckTrunk* trunk = nullptr;
    bool ok = false;
};

void MotionFrame(benchmark::State& state)
{
    Layer layer;
    Played p;
    if (!p.ok) {
        state.SkipWithError("the trunk did not start");
        return;
    }
    p.Frame(); // emits every leaf
    if (g_ackProbe.spanglesMade != kLeaves) {
        state.SkipWithError("not every leaf was made");
        return;
    }
    for (auto _ : state) {
        p.Frame();
    }
    // The first leaf aged by the swing's rates, frame after frame, as the plain loop
    // reckons them (the sender's own time runs at the rate too, so it is the age):
    // the timing measured the modules' work.
    double age = 0;
    for (int64_t i = 0; i <= int64_t(state.iterations()); ++i) {
        age += Rate(float(age));
    }
    const _ackLeaf* leaf = p.trunk->m_branches[0]->TopLeaf();
    if (!leaf || std::fabs(leaf->m_age - age) > 1e-3 * (1.0 + age)) {
        state.SkipWithError("the first leaf did not age at the sent rates");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLeaves);
}
BENCHMARK(MotionFrame)->Unit(benchmark::kMicrosecond);

void PlainMotionFrame(benchmark::State& state)
{
    struct Leaf {
        glm::mat4 matrix;
        glm::mat4 world;
        float senderTime, rateTime, motionTime;
        float frame, drawnFrame;
        float age;
    };
    std::vector<Leaf> leaves(size_t(kLeaves), Leaf{glm::mat4(1.0f), glm::mat4(1.0f), 0, 0, 0, 0, 0, 0});
    std::vector<const glm::mat4*> drawList;
    drawList.reserve(size_t(kLeaves));
    const glm::mat4 root(1.0f);
    const float end = float(kMotionFrames);
    for (auto _ : state) {
        for (Leaf& l : leaves) {
            l.matrix = glm::mat4(1.0f);
            l.matrix[3] = root[3];
            const float rate = Rate(l.senderTime);
            l.drawnFrame = l.frame;
            const float next = l.frame + rate;
            l.frame = next >= end ? next - end : next;
            l.world = l.matrix;
            l.senderTime += rate;
            l.rateTime += rate;
            l.motionTime += rate;
            l.age += rate;
        }
        for (const Leaf& l : leaves) drawList.push_back(&l.world);
        benchmark::DoNotOptimize(drawList.data());
        drawList.clear();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLeaves);
}
BENCHMARK(PlainMotionFrame)->Unit(benchmark::kMicrosecond);

} // namespace
