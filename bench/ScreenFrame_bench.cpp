// bench-libs: game_code test_fixtures contentkit X11::X11 OpenGL::GLX OpenGL::GL
//
// A front-end screen's frame under llvmpipe (run under Xvfb; skipped without an X
// display), on a 640 x 480 pbuffer, each iteration ending in glFinish: the stage
// result screen over the generated bank 71 with both players counting (title and
// stage, then per player panel, rank count, rank mark, lives and three meters: 2 +
// 2 x (4 + 2 + 6 + 8) sprites, held in the middle of the count, so every iteration
// steps, evaluates and draws the same), its tasks' frame work and draw queued and drawn by HyEnv::Render; beside the
// very same quads (read back from the first frame's queue) sent straight to GL by
// glBegin(GL_QUADS) with the same texture. Compare the ratio within one run. The same
// for the name entry over bank 68 (frame, timer, 30 cells and a ranked player's sight,
// 7 digits, row number, cursor and 3 letters, held early in its 30 seconds) and the
// ranking board over bank 70 (title and ten rows of 13 sprites, held while the first
// page shows; its backdrop and effect left out: the 2-D layer is measured).
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <vector>

#include "bench/BenchHyFramework.h"
#include "bench/BenchPbuffer.h"
#include "bench/BenchQueuedQuads.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "game/screen/NameEntry.h"
#include "game/screen/Ranking.h"
#include "game/screen/ResultScreen.h"
#include "game/screen/ScreenSprite.h"
#include "graphics/HySystem.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyDisplayProjection.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/content/CkPlRanking.h"
#include "tools/contentkit/content/CkRanking.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkResult.h"
#include "tools/contentkit/writers/CkIzca.h"

namespace {

constexpr int kWidth = kBenchWidth, kHeight = kBenchHeight;
// Screen time in the players' count: the meters' own time is 95 behind, so they are
// at 35 of their 20 to 56.
constexpr float kCountingTime = 130.0f;

TRESULTPLAYERINFO Counting(int player)
{
    TRESULTPLAYERINFO i{};
    i.active = 1;
    i.accuracy = 80.0f - 20.0f * float(player);
    i.accuracyRank = player;
    i.chainKill[0] = 30;
    i.chainKill[1] = 12;
    i.chainKill[2] = 5;
    i.chainKill[3] = 2;
    i.headshotRank = 1;
    i.stageScore = i.totalScore = 4567890 - 1000000 * player;
    i.scoreRank = 1;
    i.stageRank = 1 + 2 * player;
    i.bonusLife = 1 - player;
    return i;
}

// A screen's layer over the framework: its banks written into a private "data+"
// folder and read through the data manager, the UI host, a frame step of 1.
class BankedFrame : public BenchHyFramework {
public:
    BankedFrame(const BenchGlContext& gl, const std::vector<std::pair<int, std::string>>& banks)
        : BenchHyFramework(gl, kWidth, kHeight, 1024)
    {
        if (!started)
            return;
        ConfigMgr_Init(kWidth, kHeight);
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        UiHost_Install(&host);
        IzFileServerInitLibrary();
        IzFileServerInit();
        for (const auto& [bank, bytes] : banks)
            dir.Write(std::string(DataBankTypeTable[bank].name) + ".bnk", bytes);
        IzFileServerAssign("data+", IZFS_DEVICE_HOST, (dir.path() + "/").c_str(), IZFS_ACCESS_STDIO);
        JobMgr_Init();
        DataMgr_Init();
        data = true;
    }
    ~BankedFrame()
    {
        if (!data)
            return;
        root.KillFamily();
        tasks.ExecCleanUp();
        g_pJobMgr->ReqFreeAllDataBank();
        g_pJobMgr->Flush();
        DataMgr_Finish();
        JobMgr_Finish();
        IzFileServerUnassign("data+");
        IzFileServerFinish();
        UiHost_Install(nullptr);
        pFrameRateMgr = nullptr;
        ConfigMgr_Finish();
        ExtraServerExecTimes = 0;
    }
    // One frame of the tasks, drawn when asked.
    void Step(bool draw)
    {
        tasks.ExecPre();
        tasks.ExecMain();
        if (draw)
            tasks.ExecDraw();
        tasks.ExecPost();
        tasks.ExecCleanUp();
    }
    // A frame of the tasks (after Hold) rendered.
    bool Frame()
    {
        Hold();
        BenchClearFrame();
        Step(true);
        const bool drawn = env->Render(1) == 1;
        glFinish();
        return drawn;
    }
    void NextFrame()
    {
        HySystemEndFrame();
        HySystemBeginFrame();
    }
    // The screen's time set back so that every frame is the same.
    virtual void Hold() {}

