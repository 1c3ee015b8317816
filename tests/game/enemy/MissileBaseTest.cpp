// The projectile base on the real enemy manager and camera controller: the slot table,
// the states and matrix modes frame by frame, the reach test with no, one and two
// players, hits, points and messages, a carried projectile's matrices, and the
// manager's questions about its projectiles.
#include "tests/game/enemy/MissileKit.h"

using missilekit::D;
using missilekit::Near;
using missilekit::P;

namespace {

// A projectile of the tests' own on the axe's bank: its Move steps one unit along x
// a frame and counts; DamagePl answers as told and counts.
class ProbeMissile : public CMissile {
public:
    ProbeMissile(MlTask* parent, int hitPoints = 1, int score = 0, unsigned held = 0, int item = 3)
        : CMissile(parent, hitPoints, score, held, 204, item, 1, 10.0f)
    {
        m_LocalA = P(0, 1, 0);
        m_LocalB = P(0, -1, 0);
        m_LocalRadius = 0.5f;
    }
    void Move() override
    {
        ++moves;
        m_Pos.x += 1.0f;
    }
    int DamagePl() override
    {
        ++damages;
        return breakOnDamage;
    }
    int moves = 0, damages = 0, breakOnDamage = 1;
};

} // namespace

TEST_F(MissileTest, SlotTableCountsAndRemovesOnlyRegisteredProjectiles)
{
    std::vector<ProbeMissile*> made;
    for (int i = 0; i <= ENEMYMGR_MISSILE_MAX; ++i) {
        made.push_back(new ProbeMissile(frame.ModeTask()));
        made.back()->m_Pos = P(0, 0, 50); // far out of reach
    }
    for (int i = 0; i < ENEMYMGR_MISSILE_MAX; ++i)
        ASSERT_EQ(i, made[size_t(i)]->m_MgrSlot);
    ProbeMissile* extra = made.back();
    EXPECT_EQ(-1, extra->m_MgrSlot) << "the 65th";
    EXPECT_EQ(ENEMYMGR_MISSILE_MAX, EnemyMgr_GetNumMissileCnt()) << "the slotless one is not counted";

    made[5]->m_State = MISSILE_HELD;
    EXPECT_EQ(ENEMYMGR_MISSILE_MAX - 1, EnemyMgr_GetNumMissileCnt()) << "only flying ones count";

    // The slotless one works, and its end gives back nothing.
    Frames(1);
    EXPECT_EQ(1, extra->moves);
    delete extra;
    for (int i = 0; i < ENEMYMGR_MISSILE_MAX; ++i)
        EXPECT_EQ(made[size_t(i)], mgr->m_pMissile[i]) << i;
    delete made[7];
    EXPECT_EQ(nullptr, mgr->m_pMissile[7]);
    ProbeMissile* again = new ProbeMissile(frame.ModeTask());
    EXPECT_EQ(7, again->m_MgrSlot) << "the freed slot is taken again";
    made[7] = again;

    ProbeMissile* outside = new ProbeMissile(frame.ModeTask());
    ASSERT_EQ(-1, outside->m_MgrSlot);
    EXPECT_EQ(1, EnemyMgr_KillMissileAll());
    for (int i = 0; i < ENEMYMGR_MISSILE_MAX; ++i)
        EXPECT_TRUE(made[size_t(i)]->IsKilled()) << i;
    EXPECT_FALSE(outside->IsKilled()) << "a slotless projectile is not removed with the others";
    Frames(1);
    for (CMissile* m : mgr->m_pMissile)
        EXPECT_EQ(nullptr, m) << "deleted projectiles gave their slots back";
    EXPECT_EQ(0, EnemyMgr_GetNumMissileCnt());
}

TEST_F(MissileTest, WithoutManagerOrModelItWorksUncounted)
{
    delete mgr;
    ProbeMissile* m = new ProbeMissile(frame.ModeTask());
    EXPECT_EQ(-1, m->m_MgrSlot);
    m->m_Pos = P(0, 0, 50);
    Frames(3);
    EXPECT_EQ(3, m->moves);
    EXPECT_TRUE(Near(m->m_Pos, 3, 0, 50));
    delete m;

    // Item 40 of the bank is a motion, and item 9 is not there: no model, shots or
    // motion, yet it flies.
    for (int item : {40, 9}) {
        ProbeMissile* bare = new ProbeMissile(frame.ModeTask(), 1, 0, 0, item);
        EXPECT_EQ(nullptr, bare->m_pHyObject) << item;
        EXPECT_EQ(nullptr, bare->m_pMatShot) << item;
        EXPECT_EQ(0, bare->ChangeMotion(missilekit::kWalkItem)) << item;
        bare->m_Pos = P(0, 0, 50);
        Frames(1);
        EXPECT_EQ(1, bare->moves) << item;
        delete bare;
    }
    ProbeMissile* modelled = new ProbeMissile(frame.ModeTask());
    EXPECT_NE(nullptr, modelled->m_pHyObject);
    EXPECT_NE(nullptr, modelled->m_pMatShot);
}

