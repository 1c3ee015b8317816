#include <gtest/gtest.h>

#include "board/am_backup.h"
#include "board/am_credit.h"
#include "board/am_sysdata.h"
#include "platform/PlSimBoard.h"
#include "system/varn/iz_arcadeserver.h"
#include "board/bcLib.h"
#include "tests/fixtures/HookedBaseboard.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/SimEepromBus.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The baseboard with an SRAM that refuses writes while g_sramBroken is set.
bool g_sramBroken = false;

bool FailSramWrite(unsigned long request, void*, PlDevice&, int* result)
{
    if (request != BC_IOCTL_SRAM_WRITE || !g_sramBroken)
        return false;
    errno = EIO;
    *result = -1;
    return true;
}

// The whole simulated cabinet: baseboard with its JVS boards, chipset, EEPROM, all
// under a private state folder and a manual clock.
class ArcadeServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, PlSimBaseboardFactory());
        PlRegisterDevice(PL_SIM_CHIPSET_CONFIG, PlSimChipsetConfigFactory());
        PlSimBoardInstall();
    }
    void TearDown() override
    {
        if (started_)
            IzArcadeServerFinish();
        PlSimJvsClearFaults();
        PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, nullptr);
        PlRegisterDevice(PL_SIM_CHIPSET_CONFIG, nullptr);
    }
    // A power-on of the cabinet and the first stage of the server's start.
    void PowerOnAndStart(int boards)
    {
        if (started_)
            IzArcadeServerFinish();
        PlSimJvsClearFaults();
        PlSimBoardReset(boards);
        started_ = true;
        EXPECT_EQ(0, IzArcadeServerStart());
        EXPECT_EQ(IZ_ARCADE_STATUS_STARTED, IzArcadeServerGetStatus());
    }
    // A power-on of the cabinet and the programs' start of the server.
    int Boot(int boards)
    {
        PowerOnAndStart(boards);
        int r = IzArcadeServerInitialize();
        EXPECT_EQ(IZ_ARCADE_STATUS_INITIALIZED, IzArcadeServerGetStatus());
        return r;
    }
    // One frame's end: the send step, then the idle step after the swap.
    void Frame()
    {
        IzArcadeServerExecute();
        IzArcadeServerIdleExecute();
    }
    static bool DrainedDecrementsOnly() { return PlSimJvsGetCoinChanges(0).size() == 1; }
    ARCADE_CONTEXT& Ctx() { return *IzArcadeServerGetSharedContext(); }
    std::string Sram(uint32_t at, uint32_t size)
    {
        std::string s(size, '\0');
        PlSimBaseboardReadSram(at, s.data(), size);
        return s;
    }
    SimEepromBus bus;
    bool started_ = false;
};

TEST_F(ArcadeServer, NodesAndCoinNodesForZeroToThreeBoards)
{
    struct {
        int boards;
        int coin1, coin2;
        int polled, polledInTestMode;
    } cases[] = {{0, 0, 0, 0, 0}, {1, 1, 0, 1, 1}, {2, 2, 1, 2, 2}, {3, 3, 2, 2, 3}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.boards);
        ASSERT_EQ(0, Boot(k.boards));
        EXPECT_EQ(0, Ctx().jvsStart);
        EXPECT_EQ(1, Ctx().baseboard);
        ASSERT_EQ(k.boards, Ctx().nodeCount);
        EXPECT_EQ(k.coin1, Ctx().coinNode1);
        EXPECT_EQ(k.coin2, Ctx().coinNode2);
        for (int i = 0; i < k.boards; ++i) {
            EXPECT_EQ(k.boards - i, Ctx().node[i].address);
            EXPECT_EQ(k.boards - i, PlSimJvsGetAddress(i));
            EXPECT_NE('\0', Ctx().node[i].info.ident[0]);
            EXPECT_EQ(600, Ctx().node[i].successes);
            PlSimJvsSetAnalog(i, 3, static_cast<uint16_t>(0x1000 * (i + 1)));
        }
        Frame(); // the first send still carries the start's identity request
        auto polled = [&] {
            Frame();
            int n = 0;
            for (int i = 0; i < k.boards; ++i)
                n += Ctx().node[i].analog[3].on == 0x1000 * (i + 1);
            return n;
        };
        EXPECT_EQ(k.polled, polled());
        Ctx().testMode = 1;
        Frame(); // the request prepared before the flag still lacks the third node
        EXPECT_EQ(k.polledInTestMode, polled());
        Ctx().testMode = 0;
    }
}

