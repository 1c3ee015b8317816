// The motions and frames of the ZT family as data: the family's shared bank (its
// appearances, deaths and hit blends) and the types ZT01A to ZT06A on their own banks. Constant data with one small reader, shared by the states and by the
// content tools that write and check the motions the states play.
#pragma once

#include <cstdint>
#include <vector>

#include "game/enemy/ZnAllTables.h"

// ---- The family's bank ----

constexpr int32_t ZTALL_BANK = 234;
constexpr int32_t ZTALL_SHADOW_ITEM = 0;
// The wall death's flights and landings are the human zako's, of the ZN family's bank.
constexpr int32_t ZTALL_WALL_BANK = 210;
constexpr int16_t ZTALL_MOT_ACRYL_WAIT = 1;   // the waiting pose before the centre climb
constexpr int16_t ZTALL_MOT_ACRYL_C_01 = 2;
constexpr int16_t ZTALL_MOT_ACRYL[5] = {3, 4, 5, 6, 7};  // L_01, L_02, L_03, R_02, R_03
constexpr int16_t ZTALL_MOT_FAILURE = 8;      // the grab thrown off; also the knock-over
constexpr int16_t ZTALL_MOT_DEAD[4] = {41, 42, 43, 44};
// Hit blends by body region (0, 1, 2, then 3-6) and variant.
constexpr int16_t ZTALL_MOT_BLEND[4][3] = {{48, 49, 50}, {51, 52, 53}, {54, 55, 56}, {45, 46, 47}};
// The blast flights and landings: types 0-7 (5 draws a variant), then variants 0-3;
// each the flight, the landing, the landing's start fraction and the height above the
// floor at which the body counts as landed.
struct SZtFlightRow {
    int32_t m_Flight;
    int32_t m_Landing;
    float m_LandingStart;
    float m_LandingHeight;
};
inline constexpr SZtFlightRow ZTALL_BOMB_ROWS[12] = {
    {31, 32, 1.0f / 101.0f, 2.528f}, {33, 34, 1.0f / 51.0f, 0.835f},  {35, 36, 1.0f / 90.0f, 1.689f},
    {37, 38, 1.0f / 116.0f, 1.722f}, {39, 40, 1.0f / 81.0f, 2.196f},  {0, 0, 0.0f, 0.0f},
    {27, 28, 1.0f / 95.0f, 1.636f},  {29, 30, 1.0f / 110.0f, 0.972f}, {19, 20, 1.0f / 107.0f, 1.428f},
    {21, 22, 1.0f / 55.0f, 2.087f},  {23, 24, 1.0f / 108.0f, 1.84f},  {25, 26, 1.0f / 48.0f, 2.523f},
};
constexpr int16_t ZTALL_LAST_MOTION = 56;

// The death falls once the root has come this low; the blast, wall and screen
// landings shake the camera this much.
constexpr float ZTALL_DEAD_THUD_HEIGHT = 4.5f;
constexpr float ZTALL_THUD_SHAKE = 0.384f;
// A body flung closer to the camera than this strikes the screen.
constexpr float ZTALL_SCREEN_DISTANCE = 9.0f;

// ---- ZT01A, the grabbing and throwing zako (type 19, bank 228) ----

constexpr int32_t ZT01A_BANK = 228;
constexpr int16_t ZT01A_MOT_PETITDASH = 5;
constexpr int16_t ZT01A_MOT_DOOR_LEFT = 6;
constexpr int16_t ZT01A_MOT_DOOR_RIGHT = 7;
constexpr int16_t ZT01A_MOT_SHUTTER = 8;
constexpr int16_t ZT01A_MOT_BLOW = 9;
constexpr int16_t ZT01A_MOT_JUMP = 10;  // the grab's jump, and the throw's start
constexpr int16_t ZT01A_MOT_HOLD = 11;
constexpr int16_t ZT01A_MOT_LIFT = 12;
constexpr int16_t ZT01A_MOT_THROW = 13;
constexpr int16_t ZT01A_MOT_STRUGGLE = 14;
constexpr int16_t ZT01A_MOT_LYNCH = 15;
constexpr int16_t ZT01A_MOT_BACK = 16;
constexpr int16_t ZT01A_MOT_RUN = 17;
constexpr int16_t ZT01A_MOT_IDLE[2] = {18, 19};
constexpr int16_t ZT01A_MOT_WALK = 20;
constexpr float ZT01A_BLOW_FRAME = 48.0f;
constexpr float ZT01A_JUMP_GUARD_FRAME = 59.0f;
constexpr float ZT01A_SQUEEZE_FRAME = 61.0f;
constexpr float ZT01A_SQUEEZE_SHAKE_FRAME = 58.0f;
constexpr float ZT01A_LYNCH_FRAME = 120.0f;
constexpr float ZT01A_PETITDASH_GUARD_FRAME = 405.0f;
constexpr float ZT01A_DOOR_GUARD_FRAME = 84.0f;

