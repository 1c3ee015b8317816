// The small animals' base: the push-out of the wall sphere by the contact's normal and
// depth, the lift's bounds, the floor snap window, the per-frame floor cache, the
// timers that run through a pause, and the blast and wall flights with their cries.
#include "tests/game/zako/zm/ZmKit.h"

#include "game/enemy/ZakoHuman.h"

namespace zm {

// An animal that stands where it is put: ZM01A waiting for its script.
constexpr int kStill = ZM01A_APPEAR_B;

struct PushRow {
    const char* what;
    float nx, ny;     // the plane's normal (x, y), made unit
    float depth;      // from the sphere's centre to the plane
    float dx, dy;     // the body's move
    int wall;         // the wall-hit flag
};

} // namespace zm

class ZmBaseTest : public ZmTest {};

// The body moves out along the contact's normal by 1.8 less the depth, at least 0.15;
// in x and z only, and in y too when the normal points down within the wall band.
// Only normals within (-0.25, 0.25) of level count as walls.
TEST_F(ZmBaseTest, PushOutFollowsNormalAndDepth)
{
    const zm::PushRow rows[] = {
        {"wall, deep", 1.0f, 0.0f, 1.0f, 0.8f, 0.0f, 1},
        {"wall, grazing", 1.0f, 0.0f, 1.75f, 0.15f, 0.0f, 1},
        {"wall facing -x", -1.0f, 0.0f, 0.5f, -1.3f, 0.0f, 1},
        {"slope of y 0.3", 0.953939f, 0.3f, 1.0f, 0.763151f, 0.0f, 0},
        {"overhang of y -0.2", 0.979796f, -0.2f, 1.0f, 0.783837f, -0.16f, 1},
        {"ceiling of y -0.5", 0.866025f, -0.5f, 1.0f, 0.69282f, 0.0f, 0},
    };
    for (const zm::PushRow& row : rows) {
        SCOPED_TRACE(row.what);
        const KfVectorNNGL at = humankit::At(0, 0, 20);
        const KfVectorNNGL n = humankit::At(row.nx, row.ny, 0);
        const KfVectorNNGL centre = humankit::At(0, ZM_WALL_SPHERE_LIFT, 20);
        OnlyPlanes({zm::Plane(centre - n * row.depth, n, 6.0f)});
        CZakoSmallAnimal* z = Animal(30, at, zm::kStill);
        ASSERT_NE(nullptr, z);
        z->m_bFloorFollow = 0;
        Frames(1);
        EXPECT_EQ(1, z->m_bWallContact);
        EXPECT_NEAR(row.dx, z->m_Pos.x, 1e-3);
        EXPECT_NEAR(row.dy, z->m_Pos.y, 1e-3);
        EXPECT_NEAR(20.0f, z->m_Pos.z, 1e-3);
        EXPECT_EQ(row.wall, z->m_WallCheck[1]);
        if (row.wall) {
            EXPECT_NEAR(row.nx, z->m_WallVec.x, 1e-3);
        }
        Delete(z);
    }
}

// Without push-out the contact is seen and its normal kept, and nothing moves; without
// contact the flag clears.
TEST_F(ZmBaseTest, ContactWithoutPushOutOnlyRecords)
{
    OnlyPlanes({zm::Plane(humankit::At(-1, 0, 20), humankit::At(1, 0, 0), 6.0f)});
    CZakoSmallAnimal* z = Animal(30, humankit::At(0, 0, 20), zm::kStill);
    ASSERT_NE(nullptr, z);
    z->m_bFloorFollow = 0;
    z->m_bPushOut = 0;
    Frames(1);
    EXPECT_EQ(1, z->m_bWallContact);
    EXPECT_NEAR(1.0f, z->m_ContactNorm.x, 1e-4);
    EXPECT_FLOAT_EQ(0.0f, z->m_Pos.x);
    KfVectorNNGL away = humankit::At(5, 0, 20);
    z->SetBasePosQuick(away);
    Frames(1);
    EXPECT_EQ(0, z->m_bWallContact);
}

