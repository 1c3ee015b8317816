// Close-quarter camera modes, the camera shake, the cross-fade of two works, pause and
// the end of the event script, and camera cuts.
#include "tests/game/frame/camera/CamTestKit.h"

#include "game/frame/app/GameMath.h"
#include "game/frame/app/PauseMgr.h"

namespace {

KfVectorNNGL Sub(const KfVectorNNGL& a, const KfVectorNNGL& b) { return Vec(a.x - b.x, a.y - b.y, a.z - b.z); }

// Where the camera sits in the grab modes: at the grip point, the grab offset (along z)
// turned to look from the reference node through the grip.
KfVectorNNGL GrabRef(const KfVectorNNGL& a, const KfVectorNNGL& b, const KfVectorNNGL& ref, double rate, double offset)
{
    // Rate 0 gives a and rate 1 gives b. Between x = -1 and x = 1, a rate of 0.3 gives -1 + 2 *
    // 0.3 = -0.4.
    const double px = a.x + (b.x - a.x) * rate, py = a.y + (b.y - a.y) * rate, pz = a.z + (b.z - a.z) * rate;
    const double dx = px - ref.x, dy = py - ref.y, dz = pz - ref.z;
    // The reference node must not lie on the grip point, or this length is 0. For the grip (0, 0,
    // -10) and the node (0, -1, -13) it is the root of 10, about 3.162, and an offset of 4 puts
    // the camera at about (0, 1.265, -6.205).
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    return Vec(float(px + offset * dx / l), float(py + offset * dy / l), float(pz + offset * dz / l));
}

} // namespace

// Fixture for the tests that judge a pose against the base pose. SetUp steps the controller once,
// so modes that remember where the camera stood start from a known place; ShakeTest builds on the
// same state.
class CloseQuarterTest : public CamCtrlFixture {
protected:
    void SetUp() override
    {
        CamCtrlFixture::SetUp();
        ctrl->Main(); // the base pose: the origin, looking down -z
    }
    // Tests that check a final pose pass 150 frames or more, which leaves the camera time to come
    // within the tolerance of its goal.
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            ctrl->Main();
    }
    // Nodes 27 and 38 are the two ends of the grip, 31 is the reference node the camera looks at,
    // and 1 serves the up vector that points away from the body. The current and the end pose
    // start out equal; a test that must tell them apart overwrites one of them.
    ScriptedNeighbours::Enemy Gripper(uint32_t flags)
    {
        ScriptedNeighbours::Enemy e;
        e.flags = flags;
        for (auto* nodes : {&e.nodes, &e.endNodes}) {
            (*nodes)[27] = Vec(-1, 0, -10);
            (*nodes)[38] = Vec(1, 0, -10);
            (*nodes)[31] = Vec(0, -1, -13);
            (*nodes)[1] = Vec(0, -3, -11);
        }
        return e;
    }
};

