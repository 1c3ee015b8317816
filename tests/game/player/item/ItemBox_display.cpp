// Item boxes drawn in the game scene over the generated banks (bank 60's item models,
// the stage bank's shell models): a closed shell shows where the box stands and is
// gone once broken; an open box shows its item until it is collected, the magician
// with its afterimages.
#include <algorithm>

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/player/item/Item00.h"
#include "tests/fixtures/FakeArticleMgr.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/effect/EffectSceneDisplay.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

class ItemBoxDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        articles.Install(frame.ModeTask());
        CkBank stage = CkStage01Bank();
        CkStage01AddItemBoxes(&stage);
        for (const CkBank& bank : {CkCommonBank(), stage}) {
            frame.data.Write(bank.number, CkBankLists(bank, bank.number));
            frame.data.Load(bank.number);
            g_pJobMgr->Flush();
            ASSERT_EQ(1, DataMgr_IsLoadDataBank(bank.number)) << bank.number;
        }
    }
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // A box at (x, -1, -kDistance) with the stage's first shell model.
    CITEM00* Box(int kind, int item, float x)
    {
        SArticleCreateParam r{};
        r.kind = ARTICLE_KIND_ITEM00;
        r.variant = (kind + 1) << 8 | item;
        r.pos[0] = x, r.pos[1] = -1.0f, r.pos[2] = -kDistance;
        r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
        r.modelBank = ST1SCENERY_BANK;
        r.modelItem = 1; // the 3D object after the scenery's
        r.motionBank = r.motionItem = -1;
        return new CITEM00(frame.ModeTask(), &r, &slot);
    }
    static void Hit(CItemBoxParts* part)
    {
        HitMsgParam m{};
        m.m_MsgKind = HITMSG_SHOT;
        m.m_Owner = -1;
        part->ColliHitMsg(&m);
    }
    std::vector<uint8_t> Drawn()
    {
        frame.Frame(true);
        return Render();
    }

    FakeGameFrame frame;
    FakeArticleMgr articles;
    CArticleBase* slot = nullptr;
};

} // namespace

TEST_F(ItemBoxDisplay, AClosedShellShowsWhereTheBoxStandsUntilItBreaks)
{
    CITEM00* box = Box(1, ITEM_NONE, 2.0f);
    ASSERT_NE(nullptr, box->m_pObj) << "the shell model";
    frame.Frame();
    const Lit closed = LitArea(Drawn());
    ASSERT_GT(closed.count, 50);
    int cx = 0, cy = 0;
    Project(2.0f, 0.0f, &cx, &cy);
    EXPECT_LE(closed.x0, cx);
    EXPECT_GE(closed.x1, cx);
    EXPECT_GT(closed.x0, kWidth / 2) << "right of the middle, where it stands";
    for (int i = 0; i < 3; ++i)
        Hit(box->m_pEnclosure);
    frame.Frame();
    EXPECT_EQ(ITEMBOX_OPEN, box->GetEnclosureState());
    EXPECT_EQ(0, LitArea(Drawn()).count) << "no shell and no item";
}

TEST_F(ItemBoxDisplay, AnOpenBoxShowsItsItemUntilItIsCollected)
{
    for (int item : {3, int(ITEM_MAGICIAN)}) {
        SCOPED_TRACE(item);
        CITEM00* box = Box(0, item, -2.0f);
        ASSERT_NE(nullptr, box->m_pInner->m_pModel) << "bank 60's model of the item";
        for (int i = 0; i < 30; ++i)
            frame.Frame();
        const Lit shown = LitArea(Drawn());
        ASSERT_GT(shown.count, 50);
        EXPECT_LT(shown.x1, kWidth / 2 + 5) << "left of the middle, where it stands";
        Hit(box->m_pInner);
        frame.Frame();
        EXPECT_EQ(ITEMBOX_ITEM_COLLECTED, box->m_pInner->GetState());
        EXPECT_EQ(0, LitArea(Drawn()).count);
        box->Kill();
        frame.Frame();
    }
}
