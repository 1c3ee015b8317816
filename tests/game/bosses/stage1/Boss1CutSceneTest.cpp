// The stage-1 boss's cut-scene figure under the article manager: made for its kind by
// the factory with the record's kind value, its motion played in place where the plain
// character figure walks on; with the boss's value it wears the fighting boss's cloth
// (in its own piece order), hung at its nodes on the first drawn frame, prepared each
// frame from the math library's stream, held still but drawn while the game pauses.
#include "tests/game/stage/articles/ArticleKit.h"

#include <cstring>
#include <vector>

#include "game/bosses/stage1/Boss1Cloth.h"
#include "game/bosses/stage1/Boss1CutScene.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyEnv.h"
#include "tests/fixtures/EnvQueueFrame.h"
#include "kf_varn/KfMath.h"
#include "tests/game/bosses/stage1/St1BossBank.h"
// Xlib's close-down mode of this name (from the environment's header) would take the
// collision manager's member in the other tests of this unit.
#undef DestroyAll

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

// The cut-scene figure on bank 182 as the data tree has it: the boss figure (item 7)
// playing its idle motion (42), so the cloth's pieces and nodes are the real ones.
class St1CutSceneClothTest : public ArticleTest {
protected:
    // Joints of the pieces in the figure's order: rags L00 and L01, two short rags, two
    // head cloths, six chains; then the two rings.
    static constexpr int kJoints[12] = {27, 21, 7, 7, 8, 8, 11, 11, 11, 11, 11, 11};
    static constexpr int kDrawsPerPrePass = 3 * (144 + 2);

    void SetUp() override
    {
        ArticleTest::SetUp();
        // The framework's frame work, where queued draws keep what they draw (and which
        // an earlier framework of this program may have left behind).
        ASSERT_TRUE(queues_.Open());
        savedFloat_ = KfRandomSeed(777);
        ASSERT_EQ(1, frame.LoadBank(St1BossFigureBankWithoutPictures()));
        // The game camera well back from the figure at x 1000, looking at it.
        KfVectorNNGL eye, at;
        eye.Set(1000.0f, 10.0f, 300.0f);
        eye.w = 1.0f;
        at.Set(1000.0f, 10.0f, 0.0f);
        at.w = 1.0f;
        frame.PoseCamera(5, eye, at);
    }
    void TearDown() override
    {
        ArticleTest::TearDown();
        queues_.Close();
        KfRandomSeed(savedFloat_);
    }
    CCBOSS00* Made(int value, int id)
    {
        SArticleCreateParam r = articlekit::Record(ARTICLE_KIND_CBOSS00, id, value);
        r.modelBank = CK_ST1BOSS_BANK;
        r.modelItem = 7;
        r.motionBank = CK_ST1BOSS_BANK;
        r.motionItem = 42;
        r.startFrame = 0.0f;
        r.pos[0] = 1000.0f;
        if (!ArticleMgr_CreateArticle(&r))
            return nullptr;
        for (CArticleBase* a : mgr->m_pArticle)
            if (a && a->m_Kind == ARTICLE_KIND_CBOSS00 && a->m_Id == id)
                return dynamic_cast<CCBOSS00*>(a);
        return nullptr;
    }
    static uint64_t FloatState()
    {
        const uint64_t s = KfRandomSeed(0);
        KfRandomSeed(s);
        return s;
    }
    static uint64_t StateAfter(int n)
    {
        const uint64_t s = FloatState();
        for (int i = 0; i < n; ++i)
            KfRandom(1.0f);
        return KfRandomSeed(s);
    }
    static int Queued(int env) { return EnvMgr_GetEnvPtr(env)->m_main.used; }
    static void Clear()
    {
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i)
            EnvMgr_GetEnvPtr(i)->_cleanupEntry();
    }
    // Every joint piece's node matrices and the rings' swing, as one block of bytes.
    static std::vector<uint8_t> Shape(const CCBOSS00* b)
    {
        std::vector<uint8_t> bytes;
        auto put = [&bytes](const void* p, size_t n) {
            const auto* c = static_cast<const uint8_t*>(p);
            bytes.insert(bytes.end(), c, c + n);
        };
        for (int k = 0; k < CCBOSS00::msc_iFirstRing; ++k) {
            const auto* p = static_cast<const CClothJointPiece*>(b->m_pCloth[k]);
            put(p->m_pShot->nodes, sizeof(KfMatrixNNGL) * size_t(p->m_pShot->nodeCount));
        }
        for (int k = CCBOSS00::msc_iFirstRing; k < CCBOSS00_CLOTH_PIECES; ++k) {
            const CSwingObject* s = static_cast<const CCloth_Pierce00*>(b->m_pCloth[k])->m_pSwing;
            put(&s->m_nAngleX, sizeof s->m_nAngleX);
            put(&s->m_nAngleZ, sizeof s->m_nAngleZ);
            put(&s->m_Velocity, sizeof s->m_Velocity);
        }
        return bytes;
    }

    uint64_t savedFloat_ = 0;
    EnvQueueFrame queues_;
};

