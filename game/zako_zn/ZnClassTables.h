// The motions and frames of the ZN behaviour classes as data: the shared idle and run
// picks, the basic zombie ZN00A (and its variants), the zombies ZN11A, ZN11B and
// ZN11X, the watching zombie ZN01A (and its variants), the poster-tearing zombie ZN05A
// and the threat-display zombie ZN10A. Constant data with one small reader, shared by
// the classes' states and by the content tools that write and check the motions these
// states play.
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

// ---- Watching zombie ZN01A, ZN01Z, ZN04A (types 3, 4, 9; the bank 196) ----

constexpr int32_t ZN01A_BANK = ZNALL_BANK_ZN01A;
// The strike: motion 18 one time in three, each with its own hit frame; attack kind 3.
constexpr int16_t ZN01A_MOT_STRIKE = 17;
constexpr int16_t ZN01A_MOT_STRIKE_LONG = 18;
constexpr int32_t ZN01A_LONG_ODDS = 3;
constexpr float ZN01A_STRIKE_FRAME = 63.0f;
constexpr float ZN01A_STRIKE_LONG_FRAME = 91.0f;
constexpr int32_t ZN01A_STRIKE_KIND = 3;
constexpr int16_t ZN01A_MOT_BACK = 19;
constexpr int16_t ZN01A_MOT_LEAP = 20;  // the jump grab's leap, also the surprise grab's
constexpr int16_t ZN01A_MOT_GRAB[3] = {21, 22, 24};
constexpr int16_t ZN01A_MOT_RUN = 25;
constexpr int16_t ZN01A_MOT_IDLE = 38;
constexpr int16_t ZN01A_MOT_WALK = 41;
constexpr float ZN01A_LEAP_GUARD_FRAME = 29.0f;
// The hold's bite hurts both players with attack kind 18; from the release frame the
// zombie lets its guards down and turns away, twice as fast as the basic zombie.
constexpr float ZN01A_BITE_FRAME = 10.0f;
constexpr int32_t ZN01A_BITE_KIND = 18;
constexpr float ZN01A_RELEASE_FRAME = 32.0f;
constexpr int32_t ZN_TURN_AWAY_FAST = 2048;
// The eyes: accessories 1001 and 1002 of the bone list, placed off the head's node
// (left and right) and turned about their own axes toward targets within +-8192.
constexpr int32_t ZN01A_EYE_ACCESSORY = 1001;
constexpr int32_t ZN01A_EYE_HEAD_NODE = 31;
constexpr float ZN01A_EYE_OFFSET[2][3] = {{0.9714f, 0.4659f, -0.26f}, {0.9714f, 0.4659f, 0.26f}};
constexpr uint32_t ZN01A_EYE_TARGET_MASK = 16383u;
constexpr int32_t ZN01A_EYE_TARGET_CENTRE = 8192;
constexpr uint32_t ZN01A_EYE_RETARGET_BITS = 3u;  // new targets when both low bits are 0
constexpr int32_t ZN01A_EYE_YAW_BASE = 16384;     // a quarter turn
constexpr int32_t ZN01A_EYE_STEP_DIVISOR = 4;

// ---- Poster-tearing zombie ZN05A (type 10; its own bank 203) ----

constexpr int32_t ZN05A_BANK = 203;
constexpr int16_t ZN05A_MOT_POSTER = 7;
// The strike: the lowest bit of the draw picks the first; its hit frame and attack kind.
constexpr int16_t ZN05A_MOT_STRIKE[2] = {9, 8};
constexpr float ZN05A_STRIKE_FRAME[2] = {47.0f, 61.0f};
constexpr int32_t ZN05A_STRIKE_KIND[2] = {2, 3};
constexpr int16_t ZN05A_MOT_LEAP = 10;
constexpr int16_t ZN05A_MOT_GRAB[3] = {11, 12, 13};
constexpr int16_t ZN05A_MOT_BACK = 14;
constexpr int16_t ZN05A_MOT_RUN = 15;
constexpr int16_t ZN05A_MOT_IDLE = 16;
constexpr int16_t ZN05A_MOT_WALK = 17;
constexpr float ZN05A_LEAP_GUARD_FRAME = 45.0f;
constexpr float ZN05A_BITE_FRAME = 70.0f;
constexpr int32_t ZN05A_BITE_KIND = 14;
constexpr float ZN05A_RELEASE_FRAME = 130.0f;
// Tearing through the poster: nothing kills it to the first frame, only a hit without a
// body part to the second.
constexpr float ZN05A_POSTER_BLAST_ONLY_FRAME = 48.0f;
constexpr float ZN05A_POSTER_UNGUARDED_FRAME = 125.0f;

