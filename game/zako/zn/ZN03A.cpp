/*
 * Drives a zombie that carries a gas tank in its hand, strikes at close range and throws fire
 * balls. The Change_ methods turn a requested mode into one of the states in the table below,
 * choosing by flags that earlier states left behind: the container flag, the two fire chain flags
 * and the drawn attack variant. An Exec mostly compares the player's distance with a near and a
 * far band and asks for the next mode, while the steps inside an attack go straight to their
 * state. MainOut_Extend then places the tank, steps the two effects and stores the distance that
 * the container walk compares with later.
 */
#include "game/zako/zn/ZN03A.h"

#include <algorithm>

#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/enemy/ZakoMissiles.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/player/PlayerMgr.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

using C = CZN03AAI;
using H = CZakoHuman;

// Ties each state to its Init, Exec and Exit. Several rows share a function, so a change to
// ZN03A_ATTACK2A_Exec, for instance, touches both fire chains, and that function tells them apart
// by m_State.
constexpr SEnemyStateRow<CZN03AAI> kZn03AStates[] = {
    {ZN03A_WAIT, {&C::ZN03A_WAIT_Init, &C::ZN03A_WAIT_Exec, &H::Nothing}},
    {ZN03A_APPROACH, {&C::ZN03A_APPROACH_Init, &C::ZN03A_APPROACH_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_ATTACK, {&C::ZN03A_ATTACK_Init, &C::ZN03A_ATTACK_Exec, &C::ZN03A_CloseAttack_Exit}},
    {ZN03A_ATTACK_WAIT, {&C::ZN03A_ATTACK_WAIT_Init, &C::ZN03A_ATTACK_WAIT_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_BACKCAMERA, {&C::ZN03A_BACKCAMERA_Init, &C::ZN03A_BACKCAMERA_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_BACKTURN, {&C::ZN03A_BACKTURN_Init, &C::ZN03A_BACKTURN_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_END, {&C::ZN03A_END_Init, &H::Nothing, &H::Nothing}},
    {ZN03A_DAMAGE, {&C::ZN03A_DAMAGE_Init, &C::ZN03A_DAMAGE_Exec, &H::Nothing}},
    {ZN03A_DEAD, {&C::ZN03A_DEAD_Init, &H::Dead_Exec, &H::Nothing}},
    {ZN03A_DEAD_BOMB, {&C::ZN03A_DEAD_BOMB_Init, &H::DeadBomb_Exec, &C::ZN03A_DEAD_BOMB_Exit}},
    {ZN03A_DOMINO, {&C::ZN03A_DOMINO_Init, &C::ZN03A_DOMINO_Exec, &H::Domino_Exit}},
    {ZN03A_ATTACK2A_1, {&C::ZN03A_ATTACK2A_1_Init, &C::ZN03A_ATTACK2A_Exec, &C::ZN03A_ATTACK2A_Exit}},
    {ZN03A_ATTACK2B_1, {&C::ZN03A_ATTACK2B_1_Init, &C::ZN03A_ATTACK2B_Exec, &C::ZN03A_ATTACK2B_1_Exit}},
    {ZN03A_ATTACK2C_1, {&C::ZN03A_ATTACK2C_1_Init, &C::ZN03A_ATTACK2C_1_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_ATTACK2A_2, {&C::ZN03A_ATTACK2A_2_Init, &C::ZN03A_ATTACK2A_Exec, &C::ZN03A_ATTACK2A_Exit}},
    {ZN03A_ATTACK2B_2, {&C::ZN03A_ATTACK2B_2_Init, &C::ZN03A_ATTACK2B_Exec, &C::ZN03A_ATTACK2B_2_Exit}},
    {ZN03A_ATTACK2C_2, {&C::ZN03A_ATTACK2C_2_Init, &C::ZN03A_ATTACK2C_2_Exec, &C::ZN03A_ATTACK2C_2_Exit}},
    {ZN03A_ATTACK2D_2, {&C::ZN03A_ATTACK2D_2_Init, &C::ZN03A_ATTACK2D_2_Exec, &C::ZN03A_ATTACK2A_Exit}},
    {ZN03A_ATTACK3A, {&C::ZN03A_ATTACK3A_Init, &C::ZN03A_ATTACK3A_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_ATTACK3B, {&C::ZN03A_ATTACK3B_Init, &C::ZN03A_ATTACK3B_Exec, &C::ZN03A_CloseAttack_Exit}},
    {ZN03A_RUN, {&C::ZN03A_RUN_Init, &C::ZN03A_RUN_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_WAIT_CC, {&C::ZN03A_WAIT_CC_Init, &C::ZN03A_WAIT_CC_Exec, &H::Nothing}},
    {ZN03A_APPROACH_CC, {&C::ZN03A_APPROACH_CC_Init, &C::ZN03A_APPROACH_CC_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_ATTACK_CC, {&C::ZN03A_ATTACK_CC_Init, &C::ZN03A_ATTACK_CC_Exec, &C::ZN03A_CloseAttack_Exit}},
    {ZN03A_ATTACK_WAIT_CC, {&C::ZN03A_ATTACK_WAIT_CC_Init, &C::ZN03A_ATTACK_WAIT_CC_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_BACKCAMERA_CC, {&C::ZN03A_BACKCAMERA_CC_Init, &C::ZN03A_BACKCAMERA_CC_Exec, &C::ZN03A_Rank_Exit}},
    {ZN03A_APPEAR_CONTAINER,
     {&C::ZN03A_APPEAR_CONTAINER_Init, &C::ZN03A_APPEAR_CONTAINER_Exec, &C::ZN03A_APPEAR_Exit}},
    {ZN03A_APPEAR_DASHOUT_L,
     {&C::ZN03A_APPEAR_DASHOUT_L_Init, &C::ZN03A_APPEAR_DASHOUT_L_Exec, &C::ZN03A_APPEAR_Exit}},
    {ZN03A_APPEAR_DASHOUT_R,
     {&C::ZN03A_APPEAR_DASHOUT_R_Init, &C::ZN03A_APPEAR_DASHOUT_R_Exec, &C::ZN03A_APPEAR_Exit}},
    {ZN03A_TEKKOTSU_WAIT, {&C::ZN03A_TEKKOTSU_WAIT_Init, &C::ZN03A_TEKKOTSU_WAIT_Exec, &H::Nothing}},
};
// The set below gives just a first state and a count, so the rows must run from WAIT to
// TEKKOTSU_WAIT in order and without a gap: 199 to 228 makes 30 rows. A new state needs its row at
// its own place.
static_assert(EnemyStateRows_Span(kZn03AStates, ZN03A_WAIT, ZN03A_TEKKOTSU_WAIT));
const auto kZn03ATable = EnemyStateHandlers_Of(kZn03AStates);
// Keeps a pointer into kZn03ATable, so the table must be defined before it and live as long.
const SEnemyStateSet kZn03ASet = {ZN03A_WAIT, int32_t(kZn03ATable.size()), kZn03ATable.data()};

// A hit knocks a zombie that runs at this distance or farther into a run.
constexpr float kAngryDistance = 80.0f;
// The fall: after this state timer the body topples others; from the first the motion
// runs again.
constexpr float kDominoTopple = 8.0f, kDominoRun = 4.0f;
// The area class of a blast's hit part.
constexpr int kBlastRow = 7;
constexpr int kGameEnv = 5;

// The nine floats are end A with its w (0 to 3), end B with its w (4 to 7) and the radius (8). The
// w is written after KfPoint because the assignment of the point would overwrite it.
void TankCapsule(CMissile& m, const float (&cap)[9])
{
    m.m_LocalA = KfPoint(cap[0], cap[1], cap[2]);
    m.m_LocalA.w = cap[3];
    m.m_LocalB = KfPoint(cap[4], cap[5], cap[6]);
    m.m_LocalB.w = cap[7];
    m.m_LocalRadius = cap[8];
}

void Sound(int id) { ZakoHumanNeighbours()->SePlay(id); }

} // namespace

// ---- Creation ----

CZN03AAI::CZN03AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot)
{
    // Raised before the tank exists. If the allocation fails, nothing is held, and MainOut_Extend
    // lowers the flag once Tank() yields null.
    m_bCarrying = 1;
    auto* tank = new (std::nothrow) CMissileGasTank(this);
    if (tank) {
        tank->m_pReference = this;
        tank->m_bShotProof = 0;
        m_Tank.Hold(tank);
    }
    // The lowest bit of the draw, so 0 or 1: 0 leads to ATTACK, 1 to the two-part ATTACK3A and
    // ATTACK3B.
    m_AttackVariant = int32_t(Zn_IntDraw() & 1u);
    m_PrevDistance = GetDistance();
    // A negative value means that no growl is pending; from 0 on the timer counts.
    m_SoundTimer = -1.0f;
    m_Part31HP = ZN03A_PART_HP;
    KfMatrixNNGL root;
    EffectRoot(&root);
    m_pCarryEffect = Missile_StartTrunk(ZN03A_EFFECT_SET, ZN03A_FX_CARRIED, root);
    Switch_Init();
}

CZN03AAI::~CZN03AAI()
{
    Switch_Exit();
    // With the flag down there is nothing left to kill: either END has removed the tank or
    // MainOut_Extend has found it gone.
    if (m_bCarrying)
        m_Tank.Kill();
    // Kill or a death state may have deleted the effects before, so this has to stand repeated
    // calls.
    DeleteEffects();
}

// Own states are looked up first; a state outside this table falls through to the handlers of the
// base class.
const SEnemyStateHandler* CZN03AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn03ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

// The cast holds because the constructor puts a CMissileGasTank into m_Tank and nothing else here
// fills it. The tank can vanish at any time, so callers must test for null.
CMissileGasTank* CZN03AAI::Tank() const { return static_cast<CMissileGasTank*>(m_Tank.Live()); }

int CZN03AAI::InView() { return IsFrontCamera(ZN_VIEW_HALF_ANGLE, 0); }

// ---- Modes ----

int CZN03AAI::Change_WaitMode() { return SetState(m_bContainer ? ZN03A_WAIT_CC : ZN03A_WAIT, STATELV_NORMAL); }
int CZN03AAI::Change_WalkMode()
{
    return SetState(m_bContainer ? ZN03A_APPROACH_CC : ZN03A_APPROACH, STATELV_NORMAL);
}
int CZN03AAI::Change_RunMode() { return SetState(ZN03A_RUN, STATELV_NORMAL); }

// The container flag outranks m_bBackCamera. Without either, the zombie turns round with BACKTURN;
// BACKCAMERA raises m_bBackCamera when one pass backwards was not enough, and later retreats then
// walk backwards too.
int CZN03AAI::Change_BackMode()
{
    const int state = m_bContainer ? ZN03A_BACKCAMERA_CC : m_bBackCamera ? ZN03A_BACKCAMERA : ZN03A_BACKTURN;
    return SetState(state, STATELV_NORMAL);
}

int CZN03AAI::Change_Attack_waitMode()
{
    return SetState(m_bContainer ? ZN03A_ATTACK_WAIT_CC : ZN03A_ATTACK_WAIT, STATELV_NORMAL);
}

// The order of the tests is the priority. A fire chain in progress wins over the container flag
// and the drawn variant, so a zombie interrupted while waiting to throw comes back to that wait
// and not to a strike.
int CZN03AAI::Change_AttackMode()
{
    int state = ZN03A_ATTACK;
    if (m_bFireChain1)
        state = ZN03A_ATTACK2A_1;
    else if (m_bFireChain2)
        state = ZN03A_ATTACK2A_2;
    else if (m_bContainer)
        state = ZN03A_ATTACK_CC;
    else if (m_AttackVariant)
        state = ZN03A_ATTACK3A;
    return SetState(state, STATELV_NORMAL);
}

int CZN03AAI::Change_DamageMode() { return SetState(ZN03A_DAMAGE, STATELV_2); }
int CZN03AAI::Change_DominoMode() { return SetState(ZN03A_DOMINO, STATELV_2); }
int CZN03AAI::Change_DeadMode() { return SetState(ZN03A_DEAD, STATELV_DEAD); }
int CZN03AAI::Change_Dead_bombMode() { return SetState(ZN03A_DEAD_BOMB, STATELV_DEAD); }
int CZN03AAI::Change_EndMode() { return SetState(ZN03A_END, STATELV_DEAD); }

// ---- The tank and the effects ----

void CZN03AAI::MainOut_Extend()
{
    if (m_bCarrying) {
        CMissileGasTank* tank = Tank();
        // A tank removed with every other projectile is as dead as a shot one.
        if (!tank) {
            m_bCarrying = 0;
        } else if (m_State == ZN03A_DEAD && !m_bTankDetached) {
            // The falling tank plays a motion of its own. It gets the body's frame number and
            // matrix at each step, so the two stay together, and it needs the capsule meant for a
            // tank under motion.
            TankCapsule(*tank, m_CapWithMotion);
            KfMatrixNNGL world;
            CalcMatrix(world);
            tank->SetFrame(GetFrameNo(), &world);
        } else {
            // Otherwise the tank sits in the hand: its offset is carried through the hand node's
            // matrix to give the position, and the rotation is taken from the same matrix.
            KfMatrixNNGL hand;
            CEnemyBase::GetNodeMatrix(hand, ZN03A_HAND_NODE);
            const KfVectorNNGL offset = KfPoint(ZN03A_TANK_OFFSET[0], ZN03A_TANK_OFFSET[1], ZN03A_TANK_OFFSET[2]);
            KfVectorNNGL at;
            KfCalcPoint(&at, &hand, &offset);
            KfMatrixNNGL turn = hand;
            // The translation is taken out of a copy, since the quaternion needs the rotation
            // alone and the position has been worked out already.
            KfUnitMatrixTranslation(&turn);
            KfQuaternionNNGL handRot, xTurn, rot;
            KfMatrixToQuaternion(&handRot, &turn);
            const KfVectorNNGL xAxis = KfDirection(1.0f, 0.0f, 0.0f);
            KfCreateQuaternion(&xTurn, &xAxis, ZN03A_TANK_TURN_X);
            KfMulQuaternion(&rot, &xTurn, &handRot);
            // Undoes what the falling branch sets up: the capsule for a tank without motion, no
            // motion attached, and a matrix built from the position and rotation given here.
            TankCapsule(*tank, m_CapWithOutMotion);
            tank->DetachMotion();
            tank->m_Pos = at;
            tank->m_Rot = rot;
            tank->m_MatrixMode = MISSILE_MATRIX_BUILD;
        }
        if (tank) {
            // The tank follows the body's colour offset and fade, so both tint and vanish
            // together.
            for (int i = 0; i < 3; ++i)
                tank->m_ColorOffset[i] = m_ColorAdd[i];
            tank->m_Fade = m_DrawFade;
        }
    }

    KfMatrixNNGL root;
    EffectRoot(&root);
    Missile_StepTrunk(m_pCarryEffect, root);
    if (m_pStateEffect) {
        Missile_StepTrunk(m_pStateEffect, root);
        // The growl comes ZN03A_SOUND_DELAY after the special idle began, and once only, because
        // the timer goes back to -1. It counts only while a state effect exists.
        if (m_SoundTimer >= 0.0f) {
            m_SoundTimer += FrameRateMgr_GetDiffByVcntf();
            if (m_SoundTimer >= ZN03A_SOUND_DELAY) {
                m_SoundTimer = -1.0f;
                Sound(ZN03A_SE_GROWL);
            }
        }
    }
    // Stored after the tank and the effects, as the distance that MayWalkOn subtracts at its next
    // call.
    m_PrevDistance = GetDistance();
}

void CZN03AAI::Draw_Extend()
{
    Missile_DrawTrunk(m_pCarryEffect, true);
    Missile_DrawTrunk(m_pStateEffect, true);
}

void CZN03AAI::Post()
{
    // A pause skips the effects' post step.
    if (Missile_Paused())
        return;
    Missile_PostTrunk(m_pCarryEffect);
    Missile_PostTrunk(m_pStateEffect);
}

void CZN03AAI::Kill()
{
    DeleteEffects();
    CZakoBase::Kill();
}

void CZN03AAI::EffectRoot(KfMatrixNNGL* out) { CEnemyBase::GetNodeMatrix(*out, ZN03A_EFFECT_NODE); }

void CZN03AAI::DeleteEffects()
{
    Missile_DeleteTrunk(m_pCarryEffect);
    Missile_DeleteTrunk(m_pStateEffect);
}

// There is a single slot, so the running effect is deleted before the next one starts. The sound
// timer is left alone: the caller must set it, to 0 for a growl to follow or to -1 to drop one
// still pending from the special idle.
void CZN03AAI::RestartStateEffect(int effect)
{
    Missile_DeleteTrunk(m_pStateEffect);
    KfMatrixNNGL root;
    EffectRoot(&root);
    m_pStateEffect = Missile_StartTrunk(ZN03A_EFFECT_SET, effect, root);
}

void CZN03AAI::TankShootable()
{
    if (!m_bCarrying)
        return;
    if (CMissileGasTank* tank = Tank())
        tank->m_bShotProof = 0;
}

// The flag keeps MainOut_Extend on its hand branch even in the DEAD state. DEAD_Init lowers it
// again, so a zombie that was hurt earlier still drops its tank with the falling motion.
void CZN03AAI::DetachTank()
{
    if (!m_bCarrying)
        return;
    if (CMissileGasTank* tank = Tank())
        tank->DetachMotion();
    m_bTankDetached = 1;
}

// ---- Hits ----

void CZN03AAI::ColliHitMsg(HitMsgParam* msg)
{
    // Shots at this one part are handled here while it has hit points; other messages, and shots
    // at it once it is broken, go to the base class.
    if (msg->m_MsgKind != HITMSG_SHOT || msg->m_PartCode != ZN03A_PART || m_Part31HP <= 0.0f) {
        CZakoHumanZN::ColliHitMsg(msg);
        return;
    }
    // A shot costs one point whatever its strength, and the shooter scores for it, the breaking
    // shot included.
    m_Part31HP -= 1.0f;
    PlMgr_SendMessage(msg->m_Owner, 0, ZN03A_PART_POINTS, 0);
    if (m_Part31HP > 0.0f) {
        Sound(ZN03A_SE_PART);
    } else {
        // The part is broken: its node is hidden in each display object present.
        for (HyObject3D* o : m_pDispObj)
            if (o)
                o->SetNodeHide(ZN03A_PART_NODE, 1);
        // In the second fire chain the zombie is not toppled but takes ordinary damage, after
        // which DAMAGE_Exec resumes the chain. With m_bNoDeadByShot set it does not react beyond
        // losing the part.
        if (m_bFireChain2) {
            if (!m_bNoDeadByShot) {
                SetMode(ENEMYMODE_Damage);
                // The base handler is bypassed on this path, so the hit part is recorded here;
                // DAMAGE_Exec reads it to tell a blast from a shot.
                m_LastHitPart = ZN03A_PART;
            }
        } else {
            SetMode(ENEMYMODE_Domino);
        }
    }
    // Blood needs a position and a normal, which a message marked m_bNoPoint does not offer.
    if (!msg->m_bNoPoint) {
        KfVectorNNGL pos = KfPoint(msg->m_Pos[0], msg->m_Pos[1], msg->m_Pos[2]);
        KfVectorNNGL normal = KfPoint(msg->m_Norm[0], msg->m_Norm[1], msg->m_Norm[2]);
        (void)BloodEffect_Make(ZN03A_PART_BLOOD, pos, normal, 1.0f);
    }
}

// ---- What the states share ----

void CZN03AAI::ChangeOwnMotion(int motion, unsigned link, float start, float speed)
{
    ChangeMotion(motion, link, start, speed, ZN03A_BANK, 1);
}

// One float draw; below the threshold a second one places the idle's start.
void CZN03AAI::RandomIdle(float threshold)
{
    // A higher threshold makes the special idle rarer: were it 0.8, a draw of 0.85 would give the
    // special idle with its effect and growl, a draw of 0.3 the plain one. The plain idle leaves
    // an earlier state effect and its timer running.
    if (ZellRandomF() >= threshold) {
        ChangeOwnMotion(ZN03A_MOT_SPECIAL_IDLE, 1, 0.0f, 1.0f);
        RestartStateEffect(ZN03A_FX_SPECIAL_IDLE);
        m_SoundTimer = 0.0f;
        return;
    }
    ChangeOwnMotion(ZN03A_MOT_IDLE, 1, Zn_RandomPhase(), 1.0f);
}

// The wait is the base plus two scaled draws, which favours middling waits over extreme ones:
// draws of 0.25 and 0.5 give the base plus 0.75 of ZN03A_FIRE_WAIT_DRAW. Separate statements fix
// the order in which the random numbers are taken.
void CZN03AAI::DrawFireWait()
{
    const float u1 = ZellRandomF();
    const float u2 = ZellRandomF();
    m_FireWait = ZN03A_FIRE_WAIT_BASE + ZN03A_FIRE_WAIT_DRAW * u1 + ZN03A_FIRE_WAIT_DRAW * u2;
}

int CZN03AAI::Permission() { return Zn_AttackPermission(*this, 0); }

void CZN03AAI::AttackOrWait() { SetMode(Permission() ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait); }

// The container walk goes on while it may and the camera does not draw away from it
// too fast, unless it is far off anyway: from 87.5 on while approaching, only beyond
// it while retreating.
int CZN03AAI::MayWalkOn(float d, bool retreating)
{
    // The change of distance since MainOut_Extend last stored it, scaled by the frame step and 60:
    // from 60.0 to 59.5 with a step of 1, r is -30. A shrinking distance makes r negative, and a
    // value below ZN03A_CC_DRAW_AWAY ends the walk.
    const float r = (d - m_PrevDistance) * FrameRateMgr_GetDiffByVcntf() * 60.0f;
    const bool farOff = retreating ? d > ZN03A_CC_FAR_ENOUGH : d >= ZN03A_CC_FAR_ENOUGH;
    // Being far off excuses a low r, but not a refusal by MayWalk.
    return MayWalk() && (r >= ZN03A_CC_DRAW_AWAY || farOff);
}

void CZN03AAI::ZN03A_Rank_Exit() { m_RepelPriority = ZN_RANK_NORMAL; }

// The next close attack is drawn as this one ends.
void CZN03AAI::ZN03A_CloseAttack_Exit()
{
    Zn_StrikeExit(*this);
    // ATTACK3A leaves through ZN03A_Rank_Exit instead, so the variant survives the step into
    // ATTACK3B, and a wind-up cut short is tried again at the next attack.
    m_AttackVariant = int32_t(Zn_IntDraw() & 1u);
}

// ---- 199 WAIT, 220 WAIT_CC ----

void CZN03AAI::ZN03A_WAIT_Init()
{
    TankShootable();
    RandomIdle(ZN03A_IDLE_WAIT);
}

void CZN03AAI::ZN03A_WAIT_Exec()
{
    // The turn stands first in the condition so that it runs at each step, even while the timer
    // still holds the zombie. A decision needs the turn to report 1, the blend to have settled and
    // no special mode.
    if (TurnToInvertCamera(ZN_TURN, 0) != 1 || m_StateTimer < ZN_WAIT_SETTLE_BLENDS * g_MotUnion_Hokan || EnemyMgr_IsNowSpecialMode())
        return;
    const float d = GetDistance();
    // Closer than the near band it retreats, from the far band on it walks if it may and no player
    // is pushed down, and in between it attacks or waits for its turn.
    if (d < ZN03A_BAND_NEAR)
        SetMode(ENEMYMODE_Back);
    else if (d >= ZN03A_BAND_FAR) {
        if (EnemyMgr_GetNumPushDown() <= 0 && MayWalk())
            SetMode(ENEMYMODE_Walk);
    } else
        AttackOrWait();
}

void CZN03AAI::ZN03A_WAIT_CC_Init()
{
    // Nothing in this code lowers the flag again, so once a container state has run, waiting,
    // walking and retreating lead to the _CC states from then on.
    m_bContainer = 1;
    TankShootable();
    RandomIdle(ZN03A_IDLE_WAIT);
}

void CZN03AAI::ZN03A_WAIT_CC_Exec()
{
    if (TurnToInvertCamera(ZN_TURN, 0) != 1 || m_StateTimer < ZN_WAIT_SETTLE_BLENDS * g_MotUnion_Hokan || EnemyMgr_IsNowSpecialMode())
        return;
    const float d = GetDistance();
    if (d < ZN03A_BAND_CC_NEAR)
        SetMode(ENEMYMODE_Back);
    else if (d >= ZN03A_BAND_CC_FAR) {
        if (EnemyMgr_GetNumPushDown() > 0)
            SetMode(ENEMYMODE_Wait);
        else if (MayWalk())
            SetMode(ENEMYMODE_Walk);
    } else
        AttackOrWait();
}

// ---- 200 APPROACH, 221 APPROACH_CC ----

void CZN03AAI::ZN03A_APPROACH_Init()
{
    ChangeOwnMotion(ZN03A_MOT_WALK, 1, Zn_RandomPhase(), 1.0f);
    m_RepelPriority = ZN_RANK_APPROACH;
}

void CZN03AAI::ZN03A_APPROACH_Exec()
{
    TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_WALK);
    const float d = GetDistance();
    // Out of view the zombie gives way at ZN_UNSEEN_TOO_CLOSE already, so that it does not press
    // on a player who cannot see it.
    if ((!InView() && d < ZN_UNSEEN_TOO_CLOSE) || d < ZN03A_BAND_NEAR)
        SetMode(ENEMYMODE_Back);
    else if (d >= ZN03A_BAND_FAR) {
        if (!MayWalk())
            SetMode(ENEMYMODE_Wait);
    } else
        AttackOrWait();
}

void CZN03AAI::ZN03A_APPROACH_CC_Init()
{
    m_bContainer = 1;
    ZN03A_APPROACH_Init();
}

void CZN03AAI::ZN03A_APPROACH_CC_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    const float d = GetDistance();
    // The bands count only on screen. Off screen the zombie just avoids coming too close, and in
    // the cases left over it walks on for as long as MayWalkOn agrees.
    if (IsInScreen(1.0f)) {
        if (d < ZN03A_BAND_CC_NEAR) {
            SetMode(ENEMYMODE_Back);
            return;
        }
        if (d < ZN03A_BAND_CC_FAR) {
            AttackOrWait();
            return;
        }
    } else if (d < ZN_UNSEEN_TOO_CLOSE) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (!MayWalkOn(d, false))
        SetMode(ENEMYMODE_Wait);
}

// ---- 202 ATTACK_WAIT, 223 ATTACK_WAIT_CC: the view before the permission ----

void CZN03AAI::ZN03A_ATTACK_WAIT_Init()
{
    RandomIdle(ZN03A_IDLE_ATTACK_WAIT);
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

void CZN03AAI::ZN03A_ATTACK_WAIT_Exec()
{
    const float d = GetDistance();
    // The tests run from the strongest reason to the weakest. Beyond the far band nothing is asked
    // for and the zombie keeps waiting, and permission is sought only when it is in view.
    if (Zn_OthersBusy())
        SetMode(ENEMYMODE_Wait);
    else if (d < ZN03A_BAND_NEAR)
        SetMode(ENEMYMODE_Back);
    else if (d >= ZN03A_BAND_FAR) {
    } else if (!InView())
        SetMode(ENEMYMODE_Back);
    else if (Permission())
        SetMode(ENEMYMODE_Attack);
    // Stands outside the chain above, so at the limit Back is requested even in a step that has
    // just asked for another mode.
    if (m_StateTimer >= ZN03A_ATTACK_WAIT_LIMIT)
        SetMode(ENEMYMODE_Back);
}

void CZN03AAI::ZN03A_ATTACK_WAIT_CC_Init()
{
    m_bContainer = 1;
    ZN03A_ATTACK_WAIT_Init();
}

void CZN03AAI::ZN03A_ATTACK_WAIT_CC_Exec()
{
    const float d = GetDistance();
    // Here the time limit is part of the first test and leads to Wait, not to Back as in
    // ATTACK_WAIT.
    if (Zn_OthersBusy() || m_StateTimer >= ZN_ATTACK_WAIT_LIMIT)
        SetMode(ENEMYMODE_Wait);
    else if (d < ZN03A_BAND_CC_NEAR)
        SetMode(ENEMYMODE_Back);
    else if (d >= ZN03A_BAND_CC_FAR) {
        if (MayWalk())
            SetMode(ENEMYMODE_Walk);
    } else if (!InView())
        SetMode(ENEMYMODE_Back);
    else if (Permission())
        SetMode(ENEMYMODE_Attack);
}

// ---- 203 BACKCAMERA, 204 BACKTURN, 224 BACKCAMERA_CC ----

void CZN03AAI::ZN03A_BACKCAMERA_Init()
{
    // Start 1.0 and speed -1.0 play the walking motion backwards, so the zombie steps away while
    // still facing the camera.
    ChangeOwnMotion(ZN03A_MOT_WALK, 1, 1.0f, -1.0f);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN03AAI::ZN03A_BACKCAMERA_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    // Decisions wait until the motion is nearly over, so a step back is not broken off midway.
    if (!m_bNearEnd)
        return;
    const float d = GetDistance();
    if (Zn_OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
    } else if (d < ZN03A_BAND_NEAR) {
        // Still too close: the flag makes Change_BackMode choose BACKCAMERA again and not
        // BACKTURN.
        m_bBackCamera = 1;
        SetMode(ENEMYMODE_Back);
    } else if (d >= ZN03A_BAND_FAR) {
        SetMode(ENEMYMODE_Walk);
    } else if (Permission() && InView()) {
        SetMode(ENEMYMODE_Attack);
    } else {
        // In range but not allowed to attack: with variant 1 drawn it walks in again, with variant
        // 0 it waits where it stands.
        SetMode(m_AttackVariant ? ENEMYMODE_Walk : ENEMYMODE_Attack_wait);
    }
}

void CZN03AAI::ZN03A_BACKTURN_Init()
{
    ChangeOwnMotion(ZN03A_MOT_BACKTURN, 1, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN03AAI::ZN03A_BACKTURN_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    if (!m_bEnded)
        return;
    const float d = GetDistance();
    // Inside the band a missing permission or view leads to Walk, not to Attack_wait, since both
    // fall through to the last branch.
    if (Zn_OthersBusy())
        SetMode(ENEMYMODE_Wait);
    else if (d < ZN03A_BAND_NEAR)
        SetMode(ENEMYMODE_Back);
    else if (d < ZN03A_BAND_FAR && Permission() && InView())
        SetMode(ENEMYMODE_Attack);
    else
        SetMode(ENEMYMODE_Walk);
}

void CZN03AAI::ZN03A_BACKCAMERA_CC_Init()
{
    m_bContainer = 1;
    ZN03A_BACKCAMERA_Init();
}

void CZN03AAI::ZN03A_BACKCAMERA_CC_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    // Busy neighbours are checked before the settling time, so this retreat can break off at once;
    // the other decisions wait for the timer and not for the end of the motion.
    if (Zn_OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    if (m_StateTimer <= ZN03A_CC_BACK_SETTLE)
        return;
    const float d = GetDistance();
    if (d < ZN03A_BAND_CC_NEAR)
        SetMode(ENEMYMODE_Back);
    else if (d >= ZN03A_BAND_CC_FAR)
        SetMode(MayWalkOn(d, true) ? ENEMYMODE_Walk : ENEMYMODE_Wait);
    else if (Permission() && InView())
        SetMode(ENEMYMODE_Attack);
    else
        SetMode(ENEMYMODE_Attack_wait);
}

// ---- 205 END, 206 DAMAGE, 207 DEAD, 208 DEAD_BOMB, 209 DOMINO ----

void CZN03AAI::ZN03A_END_Init()
{
    m_Tank.Kill();
    // Lowered along with the kill, so that MainOut_Extend and the destructor leave the tank alone.
    m_bCarrying = 0;
    m_bStop = 1;
    SetFrameNo(GetFrameNo());
}

void CZN03AAI::ZN03A_DAMAGE_Init()
{
    Damage_Init();
    DetachTank();
}

// After a blast the state decides nothing and the zombie stays until another request
// comes, as it always has.
void CZN03AAI::ZN03A_DAMAGE_Exec()
{
    // Either the motion nearing its end or a finished blend is enough to go on.
    if (!m_bNearEnd && !BlendFinished())
        return;
    if (GetNodeName(m_LastHitPart) == kBlastRow || EnemyMgr_IsNowSpecialMode())
        return;
    // The order matters. An interrupted run is resumed first, then a fire chain through Attack.
    // Next comes anger, which starts a run from a distance of 80 on, so 79.9 is too close. An
    // interrupted walk resumes last. A container zombie takes neither of these last two and falls
    // back to Wait.
    if (m_PrevMode == ENEMYMODE_Run)
        ReverseMyMode();
    else if (m_bFireChain1 || m_bFireChain2)
        SetMode(ENEMYMODE_Attack);
    else if (!m_bContainer && LetsAngry() == 1 && GetDistance() >= kAngryDistance)
        SetMode(ENEMYMODE_Run);
    else if (!m_bContainer && m_PrevMode == ENEMYMODE_Walk)
        ReverseMyMode();
    else
        SetMode(ENEMYMODE_Wait);
}

void CZN03AAI::ZN03A_DEAD_Init()
{
    if (m_bCarrying) {
        // The tank gets a falling motion to match the body's, and lowering m_bTankDetached lets
        // MainOut_Extend drive it by the body's frame.
        if (CMissileGasTank* tank = Tank()) {
            tank->m_pReference = this;
            tank->ChangeMotion(ZN03A_MOT_TANK_FALL, 0, 0.0f, 1.0f);
        }
        m_bTankDetached = 0;
    }
    DeleteEffects();
    Dead_Init();
}

void CZN03AAI::ZN03A_DEAD_BOMB_Init()
{
    // A blast death gives the tank no falling motion; it stays placed by the hand node.
    DetachTank();
    DeleteEffects();
    DeadBomb_Init();
}

void CZN03AAI::ZN03A_DEAD_BOMB_Exit() { m_bFloorSnap = 1; }

void CZN03AAI::ZN03A_DOMINO_Init()
{
    Domino_Init();
    DetachTank();
}

void CZN03AAI::ZN03A_DOMINO_Exec()
{
    if (m_bNearEnd) {
        // The second fire chain goes on after a fall: Attack leads back to its waiting state.
        SetMode(m_bFireChain2 ? ENEMYMODE_Attack : ENEMYMODE_Wait);
        return;
    }
    // The later limit is tested first, since the earlier one holds there too. At a timer of 3
    // nothing happens, at 5 the motion is released, at 9 the body topples others.
    if (m_StateTimer >= kDominoTopple)
        m_bDomino = 1;
    else if (m_StateTimer >= kDominoRun)
        m_bStop = 0;
}

// ---- 201 ATTACK, 217 ATTACK3A, 218 ATTACK3B, 222 ATTACK_CC ----

void CZN03AAI::ZN03A_ATTACK_Init()
{
    ChangeOwnMotion(ZN03A_MOT_ATTACK, 1, 0.0f, ZN03A_ATTACK_SPEED);
    m_bAttackHit = 0;
    Zn_StrikeReady(*this);
}

void CZN03AAI::ZN03A_ATTACK_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    Zn_StrikeLands(*this, m_bAttackHit, ZN03A_ATTACK_FRAME, ZN03A_ATTACK_KIND);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Back);
}

void CZN03AAI::ZN03A_ATTACK3A_Init()
{
    ChangeOwnMotion(ZN03A_MOT_ATTACK3A, 1, 0.0f, 1.0f);
    m_bAttackHit = 0;
    Zn_StrikeReady(*this);
}

// The landed flag serves as the effect's once-flag; the blow itself is 3B's.
void CZN03AAI::ZN03A_ATTACK3A_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    if (!m_bAttackHit && GetFrameNo() >= ZN03A_ATTACK3A_EFFECT_FRAME) {
        m_bAttackHit = 1;
        RestartStateEffect(ZN03A_FX_BLOW);
        m_SoundTimer = -1.0f;
    }
    // No mode leads to ATTACK3B, so the state is set directly, and only once the wind-up has fully
    // ended.
    if (m_bEnded)
        SetState(ZN03A_ATTACK3B, STATELV_NORMAL);
}

void CZN03AAI::ZN03A_ATTACK3B_Init()
{
    ChangeOwnMotion(ZN03A_MOT_ATTACK3B, 0, 0.0f, 1.0f);
    TurnToPlayer(ZN_TURN, 0);
    m_CamWeight = ZN_STRIKE_CAMERA_WEIGHT;
    m_RepelPriority = ZN_RANK_STRIKE;
    // Must be cleared here: ATTACK3A leaves the flag at 1 as its effect marker, and the blow has
    // not landed yet.
    m_bAttackHit = 0;
    Sound(ZN03A_SE_GROWL);
}

void CZN03AAI::ZN03A_ATTACK3B_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    Zn_StrikeLands(*this, m_bAttackHit, ZN03A_ATTACK3B_FRAME, ZN03A_ATTACK3B_KIND);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Back);
}

void CZN03AAI::ZN03A_ATTACK_CC_Init()
{
    m_bContainer = 1;
    // Halves the blend for this strike, and has to come before the motion change it is meant for.
    SetHokanFrame(0.5f * g_MotUnion_Hokan);
    ChangeOwnMotion(ZN03A_MOT_ATTACK3B, 1, 0.0f, 1.0f);
    // The blow's effect starts well under way, as if it had run while the arm came up.
    RestartStateEffect(ZN03A_FX_BLOW);
    // The effect may have failed to start. These steps are run by hand and not through
    // Missile_StepTrunk, so the environment and the root are set first; then ZN03A_FX_BLOW_LEAD
    // steps of 1.0 bring it forward.
    if (m_pStateEffect) {
        KfMatrixNNGL root;
        EffectRoot(&root);
        Effect_SetEnvUnit(kGameEnv);
        Effect_SetRoot(m_pStateEffect, root);
        for (int i = 0; i < ZN03A_FX_BLOW_LEAD; ++i)
            m_pStateEffect->ServerExec(1.0f);
    }
    m_SoundTimer = -1.0f;
    m_bAttackHit = 0;
    Zn_StrikeReady(*this);
    Sound(ZN03A_SE_GROWL);
}

void CZN03AAI::ZN03A_ATTACK_CC_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    Zn_StrikeLands(*this, m_bAttackHit, ZN03A_ATTACK3B_FRAME, ZN03A_ATTACK3B_KIND);
    // A container zombie presses on after its blow, where the other close attacks retreat.
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

// ---- The fire chains: 210-212 the first, 213-216 the second ----

void CZN03AAI::ZN03A_ATTACK2A_1_Init()
{
    // While this flag stands, Attack leads back here, so damage during the wait does not end the
    // chain. It falls when the wind-up is left; the path is wait, wind-up, throw, then a run at
    // the players.
    m_bFireChain1 = 1;
    TankShootable();
    RandomIdle(ZN03A_IDLE_FIRE_WAIT);
    DrawFireWait();
}

void CZN03AAI::ZN03A_ATTACK2A_2_Init()
{
    // Nothing here lowers this flag, so the second chain repeats: wait, wind-up, throw, recover,
    // then Attack brings it back to this wait with a newly drawn delay.
    m_bFireChain2 = 1;
    TankShootable();
    RandomIdle(ZN03A_IDLE_FIRE_WAIT);
    DrawFireWait();
}

void CZN03AAI::ZN03A_ATTACK2A_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    // Permission is asked for only after the drawn wait has passed; without it the zombie stays
    // and asks again at the next step.
    if (m_StateTimer > m_FireWait && Permission())
        SetState(m_State == ZN03A_ATTACK2A_1 ? ZN03A_ATTACK2B_1 : ZN03A_ATTACK2B_2, STATELV_NORMAL);
}

void CZN03AAI::ZN03A_ATTACK2A_Exit()
{
    m_RepelPriority = ZN_RANK_NORMAL;
    m_CamWeight = 1.0f;
}

void CZN03AAI::ZN03A_ATTACK2B_1_Init()
{
    ChangeOwnMotion(ZN03A_MOT_WIND_UP, 1, 0.0f, 1.0f);
    RestartStateEffect(ZN03A_FX_WIND_UP);
    m_SoundTimer = -1.0f;
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

void CZN03AAI::ZN03A_ATTACK2B_2_Init()
{
    // Same wind-up as the first chain, but counted as an attack: m_bAttack goes up here, and the
    // matching Exit lowers it and starts the cool-down, even if the wind-up was cut short.
    ZN03A_ATTACK2B_1_Init();
    m_bAttack = 1;
}

void CZN03AAI::ZN03A_ATTACK2B_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    if (m_bNearEnd)
        SetState(m_State == ZN03A_ATTACK2B_1 ? ZN03A_ATTACK2C_1 : ZN03A_ATTACK2C_2, STATELV_NORMAL);
}

void CZN03AAI::ZN03A_ATTACK2B_1_Exit()
{
    m_bFireChain1 = 0;
    m_RepelPriority = ZN_RANK_NORMAL;
}

void CZN03AAI::ZN03A_ATTACK2B_2_Exit()
{
    m_bAttack = 0;
    m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
    m_RepelPriority = ZN_RANK_NORMAL;
}

void CZN03AAI::ZN03A_ATTACK2C_1_Init()
{
    ChangeOwnMotion(ZN03A_MOT_THROW, 1, 0.0f, 1.0f);
    RestartStateEffect(ZN03A_FX_THROW);
    m_SoundTimer = -1.0f;
    // Loads one ball for this throw; the Exec clears the flag before creating it, so later steps
    // of the same motion throw no more.
    m_bFireBall = 1;
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

void CZN03AAI::ZN03A_ATTACK2C_1_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    if (m_StateTimer >= 0.0f && m_bFireBall) {
        m_bFireBall = 0;
        CreateFireBall();
    }
    // Run ends the first chain, whose flag was lowered on leaving the wind-up.
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Run);
}

