/*
 * Drives one zombie type through eight states and keeps an effect bound to its body. A mode is
 * turned into a state number by the Change methods, the table supplies that state's Init, Exec and
 * Exit, and Exec picks the next mode from distance, permission and the drawn attack. States and
 * modes not handled here fall back to CZakoHumanZN. The effect runs beside the states: started in
 * the constructor, given the current pose in MainOut_Extend, finished in Post and queued in
 * Draw_Extend.
 */
#include "game/zako/zn/ZN10A.h"

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/render/LightMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "nn/SpkNnObject.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

using C = CZN10AAI;
using H = CZakoHuman;

// WAIT and IKAKU pair with Nothing because their Inits leave the repel priority and the guards
// alone. The other Inits raise at least the priority, so their rows name a real exit; a state
// added here needs one that matches what its Init changes.
constexpr SEnemyStateRow<CZN10AAI> kZn10AStates[] = {
    {ZN10A_WAIT, {&C::ZN10A_WAIT_Init, &C::ZN10A_WAIT_Exec, &H::Nothing}},
    {ZN10A_APPROACH, {&C::ZN10A_APPROACH_Init, &C::ZN10A_APPROACH_Exec, &H::Priority_Exit}},
    {ZN10A_BACKCAMERA, {&C::ZN10A_BACKCAMERA_Init, &C::ZN10A_BACKCAMERA_Exec, &H::Priority_Exit}},
    {ZN10A_ATTACK, {&C::ZN10A_ATTACK_Init, &C::ZN10A_ATTACK_Exec, &C::ZN10A_ATTACK_Exit}},
    {ZN10A_ATTACK_WAIT, {&C::ZN10A_ATTACK_WAIT_Init, &C::ZN10A_ATTACK_WAIT_Exec, &H::Priority_Exit}},
    {ZN10A_NOMOVE, {&C::ZN10A_NOMOVE_Init, &C::ZN10A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZN10A_MACHIBUSE, {&C::ZN10A_MACHIBUSE_Init, &C::ZN10A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZN10A_IKAKU, {&C::ZN10A_IKAKU_Init, &C::ZN10A_IKAKU_Exec, &H::Nothing}},
};
// The set below keeps only a first state, a count and an array, so the rows must cover 277 to 284
// in order and without gaps: 284 - 277 + 1 = 8 rows.
static_assert(EnemyStateRows_Span(kZn10AStates, ZN10A_WAIT, ZN10A_IKAKU));
const auto kZn10ATable = EnemyStateHandlers_Of(kZn10AStates);
const SEnemyStateSet kZn10ASet = {ZN10A_WAIT, int32_t(kZn10ATable.size()), kZn10ATable.data()};

// The model the zombie is drawn with: the effect's leaves follow its pose.
NNS_OBJECT* PosedModel(CEnemyBase& z)
{
    // m_pTarget wins over m_pHyObject when both exist. The result is null when neither object, or
    // no model in it, is there.
    HyObject3D* model = z.m_pTarget ? z.m_pTarget : z.m_pHyObject;
    return model && model->m_model ? model->m_model->GetNnObject() : nullptr;
}

} // namespace

// ---- Creation ----

CZN10AAI::CZN10AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot), m_BlowVariant(ZN10A_BLOW_DRAWN), m_Blow(0), m_HitFrame(0.0f),
      m_WaitCountdown(0.0f), m_BlowLanded(0), m_pTrunk(nullptr), m_pCoordinate(nullptr)
{
    m_Capsule.radius = ZN10A_RADIUS;
    m_pCoordinate = new SpkCordinateObject;  // the spangle heap's: null when it is full
    if (m_pCoordinate)
        m_pCoordinate->m_drawObject = PosedModel(*this);
    CAvpDiamante* set = EnemyMgr_GetDiamante(ZN10A_EFFECT_TYPE);
    // Without the type's effect set (not loaded, or empty) the zombie goes without.
    if (set && set->m_dataInst && m_pCoordinate)
        m_pTrunk = Effect_StartTrunk(set, ZN10A_EFFECT_TRUNK, m_pCoordinate);
    // The lowest set bit wins: with the second and third flags both set the loop stops at bit 1,
    // so the variant is 1. With none set the variant stays ZN10A_BLOW_DRAWN.
    for (int bit = 0; bit < 3; ++bit)
        if (record->m_CreateFlag & (ZN10A_CF_BLOW_FIRST << bit)) {
            m_BlowVariant = bit;
            break;
        }
    // Comes last because it can already run the first state's Init, which reads and writes the
    // fields settled above.
    Switch_Init();
}

