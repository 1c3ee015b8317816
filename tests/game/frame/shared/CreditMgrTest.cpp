/*
 * Checks how two of the frame's shared managers are made and removed through their global
 * pointers: the credit manager as a task under a parent, the archive manager through an init and
 * finish pair. The first test also sends start and start-lamp requests for both players and for
 * player numbers outside 0 and 1, which must change nothing.
 */
#include <gtest/gtest.h>

#include "game/frame/shared/AfsMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "tests/fixtures/GameMgrBoard.h"

namespace {

TEST(CreditMgrTest, CreatedUnderItsParentWithStartAndLampRequestsClear)
{
    // The reset gives 0 here and 1 in the loop below, so its result tells whether a manager
    // exists.
    EXPECT_EQ(0, CreditMgr_ResetStartFlag()); // no manager
    CreditMgr_ReqStartLampSet(0);

    MlTaskSystem tasks;
    MlTask root(&tasks);
    new_CreditMgr(&root);
    ASSERT_NE(nullptr, pCreditMgr);
    EXPECT_EQ(&root, pCreditMgr->m_parent);
    EXPECT_EQ(0, pCreditMgr->m_Ready);
    EXPECT_EQ(1, pCreditMgr->m_PanelOn);

    struct {
        int player;
        int flag0, flag1;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}, {-1, 0, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.player);
        EXPECT_EQ(1, CreditMgr_ResetStartFlag());
        EXPECT_EQ(0, pCreditMgr->ReqStartFlag(c.player));
        EXPECT_EQ(c.flag0, pCreditMgr->GetStartFlag(0));
        EXPECT_EQ(c.flag1, pCreditMgr->GetStartFlag(1));
        EXPECT_EQ(c.player == 0 || c.player == 1 ? 1 : 0, pCreditMgr->GetStartFlag(c.player));
        pCreditMgr->m_StartLamp[0] = pCreditMgr->m_StartLamp[1] = 0;
        CreditMgr_ReqStartLampSet(c.player);
        EXPECT_EQ(c.flag0, pCreditMgr->m_StartLamp[0]);
        EXPECT_EQ(c.flag1, pCreditMgr->m_StartLamp[1]);
    }

    // Dies with its parent's family.
    root.KillFamily();
    // The global pointer is checked only after this clean-up pass, which follows the kill.
    tasks.ExecCleanUp();
    EXPECT_EQ(nullptr, pCreditMgr);
}

TEST(AfsMgrTest, CreatedOnceHoldingNoArchiveAndFinishedCleanly)
{
    AfsMgr_Init();
    CAfsMgr* first = g_AfsMgr;
    ASSERT_NE(nullptr, first);
    AfsMgr_Init();
    EXPECT_EQ(first, g_AfsMgr);
    EXPECT_TRUE(g_AfsMgr->IsDone());
    EXPECT_EQ(3, g_AfsMgr->m_Count);
    for (IzAfsManager* a : g_AfsMgr->m_Afs)
        EXPECT_EQ(nullptr, a);
    AfsMgr_Finish();
    EXPECT_EQ(nullptr, g_AfsMgr);
    AfsMgr_Finish();
}

} // namespace