void CZN03AAI::ZN03A_ATTACK2C_2_Init()
{
    ChangeOwnMotion(ZN03A_MOT_THROW, 1, 0.0f, 1.0f);
    RestartStateEffect(ZN03A_FX_THROW);
    m_SoundTimer = -1.0f;
    m_bFireBall = 1;
    m_CamWeight = ZN_STRIKE_CAMERA_WEIGHT;
    m_bAttack = 1;
    m_RepelPriority = ZN_RANK_STRIKE;
}

void CZN03AAI::ZN03A_ATTACK2C_2_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    if (m_StateTimer >= 0.0f && m_bFireBall) {
        // Cleared before the mount is looked at, so a throw held back is not made up for later in
        // the motion.
        m_bFireBall = 0;
        // A carrier that has finished its run has carried the zombie out of the
        // scene's aim: it winds up and recovers without throwing.
        if (!(m_Mount.m_bRide && m_Mount.m_RideTime > 0.0f))
            CreateFireBall();
    }
    if (m_bNearEnd)
        SetState(ZN03A_ATTACK2D_2, STATELV_NORMAL);
}

void CZN03AAI::ZN03A_ATTACK2C_2_Exit()
{
    m_bAttack = 0;
    m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
    m_CamWeight = 1.0f;
    m_RepelPriority = ZN_RANK_NORMAL;
}

