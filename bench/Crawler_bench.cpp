// bench-libs: game_code contentkit test_fixtures
//
// 64 jumping crawlers (type 25, bank 222's figure) standing in an 8 x 8 grid on a floor
// of background collision, made through the enemy manager: they fill 64 of its 512 zako
// slots, all of which a probe looks through. What a crawler's wait runs of the crawler base each frame, for all
// 64: the stick ray down to the floor, the wall push-out's sphere test, and the
// territory probe ahead (a walk over the manager's 512 slots, each other crawler's
// territory taken into the prober's stick frame). Microseconds a frame beside the
// 16,667 of the frame itself.
//
// The territory probes alone run beside a plain loop over the same 64 territory points
// (each against every other, the same distance limit): their ratio is what walking
// the slots and the stick-frame turns cost over the bare distance test.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/enemy/EnemyMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako_zt_zs_zm_zh/ZS01A.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/CkBgCollision.h"
#include "tools/contentkit/CkFigure.h"
#include "tools/contentkit/CkResident.h"

namespace {

constexpr int kGrid = 8;
constexpr int kFloorBank = 110;
// Rows 14 apart: a probe 10 ahead of a crawler comes within 12 of the row in front.
constexpr float kSpacing = 14.0f;

struct Scene {
    FakeGameFrame frame;
    std::vector<CZS01AAI*> crawlers;
    std::vector<KfVectorNNGL> territories;

    Scene()
    {
        frame.Open();
        for (const CkFigureBankDesc& d : CkZsClassFigures()) {
            CkBank bank = CkFigureBank(d);
            bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(d.nodesPerModel.size()) + d.motions,
                                bank.lists[0].end());
            bank.variants.clear();
            frame.LoadBank(bank);
        }
        CkBgcPart floor;
        floor.strips.push_back(CkBgcPlainStrip({{-60, 0, 200}, {60, 0, 200}, {-60, 0, 0}, {60, 0, 0}}));
        CkBgcItem item;
        item.groups = {{floor}};
        CkBgcFitBounds(item);
        frame.LoadBank(kFloorBank, {CkItem("HBCL", CkBgCollisionBytes(item))});
        CBgColliMgr::DestroyBgCollisionAll();
        new_BgColliMgr(frame.ModeTask());
        const KfVectorNNGL origin = KfPoint(0, 0, 0);
        CBgColliMgr::CreateBgCollision(kFloorBank, 0, &origin);
        new CEnemyMgr(frame.ModeTask());
        for (int i = 0; i < kGrid * kGrid; ++i) {
            SEnemyCreateParam r{};
            r.m_Type = 25;
            r.m_InitState = ZS01A_WAIT;
            r.m_AppearDelay = 1.0e9f;
            r.m_Pos[0] = -49.0f + kSpacing * float(i % kGrid);
            r.m_Pos[2] = 40.0f + kSpacing * float(i / kGrid);
            pEnemyMgr->CreateZako(&r);
        }
        for (CZakoBase* z : pEnemyMgr->m_pZako)
            if (auto* c = dynamic_cast<CZS01AAI*>(z)) {
                crawlers.push_back(c);
                KfVectorNNGL t;
                c->GetTerritory(t);
                territories.push_back(t);
            }
    }
    ~Scene() { frame.Close(); }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_CrawlerSurfaceAndTerritory(benchmark::State& state)
{
    Scene& s = TheScene();
    int onSurface = 0, clear = 0;
    for (auto _ : state) {
        for (CZS01AAI* c : s.crawlers) {
            onSurface += c->CheckStickCollision(8.0f);
            c->CheckBGCollision();
            KfVectorNNGL root;
            c->GetBasePos(root);
            clear += c->TerritoryClear(root + c->m_FrontVec * (c->m_Capsule.radius * 2.5f), 1.5f) ? 1 : 0;
        }
    }
    state.counters["crawlers"] = double(s.crawlers.size());
    state.counters["on surface/frame"] = double(onSurface) / double(state.iterations());
    state.counters["clear/frame"] = double(clear) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_CrawlerSurfaceAndTerritory)->Unit(benchmark::kMicrosecond);

void BM_CrawlerTerritoryProbes(benchmark::State& state)
{
    Scene& s = TheScene();
    int clear = 0;
    for (auto _ : state)
        for (CZS01AAI* c : s.crawlers) {
            KfVectorNNGL root;
            c->GetBasePos(root);
            clear += c->TerritoryClear(root + c->m_FrontVec * (c->m_Capsule.radius * 2.5f), 1.5f) ? 1 : 0;
        }
    state.counters["clear/frame"] = double(clear) / double(state.iterations());
}
BENCHMARK(BM_CrawlerTerritoryProbes)->Unit(benchmark::kMicrosecond);

// The bare test over the same points: every other territory against each probe.
void BM_PlainTerritoryLoop(benchmark::State& state)
{
    Scene& s = TheScene();
    int clear = 0;
    const size_t n = s.territories.size();
    for (auto _ : state)
        for (size_t i = 0; i < n; ++i) {
            const CZS01AAI* c = s.crawlers[i];
            const KfVectorNNGL probe = s.territories[i] + c->m_FrontVec * (c->m_Capsule.radius * 2.5f);
            bool ok = true;
            for (size_t j = 0; j < n && ok; ++j) {
                if (j == i)
                    continue;
                const KfVectorNNGL d = s.territories[j] - probe;
                ok = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) >= 12.0f;
            }
            benchmark::DoNotOptimize(ok);
            clear += ok ? 1 : 0;
        }
    state.counters["clear/frame"] = double(clear) / double(state.iterations());
}
BENCHMARK(BM_PlainTerritoryLoop)->Unit(benchmark::kMicrosecond);

} // namespace
