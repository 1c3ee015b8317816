// The fight scripts of stages 4 and 5 against the real camera controller (rail
// motions of bank 154 as the data tree has them), background manager, event manager and the
// stage-4 boss: the step chain of stage 4 without cancels, its two cancel branches,
// the next-block requests, the cancel window by step and the clean-up at Kill; stage
// 5's wait for the boss's death, the camera released at 177 and the end at 187, with
// and without camera controller.
#include "tests/game/bosses/St4BossKit.h"

#include <algorithm>

#include "game/bosses/stage4/BossStageSt4.h"
#include "game/bosses/stage5/BossStageSt5.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "tests/fixtures/BankPictures.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkPropFigures.h"

namespace st45 {

// The background's models in slot order.
std::vector<int> Layout()
{
    std::vector<int> models;
    for (const CBgMgr::BgModelData& m : pBgMgr->m_Model)
        if (m.use) {
            EXPECT_EQ(BOSSSTAGE4_SCENERY_BANK, m.bank);
            models.push_back(m.item);
        }
    return models;
}

int Mode() { return CamCtrlMgr_GetCamCtrlMode(); }
// The length of fight camera n: the motion that runs is told by its length where it
// differs from the one before.
float Len(int camera) { return float(CkSt4CameraFrames(camera)); }
float CamFrame() { return CamCtrlMgr_GetCamMotionFrame(); }
float CamLength() { return CamCtrlMgr_GetMaxCamMotionFrame(); }

} // namespace st45

using namespace st45;

class BossStageSt45Test : public St4BossTest {
protected:
    void SetUp() override
    {
        St4BossTest::SetUp();
        BossMgr_FinishBossStage();
        BossMgr_SetStageFactory(3, &BossStage_St4_Create);
        BossMgr_SetStageFactory(4, &BossStage_St5_Create);
        ASSERT_EQ(1, frame.LoadBank(CkSt4CameraBank()));
        new CBgMgr(frame.ModeTask());
        new CEvtMgr(frame.ModeTask());
        new_BgColliMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        CBgColliMgr::DestroyBgCollisionAll();
        St4BossTest::TearDown();
    }

    // The script, then the boss, as the scene script makes them: the boss's effects
    // start on the set the script loads.
    CBossStage_St4* Start4()
    {
        BossMgr_StartBossStage(3);
        boss = Make();
        EXPECT_NE(nullptr, boss);
        return dynamic_cast<CBossStage_St4*>(pBossMgr->m_pScript);
    }
    // Frames until the script is at `step` (at most `limit`); the frames run.
    int RunTo(int step, int limit = 2000)
    {
        int n = 0;
        while (BossMgr_GetBossStageState() != step && n < limit) {
            Frames(1);
            ++n;
        }
        EXPECT_EQ(step, BossMgr_GetBossStageState());
        return n;
    }

    RecordedSt4Boss* boss = nullptr;
};

// Bank 160 as the data tree holds it beside the door family's part models: the set the
// script loads is the boss's seventeen trunks, and background model m of the layouts is
// the bank's arena panel m; the stage part's broken model keeps its object.
TEST_F(BossStageSt45Test, TheFightsSetAndBackgroundModelsLoadFromTheTreesBank)
{
    CkBank tree;
    for (const CkBank& bank : CkPropBanks())
        if (bank.number == BOSSSTAGE4_SCENERY_BANK)
            tree = WithoutPictures(bank);
    ASSERT_EQ(1, frame.LoadBank(tree));
    CBossStage_St4* s = Start4();
    ASSERT_NE(nullptr, s);
    CAvpDiamante* set = BossMgr_GetDiamantePtr(0);
    ASSERT_NE(nullptr, set);
    ASSERT_NE(nullptr, set->m_dataInst);
    EXPECT_EQ(CK_ST4_SET_TRUNKS, int(set->m_dataInst->GetTrunkDataNum()));
    Frames(1);
    EXPECT_EQ((std::vector<int>{0, 5}), Layout()) << "the first block's layout placed";
    const DATABANKENTRYINFO& info = DataBankEntryInfo[BOSSSTAGE4_SCENERY_BANK];
    ASSERT_GT(info.obj3dNum, CK_ST4_BROKEN_PART_OBJECT);
    for (int m = 0; m <= CK_ST4_BROKEN_PART_OBJECT; ++m) {
        SCOPED_TRACE(m);
        ASSERT_NE(nullptr, DataMgr_GetObject3D(BOSSSTAGE4_SCENERY_BANK, m));
        const int item = info.obj3d[m].model;
        ASSERT_GE(item, 0);
        EXPECT_EQ(CkSt4SceneryModelItem(m, 1).payload, tree.lists[0][size_t(item)].payload)
            << (m < CK_ST4_ARENA_MODELS ? "the arena's panel" : "the door family's box");
    }
}

