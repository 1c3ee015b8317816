// The ZN family's scripted appearance and idle states (ZNALL 20-111): each group's
// handlers read the state's row of the tables (its motions, what holds it, how it
// leaves and where to, what Init switches), so the numbers live in one place.
#include "game/enemy/ZakoHumanZN.h"

#include <iterator>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/ZnAllTables.h"
#include "game/frame/app/ZellRandom.h"

namespace {


void Guards(CZakoHumanZN& z, bool on)
{
    z.m_bNoDeadByShot = on ? 1 : 0;
    z.m_bNoDead = 0;
}

// Init runs before the new state is committed: it reads the requested state, every
// other handler the current one.
int Entering(const CZakoHumanZN& z) { return z.m_ReqState; }

// Plays step `k` of the state's motions (negative counts from the last), as the state
// plays them with or without its appearance delay.
void Play(CZakoHumanZN& z, int state, int k)
{
    SZnMotionStep steps[ZNALL_MAX_STEPS];
    const int n = ZnAll_MotionSteps(state, z.m_Variant, z.m_AppearDelay > 0.0f, steps);
    if (k < 0)
        k += n;
    if (k < 0 || k >= n)
        return;
    const SZnMotionStep& s = steps[k];
    const float start = s.m_bRandomStart ? ZNALL_RANDOM_START_SCALE * ZellRandomF() : s.m_Start;
    z.ChangeMotion(s.m_Motion, unsigned(s.m_bLink), start, s.m_Speed, s.m_Bank);
    if (s.m_LoopCount)
        z.m_Main.m_nLoopCount = s.m_LoopCount;
}

// What Init switches for the state: guards, repel priority, background collision,
// floor snap and the appearance flag.
void Switch(CZakoHumanZN& z, const SZnAllPlan& p)
{
    if (p.m_Guards == ZNGUARDS_ON || (p.m_Guards == ZNGUARDS_DELAYED && z.m_AppearDelay > 0.0f))
        Guards(z, true);
    if (p.m_Repel > 0)
        z.m_RepelPriority = p.m_Repel;
    if (p.m_bBgOff)
        z.m_bBgColi = 0;
    // A ceiling drop that falls at once keeps its floor snap: it must catch the floor.
    if (p.m_bSnapOff && (p.m_Group != ZNGROUP_TENJO || z.m_AppearDelay > 0.0f))
        z.m_bFloorSnap = 0;
    if (p.m_bAppearFlag)
        z.m_bAppear = 1;
}

// The usual Init: the first motion, then the switches.
int Start(CZakoHumanZN& z)
{
    const int state = Entering(z);
    Play(z, state, 0);
    Switch(z, ZnAll_Plan(state));
    return state;
}

bool WaitOver(CZakoHumanZN& z, const SZnAllPlan& p)
{
    const float d = p.m_Wait == ZNWAIT_NOTICE ? z.GetDistance() : 0.0f;
    return ZnAll_WaitOver(p.m_Wait, z.m_StateTimer, z.m_AppearDelay, d);
}

// Whether the last motion has come far enough for the state to end.
bool LeaveReady(const CZakoHumanZN& z, const SZnAllPlan& p)
{
    switch (p.m_Leave) {
    case ZNLEAVE_NEAR_END:
        return z.m_bNearEnd != 0;
    case ZNLEAVE_FRAME_FROM:
        return z.GetFrameNo() >= float(p.m_LeaveFrame);
    case ZNLEAVE_FRAME_ABOVE:
        return z.GetFrameNo() > float(p.m_LeaveFrame);
    default:
        return false;
    }
}

// Hands the zako on: the state that follows at level 1, else the exit mode.
void Leave(CZakoHumanZN& z, const SZnAllPlan& p)
{
    if (p.m_NextState >= 0)
        z.SetState(p.m_NextState, STATELV_NORMAL);
    else if (p.m_ExitMode >= 0)
        z.SetMode(p.m_ExitMode);
}

// The Execs of the states that only wait, or only play out their motion.
void LeaveWhenWaited(CZakoHumanZN& z)
{
    const SZnAllPlan p = ZnAll_Plan(z.m_State);
    if (WaitOver(z, p))
        Leave(z, p);
}

void LeaveWhenReady(CZakoHumanZN& z)
{
    const SZnAllPlan p = ZnAll_Plan(z.m_State);
    if (LeaveReady(z, p))
        Leave(z, p);
}

// The states that wait and then play out a last motion keep their progress in `flag`:
// while it is clear, the wait's end plays the last motion (dropping the guards first
// for the zako that notice the players) and sets it; once it is set, the state leaves
// when that motion has come far enough.
void PlayOutAfterWait(CZakoHumanZN& z, int32_t& flag, bool unguard = false)
{
    const int state = z.m_State;
    const SZnAllPlan p = ZnAll_Plan(state);
    if (flag) {
        if (LeaveReady(z, p))
            Leave(z, p);
    } else if (WaitOver(z, p)) {
        if (unguard)
            Guards(z, false);
        Play(z, state, -1);
        flag = 1;
    }
}

// The motion held at the frame it had when the frame began.
void Freeze(CZakoHumanZN& z)
{
    z.m_bStop = 1;
    z.SetFrameNo(z.m_fStartFrame);
}

void SetLanding(CZakoHumanZN& z, int state)
{
    if (const SZnFallRow* f = ZnAll_Fall(state, z.m_Variant))
        z.SetLandHeight(f->m_LandingHeight);
}

// A falling zako whose feet came down to its landing height above the floor stands
// on the floor and plays its landing; true when it landed.
bool Land(CZakoHumanZN& z, int state)
{
    KfVectorNNGL q;
    z.GetBasePos(q);
    if (q.y > z.LandFloor() + z.LandHeight())
        return false;
    q.y = z.LandFloor();
    z.SetBasePosQuick(q);
    z.StepFlag(1) = 1;
    Play(z, state, -1);
    z.m_bBgColi = 1;
    return true;
}

template <class F> constexpr EnemyStateFunc H(F f) { return static_cast<EnemyStateFunc>(f); }

using Z = CZakoHumanZN;
const SEnemyStateHandler kAcryl2 = {H(&Z::Acryl2_Init), H(&Z::Acryl2_Exec), H(&Z::Appear_Exit)};
const SEnemyStateHandler kAcryl1 = {H(&Z::Acryl1_Init), H(&Z::Acryl1_Exec), H(&Z::Appear_Exit)};
const SEnemyStateHandler kPrison = {H(&Z::Prison_Init), H(&Z::Prison_Exec), H(&Z::Appear_Exit)};
const SEnemyStateHandler kPose = {H(&Z::Pose_Init), H(&Z::Pose_Exec), H(&Z::Appear_Exit)};
const SEnemyStateHandler kNear = {H(&Z::Near_Init), H(&Z::Near_Exec), H(&Z::Appear_Exit)};
const SEnemyStateHandler kShutterA = {H(&Z::ShutterA_Init), H(&Z::ShutterA_Exec), H(&Z::Shutter_Exit)};
const SEnemyStateHandler kShutterB = {H(&Z::ShutterB_Init), H(&Z::ShutterB_Exec), H(&Z::Shutter_Exit)};
// The five ceiling drops differ only in Init; 67-70 take the Exec and Exit of 66.
const SEnemyStateHandler kTenjo = {H(&Z::Tenjo_Init), H(&Z::Tenjo_Exec), H(&Z::Tenjo_Exit)};
const SEnemyStateHandler kTenjoLater = {H(&Z::Tenjo_Init), kTenjo.Exec, kTenjo.Exit};
const SEnemyStateHandler kClimb = {H(&Z::Climb_Init), H(&Z::Climb_Exec), H(&Z::Climb_Exit)};
const SEnemyStateHandler kGround = {H(&Z::Ground_Init), H(&Z::Ground_Exec), H(&Z::Ground_Exit)};
const SEnemyStateHandler kNotice = {H(&Z::Notice_Init), H(&Z::Notice_Exec), H(&Z::Guards_Exit)};
// The loiterers' exit does nothing: the guards stay on into the start state.
const SEnemyStateHandler kYankee = {H(&Z::Yankee_Init), H(&Z::Yankee_Exec), nullptr};
const SEnemyStateHandler kYankeeStart = {H(&Z::YankeeStart_Init), H(&Z::YankeeStart_Exec), H(&Z::Guards_Exit)};
const SEnemyStateHandler kCommute = {H(&Z::Commute_Init), H(&Z::Commute_Exec), H(&Z::Commute_Exit)};
const SEnemyStateHandler kJump = {H(&Z::Jump_Init), H(&Z::Jump_Exec), H(&Z::Jump_Exit)};
const SEnemyStateHandler kBonnetAppear = {H(&Z::BonnetAppear_Init), H(&Z::BonnetAppear_Exec),
                                          H(&Z::BonnetAppear_Exit)};
const SEnemyStateHandler kBonnetAttack = {H(&Z::BonnetAttack_Init), H(&Z::BonnetAttack_Exec),
                                          H(&Z::BonnetAttack_Exit)};

const SEnemyStateHandler kAppear[] = {
    kAcryl2,   kAcryl2,   kAcryl2,   kAcryl2,                                    // 20-23
    kAcryl1,   kAcryl1,   kAcryl1,   kAcryl1,   kAcryl1,                         // 24-28
    kPrison,   kPrison,   kPrison,   kPrison,   kPrison,   kPrison,              // 29-34
    kPose,     kPose,     kPose,     kPose,     kPose,                           // 35-39
    kAcryl2,   kAcryl2,   kAcryl2,   kAcryl2,   kAcryl2,   kAcryl2,   kAcryl2,   // 40-46
    kNear,     kNear,     kNear,     kNear,     kNear,     kNear,     kNear,     // 47-53
    kNear,     kNear,     kNear,     kNear,     kNear,     kNear,                // 54-59
    kShutterA, kShutterB, kShutterA, kShutterB, kShutterA, kShutterB,            // 60-65
    kTenjo,    kTenjoLater, kTenjoLater, kTenjoLater, kTenjoLater,               // 66-70
    kClimb,    kClimb,    kClimb,    kClimb,    kClimb,    kClimb,               // 71-76
    kGround,   kGround,   kGround,   kGround,   kGround,   kGround,              // 77-82
    kNotice,   kNotice,   kNotice,   kNotice,   kNotice,   kNotice,   kNotice,   // 83-89
    kNotice,                                                                     // 90
    kYankee,   kYankeeStart, kYankee,                                            // 91-93
    kCommute,  kCommute,  kCommute,  kCommute,  kCommute,  kCommute,  kCommute,  // 94-100
    kJump,     kJump,     kJump,     kJump,     kJump,     kJump,     kJump,     // 101-107
    kJump,     kJump,                                                            // 108-109
    kBonnetAppear, kBonnetAttack,                                                // 110-111
};
static_assert(std::size(kAppear) == ZNALL_BONNET_ATTACK - ZNALL_APPEAR_ACRYL_L_01 + 1);
const SEnemyStateSet kAppearSet = {ZNALL_APPEAR_ACRYL_L_01, int32_t(std::size(kAppear)), kAppear};

} // namespace

