// The hovering attacker ZS04A through the real enemy manager on the human zako's rig (the
// game camera at the origin looking down -z, a floor at 0 and a wall at x = -10), its
// figure bank as the tree writes it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/data/DataMgr.h"
#include "game/zako/zs/ZS04A.h"
#include "kf_varn/KfMath.h"
#include "tests/game/enemy/ZakoHumanKit.h"

namespace zs04a {

// The type number Make passes to Human. It must select the class CZS04AAI, or Make's cast gives
// null and each test stops at its first check.
constexpr int kType = 28;

// Reference values are kept in double, so the differences measured against the game's float code
// come from that code and not from rounding here.
struct D3 {
    double x, y, z;
};

// The uniform Catmull-Rom curve of tension 0.5 in double precision.
D3 CatmullRom(D3 p0, D3 p1, D3 p2, D3 p3, double t)
{
    // At t = 0 the terms leave b and at t = 1 they leave c_, so a segment runs from p1 to p2. The
    // outer two points only shape how it enters and leaves.
    auto c = [t](double a, double b, double c_, double d) {
        return 0.5 * (2 * b + (-a + c_) * t + (2 * a - 5 * b + 4 * c_ - d) * t * t + (-a + 3 * b - 3 * c_ + d) * t * t * t);
    };
    return {c(p0.x, p1.x, p2.x, p3.x), c(p0.y, p1.y, p2.y, p3.y), c(p0.z, p1.z, p2.z, p3.z)};
}

D3 Of(const KfVectorNNGL& v) { return {v.x, v.y, v.z}; }
double Dist(D3 a, D3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }

// The point at `s` along eight points (the ends doubled), as the route is sampled.
D3 Sample(const std::vector<D3>& pts, double s)
{
    // Doubling the ends turns eight points into ten: p[1] to p[8] are the originals, while p[0]
    // and p[9] give the first and last segments the outer neighbour the curve needs.
    std::vector<D3> p = {pts[0]};
    p.insert(p.end(), pts.begin(), pts.end());
    p.push_back(pts.back());
    std::vector<double> len(p.size(), 0.0);
    // len[j] is the straight-line distance from p[1] to p[j], with len[1] staying 0. The chords
    // are summed, not the curve's arc, so `s` moves along the curve only roughly evenly.
    for (size_t i = 2; i < 9; ++i)
        len[i] = len[i - 1] + Dist(p[i - 1], p[i]);
    if (s < 0.0)
        return p[1];
    for (size_t j = 2; j <= 8; ++j) {
        if (s >= len[j])
            continue;
        // The first j with s < len[j] names the segment from p[j-1] to p[j]. With lengths 0, 4 and
        // 10, s = 7 gives j = 3 and t = (7 - 4) / 6 = 0.5.
        const double seg = len[j] - len[j - 1];
        if (seg < 0.001)
            return p[j - 1];
        return CatmullRom(p[j - 2], p[j - 1], p[j], p[j + 1], (s - len[j - 1]) / seg);
    }
    // Reached once s is at or past the total length, so the route holds its last point instead of
    // running on.
    return p[8];
}

// One frame of the velocity model in double precision, written from its description.
D3 MoveRef(D3 v, D3 target, const SZs04AMove& m, double step)
{
    const double g = 98.0 / 3600.0;
    // Moves a toward b by at most `by` and lands exactly on b when it is that close. This prevents
    // overshoot and also avoids dividing by zero when the two are equal.
    auto toward = [](D3& a, D3 b, double by) {
        const double d = Dist(a, b);
        if (d <= by) {
            a = b;
            return;
        }
        a = {a.x + (b.x - a.x) / d * by, a.y + (b.y - a.y) / d * by, a.z + (b.z - a.z) / d * by};
    };
    if (m.physics) {
        // On the ground the vertical speed is dropped before friction, so friction slows only the
        // slide. No gravity is taken here, so a hovering body's lift in the steering part then
        // raises it.
        if (m.onGround) {
            v.y = 0.0;
            toward(v, {0, 0, 0}, m.friction * step);
        } else {
            v.y -= step * g;
        }
        // Pulling v toward zero by a share of its own length scales it by 1 - drag * step. At drag
        // 0.01 and step 2 a speed of 1 becomes 0.98.
        toward(v, {0, 0, 0}, Dist(v, {0, 0, 0}) * m.drag * step);
    }
    // Steering comes after gravity and drag, so lift first gives back the fall and the limited
    // acceleration then works on what is left. Changing the order would change each frame's
    // result.
    if (m.steering) {
        v.y += step * g * m.lift;
        toward(v, target, m.accel * step);
    }
    // The cap comes last, so it also bounds what steering just added. It shortens the vector and
    // keeps its direction.
    const double s = Dist(v, {0, 0, 0});
    if (s > m.maxSpeed)
        v = {v.x / s * m.maxSpeed, v.y / s * m.maxSpeed, v.z / s * m.maxSpeed};
    return v;
}

// Builds a velocity or direction from a point and clears w, so that it does not carry a point's
// fourth component.
KfVectorNNGL Vec(double x, double y, double z)
{
    KfVectorNNGL v = KfPoint(float(x), float(y), float(z));
    v.w = 0.0f;
    return v;
}

} // namespace zs04a