TEST_F(CloseQuarterTest, GripsSwapForMirroredZakoButNotForTheBoss)
{
    const struct {
        int slot;
        uint32_t flags;
        // For an unmirrored enemy, 0.3 gives x = -0.4. Mirrored, the ends trade places and the
        // same rate gives 1 - 2 * 0.3 = 0.4, while 0.7 gives 1 - 2 * 0.7 = -0.4. The boss slot
        // ignores the mirror flag.
        float rate;
        double nearer; // x of the grip point
    } cases[] = {
        {3, CAMCTRL_ENEMY_CATCHING, 0.3f, -0.4},
        {3, CAMCTRL_ENEMY_CATCHING | CAMCTRL_ENEMY_MIRROR, 0.3f, 0.4},
        {3, CAMCTRL_ENEMY_CATCHING | CAMCTRL_ENEMY_MIRROR, 0.7f, -0.4},
        {CAMCTRL_BOSS_SLOT, CAMCTRL_ENEMY_CATCHING | CAMCTRL_ENEMY_MIRROR, 0.3f, -0.4},
    };
    for (const auto& c : cases) {
        // Asking for the mode already running answers 0, so without going back to the fixed mode
        // the assertion on the mode change would fail from the second case on.
        ctrl->SetCamCtrlMode(CAMCTRL_MODE_FIX, 0, 0.0f);
        world.enemies.clear();
        world.enemies[c.slot] = Gripper(c.flags);
        world.numCatched = 1;
        ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_CATCH, 0, 0.0f), 1);
        // Entering the mode puts the hand rate back to 0.5, whatever the previous case left, so a
        // rate has to be set after the switch.
        EXPECT_EQ(W().handRate, 0.5f);
        EXPECT_VEC_NEAR(W().grabOffset, Vec(0, 0, 4), 0.0);
        CamCtrlMgr_SetShakeHandRate(c.rate);
        CamCtrlMgr_SetShakeCalcType(CAMSHAKE_CALC_WORLD_UP);
        Run(150);
        const bool mirrored = c.slot != CAMCTRL_BOSS_SLOT && (c.flags & CAMCTRL_ENEMY_MIRROR);
        const KfVectorNNGL first = mirrored ? Vec(1, 0, -10) : Vec(-1, 0, -10);
        const KfVectorNNGL second = mirrored ? Vec(-1, 0, -10) : Vec(1, 0, -10);
        const KfVectorNNGL want = GrabRef(first, second, Vec(0, -1, -13), c.rate, 4.0);
        // The value in the table counts just by its sign. The reference node has x = 0, so the
        // offset pushes the camera further out on the side where the grip point already lies.
        EXPECT_EQ(want.x > 0, c.nearer > 0) << "the camera sits on the side of the nearer hand";
        EXPECT_VEC_NEAR(Pos(cam5), want, 1e-3) << c.slot << " " << c.flags << " " << c.rate;
        EXPECT_VEC_NEAR(Target(cam5), Vec(0, -1, -13), 1e-3);
        EXPECT_VEC_NEAR(*cam5->GetUpVector(), Vec(0, 1, 0), 1e-3);
    }
}

// Mode 4 up vectors: world up, away from node 1, and across the grip.
TEST_F(CloseQuarterTest, CatchUpVectorByCalculation)
{
    world.enemies[0] = Gripper(CAMCTRL_ENEMY_CATCHING);
    world.numCatched = 1;
    ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_CATCH, 0, 0.0f), 1);
    // With the hand rate at its starting 0.5 the grip point is the middle, (0, 0, -10), and the
    // camera comes to about (0, 1.265, -6.205).
    const KfVectorNNGL p = GrabRef(Vec(-1, 0, -10), Vec(1, 0, -10), Vec(0, -1, -13), 0.5, 4.0);
    // About (0, 4.265, 4.795), of length 6.42, so the expected up vector is about (0, 0.665,
    // 0.747).
    const KfVectorNNGL fromBody = Sub(p, Vec(0, -3, -11));
    const double lb = Dist(fromBody, Vec(0, 0, 0));
    // (R - P) x (B - A) with R - P = (0, -1 - py, -13 - pz) and B - A = (2, 0, 0).
    const double ry = -1.0 - p.y, rz = -13.0 - p.z;
    // With ry about -2.265 and rz about -6.795 the product is (0, -13.59, 4.53). Scaled to length
    // 1 it is about (0, -0.949, 0.316): the order of the factors decides the sign, and here up
    // points below the horizon.
    const double cx = 0, cy = rz * 2, cz = -ry * 2, lc = std::hypot(cy, cz);
    const struct {
        eCamShakeCalcType type;
        KfVectorNNGL up;
    } cases[] = {
        {CAMSHAKE_CALC_WORLD_UP, Vec(0, 1, 0)},
        {CAMSHAKE_CALC_NODE1, Vec(float(fromBody.x / lb), float(fromBody.y / lb), float(fromBody.z / lb))},
        {CAMSHAKE_CALC_GRIP, Vec(float(cx), float(cy / lc), float(cz / lc))},
    };
    // The mode is not entered again between the cases, so a new calculation type has to take
    // effect while the mode runs.
    for (const auto& c : cases) {
        CamCtrlMgr_SetShakeCalcType(c.type);
        Run(150);
        EXPECT_VEC_NEAR(*cam5->GetUpVector(), c.up, 1e-3) << c.type;
    }
    // Without catching enemies the pose holds.
    world.numCatched = 0;
    const KfVectorNNGL held = Pos(cam5);
    // The grip end goes far away, so a controller that still followed the enemy would visibly move
    // the camera.
    world.enemies[0].nodes[27] = Vec(-30, 0, 0);
    Run(5);
    EXPECT_VEC_NEAR(Pos(cam5), held, 1e-6);
}

