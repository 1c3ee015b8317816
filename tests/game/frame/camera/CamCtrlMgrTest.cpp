// The camera controller over scripted neighbours on a manual frame step: modes,
// transitions against double-precision references, rails, locks, close-quarter
// poses, shakes, the cross-fade and the free functions.
#include "tests/game/frame/camera/CamTestKit.h"

#include "game/frame/app/GameMath.h"
#include "game/frame/app/PauseMgr.h"

#include <algorithm>

namespace {

// The blend of an eased transition at time t of `duration` frames.
double EaseRef(double t, double duration)
{
    // The duration must be above 0. For 10 frames h is 5: t = 2 gives (1 - cos 36°) / 2, about
    // 0.095; t = 5 takes the second branch and gives 0.5; t = 9 gives sin(72°) / 2 + 0.5, about
    // 0.976. The cast to int cuts the angle to whole units, 16384 to a quarter turn.
    const double h = duration * 0.5;
    return t < h ? (1.0 - std::cos(Rad(int(t / h * 16384.0)))) * 0.5 : std::sin(Rad(int((t - h) / h * 16384.0))) * 0.5 + 0.5;
}

// The unit vector from the camera to its target. It compares views whatever the target distance
// is, but the two points must differ.
KfVectorNNGL Direction(HyCamera* c)
{
    const KfVectorNNGL p = *c->GetPosition(), t = *c->GetTarget();
    const double d = Dist(p, t);
    return Vec(float((t.x - p.x) / d), float((t.y - p.y) / d), float((t.z - p.z) / d));
}

} // namespace

TEST(CamCtrlFree, AnswerNothingWithoutController)
{
    // These answers hold just while no controller exists, so the test stops here if one is left
    // over.
    ASSERT_EQ(pCamCtrlMgr, nullptr);
    // The 7s are markers: a function that has nothing to answer must leave the caller's vector and
    // matrix alone.
    KfVectorNNGL v = Vec(7, 7, 7);
    KfMatrixNNGL m;
    m.m[0] = 7.0f;
    EXPECT_EQ(CamCtrlMgr_GetCamCtrlMode(), 0);
    EXPECT_EQ(CamCtrlMgr_GetInterpFlag(), 0);
    EXPECT_EQ(CamCtrlMgr_GetCamPosition(&v), 0);
    EXPECT_EQ(CamCtrlMgr_GetCamTarget(&v), 0);
    EXPECT_EQ(CamCtrlMgr_GetCamUpVector(&v), 0);
    EXPECT_EQ(CamCtrlMgr_GetCamMatrix(&m), 0);
    EXPECT_EQ(m.m[0], 7.0f) << "matrix left untouched";
    EXPECT_VEC_NEAR(v, Vec(7, 7, 7), 0.0);
    EXPECT_EQ(CamCtrlMgr_GetCamMotionFrame(), 0.0f);
    EXPECT_EQ(CamCtrlMgr_GetMaxCamMotionFrame(), 0.0f);
    EXPECT_EQ(CamCtrlMgr_SetCamMotionFrame(3.0f, 0, 0.0f), 0);
    EXPECT_EQ(CamCtrlMgr_StartCrossFade(), 0);
    EXPECT_EQ(CamCtrlMgr_FinishCrossFade(), 0);
    EXPECT_EQ(CamCtrlMgr_IsShake(), 0);
    // These calls have no result to check. They are here to show that they return without a
    // controller.
    CamCtrlMgr_ExecCamMotionFrame();
    CamCtrlMgr_SetOffset(&v);
    CamCtrlMgr_SetShakeOffset(&v);
    CamCtrlMgr_SetCatchModeFrame(3.0f);
    // Without a camera the distance counts as very far, not as 0, so effects that weaken with
    // distance don't fire at full strength.
    EXPECT_EQ(GetCameraDistance(Vec(1, 2, 3)), 10000.0f);
    KfMatrixNNGL far;
    KfUnitMatrix(&far);
    CameraSwingPlayerDistance(far);
}

