#include "platform/PlSimCabinet.h"
#include "platform/PlSimJvs.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

enum Key { kKeyStart1, kKeyStart2, kKeyCoin1, kKeyCoin2, kKeyService, kKeyTest, kKeyCount };
constexpr KeySym kKeySyms[kKeyCount] = {XK_1, XK_2, XK_5, XK_6, XK_F1, XK_F2};

struct Desk {
    std::mutex lock;
    std::atomic<bool> active{false};
    Display* display = nullptr;
    Window window = 0;
    KeyCode keys[kKeyCount] = {};
    bool coinDown[2] = {};
    bool primed = false;   // the first reading only sets the coin keys' previous state
    bool xError = false;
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

bool KeyDown(const char keymap[32], KeyCode code)
{
    return code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0;
}

void CloseLocked(Desk& d)
{
    d.active = false;
    if (d.display)
        XCloseDisplay(d.display);
    d.display = nullptr;
    d.window = 0;
}

// Reads pointer and keys; false when the window cannot be read.
bool ReadDesk(Desk& d, PlSimJvsDeskInput& in)
{
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0, width = 0, height = 0, border = 0, depth = 0;
    char keymap[32] = {};

    d.xError = false;
    g_erroredDesk = &d;
    XErrorHandler previous = XSetErrorHandler(DeskErrorHandler);
    bool onScreen = XQueryPointer(d.display, d.window, &root, &child, &rootX, &rootY, &x, &y, &mask) != 0;
    int gx = 0, gy = 0;
    Status geometry = XGetGeometry(d.display, d.window, &root, &gx, &gy, &width, &height, &border, &depth);
    XQueryKeymap(d.display, keymap);
    XSync(d.display, False);
    XSetErrorHandler(previous);
    g_erroredDesk = nullptr;
    if (d.xError || !geometry)
        return false;

    const bool inside = onScreen && x >= 0 && y >= 0 && x < int(width) && y < int(height);
    auto clamp = [](int v, unsigned int extent) { return v < 0 ? 0 : (v >= int(extent) ? int(extent) - 1 : v); };
    in.analog[0] = PlSimCabinetGunValue(clamp(x, width), int(width));
    in.analog[1] = PlSimCabinetGunValue(clamp(y, height), int(height));
    in.analog[2] = in.analog[3] = kCentre;
    for (int c = 4; c < 8; ++c)
        in.analog[c] = kCentre;

    uint8_t p1 = inside ? 0 : kScreenOut;
    if (mask & Button1Mask)
        p1 |= kTrigger;
    if (KeyDown(keymap, d.keys[kKeyStart1]))
        p1 |= kStart;
    if (KeyDown(keymap, d.keys[kKeyService]))
        p1 |= kService;
    in.player[0][0] = p1;
    in.player[0][1] = (mask & Button3Mask) ? kGunButton : 0;
    in.player[1][0] = static_cast<uint8_t>(kScreenOut | (KeyDown(keymap, d.keys[kKeyStart2]) ? kStart : 0));
    in.player[1][1] = 0;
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
    // Rounded to the nearest step the board's 10 bits can carry.
    const long long span = kGunHigh - kGunLow;
    const long long v = kGunLow + (span * position + (extent - 1) / 2) / (extent - 1);
    return static_cast<unsigned short>((v + 0x20) & kTenBits);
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
    d.window = xwindow ? Window(xwindow) : DefaultRootWindow(d.display);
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
