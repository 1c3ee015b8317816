// Model-renderer math: bit patterns of the octant polynomials, matrix identities
// (products against an independent 4 x 4 product, inverses, aliasing), the
// matrix stack's limits and the quaternion builders against the matrix ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "nnlib/nnMath.h"

namespace {

// Comparing bits is stricter than ==: it tells 0 from -0, and it lets a NaN match a NaN of the
// same pattern. The memcpy reads the float's bytes without breaking the aliasing rules.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}

// Independent full 4 x 4 product, column-major: r = a * b.
NNS_MATRIX Mul44(const NNS_MATRIX& a, const NNS_MATRIX& b) {
    NNS_MATRIX r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            // The sum is kept in double and rounded to float once, so the reference adds little
            // rounding error of its own to the tolerances of its callers.
            double s = 0.0;
            for (int k = 0; k < 4; ++k) {
                // In column-major storage a.m[k * 4 + row] is row `row`, column k of a, and
                // b.m[col * 4 + k] is row k, column `col` of b. Swapping the two would yield b *
                // a.
                s += static_cast<double>(a.m[k * 4 + row]) * b.m[col * 4 + k];
            }
            r.m[col * 4 + row] = static_cast<float>(s);
        }
    }
    return r;
}

// An affine copy of m: bottom row forced to 0, 0, 0, 1.
NNS_MATRIX Affine(NNS_MATRIX m) {
    // The argument is passed by value, so the caller's matrix keeps its own bottom row.
    m.m[3] = m.m[7] = m.m[11] = 0.0f;
    m.m[15] = 1.0f;
    return m;
}

// The tolerance is absolute and applies to all 16 elements, so a wrong bottom row fails here too.
// Tests that expect a differing bottom row compare chosen elements instead.
void ExpectMatrixNear(const NNS_MATRIX& a, const NNS_MATRIX& b, float tol, const char* what) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], tol) << what << " element " << i;
    }
}

// A general affine matrix whose bottom row holds garbage, so that any use of
// the bottom row by an affine operation shows.
NNS_MATRIX General() {
    // Each line of the initialiser is one column. The garbage 7, 9, 11, 13 is therefore the last
    // number of each line, and the translation is (3, -4, 5).
    NNS_MATRIX m = {{0.8f, 0.3f, -0.2f, 7.0f,
                     -0.1f, 1.2f, 0.4f, 9.0f,
                     0.5f, -0.6f, 0.9f, 11.0f,
                     3.0f, -4.0f, 5.0f, 13.0f}};
    return m;
}

}  // namespace

TEST(nnSinCosTest, OctantPolynomialsGiveTheirExactBits) {
    // Bits derived by evaluating the octant polynomials step by step in
    // single precision outside this code base.
    struct Case { int angle; uint32_t sinBits, cosBits; };
    // A full turn is 0x10000, so 0x2000 is 45 degrees. Sine and cosine are equal there in theory,
    // yet their expected bits differ (0x3F3504B7 and 0x3F350754): the table pins the error of the
    // polynomials too, and values from a library sine would not do. At 0xC001 the cosine has the
    // bits of NN_RADIAN_PER_ANGLE, the sine of one angle step.
    const Case cases[] = {
        {0x1000, 0x3EC3EF1Fu, 0x3F6C835Eu}, {0x2000, 0x3F3504B7u, 0x3F350754u},
        {0x3000, 0x3F6C835Eu, 0x3EC3EF1Fu}, {0x5555, 0x3F5DB4E1u, 0xBEFFFCA7u},
        {0x9000, 0xBEC3EF1Fu, 0xBF6C835Eu}, {0xC001, 0xBF800000u, 0x38C90FDBu},
        {0xF000, 0xBEC3EF1Fu, 0x3F6C835Eu}, {12345, 0x3F6D0B84u, 0x3EC1589Du},
        {0x4000, 0x3F800000u, 0x80000000u}, {0, 0x00000000u, 0x3F800000u},
    };
    for (const Case& c : cases) {
        float s, co;
        nnSinCos(c.angle, &s, &co);
        EXPECT_EQ(Bits(nnSin(c.angle)), c.sinBits) << std::hex << c.angle;
        // The mask drops the sign bit, so at 0x4000 a cosine of either 0 or -0 passes. Signs of
        // cosines that are not near zero are covered by the comparison with std::cos in the next
        // test.
        EXPECT_EQ(Bits(nnCos(c.angle)) & 0x7FFFFFFFu, c.cosBits & 0x7FFFFFFFu) << std::hex << c.angle;
        EXPECT_EQ(Bits(s), c.sinBits) << std::hex << c.angle;
        EXPECT_EQ(Bits(co) & 0x7FFFFFFFu, c.cosBits & 0x7FFFFFFFu) << std::hex << c.angle;
    }
    // These are 2 pi / 65536 and its reciprocal, about 10430.38, each as the nearest float.
    EXPECT_EQ(Bits(NN_RADIAN_PER_ANGLE), 0x38C90FDBu);
    EXPECT_EQ(Bits(NN_ANGLE_PER_RADIAN), 0x4622F983u);
}

TEST(nnSinCosTest, EveryAngleWrapsAndStaysNearTheTrueSine) {
    for (int a = 0; a < 65536; ++a) {
        const float s = nnSin(a);
        float s2, c2;
        nnSinCos(a, &s2, &c2);
        // ASSERT rather than EXPECT ends the test at the first bad angle; a broken polynomial
        // would otherwise report thousands of failures.
        ASSERT_EQ(Bits(s), Bits(s2)) << a;
        // Cosines are compared with ==, which takes 0 and -0 as equal, while the sines must match
        // in every bit.
        ASSERT_EQ(nnCos(a), c2) << a;
        ASSERT_EQ(Bits(nnSin(a + 65536)), Bits(s)) << a;
        ASSERT_EQ(Bits(nnSin(a - 65536)), Bits(s)) << a;
        ASSERT_NEAR(s, std::sin(a * (2.0 * M_PI / 65536.0)), 4e-5) << a;
        ASSERT_NEAR(c2, std::cos(a * (2.0 * M_PI / 65536.0)), 4e-5) << a;
    }
    EXPECT_EQ(nnSin(0x4000), 1.0f);
    // -16384 and 49152 lie 65536 apart, so both stand for 270 degrees.
    EXPECT_EQ(Bits(nnSin(-16384)), Bits(nnSin(49152)));
    // The low 16 bits of 0x7FFFFFFF are 0xFFFF, so the largest int must wrap to the last angle of
    // the turn.
    EXPECT_EQ(nnSin(0x7FFFFFFF), nnSin(0xFFFF));
}

