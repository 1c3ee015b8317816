/*
 * Runs one zako as a state machine: a table gives each state number its Init, Exec and Exit, and
 * the Change_ methods turn a requested mode into one of those states. An Init starts the motion,
 * the Exec watches the motion's end, the distance or a wait and picks the next mode or state, and
 * the Exit puts back what the state changed. Grabs, squeezes and throws go to the base class with
 * one shared kit of motions and frames. Several states reuse m_Zt's flags with different meanings,
 * so an Init has to set the flag its Exec reads.
 */
#include "game/zako/zt/ZT01A.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/ZellRandom.h"

namespace {

using C = CZT01AAI;
using H = CZakoHuman;

// RUN_ATTACK borrows RUN_TSUKAMI's Init, and both share Running_Exit with RUN, so a change to
// either function has to suit each row that names it.
constexpr SEnemyStateRow<CZT01AAI> kZt01AStates[] = {
    {ZT01A_WAIT, {&C::ZT01A_WAIT_Init, &C::ZT01A_WAIT_Exec, &C::ZT01A_WAIT_Exit}},
    {ZT01A_LYNCH, {&C::ZT01A_LYNCH_Init, &C::ZT01A_LYNCH_Exec, &H::Priority_Exit}},
    {ZT01A_APPROACH, {&C::ZT01A_APPROACH_Init, &C::ZT01A_APPROACH_Exec, &H::Priority_Exit}},
    {ZT01A_BACKCAMERA, {&C::ZT01A_BACKCAMERA_Init, &C::ZT01A_BACKCAMERA_Exec, &H::Priority_Exit}},
    {ZT01A_ATTACK, {&C::ZT01A_ATTACK_Init, &C::ZT01A_ATTACK_Exec, &C::ZT01A_ATTACK_Exit}},
    {ZT01A_ATTACK_WAIT, {&C::ZT01A_ATTACK_WAIT_Init, &C::ZT01A_ATTACK_WAIT_Exec, &C::ZT01A_ATTACK_WAIT_Exit}},
    {ZT01A_TSUKAMI_JUMP, {&C::ZT01A_TSUKAMI_JUMP_Init, &C::ZT01A_TSUKAMI_JUMP_Exec, &C::ZT01A_TSUKAMI_JUMP_Exit}},
    {ZT01A_TSUKAMI, {&C::ZT01A_TSUKAMI_Init, &C::ZT01A_TSUKAMI_Exec, &C::ZT01A_TSUKAMI_Exit}},
    {ZT01A_RUN, {&C::ZT01A_RUN_Init, &C::ZT01A_RUN_Exec, &C::ZT01A_Running_Exit}},
    {ZT01A_THROW, {&C::ZT01A_THROW_Init, &C::ZT01A_THROW_Exec, &C::ZT01A_THROW_Exit}},
    {ZT01A_RUN_TSUKAMI, {&C::ZT01A_RUN_TSUKAMI_Init, &C::ZT01A_RUN_TSUKAMI_Exec, &C::ZT01A_Running_Exit}},
    {ZT01A_RUN_ATTACK, {&C::ZT01A_RUN_TSUKAMI_Init, &C::ZT01A_RUN_ATTACK_Exec, &C::ZT01A_Running_Exit}},
    {ZT01A_PETITDASH_DOOR, {&C::ZT01A_PETITDASH_DOOR_Init, &C::ZT01A_PETITDASH_DOOR_Exec, &H::NoDeath_Exit}},
    {ZT01A_NOMOVE, {&C::ZT01A_NOMOVE_Init, &C::ZT01A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZT01A_APPEAR_DOOR_LEFT,
     {&C::ZT01A_APPEAR_DOOR_LEFT_Init, &C::ZT01A_APPEAR_DOOR_LEFT_Exec, &C::ZT01A_APPEAR_DOOR_Exit}},
    {ZT01A_APPEAR_DOOR_RIGHT,
     {&C::ZT01A_APPEAR_DOOR_RIGHT_Init, &C::ZT01A_APPEAR_DOOR_RIGHT_Exec, &C::ZT01A_APPEAR_DOOR_Exit}},
    {ZT01A_MACHIBUSE, {&C::ZT01A_MACHIBUSE_Init, &C::ZT01A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZT01A_SHUTTER_WAIT_UP,
     {&C::ZT01A_SHUTTER_WAIT_UP_Init, &C::ZT01A_SHUTTER_WAIT_UP_Exec, &C::ZT01A_SHUTTER_WAIT_UP_Exit}},
};
static_assert(EnemyStateRows_Span(kZt01AStates, ZT01A_WAIT, ZT01A_SHUTTER_WAIT_UP));
const auto kZt01ATable = EnemyStateHandlers_Of(kZt01AStates);
// The set keeps a pointer into kZt01ATable, so the table must be defined first and live as long as
// the set.
const SEnemyStateSet kZt01ASet = {ZT01A_WAIT, int32_t(kZt01ATable.size()), kZt01ATable.data()};

// The jump, the squeeze and the throw all read this one kit, so a changed motion or frame reaches
// each of them that uses it.
constexpr SZtGrabKit kGrab = {ZT01A_MOT_JUMP,         ZT01A_MOT_HOLD,         ZT01A_MOT_LIFT,
                              ZT01A_MOT_STRUGGLE,     ZT01A_MOT_THROW,        ZT01A_JUMP_GUARD_FRAME,
                              ZT01A_JUMP_GUARD_FRAME, ZT01A_SQUEEZE_FRAME,    ZT01A_SQUEEZE_SHAKE_FRAME,
                              0,                      ZT01A_TSUKAMI};

} // namespace

CZT01AAI::CZT01AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot) : CZakoHumanZT(parent, record, slot)
{
    m_Capsule.radius = ZT_BODY_RADIUS;
    Switch_Init();
    m_ShadowBaseSize = ZT_SHADOW_SIZE;
}

CZT01AAI::~CZT01AAI() { Switch_Exit(); }

// This class's own table is searched first and the base class answers for a state not found there,
// so a row here wins over a base handler of the same number.
const SEnemyStateHandler* CZT01AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZt01ASet, state))
        return h;
    return CZakoHumanZT::GetStateHandler(state);
}

