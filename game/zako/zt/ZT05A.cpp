/*
 * Drives one heavy fighter through its own block of states, each a row of Init, Exec and Exit. The
 * Exec handlers weigh distance, facing and the manager's permissions and then ask for a mode, and
 * the Change_ overrides name the state of this block that serves it. States outside the block go
 * to CZakoHumanZT. The states share the scratch words of m_Zt under different names, so an Init
 * must set what its Exec reads. The jump and the lifting scene chain their states directly, the
 * scene as START, LOOP, END, and both return to the modes through Wait.
 */
#include "game/zako/zt/ZT05A.h"

#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/zako/zt/ZT04A.h"

namespace {

using C = CZT05AAI;
using H = CZakoHuman;

constexpr SEnemyStateRow<CZT05AAI> kZt05AStates[] = {
    {ZT05A_WAIT, {&C::ZT05A_WAIT_Init, &C::ZT05A_WAIT_Exec, &H::Nothing}},
    {ZT05A_APPROACH, {&C::ZT05A_APPROACH_Init, &C::ZT05A_APPROACH_Exec, &H::Priority_Exit}},
    {ZT05A_BACKCAMERA, {&C::ZT05A_BACKCAMERA_Init, &C::ZT05A_BACKCAMERA_Exec, &H::Priority_Exit}},
    {ZT05A_ATTACK_01, {&C::ZT05A_ATTACK_01_Init, &C::ZT05A_ATTACK_01_Exec, &C::ZT05A_ATTACK_Exit}},
    {ZT05A_ATTACK_02, {&C::ZT05A_ATTACK_02_Init, &C::ZT05A_ATTACK_02_Exec, &C::ZT05A_ATTACK_Exit}},
    {ZT05A_ATTACK_WAIT, {&C::ZT05A_ATTACK_WAIT_Init, &C::ZT05A_ATTACK_WAIT_Exec, &H::Priority_Exit}},
    {ZT05A_TSUKAMI_JUMP, {&C::ZT05A_TSUKAMI_JUMP_Init, &C::ZT05A_TSUKAMI_JUMP_Exec, &C::ZT05A_TSUKAMI_JUMP_Exit}},
    {ZT05A_TSUKAMI, {&C::ZT05A_TSUKAMI_Init, &C::ZT05A_TSUKAMI_Exec, &C::ZT05A_TSUKAMI_Exit}},
    {ZT05A_NOMOVE, {&C::ZT05A_NOMOVE_Init, &C::ZT05A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZT05A_MACHIBUSE, {&C::ZT05A_MACHIBUSE_Init, &C::ZT05A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZT05A_MOVECAR_01, {&C::ZT05A_MOVECAR_01_Init, &C::ZT05A_MOVECAR_Exec, &H::Priority_Exit}},
    {ZT05A_MOVECAR_02, {&C::ZT05A_MOVECAR_02_Init, &C::ZT05A_MOVECAR_Exec, &H::Priority_Exit}},
    {ZT05A_KAIRIKI_START,
     {&C::ZT05A_KAIRIKI_START_Init, &C::ZT05A_KAIRIKI_START_Exec, &C::ZT05A_KAIRIKI_START_Exit}},
    {ZT05A_KAIRIKI_LOOP, {&C::ZT05A_KAIRIKI_LOOP_Init, &C::ZT05A_KAIRIKI_LOOP_Exec, &C::ZT05A_KAIRIKI_LOOP_Exit}},
    {ZT05A_KAIRIKI_END, {&C::ZT05A_KAIRIKI_END_Init, &C::ZT05A_KAIRIKI_END_Exec, &C::ZT05A_KAIRIKI_END_Exit}},
};
// The set keeps just a first state, a count and the array, so the rows must follow the state
// numbers without a gap: 402 to 416 makes 15 rows.
static_assert(EnemyStateRows_Span(kZt05AStates, ZT05A_WAIT, ZT05A_KAIRIKI_END));
const auto kZt05ATable = EnemyStateHandlers_Of(kZt05AStates);
const SEnemyStateSet kZt05ASet = {ZT05A_WAIT, int32_t(kZt05ATable.size()), kZt05ATable.data()};

// The standing and ambush states of ZT04A on this type's motions (its run is the
// human zako's).
constexpr SZtFighterKit kKit = {ZT05A_MOT_IDLE, ZT05A_MOT_WALK, ZT05A_MOT_BACK, ZT05A_MOT_RUN, ZT05A_TSUKAMI_JUMP};

constexpr float kSettle = 36.0f, kBackSettle = 48.0f;
// The scene keeps the strongman out of the camera's centre.
constexpr float kSceneCamWeight = 0.001f;

void TellProp(int message) { ArticleMgr_MessageArticleFromID(ZT05A_PROP_ARTICLE, message, 0); }

} // namespace

CZT05AAI::CZT05AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot) : CZakoHumanZT(parent, record, slot)
{
    m_Capsule.radius = 7.5f;
    Switch_Init();
    m_ShadowBaseSize = ZT_SHADOW_SIZE;
}

CZT05AAI::~CZT05AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZT05AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZt05ASet, state))
        return h;
    return CZakoHumanZT::GetStateHandler(state);
}

