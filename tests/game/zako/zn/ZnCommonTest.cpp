// What every ZN behaviour class shares, on the classes themselves: the handler tables
// (each class answers for its own range and falls back to the family's states), the
// mode handlers and their levels, the band edges at AD - 3 and AD in each deciding
// state, the drawn attack choice's branches against a model of the float stream, the
// idle and run picks against both streams, and the release of a catch unless the zako
// goes on to its jump grab.
#include "tests/game/zako/zn/ZnClassKit.h"

#include <functional>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"

using humankit::Stream;
using znclass::Streams;
using znkit::Front;

namespace {

// A float-stream seed whose first draw is at least 0.6 (`high`) or below it.
uint64_t SeedWhere(bool high)
{
    for (uint64_t seed = 1;; ++seed) {
        Stream s{seed};
        if ((s.Unit() >= 0.6f) == high)
            return seed;
    }
}

} // namespace

// Each class answers for its own states with all three handlers, and for any other
// state as the ZN family does; ZN11X replaces ZN11A's strike alone.
TEST_F(ZnClassTest, HandlerTablesCoverTheirRangesAndFallBack)
{
    struct Range {
        int type, first, last;
    };
    const Range ranges[] = {{0, ZN00A_WAIT, ZN00A_TSUKAMI_UNDERTABLE_SUCCESS},
                            {1, ZN00A_WAIT, ZN00A_TSUKAMI_UNDERTABLE_SUCCESS},
                            {15, ZN11A_WAIT, ZN11A_DRIVER_06},
                            {17, ZN11A_WAIT, ZN11A_DRIVER_06},
                            {3, ZN01A_WAIT, ZN01A_MACHIBUSE},
                            {9, ZN01A_WAIT, ZN01A_MACHIBUSE},
                            {10, ZN05A_WAIT, ZN05A_POSTERYABURI},
                            {14, ZN10A_WAIT, ZN10A_IKAKU}};
    CZakoHumanZN* bare = Orphan(Front(10, 60));
    CZakoHumanZN* a11 = Make(15, Front(-10, 60), ZN11A_WAIT);
    ASSERT_TRUE(bare && a11);
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.type);
        CZakoHumanZN* z = Make(r.type, Front(0, 60), r.first);
        ASSERT_NE(nullptr, z);
        for (int s = r.first; s <= r.last; ++s) {
            const SEnemyStateHandler* h = z->GetStateHandler(s);
            ASSERT_NE(nullptr, h) << s;
            EXPECT_TRUE(h->Init && h->Exec && h->Exit) << s;
            EXPECT_EQ(nullptr, bare->GetStateHandler(s)) << "the family has no handler of state " << s;
            if (r.type == 17) {
                EXPECT_EQ(s == ZN11A_ATTACK, h != a11->GetStateHandler(s)) << s;
            }
        }
        for (int s : {int(ZXALL_WAIT), int(ZXALL_DEAD), int(ZNALL_PUSHDOWN), int(ZNALL_APPEAR_TENJO_01)})
            EXPECT_EQ(bare->GetStateHandler(s), z->GetStateHandler(s)) << s;
        EXPECT_EQ(nullptr, z->GetStateHandler(r.first - 1));
        EXPECT_EQ(nullptr, z->GetStateHandler(r.last + 1));
        Delete(z);
    }
}

