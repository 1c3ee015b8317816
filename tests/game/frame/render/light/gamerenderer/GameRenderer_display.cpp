// The feedback blur drawn as the game draws it: every display test program starts with
// renderer settings of its own (tests/fixtures/DisplayEnvironment.cpp, scripts/test);
// here they are taken away before the first GL context and the programs' own choice
// (PlGlxChooseRenderer) is made instead, as the game makes it on a machine where nobody
// set anything.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include <cstdlib>
#include <sstream>

#include "platform/PlGlx.h"

namespace {

using namespace scene_display;

class GameRendererDisplay : public SceneDisplay {
protected:
    void SetUp() override
    {
        unsetenv("LP_PERF");
        unsetenv("GALLIUM_OVERRIDE_CPU_CAPS");
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer build keeps the display tests' count, no drawing threads:
        // AddressSanitizer cannot place their stacks under emulation.
        unsetenv("LP_NUM_THREADS");
#endif
        PlGlxChooseRenderer();
        SceneDisplay::SetUp();
    }
};

// A red frame, then a blue one with the blur at 0.5: every pixel of the window is half
// of each, and opaque.
TEST_F(GameRendererDisplay, BlurMixesEveryPixelWithThePreviousFrame)
{
    new_BlurMgr(root);
    ASSERT_NE(pBlurMgr, nullptr);
    const std::vector<uint8_t> px = BlueFrameOverRed(0.5f);
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = At(px, x, y);
            if (std::abs(p[0] - 128) <= 3 && p[1] == 0 && std::abs(p[2] - 127) <= 3 && p[3] == 255)
                continue;
            if (wrong++ < 4)
                first << " (" << x << ", " << y << ") = " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << " "
                      << int(p[3]) << ";";
        }
    EXPECT_EQ(0, wrong) << "pixels not blended, the first:" << first.str();
}

} // namespace
