// The geometry and approach helpers against double-precision references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/frame/app/GameMath.h"
#include "kf_varn/KfMath.h"
#include "tests/game/frame/camera/CamTestKit.h"

namespace {

// The difference of two 16-bit angles, wrapped into -32768..32767.
int AngleDiff(int a, double b)
{
    // fmod keeps the sign of its first operand, so d lies strictly between -65536 and 65536 and
    // one correction by a full turn is enough. 65535 against 2 gives 65533, then -3, so neighbours
    // across the wrap count as close.
    double d = std::fmod(a - b, 65536.0);
    if (d >= 32768.0)
        d -= 65536.0;
    if (d < -32768.0)
        d += 65536.0;
    return int(std::lround(d));
}

// Unlike the near checks, this also compares w and tells 0 from -0, so it shows that a vector was
// copied whole rather than computed.
bool SameBits(const KfVectorNNGL& a, const KfVectorNNGL& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

// In each pair, the angle that is a plain atan2 of two components may be 2 units off; the one
// measured against the hypot of the other two may be 3.
TEST(GameMath, DirectionToAnglesMatchesTheReference)
{
    // The axes leave some atan2 with two zero arguments, as (0, 0, 1) does with atan2(y, x), where
    // the reference is 0. The mixed signs reach the remaining quadrants.
    const KfVectorNNGL dirs[] = {Vec(0, 0, 1),     Vec(1, 0, 0),    Vec(-1, 0, 0),  Vec(0, 1, 0),
                                 Vec(0.3f, -2, 5), Vec(-4, 1, -1),  Vec(2, 2, 0.1f), Vec(0.5f, -0.2f, -3),
                                 Vec(-1, -3, 2),   Vec(5, 0.5f, 1)};
    for (const KfVectorNNGL& d : dirs) {
        const double x = d.x, y = d.y, z = d.z;
        int first, second;
        GetAngleXY(d.x, d.y, d.z, &first, &second);
        EXPECT_LE(std::abs(AngleDiff(first, Units(std::atan2(-y, z)))), 2) << x << " " << y << " " << z;
        EXPECT_LE(std::abs(AngleDiff(second, Units(std::atan2(x, std::hypot(y, z))))), 3) << x << " " << y << " " << z;
        GetAngleZY(d.x, d.y, d.z, &first, &second);
        EXPECT_LE(std::abs(AngleDiff(second, Units(std::atan2(y, x)))), 2);
        EXPECT_LE(std::abs(AngleDiff(first, Units(std::atan2(-z, std::hypot(x, y))))), 3) << x << " " << y << " " << z;
        GetAngleZX(d.x, d.y, d.z, &first, &second);
        EXPECT_LE(std::abs(AngleDiff(second, Units(std::atan2(-x, y)))), 2);
        EXPECT_LE(std::abs(AngleDiff(first, Units(std::atan2(z, std::hypot(x, y))))), 3) << x << " " << y << " " << z;
    }
    // The 7s would survive in an output that a helper left unwritten, so the zeros below prove
    // that both are stored.
    int a = 7, b = 7;
    GetAngleXY(0, 0, 1, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    GetAngleZY(1, 0, 0, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    GetAngleZY(-1, 0, 0, &a, &b);
    EXPECT_EQ(a, 0);
    // Half a turn may come back as 32768 or -32768; the mask turns both into 32768.
    EXPECT_EQ(b & 0xFFFF, 32768);
}

TEST(GameMath, VectorToRotateTurnsZOntoTheVector)
{
    const KfVectorNNGL dirs[] = {Vec(0, 0, 1), Vec(1, 2, 3), Vec(-2, 0.5f, 1), Vec(0.1f, -3, -2)};
    for (KfVectorNNGL d : dirs) {
        KfRotationWIN r;
        // Preset to nonzero so that the x of 0 expected below has to be written by the call.
        r.Set(9, 9, 9);
        VectorToRotate(d, r);
        EXPECT_EQ(r.x, 0);
        EXPECT_LE(std::abs(AngleDiff(r.z, Units(std::atan2(double(d.y), double(d.x))))), 2);
        // Turned back by z, the vector lies in the x-z plane at the yaw of rotation.y.
        const double c = std::cos(-r.z * 2 * kPi / 65536), s = std::sin(-r.z * 2 * kPi / 65536);
        const double wx = c * d.x - s * d.y, wz = d.z;
        // Turning by -r.z brings wx to about hypot(x, y), so r.y runs from 0 on +z to half a turn
        // on -z. For (1, 2, 3) it is atan2(2.236, 3), about 36.7 degrees.
        EXPECT_LE(std::abs(AngleDiff(r.y, Units(std::atan2(wx, wz)))), 3) << d.x << " " << d.y << " " << d.z;
    }
}

TEST(GameMath, PlanesAndNormalParts)
{
    // The normal has unit length (0.36 + 0.64 = 1), which the expected values below rely on. Its w
    // of 5 serves to trace where w comes from.
    const KfVectorNNGL n = Vec(0, 0.6f, 0.8f, 5);
    const KfVectorNNGL planePoint = Vec(1, 1, 1);
    EXPECT_NEAR(GetDistancePoint2Plane(&planePoint, &planePoint, &n), 0.0f, 1e-7);
    // Two units against the normal, plus 2 along x, which lies in the plane and must not count.
    // The dot product with n is -2 and the expected distance is +2: positive is the side the
    // normal points away from.
    const KfVectorNNGL below = Vec(3, 1 - 0.6f * 2, 1 - 0.8f * 2);
    EXPECT_NEAR(GetDistancePoint2Plane(&below, &planePoint, &n), 2.0f, 1e-5);

    const KfVectorNNGL v = Vec(2, 3, -1, 7);
    KfVectorNNGL normal, tangent;
    VectorDivideNormal(normal, tangent, v, n);
    // The length of v along n: 1.8 - 0.8 = 1. So normal is (0, 0.6, 0.8) with the w of n, and
    // tangent is (2, 2.4, -1.8) with the w of v.
    const double along = 3 * 0.6 - 0.8;
    EXPECT_VEC_NEAR(normal, Vec(0, float(0.6 * along), float(0.8 * along)), 1e-6);
    EXPECT_EQ(normal.w, 5.0f);
    EXPECT_VEC_NEAR(tangent, Vec(2, float(3 - 0.6 * along), float(-1 - 0.8 * along)), 1e-6);
    EXPECT_EQ(tangent.w, 7.0f);
    EXPECT_NEAR(tangent.x * n.x + tangent.y * n.y + tangent.z * n.z, 0.0f, 1e-6);

    // The whole penetration is taken back from the base.
    KfVectorNNGL out;
    // The difference (4, 0, 2) - (3, 0, 0) = (1, 0, 2) comes off (1, 1, 1) in full, giving (0, 1,
    // -1). Taking off only its part along n, of length 1.6, would leave x at 1.
    VectorBackNormal(out, Vec(1, 1, 1, 3), Vec(4, 0, 2), Vec(3, 0, 0), n);
    EXPECT_VEC_NEAR(out, Vec(0, 1, -1), 1e-6);
    EXPECT_EQ(out.w, 3.0f);
}

TEST(GameMath, MatrixPointAndNodeCallback)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixY(&m, &m, 0x4000);
    // Set after the rotation, so the translation is exactly these values whatever the rotation
    // call does to the same elements.
    m.m[12] = 10, m.m[13] = 20, m.m[14] = 30;
    KfVectorNNGL p = Vec(1, 2, 3, 9);
    KfVectorNNGL ref;
    KfCalcPoint(&ref, &m, &p);
    CalcMatrixTransRot(&p, &m);
    EXPECT_VEC_NEAR(p, ref, 1e-5);
    // A check that does not lean on KfCalcPoint: rotation keeps length, so the point ends as far
    // from the translation as (1, 2, 3) is from the origin.
    EXPECT_NEAR(Dist(p, Vec(10, 20, 30)), std::sqrt(14.0), 1e-5);
    EXPECT_EQ(p.w, 9.0f);

    // Only node 1 loses its translation. The 4 put into m[15] makes the reset to 1 visible there
    // and the lack of one visible on nodes 0 and 2.
    for (unsigned node : {0u, 1u, 2u}) {
        KfMatrixNNGL n = m;
        n.m[15] = 4.0f;
        EraseTraslate(node, &n, 77);
        EXPECT_EQ(n.m[12], node == 1 ? 0.0f : 10.0f);
        EXPECT_EQ(n.m[14], node == 1 ? 0.0f : 30.0f);
        EXPECT_EQ(n.m[15], node == 1 ? 1.0f : 4.0f);
        EXPECT_EQ(std::memcmp(n.m, m.m, 12 * sizeof(float)), 0) << "rotation untouched";
    }
}

TEST(GameMath, BoundedStepsTowardATarget)
{
    // The first target is 5 away, so a step of 1 covers a fifth of (3, 4), and a step of -1 does
    // the same. A step of exactly 5 arrives but keeps its own w; a longer one copies the target, w
    // included.
    const struct {
        KfVectorNNGL from, target;
        float step;
        KfVectorNNGL want;
        bool copied; // all four words of the target
    } cases[] = {
        {Vec(0, 0, 0, 2), Vec(3, 4, 0, 9), 1.0f, Vec(0.6f, 0.8f, 0, 2), false},
        {Vec(0, 0, 0, 2), Vec(3, 4, 0, 9), -1.0f, Vec(0.6f, 0.8f, 0, 2), false},
        {Vec(0, 0, 0, 2), Vec(3, 4, 0, 9), 5.0f, Vec(3, 4, 0, 2), false},
        {Vec(0, 0, 0, 2), Vec(3, 4, 0, 9), 6.0f, Vec(3, 4, 0, 9), true},
        {Vec(1, 1, 1, 2), Vec(1, 1, 1, 9), 0.0f, Vec(1, 1, 1, 9), true},
        {Vec(1, 1, 1, 2), Vec(1, 1, 1, 9), 0.5f, Vec(1, 1, 1, 9), true},
    };
    for (const auto& c : cases) {
        KfVectorNNGL v = c.from;
        VectorNearVector(v, c.target, c.step);
        // The cases that start on their target have distance 0, where scaling by step / distance
        // would give NaN.
        EXPECT_FALSE(std::isnan(v.x));
        EXPECT_VEC_NEAR(v, c.want, 1e-6) << c.step;
        EXPECT_EQ(v.w, c.want.w);
        if (c.copied) {
            EXPECT_TRUE(SameBits(v, c.target));
        }
    }
    // Inside the step the result is the fixed vector (0, 0, 0, 1), so w becomes 1; outside it, w
    // is kept.
    KfVectorNNGL v = Vec(0, 0, 0.5f, 3);
    VectorNearZero(v, 1.0f);
    EXPECT_TRUE(SameBits(v, Vec(0, 0, 0, 1)));
    v = Vec(0, 0, 5, 3);
    VectorNearZero(v, 1.0f);
    EXPECT_VEC_NEAR(v, Vec(0, 0, 4), 1e-6);
    EXPECT_EQ(v.w, 3.0f);

    // Exact comparisons: a value within one step of zero lands on 0 from either side and never
    // crosses it.
    const struct {
        float a, step, want;
    } zero[] = {{0.5f, 1, 0}, {-3, 1, -2}, {3, 1, 2}, {1, 1, 0}, {-1, 1, 0}, {0, 1, 0}};
    for (const auto& c : zero)
        EXPECT_EQ(ValueNearZero(c.a, c.step), c.want) << c.a;
    // The last want is a double because 0.1f + 0.2f does not fit a float exactly; a sum rounded to
    // float would fail the exact comparison.
    const struct {
        float a, target, step;
        double want;
    } value[] = {{1, 1.5f, 0.5f, 1.5}, {1, 3, 0.5f, 1.5}, {1, -3, 0.5f, 0.5}, {0.1f, 0.7f, 0.2f, double(0.1f) + double(0.2f)}};
    for (const auto& c : value)
        EXPECT_EQ(ValueNearValue(c.a, c.target, c.step), c.want) << c.a << " " << c.target;
}

TEST(GameMath, CatmullRomBlend)
{
    const KfVectorNNGL p0 = Vec(0, 0, 0, 1), p1 = Vec(1, 2, 0, 2), p2 = Vec(3, 3, 1, 3), p3 = Vec(6, 1, 4, 4);
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        const double tt = t, t2 = tt * tt, t3 = t2 * tt;
        // The four weights add up to 1 for every t. At t = 0.5 they are -0.0625, 0.5625, 0.5625
        // and -0.0625, which puts x at 1.875.
        const double c0 = -0.5 * t3 + t2 - 0.5 * tt, c1 = 1.5 * t3 - 2.5 * t2 + 1, c2 = -1.5 * t3 + 2 * t2 + 0.5 * tt,
                     c3 = 0.5 * t3 - 0.5 * t2;
        KfVectorNNGL out = Vec(9, 9, 9, 9);
        VectorInterpolateCatmullRom(out, p0, p1, p2, p3, t);
        EXPECT_VEC_NEAR(out,
                        Vec(float(p0.x * c0 + p1.x * c1 + p2.x * c2 + p3.x * c3),
                            float(p0.y * c0 + p1.y * c1 + p2.y * c2 + p3.y * c3),
                            float(p0.z * c0 + p1.z * c1 + p2.z * c2 + p3.z * c3)),
                        1e-5)
            << t;
    }
    KfVectorNNGL out;
    VectorInterpolateCatmullRom(out, p0, p1, p2, p3, 0.0f);
    EXPECT_VEC_NEAR(out, p1, 1e-6);
    VectorInterpolateCatmullRom(out, p0, p1, p2, p3, 1.0f);
    EXPECT_VEC_NEAR(out, p2, 1e-6);
    // Outside 0..1 the curve is not extended: the nearer inner point is copied with its w, hence
    // the bit comparison instead of a tolerance.
    VectorInterpolateCatmullRom(out, p0, p1, p2, p3, -0.01f);
    EXPECT_TRUE(SameBits(out, p1));
    VectorInterpolateCatmullRom(out, p0, p1, p2, p3, 1.01f);
    EXPECT_TRUE(SameBits(out, p2));
}

TEST(GameMath, SpringDamperStep)
{
    // The step is distance x k, less the speed toward the target x d, but at least minStep. In the
    // second case 0.025 is raised to 0.1, which passes the 0.05 left, so the target is copied and
    // 0 returned. In the overdamped one 0.6 - 8 = -7.4 becomes 0.25.
    const struct {
        KfVectorNNGL previous, current, target;
        float k, d, minStep;
        int moved;
        KfVectorNNGL want;
    } cases[] = {
        {Vec(0, 0, 0), Vec(0, 0, 0), Vec(10, 0, 0), 0.5f, 0, 0.1f, 1, Vec(5, 0, 0)},
        {Vec(0, 0, 0), Vec(0, 0, 0), Vec(0.05f, 0, 0), 0.5f, 0, 0.1f, 0, Vec(0.05f, 0, 0)},
        // Moving toward the target at 2 a frame with damping 0.5: 0.5 x 8 - 2 x 0.5.
        {Vec(0, 0, 0), Vec(0, 2, 0), Vec(0, 10, 0), 0.5f, 0.5f, 0.1f, 1, Vec(0, 5, 0)},
        // Overdamped: never less than the least step.
        {Vec(0, 0, 0), Vec(0, 0, 4), Vec(0, 0, 10), 0.1f, 2.0f, 0.25f, 1, Vec(0, 0, 4.25f)},
        {Vec(1, 1, 1), Vec(3, 4, 5), Vec(3, 4, 5), 0.5f, 0.5f, 0.0f, 0, Vec(3, 4, 5)},
    };
    for (const auto& c : cases) {
        KfVectorNNGL out = Vec(9, 9, 9);
        EXPECT_EQ(VectorInterpolateSpringDamper(out, c.previous, c.current, c.target, c.k, c.d, c.minStep), c.moved);
        EXPECT_FALSE(std::isnan(out.x));
        EXPECT_VEC_NEAR(out, c.want, 1e-5);
        if (!c.moved) {
            EXPECT_TRUE(SameBits(out, c.target));
        }
    }
    // Off-axis against the reference.
    const KfVectorNNGL prev = Vec(1, 0, 0), cur = Vec(2, 1, 0), target = Vec(7, 4, -3);
    // Only the part of the last movement (1, 1, 0) that points at the target is damped: 8 / 6.557
    // = 1.22. The step is 1.967 - 0.488 = 1.479, above the least step of 0.2.
    const double dx = 5, dy = 3, dz = -3, dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double vel = (1 * dx + 1 * dy) / dist, step = std::max(dist * 0.3 - vel * 0.4, 0.2);
    KfVectorNNGL out;
    ASSERT_EQ(VectorInterpolateSpringDamper(out, prev, cur, target, 0.3f, 0.4f, 0.2f), 1);
    EXPECT_VEC_NEAR(out, Vec(float(2 + dx / dist * step), float(1 + dy / dist * step), float(dz / dist * step)), 1e-5);
}

TEST(GameMath, BaseCameraMatrices)
{
    KfMatrixNNGL m, inv, product;
    GetBaseCameraMatrix(&m);
    GetBaseCameraInvMatrix(&inv);
    EXPECT_EQ(m.m[14], 200.0f);
    EXPECT_EQ(inv.m[14], -200.0f);
    // The product has to be the unit matrix in all 16 elements, so a change to one matrix needs
    // the matching change in its inverse.
    KfMulMatrix4x3(&product, &m, &inv);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], unit.m[i], 1e-6) << i;
}
