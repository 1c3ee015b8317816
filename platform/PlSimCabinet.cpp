#include "platform/PlSimCabinet.h"
#include "platform/PlSimBoard.h"
#include "platform/PlSimJvs.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The gun calibration's default edge points: with them the window's edges are the
// screen's edges for the game.
constexpr int kGunLow = 0x0C00;
constexpr int kGunHigh = 0xF400;
constexpr uint16_t kCentre = 0x8000;
constexpr uint16_t kTenBits = 0xFFC0;

constexpr uint8_t kStart = 0x80;
constexpr uint8_t kService = 0x40;
constexpr uint8_t kTrigger = 0x02;
constexpr uint8_t kScreenOut = 0x01;
constexpr uint8_t kGunButton = 0x80;
constexpr uint8_t kTest = 0x80;

enum Key { kKeyStart1, kKeyStart2, kKeyCoin1, kKeyCoin2, kKeyService, kKeyTest, kKeySwitchGun, kKeyShake, kKeyCount };
constexpr KeySym kKeySyms[kKeyCount] = {XK_1, XK_2, XK_5, XK_6, XK_F1, XK_F2, XK_F3, XK_F4};

// A shake swings the speed sensors this far from rest, past the default gun-speed
// calibration's full strength (0x7500 and 0x7000), one way and the other by turns.
constexpr uint16_t kShake = 0x7800;

struct Desk {
    std::mutex lock;
    std::atomic<bool> active{false};
    Display* display = nullptr;
    Window window = 0;
    Window mark = 0;       // the aim mark's window over the attached one, once made
    Cursor cross = 0;
    KeyCode keys[kKeyCount] = {};
    bool coinDown[2] = {};
    bool switchDown = false;
    bool primed = false;   // the first reading only sets the keys' previous state
    bool xError = false;
    int gun = 0;           // the gun the pointer drives
    uint16_t aim[2][2] = {{kCentre, kCentre}, {kCentre, kCentre}};
    bool onScreen[2] = {}; // the gun the pointer left keeps its aim and its side of the edge
    bool shakeHigh = false;
    std::string title;     // the program's own title, the outputs appended
    std::string shown;     // the title last set
};

Desk& TheDesk()
{
    static Desk desk;
    return desk;
}

// The desk's requests on a window the program has since destroyed must not end the
// program through Xlib's default handler; they only switch the desk off.
Desk* g_erroredDesk = nullptr;
int DeskErrorHandler(Display*, XErrorEvent*)
{
    if (g_erroredDesk)
        g_erroredDesk->xError = true;
    return 0;
}

// Runs the desk's requests and waits for their answers; false when one failed.
template <class Requests> bool Guarded(Desk& d, Requests requests)
{
    d.xError = false;
    g_erroredDesk = &d;
    XErrorHandler previous = XSetErrorHandler(DeskErrorHandler);
    requests();
    XSync(d.display, False);
    XSetErrorHandler(previous);
    g_erroredDesk = nullptr;
    return !d.xError;
}

// The lamps and gun motors of board 0's general-output byte and the gun the pointer
// drives, after the program's own title; set only when it changes.
void ShowOutputs(Desk& d)
{
    if (d.window == DefaultRootWindow(d.display))
        return;
    const std::vector<uint8_t> out = PlSimJvsGetGeneralOutput(0);
    const uint8_t o = out.empty() ? 0 : out[0];
    auto on = [o](uint8_t bit) { return (o & bit) ? "ON" : "off"; };
    char text[512];
    snprintf(text, sizeof text, "%s%slamps 1 %s 2 %s | motors 1 %s 2 %s | pointer: gun %d", d.title.c_str(),
             d.title.empty() ? "" : " | ", on(0x80), on(0x10), on(0x40), on(0x08), d.gun + 1);
    if (d.shown == text)
        return;
    XStoreName(d.display, d.window, text);
    d.shown = text;
}

