/*
 * Runs a basic zombie as a table of states, each with an Init, an Exec and an Exit. An Exec calls
 * one of the shared steps, which reads distance, camera and permissions and then asks for a mode
 * or a state; the Change_ overrides turn a mode into this class's state number. The shared steps
 * take the zombie, its kit of state and motion numbers and its scratch words as arguments, so they
 * hold nothing themselves. The scratch words are reused from state to state, so an Init must clear
 * the ones its Exec reads. Guards, collision and priority changed by an Init are put back by the
 * Exit or handed on to the next state.
 */
#include "game/zako/zn/ZN00A.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/player/PlayerMgr.h"

namespace {

using C = CZN00AAI;
using H = CZakoHuman;

// Several rows share handlers. RUN_ATTACK starts with the Init of RUN_TSUKAMI, both petit dashes
// run one Exec, and the three WAIT_AND_DASH rows are identical because their Init picks the motion
// from the requested state number. SURPRISE_TSUKAMI has an empty Exit on purpose: its guards have
// to survive into the hold.
constexpr SEnemyStateRow<CZN00AAI> kZn00AStates[] = {
    {ZN00A_WAIT, {&C::ZN00A_WAIT_Init, &C::ZN00A_WAIT_Exec, &C::ZN00A_WAIT_Exit}},
    {ZN00A_APPROACH, {&C::ZN00A_APPROACH_Init, &C::ZN00A_APPROACH_Exec, &C::ZN00A_APPROACH_Exit}},
    {ZN00A_BACKCAMERA, {&C::ZN00A_BACKCAMERA_Init, &C::ZN00A_BACKCAMERA_Exec, &H::Priority_Exit}},
    {ZN00A_ATTACK, {&C::ZN00A_ATTACK_Init, &C::ZN00A_ATTACK_Exec, &C::ZN00A_ATTACK_Exit}},
    {ZN00A_ATTACK_WAIT, {&C::ZN00A_ATTACK_WAIT_Init, &C::ZN00A_ATTACK_WAIT_Exec, &C::ZN00A_RankRelease_Exit}},
    {ZN00A_TSUKAMI_JUMP, {&C::ZN00A_TSUKAMI_JUMP_Init, &C::ZN00A_TSUKAMI_JUMP_Exec, &C::ZN00A_TSUKAMI_JUMP_Exit}},
    {ZN00A_TSUKAMI, {&C::ZN00A_TSUKAMI_Init, &C::ZN00A_TSUKAMI_Exec, &C::ZN00A_TSUKAMI_Exit}},
    {ZN00A_RUN, {&C::ZN00A_RUN_Init, &C::ZN00A_RUN_Exec, &C::ZN00A_Running_Exit}},
    {ZN00A_SURPRISE_TSUKAMI, {&C::ZN00A_SURPRISE_TSUKAMI_Init, &C::ZN00A_SURPRISE_TSUKAMI_Exec, &H::Nothing}},
    {ZN00A_RUN_TSUKAMI, {&C::ZN00A_RUN_TSUKAMI_Init, &C::ZN00A_RUN_TSUKAMI_Exec, &C::ZN00A_Running_Exit}},
    {ZN00A_RUN_ATTACK, {&C::ZN00A_RUN_TSUKAMI_Init, &C::ZN00A_RUN_ATTACK_Exec, &C::ZN00A_Running_Exit}},
    {ZN00A_RUN_ATTACK_E3, {&C::ZN00A_RUN_ATTACK_E3_Init, &C::ZN00A_RUN_ATTACK_E3_Exec, &H::Priority_Exit}},
    {ZN00A_WAIT_AND_DASH_01, {&C::ZN00A_WAIT_AND_DASH_Init, &C::ZN00A_WAIT_AND_DASH_Exec, &H::NoDeath_Exit}},
    {ZN00A_WAIT_AND_DASH_02, {&C::ZN00A_WAIT_AND_DASH_Init, &C::ZN00A_WAIT_AND_DASH_Exec, &H::NoDeath_Exit}},
    {ZN00A_WAIT_AND_DASH_03, {&C::ZN00A_WAIT_AND_DASH_Init, &C::ZN00A_WAIT_AND_DASH_Exec, &H::NoDeath_Exit}},
    {ZN00A_PETITDASH, {&C::ZN00A_PETITDASH_Init, &C::ZN00A_PETITDASH_Exec, &C::ZN00A_PETITDASH_Exit}},
    {ZN00A_PETITDASH_E3, {&C::ZN00A_PETITDASH_E3_Init, &C::ZN00A_PETITDASH_Exec, &H::NoDeath_Exit}},
    {ZN00A_NOMOVE, {&C::ZN00A_NOMOVE_Init, &C::ZN00A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZN00A_NOMOVE_EX, {&C::ZN00A_NOMOVE_EX_Init, &C::ZN00A_NOMOVE_Exec, &H::Priority_Exit}},
    {ZN00A_MACHIBUSE, {&C::ZN00A_MACHIBUSE_Init, &C::ZN00A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZN00A_RIDE_ESCALATOR,
     {&C::ZN00A_RIDE_ESCALATOR_Init, &C::ZN00A_RIDE_ESCALATOR_Exec, &C::ZN00A_RIDE_ESCALATOR_Exit}},
    {ZN00A_TSUKAMI_UNDERTABLE,
     {&C::ZN00A_TSUKAMI_UNDERTABLE_Init, &C::ZN00A_TSUKAMI_UNDERTABLE_Exec, &C::ZN00A_TSUKAMI_UNDERTABLE_Exit}},
    {ZN00A_TSUKAMI_UNDERTABLE_SUCCESS,
     {&C::ZN00A_TSUKAMI_UNDERTABLE_SUCCESS_Init, &C::ZN00A_TSUKAMI_UNDERTABLE_SUCCESS_Exec,
      &C::ZN00A_TSUKAMI_UNDERTABLE_SUCCESS_Exit}},
};
// The set below is described by a first state number and a count, so the rows must run from WAIT
// to TSUKAMI_UNDERTABLE_SUCCESS; a new state needs its row in place and this range kept in step.
static_assert(EnemyStateRows_Span(kZn00AStates, ZN00A_WAIT, ZN00A_TSUKAMI_UNDERTABLE_SUCCESS));
const auto kZn00ATable = EnemyStateHandlers_Of(kZn00AStates);
const SEnemyStateSet kZn00ASet = {ZN00A_WAIT, int32_t(kZn00ATable.size()), kZn00ATable.data()};

bool Tutorial() { return GetMainMode() == MAINMODE_TUTORIAL; }

// The end of the wait is inclusive: with a delay of 30 the wait is over at a timer of 30, not just
// past it. A delay of 0 is over at once.
bool WaitOver(CEnemyBase& z) { return !(z.m_AppearDelay > z.m_StateTimer); }

// Plays the motion once and moves the grab on by one phase. The increment comes last, so a caller
// may use the present phase as the index of the motion it passes.
void NextPhase(CZakoHumanZN& z, SZnBasicWords& w, int motion)
{
    z.ChangeMotion(motion, 0, 0.0f, 1.0f);
    z.m_Main.m_nLoopCount = 1;
    ++w.grabPhase;
}

} // namespace

const SZnBasicKit g_Zn00A_Kit = {ZN00A_TSUKAMI_JUMP, ZN00A_TSUKAMI, ZN00A_MOT_IDLE, ZN00A_MOT_WALK,
                                 ZN00A_MOT_RUN,      ZN00A_MOT_LEAP, ZN00A_LEAP_GUARD_FRAME};

// ---- The basic zombie's steps ----

void Zn00A_HoldOrWait(CZakoHumanZN& z, int grabState)
{
    // SetState is called before any release, so a leap that wins the hold leaves with m_ReqState
    // at the grab state, which is what Zn00A_LeapExit looks for before it gives the catch up.
    if (EnemyMgr_GetCatchPermission(&z)) {
        z.SetState(grabState, STATELV_NORMAL);
        return;
    }
    // A grab let go of here leaves no guard behind: the surprise grab keeps its guards
    // up for the hold it leads to, and would otherwise stand guarded for good.
    z.ReleaseCatch();
    Zn_Guards(z, 0, 0);
    z.SetMode(ENEMYMODE_Wait);
}

// The tests go from the strongest reason to the weakest: nothing until the wait has settled, then
// back off when too close, then walk when far and allowed to. Only a zombie that is neither
// reaches the attack test, so requests are not looked at from afar.
void Zn00A_WaitDecision(CZakoHumanZN& z, const SZnBasicKit& k, SZnRequests* requests)
{
    if (!Zn_WaitSettled(z))
        return;
    if (Zn_TooClose(z)) {
        z.SetMode(ENEMYMODE_Back);
        return;
    }
    if (Zn_Band(z) == ZNBAND_FAR) {
        if (z.MayWalk())
            z.SetMode(ENEMYMODE_Walk);
        return;
    }
    // The jump grab from here keeps mode Wait.
    if (Zn_AttackBand(z, requests))
        z.SetState(k.jumpState, STATELV_NORMAL);
}

void Zn00A_ApproachDecision(CZakoHumanZN& z, SZnRequests* requests, int choice)
{
    z.TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_WALK);
    if (Zn_TooClose(z)) {
        z.SetMode(ENEMYMODE_Back);
        return;
    }
    // While anyone is pushed down, the normal approach is suspended. A negative place number means
    // there is no place for this zombie, so it waits. With a place it walks there only if no
    // push-down attack is running; otherwise it stays in its present mode and asks again next
    // frame.
    if (EnemyMgr_GetNumPushDown() > 0) {
        z.m_PushDownPosNo = z.GetPushDownPos(z.m_PushDownPos);
        if (z.m_PushDownPosNo < 0)
            z.SetMode(ENEMYMODE_Wait);
        else if (EnemyMgr_GetNumPushDownAttack() <= 0)
            z.SetMode(ENEMYMODE_Pushdown_walk);
        return;
    }
    if (Zn_Band(z) == ZNBAND_FAR) {
        if (!z.MayWalk())
            z.SetMode(ENEMYMODE_Wait);
        return;
    }
    if (Zn_Choose(z, choice, requests))
        z.SetMode(ENEMYMODE_Catch);
}

void Zn00A_BackDecision(CZakoHumanZN& z)
{
    z.TurnToInvertCamera(ZN_TURN, 0);
    if (Zn_OthersBusy()) {
        z.SetMode(ENEMYMODE_Wait);
        return;
    }
    // The zombie backs off for at least a few motion blends and until the camera has it in view,
    // so it cannot turn round again in the frame it started.
    if (z.m_StateTimer < ZN_BACK_SETTLE_BLENDS * g_MotUnion_Hokan || !z.IsFrontCamera(ZN_VIEW_HALF_ANGLE, 0))
        return;
    // The distance is tested first, so attack permission is asked for only by a zombie already
    // within reach.
    if (z.GetDistance() < z.GetAttackDist() && Zn_AttackPermission(z, 0))
        z.SetMode(ENEMYMODE_Attack);
    else
        z.SetMode(ENEMYMODE_Walk);
}

void Zn00A_AttackWaitDecision(CZakoHumanZN& z, SZnRequests* requests)
{
    Zn_AttackWaitStep(z, [&] {
        if (Zn_AttackBand(z, requests))
            z.SetMode(ENEMYMODE_Catch);
    });
}

// In the far band the zombie just keeps running: unlike the approach, this step does not ask
// MayWalk.
void Zn00A_RunDecision(CZakoHumanZN& z, float forward, int choice)
{
    z.TurnToPlayerForward(ZN_TURN, 0, forward);
    switch (Zn_Band(z)) {
    case ZNBAND_CLOSE:
        z.SetMode(ENEMYMODE_Back);
        break;
    case ZNBAND_ATTACK:
        // The answer is dropped and no requests are passed, so this step does not set mode Catch
        // itself as the approach does.
        Zn_Choose(z, choice, nullptr);
        break;
    default:
        break;
    }
}

// Once the leap has ended the hold is decided and nothing else is done that frame. Before that,
// the guard goes up past the kit's guard frame, and the m_bNoDeadByShot test keeps it from being
// raised again each frame.
void Zn00A_LeapStep(CZakoHumanZN& z, const SZnBasicKit& k)
{
    if (z.m_bEnded) {
        Zn00A_HoldOrWait(z, k.grabState);
        return;
    }
    if (z.GetFrameNo() > k.leapGuardFrame && z.m_bNoDeadByShot == 0)
        Zn_Guards(z, 1, 0);
}

// The catch is kept only when the hold follows; a leap broken off for another state gives it back.
// The guards drop either way, and an ordinary hold raises its own again in ZN00A_TSUKAMI_Init.
void Zn00A_LeapExit(CZakoHumanZN& z, const SZnBasicKit& k)
{
    if (z.m_ReqState != k.grabState)
        z.ReleaseCatch();
    Zn_Guards(z, 0, 0);
}

// Begins partway into the leap with both guards up. Clearing held and action arms the freeze and
// the jump request of Zn00A_SurpriseStep, each of which happens once.
void Zn00A_SurpriseInit(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k)
{
    z.ChangeMotion(k.leap, 1, ZN_SURPRISE_START, 1.0f);
    Zn_Guards(z, 1, 1);
    w.held = 0;
    w.action = 0;
}

void Zn00A_SurpriseStep(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k)
{
    // Caught in the lunge from the second frame on, until the camera looks its way.
    if (z.m_StateTimer > 0.0f && w.held == 0) {
        z.m_bStop = 1;
        z.SetFrameNo(z.GetFrameNo());
        w.held = 1;
    }
    // held stays 1 after the release, so the freeze above cannot take hold a second time when the
    // camera turns away again.
    if (w.held && z.m_bStop && z.IsFrontCamera(ZN_AMBUSH_HALF_ANGLE, 0))
        z.m_bStop = 0;
    // The action word limits this to a single request, whose answer is not used here; the hold
    // itself is decided when the leap ends.
    if (w.action == 0 && z.GetFramePer() > ZN_SURPRISE_JUMP_PER) {
        w.action = 1;
        Zn_JumpPermission(z, 1);
    }
    if (z.m_bEnded)
        Zn00A_HoldOrWait(z, k.grabState);
}

// Action 0 means still idling out the appear delay, 1 means the run has started. The mode is
// written directly, so no state change is asked for here.
void Zn00A_RunStart(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k)
{
    z.m_Mode = ENEMYMODE_Run;
    if (z.m_AppearDelay > 0.0f) {
        Zn_PhasedMotion(z, k.idle);
        w.action = 0;
    } else {
        Zn00A_StartRun(z, k);
        w.action = 1;
    }
    z.m_RepelPriority = ZN_RANK_RUN;
}

// Until the appear delay is over the zombie neither turns nor looks at the distance. Once running,
// the close band is treated like the attack band: it leaps if it gets the permission and otherwise
// goes to attack wait, never backing off.
void Zn00A_RunGrabStep(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k)
{
    if (!w.action) {
        if (WaitOver(z)) {
            Zn00A_StartRun(z, k);
            w.action = 1;
        }
        return;
    }
    z.TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_RUN);
    if (Zn_Band(z) == ZNBAND_FAR) {
        if (!z.MayWalk(0.5f))
            z.SetMode(ENEMYMODE_Wait);
        return;
    }
    z.SetMode(Zn_JumpPermission(z, 0) ? ENEMYMODE_Catch : ENEMYMODE_Attack_wait);
}

