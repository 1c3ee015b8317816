// Kf math: scalar functions and rounding, the two random streams bit for bit,
// vectors, matrices and quaternions (also against the model renderer's
// equivalents), byte order and the scratch stack.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "kf_varn/KfMath.h"
#include "kf_varn/KfNotify.h"

namespace {

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}

KfVectorNNGL V(float x, float y, float z, float w = 1.0f) {
    KfVectorNNGL v;
    v.x = x; v.y = y; v.z = z; v.w = w;
    return v;
}

// The address of a temporary, alive to the end of the full expression.
const KfVectorNNGL* Ptr(const KfVectorNNGL& v) { return &v; }

// Each group of four is a column, so the translation (3, -4, 5) sits in elements 12 to 14. The 3x3
// part is neither symmetric nor a pure rotation, which makes a swapped multiplication order or a
// row taken for a column visible.
KfMatrixNNGL General() {
    KfMatrixNNGL m = {{{0.8f, 0.3f, -0.2f, 0.0f, -0.1f, 1.2f, 0.4f, 0.0f,
                        0.5f, -0.6f, 0.9f, 0.0f, 3.0f, -4.0f, 5.0f, 1.0f}}};
    return m;
}

void ExpectMatrixNear(const NNS_MATRIX& a, const NNS_MATRIX& b, float tol, const char* what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], tol) << what << " element " << i;
    }
}

std::vector<int> g_notified;
void RecordNotify(int, int code) { g_notified.push_back(code); }

}  // namespace

TEST(KfScalarTest, PolynomialSinCosOverTheWholeTurn) {
    struct Case { int a; float s, c, tolS, tolC; };
    const Case cases[] = {{0, 0.0f, 1.0f, 0.0f, 0.0f},        {16384, 1.0f, 0.0f, 1e-4f, 1e-3f},
                          {32768, 0.0f, -1.0f, 0.0f, 0.0f},   {49152, -1.0f, 0.0f, 1e-4f, 1e-3f},
                          {24576, 0.70710678f, -0.70710678f, 1e-4f, 1e-4f}};
    for (const Case& c : cases) {
        float s, co;
        KfSinCos(&s, &co, c.a);
        EXPECT_NEAR(s, c.s, c.tolS) << c.a;
        EXPECT_NEAR(co, c.c, c.tolC) << c.a;
    }
    // Three turns, from -65536 up to 131072; the odd step keeps the angles from repeating between
    // turns. Adding a full turn must give the same bits, so the angle has to be reduced exactly
    // before the polynomial is evaluated.
    for (int a = -65536; a < 65536 * 2; a += 7) {
        float s, c, s2, c2;
        KfSinCos(&s, &c, a);
        KfSinCos(&s2, &c2, a + 65536);
        ASSERT_EQ(Bits(s), Bits(s2)) << a;
        ASSERT_EQ(Bits(c), Bits(c2)) << a;
        const double r = a * (2.0 * M_PI / 65536.0);
        // The cosine series stops at the sixth power, so near a quarter turn
        // it is off by up to 1e-3; the sine's coefficients hold it to 1e-4.
        ASSERT_NEAR(s, std::sin(r), 1e-4) << a;
        ASSERT_NEAR(c, std::cos(r), 1e-3) << a;
        ASSERT_NEAR(s, nnSin(a), 1e-4) << a;
        // The cotangent divides by the sine, so angles where it is 0 are left out. The product
        // must match the polynomial cosine, itself up to 1e-3 off, to about 1e-5: KfCot has to
        // agree with KfSinCos rather than with the exact cotangent.
        if (s != 0.0f) {
            ASSERT_NEAR(KfCot(a) * s, c, 1e-5 + std::fabs(c) * 1e-5) << a;
        }
    }
}

