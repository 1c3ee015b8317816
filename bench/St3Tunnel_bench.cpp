// bench-libs: game_code contentkit test_fixtures
//
// The stage-3 fight script's own frame in its busiest section: six effect trunks (the
// five tunnel trunks on the article manager's stage set and trunk 5 on the fight's
// set, each of three endless branches) stepped by MainProc and closed by PostProc, and
// DrawProc queueing the tunnel's pieces, the bends of section 3 and the six trunks into
// render environment 5. Kit-made banks: 3-node box models, the sections' collision
// meshes. Microseconds a frame, beside the 16,667 of the frame itself, and the share
// of the two halves (step and draw) read from the two rows of one run.
#include <benchmark/benchmark.h>

// GoogleTest's headers (through the fake frame) before any X11 header.
#include "tests/fixtures/FakeGameFrame.h"

#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage3/BossStage3.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HySystem.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkEffect.h"

namespace {

constexpr int kStageSetBank = 142;

std::vector<CkItem> Placed(const std::vector<std::pair<int, CkItem>>& placed)
{
    std::vector<CkItem> list;
    for (const auto& [at, item] : placed) {
        while (int(list.size()) < at)
            list.push_back(CkEmptyItem());
        list.push_back(item);
    }
    return list;
}

std::vector<CkItem> EffectSet(int trunks)
{
    CkLeafControl leaf;
    leaf.resourceType = 8;
    CkTrunk trunk;
    trunk.length = -1.0f;
    for (int id : {1000, 2000, 3000}) {
        CkBranch b;
        b.id = id;
        b.leaves = {leaf};
        trunk.branches.push_back(b);
    }
    CkEffectData d;
    for (int i = 0; i < trunks; ++i)
        d.trunks.push_back(CkTrunkSlot{trunk, 0});
    return {CkEffectDataItem(d), CkEffectResourceItem(CkEffectResources{})};
}

struct World {
    alignas(32) static inline unsigned char arena[16u << 20];
    AckProbeServers servers;
    FakeGameFrame frame;
    HySystemConfigure config{};
    void* block = nullptr;
    CBossStage_St3* script = nullptr;

    World()
    {
        SpkInitCorvennaSystem(arena, sizeof arena);
        servers.Make(4096);
        AckSetDefaultMomentumServer(servers.modules);
        frame.Open();
        EnvMgrInit();
        config = HyGameConfigure(640, 480);
        block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        HySystemInit(nullptr, 0, nullptr, &config, block);
        HySystemBeginFrame();
        // Bank 153: models at the objects the script copies, meshes at items 2 to 5.
        std::vector<std::pair<int, CkItem>> placed;
        const CkItem model("HMDL", CkModelImage(CkFigureDesc{3, {-1, 0, 1}, 0.6f}));
        for (int object = 0; object <= 72; ++object) {
            if (object == 2)
                for (int item = 2; item <= 5; ++item)
                    placed.push_back({item, CkPartMeshItem(10.0f * float(item), 5.0f)});
            placed.push_back({object < 2 ? object : object + 4, model});
        }
        placed.push_back({BOSSST3_VEHICLE_MOTION, CkItem("HMOT", CkMotionImage(3, 0, 120))});
        frame.LoadBank(BOSSST3_BANK, Placed(placed));
        frame.LoadBank(BOSSST3_EFFECT_BANK, EffectSet(17));
        frame.LoadBank(kStageSetBank, EffectSet(21));
        new CArticleMgr(frame.ModeTask());
        ArticleMgr_SetMistrelaData(kStageSetBank, 0, 1);
        new CBgColliMgr(frame.ModeTask());
        new_CamCtrlMgr(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
        BossMgr_StartBossStage(2);
        script = static_cast<CBossStage_St3*>(pBossMgr->m_pScript);
        frame.Frame();
        // Three sections on: a bend under the vehicle and trunk 5 running.
        for (int i = 0; i < 3; ++i) {
            script->ChangeStep(ST03BOSS01);
            script->m_bNextBlockReq = 1;
            script->ST03BOSS01_func();
        }
        script->m_StepID = ST03BOSS01;
    }
    ~World()
    {
        frame.Close();
        EnvMgrExit();
        HySystemFinish();
        IzHeapFree(block, 0);
        AckEraseDefaultMomentumServer();
        servers.Destroy();
        SpkExitCorvennaSystem();
    }

    void Step()
    {
        script->MainProc();
        script->PostProc();
    }
    void Draw()
    {
        script->DrawProc();
        EnvMgr_GetEnvPtr(5)->_cleanupEntry();
        HySystemBeginFrame();
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_St3TunnelFrame(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state) {
        w.Step();
        w.Draw();
    }
    int trunks = 0;
    for (CTrunk* t : w.script->m_pTrunk)
        trunks += t ? 1 : 0;
    state.counters["trunks"] = double(trunks);
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St3TunnelFrame)->Unit(benchmark::kMicrosecond);

void BM_St3TunnelStep(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        w.Step();
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St3TunnelStep)->Unit(benchmark::kMicrosecond);

void BM_St3TunnelDraw(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state)
        w.Draw();
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St3TunnelDraw)->Unit(benchmark::kMicrosecond);

} // namespace
