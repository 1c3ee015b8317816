// The ZN family's scripted appearance and idle states (ZNALL 20-111) as data: each
// group's motions, falls and landings, what holds the zako before it moves on, how the
// last motion ends the state and where the zako goes then; and the constants of the
// family's push-down and next-attack choice. Constant data with small pure readers,
// shared by the state handlers and by the content tools that write and check the
// motions these tables name.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/enemy/EnemyStateDef.h"

// The bank of the family's motions, and the one bank-196 motion two appearances borrow.
constexpr int32_t ZNALL_BANK = 210;
constexpr int32_t ZNALL_BANK_ZN01A = 196;

// The players within this camera distance wake a zako that waits to notice them.
constexpr float ZNALL_NOTICE_DISTANCE = 84.0f;
// Falls after a ceiling hang or a climb play at this speed.
constexpr float ZNALL_FALL_SPEED = 0.75f;
// The two-motion appearances cross-fade in a quarter of the default length.
constexpr float ZNALL_ACRYL_BLEND_SCALE = 0.25f;
// A random start: 0.99 x frand of the main stream, never the very end.
constexpr float ZNALL_RANDOM_START_SCALE = 0.99f;
// Repel priorities while appearing (8 holds the others off; 2 for the one-motion
// panel climbs and the strolling zako) and restored on exit.
constexpr int32_t ZNALL_REPEL_APPEAR = 8;
constexpr int32_t ZNALL_REPEL_STROLL = 2;
constexpr int32_t ZNALL_REPEL_NORMAL = 1;
// Turn rates: falling and landing zako, loiterers and the bonnet attacker.
constexpr int32_t ZNALL_TURN_FALL = 288;
constexpr int32_t ZNALL_TURN_LOITER = 864;
// The home jumps' landing effect of the enemy effect manager.
constexpr int32_t ZNALL_HOMEJUMP_EFFECT = 10;
// The bonnet attack: both players, attack kind 16, the camera centred on the zako,
// and the cool-down it leaves.
constexpr int32_t ZNALL_BONNET_PLAYERS = 2;
constexpr int32_t ZNALL_BONNET_DAMAGE_KIND = 16;
constexpr float ZNALL_BONNET_CAMERA_WEIGHT = 60000.0f;
constexpr float ZNALL_BONNET_COOL_DOWN = 120.0f;

enum EZnAllGroup : int32_t {
    ZNGROUP_NONE = 0,
    ZNGROUP_TWO_MOTION = 1,  // ACRYL_L and the lettered ACRYL states
    ZNGROUP_ONE_MOTION = 2,  // ACRYL_R, ACRYL_L_01_48
    ZNGROUP_PRISON = 3,
    ZNGROUP_POSE = 4,        // ZORB_WAIT, ZORB_LOOKUP
    ZNGROUP_NEAR = 5,        // writhing, drunk and strolling: wait for the players
    ZNGROUP_SHUTTER = 6,
    ZNGROUP_TENJO = 7,
    ZNGROUP_CLIMB = 8,       // FENCE, DUCT
    ZNGROUP_GROUND = 9,
    ZNGROUP_NOTICE = 10,     // SANPO_NOTICE, WAIT_NOTICE
    ZNGROUP_YANKEE = 11,
    ZNGROUP_COMMUTE = 12,    // TSUUKIN, SUKKIRI
    ZNGROUP_JUMP = 13,       // HOMEJUMP, JUMP400, JUMP250
    ZNGROUP_BONNET = 14,
};

// A motion by bank and item.
struct SZnMotionRef {
    int16_t m_Bank;
    int16_t m_Motion;
};

struct SZnTwoMotionRow {
    int32_t m_State;
    SZnMotionRef m_First;   // unlinked, while the appearance delay runs
    int16_t m_Second;       // linked, once it has run
    int16_t m_StepFlag;     // the step flag (1 or 2) the state keeps its progress in
};
inline constexpr SZnTwoMotionRow g_ZnAll_TwoMotion[] = {
    {ZNALL_APPEAR_ACRYL_L_01, {210, 229}, 19, 2},  {ZNALL_APPEAR_ACRYL_L_02, {210, 228}, 20, 2},
    {ZNALL_APPEAR_ACRYL_L_03, {210, 223}, 21, 2},  {ZNALL_APPEAR_ACRYL_L_04, {210, 230}, 22, 2},
    {ZNALL_APPEAR_ACRYL_AR_02, {210, 225}, 24, 1}, {ZNALL_APPEAR_ACRYL_CR_03, {196, 38}, 25, 1},
    {ZNALL_APPEAR_ACRYL_CR_04, {196, 38}, 26, 1},  {ZNALL_APPEAR_ACRYL_DR_03, {210, 229}, 25, 1},
    {ZNALL_APPEAR_ACRYL_DR_04, {210, 229}, 26, 1}, {ZNALL_APPEAR_ACRYL_FR_02, {210, 223}, 24, 1},
    {ZNALL_APPEAR_ACRYL_GR_01, {210, 225}, 23, 1},
};

