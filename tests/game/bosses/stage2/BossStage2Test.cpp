// The lift script: the step table under requests, camera frames and repeat counts;
// the shaft rows it stacks and the camera and lift motions it plays with their
// offsets; the climb left over at a request; block 03 held while zako live; the
// lighting of the two lit steps; the parameters; the end three seconds after the
// boss's death; what Kill takes away.
#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage2/BossStage2.h"
#include "game/effect/AvpDiamante.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/background/BgSetTable.h"
#include "game/stage/background/St2ShaftRows.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/game/bosses/stage2/Boss2Kit.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkResident.h"

namespace st2 {

// Each test row is one model entry whose bank names the row and whose item is the
// row: a placed row shows as a model slot at its height.
constexpr int kRowBankBase = 1000;
constexpr float kSeg = 228.0f;

struct Placed {
    int row;
    float height;
    bool operator==(const Placed& o) const { return row == o.row && std::fabs(height - o.height) < 0.01f; }
};

class LiftScriptTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        std::memcpy(savedRows_, BgSetTableList, sizeof savedRows_);
        for (int row = 16; row <= 23; ++row) {
            rowEntries_[row - 16] = BgSetEntry{};
            rowEntries_[row - 16].kind = BGSET_MODEL;
            rowEntries_[row - 16].bank = kRowBankBase + row;
            rowEntries_[row - 16].item = row;
            BgSetTableList[row] = {&rowEntries_[row - 16], 1};
        }
        AddBgList.clear();
        CBgColliMgr::DestroyBgCollisionAll();
        EnvMgrInit();
        ASSERT_EQ(1, frame.LoadBank(BOSSSTAGE2_BANK, LiftBank()));
        ASSERT_EQ(1, frame.LoadBank(BOSSSTAGE2_CAMERA_BANK, CameraBank()));
        ASSERT_NE(nullptr, DataMgr_GetObject3D(BOSSSTAGE2_BANK, BOSSSTAGE2_LIFT_OBJECT_BROKEN));
        bg = new CBgMgr(frame.ModeTask());
        cam = new CCamCtrlMgr(frame.ModeTask());
        bossMgr = new CBossMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        EffectTest::TearDown();
        EnvMgrExit();
        std::memcpy(BgSetTableList, savedRows_, sizeof savedRows_);
        CBgColliMgr::DestroyBgCollisionAll();
        AddBgList.clear();
    }

    CBossStage_St2* Start()
    {
        bossMgr->StartBossStage(1);
        return static_cast<CBossStage_St2*>(bossMgr->m_pScript);
    }
    // Runs the script's step chain once, as the frame's Main phase does.
    int Run(CBossStage_St2* s)
    {
        s->Main();
        return s->m_StepID;
    }
    void CamFrame(float f) { ASSERT_EQ(1, cam->SetCamMotionFrame(f, 0, 0.0f)); }
    std::vector<Placed> Rows() const
    {
        std::vector<Placed> got;
        for (const auto& m : bg->m_Model)
            if (m.use && m.bank >= kRowBankBase)
                got.push_back({m.item, m.pos.y});
        return got;
    }
    float CamOffsetY() const { return cam->m_Work->railOffset.y; }
    // The shaft's own rows and bank 140 as the data tree has them, its pictures left out.
    void UseTheTreesShaft()
    {
        std::memcpy(&BgSetTableList[ST2SHAFT_FIRST_ROW], &savedRows_[ST2SHAFT_FIRST_ROW],
                    sizeof(BgSetTable) * ST2SHAFT_SEGMENTS);
        for (const CkBank& bank : CkPropBanks())
            if (bank.number == BOSSSTAGE2_BANK) {
                ASSERT_EQ(1, frame.LoadBank(WithoutPictures(bank)));
            }
    }

    CBgMgr* bg = nullptr;
    CCamCtrlMgr* cam = nullptr;
    CBossMgr* bossMgr = nullptr;