// Without cancels: the camera's chain of motions, the layouts block by block, the
// boss's orders and variable 2, to the last step, which never ends.
TEST_F(BossStageSt45Test, StageFourRunsItsBlocksWithoutCancels)
{
    pEvtMgr->SetVar(2, 7);
    CBossStage_St4* s = Start4();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(ST04INIT, s->m_StepID);
    ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
    EXPECT_NE(nullptr, BossMgr_GetDiamantePtr(0)->m_dataInst) << "set 0 from bank 160 items 0 and 5";
    Frames(1);
    EXPECT_EQ(ST04BLOCK0101A, s->m_StepID) << "the set-up steps run in one frame";
    EXPECT_EQ(BOSSSTAGE_LOOP_ID_B, s->m_NowLoopID);
    EXPECT_EQ((std::vector<int>{0, 5}), Layout());
    EXPECT_EQ(CAMCTRL_MODE_MOTION, Mode());
    EXPECT_FLOAT_EQ(Len(2), CamLength());

    RunTo(ST04BLOCK0101B);
    EXPECT_GE(CamFrame(), 0.0f);
    EXPECT_FLOAT_EQ(Len(4), CamLength()) << "motion 4 after frame 640 of motion 2";
    RunTo(ST04BLOCK01B);
    EXPECT_FLOAT_EQ(Len(3), CamLength());
    EXPECT_EQ(0, pCamCtrlMgr->m_Work->interpolating) << "no ease from the rail";
    boss->m_Step = 99;
    RunTo(ST04BLOCK0102A);
    EXPECT_GE(CamFrame(), 140.0f);
    EXPECT_EQ(0, boss->m_Step) << "message 0";
    EXPECT_FLOAT_EQ(140.0f, std::floor(boss->GetFrameNo()));
    RunTo(ST04BLOCK0102B);
    EXPECT_FLOAT_EQ(Len(5), CamLength()) << "motion 5";
    RunTo(ST04BLOCK0102D);
    EXPECT_FLOAT_EQ(Len(3), CamLength());
    EXPECT_GE(CamFrame(), 770.0f);
    EXPECT_LT(CamFrame(), 772.0f);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 5}), Layout());
    EXPECT_EQ(7, pEvtMgr->GetVar(2));

    RunTo(ST04BLOCK0201A);
    EXPECT_EQ((std::vector<int>{3, 1, 2, 5}), Layout());
    EXPECT_FLOAT_EQ(Len(6), CamLength());
    EXPECT_EQ(BOSSSTAGE_LOOP_ID_A, s->m_NowLoopID);
    EXPECT_EQ(0, pEvtMgr->GetVar(2));
    EXPECT_EQ(ST4BOSS_AREA02, boss->m_ReqState) << "message 1";
    pEvtMgr->SetVar(2, 7);
    RunTo(ST04BLOCK0201B);
    EXPECT_EQ((std::vector<int>{3, 1, 2, 5, 6}), Layout());
    RunTo(ST04BLOCK0201C);
    EXPECT_EQ(13, boss->m_Step) << "message 2";
    RunTo(ST04BLOCK0202A);
    EXPECT_EQ((std::vector<int>{2, 4, 5, 6}), Layout());
    EXPECT_FLOAT_EQ(Len(7), CamLength());
    EXPECT_EQ(11, boss->m_Step) << "message 3";
    RunTo(ST04BLOCK0202C);
    EXPECT_EQ(12, boss->m_Step) << "message 4";
    EXPECT_EQ(0, pEvtMgr->GetVar(2));
    pEvtMgr->SetVar(2, 7);

    Frames(30);
    EXPECT_EQ(ST04BLOCK0202C, s->m_StepID) << "waits for the next block";
    // The rail stands at its end, past 150: steps 83 and 84 run in the request's frame
    // and the camera holds frame 150 locked on the boss.
    BossMgr_ReqNextBlock();
    Frames(1);
    EXPECT_EQ(ST04BLOCK0302, s->m_StepID);
    EXPECT_EQ(0, s->m_bNextBlockReq);
    EXPECT_EQ(BOSSSTAGE_LOOP_ID_B, s->m_NowLoopID);
    EXPECT_EQ(ST4BOSS_AREA03, boss->m_ReqState) << "message 5";
    EXPECT_FLOAT_EQ(150.0f, CamFrame());
    EXPECT_EQ(CAMCTRL_MODE_ENMLOCK, Mode());
    EXPECT_FLOAT_EQ(0.025f, pCamCtrlMgr->m_Work->lockSpeedLimit);
    EXPECT_EQ(0, pCamCtrlMgr->m_Work->rotLimitOn);
    BossMgr_ReqNextBlock();
    Frames(1);
    EXPECT_EQ(ST04BLOCK0303, s->m_StepID);
    EXPECT_EQ(CAMCTRL_MODE_MOTION, Mode());
    EXPECT_EQ(1, pCamCtrlMgr->m_Work->interpolating) << "back to the rail eased";
    RunTo(ST04BLOCK0304);
    EXPECT_FLOAT_EQ(340.0f, CamFrame());
    EXPECT_EQ(CAMCTRL_MODE_ENMLOCK, Mode());
    EXPECT_EQ(7, pEvtMgr->GetVar(2));
    BossMgr_ReqNextBlock();
    Frames(1);
    EXPECT_EQ(ST04BLOCK03B, s->m_StepID);
    EXPECT_EQ(0, pEvtMgr->GetVar(2));
    EXPECT_EQ(CAMCTRL_MODE_MOTION, Mode());
    Frames(200);
    EXPECT_EQ(ST04BLOCK03B, s->m_StepID);
    EXPECT_EQ(0, BossMgr_IsBossStageEnd());
}

