/*
 * Runs a zombie as a state machine: a table ties each state number to an Init, an Exec and an
 * Exit, and the mode handlers turn a requested mode into one of those states. An Exec turns the
 * zombie, reads its distance and asks for the next mode, or leaves that to the basic zombie's
 * steps, given this type's motions and states. m_Words carries the progress of a grab, a blow or a
 * run from Init to Exec, so an Init clears the word its Exec reads. Apart from the states, the eye
 * code drifts the angles in m_Eyes toward drawn targets and builds each eye's matrix from the head
 * node of the current pose.
 */
#include "game/zako/zn/ZN01A.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyMatrixShot.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZN01AAI;
using H = CZakoHuman;

// Each Exit has to undo what its Init set: NOMOVE raises the guards and the rank and so takes
// NoDeath_Exit, while MACHIBUSE raises the rank alone and takes Priority_Exit. SURPRISE_TSUKAMI
// leaves its guard up on purpose, for the hold that may follow.
constexpr SEnemyStateRow<CZN01AAI> kZn01AStates[] = {
    {ZN01A_WAIT, {&C::ZN01A_WAIT_Init, &C::ZN01A_WAIT_Exec, &C::ZN01A_Release_Exit}},
    {ZN01A_APPROACH, {&C::ZN01A_APPROACH_Init, &C::ZN01A_APPROACH_Exec, &C::ZN01A_RankRelease_Exit}},
    {ZN01A_BACKCAMERA, {&C::ZN01A_BACKCAMERA_Init, &C::ZN01A_BACKCAMERA_Exec, &H::Priority_Exit}},
    {ZN01A_ATTACK, {&C::ZN01A_ATTACK_Init, &C::ZN01A_ATTACK_Exec, &C::ZN01A_ATTACK_Exit}},
    {ZN01A_ATTACK_WAIT, {&C::ZN01A_ATTACK_WAIT_Init, &C::ZN01A_ATTACK_WAIT_Exec, &C::ZN01A_RankRelease_Exit}},
    {ZN01A_TSUKAMI_JUMP, {&C::ZN01A_TSUKAMI_JUMP_Init, &C::ZN01A_TSUKAMI_JUMP_Exec, &C::ZN01A_TSUKAMI_JUMP_Exit}},
    {ZN01A_TSUKAMI, {&C::ZN01A_TSUKAMI_Init, &C::ZN01A_TSUKAMI_Exec, &C::ZN01A_TSUKAMI_Exit}},
    {ZN01A_RUN, {&C::ZN01A_RUN_Init, &C::ZN01A_RUN_Exec, &C::ZN01A_Running_Exit}},
    {ZN01A_SURPRISE_TSUKAMI, {&C::ZN01A_SURPRISE_TSUKAMI_Init, &C::ZN01A_SURPRISE_TSUKAMI_Exec, &H::Nothing}},
    {ZN01A_RUN_TSUKAMI, {&C::ZN01A_RUN_TSUKAMI_Init, &C::ZN01A_RUN_TSUKAMI_Exec, &C::ZN01A_Running_Exit}},
    {ZN01A_RUN_ATTACK, {&C::ZN01A_RUN_ATTACK_Init, &C::ZN01A_RUN_ATTACK_Exec, &C::ZN01A_Running_Exit}},
    {ZN01A_PETITDASH, {&C::ZN01A_PETITDASH_Init, &C::ZN01A_PETITDASH_Exec, &C::ZN01A_PETITDASH_Exit}},
    {ZN01A_NOMOVE, {&C::ZN01A_NOMOVE_Init, &C::ZN01A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZN01A_MACHIBUSE, {&C::ZN01A_MACHIBUSE_Init, &C::ZN01A_MACHIBUSE_Exec, &H::Priority_Exit}},
};
// The set below carries just the first state number, a count and the rows, so the rows must cover
// the whole span from WAIT to MACHIBUSE.
static_assert(EnemyStateRows_Span(kZn01AStates, ZN01A_WAIT, ZN01A_MACHIBUSE));
const auto kZn01ATable = EnemyStateHandlers_Of(kZn01AStates);
const SEnemyStateSet kZn01ASet = {ZN01A_WAIT, int32_t(kZn01ATable.size()), kZn01ATable.data()};

// A new eye target: a draw's low bits, centred on 0.
int32_t EyeTarget(uint32_t draw)
{
    // The masked draw is 0 or more; taking the centre off it gives targets on both sides of rest.
    return int32_t(draw & ZN01A_EYE_TARGET_MASK) - ZN01A_EYE_TARGET_CENTRE;
}

} // namespace

