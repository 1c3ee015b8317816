// The motions and frames of the ZN behaviour classes as data: the shared idle and run
// picks, the basic zombie ZN00A (and its variants) and the zombies ZN11A, ZN11B and
// ZN11X. Constant data with one small reader, shared by the classes' states and by the
// content tools that write and check the motions these states play.
#pragma once

#include <cstdint>
#include <vector>

#include "game/enemy/ZnAllTables.h"

// ---- The common pattern ----

// The frames before a motion's end from which its near-end copy is set: a frame a state
// tests after its near-end test must come before this window.
constexpr int32_t ZN_NEAR_END_FRAMES = 24;
// A random phase: 0.99 x a draw of the float stream, never the very end.
constexpr float ZN_RANDOM_PHASE = 0.99f;
// The shared idle of bank 210, one idle in seven, and its run, one run in four.
constexpr int32_t ZN_SHARED_IDLE = 234;
constexpr int32_t ZN_SHARED_IDLE_ODDS = 7;
constexpr int32_t ZN_SHARED_RUN = 221;
constexpr uint32_t ZN_SHARED_RUN_BITS = 3u;  // the run of bank 210 when both low bits are 0

// ---- Basic zombie ZN00A, ZN00B, ZN00Z (types 0-2; their own bank 193) ----

constexpr int32_t ZN00A_BANK = 193;
constexpr int16_t ZN00A_MOT_WAIT_AND_DASH[3] = {11, 12, 13};
// The grab from under a table: its three phases, and the players breaking free.
constexpr int16_t ZN00A_MOT_UNDERTABLE[3] = {14, 15, 17};
constexpr int16_t ZN00A_MOT_UNDERTABLE_SUCCESS = 16;
constexpr int16_t ZN00A_MOT_ATTACK = 18;
constexpr int16_t ZN00A_MOT_RUN = 19;
constexpr int16_t ZN00A_MOT_RUN_E3 = 20;
constexpr int16_t ZN00A_MOT_LEAP = 21;  // the jump grab's leap, also the surprise grab's
// The hold of a grab: its three phases.
constexpr int16_t ZN00A_MOT_GRAB[3] = {22, 23, 25};
constexpr int16_t ZN00A_MOT_IDLE = 36;
constexpr int16_t ZN00A_MOT_WALK = 37;

// The short dashes, of the watching zombie's bank.
constexpr int32_t ZN_DASH_BANK = ZNALL_BANK_ZN01A;
constexpr int16_t ZN_MOT_PETITDASH = 42;
constexpr int16_t ZN_MOT_PETITDASH_E3 = 43;
// Their start: a tenth of the motion at most, by a draw of the float stream.
constexpr float ZN_PETITDASH_START = 0.1f;

