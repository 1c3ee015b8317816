// The game's own random streams, apart from the math library's pair: a float stream
// for decisions with a given probability and an integer stream drawn inline wherever
// the game needs an integer. The tutorial sets and restores both states to replay
// recorded input with the same outcomes.
#pragma once

#include <cstdint>

extern uint64_t _zell_random_seed;
extern uint64_t _zell_random_seed_int;

// Steps a state: state * 0x5851F42D4C957F2D + 1; the draw is the upper word with the
// sign bit cleared.
inline uint32_t ZellRandomStep(uint64_t* state)
{
    *state = *state * ((0x5851F42DULL << 32) | 0x4C957F2DULL) + 1u;
    return static_cast<uint32_t>(*state >> 32) & 0x7FFFFFFFu;
}

// The float stream's draw: 0 to just below 1.
inline float ZellRandomF() { return static_cast<float>(ZellRandomStep(&_zell_random_seed)) * 0x1p-31f; }

// The integer stream's inline draw: 0 to n - 1 (n above 0).
inline int ZellRandomI(int n) { return static_cast<int>(ZellRandomStep(&_zell_random_seed_int) % static_cast<uint32_t>(n)); }

// 1 with probability p: 0 for p 0 or not a number and 1 for p above 1, both without
// a draw; otherwise a draw of the float stream at most p.
int ZellRandomB(float p);
// Set a stream's state; the previous state is returned.
uint64_t ZellRandomSeed(uint64_t state);
uint64_t ZellRandomSeedI(uint64_t state);

// The chunk id the cell-sprite essence answers to: "DBLK", 'D' in the top byte.
unsigned int essenceCS_GetMatchingID();

// Three empty classes the program image carries.
class BUS_RAM {
public:
    BUS_RAM();
};
class FLOG_RAM {
public:
    FLOG_RAM();
};
class BELL_RAM {
public:
    BELL_RAM();
};
