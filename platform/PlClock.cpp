/*
 * Puts every time query and sleep behind one replaceable clock, held in an atomic pointer that
 * starts at the system clock. The free functions and the frame pacer load that pointer on use, so
 * a manual clock set through PlSetClock makes sleeping advance time at once instead of blocking.
 */
#include "platform/PlSystem.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

class RealClock : public PlClock {
public:
    uint64_t MonotonicNanos() override
    {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
    }
    void WallClock(struct timeval* tv) override { gettimeofday(tv, nullptr); }
    void SleepMicro(uint32_t usec) override
    {
        timespec ts{static_cast<time_t>(usec / 1000000), static_cast<long>(usec % 1000000) * 1000L};
        // A signal ends nanosleep early and leaves the remaining time in ts, so the loop sleeps
        // only for what is left.
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }
};

RealClock g_real_clock;
std::atomic<PlClock*> g_clock{&g_real_clock};

} // namespace

PlManualClock::PlManualClock(uint64_t start_nanos, int64_t wall_sec)
    : now_ns_(start_nanos), start_ns_(start_nanos), wall_sec_(wall_sec)
{
}

uint64_t PlManualClock::MonotonicNanos() { return now_ns_; }

void PlManualClock::WallClock(struct timeval* tv)
{
    // Wall time follows the manual monotonic time: 2.5 s after the start it reads wall_sec_ + 2
    // and 500000 microseconds.
    uint64_t since = now_ns_ - start_ns_;
    tv->tv_sec = static_cast<time_t>(wall_sec_ + static_cast<int64_t>(since / 1000000000ULL));
    tv->tv_usec = static_cast<suseconds_t>((since % 1000000000ULL) / 1000ULL);
}

void PlManualClock::SleepMicro(uint32_t usec)
{
    slept_us_ += usec;
    AdvanceNanos(static_cast<uint64_t>(usec) * 1000ULL);
}

void PlManualClock::AdvanceNanos(uint64_t ns) { now_ns_ += ns; }

// Null restores the system clock. The pointer is not owned, so a clock must outlive its use here.
void PlSetClock(PlClock* clock) { g_clock.store(clock ? clock : &g_real_clock); }

PlClock* PlGetClock() { return g_clock.load(); }

uint64_t PlReadTsc()
{
    // Split into whole seconds and the rest so the product stays inside 64 bits.
    uint64_t ns = g_clock.load()->MonotonicNanos();
    uint64_t sec = ns / 1000000000ULL;
    uint64_t rest = ns % 1000000000ULL;
    return sec * PL_TSC_FREQUENCY + rest * PL_TSC_FREQUENCY / 1000000000ULL;
}

uint64_t PlMonotonicMicro() { return g_clock.load()->MonotonicNanos() / 1000ULL; }

void PlGetTimeOfDay(struct timeval* tv) { g_clock.load()->WallClock(tv); }

void PlSleepMicro(uint32_t usec) { g_clock.load()->SleepMicro(usec); }

void PlFramePacer::Wait()
{
    PlClock* clock = g_clock.load();
    uint64_t now = clock->MonotonicNanos();
    if (next_ns_ != 0 && now < next_ns_) {
        // Rounded up to whole microseconds: the wait ends at or after the deadline.
        clock->SleepMicro(static_cast<uint32_t>((next_ns_ - now + 999) / 1000));
        now = clock->MonotonicNanos();
    }
    // A small delay keeps the cadence, a long one restarts it. With period 10 and deadline 100,
    // waking at 103 sets the next deadline to 110, but waking at 115 sets it to 125, so missed
    // frames are not made up in a burst.
    if (next_ns_ == 0 || now >= next_ns_ + period_ns_)
        next_ns_ = now + period_ns_;
    else
        next_ns_ += period_ns_;
}
