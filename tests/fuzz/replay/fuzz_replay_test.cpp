// The replay's mutations and its fault report: a faulty entry must stop the run with
// the seed and mutation number that rebuild the input it failed on.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "tests/fuzz/replay/FuzzReplay.h"

namespace {

std::vector<FuzzSeed> TwoSeeds() {
    std::vector<FuzzSeed> seeds = {{"probe_fuzz", "letters", {}}, {"probe_fuzz", "digits", {}}};
    for (int i = 0; i < 64; ++i) seeds[0].bytes.push_back(uint8_t('a' + i % 26));
    for (int i = 0; i < 40; ++i) seeds[1].bytes.push_back(uint8_t('0' + i % 10));
    return seeds;
}

// The entries below are plain functions, as the fuzz targets' are: they reach their
// state through these.
std::function<bool(const uint8_t*, size_t)> g_faultOn;
size_t g_calls;

int AbortingEntry(const uint8_t* data, size_t size) {
    if (g_faultOn(data, size)) abort();
    return 0;
}

// A write into the first page, which is never mapped: not through null itself, which the
// sanitizer build's null check would stop before the fault.
int NullWritingEntry(const uint8_t* data, size_t size) {
    if (g_faultOn(data, size)) *reinterpret_cast<volatile int*>(uintptr_t(16)) = 1;
    return 0;
}

int CountingEntry(const uint8_t*, size_t) {
    ++g_calls;
    return 0;
}

// The first (seed, mutation) in replay order whose input makes `fault` true, found
// through FuzzMutate alone.
std::string FirstFailing(const std::vector<FuzzSeed>& seeds, uint32_t mutations,
                         const std::function<bool(const uint8_t*, size_t)>& fault) {
    for (size_t i = 0; i < seeds.size(); ++i) {
        for (uint32_t m = 0; m <= mutations; ++m) {
            const std::vector<uint8_t> in = FuzzMutate(seeds, i, m);
            if (fault(in.data(), in.size())) return "seed '" + seeds[i].name + "' mutation " + std::to_string(m) + " ";
        }
    }
    return "";
}

TEST(FuzzReplay, MutationsAreRepeatableAndOfEveryKind) {
    const std::vector<FuzzSeed> seeds = TwoSeeds();
    EXPECT_EQ(FuzzMutate(seeds, 0, 0), seeds[0].bytes);
    int shorter = 0, longer = 0, changedInPlace = 0, spliced = 0, distinct = 0;
    std::vector<uint8_t> previous;
    for (uint32_t m = 1; m <= 400; ++m) {
        const std::vector<uint8_t> in = FuzzMutate(seeds, 0, m);
        EXPECT_EQ(in, FuzzMutate(seeds, 0, m)) << "mutation " << m;
        if (in.size() < seeds[0].bytes.size()) ++shorter;
        if (in.size() > seeds[0].bytes.size()) ++longer;
        if (in.size() == seeds[0].bytes.size() && in != seeds[0].bytes) ++changedInPlace;
        // Ten digits in a row come only from the other seed.
        const std::string text(in.begin(), in.end());
        if (text.find("0123456789") != std::string::npos) ++spliced;
        if (in != previous) ++distinct;
        previous = in;
    }
    EXPECT_GT(shorter, 40);
    EXPECT_GT(longer, 40);
    EXPECT_GT(changedInPlace, 40);
    EXPECT_GT(spliced, 10);
    EXPECT_GT(distinct, 390);
}

TEST(FuzzReplay, EmptySeedGrowsIntoVariedInputs) {
    const std::vector<FuzzSeed> empty = {{"probe_fuzz", "empty", {}}};
    EXPECT_TRUE(FuzzMutate(empty, 0, 0).empty());
    size_t shortest = SIZE_MAX, longest = 0;
    for (uint32_t m = 1; m <= 100; ++m) {
        const size_t n = FuzzMutate(empty, 0, m).size();
        shortest = std::min(shortest, n);
        longest = std::max(longest, n);
    }
    EXPECT_LT(shortest, 64u);
    EXPECT_GT(longest, 256u);
}

TEST(FuzzReplay, RunsEverySeedAndEachMutationOnce) {
    g_calls = 0;
    EXPECT_EQ(FuzzReplay("probe_fuzz", CountingEntry, TwoSeeds(), 25), 52u);
    EXPECT_EQ(g_calls, 52u);
}

// The replay test of a target: about a thousand inputs over its seeds, and a failure,
// running nothing, for a target that has none.
TEST(FuzzReplay, TargetTestSpreadsItsInputsAndFailsWithoutSeeds) {
    g_calls = 0;
    EXPECT_EQ(FuzzReplayTarget("probe_fuzz", CountingEntry, TwoSeeds()), 0);
    EXPECT_EQ(g_calls, 2u * (1 + 500));
    g_calls = 0;
    EXPECT_EQ(FuzzReplayTarget("probe_fuzz", CountingEntry, {}), 1);
    EXPECT_EQ(g_calls, 0u);
}

struct FaultCase {
    const char* what;
    FuzzEntry entry;
    int signal;
    std::function<bool(const uint8_t*, size_t)> fault;
};

TEST(FuzzReplayDeathTest, FaultNamesTheInputThatRebuildsIt) {
    const auto grew = [](const uint8_t*, size_t size) { return size > 70; };
    const auto digitsWithLetter = [](const uint8_t* d, size_t size) {
        return size > 0 && d[0] == '0' && std::any_of(d, d + size, [](uint8_t c) { return c >= 'a' && c <= 'z'; });
    };
    const auto flippedHigh = [](const uint8_t* d, size_t size) {
        return std::any_of(d, d + size, [](uint8_t c) { return c >= 0x80; });
    };
    const FaultCase cases[] = {
        {"abort on a grown input", AbortingEntry, SIGABRT, grew},
        {"abort on a splice into the digits", AbortingEntry, SIGABRT, digitsWithLetter},
        {"null write on a high byte", NullWritingEntry, SIGSEGV, flippedHigh},
    };
    const std::vector<FuzzSeed> seeds = TwoSeeds();
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string where = FirstFailing(seeds, 200, c.fault);
        ASSERT_FALSE(where.empty()) << "no mutation triggers the fault: the case tests nothing";
        g_faultOn = c.fault;
        EXPECT_EXIT(FuzzReplay("probe_fuzz", c.entry, seeds, 200), testing::KilledBySignal(c.signal),
                    "fuzz_replay: probe_fuzz failed on " + where + "\\(signal " + std::to_string(c.signal) + "\\)");
    }
}

TEST(FuzzReplayDeathTest, HungInputIsReportedWithItsPlace) {
    const std::vector<FuzzSeed> seeds = TwoSeeds();
    g_faultOn = [](const uint8_t* d, size_t size) { return size == 40 && d[0] == '0'; };
    const auto hangs = [](const uint8_t* data, size_t size) {
        while (g_faultOn(data, size)) {
        }
        return 0;
    };
    EXPECT_EXIT(FuzzReplay("probe_fuzz", +hangs, seeds, 0, 1), testing::KilledBySignal(SIGALRM),
                "fuzz_replay: probe_fuzz failed on seed 'digits' mutation 0 \\(signal 14\\)");
}

} // namespace
