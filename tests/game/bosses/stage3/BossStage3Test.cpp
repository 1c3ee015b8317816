// The stage-3 fight script on the fake game frame with kit-written banks: its tunnel
// models, the vehicle's travelling loop, the moving collision meshes of each section,
// the tunnel trunks on the article manager's stage set and trunk 5 on the boss
// manager's set; the tunnel as environment 5 queues it.
#include "tests/game/effect/EffectKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage3/BossStage3.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "tests/fixtures/EnvQueueFrame.h"
#include "tests/fixtures/FakeArticleMgr.h"
#include "tools/contentkit/content/CkPropFigures.h"

namespace st3 {

constexpr int kStageSetBank = 142, kStageSetData = 3, kStageSetResources = 4;
constexpr int kVehicleFrames = 120;
constexpr int kEffectTrunks = 21;
// Trunk 16 of the fight's set carries the branches the stop flags freeze.
constexpr int kBranchIds[] = {1000, 2000, 3000};

// Object k of bank 153 is its k-th model item: the collision meshes at items 2 to 5
// push objects 2 and up four items along.
int ObjectItem(int object) { return object < 2 ? object : object + 4; }

CkItem Figure() { return CkItem("HMDL", CkModelImage(CkFigureDesc{3, {-1, 0, 1}, 0.6f})); }

std::vector<CkItem> Bank153()
{
    std::vector<std::pair<int, CkItem>> placed;
    for (int object = 0; object <= 72; ++object) {
        if (object == 2)
            for (int item = 2; item <= 5; ++item)
                placed.push_back({item, CkPartMeshItem(10.0f * float(item), 5.0f)}); // told apart by size
        placed.push_back({ObjectItem(object), Figure()});
    }
    placed.push_back({83, CkItem("HMOT", CkMotionImage(3, 1, 20))});
    placed.push_back({BOSSST3_VEHICLE_MOTION,
                      CkItem("HMOT", CkMotionImage(3, 0, kVehicleFrames))});
    return EffectKitItems(placed);
}

CkTrunk BranchedTrunk()
{
    CkTrunk t = EffectKitTrunk(-1.0f);
    t.branches.clear();
    for (int id : kBranchIds) {
        CkBranch b = AckBranchOf({AckLeafWith({AckLogRecord(1)})});
        b.id = id;
        t.branches.push_back(b);
    }
    return t;
}

std::vector<CkItem> EffectSet(int trunks, int first, int at)
{
    std::vector<CkTrunk> list;
    for (int i = 0; i < trunks; ++i)
        list.push_back(i >= first ? BranchedTrunk() : EffectKitTrunk(-1.0f));
    return EffectKitItems({{at, CkEffectDataItem(EffectKitData(list))},
                           {at + 1, CkEffectResourceItem(EffectKitVirtual({}))}});
}

KfVectorNNGL Translation(const KfMatrixNNGL& m) { return KfPoint(m.m[12], m.m[13], m.m[14]); }

// A moving mesh as the collision manager keeps it: which section item it was built
// from (by its size) and where it stands.
struct Mesh {
    int item;
    float z;
    bool operator==(const Mesh&) const = default;
};

} // namespace st3

