// The background manager: layout rows by entry kind and caller type, the slots' and
// the list's limits, the shared UV scroll, the effect slots, the cross-fade, the draw
// passes and what a draw leaves of the environment's attribute, the mode change.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/effect/AcrPlayMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/background/BgSetTable.h"
#include "game/stage/background/LateArenaRows.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "tests/game/effect/EffectKit.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// Models are 3D objects 0 and 1, the collision mesh item 2, the effect set items 3
// and 4 (trunk 0 endless, trunk 1 three frames long).
constexpr int kBank = 126;
// These numbers are positions in the item list SetUp loads into the bank, so reordering that list
// means changing them too.
constexpr int kModel = 0;
constexpr int kOtherModel = 1;
constexpr int kMesh = 2;
constexpr int kSetData = 3;
constexpr int kSetResources = 4;
constexpr int kEndless = 0;
constexpr int kShort = 1;
// Environments the reflection slots render into.
constexpr int kReflectEnv[2] = {8, 9};

// The node count tells the two models apart once drawn: object 0 has one node and object 1 has
// two, so a larger queue count shows that the two-node model was drawn as well.
CkItem BgModel(int nodes) { return CkItem("HMDL", CkModelImage(CkFigureDesc{nodes, {}, 0.6f})); }

// One flat square at y = 0, from -1 to 1 on x and z, as a single strip of four points. The bounds
// are fitted last because they depend on the groups already being in the item.
CkItem BgMesh()
{
    CkBgcPart part;
    part.strips.push_back(CkBgcPlainStrip({{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}}));
    CkBgcItem item;
    item.groups.push_back({part});
    CkBgcFitBounds(item);
    return CkItem("HBCL", CkBgCollisionBytes(item));
}

// Builds a layout entry whose fields not set here are zero. The article kind, variant, effect slot
// and trunk are the same for all kinds, so a test can change the kind alone and see which fields
// that kind uses; trunk 4, for instance, turns up again in the effect play.
BgSetEntry Entry(int kind, int item, float x, float y, float z, int rotY = 0)
{
    BgSetEntry e{};
    e.kind = kind;
    e.bank = kBank;
    e.item = item;
    e.articleKind = ARTICLE_KIND_PRIMITIVEPUT;
    e.variant = 3;
    e.effectSlot = 1;
    e.trunk = 4;
    e.pos[0] = x, e.pos[1] = y, e.pos[2] = z;
    e.rot[1] = rotY;
    return e;
}

// Sets w to 1 by hand, as Set is given x, y and z alone.
KfVectorNNGL V(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 1.0f;
    return v;
}

// Gives each test a new manager under the mode task, a loaded bank and a layout table it may
// overwrite. The table, the list of collision keys and the collision meshes are globals, so they
// are put back or emptied on the way out as well as prepared on the way in.
class BgMgrTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        // The whole table is kept, because Row overwrites row 0 and the table tests outside this
        // fixture expect the built-in rows.
        std::memcpy(savedRows_, BgSetTableList, sizeof savedRows_);
        AddBgList.clear();
        CBgColliMgr::DestroyBgCollisionAll();
        EnvMgrInit();
        // The list order fixes the item numbers: models at 0 and 1, the mesh at 2, effect data at
        // 3 and effect resources at 4.
        ASSERT_EQ(1, frame.LoadBank(kBank, {BgModel(1), BgModel(2), BgMesh(),
                                            CkEffectDataItem(EffectKitData({EffectKitTrunk(-1.0f), EffectKitTrunk(3.0f)})),
                                            CkEffectResourceItem(CkEffectResources{})}));
        ASSERT_NE(nullptr, DataMgr_GetObject3D(kBank, kOtherModel));
        // The mode task is the parent, and the fixture never deletes the manager itself; TearDown
        // checks that it has gone.
        mgr = new CBgMgr(frame.ModeTask());
    }
    // The base teardown runs first and must take the manager with it, which the null pBgMgr
    // confirms. The environments are ended only after that. The table is restored while
    // rowEntries_ still exists, since row 0 may point into it.
    void TearDown() override
    {
        EffectTest::TearDown();
        EXPECT_EQ(nullptr, pBgMgr);
        EnvMgrExit();
        std::memcpy(BgSetTableList, savedRows_, sizeof savedRows_);
        CBgColliMgr::DestroyBgCollisionAll();
        AddBgList.clear();
    }
    // Row 0 holds the entries.
    void Row(const std::vector<BgSetEntry>& entries)
    {
        // The table row holds a bare pointer, so the entries are copied into a member that
        // outlives the caller's temporary list. A second call replaces that storage and sets the
        // row's pointer and count again.
        rowEntries_ = entries;
        BgSetTableList[0] = {rowEntries_.data(), int32_t(rowEntries_.size())};
    }
    // Counts the model slots in use; the default of -1 takes both passes, while 0 or more takes
    // that pass alone.
    int Used(int pass = -1) const
    {
        return int(std::count_if(std::begin(mgr->m_Model), std::end(mgr->m_Model), [pass](const auto& m) {
            return m.use && (pass < 0 || m.pass == pass);
        }));
    }
    // A slot counts as taken while its trunk pointer is set, which is also how the tests see that
    // an effect has ended.
    int Effects() const
    {
        return int(std::count_if(std::begin(mgr->m_Trunk), std::end(mgr->m_Trunk),
                                 [](const auto& t) { return t.trunk != nullptr; }));
    }
    // Models queued into an environment since its queue was last emptied.
    static int Queued(int env) { return EnvMgr_GetEnvPtr(env)->m_main.used; }
    // Queued counts add up over draws, so a test empties the queue first when it wants the count
    // of a single draw.
    static void Empty(int env) { EnvMgr_GetEnvPtr(env)->_cleanupEntry(); }

    CBgMgr* mgr = nullptr;

