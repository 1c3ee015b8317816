#include <gtest/gtest.h>

#include "platform/PlSimBoard.h"
#include "platform/PlSimCabinet.h"
#include "platform/PlSimJvs.h"
#include "tests/fixtures/JvsFrames.h"
#include "tests/fixtures/SimBoard.h"
#include "tests/fixtures/XServerKeeper.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Odd sizes put the centre pixel exactly half way between the edges.
constexpr int kWidth = 321;
constexpr int kHeight = 241;
constexpr int kLeft = 40;
constexpr int kTop = 30;

// What board 0 reports to one input poll, as a game's request asks for it.
struct Reading {
    uint8_t system = 0;
    uint8_t player[2][2] = {};
    uint16_t analog[8] = {};
    uint16_t coin[2] = {};
};

Reading Poll()
{
    std::vector<uint8_t> p = JvsPacket(1, {0x20, 2, 2, 0x22, 8, 0x21, 2});
    std::vector<uint8_t> f = PlSimJvsDeliver(p.data(), p.size(), nullptr);
    Reading r;
    // SYNC, node, N, status; then report+6 switch bytes, report+16 analog, report+4 coin.
    EXPECT_EQ(4u + 6 + 17 + 5 + 1, f.size());
    if (f.size() != 4u + 6 + 17 + 5 + 1)
        return r;
    EXPECT_EQ(1, f[3]);
    const uint8_t* b = f.data() + 5;
    r.system = b[0];
    r.player[0][0] = b[1];
    r.player[0][1] = b[2];
    r.player[1][0] = b[3];
    r.player[1][1] = b[4];
    b += 6;
    for (int c = 0; c < 8; ++c)
        r.analog[c] = static_cast<uint16_t>(b[2 * c] << 8 | b[2 * c + 1]);
    b += 17;
    for (int s = 0; s < 2; ++s)
        r.coin[s] = static_cast<uint16_t>((b[2 * s] & 0x3F) << 8 | b[2 * s + 1]);
    return r;
}

// A window of the "game" on a connection of its own, the board addressed and handed
// to the desk.
class Desk : public ::testing::Test {
protected:
    void SetUp() override
    {
        XServerKeep();
        dpy_ = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, dpy_);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(dpy_, &event, &error, &major, &minor));
        XSetWindowAttributes attr{};
        attr.override_redirect = True; // placed exactly where asked, with or without a manager
        attr.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask;
        win_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), kLeft, kTop, kWidth, kHeight, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attr);
        XMapRaised(dpy_, win_);
        XSync(dpy_, False);
        XSetInputFocus(dpy_, win_, RevertToParent, CurrentTime);
        XSync(dpy_, False);

        std::vector<uint8_t> assign = JvsPacket(0xFF, {0xF1, 0x01});
        PlSimJvsDeliver(assign.data(), assign.size(), nullptr);
        ASSERT_EQ(1, PlSimJvsGetAddress(0));
        PlSimCabinetReleaseScriptedControl();
        ASSERT_TRUE(PlSimCabinetAttachWindow(win_));
        ASSERT_TRUE(PlSimCabinetIsActive());
    }
    void TearDown() override
    {
        PlSimCabinetDetach();
        if (dpy_) {
            XDestroyWindow(dpy_, win_);
            XCloseDisplay(dpy_);
        }
    }
    void Warp(int x, int y)
    {
        XWarpPointer(dpy_, None, win_, 0, 0, 0, 0, x, y);
        XSync(dpy_, False);
    }
    void WarpRoot(int x, int y)
    {
        XWarpPointer(dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, x, y);
        XSync(dpy_, False);
    }
    void Key(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), down, CurrentTime);
        XSync(dpy_, False);
    }
    void Button(unsigned int button, bool down)
    {
        XTestFakeButtonEvent(dpy_, button, down, CurrentTime);
        XSync(dpy_, False);
    }
    // Events of the given type the game's own connection received since the last call.
    int Received(int type)
    {
        int n = 0;
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            n += e.type == type;
        }
        return n;
    }

    SimBoard sim_{1};
    Display* dpy_ = nullptr;
    Window win_ = 0;
};

