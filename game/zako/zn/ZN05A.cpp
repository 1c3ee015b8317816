/*
 * Runs one kind of zombie as a table of states, each with an enter, a step and a leave function,
 * most of them short calls into steps shared with other zombies. The Change_ methods turn a mode
 * into a state number, and GetStateHandler finds the row for that number or asks the base class.
 * An Init starts the motion and prepares what its Exec reads: the attack draws its strike there,
 * and the grab resets its phase. The attack and the grab share m_Words.action, so both Inits clear
 * it.
 */
#include "game/zako/zn/ZN05A.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"

namespace {

using C = CZN05AAI;
using H = CZakoHuman;

// The exit has to match what the Init changed. Rows whose Init sets just a motion and
// m_RepelPriority leave through Priority_Exit, NOMOVE and POSTERYABURI also call Zn_Guards and
// leave through NoDeath_Exit, and RUN has its own exit because it clears the speed too. NOMOVE_EX
// borrows NOMOVE's step and differs in its Init and exit.
constexpr SEnemyStateRow<CZN05AAI> kZn05AStates[] = {
    {ZN05A_WAIT, {&C::ZN05A_WAIT_Init, &C::ZN05A_WAIT_Exec, &H::Nothing}},
    {ZN05A_APPROACH, {&C::ZN05A_APPROACH_Init, &C::ZN05A_APPROACH_Exec, &H::Priority_Exit}},
    {ZN05A_BACKCAMERA, {&C::ZN05A_BACKCAMERA_Init, &C::ZN05A_BACKCAMERA_Exec, &H::Priority_Exit}},
    {ZN05A_ATTACK, {&C::ZN05A_ATTACK_Init, &C::ZN05A_ATTACK_Exec, &C::ZN05A_ATTACK_Exit}},
    {ZN05A_ATTACK_WAIT, {&C::ZN05A_ATTACK_WAIT_Init, &C::ZN05A_ATTACK_WAIT_Exec, &H::Priority_Exit}},
    {ZN05A_TSUKAMI_JUMP, {&C::ZN05A_TSUKAMI_JUMP_Init, &C::ZN05A_TSUKAMI_JUMP_Exec, &C::ZN05A_TSUKAMI_JUMP_Exit}},
    {ZN05A_TSUKAMI, {&C::ZN05A_TSUKAMI_Init, &C::ZN05A_TSUKAMI_Exec, &C::ZN05A_TSUKAMI_Exit}},
    {ZN05A_RUN, {&C::ZN05A_RUN_Init, &C::ZN05A_RUN_Exec, &C::ZN05A_RUN_Exit}},
    {ZN05A_NOMOVE, {&C::ZN05A_NOMOVE_Init, &C::ZN05A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZN05A_NOMOVE_EX, {&C::ZN05A_NOMOVE_EX_Init, &C::ZN05A_NOMOVE_Exec, &H::Priority_Exit}},
    {ZN05A_MACHIBUSE, {&C::ZN05A_MACHIBUSE_Init, &C::ZN05A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZN05A_POSTERYABURI, {&C::ZN05A_POSTERYABURI_Init, &C::ZN05A_POSTERYABURI_Exec, &H::NoDeath_Exit}},
};
// Checks the rows against the first and last state at compile time. kZn05ASet carries just a first
// number, a count and a pointer, so a state added at the end needs a row above and its name here.
static_assert(EnemyStateRows_Span(kZn05AStates, ZN05A_WAIT, ZN05A_POSTERYABURI));
const auto kZn05ATable = EnemyStateHandlers_Of(kZn05AStates);
const SEnemyStateSet kZn05ASet = {ZN05A_WAIT, int32_t(kZn05ATable.size()), kZn05ATable.data()};

} // namespace

// The extern declaration in the header gives this const external linkage; otherwise a const at
// namespace scope would be private to this file.
const SZnBasicKit g_Zn05A_Kit = {ZN05A_TSUKAMI_JUMP, ZN05A_TSUKAMI, ZN05A_MOT_IDLE, ZN05A_MOT_WALK,
                                 ZN05A_MOT_RUN,      ZN05A_MOT_LEAP, ZN05A_LEAP_GUARD_FRAME};

// ---- Creation ----

CZN05AAI::CZN05AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot), m_Words{}, m_StrikeKind(0), m_HitFrame(0.0f)
{
    Switch_Init();
}

// During this body the object is still a CZN05AAI, so virtual calls made under Switch_Exit reach
// the overrides of this class. From the base destructor they no longer would.
CZN05AAI::~CZN05AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZN05AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn05ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

int CZN05AAI::Change_WaitMode() { return SetState(ZN05A_WAIT, STATELV_NORMAL); }
int CZN05AAI::Change_WalkMode() { return SetState(ZN05A_APPROACH, STATELV_NORMAL); }
int CZN05AAI::Change_RunMode() { return SetState(ZN05A_RUN, STATELV_NORMAL); }
int CZN05AAI::Change_BackMode() { return SetState(ZN05A_BACKCAMERA, STATELV_NORMAL); }
int CZN05AAI::Change_Attack_waitMode() { return SetState(ZN05A_ATTACK_WAIT, STATELV_NORMAL); }
int CZN05AAI::Change_AttackMode() { return SetState(ZN05A_ATTACK, STATELV_NORMAL); }
// A catch begins with the leap, not with the hold. The kit given to the leap's step names both
// states.
int CZN05AAI::Change_CatchMode() { return Zn_GrabMode(*this, ZN05A_TSUKAMI_JUMP); }

// ---- 229 WAIT ----

void CZN05AAI::ZN05A_WAIT_Init() { Zn_IdleMotion(*this, ZN05A_MOT_IDLE); }

void CZN05AAI::ZN05A_WAIT_Exec()
{
    if (!Zn_WaitSettled(*this))
        return;
    // Near and off screen it backs away even inside the camera's view cone.
    if (Zn_TooClose(*this) || (GetDistance() < ZN_UNSEEN_TOO_CLOSE && !IsInScreen(1.0f))) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    // A far target does not reach the attack draw: when MayWalk refuses, the zombie stays in this
    // state and asks again on a later step.
    if (Zn_Band(*this) == ZNBAND_FAR) {
        if (MayWalk())
            SetMode(ENEMYMODE_Walk);
        return;
    }
    Zn_DrawnAttack(*this);
}

// ---- 230 APPROACH, 231 BACKCAMERA ----

void CZN05AAI::ZN05A_APPROACH_Init()
{
    Zn_PhasedMotion(*this, ZN05A_MOT_WALK);
    m_RepelPriority = ZN_RANK_APPROACH;
}

void CZN05AAI::ZN05A_APPROACH_Exec() { Zn00A_ApproachDecision(*this, nullptr, ZNCHOICE_DRAWN); }

void CZN05AAI::ZN05A_BACKCAMERA_Init()
{
    Zn_PhasedMotion(*this, ZN05A_MOT_BACK);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN05AAI::ZN05A_BACKCAMERA_Exec() { Zn00A_BackDecision(*this); }

// ---- 232 ATTACK ----

void CZN05AAI::ZN05A_ATTACK_Init()
{
    // Drawn once and kept, because the motion, the hit frame and the damage kind must come from
    // the same index. A draw of 6 gives 0 and a draw of 7 gives 1.
    m_StrikeKind = int32_t(Zn_IntDraw() & 1u);
    m_HitFrame = ZN05A_STRIKE_FRAME[m_StrikeKind];
    Zn_StrikeStart(*this, ZN05A_MOT_STRIKE[m_StrikeKind]);
    // Marks the new strike as not landed yet; a value left by an earlier strike or bite would
    // otherwise carry over.
    m_Words.action = 0;
}

void CZN05AAI::ZN05A_ATTACK_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // The hit is tested before the end of the motion, so a step that reaches both still lands the
    // strike before the mode changes.
    Zn_StrikeLands(*this, m_Words.action, m_HitFrame, ZN05A_STRIKE_KIND[m_StrikeKind != 0]);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZN05AAI::ZN05A_ATTACK_Exit() { Zn_StrikeExit(*this); }

// ---- 233 ATTACK_WAIT ----

void CZN05AAI::ZN05A_ATTACK_WAIT_Init()
{
    Zn_IdleMotion(*this, ZN05A_MOT_IDLE);
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

// Its own drawn choice: out of view the throw share backs off, and nothing granted
// stays.
void CZN05AAI::ZN05A_ATTACK_WAIT_Exec()
{
    Zn_AttackWaitStep(*this, [this] { Zn_DrawnAttack(*this, ZNDRAWN_BACK_UNSEEN | ZNDRAWN_STAY); });
}

// ---- 234 TSUKAMI_JUMP, 235 TSUKAMI ----

void CZN05AAI::ZN05A_TSUKAMI_JUMP_Init()
{
    ChangeMotion(ZN05A_MOT_LEAP, 1, 0.0f, 1.0f);
    m_Main.m_nLoopCount = 1;
}

void CZN05AAI::ZN05A_TSUKAMI_JUMP_Exec() { Zn00A_LeapStep(*this, g_Zn05A_Kit); }
void CZN05AAI::ZN05A_TSUKAMI_JUMP_Exit() { Zn00A_LeapExit(*this, g_Zn05A_Kit); }

void CZN05AAI::ZN05A_TSUKAMI_Init()
{
    m_Words.grabPhase = 0;
    ChangeMotion(ZN05A_MOT_GRAB[0], 0, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_FIXED;
    m_Words.action = 0;
    Zn_Guards(*this, 1, 0);
}

void CZN05AAI::ZN05A_TSUKAMI_Exec()
{
    // Motions 0 and 1 play to their end, and each end raises the phase and starts the motion of
    // that index: 0, then 1, then 2. The phase stops at 2, where the bite takes over.
    if (m_Words.grabPhase < 2) {
        if (m_bEnded) {
            ++m_Words.grabPhase;
            ChangeMotion(ZN05A_MOT_GRAB[m_Words.grabPhase], 0, 0.0f, 1.0f);
        }
        // Also returns on the step that starts motion 2, so the bite step does not run until the
        // next one and does not act on the end of the previous motion.
        return;
    }
    Zn00A_BiteStep(*this, m_Words, ZN05A_BITE_FRAME, ZN05A_BITE_KIND, ZN05A_RELEASE_FRAME, ZN_TURN_AWAY_FAST);
}

void CZN05AAI::ZN05A_TSUKAMI_Exit() { Zn_HoldExit(*this); }

// ---- 236 RUN ----

void CZN05AAI::ZN05A_RUN_Init()
{
    Zn_PhasedMotion(*this, ZN05A_MOT_RUN);
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN05AAI::ZN05A_RUN_Exec() { Zn00A_RunDecision(*this, ZN_FORWARD_WALK, ZNCHOICE_DRAWN); }

void CZN05AAI::ZN05A_RUN_Exit()
{
    m_RepelPriority = ZN_RANK_NORMAL;
    // The next state must not begin with the speed of the run.
    m_Main.m_fSpeed = 0.0f;
}

// ---- 237 NOMOVE, 238 NOMOVE_EX, 239 MACHIBUSE ----

void CZN05AAI::ZN05A_NOMOVE_Init()
{
    Zn_PhasedMotion(*this, ZN05A_MOT_IDLE);
    // This call is the one difference from ZN05A_NOMOVE_EX_Init; motion and rank are the same.
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN05AAI::ZN05A_NOMOVE_Exec() { Zn00A_StandStillStep(*this); }

void CZN05AAI::ZN05A_NOMOVE_EX_Init()
{
    Zn_PhasedMotion(*this, ZN05A_MOT_IDLE);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN05AAI::ZN05A_MACHIBUSE_Init() { ZN05A_NOMOVE_EX_Init(); }
void CZN05AAI::ZN05A_MACHIBUSE_Exec() { Zn00A_AmbushStep(*this); }

// ---- 240 POSTERYABURI ----

void CZN05AAI::ZN05A_POSTERYABURI_Init()
{
    ChangeMotion(ZN05A_MOT_POSTER, 0, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_FIXED;
    // Both guard values are 1 here, while the hold and NOMOVE pass 0 for the second.
    Zn_Guards(*this, 1, 1);
}

void CZN05AAI::ZN05A_POSTERYABURI_Exec()
{
    // The two frame numbers count in ZN05A_MOT_POSTER, so they have to change together with that
    // motion.
    Zn00A_GuardedEntranceStep(*this, ZN05A_POSTER_BLAST_ONLY_FRAME, ZN05A_POSTER_UNGUARDED_FRAME);
}
