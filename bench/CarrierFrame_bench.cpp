// bench-libs: game_code test_fixtures contentkit
//
// One frame of the carriers with their riders: an escalator of 47 step nodes with 26
// riders, the crane simulating with 12, the four-car train with 8 and four cars with 4
// each, the task tree's Pre, Main, Post and clean-up, then every rider's look-up,
// GetMountMatrix and IsReach as the riding code asks them.
//
// The crane's step: CCRANE01::CalcCrane beside the same gravity, relaxation and
// damping written as a plain float loop over arrays. Compare the pair's ratio within
// one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/carriers/Car.h"
#include "game/stage/articles/carriers/Crane.h"
#include "game/stage/articles/carriers/Escalator.h"
#include "game/stage/articles/carriers/Train.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "task/MlTask.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

// Wraps a generated figure as a HyModel. The words array is a member, so the image bytes stay in
// place until Destroy has run. Don't copy a Figure: both copies would call Destroy on the same
// model.
struct Figure {
    std::string file;
    std::vector<uint32_t> words;
    HyModel* model = nullptr;
    explicit Figure(int nodes) : file(CkModelImage(CkFigureDesc{nodes, {}, 0.6f}))
    {
        // The division rounds down, so one more word covers the tail: 10 bytes give 3 words, 12
        // bytes, the rest zero.
        words.resize(file.size() / 4 + 1);
        std::memcpy(words.data(), file.data(), file.size());
        model = new HyModel(words.data(), 1, unsigned(file.size()));
    }
    ~Figure() { model->Destroy(); }
};

// The local point is fixed at boarding in the seat's frame; world is worked out again from it on
// every step.
struct BenchRider {
    int id, mount;
    KfVectorNNGL local;
    KfVectorNNGL world;
    int reached = 0;
};

// The figures are declared before the tasks, so their models outlive the articles that draw on
// them.
struct CarrierScene {
    Figure steps{ESCALATOR_STEPS + 1};
    Figure body{2};
    std::unique_ptr<MlTaskSystem> tasks = std::make_unique<MlTaskSystem>();
    CArticleMgr* mgr = nullptr;
    CFrameRateMgr rate;
    CFrameRateMgr* savedRate = nullptr;
    CCRANE01* crane = nullptr;
    std::vector<BenchRider> riders;

    static SArticleCreateParam Record(int kind, int id, int variant, int param, float x)
    {
        SArticleCreateParam r{};
        r.id = id;
        r.kind = kind;
        r.variant = variant;
        r.param = param;
        r.pos[0] = x;
        r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
        r.modelBank = r.modelItem = -1;
        return r;
    }
    // Puts the article in the first empty slot of the manager's table and hands the constructor
    // that slot's address. Returns null when the table is full.
    template <class T> T* Add(int kind, int id, int variant, int param, float x, HyModel* model)
    {
        const SArticleCreateParam r = Record(kind, id, variant, param, x);
        for (CArticleBase*& slot : mgr->m_pArticle)
            if (!slot) {
                T* a = new T(mgr, &r, &slot);
                if (model)
                    a->m_pObj = new HyObject3D(model);
                slot = a;
                return a;
            }
        return nullptr;
    }
    void Board(int id, int request, int count)
    {
        for (int i = 0; i < count; ++i) {
            CIArticle_Mount* m = ArticleMgr_GetMountObject(id);
            BenchRider r{id, m->GetMountNo(request + i), {}, {}};
            m->RideOn();
            KfMatrixNNGL seat, inverse;
            m->GetMountMatrix(r.mount, &seat);
            nnInvertMatrix(&inverse, &seat);
            // Riders start spread along world x, the fourth at (3, 0, 0). Taking that point
            // through the inverse seat matrix means the same seat pose later gives (3, 0, 0) back,
            // and a moved seat carries the rider along.
            const KfVectorNNGL at = KfPoint(float(i), 0.0f, 0.0f);
            KfCalcPoint(&r.local, &inverse, &at);
            riders.push_back(r);
        }
    }

    CarrierScene()
    {
        rate.m_StepF = 1.0f;
        savedRate = pFrameRateMgr;
        // The global must point at this scene's rate before articles are made or tasks run; the
        // destructor puts the earlier pointer back.
        pFrameRateMgr = &rate;
        MlTask* mode = new MlTask(tasks.get());
        mgr = new CArticleMgr(mode);
        new_BgColliMgr(mode);
        Add<CESCALATOR01>(ARTICLE_KIND_ESCALATOR01, 10, ESCALATOR_DIR_UP, 0, 0.0f, steps.model);
        crane = Add<CCRANE01>(ARTICLE_KIND_CRANE01, 148, 0, CRANE_SIMULATING, 100.0f, body.model);
        crane->Message(CRANE_MSG_LOWER, 0);
        Add<CTRAIN01>(ARTICLE_KIND_TRAIN01, 181, 0, 0, 200.0f, body.model);
        for (int i = 0; i < 4; ++i)
            Add<CCAR01>(ARTICLE_KIND_CAR01, 300 + i, 9, 0, 300.0f + 50.0f * float(i), body.model);
        // Boarding looks carriers up by id, so it comes after they have all been added. The seven
        // calls make 26 + 12 + 8 + 16 = 62 riders.
        Board(10, 5, 26);
        Board(148, 0, 12);
        Board(181, 0, 8);
        for (int i = 0; i < 4; ++i)
            Board(300 + i, 0, 4);
    }
    ~CarrierScene()
    {
        // Tasks go first, while the global rate and the figures' models still exist.
        tasks.reset();
        pFrameRateMgr = savedRate;
    }
    void RidersStep()
    {
        for (BenchRider& r : riders) {
            CIArticle_Mount* m = ArticleMgr_GetMountObject(r.id);
            KfMatrixNNGL seat;
            m->GetMountMatrix(r.mount, &seat);
            KfCalcPoint(&r.world, &seat, &r.local);
            // Reach bits gather over the whole run and are not cleared between frames; a carrier
            // that has ended adds none.
            r.reached |= m->IsEnd() ? 0 : m->IsReach(r.mount);
        }
    }
};

