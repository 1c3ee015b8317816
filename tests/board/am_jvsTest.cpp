/*
 * Tests the JVS library from packet building up to full exchanges with simulated I/O boards.
 * Builders append commands to a request, sending queues it, polling fetches and decodes the
 * acknowledge, and readers then pick values out of it with the help of the same request. The
 * packet and decode tests work on memory alone, while the start and exchange tests run over a
 * simulated baseboard whose faults are switched on just before the step they should hit. Library
 * and JVS layer are started in that order and closed in reverse.
 */
#include <gtest/gtest.h>

#include "board/am_jvs.h"
#include "board/am_lib.h"
#include "board/bcLib.h"
#include "platform/PlSimBoard.h"
#include "tests/fixtures/JvsFrames.h"
#include "tests/fixtures/SimBoard.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// An acknowledge holding the escaped bytes as received (length at most 255).
inline AM_JVS_ACK JvsRawAck(const std::vector<uint8_t>& wire)
{
    // Zeroing clears the fields this helper does not set. The cut at 255 keeps the 8-bit length
    // from wrapping, since 256 would be stored as 0.
    AM_JVS_ACK ack;
    memset(&ack, 0, sizeof ack);
    size_t n = wire.size() < 255 ? wire.size() : 255;
    memcpy(ack.data, wire.data(), n);
    ack.length = static_cast<uint8_t>(n);
    return ack;
}

// Gives the request before escaping, from SYNC to the sum, which is how the expected bytes in the
// packet tests are written.
std::vector<uint8_t> Packet(const AM_JVS_REQ& req) { return std::vector<uint8_t>(req.packet, req.packet + req.length); }

// Polls an acknowledge the way the per-frame code does, a bounded number of times.
int Receive(const AM_JVS_REQ& req, AM_JVS_ACK& ack, int polls = 50)
{
    int r = AM_JVS_NOT_YET;
    for (int i = 0; i < polls && r == AM_JVS_NOT_YET; ++i)
        r = amJvsRecvAcknowledge(&req, &ack);
    return r;
}

// A negative send result is returned at once, without polling for an answer to a request that was
// not accepted.
int Exchange(const AM_JVS_REQ& req, AM_JVS_ACK& ack)
{
    int r = amJvsSendRequest(&req);
    return r < 0 ? r : Receive(req, ack);
}

// The library started over the simulated board with n JVS boards.
class JvsBus {
public:
    explicit JvsBus(int boards) : sim(boards)
    {
        amLibInit(nullptr);
        start = amJvsInit();
    }
    ~JvsBus()
    {
        amJvsExit();
        amLibExit();
    }
    SimBoard sim;
    int start = -100;
};

// A request for the inputs the arcade I/O server asks every frame.
AM_JVS_REQ InputRequest(uint8_t node)
{
    AM_JVS_REQ req;
    amJvspClearPacket(&req, node);
    amJvspReqSwInput(&req, 2, 2);
    amJvspReqAnalogInput(&req, 8);
    amJvspReqCoinInput(&req, 2);
    return req;
}

} // namespace

// ---------------------------------------------------------------------------
// Packets

TEST(amJvsPacket, CommandsAreFramedWithLengthAndSum)
{
    AM_JVS_REQ req = InputRequest(1);
    // The length byte 0x08 counts the seven command bytes and the sum. The sum adds everything
    // after SYNC, modulo 256: 01+08+20+02+02+22+08+21+02 = 7A in hex.
    EXPECT_EQ((std::vector<uint8_t>{0xE0, 0x01, 0x08, 0x20, 0x02, 0x02, 0x22, 0x08, 0x21, 0x02, 0x7A}), Packet(req));
    EXPECT_EQ(1, req.node);
    // Each cmdIndex entry is the offset of a command code in the packet: 0x20 at 3, 0x22 at 6,
    // 0x21 at 8. The entry after the last command stays 0.
    EXPECT_EQ(3, req.cmdIndex[0]);
    EXPECT_EQ(6, req.cmdIndex[1]);
    EXPECT_EQ(8, req.cmdIndex[2]);
    EXPECT_EQ(0, req.cmdIndex[3]);
    // Expected answer sizes, each with one report byte: switches 1 + 1 system byte + 2*2 = 6,
    // analog 1 + 8*2 = 17, coins 1 + 2*2 = 5.
    EXPECT_EQ(6, req.reportLen[0]);
    EXPECT_EQ(17, req.reportLen[1]);
    EXPECT_EQ(5, req.reportLen[2]);
    // The result is the position in the list of commands, not an offset in the packet: 0x21 was
    // added third, so it is 2.
    EXPECT_EQ(2, amJvspCheckCommand(&req, 0x21));
    EXPECT_EQ(-1, amJvspCheckCommand(&req, 0x10));
}

