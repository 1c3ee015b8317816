// The leaping zako ZH05A through the real enemy manager on the human zako's rig (the
// camera at the origin looking down -z, a floor at 0 and a wall at x = -10), its
// figure bank as the tree writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/data/DataMgr.h"
#include "game/zako/zh/ZH05A.h"
#include "tests/game/enemy/ZakoHumanKit.h"

namespace zh {

// Make passes this type number for every zako of the fixture, and the dynamic_cast there counts on
// it yielding a CZH05AAI.
constexpr int kType = 18;

struct V3 {
    double x, y, z;
};

// The leap and its flight as the formula gives them, in double precision.
struct Ballistic {
    // aim is the raised point the straight part of the flight heads for, not the landing point;
    // vel is the displacement per frame towards it.
    V3 aim, vel;
    double frames;
};
// The model is position(f) = from + vel * f - f * f * g, with no factor of one half on g. The eye
// and the target must differ and frames must not be zero, as both lengths are divided by. With the
// eye at z 0, a target straight down -z, d = 10 and a start at z = -30 over 41 frames, aim.z is
// -10 and vel.z is 20 / 41, about 0.488.
Ballistic Reference(V3 eye, V3 target, V3 from, double d, double frames, double g)
{
    const double dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    Ballistic b;
    b.frames = frames;
    // Only y gets the extra frames * frames * g. It is exactly the drop gathered by the last
    // frame, so the two cancel there and the body ends at the point d along the view line.
    b.aim = {eye.x + dx / l * d, eye.y + dy / l * d + frames * frames * g, eye.z + dz / l * d};
    b.vel = {(b.aim.x - from.x) / frames, (b.aim.y - from.y) / frames, (b.aim.z - from.z) / frames};
    return b;
}

// The fall sounds 76537-76541 among the human zako's log lines.
int FallSounds(const std::vector<std::string>& log)
{
    int n = 0;
    // The five ids are summed, so a test can ask for one fall sound without depending on which of
    // them was played.
    for (int id = 76537; id <= 76541; ++id)
        n += humankit::Count(log, emgrkit::Fmt("Se %g", id));
    return n;
}

// Narrows to float, the precision the game code works in, and sets w to 1 as for a point.
KfVectorNNGL Vec(V3 v)
{
    KfVectorNNGL r;
    r.Set(float(v.x), float(v.y), float(v.z));
    r.w = 1.0f;
    return r;
}

} // namespace zh

