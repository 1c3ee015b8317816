// The ZN zako base: creation, the push-down pair (PRE_PUSHDOWN, PUSHDOWN), the
// family's hit handling with its blend flinch, and its choice of the next attack. The
// appearance states are in ZakoHumanZNStates.cpp.
#include "game/enemy/ZakoHumanZN.h"

#include <array>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/enemy/ZnAllTables.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/CharaColli.h"
#include "kf_varn/KfMath.h"

namespace {

constexpr int kLocomotionBank = 193;
constexpr int kWalkMotion = 37;
constexpr int kReflectObject = 0;
constexpr int kHalfTurn = 32768;
// A pusher turns its back to the camera at this step, before ConvertPlusRot.
constexpr int kPushTurn = 2592;
// A flinch just begun is not restarted by the next shot.
constexpr float kFlinchHold = 5.0f;
// The damage row of a blast: no flinch and no turn.
constexpr int kBlastRow = 7;

uint32_t ZnIntBits() { return ZellRandomStep(&_zell_random_seed_int); }

using ZN = CZakoHumanZN;
constexpr SEnemyStateRow<ZN> kPushDownStates[] = {
    {ZNALL_PRE_PUSHDOWN, {&ZN::PrePushdown_Init, &ZN::PrePushdown_Exec, &ZN::PrePushdown_Exit}},
    {ZNALL_PUSHDOWN, {&ZN::Pushdown_Init, &ZN::Pushdown_Exec, &ZN::Pushdown_Exit}},
};
static_assert(EnemyStateRows_Span(kPushDownStates, ZNALL_PRE_PUSHDOWN, ZNALL_PUSHDOWN));
const auto kPushDownStatesHandlers = EnemyStateHandlers_Of(kPushDownStates);
const SEnemyStateSet kPushDownSet = {ZNALL_PRE_PUSHDOWN, int32_t(kPushDownStatesHandlers.size()), kPushDownStatesHandlers.data()};

bool Guarding(int mode)
{
    return mode == ENEMYMODE_Attack || mode == ENEMYMODE_Throw || mode == ENEMYMODE_Lynch || mode == ENEMYMODE_Catch;
}

bool Walking(int mode) { return mode == ENEMYMODE_Walk || mode == ENEMYMODE_Run || mode == ENEMYMODE_Back; }

} // namespace

// ---- Creation ----

CZakoHumanZN::CZakoHumanZN(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHuman(parent, record, slot)
{
    m_bDeathPose = 0;
    m_PushTimer = 1.0f;
    m_PlaceTolerance = ZN_PUSH_PLACE_TOLERANCE_ENTRY;
    // A reflection that cannot be made fails Init: the manager deletes the zako then,
    // and the zako base destroys whatever was made.
    m_pReflectObj = DataMgr_DuplicateObject3D(ZNALL_BANK, kReflectObject);
}

CZakoHumanZN::~CZakoHumanZN() = default;

bool CZakoHumanZN::Init() { return m_pReflectObj != nullptr && CZakoHuman::Init(); }

const SEnemyStateHandler* CZakoHumanZN::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kPushDownSet, state))
        return h;
    if (const SEnemyStateHandler* h = ZakoHumanZN_AppearHandler(state))
        return h;
    return CZakoHuman::GetStateHandler(state);
}

int CZakoHumanZN::Change_PushdownMode() { return SetState(ZNALL_PUSHDOWN, STATELV_NORMAL); }
int CZakoHumanZN::Change_Pushdown_walkMode() { return SetState(ZNALL_PRE_PUSHDOWN, STATELV_NORMAL); }

// ---- Hits ----