class BossStage3Test : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        CBgColliMgr::DestroyBgCollisionAll();
        ASSERT_TRUE(queues_.Open());
        ASSERT_EQ(1, frame.LoadBank(BOSSST3_BANK, st3::Bank153()));
        ASSERT_EQ(1, frame.LoadBank(BOSSST3_EFFECT_BANK, st3::EffectSet(17, 15, 0)));
        ASSERT_EQ(1, frame.LoadBank(st3::kStageSetBank,
                                    st3::EffectSet(st3::kEffectTrunks, st3::kEffectTrunks, st3::kStageSetData)));
        articles.Install(frame.ModeTask());
        ASSERT_EQ(1, ArticleMgr_SetMistrelaData(st3::kStageSetBank, st3::kStageSetData, st3::kStageSetResources));
        new CBgColliMgr(frame.ModeTask());
        new_CamCtrlMgr(frame.ModeTask());
        new CBossMgr(frame.ModeTask());
        for (int item = 2; item <= 5; ++item) {
            KfMatrixNNGL unit;
            KfUnitMatrix(&unit);
            const int key = CBgColliMgr::CreateMoveBgCollision(BOSSST3_BANK, item, &unit, nullptr);
            ASSERT_NE(0, key);
            radius_[CBgColliMgr::ms_pList[key]->m_Radius] = item;
        }
        CBgColliMgr::DestroyBgCollisionAll();
    }
    void TearDown() override
    {
        frame.Close();
        EffectTest::TearDown();
        queues_.Close();
        CBgColliMgr::DestroyBgCollisionAll();
    }

    CBossStage_St3* Start()
    {
        BossMgr_StartBossStage(2);
        return pBossMgr ? dynamic_cast<CBossStage_St3*>(pBossMgr->m_pScript) : nullptr;
    }
    // The script at its section step, the boss alive as far as the step asks.
    CBossStage_St3* Fighting()
    {
        CBossStage_St3* s = Start();
        if (!s)
            return nullptr;
        // 58, 59 and 61 run at once and stop at the fight's step (the end steps follow
        // without a boss, so the test walks the fight's step by hand).
        frame.Frame();
        s->ChangeStep(ST03BOSS01);
        return s;
    }
    // A next-block request as the step takes it, the boss's life check aside.
    static void Next(CBossStage_St3* s)
    {
        s->m_bNextBlockReq = 1;
        s->ST03BOSS01_func();
        s->m_StepID = ST03BOSS01;
    }

    std::vector<st3::Mesh> Meshes()
    {
        std::vector<st3::Mesh> out;
        for (const auto& [key, sub] : CBgColliMgr::ms_pList)
            if (sub->m_Move)
                out.push_back({radius_.count(sub->m_Radius) ? radius_[sub->m_Radius] : -1, sub->m_Matrix.m[14]});
        return out;
    }

    FakeArticleMgr articles;
    std::map<float, int> radius_;
    EnvQueueFrame queues_;
};

TEST_F(BossStage3Test, ConstructionCopiesTheModelsAndStartsTheTunnelTrunks)
{
    CBossStage_St3* s = Start();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(ST03INIT, s->m_StepID);
    const int items[BOSSST3_MODEL_NUM] = {39, 39, 37, 40, 25, 26, 35, 36, 60, 67, 68, 69, 70, 71, 72};
    for (int i = 0; i < BOSSST3_MODEL_NUM; ++i) {
        ASSERT_NE(nullptr, s->m_pModel[i]) << i;
        EXPECT_EQ(DataMgr_GetObject3D(BOSSST3_BANK, items[i])->m_model, s->m_pModel[i]->m_model) << i;
        EXPECT_NE(DataMgr_GetObject3D(BOSSST3_BANK, items[i]), s->m_pModel[i]) << i << ": a copy";
    }
    EXPECT_EQ(DataMgr_GetMotion(BOSSST3_BANK, BOSSST3_VEHICLE_MOTION), s->m_pModel[0]->m_motion);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(nullptr, s->m_pTrunk[i]) << i;
        EXPECT_EQ(unsigned(16 + i), s->m_pTrunk[i]->m_index) << i;
    }
    EXPECT_EQ(nullptr, s->m_pTrunk[5]);
    EXPECT_EQ(BOSSST3_APPROACH_START, s->m_Approach);
    EXPECT_EQ(-1, s->m_PlatformKey);

    // The first frame walks 58, 59 and 61 to 62, loads the fight's set, puts the camera
    // on the rail; without a boss the fight then ends 180 units after.
    frame.Frame();
    ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
    EXPECT_TRUE(BossMgr_GetDiamantePtr(0)->m_ready);
    EXPECT_EQ(BOSSSTAGE_LOOP_ID_B, s->m_NowLoopID) << "swapped once by step 59";
    EXPECT_EQ(0, CamCtrlMgr_GetCamCtrlMode()) << "the end step's";
    EXPECT_EQ(ST03END, s->m_StepID) << "no boss: no life left";
    for (int f = 0; f < 179; ++f)
        frame.Frame();
    EXPECT_EQ(0, BossMgr_IsBossStageEnd());
    frame.Frame();
    EXPECT_EQ(1, BossMgr_IsBossStageEnd());
}

