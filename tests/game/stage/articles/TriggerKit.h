// What the tests of the route-choice props stand on: the article manager on the fake
// game frame over a started effect library (so that trunks start and run), the
// recording sound manager, the kit's prop banks, a stage effect set of labelled quads,
// and a recording set of the props' neighbours (hit messages, event variables,
// captions, and the players' aim as the test scripts it).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/frame/sound/SoundMgr.h"
#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/doors/TriggerNeighbours.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/effect/EffectKit.h"
#include "tests/game/stage/articles/ArticleKit.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkRouteFigures.h"

class RecordingTriggerNeighbours : public CTriggerNeighbours {
public:
    struct Aiming {
        float x = 0.0f, y = 0.0f;
        unsigned shot = 0, onScreen = 0;
    };
    int NowPlayer() override { return now; }
    void Aim(int player, float* x, float* y, unsigned* shot, unsigned* onScreen) override
    {
        const Aiming& a = aim[player == 1 ? 1 : 0];
        *x = a.x, *y = a.y, *shot = a.shot, *onScreen = a.onScreen;
    }
    void ReportHit(int player) override { hits.push_back(player); }
    void SetEventVar(int index, int value) override
    {
        vars.emplace_back(index, value);
        if (index >= 0 && index < 10)
            var[index] = value;
    }
    void InfoCaption(int animBank) override { captions.push_back(animBank); }
    void RemoveInfoCaption() override { ++removed; }

    int now = -1;
    Aiming aim[2];
    std::vector<int> hits;
    std::vector<std::pair<int, int>> vars;
    int var[10] = {-99, -99, -99, -99, -99, -99, -99, -99, -99, -99};
    std::vector<int> captions;
    int removed = 0;
};

// The stage effect set's bank and its trunk count.
constexpr int kStageSetBank = 122;
constexpr int kStageSetTrunks = 22;

class TriggerPropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library.Open();
        frame.Open();
        mgr = new CArticleMgr(frame.ModeTask());
        sound.Open();
        TriggerNeighbours_Install(&n);
    }
    void TearDown() override
    {
        TriggerNeighbours_Install(nullptr);
        sound.Close();
        frame.Close();
        library.Close();
    }
    // The kit's bank of that number (CkRouteBanks), loaded.
    void LoadRouteBank(int number)
    {
        for (const CkBank& b : CkRouteBanks())
            if (b.number == number) {
                ASSERT_EQ(1, frame.LoadBank(WithoutPictures(b))) << number;
                return;
            }
        FAIL() << "no kit bank " << number;
    }
    // A stage set of labelled-quad trunks, each trunk one textured leaf; `data` in
    // place of the plain set (a set with trunks of its own).
    void LoadStageSet(const CkEffectData& data = CkLabelledQuadEffect(kStageSetTrunks))
    {
        ASSERT_EQ(1, frame.LoadBank(kStageSetBank,
                                    {CkEffectDataItem(data),
                                     CkEffectResourceItem(CkLabelledQuadResources(kStageSetBank, 1, kStageSetTrunks,
                                                                                  CkSmallLayout()))}));
        ASSERT_EQ(1, ArticleMgr_SetMistrelaData(kStageSetBank, 0, 1));
    }
    template <class T> T* Create(SArticleCreateParam r)
    {
        EXPECT_EQ(1, ArticleMgr_CreateArticle(&r));
        CArticleBase* last = nullptr;
        for (CArticleBase* a : mgr->m_pArticle)
            if (a)
                last = a;
        T* t = dynamic_cast<T*>(last);
        EXPECT_NE(nullptr, t);
        return t;
    }
    static HitMsgParam Hit(int kind, int part, int owner)
    {
        HitMsgParam h{};
        h.m_MsgKind = kind;
        h.m_PartCode = part;
        h.m_Owner = owner;
        return h;
    }
    // The sound ids asked for since the last call.
    static std::vector<int> Asked()
    {
        std::vector<int> ids;
        for (int i = 0; i < pSoundMgr->m_RecentCount; ++i)
            ids.push_back(pSoundMgr->m_Recent[i].id);
        pSoundMgr->m_RecentCount = 0;
        return ids;
    }
    // Logs the by-id messages articles of the id receive.
    LoggingArticle* Listener(int id, const char* name)
    {
        SArticleCreateParam r = articlekit::Record(0, id);
        for (CArticleBase*& slot : mgr->m_pArticle)
            if (!slot) {
                auto* a = new LoggingArticle(mgr, &r, &slot, name, &log);
                slot = a;
                return a;
            }
        return nullptr;
    }

    EffectKitLibrary library;
    FakeGameFrame frame;
    CArticleMgr* mgr = nullptr;
    RecordingSoundMgr sound;
    RecordingTriggerNeighbours n;
    articlekit::Lines log;
};