TEST(Zs04ARoute, SamplesFollowTheCatmullRomCurveAndAShortSegmentHoldsItsStart)
{
    // The second and third points lie only 0.0004 apart, under the 0.001 limit below which a
    // segment is not interpolated.
    const std::vector<zs04a::D3> pts = {{0, 0, 0}, {3, 1, 2}, {3, 1, 2.0004}, {-2, 4, 6},
                                        {1, -3, 9}, {5, 0, 12}, {5, 0, 15},   {4, 2, 20}};
    KfVectorNNGL local[8];
    for (int i = 0; i < 8; ++i)
        local[i] = KfPoint(float(pts[size_t(i)].x), float(pts[size_t(i)].y), float(pts[size_t(i)].z));
    // With a unit matrix the built route keeps the local points unchanged, so they can be compared
    // with pts directly.
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    SMovePoint route{};
    Zs04A_BuildRoute(route, local, unit);
    double total = 0.0;
    for (size_t i = 1; i < 8; ++i)
        total += zs04a::Dist(pts[i - 1], pts[i]);
    EXPECT_NEAR(total, Zs04A_RouteLength(route), 1e-4);
    // Starting at -1 and running 2 past the end also tests both clamps, before the first point and
    // after the last.
    for (double s = -1.0; s < total + 2.0; s += 0.37) {
        SCOPED_TRACE(s);
        const zs04a::D3 ref = zs04a::Sample(pts, s);
        KfVectorNNGL got;
        Zs04A_RouteSample(route, float(s), got);
        EXPECT_NEAR(ref.x, got.x, 1e-3);
        EXPECT_NEAR(ref.y, got.y, 1e-3);
        EXPECT_NEAR(ref.z, got.z, 1e-3);
    }
    // Inside the 0.0004 segment the point stays at its start.
    KfVectorNNGL got;
    // The first segment is about 3.7417 long, so this s falls halfway into the short one.
    // Interpolating would give z near 2.0002, which the 1e-4 tolerance rejects.
    Zs04A_RouteSample(route, float(zs04a::Dist(pts[0], pts[1]) + 0.0002), got);
    EXPECT_NEAR(2.0, got.z, 1e-4);
}

