/*
 * Checks the Spk math helpers against glm, against values worked in long double or by hand, and
 * against a replay of rand(). Angles are whole units, 65536 to a turn, and kUnitRad turns them
 * into radians for the reference side. Matrices are 16 floats stored column by column, so glm
 * results are copied over by FromGlm and compared element by element. Many helpers take an
 * optional source, and the tests run them both with one and in place, where the output is also the
 * input. The projection test alone needs an environment, which it gets through the arena fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "nn/SpkEnv.h"
#include "nn/SpkCamera.h"
#include "nn/SpkMath.h"
#include "tests/nn/SpkArena.h"

namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr float kUnitRad = float(2 * kPi / 65536); // radians of one angle unit

// Both sides store four floats per column, so a plain copy is enough and the translation lands in
// elements 12 to 14.
SpMatrix FromGlm(const glm::mat4& g)
{
    SpMatrix m;
    std::memcpy(m.m, glm::value_ptr(g), sizeof(m.m));
    return m;
}

// An affine matrix with every element distinct.
glm::mat4 Sample()
{
    // The uneven scale makes the inverse differ from the transpose, so mixing them up would show.
    // Column 3 is written last, which keeps the translation at exactly 5, 6, 7 for the tests that
    // compare it without tolerance.
    glm::mat4 g = glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    g = glm::scale(g, glm::vec3(1.5f, 0.5f, 2.0f));
    g[3] = glm::vec4(5, 6, 7, 1);
    return g;
}

void ExpectMatrixNear(const SpMatrix& a, const SpMatrix& b, float tol, const std::string& what)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], tol) << what << " element " << i;
    }
}

TEST(SpkMath, Scalars)
{
    struct Case {
        const char* what;
        float got;
        float expected;
    };
    // Negative inputs tell the rounding rules apart: RoundOff cuts toward zero (-1.5 gives -1)
    // while Floor goes down (-2). Fraction and Mod keep the sign of their first argument, so -7
    // mod 3 is -1 and not 2.
    const Case cases[] = {
        {"RoundOff(-1.5)", SpkRoundOff(-1.5f), -1.0f},
        {"RoundOff(2.75)", SpkRoundOff(2.75f), 2.0f},
        {"Floor(-1.5)", SpkFloor(-1.5f), -2.0f},
        {"Fraction(-1.25)", SpkFraction(-1.25f), -0.25f},
        {"Fraction(3.5)", SpkFraction(3.5f), 0.5f},
        {"Mod(-7, 3)", SpkMod(-7.0f, 3.0f), -1.0f},
        {"Mod(7.5, 2)", SpkMod(7.5f, 2.0f), 1.5f},
        {"Pow(2, 10)", SpkPow(2.0f, 10.0f), 1024.0f},
        {"Sqrt(2.25)", SpkSqrt(2.25f), 1.5f},
        {"Abs(-3)", SpkAbs(-3.0f), 3.0f},
        {"Sin(16384)", SpkSin(16384), 1.0f},
        {"Cos(32768)", SpkCos(32768), -1.0f},
        {"ArcTan2M(1, 0)", SpkArcTan2M(1.0f, 0.0f), float(kPi / 2)},
        {"ArcTan2M(-1, -1)", SpkArcTan2M(-1.0f, -1.0f), float(-3 * kPi / 4)},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
    }
    // 8192 units are an eighth of a turn, 45 degrees, where the tangent is 1; -5461 is just short
    // of -30 degrees.
    EXPECT_NEAR(SpkTan(8192), 1.0f, 1e-5f);
    EXPECT_NEAR(SpkTan(-5461), std::tan(-5461 * kUnitRad), 1e-6f);
    float s = 0, c = 0;
    SpkSinCos(&s, &c, 8192);
    EXPECT_NEAR(s, std::sqrt(0.5f), 1e-4f); // the renderer's table sine
    EXPECT_NEAR(c, std::sqrt(0.5f), 1e-4f);
}

TEST(SpkMath, AnglesInUnitsTruncateTowardZero)
{
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    // Expected values are radians * 65536 / (2 * pi) with the fraction dropped. Passing tan(0.001)
    // makes the arc tangent come back as 0.001 rad, and the negative twin tells truncation (-10)
    // from rounding down (-11).
    const Case cases[] = {
        {"ArcTan2(1, 0)", SpkArcTan2(1.0f, 0.0f), 16384},
        {"ArcTan2(-1, 0)", SpkArcTan2(-1.0f, 0.0f), -16384},
        {"ArcTan2(1, 1)", SpkArcTan2(1.0f, 1.0f), 8192},
        // 0.001 rad is 10.43 units: truncated, and toward zero below 0 too.
        {"ArcTan2(0.001, 1)", SpkArcTan2(std::tan(0.001f), 1.0f), 10},
        {"ArcTan2(-0.001, 1)", SpkArcTan2(-std::tan(0.001f), 1.0f), -10},
        {"ArcTan(1)", SpkArcTan(1.0f), 8192},
        {"ArcTan(-1)", SpkArcTan(-1.0f), -8192},
        {"ArcCos(0)", SpkArcCos(0.0f), 16384},
        {"ArcCos(0.5)", SpkArcCos(0.5f), 10922}, // 65536 / 6 = 10922.67
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }
}

TEST(SpkMath, AngleFoldedOntoTheHalfTurnAroundZero)
{
    struct Case {
        int angle;
        float expected; // radians with the same sine, in [-pi/2, pi/2]
    };
    // In quadrants 1 and 2 the fold uses sin(pi - a) = sin(a): 20480 units are 112.5 degrees and
    // become 67.5, 40960 are 225 and become -45. Quadrant 3 only loses a full turn, so 61440
    // units, 337.5 degrees, become -22.5.
    const Case cases[] = {
        {4096, 4096 * kUnitRad},                       // quadrant 0
        {20480, float(kPi) - 20480 * kUnitRad},        // quadrant 1
        {40960, float(kPi) - 40960 * kUnitRad},        // quadrant 2
        {61440, 61440 * kUnitRad - 2 * float(kPi)},    // quadrant 3
        {65536 + 4096, 4096 * kUnitRad},               // only the low 16 bits count
        {-4096, 61440 * kUnitRad - 2 * float(kPi)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(_Ang2ClampPai(c.angle), c.expected, 1e-5f) << c.angle;
        // The sine of the unfolded angle is a second check that does not rely on the table's own
        // quadrant formulas.
        EXPECT_NEAR(std::sin(_Ang2ClampPai(c.angle)), std::sin(c.angle * kUnitRad), 1e-4f) << c.angle;
    }
}

TEST(SpkMath, RandomNumbersFollowRand)
{
    // The same seed gives the same draws of rand() the formulas are built on.
    for (unsigned int seed : {0u, 1u, 12345u}) {
        // The 200 draws are recorded first, then the seed is set again so the helpers see the same
        // sequence. Each helper call must use exactly one rand(), or every later comparison would
        // be shifted.
        std::srand(seed);
        int ks[200];
        for (int& k : ks) k = std::rand();
        std::srand(seed);
        for (int i = 0; i < 100; ++i) {
            // The draw gives k from 1 to 100, and k = 100 is replaced by half the range, so the
            // full 10.0 is not returned. The comparison is exact, so the division and
            // multiplication must stay in this order.
            const int k = ks[i] % 100 + 1;
            const float expected = k == 100 ? 5.0f : float(k) / 100.0f * 10.0f;
            EXPECT_EQ(SpkRandom(10.0f), expected) << "seed " << seed << " draw " << i;
        }
        for (int i = 100; i < 200; ++i) {
            // The scaled draw runs from 0 to 7 inclusive: a remainder of 29999 gives 29999 * 7 /
            // 29999 = 7. The final modulo folds that top value back to 0 and keeps the answer
            // below the range.
            const unsigned int v = unsigned(float(ks[i] % 30000) * 7.0f / 29999.0f);
            EXPECT_EQ(SpkRandomI(7), v % 7) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(SpkMath, RandomRanges)
{
    std::srand(99);
    // Floats work as keys here because equal draws go through the same arithmetic and give the
    // same bits. The 100 possible draws make 99 keys, as k = 50 and k = 100 both give 5.0.
    std::map<float, int> counts;
    for (int i = 0; i < 20000; ++i) {
        const float r = SpkRandom(10.0f);
        ASSERT_NE(r, 10.0f);
        ASSERT_GE(r, 0.1f - 1e-6f);
        counts[r]++;
    }
    EXPECT_EQ(counts.size(), 99u); // 0.1 .. 9.9
    // 5.0 comes twice as often as the others (about 400 against 200 in 20000).
    EXPECT_GT(counts[5.0f], 300);
    // The key is worked out with the same steps as the draw k = 20, so it matches bit for bit. A
    // key that missed would be inserted with count 0 and fail the lower bound below.
    EXPECT_LT(counts[20.0f / 100.0f * 10.0f], 300);
    EXPECT_GT(counts[20.0f / 100.0f * 10.0f], 100);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(SpkRandomI(1), 0u);
        ASSERT_LT(SpkRandomI(3), 3u);
        // The float range leaves out both ends, while the integer range includes its lower end and
        // leaves out the upper: 10 to 13 for (10, 14).
        const float r = SpkRandomRange(-2.0f, 3.0f);
        ASSERT_GT(r, -2.0f);
        ASSERT_LT(r, 3.0f);
        const int ri = SpkRandomRangeI(10.0f, 14.0f);
        ASSERT_GE(ri, 10);
        ASSERT_LT(ri, 14);
    }
    // A zero range would divide by zero: it answers 0.
    EXPECT_EQ(SpkRandomI(0), 0u);
}

TEST(SpkMath, VectorsAgainstLongDouble)
{
    SpVector a = V(1.5f, -2.0f, 3.25f, 9.0f), b = V(-4.0f, 0.5f, 2.0f, 8.0f), out = V(0, 0, 0, 7.0f);
    // The w of 7 in out has to survive, as the product writes x, y and z only; the w values 9 and
    // 8 of the operands would show up if they leaked in.
    SpkVectorOuterProduct(&out, &a, &b);
    const glm::vec3 cross = glm::cross(glm::vec3(1.5f, -2.0f, 3.25f), glm::vec3(-4.0f, 0.5f, 2.0f));
    EXPECT_FLOAT_EQ(out.x, cross.x);
    EXPECT_FLOAT_EQ(out.y, cross.y);
    EXPECT_FLOAT_EQ(out.z, cross.z);
    EXPECT_EQ(out.w, 7.0f);
    // With b null: out = (old out) x a.
    SpVector o2 = b;
    // The output is also the left operand, so its old components must be read before they are
    // overwritten: z is worked from the old x and y.
    SpkVectorOuterProduct(&o2, &a);
    const glm::vec3 cross2 = glm::cross(glm::vec3(-4.0f, 0.5f, 2.0f), glm::vec3(1.5f, -2.0f, 3.25f));
    EXPECT_FLOAT_EQ(o2.x, cross2.x);
    EXPECT_FLOAT_EQ(o2.z, cross2.z);

    // The dot product is summed in double: 1e8 * 1e8 + 1 - 1e8 * 1e8 keeps the 1 only
    // as far as the products are exact; the float answer is the double sum rounded.
    SpVector big1 = V(16777217.0f, 1.0f, -16777216.0f), big2 = V(1.0f, 0.75f, 1.0f);
    const long double dot = (long double)big1.x * big2.x + (long double)big1.y * big2.y + (long double)big1.z * big2.z;
    // 16777217 has no float form and is stored as 16777216, so the sum is 16777216 + 0.75 -
    // 16777216. Double keeps the 0.75, while a running float sum would drop it and answer 0.
    EXPECT_EQ(SpkVectorInnerProduct(&big1, &big2), float(dot));
    EXPECT_FLOAT_EQ(SpkVectorInnerProduct(&a, &b), float(1.5L * -4 + -2.0L * 0.5 + 3.25L * 2));

    SpVector p = V(3, 4, 12);
    EXPECT_FLOAT_EQ(SpkVectorGetScalar(&p), 13.0f);
    SpVector q = V(0, 0, 0, 2.0f);
    // The distance is taken over x, y and z: sqrt(9 + 16 + 144) = 13, with q's w of 2 playing no
    // part.
    EXPECT_FLOAT_EQ(SpkCollisionDistanceP2P(&p, &q), 13.0f);

    // Null partners: add accumulates, sub subtracts a from out, mul scales out.
    SpVector acc = V(1, 2, 3, 5);
    SpkVectorAdd(&acc, &a);
    EXPECT_EQ(acc.x, 2.5f);
    EXPECT_EQ(acc.w, 5.0f);
    SpkVectorSub(&acc, &a);
    EXPECT_EQ(acc.x, 1.0f);
    EXPECT_EQ(acc.z, 3.0f);
    // With both operands given, the old content of out no longer counts: 1.5 - (-4) = 5.5. The
    // next call doubles that to 11, and the one after replaces it by half of b. The w of 5 stays
    // through all of these.
    SpkVectorSub(&acc, &a, &b);
    EXPECT_EQ(acc.x, 5.5f);
    SpkVectorMul(&acc, 2.0f);
    EXPECT_EQ(acc.x, 11.0f);
    SpkVectorMul(&acc, 0.5f, &b);
    EXPECT_EQ(acc.y, 0.25f);
    EXPECT_EQ(acc.w, 5.0f);
    // The factor is the weight of b, so 0.25 gives a quarter of b and three quarters of a: -1 +
    // 1.125 = 0.125.
    SpkVectorInterpolate(&acc, &a, &b, 0.25f);
    EXPECT_FLOAT_EQ(acc.x, -4.0f * 0.25f + 1.5f * 0.75f);
    // The result is a - b, the vector from the third argument to the second. Its w is set to 0,
    // unlike in the add, sub and mul helpers, which leave it alone.
    SpkPointToVector(&acc, &a, &b);
    EXPECT_EQ(acc.x, 5.5f);
    EXPECT_EQ(acc.w, 0.0f);

    SpVector n = V(0, 0, 0), p0 = V(1, 0, 0), p1 = V(3, 0, 0), p2 = V(1, 2, 0);
    n.w = 4.0f;
    // Both edges start at p0, so the order of p1 and p2 decides which way the normal points. The
    // length is the product of the edges, 2 * 2 = 4, and n.w is left as it was.
    SpkCollisionGetPlaneNormal2(&n, &p0, &p1, &p2);
    EXPECT_EQ(n.z, 4.0f); // (2,0,0) x (0,2,0), not normalised
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.w, 4.0f);
}

TEST(SpkMath, NormalizeCopiesLengthsZeroAndOne)
{
    struct Case {
        SpVector in;
        SpVector expected; // from out = (9, 9, 9, 9)
    };
    // Length 0 cannot be divided by and length 1 needs no division, so both take a plain copy,
    // which brings the source's w along. In the other cases only x, y and z are written and the 9
    // stays in w.
    const Case cases[] = {
        {V(3, 4, 0, 2), V(0.6f, 0.8f, 0, 9)},   // w of out untouched
        {V(0, 0, 0, 2), V(0, 0, 0, 2)},         // copied whole
        {V(1, 0, 0, 2), V(1, 0, 0, 2)},         // copied whole
        {V(0, -2, 0, 2), V(0, -1, 0, 9)},
    };
    for (const Case& c : cases) {
        SpVector in = c.in, out = V(9, 9, 9, 9);
        SpkVectorNormalize(&out, &in);
        EXPECT_FLOAT_EQ(out.x, c.expected.x);
        EXPECT_FLOAT_EQ(out.y, c.expected.y);
        EXPECT_FLOAT_EQ(out.z, c.expected.z);
        EXPECT_EQ(out.w, c.expected.w);
        SpVector self = c.in;
        // In place the copy and the division cannot be told apart by w: source and output are one
        // vector, so w stays 2 in each case.
        SpkVectorUnit(&self);
        EXPECT_FLOAT_EQ(self.y, c.expected.y);
        EXPECT_EQ(self.w, 2.0f);
    }
}

TEST(SpkMath, MatricesAgainstGlm)
{
    const glm::mat4 g = Sample();
    const SpMatrix src = FromGlm(g);
    const float tol = 1e-4f;
    struct Case {
        const char* what;
        // The table holds plain function pointers, so the lambdas must not capture anything;
        // arguments such as 5000 are written out inside them.
        void (*op)(SpMatrix*, const SpMatrix*);
        glm::mat4 expected;
    };
    // 5000 units are about 27.5 degrees. The radian case passes half a unit more, under 0.00005
    // rad, so it stays within tol whether the helper cuts to whole units or not.
    const float r = 5000 * kUnitRad;
    // Each helper multiplies its transform on the right of the source, as glm does. A point
    // therefore meets the last factor first: XYZ is src * Z * Y * X and turns about x first, while
    // ZXY is src * Y * X * Z and turns about z, then x, then y.
    const Case cases[] = {
        {"translate", [](SpMatrix* o, const SpMatrix* s) { SpVector v = V(1, -2, 3); SpkMatrixTranslate(o, &v, s); },
         glm::translate(g, glm::vec3(1, -2, 3))},
        {"translate z", [](SpMatrix* o, const SpMatrix* s) { SpkMatrixTranslateZ(o, 4.0f, s); },
         glm::translate(g, glm::vec3(0, 0, 4))},
        {"rotate x", [](SpMatrix* o, const SpMatrix* s) { SpkMatrixRotateX(o, 5000, s); },
         glm::rotate(g, r, glm::vec3(1, 0, 0))},
        {"rotate y", [](SpMatrix* o, const SpMatrix* s) { SpkMatrixRotateY(o, 5000, s); },
         glm::rotate(g, r, glm::vec3(0, 1, 0))},
        {"rotate z radian", [](SpMatrix* o, const SpMatrix* s) { SpkMatrixRotateZRadian(o, 5000.5f * kUnitRad, s); },
         glm::rotate(g, r, glm::vec3(0, 0, 1))},
        {"rotate xyz", [](SpMatrix* o, const SpMatrix* s) { SpkMatrixRotateXYZ(o, 1000, 2000, 3000, s); },
         glm::rotate(glm::rotate(glm::rotate(g, 3000 * kUnitRad, glm::vec3(0, 0, 1)), 2000 * kUnitRad,
                                 glm::vec3(0, 1, 0)),
                     1000 * kUnitRad, glm::vec3(1, 0, 0))},
        {"rotate zxy", [](SpMatrix* o, const SpMatrix* s) { SpkMatrixRotateZXY(o, 1000, 2000, 3000, s); },
         glm::rotate(glm::rotate(glm::rotate(g, 2000 * kUnitRad, glm::vec3(0, 1, 0)), 1000 * kUnitRad,
                                 glm::vec3(1, 0, 0)),
                     3000 * kUnitRad, glm::vec3(0, 0, 1))},
        {"scale", [](SpMatrix* o, const SpMatrix* s) { SpkMatrixScaleXYZ(o, 2, 3, 4, s); },
         glm::scale(g, glm::vec3(2, 3, 4))},
        {"scale y", [](SpMatrix* o, const SpMatrix* s) { SpkMatrixScaleY(o, 3, s); }, glm::scale(g, glm::vec3(1, 3, 1))},
        {"invert", [](SpMatrix* o, const SpMatrix* s) { EXPECT_EQ(SpkMatrixInvert(o, s), 1); }, glm::inverse(g)},
    };
    for (const Case& c : cases) {
        SpMatrix out;
        c.op(&out, &src);
        ExpectMatrixNear(out, FromGlm(c.expected), tol, c.what);
        // A null source: the output is the input.
        SpMatrix self = src;
        // Working in place, a helper must keep the old elements it still needs until the new ones
        // are computed; copying the source beforehand lets both runs share one expected matrix.
        c.op(&self, nullptr);
        ExpectMatrixNear(self, FromGlm(c.expected), tol, std::string(c.what) + " in place");
    }

    SpMatrix a = src, b = FromGlm(glm::rotate(glm::mat4(1.0f), 1.0f, glm::vec3(0, 1, 0))), out;
    SpkMatrixMul(&out, &a, &b);
    ExpectMatrixNear(out, FromGlm(g * glm::rotate(glm::mat4(1.0f), 1.0f, glm::vec3(0, 1, 0))), tol, "mul");
    SpMatrix acc = b;
    SpkMatrixMul(&acc, &a); // out = out * a
    ExpectMatrixNear(acc, FromGlm(glm::rotate(glm::mat4(1.0f), 1.0f, glm::vec3(0, 1, 0)) * g), tol, "mul into");
    SpkMatrixAdd(&out, &a, &b);
    EXPECT_FLOAT_EQ(out.m[12], a.m[12] + b.m[12]);
    // Taking a away from the a + b of the line before must leave b again, up to float rounding.
    SpkMatrixSub(&out, &a);
    EXPECT_FLOAT_EQ(out.m[0], b.m[0]);

    SpMatrix singular = src;
    // A zero first column makes the determinant 0. The inverse then answers 0 and clears the whole
    // output, so callers must test the return value before using the matrix.
    singular.m[0] = singular.m[1] = singular.m[2] = 0.0f;
    EXPECT_EQ(SpkMatrixInvert(&out, &singular), 0);
    for (float e : out.m) EXPECT_EQ(e, 0.0f);

    SpVector p = V(1, 2, 3, 0), q;
    // p has w = 0, yet the translation is applied: the point form takes w as 1 whatever the vector
    // holds.
    SpkMatrixCalcPoint(&q, &src, &p);
    const glm::vec4 gp = g * glm::vec4(1, 2, 3, 1);
    EXPECT_NEAR(q.x, gp.x, tol);
    EXPECT_NEAR(q.z, gp.z, tol);
    SpkMatrixCalcVector(&p, &src); // in place, no translation
    const glm::vec4 gv = g * glm::vec4(1, 2, 3, 0);
    EXPECT_NEAR(p.y, gv.y, tol);
}

TEST(SpkMath, MatrixPartsAndElements)
{
    const SpMatrix src = FromGlm(Sample());
    SpMatrix t;
    // Only the 3x3 part is mirrored, so elements 1 and 4 or 2 and 8 trade places. A full 4x4
    // transpose would move the translation into elements 3, 7 and 11.
    SpkMatrixTranspose(&t, &src);
    EXPECT_EQ(t.m[1], src.m[4]);
    EXPECT_EQ(t.m[8], src.m[2]);
    EXPECT_EQ(t.m[12], 5.0f); // the translation stays
    EXPECT_EQ(t.m[14], 7.0f);
    EXPECT_EQ(t.m[3], 0.0f);
    SpMatrix self = src;
    SpkMatrixTranspose(&self);
    EXPECT_EQ(std::memcmp(&self, &t, sizeof(t)), 0);

    SpVector col;
    col.w = 5;
    // Column 1 starts at element 4, and w is cleared instead of being filled from the matrix.
    SpkMatrixGetRotateColumn(&col, &src, 1);
    EXPECT_EQ(col.x, src.m[4]);
    EXPECT_EQ(col.z, src.m[6]);
    EXPECT_EQ(col.w, 0.0f);
    // Index 3 is not a rotation column: reading it gives a zero vector and not the translation,
    // and writing it further down changes nothing.
    SpkMatrixGetRotateColumn(&col, &src, 3);
    EXPECT_EQ(col.x, 0.0f);
    EXPECT_EQ(col.y, 0.0f);
    EXPECT_EQ(col.z, 0.0f);
    EXPECT_EQ(col.w, 0.0f);
    SpMatrix m = src;
    SpVector c2 = V(7, 8, 9);
    SpkMatrixSetRotateColumn(&m, 2, &c2);
    EXPECT_EQ(m.m[10], 9.0f);
    SpkMatrixSetRotateColumn(&m, 3, &c2); // nothing
    EXPECT_EQ(m.m[12], 5.0f);
    // Row 1, column 2 is element 1 + 4 * 2 = 9, the y of the column just set. In the same way row
    // 2, column 3 is element 14.
    EXPECT_EQ(SpkMatrixGetElement(&m, 1, 2), 8.0f); // element r + 4c
    SpkMatrixSetElement(&m, 2, 3, -1.0f);
    EXPECT_EQ(m.m[14], -1.0f);

    SpVector tr = V(0, 0, 0, 3);
    SpkMatrixGetTranslate(&tr, &src);
    EXPECT_EQ(tr.y, 6.0f);
    EXPECT_EQ(tr.w, 3.0f);
    SpkMatrixUnit(&m);
    // The vector form writes elements 12 to 14 only: tr carries w = 3, but element 15 keeps the 1
    // of the unit matrix.
    SpkMatrixSetTranslate(&m, &tr);
    EXPECT_EQ(m.m[13], 6.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    SpMatrix w = src;
    w.m[15] = 2.0f;
    // The matrix form copies the whole fourth column, so element 15 comes across too.
    SpkMatrixSetTranslate(&m, &w);
    EXPECT_EQ(m.m[15], 2.0f);
    // The source is copied with its translation cleared; the unit rotate below does the reverse,
    // resetting the 3x3 part and keeping the translation.
    SpkMatrixUnitTranslate(&m, &src);
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[0], src.m[0]);
    SpkMatrixUnitRotate(&m, &src);
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(m.m[4], 0.0f);
    EXPECT_EQ(m.m[13], 6.0f);
    // Despite its name this copies the whole matrix, translation included, as the byte comparison
    // shows.
    SpkMatrixGetRotate(&m, &src);
    EXPECT_EQ(std::memcmp(&m, &src, sizeof(m)), 0);
}

TEST(SpkMath, QuaternionsAgainstGlm)
{
    const glm::quat ga = glm::angleAxis(0.8f, glm::normalize(glm::vec3(1, -2, 0.5f)));
    const glm::quat gb = glm::angleAxis(-1.3f, glm::normalize(glm::vec3(0.3f, 1, 2)));
    SpQuaternion a, b, out;
    SpkQuaternionCreate(&a, ga.x, ga.y, ga.z, ga.w);
    SpkQuaternionCreate(&b, gb.x, gb.y, gb.z, gb.w);
    // The factors stand in glm's order, so the product turns by b first and then by a.
    SpkQuaternionMul(&out, &a, &b);
    const glm::quat gm = ga * gb;
    EXPECT_NEAR(out.x, gm.x, 1e-6f);
    EXPECT_NEAR(out.y, gm.y, 1e-6f);
    EXPECT_NEAR(out.z, gm.z, 1e-6f);
    EXPECT_NEAR(out.w, gm.w, 1e-6f);
    SpkQuaternionMul(&a, &b); // a = a b
    // The in-place product must match to the last bit, which it can only do if the old a is read
    // in full before any component is written.
    EXPECT_EQ(std::memcmp(&a, &out, sizeof(a)), 0);

    // Axis and angle: the axis need not be of unit length.
    SpVector axis = V(0, 0, 5);
    // The axis is brought to unit length first. A quarter turn uses half its angle, 45 degrees, so
    // z and w both come out near 0.7071; with the length 5 left in, z would be five times that.
    SpkQuaternionCreate(&out, &axis, 16384);
    const glm::quat gq = glm::angleAxis(float(kPi / 2), glm::vec3(0, 0, 1));
    EXPECT_NEAR(out.z, gq.z, 1e-6f);
    EXPECT_NEAR(out.w, gq.w, 1e-6f);
    EXPECT_EQ(out.x, 0.0f);

    // Euler angles to a quaternion: z, then y, then x applied last to first.
    const SpRotation r = {1000, -3000, 5000, 0};
    SpkRotationToQuaternionXYZ(&out, &r);
    const glm::quat ge = glm::angleAxis(5000 * kUnitRad, glm::vec3(0, 0, 1)) *
                         glm::angleAxis(-3000 * kUnitRad, glm::vec3(0, 1, 0)) *
                         glm::angleAxis(1000 * kUnitRad, glm::vec3(1, 0, 0));
    EXPECT_NEAR(out.x, ge.x, 1e-5f);
    EXPECT_NEAR(out.y, ge.y, 1e-5f);
    EXPECT_NEAR(out.z, ge.z, 1e-5f);
    EXPECT_NEAR(out.w, ge.w, 1e-5f);

    // The steps build on each other: c is the conjugate of b, and d, conjugated again, is b.
    // Adding c cancels x and doubles w, subtracting it brings b back, and doubling and halving end
    // at b once more. One wrong step upsets the later checks.
    SpQuaternion c = b, d;
    SpkQuaternionConjugate(&c);
    EXPECT_EQ(c.x, -b.x);
    EXPECT_EQ(c.w, b.w);
    SpkQuaternionConjugate(&d, &c);
    EXPECT_EQ(d.x, b.x);
    SpkQuaternionAdd(&d, &c); // x cancels, w doubles
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.w, 2 * b.w);
    SpkQuaternionSub(&d, &d, &c);
    EXPECT_EQ(d.x, b.x);
    SpkQuaternionMul(&d, 2.0f);
    EXPECT_EQ(d.y, 2 * b.y);
    SpkQuaternionMul(&c, &d, 0.5f);
    EXPECT_EQ(c.y, b.y);
}

TEST(SpkMath, QuaternionMatrixKeepsItsOwnSigns)
{
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        SpQuaternion q;
        float m[9]; // elements 0, 1, 2, 4, 5, 6, 8, 9, 10 worked from the formulas
    };
    const Case cases[] = {
        // About x and y the matrix is the textbook rotation ...
        {"x quarter turn", {{h, 0, 0, h}}, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {"y quarter turn", {{0, h, 0, h}}, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
        // ... about z it is its transpose.
        {"z quarter turn", {{0, 0, h, h}}, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
        {"identity", {{0, 0, 0, 1}}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    // Positions of the 3x3 part inside the 16 elements; 3 and 7 are skipped because they belong to
    // the bottom row.
    const int at[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (const Case& c : cases) {
        SpMatrix m;
        // The fill makes each float a huge number, so an element the conversion leaves unwritten
        // fails the checks for 0 and 1 below.
        std::memset(&m, 0x7F, sizeof(m));
        SpkQuaternionQuaternionToMatrix(&m, &c.q);
        for (int i = 0; i < 9; ++i) {
            EXPECT_NEAR(m.m[at[i]], c.m[i], 1e-6f) << c.what << " element " << at[i];
        }
        for (int e : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(m.m[e], 0.0f) << c.what;
        EXPECT_EQ(m.m[15], 1.0f);
    }
    // Two-axis case against the formulas in long double.
    const SpQuaternion q = {{0.1f, 0.7f, -0.3f, 0.640312f}};
    SpMatrix m;
    SpkQuaternionQuaternionToMatrix(&m, &q);
    const long double x = q.x, y = q.y, z = q.z, w = q.w;
    // With a single axis the products x * z and y * z are 0, so only this case sees their signs.
    // For this quaternion element 2 is -2 * (-0.03 + 0.4482), about -0.836.
    EXPECT_NEAR(m.m[2], float(-2 * (x * z + w * y)), 1e-6f);
    EXPECT_NEAR(m.m[6], float(2 * (w * x - y * z)), 1e-6f);
    EXPECT_NEAR(m.m[9], float(-2 * (w * x + y * z)), 1e-6f);
}

TEST(SpkMath, EulerAnglesComeBackQuantised)
{
    struct Case {
        int x, y, z;
    };
    // The y angles stay within a quarter turn either way and x and z within half a turn, so each
    // matrix has just one set of angles to give back.
    const Case cases[] = {{1000, 2000, 3000}, {-7000, 12000, -200}, {0, 0, 0}, {30000, -15000, 9000}};
    for (const Case& c : cases) {
        SpMatrix m;
        SpkMatrixUnit(&m);
        SpkMatrixRotateXYZ(&m, c.x, c.y, c.z);
        SpVector e = V(0, 0, 0, 4);
        SpkMatrix2XYZEular(&e, &m);
        // Whole angle units times the radians of a unit.
        for (float a : {e.x, e.y, e.z}) {
            const float units = a / 9.58738e-5f;
            EXPECT_NEAR(units, std::round(units), 1e-2f);
        }
        // Cutting to whole units can lose nearly one unit, and float rounding adds a little more,
        // hence 1.5 and not an exact match.
        EXPECT_NEAR(e.x / kUnitRad, c.x, 1.5f);
        EXPECT_NEAR(e.y / kUnitRad, c.y, 1.5f);
        EXPECT_NEAR(e.z / kUnitRad, c.z, 1.5f);
        EXPECT_EQ(e.w, 4.0f);
    }
    // Straight up the y axis: z is taken as 0 and x absorbs it.
    SpMatrix m;
    SpkMatrixUnit(&m);
    // 16384 about y is a quarter turn, which brings the x and z turns onto the same line. Only
    // their combined effect is left in the matrix, so the split between them has to be chosen.
    SpkMatrixRotateXYZ(&m, 1000, 16384, 0);
    SpVector e;
    SpkMatrix2XYZEular(&e, &m);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_NEAR(e.y / kUnitRad, 16384, 1.5f);
}

TEST(SpkMath, QuaternionToAnglesGoesThroughItsOwnMatrix)
{
    // Single-axis turns by 3000 units: x and y come back as they went in, z with its
    // sign turned, as the quaternion's matrix is transposed about z.
    struct Case {
        float ax, ay, az;
        SpRotation expected;
    };
    const Case cases[] = {
        {1, 0, 0, {3000, 0, 0, 0}},
        {0, 1, 0, {0, 3000, 0, 0}},
        {0, 0, 1, {0, 0, -3000, 0}},
    };
    for (const Case& c : cases) {
        SpQuaternion q;
        SpkQuaternionCreate(&q, c.ax, c.ay, c.az, 3000);
        // The 9s make sure all four fields are written, pad included, which is cleared to 0.
        // SpkVectorToRotation, tested below, leaves pad alone.
        SpRotation r = {9, 9, 9, 9};
        SpkQuaternionQuaternionToAngleXYZ(&r, &q);
        EXPECT_NEAR(r.x, c.expected.x, 2);
        EXPECT_NEAR(r.y, c.expected.y, 2);
        EXPECT_NEAR(r.z, c.expected.z, 2);
        EXPECT_EQ(r.pad, 0);
    }
}

TEST(SpkMath, RotationsAndDirections)
{
    struct Case {
        SpVector dir;
        SpRotation expected;
    };
    // Zero rotation faces along +z. The y angle is the heading from x and z, and the x angle is
    // the climb with its sign turned: (1, 1, 0) heads a quarter turn round and climbs 45 degrees,
    // giving x = -8192. Straight back is +32768, not -32768.
    const Case cases[] = {
        {V(0, 0, 1), {0, 0, 0, 7}},
        {V(1, 0, 0), {0, 16384, 0, 7}},
        {V(0, 1, 0), {-16384, 0, 0, 7}},
        {V(0, 0, -1), {0, 32768, 0, 7}},
        {V(1, 1, 0), {-8192, 16384, 0, 7}},
    };
    for (const Case& c : cases) {
        SpRotation r = {1, 2, 3, 7};
        SpkVectorToRotation(&r, c.dir.x, c.dir.y, c.dir.z);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.z, 0);
        EXPECT_EQ(r.pad, 7);
        SpVector from = V(10, 20, 30), to = V(10 + c.dir.x, 20 + c.dir.y, 30 + c.dir.z);
        SpRotation r2 = {};
        // The two-point form looks from the second argument to the third, so the offset of (10,
        // 20, 30) must drop out.
        SpkVectorToRotation(&r2, &from, &to);
        EXPECT_EQ(r2.y, c.expected.y);
    }
    // No wrapping: from near the top of the range to near 0 passes half a turn.
    const SpRotation a = {65000, -100, 10, 0}, b = {100, 100, 11, 0};
    SpRotation m;
    // Plain averages of the numbers: (65000 + 100) / 2 = 32550, although the short way round
    // through 65536 would stay close to 0.
    SpkRotationInterpolate(&m, &a, &b, 0.5f);
    EXPECT_EQ(m.x, 32550);
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(m.z, 10); // 10.5 truncated
}

// The projection reads the current environment and its camera, which the base fixture has to
// provide before the test body runs.
class SpkMathEnvTest : public SpkArenaTest {};

TEST_F(SpkMathEnvTest, ProjectionDividesByTheTransformedZ)
{
    SpkCamera* camera = _gpCurrentEnv->m_camera;
    const float n = 1.0f, f = 100.0f;
    camera->m_near = n;
    camera->m_far = f;
    const glm::mat4 proj = glm::perspective(0.9f, 4.0f / 3.0f, n, f);
    _gpCurrentEnv->m_projection = FromGlm(proj);
    // The expected point below uses glm's own value for this element, so the 123 would spoil p.z,
    // and with it both coordinates, if it were not replaced.
    _gpCurrentEnv->m_projection.m[10] = 123.0f; // replaced from the camera's range
    _gpCurrentEnv->m_screenWidth = 641;           // halved as a whole number: 320
    _gpCurrentEnv->m_screenHeight = 480;
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 1, 10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    SpMatrix v = FromGlm(view);
    // The point goes through the environment's current matrix, so the view has to be set before
    // the projection is asked for.
    _gpCurrentEnv->SetCurrentMatrix(&v);
    SpVector point = V(2, -1, -3);
    float sx = 0, sy = 0;
    ASSERT_EQ(SpkCalculateProjection(camera, &point, &sx, &sy), 1);
    const glm::vec4 p = proj * view * glm::vec4(2, -1, -3, 1);
    // The divisor is the transformed z, not w as in the usual perspective divide. The half sizes
    // 320 and 240 then scale and centre the result, and y is flipped so that it grows downward.
    EXPECT_NEAR(sx, p.x / p.z * 320 + 320, 1e-3f);
    EXPECT_NEAR(sy, 240 - p.y / p.z * 240, 1e-3f);

    // Without a current environment the call answers 0. The global is restored straight away so
    // that the fixture ends with the environment it started with.
    _gpCurrentEnv = nullptr;
    EXPECT_EQ(SpkCalculateProjection(camera, &point, &sx, &sy), 0);
    _gpCurrentEnv = _gpMyEnv;
}

TEST(SpkMath, LogPrintCutsLongMessages)
{
    struct Case {
        std::string text;
        std::string printed;
    };
    const std::string longText(100, 'x');
    // 100 characters are cut to 67, and the return value counts what was printed, not the length
    // asked for; an empty text prints nothing and gives 0.
    const Case cases[] = {{"hello 42", "hello 42"}, {longText, longText.substr(0, 67)}, {"", ""}};
    for (const Case& c : cases) {
        // The capture is opened and closed around this one call, so text from elsewhere does not
        // mix into the comparison.
        testing::internal::CaptureStderr();
        const int r = SpkLogPrint("%s", c.text.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_EQ(r, int(c.printed.size()));
    }
}

} // namespace