TEST_F(ArcadeServer, SwitchesAndGunChannelsAreDecodedWithTheirEdges)
{
    ASSERT_EQ(0, Boot(1));
    PlSimJvsSetSystemSwitches(0, 0x80);
    PlSimJvsSetPlayerSwitches(0, 0, 0x82, 0x40);
    PlSimJvsSetPlayerSwitches(0, 1, 0x01, 0x00);
    PlSimJvsSetAnalog(0, 0, 0x8040);
    PlSimJvsSetAnalog(0, 1, 0x2000);
    Frame(); // the requests are prepared once the node's functions are known
    Frame();
    JVS_NODE& n = Ctx().node[0];
    EXPECT_EQ(0x80, n.system.on);
    EXPECT_EQ(0x82, n.player1[0].on);
    EXPECT_EQ(0x82, n.player1[0].trg);
    EXPECT_EQ(0x40, n.player1[1].on);
    EXPECT_EQ(0x01, n.player2[0].on);
    EXPECT_EQ(0x8040, n.analog[0].on);
    EXPECT_EQ(0x2000, n.analog[1].on);

    PlSimJvsSetPlayerSwitches(0, 0, 0x02, 0x40);
    PlSimJvsSetAnalog(0, 0, 0x8080);
    Frame();
    EXPECT_EQ(0x00, n.player1[0].trg);
    EXPECT_EQ(0x80, n.player1[0].rel);
    EXPECT_EQ(0x0040, n.analog[0].delta);
    EXPECT_EQ(0, n.analog[1].delta);
}

TEST_F(ArcadeServer, CoinsBecomeCreditsAndTheCreditBackupIsStored)
{
    ASSERT_EQ(0, Boot(1));
    Frame();
    PlSimJvsSetCoin(0, 1, 0); // the first report is the reference
    Frame();
    PlSimJvsSetCoin(0, 1, 3);
    Frame();
    EXPECT_EQ(3, Ctx().backup.m_CreditData[0].credit);
    EXPECT_EQ(3u, Ctx().backup.m_Bookkeeping.totalCoin);
    EXPECT_EQ(0, Ctx().backupPending);
    AM_SYSDATAwH_BACKUP stored;
    ASSERT_EQ(0, amBackupRecordReadDup(amSysDataRecord_Backup, &stored));
    EXPECT_EQ(3, stored.m_CreditData[0].credit);
    EXPECT_EQ(Sram(0x4000, 96), Sram(0x4080, 96));

    // The service switch of player 1 held for 7 frames gives one service credit.
    for (int i = 0; i < 9; ++i) {
        PlSimJvsSetPlayerSwitches(0, 0, 0x40, 0);
        Frame();
    }
    EXPECT_EQ(4, Ctx().backup.m_CreditData[0].credit);

    // A restart of the programs finds the credits in the SRAM.
    ASSERT_EQ(0, Boot(1));
    EXPECT_EQ(4, Ctx().backup.m_CreditData[0].credit);
    EXPECT_EQ(2, amCreditGetStatus(0, 0));
}

TEST_F(ArcadeServer, AFailedBackupWriteIsReportedAndRetried)
{
    HookedBaseboard::Install(FailSramWrite);
    ASSERT_EQ(0, Boot(1));
    Frame();
    Frame();
    IzErrorCapture errors;
    g_sramBroken = true;
    PlSimJvsSetCoin(0, 1, 2);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(1, Ctx().backupPending);
    std::string said = errors.Take();
    EXPECT_NE(std::string::npos, said.find("credit backup not stored")) << said;
    EXPECT_EQ(said.find("credit backup"), said.rfind("credit backup")) << "said once, not every frame";
    AM_SYSDATAwH_BACKUP stored;
    ASSERT_EQ(0, amBackupRecordReadDup(amSysDataRecord_Backup, &stored));
    EXPECT_EQ(0, stored.m_CreditData[0].credit);

    g_sramBroken = false;
    Frame();
    EXPECT_EQ(0, Ctx().backupPending);
    ASSERT_EQ(0, amBackupRecordReadDup(amSysDataRecord_Backup, &stored));
    EXPECT_EQ(2, stored.m_CreditData[0].credit);
}