// The exact placement under the default calibration is checked against the game's own
// mapping with the test program's gun screens; here its shape.
TEST(PlSimCabinetGunValue, CentredRisingAndTenBits)
{
    EXPECT_LT(PlSimCabinetGunValue(0, kWidth), 0x0C00) << "the left edge lies in the margin before the calibration";
    EXPECT_GT(PlSimCabinetGunValue(kWidth - 1, kWidth), 0xF400);
    const struct {
        int position, extent;
        uint16_t value;
    } clamped[] = {{-5, kWidth, PlSimCabinetGunValue(0, kWidth)},
                   {kWidth + 9, kWidth, PlSimCabinetGunValue(kWidth - 1, kWidth)},
                   {0, 1, 0x8000},
                   {0, 0, 0x8000}};
    for (const auto& c : clamped)
        EXPECT_EQ(c.value, PlSimCabinetGunValue(c.position, c.extent)) << c.position << " of " << c.extent;
    for (int extent : {64, 640, 1360}) {
        uint16_t previous = 0;
        for (int x = 0; x < extent; ++x) {
            const uint16_t v = PlSimCabinetGunValue(x, extent);
            ASSERT_EQ(0, v & 0x3F) << x << " of " << extent << ": only the ten bits the board sends";
            ASSERT_GE(v, previous) << x << " of " << extent;
            previous = v;
        }
    }
}

TEST_F(Desk, PointerOverTheWindowIsGunOne)
{
    struct Case {
        const char* name;
        int x, y;
    } cases[] = {
        {"top left", 0, 0},
        {"top right", kWidth - 1, 0},
        {"bottom left", 0, kHeight - 1},
        {"bottom right", kWidth - 1, kHeight - 1},
        {"centre", kWidth / 2, kHeight / 2},
        {"quarter", kWidth / 4, 3 * (kHeight - 1) / 4},
    };
    for (const Case& c : cases) {
        Warp(c.x, c.y);
        Reading r = Poll();
        EXPECT_EQ(PlSimCabinetGunValue(c.x, kWidth), r.analog[0]) << c.name;
        EXPECT_EQ(PlSimCabinetGunValue(c.y, kHeight), r.analog[1]) << c.name;
        EXPECT_EQ(0, r.player[0][0] & 0x01) << c.name << ": on the screen";
        // The second gun and both speed sensors rest.
        for (int ch : {2, 3, 4, 5, 6, 7})
            EXPECT_EQ(0x8000, r.analog[ch]) << c.name << " channel " << ch;
        EXPECT_EQ(0x01, r.player[1][0]) << c.name << ": no second gun";
    }

    // Off the window the gun points off the screen (a reload), its channels at the
    // nearest edge.
    WarpRoot(kLeft + kWidth + 20, kTop + 5 + 10);
    Reading r = Poll();
    EXPECT_EQ(0x01, r.player[0][0] & 0x01);
    EXPECT_EQ(PlSimCabinetGunValue(kWidth - 1, kWidth), r.analog[0]);
    EXPECT_EQ(PlSimCabinetGunValue(15, kHeight), r.analog[1]);
}

