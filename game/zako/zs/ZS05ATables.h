// The motions and frames of the warping laser crawler ZS05A (zako type 29: bank 226,
// which also holds its laser disc, and the crawlers' bank 227 for its deaths) as data,
// shared by the states and by the content tools that write the motions.
#pragma once

#include <cstdint>
#include <vector>

#include "game/enemy/ZnAllTables.h"
#include "game/zako/zs/ZS01ATables.h"

constexpr int32_t ZS05A_BANK = 226;

constexpr int16_t ZS05A_MOT_APPEAR_JUMP = 7;
constexpr int16_t ZS05A_MOT_THROW_R = 8;
constexpr int16_t ZS05A_MOT_THROW_L = 9;
constexpr int16_t ZS05A_MOT_THROW_LR = 10;
constexpr int16_t ZS05A_MOT_ATTACK = 11;   // also the warp kick
constexpr int16_t ZS05A_MOT_BACK = 12;
constexpr int16_t ZS05A_MOT_WAIT = 13;
constexpr int16_t ZS05A_MOT_WALK = 14;
// Bank 227, by the death variant.
constexpr int16_t ZSALL_MOT_DEAD[2] = {1, 3};
constexpr int16_t ZSALL_MOT_DEAD_LAND[2] = {2, 4};

// The release frames of the throws, the one-laser attack's and the kick's hurting time.
constexpr float ZS05A_RELEASE_FRAME = 60.0f;
constexpr float ZS05A_RELEASE_LR_B = 58.0f;
constexpr float ZS05A_RELEASE_LR_A = 121.0f;
constexpr float ZS05A_RELEASE_ATTACK = 61.0f;
constexpr float ZS05A_KICK_TIME = 61.0f;

// Every motion the states play with the frames it must reach, in motion order. Fills
// up to `capacity`; answers the full count.
inline int Zs05A_MotionNeeds(SZnMotionNeed* out, int capacity)
{
    std::vector<SZnMotionNeed> needs;
    constexpr int kNearEnd = 24;
    auto plays = [&](int bank, int motion, bool travels) { ZnMotionNeed_Add(needs, bank, motion, 1, travels); };
    auto past = [&](int motion, float frame) {
        ZnMotionNeed_Add(needs, ZS05A_BANK, motion, int(frame) + 2 + kNearEnd + 1, false);
    };
    plays(ZS05A_BANK, ZS05A_MOT_APPEAR_JUMP, false);
    plays(ZS05A_BANK, ZS05A_MOT_BACK, true);
    plays(ZS05A_BANK, ZS05A_MOT_WAIT, false);
    plays(ZS05A_BANK, ZS05A_MOT_WALK, true);
    past(ZS05A_MOT_THROW_R, ZS05A_RELEASE_FRAME);
    past(ZS05A_MOT_THROW_L, ZS05A_RELEASE_FRAME);
    past(ZS05A_MOT_THROW_LR, ZS05A_RELEASE_LR_A);
    past(ZS05A_MOT_ATTACK, ZS05A_KICK_TIME);
    for (int k = 0; k < 2; ++k) {
        plays(ZSALL_BANK, ZSALL_MOT_DEAD[k], false);
        plays(ZSALL_BANK, ZSALL_MOT_DEAD_LAND[k], false);
    }
    return ZnMotionNeed_Put(needs, out, capacity);
}