// runPick is left out and keeps its default of 1, so a run started with this kit may be the shared
// one.
const SZnBasicKit g_Zn01A_Kit = {ZN01A_TSUKAMI_JUMP, ZN01A_TSUKAMI, ZN01A_MOT_IDLE, ZN01A_MOT_WALK,
                                 ZN01A_MOT_RUN,      ZN01A_MOT_LEAP, ZN01A_LEAP_GUARD_FRAME};
// The same kit with runPick 0: the run to a grab plays the type's own run alone.
const SZnBasicKit g_Zn01A_GrabRunKit = {ZN01A_TSUKAMI_JUMP, ZN01A_TSUKAMI,  ZN01A_MOT_IDLE,         ZN01A_MOT_WALK,
                                        ZN01A_MOT_RUN,      ZN01A_MOT_LEAP, ZN01A_LEAP_GUARD_FRAME, 0};

// ---- Creation ----

// A variant's own table comes after this constructor: the first state's Init is ZN01A's
// whatever the type.
CZN01AAI::CZN01AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot), m_Words{}, m_Eyes{}
{
    // m_Words is already zeroed here, since the first state's Init may write to it.
    Switch_Init();
    InitEyes();
}

// The state is left while the object is still a CZN01AAI; in a base destructor virtual calls would
// no longer reach this class's table.
CZN01AAI::~CZN01AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZN01AAI::GetStateHandler(int state)
{
    // A number outside this table falls through to the states shared by the human zakos.
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn01ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

// The shared decisions ask for modes, not states; these overrides give each mode this type's state
// number, which lets the basic zombie's steps serve here unchanged.
int CZN01AAI::Change_WaitMode() { return SetState(ZN01A_WAIT, STATELV_NORMAL); }
int CZN01AAI::Change_WalkMode() { return SetState(ZN01A_APPROACH, STATELV_NORMAL); }
int CZN01AAI::Change_RunMode() { return SetState(ZN01A_RUN, STATELV_NORMAL); }
int CZN01AAI::Change_BackMode() { return SetState(ZN01A_BACKCAMERA, STATELV_NORMAL); }
int CZN01AAI::Change_Attack_waitMode() { return SetState(ZN01A_ATTACK_WAIT, STATELV_NORMAL); }
int CZN01AAI::Change_AttackMode() { return SetState(ZN01A_ATTACK, STATELV_NORMAL); }
// Names the leap, not the hold: TSUKAMI is entered from the end of a leap, through
// Zn00A_HoldOrWait.
int CZN01AAI::Change_CatchMode() { return Zn_GrabMode(*this, ZN01A_TSUKAMI_JUMP); }

// ---- The eyes ----

void CZN01AAI::InitEyes() { m_Eyes = SZnEyes{}; }

void CZN01AAI::CalcAccessory(int entry, KfMatrixNNGL* out) { CalcEyesPre(entry, out); }

void CZN01AAI::CalcEyesPre(int entry, KfMatrixNNGL* out)
{
    const int e = entry - ZN01A_EYE_ACCESSORY;
    if (e < 0 || e > 1)
        return;
    SZnEyes& eyes = m_Eyes;
    // The draw is made per eye and call, but a retarget sets both eyes' targets, whichever eye
    // asked for it.
    if (Zn_IntDraw() & ZN01A_EYE_RETARGET_BITS) {
        // The integer division makes the eye slow down as it nears its target and stop just short:
        // 100 units away it moves 25, then 18 of the remaining 75, and from 3 units away it moves
        // 0.
        eyes.pitch[e] += (eyes.pitchTarget[e] - eyes.pitch[e]) / ZN01A_EYE_STEP_DIVISOR;
        eyes.yaw[e] += (eyes.yawTarget[e] - eyes.yaw[e]) / ZN01A_EYE_STEP_DIVISOR;
    } else {
        // Separate locals fix the order in which the draws are used: pitch 0, pitch 1, then the
        // yaw that both eyes share.
        const uint32_t pitch0 = Zn_IntDraw();
        const uint32_t pitch1 = Zn_IntDraw();
        const uint32_t yaw = Zn_IntDraw();
        eyes.pitchTarget[0] = EyeTarget(pitch0);
        eyes.pitchTarget[1] = EyeTarget(pitch1);
        eyes.yawTarget[0] = eyes.yawTarget[1] = EyeTarget(yaw);
    }
    KfMatrixNNGL head;
    const HyNnMatrixShot* pose = m_pMatShot;
    // Nodes count from 0, so the count must exceed the index. Without a usable pose the eye is
    // placed about the origin.
    if (pose && pose->nodeCount > ZN01A_EYE_HEAD_NODE)
        head = pose->nodes[ZN01A_EYE_HEAD_NODE];
    else
        KfUnitMatrix(&head);
    const float* o = ZN01A_EYE_OFFSET[e];
    const KfVectorNNGL offset = KfPoint(o[0], o[1], o[2]);
    KfTranslateMatrix(out, &head, &offset);
    // The rotations come after the offset, so the eye turns about its own centre and not about the
    // head's.
    KfRotateMatrixY(out, out, eyes.yaw[e] + ZN01A_EYE_YAW_BASE);
    KfRotateMatrixX(out, out, eyes.pitch[e]);
}

// The eyes draw with the model through their nodes.
void CZN01AAI::Draw_Extend() { EnvMgr_SetEnv(ZN_CLASS_ENV); }

// ---- 149 WAIT ----

void CZN01AAI::ZN01A_WAIT_Init() { Zn_IdleMotion(*this, ZN01A_MOT_IDLE); }

void CZN01AAI::ZN01A_WAIT_Exec()
{
    if (!Zn_WaitSettled(*this))
        return;
    // Asked before the band, so that a zombie too close backs off and does not attack.
    if (Zn_TooClose(*this)) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (Zn_Band(*this) == ZNBAND_ATTACK) {
        SetNextMode();
        return;
    }
    // While others push the players down it walks without asking.
    if (EnemyMgr_GetNumPushDown() > 0 || MayWalk())
        SetMode(ENEMYMODE_Walk);
}

// ---- 150 APPROACH, 151 BACKCAMERA ----

void CZN01AAI::ZN01A_APPROACH_Init()
{
    Zn_PhasedMotion(*this, ZN01A_MOT_WALK);
    m_RepelPriority = ZN_RANK_APPROACH;
}

// This class keeps no request words, hence the null.
void CZN01AAI::ZN01A_APPROACH_Exec() { Zn00A_ApproachDecision(*this, nullptr); }

void CZN01AAI::ZN01A_BACKCAMERA_Init()
{
    Zn_PhasedMotion(*this, ZN01A_MOT_BACK);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN01AAI::ZN01A_BACKCAMERA_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    if (Zn_OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const int band = Zn_Band(*this);
    // It goes on backing while still close or out of view; once seen and clear of the players it
    // walks if far, else picks an attack.
    if (band == ZNBAND_CLOSE || !IsFrontCamera(ZN_VIEW_HALF_ANGLE, 0))
        return;
    if (band == ZNBAND_FAR)
        SetMode(ENEMYMODE_Walk);
    else
        SetNextMode();
}

// ---- 152 ATTACK ----

void CZN01AAI::ZN01A_ATTACK_Init()
{
    const uint32_t pick = Zn_IntDraw();
    // A remainder of 0, one draw in ZN01A_LONG_ODDS, gives the long strike.
    Zn_StrikeStart(*this, pick % ZN01A_LONG_ODDS != 0 ? ZN01A_MOT_STRIKE : ZN01A_MOT_STRIKE_LONG);
    m_Words.action = 0;
}

void CZN01AAI::ZN01A_ATTACK_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // The motion still playing tells which strike Init drew, and each has its own hit frame.
    const float hit = m_nMotionNo == ZN01A_MOT_STRIKE_LONG ? ZN01A_STRIKE_LONG_FRAME : ZN01A_STRIKE_FRAME;
    // The action word, cleared by Init, lets the blow land once per strike.
    Zn_StrikeLands(*this, m_Words.action, hit, ZN01A_STRIKE_KIND);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZN01AAI::ZN01A_ATTACK_Exit() { Zn_StrikeExit(*this); }

// ---- 153 ATTACK_WAIT ----

void CZN01AAI::ZN01A_ATTACK_WAIT_Init()
{
    Zn_IdleMotion(*this, ZN01A_MOT_IDLE);
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

void CZN01AAI::ZN01A_ATTACK_WAIT_Exec() { Zn00A_AttackWaitDecision(*this, nullptr); }

// ---- 154 TSUKAMI_JUMP, 155 TSUKAMI ----

void CZN01AAI::ZN01A_TSUKAMI_JUMP_Init() { ChangeMotion(ZN01A_MOT_LEAP, 1, 0.0f, 1.0f); }
void CZN01AAI::ZN01A_TSUKAMI_JUMP_Exec() { Zn00A_LeapStep(*this, g_Zn01A_Kit); }
void CZN01AAI::ZN01A_TSUKAMI_JUMP_Exit() { Zn00A_LeapExit(*this, g_Zn01A_Kit); }

// Each motion of the hold plays as its change left it.
void CZN01AAI::ZN01A_TSUKAMI_Init()
{
    m_Words.grabPhase = 1;
    ChangeMotion(ZN01A_MOT_GRAB[0], 0, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_FIXED;
    m_Words.action = 0;
    Zn_Guards(*this, 1, 0);
}

void CZN01AAI::ZN01A_TSUKAMI_Exec()
{
    // The phases run 1, 3, 4 over motions 0, 1 and 2 of the grab; a phase changes when its motion
    // has ended, and phase 2 does not occur here.
    switch (m_Words.grabPhase) {
    case 1:
        if (m_bEnded) {
            ChangeMotion(ZN01A_MOT_GRAB[1], 0, 0.0f, 1.0f);
            m_Words.grabPhase = 3;
        }
        break;
    case 3:
        if (m_bEnded) {
            ChangeMotion(ZN01A_MOT_GRAB[2], 0, 0.0f, 1.0f);
            m_Words.grabPhase = 4;
        }
        break;
    case 4:
        Zn00A_BiteStep(*this, m_Words, ZN01A_BITE_FRAME, ZN01A_BITE_KIND, ZN01A_RELEASE_FRAME, ZN_TURN_AWAY_FAST);
        break;
    default:
        break;
    }
}

void CZN01AAI::ZN01A_TSUKAMI_Exit() { Zn_HoldExit(*this); }

// ---- 156 RUN ----

void CZN01AAI::ZN01A_RUN_Init()
{
    Zn_RunMotion(*this, ZN01A_MOT_RUN);
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN01AAI::ZN01A_RUN_Exec() { Zn00A_RunDecision(*this, ZN_FORWARD_RUN); }

// ---- 157 SURPRISE_TSUKAMI ----

// Caught in the lunge from the second frame on; it may be shot dead meanwhile.
void CZN01AAI::ZN01A_SURPRISE_TSUKAMI_Init()
{
    ChangeMotion(ZN01A_MOT_LEAP, 1, ZN_SURPRISE_START, 1.0f);
    Zn_Guards(*this, 1, 0);
    m_Words.held = 0;
}

void CZN01AAI::ZN01A_SURPRISE_TSUKAMI_Exec()
{
    // The timer is still 0 on the first Exec, so the freeze waits for the second.
    if (m_StateTimer > 0.0f && m_Words.held == 0) {
        m_bStop = 1;
        SetFrameNo(GetFrameNo());
        m_Words.held = 1;
    }
    // It jumps the moment the camera first looks its way.
    if (m_Words.held && m_bStop && IsFrontCamera(ZN_AMBUSH_HALF_ANGLE, 0)) {
        m_bStop = 0;
        // The answer is not used here: whether the player may be held is settled by
        // Zn00A_HoldOrWait at the leap's end. With m_bStop cleared and held still 1, neither block
        // runs again.
        Zn_JumpPermission(*this, 1);
    }
    if (m_bEnded)
        Zn00A_HoldOrWait(*this, ZN01A_TSUKAMI);
}

// ---- 158 RUN_TSUKAMI, 159 RUN_ATTACK ----

void CZN01AAI::ZN01A_RUN_TSUKAMI_Init() { Zn00A_RunStart(*this, m_Words, g_Zn01A_GrabRunKit); }
void CZN01AAI::ZN01A_RUN_TSUKAMI_Exec() { Zn00A_RunGrabStep(*this, m_Words, g_Zn01A_GrabRunKit); }
void CZN01AAI::ZN01A_RUN_ATTACK_Init() { Zn00A_RunStart(*this, m_Words, g_Zn01A_Kit); }
void CZN01AAI::ZN01A_RUN_ATTACK_Exec() { Zn00A_RunStrikeStep(*this, m_Words, g_Zn01A_Kit, ZNCHOICE_DRAWN); }

// ---- 160 PETITDASH, 161 NOMOVE, 162 MACHIBUSE ----

void CZN01AAI::ZN01A_PETITDASH_Init()
{
    Zn00A_PetitDashInit(*this, ZN_MOT_PETITDASH);
    // The dash ignores the background; the Exit has to switch the collision on again, which
    // NoDeath_Exit does not cover.
    m_bBgColi = 0;
}

void CZN01AAI::ZN01A_PETITDASH_Exec() { Zn00A_PetitDashStep(*this); }

void CZN01AAI::ZN01A_PETITDASH_Exit()
{
    NoDeath_Exit();
    m_bBgColi = 1;
}

void CZN01AAI::ZN01A_NOMOVE_Init()
{
    Zn_PhasedMotion(*this, ZN01A_MOT_IDLE);
    // Guarded and at fixed rank while it stands, unlike MACHIBUSE, which raises no guard.
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN01AAI::ZN01A_NOMOVE_Exec() { Zn00A_StandStillStep(*this); }

void CZN01AAI::ZN01A_MACHIBUSE_Init()
{
    Zn_PhasedMotion(*this, ZN01A_MOT_IDLE);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN01AAI::ZN01A_MACHIBUSE_Exec() { Zn00A_AmbushStep(*this); }

// ---- Shared exits ----

void CZN01AAI::ZN01A_Release_Exit() { Zn_ReleaseUnlessGrabbing(*this, ZN01A_TSUKAMI_JUMP); }

void CZN01AAI::ZN01A_RankRelease_Exit()
{
    m_RepelPriority = ZN_RANK_NORMAL;
    // The leap's state number tells the helper which way out counts as grabbing.
    Zn_ReleaseUnlessGrabbing(*this, ZN01A_TSUKAMI_JUMP);
}

// Serves the grab run too, though that started with the other kit: the two differ in runPick
// alone.
void CZN01AAI::ZN01A_Running_Exit() { Zn00A_RunningExit(*this, g_Zn01A_Kit); }
