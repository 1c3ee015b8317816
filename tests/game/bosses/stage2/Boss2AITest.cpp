// The stage-2 boss: the cancel line and gauge by state and counter; hits weighed by
// state, part, players and floor into damage, cancel, counter, messages and recoil
// (its draws on a seeded stream); the lift shake; the killing blow's route; the sound
// table's replays with their sparks, rows 4 and 5 out of order; the phases against the
// real lift script; the catch with its shake gauge; the attack holder that goes first.
#include <cmath>
#include <cstring>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage2/Boss2AI.h"
#include "game/bosses/stage2/Boss2Effect.h"
#include "game/effect/AvpDiamante.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/background/BgMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "tests/game/bosses/BossKit.h"
#include "tests/game/bosses/stage2/Boss2Kit.h"
#include "tools/contentkit/content/CkResident.h"
#include "utility/mistrel/AckTrunk.h"

namespace st2 {

constexpr float kLife = 25000.0f; // kind 34 at the operator's middle difficulty
// The game's dynamic difficulty without a game manager.
constexpr int kNoGameDifficulty = 8;

class St2BossTest : public BossTest {
protected:
    void SetUp() override
    {
        library.Open();
        BossTest::SetUp();
        EffectNeighbours_Install(&effects);
        EnvMgrInit();
        ASSERT_EQ(1, frame.LoadBank(183, BossFigureBank()));
        ASSERT_EQ(1, LoadGaugeBank());
        ASSERT_EQ(1, frame.LoadBank(ST2BOSS_GAUGE_BANK, {CkSceneItem(CkSceneBlock())}));
        ASSERT_EQ(1, frame.LoadBank(BOSSSTAGE2_BANK, LiftBank()));
        bossMgr = new CBossMgr(frame.ModeTask());
        savedSeed_ = ZellRandomSeedI(0x1234);
    }
    void TearDown() override
    {
        BossTest::TearDown();
        ZellRandomSeedI(savedSeed_);
        CBgColliMgr::DestroyBgCollisionAll();
        AddBgList.clear();
        EnvMgrExit();
        EffectNeighbours_Install(nullptr);
        library.Close();
    }

    // The effect set the script loads in its first step, without a script.
    void LoadEffects() { bossMgr->SetDiamante(0, BOSSSTAGE2_BANK, 0, 2); }
    CST2BOSSAI* Boss(int state)
    {
        SEnemyCreateParam r = enemykit::Record(ST2BOSS_TYPE, state);
        r.m_Pos[0] = 1.0f, r.m_Pos[1] = 2.0f, r.m_Pos[2] = 3.0f;
        auto* b = new CST2BOSSAI(frame.ModeTask(), &r, &slot);
        players.log.clear();
        return b;
    }
    int LiveEffects(const CST2BOSSAI* b) const
    {
        int n = 0;
        for (CTrunk* t : b->m_pHitEffect)
            n += t != nullptr;
        return n;
    }
    // Frames until the predicate holds (at most `limit`); the frames run.
    template <class F>
    int RunUntil(F done, int limit = 2000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return i;
            frame.Frame();
        }
        return -1;
    }

    EffectKitLibrary library;
    ScriptedEffectNeighbours effects;
    CBossMgr* bossMgr = nullptr;

private:
    uint64_t savedSeed_ = 0;
};

