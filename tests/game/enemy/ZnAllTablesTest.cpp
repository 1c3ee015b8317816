// The ZN family's appearance tables read by state: the motions each state plays with
// and without an appearance delay, what holds it, how it leaves and where to; the
// falls and landings; the family's push-down timer against a double-precision model,
// the push-down motions, the walk's facing and the flinch blends; and the list of
// motions the content must hold.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "game/enemy/ZnAllTables.h"

namespace {

// An expected motion change: bank 210 unless given.
struct ZnStepWant {
    // link stays an int because it is compared directly with m_bLink, while random is turned into
    // 1 or 0 before the comparison. start is a fraction of the motion's length, not a frame: a
    // landing wanted from frame 1 of 184 holds 1/184.
    int bank, motion, link;
    bool random;
    float start, speed;
    int loops;
};
// The plain step: no link, from the start, normal speed and a loop count of 0. The helpers below
// each vary it, so a table row shows only what is special about its steps.
ZnStepWant ZnU(int m) { return {210, m, 0, false, 0.0f, 1.0f, 0}; }
// The same as ZnU but linked. In the tables it mostly follows another step; where it stands first,
// as in states 61 or 101, the state itself opens with a linked motion.
ZnStepWant ZnL(int m) { return {210, m, 1, false, 0.0f, 1.0f, 0}; }
// Random start, used in the tables only as the first step of a delayed list, ahead of the motion
// that the state would play at once without a delay.
ZnStepWant ZnR(int m) { return {210, m, 0, true, 0.0f, 1.0f, 0}; }
ZnStepWant ZnB196(int m) { return {196, m, 0, false, 0.0f, 1.0f, 0}; }
ZnStepWant ZnOnce(int m) { return {210, m, 0, false, 0.0f, 1.0f, 1}; }
// Falls run at three quarters speed and play once. The link differs by group: 1 for the ceiling
// drops of states 66 to 70, 0 for the climbs of 71 to 76, where a ZnOnce motion comes first.
ZnStepWant ZnFall(int m, int link) { return {210, m, link, false, 0.0f, 0.75f, 1}; }
// Landings start one frame in, given as a fraction: 184 frames give 1/184, about 0.0054. The
// division must be done in float, since 1 / 184 in integers would give 0.
ZnStepWant ZnLand(int m, int frames) { return {210, m, 0, false, 1.0f / float(frames), 1.0f, 1}; }

using ZnSteps = std::vector<ZnStepWant>;

// Checks one state's whole motion list, order included. The ASSERT inside needs a void function
// and leaves only this helper when it fails, so the calling test goes on with its next checks and
// rows.
void ZnExpectSteps(const ZnSteps& want, int state, int variant, bool delayed)
{
    // The callee is given no capacity, so the buffer must have the full ZNALL_MAX_STEPS entries
    // whatever the state.
    SZnMotionStep got[ZNALL_MAX_STEPS] = {};
    const int n = ZnAll_MotionSteps(state, variant, delayed, got);
    // The counts must agree before the loop runs: n bounds the reads from want too, and a longer
    // list from the table would run past the end of the vector.
    ASSERT_EQ(int(want.size()), n) << (delayed ? "delayed" : "no delay");
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(testing::Message() << (delayed ? "delayed" : "no delay") << ", step " << k);
        EXPECT_EQ(want[size_t(k)].bank, got[k].m_Bank);
        EXPECT_EQ(want[size_t(k)].motion, got[k].m_Motion);
        EXPECT_EQ(want[size_t(k)].link, got[k].m_bLink);
        // The table's flag must be exactly 1 or 0; another non-zero value would fail here even
        // though it reads as true.
        EXPECT_EQ(want[size_t(k)].random ? 1 : 0, got[k].m_bRandomStart);
        EXPECT_FLOAT_EQ(want[size_t(k)].start, got[k].m_Start);
        EXPECT_FLOAT_EQ(want[size_t(k)].speed, got[k].m_Speed);
        EXPECT_EQ(want[size_t(k)].loops, got[k].m_LoopCount);
    }
}

constexpr int kW = ENEMYMODE_Walk, kRun = ENEMYMODE_Run;

} // namespace

