// The scene-population commands over the real managers: each record's arguments as
// the background manager receives them, the optional ones by argument count, a layout
// row placed for type 2, effects added and cleared by id or all, background collision
// made and destroyed; effect plays, check points, collision shapes and the sub-weapon;
// props with their multi-instance template and the boss fight scripts.
// A skipped scene runs them all the same.
#include "game/bosses/base/BossMgr.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/player/SubWeapon.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/CheckPointMgr.h"
#include "game/stage/background/BgSetTable.h"
#include "tests/game/stage/events/EventKit.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
#include "tools/contentkit/content/CkResident.h"

// X11's macro of that name (through the event kit) would hide the collision files' own.
#undef DestroyAll

namespace {

// Item 0 a collision mesh, items 1 and 2 the effect set (one endless trunk).
constexpr int kSceneryBank = 126;

class EvtBackgroundTest : public EventFrameTest {
protected:
    void SetUp() override
    {
        EventFrameTest::SetUp();
        CkBgcPart part;
        part.strips.push_back(CkBgcPlainStrip({{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}}));
        CkBgcItem mesh;
        mesh.groups.push_back({part});
        CkBgcFitBounds(mesh);
        ASSERT_EQ(1, frame.LoadBank(kSceneryBank, {CkItem("HBCL", CkBgCollisionBytes(mesh)),
                                                   CkEffectDataItem(EffectKitData({EffectKitTrunk(-1.0f)})),
                                                   CkEffectResourceItem(CkEffectResources{})}));
        CBgColliMgr::DestroyBgCollisionAll();
        bg = new CBgMgr(frame.ModeTask());
        bg->m_flags |= ML_TASK_FLAG_SKIP_DRAW;
    }
    void TearDown() override
    {
        BgSetTableList[0] = savedRow_;
        CBgColliMgr::DestroyBgCollisionAll();
        AddBgList.clear();
        EventFrameTest::TearDown();
    }
    // One record run directly, as the interpreter runs it; its result. Unchecked: a
    // record the assembler's checks refuse, as other tools may write it.
    int Command(const std::string& record, unsigned skipping = 0, bool checked = true)
    {
        const int s = checked ? Script(EvBody(record + "\nEND\n")) : Script(record + "\nEND\n", false);
        const EventRecord* r = scripts.Record(s, 0);
        evt->m_pCurrent->record = r;
        return (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), skipping);
    }
    const CBgMgr::BgModelData* Last() const
    {
        const CBgMgr::BgModelData* last = nullptr;
        for (const CBgMgr::BgModelData& m : bg->m_Model)
            if (m.use)
                last = &m;
        return last;
    }
    int Effects() const
    {
        return int(std::count_if(std::begin(bg->m_Trunk), std::end(bg->m_Trunk),
                                 [](const CBgMgr::BgTrunkData& t) { return t.trunk != nullptr; }));
    }

    CBgMgr* bg = nullptr;
    const BgSetTable savedRow_ = BgSetTableList[0];
};

} // namespace

