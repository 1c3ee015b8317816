/*
 * Runs the baseboard library against the simulated device: opening, choosing a command interface,
 * sending commands, collecting acknowledges and closing. The driver version is set before
 * bcLibInit and decides between the interface for 0.15 and later and the older one, where a
 * command occupies a slot tied to a busy bit. A send returns a ticket or slot, and a wait on that
 * number fetches the acknowledge. The descriptor g_fdBb and the simulator's settings are shared
 * state, so a test that opens the board also closes it.
 */
#include <gtest/gtest.h>

#include "board/bcCmd.h"
#include "board/bcCmdOld.h"
#include "board/bcLib.h"
#include "platform/PlSimBoard.h"
#include "tests/fixtures/SimBoard.h"

#include <cstring>
#include <fcntl.h>
#include <string>

namespace {

// An opened baseboard whose driver reports the given version.
struct OpenBoard {
    explicit OpenBoard(uint8_t major = 0x00, uint8_t minor = 0x20, uint8_t letter = 'A')
    {
        // The sim member already exists here, so the version is in place before bcLibInit asks for
        // it. On the way out the destructor body closes the library before sim is destroyed.
        PlSimBaseboardSetDriverVersion(major, minor, letter);
        opened = bcLibInit();
    }
    ~OpenBoard() { bcLibExit(); }
    SimBoard sim;
    int opened = 0;
};

BC_COMMAND Command(uint32_t code)
{
    BC_COMMAND c = {};
    c.word[0] = code;
    return c;
}

} // namespace

TEST(bcLib, DriverVersionChoosesTheCommandInterface)
{
    // The expected version packs the four bytes from the top down: 1, 0, 'B' (0x42) and 7 give
    // 0x01004207. A failed query still opens the board, with version 0 and the older interface.
    struct Case {
        uint8_t v[4];
        uint32_t version;
        int direct;
    } cases[] = {
        {{0x00, 0x14, 'A', 0}, 0x00144100, 0},
        {{0x00, 0x15, 'A', 0}, 0x00154100, 1},
        {{0x01, 0x00, 'B', 7}, 0x01004207, 1},
        {{0x00, 0x00, 0x00, 0x00}, 0, 0}, // the query fails
    };
    for (const Case& c : cases) {
        SimBoard sim(1);
        PlSimBaseboardSetDriverVersion(c.v[0], c.v[1], c.v[2], c.v[3]);
        ASSERT_EQ(1, bcLibInit());
        EXPECT_EQ(c.version, bcGetDriverVersion());
        EXPECT_EQ(c.direct, bcIsUse015Ioctl()) << std::hex << c.version;
        // Either interface carries a command and its acknowledge.
        uint32_t sense = 0;
        EXPECT_EQ(1, bcCmdJvsSense(&sense));
        EXPECT_EQ(3u, sense) << "one unaddressed board";
        bcLibExit();
        EXPECT_EQ(-1, g_fdBb);
    }
    EXPECT_EQ(1, bcCheckDriverVersion(0x00150000, 0x0015FFFF));
    EXPECT_EQ(0, bcCheckDriverVersion(0x0014FF00, 0x00150000));
}

TEST(bcLib, OpeningFailsWithoutDeviceOrWhenTheStartIsRefused)
{
    SimBoard sim;
    // A factory that returns no device makes the open itself fail; registering nullptr below
    // brings the simulated board back for the second half.
    PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, [](const char*, int) { return std::unique_ptr<PlDevice>(); });
    EXPECT_EQ(0, bcLibInit());
    EXPECT_EQ(-1, g_fdBb);
    PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, nullptr);

    PlSimBaseboardSetStartResult(-1);
    EXPECT_EQ(0, bcLibInit());
    EXPECT_EQ(-1, g_fdBb) << "the device is closed again";
    PlSimBaseboardSetStartResult(0);
    EXPECT_EQ(1, bcLibInit());
    EXPECT_GE(g_fdBb, 0);
    EXPECT_EQ(1, bcLibExit());
}

