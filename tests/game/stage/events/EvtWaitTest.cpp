// The waits and conditions of the script commands against the managers they ask: the
// enemy manager's live zako, the camera controller's modes, the job queue; their
// skipping forms; and the scene start, data-bank and system commands.
#include <gtest/gtest.h>

#include <string>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/GameStageBankTable.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/enemy/EnemyMgrKit.h"
#include "tests/game/stage/events/EventKit.h"
#include "tools/contentkit/figure/CkFigure.h"

namespace {

// Camera motions of the rail tests: bank 61 item 0, 120 frames.
constexpr int kRailBank = 61;

// The frame with the camera controller (its own frame work held off, so that only
// the commands move its mode) and the enemy manager with the kit's zako class.
class EvtWaitTest : public EventFrameTest {
protected:
    void SetUp() override
    {
        EventFrameTest::SetUp();
        new_CamCtrlMgr(frame.ModeTask());
        pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
        frame.PoseCamera(5, emgrkit::At(0.0f, 0.0f, 0.0f), emgrkit::At(0.0f, 0.0f, 100.0f));
        savedZako_ = EnemyMgr_SetZakoFactory(emgrkit::kZakoType, &MakeKitZako);
        KitZako::initOK = true;
        KitZako::sink = nullptr;
        enemies = new CEnemyMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        EventFrameTest::TearDown();
        EnemyMgr_SetZakoFactory(emgrkit::kZakoType, savedZako_);
    }
    // A live zako of the kit's class, 50 units ahead of the camera.
    CZakoBase* Zako(float z = 50.0f)
    {
        SEnemyCreateParam r = emgrkit::Record(emgrkit::kZakoType);
        r.m_Pos[2] = z;
        const int before = enemies->NumPresent();
        int slot = 0;
        while (slot < ENEMYMGR_ZAKO_MAX && enemies->m_pZako[slot])
            ++slot;
        EXPECT_EQ(1, enemies->CreateZako(&r));
        CZakoBase* zako = enemies->m_pZako[slot];
        zako->m_HP = 10.0f;
        zako->m_Mode = ENEMYMODE_Wait;
        EXPECT_EQ(before + 1, enemies->NumPresent());
        return zako;
    }
    // Runs a record of a script through its command, as the interpreter does.
    int Run(int script, unsigned skipping = 0, int word = 0)
    {
        const EventRecord* r = scripts.Record(script, word);
        evt->m_pCurrent->record = r;
        return (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), skipping);
    }
    // One record as a script of its own (no labels: it is run directly).
    int One(const std::string& record) { return Script(record + "\nEND\n", false); }
    CCamCtrlMgr::CamCtrlWork& Camera() { return pCamCtrlMgr->m_MainWork; }
    void CameraMode(int mode)
    {
        Camera().mode = mode;
        Camera().interpolating = 0;
    }

    CEnemyMgr* enemies = nullptr;

private:
    EnemyZakoFactory savedZako_ = nullptr;
};

