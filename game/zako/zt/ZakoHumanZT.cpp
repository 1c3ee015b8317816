// The ZT zako base: creation, the family's shot reaction with its hit blends, its choice
// of the next attack, the ZTALL states (failed grab, deaths, knock-over, acrylic-panel
// climbs) and the decisions its members' states share.
#include "game/zako/zt/ZakoHumanZT.h"

#include <array>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/CharaColli.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

namespace {

// Adds nothing of its own, so calls made through it run the CZtNeighbours bodies defined below,
// which talk to the camera and event managers.
class CNeutralZtNeighbours : public CZtNeighbours {};
CSeam<CZtNeighbours, CNeutralZtNeighbours> s_neighbours;

// The family's deaths: its own flights, the screen a little farther, harder thuds.
constexpr std::array<SHumanFlightRow, 12> BombRows()
{
    // Evaluated at compile time. The loop reads index 0 to 11 of ZTALL_BOMB_ROWS, so that table
    // must hold at least twelve rows.
    std::array<SHumanFlightRow, 12> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = {ZTALL_BOMB_ROWS[i].m_Flight, ZTALL_BOMB_ROWS[i].m_Landing, ZTALL_BOMB_ROWS[i].m_LandingStart,
                   ZTALL_BOMB_ROWS[i].m_LandingHeight};
    return rows;
}
constexpr std::array<SHumanFlightRow, 12> kBombRows = BombRows();
// Keeps a bare pointer into kBombRows, and DeathStyle() returns this object by reference, so both
// must stay at namespace scope rather than become locals.
constexpr SHumanDeathStyle kStyle = {ZTALL_BANK, kBombRows.data(), ZTALL_SCREEN_DISTANCE, ZTALL_THUD_SHAKE,
                                     ZTALL_DEAD_THUD_HEIGHT};

// Shakes of a death shot down: a head shot shakes hardest.
constexpr float kDeadShakeHead = 1.6f;
constexpr float kDeadShake = 0.8f;
constexpr float kDeadShakeFrames = 5.0f;
constexpr int kShakeType = 2;
constexpr float kKnockOverHoldFrames = 4.0f;
constexpr float kKnockOverSourceFrames = 8.0f;
// The centre climb blends into its climb over a quarter of the default blend.
constexpr float kAcrylBlend = 0.25f;

// The modes in which a zako is busy striking, throwing, beating or grabbing. ColliHitMsg uses it
// to decide whether a hit may interrupt.
bool Holding(int mode)
{
    return mode == ENEMYMODE_Attack || mode == ENEMYMODE_Throw || mode == ENEMYMODE_Lynch || mode == ENEMYMODE_Catch;
}

using ZT = CZakoHumanZT;
using H = CZakoHuman;
// One row per state, 112 to 122 in order, each with its Init, Exec and Exit. Rows naming H share
// the human zako's step, so a change there reaches these states too.
constexpr SEnemyStateRow<ZT> kZtAll[] = {
    {ZTALL_TSUKAMI_FAILURE, {&ZT::TsukamiFailure_Init, &ZT::TsukamiFailure_Exec, &H::Priority_Exit}},
    {ZTALL_DEAD, {&ZT::ZtDead_Init, &H::Dead_Exec, &H::Nothing}},
    {ZTALL_DOMINO, {&ZT::ZtDomino_Init, &ZT::ZtDomino_Exec, &ZT::ZtDomino_Exit}},
    {ZTALL_DEAD_BOMB, {&H::DeadBomb_Init, &H::DeadBomb_Exec, &H::FloorSnap_Exit}},
    {ZTALL_DEAD_WALL, {&H::DeadWall_Init, &H::DeadWall_Exec, &H::FloorSnap_Exit}},
    {ZTALL_APPEAR_ACRYL_L_01, {&ZT::Acryl_Init, &ZT::Acryl_Exec, &ZT::Appear_Exit}},
    {ZTALL_APPEAR_ACRYL_L_02, {&ZT::Acryl_Init, &ZT::Acryl_Exec, &ZT::Appear_Exit}},
    {ZTALL_APPEAR_ACRYL_L_03, {&ZT::Acryl_Init, &ZT::Acryl_Exec, &ZT::Appear_Exit}},
    {ZTALL_APPEAR_ACRYL_R_02, {&ZT::AcrylR02_Init, &ZT::AcrylR02_Exec, &ZT::Appear_Exit}},
    {ZTALL_APPEAR_ACRYL_R_03, {&ZT::Acryl_Init, &ZT::Acryl_Exec, &ZT::Appear_Exit}},
    {ZTALL_APPEAR_ACRYL_C_01, {&ZT::AcrylC01_Init, &ZT::AcrylC01_Exec, &ZT::Appear_Exit}},
};
static_assert(EnemyStateRows_Span(kZtAll, ZTALL_TSUKAMI_FAILURE, ZTALL_APPEAR_ACRYL_C_01));
const auto kZtAllHandlers = EnemyStateHandlers_Of(kZtAll);
const SEnemyStateSet kZtAllSet = {ZTALL_TSUKAMI_FAILURE, int32_t(kZtAllHandlers.size()), kZtAllHandlers.data()};

} // namespace

