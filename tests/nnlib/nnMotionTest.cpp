// Motions: the frame mapping of every playback mode over several periods either
// side against independent modulo arithmetic, the interpolators per format and
// kind before, on, between and past their keys (and at NaN frames), the Bezier
// solve against bisection, quaternion blends against glm, and the node channel
// evaluators as a (channel, kind) -> result table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "nnlib/Math/nnMotion.h"

namespace {

// Passed as a frame to check that NaN falls back to the first key's value. A NaN fails every
// ordered comparison, so each key search tested with it has to end at a defined key.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- frame mapping

double PosMod(double a, double m) {
    // std::fmod keeps the sign of the dividend, so a negative remainder is lifted by one period:
    // -3 against 10 gives -3, then 7. The divisor must be positive.
    double r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}

// Compares nnCalcMotionFrame with modulo arithmetic done in double. One out variable runs through
// all the calls for a frame, so the order of the checks matters: the last check relies on what the
// trigger call left there.
TEST(nnMotionFrame, PlaybackModesOverSeveralPeriods) {
    const float ranges[][2] = {{0, 10}, {2, 7}, {-4, 1.5f}};
    for (const auto& r : ranges) {
        const float s = r[0], e = r[1], len = e - s;
        // The sweep goes 3.2 lengths past both ends, so even the mirror wave, whose period is two
        // lengths, repeats on either side. The extra 0.013 makes the samples drift through the
        // period instead of hitting the same eighths each time.
        for (float f = s - 3.2f * len; f <= e + 3.2f * len; f += len / 8.0f + 0.013f) {
            float out = 12345.0f;
            // Repeat: the saw tooth.
            EXPECT_EQ(1, nnCalcMotionFrame(&out, NN_MOTION_PLAY_REPEAT, s, e, f));
            EXPECT_NEAR(out, s + PosMod(f - s, len), 1e-4) << "repeat " << f;
            // Mirror: the triangle wave.
            EXPECT_EQ(1, nnCalcMotionFrame(&out, NN_MOTION_PLAY_MIRROR, s, e, f));
            // A mirrored cycle lasts two lengths: up over the first, back down over the second.
            // With start 0 and length 10, frame 12 gives p = 12, which lies on the way down, so 20
            // - 12 = 8 is expected.
            const double p = PosMod(f - s, 2.0 * len);
            EXPECT_NEAR(out, s + (p < len ? p : 2.0 * len - p), 1e-4) << "mirror " << f;
            // Clamp.
            EXPECT_EQ(1, nnCalcMotionFrame(&out, NN_MOTION_PLAY_CLAMP, s, e, f));
            // Clamping returns an input unchanged and does no arithmetic, so this comparison is
            // exact, unlike the two modes above.
            EXPECT_EQ(out, f < s ? s : (f > e ? e : f)) << "clamp " << f;
            // Trigger: only inside [start, end); the frame passes unchanged.
            EXPECT_EQ(s <= f && f < e ? 1 : 0,
                      nnCalcMotionFrame(&out, NN_MOTION_PLAY_TRIGGER, s, e, f));
            // Checked for live and dead frames alike: a trigger range that returns 0 still stores
            // the frame it was given.
            EXPECT_EQ(out, f);
            // No or several playback bits: no frame.
            EXPECT_EQ(0, nnCalcMotionFrame(&out, 0, s, e, f));
            EXPECT_EQ(0, nnCalcMotionFrame(&out, NN_MOTION_PLAY_REPEAT | NN_MOTION_PLAY_CLAMP, s,
                                           e, f));
            // out already held f before the two rejected calls, so what is required here is that
            // they put no other value in it.
            EXPECT_EQ(out, f);
        }
    }
}

TEST(nnMotionFrame, HandPickedFrames) {
    struct Case {
        uint32_t flags;
        float frame, out;
        int result;
    };
    // The motion runs over [0, 10] in every row. Repeat treats the end as the next start, so 10
    // maps to 0. Mirror folds over 20 frames: 21 leaves 1, and -2 becomes 18, which folds back to
    // 20 - 18 = 2.
    const Case cases[] = {
        {NN_MOTION_PLAY_REPEAT, 25, 5, 1},   {NN_MOTION_PLAY_REPEAT, -3, 7, 1},
        {NN_MOTION_PLAY_REPEAT, 10, 0, 1},   {NN_MOTION_PLAY_MIRROR, 12, 8, 1},
        {NN_MOTION_PLAY_MIRROR, 21, 1, 1},   {NN_MOTION_PLAY_MIRROR, -2, 2, 1},
        {NN_MOTION_PLAY_CLAMP, -5, 0, 1},    {NN_MOTION_PLAY_CLAMP, 15, 10, 1},
        {NN_MOTION_PLAY_TRIGGER, 10, 10, 0}, {NN_MOTION_PLAY_TRIGGER, 0, 0, 1},
        // The trigger interpolation kind stays live one trigger window past the end,
        // whatever the playback bits say.
        {NN_MOTION_IP_TRIGGER, 10.5f, 10.5f, 1},
        {NN_MOTION_IP_TRIGGER | NN_MOTION_PLAY_REPEAT, 11, 11, 0},
        {NN_MOTION_IP_TRIGGER, -0.5f, -0.5f, 0},
    };
    for (const Case& c : cases) {
        float out = 0;
        // The trigger interpolation rows need the global trigger window to be 1.0: 10.5 is then
        // still live, while 11 is exactly one window past the end and already dead. A test that
        // changes the window must put it back.
        EXPECT_EQ(c.result, nnCalcMotionFrame(&out, c.flags, 0, 10, c.frame))
            << std::hex << c.flags << std::dec << " frame " << c.frame;
        EXPECT_FLOAT_EQ(c.out, out) << std::hex << c.flags << std::dec << " frame " << c.frame;
    }
}

// ---- interpolators

TEST(nnMotionKey, FloatAndIntegerFormatsBeforeOnBetweenAndPast) {
    // The first components of f1, f2 and f3 are the same, as are those of a1 and a3, so a single
    // expected column serves the one-, two- and three-component interpolators.
    const NNS_MOTION_KEY_F1 f1[] = {{10, 1}, {20, 3}, {30, -1}};
    const NNS_MOTION_KEY_F3 f3[] = {{10, {1, 10, -4}}, {20, {3, 20, 0}}, {30, {-1, 0, 4}}};
    const NNS_MOTION_KEY_F2 f2[] = {{10, {1, 10}}, {20, {3, 20}}, {30, {-1, 0}}};
    // The last key is -101 and not -100 so that the final segment yields fractions. At frame 25
    // the exact value is 99.5 and 99 is expected; at 29 it is -60.9, where truncation gives -60
    // but rounding down would give -61.
    const NNS_MOTION_KEY_A32_1 a1[] = {{10, 100}, {20, 300}, {30, -101}};
    const NNS_MOTION_KEY_A32_3 a3[] = {{10, {100, 0, 7}}, {20, {300, -40, 7}}, {30, {-101, 0, 9}}};
    // The middle value is above the signed 32-bit maximum, so an interpolator that went through
    // int32_t would turn it negative.
    const NNS_MOTION_KEY_U1 u1[] = {{10, 100}, {20, 4000000000u}, {30, 0}};
    struct Case {
        float frame;
        float lin;    // F1 linear (and first components), constant value below
        float con;
    };
    // A frame exactly on a key already belongs to that key: at 20 the constant column changes from
    // 1 to 3. Linear at 29 is 3 - 4 * 0.9 = -0.6. Frames outside the keys hold the nearest end
    // value, even at magnitudes an integer cannot represent.
    const Case cases[] = {
        {5, 1, 1},    {10, 1, 1},  {15, 2, 1}, {17.5f, 2.5f, 1}, {20, 3, 3},
        {25, 1, 3},   {29, -0.6f, 3}, {30, -1, -1}, {45, -1, -1}, {kNaN, 1, 1},
        {-1e30f, 1, 1}, {1e30f, -1, -1},
    };
    for (const Case& c : cases) {
        float v, v2[2], v3[3];
        nnInterpolateLinearF1(f1, 3, c.frame, &v);
        EXPECT_NEAR(v, c.lin, 1e-6f) << c.frame;
        nnInterpolateConstantF1(f1, 3, c.frame, &v);
        EXPECT_EQ(v, c.con) << c.frame;
        nnInterpolateLinearF2(f2, 3, c.frame, v2);
        EXPECT_NEAR(v2[0], c.lin, 1e-6f);
        nnInterpolateLinearF3(f3, 3, c.frame, v3);
        EXPECT_NEAR(v3[0], c.lin, 1e-6f);
        int32_t a;
        nnInterpolateLinearA32_1(a1, 3, c.frame, &a);
        // Values 100x, with -101 at the end: truncation toward zero.
        const float expect = c.frame >= 20 && c.frame < 30 ? 300 - 401 * (c.frame - 20) / 10
                                                            : 100 * c.lin;
        // NaN fails both range comparisons, so its expected value comes from the 100 * lin branch
        // and is the first key's 100. Frames from 30 onward bypass the formula, since 100 * -1
        // would miss the last key by one.
        EXPECT_EQ(a, std::trunc(c.frame >= 30 ? -101.0f : expect)) << c.frame;
        int32_t a3v[3];
        nnInterpolateLinearA32_3(a3, 3, c.frame, a3v);
        EXPECT_EQ(a3v[0], a) << c.frame;
        nnInterpolateConstantA32_3(a3, 3, c.frame, a3v);
        EXPECT_EQ(a3v[0], c.con == 1 ? 100 : (c.con == 3 ? 300 : -101)) << c.frame;
    }
    float v3[3];
    nnInterpolateLinearF3(f3, 3, 15, v3);
    // The other components are checked by hand halfway through the first segment, to show that
    // each is blended from its own pair: 10 and 20 give 15, -4 and 0 give -2.
    EXPECT_FLOAT_EQ(v3[1], 15);
    EXPECT_FLOAT_EQ(v3[2], -2);
    int32_t a3v[3];
    nnInterpolateLinearA32_3(a3, 3, 15, a3v);
    EXPECT_EQ(a3v[1], -20);
    EXPECT_EQ(a3v[2], 7);

    // Unsigned values beyond the signed range keep their magnitude.
    uint32_t u;
    nnInterpolateLinearU1(u1, 3, 20, &u);
    EXPECT_EQ(u, 4000000000u);
    nnInterpolateLinearU1(u1, 3, 25, &u);
    // Halfway from 4000000000 to 0. Single-precision floats near two billion are 128 apart, so the
    // tolerance allows two rounding steps.
    EXPECT_NEAR(static_cast<double>(u), 2000000000.0, 256.0);
    nnInterpolateConstantU1(u1, 3, 29.9f, &u);
    EXPECT_EQ(u, 4000000000u);
    nnInterpolateLinearU1(u1, 3, kNaN, &u);
    EXPECT_EQ(u, 100u);

    // A single key is returned for every frame.
    for (float f : {-5.0f, 10.0f, 99.0f, kNaN}) {
        // With a count of 1 there is no second key to blend towards, so the function has to return
        // before forming a segment. Only the first element of f1 may be used, although the array
        // holds more.
        nnInterpolateLinearF1(f1, 1, f, &v3[0]);
        EXPECT_EQ(v3[0], 1.0f);
    }
}

TEST(nnMotionKey, ShortAnglesTakeTheShortWay) {
    // From 0x7000 to -0x7000 the plain difference is -0xE000, which wraps to +0x2000 in 16 bits.
    // The blend therefore climbs through 0x8000: frame 2.5 gives 0x7800 and 7.5 gives 0x8800,
    // which reads as -0x7800. Without the wrap the midpoint would be 0.
    const NNS_MOTION_KEY_A16_1 k1[] = {{0, 0x7000}, {10, -0x7000}};
    const NNS_MOTION_KEY_A16_3 k3[] = {{0, {0x7000, 0, -100}}, {10, {-0x7000, 1000, 100}}};
    struct Case {
        float frame;
        int16_t v;
    };
    // 0x8000 does not fit a positive int16_t, and brace initialization rejects the narrowing,
    // hence the explicit cast.
    const Case cases[] = {
        {-3, 0x7000},  {0, 0x7000}, {2.5f, 0x7800}, {5, static_cast<int16_t>(0x8000)},
        {7.5f, -0x7800}, {10, -0x7000}, {12, -0x7000}, {kNaN, 0x7000},
    };
    for (const Case& c : cases) {
        int16_t v, v3[3];
        nnInterpolateLinearA16_1(k1, 2, c.frame, &v);
        EXPECT_EQ(v, c.v) << c.frame;
        nnInterpolateLinearA16_3(k3, 2, c.frame, v3);
        EXPECT_EQ(v3[0], c.v) << c.frame;
    }
    int16_t v3[3];
    nnInterpolateLinearA16_3(k3, 2, 5, v3);
    // These components have differences that fit in 16 bits, so they blend in the ordinary way: 0
    // to 1000 gives 500, and -100 to 100 gives 0.
    EXPECT_EQ(v3[1], 500);
    EXPECT_EQ(v3[2], 0);
    // The search truncates the frame: 9.9 still finds key 0, 10.0 the last key.
    int16_t v;
    nnInterpolateConstantA16_1(k1, 2, 9.9f, &v);
    EXPECT_EQ(v, 0x7000);
    nnInterpolateConstantA16_1(k1, 2, 10.0f, &v);
    EXPECT_EQ(v, -0x7000);
    nnInterpolateConstantA16_3(k3, 2, 10.0f, v3);
    EXPECT_EQ(v3[1], 1000);
    // Frames beyond 16 bits wrap rather than overflow.
    nnInterpolateConstantA16_1(k1, 2, 65536.0f + 3.0f, &v);
    // 65539 keeps only 3 in its low 16 bits, which lies in the first key's span. Without the wrap
    // the frame would be past the last key and the result would be -0x7000.
    EXPECT_EQ(v, 0x7000);
}

TEST(nnMotionKey, ConstantS32SearchesWithTruncatedFrame) {
    const NNS_MOTION_KEY_S32_1 k[] = {{-2, 7}, {3, -9}, {4, 11}};
    struct Case {
        float frame;
        int32_t v;
    };
    // Truncation keeps 2.99 on the key at -2 and 3.99 on the key at 3. The large frame shows the
    // 16-bit wrap: 1e9 is 0x3B9ACA00, whose low half 0xCA00 is -13824 when signed. That lies
    // before the first key, so 7 is expected and not the last key's 11.
    const Case cases[] = {{-5, 7}, {-2.9f, 7}, {2.99f, 7}, {3.0f, -9}, {3.99f, -9},
                          {4, 11}, {1e9f, 7}, {kNaN, 7}};
    for (const Case& c : cases) {
        int32_t v;
        nnInterpolateConstantS32_1(k, 3, c.frame, &v);
        EXPECT_EQ(v, c.v) << c.frame;
    }
}

// Reference solve: bisection in double precision over the Bezier frame curve.
double BisectBezier(double f0, double h0, double f1, double h1, double frame) {
    // The root stays between lo and hi, which holds only while the frame curve rises with t. h0
    // and h1 are offsets from their own key frames, so the inner control points are f0 + h0 and f1
    // + h1.
    double lo = 0, hi = 1;
    // Sixty halvings shrink the interval to 2^-60, finer than double precision resolves near 1, so
    // the reference adds no meaningful error to the comparison.
    for (int i = 0; i < 60; ++i) {
        const double t = (lo + hi) / 2, u = 1 - t;
        const double x = u * u * u * f0 + 3 * u * u * t * (f0 + h0) + 3 * u * t * t * (f1 + h1) +
                         t * t * t * f1;
        (x < frame ? lo : hi) = t;
    }
    return (lo + hi) / 2;
}

TEST(nnMotionKey, BezierSolveAgreesWithBisection) {
    struct Handles {
        float f0, h0, f1, h1;
    };
    // Any row added here must keep the frame curve increasing, or the bisection has no single
    // answer. The last row does so even though its inner control points, 106 and 102, are out of
    // order.
    const Handles cases[] = {
        {0, 10.0f / 3, 10, -10.0f / 3},  // even spacing: x(t) linear
        {0, 2, 10, -5},
        {5, 0.1f, 25, -0.1f},             // flat ends: Newton stalls near them
        {-10, 9.9f, 0, -0.01f},
        {0, 0, 30, 0},
        {100, 6, 130, -28},
    };
    for (const Handles& h : cases) {
        const float len = h.f1 - h.f0;
        // Both end frames are included, because i = 0 and i = 40 land on the keys themselves.
        for (int i = 0; i <= 40; ++i) {
            const float frame = h.f0 + len * i / 40.0f;
            const float t = nnSolveBezier(h.f0, h.h0, h.f1, h.h1, frame);
            const double ref = BisectBezier(h.f0, h.h0, h.f1, h.h1, frame);
            // The tolerance applies to the curve parameter t and not to a frame or a value. Only
            // in the evenly spaced row is t simply frame / 10.
            EXPECT_NEAR(t, ref, 2e-3) << h.f0 << "," << h.h0 << " frame " << frame;
        }
    }
}

TEST(nnMotionKey, BezierAndSplineWithHandlesOnTheChordAreLinear) {
    // Control points of value = 2 * frame + 1: any handle spacing along the chord
    // gives the straight line once the frame curve is solved.
    const NNS_MOTION_KEY_BEZIER_F1 bz[] = {{0, 1, -1, -2, 2, 4}, {10, 21, -5, -10, 1, 2},
                                           {20, 41, -3, -6, 3, 6}};
    // The first handle pair of a key points back in time and the second forward, each as frame
    // offset then value offset. Both used handles have the slope of the chord: 400 / 2 and -1000 /
    // -5 are 200 per frame.
    const NNS_MOTION_KEY_BEZIER_A32_1 ba[] = {{0, 1000, 0, 0, 2, 400}, {10, 3000, -5, -1000, 0, 0}};
    // Spline keys carry two slopes in value units per frame instead of handles. The chord rises 20
    // over 10 frames, so 2 on both sides reproduces the straight line.
    const NNS_MOTION_KEY_SISPLINE_F1 si[] = {{0, 1, 2, 2}, {10, 21, 2, 2}, {20, 41, 2, 2}};
    const NNS_MOTION_KEY_SISPLINE_A32_1 sa[] = {{0, 1000, 200, 200}, {10, 3000, 200, 200}};
    for (float f : {-4.0f, 0.0f, 0.5f, 3.3f, 7.0f, 9.99f, 10.0f, 13.0f, 19.0f, 20.0f, 33.0f}) {
        // Outside the keys the curves hold their end values and do not extrapolate, so the
        // expected line is evaluated at the clamped frame.
        const float clamped = std::fmin(std::fmax(f, 0.0f), 20.0f);
        float v;
        nnInterpolateBezierF1(bz, 3, f, &v);
        // Looser than the spline check below because the Bezier value depends on a numeric solve
        // for t, while the spline gets its parameter directly from the frame.
        EXPECT_NEAR(v, 2 * clamped + 1, 2e-3f) << f;
        nnInterpolateSISplineF1(si, 3, f, &v);
        EXPECT_NEAR(v, 2 * clamped + 1, 1e-4f) << f;
        // The integer tables end at frame 10, not 20, so they need their own clamp: at 13 the
        // expected value is still 3000. Their tolerance of 1 covers the conversion to an integer.
        const float c10 = std::fmin(clamped, 10.0f);
        int32_t a;
        nnInterpolateBezierA32_1(ba, 2, f, &a);
        EXPECT_NEAR(a, 1000 + 200 * c10, 1.0f) << f;
        nnInterpolateSISplineA32_1(sa, 2, f, &a);
        EXPECT_NEAR(a, 1000 + 200 * c10, 1.0f) << f;
    }
    float v;
    nnInterpolateBezierF1(bz, 3, kNaN, &v);
    EXPECT_EQ(v, 1.0f);
}

TEST(nnMotionKey, SplineWithFlatSlopesIsSmoothstep) {
    const NNS_MOTION_KEY_SISPLINE_F1 f[] = {{0, 0, 0, 0}, {8, 64, 0, 0}};
    const NNS_MOTION_KEY_SISPLINE_A16_1 a[] = {{0, 0x7000, 0, 0}, {8, -0x7000, 0, 0}};
    for (float frame : {0.0f, 2.0f, 4.0f, 6.0f, 7.5f}) {
        const float u = frame / 8;
        // A Hermite segment with zero slopes reduces to u * u * (3 - 2 * u). At frame 2, u is 0.25
        // and s is 0.15625, so the float spline gives 10.
        const float s = u * u * (3 - 2 * u);
        float v;
        nnInterpolateSISplineF1(f, 2, frame, &v);
        EXPECT_NEAR(v, 64 * s, 1e-4f) << frame;
        // Short angles: 0x2000 units the short way through 0x8000.
        int16_t w;
        nnInterpolateSISplineA16_1(a, 2, frame, &w);
        // The fraction is dropped from the offset before the start angle is added, and the cast
        // then wraps the sum to 16 bits. Frame 2 gives 0x7000 + 0x500 = 0x7500; frame 4 reaches
        // 0x8000, which becomes the most negative short.
        EXPECT_EQ(w, static_cast<int16_t>(0x7000 + static_cast<int>(0x2000 * s))) << frame;
    }
}

NNS_QUATERNION Q(const glm::quat& g) { return {g.x, g.y, g.z, g.w}; }
// glm's quaternion constructor takes w first, while NNS_QUATERNION is filled x, y, z, w. Passing
// the components straight through would give another rotation.
glm::quat G(const NNS_QUATERNION& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// The same rotation whatever the sign.
void ExpectSameRotation(const NNS_QUATERNION& a, const glm::quat& b, float tol, const char* what,
                        float frame = 0) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. Its size is the
    // cosine of half the angle between the two: a tolerance of 1e-3 admits about 5 degrees. Both
    // sides are normalized first, so a wrong length is not detected here.
    const float d = std::fabs(glm::dot(glm::normalize(G(a)), glm::normalize(b)));
    EXPECT_NEAR(d, 1.0f, tol) << what << " frame " << frame;
}

TEST(nnMotionKey, QuaternionBlendsAgainstGlm) {
    const glm::quat g[] = {
        glm::angleAxis(0.0f, glm::vec3(0, 0, 1)),
        glm::angleAxis(0.9f, glm::normalize(glm::vec3(1, 2, 0.5f))),
        glm::angleAxis(-1.7f, glm::normalize(glm::vec3(-0.3f, 1, 2))),
        glm::angleAxis(2.5f, glm::normalize(glm::vec3(0, -1, 1))),
    };
    NNS_MOTION_KEY_QUAT_4 keys[4];
    for (int i = 0; i < 4; ++i) {
        keys[i] = {static_cast<float>(10 * i), Q(g[i])};
    }
    // 1.25 is exact in binary, so the sweep lands precisely on the keys at 0, 10, 20 and 30 as
    // well as beyond both ends.
    for (float frame = -5; frame <= 35; frame += 1.25f) {
        // Capping at 29.999 keeps frame 30 and later in segment 2. Segment 3 would make g[seg + 1]
        // read past the array. The clamp on t then holds the end rotations.
        const int seg = static_cast<int>(std::fmin(std::fmax(frame, 0.0f), 29.999f) / 10);
        const float t = std::fmin(std::fmax((frame - 10 * seg) / 10, 0.0f), 1.0f);
        const glm::quat ref = glm::slerp(g[seg], g[seg + 1], t);
        NNS_QUATERNION q;
        nnInterpolateSlerpQuat_4(keys, 4, frame, &q);
        // The renderer's slerp is an approximation: about 3 degrees off at worst
        // over these wide arcs.
        ExpectSameRotation(q, ref, 1e-3f, "slerp", frame);
        nnInterpolateLerpQuat_4(keys, 4, frame, &q);
        // The second quaternion is negated when the pair lies in opposite hemispheres, so the
        // blend takes the short way. The last pair needs this: its dot product is about -0.015.
        const float side = glm::dot(g[seg], g[seg + 1]) > 0 ? 1.0f : -1.0f;
        ExpectSameRotation(q, glm::normalize(g[seg] * (1 - t) + g[seg + 1] * (side * t)), 1e-5f,
                           "lerp", frame);
        nnInterpolateSquadQuat_4(keys, 4, frame, &q);
        if (seg == 1) {
            // The inner segment runs the squad of both neighbours' control points.
            NNS_QUATERNION s1, s2, r;
            // Each control point is built from a key and its two neighbours: s1 belongs to key 1
            // and s2 to key 2. The end segments lack one neighbour, which is why they are compared
            // with plain slerp in the other branch.
            nnSplineQuaternion(&s1, &keys[0].value, &keys[1].value, &keys[2].value);
            nnSplineQuaternion(&s2, &keys[1].value, &keys[2].value, &keys[3].value);
            nnSquadQuaternion(&r, &keys[1].value, &s1, &s2, &keys[2].value, t);
            // Compared bit for bit, so the interpolator must do the same operations in the same
            // order as these calls, with the same t.
            EXPECT_EQ(0, std::memcmp(&q, &r, sizeof(q))) << frame;
        } else {
            NNS_QUATERNION r;
            nnInterpolateSlerpQuat_4(keys, 4, frame, &r);
            EXPECT_EQ(0, std::memcmp(&q, &r, sizeof(q))) << "squad end segment " << frame;
        }
        nnInterpolateConstantQuat_4(keys, 4, frame, &q);
        ExpectSameRotation(q, g[frame < 0 ? 0 : std::min(3, static_cast<int>(frame / 10))], 1e-6f,
                           "constant");
    }
    NNS_QUATERNION q;
    nnInterpolateSquadQuat_4(keys, 4, kNaN, &q);
    ExpectSameRotation(q, g[0], 1e-6f, "NaN");
}

TEST(nnMotionKey, EulerKeysBecomeQuaternionsInTheNodesOrder) {
    const int ax = 0x1000, ay = -0x2400, az = 0x0C00;
    struct Order {
        uint32_t order;
        void (*make)(NNS_QUATERNION*, int, int, int);
    };
    const Order orders[] = {{0, nnMakeRotateXYZQuaternion},
                            {NN_ROTATE_ORDER_XZY, nnMakeRotateXZYQuaternion},
                            {NN_ROTATE_ORDER_ZXY, nnMakeRotateZXYQuaternion},
                            // Compared for equality, not masked.
                            {NN_ROTATE_ORDER_ZXY | 0x100, nnMakeRotateXYZQuaternion},
                            {0x200, nnMakeRotateXYZQuaternion}};
    // The first key is all zeros and the second holds the angles under test, so a frame at or past
    // 10 must give the converted second key exactly, and a frame before 0 the identity.
    const NNS_MOTION_KEY_A32_3 k32[] = {{0, {0, 0, 0}}, {10, {ax, ay, az}}};
    const NNS_MOTION_KEY_A16_3 k16[] = {{0, {0, 0, 0}}, {10, {ax, ay, az}}};
    for (const Order& o : orders) {
        NNS_QUATERNION expect, q;
        o.make(&expect, ax, ay, az);
        nnRotXYZtoQuat(&q, ax, ay, az, o.order);
        EXPECT_EQ(0, std::memcmp(&q, &expect, sizeof(q))) << o.order;
        nnInterpolateSlerpA32_3(k32, 2, 10, &q, o.order);
        EXPECT_EQ(0, std::memcmp(&q, &expect, sizeof(q))) << o.order;
        // With only two keys there is no inner segment for a squad, and frame 50 is past the end,
        // so this covers the short-angle path holding its last key.
        nnInterpolateSquadA16_3(k16, 2, 50, &q, o.order);
        EXPECT_EQ(0, std::memcmp(&q, &expect, sizeof(q))) << o.order;
        nnInterpolateLerpA32_3(k32, 2, -1, &q, o.order);
        // Zero tolerance works because zero angles convert to an exact identity, whose dot product
        // with the reference is exactly 1.
        ExpectSameRotation(q, glm::quat(1, 0, 0, 0), 0.0f, "lerp before");
    }
    // Halfway about one axis is half the angle.
    const NNS_MOTION_KEY_A16_3 x16[] = {{0, {0, 0, 0}}, {10, {0x4000, 0, 0}}};
    NNS_QUATERNION q;
    nnInterpolateSlerpA16_3(x16, 2, 5, &q, 0);
    // 0x10000 units make a full turn, so 0x4000 is 90 degrees and the halfway frame must give 45
    // degrees, or 0.78539816 radians.
    ExpectSameRotation(q, glm::angleAxis(0.78539816f, glm::vec3(1, 0, 0)), 1e-4f, "half turn");
}

TEST(nnMotionKey, TriggerFiresInsideItsWindow) {
    const NNS_MOTION_KEY_U1 k[] = {{10, 0xAB}, {20, 0xCD}};
    struct Case {
        float window, frame;
        int fired;
        uint32_t v;
    };
    // The far edge of the window is included: with window 1, frame 11 still fires the key at 10,
    // but 11.5 does not. A frame before the first key also fires it, as 5 does, because only the
    // distance past the key is limited.
    const Case cases[] = {
        {1.0f, 10, 1, 0xAB},   {1.0f, 11, 1, 0xAB},   {1.0f, 11.5f, 0, 0},
        {1.0f, 5, 1, 0xAB},    {1.0f, 20.5f, 1, 0xCD}, {1.0f, 22, 0, 0},
        {3.0f, 12.9f, 1, 0xAB}, {0.25f, 10.5f, 0, 0},
    };
    for (const Case& c : cases) {
        nnSetNodeUserMotionTriggerTime(c.window);
        // The filler shows that a trigger that does not fire still writes its output, setting it
        // to 0.
        uint32_t v = 0x5555;
        EXPECT_EQ(c.fired, nnInterpolateTriggerU1(k, 2, c.frame, &v)) << c.frame;
        EXPECT_EQ(c.v, v) << c.frame;
    }
    // The window is global state. The frame mapping and user data tests expect 1.0, so leaving
    // another value here would make their results depend on test order.
    nnSetNodeUserMotionTriggerTime(1.0f);
}

// ---- channel evaluators

const NNS_MOTION_KEY_F1 kF1[] = {{0, 1}, {10, 3}};
const NNS_MOTION_KEY_F3 kF3[] = {{0, {1, 2, 3}}, {10, {3, 4, 5}}};
// Handles and slopes in these tables follow the chord, so Bezier and spline keys give the same
// midpoint as linear ones: 2 for the float tables and 200 for the angles. That lets the channel
// tests evaluate at frame 5 with round results.
const NNS_MOTION_KEY_BEZIER_F1 kBzF1[] = {{0, 1, 0, 0, 1, 0.2f}, {10, 3, -1, -0.2f, 0, 0}};
const NNS_MOTION_KEY_SISPLINE_F1 kSiF1[] = {{0, 1, 0.2f, 0.2f}, {10, 3, 0.2f, 0.2f}};
const NNS_MOTION_KEY_A32_1 kA32[] = {{0, 100}, {10, 300}};
const NNS_MOTION_KEY_BEZIER_A32_1 kBzA32[] = {{0, 100, 0, 0, 1, 20}, {10, 300, -1, -20, 0, 0}};
const NNS_MOTION_KEY_SISPLINE_A32_1 kSiA32[] = {{0, 100, 20, 20}, {10, 300, 20, 20}};
const NNS_MOTION_KEY_A16_1 kA16[] = {{0, 100}, {10, 300}};
const NNS_MOTION_KEY_SISPLINE_A16_1 kSiA16[] = {{0, 100, 20, 20}, {10, 300, 20, 20}};
const NNS_MOTION_KEY_A32_3 kA32x3[] = {{0, {100, 0, 0}}, {10, {300, 0, 0}}};
const NNS_MOTION_KEY_A16_3 kA16x3[] = {{0, {100, 0, 0}}, {10, {300, 0, 0}}};
const NNS_MOTION_KEY_QUAT_4 kQuat[] = {{0, {0, 0, 0, 1}}, {10, {1, 0, 0, 0}}};
const NNS_MOTION_KEY_U1 kU1[] = {{0, 100}, {10, 300}};
const NNS_MOTION_KEY_S32_1 kS32[] = {{0, 0}, {5, 1}};

// The record only points at the keys, so the array must outlive it. The default count matches the
// two-key tables above; a shorter array must pass its own. Zero initialization supplies the start
// frames.
NNS_SUBMOTION Sub(uint32_t channel, uint32_t kind, const void* keys, int32_t count = 2) {
    NNS_SUBMOTION s = {};
    s.channel = channel;
    // A playback bit shares the word with the interpolation kind, as in stored data, so the
    // evaluators have to pick the kind out and cannot compare the whole word.
    s.interp = kind | NN_MOTION_PLAY_CLAMP;
    s.end = 10;
    s.loopEnd = 10;
    s.keyCount = count;
    s.keys = const_cast<void*>(keys);
    return s;
}

constexpr float kUnset = -777.0f;

TEST(nnMotionChannels, TranslateAndScaleTable) {
    struct Case {
        uint32_t channel, kind;
        const void* keys;
        int result;
        float out[3];  // kUnset where nothing is written
    };
    const uint32_t T = NN_MOTION_CH_TRANSLATE, X = NN_MOTION_CH_TRANSLATE_X,
                   Y = NN_MOTION_CH_TRANSLATE_Y, Z = NN_MOTION_CH_TRANSLATE_Z;
    // A channel must name one axis or all three: X | Y is refused, as is a rotation channel. The
    // three-component channel also refuses Bezier. A refusal returns 0 and leaves all of the
    // output untouched.
    const Case cases[] = {
        {T, NN_MOTION_IP_LINEAR, kF3, 1, {2, 3, 4}},
        {T, NN_MOTION_IP_CONSTANT, kF3, 1, {1, 2, 3}},
        {T, NN_MOTION_IP_BEZIER, kF3, 0, {kUnset, kUnset, kUnset}},
        {X, NN_MOTION_IP_LINEAR, kF1, 1, {2, kUnset, kUnset}},
        {Y, NN_MOTION_IP_CONSTANT, kF1, 1, {kUnset, 1, kUnset}},
        {Z, NN_MOTION_IP_BEZIER, kBzF1, 1, {kUnset, kUnset, 2}},
        {X, NN_MOTION_IP_SISPLINE, kSiF1, 1, {2, kUnset, kUnset}},
        {X, NN_MOTION_IP_SLERP, kF1, 0, {kUnset, kUnset, kUnset}},
        {X | Y, NN_MOTION_IP_LINEAR, kF1, 0, {kUnset, kUnset, kUnset}},
        {NN_MOTION_CH_ROTATE_X, NN_MOTION_IP_LINEAR, kF1, 0, {kUnset, kUnset, kUnset}},
    };
    for (const Case& c : cases) {
        // The scale channels are the translation channels shifted by 7 bits.
        for (int scale = 0; scale < 2; ++scale) {
            // Only the translation bits move. The rotation channel keeps its value, so the scale
            // evaluator is also tested with a channel that is not its own.
            const uint32_t ch = scale ? (c.channel & T) << 7 | (c.channel & ~T) : c.channel;
            const NNS_SUBMOTION s = Sub(ch, c.kind, c.keys);
            float out[3] = {kUnset, kUnset, kUnset};
            const int r = scale ? nnCalcMotionScale(&s, 5, out) : nnCalcMotionTranslate(&s, 5, out);
            EXPECT_EQ(c.result, r) << std::hex << ch << " kind " << c.kind;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(out[i], c.out[i], 1e-4f) << std::hex << ch << " component " << i;
            }
            // A null output must give 0 even for rows that otherwise succeed.
            EXPECT_EQ(0, scale ? nnCalcMotionScale(&s, 5, nullptr)
                               : nnCalcMotionTranslate(&s, 5, nullptr));
        }
    }
}

