/*
 * Checks the vector helpers and the camera-facing matrix corrections against values worked out by
 * hand. Angles are integers with 65536 to a full turn, and matrices are column-major, with the
 * position in elements 12 to 14. The small helpers build a pose, read one of its axes back as a
 * unit direction and compare with a tolerance. The correction tests then look at where an axis
 * points after the call, and at what must stay as it was: position, scale and, for a call in
 * place, the result itself.
 */
#include <gtest/gtest.h>

#include "graphics/HyVector.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/HyNotifyCapture.h"

#include <cmath>
#include <cstring>

namespace {

KfVectorNNGL V4(float x, float y, float z, float w = 0.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

KfVectorNNGL Unit(KfVectorNNGL v)
{
    KfNormalizeVector(&v, &v);
    return v;
}

// A model-view matrix: rotation by angles (x, y, z) and a scale, at position t.
KfMatrixNNGL Pose(int ax, int ay, int az, float scale, KfVectorNNGL t)
{
    // Each call multiplies on the right, so a point is scaled first, then rotated, then moved. The
    // translation therefore stays exactly t, whatever the angles and the scale.
    KfMatrixNNGL m;
    nnMakeTranslateMatrix(&m, t.x, t.y, t.z);
    nnRotateXYZMatrix(&m, &m, ax, ay, az);
    nnScaleMatrix(&m, &m, scale, scale, scale);
    return m;
}

// Gives the direction in which local axis c points; for c = 2 it reads elements 8 to 10.
// Normalizing takes the scale out, and a sign of -1 gives the opposite axis.
KfVectorNNGL Column(const KfMatrixNNGL& m, int c, float sign = 1.0f)
{
    return Unit(V4(sign * m.m[4 * c], sign * m.m[4 * c + 1], sign * m.m[4 * c + 2]));
}

// Leaves w out; where w matters, a test checks it on its own.
void ExpectVec(const KfVectorNNGL& want, const KfVectorNNGL& got, const char* what)
{
    EXPECT_NEAR(want.x, got.x, 1e-4f) << what;
    EXPECT_NEAR(want.y, got.y, 1e-4f) << what;
    EXPECT_NEAR(want.z, got.z, 1e-4f) << what;
}

} // namespace

TEST(HyVector, RotationOfADirection)
{
    struct Case {
        float x, y, z;
        int rx, ry;
    };
    // A quarter turn is 16384, and tilting upwards is negative about X. So (1, 1, 0) gives -8192,
    // 45 degrees up, and 16384 towards +X.
    const Case cases[] = {
        {0, 0, 1, 0, 0}, {1, 0, 0, 0, 16384}, {0, 1, 0, -16384, 0}, {0, 0, -1, 0, 32768}, {1, 1, 0, -8192, 16384},
    };
    for (const Case& c : cases) {
        KfRotationWIN r;
        // A value other than 0, so that the check below shows the call writes z.
        r.z = 77;
        HyVectorToRotation(&r, c.x, c.y, c.z);
        EXPECT_EQ(c.rx, r.x) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(c.ry, r.y) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(0, r.z);
    }
    // The rotation turns +Z onto the direction.
    const KfVectorNNGL from = V4(1, 2, 3), to = V4(-2, 5, 4);
    KfRotationWIN r;
    HyVectorToRotation(&r, &from, &to);
    KfMatrixNNGL m;
    // Y has to come before X here: the tilt then acts on +Z first and the heading turns the
    // result. In the other order the third column would not be the direction (-3, 3, 1).
    nnMakeRotateYMatrix(&m, r.y);
    nnRotateXMatrix(&m, &m, r.x);
    ExpectVec(Unit(V4(-3, 3, 1)), Column(m, 2), "+Z after Y then X");
    KfRotationWIN r2;
    const KfVectorNNGL d = V4(-3, 3, 1);
    HyVectorToRotation(&r2, &d);
    EXPECT_EQ(r.x, r2.x);
    EXPECT_EQ(r.y, r2.y);
}

TEST(HyVector, PointsAndLengths)
{
    // The w values differ on purpose: with w counted in, the distance from a to b would be the
    // root of 26 instead of 5.
    const KfVectorNNGL a = V4(1, 2, 3, 9), b = V4(4, 6, 3, 8);
    KfVectorNNGL out = V4(0, 0, 0, 5);
    _HyPointToVector(&out, &a, &b);
    ExpectVec(V4(-3, -4, 0), out, "a - b");
    EXPECT_FLOAT_EQ(5.0f, _HyVectorToLength(&out));
    EXPECT_FLOAT_EQ(5.0f, _HyVectorToLength(&a, &b));
    EXPECT_FLOAT_EQ(13.0f, _HyVectorToLength(3, 4, 12));

    // The direction is (3, 4, 0) / 5, so ten along it from (1, 2, 3) is (1 + 6, 2 + 8, 3).
    _HyVectorCalcPoint2Length(&out, &a, &b, 10.0f);
    ExpectVec(V4(7, 10, 3), out, "ten along a to b");
    EXPECT_EQ(5.0f, out.w) << "w untouched";
    _HyVectorCalcPoint2Length(&out, &a, &a, 10.0f);
    ExpectVec(a, out, "no direction: the start point");
    const KfVectorNNGL unitAway = V4(1, 3, 3);
    _HyVectorCalcPoint2Length(&out, &a, &unitAway, 2.0f);
    ExpectVec(V4(1, 4, 3), out, "a unit direction is used as it is");
}

TEST(HyVector, DecalIsNotImplemented)
{
    HyNotifyCapture cap;
    // A pose other than the identity, so that a call that wrote an identity matrix would be
    // noticed.
    KfMatrixNNGL m = Pose(1, 2, 3, 1, V4(1, 2, 3));
    const KfMatrixNNGL before = m;
    const KfVectorNNGL v = V4(0, 0, 0);
    HyMatrixCreateDecal(&m, &v, &v, &v);
    EXPECT_EQ(0, std::memcmp(&before, &m, sizeof m));
    const std::vector<HyNotifyCapture::Row> want = {{3, 119}};
    EXPECT_EQ(want, cap.Take());
}

TEST(HyVector, CameraFacingCorrectionsTurnTheAxisOntoItsTarget)
{
    using Fix = void (*)(KfMatrixNNGL*, const KfMatrixNNGL*);
    const KfVectorNNGL positions[] = {V4(3, 1, -10), V4(-5, 4, -2), V4(0.5f, -6, -8)};
    for (const KfVectorNNGL& t : positions) {
        // Uneven angles on all three axes and a scale of 2, so that each correction has a real
        // turn to make and a scale to keep.
        const KfMatrixNNGL m = Pose(3000, -9000, 12000, 2.0f, t);
        KfMatrixNNGL out;
        HyMatrixFixCameraAxisZ(&out, &m);
        ExpectVec(Unit(t), Column(out, 2, -1.0f), "-Z faces along the position");
        HyMatrixFixCameraAxisX(&out, &m);
        // Without y this is the horizontal view direction, and (-z, 0, x) is at right angles to
        // it. For a model at (0, 0, -10) it gives (1, 0, 0), so X points to the right.
        const KfVectorNNGL bx = Unit(V4(t.x, 0, t.z));
        ExpectVec(V4(-bx.z, 0, bx.x), Column(out, 0), "X across the view");
        HyMatrixFixCameraAxisY(&out, &m);
        // The same in the YZ plane: a model at (0, 0, -10) gives (0, 1, 0).
        const KfVectorNNGL by = Unit(V4(0, t.y, t.z));
        ExpectVec(V4(0, -by.z, by.y), Column(out, 1), "Y across the view");
        for (Fix fix : {Fix(&HyMatrixFixCameraAxisX), Fix(&HyMatrixFixCameraAxisY), Fix(&HyMatrixFixCameraAxisZ)}) {
            fix(&out, &m);
            EXPECT_NEAR(m.m[12], out.m[12], 1e-4f) << "turned about its own position";
            EXPECT_NEAR(m.m[13], out.m[13], 1e-4f);
            EXPECT_NEAR(m.m[14], out.m[14], 1e-4f);
            EXPECT_NEAR(2.0f, std::sqrt(out.m[0] * out.m[0] + out.m[1] * out.m[1] + out.m[2] * out.m[2]), 1e-4f)
                << "scale kept";
            // Passing one matrix as both arguments must give the same bytes, so a correction may
            // not read m after it has begun to overwrite it.
            KfMatrixNNGL inPlace = m;
            fix(&inPlace, &inPlace);
            EXPECT_EQ(0, std::memcmp(&out, &inPlace, sizeof out)) << "out may be m";
        }
    }
}

TEST(HyVector, CameraFacingEdgeCases)
{
    // Already facing: unchanged up to rounding.
    KfMatrixNNGL m;
    // On the view axis -Z already points along the position, so axis and target coincide and give
    // no direction to turn about.
    nnMakeTranslateMatrix(&m, 0, 0, -10);
    nnRotateYMatrix(&m, &m, 0);
    KfMatrixNNGL out;
    HyMatrixFixCameraAxisZ(&out, &m);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], out.m[i], 1e-5f) << i;
    // The axis points straight away from its target (a camera behind the model): the
    // half turns stand in.
    struct Case {
        void (*fix)(KfMatrixNNGL*, const KfMatrixNNGL*);
        void (*turn)(KfMatrixNNGL*, const KfMatrixNNGL*, int);
        KfVectorNNGL t;
        int ax, ay;
    };
    // At (0, 0, 10) the targets are +Z, -X and -Y, each opposite to its axis. Opposite vectors fix
    // no single axis to turn about, so each correction has its own: X, Y and Z in turn, by 0x8000,
    // half of 65536.
    const Case cases[] = {
        {&HyMatrixFixCameraAxisZ, &KfRotateMatrixX, V4(0, 0, 10), 0, 0},  // -Z against +Z
        {&HyMatrixFixCameraAxisX, &KfRotateMatrixY, V4(0, 0, 10), 0, 0},  // X against -X
        {&HyMatrixFixCameraAxisY, &KfRotateMatrixZ, V4(0, 0, 10), 0, 0},  // Y against -Y
    };
    for (const Case& c : cases) {
        const KfMatrixNNGL a = Pose(c.ax, c.ay, 0, 1, c.t);
        KfMatrixNNGL want;
        c.turn(&want, &a, 0x8000);
        KfMatrixNNGL got;
        c.fix(&got, &a);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(want.m[i], got.m[i], 1e-5f) << i;
    }
}