TEST_F(Desk, ButtonsAndKeysAreSwitchesAndTheGameStillSeesThem)
{
    Warp(10, 10);
    Received(KeyPress);
    struct Case {
        const char* name;
        bool key;
        unsigned long what; // key sym or button
        int player, byte;   // -1: system byte
        uint8_t bit;
    } cases[] = {
        {"trigger", false, 1, 0, 0, 0x02},
        {"gun button", false, 3, 0, 1, 0x80},
        {"player 1 start", true, XK_1, 0, 0, 0x80},
        {"player 2 start", true, XK_2, 1, 0, 0x80},
        {"service", true, XK_F1, 0, 0, 0x40},
        {"test", true, XK_F2, -1, 0, 0x80},
    };
    for (const Case& c : cases) {
        auto bit = [&](const Reading& r) {
            uint8_t v = c.player < 0 ? r.system : r.player[c.player][c.byte];
            return v & c.bit;
        };
        EXPECT_EQ(0, bit(Poll())) << c.name << " before";
        if (c.key)
            Key(c.what, true);
        else
            Button(unsigned(c.what), true);
        Reading held = Poll();
        EXPECT_EQ(c.bit, bit(held)) << c.name << " held";
        // Nothing else in its byte moves with it (bit 0 is the screen-out signal).
        uint8_t whole = c.player < 0 ? held.system : held.player[c.player][c.byte];
        EXPECT_EQ(c.bit, whole & 0xFE) << c.name;
        if (c.key)
            Key(c.what, false);
        else
            Button(unsigned(c.what), false);
        EXPECT_EQ(0, bit(Poll())) << c.name << " released";
        // The game's own connection got the press although the desk read the state.
        EXPECT_EQ(1, Received(c.key ? KeyPress : ButtonPress)) << c.name;
    }
}

TEST_F(Desk, CoinKeysCountOncePerPress)
{
    Reading r = Poll();
    ASSERT_EQ(0, r.coin[0]);
    ASSERT_EQ(0, r.coin[1]);
    struct Step {
        KeySym key;
        int polls;
        uint16_t coin1, coin2;
    } steps[] = {
        {XK_5, 3, 1, 0}, // held over three polls: one coin
        {XK_5, 1, 2, 0},
        {XK_6, 2, 2, 1},
        {XK_6, 1, 2, 2},
    };
    for (const Step& s : steps) {
        Key(s.key, true);
        for (int i = 0; i < s.polls; ++i)
            r = Poll();
        Key(s.key, false);
        r = Poll();
        EXPECT_EQ(s.coin1, r.coin[0]);
        EXPECT_EQ(s.coin2, r.coin[1]);
    }
    // The game's decrements still take effect; the desk only adds.
    std::vector<uint8_t> dec = JvsPacket(1, {0x30, 1, 0x01, 0x00}); // one coin, low byte first
    PlSimJvsDeliver(dec.data(), dec.size(), nullptr);
    EXPECT_EQ(1, Poll().coin[0]);
}

TEST_F(Desk, ScriptedControlWins)
{
    Warp(0, 0);
    Key(XK_F2, true);
    EXPECT_EQ(0x80, Poll().system);
    // A test setting an input takes the board; the desk's state no longer shows.
    PlSimJvsSetAnalog(0, 0, 0x1234);
    EXPECT_FALSE(PlSimCabinetIsActive());
    Reading r = Poll();
    EXPECT_EQ(0x1234, r.analog[0]);
    EXPECT_EQ(0x80, r.system) << "left as the desk last set it";
    PlSimJvsSetSystemSwitches(0, 0);
    Key(XK_5, true);
    r = Poll();
    EXPECT_EQ(0, r.system);
    EXPECT_EQ(0, r.coin[0]);
    Key(XK_5, false);
    Key(XK_F2, false);

    // A reset keeps the desk away too, even when a window is attached afterwards.
    PlSimBoardReset(1);
    EXPECT_FALSE(PlSimCabinetAttachWindow(win_));
    EXPECT_FALSE(PlSimCabinetIsActive());
}

TEST_F(Desk, StaysOffWithoutDisplayOrWhenTurnedOff)
{
    PlSimCabinetDetach();
    EXPECT_FALSE(PlSimCabinetIsActive());

    setenv("VARN_DESK", "0", 1);
    EXPECT_FALSE(PlSimCabinetAttachWindow(win_));
    unsetenv("VARN_DESK");

    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", ":4093", 1);
    EXPECT_FALSE(PlSimCabinetAttachWindow(win_));
    EXPECT_FALSE(PlSimCabinetIsActive());
    setenv("DISPLAY", display.c_str(), 1);
    Warp(0, 0);
    EXPECT_EQ(0, Poll().analog[0]) << "a board nobody drives";

    // The root window when the program has none of its own.
    ASSERT_TRUE(PlSimCabinetAttachWindow(0));
    WarpRoot(0, 0);
    EXPECT_EQ(PlSimCabinetGunValue(0, DisplayWidth(dpy_, DefaultScreen(dpy_))), Poll().analog[0]);
}

