// The ZT family's deaths and entrances: the death motion by the count of living zako
// with its shakes and thud; the blast flights frame by frame against the gravity
// formula in double precision with the family's landings; the screen, which stops a body
// within 9 of the camera; the time-outs; the failed grab and the knock-over; and the
// acrylic-panel climbs, held by the extra wait.
#include "tests/game/zako/zt/ZtClassKit.h"

#include "game/frame/data/DataMgr.h"

using humankit::At;
using humankit::Count;
using humankit::Stream;

namespace {

double FlightDrop(double t0, double t1) { return (t1 * t1 - t0 * t0) * 98.0 / 3600.0; }

} // namespace

class ZtDeathTest : public ZtClassTest {
protected:
    // A dead ZT04A entering a death.
    CZakoHumanZT* Dying(const KfVectorNNGL& at, int state, int mode, int blastType, const KfVectorNNGL& vec,
                        uint64_t seed = 0)
    {
        return dynamic_cast<CZakoHumanZT*>(
            ZtClassTest::Dying(at, state, mode, blastType, vec, seed, 22, ZT04A_WAIT));
    }
};

// The last zako alive falls with motion 41; while another lives the draw's low bits
// pick 41 to 44. A head shot shakes the camera harder; the thud comes once, as the root
// comes below 4.5, then the death ends.
TEST_F(ZtDeathTest, DeathMotionByTheLiving)
{
    struct Row {
        const char* what;
        bool others;
        int part;
        float shake;
    };
    const Row rows[] = {{"alone, head", false, 31, 1.6f}, {"alone, body", false, 20, 0.8f},
                        {"among others, head", true, 31, 1.6f}, {"among others, arm", true, 24, 0.8f}};
    for (const Row& r : rows) {
        for (uint64_t seed : {3u, 4u, 5u, 6u}) {
            SCOPED_TRACE(::testing::Message() << r.what << " seed " << seed);
            CZakoHumanZT* other = r.others ? MakeAt(22, 80.0f, ZT04A_WAIT) : nullptr;
            CZakoHumanZT* z = MakeAt(22, 40.0f, ZT04A_WAIT);
            ASSERT_NE(nullptr, z);
            z->m_HP = 0.0f;
            z->m_LastHitPart = r.part;
            ZellRandomSeedI(seed);
            Stream s{seed};
            const int want = r.others ? 41 + int(s.Next() & 3u) : (s.Next(), 41);
            HumanLog();
            Journal();
            Enter(z, ZTALL_DEAD, ENEMYMODE_Dead);
            EXPECT_EQ(DataMgr_GetMotion(234, want), z->m_Main.m_pMotion);
            EXPECT_EQ(0, z->m_RepelPriority);
            EXPECT_EQ((std::vector<std::string>{emgrkit::Fmt("Shake %g 5 2", r.shake)}), HumanLog());
            const int se = 76537 + s.Rand(5);
            for (int i = 0; i < 60 && z->m_bDeadFade == 0; ++i)
                Frames(1);
            EXPECT_LT(z->m_HeightOffset, 4.5f);
            EXPECT_EQ((std::vector<std::string>{emgrkit::Fmt("Se %g", se), "Shake 0.384 8 2"}), HumanLog());
            for (int i = 0; i < 400 && z->m_Mode == ENEMYMODE_Dead; ++i)
                Frames(1);
            EXPECT_EQ(ENEMYMODE_End, z->m_Mode);
            EXPECT_TRUE(HumanLog().empty()) << "one thud";
            Deleted(z);
            if (other)
                Deleted(other);
        }
    }
}

// Each blast type's flight on the family's motions: the height frame by frame against
// the gravity formula, the landing at its height with its motion and start fraction,
// the family's thud, the end.
TEST_F(ZtDeathTest, BlastFlightsLandByTheFormula)
{
    struct Row {
        int type;
        int flight, landing;
        double fraction, height;
    };
    const Row rows[] = {
        {0, 31, 32, 1.0 / 101, 2.528}, {1, 33, 34, 1.0 / 51, 0.835},  {2, 35, 36, 1.0 / 90, 1.689},
        {3, 37, 38, 1.0 / 116, 1.722}, {4, 39, 40, 1.0 / 81, 2.196},  {6, 27, 28, 1.0 / 95, 1.636},
        {7, 29, 30, 1.0 / 110, 0.972},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        const KfVectorNNGL v = At(0.05f, 0.6f, -0.2f);
        CZakoHumanZT* z = Dying(At(0, 4, -30), ZTALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, r.type, v);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(DataMgr_GetMotion(234, r.flight), z->m_Main.m_pMotion);
        EXPECT_EQ(1, z->m_Main.m_nLoopCount);
        EXPECT_NEAR(r.height, z->LandHeight(), 1e-6);
        KfVectorNNGL p;
        z->GetPos(p);
        double y = p.y, t = 0;
        int frames = 0;
        HumanLog();
        while (z->StepFlag(2) == 0 && frames < 200) {
            Frames(1);
            ++frames;
            y += double(v.y) - FlightDrop(t, t + 1);
            t += 1;
            if (z->StepFlag(2) == 0) {
                z->GetPos(p);
                ASSERT_NEAR(y, p.y, 1e-3) << "frame " << frames;
            }
        }
        ASSERT_EQ(1, z->StepFlag(2)) << "landed";
        EXPECT_LE(y, r.height + 1e-3);
        EXPECT_GT(y + FlightDrop(t - 1, t) - v.y, r.height - 1e-3) << "not a frame earlier";
        EXPECT_EQ(DataMgr_GetMotion(234, r.landing), z->m_Main.m_pMotion);
        EXPECT_NEAR(r.fraction * z->GetNowFrameLength(), z->GetFrameNo(), 1.5f);
        const std::vector<std::string> thud = HumanLog();
        ASSERT_EQ(2u, thud.size());
        EXPECT_EQ(0u, thud[0].rfind("Se 765", 0));
        EXPECT_EQ("Shake 0.384 8 2", thud[1]);
        for (int i = 0; i < 300 && z->m_Mode == ENEMYMODE_Dead_bomb; ++i)
            Frames(1);
        EXPECT_EQ(ENEMYMODE_End, z->m_Mode);
        Deleted(z);
    }
}