// Every appearance state: its group, motions (delayed: empty when the same as without
// a delay), wait, leave and exit. Ceiling drops with variant 0.
TEST(ZnAllTables, EveryStatePlaysItsMotionsAndLeavesAsItsGroupSays)
{
    struct Row {
        int state, group;
        // An empty delayed list means "same as now". State 92 leaves both empty, so it is held to
        // no motion at all with and without a delay.
        ZnSteps now, delayed;
        // leaveFrame has a meaning only for the two frame-based leave kinds and is -1 elsewhere.
        // exitMode and next are both compared as they stand, -1 included: state 60 has exitMode -1
        // and next 61, state 61 has exitMode kRun and next -1.
        int wait, leave, leaveFrame, exitMode, next;
    };
    // Short names for the wait and leave kinds, so that each state fits on one line of the table.
    const int D = ZNWAIT_DELAY, N = ZNWAIT_NOTICE, O = ZNWAIT_NONE;
    const int NE = ZNLEAVE_NEAR_END, FF = ZNLEAVE_FRAME_FROM, FA = ZNLEAVE_FRAME_ABOVE, WT = ZNLEAVE_WAIT,
              NV = ZNLEAVE_NEVER;
    // Most rows end in a mode, but some hand over to another state: 60 waits and then goes to 61,
    // whose first motion is linked, and 91 and 93 both go to 92, which adds no motion. States 110
    // and 111 never leave and name neither a mode nor a next state.
    const Row rows[] = {
        {20, 1, {ZnU(229), ZnL(19)}, {}, D, NE, -1, kW, -1},
        {21, 1, {ZnU(228), ZnL(20)}, {}, D, NE, -1, kW, -1},
        {22, 1, {ZnU(223), ZnL(21)}, {}, D, NE, -1, kW, -1},
        {23, 1, {ZnU(230), ZnL(22)}, {}, D, NE, -1, kW, -1},
        {24, 2, {ZnU(23)}, {}, O, NE, -1, kW, -1},
        {25, 2, {ZnU(24)}, {}, O, NE, -1, kW, -1},
        {26, 2, {ZnU(25)}, {}, O, NE, -1, kW, -1},
        {27, 2, {ZnU(26)}, {}, D, NE, -1, kW, -1},
        {28, 2, {ZnU(19)}, {}, O, FF, 48, kW, -1},
        {29, 3, {ZnU(42)}, {ZnR(41), ZnL(42)}, D, NE, -1, kW, -1},
        {30, 3, {ZnU(44)}, {ZnR(43), ZnL(44)}, D, NE, -1, kW, -1},
        {31, 3, {ZnU(46)}, {ZnR(45), ZnL(46)}, D, NE, -1, kW, -1},
        {32, 3, {ZnU(48)}, {ZnR(47), ZnL(48)}, D, NE, -1, kW, -1},
        {33, 3, {ZnU(50)}, {ZnR(49), ZnL(50)}, D, NE, -1, kW, -1},
        {34, 3, {ZnU(52)}, {ZnR(51), ZnL(52)}, D, NE, -1, kW, -1},
        {35, 4, {ZnU(12)}, {}, D, WT, -1, kW, -1},
        {36, 4, {ZnU(13)}, {}, D, WT, -1, kW, -1},
        {37, 4, {ZnU(14)}, {}, D, WT, -1, kW, -1},
        {38, 4, {ZnU(8)}, {}, D, WT, -1, kW, -1},
        {39, 4, {ZnU(11)}, {}, D, WT, -1, kW, -1},
        {40, 1, {ZnU(225), ZnL(24)}, {}, D, NE, -1, kW, -1},
        {41, 1, {ZnB196(38), ZnL(25)}, {}, D, NE, -1, kW, -1},
        {42, 1, {ZnB196(38), ZnL(26)}, {}, D, NE, -1, kW, -1},
        {43, 1, {ZnU(229), ZnL(25)}, {}, D, NE, -1, kW, -1},
        {44, 1, {ZnU(229), ZnL(26)}, {}, D, NE, -1, kW, -1},
        {45, 1, {ZnU(223), ZnL(24)}, {}, D, NE, -1, kW, -1},
        {46, 1, {ZnU(225), ZnL(23)}, {}, D, NE, -1, kW, -1},
        {47, 5, {ZnU(236)}, {}, N, WT, -1, kW, -1},
        {48, 5, {ZnU(237)}, {}, N, WT, -1, kW, -1},
        {49, 5, {ZnU(238)}, {}, N, WT, -1, kW, -1},
        {50, 5, {ZnU(239)}, {}, N, WT, -1, kW, -1},
        {51, 5, {ZnU(240)}, {}, N, WT, -1, kW, -1},
        {52, 5, {ZnU(241)}, {}, N, WT, -1, kW, -1},
        {53, 5, {ZnU(242)}, {}, N, WT, -1, kW, -1},
        {54, 5, {ZnU(243)}, {}, N, WT, -1, kW, -1},
        {55, 5, {ZnU(244)}, {}, N, WT, -1, kW, -1},
        {56, 5, {ZnU(245)}, {}, N, WT, -1, kW, -1},
        {57, 5, {ZnU(246)}, {}, N, WT, -1, kW, -1},
        {58, 5, {ZnU(247)}, {}, N, WT, -1, kW, -1},
        {59, 5, {ZnU(248)}, {}, N, WT, -1, kW, -1},
        {60, 6, {ZnU(65)}, {}, D, WT, -1, -1, 61},
        {61, 6, {ZnL(66)}, {}, O, NE, -1, kRun, -1},
        {62, 6, {ZnU(67)}, {}, D, WT, -1, -1, 63},
        {63, 6, {ZnL(68)}, {}, O, NE, -1, kRun, -1},
        {64, 6, {ZnU(69)}, {}, D, WT, -1, -1, 65},
        {65, 6, {ZnL(70)}, {}, O, NE, -1, kRun, -1},
        {66, 7, {ZnFall(162, 1), ZnLand(163, 184)}, {ZnR(201), ZnFall(162, 1), ZnLand(163, 184)}, D, NE, -1, kW, -1},
        {67, 7, {ZnFall(162, 1), ZnLand(163, 184)}, {ZnR(202), ZnFall(162, 1), ZnLand(163, 184)}, D, NE, -1, kW, -1},
        {68, 7, {ZnFall(162, 1), ZnLand(163, 184)}, {ZnR(203), ZnFall(162, 1), ZnLand(163, 184)}, D, NE, -1, kW, -1},
        {69, 7, {ZnFall(162, 1), ZnLand(163, 184)}, {ZnR(204), ZnFall(162, 1), ZnLand(163, 184)}, D, NE, -1, kW, -1},
        {70, 7, {ZnFall(162, 1), ZnLand(163, 184)}, {ZnR(205), ZnFall(162, 1), ZnLand(163, 184)}, D, NE, -1, kW, -1},
        {71, 8, {ZnOnce(161), ZnFall(162, 0), ZnLand(163, 184)}, {}, O, NE, -1, kW, -1},
        {72, 8, {ZnOnce(164), ZnFall(165, 0), ZnLand(166, 184)}, {}, O, NE, -1, kW, -1},
        {73, 8, {ZnOnce(167), ZnFall(168, 0), ZnLand(169, 184)}, {}, O, NE, -1, kW, -1},
        {74, 8, {ZnOnce(170), ZnFall(171, 0), ZnLand(172, 227)}, {}, O, NE, -1, kW, -1},
        {75, 8, {ZnOnce(173), ZnFall(174, 0), ZnLand(175, 213)}, {}, O, NE, -1, kW, -1},
        {76, 8, {ZnOnce(176), ZnFall(177, 0), ZnLand(178, 251)}, {}, O, NE, -1, kW, -1},
        {77, 9, {ZnU(30)}, {}, D, NE, -1, kRun, -1},
        {78, 9, {ZnU(31)}, {}, D, NE, -1, kRun, -1},
        {79, 9, {ZnU(32)}, {}, D, NE, -1, kRun, -1},
        {80, 9, {ZnU(33)}, {}, D, NE, -1, kRun, -1},
        {81, 9, {ZnU(34)}, {}, D, NE, -1, kRun, -1},
        {82, 9, {ZnU(35)}, {}, D, NE, -1, kRun, -1},
        {83, 10, {ZnU(75), ZnL(76)}, {}, N, NE, -1, kW, -1},
        {84, 10, {ZnU(71), ZnL(72)}, {}, N, NE, -1, kW, -1},
        {85, 10, {ZnU(83), ZnL(84)}, {}, N, NE, -1, kW, -1},
        {86, 10, {ZnU(79), ZnL(80)}, {}, N, NE, -1, kW, -1},
        {87, 10, {ZnU(77), ZnL(78)}, {}, N, NE, -1, kW, -1},
        {88, 10, {ZnU(73), ZnL(74)}, {}, N, NE, -1, kW, -1},
        {89, 10, {ZnU(85), ZnL(86)}, {}, N, NE, -1, kW, -1},
        {90, 10, {ZnU(81), ZnL(82)}, {}, N, NE, -1, kW, -1},
        {91, 11, {ZnU(87)}, {}, D, WT, -1, -1, 92},
        {92, 11, {}, {}, O, NE, -1, kW, -1},
        {93, 11, {ZnU(88)}, {}, D, WT, -1, -1, 92},
        {94, 12, {ZnU(53), ZnL(54)}, {}, D, NE, -1, kW, -1},
        {95, 12, {ZnU(55), ZnL(56)}, {}, D, NE, -1, kW, -1},
        {96, 12, {ZnU(57), ZnL(58)}, {}, D, NE, -1, kW, -1},
        {97, 12, {ZnU(59), ZnL(60)}, {}, D, NE, -1, kW, -1},
        {98, 12, {ZnU(61), ZnL(62)}, {}, D, NE, -1, kW, -1},
        {99, 12, {ZnU(63), ZnL(64)}, {}, D, NE, -1, kW, -1},
        {100, 12, {ZnU(63), ZnL(64)}, {}, D, FA, 183, kW, -1},
        {101, 13, {ZnL(38)}, {}, O, NE, -1, kW, -1},
        {102, 13, {ZnL(39)}, {}, O, NE, -1, kW, -1},
        {103, 13, {ZnL(40)}, {}, O, NE, -1, kW, -1},
        {104, 13, {ZnL(36)}, {}, O, NE, -1, kRun, -1},
        {105, 13, {ZnL(36)}, {}, O, NE, -1, kRun, -1},
        {106, 13, {ZnU(197)}, {}, O, NE, -1, kW, -1},
        {107, 13, {ZnU(198)}, {}, O, NE, -1, kW, -1},
        {108, 13, {ZnU(200)}, {}, O, NE, -1, kW, -1},
        {109, 13, {ZnU(199)}, {}, O, NE, -1, kW, -1},
        {110, 14, {ZnU(235)}, {}, O, NV, -1, -1, -1},
        {111, 14, {ZnL(90)}, {}, O, NV, -1, -1, -1},
    };
    // States 20 to 111 inclusive make 111 - 20 + 1 = 92 rows, so a row dropped from the table
    // while editing is noticed. A new appearance state needs both a row and a new count here.
    ASSERT_EQ(92u, std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << r.state);
        EXPECT_EQ(r.group, ZnAll_Group(r.state));
        ZnExpectSteps(r.now, r.state, 0, false);
        // State 29 shows the difference: without a delay it plays 42 at once, with one it plays 41
        // from a random start and then 42 linked. State 20 has no delayed list, so its 229 and 19
        // are expected again.
        ZnExpectSteps(r.delayed.empty() ? r.now : r.delayed, r.state, 0, true);
        const SZnAllPlan p = ZnAll_Plan(r.state);
        EXPECT_EQ(r.group, p.m_Group);
        EXPECT_EQ(r.wait, p.m_Wait);
        EXPECT_EQ(r.leave, p.m_Leave);
        // Only states 28 (from frame 48) and 100 (above frame 183) reach this check; for the other
        // leave kinds the field's value is left open.
        if (r.leave == FF || r.leave == FA) {
            EXPECT_EQ(r.leaveFrame, p.m_LeaveFrame);
        }
        EXPECT_EQ(r.exitMode, p.m_ExitMode);
        EXPECT_EQ(r.next, p.m_NextState);
    }
}