// A cancel in step 67 locks the camera on the boss at once (lengths 0 and 10000, no
// distance blend) and keeps motion 4 from starting; step 68 then eases into motion 3
// when motion 2 ends.
TEST_F(BossStageSt45Test, ACancelInTheFirstBlockLocksAndSkipsMotionFour)
{
    CBossStage_St4* s = Start4();
    ASSERT_NE(nullptr, s);
    Frames(100);
    BossMgr_BossAttackCancel();
    Frames(1);
    EXPECT_EQ(CAMCTRL_MODE_MOTION_ENMLOCK, Mode());
    const CCamCtrlMgr::CamCtrlWork* w = pCamCtrlMgr->m_Work;
    EXPECT_FLOAT_EQ(0.0f, w->nearLength);
    EXPECT_FLOAT_EQ(10000.0f, w->farLength);
    EXPECT_EQ(0, w->railSpeedByDistance);
    EXPECT_EQ(1, s->m_bAttackCancelReq) << "the flag stays set in step 67";
    RunTo(ST04BLOCK0101B);
    EXPECT_FLOAT_EQ(Len(2), CamLength()) << "motion 4 never starts";
    EXPECT_EQ(0, s->m_bAttackCancelReq);
    RunTo(ST04BLOCK01B);
    EXPECT_FLOAT_EQ(Len(3), CamLength());
    EXPECT_EQ(1, pCamCtrlMgr->m_Work->interpolating);
    EXPECT_FLOAT_EQ(30.0f, pCamCtrlMgr->m_Work->interpDuration);
}