// Position below 5 arguments, rotation below 8 and scroll speeds below 10 default to 0;
// the angles are radians. Reflection models go to pass 1, textured ones keep their
// speeds; a skipped scene places them all the same.
TEST_F(EvtBackgroundTest, ModelRecordsFillTheirSlotsByArgumentCount)
{
    struct Case {
        const char* record;
        int pass;
        float x, y, z;
        int rx, ry, rz;
        int scroll;
        float u, v;
    } cases[] = {
        {"BGMODEL 50, 1", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"BGMODEL 50, 1, 1.0, 2.0, -3.5", 0, 1, 2, -3.5f, 0, 0, 0, 0, 0, 0},
        {"BGMODEL 50, 1, 1.0, 2.0, -3.5, 1.5707964, 0.0, -3.1415927", 0, 1, 2, -3.5f, 16384, 0, -32768, 0, 0, 0},
        {"BGMODEL 50, 1, 1.0, 2.0, -3.5, 0.0, 0.0, 0.0, 0.25, 0.0", 0, 1, 2, -3.5f, 0, 0, 0, 1, 0.25f, 0},
        {"BGREFLECTMODEL 50, 1", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"BGREFLECTMODEL 50, 1, 4.0, 5.0, 6.0", 1, 4, 5, 6, 0, 0, 0, 0, 0, 0},
        {"BGCHANGETEXMODEL 50, 1, 0, 4, 0.0, 0.5", 0, 0, 0, 0, 0, 0, 0, 1, 0, 0.5f},
        {"BGCHANGETEXMODEL 50, 1, 0, 4, 0.0, 0.5, 7.0, 8.0, 9.0", 0, 7, 8, 9, 0, 0, 0, 1, 0, 0.5f},
    };
    for (unsigned skipping : {0u, 1u})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.record << " skipping " << skipping);
            ASSERT_EQ(1, Command(c.record, skipping));
            const CBgMgr::BgModelData* m = Last();
            ASSERT_NE(nullptr, m);
            EXPECT_EQ(50, m->bank);
            EXPECT_EQ(1, m->item);
            EXPECT_EQ(c.pass, m->pass);
            EXPECT_EQ(c.x, m->pos.x);
            EXPECT_EQ(c.y, m->pos.y);
            EXPECT_EQ(c.z, m->pos.z);
            EXPECT_EQ(c.rx, m->rot.x);
            EXPECT_EQ(c.ry, m->rot.y);
            EXPECT_EQ(c.rz, m->rot.z);
            EXPECT_EQ(c.scroll, m->uvScroll);
            if (c.scroll) {
                EXPECT_EQ(c.u, bg->m_UvSpeed[0]);
                EXPECT_EQ(c.v, bg->m_UvSpeed[1]);
            }
            EXPECT_EQ(1, Command("BGCLEAR", skipping));
            EXPECT_EQ(nullptr, Last());
        }
    ASSERT_EQ(1, Command("BGSORTGROUP 300"));
    EXPECT_EQ(300, bg->m_ModelLayer);
}

// A row goes down for type 2: a breakable part's models and its collision, no article;
// the offset is the origin below 4 arguments.
TEST_F(EvtBackgroundTest, BgSetPlacesARowForTypeTwoAtTheOffset)
{
    static const BgSetEntry row[] = {
        {BGSET_PART, 50, 2, 9, 1, 0, 0, {1.0f, 0.0f, 0.0f}, {0, 0, 0}, 0},
        {BGSET_PART_COLLISION, kSceneryBank, 0, 0, 0, 0, 0, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 0},
    };
    BgSetTableList[0] = {row, 2};
    ASSERT_EQ(1, Command("BGSET 0, 10.0, 20.0, 30.0"));
    ASSERT_NE(nullptr, Last());
    EXPECT_EQ(BGMGR_PASS_REFLECT, Last()->pass) << "the part's pair of models";
    EXPECT_EQ(11.0f, Last()->pos.x);
    EXPECT_EQ(30.0f, Last()->pos.z);
    ASSERT_EQ(1u, AddBgList.size());
    EXPECT_EQ(1u, CBgColliMgr::ms_pList.count(AddBgList[0]));
    ASSERT_EQ(1, Command("BGCLEAR"));
    EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
    ASSERT_EQ(1, Command("BGSET 0"));
    EXPECT_EQ(1.0f, Last()->pos.x);
    EXPECT_EQ(1, Command("BGSET 26")) << "a row of unauthored entries";
}

