// The enemy manager's permissions as tables of situations (the crowd's words, the
// players' state, the manager's flags and timers, the camera's mode) and the request's
// answer, with what a grant records; the lynch places with and without a wall in the
// line; and which player an enemy's or a projectile's hit hurts.
#include "tests/game/enemy/EnemyMgrKit.h"

#include <functional>

#include "game/enemy/Difficulty.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/ui/SubTitleMgr.h"
#include "game/player/PlayerMgrNeighbours.h"
#include "game/player/collision/BgColliMgr.h"
#include "tools/contentkit/content/CkBgCollision.h"

using namespace enemykit;
using emgrkit::ExpectNear;

namespace {

// The situations start from: the asking zako `e` at camera distance 20 straight
// ahead, another zako `o` at 40, both living and ready; two players who can be hurt,
// nobody held; the camera locked on the enemies; no flag or timer of the manager set.
struct PermitRow {
    // Printed when the row fails, so a failure names its situation rather than a row index.
    const char* what;
    // Applied after the fresh start and before the request. It gets the live manager, both zako
    // and the scripted players, so one row may change several of them at once.
    std::function<void(CEnemyMgr&, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours& players)> set;
    // The exact answer expected from the request, 1 for granted and 0 for refused.
    int want;
};

using PermitSet = decltype(PermitRow::set);

// For rows that test the starting situation itself. It returns an empty callable that does
// nothing, because Run calls `set` on every row and an unset std::function would throw.
PermitSet Nothing() { return [](CEnemyMgr&, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) {}; }

} // namespace

// Runs tables of situations against requests. Fresh rebuilds the manager and its two zako, a row's
// `set` bends that start, and the request is then made once. Tests that look at what a grant
// records call Fresh themselves and go on step by step, since Run only compares the answer.
class EnemyPermitTest : public EnemyMgrTest {
protected:
    // A fresh manager with the two zako of the situations.
    void Fresh()
    {
        // SetUp has already made a manager and each earlier row another, so the old one goes
        // before its successor is made. Pointers to zako kept from before this call must not be
        // used afterwards.
        delete mgr;
        mgr = new CEnemyMgr(frame.ModeTask());
        // Assigning over the member restores every scripted answer and empties its log, while the
        // object keeps the address that SetUp installed, so no second install is needed.
        players = RecordingEnemyMgrNeighbours();
        // Some rows change the camera's mode, and the camera controller outlives the manager, so
        // the mode has to be put back here.
        CameraMode(CAMCTRL_MODE_ENMLOCK);
        // Created first in an empty manager, so it takes slot 0, which the logged messages show as
        // "slot 0". The flag lets it pass the tests that ask for m_bMayThrow, which the throw and
        // push-down rows clear to get a refusal.
        e = Zako(At(0, 0, 20), ZAKO_REPEL_NONE, ENEMY_CF_MAY_THROW);
        o = Zako(At(0, 0, 40));
        // Drops what the zako logged while being made. The players' log is already empty from the
        // assignment above.
        log.clear();
    }
    // Each row from a fresh start; `ask` makes the request.
    void Run(const std::vector<PermitRow>& rows, const std::function<int()>& ask)
    {
        // The three steps keep this order: a fresh start, the row's change, then the request. A
        // grant leaves words and timers behind, so without a new start per row one grant would
        // refuse the rows after it.
        for (const PermitRow& r : rows) {
            Fresh();
            // Zako returns null when the manager refuses the creation, and the row dereferences
            // both pointers next. The assertion leaves Run, so the remaining rows of that table
            // are skipped.
            ASSERT_TRUE(e && o);
            r.set(*mgr, *e, *o, players);
            EXPECT_EQ(r.want, ask()) << r.what;
        }
    }

    // Both are replaced on each fresh start. The request lambdas capture the fixture and read
    // these members when called, so they ask for the current zako and not for one of an earlier
    // row.
    KitZako* e = nullptr;
    KitZako* o = nullptr;
};