// Zako behind a closed shutter do not count; those that stay to the end count until
// they reach their End mode, whatever their hit points.
TEST_F(EvtWaitTest, Wait264CountsTheLiveZako)
{
    const int wait = One("WAIT 264, 0");
    EXPECT_EQ(1, Run(wait)) << "none";
    struct {
        const char* name;
        float hp;
        int beforeShutter, stayToEnd, mode;
        int live;
    } cases[] = {
        {"living", 10.0f, 0, 0, ENEMYMODE_Wait, 1},
        {"dead", 0.0f, 0, 0, ENEMYMODE_Wait, 0},
        {"behind a shutter", 10.0f, 1, 0, ENEMYMODE_Wait, 0},
        {"dead, staying to the end", 0.0f, 0, 1, ENEMYMODE_Wait, 1},
        {"behind a shutter, staying to the end", 10.0f, 1, 1, ENEMYMODE_Wait, 1},
        {"staying to the end, ended", 0.0f, 0, 1, ENEMYMODE_End, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CZakoBase* z = Zako();
        z->m_HP = k.hp;
        z->m_bBeforeShutter = k.beforeShutter;
        z->m_bSaigomade = k.stayToEnd;
        z->m_Mode = k.mode;
        EXPECT_EQ(k.live ? 0 : 1, Run(wait));
        EnemyMgr_KillZakoAll();
        frame.Frame();
    }
    // The count is the most that may be left.
    Zako();
    Zako();
    const int upToOne = One("WAIT 264, 1");
    EXPECT_EQ(0, Run(upToOne));
    enemies->m_pZako[0]->m_HP = 0.0f;
    EXPECT_EQ(1, Run(upToOne));
}

// While zako live, a rail camera turns to them (with the look-at-boss flag for 264 and
// the lock speed when given); when they are gone the rail motion comes back eased.
TEST_F(EvtWaitTest, Wait264And265LockTheRailCameraOnTheZakoUntilTheyAreGone)
{
    struct {
        const char* record;
        int startMode;
        int waitMode, lookBoss;
        float speed;
    } cases[] = {
        {"WAIT 264, 0", CAMCTRL_MODE_MOTION, CAMCTRL_MODE_ENMLOCK, 1, -1.0f},
        {"WAIT 264, 0, 0.25", CAMCTRL_MODE_MOTION_ENMLOCK, CAMCTRL_MODE_ENMLOCK, 1, 0.25f},
        {"WAIT 265, 0, 0.5", CAMCTRL_MODE_MOTION, CAMCTRL_MODE_ENMLOCK, 0, 0.5f},
        {"WAIT 265, 0", CAMCTRL_MODE_FIX, CAMCTRL_MODE_FIX, -1, -1.0f}, // not on the rail: left alone
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.record);
        const int wait = One(k.record);
        CZakoBase* z = Zako();
        CameraMode(k.startMode);
        Camera().modeFlag = -1;
        EXPECT_EQ(0, Run(wait));
        EXPECT_EQ(k.waitMode, Camera().mode);
        EXPECT_EQ(0, Camera().interpolating);
        EXPECT_EQ(k.lookBoss, Camera().modeFlag);
        if (k.speed >= 0.0f) {
            EXPECT_EQ(k.speed, Camera().lockSpeedLimit);
        }
        z->m_HP = 0.0f;
        EXPECT_EQ(1, Run(wait));
        EXPECT_EQ(CAMCTRL_MODE_MOTION, Camera().mode);
        EXPECT_EQ(1, Camera().interpolating);
        EXPECT_EQ(30.0f, Camera().interpDuration);
        EnemyMgr_KillZakoAll();
        frame.Frame();
    }
}

// The timed wait counts frame steps from 0 on its first run: at step 1.0 a 3-frame
// wait ends in the fourth frame, at step 2.5 in the third. Without keep it halts the
// rail camera (mode 1) for the wait and resumes it eased over 10 frames.
TEST_F(EvtWaitTest, Wait269CountsFrameStepsAndHaltsTheRailCamera)
{
    struct {
        float step;
        const char* record;
        int startMode;
        int frames;
        int waitMode;
        int endMode, eased;
    } cases[] = {
        {1.0f, "WAIT 269, 3, 0", CAMCTRL_MODE_MOTION, 4, CAMCTRL_MODE_FIX, CAMCTRL_MODE_MOTION, 1},
        {2.5f, "WAIT 269, 3, 0", CAMCTRL_MODE_MOTION, 3, CAMCTRL_MODE_FIX, CAMCTRL_MODE_MOTION, 1},
        {1.0f, "WAIT 269, 1, 0", CAMCTRL_MODE_MOTION, 2, CAMCTRL_MODE_FIX, CAMCTRL_MODE_MOTION, 1},
        {2.5f, "WAIT 269, 0, 0", CAMCTRL_MODE_MOTION, 1, CAMCTRL_MODE_FIX, CAMCTRL_MODE_MOTION, 1},
        {1.0f, "WAIT 269, 3, 1", CAMCTRL_MODE_MOTION, 4, CAMCTRL_MODE_MOTION, CAMCTRL_MODE_MOTION, 0},
        // Off the rail nothing halts, but the end still asks for the rail.
        {2.5f, "WAIT 269, 5, 0", CAMCTRL_MODE_ENMLOCK, 3, CAMCTRL_MODE_ENMLOCK, CAMCTRL_MODE_MOTION, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.record << " at step " << k.step);
        const int s = Script(EvBody(std::string("SCENEINIT 0\n") + k.record + "\nSETVAR 0, 1\nEND\n"));
        ASSERT_EQ(1, evt->SetEventTable(0, s));
        frame.SetStep(k.step);
        CameraMode(k.startMode);
        Main().var[0] = -99;
        int frames = 0;
        while (Main().var[0] != 1 && frames < 20) {
            frame.Frame();
            ++frames;
            if (Main().var[0] != 1) {
                EXPECT_EQ(k.waitMode, Camera().mode) << "frame " << frames;
                EXPECT_EQ(0, Camera().interpolating);
            }
        }
        EXPECT_EQ(k.frames, frames);
        EXPECT_EQ(k.endMode, Camera().mode);
        EXPECT_EQ(k.eased, Camera().interpolating);
        if (k.eased) {
            EXPECT_EQ(10.0f, Camera().interpDuration);
        }
        EXPECT_EQ(EVTMGR_TIMER_OFF, Main().waitTimer);
    }
    frame.SetStep(1.0f);
}

