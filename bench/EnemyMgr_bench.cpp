// bench-libs: game_code
//
// The enemy manager's frame with a full house: 512 living zako in a grid in front of
// the camera (half of them of the soft push-apart kind, a quarter firm), each asking
// to walk, to attack and to jump every frame, then the manager's Main (counts, rises,
// target spreading with the camera locked) and MainOut (both push-apart passes).
// Microseconds a frame, beside the 16,667 of the frame itself (no library does what
// this measures). The push-apart passes alone run beside a plain pairwise loop over
// the same 512 positions doing the same arithmetic on a flat array, the floor of
// what any quadratic pass can cost: their ratio is the manager's overhead.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchFrameBudget.h"
#include "bench/BenchGameMode.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "graphics/HyCamera.h"
#include "graphics/HyObjectManager.h"

namespace {

constexpr int kZako = ENEMYMGR_ZAKO_MAX;
constexpr int kRow = 32;
constexpr float kSpacing = 3.0f;

class BenchZako : public CZakoBase {
public:
    BenchZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoBase(parent, param, slot) {}
};

CZakoBase* MakeBenchZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
{
    return new BenchZako(parent, param, slot);
}

struct Scene {
    MlTaskSystem tasks;
    CFrameRateMgr rate;
    CEnemyMgr* mgr = nullptr;
    std::vector<KfVectorNNGL> start;

    Scene()
    {
        MlTask* mode = BenchGameMode(&tasks, &rate, false);
        new_CamCtrlMgr(mode);
        HyCamera* camera = CamMgr_GetCameraPtr(5);
        const KfVectorNNGL eye = KfPoint(0, 1.5f, 0), target = KfPoint(0, 1.5f, 100);
        camera->SetPosition(&eye);
        camera->SetTarget(&target);
        pCamCtrlMgr->m_Work->mode = CAMCTRL_MODE_ENMLOCK;
        EnemyMgr_SetZakoFactory(0, &MakeBenchZako);
        mgr = new CEnemyMgr(mode);
        for (int i = 0; i < kZako; ++i) {
            SEnemyCreateParam r{};
            r.m_Type = 0;
            r.m_CreateFlag = ENEMY_CF_MAY_THROW;
            r.m_Pos[0] = (float(i % kRow) - kRow / 2) * kSpacing;
            r.m_Pos[2] = 20.0f + float(i / kRow) * kSpacing;
            mgr->CreateZako(&r);
            CZakoBase* z = mgr->m_pZako[i];
            z->m_Capsule.radius = 2.0f;
            z->m_FamilyWord = i % 4 == 3 ? ZAKO_REPEL_FIRM : i % 2 ? ZAKO_REPEL_SOFT : ZAKO_REPEL_NONE;
            z->m_RepelPriority = 1 + i % 3;
            z->m_Mode = ENEMYMODE_Wait;
            start.push_back(z->m_Pos);
        }
    }
    // Back to the grid, so that every frame pushes as much as the first.
    void Reset()
    {
        for (int i = 0; i < kZako; ++i) {
            mgr->m_pZako[i]->m_Pos = start[size_t(i)];
            mgr->m_pZako[i]->m_PrevPos = start[size_t(i)];
        }
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_EnemyMgrFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    long granted = 0;
    for (auto _ : state) {
        s.Reset();
        s.mgr->m_AttackTimer = 0.0f;
        for (CZakoBase* z : s.mgr->m_pZako) {
            z->m_bAttack = z->m_bJumping = 0;
            granted += s.mgr->GetWalkPermission(z, WALKPERMISSION_AHEAD, 1.0f);
            granted += s.mgr->GetAttackPermission(z, 0, 1);
            granted += s.mgr->GetJumpingPermission(z, 0, 0);
        }
        s.mgr->Main();
        s.mgr->MainOut();
    }
    state.counters["grants/frame"] = double(granted) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_EnemyMgrFrame)->Unit(benchmark::kMicrosecond);

void BM_PushApart(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.Reset();
        s.mgr->MainOut();
    }
    benchmark::DoNotOptimize(s.mgr->m_pZako[0]->m_Pos.x);
}
BENCHMARK(BM_PushApart)->Unit(benchmark::kMicrosecond);

// The plain loop: the soft pass's arithmetic over every pair of the soft zako, and the
// firm pass's over the firm ones, on positions in a flat array.
void BM_PlainPairs(benchmark::State& state)
{
    Scene& s = TheScene();
    struct P {
        float x, y, z, px, pz, radius;
        int kind, priority;
    };
    std::vector<P> start;
    for (CZakoBase* z : s.mgr->m_pZako)
        start.push_back({z->m_Pos.x, z->m_Pos.y, z->m_Pos.z, z->m_Pos.x, z->m_Pos.z, z->m_Capsule.radius,
                         z->m_FamilyWord, z->m_RepelPriority});
    std::vector<P> p;
    for (auto _ : state) {
        p = start;
        const size_t n = p.size();
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                P &a = p[i], &b = p[j];
                if (a.kind == ZAKO_REPEL_SOFT && b.kind == ZAKO_REPEL_SOFT) {
                    const float dx = b.px - a.px, dz = b.pz - a.pz, reach = 0.75f * (a.radius + b.radius);
                    const float dd = dx * dx + dz * dz;
                    if (dd > 0.0f && dd < reach * reach) {
                        const float d = std::sqrt(dd);
                        const float k = (reach - d) / d * (a.priority == b.priority ? 0.04f : 0.08f);
                        if (b.priority < 8 && b.priority <= a.priority)
                            b.x += dx * k, b.z += dz * k;
                        if (a.priority < 8 && a.priority <= b.priority)
                            a.x -= dx * k, a.z -= dz * k;
                    }
                } else if (a.kind == ZAKO_REPEL_FIRM && b.kind == ZAKO_REPEL_FIRM) {
                    const float ux = a.x - b.x, uy = a.y - b.y, uz = a.z - b.z;
                    const float d = std::sqrt(ux * ux + uy * uy + uz * uz), reach = a.radius + b.radius;
                    if (d > 0.0f && d < reach) {
                        const float k = (reach - d) * 0.25f / d;
                        a.x += ux * k, a.y += uy * k, a.z += uz * k;
                        b.x -= ux * k, b.y -= uy * k, b.z -= uz * k;
                    }
                }
            }
        benchmark::DoNotOptimize(p.data());
    }
}
BENCHMARK(BM_PlainPairs)->Unit(benchmark::kMicrosecond);

} // namespace
