// The motions and frames of the ZN behaviour classes as data: the shared idle and run
// picks, the basic zombie ZN00A (and its variants), the zombies ZN11A, ZN11B and
// ZN11X, the watching zombie ZN01A (and its variants), the poster-tearing zombie ZN05A,
// the gas-tank zombie ZN03A, the axe thrower ZN06A, the threat-display zombie ZN10A, the
// grabbing zombie ZN07A and the car-riding zombie ZN09A.
// Constant data with one small reader, shared by the classes' states and by the content
// tools that write and check the motions these states play.
#pragma once

#include <algorithm>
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

// ---- Gas-tank zombie ZN03A (type 8; its own bank 201, which also holds the tank) ----

constexpr int32_t ZN03A_BANK = 201;
constexpr int16_t ZN03A_MOT_APPEAR_CONTAINER = 7;
constexpr int16_t ZN03A_MOT_DASHOUT_L = 9;
constexpr int16_t ZN03A_MOT_DASHOUT_R = 11;
constexpr int16_t ZN03A_MOT_ATTACK = 13;
constexpr int16_t ZN03A_MOT_WIND_UP = 15;   // the fire chains' wind-up
constexpr int16_t ZN03A_MOT_THROW = 17;     // and throw
constexpr int16_t ZN03A_MOT_RECOVER = 19;   // the second chain's recovery
constexpr int16_t ZN03A_MOT_ATTACK3A = 21;
constexpr int16_t ZN03A_MOT_ATTACK3B = 23;  // also the container variant's blow
constexpr int16_t ZN03A_MOT_BACKTURN = 25;
constexpr int16_t ZN03A_MOT_TANK_FALL = 27;  // the tank's own, falling with the body
constexpr int16_t ZN03A_MOT_RUN = 28;
constexpr int16_t ZN03A_MOT_IDLE = 30;
constexpr int16_t ZN03A_MOT_SPECIAL_IDLE = 32;
constexpr int16_t ZN03A_MOT_WALK = 34;
// The close attacks: kind 13 from frame 110 of motion 13 (played at 1.5), kind 20 from
// frame 35 of motion 23; the second variant's effect comes at frame 80 of its first.
constexpr float ZN03A_ATTACK_FRAME = 110.0f;
constexpr int32_t ZN03A_ATTACK_KIND = 13;
constexpr float ZN03A_ATTACK_SPEED = 1.5f;
constexpr float ZN03A_ATTACK3B_FRAME = 35.0f;
constexpr int32_t ZN03A_ATTACK3B_KIND = 20;
constexpr float ZN03A_ATTACK3A_EFFECT_FRAME = 80.0f;
// The scripted appearances walk on from these frames.
constexpr float ZN03A_CONTAINER_WALK_FRAME = 185.0f;
constexpr float ZN03A_DASHOUT_WALK_FRAME = 225.0f;
// The distance bands: the plain states', the container states'.
constexpr float ZN03A_BAND_NEAR = 55.0f, ZN03A_BAND_FAR = 60.0f;
constexpr float ZN03A_BAND_CC_NEAR = 30.0f, ZN03A_BAND_CC_FAR = 35.0f;
// The container walk gives up when the camera draws away faster than this (units a
// second) unless the zombie is farther than the second figure.
constexpr float ZN03A_CC_DRAW_AWAY = -5.0f;
constexpr float ZN03A_CC_FAR_ENOUGH = 87.5f;
constexpr float ZN03A_CC_BACK_SETTLE = 24.0f;
constexpr float ZN03A_ATTACK_WAIT_LIMIT = 180.0f;
// The random idle's thresholds: the waits, the attack waits, the fire waits.
constexpr float ZN03A_IDLE_WAIT = 0.6f, ZN03A_IDLE_ATTACK_WAIT = 0.5f, ZN03A_IDLE_FIRE_WAIT = 0.8f;
// The fire wait: the base and the share of each of two draws.
constexpr float ZN03A_FIRE_WAIT_BASE = 30.0f, ZN03A_FIRE_WAIT_DRAW = 30.0f;
// The part on the body two shots break: points, what it leaves after.
constexpr int32_t ZN03A_PART = 31;
constexpr int32_t ZN03A_PART_NODE = 32;
constexpr float ZN03A_PART_HP = 2.0f;
constexpr int32_t ZN03A_PART_POINTS = 30;
constexpr int32_t ZN03A_PART_BLOOD = 13;
// The tank in the hand: node 27 at this offset, turned a third round X.
constexpr int32_t ZN03A_HAND_NODE = 27;
constexpr float ZN03A_TANK_OFFSET[3] = {-7.0f, 3.0f, -3.7f};
constexpr int32_t ZN03A_TANK_TURN_X = 21845;
// The tank's capsule (end A x y z w, end B x y z w, radius) while it plays its own
// motion with the body and while it sits in the hand.
constexpr float m_CapWithMotion[9] = {3.5f, 1.5f, 0.0f, 1.0f, 2.0f, 1.5f, 0.0f, 1.0f, 2.0f};
constexpr float m_CapWithOutMotion[9] = {12.5f, 5.0f, 0.0f, 1.0f, 11.0f, 5.0f, 0.0f, 1.0f, 2.0f};
// The effects: the type's set, their node and the effect numbers.
constexpr int32_t ZN03A_EFFECT_SET = 8;
constexpr int32_t ZN03A_EFFECT_NODE = 39;
constexpr int32_t ZN03A_FX_CARRIED = 4;
constexpr int32_t ZN03A_FX_WIND_UP = 0, ZN03A_FX_THROW = 1, ZN03A_FX_BLOW = 2, ZN03A_FX_RUN = 5,
                  ZN03A_FX_SPECIAL_IDLE = 6;
