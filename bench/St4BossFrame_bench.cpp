// bench-libs: game_code test_fixtures contentkit GTest::gtest
//
// One frame of the stage-4 boss with all twenty effect slots busy: its Pre, Main
// (reactions, marker and gauge, the enemy and gauge frame, the sound row, the twenty
// trunks stepped), MainOut, Draw and Post, on the data tree's figure bank (91 nodes)
// and an effect set of endless trunks as the boss manager's set 0. Without a display
// the draw queues nothing, so this is the boss's own frame work. Microseconds a frame,
// beside the 16,667 of the frame itself.
//
// Beside it, the floor of the slot work: twenty trunks of the same set stepped and
// post-stepped with nothing around them; the ratio is what the boss adds on top.
#include <benchmark/benchmark.h>

// Before X11's headers, whose macros clash with the test library's names.
#include "tests/game/effect/EffectKit.h"

#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage4/St4Boss.h"
#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "kf_varn/KfMath.h"
#include "tools/contentkit/content/CkStage4Boss.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kSetBank = 160;
constexpr int kTrunks = 17;

struct Scene {
    EffectKitLibrary library;
    FakeGameFrame frame;
    CST4BOSSAI* boss = nullptr;
    std::vector<CTrunk*> plain;

    Scene()
    {
        library.Open();
        frame.Open();
        CkBank figure = CkSt4BossBank();
        figure.lists[0].erase(figure.lists[0].begin() + CK_ST4BOSS_LAST_MOTION + 1, figure.lists[0].end());
        frame.LoadBank(figure);
        std::vector<CkTrunk> trunks;
        for (int i = 0; i < kTrunks; ++i)
            trunks.push_back(EffectKitTrunk(-1.0f));
        frame.LoadBank(kSetBank, {CkEffectDataItem(EffectKitData(trunks)), CkEffectResourceItem(EffectKitVirtual({}))});
        new_CamCtrlMgr(frame.ModeTask());
        CEnemyMgr* enemies = new CEnemyMgr(frame.ModeTask());
        CBossMgr* bosses = new CBossMgr(frame.ModeTask());
        bosses->SetDiamante(0, kSetBank, 0, 1);
        SEnemyCreateParam r{};
        r.m_Type = ST4BOSS_TYPE;
        r.m_InitState = ST4BOSS_AREA01;
        enemies->CreateBoss(&r);
        boss = pST4BOSSAI;
        KfMatrixNNGL unit;
        KfUnitMatrix(&unit);
        for (CTrunk*& t : boss->m_pTrunk) {
            delete t;
            t = nullptr;
        }
        for (int i = 0; i < ST4BOSS_SLOTS; ++i)
            boss->StartSlotEffect(i % kTrunks, unit, 5);
        for (int i = 0; i < ST4BOSS_SLOTS; ++i)
            plain.push_back(Effect_StartTrunk(BossMgr_GetDiamantePtr(0), i % kTrunks, nullptr));
    }
    ~Scene()
    {
        for (CTrunk* t : plain)
            delete t;
        frame.Close();
        library.Close();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_St4BossFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    CST4BOSSAI* b = s.boss;
    int busy = 0;
    for (auto _ : state) {
        b->EnemyPre();
        b->EnemyMain();
        b->MainOut();
        b->Draw();
        b->Post();
        benchmark::DoNotOptimize(b->m_SndCursor);
    }
    for (CTrunk* t : b->m_pTrunk)
        busy += t ? 1 : 0;
    state.counters["busy slots"] = double(busy);
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St4BossFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainTwentyTrunks(benchmark::State& state)
{
    Scene& s = TheScene();
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    for (auto _ : state) {
        for (CTrunk* t : s.plain) {
            if (!t)
                continue;
            Effect_SetEnvUnit(5);
            Effect_SetRoot(t, unit);
            t->ServerExec(1.0f);
        }
        for (CTrunk* t : s.plain)
            if (t)
                t->ServerPostExec();
        benchmark::DoNotOptimize(s.plain.data());
    }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_PlainTwentyTrunks)->Unit(benchmark::kMicrosecond);

} // namespace