// The strike hurts the nearer player with attack kind 3 at this frame.
constexpr float ZN00A_STRIKE_FRAME = 77.0f;
constexpr int32_t ZN00A_STRIKE_KIND = 3;
// Past this frame of the leap shots on body parts no longer interrupt it.
constexpr float ZN00A_LEAP_GUARD_FRAME = 51.0f;
// The hold's bite hurts both players with attack kind 14 at this frame of its last
// phase; from the release frame the zombie lets its guards down and turns away.
constexpr float ZN_GRAB_BITE_FRAME = 20.0f;
constexpr int32_t ZN_GRAB_BITE_KIND = 14;
constexpr float ZN_GRAB_RELEASE_FRAME = 90.0f;
// The grab-start motion's passes: an ordinary jump grab, a surprise grab, the tutorial.
constexpr int32_t ZN00A_GRAB_LOOPS = 1;
constexpr int32_t ZN00A_GRAB_LOOPS_SURPRISE = 3;
constexpr int32_t ZN00A_GRAB_LOOPS_TUTORIAL = 7;
// The surprise grab starts 40 % into the leap, and grabs from 70 % on.
constexpr float ZN_SURPRISE_START = 0.4f;
constexpr float ZN_SURPRISE_JUMP_PER = 0.7f;
// The dash after a long wait: its guards rise to "only a blast kills" above the first
// frame and fall above the second; it enters with a third of its HP.
constexpr float ZN00A_DASH_BLAST_ONLY_FRAME = 265.0f;
constexpr float ZN00A_DASH_UNGUARDED_FRAME = 320.0f;
constexpr float ZN00A_DASH_HP_SCALE = 0.33f;
// The E3 run turns into a walk within this much beyond the attack distance.
constexpr float ZN00A_E3_WALK_MARGIN = 15.0f;
// The grab from under a table: the bite hurts both players with attack kind 2.
constexpr float ZN00A_UNDERTABLE_BITE_FRAME = 48.0f;
constexpr int32_t ZN00A_UNDERTABLE_BITE_KIND = 2;
constexpr float ZN00A_UNDERTABLE_RELEASE_FRAME = 248.0f;
// GetGachaLimitTime: what a held player has to shake free, on top of the catch time.
constexpr float ZN00A_GACHA_TUTORIAL_EXTRA = 180.0f;
constexpr float ZN00A_GACHA_UNDERTABLE = 118.0f;
constexpr float ZN00A_GACHA_EXTRA = 60.0f;
// The scripted zombie of event id 62 tells the players it came and that they broke free.
constexpr int32_t ZN00A_MESSAGE_EVENT_ID = 62;
constexpr int32_t ZN00A_MESSAGE_CAUGHT = 10;
constexpr int32_t ZN00A_MESSAGE_FREED = 11;
// Create-flag bit 24 makes the zombie jump-grab once, then only strike.
constexpr uint32_t ZN00A_CF_REQUESTS = 1u << 24;

// ---- Zombies ZN11A, ZN11B, ZN11X (types 15-17; their own bank 208) ----

constexpr int32_t ZN11A_BANK = 208;
constexpr int16_t ZN11A_MOT_DRIVER_05 = 4;
constexpr int16_t ZN11A_MOT_DRIVER_06 = 5;
constexpr int16_t ZN11A_MOT_LUNGE = 6;
constexpr int16_t ZN11A_MOT_RUN = 8;
constexpr int16_t ZN11A_MOT_LEAP = 9;
constexpr int16_t ZN11A_MOT_GRAB[3] = {10, 11, 12};
constexpr int16_t ZN11A_MOT_IDLE = 13;
constexpr int16_t ZN11A_MOT_WALK = 14;
// The strike runs at the players and lunges closer than this; it hurts the nearer
// player with attack kind 14 at frame 77 of whatever plays.
constexpr float ZN11A_LUNGE_DISTANCE = 16.5f;
constexpr float ZN11A_STRIKE_FRAME = 77.0f;
constexpr int32_t ZN11A_STRIKE_KIND = 14;
constexpr float ZN11A_LEAP_GUARD_FRAME = 50.0f;

// ZN11X's strike: one of two motions of bank 196, motion 18 one time in three, each
// with its own hit frame; attack kind 3.
constexpr int32_t ZN11X_BANK = ZNALL_BANK_ZN01A;
constexpr int16_t ZN11X_MOT_STRIKE = 17;
constexpr int16_t ZN11X_MOT_STRIKE_LONG = 18;
constexpr int32_t ZN11X_LONG_ODDS = 3;
constexpr float ZN11X_STRIKE_FRAME = 61.0f;
constexpr float ZN11X_STRIKE_LONG_FRAME = 89.0f;
constexpr int32_t ZN11X_STRIKE_KIND = 3;

// ---- Surfacing zombie ZN02A, ZN02B, ZN02C (types 5-7; motions of bank 198) ----