private:
    BgSetTable savedRows_[BGSET_ROW_NUM];
    BgSetEntry rowEntries_[8];
};

TEST_F(LiftScriptTest, RegisteredForItsTwoTypesAndStartsWithTheLiftAndItsEffect)
{
    for (int type : {1, 6}) {
        bossMgr->StartBossStage(type);
        auto* s = dynamic_cast<CBossStage_St2*>(bossMgr->m_pScript);
        ASSERT_NE(nullptr, s) << type;
        EXPECT_EQ(ST02INIT, s->m_StepID);
        EXPECT_EQ(DataMgr_GetObject3D(BOSSSTAGE2_BANK, BOSSSTAGE2_LIFT_OBJECT), s->m_pLiftModel);
        EXPECT_EQ(ST02BLOCK01A, Run(s));
        ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
        EXPECT_NE(nullptr, BossMgr_GetDiamantePtr(0)->m_dataInst);
        EXPECT_NE(nullptr, s->m_pLiftEffect);
        EXPECT_EQ(DataMgr_GetMotion(BOSSSTAGE2_BANK, 50), s->m_pLiftMotion);
    }
}

TEST_F(LiftScriptTest, StepTable)
{
    struct Case {
        int step, request;
        float cam;
        int a, b, c, zako;
        int next, a2, b2, c2;
    };
    const Case cases[] = {
        // Block 01A: on at the request (its set-up chains into 41, which waits for
        // frame 90 of the new motion); repeated one segment up at the motion's end.
        {ST02BLOCK01A, 0, 600.0f, 0, 0, 0, 0, ST02BLOCK01A, 0, 0, 0},
        {ST02BLOCK01A, 1, 600.0f, 0, 0, 0, 0, ST02BLOCK01A201, 0, 0, 0},
        {ST02BLOCK01A, 0, 1200.0f, 2, 0, 0, 0, ST02BLOCK01A, 3, 0, 0},
        {ST02BLOCK01A201, 0, 89.0f, 1, 0, 0, 0, ST02BLOCK01A201, 1, 0, 0},
        {ST02BLOCK01A201, 0, 90.0f, 1, 0, 0, 0, ST02BLOCK01A202, 1, 0, 0},
        {ST02BLOCK01A202, 1, 1199.0f, 1, 0, 0, 0, ST02BLOCK01A202, 1, 0, 0},
        {ST02BLOCK01A202, 0, 1200.0f, 1, 0, 0, 0, ST02BLOCK01B, 1, 0, 0},
        {ST02BLOCK01B, 0, 1200.0f, 1, 1, 0, 0, ST02BLOCK01B, 1, 2, 0},
        {ST02BLOCK01B, 1, 700.0f, 1, 1, 0, 0, ST02BLOCK0201, 1, 1, 0},
        {ST02BLOCK0201, 0, 80.0f, 1, 1, 0, 0, ST02BLOCK0202, 1, 1, 0},
        {ST02BLOCK0202, 0, 1200.0f, 1, 1, 0, 0, ST02BLOCK0301, 1, 1, 0},
        // Block 03 goes on only when no zako is left, or the boss asked.
        {ST02BLOCK0301, 0, 1199.0f, 1, 1, 0, 0, ST02BLOCK0301, 1, 1, 0},
        {ST02BLOCK0301, 0, 1200.0f, 1, 1, 0, 2, ST02BLOCK0301, 1, 1, 1},
        {ST02BLOCK0301, 1, 1200.0f, 1, 1, 0, 2, ST02BLOCK0401, 1, 1, 0},
        {ST02BLOCK0301, 0, 1200.0f, 1, 1, 3, 0, ST02BLOCK0401, 1, 1, 3},
        {ST02BLOCK0401, 0, 809.0f, 0, 0, 0, 0, ST02BLOCK0401, 0, 0, 0},
        {ST02BLOCK0401, 0, 810.0f, 0, 0, 0, 0, ST02BLOCK0402, 0, 0, 0},
        {ST02BLOCK0402, 0, 1200.0f, 0, 0, 0, 0, ST02BLOCK0402, 0, 0, 0},
        {ST02BLOCK0402, 1, 1200.0f, 0, 0, 0, 0, ST02BLOCK0501, 0, 0, 0},
        // No boss answers life 0: the last stand ends at once.
        {ST02BLOCK0501, 0, 1199.0f, 0, 0, 0, 0, ST02BLOCK0501, 0, 0, 0},
        {ST02BLOCK0501, 0, 1200.0f, 0, 0, 0, 0, ST02END, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "step " << k.step << " request " << k.request << " cam " << k.cam);
        CBossStage_St2* s = Start();
        Run(s); // into block 01A, with a camera motion running
        auto* enemies = new CEnemyMgr(frame.ModeTask());
        for (int i = 0; i < k.zako; ++i) {
            SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType);
            enemies->m_pZako[i] = new KitZako(enemies, &r, &enemies->m_pZako[i]);
        }
        s->m_Count01A = k.a;
        s->m_Count01B = k.b;
        s->m_Count03 = k.c;
        s->m_StepID = k.step;
        s->m_bNextBlockReq = k.request;
        CamFrame(k.cam);
        EXPECT_EQ(k.next, Run(s));
        EXPECT_EQ(k.a2, s->m_Count01A);
        EXPECT_EQ(k.b2, s->m_Count01B);
        EXPECT_EQ(k.c2, s->m_Count03);
        enemies->Kill();
        frame.Frame();
    }
}