TEST(Zs04AMove, EachSettingStepsAsTheModelOnTheGroundAndInTheAir)
{
    struct Case {
        const char* what;
        SZs04AMove m;
        zs04a::D3 v, target;
    };
    // The first three values of each setting are flags. The second is steering, cleared in the
    // falling cases, and the third is ground contact. The falling cases keep a nonzero target to
    // show that it is ignored without steering.
    const Case cases[] = {
        {"hovering, in the air", {1, 1, 0, 0.1f, 0.01f, 1.0f, 0.02f, 2.0f}, {0.3, -0.1, 0.2}, {0.5, 0.2, -0.4}},
        {"hovering, on the ground", {1, 1, 1, 0.1f, 0.01f, 1.0f, 0.02f, 2.0f}, {0.3, -0.1, 0.2}, {0.5, 0.2, -0.4}},
        {"hovering fast, capped", {1, 1, 0, 0.1f, 0.01f, 1.0f, 0.07f, 2.0f}, {1.8, 0.5, 0.9}, {3.0, 0.0, 2.0}},
        {"falling, in the air", {1, 0, 0, 0.1f, 0.01f, 1.0f, 0.02f, 2.0f}, {0.2, 0.4, 0.0}, {1.0, 1.0, 1.0}},
        {"falling, on the ground", {1, 0, 1, 0.1f, 0.01f, 1.0f, 0.02f, 2.0f}, {0.05, 0.4, -0.3}, {1.0, 1.0, 1.0}},
        {"still hovering", {1, 1, 0, 0.1f, 0.01f, 1.0f, 0.02f, 2.0f}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        for (float step : {1.0f, 2.0f}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", step " << step);
            zs04a::D3 ref = c.v;
            KfVectorNNGL v = zs04a::Vec(c.v.x, c.v.y, c.v.z);
            // Both velocities carry over from frame to frame, so a small error in one step adds up
            // over 40 frames instead of passing unnoticed.
            for (int f = 0; f < 40; ++f) {
                ref = zs04a::MoveRef(ref, c.target, c.m, step);
                Zs04A_MoveVelocity(v, zs04a::Vec(c.target.x, c.target.y, c.target.z), c.m, step);
                ASSERT_NEAR(ref.x, v.x, 1e-4) << "frame " << f;
                ASSERT_NEAR(ref.y, v.y, 1e-4) << "frame " << f;
                ASSERT_NEAR(ref.z, v.z, 1e-4) << "frame " << f;
            }
        }
    }
    // A hovering body without a request does not sink: the lift takes the gravity.
    KfVectorNNGL v = zs04a::Vec(0, 0, 0);
    const SZs04AMove hover = {1, 1, 0, 0.1f, 0.01f, 1.0f, 0.02f, 2.0f};
    // From rest, gravity takes about 0.0272 and drag removes a little of that, so the full lift
    // leaves a tiny upward speed. Steering toward the zero target then absorbs it, which is why y
    // ends at zero.
    Zs04A_MoveVelocity(v, zs04a::Vec(0, 0, 0), hover, 1.0f);
    EXPECT_NEAR(0.0f, v.y, 1e-6);
}

// Adds the ZS04A figures to the human zako rig, along with short helpers to create a body and read
// its current sub-state.
class Zs04ATest : public ZakoHumanTest {
protected:
    void SetUp() override
    {
        ZakoHumanTest::SetUp();
        // Only this enemy's bank is loaded from the class list. It has to be in place before Make
        // is called, and a failed load ends the setup here.
        for (const CkFigureBankDesc& d : CkZsClassFigures()) {
            if (d.bank == ZS04A_BANK) {
                ASSERT_EQ(1, frame.LoadBank(humankit::FigureBankOf(d)));
            }
        }
        Frames(1);
    }
    // Returns null if no body was created or if it has another class, so callers check the pointer
    // before using it.
    CZS04AAI* Make(const KfVectorNNGL& at, int state = ZS04A_WALK)
    {
        return dynamic_cast<CZS04AAI*>(Human(at, state, 0, 0.0f, zs04a::kType));
    }
    // Gives the sub-state's name as a string, so sequences can be compared as text. The tests
    // depend on the exact spelling, such as CZS04AAI::AttackStart.
    static std::string Sub(const CZS04AAI* z) { return z->m_SubState.cur.name; }
};

TEST_F(Zs04ATest, CopiesItsTuningPerInstance)
{
    CZS04AAI* a = Make(humankit::At(0, 10, -40), ZS04A_APPEAR_ST4_SC05_01_A);
    // Created after the scene body, so a value that body wrote into the shared table would show up
    // here as 10 instead of 15.
    CZS04AAI* b = Make(humankit::At(5, 10, -40), ZS04A_WALK);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1280, a->I(0));
    EXPECT_EQ(12288, a->I(26));
    // The scene narrows its own runs only.
    EXPECT_FLOAT_EQ(10.0f, a->F(21));
    EXPECT_FLOAT_EQ(8.0f, a->F(22));
    EXPECT_FLOAT_EQ(15.0f, b->F(21));
    EXPECT_FLOAT_EQ(15.0f, b->F(22));
    EXPECT_FLOAT_EQ(15.0f, CZS04AAI::DefaultInfo[21].f);
}

