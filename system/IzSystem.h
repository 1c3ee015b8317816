// Start and end of the system library as a whole. The application frame calls
// the Win forms first thing in Create and last thing in Finalize.
#pragma once

#include <cstdint>

// The work area handed to the math library's scratch stack.
extern uint8_t _iz_stack_work[65536];

// Brings up, in this order: the math library's notifications, its scratch
// stack, constants and random states, the error output, the block-heap module
// and the system timer. 1 on success, 0 when the system timer does not start
// (the steps before it stay done).
int IzSystemInit();
// Resets the heap module, then the error module; 1.
int IzSystemFinish();
int IzSystemInitWin(void* unused);
int IzSystemFinishWin();
