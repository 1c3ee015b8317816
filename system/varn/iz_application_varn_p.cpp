/*
 * Opens the X display, builds the GLX window on it, switches the monitor to a video mode of the
 * wanted size and rate, and feeds X events to the input code. GenerateWindow works in a fixed
 * order: context and window, the scene's one-time init, the mode switch, then pointer, focus and
 * final placement. The cursor functions share cursors cached at file scope, which belong to the
 * display connection that first asked for them.
 */
#include "system/varn/iz_application_varn_p.h"

#include <X11/cursorfont.h>

#include "platform/PlGlx.h"
#include "platform/PlSimCabinet.h"
#include "platform/PlSystem.h"
#include "system/IzMouse.h"
#include "system/varn/IzKeybd.h"

namespace {

struct CursorEntry {
    unsigned int shape;
    Cursor cursor;
};

// Made on first use and kept for the life of the process.
CursorEntry smpGlxCsrTbl[2] = {{XC_arrow, 0}, {XC_top_left_arrow, 0}};
Cursor smpGlxBlankCursor = 0;

constexpr long kWindowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask | ExposureMask | VisibilityChangeMask | StructureNotifyMask |
                               SubstructureNotifyMask | FocusChangeMask;
static_assert(kWindowEvents == 0x2B804F);
constexpr unsigned int kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask;
static_assert(kGrabEvents == 0x204C);

} // namespace

unsigned int _izApplicationModeRefresh(const XF86VidModeModeInfo* mode)
{
    // Worked through: 40000 kHz with totals 1056 x 628 gives 40000000 / 663168, which integer
    // division cuts to 60.
    const unsigned int total = unsigned(mode->htotal) * unsigned(mode->vtotal);
    if (total == 0)
        return 0; // a broken mode line matches no rate
    return mode->dotclock * 1000u / total;
}

int _izApplicationFindModeLine(XF86VidModeModeInfo* const* modes, int count, int width, int height, int rate)
{
    for (int i = 0; i < count; ++i) {
        const XF86VidModeModeInfo* m = modes[i];
        if (m->hdisplay != width || m->vdisplay != height)
            continue;
        // The refresh is unsigned, so both sides become float before subtracting and a slower mode
        // gives a negative difference. Both bounds are exclusive: for a wanted 60, 58 matches and
        // 57 does not.
        const float diff = float(_izApplicationModeRefresh(m)) - float(rate);
        if (diff < 3.0f && diff > -3.0f)
            return i;
    }
    return -1;
}

int _izApplicationGrabPointer(Display* display, Window window, int tries)
{
    for (int i = 0; i < tries; ++i) {
        // A window that is not yet viewable also refuses the grab, so the retries cover the time a
        // freshly mapped window needs.
        if (XGrabPointer(display, window, True, kGrabEvents, GrabModeAsync, GrabModeAsync, window, None,
                         CurrentTime) == GrabSuccess)
            return 1;
        PlSleepMicro(100);
    }
    IzErrorPrint("XGrabPointer():Pointer is grabbed by another client; running without the grab.");
    return 0;
}

// Uses one cleared bit as both shape and mask; with the mask clear no pixel is drawn, so the black
// colour never shows. Returns None when the bitmap cannot be made.
unsigned long smpGlxMakeBlankCursor(Display* display, IzWindowHandle window)
{
    static const char zero = 0;
    Pixmap bitmap = XCreateBitmapFromData(display, window, &zero, 1, 1);
    if (bitmap == None) {
        IzErrorPrint("out of memory.");
        return None;
    }
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(display, bitmap, bitmap, &black, &black, 0, 0);
    XFreePixmap(display, bitmap);
    return cursor;
}

void smpGlxSetCursor(Display* display, IzWindowHandle window, int mode)
{
    // Modes other than 0, 1 and 101 keep None, which makes the window show its parent's cursor.
    Cursor cursor = None;
    if (mode == 0 || mode == 1) {
        CursorEntry& e = smpGlxCsrTbl[mode];
        if (e.cursor == None)
            e.cursor = XCreateFontCursor(display, e.shape);
        cursor = e.cursor;
    } else if (mode == 101) {
        if (smpGlxBlankCursor == None)
            smpGlxBlankCursor = smpGlxMakeBlankCursor(display, window);
        cursor = smpGlxBlankCursor;
    }
    XDefineCursor(display, window, cursor);
    XFlush(display);
}

