// Sine and cosine of 16-bit angles by single-precision polynomials over an
// octant, and the square roots. The polynomials, their constants and their
// evaluation order are fixed: stored poses and recorded replays were made with
// exactly these bits, so no library call may stand in for them.
#include <cmath>

#include "nnlib/Math/nnVectorInline.h"
#include "nnlib/nnMath.h"

namespace {

constexpr float kSin3 = -1.0f / 6.0f;
constexpr float kSin5 = -1.0f / 120.0f;
constexpr float kCos6 = -1.0f / 720.0f;
constexpr float kCos4 = 1.0f / 24.0f;

inline float PolySin(float x) {
    const float x2 = x * x;
    return x * ((kSin3 - kSin5 * x2) * x2 + 1.0f);
}

inline float PolyCos(float x) {
    const float x2 = x * x;
    return ((kCos6 * x2 + kCos4) * x2 - 0.5f) * x2 + 1.0f;
}

// The difference is taken in integers first, so |x| <= pi/4 exactly as the
// octant boundaries give it.
inline float Reduce(int b, int base) {
    return static_cast<float>(b - base) * NN_RADIAN_PER_ANGLE;
}

}  // namespace

float nnSin(int angle) {
    const int b = static_cast<int>(static_cast<unsigned>(angle) & 0xFFFFu);
    switch (b >> 13) {
    case 0:
        return PolySin(Reduce(b, 0));
    case 1:
    case 2:
        return PolyCos(Reduce(b, 16384));
    case 3:
    case 4:
        return -PolySin(Reduce(b, 32768));
    case 5:
    case 6:
        return -PolyCos(Reduce(b, 49152));
    default:
        return PolySin(Reduce(b, 65536));
    }
}

float nnCos(int angle) {
    return nnSin(static_cast<int>(static_cast<unsigned>(angle) + 0x4000u));
}

void nnSinCos(int angle, float* sinOut, float* cosOut) {
    const int b = static_cast<int>(static_cast<unsigned>(angle) & 0xFFFFu);
    float x;
    switch (b >> 13) {
    case 0:
    case 7:
        x = Reduce(b, (b >> 13) == 0 ? 0 : 65536);
        *sinOut = PolySin(x);
        *cosOut = PolyCos(x);
        break;
    case 1:
    case 2:
        x = Reduce(b, 16384);
        *sinOut = PolyCos(x);
        *cosOut = -PolySin(x);
        break;
    case 3:
    case 4:
        x = Reduce(b, 32768);
        *sinOut = -PolySin(x);
        *cosOut = -PolyCos(x);
        break;
    default:
        x = Reduce(b, 49152);
        *sinOut = -PolyCos(x);
        *cosOut = PolySin(x);
        break;
    }
}

// Negative arguments give the negative root instead of a NaN; callers feed
// squared lengths that rounding may push just below zero.
float nnSqrt(float x) { return nnSqrtInline(x); }

float nnInvertSqrt(float x) {
    return static_cast<float>(1.0 / std::sqrt(static_cast<double>(x)));
}
