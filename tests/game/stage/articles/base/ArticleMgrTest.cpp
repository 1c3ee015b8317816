// The article manager: creation into the first free of 1024 slots and its refusals,
// the by-id operations in slot order (killed articles included until deleted), the
// random message's draws, the cross-fade, the mount registry, the effect data sets.
#include <set>

#include "game/effect/AvpDiamante.h"
#include "game/player/PlayerMgrNeighbours.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/player/item/Item00.h"
#include "game/stage/articles/base/ArticleComponents.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkHeap.h"
#include "system/IzHeap.h"
#include "tests/fixtures/stage/StageStandIn.h"
#include "tests/game/effect/EffectKit.h"
#include "tests/game/stage/articles/ArticleKit.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "utility/mistrel/AckDataInst.h"
#include "utility/mistrel/AckTrunk.h"

using articlekit::Lines;
using articlekit::Record;

namespace {

// The Kf integer stream seeded, and put back afterwards.
class SeededStream {
public:
    // KfRandomSeedI returns the state it replaces, so this one call both installs the seed and
    // keeps the state that the destructor puts back.
    explicit SeededStream(uint64_t seed) : saved_(KfRandomSeedI(seed)), seed_(seed) {}
    ~SeededStream() { KfRandomSeedI(saved_); }
    // The draws the stream gives from the seed for a range of m, recorded on a copy.
    std::vector<int> Draws(int m, int n) const
    {
        // Const although it reseeds the global stream: the current state is taken out first and
        // put back after the n draws, so a caller in the middle of a sequence doesn't lose its
        // place.
        const uint64_t now = KfRandomSeedI(seed_);
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            out.push_back(KfRandomI(m));
        KfRandomSeedI(now);
        return out;
    }
private:
    uint64_t saved_;
    uint64_t seed_;
};

// The manager over a started effect library, for its effect data sets.
class ArticleSetTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        // Hung on the frame's mode task and not deleted by the fixture; a test that wants a fresh
        // manager kills this one and runs a frame.
        mgr = new CArticleMgr(frame.ModeTask());
    }
    // An effect data item with the given number of empty trunks. The tests choose the count to
    // check what was loaded and which trunk index is out of range.
    static CkItem SetData(int trunks)
    {
        CkEffectData data;
        for (int t = 0; t < trunks; ++t)
            data.trunks.push_back(CkTrunkSlot{CkEmptyTrunk(), 0});
        return CkEffectDataItem(data);
    }
    static CkItem SetResources()
    {
        CkEffectResources picture;
        picture.resources.push_back({CkResourceChunk("DDS ", std::string(32, '\0')), 0});
        return CkEffectResourceItem(picture);
    }
    // The used block count of the global Spk heap. It means something as a difference: read it
    // before and after a release and compare.
    static uint32_t UsedBlocksOfLayer()
    {
        IzHeapStatus status{};
        _spkHeapGetGlobal()->GetStatus(&status, 0);
        return status.used_count;
    }
    CArticleMgr* mgr = nullptr;
};

} // namespace

TEST_F(ArticleTest, AFullTableRefusesCreationUntilAKilledArticleIsDeleted)
{
    SArticleCreateParam r = Record(ARTICLE_KIND_PUT01, 5);
    // Each creation must succeed for the table to be full, hence ASSERT; the one after the loop is
    // the first that finds no free slot.
    for (int i = 0; i < ARTICLEMGR_ARTICLE_MAX; ++i)
        ASSERT_EQ(1, ArticleMgr_CreateArticle(&r)) << i;
    EXPECT_EQ(ARTICLEMGR_ARTICLE_MAX, Live());
    EXPECT_EQ(0, ArticleMgr_CreateArticle(&r));

    // A slot in the middle of the table, so that the later creation has to search for the hole and
    // cannot simply append.
    CArticleBase* victim = mgr->m_pArticle[17];
    victim->Kill();
    EXPECT_EQ(victim, mgr->m_pArticle[17]) << "a killed article keeps its slot";
    // Kill marks the article but the slot is still taken, so creation is refused until a frame has
    // run the clean-up.
    EXPECT_EQ(0, ArticleMgr_CreateArticle(&r));
    frame.Frame(); // the clean-up deletes it
    EXPECT_EQ(nullptr, mgr->m_pArticle[17]);
    ASSERT_EQ(1, ArticleMgr_CreateArticle(&r));
    EXPECT_NE(nullptr, mgr->m_pArticle[17]) << "the freed slot is the first free one";
    // One deletion frees one place: with slot 17 filled again the table is back at its maximum and
    // refuses.
    EXPECT_EQ(0, ArticleMgr_CreateArticle(&r));
}