int CZT05AAI::Change_WaitMode() { return SetState(ZT05A_WAIT, STATELV_NORMAL); }
int CZT05AAI::Change_WalkMode() { return SetState(ZT05A_APPROACH, STATELV_NORMAL); }
int CZT05AAI::Change_BackMode() { return SetState(ZT05A_BACKCAMERA, STATELV_NORMAL); }
int CZT05AAI::Change_Attack_waitMode() { return SetState(ZT05A_ATTACK_WAIT, STATELV_NORMAL); }
int CZT05AAI::Change_AttackMode()
{
    return SetState(FacesCamera() ? ZT05A_ATTACK_01 : ZT05A_ATTACK_02, STATELV_NORMAL);
}
int CZT05AAI::Change_CatchMode() { return CatchMode(ZT05A_TSUKAMI_JUMP); }

bool CZT05AAI::TryCatch()
{
    // The draw comes first, so the manager is not asked for a jump that is not wanted. On true the
    // mode Catch is already requested, and the caller must not ask for another mode after it, as a
    // later request of the frame replaces it.
    if (!LetsCatch() || !pEnemyMgr || !pEnemyMgr->GetJumpingPermission(this, 0, 0))
        return false;
    SetMode(ENEMYMODE_Catch);
    return true;
}

bool CZT05AAI::AttackGranted() { return pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0); }

// ---- 402 WAIT ----

void CZT05AAI::ZT05A_WAIT_Init() { PhasedMotion(ZT05A_MOT_IDLE); }

void CZT05AAI::ZT05A_WAIT_Exec()
{
    const int facing = TurnToInvertCamera(ZT_TURN, 0);
    // All three must hold before a decision: the turn reports 1, the timer has reached 36, and no
    // special mode runs. At 35.5 the state still only turns; at 36 it goes on to the distance
    // tests.
    if (facing != 1 || m_StateTimer < kSettle || EnemyMgr_IsNowSpecialMode())
        return;
    if (TooClose()) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    const bool inReach = GetDistance() < GetAttackDist();
    // Facing the camera, the strike is asked for at any distance, because ATTACK_01 covers the
    // ground itself by running. Side-facing, it is asked for only in reach, and a refusal leads to
    // Attack_wait instead of a walk.
    if (FacesCamera()) {
        if (inReach && TryCatch())
            return;
        if (AttackGranted())
            SetMode(ENEMYMODE_Attack);
        else if (MayWalk())
            SetMode(ENEMYMODE_Walk);
        return;
    }
    if (inReach)
        SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
    else if (MayWalk())
        SetMode(ENEMYMODE_Walk);
}

// ---- 403 APPROACH ----

void CZT05AAI::ZT05A_APPROACH_Init()
{
    PhasedMotion(ZT05A_MOT_WALK);
    m_RepelPriority = ZT_RANK_APPROACH;
}

void CZT05AAI::ZT05A_APPROACH_Exec()
{
    TurnToPlayerForward(0, 0, ZT_FORWARD_WALK);
    const bool inReach = GetDistance() < GetAttackDist();
    if (FacesCamera()) {
        if (TooClose()) {
            SetMode(ENEMYMODE_Back);
            return;
        }
        if (inReach && TryCatch())
            return;
        if (AttackGranted())
            SetMode(ENEMYMODE_Attack);
        else if (inReach || !MayWalk())
            SetMode(ENEMYMODE_Wait);
        return;
    }
    // Side-facing, the back-off is asked for and a later request of the frame replaces it.
    if (TooClose())
        SetMode(ENEMYMODE_Back);
    // In reach, one of Catch, Attack or Attack_wait is requested and displaces the back-off above.
    // Out of reach with MayWalk true nothing follows, so a back-off asked for there stands.
    if (inReach) {
        if (!TryCatch())
            SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
    } else if (!MayWalk()) {
        SetMode(ENEMYMODE_Wait);
    }
}

// ---- 404 BACKCAMERA ----

void CZT05AAI::ZT05A_BACKCAMERA_Init()
{
    PhasedMotion(ZT05A_MOT_BACK);
    m_RepelPriority = ZT_RANK_BACK;
}

void CZT05AAI::ZT05A_BACKCAMERA_Exec()
{
    TurnToInvertCamera(ZT_TURN, 0);
    if (OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    if (m_StateTimer < kBackSettle || !InView())
        return;
    if (!FacesCamera() && GetDistance() >= GetAttackDist()) {
        SetMode(ENEMYMODE_Walk);
        return;
    }
    SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Walk);
}