// The pointer's image as the screen shows it: opaque texels by row, with the hot spot.
struct PointerImage {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<bool> ink;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y * width + x)]; }
    int Inked() const { return int(std::count(ink.begin(), ink.end(), true)); }
};

PointerImage ShownPointer(Display* d)
{
    PointerImage p;
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image)
        return p;
    p.width = image->width;
    p.height = image->height;
    p.hotX = image->xhot;
    p.hotY = image->yhot;
    for (int i = 0; i < p.width * p.height; ++i)
        p.ink.push_back((image->pixels[i] >> 24 & 0xFF) >= 0x80);
    XFree(image);
    return p;
}

// A cross: ink on the hot spot's row and column a few texels out on every side, none
// in the corners between its arms.
bool IsCross(const PointerImage& p)
{
    constexpr int kArm = 4;
    if (!p.At(p.hotX - kArm, p.hotY) || !p.At(p.hotX + kArm, p.hotY) || !p.At(p.hotX, p.hotY - kArm) ||
        !p.At(p.hotX, p.hotY + kArm))
        return false;
    for (int dx : {-kArm, kArm})
        for (int dy : {-kArm, kArm})
            if (p.At(p.hotX + dx, p.hotY + dy))
                return false;
    return true;
}

// The game hides the pointer over its window; the desk shows a cross there, under
// which the pointer's gun aims, and nowhere else. The game's window still gets the
// pointer's events through it.
TEST_F(Desk, ACrossMarksTheAimOverTheWindowOnly)
{
    int event = 0, error = 0;
    ASSERT_TRUE(XFixesQueryExtension(dpy_, &event, &error));
    static const char zero = 0;
    Pixmap bitmap = XCreateBitmapFromData(dpy_, win_, &zero, 1, 1);
    XColor black{};
    Cursor blank = XCreatePixmapCursor(dpy_, bitmap, bitmap, &black, &black, 0, 0);
    XFreePixmap(dpy_, bitmap);
    XDefineCursor(dpy_, win_, blank);
    XSelectInput(dpy_, win_, ButtonPressMask | ButtonReleaseMask);
    Warp(kWidth / 2, kHeight / 2);
    Poll();
    Warp(kWidth / 3, kHeight / 3);
    const PointerImage over = ShownPointer(dpy_);
    EXPECT_TRUE(IsCross(over)) << over.width << " x " << over.height << ", " << over.Inked() << " texels inked";
    Received(ButtonPress);
    Button(1, true);
    Button(1, false);
    EXPECT_EQ(1, Received(ButtonPress)) << "the click passes through the mark to the game's window";

    WarpRoot(kLeft + kWidth + 20, kTop + 10);
    EXPECT_FALSE(IsCross(ShownPointer(dpy_))) << "off the window, the desktop's own pointer";

    // Without the desk the game's own hidden pointer again.
    PlSimCabinetDetach();
    Warp(kWidth / 3, kHeight / 3);
    EXPECT_EQ(0, ShownPointer(dpy_).Inked());
    XUndefineCursor(dpy_, win_);
    XFreeCursor(dpy_, blank);
}

