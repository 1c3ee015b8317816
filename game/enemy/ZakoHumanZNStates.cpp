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

using Z = CZakoHumanZN;
constexpr SEnemyStateFuncs<Z> kAcryl2 = {&Z::Acryl2_Init, &Z::Acryl2_Exec, &Z::Appear_Exit};
constexpr SEnemyStateFuncs<Z> kAcryl1 = {&Z::Acryl1_Init, &Z::Acryl1_Exec, &Z::Appear_Exit};
constexpr SEnemyStateFuncs<Z> kPrison = {&Z::Prison_Init, &Z::Prison_Exec, &Z::Appear_Exit};
constexpr SEnemyStateFuncs<Z> kPose = {&Z::Pose_Init, &Z::Pose_Exec, &Z::Appear_Exit};
constexpr SEnemyStateFuncs<Z> kNear = {&Z::Near_Init, &Z::Near_Exec, &Z::Appear_Exit};
constexpr SEnemyStateFuncs<Z> kShutterA = {&Z::ShutterA_Init, &Z::ShutterA_Exec, &Z::Shutter_Exit};
constexpr SEnemyStateFuncs<Z> kShutterB = {&Z::ShutterB_Init, &Z::ShutterB_Exec, &Z::Shutter_Exit};
// The five ceiling drops differ only in Init; 67-70 take the Exec and Exit of 66.
constexpr SEnemyStateFuncs<Z> kTenjo = {&Z::Tenjo_Init, &Z::Tenjo_Exec, &Z::Tenjo_Exit};
constexpr SEnemyStateFuncs<Z> kTenjoLater = {&Z::Tenjo_Init, kTenjo.Exec, kTenjo.Exit};
constexpr SEnemyStateFuncs<Z> kClimb = {&Z::Climb_Init, &Z::Climb_Exec, &Z::Climb_Exit};
constexpr SEnemyStateFuncs<Z> kGround = {&Z::Ground_Init, &Z::Ground_Exec, &Z::Ground_Exit};
constexpr SEnemyStateFuncs<Z> kNotice = {&Z::Notice_Init, &Z::Notice_Exec, &Z::Guards_Exit};
// The loiterers' exit does nothing: the guards stay on into the start state.
constexpr SEnemyStateFuncs<Z> kYankee = {&Z::Yankee_Init, &Z::Yankee_Exec, nullptr};
constexpr SEnemyStateFuncs<Z> kYankeeStart = {&Z::YankeeStart_Init, &Z::YankeeStart_Exec, &Z::Guards_Exit};
constexpr SEnemyStateFuncs<Z> kCommute = {&Z::Commute_Init, &Z::Commute_Exec, &Z::Commute_Exit};
constexpr SEnemyStateFuncs<Z> kJump = {&Z::Jump_Init, &Z::Jump_Exec, &Z::Jump_Exit};
constexpr SEnemyStateFuncs<Z> kBonnetAppear = {&Z::BonnetAppear_Init, &Z::BonnetAppear_Exec, &Z::BonnetAppear_Exit};
constexpr SEnemyStateFuncs<Z> kBonnetAttack = {&Z::BonnetAttack_Init, &Z::BonnetAttack_Exec, &Z::BonnetAttack_Exit};

