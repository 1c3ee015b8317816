// The pipe, rock and drum carrier, zako type 21: what its create flags make of it and
// the hit points of what it carries, kept apart from its states so that they can be
// checked on their own.
#pragma once

#include <cstdint>

// Create flags: bit 24 the pipe; bits 25-27 a rock, bits 28-30 a drum (the drum wins
// when both are given); the first and last bit of each group also say whether the
// zako stays after its object is gone or backs away and vanishes.
constexpr uint32_t ZT03A_CF_PIPE = 0x1000000;
constexpr uint32_t ZT03A_CF_ROCK_STAY = 0x2000000, ZT03A_CF_ROCK = 0x4000000, ZT03A_CF_ROCK_VANISH = 0x8000000;
constexpr uint32_t ZT03A_CF_DRUM_STAY = 0x10000000, ZT03A_CF_DRUM = 0x20000000,
                   ZT03A_CF_DRUM_VANISH = 0x40000000;
// The pipe reaches this much further, and widens the body to 8.8 from 6.8.
constexpr float ZT03A_PIPE_REACH = 12.0f;

enum EZt03ACarry : int32_t { ZT03A_CARRY_NONE = 0, ZT03A_CARRY_ROCK = 1, ZT03A_CARRY_DRUM = 2 };

struct SZt03AKind {
    int32_t pipe;     // fights with the pipe
    EZt03ACarry carry;
    int32_t stay;     // stays after its object is gone
    int32_t vanish;   // backs away and vanishes after the throw or drop
    float attackDist; // its reach
    float radius;     // its body
};
SZt03AKind Zt03A_Kind(uint32_t createFlags, float typeAttackDist);

// Hit points by the players playing (2 for both) and the game difficulty: the rock's
// as the drum thrower's drum, the carried drum's sturdier.
int Zt03A_RockHP(int playersNow, int difficulty);
int Zt03A_DrumHP(int playersNow, int difficulty);
