// The item boxes' rig: the players' rig (both players in play, the attack collision
// manager stepped by hand), the article manager with the two effect data sets the
// boxes play from, boxes made as the article manager would, and shots and
// explosions resolved through the attack scan.
#pragma once

#include "tests/game/player/PlayerKit.h"

#include <cmath>

#include "game/player/item/Item00.h"
#include "game/stage/articles/base/ArticleBase.h"
#include "tests/fixtures/FakeArticleMgr.h"
#include "utility/mistrel/AckTrunk.h"

// Effect data sets in bank 60: the items' (data 0, resources 3, as the game loads them)
// and the stand-in for the stage's shell set (data 30, resources 31).
constexpr int kItemSetData = 0;
constexpr int kItemSetRes = 3;
constexpr int kShellSetData = 30;
constexpr int kShellSetRes = 31;
// Lengths of the kit's shell (break and lift) and item (collect and flight) trunks.
constexpr float kLiftFrames = 10.0f;
constexpr float kFlightFrames = 12.0f;

inline KfVectorNNGL P(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 1.0f;
    return v;
}

class ItemBoxRig : public PlayerRig {
protected:
    void SetUp() override
    {
        PlayerRig::SetUp();
        articles.Install(frame.ModeTask());
        mgr = MakePlaying(3);
    }
    // The article manager's effect data sets, the items' and the shells'.
    CAvpDiamante& ItemSet() { return articles.Set(0); }
    CAvpDiamante& ShellSet() { return articles.Set(1); }

    // Both effect data sets of the article manager loaded.
    void LoadSets(bool items = true, bool shells = true)
    {
        std::vector<int> shellIds = CK_ITEMBOX_SHELL_BRANCHES;
        for (int id : {4000, 4003, 5000, 5003, 6000, 6003})
            shellIds.push_back(id);
        CkEffectResources picture;
        picture.resources.push_back({CkResourceChunk("DDS ", std::string(32, '\0')), 0});
        ASSERT_EQ(1, frame.LoadBank(kEffectBank,
                                    EffectKitItems({
                                        {kItemSetData,
                                         CkEffectDataItem(CkItemBoxEffectSet(CK_ITEMBOX_ITEM_BRANCHES, kFlightFrames))},
                                        {kItemSetRes, CkEffectResourceItem(picture)},
                                        {kShellSetData, CkEffectDataItem(CkItemBoxEffectSet(shellIds, kLiftFrames))},
                                        {kShellSetRes, CkEffectResourceItem(picture)},
                                    })));
        if (items) {
            ItemSet().Load(kEffectBank, kItemSetData, kItemSetRes);
            ASSERT_EQ(1, ItemSet().m_ready);
        }
        if (shells) {
            ShellSet().Load(kEffectBank, kShellSetData, kShellSetRes);
            ASSERT_EQ(1, ShellSet().m_ready);
        }
    }

    // A box as the article manager makes it (kind 20, no model), a child of the mode.
    CITEM00* Box(int param, KfVectorNNGL at = P(0, 0, 0), int rotY = 0)
    {
        SArticleCreateParam r{};
        r.id = 7;
        r.kind = ARTICLE_KIND_ITEM00;
        r.variant = param;
        r.pos[0] = at.x, r.pos[1] = at.y, r.pos[2] = at.z;
        r.rot[1] = rotY;
        r.scale[0] = r.scale[1] = r.scale[2] = 1.0f;
        r.modelBank = kEffectBank;
        r.modelItem = -1;
        r.motionBank = r.motionItem = -1;
        return new CITEM00(frame.ModeTask(), &r, &slot);
    }
    static int ParamOf(int kind, int item) { return (kind + 1) << 8 | item; }

    // A player's shot from the camera through `at`, resolved by one scan.
    void Shoot(int player, const KfVectorNNGL& at)
    {
        IzCollisionLine line;
        ASSERT_EQ(1, CamCtrlMgr_GetCamPosition(&line.origin));
        KfVectorNNGL d = P(at.x - line.origin.x, at.y - line.origin.y, at.z - line.origin.z);
        KfNormalizeVector(&d, &d);
        d.w = 0.0f;
        line.direction = d;
        CAttackRequest r(player, &line);
        attack->ReqAttack(&r);
        attack->Scan();
    }
    // The middle of a part's capsule.
    static KfVectorNNGL Middle(const CItemBoxParts* part)
    {
        const IzCollisionCapsule& c = part->m_Capsule;
        return P((c.p0.x + c.p1.x) / 2, (c.p0.y + c.p1.y) / 2, (c.p0.z + c.p1.z) / 2);
    }
    // Shots at the shell until it breaks open, then frames until the item is shootable.
    void Open(CITEM00* box, int player = 0)
    {
        for (int i = 0; i < 3; ++i)
            Shoot(player, Middle(box->m_pEnclosure));
        for (int i = 0; i < 40 && box->m_pInner->GetState() != ITEMBOX_ITEM_SHOOTABLE; ++i)
            Frame();
        ASSERT_EQ(ITEMBOX_ITEM_SHOOTABLE, box->m_pInner->GetState());
    }
    int PlParam(int player, int id) const { return mgr->GetPlayerParam(player, id, 0, 0); }
    int Items(int player, int row) const { return mgr->m_pPlayer[player]->m_Items[row]; }

    FakeArticleMgr articles;
    CArticleBase* slot = nullptr;
    CPlayerMgr* mgr = nullptr;
};