// What shuts out every exclusive action, as rows for each request to share.
static std::vector<PermitRow> PermitCrowdBusy(int lockWant)
{
    // Only the attack lock's answer varies between requests: walking passes it with 1, while
    // attack, jump, throw, catch and push-down expect 0. The other five rows want 0 from each
    // request that shares them.
    return {
        {"attack lock", [](CEnemyMgr& m, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { m.m_bAttackLock = 1; },
         lockWant},
        {"a player is held", [](CEnemyMgr&, KitZako&, KitZako&, RecordingEnemyMgrNeighbours& p) { p.caught = 1; }, 0},
        {"another jumps", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bJumping = 1; }, 0},
        {"another lynches",
         [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_Mode = ENEMYMODE_Lynch; }, 0},
        {"a throw is held", [](CEnemyMgr& m, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { m.m_bThrowing = 1; },
         0},
        {"another in a push-down attack",
         [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bPushDownAttack = 1; }, 0},
    };
}

static void PermitAppend(std::vector<PermitRow>& to, const std::vector<PermitRow>& rows)
{
    to.insert(to.end(), rows.begin(), rows.end());
}

static const PermitSet kNotHurtable = [](CEnemyMgr&, KitZako&, KitZako&, RecordingEnemyMgrNeighbours& p) { p.hurtable = 0; };
// A turn delay still running is what makes the asker count as not ready.
static const PermitSet kNotReady = [](CEnemyMgr&, KitZako& e, KitZako&, RecordingEnemyMgrNeighbours&) { e.m_TurnDelay = 10.0f; };
// At 23 the other zako is 3 in front of the asker, who faces +z from 20, yet farther from the
// camera. The asker stays the nearest, so a refusal can only come from the blocked way ahead.
static const PermitSet kBlockedAhead = [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) {
    o.m_Pos = At(0, 0, 23);
};
// At 14 the other zako is 6 nearer to the camera than the asker at 20, and it stands behind the
// asker's back. The way ahead stays free and the distance alone decides.
static const PermitSet kNearerOther = [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) {
    o.m_Pos = At(0, 0, 14);
};
static const PermitSet kAttackTimer = [](CEnemyMgr& m, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) {
    m.m_AttackTimer = 1.0f;
};
// The camera sits at the origin looking along +z, so -20 keeps the asker's distance of 20 and
// changes only whether it is in view.
static const PermitSet kBehindCamera = [](CEnemyMgr&, KitZako& e, KitZako&, RecordingEnemyMgrNeighbours&) {
    e.m_Pos = At(0, 0, -20);
};

TEST_F(EnemyPermitTest, Attack)
{
    // The two distance rows bracket the tolerance: with the asker at 20, another at 16 still lets
    // it attack and another at 14 does not. A margin of 4.5 fits both, as 16 + 4.5 = 20.5 lies
    // beyond 20 while 14 + 4.5 = 18.5 falls short.
    std::vector<PermitRow> rows = {
        {"the nearest in view", Nothing(), 1},
        {"another only 0.5 nearer", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_Pos = At(0, 0, 16); }, 1},
        {"another 6 nearer", kNearerOther, 0},
        {"a direct catch is held", [](CEnemyMgr& m, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) {
             m.m_bDirectCatch = 1;
             m.m_pDirectCatcher = &o;
         }, 0},
        {"another attacks", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bAttack = 1; }, 0},
        {"another pushed down", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bPushDown = 1; }, 0},
        {"nobody to hurt", kNotHurtable, 0},
        {"behind the camera", kBehindCamera, 0},
        {"its own cool-down", [](CEnemyMgr&, KitZako& e, KitZako&, RecordingEnemyMgrNeighbours&) { e.m_AttackCoolDown = 1.0f; }, 0},
        {"not ready", kNotReady, 0},
        {"another stands ahead", kBlockedAhead, 0},
        {"the crowd's cool-down", kAttackTimer, 0},
    };
    PermitAppend(rows, PermitCrowdBusy(0));
    // The second argument is the force and the third the any-view switch; both are off here, so
    // each test of the request applies.
    Run(rows, [&] { return mgr->GetAttackPermission(e, 0, 0); });

    // Force skips the view, readiness and distance tests but not the crowd's state;
    // anyView lets an enemy out of view attack.
    const std::vector<PermitRow> forced = {
        {"forced, nobody to hurt", kNotHurtable, 1},
        {"forced, another nearer", kNearerOther, 1},
        {"forced, attack lock", [](CEnemyMgr& m, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { m.m_bAttackLock = 1; }, 0},
    };
    // The attack lock still refuses a forced attack, which differs from the forced jump further
    // down.
    Run(forced, [&] { return mgr->GetAttackPermission(e, 1, 0); });
    Run({{"any view, behind the camera", kBehindCamera, 1}}, [&] { return mgr->GetAttackPermission(e, 0, 1); });

    // A grant records the attacker, its distance and the crowd's cool-down, which
    // refuses the next asker even when it is near enough.
    Fresh();
    // With x = 6 the depth is the root of 441 - 36 = 405, about 20.12, which gives a camera
    // distance of 21. Standing 6 to the side keeps it out of the way ahead of `e`.
    o->m_Pos = At(6, 0, std::sqrt(21.0f * 21.0f - 36.0f)); // 21 from the camera, beside `e`
    ASSERT_EQ(1, mgr->GetAttackPermission(e, 0, 0));
    EXPECT_EQ(static_cast<CEnemyBase*>(e), mgr->m_pAttacker);
    EXPECT_NEAR(20.0f, mgr->m_AttackerDist, 1e-4);
    EXPECT_EQ(30.0f, mgr->m_AttackTimer);
    // An attacking neighbour refuses as well, so the word is cleared to leave the timer as the one
    // thing that can refuse `o`.
    e->m_bAttack = 0;
    EXPECT_EQ(0, mgr->GetAttackPermission(o, 0, 0)) << "21 < 20 + 4.5, but the timer runs";
    // With the timer out, `o` is granted although `e` is 1 nearer, because 21 stays within the
    // margin of 4.5 over 20.
    mgr->m_AttackTimer = 0.0f;
    EXPECT_EQ(1, mgr->GetAttackPermission(o, 0, 0));
}

// The small animals' attack: up to three at once, and a cool-down drawn after the
// difficulty's speed, from the float stream.
TEST_F(EnemyPermitTest, AttackMini)
{
    // The second row has two attackers besides the asker and is still granted, where the ordinary
    // attack refuses at the first. There is no row for distance or view here.
    std::vector<PermitRow> rows = {
        {"free", Nothing(), 1},
        {"two others attack", [&](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) {
             o.m_bAttack = 1;
             Zako(At(5, 0, 30))->m_bAttack = 1;
         }, 1},
        {"the crowd's cool-down", kAttackTimer, 0},
        {"its own cool-down", [](CEnemyMgr&, KitZako& e, KitZako&, RecordingEnemyMgrNeighbours&) { e.m_AttackCoolDown = 1.0f; }, 0},
        {"not ready", kNotReady, 0},
        {"another pushed down", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bPushDown = 1; }, 0},
    };
    PermitAppend(rows, PermitCrowdBusy(0));
    Run(rows, [&] { return mgr->GetAttackPermissionMini(e, 0, 1.0f); });

    Fresh();
    KitZako* third = Zako(At(5, 0, 30));
    ASSERT_NE(nullptr, third);
    o->m_bAttack = third->m_bAttack = 1;
    // The asker's own word is set too, which brings the attackers to three: `e`, `o` and `third`.
    // The fourth zako is then refused though it attacks nobody yet.
    e->m_bAttack = 1;
    KitZako* fourth = Zako(At(-5, 0, 30));
    EXPECT_EQ(0, mgr->GetAttackPermissionMini(fourth, 0, 1.0f)) << "three attack already";

    // The loop variable hides the fixture's `players`, hence the explicit `this` below. A count of
    // 1 is scripted as player 0 alone, and 2 as both playing.
    for (int players = 1; players <= 2; ++players) {
        Fresh();
        this->players.now = players == 2 ? 2 : 0;
        const uint64_t seed = 0x1234567ull * uint64_t(players);
        ZellRandomSeed(seed);
        const float speed = Difficulty_GetSmallAnimalSpeed();
        // The reference takes the draw the manager is about to take and scales it by 2 to the
        // power -31 into a fraction. This advances the stream, so the same seed is set again
        // before the request; a further draw in between would break the match.
        const float r = float(ZellRandomStep(&_zell_random_seed)) * 0x1p-31f;
        // With a speed of 1 and the factor 2.5, a fraction of 0 gives 0.4 * 60 * 2.5 = 60 and a
        // fraction near 1 gives nearly 150. A higher speed shortens the cool-down in proportion.
        const double want = (0.4 + 0.6 * r) * 60.0 * 2.5 / speed;
        ZellRandomSeed(seed);
        ASSERT_EQ(1, mgr->GetAttackPermissionMini(e, 0, 2.5f));
        EXPECT_NEAR(want, mgr->m_AttackTimer, 1e-3) << players;
        EXPECT_EQ(nullptr, mgr->m_pAttacker) << "no attacker recorded";
    }
}

