/*
 * Runs a zombie that carries up to two axes, throws them during scripted motions and then fights
 * by its distance to the player. The m_Axe holds are the state shared by the whole class: they
 * select the idle, walk, back and attack motions, and ThrowOrGrab refuses while either one is set.
 * MainOut_Extend keeps a held axe on its hand, and ThrowAxe sets it flying and empties the hold.
 * Scripted states finish through Settle, which obeys the stay flag, while the fighting states
 * choose their next mode through BandDecision. Inits that clear m_bReaction or m_bBgColi rely on
 * the exit in their table row to set them again.
 */
#include "game/zako/zn/ZN06A.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/enemy/ZakoMissiles.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZN06AAI;
using H = CZakoHuman;

// The paired throw, stairs and ticket states share their functions and are told apart by state
// number through Variant. NOMOVE enters through WAIT's Init but has its own step, so a change to
// that Init affects both.
constexpr SEnemyStateRow<CZN06AAI> kZn06AStates[] = {
    {ZN06A_WAIT, {&C::ZN06A_WAIT_Init, &C::ZN06A_WAIT_Exec, &H::Nothing}},
    {ZN06A_DAMAGE, {&H::Damage_Init, &C::ZN06A_DAMAGE_Exec, &H::Nothing}},
    {ZN06A_DEAD, {&C::ZN06A_DEAD_Init, &H::Dead_Exec, &H::Nothing}},
    {ZN06A_APPROACH, {&C::ZN06A_APPROACH_Init, &C::ZN06A_APPROACH_Exec, &C::ZN06A_Rank_Exit}},
    {ZN06A_BACKCAMERA, {&C::ZN06A_BACKCAMERA_Init, &C::ZN06A_BACKCAMERA_Exec, &C::ZN06A_Rank_Exit}},
    {ZN06A_ATTACK, {&C::ZN06A_ATTACK_Init, &C::ZN06A_ATTACK_Exec, &C::ZN06A_ATTACK_Exit}},
    {ZN06A_ATTACK_WAIT, {&C::ZN06A_ATTACK_WAIT_Init, &C::ZN06A_ATTACK_WAIT_Exec, &C::ZN06A_Rank_Exit}},
    {ZN06A_RUN, {&C::ZN06A_RUN_Init, &C::ZN06A_RUN_Exec, &H::Walking_Exit}},
    {ZN06A_THROW_AXE01, {&C::ZN06A_THROW_AXE_Init, &C::ZN06A_THROW_AXE_Exec, &C::ZN06A_Reaction_Exit}},
    {ZN06A_THROW_AXE02, {&C::ZN06A_THROW_AXE_Init, &C::ZN06A_THROW_AXE_Exec, &C::ZN06A_Reaction_Exit}},
    {ZN06A_NOMOVE, {&C::ZN06A_WAIT_Init, &C::ZN06A_NOMOVE_Exec, &H::Nothing}},
    {ZN06A_APPEAR_STAIRS01, {&C::ZN06A_APPEAR_STAIRS_Init, &C::ZN06A_APPEAR_STAIRS_Exec, &C::ZN06A_Appear_Exit}},
    {ZN06A_APPEAR_STAIRS02, {&C::ZN06A_APPEAR_STAIRS_Init, &C::ZN06A_APPEAR_STAIRS_Exec, &C::ZN06A_Appear_Exit}},
    {ZN06A_RIDE_ESCALATOR,
     {&C::ZN06A_RIDE_ESCALATOR_Init, &C::ZN06A_RIDE_ESCALATOR_Exec, &C::ZN06A_RIDE_ESCALATOR_Exit}},
    {ZN06A_APPEAR_TICKET01, {&C::ZN06A_APPEAR_TICKET_Init, &C::ZN06A_APPEAR_TICKET_Exec, &C::ZN06A_Appear_Exit}},
    {ZN06A_APPEAR_TICKET02, {&C::ZN06A_APPEAR_TICKET_Init, &C::ZN06A_APPEAR_TICKET_Exec, &C::ZN06A_Appear_Exit}},
};
static_assert(EnemyStateRows_Span(kZn06AStates, ZN06A_WAIT, ZN06A_APPEAR_TICKET02));
const auto kZn06ATable = EnemyStateHandlers_Of(kZn06AStates);
const SEnemyStateSet kZn06ASet = {ZN06A_WAIT, int32_t(kZn06ATable.size()), kZn06ATable.data()};

