// Scalar functions of the Kf library in 16-bit angle units and in radians,
// and the rounding functions built on the 2^23 addition.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kf_varn/KfMath.h"

namespace {

// kPi and kMinusTwoPi are the offsets that SinCosPoly adds after scaling, so they must stay
// consistent with KF_RADIAN_PER_ANGLE or the quadrants stop meeting at their edges.
constexpr float kPi = 3.14159274f;            // bits 0x40490FDB
constexpr float kMinusTwoPi = -6.28318548f;

// Radians to units, truncated toward zero.
int ToUnits(float radians) { return nnTruncateToInt(radians * KF_ANGLE_PER_RADIAN); }

// The angle is not wrapped first. A float holds 24 significant bits, so past 16777216 units
// neighbouring angles start to merge.
inline float ToRadians(int a) { return static_cast<float>(a) * KF_RADIAN_PER_ANGLE; }

// A zero divisor gives an infinity with the sign of the zero, which is what the reciprocal
// functions return at their poles.
inline float Reciprocal(float x) { return static_cast<float>(1.0 / static_cast<double>(x)); }

// The quadrant reduction of KfSinCos: c lies in [-pi/2, pi/2]; the cosine of
// quadrants 1 and 2 comes out with the wrong sign and is negated by the caller.
void SinCosPoly(int a, float* s, float* c) {
    // Quadrants 1 and 2 are folded to pi - t, and quadrant 3 to t - 2pi. For 24576 units, q is 1
    // and x = -2.356 + 3.142 = 0.785; its sine is already right.
    static const float kScale[4] = {KF_RADIAN_PER_ANGLE, -KF_RADIAN_PER_ANGLE,
                                    -KF_RADIAN_PER_ANGLE, KF_RADIAN_PER_ANGLE};
    static const float kOffset[4] = {0.0f, kPi, kPi, kMinusTwoPi};
    // The mask drops whole turns and also brings negative angles into range: -16384 becomes 49152,
    // quadrant 3, and x = 4.712 - 6.283 = -pi/2.
    const unsigned b = static_cast<unsigned>(a) & 0xFFFFu;
    const unsigned q = b / 16384u;
    const float x = static_cast<float>(b) * kScale[q] + kOffset[q];
    const float x2 = x * x;
    *s = x * (1.0f + x2 * (-0.16666657f + x2 * (0.008332208f + x2 * -0.00019516895f)));
    // The series is cut after x^6, so at x = pi/2 it yields about -0.0009 instead of 0.
    float cosine = 1.0f + x2 * (-0.5f + x2 * (0.041666668f + x2 * -0.0013888889f));
    // cos(pi - t) = -cos(t), so the two quadrants folded that way flip the sign here.
    if (q == 1 || q == 2) {
        cosine = -cosine;
    }
    *c = cosine;
}

// 0.5 * ln|(1 + x) / (x - 1)|: for |x| > 1 the defining formula itself, inside the
// area hyperbolic tangent (the same expression with the sign of the ratio dropped),
// so that the function is real everywhere; +1 and -1 give +inf and -inf.
float AreaTanh(float x) {
    // x = 0.5 gives 1.5 / -0.5 = -3 and x = 2 gives 3 / 1 = 3, so both return 0.5 * ln 3 = 0.549.
    const double ratio = (1.0 + static_cast<double>(x)) / (static_cast<double>(x) - 1.0);
    return static_cast<float>(0.5 * std::log(std::fabs(ratio)));
}

// At magnitude 2^23 a float has no fraction bits left, so the addition itself rounds to a whole
// number, ties to even in the default mode: 2.5 gives 2, 3.5 gives 4. Compiler options that let (x
// + big) - big be simplified to x would break this.
float Round23(float x) {
    if (std::fabs(x) < 8388608.0f) {
        const float big = std::copysign(8388608.0f, x);
        return (x + big) - big;
    }
    // Magnitudes from 2^23 up are already whole; infinities and NaN also leave here unchanged.
    return x;
}

}  // namespace

float KfSin(int a) { return std::sin(ToRadians(a)); }
float KfCos(int a) { return std::cos(ToRadians(a)); }
float KfTan(int a) { return std::tan(ToRadians(a)); }
// Uses the polynomial, so its results can differ slightly from KfSin and KfCos, which call the
// standard library.
void KfSinCos(float* s, float* c, int a) { SinCosPoly(a, s, c); }
float KfCosec(int a) { return Reciprocal(KfSin(a)); }
float KfSec(int a) { return Reciprocal(KfCos(a)); }

float KfCot(int a) {
    float s, c;
    SinCosPoly(a, &s, &c);
    return static_cast<float>(static_cast<double>(c) / static_cast<double>(s));
}

float KfSinh(int a) { return std::sinh(ToRadians(a)); }
float KfCosh(int a) { return std::cosh(ToRadians(a)); }
float KfTanh(int a) { return std::tanh(ToRadians(a)); }
float KfCoth(int a) { return Reciprocal(KfTanh(a)); }
float KfCosech(int a) { return Reciprocal(KfSinh(a)); }
float KfSech(int a) { return Reciprocal(KfCosh(a)); }