TEST_F(LiftScriptTest, ShaftRowsCameraAndLiftOfTheFirstBlocks)
{
    CBossStage_St2* s = Start();
    Run(s);
    // a = 0: the floor under the first segment and its top.
    EXPECT_EQ((std::vector<Placed>{{16, -456.0f}, {17, -228.0f}, {19, 0.0f}}), Rows());
    EXPECT_FLOAT_EQ(0.0f, CamOffsetY());
    EXPECT_FLOAT_EQ(-307.3043f, s->m_LiftOffset.y);
    EXPECT_EQ(1, s->m_bLiftFollowCamera);
    const int firstOld = s->m_OldLoopID;

    // Repeats stack one segment higher each, without the floor.
    CamFrame(1200.0f);
    Run(s);
    CamFrame(1200.0f);
    EXPECT_EQ(ST02BLOCK01A, Run(s));
    EXPECT_EQ(2, s->m_Count01A);
    EXPECT_EQ((std::vector<Placed>{{17, 0.0f}, {17, 228.0f}, {19, 456.0f}}), Rows());
    EXPECT_FLOAT_EQ(2 * kSeg, CamOffsetY());
    EXPECT_EQ(firstOld, s->m_OldLoopID); // swapped twice

    // Asked at frame 585: half a segment climbed.
    CamFrame(585.0f);
    s->m_bNextBlockReq = 1;
    EXPECT_EQ(ST02BLOCK01A201, Run(s));
    EXPECT_FLOAT_EQ(114.0f, s->m_Rise01A);
    EXPECT_FLOAT_EQ(2 * kSeg + 114.0f, CamOffsetY());
    EXPECT_EQ(DataMgr_GetMotion(BOSSSTAGE2_BANK, 48), s->m_pLiftMotion);
    EXPECT_FLOAT_EQ(13.178f, s->m_LiftOffset.x);
    EXPECT_FLOAT_EQ(40.0f, s->m_LiftOffset.z);
    EXPECT_EQ(0, s->m_bNextBlockReq);

    // At frame 90 the rows move up by the climb and the segment follows.
    CamFrame(90.0f);
    EXPECT_EQ(ST02BLOCK01A202, Run(s));
    EXPECT_EQ((std::vector<Placed>{{17, 114.0f}, {17, 342.0f}, {17, 570.0f}}), Rows());
    EXPECT_FLOAT_EQ(2 * kSeg + 114.0f, s->m_SegmentOffset.y);

    // Block 01B (b = 0): rows from two segments below, its own rise at a request.
    CamFrame(1200.0f);
    EXPECT_EQ(ST02BLOCK01B, Run(s));
    EXPECT_EQ((std::vector<Placed>{{18, 114.0f}, {17, 342.0f}, {17, 570.0f}, {19, 798.0f}}), Rows());
    EXPECT_FLOAT_EQ(114.0f + 2 * kSeg, CamOffsetY());
    CamFrame(1035.0f);
    s->m_bNextBlockReq = 1;
    EXPECT_EQ(ST02BLOCK0201, Run(s));
    EXPECT_FLOAT_EQ(114.0f, s->m_Rise01B);
    EXPECT_FLOAT_EQ(114.0f + 114.0f + 2 * kSeg, CamOffsetY());
    EXPECT_EQ(DataMgr_GetMotion(BOSSSTAGE2_BANK, 51), s->m_pLiftMotion);
}

