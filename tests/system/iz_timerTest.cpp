/*
 * Drives a two-channel timer from a manual clock, so elapsed counts are exact and independent of
 * real time. The fixture installs the clock and then initialises both channels: the plain calls
 * use channel 0, the System calls channel 1, and overloads with a channel number reach either. The
 * last test works without the fixture and sets the frequency itself.
 */
#include <gtest/gtest.h>

#include "platform/PlSystem.h"
#include "system/IzError.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "system/iz_timer.h"

#include <string>

namespace {

class TimerTest : public ::testing::Test {
protected:
    PlManualClock clock_;
    IzErrorCapture capture_;
    void SetUp() override
    {
        // The clock goes in first because initialisation takes each channel's start from it; a
        // later switch would leave the starts on another time base.
        PlSetClock(&clock_);
        ASSERT_EQ(1, IzTimerInitialize(nullptr));
        ASSERT_EQ(1, IzTimerSystemInitialize(nullptr));
    }
    // clock_ dies with the fixture, so the global pointer to it has to be dropped here.
    void TearDown() override { PlSetClock(nullptr); }
};

TEST_F(TimerTest, ChannelsCountFromTheirStartAtTheFixedFrequency)
{
    EXPECT_EQ(2992610000ULL, IzTimerGetFrequency());
    EXPECT_EQ(2992610000ULL, IzTimerSystemGetFrequency());
    EXPECT_EQ(0u, IzTimerGetCount());

    clock_.AdvanceMicro(1000);
    IzTimerSystemClear(); // channel 1 restarts; channel 0 keeps counting
    clock_.AdvanceMicro(1000);
    // Channel 0 has seen both advances, 2000 microseconds, and channel 1 just the one after its
    // clear.
    EXPECT_EQ(IzTimerMicroToCount(2000), IzTimerGetCount(0));
    EXPECT_EQ(IzTimerGetCount(0), IzTimerGetCount());
    EXPECT_EQ(IzTimerSystemMicroToCount(1000), IzTimerSystemGetCount());
    EXPECT_EQ(IzTimerSystemGetCount(), IzTimerGetCount(1));
    EXPECT_EQ(2000u, IzTimerCountToMicro(IzTimerGetCount()));
    EXPECT_EQ(2u, IzTimerCountToMilli(IzTimerGetCount()));

    IzTimerClear();
    EXPECT_EQ(0u, IzTimerGetCount());
    IzTimerReset(0); // the count becomes the raw counter
    EXPECT_EQ(PlReadTsc(), IzTimerGetCount());
    EXPECT_EQ("", capture_.Take());
}

TEST_F(TimerTest, ConversionsInEveryForm)
{
    // The counts are multiples of f / 1000 = 2992610, exactly one millisecond, so both directions
    // convert without a remainder.
    const uint64_t f = 2992610000ULL;
    struct Case {
        uint64_t count, us, ms;
    } cases[] = {
        {f / 1000, 1000, 1},       // a thousandth of the frequency
        {f, 1000000, 1000},
        {f * 60, 60000000, 60000}, // a minute
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        for (uint8_t ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(c.us, IzTimerCountToMicro(ch, c.count));
            EXPECT_EQ(c.ms, IzTimerCountToMilli(ch, c.count));
            EXPECT_EQ(c.count, IzTimerMicroToCount(ch, c.us));
            EXPECT_EQ(c.count, IzTimerMilliToCount(ch, c.ms));
        }
        EXPECT_EQ(c.us, IzTimerCountToMicro(c.count));
        EXPECT_EQ(c.us, IzTimerSystemCountToMicro(c.count));
        EXPECT_EQ(c.ms, IzTimerCountToMilli(c.count));
        EXPECT_EQ(c.ms, IzTimerSystemCountToMilli(c.count));
        EXPECT_EQ(c.count, IzTimerMicroToCount(c.us));
        EXPECT_EQ(c.count, IzTimerSystemMicroToCount(c.us));
        EXPECT_EQ(c.count, IzTimerMilliToCount(c.ms));
        EXPECT_EQ(c.count, IzTimerSystemMilliToCount(c.ms));
    }
    // Truncation toward zero, and the 64-bit product wraps beyond about 100 minutes.
    EXPECT_EQ(0u, IzTimerCountToMicro(2992));
    // 2993 * 1000000 is just above the frequency and gives 1; 2992 * 1000000 is just below it and
    // gives 0.
    EXPECT_EQ(1u, IzTimerCountToMicro(2993));
    // The smallest count whose product with 1000000 exceeds 64 bits. The expectation wraps in the
    // same unsigned arithmetic: the product leaves 448384, which divided by f is 0.
    const uint64_t big = 0xFFFFFFFFFFFFFFFFULL / 1000000 + 1;
    EXPECT_EQ(big * 1000000 / f, IzTimerCountToMicro(big));
    EXPECT_EQ(7u, IzTimerDiffCount(3, 10));
    // Unsigned subtraction: 3 - 10 wraps to 2^64 - 7.
    EXPECT_EQ(0xFFFFFFFFFFFFFFF9ULL, IzTimerDiffCount(10, 3));
}

TEST_F(TimerTest, ChannelsAboveOneAreRefused)
{
    EXPECT_EQ(0, IzTimerInitialize(2, nullptr));
    EXPECT_EQ(0u, IzTimerGetCount(2));
    // A refused channel reports frequency 1, not 0, so callers can divide by it.
    EXPECT_EQ(1u, IzTimerGetFrequency(2));
    EXPECT_EQ(5000000u, IzTimerCountToMicro(2, 5)); // frequency 1
    clock_.AdvanceMicro(10);
    uint64_t before = IzTimerGetCount();
    // Reset and Finish ignore a refused channel silently, whereas Clear logs it. The clock stands
    // still from here on, so any change in the count would mean channel 0 was touched.
    IzTimerReset(2);
    IzTimerFinish(2);
    EXPECT_EQ(before, IzTimerGetCount());
    EXPECT_EQ("", capture_.Take());
    IzTimerClear(2);
    EXPECT_EQ("00000000/invalid ch\n", capture_.Take());
    EXPECT_EQ(before, IzTimerGetCount());
}

// Zeroes the global directly, since another test in the same process may already have given
// channel 0 a frequency.
TEST(TimerUninitialised, ConversionsOnAChannelWithoutFrequencyGiveZero)
{
    // Before any initialisation the frequency is 0; no conversion may divide by it.
    g_high_resolution_frequency[0] = 0;
    EXPECT_EQ(0u, IzTimerCountToMicro(12345));
    EXPECT_EQ(0u, IzTimerCountToMilli(12345));
    EXPECT_EQ(0u, IzTimerMicroToCount(12345));
}

} // namespace