// Unlike the run that ends in a grab, this one turns and checks the distance during the delay too,
// so a player coming near sets it off early. Only the far band's MayWalk test waits for the run to
// have started.
void Zn00A_RunStrikeStep(CZakoHumanZN& z, SZnBasicWords& w, const SZnBasicKit& k, int choice)
{
    z.TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_RUN);
    if (!w.action && WaitOver(z)) {
        Zn00A_StartRun(z, k);
        w.action = 1;
    }
    switch (Zn_Band(z)) {
    case ZNBAND_CLOSE:
        z.SetMode(ENEMYMODE_Back);
        break;
    case ZNBAND_ATTACK:
        Zn_Choose(z, choice, nullptr);
        break;
    default:
        if (w.action && !z.MayWalk())
            z.SetMode(ENEMYMODE_Wait);
        break;
    }
}

// The motion speed is cleared so that the run's pace does not carry over, and the attack claim is
// given up unless the leap comes next.
void Zn00A_RunningExit(CZakoHumanZN& z, const SZnBasicKit& k)
{
    z.m_RepelPriority = ZN_RANK_NORMAL;
    z.m_Main.m_fSpeed = 0.0f;
    Zn_ReleaseUnlessGrabbing(z, k.jumpState);
}

// The start frame is scaled by a random draw, so zombies dashing together do not move in step. The
// draw uses up one number of the float stream.
void Zn00A_PetitDashInit(CZakoHumanZN& z, int motion)
{
    const float start = ZN_PETITDASH_START * ZellRandomF();
    z.ChangeMotion(motion, 1, start, 1.0f, ZN_DASH_BANK);
    Zn_Guards(z, 1, 0);
    z.m_RepelPriority = ZN_RANK_RUN;
}

