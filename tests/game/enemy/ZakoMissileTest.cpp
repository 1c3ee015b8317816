// The six zako projectiles on the real enemy manager, camera controller, attack scan
// and effect sets: each kind released as its zako releases it and flown frame by frame
// against double-precision paths, with its damage, break moment, effects, sounds,
// messages and removal.
#include "tests/game/enemy/MissileKit.h"

#include <cmath>

#include "game/enemy/EnemyEffect.h"
#include "tools/contentkit/content/CkResident.h"

using missilekit::D;
using missilekit::Fmt;
using missilekit::Near;
using missilekit::P;

namespace {

// A collision beside the projectiles that logs what reaches it.
class BlastWitness : public CCharaCollision {
public:
    // The base is built before the members, so it gets only the capsule's address here; the body
    // then fills in the shape at that address.
    explicit BlastWitness(const KfVectorNNGL& at) : CCharaCollision(&capsule_, CHARACOLLI_KIND_PROP)
    {
        // An upright capsule half a unit high and half a unit in radius, standing on the given
        // point.
        capsule_.p0 = at;
        capsule_.p1 = at;
        capsule_.p1.y += 0.5f;
        capsule_.radius = 0.5f;
    }
    // The message is copied, so a test can read it after the sender's own object is gone.
    void ColliHitMsg(HitMsgParam* m) override { heard.push_back(*m); }
    std::vector<HitMsgParam> heard;

private:
    IzCollisionCapsule capsule_{};
};

double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Puts several filtered logs one after another in the order written. A braced list is evaluated
// left to right, so Take calls inside it run in that order. The joined result fixes the order
// within each part, not the order in which records of different parts were made.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

// Adds to the missile fixture a check of the manager's slot table and a hand-made throw.
// Projectiles delete themselves, so tests copy the slot number while the object lives and
// afterwards ask only about the slot, never through the old pointer.
class ZakoMissileTest : public MissileTest {
protected:
    // The slot a projectile was given is empty again once it has been deleted.
    bool Gone(int slot) const { return mgr->m_pMissile[slot] == nullptr; }