// Walking: the other zako within the two radii times the factor, and in the direction
// asked (22.5 degrees either side), refuses.
TEST_F(EnemyPermitTest, Walk)
{
    // The offset is measured from the asker, who stands at (0, 0, 20) and faces +z; left is +x and
    // right is -x.
    struct Row {
        const char* what;
        KfVectorNNGL offset;
        int direction;
        float factor;
        int want;
    };
    // The angle rows sit on both sides of the 22.5 degree limit: 1.09 over 3 is about 20 degrees
    // and 1.4 over 3 about 25. The distance rows place the sum of the two radii between about 3.2,
    // which still refuses, and 10, which does not. At factor 0.2 the reach is therefore below 2,
    // and 3 ahead is free.
    const Row rows[] = {
        {"3 ahead, walking ahead", At(0, 0, 3), WALKPERMISSION_AHEAD, 1.0f, 0},
        {"3 ahead, backing", At(0, 0, 3), WALKPERMISSION_BEHIND, 1.0f, 1},
        {"3 ahead, sideways", At(0, 0, 3), WALKPERMISSION_SIDE_LEFT, 1.0f, 1},
        {"3 behind, backing", At(0, 0, -3), WALKPERMISSION_BEHIND, 1.0f, 0},
        {"3 beside, walking ahead", At(3, 0, 0), WALKPERMISSION_AHEAD, 1.0f, 1},
        {"3 beside, stepping that way", At(3, 0, 0), WALKPERMISSION_SIDE_LEFT, 1.0f, 0},
        {"3 beside, stepping away", At(3, 0, 0), WALKPERMISSION_SIDE_RIGHT, 1.0f, 1},
        {"3 on the other side, stepping there", At(-3, 0, 0), WALKPERMISSION_SIDE_RIGHT, 1.0f, 0},
        {"ahead at 20 degrees", At(1.09f, 0, 3), WALKPERMISSION_AHEAD, 1.0f, 0},
        {"ahead at 25 degrees", At(1.4f, 0, 3), WALKPERMISSION_AHEAD, 1.0f, 1},
        {"10 ahead, out of reach", At(0, 0, 10), WALKPERMISSION_AHEAD, 1.0f, 1},
        {"3 ahead, factor 0.2", At(0, 0, 3), WALKPERMISSION_AHEAD, 0.2f, 1},
    };
    for (const Row& r : rows) {
        Fresh();
        o->m_Pos = At(r.offset.x, r.offset.y, 20.0f + r.offset.z);
        EXPECT_EQ(r.want, mgr->GetWalkPermission(e, r.direction, r.factor)) << r.what;
    }

    std::vector<PermitRow> crowd = {
        {"a dead zako ahead", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) {
             // A zako without hit points no longer blocks the way, even straight ahead at 3.
             o.m_Pos = At(0, 0, 23);
             o.m_HP = 0.0f;
         }, 1},
        {"a dead zako fading out ahead", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) {
             // The same dead zako blocks again once its m_DrawFade is negative, so hit points
             // alone do not decide who is in the way.
             o.m_Pos = At(0, 0, 23);
             o.m_HP = 0.0f;
             o.m_DrawFade = -0.5f;
         }, 0},
        {"three pushed down", [&](CEnemyMgr&, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
             // The asker counts among the three pushers. The third stands about 32 away from it,
             // far out of reach, so the refusal comes from the count and not from a blocked path.
             e.m_bPushDown = o.m_bPushDown = 1;
             Zako(At(30, 0, 30))->m_bPushDown = 1;
         }, 0},
        {"not ready, three pushed down", [&](CEnemyMgr&, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
             // The same three pushers do not refuse an asker that is not ready, so that limit
             // binds only zako that are ready.
             e.m_bPushDown = o.m_bPushDown = 1;
             Zako(At(30, 0, 30))->m_bPushDown = 1;
             e.m_TurnDelay = 10.0f;
         }, 1},
        {"two pushed down", [](CEnemyMgr&, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
             e.m_bPushDown = o.m_bPushDown = 1;
         }, 1},
    };
    // Walking goes on under the attack lock, hence the 1; the other busy states refuse it as they
    // do the attacks.
    PermitAppend(crowd, PermitCrowdBusy(1));
    Run(crowd, [&] { return mgr->GetWalkPermission(e, WALKPERMISSION_AHEAD, 1.0f); });
}

TEST_F(EnemyPermitTest, Jump)
{
    // Unlike the attack, the jump is also refused to a zako whose m_bNoCatch is set, the word that
    // a granted catch leaves on its catcher.
    std::vector<PermitRow> rows = {
        {"the nearest in view", Nothing(), 1},
        {"another attacks", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bAttack = 1; }, 0},
        {"another pushed down", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bPushDown = 1; }, 0},
        {"a direct catch is held", [](CEnemyMgr& m, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { m.m_bDirectCatch = 1; }, 0},
        {"nobody to hurt", kNotHurtable, 0},
        {"behind the camera", kBehindCamera, 0},
        {"not ready", kNotReady, 0},
        {"another stands ahead", kBlockedAhead, 0},
        {"it never catches", [](CEnemyMgr&, KitZako& e, KitZako&, RecordingEnemyMgrNeighbours&) { e.m_bNoCatch = 1; }, 0},
        {"the crowd's cool-down", kAttackTimer, 0},
        {"another 6 nearer", kNearerOther, 0},
    };
    PermitAppend(rows, PermitCrowdBusy(0));
    Run(rows, [&] { return mgr->GetJumpingPermission(e, 1, 0); });

    // A catch kind with bit 0 or 1 skips the jump and hold test, but the way ahead is
    // refused to all while anyone jumps or a player is held.
    const std::vector<PermitRow> kinds = {
        {"kind 1, another jumps", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bJumping = 1; }, 0},
        {"kind 1, a player is held", [](CEnemyMgr&, KitZako&, KitZako&, RecordingEnemyMgrNeighbours& p) { p.caught = 1; }, 0},
        {"kind 1, free", Nothing(), 1},
    };
    Run(kinds, [&] { return mgr->CanGetJumpingPermission(e, 1, 0); });
    // Force carries the jump past the attack lock, which still stops a forced attack.
    Run({{"forced, attack lock", [](CEnemyMgr& m, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { m.m_bAttackLock = 1; }, 1}},
        [&] { return mgr->GetJumpingPermission(e, 0, 1); });

    Fresh();
    // A value left over from an earlier catch: the grant must reset it to 0 as well as mark the
    // asker as jumping.
    mgr->m_CatchKind = 5;
    ASSERT_EQ(1, mgr->GetJumpingPermission(e, 1, 0));
    EXPECT_EQ(0, mgr->m_CatchKind);
    EXPECT_EQ(1, e->m_bJumping);
}