TEST(amJvsPacket, BuildersAddTheirBytes)
{
    const uint8_t out[3] = {0x81, 0xE0, 0x00};
    const uint8_t text[2] = {'H', 'I'};
    // The bytes column holds the command only, without SYNC, node, length and sum. A reportLen of
    // 0xFF appears for the main id, identity and function check rows. Coin amounts split into
    // bytes, so 0x1000 becomes 00 10, but the payout rows expect 0x123 as 03 12: the low four bits
    // first, then the rest shifted down by four.
    struct Case {
        const char* name;
        int (*build)(AM_JVS_REQ*);
        std::vector<uint8_t> bytes;
        uint8_t reportLen;
    } cases[] = {
        {"coin decrement, low byte first", [](AM_JVS_REQ* r) { return amJvspReqCoinDecrement(r, 1, 0x1000); }, {0x30, 0x01, 0x00, 0x10}, 1},
        {"coin increment, low byte first", [](AM_JVS_REQ* r) { return amJvspReqCoinIncrement(r, 2, 0x0102); }, {0x35, 0x02, 0x02, 0x01}, 1},
        {"payout increment", [](AM_JVS_REQ* r) { return amJvspReqPayoutIncrement(r, 1, 0x123); }, {0x31, 0x01, 0x03, 0x12}, 1},
        {"payout decrement", [](AM_JVS_REQ* r) { return amJvspReqPayoutDecrement(r, 1, 0x123); }, {0x36, 0x01, 0x03, 0x12}, 1},
        {"general output", [](AM_JVS_REQ* r) { static const uint8_t o[3] = {0x81, 0xE0, 0x00}; return amJvspReqGeneralOutput1(r, 3, o); }, {0x32, 0x03, 0x81, 0xE0, 0x00}, 1},
        {"analog output", [](AM_JVS_REQ* r) { static const uint8_t d[4] = {1, 2, 3, 4}; return amJvspReqAnalogOutput(r, 2, d); }, {0x33, 0x02, 1, 2, 3, 4}, 1},
        {"character output", [](AM_JVS_REQ* r) { static const uint8_t t[2] = {'H', 'I'}; return amJvspReqCharacterOutput(r, 2, t); }, {0x34, 0x02, 'H', 'I'}, 1},
        {"main id", [](AM_JVS_REQ* r) { return amJvspReqMainId(r, "AB", 3); }, {0x15, 'A', 'B', 0}, 0xFF},
        {"general output 2", [](AM_JVS_REQ* r) { return amJvspReqGeneralOutput2(r, 5, 6); }, {0x37, 5, 6}, 1},
        {"general output 3", [](AM_JVS_REQ* r) { return amJvspReqGeneralOutput3(r, 5, 6); }, {0x38, 5, 6}, 1},
        {"rotary", [](AM_JVS_REQ* r) { return amJvspReqRotaryInput(r, 3); }, {0x23, 3}, 7},
        {"key code", amJvspReqKeyCodeInput, {0x24}, 2},
        {"screen position", [](AM_JVS_REQ* r) { return amJvspReqDispPosInput(r, 1); }, {0x25, 1}, 5},
        {"general switches", [](AM_JVS_REQ* r) { return amJvspReqGeneralSwInput(r, 4); }, {0x26, 4}, 6},
        {"payout balance", [](AM_JVS_REQ* r) { return amJvspReqPayoutBalance(r, 1); }, {0x2E, 1}, 5},
        {"identity", amJvspReqIoId, {0x10}, 0xFF},
        {"function check", amJvspReqNodeFunctionInfo, {0x14}, 0xFF},
    };
    (void)out;
    (void)text;
    for (const Case& c : cases) {
        AM_JVS_REQ req;
        amJvspClearPacket(&req, 2);
        ASSERT_EQ(0, c.build(&req)) << c.name;
        std::vector<uint8_t> p = Packet(req);
        // Four is SYNC, node and length in front plus the sum behind. This has to hold before the
        // next check cuts those off with iterators.
        ASSERT_EQ(c.bytes.size() + 4, p.size()) << c.name;
        EXPECT_EQ(c.bytes, std::vector<uint8_t>(p.begin() + 3, p.end() - 1)) << c.name;
        EXPECT_EQ(c.reportLen, req.reportLen[0]) << c.name;
    }

    AM_JVS_REQ req;
    amJvspClearPacket(&req, 3);
    ASSERT_EQ(0, amJvspReqReset(&req));
    EXPECT_EQ(0xFF, req.node) << "a reset is a broadcast";
    // The request was cleared for node 3, but the reset puts 0xFF in the node byte, and the sum
    // follows: FF+03+F0+D9 = 2CB, kept as CB.
    EXPECT_EQ((std::vector<uint8_t>{0xE0, 0xFF, 0x03, 0xF0, 0xD9, 0xCB}), Packet(req));
    ASSERT_EQ(0, amJvspReqNodeInfo(&req));
    // Further commands can be added behind a reset; 0x14 is then the fifth command, counted from
    // 0.
    EXPECT_EQ(4, amJvspCheckCommand(&req, 0x14));
}