void Zn00A_PetitDashStep(CZakoHumanZN& z)
{
    if (z.m_bNearEnd)
        z.SetMode(ENEMYMODE_Walk);
}

void Zn00A_StandStillStep(CZakoHumanZN& z)
{
    z.TurnToPlayer(ZN_TURN, 0);
    // Without a wait it stands until a script or a hit moves it.
    if (z.m_AppearDelay > 0.0f && WaitOver(z)) {
        z.SetMode(ENEMYMODE_Walk);
        if (z.m_Mount.m_bRide)
            z.MountAlight();
    }
}

// Attack permission is asked for only once the camera looks its way; a refusal sends the zombie to
// wait, which ends the ambush for good.
void Zn00A_AmbushStep(CZakoHumanZN& z)
{
    if (z.IsFrontCamera(ZN_AMBUSH_HALF_ANGLE, 0))
        z.SetMode(Zn_AttackPermission(z, 0) ? ENEMYMODE_Attack : ENEMYMODE_Wait);
}

// The bite is tested first and returns at once, and action keeps it to one hit. With a bite at 40
// and a release at 60, frame 40 does the damage, 41 to 59 do nothing, and from 60 on the guards
// are down and the zombie turns away until the motion nears its end. If a frame jumps past both,
// the bite still lands and the release follows a frame later.
void Zn00A_BiteStep(CZakoHumanZN& z, SZnBasicWords& w, float biteFrame, int biteKind, float releaseFrame, int turn)
{
    const float frame = z.GetFrameNo();
    if (frame >= biteFrame && w.action == 0) {
        EnemyMgr_SetPlayerDamage(2, biteKind, &z);
        z.ReleaseCatch();
        w.action = 1;
        return;
    }
    if (z.m_bNearEnd) {
        z.SetMode(ENEMYMODE_Wait);
        return;
    }
    if (frame >= releaseFrame) {
        Zn_Guards(z, 0, 0);
        z.TurnToInvertCamera(turn, 0);
    }
}