const SEnemyStateHandler* ZakoHumanZN_AppearHandler(int state) { return EnemyStateSet_Find(kAppearSet, state); }

// ---- Exits ----

void CZakoHumanZN::Guards_Exit() { Guards(*this, false); }

void CZakoHumanZN::Ground_Exit()
{
    m_RepelPriority = ZNALL_REPEL_NORMAL;
    Guards(*this, false);
    m_bBgColi = 1;
    m_bFloorSnap = 1;
}

void CZakoHumanZN::Appear_Exit()
{
    Ground_Exit();
    m_bAppear = 0;
}

// The shutters' A state hands over to its B state through this exit too; B's Init
// switches everything off again.
void CZakoHumanZN::Shutter_Exit() { Appear_Exit(); }

// The drops and climbs leave the floor snap alone: a zako that leaves before landing
// keeps it off, the landing switches it on.
void CZakoHumanZN::Tenjo_Exit()
{
    m_RepelPriority = ZNALL_REPEL_NORMAL;
    m_bBgColi = 1;
    Guards(*this, false);
    m_bAppear = 0;
}

void CZakoHumanZN::Climb_Exit() { Tenjo_Exit(); }

void CZakoHumanZN::Commute_Exit()
{
    Guards(*this, false);
    m_RepelPriority = ZNALL_REPEL_NORMAL;
    m_bBgColi = 1;
}