void CZN03AAI::ZN03A_ATTACK2D_2_Init()
{
    ChangeOwnMotion(ZN03A_MOT_RECOVER, 1, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

void CZN03AAI::ZN03A_ATTACK2D_2_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // With the second chain's flag still up, this Attack leads to ATTACK2A_2.
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Attack);
}

void CZN03AAI::ZN03A_TEKKOTSU_WAIT_Init()
{
    // Commits the zombie to the second fire chain from the start: when m_AppearDelay has passed,
    // Attack finds this flag and goes to that chain's wait.
    m_bFireChain2 = 1;
    TankShootable();
    RandomIdle(ZN03A_IDLE_WAIT);
}

void CZN03AAI::ZN03A_TEKKOTSU_WAIT_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    if (m_StateTimer >= m_AppearDelay)
        SetMode(ENEMYMODE_Attack);
}

void CZN03AAI::CreateFireBall()
{
    KfMatrixNNGL hand;
    CEnemyBase::GetNodeMatrix(hand, ZN03A_FIRE_NODE);
    const KfVectorNNGL offset = KfPoint(ZN03A_FIRE_OFFSET[0], ZN03A_FIRE_OFFSET[1], ZN03A_FIRE_OFFSET[2]);
    KfVectorNNGL start;
    // The offset is given in the node's own space, so the ball starts at the hand whatever the
    // pose; the aim is taken from that point, not from the body.
    KfCalcPoint(&start, &hand, &offset);
    KfVectorNNGL velocity;
    Zn_Aim(*this, start, 1.0f, true, ZN03A_FIRE_SPEED, &velocity);
    Sound(ZN03A_SE_FIRE);
    // The ball flies on after the zombie dies: it belongs to the zombie's parent.
    (void)new (std::nothrow) CMissileFireBall(GetParent(), &start, &velocity);
}

