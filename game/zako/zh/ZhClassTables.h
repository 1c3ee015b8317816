// The motions of the leaping zako ZH05A in its bank (188), and what its states need of
// them, read by the content tools without the game.
#pragma once

#include <vector>

#include "game/enemy/ZnAllTables.h"

constexpr int ZH05A_BANK = 188;
constexpr int ZH05A_MILD_BANK = 39;
constexpr int ZH05A_FIRST_MOTION = 8;
constexpr int ZH05A_LAST_MOTION = 39;
// The walks (approach, run, appearance) and the back-off carry their root.
constexpr int ZH05A_MOT_WALK = 31;
constexpr int ZH05A_MOT_BACK = 25;
// The strikes' leaps and the frame each hurts at; the grab's hold lets go at its frame.
constexpr int ZH05A_MOT_LEAP[3] = {12, 14, 24};
constexpr float ZH05A_HIT_FRAME[3] = {41.0f, 45.0f, 41.0f};
constexpr int ZH05A_MOT_GRAB_HOLD = 19;
constexpr float ZH05A_GRAB_RELEASE_FRAME = 83.0f;

inline int Zh05A_MotionNeeds(SZnMotionNeed* out, int capacity)
{
    std::vector<SZnMotionNeed> needs;
    for (int m = ZH05A_FIRST_MOTION; m <= ZH05A_LAST_MOTION; ++m)
        ZnMotionNeed_Add(needs, ZH05A_BANK, m, 1, m == ZH05A_MOT_WALK || m == ZH05A_MOT_BACK);
    // A frame a state waits for must be reached before the motion ends.
    for (int k = 0; k < 3; ++k)
        ZnMotionNeed_Add(needs, ZH05A_BANK, ZH05A_MOT_LEAP[k], int(ZH05A_HIT_FRAME[k]) + 2, false);
    ZnMotionNeed_Add(needs, ZH05A_BANK, ZH05A_MOT_GRAB_HOLD, int(ZH05A_GRAB_RELEASE_FRAME) + 2, false);
    return ZnMotionNeed_Put(needs, out, capacity);
}
