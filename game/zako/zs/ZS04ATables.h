// The hovering attacker ZS04A's motions in its bank (225), and what its states need of
// them, read by the content tools without the game.
#pragma once

#include <vector>

#include "game/enemy/ZnAllTables.h"

constexpr int ZS04A_BANK = 225;
constexpr int ZS04A_MILD_BANK = 53;
constexpr int ZS04A_FIRST_MOTION = 4;
constexpr int ZS04A_LAST_MOTION = 30;
// The scenes' appearances, which carry the body along by their root.
constexpr int ZS04A_MOT_APPEAR[4] = {4, 5, 6, 8};
constexpr int ZS04A_MOT_STRIKE = 9;
constexpr int ZS04A_MOT_RETREAT = 10;
constexpr int ZS04A_MOT_DEAD[3] = {11, 12, 13};
constexpr int ZS04A_MOT_HOVER = 20;
constexpr int ZS04A_MOT_ATTACK_START = 29;
constexpr int ZS04A_MOT_APPROACH = 30;
// The strike hurts at this frame of its motion.
constexpr float ZS04A_STRIKE_FRAME = 75.0f;
// The cue of the appearances and the approach: package 30, cue 0.
constexpr int ZS04A_SE_SWOOP = 0x1E0000;

inline bool Zs04A_IsAppearMotion(int motion)
{
    for (int m : ZS04A_MOT_APPEAR)
        if (m == motion)
            return true;
    return false;
}

inline int Zs04A_MotionNeeds(SZnMotionNeed* out, int capacity)
{
    std::vector<SZnMotionNeed> needs;
    for (int m = ZS04A_FIRST_MOTION; m <= ZS04A_LAST_MOTION; ++m)
        ZnMotionNeed_Add(needs, ZS04A_BANK, m, 1, Zs04A_IsAppearMotion(m));
    // The strike must reach its hurting frame before it finishes, which it does a blend
    // length (24 frames) before its end.
    ZnMotionNeed_Add(needs, ZS04A_BANK, ZS04A_MOT_STRIKE, int(ZS04A_STRIKE_FRAME) + 24 + 2, false);
    return ZnMotionNeed_Put(needs, out, capacity);
}
