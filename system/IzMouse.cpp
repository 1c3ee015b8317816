/*
 * Keeps one record of the pointer from X events and hands it to a list of clients once a frame.
 * IzMouseServerUpdate writes positions and button bits into the server's record as events arrive;
 * IzMouseServerExecute then works out the movement and lets each linked IzMouse derive its own
 * held, edge and repeat state. Clients point straight into the server's record, so the server must
 * exist before a client is built, and it detaches its clients when it is destroyed.
 */
#include "system/IzMouse.h"

#include <X11/Xlib.h>

#include "kf_varn/KfTypes.h"
#include "system/IzClientList.h"

namespace {

IzWindowHandle _hwnd = 0;
IzMouseServer* _pMouseServer = nullptr;

// Wheel steps arrive as buttons 4 and up; they count as the left button.
int ButtonIndex(unsigned int xbutton)
{
    // X numbers the middle button 2 and the right one 3, while the button array is ordered left,
    // right, middle.
    switch (xbutton) {
    case Button2:
        return IZ_MOUSE_BUTTON_MIDDLE;
    case Button3:
        return IZ_MOUSE_BUTTON_RIGHT;
    default:
        return IZ_MOUSE_BUTTON_LEFT;
    }
}

} // namespace

IzMouseServer::IzMouseServer() : m_first(nullptr), m_serverState(0), m_state{}
{
    m_tag = IZ_TAG_MUSS;
}

IzMouseServer::~IzMouseServer()
{
    // Clients may outlive the server; they must not keep reading its state record.
    while (IzMouse* m = m_first) {
        // The loop relies on _unlink moving m_first on to the next client.
        _unlink(m);
        // A null server keeps the client's destructor from unlinking from a deleted object; a null
        // state makes Process and the difference getters return 0.
        m->m_server = nullptr;
        m->m_state = nullptr;
    }
    m_tag = IZ_TAG_DEAD;
}

IzWindowHandle IzMouseServer::GetWindowHandle() const { return _hwnd; }

void IzMouseServer::_link(IzMouse* mouse) { IzClientLink(m_first, mouse); }

void IzMouseServer::_unlink(IzMouse* mouse) { IzClientUnlink(m_first, mouse); }

void IzMouseServer::_update(const XEvent* event)
{
    switch (event->type) {
    case MotionNotify:
        m_state.x = event->xmotion.x;
        m_state.y = event->xmotion.y;
        m_state.z = 0;
        break;
    case ButtonPress:
        m_state.button[ButtonIndex(event->xbutton.button)] |= IZ_MOUSE_BUTTON_DOWN;
        break;
    case ButtonRelease:
        m_state.button[ButtonIndex(event->xbutton.button)] &= uint8_t(~IZ_MOUSE_BUTTON_DOWN);
        break;
    default:
        break;
    }
}

int IzMouseServer::_server()
{
    // The first call only starts the server; movement and clients are handled from the second call
    // on.
    if (m_serverState == 0) {
        m_serverState = 1;
        return 1;
    }
    // Differences must be taken before prev is overwritten: prev_x 100 and x 130 give 30, and
    // prev_x becomes 130, the position the clients then read.
    m_state.diff_x = m_state.x - m_state.prev_x;
    m_state.diff_y = m_state.y - m_state.prev_y;
    m_state.diff_z = m_state.z - m_state.prev_z;
    m_state.prev_x = m_state.x;
    m_state.prev_y = m_state.y;
    m_state.prev_z = m_state.z;
    for (IzMouse* m = m_first; m; m = m->m_next)
        m->Process();
    return 1;
}

