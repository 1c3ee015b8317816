// The game-over walk on the test's frame step and pause: the route built from the
// passed check points over two short test lists (and the game's own table), its walk
// limit and speed, the walker against a double-precision model of the walk, both ends,
// routes without a segment, joins at one point and the 200-point bound; the
// characters' turning across the wrap, their motion looped or held over a kit-made
// figure bank, and the root offset that keeps a walk in place.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/frame/data/DataMgr.h"
#include "game/screen/GameOverWalk.h"
#include "game/stage/events/CheckPointMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "nnlib/Math/nnMotion.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

// Two short lists: a bend of three points, and one that starts where the first ends.
constexpr TROUTEKEYLIST kWalkListA[] = {{0.0f, 0.0f}, {3.0f, 4.0f}, {3.0f, 10.0f}, {ROUTEKEY_END, 0.0f}};
constexpr TROUTEKEYLIST kWalkListB[] = {{3.0f, 10.0f}, {-5.0f, 16.0f}, {ROUTEKEY_END, 0.0f}};
constexpr TROUTEKEYLIST kWalkListC[] = {{-5.0f, 20.0f}, {ROUTEKEY_END, 0.0f}};

// A table of 40 where only the first three check points have lists of their own.
std::vector<const TROUTEKEYLIST*> WalkTestTable()
{
    std::vector<const TROUTEKEYLIST*> t(ROUTEKEY_LISTS + 1, nullptr);
    t[0] = kWalkListA;
    t[1] = kWalkListB;
    t[2] = kWalkListC;
    for (int i = 3; i < ROUTEKEY_LISTS; ++i)
        t[size_t(i)] = kWalkListC + 1; // empty
    return t;
}

struct WalkPoint {
    double x, z;
};

// The position `s` along the polyline, in double precision; past its end, its end.
WalkPoint AlongModel(const std::vector<WalkPoint>& p, double s)
{
    if (p.empty())
        return {0, 0};
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double len = std::hypot(p[i + 1].x - p[i].x, p[i + 1].z - p[i].z);
        if (s <= len && len > 0) {
            const double t = s / len;
            return {p[i].x * (1 - t) + p[i + 1].x * t, p[i].z * (1 - t) + p[i + 1].z * t};
        }
        s -= len;
    }
    return p.back();
}

class GameOverWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Open();
        new_CheckPointMgr(frame.ModeTask());
        ASSERT_NE(nullptr, pCheckPointMgr);
        route = new CGameOverRoute(frame.ModeTask());
        route->SetReady();
    }
    void TearDown() override { frame.Close(); }

    void Pass(std::initializer_list<int> points)
    {
        for (int p : points)
            pCheckPointMgr->PassCheckPoint(p);
    }
    std::vector<WalkPoint> Points() const
    {
        std::vector<WalkPoint> out;
        for (int i = 0; i < route->m_PointNum; ++i)
            out.push_back({route->m_Points[i][0], route->m_Points[i][1]});
        return out;
    }
    KfVectorNNGL Pos() const
    {
        KfVectorNNGL p;
        route->GetWalkingPos(p);
        return p;
    }
    // Frames until the walk ends; the count.
    int WalkOut(int limit = 100000)
    {
        int n = 0;
        while (route->m_Walking && n < limit) {
            frame.Frame();
            ++n;
        }
        return n;
    }

    FakeGameFrame frame;
    CGameOverRoute* route = nullptr;
};

TEST_F(GameOverWalkTest, OnlyThePassedListsAreJoinedEndToStart)
{
    const std::vector<const TROUTEKEYLIST*> table = WalkTestTable();
    struct Case {
        std::vector<int> passed;
        std::vector<WalkPoint> points;
        float total;
    };
    // A: 5 + 6; B: 0 (join at one point) + 10; C: join from B's end 4, from A's end 10.77.
    const float joinAC = std::hypot(8.0f, 10.0f);
    const Case cases[] = {
        {{}, {}, 0.0f},
        {{0}, {{0, 0}, {3, 4}, {3, 10}}, 11.0f},
        {{0, 1}, {{0, 0}, {3, 4}, {3, 10}, {3, 10}, {-5, 16}}, 21.0f},
        {{0, 2}, {{0, 0}, {3, 4}, {3, 10}, {-5, 20}}, 11.0f + joinAC},
        {{1, 2}, {{3, 10}, {-5, 16}, {-5, 20}}, 14.0f},
        {{0, 1, 2}, {{0, 0}, {3, 4}, {3, 10}, {3, 10}, {-5, 16}, {-5, 20}}, 25.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.passed));
        pCheckPointMgr->Reset();
        for (int p : c.passed)
            pCheckPointMgr->PassCheckPoint(p);
        route->CreateRouteList(table.data());
        const std::vector<WalkPoint> got = Points();
        ASSERT_EQ(c.points.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(c.points[i].x, got[i].x) << i;
            EXPECT_DOUBLE_EQ(c.points[i].z, got[i].z) << i;
        }
        EXPECT_NEAR(c.total, route->m_TotalLength, 1e-4);
    }
}