TEST(ZnAllTables, OutsideTheAppearanceStatesThereIsNoGroupAndNothingToPlay)
{
    // The element type is spelled out so that the plain numbers and the named constants go through
    // the loop as int.
    for (int state : std::initializer_list<int>{-1, ZXALL_WAIT, ZXALL_NOMOVE, ZNALL_PRE_PUSHDOWN, ZNALL_PUSHDOWN,
                                                 ZTALL_TSUKAMI_FAILURE, 608, 609}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(ZNGROUP_NONE, ZnAll_Group(state));
        // Left uninitialised on purpose of the check: the expected count is 0, so no entry is
        // read.
        SZnMotionStep s[ZNALL_MAX_STEPS];
        EXPECT_EQ(0, ZnAll_MotionSteps(state, 0, true, s));
        EXPECT_EQ(ZNGROUP_NONE, ZnAll_Plan(state).m_Group);
        // A state without a fall row gives a null pointer, not an empty row, so callers have to
        // test the result before using it.
        EXPECT_EQ(nullptr, ZnAll_Fall(state, 0));
    }
}

// What Init sets besides the motions, by group (first and, where they differ, other
// members).
TEST(ZnAllTables, InitFlagsFollowTheGroups)
{
    // Groups are not uniform here. In group 5 state 54 still has repel 8 while 55 has 2, and in
    // group 11 state 91 turns the guards on while 92 keeps them as they are. That is why several
    // members of a group are listed.
    const struct {
        int state, repel, guards, bgOff, snapOff, appear;
    } rows[] = {
        {20, 8, ZNGUARDS_ON, 1, 0, 0},     {24, 2, ZNGUARDS_ON, 1, 0, 0},     {28, 2, ZNGUARDS_ON, 1, 0, 0},
        {29, 8, ZNGUARDS_ON, 1, 1, 0},     {35, 8, ZNGUARDS_ON, 0, 0, 0},     {46, 8, ZNGUARDS_ON, 1, 0, 0},
        {47, 8, ZNGUARDS_ON, 0, 0, 0},     {54, 8, ZNGUARDS_ON, 0, 0, 0},     {55, 2, ZNGUARDS_ON, 0, 0, 0},
        {59, 2, ZNGUARDS_ON, 0, 0, 0},     {60, 8, ZNGUARDS_ON, 1, 1, 1},     {61, 8, ZNGUARDS_ON, 1, 1, 1},
        {66, 8, ZNGUARDS_ON, 1, 1, 1},     {71, 8, ZNGUARDS_ON, 1, 1, 1},     {76, 8, ZNGUARDS_ON, 1, 1, 1},
        {77, 8, ZNGUARDS_ON, 1, 1, 0},     {83, 0, ZNGUARDS_DELAYED, 0, 0, 0}, {90, 0, ZNGUARDS_DELAYED, 0, 0, 0},
        {91, 0, ZNGUARDS_ON, 0, 0, 0},     {92, 0, ZNGUARDS_KEEP, 0, 0, 0},   {94, 8, ZNGUARDS_ON, 1, 0, 0},
        {100, 8, ZNGUARDS_ON, 1, 0, 0},    {101, 8, ZNGUARDS_ON, 1, 1, 0},    {109, 8, ZNGUARDS_ON, 1, 1, 0},
        {110, 8, ZNGUARDS_KEEP, 1, 1, 0},  {111, 8, ZNGUARDS_KEEP, 1, 1, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << r.state);
        const SZnAllPlan p = ZnAll_Plan(r.state);
        EXPECT_EQ(r.repel, p.m_Repel);
        EXPECT_EQ(r.guards, p.m_Guards);
        EXPECT_EQ(r.bgOff, p.m_bBgOff);
        EXPECT_EQ(r.snapOff, p.m_bSnapOff);
        EXPECT_EQ(r.appear, p.m_bAppearFlag);
    }
}