TEST_F(CamCtrlFixture, ConstructionBindsCamerasAndHoldsThePose)
{
    EXPECT_EQ(pCamCtrlMgr, ctrl);
    EXPECT_EQ(ctrl->m_MainCamera, cam5);
    EXPECT_EQ(ctrl->m_SecondCamera, cam4);
    // Both works start from the same values, because during a cross-fade the second one is stepped
    // as well.
    for (CCamCtrlMgr::CamCtrlWork* w : {&ctrl->m_MainWork, &ctrl->m_SecondWork}) {
        EXPECT_EQ(w->mode, CAMCTRL_MODE_FIX);
        EXPECT_EQ(w->modeFlag, 1);
        EXPECT_EQ(w->interpolating, 0);
        EXPECT_EQ(w->railMotion, nullptr);
        EXPECT_EQ(w->railSpeed, 1.0f);
        EXPECT_EQ(w->offsetSpeed, 1.0f);
        EXPECT_EQ(w->shakeOn, 0);
    }
    // Mode 1 holds the base pose: the origin, looking down -z with y up.
    PoseAt(Vec(5, 5, 5));
    // The camera was just moved to (5, 5, 5), so standing at the origin afterwards proves that the
    // mode sets the pose anew and doesn't merely leave it.
    ctrl->Main();
    EXPECT_VEC_NEAR(Pos(cam5), Vec(0, 0, 0), 1e-6);
    EXPECT_VEC_NEAR(Target(cam5), Vec(0, 0, -50), 1e-4);
    EXPECT_VEC_NEAR(*cam5->GetUpVector(), Vec(0, 1, 0), 1e-6);
    EXPECT_EQ(world.targetVectorCalls, 1);
    EXPECT_EQ(CamCtrlMgr_GetCamCtrlMode(), CAMCTRL_MODE_FIX);
}

TEST_F(CamCtrlFixture, PoseRoundTripsThroughPositionAndQuaternion)
{
    const KfVectorNNGL cases[][2] = {
        {Vec(1, 2, 3), Vec(40, 2, 3)}, {Vec(0, 0, 0), Vec(-3, 4, -12)}, {Vec(-5, 1, 8), Vec(-5, -30, 9)}};
    for (const auto& c : cases) {
        cam5->SetPosition(&c[0]);
        cam5->SetTarget(&c[1]);
        cam5->SetUpVector(0, 1, 0);
        // The direction is taken before the round trip because a position and a quaternion hold no
        // target distance. The first case starts with its target 39 units away and the second 13,
        // and both come back with 50.
        const KfVectorNNGL dir = Direction(cam5);
        KfVectorNNGL p;
        KfQuaternionNNGL q;
        ASSERT_EQ(ctrl->GetCamPosAndQuaternion(&p, &q), 1);
        EXPECT_VEC_NEAR(p, c[0], 1e-4);
        ctrl->SetCameraFromPosAndQuaternion(&p, &q);
        EXPECT_VEC_NEAR(Pos(cam5), c[0], 1e-4);
        EXPECT_VEC_NEAR(Direction(cam5), dir, 1e-5);
        EXPECT_NEAR(Dist(Pos(cam5), Target(cam5)), 50.0, 1e-3);
    }
}

TEST_F(CamCtrlFixture, RequestingTheCurrentModeStillResetsRailSpeedAndEnemyTarget)
{
    HyCameraMotion* m = Rail(50, Vec(0, 0, 0), Vec(0, 0, 0));
    // The last argument switches the enemy target on, so that there is something for the refused
    // request to reset.
    ASSERT_EQ(ctrl->StartCamMotion(m, 0, 0.0f, nullptr, 1), 1);
    EXPECT_EQ(W().enemyTarget, 1);
    W().railSpeed = 0.25f;
    // The answer is 0 because the mode is already running, but the rail speed and the enemy target
    // are reset before the request is turned down. Callers can't take 0 to mean that nothing
    // changed.
    EXPECT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_MOTION, 0, 0.0f), 0);
    EXPECT_EQ(W().railSpeed, 1.0f);
    EXPECT_EQ(W().enemyTarget, 0);
    EXPECT_EQ(W().enemyTargetReq, 0);
    EXPECT_EQ(W().mode, CAMCTRL_MODE_MOTION);
}