// The row of the last hit part for which ZN06A_DAMAGE_Exec skips the choice of running or walking
// on.
constexpr int kBlastRow = 7;

bool InView(CEnemyBase& z) { return z.IsFrontCamera(ZN_VIEW_HALF_ANGLE, 0) != 0; }

// Which of the two scripted variants a state is.
int Variant(int state, int first) { return state == first ? 0 : 1; }

} // namespace

// ---- Creation ----

CZN06AAI::CZN06AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot)
{
    // The axes belong to the zombie's parent, so that one in flight outlives it.
    if (!(record->m_CreateFlag & ZN06A_CF_NO_AXES))
        for (CMissileHold& axe : m_Axe)
            axe.Hold(new (std::nothrow) CMissileAxe(GetParent()));
    Switch_Init();
    // Both flags are taken from the create record here, and no method below changes them.
    m_bStay = (record->m_CreateFlag & ZN06A_CF_STAY) ? 1 : 0;
    m_bCameraRelative = (record->m_CreateFlag & ZN06A_CF_CAMERA_RELATIVE) ? 1 : 0;
}

CZN06AAI::~CZN06AAI()
{
    Switch_Exit();
    // After Change_EndMode has killed the held axes, HeldAxe finds none and this loop does
    // nothing.
    for (int hand = 0; hand < 2; ++hand)
        if (HeldAxe(hand))
            m_Axe[hand].Kill();
}

const SEnemyStateHandler* CZN06AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn06ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

// Stricter than BothAxes and NoAxe, which just ask whether the hold is set: the missile must also
// be live and still in its held state. The cast relies on the constructor putting nothing but
// CMissileAxe objects into m_Axe.
CMissileAxe* CZN06AAI::HeldAxe(int hand) const
{
    CMissile* m = m_Axe[hand].Live();
    return m && m->m_State == MISSILE_HELD ? static_cast<CMissileAxe*>(m) : nullptr;
}

// ---- Modes ----

int CZN06AAI::Change_WaitMode() { return SetState(ZN06A_WAIT, STATELV_NORMAL); }
int CZN06AAI::Change_WalkMode() { return SetState(ZN06A_APPROACH, STATELV_NORMAL); }
int CZN06AAI::Change_RunMode() { return SetState(ZN06A_RUN, STATELV_NORMAL); }
int CZN06AAI::Change_BackMode() { return SetState(ZN06A_BACKCAMERA, STATELV_NORMAL); }
int CZN06AAI::Change_Attack_waitMode() { return SetState(ZN06A_ATTACK_WAIT, STATELV_NORMAL); }
int CZN06AAI::Change_AttackMode() { return SetState(ZN06A_ATTACK, STATELV_NORMAL); }
int CZN06AAI::Change_DamageMode() { return SetState(ZN06A_DAMAGE, STATELV_2); }
int CZN06AAI::Change_DeadMode() { return SetState(ZN06A_DEAD, STATELV_DEAD); }

// An axe in the hand goes with the zombie; one in flight flies on.
int CZN06AAI::Change_EndMode()
{
    for (int hand = 0; hand < 2; ++hand)
        if (HeldAxe(hand))
            m_Axe[hand].Kill();
    return SetState(ZXALL_END, STATELV_DEAD);
}

// ---- The axes ----

void CZN06AAI::MainOut_Extend()
{
    // Rebuilds the matrix of a held axe from the hand's node, so that the axe follows the motion.
    // A hand without a held axe is skipped, which leaves a thrown axe to its own flight.
    for (int hand = 0; hand < 2; ++hand) {
        CMissileAxe* axe = HeldAxe(hand);
        if (!axe)
            continue;
        KfMatrixNNGL m;
        CEnemyBase::GetNodeMatrix(m, ZN06A_HAND_NODE[hand]);
        const float* o = ZN06A_AXE_OFFSET[hand];
        const KfVectorNNGL offset = KfPoint(o[0], o[1], o[2]);
        // The offset comes before the turn. The two operations do not commute, so swapping them
        // would shift the axe from its place in the hand.
        KfTranslateMatrix(&m, &m, &offset);
        const int32_t* t = ZN06A_AXE_TURN[hand];
        KfRotateMatrixXYZ(&m, &m, t[0], t[1], t[2]);
        axe->m_Matrix = m;
        axe->m_MatrixMode = MISSILE_MATRIX_OWN;
        // Colour and fade are copied from the zombie, so the axe is tinted and fades together with
        // the body that holds it.
        for (int i = 0; i < 3; ++i)
            axe->m_ColorOffset[i] = m_ColorAdd[i];
        axe->m_Fade = m_DrawFade;
    }
}

