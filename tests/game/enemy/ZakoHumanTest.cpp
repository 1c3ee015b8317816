// The human zako on the real enemy manager, the generated figure banks and a floor
// with a wall: the mode-to-state map with its levels and refusals, the decision states
// as tables of situations, the attack, grab, throw and lynch with what they ask of the
// manager and the players, the flinch and its stream draws, the knock-over chain, the
// waist twist and lean against double precision, the hit counters, the floor snap and
// the wall stop, and a creation that cannot make its shadow.
#include "tests/game/enemy/ZakoHumanKit.h"
#include "tests/game/enemy/ShotKit.h"

#include <functional>
#include <memory>

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/EvtMgr.h"
#include "game/zako/zn/ZN00A.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "tests/fixtures/stage/StageStandIn.h"
#include "tools/contentkit/content/CkEnemyCollisionItems.h"

using humankit::At;
using humankit::Count;
using humankit::Logged;
using humankit::Stream;

namespace {

constexpr int kFacing = 0;  // the yaw that faces the camera (looking down -z)
constexpr float kAttackDist = 20.0f;

} // namespace

class ZakoHumanStateTest : public ZakoHumanTest {
protected:
    CZakoHuman* Put(const KfVectorNNGL& at, int state, int mode, int yaw = kFacing)
    {
        CZakoHuman* z = Human(at, ZXALL_WAIT);
        if (!z)
            return nullptr;
        z->m_Rot.y = yaw;
        Enter(z, state, mode);
        return z;
    }
};

// Each mode asks for its state at its level; a dead zako takes only the deaths and
// the end, and the refusals of a throw and a grab give the manager back what it lent.
TEST_F(ZakoHumanStateTest, ModesMapToStatesAtTheirLevels)
{
    struct Row {
        int mode, state, level;
    };
    const Row rows[] = {
        {ENEMYMODE_Wait, ZXALL_WAIT, 1},           {ENEMYMODE_Walk, ZXALL_APPROACH, 1},
        {ENEMYMODE_Run, ZXALL_RUN, 1},             {ENEMYMODE_Back, ZXALL_BACKCAMERA, 1},
        {ENEMYMODE_Attack_wait, ZXALL_ATTACK_WAIT, 1}, {ENEMYMODE_Attack, ZXALL_ATTACK, 1},
        {ENEMYMODE_Damage, ZXALL_DAMAGE, 2},       {ENEMYMODE_Throw, ZXALL_THROW, 4},
        {ENEMYMODE_Lynch, ZXALL_LYNCH, 3},         {ENEMYMODE_Catch, ZXALL_TSUKAMI_JUMP, 4},
        {ENEMYMODE_Catch_failure, ZXALL_TSUKAMI_FAILURE, 1}, {ENEMYMODE_Domino, ZXALL_DOMINO, 2},
        {ENEMYMODE_Dead, ZXALL_DEAD, 7},           {ENEMYMODE_Dead_bomb, ZXALL_DEAD_BOMB, 7},
        {ENEMYMODE_Dead_wall, ZXALL_DEAD_WALL, 7}, {ENEMYMODE_End, ZXALL_END, 7},
    };
    for (const Row& r : rows) {
        for (bool dead : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "mode " << r.mode << (dead ? " dead" : " living"));
            CZakoHuman* z = Human(At(0, 0, -30));
            ASSERT_NE(nullptr, z);
            z->m_Mode = z->m_PrevMode = r.mode == ENEMYMODE_Wait ? ENEMYMODE_Walk : ENEMYMODE_Wait;
            if (dead)
                z->m_HP = 0.0f;
            const bool taken = !dead || r.level == STATELV_DEAD;
            EXPECT_EQ(taken ? 1 : 0, z->SetMode(r.mode));
            EXPECT_EQ(taken ? r.state : ZXALL_WAIT, z->m_ReqState);
            EXPECT_EQ(taken ? r.level : STATELV_NONE, z->m_ReqLevel);
            EXPECT_EQ(taken ? r.mode : (r.mode == ENEMYMODE_Wait ? ENEMYMODE_Walk : ENEMYMODE_Wait), z->m_Mode);
            Delete(z);
        }
    }
    // Pushdown and Pushdown_walk are the ZN family's: refused here.
    CZakoHuman* z = Human(At(0, 0, -30));
    z->m_Mode = ENEMYMODE_Wait;
    EXPECT_EQ(0, z->SetMode(ENEMYMODE_Pushdown));
    EXPECT_EQ(0, z->SetMode(ENEMYMODE_Pushdown_walk));
    EXPECT_EQ(ENEMYMODE_Wait, z->m_Mode);

    // A dead zako refusing a throw cancels it with the manager; refusing a grab lets go.
    z->m_HP = 0.0f;
    mgr->m_bThrowing = 1;
    mgr->m_pThrower = z;
    EXPECT_EQ(0, z->SetMode(ENEMYMODE_Throw));
    EXPECT_EQ(nullptr, mgr->m_pThrower);
    EXPECT_EQ(0, mgr->m_bThrowing);
    z->m_bCatching = z->m_bJumping = 1;
    EXPECT_EQ(0, z->SetMode(ENEMYMODE_Catch));
    EXPECT_EQ(0, z->m_bCatching);
    EXPECT_EQ(0, z->m_bJumping);
}

