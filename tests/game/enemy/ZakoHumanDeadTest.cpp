// The human zako's deaths: the death motion by body part with its shakes and thud; a
// blast's flight frame by frame against the gravity formula in double precision, its
// landing, a wall or the screen met in flight, the bounce off the wall; the time-outs;
// and blast types outside 0-7 taken as type 5.
#include "tests/game/enemy/ZakoHumanKit.h"

using humankit::At;
using humankit::Count;
using humankit::Stream;

namespace {

// The flight's drop between flight times t0 and t1.
double DeadDrop(double t0, double t1) { return (t1 * t1 - t0 * t0) * 98.0 / 3600.0; }

} // namespace

class ZakoHumanDeadTest : public ZakoHumanTest {};

// A death by shots picks its motion by the body part hit (rows 5, 6 and the others
// through the integer stream), shakes the camera harder for the head, thuds once as
// the body comes down, and ends.
TEST_F(ZakoHumanDeadTest, DeathByShotsPicksItsMotion)
{
    struct Row {
        const char* what;
        int part;
        float shake;
    };
    const Row rows[] = {{"head", 31, 1.0f}, {"arm", 24, 0.5f}, {"arm, other side", 36, 0.5f},
                        {"leg", 5, 0.5f},   {"other leg", 12, 0.5f}, {"body", 3, 0.5f}};
    const int any[10] = {125, 126, 127, 130, 131, 132, 133, 135, 134, 136};
    for (const Row& r : rows) {
        for (uint64_t seed : {5u, 6u, 7u, 8u}) {
            SCOPED_TRACE(::testing::Message() << r.what << " seed " << seed);
            CZakoHuman* z = Human(At(0, 0, -30));
            ASSERT_NE(nullptr, z);
            z->m_HP = 0.0f;
            z->m_LastHitPart = r.part;
            ZellRandomSeedI(seed);
            Stream s{seed};
            int motion = 0, reaction = 1, pose = 0;
            const int bone = r.part;
            if (bone == 24) {
                motion = 137;
                reaction = 0;
            } else if (bone == 36) {
                motion = 141;
                reaction = 0;
            } else if (bone == 5) {
                motion = (s.Next() & 1) ? 138 : 139;
            } else if (bone == 12) {
                motion = (s.Next() & 1) ? 140 : 139;
            } else {
                const int k = s.Rand(10);
                motion = any[k];
                pose = k == 2;
                reaction = k == 5 ? 0 : 1;
            }
            HumanLog();
            Enter(z, ZXALL_DEAD, ENEMYMODE_Dead);
            EXPECT_EQ(motion, z->m_nMotionNo);
            EXPECT_EQ(reaction, z->m_bReaction);
            EXPECT_EQ(pose, z->m_bDeathPose);
            EXPECT_EQ(0, z->m_RepelPriority);
            EXPECT_EQ(-1, z->m_LynchSlot);
            EXPECT_EQ((std::vector<std::string>{emgrkit::Fmt("Shake %g 5 2", r.shake)}), HumanLog());
            // The thud: the height offset of the generated motions is below 3 at once.
            const int se = 76537 + s.Rand(5);
            Frames(1);
            EXPECT_EQ((std::vector<std::string>{emgrkit::Fmt("Se %g", se), "Shake 0.24 8 2"}), HumanLog());
            EXPECT_EQ(1, z->m_bDeadFade);
            for (int i = 0; i < 400 && z->m_Mode == ENEMYMODE_Dead; ++i)
                Frames(1);
            EXPECT_EQ(ENEMYMODE_End, z->m_Mode);
            EXPECT_EQ(0, z->m_bDeathPose);
            EXPECT_TRUE(HumanLog().empty()) << "one thud";
            Delete(z);
        }
    }
}