void CZN06AAI::ThrowAxe(int hand)
{
    // An empty hand is a normal case: Releases keeps calling this on later steps of the motion,
    // after the axe has gone.
    CMissileAxe* axe = HeldAxe(hand);
    if (!axe)
        return;
    KfVectorNNGL at;
    // The position is read while the axe is still in the hand, because the aim starts from there.
    // Zn_Aim fills the velocity and returns the length, and SetFree needs both.
    axe->GetPosRot(&at, nullptr);
    KfVectorNNGL velocity;
    const float length = Zn_Aim(*this, at, ZN06A_AIM_SCALE, false, ZN06A_AXE_SPEED, &velocity);
    axe->SetFree(&velocity, length, m_bCameraRelative);
    // Empties the hold, so BothAxes turns false after the first throw and NoAxe turns true after
    // the second.
    m_Axe[hand].Release();
}

// Compares with >= because the frame number can step over an exact value. The calls repeat until
// the motion ends, but a hand throws once, since ThrowAxe finds nothing held afterwards. When one
// step passes both frames, both axes fly in that step.
void CZN06AAI::Releases(const float (&frames)[2])
{
    // The second hand's frame comes first in every throw.
    const float frame = GetFrameNo();
    if (frame >= frames[0])
        ThrowAxe(1);
    if (frame >= frames[1])
        ThrowAxe(0);
}

// ---- What the states share ----

int CZN06AAI::IdleMotion() const { return BothAxes() ? ZN06A_MOT_IDLE_AXES : ZN06A_MOT_IDLE; }

// Returns 1 once a mode has been requested, and the caller must then stop choosing. One axe still
// in its hold is enough to get 0, before the manager is asked for anything.
int CZN06AAI::ThrowOrGrab()
{
    if (!NoAxe())
        return 0;
    // The permission is requested last, so a zombie that may not throw does not ask for it. A
    // refused throw goes on to the grab.
    if (LetsThrow() && pEnemyMgr && pEnemyMgr->GetThrowingPermission(this, 0)) {
        SetMode(ENEMYMODE_Throw);
        return 1;
    }
    if (LetsCatch() && Zn_JumpPermission(*this, 0)) {
        SetMode(ENEMYMODE_Catch);
        return 1;
    }
    return 0;
}

// The first thing granted wins, in the order throw, grab, strike. A zombie with an axe left can
// just strike or wait here.
void CZN06AAI::BandDecision(bool staying)
{
    if (ThrowOrGrab())
        return;
    if (Zn_AttackPermission(*this, 0))
        SetMode(ENEMYMODE_Attack);
    else if (!staying)
        SetMode(ENEMYMODE_Attack_wait);
}

void CZN06AAI::Settle(int mode)
{
    // Goes straight to the state, because no Change_ method of this class leads to NOMOVE.
    if (m_bStay)
        SetState(ZN06A_NOMOVE, STATELV_NORMAL);
    else
        SetMode(mode);
}

// Also returns 1 on the step that starts `motion`, so the caller does not compare release frames
// until the next step. With a delay of 30, a timer of 29 keeps waiting, 30 starts the motion, and
// the following call returns 0. If the Init started `motion` directly, the first call already
// returns 0.
int CZN06AAI::WaitThenPlay(int waiting, int motion)
{
    if (!Zn_Playing(*this, -1, waiting))
        return 0;
    if (m_StateTimer >= m_AppearDelay)
        ChangeMotion(motion, 1, 0.0f, 1.0f);
    return 1;
}

void CZN06AAI::ZN06A_Rank_Exit() { m_RepelPriority = ZN_RANK_NORMAL; }
void CZN06AAI::ZN06A_Reaction_Exit() { m_bReaction = 1; }

// Undoes what the stairs and ticket Inits switch off. A state that clears m_bBgColi needs this
// exit or its own line to set it again.
void CZN06AAI::ZN06A_Appear_Exit()
{
    m_bReaction = 1;
    m_bBgColi = 1;
}

