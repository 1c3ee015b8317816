/*
 * Runs a zombie whose grab, beating and push-down start are states split into smaller sub-states.
 * The state's Init starts the first sub-state, its Exec runs the current one, and the sub-states
 * ask for their successor or end the chain themselves. The state's Exit calls Leave, so a chain
 * that is cut short is closed as well. States outside the table come from the base class, and the
 * Info methods supply this zombie's motions. The attack is drawn into m_Attack ahead of time, so
 * its range and its strike come from the same pattern.
 */
#include "game/zako/zn/ZN07A.h"

#include "game/enemy/EnemyMgr.h"

namespace {

using C = CZN07AAI;

constexpr SEnemyStateRow<CZN07AAI> kZn07AStates[] = {
    {ZN07A_TSUKAMI, {&C::ZN07A_TSUKAMI_Init, &C::ZN07A_TSUKAMI_Exec, &C::ZN07A_TSUKAMI_Exit}},
    {ZN07A_LYNCH, {&C::ZN07A_LYNCH_Init, &C::ZN07A_LYNCH_Exec, &C::ZN07A_LYNCH_Exit}},
    {ZN07A_PUSHDOWN_START,
     {&C::ZN07A_PUSHDOWN_START_Init, &C::ZN07A_PUSHDOWN_START_Exec, &C::ZN07A_PUSHDOWN_START_Exit}},
};
static_assert(EnemyStateRows_Span(kZn07AStates, ZN07A_TSUKAMI, ZN07A_PUSHDOWN_START));
const auto kZn07ATable = EnemyStateHandlers_Of(kZn07AStates);
const SEnemyStateSet kZn07ASet = {ZN07A_TSUKAMI, int32_t(kZn07ATable.size()), kZn07ATable.data()};

// The class's own motions: from the start, at speed 1, never remapped.
constexpr SMotionParam Own(int motion, uint32_t link, int32_t loops)
{
    return {ZN07A_BANK, motion, link, 0.0f, 1.0f, 1, loops};
}

constexpr SAttackMotionParam Pattern(int k)
{
    const SZn07APattern& p = ZN07A_PATTERNS[k];
    // The pattern's distance travels in the attack record and comes back through GetAttackDist, so
    // choosing a pattern also changes the range.
    return {Own(p.motion, 1, 0), p.hitFrame, p.kind, p.distance};
}

void Damage(CEnemyBase* z)
{
    // Without an enemy manager the hit is dropped and the motion goes on.
    if (pEnemyMgr)
        pEnemyMgr->SetPlayerDamage(2, ZN07A_DAMAGE_KIND, z);
}

} // namespace

using SU = CZN07AAI::SubStates;
// A null exit means that the sub-state has nothing to undo. TsukamiStart and TsukamiHit change the
// guards, so these two have one.
const SU::State CZN07AAI::TsukamiStart =
    SU::Step("CZN07AAI::TsukamiStart", &C::TsukamiStart_Init, &C::TsukamiStart_Exec, &C::TsukamiStart_Exit);
const SU::State CZN07AAI::TsukamiHit =
    SU::Step("CZN07AAI::TsukamiHit", &C::TsukamiHit_Init, &C::TsukamiHit_Exec, &C::TsukamiHit_Exit);
const SU::State CZN07AAI::TsukamiHitLoop =
    SU::Step("CZN07AAI::TsukamiHitLoop", &C::TsukamiHitLoop_Init, &C::TsukamiHitLoop_Exec, nullptr);
const SU::State CZN07AAI::TsukamiHitAttack =
    SU::Step("CZN07AAI::TsukamiHitAttack", &C::TsukamiHitAttack_Init, &C::TsukamiHitAttack_Exec, nullptr);
const SU::State CZN07AAI::TsukamiHitEnd =
    SU::Step("CZN07AAI::TsukamiHitEnd", &C::TsukamiHitEnd_Init, &C::TsukamiHitEnd_Exec, nullptr);
