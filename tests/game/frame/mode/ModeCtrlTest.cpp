// The mode controller on a manual clock with recording mode creators: the next-mode
// walk by row, region and marker files, the two frames of a change, requests, the
// frame limit, the background manager's settings at a change, the test switch by mode
// and the hidden code.
#include <gtest/gtest.h>

#include "game/frame/app/MyApp.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "game/stage/background/BgMgr.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"
#include "system/varn/iz_arcadeserver.h"
#include "task/MlTask.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/TempDir.h"

#include <string>
#include <vector>

namespace {

// The modes whose creators ran, in order. It is a global because the table holds plain function
// pointers, which can carry no state of their own.
std::vector<int> g_Created;

// Adds no behaviour; the inherited constructors let Record hang it under the controller.
class RecordedMode : public MlTask {
public:
    using MlTask::MlTask;
};

// Records its mode and makes a plain task the controller's mode task.
template <int Mode> MlTask* Record()
{
    // Each instantiation is a separate function, which gives every table row a creator that knows
    // its own mode number. ModeCtrl must already be set here, and it is even for mode 0, which the
    // controller's constructor makes.
    g_Created.push_back(Mode);
    auto* task = new RecordedMode(ModeCtrl);
    ModeCtrl->m_pModeTask = task;
    return task;
}

// The game's table with recording creators in place of the screens.
void RecordingTable(INITFUNCTBL_TYPE* table)
{
    static constexpr MainModeCreator kCreators[MAINMODE_NUM] = {
        Record<0>, Record<1>, Record<2>, Record<3>, Record<4>,  Record<5>,
        Record<6>, Record<7>, Record<8>, Record<9>, Record<10>, Record<11>,
    };
    // The copy includes the extra row after the last mode, hence the <=. Only the creators of the
    // real modes are replaced afterwards, so next modes and frame limits remain those of the game.
    for (int m = 0; m <= MAINMODE_NUM; ++m)
        table[m] = MainModeInitFuncTbl[m];
    for (int m = 0; m < MAINMODE_NUM; ++m)
        table[m].func = kCreators[m];
}

// Writes the region into the shared record, where the one-argument ModeCtrl_WalkNextMode and the
// running controller find it.
void SetRegion(int region) { IzArcadeServerGetSharedContext()->staticRecord.m_Region = uint8_t(region); }

class ModeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The marker files' absolute paths are resolved under this root, so each test starts with
        // an empty temporary folder and no markers.
        PlSetRoot(dir.path().c_str());
        PlSetClock(&clock);
        IzTimerInitialize(nullptr);
        // Notes the page count asked for and returns 0, which ends a reclaim after one call.
        PlSetMemswapCollector([this](int pages) {
            collected.push_back(pages);
            return 0;
        });
        ConfigMgr_Init(640, 480);
        bHaveJvs = 1;
        bEnableJvs = 1;
        SetRegion(0);
        g_Created.clear();
        RecordingTable(table);
        tasks = new MlTaskSystem;
    }
    void TearDown() override
    {
        // The controller is a task of this system, so it is ended before the system is deleted.
        // The settings put back below are globals that would otherwise leak into the next test,
        // and the collector captures this fixture, so it must not outlive it.
        DeleteMainMode();
        delete tasks;
        InitTips();
        ConfigMgr_Finish();
        IzArcadeServerGetSharedContext()->pushsw = DIGITALSW{};
        SetRegion(0);
        bHaveJvs = 0;
        bEnableJvs = 0;
        PlSetMemswapCollector(nullptr);
        PlSetClock(nullptr);
        PlSetRoot(nullptr);
    }

    // Constructing the controller makes the mode 0 task at once. The power-on time is set to now
    // so that the uptime printed at a change counts from here. Tests that call this again first
    // end the previous controller.
    CModeCtrl* Start()
    {
        auto* ctrl = new CModeCtrl(tasks, table, 0);
        g_PowerOnTimer = IzTimerGetCount();
        return ctrl;
    }
    // Runs one frame in the order pre, main, draw, post, clean-up. A change of mode is acted on in
    // Main, frame limits are counted in Post, and killed tasks are deleted in the clean-up.
    void Frame()
    {
        tasks->ExecPre();
        tasks->ExecMain();
        tasks->ExecDraw();
        tasks->ExecPost();
        tasks->ExecCleanUp();
    }
    // Runs frames until the controller is in `mode` with its task made (at most 3).
    void ChangeTo(CModeCtrl* ctrl, int mode)
    {
        ctrl->SetNextMode(mode);
        // A change normally takes two frames, one to kill the old task and one to make the new. A
        // failed ASSERT below leaves only this helper, not the calling test.
        for (int i = 0; i < 3 && (ctrl->m_ReqChange || ctrl->m_Mode != mode); ++i)
            Frame();
        ASSERT_EQ(mode, GetMainMode());
        ASSERT_EQ(0, ctrl->m_ReqChange);
    }

    TempDir dir;
    PlManualClock clock;
    INITFUNCTBL_TYPE table[MAINMODE_NUM + 1];
    MlTaskSystem* tasks = nullptr;
    std::vector<int> collected;
};

