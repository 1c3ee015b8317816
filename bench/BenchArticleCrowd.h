// What the benchmarks of crowds of posed figures share: a kit figure of four nodes and
// its 120-frame node motion, `count` places in a grid in front of the game camera, a
// task tree on a frame step of 1, and the scene environment rendered and emptied, in
// the game window of bench/BenchGameWindow.h (open first). One benchmark program
// includes it once.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGameWindow.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/stage/articles/base/ArticleBase.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "task/MlTask.h"
#include "tools/contentkit/figure/CkFigure.h"

struct ArticleCrowdScene {
    std::string modelFile = CkModelImage(CkFigureDesc{4, {}, 0.6f});
    std::string motionFile = CkMotionImage(4, 1, 120);
    std::vector<uint32_t> modelWords, motionWords;
    HyModel* model = nullptr;
    HyMotion* motion = nullptr;
    std::vector<KfMatrixNNGL> places;
    std::unique_ptr<MlTaskSystem> tasks = std::make_unique<MlTaskSystem>();
    MlTask* mode = nullptr;
    CFrameRateMgr rate;

    explicit ArticleCrowdScene(int count)
    {
        modelWords.resize(modelFile.size() / 4 + 1);
        std::memcpy(modelWords.data(), modelFile.data(), modelFile.size());
        motionWords.resize(motionFile.size() / 4 + 1);
        std::memcpy(motionWords.data(), motionFile.data(), motionFile.size());
        model = new HyModel(modelWords.data(), 1, unsigned(modelFile.size()));
        motion = new HyMotion(motionWords.data(), unsigned(motionFile.size()));
        for (int i = 0; i < count; ++i) {
            KfMatrixNNGL m;
            KfUnitMatrix(&m);
            m.m[12] = float(i % 20 - 10) * 1.5f;
            m.m[13] = float(i / 20 % 10 - 5) * 1.5f;
            m.m[14] = -40.0f - float(i / 200) * 10.0f;
            places.push_back(m);
        }
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        mode = new MlTask(tasks.get());
        HyCamera* camera = CamMgr_GetCameraPtr(5);
        camera->SetPosition(0, 0, 0);
        camera->SetTarget(0, 0, -1);
        camera->SetUpVector(0, 1, 0);
    }
    ~ArticleCrowdScene()
    {
        tasks.reset(); // the props and their model objects before the model
        pFrameRateMgr = nullptr;
        motion->Destroy();
        model->Destroy();
    }
    static void RenderScene()
    {
        g_EnvMgr->RenderEnv(ARTICLE_ENV_SCENE);
        glFinish();
        EnvMgr_GetEnvPtr(ARTICLE_ENV_SCENE)->_cleanupEntry();
        HySystemEndFrame();
        HySystemBeginFrame();
    }
};

// The timed frames of a benchmark: `draw` queues a frame's draws, the scene is rendered;
// the first frame (which builds the shaders and buffers) is not timed.
template <class F> void ArticleCrowdFrames(benchmark::State& state, F draw)
{
    draw();
    ArticleCrowdScene::RenderScene();
    for (auto _ : state) {
        draw();
        ArticleCrowdScene::RenderScene();
    }
}