TEST(Zh05ALeap, FlightFollowsTheBallisticFormulaAndLandsInFrontOfTheCamera)
{
    struct Case {
        const char* what;
        zh::V3 eye, target, from;
        float d, frames;
        double g;
    };
    // The flight times are whole numbers because the loop below steps int(frames) times; a
    // fraction would stop it short of the landing that is checked afterwards.
    const Case cases[] = {
        {"attack, level camera", {0, 10, 0}, {0, 10, -1}, {3, 0, -30}, 10.0f, 41.0f, ZH05A_LEAP_GRAVITY},
        {"grab, camera looking down", {2, 12, 5}, {4, 8, -20}, {-6, 1, -25}, 8.0f, 120.0f, ZH05A_LEAP_GRAVITY},
        {"fall gravity", {0, 10, 0}, {1, 10, -3}, {0, 0, -18}, 10.0f, 45.0f, ZH05A_FALL_GRAVITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference takes g as a double while the code under test gets it cut to float, so the
        // tolerances must cover that rounding as well as the float arithmetic.
        const zh::Ballistic ref = zh::Reference(c.eye, c.target, c.from, c.d, c.frames, c.g);
        const SZhLeap leap =
            ZH05A_Leap(zh::Vec(c.eye), zh::Vec(c.target), zh::Vec(c.from), c.d, c.frames, 1.0f, float(c.g));
        EXPECT_NEAR(ref.aim.x, leap.aim.x, 1e-4);
        // Height has a wider margin than x and z because it alone carries the term with frames
        // squared.
        EXPECT_NEAR(ref.aim.y, leap.aim.y, 1e-3);
        EXPECT_NEAR(ref.aim.z, leap.aim.z, 1e-4);
        EXPECT_NEAR(ref.vel.y, leap.velocity.y, 1e-5);
        KfVectorNNGL p = zh::Vec(c.from);
        // FlightStep advances both p and t in place. The time must start at zero and live across
        // the whole loop, since the drop depends on the time flown so far.
        float t = 0.0f;
        for (int f = 1; f <= int(c.frames); ++f) {
            ZH05A_FlightStep(p, leap.velocity, t, 1.0f, float(c.g));
            // The expected place is worked out afresh from f each time, not stepped, so an error
            // that builds up in FlightStep shows. An ASSERT here ends the whole test at the first
            // bad frame, later cases included.
            const double ex = c.from.x + ref.vel.x * f, ey = c.from.y + ref.vel.y * f - double(f) * f * c.g;
            ASSERT_NEAR(ex, p.x, 2e-3) << "frame " << f;
            ASSERT_NEAR(ey, p.y, 5e-3) << "frame " << f;
        }
        // Down at the point d in front of the camera when the time is up.
        const double dx = c.target.x - c.eye.x, dy = c.target.y - c.eye.y, dz = c.target.z - c.eye.z;
        // The landing point is computed again from the eye and the target rather than taken from
        // ref, so it checks the final position without leaning on the raised aim.
        const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
        EXPECT_NEAR(c.eye.y + dy / l * c.d, p.y, 1e-2);
        EXPECT_NEAR(c.eye.z + dz / l * c.d, p.z, 1e-2);
    }
}

TEST(Zh05ALeap, AMissingJumpMotionStillGivesAFiniteLeap)
{
    // A zero-length motion would divide by zero: the time is held to one frame step.
    const SZhLeap leap = ZH05A_Leap(zh::Vec({0, 10, 0}), zh::Vec({0, 10, -1}), zh::Vec({0, 0, -20}), 8.0f, 0.0f, 1.0f);
    EXPECT_EQ(1.0f, leap.frames);
    EXPECT_TRUE(std::isfinite(leap.velocity.x) && std::isfinite(leap.velocity.y) && std::isfinite(leap.velocity.z));
    // With one frame of flight the whole distance is covered at once: the aim lies at z = -8, the
    // start at z = -20, so the speed is 12.
    EXPECT_NEAR(12.0f, leap.velocity.z, 1e-4);
}

class Zh05ATest : public ZakoHumanTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the banks are then loaded through its frame
        // member.
        ZakoHumanTest::SetUp();
        for (const CkFigureBankDesc& d : CkZhClassFigures())
            ASSERT_EQ(1, frame.LoadBank(humankit::FigureBankOf(d)));
        Frames(1);
    }
    // Gives null when the created zako is not a CZH05AAI, so each test asserts the pointer before
    // using it. The default event id 7 is an ordinary one; the route branch tests pass
    // ZH05A_BRANCH_EVENT_ID instead.
    CZH05AAI* Make(const KfVectorNNGL& at, int state, int eventId = 7, float wait = 0.0f)
    {
        return dynamic_cast<CZH05AAI*>(Human(at, state, 0, wait, zh::kType, eventId));
    }
};

TEST_F(Zh05ATest, IsAZhOfCategoryFiveWithItsNodeTable)
{
    CZH05AAI* z = Make(humankit::At(0, 0, -40), ZH05A_WAIT);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(ZH_CATEGORY, z->m_Category);
    // Pairs of logical node and expected bone node. The sampled nodes up to 4 map to themselves,
    // while those from 18 on lie 14 lower, for instance 29 to 15.
    const int expect[][2] = {{0, 0}, {3, 3}, {4, 4}, {18, 4}, {19, 5}, {29, 15}, {38, 24}};
    for (const auto& e : expect)
        EXPECT_EQ(e[1], z->BoneNode(e[0])) << "logical node " << e[0];
    // The raised centre: the full attack distance; without it 0.6 of it.
    const float full = z->GetAttackDist();
    // The flag must already be set on a zako made in the wait state, otherwise full would be the
    // shortened distance and the comparison below would fail. The distance follows the flag at
    // once, with no frame run in between.
    z->m_bRaisedCentre = 0;
    EXPECT_FLOAT_EQ(0.6f * full, z->GetAttackDist());
}

