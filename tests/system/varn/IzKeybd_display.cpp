#include <gtest/gtest.h>

#include "system/IzGraphicsServices.h"
#include "system/varn/IzKeybd.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/XServerKeeper.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

// The framework lies above the system library: the tests answer its display call
// through the table the framework installs at its start (null clears it).
Display* gFrameworkDisplay = nullptr;
void SetFrameworkDisplay(Display* d)
{
    static constexpr IzGraphicsServices kServices = {.getDisplayHandle = [] { return gFrameworkDisplay; }};
    gFrameworkDisplay = d;
    IzSetGraphicsServices(d ? &kServices : nullptr);
}

XEvent KeyEvent(Display* d, int type, KeySym sym, unsigned int state = 0)
{
    XEvent e{};
    e.type = type;
    e.xkey.display = d;
    e.xkey.keycode = XKeysymToKeycode(d, sym);
    e.xkey.state = state;
    e.xkey.send_event = True;
    return e;
}

// The keyboard tests other than the auto-repeat one leave the framework's display
// handle unset, so they never touch the X server's auto-repeat (which is shared by
// every test that runs at the same time).
class IzKeybdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XServerKeep();
        d_ = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, d_) << "needs an X display";
        ASSERT_EQ(1, IzKeybdServerInitLibrary(1));
        ASSERT_EQ(1, IzKeybdServerInit());
    }
    void TearDown() override
    {
        IzKeybdServerFinish();
        if (d_)
            XCloseDisplay(d_);
    }
    void Send(int type, KeySym sym, unsigned int state = 0)
    {
        XEvent e = KeyEvent(d_, type, sym, state);
        IzKeybdServerUpdate(&e);
    }
    int Code(KeySym sym) { return XKeysymToKeycode(d_, sym); }

    Display* d_ = nullptr;
};

} // namespace

TEST_F(IzKeybdTest, KeyEventsSetTheStateOfTheKeyCode)
{
    IzKeybdServerExecute();
    Send(KeyPress, XK_a);
    Send(KeyPress, XK_Return);
    const uint8_t* state = IzKeybdServerGetData();
    EXPECT_EQ(IZ_KEYBD_KEY_DOWN, state[Code(XK_a)]);
    EXPECT_EQ(IZ_KEYBD_KEY_DOWN, state[Code(XK_Return)]);
    Send(KeyRelease, XK_a, ShiftMask); // shifted, the same key
    EXPECT_EQ(0, state[Code(XK_a)]);

    XEvent other{};
    other.type = ButtonPress;
    IzKeybdServerUpdate(&other);
    uint8_t copy[IZ_KEYBD_KEY_NUM];
    IzKeybdServerGetCurrent()->GetKeyState(copy);
    int down = 0;
    for (uint8_t b : copy)
        down += b != 0;
    EXPECT_EQ(1, down) << "only Return is down";

    EXPECT_EQ(1, IzKeybdServerGetCurrent()->UpdateKeyState(7, 0x81, 0xF0));
    EXPECT_EQ(0x80, state[7]);
}

TEST_F(IzKeybdTest, PressOnReleaseAndRepeatOverSteps)
{
    IzKeybd k;
    EXPECT_EQ(IZ_TAG_KBDC, k.GetTag());
    IzKeybdServerExecute(); // the first step clears the state; clients wait for the next
    const int a = Code(XK_a);
    // One letter per step: the key is down ('x') or up ('.') during the step.
    const std::string held = "xxx..xxxxxxx.";
    struct Expect {
        int delay, interval;
        const char* press;
        const char* on;
        const char* release;
        const char* repeat;
    };
    const Expect cases[] = {
        {0, 1, "x....x.......", "xxx..xxxxxxx.", "...x........x", "xxx..xxxxxxx."},
        {2, 2, "x....x.......", "xxx..xxxxxxx.", "...x........x", "x....x..x.x.."},
        {1, 0, "x....x.......", "xxx..xxxxxxx.", "...x........x", "xxx..xxxxxxx."}, // interval 0 works as 1
        {3, 3, "x....x.......", "xxx..xxxxxxx.", "...x........x", "x....x....x.."},
    };
    for (const Expect& c : cases) {
        EXPECT_EQ(1, k.SetRepeat(c.delay, c.interval));
        int d, i;
        k.GetRepeat(&d, &i);
        EXPECT_EQ(c.interval < 1 ? 1 : c.interval, i);
        std::string press, on, release, repeat;
        for (char h : held) {
            Send(h == 'x' ? KeyPress : KeyRelease, XK_a);
            IzKeybdServerExecute();
            press += k.Press(a) ? 'x' : '.';
            on += k.On(a) ? 'x' : '.';
            release += k.Release(a) ? 'x' : '.';
            repeat += k.Repeat(a) ? 'x' : '.';
        }
        EXPECT_EQ(c.press, press);
        EXPECT_EQ(c.on, on);
        EXPECT_EQ(c.release, release);
        EXPECT_EQ(c.repeat, repeat) << "delay " << c.delay << " interval " << c.interval;
    }
}

