/*
 * Reads joystick devices and turns them into button masks, analog channels, press and release
 * edges and auto-repeat. IzPadServerExecute drives one frame: the server opens the devices on its
 * first run, evaluates a key assignment if there is one, lets each port drain its device and
 * rebuild its buttons and channels, and then lets each linked IzPad derive its own state from its
 * port. A pad adds stick directions, keyboard keys and virtual keys to the port's buttons. The
 * server must exist before a pad is built, and pads that outlive it read nothing.
 */
#include "system/IzPad.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include "hsl/MlHslParser.h"
#include "kf_varn/KfMath.h"
#include "platform/PlSystem.h"
#include "system/IzClientList.h"
#include "system/varn/IzKeybd.h"

namespace {

IzPadServer* _pad_server = nullptr;
IzWindowHandle _win_handle = 0;

constexpr uint64_t Bit(int n) { return 1ULL << n; }

IzPadServer* ServerOrMessage()
{
    if (!_pad_server)
        IzErrorPrint("pad server does not exist.");
    return _pad_server;
}

bool ValidPort(int port) { return port >= 0 && port < IZ_PAD_PORT_NUM; }

} // namespace

// Starting values that each IzPad copies into its own m_channels, so changes made while running
// stay with that pad. Channels 4 to 12 have zero masks and so contribute no button bits.
const _izPadAnalogStatus _an_cfg_init[IZ_PAD_ANALOG_NUM] = {
    {0, 16, 2, 64, Bit(32), Bit(33), 0, 0, 0.0f, 0.0f},
    {0, 16, 2, 64, Bit(35), Bit(34), 0, 0, 0.0f, 0.0f},
    {0, 16, 2, 64, Bit(36), Bit(37), 0, 0, 0.0f, 0.0f},
    {0, 16, 2, 64, Bit(39), Bit(38), 0, 0, 0.0f, 0.0f},
    {0, 0, 2, 128, 0, 0, 0, 0, 0.0f, 0.0f},
    {0, 0, 2, 128, 0, 0, 0, 0, 0.0f, 0.0f},
    {0, 0, 2, 128, 0, 0, 0, 0, 0.0f, 0.0f},
    {0, 0, 2, 128, 0, 0, 0, 0, 0.0f, 0.0f},
    {0, 0, 2, 128, 0, 0, 0, 0, 0.0f, 0.0f},
    {0, 0, 2, 128, 0, 0, 0, 0, 0.0f, 0.0f},
    {0, 0, 2, 128, 0, 0, 0, 0, 0.0f, 0.0f},
    {0, 0, 2, 128, 0, 0, 0, 0, 0.0f, 0.0f},
    {0, 0, 2, 64, 0, 0, 0, 0, 0.0f, 0.0f},
    {0, 16, 2, 64, Bit(44), Bit(45), 0, 0, 0.0f, 0.0f},
    {0, 16, 2, 64, Bit(47), Bit(46), 0, 0, 0.0f, 0.0f},
};

// One row per channel, in the same order as _an_cfg_init; IzPad::Process pairs the two by index.
const _izPadRegularizeTable _regularize_table[IZ_PAD_ANALOG_NUM] = {
    {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f},
    {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f},
    {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f},
    {0, 127, 0.0f, 1.0f},     {-128, 127, -1.0f, 1.0f}, {-128, 127, -1.0f, 1.0f},
};

// One held bit of a mask is enough to set its result: 0xA0 is 0x20 | 0x80, so B or X alone sets
// bit 24. The entry with mask 0 ends the table.
const IzPadVirtualKey _vk_cfg_init[] = {
    {0xA0, Bit(24)},                              // B, X
    {0x110, Bit(25)},                             // A, Y
    {0x0000050000000400ULL, Bit(26)},             // L, L2
    {0x00000A0000000800ULL, Bit(27)},             // R, R2
    {0x0000101100000001ULL, Bit(28)},             // up and the positive directions of channels 0, 2, 13
    {0x0000202200000002ULL, Bit(29)},             // down
    {0x0000404400000004ULL, Bit(30)},             // left
    {0x0000808800000008ULL, Bit(31)},             // right
    {0, 0},
};

