/*
 * Exercises the notification table, its two callback slots and the frame-sync entry points. The
 * notify tests share one global list of raised pairs, which a callback fills; the fixture resets
 * the table and the list before each test and resets the table again afterwards, so no callback
 * outlives its test. The frame-sync test stands outside the fixture and puts the wait count and
 * the callback back by hand.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kf_varn/KfNotify.h"

namespace {

std::vector<std::pair<int, int>> g_raised;
void Collect(int level, int code) { g_raised.emplace_back(level, code); }

class KfNotifyTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        KfInitNotify();
        g_raised.clear();
    }
    void TearDown() override { KfInitNotify(); }
};

TEST_F(KfNotifyTable, InitSetsTrapLevelAndClearsCallbacks)
{
    KfSetErrorCallback(Collect);
    KfSetErrorMessageCallback([](const char*) {});
    KfSetErrorTrapLevel(7);
    KfInitNotify();
    EXPECT_EQ(KfGetErrorCallback(), nullptr);
    EXPECT_EQ(KfGetErrorMessageCallback(), nullptr);
    EXPECT_EQ(KfGetErrorTrapLevel(), 3);
}

TEST_F(KfNotifyTable, EveryCodeIsFoundWithItsText)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {1, "Bad compiler setting."}, {8, "Bad texture data."},   {33, "Doublebuffer re-enter."},
        {55, "Bad shape data."},      {56, "Bad morph data."},    {65, "Bad Ik data."},
        {69, "Dalmoret Buffer is not enough."},
    };
    for (const Case& c : cases) {
        const KfNotifyMessage* m = _kfNotifyFindMessage(c.code);
        ASSERT_NE(m, nullptr) << c.code;
        EXPECT_EQ(m->code, c.code);
        EXPECT_STREQ(m->message, c.text);
    }
    for (int code = 1; code <= KF_NOTIFY_MESSAGE_COUNT; ++code)
        EXPECT_NE(_kfNotifyFindMessage(code), nullptr) << code;
    // Codes on both sides of the table must miss, and a negative code such as -1 must end in a
    // plain null as well.
    for (int code : {0, 70, 71, -1, 101})
        EXPECT_EQ(_kfNotifyFindMessage(code), nullptr) << code;
}

TEST_F(KfNotifyTable, LaterEntriesComeFirstInTheirBucket)
{
    std::vector<int> chain;
    for (const KfNotifyMessage* m = _kf_notify_message_hash[1]; m; m = m->next)
        chain.push_back(m->code);
    // Codes 1, 33 and 65 lie 32 apart and share bucket 1. Reading them back as 65, 33, 1 shows
    // that a new entry goes in at the head of its chain.
    EXPECT_EQ(chain, (std::vector<int>{65, 33, 1}));
}

TEST_F(KfNotifyTable, FinishEmptiesTheBuckets)
{
    KfFinishNotify();
    EXPECT_EQ(_kfNotifyFindMessage(1), nullptr);
    for (KfNotifyMessage* head : _kf_notify_message_hash)
        EXPECT_EQ(head, nullptr);
}

TEST_F(KfNotifyTable, NotifyReachesOnlyTheErrorCallback)
{
    int messages = 0;
    // A lambda passed as a plain function pointer cannot capture, so it reaches the local counter
    // through a static pointer.
    static int* s_messages = &messages;
    KfSetErrorMessageCallback([](const char*) { ++*s_messages; });
    KfNotify(3, 8); // no error callback: no effect
    EXPECT_TRUE(g_raised.empty());
    KfSetErrorCallback(Collect);
    KfNotify(3, 8);
    KfNotify(4, 99); // codes without a row still reach the callback
    EXPECT_EQ(g_raised, (std::vector<std::pair<int, int>>{{3, 8}, {4, 99}}));
    EXPECT_EQ(messages, 0);
}

TEST(KfFrameSync, EntryPoints)
{
    EXPECT_EQ(KfGetVsyncWaitCount(), 1u);
    KfSetVsyncWaitCount(2);
    EXPECT_EQ(KfGetVsyncWaitCount(), 2u);
    KfSetVsyncWaitCount(1);
    EXPECT_EQ(KfGetVSyncCount(), 0u);
    g_StartFrame = 5;
    KfUserFrameSync();
    EXPECT_EQ(g_StartFrame, 0);

    KfVSyncWait(); // nothing installed: returns at once
    static int s_reason = 0;
    _kf_intc_work.callback = [](KfInterruptReason reason, KfSystemStatus* status) {
        s_reason = reason;
        EXPECT_EQ(status, &_kf_system_status);
    };
    KfVSyncWait();
    EXPECT_EQ(s_reason, KF_INTERRUPT_VSYNC);
    // The work block is global, so a callback left here would run in later waits.
    _kf_intc_work.callback = nullptr;
}

} // namespace
