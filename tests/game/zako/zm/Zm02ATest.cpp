// ZM02A: the move point's choice over modelled draws, the pauses, the lift's space, the
// leap's parameters, the flip-book's bodies and the appearances' motions.
#include "tests/game/zako/zm/ZmKit.h"

namespace zm {

// The move point from the nearest check point `from` by the rules, drawing from models
// of the two game streams.
KfVectorNNGL ModelMovePoint(int from, float rootY, humankit::Stream& ints, humankit::Stream& floats, int* chosen)
{
    int point = from;
    if (ints.Rand(100) > 19) {
        const SZakoMiniCheckPoint& c = g_fElevChkPnts[from];
        point = c.m_LinkB == -1 || ints.Rand(100) > 49 ? c.m_LinkA : c.m_LinkB;
    }
    *chosen = point;
    const SZakoMiniCheckPoint& to = g_fElevChkPnts[point];
    const double radius = double(floats.Unit()) * to.m_Radius;
    const int angle = int(ints.Next() & 0xFFFF);
    const double a = angle * 6.283185307179586 / 65536.0;
    return humankit::At(float(to.m_X + std::cos(a) * radius), rootY, float(to.m_Z + std::sin(a) * radius));
}

} // namespace zm

class Zm02ATest : public ZmTest {
protected:
    // A lift animal held in its appearance (its extra wait long), standing where put.
    CZM02AAI* Standing(const KfVectorNNGL& at)
    {
        return dynamic_cast<CZM02AAI*>(Animal(31, at, ZM02A_APPEAR, 0, 1e6f));
    }
};

// From the nearest check point the animal goes on along the links four times in five
// (link A without link B, else a coin of the stream), and picks a point within the
// chosen point's radius; a table of start points and seeds against the model.
TEST_F(Zm02ATest, MovePointChoiceFollowsTheDraws)
{
    std::vector<int> fromOne, fromZero;
    for (int start = 0; start < ZM02A_CHECK_POINTS; ++start)
        for (uint64_t seed : {1ull, 2ull, 3ull, 4ull, 5ull, 6ull, 7ull, 8ull, 9ull, 10ull}) {
            SCOPED_TRACE(::testing::Message() << "point " << start << " seed " << seed);
            const SZakoMiniCheckPoint& c = g_fElevChkPnts[start];
            CZM02AAI* z = Standing(humankit::At(c.m_X + 0.3f, 0.5f, c.m_Z - 0.2f));
            ASSERT_NE(nullptr, z);
            ASSERT_EQ(start, z->NearestCheckPoint());
            ZellRandomSeedI(seed);
            ZellRandomSeed(seed * 31);
            humankit::Stream ints{seed}, floats{seed * 31};
            int chosen = -1;
            const KfVectorNNGL want = zm::ModelMovePoint(start, 0.5f, ints, floats, &chosen);
            z->DecideNextMovePoint();
            emgrkit::ExpectNear(want, z->m_MovePoint, 1e-4);
            if (start == 1)
                fromOne.push_back(chosen);
            if (start == 0)
                fromZero.push_back(chosen);
            Delete(z);
        }
    for (int p : fromOne)
        EXPECT_TRUE(p == 1 || p == 2) << p;
    for (int p : fromZero)
        EXPECT_TRUE(p == 0 || p == 1 || p == 3) << p;
}

