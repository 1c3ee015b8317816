// The order of the game's start-up, shut-down and frame, seen through recording
// stand-ins of every function they call.
#include <gtest/gtest.h>

#include "game/effect/AcvMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/render/EnvMgr.h"
#include "task/MlTask.h"
#include "tests/game/frame/app/order/FrameRecorder.h"

#include <csignal>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The 4660 is 0x1234 in decimal, the argument handed to UserInit, so a test that compares this
// list has to pass that same value.
const Log kTulmar = {
    "IzHeapSetGlobal(null)", "IzThreadServerInitialize(256)", "ArSystemDeviceColdStart(4660,0)",
    "IzAdxSystemInit(7,1)",  "ArSystemInit(0,3)",              "AcvMgrInit",
    "EnvMgrInit",            "CamMgrInit",                     "CUIRenderEnv",
};
// The list ends at TaskInit because the power-on stamp is taken after it and leaves no entry of
// its own.
const Log kAppInitToTasks = {
    "nnSetScreenFocusScale(1.666667)",
    "IzFileServerAssign(fsys+,1,../fs,1)",
    "IzFileServerAssign(data+,1,../fs/test/,1)",
    "IzFileServerAssign(afs+,1,../fs/afs/,1)",
    "IzFileServerAssign(shader+,1,../fs/dat/,1)",
    "IzFileServerAssign(bgm+,1,../fs/bgm/,1)",
    "PadInit",
    "AfsMgr_Init",
    "JobMgr_Init",
    "DataMgr_Init",
    "CPauseMgr::Init",
    "NNInitStandardShader",
    "SoundMgr_Init",
    "MlSfdSystemSetup(60,1)",
    "FrameRateMgr_Init(0,1,5,20,5)",
    "TaskInit",
};

// Appends the parts in the order given. An empty part adds nothing, and a braced list of strings
// can stand beside a named log.
Log Join(std::initializer_list<Log> parts)
{
    Log all;
    for (const Log& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class GameStartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Assigning a fresh recorder also resets taskInitFails and nowMicro, which Clear() leaves
        // as they are.
        g_Rec = FrameRecorder{};
        g_PowerOnTimer = 0;
    }
    void TearDown() override
    {
        // Signal handlers belong to the whole process. Without this, an interrupt during a later
        // test would still call AppFinishApplication, and SIGHUP would stay ignored.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
    }
};

TEST_F(GameStartUpTest, LayersStartInOrder)
{
    // A value unlike the recorder's default of 1000000 shows that the stamp was read from the
    // timer during this start.
    g_Rec.nowMicro = 4242;
    UserInit(0x1234);
    EXPECT_EQ(Join({kTulmar, {"NNInit", "IzTimerInitialize", "IzTimerClear"}, kAppInitToTasks}), g_Rec.log);
    EXPECT_EQ(4242u, g_PowerOnTimer) << "stamped after the task system";
}

TEST_F(GameStartUpTest, WithoutATaskSystemTheRestStillStarts)
{
    g_Rec.taskInitFails = true;
    EXPECT_EQ(0, AppInit());
    EXPECT_EQ(0u, g_PowerOnTimer) << "no power-on stamp without the task system";
    // Clear() empties the log alone; taskInitFails stays true, so the full UserInit below meets
    // the same failure.
    g_Rec.Clear();
    UserInit(0x1234);
    EXPECT_EQ("TaskInit", g_Rec.log.back());
    struct sigaction sa;
    // With a null new action, sigaction changes nothing and just reports the current handler.
    sigaction(SIGHUP, nullptr, &sa);
    EXPECT_EQ(SIG_IGN, sa.sa_handler) << "signals are set up all the same";
}

// UserExit runs here without a UserInit before it, so the log holds nothing but the shut-down. The
// reversal is by layer: the camera, environment and Acv managers go in the opposite order to their
// start, while the file server names are released in the order they were assigned.
TEST_F(GameStartUpTest, LayersStopInReverse)
{
    UserExit();
    const Log want = {
        "TaskExit",
        "JobMgr_ReqFreeAllDataBank",
        "JobMgr_Flush",
        "NNFinishStandardShader",
        "SofdecMgr_DeleteShader",
        "DataMgr_Finish",
        "JobMgr_Finish",
        "MlSfdSystemFinish",
        "SoundMgr_Finish",
        "FrameRateMgr_Finish",
        "AfsMgr_Finish",
        "IzPadServerUnassignKey",
        "IzFileServerUnassign(fsys+)",
        "IzFileServerUnassign(data+)",
        "IzFileServerUnassign(afs+)",
        "IzFileServerUnassign(shader+)",
        "IzFileServerUnassign(bgm+)",
        "PadExit",
        "CamMgrExit",
        "EnvMgrExit",
        "AcvMgrExit",
        "ArSystemFinish",
        "IzAdxSystemFinish",
        "ArSystemDeviceFinish",
        "IzThreadServerClose",
        "HyNnObjectFinish",
    };
    EXPECT_EQ(want, g_Rec.log);
}

TEST_F(GameStartUpTest, SignalsEndTheRunAndHangUpIsIgnored)
{
    UserInit(0);
    struct sigaction sa;
    for (int s : {SIGINT, SIGTERM}) {
        sigaction(s, nullptr, &sa);
        EXPECT_EQ(&AppFinishApplication, sa.sa_handler) << s;
    }
    sigaction(SIGHUP, nullptr, &sa);
    EXPECT_EQ(SIG_IGN, sa.sa_handler);
}

