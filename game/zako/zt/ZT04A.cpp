/*
 * Runs the behaviour of one zako as a table of states, each with an init, an exec and an exit.
 * GetStateHandler searches that table first and falls back on the base class, while the Change_
 * hooks turn a requested mode into one of these states. The plain fighter states are free
 * functions that take the zako and a kit of motions, so they do not depend on this class. Grabs,
 * throws, blows and the shutter and door scenes are members. The states share the scratch fields
 * of m_Zt, so a state has to set the ones it reads, and exits undo the rank, guards and collision
 * that inits changed.
 */
#include "game/zako/zt/ZT04A.h"

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/ZellRandom.h"
#include "game/player/collision/CharaColli.h"
#include "game/stage/articles/base/ArticleMgr.h"

namespace {

using C = CZT04AAI;
using H = CZakoHuman;

// Some handlers serve several rows: RUN_TSUKAMI and RUN_ATTACK start alike and differ only in
// their exec, and DRIVE leaves through the exit of SLIDEDOOR. Check every row that names a handler
// before changing it.
constexpr SEnemyStateRow<CZT04AAI> kZt04AStates[] = {
    {ZT04A_WAIT, {&C::ZT04A_WAIT_Init, &C::ZT04A_WAIT_Exec, &C::ZT04A_WAIT_Exit}},
    {ZT04A_LYNCH, {&C::ZT04A_LYNCH_Init, &C::ZT04A_LYNCH_Exec, &C::ZT04A_LYNCH_Exit}},
    {ZT04A_APPROACH, {&C::ZT04A_APPROACH_Init, &C::ZT04A_APPROACH_Exec, &H::Walking_Exit}},
    {ZT04A_BACKCAMERA, {&C::ZT04A_BACKCAMERA_Init, &C::ZT04A_BACKCAMERA_Exec, &H::Walking_Exit}},
    {ZT04A_ATTACK, {&C::ZT04A_ATTACK_Init, &C::ZT04A_ATTACK_Exec, &C::ZT04A_ATTACK_Exit}},
    {ZT04A_ATTACK_WAIT, {&C::ZT04A_ATTACK_WAIT_Init, &C::ZT04A_ATTACK_WAIT_Exec, &C::ZT04A_ATTACK_WAIT_Exit}},
    {ZT04A_TSUKAMI_JUMP, {&C::ZT04A_TSUKAMI_JUMP_Init, &C::ZT04A_TSUKAMI_JUMP_Exec, &C::ZT04A_TSUKAMI_JUMP_Exit}},
    {ZT04A_TSUKAMI, {&C::ZT04A_TSUKAMI_Init, &C::ZT04A_TSUKAMI_Exec, &C::ZT04A_TSUKAMI_Exit}},
    {ZT04A_RUN, {&C::ZT04A_RUN_Init, &C::ZT04A_RUN_Exec, &C::ZT04A_Running_Exit}},
    {ZT04A_THROW, {&C::ZT04A_THROW_Init, &C::ZT04A_THROW_Exec, &C::ZT04A_THROW_Exit}},
    {ZT04A_SHUTTER_WAIT_REL,
     {&C::ZT04A_SHUTTER_WAIT_REL_Init, &C::ZT04A_SHUTTER_WAIT_REL_Exec, &C::ZT04A_Scripted_Exit}},
    {ZT04A_SHUTTER_WAIT_UP,
     {&C::ZT04A_SHUTTER_WAIT_UP_Init, &C::ZT04A_Walk_NearEnd_Exec, &C::ZT04A_Scripted_Exit}},
    {ZT04A_DOOR_OPEN_CLOSE,
     {&C::ZT04A_DOOR_OPEN_CLOSE_Init, &C::ZT04A_DOOR_OPEN_CLOSE_Exec, &C::ZT04A_Scripted_Exit}},
    {ZT04A_DOOR_OPEN_OPEN,
     {&C::ZT04A_DOOR_OPEN_OPEN_Init, &C::ZT04A_Walk_NearEnd_Exec, &C::ZT04A_Scripted_Exit}},
    {ZT04A_RUN_TSUKAMI, {&C::ZT04A_RUN_TSUKAMI_Init, &C::ZT04A_RUN_TSUKAMI_Exec, &C::ZT04A_Running_Exit}},
    {ZT04A_RUN_ATTACK, {&C::ZT04A_RUN_TSUKAMI_Init, &C::ZT04A_RUN_ATTACK_Exec, &C::ZT04A_Running_Exit}},
    {ZT04A_NOMOVE, {&C::ZT04A_NOMOVE_Init, &C::ZT04A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZT04A_MACHIBUSE, {&C::ZT04A_MACHIBUSE_Init, &C::ZT04A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZT04A_SHUTTER_WAIT, {&C::ZT04A_SHUTTER_WAIT_Init, &C::ZT04A_Nothing_Exec, &C::ZT04A_SHUTTER_WAIT_Exit}},
    {ZT04A_SHUTTER_DOWN, {&C::ZT04A_SHUTTER_DOWN_Init, &C::ZT04A_SHUTTER_DOWN_Exec, &C::ZT04A_SHUTTER_DOWN_Exit}},
    {ZT04A_DOOR_OPEN, {&C::ZT04A_DOOR_OPEN_Init, &C::ZT04A_Nothing_Exec, &C::ZT04A_DOOR_OPEN_Exit}},
    {ZT04A_SLIDEDOOR, {&C::ZT04A_SLIDEDOOR_Init, &C::ZT04A_Walk_NearEnd_Exec, &C::ZT04A_SLIDEDOOR_Exit}},
    {ZT04A_DRIVE, {&C::ZT04A_DRIVE_Init, &C::ZT04A_Nothing_Exec, &C::ZT04A_SLIDEDOOR_Exit}},
};
// The set below keeps just the first state number and a count, so the rows have to match the range
// from WAIT to DRIVE. A state added past either end needs these bounds moved too.
static_assert(EnemyStateRows_Span(kZt04AStates, ZT04A_WAIT, ZT04A_DRIVE));
const auto kZt04ATable = EnemyStateHandlers_Of(kZt04AStates);
const SEnemyStateSet kZt04ASet = {ZT04A_WAIT, int32_t(kZt04ATable.size()), kZt04ATable.data()};

// The grab's and the throw's camera offsets.
KfVectorNNGL ShakeOffset(float z)
{
    KfVectorNNGL v;
    v.Set(-2.0f, 7.0f, z);
    v.w = 1.0f;
    return v;
}
constexpr float kGrabOffsetZ = 4.0f;
constexpr float kThrowOffsetZ = 2.5f;
constexpr float kGrabShake = 0.15f;
// The mirrored value is the plain one taken from the other side: 1 - 0.15 = 0.85. Change the two
// together.
constexpr float kGrabShakeMirrored = 0.85f;
constexpr float kSqueezeShake = 0.5f;

// The offset once per entry (bit 0 of the flags word).
void OffsetOnce(CZakoHumanZT& z, float offsetZ)
{
    // An init that clears flagsWord arms this again, so the first exec after it sends the offset
    // once more. The door states use the same bit to mark that their motion has started.
    if (z.m_Zt.flagsWord & 1)
        return;
    z.m_Zt.flagsWord |= 1;
    ZtNeighbours()->ShakeOffset(ShakeOffset(offsetZ));
}

} // namespace

const SZtFighterKit g_Zt04A_Kit = {ZT04A_MOT_IDLE, ZT04A_MOT_WALK, ZT04A_MOT_BACK, ZT04A_MOT_RUN, ZT04A_TSUKAMI_JUMP};

// ---- The shared states ----

void Zt04A_IdleInit(CZakoHumanZT& z, const SZtFighterKit& k) { z.PhasedMotion(k.idle); }

// The kit's jump state is the exception passed to ReleaseUnless, here and in the attack wait and
// run exits. A fighter with another jump state must name it in its kit.
void Zt04A_WaitExit(CZakoHumanZT& z, const SZtFighterKit& k) { z.ReleaseUnless(k.jumpState); }

void Zt04A_ApproachInit(CZakoHumanZT& z, const SZtFighterKit& k)
{
    z.PhasedMotion(k.walk);
    z.m_RepelPriority = ZT_RANK_APPROACH;
}

void Zt04A_BackInit(CZakoHumanZT& z, const SZtFighterKit& k)
{
    z.PhasedMotion(k.back);
    z.m_RepelPriority = ZT_RANK_BACK;
}

void Zt04A_AttackWaitInit(CZakoHumanZT& z, const SZtFighterKit& k)
{
    z.PhasedMotion(k.idle);
    z.m_RepelPriority = ZT_RANK_ATTACK_WAIT;
}

void Zt04A_AttackWaitExit(CZakoHumanZT& z, const SZtFighterKit& k)
{
    z.m_RepelPriority = ZT_RANK_NORMAL;
    z.ReleaseUnless(k.jumpState);
}

void Zt04A_RunInit(CZakoHumanZT& z, const SZtFighterKit& k)
{
    z.PhasedMotion(k.run);
    z.m_RepelPriority = ZT_RANK_RUN;
}

void Zt04A_RunExec(CZakoHumanZT& z)
{
    z.TurnToPlayerForward(0, 0, ZT_FORWARD_WALK);
    z.RunDecision();
}

void Zt04A_RunExit(CZakoHumanZT& z, const SZtFighterKit& k)
{
    z.m_RepelPriority = ZT_RANK_NORMAL;
    // The speed is cleared on the way out so that the run's pace does not carry over into the next
    // state.
    z.m_Main.m_fSpeed = 0.0f;
    z.ReleaseUnless(k.jumpState);
}

void Zt04A_RunStartInit(CZakoHumanZT& z, const SZtFighterKit& k)
{
    // The mode is written directly because Change_RunMode would select ZT04A_RUN and replace the
    // state being started.
    z.m_Mode = ENEMYMODE_Run;
    // With an appear delay of 1.5 the zako idles and flagA is 0; with a delay of 0 it runs at once
    // and flagA is 1. The execs read flagA to know which of the two is going on.
    const bool waits = z.m_AppearDelay > 0.0f;
    z.PhasedMotion(waits ? k.idle : k.run);
    z.m_Zt.flagA = waits ? 0 : 1;  // running
    z.m_RepelPriority = ZT_RANK_RUN;
}

namespace {

void StartRunning(CZakoHumanZT& z, const SZtFighterKit& k)
{
    // flagA is tested first, so WaitOver is no longer asked once the run has begun and the run
    // motion is started only once.
    if (!z.m_Zt.flagA && z.WaitOver()) {
        z.PhasedMotion(k.run);
        z.m_Zt.flagA = 1;
    }
}

} // namespace

void Zt04A_RunTsukamiExec(CZakoHumanZT& z, const SZtFighterKit& k)
{
    StartRunning(z, k);
    // Until the run has begun this state neither turns nor measures the distance, so a player who
    // comes close does not set it off early.
    if (!z.m_Zt.flagA)
        return;
    z.TurnToPlayerForward(0, 0, ZT_FORWARD_RUN);
    // With a reach of 20, a distance of 25 or exactly 20 keeps it running as long as MayWalk
    // agrees, and 19.9 goes on to the grab request below.
    if (z.GetDistance() >= z.GetAttackDist()) {
        if (!z.MayWalk(0.5f))
            z.SetMode(ENEMYMODE_Wait);
        return;
    }
    // Without a manager, or when it refuses the jump, the zako waits to attack instead of
    // grabbing.
    z.SetMode(pEnemyMgr && pEnemyMgr->GetJumpingPermission(&z, 0, 0) ? ENEMYMODE_Catch : ENEMYMODE_Attack_wait);
}

void Zt04A_RunAttackExec(CZakoHumanZT& z, const SZtFighterKit& k)
{
    // Unlike the run to a grab, this one turns and judges the distance even while the appear delay
    // lasts, so a player within reach is answered before the run starts.
    z.TurnToPlayerForward(0, 0, ZT_FORWARD_RUN);
    StartRunning(z, k);
    const float d = z.GetDistance(), a = z.GetAttackDist();
    // Three zones: too close backs off, the band just inside the reach makes the choice, and the
    // rest keeps running. If the reach were 30 and the band 10, then 19 would back off, 20 up to
    // just under 30 would choose, and 30 would run on.
    if (d < a - ZT_ATTACK_BAND)
        z.SetMode(ENEMYMODE_Back);
    else if (d >= a) {
        // MayWalk is asked only once the run has begun; otherwise a zako still sitting out its
        // delay could be sent to Wait.
        if (z.m_Zt.flagA && !z.MayWalk())
            z.SetMode(ENEMYMODE_Wait);
    } else {
        z.ZtChoice(true);
    }
}

void Zt04A_NoMoveInit(CZakoHumanZT& z, const SZtFighterKit& k)
{
    z.PhasedMotion(k.idle);
    z.Guards(1, 0);
    z.m_RepelPriority = ZT_RANK_FIXED;
}

void Zt04A_NoMoveExec(CZakoHumanZT& z)
{
    z.TurnToPlayer(ZT_TURN, 0);
    // With an appear delay of 0 WaitOver is not asked, so the zako keeps turning on the spot until
    // something else changes its state.
    if (z.m_AppearDelay > 0.0f && z.WaitOver()) {
        z.SetMode(ENEMYMODE_Walk);
        if (z.m_Mount.m_bRide)
            z.MountAlight();
    }
}

void Zt04A_AmbushInit(CZakoHumanZT& z, const SZtFighterKit& k)
{
    z.PhasedMotion(k.idle);
    z.m_RepelPriority = ZT_RANK_FIXED;
}

void Zt04A_AmbushExec(CZakoHumanZT& z)
{
    // Nothing happens until the zako is inside the narrow front angle of the camera. Then it
    // leaves the ambush in the same call, to attack if the manager grants it and otherwise to
    // wait.
    if (!z.IsFrontCamera(ZT_NARROW_HALF_ANGLE, 1))
        return;
    z.SetMode(pEnemyMgr && pEnemyMgr->GetAttackPermission(&z, 0, 0) ? ENEMYMODE_Attack : ENEMYMODE_Wait);
}

// ---- The class ----

CZT04AAI::CZT04AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot) : CZakoHumanZT(parent, record, slot)
{
    m_Capsule.radius = ZT_BODY_RADIUS;
    m_ShadowBaseSize = ZT_SHADOW_SIZE;
    // Bit 0 must start clear, or the door states would take their motion for already started and
    // skip it.
    m_Zt.flagsWord = 0;
    // Paired with Switch_Exit in the destructor.
    Switch_Init();
}

CZT04AAI::~CZT04AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZT04AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZt04ASet, state))
        return h;
    return CZakoHumanZT::GetStateHandler(state);
}

