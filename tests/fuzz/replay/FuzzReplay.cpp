#include "tests/fuzz/replay/FuzzReplay.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// splitmix64: small, and its output for a (seed, mutation) pair stands alone, so any
// one mutation is rebuilt without replaying the ones before it.
struct Rng {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return n == 0 ? 0 : size_t(Next() % n); }
};

// Values that sit on the edges parsers test: zero, all ones, sign bits, small counts.
const uint32_t kInteresting[] = {0, 1, 2, 4, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF,
                                 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};

void MutateOnce(std::vector<uint8_t>& d, const std::vector<FuzzSeed>& seeds, Rng& rng) {
    switch (rng.Below(9)) {
    case 0: // bit flip
        if (!d.empty()) d[rng.Below(d.size())] ^= uint8_t(1u << rng.Below(8));
        break;
    case 1: // byte set to any value
        if (!d.empty()) d[rng.Below(d.size())] = uint8_t(rng.Next());
        break;
    case 2: // byte or 32-bit word set to an edge value
        if (d.size() >= 4 && rng.Below(2) == 0) {
            const uint32_t v = kInteresting[rng.Below(std::size(kInteresting))];
            std::memcpy(&d[rng.Below(d.size() - 3)], &v, 4);
        } else if (!d.empty()) {
            d[rng.Below(d.size())] = uint8_t(kInteresting[rng.Below(std::size(kInteresting))]);
        }
        break;
    case 3: // small add to a byte
        if (!d.empty()) d[rng.Below(d.size())] += uint8_t(rng.Below(33) - 16);
        break;
    case 4: // truncation
        d.resize(rng.Below(d.size() + 1));
        break;
    case 5: { // insertion of a few random bytes
        const size_t at = rng.Below(d.size() + 1), n = 1 + rng.Below(16);
        std::vector<uint8_t> bytes(n);
        for (uint8_t& b : bytes) b = uint8_t(rng.Next());
        d.insert(d.begin() + ptrdiff_t(at), bytes.begin(), bytes.end());
        break;
    }
    case 6: { // erasure of a range
        if (d.empty()) break;
        const size_t at = rng.Below(d.size()), n = 1 + rng.Below(std::min<size_t>(d.size() - at, 64));
        d.erase(d.begin() + ptrdiff_t(at), d.begin() + ptrdiff_t(at + n));
        break;
    }
    case 7: { // a range copied over another place of the input
        if (d.size() < 2) break;
        const size_t from = rng.Below(d.size()), to = rng.Below(d.size());
        const size_t n = 1 + rng.Below(std::min(d.size() - from, d.size() - to));
        std::memmove(&d[to], &d[from], n);
        break;
    }
    default: { // splice: this input's head, another seed's tail
        if (seeds.empty()) break;
        const std::vector<uint8_t>& other = seeds[rng.Below(seeds.size())].bytes;
        d.resize(rng.Below(d.size() + 1));
        const size_t from = rng.Below(other.size() + 1);
        d.insert(d.end(), other.begin() + ptrdiff_t(from), other.end());
        break;
    }
    }
}

// What is being run, formatted before each input so that the fault handler has only
// to write it.
char g_context[512];
size_t g_contextLength;

void Report(int sig) {
    char line[600];
    const int n = std::snprintf(line, sizeof line, "%.*s (signal %d)\n", int(g_contextLength), g_context, sig);
    // No reference to a temporary (std::min): under AddressSanitizer this runs on the
    // alternate signal stack, where such a read was taken for a stack overflow.
    size_t length = n > 0 ? size_t(n) : 0;
    if (length > sizeof line - 1)
        length = sizeof line - 1;
    if (length && write(2, line, length) < 0) {
        // Nothing more can be done from a fault handler.
    }
}

void OnFault(int sig) {
    Report(sig);
    // The handler was reset on entry: the signal now takes its default action.
    raise(sig);
}

#ifdef __SANITIZE_ADDRESS__
void OnSanitizerDeath() { Report(SIGABRT); }
#endif

// Inputs per target, spread over its seeds (at least kMinMutations each): a fixed
// count rather than a time, so the check costs the same on every machine.
constexpr uint32_t kInputsPerTarget = 1000;
constexpr uint32_t kMinMutations = 20;

void InstallHandlers() {
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_handler = OnFault;
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM}) sigaction(sig, &sa, nullptr);
#ifdef __SANITIZE_ADDRESS__
    __sanitizer_set_death_callback(OnSanitizerDeath);
#endif
}

} // namespace

std::vector<uint8_t> FuzzMutate(const std::vector<FuzzSeed>& seeds, size_t index, uint32_t mutation) {
    std::vector<uint8_t> d = seeds[index].bytes;
    if (mutation == 0) return d;
    Rng rng{0x5EEDF022ull ^ (uint64_t(index) << 32) ^ mutation};
    // An empty seed grows from random bytes.
    if (d.empty()) {
        d.resize(1 + rng.Below(512));
        for (uint8_t& b : d) b = uint8_t(rng.Next());
    }
    for (size_t n = 1 + rng.Below(4); n > 0; --n) MutateOnce(d, seeds, rng);
    return d;
}

size_t FuzzReplay(const char* target, FuzzEntry entry, const std::vector<FuzzSeed>& seeds, uint32_t mutations,
                  unsigned seconds_per_input) {
    InstallHandlers();
    size_t runs = 0;
    for (size_t i = 0; i < seeds.size(); ++i) {
        for (uint32_t m = 0; m <= mutations; ++m) {
            const std::vector<uint8_t> input = FuzzMutate(seeds, i, m);
            const int n = std::snprintf(g_context, sizeof g_context, "fuzz_replay: %s failed on seed '%s' mutation %u",
                                        target, seeds[i].name.c_str(), m);
            g_contextLength = std::min(size_t(n > 0 ? n : 0), sizeof g_context - 1);
            alarm(seconds_per_input);
            // A copy of exactly the input's size, so that a read past its end is a read
            // past the allocation, as under libFuzzer.
            uint8_t* copy = static_cast<uint8_t*>(std::malloc(std::max<size_t>(input.size(), 1)));
            if (!input.empty()) std::memcpy(copy, input.data(), input.size());
            entry(copy, input.size());
            std::free(copy);
            alarm(0);
            ++runs;
        }
    }
    return runs;
}

int FuzzReplayTarget(const char* target, FuzzEntry entry, const std::vector<FuzzSeed>& seeds) {
    if (seeds.empty()) {
        std::fprintf(stderr,
                     "fuzz_replay: %s has no seeds; write them with its format's writer in tests/seeds/FuzzSeeds.cpp "
                     "or tests/seeds/FormatSeeds.cpp\n",
                     target);
        return 1;
    }
    const uint32_t spread = uint32_t(kInputsPerTarget / seeds.size());
    const uint32_t mutations = spread > kMinMutations ? spread : kMinMutations;
    const size_t runs = FuzzReplay(target, entry, seeds, mutations);
    std::fprintf(stderr, "fuzz_replay: %s ran %zu inputs (%zu seeds, %u mutations each)\n", target, runs, seeds.size(),
                 mutations);
    return 0;
}