TEST_F(EvtBackgroundTest, EffectsAreAddedFromTheSetAndClearedByIdOrAll)
{
    ASSERT_EQ(1, Command("BGADDMISTRELA 4, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0"));
    EXPECT_EQ(0, Effects()) << "no data yet";
    ASSERT_EQ(1, Command("BGSETMISTRELADATA 126, 1, 2"));
    ASSERT_EQ(1, bg->m_pDiamante->m_ready);
    ASSERT_EQ(1, Command("BGADDMISTRELA 4, 0, 1.0, 2.0, 3.0, 0.0, 3.1415927, 0.0"));
    ASSERT_EQ(1, Effects());
    const CBgMgr::BgTrunkData& t = bg->m_Trunk[0];
    EXPECT_EQ(4, t.id);
    EXPECT_EQ(1.0f, t.matrix.m[12]);
    EXPECT_EQ(3.0f, t.matrix.m[14]);
    EXPECT_NEAR(-1.0, t.matrix.m[0], 1e-6) << "half a turn about y";
    struct Case {
        const char* record;
        bool checked;
        int left;
    } cases[] = {
        {"BGCLEARMISTRELA 5", true, 3},     // another id
        {"BGCLEARMISTRELA 4", true, 2},     // that id
        {"BGCLEARMISTRELA 4, 5", false, 0}, // two arguments: all
        {"BGCLEARMISTRELA", true, 0},       // none: all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        while (Effects() < 3)
            ASSERT_EQ(1, Command(Effects() == 0 ? "BGADDMISTRELA 4, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0"
                                                : "BGADDMISTRELA 6, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0"));
        ASSERT_EQ(1, Command(c.record, 0, c.checked));
        EXPECT_EQ(c.left, Effects());
    }
}

TEST_F(EvtBackgroundTest, CollisionRecordsMakeAndDestroyMeshesByBankAndItem)
{
    ASSERT_EQ(1, Command("CREATEBGCOLLISION 126, 0"));
    ASSERT_EQ(1u, CBgColliMgr::ms_pList.size());
    ASSERT_EQ(1, Command("DESTROYBGCOLLISION 126, 0"));
    EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
    ASSERT_EQ(1, Command("CREATEBGCOLLISION 126, 0, 0.0, 5.0, 0.0", 1));
    ASSERT_EQ(1u, CBgColliMgr::ms_pList.size());
    // The mesh stands where the record puts it: a point 5 above the floor's height.
    KfVectorNNGL probe;
    probe.Set(0.0f, 10.0f, 0.0f);
    probe.w = 1.0f;
    float height = 0.0f;
    ASSERT_EQ(1, CBgColliMgr::GetHeight(&height, &probe, COLORDER_03));
    EXPECT_NEAR(5.0, height, 1e-5);
    ASSERT_EQ(1, Command("DESTROYBGCOLLISIONALL"));
    EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
}

// Effect plays of their own set: the record's fields, the loop keyword and environment
// by argument count; messages freeze and free the plays of an id; destroy by id or all.
TEST_F(EvtBackgroundTest, EffectPlayRecordsCreateSteerAndDestroyPlays)
{
    new CAcrPlayMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pAcrPlayMgr);
    struct Case {
        const char* record;
        int loop, env;
    } cases[] = {
        {"EFFECTCREATE 7, 126, 1, 2", 0, 5},
        {"EFFECTCREATE 7, 126, 1, 2, 258", 1, 5},
        {"EFFECTCREATE 8, 126, 1, 2, 259, 4", 0, 4},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].record);
        ASSERT_EQ(1, Command(cases[i].record, unsigned(i % 2)));
        CAcrPlayBase* p = pAcrPlayMgr->m_slot[i];
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(i == 2 ? 8 : 7, p->m_param.id);
        EXPECT_EQ(0, p->m_param.mode);
        EXPECT_EQ(kSceneryBank, p->m_param.bank);
        EXPECT_EQ(1, p->m_param.abdaItem);
        EXPECT_EQ(2, p->m_param.abrsItem);
        EXPECT_EQ(nullptr, p->m_param.set);
        EXPECT_EQ(0, p->m_param.trunk);
        EXPECT_EQ(cases[i].loop, p->m_param.loop);
        EXPECT_EQ(cases[i].env, p->m_param.env);
        EXPECT_EQ(0.0f, p->m_param.pos[0]);
        EXPECT_EQ(0, p->m_param.rot[1]);
    }
    CAcrPlayBase* first = pAcrPlayMgr->m_slot[0];
    CAcrPlayBase* other = pAcrPlayMgr->m_slot[2];
    ASSERT_EQ(1, Command("EFFECTMESSAGE 7, 0"));
    EXPECT_EQ(1, first->m_param.frozen);
    EXPECT_EQ(0, other->m_param.frozen);
    ASSERT_EQ(1, Command("EFFECTMESSAGE 7, 1, 0"));
    EXPECT_EQ(0, first->m_param.frozen);
    ASSERT_EQ(1, Command("EFFECTDESTROY 7"));
    EXPECT_EQ(nullptr, pAcrPlayMgr->m_slot[0]);
    EXPECT_EQ(nullptr, pAcrPlayMgr->m_slot[1]);
    EXPECT_EQ(other, pAcrPlayMgr->m_slot[2]);
    ASSERT_EQ(1, Command("EFFECTDESTROY -1"));
    EXPECT_EQ(nullptr, pAcrPlayMgr->m_slot[2]);
}

