// The enemy base's behaviour machine: mode changes with roll-back, state requests by
// level with the End, dead and shutter rules, the frame order of Exec, Exit and Init
// and the one commit a frame, the default handlers, removal, pause, timers over frame
// steps and deferred placement.
#include <cmath>

#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "tests/game/enemy/EnemyKit.h"

// The render environment brings in X11's headers, whose DestroyAll macro would hide
// the collision manager's member of that name in the files compiled after this one.
#undef DestroyAll

using namespace enemykit;

TEST(EnemyStateDef, NumbersFollowTheGroupsList)
{
    EXPECT_EQ(609, ENEMYSTATE_NUM);
    const struct {
        int value, want;
    } cases[] = {
        {ZXALL_WAIT, 0},           {ZXALL_NOMOVE, 17},         {ZNALL_PRE_PUSHDOWN, 18}, {ZNALL_BONNET_ATTACK, 111},
        {ZTALL_APPEAR_ACRYL_C_01, 122}, {ZMALL_END, 125},      {ZN00A_WAIT, 126},        {ZN02A_APPEAR_DUSTBOX_WALK, 198},
        {ZN11A_DRIVER_06, 300},    {ZH05A_0301BUNKI_A, 313},   {ZT02A_MACHIBUSE, 361},   {ZS01A_WAIT, 434},
        {ZS05A_APPEAR_JUMP, 520},  {ZM03A_ATTACK, 541},        {ST1BOSS_WAIT, 542},      {ST5BOSS_OTHERMODEWAIT, 581},
        {ST6BOSS_Init, 582},       {ST6BOSS_Dead_B, 608},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.want, c.value);
}