// ---- ZT04A, the shutter and door zako (type 22, bank 231) ----

constexpr int32_t ZT04A_BANK = 231;
constexpr int16_t ZT04A_MOT_DOOR_OPEN = 9;
constexpr int16_t ZT04A_MOT_DOOR_OPEN_OPEN = 10;
constexpr int16_t ZT04A_MOT_DOOR_OPEN_CLOSE = 11;
constexpr int16_t ZT04A_MOT_SLIDEDOOR = 12;
constexpr int16_t ZT04A_MOT_DRIVE = 13;
constexpr int16_t ZT04A_MOT_PULL = 14;
constexpr int16_t ZT04A_MOT_PULL_END = 15;
constexpr int16_t ZT04A_MOT_SHUTTER_WAIT = 16;
constexpr int16_t ZT04A_MOT_SHUTTER_UP = 17;
constexpr int16_t ZT04A_MOT_SHUTTER_REL = 18;
constexpr int16_t ZT04A_MOT_BLOW[2] = {19, 20};
constexpr int16_t ZT04A_MOT_LYNCH_START = 21;
constexpr int16_t ZT04A_MOT_LYNCH_REST = 22;
constexpr int16_t ZT04A_MOT_LYNCH_STRIKE = 23;
constexpr int16_t ZT04A_MOT_BACK = 24;
constexpr int16_t ZT04A_MOT_RUN = 25;
constexpr int16_t ZT04A_MOT_JUMP = 26;  // the grab's jump, and the throw's start
constexpr int16_t ZT04A_MOT_HOLD = 28;
constexpr int16_t ZT04A_MOT_SQUEEZE = 30;
constexpr int16_t ZT04A_MOT_THROW = 32;
constexpr int16_t ZT04A_MOT_IDLE = 34;
constexpr int16_t ZT04A_MOT_WALK = 35;
constexpr float ZT04A_BLOW_FRAME[2] = {102.0f, 100.0f};
constexpr float ZT04A_JUMP_GUARD_FRAME = 61.0f;
constexpr float ZT04A_THROW_GUARD_FRAME = 150.0f;
constexpr float ZT04A_SQUEEZE_FRAME = 79.0f;
constexpr float ZT04A_SQUEEZE_SHAKE_FRAME = 82.0f;
constexpr float ZT04A_LYNCH_FRAME = 43.0f;
constexpr float ZT04A_PULL_SOUND_FRAME = 60.0f;
// Motion 14 plays this many times before the shutter is down.
constexpr int32_t ZT04A_PULLS = 2;

// ---- ZT06A, the warping zako (type 24, bank 233) ----

constexpr int32_t ZT06A_BANK = 233;
constexpr int16_t ZT06A_MOT_BLOW_01 = 5;
constexpr int16_t ZT06A_MOT_JUMP = 6;  // the grab's jump, and the throw's start
constexpr int16_t ZT06A_MOT_HOLD = 7;
constexpr int16_t ZT06A_MOT_LIFT = 8;
constexpr int16_t ZT06A_MOT_THROW = 9;
constexpr int16_t ZT06A_MOT_SQUEEZE = 10;
constexpr int16_t ZT06A_MOT_SWING = 11;
constexpr int16_t ZT06A_MOT_LYNCH = 12;
constexpr int16_t ZT06A_MOT_BACK = 13;  // also the stride of the second blow
constexpr int16_t ZT06A_MOT_RUN = 14;
constexpr int16_t ZT06A_MOT_IDLE = 15;  // also the warp's still pose
constexpr int16_t ZT06A_MOT_WALK = 16;
constexpr float ZT06A_BLOW_01_FRAME = 67.0f;
constexpr float ZT06A_SWING_FRAME = 48.0f;
constexpr float ZT06A_JUMP_GUARD_FRAME = 59.0f;
constexpr float ZT06A_THROW_GUARD_FRAME = 150.0f;
constexpr float ZT06A_SQUEEZE_FRAME = 61.0f;
constexpr float ZT06A_SQUEEZE_SHAKE_FRAME = 58.0f;
constexpr float ZT06A_LYNCH_FRAME = 53.0f;
// The warp fades in over this many frames after its wait; the zako's effect set entry.
constexpr float ZT06A_WARP_FADE = 90.0f;
constexpr int32_t ZT06A_WARP_EFFECT_SET = 24;
constexpr int32_t ZT06A_WARP_EFFECT_ENTRY = 0;