TEST_F(MissileTest, StatesAndMatrixModesFrameByFrame)
{
    ProbeMissile* m = new ProbeMissile(frame.ModeTask(), 1, 0, 1);
    ASSERT_EQ(MISSILE_HELD, m->m_State);
    EXPECT_EQ(1u, m->m_bHeld);
    m->m_Pos = P(2, 3, 40);
    Frames(2);
    EXPECT_EQ(0, m->moves) << "held: not moved";
    EXPECT_EQ(0, m->damages) << "held: not tested against the players";
    // Matrix mode 0 at once: rotation with the position, capsule through it.
    EXPECT_TRUE(Near(missilekit::Translation(m->m_Matrix), 2, 3, 40));
    EXPECT_TRUE(Near(m->m_WorldCapsule.p0, 2, 4, 40));
    EXPECT_TRUE(Near(m->m_WorldCapsule.p1, 2, 2, 40));
    EXPECT_FLOAT_EQ(0.5f, m->m_WorldCapsule.radius);

    // Released, turned a quarter round y: flies, the capsule turns with it.
    m->m_State = MISSILE_FLYING;
    m->m_bHeld = 0;
    m->m_LocalA = P(0, 0, 1);
    m->m_LocalB = P(0, 0, -1);
    KfAngleToQuaternionXYZ(&m->m_Rot, 0, 0x4000, 0);
    for (int f = 1; f <= 3; ++f) {
        Frames(1);
        EXPECT_EQ(f, m->moves);
        EXPECT_TRUE(Near(missilekit::Translation(m->m_Matrix), 2 + f, 3, 40)) << f;
        EXPECT_TRUE(Near(m->m_WorldCapsule.p0, 2 + f + 1, 3, 40)) << f;
        EXPECT_TRUE(Near(m->m_WorldCapsule.p1, 2 + f - 1, 3, 40)) << f;
    }

    // Mode 1: the matrix is the kind's; the capsule still follows it.
    m->m_MatrixMode = MISSILE_MATRIX_OWN;
    KfUnitMatrix(&m->m_Matrix);
    missilekit::Place(&m->m_Matrix, -7, 0, 30);
    Frames(1);
    EXPECT_TRUE(Near(missilekit::Translation(m->m_Matrix), -7, 0, 30)) << "not rebuilt";
    EXPECT_TRUE(Near(m->m_WorldCapsule.p0, -7, 0, 31));

    // Mode 2: the capsule follows the attach matrix.
    m->m_MatrixMode = MISSILE_MATRIX_CARRIED;
    KfUnitMatrix(&m->m_AttachMatrix);
    missilekit::Place(&m->m_AttachMatrix, 0, 9, 30);
    Frames(1);
    EXPECT_TRUE(Near(m->m_WorldCapsule.p0, 0, 9, 31));
    EXPECT_TRUE(Near(m->m_WorldCapsule.p1, 0, 9, 29));

    // Paused: nothing moves.
    frame.SetPause(1);
    Frames(2);
    EXPECT_EQ(5, m->moves);
    frame.SetPause(0);

    // Dead: no more moves, the harmless capsule at the origin.
    m->Break();
    EXPECT_EQ(MISSILE_DEAD, m->m_State);
    Frames(1);
    EXPECT_EQ(5, m->moves);
    EXPECT_TRUE(Near(m->m_WorldCapsule.p0, 0, 0.02, 0, 1e-6));
    EXPECT_TRUE(Near(m->m_WorldCapsule.p1, 0, -0.02, 0, 1e-6));
    EXPECT_FLOAT_EQ(0.02f, m->m_WorldCapsule.radius);
}