// The ceiling drops fall by the variant drawn in Init, whatever their state; the climbs
// by their own row. Landing heights decide when the fall ends.
TEST(ZnAllTables, FallsAndLandingsByVariantAndByClimb)
{
    // The motion numbers alone don't identify a row. Fall 165 with landing 166 starts at 1/206 as
    // drop variant 1 but at 1/184 in state 72, and 168 with 169 uses 165 frames as variant 2 but
    // 184 in state 73. For state 71 variant 2 is ignored and the row stays 162.
    const struct {
        int state, variant, fall, landing;
        float height;
        int frames;
    } rows[] = {
        {66, 0, 162, 163, 13.764f, 184}, {66, 1, 165, 166, 6.823f, 206}, {66, 2, 168, 169, 8.477f, 165},
        {70, 1, 165, 166, 6.823f, 206},  {68, 2, 168, 169, 8.477f, 165},
        // Variants outside 0-2 are held to the table rather than read past it.
        {67, 7, 168, 169, 8.477f, 165},  {67, -3, 162, 163, 13.764f, 184},
        {71, 2, 162, 163, 13.764f, 184}, {72, 0, 165, 166, 6.823f, 184}, {73, 0, 168, 169, 8.477f, 184},
        {74, 0, 171, 172, 5.339f, 227},  {75, 0, 174, 175, 2.06f, 213},  {76, 0, 177, 178, 0.737f, 251},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << r.state << " variant " << r.variant);
        const SZnFallRow* f = ZnAll_Fall(r.state, r.variant);
        // Fatal, because the lines below read through the pointer.
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(r.fall, f->m_Fall);
        EXPECT_EQ(r.landing, f->m_Landing);
        EXPECT_FLOAT_EQ(r.height, f->m_LandingHeight);
        EXPECT_FLOAT_EQ(1.0f / float(r.frames), ZnAll_LandingStart(*f));
        // The motions played agree with the row.
        SZnMotionStep s[ZNALL_MAX_STEPS];
        // The fall and the landing are the last two steps whatever comes before them, so they are
        // found from the end: state 66 without a delay has n = 2 and uses entries 0 and 1, state
        // 71 opens with motion 161, has n = 3 and uses 1 and 2.
        const int n = ZnAll_MotionSteps(r.state, r.variant, false, s);
        ASSERT_GE(n, 2);
        EXPECT_EQ(r.fall, s[n - 2].m_Motion);
        EXPECT_EQ(r.landing, s[n - 1].m_Motion);
        EXPECT_FLOAT_EQ(1.0f / float(r.frames), s[n - 1].m_Start);
    }
}