void BM_CarrierFrame(benchmark::State& state)
{
    CarrierScene s;
    for (auto _ : state) {
        s.tasks->ExecPre();
        s.tasks->ExecMain();
        s.tasks->ExecPost();
        s.tasks->ExecCleanUp();
        // Riders come after the task phases so that they read the seats as this frame left them.
        s.RidersStep();
        benchmark::DoNotOptimize(s.riders.back().world);
    }
    // One item is one whole frame, not one rider.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CarrierFrame);

void BM_CalcCrane(benchmark::State& state)
{
    CarrierScene s;
    for (auto _ : state) {
        // Called directly, without the task phases; each iteration carries on from the pose the
        // last one left.
        s.crane->CalcCrane();
        benchmark::DoNotOptimize(s.crane->m_Point[CRANE_CENTRE].pos);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcCrane);

// The same step as plain floats: gravity, ten relaxation passes with the pinned top
// and the hook-block points, damping.
struct PlainCrane {
    float pos[CRANE_POINTS][3], prev[CRANE_POINTS][3], vel[CRANE_POINTS][3];
    // Room for 16 links: the constructor copies m_LinkNum of them without checking, so a larger
    // crane needs larger arrays.
    int a[16], b[16];
    float rest[16];
    int links = 0;
    float anchor[3];
    int sway = 0;

    // Starts from the crane's current pose at rest, with previous positions equal to the present
    // ones.
    explicit PlainCrane(const CCRANE01& c)
    {
        for (int i = 0; i < CRANE_POINTS; ++i)
            for (int k = 0; k < 3; ++k) {
                pos[i][k] = prev[i][k] = (&c.m_Point[i].pos.x)[k];
                vel[i][k] = 0.0f;
            }
        for (; links < c.m_LinkNum; ++links) {
            a[links] = c.m_pLink[links].a;
            b[links] = c.m_pLink[links].b;
            rest[links] = c.m_pLink[links].rest;
        }
        std::memcpy(anchor, pos[0], sizeof anchor);
    }
    void Fix()
    {
        for (int k = 0; k < 3; ++k) {
            pos[0][k] = prev[0][k] = anchor[k];
            vel[0][k] = 0.0f;
        }
        // Ascending order matters: point 2 copies point 1 first, then 3 to 7 copy the fresh point
        // 2. Copying prev as well gives them all point 1's velocity at the end of the step.
        for (int p = 2; p <= 7; ++p)
            for (int k = 0; k < 3; ++k) {
                const int from = p == 2 ? 1 : 2;
                pos[p][k] = pos[from][k], prev[p][k] = prev[from][k], vel[p][k] = vel[from][k];
            }
    }
    void Step()
    {
        // The factor is 2 pi / 65536, so the swing repeats every 256 steps. At sway 64 the angle
        // is 16384, a quarter turn, and x is -1.5.
        anchor[0] = -1.5f * std::sin(float((sway * 256) % 65536) * 9.58738e-5f);
        for (int i = 0; i < CRANE_POINTS; ++i) {
            vel[i][1] -= 0.098f;
            for (int k = 0; k < 3; ++k)
                pos[i][k] += vel[i][k];
        }
        for (int pass = 0; pass < 10; ++pass) {
            // Pinned before the links so they pull against the right places, and again after
            // because the links move pinned points too.
            Fix();
            for (int l = 0; l < links; ++l) {
                float* pa = pos[a[l]];
                float* pb = pos[b[l]];
                const float d[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
                const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // Coincident points have no direction; zero here leaves them where they are
                // instead of dividing by zero.
                const float inv = len > 0.0f ? 1.0f / len : 0.0f;
                // Each end takes a fifth of the error: rest 10 and length 12 give 0.4 per end,
                // leaving 11.2. A short link gives a negative value and is pushed apart.
                const float f = (len - rest[l]) * 0.2f;
                for (int k = 0; k < 3; ++k) {
                    pb[k] -= d[k] * inv * f;
                    pa[k] += d[k] * inv * f;
                }
            }
            Fix();
        }
        for (int i = 0; i < CRANE_POINTS; ++i)
            for (int k = 0; k < 3; ++k) {
                // Velocity comes from the distance really moved, link corrections included, so
                // prev may only be overwritten afterwards.
                vel[i][k] = (pos[i][k] - prev[i][k]) * 0.99f;
                prev[i][k] = pos[i][k];
            }
        ++sway;
    }
};

void BM_PlainCrane(benchmark::State& state)
{
    CarrierScene s;
    // The scene only supplies the starting pose and links; its own crane is not stepped here.
    PlainCrane plain(*s.crane);
    for (auto _ : state) {
        plain.Step();
        benchmark::DoNotOptimize(plain.pos[CRANE_CENTRE][1]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainCrane);

} // namespace

BENCHMARK_MAIN();