CZN10AAI::~CZN10AAI()
{
    // Called here, while the object is still a CZN10AAI: once the base destructor runs, a virtual
    // GetStateHandler no longer reaches this class's table.
    Switch_Exit();
    DropEffect();
}

void CZN10AAI::DropEffect()
{
    // The trunk goes first because it was started with a pointer to the coordinate object.
    // Clearing both pointers lets the destructor follow Kill without deleting anything twice.
    delete m_pTrunk;
    m_pTrunk = nullptr;
    delete m_pCoordinate;
    m_pCoordinate = nullptr;
}

const SEnemyStateHandler* CZN10AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn10ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

// NOMOVE, MACHIBUSE and IKAKU have no mode of their own here; they are entered by state number, as
// the SetState calls to IKAKU below do.
int CZN10AAI::Change_WaitMode() { return SetState(ZN10A_WAIT, STATELV_NORMAL); }
int CZN10AAI::Change_WalkMode() { return SetState(ZN10A_APPROACH, STATELV_NORMAL); }
int CZN10AAI::Change_BackMode() { return SetState(ZN10A_BACKCAMERA, STATELV_NORMAL); }
int CZN10AAI::Change_Attack_waitMode() { return SetState(ZN10A_ATTACK_WAIT, STATELV_NORMAL); }
int CZN10AAI::Change_AttackMode() { return SetState(ZN10A_ATTACK, STATELV_NORMAL); }

// ---- The body effect ----

void CZN10AAI::MainOut_Extend()
{
    // A trunk implies a coordinate object: it is started only when one exists, and DropEffect
    // removes both. That is why m_pCoordinate is used below without a test.
    if (!m_pTrunk)
        return;
    Effect_SetEnvUnit(ZN_CLASS_ENV);
    // Looked up again on every pass, since PosedModel's answer changes with m_pTarget. Pose,
    // matrices and root are all set before ServerExec so that the step works from this pass's
    // values.
    m_pCoordinate->m_drawObject = PosedModel(*this);
    m_pCoordinate->m_nodeMatrixArray = EffectNeighbours()->MotionMatShot(this);
    m_pTrunk->SetCoordinateObject(m_pCoordinate);
    Effect_SetRoot(m_pTrunk, m_DrawMatrix);
    m_pTrunk->ServerExec(Effect_FrameStep());
    // Only the trunk is deleted; the coordinate object stays until DropEffect. Nothing here starts
    // the effect again.
    if (m_pTrunk->IsEnd()) {
        delete m_pTrunk;
        m_pTrunk = nullptr;
    }
}

void CZN10AAI::Post()
{
    if (m_pTrunk && !Effect_Paused())
        m_pTrunk->ServerPostExec();
}

void CZN10AAI::Draw_Extend()
{
    Effect_SetEnvUnit(ZN_CLASS_ENV);
    if (pLightMgr)
        pLightMgr->SetLightScene(ZN10A_EFFECT_LIGHT_SCENE);
    // At zero HP the trunk still exists and is still stepped by MainOut_Extend, but it is no
    // longer queued for drawing.
    if (m_pTrunk && m_HP > 0.0f)
        Effect_Queue(m_pTrunk);
}

void CZN10AAI::Kill()
{
    DropEffect();
    CZakoHumanZN::Kill();
}

// ---- The attack choice ----

void CZN10AAI::StrikeOr(int otherwise)
{
    // Any answer but ZNNEXT_ATTACK, a grab included, takes the other branch. ATTACK_WAIT passes -1
    // because it is already the fallback state and should simply go on.
    if (GetMyNextAttack() == ZNNEXT_ATTACK)
        SetMode(ENEMYMODE_Attack);
    else if (otherwise >= 0)
        SetMode(otherwise);
}

// ---- 277 WAIT ----

void CZN10AAI::ZN10A_WAIT_Init()
{
    Zn_PhasedMotion(*this, ZN10A_MOT_IDLE);
    m_WaitCountdown = ZN10A_WAIT_BASE + ZN10A_WAIT_SPREAD * ZellRandomF();
}

void CZN10AAI::ZN10A_WAIT_Exec()
{
    const int facing = TurnToInvertCamera(ZN_TURN, 0);
    m_WaitCountdown -= FrameRateMgr_GetDiffByVcntf();
    // The countdown keeps falling below zero while the zombie is still turning or a special mode
    // runs, so the decision comes on the first frame on which nothing blocks it.
    if (m_WaitCountdown > 0.0f || facing != 1 || EnemyMgr_IsNowSpecialMode())
        return;
    if (Zn_TooClose(*this)) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    // When walking is refused the state stays, and with the countdown already spent the question
    // is asked again on the next frame that passes the tests above.
    if (Zn_Band(*this) == ZNBAND_FAR) {
        if (MayWalk())
            SetMode(ENEMYMODE_Walk);
        return;
    }
    StrikeOr(ENEMYMODE_Attack_wait);
}