TEST_F(CloseQuarterTest, JumpFollowsTheEndPoseAndGoesBackWithoutJumpers)
{
    auto e = Gripper(CAMCTRL_ENEMY_JUMPING);
    // The grip ends differ between the poses: y = 2 in the end pose, y = 0 in the current one. The
    // expected camera, about (0, 4.828, -7.172), can therefore come from the end pose alone.
    e.endNodes[27] = Vec(-1, 2, -10);
    e.endNodes[38] = Vec(1, 2, -10);
    world.enemies[5] = e;
    world.numJump = 1;
    ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_JUMP, 0, 0.0f), 1);
    Run(300);
    EXPECT_VEC_NEAR(Pos(cam5), GrabRef(Vec(-1, 2, -10), Vec(1, 2, -10), Vec(0, -1, -13), 0.5, 4.0), 1e-3);
    EXPECT_VEC_NEAR(Target(cam5), Vec(0, -1, -13), 1e-3) << "the reference node in its current pose";
    // One step without jumpers is enough to leave the mode. The way back to the fixed mode is
    // eased, not cut.
    world.numJump = 0;
    ctrl->Main();
    EXPECT_EQ(W().mode, CAMCTRL_MODE_FIX);
    EXPECT_EQ(W().interpolating, 1);
    EXPECT_EQ(W().interpDuration, 30.0f);
}

TEST_F(CloseQuarterTest, PushDownLowersTheCameraOnItsCurve)
{
    world.numPushDown = 1;
    world.hasPushDownFirst = true;
    world.pushDownFirst = Vec(0, -5, -20);
    ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_PUSHDOWN, 0, 0.0f), 1);
    const float rates[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (float r : rates) {
        // The rate stands still for the 400 frames, so what is compared is the settled height and
        // not the path to it.
        world.pushDownRate = r;
        Run(400);
        // The curve is steepest in the middle and flat at both ends. Rate 0 gives 0, 0.25 gives
        // 0.5 - sin(45°) / 2 = 0.146, 0.5 gives 0.5, and 1 gives 1. The camera goes down by ten
        // times that, so a rate of 0.25 stands for y = -1.46.
        const double e = r > 0.5f ? std::sin(Rad(int((r - 0.5) * 2 * 16384))) * 0.5 + 0.5
                                  : 0.5 - std::sin(Rad(int((0.5 - r) * 2 * 16384))) * 0.5;
        EXPECT_NEAR(Pos(cam5).y, -10.0 * e, 1e-3) << r;
        EXPECT_VEC_NEAR(Target(cam5), Vec(0, -5, -20), 1e-3);
    }
    // The attack that follows: 13 below the base, up vector across the view.
    world.numPushDownAttack = 1;
    world.hasPushDownAttackCentre = true;
    world.pushDownAttackCentre = Vec(0, -13, -30);
    ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_PUSHDOWN_ATTACK, 1, 10.0f), 1);
    // The end pose must be known as soon as the transition is requested, before any step. It keeps
    // the base x and z and takes the height alone from the attack.
    EXPECT_VEC_NEAR(W().endPos, Vec(0, -13, 0), 1e-3) << "end pose of the transition";
    Run(200);
    EXPECT_VEC_NEAR(Pos(cam5), Vec(0, -13, 0), 1e-3);
    EXPECT_VEC_NEAR(Target(cam5), Vec(0, -13, -30), 1e-3);
}

TEST_F(CloseQuarterTest, UpVectorAcrossTheViewAndAlongAVerticalOne)
{
    const struct {
        KfVectorNNGL to;
        KfVectorNNGL up;
    } cases[] = {
        {Vec(0, 0, -10), Vec(0, 1, 0)},
        {Vec(0, -10, -10), Vec(0, float(std::sqrt(0.5)), float(-std::sqrt(0.5)))},
        {Vec(10, 10, 0), Vec(float(-std::sqrt(0.5)), float(std::sqrt(0.5)), 0)},
        // Straight down there is no vertical plane: the camera's own up stays.
        {Vec(0, -10, 0), Vec(0, 0.6f, 0.8f)},
    };
    // The camera's own up vector is chosen unlike the world's, so the fallback of the last case
    // can be told apart. It has length 1 and is perpendicular to the view: -8 * 0.6 + 6 * 0.8 = 0.
    cam5->SetPosition(0, 0, 0);
    cam5->SetTarget(0, -8, 6);
    cam5->SetUpVector(0, 0.6f, 0.8f);
    for (const auto& c : cases) {
        KfVectorNNGL up;
        const KfVectorNNGL from = Vec(0, 0, 0);
        ctrl->CalcCamUpVector(&up, &from, &c.to);
        // A vertical view has no horizontal part, and scaling by that zero length would give NaN.
        EXPECT_FALSE(std::isnan(up.x));
        EXPECT_VEC_NEAR(up, c.up, 1e-5) << c.to.x << " " << c.to.y << " " << c.to.z;
    }
}