TEST_F(MissileTest, ReachIsMeasuredFromTheNearerPlayerOrTheCamera)
{
    // Reach 10; the camera at the origin, the players at x = -5 and +5 (moved for
    // some cases). Move steps +1 along x before the test.
    struct Case {
        const char* what;
        int now;
        KfVectorNNGL p0, p1, start;
        int damages;
    };
    const Case cases[] = {
        {"one player: the camera, not the player, decides", 0, P(0, 0, 10.5), P(5, 0, 0), P(-1, 0, 10.5), 0},
        {"one player, within reach of the camera", 1, P(-5, 0, 0), P(50, 0, 0), P(-1, 0, 9.5), 1},
        {"no player manager: the camera", -1, P(-5, 0, 0), P(5, 0, 0), P(-1, 0, 9.5), 1},
        {"two players: the nearer one is within reach, the camera not", 2, P(100, 0, 0), P(38, 0, 0), P(29, 0, 0),
         1},
        {"two players, both out of reach though the camera is near", 2, P(-30, 0, 0), P(30, 0, 0), P(-1, 0, 0), 0},
    };
    for (const Case& c : cases) {
        side.now = c.now;
        side.p0 = c.p0;
        side.p1 = c.p1;
        ProbeMissile* m = new ProbeMissile(frame.ModeTask());
        m->m_Pos = c.start;
        m->breakOnDamage = 0;
        Frames(1);
        EXPECT_EQ(c.damages, m->damages) << c.what;
        // One that did not break tries again next frame.
        if (c.damages) {
            m->m_Pos.x -= 1.0f;
            Frames(1);
            EXPECT_EQ(2, m->damages) << c.what;
            EXPECT_EQ(MISSILE_FLYING, m->m_State) << c.what;
            m->breakOnDamage = 1;
            m->m_Pos.x -= 1.0f;
            Frames(1);
            EXPECT_EQ(MISSILE_DEAD, m->m_State) << c.what;
        }
        delete m;
    }
}

TEST_F(MissileTest, HitsTakePointsAndSendMessages)
{
    struct Case {
        const char* what;
        int hitPoints, score;
        HitMsgParam msg;
        int hitsToBreak;
        std::vector<std::string> lastHit; // what the breaking hit sends
    };
    HitMsgParam blast = Shot(0, -1, false);
    const Case cases[] = {
        {"1 hit point breaks on the first shot", 1, 20, Shot(1), 1, {"msg 1 9 0 0", "msg 1 0 20 0"}},
        {"5 hit points on the fifth", 5, 40, Shot(0), 5, {"msg 0 9 0 0", "msg 0 0 40 0"}},
        {"score 0 sends no points", 2, 0, Shot(1), 2, {"msg 1 9 0 0"}},
        {"an explosion takes a hit point without a hit message", 2, 20, blast, 2, {"msg 0 0 20 0"}},
    };
    for (const Case& c : cases) {
        ProbeMissile* m = new ProbeMissile(frame.ModeTask(), c.hitPoints, c.score);
        for (int i = 1; i < c.hitsToBreak; ++i) {
            Hit(m, c.msg);
            EXPECT_EQ(MISSILE_FLYING, m->m_State) << c.what << " hit " << i;
        }
        side.Take();
        Hit(m, c.msg);
        EXPECT_EQ(MISSILE_DEAD, m->m_State) << c.what;
        EXPECT_EQ(c.lastHit, side.Take()) << c.what;
        EXPECT_EQ(0u, m->m_bHeld) << c.what;
        // A dead projectile ignores further hits.
        Hit(m, c.msg);
        EXPECT_TRUE(side.Take().empty()) << c.what;
        EXPECT_NEAR(c.hitPoints - c.hitsToBreak, m->m_HitPoint, 1e-6) << c.what;
        delete m;
    }

    ProbeMissile* m = new ProbeMissile(frame.ModeTask(), 1, 20);
    for (int kind : {HITMSG_BODY, HITMSG_BOUNCE, HITMSG_FICTITIOUS, HITMSG_DOOR}) {
        HitMsgParam other = Shot(0);
        other.m_MsgKind = kind;
        Hit(m, other);
    }
    EXPECT_FLOAT_EQ(1.0f, m->m_HitPoint) << "only shots and explosions count";
    EXPECT_TRUE(side.Take().empty());
}

