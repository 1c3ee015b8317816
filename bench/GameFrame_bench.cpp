// bench-libs: game_code test_fixtures
//
// One frame of the game's own logic, in microseconds against the 2 ms share of a
// 16.7 ms frame that it may take (no library does this work; the figure is the
// budget's): the game step over the mode controller in the attract modes and 200
// tasks, the server block with the I/O and configuration managers due on the
// simulated board and 5 extra passes, the pacer's arithmetic on a manual clock, GL
// through a table of quiet entries. And the pacer's
// boundary error on the real clock: how late a frame ends after its tick boundary
// (p50, p99), with the sleeps and reads the pacer makes.
#include <benchmark/benchmark.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "platform/PlSimBoard.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"
#include "task/MlTask.h"
#include "tests/fixtures/NnQuietGl.h"
#include "tests/fixtures/TempDir.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr double kBudgetMicro = 2000.0;

// A task with a little frame work of its own in each phase.
class WorkTask : public MlTask {
public:
    explicit WorkTask(MlTaskSystem* system) : MlTask(system) {}
    void Main() override { value_ = value_ * 1.0001f + FrameRateMgr_GetDiffByVcntf(); }
    void Draw() override { benchmark::DoNotOptimize(value_); }

private:
    float value_ = 1.0f;
};

// The simulated cabinet powered on as main and the power-on do it, in a private state folder.
class Cabinet {
public:
    Cabinet()
    {
        PlSetRoot(dir_.path().c_str());
        PlSetDeviceMode(PL_DEVICE_SIMULATED);
        PlSimBoardReset(1);
        bHaveJvs = 1;
        bEnableJvs = 0;
        JvsMgr_Init();
        JvsMgr_PowOnInit();
        ConfigMgr_Init(640, 480);
        JvsMgr_ReqStart();
        JvsMgr_CheckStart();
        ConfigMgr_DeviceStart();
        IzTimerInitialize(nullptr);
        EnvMgrInit();
        g_CPauseMgr.Init();
        g_TaskSystem = new MlTaskSystem;
        // The controller with its credit and gun managers, past the power-on: the
        // frames run the attract modes and their changes.
        NewMainMode(g_TaskSystem);
        ModeCtrl->SetNextMode(MAINMODE_ADVER);
        for (int i = 0; i < 200; ++i)
            new WorkTask(g_TaskSystem);
    }
    ~Cabinet()
    {
        DeleteMainMode();
        delete g_TaskSystem;
        g_TaskSystem = nullptr;
        EnvMgrExit();
        ConfigMgr_Finish();
        JvsMgr_Finish();
        PlSetRoot(nullptr);
    }

private:
    TempDir dir_;
};

void BM_GameFrameLogic(benchmark::State& state)
{
    NnQuietGlProjection();
    Cabinet cabinet;
    PlManualClock clock;
    PlSetClock(&clock);
    IzTimerInitialize(nullptr);
    FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
    ExtraServerExecTimes = 5;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ExecServerPrevTimer = 0; // the managers' servers are due
        AppFrameProcess();
        // A frame that took 6 ticks: the pacer only measures.
        clock.AdvanceMicro(6 * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
    }
    const double micro = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    ExtraServerExecTimes = 0;
    FrameRateMgr_Finish();
    PlSetClock(nullptr);
    nnSetGlTable(nullptr);
    // The frame's wall time over the budget: 1.0 would use all of it.
    state.counters["budget_share"] = micro / double(state.iterations()) / kBudgetMicro;
}
BENCHMARK(BM_GameFrameLogic)->Unit(benchmark::kMicrosecond);

// The pacer on the real clock over 120 frames of no work: how far past the grid's
// boundary each frame ended.
void BM_PacerBoundaryError(benchmark::State& state)
{
    IzTimerInitialize(nullptr);
    std::vector<double> late;
    for (auto _ : state) {
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
        for (int frame = 0; frame < 120; ++frame) {
            FrameRateMgr_ExecServer();
            const uint64_t now = IzTimerGetCount();
            late.push_back(double(IzTimerCountToMicro(now - pFrameRateMgr->m_Current)));
        }
        FrameRateMgr_Finish();
    }
    std::sort(late.begin(), late.end());
    state.counters["late_p50_us"] = late[late.size() / 2];
    state.counters["late_p99_us"] = late[late.size() * 99 / 100];
}
BENCHMARK(BM_PacerBoundaryError)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
