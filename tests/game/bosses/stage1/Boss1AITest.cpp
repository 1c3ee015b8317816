// The stage-1 boss over a fight script whose step the test sets and a rail camera
// whose frame the test sets: creation and the first states; the playlists' timings,
// actions and chain; hits weighed by kind, part, players, block, weak point and gauge
// into damage, gauge, cancel and messages; the grenade windows with the swallow and its
// return; the probes it queues and removes; the slaver's slot; the death scene.
#include <cmath>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage1/Boss1AI.h"
#include "game/bosses/stage1/Boss1Effect.h"
#include "game/bosses/stage1/BossStage1.h"
#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyHit.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyObject3D.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/HyNullTextures.h"
#include "tests/fixtures/RecordingSoundMgr.h"
#include "tests/game/bosses/BossKit.h"
#include "tools/contentkit/content/CkBoss1.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace st1b {

constexpr int kNodes = 164;
constexpr int kMotionFrames = 100;
constexpr int kCameraFrames = 1200;
// The game's dynamic difficulty without a game manager.
constexpr int kNoGameDifficulty = 8;

// Bank 182: the cloth pieces at items 0 to 6 (with the nodes their joints reach), the
// figure at 7, motions at 12 to 44.
std::vector<CkItem> St1BossBank()
{
    std::vector<CkItem> items;
    for (int i = 0; i <= 44; ++i) {
        if (i >= 12)
            items.push_back(CkItem("HMOT", CkMotionImage(kNodes, 0, kMotionFrames)));
        else
            items.push_back(CkItem("HMDL", CkModelImage(CkFigureDesc{i < CK_ST1BOSS_PIECES ? CK_ST1BOSS_PIECE_NODES[i]
                                                                    : i == 7 ? kNodes : 15, {}, 0.6f})));
    }
    return items;
}

class St1BossTest : public BossTest {
protected:
    void SetUp() override
    {
        BossTest::SetUp();
        sound.Open();
        ASSERT_EQ(1, LoadGaugeBank());
        ASSERT_EQ(1, frame.LoadBank(ST1BOSS_BANK, St1BossBank()));
        ASSERT_EQ(1, frame.LoadBank(ST1BOSS_CAMERA_BANK, {CkItem("HCAM", CkCameraImage(8.0f, 2.0f, kCameraFrames))}));
        new_CamCtrlMgr(frame.ModeTask());
        pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
        ASSERT_EQ(1, pCamCtrlMgr->SetCamMotion(ST1BOSS_CAMERA_BANK, 0, 0, 0.0f, nullptr, 0));
        ScriptedBossStage::sink = &fightLog;
        script = fight.Start(frame.ModeTask());
        ASSERT_NE(nullptr, script);
    }
    void TearDown() override
    {
        BossTest::TearDown();
        sound.Close();
        ScriptedBossStage::sink = nullptr;
    }

    void Camera(float at) { ASSERT_EQ(1, CamCtrlMgr_SetCamMotionFrame(at, 0, 0.0f)); }
    CST1BOSSAI* Boss(int state = ST1BOSS_WAIT)
    {
        SEnemyCreateParam r = enemykit::Record(ST1BOSS_TYPE, state);
        auto* b = new CST1BOSSAI(frame.ModeTask(), &r, &slot);
        players.log.clear();
        fightLog.clear();
        return b;
    }
    // The boss in an area at a block and step.
    void InArea(CST1BOSSAI* b, int state, int block, int step)
    {
        b->m_State = state;
        b->m_BlockNo = block;
        script->m_StepID = step;
    }
    static int Children(const MlTask* t)
    {
        int n = 0;
        for (const MlTask* c = t->GetChild(); c; c = c->GetNext())
            n += !c->IsKilled();
        return n;
    }
    template <class T>
    static int ChildrenOf(const MlTask* t)
    {
        int n = 0;
        for (const MlTask* c = t->GetChild(); c; c = c->GetNext())
            n += !c->IsKilled() && dynamic_cast<const T*>(c) != nullptr;
        return n;
    }

    RecordingSoundMgr sound;
    FakeBossFight fight;
    ScriptedBossStage* script = nullptr;
    std::vector<std::string> fightLog;
};