TEST_F(ArcadeServer, ACounterWrappingAt0x1000IsTakenOffTheBoard)
{
    ASSERT_EQ(0, Boot(1));
    PlSimJvsSetCoin(0, 2, 0x0FFE);
    Frame();
    Frame();
    PlSimJvsSetCoin(0, 2, 0x1000);
    Frame(); // counted; the decrement joins the next request
    EXPECT_EQ(2, Ctx().backup.m_CreditData[0].credit);
    Frame(); // sent with it
    Frame();
    auto changes = PlSimJvsGetCoinChanges(0);
    ASSERT_EQ(1u, changes.size());
    EXPECT_TRUE(changes[0].decrement);
    EXPECT_EQ(2, changes[0].slot);
    EXPECT_EQ(0x1000, changes[0].amount);
    EXPECT_EQ((std::array<uint8_t, 2>{0x00, 0x10}), (std::array<uint8_t, 2>{changes[0].bytes[0], changes[0].bytes[1]}))
        << "low byte first on the wire";
    EXPECT_EQ(0, PlSimJvsGetCoin(0, 2)) << "the board took the whole 0x1000 off its counter";
    Frame();
    EXPECT_TRUE(DrainedDecrementsOnly()) << "one decrement per multiple of 4096, not one per frame";
    // The board's counter went back to 0: nothing is counted again.
    PlSimJvsSetCoin(0, 2, 1);
    Frame();
    Frame();
    EXPECT_EQ(3, Ctx().backup.m_CreditData[0].credit);
}

TEST_F(ArcadeServer, AnEventOfAnotherKindDoesNotBlockTheDecrements)
{
    ASSERT_EQ(0, Boot(1));
    // A coin on the directly wired source owes a meter pulse (an event the server
    // cannot act on); it comes out of the ring first.
    ASSERT_EQ(0, amCreditUpdate(0, 0, nullptr, 0x1));
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(0, amCreditUpdate(0, 0, nullptr, 0x0));
    PlSimJvsSetCoin(0, 1, 0x0FFF);
    Frame();
    Frame();
    PlSimJvsSetCoin(0, 1, 0x1000);
    for (int i = 0; i < 4; ++i)
        Frame();
    auto changes = PlSimJvsGetCoinChanges(0);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(1, changes[0].slot);
}

TEST_F(ArcadeServer, ADecrementWaitsForASlowBoardInsteadOfBeingLost)
{
    ASSERT_EQ(0, Boot(1));
    PlSimJvsSetCoin(0, 1, 0x0FFF);
    PlSimJvsSetCoin(0, 2, 0x0FFF);
    Frame();
    Frame();
    PlSimJvsSetCoin(0, 1, 0x1000);
    PlSimJvsSetCoin(0, 2, 0x1000);
    Frame(); // both counted: two decrements queued, the first joins the next request
    PlSimJvsFault slow;
    slow.node = 1;
    slow.delayPolls = 200;
    PlSimJvsInjectFault(slow);
    Frame(); // the request with the first decrement is out and late
    ASSERT_EQ(1, Ctx().node[0].pending);
    for (int i = 0; i < 100 && Ctx().node[0].pending; ++i)
        Frame();
    Frame();
    Frame();
    auto changes = PlSimJvsGetCoinChanges(0);
    ASSERT_EQ(2u, changes.size());
    EXPECT_EQ(1, changes[0].slot);
    EXPECT_EQ(2, changes[1].slot);
}

TEST_F(ArcadeServer, ASlowBoardKeepsItsRequestAndDataUntilItAnswers)
{
    ASSERT_EQ(0, Boot(1));
    PlSimJvsSetPlayerSwitches(0, 0, 0x01, 0);
    Frame();
    Frame();
    JVS_NODE& n = Ctx().node[0];
    ASSERT_EQ(0x01, n.player1[0].on);
    PlSimJvsSetPlayerSwitches(0, 0, 0x03, 0);
    PlSimJvsFault slow;
    slow.node = 1;
    slow.delayPolls = 200; // more polls than fit in the 15000 us wait
    PlSimJvsInjectFault(slow);
    Frame();
    EXPECT_EQ(1, n.pending);
    EXPECT_EQ(0x01, n.player1[0].on);
    EXPECT_EQ(0, n.player1[0].trg);
    int commands = PlSimBaseboardCommandCount();
    Frame();
    EXPECT_EQ(commands, PlSimBaseboardCommandCount()) << "no new request while one is out";
    // Later idle steps poll once each (the wait counts from the send) until it answers.
    for (int i = 0; i < 100 && n.pending; ++i)
        Frame();
    EXPECT_EQ(0, n.pending);
    EXPECT_EQ(0, n.errors);
    EXPECT_EQ(600, n.successes);
    Frame();
    EXPECT_EQ(0x03, n.player1[0].on);
}