TEST_F(St1CutSceneClothTest, OnlyTheBossValueWearsTheClothInItsOwnOrder)
{
    CCBOSS00* boss = Made(CCBOSS00_BOSS_VALUE, 4);
    CCBOSS00* plain = Made(3, 5);
    ASSERT_NE(nullptr, boss);
    ASSERT_NE(nullptr, plain);
    EXPECT_NE(nullptr, dynamic_cast<CCloth_L00*>(boss->m_pCloth[0]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_L01*>(boss->m_pCloth[1]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_S00*>(boss->m_pCloth[2]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_S00*>(boss->m_pCloth[3]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_Head00*>(boss->m_pCloth[4]));
    EXPECT_NE(nullptr, dynamic_cast<CCloth_Head01*>(boss->m_pCloth[5]));
    for (int k = CCBOSS00::msc_iFirstChain; k < CCBOSS00::msc_iFirstRing; ++k)
        EXPECT_NE(nullptr, dynamic_cast<CCloth_Chain00*>(boss->m_pCloth[k])) << "piece " << k;
    for (int k = 0; k < CCBOSS00::msc_iFirstRing; ++k) {
        const auto* p = static_cast<const CClothJointPiece*>(boss->m_pCloth[k]);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(kJoints[k], p->m_JointCount) << "piece " << k;
        EXPECT_FLOAT_EQ(ST1BOSSCLOTH_WIND_X, p->m_Wind.x) << "piece " << k;
    }
    for (int k = CCBOSS00::msc_iFirstRing; k < CCBOSS00_CLOTH_PIECES; ++k)
        EXPECT_NE(nullptr, dynamic_cast<CCloth_Pierce00*>(boss->m_pCloth[k])) << "piece " << k;
    for (int k = CCBOSS00_CLOTH_PIECES; k < CCBOSS00_CLOTH_SLOTS; ++k)
        EXPECT_EQ(nullptr, boss->m_pCloth[k]) << "slot " << k;
    for (CClothPiece* p : plain->m_pCloth)
        EXPECT_EQ(nullptr, p);

    // The plain figure alone: no wind drawn, nothing more than the figure drawn.
    boss->Kill();
    frame.Frame();
    Clear();
    uint64_t s = FloatState();
    frame.Frame(true);
    EXPECT_EQ(s, FloatState());
    const int plainQueued = Queued(ARTICLE_ENV_SCENE);
    EXPECT_GT(plainQueued, 0);
    EXPECT_EQ(0, plain->m_ClothStarted);
    plain->Kill();
    frame.Frame();

    // The boss: one pre-pass a frame before its motion, and the fourteen pieces drawn
    // into the scene after the figure.
    boss = Made(CCBOSS00_BOSS_VALUE, 6);
    ASSERT_NE(nullptr, boss);
    frame.Frame(true);
    Clear();
    const uint64_t want = StateAfter(kDrawsPerPrePass);
    frame.Frame(true);
    EXPECT_EQ(want, FloatState());
    EXPECT_EQ(plainQueued + CCBOSS00_CLOTH_PIECES, Queued(ARTICLE_ENV_SCENE));
}

TEST_F(St1CutSceneClothTest, TheFirstDrawnFramePlacesEveryPieceAtItsNode)
{
    CCBOSS00* boss = Made(CCBOSS00_BOSS_VALUE, 4);
    ASSERT_NE(nullptr, boss);
    // Posed but not yet drawn: the pieces still hang at the origin.
    boss->CArticleCharacter::Main();
    for (int k = 0; k < CCBOSS00::msc_iFirstRing; ++k)
        EXPECT_EQ(0.0f, static_cast<CClothJointPiece*>(boss->m_pCloth[k])->m_pJoint[0]->m_Predict.x);
    const uint64_t want = StateAfter(kDrawsPerPrePass);
    boss->Draw();
    EXPECT_EQ(want, FloatState()) << "one placing pass on the first drawing";
    EXPECT_EQ(1, boss->m_ClothStarted);
    // Every joint and ring now starts from its node of the figure standing at x 1000.
    for (int k = 0; k < CCBOSS00::msc_iFirstRing; ++k) {
        const auto* p = static_cast<const CClothJointPiece*>(boss->m_pCloth[k]);
        for (int j = 0; j < p->m_JointCount; ++j)
            EXPECT_GT(p->m_pJoint[j]->m_Predict.x, 900.0f) << "piece " << k << " joint " << j;
    }
    for (int k = CCBOSS00::msc_iFirstRing; k < CCBOSS00_CLOTH_PIECES; ++k)
        EXPECT_GT(static_cast<CCloth_Pierce00*>(boss->m_pCloth[k])->m_pSwing->m_Predict.x, 900.0f) << "piece " << k;
    // Later drawings place nothing again.
    const uint64_t s = FloatState();
    boss->Draw();
    EXPECT_EQ(s, FloatState());
}

TEST_F(St1CutSceneClothTest, PausedTheClothKeepsItsShapeAndIsStillDrawn)
{
    CCBOSS00* boss = Made(CCBOSS00_BOSS_VALUE, 4);
    ASSERT_NE(nullptr, boss);
    // The figure slides along x for a while: the cloth swings.
    std::vector<uint8_t> rest;
    for (int f = 0; f < 12; ++f) {
        boss->m_Pos.x += 3.0f;
        frame.Frame(true);
        if (f == 0)
            rest = Shape(boss);
    }
    EXPECT_NE(rest, Shape(boss)) << "the cloth swings while the game runs";
    Clear();
    frame.Frame(true);
    const int running = Queued(ARTICLE_ENV_SCENE);

    frame.SetPause(1);
    const std::vector<uint8_t> held = Shape(boss);
    const float motionFrame = boss->m_Frame;
    const uint64_t s = FloatState();
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        boss->m_Pos.x += 3.0f;
        Clear();
        frame.Frame(true);
        EXPECT_EQ(held, Shape(boss));
        EXPECT_EQ(running, Queued(ARTICLE_ENV_SCENE)) << "figure and cloth still drawn";
    }
    EXPECT_EQ(s, FloatState()) << "no wind drawn while paused";
    EXPECT_FLOAT_EQ(motionFrame, boss->m_Frame);

    frame.SetPause(0);
    frame.Frame(true);
    EXPECT_NE(held, Shape(boss));
}

} // namespace