TEST_F(CloseQuarterTest, ThrowSamplesNoEarlierThanTheCatchFrame)
{
    world.throwing = true;
    world.throwNodes = {{27, Vec(-1, 0, -10)}, {38, Vec(1, 0, -10)}, {31, Vec(0, -1, -13)}};
    ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_THROW, 0, 0.0f), 1);
    // The frame asked for is the larger of the two: 12 against 8 gives 12, and 12 against 20 gives
    // 20.
    const struct {
        float catchFrame, enemyFrame, asked;
    } cases[] = {{12, 8, 12}, {12, 20, 20}, {0, 0, 0}};
    for (const auto& c : cases) {
        CamCtrlMgr_SetCatchModeFrame(c.catchFrame);
        world.throwFrame = c.enemyFrame;
        world.throwFramesAsked.clear();
        ctrl->Main();
        // Three samples a step, one for each grip end and one for the reference node, all taken at
        // the same frame.
        ASSERT_EQ(world.throwFramesAsked.size(), 3u);
        for (float f : world.throwFramesAsked)
            EXPECT_EQ(f, c.asked);
    }
    Run(150);
    EXPECT_VEC_NEAR(Pos(cam5), GrabRef(Vec(-1, 0, -10), Vec(1, 0, -10), Vec(0, -1, -13), 0.5, 4.0), 1e-3);
}

TEST_F(CloseQuarterTest, LynchLooksAtItsCentreFromWhereItStarted)
{
    world.numLynch = 2;
    world.hasLynchCentre = true;
    world.lynchCentre = Vec(4, 0, -20);
    ASSERT_EQ(ctrl->SetCamCtrlMode(CAMCTRL_MODE_LYNCH, 1, 10.0f), 1);
    // The position and up vector are saved on entry. The end position equals the saved one, so
    // this mode turns the camera without moving it.
    EXPECT_VEC_NEAR(W().lynchPos, Vec(0, 0, 0), 1e-5);
    EXPECT_VEC_NEAR(W().lynchUp, Vec(0, 1, 0), 1e-5);
    EXPECT_VEC_NEAR(W().endPos, Vec(0, 0, 0), 1e-4);
    Run(300);
    EXPECT_VEC_NEAR(Target(cam5), Vec(4, 0, -20), 1e-3);
    EXPECT_VEC_NEAR(Pos(cam5), Vec(0, 0, 0), 1e-5);
    // Back to the rail mode it came from.
    EXPECT_EQ(ctrl->SetNextCamCtrlMode(0, 0.0f), 1);
    EXPECT_EQ(W().mode, CAMCTRL_MODE_FIX);
    // The call passes 0.0f, yet the transition back gets 30 frames, the same as the way back from
    // the jump mode.
    EXPECT_EQ(W().interpDuration, 30.0f);
}

// ---------------------------------------------------------------------------
// Shake. The camera holds the base pose at the origin looking down -z: its own x axis
// is the world's -x, its own z the view direction (world -z), and the displacement is
// the camera's position.

namespace {

// Turns a displacement in the camera's own axes into world coordinates: (1, 2, 3) becomes (-1, 2,
// -3).
KfVectorNNGL Local(double x, double y, double z) { return Vec(float(-x), float(y), float(-z)); }

} // namespace