private:
    // A byte copy of the table as it stood before the test.
    BgSetTable savedRows_[BGSET_ROW_NUM];
    // Backing storage for row 0; it must not change while the row is in use, except through Row.
    std::vector<BgSetEntry> rowEntries_;
};

} // namespace

// Runs without the fixture and reads the built-in table, so row 0 must have its nine entries back
// after any fixture test that replaced it.
TEST(BgSetTables, TwentySevenRowsWithTheirCountsAndRowOnesKnownEntries)
{
    const int counts[BGSET_ROW_NUM] = {9,  66, 83, 148, 87, 56, 64, 64, 64, 64, 66, 63, 66, 63,
                                       31, 63, 50, 51,  25, 26, 25, 26, 51, 98, 8,  8,  3};
    for (int r = 0; r < BGSET_ROW_NUM; ++r) {
        EXPECT_EQ(counts[r], BgSetTableList[r].count) << r;
        EXPECT_NE(nullptr, BgSetTableList[r].entries) << r;
    }
    const BgSetEntry& floor = BgSetTableList[1].entries[0];
    EXPECT_EQ(BGSET_MODEL_BOTH, floor.kind);
    EXPECT_EQ(128, floor.bank);
    EXPECT_EQ(0, floor.item);
    EXPECT_EQ(0.0f, floor.pos[0] + floor.pos[1] + floor.pos[2]);
    const BgSetEntry& part = BgSetTableList[1].entries[19];
    EXPECT_EQ(BGSET_PART, part.kind);
    EXPECT_EQ(126, part.bank);
    EXPECT_EQ(20, part.item);
    EXPECT_EQ(9, part.articleKind);
    EXPECT_EQ(1, part.variant);
    EXPECT_EQ(0.0f, part.pos[0]);
    EXPECT_EQ(0.0f, part.pos[1]);
    EXPECT_EQ(-185.5f, part.pos[2]);
}

// The later arenas' rows place their description's panels, each a model in both passes.
TEST(BgSetTables, TheLateArenaRowsPlaceTheirDescribedPanels)
{
    // Panel k of a row uses object firstObject + k, so a row's objects must be numbered in the
    // order of its panels. The count is asserted first because k indexes both the table's entries
    // and the described panels.
    for (const LateArenaRow& r : LateArenaRows) {
        ASSERT_EQ(r.count, BgSetTableList[r.row].count) << r.row;
        for (int k = 0; k < r.count; ++k) {
            const BgSetEntry& e = BgSetTableList[r.row].entries[k];
            SCOPED_TRACE(testing::Message() << "row " << r.row << " entry " << k);
            EXPECT_EQ(BGSET_MODEL_BOTH, e.kind);
            EXPECT_EQ(r.bank, e.bank);
            EXPECT_EQ(r.firstObject + k, e.item);
            EXPECT_EQ(r.panels[k].x, e.pos[0]);
            EXPECT_EQ(r.panels[k].y, e.pos[1]);
            EXPECT_EQ(r.panels[k].z, e.pos[2]);
        }
    }
}

