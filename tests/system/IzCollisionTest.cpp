// Collision distances, tests and push vectors, with the tolerance edges and
// the coplanar segment/triangle case.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "system/IzCollision.h"

namespace {

// Sets w to 1 for points and directions alike. EXPECT_VEC compares x, y and z, so the w of a
// result goes unchecked.
KfVectorNNGL V(float x, float y, float z) {
    KfVectorNNGL v;
    v.x = x; v.y = y; v.z = z; v.w = 1.0f;
    return v;
}

// Takes two end points, while Line takes an origin and a direction. Both return the same type, so
// swapping the helpers still compiles but tests another shape.
IzCollisionLine Seg(KfVectorNNGL a, KfVectorNNGL b) {
    IzCollisionLine s;
    IzCollisionGetSegment(&s, &a, &b);
    return s;
}

// The direction need not have unit length. The tests pass lengths 2 and 3 on purpose, so a formula
// that forgets to normalise shows up.
IzCollisionLine Line(KfVectorNNGL o, KfVectorNNGL d) { return {o, d}; }

IzCollisionSphere Sphere(KfVectorNNGL c, float r) { return {c, r}; }
IzCollisionCapsule Capsule(KfVectorNNGL a, KfVectorNNGL b, float r) { return {a, b, r}; }

// The do/while makes the three checks one statement, so the macro can stand after an if without
// braces. A tolerance of 0 demands exact equality. The argument v is evaluated three times, so
// pass a plain variable and not a call.
#define EXPECT_VEC(v, ex, ey, ez, tol)        \
    do {                                      \
        EXPECT_NEAR((v).x, (ex), (tol));      \
        EXPECT_NEAR((v).y, (ey), (tol));      \
        EXPECT_NEAR((v).z, (ez), (tol));      \
    } while (0)

}  // namespace

