/*
 * Keeps a start count and a frequency per channel in two parallel arrays and converts between
 * counts and time. Initialising a channel fills both entries, clearing moves only the start count,
 * and the conversions read only the frequency. The forms with a channel argument do the work; the
 * others pass on channel 0 or 1.
 */
#include "system/iz_timer.h"

#include "platform/PlSystem.h"
#include "system/IzError.h"

uint64_t g_high_resolution_frequency[IZ_TIMER_CHANNEL_COUNT];
uint64_t g_normal_timer_start_count[IZ_TIMER_CHANNEL_COUNT];

namespace {

constexpr uint8_t kGame = 0;
constexpr uint8_t kSystem = 1;

inline bool Valid(uint8_t ch) { return ch < IZ_TIMER_CHANNEL_COUNT; }

// A channel that was never initialised has frequency 0; dividing by it would end the
// program, so conversions from counts on such a channel give 0.
uint64_t Scale(uint64_t value, uint64_t multiplier, uint64_t divisor)
{
    // Multiplying first keeps the precision; the division then drops the fraction. At the fixed
    // rate 2992610 counts give 1 ms, and 2992609 give 0.
    return divisor ? value * multiplier / divisor : 0;
}

} // namespace

int IzTimerInitialize(uint8_t ch, const IzTimerInfo*)
{
    if (!Valid(ch)) {
        return 0;
    }
    g_high_resolution_frequency[ch] = IZ_TIMER_FREQUENCY;
    g_normal_timer_start_count[ch] = PlReadTsc();
    return 1;
}

int IzTimerInitialize(const IzTimerInfo* info) { return IzTimerInitialize(kGame, info); }

// A null record is enough, as the system start passes, because the record is not read.
int IzTimerSystemInitialize(const IzTimerInfo* info) { return IzTimerInitialize(kSystem, info); }

void IzTimerFinish(uint8_t) {}

void IzTimerSystemFinish() { IzTimerFinish(kSystem); }

void IzTimerReset(uint8_t ch)
{
    if (Valid(ch)) {
        // With a start of 0 the count becomes the raw time-stamp counter, whereas IzTimerClear
        // restarts it from about 0.
        g_normal_timer_start_count[ch] = 0;
    }
}

void IzTimerClear(uint8_t ch)
{
    if (!Valid(ch)) {
        IzErrorPrint("invalid ch");
        return;
    }
    g_normal_timer_start_count[ch] = PlReadTsc();
}

void IzTimerClear() { IzTimerClear(kGame); }

void IzTimerSystemClear() { IzTimerClear(kSystem); }

// An invalid channel gives 1, so a caller may still divide by the result; a valid channel that was
// not initialised gives 0.
uint64_t IzTimerGetFrequency(uint8_t ch) { return Valid(ch) ? g_high_resolution_frequency[ch] : 1; }

uint64_t IzTimerGetFrequency() { return IzTimerGetFrequency(kGame); }

uint64_t IzTimerSystemGetFrequency() { return IzTimerGetFrequency(kSystem); }

uint64_t IzTimerGetCount(uint8_t ch) { return Valid(ch) ? PlReadTsc() - g_normal_timer_start_count[ch] : 0; }

uint64_t IzTimerGetCount() { return IzTimerGetCount(kGame); }

uint64_t IzTimerSystemGetCount() { return IzTimerGetCount(kSystem); }

uint64_t IzTimerCountToMicro(uint8_t ch, uint64_t count) { return Scale(count, 1000000, IzTimerGetFrequency(ch)); }

uint64_t IzTimerCountToMicro(uint64_t count) { return IzTimerCountToMicro(kGame, count); }

uint64_t IzTimerSystemCountToMicro(uint64_t count) { return IzTimerCountToMicro(kSystem, count); }

uint64_t IzTimerCountToMilli(uint8_t ch, uint64_t count) { return Scale(count, 1000, IzTimerGetFrequency(ch)); }

uint64_t IzTimerCountToMilli(uint64_t count) { return IzTimerCountToMilli(kGame, count); }

uint64_t IzTimerSystemCountToMilli(uint64_t count) { return IzTimerCountToMilli(kSystem, count); }

// Here the frequency is the multiplier: 1000 us become 2992610 counts. The product wraps above
// about 6.1e9 us, some 1.7 hours.
uint64_t IzTimerMicroToCount(uint8_t ch, uint64_t us) { return Scale(us, IzTimerGetFrequency(ch), 1000000); }

uint64_t IzTimerMicroToCount(uint64_t us) { return IzTimerMicroToCount(kGame, us); }

uint64_t IzTimerSystemMicroToCount(uint64_t us) { return IzTimerMicroToCount(kSystem, us); }

uint64_t IzTimerMilliToCount(uint8_t ch, uint64_t ms) { return Scale(ms, IzTimerGetFrequency(ch), 1000); }

uint64_t IzTimerMilliToCount(uint64_t ms) { return IzTimerMilliToCount(kGame, ms); }

uint64_t IzTimerSystemMilliToCount(uint64_t ms) { return IzTimerMilliToCount(kSystem, ms); }

// The earlier count goes first; swapped arguments wrap to a huge unsigned value.
uint64_t IzTimerDiffCount(uint64_t a, uint64_t b) { return b - a; }