// ---- 241 WAIT, 251 NOMOVE ----

void CZN06AAI::ZN06A_WAIT_Init() { Zn_PhasedMotion(*this, IdleMotion()); }

void CZN06AAI::ZN06A_WAIT_Exec()
{
    // Turns on each step, even when a push-down is chosen below; the result counts later, where
    // the zombie must have finished turning.
    const int facing = TurnToInvertCamera(ZN_TURN, 0);
    // Comes before the settling test, so a zombie that is still turning can join a push-down.
    // There must be a push-down under way with no push-down attack running.
    if (EnemyMgr_GetNumPushDownAttack() <= 0 && EnemyMgr_GetNumPushDown() > 0 && CanThrowChara() &&
        IsInScreen(1.0f)) {
        m_PushDownPosNo = GetPushDownPos(m_PushDownPos);
        if (m_PushDownPosNo >= 0)
            SetMode(ENEMYMODE_Pushdown_walk);
        // Returns even when no place was found (a negative number), so the zombie waits here
        // instead of attacking on its own.
        return;
    }
    if (facing != 1 || m_StateTimer < ZN_WAIT_SETTLE_BLENDS * g_MotUnion_Hokan || EnemyMgr_IsNowSpecialMode())
        return;
    const float d = GetDistance();
    // Being outside the view cone or off screen is enough to back away under the same distance
    // limit, while the close band makes it back away even when seen.
    if ((!InView(*this) && d < ZN_UNSEEN_TOO_CLOSE) || Zn_Band(d, GetAttackDist()) == ZNBAND_CLOSE ||
        (!IsInScreen(1.0f) && d < ZN_UNSEEN_TOO_CLOSE)) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (Zn_Band(d, GetAttackDist()) == ZNBAND_FAR) {
        if (MayWalk())
            SetMode(ENEMYMODE_Walk);
        return;
    }
    BandDecision(false);
}

void CZN06AAI::ZN06A_NOMOVE_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    if (m_bStay)
        return;
    // A positive delay is the time after which it walks off. With zero or less it stands until
    // something else changes its state, and with the stay flag this step is not reached at all.
    if (m_AppearDelay > 0.0f && m_StateTimer >= m_AppearDelay) {
        SetMode(ENEMYMODE_Walk);
        if (m_Mount.m_bRide)
            MountAlight();
    }
}

// ---- 242 DAMAGE, 243 DEAD ----

void CZN06AAI::ZN06A_DAMAGE_Exec()
{
    // The reaction is over when either the motion is near its end or the blend has finished.
    if (!m_bNearEnd && !BlendFinished())
        return;
    // A zombie hit while standing by script or riding goes back to that through ReverseMyMode, so
    // the hit does not send it walking early.
    const bool standing = m_PrevState == ZN06A_NOMOVE || m_PrevState == ZN06A_RIDE_ESCALATOR;
    if (GetNodeName(m_LastHitPart) == kBlastRow || EnemyMgr_IsNowSpecialMode()) {
        if (standing)
            ReverseMyMode();
        else
            SetMode(ENEMYMODE_Wait);
        return;
    }
    // The order matters: a run is resumed first, then anger starts one at or beyond the attack
    // distance, and just then does an earlier walk count. An angry walker exactly at
    // GetAttackDist() therefore runs, and one nearer walks on.
    if (standing || m_PrevState == ZN06A_RUN)
        ReverseMyMode();
    else if (m_PrevMode == ENEMYMODE_Run)
        SetMode(ENEMYMODE_Run);
    else if (LetsAngry() == 1 && GetDistance() >= GetAttackDist())
        SetMode(ENEMYMODE_Run);
    else if (m_PrevMode == ENEMYMODE_Walk)
        SetMode(ENEMYMODE_Walk);
    else
        SetMode(ENEMYMODE_Wait);
}

// Killed in or just after a ticket appearance, it falls back through the gate.
void CZN06AAI::ZN06A_DEAD_Init()
{
    // Must come first, so that the ticket motion below replaces the motion of the ordinary death.
    Dead_Init();
    if (m_PrevState == ZN06A_APPEAR_TICKET01 || m_PrevState == ZN06A_APPEAR_TICKET02)
        ChangeMotion(ZN06A_MOT_TICKET_DEATH, 0, 0.0f, 1.0f, ZNALL_BANK);
}

