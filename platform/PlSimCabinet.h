// The simulated cabinet for a person at a desk: JVS I/O board 0 of the simulated bus
// takes the guns from the mouse and the start, service, test and coin switches from the
// keyboard, and the window's title shows the board's lamp and motor outputs.
//
// The desk is read through an X connection of its own, by asking the server for the
// pointer and the keyboard state (never by taking events), so the game's own keyboard
// and mouse servers still see every event. It is read each time the simulated bus
// delivers a packet to a board, so the game sees it at its usual JVS poll.
//
// Board 0, while the desk drives it:
//   analog 0, 1    gun 1 x and y: the pointer over the attached window, mapped so that
//                  a game with the default gun calibration (0x0C00 to 0xF400 and its
//                  margin) puts its aim under the pointer
//   analog 2, 3    gun 2 x and y, the same way while F3 has handed it the pointer;
//                  a gun the pointer left keeps its last aim (gun 2 starts at the
//                  centre, 0x8000, off the screen)
//   analog 4 - 7   the guns' speed sensors (4, 5 gun 1; 6, 7 gun 2) at rest, 0x8000;
//                  while F4 is held, the pointer's gun swings 0x7800 either way by turns
//   player 1, 2    byte 1: bit 7 start (keys 1, 2), bit 1 trigger (left button, the
//                  pointer's gun only), bit 0 screen-out (the pointer outside the window,
//                  or where it left that gun); player 1 bit 6 service (F1);
//                  byte 2: bit 7 gun button (right button, the pointer's gun only)
//   system byte    bit 7 test (F2)
//   coin slots     key 5 adds one coin to slot 1, key 6 to slot 2, once per press
//   title          the window's own title, then start lamps (general output bits 7, 4),
//                  gun motors (bits 6, 3) and the pointer's gun, set when they change
//
// The desk drives the board only in a program that attached a window (or the root
// window) and only while no test has taken the board: resetting the simulated board
// (PlSimBoardReset) or setting any of its inputs through PlSimBoard.h hands the board
// to the script for the rest of the process, so tests stay deterministic even when
// they open windows. The environment variable VARN_DESK=0 keeps the desk off.
#pragma once

// Starts the desk for the window the program just created (0: the root window).
// Opens the desk's own X connection on first use; false, silently, when there is no
// display, when VARN_DESK=0 or when a script holds the board.
bool PlSimCabinetAttachWindow(unsigned long xwindow);
// Stops the desk and closes its connection.
void PlSimCabinetDetach();
// True while the desk drives board 0.
bool PlSimCabinetIsActive();
// Reads the desk into board 0 now when the desk is active. The simulated bus calls it
// before it delivers a packet; cheap when the desk is off.
void PlSimCabinetPoll();
// Hands board 0 back from the script to the desk (for tests of the desk itself).
void PlSimCabinetReleaseScriptedControl();

// The gun channel value for a pointer coordinate: with the default calibration the
// game draws its cross at the pointer (to the nearest of its 256 steps across the
// window); 10 significant bits left aligned.
unsigned short PlSimCabinetGunValue(int position, int extent);