constexpr int32_t ZN02A_BANK = 198;
// The variant banks of types 5, 6 and 7: the data items of the four material motions,
// the models being the bank's 3D objects 0 to 3.
constexpr int32_t ZN02A_VARIANT_BANK[3] = {198, 199, 200};
constexpr int32_t ZN02A_MATERIAL_ITEM[3] = {3, 0, 0};
// The appearances: out of the water in front, left, right (also the front, left and
// right rises from the ground), out of a dustbin and walking off, the death after it,
// and the rises from the surface.
constexpr int16_t ZN02A_MOT_APPEAR_WATER[3] = {11, 12, 13};
constexpr int16_t ZN02A_MOT_DUSTBOX = 14;
constexpr int16_t ZN02A_MOT_DUSTBOX_WALK = 15;
constexpr int16_t ZN02A_MOT_DUSTBOX_DEAD = 16;
constexpr int16_t ZN02A_MOT_APPEAR_SURFACE[3] = {17, 18, 19};
constexpr int16_t ZN02A_MOT_STRIKE = 20;
constexpr int16_t ZN02A_MOT_LUNGE = 21;
constexpr int16_t ZN02A_MOT_WATER_STRIKE = 22;
constexpr int16_t ZN02A_MOT_BACK[2] = {23, 24};
constexpr int16_t ZN02A_MOT_RUN[2] = {25, 26};  // odd draw, even draw
constexpr int16_t ZN02A_MOT_LEAP = 27;
constexpr int16_t ZN02A_MOT_GRAB[3] = {28, 29, 31};
constexpr int16_t ZN02A_MOT_IDLE[3] = {32, 34, 33};  // by the draw modulo 3
constexpr int16_t ZN02A_MOT_APPROACH[3] = {36, 37, 38};
constexpr int16_t ZN02A_MOT_WADE = 39;
// Standing until a wait is over before the run: the watching zombie's panel wait.
constexpr int16_t ZN02A_MOT_RUN_WAIT = 38;

// The strike hurts the nearer player with attack kind 14 at these frames (the strike,
// the lunge and grab), the water strike at its own; the water splash follows it.
constexpr float ZN02A_STRIKE_FRAME = 76.0f;
constexpr float ZN02A_LUNGE_FRAME = 77.0f;
constexpr int32_t ZN02A_STRIKE_KIND = 14;
constexpr float ZN02A_WATER_STRIKE_FRAME = 103.0f;
constexpr float ZN02A_SPLASH_FRAME = 130.0f;
constexpr float ZN02A_LEAP_GUARD_FRAME = 51.0f;
// Out of the dustbin it hurts both players with attack kind 3; walking off, it knocks
// the lid over (a sound of package 4).
constexpr float ZN02A_DUSTBOX_HIT_FRAME = 91.0f;
constexpr int32_t ZN02A_DUSTBOX_HIT_KIND = 3;
constexpr float ZN02A_DUSTBOX_SOUND_FRAME = 85.0f;
constexpr int32_t ZN02A_DUSTBOX_SOUND = 4 << 16 | 20;
constexpr int32_t ZN02A_SPLASH_SOUND = 19 << 16 | 4;

// The type-5 effect set (enemy effect set 5, for all three types): the trunks of the
// water appearances, the surface rises, the water strike and its splash, and the body
// effect type 5 carries.
constexpr int32_t ZN02A_EFFECT_SET = 5;
constexpr int32_t ZN02A_TRUNK_APPEAR_WATER = 0;    // 0-2
constexpr int32_t ZN02A_TRUNK_WATER_STRIKE = 3;
constexpr int32_t ZN02A_TRUNK_APPEAR_SURFACE = 4;  // 4-6
constexpr int32_t ZN02A_TRUNK_SPLASH = 11;
constexpr int32_t ZN02A_TRUNK_BODY = 12;
constexpr int32_t ZN02A_TRUNKS = 13;