// The decision states: a situation (state, place, the manager's answers), a number of
// frames, and the mode, state, motion and repel priority the zako ends in.
TEST_F(ZakoHumanStateTest, DecisionStatesByDistanceAndPermission)
{
    using Setup = std::function<void(CEnemyMgr&, CZakoHuman&)>;
    const Setup none = [](CEnemyMgr&, CZakoHuman&) {};
    // The generated motions all walk, so a zako does not stay at its distance long:
    // the rows start from the state timer they test. Attacks are refused by the
    // crowd's cool-down, walking by a throw in progress.
    const Setup noAttack = [](CEnemyMgr& m, CZakoHuman&) { m.m_AttackTimer = 1000.0f; };
    const Setup noWalk = [](CEnemyMgr& m, CZakoHuman&) {
        m.m_AttackTimer = 1000.0f;
        m.m_bThrowing = 1;
    };
    struct Row {
        const char* what;
        int state, mode;
        KfVectorNNGL at;
        Setup setup;
        float timer;  // the state timer to start from
        int frames;
        int wantMode, wantState, wantMotion, wantRepel;
    };
    const float a = kAttackDist;
    const Row rows[] = {
        {"waiting, too close", ZXALL_WAIT, ENEMYMODE_Wait, At(0, 0, -(a - 4)), none, 36, 1, ENEMYMODE_Back,
         ZXALL_BACKCAMERA, 37, 5},
        {"waiting in the band, no attack", ZXALL_WAIT, ENEMYMODE_Wait, At(0, 0, -(a - 2)), noAttack, 36, 1,
         ENEMYMODE_Attack_wait, ZXALL_ATTACK_WAIT, 36, 4},
        {"waiting in the band, attack granted", ZXALL_WAIT, ENEMYMODE_Wait, At(0, 0, -(a - 2)), none, 36, 1,
         ENEMYMODE_Attack, ZXALL_ATTACK, 18, 6},
        {"waiting far, may walk", ZXALL_WAIT, ENEMYMODE_Wait, At(0, 0, -(a + 10)), none, 36, 1, ENEMYMODE_Walk,
         ZXALL_APPROACH, 37, 2},
        {"waiting far, may not walk", ZXALL_WAIT, ENEMYMODE_Wait, At(0, 0, -(a + 10)), noWalk, 36, 1, ENEMYMODE_Wait,
         ZXALL_WAIT, 36, 1},
        {"waiting, not yet 36 frame units", ZXALL_WAIT, ENEMYMODE_Wait, At(0, 0, -(a - 4)), none, 30, 5,
         ENEMYMODE_Wait, ZXALL_WAIT, 36, 1},
        {"approaching, out of view and near", ZXALL_APPROACH, ENEMYMODE_Walk, At(25, 0, -10), none, 0, 1,
         ENEMYMODE_Back, ZXALL_BACKCAMERA, 37, 5},
        {"approaching, too close", ZXALL_APPROACH, ENEMYMODE_Walk, At(0, 0, -(a - 4)), none, 0, 1, ENEMYMODE_Back,
         ZXALL_BACKCAMERA, 37, 5},
        {"approaching into the band", ZXALL_APPROACH, ENEMYMODE_Walk, At(0, 0, -(a - 2)), noAttack, 0, 1,
         ENEMYMODE_Attack_wait, ZXALL_ATTACK_WAIT, 36, 4},
        {"approaching, may walk", ZXALL_APPROACH, ENEMYMODE_Walk, At(0, 0, -(a + 10)), none, 0, 10, ENEMYMODE_Walk,
         ZXALL_APPROACH, 37, 2},
        {"approaching, may not walk", ZXALL_APPROACH, ENEMYMODE_Walk, At(0, 0, -(a + 10)), noWalk, 0, 1,
         ENEMYMODE_Wait, ZXALL_WAIT, 36, 1},
        {"backing off past the band", ZXALL_BACKCAMERA, ENEMYMODE_Back, At(0, 0, -(a + 1)), none, 0, 1,
         ENEMYMODE_Walk, ZXALL_APPROACH, 37, 2},
        {"backing off into the band", ZXALL_BACKCAMERA, ENEMYMODE_Back, At(0, 0, -(a - 2)), noAttack, 0, 1,
         ENEMYMODE_Attack_wait, ZXALL_ATTACK_WAIT, 36, 4},
        {"backing off, still too close", ZXALL_BACKCAMERA, ENEMYMODE_Back, At(0, 0, -(a - 4)), none, 0, 5,
         ENEMYMODE_Back, ZXALL_BACKCAMERA, 37, 5},
        {"backing off while the players are held", ZXALL_BACKCAMERA, ENEMYMODE_Back, At(0, 0, -(a - 4)),
         [](CEnemyMgr&, CZakoHuman& z) { z.m_bCatching = 1; }, 0, 1, ENEMYMODE_Wait, ZXALL_WAIT, 36, 1},
        {"running, too close", ZXALL_RUN, ENEMYMODE_Run, At(0, 0, -(a - 4)), none, 0, 1, ENEMYMODE_Back,
         ZXALL_BACKCAMERA, 37, 5},
        {"running into the band", ZXALL_RUN, ENEMYMODE_Run, At(0, 0, -(a - 2)), noAttack, 0, 1, ENEMYMODE_Attack_wait,
         ZXALL_ATTACK_WAIT, 36, 4},
        {"running far", ZXALL_RUN, ENEMYMODE_Run, At(0, 0, -(a + 10)), none, 0, 10, ENEMYMODE_Run, ZXALL_RUN, 19, 3},
        {"waiting to attack, too close", ZXALL_ATTACK_WAIT, ENEMYMODE_Attack_wait, At(0, 0, -(a - 4)), none, 0, 1,
         ENEMYMODE_Back, ZXALL_BACKCAMERA, 37, 5},
        {"waiting to attack in the band", ZXALL_ATTACK_WAIT, ENEMYMODE_Attack_wait, At(0, 0, -(a - 2)), noAttack, 100,
         1, ENEMYMODE_Attack_wait, ZXALL_ATTACK_WAIT, 36, 4},
        {"waiting to attack for 120 frame units", ZXALL_ATTACK_WAIT, ENEMYMODE_Attack_wait, At(0, 0, -(a - 2)),
         noAttack, 119, 2, ENEMYMODE_Wait, ZXALL_WAIT, 36, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZakoHuman* z = Put(r.at, r.state, r.mode);
        ASSERT_NE(nullptr, z);
        r.setup(*mgr, *z);
        z->m_StateTimer = r.timer;
        Frames(r.frames);
        EXPECT_EQ(r.wantMode, z->m_Mode);
        EXPECT_EQ(r.wantState, z->m_State);
        EXPECT_EQ(r.wantMotion, z->m_nMotionNo);
        EXPECT_EQ(r.wantRepel, z->m_RepelPriority);
        Delete(z);
        delete mgr;
        mgr = new CEnemyMgr(frame.ModeTask());
    }
}

// The approach walks the zako toward the players on the approach motion's root travel;
// backing off plays the same motion backwards.
TEST_F(ZakoHumanStateTest, ApproachAndBackTravelAlongTheWalk)
{
    CZakoHuman* walker = Put(At(0, 0, -40), ZXALL_APPROACH, ENEMYMODE_Walk);
    CZakoHuman* backer = Put(At(6, 0, -12), ZXALL_BACKCAMERA, ENEMYMODE_Back);
    ASSERT_TRUE(walker && backer);
    const float walkZ = walker->m_Pos.z, backZ = backer->m_Pos.z;
    Frames(30);
    EXPECT_GT(walker->m_Pos.z, walkZ + 0.3f) << "facing the camera, it walks toward it";
    EXPECT_LT(backer->m_Pos.z, backZ - 0.3f) << "facing the camera, it backs away";
    EXPECT_EQ(-1.0f, backer->m_Main.m_fSpeed);
    EXPECT_EQ(1, backer->m_Main.m_bNoRemap);
}

// The attack hurts once, at frame 77 of its motion, and returns to walking at its end.
TEST_F(ZakoHumanStateTest, AttackHurtsOnceAtItsHitFrame)
{
    CameraMode(CAMCTRL_MODE_ENMLOCK);
    CZakoHuman* z = Put(At(0, 0, -18), ZXALL_ATTACK, ENEMYMODE_Attack);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(18, z->m_nMotionNo);
    EXPECT_EQ(1, z->m_bAttack);
    EXPECT_EQ(2.0f, z->m_CamWeight);
    Log();
    // The state reads the frame the coming frame step reaches.
    while (z->GetFrameNo() + 1.0f < 77.0f)
        Frames(1);
    EXPECT_EQ(0, Count(Log(), "DamagePlayer")) << "before the hit frame";
    Frames(1);
    const std::vector<std::string> hit = Log();
    EXPECT_EQ(1, Count(hit, "DamagePlayer")) << "at the hit frame";
    EXPECT_TRUE(std::any_of(hit.begin(), hit.end(), [](const std::string& l) { return l.find(" 3") != l.npos; }))
        << "attack kind 3";
    EXPECT_EQ(0, z->m_bAttack);
    EXPECT_NEAR(120.0f, z->m_AttackCoolDown, 1.0f);
    Frames(100);
    EXPECT_EQ(0, Count(Log(), "DamagePlayer")) << "once per entry";
    while (z->m_State == ZXALL_ATTACK && z->m_StateTimer < 400.0f)
        Frames(1);
    EXPECT_EQ(ENEMYMODE_Walk, z->m_Mode) << "near its end";
    EXPECT_EQ(ZXALL_APPROACH, z->m_State);
    EXPECT_EQ(1.0f, z->m_CamWeight);
    EXPECT_EQ(0, z->m_bAttack);
}

// The grab: the leap lands into the hold only with the manager's catch permission; the
// hold plays its three motions and hurts both players once at frame 20 of the last.
TEST_F(ZakoHumanStateTest, GrabLeapsHoldsAndHurts)
{
    // The players cannot be hurt: the landing is refused.
    players.hurtable = 0;
    CZakoHuman* refused = Put(At(-6, 0, -15), ZXALL_TSUKAMI_JUMP, ENEMYMODE_Catch);
    ASSERT_NE(nullptr, refused);
    EXPECT_EQ(21, refused->m_nMotionNo);
    refused->m_bJumping = 1;
    Frames(60);
    EXPECT_EQ(1, refused->m_bNoDeadByShot) << "late in the leap shots cannot kill it";
    while (refused->m_State == ZXALL_TSUKAMI_JUMP && refused->m_StateTimer < 200.0f)
        Frames(1);
    EXPECT_EQ(ENEMYMODE_Wait, refused->m_Mode) << "no catch permission: it lets go";
    EXPECT_EQ(0, refused->m_bJumping);
    EXPECT_EQ(0, refused->m_bNoDeadByShot);
    Delete(refused);

    players.hurtable = 1;
    CZakoHuman* z = Put(At(6, 0, -15), ZXALL_TSUKAMI_JUMP, ENEMYMODE_Catch);
    ASSERT_NE(nullptr, z);
    z->m_bJumping = 1;
    while (z->m_State == ZXALL_TSUKAMI_JUMP && z->m_StateTimer < 200.0f)
        Frames(1);
    ASSERT_EQ(ZXALL_TSUKAMI, z->m_State) << "the landing is granted: it holds the players";
    EXPECT_EQ(1, z->m_bCatching);
    EXPECT_EQ(ENEMYMODE_Catch, z->m_Mode);
    EXPECT_EQ(22, z->m_nMotionNo);
    EXPECT_EQ(8, z->m_RepelPriority);
    Log();
    std::vector<int> motions = {22};
    Log();
    while (z->m_GrabPhase < 3 && z->m_StateTimer < 400.0f) {
        Frames(1);
        if (z->m_nMotionNo != motions.back())
            motions.push_back(z->m_nMotionNo);
    }
    EXPECT_EQ((std::vector<int>{22, 23, 25}), motions);
    while (z->GetFrameNo() + 1.0f < 20.0f)
        Frames(1);
    EXPECT_EQ(0, Count(Log(), "DamagePlayer"));
    Frames(1);
    EXPECT_TRUE(Logged(Log(), "DamagePlayer 2 14"));
    EXPECT_EQ(0, z->m_bCatching) << "let go as it hurts";
    Frames(40);
    EXPECT_EQ(0, Count(Log(), "DamagePlayer"));
}

// The throw readies the players, throws them at frame 60 and turns into a lynch.
TEST_F(ZakoHumanStateTest, ThrowTurnsIntoLynch)
{
    CZakoHuman* z = Put(At(0, 0, -15), ZXALL_THROW, ENEMYMODE_Throw);
    ASSERT_NE(nullptr, z);
    mgr->m_bThrowing = 1;
    mgr->m_pThrower = z;
    EXPECT_EQ((std::vector<std::string>{"PreThrowPlayer 2 24 24"}), HumanLog());
    EXPECT_EQ(211, z->m_nMotionNo);
    EXPECT_EQ(1, z->m_bNoDeadByShot);
    while (z->GetFrameNo() + 1.0f < 60.0f)
        Frames(1);
    EXPECT_TRUE(HumanLog().empty());
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"ThrowPlayer 2 60 16"}), HumanLog());
    while (z->m_State == ZXALL_THROW && z->m_StateTimer < 200.0f)
        Frames(1);
    EXPECT_EQ(ZXALL_LYNCH, z->m_State) << "the manager's lynch takes the thrower";
    EXPECT_EQ(nullptr, mgr->m_pThrower) << "the throw is over";
    EXPECT_EQ(0, z->m_bNoDeadByShot);
    EXPECT_TRUE(HumanLog().empty()) << "thrown once";
}