// SetMode: the handler called, its answer, and where mode and previous mode end up.
TEST_F(EnemyTest, SetModeRollsBackARefusedChange)
{
    struct Row {
        const char* what;
        int mode, prevMode;   // before the call
        int request;
        int answer;           // the handler's answer (-1: no handler script, refuses)
        int wantResult, wantMode, wantPrev;
        Lines wantLog;
    };
    const Row rows[] = {
        {"accepted change", 0, 18, 5, 1, 1, 5, 0, {"mode 5"}},
        {"refused change rolls back", 0, 18, 5, 0, 0, 0, 18, {"mode 5"}},
        {"refused same mode keeps both", 3, 1, 3, 0, 0, 3, 1, {"mode 3"}},
        {"accepted same mode keeps both", 3, 1, 3, 1, 1, 3, 1, {"mode 3"}},
        {"mode 18 calls nothing", 2, 0, 18, -1, 1, 18, 2, {}},
        {"outside the modes is the wait mode", 2, 0, 25, 1, 1, 0, 2, {"mode 0"}},
        {"outside the modes while waiting changes nothing", 0, 3, 19, 1, 1, 0, 3, {"mode 0"}},
        {"negative runs the wait change, refused", 2, 0, -1, 0, 0, 2, 0, {"mode 0"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.clear();
        RecordingEnemy* e = Make(Record(0));
        e->m_Mode = r.mode;
        e->m_PrevMode = r.prevMode;
        if (r.answer >= 0) {
            const int handler = r.request >= 0 && r.request < 18 ? r.request : 0;
            e->modes[handler] = {-1, STATELV_NORMAL, r.answer};
        }
        e->m_ModeAccepted = 9;
        EXPECT_EQ(r.wantResult, e->SetMode(r.request));
        EXPECT_EQ(r.wantMode, e->m_Mode);
        EXPECT_EQ(r.wantPrev, e->m_PrevMode);
        EXPECT_EQ(r.wantResult ? -1 : 9, e->m_ModeAccepted);
        EXPECT_EQ(r.wantLog, log);
        e->Kill();
        frame.Frame();
    }
}

// SetState: which requests are taken by mode, HP, shutter and the pending level.
TEST_F(EnemyTest, SetStateTakesRequestsByLevel)
{
    struct Row {
        const char* what;
        int mode, prevMode;
        float hp;
        int beforeShutter, shutterOK;
        int pending;  // level of a request already taken this frame (0 none)
        int level;
        int taken;
    };
    const Row rows[] = {
        {"ordinary request", 1, 0, 90, 0, 1, 0, 1, 1},
        {"after End nothing is taken", 0, 17, 90, 0, 1, 0, 7, 0},
        {"dead mode refuses level 6", 14, 0, 90, 0, 1, 0, 6, 0},
        {"dead mode takes level 7", 15, 0, 90, 0, 1, 0, 7, 1},
        {"wall death takes level 7", 16, 0, 90, 0, 1, 0, 7, 1},
        {"HP 0 refuses level 6", 1, 0, 0, 0, 1, 0, 6, 0},
        {"HP 0 takes level 7", 1, 0, 0, 0, 1, 0, 7, 1},
        {"dead ignores the pending level", 14, 0, 0, 0, 1, 7, 7, 1},
        {"before a closed shutter level 3 is refused", 1, 0, 90, 1, 0, 0, 3, 0},
        {"before a closed shutter level 4 is taken", 1, 0, 90, 1, 0, 0, 4, 1},
        {"before a closed shutter in mode 0", 0, 18, 90, 1, 0, 0, 1, 1},
        {"before an open shutter", 1, 0, 90, 1, 1, 0, 1, 1},
        {"lower than pending", 1, 0, 90, 0, 1, 2, 1, 0},
        {"equal to pending replaces", 1, 0, 90, 0, 1, 2, 2, 1},
        {"higher than pending replaces", 1, 0, 90, 0, 1, 1, 2, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RecordingEnemy* e = Make(Record(0, ZXALL_WAIT));
        e->m_Mode = r.mode;
        e->m_PrevMode = r.prevMode;
        e->m_HP = r.hp;
        e->m_bBeforeShutter = r.beforeShutter;
        mgr.shutterMoveOK = r.shutterOK;
        if (r.pending) {
            e->m_ReqState = ZXALL_RUN;
            e->m_ReqLevel = r.pending;
        }
        EXPECT_EQ(r.taken, e->SetState(ZXALL_ATTACK, r.level));
        EXPECT_EQ(r.taken ? ZXALL_ATTACK : r.pending ? ZXALL_RUN : ZXALL_WAIT, e->m_ReqState);
        EXPECT_EQ(r.taken ? r.level : r.pending, e->m_ReqLevel);
        e->Kill();
        frame.Frame();
    }
}

// A mode accepted by requesting a state in Exec: the old Exec, its Exit and the new
// Init run in that frame; the change is committed at the end of its Main, and the new
// state's timer starts from 0 in the first frame it is current.
TEST_F(EnemyTest, AChangeRunsExecExitInitAndCommitsInOneFrame)
{
    RecordingEnemy* e = Make(Record(0, ZXALL_APPROACH));
    e->modes[ENEMYMODE_Attack] = {ZXALL_ATTACK, STATELV_NORMAL, -1};
    float timerInExec = -1;
    e->onExec[ZXALL_APPROACH] = [](RecordingEnemy& self) {
        if (self.m_LifeTimer >= 2.0f)
            self.SetMode(ENEMYMODE_Attack);
    };
    e->onExec[ZXALL_ATTACK] = [&](RecordingEnemy& self) { timerInExec = self.m_StateTimer; };
    frame.Frame();
    frame.Frame();
    EXPECT_EQ((Lines{"exec 1", "exec 1"}), log);
    log.clear();
    frame.Frame();
    EXPECT_EQ((Lines{"exec 1", "mode 5", "exit 1", "init 3"}), log);
    EXPECT_EQ(ZXALL_ATTACK, e->m_State);
    EXPECT_EQ(ZXALL_APPROACH, e->m_PrevState);
    EXPECT_EQ(STATELV_NONE, e->m_ReqLevel);
    EXPECT_EQ(1, e->m_bStateStart);
    EXPECT_EQ(0.0f, e->m_StateTimer);
    EXPECT_EQ(ENEMYMODE_Attack, e->m_Mode);
    log.clear();
    frame.SetStep(2.0f);
    frame.Frame();
    EXPECT_EQ((Lines{"exec 3"}), log);
    EXPECT_EQ(0.0f, timerInExec);
    EXPECT_EQ(2.0f, e->m_StateTimer);
    EXPECT_EQ(0, e->m_bStateStart);
}

// Several requests in one frame: the last one taken wins, and one change is committed.
TEST_F(EnemyTest, OneStateChangeIsCommittedAFrame)
{
    struct Row {
        const char* what;
        int firstLevel, secondLevel;
        int wantState;
        Lines wantLog;
    };
    const Row rows[] = {
        {"levels 2 then 1: the second is refused", 2, 1, ZXALL_RUN, {"exec 0", "exit 0", "init 8"}},
        {"levels 1 then 2: the second replaces", 1, 2, ZXALL_THROW, {"exec 0", "exit 0", "init 9"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.clear();
        RecordingEnemy* e = Make(Record(0, ZXALL_WAIT));
        e->onExec[ZXALL_WAIT] = [&r](RecordingEnemy& self) {
            self.SetState(ZXALL_RUN, r.firstLevel);
            self.SetState(ZXALL_THROW, r.secondLevel);
        };
        frame.Frame();
        EXPECT_EQ(r.wantLog, log);
        EXPECT_EQ(r.wantState, e->m_State);
        EXPECT_EQ(ZXALL_WAIT, e->m_PrevState);
        e->Kill();
        frame.Frame();
    }
}

TEST_F(EnemyTest, ReverseMyModeSwapsModesAndAsksForThePreviousState)
{
    RecordingEnemy* e = Make(Record(0, ZXALL_RUN));
    e->m_Mode = ENEMYMODE_Run;
    e->m_PrevMode = ENEMYMODE_Walk;
    e->m_PrevState = ZXALL_APPROACH;
    e->ReverseMyMode();
    EXPECT_EQ(ENEMYMODE_Walk, e->m_Mode);
    EXPECT_EQ(ENEMYMODE_Run, e->m_PrevMode);
    EXPECT_EQ(ZXALL_APPROACH, e->m_ReqState);
    EXPECT_EQ(STATELV_NORMAL, e->m_ReqLevel);
}

// End stays in force: a later mode change whose operation asks for a state is refused
// and rolled back.
TEST_F(EnemyTest, EndStaysInForce)
{
    RecordingEnemy* e = Make(Record(0, ZXALL_ATTACK));
    e->deleteOK = 0;
    e->modes[ENEMYMODE_End] = {ZXALL_END, STATELV_DEAD, -1};
    e->modes[ENEMYMODE_Wait] = {ZXALL_WAIT, STATELV_NORMAL, -1};
    e->m_Mode = ENEMYMODE_Attack;
    ASSERT_EQ(1, e->SetMode(ENEMYMODE_End));
    frame.Frame();
    EXPECT_EQ(ZXALL_END, e->m_State);
    EXPECT_EQ(0, e->SetMode(ENEMYMODE_Wait));
    EXPECT_EQ(ENEMYMODE_End, e->m_Mode);
    EXPECT_EQ(ENEMYMODE_Attack, e->m_PrevMode);
    EXPECT_EQ(STATELV_NONE, e->m_ReqLevel);
}

// A state without handlers of its class runs the default Exec, which asks for mode 0;
// a class that accepts it enters its wait state in the same frame. A state number
// outside the states runs nothing.
TEST_F(EnemyTest, DefaultHandlersFallBackToWaiting)
{
    RecordingEnemy* e = Make(Record(0, ZN03A_WAIT));
    e->modes[ENEMYMODE_Wait] = {ZXALL_WAIT, STATELV_NORMAL, -1};
    e->m_Mode = ENEMYMODE_Walk;
    frame.Frame();
    EXPECT_EQ((Lines{"mode 0", "init 0"}), log);
    EXPECT_EQ(ZXALL_WAIT, e->m_State);
    EXPECT_EQ(ZN03A_WAIT, e->m_PrevState);
    EXPECT_EQ(ENEMYMODE_Wait, e->m_Mode);

    log.clear();
    RecordingEnemy* stray = Make(Record(0, 700));
    frame.Frame();
    EXPECT_EQ((Lines{"exec 0"}), log) << "only the first enemy's state ran";
    EXPECT_EQ(700, stray->m_State);
    EXPECT_EQ(ENEMYMODE_None, stray->m_Mode);
}

// A bare base refuses every mode: its default Exec's SetMode(0) is rolled back and it
// stays in its first state for ever.
TEST_F(EnemyTest, ABareBaseStaysInItsFirstState)
{
    const SEnemyCreateParam record = Record(0, ZT01A_WAIT);
    CEnemyBase* e = new CEnemyBase(frame.ModeTask(), &record);
    for (int i = 0; i < 5; ++i)
        frame.Frame();
    EXPECT_EQ(ZT01A_WAIT, e->m_State);
    EXPECT_EQ(ENEMYMODE_None, e->m_Mode);
    EXPECT_EQ(ENEMYMODE_None, e->m_PrevMode);
    EXPECT_EQ(5.0f, e->m_StateTimer);
}

// Removal: an ended enemy vanishes once its state has run 50 units, the class agrees
// and no request is pending; a vanish request vanishes the next frame; neither commits
// a pending request in that frame. Vanishing cancels the enemy's catch and throw at
// the manager and kills the task, which the tree deletes at its clean-up.
TEST_F(EnemyTest, RemovalRules)
{
    struct Row {
        const char* what;
        int mode;
        float stateTimer;
        int deleteOK;
        int vanishReq;
        int request;  // a state request made before the frame (level 1)
        bool vanishes;
    };
    const Row rows[] = {
        {"ended, timed out", 17, 49.0f, 1, 0, 0, true},
        {"ended, not yet", 17, 40.0f, 1, 0, 0, false},
        {"ended, the class keeps it", 17, 60.0f, 0, 0, 0, false},
        {"ended, a request pending", 17, 60.0f, 1, 0, 1, false},
        {"vanish request", 1, 0.0f, 1, 1, 0, true},
        {"vanish request beats a pending request", 1, 0.0f, 1, 1, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.clear();
        mgr.log.clear();
        RecordingEnemy* e = Make(Record(0, ZXALL_WAIT));
        e->implementedTo = 0; // no handlers: the default Exec runs (and is refused)
        e->m_Mode = r.mode;
        e->m_StateTimer = r.stateTimer;
        e->deleteOK = r.deleteOK;
        e->m_bVanishReq = r.vanishReq;
        if (r.request) {
            e->m_PrevMode = 0;
            ASSERT_EQ(1, e->SetState(ZXALL_RUN, STATELV_NORMAL));
        }
        e->EnemyPre();
        e->EnemyMain();
        EXPECT_EQ(r.vanishes, e->IsKilled());
        EXPECT_EQ(r.vanishes ? Lines({"CancelDirectCatch", "ThrowingCancel"}) : Lines{}, mgr.log);
        EXPECT_EQ(r.request && !r.vanishes ? ZXALL_RUN : ZXALL_WAIT, e->m_State);
        frame.Frame();
        const bool deleted = !log.empty() && log.back() == "deleted";
        EXPECT_EQ(r.vanishes, deleted);
        if (!deleted) {
            e->Kill();
            frame.Frame();
        }
    }
}

// A rider carried more than 44 units below the camera after its mount's run ended
// vanishes, and a pending request is still committed in that frame.
TEST_F(EnemyTest, ARiderCarriedOutOfSightVanishes)
{
    new_CamCtrlMgr(frame.ModeTask());
    articles.AddMount(3).end = 1;
    const struct {
        float cameraY;
        bool vanishes;
    } rows[] = {{50.0f, true}, {44.0f, false}, {40.0f, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cameraY);
        frame.PoseCamera(5, At(0, r.cameraY, 0), At(0, r.cameraY, -10));
        SEnemyCreateParam record = Record(0, ZXALL_WAIT, ENEMY_CF_MOUNT);
        record.m_MountId = 3;
        RecordingEnemy* e = Make(record);
        ASSERT_EQ(1, e->m_Mount.m_bRide);
        e->EnemyPre();
        e->EnemyMain();
        EXPECT_FALSE(e->IsKilled()) << "no ride time yet";
        EXPECT_EQ(1.0f, e->m_Mount.m_RideTime);
        e->SetState(ZXALL_RUN, STATELV_NORMAL);
        e->EnemyPre();
        e->EnemyMain();
        EXPECT_EQ(r.vanishes, e->IsKilled());
        EXPECT_EQ(ZXALL_RUN, e->m_State);
        e->Kill();
        frame.Frame();
    }
}

// While paused nothing of the machine runs and the timers stand; a position asked for
// before the pause is dropped by the next Pre.
TEST_F(EnemyTest, PauseStopsTheMachine)
{
    RecordingEnemy* e = Make(Record(0, ZXALL_WAIT));
    frame.Frame();
    log.clear();
    KfVectorNNGL to = At(5, 0, 5);
    e->SetBasePos(to);
    frame.SetPause(1);
    for (int i = 0; i < 3; ++i)
        frame.Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(1.0f, e->m_LifeTimer);
    EXPECT_EQ(0, e->m_bPosPending);
    frame.SetPause(0);
    frame.Frame();
    EXPECT_EQ((Lines{"exec 0"}), log);
    EXPECT_EQ(0.0f, e->m_Pos.x) << "the request did not survive the pause";
    EXPECT_EQ(2.0f, e->m_LifeTimer);
}

// Timers grow (or shrink) by the frame step of each frame.
TEST_F(EnemyTest, TimersFollowTheFrameStep)
{
    for (float step : {1.0f, 2.0f, 3.0f, 4.0f, 1.5f}) {
        SCOPED_TRACE(step);
        RecordingEnemy* e = Make(Record(0, ZXALL_WAIT));
        e->m_KnockOverLock = 5.0f;
        e->m_AttackCoolDown = 5.0f;
        frame.SetStep(step);
        for (int i = 0; i < 3; ++i)
            frame.Frame();
        EXPECT_FLOAT_EQ(3 * step, e->m_LifeTimer);
        EXPECT_FLOAT_EQ(3 * step, e->m_StateTimer);
        // The knock-over lock stops once it is no longer positive; the cool-down may
        // pass below 0 for one frame and is then held at 0.
        float lock = 5.0f, coolDown = 5.0f;
        for (int i = 0; i < 3; ++i) {
            if (lock > 0.0f)
                lock -= step;
            coolDown = coolDown > 0.0f ? coolDown - step : 0.0f;
        }
        EXPECT_FLOAT_EQ(lock, e->m_KnockOverLock);
        EXPECT_FLOAT_EQ(coolDown, e->m_AttackCoolDown);
        e->Kill();
        frame.Frame();
    }
}

// Deferred placement: a position asked for this frame is what GetPos answers at once
// and is committed after the motion step (which sets the height offset again: 0 for an
// enemy without motion); SetPos takes the height offset off at once, or at the commit
// when told to keep the height.
TEST_F(EnemyTest, PendingPositionsAreCommittedByMain)
{
    RecordingEnemy* e = Make(Record(0, ZXALL_WAIT));
    struct Row {
        const char* what;
        int how;  // 0 SetPos, 1 SetPos keeping the height, 2 SetBasePos
        float wantGetY, wantBaseY, wantRootY;
    };
    const Row rows[] = {
        {"SetPos takes the height off at once", 0, 2.0f, 0.5f, 0.5f},
        {"SetPos keeping the height takes it off at the commit", 1, 2.0f, 0.5f, 2.0f},
        {"SetBasePos is the root", 2, 3.5f, 2.0f, 2.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        KfVectorNNGL zero = At(0, 0, 0);
        e->SetBasePosQuick(zero);
        e->EnemyPre();
        e->m_HeightOffset = 1.5f;
        KfVectorNNGL to = At(3, 2, -4);
        if (r.how == 2)
            e->SetBasePos(to);
        else
            e->SetPos(to, r.how == 1);
        KfVectorNNGL got, base, quick;
        e->GetPos(got);
        e->GetBasePos(base);
        e->GetBasePosQuick(quick);
        EXPECT_EQ(3.0f, got.x);
        EXPECT_EQ(r.wantGetY, got.y);
        EXPECT_EQ(-4.0f, got.z);
        EXPECT_EQ(r.wantBaseY, base.y);
        EXPECT_EQ(0.0f, quick.x) << "not before Main";
        e->EnemyMain();
        EXPECT_EQ(3.0f, e->m_Pos.x);
        EXPECT_EQ(r.wantRootY, e->m_Pos.y);
        EXPECT_EQ(-4.0f, e->m_Pos.z);
        EXPECT_EQ(0.0f, e->m_PrevPos.x) << "the root at the frame's start";
        EXPECT_EQ(0, e->m_bPosPending);
    }
    // Immediate placement: SetPosQuick takes the height offset off, the base form not.
    e->m_HeightOffset = 1.0f;
    KfVectorNNGL to = At(1, 3, 1);
    e->SetPosQuick(to);
    EXPECT_EQ(2.0f, e->m_Pos.y);
    e->SetBasePosQuick(to);
    EXPECT_EQ(3.0f, e->m_Pos.y);
}

// The shutter test: on the shutter stage the shutter props are asked whether they are
// open; elsewhere the enemy is before the shutter while its z is above -710. An enemy
// held before a closed shutter in the domino mode re-enters it every frame.
TEST_F(EnemyTest, ShutterTest)
{
    MlTaskSystem sideTasks;
    MlTask side{&sideTasks};
    CGameMgr* game = new CGameMgr(&side);
    int asked = 0;
    KfVectorNNGL askedAt{};
    articles.AddProp({209, [&](int param, const KfVectorNNGL* point, void* answer) {
                          ++asked;
                          EXPECT_EQ(1, param);
                          askedAt = *point;
                          *static_cast<int32_t*>(answer) = 1;
                      }});
    articles.AddProp({276, [&](int, const KfVectorNNGL*, void*) { ADD_FAILURE() << "a vehicle was asked"; }});
    SEnemyCreateParam record = Record(0, ZXALL_WAIT, ENEMY_CF_SHUTTER_TEST | ENEMY_CF_BEFORE_SHUTTER);
    record.m_Pos[2] = -700.0f;
    RecordingEnemy* e = Make(record);
    game->m_Stage = 3;
    frame.Frame();
    EXPECT_EQ(1, asked);
    EXPECT_EQ(-700.0f, askedAt.z);
    EXPECT_EQ(1, e->m_ShutterOpened);
    EXPECT_EQ(1, e->m_bBeforeShutter) << "kept on the shutter stage";

    game->m_Stage = 2;
    const struct {
        float z;
        int before;
    } depths[] = {{-700.0f, 1}, {-710.0f, 0}, {-800.0f, 0}, {-709.5f, 1}};
    for (const auto& d : depths) {
        KfVectorNNGL at = At(0, 0, d.z);
        e->SetBasePosQuick(at);
        frame.Frame();
        EXPECT_EQ(d.before, e->m_bBeforeShutter) << d.z;
    }
    EXPECT_EQ(1, asked);

    KfVectorNNGL at = At(0, 0, -700.0f);
    e->SetBasePosQuick(at);
    e->m_Mode = ENEMYMODE_Domino;
    mgr.shutterMoveOK = 0;
    log.clear();
    frame.Frame();
    frame.Frame();
    EXPECT_EQ((Lines{"exec 0", "mode 13", "exec 0", "mode 13"}), log);
    mgr.shutterMoveOK = 1;
    log.clear();
    frame.Frame();
    EXPECT_EQ((Lines{"exec 0"}), log);
    delete game;
}

// The drawing frame: the enemy's render environment (5, or 4 for the outgoing scene)
// with its draw matrix, the added colour and, with a fade, alpha blending at fade + 1;
// everything is put back after the model.
TEST_F(EnemyTest, DrawBeforeAndAfterSetAndRestoreTheEnvironment)
{
    EnvMgrInit();
    ASSERT_NE(nullptr, g_EnvMgr);
    RecordingEnemy* e = Make(Record(0));
    e->m_DrawFade = -0.25f;
    e->m_ColorAdd[0] = 0.5f;
    e->m_ColorAdd[2] = 0.25f;
    e->m_DrawMatrix.m[12] = 7.0f;
    for (int scene : {1, 0}) {
        SCOPED_TRACE(scene);
        mgr.log.clear();
        e->m_bGameScene = scene;
        e->DrawBefore();
        HyEnv* env = EnvMgr_GetEnvPtr(scene ? 5 : 4);
        ASSERT_EQ(env, _hy_env_current);
        const HyAttribute* a = env->GetAttribute();
        EXPECT_EQ(HY_ATTR_DIFFUSE_ADD | HY_ATTR_ALPHA_MULTIPLY,
                  a->control & (HY_ATTR_DIFFUSE_ADD | HY_ATTR_ALPHA_MULTIPLY));
        EXPECT_EQ(0.75f, a->alpha);
        EXPECT_EQ(0.5f, a->color[0]);
        EXPECT_EQ(0.0f, a->color[1]);
        EXPECT_EQ(0.25f, a->color[2]);
        EXPECT_EQ(7.0f, env->GetCurrentMatrix()->m[12]);
        e->DrawAfter();
        EXPECT_EQ(0u, a->control & (HY_ATTR_DIFFUSE_ADD | HY_ATTR_ALPHA_MULTIPLY));
        EXPECT_EQ(1.0f, a->alpha);
        EXPECT_EQ(0.0f, a->color[0]);
        EXPECT_EQ((Lines{"LODBias 1", "LODBias 0"}), mgr.log);
    }
    // Without a fade no blending is asked for.
    e->m_DrawFade = 0.0f;
    e->m_bGameScene = 1;
    e->DrawBefore();
    EXPECT_EQ(HY_ATTR_DIFFUSE_ADD, _hy_env_current->GetAttribute()->control &
                                       (HY_ATTR_DIFFUSE_ADD | HY_ATTR_ALPHA_MULTIPLY));
    e->DrawAfter();
    // A hidden enemy or one within its draw delay is not drawn at all.
    mgr.log.clear();
    e->m_bHidden = 1;
    e->Draw();
    e->m_bHidden = 0;
    e->m_DrawDelay = 5.0f;
    e->Draw();
    EXPECT_TRUE(mgr.log.empty());
    EnvMgrExit();
}
