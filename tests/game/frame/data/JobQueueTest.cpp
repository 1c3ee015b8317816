// The job queue's request rules, its stepping and flush, and the reclaim step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/frame/app/MyApp.h"
#include "game/frame/data/JobMgr.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/frame/data/DataBankHost.h"

namespace {

// Holds the three numbers of a queue entry as a plain value, so an expected list can be written as
// literals and compared with what the queue really holds.
struct Job {
    int type, sub, param;
    bool operator==(const Job&) const = default;
};

// Follows the links from m_pHead and copies each entry, leaving the queue untouched. The result
// runs from the head to the tail, and an empty queue gives an empty vector.
std::vector<Job> Queued(const CJobManager& m)
{
    std::vector<Job> jobs;
    for (const JOB_ENTRY_QUE* e = m.m_pHead; e; e = e->next)
        jobs.push_back({e->type, e->job.sub, e->job.param});
    return jobs;
}

// Turns a list into text such as "{2,1,6} {2,2,5} ", so that a failed EXPECT_EQ prints both queues
// in readable form instead of raw bytes.
std::string Show(const std::vector<Job>& jobs)
{
    std::string s;
    for (const Job& j : jobs)
        s += "{" + std::to_string(j.type) + "," + std::to_string(j.sub) + "," + std::to_string(j.param) + "} ";
    return s;
}

// A load's bind argument ends up in bit 30 of the queued param, above the bank number: load(5, 1)
// is queued as 5 | 1 << 30. A param with the bit set therefore differs from that of a plain free
// of the same bank.
constexpr int kBind = 1 << 30;

TEST(JobQueue, RequestsCancelMergeAndQueueInOrder)
{
    using Req = std::function<void(CJobManager&)>;
    // Each helper wraps one call on the manager, so a case can list its requests as data and the
    // loop below can replay them on a manager of its own.
    auto load = [](int bank, unsigned bind) { return Req([=](CJobManager& m) { m.ReqEntryDataBank(bank, 0, bind); }); };
    auto free = [](int bank, unsigned force) { return Req([=](CJobManager& m) { m.ReqFreeDataBank(bank, force); }); };
    const Req freeClass = [](CJobManager& m) { m.ReqFreeAllDataBank(3); };
    const Req freeAll = [](CJobManager& m) { m.ReqFreeAllDataBank(); };
    const Req flag = [](CJobManager& m) { m.ReqSetFlag(); };
    const Req collect = [](CJobManager& m) { m.ReqEntryGarbageCollection(); };
    struct Case {
        const char* name;
        std::vector<Req> requests;
        std::vector<Job> queued;
    };
    // The expected triples show how requests are encoded: {2,1} is a bank load, {2,2} a bank free,
    // {2,3} a class free, {2,4} a free-all, {3,1} set-flag and {5,1} garbage collection. In the
    // class-free case, banks 59 and 116 are dropped while 0 and 7 stay. In the forced case, the
    // param is 5 + (2 << 28), as the shift binds tighter than the or.
    const Case cases[] = {
        {"a load with the same argument cancels a queued free", {free(116, 0), load(116, 0)}, {}},
        {"a load with the bind flag does not match a plain free", {free(5, 0), load(5, 1)}, {{2, 2, 5}, {2, 1, 5 | kBind}}},
        {"only the latest free is cancelled", {free(116, 0), free(116, 0), load(116, 0)}, {{2, 2, 116}}},
        {"a free drops the bank's queued loads and is queued anyway",
         {load(5, 1), load(6, 1), load(5, 1), free(5, 0)}, {{2, 1, 6 | kBind}, {2, 2, 5}}},
        {"a forced free carries the force in bits 28-29", {free(5, 2)}, {{2, 2, 5 | 2 << 28}}},
        {"a plain free of a negative bank queues nothing", {free(-1, 0)}, {}},
        {"a class free drops class-3 loads only",
         {load(0, 1), load(59, 1), load(7, 1), load(116, 0), freeClass}, {{2, 1, 0 | kBind}, {2, 1, 7 | kBind}, {2, 3, 3}}},
        {"a free-all drops every load", {load(0, 1), collect, load(7, 1), freeAll}, {{5, 1, 0}, {2, 4, 0}}},
        {"set-flag requests merge to one at the end", {flag, load(5, 1), flag}, {{2, 1, 5 | kBind}, {3, 1, 0x10000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each case keeps jobs from one case out of the next.
        CJobManager m;
        for (const Req& r : c.requests)
            r(m);
        EXPECT_EQ(Show(c.queued), Show(Queued(m)));
        // The job counter is kept apart from the links, so both are compared; a cancel that
        // unlinks an entry must also lower the count.
        EXPECT_EQ(int(c.queued.size()), m.GetNumQueuedJob());
    }
}

TEST(JobQueue, FlagsFoldLargeIndexesToFlagZero)
{
    // SetFlag(5, 3) writes slot 5, yet GetFlag(5) still answers with slot 0, which is 0 at this
    // point. Index 40 is folded to slot 0, so the 7 is what GetFlag() then returns.
    CJobManager m;
    m.SetFlag(5, 3);
    EXPECT_EQ(3, m.m_Flag[5]);
    EXPECT_EQ(0, m.GetFlag(5)) << "every reader gets flag 0";
    m.SetFlag(40, 7);
    EXPECT_EQ(7, m.GetFlag());
}

TEST(JobQueue, AFullPoolRefusesWithOneLine)
{
    IzErrorCapture capture;
    CJobManager m;
    // Frees of the same bank do not merge, so each pass takes one pool entry even when the bank
    // numbers wrap round. Exactly JOBQUE_NUM requests fit without an error line.
    for (int i = 0; i < JOBQUE_NUM; ++i)
        m.ReqFreeDataBank(i % DATABANK_NUM, 0);
    EXPECT_EQ("", capture.Take());
    m.ReqFreeDataBank(3, 0);
    m.ReqEntryGarbageCollection();
    const std::string lines = capture.Take();
    EXPECT_NE(std::string::npos, lines.find("job queue full")) << lines;
    // Two requests were refused, and each wrote one line. Neither changed the count or the links.
    EXPECT_EQ(2, int(std::count(lines.begin(), lines.end(), '\n'))) << lines;
    EXPECT_EQ(JOBQUE_NUM, m.GetNumQueuedJob());
    EXPECT_EQ(JOBQUE_NUM, int(Queued(m).size()));
    // Without a data manager every data job ends at once; the pool comes back whole.
    ASSERT_EQ(nullptr, g_pDataMgr);
    // Each free returns nonzero from DoAJob. The final call finds the queue empty, returns 0 and
    // is not counted, so calls equals the number of jobs.
    int calls = 0;
    while (m.DoAJob() != 0)
        ++calls;
    EXPECT_EQ(JOBQUE_NUM, calls);
    EXPECT_EQ(0, m.GetNumQueuedJob());
    // An entry can be taken again after the drain, which shows that finished jobs went back to the
    // pool.
    m.ReqSetFlag();
    EXPECT_EQ(1, m.GetNumQueuedJob());
}

class JobQueueRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manual clock goes in before the timer is initialised, so the timer starts on the
        // clock the tests move by hand.
        PlSetClock(&clock);
        IzTimerInitialize(nullptr);
        host.Open();
        host.Write(72, {{CkData("HCCL", "coin")}});
        host.Write(73, {{CkData("HCCL", "common")}});
    }
    void TearDown() override
    {
        host.Close();
        // The reclaim test's collector captures its locals by reference, so it must be removed
        // before anything can call it again. The clock is a member of the fixture and is likewise
        // taken out before the fixture is destroyed.
        PlSetMemswapCollector(nullptr);
        IzTimerFinish(0);
        PlSetClock(nullptr);
    }
    PlManualClock clock;
    DataBankHost host;
};

TEST_F(JobQueueRun, SetFlagTurnsOnlyAfterTheJobsBeforeIt)
{
    host.Load(72);
    g_pJobMgr->ReqSetFlag();
    host.Load(73);
    int steps = 0;
    // Steps the queue by hand, one job call and one file server pass at a time, so the flag can be
    // looked at between steps. The limit of 100 keeps a load that never finishes from hanging the
    // test.
    while (!DataMgr_IsLoadDataBank(72)) {
        EXPECT_EQ(0, g_pJobMgr->GetFlag()) << "step " << steps;
        ASSERT_NE(0, g_pJobMgr->DoAJob());
        IzFileServerExecute();
        ASSERT_LT(++steps, 100);
    }
    // Bank 73 was queued behind the flag, so it cannot be in yet.
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(73));
    g_pJobMgr->Flush();
    EXPECT_EQ(1, g_pJobMgr->GetFlag());
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(73));
}

