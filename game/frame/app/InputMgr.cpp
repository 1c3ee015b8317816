/*
 * Owns the two pad clients and the development mouse as globals. PadInit builds them, PadUpdate
 * refreshes the mouse and makes the pads again once a countdown ends, and PadExit frees them. The
 * mouse manager copies the device's position, movement and buttons into plain fields, so readers
 * get the values of the last update.
 */
#include "game/frame/app/InputMgr.h"

#include "game/frame/app/Resolution.h"
#include "system/IzMouse.h"
#include "system/IzPad.h"

#include <new>

CMouseMgr g_Mouse;
IzPad* g_pPads[2] = {nullptr, nullptr};
int g_iPadsRecleateDelay = 0;

// Rows {64-bit source mask, virtual bits}: the virtual bits are set while any source
// bit is.
const IzPadVirtualKey Pad_VK_Config[] = {
    {0x50, 0x01000000},
    {0x20, 0x02000000},
    {(0x500ULL << 32) | 0x400, 0x04000000},
    {(0xA00ULL << 32) | 0x800, 0x08000000},
    {(0x1ULL << 32) | 0x1, 0x10000000},
    {(0x2ULL << 32) | 0x2, 0x20000000},
    {(0x4ULL << 32) | 0x4, 0x40000000},
    {(0x8ULL << 32) | 0x8, 0x80000000},
    {0, 0},
};

namespace {

void ClearVector(KfVectorNNGL* v) { v->x = v->y = v->z = v->w = 0.0f; }

// Creates and configures both pad clients, replacing any there are.
void MakePads()
{
    for (int i = 0; i < 2; ++i) {
        // The old client goes before its successor opens the same index; on the first call the
        // pointer is null and the delete does nothing.
        delete g_pPads[i];
        IzPad* pad = new (std::nothrow) IzPad(i);
        g_pPads[i] = pad;
        // A failed allocation leaves a null slot, so users of g_pPads must test the entry.
        if (!pad)
            continue;
        pad->SetMode(1);
        pad->m_virtualKeys = Pad_VK_Config;
        pad->m_repeatDelay = PAD_REPEAT_START;
        pad->m_repeatInterval = PAD_REPEAT_INTERVAL;
        for (int c = 0; c < 4; ++c)
            pad->m_channels[c].dead_zone = PAD_ANALOG_DEAD_ZONE;
    }
}

} // namespace

CMouseMgr::CMouseMgr() : m_pMouse(nullptr), m_Present(0), m_Inside(0), m_On(0), m_Press(0), m_Release(0), m_Repeat(0)
{
    ClearVector(&m_Pos);
    ClearVector(&m_PrevPos);
    ClearVector(&m_Move);
}

CMouseMgr::~CMouseMgr() { Exit(); }

void CMouseMgr::Init()
{
    // Deleting first lets Init run again without leaking the earlier device.
    delete m_pMouse;
    m_pMouse = new (std::nothrow) IzMouse;
    m_Inside = 0;
    ClearVector(&m_Pos);
    ClearVector(&m_PrevPos);
    ClearVector(&m_Move);
    m_Present = m_pMouse ? 1 : 0;
}

void CMouseMgr::Exit()
{
    delete m_pMouse;
    m_pMouse = nullptr;
    m_Present = 0;
    m_Inside = 0;
}

void CMouseMgr::Update()
{
    // Taken before the new reading, so m_PrevPos holds the position of the previous update.
    m_PrevPos = m_Pos;
    if (m_pMouse) {
        const int x = m_pMouse->GetPositionX(), y = m_pMouse->GetPositionY(), z = m_pMouse->GetPositionZ();
        unsigned width, height;
        GetResolution(&width, &height);
        if (x >= 0 && x < int(width) && y >= 0 && y < int(height)) {
            m_Inside = 1;
            m_Pos.x = float(x);
            m_Pos.y = float(y);
            m_Pos.z = float(z);
            m_Move.x = float(m_pMouse->GetDifferenceX());
            m_Move.y = float(m_pMouse->GetDifferenceY());
            m_Move.z = float(m_pMouse->GetDifferenceZ());
        } else {
            // Outside the render area the position and movement keep the last values read inside
            // it.
            m_Inside = 0;
        }
    }
    // Cleared before the null test, so that without a device no button stays down.
    m_On = m_Press = m_Release = m_Repeat = 0;
    if (!m_pMouse)
        return;
    for (int b = 0; b < 3; ++b) {
        const auto button = IzMouseButtonNum(b);
        const uint8_t bit = uint8_t(1u << b);
        if (m_pMouse->On(button))
            m_On |= bit;
        if (m_pMouse->Press(button))
            m_Press |= bit;
        if (m_pMouse->Release(button))
            m_Release |= bit;
        if (m_pMouse->Repeat(button))
            m_Repeat |= bit;
    }
}

void CMouseMgr::GetPosition(KfVectorNNGL* out) const { *out = m_Pos; }

void CMouseMgr::GetPositionD(KfVectorNNGL* out) const { *out = m_Move; }

void PadInit()
{
    MakePads();
    // PadUpdate counts this 2, 1, 0 and makes the pads again on reaching 0.
    g_iPadsRecleateDelay = 3;
    g_Mouse.Init();
}

void PadExit()
{
    for (IzPad*& pad : g_pPads) {
        delete pad;
        pad = nullptr;
    }
    g_Mouse.Exit();
}

void PadUpdate()
{
    g_Mouse.Update();
    // The first test stops the counter at 0, so the pads are made again once per PadInit.
    if (g_iPadsRecleateDelay >= 1 && --g_iPadsRecleateDelay == 0)
        MakePads();
}
