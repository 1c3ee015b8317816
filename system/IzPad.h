// Pad server, pad ports and pad clients: up to four joysticks read through the Linux
// joystick devices, turned into 64-bit button masks, edges, auto-repeat and fifteen
// analog channels. A joystick reaches the pads only through a key-assign text.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

class MlHslRoot;
class IzKeybd;

typedef unsigned long IzWindowHandle;

constexpr int IZ_PAD_PORT_NUM = 4;
constexpr int IZ_PAD_ANALOG_NUM = 15;
constexpr int IZ_JS_MAX_AXES = 16;
constexpr int IZ_PAD_KEY_SLOT_NUM = 75;
constexpr int IZ_PAD_KEYBD_MAP_MAX = 256;

// Key bits of the 64-bit button masks.
constexpr uint64_t IZ_PAD_UP = 0x1;
constexpr uint64_t IZ_PAD_DOWN = 0x2;
constexpr uint64_t IZ_PAD_LEFT = 0x4;
constexpr uint64_t IZ_PAD_RIGHT = 0x8;
constexpr uint64_t IZ_PAD_A = 0x10;
constexpr uint64_t IZ_PAD_B = 0x20;
constexpr uint64_t IZ_PAD_C = 0x40;
constexpr uint64_t IZ_PAD_X = 0x80;
constexpr uint64_t IZ_PAD_Y = 0x100;
constexpr uint64_t IZ_PAD_Z = 0x200;
constexpr uint64_t IZ_PAD_L = 0x400;
constexpr uint64_t IZ_PAD_R = 0x800;
constexpr uint64_t IZ_PAD_START = 0x1000;
constexpr uint64_t IZ_PAD_SELECT = 0x2000;
constexpr uint64_t IZ_PAD_L2 = 1ULL << 40;
constexpr uint64_t IZ_PAD_R2 = 1ULL << 41;

// Key slots of a port that the key-assign text writes.
enum IzPadKeySlot {
    IZ_PAD_SLOT_UP = 1, // 1 to 14: UP .. SELECT
    IZ_PAD_SLOT_SELECT = 14,
    IZ_PAD_SLOT_L2 = 41,
    IZ_PAD_SLOT_R2 = 42,
    IZ_PAD_SLOT_AKEY_Y1 = 65,
    IZ_PAD_SLOT_AKEY_X1 = 66,
    IZ_PAD_SLOT_AKEY_Y2 = 67,
    IZ_PAD_SLOT_AKEY_X2 = 68,
};
// A digital slot reads as pressed when not 0; the assign text writes this value.
constexpr int IZ_PAD_SLOT_ON = 128;

// The Linux joystick event, as the device delivers it.
struct IzJsEvent {
    uint32_t time;
    int16_t value;
    uint8_t type;
    uint8_t number;
};
static_assert(sizeof(IzJsEvent) == 8);
static_assert(__builtin_offsetof(IzJsEvent, value) == 4);
static_assert(__builtin_offsetof(IzJsEvent, type) == 6);
static_assert(__builtin_offsetof(IzJsEvent, number) == 7);

constexpr uint8_t IZ_JS_EVENT_BUTTON = 0x01;
constexpr uint8_t IZ_JS_EVENT_AXIS = 0x02;
constexpr uint8_t IZ_JS_EVENT_INIT = 0x80; // the device's initial state report
// _IOR('j', 0x11, u8) and _IOR('j', 0x12, u8): each writes one byte.
constexpr unsigned long IZ_JSIOCGAXES = 0x80016A11;
constexpr unsigned long IZ_JSIOCGBUTTONS = 0x80016A12;

// Port flag bits.
constexpr uint8_t IZ_PAD_PORT_CONSTRUCTED = 0x04;
constexpr uint8_t IZ_PAD_PORT_NO_EDGE = 0x20; // the next pad step sees no edges
constexpr uint8_t IZ_PAD_PORT_ACTIVE = 0x40;

// Port states.
enum : int16_t {
    IZ_PAD_PORT_RESET = 0,
    IZ_PAD_PORT_DEFAULTS = 500,
    IZ_PAD_PORT_ACTIVATE = 501,
    IZ_PAD_PORT_ACTIVATE2 = 1000,
    IZ_PAD_PORT_RUN = 1001,
    IZ_PAD_PORT_RESET2 = 1002,
    IZ_PAD_PORT_RESET3 = 1003,
};

typedef int IzPadSupportLevel;

// One analog channel of a pad.
struct _izPadAnalogStatus {
    int16_t centre;
    int16_t dead_zone;
    int16_t hysteresis;
    int16_t threshold;
    uint64_t positive_bits;
    uint64_t negative_bits;
    int16_t value;
    int16_t held;
    float regular;
    float regular_held;

    // Dead zone, hysteresis and the direction bits of the held value.
    uint64_t _threshold();
};

struct _izPadRegularizeTable {
    int16_t in_min;
    int16_t in_max;
    float out_min;
    float out_max;
};

// A virtual key: the result bits are set when any of the mask bits is.
struct IzPadVirtualKey {
    uint64_t mask;
    uint64_t result;
};

struct IzPadKeybdMap {
    int key;       // key code as the keyboard server indexes it
    uint32_t bits; // bits of the low half
};