void CZT04AAI::ColliHitMsg(HitMsgParam* msg)
{
    // Opening a door or riding along it cannot be hurt; at a sliding door a shot only
    // restarts the state (its motion plays on).
    if (m_State == ZT04A_DOOR_OPEN || m_State == ZT04A_DRIVE)
        return;
    if (m_State == ZT04A_SLIDEDOOR) {
        SetState(ZT04A_SLIDEDOOR, STATELV_NORMAL);
        return;
    }
    // The base handles the hit before the pull is restarted, because the exit of SHUTTER_DOWN
    // reads m_HP to tell a broken pull from an interrupted one.
    CZakoHumanZT::ColliHitMsg(msg);
    // The pull goes on from where it was, unless the hit asked for more.
    if (m_State == ZT04A_SHUTTER_DOWN)
        SetState(ZT04A_SHUTTER_DOWN, STATELV_NORMAL);
}

int CZT04AAI::Change_WaitMode() { return SetState(ZT04A_WAIT, STATELV_NORMAL); }
int CZT04AAI::Change_WalkMode() { return SetState(ZT04A_APPROACH, STATELV_NORMAL); }
int CZT04AAI::Change_RunMode() { return SetState(ZT04A_RUN, STATELV_NORMAL); }
int CZT04AAI::Change_BackMode() { return SetState(ZT04A_BACKCAMERA, STATELV_NORMAL); }
int CZT04AAI::Change_Attack_waitMode() { return SetState(ZT04A_ATTACK_WAIT, STATELV_NORMAL); }
int CZT04AAI::Change_AttackMode() { return SetState(ZT04A_ATTACK, STATELV_NORMAL); }
int CZT04AAI::Change_LynchMode() { return SetState(ZT04A_LYNCH, STATELV_NORMAL); }

