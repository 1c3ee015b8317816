// ZT01A's holds and entrances: the squeeze with its mirrored hand-shake rates and its
// one blow; the throw into a lynch of kind 2; the lynch held until the narrow view that
// strikes once per loop at frame 120; the doors (the left one keeps the mode); the
// standing zako without a wait; the idle kept from waiting to attack.
#include "tests/game/zako/zt/ZtClassKit.h"

#include "game/frame/data/DataMgr.h"

using humankit::At;

class Zt01ATest : public ZtClassTest {};

// The squeeze: motions 11, 12, 14; the hand-shake 0.7 then 0.3 (mirrored 0.3 then 0.7);
// both players hurt with kind 13 once and the catch let go at frame 61; Wait at the
// near end with the guards down.
TEST_F(Zt01ATest, SqueezeShakesMirrored)
{
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        Recording();
        CZakoHumanZT* z = MakeAt(19, 20.0f, ZT01A_WAIT);
        ASSERT_NE(nullptr, z);
        z->m_bMirror = mirrored ? 1 : 0;
        z->m_bCatching = 1;
        Enter(z, ZT01A_TSUKAMI, ENEMYMODE_Catch);
        EXPECT_EQ(1, z->m_bNoDeadByShot);
        EXPECT_EQ(8, z->m_RepelPriority);
        Journal();
        Damage();
        std::vector<std::string> hurt;
        for (int i = 0; i < 600 && z->m_State == ZT01A_TSUKAMI; ++i) {
            Frames(1);
            for (const std::string& h : Damage())
                hurt.push_back(h);
            if (!hurt.empty()) {
                EXPECT_EQ(0, z->m_bCatching) << "let go with the blow";
            }
        }
        EXPECT_EQ(ZT01A_WAIT, z->m_State);
        EXPECT_EQ((std::vector<std::string>{"2 13"}), hurt) << "both players";
        const std::vector<std::string> want = mirrored ? std::vector<std::string>{"HandShake 0.3", "HandShake 0.7"}
                                                       : std::vector<std::string>{"HandShake 0.7", "HandShake 0.3"};
        EXPECT_EQ(want, Journal());
        std::vector<int> motions;
        for (const ztkit::Call& c : *Calls(z))
            motions.push_back(c.motion);
        ASSERT_GE(motions.size(), 3u);
        EXPECT_EQ((std::vector<int>{11, 12, 14}), std::vector<int>(motions.begin(), motions.begin() + 3));
        EXPECT_EQ(0, z->m_bNoDeadByShot);
        EXPECT_EQ(1, z->m_RepelPriority);
        Deleted(z);
    }
}

// The throw: motions 10, 11 (the catch-mode frame 0), 13 (the players thrown with
// bank 60's camera offset 18), then the lynch of kind 2.
TEST_F(Zt01ATest, ThrowEndsInALynch)
{
    Recording();
    CZakoHumanZT* z = MakeAt(19, 20.0f, ZT01A_WAIT);
    ASSERT_NE(nullptr, z);
    HumanLog();
    Journal();
    ASSERT_EQ(1, mgr->GetThrowingPermission(z, 1));
    Enter(z, ZT01A_THROW, ENEMYMODE_Throw);
    EXPECT_EQ((std::vector<std::string>{"PreThrowPlayer 2 89 89"}), HumanLog());
    EXPECT_FLOAT_EQ(2.0f, z->m_CamWeight);
    for (int i = 0; i < 600 && z->m_State == ZT01A_THROW; ++i)
        Frames(1);
    EXPECT_EQ(ZT01A_LYNCH, z->m_State);
    EXPECT_EQ((std::vector<std::string>{"ThrowPlayer 2 60 18"}), HumanLog());
    EXPECT_EQ((std::vector<std::string>{"CatchFrame 0"}), Journal());
    std::vector<int> motions;
    for (const ztkit::Call& c : *Calls(z))
        motions.push_back(c.motion);
    EXPECT_EQ((std::vector<int>{10, 11, 13, 15}), motions);
    EXPECT_FLOAT_EQ(1.0f, z->m_CamWeight);
    Deleted(z);
}