// The game's I/O manager adds its output command to node 0's request after every idle
// step, whether or not the board has answered the last one.
TEST_F(ArcadeServer, ALateBoardGetsTheNewestOutputAndEveryDecrementWhenItAnswers)
{
    ASSERT_EQ(0, Boot(1));
    JVS_NODE& n = Ctx().node[0];
    uint8_t output = 0;
    int appendFailures = 0;
    auto frame = [&] {
        Frame();
        ++output;
        appendFailures += amJvspReqGeneralOutput1(&n.request, 1, &output) < 0;
    };
    PlSimJvsSetCoin(0, 1, 0x0FFF);
    frame();
    frame();
    PlSimJvsSetCoin(0, 1, 0x1000);
    PlSimJvsFault late;
    late.node = 1;
    late.delayPolls = 400; // the first idle step polls until its limit, later ones once
    PlSimJvsInjectFault(late);
    frame(); // counted: the decrement is queued while the request is out
    ASSERT_EQ(1, n.pending);
    const AM_JVS_REQ sent = n.sent;
    int silent = 0;
    while (n.pending && silent < 1000) {
        frame();
        ++silent;
        ASSERT_EQ(0, memcmp(&sent, &n.sent, sizeof sent)) << "nothing added to the request that is out";
    }
    EXPECT_GE(silent, 200);
    EXPECT_EQ(0, appendFailures);
    EXPECT_TRUE(PlSimJvsGetCoinChanges(0).empty()) << "the decrement waited for the next request";

    // The answer came in the idle step; the next request goes out with the next send.
    const uint8_t newest = output;
    IzArcadeServerExecute();
    const uint8_t* cmd = nullptr;
    std::vector<std::vector<uint8_t>> outputs;
    int decrements = 0;
    for (int i = 0; i < amJvspGetCommandCount(&n.sent); ++i) {
        int len = amJvspGetCommand(&n.sent, i, &cmd);
        ASSERT_GT(len, 0);
        if (cmd[0] == 0x32)
            outputs.emplace_back(cmd, cmd + len);
        decrements += cmd[0] == 0x30;
    }
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{0x32, 0x01, newest}}), outputs) << "one output: the newest byte";
    EXPECT_EQ(1, decrements);
    IzArcadeServerIdleExecute();
    EXPECT_EQ(0, n.pending);
    EXPECT_EQ(0, n.errors);
    EXPECT_EQ((std::vector<uint8_t>{newest}), PlSimJvsGetGeneralOutput(0));
    auto changes = PlSimJvsGetCoinChanges(0);
    ASSERT_EQ(1u, changes.size()) << "no decrement lost, none sent twice";
    EXPECT_EQ(0x1000, changes[0].amount);
    EXPECT_EQ(0, PlSimJvsGetCoin(0, 1));
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(1u, PlSimJvsGetCoinChanges(0).size());
    EXPECT_EQ(1, Ctx().backup.m_CreditData[0].credit);
}

// A wall clock that can be set back (the operator's clock setting) at a sleep, once
// jumpWhen says so, with a way out after many sleeps so that a wait that never ends
// shows as a count.
class SettableWallClock : public PlManualClock {
public:
    void WallClock(struct timeval* tv) override
    {
        PlManualClock::WallClock(tv);
        tv->tv_sec = static_cast<time_t>(tv->tv_sec + offsetSec);
    }
    void SleepMicro(uint32_t usec) override
    {
        PlManualClock::SleepMicro(usec);
        if (jumpAtSleep && (!jumpWhen || jumpWhen())) {
            offsetSec += jumpAtSleep;
            jumpAtSleep = 0;
        }
        if (++sleeps == 20000)
            offsetSec = 0;
    }
    int64_t offsetSec = 0;
    int64_t jumpAtSleep = 0;
    std::function<bool()> jumpWhen;
    int sleeps = 0;
};