// The container blow's effect is run this many frames ahead at once.
constexpr int32_t ZN03A_FX_BLOW_LEAD = 20;
// The special idle's sound comes this many frames after it.
constexpr float ZN03A_SOUND_DELAY = 30.0f;
// Sounds: package 20's cues.
constexpr int32_t ZN03A_SE_PACKAGE = 20;
constexpr int32_t ZN03A_SE_PART = ZN03A_SE_PACKAGE << 16 | 1;
constexpr int32_t ZN03A_SE_GROWL = ZN03A_SE_PACKAGE << 16 | 5;
constexpr int32_t ZN03A_SE_FIRE = ZN03A_SE_PACKAGE << 16 | 6;
// The fire ball: from node 38, 4 units down its axis, at the mean of the player's aim
// point and the camera, at this speed.
constexpr int32_t ZN03A_FIRE_NODE = 38;
constexpr float ZN03A_FIRE_OFFSET[3] = {0.0f, -4.0f, 0.0f};
constexpr float ZN03A_FIRE_SPEED = 1.8f;

// ---- Axe thrower ZN06A (type 11; its own bank 204, which also holds the axe) ----

constexpr int32_t ZN06A_BANK = 204;
constexpr int16_t ZN06A_MOT_ATTACK = 7;  // without axes
constexpr int16_t ZN06A_MOT_BACK = 8;
constexpr int16_t ZN06A_MOT_RUN = 9;
constexpr int16_t ZN06A_MOT_IDLE = 10;
constexpr int16_t ZN06A_MOT_WALK = 11;
constexpr int16_t ZN06A_MOT_TICKET[2] = {12, 13};
constexpr int16_t ZN06A_MOT_STAIRS[2] = {14, 16};
constexpr int16_t ZN06A_MOT_STAIRS_WAIT[2] = {15, 17};
constexpr int16_t ZN06A_MOT_ATTACK_AXES = 18;  // with both axes, or 21
constexpr int16_t ZN06A_MOT_THROW[2] = {19, 20};
constexpr int16_t ZN06A_MOT_ATTACK_AXES_2 = 21;
constexpr int16_t ZN06A_MOT_BACK_AXES = 23;
constexpr int16_t ZN06A_MOT_IDLE_AXES = 24;
constexpr int16_t ZN06A_MOT_WALK_AXES = 25;
// Death after a ticket appearance: the shared bank's fall.
constexpr int16_t ZN06A_MOT_TICKET_DEATH = 126;
// The attacks' hit frames and kinds.
constexpr float ZN06A_ATTACK_FRAME = 63.0f;
constexpr int32_t ZN06A_ATTACK_KIND = 3;
constexpr float ZN06A_ATTACK_AXES_FRAME = 76.0f;
constexpr int32_t ZN06A_ATTACK_AXES_KIND = 10;
constexpr float ZN06A_ATTACK_AXES_2_FRAME = 52.0f;
constexpr int32_t ZN06A_ATTACK_AXES_2_KIND = 12;
// The releases: the frames of the second axe and of the first in each throw and stair
// appearance.
constexpr float ZN06A_THROW_RELEASE[2][2] = {{47.0f, 104.0f}, {92.0f, 93.0f}};
constexpr float ZN06A_STAIRS_RELEASE[2][2] = {{104.0f, 160.0f}, {123.0f, 123.0f}};
// The hands and the axes' places in them.
constexpr int32_t ZN06A_HAND_NODE[2] = {27, 38};
constexpr float ZN06A_AXE_OFFSET[2][3] = {{1.4706f, -1.6679f, -0.2675f}, {1.4706f, -1.6679f, 0.2675f}};
constexpr int32_t ZN06A_AXE_TURN[2][3] = {{-8802, -14965, -21434}, {-8802, -17802, -21434}};
// The aim: the players' points at this scale, the axe's speed.
constexpr float ZN06A_AIM_SCALE = 0.5f;
constexpr float ZN06A_AXE_SPEED = 1.6f;
// Create flags: stay after the appearance, throw in the camera's frame, come without axes.
constexpr uint32_t ZN06A_CF_STAY = 0x1000000u;
constexpr uint32_t ZN06A_CF_CAMERA_RELATIVE = 0x2000000u;
constexpr uint32_t ZN06A_CF_NO_AXES = 0x4000000u;
// ---- Grabbing zombie ZN07A (type 12; its own bank 205) ----