int CZT04AAI::Change_ThrowMode() { return ThrowMode(ZT04A_THROW); }
int CZT04AAI::Change_CatchMode() { return CatchMode(ZT04A_TSUKAMI_JUMP); }

// ---- 379 WAIT, 381 APPROACH, 382 BACKCAMERA, 384 ATTACK_WAIT, 387 RUN ----

void CZT04AAI::ZT04A_WAIT_Init() { Zt04A_IdleInit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_WAIT_Exec() { WaitDecision(); }
void CZT04AAI::ZT04A_WAIT_Exit() { Zt04A_WaitExit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_APPROACH_Init() { Zt04A_ApproachInit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_APPROACH_Exec() { ApproachDecision(); }
void CZT04AAI::ZT04A_BACKCAMERA_Init() { Zt04A_BackInit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_BACKCAMERA_Exec() { BackDecision(); }
void CZT04AAI::ZT04A_ATTACK_WAIT_Init() { Zt04A_AttackWaitInit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_ATTACK_WAIT_Exec() { AttackWaitDecision(); }
void CZT04AAI::ZT04A_ATTACK_WAIT_Exit() { Zt04A_AttackWaitExit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_RUN_Init() { Zt04A_RunInit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_RUN_Exec() { Zt04A_RunExec(*this); }
void CZT04AAI::ZT04A_Running_Exit() { Zt04A_RunExit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_RUN_TSUKAMI_Init() { Zt04A_RunStartInit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_RUN_TSUKAMI_Exec() { Zt04A_RunTsukamiExec(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_RUN_ATTACK_Exec() { Zt04A_RunAttackExec(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_NOMOVE_Init() { Zt04A_NoMoveInit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_NOMOVE_Exec() { Zt04A_NoMoveExec(*this); }
void CZT04AAI::ZT04A_MACHIBUSE_Init() { Zt04A_AmbushInit(*this, g_Zt04A_Kit); }
void CZT04AAI::ZT04A_MACHIBUSE_Exec() { Zt04A_AmbushExec(*this); }
// SHUTTER_WAIT, DOOR_OPEN and DRIVE use this, so they do not end by themselves and have to be
// moved on from outside their exec.
void CZT04AAI::ZT04A_Nothing_Exec() {}

// ---- 380 LYNCH ----

void CZT04AAI::ZT04A_LYNCH_Init()
{
    OwnMotion(ZT04A_MOT_LYNCH_START, 1, true);
    m_RepelPriority = ZT_RANK_FIXED;
    m_Zt.flagA = 1;  // the next motion strikes
    m_Zt.step = 0;
    m_Zt.flagC = 0;
    TurnToPlayer(0x8000, 0);
    // Floor snapping and background collision stay off for the whole state, and the exit turns
    // both on again.
    m_bFloorSnap = 0;
    m_bBgColi = 0;
}

void CZT04AAI::ZT04A_LYNCH_Exec()
{
    // Step 0 is the frozen start motion. Step 1 then alternates strike and rest, with flagA
    // telling which is playing, and has no way out of its own. flagC means frozen in step 0 and
    // damage dealt in step 1, which is why it is cleared between them.
    if (m_Zt.step == 0) {
        // Frozen from the second frame until the players look its way.
        if (m_Zt.flagC && IsFrontCamera(ZT_NARROW_HALF_ANGLE, 1))
            m_bStop = 0;
        // This stands below the release test, so a call that freezes the motion cannot also free
        // it. flagC stays set after the release, which keeps the motion from being frozen again.
        if (!m_Zt.flagC && m_StateTimer > 0.0f) {
            HoldMotion(true);
            m_Zt.flagC = 1;
        }
        if (m_bEnded) {
            OwnMotion(ZT04A_MOT_LYNCH_STRIKE, 0, true);
            m_Zt.flagC = 0;
            m_Zt.step = 1;
        }
        return;
    }
    if (m_Zt.flagA) {
        // The test is "at or past" the frame because frame numbers may skip the exact value, and
        // flagC keeps it to one hit per strike. Were the frame 10, a step from 9.5 to 11 would hit
        // at 11 and not again at 12.
        if (GetFrameNo() >= ZT04A_LYNCH_FRAME && !m_Zt.flagC) {
            m_Zt.flagC = 1;
            EnemyMgr_SetPlayerDamage(2, 17, this);
        }
        if (m_bEnded) {
            OwnMotion(ZT04A_MOT_LYNCH_REST, 0, true);
            m_Zt.flagA = 0;
        }
        return;
    }
    if (m_bEnded) {
        OwnMotion(ZT04A_MOT_LYNCH_STRIKE, 0, true);
        // Clearing flagC lets the next strike deal its damage again.
        m_Zt.flagC = 0;
        m_Zt.flagA = 1;
    }
}

void CZT04AAI::ZT04A_LYNCH_Exit()
{
    m_RepelPriority = ZT_RANK_NORMAL;
    m_bFloorSnap = 1;
    m_bBgColi = 1;
}

// ---- 383 ATTACK ----

void CZT04AAI::ZT04A_ATTACK_Init()
{
    // The low random bit picks blow 0 or 1. The step then indexes both the motion and the hit
    // frame tables, so their entries must stay in the same order.
    m_Zt.step = int32_t(ZellRandomStep(&_zell_random_seed_int) & 1u);
    OwnMotion(ZT04A_MOT_BLOW[m_Zt.step], 1, false);
    TurnToPlayer(ZT_TURN, 0);
    // flagA goes to both BlowBegin and BlowLands as the mark of this blow, so nothing else in this
    // state may use it.
    BlowBegin(m_Zt.flagA);
}

void CZT04AAI::ZT04A_ATTACK_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    const int v = m_Zt.step;
    // The overhead blow falls on either player, the swing on the nearer one.
    BlowLands(m_Zt.flagA, ZT04A_BLOW_FRAME[v], v == 0 ? -3 : -2);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Back);
}

void CZT04AAI::ZT04A_ATTACK_Exit()
{
    BlowEnd();
}

// ---- 385 TSUKAMI_JUMP, 386 TSUKAMI ----

void CZT04AAI::ZT04A_TSUKAMI_JUMP_Init()
{
    OwnMotion(ZT04A_MOT_JUMP, 1, false);
    m_Zt.flagsWord = 0;
    m_Zt.flagA = 0;
    ZtNeighbours()->ShakeOffset(ShakeOffset(kGrabOffsetZ));
}

void CZT04AAI::ZT04A_TSUKAMI_JUMP_Exec()
{
    OffsetOnce(*this, kGrabOffsetZ);
    HandShake(kGrabShake, kGrabShakeMirrored);
    ZtNeighbours()->ShakeCalcType();
    if (!m_bEnded) {
        // flagA makes the guard go up once, partway through the jump. The exit lowers it whether
        // or not it was raised.
        if (GetFrameNo() > ZT04A_JUMP_GUARD_FRAME && !m_Zt.flagA) {
            m_Zt.flagA = 1;
            Guards(1, 0);
        }
        return;
    }
    // Reached only when the jump motion has ended, so the catch is not decided in mid-jump.
    CatchOrWait(12, 20.0f, ZT04A_TSUKAMI);
}

void CZT04AAI::ZT04A_TSUKAMI_JUMP_Exit()
{
    // The exception here is the hold state, not the jump: a grab that succeeded goes on into
    // TSUKAMI.
    ReleaseUnless(ZT04A_TSUKAMI);
    Guards(0, 0);
}

void CZT04AAI::ZT04A_TSUKAMI_Init()
{
    OwnMotion(ZT04A_MOT_HOLD, 0, false);
    m_Zt.step = 0;
    HandShake(kGrabShake, kGrabShakeMirrored);
    ZtNeighbours()->ShakeCalcType();
    m_RepelPriority = ZT_RANK_FIXED;
    // In the hold, flagA marks the damage as dealt, flagB the squeeze shake as sent and flagC the
    // first hand shake as sent.
    m_Zt.flagA = m_Zt.flagB = m_Zt.flagC = 0;
    m_Zt.flagsWord = 0;
    ZtNeighbours()->ShakeOffset(ShakeOffset(kGrabOffsetZ));
    Guards(1, 0);
}

void CZT04AAI::ZT04A_TSUKAMI_Exec()
{
    ZtNeighbours()->ShakeCalcType();
    OffsetOnce(*this, kGrabOffsetZ);
    if (m_Zt.step == 0) {
        if (!m_Zt.flagC) {
            m_Zt.flagC = 1;
            HandShake(kGrabShake, kGrabShakeMirrored);
        }
        if (m_bEnded) {
            OwnMotion(ZT04A_MOT_SQUEEZE, 0, false);
            m_Zt.step = 1;
        }
        return;
    }
    // The damage and the release of the catch come together, once. The squeeze motion then plays
    // on until its near end without holding the catch.
    if (GetFrameNo() >= ZT04A_SQUEEZE_FRAME && !m_Zt.flagA) {
        m_Zt.flagA = 1;
        EnemyMgr_SetPlayerDamage(2, 13, this);
        ReleaseCatch();
    }
    if (GetFrameNo() >= ZT04A_SQUEEZE_SHAKE_FRAME && !m_Zt.flagB) {
        m_Zt.flagB = 1;
        ZtNeighbours()->HandShakeRate(kSqueezeShake);
        // Returning here puts off the near-end test to the next call, so the shake and the change
        // to Wait do not fall in the same one.
        return;
    }
    if (m_bNearEnd) {
        Guards(0, 0);
        SetMode(ENEMYMODE_Wait);
    }
}

void CZT04AAI::ZT04A_TSUKAMI_Exit() { SqueezeExit(); }

// ---- 388 THROW ----

void CZT04AAI::ZT04A_THROW_Init()
{
    m_Zt.step = 0;
    OwnMotion(ZT04A_MOT_JUMP, 1, true);
    m_Zt.flagA = m_Zt.flagB = 0;
    m_CamWeight = ZT_ATTACK_CAMERA_WEIGHT;
    m_RepelPriority = ZT_RANK_FIXED;
    ZakoHumanNeighbours()->PreThrowPlayer(2, 180.0f, 180.0f);
    // Clearing the word makes the first exec send the throw's offset again through OffsetOnce.
    m_Zt.flagsWord = 0;
    ZtNeighbours()->ShakeOffset(ShakeOffset(kThrowOffsetZ));
}

void CZT04AAI::ZT04A_THROW_Exec()
{
    OffsetOnce(*this, kThrowOffsetZ);
    HandShake(kGrabShake, kGrabShakeMirrored);
    // The steps run jump, hold, throw, each starting when the motion before it has ended. flagA
    // raises the guard once during the jump.
    switch (m_Zt.step) {
    case 0:
        if (m_bEnded) {
            OwnMotion(ZT04A_MOT_HOLD, 0, true);
            m_Zt.step = 1;
        } else if (GetFrameNo() > ZT04A_THROW_GUARD_FRAME && !m_Zt.flagA) {
            m_Zt.flagA = 1;
            Guards(1, 0);
        }
        break;
    case 1:
        if (m_bEnded) {
            OwnMotion(ZT04A_MOT_THROW, 0, true);
            ZakoHumanNeighbours()->ThrowPlayer(2, 60, 18);
            m_Zt.step = 2;
        }
        break;
    default:
        // The throw does not pick a next mode itself. It asks the manager for the lynch on each
        // call from the near end until the state changes, and without a manager it stays here.
        if (m_bNearEnd && pEnemyMgr)
            pEnemyMgr->LetsLynch(this, 4);
        break;
    }
}

void CZT04AAI::ZT04A_THROW_Exit() { ThrowExit(); }

// ---- 389-392 the shutter and door waits ----

void CZT04AAI::ScriptedInit(int motion)
{
    // Background collision is off while the scripted motion moves the zako by the shutter or door.
    // ZT04A_Scripted_Exit restores it along with the rank; guards are not touched by either.
    m_bBgColi = 0;
    OwnMotion(motion, 0, false);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT04AAI::ZT04A_SHUTTER_WAIT_REL_Init() { ScriptedInit(ZT04A_MOT_SHUTTER_REL); }

void CZT04AAI::ZT04A_SHUTTER_WAIT_REL_Exec()
{
    if (m_bEnded)
        SetMode(ENEMYMODE_Wait);
}

void CZT04AAI::ZT04A_SHUTTER_WAIT_UP_Init() { ScriptedInit(ZT04A_MOT_SHUTTER_UP); }
void CZT04AAI::ZT04A_DOOR_OPEN_CLOSE_Init() { ScriptedInit(ZT04A_MOT_DOOR_OPEN_CLOSE); }

void CZT04AAI::ZT04A_DOOR_OPEN_CLOSE_Exec()
{
    if (m_bEnded)
        SetState(ZT04A_NOMOVE, STATELV_NORMAL);
}

void CZT04AAI::ZT04A_DOOR_OPEN_OPEN_Init() { ScriptedInit(ZT04A_MOT_DOOR_OPEN_OPEN); }

void CZT04AAI::ZT04A_Walk_NearEnd_Exec()
{
    // Shared by SHUTTER_WAIT_UP, DOOR_OPEN_OPEN and SLIDEDOOR, which all walk off shortly before
    // their motion ends.
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZT04AAI::ZT04A_Scripted_Exit()
{
    m_bBgColi = 1;
    m_RepelPriority = ZT_RANK_NORMAL;
}

// ---- 397 SHUTTER_WAIT ----

void CZT04AAI::ZT04A_SHUTTER_WAIT_Init()
{
    m_bBgColi = 0;
    Guards(1, 1);
    OwnMotion(ZT04A_MOT_SHUTTER_WAIT, 0, false);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT04AAI::ZT04A_SHUTTER_WAIT_Exit()
{
    m_bBgColi = 1;
    m_RepelPriority = ZT_RANK_NORMAL;
    Guards(0, 0);
}

// ---- 398 SHUTTER_DOWN ----

void CZT04AAI::ZT04A_SHUTTER_DOWN_Init()
{
    m_bBgColi = 0;
    // A negative count means the pull has not begun. Later entries find it at 0 or more and keep
    // the count and the saved place, so a hit costs no progress.
    if (m_Zt.pulls < 0) {
        // The first pull: from here on the stage goes the other way unless it ends.
        m_Zt.resume = 0.0f;
        m_Zt.pulls = 0;
        OwnMotion(ZT04A_MOT_PULL, 0, false);
        m_Zt.finished = 0;
        ZtNeighbours()->RouteBranch(ZT04A_ROUTE_PULLING);
        // Starts as already played, so the landing sound stays silent until the end motion has
        // shown a frame below its mark.
        m_Zt.sound = 1;
    } else {
        // Takes the motion up at the place the exit saved. Hit 0.4 of the way into the second
        // pull, the zako returns to that same place with one pull still counted.
        ChangeMotion(ZT04A_MOT_PULL, 1, m_Zt.resume, 1.0f, -1);
    }
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT04AAI::ZT04A_SHUTTER_DOWN_Exec()
{
    if (!m_Zt.finished) {
        if (!m_bEnded)
            return;
        // If three pulls were needed, the ends of the first and second would start the motion over
        // and the end of the third would go on to the closing motion.
        if (++m_Zt.pulls < ZT04A_PULLS) {
            OwnMotion(ZT04A_MOT_PULL, 0, false);
            return;
        }
        // Once this is set, the exit no longer treats a death as a broken pull, and the calls
        // below report success in its place.
        m_Zt.finished = 1;
        OwnMotion(ZT04A_MOT_PULL_END, 0, false);
        ZtNeighbours()->RouteBranch(ZT04A_ROUTE_PULLED);
        ArticleMgr_MessageArticleFromID(ZT04A_SHUTTER_ARTICLE, ZT04A_SHUTTER_DOWN_MESSAGE, 0);
        ZakoHumanNeighbours()->SePlay(ZT04A_SE_PULLED);
        return;
    }
    // Low frames arm the sound and the first frame at or past the mark plays it. With a mark of
    // 20, frame 8 arms it, 21 plays it and 22 is silent.
    if (GetFrameNo() < ZT04A_PULL_SOUND_FRAME) {
        m_Zt.sound = 0;
    } else if (!m_Zt.sound) {
        m_Zt.sound = 1;
        ZakoHumanNeighbours()->SePlay(ZT04A_SE_SHUTTER_LANDS);
    }
    if (m_bEnded)
        Vanish();
}

void CZT04AAI::ZT04A_SHUTTER_DOWN_Exit()
{
    m_bBgColi = 1;
    // The exit also runs when a hit merely restarts the state, so the shutter is told of a broken
    // pull only if the hit points are gone and the pulls were unfinished.
    if (!m_Zt.finished && m_HP <= 0.0f) {
        ArticleMgr_MessageArticleFromID(ZT04A_SHUTTER_ARTICLE, ZT04A_SHUTTER_BROKEN_MESSAGE, 0);
        ZakoHumanNeighbours()->SePlay(ZT04A_SE_PULL_BROKEN);
    }
    // Has to be read here, while the pull motion is still the current one; the next init resumes
    // from it.
    m_Zt.resume = GetFramePer();
    m_RepelPriority = ZT_RANK_NORMAL;
}

// ---- 399 DOOR_OPEN, 400 SLIDEDOOR, 401 DRIVE ----

void CZT04AAI::ZT04A_DOOR_OPEN_Init()
{
    // Guards and collision are set on each entry because the exit gave them back. The motion sits
    // behind bit 0, so entering again lets it play on.
    Guards(1, 1);
    m_bBgColi = 0;
    if (!(m_Zt.flagsWord & 1)) {
        m_Zt.flagsWord |= 1;
        OwnMotion(ZT04A_MOT_DOOR_OPEN, 0, false);
        m_RepelPriority = ZT_RANK_FIXED;
    }
}

void CZT04AAI::ZT04A_DOOR_OPEN_Exit()
{
    m_bBgColi = 1;
    Guards(0, 0);
    m_RepelPriority = ZT_RANK_NORMAL;
}

void CZT04AAI::SlideInit(int motion)
{
    // Restarted by a shot, the door motion plays on.
    if (!(m_Zt.flagsWord & 1)) {
        m_Zt.flagsWord |= 1;
        OwnMotion(motion, 0, false);
    }
    // These stay outside the test above: a shot at the sliding door runs the exit, which undoes
    // all three, and they must be set again without restarting the motion.
    m_RepelPriority = ZT_RANK_FIXED;
    Guards(1, 1);
    m_bBgColi = 0;
}

void CZT04AAI::ZT04A_SLIDEDOOR_Init() { SlideInit(ZT04A_MOT_SLIDEDOOR); }
void CZT04AAI::ZT04A_DRIVE_Init() { SlideInit(ZT04A_MOT_DRIVE); }

void CZT04AAI::ZT04A_SLIDEDOOR_Exit()
{
    // Bit 0 of flagsWord is left set on purpose of the restart: clearing it here would make a shot
    // play the door motion from its beginning.
    Guards(0, 0);
    m_RepelPriority = ZT_RANK_NORMAL;
    m_bBgColi = 1;
}
