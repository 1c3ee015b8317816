// The drum thrower's numbers against double-precision references: the drum's hit
// points over players and difficulty, the bobbing nodes over a phase sweep with their
// kicks and ease, the throw's velocity, arc, spin axis and flight time (held finite for
// a drum released at its point), the target choice and the straight throw.
#include <gtest/gtest.h>

#include <cmath>

#include "game/zako/zt/ZT02A.h"
#include "tests/fixtures/DoubleVec.h"

namespace zt2 {

KfVectorNNGL V(double x, double y, double z)
{
    KfVectorNNGL v;
    v.Set(float(x), float(y), float(z));
    v.w = 0.0f;
    return v;
}
D3 D(const KfVectorNNGL& v) { return {v.x, v.y, v.z}; }

double BobRef(double p) { return p < 22.0 ? 0.4 - 1.75 * p * p / 484.0 : (p - 22.0) * 1.75 / 22.0 - 1.35; }

} // namespace zt2

TEST(Zt02ANumbers, DrumHitPointsByPlayersAndDifficulty)
{
    struct Row {
        int players, difficulty, hp;
    };
    const Row rows[] = {{1, 0, 2},  {1, 5, 2},  {1, 6, 3},  {1, 11, 3}, {1, 12, 4}, {1, 15, 4},
                        {2, 0, 4},  {2, 5, 4},  {2, 6, 5},  {2, 11, 5}, {2, 12, 6}, {2, 15, 6},
                        {-1, 12, 4}, {0, 6, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.players << " players, difficulty " << r.difficulty);
        EXPECT_EQ(r.hp, Zt02A_MissileHP(r.players, r.difficulty));
    }
}

// The offset's shape: 0.4 at the start, -1.35 at the half, continuous there, back to
// 0.4 at the end of the cycle; the pose's translation follows the offset.
TEST(Zt02ANumbers, BobOffsetOverAPhaseSweep)
{
    for (int k = 0; k <= 176; ++k) {
        const double p = k * 0.25;
        SCOPED_TRACE(p);
        EXPECT_NEAR(zt2::BobRef(p), SZt02ABob::Offset(float(p)), 1e-5);
    }
    EXPECT_NEAR(-1.35, SZt02ABob::Offset(21.9999f), 1e-3) << "no step at the half";
    EXPECT_NEAR(0.4, SZt02ABob::Offset(43.9999f), 1e-3) << "the rise ends at the top";
    const KfVectorNNGL lift = SZt02ABob::Lift(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, lift.x);
    EXPECT_FLOAT_EQ(-1.0f, lift.y);
    EXPECT_NEAR(0.56, lift.z, 1e-6);
}

// Frames of movement, standing and a kick against the same steps in double precision:
// the rate rises to the movement's speed, the phase wraps at 44, the rate eases back
// to 1.0 and no lower.
TEST(Zt02ANumbers, BobFollowsMovementKicksAndEases)
{
    SZt02ABob bob;
    bob.Start(10.0f);
    double phase = 10.0, rate = 1.0;
    int wraps = 0;
    auto step = [&](const D3& move, double dt) {
        const D3 w{0.6 * move.x, 2.25 * move.y, 0.4 * move.z};
        rate = std::max(rate, w.Len() * 15.0 / dt);
        phase += dt * rate;
        if (phase >= 44.0) {
            phase -= 44.0;
            ++wraps;
        }
        rate = std::max(rate * (1.0 - 0.03 * dt), 1.0);
    };
    for (int f = 0; f < 200; ++f) {
        SCOPED_TRACE(f);
        const D3 move = f < 60 ? D3{0.3, 0.02, -0.5} : D3{0.0, 0.0, 0.0};
        const double dt = f % 3 == 0 ? 2.0 : 1.0;
        if (f == 120) {
            bob.Kick(7.0f);
            rate = std::max(rate, 7.0);
        }
        bob.Step(zt2::V(move.x, move.y, move.z), float(dt));
        step(move, dt);
        ASSERT_NEAR(rate, bob.rate[0], 1e-3 * rate);
        ASSERT_NEAR(phase, bob.phase[0], 2e-3);
        ASSERT_NEAR(bob.phase[0], bob.phase[1], 1e-6) << "both nodes move alike";
        ASSERT_NEAR(zt2::BobRef(bob.phase[0]), bob.offset[0], 1e-5);
        ASSERT_GE(bob.rate[0], 1.0f);
        ASSERT_LT(bob.phase[0], 44.0f);
    }
    EXPECT_GT(wraps, 3);
    EXPECT_FLOAT_EQ(1.0f, bob.rate[0]) << "eased back to rest";
    // A kick never lowers a faster rate.
    bob.rate[0] = 9.0f;
    bob.Kick(2.75f);
    EXPECT_FLOAT_EQ(9.0f, bob.rate[0]);
    EXPECT_FLOAT_EQ(2.75f, bob.rate[1]);
}

