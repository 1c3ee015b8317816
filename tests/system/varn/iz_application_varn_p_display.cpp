/*
 * Runs the pointer grab and the cursor switching against a real X server, so both tests need a
 * display. The grab test opens two connections, one playing a foreign client that holds the
 * pointer and one the application. The cursor test counts the errors the server sends back for
 * each cursor mode.
 */
#include <gtest/gtest.h>

#include "platform/PlSystem.h"
#include "system/varn/iz_application_varn_p.h"
#include "tests/fixtures/IzErrorCapture.h"

#include <unistd.h>

namespace {

Window MappedWindow(Display* d)
{
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 64, 64, 0, 0, 0);
    XMapWindow(d, w);
    // A grab on a window that is not viewable fails, so the map request must reach the server
    // before the window is used.
    XSync(d, False);
    return w;
}

} // namespace

TEST(IzApplicationGrab, GivesUpAfterItsTriesWhileAnotherClientHoldsThePointer)
{
    // Sleeps are only added up on this clock: 25 tries at 100 microseconds give the 2500 checked
    // below.
    PlManualClock clock;
    PlSetClock(&clock);
    Display* holder = XOpenDisplay(nullptr);
    Display* app = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, holder) << "needs an X display";
    ASSERT_NE(nullptr, app);
    Window hw = MappedWindow(holder);
    Window aw = MappedWindow(app);
    // Another test on the same server may hold the pointer for a moment.
    int grab = AlreadyGrabbed;
    for (int i = 0; i < 100 && grab != GrabSuccess; ++i) {
        grab = XGrabPointer(holder, hw, True, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (grab != GrabSuccess)
            usleep(20000);
    }
    ASSERT_EQ(GrabSuccess, grab);
    XSync(holder, False);

    IzErrorCapture out;
    EXPECT_EQ(0, _izApplicationGrabPointer(app, aw, 25));
    EXPECT_EQ(2500u, clock.SleptMicro()) << "100 microseconds between tries";
    EXPECT_EQ("00000000/XGrabPointer():Pointer is grabbed by another client; running without the grab.\n",
              out.Take());

    XUngrabPointer(holder, CurrentTime);
    // Requests on two connections have no order between them; without this sync the application's
    // grab could overtake the release.
    XSync(holder, False);
    EXPECT_EQ(1, _izApplicationGrabPointer(app, aw, 5000));
    EXPECT_EQ("", out.Take());
    EXPECT_EQ(AlreadyGrabbed, XGrabPointer(holder, hw, True, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                           None, CurrentTime))
        << "the application holds the pointer now";

    XCloseDisplay(app);
    XCloseDisplay(holder);
    PlSetClock(nullptr);
}

TEST(IzApplicationCursor, ModesTakeTheirCursorsAndTheBlankOneIsKept)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, d) << "needs an X display";
    Window w = MappedWindow(d);
    const unsigned long blank = smpGlxMakeBlankCursor(d, w);
    EXPECT_NE(0u, blank);
    IzErrorCapture out;
    // A cursor id the server does not know would come back as a BadCursor error.
    static int errors;
    errors = 0;
    // Xlib's default handler would end the process on the first error. The lambda captures
    // nothing, as a C callback requires, hence the static counter.
    XSetErrorHandler([](Display*, XErrorEvent*) {
        ++errors;
        return 0;
    });
    // Mode 101 comes again last, so a cursor freed by the modes between would show up as an error.
    for (int mode : {101, 0, 1, 7, 101}) {
        smpGlxSetCursor(d, w, mode);
        XSync(d, False);
    }
    EXPECT_EQ(0, errors);
    XDefineCursor(d, w, 0x7FFFFFF);
    XSync(d, False);
    EXPECT_EQ(1, errors) << "the check sees a bad cursor";
    EXPECT_EQ("", out.Take());
    XFreeCursor(d, blank);
    XCloseDisplay(d);
}