// ---- 405 ATTACK_01: the running strike ----

void CZT05AAI::ZT05A_ATTACK_01_Init()
{
    if (GetDistance() >= ZT05A_RUN_DISTANCE) {
        PhasedMotion(ZT05A_MOT_RUN);
        Countdown() = 0.0f;
        Running() = 1;
    } else {
        // Too close to run in: back off first.
        PhasedMotion(ZT05A_MOT_BACK);
        Countdown() = ZT05A_BACK_OFF;
        Running() = 0;
    }
    BlowBegin(HitDone());
    Swing() = 0;
}

void CZT05AAI::ZT05A_ATTACK_01_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    Countdown() -= FrameRateMgr_GetDiffByVcntf();
    if (HitDone() && m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
    if (Swing() && BlowLands(HitDone(), ZT05A_SWING_FRAME, -2))
        return;
    // The run lasts until the distance falls below ZT05A_RUN_DISTANCE; then the swing motion
    // replaces it, and Swing keeps this branch from restarting it on each later call. A zako that
    // began too close and is still too close after backing off starts its run and swings on the
    // next Exec.
    if (Running() && !Swing()) {
        if (GetDistance() < ZT05A_RUN_DISTANCE) {
            OwnMotion(ZT05A_MOT_SWING, 1, false);
            Swing() = 1;
        }
        return;
    }
    if (!Running() && Countdown() <= 0.0f) {
        PhasedMotion(ZT05A_MOT_RUN);
        Running() = 1;
        Countdown() = 0.0f;
    }
}

// ---- 406 ATTACK_02: the heavy strike ----

void CZT05AAI::ZT05A_ATTACK_02_Init()
{
    OwnMotion(ZT05A_MOT_HEAVY, 1, false);
    BlowBegin(HitDone());
}

void CZT05AAI::ZT05A_ATTACK_02_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    BlowLands(HitDone(), ZT05A_HEAVY_FRAME, -2);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZT05AAI::ZT05A_ATTACK_Exit()
{
    BlowEnd();
}

// ---- 407 ATTACK_WAIT ----

void CZT05AAI::ZT05A_ATTACK_WAIT_Init()
{
    PhasedMotion(ZT05A_MOT_IDLE);
    m_RepelPriority = ZT_RANK_ATTACK_WAIT;
}

void CZT05AAI::ZT05A_ATTACK_WAIT_Exec()
{
    if (AttackWaitReady() && !TryCatch() && AttackGranted())
        SetMode(ENEMYMODE_Attack);
}

// ---- 408 TSUKAMI_JUMP, 409 TSUKAMI ----

void CZT05AAI::ZT05A_TSUKAMI_JUMP_Init() { OwnMotion(ZT05A_MOT_JUMP, 1, false); }

void CZT05AAI::ZT05A_TSUKAMI_JUMP_Exec()
{
    if (GetFrameNo() > ZT05A_JUMP_GUARD_FRAME)
        Guards(1, 0);
    if (!m_bEnded)
        return;
    // The jump was granted on take-off, but the catch itself is granted only here, at the end of
    // the motion. The Exit handler leaves the claim alone because TSUKAMI still needs it, so the
    // refused branch has to release it itself.
    if (EnemyMgr_GetCatchPermission(this)) {
        SetState(ZT05A_TSUKAMI, STATELV_NORMAL);
    } else {
        ReleaseCatch();
        SetMode(ENEMYMODE_Wait);
    }
}

void CZT05AAI::ZT05A_TSUKAMI_JUMP_Exit() { Guards(0, 0); }

void CZT05AAI::ZT05A_TSUKAMI_Init()
{
    m_Zt.step = 0;
    OwnMotion(ZT05A_MOT_GRAB, 0, false);
    m_RepelPriority = ZT_RANK_FIXED;
    HitDone() = 0;
    Guards(1, 0);
}

void CZT05AAI::ZT05A_TSUKAMI_Exec()
{
    if (m_Zt.step == 0) {
        if (m_bEnded) {
            OwnMotion(ZT05A_MOT_SQUEEZE, 0, false);
            HitDone() = 0;
            m_Zt.step = 1;
        }
        return;
    }
    // Tested with >= because the frame number need not stop exactly on the mark; HitDone then
    // limits the damage to one time. The catch is released together with the damage, while the
    // motion plays on to its near end.
    if (GetFrameNo() >= ZT05A_SQUEEZE_FRAME && !HitDone()) {
        HitDone() = 1;
        EnemyMgr_SetPlayerDamage(2, 13, this);
        ReleaseCatch();
        return;
    }
    if (m_bNearEnd) {
        Guards(0, 0);
        SetMode(ENEMYMODE_Wait);
    }
}