// Other blast types draw a variant and fly on its row.
TEST_F(ZtDeathTest, OtherBlastTypesDrawAVariant)
{
    const int flights[4] = {19, 21, 23, 25};
    const float heights[4] = {1.428f, 2.087f, 1.84f, 2.523f};
    for (int type : {5, 8}) {
        for (uint64_t seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " seed " << seed);
            Stream s{seed};
            const int variant = int(s.Next() & 3);
            CZakoHumanZT* z = Dying(At(0, 0, -30), ZTALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, type, At(0, 0.5f, 0), seed);
            ASSERT_NE(nullptr, z);
            EXPECT_EQ(variant, z->m_BlastVariant);
            EXPECT_EQ(DataMgr_GetMotion(234, flights[variant]), z->m_Main.m_pMotion);
            EXPECT_NEAR(heights[variant], z->LandHeight(), 1e-6);
            Deleted(z);
        }
    }
}

// A body flung toward the camera strikes the screen once it is within 9 (the human
// zako's screen is at 8) and goes on as a wall death on the shared wall table.
TEST_F(ZtDeathTest, TheScreenStopsTheFlightWithinNine)
{
    CZakoHumanZT* z = Dying(At(0, 3, -9.6f), ZTALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, 0, At(0, 0.0f, 0.3f));
    ASSERT_NE(nullptr, z);
    HumanLog();
    float was = z->GetDistance();
    for (int i = 0; i < 20 && z->m_State == ZTALL_DEAD_BOMB; ++i) {
        was = z->GetDistance();
        Frames(1);
    }
    ASSERT_EQ(ZTALL_DEAD_WALL, z->m_State);
    EXPECT_GE(was, 9.0f) << "still flying at 9 or more";
    EXPECT_LT(z->GetDistance(), 9.0f);
    EXPECT_GT(z->GetDistance(), 8.0f) << "where the human zako would still fly";
    EXPECT_EQ(DataMgr_GetMotion(210, 185), z->m_Main.m_pMotion) << "the wall table's type 0";
    EXPECT_EQ(1, Count(HumanLog(), "Se 765"));
    for (int i = 0; i < 200 && z->StepFlag(2) == 0; ++i)
        Frames(1);
    EXPECT_EQ(1, z->StepFlag(2));
    EXPECT_EQ(DataMgr_GetMotion(210, 186), z->m_Main.m_pMotion);
    EXPECT_EQ(1, Count(HumanLog(), "Shake 0.384 8 2"));
    Deleted(z);
}

// A wall met in flight slams the body into the wall death.
TEST_F(ZtDeathTest, AWallStopsTheFlight)
{
    CZakoHumanZT* z = Dying(At(humankit::kWallX + 2.5f, 4, -30), ZTALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, 0,
                            At(-1.0f, 0.5f, 0.0f));
    ASSERT_NE(nullptr, z);
    for (int i = 0; i < 20 && z->m_State == ZTALL_DEAD_BOMB; ++i)
        Frames(1);
    ASSERT_EQ(ZTALL_DEAD_WALL, z->m_State);
    EXPECT_NEAR(0.12f, z->m_BombVec.x, 1e-5) << "back off the wall";
    Deleted(z);
}