void Zn00A_StartRun(CZakoHumanZN& z, const SZnBasicKit& k)
{
    if (k.runPick)
        Zn_RunMotion(z, k.run);
    else
        Zn_PhasedMotion(z, k.run);
}

// The later frame must be tested first, since a frame past it is past the earlier one too. With 20
// and 50, frame 30 leaves only the first guard up and frame 51 drops both; up to 20 the guards
// stay as the Init set them.
void Zn00A_GuardedEntranceStep(CZakoHumanZN& z, float blastOnlyFrame, float unguardedFrame)
{
    if (z.m_bNearEnd)
        z.SetMode(ENEMYMODE_Walk);
    else if (z.GetFrameNo() > unguardedFrame)
        Zn_Guards(z, 0, 0);
    else if (z.GetFrameNo() > blastOnlyFrame)
        Zn_Guards(z, 1, 0);
}

// ---- Creation ----

CZN00AAI::CZN00AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot), m_Words{}, m_Requests{}
{
    // Paired with Switch_Exit in the destructor.
    Switch_Init();
    // The masked flag is reduced to 0 or 1, and both request words start from it.
    const int32_t requests = (record->m_CreateFlag & ZN00A_CF_REQUESTS) ? 1 : 0;
    m_Requests = {requests, requests};
    // A zombie of this event counts as holding its player from creation; ReleaseCatchMsg sends the
    // matching message under the same event number.
    if (m_EventId == ZN00A_MESSAGE_EVENT_ID)
        PlMgr_SendMessage(2, ZN00A_MESSAGE_CAUGHT, 0, 0);
}