TEST_F(BossStage3Test, EachSectionSetsTrunksFlagsAndCollision)
{
    struct Row {
        int section;
        std::vector<int> draw;
        int trunk5;    // its data, -1 none
        float trunk5z; // its translation along z
        std::vector<st3::Mesh> meshes;
        bool platform;
    };
    const Row rows[] = {
        {1, {1, 0, 0, 1, 0}, -1, 0, {{5, 230}}, false},
        {2, {0, 1, 0, 0, 1}, -1, 0, {{3, 460}, {4, 0}}, true},
        {3, {0, 1, 0, 1, 0}, 16, 690, {{2, 690}}, false},
        {4, {1, 0, 0, 1, 0}, 15, 920, {{5, 920}}, false},
        {5, {0, 0, 1, 1, 0}, -1, 0, {{5, 1150}}, false},
    };
    CBossStage_St3* s = Fighting();
    ASSERT_NE(nullptr, s);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.section);
        s->m_Param[7] = 1;
        s->m_Scroll = 12.0f;
        Next(s);
        EXPECT_EQ(r.section, s->m_Section);
        EXPECT_EQ(0, s->m_bNextBlockReq);
        EXPECT_EQ(0, s->m_Param[7]) << "cleared each section";
        EXPECT_EQ(0.0f, s->m_Scroll);
        EXPECT_EQ(r.draw, std::vector<int>(s->m_TrunkDraw, s->m_TrunkDraw + 5));
        if (r.trunk5 < 0) {
            EXPECT_EQ(nullptr, s->m_pTrunk[5]);
        } else {
            ASSERT_NE(nullptr, s->m_pTrunk[5]);
            EXPECT_EQ(unsigned(r.trunk5), s->m_pTrunk[5]->m_index);
            EXPECT_FLOAT_EQ(r.trunk5z, s->m_TrunkMatrix[5].m[14]);
        }
        std::vector<st3::Mesh> got = Meshes();
        std::sort(got.begin(), got.end(), [](const st3::Mesh& a, const st3::Mesh& b) { return a.item < b.item; });
        std::vector<st3::Mesh> want = r.meshes;
        std::sort(want.begin(), want.end(), [](const st3::Mesh& a, const st3::Mesh& b) { return a.item < b.item; });
        EXPECT_EQ(want, got);
        EXPECT_EQ(r.platform, s->m_PlatformKey != -1);
    }

    // Past the last section a request is taken and ignored: the tables have no row.
    const std::vector<st3::Mesh> last = Meshes();
    s->m_Param[7] = 1;
    Next(s);
    EXPECT_EQ(5, s->m_Section);
    EXPECT_EQ(0, s->m_bNextBlockReq);
    EXPECT_EQ(1, s->m_Param[7]);
    EXPECT_EQ(last, Meshes());
}

TEST_F(BossStage3Test, PlatformMeshFollowsArticle200InItsSection)
{
    KfMatrixNNGL lift;
    KfUnitMatrix(&lift);
    lift.m[12] = 3.0f, lift.m[13] = 40.0f, lift.m[14] = 470.0f;
    bool answers = true;
    articles.AddProp({200, [&](int param, const KfVectorNNGL*, void* answer) {
                          if (param == 2 && answers)
                              *static_cast<KfMatrixNNGL*>(answer) = lift;
                      }});
    CBossStage_St3* s = Fighting();
    ASSERT_NE(nullptr, s);
    Next(s);
    Next(s);
    ASSERT_NE(-1, s->m_PlatformKey);
    s->PreProc();
    EXPECT_FLOAT_EQ(40.0f, CBgColliMgr::ms_pList[s->m_PlatformKey]->m_Matrix.m[13]);
    EXPECT_FLOAT_EQ(470.0f, s->m_PlatformMatrix.m[14]);
    // An article 200 that gives no matrix moves nothing.
    answers = false;
    s->PreProc();
    EXPECT_FLOAT_EQ(40.0f, CBgColliMgr::ms_pList[s->m_PlatformKey]->m_Matrix.m[13]);
    Next(s);
    EXPECT_EQ(-1, s->m_PlatformKey);
    articles.log.clear();
    s->PreProc();
    EXPECT_TRUE(articles.log.empty()) << "asked only while the section has a platform";
}

