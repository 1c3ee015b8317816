/*
 * Runs the stage-6 boss fight through a main state machine, with a smaller one inside it for
 * turns. A state's Init sends a command to the boss and often to the camera; its Exec then waits
 * for a timer, an idle boss, or the end or cancel of an attack, and SetNextState chooses what
 * follows. The current phase object turns general requests such as a normal attack or a cry into
 * that phase's own. The boss reports back through two callbacks that find the stage by m_pCurrent.
 */
#include "game/bosses/stage6/BossStageSt6.h"

#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/bosses/stage6/St6Boss.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/GameMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/stage/events/EvtMgr.h"

namespace NBossStage06 {

namespace {

using S = CBossStage_St6;

constexpr float kWaitFrames = 60.0f;
constexpr float kTurnCameraFrames = 40.0f;
constexpr int kCancelMessage = 2;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }
bool Paused() { return g_CPauseMgr.GetLevel() != 0; }

// Every command goes to the live boss and is skipped without one.
void Boss(void (CST6BOSSAI::*command)())
{
    if (CST6BOSSAI::m_pCurrent)
        (CST6BOSSAI::m_pCurrent->*command)();
}

// Event_End calls this for the first phase, but in the second phase it is Dead_Init that does so.
void EndPhaseA()
{
    if (pEvtMgr)
        pEvtMgr->SetVar(2, 0);
}

// The boss holds plain function pointers, so this and ReportEnd look the stage up at the time of
// the call and do nothing if it has gone.
void ReportDead()
{
    if (CBossStage_St6::m_pCurrent)
        CBossStage_St6::m_pCurrent->Event_Dead();
}

void ReportEnd()
{
    if (CBossStage_St6::m_pCurrent)
        CBossStage_St6::m_pCurrent->Event_End();
}

} // namespace

CBossStage_St6* CBossStage_St6::m_pCurrent = nullptr;