// The jumps restore what the rising zako do.
void CZakoHumanZN::Jump_Exit() { Ground_Exit(); }

// ---- 20-23, 40-46: two-motion panel climbs ----

void CZakoHumanZN::Acryl2_Init()
{
    const int state = Start(*this);
    // The second motion cuts in quickly.
    SetHokanFrame(ZNALL_ACRYL_BLEND_SCALE * g_MotUnion_Hokan);
    StepFlag(ZnAll_Row(g_ZnAll_TwoMotion, state)->m_StepFlag) = 0;
}

void CZakoHumanZN::Acryl2_Exec()
{
    PlayOutAfterWait(*this, StepFlag(ZnAll_Row(g_ZnAll_TwoMotion, m_State)->m_StepFlag));
}

// ---- 24-28: one-motion panel climbs ----

void CZakoHumanZN::Acryl1_Init()
{
    const int state = Start(*this);
    if (ZnAll_Row(g_ZnAll_OneMotion, state)->m_bHoldForDelay && m_AppearDelay > 0.0f)
        Freeze(*this);
}

void CZakoHumanZN::Acryl1_Exec()
{
    const SZnAllPlan p = ZnAll_Plan(m_State);
    if (p.m_Wait == ZNWAIT_DELAY && WaitOver(*this, p))
        m_bStop = 0;
    LeaveWhenReady(*this);
}

