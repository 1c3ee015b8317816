// The stage-6 fight camera on the real camera controller, its rail motions from bank
// 169 as the content kit writes it: each event at each position (motion, ease, frame,
// rate, new position, state), the sequences a turn and a big attack run through as the
// controller plays them, the enemy lock, and the events without a controller; where
// the views stand round the boss and in its hall.
#include "tests/game/effect/EffectKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/bosses/stage6/St6Boss.h"
#include "game/bosses/stage6/St6Camera.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tools/contentkit/content/CkStage6Boss.h"
#include "tools/contentkit/content/CkStage6Camera.h"

using NBossStage06::CCamera;

namespace st6 {

using Event = void (CCamera::*)();

struct EventCase {
    const char* what;
    Event event;
    int pos;       // before the event
    int motion;    // -1: the event poses nothing
    int eased;     // the controller blends into the pose
    float easeFrames;
    float frame;   // the rail motion's frame after the event
    float rate;
    int newPos;
    const char* state;
    float stopFrame; // MoveStop's, where it switches there
};

HyCameraMotion* CamMotion(int item) { return DataMgr_GetCameraMotion(CK_ST6_CAMERA_BANK, item); }

// What the fight's camera 5 shows as the controller posed it: its eye, the point it
// looks at and its far plane. The boss stands at the origin.
struct View {
    KfVectorNNGL eye, at;
    float far;
};

View Seen()
{
    View v{};
    const HyCamera* c = CamMgr_GetCameraPtr(5);
    c->GetPosition(&v.eye);
    c->GetTarget(&v.at);
    v.far = c->GetNNZFar();
    return v;
}

// Where a point stands round the boss: the yaw (angle units, 0 to 65536) that faces the
// boss toward it, and its distance across the floor.
float Bearing(const KfVectorNNGL& p)
{
    const float a = std::atan2(p.x, p.z) * 65536.0f / (2.0f * std::numbers::pi_v<float>);
    return a < 0.0f ? a + 65536.0f : a;
}
float Across(const KfVectorNNGL& p) { return std::hypot(p.x, p.z); }
// From bearing `from` to `to` the short way round, -32768 to 32768.
float Turned(float from, float to) { return std::remainder(to - from, 65536.0f); }

} // namespace st6

using namespace st6;

class St6CameraTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        ConfigMgr_Init(640, 480);
        frame.SetMode(8);
        ASSERT_EQ(1, frame.LoadBank(CkSt6CameraBank()));
        new_CamCtrlMgr(frame.ModeTask());
        frame.PoseCamera(5, emgrkit::At(0.0f, 50.0f, -1200.0f), emgrkit::At(0.0f, 0.0f, 0.0f));
        CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
        pCamCtrlMgr->GetCamPosAndQuaternion(&w->savedPos, &w->savedRot);
    }
    void TearDown() override
    {
        frame.Close();
        ConfigMgr_Finish();
        EffectTest::TearDown();
    }
    // A frame of the game: the controller steps, the event manager plays the rail on,
    // then the script runs its camera.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            frame.Frame(true);
            CamCtrlMgr_ExecCamMotionFrame();
            camera.Main();
        }
    }
    // Frames until the camera is in `state` (at most `limit`); how many ran.
    int RunUntil(const std::string& state, int limit)
    {
        int n = 0;
        while (state != camera.m_State.cur.name && n < limit) {
            Frames(1);
            ++n;
        }
        EXPECT_EQ(state, camera.m_State.cur.name);
        return n;
    }
    CCamCtrlMgr::CamCtrlWork* Work() { return pCamCtrlMgr->m_Work; }

    CCamera camera;
};

