// Secondary motion frame by frame against its formulas in double precision: the spring
// step, a swinging object on its rod with its angle limits, bones pointed, limited and
// rolled, swinging joints, the sine swing and lagging bones; swings and joints pushed
// out of a joint-collision capsule.
#include <cmath>
#include <memory>

#define GLM_FORCE_CTOR_INIT
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tests/game/enemy/SwingKit.h"

TEST_F(SwingTest, SpringStepFollowsItsFormula)
{
    const struct {
        float mass, damping;
    } cases[] = {{5, 0.5f}, {1, 0}, {2.5f, 0.9f}};
    for (const auto& c : cases) {
        CSwingBase s(0, c.mass, 0, c.damping);
        Ref ref;
        D3 point{0, 2, 0};
        for (int f = 0; f < 12; ++f) {
            const KfVectorNNGL p = V(float(point.x), float(point.y), float(point.z));
            s.PreCalc(&p);
            ref.predict = point + ref.velocity;
            // The constraint moves the point somewhere else; rest sits below the pivot.
            const D3 cur = point + D3{0.1 * f, -0.05, 0.02};
            const KfVectorNNGL cv = V(float(cur.x), float(cur.y), float(cur.z)), rest = V(0, -1, 0);
            s.Calc(&cv, &rest);
            ref.Spring(Of(cv), {0, -1, 0}, c.mass, c.damping);
            ASSERT_TRUE(NearD(Of(s.m_Velocity), ref.velocity, 1e-5)) << "frame " << f;
            ASSERT_TRUE(NearD(Of(s.m_Pos), Of(cv), 0));
            point = Of(cv);
        }
    }
}

// A ball on a 3-unit rod under a pivot: it hangs, swings back from a push within the
// limits, and a push past 45 degrees stops at the limit with no velocity left.
TEST_F(SwingTest, ObjectSwingKeepsItsRodAndLimits)
{
    KfMatrixNNGL pivot = Translation(1, 5, 0);
    CSwingObject ball(nullptr, 0, 5.0f, 0, 0.5f, 3.0f, -8192, 8192, -8192, 8192);
    Ref ref;
    D3 hang{0, -3, 0};
    for (int f = 0; f < 30; ++f) {
        if (f == 5) {
            ball.m_Velocity = V(0.1f, 0, 0.05f); // a push within the limits
            ref.velocity = {0.1, 0, 0.05};
        }
        ball.PreCalc(&pivot);
        ref.predict = Apply(pivot, hang) + ref.velocity;
        ball.Calc(&pivot);
        hang = Unit(ref.predict - D3{1, 5, 0}) * 3.0;
        ref.Spring(Apply(pivot, hang), {1, 2, 0}, 5, 0.5);
        ASSERT_TRUE(NearD(Of(ball.m_Hang), hang, 1e-4)) << "frame " << f;
        ASSERT_TRUE(NearD(Of(ball.m_Velocity), ref.velocity, 1e-4)) << "frame " << f;
        ASSERT_NEAR(3.0, Of(ball.m_Hang).Len(), 1e-5);
        // The angles are those of the reversed rod: about Z its lean towards +x, about
        // X its lean towards -z.
        const double az = std::atan2(hang.x, -hang.y) * 32768 / M_PI;
        const double ax = std::atan2(-hang.z, std::hypot(hang.x, hang.y)) * 32768 / M_PI;
        ASSERT_NEAR(az, ball.m_nAngleZ, 2.0) << "frame " << f;
        ASSERT_NEAR(ax, ball.m_nAngleX, 2.0) << "frame " << f;
    }

    const struct {
        const char* what;
        float vx, vz;
        int ax, az;
    } pushes[] = {{"past +45 about Z", 6, 0, 0, 8192}, {"past -45 about Z", -6, 0, 0, -8192},
                  {"past 45 about X", 0, 6, -8192, 0}};
    for (const auto& p : pushes) {
        SCOPED_TRACE(p.what);
        CSwingObject b(nullptr, 0, 5.0f, 0, 0.5f, 3.0f, -8192, 8192, -8192, 8192);
        b.m_Velocity = V(p.vx, 0, p.vz);
        b.PreCalc(&pivot);
        b.Calc(&pivot);
        EXPECT_NEAR(p.az, b.m_nAngleZ, 1) << "clamped";
        EXPECT_NEAR(p.ax, b.m_nAngleX, 1);
        // No velocity is kept: what it has now is this frame's spring step from rest.
        Ref r;
        r.predict = Of(b.m_Predict);
        r.Spring(Apply(pivot, Of(b.m_Hang)), {1, 2, 0}, 5, 0.5);
        EXPECT_TRUE(NearD(Of(b.m_Velocity), r.velocity, 1e-5));
        EXPECT_NEAR(3.0, Of(b.m_Hang).Len(), 2e-4);
        const double lean = std::acos(-b.m_Hang.y / 3.0);
        EXPECT_NEAR(M_PI / 4, lean, 1e-3) << "the rod rebuilt at the limit";
    }
}

