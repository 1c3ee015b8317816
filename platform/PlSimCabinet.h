// The simulated cabinet for a person at a desk: JVS I/O board 0 of the simulated bus
// takes gun 1 from the mouse and the start, service, test and coin switches from the
// keyboard.
//
// The desk is read through an X connection of its own, by asking the server for the
// pointer and the keyboard state (never by taking events), so the game's own keyboard
// and mouse servers still see every event. It is read each time the simulated bus
// delivers a packet to a board, so the game sees it at its usual JVS poll.
//
// Board 0, while the desk drives it:
//   analog 0, 1    gun 1 x and y: the pointer over the attached window, left/top edge
//                  0x0C00, right/bottom edge 0xF400 (the gun calibration's defaults,
//                  so an uncalibrated game puts its aim under the pointer)
//   analog 2, 3    gun 2 x and y: the centre, 0x8000
//   analog 4 - 7   both guns' speed sensors at rest, 0x8000
//   player 1       byte 1: bit 7 start (key 1), bit 6 service (F1), bit 1 trigger
//                  (left button), bit 0 screen-out (pointer outside the window);
//                  byte 2: bit 7 gun button (right button)
//   player 2       byte 1: bit 7 start (key 2), bit 0 screen-out (always: no gun)
//   system byte    bit 7 test (F2)
//   coin slots     key 5 adds one coin to slot 1, key 6 to slot 2, once per press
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

// The gun channel value for a pointer coordinate: 0 to extent - 1 mapped linearly onto
// the calibration's edges, 10 significant bits left aligned.
unsigned short PlSimCabinetGunValue(int position, int extent);