// ---- Neighbours ----

void CZtNeighbours::HandShakeRate(float rate)
{
    if (pPlayerMgr)
        CamCtrlMgr_SetShakeHandRate(rate);
}

void CZtNeighbours::ShakeCalcType()
{
    if (pPlayerMgr)
        CamCtrlMgr_SetShakeCalcType(CAMSHAKE_CALC_WORLD_UP);
}

void CZtNeighbours::ShakeOffset(const KfVectorNNGL& offset)
{
    // The camera call gets the address of a local copy, so the caller's const offset can't be
    // altered through it.
    KfVectorNNGL v = offset;
    CamCtrlMgr_SetShakeOffset(&v);
}

void CZtNeighbours::CatchModeFrame(float frame) { CamCtrlMgr_SetCatchModeFrame(frame); }

void CZtNeighbours::RouteBranch(int value)
{
    if (pEvtMgr)
        pEvtMgr->SetVar(EVTMGR_VAR_ROUTE, value);
}

CZtNeighbours* ZtNeighbours() { return s_neighbours.Get(); }
void ZtNeighbours_Install(CZtNeighbours* neighbours) { s_neighbours.Install(neighbours); }

const SEnemyStateHandler* ZakoHumanZT_Handler(int state) { return EnemyStateSet_Find(kZtAllSet, state); }

// ---- Creation ----

CZakoHumanZT::CZakoHumanZT(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHuman(parent, record, slot), m_Zt{}
{
    m_Category = ZT_CATEGORY;
    m_Zt.pulls = -1;
    // The first twist needs an interrupting hit before it (the shot reaction sets it).
    m_bWaistTwist = 0;
    // The family's own shadow; a zako without one fails Init and is deleted.
    if (m_pShadowObj)
        m_pShadowObj->Destroy();
    m_pShadowObj = DataMgr_DuplicateObject3D(ZTALL_BANK, ZTALL_SHADOW_ITEM);
}

CZakoHumanZT::~CZakoHumanZT() { KillEffect(); }

// The family's table is asked first, so a ZTALL state found there hides any handler the human zako
// has for the same number. A null result hands the state on to the base.
const SEnemyStateHandler* CZakoHumanZT::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = ZakoHumanZT_Handler(state))
        return h;
    return CZakoHuman::GetStateHandler(state);
}

const SHumanDeathStyle& CZakoHumanZT::DeathStyle() const { return kStyle; }

int CZakoHumanZT::Change_Catch_failureMode() { return SetState(ZTALL_TSUKAMI_FAILURE, STATELV_NORMAL); }
// The state level rises with the event: the failed grab asks at STATELV_NORMAL, the knock-over at
// STATELV_2 and the three deaths at STATELV_DEAD.
int CZakoHumanZT::Change_DominoMode() { return SetState(ZTALL_DOMINO, STATELV_2); }
int CZakoHumanZT::Change_DeadMode() { return SetState(ZTALL_DEAD, STATELV_DEAD); }
int CZakoHumanZT::Change_Dead_bombMode() { return SetState(ZTALL_DEAD_BOMB, STATELV_DEAD); }
int CZakoHumanZT::Change_Dead_wallMode() { return SetState(ZTALL_DEAD_WALL, STATELV_DEAD); }

void CZakoHumanZT::PushDownCancelMsg(unsigned) { SetMode(ENEMYMODE_Wait); }

int CZakoHumanZT::ThrowMode(int state)
{
    // The manager granted the throw before asking: a refusal gives it back.
    const int taken = SetState(state, STATELV_EVENT);
    if (!taken)
        EnemyMgr_ThrowingCancel(this);
    return taken;
}