TEST_F(ModeCtrlTest, NextModeFollowsRowRegionAndMarkers)
{
    // A marker makes the walk pass over its screen: "warning" skips mode 9 and "logo" skips mode
    // 10. From mode 0 in region 0 with only the warning marker, 9 is skipped and 10 is the answer;
    // with both markers the walk goes on to 1. In region 1 mode 9 is passed over even without its
    // marker.
    struct {
        int mode, region;
        bool warning, logo;
        int next;
    } cases[] = {
        // The first mode after power-on.
        {0, 0, false, false, 9},
        {0, 0, true, false, 10},
        {0, 0, true, true, 1},
        {0, 0, false, true, 9},
        {0, 1, true, false, 10},
        {0, 1, false, false, 10},
        {0, 1, false, true, 1},
        {0, 2, true, true, 1},
        // A game's end: region 1 shows the rating screen before the ranking.
        {8, 0, true, true, 7},
        {8, 1, true, true, 4},
        {8, 2, false, false, 7},
        {4, 1, false, false, 7},
        // The title leads to the rating screen only in region 1.
        {2, 0, false, false, 5},
        {2, 1, false, false, 3},
        {2, 2, false, false, 5},
        {3, 1, false, false, 5},
        {5, 0, false, false, 6},
        {6, 2, false, false, 7},
        {7, 1, false, false, 1},
        {1, 0, false, false, 2},
        // The warning and logo screens themselves, and the error screen without a next.
        {9, 0, false, false, 10},
        {9, 1, false, true, 1},
        {10, 2, false, false, 1},
        {11, 0, false, false, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " region " << k.region << " warning " << k.warning
                                        << " logo " << k.logo);
        // Markers of the previous case would change the walk, so both are removed before this case
        // makes its own.
        PlRemoveFile("/var/tmp/warning");
        PlRemoveFile("/var/tmp/mwlogo");
        if (k.warning) {
            ASSERT_EQ(1, PlCreateMarkerFile("/var/tmp/warning"));
        }
        if (k.logo) {
            ASSERT_EQ(1, PlCreateMarkerFile("/var/tmp/mwlogo"));
        }
        EXPECT_EQ(k.warning ? 1 : 0, IsWarningModeDone());
        // The region is given once as an argument and once through the shared record; both ways
        // must agree.
        EXPECT_EQ(k.next, ModeCtrl_WalkNextMode(k.mode, k.region));
        SetRegion(k.region);
        EXPECT_EQ(k.next, ModeCtrl_WalkNextMode(k.mode));
    }
    // The markers live under the state folder, not at the machine's own /var/tmp.
    PlRemoveFile("/var/tmp/warning");
    ASSERT_EQ(0, IsWarningModeDone());
    // Writing the file straight into the temporary folder, without the platform call, proves that
    // the check looks there.
    dir.Write("var/tmp/warning", "");
    EXPECT_EQ(1, IsWarningModeDone());
}