// Commands read back out of a request as they went in, escapable bytes included.
TEST(amJvsPacket, CommandsReadBackOneByOne)
{
    AM_JVS_REQ req;
    amJvspClearPacket(&req, 1);
    EXPECT_EQ(0, amJvspGetCommandCount(&req));
    const uint8_t lamps[2] = {0xE0, 0xD0};
    amJvspReqSwInput(&req, 2, 2);
    amJvspReqGeneralOutput1(&req, 2, lamps);
    amJvspReqCoinDecrement(&req, 1, 0x1234);
    const std::vector<std::vector<uint8_t>> expected = {{0x20, 2, 2}, {0x32, 2, 0xE0, 0xD0}, {0x30, 1, 0x34, 0x12}};
    ASSERT_EQ(3, amJvspGetCommandCount(&req));
    // The length of each command comes back as the return value, and cmd points at its code. The
    // bytes are unescaped, and the coin amount 0x1234 reads as 34 12, as it was stored.
    for (int i = 0; i < 3; ++i) {
        const uint8_t* cmd = nullptr;
        int len = amJvspGetCommand(&req, i, &cmd);
        ASSERT_GT(len, 0);
        EXPECT_EQ(expected[i], std::vector<uint8_t>(cmd, cmd + len)) << i;
    }
    const uint8_t* cmd = nullptr;
    // Index 3 is one past the last of three commands. It, a negative index and a null request all
    // give -1, so 0 from the count can only mean an empty request.
    EXPECT_EQ(-1, amJvspGetCommand(&req, 3, &cmd));
    EXPECT_EQ(-1, amJvspGetCommand(&req, -1, &cmd));
    EXPECT_EQ(-1, amJvspGetCommand(nullptr, 0, &cmd));
    EXPECT_EQ(-1, amJvspGetCommandCount(nullptr));
}

TEST(amJvsPacket, ACommandThatWouldOverflowLeavesTheRequestAlone)
{
    AM_JVS_REQ req;
    amJvspClearPacket(&req, 1);
    // Every byte 0xE0 doubles on the wire; the limit counts the escaped length.
    std::vector<uint8_t> cmd(40, 0xE0);
    cmd[0] = 0x32;
    cmd[1] = 38;
    int added = 0;
    while (amJvspAddCommand(&req, cmd.data(), static_cast<uint8_t>(cmd.size())) == 0)
        ++added;
    // On the wire one command takes 2 + 38*2 = 78 bytes, so three take 234 and a fourth would make
    // 312. Unescaped, four would need only 160 bytes and fit, so a limit on the plain length would
    // fail here.
    EXPECT_EQ(3, added);
    AM_JVS_REQ before = req;
    EXPECT_EQ(-1, amJvspAddCommand(&req, cmd.data(), static_cast<uint8_t>(cmd.size())));
    // Compares the whole structure, so a refused command may not leave a changed length, sum or
    // index entry behind.
    EXPECT_EQ(0, memcmp(&before, &req, sizeof req));
    int escapes = 0;
    // Starts at 1 because the leading SYNC is the one 0xE0 that goes out unescaped.
    for (int i = 1; i < req.length; ++i)
        escapes += req.packet[i] == 0xE0 || req.packet[i] == 0xD0;
    EXPECT_LE(req.length + escapes, 255);
    const uint8_t small[2] = {0x21, 0x02};
    EXPECT_EQ(0, amJvspAddCommand(&req, small, 2)) << "a smaller command still fits";
}

// ---------------------------------------------------------------------------
// Start

TEST(amJvsStart, FindsZeroToThreeBoardsAndAddressesTheFarthestFirst)
{
    for (int boards = 0; boards <= 3; ++boards) {
        // Set before the bus is built, because the start runs inside the constructor and its
        // messages are what is captured. The level is global, so it goes back to 0 for the other
        // tests.
        amJvsDebugLevel = 1;
        testing::internal::CaptureStdout();
        JvsBus bus(boards);
        std::string printed = testing::internal::GetCapturedStdout();
        amJvsDebugLevel = 0;
        EXPECT_EQ(0, bus.start) << boards;
        EXPECT_EQ(1, amJvsCheckInit());
        EXPECT_EQ(boards, amJvsGetNodes());
        EXPECT_EQ(boards == 0, printed.find("No JVS I/O Board") != std::string::npos) << printed;
        // Addresses are handed out from the far end of the chain: with three boards, board 2 gets
        // 1, board 1 gets 2 and board 0 gets 3.
        for (int b = 0; b < boards; ++b)
            EXPECT_EQ(boards - b, PlSimJvsGetAddress(b)) << "board " << b << " of " << boards;
        EXPECT_GE(bus.sim.Clock().SleptMicro(), 2000000u) << "a second after each of the two resets";
    }
}

TEST(amJvsStart, StartsOnceAndNeedsAnOpenBaseboard)
{
    {
        JvsBus bus(1);
        ASSERT_EQ(0, bus.start);
        // The refused second start must leave the running one intact, which the successful exit
        // right after it shows.
        EXPECT_EQ(-1, amJvsInit()) << "already started";
        EXPECT_EQ(0, amJvsExit());
        EXPECT_EQ(AM_JVS_ERR_NOT_STARTED, amJvsExit());
        EXPECT_EQ(AM_JVS_ERR_NOT_STARTED, amJvsGetNodes());
        EXPECT_EQ(0, amJvsCheckInit());
    }
    // The first bus ended with the inner block, so only one simulated board exists at a time.
    SimBoard sim(1);
    AM_LIB_INIT_PARAM noBoard = {0, 1, 0};
    amLibInit(&noBoard);
    EXPECT_EQ(-1, amJvsInit());
    EXPECT_EQ(0, amJvsCheckInit());
    amLibExit();
    amLibInit(nullptr);
    // The library was closed and opened again with its defaults in between. If the failed start
    // had left its started flag set, this call would return -1 as a second start.
    EXPECT_EQ(0, amJvsInit()) << "a failed start leaves nothing behind";
    amJvsExit();
    amLibExit();
}