// ---- 244 APPROACH, 245 BACKCAMERA ----

void CZN06AAI::ZN06A_APPROACH_Init()
{
    // One axe left counts as none, because BothAxes needs both holds. The motion is picked on
    // entry and is not picked again while the state lasts.
    Zn_PhasedMotion(*this, BothAxes() ? ZN06A_MOT_WALK_AXES : ZN06A_MOT_WALK);
    m_RepelPriority = ZN_RANK_APPROACH;
}

void CZN06AAI::ZN06A_APPROACH_Exec()
{
    TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_WALK);
    const float d = GetDistance();
    // When the target is far and MayWalk agrees, nothing is requested and the zombie keeps
    // walking.
    if ((!InView(*this) && d < ZN_UNSEEN_TOO_CLOSE) || Zn_Band(d, GetAttackDist()) == ZNBAND_CLOSE)
        SetMode(ENEMYMODE_Back);
    else if (Zn_Band(d, GetAttackDist()) == ZNBAND_FAR) {
        if (!MayWalk())
            SetMode(ENEMYMODE_Wait);
    } else
        BandDecision(false);
}

void CZN06AAI::ZN06A_BACKCAMERA_Init()
{
    Zn_PhasedMotion(*this, BothAxes() ? ZN06A_MOT_BACK_AXES : ZN06A_MOT_BACK);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN06AAI::ZN06A_BACKCAMERA_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    if (Zn_OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    // Keeps backing until the minimum time has passed and the zombie is in view; one of the two is
    // not enough.
    if (m_StateTimer < ZN_BACK_SETTLE_BLENDS * g_MotUnion_Hokan || !InView(*this))
        return;
    if (ThrowOrGrab())
        return;
    // Whatever is refused here ends in Wait, not in Attack_wait as in BandDecision, so the retreat
    // stops on this step in either case.
    if (GetDistance() < GetAttackDist() && Zn_AttackPermission(*this, 0))
        SetMode(ENEMYMODE_Attack);
    else
        SetMode(ENEMYMODE_Wait);
}

// ---- 246 ATTACK, 247 ATTACK_WAIT, 248 RUN ----

void CZN06AAI::ZN06A_ATTACK_Init()
{
    int motion = ZN06A_MOT_ATTACK;
    // With both axes, an odd draw takes the first axe motion and an even one the second.
    if (BothAxes())
        motion = (Zn_IntDraw() & 1u) ? ZN06A_MOT_ATTACK_AXES : ZN06A_MOT_ATTACK_AXES_2;
    ChangeMotion(motion, 1, 0.0f, 1.0f);
    m_bAttackHit = 0;
    Zn_StrikeReady(*this);
}

void CZN06AAI::ZN06A_ATTACK_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // Frame and kind are looked up from the motion that is playing, not stored by the Init. A
    // motion added there needs a branch here, or it strikes with the values of ZN06A_MOT_ATTACK.
    float frame = ZN06A_ATTACK_FRAME;
    int kind = ZN06A_ATTACK_KIND;
    if (m_nMotionNo == ZN06A_MOT_ATTACK_AXES) {
        frame = ZN06A_ATTACK_AXES_FRAME;
        kind = ZN06A_ATTACK_AXES_KIND;
    } else if (m_nMotionNo == ZN06A_MOT_ATTACK_AXES_2) {
        frame = ZN06A_ATTACK_AXES_2_FRAME;
        kind = ZN06A_ATTACK_AXES_2_KIND;
    }
    Zn_StrikeLands(*this, m_bAttackHit, frame, kind);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZN06AAI::ZN06A_ATTACK_Exit() { Zn_StrikeExit(*this); }

void CZN06AAI::ZN06A_ATTACK_WAIT_Init()
{
    ZN06A_WAIT_Init();
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

void CZN06AAI::ZN06A_ATTACK_WAIT_Exec()
{
    if (Zn_OthersBusy() || m_StateTimer >= ZN_ATTACK_WAIT_LIMIT) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    // A far target matches neither branch, so the zombie stands until the time limit or until
    // others are busy.
    const int band = Zn_Band(*this);
    if (band == ZNBAND_CLOSE)
        SetMode(ENEMYMODE_Back);
    else if (band == ZNBAND_ATTACK)
        BandDecision(true);
}

void CZN06AAI::ZN06A_RUN_Init()
{
    Zn_PhasedMotion(*this, ZN06A_MOT_RUN);
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN06AAI::ZN06A_RUN_Exec()
{
    TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_WALK);
    // Unlike the approach, a far target does not ask MayWalk: the zombie just runs on.
    const int band = Zn_Band(*this);
    if (band == ZNBAND_CLOSE)
        SetMode(ENEMYMODE_Back);
    else if (band == ZNBAND_ATTACK)
        BandDecision(false);
}

// ---- 249, 250 THROW_AXE ----

void CZN06AAI::ZN06A_THROW_AXE_Init()
{
    // The Init reads the requested state and the Exec the current one. Both must give the same
    // index, since the Exec looks for the motions started here: ZN06A_THROW_AXE01 gives 0 and
    // ZN06A_THROW_AXE02 gives 1.
    const int k = Variant(m_ReqState, ZN06A_THROW_AXE01);
    if (m_AppearDelay > 0.0f)
        Zn_PhasedMotion(*this, ZN06A_MOT_IDLE_AXES);
    else
        ChangeMotion(ZN06A_MOT_THROW[k], 1, 0.0f, 1.0f);
    m_bReaction = 0;
}

void CZN06AAI::ZN06A_THROW_AXE_Exec()
{
    const int k = Variant(m_State, ZN06A_THROW_AXE01);
    TurnToPlayer(ZN_TURN, 0);
    if (WaitThenPlay(ZN06A_MOT_IDLE_AXES, ZN06A_MOT_THROW[k]))
        return;
    Releases(ZN06A_THROW_RELEASE[k]);
    if (m_bNearEnd)
        Settle(ENEMYMODE_Wait);
}

// ---- 252, 253 APPEAR_STAIRS ----

void CZN06AAI::ZN06A_APPEAR_STAIRS_Init()
{
    const int k = Variant(m_ReqState, ZN06A_APPEAR_STAIRS01);
    if (m_AppearDelay > 0.0f)
        Zn_PhasedMotion(*this, ZN06A_MOT_STAIRS_WAIT[k]);
    else
        ChangeMotion(ZN06A_MOT_STAIRS[k], 1, 0.0f, 1.0f);
    m_bReaction = 0;
    // Background collision is off while the motion carries the zombie along the stairs;
    // ZN06A_Appear_Exit turns it on again.
    m_bBgColi = 0;
}

void CZN06AAI::ZN06A_APPEAR_STAIRS_Exec()
{
    const int k = Variant(m_State, ZN06A_APPEAR_STAIRS01);
    TurnToPlayer(ZN_TURN, 0);
    // Works as in the axe throw, except that the waiting motion also depends on the variant.
    if (WaitThenPlay(ZN06A_MOT_STAIRS_WAIT[k], ZN06A_MOT_STAIRS[k]))
        return;
    Releases(ZN06A_STAIRS_RELEASE[k]);
    if (m_bNearEnd)
        Settle(ENEMYMODE_Wait);
}

// ---- 254 RIDE_ESCALATOR ----

void CZN06AAI::ZN06A_RIDE_ESCALATOR_Init()
{
    ZN06A_WAIT_Init();
    m_bReaction = 0;
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN06AAI::ZN06A_RIDE_ESCALATOR_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // Nothing here ends the ride; the state waits for m_bRide to be cleared elsewhere. A zombie
    // that is not riding leaves on its first step.
    if (m_Mount.m_bRide)
        return;
    Settle(ENEMYMODE_Walk);
}

void CZN06AAI::ZN06A_RIDE_ESCALATOR_Exit()
{
    m_bReaction = 1;
    m_RepelPriority = ZN_RANK_NORMAL;
}

// ---- 255, 256 APPEAR_TICKET ----

void CZN06AAI::ZN06A_APPEAR_TICKET_Init()
{
    // Starts at once: m_AppearDelay is not used by this state.
    ChangeMotion(ZN06A_MOT_TICKET[Variant(m_ReqState, ZN06A_APPEAR_TICKET01)], 1, 0.0f, 1.0f);
    m_bReaction = 0;
    m_bBgColi = 0;
}

void CZN06AAI::ZN06A_APPEAR_TICKET_Exec()
{
    // No release is made during this motion, so a zombie that came with axes starts its run still
    // holding them.
    if (m_bNearEnd)
        Settle(ENEMYMODE_Run);
}