TEST_F(St6CameraTest, EachEventPosesTheMotionOfItsPosition)
{
    const EventCase cases[] = {
        {"reset", &CCamera::Event_Reset, 2, 6, 0, 0, 0, 0.0f, 0, "CCamera::Wait", 0},
        {"right wraps below 0", &CCamera::Event_Right, 0, 24, 1, 10, 0, 1.0f, 3, "CCamera::Move", 0},
        {"right", &CCamera::Event_Right, 2, 28, 1, 10, 0, 1.0f, 1, "CCamera::Move", 0},
        {"left", &CCamera::Event_Left, 1, 25, 1, 10, 0, 1.0f, 2, "CCamera::Move", 0},
        {"left wraps above 3", &CCamera::Event_Left, 3, 29, 1, 10, 0, 1.0f, 0, "CCamera::Move", 0},
        {"to wait", &CCamera::Event_ToWait, 1, 8, 1, 15, 0, 0.0f, 1, "CCamera::ToWait", 0},
        {"dragon double first", &CCamera::Event_DragonDoubleFirst, 1, 15, 1, 5, 0, 1.0f, 1, "CCamera::MoveStop", 440},
        {"dragon double second", &CCamera::Event_DragonDoubleSecond, 2, 16, 0, 0, 530, 1.0f, 2, "CCamera::Move", 0},
        {"dragon double cancel", &CCamera::Event_DragonDoubleCancel, 3, 17, 1, 60, 530, 1.0f, 3, "CCamera::Move", 0},
        {"dragon big first", &CCamera::Event_DragonBigFirst, 0, 19, 1, 5, 0, 1.0f, 0, "CCamera::MoveStop", 665},
        {"dragon big second", &CCamera::Event_DragonBigSecond, 1, 20, 0, 0, 665, 1.0f, 1, "CCamera::Move", 0},
        {"dragon big cancel", &CCamera::Event_DragonBigCancel, 3, 22, 1, 60, 665, 1.0f, 3, "CCamera::Move", 0},
        {"lump first", &CCamera::Event_LumpFirst, 2, 4, 1, 10, 0, 1.0f, 2, "CCamera::MoveStop", 920},
        {"lump second", &CCamera::Event_LumpSecond, 0, 2, 0, 0, 920, 1.0f, 0, "CCamera::Move", 0},
        {"lump cancel", &CCamera::Event_LumpCancel, 1, 3, 1, 60, 920, 1.0f, 1, "CCamera::Move", 0},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        // From a still view held at another position's motion, so that every event's
        // pose is its own.
        pCamCtrlMgr->SetCamMotion(CK_ST6_CAMERA_BANK, 12, 0, 0.0f, nullptr, 0);
        CamCtrlMgr_SetCamMotionRate(0.5f);
        camera.m_StopFrame = 0.0f;
        camera.m_Pos = c.pos;
        (camera.*c.event)();
        EXPECT_EQ(CamMotion(c.motion), Work()->railMotion);
        EXPECT_EQ(CAMCTRL_MODE_MOTION, CamCtrlMgr_GetCamCtrlMode());
        EXPECT_EQ(c.eased, Work()->interpolating);
        if (c.eased) {
            EXPECT_FLOAT_EQ(c.easeFrames, Work()->interpDuration);
        }
        EXPECT_FLOAT_EQ(c.frame, CamCtrlMgr_GetCamMotionFrame());
        EXPECT_FLOAT_EQ(c.rate, Work()->railSpeed);
        EXPECT_EQ(c.newPos, camera.m_Pos);
        EXPECT_STREQ(c.state, camera.m_State.cur.name);
        EXPECT_FLOAT_EQ(c.stopFrame, camera.m_StopFrame);
        EXPECT_TRUE(camera.m_State.next.isNone);
    }
}

TEST_F(St6CameraTest, LoopPosWrapsOneStepEachWay)
{
    const int cases[][2] = {{-1, 3}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], NBossStage06::LoopPos(c[0])) << c[0];
}

// A turn: the move plays to its end, ToWait blends to the new still view, Wait holds it.
TEST_F(St6CameraTest, TurnPlaysTheMoveThenSettlesOnTheNewStillView)
{
    camera.Event_Reset();
    EXPECT_TRUE(camera.IsWait());
    camera.Event_Left();
    EXPECT_FALSE(camera.IsWait());
    const int moved = RunUntil("CCamera::ToWait", 400);
    // The 10-frame blend, then the 90 frames of the move.
    EXPECT_GE(moved, CkSt6CameraFrames(23));
    EXPECT_LE(moved, CkSt6CameraFrames(23) + 12);
    EXPECT_EQ(CamMotion(8), Work()->railMotion);
    EXPECT_EQ(1, Work()->interpolating);
    const int settled = RunUntil("CCamera::Wait", 100);
    EXPECT_GE(settled, 15);
    EXPECT_LE(settled, 17);
    EXPECT_TRUE(camera.IsWait());
    Frames(30);
    EXPECT_FLOAT_EQ(0.0f, CamCtrlMgr_GetCamMotionFrame());
    EXPECT_EQ(1, camera.m_Pos);
}