TEST(amJvsStart, FailuresOfTheStartAreReportedAndTimeLimited)
{
    // Every failure returns the same -1, so the printed message is what shows which step gave up.
    // Each arrange runs after the simulated board is set up, since it changes that board's state,
    // and before the start that should run into it.
    struct Case {
        const char* message;
        void (*arrange)();
    } cases[] = {
        {"Reset Error1", [] { PlSimBaseboardForceSense(1); }},
        {"Reset Error2", [] { PlSimBaseboardForceSense(7); }},
        // The sends are not checked; the sense request is the first to notice.
        {"amJvsGetSense() : NG", [] { PlSimBaseboardSetRefuseCommands(true); }},
        {"amJvsRecvAcknowledge() : NG", [] { PlSimJvsInjectFault({.node = 0xFF, .count = 1, .never = true}); }},
        {"amJvsRecvAcknowledge() : NG", [] { PlSimBaseboardSetCommandDelay(-1); }},
        // A sense line that keeps asking: addresses end at 31.
        {"Too many JVS I/O Boards", [] { PlSimBoardReset(PL_SIM_JVS_MAX_CHAIN); }},
        // An address assignment that fails on the bus.
        {"amJvsRecvAcknowledge() : NG", [] { PlSimJvsInjectFault({.node = 0xFF, .count = 3, .badSum = true}); }},
    };
    for (const Case& c : cases) {
        SimBoard sim(2);
        c.arrange();
        amLibInit(nullptr);
        amJvsDebugLevel = 1;
        testing::internal::CaptureStdout();
        int r = amJvsInit();
        std::string printed = testing::internal::GetCapturedStdout();
        amJvsDebugLevel = 0;
        EXPECT_EQ(-1, r) << c.message;
        EXPECT_NE(std::string::npos, printed.find(c.message)) << "[" << printed << "]";
        EXPECT_EQ(0, amJvsCheckInit());
        amLibExit();
    }
    {
        // A sense answer that never comes ends the wait for it.
        SimBoard sim(1);
        amLibInit(nullptr);
        PlSimBaseboardSetCommandDelay(-1);
        // Measures the wait on the library's clock. Without the limit this call would not come
        // back, as the delay of -1 means no answer arrives.
        uint64_t before = PlMonotonicMicro();
        uint32_t sense = 0;
        EXPECT_EQ(-1, amJvsGetSense(&sense));
        EXPECT_GE(PlMonotonicMicro() - before, uint64_t(AM_JVS_START_ACK_LIMIT_USEC));
        amLibExit();
    }
    {
        SimBoard sim(PL_SIM_JVS_MAX_CHAIN);
        amLibInit(nullptr);
        EXPECT_EQ(-1, amJvsInit());
        // Numbering from the far end uses up address 31 on board 1, so board 0 is left without one
        // and reads 0. Addresses already given stay on the boards although the start failed.
        EXPECT_EQ(31, PlSimJvsGetAddress(1)) << "the last address given";
        EXPECT_EQ(0, PlSimJvsGetAddress(0));
        amLibExit();
    }
}

// ---------------------------------------------------------------------------
// Exchanges

