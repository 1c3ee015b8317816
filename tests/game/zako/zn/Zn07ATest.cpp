// The grabbing zombie (type 12): its strike patterns and wait picks by the draws; the
// grab, lynch and push-down start chains frame by frame on the enemy manager's rig; the
// lynch handler sending the leader and the followers to different states.
#include "tests/game/zako/zn/ZnClassKit.h"

#include <string>
#include <vector>

#include "game/frame/data/DataMgr.h"
#include "game/zako/zn/ZN07A.h"

using humankit::Stream;
using znkit::Front;

namespace zn07 {

// The sub-states a zako went through and the motion each began with, "Name motion".
struct Trail {
    std::vector<std::string> steps;
    void Note(CZN07AAI* z)
    {
        const std::string name = z->m_SubState.cur.name;
        const std::string step = name.substr(name.find("::") == std::string::npos ? 0 : name.find("::") + 2) + " " +
                                 std::to_string(z->m_nMotionNo);
        if (steps.empty() || steps.back() != step)
            steps.push_back(step);
    }
};

std::vector<std::string> Damage(std::vector<std::string> log)
{
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind("DamagePlayer ", 0) == 0)
            out.push_back(line.substr(13));
    return out;
}

} // namespace zn07

class Zn07ATest : public ZnClassTest {
protected:
    CZN07AAI* Grabber(int state = ZXALL_WAIT, uint32_t flags = 0, float d = 20.0f)
    {
        auto* z = dynamic_cast<CZN07AAI*>(Make(12, Front(0.0f, d), state, flags));
        if (z)
            PlaceAt(z, d);
        return z;
    }
};

// One integer draw per pattern; a zako facing the players takes the draw's low bit, a
// side-facing one always the first strike.
TEST_F(Zn07ATest, PatternsFollowTheDrawAndTheFacing)
{
    struct Case {
        uint32_t flags;
        uint64_t seed;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {ENEMY_CF_SIDE_0, 1}, {ENEMY_CF_SIDE_1, 2},
                          {ENEMY_CF_SIDE_0, 3}, {ENEMY_CF_SIDE_1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " seed " << c.seed);
        CZN07AAI* z = Grabber(ZXALL_WAIT, c.flags);
        ASSERT_NE(nullptr, z);
        ZellRandomSeedI(c.seed);
        Stream model{c.seed};
        const uint32_t draw = model.Next();
        const int want = c.flags ? 0 : int(draw & 1u);
        const znclass::Streams before;
        z->SetNextAttackPattern();
        EXPECT_EQ(1, before.Ints()) << "one draw";
        const SAttackMotionParam& a = z->GetAttackInfo();
        const SZn07APattern& p = ZN07A_PATTERNS[want];
        EXPECT_EQ(ZN07A_BANK, a.m_Motion.m_nBank);
        EXPECT_EQ(p.motion, a.m_Motion.m_nMotion);
        EXPECT_EQ(1u, a.m_Motion.m_bLink);
        EXPECT_EQ(1u, a.m_Motion.m_bNoRemap);
        EXPECT_EQ(p.hitFrame, a.m_HitFrame);
        EXPECT_EQ(p.kind, a.m_AttackKind);
        EXPECT_EQ(p.distance, z->GetAttackDist());
        FreshManager();
    }
    // The two patterns are the strikes named: 82 / kind 1 / 20 and 110 / kind 14 / 13.
    EXPECT_EQ(82.0f, ZN07A_PATTERNS[0].hitFrame);
    EXPECT_EQ(13.0f, ZN07A_PATTERNS[1].distance);
}