const SU::State CZN07AAI::LynchStart =
    SU::Step("CZN07AAI::LynchStart", &C::LynchStart_Init, &C::LynchStart_Exec, nullptr);
const SU::State CZN07AAI::LynchAttackStart =
    SU::Step("CZN07AAI::LynchAttackStart", &C::LynchAttackStart_Init, &C::LynchAttackStart_Exec, nullptr);
const SU::State CZN07AAI::LynchAttackHit =
    SU::Step("CZN07AAI::LynchAttackHit", &C::LynchAttackHit_Init, &C::LynchAttackHit_Exec, nullptr);
const SU::State CZN07AAI::LynchLoop = SU::Step("CZN07AAI::LynchLoop", &C::LynchLoop_Init, &C::LynchLoop_Exec, nullptr);
const SU::State CZN07AAI::PushDownStartA =
    SU::Step("CZN07AAI::PushDownStartA", &C::PushDownStartA_Init, &C::PushDownStartA_Exec, nullptr);
const SU::State CZN07AAI::PushDownStartB =
    SU::Step("CZN07AAI::PushDownStartB", &C::PushDownStartB_Init, &C::PushDownStartB_Exec, nullptr);

// ---- Creation ----

CZN07AAI::CZN07AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot), m_Attack(Pattern(0))
{
    Switch_Init();
    // m_Attack already holds pattern 0 from the initializer list, so Switch_Init does not meet an
    // unset record; this draw may then replace it.
    SetNextAttackPattern();
}

// A zako deleted in a grab lets the player go; in any of its own states it leaves the
// running sub-state.
CZN07AAI::~CZN07AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZN07AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn07ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

// ---- Records ----

float CZN07AAI::GetAttackDist() { return m_Attack.m_Reserved; }

// Draws anew on each call, so two calls in a row can return different records and a caller should
// keep the reference it got. A draw that is a multiple of ZN_SHARED_IDLE_ODDS, 0 included, gives
// the shared idle. The records are static, so the reference stays valid.
const SMotionParam& CZN07AAI::GetWaitInfo() const
{
    static const SMotionParam own = Own(ZN07A_MOT_WAIT, 1, 0);
    static const SMotionParam shared = {ZNALL_BANK, ZN_SHARED_IDLE, 1, 0.0f, 1.0f, 1, 0};
    return Zn_IntDraw() % ZN_SHARED_IDLE_ODDS ? own : shared;
}

const SMotionParam& CZN07AAI::GetApproachInfo() const
{
    static const SMotionParam walk = Own(ZN07A_MOT_WALK, 1, 0);
    return walk;
}

const SMotionParam& CZN07AAI::GetBackInfo() const
{
    static const SMotionParam back = Own(ZN07A_MOT_BACK, 1, 0);
    return back;
}

const SMotionParam& CZN07AAI::GetRunInfo() const
{
    static const SMotionParam run = Own(ZN07A_MOT_RUN, 1, 0);
    return run;
}

const SAttackMotionParam& CZN07AAI::GetAttackInfo() const { return m_Attack; }

const SMotionParam& CZN07AAI::GetPushDownStartInfo(int entry) const
{
    static const SMotionParam a = Own(ZN07A_MOT_PUSHDOWN_START[0], 1, 1);
    static const SMotionParam b = Own(ZN07A_MOT_PUSHDOWN_START[1], 0, 1);
    // Entries count from 1; a value other than 2 gives the first motion.
    return entry == 2 ? b : a;
}

void CZN07AAI::SetNextAttackPattern()
{
    // Drawn before the side is checked, so a call uses up one number whatever the outcome. With
    // m_FacingSide at 2, a draw of 4 gives pattern 0 and 5 gives pattern 1.
    const uint32_t draw = Zn_IntDraw();
    // A zako standing side-on strikes only with the first.
    m_Pattern = m_FacingSide == 2 ? int32_t(draw & 1u) : 0;
    // Overwrites the record that GetAttackInfo returns by reference, so a reference kept from
    // before now shows the new pattern.
    m_Attack = Pattern(m_Pattern);
}

