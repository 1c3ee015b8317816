// The audio layer started as the game starts it (cold start with 0 voices unless
// asked, then ArSystemInit), without a sound thread, and finished after the test.
#pragma once

#include <gtest/gtest.h>

#include "audio/ArSystem.h"
#include "platform/PlSound.h"
#include "system/IzAdxSystem.h"

class ArSystemFixture : public ::testing::Test {
protected:
    void Start(uint32_t soundPorts, uint32_t adxPorts, uint32_t voices = 0, int maxOpenFile = 7)
    {
        PlSoundUseThread(0);
        _AdxCoreParam.maxOpenFile = maxOpenFile;
        ArColdStartParameter cold{0x1234, voices};
        ASSERT_EQ(1, ArSystemDeviceColdStart(&cold));
        ArInitParameter init{soundPorts, adxPorts};
        ASSERT_EQ(0, ArSystemInit(&init));
    }
    void TearDown() override
    {
        ArSystemFinish();
        ArSystemDeviceFinish();
    }
};