TEST_F(Zh05ATest, RouteBranchIsBlownOffOnReleaseAndOtherZakoFailTheirCatch)
{
    CZH05AAI* branch = Make(humankit::At(0, 0, -30), ZH05A_0301BUNKI_A, ZH05A_BRANCH_EVENT_ID);
    CZH05AAI* other = Make(humankit::At(5, 0, -30), ZH05A_TSUKAMI_JUMP, 7);
    ASSERT_NE(nullptr, branch);
    ASSERT_NE(nullptr, other);
    // Set by hand so that this zako counts as holding a player without a granted catch. One
    // release then has to move two zako, each to its own state.
    other->m_bCatching = 1;
    Frames(30);
    EXPECT_EQ(ZH05A_0301BUNKI_A, branch->m_State) << "313 waits for the release however long";
    EXPECT_EQ(1, branch->m_bNoDead);
    EnemyMgr_ReleaseCatched();
    // The release shows in the states only after the zako have run a frame.
    Frames(1);
    EXPECT_EQ(ZH05A_0301BUNKI_END, branch->m_State);
    EXPECT_EQ(0, branch->m_Rot.y);
    EXPECT_EQ(0, branch->m_bNoDead) << "the exit of 313 lifts the guards";
    EXPECT_EQ(ZH05A_TSUKAMI_FAILURE, other->m_State);
    // It falls, lands and fights on as an ordinary one.
    for (int i = 0; i < 400 && branch->m_State == ZH05A_0301BUNKI_END; ++i)
        Frames(1);
    EXPECT_NE(ZH05A_0301BUNKI_END, branch->m_State);
    EXPECT_GE(branch->m_Pos.y, -0.01f);
}

TEST_F(Zh05ATest, TimedBlowOffComesOnceAt187Frames)
{
    CZH05AAI* z = Make(humankit::At(0, 0, -30), ZH05A_0301BUNKI_B, ZH05A_BRANCH_EVENT_ID);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(0, z->m_bRaisedCentre);
    // The previous state is kept so that an entry is counted on the change only, not on each frame
    // spent in the state.
    int entered = 0, prev = z->m_State;
    // Runs the full 400 frames and does not stop at the first entry, so a second blow-off would be
    // counted too.
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        if (z->m_State == ZH05A_0301BUNKI_END && prev != ZH05A_0301BUNKI_END) {
            ++entered;
            EXPECT_NEAR(188.0f, z->m_LifeTimer, 2.0f);
        }
        prev = z->m_State;
    }
    EXPECT_EQ(1, entered);
}