constexpr int32_t ZN07A_BANK = 205;
constexpr int16_t ZN07A_MOT_WAIT = 19;
constexpr int16_t ZN07A_MOT_WALK = 20;
constexpr int16_t ZN07A_MOT_BACK = 9;
constexpr int16_t ZN07A_MOT_RUN = 10;
// The two strikes: motion, hit frame, attack kind and the distance it is struck from.
struct SZn07APattern {
    int16_t motion;
    float hitFrame;
    int32_t kind;
    float distance;
};
constexpr SZn07APattern ZN07A_PATTERNS[2] = {{4, 82.0f, 1, 20.0f}, {5, 110.0f, 14, 13.0f}};
// The push-down start's two motions, each played once.
constexpr int16_t ZN07A_MOT_PUSHDOWN_START[2] = {15, 16};
// The grab: the lunge, the catch, the hold and the bite.
constexpr int16_t ZN07A_MOT_TSUKAMI[4] = {11, 12, 13, 14};
// Past this frame of the lunge shots on body parts no longer interrupt it.
constexpr float ZN07A_LUNGE_GUARD_FRAME = 45.0f;
// The bite ends the hold past this frame of its motion.
constexpr float ZN07A_BITE_FRAME = 71.0f;
// The lynch leader's start, its strike (hurting at frame 110) and the loop between
// strikes.
constexpr int16_t ZN07A_MOT_LYNCH_START = 6;
constexpr int16_t ZN07A_MOT_LYNCH_STRIKE = 8;
constexpr int16_t ZN07A_MOT_LYNCH_LOOP = 7;
constexpr float ZN07A_LYNCH_STRIKE_FRAME = 110.0f;
// The bite and the lynch strike hurt both players with this attack kind.
constexpr int32_t ZN07A_DAMAGE_KIND = 1;
// The lynch leader turns to the players at once.
constexpr int32_t ZN07A_LYNCH_TURN = 32768;

// ---- Car-riding zombie ZN09A (type 13; its own bank 206) ----

