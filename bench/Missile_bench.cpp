// bench-libs: game_code
//
// A full set of enemy projectiles in flight: the 64 slots of the enemy manager filled
// with fire balls, axes, laser discs, drums and rocks, released as their zako release
// them and flying far in front of the camera (none reaches the players), stepped
// through the task tree's Pre, Main and Post as in a game frame. No data banks are
// loaded, so this is their flight logic, reach tests and capsules without models or
// effects. Microseconds a frame, beside the 16,667 of the frame itself.
#include <benchmark/benchmark.h>

#include "bench/BenchFrameBudget.h"
#include "bench/BenchGameMode.h"
#include "bench/MissileVolley.h"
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

    Scene()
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
        LaunchMissileVolley(mode);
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

void BM_MissileFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state)
        s.Frame();
    state.counters["flying"] = double(EnemyMgr_GetNumMissileCnt());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_MissileFrame)->Unit(benchmark::kMicrosecond);

} // namespace