// The fixed mode poses the camera at the origin again on each step, so a position read after Main
// is the displacement of that one frame, with nothing carried over.
class ShakeTest : public CloseQuarterTest {
protected:
    // The next four draws of the shake's stream, replayed from its state.
    static void Draws(float r[4])
    {
        // Drawing moves the stream on. Unless the state is put back, the controller's next step
        // would draw later numbers than the ones predicted here. The tests use the first three,
        // for x, y and z.
        const uint64_t state = _kf_random_seed;
        for (int i = 0; i < 4; ++i)
            r[i] = KfRandom(2.0f) - 1.0f;
        KfRandomSeed(state);
    }
};

TEST_F(ShakeTest, RandomTypesFadeOrGrowWithTheSeededStream)
{
    const KfVectorNNGL amp = Vec(1.0f, 2.0f, 3.0f);
    // Type 1 comes last because the checks after the loop look at what it leaves behind.
    for (int type : {0, 1}) {
        ASSERT_EQ(ctrl->SetShake(&amp, 10.0f, 0, type, 0.0f), 1);
        for (int t = 0; t < 10; ++t) {
            float r[4];
            Draws(r);
            ctrl->Main();
            // Over the ten frames g falls from 1 to 0.1. Type 0 scales by g itself, while type 1
            // scales by 1 - g and so climbs from 0 to 0.9.
            const double g = (10.0 - t) / 10.0, k = type == 0 ? g : 1.0 - g;
            EXPECT_VEC_NEAR(Pos(cam5), Local(k * 1 * r[0], k * 2 * r[1], k * 3 * r[2]), 1e-4)
                << "type " << type << " t " << t;
        }
    }
    // A growing shake then shakes at full strength for ever.
    EXPECT_EQ(W().shakeOn, 1);
    EXPECT_EQ(W().shakeType, 0);
    // The query answers 0 for a shake without end, although the shake is on. The duration of -1
    // below marks such a shake, and null is accepted for the values the caller doesn't want.
    EXPECT_EQ(CamCtrlMgr_IsShake(), 0);
    float duration = 0.0f;
    EXPECT_EQ(ctrl->GetShakeParam(nullptr, &duration, nullptr, nullptr), 1);
    EXPECT_EQ(duration, -1.0f);
    float r[4];
    Draws(r);
    ctrl->Main();
    EXPECT_VEC_NEAR(Pos(cam5), Local(r[0], 2 * r[1], 3 * r[2]), 1e-4);
    // Duration 0 cancels it.
    ASSERT_EQ(ctrl->SetShake(&amp, 0.0f, 0, 0, 0.0f), 1);
    ctrl->Main();
    EXPECT_VEC_NEAR(Pos(cam5), Vec(0, 0, 0), 1e-6);
    EXPECT_EQ(W().shakeOn, 0);
}

TEST_F(ShakeTest, SwingTypesFollowTheirCurves)
{
    const KfVectorNNGL amp = Vec(1.0f, 2.0f, 0.5f);
    const struct {
        int type;
        // A full turn is 65536. Type 2 makes three turns (196608) and fades with g; type 3 makes
        // one turn at full size; type 7 leaves the camera in place but still runs its time out.
        // For type 3 at t = 4, g is 0.75, the angle is 270 degrees and the curve gives -1.
        double (*curve)(double g);
    } cases[] = {
        {2, [](double g) { return g * std::sin(Rad(int(g * 196608))); }},
        {3, [](double g) { return std::sin(Rad(int(g * 65536))); }},
        {7, [](double) { return 0.0; }},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ctrl->SetShake(&amp, 16.0f, 0, c.type, 0.0f), 1);
        EXPECT_EQ(CamCtrlMgr_IsShake(), 1);
        for (int t = 0; t < 16; ++t) {
            ctrl->Main();
            const double s = c.curve((16.0 - t) / 16.0);
            EXPECT_VEC_NEAR(Pos(cam5), Local(s, 2 * s, 0.5 * s), 1e-4) << c.type << " " << t;
        }
        EXPECT_EQ(W().shakeOn, 0);
        EXPECT_EQ(CamCtrlMgr_IsShake(), 0);
    }
}

