/*
 * Runs a fighter whose waiting, walking, running and ambush states are ZT04A's functions or the
 * family's decision steps, with this type's motions passed in through kKit; the grab, squeeze and
 * throw go the same way through kGrab. Written out here are the lynch, the two blows and the two
 * ways of fading in. Each state is a row of Init, Exec and Exit, and the states written out here
 * leave by asking for a mode, which the Change_ overrides map to a state of this block. Both fades
 * run on WarpFade and end in mode Walk.
 */
#include "game/zako/zt/ZT06A.h"

#include <algorithm>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/player/collision/CharaColli.h"
#include "game/zako/zt/ZT04A.h"

namespace {

using C = CZT06AAI;
using H = CZakoHuman;

constexpr SEnemyStateRow<CZT06AAI> kZt06AStates[] = {
    {ZT06A_WAIT, {&C::ZT06A_WAIT_Init, &C::ZT06A_WAIT_Exec, &C::ZT06A_WAIT_Exit}},
    {ZT06A_LYNCH, {&C::ZT06A_LYNCH_Init, &C::ZT06A_LYNCH_Exec, &H::Priority_Exit}},
    {ZT06A_APPROACH, {&C::ZT06A_APPROACH_Init, &C::ZT06A_APPROACH_Exec, &H::Walking_Exit}},
    {ZT06A_BACKCAMERA, {&C::ZT06A_BACKCAMERA_Init, &C::ZT06A_BACKCAMERA_Exec, &H::Walking_Exit}},
    {ZT06A_ATTACK_01, {&C::ZT06A_ATTACK_01_Init, &C::ZT06A_ATTACK_01_Exec, &C::ZT06A_ATTACK_Exit}},
    {ZT06A_ATTACK_02, {&C::ZT06A_ATTACK_02_Init, &C::ZT06A_ATTACK_02_Exec, &C::ZT06A_ATTACK_Exit}},
    {ZT06A_ATTACK_WAIT, {&C::ZT06A_ATTACK_WAIT_Init, &C::ZT06A_ATTACK_WAIT_Exec, &C::ZT06A_ATTACK_WAIT_Exit}},
    {ZT06A_TSUKAMI_JUMP, {&C::ZT06A_TSUKAMI_JUMP_Init, &C::ZT06A_TSUKAMI_JUMP_Exec, &C::ZT06A_TSUKAMI_JUMP_Exit}},
    {ZT06A_TSUKAMI, {&C::ZT06A_TSUKAMI_Init, &C::ZT06A_TSUKAMI_Exec, &C::ZT06A_TSUKAMI_Exit}},
    {ZT06A_RUN, {&C::ZT06A_RUN_Init, &C::ZT06A_RUN_Exec, &C::ZT06A_Running_Exit}},
    {ZT06A_THROW, {&C::ZT06A_THROW_Init, &C::ZT06A_THROW_Exec, &C::ZT06A_THROW_Exit}},
    {ZT06A_RUN_TSUKAMI, {&C::ZT06A_RUN_TSUKAMI_Init, &C::ZT06A_RUN_TSUKAMI_Exec, &C::ZT06A_Running_Exit}},
    {ZT06A_RUN_ATTACK, {&C::ZT06A_RUN_TSUKAMI_Init, &C::ZT06A_RUN_ATTACK_Exec, &C::ZT06A_Running_Exit}},
    {ZT06A_NOMOVE, {&C::ZT06A_NOMOVE_Init, &C::ZT06A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZT06A_MACHIBUSE, {&C::ZT06A_MACHIBUSE_Init, &C::ZT06A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZT06A_WARP, {&C::ZT06A_WARP_Init, &C::ZT06A_WARP_Exec, &C::ZT06A_WARP_Exit}},
    {ZT06A_WARP_APPROACH,
     {&C::ZT06A_WARP_APPROACH_Init, &C::ZT06A_WARP_APPROACH_Exec, &C::ZT06A_WARP_APPROACH_Exit}},
};
static_assert(EnemyStateRows_Span(kZt06AStates, ZT06A_WAIT, ZT06A_WARP_APPROACH));
const auto kZt06ATable = EnemyStateHandlers_Of(kZt06AStates);
const SEnemyStateSet kZt06ASet = {ZT06A_WAIT, int32_t(kZt06ATable.size()), kZt06ATable.data()};

// ZT04A's states on this type's motions.
constexpr SZtFighterKit kKit = {ZT06A_MOT_IDLE, ZT06A_MOT_WALK, ZT06A_MOT_BACK, ZT06A_MOT_RUN, ZT06A_TSUKAMI_JUMP};

// The grab, throw and lynch motions are never mirrored.
constexpr unsigned kNoRemap = 1;
// Filled by position: five motions, four frame marks, the mirror flag, then the state of the
// squeeze. Two motions swapped would still compile, and the grab or throw would play wrongly.
constexpr SZtGrabKit kGrab = {ZT06A_MOT_JUMP,         ZT06A_MOT_HOLD,          ZT06A_MOT_LIFT,
                              ZT06A_MOT_SQUEEZE,      ZT06A_MOT_THROW,         ZT06A_JUMP_GUARD_FRAME,
                              ZT06A_THROW_GUARD_FRAME, ZT06A_SQUEEZE_FRAME,    ZT06A_SQUEEZE_SHAKE_FRAME,
                              kNoRemap,               ZT06A_TSUKAMI};
// Shares of the common blend length: with g_MotUnion_Hokan at 10, the backward stride blends in
// over 8 and the swing over 4, so the swing cuts in faster.
constexpr float kStrideBlend = 0.8f;
constexpr float kSwingBlend = 0.4f;

} // namespace

CZT06AAI::CZT06AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot) : CZakoHumanZT(parent, record, slot)
{
    m_Capsule.radius = ZT_BODY_RADIUS;
    m_ShadowBaseSize = ZT_SHADOW_SIZE;
    // WARP_Init calls KillEffect before this class has stored an effect number, so the number must
    // already be 0 by then.
    m_Zt.effect = 0;
    Switch_Init();
}

CZT06AAI::~CZT06AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZT06AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZt06ASet, state))
        return h;
    return CZakoHumanZT::GetStateHandler(state);
}