TEST_F(SwingTest, ObjectSwingIsPushedOutOfACapsule)
{
    // A body capsule right where the ball hangs, off to one side of the rod.
    Capsule({0.3, 0, -1}, {0.3, 0, 1}, 0.5f);
    KfMatrixNNGL pivot = Translation(0, 3, 0);
    CSwingObject ball(nullptr, 0, 5.0f, 0, 0.5f, 3.0f, -8192, 8192, -8192, 8192);
    ball.m_Velocity = V(0, 0, 0);
    ball.PreCalc(&pivot);
    const KfVectorNNGL at = V(0, 0, 0); // the pivot's hanging point
    const float r = 0.1f;
    KfVectorNNGL out;
    ASSERT_EQ(1, AttackColliMgr_CheckVsJoint(&at, &r, &out)) << "the ball starts inside";
    const D3 rod = Unit(Of(out) - D3{0, 3, 0}) * 3.0;
    ball.m_Velocity = V(0, 0.1f, 0);
    ball.Calc(&pivot);
    EXPECT_TRUE(NearD(Of(ball.m_Hang), rod, 1e-4)) << "pushed out, back on the rod";
    EXPECT_LT(ball.m_Hang.x, 0.0f) << "away from the capsule";
    Ref ref;
    ref.velocity = D3{0, 0.1, 0} * 0.3;
    ref.predict = Of(ball.m_Predict);
    ref.Spring(Apply(pivot, rod), {0, 0, 0}, 5, 0.5);
    EXPECT_TRUE(NearD(Of(ball.m_Velocity), ref.velocity, 1e-5)) << "the push keeps 0.3 of the velocity";
}

// One bone from node 1 (at (0, 1, 0)) towards node 2 (at (1, 1, 0)), measured in node 0.