struct SZnOneMotionRow {
    int32_t m_State;
    int16_t m_Motion;
    int16_t m_LeaveFrame;   // -1: leaves at the near end, else from this main frame on
    int32_t m_bHoldForDelay; // frozen at its first frame while the appearance delay runs
};
inline constexpr SZnOneMotionRow g_ZnAll_OneMotion[] = {
    {ZNALL_APPEAR_ACRYL_R_01, 23, -1, 0}, {ZNALL_APPEAR_ACRYL_R_02, 24, -1, 0},
    {ZNALL_APPEAR_ACRYL_R_03, 25, -1, 0}, {ZNALL_APPEAR_ACRYL_R_04, 26, -1, 1},
    {ZNALL_APPEAR_ACRYL_L_01_48, 19, 48, 0},
};

struct SZnPrisonRow {
    int32_t m_State;
    int16_t m_Idle;  // from a random start while the appearance delay runs
    int16_t m_Exit;
};
inline constexpr SZnPrisonRow g_ZnAll_Prison[] = {
    {ZNALL_APPEAR_PRISON_01, 41, 42}, {ZNALL_APPEAR_PRISON_02, 43, 44}, {ZNALL_APPEAR_PRISON_03, 45, 46},
    {ZNALL_APPEAR_PRISON_04, 47, 48}, {ZNALL_APPEAR_PRISON_05, 49, 50}, {ZNALL_APPEAR_PRISON_06, 51, 52},
};

struct SZnPoseRow {
    int32_t m_State;
    int16_t m_Motion;
    int16_t m_Repel;
};
inline constexpr SZnPoseRow g_ZnAll_Pose[] = {
    {ZNALL_ZORB_WAIT_01, 12, 8}, {ZNALL_ZORB_WAIT_02, 13, 8}, {ZNALL_ZORB_WAIT_03, 14, 8},
    {ZNALL_ZORB_LOOKUP_01, 8, 8}, {ZNALL_ZORB_LOOKUP_04, 11, 8},
};
// Group 5 shares the pose row: one motion and its repel priority.
inline constexpr SZnPoseRow g_ZnAll_Near[] = {
    {ZNALL_APPEAR_MOGAKI_01, 236, 8}, {ZNALL_APPEAR_MOGAKI_02, 237, 8}, {ZNALL_APPEAR_MOGAKI_03, 238, 8},
    {ZNALL_APPEAR_MOGAKI_04, 239, 8}, {ZNALL_APPEAR_HEBEREKE, 240, 8},  {ZNALL_APPEAR_MOTARE_01, 241, 8},
    {ZNALL_APPEAR_MOTARE_02, 242, 8}, {ZNALL_APPEAR_GERO, 243, 8},      {ZNALL_WALK_TURN180, 244, 2},
    {ZNALL_WALK_TURN360, 245, 2},     {ZNALL_WALK_WANDER, 246, 2},      {ZNALL_WALK_HEBEREKE_01, 247, 2},
    {ZNALL_WALK_HEBEREKE_02, 248, 2},
};

// Shutters come in pairs: the A state plays its motion and, once the delay has run,
// asks for its B state, which bursts out and runs.
struct SZnShutterRow {
    int32_t m_StateA;
    int16_t m_MotionA;  // unlinked
    int16_t m_MotionB;  // linked
    int32_t m_StateB;
};
inline constexpr SZnShutterRow g_ZnAll_Shutter[] = {
    {ZNALL_APPEAR_SHUTTER_01A, 65, 66, ZNALL_APPEAR_SHUTTER_01B},
    {ZNALL_APPEAR_SHUTTER_02A, 67, 68, ZNALL_APPEAR_SHUTTER_02B},
    {ZNALL_APPEAR_SHUTTER_03A, 69, 70, ZNALL_APPEAR_SHUTTER_03B},
};

// A gravity fall and its landing: the fall motion, the height above the floor at which
// the zako counts as landed, and the landing motion, started one frame in (its start
// fraction is 1 / m_LandingFrames).
struct SZnFallRow {
    int16_t m_Fall;
    int16_t m_Landing;
    float m_LandingHeight;
    int32_t m_LandingFrames;
};
// The ceiling drops' falls, by the variant drawn in Init.
inline constexpr SZnFallRow g_ZnAll_TenjoFall[3] = {
    {162, 163, 13.764f, 184},
    {165, 166, 6.823f, 206},
    {168, 169, 8.477f, 165},
};
struct SZnTenjoRow {
    int32_t m_State;
    int16_t m_Hang;  // from a random start while the appearance delay runs
};
inline constexpr SZnTenjoRow g_ZnAll_Tenjo[] = {
    {ZNALL_APPEAR_TENJO_01, 201}, {ZNALL_APPEAR_TENJO_02, 202}, {ZNALL_APPEAR_TENJO_03, 203},
    {ZNALL_APPEAR_TENJO_04, 204}, {ZNALL_APPEAR_TENJO_05, 205},
};

struct SZnClimbRow {
    int32_t m_State;
    int16_t m_Climb;
    SZnFallRow m_Fall;
};
// The railings reuse the ceiling drops' falls and landings, but all three start their
// landing at 1/184.
inline constexpr SZnClimbRow g_ZnAll_Climb[] = {
    {ZNALL_APPEAR_FENCE_01, 161, {162, 163, 13.764f, 184}},
    {ZNALL_APPEAR_FENCE_02, 164, {165, 166, 6.823f, 184}},
    {ZNALL_APPEAR_FENCE_03, 167, {168, 169, 8.477f, 184}},
    {ZNALL_APPEAR_DUCT_01, 170, {171, 172, 5.339f, 227}},
    {ZNALL_APPEAR_DUCT_02, 173, {174, 175, 2.06f, 213}},
    {ZNALL_APPEAR_DUCT_03, 176, {177, 178, 0.737f, 251}},
};

