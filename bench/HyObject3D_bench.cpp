// bench-libs: graphics mistrel nn system kf_varn string task hsl board nnlib platform test_fixtures
//
// N cubes a frame put on screen two ways, GL calls going to a table of quiet entries:
// queued by HyObject3D::Draw into a render environment and drawn by HyEnv::Render
// (entry records, model-view matrices, keys, the sort, both sub-passes of every pass,
// attribute and light set-up), beside the same N HyDrawModel calls made directly in
// the opaque sub-pass. The difference is what queueing costs; compare the two times
// for one N within one run. A third run queues and dispatches the same N with the
// model draw itself stubbed (each entry's draw command swapped for one that only
// reads its record), so it times the queue, the sort and the dispatch alone, against
// the direct draws' cost of the model renderer.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyObject3D.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfMath.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnQuietGl.h"

namespace {

constexpr int kMost = 2000;
int64_t g_drawn = 0;

// The model draw command's stand-in: reads the record the entry carries, draws nothing.
int StubModelDraw(HyEnvEntry* entry, HyEnv*)
{
    const auto* record = static_cast<const HyEnvEntryModel*>(entry->work->data);
    if (record && record->model) ++g_drawn;
    return 1;
}

struct Scene {
    HySystemConfigure config{};
    std::vector<uint32_t> file;
    HyModel* model = nullptr;
    HyObject3D* object = nullptr;
    HyEnv* env = nullptr;
    std::vector<KfMatrixNNGL> places;

    Scene()
    {
        NnQuietGlProjection();
        config = HyGameConfigure(640, 480);
        config.entryWorkSize = 0x100000; // 2,000 model records of 272 bytes and more
        void* block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        HySystemInit(nullptr, 0, nullptr, &config, block);
        HySystemBeginFrame();
        NnImageBuilder b;
        NnWriteObject(b, NnUnitCube());
        file = b.Build();
        model = new HyModel(file.data(), 0, unsigned(file.size() * 4));
        object = new HyObject3D(model);
        env = new HyEnv(kMost, 16);
        _hy_env_current = env;
        // Spread in front of the camera, all inside the view.
        std::mt19937 random(7);
        places.resize(kMost);
        for (KfMatrixNNGL& m : places) {
            KfUnitMatrix(&m);
            m.m[14] = -10.0f - float(random() % 400) / 10.0f;
            m.m[12] = (float(random() % 100) / 100.0f - 0.5f) * 0.5f * -m.m[14];
            m.m[13] = (float(random() % 100) / 100.0f - 0.5f) * 0.3f * -m.m[14];
        }
    }
};

Scene& TheScene()
{
    static Scene s;
    return s;
}

void BM_QueuedAndRendered(benchmark::State& state)
{
    Scene& s = TheScene();
    const int n = int(state.range(0));
    _hy_draw_trace = [](const char*) { ++g_drawn; };
    g_drawn = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            s.env->SetCurrentMatrix(&s.places[size_t(i)]);
            s.object->Draw();
        }
        benchmark::DoNotOptimize(s.env->Render(1));
        HySystemEndFrame();
        HySystemBeginFrame();
    }
    _hy_draw_trace = nullptr;
    // Records drawn per frame (the opaque sub-pass; the cube has no translucent part).
    state.counters["drawn"] = double(g_drawn) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QueuedAndRendered)->Arg(100)->Arg(1000)->Arg(2000);

void BM_QueuedAndDispatchedModelDrawStubbed(benchmark::State& state)
{
    Scene& s = TheScene();
    const int n = int(state.range(0));
    g_drawn = 0;
    int64_t queued = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            s.env->SetCurrentMatrix(&s.places[size_t(i)]);
            s.object->Draw();
        }
        queued += s.env->m_main.used;
        for (int i = 0; i < s.env->m_main.used; ++i) s.env->m_main.works[i].callback = StubModelDraw;
        benchmark::DoNotOptimize(s.env->Render(1));
        HySystemEndFrame();
        HySystemBeginFrame();
    }
    if (queued != int64_t(n) * int64_t(state.iterations())) state.SkipWithError("not every Draw was queued");
    // Stub calls per frame: every entry once per sub-pass it is dispatched in.
    state.counters["dispatched"] = double(g_drawn) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QueuedAndDispatchedModelDrawStubbed)->Arg(100)->Arg(1000)->Arg(2000);

void BM_DrawnDirectly(benchmark::State& state)
{
    Scene& s = TheScene();
    const int n = int(state.range(0));
    HyNnObjectSetCalcMtxFlag(1);
    HyNnObjectSetDrawType(~7u, 5);
    int64_t drawn = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) drawn += HyDrawModel(s.model, &s.places[size_t(i)], s.object->m_drawShot, nullptr);
        HySystemEndFrame();
        HySystemBeginFrame();
    }
    HyNnObjectSetCalcMtxFlag(0);
    // Every cube passes the view test: the direct loop skips none.
    state.counters["drawn"] = double(drawn) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawnDirectly)->Arg(100)->Arg(1000)->Arg(2000);

} // namespace
