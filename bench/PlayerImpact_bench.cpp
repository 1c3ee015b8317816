// bench-libs: game_code
//
// The shots' impacts under a player manager without banks (marks without models,
// effects without data): 128 impacts placed into the emptied slots, most with marks
// (each placement looks through every slot for a mark within reach), and one frame of
// the tree (Main and Post) over 128 live impacts; microseconds per call against the
// 16.67 ms frame, as no library does this.
//
// Beside it, the placement alone (heading, pitch and the turned matrix at the hit)
// for 1024 surface normals, and glm's translate and two rotates to the same heading
// and pitch of the same normals: compare the pair's ratio within one run.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/player/PlayerEffect.h"
#include "game/player/PlayerMgr.h"
#include "kf_varn/KfMath.h"
#include "task/MlTask.h"

namespace {

KfVectorNNGL BenchV(float x, float y, float z, float w)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

// Unit normals spread over the sphere (a spiral), and hit points on a grid a unit
// apart, so that about one in four marks finds a neighbour within reach.
std::vector<KfVectorNNGL> Normals(int n)
{
    std::vector<KfVectorNNGL> out;
    for (int i = 0; i < n; ++i) {
        const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(n);
        const float r = std::sqrt(1.0f - y * y), a = 2.39996323f * float(i);
        out.push_back(BenchV(r * std::cos(a), y, r * std::sin(a), 0.0f));
    }
    return out;
}

struct ImpactRig {
    ImpactRig()
    {
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        g_CPauseMgr.Init();
        root = new MlTask(&tasks);
        new_PlayerMgr(root);
    }
    ~ImpactRig()
    {
        delete root;
        pFrameRateMgr = nullptr;
    }
    void Place128(const std::vector<KfVectorNNGL>& normals)
    {
        for (int i = 0; i < PLMGR_IMPACT_SLOTS; ++i) {
            const KfVectorNNGL at = BenchV(float(i % 16) * 0.8f, 0.0f, float(i / 16) * 0.8f, 1.0f);
            // Materials 0 to 4 mark; 5 (water) does not.
            PlayerEffect_Impact(i % 6, at, normals[size_t(i) % normals.size()]);
        }
    }
    CFrameRateMgr rate;
    MlTaskSystem tasks;
    MlTask* root = nullptr;
};

void BM_Place128Impacts(benchmark::State& state)
{
    ImpactRig rig;
    const std::vector<KfVectorNNGL> normals = Normals(1024);
    for (auto _ : state) {
        state.PauseTiming();
        PlMgr_Init();
        rig.tasks.ExecCleanUp();
        state.ResumeTiming();
        rig.Place128(normals);
    }
}
BENCHMARK(BM_Place128Impacts)->Unit(benchmark::kMicrosecond);

void BM_Frame128LiveImpacts(benchmark::State& state)
{
    ImpactRig rig;
    rig.Place128(Normals(1024));
    for (auto _ : state) {
        // Kept alive: the frames never run their lives down.
        for (CPlayerEffect* e : pPlayerMgr->m_pImpact)
            if (e)
                e->m_Life = PLEFF_LIFE;
        rig.tasks.ExecMain();
        rig.tasks.ExecPost();
    }
}
BENCHMARK(BM_Frame128LiveImpacts)->Unit(benchmark::kMicrosecond);

void BM_Orient1024(benchmark::State& state)
{
    const std::vector<KfVectorNNGL> normals = Normals(1024);
    const KfVectorNNGL at = BenchV(1.0f, 2.0f, 3.0f, 1.0f);
    KfMatrixNNGL m;
    for (auto _ : state)
        for (const KfVectorNNGL& n : normals) {
            PlayerEffect_Orient(&m, at, n);
            benchmark::DoNotOptimize(m);
        }
}
BENCHMARK(BM_Orient1024);

void BM_GlmOrient1024(benchmark::State& state)
{
    const std::vector<KfVectorNNGL> normals = Normals(1024);
    const glm::vec3 at(1.0f, 2.0f, 3.0f);
    for (auto _ : state)
        for (const KfVectorNNGL& n : normals) {
            const float yaw = std::atan2(n.x, n.z);
            const float pitch = std::atan2(-n.y, std::sqrt(n.x * n.x + n.z * n.z));
            glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
            m = glm::rotate(m, yaw, glm::vec3(0.0f, 1.0f, 0.0f));
            m = glm::rotate(m, pitch, glm::vec3(1.0f, 0.0f, 0.0f));
            benchmark::DoNotOptimize(m);
        }
}
BENCHMARK(BM_GlmOrient1024);

} // namespace