// The solo lynch: frozen from its second frame until in front of the camera, then
// motion 215, hurting both players at its frame 40, taking turns with motion 214.
TEST_F(ZakoHumanStateTest, SoloLynchAlternatesItsBlows)
{
    CZakoHuman* z = Put(At(0, 0, -15), ZXALL_LYNCH, ENEMYMODE_Lynch);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(1, z->m_Variant) << "alone: the solo kind";
    EXPECT_EQ(213, z->m_nMotionNo);
    EXPECT_EQ(0, z->m_bFloorSnap);
    EXPECT_EQ(0, z->m_bBgColi);
    Frames(1);
    EXPECT_EQ(0, z->m_bStop);
    Frames(1);
    EXPECT_EQ(1, z->m_bStop) << "frozen from its second frame";
    Frames(1);
    EXPECT_EQ(0, z->m_bStop) << "in front of the camera it is let go";
    EXPECT_EQ(1, z->StepFlag(3)) << "the solo kind keeps step flag 3";
    Log();
    std::vector<int> motions = {213};
    int blows = 0;
    for (int i = 0; i < 500; ++i) {
        Frames(1);
        if (z->m_nMotionNo != motions.back())
            motions.push_back(z->m_nMotionNo);
        blows += Count(Log(), "DamagePlayer 2 14");
    }
    ASSERT_GE(motions.size(), 4u);
    EXPECT_EQ((std::vector<int>{213, 215, 214, 215}), std::vector<int>(motions.begin(), motions.begin() + 4));
    EXPECT_EQ(int(std::count(motions.begin(), motions.end(), 215)), blows) << "one blow per pass of 215";
    Delete(z);
    EXPECT_FALSE(pEnemyMgr->m_pZako[0]);
}