// Start looking along +x at the origin; ease over 10 frames onto a rail that looks
// along -z at (100, 0, 0), whose offset moves during the transition.
TEST_F(CamCtrlFixture, EasedTransitionFollowsTheReferenceAndReachesTheMovingEnd)
{
    HyCameraMotion* m = Rail(50, Vec(100, 0, 0), Vec(100, 0, 0));
    cam5->SetPosition(0, 0, 0);
    cam5->SetTarget(50, 0, 0);
    cam5->SetUpVector(0, 1, 0);
    ASSERT_EQ(ctrl->StartCamMotion(m, 1, 10.0f, nullptr, 0), 1);
    EXPECT_EQ(CamCtrlMgr_GetInterpFlag(), 1);
    EXPECT_VEC_NEAR(Pos(cam5), Vec(0, 0, 0), 1e-4) << "posed back at the start";
    float offsetY = 0.0f;
    for (int t = 0; t < 10; ++t) {
        // Moving the offset halfway shows that the end pose is worked out anew on each step. At t
        // = 4 the blend is about 0.345, so the camera jumps to y = 6 * 0.345, about 2.07, instead
        // of keeping to the line it began on.
        if (t == 4) {
            offsetY = 6.0f;
            const KfVectorNNGL o = Vec(0, offsetY, 0);
            ctrl->SetOffset(&o);
        }
        ctrl->Main();
        const double c = EaseRef(t, 10.0);
        EXPECT_VEC_NEAR(Pos(cam5), Vec(float(100.0 * c), float(offsetY * c), 0), 1e-3) << "t " << t;
        // A quarter turn about y: the view turns from +x to -z by 90 degrees x c. The
        // renderer's slerp is a fast approximation, within half a degree of the true one.
        const double a = kPi / 2 * c;
        EXPECT_VEC_NEAR(Direction(cam5), Vec(float(std::cos(a)), 0, float(-std::sin(a))), 1e-2) << "t " << t;
    }
    EXPECT_NEAR(EaseRef(5, 10), 0.5, 1e-12);
    // The tenth step uses the blend for t = 9, about 0.976, and then ends the transition. The
    // exact end pose therefore appears one step later, which is why Main is called again before it
    // is checked.
    EXPECT_EQ(W().interpolating, 0);
    ctrl->Main();
    EXPECT_VEC_NEAR(Pos(cam5), Vec(100, 6, 0), 1e-4);
    EXPECT_VEC_NEAR(Direction(cam5), Vec(0, 0, -1), 1e-5);
}

TEST_F(CamCtrlFixture, TransitionOfNoFramesPosesTheEndAtOnce)
{
    for (float frames : {0.0f, -3.0f}) {
        HyCameraMotion* m = Rail(50, Vec(20, 1, 2), Vec(20, 1, 2));
        PoseAt(Vec(0, 0, 0));
        ASSERT_EQ(ctrl->StartCamMotion(m, 1, frames, nullptr, 0), 1);
        // A duration of 0 or below must not reach the blend, which would divide by it. The end
        // pose is set inside the start call, before any step.
        EXPECT_EQ(W().interpolating, 0);
        EXPECT_VEC_NEAR(Pos(cam5), Vec(20, 1, 2), 1e-4);
        ctrl->Main();
        EXPECT_FALSE(std::isnan(Pos(cam5).x));
        EXPECT_VEC_NEAR(Pos(cam5), Vec(20, 1, 2), 1e-4);
        // Back to the fixed mode, so the second duration starts from the same mode as the first.
        ctrl->SetCamCtrlMode(CAMCTRL_MODE_FIX, 0, 0.0f);
    }
}

