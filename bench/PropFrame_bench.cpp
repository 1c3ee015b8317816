// bench-libs: game_code mistrel test_fixtures contentkit GTest::gtest
//
// One frame of the door family among a full article table: 60 doors of five types on a
// five-node kit figure, a whole train car of fittings (146) and 8 train doors among
// 1024 live articles, the task tree's Pre, Main, Post and clean-up (the collision
// manager taking the frame's quads away at its end).
//
// The doors' quads: every door's Pre (node matrices, facing, QuadCollisionAdd) beside
// the same QuadCollisionAdd calls from matrices and corners computed once before the
// loop. Compare the pair's ratio within one run.
//
// The route selector choosing (state 1) over the kit's bank 61 and stage 1's preview
// set, both players pointing (player 1 at the left panel, player 2 at the right one):
// its frame (the two previews' effect steps, the pointing, the countdown's cue and
// voice checks, the five sprites, the previews' post steps) beside the same five sprite
// players stepped and computed alone. The countdown is put back each frame, so the
// choice stays open.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/articles/doors/StageParts.h"
#include "game/stage/articles/doors/TriggerNeighbours.h"
#include "game/stage/articles/route/RouteSelect.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "task/MlTask.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/effect/EffectKit.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkRouteFigures.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

constexpr int kDoors = 60;
constexpr int kTrainDoors = 8;
constexpr int kDoorTypes[] = {1, 3, 9, 16, 11};

class IdleArticle : public CArticleBase {
public:
    using CArticleBase::CArticleBase;
    void Main() override { ++m_Frames; }
    void Draw() override {}
    int64_t m_Frames = 0;
};

void ClearQuads()
{
    auto& list = CBgColliMgr::ms_pList;
    list.erase(list.lower_bound(BGCOLLI_KEY_QUAD), list.upper_bound(BGCOLLI_KEY_QUAD + 0xFF));
    CBgColliMgr::ms_iMeshCollisionIdx = 0;
}

struct PropTable {
    std::string modelFile = CkModelImage(CkFigureDesc{5, {}, 0.6f});
    std::vector<uint32_t> modelWords;
    HyModel* model = nullptr;
    std::unique_ptr<MlTaskSystem> tasks = std::make_unique<MlTaskSystem>();
    CArticleMgr* mgr = nullptr;
    CFrameRateMgr rate;
    CFrameRateMgr* savedRate = nullptr;
    std::vector<CDOOR01*> doors;

    PropTable()
    {
        modelWords.resize(modelFile.size() / 4 + 1);
        std::memcpy(modelWords.data(), modelFile.data(), modelFile.size());
        model = new HyModel(modelWords.data(), 1, unsigned(modelFile.size()));
        rate.m_StepF = 1.0f;
        savedRate = pFrameRateMgr;
        pFrameRateMgr = &rate;
        MlTask* mode = new MlTask(tasks.get());
        mgr = new CArticleMgr(mode);
        new_BgColliMgr(mode);
        int slot = 0;
        auto record = [](int kind, int type, int state, float x) {
            SArticleCreateParam r{};
            r.id = 100 + kind;
            r.kind = kind;
            r.variant = type;
            r.param = state;
            r.pos[0] = x;
            r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
            r.modelBank = r.modelItem = -1;
            return r;
        };
        for (int i = 0; i < kDoors + kTrainDoors; ++i, ++slot) {
            const bool train = i >= kDoors;
            SArticleCreateParam r = record(train ? ARTICLE_KIND_TRAIN01DOOR : ARTICLE_KIND_DOOR01,
                                           kDoorTypes[i % 5], DOOR_STATE_CLOSED, float(i) * 40.0f);
            CDOOR01* d = train ? new CTRAIN01DOOR(mgr, &r, &mgr->m_pArticle[slot])
                               : new CDOOR01(mgr, &r, &mgr->m_pArticle[slot]);
            d->m_pObj = new HyObject3D(model);
            mgr->m_pArticle[slot] = d;
            doors.push_back(d);
        }
        SArticleCreateParam car = record(ARTICLE_KIND_STAGEPARTS02, 0, 0, 0.0f);
        mgr->m_pArticle[slot] = new CSTAGEPARTS02(mgr, &car, &mgr->m_pArticle[slot]);
        for (++slot; slot < ARTICLEMGR_ARTICLE_MAX; ++slot) {
            SArticleCreateParam r = record(0, 0, 0, 0.0f);
            mgr->m_pArticle[slot] = new IdleArticle(mgr, &r, &mgr->m_pArticle[slot]);
        }
    }
    ~PropTable()
    {
        tasks.reset();
        ClearQuads();
        model->Destroy();
        pFrameRateMgr = savedRate;
    }
};

