// bench-libs: game_frame test_fixtures
//
// The light manager's frame, CLightMgr::Main, with the twelve lights of scenes 1 to 3
// and their ambients in endless eased changes (colour linear, direction along the
// great circle), the extra set on kinds 1 to 4 and scene 4 on kinds 5 to 8 against a
// posed camera: microseconds a frame. Beside it glm's slerp and normalize on the same
// twelve pairs of directions plus the eight aimed directions as glm's normalize: the
// work a frame needs at the least. Compare the pair's ratio within one run.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "game/frame/CamCtrlMgr.h"
#include "game/frame/CamMgr.h"
#include "game/frame/EnvMgr.h"
#include "game/frame/FrameRateMgr.h"
#include "game/frame/LightMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HySystem.h"
#include "nn/SpkBase.h"
#include "system/IzHeap.h"
#include "task/MlTask.h"
#include "tests/fixtures/HyGameConfigure.h"

namespace {

alignas(32) unsigned char g_Arena[4u << 20];

KfVectorNNGL Vec(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 0;
    return v;
}

struct Rig {
    HySystemConfigure config{};
    void* block = nullptr;
    CFrameRateMgr rate;
    MlTaskSystem* tasks = nullptr;
    CLightMgr* mgr = nullptr;

    Rig()
    {
        SpkInitCorvennaSystem(g_Arena, sizeof g_Arena);
        config = HyGameConfigure(640, 480);
        block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        HySystemInit(nullptr, 0, nullptr, &config, block);
        HySystemBeginFrame();
        EnvMgrInit();
        CamMgrInit();
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        tasks = new MlTaskSystem;
        MlTask* root = new MlTask(tasks);
        new CCamCtrlMgr(root);
        HyCamera* cam = CamMgr_GetCameraPtr(5);
        cam->SetPosition(10, 5, 20);
        cam->SetTarget(4, 1, -6);
        new_LightMgr(root);
        mgr = pLightMgr;
        for (int set = 1; set <= 3; ++set)
            for (int i = 0; i < 4; ++i) {
                const KfVectorNNGL from = Vec(0.1f * i, -1, 0.2f * set), to = Vec(1, 0.3f * i, -0.1f * set);
                mgr->SetParallelLight(set, i, 1, 0, 0, &from, 1, 0.0f, -1, -1);
                // Long enough never to end while measured.
                mgr->SetParallelLight(set, i, 0, 0, 1, &to, 1, 1e9f, -1, -1);
                mgr->SetGlobalAmbient(set, 0.5f, 0.5f, 0.5f, 1e9f);
            }
        for (int i = 0; i < 4; ++i) {
            mgr->SetLightExtraType(0, i, 1 + i, 1, 1, 1, 0);
            mgr->SetLightExtraType(4, i, 5 + i, 1, 1, 1, 0);
        }
    }
    ~Rig()
    {
        delete tasks;
        pFrameRateMgr = nullptr;
        CamMgrExit();
        EnvMgrExit();
        HySystemFinish();
        IzHeapFree(block, 0);
        SpkExitCorvennaSystem();
    }
};

void BM_LightMgrMain(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state)
        rig.mgr->Main();
    state.counters["interpolating"] = rig.mgr->m_Scene[0].inter[0].active;
}
BENCHMARK(BM_LightMgrMain)->Unit(benchmark::kMicrosecond);

void BM_GlmSlerpNormalize(benchmark::State& state)
{
    std::vector<glm::quat> from, to;
    for (int set = 1; set <= 3; ++set)
        for (int i = 0; i < 4; ++i) {
            from.push_back(glm::quat(1.0f, 0.1f * i, -1.0f, 0.2f * set));
            to.push_back(glm::quat(1.0f, 1.0f, 0.3f * i, -0.1f * set));
        }
    std::vector<glm::vec3> aimed(8, glm::vec3(6, 4, 26));
    float t = 0.0f;
    glm::vec3 sum(0);
    for (auto _ : state) {
        t = t < 0.99f ? t + 1e-3f : 0.0f;
        for (size_t k = 0; k < from.size(); ++k) {
            const glm::quat q = glm::slerp(glm::normalize(from[k]), glm::normalize(to[k]), t);
            sum += glm::normalize(glm::vec3(q.x, q.y, q.z));
        }
        for (const glm::vec3& v : aimed)
            sum += glm::normalize(v);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GlmSlerpNormalize)->Unit(benchmark::kMicrosecond);

} // namespace