TEST_F(Zs04ATest, FloorAndWallProbesKeepTheBodyClear)
{
    CZS04AAI* z = Make(humankit::At(20, 10, -40));
    ASSERT_NE(nullptr, z);
    struct Case {
        const char* what;
        KfVectorNNGL prev, now;
        int floor, wall;
        float x, y;
    };
    // Where prev equals now, the move has no length and only the probes' reach can report a hit.
    // From x = -4 the wall at -10 is 6 away, and the push to 0 restores a clearance of 10. The
    // last case crosses the wall and ends 4 in front of it.
    const Case cases[] = {
        {"high in the open", humankit::At(20, 15, -40), humankit::At(20, 15, -40), 0, 0, 20.0f, 15.0f},
        {"too low: lifted to 10 over the floor", humankit::At(20, 3, -40), humankit::At(20, 3, -40), 1, 0, 20.0f, 10.0f},
        {"a side probe past the wall", humankit::At(-4, 15, -40), humankit::At(-4, 15, -40), 0, 1, 0.0f, 15.0f},
        {"the move through the wall", humankit::At(-8, 15, -40), humankit::At(-12, 15, -40), 0, 1, -6.0f, 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Position and flags are set again for each case, because the checks move m_Pos and the
        // wall's correction must not carry over into the next case.
        z->m_bFloorSnap = 1;
        z->m_bBgColi = 1;
        z->m_PrevPos = c.prev;
        z->m_Pos = c.now;
        EXPECT_EQ(c.wall, z->ColiCheckWall());
        EXPECT_EQ(c.floor, z->ColiCheckFloor());
        EXPECT_NEAR(c.x, z->m_Pos.x, 1e-3);
        EXPECT_NEAR(c.y, z->m_Pos.y, 1e-3);
    }
    // Dying, the probes shrink to one unit.
    z->m_State = ZS04A_DEAD;
    z->m_PrevPos = z->m_Pos = humankit::At(-4, 15, -40);
    EXPECT_EQ(0, z->ColiCheckWall());
    z->m_PrevPos = z->m_Pos = humankit::At(-9.5f, 15, -40);
    EXPECT_EQ(1, z->ColiCheckWall());
    EXPECT_NEAR(-9.0f, z->m_Pos.x, 1e-3);
}

TEST_F(Zs04ATest, WaitPointIsPushedOutOfTheWallOrGivenUp)
{
    struct Case {
        const char* what;
        KfVectorNNGL home;
        bool givenUp;
    };
    // Home 2 from the wall: the points fall within 8 of it, in front or behind; a home
    // inside a floor and a wall at once is left after the second pass.
    const Case cases[] = {
        {"beside the wall", humankit::At(-8, 20, -40), false},
        {"in the corner of wall and floor", humankit::At(-9, 2, -40), true},
    };
    for (const Case& c : cases) {
        for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", seed " << seed);
            CZS04AAI* z = Make(c.home);
            ASSERT_NE(nullptr, z);
            z->m_HomePos = c.home;
            // Seeded after Make, so random numbers drawn while creating the body cannot shift the
            // ones the wait state draws on entry.
            ZellRandomSeed(seed);
            Enter(z, ZS04A_WAIT, ENEMYMODE_Wait);
            EXPECT_LE(std::fabs(z->m_WaitTime - 90.0f), 30.0f) << "one to two seconds";
            // Compared exactly, because a point that was given up is the home position itself and
            // not merely one close to it.
            const bool home = z->m_WaitPoint.x == c.home.x && z->m_WaitPoint.y == c.home.y &&
                              z->m_WaitPoint.z == c.home.z;
            if (c.givenUp) {
                EXPECT_TRUE(home);
            } else {
                EXPECT_FALSE(home);
                EXPECT_NEAR(humankit::kWallX + 10.0f, z->m_WaitPoint.x, 1e-3) << "out to the sphere's radius";
            }
            Delete(z);
        }
    }
}