// The seven modes of a class lead to its states at level 1 (the grab at 4); a refused
// grab lets go; the other modes are the family's.
TEST_F(ZnClassTest, ModesLeadToTheClassesStates)
{
    struct Row {
        int type, mode, state, level;
    };
    const Row rows[] = {
        {0, ENEMYMODE_Wait, ZN00A_WAIT, 1},           {0, ENEMYMODE_Walk, ZN00A_APPROACH, 1},
        {0, ENEMYMODE_Run, ZN00A_RUN, 1},             {0, ENEMYMODE_Back, ZN00A_BACKCAMERA, 1},
        {0, ENEMYMODE_Attack_wait, ZN00A_ATTACK_WAIT, 1}, {0, ENEMYMODE_Attack, ZN00A_ATTACK, 1},
        {0, ENEMYMODE_Catch, ZN00A_TSUKAMI_JUMP, 4},  {2, ENEMYMODE_Catch, ZN00A_TSUKAMI_JUMP, 4},
        {0, ENEMYMODE_Pushdown, ZNALL_PUSHDOWN, 1},   {0, ENEMYMODE_Catch_failure, ZXALL_TSUKAMI_FAILURE, 1},
        {15, ENEMYMODE_Wait, ZN11A_WAIT, 1},          {15, ENEMYMODE_Walk, ZN11A_APPROACH, 1},
        {16, ENEMYMODE_Run, ZN11A_RUN, 1},            {15, ENEMYMODE_Back, ZN11A_BACKCAMERA, 1},
        {15, ENEMYMODE_Attack_wait, ZN11A_ATTACK_WAIT, 1}, {17, ENEMYMODE_Attack, ZN11A_ATTACK, 1},
        {15, ENEMYMODE_Catch, ZN11A_TSUKAMI_JUMP, 4}, {15, ENEMYMODE_Dead, ZXALL_DEAD, 7},
        {3, ENEMYMODE_Wait, ZN01A_WAIT, 1},           {4, ENEMYMODE_Walk, ZN01A_APPROACH, 1},
        {9, ENEMYMODE_Run, ZN01A_RUN, 1},             {3, ENEMYMODE_Back, ZN01A_BACKCAMERA, 1},
        {3, ENEMYMODE_Attack_wait, ZN01A_ATTACK_WAIT, 1}, {3, ENEMYMODE_Attack, ZN01A_ATTACK, 1},
        {3, ENEMYMODE_Catch, ZN01A_TSUKAMI_JUMP, 4},  {10, ENEMYMODE_Wait, ZN05A_WAIT, 1},
        {10, ENEMYMODE_Walk, ZN05A_APPROACH, 1},      {10, ENEMYMODE_Run, ZN05A_RUN, 1},
        {10, ENEMYMODE_Back, ZN05A_BACKCAMERA, 1},    {10, ENEMYMODE_Attack_wait, ZN05A_ATTACK_WAIT, 1},
        {10, ENEMYMODE_Attack, ZN05A_ATTACK, 1},      {10, ENEMYMODE_Catch, ZN05A_TSUKAMI_JUMP, 4},
        {14, ENEMYMODE_Wait, ZN10A_WAIT, 1},          {14, ENEMYMODE_Walk, ZN10A_APPROACH, 1},
        {14, ENEMYMODE_Back, ZN10A_BACKCAMERA, 1},    {14, ENEMYMODE_Attack_wait, ZN10A_ATTACK_WAIT, 1},
        {14, ENEMYMODE_Attack, ZN10A_ATTACK, 1},      {14, ENEMYMODE_Run, ZXALL_RUN, 1},
        {14, ENEMYMODE_Catch, ZXALL_TSUKAMI_JUMP, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << ", mode " << r.mode);
        CZakoHumanZN* z = Make(r.type, Front(0, 30), znclass::NoMoveOf(r.type));
        ASSERT_NE(nullptr, z);
        z->m_Mode = ENEMYMODE_Wait;
        EXPECT_EQ(1, z->SetMode(r.mode));
        EXPECT_EQ(r.state, z->m_ReqState);
        EXPECT_EQ(r.level, z->m_ReqLevel);
        Delete(z);
    }
    // The grab refused (a higher request pending) leaves neither flag set.
    for (int type : {0, 15, 3, 10, 14}) {
        CZakoHumanZN* z = Make(type, Front(0, 30), znclass::NoMoveOf(type));
        ASSERT_NE(nullptr, z);
        z->m_Mode = ENEMYMODE_Wait;
        z->m_bJumping = z->m_bCatching = 1;
        ASSERT_EQ(1, z->SetState(ZXALL_DEAD, STATELV_DEAD));
        EXPECT_EQ(0, z->SetMode(ENEMYMODE_Catch)) << type;
        EXPECT_EQ(ENEMYMODE_Wait, z->m_Mode) << "the refused mode is put back";
        EXPECT_EQ(0, z->m_bJumping);
        EXPECT_EQ(0, z->m_bCatching);
        Delete(z);
    }
}