TEST_F(ArticleTest, KindsWithoutAClassCreateNothingAndLeaveTheSlotFree)
{
    // Past the factory's kinds.
    for (int kind : {43, 44, 1000, -1}) {
        // The list covers the first two numbers past the end, one far past it and a negative one.
        SCOPED_TRACE(kind);
        SArticleCreateParam r = Record(kind);
        EXPECT_EQ(0, ArticleMgr_CreateArticle(&r));
        EXPECT_EQ(0, Live());
    }
    // Slot 0 is still the first free one after four refusals, which shows that a refused kind
    // doesn't leave a half-made article or a used slot behind.
    SArticleCreateParam ok = Record(ARTICLE_KIND_PRIMITIVEPUT);
    ASSERT_EQ(1, ArticleMgr_CreateArticle(&ok));
    EXPECT_NE(nullptr, mgr->m_pArticle[0]);
    EXPECT_EQ(ARTICLE_KIND_PRIMITIVEPUT, mgr->m_pArticle[0]->m_Kind);
}

TEST_F(ArticleTest, ByIdOperationsReachEveryArticleWithTheIdInSlotOrderKilledOnesToo)
{
    // The slots are now a 0, b 1, c 2, d 3. Once a is deleted, e takes slot 0, so the slot order
    // for id 3 is e, c, d although e was made last.
    Logging(3, "a");
    Logging(4, "b");
    LoggingArticle* c = Logging(3, "c");
    Logging(3, "d");
    // A later article in a lower slot comes first.
    mgr->m_pArticle[0]->Kill();
    frame.Frame();
    // Drops the line that a's deletion wrote, so the expected lists below start with the by-id
    // calls.
    log.clear();
    Logging(3, "e");
    c->Kill(); // killed, not yet deleted

    EXPECT_EQ(1, ArticleMgr_MessageArticleFromID(3, 9, 42));
    int value = 7;
    EXPECT_EQ(1, ArticleMgr_SetParamFromID(3, 2, &value));
    // Every article reached adds one to the answer, so 3 means that e, d and the already killed c
    // were all asked.
    int answers = 0;
    EXPECT_EQ(1, ArticleMgr_GetParamFromID(3, 4, nullptr, &answers));
    EXPECT_EQ(3, answers);
    EXPECT_EQ((Lines{"e: Message 9 42", "c: Message 9 42", "d: Message 9 42", "e: SetParam 2 7", "c: SetParam 2 7",
                     "d: SetParam 2 7", "e: GetParam 4", "c: GetParam 4", "d: GetParam 4"}),
              log);

    // An id that nobody carries gives 0 from each call and reaches no article, not even b with its
    // different id.
    log.clear();
    EXPECT_EQ(0, ArticleMgr_MessageArticleFromID(8, 1, 0));
    EXPECT_EQ(0, ArticleMgr_SetParamFromID(8, 1, &value));
    EXPECT_EQ(0, ArticleMgr_GetParamFromID(8, 1, nullptr, &answers));
    EXPECT_EQ(0, ArticleMgr_KillArticleFromID(8));
    EXPECT_TRUE(log.empty());

    // Killing by id goes through Vanish, and c gets it too although it was killed before; an
    // article's Vanish must therefore cope with being called after Kill.
    EXPECT_EQ(1, ArticleMgr_KillArticleFromID(3));
    EXPECT_EQ((Lines{"e: Vanish", "c: Vanish", "d: Vanish"}), log);
    log.clear();
    frame.Frame();
    EXPECT_EQ(1, Live()) << "only b is left";
    // Answers 1 while there is an article to kill and 0 on an empty table. The log was cleared
    // before the last frame, so it holds that frame's three deletions, then b's Vanish and
    // deletion.
    EXPECT_EQ(1, ArticleMgr_KillArticleAll());
    frame.Frame();
    EXPECT_EQ(0, ArticleMgr_KillArticleAll());
    // Deleted in the task tree's order (the order they were made in).
    EXPECT_EQ((Lines{"c: deleted", "d: deleted", "e: deleted", "b: Vanish", "b: deleted"}), log);
}