void CZT06AAI::ColliHitMsg(HitMsgParam* msg)
{
    // Materialising, a shot costs HP and nothing else.
    if (m_State == ZT06A_WARP && msg->m_MsgKind == HITMSG_SHOT) {
        // Returning here keeps the base handler's reactions out of the fade. WARP_APPROACH has no
        // such exception: shots there go to the base.
        SetDamage(msg, 1.0f);
        return;
    }
    CZakoHumanZT::ColliHitMsg(msg);
}

int CZT06AAI::GetFinishDmgType(int region) { return region == 3 ? 2 : region == ZT_REGION_BLAST ? 0 : 1; }

int CZT06AAI::Change_WaitMode() { return SetState(ZT06A_WAIT, STATELV_NORMAL); }
int CZT06AAI::Change_WalkMode() { return SetState(ZT06A_APPROACH, STATELV_NORMAL); }
int CZT06AAI::Change_RunMode() { return SetState(ZT06A_RUN, STATELV_NORMAL); }
int CZT06AAI::Change_BackMode() { return SetState(ZT06A_BACKCAMERA, STATELV_NORMAL); }
int CZT06AAI::Change_Attack_waitMode() { return SetState(ZT06A_ATTACK_WAIT, STATELV_NORMAL); }
int CZT06AAI::Change_LynchMode() { return SetState(ZT06A_LYNCH, STATELV_NORMAL); }

int CZT06AAI::Change_AttackMode()
{
    const uint32_t coin = ZellRandomStep(&_zell_random_seed_int) & 1u;
    return SetState(coin ? ZT06A_ATTACK_01 : ZT06A_ATTACK_02, STATELV_NORMAL);
}

int CZT06AAI::Change_ThrowMode() { return ThrowMode(ZT06A_THROW); }
int CZT06AAI::Change_CatchMode() { return CatchMode(ZT06A_TSUKAMI_JUMP); }

// ---- ZT04A's twins ----