extern const _izPadAnalogStatus _an_cfg_init[IZ_PAD_ANALOG_NUM];
extern const _izPadRegularizeTable _regularize_table[IZ_PAD_ANALOG_NUM];
extern const IzPadVirtualKey _vk_cfg_init[];
extern const IzPadKeybdMap _kb_cfg_init[];

void _regularize(_izPadAnalogStatus* channel, const _izPadRegularizeTable* table);
float _calcRegularizeData(int value, const _izPadRegularizeTable* table);

class IzPadPort {
public:
    IzPadPort();

    // One step of the port's state machine; 0 for an unknown state.
    int _process();
    void _checkDigital();
    void _checkAnalog();
    // Opens the port's joystick device (the server's first step).
    void _openDevice();
    void _closeDevice();

    uint8_t m_index;
    uint8_t m_spare0;
    uint8_t m_flags;
    uint8_t m_spare1;
    int16_t m_state;
    int m_defaultAfterScan;
    uint64_t m_buttons;
    int16_t m_channels[IZ_PAD_ANALOG_NUM];
    uint64_t m_supported;
    uint8_t m_channelSupported[IZ_PAD_ANALOG_NUM];
    uint64_t m_defaultSupported;
    uint8_t m_defaultChannelSupported[IZ_PAD_ANALOG_NUM];
    IzPadSupportLevel m_supportLevel;
    int m_defaultRequiredLevel;
    int m_notConnected;
    IzJsEvent m_event;
    uint32_t m_rawButtons;
    float m_rawAxes[IZ_JS_MAX_AXES];
    int m_device;
    int m_axisCount;
    int m_buttonCount;
    int m_slots[IZ_PAD_KEY_SLOT_NUM];
    int m_hatAngle; // hundredths of a degree, -1 for none; read as 16 bits
};

class IzPad;

class IzPadServer : public IzBase {
public:
    IzPadServer();
    ~IzPadServer() override;

    int _server();
    void _assignkey(const char* text);
    void _unassignkey();
    // Applies the key-assign tree to the ports' key slots; 0 after a syntax error.
    int _evaluateAssign();
    void _link(IzPad* pad);
    void _unlink(IzPad* pad);

    IzPadPort m_ports[IZ_PAD_PORT_NUM];
    int m_portCount;
    uint32_t m_flags;
    int m_serverState;
    int m_maxAxes;
    const char* m_assignText;
    MlHslRoot* m_assignTree;
    IzPad* m_first;
    int m_configureInput;
};

class IzPad : public IzBase {
public:
    explicit IzPad(int port);
    ~IzPad() override;

    virtual int Process();
    virtual uint64_t ReadKey();
    virtual int ReadAnalogKey(int channel);

    int CheckSupport(uint64_t mask) const;
    int CheckSupportAnalog(int channel) const;
    int GetActive() const;
    IzPadSupportLevel GetSupportLevel() const;
    int SetMode(uint32_t mode);
    // Null takes the default map; the pad gets a keyboard client of its own.
    int SetPadKeybdMap(const IzPadKeybdMap* map);
    int ClearPadKeybdMap();
    uint64_t _checkVirtualKey(uint64_t keys) const;

    uint64_t GetOn() const { return m_on; }
    uint64_t GetPress() const { return m_pressed; }
    uint64_t GetRelease() const { return m_released; }
    uint64_t GetRepeat() const { return m_repeat; }

    // The port this pad reads, or null for a failed pad or one whose server is gone.
    IzPadPort* _port() const;

    IzPadServer* m_server;
    IzPad* m_next;
    IzPad* m_prev;
    int m_port;
    float m_repeatCounter;
    float m_repeatTick;
    float m_repeatStep;
    float m_repeatDelay;
    float m_repeatInterval;
    int m_afterScan;
    uint32_t m_mode;
    int m_digitalEnable;
    int m_forceRead;
    uint64_t m_on;
    uint64_t m_pressed;
    uint64_t m_released;
    uint64_t m_repeat;
    uint64_t m_prevOn;
    _izPadAnalogStatus m_channels[IZ_PAD_ANALOG_NUM];
    int16_t m_startValues[IZ_PAD_ANALOG_NUM];
    int m_live[IZ_PAD_ANALOG_NUM];
    const IzPadVirtualKey* m_virtualKeys;
    int m_requiredLevel;
    IzKeybd* m_keybd;
    const IzPadKeybdMap* m_keybdMap;
};

int IzPadServerInitLibrary();
int IzPadServerInit();
int IzPadServerFinish();
int IzPadServerFinishLibrary();
IzPadServer* IzPadServerGetCurrent();
int IzPadServerExecute();
// The text is kept, not copied: it must live until IzPadServerUnassignKey.
int IzPadServerAssignKey(const char* text);
int IzPadServerUnassignKey();
int IzPadGetDefaultSupportRequireLevel(int port);
int IzPadSetDefaultSupportRequireLevel(int level);
int IzPadGetDefaultAfterScan(int port);
int IzPadSetDefaultAfterScan(int port, int value);
void _IzPadSetWindowHandle(IzWindowHandle window);
IzWindowHandle _IzPadGetWindowHandle();
int _IzPadSetDoConfigureInput();
int _IzPadGetDoConfigureInput();
int _IzPadResetDoConfigureInput();
int _IzPadGetDeviceType(int port);