// Running 40-79 frames, then a pause of 20-29 in which the flip-book stands and the body
// does not move; then it runs again.
TEST_F(Zm02ATest, PausesBetweenRuns)
{
    CZM02AAI* z = dynamic_cast<CZM02AAI*>(Animal(31, humankit::At(0, 0.5f, 50), ZM02A_WAIT));  // behind the camera
    ASSERT_NE(nullptr, z);
    const float firstRun = z->m_MoveTimer;
    EXPECT_GE(firstRun, 40.0f);
    EXPECT_LT(firstRun, 80.0f);
    int ran = 0;
    while (z->m_PauseTime <= 0.0f && ran < 200) {
        Frames(1);
        ++ran;
        if (z->m_PauseTime <= 0.0f) {
            ASSERT_FLOAT_EQ(6.0f, z->m_PatAnim.m_Speed) << ran;
        }
    }
    EXPECT_GE(ran, int(firstRun)) << "it ran its time";
    EXPECT_LE(ran, 80);
    const float pause = z->m_PauseTime;
    EXPECT_GE(pause, 20.0f);
    EXPECT_LT(pause, 30.0f);
    Frames(1);  // the frame that drew the pause moved still
    const KfVectorNNGL held = z->m_Pos;
    const int frame = z->m_PatAnim.m_Frame;
    int paused = 0;
    while (z->m_PauseTime > 0.0f) {
        Frames(1);
        ++paused;
        ASSERT_FLOAT_EQ(0.0f, z->m_PatAnim.m_Speed);
        ASSERT_EQ(frame, z->m_PatAnim.m_Frame) << "the flip-book stands";
        ASSERT_FLOAT_EQ(held.x, z->m_Pos.x);
        ASSERT_FLOAT_EQ(held.z, z->m_Pos.z);
    }
    EXPECT_NEAR(pause - 1.0f, float(paused), 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(6.0f, z->m_PatAnim.m_Speed);
    Delete(z);
}

// Wandering on a straight row, an animal that finds itself farther than 2.5 from its move
// point turns toward it in that same frame.
TEST_F(Zm02ATest, LeavingTheWanderTurnsTowardTheMovePointAtOnce)
{
    CZM02AAI* z = dynamic_cast<CZM02AAI*>(Animal(31, humankit::At(0, 0.5f, 50), ZM02A_WAIT));  // behind the camera
    ASSERT_NE(nullptr, z);
    Frames(2);
    z->m_MoveMode = 1;
    z->m_Rows.m_Turn = 2;
    z->m_Rows.m_RowTime = 100.0f;
    z->m_MoveTimer = 100.0f;
    z->m_PauseTime = 0.0f;
    z->m_StuckTime = 0.0f;
    z->m_Rot.y = 0;
    // Off to its side: a quarter turn away.
    z->m_MovePoint = humankit::At(z->m_Pos.x + 10.0f, z->m_Pos.y, z->m_Pos.z);
    const int goal = (KfArcTan2(-10.0f, 0.0f) + 0x8000) & 0xFFFF;
    auto away = [&] {
        const int d = (goal - z->m_Rot.y) & 0xFFFF;
        return d <= 0x8000 ? d : 0x10000 - d;
    };
    const int before = away();
    Frames(1);
    EXPECT_NE(1, z->m_MoveMode);
    EXPECT_LT(away(), before) << "turned in the frame it left the wander";
    Delete(z);
}

// On a lift that moves and turns, the animal keeps its place in the lift's space; the
// world sees it (its centre, its draw matrix) where the lift carries it.
TEST_F(Zm02ATest, RidesTheLiftInItsSpace)
{
    CZM02AAI* z = Standing(humankit::At(3, 0.5f, 10));
    ASSERT_NE(nullptr, z);
    z->m_bFloorFollow = z->m_bBgColi = 0;
    for (int f = 1; f <= 30; ++f) {
        mini.MoveLift(0.0f, 0.4f * f, 5.0f + 0.2f * f, 300 * f);
        Frames(1);
        ASSERT_NEAR(3.0f, z->m_Pos.x, 1e-4) << f;
        ASSERT_NEAR(0.5f, z->m_Pos.y, 1e-4) << f;
        ASSERT_NEAR(10.0f, z->m_Pos.z, 1e-4) << f;
        KfVectorNNGL world = humankit::At(3, 0.5f, 10), centre;
        mini.ElevatorToWorld(&world);
        z->GetCenterPos(centre);
        emgrkit::ExpectNear(world, centre, 1e-3);
        EXPECT_NEAR(world.x, z->m_DrawMatrix.m[12], 1e-3) << f;
        EXPECT_NEAR(world.y, z->m_DrawMatrix.m[13], 1e-3) << f;
        EXPECT_NEAR(world.z, z->m_DrawMatrix.m[14], 1e-3) << f;
    }
    Delete(z);
}

// Without a lift (the identity) the animal is in world space: its distance is the
// camera's to its place.
TEST_F(Zm02ATest, WithoutALiftTheWorldIsItsSpace)
{
    ZakoMiniNeighbours_Install(nullptr);
    CZM02AAI* z = Standing(humankit::At(0, 3.0f, 20));
    ASSERT_NE(nullptr, z);
    KfVectorNNGL v = humankit::At(1, 2, 3);
    z->TranslateNorimonoVector(v, 0);
    emgrkit::ExpectNear(humankit::At(1, 2, 3), v, 0.0);
    z->TranslateNorimonoVector(v, 1);
    emgrkit::ExpectNear(humankit::At(1, 2, 3), v, 0.0);
    ASSERT_LT(z->m_HeightOffset, 3.0f);
    EXPECT_NEAR(std::hypot(3.0f, 20.0f), z->GetDistance(), 1e-3);
    const KfVectorNNGL t = humankit::At(3, 9, 24);
    EXPECT_NEAR(5.0f, z->GetDistanceToTarget(&t), 1e-4);
    EXPECT_FLOAT_EQ(1e8f, z->GetDistanceToTarget(nullptr));
    Delete(z);
}

// The leap lasts 0.625 of its length plus 12 frames and rises 0.125 of it plus 1; it
// tilts to -13824 and turns by its spin (within a quarter turn each way) by its end.
TEST_F(Zm02ATest, LeapParametersFromItsLength)
{
    for (float length : {8.0f, 20.0f}) {
        SCOPED_TRACE(length);
        CZM02AAI* z = Standing(humankit::At(0, 0.5f, 30));
        ASSERT_NE(nullptr, z);
        z->m_bFloorFollow = z->m_bBgColi = 0;
        z->m_JumpTarget = humankit::At(0, 0.5f, 30 - length);
        zm::Enter(z, ZM02A_ATTACK_JUMPING, ENEMYMODE_Attack);
        EXPECT_FLOAT_EQ(length, z->m_JumpLength);
        EXPECT_FLOAT_EQ(0.625f * length + 12.0f, z->m_JumpDuration);
        EXPECT_FLOAT_EQ(0.125f * length + 1.0f, z->m_JumpHeight);
        EXPECT_LE(std::abs(z->m_Spin), 8192);
        KfVectorNNGL target;
        EXPECT_EQ(1, z->IsJumpAttack(target));
        const int frames = int(std::ceil(z->m_JumpDuration));
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            const double t = (f - 1) / double(z->m_JumpDuration);
            if (t >= 1.0)
                break;
            ASSERT_NEAR(30.0 - length * t, z->m_Pos.z, 1e-3) << f;
            ASSERT_NEAR(0.5 + std::sin(3.141592653589793 * t) * z->m_JumpHeight, z->m_Pos.y, 1e-3) << f;
            ASSERT_EQ(int(-13824.0f * float(t)), z->m_Rot.x) << f;
            ASSERT_EQ(ZM02A_ATTACK_JUMPING, z->m_State) << f;
        }
        Frames(1);
        EXPECT_EQ(ZM02A_ATTACK_CATCHING, z->m_State);
        // The last frame may pass the end by less than a frame.
        EXPECT_LE(std::abs(z->m_ExtraYaw - z->m_Spin), std::abs(z->m_Spin) / z->m_JumpDuration + 1.0f);
        EXPECT_GE(z->m_ExtraYaw * z->m_Spin, 0);
        Delete(z);
    }
}