TEST_F(EnemyPermitTest, Throw)
{
    // A throw needs the camera in one of the two lock modes and shares the push-down's cool-down,
    // so a recent push-down holds back a throw. The rows that change the mode need no undoing,
    // since the next fresh start sets it again.
    std::vector<PermitRow> rows = {
        {"the nearest, camera locked", Nothing(), 1},
        {"camera in motion lock", [&](CEnemyMgr&, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) {
             CameraMode(CAMCTRL_MODE_MOTION_ENMLOCK);
         }, 1},
        {"camera fixed", [&](CEnemyMgr&, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { CameraMode(CAMCTRL_MODE_FIX); }, 0},
        {"it may not throw", [](CEnemyMgr&, KitZako& e, KitZako&, RecordingEnemyMgrNeighbours&) { e.m_bMayThrow = 0; }, 0},
        {"its push-down mark", [](CEnemyMgr&, KitZako& e, KitZako&, RecordingEnemyMgrNeighbours&) { e.m_bPushDownMark = 1; }, 0},
        {"the push-down cool-down", [](CEnemyMgr& m, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { m.m_PushDownTimer = 1.0f; }, 0},
        {"another attacks", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bAttack = 1; }, 0},
        {"another pushed down", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bPushDown = 1; }, 0},
        {"nobody to hurt", kNotHurtable, 0},
        {"not ready", kNotReady, 0},
        {"another stands ahead", kBlockedAhead, 0},
        {"the crowd's cool-down", kAttackTimer, 0},
        {"another 6 nearer", kNearerOther, 0},
    };
    PermitAppend(rows, PermitCrowdBusy(0));
    Run(rows, [&] { return mgr->GetThrowingPermission(e, 0); });
    Run({{"forced, camera fixed", [&](CEnemyMgr&, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { CameraMode(CAMCTRL_MODE_FIX); }, 1}},
        [&] { return mgr->GetThrowingPermission(e, 1); });

    Fresh();
    // Force does not help a null asker; the request answers 0 before anything is granted.
    EXPECT_EQ(0, mgr->GetThrowingPermission(nullptr, 1));
    ASSERT_EQ(1, mgr->GetThrowingPermission(e, 0));
    EXPECT_EQ(1, EnemyMgr_IsThrowing());
    EXPECT_EQ(static_cast<CEnemyBase*>(e), mgr->m_pThrower);
    // The grant starts the same timer that the push-down request tests, so for its 180 a new
    // push-down cannot be led either.
    EXPECT_EQ(180.0f, mgr->m_PushDownTimer);
    EXPECT_EQ(0, EnemyMgr_IsLynchSpanLong());
    // Only the recorded thrower can end the throw. A cancel from another zako answers 0 and leaves
    // the throw held.
    EXPECT_EQ(0, mgr->ThrowingCancel(o)) << "not the thrower";
    EXPECT_EQ(1, EnemyMgr_IsThrowing());
    EXPECT_EQ(1, mgr->ThrowingCancel(e));
    EXPECT_EQ(0, EnemyMgr_IsThrowing());
}

TEST_F(EnemyPermitTest, DirectCatchAndCatch)
{
    // The view does not matter for a direct catch: the row behind the camera wants 1, where attack
    // and jump want 0.
    std::vector<PermitRow> rows = {
        {"free", Nothing(), 1},
        {"another attacks", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bAttack = 1; }, 0},
        {"another pushed down", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bPushDown = 1; }, 0},
        {"a direct catch is held", [](CEnemyMgr& m, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { m.m_bDirectCatch = 1; }, 0},
        {"nobody to hurt", kNotHurtable, 0},
        {"not ready", kNotReady, 0},
        {"behind the camera", kBehindCamera, 1},
    };
    PermitAppend(rows, PermitCrowdBusy(0));
    Run(rows, [&] { return mgr->GetDirectCatchPermission(e, 0x21, 0); });

    // The landing: a jump catch takes the catcher's gauge class, factor and struggle
    // limit; a direct catch keeps the factor at 1.0; either way the catcher never
    // catches again. Without either the values are reset and the jump word cleared.
    struct Row {
        // One landing: what the catcher and the players are in, who asked for a direct catch
        // beforehand, and the expected answer and factor. The factor is 1.0 both for a refusal and
        // for a direct catch, so it cannot tell these two apart; the gauge class and the struggle
        // limit do.
        const char* what;
        int jumping, hurtable, tutorial, directByIt, directByOther;
        int want;
        float factor;
    };
    const Row catches[] = {
        {"a jump lands", 1, 1, 0, 0, 0, 1, 0.6f},
        {"a jump lands on nobody to hurt", 1, 0, 0, 0, 0, 0, 1.0f},
        {"the tutorial without a jump", 0, 0, 1, 0, 0, 1, 0.6f},
        {"its direct catch", 0, 1, 0, 1, 0, 1, 1.0f},
        {"another's direct catch", 0, 1, 0, 0, 1, 0, 1.0f},
        {"nothing held", 0, 1, 0, 0, 0, 0, 1.0f},
    };
    for (const Row& r : catches) {
        Fresh();
        // The tutorial row runs in mode 5 and the others in 8. In mode 5 the catch is granted
        // without a jump and with nobody to hurt.
        frame.SetMode(r.tutorial ? 5 : 8);
        e->m_bJumping = r.jumping;
        players.hurtable = r.hurtable;
        // These three differ from the reset values 12, 1.0 and 0, so each check below shows
        // whether the catcher's value or the reset one was taken.
        e->m_GaugeClass = 11;
        e->m_CatchFactor = 0.6f;
        e->m_GachaLimitTime = 99.0f;
        // The direct catch has to be asked for before the landing, because the landing only looks
        // at who holds it. Both such rows keep the players hurtable, as the request would be
        // refused otherwise.
        if (r.directByIt) {
            ASSERT_EQ(1, mgr->GetDirectCatchPermission(e, 0x21, 0));
        }
        if (r.directByOther) {
            ASSERT_EQ(1, mgr->GetDirectCatchPermission(o, 0x21, 0));
        }
        // Gives the catch camera a motion and an argument so that the -1 checked below proves a
        // reset by the landing, whether it is granted or not.
        mgr->SetCatchCameraMotion(60, 1, 2.0f);
        // Neither 11 nor 12, so an unchanged value would fail both for a grant and for a refusal.
        mgr->m_CatchGaugeClass = 3;
        EXPECT_EQ(r.want, EnemyMgr_GetCatchPermission(e)) << r.what;
        EXPECT_EQ(0, e->m_bJumping) << r.what;
        EXPECT_EQ(r.want, e->m_bCatching) << r.what;
        EXPECT_EQ(r.want, e->m_bNoCatch) << r.what;
        EXPECT_EQ(r.want ? 11 : 12, mgr->m_CatchGaugeClass) << r.what;
        EXPECT_EQ(r.factor, mgr->m_CatchFactor) << r.what;
        EXPECT_EQ(r.want ? 99.0f : 0.0f, mgr->m_GachaLimitTime) << r.what;
        EXPECT_EQ(-1, mgr->m_CatchCamMotion[0]) << r.what;
        EXPECT_EQ(-1.0f, mgr->m_CatchCamArg) << r.what;
    }
    // The mode belongs to the frame, which a fresh start does not touch, so the ordinary mode is
    // set again for what follows.
    frame.SetMode(8);

    Fresh();
    ASSERT_EQ(1, mgr->GetDirectCatchPermission(e, 0x21, 0));
    EXPECT_EQ(0x21, mgr->m_CatchKind);
    EXPECT_EQ(0, mgr->CancelDirectCatch(o));
    EXPECT_EQ(1, mgr->m_bDirectCatch);
    // Kills the catcher and runs one frame in which the tree deletes it. `e` is a dead pointer
    // from here until the next fresh start.
    Delete(e);
    EXPECT_EQ(0, mgr->m_bDirectCatch) << "the catcher's end cancels its catch";
    EXPECT_EQ(nullptr, mgr->m_pDirectCatcher);
}