TEST_F(BossStage3Test, VehicleLoopsAndTheCameraFollowsNodeZero)
{
    CBossStage_St3* s = Start();
    ASSERT_NE(nullptr, s);
    const float start = s->m_VehicleFrame;
    for (int f = 1; f <= 10; ++f) {
        s->PreProc();
        EXPECT_FLOAT_EQ(start + float(f), s->m_VehicleFrame);
    }
    KfMatrixNNGL node;
    s->m_pModel[0]->GetNodeMatrix(&node, 0);
    ASSERT_GT(std::fabs(node.m[14]), 0.1f) << "node 0 travels";
    const KfVectorNNGL offset = pCamCtrlMgr->m_Work->railOffset;
    EXPECT_FLOAT_EQ(-node.m[12], offset.x);
    EXPECT_FLOAT_EQ(-node.m[13], offset.y);
    EXPECT_FLOAT_EQ(-node.m[14], offset.z);
    s->m_VehicleFrame = float(st3::kVehicleFrames) - 0.5f;
    s->PreProc();
    EXPECT_FLOAT_EQ(0.0f, s->m_VehicleFrame) << "past the last frame, back to the start";
    frame.SetPause(1);
    s->PreProc();
    EXPECT_FLOAT_EQ(0.0f, s->m_VehicleFrame) << "paused";
    frame.SetPause(0);
}

TEST_F(BossStage3Test, ParametersReadAndWrite)
{
    CBossStage_St3* s = Start();
    ASSERT_NE(nullptr, s);
    for (int i = 0; i < BOSSST3_PARAM_NUM; ++i)
        s->m_Param[i] = 100 + i;
    for (int id = 0; id <= 7; ++id) {
        int out = -5;
        BossMgr_GetBossStageParam(id, &out);
        EXPECT_EQ(id <= 6 ? 100 + id : -5, out) << id;
    }
    for (int i = 0; i < BOSSST3_PARAM_NUM; ++i)
        s->m_Param[i] = 0;

    // 20 sets the word its value names, 0 to 7 only; other values write nothing.
    for (int v : {0, 3, 7, 8, -1, 1000}) {
        int value = v;
        BossMgr_SetBossStageParam(BOSSST3_PARAM_STOP_FLAG, &value);
    }
    EXPECT_EQ((std::vector<int>{1, 0, 0, 1, 0, 0, 0, 1}), std::vector<int>(s->m_Param, s->m_Param + 8));
    EXPECT_EQ(BOSSST3_APPROACH_START, s->m_Approach);
    int value = 0;
    BossMgr_SetBossStageParam(BOSSST3_PARAM_SCROLL, &value);
    EXPECT_EQ(1, s->m_bScroll);
    s->m_Param[7] = 0;
    BossMgr_SetBossStageParam(BOSSST3_PARAM_CLOSE, &value);
    EXPECT_EQ(1, s->m_Param[7]);
    EXPECT_EQ(BOSSST3_APPROACH_B, s->m_Approach);
    value = BOSSST3_APPROACH_C;
    BossMgr_SetBossStageParam(BOSSST3_PARAM_APPROACH, &value);
    EXPECT_EQ(BOSSST3_APPROACH_C, s->m_Approach);
    // The branch operations need trunk 5: none yet, nothing happens.
    value = 1000;
    for (int id : {10, 11, 12, 13})
        BossMgr_SetBossStageParam(id, &value);
    EXPECT_EQ(0, s->CanBossAttackCancel());
    EXPECT_EQ(1, s->CanBossCatchCancel());
    BossMgr_BossAttackCancel();
    BossMgr_BossCatchCancel();
    EXPECT_EQ(1, s->m_bAttackCancelReq);
    EXPECT_EQ(1, s->m_bCatchCancelReq);
}

