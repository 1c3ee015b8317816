// bench-libs: game_code contentkit test_fixtures
//
// 64 leaping zako (type 18, bank 188) and 64 hovering attackers (type 28, bank 225) in
// two 8 x 8 grids over a floor with a wall beside them, made through the enemy
// manager. A frame of their background work for all 64 of each: the leaping zako's
// wall check (four node spheres swept from the last frame's pose), the hovering one's
// floor line, move line and five probes, and the sampling of its attack route.
// Microseconds a frame beside the 16,667 of the frame itself.
//
// Each runs beside the bare tests it is made of, in the same run: four sphere sweeps a
// zako against the same collision, and seven lines a body. The ratios are what the
// node lookups, the push-outs and the curve cost over the collision tests alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/enemy/EnemyMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/zako/zh/ZH05A.h"
#include "game/zako/zs/ZS04A.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "kf_varn/KfMath.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

constexpr int kGrid = 8;
constexpr int kRoomBank = 110;
constexpr float kSpacing = 12.0f;
constexpr float kWallX = -50.0f;

CkBank Figures(const CkFigureBankDesc& d)
{
    CkBank bank = CkFigureBank(d);
    bank.lists[0].erase(bank.lists[0].begin() + std::ptrdiff_t(d.nodesPerModel.size()) + d.motions,
                        bank.lists[0].end());
    bank.variants.clear();
    return bank;
}

struct Scene {
    FakeGameFrame frame;
    std::vector<CZH05AAI*> leapers;
    std::vector<CZS04AAI*> hoverers;