TEST(nnSqrtTest, RootsInDoublePrecisionWithNegativeRoot) {
    struct Case { float x, root, invRoot; };
    // A negative input gives the negated root of its magnitude: -4 gives -2. The NAN beside it is
    // a marker that the loop skips, so no inverse root of a negative number is checked. The roots
    // of 2 are computed in double and rounded to float once, which exact equality with the results
    // requires.
    const Case cases[] = {{4.0f, 2.0f, 0.5f}, {-4.0f, -2.0f, NAN}, {0.25f, 0.5f, 2.0f},
                          {2.0f, static_cast<float>(std::sqrt(2.0)),
                           static_cast<float>(1.0 / std::sqrt(2.0))}};
    for (const Case& c : cases) {
        EXPECT_EQ(nnSqrt(c.x), c.root) << c.x;
        if (!std::isnan(c.invRoot)) {
            EXPECT_EQ(nnInvertSqrt(c.x), c.invRoot) << c.x;
        }
    }
    // The inverse root of zero is infinity, not an error value or a clamped number, so callers
    // that may pass zero must expect it.
    EXPECT_TRUE(std::isinf(nnInvertSqrt(0.0f)));
}

TEST(nnMatrixTest, ElementaryRotationsAreRightHanded) {
    // A quarter turn about each axis carries one unit axis onto the next.
    struct Case { void (*make)(NNS_MATRIX*, int); NNS_VECTOR from, to; };
    const Case cases[] = {
        {nnMakeRotateXMatrix, {0, 1, 0}, {0, 0, 1}},
        {nnMakeRotateYMatrix, {0, 0, 1}, {1, 0, 0}},
        {nnMakeRotateZMatrix, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        NNS_MATRIX m;
        // 0x4000 is a quarter of the 0x10000 turn.
        c.make(&m, 0x4000);
        NNS_VECTOR v;
        nnTransformVector(&v, &m, &c.from);
        EXPECT_FLOAT_EQ(v.x, c.to.x);
        EXPECT_FLOAT_EQ(v.y, c.to.y);
        EXPECT_FLOAT_EQ(v.z, c.to.z);
        EXPECT_EQ(m.m[15], 1.0f);
        EXPECT_EQ(m.m[3] + m.m[7] + m.m[11] + m.m[12] + m.m[13] + m.m[14], 0.0f);
    }
    NNS_MATRIX t, s, r;
    nnMakeTranslateMatrix(&t, 1, 2, 3);
    nnMakeScaleMatrix(&s, 2, 3, 4);
    nnMakeRotateAxisMatrix(&r, 0, 0, 5, 0x4000);  // the axis is normalised first
    NNS_MATRIX z;
    nnMakeRotateZMatrix(&z, 0x4000);
    ExpectMatrixNear(r, z, 1e-6f, "axis Z");
    const NNS_VECTOR p = {1, 1, 1};
    NNS_VECTOR q;
    nnTransformVector(&q, &t, &p);
    // (1, 1, 1) moved by (1, 2, 3) is (2, 3, 4), whose sum is 9.
    EXPECT_EQ(q.x + q.y + q.z, 9.0f);
    nnTransformVector(&q, &s, &p);
    // (1, 1, 1) scaled by (2, 3, 4) has the product 24.
    EXPECT_EQ(q.x * q.y * q.z, 24.0f);
}

TEST(nnMatrixTest, CompositeRotationsFollowTheirFactorOrder) {
    struct Order {
        const char* name;
        void (*make)(NNS_MATRIX*, int, int, int);
        void (*rotate)(NNS_MATRIX*, const NNS_MATRIX*, int, int, int);
        void (*fast)(NNS_MATRIX*, int, int, int);
        char f1, f2, f3;  // factors, leftmost first
    };
    // The name lists the axes in the order in which a column vector meets the turns. XYZ turns
    // about X first, so X is the rightmost factor: Rz * Ry * Rx.
    const Order orders[] = {
        {"XYZ", nnMakeRotateXYZMatrix, nnRotateXYZMatrix, nnRotateXYZMatrixFast, 'z', 'y', 'x'},
        {"XZY", nnMakeRotateXZYMatrix, nnRotateXZYMatrix, nnRotateXZYMatrixFast, 'y', 'z', 'x'},
        {"ZXY", nnMakeRotateZXYMatrix, nnRotateZXYMatrix, nnRotateZXYMatrixFast, 'y', 'x', 'z'},
    };
    // The sets cover mixed signs, a quarter turn about Y alone, a zero in the middle and no turn
    // at all. Two of them start with zero, which takes the path that copies the source.
    const int angles[][3] = {{1000, -2000, 3000}, {0, 0x4000, 0}, {-12345, 0, 777}, {0, 0, 0}};
    for (const Order& o : orders) {
        for (const auto& a : angles) {
            // The angles stay tied to their axes: a[0] belongs to X, a[1] to Y and a[2] to Z for
            // each order. Only the sequence of the factors changes with the name.
            auto factor = [&](char axis) {
                NNS_MATRIX r;
                if (axis == 'x') nnMakeRotateXMatrix(&r, a[0]);
                if (axis == 'y') nnMakeRotateYMatrix(&r, a[1]);
                if (axis == 'z') nnMakeRotateZMatrix(&r, a[2]);
                return r;
            };
            const NNS_MATRIX expected = Mul44(Mul44(factor(o.f1), factor(o.f2)), factor(o.f3));
            NNS_MATRIX made;
            o.make(&made, a[0], a[1], a[2]);
            ExpectMatrixNear(made, expected, 1e-6f, o.name);

            const NNS_MATRIX src = General();
            // Rows 0..2 only: a zero first angle copies src whole, bottom row too.
            NNS_MATRIX post;
            o.rotate(&post, &src, a[0], a[1], a[2]);
            const NNS_MATRIX product = Mul44(Affine(src), expected);
            // The skipped indices 3, 7, 11 and 15 are the bottom row, which depends on whether the
            // first angle is zero.
            for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}) {
                EXPECT_NEAR(post.m[i], product.m[i], 1e-5f) << o.name << " post " << i;
            }

            NNS_MATRIX fast = src;
            o.fast(&fast, a[0], a[1], a[2]);
            // The fast form works in place and is held to the upper 3 x 3 of the ordinary result,
            // so `post` must be computed from the untouched src first.
            for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
                EXPECT_NEAR(fast.m[i], post.m[i], 1e-6f) << o.name << " fast " << i;
            }
            // The bottom row and the translation must stay bit-equal in value. Leaving the
            // translation alone loses nothing: a rotation multiplied on the right does not change
            // the fourth column.
            for (int i : {3, 7, 11, 12, 13, 14, 15}) {
                EXPECT_EQ(fast.m[i], src.m[i]) << o.name << " fast leaves " << i;
            }
        }
    }
}