// A cancel in step 70 skips motion 5: the camera returns to the rail at frame 770 of
// motion 3, eased, and both branches meet at step 73.
TEST_F(BossStageSt45Test, ACancelInTheSecondWindowSkipsMotionFive)
{
    CBossStage_St4* s = Start4();
    ASSERT_NE(nullptr, s);
    RunTo(ST04BLOCK0102A, 3000);
    BossMgr_BossAttackCancel();
    Frames(1);
    EXPECT_EQ(CAMCTRL_MODE_MOTION_ENMLOCK, Mode());
    RunTo(ST04BLOCK0102C);
    EXPECT_FLOAT_EQ(Len(3), CamLength()) << "no motion 5";
    EXPECT_EQ(0, s->m_bAttackCancelReq);
    RunTo(ST04BLOCK0102D);
    EXPECT_GE(CamFrame(), 770.0f);
    EXPECT_EQ(CAMCTRL_MODE_MOTION, Mode());
    EXPECT_EQ(1, pCamCtrlMgr->m_Work->interpolating);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 5}), Layout());
}

// A request that comes before step 82 lets it pass at once; step 83 clears it, so
// the waits of steps 85 and 87 each need one of their own.
TEST_F(BossStageSt45Test, EachWaitNeedsItsOwnNextBlockRequest)
{
    CBossStage_St4* s = Start4();
    ASSERT_NE(nullptr, s);
    Frames(1);
    s->m_StepID = ST04BLOCK0202A;
    pCamCtrlMgr->SetCamMotion(BOSSSTAGE4_CAMERA_BANK, 7, 0, 0.0f, nullptr, 0);
    pCamCtrlMgr->SetCamMotionFrame(470.0f, 0, 0.0f);
    BossMgr_ReqNextBlock();
    RunTo(ST04BLOCK0302, 400);
    EXPECT_EQ(0, s->m_bNextBlockReq);
    Frames(60);
    EXPECT_EQ(ST04BLOCK0302, s->m_StepID);
    BossMgr_ReqNextBlock();
    RunTo(ST04BLOCK0304, 400);
    Frames(60);
    EXPECT_EQ(ST04BLOCK0304, s->m_StepID);
    BossMgr_ReqNextBlock();
    Frames(1);
    EXPECT_EQ(ST04BLOCK03B, s->m_StepID);
}

// The attack may be cancelled in steps 67, 70, 76, 80, 85 and 87 only; the catch
// always; the reports set the script's flags.
TEST_F(BossStageSt45Test, TheCancelWindowFollowsTheStep)
{
    CBossStage_St4* s = Start4();
    ASSERT_NE(nullptr, s);
    const int open[] = {67, 70, 76, 80, 85, 87};
    for (int step = 1; step <= BOSSSTEP_NUM; ++step) {
        s->m_StepID = step;
        const bool in = std::find(std::begin(open), std::end(open), step) != std::end(open);
        EXPECT_EQ(in ? 1 : 0, BossMgr_CanBossAttackCancel()) << step;
        EXPECT_EQ(1, BossMgr_CanBossCatchCancel());
    }
    BossMgr_BossCatchCancel();
    EXPECT_EQ(1, s->m_bCatchCancelReq);
    BossMgr_BossAttackCancel();
    EXPECT_EQ(1, s->m_bAttackCancelReq);
}