TEST_F(St2BossTest, CancelLineAndGaugeByStateAndCounter)
{
    struct Case {
        int state, n;
        float hp;
        float line; // fraction, -1: unchanged
        float cancel; // -1: unchanged
        int n2;
    };
    const Case cases[] = {
        {ST2BOSS_AREA01A, 0, kLife, 0.4f, 15000.0f, 1},
        {ST2BOSS_AREA01A, 2, kLife, 0.796f, 5100.0f, 2},
        {ST2BOSS_AREA02, 1, kLife, 0.4f, 15000.0f, 1},
        {ST2BOSS_AREA02, 0, kLife, 0.208f, 19800.0f, 0},
        {ST2BOSS_AREA03, 0, kLife, 0.2f, 20000.0f, 2},
        {ST2BOSS_AREA03, 3, kLife, 0.784f, 5400.0f, 3},
        {ST2BOSS_AREA04, 2, kLife, 0.2f, 20000.0f, 2},
        {ST2BOSS_AREA04, 3, 12000.0f, 0.4f, 2000.0f, 3},
        // At or below the line only the marker moves.
        {ST2BOSS_AREA04, 2, 4000.0f, 0.2f, -1.0f, 2},
        {ST2BOSS_AREA04, 0, kLife, -1.0f, -1.0f, 0},
        {ST2BOSS_AREA00_2, 2, kLife, -1.0f, -1.0f, 2},
    };
    CST2BOSSAI* b = Boss(ST2BOSS_AREA00_1);
    ASSERT_FLOAT_EQ(kLife, b->m_MaxHP);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "state " << k.state << " n " << k.n << " hp " << k.hp);
        b->m_HP = k.hp;
        b->m_CancelCount = k.n;
        b->m_CancelLine = 0.5f;
        b->m_CancelHp = b->m_CancelHpMax = 7.0f;
        b->m_CancelSuccess = 1;
        b->SetNextCancelGauge(k.state);
        EXPECT_NEAR(k.line < 0.0f ? 0.5f : k.line, b->m_CancelLine, 1e-5);
        EXPECT_NEAR(k.cancel < 0.0f ? 7.0f : k.cancel, b->m_CancelHp, 0.05);
        EXPECT_FLOAT_EQ(b->m_CancelHp, b->m_CancelHpMax);
        EXPECT_EQ(k.cancel < 0.0f ? 1 : 0, b->m_CancelSuccess);
        EXPECT_EQ(k.n2, b->m_CancelCount);
        if (k.cancel >= 0.0f) {
            EXPECT_FLOAT_EQ(k.hp, b->m_DispHpFloor);
        }
    }
}