TEST(nnMatrixTest, PostMultiplyingOperationsAllowAliasingAndIgnoreTheBottomRow) {
    NNS_QUATERNION q;
    nnMakeRotateXYZQuaternion(&q, 1111, 2222, 3333);
    struct Op { const char* name; std::function<void(NNS_MATRIX*, const NNS_MATRIX*)> f; };
    // Each lambda reduces its operation to a destination and a source, so one loop can run them
    // all with separate and with shared matrices. Multiply appears twice because either operand
    // may be the one that shares its storage with the destination.
    const std::vector<Op> ops = {
        {"RotateX", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnRotateXMatrix(d, s, 1234); }},
        {"RotateY", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnRotateYMatrix(d, s, -4321); }},
        {"RotateZ", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnRotateZMatrix(d, s, 30000); }},
        {"RotateXSinCos", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnRotateXMatrixSinCos(d, s, 0.6f, 0.8f); }},
        {"RotateYSinCos", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnRotateYMatrixSinCos(d, s, 0.6f, 0.8f); }},
        {"RotateZSinCos", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnRotateZMatrixSinCos(d, s, 0.6f, 0.8f); }},
        {"RotateAxis", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnRotateAxisMatrix(d, s, 1, 2, 3, 5000); }},
        {"Quaternion", [q](NNS_MATRIX* d, const NNS_MATRIX* s) { nnQuaternionMatrix(d, s, &q); }},
        {"Translate", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnTranslateMatrix(d, s, 1, -2, 3); }},
        {"Scale", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnScaleMatrix(d, s, 2, 3, -4); }},
        {"Multiply a", [](NNS_MATRIX* d, const NNS_MATRIX* s) { NNS_MATRIX b = General(); nnMultiplyMatrix(d, s, &b); }},
        {"Multiply b", [](NNS_MATRIX* d, const NNS_MATRIX* s) { NNS_MATRIX a = General(); nnMultiplyMatrix(d, &a, s); }},
        {"Invert", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnInvertMatrix(d, s); }},
        {"InvertOrtho", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnInvertOrthoMatrix(d, s); }},
        {"Transpose", [](NNS_MATRIX* d, const NNS_MATRIX* s) { nnTransposeMatrix(d, s); }},
    };
    // The reference of each operation is its result on the affine copy.
    for (const Op& op : ops) {
        const NNS_MATRIX src = General();
        const NNS_MATRIX affine = Affine(src);
        NNS_MATRIX reference;
        // This is the result without garbage in the input. An operation that read the bottom row
        // of src would give something else below.
        op.f(&reference, &affine);
        NNS_MATRIX separate;
        // The fill turns each float into 0x7F7F7F7F, about 3.4e38, so an element that the
        // operation fails to write stands out in the comparison.
        std::memset(&separate, 0x7F, sizeof(separate));
        op.f(&separate, &src);
        NNS_MATRIX same = src;
        // Source and destination are the same matrix here. An operation that stored an element
        // before its last read of the old value would differ from the reference.
        op.f(&same, &same);
        for (int i = 0; i < 16; ++i) {
            const bool bottom = i == 3 || i == 7 || i == 11 || i == 15;
            EXPECT_EQ(separate.m[i], reference.m[i]) << op.name << " element " << i;
            // For work in place the test promises nothing about the bottom row, so callers should
            // not take it to be 0, 0, 0, 1 on the strength of this test.
            if (!bottom) {
                EXPECT_EQ(same.m[i], reference.m[i]) << op.name << " in place, element " << i;
            }
        }
        // Together with the comparison above, this shows that a separate destination gets a proper
        // affine bottom row even though the source held 7 and 13 in these places.
        EXPECT_EQ(separate.m[3], 0.0f) << op.name;
        EXPECT_EQ(separate.m[15], 1.0f) << op.name;
    }
    // The rotations with angle 0 copy all 16 elements when dst differs.
    const NNS_MATRIX src = General();
    NNS_MATRIX dst;
    // With a nonzero angle element 3 became 0 in the loop above; with angle 0 the garbage 7 is
    // carried over. The bottom row of the result thus depends on the angle.
    nnRotateXMatrix(&dst, &src, 0);
    EXPECT_EQ(std::memcmp(&dst, &src, sizeof(dst)), 0);
    nnRotateXYZMatrix(&dst, &src, 0, 0, 0);
    EXPECT_EQ(std::memcmp(&dst, &src, sizeof(dst)), 0);
}

TEST(nnMatrixTest, MultiplyAndInvertAgreeWithTheFull4x4Algebra) {
    // A quarter turn about Z with translation (1, 0, 0), squared in place:
    // a half turn with translation R*t + t = (1, 1, 0).
    NNS_MATRIX m;
    nnMakeRotateZMatrix(&m, 0x4000);
    m.m[12] = 1.0f;
    m.m[3] = 5.0f;  // ignored bottom-row garbage
    nnMultiplyMatrix(&m, &m, &m);
    const float expected[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m.m[i], expected[i], 1e-6f) << i;
    }

    // Three kinds of matrix go through the inverse: a general affine one, a rotation with
    // translation, and the same one with unequal scales. The vector holds copies, so r can be
    // reused between them.
    std::vector<NNS_MATRIX> cases;
    cases.push_back(Affine(General()));
    NNS_MATRIX r;
    nnMakeRotateXYZMatrix(&r, 4000, -9000, 20000);
    nnTranslateMatrix(&r, &r, 10, -20, 30);
    cases.push_back(r);
    nnScaleMatrix(&r, &r, 0.5f, 4.0f, 2.0f);
    cases.push_back(r);
    for (const NNS_MATRIX& c : cases) {
        NNS_MATRIX inv, prod;
        // A failed inverse is sixteen zeros, and the products below would then say nothing, so the
        // test stops here.
        ASSERT_EQ(nnInvertMatrix(&inv, &c), 1);
        nnMultiplyMatrix(&prod, &c, &inv);
        ExpectMatrixNear(prod, nngUnitMatrix, 1e-5f, "m * inverse");
        // Both orders are multiplied out, so an inverse that is right on one side only, for
        // instance in its translation, is caught.
        nnMultiplyMatrix(&prod, &inv, &c);
        ExpectMatrixNear(prod, nngUnitMatrix, 1e-5f, "inverse * m");
    }
    // A rigid matrix: the general inverse and the orthonormal one agree.
    nnMakeRotateXYZMatrix(&r, 4000, -9000, 20000);
    nnTranslateMatrix(&r, &r, 10, -20, 30);
    NNS_MATRIX inv, ortho;
    nnInvertMatrix(&inv, &r);
    nnInvertOrthoMatrix(&ortho, &r);
    // The polynomial sines are not exactly unit length, so the transpose is
    // only close to the inverse.
    ExpectMatrixNear(inv, ortho, 5e-4f, "rigid inverse");

    // A zero column is singular: sixteen zeros and result 0.
    NNS_MATRIX singular = General();
    // Elements 4, 5 and 6 are the second column of the upper 3 x 3, which makes the determinant
    // zero.
    singular.m[4] = singular.m[5] = singular.m[6] = 0.0f;
    // The output starts with nonzero values, so the zeros found afterwards must have been written
    // by the failed inversion.
    NNS_MATRIX out = General();
    EXPECT_EQ(nnInvertMatrix(&out, &singular), 0);
    for (float e : out.m) {
        // Checking bits rejects -0 as well: the failure result is sixteen positive zeros.
        EXPECT_EQ(Bits(e), 0u);
    }
}