// Killing the script clears the background and its collision, the props and the
// effect plays.
TEST_F(BossStageSt45Test, KillClearsTheFightsScenery)
{
    CBossStage_St4* s = Start4();
    ASSERT_NE(nullptr, s);
    Frames(1);
    ASSERT_FALSE(Layout().empty());
    CkBgcPart floor;
    floor.material = 0;
    floor.strips.push_back(CkBgcPlainStrip({{-10, 0, 10}, {10, 0, 10}, {-10, 0, -10}, {10, 0, -10}}));
    CkBgcItem item;
    item.groups = {{floor}};
    CkBgcFitBounds(item);
    ASSERT_EQ(1, frame.LoadBank(161, {CkItem("HBCL", CkBgCollisionBytes(item))}));
    const KfVectorNNGL origin = emgrkit::At(0, 0, 0);
    CBgColliMgr::CreateBgCollision(161, 0, &origin);
    ASSERT_FALSE(CBgColliMgr::ms_pList.empty());
    articles.log.clear();
    BossMgr_FinishBossStage();
    EXPECT_TRUE(Layout().empty());
    EXPECT_TRUE(CBgColliMgr::ms_pList.empty());
    EXPECT_EQ(2, std::count_if(articles.log.begin(), articles.log.end(),
                               [](const std::string& l) { return l.rfind("Vanish", 0) == 0; }));
    Frames(1);
    EXPECT_EQ(nullptr, pBossMgr->m_pScript);
}

// Stage 5: its effects from bank 186, a wait for the boss's death, the camera let go
// at 177 and the end at 187, also without camera controller.
TEST_F(BossStageSt45Test, StageFiveEndsAfterTheBossDies)
{
    std::vector<CkTrunk> trunks = {EffectKitTrunk(10.0f)};
    ASSERT_EQ(1, frame.LoadBank(BOSSSTAGE5_EFFECT_BANK, {CkEffectDataItem(EffectKitData(trunks)),
                                                         CkEffectResourceItem(EffectKitVirtual({}))}));
    // A boss of its own stands in for the stage-5 boss's life; made without effect
    // sets, so that none of its effects outlives the set the script replaces.
    pBossMgr->InitDiamante();
    boss = Make();
    ASSERT_NE(nullptr, boss);
    for (bool camera : {true, false}) {
        SCOPED_TRACE(camera);
        if (!camera) {
            pCamCtrlMgr->Kill();
            Frames(1);
            ASSERT_EQ(nullptr, pCamCtrlMgr);
        }
        boss->m_HP = 100.0f;
        BossMgr_StartBossStage(4);
        auto* s = dynamic_cast<CBossStage_St5*>(pBossMgr->m_pScript);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(ST05INIT, s->m_StepID);
        EXPECT_EQ(0, s->CanBossAttackCancel());
        EXPECT_EQ(0, s->CanBossCatchCancel());
        Frames(1);
        EXPECT_EQ(ST05MAIN, s->m_StepID);
        ASSERT_NE(nullptr, BossMgr_GetDiamantePtr(0));
        EXPECT_NE(nullptr, BossMgr_GetDiamantePtr(0)->m_dataInst);
        Frames(20);
        EXPECT_EQ(ST05MAIN, s->m_StepID);
        boss->m_HP = 0.0f;
        Frames(1);
        EXPECT_EQ(ST05ENDINIT, s->m_StepID);
        EXPECT_FLOAT_EQ(0.0f, s->m_StepTimer) << "entered in the same frame";
        if (camera)
            pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_MOTION, 0, 0.0f);
        Frames(176);
        EXPECT_EQ(0, s->m_bCameraReleased);
        Frames(1);
        EXPECT_EQ(1, s->m_bCameraReleased);
        if (camera) {
            EXPECT_EQ(CAMCTRL_MODE_NONE, Mode());
        }
        Frames(10);
        EXPECT_EQ(ST05END, s->m_StepID) << "chosen at 187";
        EXPECT_EQ(0, BossMgr_IsBossStageEnd());
        Frames(1);
        EXPECT_EQ(1, BossMgr_IsBossStageEnd()) << "set in the Post of the next frame";
        BossMgr_FinishBossStage();
        Frames(1);
    }
}