TEST_F(ArticleTest, TheRandomMessageDrawsDistinctArticlesFromTheKfStream)
{
    // Articles of id 2 sit between those of id 6, so a draw of k has to mean the k-th article with
    // the id and not table slot k: k = 2 is c, which stands in slot 4.
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) {
        Logging(6, names[i]);
        Logging(2, "other");
    }
    struct Case {
        int count;
        uint64_t seed;
    };
    for (const Case& c : {Case{3, 1}, Case{3, 77}, Case{1, 5}, Case{4, 12345}}) {
        SCOPED_TRACE(c.seed);
        SeededStream stream(c.seed);
        // What the stream gives: the first `count` distinct indices among its draws.
        std::set<int> expected;
        // Counts repeated draws too. With draws 2, 2, 4, 0 and a count of 3, the set is complete
        // after 4 draws, and the stream must then stand at its fifth.
        int draws = 0;
        for (int k : stream.Draws(5, ARTICLEMGR_RANDOM_DRAWS)) {
            ++draws;
            expected.insert(k);
            if (int(expected.size()) == c.count)
                break;
        }
        // The manager has to start from the same point of the stream as the recorded draws.
        KfRandomSeedI(c.seed);
        log.clear();
        ASSERT_EQ(1, ArticleMgr_MessageArticleFromIDRandom(6, c.count, 30, -1));
        // The set iterates in ascending order, so the messages are expected in slot order and not
        // in the order in which the indices were drawn.
        Lines want;
        for (int k : expected)
            want.push_back(std::string(names[k]) + ": Message 30 -1");
        EXPECT_EQ(want, log);
        // Taking one more value from the live stream and comparing it with number draws + 1 of the
        // recording catches a manager that drew too many or too few.
        EXPECT_EQ(stream.Draws(5, draws + 1).back(), KfRandomI(5)) << "exactly the draws it needed";
    }
    // Counts of all or more need no draw; a count of 0 or less chooses none.
    for (int count : {5, 6, 0, -2}) {
        SCOPED_TRACE(count);
        SeededStream stream(9);
        log.clear();
        EXPECT_EQ(1, ArticleMgr_MessageArticleFromIDRandom(6, count, 1, 0));
        // The answer is 1 even when a count of 0 or -2 chooses no article: it says that the id
        // exists, not that a message was sent.
        EXPECT_EQ(count >= 5 ? 5u : 0u, log.size());
        EXPECT_EQ(stream.Draws(5, 1)[0], KfRandomI(5)) << "the stream was not drawn";
    }
    EXPECT_EQ(0, ArticleMgr_MessageArticleFromIDRandom(99, 3, 1, 0));
}

TEST_F(ArticleTest, TheRandomMessageStopsAfter256Draws)
{
    // 600 articles of one id and a count of 599: 256 draws cannot find that many.
    for (int i = 0; i < 600; ++i)
        Logging(1, "x");
    SeededStream stream(4242);
    // The manager's whole allowance of draws over 600 indices; repeats among them make the number
    // of distinct articles smaller than the number of draws.
    const std::vector<int> draws = stream.Draws(600, ARTICLEMGR_RANDOM_DRAWS);
    const std::set<int> distinct(draws.begin(), draws.end());
    log.clear();
    EXPECT_EQ(1, ArticleMgr_MessageArticleFromIDRandom(1, 599, 2, 0));
    EXPECT_EQ(distinct.size(), log.size());
    EXPECT_LT(log.size(), 599u) << "fewer than asked";
    // The next live value is number 257 of the recording, so the manager used up its 256 draws and
    // then gave up instead of looping on.
    EXPECT_EQ(stream.Draws(600, ARTICLEMGR_RANDOM_DRAWS + 1).back(), KfRandomI(600));
}

TEST_F(ArticleTest, ArticlesMadeDuringACrossFadeSurviveItsFinish)
{
    LoggingArticle* before = Logging(1, "before");
    // Starting the fade clears the current-scene flag of the articles that exist at that moment.
    // Those made afterwards carry 1, and finishing the fade kills by this flag.
    ArticleMgr_StartCrossFade();
    EXPECT_EQ(0, before->m_bCurrentScene);
    EXPECT_EQ(ARTICLE_ENV_FADING, before->SceneEnv());
    LoggingArticle* during = Logging(1, "during");
    EXPECT_EQ(1, during->m_bCurrentScene);
    ArticleMgr_FinishCrossFade();
    EXPECT_TRUE(before->IsKilled());
    EXPECT_FALSE(during->IsKilled());
    EXPECT_TRUE(log.empty()) << "Kill, not Vanish";
    frame.Frame();
    EXPECT_EQ((Lines{"before: deleted"}), log);
    // The table isn't compacted: slot 0 is empty after the deletion and the survivor stays at
    // index 1.
    EXPECT_EQ(during, mgr->m_pArticle[1]);
    EXPECT_EQ(ARTICLE_ENV_SCENE, during->SceneEnv());
}