TEST(KfScalarTest, LibraryFunctionsAndUnitConversion) {
    // The constants are 2 pi / 65536 and 65536 / (2 pi), about 10430.378, held to the last bit
    // because the truncated angles below depend on them.
    EXPECT_EQ(Bits(KF_RADIAN_PER_ANGLE), 0x38C90FDBu);
    EXPECT_EQ(Bits(KF_ANGLE_PER_RADIAN), 0x4622F983u);
    struct Case {
        Case(const char* n, double g, double w, double t) : name(n), got(g), want(w), tol(t) {}
        const char* name;
        double got, want, tol;
    };
    const float r = 5000 * KF_RADIAN_PER_ANGLE;
    // The 1.0 * factors make doubles of integer angles, as braces would reject the narrowing.
    // Angles are truncated, not rounded: the arc sine of 0.5 is 65536 / 12 = 5461.33 and gives
    // 5461, the arc cosine gives 10922 from 10922.67.
    const Case cases[] = {
        {"KfSin", KfSin(5000), std::sin(r), 1e-6},  {"KfCos", KfCos(5000), std::cos(r), 1e-6},
        {"KfTan", KfTan(5000), std::tan(r), 1e-6},  {"KfCosec", KfCosec(5000), 1 / std::sin(r), 1e-5},
        {"KfSec", KfSec(5000), 1 / std::cos(r), 1e-5}, {"KfSinh", KfSinh(5000), std::sinh(r), 1e-6},
        {"KfCosh", KfCosh(5000), std::cosh(r), 1e-6}, {"KfTanh", KfTanh(5000), std::tanh(r), 1e-6},
        {"KfCoth", KfCoth(5000), 1 / std::tanh(r), 1e-5}, {"KfCosech", KfCosech(5000), 1 / std::sinh(r), 1e-5},
        {"KfSech", KfSech(5000), 1 / std::cosh(r), 1e-6},
        {"KfArcSin", 1.0 * KfArcSin(0.5f), 5461, 0}, {"KfArcCos", 1.0 * KfArcCos(0.5f), 10922, 0},
        {"KfArcTan", 1.0 * KfArcTan(1.0f), 8192, 0}, {"KfArcCot", 1.0 * KfArcCot(1.0f), 8192, 0},
        {"KfArcSec", 1.0 * KfArcSec(2.0f), 10922, 0}, {"KfArcCosec", 1.0 * KfArcCosec(2.0f), 5461, 0},
        {"KfArcSinhM", KfArcSinhM(1.5f), std::asinh(1.5), 1e-6},
        {"KfArcCoshM", KfArcCoshM(1.5f), std::acosh(1.5), 1e-6},
        // 0.5 ln|(1 + x)/(x - 1)|: the area hyperbolic tangent inside (-1, 1), the
        // defining value (the area hyperbolic cotangent) outside.
        {"KfArcTanhM", KfArcTanhM(0.5f), std::atanh(0.5), 1e-6},
        {"KfArcTanhM neg", KfArcTanhM(-0.9f), std::atanh(-0.9), 1e-6},
        {"KfArcTanhM 1.5", KfArcTanhM(1.5f), 0.5 * std::log(5.0), 1e-6},
        {"KfArcTanhM -3", KfArcTanhM(-3.0f), 0.5 * std::log(0.5), 1e-6},
        {"KfArcTanh 2", 1.0 * KfArcTanh(2.0f), std::trunc(static_cast<float>(0.5 * std::log(3.0)) * KF_ANGLE_PER_RADIAN), 0},
        {"KfArcTanh 1", 1.0 * KfArcTanh(1.0f), INT32_MAX, 0},
        {"KfArcTanh -1", 1.0 * KfArcTanh(-1.0f), INT32_MIN, 0},
        {"KfArcTanh", 1.0 * KfArcTanh(0.5f), std::trunc(static_cast<float>(std::atanh(0.5)) * KF_ANGLE_PER_RADIAN), 0},
        {"KfArcTanh 0", 1.0 * KfArcTanh(0.0f), 0, 0},
        {"KfArcTan2 (0,-1)", 1.0 * KfArcTan2(0.0f, -1.0f), 32768, 0},
        {"KfArcTan2 (-0,-1)", 1.0 * KfArcTan2(-0.0f, -1.0f), -32768, 0},
        {"KfArcTan2 (1,0)", 1.0 * KfArcTan2(1.0f, 0.0f), 16384, 0},
        {"KfArcTan2 (-1,-1)", 1.0 * KfArcTan2(-1.0f, -1.0f), -24576, 0},
        {"KfArcTan2M", KfArcTan2M(1.0f, 1.0f), M_PI / 4, 1e-7},
        {"KfAbs", KfAbs(-2.5f), 2.5, 0}, {"KfSqrt", KfSqrt(2.25f), 1.5, 0},
        {"KfInvertSqrt", KfInvertSqrt(0.25f), 2.0, 0}, {"KfHypot", KfHypot(3.0f, 4.0f), 5.0, 0},
        {"KfPow", KfPow(2.0f, 10.0f), 1024.0, 0}, {"KfLog2", KfLog2(8.0f), 3.0, 1e-6},
        {"KfLog10", KfLog10(1000.0f), 3.0, 1e-6}, {"KfExp", KfExp(1.0f), M_E, 1e-6},
        {"KfMod", KfMod(-7.5f, 2.0f), -1.5, 0}, {"KfMod+", KfMod(7.5f, -2.0f), 1.5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.got, c.want, c.tol) << c.name;
    }
    EXPECT_EQ(Bits(KfAbs(-0.0f)), 0u);
    EXPECT_EQ(INFINITY, KfArcTanhM(1.0f));
    EXPECT_EQ(-INFINITY, KfArcTanhM(-1.0f));
    // Infinite results saturate to the int limits in the table above, while NaN becomes 0;
    // converting either directly to int is undefined in C++.
    EXPECT_EQ(0, KfArcTanh(NAN));
}

TEST(KfScalarTest, RoundingByTheTwoToTheTwentyThreeAddition) {
    struct Case { float x, floor, ceil, roundOff, roundUp, fraction; };
    // roundOff goes towards zero and roundUp away from it, so for negative input they swap places
    // with floor and ceil: -1.25 gives floor -2, ceil -1, roundOff -1, roundUp -2. The fraction is
    // x minus roundOff and keeps the sign. From 2^23 upwards a float has no fraction bits, so 1e10
    // returns unchanged; -8388607.5 lies just inside that limit.
    const Case cases[] = {
        {-0.5f, -1.0f, 0.0f, 0.0f, -1.0f, -0.5f},
        {-1.5f, -2.0f, -1.0f, -1.0f, -2.0f, -0.5f},
        {-1.25f, -2.0f, -1.0f, -1.0f, -2.0f, -0.25f},
        {2.5f, 2.0f, 3.0f, 2.0f, 3.0f, 0.5f},
        {3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 0.0f},
        {1e10f, 1e10f, 1e10f, 1e10f, 1e10f, 0.0f},
        {-8388607.5f, -8388608.0f, -8388607.0f, -8388607.0f, -8388608.0f, -0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KfFloor(c.x), c.floor) << c.x;
        EXPECT_EQ(KfCeil(c.x), c.ceil) << c.x;
        EXPECT_EQ(KfRoundOff(c.x), c.roundOff) << c.x;
        EXPECT_EQ(KfRoundUp(c.x), c.roundUp) << c.x;
        EXPECT_EQ(KfFraction(c.x), c.fraction) << c.x;
    }
}

