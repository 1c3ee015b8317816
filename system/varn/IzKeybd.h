// Keyboard server and keyboard clients: a 256-entry key state kept from X key
// events, advanced once a frame.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

union _XEvent;
typedef union _XEvent XEvent;

typedef unsigned long IzWindowHandle;

constexpr int IZ_KEYBD_KEY_NUM = 256;
// Bit 7 of a key's state byte is set while the key is down.
constexpr uint8_t IZ_KEYBD_KEY_DOWN = 0x80;

class IzKeybd;

class IzKeybdServer : public IzBase {
public:
    IzKeybdServer();
    ~IzKeybdServer() override;

    const uint8_t* GetKeyState() const { return m_keyState; }
    // Copies the 256 state bytes into buffer.
    void GetKeyState(uint8_t* buffer) const;
    // The key's state becomes (state OR set) AND mask; 1.
    int UpdateKeyState(int key, uint8_t set, uint8_t mask);

    int _server();
    void _update(const XEvent* event);
    void _link(IzKeybd* keybd);
    void _unlink(IzKeybd* keybd);

    IzKeybd* m_first;
    uint8_t m_keyState[IZ_KEYBD_KEY_NUM];
    int m_serverState;
};

class IzKeybd : public IzBase {
public:
    IzKeybd();
    ~IzKeybd() override;

    int Process();
    int On(int key) const;
    int Press(int key) const;
    int Release(int key) const;
    int Repeat(int key) const;
    // An interval below 1 is kept as 1; 1.
    int SetRepeat(int delay, int interval);
    void GetRepeat(int* delay, int* interval) const;

    const uint8_t* _current() const { return m_buffer[m_select]; }
    const uint8_t* _previous() const { return m_buffer[m_select ^ 1]; }

    IzKeybd* m_next;
    IzKeybd* m_prev;
    int m_hold[IZ_KEYBD_KEY_NUM];
    int m_repeatInterval;
    int m_repeatDelay;
    IzKeybdServer* m_server;
    uint8_t m_select;
    uint8_t m_buffer[2][IZ_KEYBD_KEY_NUM];
};

int IzKeybdServerInitLibrary(IzWindowHandle window);
int IzKeybdServerInit();
int IzKeybdServerFinish();
int IzKeybdServerFinishLibrary();
IzKeybdServer* IzKeybdServerGetCurrent();
int IzKeybdServerExecute();
int IzKeybdServerUpdate(const XEvent* event);
const uint8_t* IzKeybdServerGetData();

// The server turns the display's key auto-repeat off, which lasts beyond the process
// on the X server. It is turned back on (when it was on before) by
// IzKeybdServerFinish, at exit(), and on SIGINT or SIGTERM when the program leaves
// those at their default: the signal is only noted, and the next server step restores
// the display and lets the signal end the process as before. A second such signal
// before that step ends the process at once.
//
// Restores now when the server turned the repeat off; 1 when it did.
int _izKeybdRestoreAutoRepeat();