TEST(amJvsExchange, InputsOfTwoBoardsRoundTrip)
{
    JvsBus bus(2);
    ASSERT_EQ(0, bus.start);
    // Board 0 holds address 2, board 1 address 1.
    PlSimJvsSetSystemSwitches(0, 0x80);
    PlSimJvsSetPlayerSwitches(0, 0, 0x82, 0x80);
    PlSimJvsSetPlayerSwitches(0, 1, 0x41, 0x00);
    PlSimJvsSetAnalog(0, 0, 0xE0D0); // both bytes need escaping on the wire
    PlSimJvsSetAnalog(0, 7, 0x1240);
    PlSimJvsSetCoin(0, 1, 0x0123);
    PlSimJvsSetCoin(1, 2, 7);

    AM_JVS_REQ req2 = InputRequest(2), req1 = InputRequest(1);
    AM_JVS_ACK ack2, ack1;
    // Both requests are under way at once and fetched in the opposite order, so matching by order
    // of sending instead of by node would swap the answers.
    ASSERT_EQ(0, amJvsSendRequest(&req2));
    ASSERT_EQ(0, amJvsSendRequest(&req1));
    ASSERT_EQ(0, Receive(req1, ack1)) << "acknowledges are found by node";
    ASSERT_EQ(0, Receive(req2, ack2));

    uint8_t sys = 0, p1[2], p2[2], pair[2];
    // Player number 0xFF selects the system switch byte, which comes ahead of the players' bytes
    // in the report.
    EXPECT_EQ(0, amJvspAckSwInput(&req2, &ack2, 0xFF, 1, &sys));
    EXPECT_EQ(0x80, sys);
    EXPECT_EQ(0, amJvspAckSwInput(&req2, &ack2, 0, 2, p1));
    EXPECT_EQ(0, amJvspAckSwInput(&req2, &ack2, 1, 2, p2));
    EXPECT_EQ((std::vector<uint8_t>{0x82, 0x80, 0x41, 0x00}), (std::vector<uint8_t>{p1[0], p1[1], p2[0], p2[1]}));
    EXPECT_EQ(0, amJvspAckAnalogInput(&req2, &ack2, 0, pair));
    // Analog values and coin counts arrive high byte first, so 0xE0D0 reads as E0 D0. That is the
    // reverse of the amounts in coin commands, which go out low byte first.
    EXPECT_EQ((std::vector<uint8_t>{0xE0, 0xD0}), std::vector<uint8_t>(pair, pair + 2));
    EXPECT_EQ(0, amJvspAckAnalogInput(&req2, &ack2, 7, pair));
    EXPECT_EQ((std::vector<uint8_t>{0x12, 0x40}), std::vector<uint8_t>(pair, pair + 2));
    EXPECT_EQ(0, amJvspAckCoinInput(&req2, &ack2, 1, pair));
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x23}), std::vector<uint8_t>(pair, pair + 2));
    EXPECT_EQ(0, amJvspAckCoinInput(&req1, &ack1, 2, pair));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x07}), std::vector<uint8_t>(pair, pair + 2));

    // Readers check their arguments after the report.
    uint8_t wide[4] = {9, 9, 9, 9};
    EXPECT_EQ(0, amJvspAckSwInput(&req2, &ack2, 1, 4, wide));
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x00, 0, 0}), std::vector<uint8_t>(wide, wide + 4)) << "zeroed, then min(n, bytes)";
    EXPECT_EQ(AM_JVS_ERR_ARGUMENT, amJvspAckSwInput(&req2, &ack2, 2, 2, p1)) << "players count from 0";
    EXPECT_EQ(AM_JVS_ERR_ARGUMENT, amJvspAckSwInput(&req2, &ack2, 0, 2, nullptr));
    // Coin slots count from 1, so with two slots both 0 and 3 are refused. Analog channels count
    // from 0, so 8 is the first one outside the eight requested.
    EXPECT_EQ(AM_JVS_ERR_ARGUMENT, amJvspAckCoinInput(&req2, &ack2, 0, pair));
    EXPECT_EQ(AM_JVS_ERR_ARGUMENT, amJvspAckCoinInput(&req2, &ack2, 3, pair));
    EXPECT_EQ(AM_JVS_ERR_ARGUMENT, amJvspAckCoinInput(&req2, &ack2, 1, nullptr));
    EXPECT_EQ(AM_JVS_ERR_ARGUMENT, amJvspAckAnalogInput(&req2, &ack2, 8, pair));
    // An acknowledge does not repeat the command codes, so the readers find their bytes through
    // the request. A command that was not asked for has no place in the answer.
    EXPECT_EQ(AM_JVS_ERR_NO_ENTRY, amJvspAckRotaryInput(&req2, &ack2, 0, pair)) << "not in the request";
    char text[256];
    EXPECT_EQ(AM_JVS_ERR_NO_ENTRY, amJvspAckIoId(&req2, &ack2, text));
}

TEST(amJvsExchange, IdentityAndNodeInformation)
{
    JvsBus bus(1);
    AM_JVS_REQ req;
    AM_JVS_ACK ack;
    // The identity comes first on purpose: its text has no fixed length, so the node information
    // behind it is found only if the reader steps over the text correctly.
    amJvspClearPacket(&req, 1);
    amJvspReqIoId(&req);
    amJvspReqNodeInfo(&req);
    // The length 5 includes the terminating zero, which the board does not keep as part of the id.
    amJvspReqMainId(&req, "VARN", 5);
    ASSERT_EQ(0, Exchange(req, ack));
    char text[256];
    ASSERT_EQ(0, amJvspAckIoId(&req, &ack, text));
    EXPECT_NE(nullptr, strstr(text, "JVS I/O BOARD")) << text;
    EXPECT_EQ(AM_JVS_ERR_ARGUMENT, amJvspAckIoId(&req, &ack, nullptr));
    _AM_JVS_NODE_INFO info;
    memset(&info, 0, sizeof info);
    ASSERT_EQ(0, amJvspAckNodeInfo(&req, &ack, &info));
    EXPECT_EQ(0x13, info.commandRevision);
    EXPECT_EQ(0x30, info.jvsRevision);
    EXPECT_EQ(0x10, info.transVersion);
    const AM_JVS_FUNCTION_INFO& f = info.function;
    EXPECT_EQ(1u, f.sw.present);
    EXPECT_EQ(2, f.sw.players);
    EXPECT_EQ(13, f.sw.switches);
    EXPECT_EQ(1u, f.coin.present);
    EXPECT_EQ(2, f.coin.slots);
    EXPECT_EQ(1u, f.analog.present);
    EXPECT_EQ(8, f.analog.channels);
    EXPECT_EQ(10, f.analog.bits);
    EXPECT_EQ(1u, f.generalOut.present);
    EXPECT_EQ(20, f.generalOut.slots);
    // A function the board does not list must stay marked as absent.
    EXPECT_EQ(0u, f.rotary.present);
    EXPECT_EQ(0, amJvspAckMainId(&req, &ack));
    EXPECT_EQ((std::vector<uint8_t>{'V', 'A', 'R', 'N'}), PlSimJvsGetMainId(0));
}

