/*
 * Checks the gun manager's record accessors and raw speed readings, built for either of two
 * programs. The fixture hides how each program creates and deletes the manager, so the tests call
 * Make once the board is powered. Accessor tests fill the records by hand, while the speed test
 * sends simulated channel values through a JVS exchange first. Calls made before Make cover the
 * case of no manager.
 */
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "platform/PlSimBoard.h"
#include "system/varn/iz_arcadeserver.h"
#include "tests/fixtures/GameMgrBoard.h"

namespace {

// The gun manager as each program makes it.
class GunMgrTest : public ::testing::Test {
protected:
    // One build makes the manager without a parent, the other hangs it under root. TearDown has
    // the matching pair and also runs for tests that never call Make.
    void Make()
    {
#if VARN_TESTMODE_BUILD
        new_GunMgr();
#else
        new_GunMgr(&root);
#endif
    }
    void TearDown() override
    {
#if VARN_TESTMODE_BUILD
        delete_GunMgr();
#else
        delete pGunMgr;
#endif
    }
    // One frame's JVS exchange: send the prepared requests, read the answers.
    void Frame()
    {
        IzArcadeServerExecute();
        IzArcadeServerIdleExecute();
    }
    GameMgrBoard board;
#if !VARN_TESTMODE_BUILD
    MlTaskSystem tasks;
    MlTask root{&tasks};
#endif
};

TEST_F(GunMgrTest, WithoutAManagerEverythingAnswersZero)
{
    // Starting from 9 shows that the outputs are really written as 0, not just left alone.
    unsigned char bx = 9, by = 9;
    float fx = 9, fy = 9;
    EXPECT_EQ(0, GunMgr_GetGunTarget(&bx, &by, 0, 0));
    EXPECT_EQ(0, bx);
    EXPECT_EQ(0, by);
    EXPECT_EQ(0, GunMgr_GetGunTarget(&fx, &fy, 1, 1));
    EXPECT_EQ(0.0f, fx);
    EXPECT_EQ(0, GunMgr_GetShotOn(0, 0));
    EXPECT_EQ(0.0f, GunMgr_GetSwingRate(1, 0));
    EXPECT_EQ(nullptr, GunMgr_GetJvsNodeData());
    GunMgr_Init(0);
}

TEST_F(GunMgrTest, RecordsAccessorsAndTheFirstNodesData)
{
    board.PowerOn();
    Make();
    ASSERT_NE(nullptr, pGunMgr);
    EXPECT_EQ(-1, pGunMgr->m_ReqInputMode);
    EXPECT_EQ(&JvsMgr_GetArcadeContext(1)->node[0], GunMgr_GetJvsNodeData());

    // flag 0 reads the effective record, flag 1 the live one.
    for (int i = 0; i < 4; ++i) {
        CGunMgr::INPUT_SET& r = pGunMgr->m_Input[i];
        r.source = 7;
        // Each record gets its own values, so reading the wrong one shows: x runs 51, 102, 153,
        // 204 while y falls from 255 to 102. The float form divides by 255, so 51 reads as 0.2.
        r.targetX = static_cast<uint8_t>(51 * (i + 1));
        r.targetY = static_cast<uint8_t>(255 - 51 * i);
        r.shotOn = i == 0;
        r.reloadOn = i == 1;
        r.swOn = i == 2;
        r.swingOn = i == 3;
        r.ySwingOn = i != 0;
        r.startOn = i != 1;
        r.swingRate = 0.25f * i;
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The record number is player + 2 x flag, so record 3 is player 1 with flag 1.
        const unsigned char player = static_cast<unsigned char>(i % 2);
        const unsigned flag = i / 2;
        unsigned char bx, by;
        float fx, fy;
        EXPECT_EQ(1, GunMgr_GetGunTarget(&bx, &by, player, flag));
        EXPECT_EQ(51 * (i + 1), bx);
        EXPECT_EQ(255 - 51 * i, by);
        GunMgr_GetGunTarget(&fx, &fy, player, flag);
        EXPECT_FLOAT_EQ(51.0f * (i + 1) / 255.0f, fx);
        EXPECT_EQ(i == 0, GunMgr_GetShotOn(player, flag));
        EXPECT_EQ(i == 1, GunMgr_GetReloadOn(player, flag));
        EXPECT_EQ(i == 2, GunMgr_GetSWOn(player, flag));
        EXPECT_EQ(i == 3, GunMgr_GetSwingOn(player, flag));
        EXPECT_EQ(i != 0, GunMgr_GetYSwingOn(player, flag));
        EXPECT_EQ(i != 1, GunMgr_GetStartOn(player, flag));
        EXPECT_EQ(0.25f * i, GunMgr_GetSwingRate(player, flag));
    }
    EXPECT_EQ(0, GunMgr_GetShotOn(2, 0)); // no third player

    // Resets both records of player 1, effective and live, but keeps their source; player 0's
    // record is untouched.
    GunMgr_Init(1);
    for (int i : {1, 3}) {
        EXPECT_EQ(7, pGunMgr->m_Input[i].source);
        EXPECT_EQ(0, pGunMgr->m_Input[i].targetX);
        EXPECT_EQ(0, pGunMgr->m_Input[i].startOn);
        EXPECT_EQ(0.0f, pGunMgr->m_Input[i].swingRate);
    }
    EXPECT_EQ(51, pGunMgr->m_Input[0].targetX);
}

TEST_F(GunMgrTest, RawSpeedDeflectionsOfEachPlayer)
{
    board.PowerOn();
    unsigned short out[2] = {11, 22};
    GetRawGunAccel(out, 0); // no gun manager: no node data, no deflection
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, out[1]);
    Make();
    // Player 0 reads channels 4 and 5, player 1 channels 6 and 7. The result is the distance from
    // 0x8000 without direction: 0xF500 gives 0x7500 and 0x1000 gives 0x7000. No dead zone is taken
    // off, so 0x8040 still gives 0x40.
    const uint16_t channels[8] = {0, 0, 0, 0, 0xF500, 0x1000, 0x8000, 0x8040};
    for (int ch = 0; ch < 8; ++ch)
        PlSimJvsSetAnalog(0, ch, channels[ch]);
    IzArcadeServerIdleExecute();
    Frame();
    struct {
        int player;
        unsigned short x, y;
    } cases[] = {{0, 0x7500, 0x7000}, {1, 0, 0x40}, {2, 11, 22}, {-1, 11, 22}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.player);
        // Refilled for each row, because a player number outside 0 and 1 must leave both values as
        // they were.
        out[0] = 11;
        out[1] = 22;
        GetRawGunAccel(out, c.player);
        EXPECT_EQ(c.x, out[0]);
        EXPECT_EQ(c.y, out[1]);
    }
}

} // namespace
