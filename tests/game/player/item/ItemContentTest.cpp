// The boxes on the generated content: bank 60's box item set and the stage bank's
// shell set as the content kit writes them (their models left out: a bank of models
// needs a display) drive a break, its lift and an item's flight to the score.
#include "tests/game/player/item/ItemBoxKit.h"

#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

// Runs boxes of the stage's shell kinds from the first shot to the payout, on effect sets taken
// from the content kit instead of the rig's small ones. SetUp() loads both banks and points the
// article manager's two sets at them, so LoadSets() is not used here. The test then walks the
// states in order: break, lift, rise, shot, flight, reward.
class ItemContentTest : public ItemBoxRig {
protected:
    void SetUp() override
    {
        ItemBoxRig::SetUp();
        const std::vector<CkItem> all = CkBankLists(CkCommonBank(), kEffectBank)[0];
        const std::vector<CkItem> common(all.begin(), all.begin() + 6);
        ASSERT_EQ(1, frame.LoadBank(kEffectBank, common));
        CkBank stage = CkStage01Bank();
        CkStage01AddItemBoxes(&stage);
        std::vector<CkItem>& list = stage.lists[0];
        // Models are replaced by empty items, not erased, because the sets are found by their
        // index in the list; removing entries would shift ST1SCENERY_SHELL_SET and its resources.
        for (int i = 0; i < int(list.size()); ++i)
            if (i < ST1SCENERY_MESH || (i >= ST1SCENERY_SHELL_MODELS && i < ST1SCENERY_SHELL_SET))
                list[size_t(i)] = CkEmptyItem();
        ASSERT_EQ(1, frame.LoadBank(stage));
        ItemSet().Load(kEffectBank, 0, 3);
        ShellSet().Load(ST1SCENERY_BANK, ST1SCENERY_SHELL_SET, ST1SCENERY_SHELL_SET_RESOURCES);
        ASSERT_EQ(1, ItemSet().m_ready);
        ASSERT_EQ(1, ShellSet().m_ready);
    }
};

TEST_F(ItemContentTest, AStageBoxBreaksLiftsAndFliesItsLifeToTheScore)
{
    for (int kind = 1; kind <= ST1SCENERY_SHELL_KINDS; ++kind) {
        SCOPED_TRACE(kind);
        CPlayer* p = mgr->m_pPlayer[1];
        // Reset on each pass, so that a single payout always reads as 2 at the end.
        p->m_Life = 1;
        CITEM00* box = Box(ParamOf(kind, ITEM_LIFE), P(0, 0, 0));
        CItemBoxEnclosure* shell = box->m_pEnclosure;
        for (int i = 0; i < 3; ++i)
            Shoot(1, Middle(shell));
        Frame();
        // The branch comes from the kind's own table row, so each kind is checked against its own
        // effect; the life's part is the branch after it.
        const int breakBranch = shell->m_pRow->breakBranch;
        ASSERT_NE(nullptr, shell->m_ppNodeEffect[0]);
        EXPECT_EQ(1, shell->m_ppNodeEffect[0]->IsBranchRunning(breakBranch));
        EXPECT_EQ(1, shell->m_ppNodeEffect[1]->IsBranchRunning(breakBranch + 1));
        int lift = 0;
        for (; lift < 60 && shell->GetState() == ITEMBOX_BREAKING; ++lift)
            Frame();
        EXPECT_NEAR(CK_ITEMBOX_SHELL_FRAMES, lift, 1);
        // An open shell does not mean a shootable item: a shot fired before the item's collision
        // is on would be lost.
        for (int i = 0; i < 30 && box->m_pInner->GetState() != ITEMBOX_ITEM_SHOOTABLE; ++i)
            Frame();
        Shoot(1, Middle(box->m_pInner));
        Frame();
        ASSERT_EQ(ITEMBOX_ITEM_FLYING, box->m_pInner->GetState());
        int flight = 0;
        // The reward is due when the flight ends, so the life is read only after this loop.
        for (; flight < 80 && box->m_pInner->GetState() == ITEMBOX_ITEM_FLYING; ++flight)
            Frame();
        EXPECT_NEAR(CK_ITEMBOX_ITEM_FRAMES, flight, 1);
        EXPECT_EQ(2, p->m_Life);
        box->Kill();
        Frame();
    }
}

} // namespace
