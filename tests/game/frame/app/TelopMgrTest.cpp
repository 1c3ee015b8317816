// Captions as a slot table: creation order, a full table, kills by id and all, the
// end flag, the cross-fade, and the refusal of banks lacking an item.
#include <gtest/gtest.h>

#include "game/frame/data/DataMgr.h"
#include "game/frame/ui/TelopMgr.h"
#include "tests/fixtures/CsSceneBytes.h"
#include "tests/fixtures/UiItemHost.h"

namespace {

// Item 1 of this bank holds the crops, item 2 the scene and item 3 the texture. Bank 91 in the
// refusal cases is one the fixture does not fill.
constexpr int kBank = 90;

// Runs the manager as a child of a root task, with its bank data served by a test host, and steps
// the frames by hand through the task system.
class Telops : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiHost_Install(&host);
        // The arguments set the lengths of animation banks 0 and 1; the end-flag test relies on
        // both.
        const CsSceneBytes bytes = CsTwoCastScene(10, 0);
        host.Put(kBank, 1, bytes.CropsItem());
        host.Put(kBank, 2, bytes.SceneItem());
        host.textures[{kBank, 3}] = texture;
        new_TelopMgr(&root);
        ASSERT_NE(nullptr, pTelopMgr);
    }
    void TearDown() override
    {
        // The kill leaves the tasks in place until the clean-up pass, which also clears pTelopMgr.
        // The host is removed last so that it outlives the captions. The no-manager test has
        // already done both steps itself, so they must stand being repeated.
        root.KillFamily();
        tasks.ExecCleanUp();
        EXPECT_EQ(nullptr, pTelopMgr);
        UiHost_Install(nullptr);
    }
    int Create(int id, int animBank = 0)
    {
        // After the id come the bank, its crops, scene and texture items, and the animation bank
        // to play.
        STelopCreateParam p{id, kBank, 1, 2, 3, animBank};
        return TelopMgr_CreateTelop(&p);
    }
    // -1 means an empty slot, so no test may use it as a caption id.
    int Id(int slot) const { return pTelopMgr->m_slot[slot] ? pTelopMgr->m_slot[slot]->m_id : -1; }
    void Frame()
    {
        tasks.ExecMain();
        tasks.ExecCleanUp();
    }

    UiItemHost host;
    // Never dereferenced by the captions outside drawing: any distinct address.
    HyTexture* texture = reinterpret_cast<HyTexture*>(0x1000);
    // Declared before root, which takes its address: members are destroyed in reverse order, so
    // the task system outlives the root task.
    MlTaskSystem tasks;
    MlTask root{&tasks};
};

TEST_F(Telops, SlotsFillInOrderAndAFullTableRefuses)
{
    EXPECT_EQ(1, Create(5));
    EXPECT_EQ(1, Create(6));
    EXPECT_EQ(1, Create(7));
    CTelopBase* first = pTelopMgr->m_slot[0];
    EXPECT_EQ(pTelopMgr, first->GetParent());
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(texture, first->m_crops->m_texture);
    EXPECT_EQ(1, TelopMgr_KillTelopFromID(6));
    Frame();
    EXPECT_EQ(-1, Id(1)) << "the clean-up pass frees the slot";
    // The slots now hold 5, nothing, 7, nothing: 8 goes to slot 1 and 9 to slot 3, which leaves no
    // room for 10.
    EXPECT_EQ(1, Create(8));
    EXPECT_EQ(8, Id(1)) << "the lowest free slot";
    EXPECT_EQ(1, Create(9));
    EXPECT_EQ(0, Create(10)) << "all four taken";
    EXPECT_EQ(9, Id(3));
}

TEST_F(Telops, KillsByIdAndAllHoldTheSlotUntilCleanUp)
{
    Create(4);
    Create(4);
    EXPECT_EQ(1, TelopMgr_KillTelopFromID(4));
    EXPECT_TRUE(pTelopMgr->m_slot[0]->IsKilled());
    EXPECT_FALSE(pTelopMgr->m_slot[1]->IsKilled()) << "one per call, the lower slot";
    EXPECT_EQ(1, TelopMgr_KillTelopFromID(4)) << "finds the same, already killed caption";
    EXPECT_FALSE(pTelopMgr->m_slot[1]->IsKilled());
    EXPECT_EQ(0, TelopMgr_KillTelopFromID(12));
    // Answers 1 while a slot is occupied, even when the captions are already killed, and 0 once
    // the table is empty, as the end of this test shows.
    EXPECT_EQ(1, TelopMgr_KillTelopAll());
    EXPECT_EQ(1, TelopMgr_KillTelopAll()) << "twice in a frame";
    Create(5);
    EXPECT_EQ(5, Id(2)) << "killed captions keep their slots";
    Frame();
    EXPECT_EQ(-1, Id(0));
    EXPECT_EQ(-1, Id(1));
    EXPECT_EQ(5, Id(2));
    TelopMgr_KillTelopAll();
    Frame();
    EXPECT_EQ(0, TelopMgr_KillTelopAll());
}