struct SZnGroundRow {
    int32_t m_State;
    int16_t m_Motion;
    int16_t m_bFirstApproach;  // sets first-approach enabled before anything else
};
inline constexpr SZnGroundRow g_ZnAll_Ground[] = {
    {ZNALL_APPEAR_GROUND_01, 30, 0}, {ZNALL_APPEAR_GROUND_02, 31, 0}, {ZNALL_APPEAR_GROUND_03, 32, 0},
    {ZNALL_APPEAR_GROUND_04, 33, 1}, {ZNALL_APPEAR_GROUND_05, 34, 1}, {ZNALL_APPEAR_GROUND_06, 35, 1},
};

struct SZnNoticeRow {
    int32_t m_State;
    int16_t m_Pose;    // unlinked, until the players are noticed
    int16_t m_Notice;  // linked
};
inline constexpr SZnNoticeRow g_ZnAll_Notice[] = {
    {ZNALL_SANPO_NOTICE_FRONT, 75, 76}, {ZNALL_SANPO_NOTICE_BACK, 71, 72},
    {ZNALL_SANPO_NOTICE_RIGHT, 83, 84}, {ZNALL_SANPO_NOTICE_LEFT, 79, 80},
    {ZNALL_WAIT_NOTICE_FRONT, 77, 78},  {ZNALL_WAIT_NOTICE_BACK, 73, 74},
    {ZNALL_WAIT_NOTICE_RIGHT, 85, 86},  {ZNALL_WAIT_NOTICE_LEFT, 81, 82},
};

// Loiterers play their motion, freeze it from the second frame and, once the delay
// has run, ask for the start state (which plays nothing of its own: -1).
struct SZnYankeeRow {
    int32_t m_State;
    int16_t m_Motion;
    int16_t m_Pad;
    int32_t m_Next;  // -1 none
};
inline constexpr SZnYankeeRow g_ZnAll_Yankee[] = {
    {ZNALL_YANKEE_01, 87, 0, ZNALL_YANKEE_01_START},
    {ZNALL_YANKEE_01_START, -1, 0, -1},
    {ZNALL_YANKEE_02, 88, 0, ZNALL_YANKEE_01_START},
};

struct SZnCommuteRow {
    int32_t m_State;
    int16_t m_First;       // unlinked, while the appearance delay runs
    int16_t m_Second;      // linked, once it has run
    int32_t m_LeaveAbove;  // -1: leaves at the near end, else once the main frame is above this
};
inline constexpr SZnCommuteRow g_ZnAll_Commute[] = {
    {ZNALL_TSUUKIN_L_01, 53, 54, -1}, {ZNALL_TSUUKIN_L_02, 55, 56, -1}, {ZNALL_TSUUKIN_L_03, 57, 58, -1},
    {ZNALL_TSUUKIN_R_01, 59, 60, -1}, {ZNALL_TSUUKIN_R_02, 61, 62, -1}, {ZNALL_TSUUKIN_R_03, 63, 64, -1},
    {ZNALL_SUKKIRI_01, 63, 64, 183},
};

struct SZnJumpRow {
    int32_t m_State;
    int16_t m_Motion;
    int16_t m_bLink;
    int16_t m_ExitMode;     // Walk, or Run for the new home jumps
    int16_t m_EffectFrame;  // the landing effect from this main frame, once; -1 none
};
inline constexpr SZnJumpRow g_ZnAll_Jump[] = {
    {ZNALL_HOMEJUMP_01, 38, 1, ENEMYMODE_Walk, 115}, {ZNALL_HOMEJUMP_02, 39, 1, ENEMYMODE_Walk, 117},
    {ZNALL_HOMEJUMP_03, 40, 1, ENEMYMODE_Walk, -1},  {ZNALL_HOMEJUMP_NEW_01, 36, 1, ENEMYMODE_Run, -1},
    {ZNALL_HOMEJUMP_NEW_02, 36, 1, ENEMYMODE_Run, -1}, {ZNALL_JUMP400_FR, 197, 0, ENEMYMODE_Walk, -1},
    {ZNALL_JUMP400_L, 198, 0, ENEMYMODE_Walk, -1},   {ZNALL_JUMP400_R, 200, 0, ENEMYMODE_Walk, -1},
    {ZNALL_JUMP250_L, 199, 0, ENEMYMODE_Walk, -1},
};

struct SZnBonnetRow {
    int32_t m_State;
    int16_t m_Motion;
    int16_t m_bLink;
    int32_t m_AttackFrame;  // hurts the players from this main frame, once a pass; -1 never
};
inline constexpr SZnBonnetRow g_ZnAll_Bonnet[] = {
    {ZNALL_BONNET_APPEAR, 235, 0, -1},
    {ZNALL_BONNET_ATTACK, 90, 1, 62},
};

// ---- Readers ----

// The group of a ZNALL appearance state (20-111), else ZNGROUP_NONE.
inline int ZnAll_Group(int state);

