// bench-libs: game_code
//
// A full set of enemy projectiles in flight: the 64 slots of the enemy manager filled
// with fire balls, axes, laser discs, drums and rocks, released as their zako release
// them and flying far in front of the camera (none reaches the players), stepped
// through the task tree's Pre, Main and Post as in a game frame. No data banks are
// loaded, so this is their flight logic, reach tests and capsules without models or
// effects. Microseconds a frame, beside the 16,667 of the frame itself.
//
// Beside it, the stage-3 boss's extinguishers and large debris, a full set of them in
// the same flight, against a full set of drums, the zako projectile that flies the same
// kind of arc: the ratio is what their own flight (the arc by the distance, the spin)
// and their target markers cost over the drum's.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchFrameBudget.h"
#include "bench/BenchGameMode.h"
#include "bench/MissileVolley.h"
#include "game/bosses_1_to_3/Boss3Missile.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "graphics/HyCamera.h"

namespace {

struct Scene {
    MlTaskSystem tasks;
    CFrameRateMgr rate;
    CEnemyMgr* mgr = nullptr;

    // 0 the mixed volley, 1 drums only, 2 the stage-3 boss's two kinds.
    explicit Scene(int volley = 0)
    {
        MlTask* mode = BenchGameMode(&tasks, &rate, true);
        new_CamCtrlMgr(mode);
        HyCamera* camera = CamMgr_GetCameraPtr(5);
        const KfVectorNNGL eye = missilevolley::At(0, 1.5f, 0), target = missilevolley::At(0, 1.5f, 100);
        camera->SetPosition(&eye);
        camera->SetTarget(&target);
        CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
        pCamCtrlMgr->GetCamPosAndQuaternion(&w->savedPos, &w->savedRot);
        mgr = new CEnemyMgr(mode);
        if (volley == 0)
            LaunchMissileVolley(mode);
        else
            LaunchKind(mode, volley == 2);
    }

    // Every slot one kind, thrown as its thrower throws it, slowly sideways 400 out.
    static void LaunchKind(MlTask* mode, bool stage3)
    {
        using namespace missilevolley;
        const KfVectorNNGL slow = At(1.0e-5f, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < ENEMYMGR_MISSILE_MAX; ++i) {
            const KfVectorNNGL at = At(float(i % 8) * 4.0f - 16.0f, float(i / 8) * 3.0f, 400.0f);
            if (!stage3) {
                Throw(new CMissileDrum(mode, 3), at, slow);
                continue;
            }
            CMissileSt3Boss* m = i % 2 ? static_cast<CMissileSt3Boss*>(new CMissileSt3Boss_debris_large(mode, 0))
                                       : new CMissileSt3Boss_extinguisher(mode, 0);
            m->m_State = MISSILE_FLYING;
            m->m_bHeld = 0;
            m->m_Pos = m->m_StartPos = at;
            m->m_Velocity = slow;
            m->m_ArcFactor1 = 0.01f;
            m->m_ArcFactor2 = -0.01f / 400.0f;
            m->m_SpinAxis = At(0.0f, 1.0f, 0.0f, 0.0f);
            m->m_SpinRate = 6.0f;
            m->m_FlightTimeLeft = 1.0e9f;
        }
    }

    void Frame()
    {
        tasks.ExecPre();
        tasks.ExecMain();
        tasks.ExecPost();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// One scene alive at a time: the enemy manager and the task tree are the process's.
template <int Volley>
void BM_KindVolley(benchmark::State& state)
{
    auto s = std::make_unique<Scene>(Volley);
    for (auto _ : state)
        s->Frame();
    state.counters["flying"] = double(EnemyMgr_GetNumMissileCnt());
    BenchPercentOfFrame(state);
}

void BM_MissileFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state)
        s.Frame();
    state.counters["flying"] = double(EnemyMgr_GetNumMissileCnt());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_MissileFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KindVolley<1>)->Name("BM_DrumVolley")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KindVolley<2>)->Name("BM_St3BossVolley")->Unit(benchmark::kMicrosecond);

} // namespace