// SetState's result is handed back, so the caller learns what became of the request. Throw and
// catch go through ThrowMode and CatchMode instead of straight to SetState.
int CZT01AAI::Change_WaitMode() { return SetState(ZT01A_WAIT, STATELV_NORMAL); }
int CZT01AAI::Change_WalkMode() { return SetState(ZT01A_APPROACH, STATELV_NORMAL); }
int CZT01AAI::Change_RunMode() { return SetState(ZT01A_RUN, STATELV_NORMAL); }
int CZT01AAI::Change_BackMode() { return SetState(ZT01A_BACKCAMERA, STATELV_NORMAL); }
int CZT01AAI::Change_Attack_waitMode() { return SetState(ZT01A_ATTACK_WAIT, STATELV_NORMAL); }
int CZT01AAI::Change_AttackMode() { return SetState(ZT01A_ATTACK, STATELV_NORMAL); }
int CZT01AAI::Change_LynchMode() { return SetState(ZT01A_LYNCH, STATELV_NORMAL); }

int CZT01AAI::Change_ThrowMode() { return ThrowMode(ZT01A_THROW); }
int CZT01AAI::Change_CatchMode() { return CatchMode(ZT01A_TSUKAMI_JUMP); }

// ---- 317 WAIT ----

void CZT01AAI::ZT01A_WAIT_Init()
{
    // Back from waiting to attack, the idle plays on.
    if (Playing(ZT01A_MOT_IDLE[0]) || Playing(ZT01A_MOT_IDLE[1]))
        return;
    // The lowest random bit picks the idle: 7 & 1 is 1 and gives the first, 8 & 1 is 0 and gives
    // the second.
    const uint32_t coin = ZellRandomStep(&_zell_random_seed_int) & 1u;
    PhasedMotion(coin ? ZT01A_MOT_IDLE[0] : ZT01A_MOT_IDLE[1]);
}

