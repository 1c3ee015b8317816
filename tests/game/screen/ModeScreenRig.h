// What the tests of the mode screens stand on: the game's own mode controller and mode
// table over a bare task tree (no power-on: the next change makes its mode at once), a
// manual clock of 10 ticks a frame (a frame step of 2 unless a mode fixes it), region 0
// on an I/O board, a 640 x 480 screen, bank 67's scenes and crop tables as the content
// kit writes them (the atlases left out: they need a display, so the texture the
// screens bind is null) in the data manager's "data+" folder, loaded by the job queue
// when the test says so, and the game's UI host. Memory reclaims are counted. Every
// global it touches is put back at the end.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"
#include "system/varn/iz_arcadeserver.h"
#include "task/MlTask.h"
#include "tests/fixtures/TempDir.h"
#include "tests/game/frame/data/DataBankHost.h"
#include "tools/contentkit/content/CkLogo.h"

class ModeScreenRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlSetRoot(state.path().c_str());
        PlSetClock(&clock);
        IzTimerInitialize(nullptr);
        reclaims = 0;
        PlSetMemswapCollector([](int) {
            ++reclaims;
            return 0;
        });
        // The region is read from the I/O board's context, which needs a board.
        bHaveJvs = 1;
        bEnableJvs = 1;
        SetRegion(0);
        ConfigMgr_Init(640, 480);
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
        clock.AdvanceMicro(10 * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
        banks.Open();
        banks.Write(CK_LOGO_BANK, {LogoSprites()});
        UiHost_Install(&uiHost);
        tasks = new MlTaskSystem;
        ctrl = new CModeCtrl(tasks, MainModeInitFuncTbl, 0);
        ctrl->m_pModeTask->Kill();
        ctrl->m_pModeTask = nullptr;
    }
    void TearDown() override
    {
        DeleteMainMode();
        delete tasks;
        tasks = nullptr;
        UiHost_Install(nullptr);
        banks.Close();
        FrameRateMgr_Finish();
        ConfigMgr_Finish();
        SetRegion(0);
        bHaveJvs = 0;
        bEnableJvs = 0;
        PlSetMemswapCollector(nullptr);
        PlSetClock(nullptr);
        PlSetRoot(nullptr);
    }

    static void SetRegion(int region)
    {
        IzArcadeServerGetSharedContext()->staticRecord.m_Region = uint8_t(region);
    }
    // Bank 67's scenes and crop tables.
    static std::vector<CkItem> LogoSprites()
    {
        std::vector<CkItem> list;
        for (int s = 0; s < CK_LOGO_SCENES; ++s)
            list.emplace_back("HCSC", Dblk::WriteScene(CkLogoScene(s)).Bytes());
        for (int c = CK_LOGO_FIRST_CROPS; c < CK_LOGO_TEXTURE_LANGUAGE0; ++c)
            list.emplace_back("HCSA", Dblk::WriteTexCrops(CkLogoCrops(c)).Bytes());
        return list;
    }
    // A frame of 10 ticks; with autoLoad the queued bank jobs run to their end first,
    // as the game's one job step a frame would in time. `draw` false leaves out the
    // draw pass.
    void Frame(bool draw = true)
    {
        if (autoLoad && JobMgr_GetNumQueuedJob() > 0)
            banks.Steps();
        tasks->ExecPre();
        tasks->ExecMain();
        if (draw)
            tasks->ExecDraw();
        tasks->ExecPost();
        tasks->ExecCleanUp();
        clock.AdvanceMicro(10 * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
    }
    // Asks for `mode` and runs the two frames of the change.
    void Enter(int mode)
    {
        ctrl->SetNextMode(mode);
        while (ctrl->m_ReqChange)
            Frame();
        ASSERT_EQ(mode, GetMainMode());
        ASSERT_NE(nullptr, ctrl->m_pModeTask);
    }
    // Frames until the mode asks for its next one (0: not within `limit`).
    int FramesUntilRequest(int limit)
    {
        for (int frames = 1; frames <= limit; ++frames) {
            Frame();
            if (ctrl->m_ReqChange)
                return frames;
        }
        return 0;
    }
    static bool Ready(const MlTask* task) { return (task->GetFlags() & (1u << 29)) != 0; }
    void Reconfigure(unsigned width, unsigned height)
    {
        ConfigMgr_Finish();
        ConfigMgr_Init(width, height);
    }

    TempDir state;
    PlManualClock clock;
    DataBankHost banks;
    CUiGameHost uiHost;
    MlTaskSystem* tasks = nullptr;
    CModeCtrl* ctrl = nullptr;
    bool autoLoad = false;
    static inline int reclaims = 0;
};