TEST(nnMotionChannels, RotateTable) {
    const uint32_t A16 = NN_MOTION_CH_ANGLE16, A32 = NN_MOTION_CH_ANGLE32;
    const uint32_t RX = NN_MOTION_CH_ROTATE_X, RY = NN_MOTION_CH_ROTATE_Y,
                   RXYZ = NN_MOTION_CH_ROTATE_XYZ, RQ = NN_MOTION_CH_QUATERNION;
    // A pattern that no row expects as a real result, so a component written by mistake shows up
    // in the comparison.
    constexpr int32_t U = 0x7E7E7E7E;  // untouched angle
    struct Case {
        uint32_t channel, kind;
        const void* keys;
        int result;
        int32_t angles[3];
        bool quat;  // quaternion written
    };
    // The result tells the caller which output to read: 1 means the Euler angles, 2 the
    // quaternion, and 0 that the channel and kind are not supported together. Three-axis Euler
    // keys give a quaternion for slerp, lerp and squad, but angles for linear and constant.
    const Case cases[] = {
        {RX | A32, NN_MOTION_IP_LINEAR, kA32, 1, {200, U, U}, false},
        {RY | A32, NN_MOTION_IP_CONSTANT, kA32, 1, {U, 100, U}, false},
        {RX | A32, NN_MOTION_IP_BEZIER, kBzA32, 1, {200, U, U}, false},
        {RX | A32, NN_MOTION_IP_SISPLINE, kSiA32, 1, {200, U, U}, false},
        {RX | A32, NN_MOTION_IP_SLERP, kA32, 0, {U, U, U}, false},
        {RX | A16, NN_MOTION_IP_LINEAR, kA16, 1, {200, U, U}, false},
        {RX | A16, NN_MOTION_IP_SISPLINE, kSiA16, 1, {200, U, U}, false},
        // Short angles report an unsupported kind as handled and write nothing.
        {RX | A16, NN_MOTION_IP_BEZIER, kA16, 1, {U, U, U}, false},
        {RXYZ | A32, NN_MOTION_IP_LINEAR, kA32x3, 1, {200, 0, 0}, false},
        {RXYZ | A16, NN_MOTION_IP_CONSTANT, kA16x3, 1, {100, 0, 0}, false},
        {RXYZ | A32, NN_MOTION_IP_SLERP, kA32x3, 2, {U, U, U}, true},
        {RXYZ | A16, NN_MOTION_IP_SQUAD, kA16x3, 2, {U, U, U}, true},
        {RXYZ | A16, NN_MOTION_IP_LERP, kA16x3, 2, {U, U, U}, true},
        {RXYZ | A32, NN_MOTION_IP_BEZIER, kA32x3, 0, {U, U, U}, false},
        {RQ, NN_MOTION_IP_LINEAR, kQuat, 0, {U, U, U}, false},
        {RQ, NN_MOTION_IP_CONSTANT, kQuat, 2, {U, U, U}, true},
        {RQ, NN_MOTION_IP_SLERP, kQuat, 2, {U, U, U}, true},
        {RQ, NN_MOTION_IP_SQUAD, kQuat, 2, {U, U, U}, true},
        {RX | RQ, NN_MOTION_IP_CONSTANT, kQuat, 0, {U, U, U}, false},
        {NN_MOTION_CH_TRANSLATE, NN_MOTION_IP_LINEAR, kA32, 0, {U, U, U}, false},
    };
    for (const Case& c : cases) {
        const NNS_SUBMOTION s = Sub(c.channel, c.kind, c.keys);
        int32_t angles[3] = {U, U, U};
        // No component of a unit quaternion can be 9, so a changed x is enough to show that the
        // quaternion was written.
        NNS_QUATERNION q = {9, 9, 9, 9};
        EXPECT_EQ(c.result, nnCalcMotionRotate(&s, 5, angles, &q, 0))
            << std::hex << c.channel << " kind " << c.kind;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(angles[i], c.angles[i]) << std::hex << c.channel << " kind " << c.kind;
        }
        EXPECT_EQ(c.quat, q.x != 9) << std::hex << c.channel << " kind " << c.kind;
    }
    // A short-angle result is sign-extended into the 32-bit field.
    const NNS_MOTION_KEY_A16_1 neg[] = {{0, -300}};
    const NNS_SUBMOTION s = Sub(RX | A16, NN_MOTION_IP_CONSTANT, neg, 1);
    int32_t angles[3] = {U, U, U};
    NNS_QUATERNION q;
    nnCalcMotionRotate(&s, 5, angles, &q, 0);
    // -300 is 0xFED4 in 16 bits. Zero extension would give 65236, and writing only the low half
    // would leave the filler in the upper one.
    EXPECT_EQ(angles[0], -300);
}