void CZakoHumanZN::ColliHitMsg(HitMsgParam* msg)
{
    if (!m_bDamageEnable || m_LifeTimer < m_DrawDelay)
        return;
    // A zako busy attacking, grabbing, throwing or beating neither flinches nor turns;
    // it only twists its waist. Late in the leap of a grab (shots no longer kill it)
    // the waist stays still too.
    bool guarded = Guarding(m_Mode) || m_bNoDeadByShot;
    if (m_Mode == ENEMYMODE_Catch && m_bNoDeadByShot)
        guarded = false;
    const bool untwisted = !guarded && m_bWaistTwist;
    if (untwisted)
        m_bWaistTwist = 0;
    CZakoHuman::ColliHitMsg(msg);
    if (untwisted)
        m_bWaistTwist = 1;

    if (m_Mode == ENEMYMODE_Catch || (m_Mode == ENEMYMODE_Damage && m_StateTimer < kFlinchHold))
        guarded = true;
    if (msg->m_MsgKind != HITMSG_SHOT)
        return;

    if (!guarded && m_bReaction) {
        const int mode = m_Mode;
        SetHitBlend();
        if (!Walking(mode) && GetNodeName(m_LastHitPart) != kBlastRow && m_LifeTimer >= m_TurnDelay &&
            !m_bTurnLock)
            m_Rot.y = KfArcTan2(-msg->m_Dir[0], -msg->m_Dir[2]) & 0xFFFF;
        ReleaseCatch();
        if (!m_bNoDeadByShot)
            m_bPushDown = 0;
    }

    if (m_HP <= 0.0f) {
        ReleaseCatch();
        EnemyMgr_ThrowingCancel(this);
        m_bPushDown = 0;
        m_bPushDownAttack = 0;
        // The corpse of death motion 127 jerks once more.
        if (m_bDeathPose && GetFrameNo() >= ZN_CORPSE_REACT_FRAME) {
            m_bDeathPose = 0;
            ChangeMotion(g_ZnCorpseMotion[ZnIntBits() & 1u], 0, 0.0f, 1.0f, ZNALL_BANK);
        }
    }
}

void CZakoHumanZN::SetHitBlend()
{
    NextVariant();
    const int row = GetNodeName(m_LastHitPart);
    const int blend = ZnHit_BlendMotion(row, m_Variant);
    if (blend >= 0)
        AddBlendMotion(blend, ZNALL_BANK);
    // A flinching zako may break into a run at the players, unless a push-down or a
    // special scene holds everybody back.
    if (row == kBlastRow || EnemyMgr_IsNowSpecialMode() || EnemyMgr_GetNumPushDown() >= 1 ||
        m_Mode == ENEMYMODE_Run)
        return;
    if (LetsAngry() == 1 && GetDistance() >= GetAttackDist())
        SetMode(ENEMYMODE_Run);
}

// ---- The next attack ----

int CZakoHumanZN::GetMyNextAttack()
{
    if (ZellRandomF() < g_EneBase_PerThrow) {
        if (LetsThrow() == 1 && pEnemyMgr && pEnemyMgr->GetThrowingPermission(this, 0))
            return ZNNEXT_THROW;
    } else {
        m_PushDownPosNo = GetPushDownPos(m_PushDownPos);
        if (m_PushDownPosNo == 0 && EnemyMgr_GetNumPushDown() <= 0) {
            if (LetsThrow() == 1 && EnemyMgr_GetPushDownPermission(this, 0))
                return ZNNEXT_PUSHDOWN;
        } else if (EnemyMgr_GetNumPushDownAttack() <= 0 && EnemyMgr_GetNumPushDown() > 0) {
            return ZNNEXT_PUSHDOWN_WALK;
        }
    }
    if (LetsCatch() == 1 && pEnemyMgr && pEnemyMgr->GetJumpingPermission(this, 0, 0))
        return ZNNEXT_CATCH;
    if (pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0))
        return ZNNEXT_ATTACK;
    return ZNNEXT_ATTACK_WAIT;
}

// ---- The end of a push-down ----

void CZakoHumanZN::PushDownCancelMsg(unsigned flag)
{
    if (flag == 0) {
        // The players broke free: every pusher is thrown off.
        m_PushDownPlace = -1;
        SetMode(ENEMYMODE_Catch_failure);
        return;
    }
    // The push turned into a beating: the zako in front starts it, the two beside it
    // keep pushing until it takes them, the others wait.
    const int place = m_PushDownPlace;
    if (place == 0) {
        if (pEnemyMgr)
            pEnemyMgr->LetsLynchForPush(this, 3);
    } else if (place < 0 || place > 2) {
        m_PushDownPlace = -1;
        m_bPushDown = 0;
        m_bPushDownAttack = 0;
        SetMode(ENEMYMODE_Wait);
    }
}

const SMotionParam& CZakoHumanZN::GetPushDownInfo()
{
    static const std::array<SMotionParam, 5> records = [] {
        std::array<SMotionParam, 5> r{};
        for (size_t i = 0; i < r.size(); ++i)
            r[i] = {ZNALL_BANK, g_ZnPushDownMotion[i], 1, 0.0f, 1.0f, 0, 0};
        return r;
    }();
    const int held = m_PushDownPlace;
    const bool placed = held >= 0 && held < int(records.size());
    return records[size_t(ZnPush_MotionIndex(held, placed ? 0u : ZnIntBits()))];
}

// ---- 18 PRE_PUSHDOWN ----

