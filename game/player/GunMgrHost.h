// What the gun manager asks of game parts that come later (mode controller, game
// manager, demo, pause manager, mouse manager, development pad, game random numbers,
// debug print). Until those parts install their answers, the neutral host says: power-on
// mode, stage 0 scene 0, no demo, not paused, no mouse, an idle pad, and nothing is
// printed or seeded.
#pragma once

#include "game/frame/shared/AppHooks.h"

#include <cstdint>

struct GunMgrMouseState {
    float x, y;      // render coordinates
    uint8_t held;    // bit 0 button 0, bit 1 button 1, bit 2 button 2
    uint8_t pressed; // newly pressed this frame
};

class CGunMgrHost {
public:
    virtual ~CGunMgrHost() = default;
    virtual int GetMainMode() { return 0; }
    virtual int GetStageNo() { return 0; }
    virtual int GetSceneNo() { return 0; }
    virtual int GetDemoNo() { return -1; }
    virtual int GetPauseLevel() { return 0; }
    // 0 without a mouse (the state is then left alone).
    virtual int GetMouse(GunMgrMouseState*) { return 0; }
    // Development pad of port 0: analog channel value and the button word.
    virtual int GetPadAnalog(int) { return 0; }
    virtual unsigned GetPadButtons() { return 0; }
    // The game's two random streams (the first, then the integer one).
    virtual void SetGameRandomSeeds(uint64_t, uint64_t) {}
    virtual void DebugPrint(int, int, const char*) {}
};

// Installs a host; null puts the neutral one back. Returns the one installed before.
CGunMgrHost* GunMgrHost_Install(CGunMgrHost* host);
CGunMgrHost* GunMgr_GetHost();