// A flinch changes the variant through the integer stream, then plays a full motion or
// adds a blend by the body part hit.
TEST_F(ZakoHumanStateTest, FlinchByBodyPartAndStream)
{
    struct Row {
        int part;          // logical bone hit
        int full[3];       // by variant
        int blend[3];      // 0 none
        bool drawsKind;    // rows 0 to 4 draw full or blend
    };
    const Row rows[] = {
        {31, {144, 144, 144}, {150, 151, 152}, true}, {24, {145, 145, 145}, {153, 154, 155}, true},
        {36, {146, 146, 146}, {157, 158, 159}, true}, {20, {142, 143, 143}, {147, 148, 149}, true},
        {19, {142, 143, 143}, {147, 148, 149}, true}, {5, {156, 156, 156}, {0, 0, 0}, false},
        {13, {160, 160, 160}, {0, 0, 0}, false},      {-1, {147, 147, 147}, {0, 0, 0}, false},
        {1, {147, 147, 147}, {0, 0, 0}, false},
    };
    for (const Row& r : rows) {
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(::testing::Message() << "part " << r.part << " seed " << seed);
            CZakoHuman* z = Put(At(0, 0, -30), ZXALL_APPROACH, ENEMYMODE_Walk);
            ASSERT_NE(nullptr, z);
            z->m_LastHitPart = r.part;
            z->m_Main.m_fSpeed = 0.0f;
            const int was = z->m_Variant;
            ZellRandomSeedI(seed);
            Stream s{seed};
            int variant = (was + 1) % 3;
            for (int i = 0; i < 10; ++i) {
                const int d = s.Rand(3);
                if (d != was) {
                    variant = d;
                    break;
                }
            }
            const bool full = !r.drawsKind || s.Rand(3) == 0;
            Enter(z, ZXALL_DAMAGE, ENEMYMODE_Damage);
            EXPECT_EQ(variant, z->m_Variant);
            EXPECT_NE(was, z->m_Variant) << "every flinch changes the variant";
            EXPECT_EQ(1.0f, z->m_Main.m_fSpeed) << "a stopped main motion plays again";
            if (full) {
                EXPECT_EQ(r.full[variant], z->m_nMotionNo);
                EXPECT_EQ(nullptr, z->m_Main.m_Blend[0].m_pMotion);
            } else {
                EXPECT_EQ(37, z->m_nMotionNo) << "the walk keeps playing";
                EXPECT_EQ(DataMgr_GetMotion(210, r.blend[variant]), z->m_Main.m_Blend[0].m_pMotion);
                EXPECT_EQ(1, z->m_Main.m_Blend[0].m_nLoopKind);
            }
            Delete(z);
        }
    }
}

// After the flinch: a blast or a special mode waits; a runner and a walker go back to
// what they did; an angry zako far enough away runs.
TEST_F(ZakoHumanStateTest, FlinchEndsByPreviousMode)
{
    struct Row {
        const char* what;
        int part, prevMode;
        float dashRate;
        int want;
    };
    const Row rows[] = {
        {"a blast", -1, ENEMYMODE_Walk, 0.0f, ENEMYMODE_Wait},
        {"a runner", 31, ENEMYMODE_Run, 0.0f, ENEMYMODE_Run},
        {"an angry walker", 31, ENEMYMODE_Walk, 2.0f, ENEMYMODE_Run},
        {"a calm walker", 31, ENEMYMODE_Walk, 0.0f, ENEMYMODE_Walk},
        {"a calm waiter", 31, ENEMYMODE_Wait, 0.0f, ENEMYMODE_Wait},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZakoHuman* z = Put(At(0, 0, -30), r.prevMode == ENEMYMODE_Run ? ZXALL_RUN : ZXALL_APPROACH, r.prevMode);
        ASSERT_NE(nullptr, z);
        z->m_DashRate = r.dashRate;
        z->m_LastHitPart = r.part;
        z->m_PrevMode = r.prevMode;
        z->m_Mode = ENEMYMODE_Damage;
        // The full flinch (rows 5 and up, and the stream's draw for the others).
        z->m_ReqState = ZXALL_DAMAGE;
        z->m_ReqLevel = STATELV_2;
        for (int i = 0; i < 400 && z->m_Mode == ENEMYMODE_Damage; ++i)
            Frames(1);
        EXPECT_EQ(r.want, z->m_Mode);
        Delete(z);
    }
}

