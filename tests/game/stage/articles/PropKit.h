// What the door, shutter and stage-part tests stand on: the article manager and the
// background collision manager over the fake game frame with a started effect
// library, a stage effect set of endless trunks, the sound manager's recent ids, and
// banks of kit figures and door motions written for the rows the tests use.
#pragma once

#include <map>
#include <vector>

#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/effect/EffectKit.h"
#include "tests/game/stage/articles/ArticleKit.h"
#include "tools/contentkit/content/CkPropFigures.h"

namespace propkit {

// The bank of the stage effect set: effect data at item 0, its resources at item 1.
constexpr int kSetBank = 98;
constexpr int kSetTrunks = 13;
// The bank of the props' figures (5 nodes at 3D object 0).
constexpr int kModelBank = 97;
constexpr int kModelNodes = 5;

// Items placed at their numbers, empty items between.
inline std::vector<CkItem> Placed(const std::map<int, CkItem>& items)
{
    articlekit::BankItems b;
    for (const auto& [at, item] : items)
        b.Put(at, item);
    return b.items;
}

// No display here to take the banks' pictures.
using ::WithoutPictures;

class PropFixture : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        mgr = new CArticleMgr(frame.ModeTask());
        new_BgColliMgr(frame.ModeTask());
        sound.Open();
        CkEffectData data;
        for (int t = 0; t < kSetTrunks; ++t)
            data.trunks.push_back(CkTrunkSlot{EffectKitTrunk(-1.0f), 0});
        CkEffectResources picture;
        picture.resources.push_back({CkResourceChunk("DDS ", std::string(32, '\0')), 0});
        ASSERT_EQ(1, frame.LoadBank(kSetBank, {CkEffectDataItem(data), CkEffectResourceItem(picture)}));
        ASSERT_EQ(1, ArticleMgr_SetMistrelaData(kSetBank, 0, 1));
        ASSERT_EQ(1, frame.LoadBank(kModelBank, {CkPropModelItem(kModelNodes)}));
        Asked();
    }
    void TearDown() override
    {
        frame.Close();
        sound.Close();
        EffectNeighbours_Install(nullptr);
        library.Close();
    }
    // The article made from the record (its model from the props' bank unless set).
    template <class T> T* Make(SArticleCreateParam r)
    {
        if (r.modelItem < 0) {
            r.modelBank = kModelBank;
            r.modelItem = 0;
        }
        EXPECT_EQ(1, ArticleMgr_CreateArticle(&r));
        CArticleBase* last = nullptr;
        for (CArticleBase* a : mgr->m_pArticle)
            if (a)
                last = a;
        T* t = dynamic_cast<T*>(last);
        EXPECT_NE(nullptr, t);
        return t;
    }
    // The sound ids asked for since the last call.
    static std::vector<int> Asked()
    {
        std::vector<int> ids;
        if (!pSoundMgr)
            return ids;
        for (int i = 0; i < pSoundMgr->m_RecentCount; ++i)
            ids.push_back(pSoundMgr->m_Recent[i].id);
        pSoundMgr->m_RecentCount = 0;
        return ids;
    }
    // This frame's quads, and clearing them as the collision manager does.
    static int Quads() { return CBgColliMgr::ms_iMeshCollisionIdx; }
    // The quads every live article adds in its Pre step (the tree's Pre, without the
    // collision manager's end of frame taking them away again).
    int PreQuads()
    {
        ClearQuads();
        for (CArticleBase* a : mgr->m_pArticle)
            if (a)
                a->Pre();
        return Quads();
    }
    static void ClearQuads()
    {
        auto& list = CBgColliMgr::ms_pList;
        list.erase(list.lower_bound(BGCOLLI_KEY_QUAD), list.upper_bound(BGCOLLI_KEY_QUAD + 0xFF));
        CBgColliMgr::ms_iMeshCollisionIdx = 0;
    }
    // Kills every article and lets the frame delete them.
    void KillAll()
    {
        ArticleMgr_KillArticleAll();
        frame.Frame();
    }

    CArticleMgr* mgr = nullptr;
    RecordingSoundMgr sound;
};

inline HitMsgParam Hit(int kind, int player = 0, int partCode = 0)
{
    HitMsgParam h{};
    h.m_MsgKind = kind;
    h.m_Owner = player;
    h.m_PartCode = partCode;
    return h;
}

} // namespace propkit
