// The world the sound manager starts in, as the game sets it up: a manual clock, the
// file server with "bgm+" on a temporary folder (archives written there or not), the
// kit's file system, the audio layer with three ADX ports and no sound thread, a mode
// controller whose mode the test sets, and the configuration manager (attract-mode
// sound on until it is dropped).
#pragma once

#include <gtest/gtest.h>

#include "audio/ArSystem.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "platform/PlSound.h"
#include "platform/PlSystem.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "system/iz_timer.h"
#include "task/MlTask.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/TempDir.h"

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlSetClock(&clock);
        IzTimerInitialize(nullptr);
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        ASSERT_EQ(1, IzFileServerAssign("bgm+", IZFS_DEVICE_HOST, (dir / "bgm").c_str(), IZFS_ACCESS_ADX));
        IzAdxInitParameter adx{};
        adx.maxOpenFile = 7;
        ASSERT_EQ(1, IzAdxSystemInit(&adx, 1));
        PlSoundUseThread(0);
        ArColdStartParameter cold{0, 0};
        ASSERT_EQ(1, ArSystemDeviceColdStart(&cold));
        ArInitParameter init{0, 3};
        ASSERT_EQ(0, ArSystemInit(&init));
        tasks = new MlTaskSystem;
        // A controller without mode tasks: only its mode number matters here.
        static INITFUNCTBL_TYPE noModes[MAINMODE_NUM + 1] = {};
        new CModeCtrl(tasks, noModes, 0);
        ConfigMgr_Init(640, 480);
    }
    void TearDown() override
    {
        SoundMgr_Finish();
        ConfigMgr_Finish();
        delete tasks;
        ArSystemFinish();
        ArSystemDeviceFinish();
        IzAdxSystemFinish();
        IzFileServerFinish();
        PlSetClock(nullptr);
    }

    // Mode and attract-mode sound as the audible rule reads them; without the
    // configuration manager the setting reads 0.
    void SetMode(int mode, int adverSound)
    {
        ModeCtrl->SetMode(mode);
        if (adverSound)
            ConfigMgr_Init(640, 480);
        else
            ConfigMgr_Finish();
    }

    PlManualClock clock;
    TempDir dir;
    MlTaskSystem* tasks = nullptr;
    IzErrorCapture errors;
};
