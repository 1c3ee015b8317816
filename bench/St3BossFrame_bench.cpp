// bench-libs: game_code contentkit test_fixtures
//
// The stage-3 boss's own work of a frame, on its figure bank as the content kit
// writes it (pictures left out) with a set of endless trunks in place of its effect
// set: one pass of the cell interpreter in a chasing cell (regions, the turn toward
// the point ahead, its two groups: the distance to point A and the cancel), and the
// boss's Main with all 30 hit-effect slots playing (material frame, recoils, the
// boss base's frame, the plays' placement and update, the held slots). Microseconds a
// frame, beside the 16,667 of the frame itself.
//
// Beside each, its floor: the same cell's work written out for that one cell (the
// camera's position, the turn, the two tests), and the 30 trunks' placement and update
// in a plain loop. The ratios are what the table and the boss's frame cost on top.
// Compare the ratios, never the absolute times (the programs may run under emulation).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchFrameBudget.h"
#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage3/Boss3AI.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkBase.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/utility/mistrel/AckProbes.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkStage3Boss.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// The chasing cell: flag B bit 1 (face ahead), point A 80 units off ends it.
constexpr int kCell = 14;

// Endless trunks whose one branch emits one primitive leaf.
CkEffectData EndlessSet()
{
    CkLeafControl leaf;
    leaf.resourceType = 8;
    CkBranch branch;
    branch.leaves = {leaf};
    CkTrunk trunk;
    trunk.length = -1.0f;
    trunk.branches = {branch};
    CkEffectData d;
    for (int i = 0; i < CK_ST3BOSS_SET_TRUNKS; ++i)
        d.trunks.push_back(CkTrunkSlot{trunk, 0});
    return d;
}

struct Scene {
    alignas(32) static inline unsigned char arena[16u << 20];
    AckProbeServers servers;
    FakeGameFrame frame;
    CBossBase* slot = nullptr;
    CST3BOSSAI* boss = nullptr;
    bool ok = false;

    Scene()
    {
        SpkInitCorvennaSystem(arena, sizeof arena);
        ok = servers.Make(8192);
        AckSetDefaultMomentumServer(servers.modules);
        frame.Open();
        CkBank bank = CkSt3BossBank();
        for (CkItem& item : bank.lists[0])
            if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                item = CkEmptyItem();
        bank.lists[0][CK_ST3BOSS_SET_DATA] = CkEffectDataItem(EndlessSet());
        bank.lists[0][CK_ST3BOSS_SET_RESOURCES] = CkEffectResourceItem(CkEffectResources{});
        frame.LoadBank(bank);
        CkBank cameras = CkSt3CommonBank();
        for (CkItem& item : cameras.lists[0])
            if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                item = CkEmptyItem();
        frame.LoadBank(cameras);
        new_CamCtrlMgr(frame.ModeTask());
        (new CBossMgr(frame.ModeTask()))->SetDiamante(0, CK_ST3BOSS_BANK, CK_ST3BOSS_SET_DATA, CK_ST3BOSS_SET_RESOURCES);
        SEnemyCreateParam r{};
        r.m_Type = ST3BOSS_TYPE;
        r.m_InitState = ST3BOSS_BOSS01;
        boss = new CST3BOSSAI(frame.ModeTask(), &r, &slot);
        frame.Frame();
        // Nothing but what is measured moves it: the state does no pass of its own.
        boss->m_State = ST3BOSS_ZAKOWAIT;
        g_St3BossSubState = boss->m_Cell = boss->m_PrevCell = kCell;
        KfVectorNNGL at = KfPoint(30.0f, 0.0f, 20.0f);
        boss->SetBasePos(at);
        boss->m_LifeTimer = 100.0f;
        const KfVectorNNGL dir = KfDirection(0.0f, 0.0f, 1.0f);
        for (int i = 0; i < ST3BOSS_HIT_EFFECT_NUM; ++i) {
            const KfVectorNNGL p = KfPoint(float(i), 5.0f, 20.0f);
            ok = ok && boss->CreateEffect(&p, &dir, 1) == i;
        }
    }
    ~Scene()
    {
        frame.Close();
        AckEraseDefaultMomentumServer();
        servers.Destroy();
        SpkExitCorvennaSystem();
    }
    int Live() const
    {
        int n = 0;
        for (CTrunk* t : boss->m_pHitEffect)
            n += t != nullptr;
        return n;
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_St3BossCellPass(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.boss->m_Rot.y = 0x4000; // a turn to make every pass
        s.boss->ExecSubState();
        benchmark::DoNotOptimize(s.boss->m_Rot.y);
    }
    if (s.boss->m_Cell != kCell)
        state.SkipWithError("the boss left its cell");
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St3BossCellPass)->Unit(benchmark::kMicrosecond);

// The same cell written out: point A is row 12, B row 11; the turn toward A + (A - B),
// the distance to A, the cancel flag.
void BM_PlainCellPass(benchmark::State& state)
{
    Scene& s = TheScene();
    const St3BossTrsRow& a = CST3BOSSAI::m_TrsTable[12];
    const St3BossTrsRow& b = CST3BOSSAI::m_TrsTable[11];
    int moved = 0;
    for (auto _ : state) {
        s.boss->m_Rot.y = 0x4000;
        KfVectorNNGL camera = KfPoint(0.0f, 0.0f, 0.0f);
        CamCtrlMgr_GetCamPosition(&camera);
        benchmark::DoNotOptimize(camera);
        KfVectorNNGL ahead = KfPoint(2.0f * a.t[0] - b.t[0], 2.0f * a.t[1] - b.t[1], 2.0f * a.t[2] - b.t[2]);
        s.boss->TurnToTarget(&ahead, 720, 0);
        KfVectorNNGL p;
        s.boss->GetPos(p);
        const float dx = p.x - a.t[0], dy = p.y - a.t[1], dz = p.z - a.t[2];
        moved += std::sqrt(dx * dx + dy * dy + dz * dz) < 80.0f || s.boss->m_CancelSuccess;
        benchmark::DoNotOptimize(moved);
    }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_PlainCellPass)->Unit(benchmark::kMicrosecond);

void BM_St3BossMain30Effects(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ok || s.Live() != ST3BOSS_HIT_EFFECT_NUM) {
        state.SkipWithError("the 30 plays did not start");
        return;
    }
    for (auto _ : state)
        s.boss->EnemyMain();
    if (s.Live() != ST3BOSS_HIT_EFFECT_NUM)
        state.SkipWithError("a play ended");
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St3BossMain30Effects)->Unit(benchmark::kMicrosecond);

void BM_Plain30Trunks(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.ok || s.Live() != ST3BOSS_HIT_EFFECT_NUM) {
        state.SkipWithError("the 30 plays did not start");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < ST3BOSS_HIT_EFFECT_NUM; ++i) {
            CTrunk* t = s.boss->m_pHitEffect[i];
            Effect_SetRoot(t, s.boss->m_HitEffectMatrix[i]);
            t->ServerExec(1.0f);
        }
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_Plain30Trunks)->Unit(benchmark::kMicrosecond);

} // namespace
