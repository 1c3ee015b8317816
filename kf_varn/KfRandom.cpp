// The Kf random streams: two 64-bit linear congruential states. Recorded demo
// input restores these states each frame, so the step and the draw must stay
// bit for bit as they are.
#include <cstdlib>

#include "kf_varn/KfMath.h"
#include "kf_varn/KfNotify.h"

uint64_t _kf_random_seed = 0;
uint64_t _kf_random_seed_int = 0;

namespace {

constexpr uint64_t kMultiplier = (0x5851F42DULL << 32) | 0x4C957F2DULL;

// Steps the state and returns its upper word with the sign bit cleared.
inline uint32_t Draw(uint64_t* state) {
    *state = *state * kMultiplier + 1u;
    return static_cast<uint32_t>(*state >> 32) & 0x7FFFFFFFu;
}

}  // namespace

uint64_t KfRandomSeed(uint64_t s) {
    const uint64_t previous = _kf_random_seed;
    _kf_random_seed = s;
    return previous;
}

uint64_t KfRandomSeedI(uint64_t s) {
    const uint64_t previous = _kf_random_seed_int;
    _kf_random_seed_int = s;
    return previous;
}

// The draw is rounded to 24 bits first, so the largest draws give exactly x.
float KfRandom(float x) {
    const float h = static_cast<float>(Draw(&_kf_random_seed));
    return static_cast<float>(static_cast<double>(h) * static_cast<double>(x) * 0x1p-31);
}

// n = 0 would divide by zero: the stream still steps, the draw is 0 and the
// misuse is reported as a bad argument.
int KfRandomI(int n) {
    const uint32_t h = Draw(&_kf_random_seed_int);
    if (n == 0) {
        KfNotify(1, 54);
        return 0;
    }
    return static_cast<int>(h % static_cast<uint32_t>(n));
}

unsigned KfEasyRandomSeed(unsigned seed) {
    _kf_random_seed = seed;
    std::srand(seed);
    return seed;
}

float KfEasyRandom(float x) {
    return static_cast<float>(std::rand() % 30000) * x / 29999.0f;
}

void KfInitMath() {
    _kf_random_seed = 0;
    _kf_random_seed_int = 0;
    std::srand(0);
}