// The waits: a delay holds until the state timer reaches it (0: not at all); the
// noticing wait holds for its delay when there is one, else until the players are
// within 84 units either way of the line.
TEST(ZnAllTables, WaitsEndOnTheDelayOrThePlayersComingNear)
{
    // Both limits are inclusive: a timer of 30 ends a delay of 30 while 29.5 does not, and a
    // distance of 84 ends the noticing wait while 84.01 does not. With a delay set, the noticing
    // wait looks at the timer alone, so distance 0 at timer 5 of 30 still holds.
    const struct {
        const char* what;
        int wait;
        float timer, delay, distance;
        bool over;
    } rows[] = {
        {"no wait", ZNWAIT_NONE, 0, 100, 1000, true},
        {"delay 0 passes at the first Exec", ZNWAIT_DELAY, 0, 0, 1000, true},
        {"delay not reached", ZNWAIT_DELAY, 29.5f, 30, 0, false},
        {"delay reached", ZNWAIT_DELAY, 30, 30, 1000, true},
        {"notice: far without a delay", ZNWAIT_NOTICE, 500, 0, 84.01f, false},
        {"notice: at 84", ZNWAIT_NOTICE, 0, 0, 84, true},
        {"notice: near", ZNWAIT_NOTICE, 0, 0, 10, true},
        {"notice: a delay ignores the distance", ZNWAIT_NOTICE, 5, 30, 0, false},
        {"notice: a run delay wakes it however far", ZNWAIT_NOTICE, 30, 30, 5000, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.over, ZnAll_WaitOver(r.wait, r.timer, r.delay, r.distance));
    }
}