constexpr SEnemyStateRow<Z> kAppear[] = {
    {ZNALL_APPEAR_ACRYL_L_01, kAcryl2},
    {ZNALL_APPEAR_ACRYL_L_02, kAcryl2},
    {ZNALL_APPEAR_ACRYL_L_03, kAcryl2},
    {ZNALL_APPEAR_ACRYL_L_04, kAcryl2},
    {ZNALL_APPEAR_ACRYL_R_01, kAcryl1},
    {ZNALL_APPEAR_ACRYL_R_02, kAcryl1},
    {ZNALL_APPEAR_ACRYL_R_03, kAcryl1},
    {ZNALL_APPEAR_ACRYL_R_04, kAcryl1},
    {ZNALL_APPEAR_ACRYL_L_01_48, kAcryl1},
    {ZNALL_APPEAR_PRISON_01, kPrison},
    {ZNALL_APPEAR_PRISON_02, kPrison},
    {ZNALL_APPEAR_PRISON_03, kPrison},
    {ZNALL_APPEAR_PRISON_04, kPrison},
    {ZNALL_APPEAR_PRISON_05, kPrison},
    {ZNALL_APPEAR_PRISON_06, kPrison},
    {ZNALL_ZORB_WAIT_01, kPose},
    {ZNALL_ZORB_WAIT_02, kPose},
    {ZNALL_ZORB_WAIT_03, kPose},
    {ZNALL_ZORB_LOOKUP_01, kPose},
    {ZNALL_ZORB_LOOKUP_04, kPose},
    {ZNALL_APPEAR_ACRYL_AR_02, kAcryl2},
    {ZNALL_APPEAR_ACRYL_CR_03, kAcryl2},
    {ZNALL_APPEAR_ACRYL_CR_04, kAcryl2},
    {ZNALL_APPEAR_ACRYL_DR_03, kAcryl2},
    {ZNALL_APPEAR_ACRYL_DR_04, kAcryl2},
    {ZNALL_APPEAR_ACRYL_FR_02, kAcryl2},
    {ZNALL_APPEAR_ACRYL_GR_01, kAcryl2},
    {ZNALL_APPEAR_MOGAKI_01, kNear},
    {ZNALL_APPEAR_MOGAKI_02, kNear},
    {ZNALL_APPEAR_MOGAKI_03, kNear},
    {ZNALL_APPEAR_MOGAKI_04, kNear},
    {ZNALL_APPEAR_HEBEREKE, kNear},
    {ZNALL_APPEAR_MOTARE_01, kNear},
    {ZNALL_APPEAR_MOTARE_02, kNear},
    {ZNALL_APPEAR_GERO, kNear},
    {ZNALL_WALK_TURN180, kNear},
    {ZNALL_WALK_TURN360, kNear},
    {ZNALL_WALK_WANDER, kNear},
    {ZNALL_WALK_HEBEREKE_01, kNear},
    {ZNALL_WALK_HEBEREKE_02, kNear},
    {ZNALL_APPEAR_SHUTTER_01A, kShutterA},
    {ZNALL_APPEAR_SHUTTER_01B, kShutterB},
    {ZNALL_APPEAR_SHUTTER_02A, kShutterA},
    {ZNALL_APPEAR_SHUTTER_02B, kShutterB},
    {ZNALL_APPEAR_SHUTTER_03A, kShutterA},
    {ZNALL_APPEAR_SHUTTER_03B, kShutterB},
    {ZNALL_APPEAR_TENJO_01, kTenjo},
    {ZNALL_APPEAR_TENJO_02, kTenjoLater},
    {ZNALL_APPEAR_TENJO_03, kTenjoLater},
    {ZNALL_APPEAR_TENJO_04, kTenjoLater},
    {ZNALL_APPEAR_TENJO_05, kTenjoLater},
    {ZNALL_APPEAR_FENCE_01, kClimb},
    {ZNALL_APPEAR_FENCE_02, kClimb},
    {ZNALL_APPEAR_FENCE_03, kClimb},
    {ZNALL_APPEAR_DUCT_01, kClimb},
    {ZNALL_APPEAR_DUCT_02, kClimb},
    {ZNALL_APPEAR_DUCT_03, kClimb},
    {ZNALL_APPEAR_GROUND_01, kGround},
    {ZNALL_APPEAR_GROUND_02, kGround},
    {ZNALL_APPEAR_GROUND_03, kGround},
    {ZNALL_APPEAR_GROUND_04, kGround},
    {ZNALL_APPEAR_GROUND_05, kGround},
    {ZNALL_APPEAR_GROUND_06, kGround},
    {ZNALL_SANPO_NOTICE_FRONT, kNotice},
    {ZNALL_SANPO_NOTICE_BACK, kNotice},
    {ZNALL_SANPO_NOTICE_RIGHT, kNotice},
    {ZNALL_SANPO_NOTICE_LEFT, kNotice},
    {ZNALL_WAIT_NOTICE_FRONT, kNotice},
    {ZNALL_WAIT_NOTICE_BACK, kNotice},
    {ZNALL_WAIT_NOTICE_RIGHT, kNotice},
    {ZNALL_WAIT_NOTICE_LEFT, kNotice},
    {ZNALL_YANKEE_01, kYankee},
    {ZNALL_YANKEE_01_START, kYankeeStart},
    {ZNALL_YANKEE_02, kYankee},
    {ZNALL_TSUUKIN_L_01, kCommute},
    {ZNALL_TSUUKIN_L_02, kCommute},
    {ZNALL_TSUUKIN_L_03, kCommute},
    {ZNALL_TSUUKIN_R_01, kCommute},
    {ZNALL_TSUUKIN_R_02, kCommute},
    {ZNALL_TSUUKIN_R_03, kCommute},
    {ZNALL_SUKKIRI_01, kCommute},
    {ZNALL_HOMEJUMP_01, kJump},
    {ZNALL_HOMEJUMP_02, kJump},
    {ZNALL_HOMEJUMP_03, kJump},
    {ZNALL_HOMEJUMP_NEW_01, kJump},
    {ZNALL_HOMEJUMP_NEW_02, kJump},
    {ZNALL_JUMP400_FR, kJump},
    {ZNALL_JUMP400_L, kJump},
    {ZNALL_JUMP400_R, kJump},
    {ZNALL_JUMP250_L, kJump},
    {ZNALL_BONNET_APPEAR, kBonnetAppear},
    {ZNALL_BONNET_ATTACK, kBonnetAttack},
};
static_assert(EnemyStateRows_Span(kAppear, ZNALL_APPEAR_ACRYL_L_01, ZNALL_BONNET_ATTACK));
const auto kAppearHandlers = EnemyStateHandlers_Of(kAppear);
const SEnemyStateSet kAppearSet = {ZNALL_APPEAR_ACRYL_L_01, int32_t(kAppearHandlers.size()), kAppearHandlers.data()};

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