// As with ThrowMode, a zero result means the state was refused. The catch is then released, or the
// zako would keep its claim on the grab without being in a grab state.
int CZakoHumanZT::CatchMode(int state)
{
    const int taken = SetState(state, STATELV_EVENT);
    if (!taken)
        ReleaseCatch();
    return taken;
}

int CZakoHumanZT::HitRegion() { return GetNodeName(m_LastHitPart); }

// ---- The next attack ----

int CZakoHumanZT::GetMyNextAttack()
{
    // Order sets the priority: throw, then catch, then a plain blow. The wish is tested before the
    // permission, so the manager is not asked for something the zako doesn't want. A refused throw
    // falls through: wanting a throw but refused, not wanting a catch, and granted a blow gives
    // ZTNEXT_ATTACK. A granted throw must be used or given back, so call this only when ready to
    // act.
    if (LetsThrow() == 1 && pEnemyMgr && pEnemyMgr->GetThrowingPermission(this, 0))
        return ZTNEXT_THROW;
    if (LetsCatch() == 1 && pEnemyMgr && pEnemyMgr->GetJumpingPermission(this, 0, 0))
        return ZTNEXT_CATCH;
    if (pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0))
        return ZTNEXT_ATTACK;
    return ZTNEXT_NONE;
}

// With fallback set, a zako granted nothing goes to Attack_wait; without it the mode is left
// alone. The return value is the choice made, not whether SetMode accepted it.
int CZakoHumanZT::ZtChoice(bool fallback)
{
    const int next = GetMyNextAttack();
    switch (next) {
    case ZTNEXT_THROW: SetMode(ENEMYMODE_Throw); break;
    case ZTNEXT_CATCH: SetMode(ENEMYMODE_Catch); break;
    case ZTNEXT_ATTACK: SetMode(ENEMYMODE_Attack); break;
    default:
        if (fallback)
            SetMode(ENEMYMODE_Attack_wait);
        break;
    }
    return next;
}

// ---- Hits ----

void CZakoHumanZT::ColliHitMsg(HitMsgParam* msg)
{
    // A hit that comes while damage is off or before the draw delay has run is dropped whole; the
    // human zako's handler doesn't see it either.
    if (!m_bDamageEnable || m_LifeTimer < m_DrawDelay)
        return;
    // Attacking, throwing, beating or grabbing, or guarded, a zako only twists its
    // waist. A grab guarded late in its jump neither twists nor flinches.
    const bool guardedGrab = m_Mode == ENEMYMODE_Catch && m_bNoDeadByShot;
    // Three cases: walking and unguarded, holding is false, so the twist flag is 0 during the base
    // call and 1 after it. Attacking, holding is true and untwisted false, so the flag keeps the
    // value the last hit left. In a guarded grab both holding and untwisted are true, so the flag
    // goes to 0 and stays there.
    const bool holding = Holding(m_Mode) || m_bNoDeadByShot;
    const bool untwisted = !holding || guardedGrab;
    if (untwisted) {
        m_bWaistTwist = 0;
        CZakoHuman::ColliHitMsg(msg);
        if (!guardedGrab)
            m_bWaistTwist = 1;
    } else {
        CZakoHuman::ColliHitMsg(msg);
    }
    if (msg->m_MsgKind != HITMSG_SHOT)
        return;

    if (m_HP <= 0.0f) {
        // The body turns to fall away from the shot, unless a blast took it.
        if (HitRegion() != ZT_REGION_BLAST && m_LifeTimer >= m_TurnDelay && !m_bTurnLock)
            m_Rot.y = KfArcTan2(-msg->m_Dir[0], -msg->m_Dir[2]) & 0xFFFF;
        // A dying zako gives up its grab, its throw permission and its push-down flags at once, so
        // the players and the manager are not left tied to it.
        ReleaseCatch();
        EnemyMgr_ThrowingCancel(this);
        m_bPushDown = 0;
        m_bPushDownAttack = 0;
    }
    // m_HitTimer spaces the flinches: while it is above zero, further shots add no new blend and
    // do not reach the run judgement inside SetHitBlend.
    if (!holding && m_bReaction && m_Mode != ENEMYMODE_Catch && !(m_HitTimer > 0.0f)) {
        SetHitBlend();
        m_HitTimer = ZT_HIT_BLEND_GUARD;
    }
}