// The flip-book shows the running bodies (the first table's items) and, once hit, the
// second table's, at the same frame; a dead leaper drops to its start height and ends
// 90 frames on.
TEST_F(Zm02ATest, FlipBookBodies)
{
    CZM02AAI* z = dynamic_cast<CZM02AAI*>(Animal(31, humankit::At(0, 0.5f, 40), ZM02A_WAIT));  // behind the camera
    ASSERT_NE(nullptr, z);
    for (int f = 0; f < 20; ++f) {
        Frames(1);
        ASSERT_EQ(z->m_pBody[z->m_PatAnim.m_Frame], z->m_pDispObj[0]);
        ASSERT_LT(z->m_PatAnim.m_Frame, ZM02A_FLIP_FRAMES);
    }
    for (int i = 0; i < ZM02A_FLIP_MODELS; ++i)
        for (int j = i + 1; j < ZM02A_FLIP_MODELS; ++j)
            ASSERT_NE(z->m_pBody[i], z->m_pBody[j]);
    z->m_HP = 0.0f;
    z->m_bJump = 1;
    z->m_JumpStart = humankit::At(0, 0.5f, 40);
    KfVectorNNGL start = z->m_JumpStart;
    z->SetBasePosQuick(start);
    z->SetMode(ENEMYMODE_Dead);
    Frames(1);
    EXPECT_EQ(ZM02A_DEAD, z->m_State);
    Frames(1);
    ASSERT_EQ(z->m_pBody[ZM02A_FLIP_FRAMES + z->m_PatAnim.m_Frame], z->m_pDispObj[0]) << "the hit bodies";
    int f = 0;
    while (z->m_State == ZM02A_DEAD && f < 200) {
        Frames(1);
        ++f;
    }
    EXPECT_EQ(ZM02A_END, z->m_State);
    EXPECT_NEAR(91.0f, float(f), 2.0f);
    EXPECT_EQ(180, z->m_Rot.x);
    Delete(z);
}

