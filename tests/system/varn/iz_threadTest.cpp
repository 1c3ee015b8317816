/*
 * Takes IzThread objects through their life, with and without the thread service: a new thread
 * waits behind a start gate, runs its body once, goes on to Cleanup, and Join returns when it has
 * ended. The fixture lends the service a buffer and closes it after each test. Closing asks the
 * listed threads to end and then waits for their objects to be destroyed, so a test's own threads
 * must be gone before the close. Locked step logs and atomics bring what happened on the other
 * threads back to the test.
 */
#include <gtest/gtest.h>

#include "system/IzError.h"
#include "system/varn/iz_thread.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A thread that records its steps and, when asked, runs until it is told to end.
class StepThread : public IzThread {
public:
    explicit StepThread(bool until_terminate = false, unsigned stack = 256 * 1024)
        : IzThread(stack), until_terminate_(until_terminate)
    {
    }
    ~StepThread() override
    {
        // A polling body must end before this part of the object is gone.
        if (until_terminate_) {
            // The request comes first, so a body that has not begun yet ends at its first check.
            // Start then lets a never-started thread through the gate, and Join waits until Run
            // and Cleanup have stopped using m_ and steps_. In the base destructor this would be
            // too late: these members and overrides would already be gone.
            SetTerminate();
            Start();
            Join(IZ_SYNCH_INFINITE);
        }
    }
    void Run() override
    {
        Record("run");
        while (until_terminate_ && !CheckTerminate()) {
            std::this_thread::yield();
        }
        SetRetunCode(42);
    }
    void Cleanup() override { Record("cleanup"); }

    // Called from the test while the thread may be recording, so it copies the text under the same
    // mutex as Record.
    std::string Steps()
    {
        std::lock_guard<std::mutex> g(m_);
        return steps_;
    }

private:
    void Record(const char* step)
    {
        std::lock_guard<std::mutex> g(m_);
        steps_ += step;
        steps_ += ";";
    }
    bool until_terminate_;
    std::mutex m_;
    std::string steps_;
};

class ThreadTest : public ::testing::Test {
protected:
    // The service is given this address, so the buffer has to outlive it; as a fixture member it
    // is still there when TearDown closes the service.
    alignas(16) unsigned char buf_[256];
    IzThreadInitParam param_{buf_, sizeof buf_};
    void SetUp() override { _izErrorSystemInit(); }
    // Closing without a service just returns 0, so tests that started none, or closed theirs, need
    // no special case.
    void TearDown() override { IzThreadServerClose(); }
};

TEST_F(ThreadTest, ServiceStartAndClose)
{
    EXPECT_EQ(0, IzThreadServerClose()) << "no service yet";
    IzThreadInitParam null_area{nullptr, 256};
    EXPECT_EQ(0, IzThreadServerInitialize(&null_area));
    EXPECT_EQ(0, IzThreadServerClose()) << "a failed start leaves no service";

    ASSERT_EQ(1, IzThreadServerInitialize(&param_));
    // The flag reads 0 while a service runs and 1 after its close; the next successful start
    // brings it back to 0.
    EXPECT_EQ(0u, IzThread::_iz_call_core_service.load());
    {
        // The inner scope destroys both threads before the close below, which would otherwise wait
        // for them.
        StepThread first;
        EXPECT_EQ(16u, first.GetID());
        // Reports success but starts nothing new, which is why the next ID is 17 and not 16 again.
        EXPECT_EQ(1, IzThreadServerInitialize(&param_)) << "the first service stays";
        StepThread second;
        EXPECT_EQ(17u, second.GetID());
    }
    EXPECT_EQ(1, IzThreadServerClose());
    EXPECT_EQ(1u, IzThread::_iz_call_core_service.load()) << "the core flag stays set after the close";
    EXPECT_EQ(0, IzThreadServerClose());

    ASSERT_EQ(1, IzThreadServerInitialize(&param_));
    EXPECT_EQ(0u, IzThread::_iz_call_core_service.load());
    StepThread fresh;
    EXPECT_EQ(16u, fresh.GetID()) << "a new service counts from 16 again";
}

TEST_F(ThreadTest, BodyRunsOnceAfterStartAndJoinWaitsForItsEnd)
{
    ASSERT_EQ(1, IzThreadServerInitialize(&param_));
    // The body polls until SetTerminate, so it cannot end by itself during the checks in between.
    StepThread t(true);
    EXPECT_FALSE(t.IsFailed());
    EXPECT_EQ(256u * 1024u, t.GetStackSize());
    EXPECT_TRUE(t.m_flags.load() & IZ_THREAD_FLAG_CREATED);
    EXPECT_FALSE(t.CheckStart());
    EXPECT_EQ("", t.Steps());

    t.Start();
    t.Start(); // later calls do nothing
    EXPECT_TRUE(t.CheckStart());
    int value = -1;
    sem_getvalue(t.m_start_lock.m_active, &value);
    // The count is 1 while the thread has yet to pass the gate and 0 afterwards; 2 would mean that
    // the second Start posted too.
    EXPECT_LE(value, 1) << "the start gate was opened once";

    t.SetTerminate();
    t.Join(IZ_SYNCH_INFINITE);
    EXPECT_EQ("run;cleanup;", t.Steps());
    EXPECT_TRUE(t.CheckKill());
    EXPECT_EQ(42u, t.GetRetunCode());
    EXPECT_FALSE(t.m_flags.load() & IZ_THREAD_FLAG_HELD);
    t.Join(IZ_SYNCH_INFINITE); // the gate stays open for every later waiter
}