// A task that writes its steps into the log.
class LoggingTask : public MlTask {
public:
    LoggingTask(MlTaskSystem* system, std::string name) : MlTask(system), name_(std::move(name)) {}
    // Logging from the destructor makes the moment of deletion visible, which is how Frame can
    // place "b:deleted" after "a:Post".
    ~LoggingTask() override { g_Rec.log.push_back(name_ + ":deleted"); }
    void Pre() override { g_Rec.log.push_back(name_ + ":Pre"); }
    void Main() override { g_Rec.log.push_back(name_ + ":Main"); }
    void Draw() override { g_Rec.log.push_back(name_ + ":Draw"); }
    void Post() override { g_Rec.log.push_back(name_ + ":Post"); }

private:
    std::string name_;
};

class GameFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Rec = FrameRecorder{};
        // With the previous stamp at 0 and the timer at 1000000, the first server pass of a test
        // finds the gate open and logs all eight servers.
        ExtraServerExecTimes = 0;
        ExecServerPrevTimer = 0;
        g_EnvMgr = &env_;
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also suits tests that made no task system.
        // g_EnvMgr must be cleared too, since env_ dies with the fixture.
        delete g_TaskSystem;
        g_TaskSystem = nullptr;
        g_EnvMgr = nullptr;
        ExtraServerExecTimes = 0;
    }
    // The expected log of one game step, without the servers. With tasks it assumes a live task
    // "a" and a task "b" killed before the frame: b takes no step and is deleted after a's Post.
    static Log Frame(bool tasks)
    {
        Log want = {"glClear(17664)", "PadUpdate", "CPauseMgr::Main"};
        for (int env = 0; env < 18; ++env)
            want.push_back("SetSpkCamera(" + std::to_string(env) + ")");
        if (tasks)
            want.insert(want.end(), {"a:Pre", "a:Main", "a:Draw"});
        want.insert(want.end(), {"MlSfdSystemServer", "RenderEnv(-1)"});
        if (tasks)
            want.insert(want.end(), {"a:Post", "b:deleted"});
        want.insert(want.end(), {"glViewport(0,0,1280,768)", "HyNnObjectSetDrawType(4294967295,768)", "JobMgr_DoAJob",
                                 "HyNnExecBuild1Shader", "CheckScreenMode"});
        return want;
    }
    // The entries of a pass with the gate open. With the gate closed, four of the eight remain.
    static const Log& Servers()
    {
        static const Log s = {"server:texture", "server:file",   "server:adx",    "server:audio",
                              "server:jvs",     "server:config", "server:credit", "server:sound"};
        return s;
    }

    CEnvMgr env_;
};

TEST_F(GameFrameTest, GameStepAndServersInOrder)
{
    g_TaskSystem = new MlTaskSystem;
    // The pointer can be dropped because constructing the task with its system is enough for the
    // frame to step it.
    new LoggingTask(g_TaskSystem, "a");
    (new LoggingTask(g_TaskSystem, "b"))->Kill();
    AppFrameProcess();
    EXPECT_EQ(Join({Frame(true), Servers()}), g_Rec.log);
}

TEST_F(GameFrameTest, WithoutATaskSystem)
{
    AppFrameProcess();
    EXPECT_EQ(Join({Frame(false), Servers()}), g_Rec.log);
}

TEST_F(GameFrameTest, SlowServersShareOneGate)
{
    const struct {
        uint64_t advance; // µs since the previous pass
        bool slow;
    } passes[] = {
        {0, true},        // the stamp starts at 0: the first pass runs them
        {5000, false},    // 5000 µs after the first
        {3001, true},     // 8001 µs after the first
        {8000, false},    // exactly 8000 is not more
        {1, true},
        {7999, false},
    };
    // The stamp moves when the slow servers run, not on each pass: 5000 leaves it alone, so the
    // next 3001 makes 8001 and opens the gate.
    for (const auto& p : passes) {
        g_Rec.nowMicro += p.advance;
        g_Rec.Clear();
        AppServerExec();
        EXPECT_EQ(p.slow ? 8u : 4u, g_Rec.log.size()) << p.advance;
    }
    // The difference is compared in its low 32 bits.
    ExecServerPrevTimer = g_Rec.nowMicro - ((1ULL << 32) + 100);
    g_Rec.Clear();
    AppServerExec();
    // The full difference is 4294967396, far above 8000, but its low 32 bits are 100, so the gate
    // stays closed.
    EXPECT_EQ(4u, g_Rec.log.size());
}

TEST_F(GameFrameTest, ExtraServerPasses)
{
    for (int extra : {5, 0, -3}) {
        // The 100000 µs open the gate for the first pass of the frame. The timer then stands
        // still, so the further passes see a difference of 0 and skip the slow servers.
        g_Rec.nowMicro += 100000;
        ExtraServerExecTimes = extra;
        g_Rec.Clear();
        AppFrameProcess();
        const size_t blocks = g_Rec.Only("server:texture").size();
        // An extra count of 5 gives 6 passes; 0 and -3 both give the single regular pass.
        EXPECT_EQ(size_t(extra > 0 ? extra + 1 : 1), blocks) << extra;
        EXPECT_EQ(1u, g_Rec.Only("server:sound").size()) << "the gate holds within the frame";
    }
}

} // namespace
