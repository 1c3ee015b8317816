#include "system/varn/IzKeybd.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "system/IzClientList.h"
#include "system/IzGraphicsServices.h"

namespace {

IzWindowHandle _hwnd = 0;
IzKeybdServer* _pKeybdServer = nullptr;

// What the auto-repeat restore needs. Xlib is not safe inside a signal handler, so
// the handlers only write the signal number; the frame thread does the X work.
struct AutoRepeatGuard {
    Display* display = nullptr; // set while this program holds the repeat off
    bool atexit_registered = false;
    bool handlers_installed = false;
    struct sigaction old_int {};
    struct sigaction old_term {};
};
AutoRepeatGuard g_repeat;
volatile sig_atomic_t g_pendingSignal = 0;

const int kSignals[] = {SIGINT, SIGTERM};

struct sigaction* OldAction(int sig) { return sig == SIGINT ? &g_repeat.old_int : &g_repeat.old_term; }

void OnTerminationSignal(int sig)
{
    if (g_pendingSignal != 0) {
        // The frame thread has not come round since the first one: end as the
        // default would, without touching the display.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_pendingSignal = sig;
}

void RestoreSignalHandlers()
{
    if (!g_repeat.handlers_installed)
        return;
    for (int sig : kSignals) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        // A handler the program installed after ours stays.
        if (now.sa_handler == OnTerminationSignal)
            sigaction(sig, OldAction(sig), nullptr);
    }
    g_repeat.handlers_installed = false;
}

void InstallSignalHandlers()
{
    if (g_repeat.handlers_installed)
        return;
    for (int sig : kSignals) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        *OldAction(sig) = now;
        // A program that handles the signal itself ends in order (and so through
        // IzKeybdServerFinish); only the default, which ends at once, needs us.
        if (now.sa_handler != SIG_DFL || (now.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction act {};
        act.sa_handler = OnTerminationSignal;
        sigemptyset(&act.sa_mask);
        act.sa_flags = SA_RESTART;
        sigaction(sig, &act, nullptr);
    }
    g_repeat.handlers_installed = true;
}

void RestoreAtExit() { _izKeybdRestoreAutoRepeat(); }

void TurnAutoRepeatOff(Display* display)
{
    XKeyboardState state;
    XGetKeyboardControl(display, &state);
    XAutoRepeatOff(display);
    XFlush(display);
    // Nothing to give back when the user had it off already.
    if (state.global_auto_repeat != AutoRepeatModeOn)
        return;
    g_repeat.display = display;
    if (!g_repeat.atexit_registered) {
        atexit(RestoreAtExit);
        g_repeat.atexit_registered = true;
    }
    InstallSignalHandlers();
}

// Runs on the frame thread: a noted signal restores the display, then takes its
// course with the program's earlier disposition.
void HandlePendingSignal()
{
    const int sig = g_pendingSignal;
    if (sig == 0)
        return;
    _izKeybdRestoreAutoRepeat();
    g_pendingSignal = 0;
    raise(sig);
}

} // namespace

int _izKeybdRestoreAutoRepeat()
{
    Display* display = g_repeat.display;
    RestoreSignalHandlers();
    if (!display)
        return 0;
    g_repeat.display = nullptr;
    XAutoRepeatOn(display);
    // A round trip, so the request is done before a signal may end the process.
    XSync(display, False);
    return 1;
}

IzKeybdServer::IzKeybdServer() : m_first(nullptr), m_keyState{}, m_serverState(0) { m_tag = IZ_TAG_KBDS; }

IzKeybdServer::~IzKeybdServer()
{
    // Clients may outlive the server; they keep their last buffers.
    while (IzKeybd* k = m_first) {
        _unlink(k);
        k->m_server = nullptr;
    }
    m_tag = IZ_TAG_DEAD;
}

void IzKeybdServer::GetKeyState(uint8_t* buffer) const { memcpy(buffer, m_keyState, sizeof m_keyState); }

int IzKeybdServer::UpdateKeyState(int key, uint8_t set, uint8_t mask)
{
    uint8_t& s = m_keyState[key & 0xFF];
    s = uint8_t((s | set) & mask);
    return 1;
}

void IzKeybdServer::_link(IzKeybd* keybd) { IzClientLink(m_first, keybd); }

void IzKeybdServer::_unlink(IzKeybd* keybd) { IzClientUnlink(m_first, keybd); }

void IzKeybdServer::_update(const XEvent* event)
{
    if (event->type != KeyPress && event->type != KeyRelease)
        return;
    XKeyEvent key = event->xkey;
    char text[8];
    KeySym sym = NoSymbol;
    XLookupString(&key, text, sizeof text, &sym, nullptr);
    Display* display = HySystemGetDisplayHandle();
    // Before the graphics framework has started, the event's own connection knows
    // the same key map.
    if (!display)
        display = key.display;
    if (!display)
        return;
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (event->type == KeyPress)
        m_keyState[code] |= IZ_KEYBD_KEY_DOWN;
    else
        m_keyState[code] &= uint8_t(~IZ_KEYBD_KEY_DOWN);
}

int IzKeybdServer::_server()
{
    HandlePendingSignal();
    if (m_serverState == 0) {
        memset(m_keyState, 0, sizeof m_keyState);
        if (Display* display = HySystemGetDisplayHandle())
            TurnAutoRepeatOff(display);
        m_serverState = 1;
        return 1;
    }
    for (IzKeybd* k = m_first; k; k = k->m_next)
        k->Process();
    return 1;
}

IzKeybd::IzKeybd()
    : m_next(nullptr), m_prev(nullptr), m_hold{}, m_repeatInterval(1), m_repeatDelay(0),
      m_server(_pKeybdServer), m_select(1), m_buffer{}
{
    m_tag = IZ_TAG_KBDC;
    if (!m_server) {
        IzErrorPrint("Keyboard server does not exist.");
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    m_server->_link(this);
}

IzKeybd::~IzKeybd()
{
    if (m_server)
        m_server->_unlink(this);
    m_tag = IZ_TAG_DEAD;
}

int IzKeybd::Process()
{
    if (!m_server)
        return 0;
    m_select ^= 1;
    uint8_t* now = m_buffer[m_select];
    m_server->GetKeyState(now);
    for (int i = 0; i < IZ_KEYBD_KEY_NUM; ++i)
        m_hold[i] = (now[i] & IZ_KEYBD_KEY_DOWN) ? m_hold[i] + 1 : 0;
    return 1;
}

int IzKeybd::On(int key) const { return (_current()[key & 0xFF] & IZ_KEYBD_KEY_DOWN) ? 1 : 0; }

int IzKeybd::Press(int key) const
{
    key &= 0xFF;
    return (_current()[key] & IZ_KEYBD_KEY_DOWN) && !(_previous()[key] & IZ_KEYBD_KEY_DOWN) ? 1 : 0;
}

int IzKeybd::Release(int key) const
{
    key &= 0xFF;
    return !(_current()[key] & IZ_KEYBD_KEY_DOWN) && (_previous()[key] & IZ_KEYBD_KEY_DOWN) ? 1 : 0;
}

int IzKeybd::Repeat(int key) const
{
    if (Press(key))
        return 1;
    const int hold = m_hold[key & 0xFF];
    return hold > m_repeatDelay && hold % m_repeatInterval == 0 ? 1 : 0;
}

int IzKeybd::SetRepeat(int delay, int interval)
{
    m_repeatDelay = delay;
    m_repeatInterval = interval < 1 ? 1 : interval;
    return 1;
}

void IzKeybd::GetRepeat(int* delay, int* interval) const
{
    *delay = m_repeatDelay;
    *interval = m_repeatInterval;
}

int IzKeybdServerInitLibrary(IzWindowHandle window)
{
    _hwnd = window;
    _pKeybdServer = nullptr;
    return window != 0 ? 1 : 0;
}

int IzKeybdServerInit()
{
    if (_pKeybdServer) {
        IzErrorPrint("Keybord Server already exist.");
        return 0;
    }
    _pKeybdServer = new IzKeybdServer();
    return 1;
}

int IzKeybdServerFinish()
{
    HandlePendingSignal();
    if (_pKeybdServer) {
        delete _pKeybdServer;
        _pKeybdServer = nullptr;
    }
    _izKeybdRestoreAutoRepeat();
    return 1;
}

int IzKeybdServerFinishLibrary() { return 1; }

IzKeybdServer* IzKeybdServerGetCurrent() { return _pKeybdServer; }

int IzKeybdServerExecute()
{
    if (!_pKeybdServer) {
        IzErrorPrint("keyboard server does not exist.");
        return 0;
    }
    return _pKeybdServer->_server();
}

int IzKeybdServerUpdate(const XEvent* event)
{
    if (_pKeybdServer)
        _pKeybdServer->_update(event);
    return 0;
}

const uint8_t* IzKeybdServerGetData() { return _pKeybdServer ? _pKeybdServer->GetKeyState() : nullptr; }