// The variant is a random bit, plus 2 when there was an explosion or the body is higher than 2.4.
// On the floor without a blast it is 0 or 1; at height 3, or with a blast, it is 2 or 3.
TEST_F(Zh05ATest, DeathFlightVariantByCoinExplosionAndHeight)
{
    struct Case {
        float height;
        int blast;
    };
    const Case cases[] = {{0.0f, 0}, {0.0f, 1}, {3.0f, 0}};
    for (const Case& c : cases) {
        for (uint64_t seed : {3u, 4u}) {
            SCOPED_TRACE(::testing::Message() << "height " << c.height << " blast " << c.blast << " seed " << seed);
            CZH05AAI* z = Make(humankit::At(0, c.height, -40), ZH05A_WAIT);
            ASSERT_NE(nullptr, z);
            // Floor snapping is switched off before the position is set again, so that the zako
            // keeps the height the case asks for.
            z->m_bFloorSnap = 0;
            KfVectorNNGL at = humankit::At(0, c.height, -40);
            z->SetBasePosQuick(at);
            z->m_HP = 0.0f;
            z->m_bBombDead = c.blast;
            z->m_BombVec = humankit::At(0, 0.5f, -0.2f);
            // Seeded directly before Enter, because the expected coin is the first number of the
            // stream. A new random draw placed ahead of the coin on entering the state would shift
            // it and upset this test.
            ZellRandomSeedI(seed);
            humankit::Stream s{seed};
            const int expect = int(s.Next() & 1) + (c.blast || c.height > 2.4f ? 2 : 0);
            Enter(z, ZH05A_DEAD_BOMB, ENEMYMODE_Dead_bomb);
            EXPECT_EQ(expect, z->m_DeathVariant);
            EXPECT_EQ(ZH05A_DeathRow(expect).flight, z->m_nMotionNo);
            // The bomb vector is scaled by 1.3, and its upward part by a further 1.25: 0.5 becomes
            // 0.8125, while z goes from -0.2 to -0.26.
            EXPECT_NEAR(0.5f * 1.3f * 1.25f, z->m_LeapVel.y, 1e-5);
            EXPECT_NEAR(-0.2f * 1.3f, z->m_LeapVel.z, 1e-5);
            Delete(z);
        }
    }
}

TEST_F(Zh05ATest, DeathFlightNearTheScreenTurnsIntoTheWallDeath)
{
    // Eleven units from the camera, with a bomb vector whose z is positive, the body flies towards
    // the screen and has to reach it within three frames.
    CZH05AAI* z = Make(humankit::At(0, 0, -11), ZH05A_WAIT);
    ASSERT_NE(nullptr, z);
    z->m_HP = 0.0f;
    z->m_BombVec = humankit::At(0, 0.2f, 0.1f);
    Enter(z, ZH05A_DEAD_BOMB, ENEMYMODE_Dead_bomb);
    // The log is read once and dropped here, so that the count further down covers only what is
    // played after the state was entered.
    HumanLog();
    for (int i = 0; i < 3 && z->m_State != ZH05A_DEAD_WALL; ++i)
        Frames(1);
    EXPECT_EQ(ZH05A_DEAD_WALL, z->m_State);
    EXPECT_EQ(1, zh::FallSounds(HumanLog())) << "the body strikes the screen";
}

TEST_F(Zh05ATest, DeathFlightLandsAndEnds)
{
    CZH05AAI* z = Make(humankit::At(0, 0, -40), ZH05A_WAIT);
    ASSERT_NE(nullptr, z);
    z->m_HP = 0.0f;
    z->m_BombVec = humankit::At(0, 0.6f, -0.3f);
    Enter(z, ZH05A_DEAD_BOMB, ENEMYMODE_Dead_bomb);
    HumanLog();
    bool landed = false;
    for (int i = 0; i < 160 && z->m_State == ZH05A_DEAD_BOMB; ++i) {
        Frames(1);
        // In this state m_bAirborne turns non-zero when the body comes down, whatever its name
        // suggests. The landed latch makes the checks run once, on that very frame, before the
        // landing motion moves on.
        if (!landed && z->m_bAirborne) {
            landed = true;
            EXPECT_NEAR(0.0f, z->m_Pos.y, 1e-3) << "down on the floor";
            EXPECT_EQ(ZH05A_DeathRow(z->m_DeathVariant).landing, z->m_nMotionNo);
            EXPECT_EQ(1, zh::FallSounds(HumanLog())) << "the thud of the landing";
        }
    }
    // Without this check a flight that never came down would skip the checks inside the loop
    // unnoticed.
    EXPECT_TRUE(landed);
    EXPECT_EQ(ZXALL_END, z->m_State);
}

