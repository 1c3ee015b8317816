// The stage-1 boss's cut-scene figure under the article manager: made for its kind by
// the factory with the record's kind value, its motion played in place where the plain
// character figure walks on.
#include "tests/game/stage/articles/ArticleKit.h"

#include "game/bosses_1_to_3/Boss1CutScene.h"

namespace {

using articlekit::Record;
using articlekit::RootTravel;

constexpr int kBank = 182;

class St1CutSceneTest : public ArticleTest {
protected:
    void SetUp() override
    {
        ArticleTest::SetUp();
        ASSERT_EQ(1, frame.LoadBank(kBank, {CkItem("HMDL", CkModelImage(CkFigureDesc{3, {}, 0.6f})),
                                            RootTravel(0, 30, 3.0f, 0.0f, 6.0f)}));
    }
    // A figure of the bank's model playing the walking motion, made by the factory.
    CArticleBase* Made(int kind, int value)
    {
        SArticleCreateParam r = Record(kind, 4, value);
        r.modelBank = kBank;
        r.modelItem = 0;
        r.motionBank = kBank;
        r.motionItem = 1;
        r.startFrame = 0.0f;
        r.pos[0] = 10.0f;
        r.pos[2] = 30.0f;
        const int before = Live();
        if (!ArticleMgr_CreateArticle(&r) || Live() != before + 1)
            return nullptr;
        for (CArticleBase* a : mgr->m_pArticle)
            if (a && a->m_Kind == kind && a->m_Id == 4)
                return a;
        return nullptr;
    }
};

TEST_F(St1CutSceneTest, TheFactoryMakesItForItsKindWithTheKindValue)
{
    for (int value : {CCBOSS00_BOSS_VALUE, 3}) {
        SCOPED_TRACE(value);
        auto* boss = dynamic_cast<CCBOSS00*>(Made(ARTICLE_KIND_CBOSS00, value));
        ASSERT_NE(nullptr, boss);
        EXPECT_EQ(value, boss->m_KindValue);
        EXPECT_EQ(0, boss->m_ClothStarted);
        EXPECT_EQ(0, boss->m_bRootCarry);
        ASSERT_NE(nullptr, boss->m_pMotion);
        boss->Kill();
        frame.Frame();
    }
}

// Past its motion's end the plain figure has walked the root's travel on; the boss
// stays where the script put it.
TEST_F(St1CutSceneTest, ItsMotionPlaysInPlace)
{
    CArticleBase* plain = Made(ARTICLE_KIND_CPLAYER00, 0);
    auto* boss = dynamic_cast<CCBOSS00*>(Made(ARTICLE_KIND_CBOSS00, CCBOSS00_BOSS_VALUE));
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, boss);
    frame.SetStep(1.0f);
    frame.Frame();
    frame.SetStep(32.5f);
    frame.Frame();
    EXPECT_FLOAT_EQ(2.5f, boss->m_Frame);
    EXPECT_NEAR(13.0f, plain->m_Pos.x, 1e-4f);
    EXPECT_NEAR(36.0f, plain->m_Pos.z, 1e-4f);
    EXPECT_FLOAT_EQ(10.0f, boss->m_Pos.x);
    EXPECT_FLOAT_EQ(30.0f, boss->m_Pos.z);
}

} // namespace