TEST_F(ArticleTest, ThirtyTwoMountsAreFoundByNumberTheThirtyThirdIsNot)
{
    std::vector<TestMount*> mounts;
    // One mount more than the registry holds, numbered 100 to 132, so number and registration slot
    // differ by exactly 100.
    for (int i = 0; i < ARTICLEMGR_MOUNT_MAX + 1; ++i)
        mounts.push_back(Place<TestMount>(Record(0, 100 + i)));
    for (int i = 0; i < ARTICLEMGR_MOUNT_MAX; ++i)
        EXPECT_EQ(mounts[size_t(i)], mgr->GetMountObject(100 + i)) << i;
    TestMount* late = mounts.back();
    EXPECT_EQ(nullptr, mgr->GetMountObject(100 + ARTICLEMGR_MOUNT_MAX)) << "registered while all were taken";
    // The registry and the article table are separate limits. The last mount gets article slot 32
    // as usual, but cannot be looked up by its number.
    EXPECT_EQ(static_cast<CArticleBase*>(late), mgr->m_pArticle[ARTICLEMGR_MOUNT_MAX]) << "still an article";

    // A slot freed by a mount's death takes the next mount made; two mounts of one
    // number: the lower slot answers.
    mounts[3]->Kill();
    // The freed registry place stays empty: the mount that was refused earlier isn't entered
    // afterwards, so registration happens when a mount is made or not at all.
    frame.Frame();
    EXPECT_EQ(nullptr, mgr->m_pMount[3]);
    EXPECT_EQ(nullptr, mgr->GetMountObject(103));
    // Number 110 now exists twice, in registry slot 3 (this one) and in slot 10 (made in the first
    // loop).
    TestMount* twin = Place<TestMount>(Record(0, 110));
    EXPECT_EQ(twin, mgr->m_pMount[3]);
    EXPECT_EQ(twin, mgr->GetMountObject(110)) << "slot 3 before slot 10";

    // Riders count on and off.
    CIArticle_Mount* seat = mgr->GetMountObject(105);
    // The count belongs to the mount itself: two on and one off leave 1 here, while the neighbour
    // 106 stays at 0.
    seat->RideOn();
    seat->RideOn();
    seat->RideOff();
    EXPECT_EQ(1, seat->RideGetNum());
    EXPECT_EQ(0, mgr->GetMountObject(106)->RideGetNum());
}

TEST_F(ArticleSetTest, TheStageEffectSetLoadsOnlyFromALoadedBankWithBothItems)
{
    // Index 0 is the common set and index 1 the stage's. Both objects exist from the start, and
    // m_ready tells whether data is behind them.
    EXPECT_EQ(0, mgr->m_pDiamante[0]->m_ready) << "no bank 60 when the manager was made";
    EXPECT_EQ(0, mgr->m_pDiamante[0]->m_loop) << "the flag word the manager clears";
    EXPECT_EQ(0, ArticleMgr_SetMistrelaData(110, 0, 1)) << "bank not loaded";
    EXPECT_EQ(0, mgr->m_pDiamante[1]->m_ready);

    // Item 0 is the data, item 1 the resources and item 2 is empty; the refusals below pick their
    // wrong pairs from this layout.
    ASSERT_EQ(1, frame.LoadBank(110, {SetData(2), SetResources(), CkEmptyItem()}));
    EXPECT_EQ(1, ArticleMgr_SetMistrelaData(110, 0, 1));
    CAvpDiamante* stage = mgr->m_pDiamante[1];
    ASSERT_EQ(1, stage->m_ready);
    ASSERT_NE(nullptr, stage->m_dataInst);
    EXPECT_EQ(2, int(stage->m_dataInst->GetTrunkDataNum()));
    EXPECT_EQ(0u, stage->m_trunkNum) << "the set owns no trunks";
    // Kept to show that a refused load neither releases nor replaces the data already in use.
    AckDataInst* loaded = stage->m_dataInst;

    // Items that are not there, or not of their kind: refused, the set as it was.
    for (auto [d, r] : {std::pair{0, 5}, std::pair{5, 1}, std::pair{1, 0}, std::pair{0, 2}}) {
        // The four pairs are a missing resource item, a missing data item, the two kinds swapped,
        // and an item that is there but empty.
        SCOPED_TRACE(d * 10 + r);
        EXPECT_EQ(0, ArticleMgr_SetMistrelaData(110, d, r));
        EXPECT_EQ(1, stage->m_ready);
        EXPECT_EQ(loaded, stage->m_dataInst);
    }
    EXPECT_EQ(stage, mgr->m_pDiamante[1]);
}