void CZakoHumanZT::SetHitBlend()
{
    // A new variant unlike the last, within ten draws; else the last one again.
    const int was = m_Variant;
    for (int i = 0; i < 10; ++i) {
        const int draw = ZellRandomI(3);
        if (draw != was) {
            m_Variant = draw;
            break;
        }
    }
    // Regions 0 to 2 have a blend row each and 3 to 6 share row 3, so region 5 reads row 3. For
    // any other region row stays -1 and no blend is added, but the run judgement below still
    // happens.
    const int region = HitRegion();
    int row = -1;
    if (region >= 0 && region <= 2)
        row = region;
    else if (region >= 3 && region <= 6)
        row = 3;
    if (row >= 0 && m_Variant >= 0 && m_Variant < 3)
        AddBlendMotion(ZTALL_MOT_BLEND[row][m_Variant], ZTALL_BANK);
    SetHitBlend_RunJudge();
}

void CZakoHumanZT::SetHitBlend_RunJudge()
{
    if (HitRegion() == ZT_REGION_BLAST || EnemyMgr_IsNowSpecialMode() || m_Mode == ENEMYMODE_Attack ||
        m_Mode == ENEMYMODE_Run)
        return;
    // An angered zako breaks into a run only from the attack distance outwards, and not while
    // jumping, catching or guarded against shots, so a grab under way isn't cut off.
    if (LetsAngry() != 1)
        return;
    if (GetDistance() >= GetAttackDist() && !m_bJumping && !m_bCatching && !m_bNoDeadByShot)
        SetMode(ENEMYMODE_Run);
}

// ---- 112 TSUKAMI_FAILURE ----

void CZakoHumanZT::TsukamiFailure_Init()
{
    m_bDomino = 1;
    ChangeMotion(ZTALL_MOT_FAILURE, 0, 0.0f, 1.0f, ZTALL_BANK);
    m_RepelPriority = ZT_RANK_RUN;
}

void CZakoHumanZT::TsukamiFailure_Exec()
{
    if (!m_bNearEnd)
        return;
    // Clears the knock-over flag and arms its lock before leaving, the same pair of steps
    // ZtDomino_Exit takes. It is done here because this state's Exit is the human zako's
    // Priority_Exit.
    m_bDomino = 0;
    m_KnockOverLock = ZT_DOMINO_GUARD;
    SetMode(ENEMYMODE_Wait);
}

// ---- 113 DEAD (its Exec is the human zako's, in the family's style) ----

void CZakoHumanZT::ZtDead_Init()
{
    m_RepelPriority = ZT_RANK_DEAD;
    // Drawn even when the last zako falls and the value goes unused, so the shared random seed
    // advances by one step either way. The low two bits pick the motion: a draw of 14 gives index
    // 2.
    const uint32_t draw = ZellRandomStep(&_zell_random_seed_int);
    // While others live the body falls one of four ways; the last one falls the first.
    ChangeMotion(LivingCount() > 0 ? ZTALL_MOT_DEAD[draw & 3u] : ZTALL_MOT_DEAD[0], 0, 0.0f, 1.0f, ZTALL_BANK);
    InitBlendParam();
    StepFlag(3) = 0;
    SetDeadEffect();
    ZakoHumanNeighbours()->Shake(HitRegion() == 0 ? kDeadShakeHead : kDeadShake, kDeadShakeFrames, kShakeType);
    ReleaseCatch();
    m_LynchSlot = -1;
    m_bPushDownAttack = 0;
    m_bStop = 0;
}

// Counts a zako with hit points left that is not before the shutter, or one flagged m_bSaigomade
// until it reaches End mode, whatever its hit points. Empty slots are skipped. Zero makes
// ZtDead_Init use the first death motion.
int CZakoHumanZT::LivingCount()
{
    int living = 0;
    for (int slot = 0; slot < ENEMY_ZAKO_SLOTS; ++slot) {
        const CEnemyBase* z = EnemyNeighbours()->Zako(slot);
        if (z && ((z->m_HP > 0.0f && !z->m_bBeforeShutter) || (z->m_bSaigomade && z->m_Mode != ENEMYMODE_End)))
            ++living;
    }
    return living;
}

// ---- 114 DOMINO ----

void CZakoHumanZT::ZtDomino_Init()
{
    m_bStop = 1;
    ChangeMotion(ZTALL_MOT_FAILURE, 0, 0.0f, 1.0f, ZTALL_BANK);
}

