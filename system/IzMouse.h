// Mouse server and mouse clients: position, movement and three buttons kept from X
// pointer events, advanced once a frame.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

union _XEvent;
typedef union _XEvent XEvent;
struct KfVectorNNGL;

// The X window the servers were started for (an X resource id).
typedef unsigned long IzWindowHandle;

enum IzMouseButtonNum {
    IZ_MOUSE_BUTTON_LEFT = 0,
    IZ_MOUSE_BUTTON_RIGHT = 1,
    IZ_MOUSE_BUTTON_MIDDLE = 2,
};
constexpr int IZ_MOUSE_BUTTON_NUM = 3;

// Bit 7 of a button byte is set while the button is held.
constexpr uint8_t IZ_MOUSE_BUTTON_DOWN = 0x80;

struct IzMouseState {
    int prev_x, prev_y, prev_z;
    int x, y, z;
    int diff_x, diff_y, diff_z;
    uint8_t button[IZ_MOUSE_BUTTON_NUM]; // left, right, middle
};

class IzMouse;

class IzMouseServer : public IzBase {
public:
    IzMouseServer();
    ~IzMouseServer() override;

    IzMouseState* GetState() { return &m_state; }
    IzWindowHandle GetWindowHandle() const;

    int _server();
    void _update(const XEvent* event);
    void _link(IzMouse* mouse);
    void _unlink(IzMouse* mouse);

    IzMouse* m_first;
    int16_t m_serverState;
    IzMouseState m_state;
};

class IzMouse : public IzBase {
public:
    IzMouse();
    ~IzMouse() override;

    int Process();
    void SetPosition(int x, int y, int z);
    // x, y and z as floats; w is left as it is.
    void GetPosition(KfVectorNNGL* out) const;
    int GetPositionX() const { return m_x; }
    int GetPositionY() const { return m_y; }
    int GetPositionZ() const { return m_z; }
    int GetDifferenceX() const;
    int GetDifferenceY() const;
    int GetDifferenceZ() const;
    int On(IzMouseButtonNum button) const;
    int Press(IzMouseButtonNum button) const;
    int Release(IzMouseButtonNum button) const;
    int Repeat(IzMouseButtonNum button) const;
    // An interval below 1 is kept as 1.
    void SetRepeat(int delay, int interval);
    void GetRepeat(int* delay, int* interval) const;

    struct Button {
        int held;
        int held_before;
        int count;
    };

    IzMouse* m_next;
    IzMouse* m_prev;
    IzWindowHandle m_window;
    IzMouseState* m_state;
    int m_width;  // stored, not used
    int m_height; // stored, not used
    IzMouseServer* m_server;
    Button m_button[IZ_MOUSE_BUTTON_NUM];
    int m_repeatDelay;
    int m_repeatInterval;
    int m_x, m_y, m_z;
};

int IzMouseServerInitLibrary(IzWindowHandle window);
int IzMouseServerInit();
int IzMouseServerFinish();
int IzMouseServerFinishLibrary();
IzMouseServer* IzMouseServerGetCurrent();
int IzMouseServerExecute();
int IzMouseServerUpdate(const XEvent* event);