TEST_F(ModeCtrlTest, WalkThroughACyclingTableStopsAfterItsBound)
{
    // The walk uses the running controller's table, so the rows edited next take effect. Modes 9
    // and 10 then point at each other, and with both markers present neither is a place to stop;
    // only the step bound ends the walk.
    Start();
    table[9].next[0] = 10;
    table[10].next[0] = 9;
    ASSERT_EQ(1, PlCreateMarkerFile("/var/tmp/warning"));
    ASSERT_EQ(1, PlCreateMarkerFile("/var/tmp/mwlogo"));
    // Twelve steps from WARNING alternate LOGO, WARNING, ...: the twelfth is WARNING.
    EXPECT_EQ(9, ModeCtrl_WalkNextMode(9, 0));
    EXPECT_EQ(10, ModeCtrl_WalkNextMode(10, 0));
}

TEST_F(ModeCtrlTest, ConstructionMakesThePowerOnTaskAndTheGlobalTasks)
{
    CModeCtrl* ctrl = Start();
    EXPECT_EQ(ctrl, ModeCtrl);
    EXPECT_EQ(0, GetMainMode());
    // The power-on creator has already run inside the constructor, before any frame.
    EXPECT_EQ((std::vector<int>{0}), g_Created);
    ASSERT_NE(nullptr, ctrl->m_pModeTask);
    EXPECT_EQ(ctrl, ctrl->m_pModeTask->GetParent());
    ASSERT_NE(nullptr, pCreditMgr);
    ASSERT_NE(nullptr, pGunMgr);
    EXPECT_EQ(ctrl, pCreditMgr->GetParent());
    EXPECT_EQ(ctrl, pGunMgr->GetParent());
    EXPECT_EQ(0, pGunMgr->m_ReqInputMode) << "demo input off";
    // The global tasks die with the controller.
    DeleteMainMode();
    Frame();
    EXPECT_EQ(nullptr, ModeCtrl);
    EXPECT_EQ(nullptr, pCreditMgr);
    EXPECT_EQ(nullptr, pGunMgr);
    EXPECT_EQ(nullptr, tasks->GetRootTask());
}

TEST_F(ModeCtrlTest, AChangeKillsInOneFrameAndCreatesInTheNext)
{
    CModeCtrl* ctrl = Start();
    MlTask* powerOn = ctrl->m_pModeTask;
    // The number is kept because the task is deleted during the change, after which its pointer
    // may no longer be used.
    const unsigned powerOnNo = powerOn->GetNumber();
    // 3600 + 2 x 60 + 5 = 3725 seconds, which the change line below prints as 1:02:05.
    clock.AdvanceMicro((3600ull + 2 * 60 + 5) * 1000000ull);
    Frame();
    ctrl->SetNextMode(9);

    IzErrorCapture log;
    testing::internal::CaptureStderr();
    Frame();
    std::string out = log.Take();
    std::string err = testing::internal::GetCapturedStderr();
    // The first frame only ends the old mode: its task is gone and the banks are asked to be
    // freed, but the mode number is still 0, the request still stands and nothing has been created
    // or reclaimed.
    EXPECT_EQ(nullptr, ctrl->CheckExist(powerOnNo, nullptr)) << "deleted in the same frame's clean-up";
    EXPECT_EQ(nullptr, ctrl->m_pModeTask);
    EXPECT_EQ(0, GetMainMode());
    EXPECT_EQ(1, ctrl->m_ReqChange);
    EXPECT_EQ((std::vector<int>{0}), g_Created);
    EXPECT_NE(std::string::npos, out.find("modecontrol: ReqFreeAllDataBank\n")) << out;
    EXPECT_EQ(std::string::npos, err.find("=== [")) << err;
    EXPECT_TRUE(collected.empty());

    testing::internal::CaptureStderr();
    Frame();
    out = log.Take();
    err = testing::internal::GetCapturedStderr();
    // The second frame makes the new mode, clears the request, prints the uptime line and runs the
    // reclaim once. Take emptied the log after the first frame, so a second free request would
    // show up here.
    EXPECT_EQ(9, GetMainMode());
    EXPECT_EQ(0, ctrl->m_ReqChange);
    EXPECT_EQ((std::vector<int>{0, 9}), g_Created);
    ASSERT_NE(nullptr, ctrl->m_pModeTask);
    EXPECT_EQ(std::string::npos, out.find("modecontrol:")) << out;
    EXPECT_NE(std::string::npos, err.find("=== [9](1:02:05) ===\n")) << err;
    EXPECT_NE(std::string::npos, err.find("AppGarbageCollectionOnce:[0(0KB)][0][")) << err;
    EXPECT_EQ((std::vector<int>{256}), collected);
    EXPECT_EQ(1, ctrl->m_FrameCount) << "counted from the creation frame's Post";
}