TEST(bcLib, TicketsAreAnsweredIndependentlyAndOnlyOnce)
{
    OpenBoard board;
    ASSERT_EQ(1, board.opened);
    // The delay is counted per command: three polls complete the second ticket, yet the first
    // still answers "not yet" twice before its own third poll.
    PlSimBaseboardSetCommandDelay(2);
    int first = bcCmdJvsSenseReq();
    int second = bcCmdSysInfoGetReq(0x1000, 1024);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    uint32_t words[8];
    PlSimBaseboardLastCommand(words);
    EXPECT_EQ(0x120u, words[0]);
    EXPECT_EQ(0x1000u, words[1]);
    EXPECT_EQ(1024u, words[2]);

    // Two polls answer "not yet", the third completes; the order of tickets is free.
    uint32_t v = 0xDEAD;
    EXPECT_EQ(0, bcWaitAck(second, nullptr, BC_WAIT_POLL_ONCE));
    EXPECT_EQ(0, bcWaitAck(second, nullptr, BC_WAIT_POLL_ONCE));
    EXPECT_EQ(1, bcWaitAck(second, nullptr, BC_WAIT_POLL_ONCE));
    EXPECT_EQ(0, bcCmdJvsSenseRet(first, &v));
    EXPECT_EQ(0xDEADu, v) << "nothing is copied while not complete";
    EXPECT_EQ(0, bcCmdJvsSenseRet(first, &v));
    EXPECT_EQ(1, bcCmdJvsSenseRet(first, &v));
    EXPECT_EQ(3u, v);
    EXPECT_EQ(0, PlSimBaseboardOutstanding());
    EXPECT_EQ(BC_ERR_DRIVER, bcCmdJvsSenseRet(first, &v)) << "an acknowledge is read once";
}

TEST(bcLib, RefusedCommandsAndTicketMinusOne)
{
    OpenBoard board;
    PlSimBaseboardSetRefuseCommands(true);
    EXPECT_EQ(-1, bcCmdJvsSenseReq());
    // A refused request yields ticket -1, and waiting on it returns an error at once, so a caller
    // may pass the ticket on unchecked.
    EXPECT_EQ(BC_ERR_DRIVER, bcWaitAck(-1, nullptr, 0));
    uint32_t v;
    EXPECT_EQ(BC_ERR_DRIVER, bcCmdJvsSense(&v));
    uint32_t len = 0;
    EXPECT_EQ(BC_ERR_ARGUMENT, bcCmdJvsUpdateRet(0, nullptr, &len));
    EXPECT_EQ(BC_ERR_ARGUMENT, bcCmdJvsUpdateRet(0, &len, nullptr));
}

TEST(bcLib, BlockingWaitsEndAtTheirTimeLimit)
{
    // Minor 0x20 takes the direct interface and 0x14 the older one, so both wait paths have to
    // honour the limit.
    for (uint8_t minor : {0x20, 0x14}) {
        OpenBoard board(0x00, minor);
        ASSERT_EQ(1, board.opened);
        PlSimBaseboardSetCommandDelay(-1);
        uint64_t before = PlMonotonicMicro();
        uint32_t v = 0;
        EXPECT_EQ(BC_ERR_TIMEOUT, bcCmdJvsSense(&v)) << "driver 0." << std::hex << int(minor);
        EXPECT_GE(PlMonotonicMicro() - before, uint64_t(BC_WAIT_LIMIT_USEC));
        // The lock is free again and the next command goes through.
        PlSimBaseboardSetCommandDelay(0);
        EXPECT_EQ(1, bcCmdJvsSense(&v));
    }
}