// The throw toward a point: 1.6 per frame along the way, a1 = 12 / d, a2 = -a1 / d and
// twice d over the speed as the flight time; at or next to the point the distance is
// held to the minimum so every number stays finite.
TEST(Zt02ANumbers, ThrowVelocityArcAndFlightTime)
{
    struct Row {
        D3 from, to;
    };
    const Row rows[] = {{{0, 10, -60}, {2, -5, -10}}, {{-20, 3, -35}, {10, -5, -5}}, {{0, 0, -3}, {0, 0, -2}}};
    for (const Row& r : rows) {
        const D3 way = r.to - r.from;
        const double d = way.Len();
        SCOPED_TRACE(d);
        const SZt02AThrow t = Zt02A_AimThrow(zt2::V(r.from.x, r.from.y, r.from.z), zt2::V(r.to.x, r.to.y, r.to.z));
        const D3 v = way * (1.6 / d);
        EXPECT_NEAR(v.x, t.velocity.x, 1e-5);
        EXPECT_NEAR(v.y, t.velocity.y, 1e-5);
        EXPECT_NEAR(v.z, t.velocity.z, 1e-5);
        EXPECT_NEAR(12.0 / d, t.a1, 1e-5 * (12.0 / d));
        EXPECT_NEAR(-12.0 / (d * d), t.a2, 1e-5 * (12.0 / (d * d)));
        EXPECT_NEAR(2.0 * d / 1.60001, t.flightTime, 1e-4 * d);
        // The straight part of the path reaches the point when the flight time is half
        // gone.
        const D3 at = r.from + v * (t.flightTime / 2.0);
        EXPECT_NEAR(0.0, (at - r.to).Len(), 1e-3 * d);
    }
    for (double gap : {0.0, 0.25}) {
        SCOPED_TRACE(gap);
        const SZt02AThrow t = Zt02A_AimThrow(zt2::V(1, 2, -20), zt2::V(1 + gap, 2, -20));
        EXPECT_TRUE(std::isfinite(t.a1) && std::isfinite(t.a2) && std::isfinite(t.flightTime));
        EXPECT_TRUE(std::isfinite(t.velocity.x) && std::isfinite(t.velocity.y) && std::isfinite(t.velocity.z));
        EXPECT_FLOAT_EQ(12.0f / ZT02A_MIN_THROW_DISTANCE, t.a1);
        EXPECT_NEAR(gap > 0.0 ? 1.6 : 0.0, std::hypot(t.velocity.x, t.velocity.y, t.velocity.z), 1e-5);
    }
}

// The straight throw: along the yaw, a little downward, unit speed, 300 frames.
TEST(Zt02ANumbers, StraightThrow)
{
    for (double yaw : {0.0, 0.7, -2.0, 3.1}) {
        SCOPED_TRACE(yaw);
        const SZt02AThrow t = Zt02A_StraightThrow(float(yaw));
        const D3 dir = Unit(D3{std::sin(yaw), -0.1, std::cos(yaw)});
        EXPECT_NEAR(dir.x, t.velocity.x, 1e-6);
        EXPECT_NEAR(dir.y, t.velocity.y, 1e-6);
        EXPECT_NEAR(dir.z, t.velocity.z, 1e-6);
        EXPECT_FLOAT_EQ(0.08f, t.a1);
        EXPECT_NEAR(-0.08 / 150.0, t.a2, 1e-9);
        EXPECT_NEAR(300.0, t.flightTime, 1e-2);
    }
}

TEST(Zt02ANumbers, TargetPointAndChoice)
{
    const KfVectorNNGL p = Zt02A_TargetPoint(zt2::V(2, 10, 4), zt2::V(-6, 3, -20));
    EXPECT_FLOAT_EQ(-2.0f, p.x);
    EXPECT_FLOAT_EQ(5.0f, p.y) << "5 below the camera, not halfway";
    EXPECT_FLOAT_EQ(-8.0f, p.z);

    struct Row {
        int target;
        float d0, d1;
        int chosen;
    };
    const Row rows[] = {{0, 50, 10, 0}, {1, 10, 50, 1}, {2, 50, 10, 1}, {2, 10, 50, 0}, {2, 20, 20, 0},
                        {3, 50, 10, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.target << " " << r.d0 << " " << r.d1);
        EXPECT_EQ(r.chosen, Zt02A_ChooseTarget(r.target, r.d0, r.d1));
    }
}

// The spin axis lies level and across the flight: the negated level part of
// velocity x up, of unit length.
TEST(Zt02ANumbers, SpinAxis)
{
    struct Row {
        D3 v, up;
    };
    const Row rows[] = {{{0, 0, 1.6}, {0, 1, 0}}, {{1, -0.3, 1}, {0, 1, 0}}, {{1, 0.2, -1}, {0.1, 0.99, 0.05}}};
    for (const Row& r : rows) {
        const D3 c = Cross(r.v, r.up);
        const D3 want = Unit(D3{-c.x, 0.0, -c.z});
        const KfVectorNNGL a = Zt02A_SpinAxis(zt2::V(r.v.x, r.v.y, r.v.z), zt2::V(r.up.x, r.up.y, r.up.z));
        EXPECT_NEAR(want.x, a.x, 1e-5);
        EXPECT_FLOAT_EQ(0.0f, a.y);
        EXPECT_NEAR(want.z, a.z, 1e-5);
    }
    const KfVectorNNGL up = Zt02A_SpinAxis(zt2::V(0, 2, 0), zt2::V(0, 1, 0));
    EXPECT_NEAR(1.0, std::hypot(up.x, up.y, up.z), 1e-6) << "thrown straight up: still a unit axis";
}