// The attack distances by attack kind; the water bands.
constexpr float Attack_Dist[4] = {28.0f, 28.0f, 43.0f, 22.0f};
constexpr float ZN02A_BAND = 2.0f;         // closer than AD - this is too close
constexpr float ZN02A_WATER_NEAR = 45.0f;  // in the water: closer backs off
constexpr float ZN02A_WATER_FAR = 47.0f;   // from here it wades
constexpr float ZN02A_WATER_BACK_FAR = 52.0f;
constexpr float ZN02A_RUN_GRAB_DIST = 22.0f;
// A zombie in the water hardly counts in the camera's enemy centre.
constexpr float ZN02A_WATER_CAMERA_WEIGHT = 0.01f;
// The attack delays: drawn after a strike, and on entering the attack wait.
constexpr float ZN02A_STRIKE_DELAY = 30.0f;
constexpr float ZN02A_WAIT_DELAY = 15.0f;
// The far water attack wait changes mode one frame in this many.
constexpr uint32_t ZN02A_WATER_MOVE_ODDS = 30;
constexpr uint32_t ZN02A_WATER_WALK_ODDS = 3;
constexpr float ZN02A_LUNGE_CHANCE = 0.1f;
constexpr float ZN02A_RETHINK_TIME = 60.0f;
// The wait turns for three blend lengths before it decides, the water wait for one.
constexpr float ZN02A_WAIT_SETTLE_BLENDS = 3.0f;
// A rider arrived faces this way (270 degrees) before it runs off.
constexpr int32_t ZN02A_TEKKOTSU_YAW = 0xC000;
// In the water strike the centre the camera and shots see is this bone.
constexpr int32_t ZN02A_WATER_STRIKE_CENTRE_BONE = 29;

