// bench-libs: game_code contentkit
//
// One frame of the two players shooting as a busy stage asks it: both players in play
// with the trigger held and aimed into a crowd of 64 zako collisions (an 8 x 8 grid of
// 20-shape figures), each firing and sending its aim probe every frame (the worst
// case: the shot interval and probe timers are cleared each frame); the frame runs the
// camera controller, the player manager and both players (aim, shot, probe, grenade,
// reload and shake steps, HUD and sounds without their banks) and the attack scan in
// the Post phase. Microseconds a frame, beside the 16,667 of the frame itself (no
// library does what this measures); the run without the crowd shows the players' own
// share. The stage's background mesh is not in the scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchFrameBudget.h"
#include "bench/BenchGameMode.h"
#include "bench/ZakoCrowd.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/player/GunMgr.h"
#include "game/player/Player.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

namespace {

constexpr int kGrid = 8;

struct Scene : ZakoCrowd {
    MlTaskSystem tasks;
    MlTaskSystem sideTasks;
    CFrameRateMgr rate;

    Scene()
    {
        // The GAME mode with the controller's global tasks held off: the gun records are
        // the bench's own (a gun manager nobody steps).
        MlTask* mode = BenchGameMode(&tasks, &rate, true);
        new CGunMgr(new MlTask(&sideTasks));
        new_CamCtrlMgr(mode);
        new_AttackColliMgr(mode);
        new CPlayerMgr(mode);
        // Held at the crowd's front, looking down -z (the fixed mode re-poses it each frame).
        pCamCtrlMgr->m_Work->mode = CAMCTRL_MODE_FIX;
        pCamCtrlMgr->m_Work->savedPos = V(0, 1.2f, 30);
        pCamCtrlMgr->m_Work->savedRot.x = pCamCtrlMgr->m_Work->savedRot.y = pCamCtrlMgr->m_Work->savedRot.z = 0.0f;
        pCamCtrlMgr->m_Work->savedRot.w = 1.0f;
        BuildCrowd(kGrid);
        for (int p = 0; p < 2; ++p) {
            CPlayer* player = pPlayerMgr->m_pPlayer[p];
            player->m_State = PLSTATE_PLAY;
            player->m_Life = 3;
            CGunMgr::INPUT_SET& in = pGunMgr->m_Input[p];
            in.shotOn = 1;
            in.targetX = uint8_t(118 + 16 * p);
            in.targetY = 128;
        }
    }
    // The zako leave the collision managers before the tasks that hold them end.
    ~Scene() { zako.clear(); }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Argument: the zako collisions in the scene (64, then none: the players' own share).
void BM_PlayerFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    if (state.range(0) == 0)
        s.zako.clear();
    long shots = 0;
    for (auto _ : state) {
        for (CPlayer* p : pPlayerMgr->m_pPlayer) {
            p->m_Ammo = PLAYER_MAGAZINE;
            p->m_ShotTimer = 0.0f;
            p->m_ProbeTimer = 0.0f;
        }
        s.tasks.ExecPre();
        s.tasks.ExecMain();
        s.tasks.ExecPost();
        s.tasks.ExecCleanUp();
        for (CPlayer* p : pPlayerMgr->m_pPlayer)
            shots += p->m_ShotThisFrame;
    }
    int heard = 0;
    for (const auto& z : s.zako)
        heard += z->heard, z->heard = 0;
    state.counters["shots/frame"] = double(shots) / double(state.iterations());
    state.counters["hits/frame"] = double(heard) / double(state.iterations());
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_PlayerFrame)->Arg(64)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