void CZT01AAI::ZT01A_WAIT_Exec() { WaitDecision(); }

void CZT01AAI::ZT01A_WAIT_Exit() { ReleaseUnless(ZT01A_TSUKAMI_JUMP); }

// ---- 318 LYNCH ----

void CZT01AAI::ZT01A_LYNCH_Init() { LynchBegin(ZT01A_MOT_LYNCH); }

void CZT01AAI::ZT01A_LYNCH_Exec() { LynchExec(ZT01A_LYNCH_FRAME, 17); }

// ---- 319 APPROACH, 320 BACKCAMERA ----

void CZT01AAI::ZT01A_APPROACH_Init()
{
    PhasedMotion(ZT01A_MOT_WALK);
    m_RepelPriority = ZT_RANK_APPROACH;
}

void CZT01AAI::ZT01A_APPROACH_Exec() { ApproachDecision(); }

void CZT01AAI::ZT01A_BACKCAMERA_Init()
{
    PhasedMotion(ZT01A_MOT_BACK);
    m_RepelPriority = ZT_RANK_BACK;
}

void CZT01AAI::ZT01A_BACKCAMERA_Exec() { BackDecision(); }

// ---- 321 ATTACK ----

void CZT01AAI::ZT01A_ATTACK_Init()
{
    OwnMotion(ZT01A_MOT_BLOW, 1, false);
    TurnToPlayer(ZT_TURN, 0);
    // BlowBegin and the BlowLands of each Exec work with the same flagA, so nothing else may use
    // that flag during the attack.
    BlowBegin(m_Zt.flagA);
}

void CZT01AAI::ZT01A_ATTACK_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    BlowLands(m_Zt.flagA, ZT01A_BLOW_FRAME, -2);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZT01AAI::ZT01A_ATTACK_Exit()
{
    BlowEnd();
}

// ---- 322 ATTACK_WAIT ----

void CZT01AAI::ZT01A_ATTACK_WAIT_Init()
{
    // Borrowing the wait's Init keeps an idle that is already playing. Its early return leaves
    // only that function, so the rank below is still set.
    ZT01A_WAIT_Init();
    m_RepelPriority = ZT_RANK_ATTACK_WAIT;
}

void CZT01AAI::ZT01A_ATTACK_WAIT_Exec() { AttackWaitDecision(); }

void CZT01AAI::ZT01A_ATTACK_WAIT_Exit()
{
    m_RepelPriority = ZT_RANK_NORMAL;
    ReleaseUnless(ZT01A_TSUKAMI_JUMP);
}

// ---- 323 TSUKAMI_JUMP, 324 TSUKAMI ----

void CZT01AAI::ZT01A_TSUKAMI_JUMP_Init() { GrabJumpInit(kGrab); }
void CZT01AAI::ZT01A_TSUKAMI_JUMP_Exec() { GrabJumpStep(kGrab); }
void CZT01AAI::ZT01A_TSUKAMI_JUMP_Exit() { GrabJumpExit(kGrab); }
void CZT01AAI::ZT01A_TSUKAMI_Init() { SqueezeInit(kGrab); }
void CZT01AAI::ZT01A_TSUKAMI_Exec() { SqueezeStep(kGrab); }
void CZT01AAI::ZT01A_TSUKAMI_Exit() { SqueezeExit(); }

// ---- 325 RUN ----

void CZT01AAI::ZT01A_RUN_Init()
{
    PhasedMotion(ZT01A_MOT_RUN);
    m_RepelPriority = ZT_RANK_RUN;
}

void CZT01AAI::ZT01A_RUN_Exec()
{
    TurnToPlayerForward(0, 0, ZT_FORWARD_WALK);
    RunDecision();
}

// Clears the speed as well as the rank, so that the run's speed is not carried into the next
// state.
void CZT01AAI::ZT01A_Running_Exit()
{
    m_RepelPriority = ZT_RANK_NORMAL;
    m_Main.m_fSpeed = 0.0f;
    ReleaseUnless(ZT01A_TSUKAMI_JUMP);
}

// ---- 326 THROW ----