TEST_F(Zs04ATest, AttackRunSubStatesStrikeAndRetreat)
{
    CZS04AAI* z = Make(humankit::At(0, 10, -60), ZS04A_WALK);
    ASSERT_NE(nullptr, z);
    z->m_HomePos = humankit::At(0, 10, -60);
    // As the wait's next-state choice grants it.
    ASSERT_EQ(1, mgr->GetAttackPermission(z, 1, 0));
    Enter(z, ZS04A_ATTACK, ENEMYMODE_Attack);
    EXPECT_EQ("CZS04AAI::AttackStart", Sub(z));
    EXPECT_EQ(1, z->m_bAttack);
    EXPECT_EQ(6, z->m_RepelPriority);
    // The route ends on the line to the players, 20 short of them.
    const KfVectorNNGL end = z->m_Route.point[7].pos;
    EXPECT_NEAR(0.0f, end.x, 0.05f);
    EXPECT_NEAR(20.0f, std::sqrt(end.x * end.x + end.y * end.y + end.z * end.z), 0.1f);
    // The result is dropped on purpose, so that damage recorded before the run is not counted
    // among its strikes.
    PlayerDamage();
    std::vector<std::string> names = {Sub(z)};
    int strikes = 0;
    for (int i = 0; i < 600 && z->m_State == ZS04A_ATTACK; ++i) {
        Frames(1);
        // A name is added only when it differs from the last one, so a sub-state lasting many
        // frames appears once. The state is checked again because the frame just run may have left
        // the attack.
        if (z->m_State == ZS04A_ATTACK && Sub(z) != names.back())
            names.push_back(Sub(z));
        if (z->m_RouteSpeed > z->F(16) + 1e-4f)
            ADD_FAILURE() << "route speed above its top";
        strikes += int(PlayerDamage().size());
    }
    EXPECT_EQ((std::vector<std::string>{"CZS04AAI::AttackStart", "CZS04AAI::AttackApproach", "CZS04AAI::AttackAttack"}),
              names);
    // Damage is summed over the whole run, so this fails both when the attack misses and when it
    // hits again on a later frame.
    EXPECT_EQ(1, strikes);
    EXPECT_EQ(ZS04A_ATTACK_SEPARATE, z->m_State);
    EXPECT_EQ(0, z->m_bAttack);
    EXPECT_EQ(0, z->m_Rot.x);
    EXPECT_EQ(0, z->m_Rot.z);
    EXPECT_NEAR(120.0f, z->m_AttackCoolDown, 2.0f);
    // Back along the wobbling route toward home, then the next wait or run.
    for (int i = 0; i < 2000 && z->m_State == ZS04A_ATTACK_SEPARATE; ++i)
        Frames(1);
    EXPECT_NE(ZS04A_ATTACK_SEPARATE, z->m_State);
}

TEST_F(Zs04ATest, RunFromTheSceneSkipsTheStart)
{
    CZS04AAI* z = Make(humankit::At(0, 10, -60), ZS04A_APPEAR_ST4_SC02_00);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(0, z->m_bDamageEnable) << "no hits during an appearance";
    EXPECT_EQ(1, z->m_bMotionMove);
    for (int i = 0; i < 400 && z->m_State == ZS04A_APPEAR_ST4_SC02_00; ++i)
        Frames(1);
    // The loop stops on the first frame seen outside the appearance, so the checks below look at
    // the attack as it was entered, before it could move on from AttackStart by itself.
    ASSERT_EQ(ZS04A_ATTACK, z->m_State);
    EXPECT_EQ(1, z->m_bDamageEnable);
    EXPECT_EQ("CZS04AAI::AttackApproach", Sub(z));
    EXPECT_NEAR(1.0f, z->m_RouteSpeed, 0.1f);
}