// Every motion the classes' states play, each named once with the frames it must
// reach and whether it must carry its root (the runs, walks, leaps and dashes), in bank
// then motion order. Fills up to `capacity`; answers the full count.
inline int ZnClass_MotionNeeds(SZnMotionNeed* out, int capacity)
{
    std::vector<SZnMotionNeed> needs;
    // A frame a state tests must come before the end; one it tests after the near-end
    // test must come before the near-end window too.
    auto at = [&](int bank, int motion, float frame, bool afterNearEnd = false) {
        ZnMotionNeed_Add(needs, bank, motion, int(frame) + 2 + (afterNearEnd ? ZN_NEAR_END_FRAMES + 1 : 0), false);
    };
    auto plays = [&](int bank, int motion, bool travels) { ZnMotionNeed_Add(needs, bank, motion, 1, travels); };

    plays(ZNALL_BANK, ZN_SHARED_IDLE, false);
    plays(ZNALL_BANK, ZN_SHARED_RUN, true);
    plays(ZN_DASH_BANK, ZN_MOT_PETITDASH, true);
    plays(ZN_DASH_BANK, ZN_MOT_PETITDASH_E3, true);

    for (int16_t m : ZN00A_MOT_WAIT_AND_DASH) {
        plays(ZN00A_BANK, m, true);
        at(ZN00A_BANK, m, ZN00A_DASH_UNGUARDED_FRAME, true);
    }
    for (int16_t m : ZN00A_MOT_UNDERTABLE)
        plays(ZN00A_BANK, m, false);
    at(ZN00A_BANK, ZN00A_MOT_UNDERTABLE[2], ZN00A_UNDERTABLE_RELEASE_FRAME, true);
    plays(ZN00A_BANK, ZN00A_MOT_UNDERTABLE_SUCCESS, false);
    at(ZN00A_BANK, ZN00A_MOT_ATTACK, ZN00A_STRIKE_FRAME);
    for (int16_t m : {ZN00A_MOT_RUN, ZN00A_MOT_RUN_E3, ZN00A_MOT_LEAP, ZN00A_MOT_WALK})
        plays(ZN00A_BANK, m, true);
    at(ZN00A_BANK, ZN00A_MOT_LEAP, ZN00A_LEAP_GUARD_FRAME);
    for (int16_t m : ZN00A_MOT_GRAB)
        plays(ZN00A_BANK, m, false);
    at(ZN00A_BANK, ZN00A_MOT_GRAB[2], ZN_GRAB_RELEASE_FRAME, true);
    plays(ZN00A_BANK, ZN00A_MOT_IDLE, false);

    for (int16_t m : {ZN11A_MOT_DRIVER_05, ZN11A_MOT_DRIVER_06, ZN11A_MOT_IDLE})
        plays(ZN11A_BANK, m, false);
    for (int16_t m : {ZN11A_MOT_RUN, ZN11A_MOT_LEAP, ZN11A_MOT_WALK})
        plays(ZN11A_BANK, m, true);
    // Whatever plays when the strike's frame comes: the lunge, or the run still.
    at(ZN11A_BANK, ZN11A_MOT_LUNGE, ZN11A_STRIKE_FRAME);
    at(ZN11A_BANK, ZN11A_MOT_RUN, ZN11A_STRIKE_FRAME);
    at(ZN11A_BANK, ZN11A_MOT_LEAP, ZN11A_LEAP_GUARD_FRAME);
    for (int16_t m : ZN11A_MOT_GRAB)
        plays(ZN11A_BANK, m, false);
    at(ZN11A_BANK, ZN11A_MOT_GRAB[2], ZN_GRAB_RELEASE_FRAME, true);
    at(ZN11X_BANK, ZN11X_MOT_STRIKE, ZN11X_STRIKE_FRAME);
    at(ZN11X_BANK, ZN11X_MOT_STRIKE_LONG, ZN11X_STRIKE_LONG_FRAME);

    // ZN02A: the walks, runs, leaps and the appearances that come forward travel.
    for (int16_t m : ZN02A_MOT_APPEAR_WATER)
        plays(ZN02A_BANK, m, true);
    for (int16_t m : {ZN02A_MOT_DUSTBOX, ZN02A_MOT_DUSTBOX_DEAD, ZN02A_MOT_STRIKE, ZN02A_MOT_LUNGE,
                      ZN02A_MOT_WATER_STRIKE})
        plays(ZN02A_BANK, m, false);
    for (int16_t m : ZN02A_MOT_APPEAR_SURFACE)
        plays(ZN02A_BANK, m, false);
    for (int16_t m : {ZN02A_MOT_DUSTBOX_WALK, ZN02A_MOT_LEAP, ZN02A_MOT_WADE})
        plays(ZN02A_BANK, m, true);
    for (int16_t m : ZN02A_MOT_BACK)
        plays(ZN02A_BANK, m, true);
    for (int16_t m : ZN02A_MOT_RUN)
        plays(ZN02A_BANK, m, true);
    for (int16_t m : ZN02A_MOT_APPROACH)
        plays(ZN02A_BANK, m, true);
    for (int16_t m : ZN02A_MOT_GRAB)
        plays(ZN02A_BANK, m, false);
    for (int16_t m : ZN02A_MOT_IDLE)
        plays(ZN02A_BANK, m, false);
    plays(ZN_DASH_BANK, ZN02A_MOT_RUN_WAIT, false);
    at(ZN02A_BANK, ZN02A_MOT_DUSTBOX, ZN02A_DUSTBOX_HIT_FRAME);
    at(ZN02A_BANK, ZN02A_MOT_DUSTBOX_WALK, ZN02A_DUSTBOX_SOUND_FRAME);
    at(ZN02A_BANK, ZN02A_MOT_STRIKE, ZN02A_STRIKE_FRAME);
    at(ZN02A_BANK, ZN02A_MOT_LUNGE, ZN02A_LUNGE_FRAME);
    // The splash follows the blow before the near end would end the strike.
    at(ZN02A_BANK, ZN02A_MOT_WATER_STRIKE, ZN02A_SPLASH_FRAME, true);
    at(ZN02A_BANK, ZN02A_MOT_LEAP, ZN02A_LEAP_GUARD_FRAME);
    at(ZN02A_BANK, ZN02A_MOT_GRAB[2], ZN_GRAB_RELEASE_FRAME, true);

    return ZnMotionNeed_Put(needs, out, capacity);
}
