// ZT05A's scenes over time: the strongman lifts, holds and lets go of the stage prop
// (messages to article 276 in order) for as long as zako wait before the shutter, lets
// it go from the Exit when shot dead, and then counts as waiting itself; the running
// strike begun close backs off before it runs and swings.
#include "tests/game/zako/zt/ZtClassKit.h"

#include "game/frame/data/DataMgr.h"

namespace zt2 {

const std::string kLift = "Message 276 5 0", kHold = "Message 276 4 0", kRelease = "Message 276 6 0";

} // namespace zt2

class Zt05ATest : public ZtClassTest {
protected:
    void SetUp() override
    {
        ZtClassTest::SetUp();
        articles.AddProp({ZT05A_PROP_ARTICLE, [](int, const KfVectorNNGL*, void*) {}});
        Journal();
    }
    // Frames until the zako is in `state`, at most `limit`; the frames run.
    int UntilIn(CZakoHumanZT* z, int state, int limit)
    {
        int n = 0;
        while (n < limit && z->m_State != state) {
            Frames(1);
            ++n;
        }
        return n;
    }
    // The journal's messages to the prop, taken (the death's voice left out).
    std::vector<std::string> PropMessages()
    {
        std::vector<std::string> got;
        for (const std::string& line : Journal())
            if (line.rfind("Message 276", 0) == 0)
                got.push_back(line);
        return got;
    }
    // A zako waiting before the shutter, out of the way.
    CZakoHumanZT* Waiter() { return Make(22, znkit::Front(30.0f, 90.0f), ZT04A_WAIT, ENEMY_CF_BEFORE_SHUTTER); }
};

// Nobody waits: lift, then the hold ends on its first frame, the prop is let go, and
// once the drop is near its end the strongman waits among the shutter's zako.
TEST_F(Zt05ATest, StrongmanAloneLiftsHoldsAndLetsGoAtOnce)
{
    CZakoHumanZT* z = MakeAt(23, 60.0f, ZT05A_KAIRIKI_START);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ((std::vector<std::string>{zt2::kLift}), Journal()) << "no extra wait: the lift at once";
    EXPECT_EQ(DataMgr_GetMotion(232, ZT05A_MOT_LIFT), z->m_Main.m_pMotion);
    EXPECT_EQ(1, z->m_bNoDead);
    EXPECT_EQ(0, z->m_bBgColi);
    EXPECT_FLOAT_EQ(0.001f, z->m_CamWeight);
    EXPECT_EQ(0, z->m_bBeforeShutter);

    ASSERT_LT(UntilIn(z, ZT05A_KAIRIKI_LOOP, 400), 400);
    EXPECT_EQ((std::vector<std::string>{zt2::kHold}), Journal());
    EXPECT_EQ(0, z->m_bNoDead) << "killable from the hold on";
    EXPECT_EQ(1, UntilIn(z, ZT05A_KAIRIKI_END, 5)) << "no zako waits: the hold ends on its first frame";
    EXPECT_EQ((std::vector<std::string>{zt2::kRelease}), Journal());
    EXPECT_EQ(DataMgr_GetMotion(232, ZT05A_MOT_DROP), z->m_Main.m_pMotion);

    ASSERT_LT(UntilIn(z, ZT05A_WAIT, 400), 400);
    EXPECT_EQ(1, z->m_bBeforeShutter);
    EXPECT_EQ(1, EnemyMgr_NumZakoCntBeforeShutter()) << "it counts itself now";
    EXPECT_FLOAT_EQ(1.0f, z->m_CamWeight);
    EXPECT_EQ(1, z->m_bBgColi);
    EXPECT_TRUE(Journal().empty()) << "the prop was told once";
    Deleted(z);
}