TEST_F(St1BossTest, CreationEnablesAndWalksIntoTheIdlePose)
{
    EXPECT_EQ(0, CST1BOSSAIMgr_GetMouthPos().x + CST1BOSSAIMgr_GetMouthPos().y + CST1BOSSAIMgr_GetMouthPos().z);
    EXPECT_EQ(0, CST1BOSSAIMgr_IsEatSubweapon(0.5f, 0, 0));
    Camera(40.0f);
    CST1BOSSAI* b = Boss();
    // The live boss answers the grenade: its mouth is node 116.
    KfVectorNNGL mouth;
    b->GetNodePos(mouth, ST1BOSS_MOUTH_NODE);
    EXPECT_FLOAT_EQ(mouth.y, CST1BOSSAIMgr_GetMouthPos().y);
    EXPECT_NE(0.0f, mouth.y);
    EXPECT_EQ(b, CST1BOSSAI::ms_pCST1BOSSAI);
    EXPECT_EQ(0, b->m_Disabled);
    EXPECT_EQ(0, b->m_HpDispFlag);
    const float rate = Difficulty_GetBossHPRate();
    EXPECT_FLOAT_EQ(50.0f * rate, b->m_CancelAmount);
    EXPECT_FLOAT_EQ(250.0f * rate, b->m_CancelScale);
    // Armed with factor 4: the whole gauge, the line at 4 x 0.2 of the life.
    EXPECT_FLOAT_EQ(b->m_CancelAmount, b->m_CancelHp);
    EXPECT_FLOAT_EQ(0.8f, b->m_CancelLine);
    EXPECT_EQ(1, b->m_Immortal);
    EXPECT_FLOAT_EQ(40.0f, b->m_MotionStart);
    EXPECT_EQ(ST1BOSS_PRESTART, b->m_ReqState);

    frame.Frame();
    EXPECT_EQ(ST1BOSS_PRESTART, b->m_State);
    EXPECT_EQ(42, b->m_MotionNo);
    EXPECT_EQ(1, b->m_Sound.m_bChainPlaying || b->m_Sound.m_bNoHandle);
    EXPECT_NEAR(5.3582f, b->m_Pos.x, 1e-4);
    EXPECT_NEAR(-217.7553f, b->m_Pos.z, 1e-4);
    // Block 01 starts the first area.
    script->m_StepID = ST01ABLOCK0101;
    frame.Frame();
    EXPECT_EQ(ST1BOSS_AREA01, b->m_State);
    EXPECT_EQ(0, b->m_BlockNo);
    delete b;
    EXPECT_EQ(nullptr, CST1BOSSAI::ms_pCST1BOSSAI);
}

// Each row: the previous motion's bookkeeping, the camera frame and the row; what
// starts and where on the timeline.
TEST_F(St1BossTest, PlaylistRowsStartTheirMotionOnTheCameraTimeline)
{
    struct Case {
        const char* what;
        St1BossMotionRow row;
        float camera, start;
        int loops;
        float frame; // where the new motion starts, -1 nothing started
        float start2;
        int loopCount; // of the new motion: 1 plays once
    };
    const Case cases[] = {
        {"continue after two runs", {42, -1, 0, 3}, 260.0f, 50.0f, 2, 10.0f, 250.0f, 0},
        {"continue from frame 0", {19, -1, 1, 1}, 260.0f, 50.0f, 2, 0.0f, 250.0f, 0},
        {"camera timed", {26, 10, 2, 1}, 690.0f, 50.0f, 1, 60.0f, 690.0f, 0},
        {"timeline from 0", {42, -1, 2000, 100}, 500.0f, 50.0f, 1, 0.0f, 0.0f, 0},
        {"once", {18, 1, 3000, 1}, 180.0f, 50.0f, 1, 30.0f, 150.0f, 1},
        {"before its start: frame 0", {16, 0, 0, 1}, 120.0f, 50.0f, 1, 0.0f, 150.0f, 0},
        {"past its end: frame 0", {16, 0, 0, 1}, 400.0f, 50.0f, 1, 0.0f, 150.0f, 0},
        {"unknown timing", {16, -1, 7, 1}, 400.0f, 50.0f, 1, -1.0f, 50.0f, 0},
    };
    CST1BOSSAI* b = Boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->ChangeMotion(44, 0, 0.0f, 1.0f, -1, 0);
        b->m_MotionNo = 44;
        b->m_MotionStart = c.start;
        b->m_MotionLoops = c.loops;
        b->m_CamFrame = c.camera;
        const St1BossMotionRow list[] = {c.row, {-1, -1, 0, -1}};
        b->m_pMotionRow = list;
        EXPECT_EQ(0, b->SetMotionManage());
        EXPECT_EQ(list + 1, b->m_pMotionRow);
        if (c.frame < 0.0f) {
            EXPECT_EQ(44, b->m_MotionNo);
        } else {
            EXPECT_EQ(c.row.motion, b->m_MotionNo);
            EXPECT_NEAR(c.frame, b->GetFrameNo(), 1e-3);
            EXPECT_EQ(c.loopCount, b->m_Main.m_nLoopCount);
        }
        EXPECT_FLOAT_EQ(c.start2, b->m_MotionStart);
        EXPECT_EQ(1, b->SetMotionManage()); // the end row starts nothing
        EXPECT_EQ(list + 1, b->m_pMotionRow);
    }
}