struct ClockGuard {
    explicit ClockGuard(PlClock* c) : previous(PlGetClock()) { PlSetClock(c); }
    ~ClockGuard() { PlSetClock(previous); }
    PlClock* previous;
};

TEST_F(ArcadeServer, AClockSetBackDoesNotStallTheAcknowledgeWaits)
{
    SettableWallClock clock;
    ClockGuard guard(&clock);
    ASSERT_EQ(0, Boot(1));
    Frame();
    Frame();
    JVS_NODE& n = Ctx().node[0];
    PlSimJvsFault mute;
    mute.node = 1;
    mute.never = true;
    PlSimJvsInjectFault(mute);
    IzArcadeServerExecute();
    clock.jumpAtSleep = -600;
    clock.sleeps = 0;
    IzArcadeServerIdleExecute();
    EXPECT_EQ(1, n.pending);
    EXPECT_LE(clock.sleeps, 150) << "the idle step waits at most 15000 us";
    clock.sleeps = 0;
    IzArcadeServerIdleExecute();
    EXPECT_LE(clock.sleeps, 150);

    // The same at start: the identity wait has its own limit.
    PlSimJvsClearFaults();
    clock.offsetSec = 0;
    IzArcadeServerFinish();
    PlSimBoardReset(1);
    ASSERT_EQ(0, IzArcadeServerStart());
    PlSimJvsFault slow;
    slow.node = 1;
    slow.never = true;
    PlSimJvsInjectFault(slow);
    clock.jumpAtSleep = -600;
    clock.jumpWhen = [this] { return Ctx().nodeCount > 0; }; // once the node reads begin
    clock.sleeps = 0;
    EXPECT_EQ(-1, IzArcadeServerInitialize());
    EXPECT_LE(clock.sleeps, 1100) << "the start waits at most its own limit";
}

// The wall clock stepped while the start waits for a board that answers late: the
// waits are measured on the monotonic clock, so the board is found all the same.
TEST_F(ArcadeServer, AWallClockStepDuringTheStartStillFindsTheBoards)
{
    for (int64_t step : {-3600, 60, 1}) {
        SCOPED_TRACE(step);
        SettableWallClock clock;
        ClockGuard guard(&clock);
        PowerOnAndStart(2);
        PlSimJvsFault late;
        late.node = 1;
        late.delayPolls = 30;
        late.count = 4;
        PlSimJvsInjectFault(late);
        clock.jumpAtSleep = step;
        clock.jumpWhen = [this] { return Ctx().nodeCount > 0; };
        EXPECT_EQ(0, IzArcadeServerInitialize());
        EXPECT_EQ(0, clock.jumpAtSleep) << "the clock was stepped during the node reads";
        ASSERT_EQ(2, Ctx().nodeCount);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(Ctx().node[i].info.function.sw.present) << "node " << i << " was read";
        EXPECT_EQ(0, Ctx().jvsStart);
        Frame();
        Frame();
        EXPECT_EQ(0, Ctx().node[0].errors);
    }
}

TEST_F(ArcadeServer, AnErrorAnswerCountsAndTheNextFrameAsksAgain)
{
    ASSERT_EQ(0, Boot(1));
    Frame();
    PlSimJvsSetAnalog(0, 0, 0x4000);
    PlSimJvsFault bad;
    bad.node = 1;
    bad.status = 2;
    PlSimJvsInjectFault(bad);
    Frame();
    JVS_NODE& n = Ctx().node[0];
    EXPECT_EQ(0, n.pending);
    EXPECT_EQ(1, n.errors);
    EXPECT_EQ(599, n.successes);
    EXPECT_EQ(0, n.analog[0].on);
    Frame();
    EXPECT_EQ(0, n.errors);
    EXPECT_EQ(0x4000, n.analog[0].on);
}