TEST_F(IzKeybdTest, ClientsOfAFinishedServerKeepTheirLastState)
{
    IzKeybdServerExecute();
    IzKeybd* a = new IzKeybd;
    IzKeybd b;
    Send(KeyPress, XK_z);
    IzKeybdServerExecute();
    delete a;
    IzKeybdServerExecute();
    EXPECT_EQ(1, b.On(Code(XK_z)));
    IzKeybdServerFinish();
    EXPECT_EQ(0, b.Process());
    EXPECT_EQ(1, b.On(Code(XK_z)));
}

TEST(IzKeybdServer, MessagesWithoutAndWithTwoServers)
{
    IzErrorCapture out;
    EXPECT_EQ(0, IzKeybdServerInitLibrary(0));
    EXPECT_EQ(0, IzKeybdServerExecute());
    EXPECT_EQ("00000000/keyboard server does not exist.\n", out.Take());
    XEvent e{};
    e.type = KeyPress;
    EXPECT_EQ(0, IzKeybdServerUpdate(&e));
    EXPECT_EQ(1, IzKeybdServerFinish());
    EXPECT_EQ(nullptr, IzKeybdServerGetData());
    EXPECT_EQ("", out.Take());
    {
        IzKeybd orphan;
        EXPECT_EQ("00000000/Keyboard server does not exist.\n", out.Take());
        EXPECT_TRUE(orphan.IsFailed());
        EXPECT_EQ(0, orphan.Process());
    }
    ASSERT_EQ(1, IzKeybdServerInit());
    EXPECT_EQ(IZ_TAG_KBDS, IzKeybdServerGetCurrent()->GetTag());
    EXPECT_EQ(0, IzKeybdServerInit());
    EXPECT_EQ("00000000/Keybord Server already exist.\n", out.Take());
    EXPECT_EQ(1, IzKeybdServerFinish());
    EXPECT_EQ(1, IzKeybdServerFinishLibrary());
}

namespace {

int AutoRepeat(Display* d)
{
    XKeyboardState s;
    XGetKeyboardControl(d, &s);
    return s.global_auto_repeat == AutoRepeatModeOn;
}

// In a child: a keyboard server on a connection of its own takes its first step,
// which turns the auto-repeat off.
Display* StartInChild()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        _exit(3);
    SetFrameworkDisplay(d);
    IzKeybdServerInitLibrary(1);
    IzKeybdServerInit();
    IzKeybdServerExecute();
    if (AutoRepeat(d))
        _exit(4);
    return d;
}

void SigtermWithDefaultDisposition()
{
    StartInChild();
    raise(SIGTERM); // noted only: Xlib must not run inside the handler
    IzKeybdServerExecute();
    _exit(5); // not reached: the step restored the display and let the signal end us
}

void ExitWithoutFinish()
{
    StartInChild();
    exit(0);
}

void TwoSigintsBeforeAStep()
{
    StartInChild();
    raise(SIGINT);
    raise(SIGINT);
    _exit(5);
}

} // namespace

// The X server's auto-repeat is one setting for all clients, so every way out is
// checked in this one test, one after the other.
TEST(IzKeybdAutoRepeat, RestoredOnEveryWayOutOfTheProgram)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, d) << "needs an X display";
    XAutoRepeatOn(d);
    XSync(d, False);

    // An orderly end.
    SetFrameworkDisplay(d);
    ASSERT_EQ(1, IzKeybdServerInitLibrary(1));
    ASSERT_EQ(1, IzKeybdServerInit());
    IzKeybdServerExecute();
    EXPECT_FALSE(AutoRepeat(d)) << "the first step turns the repeat off";
    IzKeybdServerExecute();
    IzKeybdServerFinish();
    EXPECT_TRUE(AutoRepeat(d));

    // A repeat the user had off stays off.
    XAutoRepeatOff(d);
    XSync(d, False);
    IzKeybdServerInit();
    IzKeybdServerExecute();
    IzKeybdServerFinish();
    EXPECT_FALSE(AutoRepeat(d));
    XAutoRepeatOn(d);
    XSync(d, False);

    // A program that handles SIGTERM itself keeps its handler (and ends through Finish).
    struct sigaction own {}, now {}, before {};
    own.sa_handler = [](int) {};
    sigaction(SIGTERM, &own, &before);
    IzKeybdServerInit();
    IzKeybdServerExecute();
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(own.sa_handler, now.sa_handler);
    IzKeybdServerFinish();
    sigaction(SIGTERM, &before, nullptr);
    EXPECT_TRUE(AutoRepeat(d));
    SetFrameworkDisplay(nullptr);

    EXPECT_EXIT(ExitWithoutFinish(), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(AutoRepeat(d)) << "exit() restores";

    EXPECT_EXIT(SigtermWithDefaultDisposition(), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_TRUE(AutoRepeat(d)) << "SIGTERM restores and still ends the program";

    // A second signal before the frame thread comes round ends the program at once,
    // as the default would; the display cannot be touched from the handler.
    EXPECT_EXIT(TwoSigintsBeforeAStep(), ::testing::KilledBySignal(SIGINT), "");
    XAutoRepeatOn(d);
    XCloseDisplay(d);
}