CZN00AAI::~CZN00AAI() { Switch_Exit(); }

// This class's own states are looked up first, and any number outside them falls through to the
// base class.
const SEnemyStateHandler* CZN00AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn00ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

int CZN00AAI::Change_WaitMode() { return SetState(ZN00A_WAIT, STATELV_NORMAL); }
int CZN00AAI::Change_WalkMode() { return SetState(ZN00A_APPROACH, STATELV_NORMAL); }
int CZN00AAI::Change_RunMode() { return SetState(ZN00A_RUN, STATELV_NORMAL); }
int CZN00AAI::Change_BackMode() { return SetState(ZN00A_BACKCAMERA, STATELV_NORMAL); }
int CZN00AAI::Change_Attack_waitMode() { return SetState(ZN00A_ATTACK_WAIT, STATELV_NORMAL); }
int CZN00AAI::Change_AttackMode() { return SetState(ZN00A_ATTACK, STATELV_NORMAL); }

int CZN00AAI::Change_CatchMode() { return Zn_GrabMode(*this, ZN00A_TSUKAMI_JUMP); }

// The order sets the precedence: the tutorial's extra time applies even under the table, and the
// under-table limit replaces the base time instead of adding to it.
float CZN00AAI::GetGachaLimitTime()
{
    const float base = CZakoHumanZN::GetGachaLimitTime();
    if (Tutorial())
        return base + ZN00A_GACHA_TUTORIAL_EXTRA;
    if (m_State == ZN00A_TSUKAMI_UNDERTABLE)
        return ZN00A_GACHA_UNDERTABLE;
    // After a surprise grab the players have the bare catch time.
    return m_bNoDead ? base : base + ZN00A_GACHA_EXTRA;
}

// A player who breaks free from the under-table grab gets that grab's own escape state, requested
// at a level other than the normal one; every other hold goes through mode Catch_failure.
void CZN00AAI::ReleaseCatchMsg()
{
    if (m_State == ZN00A_TSUKAMI_UNDERTABLE)
        SetState(ZN00A_TSUKAMI_UNDERTABLE_SUCCESS, STATELV_2);
    else
        SetMode(ENEMYMODE_Catch_failure);
    if (m_EventId == ZN00A_MESSAGE_EVENT_ID)
        PlMgr_SendMessage(2, ZN00A_MESSAGE_FREED, 0, 0);
    ReleaseCatch();
}

// ---- 126 WAIT ----

void CZN00AAI::ZN00A_WAIT_Init() { Zn_IdleMotion(*this, ZN00A_MOT_IDLE); }
void CZN00AAI::ZN00A_WAIT_Exec() { Zn00A_WaitDecision(*this, g_Zn00A_Kit, &m_Requests); }
void CZN00AAI::ZN00A_WAIT_Exit() { Zn_ReleaseUnlessGrabbing(*this, ZN00A_TSUKAMI_JUMP); }