TEST_F(ThreadTest, AThreadDestroyedBeforeItsStartIsStartedAndEnded)
{
    ASSERT_EQ(1, IzThreadServerInitialize(&param_));
    delete new StepThread; // returns: the waiting thread was let through and reclaimed

    // The destructor's first step, seen on an object that is still whole.
    StepThread t;
    // Start was not called here, so both recorded steps come from DestroyThread opening the gate
    // itself.
    t.DestroyThread();
    EXPECT_EQ("run;cleanup;", t.Steps());
    EXPECT_TRUE(t.CheckKill());
    EXPECT_TRUE(t.CheckStart());
}

TEST_F(ThreadTest, ExitCancelsABlockedBody)
{
    // Its body stops in a wait that nobody ends, so only a cancellation gets it out; the flags
    // show how far it came.
    class Blocked : public IzThread {
    public:
        Blocked() : IzThread(256 * 1024), gate(0, 0) {}
        void Run() override
        {
            entered = true;
            gate.Lock(IZ_SYNCH_INFINITE); // a cancellation point; nobody posts
            finished = true;
        }
        void Cleanup() override { cleaned = true; }
        IzSynchSemaphore gate;
        std::atomic<bool> entered{false}, finished{false}, cleaned{false};
    };
    ASSERT_EQ(1, IzThreadServerInitialize(&param_));
    {
        Blocked t;
        t.Start();
        // Makes sure Exit meets the body and not a thread still waiting at its start gate.
        while (!t.entered) {
            std::this_thread::yield();
        }
        t.Exit();
        EXPECT_TRUE(t.CheckKill());
        EXPECT_TRUE(t.CheckTerminate());
        t.Join(IZ_SYNCH_INFINITE);
        // The cancellation ends the thread inside Lock, so neither the rest of Run nor Cleanup is
        // reached.
        EXPECT_FALSE(t.finished.load());
        EXPECT_FALSE(t.cleaned.load());
    } // the destructor reclaims the cancelled thread without waiting forever
}

TEST_F(ThreadTest, CloseAsksListedThreadsToEndAndWaitsForTheirOwners)
{
    ASSERT_EQ(1, IzThreadServerInitialize(&param_));
    std::atomic<int> created{0}, ended{0};
    std::atomic<bool> allow_delete{false}, closed{false};
    // Each string is written by one owner and read only after that owner is joined, so no lock is
    // needed; the same goes for rc and the closer.
    std::string steps_started, steps_unstarted;
    // Two owners on their own threads: one starts its thread, one never does. Each
    // destroys its thread only when the test allows it.
    auto owner = [&](bool start, std::string* steps) {
        StepThread* t = new StepThread(true);
        if (start) {
            t->Start();
        }
        created++;
        // No owner sets the terminate request, so this loop ends only through the close.
        while (!t->CheckTerminate()) {
            std::this_thread::yield();
        }
        t->Join(IZ_SYNCH_INFINITE);
        *steps = t->Steps();
        ended++;
        while (!allow_delete) {
            std::this_thread::yield();
        }
        delete t;
    };
    std::thread a(owner, true, &steps_started);
    std::thread b(owner, false, &steps_unstarted);
    // Both threads must exist before the close begins, or it could find the list incomplete.
    while (created < 2) {
        std::this_thread::yield();
    }
    int rc = -1;
    std::thread closer([&] {
        rc = IzThreadServerClose();
        closed = true;
    });
    while (ended < 2) {
        std::this_thread::yield();
    }
    // Both bodies have ended, but their objects are still listed.
    for (int i = 0; i < 1000; ++i) {
        // Gives a close that returns too early time to show itself. The check may miss such a
        // close, but it cannot fail on a correct one.
        std::this_thread::yield();
    }
    EXPECT_FALSE(closed.load()) << "the close waits for the owners to destroy their threads";
    allow_delete = true;
    a.join();
    b.join();
    closer.join();
    EXPECT_EQ(1, rc);
    EXPECT_EQ("run;cleanup;", steps_started);
    EXPECT_EQ("run;cleanup;", steps_unstarted) << "the close started the waiting thread";
}

TEST_F(ThreadTest, WithoutAServiceThreadsStillWork)
{
    StepThread t;
    // IDs come from the service, which counts from 16; without one the ID is 0.
    EXPECT_EQ(0u, t.GetID());
    t.Start();
    t.Join(IZ_SYNCH_INFINITE);
    EXPECT_EQ("run;cleanup;", t.Steps());
}

TEST_F(ThreadTest, IdsAndSchedulingOfTheSystemThread)
{
    // The system thread exists from construction on, before Start, so its ID and scheduling can
    // already be queried.
    StepThread t;
    EXPECT_TRUE(pthread_equal(pthread_self(), IzThreadGetCurrentID()));
    EXPECT_FALSE(pthread_equal(pthread_self(), t.GetPthreadID()));
    int policy = -1;
    sched_param param{};
    EXPECT_EQ(0, t.GetPthreadSchedParam(&policy, &param));
    EXPECT_EQ(SCHED_OTHER, policy);
    // Writes back the parameters just read, so the thread's scheduling stays as it was.
    EXPECT_EQ(0, t.SetPthreadSchedParam(SCHED_OTHER, &param));
    EXPECT_EQ(0, IzThreadServerReset());
}

} // namespace