// The game hides the pointer over its window, as a cabinet shows no pointer; at the
// desk a cross marks where the pointer's gun aims. It is the cursor of an input-only
// window of the desk's own over the game's window: nothing is drawn into the game's
// picture, and the pointer's events pass through to the game's window below. Made at
// the first reading that finds the window known to the server.
void ShowAimMark(Desk& d)
{
    if (d.mark || d.window == DefaultRootWindow(d.display))
        return;
    if (!d.cross)
        d.cross = XCreateFontCursor(d.display, XC_crosshair);
    XSetWindowAttributes attr{};
    attr.cursor = d.cross;
    // Larger than any screen, so it covers the window whatever size it takes later.
    constexpr unsigned kCover = 16384;
    d.mark = XCreateWindow(d.display, d.window, 0, 0, kCover, kCover, 0, 0, InputOnly, CopyFromParent, CWCursor,
                           &attr);
    XMapWindow(d.display, d.mark);
}

// The mark goes with a window that went; a mark still there is taken away.
void HideAimMark(Desk& d)
{
    if (d.mark && d.display)
        Guarded(d, [&] { XDestroyWindow(d.display, d.mark); });
    d.mark = 0;
}

bool KeyDown(const char keymap[32], KeyCode code)
{
    return code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0;
}

void CloseLocked(Desk& d)
{
    d.active = false;
    HideAimMark(d);
    if (d.display)
        XCloseDisplay(d.display);
    d.display = nullptr;
    d.window = 0;
    d.cross = 0;
}

// Reads pointer and keys; false when the window cannot be read.
bool ReadDesk(Desk& d, PlSimJvsDeskInput& in)
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0, width = 0, height = 0, border = 0, depth = 0;
    char keymap[32] = {};

    bool onScreen = false;
    Status geometry = 0;
    const bool answered = Guarded(d, [&] {
        onScreen = XQueryPointer(d.display, d.window, &root, &child, &rootX, &rootY, &x, &y, &mask) != 0;
        int gx = 0, gy = 0;
        geometry = XGetGeometry(d.display, d.window, &root, &gx, &gy, &width, &height, &border, &depth);
        XQueryKeymap(d.display, keymap);
        ShowOutputs(d);
        if (geometry)
            ShowAimMark(d);
    });
    if (!answered || !geometry) {
        // The window went (or is not there yet): a mark made with it went with it.
        d.mark = 0;
        return false;
    }

    const bool switchDown = KeyDown(keymap, d.keys[kKeySwitchGun]);
    if (d.primed && switchDown && !d.switchDown)
        d.gun ^= 1;
    d.switchDown = switchDown;

    const int g = d.gun;
    const bool inside = onScreen && x >= 0 && y >= 0 && x < int(width) && y < int(height);
    auto clamp = [](int v, unsigned int extent) { return v < 0 ? 0 : (v >= int(extent) ? int(extent) - 1 : v); };
    d.aim[g][0] = PlSimCabinetGunValue(clamp(x, width), int(width));
    d.aim[g][1] = PlSimCabinetGunValue(clamp(y, height), int(height));
    d.onScreen[g] = inside;
    for (int c = 0; c < 8; ++c)
        in.analog[c] = c < 4 ? d.aim[c / 2][c % 2] : kCentre;
    if (KeyDown(keymap, d.keys[kKeyShake])) {
        d.shakeHigh = !d.shakeHigh;
        const uint16_t v = d.shakeHigh ? kCentre + kShake : kCentre - kShake;
        in.analog[4 + 2 * g] = in.analog[5 + 2 * g] = v;
    }

    const Key startKeys[2] = {kKeyStart1, kKeyStart2};
    for (int p = 0; p < 2; ++p) {
        uint8_t sw = d.onScreen[p] ? 0 : kScreenOut;
        if (KeyDown(keymap, d.keys[startKeys[p]]))
            sw |= kStart;
        if (p == g && (mask & Button1Mask))
            sw |= kTrigger;
        in.player[p][0] = sw;
        in.player[p][1] = p == g && (mask & Button3Mask) ? kGunButton : 0;
    }
    if (KeyDown(keymap, d.keys[kKeyService]))
        in.player[0][0] |= kService;
    in.system = KeyDown(keymap, d.keys[kKeyTest]) ? kTest : 0;

    const Key coinKeys[2] = {kKeyCoin1, kKeyCoin2};
    for (int s = 0; s < 2; ++s) {
        const bool down = KeyDown(keymap, d.keys[coinKeys[s]]);
        in.coinsAdded[s] = d.primed && down && !d.coinDown[s] ? 1 : 0;
        d.coinDown[s] = down;
    }
    d.primed = true;
    return true;
}

} // namespace