// ---- 127 APPROACH ----

void CZN00AAI::ZN00A_APPROACH_Init()
{
    Zn_PhasedMotion(*this, ZN00A_MOT_WALK);
    m_RepelPriority = ZN_RANK_APPROACH;
}

void CZN00AAI::ZN00A_APPROACH_Exec() { Zn00A_ApproachDecision(*this, &m_Requests); }
void CZN00AAI::ZN00A_APPROACH_Exit() { ZN00A_RankRelease_Exit(); }

// ---- 128 BACKCAMERA ----

void CZN00AAI::ZN00A_BACKCAMERA_Init()
{
    Zn_PhasedMotion(*this, ZN00A_MOT_WALK, -1.0f);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN00AAI::ZN00A_BACKCAMERA_Exec() { Zn00A_BackDecision(*this); }

// ---- 129 ATTACK ----

void CZN00AAI::ZN00A_ATTACK_Init()
{
    Zn_StrikeStart(*this, ZN00A_MOT_ATTACK);
    // The word is shared with other states, so a value left by an earlier run or grab would
    // otherwise be taken for a blow already landed.
    m_Words.action = 0;
}

void CZN00AAI::ZN00A_ATTACK_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    Zn_StrikeLands(*this, m_Words.action, ZN00A_STRIKE_FRAME, ZN00A_STRIKE_KIND);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZN00AAI::ZN00A_ATTACK_Exit() { Zn_StrikeExit(*this); }

// ---- 130 ATTACK_WAIT ----

void CZN00AAI::ZN00A_ATTACK_WAIT_Init()
{
    Zn_IdleMotion(*this, ZN00A_MOT_IDLE);
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

void CZN00AAI::ZN00A_ATTACK_WAIT_Exec() { Zn00A_AttackWaitDecision(*this, &m_Requests); }

// ---- 131 TSUKAMI_JUMP, 132 TSUKAMI ----

void CZN00AAI::ZN00A_TSUKAMI_JUMP_Init() { ChangeMotion(ZN00A_MOT_LEAP, 1, 0.0f, 1.0f); }
void CZN00AAI::ZN00A_TSUKAMI_JUMP_Exec() { Zn00A_LeapStep(*this, g_Zn00A_Kit); }
void CZN00AAI::ZN00A_TSUKAMI_JUMP_Exit() { Zn00A_LeapExit(*this, g_Zn00A_Kit); }

void CZN00AAI::ZN00A_TSUKAMI_Init()
{
    m_Words.grabPhase = 1;
    ChangeMotion(ZN00A_MOT_GRAB[0], 0, 0.0f, 1.0f);
    m_Words.action = 0;
    m_RepelPriority = ZN_RANK_FIXED;
    // A surprise grab comes with its guards up: the grab-start motion plays three
    // times then.
    if (m_bNoDead == 0) {
        m_Main.m_nLoopCount = ZN00A_GRAB_LOOPS;
        Zn_Guards(*this, 1, 0);
    } else {
        m_Main.m_nLoopCount = ZN00A_GRAB_LOOPS_SURPRISE;
    }
    // Written last, so it replaces whichever of the two loop counts was just chosen.
    if (Tutorial())
        m_Main.m_nLoopCount = ZN00A_GRAB_LOOPS_TUTORIAL;
}

// The phases run 1, 2, 4: two motions play to their end, then the third carries the bite and the
// release.
void CZN00AAI::ZN00A_TSUKAMI_Exec()
{
    switch (m_Words.grabPhase) {
    case 1:
        if (m_bEnded)
            NextPhase(*this, m_Words, ZN00A_MOT_GRAB[1]);
        break;
    case 2:
        if (m_bEnded) {
            NextPhase(*this, m_Words, ZN00A_MOT_GRAB[2]);
            // NextPhase has just made this 3, which has no case here; without the overwrite the
            // grab would hang in the default branch.
            m_Words.grabPhase = 4;
        }
        break;
    case 4:
        Zn00A_BiteStep(*this, m_Words, ZN_GRAB_BITE_FRAME, ZN_GRAB_BITE_KIND, ZN_GRAB_RELEASE_FRAME);
        break;
    default:
        break;
    }
}

void CZN00AAI::ZN00A_TSUKAMI_Exit() { Zn_HoldExit(*this); }

// ---- 133 RUN ----

void CZN00AAI::ZN00A_RUN_Init()
{
    Zn_RunMotion(*this, ZN00A_MOT_RUN);
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN00AAI::ZN00A_RUN_Exec() { Zn00A_RunDecision(*this); }

// ---- 134 SURPRISE_TSUKAMI ----

void CZN00AAI::ZN00A_SURPRISE_TSUKAMI_Init() { Zn00A_SurpriseInit(*this, m_Words, g_Zn00A_Kit); }
void CZN00AAI::ZN00A_SURPRISE_TSUKAMI_Exec() { Zn00A_SurpriseStep(*this, m_Words, g_Zn00A_Kit); }

// ---- 135 RUN_TSUKAMI, 136 RUN_ATTACK, 137 RUN_ATTACK_E3 ----

void CZN00AAI::ZN00A_RUN_TSUKAMI_Init() { Zn00A_RunStart(*this, m_Words, g_Zn00A_Kit); }
void CZN00AAI::ZN00A_RUN_TSUKAMI_Exec() { Zn00A_RunGrabStep(*this, m_Words, g_Zn00A_Kit); }
void CZN00AAI::ZN00A_RUN_ATTACK_Exec() { Zn00A_RunStrikeStep(*this, m_Words, g_Zn00A_Kit); }

// Takes the idle or the run motion according to the appear delay, with action recording which, as
// in Zn00A_RunStart.
void CZN00AAI::ZN00A_RUN_ATTACK_E3_Init()
{
    const bool waits = m_AppearDelay > 0.0f;
    Zn_PhasedMotion(*this, waits ? ZN00A_MOT_IDLE : ZN00A_MOT_RUN_E3);
    m_Words.action = waits ? 0 : 1;
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN00AAI::ZN00A_RUN_ATTACK_E3_Exec()
{
    TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_RUN);
    if (m_Words.action == 0 && WaitOver(*this)) {
        Zn_PhasedMotion(*this, ZN00A_MOT_RUN_E3);
        m_Words.action = 1;
    }
    // Tested during the delay as well, so a player within the attack distance plus the margin
    // makes the zombie walk even before it has run.
    if (GetDistance() < GetAttackDist() + ZN00A_E3_WALK_MARGIN)
        SetMode(ENEMYMODE_Walk);
}

// ---- 138-140 WAIT_AND_DASH_01 to _03 ----

void CZN00AAI::ZN00A_WAIT_AND_DASH_Init()
{
    // The index is the requested state's offset from the first of the three, so state 139 takes
    // entry 1. The three state numbers must stay consecutive and in the order of the motions.
    ChangeMotion(ZN00A_MOT_WAIT_AND_DASH[m_ReqState - ZN00A_WAIT_AND_DASH_01], 0, 0.0f, 1.0f);
    // Scales the current hit points in place, so each entry into one of these states scales them
    // again.
    m_HP *= ZN00A_DASH_HP_SCALE;
    m_RepelPriority = ZN_RANK_FIXED;
    // Both guards go up here and come down in two steps in the Exec, first to blasts and then
    // altogether.
    Zn_Guards(*this, 1, 1);
}

void CZN00AAI::ZN00A_WAIT_AND_DASH_Exec()
{
    Zn00A_GuardedEntranceStep(*this, ZN00A_DASH_BLAST_ONLY_FRAME, ZN00A_DASH_UNGUARDED_FRAME);
}

// ---- 141 PETITDASH, 142 PETITDASH_E3 ----

void CZN00AAI::ZN00A_PETITDASH_Init()
{
    Zn00A_PetitDashInit(*this, ZN_MOT_PETITDASH);
    // The background test is off for the length of this dash and back on in its Exit. The E3 dash
    // leaves it alone and so needs only the plain guard exit.
    m_bBgColi = 0;
}

void CZN00AAI::ZN00A_PETITDASH_Exec() { Zn00A_PetitDashStep(*this); }

void CZN00AAI::ZN00A_PETITDASH_Exit()
{
    NoDeath_Exit();
    m_bBgColi = 1;
}

void CZN00AAI::ZN00A_PETITDASH_E3_Init() { Zn00A_PetitDashInit(*this, ZN_MOT_PETITDASH_E3); }

// ---- 143 NOMOVE, 144 NOMOVE_EX, 145 MACHIBUSE ----

void CZN00AAI::ZN00A_NOMOVE_Init()
{
    Zn_PhasedMotion(*this, ZN00A_MOT_IDLE);
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN00AAI::ZN00A_NOMOVE_Exec() { Zn00A_StandStillStep(*this); }

// Like NOMOVE but without the guard, so the Exit has only the priority to put back. MACHIBUSE
// starts the same way.
void CZN00AAI::ZN00A_NOMOVE_EX_Init()
{
    Zn_PhasedMotion(*this, ZN00A_MOT_IDLE);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN00AAI::ZN00A_MACHIBUSE_Init() { ZN00A_NOMOVE_EX_Init(); }
void CZN00AAI::ZN00A_MACHIBUSE_Exec() { Zn00A_AmbushStep(*this); }

// ---- 146 RIDE_ESCALATOR ----

void CZN00AAI::ZN00A_RIDE_ESCALATOR_Init()
{
    // One integer draw decides: an odd number gives this zombie's own idle, an even one the shared
    // idle from the common bank.
    const uint32_t pick = Zn_IntDraw();
    if (pick & 1u)
        Zn_PhasedMotion(*this, ZN00A_MOT_IDLE);
    else
        Zn_PhasedMotion(*this, ZN_SHARED_IDLE, 1.0f, ZNALL_BANK);
    // Hit reactions are off during the ride and come back in the Exit, whichever way the ride
    // ends.
    m_bReaction = 0;
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN00AAI::ZN00A_RIDE_ESCALATOR_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // Walks off as soon as the carrier lets go.
    if (!m_Mount.m_bRide)
        SetMode(ENEMYMODE_Walk);
}

void CZN00AAI::ZN00A_RIDE_ESCALATOR_Exit()
{
    m_bReaction = 1;
    m_RepelPriority = ZN_RANK_NORMAL;
}

// ---- 147 TSUKAMI_UNDERTABLE, 148 TSUKAMI_UNDERTABLE_SUCCESS ----

void CZN00AAI::ZN00A_TSUKAMI_UNDERTABLE_Init()
{
    // Entered directly as a hold with no leap before it, so the mode, the guards and the caught
    // message are all set up here.
    m_Mode = ENEMYMODE_Catch;
    m_Words.grabPhase = 1;
    ChangeMotion(ZN00A_MOT_UNDERTABLE[0], 0, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_FIXED;
    m_Main.m_nLoopCount = 1;
    m_Words.action = 0;
    // Floor snap and the background test are both off while the zombie is under the table; the
    // Exit must restore both.
    m_bFloorSnap = 0;
    m_bBgColi = 0;
    Zn_Guards(*this, 1, 1);
    m_bReaction = 0;
    PlMgr_SendMessage(2, ZN00A_MESSAGE_CAUGHT, 0, 0);
}

void CZN00AAI::ZN00A_TSUKAMI_UNDERTABLE_Exec()
{
    if (m_Words.grabPhase < 3) {
        // The motion is picked with the phase before NextPhase raises it: at the end of phase 1
        // entry 1 plays and the phase becomes 2, then entry 2 plays and it becomes 3, where the
        // bite takes over.
        if (m_bEnded)
            NextPhase(*this, m_Words, ZN00A_MOT_UNDERTABLE[m_Words.grabPhase]);
        return;
    }
    Zn00A_BiteStep(*this, m_Words, ZN00A_UNDERTABLE_BITE_FRAME, ZN00A_UNDERTABLE_BITE_KIND,
                   ZN00A_UNDERTABLE_RELEASE_FRAME);
}

void CZN00AAI::ZN00A_TSUKAMI_UNDERTABLE_Exit()
{
    Zn_Guards(*this, 0, 0);
    // This can be a second release, since the bite has already made one by the time its state
    // ends.
    ReleaseCatch();
    m_bReaction = 1;
    m_bFloorSnap = 1;
    m_bBgColi = 1;
    m_RepelPriority = ZN_RANK_NORMAL;
}

// Reaction is turned off and the first guard raised again because the Exit of the hold has just
// undone both. The freed message answers the caught message sent when the hold began.
void CZN00AAI::ZN00A_TSUKAMI_UNDERTABLE_SUCCESS_Init()
{
    ChangeMotion(ZN00A_MOT_UNDERTABLE_SUCCESS, 1, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_RUN;
    m_bReaction = 0;
    Zn_Guards(*this, 1, 0);
    PlMgr_SendMessage(2, ZN00A_MESSAGE_FREED, 0, 0);
}

void CZN00AAI::ZN00A_TSUKAMI_UNDERTABLE_SUCCESS_Exec()
{
    if (!m_bNearEnd)
        return;
    // Both fields are set only as the motion nears its end, so an escape cut short by another
    // state leaves them as they were.
    m_bDomino = 0;
    m_KnockOverLock = 90.0f;
    SetMode(ENEMYMODE_Wait);
}

void CZN00AAI::ZN00A_TSUKAMI_UNDERTABLE_SUCCESS_Exit()
{
    m_bReaction = 1;
    Zn_Guards(*this, 0, 0);
}

// ---- Shared exits ----

void CZN00AAI::ZN00A_RankRelease_Exit()
{
    // The priority drops back even when the leap follows; the hold sets its own on entry.
    m_RepelPriority = ZN_RANK_NORMAL;
    Zn_ReleaseUnlessGrabbing(*this, ZN00A_TSUKAMI_JUMP);
}

void CZN00AAI::ZN00A_Running_Exit() { Zn00A_RunningExit(*this, g_Zn00A_Kit); }