// The lynch does not start its motion until the zako is within 1536 units of the view's
// centre, then hurts both players once per loop at frame 120.
TEST_F(Zt01ATest, LynchWaitsForTheViewThenStrikesOncePerLoop)
{
    CZakoHumanZT* z = Make(19, znkit::Front(12.0f, 25.0f), ZT01A_WAIT);
    ASSERT_NE(nullptr, z);
    Enter(z, ZT01A_LYNCH, ENEMYMODE_Lynch);
    Frames(3);
    EXPECT_EQ(1, z->m_bStop) << "held off the narrow view";
    const float held = z->GetFrameNo();
    Frames(20);
    EXPECT_FLOAT_EQ(held, z->GetFrameNo());
    EXPECT_TRUE(Damage().empty());
    KfVectorNNGL ahead = znkit::Front(0.0f, 25.0f);
    z->SetBasePosQuick(ahead);  // straight ahead
    Frames(2);
    EXPECT_EQ(0, z->m_bStop);
    int strikes = 0;
    const int loop = int(z->GetNowFrameLength());
    for (int i = 0; i < 3 * loop; ++i) {
        const float at = z->GetFrameNo();
        Frames(1);
        const std::vector<std::string> hurt = Damage();
        if (!hurt.empty()) {
            EXPECT_EQ((std::vector<std::string>{"2 17"}), hurt) << "both players";
            EXPECT_GE(at + 1.5f, 120.0f);
            ++strikes;
        }
    }
    EXPECT_EQ(3, strikes) << "once in each of three loops";
    Deleted(z);
}

// The left door goes on into the approach without a mode change; the right one through
// mode Walk. Both let their guards down past frame 84.
TEST_F(Zt01ATest, DoorEntrances)
{
    for (int state : {ZT01A_APPEAR_DOOR_LEFT, ZT01A_APPEAR_DOOR_RIGHT}) {
        SCOPED_TRACE(state);
        CZakoHumanZT* z = MakeAt(19, 60.0f, state);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(1, z->m_bNoDeadByShot);
        EXPECT_EQ(0, z->m_bBgColi);
        const int mode = z->m_Mode;
        bool down = false;
        for (int i = 0; i < 300 && z->m_State == state; ++i) {
            const float at = z->GetFrameNo();
            Frames(1);
            if (z->m_State == state && !down && z->m_bNoDeadByShot == 0) {
                down = true;
                EXPECT_GT(at + 1.5f, 84.0f);
            }
        }
        EXPECT_TRUE(down);
        EXPECT_EQ(ZT01A_APPROACH, z->m_State);
        EXPECT_EQ(state == ZT01A_APPEAR_DOOR_LEFT ? mode : int(ENEMYMODE_Walk), z->m_Mode);
        EXPECT_EQ(1, z->m_bBgColi);
        Deleted(z);
    }
}

// Standing without a wait the zako never leaves by itself; with one it walks once the
// wait has run.
TEST_F(Zt01ATest, StandingStill)
{
    CZakoHumanZT* z = MakeAt(19, 60.0f, ZT01A_NOMOVE);
    ASSERT_NE(nullptr, z);
    Frames(400);
    EXPECT_EQ(ZT01A_NOMOVE, z->m_State);
    EXPECT_EQ(1, z->m_bNoDeadByShot);
    Deleted(z);
    CZakoHumanZT* w = MakeAt(19, 60.0f, ZT01A_NOMOVE, 0, 40.0f);
    ASSERT_NE(nullptr, w);
    Frames(40);
    EXPECT_EQ(ZT01A_NOMOVE, w->m_State);
    Frames(1);
    EXPECT_EQ(ZT01A_APPROACH, w->m_State);
    EXPECT_EQ(0, w->m_bNoDeadByShot);
    Deleted(w);
}

// Back in Wait from waiting to attack, the idle plays on: no motion change, no draw.
TEST_F(Zt01ATest, WaitKeepsTheIdle)
{
    Recording();
    CZakoHumanZT* z = MakeAt(19, 60.0f, ZT01A_WAIT);
    ASSERT_NE(nullptr, z);
    Enter(z, ZT01A_ATTACK_WAIT, ENEMYMODE_Attack_wait);
    const int idle = z->m_nMotionNo;
    EXPECT_TRUE(idle == 18 || idle == 19);
    std::vector<ztkit::Call>& calls = *Calls(z);
    const size_t before = calls.size();
    const uint64_t ints = _zell_random_seed_int, floats = _zell_random_seed;
    Enter(z, ZT01A_WAIT, ENEMYMODE_Wait);
    EXPECT_EQ(before, calls.size());
    EXPECT_EQ(ints, _zell_random_seed_int);
    EXPECT_EQ(floats, _zell_random_seed);
    EXPECT_EQ(idle, z->m_nMotionNo);
    Deleted(z);
}