    Scene()
    {
        frame.Open();
        // The human zako's shared banks (its motions and the shadow's bank 60).
        frame.LoadBank(Figures(CkResidentFigures()[0]));
        frame.LoadBank(Figures(CkResidentFigures()[2]));
        const CkFigureDesc small{CK_COMMON_FIGURE_NODES, {}, 0.6f};
        frame.LoadBank(60, {CkItem("HMDL", CkModelImage(small)), CkItem("HMDL", CkModelImage(small))});
        for (const CkFigureBankDesc& d : CkZhClassFigures())
            frame.LoadBank(Figures(d));
        for (const CkFigureBankDesc& d : CkZsClassFigures())
            if (d.bank == ZS04A_BANK)
                frame.LoadBank(Figures(d));
        CkBgcPart floor, wall;
        floor.strips.push_back(CkBgcPlainStrip({{-60, 0, 260}, {60, 0, 260}, {-60, 0, 0}, {60, 0, 0}}));
        wall.strips.push_back(CkBgcPlainStrip({{kWallX, 0, 260}, {kWallX, 0, 0}, {kWallX, 40, 260}, {kWallX, 40, 0}}));
        CkBgcItem item;
        item.groups = {{floor, wall}};
        CkBgcFitBounds(item);
        frame.LoadBank(kRoomBank, {CkItem("HBCL", CkBgCollisionBytes(item))});
        CBgColliMgr::DestroyBgCollisionAll();
        new_BgColliMgr(frame.ModeTask());
        const KfVectorNNGL origin = KfPoint(0, 0, 0);
        CBgColliMgr::CreateBgCollision(kRoomBank, 0, &origin);
        new CEnemyMgr(frame.ModeTask());
        for (int i = 0; i < 2 * kGrid * kGrid; ++i) {
            const bool hover = i >= kGrid * kGrid;
            const int k = i % (kGrid * kGrid);
            SEnemyCreateParam r{};
            r.m_Type = hover ? 28 : 18;
            r.m_InitState = hover ? ZS04A_WALK : ZH05A_WAIT;
            r.m_AppearDelay = 1.0e9f;
            // The leaping zako's first column stands against the wall, the hovering
            // one's within its probes' reach.
            r.m_Pos[0] = (hover ? -45.0f : -48.5f) + kSpacing * float(k % kGrid);
            r.m_Pos[1] = hover ? 12.0f : 0.0f;
            r.m_Pos[2] = (hover ? 140.0f : 40.0f) + kSpacing * float(k / kGrid);
            pEnemyMgr->CreateZako(&r);
        }
        frame.Frame();
        for (CZakoBase* z : pEnemyMgr->m_pZako) {
            if (auto* l = dynamic_cast<CZH05AAI*>(z))
                leapers.push_back(l);
            if (auto* h = dynamic_cast<CZS04AAI*>(z)) {
                hoverers.push_back(h);
                // A run's route toward the camera, to sample.
                KfMatrixNNGL m;
                KfUnitMatrix(&m);
                KfVectorNNGL at;
                h->GetBasePos(at);
                KfTranslateMatrix(&m, &m, &at);
                Zs04A_BuildRoute(h->m_Route, CZS04AAI::attackRoot_Two, m);
            }
        }
    }
    ~Scene() { frame.Close(); }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Moves a body 1 toward the wall since the last frame, as a running one does; the
// checks' push-outs are undone after, so that every frame sees the same scene.
struct Nudge {
    CEnemyBase* e;
    KfVectorNNGL pos, prev;
    explicit Nudge(CEnemyBase* body) : e(body), pos(body->m_Pos), prev(body->m_PrevPos)
    {
        e->m_PrevPos = e->m_Pos;
        e->m_Pos.x -= 1.0f;
    }
    ~Nudge()
    {
        e->m_Pos = pos;
        e->m_PrevPos = prev;
    }
};

void BM_LeapingZakoWallCheck(benchmark::State& state)
{
    Scene& s = TheScene();
    int walls = 0;
    for (auto _ : state)
        for (CZH05AAI* z : s.leapers) {
            Nudge moved(z);
            walls += z->ColiCheckWall();
        }
    state.counters["zako"] = double(s.leapers.size());
    state.counters["walls/frame"] = double(walls) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_LeapingZakoWallCheck)->Unit(benchmark::kMicrosecond);

// The four bare sweeps a zako, from the same node places, against the same collision.
void BM_PlainSphereSweeps(benchmark::State& state)
{
    Scene& s = TheScene();
    std::vector<KfVectorNNGL> from, to;
    for (CZH05AAI* z : s.leapers)
        for (int n : ColNodeList) {
            KfVectorNNGL a, b;
            z->GetPrevNodePos(a, n);
            z->GetNodePos(b, n);
            a.w = b.w = 1.0f;
            from.push_back(a);
            to.push_back(b);
        }
    int hits = 0;
    for (auto _ : state)
        for (size_t i = 0; i < from.size(); ++i) {
            IzCollisionSphere sphere;
            sphere.center = from[i];
            sphere.radius = ColNodeRad[i % 4] * ZH_COL_NODE_RAD_UNIT;
            KfVectorNNGL end = to[i], nearest;
            hits += CBgColliMgr::CheckCollision(&sphere, &end, 1, &nearest, COLORDER_02, 0);
        }
    state.counters["hits/frame"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PlainSphereSweeps)->Unit(benchmark::kMicrosecond);

void BM_HoveringZakoProbesAndRoute(benchmark::State& state)
{
    Scene& s = TheScene();
    int contacts = 0;
    float along = 0.0f;
    for (auto _ : state) {
        for (CZS04AAI* z : s.hoverers) {
            Nudge moved(z);
            contacts += z->ColiCheckWall();
            contacts += z->ColiCheckFloor();
            KfVectorNNGL p;
            Zs04A_RouteSample(z->m_Route, along, p);
            benchmark::DoNotOptimize(p);
        }
        along = along > 1.0f ? 0.0f : along + 0.01f;
    }
    state.counters["zako"] = double(s.hoverers.size());
    state.counters["contacts/frame"] = double(contacts) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_HoveringZakoProbesAndRoute)->Unit(benchmark::kMicrosecond);

// The seven bare lines a body: the floor line, the move line and the five probes.
void BM_PlainLines(benchmark::State& state)
{
    Scene& s = TheScene();
    const float probes[7][3] = {{0, -100, 0}, {0.5f, 0, 0}, {10, 0, 0}, {-10, 0, 0}, {0, 0, 10}, {0, 0, -10}, {0, 4.5f, 0}};
    int hits = 0;
    for (auto _ : state)
        for (CZS04AAI* z : s.hoverers)
            for (const auto& d : probes) {
                IzCollisionLine line;
                line.origin = z->m_Pos;
                line.origin.w = 1.0f;
                line.direction = KfPoint(d[0], d[1], d[2]);
                line.direction.w = 0.0f;
                hits += CBgColliMgr::CheckCollision(&line, 1, COLORDER_02, 0);
            }
    state.counters["hits/frame"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PlainLines)->Unit(benchmark::kMicrosecond);

} // namespace