// The bands' edges: AD - 3 is in the attack band and AD beyond it, in every deciding
// state of both classes (AD = 20).
TEST_F(ZnClassTest, BandEdgesLieAtAdMinusThreeAndAd)
{
    EXPECT_EQ(ZNBAND_CLOSE, Zn_Band(16.999f, 20.0f));
    EXPECT_EQ(ZNBAND_ATTACK, Zn_Band(17.0f, 20.0f));
    EXPECT_EQ(ZNBAND_ATTACK, Zn_Band(19.999f, 20.0f));
    EXPECT_EQ(ZNBAND_FAR, Zn_Band(20.0f, 20.0f));

    struct Row {
        int type, state, mode;
        float timer;
        int close, band, far;  // the state each distance asks for (-1 none)
    };
    const Row rows[] = {
        {0, ZN00A_WAIT, ENEMYMODE_Wait, 36.0f, ZN00A_BACKCAMERA, ZN00A_ATTACK, ZN00A_APPROACH},
        {0, ZN00A_APPROACH, ENEMYMODE_Walk, 0.0f, ZN00A_BACKCAMERA, ZN00A_ATTACK, -1},
        {0, ZN00A_ATTACK_WAIT, ENEMYMODE_Attack_wait, 0.0f, ZN00A_BACKCAMERA, ZN00A_ATTACK, -1},
        {0, ZN00A_RUN, ENEMYMODE_Run, 0.0f, ZN00A_BACKCAMERA, ZN00A_ATTACK, -1},
        {0, ZN00A_RUN_ATTACK, ENEMYMODE_Run, 0.0f, ZN00A_BACKCAMERA, ZN00A_ATTACK, -1},
        {15, ZN11A_WAIT, ENEMYMODE_Wait, 36.0f, ZN11A_BACKCAMERA, ZN11A_ATTACK, ZN11A_APPROACH},
        {15, ZN11A_RUN, ENEMYMODE_Run, 0.0f, ZN11A_BACKCAMERA, ZN11A_ATTACK, -1},
    };
    // Just inside and just outside each edge; the camera stands at the origin.
    const float distances[] = {16.99f, 17.0f, 19.99f, 20.0f};
    for (const Row& r : rows) {
        for (float d : distances) {
            SCOPED_TRACE(testing::Message() << "state " << r.state << " at " << d);
            // No catch: the next attack is the plain attack the manager grants.
            CZakoHumanZN* z = Make(r.type, Front(0, d), r.state, ENEMY_CF_NO_CATCH);
            ASSERT_NE(nullptr, z);
            PlaceAt(z, d);
            ASSERT_NEAR(d, z->GetDistance(), 1e-4f);
            z->m_Mode = r.mode;
            z->m_StateTimer = r.timer;
            z->Switch_Exec();
            const int want = d < 17.0f ? r.close : d < 20.0f ? r.band : r.far;
            if (want < 0)
                EXPECT_EQ(STATELV_NONE, z->m_ReqLevel) << z->m_ReqState;
            else
                EXPECT_EQ(want, z->m_ReqLevel ? z->m_ReqState : -1);
            FreshManager();
        }
    }
}