TEST_F(St1BossTest, PlaylistActionsStartTheirHoldersAndTheSlaverForgetsItself)
{
    CST1BOSSAI* b = Boss();
    b->m_CamFrame = 0.0f;
    const St1BossMotionRow list[] = {{16, 0, 1, 1}, {17, 2, 1, 1}, {18, 1, 1, 1}, {25, 40, 1, 1}, {-1, -1, 0, -1}};
    b->m_pMotionRow = list;
    const int before = Children(b);
    b->SetMotionManage();
    EXPECT_EQ(1, ChildrenOf<CST1BOSSACR_BREATH01>(b));
    b->SetMotionManage();
    ASSERT_NE(nullptr, CST1BOSSAI::spSlaver);
    EXPECT_EQ(1, ChildrenOf<CST1BOSSACR_SLAVER>(b));
    b->SetMotionManage();
    EXPECT_EQ(1, ChildrenOf<CST1BOSSACR_BREATH02>(b));
    b->SetMotionManage();
    EXPECT_EQ(1, ChildrenOf<CST1BOSSACR_DROPKICK>(b));
    EXPECT_EQ(1, ChildrenOf<CST1BOSSACR_FOOTSTAMP>(b));
    EXPECT_EQ(before + 5, Children(b));
    // A slaver that goes by itself empties the boss's slot, so nobody kills it again.
    CST1BOSSACR_SLAVER* s = CST1BOSSAI::spSlaver;
    s->Kill();
    frame.Frame();
    EXPECT_EQ(nullptr, CST1BOSSAI::spSlaver);
    b->OffAcrSlaver(); // nothing left to kill
    // A remembered one is killed by the boss.
    b->m_pMotionRow = list + 1;
    b->SetMotionManage();
    ASSERT_NE(nullptr, CST1BOSSAI::spSlaver);
    b->OffAcrSlaver();
    EXPECT_EQ(nullptr, CST1BOSSAI::spSlaver);
    EXPECT_EQ(0, ChildrenOf<CST1BOSSACR_SLAVER>(b));
}

TEST_F(St1BossTest, ChainSoundFollowsTheMotion)
{
    CST1BOSSAI* b = Boss();
    if (b->m_Sound.m_bNoHandle)
        GTEST_SKIP() << "no sound handle";
    const struct {
        int motion;
        int chain;
    } cases[] = {{42, 1}, {17, 0}, {44, 1}, {31, 0}, {40, 1}, {30, 0}};
    for (const auto& c : cases) {
        const St1BossMotionRow list[] = {{c.motion, -1, 1, 1}, {-1, -1, 0, -1}};
        b->m_pMotionRow = list;
        b->SetMotionManage();
        EXPECT_EQ(c.chain, b->m_Sound.m_bChainPlaying) << c.motion;
    }
}