namespace {

// The inverse as first written, before its reads and writes were reordered: the
// present one must give the same bits for every input, in place or not, including
// the signs of zero cofactors, overflowing and underflowing determinants and NaNs.
int FirstInvert(NNS_MATRIX* dst, const NNS_MATRIX* src) {
    const float* m = src->m;
    // c0, c1 and c2 are the cofactors of the first row (m[0], m[4], m[8]). They serve twice: for
    // the determinant, and, divided by it, as the first column of the inverse.
    const float c0 = m[5] * m[10] - m[9] * m[6];
    const float c1 = m[9] * m[2] - m[1] * m[10];
    const float c2 = m[1] * m[6] - m[5] * m[2];
    const float det = m[0] * c0 + m[4] * c1 + m[8] * c2;
    // NaN needs its own test because NaN == 0 is false. A determinant that underflows to zero also
    // counts as singular, while an infinite one passes and makes r zero.
    if (det == 0.0f || std::isnan(det)) {
        std::memset(dst, 0, sizeof(NNS_MATRIX));
        return 0;
    }
    const float r = 1.0f / det;
    // The result is built in a local array, because dst may be src and the elements of m are still
    // read while d is being filled.
    float d[16];
    d[0] = c0 * r;
    d[1] = c1 * r;
    d[2] = c2 * r;
    // Keep the negation outside the bracket. When both products are equal, -(a - b) gives -0 but b
    // - a gives 0, and the comparison with nnInvertMatrix is made on bits.
    d[4] = -(m[4] * m[10] - m[6] * m[8]) * r;
    d[5] = (m[10] * m[0] - m[2] * m[8]) * r;
    d[6] = -(m[6] * m[0] - m[2] * m[4]) * r;
    d[8] = (m[4] * m[9] - m[5] * m[8]) * r;
    d[9] = -(m[9] * m[0] - m[8] * m[1]) * r;
    d[10] = (m[0] * m[5] - m[1] * m[4]) * r;
    const float tx = m[12], ty = m[13], tz = m[14];
    // The translation of the inverse is the inverted 3 x 3 times the old translation, negated. It
    // needs the nine values above, so it comes after them.
    d[12] = -(d[0] * tx + d[4] * ty + d[8] * tz);
    d[13] = -(d[1] * tx + d[5] * ty + d[9] * tz);
    d[14] = -(d[2] * tx + d[6] * ty + d[10] * tz);
    d[3] = d[7] = d[11] = 0.0f;
    d[15] = 1.0f;
    std::memcpy(dst->m, d, sizeof(d));
    return 1;
}

}  // namespace

TEST(nnMatrixTest, InvertGivesTheBitsOfTheFirstInverse) {
    std::vector<NNS_MATRIX> cases = {General(), Affine(General()), nngUnitMatrix};
    for (int i = 0; i < 24; ++i) {
        NNS_MATRIX r;
        nnMakeRotateXYZMatrix(&r, i * 2741, -i * 977, i * 6007);
        nnTranslateMatrix(&r, &r, i * 1.25f - 7.0f, 3.5f - i, i * 0.125f);
        // Each scale is used four times in 24 rounds. For 1e13 the index is 5, 11, 17 or 23, all
        // odd, so all three axes are scaled and the determinant, about 1e39 in size, overflows to
        // infinity. For 1e-15 the index is even and Y keeps scale 1, giving a determinant near
        // 1e-30.
        const float scales[] = {1.0f, -1.0f, 0.001f, 1000.0f, 1e-15f, 1e13f};
        const float s = scales[i % 6];
        nnScaleMatrix(&r, &r, s, i % 2 ? s : 1.0f, -s);
        cases.push_back(r);
    }
    NNS_MATRIX special = nngUnitMatrix;
    special.m[5] = -0.0f; // a zero column with a negative zero
    cases.push_back(special);
    special = General();
    // The NaN reaches the determinant through c0 and c2, so both versions must report a singular
    // matrix.
    special.m[6] = std::numeric_limits<float>::quiet_NaN();
    cases.push_back(special);
    special = General();
    // c0 and c1 both become minus infinity here. Multiplied by 0.8 and -0.1 they give infinities
    // of opposite sign, whose sum is NaN, so this case also ends as singular.
    special.m[9] = std::numeric_limits<float>::infinity();
    cases.push_back(special);
    special = nngUnitMatrix;
    special.m[12] = std::numeric_limits<float>::infinity(); // finite 3 x 3, infinite translation
    special.m[1] = -0.0f;
    cases.push_back(special);
    special = nngUnitMatrix;
    // The matrix is invertible on paper, but the product of two such tiny numbers is already 0 in
    // float. The determinant is then 0 and the result is the failure result.
    special.m[0] = special.m[5] = special.m[10] = std::numeric_limits<float>::denorm_min();
    cases.push_back(special);
    for (size_t c = 0; c < cases.size(); ++c) {
        NNS_MATRIX want, got, same = cases[c];
        // FirstInvert writes all 16 elements in either outcome, so an element that nnInvertMatrix
        // left at the fill pattern would show as a difference.
        std::memset(&want, 0x7F, sizeof want);
        std::memset(&got, 0x7F, sizeof got);
        const int want_result = FirstInvert(&want, &cases[c]);
        EXPECT_EQ(want_result, nnInvertMatrix(&got, &cases[c])) << "case " << c;
        EXPECT_EQ(want_result, nnInvertMatrix(&same, &same)) << "case " << c << " in place";
        for (int i = 0; i < 16; ++i) {
            // Bits are compared because some expected elements are NaN, which never equals itself.
            // In the infinite translation case, for example, d[1] is 0 and 0 times infinity is
            // NaN.
            EXPECT_EQ(Bits(want.m[i]), Bits(got.m[i])) << "case " << c << " element " << i;
            EXPECT_EQ(Bits(want.m[i]), Bits(same.m[i])) << "case " << c << " in place, element " << i;
        }
    }
}

