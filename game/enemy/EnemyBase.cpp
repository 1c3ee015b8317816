/*
 * Builds an enemy from its creation parameter and the tables for its type, then drives its modes,
 * states, position and drawing. A mode change usually leads to SetState, which only records a
 * request; RunState runs the exit and init handlers for it, and EnemyMain commits it later in the
 * same pass. EnemyPre drops a stale position request, EnemyMain settles the position, and MainOut
 * derives the matrices that Draw uses. These three steps stand still in a pause, while drawing
 * goes on with the last matrices.
 */
#include "game/enemy/EnemyBase.h"

#include <new>


#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

namespace {

// Any level other than 0 counts as a pause.
bool Paused() { return g_CPauseMgr.GetLevel() != 0; }

// The row of a type in a table keyed by its first word; -1 when no row has it.
template <class Row> int TableRow(const Row (&table)[ENEMY_TYPE_NUM], int type)
{
    for (int i = 0; i < ENEMY_TYPE_NUM; ++i)
        if (table[i].m_Type == type)
            return i;
    return -1;
}

// The stage whose shutter props hold the enemies waiting behind them.
constexpr int kShutterStage = 3;
// The stage's shutter: the article with this id answers parameter 1, whether it is open.
constexpr int kShutterArticleId = 209;
// Elsewhere an enemy counts as before the shutter beyond this depth.
constexpr float kBeforeShutterZ = -710.0f;
// A rider this far below the camera has been carried out of the scene.
constexpr float kRideVanishDepth = 44.0f;
// An ended enemy lingers this long in its last state before it may vanish.
constexpr float kEndVanishTime = 50.0f;

constexpr int kGameEnv = 5;
constexpr int kFadingSceneEnv = 4;
constexpr int kEnemyLightScene = 2;

} // namespace

// The table covers count states starting at first: with first 10 and count 4, state 12 finds
// handler 2, while 9 and 14 find null.
const SEnemyStateHandler* EnemyStateSet_Find(const SEnemyStateSet& set, int state)
{
    const int i = state - set.first;
    return i >= 0 && i < set.count ? &set.handlers[i] : nullptr;
}