// (kind, part, players, block, weak point, gauge left, step) -> damage, gauge, cancel.
TEST_F(St1BossTest, HitsAreWeighedIntoDamageGaugeAndCancel)
{
    const float full = 50.0f * Difficulty_GetBossHPRate();
    const float v1 = St1BossVitalTbl[0][0][kNoGameDifficulty];   // 1.4
    const float v2g2 = St1BossVitalTbl[1][2][kNoGameDifficulty]; // 1.9
    struct Case {
        const char* what;
        int kind, part, players, block;
        bool open;
        float gauge;
        int step;
        float damage, gauge2;
        bool cancelled;
    };
    const Case cases[] = {
        {"typed shot ignored", HITMSG_FICTITIOUS, 111, 0, 0, true, full, ST01ABLOCK0101, 0.0f, full, false},
        {"weak point, open", HITMSG_SHOT, 111, 0, 0, true, full, ST01ABLOCK0101, v1, full - v1, false},
        {"weak point, closed", HITMSG_SHOT, 111, 0, 0, false, full, ST01ABLOCK0101, v1 / 15.0f, full - v1 / 15.0f,
         false},
        {"body, open", HITMSG_SHOT, 40, 0, 0, true, full, ST01ABLOCK0101, v1 / 15.0f, full - v1 / 15.0f, false},
        {"both players, group 2", HITMSG_SHOT, 111, 2, 2, true, full, ST01ABLOCK0301, v2g2, full - v2g2, false},
        {"closed: above 1", HITMSG_SHOT, 111, 0, 0, false, 1.05f, ST01ABLOCK0101, v1 / 15.0f, 1.05f - v1 / 15.0f,
         false},
        {"closed: nothing below 1", HITMSG_SHOT, 111, 0, 0, false, 0.95f, ST01ABLOCK0101, 0.0f, 0.95f, false},
        {"blast, one player", HITMSG_SHOT, HIT_PART_BLAST, 0, 0, true, full, ST01ABLOCK0101, 10.0f, full - 10.0f,
         false},
        {"blast, both", HITMSG_SHOT, HIT_PART_BLAST, 2, 0, true, full, ST01ABLOCK0101, 5.0f, full - 5.0f, false},
        {"blast, closed: down to 1", HITMSG_SHOT, HIT_PART_BLAST, 0, 0, false, 4.0f, ST01ABLOCK0101, 3.0f, 1.0f,
         false},
        {"emptied in a damage step", HITMSG_SHOT, 111, 0, 0, true, 1.0f, ST01ABLOCK0101, 1.0f, 0.0f, true},
        {"emptied outside one", HITMSG_SHOT, 111, 0, 0, true, 1.0f, ST01ABLOCK0102, 1.0f, 0.0f, false},
        {"finisher block 5", HITMSG_SHOT, 111, 0, 5, true, 1.0f, ST01ABLOCK0601, 501.0f, 0.0f, true},
        {"finisher block 8", HITMSG_SHOT, HIT_PART_BLAST, 0, 8, true, 2.0f, ST01ABLOCK0901, 502.0f, 0.0f, true},
        {"swallowed grenade", HITMSG_SHOT, HIT_PART_UNCREDITED, 0, 0, true, 7.0f, ST01ABLOCK0101, 7.0f, 0.0f, true},
        {"swallowed grenade, block 8", HITMSG_SHOT, HIT_PART_UNCREDITED, 0, 8, true, 7.0f, ST01ABLOCK0901, 507.0f,
         0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CST1BOSSAI* b = Boss();
        b->m_HP = b->m_MaxHP = 1000.0f;
        InArea(b, ST1BOSS_AREA01, c.block, c.step);
        players.now = c.players;
        b->m_CancelHp = c.gauge;
        if (c.open)
            b->OffImmortal(0);
        HitMsgParam hit{};
        hit.m_MsgKind = c.kind;
        hit.m_Owner = 1;
        hit.m_PartCode = c.part;
        hit.m_bNoPoint = 1;
        b->ColliHitMsg(&hit);
        EXPECT_NEAR(c.damage, 1000.0f - b->m_HP, 1e-4);
        EXPECT_NEAR(c.gauge2, b->m_CancelHp, 1e-4);
        EXPECT_EQ(c.gauge2 == 0.0f ? 1 : 0, b->m_CancelSuccess);
        EXPECT_EQ(c.cancelled ? 1 : 0, b->m_Cancelled);
        EXPECT_EQ(c.cancelled ? 1 : 0, int(std::count(fightLog.begin(), fightLog.end(), "BossAttackCancel")));
        if (c.cancelled) {
            EXPECT_EQ(1, b->m_Immortal);
        }
        delete b;
    }
}

TEST_F(St1BossTest, CancelledOrUnhittableBossTakesNothing)
{
    CST1BOSSAI* b = Boss();
    b->m_HP = 1000.0f;
    InArea(b, ST1BOSS_AREA01, 0, ST01ABLOCK0101);
    b->OffImmortal(0);
    HitMsgParam hit{};
    hit.m_PartCode = 111;
    hit.m_bNoPoint = 1;
    b->m_Cancelled = 1;
    b->ColliHitMsg(&hit);
    b->m_Cancelled = 0;
    b->m_bDamageEnable = 0;
    b->ColliHitMsg(&hit);
    b->m_bDamageEnable = 1;
    b->m_DrawDelay = 10.0f;
    b->m_LifeTimer = 5.0f;
    b->ColliHitMsg(&hit);
    EXPECT_FLOAT_EQ(1000.0f, b->m_HP);
    EXPECT_FLOAT_EQ(b->m_CancelAmount, b->m_CancelHp);
}

// The cancel breaks the attack motion off by its number: a flinch on the timeline, or
// down from the drop kick's walk; other motions play on.
TEST_F(St1BossTest, CancelFlinchesByMotionOntoTheAreasLine)
{
    struct Case {
        int state, motion;
        int motion2;
        float x, z;
    };
    const Case cases[] = {
        {ST1BOSS_AREA01, 17, 31, 70.0f, 5.0f},
        {ST1BOSS_AREA04, 23, 31, 3.0f, 70.0f},
        {ST1BOSS_AREA06, 44, 32, 70.0f, 5.0f},
        {ST1BOSS_AREA01, 25, 25, 3.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        CST1BOSSAI* b = Boss();
        InArea(b, c.state, 0, ST01ABLOCK0101);
        b->m_LineCoord = 70.0f;
        b->m_Pos = KfPoint(3.0f, 0.0f, 5.0f);
        b->ChangeMotion(c.motion, 0, 0.0f, 1.0f, -1, 0);
        b->m_MotionNo = c.motion;
        b->OffImmortal(0);
        b->m_CancelHp = 0.5f;
        HitMsgParam hit{};
        hit.m_PartCode = 111;
        hit.m_bNoPoint = 1;
        b->ColliHitMsg(&hit);
        ASSERT_EQ(1, b->m_Cancelled);
        EXPECT_EQ(c.motion2, b->m_MotionNo);
        EXPECT_FLOAT_EQ(c.x, b->m_Pos.x);
        EXPECT_FLOAT_EQ(c.z, b->m_Pos.z);
        if (c.motion2 == 32) {
            EXPECT_EQ(CST1BOSSAI::m_02Down + 1, b->m_pMotionRow);
        }
        delete b;
    }
}

// Shaking free of a catch, by the area that caught: the hand (its texture, 14 of the
// boss model's, back to its own look), the slaver, the weak point and the script's catch
// cancel; area 03 lets go with its release motion.
TEST_F(St1BossTest, CatchEscapeByArea)
{
    HyNullTextures textures(16);
    struct Case {
        int state;
        int hand, catchStep, areaStep, motion, cancels;
        size_t messages;
    };
    const Case cases[] = {
        {ST1BOSS_AREA01, 1, 2, 0, -1, 1, 0},
        {ST1BOSS_AREA04, 0, 2, 0, -1, 1, 0},
        {ST1BOSS_AREA03, 0, 5, 1, 29, 1, 2},
        {ST1BOSS_AREA06, 0, 5, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CST1BOSSAI* b = Boss();
        InArea(b, c.state, 0, ST01ABLOCK0102);
        b->m_CatchStep = 5;
        b->m_Cancelled = 1;
        b->OffImmortal(0);
        const St1BossMotionRow slaver[] = {{17, 2, 1, 1}, {-1, -1, 0, -1}};
        b->m_pMotionRow = slaver;
        b->SetMotionManage();
        b->m_MotionNo = -1;
        fightLog.clear();
        ASSERT_NE(nullptr, b->m_pTarget);
        b->m_pTarget->m_texture = textures.list;
        b->OffLeftHand(); // the grab's look
        b->ReleaseCatchMsg();
        EXPECT_EQ(1, b->m_CatchReleased);
        const HyTextureUnit* hand = textures.Unit(14);
        ASSERT_NE(nullptr, hand);
        EXPECT_EQ(1, hand->m_overrideFlag);
        EXPECT_EQ(c.hand ? -1 : 170, hand->m_overrideParam[0]);
        EXPECT_EQ(c.hand ? -1 : 170, hand->m_overrideParam[1]);
        EXPECT_EQ(-1, hand->m_overrideParam[2]);
        for (int other : {13, 15})
            EXPECT_EQ(0, textures.Unit(other)->m_overrideFlag) << other;
        EXPECT_EQ(c.hand == 0, CST1BOSSAI::spSlaver != nullptr);
        EXPECT_EQ(c.catchStep, b->m_CatchStep);
        EXPECT_EQ(c.areaStep, b->m_AreaStep);
        EXPECT_EQ(c.catchStep == 2 ? 0 : 1, b->m_Cancelled);
        EXPECT_EQ(c.catchStep == 2 ? 1 : 0, b->m_Immortal);
        EXPECT_EQ(c.motion, b->m_MotionNo);
        EXPECT_EQ(c.cancels, int(std::count(fightLog.begin(), fightLog.end(), "BossCatchCancel")));
        EXPECT_EQ(c.messages, players.log.size());
        b->m_pTarget->m_texture = nullptr;
        delete b;
    }
}

TEST_F(St1BossTest, KillingShotSetsTheRouteByShooter)
{
    new CEvtMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pEvtMgr);
    for (int player : {0, 1}) {
        CST1BOSSAI* b = Boss();
        InArea(b, ST1BOSS_AREA01, 0, ST01ABLOCK0102);
        pEvtMgr->SetVar(EVTMGR_VAR_ROUTE, 0);
        b->OffImmortal(0);
        b->m_HP = 0.5f;
        HitMsgParam hit{};
        hit.m_Owner = player;
        hit.m_PartCode = 111;
        hit.m_bNoPoint = 1;
        b->ColliHitMsg(&hit);
        EXPECT_EQ(player == 0 ? ST1BOSS_ROUTE_PLAYER0 : ST1BOSS_ROUTE_PLAYER1, pEvtMgr->GetVar(EVTMGR_VAR_ROUTE));
        // A kill keeps the boss in its state: the script asks for the death scene.
        EXPECT_EQ(ST1BOSS_AREA01, b->m_State);
        delete b;
    }
}

// (state, block, step, camera frame, aim) -> answer, playlist, recorded frame.
TEST_F(St1BossTest, GrenadeIsSwallowedOnlyInsideItsWindow)
{
    struct Case {
        const char* what;
        int state, block, step;
        float camera, aim;
        int eaten, motion;
        float recorded; // -1 unchanged
    };
    const Case cases[] = {
        {"area 01 block 0, early", ST1BOSS_AREA01, 0, ST01ABLOCK0101, 100.0f, 0.1f, 1, 36, 100.0f},
        {"area 01 block 0, too late", ST1BOSS_AREA01, 0, ST01ABLOCK0101, 277.0f, 0.5f, 0, -1, 277.0f},
        {"area 01 block 4, centre", ST1BOSS_AREA01, 4, ST01ABLOCK0501, 400.0f, 0.5f, 1, 34, 400.0f},
        {"area 04 block 3, left", ST1BOSS_AREA04, 3, ST01ABLOCK0401, 341.0f, 0.9f, 1, 35, 341.0f},
        {"area 04 block 7, at the edge", ST1BOSS_AREA04, 7, ST01ABLOCK0801, 340.0f, 0.5f, 0, -1, 340.0f},
        {"area 06 block 2", ST1BOSS_AREA06, 2, ST01ABLOCK0301, 200.0f, 0.5f, 1, 34, 200.0f},
        {"area 06 block 5", ST1BOSS_AREA06, 5, ST01ABLOCK0601, 348.0f, 0.5f, 1, 34, 348.0f},
        {"area 06 block 6", ST1BOSS_AREA06, 6, ST01ABLOCK0701, 358.0f, 0.5f, 1, 34, 358.0f},
        {"area 06 block 8", ST1BOSS_AREA06, 8, ST01ABLOCK0901, 528.0f, 0.5f, 1, 34, 528.0f},
        {"another block", ST1BOSS_AREA06, 6, ST01ABLOCK0301, 200.0f, 0.5f, 0, -1, 200.0f},
        {"another state", ST1BOSS_AREA04, 2, ST01ABLOCK0301, 200.0f, 0.5f, 0, -1, 200.0f},
        {"wrong step", ST1BOSS_AREA01, 0, ST01ABLOCK0102, 100.0f, 0.5f, 0, -1, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CST1BOSSAI* b = Boss();
        InArea(b, c.state, c.block, c.step);
        Camera(c.camera);
        b->m_EatTestFrame = -5.0f;
        b->m_MotionNo = 99;
        EXPECT_EQ(c.eaten, b->IsEatSubweapon(c.aim, 1, 0));
        EXPECT_EQ(1, b->m_Thrower);
        EXPECT_EQ(c.eaten ? c.motion : 99, b->m_MotionNo);
        EXPECT_FLOAT_EQ(c.recorded < 0.0f ? -5.0f : c.recorded, b->m_EatTestFrame);
        EXPECT_EQ(c.eaten, b->m_Swallowed);
        if (c.eaten) {
            EXPECT_EQ(ST1BOSS_SUBWEAPON, b->m_ReqState);
            EXPECT_EQ(1, b->m_HideReq);
            // One grenade an area.
            EXPECT_EQ(0, b->IsEatSubweapon(c.aim, 1, 0));
        }
        delete b;
    }
}

// The swallow returns 75 camera frames on, to the area it interrupted, and the
// grenade then empties the gauge with a hit of the thrower's.
TEST_F(St1BossTest, SwallowReturnsWithItsSelfHit)
{
    CST1BOSSAI* b = Boss();
    frame.Frame();
    InArea(b, ST1BOSS_AREA01, 0, ST01ABLOCK0101);
    b->m_ReqLevel = 0;
    b->m_HP = 1000.0f;
    Camera(100.0f);
    ASSERT_EQ(1, b->IsEatSubweapon(0.5f, 1, 0));
    frame.Frame();
    ASSERT_EQ(ST1BOSS_SUBWEAPON, b->m_State);
    Camera(174.0f);
    frame.Frame();
    EXPECT_EQ(ST1BOSS_SUBWEAPON, b->m_State);
    EXPECT_FLOAT_EQ(1000.0f, b->m_HP);
    Camera(175.0f);
    players.log.clear();
    frame.Frame();
    EXPECT_EQ(ST1BOSS_AREA01, b->m_State);
    EXPECT_NEAR(1000.0f - b->m_CancelAmount, b->m_HP, 1e-3);
    EXPECT_EQ(1, b->m_Cancelled);
    EXPECT_EQ(1, b->m_Immortal);
    EXPECT_EQ(1, int(std::count(fightLog.begin(), fightLog.end(), "BossAttackCancel")));
}

TEST_F(St1BossTest, GaugeHideRequestWaitsItsTimer)
{
    CST1BOSSAI* b = Boss();
    b->OffImmortal(0);
    ASSERT_EQ(1, b->m_CancelDispFlag);
    const int vanish = BossGauge_Banks(BOSSGAUGE_CANCEL_FRAME).vanish;
    b->m_HideReq = 1;
    b->m_ReqTimer = 2.0f;
    frame.SetStep(1.0f);
    b->CalcCancel();
    EXPECT_NE(vanish, b->m_CancelGaugeFrame.GetAnimBankNo());
    EXPECT_EQ(1, b->m_HideReq);
    b->CalcCancel();
    EXPECT_EQ(vanish, b->m_CancelGaugeFrame.GetAnimBankNo());
    EXPECT_EQ(0, b->m_HideReq);
}

// The boss queues its four probes once; going, it takes only its own off the queue.
TEST_F(St1BossTest, ProbesAreQueuedOnceAndOnlyTheBossesGo)
{
    new_AttackColliMgr(frame.ModeTask());
    ASSERT_NE(nullptr, g_pCAttackColliMgr);
    KfVectorNNGL other = KfPoint(1.0f, 2.0f, 3.0f);
    CAttackRequest theirs(ATKTYPE_BGPROBE, 7, &other, 8.0f);
    g_pCAttackColliMgr->ReqAttack(&theirs);
    CST1BOSSAI* b = Boss();
    g_pCAttackColliMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
    auto probes = [] {
        int n = 0;
        for (const CAttackRequest& r : g_pCAttackColliMgr->m_Request)
            n += r.m_Type == ATKTYPE_BGPROBE;
        return n;
    };
    frame.Frame();
    frame.Frame();
    EXPECT_EQ(5, probes());
    delete b;
    ASSERT_EQ(1, probes());
    EXPECT_EQ(&other, g_pCAttackColliMgr->m_Request[0].probe.pCenter);
}

// A shot with its point bleeds from the boss's own holder only on the weak point; a
// full weak-point hit plays the hit reaction in the first free blend slot, none when
// every slot is busy, and a body hit plays none.
TEST_F(St1BossTest, WeakPointHitsBleedAndFlinchInAFreeSlot)
{
    CST1BOSSAI* b = Boss();
    InArea(b, ST1BOSS_AREA01, 0, ST01ABLOCK0101);
    b->OffImmortal(0);
    HyMotion* overlay = DataMgr_GetMotion(ST1BOSS_BANK, ST1BOSS_OVERLAY_MOTION);
    ASSERT_NE(nullptr, overlay);
    HyMotion* other = DataMgr_GetMotion(ST1BOSS_BANK, 12);
    auto shoot = [b](int part) {
        HitMsgParam hit{};
        hit.m_Owner = 0;
        hit.m_PartCode = part;
        hit.m_Pos[2] = -10.0f;
        hit.m_Norm[2] = 1.0f;
        b->ColliHitMsg(&hit);
    };
    b->m_Main.m_Blend[0].m_pMotion = other;
    shoot(ST1BOSS_WEAK_PART);
    EXPECT_EQ(1, ChildrenOf<CST1BOSSACR_BLOOD>(b));
    EXPECT_EQ(other, b->m_Main.m_Blend[0].m_pMotion);
    EXPECT_EQ(overlay, b->m_Main.m_Blend[1].m_pMotion);
    EXPECT_EQ(0.0f, b->m_Main.m_Blend[1].m_fFrame);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(nullptr, b->m_Main.m_Blend[i].m_pMotion) << i;
    b->m_Cancelled = 0;
    shoot(1);
    EXPECT_EQ(1, ChildrenOf<CST1BOSSACR_BLOOD>(b)) << "the body bleeds through the shared effect";
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(nullptr, b->m_Main.m_Blend[i].m_pMotion) << i;
    for (SMotionBlendParts& slot : b->m_Main.m_Blend)
        slot.m_pMotion = other;
    b->m_Cancelled = 0;
    b->OffImmortal(0);
    const float life = b->m_HP;
    shoot(ST1BOSS_WEAK_PART);
    for (const SMotionBlendParts& slot : b->m_Main.m_Blend)
        EXPECT_EQ(other, slot.m_pMotion);
    EXPECT_LT(b->m_HP, life) << "a busy body takes the damage all the same";
    for (SMotionBlendParts& slot : b->m_Main.m_Blend)
        slot.m_pMotion = nullptr;
    delete b;
}

// The cloth hangs on the boss's nodes where the frame left them; the first frame
// prepares it once, after the boss has taken its idle pose.
TEST_F(St1BossTest, ClothHangsOnTheBossNodesAndIsPreparedOnceAFrame)
{
    CST1BOSSAI* b = Boss();
    for (CClothPiece* p : b->m_Cloth.m_pPiece)
        ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, b->m_Cloth.m_FirstFrame);
    CSwingJoint* j = b->m_Cloth.JointPiece(6)->m_pJoint[0];
    // Each frame draws three wind components for each of the 144 joints and 2 rings
    // from the math library's stream, and nothing else of the boss's frame draws there.
    const uint64_t saved = KfRandomSeed(777);
    for (int f = 0; f < 2; ++f) {
        uint64_t want = KfRandomSeed(0);
        KfRandomSeed(want);
        const uint64_t now = want;
        for (int i = 0; i < 3 * 146; ++i)
            KfRandom(1.0f);
        want = KfRandomSeed(now);
        frame.Frame();
        const uint64_t after = KfRandomSeed(0);
        KfRandomSeed(after);
        EXPECT_EQ(want, after) << "frame " << f;
        EXPECT_EQ(0, b->m_Cloth.m_FirstFrame);
        for (int k = 0; k < ST1BOSSCLOTH_PIECES; ++k) {
            KfVectorNNGL at;
            b->GetNodePos(at, CST1BOSSCLOTH::msc_iNodeNum[k]);
            EXPECT_NEAR(at.x, b->m_Cloth.m_Attach[k].m[12], 1e-3) << "piece " << k;
            EXPECT_NEAR(at.y, b->m_Cloth.m_Attach[k].m[13], 1e-3) << "piece " << k;
            EXPECT_NEAR(at.z, b->m_Cloth.m_Attach[k].m[14], 1e-3) << "piece " << k;
        }
        // Prepared from the idle pose at the start position, not from where the boss
        // was made.
        EXPECT_LT(j->m_Predict.z, -150.0f) << "frame " << f;
    }
    KfRandomSeed(saved);
}

TEST_F(St1BossTest, DeathSceneFallsAtItsFrame)
{
    CST1BOSSAI* b = Boss();
    frame.Frame();
    Camera(100.0f);
    b->SetState(ST1BOSS_EPILOGUE, 6);
    frame.Frame();
    ASSERT_EQ(ST1BOSS_EPILOGUE, b->m_State);
    EXPECT_EQ(30, b->m_MotionNo);
    EXPECT_EQ(1, b->m_Main.m_nLoopCount);
    EXPECT_NEAR(-2.3575f, b->m_Pos.x, 1e-4);
    EXPECT_EQ(0, b->m_DownPlayed);
    Camera(270.0f);
    frame.Frame();
    EXPECT_EQ(1, b->m_DownPlayed);
}

} // namespace st1b