TEST(amJvsExchange, OutputsAndCoinCountersReachTheBoard)
{
    JvsBus bus(1);
    PlSimJvsSetCoin(0, 1, 0x0400);
    AM_JVS_REQ req;
    AM_JVS_ACK ack;
    amJvspClearPacket(&req, 1);
    const uint8_t lamps[2] = {0xE0, 0xD0};
    amJvspReqGeneralOutput1(&req, 2, lamps);
    amJvspReqCoinDecrement(&req, 1, 3);
    ASSERT_EQ(0, amJvsSendRequest(&req));
    // On the wire the lamp bytes are escaped; the board sees them as they were.
    uint8_t wire[16];
    // Taken between sending and receiving, while the request still lies in the baseboard's window.
    // An escaped byte goes out as D0 followed by the value less one, so E0 becomes D0 DF and D0
    // becomes D0 CF. The length byte 09 counts the bytes before escaping: 4 + 4 command bytes and
    // the sum.
    PlSimBaseboardReadWindow(0x1000, wire, sizeof wire);
    EXPECT_EQ((std::vector<uint8_t>{0xE0, 0x01, 0x09, 0x32, 0x02, 0xD0, 0xDF, 0xD0, 0xCF}), std::vector<uint8_t>(wire, wire + 9));
    ASSERT_EQ(0, Receive(req, ack));
    EXPECT_EQ(0, amJvspAckGeneralOutput1(&req, &ack));
    EXPECT_EQ(0, amJvspAckCoinDecrement(&req, &ack));
    EXPECT_EQ((std::vector<uint8_t>{0xE0, 0xD0}), PlSimJvsGetGeneralOutput(0));
    std::vector<PlSimJvsCoinChange> changes = PlSimJvsGetCoinChanges(0);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(1, changes[0].slot);
    EXPECT_EQ(0x03, changes[0].bytes[0]) << "the amount goes low byte first, as the cabinet's boards read it";
    EXPECT_EQ(0x00, changes[0].bytes[1]);
    EXPECT_EQ(3, changes[0].amount);
    // 0x0400 is 1024, less 3 is 1021. With the amount's bytes swapped, 0x0300 or 768 would have
    // been taken off.
    EXPECT_EQ(1021, PlSimJvsGetCoin(0, 1));
}

TEST(amJvsExchange, SixteenRequestsAtMost)
{
    JvsBus bus(1);
    AM_JVS_REQ req = InputRequest(1);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(0, amJvsSendRequest(&req)) << i;
    // The limit is on requests waiting for their answer, even when all are for the same node. One
    // received acknowledge makes room for exactly the next send.
    EXPECT_EQ(AM_JVS_ERR_NO_ENTRY, amJvsSendRequest(&req));
    AM_JVS_ACK ack;
    EXPECT_EQ(0, Receive(req, ack));
    EXPECT_EQ(0, amJvsSendRequest(&req)) << "a received acknowledge frees its slot";
    AM_JVS_REQ other = InputRequest(5);
    // Node 5 has nothing waiting, which is a different result from AM_JVS_NOT_YET: more polling
    // would not help.
    EXPECT_EQ(AM_JVS_ERR_NO_REQUEST, amJvsRecvAcknowledge(&other, &ack));
}