TEST_F(BossStage3Test, StopFlagsFreezeTheirBranchOfTrunkFive)
{
    CBossStage_St3* s = Fighting();
    ASSERT_NE(nullptr, s);
    Next(s);
    Next(s);
    Next(s);
    ASSERT_NE(nullptr, s->m_pTrunk[5]);
    CTrunk* t = s->m_pTrunk[5];
    auto timers = [t]() {
        std::map<int, float> out;
        for (uint32_t i = 0; i < t->m_branchNum; ++i)
            if (_ackBranch* b = t->m_branches[i])
                out[b->m_record->id] = b->m_branchStatus.timer;
        return out;
    };
    s->MainProc();
    s->PostProc();
    ASSERT_EQ(3u, timers().size());
    // Flags 0, 4 and 5 name no branch; flag 1 freezes 1000, flag 3 freezes 3000.
    for (int flag : {0, 4, 5, 1, 3}) {
        int v = flag;
        BossMgr_SetBossStageParam(BOSSST3_PARAM_STOP_FLAG, &v);
    }
    const std::map<int, float> before = timers();
    for (int f = 0; f < 5; ++f) {
        s->MainProc();
        s->PostProc();
    }
    const std::map<int, float> after = timers();
    EXPECT_FLOAT_EQ(before.at(1000), after.at(1000));
    EXPECT_FLOAT_EQ(before.at(2000) + 5.0f, after.at(2000));
    EXPECT_FLOAT_EQ(before.at(3000), after.at(3000));
    for (uint32_t i = 0; i < t->m_branchNum; ++i) {
        if (t->m_branches[i]) {
            EXPECT_FALSE(t->m_branches[i]->Sleeping()) << "woken after each update";
        }
    }

    // The branch operations reach trunk 5.
    int branch = 2000;
    BossMgr_SetBossStageParam(BOSSST3_PARAM_SLEEP_BRANCH, &branch);
    EXPECT_TRUE(t->m_branches[1]->Sleeping());
    BossMgr_SetBossStageParam(BOSSST3_PARAM_RESUME_BRANCH, &branch);
    EXPECT_FALSE(t->m_branches[1]->Sleeping());
}

TEST_F(BossStage3Test, KillClearsTheSceneAndDeletesEveryTrunk)
{
    CBossStage_St3* s = Fighting();
    ASSERT_NE(nullptr, s);
    Next(s);
    Next(s);
    Next(s);
    ASSERT_FALSE(Meshes().empty());
    articles.AddProp({77, [](int, const KfVectorNNGL*, void*) {}});
    BossMgr_FinishBossStage();
    EXPECT_EQ(0, s->m_TrunkNum);
    for (CTrunk* t : s->m_pTrunk)
        EXPECT_EQ(nullptr, t);
    EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
    EXPECT_EQ(std::vector<std::string>{"Vanish 77"}, articles.log);
    frame.Frame(); // deleted with its model copies
    EXPECT_EQ(nullptr, pBossMgr->m_pScript);
}

// ---- Drawing ----

namespace st3 {

// A piece as a test expects it: bank 153's object and where its matrix stands.
struct Piece {
    int object;
    float x, z;
};

// What environment 5 queued, as (object, x and z of its matrix, layer) in order.
struct Drawn {
    int object; // -1 not one of bank 153's
    float x, z;
    unsigned layer;
    bool operator==(const Drawn&) const = default;
};

std::vector<Drawn> Queued()
{
    std::map<const HyModel*, int> objects;
    for (int o = 0; o <= 72; ++o)
        if (HyObject3D* obj = DataMgr_GetObject3D(BOSSST3_BANK, o))
            objects.emplace(obj->m_model, o);
    std::vector<Drawn> out;
    HyEnv* env = EnvMgr_GetEnvPtr(5);
    for (int i = 0; i < env->m_main.used; ++i) {
        const HyEnvEntry& e = env->m_main.entries[i];
        if (e.work->callback != _hyEntryDrawModel)
            continue;
        const auto* m = static_cast<const HyEnvEntryModel*>(e.work->data);
        const auto it = objects.find(m->model);
        out.push_back({it == objects.end() ? -1 : it->second, e.matrix->model.m[12], e.matrix->model.m[14],
                       e.Layer()});
    }
    return out;
}

} // namespace st3

