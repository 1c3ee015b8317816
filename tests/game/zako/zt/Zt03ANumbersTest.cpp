// The carrier's create flags and the hit points of what it carries.
#include <gtest/gtest.h>

#include "game/zako/zt/ZT03A.h"

// Runs each flag word through Zt03A_Kind and compares every field of the returned kind, with no
// zako created.
TEST(Zt03ANumbers, CreateFlagsMakeTheKind)
{
    struct Row {
        const char* what;
        uint32_t flags;
        int pipe;
        EZt03ACarry carry;
        int stay, vanish;
        float reach, radius;
    };
    // Reach starts from the 22 passed in: the pipe adds 12 (34) and widens the radius from 6.8 to
    // 8.8, while an object changes neither. A stay or vanish flag on its own also yields its
    // object, and unknown bits must leave a bare-handed zako.
    const Row rows[] = {
        {"bare hands", 0, 0, ZT03A_CARRY_NONE, 0, 0, 22.0f, 6.8f},
        {"pipe", ZT03A_CF_PIPE, 1, ZT03A_CARRY_NONE, 0, 0, 34.0f, 8.8f},
        {"rock", ZT03A_CF_ROCK, 0, ZT03A_CARRY_ROCK, 0, 0, 22.0f, 6.8f},
        {"rock, stays", ZT03A_CF_ROCK_STAY, 0, ZT03A_CARRY_ROCK, 1, 0, 22.0f, 6.8f},
        {"rock, vanishes", ZT03A_CF_ROCK_VANISH, 0, ZT03A_CARRY_ROCK, 0, 1, 22.0f, 6.8f},
        {"drum", ZT03A_CF_DRUM, 0, ZT03A_CARRY_DRUM, 0, 0, 22.0f, 6.8f},
        {"drum, stays", ZT03A_CF_DRUM_STAY, 0, ZT03A_CARRY_DRUM, 1, 0, 22.0f, 6.8f},
        {"drum, vanishes", ZT03A_CF_DRUM_VANISH, 0, ZT03A_CARRY_DRUM, 0, 1, 22.0f, 6.8f},
        {"rock and drum: the drum", ZT03A_CF_ROCK | ZT03A_CF_DRUM, 0, ZT03A_CARRY_DRUM, 0, 0, 22.0f, 6.8f},
        {"pipe and rock", ZT03A_CF_PIPE | ZT03A_CF_ROCK_STAY, 1, ZT03A_CARRY_ROCK, 1, 0, 34.0f, 8.8f},
        {"other bits", 0x80000000u | 0x8000u | 0x100u, 0, ZT03A_CARRY_NONE, 0, 0, 22.0f, 6.8f},
    };
    for (const Row& r : rows) {
        // EXPECT failures don't stop the loop, so the trace tells which row failed.
        SCOPED_TRACE(r.what);
        const SZt03AKind k = Zt03A_Kind(r.flags, 22.0f);
        EXPECT_EQ(r.pipe, k.pipe);
        EXPECT_EQ(r.carry, k.carry);
        EXPECT_EQ(r.stay, k.stay);
        EXPECT_EQ(r.vanish, k.vanish);
        EXPECT_FLOAT_EQ(r.reach, k.attackDist);
        EXPECT_FLOAT_EQ(r.radius, k.radius);
    }
}

TEST(Zt03ANumbers, CarriedHitPointsByPlayersAndDifficulty)
{
    struct Row {
        int players, difficulty, rock, drum;
    };
    // Rows sit on both sides of each step. With one player the rock gains a point at difficulty 6
    // and 12, the drum at 4, 8 and 12; with two players both step at 6 and 12. Difficulty 20
    // checks that nothing rises further after 12.
    const Row rows[] = {{1, 0, 2, 4},  {1, 3, 2, 4},  {1, 4, 2, 5},  {1, 5, 2, 5},  {1, 6, 3, 5},
                        {1, 7, 3, 5},  {1, 8, 3, 6},  {1, 11, 3, 6}, {1, 12, 4, 7}, {2, 0, 4, 7},
                        {2, 5, 4, 7},  {2, 6, 5, 8},  {2, 11, 5, 8}, {2, 12, 6, 9}, {2, 20, 6, 9}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.players << " players, difficulty " << r.difficulty);
        EXPECT_EQ(r.rock, Zt03A_RockHP(r.players, r.difficulty));
        EXPECT_EQ(r.drum, Zt03A_DrumHP(r.players, r.difficulty));
    }
}
