// The enemy manager's effect data sets, built from the zako figure bank's effect items
// as the content kit writes them, and read by the effects through their neighbours.
#include "tests/game/effect/EffectKit.h"

#include "game/effect/AvpDiamante.h"
#include "game/enemy/EnemyMgr.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"
#include "utility/mistrel/AckDataInst.h"

class EnemyMgrEffectTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        // The zako bank's own items 54 and 55, without the models, motions and
        // pictures of the figure (no display here).
        const CkBank zako = CkFigureBank(CkResidentFigures()[0]);
        ASSERT_EQ(CK_ZAKO_EFFECT_BANK, zako.number);
        const std::vector<CkItem>& list = zako.lists[0];
        ASSERT_EQ(size_t(CK_ZAKO_EFFECT_DATA_ITEM + 2), list.size());
        ASSERT_EQ(1, frame.LoadBank(CK_ZAKO_EFFECT_BANK,
                                    EffectKitItems({{CK_ZAKO_EFFECT_DATA_ITEM, list[CK_ZAKO_EFFECT_DATA_ITEM]},
                                                    {CK_ZAKO_EFFECT_DATA_ITEM + 1, list[CK_ZAKO_EFFECT_DATA_ITEM + 1]}})));
        mgr = new CEnemyMgr(frame.ModeTask());
    }

    CEnemyMgr* mgr = nullptr;
};

TEST_F(EnemyMgrEffectTest, SetsByType)
{
    const int d = CK_ZAKO_EFFECT_DATA_ITEM, r = CK_ZAKO_EFFECT_DATA_ITEM + 1;
    ASSERT_EQ(1, EnemyMgr_SetDiamante(0, CK_ZAKO_EFFECT_BANK, d, r));
    CAvpDiamante* set = mgr->GetDiamante(0);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(1, set->m_ready);
    ASSERT_NE(nullptr, set->m_dataInst);
    EXPECT_EQ(CK_ZAKO_EFFECT_TRUNKS, set->m_dataInst->GetTrunkDataNum());
    EXPECT_EQ(0u, set->m_trunkNum) << "the enemies' sets start no trunks of their own";

    // The effects read the manager's set through their default neighbours.
    EffectNeighbours_Install(nullptr);
    EXPECT_EQ(set, EnemyMgr_GetDiamante(0));
    EXPECT_EQ(nullptr, EnemyMgr_GetDiamante(1));
    EffectNeighbours_Install(&neighbours);

    // Items that are not an ABDA and an ABRS chunk leave the type without a set.
    EXPECT_EQ(0, EnemyMgr_SetDiamante(0, CK_ZAKO_EFFECT_BANK, r, d));
    EXPECT_EQ(nullptr, mgr->GetDiamante(0));
    EXPECT_EQ(0, EnemyMgr_SetDiamante(0, CK_ZAKO_EFFECT_BANK, 3, r)) << "an empty item";
    EXPECT_EQ(nullptr, mgr->GetDiamante(0));

    for (int type : {-1, ENEMYMGR_TYPE_NUM}) {
        EXPECT_EQ(0, EnemyMgr_SetDiamante(type, CK_ZAKO_EFFECT_BANK, d, r)) << type;
        EXPECT_EQ(nullptr, mgr->GetDiamante(type)) << type;
        EXPECT_EQ(0, EnemyMgr_DeleteDiamante(type)) << type;
    }

    ASSERT_EQ(1, EnemyMgr_SetDiamante(38, CK_ZAKO_EFFECT_BANK, d, r));
    ASSERT_EQ(1, EnemyMgr_SetDiamante(5, CK_ZAKO_EFFECT_BANK, d, r));
    EXPECT_EQ(1, EnemyMgr_DeleteDiamante(5));
    EXPECT_EQ(nullptr, mgr->GetDiamante(5));
    EXPECT_NE(nullptr, mgr->GetDiamante(38));
    EXPECT_EQ(1, EnemyMgr_DeleteDiamanteAll());
    EXPECT_EQ(nullptr, mgr->GetDiamante(38));
    // The manager's end deletes the sets it still holds (the asan build sees a leak).
    ASSERT_EQ(1, EnemyMgr_SetDiamante(0, CK_ZAKO_EFFECT_BANK, d, r));
}