// The last list is walked in the proportion of its stretch's sub-points passed; the
// speed follows from the limit.
TEST_F(GameOverWalkTest, TheWalkLimitTakesThePassedRateOfTheLastList)
{
    const std::vector<const TROUTEKEYLIST*> table = WalkTestTable();
    Pass({0, 1});
    struct Case {
        int count, passed;
        float limit;
    };
    // B's list length is 10 (the join at one point adds nothing).
    const Case cases[] = {{0, 0, 11.0f}, {4, 0, 13.5f}, {4, 1, 16.0f}, {4, 3, 21.0f}, {2, 5, 21.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count * 10 + c.passed);
        pCheckPointMgr->SetSubPointCount(c.count);
        for (int i = 0; i < c.passed; ++i)
            pCheckPointMgr->PassSubPoint();
        route->CreateRouteList(table.data());
        EXPECT_NEAR(c.limit, route->m_WalkLimit, 1e-5);
        EXPECT_FLOAT_EQ(GameOverRoute_Speed(route->m_WalkLimit), route->m_Speed);
    }
}

TEST_F(GameOverWalkTest, SpeedByWalkLimitHasAFloorAndACap)
{
    const struct {
        float limit, speed;
    } cases[] = {{-50.0f, 0.16f}, {0.0f, 0.16f}, {16.8f, 0.16f}, {18.0f, 0.2f},  {27.0f, 0.5f},
                 {42.0f, 1.0f},   {500.0f, 1.0f}, {600.0f, 1.2f}, {750.0f, 1.5f}, {5000.0f, 1.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.speed, GameOverRoute_Speed(c.limit), 1e-5) << c.limit;
}

// The whole route of the game: every frame the walker is where a double-precision walk
// along the same points says, at an uneven frame step; it starts on the first point
// and stands on the last.
TEST_F(GameOverWalkTest, TheWalkerFollowsTheRouteFromItsFirstPointToItsLast)
{
    for (int i = 0; i < ROUTEKEY_LISTS; ++i)
        pCheckPointMgr->PassCheckPoint(i);
    pCheckPointMgr->SetSubPointCount(1); // rate 1: the last list whole
    route->CreateRouteList();
    ASSERT_EQ(ROUTEKEY_POINTS, route->m_PointNum);
    EXPECT_FLOAT_EQ(route->m_TotalLength, route->m_WalkLimit);
    EXPECT_GT(route->m_WalkLimit, 500.0f) << "the game's route is long";
    EXPECT_FLOAT_EQ(GameOverRoute_Speed(route->m_WalkLimit), route->m_Speed);
    const double speed = route->m_Speed;
    route->StartWalking();
    EXPECT_FLOAT_EQ(-30.4f, Pos().x);
    EXPECT_FLOAT_EQ(16.8f, Pos().z);
    const std::vector<WalkPoint> model = Points();
    double walked = 0;
    const float steps[] = {1.0f, 1.7f, 4.0f, 1.2f};
    int n = 0;
    while (route->m_Walking && n < 10000) {
        const float step = steps[n++ % 4];
        frame.SetStep(step);
        frame.Frame();
        walked += double(step) * speed;
        const WalkPoint want = AlongModel(model, walked);
        ASSERT_NEAR(want.x, Pos().x, 5e-3) << "frame " << n;
        ASSERT_NEAR(want.z, Pos().z, 5e-3) << "frame " << n;
    }
    EXPECT_FALSE(route->m_Walking);
    EXPECT_NEAR(34.2f, Pos().x, 1e-3);
    EXPECT_NEAR(691.0f, Pos().z, 1e-3);
    EXPECT_GE(walked, route->m_TotalLength - 1e-3);
}

TEST_F(GameOverWalkTest, TheWalkStopsAtItsLimitInsideTheLastList)
{
    const std::vector<const TROUTEKEYLIST*> table = WalkTestTable();
    Pass({0, 1});
    pCheckPointMgr->SetSubPointCount(2); // rate 0.5: 5 of B's 10
    route->CreateRouteList(table.data());
    ASSERT_FLOAT_EQ(16.0f, route->m_WalkLimit);
    route->StartWalking();
    WalkOut();
    // (16 - 12) / 30 is below the floor: 0.16 a frame.
    EXPECT_FLOAT_EQ(0.16f, route->m_Speed);
    EXPECT_NEAR(16.0f, route->m_Walked, route->m_Speed);
    const WalkPoint want = AlongModel(Points(), route->m_Walked);
    EXPECT_NEAR(want.x, Pos().x, 1e-4);
    EXPECT_NEAR(want.z, Pos().z, 1e-4);
}

// No point: the origin; one point: on it; both end in their first frame. Equal points
// where lists join are passed, never divided by.
TEST_F(GameOverWalkTest, RoutesWithoutASegmentStandAndEndAtOnce)
{
    route->CreateRouteList(WalkTestTable().data());
    route->StartWalking();
    EXPECT_EQ(1, WalkOut());
    EXPECT_EQ(0.0f, Pos().x);
    EXPECT_EQ(0.0f, Pos().z);

    const std::vector<const TROUTEKEYLIST*> table = WalkTestTable();
    Pass({2});
    route->CreateRouteList(table.data());
    route->StartWalking();
    EXPECT_EQ(-5.0f, Pos().x);
    EXPECT_EQ(1, WalkOut());
    EXPECT_EQ(-5.0f, Pos().x);
    EXPECT_EQ(20.0f, Pos().z);

    static const TROUTEKEYLIST same[] = {{2.0f, 2.0f}, {2.0f, 2.0f}, {2.0f, 2.0f}, {ROUTEKEY_END, 0.0f}};
    pCheckPointMgr->Reset();
    route->CreateRouteList(WalkTestTable().data());
    route->AddRouteList(same);
    route->m_WalkLimit = 1.0f;
    route->StartWalking();
    EXPECT_EQ(1, WalkOut());
    EXPECT_FALSE(std::isnan(Pos().x));
    EXPECT_EQ(2.0f, Pos().x);
    EXPECT_EQ(2.0f, Pos().z);
}

TEST_F(GameOverWalkTest, ARouteKeepsTwoHundredPointsAndSaysSoOnce)
{
    IzErrorCapture errors;
    for (int i = 0; i < 260; ++i)
        route->PushWalkPoint(float(i % 2), float(i));
    EXPECT_EQ(GAMEOVERROUTE_MAX_POINTS, route->m_PointNum);
    const std::string said = errors.Take();
    EXPECT_NE(std::string::npos, said.find("past 200 dropped"));
    EXPECT_EQ(said.find("dropped"), said.rfind("dropped")) << said;
    EXPECT_EQ(0.0f, route->GetWalkingDist(GAMEOVERROUTE_MAX_POINTS - 1));
    route->m_WalkLimit = 1e9f;
    route->m_Speed = 4.0f;
    route->StartWalking();
    WalkOut();
    EXPECT_EQ(GAMEOVERROUTE_MAX_POINTS - 2, route->m_Segment);
    EXPECT_EQ(1.0f, Pos().x);
    EXPECT_EQ(199.0f, Pos().z);
}

TEST_F(GameOverWalkTest, APauseHoldsTheWalkAndTheFade)
{
    Pass({0});
    pCheckPointMgr->SetSubPointCount(1);
    route->CreateRouteList(WalkTestTable().data());
    route->StartWalking();
    frame.Frame();
    const KfVectorNNGL before = Pos();
    route->EnableFade();
    frame.SetPause(2);
    frame.Frame();
    EXPECT_EQ(before.z, Pos().z);
    EXPECT_EQ(1.0f, route->m_FadeValue);
    frame.SetPause(0);
    frame.Frame();
    EXPECT_GT(Pos().z, before.z);
    EXPECT_FLOAT_EQ(1.0f - GAMEOVERROUTE_FADE_STEP, route->m_FadeValue);
    for (int i = 0; i < 200; ++i)
        frame.Frame();
    EXPECT_EQ(0.0f, route->m_FadeValue);
}

// ---- Characters ----

constexpr int kWalkFigureBank = 211;

class GameOverObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Open();
        // Model 0, a walk of 30 frames at half a unit a frame, a plain motion of 20.
        const CkFigureDesc figure{4, {}, 0.6f};
        ASSERT_EQ(1, frame.LoadBank(kWalkFigureBank,
                                    {CkItem("HMDL", CkModelImage(figure)),
                                     CkItem("HMOT", CkWalkMotionImage(4, 30, 0.5f, NN_MOTION_PLAY_REPEAT)),
                                     CkItem("HMOT", CkMotionImage(4, 1, 20))}));
        obj = new CGameOverObj(frame.ModeTask());
    }
    void TearDown() override { frame.Close(); }

    FakeGameFrame frame;
    CGameOverObj* obj = nullptr;
};