    bool ok = false; // the framework up and the screen ready
    bool data = false;
    CFrameRateMgr rate;
    CUiGameHost host;
    TempDir dir;
    MlTaskSystem tasks;
    MlTask root{&tasks};
};

// The result screen, both players shown and held mid-count.
class ResultFrame : public BankedFrame {
public:
    explicit ResultFrame(const BenchGlContext& gl)
        : BankedFrame(gl, {{RESULT_BANK, CkWriteBank(CkBankLists(CkResultBank(), CK_RESULT_BANK))}})
    {
        if (!data)
            return;
        screen = new CResultScreen(&root);
        screen->m_Info[0] = Counting(0);
        screen->m_Info[1] = Counting(1);
        g_pJobMgr->Flush();
        Step(false);
        ok = screen->IsReady() && DataMgr_IsLoadDataBank(RESULT_BANK);
    }
    ~ResultFrame() { ExtraServerExecTimes = 0; }
    // The screen, its players and meters back at the held time.
    void Hold() override
    {
        screen->m_Timer = kCountingTime - 1.0f;
        for (MlTask* c = screen->GetChild(); c; c = c->GetNext()) {
            if (auto* p = dynamic_cast<CResultPlayer*>(c))
                p->m_Timer = kCountingTime;
            else if (auto* m = dynamic_cast<CResultMeter*>(c)) {
                m->m_StartDelay = 0.0f;
                m->m_Timer = kCountingTime - 96.0f;
            }
        }
    }

    CResultScreen* screen = nullptr;
};

// The name entry with player 0 on row 3, held 2 seconds into its time.
class NameEntryFrame : public BankedFrame {
public:
    explicit NameEntryFrame(const BenchGlContext& gl)
        : BankedFrame(gl, {{CK_PLRANKING_BANK, CkWriteBank(CkBankLists(CkPlRankingBank(), CK_PLRANKING_BANK))}})
    {
        if (!data)
            return;
        g_pJobMgr->ReqEntryDataBank(CK_PLRANKING_BANK, 0, unsigned(DataMgr_GetDataBankBind(CK_PLRANKING_BANK)));
        g_pJobMgr->Flush();
        crops = BootSprite_MakeCrops(NAMEENTRY_BANK, CK_PLRANKING_CROPS_ITEM, CK_PLRANKING_TEXTURE_ITEM);
        info[0].rankPos = 3;
        info[0].totalScore = 2345678;
        info[1].rankPos = -1;
        entry = new CNameEntryScreen(&root, crops, info, &pending);
        for (int i = 0; i < 70; ++i)
            Step(false);
        ok = entry->IsReady() && entry->m_pPlayer[0]->IsReady();
    }
    ~NameEntryFrame()
    {
        root.KillFamily();
        tasks.ExecCleanUp();
        delete crops;
    }
    void Hold() override { entry->m_TimeLeft = NAMEENTRY_TIME - 2.0f; }