TEST_F(ModeCtrlTest, UptimeCountsDaysIntoHours)
{
    CModeCtrl* ctrl = Start();
    // Two days and three hours give 2 x 24 + 3 = 51 hours; minutes and seconds keep two digits.
    clock.AdvanceMicro((2 * 86400ull + 3 * 3600 + 59) * 1000000ull);
    testing::internal::CaptureStderr();
    ChangeTo(ctrl, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("=== [1](51:00:59) ===")) << err;
}

TEST_F(ModeCtrlTest, TheLastRequestOfAFrameWins)
{
    CModeCtrl* ctrl = Start();
    ChangeTo(ctrl, 1);
    g_Created.clear();
    // Both requests come before a frame runs, so the second replaces the first and mode 2 is never
    // created.
    ctrl->SetNextMode(2);
    ctrl->SetNextMode(7);
    Frame();
    Frame();
    EXPECT_EQ(7, GetMainMode());
    EXPECT_EQ((std::vector<int>{7}), g_Created);
}

TEST_F(ModeCtrlTest, AMissingModeTaskMakesTheChangeInOneFrame)
{
    CModeCtrl* ctrl = Start();
    ctrl->m_pModeTask->Kill();
    // With no task to end, the killing step has nothing to wait for, and the next mode is made in
    // the first frame. Both the kill and the clearing of the pointer are needed to reach this
    // state by hand.
    ctrl->m_pModeTask = nullptr;
    ctrl->SetNextMode(10);
    Frame();
    EXPECT_EQ(10, GetMainMode());
    EXPECT_EQ((std::vector<int>{0, 10}), g_Created);
}

TEST_F(ModeCtrlTest, FrameLimitEndsTheModeAtExactlyItsCount)
{
    struct {
        int region, next;
    } cases[] = {{0, 7}, {1, 7}, {2, 7}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "region " << k.region);
        SetRegion(k.region);
        CModeCtrl* ctrl = Start();
        ChangeTo(ctrl, MAINMODE_DEMO);
        ASSERT_EQ(1200, table[MAINMODE_DEMO].frameLimit);
        // The creation frame's Post was the first.
        for (int post = 2; post < 1200; ++post) {
            Frame();
            ASSERT_EQ(0, ctrl->m_ReqChange) << "after " << post << " Posts";
        }
        Frame();
        EXPECT_EQ(1, ctrl->m_ReqChange);
        EXPECT_EQ(k.next, ctrl->m_NextMode);
        // The controller and its tasks must be gone before the next region starts a new one.
        DeleteMainMode();
        Frame();
    }
    // A mode without a limit never asks.
    CModeCtrl* ctrl = Start();
    ChangeTo(ctrl, MAINMODE_RANKING);
    // Only Post is run, because the frame count advances there; 3000 goes well past the demo's
    // limit of 1200.
    for (int post = 0; post < 3000; ++post)
        tasks->ExecPost();
    EXPECT_EQ(0, ctrl->m_ReqChange);
}