// Position x equals the motion frame.
TEST_F(CamCtrlFixture, RailHoldsBeforeACutAndCarriesItsOverrun)
{
    HyCameraMotion* m = Rail(120, Vec(0, 0, 0), Vec(120, 0, 0));
    ASSERT_EQ(ctrl->StartCamMotion(m, 0, 0.0f, nullptr, 0), 1);
    EXPECT_EQ(W().mode, CAMCTRL_MODE_MOTION);
    EXPECT_EQ(W().returnMode, 0) << "a rail started directly leaves the return mode";
    EXPECT_EQ(ctrl->GetMaxCamMotionFrame(), 120.0f);
    ASSERT_EQ(ctrl->EntryCamChangeFrame(100.0f), 1);
    // With a cut entered at frame 100, frame 99.5 would mix the shots on both sides of it, so the
    // pose is held at 99. Frame 100.5 lies past the cut and is shown as it is. The hold affects
    // the pose alone; the motion's own frame stays at 99.5.
    const struct {
        float frame, shown;
    } cases[] = {{50.0f, 50.0f}, {99.0f, 99.0f}, {99.5f, 99.0f}, {100.0f, 100.0f}, {100.5f, 100.5f}};
    for (const auto& c : cases) {
        m->SetFrame(c.frame);
        ctrl->Main();
        EXPECT_NEAR(Pos(cam5).x, c.shown, 1e-3) << c.frame;
        EXPECT_EQ(ctrl->GetCamMotionFrame(), c.frame) << "frame kept";
    }
    // Advance by the step times the rail speed.
    m->SetFrame(10.0f);
    W().railSpeed = 0.5f;
    ctrl->ExecCamMotionFrame();
    EXPECT_EQ(m->GetFrame(), 10.5f);
    W().railSpeed = 1.0f;
    // 119.5 + 2 = 121.5 passes the end at 120. The frame stops there and the remaining 1.5 is kept
    // for the next rail.
    m->SetFrame(119.5f);
    SetStep(2.0f);
    ctrl->ExecCamMotionFrame();
    EXPECT_EQ(m->GetFrame(), 120.0f);
    EXPECT_EQ(W().railOverrun, 1.5f);
    HyCameraMotion* next = Rail(60, Vec(0, 0, 0), Vec(60, 0, 0));
    ASSERT_EQ(ctrl->StartCamMotion(next, 0, 0.0f, nullptr, 0), 1);
    // The next rail starts 1.5 frames in, so no time is lost between two rails. The overrun is
    // used up by this, and the change frames of the old rail are dropped.
    EXPECT_EQ(next->GetFrame(), 1.5f);
    EXPECT_EQ(W().railOverrun, 0.0f);
    EXPECT_EQ(W().changeCount, 0);
    // Change frames: 32 at most.
    for (int i = 0; i < CAMCTRL_CHANGE_FRAMES; ++i)
        EXPECT_EQ(ctrl->EntryCamChangeFrame(float(i)), 1);
    // The list is full after the loop, so one more entry is turned down and not stored.
    EXPECT_EQ(ctrl->EntryCamChangeFrame(40.0f), 0);
    // A jump to a frame, at once or eased.
    EXPECT_EQ(CamCtrlMgr_SetCamMotionFrame(30.0f, 0, 0.0f), 1);
    EXPECT_NEAR(Pos(cam5).x, 30.0f, 1e-3);
    // The motion itself goes to frame 40 at once; what eases is the camera, which is still shown
    // at 30. While it eases, the motion's frame must stand still, or the end of the transition
    // would run away from it.
    EXPECT_EQ(CamCtrlMgr_SetCamMotionFrame(40.0f, 1, 10.0f), 1);
    EXPECT_EQ(W().interpolating, 1);
    EXPECT_NEAR(Pos(cam5).x, 30.0f, 1e-3) << "eased from where it was";
    ctrl->ExecCamMotionFrame();
    EXPECT_EQ(next->GetFrame(), 40.0f) << "no advance while easing";
}