void CZakoHumanZT::ZtDomino_Exec()
{
    // The later threshold must be tested first, since a timer past 8 is also past 4. The motion is
    // held at first, a timer of 5 lets it run, and from 8 on m_bDomino is set until the motion
    // nears its end.
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Wait);
    else if (m_StateTimer >= kKnockOverSourceFrames)
        m_bDomino = 1;
    else if (m_StateTimer >= kKnockOverHoldFrames)
        m_bStop = 0;
}

void CZakoHumanZT::ZtDomino_Exit()
{
    // Runs however the state ends, so a knock-over cut short neither leaves the motion stopped nor
    // the flag set.
    m_KnockOverLock = ZT_DOMINO_GUARD;
    m_bStop = 0;
    m_bDomino = 0;
}

// ---- 117-122 the acrylic panels ----

namespace {

// Guards the climber against being interrupted by shots, switches its background collision off and
// fixes its rank. Appear_Exit undoes all three, so a state using this needs that Exit.
void AppearSetUp(CZakoHumanZT& z)
{
    z.Guards(1, 0);
    z.m_bBgColi = 0;
    z.m_RepelPriority = ZT_RANK_FIXED;
}

} // namespace

void CZakoHumanZT::Acryl_Init()
{
    // The requested state indexes the motion table from L_01 at 117, so R_02 at 120 reads entry 3.
    // The state order and the table order must change together.
    ChangeMotion(ZTALL_MOT_ACRYL[m_ReqState - ZTALL_APPEAR_ACRYL_L_01], 0, 0.0f, 1.0f, ZTALL_BANK);
    AppearSetUp(*this);
}