// The row of `state` in a group table, or null.
template <typename Row, int N>
const Row* ZnAll_Row(const Row (&table)[N], int state)
{
    for (const Row& row : table)
        if (row.m_State == state)
            return &row;
    return nullptr;
}

// The fall of a ceiling drop (by its variant, 0-2) or of a climb; null for any other
// state.
inline const SZnFallRow* ZnAll_Fall(int state, int variant);

// Start fraction of a fall row's landing motion.
inline float ZnAll_LandingStart(const SZnFallRow& row) { return 1.0f / float(row.m_LandingFrames); }

// One motion change as a state makes it.
struct SZnMotionStep {
    int32_t m_Bank;
    int32_t m_Motion;
    int32_t m_bLink;
    int32_t m_bRandomStart;  // start at ZNALL_RANDOM_START_SCALE x frand of the main stream
    float m_Start;           // start fraction otherwise
    float m_Speed;
    int32_t m_LoopCount;     // main loop count set with it; 0 leaves it
};
constexpr int ZNALL_MAX_STEPS = 3;

// The motions `state` plays on its way through, in order: with an appearance delay
// (`delayed`: the delay is above 0) or without, and for the ceiling drops the variant
// drawn in Init (0-2). Fills up to ZNALL_MAX_STEPS and answers the count; 0 for a state
// outside the appearance groups or one that plays nothing.
inline int ZnAll_MotionSteps(int state, int variant, bool delayed, SZnMotionStep* out);

// What holds a zako in its state before it moves on.
enum EZnAllWait : int32_t {
    ZNWAIT_NONE = 0,    // nothing: the motions run at once
    ZNWAIT_DELAY = 1,   // the state timer reaching the appearance delay
    ZNWAIT_NOTICE = 2,  // that with a delay; without one the players within 84 units
};
// How the state ends once the wait is over and its last motion plays.
enum EZnAllLeave : int32_t {
    ZNLEAVE_NEAR_END = 0,     // the last motion's near-end copy
    ZNLEAVE_FRAME_FROM = 1,   // the main frame at or past the leave frame
    ZNLEAVE_FRAME_ABOVE = 2,  // the main frame above the leave frame
    ZNLEAVE_WAIT = 3,         // the end of the wait itself
    ZNLEAVE_NEVER = 4,        // the type class or the script moves the zako on
};
// Guards: no-death-by-shots on (a shot cannot kill, a blast can).
enum EZnAllGuards : int32_t {
    ZNGUARDS_OFF = 0,
    ZNGUARDS_ON = 1,
    ZNGUARDS_DELAYED = 2,  // on only with an appearance delay
    ZNGUARDS_KEEP = 3,     // left as the previous state set them
};

struct SZnAllPlan {
    int32_t m_Group;
    int32_t m_Wait;        // EZnAllWait
    int32_t m_Leave;       // EZnAllLeave
    int32_t m_LeaveFrame;  // for the frame leaves
    int32_t m_ExitMode;    // asked for on leaving; -1 when a state follows or never
    int32_t m_NextState;   // asked for at level 1 on leaving; -1 none
    int32_t m_Repel;       // repel priority Init sets; 0 leaves it
    int32_t m_Guards;      // EZnAllGuards
    int32_t m_bBgOff;      // background collision off in Init
    int32_t m_bSnapOff;    // floor snap off in Init (ceiling drops: only when hanging)
    int32_t m_bAppearFlag; // the appearance flag raised in Init
};
// The plan of `state`; m_Group is ZNGROUP_NONE outside the appearance states.
inline SZnAllPlan ZnAll_Plan(int state);

// Whether the wait of that kind is over: the state timer against the appearance delay
// and, for the noticing wait without a delay, the camera distance to the players.
inline bool ZnAll_WaitOver(int wait, float stateTimer, float appearDelay, float distance);

// ---- The family's push-down and next attack ----

// The walker's distance to its place below which it asks to push: wider on entry,
// narrower from the second frame on.
constexpr float ZN_PUSH_PLACE_TOLERANCE_ENTRY = 4.0f;
constexpr float ZN_PUSH_PLACE_TOLERANCE = 2.5f;
// The walk's turn step towards its goal, before ConvertPlusRot.
constexpr int32_t ZN_PUSH_WALK_TURN = 2592;
// From this many pushers on a walker asks for place -1.
constexpr int32_t ZN_PUSH_MAX_PLACES = 3;
// One push's power: (0.8 + 0.4 x frand) x 0.35.
constexpr float ZN_PUSH_POWER_BASE = 0.8f;
constexpr float ZN_PUSH_POWER_RANGE = 0.4f;
constexpr float ZN_PUSH_POWER_SCALE = 0.35f;
inline float ZnPush_Power(float frand) { return (ZN_PUSH_POWER_BASE + ZN_PUSH_POWER_RANGE * frand) * ZN_PUSH_POWER_SCALE; }

// The push timer of a pusher: lowered by the push weight each frame step; each time
// it is no longer above 0 one push is due and it rises by 1. Answers the pushes due
// this frame (so a weight w gives w pushes a frame unit; 0 never pushes).
int ZnPush_Advance(float* timer, float weight, float frameStep);