TEST_F(CamCtrlFixture, MotionsFromBanksThatAreNotLoadedAreRefused)
{
    KfVectorNNGL offset = Vec(1, 2, 3);
    // A refused motion must leave no trace: the mode stays fixed and no transition begins, even
    // though ten frames of easing were asked for.
    EXPECT_EQ(ctrl->SetCamMotion(3, 0, 1, 10.0f, &offset, 1), 0);
    EXPECT_EQ(ctrl->SetCamOffsetMotion(3, 0, -1.0f, -1), 0);
    EXPECT_EQ(W().mode, CAMCTRL_MODE_FIX);
    EXPECT_EQ(W().interpolating, 0);
    EXPECT_EQ(ctrl->EntryCamChangeFrame(5.0f), 0) << "no rail motion";
    EXPECT_EQ(ctrl->SetCamMotionFrame(5.0f, 0, 0.0f), 0);
    // A null motion is refused in the same way as a bank that isn't loaded.
    EXPECT_EQ(ctrl->StartCamMotion(nullptr, 0, 0.0f, nullptr, 0), 0);
}

TEST_F(CamCtrlFixture, RailSpeedFollowsTheNearestZakoAndStopsForAttacks)
{
    ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_MOTION_ENMLOCK, 0, 0.0f), 1);
    // Entering the mode sets these two lengths.
    EXPECT_EQ(W().nearLength, 10.0f);
    EXPECT_EQ(W().farLength, 80.0f);
    const struct {
        float nearest;
        int attacks;
        float nearLength, farLength;
        // The speed rises from 0 at the near length to 1 at the far one and is held within that
        // range: (45 - 10) / (80 - 10) = 0.5. Any attack in the table stops the rail, however far
        // away the enemy is. With the lengths the wrong way round, 40 and 20, a distance of 30
        // still gives 0.
        float speed;
    } cases[] = {
        {5, 0, 10, 80, 0.0f},   {10, 0, 10, 80, 0.0f}, {45, 0, 10, 80, 0.5f},  {80, 0, 10, 80, 1.0f},
        {81, 0, 10, 80, 1.0f},  {45, 2, 10, 80, 0.0f}, {1e8f, 1, 10, 80, 0.0f}, {30, 0, 40, 20, 0.0f},
    };
    for (const auto& c : cases) {
        world.nearestZako = c.nearest;
        world.numAttack = c.attacks;
        CamCtrlMgr_SetEnmCamMotLength(c.nearLength, c.farLength);
        ctrl->Main();
        EXPECT_NEAR(W().railSpeed, c.speed, 1e-6) << c.nearest << " " << c.attacks;
    }
}

