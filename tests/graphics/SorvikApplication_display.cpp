#include <gtest/gtest.h>

#include "graphics/HyObjectManager.h"
#include "graphics/HySystem.h"
#include "graphics/SorvikApplication.h"
#include "tests/fixtures/HyCountingContainer.h"
#include "tests/fixtures/HyGameConfigure.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

namespace {

char kTitle[] = "framework frame test";
char kArg0[] = "sorviktest";
char* kArgv[] = {kArg0, nullptr};

bool AutoRepeatOn(Display* d)
{
    XKeyboardState s;
    XGetKeyboardControl(d, &s);
    return s.global_auto_repeat == AutoRepeatModeOn;
}

// The game's way of using the framework: its configuration written over the
// defaults, a clear at the start of every frame, a model and a motion released in
// the first frame.
class GameLikeApp : public SorvikApplication {
public:
    explicit GameLikeApp(Display* observer)
        : SorvikApplication(kTitle, 640, 480, 640, 480, 60, 1, kArgv), observer_(observer)
    {
        m_hySystemConfigure = HyGameConfigure(640, 480);
    }
    bool Initialize() override
    {
        initResult = SorvikApplication::Initialize();
        return initResult;
    }
    bool Process() override
    {
        ++frames;
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        uint8_t px[4] = {};
        glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        pixels.push_back({px[0], px[1], px[2]});
        // The framework only flushes its request: a round trip on its connection makes
        // sure the server has done it before another client asks.
        XSync(HySystemGetDisplayHandle(), False);
        repeatOn.push_back(AutoRepeatOn(observer_));
        deletedAtStart.push_back(counts.deleted);
        if (frames == 1) {
            auto* model = new HyCountingContainer(counts, nullptr, 0, 1);
            auto* motion = new HyCountingContainer(counts, nullptr, 0, 0);
            model->Destroy();
            motion->Destroy();
        }
        if (frames == 3)
            m_quit = 1;
        handlesSeen = HySystemGetDisplayHandle() == m_display && HySystemGetWindowHandle() == m_window &&
                      HySystemGetWindowContext() == m_context;
        return SorvikApplication::Process();
    }
    bool Finalize() override
    {
        finalResult = SorvikApplication::Finalize();
        return finalResult;
    }

    Display* observer_;
    bool initResult = false, finalResult = false, handlesSeen = false;
    int frames = 0;
    HyContainerCounts counts;
    std::vector<std::vector<int>> pixels;
    std::vector<bool> repeatOn;
    std::vector<int> deletedAtStart;
};

} // namespace

TEST(SorvikApplicationFrame, GameConfigurationClearsToTheBackColourAndShutsDown)
{
    Display* observer = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, observer) << "needs an X display";
    XAutoRepeatOn(observer);
    XSync(observer, False);

    auto* app = new GameLikeApp(observer);
    ::testing::internal::CaptureStderr();
    app->Create();
    EXPECT_EQ(0, app->Run());
    ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(app->initResult);
    EXPECT_EQ(3, app->frames);
    EXPECT_TRUE(app->handlesSeen) << "the framework works on the window's display, window and context";
    // Dark blue (0.1, 0.1, 0.3) in every frame.
    ASSERT_EQ(3u, app->pixels.size());
    for (const std::vector<int>& px : app->pixels) {
        EXPECT_NEAR(26, px[0], 1);
        EXPECT_NEAR(26, px[1], 1);
        EXPECT_NEAR(77, px[2], 1);
    }
    // The keyboard server found the framework's display in the first frame's step.
    EXPECT_EQ((std::vector<bool>{false, false, false}), app->repeatOn);
    // Released in frame 1: the motion went at that frame's end, the model a frame later.
    EXPECT_EQ((std::vector<int>{0, 1, 2}), app->deletedAtStart);

    EXPECT_TRUE(app->finalResult);
    EXPECT_EQ(nullptr, _hy_object_manager);
    EXPECT_EQ(nullptr, app->m_graphicsMemory);
    EXPECT_TRUE(AutoRepeatOn(observer)) << "given back when the keyboard server finished";
    delete app;
    XCloseDisplay(observer);
}
