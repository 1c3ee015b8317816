// The motions and frames of the leaping knife zako ZS03A (zako type 27: bank 224, and
// the crawlers' bank 227 for its deaths and flinches) as data, shared by the states and
// by the content tools that write the motions.
#pragma once

#include <cstdint>
#include <vector>

#include "game/enemy/ZnAllTables.h"
#include "game/zako/zs/ZS01ATables.h"

constexpr int32_t ZS03A_BANK = 224;
constexpr int32_t ZS03A_MILD_BANK = 52;
// Its effect set's entries: the spins of side 1 and 2, then the knife's glints.
constexpr int32_t ZS03A_EFFECT_TRUNKS = 5;

constexpr int16_t ZS03A_MOT_APPEAR_UP = 6;
constexpr int16_t ZS03A_MOT_A_BEGIN = 7;
constexpr int16_t ZS03A_MOT_A_JUMP = 8;
constexpr int16_t ZS03A_MOT_A_STAB = 9;
constexpr int16_t ZS03A_MOT_A_GOBACK = 10;
constexpr int16_t ZS03A_MOT_A_END = 11;
// The spinning attack by motion side (1, 2): begin, leap, wall landing, spin, return.
constexpr int16_t ZS03A_MOT_SPIN[2][5] = {{12, 13, 14, 15, 16}, {18, 19, 20, 21, 22}};
constexpr int16_t ZS03A_MOT_SPIN_END = 17;
constexpr int16_t ZS03A_MOT_BACK = 24;
constexpr int16_t ZS03A_MOT_WAIT = 25;
constexpr int16_t ZS03A_MOT_APPROACH = 26;
// Bank 227: the deaths and landings by variant, the flinch blends, the full flinches
// of part codes 5 and 6.
constexpr int16_t ZS03A_MOT_DEAD[2] = {1, 3};
constexpr int16_t ZS03A_MOT_DEAD_LAND[2] = {2, 4};
constexpr int16_t ZS03A_MOT_DAMAGE_BLEND[3] = {5, 6, 7};
constexpr int16_t ZS03A_MOT_DAMAGE_FULL[2] = {8, 9};

// The knife's glint changes at these frames of the approach.
constexpr float ZS03A_KNIFE_FRAMES[3] = {6.0f, 27.0f, 48.0f};
// The leaps in frames.
constexpr float ZS03A_LEAP_FRAMES = 35.0f;
constexpr float ZS03A_GOBACK_FRAMES = 22.0f;
constexpr float ZS03A_SIDE_LEAP_FRAMES = 13.0f;
constexpr float ZS03A_SPIN_FRAMES = 25.0f;
constexpr float ZS03A_SPIN_GOBACK_FRAMES = 42.0f;

// Every motion the states play with the frames it must reach, in motion order. Fills
// up to `capacity`; answers the full count.
inline int Zs03A_MotionNeeds(SZnMotionNeed* out, int capacity)
{
    std::vector<SZnMotionNeed> needs;
    auto plays = [&](int bank, int motion, bool travels, int frames = 1) {
        ZnMotionNeed_Add(needs, bank, motion, frames, travels);
    };
    for (int m : {ZS03A_MOT_APPEAR_UP, ZS03A_MOT_A_BEGIN, ZS03A_MOT_A_JUMP, ZS03A_MOT_A_STAB, ZS03A_MOT_A_GOBACK,
                  ZS03A_MOT_A_END, ZS03A_MOT_SPIN_END, ZS03A_MOT_WAIT})
        plays(ZS03A_BANK, m, false);
    for (const auto& side : ZS03A_MOT_SPIN)
        for (int16_t m : side)
            plays(ZS03A_BANK, m, false);
    plays(ZS03A_BANK, ZS03A_MOT_BACK, true);
    // The approach shows all its glints.
    plays(ZS03A_BANK, ZS03A_MOT_APPROACH, true, int(ZS03A_KNIFE_FRAMES[2]) + 12);
    for (int k = 0; k < 2; ++k) {
        plays(ZSALL_BANK, ZS03A_MOT_DEAD[k], false);
        plays(ZSALL_BANK, ZS03A_MOT_DEAD_LAND[k], false);
        plays(ZSALL_BANK, ZS03A_MOT_DAMAGE_FULL[k], false);
    }
    for (int16_t m : ZS03A_MOT_DAMAGE_BLEND)
        plays(ZSALL_BANK, m, false);
    return ZnMotionNeed_Put(needs, out, capacity);
}