// Killed while a lynch's freeze still holds its motion, the body flies, lands and ends
// like any other: its landing motion plays out.
TEST_F(Zh05ATest, DeathFlightFromAHeldMotionStillEnds)
{
    // Both ways of dying are tried, each entered with the mode that belongs to it.
    for (int state : {ZH05A_DEAD, ZH05A_DEAD_BOMB}) {
        SCOPED_TRACE(state);
        CZH05AAI* z = Make(humankit::At(0, 0, -40), ZH05A_WAIT);
        ASSERT_NE(nullptr, z);
        z->m_bStop = 1;  // as the lynch leaves it while the players look away
        z->m_HP = 0.0f;
        z->m_BombVec = humankit::At(0, 0.6f, -0.3f);
        Enter(z, state, state == ZH05A_DEAD ? ENEMYMODE_Dead : ENEMYMODE_Dead_bomb);
        // Waits for the end state itself rather than for leaving the death state, as either start
        // may pass through other states on its way.
        for (int i = 0; i < 400 && z->m_State != ZXALL_END; ++i)
            Frames(1);
        EXPECT_EQ(1, z->m_bAirborne) << "landed";
        EXPECT_EQ(ZXALL_END, z->m_State);
        Delete(z);
    }
}

TEST_F(Zh05ATest, SinglePlayerAttackLeapsAndHurtsBothSlotsWithKind4)
{
    players.now = 0;
    CZH05AAI* z = Make(humankit::At(0, 0, -20), ZH05A_WAIT);
    ASSERT_NE(nullptr, z);
    Enter(z, ZH05A_ATTACK, ENEMYMODE_Attack);
    EXPECT_EQ(1, z->m_Step);
    EXPECT_EQ(60000.0f, z->m_CamWeight);
    // Damage noted so far is read off and dropped, so the comparison below sees the strike alone.
    PlayerDamage();
    int i = 0;
    // Stops on the frame of the hit, since the cooldown is compared with its starting value of 120
    // and has to be read before it runs down.
    while (i < 400 && !z->m_bHitDone) {
        Frames(1);
        ++i;
    }
    ASSERT_TRUE(z->m_bHitDone);
    // The whole list is compared, so a second hit in the same leap would fail as well as one of
    // the wrong kind.
    EXPECT_EQ(std::vector<std::string>{"2 4"}, PlayerDamage());
    EXPECT_EQ(ZH05A_MOT_LEAP[1], z->m_nMotionNo);
    EXPECT_NEAR(120.0f, z->m_AttackCoolDown, 1.0f);
    EXPECT_EQ(0, z->m_bAttack);
}

TEST_F(Zh05ATest, RefusedGrabGoesToTheFailedCatch)
{
    CZH05AAI* z = Make(humankit::At(0, 0, -20), ZH05A_WAIT);
    ASSERT_NE(nullptr, z);
    // Entered without asking the manager for permission, which is the one difference in setup from
    // the granted grab further down.
    Enter(z, ZH05A_TSUKAMI_JUMP, ENEMYMODE_Catch);
    for (int i = 0; i < 400 && z->m_State == ZH05A_TSUKAMI_JUMP; ++i)
        Frames(1);
    // The rig's manager grants no catch to a zako that did not ask for it first.
    EXPECT_EQ(ZH05A_TSUKAMI_FAILURE, z->m_State);
    EXPECT_EQ(1, z->m_bDomino);
}

