// The modes' screens as the game's own mode table makes them, without their banks
// (the screens' own tests are in tests/game/screen): each ends its mode after its
// time, with the next mode by the table's walk, or waits for its banks; the frame
// step is 2 here, so units and frames part ways.
#include <gtest/gtest.h>

#include <string>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/shared/ConfigMgr.h"
#include "graphics/HyObjectManager.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"
#include "task/MlTask.h"
#include "tests/fixtures/MovieServer.h"
#include "tests/fixtures/TempDir.h"

namespace {

class ModeScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlSetRoot(dir.path().c_str());
        PlSetClock(&clock);
        // What the game runs beneath its modes: the framework's object manager and the
        // movie server, which delete what a mode releases when it ends.
        ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
        ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
        movies.Open();
        IzTimerInitialize(nullptr);
        PlSetMemswapCollector([](int) { return 0; });
        ConfigMgr_Init(640, 480);
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
        clock.AdvanceMicro(10 * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
        tasks = new MlTaskSystem;
        ctrl = new CModeCtrl(tasks, MainModeInitFuncTbl, 0);
        // No power-on here: the next change makes its mode at once.
        ctrl->m_pModeTask->Kill();
        ctrl->m_pModeTask = nullptr;
    }
    void TearDown() override
    {
        DeleteMainMode();
        delete tasks;
        movies.Close();
        _hyObjectManagerFinish();
        _hyObjectManagerCloseLibrary();
        FrameRateMgr_Finish();
        ConfigMgr_Finish();
        PlSetMemswapCollector(nullptr);
        PlSetClock(nullptr);
        PlSetRoot(nullptr);
    }
    // A frame that took 10 ticks: a frame step of 2 unless the bounds say less.
    void Frame()
    {
        tasks->ExecPre();
        tasks->ExecMain();
        tasks->ExecDraw();
        tasks->ExecPost();
        tasks->ExecCleanUp();
        clock.AdvanceMicro(10 * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
    }
    // Enters `mode` and counts the frames, the creation frame first, until the mode
    // asks for its next one (0 when it did not within `limit`).
    int FramesInMode(int mode, int limit)
    {
        ctrl->SetNextMode(mode);
        while (ctrl->m_ReqChange)
            Frame();
        EXPECT_EQ(mode, GetMainMode());
        for (int frames = 2; frames <= limit; ++frames) {
            Frame();
            if (ctrl->m_ReqChange)
                return frames;
        }
        return 0;
    }

    TempDir dir;
    PlManualClock clock;
    MovieServer movies;
    MlTaskSystem* tasks = nullptr;
    CModeCtrl* ctrl = nullptr;
};

TEST_F(ModeScreensTest, EachEndsAfterItsScreensTimeWithTheTablesNextMode)
{
    struct {
        int mode;
        int frames; // 0: never
        int next;
    } cases[] = {
        {MAINMODE_DEMO, 1200, MAINMODE_RANKING},      // no movie here: the table's frame limit
        {MAINMODE_RANKING, 0, 0},                     // the board: its banks never come in here
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode);
        // The rating and logo screens leave the logo marker; each case starts without.
        PlRemoveFile("/var/tmp/warning");
        PlRemoveFile("/var/tmp/mwlogo");
        EXPECT_EQ(k.frames, FramesInMode(k.mode, 3000));
        if (k.frames) {
            EXPECT_EQ(k.next, ctrl->m_NextMode);
        }
        ASSERT_NE(nullptr, ctrl->m_pModeTask);
        // Once done it keeps asking until the change takes it away.
        if (k.frames) {
            ctrl->m_ReqChange = 0;
            tasks->ExecMain();
            tasks->ExecPost();
            EXPECT_EQ(1, ctrl->m_ReqChange);
        }
    }
}

TEST_F(ModeScreensTest, BootScreensLeaveTheirMarkersWhenTheyStart)
{
    ASSERT_EQ(0, IsWarningModeDone());
    ctrl->SetNextMode(MAINMODE_WARNING);
    Frame();
    EXPECT_EQ(1, IsWarningModeDone());
    EXPECT_EQ(0, IsLogoModeDone());
    for (int mode : {MAINMODE_RATING_GO, MAINMODE_LOGO}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        PlRemoveFile("/var/tmp/mwlogo");
        ctrl->SetNextMode(mode);
        Frame();
        Frame();
        EXPECT_EQ(mode, GetMainMode());
        EXPECT_EQ(1, IsLogoModeDone());
    }
}

} // namespace