TEST(IzCollisionTest, PointDistancesAndProjections) {
    const KfVectorNNGL a = V(1, 2, 3), b = V(4, 6, 3);
    // The differences are (3, 4, 0), so the squared distance is 9 + 16 = 25 and the distance 5.
    // Both are exact in a float, which is why EXPECT_EQ will do.
    EXPECT_EQ(IzCollisionDistanceP2P(&a, &b), 5.0f);
    EXPECT_EQ(IzCollisionDistanceSquared(&a, &b), 25.0f);

    const IzCollisionLine seg = Seg(V(0, 0, 0), V(2, -8, 0));
    const KfVectorNNGL onLine = V(1, -4, 0);
    // The ratio is -4 / -8 = 0.5. The segment has no extent in z, where the same ratio would be 0
    // / 0, so the axis has to be chosen before dividing.
    EXPECT_EQ(IzCollisionGetMediation(&onLine, &seg), 0.5f);  // from y, the largest

    // Point to line: within 0.1 counts as on it.
    struct Case { KfVectorNNGL p; float dist; KfVectorNNGL foot; };
    const IzCollisionLine xAxis = Line(V(0, 0, 0), V(2, 0, 0));
    // In the first case the distance snaps to 0, yet the foot is still the projection (3, 0, 0)
    // and not the point itself. At 0.2 the true distance comes back, and the last case is a 3-4-5
    // triangle in y and z.
    const Case cases[] = {{V(3, 0.05f, 0), 0.0f, V(3, 0, 0)},
                          {V(-1, 0.2f, 0), 0.2f, V(-1, 0, 0)},
                          {V(5, 3, 4), 5.0f, V(5, 0, 0)}};
    for (const Case& c : cases) {
        KfVectorNNGL foot;
        EXPECT_NEAR(IzCollisionDistanceP2L(&c.p, &xAxis, &foot), c.dist, 1e-6f);
        EXPECT_VEC(foot, c.foot.x, c.foot.y, c.foot.z, 1e-6f);
        // The foot is optional, and leaving it out must not change the distance.
        EXPECT_NEAR(IzCollisionDistanceP2L(&c.p, &xAxis, nullptr), c.dist, 1e-6f);
    }

    // Point to segment: before, inside and beyond.
    const IzCollisionLine s = Seg(V(0, 0, 0), V(2, 0, 0));
    // Outside the segment the foot is clamped to an end point. (-3, 4, 0) is measured from the
    // start and (5, 0, 4) from the end (2, 0, 0), each giving 5 from sides 3 and 4.
    const Case segCases[] = {{V(-3, 4, 0), 5.0f, V(0, 0, 0)},
                             {V(1, 2, 0), 2.0f, V(1, 0, 0)},
                             {V(5, 0, 4), 5.0f, V(2, 0, 0)}};
    for (const Case& c : segCases) {
        KfVectorNNGL n;
        EXPECT_NEAR(IzCollisionDistanceP2SG(&n, &c.p, &s), c.dist, 1e-6f);
        EXPECT_VEC(n, c.foot.x, c.foot.y, c.foot.z, 1e-6f);
    }

    // Planes: the foot lands on the plane from either side.
    const IzCollisionPlane floor = {V(0, 1, 0), V(0, 3, 0)};
    // The plane is y = 1 with a normal of length 3. Without normalising, the point at y = 4 would
    // give 3 * 3 = 9 instead of 3. The point below gives 3 too, so the distance carries no sign.
    const KfVectorNNGL above = V(2, 4, -1), below = V(2, -2, -1);
    KfVectorNNGL foot;
    EXPECT_EQ(IzCollisionDistanceP2PL(&above, &floor, &foot), 3.0f);
    EXPECT_VEC(foot, 2, 1, -1, 1e-6f);
    EXPECT_EQ(IzCollisionDistanceP2PL(&below, &floor, &foot), 3.0f);
    EXPECT_VEC(foot, 2, 1, -1, 1e-6f);

    KfVectorNNGL cross = V(9, 9, 9);
    // Starting at y = 5 and moving by -2 per unit, the line meets y = 1 at parameter 2. That is
    // past the end of its direction vector, so the line is treated as unbounded.
    const IzCollisionLine down = Line(V(1, 5, 1), V(0, -2, 0));
    EXPECT_EQ(IzCollisionDistanceL2PL(&down, &floor, &cross), 0.0f);
    EXPECT_VEC(cross, 1, 1, 1, 1e-6f);
    const IzCollisionLine flat = Line(V(1, 5, 1), V(1, 0, 0));
    // Refilled with 9s so that a write in the parallel case would show. The distance there is 5 -
    // 1 = 4.
    cross = V(9, 9, 9);
    EXPECT_EQ(IzCollisionDistanceL2PL(&flat, &floor, &cross), 4.0f);
    EXPECT_EQ(cross.x, 9.0f);  // not written

    // Lines: skew lines and their nearest points; parallel lines leave the
    // outputs alone.
    const IzCollisionLine l1 = Line(V(0, 0, 0), V(3, 0, 0)), l2 = Line(V(5, 2, 3), V(0, -1, 0));
    KfVectorNNGL p, q;
    // The lines pass each other at x = 5, 3 apart in z. The nearest point on l1 lies beyond its
    // direction's length of 3, so nothing may be clamped here as it is for segments.
    EXPECT_NEAR(IzCollisionDistanceL2L(&l1, &l2, &p, &q), 3.0f, 1e-6f);
    EXPECT_VEC(p, 5, 0, 0, 1e-5f);
    EXPECT_VEC(q, 5, 0, 3, 1e-5f);
    const IzCollisionLine l3 = Line(V(0, 0, 4), V(-1, 0, 0));
    // The 7s show whether a parallel pair writes its output. l3 runs the opposite way to l1, which
    // still counts as parallel, and the second output may be null.
    p = V(7, 7, 7);
    EXPECT_NEAR(IzCollisionDistanceL2L(&l1, &l3, &p, nullptr), 4.0f, 1e-6f);
    EXPECT_EQ(p.x, 7.0f);

    KfVectorNNGL max, min;
    // Each axis takes its own extreme from the two ends before the radius is applied: max y is 5 +
    // 1 from the first end, and min y is 2 - 1 from the second.
    const IzCollisionCapsule cap = Capsule(V(1, 5, 0), V(3, 2, 0), 1);
    IzCollisionGetCapsuleMinMax(&max, &min, &cap);
    EXPECT_VEC(max, 4, 6, 1, 0);
    EXPECT_VEC(min, 0, 1, -1, 0);
    const IzCollisionSphere sph = Sphere(V(1, 2, 3), 0.5f);
    // A null min is skipped, so a caller may ask for one bound alone.
    IzCollisionGetSphereMinMax(&max, nullptr, &sph);
    EXPECT_VEC(max, 1.5f, 2.5f, 3.5f, 0);
    // A corner followed by three edge vectors, which need not be perpendicular. Positive parts add
    // to max and negative ones to min: max x is 1 + 2 + 1 = 4 and min y is 1 - 3 = -2.
    const KfVectorNNGL box2[4] = {V(1, 1, 1), V(2, 0, 0), V(0, -3, 0), V(1, 0, 1)};
    IzCollisionGetBox2MinMax(&max, &min, box2);
    EXPECT_VEC(max, 4, 1, 2, 0);
    EXPECT_VEC(min, 1, -2, 1, 0);

    const KfVectorNNGL tri[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
    KfVectorNNGL n;
    IzCollisionGetPlaneNormal(&n, tri);
    EXPECT_VEC(n, 0, 0, 1, 0);
    // Swapping the last two corners flips the normal, so the winding order decides which side it
    // faces. The function also returns its output pointer, which allows use inside an expression.
    EXPECT_EQ(IzCollisionGetPlaneNormal2(&n, &tri[0], &tri[2], &tri[1]), &n);
    EXPECT_VEC(n, 0, 0, -1, 0);
}

// Runs each pair in both orders. The nearest points are compared in the first order alone, and the
// swapped call passes null outputs and checks just the distance.
TEST(IzCollisionTest, SegmentToSegmentNearestPoints) {
    struct Case {
        const char* name;
        IzCollisionLine s1, s2;
        float dist;
        KfVectorNNGL p, q;
    };
    // In the overlapping case every x from 1 to 4 is equally near, and the table pins the pair at
    // x = 1. In the clamped case the unbounded answer on s1 would be x = 3. It is cut back to 1,
    // leaving sqrt(2 * 2 + 1 * 1). The last case has a segment of zero length, so its squared
    // length cannot be used as a divisor.
    const Case cases[] = {
        {"crossing", Seg(V(-1, 0, 0), V(1, 0, 0)), Seg(V(0, -1, 0), V(0, 1, 0)), 0.0f,
         V(0, 0, 0), V(0, 0, 0)},
        {"collinear apart", Seg(V(0, 0, 0), V(1, 0, 0)), Seg(V(5, 0, 0), V(3, 0, 0)), 2.0f,
         V(1, 0, 0), V(3, 0, 0)},
        {"parallel overlapping", Seg(V(0, 0, 0), V(4, 0, 0)), Seg(V(1, 2, 0), V(6, 2, 0)), 2.0f,
         V(1, 0, 0), V(1, 2, 0)},
        {"skew, inside both", Seg(V(-1, 0, 0), V(1, 0, 0)), Seg(V(0, -1, 3), V(0, 1, 3)), 3.0f,
         V(0, 0, 0), V(0, 0, 3)},
        {"skew, clamped", Seg(V(0, 0, 0), V(1, 0, 0)), Seg(V(3, -1, 1), V(3, 1, 1)),
         std::sqrt(5.0f), V(1, 0, 0), V(3, 0, 1)},
        {"point against segment", Seg(V(2, 2, 0), V(2, 2, 0)), Seg(V(0, 0, 0), V(4, 0, 0)), 2.0f,
         V(2, 2, 0), V(2, 0, 0)},
    };
    for (const Case& c : cases) {
        KfVectorNNGL p, q;
        EXPECT_NEAR(IzCollisionDistanceSG2SG(&p, &q, &c.s1, &c.s2), c.dist, 1e-5f) << c.name;
        EXPECT_VEC(p, c.p.x, c.p.y, c.p.z, 1e-5f);
        EXPECT_VEC(q, c.q.x, c.q.y, c.q.z, 1e-5f);
        EXPECT_NEAR(IzCollisionDistanceSG2SG(nullptr, nullptr, &c.s2, &c.s1), c.dist, 1e-5f) << c.name;
    }
}

TEST(IzCollisionTest, SpheresCapsulesAndPushVectors) {
    const IzCollisionSphere a = Sphere(V(0, 0, 0), 1), b = Sphere(V(3, 0, 0), 2);
    EXPECT_EQ(IzCollisionCheckSS(&a, &b), 1);  // exactly touching
    // The radii sum to 3, so moving the centre by 0.001 turns touching into a miss. No slack is
    // added to the sum.
    const IzCollisionSphere far = Sphere(V(3.001f, 0, 0), 2);
    EXPECT_EQ(IzCollisionCheckSS(&a, &far), 0);
    // On a miss the sphere pair leaves out as it was, unlike IzCollisionGetRefVectorCC below,
    // which writes zeros.
    KfVectorNNGL out = V(9, 9, 9);
    EXPECT_EQ(IzCollisionCheckSSTV(&a, &far, &out), 0);
    EXPECT_EQ(out.x, 9.0f);
    // The centres are 2 apart and the radii sum to 3, so a must end at x = 2 - 3 = -1. The output
    // is a new position for the centre, not an offset to add.
    const IzCollisionSphere near = Sphere(V(2, 0, 0), 2);
    EXPECT_EQ(IzCollisionCheckSSTV(&a, &near, &out), 1);
    EXPECT_VEC(out, -1, 0, 0, 1e-6f);  // a's centre pushed out to touching
    // With equal centres there is no direction to push along. The result falls back to +y at the
    // sum of the radii, 1 + 0.5.
    const IzCollisionSphere same = Sphere(V(0, 0, 0), 0.5f);
    EXPECT_EQ(IzCollisionCheckSSTV(&a, &same, &out), 1);
    EXPECT_VEC(out, 0, 1.5f, 0, 0);

    // Sphere and capsule: along, beside and beyond the end points.
    const IzCollisionCapsule cap = Capsule(V(0, 0, 0), V(4, 0, 0), 1);
    struct Case { KfVectorNNGL centre; float r; int hit; };
    // The last row tests the rounded end. (-1.2, 1.2) is 1.70 from the end point and hits, while
    // (-1.5, 1.5) is 2.12 away and misses although both offsets are below 2.
    const Case cases[] = {
        {V(2, 1.9f, 0), 1.0f, 1}, {V(2, 2.1f, 0), 1.0f, 0},
        {V(6, 0, 0), 1.0f, 1},    {V(6.01f, 0, 0), 1.0f, 0},   // beyond end 1: sum of radii 2
        {V(-1.2f, 1.2f, 0), 1.0f, 1}, {V(-1.5f, 1.5f, 0), 1.0f, 0},
    };
    for (const Case& c : cases) {
        const IzCollisionSphere s = Sphere(c.centre, c.r);
        EXPECT_EQ(IzCollisionCheckSC(&s, &cap), c.hit) << c.centre.x << "," << c.centre.y;
    }
    // The centre lies on the axis, so the push goes to +y again. It keeps x = 1 and moves out to 1
    // + 0.5.
    const IzCollisionSphere onAxis = Sphere(V(1, 0, 0), 0.5f);
    EXPECT_EQ(IzCollisionCheckSCTV(&onAxis, &cap, &out), 1);
    EXPECT_VEC(out, 1, 1.5f, 0, 1e-6f);
    // The nearest axis point is the end (4, 0, 0). The offset (1, 0, 1) has length 1.414 and is
    // stretched to the radius sum 2, which gives 1.414 in both x and z.
    const IzCollisionSphere beside = Sphere(V(5, 0, 1), 1.0f);
    EXPECT_EQ(IzCollisionCheckSCTV(&beside, &cap, &out), 1);
    EXPECT_VEC(out, 4 + 2 / std::sqrt(2.0f), 0, 2 / std::sqrt(2.0f), 1e-5f);

    // Capsules.
    const IzCollisionCapsule crossing = Capsule(V(2, -3, 0), V(2, 3, 0), 0.5f);
    EXPECT_EQ(IzCollisionCheckCC(&cap, &crossing), 1);
    // A result of 1 does not promise a usable vector: callers have to cope with a zero push when
    // the axes meet.
    EXPECT_EQ(IzCollisionGetRefVectorCC(&out, &cap, &crossing), 1);
    EXPECT_VEC(out, 0, 0, 0, 0);  // axes intersect: no direction
    const IzCollisionCapsule above = Capsule(V(0, 1, 0), V(4, 1, 0), 0.5f);
    // The axes are 1 apart and the radii sum to 1.5, so the overlap is 0.5. This vector is an
    // offset, whereas the sphere functions return a position.
    EXPECT_EQ(IzCollisionGetRefVectorCC(&out, &cap, &above), 1);
    EXPECT_VEC(out, 0, -0.5f, 0, 1e-6f);  // pushes cap down out of the other
    const IzCollisionCapsule apart = Capsule(V(0, 2, 0), V(4, 2, 0), 0.5f);
    EXPECT_EQ(IzCollisionCheckCC(&cap, &apart), 0);
    // Filled with 9s to prove that a miss overwrites the vector with zeros.
    out = V(9, 9, 9);
    EXPECT_EQ(IzCollisionGetRefVectorCC(&out, &cap, &apart), 0);
    EXPECT_VEC(out, 0, 0, 0, 0);
}

TEST(IzCollisionTest, SegmentsAndPointsAgainstTriangles) {
    // A right triangle in the plane z = 0 whose hypotenuse is x + y = 4, so (2, 2) lies on that
    // edge and (2.01, 2.01) is just outside.
    const KfVectorNNGL tri[3] = {V(0, 0, 0), V(4, 0, 0), V(0, 4, 0)};
    const KfVectorNNGL line[3] = {V(0, 0, 0), V(2, 0, 0), V(5, 0, 0)};  // all on one line
    // The corners are at most about 0.07 apart, close enough for the triangle to be handled as a
    // single point.
    const KfVectorNNGL dot[3] = {V(1, 1, 1), V(1.05f, 1, 1), V(1, 1.05f, 1)};
    struct Case { const char* name; const KfVectorNNGL* tri; IzCollisionLine seg; int hit; };
    // Edges and an end point on the plane count as hits, but stopping 0.001 short does not. The
    // collinear cases cross at x = 3, between the second and third corners, so the whole span from
    // 0 to 5 has to be covered. An offset of 0.005 is accepted there and 0.02 is not.
    const Case cases[] = {
        {"through the middle", tri, Seg(V(1, 1, 1), V(1, 1, -1)), 1},
        {"through an edge exactly", tri, Seg(V(2, 0, 1), V(2, 0, -1)), 1},
        {"through the hypotenuse", tri, Seg(V(2, 2, 1), V(2, 2, -1)), 1},
        {"beside the hypotenuse", tri, Seg(V(2.01f, 2.01f, 1), V(2.01f, 2.01f, -1)), 0},
        {"ends 0.001 short", tri, Seg(V(1, 1, 1), V(1, 1, 0.001f)), 0},
        {"ends on the plane", tri, Seg(V(1, 1, 1), V(1, 1, 0)), 1},
        {"parallel above", tri, Seg(V(1, 1, 1), V(2, 1, 1)), 0},
        // Lying in the triangle's plane there is no crossing point: a miss.
        {"coplanar across", tri, Seg(V(-1, 1, 0), V(5, 1, 0)), 0},
        {"coplanar inside", tri, Seg(V(0.5f, 0.5f, 0), V(1, 1, 0)), 0},
        {"collinear triangle, near", line, Seg(V(3, 0.005f, -1), V(3, 0.005f, 1)), 1},
        {"collinear triangle, off", line, Seg(V(3, 0.02f, -1), V(3, 0.02f, 1)), 0},
        {"point triangle on segment", dot, Seg(V(0, 1, 1), V(2, 1, 1)), 1},
        {"point triangle off segment", dot, Seg(V(0, 1, 1.5f), V(2, 1, 1.5f)), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IzCollisionCheckSG2T(&c.seg, c.tri), c.hit) << c.name;
    }

    struct PointCase { const char* name; const KfVectorNNGL* tri; KfVectorNNGL p; int hit; };
    // (3, 3) fails because 3 + 3 is more than 4. Being 0.001 off the plane is already a miss,
    // while a collinear triangle still accepts points on its line.
    const PointCase points[] = {
        {"inside", tri, V(1, 1, 0), 1},          {"on an edge", tri, V(2, 0, 0), 1},
        {"outside", tri, V(3, 3, 0), 0},         {"off the plane", tri, V(1, 1, 0.001f), 0},
        {"on the collinear line", line, V(4, 0, 0), 1},
        {"beside the collinear line", line, V(4, 0.5f, 0), 0},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(IzCollisionCheckPT(&c.p, c.tri), c.hit) << c.name;
    }

    const IzCollisionLine s = Seg(V(1, 1, 1), V(3, 3, 3));
    // past lies on the same straight line but at parameter 1.5, so a check of direction alone
    // would wrongly accept it.
    const KfVectorNNGL onIt = V(2, 2, 2), start = V(1, 1, 1), past = V(4, 4, 4), off = V(2, 2, 2.5f);
    EXPECT_EQ(IzCollisionCheckP2SG(&onIt, &s), 1);
    EXPECT_EQ(IzCollisionCheckP2SG(&start, &s), 1);
    EXPECT_EQ(IzCollisionCheckP2SG(&past, &s), 0);
    EXPECT_EQ(IzCollisionCheckP2SG(&off, &s), 0);
}

TEST(IzCollisionTest, ParallelChecksAndPlanePairs) {
    struct Case { KfVectorNNGL a, b; int parallel; };
    // Sign and length do not matter, so factors of -1, 2 and 5 are parallel. Zero components rule
    // out plain division of the coordinates. In the last pair a y of 0.00005 against 0 is enough
    // to count as not parallel.
    const Case cases[] = {
        {V(1, 2, 3), V(2, 4, 6), 1},      {V(1, 2, 3), V(-1, -2, -3), 1},
        {V(1, 2, 3), V(1, 2, 3.1f), 0},   {V(1, 0, 0), V(5, 0, 0), 1},
        {V(1, 1, 0), V(2, 2, 0), 1},      {V(1, 1, 0), V(1, 2, 0), 0},
        {V(1, 0, 0), V(0, 1, 0), 0},      {V(1, 0.00005f, 0), V(1, 0, 0), 0},
    };
    for (const Case& c : cases) {
        const IzCollisionLine l1 = Line(V(0, 0, 0), c.a), l2 = Line(V(1, 1, 1), c.b);
        EXPECT_EQ(IzCollisionIsParallelL2L(&l1, &l2), c.parallel) << c.a.x << c.a.y << c.a.z;
        // The same vectors serve as plane normals, since two planes are parallel exactly when
        // their normals are.
        const IzCollisionPlane p1 = {V(0, 0, 0), c.a}, p2 = {V(1, 1, 1), c.b};
        EXPECT_EQ(IzCollisionIsParallelPL2PL(&p1, &p2), c.parallel);
    }
    const IzCollisionPlane floor = {V(0, 0, 0), V(0, 2, 0)};
    // A line is parallel to a plane when it is perpendicular to the normal: (1, 0, 1) has dot
    // product 0 with (0, 2, 0), while steep runs along the normal.
    const IzCollisionLine flat = Line(V(0, 3, 0), V(1, 0, 1)), steep = Line(V(0, 3, 0), V(0, 1, 0));
    EXPECT_EQ(IzCollisionIsParallelL2PL(&flat, &floor), 1);
    EXPECT_EQ(IzCollisionIsParallelL2PL(&steep, &floor), 0);

    const IzCollisionPlane ceiling = {V(5, 3, 5), V(0, -1, 0)};
    // The 9s show that parallel planes write a zero line, unlike the line and plane distance
    // above, which leaves its output alone.
    IzCollisionLine l = Line(V(9, 9, 9), V(9, 9, 9));
    EXPECT_EQ(IzCollisionDistancePL2PL(&floor, &ceiling, &l), 3.0f);
    EXPECT_VEC(l.origin, 0, 0, 0, 0);
    EXPECT_VEC(l.direction, 0, 0, 0, 0);
    // Crossing planes: a line lying in both.
    const IzCollisionPlane wall = {V(2, 0, 0), V(1, 0, 0)};
    const IzCollisionPlane shelf = {V(0, 1, 0), V(0, 1, 0)};
    // The direction is the cross product of the normals, x cross y = +z. The planes x = 2 and y =
    // 1 fix two coordinates of the origin, and z is expected to be 0.
    EXPECT_EQ(IzCollisionDistancePL2PL(&wall, &shelf, &l), 0.0f);
    EXPECT_VEC(l.direction, 0, 0, 1, 0);
    EXPECT_VEC(l.origin, 2, 1, 0, 1e-6f);
}

TEST(IzCollisionTest, BoxTests) {
    // Lists the eight corners as a loop around the z0 face and then the same loop at z1. The
    // corner form of the box functions is given this order.
    auto cornerBox = [](float x0, float y0, float z0, float x1, float y1, float z1) {
        std::vector<KfVectorNNGL> c = {V(x0, y0, z0), V(x1, y0, z0), V(x1, y1, z0), V(x0, y1, z0),
                                       V(x0, y0, z1), V(x1, y0, z1), V(x1, y1, z1), V(x0, y1, z1)};
        return c;
    };
    const auto unit = cornerBox(0, 0, 0, 2, 2, 2);
    struct BoxCase { std::vector<KfVectorNNGL> other; int hit; };
    // The last box is a bar that passes through along y. Neither box contains a corner of the
    // other, so a test of corners alone would miss it.
    const BoxCase boxes[] = {{cornerBox(1, 1, 1, 3, 3, 3), 1}, {cornerBox(3, 0, 0, 4, 2, 2), 0},
                             {cornerBox(-1, -1, -1, 3, 3, 3), 1}, {cornerBox(0.5f, -1, 0.5f, 1.5f, 3, 1.5f), 1}};
    for (const BoxCase& c : boxes) {
        EXPECT_EQ(IzCollisionCheckBB(unit.data(), c.other.data()), c.hit);
        EXPECT_EQ(IzCollisionCheckBB(c.other.data(), unit.data()), c.hit);
    }
    KfVectorNNGL max, min;
    IzCollisionGetBoxMinMax(&max, &min, unit.data());
    EXPECT_VEC(max, 2, 2, 2, 0);
    EXPECT_VEC(min, 0, 0, 0, 0);

    // The same box as an edge box, with the spheres and capsules tested
    // against both forms.
    const KfVectorNNGL edge[4] = {V(0, 0, 0), V(2, 0, 0), V(0, 2, 0), V(0, 0, 2)};
    struct SphereCase { KfVectorNNGL c; float r; int hit; };
    // Each pair of radii brackets the true distance from the box: 1 to a face, 1.414 to an edge
    // and 1.732 to a corner. The first sphere is wholly inside and touches no face.
    const SphereCase spheres[] = {
        {V(1, 1, 1), 0.1f, 1},    {V(3, 1, 1), 1.01f, 1},  {V(3, 1, 1), 0.99f, 0},
        {V(3, 3, 1), 1.5f, 1},    {V(3, 3, 1), 1.4f, 0},   {V(3, 3, 3), 1.8f, 1},
        {V(3, 3, 3), 1.7f, 0},
    };
    for (const SphereCase& c : spheres) {
        const IzCollisionSphere s = Sphere(c.c, c.r);
        EXPECT_EQ(IzCollisionCheckBS(unit.data(), &s), c.hit) << c.c.x << c.c.y << c.c.z << " " << c.r;
        EXPECT_EQ(IzCollisionCheckB2S(edge, &s), c.hit) << c.c.x << c.c.y << c.c.z << " " << c.r;
    }
    struct CapsuleCase { KfVectorNNGL a, b; float r; int hit; };
    // The raised capsules run 1 above the top face at y = 2, which separates radius 0.9 from 1.1.
    // The last one has an axis of zero length and must behave as a sphere.
    const CapsuleCase capsules[] = {
        {V(-5, 1, 1), V(5, 1, 1), 0.1f, 1},    // straight through
        {V(-5, 3, 1), V(5, 3, 1), 0.9f, 0},    // above, too thin
        {V(-5, 3, 1), V(5, 3, 1), 1.1f, 1},    // above, thick enough
        {V(0.5f, 0.5f, 0.5f), V(1.5f, 1.5f, 1.5f), 0.1f, 1},  // inside
        {V(5, 5, 5), V(5, 5, 5), 1.0f, 0},     // a far point
    };
    for (const CapsuleCase& c : capsules) {
        const IzCollisionCapsule cap = Capsule(c.a, c.b, c.r);
        EXPECT_EQ(IzCollisionCheckBC(unit.data(), &cap), c.hit) << c.a.y << " " << c.r;
        EXPECT_EQ(IzCollisionCheckB2C(edge, &cap), c.hit) << c.a.y << " " << c.r;
    }

    // Edge boxes by separating axes, one of them turned 45 degrees about z.
    const float h = std::sqrt(2.0f);
    struct B2Case { KfVectorNNGL corner; int hit; };
    // Centres (2.5, 2.5) and (2.4, 2.2) both have bounding squares that reach
    // into the box; only the second diamond does (L1 distance to the box's
    // corner 1.0 against 0.6, half-diagonal 0.707).
    const B2Case b2[] = {{V(1.5f, 1, 0), 1}, {V(2.1f, 1, 0), 0}, {V(2.5f - h / 2, 2.5f, 0), 0},
                         {V(2.4f - h / 2, 2.2f, 0), 1}, {V(1, 5, 0), 0}, {V(1, 1, 1.5f), 1}};
    // The third diamond is separated only along its own edge direction (1, 1). There the box
    // reaches 2.83 and the diamond begins at 3.54 - 0.5 = 3.04. The fourth begins at 3.25 - 0.5 =
    // 2.75 and overlaps.
    for (const B2Case& c : b2) {
        // A diamond whose left tip sits at the corner point.
        const KfVectorNNGL turned[4] = {c.corner, V(h / 2, -h / 2, 0), V(h / 2, h / 2, 0), V(0, 0, 2)};
        EXPECT_EQ(IzCollisionCheckB2B2(edge, turned), c.hit) << c.corner.x << "," << c.corner.y;
        EXPECT_EQ(IzCollisionCheckB2B2(turned, edge), c.hit) << c.corner.x << "," << c.corner.y;
    }
}