TEST(nnMatrixTest, FullProductFormsMatchTheGeneralProduct) {
    NNS_MATRIX p;
    // 0x2AAA is 10922 of 65536 steps, just under 60 degrees.
    nnMakePerspectiveMatrix(&p, 0x2AAA, 1.5f, 1.0f, 1000.0f);
    NNS_MATRIX src = Affine(General());
    NNS_MATRIX out;
    nnMultiplyProjectionMatrix(&out, &p, &src);
    ExpectMatrixNear(out, Mul44(p, src), 1e-4f, "projection");

    const NNS_MATRIX full = General();  // bottom row in use here
    NNS_MATRIX t, s;
    nnMakeTranslateMatrix(&t, 1, 2, 3);
    nnMakeScaleMatrix(&s, 2, -3, 4);
    // The translation stands on the left, so its x times the bottom row is added to the first row:
    // element 0 becomes 0.8 + 1 * 7 = 7.8. An affine routine that ignored the bottom row would
    // fail here.
    nnMultiplyTranslationMatrix44(&out, 1, 2, 3, &full);
    ExpectMatrixNear(out, Mul44(t, full), 1e-4f, "translation44");
    out = full;
    // The destination is also the source, so this covers scaling in place.
    nnMultiplyScalingMatrix44(&out, 2, -3, 4, &out);
    ExpectMatrixNear(out, Mul44(s, full), 1e-5f, "scaling44");

    NNS_MATRIX tr;
    nnTransposeMatrix(&tr, &full);
    EXPECT_EQ(tr.m[1], full.m[4]);
    EXPECT_EQ(tr.m[8], full.m[2]);
    // The source's bottom row 7, 9, 11 would land in these places in a full transpose. This one
    // treats its input as affine, so they are zero.
    EXPECT_EQ(tr.m[12] + tr.m[13] + tr.m[14], 0.0f);
    // Starting from the unit matrix shows what the copy leaves alone: element 9 belongs to the 3 x
    // 3 and changes, while 12 and 3 lie outside it and stay 0.
    NNS_MATRIX c33 = nngUnitMatrix;
    nnCopyMatrix33(&c33, &full);
    EXPECT_EQ(c33.m[9], full.m[9]);
    EXPECT_EQ(c33.m[12], 0.0f);
    EXPECT_EQ(c33.m[3], 0.0f);
}

TEST(nnMatrixTest, ProjectionsMapNearAndFarDepths) {
    // This global feeds the perspective matrix, so the test sets it before relying on exact values
    // and puts 1 back after trying 0.5. Without that, later users in the same process would get a
    // different focal length.
    nngScreenFocusScale = 1.0f;
    NNS_MATRIX p;
    nnMakePerspectiveMatrix(&p, 0x4000, 2.0f, 1.0f, 101.0f);
    // The opening angle 0x4000 is 90 degrees, half of it 45, and the tangent 1, so the focal
    // length is 1. Dividing by the aspect ratio 2 gives 0.5 for element 0.
    EXPECT_EQ(p.m[5], 1.0f);
    EXPECT_EQ(p.m[0], 0.5f);
    EXPECT_EQ(p.m[15], 0.0f);
    EXPECT_EQ(p.m[11], -1.0f);
    auto ndcDepth = [&](float z) {
        const float clipZ = p.m[10] * z + p.m[14];
        const float clipW = p.m[11] * z + p.m[15];
        return clipZ / clipW;
    };
    // Depth runs from -1 at the near plane to 0 at the far plane, not to 1 as in the usual OpenGL
    // projection. The camera looks along -Z, so the distances are passed as negative z.
    EXPECT_NEAR(ndcDepth(-1.0f), -1.0f, 1e-6f);
    EXPECT_NEAR(ndcDepth(-101.0f), 0.0f, 1e-6f);
    nngScreenFocusScale = 0.5f;  // halves the tangent, doubles the focal length
    nnMakePerspectiveMatrix(&p, 0x4000, 1.0f, 1.0f, 101.0f);
    EXPECT_EQ(p.m[5], 2.0f);
    nngScreenFocusScale = 1.0f;

    nnMakeOrthoMatrix(&p, -2, 6, -1, 3, 1, 11);
    const NNS_VECTOR corners[] = {{-2, -1, -1}, {6, 3, -11}};
    const float ndc[][3] = {{-1, -1, -1}, {1, 1, 0}};
    for (int i = 0; i < 2; ++i) {
        NNS_VECTOR v;
        // An orthographic matrix is affine and keeps w at 1, so the plain transform suffices
        // without a division. The box from (-2, -1, -1) to (6, 3, -11) must land on the corners in
        // `ndc`, with the same depth range as the perspective matrix.
        nnTransformVector(&v, &p, &corners[i]);
        EXPECT_FLOAT_EQ(v.x, ndc[i][0]);
        EXPECT_FLOAT_EQ(v.y, ndc[i][1]);
        EXPECT_NEAR(v.z, ndc[i][2], 1e-6f);
    }
    EXPECT_EQ(p.m[15], 1.0f);
}

TEST(nnMatrixTest, FastOperationsAndColumnNormalisation) {
    NNS_MATRIX m = General();
    NNS_MATRIX ref;
    nnTranslateMatrix(&ref, &m, 1, 2, 3);
    nnTranslateMatrixFast(&m, 1, 2, 3);
    for (int i = 12; i < 15; ++i) EXPECT_FLOAT_EQ(m.m[i], ref.m[i]);
    // The general version would put 1 here, but the fast one writes just the translation and
    // leaves the garbage 13.
    EXPECT_EQ(m.m[15], 13.0f);  // untouched
    nnScaleMatrixFast(&m, 2, 3, 4);
    // 1.2 * 3 and, in the next line, 0.9 * 4 both come to 3.6: each column is multiplied by the
    // factor of its own axis.
    EXPECT_FLOAT_EQ(m.m[5], 3.6f);
    EXPECT_FLOAT_EQ(m.m[10], 3.6f);
    nnNormalizeColumn(&m, 1);
    // Column 1 is elements 4 to 6; the squared length is enough to show that it is normalised.
    EXPECT_NEAR(m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6], 1.0f, 1e-6f);
    NNS_MATRIX sc = General();
    // The reference must be taken first, because the fast call below overwrites sc.
    nnRotateYMatrixSinCos(&ref, &sc, 0.6f, 0.8f);
    nnRotateYMatrixSinCosFast(&sc, 0.6f, 0.8f);
    // A turn about Y mixes columns 0 and 2, so only these six elements are compared.
    for (int i : {0, 1, 2, 8, 9, 10}) EXPECT_EQ(sc.m[i], ref.m[i]);

    NNS_VECTOR v = {7, 8, 9};
    NNS_VECTORFAST vf = {4, 5, 6, 99};
    nnCopyVectorMatrixTranslation(&m, &v);
    EXPECT_EQ(m.m[13], 8.0f);
    nnCopyVectorFastMatrixTranslation(&m, &vf);
    // The fast vector has overwritten the 7, 8, 9 in the matrix by now, so v must receive 4, 5, 6.
    nnCopyMatrixTranslationVector(&v, &m);
    EXPECT_EQ(v.z, 6.0f);
    // The value is changed from 99 so that the check below proves that the copy leaves w alone.
    vf.w = 42.0f;
    nnCopyMatrixTranslationVectorFast(&vf, &m);
    EXPECT_EQ(vf.w, 42.0f);
}