void CZT06AAI::ZT06A_WAIT_Init() { Zt04A_IdleInit(*this, kKit); }
void CZT06AAI::ZT06A_WAIT_Exec() { WaitDecision(); }
void CZT06AAI::ZT06A_WAIT_Exit() { Zt04A_WaitExit(*this, kKit); }
void CZT06AAI::ZT06A_APPROACH_Init() { Zt04A_ApproachInit(*this, kKit); }
void CZT06AAI::ZT06A_APPROACH_Exec() { ApproachDecision(); }
void CZT06AAI::ZT06A_BACKCAMERA_Init() { Zt04A_BackInit(*this, kKit); }
void CZT06AAI::ZT06A_BACKCAMERA_Exec() { BackDecision(); }
void CZT06AAI::ZT06A_ATTACK_WAIT_Init() { Zt04A_AttackWaitInit(*this, kKit); }
void CZT06AAI::ZT06A_ATTACK_WAIT_Exec() { AttackWaitDecision(); }
void CZT06AAI::ZT06A_ATTACK_WAIT_Exit() { Zt04A_AttackWaitExit(*this, kKit); }
void CZT06AAI::ZT06A_RUN_Init() { Zt04A_RunInit(*this, kKit); }
void CZT06AAI::ZT06A_RUN_Exec() { Zt04A_RunExec(*this); }
void CZT06AAI::ZT06A_Running_Exit() { Zt04A_RunExit(*this, kKit); }
// Also the Init of RUN_ATTACK; the two states share the Exit too and part only in Exec.
void CZT06AAI::ZT06A_RUN_TSUKAMI_Init() { Zt04A_RunStartInit(*this, kKit); }
void CZT06AAI::ZT06A_RUN_TSUKAMI_Exec() { Zt04A_RunTsukamiExec(*this, kKit); }
void CZT06AAI::ZT06A_RUN_ATTACK_Exec() { Zt04A_RunAttackExec(*this, kKit); }
void CZT06AAI::ZT06A_NOMOVE_Init() { Zt04A_NoMoveInit(*this, kKit); }
void CZT06AAI::ZT06A_NOMOVE_Exec() { Zt04A_NoMoveExec(*this); }
void CZT06AAI::ZT06A_MACHIBUSE_Init() { Zt04A_AmbushInit(*this, kKit); }
void CZT06AAI::ZT06A_MACHIBUSE_Exec() { Zt04A_AmbushExec(*this); }

// ---- 418 LYNCH ----

void CZT06AAI::ZT06A_LYNCH_Init()
{
    OwnMotion(ZT06A_MOT_LYNCH, 1, false, kNoRemap);
    m_RepelPriority = ZT_RANK_FIXED;
    m_Zt.step = 0;
    m_Zt.flagC = 0;
    TurnToPlayer(0x8000, 0);
}

void CZT06AAI::ZT06A_LYNCH_Exec()
{
    // flagC has two meanings. In step 0 it says the motion is held; the release clears it again,
    // so that in step 1 it can say the blow of this pass has been dealt. Left set, it would
    // suppress the first blow.
    if (m_Zt.step == 0) {
        // Frozen from the second frame until the players look its way.
        if (!m_Zt.flagC && m_StateTimer > 0.0f) {
            HoldMotion(true);
            m_Zt.flagC = 1;
        } else if (m_Zt.flagC && IsFrontCamera(ZT_NARROW_HALF_ANGLE, 1)) {
            HoldMotion(false);
            m_Zt.flagC = 0;
            m_Zt.step = 1;
        }
        return;
    }
    if (GetFrameNo() >= ZT06A_LYNCH_FRAME && !m_Zt.flagC) {
        m_Zt.flagC = 1;
        EnemyMgr_SetPlayerDamage(2, 17, this);
    }
    // The motion's end arms the blow again, so the players are hurt on the next pass too. Nothing
    // in this Exec asks for another state; the lynch goes on until something outside ends it.
    if (m_bEnded)
        m_Zt.flagC = 0;
}

// ---- 421 ATTACK_01, 422 ATTACK_02 ----

void CZT06AAI::ZT06A_ATTACK_01_Init()
{
    OwnMotion(ZT06A_MOT_BLOW_01, 1, false);
    BlowBegin(m_Zt.flagA);
}