// Each blast type's flight: the height frame by frame against the gravity formula,
// the landing at its landing height with its motion and start fraction, the thud, and
// the end when the landing motion is over.
TEST_F(ZakoHumanDeadTest, BlastFlightsLandByTheFormula)
{
    struct Row {
        int type;
        int flight, landing;
        double fraction, height;
    };
    const Row rows[] = {
        {0, 115, 116, 1.0 / 101, 2.161}, {1, 117, 118, 1.0 / 51, 0.508}, {2, 119, 120, 1.0 / 90, 1.265},
        {3, 121, 122, 1.0 / 116, 1.124}, {4, 123, 124, 1.0 / 81, 1.629}, {6, 111, 112, 1.0 / 95, 0.89},
        {7, 113, 114, 1.0 / 110, 0.795},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        const KfVectorNNGL v = At(0.05f, 0.6f, -0.2f);
        CZakoHuman* z = Dying(At(0, 4, -30), ZXALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, r.type, v);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(r.flight, z->m_nMotionNo);
        EXPECT_EQ(0, z->m_bFloorSnap);
        EXPECT_NEAR(r.height, z->LandHeight(), 1e-6);
        KfVectorNNGL p;
        z->GetPos(p);
        double y = p.y, t = 0;
        int frames = 0;
        HumanLog();
        while (z->StepFlag(2) == 0 && frames < 200) {
            Frames(1);
            ++frames;
            y += double(v.y) - DeadDrop(t, t + 1);
            t += 1;
            if (z->StepFlag(2) == 0) {
                z->GetPos(p);
                ASSERT_NEAR(y, p.y, 1e-3) << "frame " << frames;
            }
        }
        ASSERT_EQ(1, z->StepFlag(2)) << "landed";
        EXPECT_LE(y, r.height + 1e-3) << "at its landing height";
        EXPECT_GT(y + DeadDrop(t - 1, t) - v.y, r.height - 1e-3) << "not a frame earlier";
        EXPECT_NEAR(0.0f, z->m_Pos.y, 1e-5) << "on the floor";
        EXPECT_EQ(r.landing, z->m_nMotionNo);
        const float length = z->GetNowFrameLength();
        EXPECT_NEAR(r.fraction * length, z->GetFrameNo(), 1.5f);
        EXPECT_EQ(1, z->m_bFloorSnap);
        EXPECT_EQ(1, z->m_bDeadFade);
        const std::vector<std::string> thud = HumanLog();
        ASSERT_EQ(2u, thud.size()) << thud[0];
        EXPECT_EQ(0u, thud[0].rfind("Se 765", 0));
        EXPECT_EQ("Shake 0.24 8 2", thud[1]);
        for (int i = 0; i < 300 && z->m_Mode == ENEMYMODE_Dead_bomb; ++i)
            Frames(1);
        EXPECT_EQ(ENEMYMODE_End, z->m_Mode);
        Delete(z);
    }
}

// Blast types outside 0 to 7 draw a variant from the integer stream, as type 5 does.
TEST_F(ZakoHumanDeadTest, UnknownBlastTypesAreType5)
{
    const int flights[4] = {103, 105, 107, 109};
    const float heights[4] = {1.214f, 1.78f, 1.247f, 2.055f};
    for (int type : {5, 9, -1}) {
        for (uint64_t seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " seed " << seed);
            Stream s{seed};
            const int variant = int(s.Next() & 3);
            CZakoHuman* z = Dying(At(0, 0, -30), ZXALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, type, At(0, 0.5f, 0), seed);
            ASSERT_NE(nullptr, z);
            EXPECT_EQ(variant, z->m_BlastVariant);
            EXPECT_EQ(flights[variant], z->m_nMotionNo);
            EXPECT_NEAR(heights[variant], z->LandHeight(), 1e-6);
            Delete(z);
        }
    }
}