// With the collision-order flag 0 (the lift animal) the background is tested with
// order 5, and a push-out ends at x 27 at most and y 0.3 at least.
TEST_F(ZmBaseTest, LiftBoundsClampThePushOut)
{
    // The wall of the lift's material, seen by order 5 only; a wall of the ordinary
    // material beside it is not.
    OnlyPlanes({zm::Plane(humankit::At(27.2f, 2, 30), humankit::At(1, 0, 0), 6.0f, zm::kLiftMaterial),
                zm::Plane(humankit::At(-1.0f, 2, 30), humankit::At(1, 0, 0), 6.0f)});
    CZakoSmallAnimal* z = Animal(31, humankit::At(27.7f, 0, 30), ZM02A_APPEAR, 0, 1000.0f);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(0, z->m_bOrder);
    Frames(1);
    EXPECT_EQ(1, z->m_bWallContact);
    EXPECT_FLOAT_EQ(ZM_LIFT_MAX_X, z->m_Pos.x) << "pushed to 29.0, held at 27";
    EXPECT_FLOAT_EQ(ZM_LIFT_MIN_Y, z->m_Pos.y);
    Delete(z);

    CZakoSmallAnimal* w = Animal(31, humankit::At(0.0f, 0, 30), ZM02A_APPEAR, 0, 1000.0f);
    ASSERT_NE(nullptr, w);
    Frames(1);
    EXPECT_EQ(0, w->m_bWallContact) << "order 5 does not see the ordinary wall";
    EXPECT_FLOAT_EQ(0.0f, w->m_Pos.x);
    Delete(w);
}

// The body follows a floor from 4.0 below to 0.2 above it, setting the stepped-up flag
// when it climbs; outside the window it stays where it is.
TEST_F(ZmBaseTest, FloorSnapWindowEdges)
{
    const struct {
        float offset;  // floor height less the body's
        bool snaps;
    } rows[] = {{-3.99f, true}, {-4.0f, false}, {-0.5f, true}, {0.19f, true}, {0.2f, false}, {0.5f, false}};
    const float y = 10.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        OnlyPlanes({zm::Plane(humankit::At(0, y + row.offset, 20), humankit::At(0, 1, 0), 6.0f)});
        CZakoSmallAnimal* z = Animal(30, humankit::At(0, y, 20), zm::kStill);
        ASSERT_NE(nullptr, z);
        z->m_bBgColi = 0;
        Frames(1);
        EXPECT_NEAR(row.snaps ? y + row.offset : y, z->m_Pos.y, 1e-4);
        EXPECT_EQ(row.snaps && row.offset > 0.0f ? 1 : 0, z->m_WallCheck[0]);
        Delete(z);
    }
}

// A lift animal follows only floors 0.16 or more above the lift's own floor level.
TEST_F(ZmBaseTest, LiftAnimalIgnoresFloorsAtTheLiftLevel)
{
    for (float floor : {0.1f, 0.5f}) {
        SCOPED_TRACE(floor);
        OnlyPlanes({zm::Plane(humankit::At(0, floor, 30), humankit::At(0, 1, 0), 6.0f, zm::kLiftMaterial)});
        CZakoSmallAnimal* z = Animal(31, humankit::At(0, 1.0f, 30), ZM02A_APPEAR, 0, 1000.0f);
        ASSERT_NE(nullptr, z);
        z->m_bBgColi = 0;
        Frames(1);
        EXPECT_NEAR(floor >= 0.16f ? floor : 1.0f, z->m_Pos.y, 1e-4);
        Delete(z);
    }
}

