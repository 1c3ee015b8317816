// Curves over float arrays, the Kochanek-Bartels spline (tangents, easing,
// clamping of the time) and the forward-differencing Bezier steppers.
#include <gtest/gtest.h>

#include <cmath>

#include "system/IzInterpolation.h"

namespace {

using Key = IzInterpolationKBSpline::Key;

float Bezier3(const float* p, float t) {
    return (1 - t) * (1 - t) * p[0] + 2 * t * (1 - t) * p[1] + t * t * p[2];
}

}  // namespace

TEST(IzInterpolationTest, CurvesHitTheirControlValues) {
    const float p[4] = {1.0f, 5.0f, -3.0f, 2.0f};
    struct Case { const char* name; float (*f)(const float*, float); float t, expected; };
    const Case cases[] = {
        {"Bezier4 t=0", IzInterpolationBezier4, 0.0f, 1.0f},
        {"Bezier4 t=1", IzInterpolationBezier4, 1.0f, 2.0f},
        // 0.125 + 3*0.125*5 + 3*0.125*-3 + 0.125*2
        {"Bezier4 t=0.5", IzInterpolationBezier4, 0.5f, 0.125f + 1.875f - 1.125f + 0.25f},
        {"Bezier3 t=0", IzInterpolationBezier3, 0.0f, 1.0f},
        {"Bezier3 t=1", IzInterpolationBezier3, 1.0f, -3.0f},
        {"Bezier3 t=0.5", IzInterpolationBezier3, 0.5f, 0.25f + 2.5f - 0.75f},
        {"Hermite t=0", IzInterpolationHermite, 0.0f, 1.0f},
        {"Hermite t=1", IzInterpolationHermite, 1.0f, 5.0f},
        // 0.5*1 + 0.5*5 + 0.125*-3 - 0.125*2
        {"Hermite t=0.5", IzInterpolationHermite, 0.5f, 0.5f + 2.5f - 0.375f - 0.25f},
        {"Neville x=0", IzInterpolationNeville3, 0.0f, 1.0f},
        {"Neville x=1", IzInterpolationNeville3, 1.0f, 5.0f},
        {"Neville x=2", IzInterpolationNeville3, 2.0f, -3.0f},
        // The parabola through (0,1), (1,5), (2,-3) is -6x^2 + 10x + 1.
        {"Neville x=3", IzInterpolationNeville3, 3.0f, -23.0f},
        {"Neville x=-1", IzInterpolationNeville3, -1.0f, -15.0f},
        {"Bezier4 unclamped", IzInterpolationBezier4, 2.0f, -1.0f + 30.0f + 36.0f + 16.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.f(p, c.t), c.expected) << c.name;
    }
}

