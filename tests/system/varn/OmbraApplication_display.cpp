/*
 * Runs an application object against a real X display and checks its window, its input servers,
 * its frame loop and its shutdown. Create opens the window and starts the servers; Run then calls
 * Initialize, repeats frames until m_quit is set, and ends with Finalize. TestApp counts these
 * virtual calls and forwards them to the base class, and its onFrame hook lets a test act inside a
 * frame. A second X connection inspects the window and sends it events from outside.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/IzFileServer.h"
#include "system/IzMouse.h"
#include "system/IzPad.h"
#include "system/varn/IzKeybd.h"
#include "system/varn/OmbraApplication.h"
#include "tests/fixtures/IzErrorCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

namespace {

// Writable static arrays, because the application keeps the argument pointer itself: the
// constructor test compares m_argv with kArgv by address.
char kTitle[] = "input frame test";
char kArg0[] = "apptest";
char* kArgv[] = {kArg0, nullptr};

// An application with an empty frame that counts what the loop calls.
class TestApp : public OmbraApplication {
public:
    TestApp(int ww = 640, int wh = 480, int sw = 800, int sh = 600)
        : OmbraApplication(kTitle, ww, wh, sw, sh, 60, 1, kArgv)
    {
    }
    bool Initialize() override
    {
        ++inits;
        // The base result is dropped so that initResult alone decides what Run sees.
        OmbraApplication::Initialize();
        // The clients can be made here because Create has already started the servers; a mouse
        // client without its server logs a message.
        mouse = new IzMouse;
        keybd = new IzKeybd;
        return initResult;
    }
    bool Process() override
    {
        ++frames;
        // The hook runs before the base Process and before the quit check, so it also sees the
        // last frame.
        if (onFrame)
            onFrame(*this);
        // Setting m_quit does not cut the current frame short: with quitAfter = 3, BeginFrame and
        // EndFrame are both still counted three times.
        if (frames >= quitAfter)
            m_quit = 1;
        return OmbraApplication::Process();
    }
    bool BeginFrame() override
    {
        ++begins;
        return OmbraApplication::BeginFrame();
    }
    bool EndFrame() override
    {
        ++ends;
        return OmbraApplication::EndFrame();
    }
    bool Finalize() override
    {
        ++finals;
        // The clients go before the base class stops their servers. Clearing the pointers makes a
        // repeated Finalize harmless for them.
        delete mouse;
        delete keybd;
        mouse = nullptr;
        keybd = nullptr;
        return OmbraApplication::Finalize();
    }
    bool ChangeMouseCursorDisplay(unsigned int show) override
    {
        cursorCalls.push_back(show);
        return OmbraApplication::ChangeMouseCursorDisplay(show);
    }

    int inits = 0, frames = 0, begins = 0, ends = 0, finals = 0;
    int quitAfter = 3;
    bool initResult = true;
    std::vector<unsigned int> cursorCalls;
    std::function<void(TestApp&)> onFrame;
    IzMouse* mouse = nullptr;
    IzKeybd* keybd = nullptr;
};

// The event is passed by value, so filling in the window leaves the caller's copy alone. The X
// server delivers it to the clients that selected the given mask on that window.
void SendTo(Display* d, Window w, XEvent e, long mask)
{
    e.xany.window = w;
    XSendEvent(d, w, False, mask, &e);
}

} // namespace

TEST(OmbraApplicationFrame, OpensItsWindowRunsEmptyFramesAndQuitsCleanly)
{
    // A connection of its own sees only what has reached the X server, so its answers do not rest
    // on the application's own state.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, other) << "needs an X display";
    TestApp app;

    ::testing::internal::CaptureStderr();
    // The 0 goes with the refused mode change and does not mean that there is no window; the
    // window checks below still hold.
    EXPECT_EQ(0, app.Create()) << "Xvfb has no video-mode extension";
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, ::testing::HasSubstr("00000000/Change Resolution[800,600](VSync=60[Hz]) is not supported.\n"));

    // The window exists, mapped and centred in the monitor area, with its name.
    ASSERT_NE(nullptr, app.m_display);
    ASSERT_NE(0u, app.m_window);
    EXPECT_NE(nullptr, app.m_context);
    XWindowAttributes attr;
    ASSERT_TRUE(XGetWindowAttributes(other, app.m_window, &attr));
    EXPECT_EQ(IsViewable, attr.map_state);
    // The window is smaller than the area on purpose, so centring shows: (800 - 640) / 2 = 80 and
    // (600 - 480) / 2 = 60.
    EXPECT_EQ(80, attr.x);
    EXPECT_EQ(60, attr.y);
    EXPECT_EQ(640, attr.width);
    EXPECT_EQ(480, attr.height);
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(other, app.m_window, &name));
    EXPECT_STREQ(kTitle, name);
    XFree(name);

    // The servers run; the pointer and the focus were left alone.
    EXPECT_NE(nullptr, IzMouseServerGetCurrent());
    EXPECT_NE(nullptr, IzKeybdServerGetCurrent());
    EXPECT_NE(nullptr, IzPadServerGetCurrent());
    EXPECT_EQ(app.m_window, _IzPadGetWindowHandle());
    Window root = DefaultRootWindow(other);
    // Another test on the same server may hold the pointer for a moment; the frame
    // would hold it for good.
    int grab = AlreadyGrabbed;
    // Up to 100 attempts with 20 ms between them, about two seconds, before the grab counts as
    // held for good.
    for (int i = 0; i < 100 && grab != GrabSuccess; ++i) {
        grab = XGrabPointer(other, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (grab != GrabSuccess)
            usleep(20000);
    }
    EXPECT_EQ(GrabSuccess, grab);
    // Released at once so that other tests on the server are not blocked. The focus query that
    // follows waits for a reply and so also flushes this request.
    XUngrabPointer(other, CurrentTime);
    Window focus;
    int revert;
    XGetInputFocus(other, &focus, &revert);
    EXPECT_NE(app.m_window, focus);

    // Events sent between frames 1 and 2 reach the clients in frame 2.
    const KeySym sym = XK_a;
    // The keyboard client is asked by key code, which depends on the server's mapping, so the code
    // is looked up and not fixed.
    const int code = XKeysymToKeycode(other, sym);
    int seenX = -1, seenY = -1, mousePress = 0, keyPress = 0, keyOnBefore = -1;
    app.onFrame = [&](TestApp& a) {
        if (a.frames == 1) {
            // Records that the key was up before the event, so the press seen in frame 2 can only
            // come from what is sent here.
            keyOnBefore = a.keybd->On(code);
            XEvent e{};
            e.type = Expose; // dropped
            SendTo(other, a.m_window, e, ExposureMask);
            e = XEvent{};
            e.type = MotionNotify;
            e.xmotion.x = 33;
            e.xmotion.y = 44;
            SendTo(other, a.m_window, e, PointerMotionMask);
            e = XEvent{};
            e.type = ButtonPress;
            e.xbutton.button = Button1;
            SendTo(other, a.m_window, e, ButtonPressMask);
            e = XEvent{};
            e.type = KeyPress;
            e.xkey.keycode = code;
            SendTo(other, a.m_window, e, KeyPressMask);
            // Waits until the server has processed the requests. Without it they could sit in this
            // connection's buffer and miss frame 2.
            XSync(other, False);
        } else if (a.frames == 2) {
            seenX = a.mouse->GetPositionX();
            seenY = a.mouse->GetPositionY();
            // Press reports the change from up to down, so it has to be read in the very frame
            // that takes in the events.
            mousePress = a.mouse->Press(IZ_MOUSE_BUTTON_LEFT);
            keyPress = a.keybd->Press(code);
        }
    };

    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(1, app.inits);
    EXPECT_EQ(3, app.frames);
    EXPECT_EQ(3, app.begins);
    EXPECT_EQ(3, app.ends);
    EXPECT_EQ(1, app.finals);
    EXPECT_EQ(std::vector<unsigned int>{0}, app.cursorCalls) << "the pointer is hidden in the first frame only";
    EXPECT_EQ(0, app.m_currentCursorMode);
    EXPECT_EQ(0, keyOnBefore);
    EXPECT_EQ(33, seenX);
    EXPECT_EQ(44, seenY);
    EXPECT_EQ(1, mousePress);
    EXPECT_EQ(1, keyPress);

    // Finalize stopped every server.
    EXPECT_EQ(nullptr, IzMouseServerGetCurrent());
    EXPECT_EQ(nullptr, IzKeybdServerGetCurrent());
    EXPECT_EQ(nullptr, IzPadServerGetCurrent());
    EXPECT_EQ(nullptr, IzFileServerGetCurrent());
    XCloseDisplay(other);
}

TEST(OmbraApplicationFrame, QuitBeforeRunOrAFailedInitializeSkipTheFramesButFinalize)
{
    // Variant 0 raises the quit flag before Run, variant 1 lets Initialize return false. Either
    // way Initialize runs once, no frame does, and Finalize still has to stop the servers that
    // Create started.
    for (int variant = 0; variant < 2; ++variant) {
        TestApp app;
        ::testing::internal::CaptureStderr();
        app.Create();
        ::testing::internal::GetCapturedStderr();
        if (variant == 0)
            app.m_quit = 1;
        else
            app.initResult = false;
        EXPECT_EQ(0, app.Run());
        EXPECT_EQ(1, app.inits) << variant;
        EXPECT_EQ(0, app.frames) << variant;
        EXPECT_EQ(0, app.begins) << variant;
        EXPECT_EQ(1, app.finals) << variant;
        // The pointer is hidden in the first frame, so without frames there is no cursor call.
        EXPECT_TRUE(app.cursorCalls.empty());
        EXPECT_EQ(nullptr, IzMouseServerGetCurrent());
    }
}

TEST(OmbraApplicationFrame, SwitchedOffServersAreNeitherStartedNorRun)
{
    TestApp app;
    // The switches have to be set before Create, which reads them when it starts the servers.
    app.m_padSwitch = 0;
    app.m_mouseSwitch = 0;
    app.m_fileServerSwitch = 0;
    app.quitAfter = 2;
    ::testing::internal::CaptureStderr();
    app.Create();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, IzPadServerGetCurrent());
    EXPECT_EQ(nullptr, IzMouseServerGetCurrent());
    EXPECT_NE(nullptr, IzKeybdServerGetCurrent());
    ::testing::internal::CaptureStderr();
    // Captured apart from Create, whose message about the video mode would otherwise mix with the
    // one expected here.
    app.Run();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(2, app.frames);
    // The mouse client made without its server says so once; no server step is asked for.
    EXPECT_EQ("00000000/Mouse server does not exist.\n", err);
    EXPECT_EQ(nullptr, IzFileServerGetCurrent());
}

TEST(OmbraApplicationFrame, RunWithoutAWindowDoesNothing)
{
    IzErrorCapture out;
    TestApp app;
    // Create was not called, so there is neither a window nor anything to finalize; Run returns 0
    // without calling Initialize or Finalize.
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ("00000000/Run(): no window; the frame loop is skipped.\n", out.Take());
    EXPECT_EQ(0, app.inits);
    EXPECT_EQ(0, app.finals);
}

TEST(OmbraApplicationFrame, ConstructorDefaults)
{
    // Zero sizes fall back to 640 by 480. The object is held and deleted through the base class,
    // which therefore needs a virtual destructor.
    OmbraApplicationBase* app = new TestApp(0, 0, 0, 0);
    EXPECT_EQ(640, app->m_windowWidth);
    EXPECT_EQ(480, app->m_windowHeight);
    EXPECT_EQ(640, app->m_screenWidth);
    EXPECT_EQ(480, app->m_screenHeight);
    EXPECT_EQ(60, app->m_refreshRate);
    EXPECT_EQ(IZ_TAG_BASE, app->GetTag());
    EXPECT_STREQ("Ombra Application Base Sample", app->m_appName);
    // The requested and current cursor modes start out different, which is what makes the first
    // frame hide the pointer.
    EXPECT_EQ(0, app->m_requestedCursorMode);
    EXPECT_EQ(1, app->m_currentCursorMode);
    EXPECT_EQ(1, app->m_active);
    EXPECT_EQ(1, app->m_argc);
    EXPECT_EQ(kArgv, app->m_argv);
    delete app;

    // The null title and zero refresh rate get defaults, while sizes that are given are kept.
    // TestApp passes fixed values for both, so this case needs the plain class.
    OmbraApplication untitled(nullptr, 1360, 768, 1360, 768, 0, 0, nullptr);
    // The katakana words for sample framework, in Shift-JIS.
    EXPECT_STREQ("\x83\x54\x83\x93\x83\x76\x83\x8B\x83\x74\x83\x8C\x81\x5B\x83\x80\x83\x8F\x81\x5B\x83\x4E",
                 untitled.m_title);
    EXPECT_EQ(60, untitled.m_refreshRate);
    EXPECT_EQ(1360, untitled.m_windowWidth);
}

TEST(OmbraApplicationFrame, WithoutADisplayCreateFailsAndRunSkipsTheLoop)
{
    const char* saved = getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string display = saved ? saved : "";
    setenv("DISPLAY", ":4999", 1); // no server answers there
    TestApp app;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(0, app.Create());
    EXPECT_EQ(0, app.Run());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ("00000000/XOpenDisplay():Can't open Display.\n"
              "00000000/Run(): no window; the frame loop is skipped.\n",
              err);
    EXPECT_EQ(0, app.inits);
    EXPECT_EQ(nullptr, IzMouseServerGetCurrent()) << "no window, no servers";
    // The environment belongs to the whole process, and later tests need the real display again.
    setenv("DISPLAY", display.c_str(), 1);
}