TEST_F(Zs04ATest, HitBlendsByPartAndSubState)
{
    CZS04AAI* z = Make(humankit::At(0, 10, -40), ZS04A_WALK);
    ASSERT_NE(nullptr, z);
    // Plenty of health keeps the repeated shots from killing the body and changing its state
    // halfway through the table.
    z->m_HP = 1000.0f;
    z->m_MaxHP = 1000.0f;
    struct Case {
        const char* what;
        int sub, strike, part;
        std::vector<int> motions;  // one of these; empty: no blend
    };
    // Sub-state and strike flag are written by hand, so no real attack is needed. While drifting,
    // the part picks one motion and an unlisted part falls back to the head's 14. While
    // approaching, any of 17 to 19 is accepted.
    const Case cases[] = {
        {"drifting, head", 0, 0, 1, {14}},
        {"drifting, left", 0, 0, 25, {16}},
        {"drifting, right", 0, 0, 36, {15}},
        {"drifting, unlisted part", 0, 0, 40, {14}},
        {"approaching", 6, 0, 25, {17, 18, 19}},
        {"striking", 7, 1, 1, {}},
    };
    const KfVectorNNGL dir = humankit::At(0, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        z->InitBlendParam();
        z->m_SubNumber = c.sub;
        z->m_bStrike = c.strike;
        // Puts the last blend 30 frames back, past the 20-frame gap. Without this, the blend from
        // one case could block the next.
        z->m_LastBlendTime = z->m_LifeTimer - 30.0f;
        HitMsgParam shot = humankit::Shot(c.part, dir);
        z->ColliHitMsg(&shot);
        if (c.motions.empty()) {
            EXPECT_EQ(-1, z->m_BlendSlot);
            EXPECT_EQ(nullptr, z->m_Main.m_Blend[0].m_pMotion);
            continue;
        }
        ASSERT_EQ(0, z->m_BlendSlot);
        bool found = false;
        for (int m : c.motions)
            found = found || z->m_Main.m_Blend[0].m_pMotion == DataMgr_GetMotion(ZS04A_BANK, m);
        EXPECT_TRUE(found);
        // A second shot within 20 frames adds none.
        HitMsgParam again = humankit::Shot(c.part, dir);
        z->ColliHitMsg(&again);
        EXPECT_EQ(nullptr, z->m_Main.m_Blend[1].m_pMotion);
    }
    // The shot pushes a body that is not attacking.
    z->m_bAttack = 0;
    // Velocity starts at zero, so the 0.1 along z measured below comes from this one shot alone.
    z->m_Velocity = zs04a::Vec(0, 0, 0);
    HitMsgParam shot = humankit::Shot(1, dir);
    z->ColliHitMsg(&shot);
    EXPECT_NEAR(0.1f, z->m_Velocity.z, 1e-5);
}

TEST_F(Zs04ATest, AppearanceTakesItsHomeWhenTheMotionEnds)
{
    CZS04AAI* z = Make(humankit::At(3, 12, -50), ZS04A_APPEAR_ST4_BS_04_00_L);
    ASSERT_NE(nullptr, z);
    EXPECT_FLOAT_EQ(1.5f, z->F(16));
    EXPECT_EQ(0, z->m_bBgColi);
    EXPECT_EQ(4, z->m_SubNumber);
    EXPECT_TRUE(humankit::Logged(human.log, emgrkit::Fmt("Se %g", ZS04A_SE_SWOOP))) << "package 30, cue 0";
    int frames = 0;
    // The limit of 400 frames makes a motion that never ends fail at the state check below instead
    // of hanging the test.
    while (frames < 400 && z->m_State == ZS04A_APPEAR_ST4_BS_04_00_L) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(ZS04A_APPEAR_END, z->m_State);
    EXPECT_EQ(1, z->m_bDamageEnable);
    EXPECT_EQ(1, z->m_bBgColi);
    KfVectorNNGL p;
    z->GetBasePos(p);
    // Taken as the motion ended, before that frame's last travel.
    EXPECT_NEAR(p.x, z->m_HomePos.x, 0.1f);
    EXPECT_NEAR(p.z, z->m_HomePos.z, 0.1f);
    // The carried-in body has moved from where it was placed.
    EXPECT_GT(std::fabs(p.z + 50.0f) + std::fabs(p.x - 3.0f), 0.5f);
    Frames(3);
    // Either state is accepted, because the choice after an appearance is not fixed by this test.
    EXPECT_TRUE(z->m_State == ZS04A_WAIT || z->m_State == ZS04A_ATTACK);
}

