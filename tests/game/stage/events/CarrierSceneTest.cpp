// The carriers' stand-in scenes entered directly, over the program's own scripts and
// the kit's banks: stage 2's crane lowers its riders and drops them after four shots;
// stage 3's escalator and train carry theirs, the train's riders getting off once its
// door has opened; stage 5's players' car takes its path, sway and ramming while the
// trailer crosses.
#include <gtest/gtest.h>

// Before X11's headers (through the event kit), whose macros would hide the command
// table's and the collision files' own names in the files compiled after this one.
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/EventCommands.h"

#include "game/enemy/EnemyMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/carriers/Car.h"
#include "game/stage/articles/carriers/Crane.h"
#include "game/stage/articles/carriers/Escalator.h"
#include "game/stage/articles/carriers/Train.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/game/stage/events/EventKit.h"
#include "tests/game/stage/events/KitZakoScene.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"

namespace carrierscene {

CkBank Plain(CkBank bank)
{
    for (CkItem& item : bank.lists[0])
        if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
            item = CkEmptyItem();
    return bank;
}

class CarrierSceneTest : public KitZakoSceneTest {
protected:
    void SetUp() override
    {
        KitZakoSceneTest::SetUp();
        new_BgColliMgr(frame.ModeTask());
        new_AttackColliMgr(frame.ModeTask());
        for (const CkBank& bank : CkPropBanks())
            for (int number : {137, 147, 152, 153, 161})
                if (bank.number == number) {
                    ASSERT_EQ(1, frame.LoadBank(Plain(bank))) << number;
                }
    }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            frame.Frame();
            frame.data.Steps();
        }
    }
    template <class T> T* Prop(int id)
    {
        for (CArticleBase* a : articles->m_pArticle)
            if (a && a->m_Id == id && !a->IsKilled())
                return dynamic_cast<T*>(a);
        return nullptr;
    }
    // The live zako riding the carrier of that number.
    std::vector<CZakoBase*> Riders(int mount)
    {
        std::vector<CZakoBase*> out;
        for (CZakoBase* z : enemies->m_pZako)
            if (z && !z->IsKilled() && z->m_Mount.m_bRide && z->m_Mount.m_MountId == mount)
                out.push_back(z);
        return out;
    }
};

TEST_F(CarrierSceneTest, StageTwoCraneLowersItsRidersAndDropsThemAfterFourShots)
{
    EvtMgr_InstallTables(nullptr);
    ASSERT_EQ(1, evt->SetEventTable(1, 0));
    Step(6);
    CCRANE01* crane = Prop<CCRANE01>(148);
    ASSERT_NE(nullptr, crane);
    EXPECT_EQ(CRANE_SIMULATING, crane->m_Param);
    ASSERT_EQ(6u, Riders(148).size());
    EXPECT_EQ(6, crane->RideGetNum());
    EXPECT_EQ(0, crane->m_bLowering);
    Step(70);
    EXPECT_EQ(1, crane->m_bLowering);
    Step(310);
    EXPECT_EQ(1, crane->IsReach(0));
    for (int i = 0; i < 4; ++i) {
        HitMsgParam h{};
        h.m_Owner = 0;
        crane->ColliHitMsg(&h);
    }
    Step(60);
    EXPECT_EQ(1, crane->IsEnd());
    for (CZakoBase* z : Riders(148))
        EXPECT_GT(z->m_Mount.m_RideTime, 0.0f) << "the riders count their end time";
}

TEST_F(CarrierSceneTest, StageThreeEscalatorAndTrainCarryTheirRiders)
{
    EvtMgr_InstallTables(nullptr);
    ASSERT_EQ(1, evt->SetEventTable(2, 0));
    Step(6);
    CESCALATOR01* escalator = Prop<CESCALATOR01>(10);
    CTRAIN01* train = Prop<CTRAIN01>(181);
    ASSERT_NE(nullptr, escalator);
    ASSERT_NE(nullptr, train);
    ASSERT_NE(nullptr, Prop<CArticleBase>(182));
    ASSERT_NE(nullptr, escalator->m_ppMotion[0]) << "started";
    EXPECT_EQ(3u, Riders(10).size());
    EXPECT_EQ(3u, Riders(181).size());
    EXPECT_EQ(1, train->m_bRunning);
    const float carBefore = [&] {
        KfMatrixNNGL m;
        train->GetMountMatrix(TRAIN_LAST_CAR, &m);
        return m.m[12];
    }();
    Step(480);
    KfMatrixNNGL last;
    train->GetMountMatrix(TRAIN_LAST_CAR, &last);
    EXPECT_GT(carBefore, 390.0f);
    EXPECT_NEAR(0.0f, last.m[12], 1e-2f) << "pulled in from the right, the run held at its end";
    EXPECT_EQ(3u, Riders(181).size()) << "the door is shut";
    // The door opens (state 2 at the end of its motion) and the riders get off.
    Step(200);
    EXPECT_EQ(0u, Riders(181).size());
    EXPECT_GT(escalator->m_StepCount, 3);
}

TEST_F(CarrierSceneTest, StageFivePlayersCarTakesItsPathAndTheTrailerCrosses)
{
    EvtMgr_InstallTables(nullptr);
    ASSERT_EQ(1, evt->SetEventTable(4, 0));
    Step(6);
    auto* car = Prop<CPLAYERCAR01>(276);
    auto* trailer = Prop<CTRAILER01>(282);
    ASSERT_NE(nullptr, car);
    ASSERT_NE(nullptr, trailer);
    EXPECT_EQ(39, car->m_pMotionId[CAR_PATH][1]);
    EXPECT_NE(nullptr, car->m_ppMotion[CAR_SWAY]);
    EXPECT_EQ(1, car->m_bRamming);
    EXPECT_LT(car->m_DrawMatrix.m[14], 0.0f) << "in front of the camera";
    const float x = trailer->m_DrawMatrix.m[12];
    Step(120);
    EXPECT_GT(trailer->m_DrawMatrix.m[12], x + 50.0f) << "crossing left to right";
}

} // namespace carrierscene