// A quarter turn snaps within speed / 4; otherwise 3/16 of the way, by the short side.
TEST_F(GameOverObjTest, TurnToTakesTheShortWayAcrossTheWrap)
{
    struct Case {
        int from, target, speed, after, done;
    };
    const Case cases[] = {
        {0, 384, 1536, 384, 1},           {0, 385, 1536, 72, 0},
        {0, -385, 1536, 65536 - 72, 0},   {65000, 200, 1536, (65000 + 1536 * 736 / 8192) & 0xFFFF, 0},
        {200, 65000, 1536, 200 - 1536 * 736 / 8192, 0}, {100, 0x8000 + 100, 1536, 100 + 6144, 0},
        {0, 0x8001, 1536, 65536 - 6143, 0}, {0, 71, 288, 71, 1}, {0, 1000, 288, 35, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.target));
        obj->m_Rot.y = c.from;
        obj->m_TargetRot.y = c.target;
        obj->m_TurnSpeed = c.speed;
        EXPECT_EQ(c.done, obj->TurnTo());
        EXPECT_EQ(c.after, obj->m_Rot.y);
    }
}

TEST_F(GameOverObjTest, AMoveAimsTheTargetAndAStandStillKeepsIt)
{
    obj->SetPosAutoRot(KfPoint(0, 0, 0));
    EXPECT_EQ(0, obj->m_TargetRot.y);
    obj->SetPosAutoRot(KfPoint(1, 0, 0));
    EXPECT_EQ(0x4000, obj->m_TargetRot.y);
    obj->SetPosAutoRot(KfPoint(1, 0, 0));
    EXPECT_EQ(0x4000, obj->m_TargetRot.y) << "no move, no new aim";
    EXPECT_EQ(1.0f, obj->m_PrevPos.x);
    obj->SetPosAutoRot(KfPoint(1, 0, -2));
    EXPECT_EQ(0x8000, obj->m_TargetRot.y & 0xFFFF);
}