// GetFloorHeight(0) answers from the frame's cache: a second query in the frame does
// not test the background again (a floor taken away is still reported); a refresh or
// the next frame does.
TEST_F(ZmBaseTest, FloorHeightIsTestedOncePerFrame)
{
    OnlyPlanes({zm::Plane(humankit::At(0, 2.0f, 20), humankit::At(0, 1, 0), 6.0f)});
    CZakoSmallAnimal* z = Animal(30, humankit::At(0, 3.0f, 20), zm::kStill);
    ASSERT_NE(nullptr, z);
    z->m_bFloorFollow = z->m_bBgColi = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(2.0f, z->GetFloorHeight(0));
    CBgColliMgr::DestroyBgCollisionAll();
    EXPECT_FLOAT_EQ(2.0f, z->GetFloorHeight(0)) << "cached";
    EXPECT_FLOAT_EQ(ZM_NO_FLOOR, z->GetFloorHeight(1)) << "refreshed";
    Planes({zm::Plane(humankit::At(0, 1.0f, 20), humankit::At(0, 1, 0), 6.0f)});
    EXPECT_FLOAT_EQ(ZM_NO_FLOOR, z->GetFloorHeight(0));
    Frames(1);
    EXPECT_FLOAT_EQ(1.0f, z->GetFloorHeight(0)) << "a new frame tests again";
    Delete(z);
}

