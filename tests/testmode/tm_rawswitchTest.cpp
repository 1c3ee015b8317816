// The raw switch record: which bit of which byte lands in which field, the eight
// channels in board order, and the system switches from either board.
#include <gtest/gtest.h>

#include "game/frame/shared/JvsMgr.h"
#include "testmode/tm_rawswitch.h"
#include "tests/testmode/tm_managers.h"

#include <cstring>

namespace {

TEST(GetRawSwitch, PlayerBitsComeFromNodeZeroCurrentBytes)
{
    struct Case {
        uint8_t p1a, p1b, p2a, p2b;
        int start[2], trigger[2], button[2], out[2];
    } cases[] = {
        {0x00, 0x00, 0x00, 0x00, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {0x80, 0x00, 0x00, 0x00, {1, 0}, {0, 0}, {0, 0}, {0, 0}},
        {0x02, 0x00, 0x01, 0x80, {0, 0}, {1, 0}, {0, 1}, {0, 1}},
        {0x01, 0x80, 0x82, 0x00, {0, 1}, {0, 1}, {1, 0}, {1, 0}},
        // Every other bit of the same bytes is none of these.
        {0x7C, 0x7F, 0x7C, 0x7F, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {0xFF, 0xFF, 0xFF, 0xFF, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
        JVS_NODE& n = Ctx().node[0];
        n.player1[0].on = c.p1a;
        n.player1[1].on = c.p1b;
        n.player2[0].on = c.p2a;
        n.player2[1].on = c.p2b;
        // Pressed and old views are not the current state.
        n.player1[0].trg = n.player2[0].trg = n.player1[1].old = 0xFF;
        // Another node's bytes are not read.
        Ctx().node[1].player1[0].on = 0xFF;
        RawSwitchType sw{};
        ASSERT_EQ(1, GetRawSwitch(sw));
        SCOPED_TRACE(testing::Message() << std::hex << int(c.p1a) << " " << int(c.p1b) << " " << int(c.p2a) << " "
                                        << int(c.p2b));
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(c.start[p], sw.start[p]) << p;
            EXPECT_EQ(c.trigger[p], sw.trigger[p]) << p;
            EXPECT_EQ(c.button[p], sw.gunButton[p]) << p;
            EXPECT_EQ(c.out[p], sw.screenOut[p]) << p;
        }
    }
}

TEST(GetRawSwitch, ServiceAndTestFromEitherBoard)
{
    struct Case {
        uint8_t push, system, p1a;
        int service, test;
    } cases[] = {
        {0x00, 0x00, 0x00, 0, 0},
        {0x02, 0x00, 0x00, 1, 0}, // main-board service
        {0x00, 0x00, 0x40, 1, 0}, // I/O board player-1 SERVICE
        {0x01, 0x00, 0x00, 0, 1}, // main-board test
        {0x00, 0x80, 0x00, 0, 1}, // I/O board TEST
        {0x03, 0x80, 0x40, 1, 1},
        {0xFC, 0x7F, 0x00, 0, 0}, // the other bits of those bytes
    };
    for (const Case& c : cases) {
        memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
        Ctx().pushsw.on = c.push;
        Ctx().node[0].system.on = c.system;
        Ctx().node[0].player1[0].on = c.p1a;
        Ctx().node[0].system.trg = 0x80; // a press alone is no level
        Ctx().pushsw.trg = 0x03;
        if (c.system & 0x80)
            Ctx().node[0].system.trg = 0;
        if (c.push & 0x03)
            Ctx().pushsw.trg = 0;
        RawSwitchType sw{};
        ASSERT_EQ(1, GetRawSwitch(sw));
        EXPECT_EQ(c.service, sw.service) << int(c.push) << " " << int(c.system) << " " << int(c.p1a);
        EXPECT_EQ(c.test, sw.test) << int(c.push) << " " << int(c.system) << " " << int(c.p1a);
    }
}

TEST(GetRawSwitch, EightChannelsInBoardOrderUnchanged)
{
    memset(&Ctx(), 0, sizeof(ARCADE_CONTEXT));
    const uint16_t values[8] = {0x0001, 0xFFFF, 0x1234, 0x8000, 0x7FFF, 0xA5A5, 0x0100, 0xFE01};
    for (int i = 0; i < 8; ++i) {
        Ctx().node[0].analog[i].on = values[i];
        Ctx().node[0].analog[i].old = static_cast<uint16_t>(~values[i]);
        Ctx().node[1].analog[i].on = 0x4444;
    }
    RawSwitchType sw{};
    ASSERT_EQ(1, GetRawSwitch(sw));
    const uint16_t got[8] = {sw.gunX[0],      sw.gunY[0],      sw.gunX[1],      sw.gunY[1],
                             sw.gunSpeedX[0], sw.gunSpeedY[0], sw.gunSpeedX[1], sw.gunSpeedY[1]};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(values[i], got[i]) << "channel " << i;
}

} // namespace
