// The DIP switches (and the push switches on the same lines) and the two LEDs on the
// chipset's general-purpose I/O lines.
#pragma once

#include <cstdint>

extern const char* amDipswVersion;
extern int amDipswDebugLevel;

struct AM_DIPSW_CONTEXT {
    int enabled;
    uint32_t savedUseSelect;
    uint32_t savedUseSelect2;
    uint32_t savedPm;
};

int amDipswInit();
int amDipswExit();
int amDipswGetData(uint8_t* out);
int amDipswSetLed(uint8_t bits);