// During a pause (the continue countdown, level 2) the start countdown and the screen
// times run on; the state, the life timer and the body stand still.
TEST_F(ZmBaseTest, PausedFramesMoveOnlyTheTimers)
{
    CZakoSmallAnimal* z = Animal(30, humankit::At(0, 0, -20), ZM01A_WAIT, 0, 100.0f);
    CZakoSmallAnimal* off = Animal(30, humankit::At(0, 0, 20), ZM01A_WAIT);
    ASSERT_NE(nullptr, z);
    ASSERT_NE(nullptr, off);
    Frames(2);
    const float start = z->m_StartCount, on = z->m_OnScreenTime, life = z->m_LifeTimer;
    const KfVectorNNGL pos = z->m_Pos;
    const int yaw = z->m_Rot.y;
    const float offScreen = off->m_OffScreenTime;
    frame.SetPause(2);
    frame.SetStep(2.5f);
    Frames(4);
    EXPECT_FLOAT_EQ(start - 10.0f, z->m_StartCount);
    EXPECT_FLOAT_EQ(on + 10.0f, z->m_OnScreenTime);
    EXPECT_FLOAT_EQ(0.0f, z->m_OffScreenTime);
    EXPECT_FLOAT_EQ(offScreen + 10.0f, off->m_OffScreenTime);
    EXPECT_FLOAT_EQ(life, z->m_LifeTimer);
    EXPECT_EQ(yaw, z->m_Rot.y);
    emgrkit::ExpectNear(pos, z->m_Pos, 0.0);
    frame.SetPause(0);
    frame.SetStep(1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(life + 1.0f, z->m_LifeTimer);
    EXPECT_NE(pos.z, z->m_Pos.z) << "it runs again";
    Delete(z);
    Delete(off);
}

// A grenade's flight against the formula in double precision, at frame steps 1 and 2.5:
// each frame the launch vector and the fall since the start; on the floor it lands and,
// a frame later, fades, cries once, jolts the camera slightly and ends.
TEST_F(ZmBaseTest, BlastFlightMatchesTheModel)
{
    for (float step : {1.0f, 2.5f}) {
        SCOPED_TRACE(step);
        frame.SetStep(step);
        CZakoSmallAnimal* z = Animal(30, humankit::At(3, 0, 30), zm::kStill);
        ASSERT_NE(nullptr, z);
        z->m_HP = 0.0f;
        z->m_BombVec = humankit::At(0.1f, 0.9f, 0.2f);
        zm::Enter(z, ZMALL_DEAD_BOMB, ENEMYMODE_Dead_bomb);
        MiniLog();
        double x = 3, y = 0, zz = 30, t = 0;
        const double grav = 98.0 / 3600.0;
        bool landed = false;
        int frames = 0;
        while (!landed && frames < 200) {
            Frames(1);
            ++frames;
            const double t0 = t;
            t += step;
            x += 0.1 * step;
            zz += 0.2 * step;
            y += 0.9 * step - (t * t - t0 * t0) * grav;
            if (y <= 0.0) {
                y = 0.0;
                landed = true;
            }
            ASSERT_EQ(ZMALL_DEAD_BOMB, z->m_State) << frames;
            ASSERT_NEAR(x, z->m_Pos.x, 1e-3) << frames;
            ASSERT_NEAR(y, z->m_Pos.y, 1e-3) << frames;
            ASSERT_NEAR(zz, z->m_Pos.z, 1e-3) << frames;
            ASSERT_EQ(landed ? 1 : 0, z->m_bLanded) << frames;
        }
        EXPECT_TRUE(landed);
        EXPECT_EQ(0, zm::Cries(MiniLog())) << "no cry before landing";
        Frames(1);
        const std::vector<std::string> log = MiniLog();
        EXPECT_EQ(1, zm::Cries(log));
        EXPECT_EQ((std::vector<std::string>{"Shake 0.012 8"}),
                  std::vector<std::string>(log.end() - 1, log.end()));
        EXPECT_EQ(1, z->m_bDeadFade);
        Frames(1);
        EXPECT_EQ(ZMALL_END, z->m_State);
        EXPECT_EQ(1, z->m_bStop) << "the pose holds";
        Delete(z);
    }
}

// A body flung into a wall changes to the wall death with one cry, drops from the wall
// at the wall's bounce and cries again when it lands.
TEST_F(ZmBaseTest, BlastIntoAWallCriesTwice)
{
    CZakoSmallAnimal* z = Animal(30, humankit::At(humankit::kWallX + 2.5f, 0, 30), zm::kStill);
    ASSERT_NE(nullptr, z);
    z->m_HP = 0.0f;
    z->m_BombVec = humankit::At(-0.8f, 0.6f, 0.0f);
    zm::Enter(z, ZMALL_DEAD_BOMB, ENEMYMODE_Dead_bomb);
    MiniLog();
    for (int i = 0; i < 30 && z->m_State == ZMALL_DEAD_BOMB; ++i)
        Frames(1);
    ASSERT_EQ(ZMALL_DEAD_WALL, z->m_State);
    EXPECT_EQ(1, zm::Cries(MiniLog()));
    EXPECT_NEAR(0.096f, z->m_BombVec.x, 1e-5) << "-0.12 of the launch";
    EXPECT_NEAR(0.072f, z->m_BombVec.y, 1e-5) << "its y turned up";
    for (int i = 0; i < 120 && z->m_State == ZMALL_DEAD_WALL; ++i)
        Frames(1);
    EXPECT_EQ(ZMALL_END, z->m_State);
    EXPECT_EQ(1, zm::Cries(MiniLog())) << "the landing's";
    EXPECT_NEAR(0.0f, z->m_Pos.y, 1e-4);
    Delete(z);
}

// The small animals' share of the framework: HP scaled by one draw to 90-100 % of the
// type's, category 7, no turning limit, a 10-point kill, blood 10 on the killing hit.
TEST_F(ZmBaseTest, SharedValues)
{
    CZakoSmallAnimal* a = Animal(30, humankit::At(0, 0, 30), zm::kStill);
    CZakoSmallAnimal* b = Animal(30, humankit::At(0, 0, 40), zm::kStill);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    float hp = 0.0f;
    for (const SDatafromID& row : g_DatafromID)
        if (row.m_Type == 30)
            hp = row.m_HP;
    const float base = a->PlusHP(hp);
    for (CZakoSmallAnimal* z : {a, b}) {
        EXPECT_GE(z->m_MaxHP, 0.9f * base);
        EXPECT_LT(z->m_MaxHP, base);
        EXPECT_EQ(z->m_MaxHP, z->m_HP);
        EXPECT_EQ(ZM_CATEGORY, z->m_Category);
        EXPECT_EQ(12345, z->ConvertPlusRot(12345));
    }
    EXPECT_NE(a->m_MaxHP, b->m_MaxHP) << "a draw each";
    EXPECT_EQ(1, a->GetBloodLevel(0));
    a->m_bKilledThisHit = 1;
    EXPECT_EQ(10, a->GetBloodLevel(0));
    EXPECT_EQ(1, a->GetNodeName(-1));
    EXPECT_EQ(0, a->GetNodeName(3));
    Delete(a);
    Delete(b);
}