// Push-down motions by the place held (0 the leader's place).
inline constexpr int16_t g_ZnPushDownMotion[5] = {217, 218, 216, 219, 220};
// The table index of the push-down motion: the place held when it lies in 0-4, else
// two bits of the integer stream plus one.
inline int ZnPush_MotionIndex(int placeHeld, uint32_t twoBits)
{
    return placeHeld >= 0 && placeHeld <= 4 ? placeHeld : int(twoBits & 3u) + 1;
}

// The walk to a push-down place: forward when the zako stands beyond its place as seen
// from the camera ((view - place heading) mod 65536 within a quarter turn either side),
// then facing the place; else backwards, facing away from it. Headings in 16-bit angle
// units; answers 1 forward, 0 backward, and the goal yaw.
int ZnPush_WalkForward(int32_t placeHeading, int32_t viewHeading, int32_t* goalYaw);

// The next attack: below this frand a throw is tried, from it on a push-down.
extern const float g_EneBase_PerThrow;
// The next-attack codes of SetNextMode.
enum EZnNextAttack : int32_t {
    ZNNEXT_THROW = 0,
    ZNNEXT_PUSHDOWN = 1,
    ZNNEXT_PUSHDOWN_WALK = 2,
    ZNNEXT_CATCH = 3,
    ZNNEXT_ATTACK = 4,
    ZNNEXT_ATTACK_WAIT = 5,
};

// The flinch blend of a hit on damage row `row` for `variant`: 150, 153 or 157 plus
// the variant for rows 0-2, 147 plus it for rows 3-6; -1 (no flinch) for any other row.
inline int ZnHit_BlendMotion(int row, int variant)
{
    if (row == 0)
        return 150 + variant;
    if (row == 1)
        return 153 + variant;
    if (row == 2)
        return 157 + variant;
    if (row >= 3 && row <= 6)
        return 147 + variant;
    return -1;
}
// The corpse of death motion 127 reacts once to a shot from this main frame on.
constexpr int32_t ZN_CORPSE_DEATH_MOTION = 127;
constexpr float ZN_CORPSE_REACT_FRAME = 40.0f;
constexpr int16_t g_ZnCorpseMotion[2] = {129, 128};  // by a bit of the integer stream

// A motion the tables above name, the frames it must last and whether it must carry
// its root (the falls and jumps move the zako). A frame a state waits for (a leave,
// effect or attack frame) must come at least one frame before the motion's end, where
// the near-end and ended copies would take over; a landing must be long enough that
// its start fraction lands a whole frame in.
struct SZnMotionNeed {
    int32_t m_Bank;
    int32_t m_Motion;
    int32_t m_Frames;  // the motion's end frame must be at least this
    int32_t m_bRoot;
};
// Every motion of the family's states, each named once (the largest need of its
// uses), in bank then motion order. Fills up to `capacity`; answers the full count.
inline int ZnAll_MotionNeeds(SZnMotionNeed* out, int capacity);

// A list of needs being gathered: a motion named again keeps the larger frame count
// and carries its root when any use needs it.
inline void ZnMotionNeed_Add(std::vector<SZnMotionNeed>& needs, int bank, int motion, int frames, bool root)
{
    for (SZnMotionNeed& n : needs) {
        if (n.m_Bank == bank && n.m_Motion == motion) {
            n.m_Frames = std::max(n.m_Frames, frames);
            n.m_bRoot |= root ? 1 : 0;
            return;
        }
    }
    needs.push_back(SZnMotionNeed{bank, motion, frames, root ? 1 : 0});
}
// The gathered list in bank then motion order, up to `capacity` of it into `out`;
// answers the full count.
inline int ZnMotionNeed_Put(std::vector<SZnMotionNeed>& needs, SZnMotionNeed* out, int capacity)
{
    std::sort(needs.begin(), needs.end(), [](const SZnMotionNeed& a, const SZnMotionNeed& b) {
        return a.m_Bank != b.m_Bank ? a.m_Bank < b.m_Bank : a.m_Motion < b.m_Motion;
    });
    for (size_t k = 0; k < needs.size() && int(k) < capacity; ++k)
        out[k] = needs[k];
    return int(needs.size());
}

// ---- Bodies of the readers (inline: the content tools read the tables without the
// game library) ----

