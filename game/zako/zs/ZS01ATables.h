// The motions and frames of the jumping crawler ZS01A (zako type 25, bank 222) and the
// crawlers' shared resident bank (227) as data: constant, with one small reader shared
// by the states and by the content tools that write and check the motions they play.
#pragma once

#include <cstdint>
#include <vector>

#include "game/enemy/ZnAllTables.h"

// ---- The crawlers' resident bank ----

constexpr int32_t ZSALL_BANK = 227;
constexpr int32_t ZSALL_EXSHADOW_ITEM = 0;
// The blob shadow of every crawler: bank 60's variant.
constexpr int32_t CRAWLER_SHADOW_BANK = 60;

// ---- ZS01A (type 25) ----

constexpr int32_t ZS01A_BANK = 222;
constexpr int32_t ZS01A_MILD_BANK = 50;

constexpr int16_t ZS01A_MOT_CATCH_BEGIN = 4;
constexpr int16_t ZS01A_MOT_ATTACK_BEGIN = 7;
constexpr int16_t ZS01A_MOT_ATTACK_BEGIN_CEIL = 12;
constexpr int16_t ZS01A_MOT_BITE = 14;
constexpr int16_t ZS01A_MOT_DEAD[4] = {15, 16, 17, 18};   // 17 and 18 the heavy deaths
constexpr int16_t ZS01A_MOT_LAND[2] = {20, 21};           // by a coin: set gives 21
constexpr int16_t ZS01A_MOT_LAND_HEAVY[2] = {22, 23};     // set gives 23
constexpr int16_t ZS01A_MOT_WALK_FLOOR = 24;
constexpr int16_t ZS01A_MOT_DAMAGE_HEAD[2] = {25, 26};    // part codes 3 and 4
constexpr int16_t ZS01A_MOT_DAMAGE_BODY[2] = {27, 28};    // the other codes
constexpr int16_t ZS01A_MOT_DAMAGE_ARM[2] = {29, 30};     // part codes 5 and 6
constexpr int16_t ZS01A_MOT_IDLE[2] = {31, 32};           // set gives 32
constexpr int16_t ZS01A_MOT_APPEAR_HOLE[2] = {33, 34};
constexpr int16_t ZS01A_MOT_APPEAR_UP[4] = {37, 38, 39, 40};
constexpr int16_t ZS01A_MOT_APPEAR_SHUTTER = 40;
constexpr int16_t ZS01A_MOT_APPEAR_HALLWAY[2] = {41, 42};
constexpr int16_t ZS01A_MOT_FLY = 43;
constexpr int16_t ZS01A_MOT_FLY_CEIL = 45;
constexpr int16_t ZS01A_MOT_CATCH_FLY = 47;
constexpr int16_t ZS01A_MOT_CATCH_END = 57;
constexpr int16_t ZS01A_MOT_ATTACK_END = 58;
constexpr int16_t ZS01A_MOT_ATTACK_END_B = 59;
constexpr int16_t ZS01A_MOT_ATTACK_END_CEIL = 60;
constexpr int16_t ZS01A_MOT_WAIT_SIDE_1 = 62;
constexpr int16_t ZS01A_MOT_WAIT_SIDE_2 = 68;
constexpr int16_t ZS01A_MOT_HUG = 73;
constexpr int16_t ZS01A_MOT_GOBACK = 75;
constexpr int16_t ZS01A_MOT_GOBACK_B = 76;
constexpr int16_t ZS01A_MOT_GOBACK_CEIL = 77;
constexpr int16_t ZS01A_MOT_WAIT = 81;
constexpr int16_t ZS01A_MOT_WALK_WALL = 84;
constexpr int16_t ZS01A_MOT_CATCH_POSE = 86;