TEST(amJvsExchange, ErrorsOfTheBusAndTheBaseboardMapToTheirCodes)
{
    JvsBus bus(1);
    // The faults enter at different levels: a bad sum or status spoils the frame, a baseboardError
    // comes from the layer below and is translated to a library code, and a delay only costs
    // polls. The result is what Receive gives after its polling.
    struct Case {
        const char* name;
        PlSimJvsFault fault;
        int receive;
    } cases[] = {
        {"wrong sum", {.badSum = true}, AM_JVS_ERR_FRAME},
        {"status 2", {.status = 2}, AM_JVS_ERR_FRAME},
        {"baseboard -5", {.baseboardError = -5}, AM_JVS_ERR_BB_1},
        {"baseboard -15", {.baseboardError = -15}, AM_JVS_ERR_BB_10},
        {"baseboard -25", {.baseboardError = -25}, AM_JVS_ERR_ARGUMENT},
        {"baseboard -35", {.baseboardError = -35}, AM_JVS_ERR_NO_ENTRY},
        {"three polls late", {.delayPolls = 3}, 0},
    };
    AM_JVS_REQ req = InputRequest(1);
    AM_JVS_ACK ack;
    for (const Case& c : cases) {
        PlSimJvsInjectFault(c.fault);
        ASSERT_EQ(0, amJvsSendRequest(&req)) << c.name;
        EXPECT_EQ(c.receive, Receive(req, ack)) << c.name;
        // Whatever happened, the slot is free again and the node answers normally.
        ASSERT_EQ(0, Exchange(req, ack)) << c.name;
    }

    PlSimJvsInjectFault({.delayPolls = 3});
    ASSERT_EQ(0, amJvsSendRequest(&req));
    // A delay of three gives exactly three AM_JVS_NOT_YET results, and the fourth poll delivers.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AM_JVS_NOT_YET, amJvsRecvAcknowledge(&req, &ack));
    EXPECT_EQ(0, amJvsRecvAcknowledge(&req, &ack));

    // The status covers the whole frame, a report byte only one command. Receiving therefore
    // succeeds, and the error shows up only when a value is read, so a caller must check the
    // readers' results as well.
    PlSimJvsInjectFault({.report = 2});
    ASSERT_EQ(0, Exchange(req, ack)) << "the frame is sound";
    uint8_t pair[2];
    EXPECT_EQ(AM_JVS_ERR_REPORT, amJvspAckCoinInput(&req, &ack, 1, pair));
    EXPECT_EQ(AM_JVS_ERR_REPORT, amJvspAckAnalogInput(&req, &ack, 0, pair));

    PlSimBaseboardSetRefuseCommands(true);
    ASSERT_EQ(0, amJvsSendRequest(&req)) << "the ticket is not tested when sending";
    EXPECT_EQ(AM_JVS_ERR_BB_10, Receive(req, ack)) << "ticket -1 fails the driver request";
    PlSimBaseboardSetRefuseCommands(false);

    PlSimJvsInjectFault({.never = true});
    ASSERT_EQ(0, amJvsSendRequest(&req));
    // Polling has no time limit like the one during the start: after 1000 polls the result is
    // still AM_JVS_NOT_YET, so giving up is left to the caller.
    EXPECT_EQ(AM_JVS_NOT_YET, Receive(req, ack, 1000));
}

TEST(amJvsExchange, OnlyBusCommandsMayBeSentBeforeTheStart)
{
    SimBoard sim(1);
    amLibInit(nullptr);
    AM_JVS_REQ req = InputRequest(1);
    // Opening the library is not enough; ordinary requests need amJvsInit to have succeeded, and
    // both sending and receiving check it.
    EXPECT_EQ(AM_JVS_ERR_NOT_STARTED, amJvsSendRequest(&req));
    AM_JVS_ACK ack;
    EXPECT_EQ(AM_JVS_ERR_NOT_STARTED, amJvsRecvAcknowledge(&req, &ack));
    amLibExit();
}

// ---------------------------------------------------------------------------
// Responses made by hand: commands the simulated boards do not answer, and frames
// that are broken in ways the boards never produce.

TEST(amJvsDecode, ReadersOfTheOtherInputCommands)
{
    AM_JVS_REQ req;
    amJvspClearPacket(&req, 1);
    amJvspReqRotaryInput(&req, 2);
    amJvspReqKeyCodeInput(&req);
    amJvspReqDispPosInput(&req, 1);
    amJvspReqGeneralSwInput(&req, 3);
    amJvspReqPayoutBalance(&req, 1);
    amJvspReqJvRevision(&req);
    // The rows must follow the order in which the commands were added, because each reader finds
    // its bytes by the sizes of the answers before it. Two rotary channels take 1 + 2*2 = 5 bytes,
    // for example.
    AM_JVS_ACK ack = JvsRawAck(JvsEscape(JvsFrame({1, 0x11, 0x22, 0x33, 0x44, // rotary
                                                   1, 0x5A,                   // key code
                                                   1, 0xA, 0xB, 0xC, 0xD,     // screen position
                                                   1, 0xE0, 0x61, 0x62, 0x63, // general switches
                                                   1, 0x01, 0x02, 0x03, 0x04, // payout balance
                                                   2})));                     // revision: error
    // Decoding has to come before any reader, as the acknowledge still holds the escaped bytes
    // until then.
    ASSERT_EQ(0, amJvspDecodeAcknowledge(&req, &ack));
    uint8_t pair[2], v = 0, pos[4], sw[5], status = 0, out[3];
    EXPECT_EQ(0, amJvspAckRotaryInput(&req, &ack, 1, pair));
    EXPECT_EQ((std::vector<uint8_t>{0x33, 0x44}), std::vector<uint8_t>(pair, pair + 2));
    // Channels count from 0, so 2 is outside the two requested. This reader answers
    // AM_JVS_ERR_NO_ENTRY, where the analog reader gives AM_JVS_ERR_ARGUMENT.
    EXPECT_EQ(AM_JVS_ERR_NO_ENTRY, amJvspAckRotaryInput(&req, &ack, 2, pair));
    EXPECT_EQ(0, amJvspAckKeyCodeInput(&req, &ack, &v));
    EXPECT_EQ(0x5A, v);
    EXPECT_EQ(AM_JVS_ERR_NO_ENTRY, amJvspAckKeyCodeInput(&req, &ack, nullptr));
    EXPECT_EQ(0, amJvspAckDispPosInput(&req, &ack, pos));
    EXPECT_EQ((std::vector<uint8_t>{0xA, 0xB, 0xC, 0xD}), std::vector<uint8_t>(pos, pos + 4));
    // Asks for five bytes where three switch bytes exist. The 0xE0 after the report byte is
    // skipped, and the rest of the buffer is filled with zeros.
    EXPECT_EQ(0, amJvspAckGeneralSwInput(&req, &ack, 5, sw));
    EXPECT_EQ((std::vector<uint8_t>{0x61, 0x62, 0x63, 0, 0}), std::vector<uint8_t>(sw, sw + 5)) << "starts two bytes after the report byte";
    EXPECT_EQ(0, amJvspAckPayoutBalance(&req, &ack, &status, out));
    EXPECT_EQ(0x01, status);
    EXPECT_EQ((std::vector<uint8_t>{0x02, 0x03, 0x04}), std::vector<uint8_t>(out, out + 3));
    EXPECT_EQ(AM_JVS_ERR_NO_ENTRY, amJvspAckPayoutBalance(&req, &ack, &status, nullptr));
    // The report byte 2 is the last byte of the answer, with no revision behind it, so the report
    // has to be checked before any data is read.
    EXPECT_EQ(AM_JVS_ERR_REPORT, amJvspAckJvRevision(&req, &ack, &v));
}