void CZT06AAI::ZT06A_ATTACK_01_Exec()
{
    BlowLands(m_Zt.flagA, ZT06A_BLOW_01_FRAME, -2);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZT06AAI::ZT06A_ATTACK_02_Init()
{
    ChangeMotion(ZT06A_MOT_BACK, 1, 0.99f * ZellRandomF(), ZT06A_STRIDE_SPEED, -1);
    SetHokanFrame(kStrideBlend * g_MotUnion_Hokan);
    BlowBegin(m_Zt.flagA);
    m_Zt.flagB = 0;  // the swing began
}

void CZT06AAI::ZT06A_ATTACK_02_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    if (!m_Zt.flagB) {
        // Steps back until there is room for the swing. The timer is the second way out: a player
        // who keeps up would otherwise hold the state here for good. flagB makes the swing start
        // only once.
        if (GetDistance() > ZT06A_SWING_DISTANCE || m_StateTimer > ZT06A_SWING_WAIT) {
            m_Zt.flagB = 1;
            OwnMotion(ZT06A_MOT_SWING, 1, false);
            SetHokanFrame(kSwingBlend * g_MotUnion_Hokan);
        }
        return;
    }
    if (BlowLands(m_Zt.flagA, ZT06A_SWING_FRAME, -2))
        return;
    if (m_Zt.flagA && m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZT06AAI::ZT06A_ATTACK_Exit()
{
    BlowEnd();
}

// ---- 424 TSUKAMI_JUMP, 425 TSUKAMI ----

void CZT06AAI::ZT06A_TSUKAMI_JUMP_Init() { GrabJumpInit(kGrab); }
void CZT06AAI::ZT06A_TSUKAMI_JUMP_Exec() { GrabJumpStep(kGrab); }
void CZT06AAI::ZT06A_TSUKAMI_JUMP_Exit() { GrabJumpExit(kGrab); }
void CZT06AAI::ZT06A_TSUKAMI_Init() { SqueezeInit(kGrab); }
void CZT06AAI::ZT06A_TSUKAMI_Exec() { SqueezeStep(kGrab); }
void CZT06AAI::ZT06A_TSUKAMI_Exit() { SqueezeExit(); }

// ---- 427 THROW: the jump's motion, then straight from the hold's to the throw ----

void CZT06AAI::ZT06A_THROW_Init() { ThrowInit(kGrab); }
void CZT06AAI::ZT06A_THROW_Exec() { ThrowStep(kGrab); }
void CZT06AAI::ZT06A_THROW_Exit() { ThrowExit(); }

// ---- 432 WARP, 433 WARP_APPROACH ----

bool CZT06AAI::WarpFade()
{
    if (!WaitOver())
        return false;
    const float t = m_StateTimer - m_AppearDelay;
    // Climbs from -1 to 0 over ZT06A_WARP_FADE after the appear delay. Were the length 30, t = 0
    // gives -1, t = 15 gives -0.5 and t = 30 gives 0, when Walk is also requested. The min keeps a
    // late frame, such as t = 31, from going above 0.
    m_DrawFade = std::min((t - ZT06A_WARP_FADE) / ZT06A_WARP_FADE, 0.0f);
    if (t >= ZT06A_WARP_FADE)
        SetMode(ENEMYMODE_Walk);
    return true;
}

void CZT06AAI::ZT06A_WARP_Init()
{
    ChangeMotion(ZT06A_MOT_IDLE, 0, 0.0f, 0.0f, -1);
    m_RepelPriority = ZT_RANK_FIXED;
    KillEffect();
    m_Zt.flagA = 0;  // the effect started
    // The same value WarpFade starts from, so the figure does not flash up solid when Exec unhides
    // it.
    m_DrawFade = -1.0f;
    Guards(1, 0);
    m_bHidden = 1;
}

void CZT06AAI::ZT06A_WARP_Exec()
{
    if (!WaitOver())
        return;
    m_bHidden = 0;
    if (!m_Zt.flagA) {
        // Raised before the creation is tried, so a failed one is not repeated on later frames;
        // the figure then fades in without an effect.
        m_Zt.flagA = 1;
        if (MlTask* effect = ZakoEffects()->CreateEffect(ZT06A_WARP_EFFECT_SET, ZT06A_WARP_EFFECT_ENTRY,
                                                         &m_DrawMatrix, 0))
            m_Zt.effect = effect->GetNumber();
        m_Main.m_fSpeed = 1.0f;
    }
    WarpFade();
}

void CZT06AAI::ZT06A_WARP_Exit()
{
    // Puts back the fade, the hidden flag, the guards and the rank here because the state can be
    // left before the fade is over; a shot still costs HP meanwhile. Without this the figure could
    // stay hidden or half faded.
    KillEffect();
    m_DrawFade = 0.0f;
    m_bHidden = 0;
    Guards(0, 0);
    m_RepelPriority = ZT_RANK_NORMAL;
}

void CZT06AAI::ZT06A_WARP_APPROACH_Init()
{
    // Differs from WARP in that the figure is faded but not hidden, makes no effect and has its
    // walk motion from entry, even while the delay runs. Background collision is off until Exit,
    // so scenery does not stop it on its way in.
    PhasedMotion(ZT06A_MOT_WALK);
    m_RepelPriority = ZT_RANK_FIXED;
    m_bBgColi = 0;
    Guards(1, 0);
    m_DrawFade = -1.0f;
}

void CZT06AAI::ZT06A_WARP_APPROACH_Exec() { WarpFade(); }

void CZT06AAI::ZT06A_WARP_APPROACH_Exit()
{
    m_DrawFade = 0.0f;
    m_RepelPriority = ZT_RANK_NORMAL;
    Guards(0, 0);
    m_bBgColi = 1;
}
