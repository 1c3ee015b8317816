// Timers on the processor's time-stamp counter.
//
// Channel 0 is the game's timer (frame pacing, server periods, load waits); channel
// 1 is the system channel that the library's start brings up for the graphics,
// audio and movie layers. A channel is a start count and a frequency; its count is
// the time-stamp counter minus the start count. Every operation has a form with a
// channel argument, one without it for channel 0 and an IzTimerSystem form for 1.
#pragma once

#include <cstdint>

// The set-up record of the initialisation; its content is not used.
struct IzTimerInfo {
    uint32_t reserved;
};

// The counter's rate is fixed rather than measured: callers express periods in
// microseconds and milliseconds through the conversions below.
constexpr uint64_t IZ_TIMER_FREQUENCY = 2992610000ULL;
constexpr uint8_t IZ_TIMER_CHANNEL_COUNT = 2;

extern uint64_t g_high_resolution_frequency[IZ_TIMER_CHANNEL_COUNT];
extern uint64_t g_normal_timer_start_count[IZ_TIMER_CHANNEL_COUNT];

int IzTimerInitialize(uint8_t ch, const IzTimerInfo* info);
int IzTimerInitialize(const IzTimerInfo* info);
int IzTimerSystemInitialize(const IzTimerInfo* info);

void IzTimerFinish(uint8_t ch);
void IzTimerSystemFinish();

void IzTimerReset(uint8_t ch);

void IzTimerClear(uint8_t ch);
void IzTimerClear();
void IzTimerSystemClear();

uint64_t IzTimerGetFrequency(uint8_t ch);
uint64_t IzTimerGetFrequency();
uint64_t IzTimerSystemGetFrequency();

uint64_t IzTimerGetCount(uint8_t ch);
uint64_t IzTimerGetCount();
uint64_t IzTimerSystemGetCount();

// Conversions wrap modulo 2^64 in the product: convert differences of counts, not
// absolute counts (exact below about 1.8e13 counts for microseconds).
uint64_t IzTimerCountToMicro(uint8_t ch, uint64_t count);
uint64_t IzTimerCountToMicro(uint64_t count);
uint64_t IzTimerSystemCountToMicro(uint64_t count);

uint64_t IzTimerCountToMilli(uint8_t ch, uint64_t count);
uint64_t IzTimerCountToMilli(uint64_t count);
uint64_t IzTimerSystemCountToMilli(uint64_t count);

uint64_t IzTimerMicroToCount(uint8_t ch, uint64_t us);
uint64_t IzTimerMicroToCount(uint64_t us);
uint64_t IzTimerSystemMicroToCount(uint64_t us);

uint64_t IzTimerMilliToCount(uint8_t ch, uint64_t ms);
uint64_t IzTimerMilliToCount(uint64_t ms);
uint64_t IzTimerSystemMilliToCount(uint64_t ms);

// b - a.
uint64_t IzTimerDiffCount(uint64_t a, uint64_t b);