TEST_F(LiftScriptTest, Block03StacksHalfSegmentsAndDropsTheLiftEffect)
{
    CBossStage_St2* s = Start();
    Run(s);
    s->m_Count01A = 1;
    s->m_Count01B = 1;
    s->m_Rise01A = 10.0f;
    s->m_Rise01B = 20.0f;
    s->m_StepID = ST02BLOCK03INIT;
    EXPECT_EQ(ST02BLOCK0301, Run(s));
    const float h = 2 * kSeg + 30.0f;
    EXPECT_EQ((std::vector<Placed>{{20, h}, {21, h}, {21, h + 114.0f}}), Rows());
    EXPECT_FLOAT_EQ(h, s->m_SegmentOffset.y);
    EXPECT_EQ(0, cam->m_Work->modeFlag);
    EXPECT_EQ(1, cam->m_Work->enemyTarget);
    EXPECT_EQ(nullptr, s->m_pLiftEffect);
    EXPECT_EQ(nullptr, s->m_pLiftCoordinate);

    // A zako still there: once more, half a segment higher.
    auto* enemies = new CEnemyMgr(frame.ModeTask());
    SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType);
    enemies->m_pZako[0] = new KitZako(enemies, &r, &enemies->m_pZako[0]);
    CamFrame(1200.0f);
    EXPECT_EQ(ST02BLOCK0301, Run(s));
    EXPECT_EQ(1, s->m_Count03);
    EXPECT_FLOAT_EQ(h + 114.0f, s->m_SegmentOffset.y);
    EXPECT_EQ((std::vector<Placed>{{21, h}, {21, h + 114.0f}, {21, h + 228.0f}}), Rows());

    // Gone: block 04 at the same height, the roof's props under the current id.
    enemies->m_pZako[0]->m_HP = 0.0f;
    CamFrame(1200.0f);
    EXPECT_EQ(ST02BLOCK0401, Run(s));
    EXPECT_EQ((std::vector<Placed>{{21, h + 114.0f}, {22, h + 114.0f}, {23, h + 114.0f}}), Rows());
    EXPECT_FLOAT_EQ(h + 114.0f, CamOffsetY());
    EXPECT_EQ(DataMgr_GetMotion(BOSSSTAGE2_BANK, 53), s->m_pLiftMotion);
    const int now = s->m_NowLoopID;
    CamFrame(810.0f);
    EXPECT_EQ(ST02BLOCK0402, Run(s));
    EXPECT_NE(now, s->m_NowLoopID);
    EXPECT_EQ((std::vector<Placed>{{23, h + 114.0f}}), Rows());
}