TEST(bcLib, AWallClockSetBackDoesNotHoldABlockingWait)
{
    // Every pause of the wait sets the wall clock back ten minutes; the limit is
    // still reached after ten seconds of real waiting, not never.
    struct BackwardWallClock : PlManualClock {
        int64_t back = 0;
        void WallClock(struct timeval* tv) override
        {
            PlManualClock::WallClock(tv);
            tv->tv_sec -= static_cast<time_t>(back);
        }
        void SleepMicro(uint32_t usec) override
        {
            PlManualClock::SleepMicro(usec);
            // The value is in seconds and grows with each pause: after three pauses the wall clock
            // reads 1800 seconds behind, so elapsed time taken from it would be negative.
            back += 600;
        }
    };
    for (uint8_t minor : {0x20, 0x14}) {
        OpenBoard board(0x00, minor);
        ASSERT_EQ(1, board.opened);
        BackwardWallClock clock;
        PlSetClock(&clock);
        PlSimBaseboardSetCommandDelay(-1);
        uint32_t v = 0;
        EXPECT_EQ(BC_ERR_TIMEOUT, bcCmdJvsSense(&v)) << "driver 0." << std::hex << int(minor);
        EXPECT_LE(clock.SleptMicro(), 3ULL * BC_WAIT_LIMIT_USEC);
        PlSimBaseboardSetCommandDelay(0);
        // The local clock is destroyed before board, whose destructor still calls the library, so
        // the board's own clock has to be put back first.
        PlSetClock(&board.sim.Clock());
    }
}

TEST(bcLib, OlderInterfaceSharesBusyBitsBetweenSlotRanges)
{
    OpenBoard board(0x00, 0x14);
    ASSERT_EQ(0, bcIsUse015Ioctl());
    BC_COMMAND high = Command(0x1210); // bit 12 set: slots 64-127
    BC_COMMAND low = Command(0x210);
    // Slot n and slot n + 64 share busy bit n. Six sends take 64 to 69, the next takes 70, and the
    // low range, with bits 0 to 6 occupied, starts at 7.
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(64 + i, bcSendBaseCommand(&high));
    EXPECT_EQ(70, bcSendBaseCommand(&high));
    EXPECT_EQ(7, bcSendBaseCommand(&low)) << "slots 0-6 share their bits with 64-70";

    EXPECT_EQ(-1, bcWaitAck(70, nullptr, 0)) << "the firmware does not know code 0x1210";
    EXPECT_EQ(6, bcSendBaseCommand(&low)) << "reading slot 70's acknowledge freed bit 6";
    uint32_t sense = 0;
    EXPECT_EQ(1, bcWaitAck(6, &sense, 0));
    EXPECT_EQ(3u, sense);
}

TEST(bcLib, OlderInterfaceReportsBusyInsteadOfSpinning)
{
    OpenBoard board(0x00, 0x14);
    BC_COMMAND low = Command(0x210);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(i, bcSendBaseCommand(&low));
    EXPECT_EQ(BC_ERR_HOST_BUSY, bcSendBaseCommand(&low)) << "all 32 busy bits taken";
    EXPECT_EQ(BC_ERR_ARGUMENT, bcWaitAck(128, nullptr, BC_WAIT_POLL_ONCE));

    // Freeing bit 3 lets the next send get past the slot search, so the busy result now comes from
    // the host. The time bounds show that it retries for at least 5 ms and then gives up.
    bcCmdUnlock(3);
    PlSimBaseboardSetHostBusy(true);
    uint64_t before = PlMonotonicMicro();
    EXPECT_EQ(BC_ERR_HOST_BUSY, bcSendBaseCommand(&low));
    EXPECT_GE(PlMonotonicMicro() - before, 5000u);
    EXPECT_LT(PlMonotonicMicro() - before, 100000u);
}