TEST(KfRandomTest, StreamsStepTheSixtyFourBitGeneratorBitForBit) {
    // Puts both seeds to 0, so the first step gives state 1 whatever ran before. Without it the
    // expected draws would depend on the order of the tests.
    KfInitMath();
    // Upper words with bit 31 cleared of the states 1, M + 1, ... (derived
    // with arbitrary-precision integers outside this code base).
    const int mod100[] = {0, 33, 43, 62, 29};
    for (int expected : mod100) {
        EXPECT_EQ(KfRandomI(100), expected);
    }
    const uint64_t intState = _kf_random_seed_int;
    const uint32_t times10[] = {0x00000000u, 0x40DCCCE2u, 0x40A1BBE0u, 0x40BD46E8u, 0x40B187FAu};
    for (uint32_t expected : times10) {
        EXPECT_EQ(Bits(KfRandom(10.0f)), expected);
    }
    // The float stream did not move the integer stream, and the seeds return
    // the previous state.
    EXPECT_EQ(KfRandomSeedI(0), intState);
    EXPECT_EQ(KfRandomI(7), 0);
    EXPECT_EQ(KfRandomI(7), 4);
    const uint64_t before = KfRandomSeed(0x0CC9E7D3CD61D75BULL);
    EXPECT_EQ(KfRandomSeed(before), 0x0CC9E7D3CD61D75BULL);
    // This state steps to upper word 0xFFFFFFFF: the largest draw, which
    // rounds to 2^31 and gives exactly x.
    KfRandomSeed(0x0CC9E7D3CD61D75BULL);
    EXPECT_EQ(KfRandom(3.0f), 3.0f);
    KfRandomSeed(0xFFFFFFFFFFFFFFFFULL);  // steps to 0xFFFFFFFF... * M + 1
    // The bounds differ: the float draw may reach x itself, as the case above shows, but the
    // integer draw is a remainder and stays below n.
    for (int i = 0; i < 2000; ++i) {
        const float r = KfRandom(0.6f);
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 0.6f);
        const int n = KfRandomI(60);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 60);
    }
    // n = 0: the stream steps, the draw is 0, "Bad Argument." is raised.
    KfInitNotify();
    KfSetErrorCallback(RecordNotify);
    g_notified.clear();
    KfRandomSeedI(0);
    EXPECT_EQ(KfRandomI(0), 0);
    EXPECT_EQ(KfRandomI(100), 33);  // the second draw of the stream
    ASSERT_EQ(g_notified.size(), 1u);
    EXPECT_EQ(g_notified[0], 54);
    KfSetErrorCallback(nullptr);

    // Unlike the two seeds above, this one returns the value just set: KfInitMath had left 0
    // there, not 77.
    EXPECT_EQ(KfEasyRandomSeed(77u), 77u);
    EXPECT_EQ(_kf_random_seed, 77u);
    const float e = KfEasyRandom(2.0f);
    EXPECT_GE(e, 0.0f);
    EXPECT_LE(e, 2.0f);
    KfInitMath();
    EXPECT_EQ(_kf_random_seed, 0u);
    EXPECT_EQ(_kf_random_seed_int, 0u);
}