// With no manager the free functions must return without doing anything. The list gets a made-up
// key 5 to show that a clear leaves it alone, and it is emptied at the end so the key can't reach
// a later test.
TEST(BgMgrAbsent, EveryFreeFunctionAnswersZero)
{
    ASSERT_EQ(nullptr, pBgMgr);
    AddBgList = {5};
    EXPECT_EQ(0, BgMgr_AddBgModel(1, 0, nullptr, nullptr, 0.0f, 0.0f));
    EXPECT_EQ(0, BgMgr_SetBgClear());
    EXPECT_EQ(1u, AddBgList.size()) << "the list waits for a manager";
    EXPECT_EQ(0, BgMgr_AddBgMistrela(0, 0, nullptr, nullptr));
    EXPECT_EQ(0, BgMgr_ClearBgMistrela(-1));
    EXPECT_EQ(0, BgMgr_SetMistrelaData(1, 0, 1));
    EXPECT_EQ(0, BgMgr_SetBgSortGroup(3));
    BgMgr_SetBgTextureLODBiasParam(1.0f);
    EXPECT_EQ(0, BgMgr_StartCrossFade());
    EXPECT_EQ(0, BgMgr_FinishCrossFade());
    AddBgList.clear();
}

TEST_F(BgMgrTest, ConstructionStartsEmptyWithItsDefaults)
{
    EXPECT_EQ(mgr, pBgMgr);
    EXPECT_EQ(0, Used());
    EXPECT_EQ(0, Effects());
    EXPECT_EQ(BGMGR_TEXTURE_LOD_BIAS, mgr->m_TextureLODBias);
    EXPECT_EQ(127, mgr->m_ModelLayer);
    EXPECT_EQ(128, mgr->m_EffectLayer);
    // The effect player exists from the start but is not ready, so adding an effect is refused
    // until SetMistrelaData has succeeded.
    ASSERT_NE(nullptr, mgr->m_pDiamante);
    EXPECT_EQ(0, mgr->m_pDiamante->m_ready);
    EXPECT_EQ(0, mgr->m_pDiamante->m_loop);
    EXPECT_EQ(0, BgMgr_AddBgMistrela(1, kEndless, nullptr, nullptr)) << "no data yet";
}