void CZT01AAI::ZT01A_THROW_Init() { ThrowInit(kGrab); }
void CZT01AAI::ZT01A_THROW_Exec() { ThrowStep(kGrab); }
void CZT01AAI::ZT01A_THROW_Exit() { ThrowExit(); }

// ---- 327 RUN_TSUKAMI, 328 RUN_ATTACK ----

void CZT01AAI::ZT01A_RUN_TSUKAMI_Init()
{
    // The mode is written directly because Change_RunMode would select ZT01A_RUN instead of this
    // state.
    m_Mode = ENEMYMODE_Run;
    // With a delay above zero the zako idles and flagA is 0 until the Exec sees the wait over;
    // with a delay of 0 it runs at once and flagA is 1.
    const bool waits = m_AppearDelay > 0.0f;
    PhasedMotion(waits ? ZT01A_MOT_IDLE[0] : ZT01A_MOT_RUN);
    m_Zt.flagA = waits ? 0 : 1;
    m_RepelPriority = ZT_RANK_RUN;
}

void CZT01AAI::ZT01A_RUN_TSUKAMI_Exec()
{
    if (m_Zt.flagA) {
        TurnToPlayerForward(0, 0, ZT_FORWARD_RUN);
        // At or beyond the attack distance it keeps running while MayWalk allows. The jump
        // permission is asked for only once inside that distance, and a refusal or a missing
        // manager leads to the attack wait.
        if (GetDistance() >= GetAttackDist()) {
            if (!MayWalk(0.5f))
                SetMode(ENEMYMODE_Wait);
        } else if (pEnemyMgr && pEnemyMgr->GetJumpingPermission(this, 0, 0)) {
            SetMode(ENEMYMODE_Catch);
        } else {
            SetMode(ENEMYMODE_Attack_wait);
        }
    } else if (WaitOver()) {
        PhasedMotion(ZT01A_MOT_RUN);
        // Marks the run as begun, so the motion is started once and the distance checks above take
        // over.
        m_Zt.flagA = 1;
    }
}

void CZT01AAI::ZT01A_RUN_ATTACK_Exec()
{
    const int facing = TurnToPlayerForward(0, 0, ZT_FORWARD_RUN);
    if (!m_Zt.flagA && WaitOver()) {
        PhasedMotion(ZT01A_MOT_RUN);
        m_Zt.flagA = 1;
    }
    // The distance is judged even while the zako still waits, so a player who comes close ends the
    // wait early. With an attack distance of 50 and a band of 10, say, 35 backs off, 45 chooses an
    // attack and 50 keeps running.
    const float d = GetDistance(), a = GetAttackDist();
    if (d < a - ZT_ATTACK_BAND) {
        SetMode(ENEMYMODE_Back);
    } else if (d >= a) {
        // flagA is tested first so that a zako still idling out its delay is not sent to Wait by
        // MayWalk.
        if (m_Zt.flagA && !MayWalk())
            SetMode(ENEMYMODE_Wait);
    } else {
        if (facing != 1)
            TurnToPlayer(ZT_TURN, 0);
        ZtChoice(true);
    }
}

// ---- 329 PETITDASH_DOOR, 330 NOMOVE ----

void CZT01AAI::ZT01A_PETITDASH_DOOR_Init()
{
    if (m_AppearDelay > 0.0f) {
        // The random start phase keeps several zako that wait together from idling in step.
        ChangeMotion(ZT01A_MOT_IDLE[0], 0, 0.99f * ZellRandomF(), 1.0f, -1);
        m_Zt.flagA = 0;
    } else {
        OwnMotion(ZT01A_MOT_PETITDASH, 0, false);
        m_Zt.flagA = 1;
    }
    // The guard goes up in both branches, so it covers the delay as well as the first part of the
    // dash.
    Guards(1, 0);
    m_RepelPriority = ZT_RANK_RUN;
}