TEST_F(St2BossTest, HitsAreWeighedByStatePartPlayersAndFloor)
{
    ASSERT_EQ(kNoGameDifficulty, GmMgr_GetGameDifficulty());
    struct Case {
        const char* what;
        int state, sub, part, off, players;
        float floor, cancel; // cancel left of a gauge of 1000
        int cancelled;
        float lost, cancel2;
        int n2, cancelled2, recoil;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"body, ground, one player", ST2BOSS_AREA01A, 2, 5, 0, 0, 0.0f, 1000.0f, 0, 11.0f, 989.0f, 2, 0, 0,
         {"0 9 0", "0 0 0"}},
        {"body, ground's second table, two", ST2BOSS_AREA01A, 5, 5, 0, 2, 0.0f, 1000.0f, 0, 6.5f, 993.5f, 2, 0, 0,
         {"0 9 0", "0 0 0"}},
        {"weak point on the lift", ST2BOSS_AREA02, 11, 49, 0, 0, 0.0f, 1000.0f, 0, 102.0f, 898.0f, 2, 0, 1,
         {"0 9 0", "0 0 0"}},
        {"a blast empties the gauge: +1 at most", ST2BOSS_AREA04, 24, -1, 0, 2, 0.0f, 1000.0f, 0, 1001.0f, 0.0f,
         1, 1, 0, {"0 0 0"}},
        {"the weak hit that empties it recoils not", ST2BOSS_AREA03, 18, 49, 0, 0, 0.0f, 50.0f, 0, 51.0f, 0.0f, 1,
         1, 0, {"0 9 0", "0 0 0"}},
        {"floor 0.75 stops a blast at a quarter", ST2BOSS_AREA02, 11, -1, 0, 0, 0.75f, 1000.0f, 0, 250.0f, 750.0f,
         2, 0, 0, {"0 0 0"}},
        {"at the floor: no damage, message 9 and recoil", ST2BOSS_AREA03, 18, 49, 0, 0, 0.75f, 750.0f, 0, 0.0f,
         750.0f, 2, 0, 1, {"0 9 0"}},
        {"at the floor a blast says nothing", ST2BOSS_AREA03, 18, -1, 0, 0, 0.75f, 750.0f, 0, 0.0f, 750.0f, 2, 0, 0,
         {}},
        {"already cancelled, weak: recoil", ST2BOSS_AREA04, 24, 49, 0, 0, 0.0f, 0.0f, 1, 1.0f, 0.0f, 2, 1, 1,
         {"0 9 0", "0 0 0"}},
        {"damage off", ST2BOSS_AREA01A, 8, 49, 1, 0, 0.0f, 1000.0f, 0, 0.0f, 1000.0f, 2, 0, 0, {}},
        {"no table outside the fight", ST2BOSS_AREA00_1, 0, 5, 0, 2, 0.0f, 1000.0f, 0, 10.0f, 990.0f, 2, 0, 0,
         {"0 9 0", "0 0 0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CST2BOSSAI* b = Boss(ST2BOSS_AREA00_1);
        b->m_State = k.state;
        b->m_SubStep = k.sub;
        b->m_bDamageOff = k.off;
        b->m_CancelFloor = k.floor;
        b->m_CancelHpMax = 1000.0f;
        b->m_CancelHp = k.cancel;
        b->m_CancelCount = 2;
        b->m_bCancelled = k.cancelled;
        b->m_CancelSuccess = k.cancelled;
        players.now = k.players;
        HitMsgParam hit = HitMsg().Part(k.part).Get();
        b->ColliHitMsg(&hit);
        EXPECT_NEAR(k.lost, kLife - b->m_HP, 0.01);
        EXPECT_NEAR(k.cancel2, b->m_CancelHp, 0.01);
        EXPECT_EQ(k.n2, b->m_CancelCount);
        EXPECT_EQ(k.cancelled2, b->m_bCancelled);
        EXPECT_FLOAT_EQ(k.recoil ? 10.0f : 0.0f, b->m_RecoilTimer);
        EXPECT_EQ(k.messages, players.Take());
        b->Kill();
        frame.Frame();
    }
}

TEST_F(St2BossTest, RecoilDrawsFourAnglesAfterTheHitSoundsDraw)
{
    CST2BOSSAI* b = Boss(ST2BOSS_AREA00_1);
    b->m_State = ST2BOSS_AREA03;
    b->m_bDamageOff = 0;
    b->m_CancelHp = b->m_CancelHpMax = 1000.0f;
    uint64_t stream = ZellRandomSeedI(0xC0FFEE);
    ZellRandomSeedI(stream);
    HitMsgParam hit = HitMsg().Part(49).Get();
    b->ColliHitMsg(&hit);
    ZellRandomStep(&stream); // the hit sound's draw comes first
    const int want[4] = {int(ZellRandomStep(&stream) % 8192) + 4096, int(ZellRandomStep(&stream) % 4096) - 2048,
                         int(ZellRandomStep(&stream) % 1024) + 1024, int(ZellRandomStep(&stream) % 1536) - 768};
    EXPECT_EQ(std::vector<int>(want, want + 4), std::vector<int>(b->m_RecoilAngle, b->m_RecoilAngle + 4));
    EXPECT_FLOAT_EQ(1.0f, b->m_RecoilAmount);
    // Not again while the timer is above 5: the angles and the stream stay.
    b->m_RecoilTimer = 6.0f;
    b->ColliHitMsg(&hit);
    ZellRandomStep(&stream);
    EXPECT_EQ(want[0], b->m_RecoilAngle[0]);
    EXPECT_EQ(stream, ZellRandomSeedI(stream));
    // The recoil fades by a tenth a frame and stops below 0.01.
    b->m_RecoilAmount = 0.0105f;
    frame.Frame();
    EXPECT_FLOAT_EQ(0.0f, b->m_RecoilAmount);
}

TEST_F(St2BossTest, OnlyPartsFourAndSevenShakeTheLift)
{
    struct Case {
        int state, part;
        float before, after;
    };
    const Case cases[] = {
        {ST2BOSS_AREA02, 4, 0.0f, 15.0f}, {ST2BOSS_AREA02, 7, 7.0f, 15.0f}, {ST2BOSS_AREA02, 7, 8.0f, 8.0f},
        {ST2BOSS_AREA02, -1, 0.0f, 0.0f}, {ST2BOSS_AREA02, 5, 0.0f, 0.0f},  {ST2BOSS_AREA03, 4, 0.0f, 0.0f},
    };
    CST2BOSSAI* b = Boss(ST2BOSS_AREA00_1);
    for (const Case& k : cases) {
        for (int off : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "state " << k.state << " part " << k.part << " off " << off);
            b->m_State = k.state;
            b->m_bDamageOff = off;
            b->m_LiftShakeTimer = k.before;
            b->m_CancelHp = b->m_CancelHpMax = 1000.0f;
            HitMsgParam hit = HitMsg().Part(k.part).Get();
            b->ColliHitMsg(&hit);
            EXPECT_FLOAT_EQ(k.after, b->m_LiftShakeTimer);
        }
    }
}