// F3 hands the pointer, trigger and button to the other gun, which keeps its aim when
// the pointer goes back; F4 held shakes the speed sensors of the gun the pointer drives.
TEST_F(Desk, SwitchKeyMovesGunTwoAndAHeldKeyShakesTheSpeedSensors)
{
    Warp(10, 20);
    Reading r = Poll();
    const uint16_t gun1x = r.analog[0], gun1y = r.analog[1];
    EXPECT_EQ(0x01, r.player[1][0]) << "gun 2 starts off the screen";

    Key(XK_F3, true);
    Poll();
    Key(XK_F3, false);
    Warp(kWidth - 11, kHeight / 2);
    Button(1, true);
    r = Poll();
    EXPECT_EQ(PlSimCabinetGunValue(kWidth - 11, kWidth), r.analog[2]);
    EXPECT_EQ(PlSimCabinetGunValue(kHeight / 2, kHeight), r.analog[3]);
    EXPECT_EQ(gun1x, r.analog[0]) << "gun 1 keeps its aim";
    EXPECT_EQ(gun1y, r.analog[1]);
    EXPECT_EQ(0x02, r.player[1][0]) << "gun 2 on the screen, trigger held";
    EXPECT_EQ(0x00, r.player[0][0]) << "gun 1 on the screen where it was left, trigger free";
    Button(1, false);

    struct Case {
        const char* name;
        bool shake;
        int moved, rest; // first channel of the gun that shakes and of the one at rest
    } cases[] = {{"gun 2 shakes", true, 6, 4}, {"released", false, 6, 4}};
    for (const Case& c : cases) {
        Key(XK_F4, c.shake);
        for (int i = 0; i < 3; ++i) {
            r = Poll();
            for (int ch : {c.moved, c.moved + 1}) {
                const int d = std::abs(int(r.analog[ch]) - 0x8000);
                if (c.shake)
                    EXPECT_GE(d, 0x7500) << c.name << " channel " << ch << ": full strength for a default gun";
                else
                    EXPECT_EQ(0, d) << c.name << " channel " << ch;
            }
            EXPECT_EQ(0x8000, r.analog[c.rest]) << c.name;
            EXPECT_EQ(0x8000, r.analog[c.rest + 1]) << c.name;
        }
    }

    Key(XK_F3, true);
    Poll();
    Key(XK_F3, false);
    Warp(0, 0);
    r = Poll();
    EXPECT_EQ(PlSimCabinetGunValue(0, kWidth), r.analog[0]) << "back on gun 1";
    EXPECT_EQ(PlSimCabinetGunValue(kWidth - 11, kWidth), r.analog[2]) << "gun 2 stays";
}

// The lamps and gun motors the game switches show in the window's title.
TEST_F(Desk, OutputsShowInTheWindowTitle)
{
    XStoreName(dpy_, win_, "varn");
    XSync(dpy_, False);
    ASSERT_TRUE(PlSimCabinetAttachWindow(win_)); // takes the program's own title as the base
    struct Case {
        uint8_t output;
        const char* title;
    } cases[] = {
        {0x00, "varn | lamps 1 off 2 off | motors 1 off 2 off | pointer: gun 1"},
        {0x90, "varn | lamps 1 ON 2 ON | motors 1 off 2 off | pointer: gun 1"},
        {0x48, "varn | lamps 1 off 2 off | motors 1 ON 2 ON | pointer: gun 1"},
        {0xC0, "varn | lamps 1 ON 2 off | motors 1 ON 2 off | pointer: gun 1"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out = JvsPacket(1, {0x32, 1, c.output});
        PlSimJvsDeliver(out.data(), out.size(), nullptr);
        Poll();
        char* name = nullptr;
        ASSERT_NE(0, XFetchName(dpy_, win_, &name));
        EXPECT_STREQ(c.title, name) << std::hex << int(c.output);
        XFree(name);
    }
    Key(XK_F3, true);
    Poll();
    Key(XK_F3, false);
    Poll();
    char* name = nullptr;
    ASSERT_NE(0, XFetchName(dpy_, win_, &name));
    EXPECT_STREQ("varn | lamps 1 ON 2 off | motors 1 ON 2 off | pointer: gun 2", name);
    XFree(name);
}

TEST_F(Desk, AWindowThatIsGoneLeavesTheBoardAlone)
{
    Warp(kWidth - 1, 0);
    const uint16_t right = PlSimCabinetGunValue(kWidth - 1, kWidth);
    EXPECT_EQ(right, Poll().analog[0]);
    XDestroyWindow(dpy_, win_);
    XSync(dpy_, False);
    Reading r = Poll();
    EXPECT_EQ(right, r.analog[0]);
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
}

} // namespace