TEST_F(BossStage3Test, TunnelPiecesByApproachAndSection)
{
    // Models 1, 6, 7, 8 are objects 39, 35, 36, 60; the straights 69 (style 1) and 72.
    struct Row {
        int approach, section;
        std::vector<st3::Piece> pieces; // layer 127, then the section's piece at 126
    };
    const float back = -230.0f;
    const Row rows[] = {
        {326, 0, {{60, 0, -230}, {39, 0, 0}, {60, 0, 230 + back}, {69, 0, 0}, {69, 0, 900}}},
        {327, 0, {{39, 0, -230}, {39, 0, 0}, {60, 0, 230 + back}, {69, 0, 0}, {69, 0, 900}}},
        {328, 0, {{60, 0, -230}, {39, 0, 0}, {39, 0, 230}, {69, 0, 0}, {69, 0, 900}}},
        {329, 0, {{60, 0, -230}, {39, 0, 0}, {39, 0, 230}, {60, 0, 460 + back}, {69, 0, 0}, {69, 0, 900}}},
        // Section 2 (piece 3 is a + 1: model 6); its side piece is the left wide straight.
        {326, 2, {{60, 0, 230}, {35, 0, 460}, {60, 0, 690 + back}, {72, -21.5f, 460}, {72, -21.5f, 1360}}},
        // Section 4: piece 5 is a + 1 and is not drawn; piece 4 (a) is model 8.
        {327, 4, {{36, 0, 690}, {60, 0, 1150 + back}, {69, 0, 920}, {69, 0, 1820}}},
        // Section 5: piece 6 (a + 1) drawn as model 1, piece 5 (a) model 8.
        {326, 5, {{60, 0, 920}, {39, 0, 1150}, {72, 21.5f, 1150}, {72, 21.5f, 2050}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.approach) + " section " + std::to_string(r.section));
        CBossStage_St3* s = Start();
        ASSERT_NE(nullptr, s);
        s->m_Approach = r.approach;
        s->m_Section = r.section;
        EnvMgr_GetEnvPtr(5)->_cleanupEntry();
        s->DrawProc();
        std::vector<st3::Drawn> got = st3::Queued();
        ASSERT_EQ(r.pieces.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const bool tunnel = i + 2 >= got.size();
            EXPECT_EQ(r.pieces[i].object, got[i].object) << i;
            EXPECT_NEAR(r.pieces[i].x, got[i].x, 1e-3) << i;
            EXPECT_NEAR(r.pieces[i].z, got[i].z, 1e-3) << i;
            EXPECT_EQ(tunnel ? 126u : 127u, got[i].layer) << i;
        }
        // The trunks follow the current section's piece.
        for (int t = 0; t < 5; ++t)
            EXPECT_FLOAT_EQ(230.0f * float(r.section), s->m_TrunkMatrix[t].m[14]);
        BossMgr_FinishBossStage();
        frame.Frame();
    }
}