TEST_F(St2BossTest, TheKillingBlowSetsTheRouteByItsPlayer)
{
    new CEvtMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pEvtMgr);
    for (int player : {1, 0}) {
        CST2BOSSAI* b = Boss(ST2BOSS_AREA00_1);
        b->m_State = ST2BOSS_AREA04;
        b->m_bDamageOff = 0;
        b->m_CancelHp = b->m_CancelHpMax = 1000.0f;
        b->m_HP = 5.0f;
        pEvtMgr->SetVar(EVTMGR_VAR_ROUTE, 0);
        HitMsgParam hit = HitMsg().Part(5).Owner(player).Get();
        b->ColliHitMsg(&hit);
        EXPECT_EQ(0.0f, b->m_HP);
        EXPECT_EQ(player == 0 ? 291 : 292, pEvtMgr->GetVar(EVTMGR_VAR_ROUTE));
        EXPECT_EQ(ST2BOSS_DEAD, b->m_ReqState);
        b->Kill();
        frame.Frame();
    }
}

TEST_F(St2BossTest, HitsStartTheirSparksInTwentySlots)
{
    LoadEffects();
    CST2BOSSAI* b = Boss(ST2BOSS_AREA00_1);
    b->m_State = ST2BOSS_AREA01A;
    b->m_bDamageOff = 0;
    b->m_CancelHp = b->m_CancelHpMax = 1.0e6f;
    HitMsgParam body = HitMsg().Part(5).At(1.0f, 2.0f, 3.0f).Dir(1.0f, 0.0f, 0.0f).Get();
    for (int i = 0; i < 25; ++i)
        b->ColliHitMsg(&body);
    EXPECT_EQ(ST2BOSS_HIT_EFFECT_NUM, LiveEffects(b));
    EXPECT_NEAR(25 * 11.0f, kLife - b->m_HP, 0.01); // a full set of slots spares the damage
    EXPECT_FLOAT_EQ(1.0f, b->m_HitEffectMatrix[0].m[12]);
    EXPECT_FLOAT_EQ(3.0f, b->m_HitEffectMatrix[0].m[14]);
    // Turned to the shot: the spark's z axis runs along the shot's x.
    EXPECT_NEAR(1.0f, b->m_HitEffectMatrix[0].m[8], 1e-4);
    // A body hit's spark is short: its slots are free again once it has run.
    RunUntil([&] { return LiveEffects(b) == 0; }, int(kShortTrunk) + 5);
    EXPECT_EQ(0, LiveEffects(b));
}