TEST(KfVectorTest, FunctionsAndNullOperandForms) {
    const KfVectorNNGL a = V(1, 2, 3, 5), b = V(4, -1, 0.5f, 6);
    KfVectorNNGL o = V(10, 20, 30, 9);
    KfAddVector(&o, &a, &b);
    EXPECT_EQ(o.x + o.y + o.z, 5 + 1 + 3.5f);
    EXPECT_EQ(o.w, 9.0f);
    // Null stands for out's current value: x is 1 + 5 = 6. The subtraction below takes a away from
    // out, so x returns to 5; the reverse order would give -5.
    KfAddVector(&o, &a, nullptr);  // o = a + o
    EXPECT_EQ(o.x, 6.0f);
    KfSubVector(&o, &a, nullptr);  // o = o - a
    EXPECT_EQ(o.x, 5.0f);
    KfSubVector(&o, &a, &b);
    EXPECT_EQ(o.y, 3.0f);
    KfMulVector(&o, 2.0f, nullptr);
    EXPECT_EQ(o.y, 6.0f);
    KfMulVector(&o, 0.5f, &b);
    EXPECT_EQ(o.x, 2.0f);
    // The weight is the share of b: 1 + 0.25 * (4 - 1) = 1.75. The w of 9 has survived each
    // operation so far.
    KfInterpolateVector(&o, &a, &b, 0.25f);
    EXPECT_EQ(o.x, 1.75f);
    EXPECT_EQ(o.w, 9.0f);
    EXPECT_EQ(KfInnerProduct(&a, &b), 4 - 2 + 1.5f);
    KfOuterProduct(&o, &a, &b);
    // viaNull starts as a copy of a and is both left operand and output. Storing x before z is
    // computed would spoil z, which the comparison with the separate output o shows.
    KfVectorNNGL viaNull = a;
    KfOuterProduct(&viaNull, &b, nullptr);  // (viaNull as it was) x b
    EXPECT_EQ(viaNull.x, o.x);
    EXPECT_EQ(viaNull.z, o.z);
    EXPECT_EQ(o.x, 2 * 0.5f - 3 * -1);
    EXPECT_EQ(KfGetVectorScalar(&b), std::sqrt(16 + 1 + 0.25f));
    KfCopyVector(&o, &b);
    EXPECT_EQ(o.w, 6.0f);

    // Normalising: lengths 0 and 1 pass through whole, others keep out.w.
    struct Case { KfVectorNNGL in, outBefore, expected; };
    const Case cases[] = {
        {V(0, 0, 0, 5), V(9, 9, 9, 9), V(0, 0, 0, 5)},
        {V(1, 0, 0, 7), V(9, 9, 9, 9), V(1, 0, 0, 7)},
        {V(3, 4, 0, 7), V(9, 9, 9, 9), V(0.6f, 0.8f, 0, 9)},
    };
    for (const Case& c : cases) {
        // out starts with w = 9, which tells a whole copy (w becomes 5 or 7) from a division by
        // the length (9 stays).
        KfVectorNNGL out = c.outBefore;
        KfNormalizeVector(&out, &c.in);
        EXPECT_FLOAT_EQ(out.x, c.expected.x);
        EXPECT_FLOAT_EQ(out.y, c.expected.y);
        EXPECT_EQ(out.z, c.expected.z);
        EXPECT_EQ(out.w, c.expected.w);
    }
    KfVectorNNGL inPlace = V(0, 0, 2, 3);
    KfNormalizeVector(&inPlace, nullptr);
    EXPECT_EQ(inPlace.z, 1.0f);
    EXPECT_EQ(inPlace.w, 3.0f);

    // Members work on x, y, z.
    KfVectorNNGL m = V(2, 4, 8, 1);
    m.Div(4.0f);
    EXPECT_EQ(m.z, 2.0f);
    // The 100 in the operand's w must not arrive: m is (0.5, 1, 2) after the division and (1.5, 2,
    // 3) after the addition, with w still 1.
    m += V(1, 1, 1, 100);
    EXPECT_EQ(m.w, 1.0f);
    const KfVectorNNGL n = -V(0, 1, 2);
    // 0x80000000 is -0: negation flips the sign, where 0 - x would give +0.
    EXPECT_EQ(Bits(n.x), 0x80000000u);
    const KfVectorNNGL sum = (m - V(1, 1, 1)) * 2.0f / 4.0f;
    EXPECT_EQ(sum.y, 0.5f);
    m.Init();
    EXPECT_EQ(m.x + m.y + m.z + m.w, 0.0f);

    // The values fill x, y, z, then nx, ny, nz, then u, v. Unit divides x, y, z by their length 5;
    // Rotate turns both triples and leaves u alone. With the translation added, nx would come out
    // as 99 instead of -1.
    KfTextureNormalVertex tv = {3, 0, 4, 0, 1, 0, 0.5f, 0.5f};
    tv.Unit();
    EXPECT_FLOAT_EQ(tv.x, 0.6f);
    EXPECT_FLOAT_EQ(tv.z, 0.8f);
    KfMatrixNNGL quarterZ;
    KfUnitMatrix(&quarterZ);
    KfRotateTargetMatrixZ(&quarterZ, 0x4000);
    quarterZ.m[12] = 100.0f;  // a direction ignores the translation
    tv.Rotate(&quarterZ);
    EXPECT_NEAR(tv.y, 0.6f, 1e-6f);
    EXPECT_NEAR(tv.nx, -1.0f, 1e-6f);
    EXPECT_EQ(tv.u, 0.5f);

    // Signed overflow is undefined in plain C++, so the operator must be built to wrap. Init
    // leaves pad at 77.
    KfRotationWIN r = {INT_MAX, 1, -5, 77};
    KfRotationWIN one = {1, 1, 1, 0};
    r += one;
    EXPECT_EQ(r.x, INT_MIN);  // wraps
    EXPECT_EQ(r.pad, 77);
    const KfRotationWIN neg = -r;
    EXPECT_EQ(neg.y, -2);
    r.Init();
    EXPECT_EQ(r.pad, 77);
}

