/*
 * Checks how the system-switch readers pack TEST and SERVICE inputs from several sources into one
 * word, and when they begin to report. One test writes the switch records of the arcade context
 * directly, so it covers just the packing. The other drives the simulated boards through server
 * frames, so it also covers how presses and releases are told from held switches.
 */
#include <gtest/gtest.h>

#include "game/frame/shared/SysSwitch.h"
#include "platform/PlSimBoard.h"
#include "system/varn/iz_arcadeserver.h"
#include "tests/fixtures/GameMgrBoard.h"

namespace {

class SysSwitchTest : public ::testing::Test {
protected:
    void Frame()
    {
        IzArcadeServerExecute();
        IzArcadeServerIdleExecute();
    }
    GameMgrBoard board;
};

TEST_F(SysSwitchTest, EachSwitchLandsOnItsBitFromEachView)
{
    board.PowerOn();
    ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(1);
    struct {
        uint8_t push, system, p1, p2;
        int word;
    } cases[] = {
        {0x01, 0, 0, 0, 0x00001},   // board TEST
        {0x02, 0, 0, 0, 0x00002},   // board SERVICE
        {0xFC, 0, 0, 0, 0x00000},   // DIP switches and the rest of the port
        {0, 0x80, 0, 0, 0x00080},   // I/O board TEST
        {0, 0x7F, 0, 0, 0x00000},   // the rest of the system byte
        {0, 0, 0x40, 0, 0x10000},   // player 1 SERVICE
        {0, 0, 0xBF, 0, 0x00000},   // player 1's other switches
        {0, 0, 0, 0x40, 0x00000},   // player 2 SERVICE is not a system switch
        {0x03, 0x80, 0x40, 0, 0x10083},
    };
    // The same bits come from the current, pressed and released states.
    for (auto& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(k.push) << " " << int(k.system) << " " << int(k.p1));
        for (int view = 0; view < 3; ++view) {
            DIGITALSW* sets[] = {&c->pushsw, &c->node[0].system, &c->node[0].player1[0], &c->node[0].player2[0]};
            const uint8_t bytes[] = {k.push, k.system, k.p1, k.p2};
            // Clearing the whole record first leaves the two other views at 0, so a reader that
            // looked at the wrong state fails the comparison below.
            for (int i = 0; i < 4; ++i) {
                *sets[i] = DIGITALSW{};
                uint8_t* field[] = {&sets[i]->on, &sets[i]->trg, &sets[i]->rel};
                *field[view] = bytes[i];
            }
            const int got[] = {GetSwSysOn(), GetSwSysPress(),
#if VARN_TESTMODE_BUILD
                               GetSwSysRelease()
#else
                               0
#endif
            };
            // A reader may return the word for its own view alone: in the last row, view 0 gives
            // 0x03 | 0x80 | 0x10000 = 0x10083 from GetSwSysOn and 0 from GetSwSysPress.
            for (int v = 0; v < 3; ++v) {
#if !VARN_TESTMODE_BUILD
                if (v == 2)
                    continue;
#endif
                EXPECT_EQ(v == view ? k.word : 0, got[v]) << "view " << view << " read " << v;
            }
        }
    }
}

TEST_F(SysSwitchTest, SwitchesReadZeroUntilTheJvsSideHasStartedThenFollowTheCabinet)
{
    GameHostReset(1);
    JvsMgr_Init();
    JvsMgr_PowOnInit();
    PlSimChipsetSetSwitches(0x01);
    // The bit is also put straight into the shared context, so the 0 below can't be put down to
    // missing input.
    IzArcadeServerGetSharedContext()->pushsw.on = 0x01;
    EXPECT_EQ(0, GetSwSysOn());
    JvsMgr_Finish();

    board.PowerOn();
    PlSimChipsetSetSwitches(0x00);
    // Two frames with nothing held set the baseline, so the switches set next count as new
    // presses.
    Frame();
    Frame();
    EXPECT_EQ(0, GetSwSysOn());
    PlSimJvsSetSystemSwitches(0, 0x80);
    PlSimJvsSetPlayerSwitches(0, 0, 0x40, 0);
    PlSimChipsetSetSwitches(0x02);
    Frame();
    EXPECT_EQ(0x10082, GetSwSysOn());
    EXPECT_EQ(0x10082, GetSwSysPress());
    Frame();
    EXPECT_EQ(0x10082, GetSwSysOn());
    EXPECT_EQ(0, GetSwSysPress()); // held, not pressed again
    PlSimJvsSetSystemSwitches(0, 0);
    Frame();
    EXPECT_EQ(0x10002, GetSwSysOn());
#if VARN_TESTMODE_BUILD
    EXPECT_EQ(0x80, GetSwSysRelease());
#endif
}

} // namespace