// One entry of each kind placed by each type: what it makes where.
TEST_F(BgMgrTest, EachEntryKindPlacesWhatTheCallersTypeTakes)
{
    // Both managers are needed to see the kinds that make articles or effect plays.
    CArticleMgr* articles = new CArticleMgr(frame.ModeTask());
    new CAcrPlayMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pAcrPlayMgr);
    // After the kind and the caller's type come the expected counts. {4, 1, 0, 0, 0, 1, 0} means
    // kind 4 placed by type 1 makes one article and nothing else, while type 2 makes a main and a
    // reflection model of the same entry. Kinds 7 and -1 place nothing, yet the call still answers
    // 1.
    struct Case {
        int kind, type;
        int main, reflect, keys, articles, plays;
    } cases[] = {
        {0, 0, 1, 1, 0, 0, 0}, {0, 1, 1, 1, 0, 0, 0}, {0, 2, 1, 1, 0, 0, 0}, //
        {1, 0, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0}, {1, 2, 1, 0, 0, 0, 0}, //
        {2, 0, 1, 0, 0, 0, 0}, {2, 1, 1, 0, 0, 0, 0}, {2, 2, 1, 0, 0, 0, 0}, //
        {3, 0, 0, 0, 1, 0, 0}, {3, 1, 0, 0, 1, 0, 0}, {3, 2, 0, 0, 1, 0, 0}, //
        {4, 0, 0, 0, 0, 0, 0}, {4, 1, 0, 0, 0, 1, 0}, {4, 2, 1, 1, 0, 0, 0}, //
        {5, 0, 0, 0, 0, 0, 0}, {5, 1, 0, 0, 0, 0, 0}, {5, 2, 0, 0, 1, 0, 0}, //
        {6, 0, 0, 0, 0, 0, 0}, {6, 1, 0, 0, 0, 0, 1}, {6, 2, 0, 0, 0, 0, 1}, //
        {7, 1, 0, 0, 0, 0, 0}, {-1, 2, 0, 0, 0, 0, 0},
    };
    // The offset is added to the entry's own position: 1 + 10, 2 + 20 and 3 + 30 give the 11, 22
    // and 33 expected below.
    const KfVectorNNGL offset = V(10.0f, 20.0f, 30.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " type " << c.type);
        // Collision kinds need the mesh item; the others name a 3D object.
        const bool collision = c.kind == BGSET_COLLISION || c.kind == BGSET_PART_COLLISION;
        Row({Entry(c.kind, collision ? kMesh : kModel, 1.0f, 2.0f, 3.0f, 0x1000)});
        // A copy for each case, so nothing done through the pointer can carry over to the next.
        KfVectorNNGL at = offset;
        ASSERT_EQ(1, mgr->AddBgSet(0, &at, c.type, 44, 0));
        EXPECT_EQ(c.main, Used(BGMGR_PASS_MAIN));
        EXPECT_EQ(c.reflect, Used(BGMGR_PASS_REFLECT));
        // Main and reflection copies go through the same checks, so a pair must agree in all but
        // its pass.
        for (const CBgMgr::BgModelData& m : mgr->m_Model)
            if (m.use) {
                EXPECT_EQ(kBank, m.bank);
                EXPECT_EQ(kModel, m.item);
                EXPECT_EQ(11.0f, m.pos.x);
                EXPECT_EQ(22.0f, m.pos.y);
                EXPECT_EQ(33.0f, m.pos.z);
                EXPECT_EQ(0x1000, m.rot.y);
                EXPECT_EQ(0, m.outgoing);
                EXPECT_EQ(c.kind == BGSET_SURFACE ? 1 : 0, m.uvScroll);
            }
        ASSERT_EQ(size_t(c.keys), AddBgList.size());
        // A listed key must also be registered with the collision manager, or the clear would have
        // nothing to destroy.
        for (int key : AddBgList)
            EXPECT_EQ(1u, CBgColliMgr::ms_pList.count(key)) << key;
        int made = 0;
        // Killed articles may still sit in their slots, so they are left out of the count.
        for (CArticleBase* a : articles->m_pArticle)
            if (a && !a->IsKilled()) {
                ++made;
                EXPECT_EQ(44, a->m_Id);
                EXPECT_EQ(ARTICLE_KIND_PRIMITIVEPUT, a->m_Kind);
                EXPECT_EQ(0, a->m_Param);
                EXPECT_EQ(kBank, a->m_ModelBank);
                EXPECT_EQ(kModel, a->m_ModelItem);
                EXPECT_EQ(33.0f, a->m_Pos.z);
                EXPECT_EQ(0x1000, a->m_Rot.y);
                EXPECT_EQ(1.0f, a->m_Scale.x);
            }
        EXPECT_EQ(c.articles, made);
        int plays = 0;
        for (CAcrPlayBase* p : pAcrPlayMgr->m_slot)
            if (p) {
                ++plays;
                // The id 44 handed to AddBgSet reaches the play, as it reaches the article above.
                EXPECT_EQ(44, p->m_param.id);
                EXPECT_EQ(1, p->m_param.mode);
                EXPECT_EQ(nullptr, p->m_param.set) << "no boss manager";
                EXPECT_EQ(4, p->m_param.trunk);
                EXPECT_EQ(BGMGR_ENV_SCENE, p->m_param.env);
                EXPECT_EQ(1, p->m_param.loop);
                EXPECT_EQ(11.0f, p->m_param.pos[0]);
                EXPECT_EQ(0x1000, p->m_param.rot[1]);
            }
        EXPECT_EQ(c.plays, plays);

        // The clear covers models and collision keys; articles and effect plays need the kill
        // calls below it.
        EXPECT_EQ(1, BgMgr_SetBgClear());
        EXPECT_EQ(0, Used());
        EXPECT_TRUE(AddBgList.empty());
        EXPECT_TRUE(CBgColliMgr::ms_pList.empty()) << "the keys destroyed";
        ArticleMgr_KillArticleAll();
        AcrPlyMgr_KillAcrPlayAll();
        // The play count takes any filled slot, so the slots must be empty again before the next
        // case: kind 6 with type 1 and then type 2 each expect exactly one play.
        frame.Frame();
    }
    // A mesh that is not there is listed with key 0 like any other.
    Row({Entry(BGSET_COLLISION, kModel, 0, 0, 0)});
    ASSERT_EQ(1, mgr->AddBgSet(0, nullptr, 0, 0, 0));
    EXPECT_EQ(std::vector<int>{0}, AddBgList);
}