inline int ZnAll_Group(int state)
{
    if (state >= ZNALL_APPEAR_ACRYL_L_01 && state <= ZNALL_APPEAR_ACRYL_L_04)
        return ZNGROUP_TWO_MOTION;
    if (state >= ZNALL_APPEAR_ACRYL_R_01 && state <= ZNALL_APPEAR_ACRYL_L_01_48)
        return ZNGROUP_ONE_MOTION;
    if (state >= ZNALL_APPEAR_PRISON_01 && state <= ZNALL_APPEAR_PRISON_06)
        return ZNGROUP_PRISON;
    if (state >= ZNALL_ZORB_WAIT_01 && state <= ZNALL_ZORB_LOOKUP_04)
        return ZNGROUP_POSE;
    if (state >= ZNALL_APPEAR_ACRYL_AR_02 && state <= ZNALL_APPEAR_ACRYL_GR_01)
        return ZNGROUP_TWO_MOTION;
    if (state >= ZNALL_APPEAR_MOGAKI_01 && state <= ZNALL_WALK_HEBEREKE_02)
        return ZNGROUP_NEAR;
    if (state >= ZNALL_APPEAR_SHUTTER_01A && state <= ZNALL_APPEAR_SHUTTER_03B)
        return ZNGROUP_SHUTTER;
    if (state >= ZNALL_APPEAR_TENJO_01 && state <= ZNALL_APPEAR_TENJO_05)
        return ZNGROUP_TENJO;
    if (state >= ZNALL_APPEAR_FENCE_01 && state <= ZNALL_APPEAR_DUCT_03)
        return ZNGROUP_CLIMB;
    if (state >= ZNALL_APPEAR_GROUND_01 && state <= ZNALL_APPEAR_GROUND_06)
        return ZNGROUP_GROUND;
    if (state >= ZNALL_SANPO_NOTICE_FRONT && state <= ZNALL_WAIT_NOTICE_LEFT)
        return ZNGROUP_NOTICE;
    if (state >= ZNALL_YANKEE_01 && state <= ZNALL_YANKEE_02)
        return ZNGROUP_YANKEE;
    if (state >= ZNALL_TSUUKIN_L_01 && state <= ZNALL_SUKKIRI_01)
        return ZNGROUP_COMMUTE;
    if (state >= ZNALL_HOMEJUMP_01 && state <= ZNALL_JUMP250_L)
        return ZNGROUP_JUMP;
    if (state >= ZNALL_BONNET_APPEAR && state <= ZNALL_BONNET_ATTACK)
        return ZNGROUP_BONNET;
    return ZNGROUP_NONE;
}

namespace znall_detail {

inline SZnMotionStep Step(int bank, int motion, bool link, float start = 0.0f, float speed = 1.0f, int loops = 0)
{
    return SZnMotionStep{bank, motion, link ? 1 : 0, 0, start, speed, loops};
}

inline SZnMotionStep RandomStep(int motion)
{
    SZnMotionStep s = Step(ZNALL_BANK, motion, false);
    s.m_bRandomStart = 1;
    return s;
}

inline SZnMotionStep FallStep(const SZnFallRow& f, bool link)
{
    return Step(ZNALL_BANK, f.m_Fall, link, 0.0f, ZNALL_FALL_SPEED, 1);
}

inline SZnMotionStep LandingStep(const SZnFallRow& f)
{
    return Step(ZNALL_BANK, f.m_Landing, false, ZnAll_LandingStart(f), 1.0f, 1);
}

// A shutter row by either of its two states; `b` tells which.
inline const SZnShutterRow* ShutterRow(int state, bool* b)
{
    for (const SZnShutterRow& row : g_ZnAll_Shutter) {
        if (row.m_StateA == state || row.m_StateB == state) {
            *b = row.m_StateB == state;
            return &row;
        }
    }
    return nullptr;
}

} // namespace znall_detail

inline const SZnFallRow* ZnAll_Fall(int state, int variant)
{
    if (ZnAll_Group(state) == ZNGROUP_TENJO)
        return &g_ZnAll_TenjoFall[std::clamp(variant, 0, 2)];
    const SZnClimbRow* r = ZnAll_Row(g_ZnAll_Climb, state);
    return r ? &r->m_Fall : nullptr;
}