int CZakoHumanZN::PushWalkFacing()
{
    KfVectorNNGL camera, target;
    if (m_LifeTimer < m_TurnDelay || m_bTurnLock || !CamCtrlMgr_GetCamPosition(&camera) ||
        !CamCtrlMgr_GetCamTarget(&target))
        return -1;
    KfVectorNNGL pos;
    GetPos(pos);
    int32_t goal;
    return ZnPush_WalkForward(KfArcTan2(pos.x - m_PushDownPos.x, pos.z - m_PushDownPos.z),
                              KfArcTan2(target.x - camera.x, target.z - camera.z), &goal);
}

void CZakoHumanZN::PrePushdown_Init()
{
    m_PushDownPosNo = GetPushDownPos(m_PushDownPos);
    const bool forward = PushWalkFacing() == 1;
    ChangeMotion(kWalkMotion, 1, 0.0f, forward ? 1.0f : -1.0f, kLocomotionBank);
    RandomStart();
    m_RepelPriority = 8;
    m_PlaceTolerance = ZN_PUSH_PLACE_TOLERANCE_ENTRY;
}

void CZakoHumanZN::PrePushdown_Exec()
{
    // The places move with the players.
    m_PushDownPosNo = GetPushDownPos(m_PushDownPos);
    if (EnemyMgr_IsPushDownEnd() || EnemyMgr_GetNumPushDown() <= 0 || EnemyMgr_GetNumPushDownAttack() > 0) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const int facing = PushWalkFacing();
    if (facing >= 0) {
        // The heading of a point beyond the zako, away from its place, is the heading
        // from the place to the zako: turned from it by a half turn forward and not at
        // all backward, the zako turns toward the walk's goal yaw.
        KfVectorNNGL pos;
        GetPos(pos);
        KfVectorNNGL away = pos + (pos - m_PushDownPos);
        away.w = 1.0f;
        TurnToTarget(&away, ZN_PUSH_WALK_TURN, facing ? kHalfTurn : 0);
        m_Rot.y &= 0xFFFF;
    }
    m_Main.m_fSpeed = facing == 1 ? 1.0f : -1.0f;

    if (EnemyMgr_GetNumPushDown() >= ZN_PUSH_MAX_PLACES) {
        m_PushDownPosNo = -1;
        SetMode(EnemyMgr_GetPushDownPermission(this, -1) ? ENEMYMODE_Pushdown : ENEMYMODE_Wait);
    }
    if (GetDistanceToTarget(&m_PushDownPos) < m_PlaceTolerance)
        SetMode(EnemyMgr_GetPushDownPermission(this, m_PushDownPosNo) ? ENEMYMODE_Pushdown : ENEMYMODE_Wait);
    m_PlaceTolerance = ZN_PUSH_PLACE_TOLERANCE;
}

void CZakoHumanZN::PrePushdown_Exit() { m_RepelPriority = 1; }

// ---- 19 PUSHDOWN ----

void CZakoHumanZN::Pushdown_Init()
{
    ChangeMotion2(GetPushDownInfo());
    m_RepelPriority = 8;
    m_PushTimer = 1.0f;
    // A zako that has led a push-down leads no other and throws no more.
    if (m_PushDownPlace == 0)
        m_bPushDownMark = 1;
    m_bNoDeadByShot = 1;
    m_bNoDead = 0;
}

void CZakoHumanZN::Pushdown_Exec()
{
    TurnToInvertCamera(kPushTurn, 0);
    for (int due = ZnPush_Advance(&m_PushTimer, GetPushDownWeight(), FrameRateMgr_GetDiffByVcntf()); due > 0; --due)
        if (m_PushDownPlace >= 0) {
            const float f = ZellRandomF();
            if (pEnemyMgr)
                pEnemyMgr->InputPushDownPower(ZnPush_Power(f));
        }
    KfVectorNNGL first;
    if (m_PushDownPlace != 0 && !EnemyMgr_GetPushDownFirstEnemyPosition(&first) && m_Mode == ENEMYMODE_Pushdown) {
        m_bPushDown = 0;
        SetMode(ENEMYMODE_Wait);
    }
    if (EnemyMgr_GetNumPushDown() <= 0 && EnemyMgr_GetNumPushDownAttack() > 0 && m_PushDownPlace < 0) {
        m_bPushDown = 0;
        m_bPushDownAttack = 0;
        SetMode(ENEMYMODE_Wait);
    }
}

void CZakoHumanZN::Pushdown_Exit()
{
    m_RepelPriority = 1;
    m_bNoDeadByShot = m_bNoDead = 0;
}