// The timed wait that ends early when the zako and projectiles are down to a count.
TEST_F(EvtWaitTest, Wait276EndsByTimeOrByTheCountAndLocksOnLiveZako)
{
    struct {
        const char* record;
        int zako;
        int startMode, waitMode;
        float speed;
        int frames; // -1: still waiting after 10
    } cases[] = {
        {"WAIT 276, 4, 0", 1, CAMCTRL_MODE_MOTION, CAMCTRL_MODE_ENMLOCK, -1.0f, 5},
        {"WAIT 276, 4, 0, 0.5", 1, CAMCTRL_MODE_MOTION, CAMCTRL_MODE_ENMLOCK, 0.5f, 5},
        {"WAIT 276, 4, 0", 0, CAMCTRL_MODE_MOTION, CAMCTRL_MODE_FIX, -1.0f, 1}, // none left: at once
        {"WAIT 276, 4, 1", 1, CAMCTRL_MODE_MOTION, CAMCTRL_MODE_ENMLOCK, -1.0f, 1},
        {"WAIT 276, 4, 0", 1, CAMCTRL_MODE_FIX, CAMCTRL_MODE_FIX, -1.0f, 5},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.record << " with " << k.zako << " zako");
        const int s = Script(EvBody(std::string("SCENEINIT 0\n") + k.record + "\nSETVAR 0, 1\nEND\n"));
        for (int i = 0; i < k.zako; ++i)
            Zako();
        ASSERT_EQ(1, evt->SetEventTable(0, s));
        CameraMode(k.startMode);
        int frames = 0;
        frame.Frame();
        ++frames;
        if (Main().var[0] != 1) {
            EXPECT_EQ(k.waitMode, Camera().mode);
            if (k.speed >= 0.0f) {
                EXPECT_EQ(k.speed, Camera().lockSpeedLimit);
            }
        }
        while (Main().var[0] != 1 && frames < 10) {
            frame.Frame();
            ++frames;
        }
        EXPECT_EQ(k.frames, frames);
        EXPECT_EQ(CAMCTRL_MODE_MOTION, Camera().mode);
        EXPECT_EQ(30.0f, Camera().interpDuration);
        EXPECT_EQ(EVTMGR_TIMER_OFF, Main().waitTimer);
        EnemyMgr_KillZakoAll();
        frame.Frame();
    }
    // A zako that falls ends the wait before its time.
    const int s = Script(EvBody("SCENEINIT 0\nWAIT 276, 100, 0\nSETVAR 0, 1\nEND\n"));
    CZakoBase* z = Zako();
    ASSERT_EQ(1, evt->SetEventTable(0, s));
    Frames(3);
    EXPECT_EQ(-99, Main().var[0]);
    z->m_HP = 0.0f;
    frame.Frame();
    EXPECT_EQ(1, Main().var[0]);
}

