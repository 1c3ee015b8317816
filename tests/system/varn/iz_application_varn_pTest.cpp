#include <gtest/gtest.h>

#include "system/varn/iz_application_varn_p.h"

#include <vector>

namespace {

// A mode line whose refresh is exactly `hz` for a 1000 x 500 total.
XF86VidModeModeInfo Mode(int w, int h, unsigned int hz)
{
    XF86VidModeModeInfo m{};
    m.hdisplay = (unsigned short)w;
    m.vdisplay = (unsigned short)h;
    m.htotal = 1000;
    m.vtotal = 500;
    m.dotclock = hz * 500; // kHz
    return m;
}

} // namespace

TEST(IzApplicationModeLine, FirstLineOfTheSizeWithinThreeHertzOfTheRate)
{
    struct Case {
        std::vector<XF86VidModeModeInfo> modes;
        int expect;
    };
    const Case cases[] = {
        {{Mode(1360, 768, 63), Mode(1360, 768, 60)}, 1},           // 63 Hz is too far, the later line fits
        {{Mode(1360, 768, 62), Mode(1360, 768, 60)}, 0},           // 62 Hz is close enough and comes first
        {{Mode(1360, 768, 58), Mode(1360, 768, 60)}, 0},
        {{Mode(1360, 768, 57), Mode(1360, 768, 75)}, -1},
        {{Mode(1366, 768, 60), Mode(1360, 767, 60), Mode(640, 480, 60)}, -1}, // no line of the size
        {{}, -1},
        {{Mode(1280, 1024, 85), Mode(1360, 768, 61)}, 1},
    };
    for (const Case& c : cases) {
        std::vector<XF86VidModeModeInfo> modes = c.modes;
        std::vector<XF86VidModeModeInfo*> list;
        for (auto& m : modes)
            list.push_back(&m);
        EXPECT_EQ(c.expect, _izApplicationFindModeLine(list.data(), int(list.size()), 1360, 768, 60));
    }
}

TEST(IzApplicationModeLine, RefreshIsTruncatedAndABrokenLineMatchesNothing)
{
    XF86VidModeModeInfo m = Mode(640, 480, 60);
    m.dotclock = 25175; // the classic 640 x 480 line: 800 x 525 total gives 59.94 Hz
    m.htotal = 800;
    m.vtotal = 525;
    EXPECT_EQ(59u, _izApplicationModeRefresh(&m));
    XF86VidModeModeInfo* list[] = {&m};
    EXPECT_EQ(0, _izApplicationFindModeLine(list, 1, 640, 480, 60));
    m.vtotal = 0;
    EXPECT_EQ(0u, _izApplicationModeRefresh(&m));
    EXPECT_EQ(-1, _izApplicationFindModeLine(list, 1, 640, 480, 60));
}