TEST(bcLib, OlderInterfaceGetWaitTimesOutAfterTenSeconds)
{
    OpenBoard board(0x00, 0x14);
    PlSimBaseboardSetCommandDelay(-1);
    BC_COMMAND low = Command(0x210);
    int slot = bcSendBaseCommand(&low);
    ASSERT_EQ(0, slot);
    timeval start, now;
    PlGetTimeOfDay(&start);
    // Exactly ten seconds is still in time; 1001 microseconds more is late. The carry keeps
    // tv_usec below a million: a start at 999500 gives 1000501, stored as one more second and 501.
    now = start;
    now.tv_sec += 10;
    EXPECT_EQ(0, bcCmdTimeout(&now, &start));
    now.tv_usec += 1001;
    if (now.tv_usec >= 1000000) {
        now.tv_sec += 1;
        now.tv_usec -= 1000000;
    }
    EXPECT_EQ(1, bcCmdTimeout(&now, &start));
    // Each look waits up to ten seconds on the device, so the second look is late.
    EXPECT_EQ(0, bcCmdGetWait(slot));
    EXPECT_EQ(-1, bcCmdGetWait(slot));
}

TEST(bcLib, VersionTextsAndTimes)
{
    char out[BC_VERSION_STRING_MAX];
    // Version and date bytes are printed as hex digits, so 0x15 reads "15", while the revision
    // byte is printed in decimal. The day 0x01 loses its leading zero, which makes the date nine
    // characters long.
    const uint8_t v[4] = {0x01, 0x15, 'A', 42};
    EXPECT_EQ(5, bcGetVersionString(v, out));
    EXPECT_STREQ("1.15A", out);
    EXPECT_EQ(2, bcGetRevisionString(v, out));
    EXPECT_STREQ("42", out);
    const uint8_t date[4] = {0x20, 0x26, 0x12, 0x01};
    EXPECT_EQ(9, bcGetBasefirmDateString(date, out));
    EXPECT_STREQ("2026/12/1", out);

    PlManualClock clock;
    PlSetClock(&clock);
    bcStartTime(255);
    clock.AdvanceMicro(2500001);
    EXPECT_EQ(2500001, bcSnapTime(255));
    EXPECT_EQ(2500001, bcSnapTimeP(255));
    // The microsecond parts differ by -800000, so the two whole seconds have to absorb a borrow:
    // 2000000 - 800000 = 1200000.
    timeval a{12, 100000}, b{10, 900000};
    EXPECT_EQ(1200000, bcSubTv(&a, &b));
    PlSetClock(nullptr);

    // The call returns the mask it replaces, so the second call both checks the first and restores
    // 0.
    EXPECT_EQ(0u, bcSetLogMask(1));
    EXPECT_EQ(1u, bcSetLogMask(0));
}

TEST(bcLib, OpeningAnOlderDriverDrainsStaleAcknowledges)
{
    SimBoard sim;
    PlSimBaseboardSetDriverVersion(0x00, 0x14, 'A');
    {
        // An earlier user of the device left two acknowledges unread.
        int fd = PlOpen(PL_SIM_BASEBOARD_DEVICE, O_RDWR);
        ASSERT_GE(fd, 0);
        for (uint32_t slot : {1u, 2u}) {
            // Bit 31 is set and the slot sits from bit 24 up, so slot 1 sends 0x81000210. Going
            // straight to the device leaves the library unaware of these commands.
            uint32_t cmd[8] = {0x80000000u | (slot << 24) | 0x210};
            ASSERT_EQ(0, PlIoctl(fd, BC_IOCTL_HOST_COMMAND, cmd));
        }
        PlClose(fd);
    }
    ASSERT_EQ(2, PlSimBaseboardOutstanding());
    ASSERT_EQ(1, bcLibInit());
    EXPECT_EQ(0, PlSimBaseboardOutstanding());
    // Slot 1 is free and its answer is the new command's, not the stale one.
    PlSimBaseboardForceSense(1);
    // The forced sense of 1 differs from the 3 that an unaddressed board answers, so a leftover
    // acknowledge in slot 1 would be noticed below.
    BC_COMMAND low = Command(0x210);
    EXPECT_EQ(0, bcSendBaseCommand(&low));
    EXPECT_EQ(1, bcSendBaseCommand(&low));
    uint32_t sense = 0;
    EXPECT_EQ(1, bcWaitAck(1, &sense, 0));
    EXPECT_EQ(1u, sense);
    bcLibExit();
}
