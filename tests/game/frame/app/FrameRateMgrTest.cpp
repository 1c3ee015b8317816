// The frame pacer on a manual clock: the clock moves only when the pacer sleeps on it.
#include <gtest/gtest.h>

#include "game/frame/app/FrameRateMgr.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"

namespace {

constexpr uint64_t kTick = FRAMERATE_TICK_USEC;

class FrameRateMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlSetClock(&clock_);
        IzTimerInitialize(nullptr);
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
    }
    void TearDown() override
    {
        FrameRateMgr_Finish();
        PlSetClock(nullptr);
    }
    uint64_t NowMicro() { return IzTimerCountToMicro(IzTimerGetCount()); }
    // One frame whose own work took `work` microseconds; returns how long the pacer
    // let the frame run in all.
    uint64_t Frame(uint64_t work)
    {
        const uint64_t start = NowMicro();
        clock_.AdvanceMicro(work);
        FrameRateMgr_ExecServer();
        return NowMicro() - start;
    }
    uint64_t GridMicro() { return IzTimerCountToMicro(pFrameRateMgr->m_Current - pFrameRateMgr->m_InitStamp); }

    PlManualClock clock_;
};

TEST_F(FrameRateMgrTest, FrameStepsOnTheTickGrid)
{
    struct Case {
        const char* what;
        uint64_t work;  // µs after the last grid stamp
        float step;
        uint64_t ran;   // µs the frame lasted
        int64_t grid;   // µs the stamp moved, -1: to now
    } const cases[] = {
        {"4 ticks wait for the fifth", 4 * kTick, 1.0f, 5 * kTick, 5 * kTick},
        {"nothing done: 5 ticks", 0, 1.0f, 5 * kTick, 5 * kTick},
        {"7 ticks and a bit", 7 * kTick + 100, 1.4f, 7 * kTick + 100, 7 * kTick},
        {"20 ticks", 20 * kTick, 4.0f, 20 * kTick, -1},
        {"30 ticks: clamped, stamp to now", 30 * kTick + 7, 4.0f, 30 * kTick + 7, -1},
    };
    for (const Case& c : cases) {
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
        const uint64_t before = GridMicro();
        const uint64_t ran = Frame(c.work);
        EXPECT_FLOAT_EQ(c.step, FrameRateMgr_GetDiffByVcntf()) << c.what;
        // The counter's rate is not a whole number of counts per microsecond.
        EXPECT_NEAR(double(c.ran), double(ran), 2.0) << c.what;
        const int64_t moved = int64_t(GridMicro() - before);
        if (c.grid < 0)
            EXPECT_NEAR(double(NowMicro()), double(IzTimerCountToMicro(pFrameRateMgr->m_Current)), 1.0) << c.what;
        else
            EXPECT_NEAR(double(c.grid), double(moved), 2.0) << c.what;
    }
}

TEST_F(FrameRateMgrTest, RemainderCountsTowardsTheNextFrame)
{
    // 7 ticks and 3000 µs: the next frame needs only 2 ticks and 333 µs more.
    Frame(7 * kTick + 3000);
    EXPECT_FLOAT_EQ(1.4f, FrameRateMgr_GetDiffByVcntf());
    const uint64_t ran = Frame(0);
    EXPECT_FLOAT_EQ(1.0f, FrameRateMgr_GetDiffByVcntf());
    EXPECT_NEAR(double(5 * kTick - 3000), double(ran), 2.0);
}

TEST_F(FrameRateMgrTest, WaitsBySleepingNotSpinning)
{
    const uint64_t slept = clock_.SleptMicro();
    Frame(1000);
    // The whole wait is sleeps: one long one to a tick before the boundary, then short ones.
    EXPECT_NEAR(double(5 * kTick - 1000), double(clock_.SleptMicro() - slept), 2.0);
}

TEST_F(FrameRateMgrTest, BoundsChangeFromTheFrameAfterTheRequest)
{
    Frame(0);
    FrameRateMgr_ChangeFrameRate(5, 5);
    EXPECT_EQ(5u, cfg_backup.maxTicks);
    // The frame in which the change was asked for still runs on the old bounds.
    Frame(9 * kTick);
    EXPECT_FLOAT_EQ(1.8f, FrameRateMgr_GetDiffByVcntf());
    for (uint64_t work : {0ULL, 9 * kTick, 30 * kTick}) {
        Frame(work);
        EXPECT_FLOAT_EQ(1.0f, FrameRateMgr_GetDiffByVcntf()) << work;
    }
    FrameRateMgr_ChangeFrameRate(10, 20);
    Frame(0);
    Frame(0);
    EXPECT_FLOAT_EQ(2.0f, FrameRateMgr_GetDiffByVcntf());
    EXPECT_EQ(1u, cfg_backup.multiple) << "the rest of the kept configuration stays";
    EXPECT_EQ(5u, cfg_backup.divisor);
}

TEST_F(FrameRateMgrTest, WithoutAPacer)
{
    FrameRateMgr_Finish();
    FrameRateMgr_ExecServer();
    FrameRateMgr_ChangeFrameRate(5, 5);
    EXPECT_EQ(0.0f, FrameRateMgr_GetDiffByVcntf());
}

} // namespace