// ---- Modes ----

// A follower placed by the manager, or a zako coming from a push-down, joins the shared
// group lynch; the leader beats the players with its own.
int CZN07AAI::Change_LynchMode()
{
    const bool shared = m_bPushDown || m_bPushDownAttack || m_LynchSlot > 0;
    return SetState(shared ? int(ZXALL_LYNCH) : int(ZN07A_LYNCH), STATELV_3);
}

int CZN07AAI::Change_CatchMode()
{
    const int taken = SetState(ZN07A_TSUKAMI, STATELV_EVENT);
    // When the state is refused, its exit will not run, so the catch has to be released here.
    if (!taken)
        ReleaseCatch();
    return taken;
}

// ---- 257 TSUKAMI ----

void CZN07AAI::ZN07A_TSUKAMI_Init()
{
    m_RepelPriority = ZN_RANK_FIXED;
    m_SubState.Start(TsukamiStart);
}

void CZN07AAI::ZN07A_TSUKAMI_Exec()
{
    m_SubState.Run();
    // Checked right after Run, so the step that ends the chain also asks for the next mode.
    if (m_SubState.Ended())
        SetMode(ENEMYMODE_Wait);
}

// Runs for an interrupted grab too, so it does not count on the chain having released the player.
// After a complete grab ReleaseCatch is called a second time here, following TsukamiHitEnd_Init.
void CZN07AAI::ZN07A_TSUKAMI_Exit()
{
    Zn_Guards(*this, 0, 0);
    ReleaseCatch();
    m_RepelPriority = ZN_RANK_NORMAL;
    m_SubState.Leave();
}

void CZN07AAI::TsukamiStart_Init()
{
    ChangeMotion2(Own(ZN07A_MOT_TSUKAMI[0], 1, 1));
    m_bLungeGuarded = 0;
}

void CZN07AAI::TsukamiStart_Exec()
{
    // The flag lets the guard call happen once, on the first step past the frame, instead of on
    // each later step.
    if (!m_bLungeGuarded && GetFrameNo() > ZN07A_LUNGE_GUARD_FRAME) {
        m_bLungeGuarded = 1;
        Zn_Guards(*this, 1, 0);
    }
    if (!m_bEnded)
        return;
    // The catch is decided when the lunge motion has ended. A refusal ends the chain, and the
    // zombie goes back to waiting.
    if (EnemyMgr_GetCatchPermission(this))
        m_SubState.Request(TsukamiHit);
    else
        m_SubState.End();
}

void CZN07AAI::TsukamiStart_Exit()
{
    m_bJumping = 0;
    // Lowers the guards after a miss as well; when the catch succeeds, TsukamiHit_Init raises them
    // again.
    Zn_Guards(*this, 0, 0);
}

void CZN07AAI::TsukamiHit_Init()
{
    ChangeMotion2(Own(ZN07A_MOT_TSUKAMI[1], 1, 1));
    Zn_Guards(*this, 1, 0);
}

void CZN07AAI::TsukamiHit_Exec()
{
    if (m_bEnded)
        m_SubState.Request(TsukamiHitLoop);
}

// The sub-states after this one leave the guards as they are, so the bite runs with them lowered.
void CZN07AAI::TsukamiHit_Exit() { Zn_Guards(*this, 0, 0); }

void CZN07AAI::TsukamiHitLoop_Init() { ChangeMotion2(Own(ZN07A_MOT_TSUKAMI[2], 1, 1)); }

void CZN07AAI::TsukamiHitLoop_Exec()
{
    if (m_bEnded)
        m_SubState.Request(TsukamiHitAttack);
}

void CZN07AAI::TsukamiHitAttack_Init() { ChangeMotion2(Own(ZN07A_MOT_TSUKAMI[3], 1, 0)); }