TEST_F(ShakeTest, HeartbeatBeatsTwiceEveryEightyFourFrames)
{
    const KfVectorNNGL amp = Vec(1.0f, 0.0f, 0.0f);
    ASSERT_EQ(ctrl->SetShake(&amp, -1.0f, 0, 4, 0.0f), 1);
    for (int frame = 1; frame <= 170; ++frame) {
        ctrl->Main();
        const int t = frame % 84 == 0 ? 84 : frame % 84;
        // Still until frame 60, then two beats of 12 frames, each with n falling from 1. The
        // 131072 below is two turns, so at frame 65 n is 7/12, the angle is 420 degrees and x is
        // about -0.505. The run of 170 frames covers two whole periods and the start of a third.
        const double n = t < 60 ? 0.0 : t < 72 ? (72.0 - t) / 12.0 : t < 84 ? (84.0 - t) / 12.0 : 0.0;
        EXPECT_NEAR(Pos(cam5).x, -n * std::sin(Rad(int(n * 131072))), 1e-4) << frame;
    }
}

TEST_F(ShakeTest, DelayWaitsAndOffsetMotionOnlyRunsTheClock)
{
    const KfVectorNNGL amp = Vec(1.0f, 1.0f, 1.0f);
    ASSERT_EQ(ctrl->SetShake(&amp, 30.0f, 0, 0, 20.0f), 1);
    for (int frame = 1; frame <= 20; ++frame) {
        ctrl->Main();
        EXPECT_VEC_NEAR(Pos(cam5), Vec(0, 0, 0), 0.0) << frame;
    }
    // The shake's own clock waits for the delay to pass, so none of the 30 frames is lost to it.
    // Frame 21 is the first to move the camera.
    EXPECT_EQ(W().shakeTime, 0.0f);
    ctrl->Main();
    EXPECT_GT(Dist(Pos(cam5), Vec(0, 0, 0)), 0.0);
    EXPECT_EQ(W().shakeTime, 1.0f);

    // The offset motion starts from the shaken pose and keeps it.
    HyCameraMotion* m = Rail(120, Vec(0, 0, 0), Vec(0, 0, 0));
    const KfVectorNNGL shaken = Pos(cam5);
    ASSERT_EQ(ctrl->StartCamOffsetMotion(m, -1.0f, CAMCTRL_MODE_FIX), 1);
    // The clock must go on to 2 while the random state stays equal: this mode lets the shake time
    // pass but neither draws numbers nor moves the camera.
    const uint64_t state = _kf_random_seed;
    ctrl->Main();
    EXPECT_VEC_NEAR(Pos(cam5), shaken, 1e-5);
    EXPECT_EQ(W().shakeTime, 2.0f);
    EXPECT_EQ(_kf_random_seed, state) << "nothing drawn";
}

TEST_F(ShakeTest, DistantEventsShakeLessAndFarOnesStopAShake)
{
    const struct {
        // The strength falls in a straight line to 0 at 300 units. At 150 it is one half: duration
        // 10 becomes 5, roll 336 becomes 168, and amplitude 1.5 becomes 0.75. From 300 on the
        // duration is 0, which cancels a running shake.
        float distance;
        float duration;
        int roll;
        KfVectorNNGL amplitude;
        int on;
    } cases[] = {
        {0, 10, 336, Vec(1, 1.5f, 1.5f), 1},
        {150, 5, 168, Vec(0.5f, 0.75f, 0.75f), 1},
        {300, 0, 0, Vec(0, 0, 0), 0},
        {1000, 0, 0, Vec(0, 0, 0), 0},
    };
    const KfVectorNNGL running = Vec(9, 9, 9);
    for (const auto& c : cases) {
        // A shake with clearly different values runs first, so the checks show that the near cases
        // replace it and the far ones end it.
        ctrl->SetShake(&running, 50.0f, 9, 2, 0.0f);
        KfMatrixNNGL m;
        KfUnitMatrix(&m);
        // Element 14 is the z translation. The camera is at the origin, so the event lies straight
        // ahead at exactly the distance of the case.
        m.m[14] = -c.distance;
        EXPECT_NEAR(GetCameraDistance(Vec(0, 0, -c.distance)), c.distance, 1e-3);
        CameraSwingPlayerDistance(m);
        EXPECT_EQ(W().shakeOn, c.on) << c.distance;
        if (!c.on)
            continue;
        EXPECT_NEAR(W().shakeDuration, c.duration, 1e-4);
        EXPECT_EQ(W().shakeRoll, c.roll);
        EXPECT_EQ(W().shakeType, 0);
        EXPECT_VEC_NEAR(W().shakeAmplitude, c.amplitude, 1e-5);
    }
}