// A falling neighbour knocks a zako over when it is not falling itself, not locked, and
// near enough (heights within 5 count as level); it then faces the camera at once.
TEST_F(ZakoHumanStateTest, DominoKnocksNeighboursOver)
{
    struct Row {
        const char* what;
        KfVectorNNGL otherAt;
        int ownDomino;
        float lock;
        bool knocked;
    };
    const Row rows[] = {
        {"touching", At(3, 0, -30), 0, 0.0f, true},
        {"touching, 4 higher", At(3, 4, -30), 0, 0.0f, true},
        {"9 higher", At(3, 9, -30), 0, 0.0f, false},
        {"beyond the radii", At(9.5f, 0, -30), 0, 0.0f, false},
        {"falling itself", At(3, 0, -30), 1, 0.0f, false},
        {"locked after a fall", At(3, 0, -30), 0, 10.0f, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZakoHuman* z = Put(At(0, 0, -30), ZXALL_WAIT, ENEMYMODE_Wait, 1000);
        CZakoHuman* other = Put(r.otherAt, ZXALL_DOMINO, ENEMYMODE_Domino);
        ASSERT_TRUE(z && other);
        other->m_bDomino = 1;
        z->m_bDomino = r.ownDomino;
        z->m_KnockOverLock = r.lock;
        z->m_LifeTimer = z->m_TurnDelay + 1.0f;
        HitMsgParam m{};
        m.m_MsgKind = 1;
        HitMsgSetOther(&m, other);
        z->ColliHitMsg(&m);
        EXPECT_EQ(r.knocked ? ENEMYMODE_Domino : ENEMYMODE_Wait, z->m_Mode);
        EXPECT_EQ(r.knocked ? kFacing : 1000, z->m_Rot.y);
        Delete(z);
        Delete(other);
    }
}

// The shot's waist twist: amounts from the shot against the line from the shooter,
// rising over 5 frame units and fading over 15, against double precision; a shot at
// twist time 10 starts nothing, one at 15 restarts from the pose of the running twist.
TEST_F(ZakoHumanStateTest, WaistTwistRisesAndFades)
{
    CZakoHuman* z = Put(At(2, 0, -25), ZXALL_WAIT, ENEMYMODE_Wait);
    ASSERT_NE(nullptr, z);
    z->m_HP = 1.0e6f;
    human.shooter = At(-3, 1, 0);
    Frames(1);
    const KfVectorNNGL dir = At(0.3f, -0.2f, -0.93f);
    HitMsgParam shot = humankit::Shot(31, dir);
    z->ColliHitMsg(&shot);
    ASSERT_EQ(1, z->m_bTwist);

    // The waist: model node 19's translation in the pose just built, over the feet.
    ASSERT_GT(z->m_pMatShot->nodeCount, 19);
    const float* w = z->m_pMatShot->nodes[19].m;
    ASSERT_GT(z->m_pMatShot->nodes[1].m[13], 0.5f) << "the root bone stands above the feet";
    KfVectorNNGL base;
    z->GetBasePos(base);
    double D[3] = {w[12] + base.x - (-3.0), w[13] + base.y - 1.0, w[14] + base.z};
    const double len = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    for (double& c : D)
        c /= len;
    const double S[3] = {dir.x, dir.y, dir.z};
    // (Dh x Sh).y = Dz Sx - Dx Sz; (Dv x Sv).x = Dy Sz - Dz Sy.
    const double ax = std::clamp(10.0 * (D[2] * S[0] - D[0] * S[2]), -1.0, 1.0);
    const double az = std::clamp(1.3 * (D[1] * S[2] - D[2] * S[1]), -1.0, 1.0);
    EXPECT_NEAR(ax, z->m_TwistAmountX, 1e-4);
    EXPECT_NEAR(az, z->m_TwistAmountZ, 1e-4);

    const double pi = 3.14159265358979323846;
    auto angle = [&](double t, double amount, double start) {
        if (t > 5)
            return std::trunc(amount * std::cos((t - 5) / 15 * pi / 2));
        return start + std::trunc((amount - start) * std::sin(t / 5 * pi / 2));
    };
    for (int t = 0; t < 19; ++t) {
        SCOPED_TRACE(t);
        Frames(1);
        if (t == 10) {
            HitMsgParam again = humankit::Shot(31, At(-0.3f, 0, -0.95f));
            z->ColliHitMsg(&again);
            EXPECT_NEAR(11.0f, z->m_TwistTime, 1e-4) << "below 15: no new twist";
        }
        EXPECT_NEAR(angle(t, -8192 * ax, 0), z->m_TwistAngleX, 1.0);
        EXPECT_NEAR(angle(t, 8192 * az, 0), z->m_TwistAngleZ, 1.0);
    }
    // The callback turns the waist by the frame's twist matrix.
    KfMatrixNNGL m, want;
    KfUnitMatrix(&m);
    KfRotateMatrixX(&m, &m, 3000);
    nnMultiplyMatrix(&want, &m, &z->m_TwistMatrix);
    HumanCallback(19, &m, unsigned(reinterpret_cast<uintptr_t>(z)));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(want.m[i], m.m[i], 1e-6);
    Frames(1);
    EXPECT_EQ(0, z->m_bTwist) << "over after 20 frame units";
    EXPECT_EQ(0, z->m_TwistAngleX);

    // Restarted at 15 from the pose of the running twist.
    z->ColliHitMsg(&shot);
    Frames(16);
    const int x15 = z->m_TwistAngleX, z15 = z->m_TwistAngleZ;
    HitMsgParam second = humankit::Shot(31, At(-0.3f, 0.1f, -0.95f));
    z->ColliHitMsg(&second);
    EXPECT_EQ(x15, z->m_TwistStartX);
    EXPECT_EQ(z15, z->m_TwistStartZ);
    EXPECT_EQ(0.0f, z->m_TwistTime);

    // A shot on a leg (row 5) twists nothing.
    Frames(25);
    HitMsgParam leg = humankit::Shot(5, dir);
    z->ColliHitMsg(&leg);
    EXPECT_EQ(0, z->m_bTwist);
}

// The lean follows the push-down rate by 0.01 a frame unit, reaching 0.5 after 50; a
// grab that holds the players upright takes it back to 0, never below.
TEST_F(ZakoHumanStateTest, LeanFollowsThePushDown)
{
    CZakoHuman* z = Put(At(0, 0, -30), ZXALL_WAIT, ENEMYMODE_Wait);
    ASSERT_NE(nullptr, z);
    human.pushDownRate = 0.5f;
    Frames(50);
    EXPECT_NEAR(0.5f, z->m_Lean, 1e-4);
    EXPECT_EQ(z->m_Lean, z->m_LeanApplied);
    human.catchType = 0x0C | 0x40;
    Frames(49);
    EXPECT_NEAR(0.01f, z->m_Lean, 1e-4);
    Frames(5);
    EXPECT_EQ(0.0f, z->m_Lean);
    EXPECT_EQ(0.0f, z->m_LeanApplied);

    // The callback bends nodes 19, 20 and 29 about z by lean x -2816 units.
    z->m_LeanApplied = 0.5f;
    for (unsigned node : {18u, 19u, 20u, 29u}) {
        KfMatrixNNGL m, want;
        KfUnitMatrix(&m);
        KfUnitMatrix(&want);
        if (node != 18u)
            KfRotateMatrixZ(&want, &want, -1408);
        HumanCallback(node, &m, unsigned(reinterpret_cast<uintptr_t>(z)));
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(want.m[i], m.m[i], 1e-6) << "node " << node;
    }
}

// A shot counts a hit on its damage part; a blast reaches each part with a draw of the
// integer stream; a part code of no damage part counts nothing.
TEST_F(ZakoHumanStateTest, HitCountersPerDamagePart)
{
    CZakoHuman* z = Put(At(0, 0, -30), ZXALL_WAIT, ENEMYMODE_Wait);
    ASSERT_NE(nullptr, z);
    ASSERT_EQ(12, z->m_PartNum);
    z->m_HP = 1.0e6f;
    auto counts = [&] { return std::vector<int>(z->m_pPartHitCount, z->m_pPartHitCount + z->m_PartNum); };
    std::vector<int> want(12, 0);
    HitMsgParam head = humankit::Shot(31, At(0, 0, -1));
    z->ColliHitMsg(&head);
    want[0] = 1;
    EXPECT_EQ(want, counts());
    HitMsgParam none = humankit::Shot(0, At(0, 0, -1));
    z->ColliHitMsg(&none);
    EXPECT_EQ(want, counts());
    for (uint64_t seed : {3u, 99u}) {
        ZellRandomSeedI(seed);
        Stream s{seed};
        for (int d = 0; d < 12; ++d)
            want[size_t(d)] += s.Rand(3) == 0 ? 1 : 0;
        HitMsgParam blast = humankit::Shot(-1, At(0, 0, -1));
        z->ColliHitMsg(&blast);
        EXPECT_EQ(want, counts()) << "seed " << seed;
    }
}

// The feet snap to a floor within 0.4 (reporting a floor that lay above), not beyond
// and not while snapping is off; a wall stops the body and names its normal.
TEST_F(ZakoHumanStateTest, FloorSnapAndWallStop)
{
    struct Row {
        const char* what;
        float y;
        int snap;
        float wantY;
        int wantResult;
    };
    const Row rows[] = {
        {"just above", 0.3f, 1, 0.0f, 0},
        {"just below", -0.3f, 1, 0.0f, 1},
        {"too high", 1.0f, 1, 1.0f, 0},
        {"snapping off", 0.3f, 0, 0.3f, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZakoHuman* z = Put(At(5, r.y, -30), ZXALL_END, ENEMYMODE_Wait);
        ASSERT_NE(nullptr, z);
        z->m_bFloorSnap = r.snap;
        z->GetFloorHeight(1);
        EXPECT_EQ(r.wantResult, z->ColiCheckFloor());
        EXPECT_NEAR(r.wantY, z->m_Pos.y, 1e-5);
        Delete(z);
    }

    CZakoHuman* z = Put(At(humankit::kWallX + 1.0f, 0, -30), ZXALL_END, ENEMYMODE_Wait);
    ASSERT_NE(nullptr, z);
    Frames(1);
    z->m_PrevPos = z->m_Pos;
    const float x = z->m_Pos.x;
    EXPECT_EQ(1, z->ColiCheckWall());
    EXPECT_NEAR(1.0f, z->m_WallVec.x, 1e-5);
    EXPECT_NEAR(0.0f, z->m_WallVec.y, 1e-5);
    EXPECT_NEAR(x + 0.15f * 1.25f, z->m_Pos.x, 1e-5) << "pushed out at the least push";
    z->m_bBgColi = 0;
    EXPECT_EQ(0, z->ColiCheckWall()) << "background collision off";
    z->m_bBgColi = 1;
    z->m_Pos.x = 5.0f;
    EXPECT_EQ(0, z->ColiCheckWall()) << "clear of the wall";
}

// A zako whose shadow cannot be made fails its second creation step: the manager
// deletes it and keeps nothing.
TEST_F(ZakoHumanStateTest, NoShadowNoZako)
{
    g_pJobMgr->ReqFreeDataBank(60, 1);
    frame.data.Steps();
    ASSERT_FALSE(DataMgr_IsLoadDataBank(60));
    SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType);
    EXPECT_EQ(0, mgr->CreateZako(&r));
    for (CZakoBase* slot : mgr->m_pZako)
        EXPECT_EQ(nullptr, slot);
}

// The stand-in stage's three zako come through the manager's factory as basic zombies
// in their entrance states, each playing its entrance from its first frame: hanging to
// drop, walking in, standing in its pose.
TEST_F(ZakoHumanStateTest, StandInStageCreatesThreeEnteringZako)
{
    struct Row {
        int state, motion;
        float x, y, z;
        int yaw;
        float delay;
    };
    const Row rows[STAGESTANDIN_ZAKO_COUNT] = {
        {ZNALL_APPEAR_TENJO_01, 201, -12.0f, 26.0f, -50.0f, 0, 120.0f},
        {ZNALL_TSUUKIN_R_01, 59, 26.0f, 0.0f, -30.0f, 49152, 120.0f},
        {ZNALL_WAIT_NOTICE_FRONT, 77, 0.0f, 0.0f, -40.0f, 0, 300.0f},
    };
    EnemyMgr_SetZakoFactory(emgrkit::kZakoType, savedZako);
    ASSERT_EQ(STAGESTANDIN_ZAKO_COUNT, StageStandIn_CreateZako());
    for (int i = 0; i < STAGESTANDIN_ZAKO_COUNT; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.state);
        auto* z = dynamic_cast<CZN00AAI*>(mgr->m_pZako[i]);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(7, z->m_EventId);
        EXPECT_EQ(0, z->m_Type);
        EXPECT_EQ(1, z->m_bNoCatch) << "no grab";
        EXPECT_EQ(1, z->m_bMayThrow) << "may lead a push-down";
        EXPECT_EQ(r.state, z->m_State);
        EXPECT_EQ(r.motion, z->m_nMotionNo) << "the entrance plays from the first frame";
        emgrkit::ExpectNear(At(r.x, r.y, r.z), z->m_Pos);
        EXPECT_EQ(r.yaw, z->m_Rot.y);
        EXPECT_EQ(r.delay, z->m_AppearDelay);
        EXPECT_EQ(3, z->m_Category);
    }
    EXPECT_EQ(nullptr, mgr->m_pZako[STAGESTANDIN_ZAKO_COUNT]);
}