TEST_F(JobQueueRun, ALoadOfALoadedBankCostsOneCall)
{
    host.Load(72);
    g_pJobMgr->Flush();
    ASSERT_EQ(1, DataMgr_IsLoadDataBank(72));
    // The second load is still queued although the bank is in; it ends in a single DoAJob, which
    // returns 0 and leaves the queue empty.
    host.Load(72);
    EXPECT_EQ(1, g_pJobMgr->GetNumQueuedJob());
    EXPECT_EQ(0, g_pJobMgr->DoAJob());
    EXPECT_EQ(0, g_pJobMgr->GetNumQueuedJob());
}

TEST_F(JobQueueRun, FlushRunsTheServerPassOnlyWhileJobsRemain)
{
    // The slow servers' time stamp moves only when a server pass runs late enough.
    clock.AdvanceMicro(20000);
    const uint64_t before = ExecServerPrevTimer;
    EXPECT_EQ(0, g_pJobMgr->Flush());
    EXPECT_EQ(before, ExecServerPrevTimer) << "an empty queue runs no server pass";
    host.Load(72);
    EXPECT_EQ(0, g_pJobMgr->Flush());
    EXPECT_NE(before, ExecServerPrevTimer);
    // The file is read only by the file server, which runs in the pass.
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(72));
    EXPECT_EQ(0, g_pJobMgr->GetNumQueuedJob());
}