void CZakoHumanZT::Acryl_Exec()
{
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZakoHumanZT::AcrylR02_Init()
{
    // Acryl_Init has to come first: it starts the climb, and HoldMotion then stops that motion at
    // its current frame. StepFlag(2) is 0 while a delay applies and 1 when the climb runs at once.
    Acryl_Init();
    if (m_AppearDelay > 0.0f) {
        HoldMotion(true);
        StepFlag(2) = 0;
    } else {
        StepFlag(2) = 1;
    }
}

void CZakoHumanZT::AcrylR02_Exec()
{
    if (m_bNearEnd) {
        SetMode(ENEMYMODE_Walk);
        return;
    }
    if (StepFlag(2) == 0 && WaitOver())
        m_bStop = 0;
}

void CZakoHumanZT::AcrylC01_Init()
{
    const bool waits = m_AppearDelay > 0.0f;
    // A flag of 1 means the climb is already playing. Without a delay it is set here, so Exec
    // won't start the climb again and only watches for its end.
    StepFlag(2) = waits ? 0 : 1;
    ChangeMotion(waits ? ZTALL_MOT_ACRYL_WAIT : ZTALL_MOT_ACRYL_C_01, 0, 0.0f, 1.0f, ZTALL_BANK);
    SetHokanFrame(kAcrylBlend * g_MotUnion_Hokan);
    AppearSetUp(*this);
}

void CZakoHumanZT::AcrylC01_Exec()
{
    if (StepFlag(2)) {
        if (m_bNearEnd)
            SetMode(ENEMYMODE_Walk);
        return;
    }
    if (WaitOver()) {
        StepFlag(2) = 1;
        ChangeMotion(ZTALL_MOT_ACRYL_C_01, 0, 0.0f, 1.0f, ZTALL_BANK);
    }
}

void CZakoHumanZT::Appear_Exit()
{
    Guards(0, 0);
    m_RepelPriority = ZT_RANK_NORMAL;
    m_bBgColi = 1;
}

// ---- The members' shared steps ----

bool CZakoHumanZT::TooClose()
{
    // Two limits apply: out of view the fixed ZT_UNSEEN_TOO_CLOSE, and in any case the attack
    // distance less the band. With an attack distance of 20 and a band of 3, say, a visible zako
    // at 16 is too close and one at 18 is not.
    const float d = GetDistance();
    return (!InView() && d < ZT_UNSEEN_TOO_CLOSE) || d < GetAttackDist() - ZT_ATTACK_BAND;
}

bool CZakoHumanZT::OthersBusy()
{
    return EnemyMgr_GetNumPushDownAttack() > 0 || EnemyMgr_GetNumLynch() > 0 || EnemyMgr_GetNumCatched() > 0;
}

void CZakoHumanZT::WaitDecision()
{
    const int facing = TurnToInvertCamera(ZT_TURN, 0);
    // Nothing is decided until the turn reports 1 and one and a half default blends have passed,
    // which keeps the zako from leaving Wait while its pose is still blending in. After that,
    // distance rules: too close backs off, too far walks, and between the two it picks an attack.
    if (facing != 1 || m_StateTimer < 1.5f * g_MotUnion_Hokan || EnemyMgr_IsNowSpecialMode())
        return;
    if (TooClose()) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (GetDistance() >= GetAttackDist()) {
        if (MayWalk())
            SetMode(ENEMYMODE_Walk);
        return;
    }
    ZtChoice(true);
}

void CZakoHumanZT::ApproachDecision()
{
    TurnToPlayerForward(0, 0, ZT_FORWARD_WALK);
    // The back-off is asked for, and a later request of the same frame replaces it.
    if (TooClose())
        SetMode(ENEMYMODE_Back);
    if (GetDistance() >= GetAttackDist()) {
        if (!MayWalk())
            SetMode(ENEMYMODE_Wait);
        return;
    }
    ZtChoice(true);
}

void CZakoHumanZT::BackDecision()
{
    TurnToInvertCamera(ZT_TURN, 0);
    if (OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    // It backs off for at least two default blends and until it is in view. Then it strikes if
    // within the attack distance and permitted, else walks in again.
    if (m_StateTimer < 2.0f * g_MotUnion_Hokan || !InView())
        return;
    if (GetDistance() < GetAttackDist() && pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0))
        SetMode(ENEMYMODE_Attack);
    else
        SetMode(ENEMYMODE_Walk);
}

// True only in the band just inside the attack distance and in view. Nearer, or unseen in the
// band, it backs off; farther out it returns false without changing mode, so the zako goes on
// waiting until the time limit or another's group attack sends it to Wait.
bool CZakoHumanZT::AttackWaitReady()
{
    if (OthersBusy() || m_StateTimer >= ZT_ATTACK_WAIT_LIMIT) {
        SetMode(ENEMYMODE_Wait);
        return false;
    }
    const float d = GetDistance(), a = GetAttackDist();
    if (d < a - ZT_ATTACK_BAND) {
        SetMode(ENEMYMODE_Back);
        return false;
    }
    if (d >= a)
        return false;
    if (!InView()) {
        SetMode(ENEMYMODE_Back);
        return false;
    }
    return true;
}

void CZakoHumanZT::AttackWaitDecision()
{
    // Already waiting: nothing granted keeps it waiting.
    if (AttackWaitReady())
        ZtChoice(false);
}

void CZakoHumanZT::RunDecision()
{
    // Beyond the attack distance neither branch applies and the run goes on. Inside the band an
    // attack is chosen, with Attack_wait if none is granted.
    const float d = GetDistance(), a = GetAttackDist();
    if (d < a - ZT_ATTACK_BAND)
        SetMode(ENEMYMODE_Back);
    else if (d < a)
        ZtChoice(true);
}

void CZakoHumanZT::PhasedMotion(int motion)
{
    // A random starting phase keeps zakos on the same motion from moving in step; the factor holds
    // the start just short of the full length.
    const float phase = 0.99f * ZellRandomF();
    ChangeMotion(motion, 1, phase, 1.0f, -1);
}

bool CZakoHumanZT::Playing(int motion)
{
    // The number alone doesn't identify a motion, because other banks such as ZTALL_BANK may use
    // the same one. The pointer is therefore compared with the default bank's motion as well.
    return m_Main.m_pMotion && m_nMotionNo == motion && m_Main.m_pMotion == DataMgr_GetMotion(m_nDefaultBank, motion);
}

void CZakoHumanZT::OwnMotion(int motion, unsigned link, bool once, unsigned noRemap)
{
    ChangeMotion(motion, link, 0.0f, 1.0f, -1, noRemap);
    if (once)
        m_Main.m_nLoopCount = 1;
}

// Both flags are written on every call, so Guards(1, 0) also clears m_bNoDead, and Guards(0, 0)
// drops all protection.
void CZakoHumanZT::Guards(int uninterruptible, int unkillable)
{
    m_bNoDeadByShot = uninterruptible;
    m_bNoDead = unkillable;
}

void CZakoHumanZT::ReleaseUnless(int keep)
{
    // Called from an Exit, where m_ReqState is the state being entered. Going on to the keep state
    // carries the grab over; any other way out lets go.
    if (m_ReqState != keep)
        ReleaseCatch();
}

void CZakoHumanZT::HoldMotion(bool hold)
{
    if (hold) {
        m_bStop = 1;
        SetFrameNo(GetFrameNo());
    } else {
        m_bStop = 0;
    }
}

void CZakoHumanZT::BlowBegin(int32_t& landed)
{
    m_CamWeight = ZT_ATTACK_CAMERA_WEIGHT;
    m_bAttack = 1;
    landed = 0;
    m_RepelPriority = ZT_RANK_STRIKE;
}

bool CZakoHumanZT::BlowLandsIf(int32_t& landed, bool now, int target)
{
    // The caller's landed flag makes the blow count once, though now may stay true for many
    // frames. BlowBegin must have zeroed it first.
    if (!now || landed)
        return false;
    landed = 1;
    EnemyMgr_SetPlayerDamage(target, 13, this);
    m_bAttack = 0;
    m_AttackCoolDown = ZT_ATTACK_COOL_DOWN;
    return true;
}

// Also covers a blow that was interrupted before landing: the camera weight is restored and the
// cool-down starts either way.
void CZakoHumanZT::BlowEnd()
{
    m_CamWeight = 1.0f;
    m_bAttack = 0;
    m_AttackCoolDown = ZT_ATTACK_COOL_DOWN;
    m_RepelPriority = ZT_RANK_NORMAL;
}

void CZakoHumanZT::LynchBegin(int motion)
{
    OwnMotion(motion, 1, false);
    m_RepelPriority = ZT_RANK_FIXED;
    m_Zt.flagA = m_Zt.flagB = 0;
    TurnToPlayer(32768, 0);
}

// Two phases share the flags. While flagA is 0, flagB means the motion is frozen. Once the zako is
// in front of the camera, flagA becomes 1 and flagB goes back to 0, and from then on flagB means
// this pass has already struck.
void CZakoHumanZT::LynchExec(float frame, int kind)
{
    if (!m_Zt.flagA) {
        // Frozen from the second frame until the players look its way.
        if (!m_Zt.flagB && m_StateTimer > 0.0f) {
            HoldMotion(true);
            m_Zt.flagB = 1;
        }
        if (m_Zt.flagB && IsFrontCamera(ZT_NARROW_HALF_ANGLE, 0)) {
            m_Zt.flagA = 1;
            HoldMotion(false);
            m_Zt.flagB = 0;
        }
        return;
    }
    if (GetFrameNo() >= frame && !m_Zt.flagB) {
        m_Zt.flagB = 1;
        EnemyMgr_SetPlayerDamage(2, kind, this);
    }
    // Rearms the strike when the motion ends, so a repeated pass can hurt the players again, still
    // once per pass.
    if (m_bEnded)
        m_Zt.flagB = 0;
}

void CZakoHumanZT::CatchOrWait(int cameraMotion, float cameraValue, int holdState)
{
    // Permission is asked only now, at the end of the jump. If it is refused, the zako gives up
    // its claim and returns to Wait instead of entering the hold.
    if (EnemyMgr_GetCatchPermission(this)) {
        if (pEnemyMgr)
            pEnemyMgr->SetCatchCameraMotion(60, cameraMotion, cameraValue);
        SetState(holdState, STATELV_NORMAL);
        return;
    }
    ReleaseCatch();
    SetMode(ENEMYMODE_Wait);
}

void CZakoHumanZT::HandShake(float normal, float mirrored) { ZtNeighbours()->HandShakeRate(m_bMirror ? mirrored : normal); }

void CZakoHumanZT::KillEffect()
{
    // The effect is kept as a task id, 0 for none, and looked up again before use, so no pointer
    // to an ended task is followed. A second call does nothing.
    if (m_Zt.effect == 0)
        return;
    // Found only while it lives: an effect whose trunk ended has killed itself.
    if (MlTask* effect = Search(m_Zt.effect, nullptr))
        effect->Kill();
    m_Zt.effect = 0;
}

// ---- The grab and the throw of ZT01A and ZT06A ----

void CZakoHumanZT::GrabJumpInit(const SZtGrabKit& k)
{
    OwnMotion(k.jump, 1, false, k.noRemap);
    m_Zt.flagA = 0;
}

void CZakoHumanZT::GrabJumpStep(const SZtGrabKit& k)
{
    if (!m_bEnded) {
        // The guard rises only after jumpGuardFrame, so a shot early in the jump can still
        // interrupt it. From then on ColliHitMsg treats the zako as a guarded grab.
        if (GetFrameNo() > k.jumpGuardFrame && !m_Zt.flagA) {
            m_Zt.flagA = 1;
            Guards(1, 0);
        }
        return;
    }
    CatchOrWait(GrabCamera(), -1.0f, k.holdState);
}

void CZakoHumanZT::GrabJumpExit(const SZtGrabKit& k)
{
    // The catch survives only if the squeeze state comes next. The guard is dropped in both cases,
    // and SqueezeInit raises its own.
    ReleaseUnless(k.holdState);
    Guards(0, 0);
}

void CZakoHumanZT::SqueezeInit(const SZtGrabKit& k)
{
    m_Zt.step = 0;
    OwnMotion(k.hold, 0, false, k.noRemap);
    m_RepelPriority = ZT_RANK_FIXED;
    m_Zt.flagA = m_Zt.flagB = 0;
    Guards(1, 0);
}

void CZakoHumanZT::SqueezeStep(const SZtGrabKit& k)
{
    // Hold, lift and squeeze follow one another as each motion ends. In the squeeze, flagB limits
    // the blow to one and flagA the easing of the hand shake to one. The players are released with
    // the blow, before the motion is over.
    switch (m_Zt.step) {
    case 0:
        if (m_bEnded) {
            OwnMotion(k.lift, 0, false, k.noRemap);
            m_Zt.flagB = 0;
            m_Zt.step = 1;
        }
        break;
    case 1:
        if (m_bEnded) {
            OwnMotion(k.squeeze, 0, false, k.noRemap);
            HandShake(0.7f, 0.3f);
            m_Zt.step = 2;
        }
        break;
    default:
        if (GetFrameNo() >= k.blowFrame && !m_Zt.flagB) {
            m_Zt.flagB = 1;
            EnemyMgr_SetPlayerDamage(2, 13, this);
            ReleaseCatch();
        }
        if (GetFrameNo() >= k.easeFrame && !m_Zt.flagA) {
            m_Zt.flagA = 1;
            // Swaps the two rates set at the start of the squeeze: unmirrored goes from 0.7 to
            // 0.3, mirrored from 0.3 to 0.7.
            HandShake(0.3f, 0.7f);
        }
        if (m_bNearEnd) {
            Guards(0, 0);
            SetMode(ENEMYMODE_Wait);
        }
        break;
    }
}

void CZakoHumanZT::SqueezeExit()
{
    // Repeats the release for a squeeze cut short before its blow.
    Guards(0, 0);
    ReleaseCatch();
    m_RepelPriority = ZT_RANK_NORMAL;
}

void CZakoHumanZT::ThrowInit(const SZtGrabKit& k)
{
    m_Zt.step = 0;
    OwnMotion(k.jump, 1, true, k.noRemap);
    m_Zt.flagA = m_Zt.flagB = 0;
    m_CamWeight = ZT_ATTACK_CAMERA_WEIGHT;
    m_RepelPriority = ZT_RANK_FIXED;
    ZakoHumanNeighbours()->PreThrowPlayer(2, 89.0f, 89.0f);
}

void CZakoHumanZT::ThrowStep(const SZtGrabKit& k)
{
    // The step goes from 0 to 2 to 3: jump, hold, throw. Any value other than 0 and 2 lands in the
    // last branch, which hands over to the lynch as the throwing motion nears its end.
    switch (m_Zt.step) {
    case 0:
        if (GetFrameNo() > k.throwGuardFrame && !m_Zt.flagA) {
            m_Zt.flagA = 1;
            Guards(1, 0);
        }
        if (m_bEnded) {
            OwnMotion(k.hold, 0, true, k.noRemap);
            ZtNeighbours()->CatchModeFrame(0.0f);
            m_Zt.step = 2;
        }
        break;
    case 2:
        if (m_bEnded) {
            OwnMotion(k.throwing, 0, true, k.noRemap);
            ZakoHumanNeighbours()->ThrowPlayer(2, 60, 18);
            m_Zt.step = 3;
        }
        break;
    default:
        if (m_bNearEnd && pEnemyMgr)
            pEnemyMgr->LetsLynch(this, 2);
        break;
    }
}

void CZakoHumanZT::ThrowExit()
{
    Guards(0, 0);
    m_CamWeight = 1.0f;
    // The throw permission goes back on every way out, finished or interrupted, so another zako
    // can be granted one.
    EnemyMgr_ThrowingCancel(this);
    m_RepelPriority = ZT_RANK_NORMAL;
}