TEST(nnMatrixStackTest, PushesUpToCapacityMinusOneAndPopsToTheBase) {
    NNS_MATRIX buffer[3];
    NNS_MATRIX_STACK stack;
    // The stack works directly in the caller's buffer, which must outlive it. The current matrix
    // is buffer[depth], and buffer[0] is the base, so capacity 3 leaves room for two pushes.
    nnSetUpMatrixStack(&stack, buffer, 3);
    EXPECT_EQ(nnGetCurrentMatrix(&stack), &buffer[0]);
    EXPECT_EQ(std::memcmp(&buffer[0], &nngUnitMatrix, sizeof(NNS_MATRIX)), 0);
    // Popping at the base changes nothing and returns 0. The return value is the depth after the
    // call, so a refused pop looks the same as one that has just reached the base.
    EXPECT_EQ(nnPopMatrix(&stack), 0u);
    EXPECT_EQ(nnGetCurrentMatrix(&stack), &buffer[0]);

    NNS_MATRIX t;
    nnMakeTranslateMatrix(&t, 1, 2, 3);
    nnPushMatrix(&stack, &t);
    EXPECT_EQ(stack.depth, 1u);
    EXPECT_EQ(nnGetCurrentMatrix(&stack)->m[13], 2.0f);
    // The current matrix may be edited in place. Its x translation goes from 1 to 2, and the push
    // below has to copy that new value.
    nnTranslateMatrix(nnGetCurrentMatrix(&stack), nnGetCurrentMatrix(&stack), 1, 0, 0);
    nnPushMatrix(&stack, nullptr);  // copies the current matrix
    EXPECT_EQ(nnGetCurrentMatrix(&stack), &buffer[2]);
    EXPECT_EQ(buffer[2].m[12], 2.0f);
    nnPushMatrix(&stack, &nngUnitMatrix);  // refused: the stack is full
    EXPECT_EQ(stack.depth, 2u);
    EXPECT_EQ(buffer[2].m[12], 2.0f);

    EXPECT_EQ(nnPopMatrix(&stack), 1u);
    // Setting replaces the current entry, here buffer[1], without changing the depth.
    nnSetCurrentMatrix(&stack, &nngUnitMatrix);
    EXPECT_EQ(buffer[1].m[12], 0.0f);
    nnClearMatrixStack(&stack);
    EXPECT_EQ(stack.depth, 0u);
    EXPECT_EQ(nnGetCurrentMatrix(&stack), &buffer[0]);
}

TEST(nnQuaternionTest, EulerQuaternionsDescribeTheEulerMatrices) {
    struct Order {
        const char* name;
        void (*quat)(NNS_QUATERNION*, int, int, int);
        void (*mat)(NNS_MATRIX*, int, int, int);
    };
    const Order orders[] = {{"XYZ", nnMakeRotateXYZQuaternion, nnMakeRotateXYZMatrix},
                            {"XZY", nnMakeRotateXZYQuaternion, nnMakeRotateXZYMatrix},
                            {"ZXY", nnMakeRotateZXYQuaternion, nnMakeRotateZXYMatrix}};
    // Even angles: the half-angle shift drops the low bit of odd ones.
    const int angles[][3] = {{1000, -2000, 3000}, {0x4000, 0, 0}, {-30000, 12000, 778},
                             {0, 0, 0}, {6, 0x8000, -6}};
    for (const Order& o : orders) {
        for (const auto& a : angles) {
            NNS_QUATERNION q;
            o.quat(&q, a[0], a[1], a[2]);
            NNS_MATRIX fromQ, direct;
            nnMakeQuaternionMatrix(&fromQ, &q);
            o.mat(&direct, a[0], a[1], a[2]);
            // The octant polynomials leave sin^2 + cos^2 up to 5e-5 off 1,
            // and the quaternion matrix scales by the squared length.
            ExpectMatrixNear(fromQ, direct, 1e-4f, o.name);

            // And back: the matrix's quaternion is q or -q.
            NNS_QUATERNION back;
            nnMakeRotateMatrixQuaternion(&back, &direct);
            // q and -q describe the same rotation, and the conversion may return either. A
            // negative dot product means the opposite sign came back, so it is flipped before the
            // elements are compared.
            const float sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z < 0 ? -1.0f : 1.0f;
            EXPECT_NEAR(back.x * sign, q.x, 1e-4f) << o.name;
            EXPECT_NEAR(back.y * sign, q.y, 1e-4f) << o.name;
            EXPECT_NEAR(back.z * sign, q.z, 1e-4f) << o.name;
            EXPECT_NEAR(back.w * sign, q.w, 1e-4f) << o.name;
        }
    }
}

TEST(nnQuaternionTest, ProductsInversesAndAxisRotations) {
    NNS_QUATERNION a, b, ab;
    nnMakeRotateAxisQuaternion(&a, 1, 2, 2, 7000);
    nnMakeRotateXYZQuaternion(&b, -3000, 9000, 15000);
    nnMultiplyQuaternion(&ab, &a, &b);
    NNS_MATRIX ma, mb, mab;
    nnMakeQuaternionMatrix(&ma, &a);
    nnMakeQuaternionMatrix(&mb, &b);
    nnMakeQuaternionMatrix(&mab, &ab);
    // The quaternion product keeps the order of the matrix product: in a * b, b acts first on a
    // column vector.
    ExpectMatrixNear(mab, Mul44(ma, mb), 1e-5f, "R(a*b) = R(a) R(b)");

    NNS_MATRIX axis;
    nnMakeRotateAxisMatrix(&axis, 1, 2, 2, 7000);
    ExpectMatrixNear(ma, axis, 1e-5f, "axis quaternion vs axis matrix");

    NNS_QUATERNION inv, unit;
    nnInvertQuaternion(&inv, &ab);
    nnMultiplyQuaternion(&unit, &ab, &inv);
    EXPECT_NEAR(unit.w, 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(unit.x) + std::fabs(unit.y) + std::fabs(unit.z), 0.0f, 1e-6f);
    // The squared length is 9 + 16 = 25. The inverse is the conjugate divided by that, so it also
    // holds for quaternions that are not of unit length; a bare conjugate would give -3 and 4.
    const NNS_QUATERNION scaled = {0.0f, 0.0f, 3.0f, 4.0f};
    nnInvertQuaternion(&inv, &scaled);
    EXPECT_FLOAT_EQ(inv.z, -3.0f / 25.0f);
    EXPECT_FLOAT_EQ(inv.w, 4.0f / 25.0f);

    const NNS_QUATERNION zero = {0, 0, 0, 0};
    // The output is filled beforehand, so a zero afterwards shows that the call wrote it. A zero
    // quaternion yields zeros rather than a division by zero.
    NNS_QUATERNION out = scaled;
    nnInvertQuaternion(&out, &zero);
    EXPECT_EQ(out.w, 0.0f);
    out = scaled;
    EXPECT_EQ(nnNormalizeQuaternion(&out, &zero), 0);
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_EQ(nnNormalizeQuaternion(&out, &scaled), 1);
    EXPECT_FLOAT_EQ(out.z, 0.6f);
    EXPECT_FLOAT_EQ(out.w, 0.8f);

    // Matrix to quaternion through each branch: trace > 0, and the largest
    // diagonal element in x, y and z.
    const int branches[][3] = {{100, 200, 300}, {0x8000, 0, 0}, {0, 0x8000, 0}, {0, 0, 0x8000},
                               {0x7000, 0x800, 0x300}};
    for (const auto& br : branches) {
        NNS_MATRIX m;
        // A half turn about X has the diagonal 1, -1, -1 and the trace -1. Its w is 0, so a
        // formula that divides by w cannot serve, and x has to be the pivot.
        nnMakeRotateXYZMatrix(&m, br[0], br[1], br[2]);
        NNS_QUATERNION q;
        nnMakeRotateMatrixQuaternion(&q, &m);
        NNS_MATRIX back;
        nnMakeQuaternionMatrix(&back, &q);
        // Comparing matrices avoids the question of sign, since q and -q give the same matrix.
        ExpectMatrixNear(back, m, 2e-5f, "matrix -> quaternion -> matrix");
    }
}

