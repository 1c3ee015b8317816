// Stage 1's stand-in door scene (scene 6) entered directly, over the program's own
// scripts and the kit's banks of figures and door motions: its doors stand shut while
// their zako live and swing open once they fall, the armed trigger door gives way on
// its fifth shot and takes route 292, and the crate placed after the fight bursts on a
// hit, playing its trunk of the stage set of the room's bank (110).
#include <gtest/gtest.h>

// Before X11's headers (through the event kit), whose macros would hide the command
// table's and the collision files' own names in the files compiled after this one.
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/EventCommands.h"

#include "game/enemy/EnemyMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/articles/doors/StageParts.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/game/stage/events/EventKit.h"
#include "tests/game/stage/events/KitZakoScene.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

constexpr int kDoorSceneStage = 0;
constexpr int kDoorScene = 6;
// The scene's props, by id.
constexpr int kDoubleDoor = 31;
constexpr int kDoor = 32;
constexpr int kTriggerDoor = 33;
constexpr int kCrate = 34;

class DoorSceneTest : public KitZakoSceneTest {
protected:
    void SetUp() override
    {
        KitZakoSceneTest::SetUp();
        frame.PoseCamera(5, emgrkit::At(0.0f, 8.0f, 8.0f), emgrkit::At(0.0f, 4.0f, -60.0f));
        new_BgColliMgr(frame.ModeTask());
        int banks = 0;
        for (CkBank& bank : CkPropBanks())
            if (bank.number == 111 || bank.number == CK_SCENE_FIGURE_BANK) {
                CkStage01AddAreaRoom(&bank); // the scene's room, as the props manifest adds it
                ASSERT_EQ(1, frame.LoadBank(WithoutPictures(bank))) << bank.number;
                ++banks;
            }
        ASSERT_EQ(2, banks);
        // The stage's effect set as the game has it: the room's bank as the stage01
        // manifest writes it, its set loaded as stage 1's intro loads it.
        CkBank stage = CkStage01Bank();
        CkStage01AddItemBoxes(&stage);
        ASSERT_EQ(1, frame.LoadBank(WithoutPictures(stage)));
        ASSERT_EQ(1, ArticleMgr_SetMistrelaData(ST1SCENERY_BANK, ST1SCENERY_SHELL_SET, ST1SCENERY_SHELL_SET_RESOURCES));
    }
    // A frame of the tree, then the job queue's loads.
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
    std::vector<CZakoBase*> Zako()
    {
        std::vector<CZakoBase*> out;
        for (CZakoBase* z : enemies->m_pZako)
            if (z && !z->IsKilled())
                out.push_back(z);
        return out;
    }
    static HitMsgParam Shot(int kind = 0)
    {
        HitMsgParam h{};
        h.m_MsgKind = kind;
        h.m_Owner = 0;
        return h;
    }
};

TEST_F(DoorSceneTest, TheDoorsOpenOnceTheZakoFallTheTriggerDoorGivesWayAndTheCrateBursts)
{
    EvtMgr_InstallTables(nullptr);
    ASSERT_EQ(1, evt->SetEventTable(kDoorSceneStage, kDoorScene));
    Step(3);

    CDOOR01* doubleDoor = Prop<CDOOR01>(kDoubleDoor);
    CDOOR01* door = Prop<CDOOR01>(kDoor);
    CTRIGDOOR01* trigger = Prop<CTRIGDOOR01>(kTriggerDoor);
    ASSERT_NE(nullptr, doubleDoor);
    ASSERT_NE(nullptr, door);
    ASSERT_NE(nullptr, trigger);
    EXPECT_EQ(nullptr, Prop<CSTAGEPARTS01>(kCrate)) << "the crate comes after the fight";
    EXPECT_EQ(1, trigger->m_bArmed);
    const std::vector<CZakoBase*> zako = Zako();
    ASSERT_EQ(2u, zako.size());

    // Shut while the zako live, however long they do.
    for (CZakoBase* z : zako)
        z->m_HP = 10.0f;
    Step(60);
    EXPECT_EQ(DOOR_STATE_CLOSED, doubleDoor->m_Param);
    EXPECT_EQ(DOOR_STATE_CLOSED, door->m_Param);

    // One falls: still shut; both: the doors swing open and come to rest open.
    zako[0]->m_HP = 0.0f;
    Step(5);
    EXPECT_EQ(DOOR_STATE_CLOSED, doubleDoor->m_Param);
    zako[1]->m_HP = 0.0f;
    Step(2);
    EXPECT_EQ(DOOR_STATE_OPENING, doubleDoor->m_Param);
    EXPECT_EQ(DOOR_STATE_OPENING, door->m_Param);
    Step(int(CK_DOOR_FRAMES) + 10);
    EXPECT_EQ(DOOR_STATE_OPEN, doubleDoor->m_Param);
    EXPECT_EQ(DOOR_STATE_OPEN, door->m_Param);

    // The trigger door holds through four shots and gives way on the fifth.
    const int32_t routeBefore = evt->m_Main.var[EVTMGR_VAR_ROUTE];
    EXPECT_NE(292, routeBefore);
    for (int shot = 1; shot <= 5; ++shot) {
        HitMsgParam h = Shot();
        trigger->ColliHitMsg(&h);
        Step();
        EXPECT_EQ(shot < 5 ? DOOR_STATE_CLOSED : DOOR_STATE_OPENING, trigger->m_Param) << shot;
    }
    EXPECT_EQ(292, evt->m_Main.var[EVTMGR_VAR_ROUTE]);
    Step(int(CK_DOOR_FRAMES) + 10);
    EXPECT_EQ(DOOR_STATE_OPEN, trigger->m_Param);

    // The crate stands in the doorway and bursts on its first hit.
    CSTAGEPARTS01* crate = Prop<CSTAGEPARTS01>(kCrate);
    ASSERT_NE(nullptr, crate);
    EXPECT_EQ(nullptr, crate->m_pTrunk);
    HitMsgParam h = Shot();
    crate->ColliHitMsg(&h);
    ASSERT_NE(nullptr, crate->m_pTrunk) << "the stage set holds the crate's trunk";
    EXPECT_EQ(uint32_t(crate->m_EffectNo), crate->m_pTrunk->m_index);
    EXPECT_TRUE(crate->m_pTrunk->Started());
    Step();
}

} // namespace