TEST(KfMatrixTest, OperationsAndAgreementWithTheModelRenderer) {
    const KfMatrixNNGL a = General();
    KfMatrixNNGL b, out, ref;
    // b gets both a rotation and a translation, so that b * a and a * b differ in the 3x3 part as
    // well as in the last column.
    KfUnitMatrix(&b);
    KfRotateTargetMatrixZ(&b, 3000);
    KfTranslateTargetMatrix(&b, Ptr(V(1, 2, 3)));
    // First operand first: KfMulMatrix4x3(out, a, b) = b * a.
    KfMulMatrix4x3(&out, &a, &b);
    nnMultiplyMatrix(&ref, &b, &a);
    EXPECT_EQ(std::memcmp(&out, &ref, sizeof(out)), 0);

    struct Rot {
        const char* name;
        void (*kf)(KfMatrixNNGL*, const KfMatrixNNGL*, int);
        void (*nn)(NNS_MATRIX*, const NNS_MATRIX*, int);
    };
    const Rot rots[] = {{"X", KfRotateMatrixX, nnRotateXMatrix},
                        {"Y", KfRotateMatrixY, nnRotateYMatrix},
                        {"Z", KfRotateMatrixZ, nnRotateZMatrix}};
    for (const Rot& r : rots) {
        r.kf(&out, &a, 7777);
        r.nn(&ref, &a, 7777);
        EXPECT_EQ(std::memcmp(&out, &ref, sizeof(out)), 0) << r.name;
        r.kf(&out, &a, 0);
        EXPECT_EQ(std::memcmp(&out, &a, sizeof(out)), 0) << r.name;
    }
    KfRotateMatrixXYZ(&out, &a, 100, 2000, -3000);
    nnRotateXYZMatrix(&ref, &a, 100, 2000, -3000);
    EXPECT_EQ(std::memcmp(&out, &ref, sizeof(out)), 0);
    KfRotateMatrixZXY(&out, &a, 100, 2000, -3000);
    nnRotateZXYMatrix(&ref, &a, 100, 2000, -3000);
    EXPECT_EQ(std::memcmp(&out, &ref, sizeof(out)), 0);
    // The in-place radian XYZ turns in ZXY order.
    KfMatrixNNGL t = a;
    // Both sides go through integer angles, truncated towards zero: 0.5 gives 5215, -0.25 gives
    // -2607 from -2607.59, 1.0 gives 10430. The form with a separate output, checked next against
    // these literals, does turn in XYZ order.
    KfRotateTargetMatrixXYZRadian(&t, 0.5f, -0.25f, 1.0f);
    KfRotateMatrixZXY(&ref, &a, static_cast<int>(0.5f * KF_ANGLE_PER_RADIAN),
                      static_cast<int>(-0.25f * KF_ANGLE_PER_RADIAN),
                      static_cast<int>(1.0f * KF_ANGLE_PER_RADIAN));
    EXPECT_EQ(std::memcmp(&t, &ref, sizeof(t)), 0);
    KfRotateMatrixXYZRadian(&out, &a, 0.5f, -0.25f, 1.0f);
    KfRotateMatrixXYZ(&ref, &a, 5215, -2607, 10430);
    EXPECT_EQ(std::memcmp(&out, &ref, sizeof(out)), 0);

    // Translation keeps elements 3, 7, 11 as they are.
    KfMatrixNNGL odd = a;
    odd.m[3] = 2.0f;
    // Element 12 becomes 3 + 0.8 * 1 = 3.8. A full 4x4 product would also add the 2 of element 3
    // to element 15 and make it 3, not 1.
    KfTranslateMatrix(&out, &odd, Ptr(V(1, 0, 0)));
    EXPECT_EQ(out.m[3], 2.0f);
    EXPECT_FLOAT_EQ(out.m[12], 3.8f);
    EXPECT_EQ(out.m[15], 1.0f);

    KfVectorNNGL v = V(0, 0, 0, 42);
    // Column 1 is elements 4 to 6, row 2 is elements 2, 6 and 10. The column getter overwrites the
    // 42 in w with 0.
    KfGetMatrixRotationColumn(&v, &a, 1);
    EXPECT_EQ(v.y, 1.2f);
    EXPECT_EQ(v.w, 0.0f);
    KfGetMatrixRotationRow(&v, &a, 2);
    EXPECT_EQ(v.y, 0.4f);
    KfMatrixNNGL s = a;
    KfSetMatrixRotationRow(&s, 0, Ptr(V(7, 8, 9)));
    EXPECT_EQ(s.m[8], 9.0f);
    KfSetMatrixRotationColumn(&s, 2, Ptr(V(4, 5, 6)));
    EXPECT_EQ(s.m[10], 6.0f);
    // Only the 3x3 part is reset, so the translation 3 remains. Clearing the translation
    // afterwards must leave the exact bits of the identity, as memcmp would not accept -0.
    KfUnitMatrixRotation(&s);
    EXPECT_EQ(s.m[12], 3.0f);
    EXPECT_EQ(s.m[10], 1.0f);
    KfUnitMatrixTranslation(&s);
    EXPECT_EQ(std::memcmp(&s, &_kf_unit_matrix, sizeof(s)), 0);
    v.w = 5.0f;
    // In contrast to the column getter, this one leaves w as it was.
    KfGetMatrixTranslation(&v, &a);
    EXPECT_EQ(v.y, -4.0f);
    EXPECT_EQ(v.w, 5.0f);
    KfFillMatrix(&s, 2.0f);
    KfAddMatrix(&s, &s, &a);
    KfSubMatrix(&s, &s, &a);
    EXPECT_EQ(s.m[15], 2.0f);

    // KfCalcPoint ignores the 0 in w and still adds the translation, so x is 0.8 - 0.2 + 1.5 + 3 =
    // 5.1. KfCalcVector leaves the 3 out but also sets w to 1.
    KfVectorNNGL p = V(1, 2, 3, 0);
    KfCalcPoint(&v, &a, &p);
    NNS_VECTORFAST nv;
    nnTransformVectorFast(&nv, &a, &p);
    EXPECT_EQ(v.x, nv.x);
    EXPECT_EQ(v.z, nv.z);
    EXPECT_EQ(v.w, 1.0f);
    KfCalcVector(&v, &a, &p);
    EXPECT_FLOAT_EQ(v.x, 0.8f - 0.2f + 1.5f);
    EXPECT_EQ(v.w, 1.0f);
    const KfVectorNNGL many[2] = {p, V(0, 0, 0, 0)};
    KfVectorNNGL outs[2];
    KfCalcPoints(outs, &a, many, 2);
    EXPECT_EQ(outs[0].x, nv.x);
    EXPECT_EQ(outs[1].y, -4.0f);  // the translation alone
    KfCalcVectors(outs, &a, many, 2);
    EXPECT_EQ(outs[1].y, 0.0f);
    EXPECT_EQ(outs[1].w, 1.0f);
}