// The push timer against a model in double precision: pushes due by a frame are the
// whole units of weight x time consumed so far (the timer starts at 1 and each push
// restores 1), at any frame step.
TEST(ZnPushTables, PushTimerDeliversWeightPushesAFrameUnit)
{
    // The rows cover weights far below one push a frame and some above it. The last uses 2.5 x
    // 0.75 = 1.875 units a frame, so a single call has to be able to return more than one push.
    const struct {
        float weight, step;
    } rows[] = {{0.06f, 1.0f}, {0.06f * 1.5f, 1.0f}, {0.06f * 0.7f, 2.0f}, {0.013f, 0.5f}, {1.3f, 1.0f}, {2.5f, 0.75f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "weight " << r.weight << " step " << r.step);
        float timer = 1.0f;
        double consumed = 0;
        long pushes = 0;
        const int frames = 4000;
        for (int f = 0; f < frames; ++f) {
            // The timer is carried from call to call through the pointer. It holds what is left of
            // the current unit, so resetting it between frames would lose the fractions and slow
            // the pushes.
            const int now = ZnPush_Advance(&timer, r.weight, r.step);
            pushes += now;
            // The model multiplies the same float weight and step, widened to double, so rounding
            // in the table's constants affects both sides alike and only the timer's running error
            // remains.
            consumed += double(r.weight) * double(r.step);
            // After each call the timer lies above 0 and at most 1: reaching 0 already counts as a
            // push and restores a unit. The small margin above 1 allows for float rounding.
            EXPECT_GT(timer, 0.0f);
            EXPECT_LE(timer, 1.0f + 1e-4f);
            // Float rounding may move a push across a frame boundary, never more.
            ASSERT_LE(std::fabs(double(pushes) - std::floor(consumed)), 1.0) << "frame " << f;
        }
        const double rate = double(pushes) / (double(frames) * double(r.step));
        // The tolerance amounts to two pushes over the whole run. For weight 0.06 at step 1 that
        // is about 240 pushes in 4000 frames, with a rate allowed to be off by 2 / 4000 = 0.0005.
        EXPECT_NEAR(double(r.weight), rate, 2.0 / (double(frames) * double(r.step)));
    }
    // No weight never pushes; the first push comes once a whole unit is used.
    float timer = 1.0f;
    for (int f = 0; f < 1000; ++f)
        ASSERT_EQ(0, ZnPush_Advance(&timer, 0.0f, 1.0f));
    timer = 1.0f;
    // Traced: 1 - 0.5 leaves 0.5 and no push; the second call brings it to 0, which counts as one
    // push and puts the timer back to 1. Both values are exact in float, so no rounding can hide
    // an off-by-one at the boundary.
    EXPECT_EQ(0, ZnPush_Advance(&timer, 0.5f, 1.0f));
    EXPECT_EQ(1, ZnPush_Advance(&timer, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(1.0f, timer);
    // Each push's power spans 0.28 to 0.42.
    EXPECT_NEAR(0.28, double(ZnPush_Power(0.0f)), 1e-6);
    // The middle value pins the power as linear between its ends: 0.28 + 0.5 x 0.14 = 0.35.
    EXPECT_NEAR(0.35, double(ZnPush_Power(0.5f)), 1e-6);
    EXPECT_NEAR(0.42, double(ZnPush_Power(1.0f)), 1e-6);
}

TEST(ZnPushTables, PushDownMotionByPlaceHeldElseARandomOtherThanTheLeaders)
{
    // Places 0 to 4 ignore the bits, as place 0 with bits 3 still gives 217. Any other place, -1
    // or 5 here, picks by the low two bits among 218, 216, 219 and 220, so 217 never comes up:
    // 0xFFFFFFFE ends in binary 10, which is 2, and gives 219.
    const struct {
        int place;
        uint32_t bits;
        int motion;
    } rows[] = {
        {0, 3, 217}, {1, 0, 218}, {2, 0, 216}, {3, 1, 219}, {4, 2, 220},
        {-1, 0, 218}, {-1, 1, 216}, {-1, 2, 219}, {-1, 3, 220}, {5, 0, 218}, {-1, 0xFFFFFFFEu, 219},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "place " << r.place << " bits " << r.bits);
        const int index = ZnPush_MotionIndex(r.place, r.bits);
        // The index is checked against both ends before it is used to read the five-entry motion
        // table.
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 4);
        EXPECT_EQ(r.motion, g_ZnPushDownMotion[index]);
    }
}