void BM_PropFrame(benchmark::State& state)
{
    PropTable t;
    for (auto _ : state) {
        t.tasks->ExecPre();
        t.tasks->ExecMain();
        t.tasks->ExecPost();
        t.tasks->ExecCleanUp();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PropFrame);

void BM_DoorQuads(benchmark::State& state)
{
    PropTable t;
    for (auto _ : state) {
        for (CDOOR01* d : t.doors)
            d->CDOOR01::Pre();
        benchmark::DoNotOptimize(CBgColliMgr::ms_iMeshCollisionIdx);
        ClearQuads();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(t.doors.size()));
}
BENCHMARK(BM_DoorQuads);

void BM_DoorQuadsPrecomputed(benchmark::State& state)
{
    PropTable t;
    std::vector<DoorQuad> quads;
    for (CDOOR01* d : t.doors) {
        DoorQuad q[DOOR_QUADS];
        const int n = d->CalcQuads(q);
        quads.insert(quads.end(), q, q + n);
    }
    for (auto _ : state) {
        for (const DoorQuad& q : quads)
            QuadCollisionAdd(&q.matrix, &q.p[0], &q.p[1], &q.p[2], &q.p[3], eMATBG(q.material), q.receiver);
        benchmark::DoNotOptimize(CBgColliMgr::ms_iMeshCollisionIdx);
        ClearQuads();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(t.doors.size()));
}
BENCHMARK(BM_DoorQuadsPrecomputed);

// Player 1 points at the left panel's middle, player 2 at the right one's; nobody shoots.
class PointingPlayers : public CTriggerNeighbours {
public:
    int NowPlayer() override { return 2; }
    void Aim(int player, float* x, float* y, unsigned* shot, unsigned* onScreen) override
    {
        *x = at[player == 1][0], *y = at[player == 1][1];
        *shot = 0;
        *onScreen = 1;
    }
    float at[2][2] = {};
};

struct RouteScreen {
    EffectKitLibrary library;
    FakeGameFrame frame;
    PointingPlayers players;
    CBRANCH00* sel = nullptr;

    RouteScreen()
    {
        library.Open();
        frame.Open();
        auto* mgr = new CArticleMgr(frame.ModeTask());
        frame.LoadBank(WithoutPictures(CkHudSpriteBank()));
        for (const CkBank& b : CkRouteBanks())
            if (b.number == RouteSelect_Set(2).bank)
                frame.LoadBank(WithoutPictures(b));
        TriggerNeighbours_Install(&players);
        SArticleCreateParam r{};
        r.id = 18;
        r.kind = ARTICLE_KIND_BRANCH00;
        r.variant = 2;
        r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
        r.modelBank = r.modelItem = r.motionBank = r.motionItem = -1;
        r.startFrame = -1.0f;
        ArticleMgr_CreateArticle(&r);
        for (CArticleBase* a : mgr->m_pArticle)
            if (auto* b = dynamic_cast<CBRANCH00*>(a))
                sel = b;
        if (!sel)
            return;
        for (int i = 0; i < 1000 && sel->m_State != BRANCH_STATE_CHOOSING; ++i)
            frame.Frame();
        unsigned w = 0, h = 0;
        GetResolution(&w, &h);
        for (int side = 0; side < 2; ++side) {
            const CellSprite::TDRAWQUEUE* e =
                sel->m_Spr[side ? BRANCH_SPR_RIGHT : BRANCH_SPR_LEFT].GetDrawQueue(BRANCH_PREVIEW_ENTRY);
            if (!e)
                continue;
            players.at[side][0] = (e->corners[0].x + e->corners[3].x) / 2 / float(w);
            players.at[side][1] = (e->corners[0].y + e->corners[3].y) / 2 / float(h);
        }
        // The first frame lights player 1's panel.
        frame.Frame();
    }
    ~RouteScreen()
    {
        TriggerNeighbours_Install(nullptr);
        frame.Close();
        library.Close();
    }
    // Open and pointed at as set up: choosing, the left panel lit.
    bool Choosing() const { return sel && sel->m_State == BRANCH_STATE_CHOOSING && sel->m_Side == 0; }
    void RewindCountdown() { sel->m_Spr[BRANCH_SPR_COUNTDOWN].SetFrame(0.0f); }
};

// False, with the run marked failed, when the selector is not choosing.
bool StillChoosing(benchmark::State& state, const RouteScreen& s)
{
    if (!s.Choosing())
        state.SkipWithError("the selector is not choosing");
    return s.Choosing();
}

void BM_RouteSelectChoosing(benchmark::State& state)
{
    RouteScreen s;
    if (!StillChoosing(state, s))
        return;
    for (auto _ : state) {
        s.RewindCountdown();
        s.frame.Frame();
    }
    if (StillChoosing(state, s))
        state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RouteSelectChoosing);

void BM_RouteSelectSpritesAlone(benchmark::State& state)
{
    RouteScreen s;
    if (!StillChoosing(state, s))
        return;
    for (auto _ : state) {
        s.RewindCountdown();
        for (int i = 0; i < BRANCH_SPRITES; ++i)
            s.sel->m_Spr[i].NextFrameSkip(i == BRANCH_SPR_COUNTDOWN ? BRANCH_COUNTDOWN_RATE : 1.0f);
        for (CCsPlayer& p : s.sel->m_Spr)
            p.CalcScene(true);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RouteSelectSpritesAlone);

} // namespace

BENCHMARK_MAIN();