TEST_F(MissileTest, CarriedProjectileFollowsItsHolderAndItsMotion)
{
    ProbeMissile* m = new ProbeMissile(frame.ModeTask(), 1, 0, 1);
    KfMatrixNNGL holder;
    KfUnitMatrix(&holder);
    KfRotateMatrixY(&holder, &holder, 0x4000);
    missilekit::Place(&holder, 10, 0, 40);

    m->SetFrame(0.0f, &holder);
    EXPECT_EQ(MISSILE_MATRIX_BUILD, m->m_MatrixMode) << "without a motion SetFrame does nothing";

    ASSERT_EQ(1, m->ChangeMotion(missilekit::kWalkItem));
    m->m_bRootLock = 0; // the walk's travel stays in node 1 (the attach node)
    Frames(1);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    m->SetFrame(0.0f, &unit);
    Frames(1);
    m->SetFrame(-1.0f, &unit);
    const KfVectorNNGL attach0 = missilekit::Translation(m->m_AttachMatrix);
    const KfVectorNNGL node0 = missilekit::Translation(m->m_Matrix);

    // Frame 30 is shown from the next frame on; node 1 has walked 1.5 along its +z,
    // which the holder turns to +x.
    m->SetFrame(30.0f, &holder);
    const KfVectorNNGL placed = missilekit::Translation(m->m_AttachMatrix);
    Frames(1);
    EXPECT_TRUE(Near(m->m_WorldCapsule.p0, placed.x, placed.y + 1, placed.z)) << "the capsule on the attach matrix";
    m->SetFrame(-1.0f, &holder);
    EXPECT_EQ(MISSILE_MATRIX_CARRIED, m->m_MatrixMode);
    EXPECT_TRUE(Near(missilekit::Translation(m->m_Matrix), 10 + node0.z, node0.y, 40 - node0.x));
    const double walked = 30 * missilekit::kWalkSpeed;
    EXPECT_TRUE(Near(missilekit::Translation(m->m_AttachMatrix), 10 + attach0.z + walked, attach0.y, 40 - attach0.x));
    const KfVectorNNGL held = missilekit::Translation(m->m_AttachMatrix);

    // GetPosRot reads a carried projectile from its attach matrix.
    KfVectorNNGL pos;
    KfQuaternionNNGL rot;
    m->GetPosRot(&pos, &rot);
    EXPECT_TRUE(Near(pos, held.x, held.y, held.z));
    KfVectorNNGL z = D(0, 0, 1);
    KfQuaternionRotateVector(&z, &rot, &z);
    EXPECT_TRUE(Near(z, 1, 0, 0, 1e-4)) << "the holder's quarter turn";

    // Paused, or no longer held: the holder places nothing.
    frame.SetPause(2);
    m->SetFrame(0.0f, &unit);
    EXPECT_TRUE(Near(missilekit::Translation(m->m_AttachMatrix), held.x, held.y, held.z));
    frame.SetPause(0);
    m->m_bHeld = 0;
    m->SetFrame(0.0f, &unit);
    EXPECT_TRUE(Near(missilekit::Translation(m->m_AttachMatrix), held.x, held.y, held.z));

    m->DetachMotion();
    EXPECT_FALSE(m->HasMotion());
}

TEST_F(MissileTest, EnemyManagerAsksTheProjectilesThemselves)
{
    EnemyMgrNeighbours_Install(nullptr);
    ProbeMissile* held = new ProbeMissile(frame.ModeTask(), 1, 0, 1);
    ProbeMissile* flying = new ProbeMissile(frame.ModeTask());
    flying->m_Pos = P(4, 5, 6);
    EXPECT_EQ(1, EnemyMgr_GetNumMissileCnt());
    KfVectorNNGL at;
    EXPECT_EQ(1, EnemyMgrNeighbours()->MissilePos(flying, &at));
    EXPECT_TRUE(Near(at, 4, 5, 6));
    EXPECT_EQ(1, EnemyMgr_KillMissileAll());
    EXPECT_TRUE(held->IsKilled());
    EXPECT_TRUE(flying->IsKilled());

    // With two players the damage goes to the one nearer the projectile.
    EnemyMgrNeighbours_Install(&enemySide);
    side.now = 2;
    for (auto [x, player] : {std::pair{-3.0, 0}, std::pair{2.0, 1}}) {
        ProbeMissile* m = new ProbeMissile(frame.ModeTask());
        m->m_Pos = P(x, 0, 0);
        side.Take();
        EXPECT_EQ(1, mgr->SetPlayerDamageForMissile(0, 17, m));
        EXPECT_EQ(std::vector<std::string>{missilekit::Fmt("damage %g kind 17", player)}, side.Take()) << x;
        delete m;
    }
}
