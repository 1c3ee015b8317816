// ZS01A, the jumping crawler: the mode map; the wait's walks by distance band, the
// hold-off, the start delay and the territory probe; the drift taken back; the attack
// and grab decisions, a refused grab handing its catch back; the leaps frame by frame
// against the formulas in double precision, on a floor and on a ceiling; the strike's
// fallback; the bite before a short struggle limit; the tumble from a floor, a wall
// and a ceiling and its time limit; the scripted return; the damage motions.
#include "tests/game/zako/zs/CrawlerKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kf_varn/KfMath.h"

namespace crawler {

constexpr double kPiD = 3.141592653589793;
// The creation rotation that turns a crawler's up down: onto a ceiling.
constexpr int kUpsideDown[3] = {0x8000, 0, 0};

class Zs01ATest : public CrawlerTest {
protected:
    void SetUp() override
    {
        CrawlerTest::SetUp();
        Frames(1);  // the camera controller takes the camera
    }
    // The motions asked since the last call.
    static std::vector<int> Motions(Recorded* z)
    {
        std::vector<int> got;
        for (const Call& c : z->calls)
            got.push_back(c.motion);
        z->calls.clear();
        return got;
    }
    // Frames until the crawler is in `state` (at most `limit`); false when it never is.
    bool RunUntil(CZS01AAI* z, int state, int limit = 400)
    {
        for (int i = 0; i < limit && z->m_State != state; ++i)
            frame.Frame();
        return z->m_State == state;
    }
    // Nobody may attack or grab: the wait only walks and stands.
    void NoAttacks() { mgr->m_bAttackLock = 1; }
};

// Each mode asks for its state at its level; other modes are refused.
TEST_F(Zs01ATest, ModesMapToStates)
{
    Recorded* z = Crawler(At(0, -20, 100), ZS01A_APPEAR_SHUTTER, 1000.0f);
    ASSERT_NE(nullptr, z);
    const int map[][3] = {
        {ENEMYMODE_Wait, ZS01A_WAIT, STATELV_NORMAL},        {ENEMYMODE_Attack, ZS01A_ATTACK_BEGIN, STATELV_NORMAL},
        {ENEMYMODE_Damage, ZS01A_DAMAGE, STATELV_2},         {ENEMYMODE_Catch, ZS01A_CATCH_BEGIN, STATELV_NORMAL},
        {ENEMYMODE_Catch_failure, ZS01A_CATCH_GOBACK, 1},    {ENEMYMODE_Dead, ZS01A_DEAD, STATELV_DEAD},
        {ENEMYMODE_Dead_bomb, ZS01A_DEAD, STATELV_DEAD},     {ENEMYMODE_Dead_wall, ZS01A_DEAD, STATELV_DEAD},
        {ENEMYMODE_End, ZS01A_END, STATELV_DEAD},
    };
    for (const auto& m : map) {
        SCOPED_TRACE(m[0]);
        z->m_Mode = z->m_PrevMode = ENEMYMODE_Walk;
        z->m_ReqLevel = STATELV_NONE;
        EXPECT_EQ(1, z->SetMode(m[0]));
        EXPECT_EQ(m[1], z->m_ReqState);
        EXPECT_EQ(m[2], z->m_ReqLevel);
    }
    for (int mode : {ENEMYMODE_Walk, ENEMYMODE_Run, ENEMYMODE_Throw, ENEMYMODE_Lynch}) {
        z->m_Mode = z->m_PrevMode = ENEMYMODE_Wait;
        z->m_ReqLevel = STATELV_NONE;
        EXPECT_EQ(0, z->SetMode(mode)) << mode;
    }
    EXPECT_FLOAT_EQ(ZS01A_BODY_RADIUS, z->m_Capsule.radius);
    EXPECT_EQ(CRAWLER_CATEGORY, z->m_Category);
    EXPECT_EQ(ZAKO_REPEL_FIRM, z->m_FamilyWord);
    EXPECT_EQ(0, z->m_bRepel);
    EXPECT_FLOAT_EQ(1000.0f, z->m_HoldOff);
    EXPECT_NE(nullptr, z->m_pShadowObj);
    EXPECT_NE(nullptr, z->m_pExShadowObj);
}

// On a floor, straight ahead of the camera: forward beyond 42, backward within 32,
// standing between; the hold-off stands whatever the distance; before the start delay
// a crawler walks forward wherever it is.
TEST_F(Zs01ATest, TheWaitWalksByDistanceBand)
{
    NoAttacks();
    struct Case {
        float z;        // the root's depth (the body centre is 16 below the camera)
        float holdOff;
        float turnDelay;
        int loco;
        int motion;     // asked on the first frame, -1 none
        float speed;
    } cases[] = {
        {80.0f, 0.0f, 0.0f, ZS01A_LOCO_FORWARD, ZS01A_MOT_WALK_FLOOR, 1.0f},
        {36.0f, 0.0f, 0.0f, ZS01A_LOCO_STAND, -1, 0.0f},
        {20.0f, 0.0f, 0.0f, ZS01A_LOCO_BACKWARD, ZS01A_MOT_WALK_FLOOR, -1.0f},
        {80.0f, 50.0f, 0.0f, ZS01A_LOCO_STAND, -1, 0.0f},
        {20.0f, 50.0f, 0.0f, ZS01A_LOCO_STAND, -1, 0.0f},
        {36.0f, 0.0f, 50.0f, ZS01A_LOCO_FORWARD, ZS01A_MOT_WALK_FLOOR, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << " hold-off " << c.holdOff << " delay " << c.turnDelay);
        Recorded* z = Crawler(At(0, -20, c.z), ZS01A_WAIT, c.holdOff, c.turnDelay);
        ASSERT_NE(nullptr, z);
        z->calls.clear();
        const KfVectorNNGL before = Root(z);
        Frames(1);
        EXPECT_EQ(c.loco, z->m_Locomotion);
        if (c.motion >= 0) {
            ASSERT_FALSE(z->calls.empty());
            EXPECT_EQ(c.motion, z->calls[0].motion);
            EXPECT_FLOAT_EQ(c.speed, z->calls[0].speed);
            EXPECT_EQ(1u, z->calls[0].link);
        } else {
            EXPECT_TRUE(z->calls.empty());
        }
        if (c.turnDelay == 0.0f) {
            // Stuck to the floor and facing the camera: its front points back at it.
            EXPECT_NEAR(kFloorY, z->m_Pos.y, 0.2);
            EXPECT_LT(z->m_FrontVec.z, -0.99f);
            EXPECT_EQ(CRAWLER_STICK_FLOOR, z->m_StickDir);
        }
        // A second frame asks for no new motion: the walk goes on, carrying the body.
        z->calls.clear();
        Frames(2);
        EXPECT_EQ(c.loco, z->m_Locomotion);
        if (c.loco != ZS01A_LOCO_STAND) {
            EXPECT_TRUE(z->calls.empty());
        }
        Frames(30);
        EXPECT_EQ(c.loco, z->m_Locomotion);
        const KfVectorNNGL after = Root(z);
        if (c.turnDelay == 0.0f) {
            // The walk's root travel, slow as the stand-in walks are, carries the body.
            if (c.loco == ZS01A_LOCO_FORWARD)
                EXPECT_LT(after.z, before.z - 0.3f) << "toward the camera";
            else if (c.loco == ZS01A_LOCO_BACKWARD)
                EXPECT_GT(after.z, before.z + 0.3f) << "away from the camera";
            else
                EXPECT_NEAR(before.z, after.z, 1e-3);
        }
        Delete(z);
    }
}

// A neighbour's territory within 1.5 times the two radii of the probe ahead stops the
// forward walk; farther off, or dead, it does not.
TEST_F(Zs01ATest, TheTerritoryProbeHoldsBackTheOneBehind)
{
    NoAttacks();
    struct Case {
        float aheadZ;  // the neighbour's root; the probe lies 10 ahead of the crawler at 100
        float hp;
        int loco;
    } cases[] = {
        {85.0f, 100.0f, ZS01A_LOCO_STAND},    // 5 from the probe: within 1.5 x (4 + 4)
        {78.5f, 100.0f, ZS01A_LOCO_STAND},    // 11.5
        {77.9f, 100.0f, ZS01A_LOCO_FORWARD},  // 12.1
        {70.0f, 100.0f, ZS01A_LOCO_FORWARD},
        {85.0f, 0.0f, ZS01A_LOCO_FORWARD},    // dead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "neighbour at " << c.aheadZ << " hp " << c.hp);
        Recorded* ahead = Crawler(At(0, -20, c.aheadZ), ZS01A_WAIT, 1000.0f);
        Recorded* z = Crawler(At(0, -20, 100), ZS01A_WAIT);
        ASSERT_NE(nullptr, ahead);
        ASSERT_NE(nullptr, z);
        ahead->m_HP = c.hp;
        Frames(1);
        EXPECT_NEAR(c.aheadZ, ahead->m_Territory.z, 1e-3) << "a standing crawler claims its root";
        EXPECT_EQ(c.loco, z->m_Locomotion);
        Delete(z);
        Delete(ahead);
    }
}

// The drift offset is taken back a fifth a frame step while it is longer than 0.1.
TEST_F(Zs01ATest, TheDriftOffsetIsTakenBack)
{
    NoAttacks();
    Recorded* z = Crawler(At(0, -20, 36), ZS01A_WAIT);
    ASSERT_NE(nullptr, z);
    Frames(2);
    ASSERT_EQ(ZS01A_LOCO_STAND, z->m_Locomotion);
    z->m_DriftOffset = KfDirection(1.0f, 0.0f, 0.0f);
    double offset = 1.0, x = Root(z).x;
    for (int k = 0; k < 12; ++k) {
        Frames(1);
        if (offset > 0.1) {
            x -= offset * 0.2;
            offset -= offset * 0.2;
        }
        ASSERT_NEAR(offset, z->m_DriftOffset.x, 1e-5) << k;
        ASSERT_NEAR(x, Root(z).x, 1e-4) << k;
    }
    EXPECT_LE(z->m_DriftOffset.x, 0.1f);
}

// Within 60 and with the hold-off run out: a drawn grab takes the direct catch, else
// the attack is taken; a grab the machine refuses this frame gives the catch back.
TEST_F(Zs01ATest, AttackAndGrabDecisions)
{
    // The attack: the manager's attack is granted with force.
    {
        Recorded* z = Crawler(At(0, -20, 36), ZS01A_WAIT);
        ASSERT_NE(nullptr, z);
        z->m_bLetsCatch = 0;
        Frames(1);
        EXPECT_EQ(ZS01A_ATTACK_BEGIN, z->m_State);
        EXPECT_EQ(z, mgr->m_pAttacker);
        EXPECT_EQ(1, z->m_bAttack);
        Delete(z);
        mgr->m_pAttacker = nullptr;
        mgr->m_AttackTimer = 0.0f;
    }
    // The grab: the catch decision is spent.
    {
        Recorded* z = Crawler(At(0, -20, 36), ZS01A_WAIT);
        ASSERT_NE(nullptr, z);
        z->m_bLetsCatch = 1;
        Frames(1);
        EXPECT_EQ(ZS01A_CATCH_BEGIN, z->m_State);
        EXPECT_EQ(0, z->m_bLetsCatch);
        EXPECT_EQ(z, mgr->m_pDirectCatcher);
        Delete(z);
        EXPECT_EQ(0, mgr->m_bDirectCatch) << "a deleted crawler holds nothing";
    }
    // Beyond 60, or holding off: nothing is asked.
    for (float depth : {70.0f, 36.0f}) {
        Recorded* z = Crawler(At(0, -20, depth), ZS01A_WAIT, depth == 36.0f ? 100.0f : 0.0f);
        ASSERT_NE(nullptr, z);
        z->m_bLetsCatch = 1;
        Frames(1);
        EXPECT_EQ(ZS01A_WAIT, z->m_State) << depth;
        EXPECT_EQ(0, mgr->m_bDirectCatch);
        Delete(z);
    }
    // Shot this frame before the wait decides: the grab's request is refused and the
    // granted catch goes back at once.
    {
        Recorded* z = Crawler(At(0, -20, 36), ZS01A_WAIT);
        ASSERT_NE(nullptr, z);
        z->m_bLetsCatch = 1;
        z->m_Mode = ENEMYMODE_Wait;
        ASSERT_EQ(1, z->SetState(ZS01A_DAMAGE, STATELV_2));
        z->ZS01A_WAIT_Exec();
        EXPECT_EQ(ZS01A_DAMAGE, z->m_ReqState);
        EXPECT_EQ(0, mgr->m_bDirectCatch) << "no catch left held";
        EXPECT_EQ(nullptr, mgr->m_pDirectCatcher);
        Delete(z);
    }
}

// "Grab soon" waits for the direct catch and then grabs, whatever the distance.
TEST_F(Zs01ATest, GrabSoonGrabsOnceAllowed)
{
    Recorded* z = Crawler(At(0, -20, 100), ZS01A_ATTACK_SOON);
    ASSERT_NE(nullptr, z);
    mgr->m_bAttackLock = 1;
    Frames(3);
    EXPECT_EQ(ZS01A_WAIT, z->m_State);
    EXPECT_EQ(1, z->m_bCatchPending);
    EXPECT_NE(ZS01A_LOCO_FORWARD, z->m_Locomotion) << "a pending grab does not walk";
    mgr->m_bAttackLock = 0;
    Frames(2);
    EXPECT_EQ(ZS01A_CATCH_BEGIN, z->m_State);
    EXPECT_EQ(0, z->m_bCatchPending);
}

namespace {

struct LeapCase {
    const char* name;
    KfVectorNNGL root;
    const int (&rot)[3];
    int stickDir;
};

} // namespace

// The leap of the attack, frame by frame against the formulas in double precision: a
// lift along up eased in over the first fifth, the straight line to the target and a
// hop of 8 (downward from a ceiling); then the strike at frame 29 of motion 73 and the
// return leap of 50 frames with half the hop downward from a ceiling.
TEST_F(Zs01ATest, TheAttackLeapFollowsTheFormulas)
{
    static constexpr int kNone[3] = {0, 0, 0};
    const LeapCase cases[] = {
        {"floor", At(0, -20, 40), kNone, CRAWLER_STICK_FLOOR},
        {"ceiling", At(0, 38, 40), kUpsideDown, CRAWLER_STICK_CEILING},
    };
    for (const LeapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Recorded* z = Crawler(c.root, ZS01A_WAIT, 0.0f, 0.0f, c.rot);
        ASSERT_NE(nullptr, z);
        z->m_bLetsCatch = 0;
        ASSERT_TRUE(RunUntil(z, ZS01A_ATTACK_BEGIN, 3));
        ASSERT_EQ(c.stickDir, z->m_StickDir);
        const KfVectorNNGL up = z->m_UpVec;
        Motions(z);
        ASSERT_TRUE(RunUntil(z, ZS01A_ATTACK_FLYING, 200));
        EXPECT_EQ((std::vector<int>{c.stickDir == CRAWLER_STICK_CEILING ? ZS01A_MOT_FLY_CEIL : ZS01A_MOT_FLY}),
                  Motions(z));
        EXPECT_EQ(1, z->m_JumpCount);
        // The target: 12.5 from the chosen player toward the camera's look-at point.
        const KfVectorNNGL p = z->m_TargetPlayerNo == 0 ? crawlers.p0 : crawlers.p1;
        const double lx = crawlers.look.x - p.x, ly = crawlers.look.y - p.y, lz = crawlers.look.z - p.z;
        const double ll = Len(lx, ly, lz);
        EXPECT_NEAR(p.x + 12.5 * lx / ll, z->m_JumpTarget.x, 1e-3);
        EXPECT_NEAR(p.z + 12.5 * lz / ll, z->m_JumpTarget.z, 1e-3);
        const KfVectorNNGL s = z->m_JumpStart, e = z->m_JumpTarget;
        EXPECT_EQ(1, z->m_bQuatBlend);
        for (int k = 0; k <= 40; ++k) {
            SCOPED_TRACE(k);
            const double t = k / 40.0;
            const double ease = t >= 0.2 ? 1.0 : 1.0 - std::cos(t / 0.2 * kPiD / 2);
            double hop = 8.0 * std::sin(t * kPiD);
            if (c.stickDir == CRAWLER_STICK_CEILING)
                hop = -hop;
            const double want[3] = {(s.x + up.x * 6 * ease) * (1 - t) + e.x * t,
                                    (s.y + up.y * 6 * ease) * (1 - t) + e.y * t + hop,
                                    (s.z + up.z * 6 * ease) * (1 - t) + e.z * t};
            const double blend = c.stickDir == CRAWLER_STICK_CEILING ? std::sin(t * kPiD / 2) : 3 * t;
            ASSERT_EQ(ZS01A_ATTACK_FLYING, z->m_State);
            Frames(1);
            EXPECT_NEAR(want[0], z->m_Pos.x, 2e-3);
            EXPECT_NEAR(want[1], z->m_Pos.y, 2e-3);
            EXPECT_NEAR(want[2], z->m_Pos.z, 2e-3);
            EXPECT_NEAR(std::min(1.0, blend), z->m_QuatParam, 1e-4);
            if (c.stickDir == CRAWLER_STICK_CEILING && k == 32) {
                EXPECT_EQ((std::vector<int>{ZS01A_MOT_HUG}), Motions(z)) << "the strike motion starts in the air";
            }
        }
        EXPECT_EQ(ZS01A_ATTACK_HUG, z->m_State);
        if (c.stickDir == CRAWLER_STICK_CEILING)
            EXPECT_TRUE(Motions(z).empty()) << "the hug keeps the running strike";
        else
            EXPECT_EQ((std::vector<int>{ZS01A_MOT_HUG}), Motions(z));
        EXPECT_FLOAT_EQ(32.0f, z->m_CamWeight);
        PlayerDamage();
        ASSERT_TRUE(RunUntil(z, ZS01A_ATTACK_GOBACK, 200));
        EXPECT_EQ(1u, PlayerDamage().size()) << "one strike";
        for (int k = 0; k <= 50; ++k) {
            SCOPED_TRACE(k);
            const double t = k / 50.0;
            const double hop = 8.0 * std::sin(t * kPiD) * (c.stickDir == CRAWLER_STICK_CEILING ? -0.5 : 1.0);
            ASSERT_EQ(ZS01A_ATTACK_GOBACK, z->m_State);
            Frames(1);
            EXPECT_NEAR(s.x * t + e.x * (1 - t), z->m_Pos.x, 2e-3);
            EXPECT_NEAR(s.y * t + e.y * (1 - t) + hop, z->m_Pos.y, 2e-3);
            EXPECT_NEAR(s.z * t + e.z * (1 - t), z->m_Pos.z, 2e-3);
        }
        EXPECT_EQ(ZS01A_ATTACK_END, z->m_State);
        EXPECT_EQ(0, z->m_bAttack);
        EXPECT_FLOAT_EQ(120.0f - 1.0f, z->m_AttackCoolDown);
        ASSERT_TRUE(RunUntil(z, ZS01A_WAIT, 200));
        EXPECT_NEAR(c.stickDir == CRAWLER_STICK_CEILING ? kCeilingY : kFloorY, z->m_Pos.y, 0.3) << "back on its surface";
        Delete(z);
        mgr->m_pAttacker = nullptr;
        mgr->m_AttackTimer = 0.0f;
    }
}

// The jump start moves only for the first jump and for a jump from more than 3.6 away,
// three at most.
TEST_F(Zs01ATest, TheJumpStartKeepsItsPlace)
{
    Recorded* z = Crawler(At(0, -20, 100), ZS01A_APPEAR_SHUTTER, 1000.0f);
    ASSERT_NE(nullptr, z);
    struct Jump {
        float x;      // the root's x at the jump
        int count;    // the jump count after
        float start;  // the jump start's x after
    } jumps[] = {{0, 1, 0}, {2, 1, 0}, {5, 2, 5}, {10, 3, 10}, {20, 3, 10}};
    for (const Jump& j : jumps) {
        SCOPED_TRACE(j.x);
        KfVectorNNGL at = At(j.x, -20, 100);
        z->SetBasePosQuick(at);
        z->ZS01A_ATTACK_FLYING_Init();
        EXPECT_EQ(j.count, z->m_JumpCount);
        EXPECT_FLOAT_EQ(j.start, z->m_JumpStart.x);
    }
}

// The strike falls on the chosen player unless protected, then on player 1 when he can
// be hurt, else on player 0 anyway.
TEST_F(Zs01ATest, TheStrikeFallsBack)
{
    const int cases[][4] = {
        // target, player 0 hurtable, player 1 hurtable, the player struck
        {0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << c[1] << c[2]);
        Recorded* z = Crawler(At(0, -20, 36), ZS01A_APPEAR_SHUTTER, 1000.0f);
        ASSERT_NE(nullptr, z);
        crawlers.can0 = c[1];
        crawlers.can1 = c[2];
        z->m_TargetPlayerNo = c[0];
        z->m_StickDir = CRAWLER_STICK_FLOOR;
        Enter(z, ZS01A_ATTACK_HUG, ENEMYMODE_Attack);
        PlayerDamage();
        for (int k = 0; k < 40 && z->m_SubStep == 0; ++k)
            Frames(1);
        EXPECT_GE(z->GetFrameNo(), ZS01A_STRIKE_FRAME);
        EXPECT_EQ((std::vector<std::string>{std::to_string(c[3]) + " 4"}), PlayerDamage());
        Delete(z);
    }
}

// The bite comes 58 frames before the struggle limit: with a limit under 58 its motion
// starts on the hold's first frame; past frame 58 of it both players are bitten, and
// the return follows at the motion's near end.
TEST_F(Zs01ATest, TheBiteBeatsTheStruggleLimit)
{
    for (float limit : {30.0f, 120.0f}) {
        SCOPED_TRACE(limit);
        Recorded* z = Crawler(At(0, -20, 36), ZS01A_APPEAR_SHUTTER, 1000.0f);
        ASSERT_NE(nullptr, z);
        z->m_GachaLimitTime = limit;
        Enter(z, ZS01A_CATCH_HUG, ENEMYMODE_Catch);
        Motions(z);
        PlayerDamage();
        int biteAt = -1;
        for (int k = 0; k < 100 && biteAt < 0; ++k) {
            Frames(1);
            if (!Motions(z).empty())
                biteAt = k;
        }
        EXPECT_EQ(std::max(0, int(limit) - 58), biteAt);
        EXPECT_TRUE(PlayerDamage().empty()) << "not before frame 58 of the bite";
        ASSERT_TRUE(RunUntil(z, ZS01A_CATCH_GOBACK, 150));
        EXPECT_EQ((std::vector<std::string>{"2 14"}), PlayerDamage()) << "one bite on both players";
        Delete(z);
    }
}

// The whole grab from the wait: a leap of 28 frames, the hold, a catch failure by a
// release, the return of 60 frames and the settling back onto the floor; the direct
// catch is given back with the return.
TEST_F(Zs01ATest, AReleasedGrabGoesHome)
{
    Recorded* z = Crawler(At(0, -20, 36), ZS01A_WAIT);
    ASSERT_NE(nullptr, z);
    z->m_bLetsCatch = 1;
    ASSERT_TRUE(RunUntil(z, ZS01A_CATCH_BEGIN, 3));
    const KfVectorNNGL root = Root(z);
    ASSERT_TRUE(RunUntil(z, ZS01A_CATCH_FLYING, 200));
    EXPECT_NEAR(root.y + 4.0f, z->m_JumpStart.y, 1e-3) << "the body centre";
    EXPECT_FLOAT_EQ(crawlers.camera.y, z->m_JumpTarget.y);
    for (int k = 0; k < 28; ++k)
        Frames(1);
    Frames(1);
    ASSERT_EQ(ZS01A_CATCH_HUG, z->m_State);
    Frames(3);
    z->ReleaseCatchMsg();
    Frames(1);
    ASSERT_EQ(ZS01A_CATCH_GOBACK, z->m_State);
    ASSERT_TRUE(RunUntil(z, ZS01A_CATCH_END, 70));
    EXPECT_EQ(0, mgr->m_bDirectCatch);
    EXPECT_EQ(0, z->m_bAttack);
    ASSERT_TRUE(RunUntil(z, ZS01A_WAIT, 200));
    EXPECT_NEAR(kFloorY, z->m_Pos.y, 0.3);
    EXPECT_NEAR(root.y, z->m_JumpStart.y, 1e-3) << "the start back at the root";
}

// Killed: a floor crawler hops (y 0.9), a ceiling one starts 5 lower falling (y -0.4),
// a wall one leaves its wall (y 0.4); each comes down on the floor, bounces with its
// sounds, shake and landing motion, and ends; a body with nothing below ends at 180
// frames.
TEST_F(Zs01ATest, TheTumble)
{
    static constexpr int kNone[3] = {0, 0, 0};
    // The creation turn about z that carries up onto +x, away from the wall.
    int kWallRot[3] = {0, 0, 0x4000};
    {
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        KfRotateMatrixXYZ(&m, &m, 0, 0, 0x4000);
        if (m.m[4] < 0.0f)  // the image of (0, 1, 0) is column 1
            kWallRot[2] = -0x4000;
    }
    struct Case {
        const char* name;
        KfVectorNNGL root;
        const int (&rot)[3];
        float rise;
        bool lands;
    } cases[] = {
        {"floor", At(0, -20, 60), kNone, 0.9f, true},
        {"ceiling", At(0, 38, 60), kUpsideDown, -0.4f, true},
        {"wall", At(-38, 10, 60), kWallRot, 0.4f, true},
        {"nothing below", At(0, -20, 60), kNone, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoAttacks();
        Recorded* z = Crawler(c.root, ZS01A_WAIT, 1000.0f, 0.0f, c.rot);
        ASSERT_NE(nullptr, z);
        Frames(1);
        const int dir = z->m_StickDir;
        EXPECT_EQ(c.rise > 0.5f ? CRAWLER_STICK_FLOOR : c.rise < 0.0f ? CRAWLER_STICK_CEILING : CRAWLER_STICK_SIDE_2, dir);
        if (!c.lands)
            CBgColliMgr::DestroyBgCollisionAll();
        const KfVectorNNGL before = Root(z);
        CrawlerLog();
        z->m_HP = 0.0f;
        z->SetMode(ENEMYMODE_Dead);
        Frames(1);
        ASSERT_EQ(ZS01A_DEAD, z->m_State);
        EXPECT_FLOAT_EQ(c.rise, z->m_MoveDir.y);
        EXPECT_FLOAT_EQ(0.0f, z->m_UpVec.y);
        if (c.rise < 0.0f) {
            EXPECT_LT(z->m_Pos.y, before.y - 4.0f) << "dropped 5 (less the 0.4 lift)";
        }
        EXPECT_EQ("Shake 1 5 0 2", CrawlerLog().at(0));
        int frames = 0;
        while (z->m_State == ZS01A_DEAD && frames < 300) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(ZS01A_END, z->m_State);
        if (c.lands) {
            EXPECT_LT(frames, 180);
            EXPECT_NEAR(kFloorY, z->m_Pos.y, 1.0);
            const std::vector<std::string> log = CrawlerLog();
            const auto land = std::find(log.begin(), log.end(), "Se 76537");
            ASSERT_NE(land, log.end());
            ASSERT_GE(log.end() - land, 3);
            const int fall = std::atoi(land[1].c_str() + 3);
            EXPECT_TRUE(fall >= 76537 && fall <= 76541) << land[1];
            EXPECT_EQ("Shake 0.24 8 0 2", land[2]);
            const int landing = z->m_nMotionNo;
            EXPECT_TRUE(landing >= 20 && landing <= 23) << landing;
        } else {
            EXPECT_NEAR(181, frames, 1) << "the time limit";
        }
        Delete(z);
        if (!c.lands) {
            const KfVectorNNGL origin = At(0, 0, 0);
            CBgColliMgr::CreateBgCollision(kRoomBank, 0, &origin);
        }
    }
}

// The end: the fade starts with a fall sound and a shake; a body sunk into the floor
// comes back up onto it; once its motion nears its end the pose holds.
TEST_F(Zs01ATest, TheEndHoldsThePoseOnTheFloor)
{
    Recorded* z = Crawler(At(0, -20, 60), ZS01A_APPEAR_SHUTTER, 1000.0f);
    ASSERT_NE(nullptr, z);
    z->m_HP = 0.0f;
    z->m_UpVec = KfDirection(0, 0, 0);
    CrawlerLog();
    Enter(z, ZS01A_END, ENEMYMODE_End);
    z->m_Main.m_fSpeed = 1.0f;  // as a landing motion plays on into the end
    EXPECT_EQ(1, z->m_bDeadFade);
    const std::vector<std::string> log = CrawlerLog();
    ASSERT_EQ(2u, log.size());
    const int fall = std::atoi(log[0].c_str() + 3);
    EXPECT_TRUE(fall >= 76537 && fall <= 76541) << log[0];
    EXPECT_EQ("Shake 0.24 8 0 2", log[1]);
    EXPECT_EQ(0, z->m_bOnSurface) << "no up vector, no stick";
    KfVectorNNGL sunk = At(0, -21, 60);
    z->SetBasePosQuick(sunk);
    Frames(1);
    EXPECT_FLOAT_EQ(kFloorY, z->m_Pos.y);
    for (int k = 0; k < 200 && !z->m_bStop; ++k)
        Frames(1);
    EXPECT_EQ(1, z->m_bStop);
    EXPECT_EQ(1, z->m_SubStep);
    const float held = z->GetFrameNo();
    Frames(3);
    EXPECT_FLOAT_EQ(held, z->GetFrameNo());
}

// A crawler the script starts in the scripted return is home at once: the leap takes
// the state timer itself.
TEST_F(Zs01ATest, TheScriptedReturnPassesAtOnce)
{
    Recorded* z = Crawler(At(0, -20, 60), ZS01A_ATTACK_GOBACK_B);
    ASSERT_NE(nullptr, z);
    Frames(2);
    EXPECT_EQ(ZS01A_ATTACK_END_B, z->m_State);
    EXPECT_EQ((std::vector<int>{ZS01A_MOT_ATTACK_END_B}), Motions(z));
}

// The damage motions by the hit part's name, a coin choosing in each pair.
TEST_F(Zs01ATest, DamageMotionsByPart)
{
    const int cases[][3] = {
        // part code, motion on a clear coin, on a set one
        {3, 25, 26}, {18, 25, 26}, {20, 25, 26}, {5, 29, 30}, {12, 29, 30}, {29, 27, 28}, {100, 27, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Recorded* z = Crawler(At(0, -20, 60), ZS01A_APPEAR_SHUTTER, 1000.0f);
        ASSERT_NE(nullptr, z);
        z->m_LastHitPart = c[0];
        ZellRandomSeedI(0x4242);
        const int coin = int(Stream{0x4242}.Next() & 1u);
        Enter(z, ZS01A_DAMAGE, ENEMYMODE_Damage);
        EXPECT_EQ((std::vector<int>{c[1 + coin]}), Motions(z));
        EXPECT_EQ(1, z->m_bRepel);
        ASSERT_TRUE(RunUntil(z, ZS01A_WAIT, 200));
        Delete(z);
    }
}

// An appearance stands still until the hold-off has run out, then plays and waits.
TEST_F(Zs01ATest, AppearancesWaitForTheHoldOff)
{
    Recorded* z = Crawler(At(0, -20, 60), ZS01A_APPEAR_UP_A, 5.0f);
    ASSERT_NE(nullptr, z);
    EXPECT_FLOAT_EQ(0.0f, z->m_Main.m_fSpeed);
    EXPECT_FLOAT_EQ(0.01f, z->m_CamWeight);
    EXPECT_EQ(0, z->m_bBgCollision);
    Frames(3);
    EXPECT_FLOAT_EQ(0.0f, z->m_Main.m_fSpeed);
    Frames(4);
    EXPECT_FLOAT_EQ(1.0f, z->m_Main.m_fSpeed);
    ASSERT_TRUE(RunUntil(z, ZS01A_WAIT, 200));
    EXPECT_FLOAT_EQ(1.0f, z->m_CamWeight);
    EXPECT_EQ(1, z->m_bBgCollision);
}

} // namespace crawler