// The drawn attack choice, each branch on a seed whose first float draw falls on its
// side of 0.6, with the throw and catch rates at 0 or 1 so that the later draws only
// count: a push-down at place 0 that the manager refuses ends the choice (where
// GetMyNextAttack goes on to its later steps).
TEST_F(ZnClassTest, DrawnAttackTakesItsBranches)
{
    enum Setup { LONE, THREE, THREE_LOCKED, PUSH_UNDER_WAY, NO_HURT };
    struct Row {
        const char* what;
        bool high;
        Setup setup;
        float throwRate, catchRate;
        int mode, state, floats;
    };
    const Row rows[] = {
        {"push-down at place 0, refused: the choice ends", true, THREE, 1.0f, 1.0f, -1, -1, 2},
        {"push-down at place 0 granted", true, THREE_LOCKED, 1.0f, 1.0f, ENEMYMODE_Pushdown, ZNALL_PUSHDOWN, 2},
        {"push-down at place 0, no throw: on to the grab", true, THREE_LOCKED, 0.0f, 1.0f, ENEMYMODE_Catch,
         ZN00A_TSUKAMI_JUMP, 3},
        {"no place: on to the attack", true, LONE, 1.0f, 0.0f, ENEMYMODE_Attack, ZN00A_ATTACK, 2},
        {"a push-down to join", true, PUSH_UNDER_WAY, 1.0f, 1.0f, ENEMYMODE_Pushdown_walk, ZNALL_PRE_PUSHDOWN, 1},
        {"the throw granted", false, THREE_LOCKED, 1.0f, 1.0f, ENEMYMODE_Throw, ZXALL_THROW, 2},
        {"no throw: the grab", false, LONE, 0.0f, 1.0f, ENEMYMODE_Catch, ZN00A_TSUKAMI_JUMP, 3},
        {"the throw refused: the attack", false, LONE, 1.0f, 0.0f, ENEMYMODE_Attack, ZN00A_ATTACK, 3},
        {"nothing granted", false, NO_HURT, 1.0f, 1.0f, ENEMYMODE_Attack_wait, ZN00A_ATTACK_WAIT, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.setup == PUSH_UNDER_WAY) {
            ASSERT_NE(nullptr, PushDownUnderWay());
        }
        if (r.setup == THREE || r.setup == THREE_LOCKED) {
            ASSERT_NE(nullptr, Make(0, Front(-20, 70), ZN00A_NOMOVE));
            ASSERT_NE(nullptr, Make(0, Front(20, 70), ZN00A_NOMOVE));
        }
        CameraMode(r.setup == THREE_LOCKED ? CAMCTRL_MODE_ENMLOCK : CAMCTRL_MODE_FIX);
        players.hurtable = r.setup == NO_HURT ? 0 : 1;
        CZakoHumanZN* z = Make(0, r.setup == PUSH_UNDER_WAY ? Front(-8, 45) : Front(0, 30), ZN00A_NOMOVE,
                               ENEMY_CF_MAY_THROW);
        ASSERT_NE(nullptr, z);
        z->m_ThrowRate = r.throwRate;
        z->m_CatchRate = r.catchRate;
        z->m_Mode = ENEMYMODE_Wait;
        ZellRandomSeed(SeedWhere(r.high));
        const Streams before;
        EXPECT_EQ(r.mode, Zn_DrawnAttack(*z));
        EXPECT_EQ(r.floats, before.Floats());
        EXPECT_EQ(0, before.Ints());
        if (r.state < 0) {
            EXPECT_EQ(STATELV_NONE, z->m_ReqLevel);
            // Where the drawn choice stops, the next attack goes on.
            ZellRandomSeed(SeedWhere(r.high));
            EXPECT_NE(ZNNEXT_ATTACK_WAIT, z->GetMyNextAttack());
            EXPECT_GT(before.Floats(), r.floats);
        } else {
            EXPECT_EQ(r.state, z->m_ReqState);
        }
        EnemyMgr_ThrowingCancel(z);
        players.hurtable = 1;
        FreshManager();
    }
    CameraMode(CAMCTRL_MODE_FIX);
}

// The idle pick changes nothing while either idle plays; else one integer and one float
// draw, the shared idle when the integer draw is a multiple of seven, at 0.99 x the
// float draw. The run pick: the shared run when both low bits are 0.
TEST_F(ZnClassTest, IdleAndRunPicksFollowBothStreams)
{
    CZakoHumanZN* z = Make(0, Front(0, 30), ZN00A_NOMOVE);
    ASSERT_NE(nullptr, z);
    int shared[2] = {};
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        ZellRandomSeed(seed * 977);
        ZellRandomSeedI(seed * 131);
        for (int which = 0; which < 2; ++which) {
            z->ChangeMotion(ZN00A_MOT_WALK, 0, 0.0f, 1.0f);
            Stream ints{_zell_random_seed_int}, floats{_zell_random_seed};
            const uint32_t pick = ints.Next();
            const float phase = 0.99f * floats.Unit();
            const bool own = which == 0 ? pick % 7 != 0 : (pick & 3) != 0;
            const int ownMotion = which == 0 ? ZN00A_MOT_IDLE : ZN00A_MOT_RUN;
            const int sharedMotion = which == 0 ? ZN_SHARED_IDLE : ZN_SHARED_RUN;
            if (which == 0)
                Zn_IdleMotion(*z, ZN00A_MOT_IDLE);
            else
                Zn_RunMotion(*z, ZN00A_MOT_RUN);
            EXPECT_EQ(ints.state, _zell_random_seed_int);
            EXPECT_EQ(floats.state, _zell_random_seed);
            EXPECT_EQ(own ? ownMotion : sharedMotion, z->m_nMotionNo);
            EXPECT_EQ(DataMgr_GetMotion(own ? ZN00A_BANK : ZNALL_BANK, z->m_nMotionNo), z->m_Main.m_pMotion);
            EXPECT_NEAR(phase * z->GetNowFrameLength(), z->GetFrameNo(), 1e-3);
            shared[which] += own ? 0 : 1;
            if (which == 0) {
                // Playing either idle, the pick keeps it and draws nothing.
                const Streams still;
                Zn_IdleMotion(*z, ZN00A_MOT_IDLE);
                EXPECT_EQ(0, still.Ints() + still.Floats());
                EXPECT_EQ(own ? ownMotion : sharedMotion, z->m_nMotionNo);
            }
        }
    }
    EXPECT_GT(shared[0], 0) << "the seeds never gave the shared idle";
    EXPECT_GT(shared[1], 0) << "the seeds never gave the shared run";
}