// Bodies that never land end anyway: the blast's flight after 150 frames, the wall's
// after 120.
TEST_F(ZtDeathTest, FlightsTimeOut)
{
    struct Row {
        int state, mode;
        KfVectorNNGL wall;
        int timeout;
    };
    const Row rows[] = {
        {ZTALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, At(0, 0, 0), 150},
        {ZTALL_DEAD_WALL, ENEMYMODE_Dead_wall, At(1, 0, 0), 120},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.timeout);
        CZakoHumanZT* z = Make(22, At(0, 20, -60), ZT04A_WAIT);
        ASSERT_NE(nullptr, z);
        z->m_HP = 0.0f;
        z->m_BombType = 2;
        z->m_BombVec = r.state == ZTALL_DEAD_BOMB ? At(0, 8, 0) : At(-1, 60, 0);
        z->m_WallVec = r.wall;
        Enter(z, r.state, r.mode);
        for (int i = 0; i < r.timeout - 1; ++i) {
            ASSERT_EQ(r.mode, z->m_Mode) << "frame " << i;
            Frames(1);
        }
        Frames(2);
        EXPECT_EQ(ENEMYMODE_End, z->m_Mode) << "at " << r.timeout;
        EXPECT_EQ(0, z->StepFlag(2)) << "never landed";
        Deleted(z);
    }
}

// The grab thrown off and the knock-over share motion 8 of bank 234: the failed grab
// knocks others over until its near end; the knock-over holds 4 frames, knocks others
// from 8, and guards against the next knock for 90.
TEST_F(ZtDeathTest, FailedGrabAndKnockOver)
{
    CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_WAIT);
    ASSERT_NE(nullptr, z);
    Enter(z, ZTALL_TSUKAMI_FAILURE, ENEMYMODE_Catch_failure);
    EXPECT_EQ(DataMgr_GetMotion(234, 8), z->m_Main.m_pMotion);
    EXPECT_EQ(1, z->m_bDomino);
    EXPECT_EQ(3, z->m_RepelPriority);
    for (int i = 0; i < 300 && z->m_State == ZTALL_TSUKAMI_FAILURE; ++i)
        Frames(1);
    EXPECT_EQ(ZT04A_WAIT, z->m_State);
    EXPECT_EQ(0, z->m_bDomino);
    EXPECT_GT(z->m_KnockOverLock, 80.0f);
    EXPECT_EQ(1, z->m_RepelPriority);

    Enter(z, ZTALL_DOMINO, ENEMYMODE_Domino);
    EXPECT_EQ(1, z->m_bStop);
    int frame = 0;
    for (; frame < 300 && z->m_State == ZTALL_DOMINO; ++frame) {
        // The Exec of a frame reads the timer the frame starts with.
        EXPECT_EQ(frame > 4 ? 0 : 1, z->m_bStop) << frame;
        EXPECT_EQ(frame > 8 ? 1 : 0, z->m_bDomino) << frame;
        Frames(1);
    }
    EXPECT_EQ(ZT04A_WAIT, z->m_State);
    EXPECT_EQ(0, z->m_bDomino);
    EXPECT_FLOAT_EQ(90.0f - 1.0f, z->m_KnockOverLock) << "set at the exit, then one frame";
    Deleted(z);
}

// The acrylic-panel climbs: each on its motion, guarded and fixed, ending in Walk with
// the guards down; R_02 and C_01 wait their extra wait first.
TEST_F(ZtDeathTest, AcrylicClimbs)
{
    struct Row {
        int state;
        float wait;
        int first, climb;  // motions of bank 234
    };
    const Row rows[] = {
        {ZTALL_APPEAR_ACRYL_L_01, 0, 3, 3}, {ZTALL_APPEAR_ACRYL_L_02, 0, 4, 4}, {ZTALL_APPEAR_ACRYL_L_03, 0, 5, 5},
        {ZTALL_APPEAR_ACRYL_R_02, 0, 6, 6}, {ZTALL_APPEAR_ACRYL_R_02, 30, 6, 6}, {ZTALL_APPEAR_ACRYL_R_03, 0, 7, 7},
        {ZTALL_APPEAR_ACRYL_C_01, 0, 2, 2}, {ZTALL_APPEAR_ACRYL_C_01, 30, 1, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "state " << r.state << " wait " << r.wait);
        CZakoHumanZT* z = Make(22, znkit::Front(0, 80), r.state, 0, r.wait);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(DataMgr_GetMotion(234, r.first), z->m_Main.m_pMotion);
        EXPECT_EQ(1, z->m_bNoDeadByShot);
        EXPECT_EQ(0, z->m_bNoDead);
        EXPECT_EQ(0, z->m_bBgColi);
        EXPECT_EQ(8, z->m_RepelPriority);
        if (r.wait > 0) {
            Frames(int(r.wait) - 1);
            EXPECT_EQ(r.state, z->m_State);
            if (r.state == ZTALL_APPEAR_ACRYL_R_02) {
                EXPECT_EQ(1, z->m_bStop) << "held through the wait";
                EXPECT_FLOAT_EQ(0.0f, z->GetFrameNo());
            }
            Frames(2);
            EXPECT_EQ(0, z->m_bStop);
            EXPECT_EQ(DataMgr_GetMotion(234, r.climb), z->m_Main.m_pMotion);
        }
        for (int i = 0; i < 400 && z->m_State == r.state; ++i)
            Frames(1);
        EXPECT_EQ(ZT04A_APPROACH, z->m_State) << "Walk";
        EXPECT_EQ(0, z->m_bNoDeadByShot);
        EXPECT_EQ(1, z->m_bBgColi);
        Deleted(z);
    }
}
