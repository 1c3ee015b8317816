/*
 * Exercises the locking objects through their common base pointer: type codes, return values,
 * exclusion between threads, and the scoped monitor that takes a lock and gives it back. Lock and
 * Unlock answer 1 for success and 0 for refusal, and the tests compare against these numbers. The
 * semaphore tests also look at the POSIX semaphore underneath, unnamed and named. A counting
 * subclass of the base makes the monitor's own calls visible without a real lock.
 */
#include <gtest/gtest.h>

#include "system/varn/iz_synch.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One of each locking object, in type-code order.
struct EveryLock {
    IzSynchSemaphore semaphore{0, 1};
    IzSynchCriticalSection section;
    IzSynchSynchronize synchronize;
    IzSynchMutex mutex;
    // The pointers lead into this same object, so a copy would still point at the original's
    // locks. The semaphore starts at a count of 1 so that it can be taken once, like the others.
    IzSynchObject* objects[4] = {&semaphore, &section, &synchronize, &mutex};
};

TEST(IzSynch, TypesTagsAndConstruction)
{
    EveryLock every;
    IzSynchObject** objects = every.objects;
    const int types[] = {0, 1, 2, 255};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(types[i], objects[i]->GetType());
        EXPECT_EQ(0, std::memcmp(&objects[i]->m_tag, "BASE", 4));
        EXPECT_EQ(0u, objects[i]->GetStatus());
        EXPECT_EQ(static_cast<void*>(objects[i]->m_handle), objects[i]->GetPthreadHandle());
        EXPECT_EQ(1, objects[i]->Lock(IZ_SYNCH_INFINITE));
        EXPECT_EQ(1, objects[i]->Unlock());
    }
    // The plain base has no lock behind it, so even a zero-timeout Lock answers 0.
    IzSynchObject base(7);
    EXPECT_EQ(0, base.Lock(0));
    EXPECT_EQ(0, base.Unlock());
}

TEST(IzSynch, MutexReportsFailedSystemCallsAsZero)
{
    // With error checking, unlocking a mutex nobody holds is refused.
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
    IzSynchMutex mutex(&attributes);
    // POSIX lets the attributes go once the mutex is initialised; the mutex keeps its error
    // checking.
    pthread_mutexattr_destroy(&attributes);
    EXPECT_EQ(0, mutex.Unlock());
    EXPECT_EQ(1, mutex.Lock(0));
    EXPECT_EQ(0, mutex.Lock(0)); // a second lock by the owner
    EXPECT_EQ(1, mutex.Unlock());
}

// Each of the locking objects keeps a non-atomic read-modify-write whole.
TEST(IzSynch, MonitorsExcludeEachOtherAcrossThreads)
{
    EveryLock every;
    for (IzSynchObject* object : every.objects) {
        SCOPED_TRACE(object->GetType());
        long counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < 2000; ++i) {
                    // Held from the read to the end of the loop body, so the yield cannot let
                    // another thread in between. Without exclusion two threads could both read 5
                    // and both store 6, and the total would fall short of 4 * 2000 = 8000.
                    IzSynchMonitor monitor(object);
                    long v = counter;
                    std::this_thread::yield();
                    counter = v + 1;
                }
            });
        }
        for (auto& th : threads) {
            th.join();
        }
        EXPECT_EQ(8000, counter);
    }
}

TEST(IzSynch, SemaphoreIsReleasedByAnotherThread)
{
    IzSynchSemaphore gate(0, 0);
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        EXPECT_EQ(1, gate.Lock(IZ_SYNCH_INFINITE));
        passed = true;
    });
    // True whether or not the waiter has reached Lock yet, because nothing has been posted; no
    // sleep is needed.
    EXPECT_FALSE(passed.load());
    EXPECT_EQ(1, gate.Unlock());
    waiter.join();
    EXPECT_TRUE(passed.load());
    int value = -1;
    sem_getvalue(gate.m_active, &value);
    EXPECT_EQ(0, value);
}

TEST(IzSynch, SemaphoreCreationFailuresLeaveNoSemaphore)
{
    IzSynchSemaphore too_big(0, 0xFFFFFFFFu); // above SEM_VALUE_MAX
    EXPECT_TRUE(too_big.IsFailed());
    EXPECT_EQ(nullptr, too_big.m_active);
    EXPECT_EQ(0, too_big.Lock(0));
    EXPECT_EQ(0, too_big.Unlock());

    char name[64];
    std::snprintf(name, sizeof name, "/varn-synch-test-%d", int(getpid()));
    // Clears a leftover of the same name, so that the open without O_CREAT has to fail.
    sem_unlink(name);
    IzSynchSemaphore missing(name, 0, 0600, 0); // no O_CREAT: nothing to open
    EXPECT_TRUE(missing.IsFailed());
    EXPECT_EQ(0, missing.Lock(0));

    {
        IzSynchSemaphore named(name, O_CREAT | O_EXCL, 0600, 1);
        ASSERT_FALSE(named.IsFailed());
        EXPECT_EQ(named.m_named, named.m_active);
        EXPECT_EQ(1, named.Lock(0));
        // A second opening sees the same count (0 now), and its post wakes the first.
        IzSynchSemaphore again(name, 0, 0, 0);
        ASSERT_FALSE(again.IsFailed());
        EXPECT_EQ(1, again.Unlock());
        EXPECT_EQ(1, named.Lock(0));
    }
    // A named semaphore outlives the objects that opened it, so the name is removed by hand.
    sem_unlink(name);
}

// Answers Lock with a preset result and counts the calls, which shows what the monitor does after
// a success and after a refusal.
class CountingObject : public IzSynchObject {
public:
    explicit CountingObject(int result) : IzSynchObject(99), result_(result) {}
    int Lock(unsigned int timeout) override
    {
        locks++;
        last_timeout = timeout;
        return result_;
    }
    int Unlock() override
    {
        unlocks++;
        return 1;
    }
    int locks = 0, unlocks = 0;
    unsigned last_timeout = 0;

private:
    int result_;
};

TEST(IzSynch, MonitorUnlocksOnlyWhatItLocked)
{
    struct Case {
        int lock_result;
        int unlocks;
        bool failed;
    } cases[] = {{1, 1, false}, {0, 0, true}};
    for (const Case& c : cases) {
        CountingObject object(c.lock_result);
        {
            IzSynchMonitor monitor(&object);
            EXPECT_EQ(c.failed, monitor.IsFailed());
            EXPECT_EQ(IZ_SYNCH_INFINITE, object.last_timeout);
        }
        // Counted before the timed monitor below, which calls Lock again.
        EXPECT_EQ(1, object.locks);
        EXPECT_EQ(c.unlocks, object.unlocks);
        {
            IzSynchMonitor timed(&object, 250);
            EXPECT_EQ(250u, object.last_timeout);
        }
    }
    // A null object gives a failed monitor that holds nothing.
    IzSynchMonitor none(nullptr);
    EXPECT_TRUE(none.IsFailed());
    EXPECT_EQ(0, none.m_locked);
}

} // namespace