// Valid rows run from 0 to 26 and valid types from 0 to 2, so the four pairs step just outside
// each end.
TEST_F(BgMgrTest, AddBgSetRefusesRowsAndTypesOutOfRangeAndPlacesAtTheOriginWithoutOffset)
{
    Row({Entry(BGSET_MODEL, kModel, 1.0f, 2.0f, 3.0f)});
    for (auto [row, type] : {std::pair{27, 0}, std::pair{-1, 0}, std::pair{0, 3}, std::pair{0, -1}}) {
        // Gives each pair its own number in a failure message: 270, -10, 3 and -1.
        SCOPED_TRACE(row * 10 + type);
        EXPECT_EQ(0, mgr->AddBgSet(row, nullptr, type, 0, 0));
    }
    EXPECT_EQ(0, Used());
    EXPECT_EQ(1, mgr->AddBgSet(0, nullptr, 0, 0, 0));
    ASSERT_EQ(1, mgr->m_Model[0].use);
    EXPECT_EQ(1.0f, mgr->m_Model[0].pos.x);
    EXPECT_EQ(3.0f, mgr->m_Model[0].pos.z);
    // Rows 1 to 26 are there to be placed (their unauthored entries are skipped).
    EXPECT_EQ(1, mgr->AddBgSet(26, nullptr, 2, 0, 0));
}

// The main and reflection copies take the free slots in turn; the pair that meets the
// last free slot keeps only its main copy; every later model is dropped.
TEST_F(BgMgrTest, ARowMeetingTheLastFreeSlotsKeepsWhatFits)
{
    // Leaves three slots free. The filler is the other model, so a later kModel in one of these
    // slots can only come from a new add.
    for (int i = 0; i < BGMGR_MODEL_MAX - 3; ++i)
        ASSERT_EQ(1, BgMgr_AddBgModel(kBank, kOtherModel, nullptr, nullptr, 0.0f, 0.0f));
    // The row asks for five slots, two for each pair and one for the single model. The first pair
    // takes two, the second pair's main copy takes the last, and the rest is dropped though
    // AddBgSet still answers 1.
    Row({Entry(BGSET_MODEL_BOTH, kModel, 0, 0, 0), Entry(BGSET_MODEL_BOTH, kModel, 5, 0, 0),
         Entry(BGSET_MODEL, kModel, 9, 0, 0)});
    ASSERT_EQ(1, mgr->AddBgSet(0, nullptr, 0, 0, 0));
    EXPECT_EQ(BGMGR_MODEL_MAX, Used());
    // Points at the first of the three slots the filler left.
    const CBgMgr::BgModelData* m = mgr->m_Model + BGMGR_MODEL_MAX - 3;
    EXPECT_EQ(BGMGR_PASS_MAIN, m[0].pass);
    EXPECT_EQ(BGMGR_PASS_REFLECT, m[1].pass);
    EXPECT_EQ(BGMGR_PASS_MAIN, m[2].pass);
    // An x of 5 shows that the last slot went to the second entry and not to the third at 9.
    EXPECT_EQ(5.0f, m[2].pos.x);
    EXPECT_EQ(0, BgMgr_AddBgModel(kBank, kModel, nullptr, nullptr, 0.0f, 0.0f));
    // A texture change needs no slot.
    EXPECT_EQ(1, mgr->AddChangeTexBgModel(kBank, kModel, 0, 4, nullptr, nullptr, 0.0f, 0.0f));
    // A freed slot is the first one taken again.
    mgr->m_Model[7].use = 0;
    // Slot 7 is the only free one here, and it held the other model until now.
    ASSERT_EQ(1, BgMgr_AddBgModel(kBank, kModel, nullptr, nullptr, 0.0f, 0.0f));
    EXPECT_EQ(kModel, mgr->m_Model[7].item);
}

