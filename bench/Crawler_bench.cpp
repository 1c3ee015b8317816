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
//
// Crowds of 64 grabbing crawlers (type 26) and 64 laser crawlers (type 29, their warps
// and searches included) run their waits' frames, made for their run and removed after
// it. The laser crawler's warp search at its worst (a ceiling over it that every try's
// sweep touches: 101 tries) runs beside 101 bare swept-sphere tests of the same sphere:
// their ratio is what the search adds to its sweeps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/enemy/EnemyMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako/zs/ZS01A.h"
#include "game/zako/zs/ZS02A.h"
#include "game/zako/zs/ZS05A.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

constexpr int kGrid = 8;
constexpr int kFloorBank = 110;
// Rows 14 apart: a probe 10 ahead of a crawler comes within 12 of the row in front.
constexpr float kSpacing = 14.0f;
constexpr int kCeilingBank = 111;
// The crowds stand on a floor of their own, away from the jumping crawlers.
constexpr float kCrowdX = 400.0f;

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
        for (const CkProjectileBankDesc& d : CkProjectileBanks())
            if (d.bank == 226) {
                const CkFigureBankDesc f = CkProjectileFigure(d);
                CkBank bank = CkFigureBank(f);
                bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(f.nodesPerModel.size()) + f.motions,
                                    bank.lists[0].end());
                bank.variants.clear();
                frame.LoadBank(bank);
            }
        CkBgcPart crowdFloor;
        crowdFloor.strips.push_back(CkBgcPlainStrip({{kCrowdX - 60, 0, 200}, {kCrowdX + 60, 0, 200},
                                                     {kCrowdX - 60, 0, 0}, {kCrowdX + 60, 0, 0}}));
        item.groups[0].push_back(crowdFloor);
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

// A crowd of one type in the far grid, stood for a few frames, removed by the caller.
std::vector<CZakoCrawler*> Crowd(Scene& s, int type, int state)
{
    std::vector<CZakoCrawler*> out;
    for (int i = 0; i < kGrid * kGrid; ++i) {
        SEnemyCreateParam r{};
        r.m_Type = type;
        r.m_InitState = state;
        r.m_AppearDelay = 1.0e9f;
        r.m_Pos[0] = kCrowdX - 49.0f + kSpacing * float(i % kGrid);
        r.m_Pos[2] = 40.0f + kSpacing * float(i / kGrid);
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && pEnemyMgr->m_pZako[slot])
            ++slot;
        if (pEnemyMgr->CreateZako(&r))
            out.push_back(static_cast<CZakoCrawler*>(pEnemyMgr->m_pZako[slot]));
    }
    for (int f = 0; f < 2; ++f)
        s.frame.Frame();
    return out;
}

void Remove(Scene& s, std::vector<CZakoCrawler*>& crowd)
{
    for (CZakoCrawler* c : crowd)
        c->Kill();
    s.frame.Frame();
    crowd.clear();
}

void BM_Zs02ACrowdWaits(benchmark::State& state)
{
    Scene& s = TheScene();
    std::vector<CZakoCrawler*> crowd = Crowd(s, 26, ZS02A_WAIT);
    for (auto _ : state)
        for (CZakoCrawler* c : crowd)
            static_cast<CZS02AAI*>(c)->ZS02A_WAIT_Exec();
    state.counters["crawlers"] = double(crowd.size());
    BenchPercentOfFrame(state);
    Remove(s, crowd);
}
BENCHMARK(BM_Zs02ACrowdWaits)->Unit(benchmark::kMicrosecond);