// The body runs from defaults to table values to creation flags, and the later ones win. Moving
// the flag section above the table reads would, for example, let the table's dash rate overwrite
// the 0 set by ENEMY_CF_NO_DASH.
CEnemyBase::CEnemyBase(MlTask* parent, const SEnemyCreateParam* param)
    : CEnemyTask(parent), CCharaCollision(&m_CollisionMatrix, &m_Capsule, &m_pTarget, &m_pMatShot, param->m_Type)
{
    m_Capsule.p0 = KfPoint(0.0f, 0.1f, 0.0f);
    m_Capsule.p1 = KfPoint(0.0f, -0.1f, 0.0f);
    m_Capsule.radius = 4.5f;
    KfUnitMatrix(&m_CollisionMatrix);
    KfUnitMatrix(&m_DrawMatrix);

    m_EventId = param->m_EventId;
    m_Type = param->m_Type;
    m_Category = 0;
    // No request is pending at level STATELV_NONE, so the first RunState executes the initial
    // state without calling its Init handler, unless a state is requested before then.
    // m_bStateStart, set below, marks that first execution.
    m_State = m_ReqState = m_PrevState = param->m_InitState;
    m_ReqLevel = STATELV_NONE;
    m_Pos = KfPoint(param->m_Pos[0], param->m_Pos[1], param->m_Pos[2]);
    m_PrevPos = m_Pos;
    m_Rot.Set(param->m_Rot[0], param->m_Rot[1], param->m_Rot[2]);
    m_Rot.pad = 0;

    m_bReaction = 1;
    m_DrawFade = 0.0f;
    m_ColorAdd[0] = m_ColorAdd[1] = m_ColorAdd[2] = 0.0f;
    m_DeadTimer = 0.0f;
    m_bDeadFade = 0;
    m_bTurnLock = 0;
    m_AttackCoolDown = 0.0f;
    m_bVanishReq = 0;
    m_bStateStart = 1;
    m_WallCheck[0] = m_WallCheck[1] = 0;
    m_WallVec = KfPoint(0.0f, 0.0f, 0.0f);
    m_LastDamage = 0.0f;
    m_TargetPlayer = 2;
    m_RootMotion.Init();
    m_ShutterOpened = 0;
    m_PendingPos = m_Pos;
    m_bPosPending = 0;
    m_bPendingKeepHeight = 0;
    m_MoveDist = 0.0f;
    m_HeightOffset = 0.0f;
    m_Reserved0 = -1;
    m_LifeTimer = 0.0f;
    m_StateTimer = 0.0f;
    m_bDamageEnable = 1;
    m_bNoDeadByShot = m_bNoDead = 0;
    m_bAttack = m_bCatching = m_bJumping = m_bPushDown = m_bPushDownAttack = 0;
    m_PushDownPlace = -1;
    m_PushDownWeightFactor = 0.06f;
    m_bDomino = 0;
    m_bCanKnockOver = 1;
    m_LynchSlot = -1;
    m_Reserved1 = -1;
    m_KnockOverLock = 0.0f;
    m_bPushDownMark = 0;
    m_CamWeight = 1.0f;
    m_RepelPriority = 1;
    m_bFirstApproach = 0;
    m_bRepel = 1;
    m_MgrSlot = -1;
    m_bGameScene = 1;
    m_ModeAccepted = -1;

    PatAnimInitialize();
    // Cleared before the ride request below, which fills it: cleared after, the
    // enemy would be created riding nothing.
    MountInit();
    KfUnitMatrix(&m_Mount.m_Matrix);
    m_Mount.m_RelPos = m_Pos;
    m_Mount.m_RelRot.Set(0, 0, 0);
    m_Mount.m_RelRot.pad = 0;
    m_Mount.m_RideTime = 0.0f;
    m_Mount.m_bReach = 0;

    const uint32_t flags = param->m_CreateFlag;
    // Side 0 wins when both flags are set; 2 stands for neither.
    m_FacingSide = (flags & ENEMY_CF_SIDE_0) ? 0 : (flags & ENEMY_CF_SIDE_1) ? 1 : 2;

    // A type no row has takes row 0 of both tables.
    int dataRow = TableRow(g_DatafromID, m_Type);
    if (dataRow < 0)
        dataRow = 0;
    const SDatafromID& d = g_DatafromID[dataRow];
    m_HP = m_MaxHP = d.m_HP;
    m_bCenterFromPos = d.m_bCenterFromPos;
    m_pDamageTbl = d.m_pDamageTbl;
    m_CatchRate = d.m_CatchRate;
    m_DashRate = d.m_DashRate;
    m_ThrowRate = d.m_ThrowRate;
    m_GaugeClass = d.m_GaugeClass;
    m_CatchFactor = d.m_CatchFactor;
    m_GachaLimitTime = d.m_GachaLimitTime;
    m_AttackDist = d.m_AttackDist;
    for (int i = 0; i < 4; ++i)
        m_Voice[i] = d.m_Voice[i];
    m_BloodLevel = d.m_BloodLevel;
    m_DeadEffect = d.m_DeadEffect;
    m_nDefaultBank = d.m_MotionBank;
    // The parts come from the row number found in g_DatafromID, whereas the base model below is
    // looked up by type. The two tables must therefore keep their types in the same order.
    const SModelfromID& parts = g_ModelfromID[dataRow];
    m_PartsTable = parts.m_PartsTable;
    m_nModelBank = parts.m_PartBank;
    for (int i = 0; i < 5; ++i)
        m_nModelNo[i] = parts.m_PartItem[i];

    int modelRow = TableRow(g_ModelfromID, m_Type);
    if (modelRow < 0)
        modelRow = 0;
    m_ModelBank = g_ModelfromID[modelRow].m_ModelBank;
    // Must exist before CreateDispObj, which falls back to this object as the pose target when
    // display slot 0 is empty.
    m_pHyObject = DataMgr_DuplicateObject3D(m_ModelBank, g_ModelfromID[modelRow].m_ModelItem);
    CreateDispObj();

    m_bNoCatch = (flags & ENEMY_CF_NO_CATCH) ? 1 : 0;
    m_bMayThrow = (flags & ENEMY_CF_MAY_THROW) ? 1 : 0;
    m_bHidden = (flags & ENEMY_CF_HIDDEN) ? 1 : 0;
    m_bAltGrab = (flags & ENEMY_CF_ALT_GRAB) ? 1 : 0;
    m_bSaigomade = (flags & ENEMY_CF_SAIGOMADE) ? 1 : 0;
    m_bShutterTest = (flags & ENEMY_CF_SHUTTER_TEST) ? 1 : 0;
    m_bBeforeShutter = (flags & ENEMY_CF_BEFORE_SHUTTER) ? 1 : 0;
    // ENEMY_CF_MAY_THROW overrides the mirror flag.
    if ((flags & ENEMY_CF_MIRROR) && !(flags & ENEMY_CF_MAY_THROW))
        m_bMirror = 1;
    if (flags & ENEMY_CF_NO_DASH)
        m_DashRate = 0.0f;

    if (flags & ENEMY_CF_MOUNT)
        MountRideRequest(param->m_MountId, param->m_MountNo, flags);

    // A negative delay counts as none; the other delays are taken as given.
    m_AppearDelay = param->m_AppearDelay > 0.0f ? param->m_AppearDelay : 0.0f;
    m_DrawDelay = param->m_DrawDelay;
    m_TurnDelay = param->m_TurnDelay;
    m_fFirstFrameOffset = param->m_VerticalStart;
    m_flags |= ENEMY_TASK_DRAW_ENABLE;
    // With no mode yet, the first SetMode to a real mode counts as a change.
    m_Mode = m_PrevMode = ENEMYMODE_None;
}

