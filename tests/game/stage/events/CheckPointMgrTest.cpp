// The check points: the passed rate of the current stretch, the 40 flags, and the free
// functions without the manager.
#include <gtest/gtest.h>

#include "game/stage/events/CheckPointMgr.h"
#include "task/MlTask.h"

namespace {

// Members are built in declaration order, so the task system and root exist before the manager is
// made under them.
class CheckPointMgrTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Runs before the members are destroyed, so the manager goes while its parent task still
        // stands.
        delete mgr;
        EXPECT_EQ(nullptr, pCheckPointMgr);
    }
    MlTaskSystem tasks;
    MlTask root{&tasks};
    CCheckPointMgr* mgr = new CCheckPointMgr(&root);
};

// One more than passed over the count, at most 1; no count, no rate.
TEST_F(CheckPointMgrTest, ThePassedRateOfAStretch)
{
    struct {
        int count, passes;
        float rate;
    } cases[] = {{4, 0, 0.25f}, {4, 1, 0.5f}, {4, 3, 1.0f}, {4, 9, 1.0f}, {0, 0, 0.0f}, {0, 5, 0.0f}, {1, 0, 1.0f},
                 {3, 1, 2.0f / 3.0f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.count << " " << k.passes);
        // Setting the count also zeroes the passes, so no case inherits those of the one before.
        ChkPntMgr_SetSubPointCount(k.count);
        for (int i = 0; i < k.passes; ++i)
            ChkPntMgr_PassSubPoint();
        EXPECT_EQ(k.rate, ChkPntMgr_GetPassedRate());
        EXPECT_EQ(k.passes, mgr->m_SubPassed) << "no upper bound";
    }
}

TEST_F(CheckPointMgrTest, FlagsStayUntilResetAndANewCountStartsTheStretchAfresh)
{
    EXPECT_EQ(mgr, pCheckPointMgr);
    ChkPntMgr_PassCheckPoint(0);
    ChkPntMgr_PassCheckPoint(39);
    ChkPntMgr_PassCheckPoint(40); // outside: dropped
    ChkPntMgr_PassCheckPoint(-1);
    ChkPntMgr_SetSubPointCount(4);
    ChkPntMgr_PassSubPoint();
    ChkPntMgr_PassSubPoint();
    ChkPntMgr_SetSubPointCount(5);
    EXPECT_EQ(0, mgr->m_SubPassed);
    // The two earlier passes are gone: (0 + 1) / 5 is 0.2, where keeping them would give 0.6.
    EXPECT_EQ(0.2f, ChkPntMgr_GetPassedRate());
    int passed = 0;
    for (int flag : mgr->m_Pass)
        passed += flag;
    // The sum over the whole array shows that 40 and -1 marked no other flag.
    EXPECT_EQ(2, passed);
    EXPECT_EQ(1, mgr->m_Pass[0]);
    EXPECT_EQ(1, mgr->m_Pass[39]);
    mgr->Reset();
    for (int flag : mgr->m_Pass)
        EXPECT_EQ(0, flag);
    // Reset drops the count too; a remaining 5 would still give 0.2.
    EXPECT_EQ(0.0f, ChkPntMgr_GetPassedRate());
}

TEST_F(CheckPointMgrTest, WithoutTheManagerNothingHappens)
{
    delete mgr;
    // TearDown deletes this pointer again, which is harmless only when null.
    mgr = nullptr;
    ChkPntMgr_SetSubPointCount(4);
    ChkPntMgr_PassSubPoint();
    ChkPntMgr_PassCheckPoint(3);
    EXPECT_EQ(0.0f, ChkPntMgr_GetPassedRate());
}

} // namespace