// The catcher with event identifier 62 queues the catch's two subtitles (texts 10
// and 11 of font 0, 120 frames each): the first shows at once, the second waits.
TEST_F(EnemyPermitTest, TheScriptedCatcherQueuesItsSubtitles)
{
    new_SubTitleMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pSubTitleMgr);
    // Identifier 7 is the kit's default and must queue nothing, which ties the subtitles to 62 and
    // not to catches in general.
    for (int id : {7, 62}) {
        SCOPED_TRACE(id);
        Fresh();
        // The subtitle manager is made once for the test and outlives each fresh start, so texts
        // of the earlier pass are cleared by hand.
        STMgr_Clear();
        KitZako* catcher = Zako(At(0, 0, 30), ZAKO_REPEL_NONE, 0, id);
        ASSERT_NE(nullptr, catcher);
        // The jump word is enough for the landing to be granted, since the players can be hurt by
        // default.
        catcher->m_bJumping = 1;
        ASSERT_EQ(1, EnemyMgr_GetCatchPermission(catcher));
        const CSubTitleMgr::TEXT_BUF* text = pSubTitleMgr->m_text;
        if (id != 62) {
            EXPECT_EQ(0, text[0].active);
            continue;
        }
        // Entry i carries text 10 + i, so the queue keeps the order of the requests.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(1, text[i].active) << i;
            EXPECT_EQ(0, text[i].fontNo) << i;
            EXPECT_EQ(10 + i, text[i].textNo) << i;
            EXPECT_FLOAT_EQ(120.0f, text[i].time) << i;
            EXPECT_EQ(-1, text[i].voice) << i;
        }
        EXPECT_EQ(0, text[2].active);
        EXPECT_EQ(1, STMgr_IsEntryText());
    }
    STMgr_Clear();
}

