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
//
// And the stage-5 boss's waves: a volley's worst case, 18 in flight, each placing itself
// on its curve and turning along it every frame; and one wave's placement per call
// beside a plain double-precision loop that evaluates the same three Bezier points and
// inverts the same camera matrix (the ratio is what the float matrix library and the
// angle functions cost over the bare arithmetic).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchFrameBudget.h"
#include "bench/BenchGameMode.h"
#include "bench/MissileVolley.h"
#include "game/bosses/stage3/Boss3Missile.h"
#include "game/bosses/stage5/St5BossWave.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "graphics/HyCamera.h"
#include "kf_varn/KfMath.h"

namespace {

struct Scene {
    MlTaskSystem tasks;
    CFrameRateMgr rate;
    CEnemyMgr* mgr = nullptr;

    // 0 the mixed volley, 1 drums only, 2 the stage-3 boss's two kinds, 3 the stage-5
    // boss's waves.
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
        else if (volley == 3)
            LaunchWaves(mode);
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

    // Three volleys of six from hands 400 out; without the fight's effects a wave
    // keeps its place on the curve, so it never reaches the players.
    static void LaunchWaves(MlTask* mode)
    {
        for (int i = 0; i < kWaves; ++i) {
            KfMatrixNNGL hand;
            KfUnitMatrix(&hand);
            const KfVectorNNGL at = missilevolley::At(float(i % 6) * 6.0f - 15.0f, float(i / 6) * 5.0f, 400.0f);
            KfSetMatrixTranslation(&hand, &at);
            St5Wave_Launch(mode, hand, i, ST5WAVE_STEP);
        }
    }
    static constexpr int kWaves = 18;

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
// One wave's placement on its curve and turn along it.
void BM_WaveSetPos(benchmark::State& state)
{
    Scene s(3);
    CMissileWave* w = nullptr;
    for (CMissile* m : s.mgr->m_pMissile)
        if ((w = dynamic_cast<CMissileWave*>(m)))
            break;
    float t = 1.0f;
    for (auto _ : state) {
        t = t > 0.02f ? t - 0.001f : 1.0f;
        w->m_fT = t;
        w->SetPos();
        benchmark::DoNotOptimize(w->m_Matrix);
    }
}

// The same arithmetic in plain doubles: the camera matrix inverted by cofactors and
// the three curve points taken to world space.
void BM_PlainWavePoints(benchmark::State& state)
{
    Scene s(3);
    KfMatrixNNGL camera;
    KfUnitMatrix(&camera);
    CamCtrlMgr_GetCamMatrix(&camera);
    const SSt5WaveSet& set = St5Wave_Set(0);
    double t = 1.0;
    for (auto _ : state) {
        t = t > 0.02 ? t - 0.001 : 1.0;
        double m[16], inv[16];
        for (int i = 0; i < 16; ++i)
            m[i] = camera.m[i];
        // Rigid camera: the inverse rotation is the transpose.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                inv[c * 4 + r] = m[r * 4 + c];
        for (int r = 0; r < 3; ++r)
            inv[12 + r] = -(inv[r] * m[12] + inv[4 + r] * m[13] + inv[8 + r] * m[14]);
        double out[9];
        for (int k = 0; k < 3; ++k) {
            const double u = t - 0.01 * (k == 2), v = 1.0 - u;
            const double b[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
            double p[3] = {0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                p[0] += b[i] * set.x[i];
                p[1] += b[i] * set.y[i];
                p[2] += b[i] * set.z[i];
            }
            for (int r = 0; r < 3; ++r)
                out[k * 3 + r] = inv[r] * p[0] + inv[4 + r] * p[1] + inv[8 + r] * p[2] + inv[12 + r];
        }
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK(BM_MissileFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KindVolley<3>)->Name("BM_St5BossWaves")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaveSetPos);
BENCHMARK(BM_PlainWavePoints);
BENCHMARK(BM_KindVolley<1>)->Name("BM_DrumVolley")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KindVolley<2>)->Name("BM_St3BossVolley")->Unit(benchmark::kMicrosecond);

} // namespace