// The stand-in stage as the game runs it: bank 110 as generated (its models left out:
// they need a display), the attack scan, and the stage making its floor and zako.
class StandInStageTest : public ZakoHumanTest {
protected:
    void SetUp() override
    {
        ZakoHumanTest::SetUp();
        EnemyMgr_SetZakoFactory(emgrkit::kZakoType, savedZako);
        CBgColliMgr::DestroyBgCollisionAll();
        CkBank bank = CkStage01Bank();
        for (int i = 0; i < ST1SCENERY_MESH; ++i)
            bank.lists[0][size_t(i)] = CkEmptyItem();
        ASSERT_EQ(1, frame.LoadBank(bank));
        attack = new CAttackColliMgr(frame.ModeTask());
        // The event manager beside it, as in a game: it moves the camera's motions on.
        new CEvtMgr(frame.ModeTask());
        stage = new CStageStandIn(frame.ModeTask(), 0, 0);
        frame.Frame();
    }
    void TearDown() override
    {
        CCollisionFileManage::DestroyAll();
        ZakoHumanTest::TearDown();
    }

    // The stage's third zako once it walks up, or null.
    CZakoHuman* Approaching()
    {
        CZakoHuman* z = dynamic_cast<CZakoHuman*>(mgr->m_pZako[2]);
        for (int i = 0; z && i < 600 && z->m_State != ZN00A_APPROACH; ++i)
            frame.Frame();
        EXPECT_TRUE(z && z->m_State == ZN00A_APPROACH);
        return z && z->m_State == ZN00A_APPROACH ? z : nullptr;
    }
    CAttackColliMgr* attack = nullptr;
    CStageStandIn* stage = nullptr;
};