TEST(nnQuaternionTest, InterpolationsTakeTheirArcs) {
    auto rotZ = [](int angle) {
        NNS_QUATERNION q;
        nnMakeRotateAxisQuaternion(&q, 0, 0, 1, angle);
        return q;
    };
    const NNS_QUATERNION id = rotZ(0);
    // Shortest arc: q to -q at 0.5 is q.
    NNS_QUATERNION q = rotZ(5000), negq = {-q.x, -q.y, -q.z, -q.w}, out;
    nnSlerpQuaternion(&out, &q, &negq, 0.5f);
    EXPECT_FLOAT_EQ(out.z, q.z);
    EXPECT_FLOAT_EQ(out.w, q.w);
    // Near-equal inputs: the plain linear blend, bit for bit.
    const NNS_QUATERNION a = {0.0f, 0.0f, 0.001f, 1.0f}, b = {0.0f, 0.0f, 0.002f, 1.0f};
    nnSlerpQuaternion(&out, &a, &b, 0.25f);
    // The blend gives z = 0.00125 and is not normalised: w stays exactly 1, where normalising
    // would bring it slightly below 1.
    EXPECT_EQ(out.z, a.z * 0.75f + b.z * 0.25f);
    EXPECT_EQ(out.w, 1.0f);
    // Halfway between 0 and a quarter turn is close to an eighth.
    const NNS_QUATERNION quarter = rotZ(0x4000), eighth = rotZ(0x2000);
    nnSlerpQuaternion(&out, &id, &quarter, 0.5f);
    EXPECT_NEAR(out.z, eighth.z, 2e-3f);
    EXPECT_NEAR(out.w, eighth.w, 2e-3f);
    nnSlerpQuaternion(&out, &id, &quarter, 1.0f);
    EXPECT_NEAR(out.z, quarter.z, 1e-5f);

    // 0 to 270 degrees: the slerp flips to -90, the no-flip slerp goes the long way.
    const NNS_QUATERNION far = rotZ(0xC000);
    // `far` has the half angle 135 degrees and so a negative w, which makes its dot product with
    // the identity negative. Negated, it is a turn of -90 degrees, and the midpoint is -45.
    nnSlerpQuaternion(&out, &id, &far, 0.5f);
    const NNS_QUATERNION minus45 = rotZ(-0x2000);
    EXPECT_NEAR(out.z, minus45.z, 2e-3f);
    nnSlerpNoInvQuaternion(&out, &id, &far, 0.5f);
    const NNS_QUATERNION plus135 = rotZ(0x6000);
    // Without the flip the midpoint of 0 and 270 degrees is 135, so z is about 0.924 and w about
    // 0.383.
    EXPECT_NEAR(out.z, plus135.z, 1e-3f);
    EXPECT_NEAR(out.w, plus135.w, 1e-3f);

    // Lerp negates b when the dot product is not positive, and normalises.
    const NNS_QUATERNION negId = {0, 0, 0, -1};
    // The dot product is about -0.707, so negId is turned into the identity, and at t = 1 that is
    // the result. Without the negation w would be -1.
    EXPECT_EQ(nnLerpQuaternion(&out, &quarter, &negId, 1.0f), 1);
    EXPECT_FLOAT_EQ(out.w, 1.0f);
    EXPECT_EQ(nnLerpQuaternion(&out, &id, &quarter, 0.5f), 1);
    // The normalised midpoint of a chord bisects its arc, so at 0.5 the linear blend hits the true
    // eighth turn and can be held to a closer tolerance than the slerp above.
    EXPECT_NEAR(out.z, eighth.z, 1e-5f);
}

TEST(nnQuaternionTest, LogExpSplineAndSquad) {
    NNS_QUATERNION q, l, e;
    nnMakeRotateAxisQuaternion(&q, 1, -2, 0.5f, 9000);
    nnLogQuaternion(&l, &q);
    EXPECT_EQ(l.w, 0.0f);
    // The log's length is half the angle in radians.
    EXPECT_NEAR(std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z), 4500 * NN_RADIAN_PER_ANGLE, 1e-3f);
    nnExpQuaternion(&e, &l);
    EXPECT_NEAR(e.x, q.x, 1e-3f);
    EXPECT_NEAR(e.y, q.y, 1e-3f);
    EXPECT_NEAR(e.z, q.z, 1e-3f);
    EXPECT_NEAR(e.w, q.w, 1e-3f);
    const NNS_QUATERNION id = {0, 0, 0, 1}, zero = {0, 0, 0, 0};
    nnLogQuaternion(&l, &id);
    // The identity has no rotation axis, so its logarithm must be plain zero. A NaN from dividing
    // by a zero sine would make the sum fail.
    EXPECT_EQ(l.x + l.y + l.z + l.w, 0.0f);
    nnExpQuaternion(&e, &zero);
    // The exponential of zero has no axis either and must give back the identity.
    EXPECT_EQ(e.w, 1.0f);
    EXPECT_EQ(e.x, 0.0f);

    // Evenly spaced turns about one axis: the inner control point is the key.
    NNS_QUATERNION p, c, n, s;
    nnMakeRotateAxisQuaternion(&p, 0, 1, 0, 1000);
    nnMakeRotateAxisQuaternion(&c, 0, 1, 0, 5000);
    nnMakeRotateAxisQuaternion(&n, 0, 1, 0, 9000);
    // The steps to both neighbours are 4000 angle units in opposite directions. Their logarithms
    // cancel, which leaves the middle key itself.
    nnSplineQuaternion(&s, &p, &c, &n);
    EXPECT_NEAR(s.y, c.y, 1e-3f);
    EXPECT_NEAR(s.w, c.w, 1e-3f);

    NNS_QUATERNION out;
    // At t = 0 the curve must start at its first key and at t = 1 end at its last, whatever the
    // two inner control points are.
    nnSquadQuaternion(&out, &p, &c, &c, &n, 0.0f);
    EXPECT_FLOAT_EQ(out.y, p.y);
    nnSquadQuaternion(&out, &p, &c, &c, &n, 1.0f);
    EXPECT_NEAR(out.y, n.y, 1e-5f);
}