TEST(IzInterpolationTest, EaseReshapesTheSegmentParameter) {
    struct Case { float u, a, b, expected; };
    const Case cases[] = {
        {0.3f, 0.0f, 0.0f, 0.3f},
        {0.5f, 0.5f, 0.5f, 0.5f},
        {0.5f, 1.0f, 1.0f, 0.5f},   // both halved first
        {0.25f, 1.0f, 1.0f, 0.125f},  // k = 1: u^2 / a
        {0.75f, 1.0f, 1.0f, 0.875f},
        {0.2f, 0.4f, 0.0f, 0.0625f},  // k = 1/1.6: k/a u^2
        {1.0f, 0.4f, 0.0f, 1.0f},     // no ease out at this end: linear to 1
        {0.0f, 0.0f, 0.4f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(IzInterpolationKBSpline::Ease(c.u, c.a, c.b), c.expected)
            << c.u << " " << c.a << " " << c.b;
    }
}

TEST(IzInterpolationTest, SplineOfTwoKeysRunsStraight) {
    Key keys[2];
    IzInterpolationKBSpline::SetKey(&keys[0], 0.0f, 0, 0, 0, 0, 0, 0, 0, 0);
    IzInterpolationKBSpline::SetKey(&keys[1], 10.0f, 10, 20, -30, 0, 0, 0, 0, 0);
    IzInterpolationKBSpline spline(keys, 2);
    ASSERT_EQ(spline.GetState(), 1);
    EXPECT_EQ(spline.GetTag(), IZ_TAG_IZIK);
    EXPECT_EQ(spline.m_keys[0].outTangent.y, 20.0f);
    EXPECT_EQ(spline.m_keys[1].inTangent.z, -30.0f);
    for (float t : {0.0f, 2.5f, 5.0f, 7.5f}) {
        KfVectorNNGL v;
        spline.GetPosition(&v, t);
        EXPECT_NEAR(v.x, t, 1e-4f) << t;
        EXPECT_NEAR(v.y, 2 * t, 1e-4f) << t;
        EXPECT_NEAR(v.z, -3 * t, 1e-4f) << t;
    }
    // At or after the last key: evaluated just before it. Before 0: at 0.
    float x, y, z, x2, y2, z2;
    spline.GetPosition(&x, &y, &z, 10.0f);
    spline.GetPosition(&x2, &y2, &z2, 1000.0f);
    EXPECT_EQ(x, x2);
    EXPECT_NEAR(x, 10.0f - 1e-4f, 1e-5f);
    spline.GetPosition(&x, &y, &z, -5.0f);
    EXPECT_EQ(x, 0.0f);
}

TEST(IzInterpolationTest, SplineTangentsEndsAndFailures) {
    Key keys[4];
    IzInterpolationKBSpline::SetKey(&keys[0], 2.0f, 0, 0, 0, 0, 0, 0, 0, 0);
    IzInterpolationKBSpline::SetKey(&keys[1], 4.0f, 2, 4, 0, 0, 0, 0, 0, 0);
    IzInterpolationKBSpline::SetKey(&keys[2], 6.0f, 4, 0, 0, 0.5f, 0, 0, 0, 0);
    IzInterpolationKBSpline::SetKey(&keys[3], 8.0f, 6, 4, 2, 0, 0, 0, 0, 0);
    IzInterpolationKBSpline spline;
    EXPECT_EQ(spline.GetState(), 0);
    ASSERT_EQ(spline.Create(keys, 4), 1);
    const Key* k = spline.m_keys;
    // Inner key 1: g1 = (2, 4, 0), g2 = (2, -4, 0), equal spacing: in = out =
    // (g1 + g2) / 2 with tension 0.
    EXPECT_FLOAT_EQ(k[1].inTangent.x, 2.0f);
    EXPECT_FLOAT_EQ(k[1].inTangent.y, 0.0f);
    EXPECT_FLOAT_EQ(k[1].outTangent.x, 2.0f);
    // Key 2 has tension 0.5: half of that.
    EXPECT_FLOAT_EQ(k[2].outTangent.x, 1.0f);
    EXPECT_FLOAT_EQ(k[2].inTangent.y, 0.0f);
    // End tangents: q = 0; D = P2 - P0 = (4, 0, 0), E = P1 - P0 = (2, 4, 0):
    // 0.5 D + (E - 0.5 D) 1.5 = (2, 6, 0).
    EXPECT_FLOAT_EQ(k[0].outTangent.x, 2.0f);
    EXPECT_FLOAT_EQ(k[0].outTangent.y, 6.0f);
    // Last: D = P3 - P1 = (4, 0, 2), E = P3 - P2 = (2, 4, 2): (2, 6, 2.5).
    EXPECT_FLOAT_EQ(k[3].inTangent.x, 2.0f);
    EXPECT_FLOAT_EQ(k[3].inTangent.y, 6.0f);
    EXPECT_FLOAT_EQ(k[3].inTangent.z, 2.5f);

    // The curve passes through its keys; before the first key (time 2) it
    // stays at the first key's position.
    for (int i = 0; i < 3; ++i) {
        KfVectorNNGL v;
        spline.GetPosition(&v, k[i].time);
        EXPECT_NEAR(v.x, k[i].position.x, 1e-5f);
        EXPECT_NEAR(v.y, k[i].position.y, 1e-5f);
    }
    KfVectorNNGL v;
    spline.GetPosition(&v, 1.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.x, 0.0f);

    // Fewer than two keys: refused, no key array, the origin.
    EXPECT_EQ(spline.Create(keys, 1), 0);
    EXPECT_EQ(spline.GetState(), 0);
    EXPECT_EQ(spline.m_keys, nullptr);
    v.x = 9.0f;
    spline.GetPosition(&v, 3.0f);
    EXPECT_EQ(v.x, 0.0f);

    // Closed: the ends take inner tangents across the join.
    ASSERT_EQ(spline.Create(keys, 4), 1);
    spline.m_closed = 1;
    spline.calcPositionDerivs();
    EXPECT_NE(spline.m_keys[0].outTangent.y, 6.0f);
}

TEST(IzInterpolationTest, BezierSteppersWalkTheCurve) {
    const float p[3] = {2.0f, -6.0f, 10.0f};
    IzInterpolationBezierAD3 stepper(p, 0.0f, 0.25f);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_NEAR(stepper.Next(), Bezier3(p, i * 0.25f), 1e-5f) << i;
    }
    stepper.Create(p, 0.5f, 0.1f);  // restarts mid-curve
    for (int i = 0; i <= 5; ++i) {
        EXPECT_NEAR(stepper.Next(), Bezier3(p, 0.5f + i * 0.1f), 1e-5f) << i;
    }

    KfVectorNNGL pts[3];
    for (int i = 0; i < 3; ++i) {
        pts[i].x = p[i];
        pts[i].y = -p[i];
        pts[i].z = 1.0f;
        pts[i].w = 1.0f;
    }
    IzInterpolationBezierAD3Point walker(pts, 0.0f, 0.25f);
    for (int i = 0; i <= 4; ++i) {
        const KfVectorNNGL* r = walker.Next();
        EXPECT_EQ(r, &walker.m_result);
        EXPECT_NEAR(r->x, Bezier3(p, i * 0.25f), 1e-5f) << i;
        EXPECT_NEAR(r->y, -Bezier3(p, i * 0.25f), 1e-5f) << i;
        EXPECT_NEAR(r->z, 1.0f, 1e-6f) << i;
    }
}