// Camera at the origin looking down -z: the view line is the z axis.
TEST_F(CamCtrlFixture, LockSetUpTakesTheOffsetFromTheViewLine)
{
    const struct {
        bool enemy;
        KfVectorNNGL centre;
        // The offset carries the centre back onto the view line, and each axis is judged by
        // itself: (2, 4, -40) gives up 2 in x but keeps its 4 in y. A centre 12 units to the side
        // keeps its full distance, and without an enemy there is no offset.
        KfVectorNNGL offset;
    } cases[] = {
        {true, Vec(5, 0, -40), Vec(-5, 0, 0)},      {true, Vec(1, 2.5f, -40), Vec(-1, -2.5f, 0)},
        {true, Vec(12, 0, -40), Vec(0, 0, 0)},      {true, Vec(2, 4, -40), Vec(-2, 0, 0)},
        {true, Vec(0, -3, -40), Vec(0, 0, 0)},      {false, Vec(5, 0, -40), Vec(0, 0, 0)},
    };
    for (const auto& c : cases) {
        // The lock takes its reference from the present view, so the base pose is restored and
        // stepped once before each case.
        ctrl->SetCamCtrlMode(CAMCTRL_MODE_FIX, 0, 0.0f);
        ctrl->Main();
        world.enemies.clear();
        if (c.enemy)
            world.enemies[0].pos = Vec(0, 0, -30);
        world.hasCentre = true;
        world.centre = c.centre;
        ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_ENMLOCK, 0, 0.0f), 1);
        EXPECT_VEC_NEAR(W().lockOffset, c.offset, 1e-5) << c.centre.x << " " << c.centre.y;
        if (c.enemy) {
            EXPECT_VEC_NEAR(W().lockRef, Vec(c.centre.x + c.offset.x, c.centre.y + c.offset.y, -40), 1e-5);
            EXPECT_NEAR(W().lockOffsetScale, 20.0f, 1e-4) << "nearest 30 less 10";
        } else {
            // Without an enemy the reference falls back to the point the base pose looks at, 50
            // units ahead, and the scale to a small value above 0.
            EXPECT_VEC_NEAR(W().lockRef, Vec(0, 0, -50), 1e-4);
            EXPECT_EQ(W().lockOffsetScale, 0.01f);
        }
        EXPECT_EQ(W().rotLimitOn, 1);
        EXPECT_EQ(W().rotLimit, 2048);
        EXPECT_EQ(W().lockSpeedLimit, 0.07f);
        EXPECT_EQ(W().railSpeedByDistance, 1);
        EXPECT_EQ(W().returnMode, CAMCTRL_MODE_FIX);
    }
}

TEST_F(CamCtrlFixture, RotationLimitHoldsTheLockAtTheLimitBothWays)
{
    W().lockRef = Vec(0, 0, -50);
    W().rotLimit = 2048; // 11.25 degrees
    const KfVectorNNGL origin = Vec(0, 0, 0);
    const struct {
        bool on;
        double degrees, held;
    } cases[] = {{true, 30, 11.25}, {true, -30, -11.25}, {true, 5, 5}, {true, -11, -11}, {false, 30, 30}};
    for (const auto& c : cases) {
        W().rotLimitOn = c.on ? 1 : 0;
        // Angle 0 looks down -z and positive angles turn towards +x. The atan2 below undoes
        // exactly this, so both signs can be compared in degrees.
        const double a = c.degrees * kPi / 180.0;
        KfVectorNNGL e = Vec(float(40 * std::sin(a)), 3.0f, float(-40 * std::cos(a)));
        ctrl->CalcEnmLockRotLimit(&e, &origin);
        const double got = std::atan2(double(e.x), -double(e.z)) * 180.0 / kPi;
        EXPECT_NEAR(got, c.held, 0.02) << c.degrees;
        // The limit turns the point about the vertical axis. Its horizontal distance of 40 and its
        // height of 3 must come through unchanged.
        EXPECT_NEAR(std::hypot(double(e.x), double(e.z)), 40.0, 1e-3);
        EXPECT_EQ(e.y, 3.0f);
    }
}