TEST(amJvsDecode, BrokenFramesAndListsAreRefused)
{
    AM_JVS_REQ req;
    amJvspClearPacket(&req, 1);
    amJvspReqIoId(&req);
    amJvspReqNodeFunctionInfo(&req);
    // Each bad frame breaks one rule where it can: the one without SYNC still has a right sum
    // (00+03+01+01 = 05), so only its first byte can be the reason for refusal.
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
        int decode;
    } cases[] = {
        {"no SYNC", {0xE1, 0x00, 0x03, 0x01, 0x01, 0x05}, AM_JVS_ERR_FRAME},
        {"too short", {0xE0, 0x00, 0x01}, AM_JVS_ERR_FRAME},
        {"wrong sum", [] { auto w = JvsFrame({1, 0, 1, 0}); w.back() ^= 1; return w; }(), AM_JVS_ERR_FRAME},
        {"status 3", JvsFrame({}, 3), AM_JVS_ERR_FRAME},
        {"escaped D0 DF is E0", JvsEscape(JvsFrame({1, 0xE0, 0x41, 0, 1, 0x01, 0x02, 0x0D, 0x00, 0, 0, 0, 0})), 0},
    };
    for (const Case& c : cases) {
        AM_JVS_ACK ack = JvsRawAck(c.wire);
        EXPECT_EQ(c.decode, amJvspDecodeAcknowledge(&req, &ack)) << c.name;
    }
    AM_JVS_ACK ack = JvsRawAck(JvsEscape(JvsFrame({1, 0xE0, 0x41, 0, 1, 0x01, 0x02, 0x0D, 0x00, 0, 0, 0, 0})));
    ASSERT_EQ(0, amJvspDecodeAcknowledge(&req, &ack));
    char text[256];
    ASSERT_EQ(0, amJvspAckIoId(&req, &ack, text));
    // The literal is split because A is a hex digit and would otherwise become part of the \xE0
    // escape.
    EXPECT_EQ(std::string("\xE0" "A"), std::string(text));
    AM_JVS_FUNCTION_INFO list;
    EXPECT_EQ(0, amJvspAckNodeFunctionInfo(&req, &ack, &list));
    // The list entry 01 02 0D 00 stands for switches with 2 players and 0x0D = 13 switches; the 0
    // after it ends the list.
    EXPECT_EQ(13, list.sw.switches);
    EXPECT_EQ(AM_JVS_ERR_NO_ENTRY, amJvspAckNodeFunctionInfo(&req, &ack, nullptr));

    // An identity text that never ends, and a function code nobody knows.
    std::vector<uint8_t> endless = {1};
    endless.insert(endless.end(), 60, 'x');
    ack = JvsRawAck(JvsFrame(endless));
    ASSERT_EQ(0, amJvspDecodeAcknowledge(&req, &ack));
    // The frame itself is valid, so decoding accepts it. The reader must stop at the end of the
    // received data when it finds no terminating zero.
    EXPECT_EQ(AM_JVS_ERR_NO_ENTRY, amJvspAckIoId(&req, &ack, text));
    ack = JvsRawAck(JvsFrame({1, 'a', 0, 1, 0x09, 1, 0, 0, 0}));
    ASSERT_EQ(0, amJvspDecodeAcknowledge(&req, &ack));
    // The identity before it is well formed here, so the refusal comes from the unknown function
    // code 0x09 in the list.
    EXPECT_EQ(AM_JVS_ERR_NO_ENTRY, amJvspAckNodeFunctionInfo(&req, &ack, &list));
}
