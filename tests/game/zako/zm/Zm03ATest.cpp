// ZM03A: the hover's spring, the swoop's bowed path against the formula per bend flag
// and speed, its strikes and its passing, the drift after an end, and the fall.
#include "tests/game/zako/zm/ZmKit.h"

class Zm03ATest : public ZmTest {
protected:
    // The players and the camera target high above the floor, which the flyer, always
    // following a floor within reach, would otherwise come down to.
    void SetUp() override
    {
        ZmTest::SetUp();
        mini.side[0] = humankit::At(-2, 12, 0);
        mini.side[1] = humankit::At(2, 12, 0);
        mini.target = humankit::At(0, 12, 100);
    }
    CZM03AAI* Make(const KfVectorNNGL& at, int state = ZM03A_WAIT, uint32_t flags = 0)
    {
        return dynamic_cast<CZM03AAI*>(Animal(32, at, state, flags));
    }
};

// The swoop follows hover centre (1 - t) + aim t + bend sin(half a turn t) 10, t the
// state time by the speed over 100, the aim 7.5 from the side's player toward the
// camera target; the bend is a unit direction whose y the create flags flatten.
TEST_F(Zm03ATest, SwoopFollowsTheBowedPath)
{
    const struct {
        uint32_t flags;
        float bendY;
        float speed;
    } rows[] = {{0, 0.6f, 1.0f}, {ZM03A_CF_FLAT, 0.2f, 1.0f}, {ZM03A_CF_LOWER, 0.4f, 1.3f},
                {ZM03A_CF_FLAT | ZM03A_CF_LOWER, 0.2f, 0.8f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        CZM03AAI* z = Make(humankit::At(4, 16, 40), ZM03A_WAIT, row.flags);
        ASSERT_NE(nullptr, z);
        EXPECT_FLOAT_EQ(row.bendY, z->m_BendY);
        z->m_Speed = row.speed;
        zm::Enter(z, ZM03A_ATTACK, ENEMYMODE_Attack);
        const KfVectorNNGL centre = z->m_HoverCentre;
        const KfVectorNNGL bend = z->m_Bend;
        const double flat = std::hypot(double(bend.x), double(bend.z));
        EXPECT_NEAR(1.0, std::hypot(flat, double(bend.y) / row.bendY), 1e-4) << "a unit direction, y scaled";
        const KfVectorNNGL player = mini.side[z->m_TargetSide];
        KfVectorNNGL toward = mini.target - player;
        toward.w = 0.0f;
        KfNormalizeVector(&toward, &toward);
        const KfVectorNNGL aim = player + toward * 7.5f;
        const int frames = int(std::ceil(100.0f / row.speed));
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            const double t = f * row.speed / 100.0;
            const double s = std::sin(3.141592653589793 * t) * 10.0;
            ASSERT_NEAR(centre.x * (1 - t) + aim.x * t + bend.x * s, z->m_Pos.x, 2e-3) << f;
            ASSERT_NEAR(centre.y * (1 - t) + aim.y * t + bend.y * s, z->m_Pos.y, 2e-3) << f;
            ASSERT_NEAR(centre.z * (1 - t) + aim.z * t + bend.z * s, z->m_Pos.z, 2e-3) << f;
        }
        emgrkit::ExpectNear(aim, z->m_HoverTarget, 1e-4);
        Delete(z);
    }
}

// The strike is tried every frame from t 1 to 1.2 (the nearer player, kind 17); at 1.2
// the flyer has passed: HP 0, End, hidden, and shots go through it.
TEST_F(Zm03ATest, StrikesEveryFrameThenPasses)
{
    mini.target = humankit::At(0, 12, -100);
    CZM03AAI* z = Make(humankit::At(0, 3, -30));  // in view
    ASSERT_NE(nullptr, z);
    z->m_Speed = 1.0f;
    zm::Enter(z, ZM03A_ATTACK, ENEMYMODE_Attack);
    Damage();
    int strikes = 0, first = -1;
    for (int f = 0; f < 130 && !z->m_bPassed; ++f) {
        Frames(1);
        const std::vector<std::string> hurt = Damage();
        if (!hurt.empty()) {
            EXPECT_EQ((std::vector<std::string>{"17"}), hurt);
            if (first < 0)
                first = f;
            ++strikes;
        }
    }
    EXPECT_EQ(100, first) << "from t 1";
    EXPECT_EQ(21, strikes) << "t 1.00 to 1.20";
    EXPECT_EQ(1, z->m_bPassed);
    EXPECT_FLOAT_EQ(0.0f, z->m_HP);
    Frames(1);
    EXPECT_EQ(ZM03A_END, z->m_State);
    EXPECT_EQ(1, z->m_bHidden);
    Frames(5);
    EXPECT_TRUE(Damage().empty()) << "no strikes after passing";
    const float hp = z->m_HP;
    HitMsgParam shot = humankit::Shot(0, humankit::At(0, 0, 1));
    z->ColliHitMsg(&shot);
    EXPECT_FLOAT_EQ(hp, z->m_HP);
    EXPECT_EQ(ZM03A_END, z->m_State);
    Delete(z);
}

// Shot during the swoop, it falls; landed and ended, it drifts on by the swoop's last
// step every frame.
TEST_F(Zm03ATest, EndDriftsByTheLastStep)
{
    CZM03AAI* z = Make(humankit::At(0, 15, 30));
    ASSERT_NE(nullptr, z);
    zm::Enter(z, ZM03A_ATTACK, ENEMYMODE_Attack);
    Frames(30);
    const KfVectorNNGL step = z->m_LastStep;
    EXPECT_GT(KfGetVectorScalar(&step), 0.01f);
    z->m_HP = 0.0f;
    zm::Enter(z, ZM03A_END, ENEMYMODE_End);
    EXPECT_EQ(0, z->m_bHidden);
    const KfVectorNNGL before = z->m_Pos;
    frame.SetStep(3.0f);
    Frames(4);
    emgrkit::ExpectNear(before - step * 4.0f, z->m_Pos, 1e-3);
    Delete(z);
}

