// What the screens' display tests stand on: a real display of a cabinet's size (640 x
// 480 or 1280 x 768, the test's parameter) with the graphics framework, the spangle
// runtime, the render environments and cameras, the data manager over a private
// "data+" folder and the game's UI host; and the frame of a render environment read
// back. The frame pacing and the tasks are each test's own.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "graphics/HySystem.h"
#include "nn/SpkBase.h"
#include "nnlib/System/nnSystem.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/TempDir.h"
#include "tests/game/frame/data/DataBankHost.h"

struct ScreenDisplaySize {
    unsigned width, height;
    unsigned resolutionType;
};

inline std::string ScreenDisplayName(const ::testing::TestParamInfo<ScreenDisplaySize>& i)
{
    return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
}

// The two cabinets' sizes with their resolution types.
inline auto ScreenDisplayCabinets()
{
    return ::testing::Values(ScreenDisplaySize{640, 480, 1}, ScreenDisplaySize{1280, 768, 13});
}

class ScreenDisplayTest : public ::testing::TestWithParam<ScreenDisplaySize> {
protected:
    void OpenDisplay()
    {
        const ScreenDisplaySize s = GetParam();
        PlSetRoot(state.path().c_str());
        PlSetClock(&clock);
        IzTimerInitialize(nullptr);
        PlSetMemswapCollector([](int) { return 0; });
        ConfigMgr_Init(s.width, s.height);
        SetResolutionType(s.resolutionType);
        ASSERT_TRUE(window.Open(int(s.width), int(s.height)));
        // The renderer keeps the texture-unit counts it first reads: without the
        // display's, every model draws untextured.
        nnCheckSupportedGLExtensions();
        SpkInitCorvennaSystem(arena_, sizeof arena_);
        EnvMgrInit();
        CamMgrInit();
        banks.Open(false);
        UiHost_Install(&uiHost);
    }
    void CloseDisplay()
    {
        UiHost_Install(nullptr);
        banks.Close();
        CamMgrExit();
        EnvMgrExit();
        SpkExitCorvennaSystem();
        window.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        PlSetMemswapCollector(nullptr);
        PlSetClock(nullptr);
        PlSetRoot(nullptr);
    }
    // Environment `env` rendered and the frame read back, top row first, RGB; the next
    // frame starts with empty queues.
    std::vector<uint8_t> ReadBack(int env)
    {
        g_EnvMgr->RenderEnv(env);
        glFinish();
        const ScreenDisplaySize s = GetParam();
        std::vector<uint8_t> rows(size_t(s.width) * s.height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, GLsizei(s.width), GLsizei(s.height), GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        HySystemEndFrame();
        HySystemBeginFrame();
        std::vector<uint8_t> top(rows.size());
        for (unsigned y = 0; y < s.height; ++y)
            std::copy_n(&rows[size_t(s.height - 1 - y) * s.width * 3], s.width * 3, &top[size_t(y) * s.width * 3]);
        return top;
    }
    static void ClearFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    TempDir state;
    PlManualClock clock;
    HyWindowFramework window;
    DataBankHost banks;
    CUiGameHost uiHost;

private:
    alignas(32) static inline unsigned char arena_[4u << 20];
};
