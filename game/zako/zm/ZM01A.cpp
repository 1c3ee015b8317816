/*
 * Runs the animal as a state machine: the wander picks a leap target and asks for the attack,
 * which goes through ready, leap, bite and fall and then back to the wander. m_JumpStart and
 * m_JumpTarget carry the leap between those states, and the height of m_JumpStart is also the
 * floor that the fall and an airborne death drop to. m_bJump, set at take-off and cleared by the
 * wander, tells the death which of its two endings to play.
 */
#include "game/zako/zm/ZM01A.h"

#include <algorithm>

#include "game/enemy/Difficulty.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "kf_varn/KfMath.h"

namespace {

using C = CZM01AAI;

constexpr SEnemyStateRow<CZM01AAI> kZm01AStates[] = {
    {ZM01A_WAIT, {&C::ZM01A_WAIT_Init, &C::ZM01A_WAIT_Exec, nullptr}},
    {ZM01A_DEAD, {&C::ZM01A_DEAD_Init, &C::ZM01A_DEAD_Exec, nullptr}},
    {ZM01A_APPEAR_A, {&C::ZM01A_APPEAR_A_Init, &C::ZM01A_APPEAR_A_Exec, &C::ZM01A_APPEAR_A_Exit}},
    {ZM01A_APPEAR_B, {nullptr, &C::State_Nothing, nullptr}},
    {ZM01A_ATTACK_READY, {&C::ZM01A_ATTACK_READY_Init, &C::ZM01A_ATTACK_READY_Exec, &C::ZM01A_ATTACK_READY_Exit}},
    {ZM01A_ATTACK_JUMPING, {&C::ZM01A_ATTACK_JUMPING_Init, &C::ZM01A_ATTACK_JUMPING_Exec, &C::ZM01A_ATTACK_Exit}},
    {ZM01A_ATTACK_CATCHING,
     {&C::ZM01A_ATTACK_CATCHING_Init, &C::ZM01A_ATTACK_CATCHING_Exec, &C::ZM01A_ATTACK_Exit}},
    {ZM01A_ATTACK_FALLING,
     {&C::ZM01A_ATTACK_FALLING_Init, &C::ZM01A_ATTACK_FALLING_Exec, &C::ZM01A_ATTACK_FALLING_Exit}},
};
static_assert(EnemyStateRows_Span(kZm01AStates, ZM01A_WAIT, ZM01A_ATTACK_FALLING));
const auto kZm01ATable = EnemyStateHandlers_Of(kZm01AStates);
const SEnemyStateSet kZm01ASet = {ZM01A_WAIT, int32_t(kZm01ATable.size()), kZm01ATable.data()};

constexpr float kRunStart = 0.99f;
constexpr float kDeadSpeed = 1.5f;
constexpr float kDeadKnock = -0.8f;
constexpr int kSpinRange = 768;
constexpr float kFallBack = 0.5f;
constexpr float kReadyStride = 0.8f;
constexpr int kRowTurn = 1024;
constexpr float kFarWeight = 12.0f;
constexpr int kDeadEffectFlags = 14;

float Step() { return FrameRateMgr_GetDiffByVcntf(); }

} // namespace

CZM01AAI::CZM01AAI(MlTask* parent, SEnemyCreateParam* param, CZakoBase** slot) : CZakoSmallAnimal(parent, param, slot)
{
    m_Home = m_Pos;
    m_MoveMode = 1;
    m_Rows.m_pTable = g_ZM01AAI_DirTable;
    m_Rows.Load(&g_ZM01AAI_DirTable[int(float(ZM_DIR_ROWS) * ZellRandomF())]);
    m_Capsule.radius = ZM01A_BODY_RADIUS;
    m_FamilyWord = ZAKO_REPEL_SOFT;
    m_JumpStart = m_JumpTarget = KfPoint(0.0f, 0.0f, 0.0f);
    m_Knock = KfPoint(0.0f, 0.0f, 0.0f);
    m_SpinSpeed = 0;
    m_Speed = Difficulty_GetSmallAnimalSpeed();
    m_ForwardSpeed = m_Speed * ZM01A_FORWARD;
    // Zero for the first state's Init to read (a leap's Init picks its motions by the
    // variant); the create record's values come after it.
    m_AppearRate = m_AppearDuration = m_AppearDelayLeft = 0.0f;
    m_bBiteVariant = 0;
    // Run here and not in a base constructor, where a virtual call would not yet reach this
    // class's GetStateHandler; the destructor calls Switch_Exit itself for the same reason.
    Switch_Init();
    // Cleared again: an animal created ready to attack bites with the first set of
    // motions whatever that Init drew.
    m_bBiteVariant = 0;
    m_OnScreenTime = m_OffScreenTime = 0.0f;
    m_StuckTime = 0.0f;
    m_AppearDuration = m_TurnDelay;
    // The rate lies between 0.85 and 1.15 and drives both appearance timers and the stride, so a
    // faster animal arrives sooner but covers the same distance.
    m_AppearRate = 0.85f + 0.3f * ZellRandomF();
    m_AppearDelayLeft = m_AppearDelay;
}

