// bench-libs: game_code contentkit
//
// 128 looping effect plays through one frame of the play manager (the task tree's Pre,
// Draw and Post passes over the plays: placement, update, draw queue, post pass and
// restarts), beside the same 128 kit-made trunks driven by a plain loop (root matrix,
// update, post pass, restart when ended). The difference is the plays' own cost.
// Compare the ratio, never the absolute times (the programs may run under emulation).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/effect/AcrPlayMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "task/MlTask.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kPlays = 128, kBank = 60;

// Every play: one trunk of 20 frames whose 4 branches emit 4 primitive leaves each.
CkEffectData Effect()
{
    CkLeafControl leaf;
    leaf.resourceType = 8;
    leaf.countMin = 4.0f;
    CkBranch branch;
    branch.leaves = {leaf};
    CkTrunk trunk;
    trunk.length = 20.0f;
    // The same branch is copied four times, so a trunk emits 4 x 4 = 16 leaves, and the 128 plays
    // emit 2,048 a round.
    trunk.branches = {branch, branch, branch, branch};
    CkEffectData d;
    d.trunks = {CkTrunkSlot{trunk, 0}};
    return d;
}

// The spangle layer, the probe servers and bank 60 holding the effect as items 0 and 1.
struct World {
    // The arena is static and every World starts the layer on it, so two Worlds must never be
    // alive at once.
    alignas(32) static inline unsigned char arena[32u << 20];
    AckProbeServers servers;
    CFrameRateMgr rate;
    // These words back the two containers, which are built on their addresses: don't resize them
    // after Hold.
    std::vector<uint32_t> abda, abrs;
    CDataContainer* items[2] = {};
    DATABANKITEM bankItems[2] = {};
    bool ok = false;

    World()
    {
        SpkInitCorvennaSystem(arena, sizeof arena);
        _hyObjectManagerOpenLibrary();
        _hyObjectManagerInit(nullptr);
        DataMgr_Init();
        ok = g_pDataMgr && servers.Make(8192);
        AckSetDefaultMomentumServer(servers.modules);
        // A step of 1 matches the ServerExec(1.0f) of the plain loop, so both sides age their
        // trunks alike.
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        const std::string a = CkWriteEffectData(Effect()), r = CkWriteEffectResources(CkEffectResources{});
        items[0] = Hold(a, &abda);
        items[1] = Hold(r, &abrs);
        // The order matters: the effect is item 0 and its resources item 1, the indices both
        // benchmarks load by.
        bankItems[0] = {items[0], DATAKIND_ABDA};
        bankItems[1] = {items[1], DATAKIND_ABRS};
        DataBankEntryInfo[kBank] = {2, bankItems, 0, nullptr, DATABANK_STATE_LOADED, nullptr};
    }
    ~World()
    {
        // The bank table is global but points at this object's bankItems, so the entry is emptied
        // before they go.
        DataBankEntryInfo[kBank] = {};
        DataMgr_Finish();
        for (CDataContainer* c : items)
            c->Destroy();
        // Destroyed containers stay counted until the object manager's server has dealt with them,
        // so it is run until none is left, before the manager finishes and the words are freed.
        while (HyObjectManagerGetDestroyedContainerCount() > 0)
            _hyObjectManagerServer();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
        pFrameRateMgr = nullptr;
        AckEraseDefaultMomentumServer();
        servers.Destroy();
        SpkExitCorvennaSystem();
    }
    static CDataContainer* Hold(const std::string& bytes, std::vector<uint32_t>* words)
    {
        // Rounds up to whole words, so 5 bytes take 2 words with a zeroed tail; the container is
        // still told the exact byte count.
        words->assign((bytes.size() + 3) / 4, 0);
        std::memcpy(words->data(), bytes.data(), bytes.size());
        return new CDataContainer(words->data(), unsigned(bytes.size()));
    }
};

void PlayFrame(benchmark::State& state)
{
    // Declared before the task system so that it is destroyed after it.
    World world;
    MlTaskSystem tasks;
    MlTask* mode = new MlTask(&tasks);
    new_AcrPlayMgr(mode);
    for (int i = 0; i < kPlays; ++i) {
        SAcrPlayCreateParam p{};
        p.id = i;
        p.bank = kBank;
        p.abrsItem = 1;
        p.env = 5;
        p.loop = 1;
        // A grid 16 wide: play 17 stands at x = 1, z = -1.
        p.pos[0] = float(i % 16);
        p.pos[2] = -float(i / 16);
        // The order of the tests matters: the slot is read only once the play was created, and
        // play i is expected in slot i.
        if (!world.ok || AcrPlyMgr_CreateAcrPlay(&p) != 1 || !pAcrPlayMgr->m_slot[i]->m_set->m_ready) {
            state.SkipWithError("a play did not start");
            return;
        }
    }
    for (auto _ : state) {
        tasks.ExecPre();
        tasks.ExecMain();
        tasks.ExecDraw();
        tasks.ExecPost();
        tasks.ExecCleanUp();
    }
    // A round is 20 frames, and the check allows 21 for each: 210 iterations must show at least 10
    // loops of play 0. Under 21 iterations the bound is 0 and nothing is proved.
    if (AcrPlyMgr_LoopNumTheID(0) < int(state.iterations() / 21))
        state.SkipWithError("the plays did not loop");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlays);
}
BENCHMARK(PlayFrame)->Unit(benchmark::kMicrosecond);

void PlainFrame(benchmark::State& state)
{
    World world;
    std::vector<CAvpDiamante*> sets;
    for (int i = 0; i < kPlays; ++i) {
        sets.push_back(new CAvpDiamante(1));
        sets.back()->Load(kBank, 0, 1);
        if (!world.ok || !sets.back()->m_ready) {
            state.SkipWithError("a set did not load");
            return;
        }
    }
    int restarts = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPlays; ++i) {
            // A reference to the set's own slot, so a restart replaces the pointer there and
            // leaves no stale one behind.
            AckTrunk*& t = sets[size_t(i)]->m_trunks[0];
            KfMatrixNNGL m;
            KfUnitMatrix(&m);
            // Elements 12 and 14 are the x and z translation, giving the same grid as PlayFrame; y
            // stays 0 from the unit matrix.
            m.m[12] = float(i % 16);
            m.m[14] = -float(i / 16);
            static_cast<NNS_MATRIX&>(t->m_trunkStatus.root) = m;
            t->ServerExec(1.0f);
            // The end is read after the update but acted on after the post pass, so a finished
            // trunk still gets its last post pass before it is deleted.
            const bool again = t->IsEnd();
            t->ServerPostExec();
            if (again) {
                delete t;
                t = new AckTrunk(1.0f);
                t->Start(sets[size_t(i)]->m_dataInst, 0, nullptr, nullptr, nullptr);
                ++restarts;
            }
        }
    }
    for (CAvpDiamante* s : sets)
        delete s;
    // Restarts are summed over all the sets, hence the factor: 42 iterations need at least 2 x 128
    // = 256.
    if (restarts < int(state.iterations() / 21) * kPlays)
        state.SkipWithError("the trunks did not restart");
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlays);
}
BENCHMARK(PlainFrame)->Unit(benchmark::kMicrosecond);

} // namespace