unsigned short PlSimCabinetGunValue(int position, int extent)
{
    if (extent <= 1)
        return kCentre;
    if (position < 0)
        position = 0;
    if (position >= extent)
        position = extent - 1;
    // The game maps a raw value through the calibration onto screen bytes 0 to 255 (the
    // cross drawn at byte * extent / 255), each half of the calibrated span widened by
    // a margin of 32 pixels of the screen. Inverted here for the default calibration:
    // the pointer's nearest byte, aimed at the middle of that byte's raw interval.
    const int byte = (position * 255 * 2 + extent) / (2 * extent);
    const double margin = 64.0 / extent; // 32 pixels as a share of half the screen
    double raw;
    if (byte < 128) {
        const double span = (kCentre - kGunLow) * (1.0 + margin);
        raw = kGunLow - margin * span + (byte + 0.5) * span / 128.0;
    } else {
        const double span = (kGunHigh - kCentre) * (1.0 + margin);
        raw = kCentre + (byte - 128 + 0.5) * span / 128.0;
    }
    // Rounded to the nearest step the board's 10 bits can carry.
    const long v = std::lround(raw) + 0x20;
    return static_cast<unsigned short>((v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v) & kTenBits);
}

bool PlSimCabinetAttachWindow(unsigned long xwindow)
{
    Desk& d = TheDesk();
    std::lock_guard<std::mutex> lock(d.lock);
    if (const char* s = PlGetSetting("VARN_DESK"); s && strcmp(s, "0") == 0)
        return false;
    if (PlSimJvsIsScripted())
        return false;
    if (!d.display) {
        d.display = XOpenDisplay(nullptr);
        if (!d.display)
            return false;
        for (int k = 0; k < kKeyCount; ++k)
            d.keys[k] = XKeysymToKeycode(d.display, kKeySyms[k]);
    }
    HideAimMark(d);
    d.window = xwindow ? Window(xwindow) : DefaultRootWindow(d.display);
    d.title.clear();
    d.shown.clear();
    // A new window starts with the pointer on gun 1 and gun 2 resting off the screen.
    d.gun = 0;
    d.switchDown = d.shakeHigh = false;
    for (int g = 0; g < 2; ++g) {
        d.aim[g][0] = d.aim[g][1] = kCentre;
        d.onScreen[g] = false;
    }
    char* name = nullptr;
    if (xwindow) {
        // A window the server does not know (yet) has no title to keep.
        Status fetched = 0;
        const bool answered = Guarded(d, [&] { fetched = XFetchName(d.display, d.window, &name); });
        if (fetched && name && answered)
            d.title = name;
        if (name)
            XFree(name);
    }
    d.primed = false;
    d.active = true;
    return true;
}

void PlSimCabinetDetach()
{
    Desk& d = TheDesk();
    std::lock_guard<std::mutex> lock(d.lock);
    CloseLocked(d);
}

bool PlSimCabinetIsActive()
{
    return TheDesk().active && !PlSimJvsIsScripted();
}

void PlSimCabinetPoll()
{
    Desk& d = TheDesk();
    if (!d.active)
        return;
    std::lock_guard<std::mutex> lock(d.lock);
    if (!d.active || !d.display || PlSimJvsIsScripted())
        return;
    // A window not yet known to the server, or already destroyed, leaves the board
    // as it was for this poll.
    PlSimJvsDeskInput in;
    if (ReadDesk(d, in))
        PlSimJvsApplyDesk(in);
}

void PlSimCabinetReleaseScriptedControl()
{
    PlSimJvsSetScripted(false);
}