TEST_F(BgMgrTest, ScrollingModelsShareOneOffsetThatWrapsOnceAFrame)
{
    // The scroll is written into the bank's own 3D objects, so the test reads it back from them.
    HyObject3D* a = DataMgr_GetObject3D(kBank, kModel);
    HyObject3D* b = DataMgr_GetObject3D(kBank, kOtherModel);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(1, BgMgr_AddBgModel(kBank, kModel, nullptr, nullptr, 0.25f, 0.125f));
    ASSERT_EQ(1, BgMgr_AddBgModel(kBank, kOtherModel, nullptr, nullptr, 0.0f, 0.0f));
    // Offsets grow by speed times step: 0.25 * 2 = 0.5 and 0.125 * 2 = 0.25.
    frame.SetStep(2.0f);
    frame.Frame();
    EXPECT_FLOAT_EQ(0.5f, mgr->m_UvOffset[0]);
    EXPECT_FLOAT_EQ(0.25f, mgr->m_UvOffset[1]);
    EXPECT_FLOAT_EQ(0.5f, a->m_u[0]);
    EXPECT_FLOAT_EQ(0.25f, a->m_v[0]);
    EXPECT_FLOAT_EQ(0.0f, b->m_u[0]) << "a still model keeps its offset";
    // A second scrolling model sets the speeds of both; its still axis starts at 0.
    ASSERT_EQ(1, BgMgr_AddBgModel(kBank, kOtherModel, nullptr, nullptr, 0.5f, 0.0f));
    // The new v speed of 0 resets the v offset from 0.25 to 0, while u scrolls on from 0.5 at its
    // new speed.
    EXPECT_EQ(0.0f, mgr->m_UvOffset[1]);
    EXPECT_FLOAT_EQ(0.5f, mgr->m_UvOffset[0]);
    frame.SetStep(1.5f);
    frame.Frame();
    EXPECT_FLOAT_EQ(0.25f, mgr->m_UvOffset[0]) << "1.25 wraps to 0.25";
    EXPECT_FLOAT_EQ(0.25f, a->m_u[0]);
    EXPECT_FLOAT_EQ(0.25f, b->m_u[0]);
    EXPECT_EQ(0.0f, b->m_v[0]);
    // Backwards: -0.5 wraps to 0.5; only once a frame.
    mgr->m_UvSpeed[0] = -0.75f;
    // From 0.25, a speed of -0.75 over a step of 1 gives -0.5, and adding 1 once brings it to 0.5.
    frame.SetStep(1.0f);
    frame.Frame();
    EXPECT_FLOAT_EQ(0.5f, mgr->m_UvOffset[0]);
    // 0.5 + 3 = 3.5, and a single wrap takes off 1, leaving 2.5. An offset therefore stays below 1
    // only while one frame moves it by less than a whole turn.
    mgr->m_UvSpeed[0] = 3.0f;
    frame.Frame();
    EXPECT_FLOAT_EQ(2.5f, mgr->m_UvOffset[0]) << "wrapped once only";
    // Paused: nothing moves.
    mgr->m_UvOffset[0] = 0.0f;
    // The speed is still 3, so an offset that stays at 0 can only come from the pause.
    frame.SetPause(1);
    frame.Frame();
    EXPECT_EQ(0.0f, mgr->m_UvOffset[0]);
    frame.SetPause(0);
}

TEST_F(BgMgrTest, EffectSlotsFillEndAndClearByIdOrAll)
{
    EXPECT_EQ(0, BgMgr_SetMistrelaData(127, 0, 1)) << "bank not loaded";
    ASSERT_EQ(1, BgMgr_SetMistrelaData(kBank, kSetData, kSetResources));
    // The data holds trunks 0 and 1 only; a refused add must not keep a slot, as the next check
    // shows.
    EXPECT_EQ(0, BgMgr_AddBgMistrela(1, 9, nullptr, nullptr)) << "a trunk the data does not have";
    EXPECT_EQ(0, Effects());
    KfVectorNNGL at = V(1.0f, 2.0f, 3.0f);
    KfRotationWIN turn{};
    turn.y = 0x4000;
    // Ids repeat 0, 1, 2 over the slots, so one id owns many effects. Slot 5 gets the short trunk
    // and id 2.
    for (int i = 0; i < BGMGR_TRUNK_MAX; ++i)
        ASSERT_EQ(1, BgMgr_AddBgMistrela(i % 3, i == 5 ? kShort : kEndless, &at, &turn)) << i;
    EXPECT_EQ(0, BgMgr_AddBgMistrela(7, kEndless, &at, &turn)) << "full";
    const CBgMgr::BgTrunkData& first = mgr->m_Trunk[0];
    // The position sits in elements 12 to 14 of the matrix. A turn of 0x4000 is a quarter of
    // 0x10000, so element 0, the cosine, comes out near 0.
    EXPECT_FLOAT_EQ(1.0f, first.matrix.m[12]);
    EXPECT_FLOAT_EQ(3.0f, first.matrix.m[14]);
    EXPECT_NEAR(0.0f, first.matrix.m[0], 1e-6) << "turned a quarter about y";
    EXPECT_EQ(kShort, int(mgr->m_Trunk[5].trunk->m_index));

    // The short trunk ends and its slot is free for the next.
    for (int f = 0; f < 6 && mgr->m_Trunk[5].trunk; ++f)
        frame.Frame();
    // The loop allows six frames for a trunk three frames long and stops as soon as the slot is
    // empty.
    EXPECT_EQ(nullptr, mgr->m_Trunk[5].trunk);
    EXPECT_EQ(BGMGR_TRUNK_MAX - 1, Effects());
    // Slot 5 is the only free one, so the new effect with id 9 must land there.
    ASSERT_EQ(1, BgMgr_AddBgMistrela(9, kEndless, nullptr, nullptr));
    EXPECT_EQ(9, mgr->m_Trunk[5].id);
    EXPECT_FLOAT_EQ(0.0f, mgr->m_Trunk[5].matrix.m[12]) << "no placement: the origin";

    // Paused, no trunk advances.
    const float elapsed = mgr->m_Trunk[0].trunk->m_elapsed;
    frame.SetPause(1);
    frame.Frame();
    EXPECT_EQ(elapsed, mgr->m_Trunk[0].trunk->m_elapsed);
    frame.SetPause(0);

    EXPECT_EQ(1, BgMgr_ClearBgMistrela(1));
    for (const CBgMgr::BgTrunkData& t : mgr->m_Trunk) {
        if (t.trunk) {
            EXPECT_NE(1, t.id);
        }
    }
    // Slot 5 went from id 2 to id 9, so the number of effects with id 1 is still what the filling
    // loop made.
    EXPECT_EQ(BGMGR_TRUNK_MAX - 11, Effects()) << "ids 0, 1, 2 in turn: eleven of id 1";
    EXPECT_EQ(1, BgMgr_SetBgClear());
    EXPECT_EQ(BGMGR_TRUNK_MAX - 11, Effects()) << "the background clear leaves effects";
    // An id of -1 clears the effects whatever their id, the one with id 9 included.
    EXPECT_EQ(1, BgMgr_ClearBgMistrela(-1));
    EXPECT_EQ(0, Effects());
}

