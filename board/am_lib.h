// Start and end of the board platform library: the I/O privilege, the chipset's
// general-purpose and power-management port bases, and the baseboard.
#pragma once

#include <cstdint>

extern const char* amLibVersion;
extern int amLibDebugLevel;

// Optional set-up of amLibInit; without one both steps run.
struct AM_LIB_INIT_PARAM {
    int reserved;      // not read
    int probeChipset;  // non-zero: read the chipset's configuration space
    int openBaseboard; // non-zero: open the baseboard
};

struct AM_LIB_CONTEXT {
    int started;
    int chipsetKnown;
    uint16_t gpioBase;
    uint16_t pmBase;
    int baseboard;
};

extern AM_LIB_CONTEXT amLibContext;

int amLibInit(const AM_LIB_INIT_PARAM* param);
int amLibExit();
int amLibIsBasebdAvailable();