TEST_F(Telops, TheEndFlagRisesOneFrameBeforeTheEndFrame)
{
    Create(3); // bank 0 ends at frame 10
    for (int frame = 1; frame <= 12; ++frame) {
        Frame();
        SCOPED_TRACE(frame);
        // At frame 8 the flag is 0; at 9 it is 1 with the player one short of its end, and it
        // stays up at 11 and 12 while the player holds 10.
        EXPECT_EQ(frame >= 9 ? 1 : 0, TelopMgr_IsEndTheID(3));
        EXPECT_FLOAT_EQ(float(frame < 10 ? frame : 10), pTelopMgr->m_slot[0]->m_player.GetFrame())
            << "no loop: the last frame holds";
    }
    // No caption has this id yet: an unknown id answers 0, the same as one still playing.
    EXPECT_EQ(0, TelopMgr_IsEndTheID(4));
    Create(4, 1); // bank 1: a stored 0 is 300 frames
    Frame();
    EXPECT_EQ(0, TelopMgr_IsEndTheID(4));
}

TEST_F(Telops, ACrossFadeHidesTheOldCaptionsAtOnceAndKillsThemAtTheFinish)
{
    host.enabled.insert(TELOPMGR_ENV);
    Create(1);
    Create(2);
    // Must come before caption 3 is created: the captions present at this call are hidden, later
    // ones draw.
    TelopMgr_StartCrossFade();
    Create(3);
    tasks.ExecDraw();
    EXPECT_EQ(std::vector<int>{TELOPMGR_ENV}, host.envs) << "only the new caption draws";
    TelopMgr_FinishCrossFade();
    Frame();
    EXPECT_EQ(-1, Id(0));
    EXPECT_EQ(-1, Id(1));
    EXPECT_EQ(3, Id(2));
    // Caption 3 is still alive, so an empty list below can only come from the disabled
    // environment.
    host.enabled.clear();
    host.envs.clear();
    tasks.ExecDraw();
    EXPECT_TRUE(host.envs.empty()) << "nothing while the environment is off";
}

TEST_F(Telops, ABankLackingAnItemOrHoldingAnotherKindRefusesAndLeavesTheSlotFree)
{
    struct Case {
        const char* what;
        STelopCreateParam p;
    };
    // Each case changes one field of the working set 1, 90, 1, 2, 3, 0, so each refusal has a
    // single cause.
    const Case cases[] = {
        {"bank not loaded", {1, 91, 1, 2, 3, 0}},
        {"no crops item", {1, kBank, 7, 2, 3, 0}},
        {"crops item is a scene", {1, kBank, 2, 2, 3, 0}},
        {"scene item is crops", {1, kBank, 1, 1, 3, 0}},
        {"no texture", {1, kBank, 1, 2, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STelopCreateParam p = c.p;
        EXPECT_EQ(0, TelopMgr_CreateTelop(&p));
        EXPECT_EQ(-1, Id(0));
    }
    EXPECT_EQ(0, TelopMgr_CreateTelop(nullptr));
}

TEST_F(Telops, TheInformationCaptionAndNoManager)
{
    const CsSceneBytes bytes = CsTwoCastScene(10, 0);
    // CreateInfoTelop is given no item numbers: it finds its crops, scene and texture at these
    // fixed places in bank 61.
    host.Put(61, 53, bytes.CropsItem());
    host.Put(61, 8, bytes.SceneItem());
    host.textures[{61, 56}] = texture;
    // Takes slot 0, so the information caption lands in slot 1 and KillInfoTelop can be seen to
    // spare another id.
    Create(7);
    EXPECT_EQ(1, CreateInfoTelop(1));
    // The information caption has id 0; the argument 1 chose its animation bank.
    EXPECT_EQ(0, Id(1));
    EXPECT_EQ(1, pTelopMgr->m_slot[1]->m_player.GetAnimBankNo());
    KillInfoTelop();
    EXPECT_TRUE(pTelopMgr->m_slot[1]->IsKilled());
    EXPECT_FALSE(pTelopMgr->m_slot[0]->IsKilled());

    root.KillFamily();
    tasks.ExecCleanUp();
    ASSERT_EQ(nullptr, pTelopMgr);
    // The fixture's bank is still filled, so these values would work with a manager: the 0 comes
    // from its absence.
    STelopCreateParam p{1, kBank, 1, 2, 3, 0};
    EXPECT_EQ(0, TelopMgr_CreateTelop(&p));
    EXPECT_EQ(0, TelopMgr_KillTelopAll());
    EXPECT_EQ(0, TelopMgr_KillTelopFromID(1));
    EXPECT_EQ(0, TelopMgr_IsEndTheID(1));
    EXPECT_EQ(0, CreateInfoTelop(0));
    TelopMgr_StartCrossFade();
    TelopMgr_FinishCrossFade();
    KillInfoTelop();
}

} // namespace