// The stage locks the camera on its zako, which enter and then walk up: the dropper
// hangs above the floor until its delay and comes down onto it, the walker comes from
// beyond the edge of the view into it, and the third stands in its pose until its
// delay although the players are within its noticing distance.
TEST_F(StandInStageTest, TheZakoEnterThenWalkUp)
{
    EXPECT_EQ(CAMCTRL_MODE_ENMLOCK, CamCtrlMgr_GetCamCtrlMode()) << "push-downs and throws need it";
    CZakoHuman* dropper = dynamic_cast<CZakoHuman*>(mgr->m_pZako[0]);
    CZakoHuman* walker = dynamic_cast<CZakoHuman*>(mgr->m_pZako[1]);
    CZakoHuman* idler = dynamic_cast<CZakoHuman*>(mgr->m_pZako[2]);
    ASSERT_TRUE(dropper && walker && idler);
    EXPECT_EQ(0, walker->IsInScreen(1.0f)) << "out of view at first";
    EXPECT_LT(idler->GetDistance(), 84.0f);
    CZakoHuman* const all[] = {dropper, walker, idler};
    int handedTo[3] = {-1, -1, -1}; // the mode each entrance left for
    bool walkerSeen = false;
    float lowest = dropper->m_Pos.y;
    int frames = 0;
    auto entering = [](const CZakoHuman* z) { return ZnAll_Group(z->m_State) != ZNGROUP_NONE; };
    for (; frames < 900 && (entering(dropper) || entering(walker) || entering(idler));
         ++frames) {
        frame.Frame();
        const float t = dropper->m_LifeTimer;
        if (t < 110.0f) {
            ASSERT_EQ(ZNALL_APPEAR_TENJO_01, dropper->m_State);
            ASSERT_NEAR(26.0f, dropper->m_Pos.y, 1e-3f) << "hangs until its delay, at " << t;
        }
        if (t < 290.0f) {
            ASSERT_EQ(ZNALL_WAIT_NOTICE_FRONT, idler->m_State) << "idle until its delay, at " << t;
        }
        lowest = std::min(lowest, dropper->m_Pos.y);
        walkerSeen = walkerSeen || walker->IsInScreen(1.0f);
        for (int k = 0; k < 3; ++k)
            if (handedTo[k] < 0 && !entering(all[k]))
                handedTo[k] = all[k]->m_Mode;
    }
    EXPECT_LT(frames, 900) << "all three have entered";
    EXPECT_NEAR(0.0f, lowest, 1e-3f) << "the dropper landed on the floor";
    EXPECT_TRUE(walkerSeen) << "the walker came into view";
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(ENEMYMODE_Walk, handedTo[k]) << "zako " << k;
}

// The event manager moves the camera's motion on once a frame: the offset motion a
// throw starts runs to its end and hands the camera on.
TEST_F(StandInStageTest, AThrowsCameraMotionRunsToItsEnd)
{
    constexpr int kCameraBank = 61;
    ASSERT_EQ(1, frame.LoadBank(kCameraBank, {CkItem("HCAM", CkCameraImage(8.0f, 2.0f, 120))}));
    ASSERT_EQ(1, pCamCtrlMgr->SetCamOffsetMotion(kCameraBank, 0, CAMCTRL_OFFSET_END_AT_LAST, CAMCTRL_MODE_LYNCH));
    Frames(60);
    EXPECT_NEAR(60.0f, pCamCtrlMgr->m_Work->offsetMotion->GetFrame(), 1.0f);
    for (int i = 0; i < 120 && CamCtrlMgr_GetCamCtrlMode() == CAMCTRL_MODE_OFFSET_MOTION; ++i)
        frame.Frame();
    EXPECT_EQ(CAMCTRL_MODE_LYNCH, CamCtrlMgr_GetCamCtrlMode());
    frame.SetPause(1);
    const float at = pCamCtrlMgr->m_Work->offsetMotion->GetFrame();
    ASSERT_EQ(1, pCamCtrlMgr->SetCamOffsetMotion(kCameraBank, 0, CAMCTRL_OFFSET_END_AT_LAST, CAMCTRL_MODE_LYNCH));
    Frames(10);
    EXPECT_EQ(0.0f, pCamCtrlMgr->m_Work->offsetMotion->GetFrame()) << "held while paused, from " << at;
    frame.SetPause(0);
}