// ---- ZT05A, the strongman zako (type 23, bank 232) ----

constexpr int32_t ZT05A_BANK = 232;
constexpr int16_t ZT05A_MOT_RUN = 4;
constexpr int16_t ZT05A_MOT_SWING = 5;   // the running strike's blow
constexpr int16_t ZT05A_MOT_HEAVY = 6;
constexpr int16_t ZT05A_MOT_BACK = 7;    // also the running strike's backing off
constexpr int16_t ZT05A_MOT_LIFT = 8;    // the strongman scene: lifting the prop,
constexpr int16_t ZT05A_MOT_HOLD = 9;    // holding it up
constexpr int16_t ZT05A_MOT_DROP = 10;   // and letting it go
constexpr int16_t ZT05A_MOT_WALK = 11;
constexpr int16_t ZT05A_MOT_JUMP = 12;
constexpr int16_t ZT05A_MOT_GRAB = 13;
constexpr int16_t ZT05A_MOT_SQUEEZE = 14;
constexpr int16_t ZT05A_MOT_IDLE = 15;
constexpr int16_t ZT05A_MOT_CAR[2] = {16, 17};
constexpr float ZT05A_SWING_FRAME = 18.0f;
constexpr float ZT05A_HEAVY_FRAME = 145.0f;
constexpr float ZT05A_JUMP_GUARD_FRAME = 77.0f;
constexpr float ZT05A_SQUEEZE_FRAME = 64.0f;
// The running strike runs in from beyond this distance, else backs off first.
constexpr float ZT05A_RUN_DISTANCE = 26.0f;
constexpr float ZT05A_BACK_OFF = 24.0f;
// The stage prop the strongman holds up, and what it is told.
constexpr int32_t ZT05A_PROP_ARTICLE = 276;
constexpr int32_t ZT05A_PROP_HOLD = 4;
constexpr int32_t ZT05A_PROP_LIFT = 5;
constexpr int32_t ZT05A_PROP_RELEASE = 6;

// ---- ZT02A, the drum thrower (type 20, bank 229; the drum's motions in the same bank) ----

constexpr int32_t ZT02A_BANK = 229;
constexpr int16_t ZT02A_MOT_SHUTTER_WAIT = 9;
constexpr int16_t ZT02A_MOT_SHUTTER_DOWN = 10;
constexpr int16_t ZT02A_MOT_SHUTTER_DEAD = 11;
constexpr int16_t ZT02A_MOT_DAMAGE = 12;
constexpr int16_t ZT02A_MOT_BLOW = 13;
constexpr int16_t ZT02A_MOT_LYNCH = 14;
constexpr int16_t ZT02A_MOT_LIFT = 15;  // the drum lifted for a throw,
constexpr int16_t ZT02A_DRUM_LIFT = 16; // and the drum's own part of it
constexpr int16_t ZT02A_MOT_STAGGER = 17;
constexpr int16_t ZT02A_DRUM_STAGGER = 18;
constexpr int16_t ZT02A_MOT_DEAD[2] = {19, 20};
constexpr int16_t ZT02A_MOT_THROW[2] = {22, 23};
constexpr int16_t ZT02A_MOT_RUN = 24;
constexpr int16_t ZT02A_MOT_IDLE = 25;
constexpr int16_t ZT02A_MOT_IDLE_DRUM = 26;
constexpr int16_t ZT02A_DRUM_IDLE = 27;
constexpr int16_t ZT02A_MOT_WALK = 28;
constexpr int16_t ZT02A_MOT_WALK_DRUM = 29;
constexpr int16_t ZT02A_DRUM_WALK = 30;
constexpr float ZT02A_BLOW_FRAME = 41.0f;
constexpr float ZT02A_LYNCH_FRAME = 60.0f;
constexpr float ZT02A_THROW_FRAME = 45.0f;
constexpr float ZT02A_THROW_GUARD_FRAME = 15.0f;
// The drum leaves the hand this long into the lift; a drum still held this long after
// its thrower's death breaks.
constexpr float ZT02A_DRUM_THROW_TIME = 120.0f;
constexpr float ZT02A_DRUM_BREAK_TIME = 27.0f;