// A wall met in flight slams the body into the wall death, which bounces it back off the
// wall at 12 % of its speed; within 8 of the camera the screen stops it the same way;
// a body still rising from a floor-like contact drops late instead.
TEST_F(ZakoHumanDeadTest, WallsAndTheScreenStopTheFlight)
{
    CZakoHuman* z = Dying(At(humankit::kWallX + 2.5f, 4, -30), ZXALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, 0,
                          At(-1.0f, 0.5f, 0.0f));
    ASSERT_NE(nullptr, z);
    HumanLog();
    for (int i = 0; i < 20 && z->m_State == ZXALL_DEAD_BOMB; ++i)
        Frames(1);
    ASSERT_EQ(ZXALL_DEAD_WALL, z->m_State);
    EXPECT_NEAR(1.0f, z->m_WallVec.x, 1e-5);
    EXPECT_NEAR(0.12f, z->m_BombVec.x, 1e-5) << "back off the wall";
    EXPECT_NEAR(0.06f, z->m_BombVec.y, 1e-5) << "still on its way up";
    EXPECT_EQ(185, z->m_nMotionNo);
    EXPECT_NEAR(4.85f, z->LandHeight(), 1e-6);
    EXPECT_EQ(1, Count(HumanLog(), "Se 765"));
    for (int i = 0; i < 200 && z->StepFlag(2) == 0; ++i)
        Frames(1);
    EXPECT_EQ(1, z->StepFlag(2)) << "landed after the slam";
    EXPECT_EQ(186, z->m_nMotionNo);
    Delete(z);

    // The screen: flung toward the camera from 9 away.
    CZakoHuman* s = Dying(At(0, 4, -9), ZXALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, 7, At(0, 0.2f, 1.5f));
    ASSERT_NE(nullptr, s);
    const int yaw = s->m_Rot.y;
    Frames(2);
    EXPECT_EQ(ZXALL_DEAD_WALL, s->m_State);
    EXPECT_EQ(189, s->m_nMotionNo);
    EXPECT_EQ((yaw + 32768) & 0xFFFF, s->m_Rot.y & 0xFFFF) << "type 7 turns round against the screen";
    Delete(s);

    // Floor-like contact: no bounce, the drop starts as if 12 frame units had passed.
    CZakoHuman* f = Dying(At(0, 20, -30), ZXALL_WAIT, ENEMYMODE_Wait, 1, At(0.5f, 0.5f, 0));
    ASSERT_NE(nullptr, f);
    f->m_WallVec = At(0, 1, 0);
    KfVectorNNGL p0;
    Enter(f, ZXALL_DEAD_WALL, ENEMYMODE_Dead_wall);
    EXPECT_EQ(0.0f, f->m_BombVec.x);
    EXPECT_EQ(0.0f, f->m_BombVec.y);
    EXPECT_EQ(187, f->m_nMotionNo);
    f->GetPos(p0);
    Frames(1);
    KfVectorNNGL p1;
    f->GetPos(p1);
    EXPECT_NEAR(p0.y - DeadDrop(12, 13), p1.y, 1e-3);
}

// Bodies that never land end anyway: the blast's flight after 150 frame units, the
// wall's after 120.
TEST_F(ZakoHumanDeadTest, FlightsTimeOut)
{
    struct Row {
        int state, mode;
        KfVectorNNGL wall;
        int timeout;
    };
    const Row rows[] = {
        {ZXALL_DEAD_BOMB, ENEMYMODE_Dead_bomb, At(0, 0, 0), 150},
        {ZXALL_DEAD_WALL, ENEMYMODE_Dead_wall, At(1, 0, 0), 120},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.timeout);
        // Above the highest landing height (9.227 of this blast type's wall death).
        CZakoHuman* z = Human(At(0, 20, -30), ZXALL_WAIT);
        ASSERT_NE(nullptr, z);
        z->m_HP = 0.0f;
        z->m_BombType = 2;
        // Upward fast enough to outrun gravity; the wall death's bounce keeps it rising.
        z->m_BombVec = r.state == ZXALL_DEAD_BOMB ? At(0, 8, 0) : At(-1, 60, 0);
        z->m_WallVec = r.wall;
        Enter(z, r.state, r.mode);
        for (int i = 0; i < r.timeout - 1; ++i) {
            ASSERT_EQ(r.mode, z->m_Mode) << "frame " << i;
            Frames(1);
        }
        EXPECT_EQ(r.mode, z->m_Mode);
        // An Exec reads the state timer of the frame it starts in.
        Frames(2);
        EXPECT_EQ(ENEMYMODE_End, z->m_Mode) << "at " << r.timeout;
        EXPECT_EQ(0, z->StepFlag(2)) << "never landed";
        Delete(z);
    }
}