TEST_F(CamCtrlFixture, LockEasesItsSpeedUpToTheLimit)
{
    ctrl->Main();
    world.enemies[0].pos = Vec(10, 0, -80);
    world.hasCentre = true;
    world.centre = Vec(10, 0, -80);
    ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_ENMLOCK, 0, 0.0f), 1);
    // The centre lies too far off the view line for an offset, so the goal of the lock is the
    // centre itself.
    EXPECT_VEC_NEAR(W().lockOffset, Vec(0, 0, 0), 0.0);
    // The reference run starts at the point the base pose looks at, with no speed.
    double lx = 0, lz = -50, speed = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        ctrl->Main();
        // Faster while the goal is 2 units or more away, slower once nearer.
        speed = std::hypot(10 - lx, -80 - lz) >= 2.0 ? std::min(speed + 0.001, 0.07) : std::max(speed - 0.01, 0.0);
        // Each frame covers a share of the way that is left. The first share is 0.001, so x goes
        // from 0 to 0.01 and z from -50 to -50.03. At 0.001 a frame the limit of 0.07 takes 70
        // frames.
        lx += (10 - lx) * speed;
        lz += (-80 - lz) * speed;
        ASSERT_NEAR(W().lockSpeed, speed, 1e-5) << frame;
        EXPECT_VEC_NEAR(W().lookAt, Vec(float(lx), 0, float(lz)), 2e-3) << frame;
    }
    EXPECT_VEC_NEAR(Target(cam5), W().lookAt, 1e-4);
    EXPECT_VEC_NEAR(Pos(cam5), Vec(0, 0, 0), 1e-6) << "from the base position";
    // Nothing left to lock on: back to the return mode over 10 frames.
    world.enemies.clear();
    // One step without enemies is enough to give up the lock.
    ctrl->Main();
    EXPECT_EQ(W().mode, CAMCTRL_MODE_FIX);
    EXPECT_EQ(W().interpolating, 1);
    EXPECT_EQ(W().interpDuration, 10.0f);
}

// A quick lock speed set at once on a slow frame's long step (4 frames): the look-at
// point reaches its goal and stays there, never past it.
TEST_F(CamCtrlFixture, AQuickLockOnALongStepStopsAtItsGoal)
{
    ctrl->Main();
    world.enemies[0].pos = Vec(10, 0, -80);
    world.hasCentre = true;
    world.centre = Vec(10, 0, -80);
    ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_ENMLOCK, 0, 0.0f), 1);
    // The first call raises the limit and the second sets the present speed, which skips the slow
    // build-up that the test above follows.
    CamCtrlMgr_SetEnmLockCamSpeed(0.6f);
    CamCtrlMgr_SetEnmLockNowCamSpeed(0.6f);
    // A speed of 0.6 over 4 frames would be 2.4 times the way left. Starting about 31.6 units off,
    // the look-at point would land about 44 units beyond its goal and swing wider on each step.
    // Held to the whole way, it arrives on the first step, which the loop already demands.
    SetStep(4.0f);
    for (int frame = 1; frame <= 20; ++frame) {
        ctrl->Main();
        ASSERT_LE(std::hypot(W().lookAt.x - 10.0, W().lookAt.z + 80.0), 1e-3) << frame;
    }
    EXPECT_VEC_NEAR(Target(cam5), Vec(10, 0, -80), 1e-3);
}

TEST_F(CamCtrlFixture, EnemyTargetGlidesOutAndBack)
{
    HyCameraMotion* m = Rail(500, Vec(0, 0, 0), Vec(0, 0, 0));
    world.enemies[0].pos = Vec(20, 0, -10);
    world.hasCentre = true;
    world.centre = Vec(20, 0, -10);
    ASSERT_EQ(ctrl->StartCamMotion(m, 0, 0.0f, nullptr, 1), 1);
    // The enemy target uses a lower speed limit than the 0.07 of the lock mode, so the view drifts
    // and doesn't snap.
    EXPECT_EQ(W().lockSpeedLimit, 0.01f);
    for (int i = 0; i < 300; ++i)
        ctrl->Main();
    EXPECT_GT(W().enemyTargetOffset.x, 10.0f);
    // The offset is added to the rail's own target, which stays at z = -10, while the camera's
    // position still belongs to the rail.
    EXPECT_VEC_NEAR(Target(cam5), Vec(W().enemyTargetOffset.x, 0, -10), 1e-3);
    CamCtrlMgr_ReqCamMotEnmTgt(0);
    EXPECT_EQ(W().enemyTarget, 1) << "the flag stays until the target is back";
    int frames = 0;
    // The count of 5000 keeps the test from hanging if the target never comes back.
    while (W().enemyTarget && frames < 5000) {
        ctrl->Main();
        ++frames;
    }
    EXPECT_EQ(W().enemyTarget, 0);
    EXPECT_LE(Dist(W().enemyTargetOffset, Vec(0, 0, 0)), 2.0f);
    // Getting back has to take a while. If the offset were simply cleared, the loop would end
    // after one step.
    EXPECT_GT(frames, 10);
}