CZM01AAI::~CZM01AAI() { Switch_Exit(); }

const SEnemyStateHandler* CZM01AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZm01ASet, state))
        return h;
    return CZakoSmallAnimal::GetStateHandler(state);
}

int CZM01AAI::Change_WaitMode() { return SetState(ZM01A_WAIT, STATELV_NORMAL); }
int CZM01AAI::Change_AttackMode() { return SetState(ZM01A_ATTACK_READY, STATELV_NORMAL); }
int CZM01AAI::Change_DeadMode() { return SetState(ZM01A_DEAD, STATELV_DEAD); }

int CZM01AAI::IsJumpAttack(KfVectorNNGL& out)
{
    if (m_State != ZM01A_ATTACK_READY && m_State != ZM01A_ATTACK_JUMPING)
        return 0;
    out = m_JumpTarget;
    return 1;
}

// ---- 521: wander ----

void CZM01AAI::ZM01A_WAIT_Init()
{
    ChangeMotion(ZM01A_MOT_RUN, 1, kRunStart * ZellRandomF(), m_Speed, ZM01A_BANK, 0);
    m_bJump = 0;
    m_FamilyWord = ZAKO_REPEL_SOFT;
}

// Moves along the present facing, then steers by m_MoveMode. The limits leave a gap so that the
// mode does not flicker: straying past 6.5 from home starts the turn back, and wandering resumes
// only inside 4. A run home that ends up past 10 turns again.
void CZM01AAI::ZM01A_WAIT_Exec()
{
    const float step = Step();
    KfVectorNNGL root;
    GetBasePos(root);
    KfVectorNNGL p = root;
    if (m_bWallContact)
        m_StuckTime += step;
    KfVectorNNGL away = root - m_Home;
    away.w = 0.0f;
    const float d = KfGetVectorScalar(&away);
    p += Front() * (m_ForwardSpeed * step);

    if (m_MoveMode == 1) {
        m_Rows.Step(m_Rot.y, kRowTurn, m_Speed, step);
        if (d > ZM01A_STRAY)
            m_MoveMode = 2;
    }
    if (m_MoveMode == 2 && IsActive() && ZakoMini_TurnToward(m_Rot.y, root, m_Home, ZM01A_TURN_K, m_Speed, step))
        m_MoveMode = 3;
    if (m_MoveMode == 2 || m_MoveMode == 3) {
        if (d < ZM01A_HOME)
            m_MoveMode = 1;
        // m_StuckTime adds up wall contact, the wander's included and with breaks between, until
        // it passes 12 here and the animal turns towards home again.
        if (m_StuckTime > ZM01A_STUCK) {
            m_MoveMode = 2;
            m_StuckTime = 0.0f;
        }
        if (m_MoveMode == 3 && d > ZM01A_FAR)
            m_MoveMode = 2;
    }
    SetBasePos(p);

    // The reach is measured from the home point, not from the camera, as d is still the distance
    // to m_Home.
    if (ZakoMiniNeighbours()->CamMode() == CAMCTRL_MODE_ENMLOCK && IsInScreen() && d < ZM01A_ATTACK_REACH) {
        if (!pEnemyMgr || pEnemyMgr->GetAttackPermissionMini(this, 0, 1.0f)) {
            m_JumpStart = root;
            KfVectorNNGL camera = KfPoint(0.0f, 0.0f, 0.0f);
            ZakoMiniNeighbours()->PlayerPosition(2, 1.0f, &camera);
            KfVectorNNGL toward = m_JumpStart - camera;
            toward.w = 0.0f;
            KfNormalizeVector(&toward, &toward);
            // The target lies on the line from the camera to the animal: with the camera at the
            // origin and the animal at (0, 0, 12), it is (0, 0, 5).
            m_JumpTarget = camera + toward * ZM01A_LEAP_SHORT;
            m_JumpTarget.w = 1.0f;
            if (EnemyMgr_CanJumpAttack(this, &m_JumpTarget))
                SetMode(ENEMYMODE_Attack);
        }
        m_CamWeight = 1.0f;
    } else {
        // The weight drops almost at once: 1.0 up to 12, 0.8 at 12.002 and 0.4 from 12.006 on.
        m_CamWeight = d < kFarWeight ? 1.0f : std::max(0.6f - (d - kFarWeight) * 100.0f, 0.0f) + 0.4f;
    }
}