// Both steps of a change leave a background manager with bias 0.0 and layers 127 and
// 128, whatever the mode before set.
TEST_F(ModeCtrlTest, EachStepOfAChangePutsTheBackgroundsBiasAndLayersBack)
{
    CModeCtrl* ctrl = Start();
    ChangeTo(ctrl, MAINMODE_RANKING);
    // Gives the manager values that differ from all three defaults, so a reset that misses one of
    // them is noticed.
    auto settle = [](CBgMgr* bg) {
        BgMgr_SetBgTextureLODBiasParam(-1.0f);
        bg->SetBgSortGroup(9);
        bg->m_EffectLayer = 3;
    };
    auto expectReset = [](CBgMgr* bg) {
        EXPECT_EQ(0.0f, bg->m_TextureLODBias);
        EXPECT_EQ(BGMGR_MODEL_LAYER, bg->m_ModelLayer);
        EXPECT_EQ(BGMGR_EFFECT_LAYER, bg->m_EffectLayer);
    };
    // This manager hangs under the mode task and so goes with it. ModeControl is called directly
    // instead of a whole frame, leaving the manager alive to be checked before the clean-up
    // deletes it.
    CBgMgr* ranking = new CBgMgr(ctrl->m_pModeTask);
    settle(ranking);
    ctrl->SetNextMode(MAINMODE_DEMO);
    ctrl->ModeControl();
    ASSERT_EQ(nullptr, ctrl->m_pModeTask) << "the step that ends the mode";
    expectReset(ranking);
    tasks->ExecCleanUp();
    EXPECT_EQ(nullptr, pBgMgr);

    // Hung under the controller, this one survives the creating step and has to be killed by hand
    // afterwards.
    CBgMgr* kept = new CBgMgr(ctrl);
    settle(kept);
    ctrl->ModeControl();
    ASSERT_EQ(MAINMODE_DEMO, GetMainMode()) << "the step that makes the next";
    expectReset(kept);
    kept->Kill();
    tasks->ExecCleanUp();
    EXPECT_EQ(nullptr, pBgMgr);
}

TEST_F(ModeCtrlTest, TestSwitchEndsTheGameInEveryModeButPowerOn)
{
    char title[] = "t";
    // The quit flag is read from the global myapp, so the test needs an application object, though
    // it never runs it.
    myapp = new MyApp(title, 640, 480, 640, 480, 60, 0, nullptr);
    CModeCtrl* ctrl = Start();
    for (int mode = 0; mode < MAINMODE_NUM; ++mode) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        // Goes through the two switch bytes by pointer to member. The whole record is cleared
        // before one bit is set, so trg and on are tried separately, and m_quit is reset each
        // time.
        for (uint8_t DIGITALSW::*where : {&DIGITALSW::trg, &DIGITALSW::on}) {
            myapp->m_quit = 0;
            ctrl->SetMode(mode);
            IzArcadeServerGetSharedContext()->pushsw = DIGITALSW{};
            IzArcadeServerGetSharedContext()->pushsw.*where = 0x01;
            ctrl->ModeControl();
            // Only a press counts, not a held switch.
            EXPECT_EQ(mode != 0 && where == &DIGITALSW::trg ? 1 : 0, myapp->m_quit);
        }
    }
    delete myapp;
    myapp = nullptr;
}