TEST_F(St2BossTest, SoundTableRowsPlayOneEntryAFrameInTheirOrder)
{
    LoadEffects();
    struct Case {
        int motion;
        std::vector<float> frames; // motion frame of each step of the cursor
        int sparks;
    };
    const Case cases[] = {
        // 221 stands before 214: 214 and 223 follow it on the next frames.
        {4, {105, 110, 111, 221, 222, 223}, 4},
        {5, {105, 110, 111, 221, 222, 223}, 4},
        {18, {148, 150, 157}, 2},
        {19, {10, 11, 84}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "motion " << k.motion);
        CST2BOSSAI* b = Boss(ST2BOSS_AREA00_1);
        b->ChangeMotion(k.motion);
        b->m_SoundCursor = 0;
        std::vector<float> at;
        for (int i = 0; i < kBossMotionFrames[k.motion] - 2; ++i) {
            const int before = b->m_SoundCursor;
            frame.Frame();
            if (b->m_SoundCursor != before)
                at.push_back(std::round(b->GetFrameNo()));
        }
        EXPECT_EQ(k.frames, at);
        EXPECT_EQ(k.sparks, LiveEffects(b));
        b->Kill();
        frame.Frame();
    }
}

TEST_F(St2BossTest, TheCursorStopsAtARowsFifteenthEntry)
{
    CST2BOSSAI* b = Boss(ST2BOSS_AREA00_1);
    b->ChangeMotion(17);
    b->SetFrameNo(300.0f);
    b->m_SoundCursor = ST2BOSS_SOUND_ENTRIES;
    b->SndProc();
    EXPECT_EQ(ST2BOSS_SOUND_ENTRIES, b->m_SoundCursor);
    b->m_SoundCursor = 12;
    b->SetFrameNo(356.0f);
    b->SndProc();
    b->SndProc();
    EXPECT_EQ(13, b->m_SoundCursor); // the row's end
}

// The phases against the lift script: its steps and the rail camera decide.
class St2FightTest : public St2BossTest {
protected:
    void SetUp() override
    {
        St2BossTest::SetUp();
        ASSERT_EQ(1, frame.LoadBank(BOSSSTAGE2_CAMERA_BANK, CameraBank()));
        new CBgMgr(frame.ModeTask());
        cam = new CCamCtrlMgr(frame.ModeTask());
        new CEnemyMgr(frame.ModeTask());
        bossMgr->StartBossStage(1);
        script = static_cast<CBossStage_St2*>(bossMgr->m_pScript);
        frame.Frame();
        ASSERT_EQ(ST02BLOCK01A, script->m_StepID);
    }
    // The script held at a step, the camera at a frame.
    void At(int step, float cam_frame)
    {
        script->m_StepID = step;
        script->m_bNextBlockReq = 0;
        cam->SetCamMotionFrame(cam_frame, 0, 0.0f);
    }
    // The boss as the event script makes it: through the enemy manager, by its kind.
    CST2BOSSAI* Fighter(int state)
    {
        SEnemyCreateParam r = enemykit::Record(ST2BOSS_TYPE, state);
        EXPECT_EQ(1, EnemyMgr_CreateBoss(&r));
        players.log.clear();
        return dynamic_cast<CST2BOSSAI*>(pEnemyMgr->m_pBoss);
    }
    KfVectorNNGL Pos(CST2BOSSAI* b)
    {
        KfVectorNNGL p;
        b->GetBasePos(p);
        return p;
    }

    CCamCtrlMgr* cam = nullptr;
    CBossStage_St2* script = nullptr;
};