void BM_Zs05ACrowdWaits(benchmark::State& state)
{
    Scene& s = TheScene();
    std::vector<CZakoCrawler*> crowd = Crowd(s, 29, ZS05A_WAIT);
    int warps = 0;
    for (auto _ : state)
        for (CZakoCrawler* c : crowd) {
            auto* z = static_cast<CZS05AAI*>(c);
            const int before = z->m_WarpCount;
            z->ZS05A_WAIT_Exec();
            z->Main_Extend();
            warps += z->m_WarpCount - before;
        }
    state.counters["crawlers"] = double(crowd.size());
    state.counters["warps/frame"] = double(warps) / double(state.iterations());
    BenchPercentOfFrame(state);
    Remove(s, crowd);
}
BENCHMARK(BM_Zs05ACrowdWaits)->Unit(benchmark::kMicrosecond);

// One laser crawler under a ceiling that every try's sweep touches.
struct WarpCase {
    CZS05AAI* crawler = nullptr;
    IzCollisionSphere sphere{};
    KfVectorNNGL from{};
};

WarpCase& TheWarpCase()
{
    static WarpCase w = [] {
        Scene& s = TheScene();
        WarpCase c;
        std::vector<CZakoCrawler*> one = Crowd(s, 29, ZS05A_WAIT);
        c.crawler = static_cast<CZS05AAI*>(one[0]);
        for (size_t i = 1; i < one.size(); ++i)
            one[i]->Kill();
        s.frame.Frame();
        KfVectorNNGL root;
        c.crawler->GetBasePos(root);
        // Its warp points as an entrance sets them: ahead of it, 12 apart.
        for (int i = 0; i < 4; ++i) {
            c.crawler->m_WarpPoint[i] = root + c.crawler->m_FrontVec * (12.0f * float(i));
            c.crawler->m_WarpPoint[i].w = 1.0f;
        }
        const float y = root.y + c.crawler->m_Capsule.radius + 2.0f;
        CkBgcPart ceiling;
        ceiling.strips.push_back(CkBgcPlainStrip({{kCrowdX - 150, y, -100}, {kCrowdX + 80, y, -100},
                                                  {kCrowdX - 150, y, 300}, {kCrowdX + 80, y, 300}}));
        CkBgcItem item;
        item.groups = {{ceiling}};
        CkBgcFitBounds(item);
        s.frame.LoadBank(kCeilingBank, {CkItem("HBCL", CkBgCollisionBytes(item))});
        const KfVectorNNGL origin = KfPoint(0, 0, 0);
        CBgColliMgr::CreateBgCollision(kCeilingBank, 0, &origin);
        c.from = root + c.crawler->m_UpVec * c.crawler->m_Capsule.radius;
        c.from.w = 1.0f;
        c.sphere.center = c.from;
        c.sphere.center.x += 5.0f;
        c.sphere.center.z += 5.0f;
        c.sphere.radius = c.crawler->m_ColSphere.radius;
        return c;
    }();
    return w;
}

void BM_Zs05AWarpWorstCase(benchmark::State& state)
{
    WarpCase& w = TheWarpCase();
    KfVectorNNGL root;
    w.crawler->GetBasePos(root);
    int touched = 0;
    for (auto _ : state) {
        KfVectorNNGL p = root;
        touched += w.crawler->Warp(p);
        benchmark::DoNotOptimize(p);
    }
    state.counters["touched"] = double(touched) / double(state.iterations());
    state.counters["tries"] = ZS05A_WARP_TRIES;
}
BENCHMARK(BM_Zs05AWarpWorstCase)->Unit(benchmark::kMicrosecond);

void BM_BareSweeps101(benchmark::State& state)
{
    WarpCase& w = TheWarpCase();
    int touched = 0;
    for (auto _ : state)
        for (int k = 0; k < ZS05A_WARP_TRIES; ++k) {
            IzCollisionSphere sphere = w.sphere;
            KfVectorNNGL from = w.from;
            touched += CBgColliMgr::CheckCollision(&sphere, &from, 1, nullptr, COLORDER_02, 0);
        }
    state.counters["touched"] = double(touched) / double(state.iterations()) / ZS05A_WARP_TRIES;
}
BENCHMARK(BM_BareSweeps101)->Unit(benchmark::kMicrosecond);

} // namespace