// ---- 29-34: cells ----

void CZakoHumanZN::Prison_Init()
{
    Start(*this);
    // Without a delay Init already played the way out.
    StepFlag(1) = m_AppearDelay > 0.0f ? 0 : 1;
}

void CZakoHumanZN::Prison_Exec() { PlayOutAfterWait(*this, StepFlag(1)); }

// ---- 35-39 posed waits, 47-59 waits for the players to come near ----

void CZakoHumanZN::Pose_Init() { Start(*this); }
void CZakoHumanZN::Pose_Exec() { LeaveWhenWaited(*this); }
// The same as the posed waits; their plan waits for the players instead.
void CZakoHumanZN::Near_Init() { Start(*this); }
void CZakoHumanZN::Near_Exec() { LeaveWhenWaited(*this); }

// ---- 60-65: shutters ----

void CZakoHumanZN::ShutterA_Init() { Start(*this); }
void CZakoHumanZN::ShutterA_Exec() { LeaveWhenWaited(*this); }
void CZakoHumanZN::ShutterB_Init() { Start(*this); }
void CZakoHumanZN::ShutterB_Exec() { LeaveWhenReady(*this); }

// ---- 66-70: ceiling drops ----

void CZakoHumanZN::Tenjo_Init()
{
    const int state = Entering(*this);
    m_Variant = ZellRandomI(3);
    if (m_AppearDelay > 0.0f) {
        Play(*this, state, 0);  // hanging
        StepFlag(2) = 0;
    } else {
        StepFlag(2) = 1;
        Play(*this, state, -2);  // the fall at once
        SetLanding(*this, state);
    }
    Switch(*this, ZnAll_Plan(state));
    StepFlag(1) = 0;
    SetFlightTime(0.0f);
}

void CZakoHumanZN::Tenjo_Exec()
{
    const int state = m_State;
    const SZnAllPlan p = ZnAll_Plan(state);
    if (StepFlag(1)) {
        if (m_bNearEnd) {
            TurnToPlayer(ZNALL_TURN_FALL, 0);
            Leave(*this, p);
        }
        return;
    }
    if (StepFlag(2)) {
        TurnToPlayer(ZNALL_TURN_FALL, 0);
        // A living zako has no knock-back, so the death flight's step is a plain
        // gravity fall here.
        FlightStep(true);
        Land(*this, state);
        return;
    }
    if (WaitOver(*this, p)) {
        StepFlag(2) = 1;
        Play(*this, state, -2);
        SetLanding(*this, state);
        m_bFloorSnap = 1;
    }
}

// ---- 71-76: railings and ducts ----

void CZakoHumanZN::Climb_Init()
{
    Start(*this);
    StepFlag(1) = StepFlag(2) = 0;
    SetFlightTime(0.0f);
}

void CZakoHumanZN::Climb_Exec()
{
    const int state = m_State;
    if (StepFlag(1)) {
        if (m_bNearEnd)
            Leave(*this, ZnAll_Plan(state));
        return;
    }
    if (StepFlag(2)) {
        FlightStep(true);
        if (Land(*this, state))
            m_bFloorSnap = 1;
        return;
    }
    if (m_bEnded) {
        // The body stays where the climb left it: its height becomes the position's.
        m_Pos.y += m_HeightOffset;
        m_HeightOffset = 0.0f;
        StepFlag(2) = 1;
        Play(*this, state, -2);
        SetLanding(*this, state);
    }
}

// ---- 77-82: rising from the ground ----

void CZakoHumanZN::Ground_Init()
{
    // First, so that the first motion places the zako.
    if (ZnAll_Row(g_ZnAll_Ground, Entering(*this))->m_bFirstApproach)
        m_bFirstApproach = 1;
    Start(*this);
    StepFlag(1) = 0;
    StepFlag(2) = m_AppearDelay > 0.0f ? 0 : 1;
}

void CZakoHumanZN::Ground_Exec()
{
    const SZnAllPlan p = ZnAll_Plan(m_State);
    if (StepFlag(2) == 0) {
        Freeze(*this);
        StepFlag(2) = 1;
    } else if (StepFlag(1)) {
        if (LeaveReady(*this, p))
            Leave(*this, p);
    } else if (WaitOver(*this, p)) {
        m_bStop = 0;
        StepFlag(1) = 1;
    }
}