// The appearances play their motions (122 standing, 123 jumping) from the start,
// held, with no node remap asked of the motion layer; the wander's motion leaves the
// layer free to remap.
TEST_F(Zm02ATest, TheAppearancesPlayTheirMotionsWithoutRemap)
{
    const struct {
        int state, motion;
    } cases[] = {{ZM02A_APPEAR, ZM02A_MOT_APPEAR}, {ZM02A_APPEAR_JUMP, ZM02A_MOT_APPEAR_JUMP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        CZM02AAI* z = dynamic_cast<CZM02AAI*>(Animal(31, humankit::At(0, 0.5f, -20), c.state, 0, 1e6f));
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(c.motion, z->m_nMotionNo);
        EXPECT_EQ(0.0f, z->m_Main.m_fSpeed);
        EXPECT_EQ(1, z->m_Main.m_bNoRemap);
        zm::Enter(z, ZM02A_WAIT, ENEMYMODE_Wait);
        EXPECT_EQ(ZM02A_MOT_WAIT, z->m_nMotionNo);
        EXPECT_EQ(0, z->m_Main.m_bNoRemap);
        Delete(z);
    }
}

// A flip-book model that cannot be made fails the second step of creation: the
// manager deletes the animal instead of keeping one with a null body.
TEST_F(Zm02ATest, MissingFlipBookModelFailsCreation)
{
    // The hit bodies' last frame (item 117) lies past the bank's 100 models.
    CkFigureBankDesc d = CkZmClassFigures()[1];
    d.nodesPerModel.resize(100);
    CkBank bank = humankit::FigureBankOf(d);
    ASSERT_EQ(1, frame.LoadBank(bank));
    SEnemyCreateParam r = emgrkit::Record(31);
    r.m_InitState = ZM02A_WAIT;
    EXPECT_EQ(0, mgr->CreateZako(&r));
    for (CZakoBase* z : mgr->m_pZako)
        EXPECT_EQ(nullptr, z);
}