// ---------------------------------------------------------------------------
// Frame step as a whole.

TEST_F(CloseQuarterTest, CrossFadeStepsTheSecondWorkOnCameraFour)
{
    ASSERT_EQ(CamCtrlMgr_StartCrossFade(), 1);
    HyCameraMotion* m = Rail(50, Vec(100, 0, 0), Vec(100, 0, 0));
    ASSERT_EQ(ctrl->StartCamMotion(m, 0, 0.0f, nullptr, 0), 1);
    // A marker position: if the frame step touches camera four, the 7s are overwritten.
    cam4->SetPosition(7, 7, 7);
    ctrl->Main();
    EXPECT_VEC_NEAR(Pos(cam5), Vec(100, 0, 0), 1e-4);
    EXPECT_VEC_NEAR(Pos(cam4), Vec(0, 0, 0), 1e-5) << "the outgoing scene holds its pose";
    // Stepping the second work must not leave it selected, or the next command to the controller
    // would go to the outgoing scene.
    EXPECT_EQ(ctrl->m_Work, &ctrl->m_MainWork);
    EXPECT_EQ(ctrl->m_SecondWork.mode, CAMCTRL_MODE_FIX);
    // The outgoing scene's own commands address the second work.
    ctrl->SetMainWork(0);
    const KfVectorNNGL amp = Vec(1, 1, 1);
    ctrl->SetShake(&amp, 5.0f, 0, 3, 0.0f);
    // The selection stays until it is changed, so it is put back before anything else is sent to
    // the controller.
    ctrl->SetMainWork(1);
    EXPECT_EQ(ctrl->m_MainWork.shakeOn, 0);
    EXPECT_EQ(ctrl->m_SecondWork.shakeOn, 1);
    ASSERT_EQ(CamCtrlMgr_FinishCrossFade(), 1);
    cam4->SetPosition(7, 7, 7);
    ctrl->Main();
    EXPECT_VEC_NEAR(Pos(cam4), Vec(7, 7, 7), 0.0) << "no longer stepped";
}

TEST_F(CloseQuarterTest, PauseAndAnEndedScriptStopTheController)
{
    // The pause manager is a global shared with other tests. The loop uses no assertion that
    // leaves early, so the level is put back at the end even when a check fails.
    const uint16_t level = g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3];
    const struct {
        uint16_t pause;
        int eventMode;
        bool steps;
    } cases[] = {{1, 0, false}, {3, 0, false}, {0, 1, false}, {0, 2, true}, {0, 0, true}};
    for (const auto& c : cases) {
        g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = c.pause;
        world.eventMode = c.eventMode;
        world.targetVectorCalls = 0;
        // The camera is moved off the base pose, so a step shows itself by bringing it back to the
        // origin. A stopped controller leaves it at (5, 5, 5).
        PoseAt(Vec(5, 5, 5));
        ctrl->Main();
        EXPECT_EQ(world.targetVectorCalls, c.steps ? 1 : 0);
        EXPECT_VEC_NEAR(Pos(cam5), c.steps ? Vec(0, 0, 0) : Vec(5, 5, 5), 1e-5);
    }
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = level;
}

TEST_F(CloseQuarterTest, CutsAreTheEffectWordOrAJumpOfMoreThanTwentyUnits)
{
    HyCameraMotion* m = Rail(100, Vec(0, 0, 0), Vec(100, 0, 0));
    ASSERT_EQ(ctrl->StartCamMotion(m, 0, 0.0f, nullptr, 0), 1);
    const struct {
        float frame;
        // Along this rail x equals the frame. From 5 to 25 is exactly 20 units and no cut, while
        // 25 to 46 is 21 and a cut. The second 46 doesn't move at all, so its cut comes from the
        // word. The last row also leaves the global word at 0.
        uint32_t word;
        int cut;
    } cases[] = {
        {0, 0, 1}, // the target comes 40 units nearer than the held pose's
        {5, 0, 0}, {25, 0, 0}, {46, 0, 1}, {46, 1, 1}, {47, 0, 0},
    };
    for (const auto& c : cases) {
        m->SetFrame(c.frame);
        gChgCameraNoAspectMotion = c.word;
        ctrl->Main();
        EXPECT_EQ(ctrl->ChgCheck(), c.cut) << c.frame;
    }
}