// ---- 522: death ----

void CZM01AAI::ZM01A_DEAD_Init()
{
    ChangeMotion(ZM01A_MOT_RUN, 1, kRunStart * ZellRandomF(), kDeadSpeed, ZM01A_BANK, 1);
    m_Knock = Front() * kDeadKnock;
    m_Knock.y = 0.0f;
    m_CamWeight = 0.01f;
    m_bFloorFollow = 0;
    // Kept as drawn, as the 16-bit word it turns the yaw by: a backward spin is a large
    // forward one, the same turn only at a frame step of 1.
    m_SpinSpeed = (kSpinRange - KfRandomI(2 * kSpinRange)) & 0xFFFF;
    ZakoMiniNeighbours()->Shake(1.0f, 5.0f);
    m_bDeadFade = 1;
    DeathCry();
    SmallJolt();
    SetDeadEffect();
}

void CZM01AAI::Drop()
{
    m_bHidden = 1;
    ZakoEffects()->CreateEffect(ZM01A_EFFECT_SET, 0, &m_DrawMatrix, kDeadEffectFlags);
    SetMode(ENEMYMODE_End);
}

// An animal killed on the ground vanishes in its first frame here; one killed after take-off spins
// and falls to the height it leapt from.
void CZM01AAI::ZM01A_DEAD_Exec()
{
    KfVectorNNGL p;
    GetBasePos(p);
    if (!m_bJump) {
        Drop();
        return;
    }
    m_Rot.y = (m_Rot.y + int(float(m_SpinSpeed) * Step())) & 0xFFFF;
    if (FallTo(m_Knock, m_JumpStart.y, 0.0f))
        Drop();
}

// ---- 523, 524: appearances ----

void CZM01AAI::ZM01A_APPEAR_A_Init()
{
    ChangeMotion(ZM01A_MOT_RUN, 1, kRunStart * ZellRandomF(), m_Speed, ZM01A_BANK, 0);
    m_bBgColi = 1;
    m_bJump = 0;
    m_FamilyWord = ZAKO_REPEL_NONE;
    m_bPushOut = 0;
}

void CZM01AAI::ZM01A_APPEAR_A_Exec()
{
    const float run = Step() * m_AppearRate;
    m_AppearDuration -= run;
    m_AppearDelayLeft -= run;
    // The delay holds back only the walking, while the duration runs from the start: a delay of 20
    // in a duration of 60 leaves about 40 of walking.
    if (m_AppearDelayLeft < 0.0f) {
        KfVectorNNGL p;
        GetBasePos(p);
        p += Front() * (ZM01A_FORWARD * run);
        SetBasePos(p);
    }
    // Contact ends the appearance only when the animal faces into the surface. Facing (0, 0, 1)
    // against a normal of (0, 0, -1) gives -1 and ends it; a wall at its back gives a positive
    // product and is ignored.
    const KfVectorNNGL f = Front();
    if (m_bWallContact && f.x * m_ContactNorm.x + f.y * m_ContactNorm.y + f.z * m_ContactNorm.z < 0.0f)
        SetMode(ENEMYMODE_Wait);
    if (m_AppearDuration <= 0.0f)
        SetMode(ENEMYMODE_Wait);
}

// Home moves to where the appearance ended, so the wander measures its straying from there and not
// from the place of creation.
void CZM01AAI::ZM01A_APPEAR_A_Exit()
{
    m_bPushOut = 1;
    GetBasePos(m_Home);
}

// ---- 525-528: the attack ----

void CZM01AAI::ZM01A_ATTACK_READY_Init()
{
    m_bBiteVariant = ZellRandomI(100) >= 50 ? 1 : 0;
    m_CamWeight = 3.0f;
}

