// IK solvers: the chain's geometry (bone lengths, aim, effector on the target)
// under rigid parents, mirror-image bend sides, stretched chains for targets out
// of reach, X scale taken out and put back, and finite results for the targets
// that have no defined aim.
#include <gtest/gtest.h>

#include <cmath>

#include "nnlib/Node/nnIK.h"

namespace {

// Matrices are stored column by column, so columns 0 to 2 are the axes and column 3, elements 12
// to 14, is the translation.
NNS_VECTOR Col(const NNS_MATRIX& m, int c) { return {m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]}; }
NNS_VECTOR Sub(NNS_VECTOR a, NNS_VECTOR b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Len(NNS_VECTOR v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// The vector must not be zero, or the division yields NaN and the comparisons built on it fail.
NNS_VECTOR Unit(NNS_VECTOR v) {
    const float l = Len(v);
    return {v.x / l, v.y / l, v.z / l};
}

void ExpectNear(NNS_VECTOR a, NNS_VECTOR b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

bool Finite(const NNS_MATRIX& m) {
    for (float f : m.m) {
        if (!std::isfinite(f)) return false;
    }
    return true;
}

// The target position travels in the translation column; the solvers later overwrite the same
// matrix with the solved effector.
NNS_MATRIX Effector(NNS_VECTOR target) {
    NNS_MATRIX e;
    nnMakeRotateXMatrix(&e, 0x0900);  // the effector's own rotation rides along
    nnCopyVectorMatrixTranslation(&e, &target);
    return e;
}

// Rigid parents: identity, rotated, and rotated and moved.
NNS_MATRIX Parent(int i) {
    NNS_MATRIX p;
    switch (i) {
    case 0: nnMakeUnitMatrix(&p); break;
    case 1: nnMakeRotateXYZMatrix(&p, 0x1200, -0x2800, 0x0500); break;
    default:
        nnMakeTranslateMatrix(&p, 3, -2, 5);
        nnRotateZXYMatrix(&p, &p, -0x0700, 0x3300, 0x1100);
        break;
    }
    return p;
}

// The third side lies opposite the angle: for 3, 4, 5 the cosine is (9 + 16 - 25) / 24 = 0. Sides
// that cannot close are clamped, so 1, 1, 3 gives -3.5 and becomes -1. A zero side would divide by
// zero and is expected to give angle 0.
TEST(nnIK, CosineTheorem) {
    struct Case {
        float a, b, c, sin, cos;
    };
    const Case cases[] = {
        {3, 4, 5, 1, 0},       {1, 1, 1, 0.8660254f, 0.5f}, {1, 1, 3, 0, -1},
        {2, 1, 0.5f, 0, 1},    {1, 1, 2, 0, -1},            {0, 1, 1, 0, 1},
        {1, 0, 1, 0, 1},       {0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // -9 is no possible sine or cosine, so an output that was never written fails the check.
        float s = -9, co = -9;
        nnCalcCosineTheorem(&s, &co, c.a, c.b, c.c);
        EXPECT_NEAR(s, c.sin, 1e-6f) << c.a << " " << c.b << " " << c.c;
        EXPECT_NEAR(co, c.cos, 1e-6f) << c.a << " " << c.b << " " << c.c;
    }
    float sa, ca, sb, cb;
    // The second pair belongs to the angle opposite the side of 4: (9 + 25 - 16) / 30 = 0.6, with
    // sine 0.8.
    nnCalcCosineTheorem2(&sa, &ca, &sb, &cb, 3, 4, 5);
    EXPECT_NEAR(ca, 0.0f, 1e-6f);
    EXPECT_NEAR(sa, 1.0f, 1e-6f);
    EXPECT_NEAR(cb, 0.6f, 1e-6f);
    EXPECT_NEAR(sb, 0.8f, 1e-6f);
}

TEST(nnIK, AimTurnsXAxisAndKeepsTranslation) {
    // The last two directions lie on the Z axis, where there is no X or Y part to take a heading
    // from.
    const NNS_VECTOR dirs[] = {{1, 0, 0}, {0, 5, 0}, {-2, 1, 3}, {0.1f, -0.2f, -4}, {0, 0, 2},
                               {0, 0, -1}};
    for (int p = 0; p < 3; ++p) {
        for (const NNS_VECTOR& v : dirs) {
            NNS_MATRIX m = Parent(p);
            const NNS_MATRIX before = m;
            nnAdjustMatrixXaxis(&m, &v);
            NNS_VECTOR want;
            // The direction is given in the matrix's own frame, so the expected axis is found with
            // the matrix as it was before the call.
            nnTransformNormalVector(&want, &before, &v);
            ExpectNear(Unit(Col(m, 0)), Unit(want), 2e-4f, "aim");
            EXPECT_NEAR(Len(Col(m, 1)), 1.0f, 1e-4f);
            // A tolerance of zero demands that the translation is left exactly as it was.
            ExpectNear(Col(m, 3), Col(before, 3), 0.0f, "translation");
        }
        NNS_MATRIX m = Parent(p);
        const NNS_MATRIX before = m;
        const NNS_VECTOR zero = {0, 0, 0};
        nnAdjustMatrixXaxis(&m, &zero);
        // A zero vector has no direction, so the matrix must come back unchanged in all 16
        // elements.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], before.m[i]);
    }
}

TEST(nnIK, OneBoneAimsAndPlacesTheEffector) {
    NNS_MATRIX m = nngUnitMatrix, l = nngUnitMatrix, e = Effector({0, 5, 0});
    // The target is 5 away but the bone is 2 long, so the effector is moved back to the bone's end
    // at (0, 2, 0) rather than left on the target.
    nnCalc1BoneSIIK(&m, &l, &e, 2);
    ExpectNear(Col(m, 0), {0, 1, 0}, 1e-6f, "root x axis");
    ExpectNear(Col(e, 3), {0, 2, 0}, 1e-6f, "effector");

    // X scale 2 and a length of 1: two units along the aim, the scale kept.
    const NNS_VECTOR targets[] = {{4, 1, -2}, {-1, -1, 0.5f}, {0, 0, 3}};
    for (int p = 0; p < 3; ++p) {
        for (const NNS_VECTOR& t : targets) {
            m = Parent(p);
            // The solver turns m in place, so the root position and the local matrix are set up
            // again for each target.
            const NNS_VECTOR origin = Col(m, 3);
            nnMakeScaleMatrix(&l, 2, 1, 1);
            e = Effector(t);
            nnCalc1BoneSIIK(&m, &l, &e, 1);
            EXPECT_NEAR(Len(Col(m, 0)), 2.0f, 1e-4f);
            EXPECT_NEAR(Len(Sub(Col(e, 3), origin)), 2.0f, 1e-4f);
            ExpectNear(Unit(Sub(Col(e, 3), origin)), Unit(Sub(t, origin)), 2e-4f, "toward target");
            // The effector's own rotation follows the root's frame.
            NNS_MATRIX own, expect;
            nnMakeRotateXMatrix(&own, 0x0900);
            // The root's X scale of 2 is part of m, so it is expected in the effector's axes as
            // well.
            nnMultiplyMatrix(&expect, &m, &own);
            for (int c = 0; c < 3; ++c) ExpectNear(Col(e, c), Col(expect, c), 1e-5f, "effector frame");
            EXPECT_TRUE(Finite(m) && Finite(e));
        }
    }
}

struct Chain {
    NNS_MATRIX root, joint, effector;
};

// Runs one two-bone solve on fresh matrices. The root and effector matrices are both input and
// output, while the joint is only an output, so the returned Chain holds the solved pose. Scales
// apply to X alone, and the target is given in the same space as the parent.
Chain Solve2(int parent, NNS_VECTOR target, int bend, float scale0 = 1, float scale1 = 1,
             float len0 = 1, float len1 = 1) {
    Chain c;
    c.root = Parent(parent);
    NNS_MATRIX l0, l1;
    nnMakeScaleMatrix(&l0, scale0, 1, 1);
    nnMakeTranslateMatrix(&l1, 7, 7, 7);  // the joint's offset is replaced by the bone
    nnScaleMatrix(&l1, &l1, scale1, 1, 1);
    c.effector = Effector(target);
    nnCalc2BoneSIIK(&c.root, &l0, &c.joint, &l1, &c.effector, len0, len1, bend);
    return c;
}

TEST(nnIK, TwoBonesReachTargetsWithinReach) {
    // Each offset is shorter than the full reach of 1 + 1; the longest, (0.9, 0.9, 0.9), is about
    // 1.56. Equal bones can also fold back completely, so there is no lower limit on the distance.
    const NNS_VECTOR offsets[] = {{1.5f, 0, 0}, {0.3f, 1.2f, -0.4f}, {-0.2f, -0.5f, 1.1f},
                                  {0.9f, 0.9f, 0.9f}, {0.05f, 0.1f, 0}};
    for (int p = 0; p < 3; ++p) {
        const NNS_VECTOR r0 = Col(Parent(p), 3);
        for (const NNS_VECTOR& o : offsets) {
            const NNS_VECTOR t = {r0.x + o.x, r0.y + o.y, r0.z + o.z};
            NNS_VECTOR joints[2];
            for (int bend = 0; bend < 2; ++bend) {
                const Chain c = Solve2(p, t, bend);
                const NNS_VECTOR j = Col(c.joint, 3);
                joints[bend] = j;
                EXPECT_NEAR(Len(Sub(j, r0)), 1.0f, 1e-4f) << "root bone";
                EXPECT_NEAR(Len(Sub(t, j)), 1.0f, 1e-4f) << "joint bone";
                // With a bone length and scale of 1 the root's X axis equals the whole bone
                // vector, so its length is checked along with its direction.
                ExpectNear(Col(c.root, 0), Sub(j, r0), 1e-4f, "root aims at joint");
                ExpectNear(Col(c.joint, 0), Sub(t, j), 1e-4f, "joint aims at target");
                ExpectNear(Col(c.effector, 3), t, 1e-5f, "effector on target");
                EXPECT_TRUE(Finite(c.root) && Finite(c.joint) && Finite(c.effector));
            }
            // Mirror images about the root-target line: same distance from it, the
            // midpoint of the two joints on it.
            const NNS_VECTOR axis = Unit(Sub(t, r0));
            const NNS_VECTOR mid = {(joints[0].x + joints[1].x) / 2 - r0.x,
                                    (joints[0].y + joints[1].y) / 2 - r0.y,
                                    (joints[0].z + joints[1].z) / 2 - r0.z};
            // Projects the midpoint of the two joints onto the root-target line; the midpoint
            // equals its own projection only if it lies on that line.
            const float along = mid.x * axis.x + mid.y * axis.y + mid.z * axis.z;
            ExpectNear(mid, {axis.x * along, axis.y * along, axis.z * along}, 1e-4f, "mirror");
            // Without this a solver that ignored bend would pass the mirror check only for
            // straight chains. For the offset 1.5 each joint stands sqrt(1 - 0.75 * 0.75) = 0.66
            // off the line, 1.32 apart.
            EXPECT_GT(Len(Sub(joints[0], joints[1])), 0.1f) << "the sides differ";
        }
    }
}

TEST(nnIK, FarTargetsStretchTheChain) {
    // These lengths are 3, 3 and about 4.03, all past the reach of 2, so both bend sides must give
    // the same straight chain, ending 2 units along the direction and short of the target.
    const NNS_VECTOR dirs[] = {{3, 0, 0}, {1, 2, -2}, {-4, 0.5f, 0}};
    for (int p = 0; p < 3; ++p) {
        const NNS_VECTOR r0 = Col(Parent(p), 3);
        for (const NNS_VECTOR& d : dirs) {
            const NNS_VECTOR t = {r0.x + d.x, r0.y + d.y, r0.z + d.z};
            for (int bend = 0; bend < 2; ++bend) {
                const Chain c = Solve2(p, t, bend);
                const NNS_VECTOR u = Unit(d);
                ExpectNear(Col(c.joint, 3), {r0.x + u.x, r0.y + u.y, r0.z + u.z}, 1e-4f, "joint");
                ExpectNear(Col(c.effector, 3), {r0.x + 2 * u.x, r0.y + 2 * u.y, r0.z + 2 * u.z},
                           1e-4f, "stretched end");
                ExpectNear(Col(c.joint, 0), u, 1e-4f, "straight");
            }
        }
    }
}

TEST(nnIK, XScaleIsTakenOutAndPutBack) {
    // Root scale 2 and joint scale 1.5 with lengths 1 and 1: bones of 2 and 3.
    const NNS_VECTOR t = {2.5f, 2.5f, 0.5f};
    // The joint inherits the root's scale, so its bone is 2 * 1.5 * 1 = 3 long. The target is
    // sqrt(12.75) = 3.57 away, between 3 - 2 = 1 and 3 + 2 = 5, so the chain can close.
    const Chain c = Solve2(1, t, 1, 2.0f, 1.5f);
    const NNS_VECTOR r0 = Col(Parent(1), 3);
    const NNS_VECTOR j = Col(c.joint, 3);
    EXPECT_NEAR(Len(Sub(j, r0)), 2.0f, 1e-4f);
    EXPECT_NEAR(Len(Sub(t, j)), 3.0f, 1e-4f);
    EXPECT_NEAR(Len(Col(c.root, 0)), 2.0f, 1e-4f);
    EXPECT_NEAR(Len(Col(c.joint, 0)), 3.0f, 1e-4f);
    EXPECT_NEAR(Len(Col(c.effector, 0)), 3.0f, 1e-4f);
    // The Y axis keeps length 1, which shows that the scale is put back on X only.
    EXPECT_NEAR(Len(Col(c.root, 1)), 1.0f, 1e-4f);
}

TEST(nnIK, TargetsWithoutAnAimStayFinite) {
    // On the parent's Z axis (no horizontal component) and at the root itself.
    const NNS_VECTOR targets[] = {{0, 0, 1.5f}, {0, 0, -0.5f}, {0, 0, 5}, {0, 0, 0}};
    for (const NNS_VECTOR& t : targets) {
        for (int bend = 0; bend < 2; ++bend) {
            const Chain c = Solve2(0, t, bend);
            EXPECT_TRUE(Finite(c.root) && Finite(c.joint) && Finite(c.effector))
                << t.z << " bend " << bend;
        }
        NNS_MATRIX m = nngUnitMatrix, l = nngUnitMatrix, e = Effector(t);
        nnCalc1BoneSIIK(&m, &l, &e, 1);
        EXPECT_TRUE(Finite(m) && Finite(e)) << t.z;
    }
    // Along Z the chain still reaches: the aim turns about Y alone.
    const Chain c = Solve2(0, {0, 0, 1.5f}, 0);
    // Both bones keep length 1 because a triangle with sides 1, 1 and 1.5 closes.
    EXPECT_NEAR(Len(Sub(Col(c.joint, 3), Col(c.root, 3))), 1.0f, 1e-4f);
    EXPECT_NEAR(Len(Sub({0, 0, 1.5f}, Col(c.joint, 3))), 1.0f, 1e-4f);
}

}  // namespace