    TPLRANKPLAYERINFO info[2] = {};
    CCsTextureCrops* crops = nullptr;
    CNameEntryScreen* entry = nullptr;
    int pending = -1;
};

// The board's bank 70 without its effect (the 2-D layer alone), 1 and 126 empty.
std::vector<std::pair<int, std::string>> BoardBanks()
{
    std::vector<std::vector<CkItem>> lists = CkBankLists(CkRankingBank(), CK_RANKING_BANK);
    lists[0][0] = CkEmptyItem();
    lists[0][1] = CkEmptyItem();
    return {{CK_RANKING_BANK, CkWriteBank(lists)}, {1, CkWriteBank({{}})}, {CK_BACKDROP_BANK, CkWriteBank({{}})}};
}

// The ranking board over the default rows, held while the first page shows.
class BoardFrame : public BankedFrame {
public:
    explicit BoardFrame(const BenchGlContext& gl) : BankedFrame(gl, BoardBanks())
    {
        if (!data)
            return;
        board = new CRanking(&root);
        g_pJobMgr->Flush();
        Step(false);
        while (board->IsReady() && board->m_Timer < kBoardTime)
            Step(false);
        ok = board->IsReady();
    }
    void Hold() override
    {
        board->m_Timer = kBoardTime;
        for (CRankingElement* e : board->m_pRow)
            e->m_Timer = kBoardTime;
    }

    static constexpr float kBoardTime = 120.0f;
    CRanking* board = nullptr;
};

template <class Layer, class Body> void WithFrame(benchmark::State& state, Body body)
{
    const BenchGlContext* gl = BenchPbuffer();
    if (!BenchRequire(state, !gl, "no X display"))
        return;
    Layer frame(*gl);
    if (!BenchRequire(state, !frame.ok, "the framework or the screen did not start"))
        return;
    body(frame);
}

template <class Body> void WithResultFrame(benchmark::State& state, Body body) { WithFrame<ResultFrame>(state, body); }

// The screen's 2 and per player 4 own, gauge, chain frame and 4 counts, 7 digits, 3
// letters.
constexpr size_t kSprites = 2 + 2 * (4 + 1 + 5 + 7 + 3);

void BM_ResultScreenFrame(benchmark::State& state)
{
    WithResultFrame(state, [&](ResultFrame& f) {
        BenchRunQueuedFrames(state, f, f.env, kSprites, "the screen did not queue its sprites");
    });
}
BENCHMARK(BM_ResultScreenFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GlSameScreenQuads(benchmark::State& state)
{
    WithResultFrame(state, [&](ResultFrame& f) {
        f.Frame();
        const std::vector<RecordedQuad> quads = BenchQueuedQuads(f.env);
        f.NextFrame();
        BenchRunPlainQuads(state, quads, kWidth, kHeight);
    });
}
BENCHMARK(BM_GlSameScreenQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The entry: frame, timer, 30 cells; the player's sight, 7 digits, row, cursor, 3 letters.
constexpr size_t kEntrySprites = 2 + 30 + 1 + 7 + 1 + 1 + 3;

void BM_NameEntryFrame(benchmark::State& state)
{
    WithFrame<NameEntryFrame>(state, [&](NameEntryFrame& f) {
        BenchRunQueuedFrames(state, f, f.env, kEntrySprites - 1, "the entry did not queue its sprites");
    });
}
BENCHMARK(BM_NameEntryFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GlSameNameEntryQuads(benchmark::State& state)
{
    WithFrame<NameEntryFrame>(state, [&](NameEntryFrame& f) {
        f.Frame();
        const std::vector<RecordedQuad> quads = BenchQueuedQuads(f.env);
        f.NextFrame();
        BenchRunPlainQuads(state, quads, kWidth, kHeight);
    });
}
BENCHMARK(BM_GlSameNameEntryQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The board's title and the five rows on show (13 sprites each; the other page is held
// back by its delay and drawn on its first, hidden, frame).
constexpr size_t kBoardSprites = 1 + 5 * 13;

void BM_RankingBoardFrame(benchmark::State& state)
{
    WithFrame<BoardFrame>(state, [&](BoardFrame& f) {
        BenchRunQueuedFrames(state, f, f.env, kBoardSprites, "the board did not queue its rows");
    });
}
BENCHMARK(BM_RankingBoardFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GlSameBoardQuads(benchmark::State& state)
{
    WithFrame<BoardFrame>(state, [&](BoardFrame& f) {
        f.Frame();
        const std::vector<RecordedQuad> quads = BenchQueuedQuads(f.env);
        f.NextFrame();
        BenchRunPlainQuads(state, quads, kWidth, kHeight);
    });
}
BENCHMARK(BM_GlSameBoardQuads)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