// A check point outside 0..39 (which only an unchecked record can carry) marks nothing.
TEST_F(EvtBackgroundTest, CheckPointRecordsMarkPointsAndCountSubPoints)
{
    new CCheckPointMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pCheckPointMgr);
    ASSERT_EQ(1, Command("PASSCHECKPOINT 39", 1));
    EXPECT_EQ(1, pCheckPointMgr->m_Pass[39]);
    for (const char* bad : {"PASSCHECKPOINT 40", "PASSCHECKPOINT -1"}) {
        SCOPED_TRACE(bad);
        ASSERT_EQ(1, Command(bad, 0, false));
    }
    int marked = 0;
    for (int32_t p : pCheckPointMgr->m_Pass)
        marked += p;
    EXPECT_EQ(1, marked);
    ASSERT_EQ(1, Command("SETSUBCHECKPOINTCOUNT 4"));
    ASSERT_EQ(1, Command("PASSSUBCHECKPOINT"));
    EXPECT_EQ(4, pCheckPointMgr->m_SubCount);
    EXPECT_EQ(1, pCheckPointMgr->m_SubPassed);
}

TEST_F(EvtBackgroundTest, CollisionShapeRecordsRegisterAndTheSubWeaponComesBack)
{
    CkBank bank = CkStage01Bank();
    for (int i = 0; i < ST1SCENERY_MESH; ++i)
        bank.lists[0][size_t(i)] = CkEmptyItem();
    ASSERT_EQ(1, frame.LoadBank(bank));
    CCollisionFileManage::DestroyAll();
    int count = 0;
    ASSERT_EQ(1, Command("SETENEMYCOLLISION 110, 11, 0"));
    EXPECT_NE(nullptr, CCollisionFileManage::GetPtr(0, &count));
    EXPECT_GT(count, 0);
    ASSERT_EQ(1, Command("SETSUBWEAPONCOLLISION 110, 12, 256"));
    EXPECT_NE(nullptr, CCollisionFileManage::GetPtr(256, &count));
    EXPECT_EQ(1, count);
    CCollisionFileManage::DestroyAll();

    CSubWeaponMgr* sw = new CSubWeaponMgr(frame.ModeTask());
    sw->m_bDisable = 1;
    ASSERT_EQ(1, Command("ENABLESUBWEAPON"));
    EXPECT_EQ(0, sw->m_bDisable);
}