TEST_F(ArcadeServer, TestModeLeavesCreditsAndTheBackupAlone)
{
    ASSERT_EQ(0, Boot(2));
    Frame();
    Frame();
    std::string before = Sram(0x4000, 256);
    Ctx().testMode = 1;
    PlSimJvsSetCoin(0, 1, 0x1000);
    PlSimJvsSetCoin(1, 1, 5);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(0, amCreditGetStatus(0, 0));
    EXPECT_TRUE(PlSimJvsGetCoinChanges(0).empty());
    EXPECT_EQ(before, Sram(0x4000, 256));
    Ctx().testMode = 0;
    Frame();
    Frame();
    EXPECT_EQ(0, amCreditGetStatus(0, 0)) << "the first report after test mode is only a reference";
    PlSimJvsSetCoin(1, 1, 6);
    Frame();
    EXPECT_EQ(1, Ctx().backup.m_CreditData[0].credit);
}

TEST_F(ArcadeServer, SystemRecordsTakeDefaultsAndMendOnlyWhatIsBroken)
{
    ASSERT_EQ(0, Boot(1));
    std::string eeprom = bus.Contents();
    // Fresh chip: the network, network type and credit records are written back;
    // the static record (board id) is not.
    AM_SYSDATAwH_NETWORK eth0;
    ASSERT_EQ(0, amBackupRecordReadDup(amSysDataRecord_Eth0, &eth0));
    EXPECT_EQ(0, memcmp(&eth0, &Ctx().network[0], sizeof eth0));
    EXPECT_EQ(std::string(32, '\xFF'), eeprom.substr(0x000, 32));
    EXPECT_EQ(std::string(AM_SYSDATA_DEFAULT_BOARD_ID), std::string(Ctx().staticRecord.m_MainBoardId, 16));
    EXPECT_EQ(eeprom.substr(0x100, 64), eeprom.substr(0x300, 64));

    // A broken primary is read from its duplicate, which the start copies over it.
    eeprom[0xB0 + 20] ^= 0x01;
    bus.Store(0, eeprom);
    ASSERT_EQ(0, Boot(1));
    EXPECT_EQ(0, memcmp(&eth0, &Ctx().network[0], sizeof eth0));
    EXPECT_EQ(bus.Contents().substr(0x2B0, 32), bus.Contents().substr(0xB0, 32));
    eeprom = bus.Contents();

    // Both broken: the default goes to both.
    eeprom[0xB0 + 20] ^= 0x01;
    eeprom[0x2B0 + 20] ^= 0x01;
    bus.Store(0, eeprom);
    ASSERT_EQ(0, Boot(1));
    EXPECT_EQ(bus.Contents().substr(0x2B0, 32), bus.Contents().substr(0xB0, 32));
    ASSERT_EQ(0, amBackupRecordReadDup(amSysDataRecord_Eth0, &eth0));
}

TEST_F(ArcadeServer, AStartThatCannotReadANodeStillRunsTheCreditEngine)
{
    PlSimBoardReset(1);
    // Let the bus start pass, then fail the node's identity request.
    started_ = true;
    ASSERT_EQ(0, IzArcadeServerStart());
    PlSimJvsFault dead;
    dead.node = 1;
    dead.count = 100;
    dead.baseboardError = -5;
    PlSimJvsInjectFault(dead);
    EXPECT_EQ(-1, IzArcadeServerInitialize());
    EXPECT_EQ(IZ_ARCADE_STATUS_INITIALIZED, IzArcadeServerGetStatus());
    EXPECT_EQ(1, amCreditIsStarted());
    std::string before = Sram(0x4000, 256);
    Frame();
    Frame();
    EXPECT_EQ(0, amCreditGetStatus(0, 0));
    EXPECT_EQ(nullptr, amCreditGetEvent());
    EXPECT_EQ(before, Sram(0x4000, 256)) << "the unread credit backup is not overwritten";
}

TEST_F(ArcadeServer, WithoutABaseboardTheEepromRecordsAreStillRead)
{
    PlRegisterDevice(PL_SIM_BASEBOARD_DEVICE, [](const char*, int) { return std::unique_ptr<PlDevice>(); });
    ASSERT_EQ(0, Boot(1));
    EXPECT_EQ(0, Ctx().baseboard);
    EXPECT_EQ(-1, Ctx().jvsStart);
    EXPECT_EQ(0, Ctx().nodeCount);
    EXPECT_EQ(AM_SYSDATA_DEFAULT_MARK, Ctx().backup.m_Crc);
    AM_SYSDATAwH_CREDIT credit;
    EXPECT_EQ(0, amBackupRecordReadDup(amSysDataRecord_Credit, &credit));
    Frame();
}

} // namespace
