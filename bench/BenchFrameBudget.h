// The game's frame budget as a bench counter: the frame benches report how much of a
// 60 Hz frame one iteration took.
#pragma once

#include <benchmark/benchmark.h>

// Percent of the 16,667 microseconds of a frame: seconds an iteration times 6000.
inline void BenchPercentOfFrame(benchmark::State& state)
{
    state.counters["% of frame"] = benchmark::Counter(double(state.iterations()) / 6000.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
