// The whole road a person at a desk takes: mouse and keys through the simulated I/O
// board, the JVS transport and the arcade I/O server into the shared context and the
// credit engine.
#include <gtest/gtest.h>

#include "board/am_credit.h"
#include "platform/PlSimBoard.h"
#include "platform/PlSimCabinet.h"
#include "system/varn/iz_arcadeserver.h"
#include "tests/fixtures/SimEepromBus.h"
#include "tests/fixtures/XServerKeeper.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Odd sizes give an exact middle pixel: 321 / 2 = 160 leaves 160 pixels on either side, 241 / 2 =
// 120 likewise.
constexpr int kWidth = 321;
constexpr int kHeight = 241;

class DeskArcade : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, PlSimBaseboardFactory());
        PlRegisterDevice(PL_SIM_CHIPSET_CONFIG, PlSimChipsetConfigFactory());
        PlSimBoardInstall();
        XServerKeep();
        dpy_ = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, dpy_);
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(dpy_, &event, &error, &major, &minor));
        XSetWindowAttributes attr{};
        // Keeps a window manager from moving or framing the window, so it stays mapped where it
        // was put.
        attr.override_redirect = True;
        win_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), 20, 20, kWidth, kHeight, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect, &attr);
        XMapRaised(dpy_, win_);
        XSync(dpy_, False);

        // A cabinet with one I/O board at power-on; the program then opens its window.
        PlSimBoardReset(1);
        ASSERT_EQ(0, IzArcadeServerStart());
        ASSERT_EQ(0, IzArcadeServerInitialize());
        PlSimCabinetReleaseScriptedControl();
        ASSERT_TRUE(PlSimCabinetAttachWindow(win_));
        // The first send still carries the identity request from the start; the second carries the
        // switch and analog reads the tests depend on.
        Frame();
        Frame();
    }
    void TearDown() override
    {
        // Teardown runs backwards: the cabinet lets go of the window before it is destroyed, and
        // the server finishes while its devices are still registered.
        PlSimCabinetDetach();
        IzArcadeServerFinish();
        PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, nullptr);
        PlRegisterDevice(PL_SIM_CHIPSET_CONFIG, nullptr);
        // TearDown also runs after a failed assertion in SetUp, when the display may never have
        // opened.
        if (dpy_) {
            XDestroyWindow(dpy_, win_);
            XCloseDisplay(dpy_);
        }
    }
    void Frame()
    {
        // Execute sends the prepared request and the idle step collects the answer, so input must
        // have reached the X server before this call to count in the same frame.
        IzArcadeServerExecute();
        IzArcadeServerIdleExecute();
    }
    void Warp(int x, int y)
    {
        // With win_ as destination the coordinates count from the window's own corner, not the
        // screen's.
        XWarpPointer(dpy_, None, win_, 0, 0, 0, 0, x, y);
        XSync(dpy_, False);
    }
    void Key(KeySym sym, bool down)
    {
        // XTest takes keycodes, which depend on the server's keyboard map, so the keysym is
        // translated on each call.
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), down, CurrentTime);
        XSync(dpy_, False);
    }
    JVS_NODE& Node() { return IzArcadeServerGetSharedContext()->node[0]; }

    SimEepromBus bus_;
    Display* dpy_ = nullptr;
    Window win_ = 0;
};

TEST_F(DeskArcade, MouseAndKeysReachTheContextAndTheCredits)
{
    struct {
        int x, y;
    } aims[] = {{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth / 2, kHeight / 2}};
    // Both corners and the middle: the last pixel is 320, 240, one less than the size.
    for (const auto& a : aims) {
        Warp(a.x, a.y);
        Frame();
        EXPECT_EQ(PlSimCabinetGunValue(a.x, kWidth), Node().analog[0].on) << a.x << "," << a.y;
        EXPECT_EQ(PlSimCabinetGunValue(a.y, kHeight), Node().analog[1].on) << a.x << "," << a.y;
        EXPECT_EQ(0, Node().player1[0].on & 0x01);
    }

    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XSync(dpy_, False);
    // Exactly one frame per change, because trg and rel hold an edge only for the frame that saw
    // it.
    Frame();
    EXPECT_EQ(0x02, Node().player1[0].trg & 0x02) << "trigger pulled";
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XSync(dpy_, False);
    Frame();
    EXPECT_EQ(0x02, Node().player1[0].rel & 0x02) << "trigger let go";

    // The test switch gives one press edge however long it is held.
    Key(XK_F2, true);
    Frame();
    EXPECT_EQ(0x80, Node().system.trg);
    Frame();
    EXPECT_EQ(0x80, Node().system.on);
    EXPECT_EQ(0x00, Node().system.trg);
    Key(XK_F2, false);
    Frame();

    // One coin per press of 5, held over several frames.
    AM_CREDIT_BOOKKEEPING before{}, after{};
    // The books may already hold coins from earlier, so only the difference is checked.
    ASSERT_EQ(0, amCreditLoadBookkeeping(&before));
    // Each press lasts three frames, yet two presses must add 2, not 6. The frame after the
    // release lets the board see the key up, so the next press is a new one.
    for (int press = 0; press < 2; ++press) {
        Key(XK_5, true);
        Frame();
        Frame();
        Frame();
        Key(XK_5, false);
        Frame();
    }
    ASSERT_EQ(0, amCreditLoadBookkeeping(&after));
    EXPECT_EQ(before.coin[0] + 2, after.coin[0]);
    EXPECT_EQ(before.coin[1], after.coin[1]);
}

} // namespace