// ---- ZT03A, the pipe, rock and drum carrier (type 21, bank 230; the pipe, the rock
// and the drum variant in the same bank) ----

constexpr int32_t ZT03A_BANK = 230;
constexpr int32_t ZT03A_PIPE_ITEM = 6;
constexpr int32_t ZT03A_PIPE_NODE = 38;
constexpr int16_t ZT03A_MOT_STAGGER = 10;
constexpr int16_t ZT03A_DRUM_DROP[2] = {13, 14};  // the drum's own; 14 for the zako of event 12
constexpr int16_t ZT03A_MOT_PIPE_BLOW = 15;
constexpr int16_t ZT03A_MOT_BLOW = 16;
constexpr int16_t ZT03A_MOT_CARRY = 17;
constexpr int16_t ZT03A_OBJ_CARRY = 18;
constexpr int16_t ZT03A_MOT_RELEASE = 19;  // the rock thrown or the drum dropped
constexpr int16_t ZT03A_ROCK_THROW = 20;
constexpr int16_t ZT03A_MOT_BACK_PIPE = 21;
constexpr int16_t ZT03A_MOT_BACK = 22;     // also backing away from the dropped drum
constexpr int16_t ZT03A_MOT_BACK_ROCK = 23;
constexpr int16_t ZT03A_MOT_WALK = 25;     // also the run
constexpr int16_t ZT03A_MOT_JUMP = 26;
constexpr int16_t ZT03A_MOT_HOLD = 27;
constexpr int16_t ZT03A_MOT_HOLD_ON = 28;
constexpr int16_t ZT03A_MOT_STRUGGLE = 29;
constexpr int16_t ZT03A_MOT_IDLE_PIPE = 30;
constexpr int16_t ZT03A_MOT_IDLE = 31;
constexpr int16_t ZT03A_MOT_WALK_PIPE = 32;
constexpr float ZT03A_RELEASE_FRAME = 79.0f;
constexpr float ZT03A_PIPE_BLOW_FRAME = 127.0f;
constexpr float ZT03A_BLOW_FRAME = 46.0f;
// A vanishing carrier turns to go this long after the release.
constexpr float ZT03A_VANISH_AFTER = 20.0f;
constexpr float ZT03A_JUMP_GUARD_FRAME = 20.0f;
constexpr float ZT03A_SQUEEZE_FRAME = 30.0f;

// ---- The motions a state must reach ----

// The frames before a motion's end from which its near-end flag is set: a frame a
// state tests must come before this window, since a near end ends most states.
constexpr int32_t ZT_NEAR_END_FRAMES = 24;