TEST(KfMatrixTest, PerspectivePointDividesOnlyFromWOne) {
    // Below w = 1 the factor is 2 - w, from 1 on it is 1 / w: 0.5 gives 1.5, 2 gives 0.5, and both
    // formulas give 1 at w = 1. The point (2, 4, 6) at w = 0.5 becomes (3, 6, 6), as z is not
    // scaled. At w = 0 there is no division by zero but a factor of 2.
    struct Case { float w, scale; };
    const Case cases[] = {{0.5f, 1.5f}, {2.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, 2.0f}};
    for (const Case& c : cases) {
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        m.m[15] = c.w;  // w' = w of the point (1) times element 15
        KfVectorNNGL out;
        const KfVectorNNGL p = V(2, 4, 6, 1);
        KfCalcPointPerspective(&out, &m, &p);
        EXPECT_FLOAT_EQ(out.x, 2 * c.scale) << c.w;
        EXPECT_FLOAT_EQ(out.y, 4 * c.scale) << c.w;
        EXPECT_EQ(out.z, 6.0f) << c.w;
        EXPECT_EQ(out.w, c.w) << c.w;
    }
}

TEST(KfQuaternionTest, BuildersProductsAndAgreementWithTheModelRenderer) {
    KfQuaternionNNGL q;
    // The axis has length 2 and must be normalised first. The quaternion uses half the angle, so a
    // half turn evaluates sine and cosine at 16384, where the polynomial is only approximate.
    KfCreateQuaternion(&q, Ptr(V(0, 0, 2)), 32768);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_NEAR(q.z, 1.0f, 1e-4f);
    EXPECT_NEAR(q.w, 0.0f, 1e-3f);
    // Half of 65536 is 32768, where the results are exact: w is -1, not 1, so the full turn is not
    // reduced to 0 first. Both signs stand for the same rotation.
    KfCreateQuaternion(&q, Ptr(V(0, 0, 2)), 65536);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, -1.0f);

    // KfMulQuaternion applies its first operand first.
    KfQuaternionNNGL a, b, ab;
    KfAngleToQuaternionXYZ(&a, 1000, 2000, 3000);
    KfAngleToQuaternionZXY(&b, -4000, 600, 9000);
    KfMulQuaternion(&ab, &a, &b);
    KfMatrixNNGL ma, mb, mab, prod;
    KfQuaternionToMatrix(&ma, &a);
    KfQuaternionToMatrix(&mb, &b);
    KfQuaternionToMatrix(&mab, &ab);
    nnMultiplyMatrix(&prod, &mb, &ma);
    ExpectMatrixNear(mab, prod, 1e-5f, "R(b*a) = R(b) R(a)");

    // The Kf Euler quaternions describe the model renderer's Euler matrices.
    // Half angles below an eighth of a turn, where both cosines are exact
    // to a few 1e-6.
    const int angles[][3] = {{1000, 2000, 3000}, {-12000, 8000, 15000}, {0, 0x4000, 0},
                             {16000, -16000, 6}};
    for (const auto& an : angles) {
        KfRotationWIN r = {an[0], an[1], an[2], 0};
        KfQuaternionNNGL kq;
        NNS_QUATERNION nq;
        KfMatrixNNGL km;
        NNS_MATRIX nm;
        KfRotationToQuaternionXYZ(&kq, &r);
        nnMakeRotateXYZQuaternion(&nq, an[0], an[1], an[2]);
        EXPECT_NEAR(kq.x, nq.x, 1e-4f);
        EXPECT_NEAR(kq.w, nq.w, 1e-4f);
        KfQuaternionToMatrix(&km, &kq);
        nnMakeRotateXYZMatrix(&nm, an[0], an[1], an[2]);
        ExpectMatrixNear(km, nm, 1e-4f, "XYZ");
        KfRotationToQuaternionZXY(&kq, &r);
        KfQuaternionToMatrix(&km, &kq);
        nnMakeRotateZXYMatrix(&nm, an[0], an[1], an[2]);
        ExpectMatrixNear(km, nm, 1e-4f, "ZXY");
        const KfVectorNNGL rad = V(an[0] * KF_RADIAN_PER_ANGLE, an[1] * KF_RADIAN_PER_ANGLE,
                                   an[2] * KF_RADIAN_PER_ANGLE, 0);
        KfQuaternionNNGL fromRad, fromLib;
        KfRadianToQuaternionXYZ(&fromRad, &rad);
        KfAngleToQuaternionXYZ(&kq, an[0], an[1], an[2]);
        EXPECT_NEAR(fromRad.x, kq.x, 2e-4f);
        EXPECT_NEAR(fromRad.z, kq.z, 2e-4f);
        // KfAngleToQuaternion takes radians here and does not write w: the marker 123 survives, so
        // a caller that needs w must set it.
        fromLib.w = 123.0f;
        KfAngleToQuaternion(&fromLib, &rad);
        EXPECT_NEAR(fromLib.x, kq.x, 1e-4f);
        EXPECT_NEAR(fromLib.y, kq.y, 1e-4f);
        EXPECT_EQ(fromLib.w, 123.0f);
    }

    KfQuaternionNNGL c, n;
    KfConjugateQuaternion(&c, &ab);
    KfMulQuaternion(&n, &ab, &c);
    EXPECT_NEAR(n.w, 1.0f, 1e-4f);
    KfScaleQuaternion(&n, &ab, 2.0f);
    EXPECT_NEAR(KfGetQuaternionLength(&n), 2.0f, 1e-4f);
    KfNormalizeQuaternion(&n, &n);
    EXPECT_NEAR(KfGetQuaternionLength(&n), 1.0f, 1e-6f);
    const KfQuaternionNNGL zero = {{0, 0, 0, 0}};
    KfNormalizeQuaternion(&n, &zero);
    EXPECT_EQ(n.w, 0.0f);
    KfGetQuaternionLerp(&n, &a, &b, 0.0f);
    EXPECT_NEAR(n.x, a.x, 1e-4f);
    KfGetQuaternionSlerp(&n, &a, &b, 1.0f);
    // A quaternion and its negative are the same rotation, so a slerp that takes the shorter way
    // may end at -b. The absolute inner product accepts both.
    EXPECT_NEAR(std::fabs(KfInnerProductQuaternion(&n, &b)), 1.0f, 1e-4f);
    KfAddQuaternion(&n, &a, &b);
    KfSubQuaternion(&n, &n, &b);
    EXPECT_NEAR(n.y, a.y, 1e-6f);

    // Rotating a vector and the arc between two vectors.
    const KfVectorNNGL from = V(1, 0, 0), to = V(0, 0.6f, 0.8f);
    KfQuaternionRotationArc(&q, &from, &to);
    KfVectorNNGL turned;
    KfQuaternionRotateVector(&turned, &q, &from);
    EXPECT_NEAR(turned.y, 0.6f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.8f, 1e-6f);
    EXPECT_EQ(turned.w, 1.0f);
    KfMatrixNNGL mq;
    KfMatrixToQuaternion(&n, &ma);
    KfRotateMatrixByQuaternion(&mq, &_kf_unit_matrix, &n);
    ExpectMatrixNear(mq, ma, 1e-4f, "matrix -> quaternion -> matrix");
}