CEnemyBase::~CEnemyBase()
{
    // The pattern frame on show belongs to the animation's table, so the enemy's own model returns
    // to slot 0 before destruction goes on.
    if (m_PatAnim.m_pSaved)
        m_pDispObj[0] = m_PatAnim.m_pSaved;
    EnemyMgr_CancelDirectCatch(this);
}

// The pose target is what the matrix shots are sized for and what is drawn: display
// object 0 when there is one, else the motion object.
void CEnemyBase::SetUpPoseTarget(HyObject3D* target)
{
    if (m_pTarget && m_pTarget != target)
        m_pTarget->DeleteAllCallback();
    m_pTarget = target;
    // Comes after the assignment because the shots depend on the new target. It also runs when the
    // target has not changed, though callbacks are kept in that case.
    AllocShots();
}

// On success the caller receives both the object and, through model, the new HyModel beneath it.
// On failure both results are null and whatever was built has been destroyed.
HyObject3D* Enemy_NewMaterialObject(HyObject3D* source, HyMotion* motion, HyModel** model)
{
    *model = nullptr;
    if (!motion || !source || !source->m_model)
        return nullptr;
    // Either allocation may give null, and a constructed HyModel may still lack its inner object,
    // so each stage is tested before the next one uses it.
    auto* made = new (std::nothrow) HyModel(source->m_model, motion);
    auto* shown = made && made->GetNnObject() ? new (std::nothrow) HyObject3D(made, source->m_texture) : nullptr;
    if (!shown || shown->IsFailed()) {
        // The object goes before the model it was built on.
        if (shown)
            shown->Destroy();
        if (made)
            made->Destroy();
        return nullptr;
    }
    *model = made;
    return shown;
}

int CEnemyBase::CreateDispObj()
{
    // The order matches m_nModelNo: entries 0 to 2 are display objects, 3 and 4 the alternates. A
    // negative model number leaves its slot empty.
    HyObject3D** slots[5] = {&m_pDispObj[0], &m_pDispObj[1], &m_pDispObj[2], &m_pAltObj[0], &m_pAltObj[1]};
    // Display object 0 may be showing a frame of the pattern animation, which its
    // table owns: the model it replaced is the enemy's.
    if (m_PatAnim.m_pSaved) {
        m_pDispObj[0] = m_PatAnim.m_pSaved;
        m_PatAnim.m_pSaved = nullptr;
    }
    for (int i = 0; i < 5; ++i) {
        if (*slots[i])
            (*slots[i])->Destroy();
        *slots[i] = m_nModelNo[i] >= 0 ? DataMgr_DuplicateObject3D(m_nModelBank, m_nModelNo[i]) : nullptr;
    }
    SetUpPoseTarget(m_pDispObj[0] ? m_pDispObj[0] : m_pHyObject);
    return 1;
}

// ---- The machine ----