// Pairs a key code, passed to IzKeybd::On, with the button bits it sets. The entry with both
// fields 0 ends the list.
const IzPadKeybdMap _kb_cfg_init[] = {
    {38, 0x10},  {56, 0x20},  {54, 0x40},   {53, 0x80},  {29, 0x100},  {52, 0x200},   {46, 0x400}, {27, 0x800},
    {98, 0x1},   {104, 0x2},  {100, 0x4},   {102, 0x8},  {36, 0x1000}, {22, 0x2000},  {0, 0},
};

// ---------------------------------------------------------------------------
// Analog channels

uint64_t _izPadAnalogStatus::_threshold()
{
    // Inside the dead zone the channel is forced to rest, held included, so hysteresis cannot keep
    // a small offset alive.
    if (centre - dead_zone <= value && value <= centre + dead_zone) {
        value = centre;
        held = centre;
    }
    // Small jitter does not move held. With centre 0, hysteresis 2, threshold 64 and held at 62, a
    // value of 64 changes nothing, 65 switches the direction on, a return to 63 keeps it on, and
    // 62 switches it off.
    if (std::abs(value - held) > hysteresis)
        held = value;
    const int e = held - centre;
    if (e > 0)
        return e >= threshold ? positive_bits : 0;
    return e <= -threshold ? negative_bits : 0;
}

float _calcRegularizeData(int value, const _izPadRegularizeTable* table)
{
    // The range -128 to 127 is not symmetric, so the formula would turn a resting 0 into about
    // 0.004. Other values follow the formula: -128 gives -1, 64 about 0.506 and 127 gives 1.
    if (value == 0)
        return 0.0f;
    const float num = float(value - table->in_min);
    const float den = float(table->in_max - table->in_min);
    return float(double(table->out_min) + (double(table->out_max) - double(table->out_min)) * double(num) / double(den));
}

void _regularize(_izPadAnalogStatus* channel, const _izPadRegularizeTable* table)
{
    // Both results are kept: one follows the value after the dead zone, the other the steadier
    // held value that the direction bits are based on.
    channel->regular = _calcRegularizeData(channel->value, table);
    channel->regular_held = _calcRegularizeData(channel->held, table);
}

// ---------------------------------------------------------------------------
// Ports

IzPadPort::IzPadPort()
    : m_index(0), m_spare0(0), m_flags(IZ_PAD_PORT_CONSTRUCTED), m_spare1(0), m_state(IZ_PAD_PORT_RESET),
      m_defaultAfterScan(1), m_buttons(0), m_channels{}, m_supported(0), m_channelSupported{},
      m_defaultSupported(0x0000030000003FFFULL), m_defaultChannelSupported{}, m_supportLevel(0),
      m_defaultRequiredLevel(1), m_notConnected(1), m_event{}, m_rawButtons(0), m_rawAxes{}, m_device(-1),
      m_axisCount(2), m_buttonCount(32), m_slots{}, m_hatAngle(-1)
{
    memset(m_defaultChannelSupported, 1, sizeof m_defaultChannelSupported);
}

void IzPadPort::_openDevice()
{
    char name[32];
    snprintf(name, sizeof name, "/dev/input/js%d", int(m_index));
    // The queries below write one byte each, so the counts need known upper bytes first; if a
    // query writes nothing, these defaults stand.
    m_axisCount = 2;
    m_buttonCount = 32;
    m_rawButtons = 0;
    for (float& a : m_rawAxes)
        a = 0.0f;
    // Opened non-blocking at once: the same as setting O_NONBLOCK right after.
    m_device = PlOpen(name, O_RDONLY | O_NONBLOCK);
    m_notConnected = m_device < 0 ? 1 : 0;
    if (m_device < 0)
        return;
    // Each query writes one byte into the count.
    PlIoctl(m_device, IZ_JSIOCGAXES, &m_axisCount);
    PlIoctl(m_device, IZ_JSIOCGBUTTONS, &m_buttonCount);
    // Marking the port as not connected makes _process skip reading. The descriptor stays open
    // until _closeDevice.
    if (m_axisCount > IZ_JS_MAX_AXES) {
        IzErrorPrint("pad init error(num_axes(%d) > IZ_JS_MAX_AXES(%d))", m_axisCount, IZ_JS_MAX_AXES);
        m_notConnected = 1;
    }
}

