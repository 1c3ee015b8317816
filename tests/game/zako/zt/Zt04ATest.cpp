// ZT04A's scenes and holds: the shutter pull with its route-branch writes, messages to
// the shutter and sounds in order, interrupted and resumed by hits or ended by a death;
// the door states that ignore shots or restart; the lynch that strikes once per motion
// 23; the throw that ends in a lynch.
#include "tests/game/zako/zt/ZtClassKit.h"

#include "game/frame/data/DataMgr.h"

using humankit::At;

class Zt04ATest : public ZtClassTest {
protected:
    void SetUp() override
    {
        ZtClassTest::SetUp();
        articles.AddProp({ZT04A_SHUTTER_ARTICLE, [](int, const KfVectorNNGL*, void*) {}});
        Journal();
    }
    // Frames until the zako leaves `state` or `limit` frames have run; the frames run.
    int Until(CZakoHumanZT* z, int state, int limit)
    {
        int n = 0;
        while (n < limit && z->m_State == state) {
            Frames(1);
            ++n;
        }
        return n;
    }
    int SlotOf(CZakoHumanZT* z)
    {
        for (int i = 0; i < ENEMYMGR_ZAKO_MAX; ++i)
            if (mgr->m_pZako[i] == z)
                return i;
        return -1;
    }
};

// The pull: the route branch goes to 292 at once; motion 14 plays twice; then the
// branch goes to 291, the shutter is told it is down and the pull sound plays, in that
// order; the landing sound plays once at frame 60 of motion 15, and the zako vanishes
// when it ends.
TEST_F(Zt04ATest, ThePullRunsToTheEnd)
{
    CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_SHUTTER_DOWN);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ((std::vector<std::string>{"Route 292"}), Journal());
    EXPECT_EQ(0, z->m_Zt.pulls);
    EXPECT_EQ(DataMgr_GetMotion(231, 14), z->m_Main.m_pMotion);
    EXPECT_EQ(0, z->m_bBgColi);
    EXPECT_EQ(8, z->m_RepelPriority);
    const int slot = SlotOf(z);
    int frames = 0;
    while (frames < 400 && !z->m_Zt.finished) {
        Frames(1);
        ++frames;
        if (!z->m_Zt.finished) {
            ASSERT_TRUE(Journal().empty()) << "frame " << frames;
        }
    }
    ASSERT_EQ(1, z->m_Zt.finished);
    EXPECT_EQ(2, z->m_Zt.pulls);
    EXPECT_NEAR(2.0f * 120.0f, float(frames), 2.0f) << "two passes of motion 14";
    EXPECT_EQ((std::vector<std::string>{"Route 291", "Message 209 3 0", "Se 331702"}), Journal());
    EXPECT_EQ(DataMgr_GetMotion(231, 15), z->m_Main.m_pMotion);
    std::vector<std::string> later;
    for (int i = 0; i < 200 && mgr->m_pZako[slot] == z; ++i) {
        const float at = z->GetFrameNo();
        Frames(1);
        for (const std::string& line : Journal()) {
            later.push_back(line);
            EXPECT_GE(at + 1.5f, 60.0f) << "the landing sound waits for frame 60";
        }
    }
    EXPECT_EQ((std::vector<std::string>{"Se 331694"}), later);
    EXPECT_EQ(nullptr, mgr->m_pZako[slot]) << "vanished";
}

