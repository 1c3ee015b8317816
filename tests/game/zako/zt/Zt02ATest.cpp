// ZT02A on the family's rig with its own bank (229, the drum's too) and the lift
// shutter at its id: what a shot does in each kind of state (the shutter told, the
// damage taken, the bobbing kicked, a blend only without the drum), the shutter wait
// resumed after its damage and both close calls, the drum's throw through the
// projectile's own flight, the drum held at death broken 27 frames later, a broken
// drum making the zako stagger, and a drum shot to pieces and removed while its zako
// does not look at it.
#include "tests/game/zako/zt/ZtClassKit.h"

#include <cmath>

#include "game/enemy/ZakoMissiles.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"

namespace zt02 {

// The message the zako's shots and calls send the shutter.
const std::string kShot = "Message 147 15 0", kSuccess = "Message 147 13 0", kFailure = "Message 147 14 0";

// A part of the body (region 0, the head) and one in region 4, of the type's parts table.
constexpr int kHead = 31;

} // namespace zt02

class Zt02ATest : public ZtClassTest {
protected:
    void SetUp() override
    {
        ZtClassTest::SetUp();
        shutter = &articles.AddLiftShutter();
        Journal();
    }
    CZT02AAI* Make02(float d, int state, uint32_t flags = 0, float wait = 0.0f)
    {
        return dynamic_cast<CZT02AAI*>(MakeAt(20, d, state, flags, wait));
    }
    // A zako waiting before the shutter, out of the way.
    CZakoHumanZT* Waiter() { return Make(22, znkit::Front(30.0f, 90.0f), ZT04A_WAIT, ENEMY_CF_BEFORE_SHUTTER); }
    int UntilIn(CZakoHumanZT* z, int state, int limit)
    {
        int n = 0;
        while (n < limit && z->m_State != state) {
            Frames(1);
            ++n;
        }
        return n;
    }
    std::vector<std::string> ShutterLines()
    {
        std::vector<std::string> got;
        for (const std::string& line : Journal())
            if (line.rfind("Message 147", 0) == 0)
                got.push_back(line);
        return got;
    }
    // The region-4 part of this type: the first part code whose region is 4.
    static int Region4Part(CZakoHumanZT* z)
    {
        const int saved = z->m_LastHitPart;
        int found = -1;
        for (int part = 0; part < 64 && found < 0; ++part) {
            z->m_LastHitPart = part;
            if (z->HitRegion() == 4)
                found = part;
        }
        z->m_LastHitPart = saved;
        return found;
    }

    FakeArticleMgr::LiftShutter* shutter = nullptr;
};