// Leaving a state that releases unless grabbing keeps the flags only on the way to the
// class's jump grab; the leap keeps them only on the way to its hold; the poster-tearing
// zombie's ordinary states release nothing.
TEST_F(ZnClassTest, ExitsLetGoUnlessTheZakoGrabsNext)
{
    struct Row {
        int type, state, next;
        bool keeps;
    };
    const Row rows[] = {
        {0, ZN00A_WAIT, ZN00A_TSUKAMI_JUMP, true},        {0, ZN00A_WAIT, ZN00A_APPROACH, false},
        {0, ZN00A_APPROACH, ZN00A_TSUKAMI_JUMP, true},    {0, ZN00A_ATTACK_WAIT, ZN00A_ATTACK, false},
        {0, ZN00A_RUN, ZN00A_TSUKAMI_JUMP, true},         {0, ZN00A_RUN_TSUKAMI, ZN00A_ATTACK_WAIT, false},
        {0, ZN00A_TSUKAMI_JUMP, ZN00A_TSUKAMI, true},     {0, ZN00A_TSUKAMI_JUMP, ZN00A_WAIT, false},
        {0, ZN00A_TSUKAMI, ZN00A_WAIT, false},            {0, ZN00A_TSUKAMI_UNDERTABLE, ZN00A_WAIT, false},
        {15, ZN11A_WAIT, ZN11A_TSUKAMI_JUMP, true},       {15, ZN11A_WAIT, ZN00A_TSUKAMI_JUMP, false},
        {15, ZN11A_RUN_ATTACK, ZN11A_TSUKAMI_JUMP, true}, {15, ZN11A_TSUKAMI_JUMP, ZN11A_TSUKAMI, true},
        {15, ZN11A_TSUKAMI, ZN11A_WAIT, false},
        {3, ZN01A_WAIT, ZN01A_TSUKAMI_JUMP, true},        {3, ZN01A_WAIT, ZN01A_APPROACH, false},
        {3, ZN01A_APPROACH, ZN01A_TSUKAMI_JUMP, true},    {3, ZN01A_ATTACK_WAIT, ZN01A_ATTACK, false},
        {3, ZN01A_RUN_ATTACK, ZN01A_TSUKAMI_JUMP, true},  {4, ZN01A_RUN, ZN01A_BACKCAMERA, false},
        {3, ZN01A_TSUKAMI_JUMP, ZN01A_TSUKAMI, true},     {9, ZN01A_TSUKAMI_JUMP, ZN01A_WAIT, false},
        {3, ZN01A_TSUKAMI, ZN01A_WAIT, false},            {3, ZN01A_SURPRISE_TSUKAMI, ZN01A_TSUKAMI, true},
        // The poster-tearing zombie's ordinary states keep what they hold.
        {10, ZN05A_WAIT, ZN05A_APPROACH, true},           {10, ZN05A_APPROACH, ZN05A_WAIT, true},
        {10, ZN05A_RUN, ZN05A_BACKCAMERA, true},          {10, ZN05A_ATTACK_WAIT, ZN05A_ATTACK, true},
        {10, ZN05A_TSUKAMI_JUMP, ZN05A_TSUKAMI, true},     {10, ZN05A_TSUKAMI_JUMP, ZN05A_WAIT, false},
        {10, ZN05A_TSUKAMI, ZN05A_WAIT, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.state << " to " << r.next);
        CZakoHumanZN* z = Make(r.type, Front(0, 30), r.state);
        ASSERT_NE(nullptr, z);
        z->m_bJumping = z->m_bCatching = 1;
        z->m_ReqState = r.next;
        z->Switch_Exit();
        EXPECT_EQ(r.keeps ? 1 : 0, z->m_bJumping);
        EXPECT_EQ(r.keeps ? 1 : 0, z->m_bCatching);
        z->m_bJumping = z->m_bCatching = 0;
        z->m_ReqState = z->m_State;
        Delete(z);
    }
}
