// bench-libs: game_code test_fixtures contentkit X11::X11 OpenGL::GLX OpenGL::GL
//
// A front-end screen's frame under llvmpipe (run under Xvfb; skipped without an X
// display), on a 640 x 480 pbuffer, each iteration ending in glFinish: the stage
// result screen over the generated bank 71 with both players counting (title and
// stage, then per player panel, rank count, rank mark, lives and three meters: 2 +
// 2 x (4 + 2 + 6 + 8) sprites, held in the middle of the count, so every iteration
// steps, evaluates and draws the same), its tasks' frame work and draw queued and drawn by HyEnv::Render; beside the
// very same quads (read back from the first frame's queue) sent straight to GL by
// glBegin(GL_QUADS) with the same texture. Compare the ratio within one run.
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
#include "game/screen/ResultScreen.h"
#include "graphics/HySystem.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyDisplayProjection.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/CkIzca.h"
#include "tools/contentkit/CkResult.h"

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

// The result screen over the framework, its bank loaded through the data manager,
// both players shown and held mid-count.
class ResultFrame : public BenchHyFramework {
public:
    explicit ResultFrame(const BenchGlContext& gl) : BenchHyFramework(gl, kWidth, kHeight, 512)
    {
        if (!started)
            return;
        ConfigMgr_Init(kWidth, kHeight);
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        UiHost_Install(&host);
        IzFileServerInitLibrary();
        IzFileServerInit();
        dir.Write(std::string(DataBankTypeTable[RESULT_BANK].name) + ".bnk",
                  CkWriteBank(CkBankLists(CkResultBank(), CK_RESULT_BANK)));
        IzFileServerAssign("data+", IZFS_DEVICE_HOST, (dir.path() + "/").c_str(), IZFS_ACCESS_STDIO);
        JobMgr_Init();
        DataMgr_Init();
        screen = new CResultScreen(&root);
        screen->m_Info[0] = Counting(0);
        screen->m_Info[1] = Counting(1);
        g_pJobMgr->Flush();
        Step(false);
        ok = screen->IsReady() && DataMgr_IsLoadDataBank(RESULT_BANK);
    }
    ~ResultFrame()
    {
        if (!screen)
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
    // One frame of the screen's tasks at the held time, drawn when asked.
    void Step(bool draw)
    {
        tasks.ExecPre();
        tasks.ExecMain();
        if (draw)
            tasks.ExecDraw();
        tasks.ExecPost();
        tasks.ExecCleanUp();
    }
    // The screen, its players and meters back at the held time, then a frame rendered.
    bool Frame()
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

    bool ok = false; // the framework up and the screen ready
    CFrameRateMgr rate;
    CUiGameHost host;
    TempDir dir;
    MlTaskSystem tasks;
    MlTask root{&tasks};
    CResultScreen* screen = nullptr;
};

template <class Body> void WithResultFrame(benchmark::State& state, Body body)
{
    const BenchGlContext* gl = BenchPbuffer();
    if (!BenchRequire(state, !gl, "no X display"))
        return;
    ResultFrame frame(*gl);
    if (!BenchRequire(state, !frame.ok, "the framework or the screen did not start"))
        return;
    body(frame);
}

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

} // namespace
