// bench-libs: game_code test_fixtures contentkit X11::X11 OpenGL::GLX OpenGL::GL
//
// Under llvmpipe (run under Xvfb; skipped without an X display): one frame of stage
// 1's scenery zombies as crowds, a standing and a travelling crowd of 200 each
// (CZOMBIE00_M and CZOMBIE01_M: every instance's frame stepped, one multi-pose entry
// queued per crowd, environment 5 rendered at 1280 x 768), beside the same 400
// zombies as single standing props (CZOMBIE00: each tested against the game camera,
// its frame stepped and set, its own entry queued, the same render). The ratio of the
// pair is what the multi-pose draw saves. Each iteration ends in glFinish.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchArticleCrowd.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/scenery/Crowd.h"
#include "graphics/HyObject3D.h"
#include "system/IzHeap.h"

namespace {

constexpr int kPerCrowd = 200;
constexpr int kAll = 2 * kPerCrowd;

SArticleCreateParam Record(int kind)
{
    SArticleCreateParam r{};
    r.kind = kind;
    r.modelItem = -1;
    r.motionBank = r.motionItem = -1;
    r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
    return r;
}

// A crowd's instances as 200 entry records would give them (the scene's places from
// `first` on), on the scene's model.
template <class T> T* MakeCrowd(ArticleCrowdScene& c, int kind, int first, CArticleBase** slot)
{
    const SArticleCreateParam r = Record(kind);
    auto* crowd = new T(c.mode, &r, slot);
    crowd->m_pObj = new HyObject3D(c.model);
    crowd->m_InstNum = kPerCrowd;
    crowd->m_pInstMatrix = static_cast<KfMatrixNNGL*>(IzHeapAlloc(kPerCrowd * sizeof(KfMatrixNNGL), 0));
    crowd->m_ppInstMotion = static_cast<HyMotion**>(IzHeapAlloc(kPerCrowd * sizeof(HyMotion*), 0));
    crowd->m_pInstFrame = static_cast<float*>(IzHeapAlloc(kPerCrowd * sizeof(float), 0));
    for (int i = 0; i < kPerCrowd; ++i) {
        crowd->m_pInstMatrix[i] = c.places[size_t(first + i)];
        crowd->m_ppInstMotion[i] = c.motion;
        crowd->m_pInstFrame[i] = float(i % 120);
    }
    return crowd;
}

void BM_TwoCrowds(benchmark::State& state)
{
    GameWindow window(state);
    if (!window.started)
        return;
    CArticleBase* slots[2] = {}; // outlives the scene, whose props clear them as they go
    ArticleCrowdScene c(kAll);
    CArticleBase* crowds[2] = {MakeCrowd<CZOMBIE00_M>(c, ARTICLE_KIND_ZOMBIE00_M, 0, &slots[0]),
                               MakeCrowd<CZOMBIE01_M>(c, ARTICLE_KIND_ZOMBIE01_M, kPerCrowd, &slots[1])};
    ArticleCrowdFrames(state, [&] {
        for (CArticleBase* crowd : crowds)
            crowd->Draw();
    });
    state.SetItemsProcessed(state.iterations() * kAll);
}
BENCHMARK(BM_TwoCrowds)->Unit(benchmark::kMicrosecond);

void BM_SingleZombies(benchmark::State& state)
{
    GameWindow window(state);
    if (!window.started)
        return;
    std::vector<CArticleBase*> slots(kAll, nullptr); // outlives the scene, as above
    ArticleCrowdScene c(kAll);
    std::vector<CZOMBIE00*> zombies;
    for (int i = 0; i < kAll; ++i) {
        SArticleCreateParam r = Record(ARTICLE_KIND_ZOMBIE00);
        // The single prop is placed by position; the scene's places are translations.
        for (int k = 0; k < 3; ++k)
            r.pos[k] = c.places[size_t(i)].m[12 + k];
        auto* z = new CZOMBIE00(c.mode, &r, &slots[size_t(i)]);
        z->m_pObj = new HyObject3D(c.model, c.motion);
        z->m_pMotion = c.motion;
        z->m_Frame = float(i % 120);
        zombies.push_back(z);
    }
    ArticleCrowdFrames(state, [&] {
        for (CZOMBIE00* z : zombies)
            z->Draw();
    });
    state.SetItemsProcessed(state.iterations() * kAll);
}
BENCHMARK(BM_SingleZombies)->Unit(benchmark::kMicrosecond);

} // namespace