// Drawn at the segment and lift offsets, its effect rooted there.
TEST_F(LiftScriptTest, DrawsTheLiftAtItsOffsetsWithItsEffect)
{
    CBossStage_St2* s = Start();
    Run(s);
    s->m_SegmentOffset = KfPoint(0.0f, 100.0f, 0.0f);
    HyEnv* env = EnvMgr_GetEnvPtr(BGMGR_ENV_SCENE);
    env->_cleanupEntry();
    s->DrawProc();
    EXPECT_EQ(1, env->m_main.used); // the lift
    EXPECT_FLOAT_EQ(100.0f - 307.3043f, s->m_pLiftEffect->m_trunkStatus.root.m[13]);
    env->_cleanupEntry();
}

TEST_F(LiftScriptTest, TheTwoLitStepsSetTheirLightAtOnce)
{
    new CLightMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pLightMgr);
    CBossStage_St2* s = Start();
    Run(s);
    using Light = std::tuple<int, float, float, float, float, float, float, float, float, float, float>;
    auto read = [] {
        float r = 0, g = 0, b = 0;
        pLightMgr->GetGlobalAmbient(2, &r, &g, &b);
        const float* u1 = pLightMgr->m_Uniform1;
        const float* u2 = pLightMgr->m_Uniform2;
        return Light{0, r, g, b, u1[0], u1[1], u1[2], u2[0], u2[1], u2[2], u2[3]};
    };
    s->m_StepID = ST02BLOCK01A201;
    CamFrame(90.0f);
    Run(s);
    EXPECT_EQ(Light(0, 0.0f, 0.0f, 0.04f, 0.12f, 0.15f, 0.0f, 0.8f, 1.52f, 0.75f, 1.8f), read());
    s->m_StepID = ST02BLOCK0201;
    CamFrame(80.0f);
    Run(s);
    EXPECT_EQ(Light(0, 0.0f, 0.13f, 0.22f, 0.63f, 0.39f, 0.1f, 0.75f, 0.75f, 0.2f, 1.7f), read());
}

TEST_F(LiftScriptTest, ParametersBeforeAnyStepAndTheBrokenLift)
{
    CBossStage_St2* s = Start();
    KfMatrixNNGL m;
    std::memset(&m, 0x55, sizeof m);
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_LIFT_MATRIX, &m);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    EXPECT_EQ(0, std::memcmp(&unit, &m, sizeof m));
    int progress = -1;
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_PROGRESS, &progress);
    EXPECT_EQ(0, progress);

    Run(s);
    s->m_Count01A = 2;
    s->m_Count01B = 3;
    s->m_SegmentOffset.Set(1.0f, 2.0f, 3.0f);
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_PROGRESS, &progress);
    EXPECT_EQ(5, progress);
    KfVectorNNGL seg{};
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_SEGMENT, &seg);
    EXPECT_FLOAT_EQ(2.0f, seg.y);

    // The lift matrix: node 0 of the lift at the camera frame, lifted by both offsets.
    CamFrame(600.0f);
    s->PreProc();
    const int key = s->m_LiftCollisionKey;
    ASSERT_TRUE(CBgColliMgr::ms_pList.count(key));
    KfMatrixNNGL node;
    s->m_pLiftModel->GetNodeMatrix(&node, 0);
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_LIFT_MATRIX, &m);
    EXPECT_NEAR(node.m[13] + 2.0f - 307.3043f, m.m[13], 1e-3);
    EXPECT_NEAR(node.m[14] + 3.0f, m.m[14], 1e-3);
    EXPECT_GT(node.m[14], 1.0f); // the motion moved it

    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_BREAK_LIFT, nullptr);
    EXPECT_EQ(DataMgr_GetObject3D(BOSSSTAGE2_BANK, BOSSSTAGE2_LIFT_OBJECT_BROKEN), s->m_pLiftModel);
    EXPECT_EQ(BOSSSTAGE2_LIFT_MESH_BROKEN, s->m_LiftCollisionItem);
    // The mesh made keeps moving; the next clear makes a new one.
    s->PreProc();
    EXPECT_EQ(key, s->m_LiftCollisionKey);
    EXPECT_TRUE(CBgColliMgr::ms_pList.count(key));
    s->m_StepID = ST02BLOCK01AINIT;
    Run(s);
    EXPECT_FALSE(CBgColliMgr::ms_pList.count(key));
    s->PreProc();
    EXPECT_TRUE(CBgColliMgr::ms_pList.count(s->m_LiftCollisionKey));
}