TEST_F(Zh05ATest, StrikeFallsToTheFloorAndBacksOff)
{
    players.now = 0;
    CZH05AAI* z = Make(humankit::At(0, 0, -20), ZH05A_WAIT);
    ASSERT_NE(nullptr, z);
    Enter(z, ZH05A_ATTACK, ENEMYMODE_Attack);
    // The first loop runs up to the hit and the second follows the fall, so the 200 frames allowed
    // there count from the strike.
    for (int i = 0; i < 400 && !z->m_bHitDone; ++i)
        Frames(1);
    ASSERT_TRUE(z->m_bHitDone);
    int frames = 0;
    float lowest = z->m_Pos.y;
    while (frames < 200 && z->m_State == ZH05A_ATTACK) {
        Frames(1);
        // The lowest height is gathered on each frame, because a body that dipped under the floor
        // and was lifted again would look right at the end.
        lowest = std::min(lowest, z->m_Pos.y);
        ++frames;
    }
    EXPECT_EQ(ZH05A_BACKCAMERA, z->m_State) << "after " << frames << " frames of the fall";
    EXPECT_GE(lowest, -0.01f) << "never through the floor";
    EXPECT_LE(z->m_Pos.y, 1.3f);
}

TEST_F(Zh05ATest, FailedGrabPushesOffOntoTheFloorAndWaitsAgain)
{
    CZH05AAI* z = Make(humankit::At(0, 0, -20), ZH05A_WAIT);
    ASSERT_NE(nullptr, z);
    Enter(z, ZH05A_TSUKAMI_JUMP, ENEMYMODE_Catch);
    // Reaches the failed catch through a real refused leap, so the push-off starts from the place
    // and flags that the leap leaves behind.
    for (int i = 0; i < 400 && z->m_State != ZH05A_TSUKAMI_FAILURE; ++i)
        Frames(1);
    ASSERT_EQ(ZH05A_TSUKAMI_FAILURE, z->m_State);
    int frames = 0;
    float lowest = z->m_Pos.y;
    while (frames < 400 && z->m_State == ZH05A_TSUKAMI_FAILURE) {
        Frames(1);
        lowest = std::min(lowest, z->m_Pos.y);
        ++frames;
    }
    EXPECT_EQ(ZH05A_WAIT, z->m_State) << "after " << frames << " frames";
    EXPECT_GE(lowest, -0.01f) << "never through the floor";
    // The domino flag is up once the catch has failed, as the refused grab test shows, and must be
    // down again when the zako returns to waiting.
    EXPECT_EQ(0, z->m_bDomino);
}

TEST_F(Zh05ATest, HitBlendByRegionAndNoneDuringTheStrike)
{
    CZH05AAI* z = Make(humankit::At(0, 0, 40), ZH05A_WAIT);
    ASSERT_NE(nullptr, z);
    // Enough life to take the five shots below in a row without dying.
    z->m_HP = z->m_MaxHP = 1000.0f;
    // A part of each kind of region, as the type's parts table names them.
    int head = -1, body = -1, other = -1;
    // Takes the first part found for each kind. Region 7 is left out of the others on purpose, so
    // a part of that region is never used for the general blend.
    for (int part = 0; part < 64; ++part) {
        const int region = z->GetNodeName(part);
        if (region == 1 && head < 0)
            head = part;
        else if (region == 2 && body < 0)
            body = part;
        else if (region != 1 && region != 2 && region != 7 && other < 0)
            other = part;
    }
    ASSERT_GE(head, 0);
    ASSERT_GE(body, 0);
    ASSERT_GE(other, 0);
    struct Case {
        int part, mode, item;  // item -1: no blend
    };
    const Case cases[] = {{head, ENEMYMODE_Wait, 27},   {body, ENEMYMODE_Wait, 28}, {other, ENEMYMODE_Wait, 26},
                          {head, ENEMYMODE_Attack, -1}, {body, ENEMYMODE_Catch, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "part " << c.part << " mode " << c.mode);
        // Clears the blend left by the case before; otherwise the cases that expect none would
        // find the motion of an earlier shot.
        z->InitBlendParam();
        // Only the mode is changed, without entering a state, so the same part hit in wait and in
        // attack differs in nothing else.
        z->m_Mode = c.mode;
        HitMsgParam shot = humankit::Shot(c.part, humankit::At(0, 0, 1));
        z->ColliHitMsg(&shot);
        EXPECT_EQ(c.item < 0 ? nullptr : DataMgr_GetMotion(ZH05A_BANK, c.item), z->m_Main.m_Blend[0].m_pMotion);
    }
}

