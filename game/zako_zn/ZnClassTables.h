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

    return ZnMotionNeed_Put(needs, out, capacity);
}