void IzPadPort::_closeDevice()
{
    // -1 stands for no device, so a second call closes nothing.
    if (m_device >= 0)
        PlClose(m_device);
    m_device = -1;
    m_notConnected = 1;
}

void IzPadPort::_checkDigital()
{
    // Slot n sets bit n - 1, so slot 5 gives 0x10. Bits are only added here, which is why _process
    // clears m_buttons first.
    for (int slot = 1; slot <= 14; ++slot)
        if (m_slots[slot] != 0)
            m_buttons |= Bit(slot - 1);
    if (m_slots[IZ_PAD_SLOT_L2] != 0)
        m_buttons |= IZ_PAD_L2;
    if (m_slots[IZ_PAD_SLOT_R2] != 0)
        m_buttons |= IZ_PAD_R2;
}

void IzPadPort::_checkAnalog()
{
    // Channels 0 and 2 take their slot with the sign turned round, while 1 and 3 take it as it is.
    m_channels[0] = int16_t(-m_slots[65]);
    m_channels[1] = int16_t(m_slots[66]);
    m_channels[2] = int16_t(-m_slots[67]);
    m_channels[3] = int16_t(m_slots[68]);
    for (int i = 4; i <= 7; ++i)
        m_channels[i] = int16_t(m_slots[65 + i]);
    // Slots 73 and 74 each feed a pair of opposite channels: 100 in slot 73 gives 100 on channel 8
    // and -100 on channel 9.
    m_channels[8] = int16_t(m_slots[73]);
    m_channels[9] = int16_t(-m_slots[73]);
    m_channels[10] = int16_t(m_slots[74]);
    m_channels[11] = int16_t(-m_slots[74]);

    const int16_t angle = int16_t(m_hatAngle);
    // -1 means the hat is not pushed. It needs its own test because 0 is a real direction, the one
    // that sets IZ_PAD_UP.
    if (angle == -1) {
        m_channels[12] = m_channels[13] = m_channels[14] = 0;
        return;
    }
    // Converts hundredths of a degree to degrees, radians and then units of 65536 per turn: 9000
    // becomes about 16384, a quarter turn.
    const int units = int(float(angle) / 100.0f * 0.017453292f * 10430.378f);
    const float c = KfCos(units) * 127.0f;
    const float s = KfSin(units) * 127.0f;
    m_channels[12] = angle;
    m_channels[13] = int16_t(c);
    m_channels[14] = int16_t(s);
    // The sine picks left or right and the cosine up or down, so diagonals set two buttons. An
    // angle of 4500 makes both about 89.8, which sets up and left.
    if (s > 0.0f)
        m_buttons |= IZ_PAD_LEFT;
    else if (s < 0.0f)
        m_buttons |= IZ_PAD_RIGHT;
    if (c > 0.0f)
        m_buttons |= IZ_PAD_UP;
    else if (c < 0.0f)
        m_buttons |= IZ_PAD_DOWN;
}