// The hidden code fed frame by frame: T trigger, S weapon button, B both, - nothing;
// player 2's inputs count as player 1's.
TEST_F(ModeCtrlTest, HiddenCodeTakesOneLetterPerPressWithTriggerFirst)
{
    // The code is TTTSTTT, matched against the newest letters, so the leading S-S does no harm. A
    // held input adds one letter. B from rest stores T, which spoils the code. In "SB" only the S
    // is stored, because the trigger joins while the button is still down; a new letter needs both
    // released first. Game mode stores nothing.
    struct {
        const char* frames;
        int player;
        int mode;
        int entered;
        const char* tail; // every letter stored
    } cases[] = {
        {"T-T-T-S-T-T-T-", 0, 1, 1, "TTTSTTT"},
        {"T-T-T-S-T-T-T-", 1, 7, 1, "TTTSTTT"},
        {"TTTTTT-T-T-S-TTT-T-T-", 0, 2, 1, "TTTSTTT"},
        {"S-S-T-T-T-S-T-T-T", 0, 1, 1, "SSTTTSTTT"},
        {"T-T-T-B-T-T-T-", 0, 1, 0, "TTTTTTT"},
        {"T-T-T-SB-T-T-T-", 0, 1, 1, "TTTSTTT"},
        {"T-T-S-T-T-T-", 0, 1, 0, "TTSTTT"},
        {"T-T-T-S-T-T-T-", 0, MAINMODE_GAME, 0, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.frames << " player " << k.player << " mode " << k.mode);
        // Ends the previous case's controller and clears the letter buffer, so no letters carry
        // over into this case.
        DeleteMainMode();
        Frame();
        InitTips();
        CModeCtrl* ctrl = Start();
        ctrl->SetMode(k.mode);
        CGunMgr::INPUT_SET& in = pGunMgr->m_Input[k.player];
        // Each character is one call of Main, so repeated letters mean a held input and "-" means
        // a release.
        for (const char* f = k.frames; *f; ++f) {
            in.shotOn = *f == 'T' || *f == 'B';
            in.swOn = *f == 'S' || *f == 'B';
            ctrl->Main();
        }
        EXPECT_EQ(k.entered, g_TipFlag);
        const std::string stored(reinterpret_cast<const char*>(g_TipBuf), sizeof g_TipBuf);
        const std::string tail(k.tail);
        // New letters enter at the end of the 16-byte buffer and push older ones forward. Six
        // letters therefore leave ten zero bytes in front.
        EXPECT_EQ(std::string(16 - tail.size(), '\0') + tail, stored);
    }
}

TEST_F(ModeCtrlTest, HiddenCodeStaysEnteredUntilInitTips)
{
    CModeCtrl* ctrl = Start();
    ctrl->SetMode(MAINMODE_TITLE);
    CGunMgr::INPUT_SET& in = pGunMgr->m_Input[0];
    for (char c : std::string("T-T-T-S-T-T-T-")) {
        in.shotOn = c == 'T';
        in.swOn = c == 'S';
        ctrl->Main();
    }
    ASSERT_EQ(1, g_TipFlag);
    // Later input is no longer watched.
    for (char c : std::string("S-S-S-")) {
        // If these presses were still stored, the last byte of the buffer would become S; it must
        // stay T.
        in.swOn = c == 'S';
        ctrl->Main();
    }
    EXPECT_EQ(1, g_TipFlag);
    EXPECT_EQ('T', g_TipBuf[15]);
    InitTips();
    EXPECT_EQ(0, g_TipFlag);
    EXPECT_EQ(1, g_TipInputFlag);
    EXPECT_EQ(std::string(16, '\0'), std::string(reinterpret_cast<const char*>(g_TipBuf), 16));
}

TEST_F(ModeCtrlTest, StageAndDemoQueries)
{
    // No controller is started here, so these calls must answer without one. The end stage comes
    // from the configuration, and the demo number is -1 while stage and scene are 0.
    EXPECT_EQ(5, GetEndStageNo());
    EXPECT_EQ(ConfigMgr_GetFinalStage(), GetEndStageNo());
    EXPECT_EQ(0, DemoMgr_GetStageNo());
    EXPECT_EQ(0, DemoMgr_GetSceneNo());
    EXPECT_EQ(-1, DemoMgr_GetDemoNo());
}

} // namespace