// With an extra wait the strongman stands in its idle and lifts once the wait has run.
TEST_F(Zt05ATest, StrongmanWaitsItsExtraWaitBeforeTheLift)
{
    CZakoHumanZT* z = MakeAt(23, 60.0f, ZT05A_KAIRIKI_START, 0, 30.0f);
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(DataMgr_GetMotion(232, ZT05A_MOT_IDLE), z->m_Main.m_pMotion);
    int frames = 0;
    while (frames < 60 && Journal().empty()) {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(30.0f, float(frames), 1.5f);
    EXPECT_EQ(ZT05A_KAIRIKI_START, z->m_State);
    EXPECT_EQ(DataMgr_GetMotion(232, ZT05A_MOT_LIFT), z->m_Main.m_pMotion);
    Deleted(z);
}

// The hold lasts while a zako waits before the shutter and ends when it is gone.
TEST_F(Zt05ATest, StrongmanHoldsWhileZakoWaitBeforeTheShutter)
{
    CZakoHumanZT* waiter = Waiter();
    ASSERT_NE(nullptr, waiter);
    CZakoHumanZT* z = MakeAt(23, 60.0f, ZT05A_KAIRIKI_START);
    ASSERT_NE(nullptr, z);
    ASSERT_LT(UntilIn(z, ZT05A_KAIRIKI_LOOP, 400), 400);
    Journal();
    Frames(100);
    EXPECT_EQ(ZT05A_KAIRIKI_LOOP, z->m_State);
    EXPECT_TRUE(Journal().empty());
    waiter->m_HP = 0.0f;  // a dead zako no longer waits
    Frames(2);
    EXPECT_EQ(ZT05A_KAIRIKI_END, z->m_State);
    EXPECT_EQ((std::vector<std::string>{zt2::kRelease}), Journal());
    Deleted(z);
}

// Shot dead while lifting or holding, the strongman lets the prop go once, from the
// state's Exit; the dead state sends nothing more.
TEST_F(Zt05ATest, StrongmanKilledLetsThePropGoOnce)
{
    for (int state : {ZT05A_KAIRIKI_START, ZT05A_KAIRIKI_LOOP}) {
        SCOPED_TRACE(state);
        CZakoHumanZT* waiter = Waiter();
        ASSERT_NE(nullptr, waiter);
        CZakoHumanZT* z = MakeAt(23, 60.0f, ZT05A_KAIRIKI_START);
        ASSERT_NE(nullptr, z);
        if (state == ZT05A_KAIRIKI_LOOP) {
            ASSERT_LT(UntilIn(z, state, 400), 400);
        }
        Journal();
        z->m_HP = 0.0f;
        Enter(z, ZTALL_DEAD, ENEMYMODE_Dead);
        Frames(30);
        EXPECT_EQ((std::vector<std::string>{zt2::kRelease}), PropMessages());
        Deleted(z);
        Deleted(waiter);
    }
}

// Begun closer than 26 the running strike backs off on motion 7 for 24 frames, then
// runs, swings on the next frame and lands the blow at frame 18 of the swing, once.
TEST_F(Zt05ATest, RunningStrikeBegunCloseBacksOffFirst)
{
    CZakoHumanZT* z = MakeAt(23, 20.0f, ZT05A_WAIT);
    ASSERT_NE(nullptr, z);
    mgr->m_AttackerDist = 1000.0f;
    Enter(z, ZT05A_ATTACK_01, ENEMYMODE_Attack);
    EXPECT_EQ(DataMgr_GetMotion(232, ZT05A_MOT_BACK), z->m_Main.m_pMotion);
    int frames = 0;
    while (frames < 60 && z->m_Main.m_pMotion == DataMgr_GetMotion(232, ZT05A_MOT_BACK)) {
        z->Switch_Exec();
        ++frames;
    }
    EXPECT_EQ(24, frames) << "the back-off";
    EXPECT_EQ(DataMgr_GetMotion(232, ZT05A_MOT_RUN), z->m_Main.m_pMotion);
    PlaceAt(z, 20.0f);
    z->Switch_Exec();
    EXPECT_EQ(DataMgr_GetMotion(232, ZT05A_MOT_SWING), z->m_Main.m_pMotion) << "within 26: the swing";
    Damage();
    z->SetFrameNo(17.5f);
    z->Switch_Exec();
    EXPECT_TRUE(Damage().empty());
    z->SetFrameNo(18.0f);
    z->Switch_Exec();
    EXPECT_EQ(1u, Damage().size());
    EXPECT_EQ(0, z->m_bAttack);
    z->SetFrameNo(19.0f);
    z->Switch_Exec();
    EXPECT_TRUE(Damage().empty()) << "once";
    Deleted(z);
}