// The attack lock waits for every enemy to be far enough and none busy, then locks
// attacks for its frames (the interpreter counts them down).
TEST_F(EvtWaitTest, Wait267LocksAttacksOnceTheEnemiesAreFarAndIdle)
{
    const int wait = One("WAIT 267, 30, 0.5, 40.0");
    const int near = One("WAIT 267, 30");
    CZakoBase* z = Zako(35.0f);
    CameraMode(CAMCTRL_MODE_MOTION);
    EXPECT_EQ(0, Run(wait)) << "35 units off, 40 wanted";
    EXPECT_EQ(CAMCTRL_MODE_ENMLOCK, Camera().mode);
    EXPECT_EQ(0.5f, Camera().lockSpeedLimit);
    EXPECT_EQ(0, enemies->m_bAttackLock);
    EXPECT_EQ(1, Run(near)) << "30 by default";
    EXPECT_EQ(1, enemies->m_bAttackLock);
    EXPECT_EQ(30.0f, Main().attackLockTimer);
    EXPECT_EQ(CAMCTRL_MODE_MOTION, Camera().mode);
    EXPECT_EQ(30.0f, Camera().interpDuration);
    enemies->m_bAttackLock = 0;
    enemies->m_bThrowing = 1;
    z->m_Pos.z = 100.0f;
    EXPECT_EQ(0, Run(wait)) << "a throw is under way";
    enemies->m_bThrowing = 0;
    z->m_bAttack = 1;
    EXPECT_EQ(0, Run(wait)) << "it attacks";
    z->m_bAttack = 0;
    EXPECT_EQ(1, Run(wait));
}

TEST_F(EvtWaitTest, TheOtherWaitsFinishOnTheirManagersAnswer)
{
    const int var = One("WAIT 270, 4");
    EXPECT_EQ(0, Run(var));
    evt->SetVar(4, 0);
    EXPECT_EQ(1, Run(var)) << "any value";
    EXPECT_EQ(0, Run(One("WAIT 270, 12"))) << "outside 0..9 reads as unset";
    // The boss stage wait asks the boss manager for its fight's step: none without a
    // manager, none without a fight, none once the fight is finished.
    const int boss = One("WAIT 271");
    EXPECT_EQ(0, Run(boss)) << "no boss manager";
    {
        FakeBossFight fight;
        new CBossMgr(frame.ModeTask());
        EXPECT_EQ(0, Run(boss)) << "no fight";
        ASSERT_NE(nullptr, fight.AtStep(frame.ModeTask(), 3));
        EXPECT_EQ(1, Run(boss)) << "at step 3";
        EXPECT_EQ(nullptr, fight.AtStep(frame.ModeTask(), 0));
        EXPECT_EQ(0, Run(boss)) << "finished";
    }
    const int interp = One("WAIT 274");
    Camera().interpolating = 1;
    EXPECT_EQ(0, Run(interp));
    Camera().interpolating = 0;
    EXPECT_EQ(1, Run(interp));
    // Managers that are not there answer as finished.
    EXPECT_EQ(1, Run(One("WAIT 262, 5"))) << "no caption";
    EXPECT_EQ(1, Run(One("WAIT 263, 5"))) << "no effect play";
    EXPECT_EQ(1, Run(One("WAIT 277, 0"))) << "no movie";
    // No player caught: the catch wait finishes at once, putting the camera back.
    CameraMode(CAMCTRL_MODE_NONE);
    Main().waitTimer = 4.0f;
    EXPECT_EQ(1, Run(One("WAIT 273, 279, 30")));
    EXPECT_EQ(CAMCTRL_MODE_MOTION, Camera().mode);
    EXPECT_EQ(EVTMGR_TIMER_OFF, Main().waitTimer);
    // Kinds without a wait keep waiting.
    for (const char* none : {"WAIT 266", "WAIT 268", "WAIT 300, 1"}) {
        const int s = Script(std::string(none) + "\nEND\n", false);
        EXPECT_EQ(0, Run(s)) << none;
    }
}