// The callback receives only the record, so the list it appends to has to be reached through a
// global. It must point at a live vector for as long as Record is registered.
std::vector<NNS_USERMOTION_CALLBACK_VAL>* gCalls;
void Record(NNS_USERMOTION_CALLBACK_VAL* v) { gCalls->push_back(*v); }

TEST(nnMotionChannels, UserDataAndHide) {
    const uint32_t U = NN_MOTION_CH_USER_U32, F = NN_MOTION_CH_USER_FLOAT;
    NNS_USERMOTION_CALLBACK_VAL val;
    std::memset(&val, 0x33, sizeof(val));
    const NNS_USERMOTION_CALLBACK_VAL before = val;
    NNS_SUBMOTION s = Sub(U, NN_MOTION_IP_LINEAR, kU1);
    // The callback is global too, so this holds only if earlier tests cleared theirs. Without one,
    // the evaluator must return 0 and leave the record exactly as it was.
    ASSERT_EQ(nullptr, nnGetNodeUserMotionCallback());
    EXPECT_EQ(0, nnCalcMotionUserData(&val, &s, 5));
    EXPECT_EQ(0, std::memcmp(&val, &before, sizeof(val)));

    std::vector<NNS_USERMOTION_CALLBACK_VAL> calls;
    gCalls = &calls;
    nnSetNodeUserMotionCallback(Record);
    EXPECT_EQ(&Record, nnGetNodeUserMotionCallback());
    // Float user data is delivered as its raw bits in the unsigned value field, so the expected
    // numbers need the same reinterpretation: 2.0f becomes 0x40000000.
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    struct Case {
        uint32_t channel, kind;
        const void* keys;
        float frame;
        int result;
        uint32_t value;
    };
    // Unsupported kinds differ here from the translation channels: they return 1 with a value of
    // 0. Only a trigger outside its window returns 0, as at frame 5, five frames after the key at
    // 0.
    const Case cases[] = {
        {U, NN_MOTION_IP_LINEAR, kU1, 5, 1, 200},
        {U, NN_MOTION_IP_CONSTANT, kU1, 5, 1, 100},
        {U, NN_MOTION_IP_TRIGGER, kU1, 0.5f, 1, 100},
        {U, NN_MOTION_IP_TRIGGER, kU1, 5, 0, 0},
        {U, NN_MOTION_IP_BEZIER, kU1, 5, 1, 0},
        {F, NN_MOTION_IP_LINEAR, kF1, 5, 1, bits(2)},
        {F, NN_MOTION_IP_BEZIER, kBzF1, 0, 1, bits(1)},
        {F, NN_MOTION_IP_SISPLINE, kSiF1, 10, 1, bits(3)},
        {F, NN_MOTION_IP_SQUAD, kF1, 5, 1, 0},
    };
    for (const Case& c : cases) {
        s = Sub(c.channel, c.kind, c.keys);
        // Reset before each row so that an expected 0 proves the evaluator wrote it.
        val.value = 0xDEADBEEF;
        EXPECT_EQ(c.result, nnCalcMotionUserData(&val, &s, c.frame)) << c.channel << " " << c.kind;
        EXPECT_EQ(c.value, val.value) << c.channel << " " << c.kind;
    }
    EXPECT_TRUE(calls.empty());  // the evaluator fills the record; the walk calls back
    nnSetNodeUserMotionCallback(nullptr);

    struct HideCase {
        uint32_t kind;
        float frame;
        int result;
    };
    // Only constant keys can hide a node. At frame 5 the key value is 1, yet the linear and
    // trigger rows still expect 0, so an unsupported kind leaves the node visible.
    const HideCase hides[] = {{NN_MOTION_IP_CONSTANT, 2, 0}, {NN_MOTION_IP_CONSTANT, 5, 1},
                              {NN_MOTION_IP_CONSTANT, 5.9f, 1}, {NN_MOTION_IP_LINEAR, 5, 0},
                              {NN_MOTION_IP_TRIGGER, 5, 0}};
    for (const HideCase& h : hides) {
        s = Sub(NN_MOTION_CH_HIDE, h.kind, kS32);
        EXPECT_EQ(h.result, nnCalcMotionNodeHide(&s, h.frame)) << h.kind << " " << h.frame;
    }
}

}  // namespace