inline int ZnAll_MotionSteps(int state, int variant, bool delayed, SZnMotionStep* out)
{
    int n = 0;
    auto put = [&](const SZnMotionStep& s) {
        if (n < ZNALL_MAX_STEPS)
            out[n++] = s;
    };
    switch (ZnAll_Group(state)) {
    case ZNGROUP_TWO_MOTION: {
        const SZnTwoMotionRow* r = ZnAll_Row(g_ZnAll_TwoMotion, state);
        put(znall_detail::Step(r->m_First.m_Bank, r->m_First.m_Motion, false));
        put(znall_detail::Step(ZNALL_BANK, r->m_Second, true));
        break;
    }
    case ZNGROUP_ONE_MOTION:
        put(znall_detail::Step(ZNALL_BANK, ZnAll_Row(g_ZnAll_OneMotion, state)->m_Motion, false));
        break;
    case ZNGROUP_PRISON: {
        const SZnPrisonRow* r = ZnAll_Row(g_ZnAll_Prison, state);
        if (delayed) {
            put(znall_detail::RandomStep(r->m_Idle));
            put(znall_detail::Step(ZNALL_BANK, r->m_Exit, true));
        } else {
            put(znall_detail::Step(ZNALL_BANK, r->m_Exit, false));
        }
        break;
    }
    case ZNGROUP_POSE:
        put(znall_detail::Step(ZNALL_BANK, ZnAll_Row(g_ZnAll_Pose, state)->m_Motion, false));
        break;
    case ZNGROUP_NEAR:
        put(znall_detail::Step(ZNALL_BANK, ZnAll_Row(g_ZnAll_Near, state)->m_Motion, false));
        break;
    case ZNGROUP_SHUTTER: {
        bool b = false;
        const SZnShutterRow* r = znall_detail::ShutterRow(state, &b);
        put(b ? znall_detail::Step(ZNALL_BANK, r->m_MotionB, true) : znall_detail::Step(ZNALL_BANK, r->m_MotionA, false));
        break;
    }
    case ZNGROUP_TENJO: {
        const SZnFallRow& f = *ZnAll_Fall(state, variant);
        if (delayed)
            put(znall_detail::RandomStep(ZnAll_Row(g_ZnAll_Tenjo, state)->m_Hang));
        put(znall_detail::FallStep(f, true));
        put(znall_detail::LandingStep(f));
        break;
    }
    case ZNGROUP_CLIMB: {
        const SZnClimbRow* r = ZnAll_Row(g_ZnAll_Climb, state);
        put(znall_detail::Step(ZNALL_BANK, r->m_Climb, false, 0.0f, 1.0f, 1));
        put(znall_detail::FallStep(r->m_Fall, false));
        put(znall_detail::LandingStep(r->m_Fall));
        break;
    }
    case ZNGROUP_GROUND:
        put(znall_detail::Step(ZNALL_BANK, ZnAll_Row(g_ZnAll_Ground, state)->m_Motion, false));
        break;
    case ZNGROUP_NOTICE: {
        const SZnNoticeRow* r = ZnAll_Row(g_ZnAll_Notice, state);
        put(znall_detail::Step(ZNALL_BANK, r->m_Pose, false));
        put(znall_detail::Step(ZNALL_BANK, r->m_Notice, true));
        break;
    }
    case ZNGROUP_YANKEE: {
        const SZnYankeeRow* r = ZnAll_Row(g_ZnAll_Yankee, state);
        if (r->m_Motion >= 0)
            put(znall_detail::Step(ZNALL_BANK, r->m_Motion, false));
        break;
    }
    case ZNGROUP_COMMUTE: {
        const SZnCommuteRow* r = ZnAll_Row(g_ZnAll_Commute, state);
        put(znall_detail::Step(ZNALL_BANK, r->m_First, false));
        put(znall_detail::Step(ZNALL_BANK, r->m_Second, true));
        break;
    }
    case ZNGROUP_JUMP: {
        const SZnJumpRow* r = ZnAll_Row(g_ZnAll_Jump, state);
        put(znall_detail::Step(ZNALL_BANK, r->m_Motion, r->m_bLink != 0));
        break;
    }
    case ZNGROUP_BONNET: {
        const SZnBonnetRow* r = ZnAll_Row(g_ZnAll_Bonnet, state);
        put(znall_detail::Step(ZNALL_BANK, r->m_Motion, r->m_bLink != 0));
        break;
    }
    default:
        break;
    }
    return n;
}

inline SZnAllPlan ZnAll_Plan(int state)
{
    SZnAllPlan p{ZnAll_Group(state), ZNWAIT_NONE, ZNLEAVE_NEAR_END, -1, ENEMYMODE_Walk, -1,
                 ZNALL_REPEL_APPEAR, ZNGUARDS_ON, 1, 0, 0};
    switch (p.m_Group) {
    case ZNGROUP_TWO_MOTION:
        p.m_Wait = ZNWAIT_DELAY;
        break;
    case ZNGROUP_ONE_MOTION: {
        const SZnOneMotionRow* r = ZnAll_Row(g_ZnAll_OneMotion, state);
        p.m_Wait = r->m_bHoldForDelay ? ZNWAIT_DELAY : ZNWAIT_NONE;
        if (r->m_LeaveFrame >= 0) {
            p.m_Leave = ZNLEAVE_FRAME_FROM;
            p.m_LeaveFrame = r->m_LeaveFrame;
        }
        p.m_Repel = ZNALL_REPEL_STROLL;
        break;
    }
    case ZNGROUP_PRISON:
        p.m_Wait = ZNWAIT_DELAY;
        p.m_bSnapOff = 1;
        break;
    case ZNGROUP_POSE:
    case ZNGROUP_NEAR: {
        const SZnPoseRow* r = p.m_Group == ZNGROUP_POSE ? ZnAll_Row(g_ZnAll_Pose, state) : ZnAll_Row(g_ZnAll_Near, state);
        p.m_Wait = p.m_Group == ZNGROUP_POSE ? ZNWAIT_DELAY : ZNWAIT_NOTICE;
        p.m_Leave = ZNLEAVE_WAIT;
        p.m_Repel = r->m_Repel;
        p.m_bBgOff = 0;
        break;
    }
    case ZNGROUP_SHUTTER: {
        bool b = false;
        const SZnShutterRow* r = znall_detail::ShutterRow(state, &b);
        if (b) {
            p.m_ExitMode = ENEMYMODE_Run;
        } else {
            p.m_Wait = ZNWAIT_DELAY;
            p.m_Leave = ZNLEAVE_WAIT;
            p.m_ExitMode = -1;
            p.m_NextState = r->m_StateB;
        }
        p.m_bSnapOff = 1;
        p.m_bAppearFlag = 1;
        break;
    }
    case ZNGROUP_TENJO:
        p.m_Wait = ZNWAIT_DELAY;
        p.m_bSnapOff = 1;  // only while hanging: a fall at once keeps the floor snap
        p.m_bAppearFlag = 1;
        break;
    case ZNGROUP_CLIMB:
        p.m_bSnapOff = 1;
        p.m_bAppearFlag = 1;
        break;
    case ZNGROUP_GROUND:
        p.m_Wait = ZNWAIT_DELAY;
        p.m_ExitMode = ENEMYMODE_Run;
        p.m_bSnapOff = 1;
        break;
    case ZNGROUP_NOTICE:
        p.m_Wait = ZNWAIT_NOTICE;
        p.m_Repel = 0;
        p.m_Guards = ZNGUARDS_DELAYED;
        p.m_bBgOff = 0;
        break;
    case ZNGROUP_YANKEE: {
        const SZnYankeeRow* r = ZnAll_Row(g_ZnAll_Yankee, state);
        p.m_Repel = 0;
        p.m_bBgOff = 0;
        if (r->m_Next >= 0) {
            p.m_Wait = ZNWAIT_DELAY;
            p.m_Leave = ZNLEAVE_WAIT;
            p.m_ExitMode = -1;
            p.m_NextState = r->m_Next;
        } else {
            p.m_Guards = ZNGUARDS_KEEP;
        }
        break;
    }
    case ZNGROUP_COMMUTE: {
        const SZnCommuteRow* r = ZnAll_Row(g_ZnAll_Commute, state);
        p.m_Wait = ZNWAIT_DELAY;
        if (r->m_LeaveAbove >= 0) {
            p.m_Leave = ZNLEAVE_FRAME_ABOVE;
            p.m_LeaveFrame = r->m_LeaveAbove;
        }
        break;
    }
    case ZNGROUP_JUMP:
        p.m_ExitMode = ZnAll_Row(g_ZnAll_Jump, state)->m_ExitMode;
        p.m_bSnapOff = 1;
        break;
    case ZNGROUP_BONNET:
        p.m_Leave = ZNLEAVE_NEVER;
        p.m_ExitMode = -1;
        p.m_Guards = ZNGUARDS_KEEP;
        p.m_bSnapOff = 1;
        break;
    default:
        return SZnAllPlan{ZNGROUP_NONE, ZNWAIT_NONE, ZNLEAVE_NEVER, -1, -1, -1, 0, ZNGUARDS_KEEP, 0, 0, 0};
    }
    return p;
}