TEST_F(JobQueueRun, ReclaimStopsOnASmallCountOrTheTimeLimit)
{
    struct Case {
        const char* name;
        std::vector<int> counts;
        uint64_t usecPerCall;
        int total, last, usec, passes;
    };
    // Reclaiming repeats until a call returns 128 or less, or the time used reaches the limit.
    // First case: 300 + 129 + 128 = 557 in three calls, and the 500 is never asked for. Third: 3 x
    // 50000 = 150000 us passes the limit. Fourth: 3 x 44442 = 133326 us is 2 us short, so a fourth
    // call runs, gets 0 and ends it.
    const Case cases[] = {
        {"a count of 128 ends it", {300, 129, 128, 500}, 10, 557, 128, 30, 3},
        {"the first count alone", {0}, 0, 0, 0, 0, 1},
        {"133328 us end it", {200, 200, 200, 200}, 50000, 600, 200, 150000, 3},
        {"just under the limit goes on", {200, 200, 200}, 44442, 600, 0, 177768, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t next = 0;
        std::vector<int> asked;
        // Moving the clock inside the collector makes each call cost a known time. Once the counts
        // run out it returns 0, which also ends the loop.
        PlSetMemswapCollector([&](int pages) {
            asked.push_back(pages);
            clock.AdvanceMicro(c.usecPerCall);
            return next < c.counts.size() ? c.counts[next++] : 0;
        });
        testing::internal::CaptureStderr();
        g_pJobMgr->ReqEntryGarbageCollection();
        EXPECT_EQ(1, g_pJobMgr->DoAJob());
        const std::string line = testing::internal::GetCapturedStderr();
        int total = -1, kb = -1, last = -1, usec = -1, passes = -1;
        ASSERT_EQ(5, sscanf(line.c_str(), "AppGarbageCollectionOnce:[%d(%dKB)][%d][%dus][%d]\n", &total, &kb, &last,
                            &usec, &passes))
            << line;
        EXPECT_EQ(c.total, total);
        // The line counts a page as 4 KB.
        EXPECT_EQ(c.total * 4, kb);
        EXPECT_EQ(c.last, last);
        EXPECT_NEAR(c.usec, usec, 1) << "clock ticks round";
        EXPECT_EQ(c.passes, passes);
        // The number of passes in the line is checked against the calls the collector really
        // received.
        EXPECT_EQ(int(c.passes), int(asked.size()));
        for (int pages : asked)
            EXPECT_EQ(256, pages);
        EXPECT_EQ(0, g_pJobMgr->GetNumQueuedJob());
    }
}

} // namespace