// Every motion the family's and the types' states play, each named once with the
// frames it must reach and whether it carries its root, in bank then motion order.
// Fills up to `capacity`; answers the full count.
inline int ZtClass_MotionNeeds(SZnMotionNeed* out, int capacity)
{
    std::vector<SZnMotionNeed> needs;
    auto plays = [&](int bank, int motion, bool travels) { ZnMotionNeed_Add(needs, bank, motion, 1, travels); };
    auto at = [&](int bank, int motion, float frame) {
        ZnMotionNeed_Add(needs, bank, motion, int(frame) + 2 + ZT_NEAR_END_FRAMES + 1, false);
    };

    // The family: appearances carry their root; the rest stand or fall.
    plays(ZTALL_BANK, ZTALL_MOT_ACRYL_WAIT, false);
    plays(ZTALL_BANK, ZTALL_MOT_ACRYL_C_01, true);
    for (int16_t m : ZTALL_MOT_ACRYL)
        plays(ZTALL_BANK, m, true);
    plays(ZTALL_BANK, ZTALL_MOT_FAILURE, false);
    for (int16_t m : ZTALL_MOT_DEAD)
        plays(ZTALL_BANK, m, false);
    for (const auto& row : ZTALL_MOT_BLEND)
        for (int16_t m : row)
            plays(ZTALL_BANK, m, false);
    for (const SZtFlightRow& r : ZTALL_BOMB_ROWS)
        if (r.m_Flight > 0) {
            plays(ZTALL_BANK, r.m_Flight, false);
            plays(ZTALL_BANK, r.m_Landing, false);
        }

    for (int16_t m : {ZT01A_MOT_PETITDASH, ZT01A_MOT_DOOR_LEFT, ZT01A_MOT_DOOR_RIGHT, ZT01A_MOT_SHUTTER,
                      ZT01A_MOT_BACK, ZT01A_MOT_RUN, ZT01A_MOT_WALK})
        plays(ZT01A_BANK, m, true);
    for (int16_t m : {ZT01A_MOT_HOLD, ZT01A_MOT_LIFT, ZT01A_MOT_THROW, ZT01A_MOT_IDLE[0], ZT01A_MOT_IDLE[1]})
        plays(ZT01A_BANK, m, false);
    at(ZT01A_BANK, ZT01A_MOT_BLOW, ZT01A_BLOW_FRAME);
    at(ZT01A_BANK, ZT01A_MOT_JUMP, ZT01A_JUMP_GUARD_FRAME);
    at(ZT01A_BANK, ZT01A_MOT_STRUGGLE, ZT01A_SQUEEZE_FRAME);
    at(ZT01A_BANK, ZT01A_MOT_LYNCH, ZT01A_LYNCH_FRAME);
    at(ZT01A_BANK, ZT01A_MOT_PETITDASH, ZT01A_PETITDASH_GUARD_FRAME);
    at(ZT01A_BANK, ZT01A_MOT_DOOR_LEFT, ZT01A_DOOR_GUARD_FRAME);
    at(ZT01A_BANK, ZT01A_MOT_DOOR_RIGHT, ZT01A_DOOR_GUARD_FRAME);

    for (int16_t m : {ZT04A_MOT_DOOR_OPEN_OPEN, ZT04A_MOT_SLIDEDOOR, ZT04A_MOT_DRIVE, ZT04A_MOT_SHUTTER_UP,
                      ZT04A_MOT_SHUTTER_REL, ZT04A_MOT_BACK, ZT04A_MOT_RUN, ZT04A_MOT_WALK})
        plays(ZT04A_BANK, m, true);
    for (int16_t m : {ZT04A_MOT_DOOR_OPEN, ZT04A_MOT_DOOR_OPEN_CLOSE, ZT04A_MOT_PULL, ZT04A_MOT_SHUTTER_WAIT,
                      ZT04A_MOT_LYNCH_START, ZT04A_MOT_LYNCH_REST, ZT04A_MOT_HOLD, ZT04A_MOT_THROW, ZT04A_MOT_IDLE})
        plays(ZT04A_BANK, m, false);
    at(ZT04A_BANK, ZT04A_MOT_BLOW[0], ZT04A_BLOW_FRAME[0]);
    at(ZT04A_BANK, ZT04A_MOT_BLOW[1], ZT04A_BLOW_FRAME[1]);
    at(ZT04A_BANK, ZT04A_MOT_JUMP, ZT04A_THROW_GUARD_FRAME);
    at(ZT04A_BANK, ZT04A_MOT_SQUEEZE, ZT04A_SQUEEZE_SHAKE_FRAME);
    at(ZT04A_BANK, ZT04A_MOT_LYNCH_STRIKE, ZT04A_LYNCH_FRAME);
    at(ZT04A_BANK, ZT04A_MOT_PULL_END, ZT04A_PULL_SOUND_FRAME);

    for (int16_t m : {ZT06A_MOT_BACK, ZT06A_MOT_RUN, ZT06A_MOT_WALK})
        plays(ZT06A_BANK, m, true);
    for (int16_t m : {ZT06A_MOT_HOLD, ZT06A_MOT_LIFT, ZT06A_MOT_THROW, ZT06A_MOT_LYNCH, ZT06A_MOT_IDLE})
        plays(ZT06A_BANK, m, false);
    at(ZT06A_BANK, ZT06A_MOT_BLOW_01, ZT06A_BLOW_01_FRAME);
    at(ZT06A_BANK, ZT06A_MOT_SWING, ZT06A_SWING_FRAME);
    at(ZT06A_BANK, ZT06A_MOT_JUMP, ZT06A_THROW_GUARD_FRAME);
    at(ZT06A_BANK, ZT06A_MOT_SQUEEZE, ZT06A_SQUEEZE_FRAME);
    at(ZT06A_BANK, ZT06A_MOT_LYNCH, ZT06A_LYNCH_FRAME);

    for (int16_t m : {ZT05A_MOT_RUN, ZT05A_MOT_BACK, ZT05A_MOT_WALK, ZT05A_MOT_CAR[0], ZT05A_MOT_CAR[1]})
        plays(ZT05A_BANK, m, true);
    for (int16_t m : {ZT05A_MOT_LIFT, ZT05A_MOT_HOLD, ZT05A_MOT_DROP, ZT05A_MOT_GRAB, ZT05A_MOT_IDLE})
        plays(ZT05A_BANK, m, false);
    at(ZT05A_BANK, ZT05A_MOT_SWING, ZT05A_SWING_FRAME);
    at(ZT05A_BANK, ZT05A_MOT_HEAVY, ZT05A_HEAVY_FRAME);
    at(ZT05A_BANK, ZT05A_MOT_JUMP, ZT05A_JUMP_GUARD_FRAME);
    at(ZT05A_BANK, ZT05A_MOT_SQUEEZE, ZT05A_SQUEEZE_FRAME);

    // ZT02A: the shutter's drop-down, the walks (with and without the drum, the
    // drum's own too) and the run travel; the deaths fall; the rest stand.
    for (int16_t m : {ZT02A_MOT_SHUTTER_DOWN, ZT02A_MOT_RUN, ZT02A_MOT_WALK, ZT02A_MOT_WALK_DRUM, ZT02A_DRUM_WALK})
        plays(ZT02A_BANK, m, true);
    for (int16_t m : {ZT02A_MOT_SHUTTER_WAIT, ZT02A_MOT_SHUTTER_DEAD, ZT02A_MOT_DAMAGE, ZT02A_MOT_STAGGER,
                      ZT02A_DRUM_STAGGER, ZT02A_MOT_DEAD[1], ZT02A_MOT_IDLE, ZT02A_MOT_IDLE_DRUM, ZT02A_DRUM_IDLE})
        plays(ZT02A_BANK, m, false);
    at(ZT02A_BANK, ZT02A_MOT_BLOW, ZT02A_BLOW_FRAME);
    at(ZT02A_BANK, ZT02A_MOT_LYNCH, ZT02A_LYNCH_FRAME);
    at(ZT02A_BANK, ZT02A_MOT_LIFT, ZT02A_DRUM_THROW_TIME);
    at(ZT02A_BANK, ZT02A_DRUM_LIFT, ZT02A_DRUM_THROW_TIME);
    at(ZT02A_BANK, ZT02A_MOT_DEAD[0], ZT02A_DRUM_BREAK_TIME);
    at(ZT02A_BANK, ZT02A_MOT_THROW[0], ZT02A_THROW_FRAME);
    at(ZT02A_BANK, ZT02A_MOT_THROW[1], ZT02A_THROW_FRAME);

    // ZT03A: the backing off and away and the walks travel; the rest stand.
    for (int16_t m : {ZT03A_MOT_BACK_PIPE, ZT03A_MOT_BACK, ZT03A_MOT_BACK_ROCK, ZT03A_MOT_WALK, ZT03A_MOT_WALK_PIPE})
        plays(ZT03A_BANK, m, true);
    for (int16_t m : {ZT03A_MOT_STAGGER, ZT03A_DRUM_DROP[0], ZT03A_DRUM_DROP[1], ZT03A_MOT_CARRY, ZT03A_OBJ_CARRY,
                      ZT03A_ROCK_THROW, ZT03A_MOT_HOLD, ZT03A_MOT_HOLD_ON, ZT03A_MOT_IDLE_PIPE, ZT03A_MOT_IDLE})
        plays(ZT03A_BANK, m, false);
    at(ZT03A_BANK, ZT03A_MOT_PIPE_BLOW, ZT03A_PIPE_BLOW_FRAME);
    at(ZT03A_BANK, ZT03A_MOT_BLOW, ZT03A_BLOW_FRAME);
    at(ZT03A_BANK, ZT03A_MOT_RELEASE, ZT03A_RELEASE_FRAME + ZT03A_VANISH_AFTER);
    at(ZT03A_BANK, ZT03A_MOT_JUMP, ZT03A_JUMP_GUARD_FRAME);
    at(ZT03A_BANK, ZT03A_MOT_STRUGGLE, ZT03A_SQUEEZE_FRAME);

    return ZnMotionNeed_Put(needs, out, capacity);
}