// The hover pulls toward its target with 0.9, 1 and 1.1 of a 0.01 unit step a frame,
// at most 2 long, whatever the frame step; after 24 frames it asks to attack.
TEST_F(Zm03ATest, HoverSpringAndAttackRequest)
{
    mgr->m_AttackTimer = 1e6f;  // no permission
    CZM03AAI* z = Make(humankit::At(0, 15, 30));
    ASSERT_NE(nullptr, z);
    z->m_HoverTarget = humankit::At(3, 19, 30);
    frame.SetStep(2.0f);
    double vx = 0, vy = 0, vz = 0, x = 0, y = 15, zz = 30;
    for (int f = 0; f < 40; ++f) {
        Frames(1);
        double ax = 3 - x, ay = 19 - y, az = 30 - zz;
        const double l = std::sqrt(ax * ax + ay * ay + az * az);
        ax = ax / l * 0.01, ay = ay / l * 0.01, az = az / l * 0.01;
        vx += 0.9 * ax, vy += ay, vz += 1.1 * az;
        const double v = std::sqrt(vx * vx + vy * vy + vz * vz);
        if (v > 2.0)
            vx *= 2.0 / v, vy *= 2.0 / v, vz *= 2.0 / v;
        x += vx, y += vy, zz += vz;
        ASSERT_NEAR(x, z->m_Pos.x, 1e-3) << f;
        ASSERT_NEAR(y, z->m_Pos.y, 1e-3) << f;
        ASSERT_NEAR(zz, z->m_Pos.z, 1e-3) << f;
        ASSERT_EQ(ZM03A_WAIT, z->m_State);
    }
    mgr->m_AttackTimer = 0.0f;
    Frames(1);
    EXPECT_EQ(ZM03A_ATTACK, z->m_State);
    Delete(z);
}

// The fall: a wall stops the sideways drift, a floor ends it a radius above the contact,
// and without a floor it ends after 90 frames.
TEST_F(Zm03ATest, FallMeetsWallsFloorAndItsCap)
{
    {
        SCOPED_TRACE("wall then floor");
        CZM03AAI* z = Make(humankit::At(humankit::kWallX + 3.0f, 6, 30));
        ASSERT_NE(nullptr, z);
        z->m_HP = 0.0f;
        zm::Enter(z, ZM03A_DEAD, ENEMYMODE_Dead);
        z->m_FallVelocity = humankit::At(-0.3f, 0.0f, 0.1f);
        int f = 0;
        while (z->m_FallVelocity.x != 0.0f && f < 60) {
            Frames(1);
            ++f;
        }
        EXPECT_FLOAT_EQ(0.0f, z->m_FallVelocity.x) << "stopped by the wall";
        EXPECT_FLOAT_EQ(0.0f, z->m_FallVelocity.z);
        const float x = z->m_Pos.x;
        while (z->m_State == ZM03A_DEAD && f < 120) {
            Frames(1);
            ++f;
            if (z->m_State == ZM03A_DEAD) {
                ASSERT_FLOAT_EQ(x, z->m_Pos.x) << "straight down";
            }
        }
        EXPECT_EQ(ZM03A_END, z->m_State);
        EXPECT_LT(f, 90) << "ended by the floor, not the cap";
        // Set a radius above the floor, then followed down to it.
        EXPECT_GE(z->m_Pos.y, 0.0f);
        EXPECT_LE(z->m_Pos.y, ZM03A_BODY_RADIUS);
        Delete(z);
    }
    {
        SCOPED_TRACE("no floor");
        CBgColliMgr::DestroyBgCollisionAll();
        CZM03AAI* z = Make(humankit::At(0, 6, 30));
        ASSERT_NE(nullptr, z);
        z->m_HP = 0.0f;
        zm::Enter(z, ZM03A_DEAD, ENEMYMODE_Dead);
        int f = 0;
        while (z->m_State == ZM03A_DEAD && f < 200) {
            Frames(1);
            ++f;
        }
        EXPECT_EQ(ZM03A_END, z->m_State);
        EXPECT_NEAR(91, f, 1);
        Delete(z);
    }
}

// Its death shakes the camera hard then slightly, fades and cries once; the centre the
// screen test and the others see is where the hover or swoop began.
TEST_F(Zm03ATest, DeathJoltsAndCentre)
{
    CZM03AAI* z = Make(humankit::At(0, 6, 30));
    ASSERT_NE(nullptr, z);
    KfVectorNNGL centre;
    z->GetCenterPos(centre);
    emgrkit::ExpectNear(humankit::At(0, 6, 30), centre, 0.0);
    Frames(5);
    z->GetCenterPos(centre);
    emgrkit::ExpectNear(humankit::At(0, 6, 30), centre, 0.0);  // not where it hovers now
    MiniLog();
    z->m_HP = 0.0f;
    zm::Enter(z, ZM03A_DEAD, ENEMYMODE_Dead);
    const std::vector<std::string> log = MiniLog();
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("Shake 1 5", log[0]);
    EXPECT_EQ("Shake 0.012 8", log[1]);
    EXPECT_EQ(1, zm::Cries(log));
    EXPECT_EQ(1, z->m_bDeadFade);
    EXPECT_FLOAT_EQ(120.0f, z->m_AttackCoolDown);
    Delete(z);
}