void CZM01AAI::ZM01A_ATTACK_READY_Exec()
{
    const float step = Step();
    KfVectorNNGL root;
    GetBasePos(root);
    KfVectorNNGL p = root + Front() * (m_ForwardSpeed * kReadyStride * step);
    KfVectorNNGL player = root;
    ZakoMiniNeighbours()->PlayerPosition(0, 1.0f, &player);
    if (IsActive() && ZakoMini_TurnToward(m_Rot.y, root, player, ZM01A_TURN_K, m_Speed, step))
        SetState(ZM01A_ATTACK_JUMPING, STATELV_NORMAL);
    SetBasePos(p);
}

void CZM01AAI::ZM01A_ATTACK_READY_Exit()
{
    m_CamWeight = 1.0f;
    m_bBgColi = 1;
}

// The start is taken anew, as the animal has moved since the wander stored it. Floor following and
// background collision go off because the flight sets the position outright each frame.
void CZM01AAI::ZM01A_ATTACK_JUMPING_Init()
{
    ChangeMotion(ZM01A_MOT_JUMP[m_bBiteVariant], 1, 0.0f, 1.0f, ZM01A_BANK, 0);
    m_Main.m_nLoopCount = 1;
    m_CamWeight = 3.0f;
    GetBasePos(m_JumpStart);
    m_bJump = 1;
    m_FamilyWord = ZAKO_REPEL_NONE;
    m_bFloorFollow = m_bBgColi = 0;
}

// A straight line from start to target with half a sine wave on top: 20 frames in, t is 0.5, the
// angle 16384 (a quarter turn) and the rise the full 2.5. Holding t to 1 puts the last frame on
// the target.
void CZM01AAI::ZM01A_ATTACK_JUMPING_Exec()
{
    const float t = std::min(m_StateTimer / ZM01A_LEAP_FRAMES, 1.0f);
    KfVectorNNGL p = m_JumpStart * (1.0f - t) + m_JumpTarget * t;
    p.y += ZM01A_LEAP_HEIGHT * KfSin(int(32768.0f * t));
    p.w = 1.0f;
    if (GetFrameNo() > ZM01A_JUMP_HOLD_FRAME)
        SetFrameNo(ZM01A_JUMP_HOLD_FRAME);
    SetBasePos(p);
    if (t >= 1.0f)
        SetState(ZM01A_ATTACK_CATCHING, STATELV_NORMAL);
}

// Puts both flags back on even between leap and bite, so the Init that follows has to switch them
// off again.
void CZM01AAI::ZM01A_ATTACK_Exit()
{
    m_CamWeight = 1.0f;
    m_bFloorFollow = m_bBgColi = 1;
}

void CZM01AAI::ZM01A_ATTACK_CATCHING_Init()
{
    ChangeMotion(ZM01A_MOT_BITE[m_bBiteVariant], 0, 0.0f, 1.0f, ZM01A_BANK, 0);
    // The Exec waits for m_bEnded, so the motion must come to an end.
    m_Main.m_nLoopCount = 1;
    m_bFloorFollow = 0;
    m_CamWeight = 5.0f;
    m_bBgColi = 0;
}

void CZM01AAI::ZM01A_ATTACK_CATCHING_Exec()
{
    if (!m_Main.m_bEnded)
        return;
    // An animal the players have had more off the screen than on it bites nobody.
    if (m_OnScreenTime > m_OffScreenTime && IsInScreen())
        EnemyMgr_SetPlayerDamage(-2, ZM01A_BITE_KIND, this);
    SetState(ZM01A_ATTACK_FALLING, STATELV_NORMAL);
}

void CZM01AAI::ZM01A_ATTACK_FALLING_Init()
{
    ChangeMotion(ZM01A_MOT_FALL[m_bBiteVariant], 0, 0.0f, 1.0f, ZM01A_BANK, 0);
    m_Main.m_nLoopCount = 1;
    // No sideways knock. m_bJump stays set, so an animal killed during this drop still falls to
    // the ground.
    m_Knock = KfPoint(0.0f, 0.0f, 0.0f);
    m_CamWeight = 0.1f;
    m_bFloorFollow = m_bBgColi = 0;
}

void CZM01AAI::ZM01A_ATTACK_FALLING_Exec()
{
    if (FallTo(m_Knock, m_JumpStart.y, kFallBack))
        SetMode(ENEMYMODE_Wait);
}

void CZM01AAI::ZM01A_ATTACK_FALLING_Exit() { m_bFloorFollow = m_bBgColi = 1; }