// A prop record's fields in order (angles from radians, no motion below 18 arguments);
// destroy by id or all; the multi-instance template counts its entry records and
// points at the first, and its end makes one prop of the template.
TEST_F(EvtBackgroundTest, PropRecordsCreateAddressAndCountMultiInstanceEntries)
{
    CArticleMgr* articles = new CArticleMgr(frame.ModeTask());
    ASSERT_EQ(1, Command("ARTICLECREATE 12, 0, 3, 4, 1.0, 2.0, 3.0, 0.0, 1.5707964, 0.0, 1.0, 2.0, 0.5, 50, -1"));
    CArticleBase* a = articles->m_pArticle[0];
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(12, a->m_Id);
    EXPECT_EQ(0, a->m_Kind);
    EXPECT_EQ(4, a->m_Param);
    EXPECT_EQ(3.0f, a->m_Pos.z);
    EXPECT_EQ(16384, a->m_Rot.y);
    EXPECT_EQ(2.0f, a->m_Scale.y);
    EXPECT_EQ(0.5f, a->m_Scale.z);
    EXPECT_EQ(50, a->m_ModelBank);
    EXPECT_EQ(-1, a->m_ModelItem);
    ASSERT_EQ(1, Command("ARTICLECREATE 13, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 50, -1, 60, 2, 15", 1));
    ASSERT_NE(nullptr, articles->m_pArticle[1]);
    EXPECT_EQ(13, articles->m_pArticle[1]->m_Id);
    ASSERT_EQ(1, Command("ARTICLEDESTROY 12"));
    EXPECT_TRUE(a->IsKilled());
    EXPECT_FALSE(articles->m_pArticle[1]->IsKilled());
    ASSERT_EQ(1, Command("ARTICLEDESTROY -1"));
    EXPECT_TRUE(articles->m_pArticle[1]->IsKilled());
    frame.Frame();

    const int s = Script(EvBody("ARTICLECREATEMULTI 21, 0, 50, -1\n"
                                "ARTICLEMULTIENTRY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11\n"
                                "ARTICLEMULTIENTRY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14\n"
                                "ARTICLECREATEMULTIEND\nEND\n"));
    const EventRecord* r = scripts.Record(s, 0);
    for (int i = 0; i < 3; ++i) {
        evt->m_pCurrent->record = r;
        ASSERT_EQ(1, (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), 0));
        r = r->Next();
    }
    const SEventMultiCreate& t = evt->m_pCurrent->multi;
    EXPECT_EQ(21, t.id);
    EXPECT_EQ(0, t.kind);
    EXPECT_EQ(50, t.bank);
    EXPECT_EQ(-1, t.item);
    EXPECT_EQ(2, t.count);
    ASSERT_EQ(scripts.Record(s, 0)->Next(), t.first) << "the record after the template";
    EXPECT_EQ(11, t.first->count);
    EXPECT_EQ(14, t.first->Next()->count) << "the entries lie one after another";
    evt->m_pCurrent->record = r;
    ASSERT_EQ(1, (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), 0));
    int made = 0;
    for (CArticleBase* p : articles->m_pArticle)
        if (p) {
            ++made;
            EXPECT_EQ(21, p->m_Id);
            EXPECT_EQ(50, p->m_ModelBank);
            EXPECT_EQ(1.0f, p->m_Scale.x);
            EXPECT_EQ(0.0f, p->m_Pos.x);
        }
    EXPECT_EQ(1, made);
}

// 287 starts the fight of the game's stage, 288 asks for its next block, 289 ends it.
TEST_F(EvtBackgroundTest, BossStageRecordsStartStepAndFinishTheFight)
{
    std::vector<std::string> log;
    FakeBossFight fight(GmMgr_GetStageNo());
    new CBossMgr(frame.ModeTask());
    ScriptedBossStage::sink = &log;
    ASSERT_EQ(1, Command("BOSSSTAGE 287"));
    ASSERT_NE(nullptr, pBossMgr->m_pScript);
    EXPECT_NE(0, BossMgr_GetBossStageState());
    ASSERT_EQ(1, Command("BOSSSTAGEPARAM 4096, 3", 1));
    ASSERT_EQ(1, Command("BOSSSTAGE 289"));
    EXPECT_EQ(1, int(std::count(log.begin(), log.end(), "Kill")));
    frame.Frame();
    EXPECT_EQ(0, BossMgr_GetBossStageState());
}