TEST_F(ArticleSetTest, TheCommonSetIsLoadedAtConstructionFromBank60)
{
    // The constructor looks for the data at item 0 and the resources at item 3, so the two between
    // are filled with empty items to keep the numbering.
    ASSERT_EQ(1, frame.LoadBank(60, {SetData(1), CkEmptyItem(), CkEmptyItem(), SetResources()}));
    // SetUp made its manager before this bank was loaded. It has to be deleted, which takes a
    // frame, before a second one is made and can find the bank.
    mgr->Kill();
    frame.Frame();
    EXPECT_EQ(nullptr, pArticleMgr);
    mgr = new CArticleMgr(frame.ModeTask());
    EXPECT_EQ(mgr, pArticleMgr);
    EXPECT_EQ(1, mgr->m_pDiamante[0]->m_ready);
    EXPECT_EQ(0, mgr->m_pDiamante[1]->m_ready);
    EXPECT_FLOAT_EQ(ARTICLEMGR_TEXTURE_LOD_BIAS, mgr->m_TextureLODBias);
}

TEST(ArticleMgrAbsent, EveryFreeFunctionAnswersZero)
{
    // Needs a process state without a manager; a test that left one behind would make every answer
    // below meaningless, hence ASSERT.
    ASSERT_EQ(nullptr, pArticleMgr);
    SArticleCreateParam r = Record(ARTICLE_KIND_PUT01);
    int v = 0;
    EXPECT_EQ(0, ArticleMgr_CreateArticle(&r));
    EXPECT_EQ(0, ArticleMgr_KillArticleAll());
    EXPECT_EQ(0, ArticleMgr_KillArticleFromID(1));
    EXPECT_EQ(0, ArticleMgr_MessageArticleFromID(1, 1, 1));
    EXPECT_EQ(0, ArticleMgr_MessageArticleFromIDRandom(1, 1, 1, 1));
    EXPECT_EQ(0, ArticleMgr_SetParamFromID(1, 1, &v));
    EXPECT_EQ(0, ArticleMgr_GetParamFromID(1, 1, nullptr, &v));
    EXPECT_EQ(0, ArticleMgr_SetMistrelaData(60, 0, 3));
    // These four return nothing, so the check is that they come back without a manager to work on.
    ArticleMgr_StartCrossFade();
    ArticleMgr_FinishCrossFade();
    ArticleMgr_AddMountObject(nullptr);
    ArticleMgr_DelMountObject(nullptr);
}

TEST_F(ArticleSetTest, TheComponentsLayOutTheirEntriesAndTheEffectSlotsStartTrunks)
{
    SArticleCreateParam r = Record(ARTICLE_KIND_MOT00);
    // Made directly and not through the factory, as a plain owner for the components; the test
    // kills it itself at the end.
    CArticleBase* owner = new CArticleBase(mgr, &r, nullptr);
    CIArticle_Motion motions;
    // A count of 0 is refused and leaves no arrays, so code that uses the component must look at
    // m_Num before it reads an entry.
    EXPECT_EQ(0, motions.Init(owner, 0, 1));
    EXPECT_EQ(0, motions.m_Num);
    EXPECT_EQ(nullptr, motions.m_pFrame);
    ASSERT_EQ(1, motions.Init(owner, 3, 1));
    EXPECT_EQ(owner, motions.m_pOwner);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(-1, motions.m_pMotionId[i][0]);
        EXPECT_EQ(-1, motions.m_pMotionId[i][1]);
        EXPECT_EQ(i, motions.m_pObjIndex[i]) << "entry i plays on object i";
        EXPECT_EQ(nullptr, motions.m_ppMotion[i]);
        EXPECT_EQ(0, motions.m_pLoop[i]);
        EXPECT_FLOAT_EQ(0.0f, motions.m_pFrame[i]);
    }

    ASSERT_EQ(1, frame.LoadBank(110, {SetData(2), SetResources()}));
    ASSERT_EQ(1, ArticleMgr_SetMistrelaData(110, 0, 1));
    CIArticle_Mistrela effects;
    // Two slots, 0 and 1, over a set of two trunks, 0 and 1. StartEffect takes the slot, the set
    // and the trunk, in that order.
    ASSERT_EQ(1, effects.Init(owner, 2));
    EXPECT_EQ(nullptr, effects.m_ppTrunk[0]);
    EXPECT_EQ(nullptr, effects.m_ppCoordinate[1]);
    EXPECT_EQ(1, effects.StartEffect(1, mgr->m_pDiamante[1], 1));
    AckTrunk* started = effects.m_ppTrunk[1];
    ASSERT_NE(nullptr, started);
    EXPECT_EQ(1, effects.StartEffect(1, mgr->m_pDiamante[1], 0)) << "a running slot keeps its trunk";
    EXPECT_EQ(started, effects.m_ppTrunk[1]);
    EXPECT_EQ(0, effects.StartEffect(0, mgr->m_pDiamante[1], 5)) << "no such trunk";
    EXPECT_EQ(0, effects.StartEffect(2, mgr->m_pDiamante[1], 0)) << "no such slot";
    EXPECT_EQ(0, effects.StartEffect(0, mgr->m_pDiamante[0], 0)) << "the common set is not loaded";
    // Read while the trunk in slot 1 is still running, so the drop after Release is what the
    // component gave back.
    const uint32_t before = UsedBlocksOfLayer();
    effects.Release();
    EXPECT_EQ(0, effects.m_Num);
    EXPECT_EQ(nullptr, effects.m_ppTrunk);
    EXPECT_LT(UsedBlocksOfLayer(), before) << "the trunk went back to the layer's heap";
    owner->Kill();
}

