#include <gtest/gtest.h>

#include "game/frame/app/ZellRandom.h"
#include "kf_varn/KfMath.h"

#include <cmath>
#include <cstdint>

namespace {

class ZellRandomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZellRandomSeed(0);
        ZellRandomSeedI(0);
    }
};

// Both of the game's streams step exactly as the math library's streams do: a state
// shared between them stays equal draw for draw.
TEST_F(ZellRandomTest, StreamsStepAsTheMathLibrary)
{
    for (uint64_t seed : {0ULL, 1ULL, 10101ULL, 0xFFFFFFFFFFFFFFFFULL, 0x123456789ABCDEF0ULL}) {
        ZellRandomSeed(seed);
        ZellRandomSeedI(seed);
        KfRandomSeed(seed);
        KfRandomSeedI(seed);
        for (int i = 0; i < 200; ++i) {
            const float p = float(i % 11) / 10.0f; // 0 (no draw) is skipped below
            if (p == 0.0f)
                continue;
            const int b = ZellRandomB(p);
            const float r = KfRandom(1.0f);
            EXPECT_EQ(r <= p ? 1 : 0, b) << "seed " << seed << " draw " << i;
            EXPECT_EQ(KfRandomI(1000 + i), ZellRandomI(1000 + i));
        }
        EXPECT_EQ(_kf_random_seed, _zell_random_seed);
        EXPECT_EQ(_kf_random_seed_int, _zell_random_seed_int);
    }
}

TEST_F(ZellRandomTest, ProbabilityCases)
{
    struct Case {
        float p;
        int result;
        bool draws;
    } const cases[] = {
        {0.0f, 0, false},   {-0.0f, 0, false}, {NAN, 0, false},  {1.5f, 1, false},
        {1.0f, 1, true},    {-0.5f, 0, true},  {0.5f, 1, true}, // from state 0 the first draw is 0
    };
    for (const Case& c : cases) {
        ZellRandomSeed(0);
        EXPECT_EQ(c.result, ZellRandomB(c.p)) << c.p;
        EXPECT_EQ(c.draws ? 1u : 0u, _zell_random_seed) << c.p;
    }
    // p = 1 always draws and always answers 1.
    ZellRandomSeed(0x5EED);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(1, ZellRandomB(1.0f));
    EXPECT_NE(0x5EEDu, _zell_random_seed);
}

TEST_F(ZellRandomTest, SeedingRoundTripAndStreamsApart)
{
    ZellRandomSeed(77);
    ZellRandomSeedI(88);
    EXPECT_EQ(77u, ZellRandomSeed(12345));
    EXPECT_EQ(12345u, ZellRandomSeed(77));
    EXPECT_EQ(77u, _zell_random_seed);
    EXPECT_EQ(88u, ZellRandomSeedI(99));
    EXPECT_EQ(99u, ZellRandomSeedI(88));
    // Drawing one stream leaves the other and the math library's alone.
    KfRandomSeed(5);
    ZellRandomB(0.5f);
    EXPECT_EQ(88u, _zell_random_seed_int);
    EXPECT_EQ(5u, _kf_random_seed);
    ZellRandomI(6);
    EXPECT_NE(88u, _zell_random_seed_int);
}

TEST(GameSmallServices, CellSpriteId) { EXPECT_EQ(0x44424C4Bu, essenceCS_GetMatchingID()); }

} // namespace