// The walk to a push-down place in 16-bit angle units: forward, facing the place,
// while the view heading lies within a quarter turn of the place's heading.
TEST(ZnPushTables, WalkFacesThePlaceWhenBeyondItFromTheCamera)
{
    // Differences wrap at 65536 and the quarter turn, 16384, is inclusive on both sides: views
    // 16384 and 49152 go forward from place 0, 16385 and 49151 do not. Place 5000 with view 60000
    // is only 10536 apart across the wrap, so it is forward with goal 5000 + 32768 = 37768. Place
    // -1000 counts as 64536, and its goal wraps to 31768. When not forward, the goal is the
    // place's own heading.
    const struct {
        int32_t place, view;
        int forward;
        int32_t goal;
    } rows[] = {
        {0, 0, 1, 32768},          {0, 16384, 1, 32768},     {0, 16385, 0, 0},
        {0, 49152, 1, 32768},      {0, 49151, 0, 0},         {0, 32768, 0, 0},
        {40000, 40000 - 16384, 1, (40000 + 32768) & 0xFFFF}, {60000, 5000, 1, (60000 + 32768) & 0xFFFF},
        {5000, 60000, 1, 37768},   {5000, 5000 + 32768, 0, 5000}, {-1000, 64536, 1, 31768},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "place " << r.place << " view " << r.view);
        // Set to a value that no row expects, so a call that leaves the goal unwritten fails the
        // comparison.
        int32_t goal = -1;
        EXPECT_EQ(r.forward, ZnPush_WalkForward(r.place, r.view, &goal));
        EXPECT_EQ(r.goal, goal);
    }
}