TEST_F(CamCtrlFixture, OffsetMotionEndsAtItsEndFrameAndStaysOutOfWalls)
{
    for (float end : {-1.0f, 30.0f}) {
        Settle();
        HyCameraMotion* m = Rail(120, Vec(0, 0, 0), Vec(0, 0, 0));
        ASSERT_EQ(ctrl->StartCamOffsetMotion(m, end, CAMCTRL_MODE_FIX), 1);
        EXPECT_EQ(W().mode, CAMCTRL_MODE_OFFSET_MOTION);
        // An end frame of -1 means the motion's last one, 120 - 1 = 119.
        const float stop = end == -1.0f ? 119.0f : 30.0f;
        int frames = 0;
        while (W().mode == CAMCTRL_MODE_OFFSET_MOTION && frames < 300) {
            // The motion is moved on first and the controller stepped after it, so the step that
            // sees the end frame is also the one that leaves the mode.
            ctrl->ExecCamMotionFrame();
            ctrl->Main();
            ++frames;
        }
        EXPECT_EQ(m->GetFrame(), stop) << end;
        EXPECT_EQ(W().mode, CAMCTRL_MODE_FIX);
        EXPECT_EQ(W().interpolating, 1);
        EXPECT_EQ(W().interpDuration, 20.0f);
    }
    // The camera 30 units behind its target along the view; contact puts it at the sphere.
    HyCameraMotion* m = Rail(120, Vec(0, 0, 0), Vec(0, 0, 0));
    Settle();
    // The saved pose is moved away from the base, so the sweep's start can be recognised as the
    // saved position.
    W().savedPos = Vec(3, 0, 0);
    KfSetQuaternion(&W().savedRot, 0, 0, 0, 1);
    ctrl->Main();
    ctrl->StartCamOffsetMotion(m, -1.0f, -1);
    // A return mode of -1 stands for the controller's present return mode.
    EXPECT_EQ(W().offsetReturnMode, W().returnMode);
    world.contact = true;
    world.contactAt = Vec(1, 2, 3);
    ctrl->Main();
    // This must stop the test when no sweep was made, because back() on an empty list is
    // undefined.
    ASSERT_FALSE(world.sweeps.empty());
    EXPECT_VEC_NEAR(world.sweeps.back().first, Vec(3, 0, 0), 1e-4);
    KfVectorNNGL p, t, up;
    ASSERT_EQ(CamCtrlMgr_GetCamPosition(&p), 1);
    ASSERT_EQ(CamCtrlMgr_GetCamTarget(&t), 1);
    ASSERT_EQ(CamCtrlMgr_GetCamUpVector(&up), 1);
    EXPECT_VEC_NEAR(p, Vec(1, 2, 3), 1e-4);
    EXPECT_NEAR(Dist(p, t), 30.0, 1e-3);
    // The camera moves to the contact point and the target moves with it, 30 units ahead: 3 - 30 =
    // -27. The view direction stays as it was, and the corrected position is the one remembered as
    // the previous one.
    EXPECT_VEC_NEAR(t, Vec(1, 2, -27), 1e-3);
    EXPECT_VEC_NEAR(up, Vec(0, 1, 0), 1e-5);
    EXPECT_VEC_NEAR(W().prevPos, Vec(1, 2, 3), 1e-4);
}