TEST(KfQuaternionTest, EulerAnglesComeBackWithinOneUnit) {
    // XYZ angles are unique only while Y, the middle factor, stays within a quarter turn; the
    // largest here is -16383. X and Z may take almost half a turn either way.
    const int angles[][3] = {{1000, 2000, 3000},  {-32767, 16000, 32767}, {12345, -16383, -20000},
                             {0, 0, 0},           {30000, 100, -5},       {-7, 8000, 9}};
    for (const auto& an : angles) {
        KfMatrixNNGL m;
        KfRotateMatrixXYZ(&m, &_kf_unit_matrix, an[0], an[1], an[2]);
        KfVectorNNGL v = V(0, 0, 0, 7);
        KfMatrix2XYZEuler(&v, &m);
        EXPECT_NEAR(v.x, an[0] * KF_RADIAN_PER_ANGLE, 1.5f * KF_RADIAN_PER_ANGLE) << an[0];
        EXPECT_NEAR(v.y, an[1] * KF_RADIAN_PER_ANGLE, 1.5f * KF_RADIAN_PER_ANGLE) << an[1];
        EXPECT_NEAR(v.z, an[2] * KF_RADIAN_PER_ANGLE, 1.5f * KF_RADIAN_PER_ANGLE) << an[2];
        EXPECT_EQ(v.w, 7.0f);

        KfRotateMatrixZXY(&m, &_kf_unit_matrix, an[0], an[1] / 2, an[2]);
        KfMatrix2ZXYEuler(&v, &m);
        // In ZXY the middle factor is X: bounded by a quarter turn.
        if (std::abs(an[0]) < 16384) {
            // The triples with X = -32767 and 30000 are skipped, since an equivalent triple with X
            // inside the quarter turn would come back instead.
            EXPECT_NEAR(v.x, an[0] * KF_RADIAN_PER_ANGLE, 1.5f * KF_RADIAN_PER_ANGLE);
            EXPECT_NEAR(v.y, (an[1] / 2) * KF_RADIAN_PER_ANGLE, 1.5f * KF_RADIAN_PER_ANGLE);
            EXPECT_NEAR(v.z, an[2] * KF_RADIAN_PER_ANGLE, 1.5f * KF_RADIAN_PER_ANGLE);
        }

    }
    // Through a quaternion: half angles within an eighth of a turn, where the
    // polynomial cosine is exact to a few 1e-6.
    const int quatAngles[][3] = {{1000, 2000, 3000}, {-16000, 8000, 12000}, {6, -4, 16384}};
    for (const auto& an : quatAngles) {
        KfQuaternionNNGL q;
        // pad starts as 5, so the 0 checked below must have been written by the conversion.
        KfRotationWIN r = {an[0], an[1], an[2], 0}, back = {0, 0, 0, 5};
        KfRotationToQuaternionXYZ(&q, &r);
        KfQuaternionToRotationXYZ(&back, &q);
        EXPECT_NEAR(back.x, r.x, 2) << r.x;
        EXPECT_NEAR(back.y, r.y, 2) << r.y;
        EXPECT_NEAR(back.z, r.z, 2) << r.z;
        EXPECT_EQ(back.pad, 0);
        KfRotationToQuaternionZXY(&q, &r);
        KfQuaternionToRotationZXY(&back, &q);
        EXPECT_NEAR(back.x, r.x, 2) << r.x;
        EXPECT_NEAR(back.y, r.y, 2) << r.y;
        EXPECT_NEAR(back.z, r.z, 2) << r.z;
    }
    // Gimbal lock: Y at a quarter turn puts everything into X, Z = 0.
    KfMatrixNNGL m;
    // With Y at a quarter turn, X and Z turn about the same axis and only their combination is
    // determined; Z = 0 is one choice among many and is checked exactly.
    KfRotateMatrixXYZ(&m, &_kf_unit_matrix, 3000, 16384, 0);
    KfVectorNNGL v;
    KfMatrix2XYZEuler(&v, &m);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_NEAR(v.y, 16384 * KF_RADIAN_PER_ANGLE, 2 * KF_RADIAN_PER_ANGLE);
}