TEST_F(St2FightTest, GroundFightFollowsTheClimbOntoTheLift)
{
    CST2BOSSAI* b = Fighter(ST2BOSS_AREA01A);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(2, b->m_SubStep);
    EXPECT_EQ(8, b->m_nMotionNo);
    EXPECT_EQ(1, b->m_PointMarkerFlag);
    // The ground attack: motion 4 hurts at frame 211, then waits for the climb.
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 3; }));
    EXPECT_EQ(4, b->m_nMotionNo);
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 4; }));
    EXPECT_EQ(0, b->m_bAttackPending);
    EXPECT_FLOAT_EQ(0.06f, b->m_CancelFloor);
    script->m_Count01A = 1; // one more segment climbed
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 2; }));
    EXPECT_EQ(1, b->m_LastProgress);

    // A cancel sends it away and asks the script for the next block.
    b->m_bCancelled = 1;
    frame.Frame();
    EXPECT_EQ(8, b->m_SubStep);
    EXPECT_EQ(6, b->m_nMotionNo);
    EXPECT_EQ(1, b->m_bDamageOff);
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 9; }));
    EXPECT_EQ(1, script->m_bNextBlockReq);
    At(ST02BLOCK01A202, 180.0f);
    frame.Frame();
    EXPECT_EQ(10, b->m_SubStep);
    EXPECT_NEAR(21.009f, Pos(b).x - script->m_SegmentOffset.x, 1e-3);
    At(ST02BLOCK01B, 0.0f);
    frame.Frame();
    EXPECT_EQ(5, b->m_SubStep);
    EXPECT_EQ(0, b->m_bDamageOff);
    EXPECT_EQ(1, b->m_CancelDispFlag);
    // Cancelled once more in block 01B: the lift is boarded at frame 140 of block 02's end.
    b->m_bCancelled = 1;
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 9; }));
    At(ST02BLOCK0201, 0.0f);
    frame.Frame();
    EXPECT_EQ(10, b->m_SubStep);
    At(ST02BLOCK0202, 138.0f); // the camera steps once before the boss looks
    frame.Frame();
    EXPECT_EQ(ST2BOSS_AREA01A, b->m_State);
    At(ST02BLOCK0202, 141.0f);
    frame.Frame();
    frame.Frame();
    EXPECT_EQ(ST2BOSS_AREA02, b->m_State);
    EXPECT_EQ(11, b->m_SubStep);
    EXPECT_FLOAT_EQ(0.001f, b->m_CamWeight);

    // On the lift: at frame 95 of motion 10 the lift breaks, then it rides along.
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 13; }));
    EXPECT_EQ(BOSSSTAGE2_LIFT_MESH_BROKEN, script->m_LiftCollisionItem);
    frame.Frame();
    KfMatrixNNGL lift;
    BossMgr_GetBossStageParam(BOSSSTAGE2_PARAM_LIFT_MATRIX, &lift);
    EXPECT_NEAR(lift.m[13] - 27.2197f, Pos(b).y, 0.5f);
    At(ST02BLOCK0401, 0.0f);
    frame.Frame();
    frame.Frame();
    EXPECT_EQ(ST2BOSS_AREA03, b->m_State);
    EXPECT_FLOAT_EQ(1.0f, b->m_CamWeight);
}