TEST_F(Zs04ATest, DeathFallsLandsAlongTheGroundAndEnds)
{
    CZS04AAI* z = Make(humankit::At(0, 12, -40), ZS04A_WALK);
    ASSERT_NE(nullptr, z);
    z->m_HP = 0.0f;
    // Empties the log before the death begins, so the cry counted at the end belongs to this
    // death.
    HumanLog();
    Enter(z, ZS04A_DEAD, ENEMYMODE_Dead);
    EXPECT_EQ("CZS04AAI::DeadStart", Sub(z));
    EXPECT_EQ(0, z->m_bSteering);
    std::vector<std::string> names = {Sub(z)};
    for (int i = 0; i < 600 && z->m_State == ZS04A_DEAD; ++i) {
        Frames(1);
        // The name None is left out, so a moment without a sub-state does not break the expected
        // sequence.
        if (z->m_State == ZS04A_DEAD && Sub(z) != "None" && Sub(z) != names.back())
            names.push_back(Sub(z));
    }
    EXPECT_EQ((std::vector<std::string>{"CZS04AAI::DeadStart", "CZS04AAI::DeadLoop", "CZS04AAI::DeadEnd"}), names);
    EXPECT_EQ(ZS04A_END, z->m_State);
    EXPECT_LT(z->m_Pos.y, 3.0f) << "down near the ground";
    EXPECT_EQ(1, z->m_bDeadFade);
    const std::vector<std::string> log = HumanLog();
    // The cry may be either of two sounds. Adding both counts and expecting 1 accepts one or the
    // other, but not both, none or a repeat.
    EXPECT_EQ(1, humankit::Count(log, "Se 7653") + humankit::Count(log, "Se 7654")) << "one death cry";
}

TEST_F(Zs04ATest, BlastDeathStartsWithTheLaunchScaledByTheStep)
{
    CZS04AAI* z = Make(humankit::At(0, 12, -40), ZS04A_WALK);
    ASSERT_NE(nullptr, z);
    z->m_HP = 0.0f;
    // Set before Enter, because the launch velocity is taken from it on entry. The expected values
    // use the current step, so the check does not depend on the frame rate.
    z->m_BombVec = humankit::At(0.3f, 0.5f, 0.2f);
    Enter(z, ZS04A_DEAD_BOMB, ENEMYMODE_Dead_bomb);
    const float step = FrameRateMgr_GetDiffByVcntf();
    EXPECT_NEAR(0.3f * step, z->m_Velocity.x, 1e-5);
    EXPECT_NEAR(0.5f * step, z->m_Velocity.y, 1e-5);
    EXPECT_EQ("CZS04AAI::DeadStart", Sub(z));
}

TEST_F(Zs04ATest, RollFollowsTheSideOffsetOnADampedSpring)
{
    CZS04AAI* z = Make(humankit::At(0, 12, -40), ZS04A_WALK);
    ASSERT_NE(nullptr, z);
    // The route's frame as the world's: one unit to the side asks for 12288.
    KfUnitMatrix(&z->m_RouteInverse);
    z->m_Pos = humankit::At(1, 12, -40);
    z->m_Rot.z = 0;
    // The spring reads its velocity as the current roll minus the remembered one, so equal
    // starting values mean it begins at rest.
    z->m_RollMemory = 0;
    // The spring's steps in double precision: dist x 0.3 - velocity x 0.5, at least 10.
    double prev = 0.0, cur = 0.0;
    for (int f = 0; f < 12; ++f) {
        z->Roll();
        // The first step is 12288 x 0.3 = 3686.4, stored as 3686. The second is 8602 x 0.3 - 3686
        // x 0.5 = 737.6, giving 4423. The minimum of 10 keeps the roll moving, and the snap within
        // 10 of the target stops that minimum from overshooting.
        const double dist = 12288.0 - cur, step = std::max(dist * 0.3 - (cur - prev) * 0.5, 10.0);
        const double next = dist < 10.0 ? 12288.0 : cur + step;
        prev = cur;
        cur = double(int(next));
        ASSERT_NEAR(cur, double(z->m_Rot.z), 1.0) << "frame " << f;
        ASSERT_EQ(int(prev), z->m_RollMemory) << "frame " << f;
    }
    EXPECT_GT(z->m_Rot.z, 11000) << "most of the way to the target";
}