// Outgoing models keep their slots during the fade but are not drawn. Code that adds the new scene
// therefore needs free slots beside the old ones until FinishCrossFade.
TEST_F(BgMgrTest, ACrossFadeHidesTheOutgoingModelsAndFreesThemAtItsEnd)
{
    ASSERT_EQ(1, BgMgr_AddBgModel(kBank, kModel, nullptr, nullptr, 0.0f, 0.0f));
    ASSERT_EQ(1, BgMgr_AddBgModel(kBank, kOtherModel, nullptr, nullptr, 0.0f, 0.0f));
    Empty(BGMGR_ENV_SCENE);
    mgr->DrawProc(BGMGR_ENV_SCENE, BGMGR_PASS_MAIN);
    // The one-node and the two-node model together; the later count is measured against this.
    const int both = Queued(BGMGR_ENV_SCENE);
    ASSERT_GT(both, 0);
    EXPECT_EQ(1, BgMgr_StartCrossFade());
    EXPECT_EQ(1, mgr->m_Model[0].outgoing);
    ASSERT_EQ(1, BgMgr_AddBgModel(kBank, kModel, nullptr, nullptr, 0.0f, 0.0f));
    Empty(BGMGR_ENV_SCENE);
    mgr->DrawProc(BGMGR_ENV_SCENE, BGMGR_PASS_MAIN);
    const int incoming = Queued(BGMGR_ENV_SCENE);
    EXPECT_GT(incoming, 0);
    EXPECT_LT(incoming, both) << "only the new scene's one-node model";
    // Slots 0 and 1 are freed; the model added after the fade began stays in slot 2, as models are
    // not moved to close the gap.
    EXPECT_EQ(1, BgMgr_FinishCrossFade());
    EXPECT_EQ(1, Used());
    EXPECT_EQ(1, mgr->m_Model[2].use);
    EXPECT_EQ(0, mgr->m_Model[2].outgoing);
    Empty(BGMGR_ENV_SCENE);
}