TEST(nnVectorTest, PlainAndFastFamiliesComputeAlike) {
    const NNS_VECTOR a = {1.5f, -2.0f, 3.0f}, b = {-4.0f, 0.5f, 2.0f};
    // The w values 77 and 88 are garbage: if a fast function let them into its arithmetic, its
    // result would differ from the plain one.
    const NNS_VECTORFAST af = {1.5f, -2.0f, 3.0f, 77.0f}, bf = {-4.0f, 0.5f, 2.0f, 88.0f};
    NNS_MATRIX m = Affine(General());
    // Each operation fills the member it needs and leaves the others at zero, so one set of
    // comparisons fits vector, number and status results alike.
    struct Result { NNS_VECTOR v; float f; int r; };
    struct Op {
        const char* name;
        std::function<Result()> plain, fast;
    };
    auto fromFast = [](const NNS_VECTORFAST& v) { return NNS_VECTOR{v.x, v.y, v.z}; };
    auto fastOp = [&](std::function<void(NNS_VECTORFAST*)> f) {
        NNS_VECTORFAST out = {0, 0, 0, 55.0f};
        f(&out);
        EXPECT_EQ(out.w, 55.0f);  // only x, y, z are written
        return Result{fromFast(out), 0, 0};
    };
    const std::vector<Op> ops = {
        {"Add", [&] { Result r{}; nnAddVector(&r.v, &a, &b); return r; },
                [&] { return fastOp([&](NNS_VECTORFAST* o) { nnAddVectorFast(o, &af, &bf); }); }},
        {"Subtract", [&] { Result r{}; nnSubtractVector(&r.v, &a, &b); return r; },
                     [&] { return fastOp([&](NNS_VECTORFAST* o) { nnSubtractVectorFast(o, &af, &bf); }); }},
        {"Scale", [&] { Result r{}; nnScaleVector(&r.v, &a, 3.0f); return r; },
                  [&] { return fastOp([&](NNS_VECTORFAST* o) { nnScaleVectorFast(o, &af, 3.0f); }); }},
        {"ScaleAdd", [&] { Result r{}; nnScaleAddVector(&r.v, &a, &b, 0.5f); return r; },
                     [&] { return fastOp([&](NNS_VECTORFAST* o) { nnScaleAddVectorFast(o, &af, &bf, 0.5f); }); }},
        {"Cross", [&] { Result r{}; nnCrossProductVector(&r.v, &a, &b); return r; },
                  [&] { return fastOp([&](NNS_VECTORFAST* o) { nnCrossProductVectorFast(o, &af, &bf); }); }},
        {"Normalize", [&] { Result r{}; r.r = nnNormalizeVector(&r.v, &a); return r; },
                      [&] { Result r = fastOp([&](NNS_VECTORFAST* o) { nnNormalizeVectorFast(o, &af); }); r.r = 1; return r; }},
        {"Transform", [&] { Result r{}; nnTransformVector(&r.v, &m, &a); return r; },
                      [&] { return fastOp([&](NNS_VECTORFAST* o) { nnTransformVectorFast(o, &m, &af); }); }},
        {"TransformNormal", [&] { Result r{}; nnTransformNormalVector(&r.v, &m, &a); return r; },
                            [&] { return fastOp([&](NNS_VECTORFAST* o) { nnTransformNormalVectorFast(o, &m, &af); }); }},
        {"Dot", [&] { return Result{{}, nnDotProductVector(&a, &b), 0}; },
                [&] { return Result{{}, nnDotProductVectorFast(&af, &bf), 0}; }},
        {"Length", [&] { return Result{{}, nnLengthVector(&a), 0}; },
                   [&] { return Result{{}, nnLengthVectorFast(&af), 0}; }},
        {"LengthSq", [&] { return Result{{}, nnLengthSqVector(&a), 0}; },
                     [&] { return Result{{}, nnLengthSqVectorFast(&af), 0}; }},
        {"Distance", [&] { return Result{{}, nnDistanceVector(&a, &b), 0}; },
                     [&] { return Result{{}, nnDistanceVectorFast(&af, &bf), 0}; }},
    };
    for (const Op& op : ops) {
        const Result p = op.plain(), f = op.fast();
        // Equality is exact, so both families must do the same arithmetic in an order that rounds
        // alike.
        EXPECT_EQ(p.v.x, f.v.x) << op.name;
        EXPECT_EQ(p.v.y, f.v.y) << op.name;
        EXPECT_EQ(p.v.z, f.v.z) << op.name;
        EXPECT_EQ(p.f, f.f) << op.name;
        // For Normalize the fast side's lambda sets r to 1 by hand, to match the success code that
        // the plain version returns for a nonzero vector.
        EXPECT_EQ(p.r, f.r) << op.name;
    }
    NNS_VECTOR c;
    nnCrossProductVector(&c, &a, &b);  // hand-derived
    EXPECT_EQ(c.x, -2.0f * 2.0f - 3.0f * 0.5f);
    EXPECT_EQ(c.y, 3.0f * -4.0f - 1.5f * 2.0f);
    EXPECT_EQ(c.z, 1.5f * 0.5f - -2.0f * -4.0f);
    // The differences are 5.5, -2.5 and 1, and the sum of squares is 37.5. Floats hold all these
    // numbers exactly, so no tolerance is needed.
    EXPECT_EQ(nnDistanceSqVector(&a, &b), 5.5 * 5.5 + 2.5 * 2.5 + 1.0);
    EXPECT_EQ(nnDistanceSqVectorFast(&af, &bf), 5.5 * 5.5 + 2.5 * 2.5 + 1.0);

    NNS_VECTOR v = a;
    // Had the function stored x at once, y and z would be computed from the new x instead of the
    // old one.
    nnCrossProductVector(&v, &v, &b);  // destination is a source
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.z, c.z);
    const NNS_VECTOR zero = {0, 0, 0};
    v = a;
    // The failed call must overwrite v with zeros rather than leave the old value in it, and must
    // report 0.
    EXPECT_EQ(nnNormalizeVector(&v, &zero), 0);
    EXPECT_EQ(v.x + v.y + v.z, 0.0f);
    const NNS_VECTOR nan = {NAN, 0, 0};
    EXPECT_EQ(nnNormalizeVector(&v, &nan), 0);
    NNS_VECTORFAST w = {1, 2, 3, 4}, copy;
    nnCopyVectorFast(&copy, &w);
    EXPECT_EQ(copy.w, 4.0f);
    nnSetUpVectorFast(&copy, 7, 8, 9);
    // nnSetUpVectorFast sets x, y and z; the 4 is still the one that the full copy brought over
    // from w.
    EXPECT_EQ(copy.w, 4.0f);
    EXPECT_EQ(copy.z, 9.0f);
}