TEST_F(JointTest, BonePointsLimitsAndRolls)
{
    Pose();
    CJoint bone(&shot_, 0, 1, 2, -4096, 4096, -4096, 4096);
    bone.InitDefPos();
    EXPECT_NEAR(1.0f, bone.m_fLength, 1e-6);
    EXPECT_EQ(0, bone.m_nRest1);
    EXPECT_EQ(0, bone.m_nRest2);
    KfVectorNNGL p;
    bone.GetPos(&p, &base_);
    EXPECT_TRUE(NearD(Of(p), {1, 1, 0}, 1e-6));

    // Pointed at targets; angles beyond 22.5 degrees are held at the limit.
    const struct {
        const char* what;
        D3 target;
        int result;
        D3 tip;
    } cases[] = {
        {"within", {3, 1.5, 0}, 1, Unit({3, 0.5, 0})},
        {"up past the limit", {0, 3, 0}, 0, {std::cos(M_PI / 8), std::sin(M_PI / 8), 0}},
        {"down past the limit", {1, -5, 0}, 0, {std::cos(M_PI / 8), -std::sin(M_PI / 8), 0}},
        {"sideways past the limit", {1, 1, 3}, 0, {std::cos(M_PI / 8), 0, std::sin(M_PI / 8)}},
        {"within, forward", {2, 1, -0.2}, 1, Unit({2, 0, -0.2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KfVectorNNGL t = V(float(c.target.x), float(c.target.y), float(c.target.z));
        bone.SetPos(&t, &base_);
        EXPECT_NEAR(1.0, Of(bone.m_Tip).Len(), 1e-5);
        EXPECT_EQ(c.result, bone.Calc(0, nullptr));
        EXPECT_TRUE(NearD(Of(bone.m_Tip), c.tip, 1e-3));
        // The bone matrix's X axis runs along the bone.
        EXPECT_TRUE(NearD(Of(&bone.m_Bone.m[0]), c.tip, 1e-3));
        bone.GetPos(&p, &base_);
        EXPECT_TRUE(NearD(Of(p), D3{0, 1, 0} + c.tip, 1e-3));
    }
    KfVectorNNGL rest;
    bone.GetDefPos(&rest, &base_);
    EXPECT_TRUE(NearD(Of(rest), {1, 1, 0}, 1e-5));

    // The side vector rolls the bone about its own axis until the side lies in its XZ
    // plane, on the +Z side.
    KfVectorNNGL within = V(3, 1.5f, 0);
    bone.SetPos(&within, &base_);
    for (const D3 side : {D3{0, 1, 0}, D3{0, -1, 1}, D3{0.2, 0.3, -1}}) {
        KfVectorNNGL s = V(float(side.x), float(side.y), float(side.z));
        ASSERT_EQ(1, bone.Calc(0, &s));
        KfMatrixNNGL inv;
        nnInvertMatrix(&inv, &bone.m_Bone);
        const D3 local = Apply(inv, side);
        EXPECT_NEAR(0.0, local.y, 2e-3);
        EXPECT_GT(local.z, 0.0);
        EXPECT_TRUE(NearD(Of(&bone.m_Bone.m[0]), Unit({3, 0.5, 0}), 1e-3)) << "the axis stays";
    }
}

TEST_F(JointTest, RestTwistFromTheNodesRoll)
{
    const struct {
        int roll, twist;
    } cases[] = {{0, 0}, {0x4000, 0x4000}, {-0x4000, -0x4000}, {0x8000, 0x8000}, {0x2000, 0x4000 - 11585}};
    for (const auto& c : cases) {
        Pose(c.roll);
        CJoint bone(&shot_, 0, 1, 1.0f, -100, 100, -100, 100);
        bone.InitDefPos();
        // 0x4000 (1 - cos): exact at the quarter turns, cheap in between.
        EXPECT_NEAR(c.twist, bone.m_nTwist, 2) << c.roll;
    }
}

// A bone that swings from horizontal under gravity, frame by frame against the formula
// (no limit reached, nothing touched).
TEST_F(JointTest, SwingingJointFallsByTheFormula)
{
    Pose();
    // Limits a quarter turn each way: the widest the half-turn wrap of the limit test
    // allows.
    CSwingJoint joint(&shot_, 0, 1, 1.0f, 5.0f, 0, 0.5f, 0, -0x4000, 0x4000, -0x4000, 0x4000, nullptr, nullptr);
    EXPECT_EQ(0, joint.m_bNeighbours);
    Ref ref;
    D3 tip{1, 1, 0};
    for (int f = 0; f < 10; ++f) {
        KfVectorNNGL p;
        joint.m_pJoint->GetPos(&p, &base_);
        ASSERT_TRUE(NearD(Of(p), tip, 1e-4)) << "frame " << f;
        joint.PreCalc(&p);
        ref.predict = tip + ref.velocity;
        joint.Calc(&base_);
        tip = D3{0, 1, 0} + Unit(ref.predict - D3{0, 1, 0});
        ref.Spring(tip, {1, 1, 0}, 5, 0.5);
        ASSERT_TRUE(NearD(Of(joint.m_Velocity), ref.velocity, 1e-4)) << "frame " << f;
    }
    EXPECT_LT(tip.y, 0.9) << "it fell";
}

TEST_F(JointTest, JointHittingItsLimitLosesHalfItsVelocity)
{
    Pose();
    CSwingJoint joint(&shot_, 0, 1, 1.0f, 5.0f, 0, 0.5f, 0, -1000, 1000, -1000, 1000, nullptr, nullptr);
    joint.m_Velocity = V(0, -0.8f, 0);
    KfVectorNNGL p;
    joint.m_pJoint->GetPos(&p, &base_);
    joint.PreCalc(&p);
    const KfVectorNNGL predicted = joint.m_Predict;
    joint.Calc(&base_);
    const double a = 1000 * M_PI / 32768;
    const D3 tip{std::cos(a), 1 - std::sin(a), 0};
    Ref ref;
    ref.velocity = D3{0, -0.8, 0} * 0.5;
    ref.predict = Of(predicted);
    ref.Spring(tip, {1, 1, 0}, 5, 0.5);
    EXPECT_TRUE(NearD(Of(joint.m_Velocity), ref.velocity, 1e-4));
    joint.m_pJoint->GetPos(&p, &base_);
    EXPECT_TRUE(NearD(Of(p), tip, 1e-3));
}

// Side vectors along a chain: the joints with both neighbours roll their bone until
// the side vector the owner gave lies in the bone's XZ plane on its +Z side; the ends
// have no neighbours and keep the unrolled frame (rest twist 0: the bone's Y axis
// square to world Z), even with a side vector filled in. Against the frame built in
// doubles from each bone's direction and side vector.
TEST_F(JointTest, ChainJointsRollTowardTheirSideVectors)
{
    StrandRow row(4);
    const auto cross = [](const D3& a, const D3& b) {
        return D3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    for (int k = 0; k < row.Count(); ++k) {
        EXPECT_EQ(k == 1 || k == 2, row.Joint(k)->m_bNeighbours != 0) << "strand " << k;
        EXPECT_EQ(0, row.Joint(k)->m_pJoint->m_nTwist) << "strand " << k;
        // The strands fan out: each starts faster upward than the one before, so the
        // row (and with it the inner side vectors) tilts.
        row.Joint(k)->m_Velocity = V(0, 0.12f * float(k) - 0.15f, 0.04f * float(k - 1));
    }
    // An end's side vector is there but must not be used.
    row.Joint(0)->m_Side = V(0, 1, 1);
    row.Joint(3)->m_Side = V(0, -1, 0);
    bool rolled = false;
    for (int f = 0; f < 12; ++f) {
        row.Step(&base_);
        for (int k = 0; k < row.Count(); ++k) {
            SCOPED_TRACE(testing::Message() << "frame " << f << ", strand " << k);
            CSwingJoint* j = row.Joint(k);
            KfVectorNNGL tip;
            j->m_pJoint->GetPos(&tip, &base_);
            const D3 x = Unit(Of(tip) - D3{0, 1, double(k)});
            D3 y, z;
            if (j->m_bNeighbours) {
                const D3 side = Of(j->m_Side);
                z = Unit(side - x * side.Dot(x));
                y = cross(z, x);
                rolled = rolled || std::fabs(y.z) > 0.05;
            } else {
                y = Unit(cross({0, 0, 1}, x));
                z = cross(x, y);
            }
            const KfMatrixNNGL& bone = j->m_pJoint->m_Bone;
            EXPECT_TRUE(NearD(Of(&bone.m[0]), x, 2e-3)) << "X axis";
            EXPECT_TRUE(NearD(Of(&bone.m[4]), y, 2e-3)) << "Y axis";
            EXPECT_TRUE(NearD(Of(&bone.m[8]), z, 2e-3)) << "Z axis";
        }
    }
    EXPECT_TRUE(rolled) << "an inner bone's roll left the unrolled frame";
}

// A capsule under the bone's tip: the falling tip comes to rest on it, never inside.
TEST_F(JointTest, SwingingJointRestsOnACapsule)
{
    Capsule({0.5, 0.3, -1}, {0.5, 0.3, 1}, 0.4f);
    Pose();
    CSwingJoint joint(&shot_, 0, 1, 1.0f, 5.0f, 0, 0.5f, 0, -0x4000, 0x4000, -0x4000, 0x4000, nullptr, nullptr);
    KfVectorNNGL p;
    for (int f = 0; f < 40; ++f) {
        joint.m_pJoint->GetPos(&p, &base_);
        joint.PreCalc(&p);
        joint.Calc(&base_);
        joint.m_pJoint->GetPos(&p, &base_);
        const double fromAxis = std::hypot(p.x - 0.5, p.y - 0.3);
        ASSERT_GE(fromAxis, 0.4 - 1e-3) << "frame " << f;
    }
    EXPECT_LT(p.y, 1.0f) << "it came down onto the capsule";
    EXPECT_GT(p.x, 0.8f);
}

TEST_F(MotionTest, SinSwingDecaysByItsSteps)
{
    frame.SetStep(2);
    CSinSwing s;
    const SSinSwingInfo info{2.0f, 0.5f, 1024.0f, 0.03f, 0.08f};
    s.SetUp(info);
    EXPECT_EQ(0.0f, s.Get());
    s.Add(0.7f);
    s.Add(0.7f);
    EXPECT_EQ(1.0f, s.m_fTarget) << "the target stops at 1";
    double target = 1, amp = 0, phase = 0;
    int f = 0;
    for (; f < 200 && (f == 0 || s.m_fAmp != 0.0f); ++f) {
        s.Update();
        target = target < 0.03 ? 0 : target - 0.03;
        amp = std::fabs(target - amp) < 0.08 ? target : amp + (amp < target ? 0.08 : -0.08);
        if (amp == 0)
            break;
        const double value = std::sin(phase * 2 * M_PI / 65536) * amp;
        phase += 1024 * 2;
        ASSERT_NEAR(amp, s.m_fAmp, 1e-4) << f;
        ASSERT_NEAR(value * (value >= 0 ? 2.0 : 0.5), s.Get(), 1e-4) << f;
    }
    s.Update();
    EXPECT_EQ(0.0f, s.m_fAmp);
    EXPECT_EQ(0.0f, s.Get()) << "back at rest";
    EXPECT_EQ(0.0f, s.m_fPhase) << "re-initialised";
    EXPECT_LT(f, 60);
}

namespace {

glm::dquat Q(const KfQuaternionNNGL& q) { return glm::dquat(q.w, q.x, q.y, q.z); }
KfQuaternionNNGL K(const glm::dquat& q)
{
    KfQuaternionNNGL k;
    KfSetQuaternion(&k, float(q.x), float(q.y), float(q.z), float(q.w));
    return k;
}

} // namespace

// Two lagging bones: the child's aim is its rest under the parent's current rotation;
// each update closes a tenth of the way by slerp; results carry the chained offsets.
TEST(FollowBone, ChainLagsByItsRate)
{
    CFollowBone bones[2];
    bones[0].m_pNext = &bones[1];
    bones[1].m_pParent = &bones[0];
    const glm::dquat rest0 = glm::angleAxis(0.3, glm::dvec3(0, 0, 1));
    const glm::dquat rest1 = glm::angleAxis(0.2, glm::dvec3(0, 1, 0));
    bones[0].SetDefault(K(rest0), V(0, 1, 0));
    bones[1].SetDefault(K(rest1), V(2, 0, 0));
    bones[0].Init();
    EXPECT_NEAR(1.0, std::fabs(glm::dot(Q(bones[1].m_Now), rest0 * rest1)), 1e-6) << "child under its parent";

    // The parent's rest turns a quarter round x: its current rotation follows by 0.1 a
    // call, and its child's aim moves with the parent's current rotation.
    const glm::dquat turned = glm::angleAxis(M_PI / 2, glm::dvec3(1, 0, 0)) * rest0;
    bones[0].m_Rest = K(turned);
    glm::dquat now0 = rest0, now1 = rest0 * rest1;
    for (int f = 1; f <= 10; ++f) {
        const glm::dquat aim1 = now0 * rest1;  // the parent's rotation of the call before
        bones[0].Update();
        now0 = glm::slerp(now0, turned, 0.1);
        now1 = glm::slerp(now1, aim1, 0.1);
        // The library's slerp is a corrected lerp: within a degree of the true arc.
        ASSERT_NEAR(1.0, std::fabs(glm::dot(Q(bones[0].m_Now), now0)), 4e-5) << f;
        ASSERT_NEAR(1.0, std::fabs(glm::dot(Q(bones[1].m_Now), now1)), 4e-5) << f;
        // The child hangs off the parent's result: its own current rotation turns the
        // offset.
        const glm::dmat4 m0 = glm::mat4_cast(Q(bones[0].m_Now));
        const glm::dvec3 at1 = glm::dvec3(glm::translate(glm::dmat4(1), glm::dvec3(0, 1, 0)) * m0 * glm::dvec4(2, 0, 0, 1));
        ASSERT_TRUE(NearD(Of(&bones[1].m_Result.m[12]), {at1.x, at1.y, at1.z}, 1e-5)) << f;
    }
    // Ten calls cover 1 - 0.9^10 (65 %) of the way, to the library slerp's precision.
    const double full = 2 * std::acos(std::fabs(glm::dot(rest0, turned)));
    const double left = 2 * std::acos(std::min(1.0, std::fabs(glm::dot(Q(bones[0].m_Now), turned))));
    EXPECT_NEAR(1 - std::pow(0.9, 10), 1 - left / full, 1e-2);
}

TEST_F(MotionTest, FollowTailTakesItsRestFromTheMotion)
{
    CFollowTail idle;
    idle.Init(); // no bones, no controller: nothing
    idle.m_pBones = new CFollowBone[1];
    idle.m_nCount = 1;
    idle.Init(); // bones but no controller: nothing
    EXPECT_EQ(1.0f, idle.m_pBones[0].m_RestOffset.x);
    idle.Exit();
    EXPECT_EQ(nullptr, idle.m_pBones);
    EXPECT_EQ(0, idle.m_nCount);

    ASSERT_EQ(1, mu->ChangeMotion(motionkit::kTurn, 0, 0.5f));
    Steps(1);
    CFollowTail tail;
    tail.m_pMotion = mu.get();
    tail.m_pBones = new CFollowBone[2];
    tail.m_nCount = 2;
    tail.m_pBones[0].m_nNode = 1;
    tail.m_pBones[1].m_nNode = 2;
    tail.m_pBones[0].m_pNext = &tail.m_pBones[1];
    tail.m_pBones[1].m_pParent = &tail.m_pBones[0];
    tail.Init();
    // Node 1 stands at (0, 1, 0) unturned; node 2, 0.6 above and 2.1 to the left of it,
    // is turned an eighth round y.
    EXPECT_TRUE(NearD(Of(tail.m_pBones[0].m_RestOffset), {0, 1, 0}, 1e-5));
    EXPECT_TRUE(NearD(Of(tail.m_pBones[1].m_RestOffset), {-2.1, 0.6, 0}, 1e-5));
    const glm::dquat eighth = glm::angleAxis(M_PI / 4, glm::dvec3(0, 1, 0));
    EXPECT_NEAR(1.0, std::fabs(glm::dot(Q(tail.m_pBones[1].m_Rest), eighth)), 1e-5);
    EXPECT_NEAR(1.0, std::fabs(glm::dot(Q(tail.m_pBones[1].m_Now), eighth)), 1e-5);
}
