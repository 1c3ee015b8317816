// The cabinet's system switches as one word: bit 0 the board's TEST push switch,
// bit 1 its SERVICE push switch, bit 7 the I/O board's TEST switch, bit 16 player 1's
// SERVICE switch on the I/O board. 0 while the JVS side has not started, so TEST
// cannot end the program during the first power-on frames.
#pragma once

#include "game/frame/shared/AppHooks.h"

constexpr int SWSYS_TEST = 0x81;
constexpr int SWSYS_SERVICE = 0x10002;

int GetSwSysOn();      // held now
int GetSwSysPress();   // pressed since the last switch read
#if VARN_TESTMODE_BUILD
int GetSwSysRelease(); // released since the last switch read
#endif