// A big attack stops at its stop frame and holds there; Second resumes where the
// attack's motion goes on and plays it to its end.
TEST_F(St6CameraTest, AttackStopsAtItsFrameAndResumes)
{
    camera.Event_Reset();
    camera.Event_DragonDoubleFirst();
    RunUntil("CCamera::Stop", 600);
    const float stopped = CamCtrlMgr_GetCamMotionFrame();
    EXPECT_GE(stopped, 440.0f);
    EXPECT_LT(stopped, 443.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(stopped, CamCtrlMgr_GetCamMotionFrame());
    camera.Event_DragonDoubleSecond();
    Frames(1);
    EXPECT_GT(CamCtrlMgr_GetCamMotionFrame(), 530.0f);
    const int rest = RunUntil("CCamera::ToWait", 200);
    EXPECT_LE(rest, CkSt6CameraFrames(14) - 530 + 2);
    RunUntil("CCamera::Wait", 40);
    EXPECT_EQ(CamMotion(6), Work()->railMotion);
}

TEST_F(St6CameraTest, MoveStopAtZeroStopsOnTheNextFrame)
{
    camera.MoveStop(0.0f);
    EXPECT_STREQ("CCamera::MoveStop", camera.m_State.cur.name);
    camera.Main();
    EXPECT_STREQ("CCamera::MoveStop", camera.m_State.cur.name);
    EXPECT_FALSE(camera.m_State.next.isNone);
    camera.Main();
    EXPECT_STREQ("CCamera::Stop", camera.m_State.cur.name);
}

// ToWait waits out a blend whoever began it; a reset abandons a move at once.
TEST_F(St6CameraTest, ToWaitWaitsForAnyBlendAndResetAbandonsAMove)
{
    camera.Event_Right();
    Frames(20);
    camera.Event_Reset();
    EXPECT_TRUE(camera.IsWait());
    EXPECT_EQ(CamMotion(6), Work()->railMotion);
    EXPECT_EQ(0, camera.m_Pos);
    camera.Event_ToWait();
    const int first = RunUntil("CCamera::Wait", 100);
    camera.Event_ToWait();
    Frames(5);
    pCamCtrlMgr->InitInterpParam(40.0f); // someone else's blend
    const int second = RunUntil("CCamera::Wait", 100);
    EXPECT_GE(second, 38);
    EXPECT_LT(first, 17);
}

TEST_F(St6CameraTest, EnemyLocksAtOnceWithItsSpeed)
{
    camera.Event_Enemy();
    EXPECT_TRUE(camera.IsEnemy());
    EXPECT_FALSE(camera.IsWait());
    EXPECT_EQ(CAMCTRL_MODE_ENMLOCK, CamCtrlMgr_GetCamCtrlMode());
    EXPECT_EQ(0, Work()->interpolating);
    EXPECT_FLOAT_EQ(0.5f, Work()->lockSpeedLimit);
    // Cancel eases into the lock from a rail.
    camera.Event_Reset();
    camera.m_State.ChangeState(CCamera::Cancel);
    EXPECT_EQ(CAMCTRL_MODE_ENMLOCK, CamCtrlMgr_GetCamCtrlMode());
    EXPECT_FALSE(camera.IsEnemy());
    EXPECT_EQ(1, Work()->interpolating);
    EXPECT_FLOAT_EQ(180.0f, Work()->interpDuration);
}

// Without a controller the events only move the camera's own states.
TEST_F(St6CameraTest, EventsWithoutAControllerPoseNothing)
{
    frame.Close();
    ASSERT_EQ(nullptr, pCamCtrlMgr);
    camera.Event_Left();
    EXPECT_EQ(1, camera.m_Pos);
    camera.Main();
    camera.Main();
    EXPECT_STREQ("CCamera::Move", camera.m_State.cur.name);
    camera.Event_LumpFirst();
    camera.Main();
    camera.Main();
    EXPECT_STREQ("CCamera::MoveStop", camera.m_State.cur.name);
    camera.Event_Enemy();
    EXPECT_TRUE(camera.IsEnemy());
}

// Each position's still view stands in front of the boss as the fight turns it there,
// at the cameras' height, looking at it; a turn's move goes the turn's quarter round the
// boss, never nearer it than the two views, and settles on the next position's view.
TEST_F(St6CameraTest, TheViewsStandBeforeTheBossAndTheTurnsGoRoundIt)
{
    constexpr float kBearingSlack = 100.0f; // angle units: about half a degree
    constexpr float kArcSag = 0.99f;        // an arc of straight pieces cuts its circle this little
    constexpr float kBack = 5.0f;           // angle units a frame's step may go against the turn
    for (int pos = 0; pos < NBossStage06::POSITIONS; ++pos) {
        SCOPED_TRACE("position " + std::to_string(pos));
        camera.m_Pos = pos;
        camera.m_State.ChangeState(CCamera::Wait);
        const View still = Seen();
        EXPECT_NEAR(0.0f, Turned(float(St6Boss_TurnAngle(pos)), Bearing(still.eye)), kBearingSlack)
            << "the still view at bearing " << Bearing(still.eye);
        EXPECT_GT(Across(still.eye), 300.0f);
        EXPECT_NEAR(CK_ST6_CAMERA_HEIGHT, still.eye.y, 1e-2f);
        EXPECT_NEAR(0.0f, Across(still.at), 1e-2f) << "it looks at the boss";
        for (const bool left : {true, false}) {
            SCOPED_TRACE(left ? "turning left" : "turning right");
            camera.m_Pos = pos;
            camera.m_State.ChangeState(CCamera::Wait);
            left ? camera.Event_Left() : camera.Event_Right();
            const int to = camera.m_Pos;
            const float way = Turned(float(St6Boss_TurnAngle(pos)), float(St6Boss_TurnAngle(to)));
            ASSERT_NEAR(16384.0f, std::fabs(way), 1.0f);
            float bearing = Bearing(still.eye), swept = 0.0f, nearest = Across(still.eye), against = 0.0f;
            for (int n = 0; n < 400 && !camera.IsWait(); ++n) {
                Frames(1);
                const View v = Seen();
                const float step = Turned(bearing, Bearing(v.eye));
                against = std::max(against, way > 0.0f ? -step : step);
                swept += step;
                bearing = Bearing(v.eye);
                nearest = std::min(nearest, Across(v.eye));
            }
            ASSERT_TRUE(camera.IsWait());
            const View settled = Seen();
            EXPECT_NEAR(0.0f, Turned(float(St6Boss_TurnAngle(to)), bearing), kBearingSlack)
                << "settled at bearing " << bearing;
            EXPECT_NEAR(way, swept, kBearingSlack) << "the way round";
            EXPECT_LE(against, kBack) << "a step back against the turn";
            EXPECT_GE(nearest, kArcSag * std::min(Across(still.eye), Across(settled.eye))) << "cut toward the boss";
        }
    }
}

// Every camera of the bank stands at every frame of its motion inside the fight's hall,
// clear of its walls, floor and ceiling, and sees all of it: no corner of the hall lies
// deeper along its view than its far plane.
TEST_F(St6CameraTest, EveryCameraStandsInTheHallAndReachesAllOfIt)
{
    const CkClosedHall hall = CkSt6Hall();
    constexpr float kClear = 50.0f;
    constexpr int kLooks = 10;
    for (int item = CK_ST6_FIRST_CAMERA; item <= CK_ST6_LAST_CAMERA; ++item) {
        ASSERT_EQ(1, pCamCtrlMgr->SetCamMotion(CK_ST6_CAMERA_BANK, item, 0, 0.0f, nullptr, 0)) << item;
        const int frames = CkSt6CameraFrames(item);
        for (int look = 0; look <= kLooks; ++look) {
            const int f = frames * look / kLooks;
            SCOPED_TRACE("camera " + std::to_string(item) + " at frame " + std::to_string(f));
            pCamCtrlMgr->SetCamMotionFrame(float(f), 0, 0.0f);
            const View v = Seen();
            EXPECT_LE(std::fabs(v.eye.x), hall.halfWidth - kClear);
            EXPECT_LE(v.eye.z, hall.nearZ - kClear);
            EXPECT_GE(v.eye.z, hall.farZ + kClear);
            EXPECT_GE(v.eye.y, hall.floorY + kClear);
            EXPECT_LE(v.eye.y, hall.topY - kClear);
            const float dx = v.at.x - v.eye.x, dy = v.at.y - v.eye.y, dz = v.at.z - v.eye.z;
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            ASSERT_GT(length, 1.0f);
            float deepest = 0.0f;
            for (float x : {-hall.halfWidth, hall.halfWidth})
                for (float y : {hall.floorY, hall.topY})
                    for (float z : {hall.farZ, hall.nearZ})
                        deepest = std::max(deepest,
                                           ((x - v.eye.x) * dx + (y - v.eye.y) * dy + (z - v.eye.z) * dz) / length);
            EXPECT_LE(deepest, v.far) << "the hall's deepest corner";
        }
    }
}