TEST(KfMemoryTest, CopiesClearsAndByteOrder) {
    uint32_t words[8] = {1, 2, 3, 4, 5, 6, 7, 8}, dst[8] = {};
    // The number in the name is the size in bytes of one counted unit: one unit of 16 copies four
    // words and leaves dst[4] at 0, two units of 4 copy two words.
    KfMemCopy16(dst, words, 1);
    EXPECT_EQ(dst[3], 4u);
    EXPECT_EQ(dst[4], 0u);
    KfMemCopy4(dst + 4, words, 2);
    EXPECT_EQ(dst[5], 2u);
    // Here the count is in bytes: words 0 and 1 move up by one. words[2] must be the old words[1]
    // = 2; a plain forward copy would have overwritten it and given 1.
    KfMemCopy(words + 1, words, 8);  // overlapping
    EXPECT_EQ(words[2], 2u);
    KfMemClear4(dst, 1);
    EXPECT_EQ(dst[0], 0u);
    EXPECT_EQ(dst[1], 2u);
    KfMemClear16(dst, 2);
    KfMemClear(words, 4);
    EXPECT_EQ(dst[7] + words[0], 0u);
    const uint32_t in = 0x11223344u;
    uint32_t out = 0;
    EXPECT_EQ(KfSwapEndian32(&out, &in), 0x44332211u);
    EXPECT_EQ(out, 0x44332211u);
    const uint16_t in16 = 0xABCD;
    uint16_t out16 = 0;
    KfSwapEndian16(&out16, &in16);
    EXPECT_EQ(out16, 0xCDABu);
}

TEST(KfStackTest, BlocksComeFromTheEndAndGoBackInReverse) {
    alignas(64) static uint8_t buffer[64 * 5 + 32];
    KfInitNotify();
    KfSetErrorCallback(RecordNotify);
    g_notified.clear();
    // buffer + 1 rounds up to buffer + 64 and the end, buffer + 321, down to buffer + 320, which
    // leaves 256 usable bytes of the 320 given.
    KfInitStack(buffer + 1, 64 * 5);  // start rounds up, end rounds down
    EXPECT_EQ(_kf_stack_work.start, buffer + 64);
    EXPECT_EQ(_kf_stack_work.top, buffer + 64 * 5);
    EXPECT_EQ(_kf_stack_work.size, 64u * 4);

    // Three units of 16 bytes plus a 16-byte header take 64 bytes from the end, so the header is
    // at buffer + 256 and the block at buffer + 272. The header holds the size in units including
    // itself (4) and, 4 bytes in, the owning stack.
    uint8_t* a = static_cast<uint8_t*>(KfGetStack16(3));
    EXPECT_EQ(a, buffer + 64 * 5 - 64 + 16);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(a - 16), 4u);
    EXPECT_EQ(*reinterpret_cast<KfStackWork**>(a - 12), &_kf_stack_work);
    uint8_t* b = static_cast<uint8_t*>(KfGetStack16(0));
    // b is the very address of a's header, so a single byte written through b would damage it.
    EXPECT_EQ(b, a - 16);  // an empty block: just its header
    std::memset(a, 0xAB, 48);  // the caller owns all of its block

    // Too big: refused with "Stack overflowed." and nothing taken.
    EXPECT_EQ(KfGetStack16(1000), nullptr);
    // Out of order: refused with "Bad stack release." and nothing moved.
    EXPECT_EQ(KfReleaseStack16(a), a);
    EXPECT_EQ(_kf_stack_work.top, b - 16);
    ASSERT_EQ(g_notified.size(), 2u);
    EXPECT_EQ(g_notified[0], 18);
    EXPECT_EQ(g_notified[1], 17);

    EXPECT_EQ(KfReleaseStack16(b), b);
    EXPECT_EQ(KfReleaseStack16(a), a);
    EXPECT_EQ(_kf_stack_work.top, buffer + 64 * 5);
    // Exactly the whole stack fits.
    void* all = KfGetStack16(64 * 4 / 16 - 1);
    EXPECT_EQ(all, buffer + 64 + 16);
    KfReleaseStack16(all);
    KfFinishStack();
    EXPECT_EQ(_kf_stack_work.size, 0u);
    EXPECT_EQ(KfGetStack16(0), nullptr);
    KfSetErrorCallback(nullptr);
}