TEST_F(BossStage3Test, BendsRollAboutTheirCentreAndScrollWraps)
{
    CBossStage_St3* s = Start();
    ASSERT_NE(nullptr, s);
    // Section 3 is a kind-4 bend: its pieces (object 67) stand on a circle of radius
    // 1872 about (-1872, 0, 690), turned -15 and -45 degrees plus the scroll.
    s->m_Section = 3;
    s->m_Scroll = 10.0f;
    EnvMgr_GetEnvPtr(5)->_cleanupEntry();
    s->DrawProc();
    std::vector<st3::Drawn> got = st3::Queued();
    ASSERT_GE(got.size(), 2u);
    const st3::Drawn a = got[got.size() - 2], b = got[got.size() - 1];
    EXPECT_EQ(67, a.object);
    EXPECT_EQ(67, b.object);
    const double pi = std::acos(-1.0);
    for (auto [piece, degrees] : {std::pair{a, -15.0 + 10.0}, std::pair{b, -45.0 + 10.0}}) {
        const double r = degrees * pi / 180.0;
        // Turning about y by r carries (1872, 0, 0) to (1872 cos r, 0, -1872 sin r).
        EXPECT_NEAR(-1872.0 + 1872.0 * std::cos(r), piece.x, 0.5) << degrees;
        EXPECT_NEAR(690.0 - 1872.0 * std::sin(r), piece.z, 0.5) << degrees;
    }

    // The scroll in degrees at frame steps 1 and 2.5: 360 x 3 / 11756.16 a unit,
    // wrapped above 30; it stands still while paused.
    struct Case {
        float step;
        int kind;
        float limit, perUnit;
    };
    const Case cases[] = {{1.0f, 4, 30.0f, 360.0f * 3.0f / 11756.16f}, {2.5f, 3, 30.0f, 360.0f * 3.0f / 11756.16f},
                          {1.0f, 0, 900.0f, 3.0f},                      {2.5f, 1, 900.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        frame.SetStep(c.step);
        s->m_Scroll = 0.0f;
        double model = 0.0;
        float highest = 0.0f;
        for (int f = 0; f < 2000; ++f) {
            s->DrawTunnel(c.kind);
            model += double(c.step) * c.perUnit;
            if (model > c.limit)
                model -= c.limit;
            highest = std::max(highest, s->m_Scroll);
            ASSERT_GE(s->m_Scroll, 0.0f);
            ASSERT_LE(s->m_Scroll, c.limit);
        }
        EXPECT_NEAR(model, s->m_Scroll, c.limit * 1e-3);
        EXPECT_GT(highest, c.limit * 0.9f) << "it went round";
        frame.SetPause(1);
        const float held = s->m_Scroll;
        s->DrawTunnel(c.kind);
        EXPECT_EQ(held, s->m_Scroll);
        frame.SetPause(0);
    }
    frame.SetStep(1.0f);

    // With parameter 30 the curve scroll grows by half the speed while the game runs.
    s->m_bScroll = 1;
    s->m_CurveScroll = 0.0f;
    s->DrawTunnel(0);
    EXPECT_FLOAT_EQ(1.5f, s->m_CurveScroll);
    frame.SetPause(1);
    s->DrawTunnel(0);
    EXPECT_FLOAT_EQ(1.5f, s->m_CurveScroll);
    frame.SetPause(0);
}

TEST_F(BossStage3Test, TrunksDrawnBySectionFlagsAndTrunkFiveWhileItLives)
{
    CBossStage_St3* s = Fighting();
    ASSERT_NE(nullptr, s);
    // The trunks environment 5 queued, by their slot in the script.
    auto queued = [s]() {
        HyEnv* env = EnvMgr_GetEnvPtr(5);
        std::vector<int> slots;
        for (int i = 0; i < env->m_spk.used; ++i) {
            const HyEnvEntryWork* w = env->m_spk.entries[i].work;
            if (w->callback != _hyDrawMistrel || !w->data)
                continue;
            const AckTrunk* t = static_cast<const HyMistrelWork*>(w->data)->trunk;
            for (int k = 0; k < BOSSST3_TRUNK_NUM; ++k)
                if (t == s->m_pTrunk[k])
                    slots.push_back(k);
        }
        env->_cleanupEntry();
        return slots;
    };
    const std::vector<std::vector<int>> want = {
        {}, {0, 3}, {1, 4}, {1, 3, 5}, {0, 3, 5}, {2, 3},
    };
    EnvMgr_GetEnvPtr(5)->_cleanupEntry();
    for (int section = 0; section <= 5; ++section) {
        if (section > 0)
            Next(s);
        s->DrawProc();
        EXPECT_EQ(want[size_t(section)], queued()) << section;
    }
}