// Frames of the leaps (the state timer divided by these), the strike's and the bite's
// motion frames, the grab's pose change and the ceiling strike's start in the leap.
constexpr float ZS01A_LEAP_FRAMES = 40.0f;
constexpr float ZS01A_RETURN_FRAMES = 50.0f;
constexpr float ZS01A_CATCH_LEAP_FRAMES = 28.0f;
constexpr float ZS01A_CATCH_RETURN_FRAMES = 60.0f;
constexpr float ZS01A_STRIKE_FRAME = 29.0f;
constexpr float ZS01A_BITE_FRAME = 58.0f;
constexpr float ZS01A_CATCH_POSE_TIME = 10.0f;
constexpr float ZS01A_CEILING_STRIKE_TIME = 32.0f;
// The heavy deaths land on their own motions past this frame.
constexpr float ZS01A_HEAVY_LAND_FRAME = 30.0f;

// Every motion the type's states play, each named once with the frames it must reach
// and whether it carries its root (only the walks: the states move the body by code),
// in motion order. Fills up to `capacity`; answers the full count.
inline int Zs01A_MotionNeeds(SZnMotionNeed* out, int capacity)
{
    std::vector<SZnMotionNeed> needs;
    // A motion a state watches to a frame must run past it by the blend window that
    // would end the state at its near end.
    constexpr int kNearEnd = 24;
    auto plays = [&](int motion, bool travels) { ZnMotionNeed_Add(needs, ZS01A_BANK, motion, 1, travels); };
    auto past = [&](int motion, float frame) {
        ZnMotionNeed_Add(needs, ZS01A_BANK, motion, int(frame) + 2 + kNearEnd + 1, false);
    };
    plays(ZS01A_MOT_WALK_FLOOR, true);
    plays(ZS01A_MOT_WALK_WALL, true);
    for (int m : {ZS01A_MOT_CATCH_BEGIN, ZS01A_MOT_ATTACK_BEGIN, ZS01A_MOT_ATTACK_BEGIN_CEIL, ZS01A_MOT_CATCH_END,
                  ZS01A_MOT_ATTACK_END, ZS01A_MOT_ATTACK_END_B, ZS01A_MOT_ATTACK_END_CEIL, ZS01A_MOT_WAIT_SIDE_1,
                  ZS01A_MOT_WAIT_SIDE_2, ZS01A_MOT_WAIT, ZS01A_MOT_CATCH_POSE, ZS01A_MOT_GOBACK_B,
                  ZS01A_MOT_APPEAR_SHUTTER})
        plays(m, false);
    for (const int16_t* list : {ZS01A_MOT_LAND, ZS01A_MOT_LAND_HEAVY, ZS01A_MOT_DAMAGE_HEAD, ZS01A_MOT_DAMAGE_BODY,
                                ZS01A_MOT_DAMAGE_ARM, ZS01A_MOT_IDLE, ZS01A_MOT_APPEAR_HOLE, ZS01A_MOT_APPEAR_HALLWAY})
        for (int k = 0; k < 2; ++k)
            plays(list[k], false);
    for (int16_t m : ZS01A_MOT_APPEAR_UP)
        plays(m, false);
    // The heavy deaths' landings depend on a frame past 30.
    for (int16_t m : ZS01A_MOT_DEAD)
        past(m, ZS01A_HEAVY_LAND_FRAME);
    // The leaps play their motions through the leap; the ceiling's strike motion starts
    // 32 frames into the leap and strikes at 29 in the next state.
    past(ZS01A_MOT_FLY, ZS01A_LEAP_FRAMES);
    past(ZS01A_MOT_FLY_CEIL, ZS01A_LEAP_FRAMES);
    past(ZS01A_MOT_HUG, ZS01A_LEAP_FRAMES - ZS01A_CEILING_STRIKE_TIME + ZS01A_STRIKE_FRAME);
    past(ZS01A_MOT_GOBACK, ZS01A_RETURN_FRAMES);
    past(ZS01A_MOT_GOBACK_CEIL, ZS01A_RETURN_FRAMES);
    // The grab's leap motion also plays the return backward from its end.
    past(ZS01A_MOT_CATCH_FLY, ZS01A_CATCH_RETURN_FRAMES * 1.5f);
    past(ZS01A_MOT_BITE, ZS01A_BITE_FRAME);
    return ZnMotionNeed_Put(needs, out, capacity);
}
