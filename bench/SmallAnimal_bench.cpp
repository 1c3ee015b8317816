// bench-libs: game_code contentkit test_fixtures
//
// One frame of 64 wandering small animals (ZM01A on the tree's bank 190) on a floor
// beside a wall: each through the task tree's Pre, Main, Draw and Post, with its screen
// test, its wander, its wall sphere against the background and its floor query. Beside
// it, in the same run, what the background tests of such a frame cost bare: 64 sphere
// tests and 64 height queries at the same places. The ratio of the two is what the
// animals' own work adds to the background tests they cannot do without.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako/zm/ZM01A.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

constexpr int kGrid = 8;
constexpr int kCollisionBank = 110;
constexpr float kWallX = -20.0f;

KfVectorNNGL Place(int i)
{
    return KfPoint(-14.0f + 4.0f * float(i % kGrid), 0.0f, -12.0f - 4.0f * float(i / kGrid));
}

struct Scene {
    FakeGameFrame frame;
    std::vector<CZakoSmallAnimal*> animals;

    Scene()
    {
        frame.Open();
        for (const CkFigureBankDesc& d : CkZmClassFigures()) {
            CkBank bank = CkFigureBank(d);
            bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(d.nodesPerModel.size()) + d.motions,
                                bank.lists[0].end());
            frame.LoadBank(bank);
        }
        const CkFigureDesc small{CK_COMMON_FIGURE_NODES, {}, 0.6f};
        frame.LoadBank(60, {CkItem("HMDL", CkModelImage(small))});
        const float h = 200.0f;
        CkBgcPart floor, wall;
        floor.strips.push_back(CkBgcPlainStrip({{-h, 0, h}, {h, 0, h}, {-h, 0, -h}, {h, 0, -h}}));
        wall.strips.push_back(CkBgcPlainStrip({{kWallX, 0, h}, {kWallX, 0, -h}, {kWallX, 40, h}, {kWallX, 40, -h}}));
        CkBgcItem item;
        item.groups = {{floor, wall}};
        CkBgcFitBounds(item);
        frame.LoadBank(kCollisionBank, {CkItem("HBCL", CkBgCollisionBytes(item))});
        new_BgColliMgr(frame.ModeTask());
        const KfVectorNNGL origin = KfPoint(0.0f, 0.0f, 0.0f);
        CBgColliMgr::CreateBgCollision(kCollisionBank, 0, &origin);
        new_CamCtrlMgr(frame.ModeTask());
        frame.PoseCamera(5, KfPoint(0.0f, 2.0f, 0.0f), KfPoint(0.0f, 0.0f, -100.0f));
        auto* mgr = new CEnemyMgr(frame.ModeTask());
        for (int i = 0; i < kGrid * kGrid; ++i) {
            SEnemyCreateParam r{};
            r.m_Type = 30;
            r.m_InitState = ZM01A_WAIT;
            const KfVectorNNGL at = Place(i);
            r.m_Pos[0] = at.x;
            r.m_Pos[2] = at.z;
            mgr->CreateZako(&r);
            animals.push_back(dynamic_cast<CZakoSmallAnimal*>(mgr->m_pZako[i]));
        }
        frame.Frame();
    }
    ~Scene() { frame.Close(); }

    // Back where they started, so every frame tests the same places.
    void Reset()
    {
        for (int i = 0; i < kGrid * kGrid; ++i)
            if (CZakoSmallAnimal* a = animals[size_t(i)]) {
                KfVectorNNGL at = Place(i);
                a->SetBasePosQuick(at);
            }
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_SmallAnimalFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.frame.Frame(true);
        s.Reset();
    }
    int alive = 0;
    for (CZakoSmallAnimal* a : s.animals)
        alive += a && a->m_State == ZM01A_WAIT ? 1 : 0;
    state.counters["animals"] = alive;
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_SmallAnimalFrame)->Unit(benchmark::kMicrosecond);

// The background tests alone: a sphere of the animals' wall test and a height query at
// each of the 64 places.
void BM_BareSphereAndHeight(benchmark::State& state)
{
    TheScene();
    int contacts = 0;
    for (auto _ : state) {
        for (int i = 0; i < kGrid * kGrid; ++i) {
            const KfVectorNNGL at = Place(i);
            IzCollisionSphere sphere;
            sphere.center = KfPoint(at.x, at.y + ZM_WALL_SPHERE_LIFT, at.z);
            sphere.radius = ZM_WALL_SPHERE_RADIUS;
            KfVectorNNGL start = sphere.center;
            contacts += CBgColliMgr::CheckCollision(&sphere, &start, 1, nullptr, COLORDER_02, 0);
            KfVectorNNGL probe = KfPoint(at.x, at.y + 1.0f, at.z);
            float h = 0.0f;
            CBgColliMgr::GetHeight(&h, &probe, COLORDER_02);
            benchmark::DoNotOptimize(h);
        }
    }
    benchmark::DoNotOptimize(contacts);
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_BareSphereAndHeight)->Unit(benchmark::kMicrosecond);

} // namespace