// The stand-in stage, in the event script's place: once its floor is solid it loads
// the scenery bank's shell effects into the article manager and places one item box
// on the floor, once.
TEST_F(ArticleSetTest, TheStandInStagePlacesAnItemBoxOnItsSolidFloor)
{
    // The bank without its pictures (no texture server here): the scenery model and the
    // shells' texture tables go, the shells stay, 3D objects 0 to 2.
    CkBank bank = CkStage01Bank();
    // Has to come before the loop below, which goes through the finished item list. Items are
    // emptied in place and not erased, because the stage finds them by index.
    CkStage01AddItemBoxes(&bank);
    std::vector<CkItem>& list = bank.lists[0];
    for (int i = 0; i < int(list.size()); ++i)
        if (i < ST1SCENERY_MESH || (i >= ST1SCENERY_SHELL_MODELS + ST1SCENERY_SHELL_KINDS && i < ST1SCENERY_SHELL_SET))
            list[size_t(i)] = CkEmptyItem();
    ASSERT_EQ(1, frame.LoadBank(bank));
    new_BgColliMgr(frame.ModeTask());
    new CStageStandIn(frame.ModeTask(), 0, 0);
    // The count is taken after two frames, so a box placed anew in each frame would show up as a
    // second one.
    frame.Frame();
    frame.Frame();
    int boxes = 0;
    CITEM00* box = nullptr;
    for (CArticleBase* a : mgr->m_pArticle)
        if (a && a->m_Kind == ARTICLE_KIND_ITEM00) {
            ++boxes;
            box = static_cast<CITEM00*>(a);
        }
    ASSERT_EQ(1, boxes);
    EXPECT_EQ(ITEM_LIFE, box->GetItemNo());
    EXPECT_FLOAT_EQ(0.0f, box->m_Pos.y) << "on the floor";
    ASSERT_NE(nullptr, box->m_pObj);
    EXPECT_EQ(DataMgr_GetObject3D(ST1SCENERY_BANK, 1)->m_model, box->m_pObj->m_model) << "the bank's 3D object 1";
    ASSERT_NE(nullptr, ArticleMgr_GetMistrelaData(1)) << "the shell set";
    EXPECT_EQ(ArticleMgr_GetMistrelaData(1), box->m_pEnclosure->m_pData);
    // The collision data is reached through static functions, so the test clears it itself instead
    // of leaving it to the next one.
    CBgColliMgr::DestroyBgCollisionAll();
    CCollisionFileManage::DestroyAll();
}

TEST_F(ArticleTest, TheGunShakeReachesTheArticlesOfTheHeldId)
{
    // Two articles with neighbouring ids: the message must carry the id, the message number and
    // the value through unchanged, and reach the first of them alone.
    Logging(12, "crane");
    Logging(13, "other");
    PlayerMgrNeighbours()->MessageArticle(12, 16, 250);
    EXPECT_EQ((Lines{"crane: Message 16 250"}), log);
}