TEST_F(EvtWaitTest, Wait261WaitsForTheJobQueue)
{
    const int s = Script(EvBody("SCENEINIT 0\nDATABANKLOAD 61\nWAIT 261, 268\nSETVAR 0, 1\nEND\n"));
    frame.data.Write(kRailBank, {{CkItem("HCAM", CkCameraImage(8.0f, 2.0f, 120))}});
    ASSERT_EQ(1, evt->SetEventTable(0, s));
    frame.Frame();
    EXPECT_EQ(-99, Main().var[0]) << "the load is queued";
    frame.data.Steps();
    frame.Frame();
    EXPECT_EQ(1, Main().var[0]);
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(kRailBank));
    // Flushed in the script itself, the wait after it finds the queue empty.
    const int flushed =
        Script(EvBody("SCENEINIT 0\nDATABANKFREE 61\nJOBFLUSH\nWAIT 261, 268\nSETVAR 0, 2\nEND\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, flushed));
    frame.Frame();
    EXPECT_EQ(2, Main().var[0]);
    EXPECT_EQ(0, DataMgr_IsLoadDataBank(kRailBank));
    // Skipping, the same test: a skip stops here while banks load.
    const int skipped = One("WAIT 261, 268");
    frame.data.Load(kRailBank);
    EXPECT_EQ(0, Run(skipped, 1));
    frame.data.Steps();
    EXPECT_EQ(1, Run(skipped, 1));
}

// PreProc moves the rail camera on once a frame; WAITCAMFRAME waits for its frame and,
// skipping, jumps there.
TEST_F(EvtWaitTest, TheRailCameraMovesOnceAFrameAndWaitCamFrameWaitsForIt)
{
    ASSERT_EQ(1, frame.LoadBank(kRailBank, {CkItem("HCAM", CkCameraImage(8.0f, 2.0f, 120))}));
    ASSERT_EQ(1, pCamCtrlMgr->SetCamMotion(kRailBank, 0, 0, 0.0f, nullptr, 0));
    const int s = Script(EvBody("SCENEINIT 0\nWAITCAMFRAME 10\nSETVAR 0, 1\nWAITCAMFRAME -1\nSETVAR 0, 2\nEND\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, s));
    frame.SetStep(2.0f);
    Frames(4);
    EXPECT_EQ(8.0f, CamCtrlMgr_GetCamMotionFrame());
    EXPECT_EQ(-99, Main().var[0]);
    frame.SetPause(1);
    Frames(3);
    EXPECT_EQ(8.0f, CamCtrlMgr_GetCamMotionFrame()) << "paused";
    frame.SetPause(0);
    frame.Frame();
    EXPECT_EQ(1, Main().var[0]);
    const int last = One("WAITCAMFRAME -1");
    EXPECT_EQ(0, Run(last));
    EXPECT_EQ(1, Run(last, 1));
    EXPECT_EQ(CamCtrlMgr_GetMaxCamMotionFrame(), CamCtrlMgr_GetCamMotionFrame());
    EXPECT_EQ(1, Run(One("WAITCAMFRAME 30"), 1));
    EXPECT_EQ(30.0f, CamCtrlMgr_GetCamMotionFrame());
    frame.SetStep(1.0f);
}

// The skipping forms: the enemy waits clear the field and put the rail back, the timed
// waits end and stop their timer, the others finish or stop the skip.
TEST_F(EvtWaitTest, SkippingFormsOfTheWaits)
{
    struct {
        const char* record;
        int result;
    } cases[] = {
        {"WAIT 262, 5", 1}, {"WAIT 263, 5", 1},    {"WAIT 270, 4", 1},      {"WAIT 277, 1", 1},
        {"WAIT 271", 0},    {"WAIT 272", 0},       {"WAIT 273, 278, 1, 2", 0}, {"WAIT 274", 0},
        {"WAIT 275", 0},    {"WAIT 269, 50, 0", 1}, {"WAIT 276, 50, 0", 1},
    };
    // A fight past its start: the skipping boss waits stop the skip all the same.
    FakeBossFight fight;
    ASSERT_NE(nullptr, fight.AtStep(frame.ModeTask(), 3));
    Camera().interpolating = 1;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.record);
        Main().waitTimer = 7.0f;
        CameraMode(CAMCTRL_MODE_FIX);
        Camera().interpolating = 1;
        const int s = One(k.record);
        EXPECT_EQ(k.result, Run(s, 1));
        EXPECT_EQ(k.result ? scripts.Record(s, 0)->Next() : scripts.Record(s, 0), Main().record);
        if (std::string(k.record).rfind("WAIT 269", 0) == 0 || std::string(k.record).rfind("WAIT 276", 0) == 0) {
            EXPECT_EQ(EVTMGR_TIMER_OFF, Main().waitTimer);
        }
    }
    for (const char* record : {"WAIT 264, 0", "WAIT 265, 0, 0.5", "WAIT 267, 30, 0.5, 40.0"}) {
        SCOPED_TRACE(record);
        Zako();
        CameraMode(CAMCTRL_MODE_ENMLOCK);
        EXPECT_EQ(1, Run(One(record), 1));
        EXPECT_EQ(CAMCTRL_MODE_MOTION, Camera().mode);
        EXPECT_EQ(0, Camera().interpolating);
        frame.Frame();
        EXPECT_EQ(0, enemies->NumPresent()) << "killed";
    }
}

TEST_F(EvtWaitTest, SceneInitResetsTheScenesWordsAndAllClearTheStage)
{
    const int s = Script(EvBody("SCENEINIT 4\nEND\n"));
    Main().frameCounter = 50.0f;
    Main().waitTimer = 3.0f;
    Main().skip = 1;
    Main().loopMark = scripts.Record(s, 0);
    Main().var[3] = 8;
    enemies->m_bAttackLock = 1;
    enemies->m_bBeforeShutterMoveOK = 0;
    EXPECT_EQ(1, Run(s));
    EXPECT_EQ(0.0f, Main().frameCounter);
    EXPECT_EQ(EVTMGR_TIMER_OFF, Main().waitTimer);
    EXPECT_EQ(0, Main().skip);
    EXPECT_EQ(nullptr, Main().loopMark);
    EXPECT_EQ(-99, Main().var[3]);
    EXPECT_EQ(4, Main().kind);
    EXPECT_EQ(0, enemies->m_bAttackLock);
    EXPECT_EQ(1, enemies->m_bBeforeShutterMoveOK);

    Zako();
    SceneLeftovers left(frame.ModeTask(), later.calls);
    SceneBackground bg(frame, frame.ModeTask(), later.calls);
    CameraMode(CAMCTRL_MODE_MOTION);
    later.calls.clear();
    EXPECT_EQ(1, Run(One("ALLCLEAR")));
    EXPECT_TRUE(left.prop->IsKilled());
    EXPECT_EQ((std::vector<std::string>{"BgTrunk deleted", "Kill"}), later.calls)
        << "the fight finished after the background's effects";
    EXPECT_EQ(0, bg.Effects());
    EXPECT_EQ(1, bg.Models()) << "no background clear: the record stays";
    frame.Frame();
    EXPECT_EQ(0, enemies->NumPresent());
    EXPECT_EQ(CAMCTRL_MODE_NONE, Camera().mode);
    left.ExpectCleared();
}

TEST_F(EvtWaitTest, SystemCommandsSetTheirWords)
{
    MlTaskSystem quietTasks;
    MlTask quiet(&quietTasks);
    auto* game = new CGameMgr(&quiet);
    game->m_Difficulty = 11;
    EXPECT_EQ(1, Run(One("DIFFICULTYMARK")));
    EXPECT_EQ(11, game->m_SavedDifficulty);
    EXPECT_EQ(1, Run(One("LASTBOSS")));
    EXPECT_EQ(0, game->m_LastBoss) << "only in the sixth stage";
    game->m_Stage = 5;
    EXPECT_EQ(1, Run(One("LASTBOSS")));
    EXPECT_EQ(1, game->m_LastBoss);
    delete game;
    EXPECT_EQ(1, Run(One("SETFRAMERATE 10, 20")));
    EXPECT_EQ(1, pFrameRateMgr->m_ChangeRequest) << "applied at the next frame-rate step";
    EXPECT_EQ(10u, pFrameRateMgr->m_Pending.minTicks);
    EXPECT_EQ(20u, pFrameRateMgr->m_Pending.maxTicks);
    EXPECT_EQ(1, Run(One("SETEXTRASERVEREXEC 4")));
    EXPECT_EQ(4, ExtraServerExecTimes);
    EXPECT_EQ(1, Run(One("ATTACKLOCK")));
    EXPECT_EQ(1, enemies->m_bAttackLock);
    EXPECT_EQ(1, Run(One("ATTACKUNLOCK")));
    EXPECT_EQ(0, enemies->m_bAttackLock);
    EXPECT_EQ(1, Run(One("SETVAR 9, 12")));
    EXPECT_EQ(12, evt->GetVar(9));
    EXPECT_EQ(1, Run(One("SETVAR 10, 12"))) << "outside 0..9: dropped";
    EXPECT_EQ(-99, evt->GetVar(10));
    EXPECT_EQ(-99, evt->GetVar(-1));
    // Without an advertise screen there is nothing to show the ids on.
    EXPECT_EQ(1, Run(One("SHOWSERIALID")));
}

// Banks of the stage's list load by part: those sharing a bit with the mask and not
// yet loaded; a memory reclaim follows every call.
TEST_F(EvtWaitTest, StageBankLoadQueuesTheBanksOfTheMasksParts)
{
    const GameStageBankEntry entries[] = {{110, 1}, {111, 2}, {112, 3}, {113, 0}, {114, 1}};
    const GameStageBankRow row = {entries, 5};
    const CkItem item("HCAM", CkCameraImage(8.0f, 2.0f, 10));
    for (int bank = 110; bank <= 114; ++bank)
        frame.data.Write(bank, {{item}});
    ASSERT_EQ(1, frame.LoadBank(114, {item}));
    struct {
        int mask;
        int queued;
        std::vector<int> loaded;
    } cases[] = {
        {1, 2, {110, 112, 114}}, // 114 already in
        {2, 1, {110, 111, 112, 114}},
        {3, 0, {110, 111, 112, 114}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mask);
        EXPECT_EQ(k.queued, EvtMgr_StageBankLoad(row, k.mask));
        EXPECT_EQ(k.queued + 1, JobMgr_GetNumQueuedJob()) << "and the reclaim";
        frame.data.Steps();
        std::vector<int> loaded;
        for (int bank = 110; bank <= 114; ++bank)
            if (DataMgr_IsLoadDataBank(bank))
                loaded.push_back(bank);
        EXPECT_EQ(k.loaded, loaded);
    }
    // The test stage's row of the game's own table is empty: the reclaim alone; a set
    // outside 0..6 asks for nothing, not even the reclaim.
    EXPECT_EQ(1, Run(One("STAGEBANKLOAD 6, 3")));
    EXPECT_EQ(1, JobMgr_GetNumQueuedJob());
    frame.data.Steps();
    EXPECT_EQ(1, Run(One("STAGEBANKLOAD 7")));
    EXPECT_EQ(0, JobMgr_GetNumQueuedJob());
}

// A damaged bank asked for again while its load is queued or running, and then by the
// stage's row (as the first stage's intro does with 110), is read and reported once;
// every request is still counted.
TEST_F(EvtWaitTest, ADamagedBankIsReadAndReportedOnce)
{
    frame.data.WriteBytes(110, std::string(300, char(0xA5)));
    IzErrorCapture capture;
    const auto refs = [] { return int((DataBankEntryInfo[110].state & DATABANK_REF_MASK) >> DATABANK_REF_SHIFT); };
    for (int stepsBetween : {0, 1}) {
        SCOPED_TRACE(stepsBetween);
        const int before = refs();
        EXPECT_EQ(1, Run(One("DATABANKLOAD 110")));
        for (int i = 0; i < stepsBetween; ++i)
            ASSERT_EQ(2, g_pJobMgr->DoAJob()) << "the load is on its way";
        EXPECT_EQ(1, Run(One("DATABANKLOAD 110")));
        EXPECT_EQ(1, Run(One("DATABANKLOAD 110")));
        frame.data.Steps();
        EXPECT_EQ(1, Run(One("STAGEBANKLOAD 0, 1")));
        frame.data.Steps();
        const std::string printed = capture.Take();
        size_t lines = 0;
        for (size_t at = printed.find("databank stage01_00.bnk"); at != std::string::npos;
             at = printed.find("databank stage01_00.bnk", at + 1))
            ++lines;
        EXPECT_EQ(1u, lines) << printed;
        EXPECT_EQ(before + 3, refs());
        EXPECT_EQ(1, DataMgr_IsLoadFailed(110));
    }
}

} // namespace