TEST_F(LiftScriptTest, TheFightEndsThreeSecondsAfterTheBossAndKillClearsUp)
{
    CBossStage_St2* s = Start();
    Run(s);
    s->m_StepID = ST02BLOCK0502;
    EXPECT_EQ(ST02END, Run(s));
    for (int i = 0; i < 179; ++i) {
        Run(s);
        s->Post();
    }
    EXPECT_EQ(0, BossMgr_IsBossStageEnd());
    Run(s);
    s->Post();
    EXPECT_EQ(1, BossMgr_IsBossStageEnd());

    EXPECT_FALSE(Rows().empty());
    s->PreProc();
    EXPECT_FALSE(CBgColliMgr::ms_pList.empty());
    s->Kill();
    EXPECT_EQ(nullptr, s->m_pLiftEffect);
    EXPECT_EQ(nullptr, s->m_pLiftCoordinate);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
}

// The shaft as the data tree holds it: every row a block lays is one segment of bank
// 140, drawn as the bank's model of that segment, its wall mesh built; the copies a
// block lays stand on one another without a gap and rise past the camera's climb; every
// row is laid by some block.
TEST_F(LiftScriptTest, EachBlockStacksTheBanksShaftSegmentsWithoutAGap)
{
    UseTheTreesShaft();
    CBossStage_St2* s = Start();
    Run(s);
    struct Case {
        int step, a, b, c;
        float ya, yb;
        float waitFrame; // a second run at this camera frame (the steps that lay again); 0 none
    };
    const Case cases[] = {
        {ST02BLOCK01AINIT, 0, 0, 0, 0, 0, 0},       {ST02BLOCK01AINIT, 2, 0, 0, 0, 0, 0},
        {ST02BLOCK01A2INIT, 1, 0, 0, 50, 0, 90},    {ST02BLOCK01BINIT, 1, 0, 0, 50, 0, 0},
        {ST02BLOCK01BINIT, 1, 2, 0, 50, 0, 0},      {ST02BLOCK02INIT, 1, 1, 0, 50, 70, 80},
        {ST02BLOCK03INIT, 1, 1, 0, 50, 70, 0},      {ST02BLOCK03INIT, 1, 1, 2, 50, 70, 0},
        {ST02BLOCK04INIT, 1, 1, 1, 50, 70, 0},      {ST02BLOCK04INIT, 1, 1, 1, 50, 70, 810},
    };
    std::set<int> laid;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " a " << c.a << " b " << c.b << " c " << c.c
                                        << " at " << c.waitFrame);
        s->m_StepID = c.step;
        s->m_Count01A = c.a;
        s->m_Count01B = c.b;
        s->m_Count03 = c.c;
        s->m_Rise01A = c.ya;
        s->m_Rise01B = c.yb;
        Run(s);
        if (c.waitFrame > 0.0f) {
            CamFrame(c.waitFrame);
            Run(s);
        }
        std::vector<std::pair<float, float>> spans; // bottom, top
        for (const auto& m : bg->m_Model) {
            if (!m.use || m.pass != BGMGR_PASS_MAIN)
                continue;
            ASSERT_EQ(BOSSSTAGE2_BANK, m.bank);
            const int k = m.item - ST2SHAFT_FIRST_OBJECT;
            ASSERT_TRUE(k >= 0 && k < ST2SHAFT_SEGMENTS) << "object " << m.item;
            laid.insert(St2ShaftSegments[k].row);
            spans.emplace_back(m.pos.y, m.pos.y + St2ShaftSegments[k].height);
        }
        ASSERT_FALSE(spans.empty());
        EXPECT_EQ(spans.size(), AddBgList.size()) << "a wall mesh a segment";
        for (int key : AddBgList)
            EXPECT_TRUE(CBgColliMgr::ms_pList.count(key)) << "the mesh built";
        std::sort(spans.begin(), spans.end());
        float top = spans.front().second;
        for (const auto& [bottom, upTo] : spans) {
            EXPECT_LE(bottom, top + 0.01f) << "a gap below " << bottom;
            top = std::max(top, upTo);
        }
        // The camera climbs one step from the rail's offset.
        EXPECT_LE(spans.front().first, CamOffsetY() + 0.01f);
        EXPECT_GE(top, CamOffsetY() + ST2SHAFT_STEP - 0.01f);
    }
    for (const St2ShaftSegment& seg : St2ShaftSegments)
        EXPECT_TRUE(laid.count(seg.row)) << "row " << seg.row;
}