// ---- 219 RUN ----

void CZN03AAI::ZN03A_RUN_Init()
{
    ChangeOwnMotion(ZN03A_MOT_RUN, 1, 0.0f, 1.0f);
    RestartStateEffect(ZN03A_FX_RUN);
    m_SoundTimer = -1.0f;
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN03AAI::ZN03A_RUN_Exec()
{
    int facing = 0;
    if (m_bAttackHit)
        facing = TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_RUN);
    // There is no far branch: from the far band on no mode is requested and the run simply goes
    // on. Nor is MayWalk asked, unlike in the walk.
    const float d = GetDistance();
    if (d < ZN03A_BAND_NEAR) {
        SetMode(ENEMYMODE_Back);
    } else if (d < ZN03A_BAND_FAR) {
        if (facing != 1)
            TurnToPlayer(ZN_TURN, 0);
        AttackOrWait();
    }
}

// ---- 225-227 the appearances, 228 TEKKOTSU_WAIT ----

void CZN03AAI::ZN03A_APPEAR_CONTAINER_Init()
{
    m_bContainer = 1;
    ChangeOwnMotion(ZN03A_MOT_APPEAR_CONTAINER, 0, 0.0f, 1.0f);
    // ZN03A_APPEAR_Exit takes this guard back, so an appearance state must keep that Exit in its
    // table row.
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN03AAI::ZN03A_APPEAR_CONTAINER_Exec()
{
    // Walking takes over at a set frame without waiting for the motion to end; DASHOUT_L does the
    // same at its own frame, while DASHOUT_R waits for m_bNearEnd.
    if (GetFrameNo() >= ZN03A_CONTAINER_WALK_FRAME)
        SetMode(ENEMYMODE_Walk);
}

void CZN03AAI::ZN03A_APPEAR_DASHOUT_L_Init()
{
    ChangeOwnMotion(ZN03A_MOT_DASHOUT_L, 0, 0.0f, 1.0f);
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN03AAI::ZN03A_APPEAR_DASHOUT_L_Exec()
{
    if (GetFrameNo() > ZN03A_DASHOUT_WALK_FRAME)
        SetMode(ENEMYMODE_Walk);
}

void CZN03AAI::ZN03A_APPEAR_DASHOUT_R_Init()
{
    ChangeOwnMotion(ZN03A_MOT_DASHOUT_R, 0, 0.0f, 1.0f);
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN03AAI::ZN03A_APPEAR_DASHOUT_R_Exec()
{
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZN03AAI::ZN03A_APPEAR_Exit()
{
    Zn_Guards(*this, 0, 0);
    // From here on the tank can be shot, whichever way the appearance ended.
    TankShootable();
    m_RepelPriority = ZN_RANK_NORMAL;
}