TEST_F(EnemyPermitTest, PushDown)
{
    // Place 0 asks to start a push-down, which has the throw's demands on flag, camera and
    // cool-down, and a least distance on top: 15 is refused where the usual 20 is granted.
    std::vector<PermitRow> leader = {
        {"a leader, nearest beyond 15", Nothing(), 1},
        {"a leader at 15", [](CEnemyMgr&, KitZako& e, KitZako&, RecordingEnemyMgrNeighbours&) { e.m_Pos = At(0, 0, 15); }, 0},
        {"a leader that may not throw", [](CEnemyMgr&, KitZako& e, KitZako&, RecordingEnemyMgrNeighbours&) { e.m_bMayThrow = 0; }, 0},
        {"another attacks", [](CEnemyMgr&, KitZako&, KitZako& o, RecordingEnemyMgrNeighbours&) { o.m_bAttack = 1; }, 0},
        {"the push-down cool-down", [](CEnemyMgr& m, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { m.m_PushDownTimer = 1.0f; }, 0},
        {"camera fixed", [&](CEnemyMgr&, KitZako&, KitZako&, RecordingEnemyMgrNeighbours&) { CameraMode(CAMCTRL_MODE_FIX); }, 0},
        {"another stands ahead", kBlockedAhead, 0},
        {"nobody to hurt", kNotHurtable, 0},
        {"not ready", kNotReady, 0},
        {"another 6 nearer", kNearerOther, 0},
    };
    PermitAppend(leader, PermitCrowdBusy(0));
    Run(leader, [&] { return EnemyMgr_GetPushDownPermission(e, 0); });

    // Joining a push-down in progress (`o` leads at place 0): no flag needed, the
    // cool-downs, camera and the way ahead no longer matter; a place taken by a living
    // zako is refused, the leader's place always.
    auto leading = [](CEnemyMgr& m, KitZako&, KitZako& o) {
        // Makes `o` the pusher at place 0 and leaves the cool-down running at 100. That timer
        // would refuse a new leader, so a grant to a joiner shows that it is not tested for one
        // who joins.
        o.m_bPushDown = 1;
        o.m_PushDownPlace = 0;
        m.m_PushDownTimer = 100.0f;
    };
    const std::vector<PermitRow> join = {
        {"place 1", [&](CEnemyMgr& m, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
             leading(m, e, o);
             e.m_bMayThrow = 0;
             CameraMode(CAMCTRL_MODE_FIX);
         }, 1},
        {"place 1 within 10 more", [&](CEnemyMgr& m, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
             // With the nearest zako at 10, an asker at 24 may join and one at 25 may not. This
             // fits the usual margin of 4.5 widened by 10, which puts the limit at 24.5.
             leading(m, e, o);
             o.m_Pos = At(0, 0, 10);
             e.m_Pos = At(0, 0, 24);
         }, 1},
        {"place 1 beyond 10 more", [&](CEnemyMgr& m, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
             leading(m, e, o);
             o.m_Pos = At(0, 0, 10);
             e.m_Pos = At(0, 0, 25);
         }, 0},
        {"place 1 held by a living zako", [&](CEnemyMgr& m, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
             // The pusher moves to place 1 itself, so the place is held by a zako with hit points
             // and the request for it is refused.
             leading(m, e, o);
             o.m_PushDownPlace = 1;
         }, 0},
        {"place 1 held by a dead zako", [&](CEnemyMgr& m, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
             // Here the leader keeps place 0 and a third zako without hit points occupies place 1.
             // The dead do not hold a place, so it can be given again.
             leading(m, e, o);
             KitZako* dead = Zako(At(9, 0, 30));
             dead->m_bPushDown = 1;
             dead->m_PushDownPlace = 1;
             dead->m_HP = 0.0f;
         }, 1},
        {"another attacks", [&](CEnemyMgr& m, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
             leading(m, e, o);
             o.m_bAttack = 1;
         }, 0},
    };
    Run(join, [&] { return EnemyMgr_GetPushDownPermission(e, 1); });
    Run({{"place 0 while one leads", [&](CEnemyMgr& m, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
              // Nobody stands at place 0 here, as the pusher is at 2, yet the request is refused:
              // while a push-down is in progress no second leader is accepted.
              leading(m, e, o);
              o.m_PushDownPlace = 2;
          }, 0}},
        [&] { return EnemyMgr_GetPushDownPermission(e, 0); });
    // Builds a row's change with n pushers in all. The count is captured by value because the
    // returned callable runs after this call has ended; `leading` and the fixture are still alive
    // then and may be taken by reference.
    auto pushers = [&](int n) {
        return [&, n](CEnemyMgr& m, KitZako& e, KitZako& o, RecordingEnemyMgrNeighbours&) {
            leading(m, e, o);
            // Starts at 1 because `o` already counts as the first pusher. For n = 3 it adds two
            // more, at x = 10 and x = 20.
            for (int i = 1; i < n; ++i)
                Zako(At(float(10 * i), 0, 30))->m_bPushDown = 1;
        };
    };
    // Asking with place -1 is refused beside one pusher and granted beside three.
    Run({{"no place, one pushing", pushers(1), 0}, {"no place, three pushing", pushers(3), 1}},
        [&] { return EnemyMgr_GetPushDownPermission(e, -1); });

    Fresh();
    ASSERT_EQ(1, EnemyMgr_GetPushDownPermission(e, 0));
    EXPECT_EQ(1, e->m_bPushDown);
    EXPECT_EQ(0, e->m_PushDownPlace);
    EXPECT_EQ(180.0f, mgr->m_PushDownTimer);
}

// The push-down attack, and the end of every push-down with and without turning it
// into attacks.
TEST_F(EnemyPermitTest, PushDownAttackAndEnd)
{
    Fresh();
    EXPECT_EQ(0, EnemyMgr_GetPushDownAttackPermission(e)) << "not pushing";
    // The word is set by hand to skip the request. The lock is tried before the grant, since the
    // grant clears this word and a later try would be refused for not pushing.
    e->m_bPushDown = 1;
    mgr->m_bAttackLock = 1;
    EXPECT_EQ(0, EnemyMgr_GetPushDownAttackPermission(e)) << "attack lock";
    mgr->m_bAttackLock = 0;
    EXPECT_EQ(1, EnemyMgr_GetPushDownAttackPermission(e));
    EXPECT_EQ(0, e->m_bPushDown);
    EXPECT_EQ(1, e->m_bPushDownAttack);

    // Without conversion the pushers just stop; with it each one's push-down word is traded for
    // the push-down attack word. The zako and the boss are treated alike, and the zako is told
    // first.
    for (unsigned convert : {0u, 1u}) {
        Fresh();
        KitBoss* boss = Boss();
        ASSERT_NE(nullptr, boss);
        e->m_bPushDown = boss->m_bPushDown = 1;
        EnemyMgr_PushDownEnd(convert);
        EXPECT_EQ(0, e->m_bPushDown);
        EXPECT_EQ(0, boss->m_bPushDown);
        EXPECT_EQ(int(convert), e->m_bPushDownAttack);
        EXPECT_EQ(int(convert), boss->m_bPushDownAttack);
        const std::string msg = "PushDownCancelMsg " + std::to_string(convert);
        EXPECT_EQ((std::vector<std::string>{"slot 0: " + msg, "boss: " + msg}), Log());
        // This holds for both values, so attacks made by this call do not keep the push-down phase
        // going, in contrast to the grant below.
        EXPECT_EQ(1, EnemyMgr_IsPushDownEnd());
    }

    // The players pushed down: the player manager grants the pushers their attack,
    // which the camera and the players then count, and the push-down phase goes on.
    Fresh();
    KitBoss* boss = Boss();
    ASSERT_NE(nullptr, boss);
    e->m_bPushDown = boss->m_bPushDown = 1;
    // Goes through the player manager's own neighbours instead of calling the enemy manager. The
    // messages are those of a conversion, but the phase is not reported as ended afterwards.
    PlayerMgrNeighbours()->GrantPushDownAttack();
    EXPECT_EQ(2, mgr->NumPushDownAttack());
    EXPECT_EQ(0, e->m_bPushDown);
    EXPECT_EQ(0, boss->m_bPushDown);
    EXPECT_EQ((std::vector<std::string>{"slot 0: PushDownCancelMsg 1", "boss: PushDownCancelMsg 1"}), Log());
    EXPECT_EQ(0, EnemyMgr_IsPushDownEnd());
}

// The lynch: the thrower leads from its distance of the lynch type; with three places
// the nearest human zako that walks towards the players fill places 1 and 2, unless
// the background blocks the line from the players; the other pushers give up.
TEST_F(EnemyPermitTest, Lynch)
{
    // Rebuilds the crowd for each lynch, because a lynch moves the zako and ends the throw. The
    // four extra zako come back through the pointers, and the ones from the call before are no
    // longer valid.
    auto setUp = [&](KitZako** r1, KitZako** r2, KitZako** wrongWay, KitZako** pusher) {
        Fresh();
        // The height of 1 is there to show that the lynch keeps it: the expected places below all
        // lie at y = 1.
        e->m_Pos = At(0, 1, 20);
        // The throw is forced and granted before the others are made, as only the recorded thrower
        // can start a lynch.
        ASSERT_EQ(1, mgr->GetThrowingPermission(e, 1));
        *r1 = Zako(At(-10, 0, 30));
        *r2 = Zako(At(10, 0, 30));
        *wrongWay = Zako(At(-7, 0, 12));
        *pusher = Zako(At(20, 0, 40));
        // The pusher is left out, so it does not compete for a place. `o` does get the category,
        // but at 40 it is farther off than r1 and r2, at about 32, and loses to them.
        for (KitZako* z : {*r1, *r2, *wrongWay, e, o})
            z->m_Category = 3;
        (*pusher)->m_bPushDown = 1;
        (*pusher)->m_PushDownPlace = 2;
        log.clear();
    };
    KitZako *r1, *r2, *wrongWay, *pusher;

    // One place at distance 15.5: the thrower alone moves, from 20 to 15.5 on its own line from
    // the players, and the zako beside it keep waiting.
    setUp(&r1, &r2, &wrongWay, &pusher);
    EXPECT_EQ(0, mgr->LetsLynch(o, TOLYNCH_NEAR3)) << "not the thrower";
    ASSERT_EQ(1, mgr->LetsLynch(e, TOLYNCH_155));
    EXPECT_EQ(0, EnemyMgr_IsThrowing());
    EXPECT_EQ(1, EnemyMgr_GetNumLynchPerson());
    ExpectNear(At(0, 1, 15.5f), e->m_Pos);
    ExpectNear(At(0, 1, 15.5f), mgr->m_LynchCenter);
    EXPECT_EQ(ENEMYMODE_Lynch, e->m_Mode);
    EXPECT_EQ(0, e->m_LynchSlot);
    EXPECT_EQ(ENEMYMODE_Wait, r1->m_Mode);
    EXPECT_EQ(0, pusher->m_bPushDown) << "the other pushers give up";

    // Places 1 and 2 lie 7.5 to either side, 2.25 further out; the reference in double.
    const double a = 3.14159265358979; // yaw 0 turned half a turn
    // Turns an offset by half a turn and adds it to the centre at depth 14.5. For (7.5, -2.25) the
    // cosine of -1 gives x = -7.5 and z = 14.5 + 2.25 = 16.75, so place 1 lies on the -x side,
    // where r1 stands, and place 2 mirrors it at +7.5.
    auto place = [&](double rx, double rz) {
        return At(float(0 + std::sin(a) * rz + std::cos(a) * rx), 1.0f, float(14.5 + std::cos(a) * rz - std::sin(a) * rx));
    };
    setUp(&r1, &r2, &wrongWay, &pusher);
    ASSERT_EQ(1, mgr->LetsLynch(e, TOLYNCH_NEAR3));
    EXPECT_EQ(3, EnemyMgr_GetNumLynchPerson());
    ExpectNear(At(0, 1, 14.5f), e->m_Pos);
    ExpectNear(place(7.5, -2.25), r1->m_Pos);
    EXPECT_EQ(1, r1->m_LynchSlot);
    ExpectNear(place(-7.5, -2.25), r2->m_Pos);
    EXPECT_EQ(2, r2->m_LynchSlot);
    // From depth 12 it would have to walk out to 16.75, away from the players at the origin, so it
    // is passed over although it is about 14 away and r1 about 32.
    EXPECT_EQ(ENEMYMODE_Wait, wrongWay->m_Mode) << "nearer, but walking away from the players";
    EXPECT_EQ(3, EnemyMgr_GetNumLynch());

    // A refused lynch mode sends the zako to waiting and leaves its slot.
    setUp(&r1, &r2, &wrongWay, &pusher);
    // The test class then answers 0 to the lynch mode. The lynch as a whole still succeeds; only
    // this zako drops out.
    r1->acceptLynch = 0;
    ASSERT_EQ(1, mgr->LetsLynch(e, TOLYNCH_NEAR3));
    EXPECT_EQ(-1, r1->m_LynchSlot);
    EXPECT_EQ(ENEMYMODE_Wait, r1->m_Mode);

    // A wall between the players and place 1: that place stays empty.
    new_BgColliMgr(frame.ModeTask());
    CkBgcItem wall;
    CkBgcPart part;
    part.material = 0;
    // The wall is the plane x = -3, reaching 40 each way in y and z. The line from the origin to
    // place 1 at (-7.5, 16.75) crosses it at depth 6.7, while those to the leader and to place 2
    // never reach x = -3.
    const float x0 = -3.0f, h = 40.0f;
    // The two strips cover the same rectangle with opposite winding, so the wall has a face
    // towards either side.
    part.strips.push_back(CkBgcPlainStrip({{x0, -h, -h}, {x0, -h, h}, {x0, h, -h}, {x0, h, h}}));
    part.strips.push_back(CkBgcPlainStrip({{x0, -h, h}, {x0, -h, -h}, {x0, h, h}, {x0, h, -h}}));
    wall.groups = {{part}};
    // The bounds are computed from the groups, so this comes after they are filled and before the
    // item is turned into bytes.
    CkBgcFitBounds(wall);
    // The bank must be loaded before the collision is created from it by the same number, 110.
    ASSERT_EQ(1, frame.LoadBank(110, {CkItem("HBCL", CkBgCollisionBytes(wall))}));
    const KfVectorNNGL origin = At(0, 0, 0);
    CBgColliMgr::CreateBgCollision(110, 0, &origin);
    // The wall belongs to the background manager and stays when the fresh start replaces the enemy
    // manager, so the crowd can be rebuilt after it.
    setUp(&r1, &r2, &wrongWay, &pusher);
    ASSERT_EQ(1, mgr->LetsLynch(e, TOLYNCH_NEAR3));
    EXPECT_EQ(-1, r1->m_LynchSlot) << "its place is behind the wall";
    EXPECT_EQ(2, r2->m_LynchSlot);
    CBgColliMgr::DestroyBgCollisionAll();
}

// A push-down turns into a lynch: the leader at place 0 goes 14.5 from the players, the
// zako at places 1 and 2 to theirs, with no background test.
TEST_F(EnemyPermitTest, LynchForPush)
{
    // A newly made zako is not at place 0, so the first call is refused; setting the place is what
    // makes the second one succeed.
    Fresh();
    EXPECT_EQ(0, mgr->LetsLynchForPush(e, 0)) << "not at place 0";
    e->m_PushDownPlace = 0;
    e->m_Pos = At(0, 0, 30);
    // The other zako already has its place from the push-down, so it is taken from 40 to place 2
    // and not chosen by nearness. The expected depth is 14.5 + 2.25 = 16.75.
    o->m_PushDownPlace = 2;
    o->m_Category = 3;
    ASSERT_EQ(1, mgr->LetsLynchForPush(e, 0));
    ExpectNear(At(0, 0, 14.5f), e->m_Pos);
    ExpectNear(At(7.5f, 0, 16.75f), o->m_Pos);
    EXPECT_EQ(2, o->m_LynchSlot);
    // Counts the places of the lynch and not the zako that came: it is three although only places
    // 0 and 2 are filled here.
    EXPECT_EQ(3, EnemyMgr_GetNumLynchPerson());
}

// Which player a hit hurts, and with which kind.
TEST_F(EnemyPermitTest, PlayerDamage)
{
    // `now` is 2 when both play, 0 or 1 for a single player and -1 for nobody. An empty `want`
    // means that no damage is reported and the call answers 0.
    struct Row {
        const char* what;
        int target, now, mirror, kind;
        KfVectorNNGL at;
        int camMode;
        std::vector<std::string> want;
    };
    // The players stand at x = -5 and x = 5. `ahead` is equally far from both, and the tie goes to
    // player 0; `right` is about 20.1 from player 1 and 21.5 from player 0.
    const KfVectorNNGL ahead = At(0, 0, 20), right = At(3, 0, 20), offView = At(0, 0, -20);
    const Row rows[] = {
        {"both", 2, 2, 0, 4, ahead, 2, {"DamagePlayer 2 4"}},
        {"target 0, both play", 0, 2, 0, 4, ahead, 2, {"DamagePlayer 0 4"}},
        {"target 0, only player 1", 0, 1, 0, 4, ahead, 2, {"DamagePlayer 1 4"}},
        {"target 0, nobody", 0, -1, 0, 4, ahead, 2, {}},
        {"target 1, both play", 1, 2, 0, 4, ahead, 2, {"DamagePlayer 1 4"}},
        {"target 1, only player 0", 1, 0, 0, 4, ahead, 2, {"DamagePlayer 0 4"}},
        {"mirrored 2 is 3", 0, 0, 1, 2, ahead, 2, {"DamagePlayer 0 3"}},
        {"mirrored 3 is 2", 0, 0, 1, 3, ahead, 2, {"DamagePlayer 0 2"}},
        {"mirrored 8 is 7", 0, 0, 1, 8, ahead, 2, {"DamagePlayer 0 7"}},
        {"mirrored 7 is 8", 2, 2, 1, 7, ahead, 2, {"DamagePlayer 2 8"}},
        {"mirrored 4 stays", 0, 0, 1, 4, ahead, 2, {"DamagePlayer 0 4"}},
        {"-2, equally near both", -2, 2, 0, 4, ahead, 2, {"DamagePlayer 0 4"}},
        {"-2, nearer player 1", -2, 2, 0, 4, right, 2, {"DamagePlayer 1 4"}},
        {"-2, one player", -2, 1, 0, 4, right, 2, {"DamagePlayer 1 4"}},
        {"-2, out of view", -2, 2, 0, 4, offView, 2, {}},
        {"-2, fallen back without a locked camera", -2, 2, 0, 4, At(0, 0, 30), 0, {}},
        {"-2, near enough without a locked camera", -2, 2, 0, 4, At(0, 0, 23), 0, {"DamagePlayer 0 4"}},
    };
    for (const Row& r : rows) {
        Fresh();
        // The reference for the rows with camera mode 0: against an attacker distance of 20, a hit
        // from 23 still counts and one from 30 does not.
        mgr->m_AttackerDist = 20.0f;
        players.now = r.now;
        CameraMode(r.camMode);
        e->m_bMirror = r.mirror;
        e->m_bCenterFromPos = 1;
        e->m_Pos = r.at;
        const int applied = EnemyMgr_SetPlayerDamage(r.target, r.kind, e);
        EXPECT_EQ(r.want, Log()) << r.what;
        // The scripted players answer 1 to each damage, so the result must be 1 exactly when a
        // report was logged.
        EXPECT_EQ(r.want.empty() ? 0 : 1, applied) << r.what;
    }

    // -3, and -2 without an enemy, flip a coin of the integer stream when both play.
    for (int target : {-3, -2})
        for (uint64_t seed : {1ull, 2ull, 3ull, 4ull}) {
            // The stream is seeded after the fresh start and directly before the request, so
            // making the crowd cannot use up the draw. The expected player comes from a copy of
            // the seed, which leaves the manager's stream alone: an odd draw means player 0, an
            // even one player 1.
            Fresh();
            uint64_t copy = seed;
            const int want = ZellRandomStep(&copy) & 1 ? 0 : 1;
            ZellRandomSeedI(seed);
            // Target -2 normally judges by the enemy's position; with a null enemy there is none,
            // and the coin decides as it does for -3.
            EXPECT_EQ(1, mgr->SetPlayerDamage(target, 4, target == -3 ? e : nullptr));
            EXPECT_EQ(std::vector<std::string>{"DamagePlayer " + std::to_string(want) + " 4"}, Log()) << target;
        }

    // Projectiles: the player playing, else the nearer, the target not read, no kind
    // exchanged.
    int cell = 0;
    // Only an address to hand around, with no missile behind it. The scripted neighbours compare
    // it or test it for null and take the position from missileAt, so nothing may read through
    // this pointer.
    CMissile* missile = reinterpret_cast<CMissile*>(&cell);
    Fresh();
    // At x = 4 player 1 is nearer, so the hit goes to 1 although the target says 0. The next call
    // mirrors this with x = -4 and target 1.
    players.missileAt = At(4, 0, 10);
    EXPECT_EQ(1, mgr->SetPlayerDamageForMissile(0, 2, missile));
    players.missileAt = At(-4, 0, 10);
    EXPECT_EQ(1, mgr->SetPlayerDamageForMissile(1, 2, missile));
    // The missile is still at x = -4, nearer to player 0, but with player 1 playing alone the
    // distance no longer matters.
    players.now = 1;
    EXPECT_EQ(1, mgr->SetPlayerDamageForMissile(0, 2, missile));
    players.now = -1;
    EXPECT_EQ(0, mgr->SetPlayerDamageForMissile(0, 2, missile));
    // Three reports for four calls: with nobody playing the last one answers 0 and logs nothing.
    // The kind stays 2 throughout.
    EXPECT_EQ((std::vector<std::string>{"DamagePlayer 1 2", "DamagePlayer 0 2", "DamagePlayer 1 2"}), Log());
}
