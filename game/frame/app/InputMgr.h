// The game's per-frame input glue: the two pad clients with the game's virtual-key
// table, made again on the third frame; and the development mouse in render
// coordinates with its button edges.
#pragma once

#include "kf_varn/KfTypes.h"

#include <cstdint>

class IzMouse;
class IzPad;
struct IzPadVirtualKey;

// Button bits of the mouse manager's bytes.
constexpr uint8_t MOUSEMGR_BUTTON0 = 1, MOUSEMGR_BUTTON1 = 2, MOUSEMGR_BUTTON2 = 4;

class CMouseMgr {
public:
    CMouseMgr();
    ~CMouseMgr();
    void Init();
    void Exit();
    void Update();
    void GetPosition(KfVectorNNGL* out) const;
    // The movement of the last frame.
    void GetPositionD(KfVectorNNGL* out) const;

    IzMouse* m_pMouse;
    int32_t m_Present;
    int32_t m_Inside;
    KfVectorNNGL m_Pos;
    KfVectorNNGL m_PrevPos;
    KfVectorNNGL m_Move;
    uint8_t m_On, m_Press, m_Release, m_Repeat;
};

extern CMouseMgr g_Mouse;
extern IzPad* g_pPads[2];
// Frames until the pads are made again; the third PadUpdate after PadInit does it.
extern int g_iPadsRecleateDelay;
extern const IzPadVirtualKey Pad_VK_Config[];

// Repeat delay and interval of the game's pads, in frames; the analog dead zone.
constexpr float PAD_REPEAT_START = 30.0f;
constexpr float PAD_REPEAT_INTERVAL = 4.0f;
constexpr int16_t PAD_ANALOG_DEAD_ZONE = 32;

void PadInit();
void PadExit();
void PadUpdate();