int CEnemyBase::SetMode(int mode)
{
    // Values outside the enumeration's range become Wait rather than being refused.
    if (mode < ENEMYMODE_Wait || mode > ENEMYMODE_None)
        mode = ENEMYMODE_Wait;
    // The older previous mode is kept so that a refusal can restore both fields. From Walk with
    // previous Wait, asking for Run sets Run and Walk; if the handler returns 0, Walk and Wait
    // come back.
    const int remembered = m_PrevMode;
    const bool changed = mode != m_Mode;
    if (changed) {
        // Written before the handler is called, since SetState judges a request by m_Mode and
        // m_PrevMode.
        m_PrevMode = m_Mode;
        m_Mode = mode;
    }
    int result;
    switch (mode) {
    case ENEMYMODE_Walk: result = Change_WalkMode(); break;
    case ENEMYMODE_Run: result = Change_RunMode(); break;
    case ENEMYMODE_Back: result = Change_BackMode(); break;
    case ENEMYMODE_Attack_wait: result = Change_Attack_waitMode(); break;
    case ENEMYMODE_Attack: result = Change_AttackMode(); break;
    case ENEMYMODE_Damage: result = Change_DamageMode(); break;
    case ENEMYMODE_Pushdown: result = Change_PushdownMode(); break;
    case ENEMYMODE_Pushdown_walk: result = Change_Pushdown_walkMode(); break;
    case ENEMYMODE_Throw: result = Change_ThrowMode(); break;
    case ENEMYMODE_Lynch: result = Change_LynchMode(); break;
    case ENEMYMODE_Catch: result = Change_CatchMode(); break;
    case ENEMYMODE_Catch_failure: result = Change_Catch_failureMode(); break;
    case ENEMYMODE_Domino: result = Change_DominoMode(); break;
    case ENEMYMODE_Dead: result = Change_DeadMode(); break;
    case ENEMYMODE_Dead_bomb: result = Change_Dead_bombMode(); break;
    case ENEMYMODE_Dead_wall: result = Change_Dead_wallMode(); break;
    case ENEMYMODE_End: result = Change_EndMode(); break;
    case ENEMYMODE_None: result = 1; break;
    default: result = Change_WaitMode(); break;
    }
    // Only an accepted request clears m_ModeAccepted. Asking again for the current mode runs its
    // handler too, but a refusal then has nothing to roll back.
    if (result) {
        m_ModeAccepted = -1;
    } else if (changed) {
        m_Mode = m_PrevMode;
        m_PrevMode = remembered;
    }
    return result;
}

void CEnemyBase::ReverseMyMode()
{
    // Swaps the two modes without running a change handler, so a second call swaps them back. The
    // state request that follows can still be refused, and the swap then stays.
    const int mode = m_Mode;
    m_Mode = m_PrevMode;
    m_PrevMode = mode;
    SetState(m_PrevState, STATELV_NORMAL);
}

int CEnemyBase::SetState(int state, int level)
{
    // An ended enemy stays ended: SetMode has already moved End into the previous
    // mode when a mode-change operation asks for a state.
    if (m_PrevMode == ENEMYMODE_End)
        return 0;
    const bool dead = m_Mode == ENEMYMODE_Dead || m_Mode == ENEMYMODE_Dead_bomb || m_Mode == ENEMYMODE_Dead_wall ||
                      m_HP <= 0.0f;
    // Zero HP counts as dead even before a dead mode is set. From then on only levels from
    // STATELV_DEAD upward pass, and they replace a pending request whatever its level.
    if (dead) {
        if (level < STATELV_DEAD)
            return 0;
    } else {
        // Holds back low-level requests outside Wait mode while the enemies behind the shutter may
        // not move yet.
        if (m_bBeforeShutter && !EnemyMgr_IsBeforeShutterMoveOK() && m_Mode != ENEMYMODE_Wait && level <= STATELV_3)
            return 0;
        // A request of equal level replaces the pending one; a lower one is refused.
        if (level < m_ReqLevel)
            return 0;
    }
    m_ReqState = state;
    m_ReqLevel = level;
    return 1;
}

void CEnemyBase::Switch_Init()
{
    // Uses the requested state, while Switch_Exit uses m_State: both run before EnemyMain commits
    // the change, when m_State is still the old one.
    const SEnemyStateHandler* h = m_ReqState >= 0 && m_ReqState < ENEMYSTATE_NUM ? GetStateHandler(m_ReqState) : nullptr;
    if (h && h->Init)
        (this->*h->Init)();
}

void CEnemyBase::Switch_Exec()
{
    // An invalid state does nothing; a valid state without an Exec handler gets the default.
    if (m_State < 0 || m_State >= ENEMYSTATE_NUM)
        return;
    const SEnemyStateHandler* h = GetStateHandler(m_State);
    if (h && h->Exec)
        (this->*h->Exec)();
    else
        State_DefaultExec();
}