int _izApplicationDispatchEvents(Display* display)
{
    int closed = 0;
    // XNextEvent blocks on an empty queue; testing XPending first lets the loop end once
    // everything queued has been handled, even after a close request.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case KeyPress:
        case KeyRelease:
            IzKeybdServerUpdate(&event);
            break;
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
            IzMouseServerUpdate(&event);
            break;
        case ClientMessage:
            if (Atom(event.xclient.data.l[0]) == XInternAtom(display, "WM_DELETE_WINDOW", False))
                closed = 1;
            break;
        default:
            break;
        }
    }
    return closed;
}

bool OmbraApplication::GenerateWindow(int*)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        IzErrorPrint("XOpenDisplay():Can't open Display.");
        return false;
    }
    m_display = display;
    const int screen = DefaultScreen(display);
    XVisualInfo* visual = nullptr;
    if (!PlGlxCreateWindowContext(display, screen, &visual, &m_context))
        return false;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes attr{};
    // The visual's depth may differ from the root's, and X then rejects a border or colormap
    // inherited from the parent, so both are set.
    attr.border_pixel = 0;
    attr.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attr.event_mask = kWindowEvents;
    const Window window = XCreateWindow(display, root, (m_screenWidth - m_windowWidth) / 2,
                                        (m_screenHeight - m_windowHeight) / 2, unsigned(m_windowWidth),
                                        unsigned(m_windowHeight), 0, visual->depth, InputOutput, visual->visual,
                                        CWBorderPixel | CWColormap | CWEventMask, &attr);
    XFree(visual);
    m_window = window;
    PlSimCabinetAttachWindow(window);
    XSetStandardProperties(display, window, m_title, m_title, None, m_argv, m_argc, nullptr);
    Atom closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &closeAtom, 1);
    PlGlxMakeCurrent(display, window, m_context);
    XMapWindow(display, window);

    // The context is made current before this call, and a failure here returns before the
    // monitor's mode is touched.
    if (!OneTimeSceneInit())
        return false;

    int count = 0;
    XF86VidModeModeInfo** modes = nullptr;
    if (!XF86VidModeGetAllModeLines(display, screen, &count, &modes))
        count = 0;
    const int chosen = modes ? _izApplicationFindModeLine(modes, count, m_screenWidth, m_screenHeight, m_refreshRate)
                             : -1;
    if (chosen < 0) {
        if (modes)
            XFree(modes);
        IzErrorPrint("Change Resolution[%d,%d](VSync=%d[Hz]) is not supported.", m_screenWidth, m_screenHeight,
                     m_refreshRate);
        return false;
    }
    XF86VidModeSwitchToMode(display, screen, modes[chosen]);
    // modes[chosen] points into this list, so it is freed only after the switch.
    XFree(modes);

    XMoveWindow(display, window, (m_windowWidth - m_screenWidth) / 2, (m_windowHeight - m_screenHeight) / 2);
    // Waits until the server has processed the switch and the move, before the pointer is warped
    // into the window.
    XSync(display, False);
    XWarpPointer(display, None, window, 0, 0, 0, 0, m_windowWidth / 2, m_windowHeight / 2);
    _izApplicationGrabPointer(display, window, IZ_APPLICATION_GRAB_TRIES);
    XSetInputFocus(display, window, RevertToNone, CurrentTime);
    XF86VidModeSetViewPort(display, screen, 0, 0);
    int x = 0, y = 0;
    Window child;
    // x and y receive the window's origin in root coordinates; moving to their negation cancels an
    // offset such as a window manager's frame. An origin left at (4, 24) gives a move to (-4,
    // -24).
    XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &x, &y, &child);
    XMoveWindow(display, window, -x, -y);
    return true;
}
