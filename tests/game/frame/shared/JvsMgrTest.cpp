/*
 * Checks the game's side of the arcade server: starting the JVS side, handing out the shared
 * context and sending the general output byte. The calls go in the order JvsMgr_Init,
 * JvsMgr_PowOnInit, JvsMgr_ReqStart, JvsMgr_CheckStart, and until the last has seen the side
 * started, a caller passing 0 gets no context and no output is queued. Some tests make these calls
 * themselves to stop between two of them; others let the board fixture power on and then look at
 * the simulated boards or the nodes.
 */
#include <gtest/gtest.h>

#include "game/frame/shared/JvsMgr.h"
#include "platform/PlSimBoard.h"
#include "system/varn/iz_arcadeserver.h"
#include "tests/fixtures/GameMgrBoard.h"

#include <cstring>
#include <vector>

namespace {

class JvsMgrTest : public ::testing::Test {
protected:
    // One frame's end as the frame driver runs it: server pass, send, idle step.
    void Frame()
    {
        // The manager's pass comes first so that a byte set before the frame leaves with this
        // frame's send; the idle step then prepares the next requests.
        JvsMgr_ExecServer();
        IzArcadeServerExecute();
        IzArcadeServerIdleExecute();
    }
    GameMgrBoard board;
};

TEST_F(JvsMgrTest, TheContextIsHandedOutForUseOnlyOnceTheJvsSideHasStarted)
{
    GameHostReset(1);
    JvsMgr_Init();
    EXPECT_EQ(IZ_ARCADE_STATUS_STARTED, JvsMgr_PowOnInit());
    ARCADE_CONTEXT* ctx = IzArcadeServerGetSharedContext();
    // An argument of 1 gets the context even before the JVS side has started, which 0 does not.
    EXPECT_EQ(ctx, JvsMgr_GetArcadeContext(1));
    EXPECT_EQ(ctx, CJvsMgr::GetArcadeContext(1));
    EXPECT_EQ(nullptr, JvsMgr_GetArcadeContext(0));
    EXPECT_EQ(0, JvsMgr_CheckStart()); // the JVS side was not requested
    EXPECT_EQ(nullptr, JvsMgr_GetNodeDataPtr(0));

    JvsMgr_ReqStart();
    EXPECT_EQ(nullptr, JvsMgr_GetArcadeContext(0)); // started, but not yet seen started
    EXPECT_EQ(1, JvsMgr_CheckStart());
    EXPECT_EQ(1, JvsMgr_IsEnable());
    EXPECT_EQ(ctx, JvsMgr_GetArcadeContext(0));
    EXPECT_EQ(&ctx->node[0], JvsMgr_GetNodeDataPtr(0));

    JvsMgr_Finish();
    EXPECT_EQ(nullptr, pJvsMgr);
    EXPECT_EQ(nullptr, JvsMgr_GetNodeDataPtr(0));
}

TEST_F(JvsMgrTest, WithoutTheBoardTheJvsSideNeverStarts)
{
    GameHostReset(0);
    JvsMgr_Init();
    JvsMgr_PowOnInit();
    JvsMgr_ReqStart();
    EXPECT_EQ(IZ_ARCADE_STATUS_STARTED, IzArcadeServerGetStatus()); // never asked to go on
    EXPECT_EQ(0, JvsMgr_CheckStart());
    EXPECT_EQ(nullptr, JvsMgr_GetArcadeContext(0));
    JvsMgr_Finish();
}

TEST_F(JvsMgrTest, TheOutputByteReachesTheFirstBoardWithTheNextSend)
{
    board.PowerOn(640, 480, 2);
    JvsMgr_SetGeneralOutput1(0x90);
    EXPECT_EQ(0x90, JvsMgr_GetGeneralOutput1());
    IzArcadeServerIdleExecute(); // the first requests are prepared
    // Counted from here, as only the increase caused by the next frame matters.
    int before = PlSimJvsGetGeneralOutputCount(0);
    Frame();
    // node 0 is the board farthest down the chain: simulated board 0
    ASSERT_EQ(before + 1, PlSimJvsGetGeneralOutputCount(0));
    EXPECT_EQ(std::vector<uint8_t>{0x90}, PlSimJvsGetGeneralOutput(0));
    EXPECT_EQ(0, PlSimJvsGetGeneralOutputCount(1));

    const uint8_t bytes[] = {0x00, 0xFF, 0x48};
    // Zero must be sent like any other value, not taken as nothing to send.
    for (uint8_t b : bytes) {
        JvsMgr_SetGeneralOutput1(b);
        Frame();
        EXPECT_EQ(std::vector<uint8_t>{b}, PlSimJvsGetGeneralOutput(0));
    }
}

TEST_F(JvsMgrTest, NothingIsQueuedBeforeTheJvsSideStarted)
{
    GameHostReset(1);
    JvsMgr_Init();
    JvsMgr_PowOnInit();
    JvsMgr_ReqStart(); // started, but JvsMgr_CheckStart has not seen it
    JvsMgr_SetGeneralOutput1(0x80);
    const AM_JVS_REQ before = IzArcadeServerGetSharedContext()->node[0].request;
    // Shows that a request is already prepared, so the comparison below is not between two empty
    // records.
    ASSERT_NE(0, before.node);
    JvsMgr_ExecServer();
    EXPECT_EQ(0, memcmp(&before, &IzArcadeServerGetSharedContext()->node[0].request, sizeof before));
    JvsMgr_Finish();
}

TEST_F(JvsMgrTest, OutputWordKeepsItsUpperBitsAndTheTestModeFlagNeedsAStartedSide)
{
    GameHostReset(1);
    JvsMgr_Init();
    EXPECT_EQ(1, pJvsMgr->m_Valid);
    pJvsMgr->m_GeneralOutput1 = 0x12345600;
    // Only the low eight bits are replaced: 0x12345600 with 0xAB gives 0x123456AB. The second
    // JvsMgr_Init below clears the byte again.
    JvsMgr_SetGeneralOutput1(0xAB);
    EXPECT_EQ(0x123456AB, pJvsMgr->m_GeneralOutput1);
    JvsMgr_Init();
    EXPECT_EQ(0, JvsMgr_GetGeneralOutput1());

    JvsMgr_PowOnInit();
    ARCADE_CONTEXT* ctx = IzArcadeServerGetSharedContext();
    // Has no effect yet, because the JVS side has not been seen started; the same call works after
    // JvsMgr_CheckStart.
    pJvsMgr->SetTestModeFlag(1);
    EXPECT_EQ(0, ctx->testMode);
    JvsMgr_ReqStart();
    JvsMgr_CheckStart();
    pJvsMgr->SetTestModeFlag(1);
    EXPECT_EQ(1, ctx->testMode);
    pJvsMgr->SetTestModeFlag(0);
    EXPECT_EQ(0, ctx->testMode);
    JvsMgr_Finish();
    EXPECT_EQ(0, JvsMgr_GetGeneralOutput1()); // without a manager
}

#if VARN_TESTMODE_BUILD
TEST_F(JvsMgrTest, TheTestProgramReadsTheNodeItAsksFor)
{
    board.PowerOn(640, 480, 3);
    ARCADE_CONTEXT* ctx = IzArcadeServerGetSharedContext();
    EXPECT_EQ(&ctx->node[2], JvsMgr_GetNodeDataPtr(2));
    EXPECT_EQ(nullptr, JvsMgr_GetNodeDataPtr(-1));
    // IZ_ARCADE_NODE_MAX is one past the last valid index.
    EXPECT_EQ(nullptr, JvsMgr_GetNodeDataPtr(IZ_ARCADE_NODE_MAX));
}
#else
TEST_F(JvsMgrTest, TheGameAlwaysReadsTheFirstNode)
{
    board.PowerOn(640, 480, 3);
    ARCADE_CONTEXT* ctx = IzArcadeServerGetSharedContext();
    // In this build the index is ignored, so asking for node 2 gives node 0.
    EXPECT_EQ(&ctx->node[0], JvsMgr_GetNodeDataPtr(2));
}
#endif

} // namespace