// The stage gives type 0 its hit shapes with its floor: a walking stage zako has them,
// and a shot from the camera at one of them hits it.
TEST_F(StandInStageTest, AShotAtAStageZakoHitsIt)
{
    CZakoHuman* z = Approaching();
    ASSERT_NE(nullptr, z);
    std::unique_ptr<tagPartsCollision> set(CCollisionUtl::SetNodeSubFunction(z, z->m_pTarget, z->m_pMatShot, 0));
    ASSERT_NE(nullptr, set) << "no hit shapes: every shot passes through";
    const tagHitPart* head = nullptr;
    for (int i = 0; i < set->m_Num; ++i)
        if (set->m_pParts[i].m_Kind == HITPART_SPHERE)
            head = &set->m_pParts[i];
    ASSERT_NE(nullptr, head);
    const float hp = z->m_HP;
    ShootAt(attack, head->Sphere().center);
    frame.Frame();
    EXPECT_LT(z->m_HP, hp);
    EXPECT_EQ(head->m_Node, z->m_LastHitPart);
}

// The stage's hit shapes as the zako names them: the head's, the body's, the waist's,
// the arms' and the legs' each ride a part its damage table rates, so the body, which
// lies over the figure's middle, hurts it as a shot at the middle meets it.
TEST_F(StandInStageTest, EveryLimbsShapeRidesARatedPartAndTheBodyTakesAShot)
{
    CZakoHuman* z = Approaching();
    ASSERT_NE(nullptr, z);
    const std::vector<humankit::ShapePart> parts = humankit::ShapeParts(z, 0);
    EXPECT_EQ(7u, parts.size()) << "head, body, waist, two arms and two legs";
    for (const humankit::ShapePart& p : parts)
        EXPECT_GT(p.damage, 0.0f) << "node " << p.node << ", part row " << p.row;
    std::unique_ptr<tagPartsCollision> set(CCollisionUtl::SetNodeSubFunction(z, z->m_pTarget, z->m_pMatShot, 0));
    ASSERT_NE(nullptr, set);
    const tagHitPart* body = nullptr;
    for (int i = 0; i < set->m_Num; ++i)
        if (set->m_pParts[i].m_Node == CK_ZAKO_BODY_NODE)
            body = &set->m_pParts[i];
    ASSERT_NE(nullptr, body);
    ASSERT_EQ(HITPART_CAPSULE, body->m_Kind);
    const float hp = z->m_HP;
    ShootAt(attack, body->Capsule().m_BoundCenter);
    frame.Frame();
    EXPECT_LT(z->m_HP, hp);
    EXPECT_EQ(CK_ZAKO_BODY_NODE, z->m_LastHitPart);
}

// Nothing in the stage's set-up keeps its zako from leading a push-down: the camera is
// locked, all three may throw and are counted, and the leader stands in view, more
// than 15 units from the camera and no farther than the nearest zako. Which exclusive action the first of them chooses is
// the streams' alone: over a few seeds of the main stream some bring a push-down and
// some a throw. Once a push-down is granted another zako sets out to join it.
TEST_F(StandInStageTest, TheStreamsChooseBetweenPushDownAndThrowAndAnotherJoinsAPush)
{
    constexpr uint64_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
    int pushDowns = 0, throws = 0;
    for (uint64_t seed : kSeeds) {
        SCOPED_TRACE(seed);
        // A fresh manager, and the stage makes its three zako and locks the camera again.
        delete mgr;
        mgr = new CEnemyMgr(frame.ModeTask());
        pCamCtrlMgr->m_Work->mode = CAMCTRL_MODE_FIX;
        stage->m_ZakoMade = 0;
        ZellRandomSeed(seed);
        frame.Frame();
        ASSERT_EQ(CAMCTRL_MODE_ENMLOCK, CamCtrlMgr_GetCamCtrlMode());
        int chosen = -1;
        for (int f = 0; f < 3000 && chosen < 0; ++f) {
            frame.Frame();
            for (int i = 0; i < STAGESTANDIN_ZAKO_COUNT; ++i) {
                const CZakoBase* z = mgr->m_pZako[i];
                ASSERT_NE(nullptr, z) << "none is shot";
                if (z->m_Mode == ENEMYMODE_Pushdown || z->m_Mode == ENEMYMODE_Throw)
                    chosen = z->m_Mode;
            }
        }
        if (chosen < 0)
            continue; // attacks only, on this seed
        if (chosen == ENEMYMODE_Throw) {
            ++throws;
            continue;
        }
        ++pushDowns;
        // The leader holds place 0 and is marked; the others set out for the places
        // beside it (whether they reach them depends on where the push left it).
        const CZakoBase* leader = nullptr;
        for (const CZakoBase* z : mgr->m_pZako)
            if (z && z->m_Mode == ENEMYMODE_Pushdown)
                leader = z;
        ASSERT_NE(nullptr, leader);
        EXPECT_EQ(0, leader->m_PushDownPlace);
        EXPECT_EQ(1, leader->m_bPushDown);
        int joined = 0;
        for (int f = 0; f < 600 && joined == 0; ++f) {
            for (int i = 0; i < STAGESTANDIN_ZAKO_COUNT; ++i) {
                const CZakoBase* z = mgr->m_pZako[i];
                if (z != leader && (z->m_Mode == ENEMYMODE_Pushdown_walk || z->m_Mode == ENEMYMODE_Pushdown))
                    ++joined;
            }
            frame.Frame();
        }
        EXPECT_GT(joined, 0) << "another zako joins the push";
        EXPECT_EQ(1, leader->m_bPushDownMark);
    }
    EXPECT_GT(pushDowns, 0);
    EXPECT_GT(throws, 0);
}