// The stand-in content the script reads: the lift's two looks among the elevator
// models, its two floor meshes, rides that climb a segment over the camera's climbing
// frames (block 03's half a segment, the step it repeats higher at), and the camera
// rides.
TEST(LiftContentTest, BanksHoldWhatTheScriptReads)
{
    FakeGameFrame frame;
    frame.Open();
    for (CkBank bank : CkPropBanks()) {
        if (bank.number != BOSSSTAGE2_BANK && bank.number != BOSSSTAGE2_CAMERA_BANK)
            continue;
        // The pictures want a display: left out here.
        for (CkItem& item : bank.lists[0])
            if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
                item = CkEmptyItem();
        ASSERT_EQ(1, frame.LoadBank(bank)) << bank.number;
    }
    HyObject3D* lift = DataMgr_GetObject3D(BOSSSTAGE2_BANK, BOSSSTAGE2_LIFT_OBJECT);
    ASSERT_NE(nullptr, lift);
    EXPECT_NE(nullptr, DataMgr_GetObject3D(BOSSSTAGE2_BANK, BOSSSTAGE2_LIFT_OBJECT_BROKEN));
    for (int mesh : {BOSSSTAGE2_LIFT_MESH, BOSSSTAGE2_LIFT_MESH_BROKEN})
        EXPECT_NE(nullptr, DataMgr_GetContainer(BOSSSTAGE2_BANK, mesh, DATAKIND_HBCL)) << mesh;
    EXPECT_NE(nullptr, DataMgr_GetContainer(BOSSSTAGE2_BANK, 0, DATAKIND_ABDA));
    EXPECT_NE(nullptr, DataMgr_GetContainer(BOSSSTAGE2_BANK, 2, DATAKIND_ABRS));
    for (int ride = 48; ride <= 54; ++ride) {
        SCOPED_TRACE(ride);
        HyMotion* m = DataMgr_GetMotion(BOSSSTAGE2_BANK, ride);
        ASSERT_NE(nullptr, m);
        KfMatrixNNGL before, after;
        ASSERT_EQ(1, m->GetLocalMatrix(&before, lift->m_model, CK_LIFT_CLIMB_START, 0));
        ASSERT_EQ(1, m->GetLocalMatrix(&after, lift->m_model, CK_LIFT_CLIMB_START + CK_LIFT_CLIMB_FRAMES, 0));
        EXPECT_NEAR(ride == CK_LIFT_BLOCK03_RIDE ? kSeg / 2 : kSeg, after.m[13] - before.m[13], 1e-3);
    }
    for (int ride = 5; ride <= 11; ++ride)
        EXPECT_NE(nullptr, DataMgr_GetCameraMotion(BOSSSTAGE2_CAMERA_BANK, ride)) << ride;
    frame.Close();
}

} // namespace st2