// A hit that does not change the mode restarts the pull from where it was, linked; the
// pull count and the route branch stay. A killing hit ends the pull: the shutter is told
// it is broken and the broken sound plays.
TEST_F(Zt04ATest, HitsInterruptThePull)
{
    Recording();
    CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_SHUTTER_DOWN);
    ASSERT_NE(nullptr, z);
    Journal();
    z->m_HP = 1e6f;
    z->m_DashRate = 0.0f;
    Frames(150);  // into the second pass
    ASSERT_EQ(1, z->m_Zt.pulls);
    const float fraction = z->GetFramePer();
    std::vector<ztkit::Call>& calls = *Calls(z);
    const size_t before = calls.size();
    HitMsgParam shot = humankit::Shot(20, At(0, 0, -1));
    z->ColliHitMsg(&shot);
    EXPECT_EQ(ZT04A_SHUTTER_DOWN, z->m_ReqState);
    Frames(1);
    EXPECT_EQ(ZT04A_SHUTTER_DOWN, z->m_State);
    ASSERT_EQ(before + 1, calls.size());
    EXPECT_EQ(14, calls.back().motion);
    EXPECT_EQ(1u, calls.back().link) << "cross-faded";
    EXPECT_FLOAT_EQ(z->m_Zt.resume, calls.back().start) << "from the saved fraction";
    EXPECT_NEAR(fraction, z->m_Zt.resume, 1.5f / 120.0f) << "where the hit found it";
    EXPECT_EQ(1, z->m_Zt.pulls);
    EXPECT_TRUE(Journal().empty()) << "no second route write";

    // The death: the broken shutter, after the pull's state is left.
    z->m_HP = 1.0f;
    HitMsgParam kill = humankit::Shot(31, At(0, 0, -1));
    z->ColliHitMsg(&kill);
    Frames(1);
    EXPECT_EQ(ZTALL_DEAD, z->m_State);
    EXPECT_EQ((std::vector<std::string>{"Message 209 2 0", "Se 331688"}), Journal());
    Deleted(z);
}

// Killed in its first frame the pull still set the branch to 292.
TEST_F(Zt04ATest, FirstEntrySetsTheBranchEvenIfThePullFails)
{
    CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_SHUTTER_DOWN);
    ASSERT_NE(nullptr, z);
    z->m_HP = 1.0f;
    HitMsgParam kill = humankit::Shot(31, At(0, 0, -1));
    z->ColliHitMsg(&kill);
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"Route 292", "Message 209 2 0", "Se 331688"}), Journal());
    Deleted(z);
}

// Shots at a zako opening a door or riding along do nothing; at a sliding door they
// restart the state but not its motion.
TEST_F(Zt04ATest, DoorStatesAndShots)
{
    for (int state : {ZT04A_DOOR_OPEN, ZT04A_DRIVE}) {
        SCOPED_TRACE(state);
        CZakoHumanZT* z = MakeAt(22, 60.0f, state);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(1, z->m_bNoDeadByShot);
        EXPECT_EQ(1, z->m_bNoDead);
        const float hp = z->m_HP;
        Frames(3);
        z->m_ReqLevel = STATELV_NONE;
        HitMsgParam shot = humankit::Shot(31, At(0, 0, -1));
        z->ColliHitMsg(&shot);
        EXPECT_EQ(hp, z->m_HP);
        EXPECT_EQ(STATELV_NONE, z->m_ReqLevel);
        EXPECT_EQ(nullptr, z->m_Main.m_Blend[0].m_pMotion);
        Deleted(z);
    }
    CZakoHumanZT* z = MakeAt(22, 60.0f, ZT04A_SLIDEDOOR);
    ASSERT_NE(nullptr, z);
    Frames(30);
    const float frame = z->GetFrameNo(), hp = z->m_HP;
    HitMsgParam shot = humankit::Shot(31, At(0, 0, -1));
    z->ColliHitMsg(&shot);
    EXPECT_EQ(ZT04A_SLIDEDOOR, z->m_ReqState);
    EXPECT_EQ(hp, z->m_HP);
    Frames(1);
    EXPECT_EQ(ZT04A_SLIDEDOOR, z->m_State);
    EXPECT_LE(z->m_StateTimer, 1.0f) << "the state restarted";
    EXPECT_NEAR(frame + 1.0f, z->GetFrameNo(), 1e-3) << "the door motion plays on";
    for (int i = 0; i < 200 && z->m_State == ZT04A_SLIDEDOOR; ++i)
        Frames(1);
    EXPECT_EQ(ZT04A_APPROACH, z->m_State);
    EXPECT_EQ(0, z->m_bNoDead);
    Deleted(z);
}