// Defines one static state and builds its full name from the identifier. A null entry means that
// the state has nothing to do at that point.
#define ST6_STATE(name, init, exec, exit) \
    const CBossStage_St6::Machine::State CBossStage_St6::name = Machine::Step("CBossStage_St6::" #name, init, exec, exit)
ST6_STATE(Wait, &S::Wait_Init, &S::Wait_Exec, nullptr);
ST6_STATE(WaitReset, nullptr, &S::WaitReset_Exec, nullptr);
ST6_STATE(Cry, &S::Cry_Init, &S::Cry_Exec, nullptr);
ST6_STATE(TurnRight, &S::TurnRight_Init, &S::TurnExec, &S::TurnExit);
ST6_STATE(TurnLeft, &S::TurnLeft_Init, &S::TurnExec, &S::TurnExit);
// The attacks without a camera sequence of their own share DefaultAttackExec and differ only in
// the command their Init sends.
ST6_STATE(IceRockRight, &S::IceRockRight_Init, &S::DefaultAttackExec, nullptr);
ST6_STATE(IceRockLeft, &S::IceRockLeft_Init, &S::DefaultAttackExec, nullptr);
ST6_STATE(IceRockDouble, &S::IceRockDouble_Init, &S::DefaultAttackExec, nullptr);
ST6_STATE(Axe, &S::Axe_Init, &S::DefaultAttackExec, nullptr);
ST6_STATE(DragonOneLeft, &S::DragonOneLeft_Init, &S::DefaultAttackExec, nullptr);
ST6_STATE(DragonOneRight, &S::DragonOneRight_Init, &S::DefaultAttackExec, nullptr);
ST6_STATE(DragonSix, &S::DragonSix_Init, &S::DefaultAttackExec, nullptr);
ST6_STATE(DragonDouble, &S::DragonDouble_Init, &S::DragonDouble_Exec, nullptr);
ST6_STATE(DragonBig, &S::DragonBig_Init, &S::DragonBig_Exec, nullptr);
ST6_STATE(Lump, &S::Lump_Init, &S::Lump_Exec, nullptr);
// Without an Exec, this state never asks for a successor itself.
ST6_STATE(Dead, &S::Dead_Init, nullptr, nullptr);
ST6_STATE(TurnCamera, &S::TurnCamera_Init, &S::TurnCamera_Exec, nullptr);
ST6_STATE(TurnBoss, &S::TurnBoss_Init, &S::TurnBoss_Exec, nullptr);
#undef ST6_STATE

// ---- Phases ----

int CBossStage_St6_Phase::NextNormalKind()
{
    // The mask keeps the value non-negative before the remainder. A repeat is then moved on by 1
    // or 2: if the last kind was 2 and 2 is drawn again, the result is 0 or 1. The last kind is
    // kept in the stage, so the rule also holds across a phase change.
    int kind = int((ZellRandomStep(&_zell_random_seed_int) & 0x7FFFFFFFu) % 3u);
    if (kind == m_pScript->m_LastNormalAttack) {
        kind += 1 + int(ZellRandomStep(&_zell_random_seed_int) & 1u);
        kind %= 3;
    }
    m_pScript->m_LastNormalAttack = kind;
    return kind;
}

void CBossStage_St6_Phase01::Event_LastAttack() { m_pScript->Event_Lump(); }

void CBossStage_St6_Phase01::Event_NormalAttack()
{
    switch (NextNormalKind()) {
    case 1: m_pScript->Event_IceRockDouble(); break;
    case 2: m_pScript->Event_Axe(); break;
    // Kind 0 covers both sides, so the rule against repeats also keeps a left rock from directly
    // following a right one among the normal attacks.
    default:
        if (ZellRandomF() > 0.5f)
            m_pScript->Event_IceRockLeft();
        else
            m_pScript->Event_IceRockRight();
        break;
    }
}

void CBossStage_St6_Phase01::Event_BossTurnLeft() { Boss(&CST6BOSSAI::Turn_A_Left); }
void CBossStage_St6_Phase01::Event_BossTurnRight() { Boss(&CST6BOSSAI::Turn_A_Right); }
void CBossStage_St6_Phase01::Event_BossCry() { Boss(&CST6BOSSAI::Cry_A); }

void CBossStage_St6_Phase02::Event_LastAttack() { m_pScript->Event_DragonBig(); }

void CBossStage_St6_Phase02::Event_NormalAttack()
{
    switch (NextNormalKind()) {
    case 1: m_pScript->Event_DragonDouble(); break;
    case 2: m_pScript->Event_DragonSix(); break;
    default:
        if (ZellRandomF() > 0.5f)
            m_pScript->Event_DragonOneRight();
        else
            m_pScript->Event_DragonOneLeft();
        break;
    }
}

void CBossStage_St6_Phase02::Event_BossTurnLeft() { Boss(&CST6BOSSAI::Turn_B_Left); }
void CBossStage_St6_Phase02::Event_BossTurnRight() { Boss(&CST6BOSSAI::Turn_B_Right); }
void CBossStage_St6_Phase02::Event_BossCry() { Boss(&CST6BOSSAI::Cry_B); }

// ---- Construction ----

CBossStage_St6::CBossStage_St6(MlTask* parent)
    : CBossStageBase(parent), m_Phase01(this), m_Phase02(this), m_State(this), m_TurnState(this)
{
    m_StepID = ST06_INIT;
    m_ReqStepID = -1;
    m_StepTimer = 0.0f;
    // Set before the reports are handed to the boss, since they reach the stage through this
    // pointer.
    m_pCurrent = this;
    m_Camera.Event_Reset();
    BossMgr_InitDiamante();
    if (pBossMgr)
        pBossMgr->SetDiamante(0, EFFECT_BANK, 0, 1);
    AttackColliMgr_SetShotLength(SHOT_LENGTH);
    St6Boss_SetReports({&ReportDead, &ReportEnd});
}

CBossStage_St6::~CBossStage_St6()
{
    AttackColliMgr_SetShotLength(SHOT_LENGTH_NORMAL);
    // If another stage has taken over m_pCurrent, its pointer and its reports must be left in
    // place.
    if (m_pCurrent == this) {
        m_pCurrent = nullptr;
        St6Boss_SetReports({nullptr, nullptr});
    }
}

// Only raises a flag; the running attack's Exec notices it on its next pass and moves the camera
// and the state on.
void CBossStage_St6::BossAttackCancel()
{
    m_bAttackCancelReq = 1;
    GmMgr_NotifyMessage(kCancelMessage);
}

// Called by each attack's Init. A flag left from the attack before would otherwise end the new one
// on its first Exec.
void CBossStage_St6::BossAttackReset()
{
    m_bAttackCancelReq = 0;
    m_AttackEnded = 0;
}

// ---- Frame ----

void CBossStage_St6::MainProc()
{
    if (Paused())
        return;
    // Handled before the machine runs, so Exec already works with the new phase in the same frame.
    // The camera comes last and sees the events this frame has raised.
    if (m_bNextBlockReq) {
        m_bNextBlockReq = 0;
        Event_PhaseNext();
    }
    m_State.Exec();
    m_Camera.Main();
}

void CBossStage_St6::Event_PhaseNext()
{
    // Switches between the two phases, so the second one leads back to the first.
    if (m_Phase == 0)
        Event_Phase02();
    else
        Event_Phase01();
}

void CBossStage_St6::Event_Phase01()
{
    // m_Phase counts from 0, one below the phase's name. It has to be set before PhaseInit,
    // because Wait_Init reads it to choose between Wait_A and Wait_B.
    m_Phase = 0;
    m_pPhase = &m_Phase01;
    Boss(&CST6BOSSAI::Phase01);
    PhaseInit();
}

void CBossStage_St6::Event_Phase02()
{
    m_Phase = 1;
    m_pPhase = &m_Phase02;
    Boss(&CST6BOSSAI::Phase02);
    PhaseInit();
}

// Resets the order of moves, so that a phase opens with a wait and a cry, followed by a normal
// attack. m_pPhase must already be set.
void CBossStage_St6::PhaseInit()
{
    m_CryPending = 1;
    m_bEnd = 0;
    m_NormalAttackNext = 1;
    m_Camera.Event_Reset();
    m_State.ChangeState(Wait);
}

void CBossStage_St6::Event_End()
{
    if (m_Phase == 0)
        EndPhaseA();
    else if (m_Phase == 1)
        m_bEndReq = 1;
}

bool CBossStage_St6::IsLastAttack() const
{
    return m_pPhase && EnemyMgr_GetBossNowHP() <= m_pPhase->GetLastAttackHp();
}

// Picks by priority. A fresh phase gives cry, attack, turn, attack, turn and so on. Once the
// boss's HP is at or below the phase's limit, each further choice is the last attack, even if the
// cry is still pending.
void CBossStage_St6::SetNextState()
{
    if (!m_pPhase)
        return;
    if (IsLastAttack()) {
        Event_LastAttack();
    } else if (m_CryPending) {
        m_CryPending = 0;
        Event_Cry();
    } else if (m_NormalAttackNext) {
        m_NormalAttackNext = 0;
        Event_NormalAttack();
    } else {
        m_NormalAttackNext = 1;
        if (ZellRandomStep(&_zell_random_seed_int) & 1u)
            Event_TurnRight();
        else
            Event_TurnLeft();
    }
}

// ---- Events ----

void CBossStage_St6::Event_Cry() { m_State.ReqState(Cry); }
void CBossStage_St6::Event_TurnLeft() { m_State.ReqState(TurnLeft); }
void CBossStage_St6::Event_TurnRight() { m_State.ReqState(TurnRight); }
void CBossStage_St6::Event_WaitReset() { m_State.ReqState(WaitReset); }
void CBossStage_St6::Event_IceRockRight() { m_State.ReqState(IceRockRight); }
void CBossStage_St6::Event_IceRockLeft() { m_State.ReqState(IceRockLeft); }
void CBossStage_St6::Event_IceRockDouble() { m_State.ReqState(IceRockDouble); }
void CBossStage_St6::Event_Axe() { m_State.ReqState(Axe); }
void CBossStage_St6::Event_DragonOneLeft() { m_State.ReqState(DragonOneLeft); }
void CBossStage_St6::Event_DragonOneRight() { m_State.ReqState(DragonOneRight); }
void CBossStage_St6::Event_DragonSix() { m_State.ReqState(DragonSix); }
void CBossStage_St6::Event_DragonDouble() { m_State.ReqState(DragonDouble); }
void CBossStage_St6::Event_DragonBig() { m_State.ReqState(DragonBig); }
void CBossStage_St6::Event_Lump() { m_State.ReqState(Lump); }
void CBossStage_St6::Event_Dead() { m_State.ReqState(Dead); }

// ---- Main machine ----

void CBossStage_St6::Wait_Init()
{
    Boss(m_Phase == 0 ? &CST6BOSSAI::Wait_A : &CST6BOSSAI::Wait_B);
    m_WaitTimer = 0.0f;
}

void CBossStage_St6::Wait_Exec()
{
    m_WaitTimer += Step();
    // The test is strict: with a step of 1 the 61st pass is the first to go on.
    if (m_WaitTimer > kWaitFrames)
        SetNextState();
}

// Stands between a cry or an attack and the next move, so that neither starts before both the boss
// and the camera are at rest.
void CBossStage_St6::WaitReset_Exec()
{
    if (St6BossAI_IsEmpty() && m_Camera.IsWait())
        SetNextState();
}

void CBossStage_St6::Cry_Init()
{
    m_Camera.Event_Enemy();
    // m_pPhase needs no test here, as SetNextState does not request a cry without a phase.
    m_pPhase->Event_BossCry();
}

void CBossStage_St6::Cry_Exec()
{
    if (St6BossAI_IsEmpty() == 1) {
        m_Camera.Event_ToWait();
        Event_WaitReset();
    }
}

void CBossStage_St6::IceRockRight_Init()
{
    Boss(&CST6BOSSAI::IceRock_Right);
    BossAttackReset();
}

void CBossStage_St6::IceRockLeft_Init()
{
    Boss(&CST6BOSSAI::IceRock_Left);
    BossAttackReset();
}

void CBossStage_St6::IceRockDouble_Init()
{
    Boss(&CST6BOSSAI::IceRock_Double);
    BossAttackReset();
}

void CBossStage_St6::Axe_Init()
{
    Boss(&CST6BOSSAI::Axe);
    BossAttackReset();
}

void CBossStage_St6::DragonOneLeft_Init()
{
    Boss(&CST6BOSSAI::Dragon_One_Left);
    BossAttackReset();
}

void CBossStage_St6::DragonOneRight_Init()
{
    Boss(&CST6BOSSAI::Dragon_One_Right);
    BossAttackReset();
}

void CBossStage_St6::DragonSix_Init()
{
    Boss(&CST6BOSSAI::Dragon_Six);
    BossAttackReset();
}

// Lets the boss steer the camera during the attack: 1 brings it onto the enemy, 0 sends it back,
// and IsEnemy keeps the same event from being raised on each frame. An ended and a cancelled
// attack leave in the same way.
void CBossStage_St6::DefaultAttackExec()
{
    const int target = St6BossAI_CameraTargetIsEnable();
    if (target == 1 && !m_Camera.IsEnemy())
        m_Camera.Event_Enemy();
    if (target == 0 && m_Camera.IsEnemy())
        m_Camera.Event_ToWait();
    if (m_AttackEnded == 1 || m_bAttackCancelReq == 1) {
        m_Camera.Event_ToWait();
        Event_WaitReset();
    }
}

// Shared by the attacks that have a second camera part. The cancel is tested first, so if both
// flags are up in one frame the camera takes the cancel move and the second part is dropped.
void CBossStage_St6::FollowedAttackExec(void (CCamera::*cancel)(), void (CCamera::*second)())
{
    if (m_bAttackCancelReq) {
        (m_Camera.*cancel)();
        Event_WaitReset();
    } else if (m_AttackEnded) {
        (m_Camera.*second)();
        Event_WaitReset();
    }
}

void CBossStage_St6::DragonDouble_Init()
{
    Boss(&CST6BOSSAI::Dragon_Double);
    m_Camera.Event_DragonDoubleFirst();
    BossAttackReset();
}

void CBossStage_St6::DragonDouble_Exec()
{
    FollowedAttackExec(&CCamera::Event_DragonDoubleCancel, &CCamera::Event_DragonDoubleSecond);
}

void CBossStage_St6::DragonBig_Init()
{
    BossAttackReset();
    Boss(&CST6BOSSAI::Dragon_Big);
    m_Camera.Event_DragonBigFirst();
}

void CBossStage_St6::DragonBig_Exec()
{
    FollowedAttackExec(&CCamera::Event_DragonBigCancel, &CCamera::Event_DragonBigSecond);
}

void CBossStage_St6::Lump_Init()
{
    BossAttackReset();
    Boss(&CST6BOSSAI::Lump);
    m_Camera.Event_LumpFirst();
}

void CBossStage_St6::Lump_Exec() { FollowedAttackExec(&CCamera::Event_LumpCancel, &CCamera::Event_LumpSecond); }

void CBossStage_St6::Dead_Init()
{
    // In the second phase the event variable is cleared as the death begins; in the first this
    // waits until the boss reports its end to Event_End.
    if (m_Phase == 0) {
        Boss(&CST6BOSSAI::Dead_A);
    } else {
        EndPhaseA();
        Boss(&CST6BOSSAI::Dead_B);
    }
    m_Camera.Event_Enemy();
}

// ---- The turn ----

void CBossStage_St6::TurnInit(ETurn turn)
{
    // Must be set before the change of state, because TurnCamera_Init reads it.
    m_TurnDirection = turn;
    m_TurnState.ChangeState(TurnCamera);
}

// Runs the inner machine, camera first and boss second, inside one state of the outer machine. The
// turn is over only when nothing is current and nothing is requested; a waiting request means that
// the boss's part is still to come.
void CBossStage_St6::TurnExec()
{
    m_TurnState.Exec();
    if (m_TurnState.cur.isNone && m_TurnState.next.isNone)
        SetNextState();
}

void CBossStage_St6::TurnCamera_Init()
{
    if (m_TurnDirection == TURN_LEFT)
        m_Camera.Event_Left();
    else
        m_Camera.Event_Right();
    m_TurnTimer = 0.0f;
}

void CBossStage_St6::TurnCamera_Exec()
{
    m_TurnTimer += Step();
    // The camera gets a lead of a little over 40 frames before the boss starts to turn.
    if (m_TurnTimer > kTurnCameraFrames)
        m_TurnState.ReqState(TurnBoss);
}

void CBossStage_St6::TurnBoss_Init()
{
    // The boss turns the other way round than the camera moves.
    if (m_TurnDirection == TURN_LEFT)
        m_pPhase->Event_BossTurnRight();
    else
        m_pPhase->Event_BossTurnLeft();
}

void CBossStage_St6::TurnBoss_Exec()
{
    // Ending the inner state without a successor is what lets TurnExec see the turn as finished.
    if (St6BossAI_IsEmpty())
        m_TurnState.EndState();
}

} // namespace NBossStage06

// Gives null if the allocation fails, so the caller has to check the result. On success the new
// stage is already the current one, because the constructor registers it.
CBossStageBase* BossStage6_Create(MlTask* parent) { return new (std::nothrow) NBossStage06::CBossStage_St6(parent); }
