#pragma once
// Replays a fuzz target's seeds and a fixed number of deterministic mutations of each
// through its entry, in-process and without libFuzzer: the CI check that every parser
// still survives its own seeds and their near neighbours. A crash, an abort or a hung
// input stops the program with the target, the seed and the mutation number, from
// which FuzzMutate rebuilds the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/seeds/FuzzSeeds.h"

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

// Mutation `mutation` of seed `index`: 0 is the seed itself; any other number gives
// one to four stacked changes (bit flips, byte and word changes, truncations,
// insertions, erasures, copies within the input, splices with another seed), the
// same on every machine. An empty seed first becomes up to 512 random bytes.
std::vector<uint8_t> FuzzMutate(const std::vector<FuzzSeed>& seeds, size_t index, uint32_t mutation);

// Runs every seed, each followed by its mutations 1 to `mutations`, through `entry`;
// returns the number of inputs run. A fault in the entry reports
//   fuzz_replay: TARGET failed (signal N) on seed 'NAME' mutation M
// on stderr and kills the program with that signal; an input that takes longer than
// `seconds_per_input` is reported the same way (signal SIGALRM).
size_t FuzzReplay(const char* target, FuzzEntry entry, const std::vector<FuzzSeed>& seeds, uint32_t mutations,
                  unsigned seconds_per_input = 60);

// The replay test of one target (fuzz_replay NAME): about 1000 inputs spread over its
// seeds, at least 20 mutations each, through FuzzReplay; says on stderr how many ran
// and returns 0. A target without seeds runs nothing, says so and returns 1: mutations
// of nothing would leave its parser unexercised past its first check.
int FuzzReplayTarget(const char* target, FuzzEntry entry, const std::vector<FuzzSeed>& seeds);