    // As the ZT zako throw: flight fields filled directly.
    static void Throw(CMissileThrown* m, const KfVectorNNGL& velocity, double a, double b, double flightTime)
    {
        m->m_State = MISSILE_FLYING;
        m->m_bHeld = 0;
        m->m_pReference = nullptr;
        // The pose of the moment becomes the start of the flight; it is read while the motion is
        // still attached, and the motion is let go on the next line.
        m->GetPosRot(&m->m_ReleasePos, &m->m_ReleaseRot);
        m->DetachMotion();
        m->m_Time = 0.0f;
        m->m_Velocity = velocity;
        m->m_HeightA = float(a);
        m->m_HeightB = float(b);
        m->m_SpinAxis = D(0, 1, 0);
        // Counted in frame units. A throw given 5 is still there after five frames at step 1 and
        // gone after the sixth, as the drum test checks.
        m->m_FlightTime = float(flightTime);
    }
};

TEST_F(ZakoMissileTest, FireBallFliesHurtsOnReachAndBreaks)
{
    // In `now`, 0 and 1 stand for that player alone and 2 for both. With one player the reach is
    // measured from the camera, with two from the nearer player, who is then also the one hurt.
    struct Case {
        const char* what;
        int now;
        double step;
    };
    const Case cases[] = {{"one player, the camera", 0, 1.0}, {"two players", 2, 1.0}, {"frame step 2", 1, 2.0}};
    // Player 1 stands further out than player 0, so in the two-player case player 0 is the nearer
    // one and takes the damage.
    side.p1 = P(6, 0, 0);
    for (const Case& c : cases) {
        side.now = c.now;
        frame.SetStep(float(c.step));
        KfVectorNNGL start = P(0, 1, 20), v = D(0, 0, -1);
        CMissileFireBall* ball = new CMissileFireBall(frame.ModeTask(), &start, &v);
        // Kept now because the ball is deleted before the last check, when its own field can no
        // longer be read.
        const int slot = ball->m_MgrSlot;
        EXPECT_EQ(MISSILE_FLYING, ball->m_State) << c.what;
        EXPECT_EQ(3, TrunkIndex(ball->m_pFlightEffect)) << c.what;
        // Reference: z falls by step a frame; the break comes in the first frame the
        // nearer player (or the camera) is within 12.
        double z = 20;
        // With one player at step 1, z 12 gives a distance of 12.04 and z 11 gives 11.05, so the
        // break falls in frame 9. With two players the sideways 5 delays it to z 10, frame 10;
        // step 2 reaches z 10 in frame 5.
        int frames = 0;
        for (;;) {
            ++frames;
            z -= c.step;
            const double d = c.now == 2 ? std::fmin(Length(5, 1, z), Length(6, 1, z)) : Length(0, 1, z);
            if (d < 12)
                break;
        }
        // Stops one frame short of the break. The reference z already belongs to the breaking
        // frame, so the ball must be one step behind it.
        Frames(frames - 1);
        ASSERT_EQ(MISSILE_FLYING, ball->m_State) << c.what;
        EXPECT_TRUE(Near(ball->m_Pos, 0, 1, z + c.step)) << c.what;
        // Empties the log, so the damage record found next can come only from the breaking frame.
        side.Take();
        Frames(1);
        ASSERT_EQ(MISSILE_DEAD, ball->m_State) << c.what << " breaks in frame " << frames;
        EXPECT_TRUE(Near(ball->m_Pos, 0, 1, z)) << c.what;
        EXPECT_EQ(std::vector<std::string>{Fmt("damage %g kind 19", c.now == 2 ? 0 : c.now)}, side.Take("damage"))
            << c.what;
        // The break effect at the capsule's centre as last placed; the flight effect
        // plays on.
        EXPECT_EQ(8, TrunkIndex(ball->m_pBreakEffect)) << c.what;
        EXPECT_TRUE(Near(missilekit::Translation(ball->m_BreakMatrix), 0, 1, z + c.step)) << c.what;
        // The flight effect has a length of its own, so it is expected to be alive only if the
        // flight ended at least two steps before that length runs out.
        if (frames * c.step < missilekit::TrunkLength(3) - 2 * c.step) {
            EXPECT_NE(nullptr, ball->m_pFlightEffect) << c.what;
        }
        // Removed once 30 frame units have passed since its death.
        const int deadFrames = int(std::floor(30.0 / c.step)) + 1;
        // The count includes the breaking frame: 31 at step 1 and 16 at step 2. One frame of it
        // has run already, so the ball must outlast 29 or 14 more and go in the next.
        Frames(deadFrames - 2);
        EXPECT_FALSE(Gone(slot)) << c.what;
        Frames(1);
        EXPECT_TRUE(Gone(slot)) << c.what;
    }
}

TEST_F(ZakoMissileTest, FireBallShotDownGivesNoPointsAndSoundsEveryReport)
{
    // Standing still at z 80, far outside its reach of 12, the ball can be broken here only by
    // shots.
    KfVectorNNGL start = P(0, 0, 80), v = D(0, 0, 0);
    CMissileFireBall* ball = new CMissileFireBall(frame.ModeTask(), &start, &v);
    Frames(1);
    // Four shots leave it one short of breaking.
    Hit(ball, Shot(1), 4);
    EXPECT_EQ(MISSILE_FLYING, ball->m_State);
    HitMsgParam body = Shot(1);
    // A body report must not use up the last hit point. If it did, the ball would already be dead
    // and the next shot would log the sound alone, without its message.
    body.m_MsgKind = HITMSG_BODY;
    Hit(ball, body);
    side.Take();
    Hit(ball, Shot(1));
    EXPECT_EQ(MISSILE_DEAD, ball->m_State);
    // A full comparison: the absence of the message "msg 1 0 20 0", which other kinds send when
    // shot to pieces, is part of what is checked.
    EXPECT_EQ((std::vector<std::string>{"msg 1 9 0 0", "se 1 10016"}), side.Take());
    Hit(ball, Shot(1));
    EXPECT_EQ(std::vector<std::string>{"se 1 10016"}, side.Take()) << "also for a report the base ignores";
}

TEST_F(ZakoMissileTest, GasTankIsShotProofUntilClearedThenBlastsThroughTheNextScan)
{
    CMissileGasTank* tank = new CMissileGasTank(frame.ModeTask());
    ASSERT_EQ(MISSILE_HELD, tank->m_State);
    // The capsule's centre lies 2.75 along x and 1.5 along y from the tank's position, so this
    // offset puts the centre on the camera's axis at z 30. The frame that follows moves the
    // capsule there.
    tank->m_Pos = P(-2.75, -1.5, 30);
    Frames(1);
    ASSERT_TRUE(Near(tank->CapsuleCentre(), 0, 0, 30));
    Hit(tank, Shot(0), 3);
    EXPECT_TRUE(side.Take().empty()) << "shot-proof: no message at all";
    EXPECT_FLOAT_EQ(6.0f, tank->m_HitPoint);

    tank->m_bShotProof = 0;
    // Four shots with a hit position log three records each and the fifth, without one, logs two,
    // which makes the 14 below. Five of the six hit points are used up, so the tank is one shot
    // from exploding.
    Hit(tank, Shot(1), 4);
    Hit(tank, Shot(1, 2, false));
    std::vector<std::string> heard = side.Take();
    ASSERT_EQ(14u, heard.size());
    EXPECT_EQ((std::vector<std::string>{"se 1 10025", "blood 13 at 1 2 3 scale 1", "msg 1 9 0 0"}),
              std::vector<std::string>(heard.begin(), heard.begin() + 3));
    EXPECT_EQ((std::vector<std::string>{"se 1 10025", "msg 1 9 0 0"}),
              std::vector<std::string>(heard.end() - 2, heard.end()))
        << "no blood without a hit position";
    EXPECT_EQ(MISSILE_HELD, tank->m_State) << "a carried tank is shot where it is carried";

    // The sixth hit comes through the scan: a shot from the camera at the tank.
    BlastWitness witness(P(3, 0, 35));
    // Runs from the camera's place straight along z. It passes through the tank's centre but
    // misses the witness, which stands at x 3 with a radius of 0.5, so whatever the witness hears
    // must come from the blast.
    IzCollisionLine line{P(0, 0, 0), D(0, 0, 1)};
    CAttackRequest shot(1, &line);
    attack->ReqAttack(&shot);
    Frames(1);
    ASSERT_EQ(MISSILE_DEAD, tank->m_State);
    EXPECT_EQ(7, TrunkIndex(tank->m_pExplosion));
    // Only these four groups are compared. The hit sound and blood of this last shot are logged
    // too, but are left out here.
    EXPECT_EQ((std::vector<std::string>{"msg 1 9 0 0", "msg 1 0 20 0", "se 1 10008", "blast 1 at 0 0 30 radius 16",
                                        "shake 0 3 0 30 frames type 2"}),
              Join({side.Take("msg"), side.Take("se 1 10008"), side.Take("blast"), side.Take("shake")}));
    EXPECT_TRUE(witness.heard.empty()) << "the blast waits for the next scan";
    // The second scan carries the blast. The witness stands about 5.8 units from the blast's
    // centre, well inside its radius of 16.
    Frames(1);
    ASSERT_EQ(1u, witness.heard.size());
    EXPECT_EQ(HITMSG_SHOT, witness.heard[0].m_MsgKind);
    EXPECT_EQ(1, witness.heard[0].m_Owner);
    // Part code -1 marks a blast report as opposed to an aimed shot, while the owner is still the
    // player whose shot set the tank off.
    EXPECT_EQ(-1, witness.heard[0].m_PartCode);

    // A dead tank stays in the tree, hidden, until it is removed.
    Frames(80);
    // Unlike the fire ball or the axe, a tank has no dead timer of 30 frame units: 80 frames on it
    // has still not been killed.
    EXPECT_FALSE(tank->IsKilled());
    EXPECT_EQ(nullptr, tank->m_pExplosion) << "the explosion ended by itself";
}

TEST_F(ZakoMissileTest, GasTankWithoutShooterOrSetMakesNoBlast)
{
    struct Case {
        const char* what;
        int owner;
        bool set;
        std::vector<std::string> heard;
        int trunk;
    };
    // The blast and the shake need both a player to credit and the effect set; the sound comes in
    // every case. Without a player the explosion effect still plays, without the set there is
    // none.
    const Case cases[] = {
        {"a report without a player", -1, true, {"se 1 10008"}, 7},
        {"player 0", 0, true, {"se 1 10008", "blast 0 at 0 0 30 radius 16", "shake 0 3 0 30 frames type 2"}, 7},
        {"no effect set", 1, false, {"se 1 10008"}, -1},
    };
    // The case without a set must stay last, because the deleted set is not put back for later
    // rounds.
    for (const Case& c : cases) {
        if (!c.set)
            EnemyMgr_DeleteDiamante(8);
        CMissileGasTank* tank = new CMissileGasTank(frame.ModeTask());
        tank->m_Pos = P(-2.75, -1.5, 30);
        tank->m_bShotProof = 0;
        // One hit point is left, so the single report below destroys the tank.
        tank->m_HitPoint = 1.0f;
        // Lets the capsule follow the position just set, since the blast is expected at its
        // centre, (0, 0, 30).
        Frames(1);
        side.Take();
        Hit(tank, Shot(c.owner, -1, false));
        EXPECT_EQ(c.heard, Join({side.Take("se 1 10008"), side.Take("blast"), side.Take("shake")})) << c.what;
        EXPECT_EQ(c.trunk, TrunkIndex(tank->m_pExplosion)) << c.what;
        EXPECT_EQ(c.owner, tank->m_LastShooter) << c.what;
        // A dead tank does not remove itself, so it is deleted before the next case makes its own.
        delete tank;
    }
}

TEST_F(ZakoMissileTest, AxeFliesItsDistanceOnCourseAndVanishes)
{
    // Released with distance 10 at speed 1: 25 frame units, 20 units flown. The
    // camera moves 10 along x after frame 10; a camera-relative axe moves with it.
    for (int relative : {0, 1}) {
        PoseCamera(P(0, 0, 0), P(0, 0, 100));
        CMissileAxe* axe = new CMissileAxe(frame.ModeTask());
        const int slot = axe->m_MgrSlot;
        axe->m_Pos = P(0, 2, 50);
        side.Take();
        // Speed 1 is not the distance covered per frame: the axe moves 0.8 a frame, giving x 8
        // after 10 frames, 19.2 after 24 and 20 after 25, when it is removed.
        KfVectorNNGL v = D(1, 0, 0);
        axe->SetFree(&v, 10.0f, relative);
        EXPECT_EQ(MISSILE_FLYING, axe->m_State);
        EXPECT_EQ(0u, axe->m_bHeld);
        EXPECT_EQ(std::vector<std::string>{"se 22 4"}, side.Take()) << relative;
        EXPECT_EQ(0, TrunkIndex(axe->m_pTrail)) << relative;
        EXPECT_NEAR(20.0, axe->m_FlightTime, 1e-3);
        Frames(10);
        EXPECT_TRUE(Near(axe->m_Pos, 8, 2, 50)) << relative;
        PoseCamera(P(10, 0, 0), P(10, 0, 100));
        Frames(14);
        // The camera's move of 10 is added in full for the relative axe, 29.2 against 19.2,
        // although it happened in the middle of the flight.
        EXPECT_TRUE(Near(axe->m_Pos, 19.2 + 10 * relative, 2, 50)) << relative;
        EXPECT_FALSE(Gone(slot)) << relative;
        Frames(1);
        EXPECT_TRUE(Gone(slot)) << relative << ": flown 20 units";
        EXPECT_TRUE(side.Take("damage").empty());
    }
}

TEST_F(ZakoMissileTest, AxeSticksToTheScreenOrTumblesAway)
{
    // Shot at the camera from 10 units; within 7 it hurts (or misses) the player.
    for (int hurt : {1, 0}) {
        PoseCamera(P(0, 0, 0), P(0, 0, 100));
        enemySide.hurt = hurt;
        CMissileAxe* axe = new CMissileAxe(frame.ModeTask());
        const int slot = axe->m_MgrSlot;
        // Straight ahead of the camera. The given distance of 50 is far more than the 3.2 units
        // flown, so reach and not flight time ends this flight.
        axe->m_Pos = P(0, 0, 10);
        KfVectorNNGL v = D(0, 0, -1);
        axe->SetFree(&v, 50.0f, 0);
        side.Take();
        const uint64_t seed = 77 + uint64_t(hurt);
        // Seeded just before the flight, so the draws made when the axe misses are the first of
        // the stream and can be repeated below.
        ZellRandomSeed(seed);
        Frames(4); // z 9.2, 8.4, 7.6, 6.8
        ASSERT_EQ(MISSILE_DEAD, axe->m_State) << hurt;
        EXPECT_EQ(std::vector<std::string>{"damage 0 kind 17"}, side.Take("damage")) << hurt;
        EXPECT_EQ(nullptr, axe->m_pTrail) << "the trail goes as the axe stops flying";
        const KfVectorNNGL at = axe->m_Pos;
        EXPECT_TRUE(Near(at, 0, 0, 6.8));
        if (hurt) {
            EXPECT_FLOAT_EQ(1.0f, axe->m_HitPoint);
            // It keeps its place on the screen while the camera moves.
            PoseCamera(P(3, 1, 0), P(3, 1, 100));
            Frames(1);
            EXPECT_EQ(MISSILE_MATRIX_OWN, axe->m_MatrixMode);
            // The camera went by (3, 1, 0), and the drawn matrix goes by the same amount from (0,
            // 0, 6.8).
            EXPECT_TRUE(Near(missilekit::Translation(axe->m_Matrix), 3, 1, 6.8));
            // Facing: turned about its x axis until neither its y nor its z axis
            // points along the camera's view (+z).
            KfVectorNNGL y = D(0, 1, 0), z = D(0, 0, 1);
            KfQuaternionRotateVector(&y, &axe->m_Rot, &y);
            KfQuaternionRotateVector(&z, &axe->m_Rot, &z);
            EXPECT_LE(y.z, 1e-4f);
            EXPECT_LE(z.z, 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(0.0f, axe->m_HitPoint);
            // The same stream drawn again in the game's order: three numbers for the spin axis,
            // then x, y and z of the tumble. A draw added, dropped or moved in the game changes
            // every value after it.
            missilekit::FloatStream r{seed};
            double axis[3], vel[3];
            for (double& a : axis)
                a = r.Next();
            vel[0] = 0.4 * r.Next() - 0.2;
            vel[1] = r.Next();
            vel[2] = 0.4 * r.Next() - 0.2;
            const double n = Length(axis[0], axis[1], axis[2]);
            // The axis is expected at unit length, so the raw draws are divided by their length.
            EXPECT_TRUE(Near(axe->m_SpinAxis, axis[0] / n, axis[1] / n, axis[2] / n, 1e-5));
            EXPECT_FLOAT_EQ(20.0f, axe->m_SpinRate);
            double p[3] = {at.x, at.y, at.z};
            for (int f = 1; f <= 5; ++f) {
                // The fall is taken off before the move, so the first frame already moves with the
                // reduced speed. Over five frames this adds up to 15 times 0.1361, about 2.04
                // units below a straight path.
                vel[1] -= 0.13611111;
                for (int i = 0; i < 3; ++i)
                    p[i] += vel[i];
            }
            Frames(5);
            EXPECT_TRUE(Near(axe->m_Pos, p[0], p[1], p[2]));
        }
        // Removed 30 frame units after it stopped.
        Frames(30 - (hurt ? 2 : 6));
        // The breaking frame counts as the first of the 30. With it, the branch for a hit has run
        // two frames so far and the one for a miss six, which is why the wait differs.
        EXPECT_FALSE(Gone(slot)) << hurt;
        Frames(1);
        EXPECT_TRUE(Gone(slot)) << hurt;
    }
}

TEST_F(ZakoMissileTest, CarriedAxeAndDiscTakeShotsWithoutBreaking)
{
    struct Case {
        const char* what;
        CMissile* m;
        std::string brokenSe;
    };
    // Both are made before either is shot and the test runs no frames, so nothing but the reports
    // can change them.
    const Case cases[] = {
        {"axe", new CMissileAxe(frame.ModeTask()), "se 22 1"},
        {"laser disc", new CMissileLaser(frame.ModeTask(), 1), "se 1 10027"},
    };
    for (const Case& c : cases) {
        // Drops what the making of both, or the previous case, has logged.
        side.Take();
        Hit(c.m, Shot(0), 5);
        EXPECT_FLOAT_EQ(1.0f, c.m->m_HitPoint) << c.what;
        // Take with a text removes the records it matches and leaves the others. These three calls
        // therefore clear all that the five shots logged, and the full comparison after the
        // release starts from an empty log.
        EXPECT_EQ(5u, side.Take("msg 0 9 0 0").size()) << c.what;
        EXPECT_EQ(5u, side.Take("se 1 10025").size()) << c.what;
        EXPECT_EQ(5u, side.Take("blood 13 at 1 2 3").size()) << c.what;
        // Released, one shot breaks it and tumbles it away.
        c.m->m_bHeld = 0;
        c.m->m_State = MISSILE_FLYING;
        Hit(c.m, Shot(1));
        EXPECT_EQ(MISSILE_DEAD, c.m->m_State) << c.what;
        // The last hit point brings two messages, the one every counted shot sends and then the
        // one for breaking, followed by the kind's own breaking sound in place of the hit sound.
        EXPECT_EQ((std::vector<std::string>{"msg 1 9 0 0", "msg 1 0 20 0", c.brokenSe, "blood 13 at 1 2 3 scale 1"}),
                  side.Take())
            << c.what;
        // A second shot of the scan that broke it still sounds and bleeds, without
        // a message; a blast report does neither.
        Hit(c.m, Shot(0));
        EXPECT_EQ((std::vector<std::string>{c.brokenSe, "blood 13 at 1 2 3 scale 1"}), side.Take()) << c.what;
        Hit(c.m, Shot(0, -1));
        EXPECT_TRUE(side.Take().empty()) << c.what;
    }
}

TEST_F(ZakoMissileTest, BloodTakesTheFirstFreeOfTheManagersSlots)
{
    CMissileAxe* axe = new CMissileAxe(frame.ModeTask());
    // The axe is still carried and so cannot break, however many shots it takes.
    Hit(axe, Shot(0), ENEMYMGR_BLOOD_MAX + 1);
    EXPECT_EQ(size_t(ENEMYMGR_BLOOD_MAX + 1), side.Take("blood").size());
    for (int i = 0; i < ENEMYMGR_BLOOD_MAX; ++i)
        EXPECT_NE(nullptr, mgr->m_pBlood[i]) << i;
    // The one past the last slot was asked for and made nothing; a freed slot is
    // taken again.
    mgr->m_pBlood[4]->Vanish();
    // The slot is empty at once, without a frame in between.
    EXPECT_EQ(nullptr, mgr->m_pBlood[4]);
    // The other slots are all still taken, so this blood can only go into slot 4.
    Hit(axe, Shot(0));
    EXPECT_NE(nullptr, mgr->m_pBlood[4]);
}

TEST_F(ZakoMissileTest, LaserDiscRunsItsEffectsAndDeathAtEveryPauseLevel)
{
    CMissileLaser* disc = new CMissileLaser(frame.ModeTask(), 2);
    const int slot = disc->m_MgrSlot;
    EXPECT_EQ(0, TrunkIndex(disc->m_Element[0].m_trunk));
    // The second effect follows the kind: a disc made with 2 gets trunk 2.
    EXPECT_EQ(2, TrunkIndex(disc->m_Element[1].m_trunk));
    disc->m_Pos = P(0, 0, 60);
    KfVectorNNGL v = D(0, 1, 0);
    disc->SetFree(&v, 1);
    EXPECT_FLOAT_EQ(-40.0f, disc->m_SpinRate);
    Frames(3);
    EXPECT_TRUE(Near(disc->m_Pos, 0, 3, 60));
    disc->SetFadeAlpha(-0.25f);
    EXPECT_FLOAT_EQ(-0.25f, disc->m_Fade);
    // The fade is stored as given, while the colour offset gets it with the sign turned round.
    EXPECT_FLOAT_EQ(0.25f, disc->m_ColorOffset[1]);

    disc->m_bHeld = 0;
    // Seeded right before the shots, because the break takes its spin from this stream.
    ZellRandomSeed(5);
    Hit(disc, Shot(0), 2);
    ASSERT_EQ(MISSILE_DEAD, disc->m_State);
    EXPECT_EQ(0, disc->m_Element[0].m_drawEnable) << "shot down: its glow is no longer drawn";
    missilekit::FloatStream r{5};
    // The spin rate is the first number the break draws, scaled to 16 plus ten times the draw.
    EXPECT_NEAR(16.0 + 10.0 * r.Next(), disc->m_SpinRate, 1e-4);

    frame.SetPause(3);
    const KfVectorNNGL at = disc->m_Pos;
    Frames(30);
    EXPECT_TRUE(Near(disc->m_Pos, at.x, at.y, at.z)) << "paused: the base does not move it";
    // The shots landed between frames, so the timer began at 0 and reads exactly 30 after 30
    // frames. That is not enough yet: removal comes once it has passed 30.
    EXPECT_NEAR(30.0, disc->m_DeadTimer, 1e-4);
    EXPECT_FALSE(Gone(slot));
    Frames(1);
    EXPECT_TRUE(Gone(slot)) << "its dead timer ran on under the pause";
    frame.SetPause(0);
}

TEST_F(ZakoMissileTest, LaserDiscThatMissesTumbles)
{
    enemySide.hurt = 0;
    CMissileLaser* disc = new CMissileLaser(frame.ModeTask(), 3);
    disc->m_Pos = P(0, 0, 10);
    KfVectorNNGL v = D(0, 0, -1);
    disc->SetFree(&v, 0);
    disc->m_bHeld = 0;
    ZellRandomSeed(9);
    // At z 9 the disc is not yet hit, since the distance must be less than 9.
    Frames(2); // z 9, then 8 within 9 of the camera
    ASSERT_EQ(MISSILE_DEAD, disc->m_State);
    EXPECT_EQ(std::vector<std::string>{"damage 0 kind 17"}, side.Take("damage"));
    EXPECT_FLOAT_EQ(0.0f, disc->m_HitPoint);
    // The miss drew an axis (three draws), the break a spin rate, axis and tumble.
    missilekit::FloatStream r{9};
    // The axis drawn for the miss is overwritten by the break's own, but its three draws still
    // have to be skipped for the stream to line up.
    for (int i = 0; i < 3; ++i)
        r.Next();
    EXPECT_NEAR(16.0 + 10.0 * r.Next(), disc->m_SpinRate, 1e-4);
    double axis[3];
    for (double& a : axis)
        a = r.Next();
    const double n = Length(axis[0], axis[1], axis[2]);
    EXPECT_TRUE(Near(disc->m_SpinAxis, axis[0] / n, axis[1] / n, axis[2] / n, 1e-5));
    double vel[3];
    vel[0] = 0.4 * r.Next() - 0.2;
    vel[1] = r.Next();
    vel[2] = 0.4 * r.Next() - 0.2;
    frame.SetStep(2.0f);
    Frames(1);
    // The fall is taken off once per frame whatever the step, while the move is multiplied by the
    // step. Hence one subtraction here and the factor 2 below.
    vel[1] -= 0.13611111;
    EXPECT_TRUE(Near(disc->m_Pos, 2 * vel[0], 2 * vel[1], 8 + 2 * vel[2]));
}

TEST_F(ZakoMissileTest, DrumFliesItsArcAndBreaks)
{
    // (a, b): the arc's height is a d² + b d with d the distance to the camera.
    struct Case {
        const char* what;
        double a, b;
    };
    // The straight case has no height at all, so an error there lies in the flight itself and not
    // in the arc.
    const Case cases[] = {{"a straight line", 0, 0}, {"an arc by distance", 0.002, 0.05}};
    for (const Case& c : cases) {
        CMissileDrum* drum = new CMissileDrum(frame.ModeTask(), 2);
        const int slot = drum->m_MgrSlot;
        drum->m_Pos = P(4, 0, 60);
        Throw(drum, D(0, 0, -2), c.a, c.b, 100);
        for (int f = 1; f <= 20; ++f) {
            Frames(1);
            const double x = 4, y = 0, z = 60 - 2.0 * f;
            // The distance is that of the point on the straight path, before the height is added.
            // In frame 20 the path is at (4, 0, 20), so d is 20.4 and the second case lifts the
            // drum by 0.83 + 1.02, about 1.85.
            const double d = Length(x, y, z);
            ASSERT_TRUE(Near(drum->m_Pos, x, y + c.a * d * d + c.b * d, z, 1e-3)) << c.what << " frame " << f;
        }
        side.Take();
        Frames(4); // z 20 to 12: still out of reach
        // The two paths need not come within reach in the same frame, so up to three frames are
        // allowed and the exact one is left open.
        for (int f = 0; f < 3 && drum->m_State != MISSILE_DEAD; ++f)
            Frames(1);
        ASSERT_EQ(MISSILE_DEAD, drum->m_State) << c.what;
        EXPECT_EQ((std::vector<std::string>{"damage 0 kind 17"}), side.Take("damage")) << c.what;
        EXPECT_EQ(std::vector<std::string>{"se 33 0"}, side.Take("se")) << c.what;
        EXPECT_EQ(0, TrunkIndex(drum->m_pBreakEffect)) << c.what;
        EXPECT_FLOAT_EQ(1.0f, drum->m_Rot.w) << c.what << ": set upright to break";
        EXPECT_FLOAT_EQ(float(missilekit::kBrokenFrames[0]), drum->m_BrokenEnd) << c.what;
        // Removed at the end of the broken model's motion.
        Frames(missilekit::kBrokenFrames[0] - 1);
        // One frame before the motion's length has passed since the break, the drum must still be
        // there.
        EXPECT_FALSE(Gone(slot)) << c.what;
        Frames(1);
        EXPECT_TRUE(Gone(slot)) << c.what;
    }

    // Its flight time runs out, and shots break it for points.
    CMissileDrum* drum = new CMissileDrum(frame.ModeTask(), 2);
    const int slot = drum->m_MgrSlot;
    drum->m_Pos = P(0, 0, 80);
    Throw(drum, D(0, 0, 0), 0, 0, 5);
    // The first shot leaves the drum whole; the second breaks it.
    Hit(drum, Shot(1, 4, false));
    EXPECT_EQ((std::vector<std::string>{"msg 1 9 0 0", "se 1 10062"}), side.Take()) << "no blood without a position";
    Hit(drum, Shot(1));
    // The breaking shot logs neither the hit sound 10062 nor blood, although this report has a
    // position.
    EXPECT_EQ((std::vector<std::string>{"msg 1 9 0 0", "msg 1 0 20 0", "se 33 0"}), side.Take());
    EXPECT_EQ(MISSILE_DEAD, drum->m_State);
    CMissileDrum* late = new CMissileDrum(frame.ModeTask(), 2);
    const int lateSlot = late->m_MgrSlot;
    late->m_Pos = P(0, 0, 80);
    Throw(late, D(0, 0, 0), 0, 0, 5);
    Frames(5);
    EXPECT_FALSE(Gone(lateSlot));
    Frames(1);
    EXPECT_TRUE(Gone(lateSlot)) << "flight time below 0";
    // This drum had the same flight time of 5 and has been through the same six frames, yet it
    // stays: once broken, it waits for the end of its broken motion instead.
    EXPECT_FALSE(Gone(slot));
}

TEST_F(ZakoMissileTest, RockAfterItsThrowBreaksNearTheCamera)
{
    struct Case {
        const char* what;
        int item;
        // For each item: whether it counts as a rock, which effect trunk its break plays, and the
        // length of its broken model's motion.
        int rock, trunk, brokenEnd;
    };
    const Case cases[] = {{"rock", 7, 1, 1, missilekit::kBrokenFrames[0]},
                          {"drum variant", 0, 0, 0, missilekit::kBrokenFrames[1]}};
    for (const Case& c : cases) {
        CMissileRock* rock = new CMissileRock(frame.ModeTask(), 3, 99, 1, c.item, 5);
        EXPECT_EQ(40, rock->m_Score) << c.what;
        EXPECT_EQ(c.rock, rock->m_bRock) << c.what;
        EXPECT_FLOAT_EQ(float(c.brokenEnd), rock->m_BrokenEnd) << c.what;
        ASSERT_EQ(1, rock->ChangeMotion(missilekit::kWalkItem)) << c.what;
        KfMatrixNNGL holder;
        KfUnitMatrix(&holder);
        // The holder is put at z 20, beyond the reach of 13 and far from where the rock's motion
        // runs. If the rock went on following it, the attach place would read 20 and nothing would
        // break.
        missilekit::Place(&holder, 0, 0, 20);
        Frames(1);
        rock->SetFrame(0.0f, &holder);
        // The rock's own motion carries it: its nodes are taken as world matrices,
        // here node 1 walking along +z from near the origin.
        rock->AfterAuto();
        Frames(1);
        EXPECT_EQ(MISSILE_MATRIX_CARRIED, rock->m_MatrixMode) << c.what;
        const KfVectorNNGL attach = missilekit::Translation(rock->m_AttachMatrix);
        EXPECT_LT(std::fabs(attach.z), 1.0f) << c.what << ": the motion's own place, not the holder's";
        ASSERT_EQ(MISSILE_DEAD, rock->m_State) << c.what << ": within 13 of the camera";
        EXPECT_EQ(std::vector<std::string>{"damage 0 kind 17"}, side.Take("damage")) << c.what;
        EXPECT_EQ(c.trunk, TrunkIndex(rock->m_pBreakEffect)) << c.what;
        // Its broken motion would keep it in the tree into the next case, so it is removed by
        // hand.
        delete rock;
        side.Take();
    }

    // Far from the camera it is not tested.
    PoseCamera(P(0, 0, -30), P(0, 0, 100));
    // With the camera moved back to z -30, a rock whose motion starts near the origin is about 30
    // units away and never comes within 13 in these three frames.
    CMissileRock* far = new CMissileRock(frame.ModeTask(), 3, 0, 0, 7, 1);
    ASSERT_EQ(1, far->ChangeMotion(missilekit::kWalkItem));
    far->AfterAuto();
    Frames(3);
    EXPECT_EQ(MISSILE_HELD, far->m_State);
    EXPECT_TRUE(side.Take("damage").empty());
}


// The banks as the content generator writes them: every kind finds its model, its
// broken model and break motion, and its enemy type's effect set as the bank's last
// two items.
TEST_F(ZakoMissileTest, GeneratedBanksHoldWhatEachKindNames)
{
    for (const CkProjectileBankDesc& d : CkProjectileBanks()) {
        // Without the pictures (no display here): their places stay, empty.
        std::vector<CkItem> list = CkFigureBank(CkProjectileFigure(d)).lists[0];
        // Pictures are replaced and not erased, because models, motions and effects are found by
        // their item number in the bank.
        for (CkItem& item : list)
            if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                item = CkItem("HCCL", std::string());
        ASSERT_EQ(1, frame.LoadBank(d.bank, list)) << d.bank;
        // Counted after loading; the last two items are handed over as the enemy type's effect
        // set.
        const int items = DataMgr_GetDataNum(d.bank);
        ASSERT_EQ(1, EnemyMgr_SetDiamante(d.enemyType, d.bank, items - 2, items - 1)) << d.bank;
    }
    KfVectorNNGL at = P(0, 0, 80), v = D(0, 0, 0);
    // The checks below go by place in this list: 0 fire ball, 1 gas tank, 2 axe, 3 laser disc, 4
    // drum, 5 the rock and 6 its drum variant. A new entry belongs at the end.
    std::vector<CMissile*> kinds = {new CMissileFireBall(frame.ModeTask(), &at, &v),
                                    new CMissileGasTank(frame.ModeTask()),
                                    new CMissileAxe(frame.ModeTask()),
                                    new CMissileLaser(frame.ModeTask(), 1),
                                    new CMissileDrum(frame.ModeTask(), 1),
                                    new CMissileRock(frame.ModeTask(), 1, 0, 0, 7, 1),
                                    new CMissileRock(frame.ModeTask(), 1, 0, 0, 0, 0)};
    for (CMissile* m : kinds) {
        EXPECT_NE(nullptr, m->m_pHyObject) << m->m_nDefaultBank;
        EXPECT_NE(nullptr, m->m_pMatShot) << m->m_nDefaultBank;
    }
    // Only the drum and the two rocks are of the thrown class, so the cast holds for these places
    // alone.
    for (int i : {4, 5, 6}) {
        auto* thrown = static_cast<CMissileThrown*>(kinds[size_t(i)]);
        EXPECT_NE(nullptr, thrown->m_pBroken) << i;
        EXPECT_GE(thrown->m_BrokenEnd, 120.0f) << i;
    }
    EXPECT_EQ(3, TrunkIndex(static_cast<CMissileFireBall*>(kinds[0])->m_pFlightEffect));
    EXPECT_EQ(2, TrunkIndex(static_cast<CMissileLaser*>(kinds[3])->m_Element[1].m_trunk));
    // Each break effect of the kinds' sets.
    kinds[1]->m_HitPoint = 1.0f;
    static_cast<CMissileGasTank*>(kinds[1])->m_bShotProof = 0;
    // Five shots are what the fire ball needs; the tank, set to one hit point, goes with the
    // first. Axe and disc are left out, as their effects belong to flight and are checked
    // separately.
    for (int i : {0, 1, 4, 5, 6})
        Hit(kinds[size_t(i)], Shot(0), 5);
    EXPECT_EQ(8, TrunkIndex(static_cast<CMissileFireBall*>(kinds[0])->m_pBreakEffect));
    EXPECT_EQ(7, TrunkIndex(static_cast<CMissileGasTank*>(kinds[1])->m_pExplosion));
    EXPECT_EQ(0, TrunkIndex(static_cast<CMissileThrown*>(kinds[4])->m_pBreakEffect));
    // Item 7 breaks as a rock with trunk 1, item 0 as a drum with trunk 0, like the drum itself.
    EXPECT_EQ(1, TrunkIndex(static_cast<CMissileThrown*>(kinds[5])->m_pBreakEffect));
    EXPECT_EQ(0, TrunkIndex(static_cast<CMissileThrown*>(kinds[6])->m_pBreakEffect));
    KfVectorNNGL free = D(1, 0, 0);
    static_cast<CMissileAxe*>(kinds[2])->SetFree(&free, 5.0f, 0);
    EXPECT_EQ(0, TrunkIndex(static_cast<CMissileAxe*>(kinds[2])->m_pTrail));
}

namespace {

// Enemies that log the messages they are sent.
std::vector<std::string> g_watched;

// Takes the place of the ordinary zako through the factory and writes each message, with its own
// identifier in front, to the shared log.
class WatchingZako : public CZakoBase {
public:
    WatchingZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoBase(parent, param, slot) {}
    int OnEnemyMessage(int message, int a, int b) override
    {
        g_watched.push_back(Fmt("zako %g: %g %g %g", m_EventId, message, a, b));
        return 1;
    }
};

class WatchingBoss : public CBossBase {
public:
    WatchingBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot) : CBossBase(parent, param, slot) {}
    int OnEnemyMessage(int message, int a, int b) override
    {
        g_watched.push_back(Fmt("boss %g: %g %g %g", m_EventId, message, a, b));
        return 1;
    }
};

// The manager takes factories as plain function pointers, so each watching class needs a free
// function that makes it.
CZakoBase* MakeWatchingZako(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot)
{
    return new WatchingZako(parent, param, slot);
}

CBossBase* MakeWatchingBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot)
{
    return new WatchingBoss(parent, param, slot);
}

} // namespace

