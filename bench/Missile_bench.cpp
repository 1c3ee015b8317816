// bench-libs: game_frame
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
#include "game/enemy/EnemyMgr.h"
#include "game/enemy/ZakoMissiles.h"
#include "game/frame/CamCtrlMgr.h"
#include "game/frame/CamMgr.h"
#include "game/frame/FrameRateMgr.h"
#include "graphics/HyCamera.h"

namespace {

KfVectorNNGL At(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = w;
    return v;
}

void Throw(CMissileThrown* m, const KfVectorNNGL& at, const KfVectorNNGL& velocity)
{
    m->m_Pos = at;
    m->m_State = MISSILE_FLYING;
    m->m_bHeld = 0;
    m->GetPosRot(&m->m_ReleasePos, &m->m_ReleaseRot);
    m->m_Velocity = velocity;
    m->m_HeightA = 0.0001f;
    m->m_HeightB = 0.01f;
    m->m_SpinAxis = At(0.0f, 1.0f, 0.0f, 0.0f);
    m->m_FlightTime = 1.0e9f;
}

struct Scene {
    MlTaskSystem tasks;
    CFrameRateMgr rate;
    CEnemyMgr* mgr = nullptr;

    Scene()
    {
        MlTask* mode = BenchGameMode(&tasks, &rate, true);
        new_CamCtrlMgr(mode);
        HyCamera* camera = CamMgr_GetCameraPtr(5);
        const KfVectorNNGL eye = At(0, 1.5f, 0), target = At(0, 1.5f, 100);
        camera->SetPosition(&eye);
        camera->SetTarget(&target);
        CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
        pCamCtrlMgr->GetCamPosAndQuaternion(&w->savedPos, &w->savedRot);
        mgr = new CEnemyMgr(mode);
        // Slow sideways flights 400 units out: a bench run moves them a few units.
        const KfVectorNNGL slow = At(1.0e-5f, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < ENEMYMGR_MISSILE_MAX; ++i) {
            const KfVectorNNGL at = At(float(i % 8) * 4.0f - 16.0f, float(i / 8) * 3.0f, 400.0f);
            switch (i % 5) {
            case 0: {
                KfVectorNNGL p = at, v = slow;
                new CMissileFireBall(mode, &p, &v);
                break;
            }
            case 1: {
                auto* axe = new CMissileAxe(mode);
                axe->m_Pos = at;
                KfVectorNNGL v = slow;
                axe->SetFree(&v, 1.0e9f, i % 2);
                break;
            }
            case 2: {
                auto* disc = new CMissileLaser(mode, 3);
                disc->m_Pos = at;
                disc->m_bHeld = 0;
                KfVectorNNGL v = slow;
                disc->SetFree(&v, unsigned(i % 2));
                break;
            }
            case 3: Throw(new CMissileDrum(mode, 3), at, slow); break;
            default: Throw(new CMissileRock(mode, 3, 40, 230, i % 2 ? 7 : 0, 1), at, slow); break;
            }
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