void CZT05AAI::ZT05A_TSUKAMI_Exit()
{
    // Repeats the releases of Exec, since the state can also be left before the squeeze lands.
    Guards(0, 0);
    ReleaseCatch();
    m_RepelPriority = ZT_RANK_NORMAL;
}

// ---- 410 NOMOVE, 411 MACHIBUSE, 412-413 MOVECAR ----

void CZT05AAI::ZT05A_NOMOVE_Init() { Zt04A_NoMoveInit(*this, kKit); }
void CZT05AAI::ZT05A_NOMOVE_Exec() { Zt04A_NoMoveExec(*this); }
void CZT05AAI::ZT05A_MACHIBUSE_Init() { Zt04A_AmbushInit(*this, kKit); }
void CZT05AAI::ZT05A_MACHIBUSE_Exec() { Zt04A_AmbushExec(*this); }

void CZT05AAI::ZT05A_MOVECAR_01_Init()
{
    OwnMotion(ZT05A_MOT_CAR[0], 0, false);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT05AAI::ZT05A_MOVECAR_02_Init()
{
    OwnMotion(ZT05A_MOT_CAR[1], 0, false);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT05AAI::ZT05A_MOVECAR_Exec()
{
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

// ---- 414-416 the strongman scene ----

void CZT05AAI::SceneHold()
{
    // Each scene state's Exit undoes this, so each Init has to take the hold anew. Background
    // collision is off during the scene, and SceneRelease turns it on again.
    m_RepelPriority = ZT_RANK_FIXED;
    m_bBgColi = 0;
    m_CamWeight = kSceneCamWeight;
}

void CZT05AAI::SceneRelease()
{
    m_CamWeight = 1.0f;
    m_RepelPriority = ZT_RANK_NORMAL;
    m_bBgColi = 1;
}

void CZT05AAI::ReleasePropIfDead()
{
    // Exit runs for a normal hand-over as well as for a death, and HP tells them apart: going from
    // START to LOOP alive, the prop must stay up. END needs no such call, having told the prop to
    // release in its Init.
    if (m_HP <= 0.0f)
        TellProp(ZT05A_PROP_RELEASE);
}

void CZT05AAI::ZT05A_KAIRIKI_START_Init()
{
    // With a delay to wait out, the lift and the message to the prop are put off to Exec, so that
    // both start together. The hold and the guards below apply from entry either way.
    if (m_AppearDelay > 0.0f) {
        PhasedMotion(ZT05A_MOT_IDLE);
        Started() = 0;
    } else {
        OwnMotion(ZT05A_MOT_LIFT, 1, true);
        Started() = 1;
        TellProp(ZT05A_PROP_LIFT);
    }
    SceneHold();
    Guards(1, 1);
}

void CZT05AAI::ZT05A_KAIRIKI_START_Exec()
{
    if (Started()) {
        if (m_bEnded)
            SetState(ZT05A_KAIRIKI_LOOP, STATELV_NORMAL);
        return;
    }
    if (WaitOver()) {
        OwnMotion(ZT05A_MOT_LIFT, 1, true);
        Started() = 1;
        TellProp(ZT05A_PROP_LIFT);
    }
}

void CZT05AAI::ZT05A_KAIRIKI_START_Exit()
{
    ReleasePropIfDead();
    SceneRelease();
    Guards(0, 0);
}

void CZT05AAI::ZT05A_KAIRIKI_LOOP_Init()
{
    OwnMotion(ZT05A_MOT_HOLD, 0, false);
    TellProp(ZT05A_PROP_HOLD);
    SceneHold();
}

void CZT05AAI::ZT05A_KAIRIKI_LOOP_Exec()
{
    // This zako raises its own m_bBeforeShutter only when END is nearly over; raised earlier, it
    // would count itself and the number would not fall below 1. With no one waiting on entry, the
    // first Exec already moves on.
    if (EnemyMgr_NumZakoCntBeforeShutter() < 1)
        SetState(ZT05A_KAIRIKI_END, STATELV_NORMAL);
}

void CZT05AAI::ZT05A_KAIRIKI_LOOP_Exit()
{
    ReleasePropIfDead();
    SceneRelease();
}

void CZT05AAI::ZT05A_KAIRIKI_END_Init()
{
    OwnMotion(ZT05A_MOT_DROP, 1, false);
    TellProp(ZT05A_PROP_RELEASE);
    SceneHold();
}

void CZT05AAI::ZT05A_KAIRIKI_END_Exec()
{
    if (!m_bNearEnd)
        return;
    // From now on it counts among the zako waiting before the shutter.
    m_bBeforeShutter = 1;
    SetMode(ENEMYMODE_Wait);
}

void CZT05AAI::ZT05A_KAIRIKI_END_Exit() { SceneRelease(); }