void CZT01AAI::ZT01A_PETITDASH_DOOR_Exec()
{
    // Once the dash plays, the frame number belongs to it and can be compared with the guard
    // frame; before that it would be the idle's.
    if (m_Zt.flagA) {
        if (m_bNearEnd)
            SetMode(ENEMYMODE_Walk);
        else if (GetFrameNo() > ZT01A_PETITDASH_GUARD_FRAME)
            Guards(0, 0);
        return;
    }
    if (WaitOver()) {
        OwnMotion(ZT01A_MOT_PETITDASH, 0, false);
        m_Zt.flagA = 1;
    }
}

void CZT01AAI::ZT01A_NOMOVE_Init()
{
    PhasedMotion(ZT01A_MOT_IDLE[0]);
    // The Exec never lowers this guard, so it lasts as long as the zako stands here.
    Guards(1, 0);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT01AAI::ZT01A_NOMOVE_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    // Without a wait it stands until the script moves it.
    if (m_AppearDelay > 0.0f && WaitOver()) {
        SetMode(ENEMYMODE_Walk);
        if (m_Mount.m_bRide)
            MountAlight();
    }
}

// ---- 331, 332 the doors ----

void CZT01AAI::ZT01A_APPEAR_DOOR_LEFT_Init()
{
    OwnMotion(ZT01A_MOT_DOOR_LEFT, 0, false);
    Guards(1, 0);
    // Stays off for the whole door motion; the exit shared by both doors turns it on again.
    m_bBgColi = 0;
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT01AAI::ZT01A_APPEAR_DOOR_LEFT_Exec()
{
    // The left door goes on walking without a mode change: the mode stays as created.
    if (m_bNearEnd)
        SetState(ZT01A_APPROACH, STATELV_NORMAL);
    else if (GetFrameNo() > ZT01A_DOOR_GUARD_FRAME)
        Guards(0, 0);
}

void CZT01AAI::ZT01A_APPEAR_DOOR_RIGHT_Init()
{
    OwnMotion(ZT01A_MOT_DOOR_RIGHT, 0, false);
    Guards(1, 0);
    m_bBgColi = 0;
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT01AAI::ZT01A_APPEAR_DOOR_RIGHT_Exec()
{
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
    else if (GetFrameNo() > ZT01A_DOOR_GUARD_FRAME)
        Guards(0, 0);
}

// Lowers the guard again here because the state can be left before the Exec reaches the guard
// frame.
void CZT01AAI::ZT01A_APPEAR_DOOR_Exit()
{
    m_bBgColi = 1;
    Guards(0, 0);
    m_RepelPriority = ZT_RANK_NORMAL;
}

// ---- 333 MACHIBUSE, 334 SHUTTER_WAIT_UP ----

void CZT01AAI::ZT01A_MACHIBUSE_Init()
{
    PhasedMotion(ZT01A_MOT_IDLE[0]);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT01AAI::ZT01A_MACHIBUSE_Exec()
{
    if (!IsFrontCamera(ZT_NARROW_HALF_ANGLE, 0))
        return;
    // Seen by the camera, the ambush ends either way: a refused permission or a missing manager
    // gives Wait instead of Attack.
    SetMode(pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0) ? ENEMYMODE_Attack : ENEMYMODE_Wait);
}

void CZT01AAI::ZT01A_SHUTTER_WAIT_UP_Init()
{
    m_bBgColi = 0;
    // The motion has to be started before HoldMotion below, which freezes it for the length of the
    // delay.
    OwnMotion(ZT01A_MOT_SHUTTER, 0, false);
    m_RepelPriority = ZT_RANK_FIXED;
    if (m_AppearDelay > 0.0f) {
        m_Zt.flagB = 0;
        HoldMotion(true);
    } else {
        m_Zt.flagB = 1;
    }
}

void CZT01AAI::ZT01A_SHUTTER_WAIT_UP_Exec()
{
    if (m_bNearEnd) {
        SetMode(ENEMYMODE_Walk);
    } else if (!m_Zt.flagB && WaitOver()) {
        // flagB records that the motion was let go, so the hold is released only once.
        m_Zt.flagB = 1;
        HoldMotion(false);
    }
}

void CZT01AAI::ZT01A_SHUTTER_WAIT_UP_Exit()
{
    m_bBgColi = 1;
    m_RepelPriority = ZT_RANK_NORMAL;
}