TEST_F(St2FightTest, TheCatchFillsTheShakeGaugeAndTheLastStandEndsTheFight)
{
    CST2BOSSAI* b = Fighter(ST2BOSS_AREA03);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(14, b->m_SubStep);
    At(ST02BLOCK0401, 70.0f);
    frame.Frame();
    EXPECT_EQ(15, b->m_SubStep);
    EXPECT_EQ(0, b->m_bDamageOff);
    // Four loops of motion 16, then the break with the props' three messages.
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 16; }));
    EXPECT_EQ(17, b->m_nMotionNo);
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 17; }));
    EXPECT_EQ(3, b->m_ArticleMsgCount);
    ASSERT_NE(nullptr, b->m_pAttackHolder);
    EXPECT_NE(nullptr, b->m_pAttackHolder->m_trunk);
    // From frame 60 the gauge appears; held at 0 until the catch.
    EXPECT_LT(0, RunUntil([&] { return b->m_bShakeGaugeShown == 1; }));
    EXPECT_EQ(2, b->m_ShakeGauge.GetAnimBankNo()); // not the ratio class of its own banks
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 18; }));
    EXPECT_EQ(std::vector<std::string>{"2 10 0"}, players.Take());
    EXPECT_EQ(1, b->m_bCatchActive);
    EXPECT_EQ(1, b->m_bCatching);
    // Nobody shakes (no player manager: rate 0): the gauge stands full.
    EXPECT_LT(0, RunUntil([&] { return b->m_ShakeGauge.GetAnimBankNo() == 3; }));
    frame.Frame();
    EXPECT_FLOAT_EQ(float(b->m_ShakeGauge.GetEndFrame()), b->m_ShakeGauge.GetFrame());

    // Shaken free: the holder's branches, no floor, the gauge hidden.
    b->m_CancelFloor = 0.25f;
    b->ReleaseCatchMsg();
    EXPECT_FLOAT_EQ(0.0f, b->m_CancelFloor);
    EXPECT_EQ(0, b->m_bShakeGaugeShown);

    // The script's last stand: the holder goes with the phase, the catch is ended.
    At(ST02BLOCK0502, 0.0f);
    frame.Frame();
    frame.Frame();
    EXPECT_EQ(ST2BOSS_AREA04, b->m_State);
    EXPECT_EQ(nullptr, b->m_pAttackHolder);
    EXPECT_EQ(std::vector<std::string>{"2 11 0"}, players.Take());

    // Killed: the death motion ends the fight.
    b->m_HP = 1.0f;
    b->m_CancelHp = b->m_CancelHpMax = 1000.0f;
    b->m_bDamageOff = 0;
    HitMsgParam hit = HitMsg().Part(5).Get();
    b->ColliHitMsg(&hit);
    frame.Frame();
    EXPECT_EQ(ST2BOSS_DEAD, b->m_State);
    EXPECT_EQ(0, BossMgr_IsBossStageEnd());
    EXPECT_LT(0, RunUntil([&] { return BossMgr_IsBossStageEnd() == 1; }));
}

TEST_F(St2BossTest, TheAttackHolderForgetsItselfWhenItsFightEnds)
{
    LoadEffects();
    CST2BOSSAI* b = Boss(ST2BOSS_AREA03);
    b->m_pAttackHolder = new CST2BOSSACR_ATTACK(b, &b->m_DrawMatrix, b->m_pTarget, &b->m_pAttackHolder);
    ASSERT_NE(nullptr, b->m_pAttackHolder->m_trunk);
    frame.Frame();
    ASSERT_NE(nullptr, b->m_pAttackHolder);
    // A script that has ended: every holder kills itself at the end of the frame.
    bossMgr->StartBossStage(1);
    bossMgr->m_pScript->m_bEnd = 1;
    frame.Frame();
    EXPECT_EQ(nullptr, b->m_pAttackHolder);
    // What touched it since finds nothing.
    b->m_SubStep = 18;
    b->ReleaseCatchMsg();
    b->m_State = ST2BOSS_AREA03;
    b->SetState(ST2BOSS_AREA04, STATELV_BOSS);
    frame.Frame();
    EXPECT_EQ(ST2BOSS_AREA04, b->m_State);
}

// The boss's stand-in figure bank: its motions carry the phases (the ground attack
// comes round) and its hit shapes load for kind 34.
TEST_F(St2BossTest, TheFigureBankCarriesTheBoss)
{
    CkBank figure = CkSt2BossFigureBank();
    for (CkItem& item : figure.lists[0])
        if (item.Tag() == "HTEX" || item.Tag() == "HTTB")
            item = CkEmptyItem(); // the pictures want a display
    ASSERT_EQ(1, frame.LoadBank(figure));
    CCollisionFileManage::Create(CK_ST2BOSS_BANK, CK_ST2BOSS_COLLISION, ST2BOSS_TYPE);
    int shapes = 0;
    EXPECT_NE(nullptr, CCollisionFileManage::GetPtr(ST2BOSS_TYPE, &shapes));
    EXPECT_EQ(4, shapes);
    CST2BOSSAI* b = Boss(ST2BOSS_AREA01A);
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 3; }, 400));
    EXPECT_LT(0, RunUntil([&] { return b->m_SubStep == 4; }, 400));
    EXPECT_EQ(0, b->m_bAttackPending); // its frame 211 was reached
    CCollisionFileManage::DestroyAll();
}

} // namespace st2