// A disc that hurts a player makes every zako, and a boss made without a creation
// identifier, stop to watch; one that misses tells nobody.
TEST_F(ZakoMissileTest, LaserDiscHitTellsTheEnemies)
{
    // Setting a factory returns the one it replaces; both are kept and put back at the end, so
    // that later tests get their usual enemies.
    const EnemyZakoFactory zako = EnemyMgr_SetZakoFactory(0, &MakeWatchingZako);
    const EnemyBossFactory boss = EnemyMgr_SetBossFactory(33, &MakeWatchingBoss);
    struct Case {
        int hurt, bossId;
        std::vector<std::string> heard;
    };
    // The log is compared in order: the zako as they were made, then the boss. Only the boss's
    // identifier differs between the first two cases, -1 being a boss made without one.
    const Case cases[] = {
        {1, -1, {"zako 4: 0 -1 -1", "zako 5: 0 -1 -1", "boss -1: 0 -1 -1"}},
        {1, 7, {"zako 4: 0 -1 -1", "zako 5: 0 -1 -1"}},
        {0, -1, {}},
    };
    for (const Case& c : cases) {
        for (int id : {4, 5}) {
            SEnemyCreateParam r{};
            r.m_EventId = id;
            // Far away at z 300, so the enemies stay clear of the disc's short flight.
            r.m_Pos[2] = 300.0f;
            ASSERT_EQ(1, mgr->CreateZako(&r));
        }
        SEnemyCreateParam b{};
        b.m_EventId = c.bossId;
        b.m_Type = 33;
        b.m_Pos[2] = 300.0f;
        ASSERT_EQ(1, mgr->CreateBoss(&b));
        // Anything sent while the enemies were being made is dropped, leaving only what the disc
        // causes.
        g_watched.clear();
        enemySide.hurt = c.hurt;
        CMissileLaser* disc = new CMissileLaser(frame.ModeTask(), 1);
        // One frame takes it to z 8.5, inside its reach of 9, so hit or miss is settled in the
        // single frame run below.
        disc->m_Pos = P(0, 0, 9.5);
        KfVectorNNGL v = D(0, 0, -1);
        disc->SetFree(&v, 0);
        Frames(1);
        ASSERT_EQ(MISSILE_DEAD, disc->m_State) << c.hurt;
        EXPECT_EQ(c.heard, g_watched) << c.hurt << " " << c.bossId;
        EnemyMgr_KillZakoAll();
        EnemyMgr_KillBoss();
        // Gives the killed enemies a frame to leave before the next case makes new ones with the
        // same identifiers.
        Frames(1);
    }
    EnemyMgr_SetZakoFactory(0, zako);
    EnemyMgr_SetBossFactory(33, boss);
}