// ---- 278 APPROACH, 279 BACKCAMERA ----

void CZN10AAI::ZN10A_APPROACH_Init()
{
    Zn_PhasedMotion(*this, ZN10A_MOT_WALK);
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN10AAI::ZN10A_APPROACH_Exec()
{
    TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_WALK);
    if (Zn_TooClose(*this)) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    // The walk permission is asked anew every frame: losing it on the way sends the zombie back to
    // Wait. Once out of the far band it strikes or goes to Attack_wait.
    if (Zn_Band(*this) == ZNBAND_FAR) {
        if (!MayWalk())
            SetMode(ENEMYMODE_Wait);
        return;
    }
    StrikeOr(ENEMYMODE_Attack_wait);
}

void CZN10AAI::ZN10A_BACKCAMERA_Init()
{
    Zn_PhasedMotion(*this, ZN10A_MOT_BACK);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN10AAI::ZN10A_BACKCAMERA_Exec() { Zn00A_BackDecision(*this); }

// ---- 280 ATTACK ----

// A variant fixed by the create flags gives the first blow, every later one is drawn.
void CZN10AAI::ZN10A_ATTACK_Init()
{
    if (m_BlowVariant >= 0 && m_BlowVariant < ZN10A_BLOW_DRAWN) {
        m_Blow = ZN10A_BLOW_OF_VARIANT[m_BlowVariant];
        m_BlowVariant = ZN10A_BLOW_DRAWN;
    } else {
        // The unsigned remainder keeps the index within 0-2: a draw of 7 gives blow 1.
        m_Blow = int32_t(Zn_IntDraw() % 3u);
    }
    const SZn10ABlow& blow = ZN10A_BLOWS[m_Blow];
    ChangeMotion(blow.motion, 1, 0.0f, 1.0f);
    m_HitFrame = blow.hitFrame;
    m_CamWeight = ZN_STRIKE_CAMERA_WEIGHT;
    m_bAttack = 1;
    m_BlowLanded = 0;
    m_RepelPriority = ZN_RANK_STRIKE;
}

// The blow ends in Wait, not Walk.
void CZN10AAI::ZN10A_ATTACK_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // Tested before the landing, so on the frame m_bNearEnd shows no blow can land any more:
    // hitFrame has to lie earlier in the motion.
    if (m_bNearEnd) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    Zn_StrikeLands(*this, m_BlowLanded, m_HitFrame, ZN10A_BLOWS[m_Blow].kind);
}

void CZN10AAI::ZN10A_ATTACK_Exit() { Zn_StrikeExit(*this); }

// ---- 281 ATTACK_WAIT ----

void CZN10AAI::ZN10A_ATTACK_WAIT_Init()
{
    Zn_PhasedMotion(*this, ZN10A_MOT_IDLE);
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
}

void CZN10AAI::ZN10A_ATTACK_WAIT_Exec()
{
    Zn_AttackWaitStep(*this, [this] { StrikeOr(-1); });
}

// ---- 282 NOMOVE, 283 MACHIBUSE, 284 IKAKU ----

void CZN10AAI::ZN10A_NOMOVE_Init()
{
    Zn_PhasedMotion(*this, ZN10A_MOT_IDLE);
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_FIXED;
}

// Once its wait has run it threatens, then runs.
void CZN10AAI::ZN10A_NOMOVE_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // With a delay of 30 the state holds at timer 29 and leaves at 30. A delay of zero or less
    // never ends it from here.
    if (m_AppearDelay > 0.0f && !(m_AppearDelay > m_StateTimer)) {
        SetState(ZN10A_IKAKU, STATELV_NORMAL);
        if (m_Mount.m_bRide)
            MountAlight();
    }
}

void CZN10AAI::ZN10A_MACHIBUSE_Init()
{
    Zn_PhasedMotion(*this, ZN10A_MOT_THREAT);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN10AAI::ZN10A_MACHIBUSE_Exec()
{
    // Holds the pose until the camera test passes. Without the attack permission it shows the
    // threat first and then runs.
    if (!IsFrontCamera(ZN_AMBUSH_HALF_ANGLE, 0))
        return;
    if (Zn_AttackPermission(*this, 0))
        SetMode(ENEMYMODE_Attack);
    else
        SetState(ZN10A_IKAKU, STATELV_NORMAL);
}

void CZN10AAI::ZN10A_IKAKU_Init() { ChangeMotion(ZN10A_MOT_THREAT, 1, 0.0f, 1.0f); }

void CZN10AAI::ZN10A_IKAKU_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Run);
}