// Every call of the wait record draws: the shared idle 210/234 on a multiple of 7.
TEST_F(Zn07ATest, WaitRecordDrawsOnEveryCall)
{
    CZN07AAI* z = Grabber();
    ASSERT_NE(nullptr, z);
    int shared = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        ZellRandomSeedI(seed);
        Stream model{seed};
        const bool wantShared = model.Next() % 7 == 0;
        const znclass::Streams before;
        const SMotionParam& m = z->GetWaitInfo();
        EXPECT_EQ(1, before.Ints()) << "one draw, seed " << seed;
        EXPECT_EQ(wantShared ? ZNALL_BANK : ZN07A_BANK, m.m_nBank);
        EXPECT_EQ(wantShared ? 234 : 19, m.m_nMotion);
        EXPECT_EQ(1u, m.m_bLink);
        EXPECT_EQ(0, m.m_nLoopCount);
        shared += wantShared;
    }
    EXPECT_GT(shared, 0) << "the seeds reach the shared idle";
    // The other records of the shared states.
    EXPECT_EQ(20, z->GetApproachInfo().m_nMotion);
    EXPECT_EQ(9, z->GetBackInfo().m_nMotion);
    EXPECT_EQ(10, z->GetRunInfo().m_nMotion);
}

// The grab as the manager grants it: lunge, catch, hold, bite, the bite's end, then
// Wait; the guards rise past frame 45 of the lunge; both players are bitten once.
TEST_F(Zn07ATest, GrabChainFrameByFrame)
{
    struct Case {
        const char* what;
        int grant;
        std::vector<std::string> steps;
        std::vector<std::string> damage;
    };
    const Case cases[] = {
        {"granted", 1,
         {"TsukamiStart 11", "TsukamiHit 12", "TsukamiHitLoop 13", "TsukamiHitAttack 14", "TsukamiHitEnd 14"},
         {"2 1"}},
        {"refused", 0, {"TsukamiStart 11"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZN07AAI* z = Grabber();
        ASSERT_NE(nullptr, z);
        Frames(1);
        Enter(z, ZN07A_TSUKAMI, ENEMYMODE_Catch);
        EXPECT_EQ(ZN_RANK_FIXED, z->m_RepelPriority);
        z->m_bJumping = c.grant;
        players.hurtable = 1;
        PlayerLog();
        zn07::Trail trail;
        trail.Note(z);
        int frames = 0, lungeEnded = -1;
        float lastLunge = -1.0f, lungeLength = 0.0f;
        bool caught = false;
        while (z->m_State == ZN07A_TSUKAMI && frames < 2000) {
            const bool lunging = z->m_SubState.cur.name == std::string("CZN07AAI::TsukamiStart");
            Frames(1);
            ++frames;
            caught = caught || z->m_bCatching;
            if (lunging && z->m_State == ZN07A_TSUKAMI &&
                z->m_SubState.cur.name == std::string("CZN07AAI::TsukamiStart")) {
                // The frame step runs the motion before the states: the Exec saw this frame.
                const float seen = z->GetFrameNo();
                // The guards come up in the first Exec that sees the lunge past 45.
                EXPECT_EQ(seen > ZN07A_LUNGE_GUARD_FRAME ? 1 : 0, z->m_bNoDeadByShot) << "frame " << seen;
                EXPECT_EQ(0, z->m_bNoDead);
                lastLunge = seen;
                lungeLength = z->GetNowFrameLength();
                if (z->m_bEnded && lungeEnded < 0)
                    lungeEnded = frames;
            }
            if (z->m_State == ZN07A_TSUKAMI)
                trail.Note(z);
        }
        if (c.grant) {
            EXPECT_GT(lungeEnded, 0) << "the catch waits for the next frame";
        } else {
            // Refused: back to Wait in the very frame the lunge reached its end.
            EXPECT_LT(lastLunge, lungeLength);
            EXPECT_GE(lastLunge + 1.0f, lungeLength);
        }
        EXPECT_EQ(ZXALL_WAIT, z->m_State);
        EXPECT_EQ(c.steps, trail.steps);
        EXPECT_EQ(c.damage, zn07::Damage(PlayerLog()));
        EXPECT_EQ(c.grant != 0, caught);
        EXPECT_EQ(0, z->m_bCatching) << "let go";
        EXPECT_EQ(0, z->m_bJumping);
        EXPECT_EQ(0, z->m_bNoDeadByShot);
        EXPECT_EQ(ZN_RANK_NORMAL, z->m_RepelPriority);
        FreshManager();
    }
}

// A grab left from outside (a player shaking free, or the zako deleted, whose
// destructor runs the same Exit) leaves the running sub-state: the player let go.
TEST_F(Zn07ATest, LeavingTheHoldLetsGo)
{
    CZN07AAI* z = Grabber();
    ASSERT_NE(nullptr, z);
    Frames(1);
    Enter(z, ZN07A_TSUKAMI, ENEMYMODE_Catch);
    z->m_bJumping = 1;
    for (int i = 0; i < 2000 && z->m_SubState.cur.name != std::string("CZN07AAI::TsukamiHitLoop"); ++i)
        Frames(1);
    ASSERT_EQ(1, z->m_bCatching);
    EXPECT_EQ(1, mgr->NumCatching());
    z->ReleaseCatchMsg();
    Frames(1);
    EXPECT_NE(ZN07A_TSUKAMI, z->m_State);
    EXPECT_EQ(0, z->m_bCatching);
    EXPECT_EQ(0, mgr->NumCatching());
    EXPECT_EQ(0, z->m_bNoDeadByShot);
    EXPECT_STREQ("None", z->m_SubState.cur.name);
    EXPECT_STREQ("None", z->m_SubState.next.name);
}

// Lynch mode: the leader (place 0, not pushing) runs its own lynch; a follower, or a
// zako coming from a push-down, the shared one; through the manager as it places them.
TEST_F(Zn07ATest, LynchLeaderAndFollowers)
{
    struct Case {
        const char* what;
        int place, pushDown, pushDownAttack;
        int want;
    };
    const Case cases[] = {
        {"leader", 0, 0, 0, ZN07A_LYNCH},
        {"no place yet", -1, 0, 0, ZN07A_LYNCH},
        {"follower 1", 1, 0, 0, ZXALL_LYNCH},
        {"follower 2", 2, 0, 0, ZXALL_LYNCH},
        {"pushing down", 0, 1, 0, ZXALL_LYNCH},
        {"in a push-down attack", 0, 0, 1, ZXALL_LYNCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZN07AAI* z = Grabber();
        ASSERT_NE(nullptr, z);
        z->m_LynchSlot = c.place;
        z->m_bPushDown = c.pushDown;
        z->m_bPushDownAttack = c.pushDownAttack;
        EXPECT_EQ(1, z->SetMode(ENEMYMODE_Lynch));
        EXPECT_EQ(c.want, z->m_ReqState);
        EXPECT_EQ(STATELV_3, z->m_ReqLevel);
        FreshManager();
    }

    // Through the manager: a thrower's lynch makes it the leader; a zako at push-down
    // place 1 beside a pushing leader follows, its place known to its handler.
    CZN07AAI* thrower = Grabber(ZXALL_WAIT, 0, 15.0f);
    ASSERT_NE(nullptr, thrower);
    mgr->m_pThrower = thrower;
    mgr->m_bThrowing = 1;
    EXPECT_EQ(1, mgr->LetsLynch(thrower, TOLYNCH_155));
    EXPECT_EQ(ZN07A_LYNCH, thrower->m_ReqState);
    EXPECT_EQ(0, thrower->m_LynchSlot);
    FreshManager();

    CZN07AAI* leader = Grabber(ZXALL_WAIT, 0, 15.0f);
    CZN07AAI* follower = dynamic_cast<CZN07AAI*>(Make(12, Front(-6.0f, 16.0f), ZXALL_WAIT));
    ASSERT_NE(nullptr, leader);
    ASSERT_NE(nullptr, follower);
    Pushing(leader, 0);
    follower->m_PushDownPlace = 1;
    EXPECT_EQ(1, mgr->LetsLynchForPush(leader, 0));
    EXPECT_EQ(ZXALL_LYNCH, leader->m_ReqState) << "pushing";
    EXPECT_EQ(ZXALL_LYNCH, follower->m_ReqState);
    EXPECT_EQ(1, follower->m_LynchSlot);
}

// The leader strikes both players once per cycle of motions 8 and 7, in the frame after
// motion 8 passes 110, until the lynch is ended from outside.
TEST_F(Zn07ATest, LynchLeaderStrikesEveryCycle)
{
    CZN07AAI* z = Grabber();
    ASSERT_NE(nullptr, z);
    Frames(1);
    Enter(z, ZN07A_LYNCH, ENEMYMODE_Lynch);
    EXPECT_EQ(0, z->m_bBgColi);
    EXPECT_EQ(0, z->m_bFloorSnap);
    PlayerLog();
    zn07::Trail trail;
    trail.Note(z);
    std::vector<int> strikeFrames;
    int strikes = 0;
    for (int i = 0; i < 1500; ++i) {
        const bool striking = z->m_SubState.cur.name == std::string("CZN07AAI::LynchAttackStart");
        const float before = z->GetFrameNo();
        Frames(1);
        trail.Note(z);
        const std::vector<std::string> dealt = zn07::Damage(PlayerLog());
        if (!dealt.empty()) {
            ++strikes;
            EXPECT_EQ(std::vector<std::string>{"2 1"}, dealt) << "both players";
            EXPECT_TRUE(striking) << "struck from the strike motion";
            EXPECT_GT(before, ZN07A_LYNCH_STRIKE_FRAME) << "after frame 110";
            EXPECT_EQ(ZN07A_MOT_LYNCH_STRIKE, z->m_nMotionNo) << "the strike motion plays on";
        }
        ASSERT_EQ(ZN07A_LYNCH, z->m_State) << "no end of its own";
    }
    ASSERT_GE(trail.steps.size(), 7u);
    const std::vector<std::string> head(trail.steps.begin(), trail.steps.begin() + 7);
    EXPECT_EQ((std::vector<std::string>{"LynchStart 6", "LynchAttackStart 8", "LynchAttackHit 8", "LynchLoop 7",
                                        "LynchAttackStart 8", "LynchAttackHit 8", "LynchLoop 7"}),
              head);
    int cycles = 0;
    for (const std::string& s : trail.steps)
        cycles += s == "LynchAttackHit 8";
    EXPECT_EQ(cycles, strikes);
    EXPECT_GE(strikes, 3);
    // Ended from outside: the walls and the floor come back.
    z->SetState(ZXALL_WAIT, STATELV_DEAD);
    Frames(1);
    EXPECT_EQ(1, z->m_bBgColi);
    EXPECT_EQ(1, z->m_bFloorSnap);
    EXPECT_STREQ("None", z->m_SubState.cur.name);
}

// The push-down start plays 15 then 16 once each and hands over to the shared
// push-down, which plays the family's push-down motion, not the start's.
TEST_F(Zn07ATest, PushDownStartHandsOverToTheSharedPushDown)
{
    CZN07AAI* z = Grabber();
    ASSERT_NE(nullptr, z);
    Frames(1);
    Enter(z, ZN07A_PUSHDOWN_START, ENEMYMODE_Pushdown);
    zn07::Trail trail;
    trail.Note(z);
    int frames = 0;
    while (z->m_State == ZN07A_PUSHDOWN_START && frames < 1000) {
        Frames(1);
        ++frames;
        if (z->m_State == ZN07A_PUSHDOWN_START)
            trail.Note(z);
    }
    EXPECT_EQ((std::vector<std::string>{"PushDownStartA 15", "PushDownStartB 16"}), trail.steps);
    EXPECT_STREQ("None", z->m_SubState.cur.name);
    EXPECT_EQ(ZNALL_PUSHDOWN, z->m_State);
    EXPECT_NE(DataMgr_GetMotion(ZN07A_BANK, 15), z->m_Main.m_pMotion);
    EXPECT_NE(DataMgr_GetMotion(ZN07A_BANK, 16), z->m_Main.m_pMotion);
}