IzMouse::IzMouse()
    : m_next(nullptr), m_prev(nullptr), m_window(0), m_state(nullptr), m_width(640), m_height(480),
      m_server(_pMouseServer), m_button{}, m_repeatDelay(0), m_repeatInterval(1), m_x(0), m_y(0), m_z(0)
{
    m_tag = IZ_TAG_MUSC;
    // A failed client keeps m_state null, so its later calls report no input instead of reading a
    // record.
    if (!m_server) {
        IzErrorPrint("Mouse server does not exist.");
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    m_server->_link(this);
    m_window = m_server->GetWindowHandle();
    m_state = m_server->GetState();
}

IzMouse::~IzMouse()
{
    if (m_server)
        m_server->_unlink(this);
    m_tag = IZ_TAG_DEAD;
}

int IzMouse::Process()
{
    if (!m_state)
        return 0;
    m_x = m_state->prev_x;
    m_y = m_state->prev_y;
    m_z = 0;
    for (int i = 0; i < IZ_MOUSE_BUTTON_NUM; ++i) {
        Button& b = m_button[i];
        // Saved before held changes, because Press and Release compare the two values. Each edge
        // therefore lasts until the next Process.
        b.held_before = b.held;
        if (m_state->button[i] & IZ_MOUSE_BUTTON_DOWN) {
            b.held = 1;
            // Counts the frames held, starting at 1, for Repeat.
            ++b.count;
        } else {
            b.held = 0;
            b.count = 0;
        }
    }
    return 1;
}

void IzMouse::SetPosition(int x, int y, int z)
{
    // Changes this client's copy only; the next Process with a live server replaces it.
    m_x = x;
    m_y = y;
    m_z = z;
}

void IzMouse::GetPosition(KfVectorNNGL* out) const
{
    out->x = float(m_x);
    out->y = float(m_y);
    out->z = float(m_z);
}

int IzMouse::GetDifferenceX() const { return m_state ? m_state->diff_x : 0; }
int IzMouse::GetDifferenceY() const { return m_state ? m_state->diff_y : 0; }
int IzMouse::GetDifferenceZ() const { return m_state ? m_state->diff_z : 0; }

int IzMouse::On(IzMouseButtonNum button) const { return m_button[button].held ? 1 : 0; }

int IzMouse::Press(IzMouseButtonNum button) const
{
    return m_button[button].held && !m_button[button].held_before ? 1 : 0;
}

int IzMouse::Release(IzMouseButtonNum button) const
{
    return m_button[button].held_before && !m_button[button].held ? 1 : 0;
}

int IzMouse::Repeat(IzMouseButtonNum button) const
{
    const int count = m_button[button].count;
    // With delay 10 and interval 4 this is true at counts 12, 16, 20 and so on: multiples of the
    // interval, not steps counted from the delay. SetRepeat keeps the interval at 1 or more, so
    // the remainder never divides by zero.
    return count > m_repeatDelay && count % m_repeatInterval == 0 ? 1 : 0;
}

void IzMouse::SetRepeat(int delay, int interval)
{
    m_repeatDelay = delay;
    m_repeatInterval = interval < 1 ? 1 : interval;
}

void IzMouse::GetRepeat(int* delay, int* interval) const
{
    *delay = m_repeatDelay;
    *interval = m_repeatInterval;
}

int IzMouseServerInitLibrary(IzWindowHandle window)
{
    _hwnd = window;
    // Forgets the pointer without deleting, so this comes before IzMouseServerInit.
    _pMouseServer = nullptr;
    return window != 0 ? 1 : 0;
}

int IzMouseServerInit()
{
    if (_pMouseServer) {
        IzErrorPrint("mouse server already exists.");
        return 0;
    }
    _pMouseServer = new IzMouseServer();
    return 1;
}

int IzMouseServerFinish()
{
    if (!_pMouseServer) {
        IzErrorPrint("mouse server does not exist.");
        return 0;
    }
    delete _pMouseServer;
    _pMouseServer = nullptr;
    return 1;
}

int IzMouseServerFinishLibrary() { return 1; }

IzMouseServer* IzMouseServerGetCurrent() { return _pMouseServer; }

int IzMouseServerExecute()
{
    if (!_pMouseServer) {
        IzErrorPrint("mouse server does not exist.");
        return 0;
    }
    return _pMouseServer->_server();
}

int IzMouseServerUpdate(const XEvent* event)
{
    if (!_pMouseServer) {
        IzErrorPrint("mouse server does not exist.");
        return 0;
    }
    _pMouseServer->_update(event);
    return 0;
}