// ---- Threat-display zombie ZN10A (type 14; its own bank 207) ----

constexpr int32_t ZN10A_BANK = 207;
struct SZn10ABlow {
    int16_t motion;
    float hitFrame;
    int32_t kind;
};
constexpr SZn10ABlow ZN10A_BLOWS[3] = {{4, 95.0f, 10}, {5, 83.0f, 6}, {6, 87.0f, 9}};
constexpr int16_t ZN10A_MOT_BACK = 7;
constexpr int16_t ZN10A_MOT_WALK = 8;
constexpr int16_t ZN10A_MOT_IDLE = 9;
constexpr int16_t ZN10A_MOT_THREAT = 10;  // the threat display, also the ambush's wait
// The wait decides after 6 + 9 x a float draw frames.
constexpr float ZN10A_WAIT_BASE = 6.0f;
constexpr float ZN10A_WAIT_SPREAD = 9.0f;
constexpr float ZN10A_RADIUS = 7.7f;
// Create-flag bits 24, 25 and 26 fix the first blow (the first set bit wins): blows 0,
// 2 and 1; without them every blow is drawn.
constexpr uint32_t ZN10A_CF_BLOW_FIRST = 1u << 24;
constexpr int32_t ZN10A_BLOW_OF_VARIANT[3] = {0, 2, 1};
constexpr int32_t ZN10A_BLOW_DRAWN = 3;
// The body effect: trunk 0 of the type's effect set, drawn with light scene 4 into the
// game scene's environment.
constexpr int32_t ZN10A_EFFECT_TYPE = 14;
constexpr int32_t ZN10A_EFFECT_TRUNK = 0;
constexpr int32_t ZN10A_EFFECT_LIGHT_SCENE = 4;

// The render environment the classes draw their own parts in: the game scene's.
constexpr int32_t ZN_CLASS_ENV = 5;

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

    at(ZN01A_BANK, ZN01A_MOT_STRIKE, ZN01A_STRIKE_FRAME);
    at(ZN01A_BANK, ZN01A_MOT_STRIKE_LONG, ZN01A_STRIKE_LONG_FRAME);
    for (int16_t m : {ZN01A_MOT_BACK, ZN01A_MOT_LEAP, ZN01A_MOT_RUN, ZN01A_MOT_WALK})
        plays(ZN01A_BANK, m, true);
    at(ZN01A_BANK, ZN01A_MOT_LEAP, ZN01A_LEAP_GUARD_FRAME);
    for (int16_t m : ZN01A_MOT_GRAB)
        plays(ZN01A_BANK, m, false);
    at(ZN01A_BANK, ZN01A_MOT_GRAB[2], ZN01A_RELEASE_FRAME, true);
    plays(ZN01A_BANK, ZN01A_MOT_IDLE, false);

    plays(ZN05A_BANK, ZN05A_MOT_POSTER, true);
    at(ZN05A_BANK, ZN05A_MOT_POSTER, ZN05A_POSTER_UNGUARDED_FRAME, true);
    for (int k = 0; k < 2; ++k)
        at(ZN05A_BANK, ZN05A_MOT_STRIKE[k], ZN05A_STRIKE_FRAME[k]);
    for (int16_t m : {ZN05A_MOT_LEAP, ZN05A_MOT_BACK, ZN05A_MOT_RUN, ZN05A_MOT_WALK})
        plays(ZN05A_BANK, m, true);
    at(ZN05A_BANK, ZN05A_MOT_LEAP, ZN05A_LEAP_GUARD_FRAME);
    for (int16_t m : ZN05A_MOT_GRAB)
        plays(ZN05A_BANK, m, false);
    at(ZN05A_BANK, ZN05A_MOT_GRAB[2], ZN05A_RELEASE_FRAME, true);
    plays(ZN05A_BANK, ZN05A_MOT_IDLE, false);

    // The blow's frame is tested after its near end.
    for (const SZn10ABlow& b : ZN10A_BLOWS)
        at(ZN10A_BANK, b.motion, b.hitFrame, true);
    for (int16_t m : {ZN10A_MOT_BACK, ZN10A_MOT_WALK})
        plays(ZN10A_BANK, m, true);
    for (int16_t m : {ZN10A_MOT_IDLE, ZN10A_MOT_THREAT})
        plays(ZN10A_BANK, m, false);

    return ZnMotionNeed_Put(needs, out, capacity);
}