TEST(ZnHitTables, FlinchBlendByDamageRowAndCorpseMotions)
{
    // Rows 0, 1 and 2 have motions of their own starting at 150, 153 and 157, and the variant is
    // added to that: row 2 variant 2 gives 159. Rows 3 to 6 share the set from 147. Rows 7, 8 and
    // -1 give -1, meaning no blend motion, which a caller must not use as a motion number.
    const struct {
        int row, variant, motion;
    } rows[] = {
        {0, 0, 150}, {0, 2, 152}, {1, 0, 153}, {1, 2, 155}, {2, 0, 157}, {2, 2, 159},
        {3, 0, 147}, {4, 1, 148}, {5, 2, 149}, {6, 0, 147}, {7, 0, -1},  {8, 1, -1}, {-1, 0, -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.motion, ZnHit_BlendMotion(r.row, r.variant)) << "row " << r.row << " variant " << r.variant;
    // The table is indexed by the bit, and its order is the reverse of the motion numbers: 1 gives
    // 128 and 0 gives 129.
    EXPECT_EQ(128, g_ZnCorpseMotion[1]) << "bit 1";
    EXPECT_EQ(129, g_ZnCorpseMotion[0]) << "bit 0";
    EXPECT_FLOAT_EQ(0.6f, g_EneBase_PerThrow);
}

// The motions the content must hold: each once, in order, with the frames the states
// reach in them and root travel for the falls and jumps.
TEST(ZnAllTables, MotionNeedsNameEveryMotionOnceWithItsLongestUse)
{
    SZnMotionNeed needs[256];
    const int n = ZnAll_MotionNeeds(needs, 256);
    ASSERT_GT(n, 100);
    // The function returns the full count even when the list is too short for it, so this has to
    // hold before the loops below may read up to n entries.
    ASSERT_LE(n, 256);
    // The order is by bank and then by motion, and strictly rising, so this one pass also proves
    // that no motion is listed twice.
    for (int k = 1; k < n; ++k)
        ASSERT_TRUE(needs[k - 1].m_Bank < needs[k].m_Bank ||
                    (needs[k - 1].m_Bank == needs[k].m_Bank && needs[k - 1].m_Motion < needs[k].m_Motion))
            << "entry " << k;
    // Returns null for a motion that isn't in the list, which the last checks of this test rely
    // on.
    auto find = [&](int bank, int motion) -> const SZnMotionNeed* {
        for (int k = 0; k < n; ++k)
            if (needs[k].m_Bank == bank && needs[k].m_Motion == motion)
                return &needs[k];
        return nullptr;
    };
    // frames is a length, one more than the last frame reached: leaving from frame 48 needs 49,
    // and leaving above 183 happens at 184 and needs 185. When several rows use a motion the
    // longest wins: landing 166 is used with 206 and 184 and needs 206, 169 with 165 and 184 and
    // needs 184. A 1 asks for little more than that the motion exists.
    const struct {
        int bank, motion, frames, root;
    } rows[] = {
        {196, 38, 1, 0},    // borrowed by the lettered ACRYL states
        {210, 19, 49, 0},   // ACRYL_L_01_48 leaves from frame 48
        {210, 64, 185, 0},  // SUKKIRI_01 leaves above frame 183
        {210, 163, 184, 0}, {210, 166, 206, 0}, {210, 169, 184, 0},  // the longest landing start
        {210, 172, 227, 0}, {210, 175, 213, 0}, {210, 178, 251, 0},
        {210, 162, 1, 1},   {210, 177, 1, 1},    // falls
        {210, 38, 116, 1},  {210, 39, 118, 1},   {210, 36, 1, 1}, {210, 199, 1, 1},  // jumps
        {210, 90, 63, 0},   // BONNET_ATTACK hurts at 62
        {210, 127, 41, 0},  {210, 128, 1, 0},    {210, 129, 1, 0},  // the corpse
        {210, 216, 1, 0},   {210, 220, 1, 0},    {210, 147, 1, 0},  {210, 159, 1, 0},
        {210, 248, 1, 0},   {210, 201, 1, 0},    {210, 205, 1, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "bank " << r.bank << " motion " << r.motion);
        const SZnMotionNeed* need = find(r.bank, r.motion);
        ASSERT_NE(nullptr, need);
        EXPECT_EQ(r.frames, need->m_Frames);
        EXPECT_EQ(r.root, need->m_bRoot);
    }
    EXPECT_EQ(nullptr, find(210, 156)) << "no flinch row uses 156";
    // 248, played by state 59, is the highest motion number in the state table, so the one after
    // it must not appear.
    EXPECT_EQ(nullptr, find(210, 249));
    // A short list is filled as far as it goes; the count stays the full one.
    SZnMotionNeed few[3] = {};
    // The capacity limits only what is written, not what is returned. The third entry is compared
    // because it is the last one that fits, and few starts zeroed, so a list cut off too early
    // would show as motion 0.
    EXPECT_EQ(n, ZnAll_MotionNeeds(few, 3));
    EXPECT_EQ(needs[2].m_Motion, few[2].m_Motion);
}