void CEnemyBase::Switch_Exit()
{
    const SEnemyStateHandler* h = m_State >= 0 && m_State < ENEMYSTATE_NUM ? GetStateHandler(m_State) : nullptr;
    if (h && h->Exit)
        (this->*h->Exit)();
}

void CEnemyBase::RunState()
{
    // Exec goes first, so a request it makes gets its exit and init handlers in the same pass.
    // Requesting the current state runs both as well, which restarts it.
    Switch_Exec();
    if (m_ReqLevel > STATELV_NONE) {
        Switch_Exit();
        Switch_Init();
    }
}

void CEnemyBase::Vanish()
{
    // The pending catch and throw are withdrawn from the manager before the enemy is marked as
    // killed.
    EnemyMgr_CancelDirectCatch(this);
    EnemyMgr_ThrowingCancel(this);
    Kill();
}

void CEnemyBase::Kill()
{
    KillFamily();
    // Only a mark: the object is still there, and EnemyMain runs on to its end after Vanish.
    m_flags |= ML_TASK_FLAG_KILLED;
}

// ---- Frame steps ----

void CEnemyBase::EnemyPre()
{
    // Cleared ahead of the pause test, so a position left from an earlier frame is not applied
    // when play resumes.
    m_bPosPending = 0;
    if (Paused())
        return;
    CMotionUnion::Pre();
}

void CEnemyBase::UpdateHeightOffset()
{
    // The root height counts only with a motion playing and a target of more than one node, and
    // not while the height is locked.
    const bool rooted = !m_bLockHeight && m_Main.m_pMotion && m_pTarget && m_pTarget->GetNodeCount() > 1;
    m_HeightOffset = rooted ? m_RootPos.y : 0.0f;
}

void CEnemyBase::EnemyMain()
{
    if (Paused())
        return;
    RunState();
    // Taken after the state handlers have run; the distance moved is measured from here unless a
    // pending position replaces it below.
    GetBasePos(m_PrevPos);

    const float step = FrameRateMgr_GetDiffByVcntf();
    m_LifeTimer += step;
    m_StateTimer += step;
    if (m_KnockOverLock > 0.0f)
        m_KnockOverLock -= step;
    // Cleared only after RunState, so the handlers see it for one pass. The commit below sets it
    // again for the new state's first execution.
    m_bStateStart = 0;
    // The timer may dip below 0 for one frame: 0.5 less a step of 1 is -0.5, and the next pass
    // makes it 0.
    if (m_AttackCoolDown > 0.0f)
        m_AttackCoolDown -= step;
    else
        m_AttackCoolDown = 0.0f;

    PatAnimProcess();

    // An enemy that vanishes by the first two rules commits nothing this frame.
    if (m_Mode == ENEMYMODE_End && m_StateTimer >= kEndVanishTime && IsDeleteOK() && m_ReqLevel <= STATELV_NONE) {
        // Needs the linger time to have passed, IsDeleteOK to agree and no state request to be
        // pending.
        Vanish();
    } else if (m_bVanishReq) {
        Vanish();
    } else {
        KfVectorNNGL camera;
        // With the camera at height 100, a rider below 56 vanishes. If no camera position is
        // available, the rider stays.
        if (m_Mount.m_bRide && m_Mount.m_RideTime > 0.0f && CamCtrlMgr_GetCamPosition(&camera) &&
            m_Pos.y < camera.y - kRideVanishDepth)
            Vanish();
        if (m_ReqLevel > STATELV_NONE) {
            // A restart of the same state keeps m_PrevState, so ReverseMyMode still has a
            // different state to return to. The timer and start flag are reset either way.
            if (m_ReqState != m_State)
                m_PrevState = m_State;
            m_ReqLevel = STATELV_NONE;
            m_State = m_ReqState;
            m_StateTimer = 0.0f;
            m_bStateStart = 1;
        }
    }

    // The motion runs after the commit and before the height offset, which reads the root
    // position.
    CMotionUnion::Main();
    UpdateHeightOffset();

    // A pending position takes the place of this frame's Approach.
    if (m_bPosPending) {
        m_PrevPos = m_Pos;
        m_Pos = m_PendingPos;
        if (m_bPendingKeepHeight) {
            // With a pending y of 10 and an offset of 3 the enemy is placed at 7, so position plus
            // offset comes to the height asked for.
            m_Pos.y -= m_HeightOffset;
            m_bPendingKeepHeight = 0;
        }
        m_bPosPending = 0;
    } else {
        Approach();
    }

    // Follows the position update, so the capsule is set from this frame's place.
    SetCapsule();
    if (m_Mount.m_bRide)
        MountExec();

    // On the shutter stage the article reports its state in m_ShutterOpened and m_bBeforeShutter
    // is left alone. Elsewhere depth decides: z -700 is before the shutter, -720 is not.
    if (m_bShutterTest) {
        if (GmMgr_GetStageNo() == kShutterStage)
            ArticleMgr_GetParamFromID(kShutterArticleId, 1, &m_Pos, &m_ShutterOpened);
        else
            m_bBeforeShutter = m_Pos.z > kBeforeShutterZ ? 1 : 0;
    }
    // Calls the handler directly, without SetMode's bookkeeping of previous modes.
    if (m_bBeforeShutter && !EnemyMgr_IsBeforeShutterMoveOK() && m_Mode == ENEMYMODE_Domino)
        Change_DominoMode();

    KfVectorNNGL now;
    GetPos(now);
    KfVectorNNGL moved = now - m_PrevPos;
    // Height counts only when locked: a move of (3, 5, 4) gives 5 otherwise, and about 7.07 with
    // the height included.
    if (!m_bLockHeight)
        moved.y = 0.0f;
    m_MoveDist = KfGetVectorScalar(&moved);

    Main_Extend();
}

