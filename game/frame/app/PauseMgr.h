// The pause level: the top of a small stack of 16-bit levels. 0 runs, 1 is the
// tutorial's caption pause, 2 the continue countdown, 3 a full pause. The game's
// tasks skip their frame work while it is not 0 (the game manager and the players
// only from 3; the fog's easing, the blur and the glare run on). The game writes the
// level at the top directly; nothing raises the toggle request.
#pragma once

#include <cstdint>

class CPauseMgr {
public:
    CPauseMgr();
    ~CPauseMgr();
    void Init();
    void InitLevel();
    void Main();
    int CheckPauseOn();
    int CheckPauseOff();
    void PopLevel();
    uint16_t GetLevel() const { return m_Level[m_Top & 3]; }

    uint16_t m_Level[4];
    uint16_t m_Top;
    uint8_t m_Paused;
    uint8_t m_ToggleRequest;
    int8_t m_Delay;
};

extern CPauseMgr g_CPauseMgr;