// Each kind of state a shot can find the zako in: at the shutter (its wait, or the
// damage that interrupted it) the shutter is told and, while others wait before a
// shutter, the zako takes its damage with no blend; forced to throw it only twists;
// holding its drum it takes no blend; the bobbing is kicked harder in region 4.
TEST_F(Zt02ATest, ShotReactionByState)
{
    struct Row {
        const char* what;
        int state;
        int prev = -1;          // entered from (-1: from waiting)
        bool others = false;    // a zako waits before a shutter
        bool drum = false;
        bool region4 = false;
        // Results.
        bool told = false;      // the shutter hears it was shot
        int req = -1;           // the state asked for (-1 none)
        bool blend = false;
        float kick = 2.75f;
        int twist = 1;
    };
    const Row rows[] = {
        {.what = "at the shutter, others wait", .state = ZT02A_STAY_SHUTTER, .others = true, .told = true,
         .req = ZT02A_DAMAGE},
        {.what = "at the shutter, nobody waits", .state = ZT02A_STAY_SHUTTER, .told = true, .blend = true},
        {.what = "damaged at the shutter, others wait", .state = ZT02A_DAMAGE, .prev = ZT02A_STAY_SHUTTER,
         .others = true, .told = true, .req = ZT02A_DAMAGE},
        {.what = "damaged elsewhere", .state = ZT02A_DAMAGE, .prev = ZT02A_WAIT, .others = true, .blend = true},
        {.what = "forced to throw: twists only", .state = ZT02A_FORCE_THROW},
        {.what = "after the forced throw: twists only", .state = ZT02A_THROW, .prev = ZT02A_FORCE_THROW},
        {.what = "walking without the drum", .state = ZT02A_APPROACH, .blend = true},
        {.what = "walking with the drum", .state = ZT02A_APPROACH_GUARD, .drum = true},
        {.what = "region 4 kicks harder", .state = ZT02A_APPROACH, .region4 = true, .blend = true, .kick = 7.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZakoHumanZT* waiter = r.others ? Waiter() : nullptr;
        CZT02AAI* z = Make02(60.0f, ZT02A_WAIT);
        ASSERT_NE(nullptr, z);
        if (r.drum)
            Enter(z, ZT02A_GUARD, ENEMYMODE_Wait);
        if (r.prev >= 0)
            Enter(z, r.prev, ENEMYMODE_Wait);
        Enter(z, r.state, r.state == ZT02A_THROW ? ENEMYMODE_Throw : ENEMYMODE_Walk);
        z->m_HP = 1e6f;
        z->m_DashRate = 0.0f;
        z->m_HitTimer = 0.0f;
        z->m_ReqLevel = STATELV_NONE;
        z->m_bWaistTwist = 0;
        z->m_Bob.rate[0] = z->m_Bob.rate[1] = 1.0f;
        Journal();
        HitMsgParam shot = humankit::Shot(r.region4 ? Region4Part(z) : zt02::kHead, humankit::At(0, 0, -1));
        z->ColliHitMsg(&shot);

        EXPECT_EQ(r.told ? std::vector<std::string>{zt02::kShot} : std::vector<std::string>{}, ShutterLines());
        if (r.told) {
            EXPECT_EQ(1, shutter->m_Request) << "the shutter was hit";
        }
        if (r.req >= 0) {
            EXPECT_EQ(r.req, z->m_ReqState);
            EXPECT_EQ(ENEMYMODE_Damage, z->m_Mode);
        } else {
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << "requested " << z->m_ReqState;
        }
        EXPECT_EQ(r.blend, z->m_Main.m_Blend[0].m_pMotion != nullptr);
        EXPECT_FLOAT_EQ(r.kick, z->m_Bob.rate[0]);
        EXPECT_FLOAT_EQ(r.kick, z->m_Bob.rate[1]);
        EXPECT_EQ(r.twist, z->m_bWaistTwist);
        Deleted(z);
        if (waiter)
            Deleted(waiter);
        shutter->m_Request = -1;
    }
}

// Shot at the shutter while others wait, the zako takes its damage on motion 12
// linked and then resumes the shutter wait's motion where it was left.
TEST_F(Zt02ATest, ShutterWaitResumesAfterItsDamage)
{
    CZakoHumanZT* waiter = Waiter();
    ASSERT_NE(nullptr, waiter);
    CZT02AAI* z = Make02(60.0f, ZT02A_STAY_SHUTTER);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(ENEMYMODE_None, z->m_Mode);
    EXPECT_EQ(0, z->m_bCanKnockOver);
    EXPECT_EQ(DataMgr_GetMotion(229, ZT02A_MOT_SHUTTER_WAIT), z->m_Main.m_pMotion);
    Frames(40);
    EXPECT_EQ(ZT02A_STAY_SHUTTER, z->m_State) << "others still wait";
    const float per = z->GetFramePer();
    ASSERT_GT(per, 0.0f);
    HitMsgParam shot = humankit::Shot(zt02::kHead, humankit::At(0, 0, -1));
    z->ColliHitMsg(&shot);
    Frames(1);
    ASSERT_EQ(ZT02A_DAMAGE, z->m_State);
    EXPECT_EQ(DataMgr_GetMotion(229, ZT02A_MOT_DAMAGE), z->m_Main.m_pMotion);
    EXPECT_NEAR(per, z->m_ShutterPer, 0.02f) << "the wait's progress kept";
    EXPECT_EQ(1, z->m_bCanKnockOver);
    ASSERT_LT(UntilIn(z, ZT02A_STAY_SHUTTER, 400), 400);
    EXPECT_EQ(DataMgr_GetMotion(229, ZT02A_MOT_SHUTTER_WAIT), z->m_Main.m_pMotion);
    EXPECT_NEAR(per, z->GetFramePer(), 0.03f) << "resumed, not restarted";
    EXPECT_EQ((std::vector<std::string>{zt02::kShot}), ShutterLines()) << "no close call yet";
    Deleted(z);
    Deleted(waiter);
}

// The close calls: nobody left before a shutter, the wait gives up (failure, the zako
// drops down and no longer stays to the end); killed or blown away at the shutter, it
// closed in time (success). Both stop every zako's waiting before a shutter.
TEST_F(Zt02ATest, ShutterCloseCalls)
{
    {
        SCOPED_TRACE("nobody waits");
        CZT02AAI* z = Make02(60.0f, ZT02A_STAY_SHUTTER, ENEMY_CF_SAIGOMADE);
        ASSERT_NE(nullptr, z);
        EnemyMgr_BeforeShutterMoveEnable();
        Frames(2);
        // (The shutter takes its request in its own frame step.)
        EXPECT_EQ((std::vector<std::string>{zt02::kFailure}), ShutterLines());
        EXPECT_EQ(0, EnemyMgr_IsBeforeShutterMoveOK());
        EXPECT_EQ(ZT02A_DOWN_SHUTTER, z->m_State);
        EXPECT_EQ(0, z->m_bSaigomade);
        Frames(5);
        EXPECT_TRUE(ShutterLines().empty()) << "once";
        Deleted(z);
    }
    struct Row {
        const char* what;
        int from, prev, mode, dead;
    };
    const Row rows[] = {
        {"shot dead waiting", ZT02A_STAY_SHUTTER, -1, ENEMYMODE_Dead, ZT02A_DEAD},
        {"shot dead in the damage at the shutter", ZT02A_DAMAGE, ZT02A_STAY_SHUTTER, ENEMYMODE_Dead, ZT02A_DEAD},
        {"blown away waiting", ZT02A_STAY_SHUTTER, -1, ENEMYMODE_Dead_bomb, ZT02A_DEAD_BOMB},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        shutter->m_Request = -1;
        EnemyMgr_BeforeShutterMoveEnable();
        CZakoHumanZT* waiter = Waiter();
        CZT02AAI* z = Make02(60.0f, ZT02A_WAIT);
        ASSERT_NE(nullptr, z);
        if (r.prev >= 0)
            Enter(z, r.prev, ENEMYMODE_None);
        Enter(z, r.from, ENEMYMODE_None);
        Journal();
        z->m_HP = 0.0f;
        Enter(z, r.dead, r.mode);
        EXPECT_EQ((std::vector<std::string>{zt02::kSuccess}), ShutterLines());
        EXPECT_EQ(2, shutter->m_Request);
        EXPECT_EQ(0, EnemyMgr_IsBeforeShutterMoveOK());
        if (r.dead == ZT02A_DEAD) {
            EXPECT_EQ(DataMgr_GetMotion(229, ZT02A_MOT_SHUTTER_DEAD), z->m_Main.m_pMotion);
        }
        Deleted(z);
        Deleted(waiter);
    }
}

// The drum lifted, held for 120 frames and thrown: it flies from where the hand held
// it toward the point before the camera at 1.6 a frame on the thrower's arc, each
// frame where the flight's formula in double precision puts it, until it comes within
// reach of the players and breaks on them.
TEST_F(Zt02ATest, ThrownDrumFliesItsArcToThePlayers)
{
    CZT02AAI* z = Make02(60.0f, ZT02A_THROW_ITEM);
    ASSERT_NE(nullptr, z);
    CMissileDrum* drum = z->Drum();
    ASSERT_NE(nullptr, drum);
    EXPECT_EQ(1, z->m_bDrumHeld);
    EXPECT_FLOAT_EQ(float(Zt02A_MissileHP(-1, GmMgr_GetGameDifficulty())), drum->m_HitPoint);
    EXPECT_EQ(DataMgr_GetMotion(229, ZT02A_DRUM_LIFT), drum->m_Main.m_pMotion) << "the drum's own lift";
    Journal();
    int frames = 0;
    while (frames < 200 && drum->m_State == MISSILE_HELD) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(MISSILE_FLYING, drum->m_State);
    EXPECT_NEAR(120.0f, z->m_StateTimer, 1.0f);
    EXPECT_EQ(0, z->m_bDrumHeld);
    EXPECT_EQ(std::vector<std::string>{emgrkit::Fmt("Se %g", ZT02A_SE_THROW)}, Journal());

    // The point: halfway between the camera and the players (all at the origin here),
    // 5 below the camera.
    const double px = 0.0, py = -5.0, pz = 0.0;
    const double rx = drum->m_ReleasePos.x, ry = drum->m_ReleasePos.y, rz = drum->m_ReleasePos.z;
    const double d = std::sqrt((px - rx) * (px - rx) + (py - ry) * (py - ry) + (pz - rz) * (pz - rz));
    const double vx = (px - rx) / d * 1.6, vy = (py - ry) / d * 1.6, vz = (pz - rz) / d * 1.6;
    EXPECT_NEAR(vx, drum->m_Velocity.x, 1e-4);
    EXPECT_NEAR(vy, drum->m_Velocity.y, 1e-4);
    EXPECT_NEAR(vz, drum->m_Velocity.z, 1e-4);
    EXPECT_NEAR(12.0 / d, drum->m_HeightB, 1e-6);
    EXPECT_NEAR(-12.0 / (d * d), drum->m_HeightA, 1e-8);
    EXPECT_NEAR(2.0 * d / 1.60001, drum->m_FlightTime + drum->m_Time, 1e-2);

    int flown = 0;
    while (flown < 100 && drum->m_State == MISSILE_FLYING) {
        const double t = drum->m_Time;
        const double x = rx + vx * t, y0 = ry + vy * t, zz = rz + vz * t;
        const double s = std::sqrt(x * x + y0 * y0 + zz * zz);
        const double y = y0 + 12.0 / d * s - 12.0 / (d * d) * s * s;
        SCOPED_TRACE(t);
        if (t > 0.0) {
            EXPECT_NEAR(x, drum->m_Pos.x, 2e-3);
            EXPECT_NEAR(y, drum->m_Pos.y, 2e-3);
            EXPECT_NEAR(zz, drum->m_Pos.z, 2e-3);
        }
        Frames(1);
        ++flown;
    }
    EXPECT_EQ(MISSILE_DEAD, drum->m_State) << "broken on reaching the players";
    EXPECT_LT(drum->GetDistance(), 12.0f + 1.6f);
    Deleted(z);
}

// A zako shot dead holding its drum lets it fall with the body and breaks it 27
// frames later; one whose mode ends holding it breaks it at once.
TEST_F(Zt02ATest, HeldDrumBreaksAtDeathAndEnd)
{
    {
        CZT02AAI* z = Make02(60.0f, ZT02A_GUARD);
        ASSERT_NE(nullptr, z);
        CMissileDrum* drum = z->Drum();
        ASSERT_NE(nullptr, drum);
        z->m_HP = 0.0f;
        Enter(z, ZT02A_DEAD, ENEMYMODE_Dead);
        EXPECT_EQ(DataMgr_GetMotion(229, ZT02A_MOT_DEAD[0]), z->m_Main.m_pMotion);
        EXPECT_EQ(DataMgr_GetMotion(229, ZT02A_DRUM_STAGGER), drum->m_Main.m_pMotion);
        int frames = 0;
        while (frames < 60 && !drum->IsDead()) {
            z->m_StateTimer += 1.0f;
            z->Switch_Exec();
            ++frames;
        }
        EXPECT_EQ(28, frames);
        EXPECT_EQ(0, z->m_bDrumHeld);
        Deleted(z);
    }
    {
        CZT02AAI* z = Make02(60.0f, ZT02A_GUARD);
        ASSERT_NE(nullptr, z);
        CMissileDrum* drum = z->Drum();
        ASSERT_NE(nullptr, drum);
        Enter(z, ZT02A_END, ENEMYMODE_End);
        EXPECT_TRUE(drum->IsDead());
        EXPECT_EQ(0, z->m_bDrumHeld);
        EXPECT_EQ(1, z->m_bStop) << "the motion held";
        Deleted(z);
    }
}

// A drum shot to pieces in the hand makes the drum states stagger instead of throwing.
TEST_F(Zt02ATest, BrokenDrumMakesItStagger)
{
    struct Row {
        int state, stagger;
    };
    const Row rows[] = {
        {ZT02A_THROW_ITEM, ZT02A_YOROKE},        {ZT02A_THROW_ITEM_NOMOVE, ZT02A_YOROKE_NOMOVE},
        {ZT02A_THROW_WAIT, ZT02A_YOROKE},        {ZT02A_APPROACH_GUARD, ZT02A_YOROKE},
        {ZT02A_GUARD_THROW, ZT02A_YOROKE_NOMOVE}, {ZT02A_THROW_SPECIAL, ZT02A_YOROKE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        CZT02AAI* z = Make02(60.0f, r.state);
        ASSERT_NE(nullptr, z);
        ASSERT_NE(nullptr, z->Drum());
        z->Drum()->Break();
        z->m_ReqLevel = STATELV_NONE;
        z->Switch_Exec();
        EXPECT_EQ(r.stagger, z->m_ReqState);
        EXPECT_EQ(0, z->m_bDrumHeld);
        Deleted(z);
    }
}

// The drum shot to pieces while its zako stands guard (a state that does not look at
// it) removes itself after its break: the zako's hold empties, the frames that place
// a held drum go on without it, and the next state that needs a drum makes a new one.
// Run under AddressSanitizer too.
TEST_F(Zt02ATest, DrumRemovedWhileItsZakoLooksAway)
{
    CZT02AAI* z = Make02(60.0f, ZT02A_GUARD, 0, 10000.0f);
    ASSERT_NE(nullptr, z);
    CMissileDrum* drum = z->Drum();
    ASSERT_NE(nullptr, drum);
    HitMsgParam shot = humankit::Shot(0, humankit::At(0, 0, -1));
    for (int i = 0; i < 20 && !drum->IsDead(); ++i)
        drum->ColliHitMsg(&shot);
    ASSERT_TRUE(drum->IsDead());
    int frames = 0;
    while (frames < 200 && z->Drum()) {
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 200) << "the broken drum removes itself";
    EXPECT_EQ(nullptr, z->m_Drum.Get());
    EXPECT_EQ(ZT02A_GUARD, z->m_State);
    EXPECT_EQ(1, z->m_bDrumHeld) << "the guard does not look";
    Frames(3);  // the held drum placed each frame: nothing to place
    Enter(z, ZT02A_THROW_ITEM_NOMOVE, ENEMYMODE_Wait);
    CMissileDrum* fresh = z->Drum();
    ASSERT_NE(nullptr, fresh) << "a new drum for the throw";
    EXPECT_FALSE(fresh->IsDead());
    z->m_ReqLevel = STATELV_NONE;
    z->Switch_Exec();
    EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << "the new drum is whole";
    Frames(3);
    Deleted(z);
}

// The drum outlives its thrower, thrown or still in the hand; one in the hand no longer
// follows the motion of the zako that is gone.
TEST_F(Zt02ATest, DrumOutlivesItsThrower)
{
    CZT02AAI* z = Make02(60.0f, ZT02A_GUARD, 0, 10000.0f);
    ASSERT_NE(nullptr, z);
    CMissileDrum* drum = z->Drum();
    ASSERT_NE(nullptr, drum);
    EXPECT_EQ(z, drum->m_pReference);
    const int slot = drum->m_MgrSlot;
    Deleted(z);
    ASSERT_EQ(drum, mgr->m_pMissile[slot]) << "still there";
    EXPECT_EQ(nullptr, drum->m_pReference);
    EXPECT_EQ(nullptr, drum->m_pHold);
    Frames(3);
    EXPECT_EQ(drum, mgr->m_pMissile[slot]);
}

// The throw of both players: after the forced throw always motion 23 (the players set
// up for 52 frames), else a float draw picks 22 (81 frames) or 23; past frame 45 the
// players are thrown with camera motion 16 of bank 60, once; the Exit lifts the guard.
TEST_F(Zt02ATest, ThrowOfThePlayers)
{
    for (int from : {ZT02A_FORCE_THROW, ZT02A_WAIT}) {
        SCOPED_TRACE(from);
        CZT02AAI* z = Make02(27.0f, ZT02A_WAIT);
        ASSERT_NE(nullptr, z);
        Enter(z, from, ENEMYMODE_Wait);
        HumanLog();
        ZellRandomSeed(77);
        humankit::Stream s{77};
        const bool first = from != ZT02A_FORCE_THROW && s.Unit() >= 0.5f;
        Enter(z, ZT02A_THROW, ENEMYMODE_Throw);
        EXPECT_EQ(DataMgr_GetMotion(229, ZT02A_MOT_THROW[first ? 0 : 1]), z->m_Main.m_pMotion);
        EXPECT_EQ(1, z->m_Main.m_nLoopCount) << "once";
        EXPECT_EQ(std::vector<std::string>{emgrkit::Fmt("PreThrowPlayer 2 %g %g", first ? 81 : 52, first ? 81 : 52)},
                  HumanLog());
        z->SetFrameNo(45.0f);
        z->Switch_Exec();
        EXPECT_TRUE(HumanLog().empty());
        EXPECT_EQ(1, z->m_bNoDeadByShot) << "guarded past frame 15";
        z->SetFrameNo(45.5f);
        z->Switch_Exec();
        EXPECT_EQ(std::vector<std::string>{"ThrowPlayer 2 60 16"}, HumanLog());
        EXPECT_EQ(1, z->m_ThrowStep);
        z->SetFrameNo(46.0f);
        z->Switch_Exec();
        EXPECT_TRUE(HumanLog().empty()) << "once";
        Enter(z, ZT02A_WAIT, ENEMYMODE_Wait);
        EXPECT_EQ(0, z->m_bNoDeadByShot);
        EXPECT_FLOAT_EQ(1.0f, z->m_CamWeight);
        Deleted(z);
    }
}