inline bool ZnAll_WaitOver(int wait, float stateTimer, float appearDelay, float distance)
{
    switch (wait) {
    case ZNWAIT_DELAY:
        return stateTimer >= appearDelay;
    case ZNWAIT_NOTICE:
        return appearDelay > 0.0f ? stateTimer >= appearDelay : distance <= ZNALL_NOTICE_DISTANCE;
    default:
        return true;
    }
}

inline int ZnAll_MotionNeeds(SZnMotionNeed* out, int capacity)
{
    std::vector<SZnMotionNeed> needs;
    auto need = [&](int bank, int motion, int frames, bool root) {
        ZnMotionNeed_Add(needs, bank, motion, frames, root);
    };
    // Every step of every state, with and without a delay and for each variant; the
    // frames a step must reach: one frame in for a landing, else the first frame.
    for (int state = ZNALL_APPEAR_ACRYL_L_01; state <= ZNALL_BONNET_ATTACK; ++state) {
        for (int variant = 0; variant < 3; ++variant) {
            for (bool delayed : {false, true}) {
                SZnMotionStep steps[ZNALL_MAX_STEPS];
                const int n = ZnAll_MotionSteps(state, variant, delayed, steps);
                for (int k = 0; k < n; ++k)
                    need(steps[k].m_Bank, steps[k].m_Motion, 1, false);
            }
        }
    }
    for (const SZnFallRow& f : g_ZnAll_TenjoFall) {
        need(ZNALL_BANK, f.m_Fall, 1, true);
        need(ZNALL_BANK, f.m_Landing, f.m_LandingFrames, false);
    }
    for (const SZnClimbRow& r : g_ZnAll_Climb) {
        need(ZNALL_BANK, r.m_Fall.m_Fall, 1, true);
        need(ZNALL_BANK, r.m_Fall.m_Landing, r.m_Fall.m_LandingFrames, false);
    }
    // The frames the states wait for must come before the motion's end.
    for (const SZnOneMotionRow& r : g_ZnAll_OneMotion)
        if (r.m_LeaveFrame >= 0)
            need(ZNALL_BANK, r.m_Motion, r.m_LeaveFrame + 1, false);
    for (const SZnCommuteRow& r : g_ZnAll_Commute)
        if (r.m_LeaveAbove >= 0)
            need(ZNALL_BANK, r.m_Second, r.m_LeaveAbove + 2, false);
    for (const SZnJumpRow& r : g_ZnAll_Jump)
        need(ZNALL_BANK, r.m_Motion, r.m_EffectFrame + 1, true);
    for (const SZnBonnetRow& r : g_ZnAll_Bonnet)
        need(ZNALL_BANK, r.m_Motion, r.m_AttackFrame + 1, false);
    // The family's push-down, flinch blends and the corpse's reaction.
    for (int16_t m : g_ZnPushDownMotion)
        need(ZNALL_BANK, m, 1, false);
    for (int row = 0; row <= 6; ++row)
        for (int variant = 0; variant < 3; ++variant)
            need(ZNALL_BANK, ZnHit_BlendMotion(row, variant), 1, false);
    need(ZNALL_BANK, ZN_CORPSE_DEATH_MOTION, int(ZN_CORPSE_REACT_FRAME) + 1, false);
    for (int16_t m : g_ZnCorpseMotion)
        need(ZNALL_BANK, m, 1, false);

    return ZnMotionNeed_Put(needs, out, capacity);
}