void CZN07AAI::TsukamiHitAttack_Exec()
{
    // Moves on at the bite's frame, not at the end of the motion, and the next sub-state starts no
    // motion of its own.
    if (GetFrameNo() > ZN07A_BITE_FRAME)
        m_SubState.Request(TsukamiHitEnd);
}

// The bite motion plays on to its end.
void CZN07AAI::TsukamiHitEnd_Init()
{
    // Placed in the Init so that one bite hurts once, and before the release, while the player is
    // still held.
    Damage(this);
    ReleaseCatch();
}

void CZN07AAI::TsukamiHitEnd_Exec()
{
    if (m_bNearEnd)
        m_SubState.End();
}

// ---- 258 LYNCH ----

void CZN07AAI::ZN07A_LYNCH_Init()
{
    TurnToPlayer(ZN07A_LYNCH_TURN, 0);
    m_RepelPriority = ZN_RANK_FIXED;
    // Floor snapping and background collision stay off during the beating; ZN07A_LYNCH_Exit turns
    // both on again.
    m_bFloorSnap = 0;
    m_bBgColi = 0;
    m_SubState.Start(LynchStart);
}

// The leader beats on until the lynch is ended from outside.
void CZN07AAI::ZN07A_LYNCH_Exec() { m_SubState.Run(); }

void CZN07AAI::ZN07A_LYNCH_Exit()
{
    m_SubState.Leave();
    m_bBgColi = 1;
    m_bFloorSnap = 1;
    m_RepelPriority = ZN_RANK_NORMAL;
}

void CZN07AAI::LynchStart_Init() { ChangeMotion2(Own(ZN07A_MOT_LYNCH_START, 1, 1)); }

void CZN07AAI::LynchStart_Exec()
{
    if (m_bEnded)
        m_SubState.Request(LynchAttackStart);
}

void CZN07AAI::LynchAttackStart_Init() { ChangeMotion2(Own(ZN07A_MOT_LYNCH_STRIKE, 0, 1)); }

void CZN07AAI::LynchAttackStart_Exec()
{
    if (GetFrameNo() > ZN07A_LYNCH_STRIKE_FRAME)
        m_SubState.Request(LynchAttackHit);
}

// Hurts once per strike, because an Init runs once per entry. The strike motion continues, and the
// Exec waits for its end.
void CZN07AAI::LynchAttackHit_Init() { Damage(this); }

void CZN07AAI::LynchAttackHit_Exec()
{
    if (m_bEnded)
        m_SubState.Request(LynchLoop);
}

void CZN07AAI::LynchLoop_Init() { ChangeMotion2(Own(ZN07A_MOT_LYNCH_LOOP, 0, 1)); }

void CZN07AAI::LynchLoop_Exec()
{
    // Returns to the strike, not to LynchStart, so the opening motion plays once and the round of
    // strike, hit and loop repeats.
    if (m_bEnded)
        m_SubState.Request(LynchAttackStart);
}

// ---- 259 PUSHDOWN_START ----

void CZN07AAI::ZN07A_PUSHDOWN_START_Init() { m_SubState.Start(PushDownStartA); }

void CZN07AAI::ZN07A_PUSHDOWN_START_Exec()
{
    m_SubState.Run();
    // ZNALL_PUSHDOWN has no row in this file's table, so GetStateHandler passes it on to the base
    // class.
    if (m_SubState.Ended())
        SetState(ZNALL_PUSHDOWN, STATELV_NORMAL);
}

void CZN07AAI::ZN07A_PUSHDOWN_START_Exit() { m_SubState.Leave(); }

void CZN07AAI::PushDownStartA_Init() { ChangeMotion2(GetPushDownStartInfo(1)); }

void CZN07AAI::PushDownStartA_Exec()
{
    if (m_bEnded)
        m_SubState.Request(PushDownStartB);
}

void CZN07AAI::PushDownStartB_Init() { ChangeMotion2(GetPushDownStartInfo(2)); }

void CZN07AAI::PushDownStartB_Exec()
{
    if (m_bEnded)
        m_SubState.End();
}
