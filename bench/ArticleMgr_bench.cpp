// bench-libs: game_code test_fixtures contentkit X11::X11 OpenGL::GLX OpenGL::GL
//
// A message by id over a full article table: 1024 articles, 10 of them with the id,
// through ArticleMgr_MessageArticleFromID, beside a plain loop over the same 1024
// slots testing the id and calling Message. Compare the pair's ratio within one run.
//
// Under llvmpipe (run under Xvfb; skipped without an X display): one frame of a
// 200-instance multi-instance prop (each instance's frame stepped, one multi-pose
// entry queued, environment 5 rendered at 1280 x 768) beside 200 plain posed draws of
// the same model (each object's frame set, queued under its own matrix, the same
// render). Each iteration ends in glFinish.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchArticleCrowd.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "graphics/HyCamera.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "task/MlTask.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

constexpr int kMatching = 10;
constexpr int kInstances = 200;

class CountingArticle : public CArticleBase {
public:
    using CArticleBase::CArticleBase;
    void Message(int message, int value) override { m_Count += message + value; }
    int64_t m_Count = 0;
};

struct Table {
    MlTaskSystem tasks;
    CArticleMgr* mgr;
    Table()
    {
        MlTask* mode = new MlTask(&tasks);
        mgr = new CArticleMgr(mode);
        for (int i = 0; i < ARTICLEMGR_ARTICLE_MAX; ++i) {
            SArticleCreateParam r{};
            // Every hundredth slot (ten of them) carries the id asked for.
            r.id = i % 100 == 50 ? 7 : 1000 + i;
            r.modelItem = -1;
            mgr->m_pArticle[i] = new CountingArticle(mgr, &r, &mgr->m_pArticle[i]);
        }
    }
};

void BM_MessageByIdManager(benchmark::State& state)
{
    Table t;
    for (auto _ : state)
        benchmark::DoNotOptimize(ArticleMgr_MessageArticleFromID(7, 1, 2));
    state.SetItemsProcessed(state.iterations() * kMatching);
}
BENCHMARK(BM_MessageByIdManager);

void BM_MessageByIdPlainLoop(benchmark::State& state)
{
    Table t;
    CArticleBase* const* slots = t.mgr->m_pArticle;
    for (auto _ : state) {
        int matched = 0;
        for (int i = 0; i < ARTICLEMGR_ARTICLE_MAX; ++i)
            if (slots[i] && slots[i]->m_Id == 7) {
                slots[i]->Message(1, 2);
                ++matched;
            }
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(state.iterations() * kMatching);
}
BENCHMARK(BM_MessageByIdPlainLoop);

void BM_MultiInstanceProp(benchmark::State& state)
{
    GameWindow window(state);
    if (!window.started)
        return;
    ArticleCrowdScene c(kInstances);
    SArticleCreateParam r{};
    r.kind = ARTICLE_KIND_MOT00_M;
    r.modelItem = -1;
    r.motionBank = r.motionItem = -1;
    r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
    CArticleBase* slot = nullptr;
    auto* prop = new CMOT00_M(c.mode, &r, &slot);
    // The instances as 200 entry records would give them.
    prop->m_pObj = new HyObject3D(c.model);
    prop->m_InstNum = kInstances;
    prop->m_pInstMatrix = static_cast<KfMatrixNNGL*>(IzHeapAlloc(kInstances * sizeof(KfMatrixNNGL), 0));
    prop->m_ppInstMotion = static_cast<HyMotion**>(IzHeapAlloc(kInstances * sizeof(HyMotion*), 0));
    prop->m_pInstFrame = static_cast<float*>(IzHeapAlloc(kInstances * sizeof(float), 0));
    prop->m_pInstMode = static_cast<int32_t*>(IzHeapAlloc(kInstances * sizeof(int32_t), 0));
    for (int i = 0; i < kInstances; ++i) {
        prop->m_pInstMatrix[i] = c.places[size_t(i)];
        prop->m_ppInstMotion[i] = c.motion;
        prop->m_pInstFrame[i] = float(i % 120);
        prop->m_pInstMode[i] = 0;
    }
    // The first frame builds the shaders and buffers: not timed.
    prop->Draw();
    ArticleCrowdScene::RenderScene();
    for (auto _ : state) {
        prop->Draw();
        ArticleCrowdScene::RenderScene();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_MultiInstanceProp)->Unit(benchmark::kMicrosecond);

void BM_PlainPosedDraws(benchmark::State& state)
{
    GameWindow window(state);
    if (!window.started)
        return;
    ArticleCrowdScene c(kInstances);
    std::vector<HyObject3D*> objects;
    std::vector<float> frames;
    for (int i = 0; i < kInstances; ++i) {
        objects.push_back(new HyObject3D(c.model, c.motion));
        frames.push_back(float(i % 120));
    }
    auto frame = [&] {
        HyEnv* env = EnvMgr_SetEnv(ARTICLE_ENV_SCENE);
        for (int i = 0; i < kInstances; ++i) {
            frames[size_t(i)] = Article_StepFrame(frames[size_t(i)], 1.0f, 0.0f, 120.0f, false);
            objects[size_t(i)]->SetFrameMotion(frames[size_t(i)]);
            env->SetCurrentMatrix(&c.places[size_t(i)]);
            objects[size_t(i)]->Draw();
        }
        ArticleCrowdScene::RenderScene();
    };
    frame(); // the first frame builds the shaders and buffers: not timed
    for (auto _ : state)
        frame();
    for (HyObject3D* o : objects)
        o->Destroy();
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_PlainPosedDraws)->Unit(benchmark::kMicrosecond);

} // namespace