TEST_F(Zh05ATest, GrantedGrabHoldsHurtsBothAtItsFrameAndLetsGo)
{
    CZH05AAI* z = Make(humankit::At(0, 0, -20), ZH05A_WAIT);
    ASSERT_NE(nullptr, z);
    // As the catch-or-attack decision asks for it.
    ASSERT_EQ(1, mgr->GetDirectCatchPermission(z, 0, 0));
    Enter(z, ZH05A_TSUKAMI_JUMP, ENEMYMODE_Catch);
    for (int i = 0; i < 400 && z->m_State == ZH05A_TSUKAMI_JUMP; ++i)
        Frames(1);
    ASSERT_EQ(ZH05A_TSUKAMI, z->m_State);
    EXPECT_EQ(1, z->m_bCatching);
    EXPECT_EQ(8, z->m_RepelPriority);
    PlayerDamage();
    // Stops on the frame the grab lets go, so that the motion, its frame number and the damage are
    // all read at that moment.
    for (int i = 0; i < 600 && z->m_State == ZH05A_TSUKAMI && !z->m_bHitDone; ++i)
        Frames(1);
    ASSERT_TRUE(z->m_bHitDone) << "let go at frame 83 of the hold with nobody shooting";
    EXPECT_EQ(ZH05A_MOT_GRAB_HOLD, z->m_nMotionNo);
    // At least, not equal: the loop sees the motion only once per frame step, which can carry it
    // past the release frame.
    EXPECT_GE(z->GetFrameNo(), ZH05A_GRAB_RELEASE_FRAME);
    EXPECT_EQ(std::vector<std::string>{"2 14"}, PlayerDamage());
    EXPECT_EQ(0, z->m_bCatching);
    // Letting go does not end the state at once; the zako stays in it for a while before it pushes
    // off.
    for (int i = 0; i < 600 && z->m_State == ZH05A_TSUKAMI; ++i)
        Frames(1);
    EXPECT_EQ(ZH05A_TSUKAMI_FAILURE, z->m_State);
    EXPECT_EQ(3, z->m_RepelPriority) << "the push-off's rank";
}

TEST_F(Zh05ATest, WallCheckReportsAWallAndPushesOutButNotTheFloor)
{
    struct Case {
        const char* what;
        float x;
        int result;
        float push;
    };
    // Standing against the wall at x = -10: a near-vertical contact, reported and pushed
    // away along its normal; out in the open only the floor under the feet, whose
    // upward normal is neither.
    const Case cases[] = {{"against the wall", -9.0f, 1, 0.15f}, {"in the open", 5.0f, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZH05AAI* z = Make(humankit::At(c.x, 0, -30), ZH05A_WAIT);
        ASSERT_NE(nullptr, z);
        Frames(2);
        // With the previous position set to the present one, the check sees a zako standing still
        // and not one that moved into the wall.
        z->m_PrevPos = z->m_Pos;
        // Read after the two frames, as these may already have moved the zako; only the push of
        // the one call below is measured.
        const float before = z->m_Pos.x;
        z->m_WallVec = humankit::At(0, 0, 0);
        EXPECT_EQ(c.result, z->ColiCheckWall());
        // The push is 0.15 for a frame step of one and scales with the step, so from x = -9 it
        // would lead to -8.85.
        EXPECT_NEAR(before + c.push * FrameRateMgr_GetDiffByVcntf(), z->m_Pos.x, 1e-4);
        // The normal is compared only when a wall is reported. It points along +x, from the wall
        // at x = -10 back into the open.
        if (c.result) {
            EXPECT_NEAR(1.0f, z->m_WallVec.x, 1e-4);
            EXPECT_NEAR(0.0f, z->m_WallVec.y, 1e-4);
        }
        Delete(z);
    }
}
