// The motions and frames of the grabbing crawler ZS02A (zako type 26, bank 223) as
// data, shared by the states and by the content tools that write the motions.
#pragma once

#include <cstdint>
#include <vector>

#include "game/enemy/ZnAllTables.h"

constexpr int32_t ZS02A_BANK = 223;
constexpr int32_t ZS02A_MILD_BANK = 51;

// Ordinary / special-surface variant.
constexpr int16_t ZS02A_MOT_WAIT[2] = {29, 30};   // a coin: set gives 30
constexpr int16_t ZS02A_MOT_WAIT_SPECIAL = 31;
constexpr int16_t ZS02A_MOT_WALK = 27;
constexpr int16_t ZS02A_MOT_WALK_SPECIAL = 28;   // also backward, at speed -1
constexpr int16_t ZS02A_MOT_BACK = 17;
constexpr int16_t ZS02A_MOT_STRIKE = 6;
constexpr int16_t ZS02A_MOT_STRIKE_SPECIAL = 16;
constexpr int16_t ZS02A_MOT_DAMAGE[3] = {21, 22, 23};
constexpr int16_t ZS02A_MOT_DAMAGE_SPECIAL[3] = {24, 25, 26};
constexpr int16_t ZS02A_MOT_CROUCH = 7;
constexpr int16_t ZS02A_MOT_LEAP[2] = {9, 10};
constexpr int16_t ZS02A_MOT_CLING = 11;
constexpr int16_t ZS02A_MOT_HUG = 12;
constexpr int16_t ZS02A_MOT_FINISH = 13;
constexpr int16_t ZS02A_MOT_RETURN = 14;
constexpr int16_t ZS02A_MOT_LAND = 15;
constexpr int16_t ZS02A_MOT_DEAD = 19;
constexpr int16_t ZS02A_MOT_DEAD_LAND = 20;

// The leap and the return in frames, the frame of the hug that hurts (also how long
// before the struggle limit the hug starts), the strike's frame in the state.
constexpr float ZS02A_LEAP_FRAMES = 30.0f;
constexpr float ZS02A_RETURN_FRAMES = 31.0f;
constexpr float ZS02A_HUG_FRAME = 71.0f;
constexpr float ZS02A_STRIKE_TIME = 68.0f;

// Every motion the states play with the frames it must reach, in motion order. Fills
// up to `capacity`; answers the full count.
inline int Zs02A_MotionNeeds(SZnMotionNeed* out, int capacity)
{
    std::vector<SZnMotionNeed> needs;
    constexpr int kNearEnd = 24;
    auto plays = [&](int motion, bool travels) { ZnMotionNeed_Add(needs, ZS02A_BANK, motion, 1, travels); };
    auto past = [&](int motion, float frame) {
        ZnMotionNeed_Add(needs, ZS02A_BANK, motion, int(frame) + 2 + kNearEnd + 1, false);
    };
    for (int m : {ZS02A_MOT_WALK, ZS02A_MOT_WALK_SPECIAL, ZS02A_MOT_BACK})
        plays(m, true);
    for (int m : {ZS02A_MOT_WAIT[0], ZS02A_MOT_WAIT[1], ZS02A_MOT_WAIT_SPECIAL, ZS02A_MOT_CROUCH, ZS02A_MOT_LEAP[0],
                  ZS02A_MOT_LEAP[1], ZS02A_MOT_CLING, ZS02A_MOT_FINISH, ZS02A_MOT_RETURN, ZS02A_MOT_LAND,
                  ZS02A_MOT_DEAD, ZS02A_MOT_DEAD_LAND})
        plays(m, false);
    for (int k = 0; k < 3; ++k) {
        plays(ZS02A_MOT_DAMAGE[k], false);
        plays(ZS02A_MOT_DAMAGE_SPECIAL[k], false);
    }
    past(ZS02A_MOT_HUG, ZS02A_HUG_FRAME);
    past(ZS02A_MOT_STRIKE, ZS02A_STRIKE_TIME);
    past(ZS02A_MOT_STRIKE_SPECIAL, ZS02A_STRIKE_TIME);
    return ZnMotionNeed_Put(needs, out, capacity);
}
