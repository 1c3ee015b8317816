/*
 * Holds two zombie types, the second a variant that replaces only the attack state of the first.
 * Most states hand their decisions to the Zn and Zn00A helpers, which learn this type's states and
 * motions from g_Zn11A_Kit; the running attack, the opening of the hold and the driver poses are
 * worked out here. m_Words is scratch memory shared by the attack, hold, surprise and run states,
 * so its contents mean something only within the state that set them.
 */
#include "game/zako/zn/ZN11A.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"

namespace {

using A = CZN11AAI;
using X = CZN11XAI;
using H = CZakoHuman;

// RUN_ATTACK borrows RUN_TSUKAMI's Init and shares its exit, so only their Execs tell the two runs
// apart; a change to that Init affects both. The two driver states likewise differ only in Init.
constexpr SEnemyStateRow<CZN11AAI> kZn11AStates[] = {
    {ZN11A_WAIT, {&A::ZN11A_WAIT_Init, &A::ZN11A_WAIT_Exec, &A::ZN11A_WAIT_Exit}},
    {ZN11A_APPROACH, {&A::ZN11A_APPROACH_Init, &A::ZN11A_APPROACH_Exec, &A::ZN11A_RankRelease_Exit}},
    {ZN11A_BACKCAMERA, {&A::ZN11A_BACKCAMERA_Init, &A::ZN11A_BACKCAMERA_Exec, &H::Priority_Exit}},
    {ZN11A_ATTACK, {&A::ZN11A_ATTACK_Init, &A::ZN11A_ATTACK_Exec, &A::ZN11A_ATTACK_Exit}},
    {ZN11A_ATTACK_WAIT, {&A::ZN11A_ATTACK_WAIT_Init, &A::ZN11A_ATTACK_WAIT_Exec, &A::ZN11A_RankRelease_Exit}},
    {ZN11A_TSUKAMI_JUMP, {&A::ZN11A_TSUKAMI_JUMP_Init, &A::ZN11A_TSUKAMI_JUMP_Exec, &A::ZN11A_TSUKAMI_JUMP_Exit}},
    {ZN11A_TSUKAMI, {&A::ZN11A_TSUKAMI_Init, &A::ZN11A_TSUKAMI_Exec, &A::ZN11A_TSUKAMI_Exit}},
    {ZN11A_RUN, {&A::ZN11A_RUN_Init, &A::ZN11A_RUN_Exec, &A::ZN11A_Running_Exit}},
    {ZN11A_SURPRISE_TSUKAMI, {&A::ZN11A_SURPRISE_TSUKAMI_Init, &A::ZN11A_SURPRISE_TSUKAMI_Exec, &H::Nothing}},
    {ZN11A_RUN_TSUKAMI, {&A::ZN11A_RUN_TSUKAMI_Init, &A::ZN11A_RUN_TSUKAMI_Exec, &A::ZN11A_Running_Exit}},
    {ZN11A_RUN_ATTACK, {&A::ZN11A_RUN_TSUKAMI_Init, &A::ZN11A_RUN_ATTACK_Exec, &A::ZN11A_Running_Exit}},
    {ZN11A_PETITDASH, {&A::ZN11A_PETITDASH_Init, &A::ZN11A_PETITDASH_Exec, &A::ZN11A_PETITDASH_Exit}},
    {ZN11A_NOMOVE, {&A::ZN11A_NOMOVE_Init, &A::ZN11A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZN11A_MACHIBUSE, {&A::ZN11A_MACHIBUSE_Init, &A::ZN11A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZN11A_DRIVER_05, {&A::ZN11A_DRIVER_05_Init, &A::ZN11A_DRIVER_Exec, &A::ZN11A_DRIVER_Exit}},
    {ZN11A_DRIVER_06, {&A::ZN11A_DRIVER_06_Init, &A::ZN11A_DRIVER_Exec, &A::ZN11A_DRIVER_Exit}},
};
// The numbers 285 to 300 need 16 rows in order, because the set records just the first state and
// the count.
static_assert(EnemyStateRows_Span(kZn11AStates, ZN11A_WAIT, ZN11A_DRIVER_06));
const auto kZn11ATable = EnemyStateHandlers_Of(kZn11AStates);
const SEnemyStateSet kZn11ASet = {ZN11A_WAIT, int32_t(kZn11ATable.size()), kZn11ATable.data()};

// A table of one row: first state 288, count 1. Every other state number misses it and is looked
// up in ZN11A's table.
constexpr SEnemyStateRow<CZN11XAI> kZn11XStates[] = {
    {ZN11A_ATTACK, {&X::ZN11X_ATTACK_Init, &X::ZN11X_ATTACK_Exec, &X::ZN11X_ATTACK_Exit}},
};
static_assert(EnemyStateRows_Span(kZn11XStates, ZN11A_ATTACK, ZN11A_ATTACK));
const auto kZn11XTable = EnemyStateHandlers_Of(kZn11XStates);
const SEnemyStateSet kZn11XSet = {ZN11A_ATTACK, int32_t(kZn11XTable.size()), kZn11XTable.data()};

// The holding poses: still, guarded, off the floor and walls.
void DriverPose(CZakoHumanZN& z, int motion, int noKill)
{
    z.ChangeMotion(motion, 0, 0.0f, 1.0f);
    Zn_Guards(z, 1, noKill);
    // Both switches stay off until something sets them again, which is ZN11A_DRIVER_Exit's task. A
    // further state using this pose needs that exit too.
    z.m_bFloorSnap = 0;
    z.m_bBgColi = 0;
    z.m_RepelPriority = ZN_RANK_FIXED;
}

} // namespace

// Filled by position: the leap and hold states, the idle, walk, run and leap motions, then the
// leap's guard frame. Reordering the values would compile in places and send the helpers to the
// wrong motion.
const SZnBasicKit g_Zn11A_Kit = {ZN11A_TSUKAMI_JUMP, ZN11A_TSUKAMI, ZN11A_MOT_IDLE, ZN11A_MOT_WALK,
                                 ZN11A_MOT_RUN,      ZN11A_MOT_LEAP, ZN11A_LEAP_GUARD_FRAME};

// ---- Creation ----

// A variant's own table comes after this constructor: the first state's Init is ZN11A's
// whatever the type.
CZN11AAI::CZN11AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot), m_Words{}
{
    // m_Words is zeroed before this call, since the first state's Init may already write to it.
    Switch_Init();
}

CZN11AAI::~CZN11AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZN11AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn11ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

int CZN11AAI::Change_WaitMode() { return SetState(ZN11A_WAIT, STATELV_NORMAL); }
int CZN11AAI::Change_WalkMode() { return SetState(ZN11A_APPROACH, STATELV_NORMAL); }
int CZN11AAI::Change_RunMode() { return SetState(ZN11A_RUN, STATELV_NORMAL); }
int CZN11AAI::Change_BackMode() { return SetState(ZN11A_BACKCAMERA, STATELV_NORMAL); }
int CZN11AAI::Change_Attack_waitMode() { return SetState(ZN11A_ATTACK_WAIT, STATELV_NORMAL); }
int CZN11AAI::Change_AttackMode() { return SetState(ZN11A_ATTACK, STATELV_NORMAL); }

// Goes through Zn_GrabMode instead of a plain SetState, and names the leap, not the hold, as the
// state a grab begins with.
int CZN11AAI::Change_CatchMode() { return Zn_GrabMode(*this, ZN11A_TSUKAMI_JUMP); }

// ---- 285 WAIT, 286 APPROACH, 287 BACKCAMERA ----

void CZN11AAI::ZN11A_WAIT_Init() { Zn_PhasedMotion(*this, ZN11A_MOT_IDLE); }
void CZN11AAI::ZN11A_WAIT_Exec() { Zn00A_WaitDecision(*this, g_Zn11A_Kit, nullptr); }
// The leap's number is passed so that the helper can tell a departure into the grab from any
// other. Wait's Init leaves the repel priority alone, so there is none to reset here.
void CZN11AAI::ZN11A_WAIT_Exit() { Zn_ReleaseUnlessGrabbing(*this, ZN11A_TSUKAMI_JUMP); }

void CZN11AAI::ZN11A_APPROACH_Init()
{
    Zn_PhasedMotion(*this, ZN11A_MOT_WALK);
    m_RepelPriority = ZN_RANK_APPROACH;
}

void CZN11AAI::ZN11A_APPROACH_Exec() { Zn00A_ApproachDecision(*this, nullptr); }

void CZN11AAI::ZN11A_BACKCAMERA_Init()
{
    // There is no separate motion for backing away as ZN10A has: the walk motion is reused with
    // -1.0f.
    Zn_PhasedMotion(*this, ZN11A_MOT_WALK, -1.0f);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN11AAI::ZN11A_BACKCAMERA_Exec() { Zn00A_BackDecision(*this); }

// ---- 288 ATTACK: the run at the players and the lunge ----

void CZN11AAI::ZN11A_ATTACK_Init()
{
    Zn_PhasedMotion(*this, ZN11A_MOT_RUN);
    m_CamWeight = ZN_STRIKE_CAMERA_WEIGHT;
    // In this state action means the strike has been dealt and held means the lunge has begun.
    // Both are cleared because other states leave their own values in the same words.
    m_Words.action = 0;
    m_Words.held = 0;
    m_bAttack = 1;
    m_RepelPriority = ZN_RANK_STRIKE;
}

void CZN11AAI::ZN11A_ATTACK_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // The near end counts only after the strike: a run motion that nears its end with action still
    // 0 does not break off the attack.
    if (m_Words.action && m_bNearEnd) {
        SetMode(ENEMYMODE_Walk);
        return;
    }
    // The frame of whatever plays: a run that gets there before the lunge strikes too.
    if (m_Words.action == 0 && GetFrameNo() >= ZN11A_STRIKE_FRAME) {
        // Setting action to 1 limits the damage to one per entry. m_bAttack is cleared and the
        // cool-down set at the strike itself, not on leaving the state.
        EnemyMgr_SetPlayerDamage(-2, ZN11A_STRIKE_KIND, this);
        m_bAttack = 0;
        m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
        m_Words.action = 1;
        return;
    }
    // held lets the lunge start once; without it ChangeMotion would be called again on every frame
    // within the distance. It is independent of action, so a lunge can still follow a strike dealt
    // during the run, but deals no second one.
    if (m_Words.held == 0 && GetDistance() < ZN11A_LUNGE_DISTANCE) {
        ChangeMotion(ZN11A_MOT_LUNGE, 1, 0.0f, 1.0f, -1, 0);
        m_Words.held = 1;
    }
}

void CZN11AAI::ZN11A_ATTACK_Exit() { Zn_StrikeExit(*this); }

// ---- 289 ATTACK_WAIT ----

void CZN11AAI::ZN11A_ATTACK_WAIT_Init()
{
    Zn_PhasedMotion(*this, ZN11A_MOT_IDLE);
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

void CZN11AAI::ZN11A_ATTACK_WAIT_Exec() { Zn00A_AttackWaitDecision(*this, nullptr); }

// ---- 290 TSUKAMI_JUMP, 291 TSUKAMI ----

void CZN11AAI::ZN11A_TSUKAMI_JUMP_Init() { ChangeMotion(ZN11A_MOT_LEAP, 1, 0.0f, 1.0f); }
void CZN11AAI::ZN11A_TSUKAMI_JUMP_Exec() { Zn00A_LeapStep(*this, g_Zn11A_Kit); }
void CZN11AAI::ZN11A_TSUKAMI_JUMP_Exit() { Zn00A_LeapExit(*this, g_Zn11A_Kit); }

// The same hold after a surprise grab and in the tutorial: each motion plays as its
// change left it.
void CZN11AAI::ZN11A_TSUKAMI_Init()
{
    // grabPhase is the index of the next motion, not of the one playing. Motion 0 starts here with
    // phase 1; its end starts motion 1 and makes the phase 2; the end of that starts motion 2 and
    // makes it 3, after which the bite step takes over.
    m_Words.grabPhase = 1;
    ChangeMotion(ZN11A_MOT_GRAB[0], 0, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_FIXED;
    // The attack state leaves action at 1 after a strike, so it is cleared before the bite step
    // receives the same words.
    m_Words.action = 0;
    Zn_Guards(*this, 1, 0);
}

void CZN11AAI::ZN11A_TSUKAMI_Exec()
{
    // The bound also keeps the index into ZN11A_MOT_GRAB at 2 or below. The return means the bite
    // step first runs on the frame after the last motion was started.
    if (m_Words.grabPhase < 3) {
        if (m_bEnded) {
            ChangeMotion(ZN11A_MOT_GRAB[m_Words.grabPhase], 0, 0.0f, 1.0f);
            ++m_Words.grabPhase;
        }
        return;
    }
    Zn00A_BiteStep(*this, m_Words, ZN_GRAB_BITE_FRAME, ZN_GRAB_BITE_KIND, ZN_GRAB_RELEASE_FRAME);
}

void CZN11AAI::ZN11A_TSUKAMI_Exit() { Zn_HoldExit(*this); }

// ---- 292 RUN, 293 SURPRISE_TSUKAMI, 294 RUN_TSUKAMI, 295 RUN_ATTACK ----

void CZN11AAI::ZN11A_RUN_Init()
{
    Zn_RunMotion(*this, ZN11A_MOT_RUN);
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN11AAI::ZN11A_RUN_Exec() { Zn00A_RunDecision(*this); }

void CZN11AAI::ZN11A_SURPRISE_TSUKAMI_Init() { Zn00A_SurpriseInit(*this, m_Words, g_Zn11A_Kit); }
void CZN11AAI::ZN11A_SURPRISE_TSUKAMI_Exec() { Zn00A_SurpriseStep(*this, m_Words, g_Zn11A_Kit); }

void CZN11AAI::ZN11A_RUN_TSUKAMI_Init() { Zn00A_RunStart(*this, m_Words, g_Zn11A_Kit); }
void CZN11AAI::ZN11A_RUN_TSUKAMI_Exec() { Zn00A_RunGrabStep(*this, m_Words, g_Zn11A_Kit); }
void CZN11AAI::ZN11A_RUN_ATTACK_Exec() { Zn00A_RunStrikeStep(*this, m_Words, g_Zn11A_Kit); }

// ---- 296 PETITDASH, 297 NOMOVE, 298 MACHIBUSE ----

void CZN11AAI::ZN11A_PETITDASH_Init()
{
    Zn00A_PetitDashInit(*this, ZN_MOT_PETITDASH);
    // Background collision is off for the dash only; the exit turns it back on whichever way the
    // state is left.
    m_bBgColi = 0;
}

void CZN11AAI::ZN11A_PETITDASH_Exec() { Zn00A_PetitDashStep(*this); }

void CZN11AAI::ZN11A_PETITDASH_Exit()
{
    NoDeath_Exit();
    m_bBgColi = 1;
}

void CZN11AAI::ZN11A_NOMOVE_Init()
{
    Zn_PhasedMotion(*this, ZN11A_MOT_IDLE);
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN11AAI::ZN11A_NOMOVE_Exec() { Zn00A_StandStillStep(*this); }

void CZN11AAI::ZN11A_MACHIBUSE_Init()
{
    Zn_PhasedMotion(*this, ZN11A_MOT_IDLE);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN11AAI::ZN11A_MACHIBUSE_Exec() { Zn00A_AmbushStep(*this); }

// ---- 299 DRIVER_05, 300 DRIVER_06 ----

void CZN11AAI::ZN11A_DRIVER_05_Init() { DriverPose(*this, ZN11A_MOT_DRIVER_05, 0); }
// Differs from DRIVER_05 in the motion and in passing 1 for noKill, where the other passes 0.
void CZN11AAI::ZN11A_DRIVER_06_Init() { DriverPose(*this, ZN11A_MOT_DRIVER_06, 1); }
// Neither turns nor decides, so the pose lasts until something outside this method changes the
// state.
void CZN11AAI::ZN11A_DRIVER_Exec() {}

void CZN11AAI::ZN11A_DRIVER_Exit()
{
    // Undoes DriverPose: NoDeath_Exit comes first, then the floor snap and background collision
    // that it switched off.
    NoDeath_Exit();
    m_bFloorSnap = 1;
    m_bBgColi = 1;
}

// ---- Shared exits ----

void CZN11AAI::ZN11A_RankRelease_Exit()
{
    // For the states whose Init raised the priority, APPROACH and ATTACK_WAIT; the release is the
    // same as on leaving WAIT.
    m_RepelPriority = ZN_RANK_NORMAL;
    Zn_ReleaseUnlessGrabbing(*this, ZN11A_TSUKAMI_JUMP);
}

void CZN11AAI::ZN11A_Running_Exit() { Zn00A_RunningExit(*this, g_Zn11A_Kit); }

// ---- ZN11X ----

CZN11XAI::CZN11XAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZN11AAI(parent, record, slot), m_HitFlag(0)
{
}

// At this point GetStateHandler still finds ZN11X's attack row. The base destructor then makes the
// same call, by which time the lookup resolves to ZN11A's.
CZN11XAI::~CZN11XAI() { Switch_Exit(); }

const SEnemyStateHandler* CZN11XAI::GetStateHandler(int state)
{
    // The lookup runs through three levels: this one-row table, then ZN11A's, then CZakoHumanZN's.
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn11XSet, state))
        return h;
    return CZN11AAI::GetStateHandler(state);
}

void CZN11XAI::ZN11X_ATTACK_Init()
{
    const uint32_t pick = Zn_IntDraw();
    // Only a multiple of ZN11X_LONG_ODDS picks the long strike. With odds of 4, say, a draw of 8
    // would give the long one and 9 the ordinary one.
    const int motion = pick % ZN11X_LONG_ODDS != 0 ? ZN11X_MOT_STRIKE : ZN11X_MOT_STRIKE_LONG;
    Zn_StrikeStart(*this, motion, ZN11X_BANK);
    m_HitFlag = 0;
}

void CZN11XAI::ZN11X_ATTACK_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // The hit frame is read off the motion that is playing, so the choice made in Init needs no
    // field of its own.
    const float hit = m_nMotionNo == ZN11X_MOT_STRIKE_LONG ? ZN11X_STRIKE_LONG_FRAME : ZN11X_STRIKE_FRAME;
    // Tested before the near end, the reverse of ZN10A's order: a strike due on the very frame
    // m_bNearEnd shows is still tried before the change to Walk.
    Zn_StrikeLands(*this, m_HitFlag, hit, ZN11X_STRIKE_KIND);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZN11XAI::ZN11X_ATTACK_Exit() { Zn_StrikeExit(*this); }
