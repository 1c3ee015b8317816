// What the shared managers ask of the program they are built into. The program
// defines these (the game's frame, the test program's main, or a test of its own).
#pragma once

#ifndef VARN_TESTMODE_BUILD
#error "game/ headers need VARN_TESTMODE_BUILD (set by the game_shared libraries)"
#endif

// Absolute value; the screen-ratio match uses it.
float IzAbs(float v);

#if VARN_TESTMODE_BUILD
// The test program's view of the I/O board: present, started, and the record of
// the start.
int AppCheckJvsHave();
int AppCheckJvsEnable();
void AppSetJvsEnable(unsigned enable);
#else
// Sets the application's exit flag: the game ends after the current frame. The
// game frame answers it.
void AppRequestExit();
#endif
