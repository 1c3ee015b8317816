// The simulated JVS bus as the simulated baseboard's firmware drives it.
#pragma once

#include "platform/PlSimBoard.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Delivers one unescaped packet (SYNC to SUM) to the bus and returns the unescaped
// response frame, or an empty one when no board answers (broadcast reset, unknown
// address). fault, when given, shapes the response.
std::vector<uint8_t> PlSimJvsDeliver(const uint8_t* packet, size_t length, const PlSimJvsFault* fault);
// The sense line: 1 all boards addressed, 2 no board, 3 an unaddressed board remains.
uint32_t PlSimJvsSense();
// Takes the first queued fault that applies to a packet for node; false when none.
bool PlSimJvsTakeFault(int node, PlSimJvsFault* fault);
// Power-on state with the given number of boards.
void PlSimJvsReset(int boards);

// What the desk (PlSimCabinet) reads into board 0: its switches and analog channels
// replace the board's, its coins are added to the slot counters.
struct PlSimJvsDeskInput {
    uint8_t system = 0;
    uint8_t player[2][2] = {};
    uint16_t analog[8] = {};
    uint16_t coinsAdded[2] = {};
};
// Applies desk input to board 0 unless a script holds the board; false when refused.
bool PlSimJvsApplyDesk(const PlSimJvsDeskInput& input);
// Whether a test took the board (reset or any input setter); the desk leaves it alone.
bool PlSimJvsIsScripted();
void PlSimJvsSetScripted(bool scripted);

// The parts of the board's power cycle (PlSimBoardReset) kept by the other units.
void PlSimBaseboardResetState();
void PlSimChipsetResetState();