constexpr int32_t ZN09A_BANK = 206;
// The movement motions by EMoveMotion: standing, walking, forward, back, to the zako's
// left and to its right; the loop count of each and the effect branch of the side steps.
constexpr int16_t ZN09A_MOT_MOVE[6] = {12, 14, 13, 8, 15, 16};
constexpr int32_t ZN09A_MOVE_LOOPS[6] = {0, 1, 1, 1, 1, 1};
constexpr int32_t ZN09A_MOVE_BRANCH[6] = {0, 0, 0, 0, 1000, 2000};
// A strike: bank and motion, hit frame, attack kind, the distance it is struck from.
struct SZn09APattern {
    int32_t bank;
    int16_t motion;
    float hitFrame;
    int32_t kind;
    float distance;
};
constexpr SZn09APattern ZN09A_PATTERNS[2] = {{206, 7, 46.0f, 16, 20.0f}, {206, 6, 43.0f, 16, 15.0f}};
constexpr SZn09APattern ZN09A_CAR_PATTERNS[2] = {{210, 89, 87.0f, 16, 20.0f}, {210, 90, 62.0f, 16, 20.0f}};
constexpr SZn09APattern ZN09A_ENEMY_CAR_PATTERN = {210, 90, 62.0f, 16, 20.0f};
// The strikes from the car aim by motion: 90 at player 0, 89 at player 1.
constexpr int16_t ZN09A_MOT_CAR_STRIKE_P0 = 90;
constexpr int16_t ZN09A_MOT_CAR_STRIKE_P1 = 89;
// The jump grab: the jump, the hold (three passes) and the bite, which hurts at frame 50.
constexpr int16_t ZN09A_MOT_JUMP = 9;
constexpr int16_t ZN09A_MOT_HOLD = 10;
constexpr int16_t ZN09A_MOT_BITE = 11;
constexpr int32_t ZN09A_HOLD_LOOPS = 3;
constexpr float ZN09A_BITE_FRAME = 50.0f;
constexpr int32_t ZN09A_BITE_KIND = 13;
constexpr float ZN09A_GRAB_DISTANCE = 40.0f;
// The part of the jump motion during which the zako travels.
constexpr float ZN09A_JUMP_FRACTION = 0.682353f;
// The ride on the players' car (bank 210): climb, slide, landing; the seated and the
// enemy car's pose; getting off.
constexpr int16_t ZN09A_MOT_CAR_CLIMB = 27;
constexpr int16_t ZN09A_MOT_CAR_SLIDE = 28;
constexpr int16_t ZN09A_MOT_CAR_LAND = 29;
constexpr int16_t ZN09A_MOT_CAR_POSE = 235;
constexpr int16_t ZN09A_MOT_CAR_ALIGHT = 196;
// The players' car: its article id (also its mount number), the messages of the
// landing (the camera shakes, the windscreen breaks) and the landing's sound.
constexpr int32_t ZN09A_PLAYER_CAR = 276;
constexpr int32_t ZN09A_CAR_MSG_SHAKE = 12;
constexpr int32_t ZN09A_CAR_MSG_WINDSCREEN = 15;
constexpr int32_t ZN09A_CAR_LAND_SE = 0x6000A;
// The side step hides the model from this frame of the effect to that one.
constexpr float ZN09A_HIDE_FROM = 2.0f;
constexpr float ZN09A_HIDE_TO = 13.0f;
// Create flag of a rider of the players' car.
constexpr uint32_t ZN09A_CF_CAR_RIDER = 0x1000000u;
// Its effect set is the enemy manager's of type 13, trunk 0.
constexpr int32_t ZN09A_EFFECT_TYPE = 13;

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


    for (int16_t m : {ZN03A_MOT_WIND_UP, ZN03A_MOT_THROW, ZN03A_MOT_RECOVER, ZN03A_MOT_BACKTURN, ZN03A_MOT_IDLE,
                      ZN03A_MOT_SPECIAL_IDLE})
        plays(ZN03A_BANK, m, false);
    for (int16_t m : {ZN03A_MOT_APPEAR_CONTAINER, ZN03A_MOT_DASHOUT_L, ZN03A_MOT_DASHOUT_R, ZN03A_MOT_RUN,
                      ZN03A_MOT_WALK})
        plays(ZN03A_BANK, m, true);
    plays(ZN03A_BANK, ZN03A_MOT_TANK_FALL, false);
    at(ZN03A_BANK, ZN03A_MOT_APPEAR_CONTAINER, ZN03A_CONTAINER_WALK_FRAME);
    at(ZN03A_BANK, ZN03A_MOT_DASHOUT_L, ZN03A_DASHOUT_WALK_FRAME);
    // The blow comes after the near-end window of a motion of the default length opens.
    at(ZN03A_BANK, ZN03A_MOT_ATTACK, ZN03A_ATTACK_FRAME, true);
    at(ZN03A_BANK, ZN03A_MOT_ATTACK3A, ZN03A_ATTACK3A_EFFECT_FRAME);
    at(ZN03A_BANK, ZN03A_MOT_ATTACK3B, ZN03A_ATTACK3B_FRAME);

    for (int16_t m : {ZN06A_MOT_IDLE, ZN06A_MOT_IDLE_AXES, ZN06A_MOT_STAIRS_WAIT[0], ZN06A_MOT_STAIRS_WAIT[1]})
        plays(ZN06A_BANK, m, false);
    for (int16_t m : {ZN06A_MOT_BACK, ZN06A_MOT_RUN, ZN06A_MOT_WALK, ZN06A_MOT_TICKET[0], ZN06A_MOT_TICKET[1],
                      ZN06A_MOT_BACK_AXES, ZN06A_MOT_WALK_AXES})
        plays(ZN06A_BANK, m, true);
    at(ZN06A_BANK, ZN06A_MOT_ATTACK, ZN06A_ATTACK_FRAME);
    at(ZN06A_BANK, ZN06A_MOT_ATTACK_AXES, ZN06A_ATTACK_AXES_FRAME);
    at(ZN06A_BANK, ZN06A_MOT_ATTACK_AXES_2, ZN06A_ATTACK_AXES_2_FRAME);
    // The releases come before the near end sends the thrower on.
    for (int k = 0; k < 2; ++k) {
        at(ZN06A_BANK, ZN06A_MOT_THROW[k], std::max(ZN06A_THROW_RELEASE[k][0], ZN06A_THROW_RELEASE[k][1]), true);
        at(ZN06A_BANK, ZN06A_MOT_STAIRS[k], std::max(ZN06A_STAIRS_RELEASE[k][0], ZN06A_STAIRS_RELEASE[k][1]),
           true);
    }
    plays(ZNALL_BANK, ZN06A_MOT_TICKET_DEATH, false);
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

    // ZN07A: the walks travel; the strikes, the lunge's guard, the bite and the lynch
    // strike come before their ends.
    for (int16_t m : {ZN07A_MOT_WALK, ZN07A_MOT_BACK, ZN07A_MOT_RUN, ZN07A_MOT_TSUKAMI[0]})
        plays(ZN07A_BANK, m, true);
    for (int16_t m : {ZN07A_MOT_WAIT, ZN07A_MOT_PUSHDOWN_START[0], ZN07A_MOT_PUSHDOWN_START[1], ZN07A_MOT_TSUKAMI[1],
                      ZN07A_MOT_TSUKAMI[2], ZN07A_MOT_LYNCH_START, ZN07A_MOT_LYNCH_LOOP})
        plays(ZN07A_BANK, m, false);
    for (const SZn07APattern& p : ZN07A_PATTERNS)
        at(ZN07A_BANK, p.motion, p.hitFrame);
    at(ZN07A_BANK, ZN07A_MOT_TSUKAMI[0], ZN07A_LUNGE_GUARD_FRAME);
    at(ZN07A_BANK, ZN07A_MOT_TSUKAMI[3], ZN07A_BITE_FRAME);
    at(ZN07A_BANK, ZN07A_MOT_LYNCH_STRIKE, ZN07A_LYNCH_STRIKE_FRAME);
    // ZN09A: the moves travel (the jump's travel is the code's); the strikes and the
    // bite come before their ends.
    for (int k = 0; k < 6; ++k)
        plays(ZN09A_BANK, ZN09A_MOT_MOVE[k], k > 0);
    for (int16_t m : {ZN09A_MOT_JUMP, ZN09A_MOT_HOLD})
        plays(ZN09A_BANK, m, false);
    at(ZN09A_BANK, ZN09A_MOT_BITE, ZN09A_BITE_FRAME);
    for (const SZn09APattern& p : ZN09A_PATTERNS)
        at(p.bank, p.motion, p.hitFrame);
    for (const SZn09APattern& p : ZN09A_CAR_PATTERNS)
        at(p.bank, p.motion, p.hitFrame);
    for (int16_t m : {ZN09A_MOT_CAR_CLIMB, ZN09A_MOT_CAR_SLIDE, ZN09A_MOT_CAR_LAND, ZN09A_MOT_CAR_POSE,
                      ZN09A_MOT_CAR_ALIGHT})
        plays(ZNALL_BANK, m, false);

    return ZnMotionNeed_Put(needs, out, capacity);
}