TEST_F(GameOverObjTest, AMotionLoopsOrHoldsItsLastFrame)
{
    obj->m_pModel = DataMgr_DuplicateObject3D(kWalkFigureBank, 0);
    ASSERT_NE(nullptr, obj->m_pModel);
    obj->SetReady();
    HyMotion* walk = DataMgr_GetMotion(kWalkFigureBank, 1);
    ASSERT_NE(nullptr, walk);
    const float last = walk->GetMaxMotionFrame();
    for (int loop = 0; loop < 2; ++loop) {
        SCOPED_TRACE(loop);
        obj->SetMotion(walk, nullptr, 2.0f, loop, 0);
        EXPECT_EQ(walk->GetStartMotionFrame(), obj->m_MotionFrame);
        for (int i = 0; i < 40; ++i)
            frame.Frame();
        // 80 frames of motion: past the last frame at least twice.
        // Looping, the frame restarts at 30 (frames 15 and 30) and is 20 after 10 more.
        EXPECT_EQ(loop ? walk->GetStartMotionFrame() + 20.0f : last, obj->m_MotionFrame);
    }
    // Turning and motion both stand while paused.
    obj->m_TargetRot.y = 0x4000;
    const float held = obj->m_MotionFrame;
    frame.SetPause(1);
    frame.Frame();
    EXPECT_EQ(0, obj->m_Rot.y);
    EXPECT_EQ(held, obj->m_MotionFrame);
}

// The walk moves node 1 forward; the offset takes it back, turned with the character.
TEST_F(GameOverObjTest, TheRootOffsetCancelsTheWalkAlongTheFacing)
{
    obj->m_pModel = DataMgr_DuplicateObject3D(kWalkFigureBank, 0);
    ASSERT_NE(nullptr, obj->m_pModel);
    obj->SetReady();
    obj->SetMotion(DataMgr_GetMotion(kWalkFigureBank, 1), nullptr, 1.0f, 1, 0);
    for (int i = 0; i < 10; ++i)
        frame.Frame();
    KfMatrixNNGL node;
    obj->m_pModel->GetNodeMatrix(&node, 1);
    const float forward = node.m[14];
    ASSERT_GT(forward, 2.0f);
    EXPECT_NEAR(0.0f, obj->m_RootOffset.x, 1e-5);
    EXPECT_NEAR(-forward, obj->m_RootOffset.z, 1e-5);
    obj->m_Rot.y = obj->m_TargetRot.y = 0x4000;
    frame.Frame();
    obj->m_pModel->GetNodeMatrix(&node, 1);
    EXPECT_NEAR(node.m[14], std::fabs(obj->m_RootOffset.x), 1e-4) << "sideways now";
    EXPECT_NEAR(0.0f, obj->m_RootOffset.z, 1e-4);
}

// A figure whose copy failed is neither stepped nor drawn.
TEST_F(GameOverObjTest, AFigureWithoutAModelStandsOut)
{
    obj->SetReady();
    obj->m_TargetRot.y = 0x4000;
    obj->SetMotion(DataMgr_GetMotion(kWalkFigureBank, 1), nullptr, 1.0f, 1, 0);
    frame.Frame(true);
    EXPECT_EQ(0, obj->m_Rot.y);
    EXPECT_EQ(obj->m_pMotion->GetStartMotionFrame(), obj->m_MotionFrame);
}

} // namespace