int KfArcSin(float x) { return ToUnits(KfArcSinM(x)); }
int KfArcCos(float x) { return ToUnits(KfArcCosM(x)); }
int KfArcTan(float x) { return ToUnits(KfArcTanM(x)); }
int KfArcCot(float x) { return ToUnits(KfArcCotM(x)); }
int KfArcSec(float x) { return ToUnits(KfArcSecM(x)); }
int KfArcCosec(float x) { return ToUnits(KfArcCosecM(x)); }
int KfArcSinh(float x) { return ToUnits(KfArcSinhM(x)); }
int KfArcCosh(float x) { return ToUnits(KfArcCoshM(x)); }
// The infinities at +-1 saturate to the int range; NaN gives 0.
int KfArcTanh(float x) {
    // Checked before the conversion to int. The floats next to 1 give less than 9 radians, about
    // 90000 units, so only the infinities reach the limits.
    const double units = static_cast<double>(KfArcTanhM(x)) * KF_ANGLE_PER_RADIAN;
    if (std::isnan(units)) {
        return 0;
    }
    if (units >= 2147483647.0) {
        return INT32_MAX;
    }
    if (units <= -2147483648.0) {
        return INT32_MIN;
    }
    return ToUnits(KfArcTanhM(x));
}
int KfArcTan2(float y, float x) { return ToUnits(KfArcTan2M(y, x)); }

float KfSinM(float a) { return std::sin(a); }
float KfCosM(float a) { return std::cos(a); }
float KfCosecM(float a) { return Reciprocal(std::sin(a)); }
float KfSecM(float a) { return Reciprocal(std::cos(a)); }
float KfSinhM(float a) { return std::sinh(a); }
float KfCoshM(float a) { return std::cosh(a); }
float KfTanhM(float a) { return std::tanh(a); }
float KfCothM(float a) { return Reciprocal(std::tanh(a)); }
float KfCosechM(float a) { return Reciprocal(std::sinh(a)); }
float KfSechM(float a) { return Reciprocal(std::cosh(a)); }
float KfArcSinM(float x) { return std::asin(x); }
float KfArcCosM(float x) { return std::acos(x); }
float KfArcTanM(float x) { return std::atan(x); }
// The result lies between -pi/2 and pi/2, so a negative x gives a negative angle: -1 gives -pi/4,
// not 3pi/4.
float KfArcCotM(float x) { return std::atan(1.0f / x); }
// Needs |x| >= 1: 0.5 becomes acos(2), which is NaN. KfArcCosecM has the same domain.
float KfArcSecM(float x) { return std::acos(1.0f / x); }
float KfArcCosecM(float x) { return std::asin(1.0f / x); }
float KfArcSinhM(float x) { return std::log(std::sqrt(x * x + 1.0f) + x); }
// Needs x >= 1, where x = 1 gives ln 1 = 0; between -1 and 1 the root of a negative number makes
// the result NaN.
float KfArcCoshM(float x) { return std::log(std::sqrt(x * x - 1.0f) + x); }
float KfArcTanhM(float x) { return AreaTanh(x); }

float KfArcTan2M(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// Clearing the sign bit also turns -0 into +0. The bits travel through memcpy because reading a
// float through an integer pointer breaks the aliasing rules.
float KfAbs(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    bits &= 0x7FFFFFFFu;
    std::memcpy(&x, &bits, sizeof(bits));
    return x;
}

float KfSqrt(float x) { return std::sqrt(x); }
float KfInvertSqrt(float x) { return Reciprocal(KfSqrt(x)); }

float KfHypot(float a, float b) {
    return static_cast<float>(std::hypot(static_cast<double>(a), static_cast<double>(b)));
}

float KfPow(float a, float b) { return std::pow(a, b); }
float KfExp(float x) { return std::exp(x); }
float KfLog(float x) { return std::log(x); }
float KfLog10(float x) { return std::log10(x); }

float KfLog2(float x) {
    return static_cast<float>(static_cast<double>(std::log(x)) /
                              static_cast<double>(std::log(2.0f)));
}

// The result takes the sign of a: KfMod(-5, 3) is -2. A zero b gives NaN.
float KfMod(float a, float b) { return std::fmod(a, b); }

// Rounds to nearest, then steps down if that went above x: 2.7 goes to 3, then 2; -2.3 goes to -2,
// then -3.
float KfFloor(float x) {
    const float t = Round23(x);
    return t - x > 0.0f ? t - 1.0f : t;
}

float KfCeil(float x) {
    const float t = Round23(x);
    return t - x < 0.0f ? t + 1.0f : t;
}

// Rounds toward zero, so -2.7 gives -2; KfRoundUp rounds away from zero, so -2.3 gives -3.
float KfRoundOff(float x) { return x >= 0.0f ? KfFloor(x) : -KfFloor(-x); }
float KfRoundUp(float x) { return x >= 0.0f ? KfCeil(x) : -KfCeil(-x); }
// The fraction keeps the sign of x: -2.7 gives -0.7.
float KfFraction(float x) { return x - (x >= 0.0f ? KfFloor(x) : KfCeil(x)); }