// The draw puts back the environment's layer, reflect vector and texture bias, and
// leaves the depth writes off; the models go at the model layer, the effects at the
// effect layer.
TEST_F(BgMgrTest, DrawProcPutsTheAttributeBackButTheDepthWrites)
{
    ASSERT_EQ(1, BgMgr_SetMistrelaData(kBank, kSetData, kSetResources));
    ASSERT_EQ(1, BgMgr_AddBgMistrela(1, kEndless, nullptr, nullptr));
    ASSERT_EQ(1, BgMgr_AddBgModel(kBank, kModel, nullptr, nullptr, 0.0f, 0.0f));
    // Differs from the 0.75 set on the attribute below, so a bias left behind by the draw would
    // show.
    BgMgr_SetBgTextureLODBiasParam(-1.5f);
    // An attribute's layer is 16 bits wide, so 70000 would not fit and is held at 65535.
    ASSERT_EQ(1, BgMgr_SetBgSortGroup(70000));
    EXPECT_EQ(65535, mgr->m_ModelLayer) << "capped";
    ASSERT_EQ(1, BgMgr_SetBgSortGroup(200));
    // Layer 128 is the effect layer's default and 200 is the model layer, so the attribute must
    // also come back right when it already matches a layer the draw uses.
    for (int layer : {7, 128, 200}) {
        SCOPED_TRACE(layer);
        HyEnv* env = EnvMgr_GetEnvPtr(BGMGR_ENV_SCENE);
        env->_stackAttribute();
        HyAttribute* a = env->m_attribute;
        a->layer = uint16_t(layer);
        a->textureLODBias = 0.75f;
        a->userReflect = V(1.0f, 0.0f, 0.0f);
        a->depthMask[0] = a->depthMask[1] = a->depthMask[2] = 1;
        Empty(BGMGR_ENV_SCENE);
        mgr->DrawProc(BGMGR_ENV_SCENE, BGMGR_PASS_MAIN);
        // The pointer is read again because the environment's current attribute may be a different
        // one after the draw.
        a = env->m_attribute;
        EXPECT_EQ(layer, a->layer);
        EXPECT_EQ(0.75f, a->textureLODBias);
        EXPECT_EQ(1.0f, a->userReflect.x);
        EXPECT_EQ(0.0f, a->userReflect.y);
        EXPECT_EQ(0, a->depthMask[0] + a->depthMask[1] + a->depthMask[2]);
        // Without at least one entry the loop below would pass having checked nothing.
        ASSERT_GT(Queued(BGMGR_ENV_SCENE), 0);
        for (int i = 0; i < env->m_main.used; ++i)
            EXPECT_EQ(200u, env->m_main.entries[i].Layer()) << i;
    }
    Empty(BGMGR_ENV_SCENE);
}

// Pass-1 models draw only into the reflection slots whose flags ask for background
// (value 2), pass-0 models only into the game scene.
TEST_F(BgMgrTest, ReflectionPassesDrawOnlyWhereAsked)
{
    // The manager's own main and draw steps are skipped, so its slots hold just what the test
    // writes and what lands in the queues comes from the background manager.
    CReflectMgr* reflect = new CReflectMgr(frame.ModeTask());
    reflect->m_flags |= ML_TASK_FLAG_SKIP_MAIN | ML_TASK_FLAG_SKIP_DRAW;
    for (int s = 0; s < 2; ++s) {
        reflect->m_Work[s].active = reflect->m_Work[s].draw = 1;
        reflect->m_Work[s].env = kReflectEnv[s];
    }
    // 2 | 4 contains the background's value 2; the second slot's 4 does not, so that slot must
    // stay empty though it is active and drawing.
    reflect->m_Work[0].aspectCamera = 2 | 4;
    reflect->m_Work[1].aspectCamera = 4;
    // The one-node model is for the scene alone and the two-node model is for both, so the scene
    // queues more than the mirror and the mirror still queues something.
    Row({Entry(BGSET_MODEL, kModel, 0, 0, 0), Entry(BGSET_MODEL_BOTH, kOtherModel, 0, 0, 0)});
    ASSERT_EQ(1, mgr->AddBgSet(0, nullptr, 0, 0, 0));
    for (int env : {BGMGR_ENV_SCENE, kReflectEnv[0], kReflectEnv[1]})
        Empty(env);
    // Draw goes through the scene and the reflection slots by itself, unlike DrawProc, which is
    // told one environment and one pass.
    mgr->Draw();
    const int scene = Queued(BGMGR_ENV_SCENE);
    const int mirrored = Queued(kReflectEnv[0]);
    EXPECT_GT(mirrored, 0);
    EXPECT_GT(scene, mirrored) << "both models in the scene, the two-node one in the mirror";
    EXPECT_EQ(0, Queued(kReflectEnv[1]));
    for (int env : {BGMGR_ENV_SCENE, kReflectEnv[0]})
        Empty(env);
    // An inactive slot draws nothing.
    reflect->m_Work[0].draw = 0;
    // The slot is still active; clearing its draw flag alone is enough to stop it, and the scene's
    // count must not change.
    mgr->Draw();
    EXPECT_EQ(0, Queued(kReflectEnv[0]));
    EXPECT_EQ(scene, Queued(BGMGR_ENV_SCENE));
    Empty(BGMGR_ENV_SCENE);
}