void CEnemyBase::MainOut()
{
    if (Paused())
        return;
    // Runs as a separate step after EnemyMain, so the matrices see the settled position.
    CalcCollisionMatrix();
    CalcDrawMatrix();
    MainOut_Extend();
}

// ---- Drawing ----

int CEnemyBase::DrawCheck()
{
    // The life timer stands still in a pause, so the draw delay does not run down there.
    return (m_flags & ENEMY_TASK_DRAW_ENABLE) && !m_bHidden && m_LifeTimer >= m_DrawDelay ? 1 : 0;
}

void CEnemyBase::DrawBefore()
{
    HyEnv* env = EnvMgr_SetEnv(m_bGameScene ? kGameEnv : kFadingSceneEnv);
    if (!env)
        return;
    ShadowMgr_SetShadowCast(env);
    env->SetCurrentMatrix(&m_DrawMatrix);
    // Pushes a fresh attribute before changing it, leaving the one used by earlier draws as it
    // was.
    env->_stackAttribute();
    if (HyAttribute* a = env->GetAttribute()) {
        a->_setControl(~0u, HY_ATTR_DIFFUSE_ADD);
        // A fade of 0 skips the alpha control. A fade of -0.25 gives alpha 0.75, and -1 gives 0.
        if (m_DrawFade != 0.0f) {
            a->_setControl(~0u, HY_ATTR_ALPHA_MULTIPLY);
            a->alpha = m_DrawFade + 1.0f;
        }
        for (int i = 0; i < 3; ++i)
            a->color[i] = m_ColorAdd[i];
    }
    LightMgr_SetLightScene(kEnemyLightScene);
    // Stays on for the body only; DrawAfter sets it back to 0.
    EnemyNeighbours()->SetEnemyTextureLODBias(1);
}

void CEnemyBase::DrawAfter()
{
    // The body's entries keep the attribute DrawBefore set: the reset goes to a copy.
    if (HyEnv* env = _hy_env_current) {
        env->_stackAttribute();
        if (HyAttribute* a = env->GetAttribute()) {
            a->alpha = 1.0f;
            a->color[0] = a->color[1] = a->color[2] = 0.0f;
            // The mask is the inverse of the two controls DrawBefore may have set.
            a->_setControl(~(HY_ATTR_ALPHA_MULTIPLY | HY_ATTR_DIFFUSE_ADD), 0);
        }
    }
    EnemyNeighbours()->SetEnemyTextureLODBias(0);
}

void CEnemyBase::Draw()
{
    if (!DrawCheck())
        return;
    // DrawBefore and DrawAfter form a pair and both run even without a pose target. The shadow
    // cast is cleared last, after the same environment has been selected again.
    DrawBefore();
    if (m_pTarget)
        m_pTarget->Draw();
    DrawAfter();
    if (HyEnv* env = EnvMgr_SetEnv(m_bGameScene ? kGameEnv : kFadingSceneEnv))
        ShadowMgr_ClearShadowCast(env);
}