// ---- 83-90: strolling or standing until the players are noticed ----

void CZakoHumanZN::Notice_Init()
{
    Start(*this);
    StepFlag(1) = 0;
}

void CZakoHumanZN::Notice_Exec() { PlayOutAfterWait(*this, StepFlag(1), true); }

// ---- 91-93: loiterers ----

void CZakoHumanZN::Yankee_Init()
{
    Start(*this);
    StepFlag(1) = 0;
}

void CZakoHumanZN::Yankee_Exec()
{
    const SZnAllPlan p = ZnAll_Plan(m_State);
    TurnToPlayer(ZNALL_TURN_LOITER, 0);
    // Frozen once, from the second frame; released into the start state once the
    // delay has run (with none, in the frame that froze it).
    if (StepFlag(1) == 0 && m_StateTimer > 0.0f) {
        Freeze(*this);
        StepFlag(1) = 1;
    }
    if (StepFlag(1) && WaitOver(*this, p)) {
        m_bStop = 0;
        Leave(*this, p);
    }
}

void CZakoHumanZN::YankeeStart_Init()
{
    m_Main.m_fSpeed = 1.0f;
    StepFlag(1) = 0;
}

void CZakoHumanZN::YankeeStart_Exec()
{
    TurnToPlayer(ZNALL_TURN_LOITER, 0);
    LeaveWhenReady(*this);
}

// ---- 94-100: commuters and the stretch ----

void CZakoHumanZN::Commute_Init()
{
    Start(*this);
    StepFlag(2) = 0;
}

void CZakoHumanZN::Commute_Exec() { PlayOutAfterWait(*this, StepFlag(2)); }

// ---- 101-109: jumps from a height ----

void CZakoHumanZN::Jump_Init()
{
    const int state = Start(*this);
    // The home jumps (the linked ones) keep their landing effect's once-flag in step
    // flag 2.
    if (ZnAll_Row(g_ZnAll_Jump, state)->m_bLink)
        StepFlag(2) = 0;
}

void CZakoHumanZN::Jump_Exec()
{
    const int state = m_State;
    const SZnJumpRow* r = ZnAll_Row(g_ZnAll_Jump, state);
    if (r->m_EffectFrame >= 0 && StepFlag(2) == 0 && GetFrameNo() >= float(r->m_EffectFrame)) {
        StepFlag(2) = 1;
        ZakoEffects()->CreateEffect(ZNALL_HOMEJUMP_EFFECT, 0, &m_DrawMatrix, 0);
    }
    LeaveWhenReady(*this);
}

// ---- 110, 111: the car bonnet ----

void CZakoHumanZN::BonnetAppear_Init()
{
    Start(*this);
    m_bReaction = 0;
}

// The type class or the script moves the zako on.
void CZakoHumanZN::BonnetAppear_Exec() {}

void CZakoHumanZN::BonnetAppear_Exit()
{
    m_RepelPriority = ZNALL_REPEL_NORMAL;
    m_bFloorSnap = 1;
    m_bBgColi = 1;
    m_bReaction = 1;
}

void CZakoHumanZN::BonnetAttack_Init()
{
    Start(*this);
    m_bAttack = 1;
    StepFlag(2) = 0;
    m_bReaction = 0;
    // The camera centres on this zako.
    m_CamWeight = ZNALL_BONNET_CAMERA_WEIGHT;
}

void CZakoHumanZN::BonnetAttack_Exec()
{
    const SZnBonnetRow* r = ZnAll_Row(g_ZnAll_Bonnet, m_State);
    TurnToPlayer(ZNALL_TURN_LOITER, 0);
    // One blow a pass of the looping motion: the hit before the end's reset, so that
    // the frame that ends a pass cannot hit again.
    if (StepFlag(2) == 0 && GetFrameNo() >= float(r->m_AttackFrame)) {
        StepFlag(2) = 1;
        EnemyMgr_SetPlayerDamage(ZNALL_BONNET_PLAYERS, ZNALL_BONNET_DAMAGE_KIND, this);
    }
    if (m_bEnded)
        StepFlag(2) = 0;
}

void CZakoHumanZN::BonnetAttack_Exit()
{
    BonnetAppear_Exit();
    m_CamWeight = 1.0f;
    m_bAttack = 0;
    m_AttackCoolDown = ZNALL_BONNET_COOL_DOWN;
}