int IzPadPort::_process()
{
    // Each stage falls into the next, so a port in reset is set up, activated and read within one
    // call. Entering at a later stage keeps what the earlier ones would clear.
    switch (m_state) {
    case IZ_PAD_PORT_RESET:
    case IZ_PAD_PORT_RESET2:
    case IZ_PAD_PORT_RESET3:
        m_flags &= uint8_t(~IZ_PAD_PORT_ACTIVE);
        m_state = IZ_PAD_PORT_RESET;
        m_buttons = 0;
        m_supported = 0;
        m_defaultSupported = 0;
        m_supportLevel = 0;
        memset(m_channelSupported, 0, sizeof m_channelSupported);
        memset(m_defaultChannelSupported, 0, sizeof m_defaultChannelSupported);
        m_spare1 = 0;
        [[fallthrough]];
    case IZ_PAD_PORT_DEFAULTS:
        m_defaultSupported = 0x0000030000003FFFULL;
        m_state = IZ_PAD_PORT_DEFAULTS;
        memset(m_defaultChannelSupported, 1, sizeof m_defaultChannelSupported);
        m_supportLevel = 1;
        [[fallthrough]];
    case IZ_PAD_PORT_ACTIVATE:
    case IZ_PAD_PORT_ACTIVATE2:
        // IZ_PAD_PORT_NO_EDGE tells IzPad::Process to take buttons already held at activation as
        // old, not as newly pressed.
        m_flags |= IZ_PAD_PORT_NO_EDGE | IZ_PAD_PORT_ACTIVE;
        m_supported = m_defaultSupported;
        memcpy(m_channelSupported, m_defaultChannelSupported, sizeof m_channelSupported);
        m_state = IZ_PAD_PORT_RUN;
        [[fallthrough]];
    case IZ_PAD_PORT_RUN:
        // An inactive port counts as success and keeps its last buttons and channels.
        if (!(m_flags & IZ_PAD_PORT_ACTIVE))
            return 1;
        if (!m_notConnected) {
            // The descriptor is non-blocking, so an empty queue ends the loop with a short read.
            // All events waiting since the last frame are taken in, and the latest one for a
            // button or axis wins.
            while (PlRead(m_device, &m_event, sizeof m_event) == ssize_t(sizeof m_event)) {
                // The joystick driver reports the starting state as events with the INIT flag.
                // Masking it off handles them like ordinary changes.
                switch (m_event.type & uint8_t(~IZ_JS_EVENT_INIT)) {
                case IZ_JS_EVENT_BUTTON:
                    // The remainder keeps the shift inside 32 bits, so button 33 shares bit 1.
                    if (m_event.value != 0)
                        m_rawButtons |= 1u << (m_event.number % 32);
                    else
                        m_rawButtons &= ~(1u << (m_event.number % 32));
                    break;
                case IZ_JS_EVENT_AXIS:
                    // The device said how many axes it has; a number beyond the
                    // table is a device fault and must not write past it.
                    if (m_event.number < IZ_JS_MAX_AXES)
                        m_rawAxes[m_event.number] = float(m_event.value);
                    break;
                default:
                    break;
                }
            }
        }
        // Buttons are rebuilt from zero each frame. _checkAnalog also adds bits, for the hat, so
        // the clearing must come before both calls.
        m_buttons = 0;
        _checkDigital();
        _checkAnalog();
        return 1;
    default:
        // An unknown state becomes -1, which has no case of its own, so later calls fail too until
        // m_state is set again.
        m_state = -1;
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Server

IzPadServer::IzPadServer()
    : m_portCount(IZ_PAD_PORT_NUM), m_flags(0), m_serverState(0), m_maxAxes(0), m_assignText(nullptr),
      m_assignTree(nullptr), m_first(nullptr), m_configureInput(0)
{
    m_tag = IZ_TAG_PADS;
    // The index selects the device file in _openDevice, so it must be set before the server first
    // runs.
    for (int i = 0; i < IZ_PAD_PORT_NUM; ++i)
        m_ports[i].m_index = uint8_t(i);
}

IzPadServer::~IzPadServer()
{
    // Pads may outlive the server; they then read nothing.
    while (IzPad* p = m_first) {
        _unlink(p);
        p->m_server = nullptr;
    }
    // Frees the assignment tree, which the server owns.
    _unassignkey();
    // Each server start opens the devices again, so the old descriptors go.
    for (IzPadPort& port : m_ports)
        port._closeDevice();
    m_tag = IZ_TAG_DEAD;
}

void IzPadServer::_link(IzPad* pad) { IzClientLink(m_first, pad); }

void IzPadServer::_unlink(IzPad* pad) { IzClientUnlink(m_first, pad); }

void IzPadServer::_assignkey(const char* text)
{
    // Drops the old tree first, so assigning again does not leak it. The text pointer is stored as
    // given, without a copy, and a null text simply leaves no assignment.
    _unassignkey();
    m_assignText = text;
    if (text)
        m_assignTree = MlHslParser::CreateTreeFromText(text);
}

void IzPadServer::_unassignkey()
{
    m_assignText = nullptr;
    delete m_assignTree;
    m_assignTree = nullptr;
}

int IzPadServer::_server()
{
    // The first call falls through from setup to the running state 1000, so the devices are opened
    // and processed in the same frame.
    switch (m_serverState) {
    case 0:
    case 500:
        m_maxAxes = IZ_JS_MAX_AXES;
        [[fallthrough]];
    case 501:
        for (IzPadPort& port : m_ports)
            port._openDevice();
        m_serverState = 1000;
        [[fallthrough]];
    case 1000: {
        // Runs before the ports take in new events, so any raw port input it reads dates from
        // earlier calls.
        if (m_assignTree)
            _evaluateAssign();
        int ok = 1;
        // A failing port does not stop the loop; the others are still processed and the failure
        // shows in the result.
        for (IzPadPort& port : m_ports)
            if (!port._process())
                ok = 0;
        if (!ok)
            IzErrorPrint("pad port processing error.");
        int padsOk = 1;
        for (IzPad* p = m_first; p;) {
            // Fetched before Process, so the walk can go on even if the pad leaves the list during
            // the call.
            IzPad* next = p->m_next;
            if (!p->Process())
                padsOk = 0;
            p = next;
        }
        if (!padsOk)
            IzErrorPrint("pad client processing error.");
        return ok && padsOk ? 1 : 0;
    }
    default:
        m_serverState = -1;
        return 1;
    }
}

// ---------------------------------------------------------------------------
// Pads

IzPad::IzPad(int port)
    : m_server(nullptr), m_next(nullptr), m_prev(nullptr), m_port(port), m_repeatCounter(0.0f),
      m_repeatTick(-1.0f), m_repeatStep(1.0f), m_repeatDelay(26.0f), m_repeatInterval(4.0f), m_afterScan(1),
      m_mode(0), m_digitalEnable(1), m_forceRead(0), m_on(0), m_pressed(0), m_released(0), m_repeat(0),
      m_prevOn(0), m_startValues{}, m_live{}, m_virtualKeys(_vk_cfg_init), m_requiredLevel(1), m_keybd(nullptr),
      m_keybdMap(nullptr)
{
    m_tag = IZ_TAG_PADC;
    memcpy(m_channels, _an_cfg_init, sizeof m_channels);
    // On either failure m_server stays null, so _port returns null and the read methods report 0.
    if (!ValidPort(port)) {
        IzErrorPrint("Illegal port number.");
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    if (!_pad_server) {
        IzErrorPrint("Pad server does not exist.");
        m_status |= IZ_STATUS_FAILED;
        return;
    }
    m_server = _pad_server;
    m_server->_link(this);
    const IzPadPort& p = m_server->m_ports[port];
    m_requiredLevel = p.m_defaultRequiredLevel;
    m_afterScan = p.m_defaultAfterScan;
    for (int i = 0; i < IZ_PAD_ANALOG_NUM; ++i) {
        m_live[i] = 0;
        // Remembers where each channel stood when the pad was made. Process treats a channel as
        // resting until it differs from this, so an axis sitting at 30 does not count as input
        // until it moves.
        m_startValues[i] = p.m_channelSupported[i] ? p.m_channels[i] : int16_t(0);
    }
    // Fills in the pad's state at once instead of waiting for the next server frame. It needs the
    // start values set above.
    Process();
}

IzPad::~IzPad()
{
    if (m_server)
        m_server->_unlink(this);
    ClearPadKeybdMap();
    m_tag = IZ_TAG_DEAD;
}

IzPadPort* IzPad::_port() const
{
    // The one gate to the port: null for a failed pad and after the server is gone. The callers
    // test for it.
    if (IsFailed() || !m_server)
        return nullptr;
    return &m_server->m_ports[m_port];
}

uint64_t IzPad::ReadKey()
{
    // These are the port's buttons alone, without the keyboard, stick and virtual bits that
    // Process adds to m_on.
    const IzPadPort* p = _port();
    return p ? p->m_buttons : 0;
}

int IzPad::ReadAnalogKey(int channel)
{
    const IzPadPort* p = _port();
    if (!p || channel < 0 || channel >= IZ_PAD_ANALOG_NUM)
        return 0;
    return p->m_channels[channel];
}

int IzPad::CheckSupport(uint64_t mask) const
{
    const IzPadPort* p = _port();
    // One supported bit of the mask is enough for a result of 1.
    return p && (mask & p->m_supported) ? 1 : 0;
}

int IzPad::CheckSupportAnalog(int channel) const
{
    const IzPadPort* p = _port();
    if (!p || channel < 0 || channel >= IZ_PAD_ANALOG_NUM)
        return 0;
    return p->m_channelSupported[channel];
}

int IzPad::GetActive() const
{
    const IzPadPort* p = _port();
    if (!p || p->m_supportLevel < m_requiredLevel)
        return 0;
    // Returns the flag bit itself, so test the result for non-zero.
    return p->m_flags & IZ_PAD_PORT_ACTIVE;
}

IzPadSupportLevel IzPad::GetSupportLevel() const
{
    const IzPadPort* p = _port();
    return p ? p->m_supportLevel : 0;
}

int IzPad::SetMode(uint32_t mode)
{
    m_mode = mode | 0x80;
    return 1;
}

int IzPad::SetPadKeybdMap(const IzPadKeybdMap* map)
{
    // Null selects the built-in map. The pointer is kept, not copied, so a caller's table must
    // stay valid until it is replaced or cleared.
    m_keybdMap = map ? map : _kb_cfg_init;
    delete m_keybd;
    m_keybd = new IzKeybd();
    return 1;
}

int IzPad::ClearPadKeybdMap()
{
    delete m_keybd;
    m_keybd = nullptr;
    m_keybdMap = nullptr;
    return 1;
}

uint64_t IzPad::_checkVirtualKey(uint64_t keys) const
{
    uint64_t bits = 0;
    if (!m_virtualKeys)
        return 0;
    // Tests the bits passed in, not the results gathered so far, so one virtual key cannot trigger
    // another.
    for (const IzPadVirtualKey* v = m_virtualKeys; v->mask != 0; ++v)
        if (v->mask & keys)
            bits |= v->result;
    return bits;
}

int IzPad::Process()
{
    IzPadPort* port = _port();
    if (!port)
        return 0;
    // m_forceRead overrides both the support level and m_digitalEnable.
    const bool live = (port->m_supportLevel >= m_requiredLevel && m_digitalEnable) || m_forceRead;

    // Saved before m_on is rebuilt; the edges below compare the two.
    m_prevOn = m_on;
    m_on = live ? ReadKey() : 0;

    uint64_t analog = 0;
    for (int i = 0; i < IZ_PAD_ANALOG_NUM; ++i) {
        _izPadAnalogStatus& ch = m_channels[i];
        bool used = false;
        if (port->m_channelSupported[i] && live) {
            const int v = ReadAnalogKey(i);
            // Once a channel has left its start value it stays live, so a later return to that
            // value is still read.
            if (m_live[i] || v != m_startValues[i]) {
                m_live[i] = 1;
                ch.value = int16_t(v);
                analog |= ch._threshold();
                used = true;
            }
        }
        // A channel that is not read goes back to its centre, so an old deflection does not linger
        // in value or held.
        if (!used) {
            ch.value = ch.centre;
            ch.held = ch.centre;
        }
        _regularize(&ch, &_regularize_table[i]);
    }

    if (m_keybd && m_keybdMap) {
        // Ends at the {0, 0} entry or after IZ_PAD_KEYBD_MAP_MAX entries. Keys are added whether
        // or not live is set, so the keyboard works without a usable pad.
        for (int n = 0; n < IZ_PAD_KEYBD_MAP_MAX; ++n) {
            const IzPadKeybdMap& e = m_keybdMap[n];
            if (e.key == 0 && e.bits == 0)
                break;
            if (m_keybd->On(e.key))
                m_on |= e.bits;
        }
    }

    // Comes after the keyboard and stick bits so that they trigger virtual keys too: a key mapped
    // to 0x20 also sets bit 24.
    const uint64_t virt = _checkVirtualKey(m_on | analog);
    m_on |= analog | virt;

    if (port->m_flags & IZ_PAD_PORT_NO_EDGE) {
        port->m_flags &= uint8_t(~IZ_PAD_PORT_NO_EDGE);
        m_pressed = 0;
        m_released = 0;
        // Making both masks equal treats everything held now as held before. The flag is cleared
        // above, so the next frame compares normally.
        m_prevOn = m_on;
    } else {
        // If 0b0011 was held and 0b0110 is held now, pressed is 0b0100 and released is 0b0001.
        m_pressed = m_on & ~m_prevOn;
        m_released = m_prevOn & ~m_on;
    }

    if (m_pressed) {
        // A new press counts as its own first repeat, for the new bits alone. With m_afterScan 0
        // it also restarts the delay; otherwise the count runs on and a second button joins the
        // rhythm already going.
        m_repeat = m_pressed;
        if (m_afterScan == 0) {
            m_repeatCounter = 0.0f;
            m_repeatTick = -1.0f;
        }
    } else if (m_on) {
        m_repeatCounter += m_repeatStep;
        if (m_repeatCounter > m_repeatDelay) {
            // With delay 26, interval 4 and step 1, the repeat fires at counts 27, 30, 34 and 38,
            // whenever the whole part of tick changes. The starting tick of -1 makes the first
            // one, at tick 0.25, count as a change.
            const float tick = (m_repeatCounter - m_repeatDelay) / m_repeatInterval;
            m_repeat = int(tick) != int(m_repeatTick) ? m_on : 0;
            m_repeatTick = tick;
        } else {
            m_repeat = 0;
        }
    } else {
        // Letting go of everything resets the count, so the next press waits the full delay again.
        m_repeatCounter = 0.0f;
        m_repeatTick = -1.0f;
        m_repeat = 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Free functions

int IzPadServerInitLibrary()
{
    // Clears the pointer without deleting a server, so it belongs before IzPadServerInit.
    _pad_server = nullptr;
    return 1;
}

int IzPadServerInit()
{
    if (_pad_server) {
        IzErrorPrint("pad server already exists.");
        return 0;
    }
    // Building the server opens no device; that happens in the first IzPadServerExecute.
    _pad_server = new IzPadServer();
    return 1;
}

int IzPadServerFinish()
{
    // Deleting null does nothing, so finishing without a server also returns 1.
    delete _pad_server;
    _pad_server = nullptr;
    return 1;
}

int IzPadServerFinishLibrary() { return 1; }

IzPadServer* IzPadServerGetCurrent() { return _pad_server; }

int IzPadServerExecute()
{
    IzPadServer* s = ServerOrMessage();
    return s ? s->_server() : 0;
}

int IzPadServerAssignKey(const char* text)
{
    IzPadServer* s = ServerOrMessage();
    if (!s)
        return 0;
    s->_assignkey(text);
    return 1;
}

int IzPadServerUnassignKey()
{
    IzPadServer* s = ServerOrMessage();
    if (!s)
        return 0;
    s->_unassignkey();
    return 1;
}

int IzPadGetDefaultSupportRequireLevel(int port)
{
    IzPadServer* s = ServerOrMessage();
    // 0 is also the answer for a missing server or a port outside the range.
    if (!s || !ValidPort(port))
        return 0;
    return s->m_ports[port].m_defaultRequiredLevel;
}

int IzPadSetDefaultSupportRequireLevel(int)
{
    // Changes nothing, yet returns 1, so callers carry on as if it had worked.
    IzLogPrint("IzPadSetDefaultSupportRequireLevel() is not supported.");
    return 1;
}

int IzPadGetDefaultAfterScan(int port)
{
    IzPadServer* s = ServerOrMessage();
    if (!s || !ValidPort(port))
        return 0;
    return s->m_ports[port].m_defaultAfterScan;
}

int IzPadSetDefaultAfterScan(int port, int value)
{
    IzPadServer* s = ServerOrMessage();
    if (!s || !ValidPort(port))
        return 0;
    // Affects pads built afterwards; an existing pad copied the value in its constructor.
    s->m_ports[port].m_defaultAfterScan = value;
    return 1;
}

void _IzPadSetWindowHandle(IzWindowHandle window) { _win_handle = window; }

IzWindowHandle _IzPadGetWindowHandle() { return _win_handle; }

int _IzPadSetDoConfigureInput()
{
    IzPadServer* s = ServerOrMessage();
    if (!s)
        return 0;
    s->m_configureInput = 1;
    return 1;
}

int _IzPadGetDoConfigureInput()
{
    IzPadServer* s = ServerOrMessage();
    // A missing server gives 0 as well, the same as a flag that is not set.
    return s ? s->m_configureInput : 0;
}

int _IzPadResetDoConfigureInput()
{
    IzPadServer* s = ServerOrMessage();
    if (!s)
        return 0;
    s->m_configureInput = 0;
    return 1;
}

int _IzPadGetDeviceType(int) { return 4; }