// The lynch: motion 21 held from its second frame until the narrow view, then 23, 22,
// 23, 22 ...; every motion 23 hurts both players with kind 17 once at its frame 43,
// motions 21 and 22 never.
TEST_F(Zt04ATest, LynchStrikesOncePerMotion23)
{
    Recording();
    CZakoHumanZT* z = MakeAt(22, 18.0f, ZT04A_WAIT);
    ASSERT_NE(nullptr, z);
    Enter(z, ZT04A_LYNCH, ENEMYMODE_Lynch);
    EXPECT_EQ(0, z->m_bFloorSnap);
    EXPECT_EQ(0, z->m_bBgColi);
    std::vector<ztkit::Call>& calls = *Calls(z);
    calls.clear();
    Damage();
    Frames(2);
    EXPECT_EQ(1, z->m_bStop) << "held from the second frame";
    Frames(1);
    EXPECT_EQ(0, z->m_bStop) << "released in the narrow view";
    int strikes = 0;
    bool restedSince = true;
    for (int i = 0; i < 900; ++i) {
        const int motion = z->m_nMotionNo;
        const float at = z->GetFrameNo();
        Frames(1);
        const std::vector<std::string> hurt = Damage();
        if (!hurt.empty()) {
            EXPECT_EQ((std::vector<std::string>{"2 17"}), hurt) << "both players";
            EXPECT_EQ(23, motion);
            EXPECT_GE(at + 1.5f, 43.0f);
            EXPECT_TRUE(restedSince) << "a motion 22 between two strikes";
            restedSince = false;
            ++strikes;
        }
        if (motion == 22)
            restedSince = true;
    }
    EXPECT_GE(strikes, 3);
    ASSERT_GE(calls.size(), 4u);
    for (size_t k = 0; k < calls.size(); ++k)
        EXPECT_EQ(k % 2 == 0 ? 23 : 22, calls[k].motion) << k;
    Enter(z, ZT04A_WAIT, ENEMYMODE_Wait);
    EXPECT_EQ(1, z->m_bFloorSnap);
    EXPECT_EQ(1, z->m_bBgColi);
    Deleted(z);
}

// The throw: prepared with (2, 180, 180), its camera offset once, motions 26, 28 and
// 32, the players thrown with camera offset motion 18 of bank 60, and a lynch of kind 4
// at its near end.
TEST_F(Zt04ATest, ThrowEndsInALynch)
{
    Recording();
    CZakoHumanZT* z = MakeAt(22, 20.0f, ZT04A_WAIT);
    ASSERT_NE(nullptr, z);
    HumanLog();
    Journal();
    ASSERT_EQ(1, mgr->GetThrowingPermission(z, 1));
    Enter(z, ZT04A_THROW, ENEMYMODE_Throw);
    EXPECT_EQ((std::vector<std::string>{"PreThrowPlayer 2 180 180"}), HumanLog());
    EXPECT_EQ(8, z->m_RepelPriority);
    EXPECT_FLOAT_EQ(2.0f, z->m_CamWeight);
    std::vector<ztkit::Call>& calls = *Calls(z);
    for (int i = 0; i < 600 && z->m_State == ZT04A_THROW; ++i)
        Frames(1);
    EXPECT_EQ(ZT04A_LYNCH, z->m_State);
    EXPECT_EQ(ENEMYMODE_Lynch, z->m_Mode);
    EXPECT_EQ((std::vector<std::string>{"ThrowPlayer 2 60 18"}), HumanLog());
    std::vector<int> motions;
    for (const ztkit::Call& c : calls)
        motions.push_back(c.motion);
    EXPECT_EQ((std::vector<int>{26, 28, 32, 21}), motions);
    const std::vector<std::string> j = Journal();
    EXPECT_EQ(2, humankit::Count(j, "Offset -2 7 2.5")) << "at entry and once in the frames";
    EXPECT_EQ(0, humankit::Count(j, "HandShake 0.85"));
    EXPECT_GT(humankit::Count(j, "HandShake 0.15"), 100);
    EXPECT_FLOAT_EQ(1.0f, z->m_CamWeight);
    EXPECT_EQ(0, mgr->m_bThrowing);
    Deleted(z);
}
