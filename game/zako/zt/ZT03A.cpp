/*
 * Runs a zako that fights with bare hands or a pipe, or brings a rock or drum to let go at the
 * players. Zt03A_Kind turns the creation flags into members once, in the constructor, and the
 * states branch on those members. Mode requests pass through the Change_ methods to SetState, and
 * the state table supplies the Init, Exec and Exit that run. Two flags must be kept apart:
 * m_bHolding means the object is in the hands now, while m_bCarrying selects the carrier's
 * behaviour and can outlast the release. The m_Zt fields are scratch shared by the states, so a
 * value left there means nothing to the next one.
 */
#include "game/zako/zt/ZT03A.h"

#include <new>

#include "game/enemy/EnemyMgr.h"
#include "game/enemy/ZakoMissiles.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/zako/zt/ZT02A.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"

// Drum flags win over rock flags when a record has both, but stay and vanish are read from either
// group: a drum flag together with ZT03A_CF_ROCK_STAY gives a drum carrier that stays. The pipe is
// independent of the load and lengthens both the reach and the capsule radius, 8.8 against 6.8.
SZt03AKind Zt03A_Kind(uint32_t flags, float typeAttackDist)
{
    constexpr uint32_t kRock = ZT03A_CF_ROCK_STAY | ZT03A_CF_ROCK | ZT03A_CF_ROCK_VANISH;
    constexpr uint32_t kDrum = ZT03A_CF_DRUM_STAY | ZT03A_CF_DRUM | ZT03A_CF_DRUM_VANISH;
    SZt03AKind k;
    k.pipe = (flags & ZT03A_CF_PIPE) ? 1 : 0;
    k.carry = (flags & kDrum) ? ZT03A_CARRY_DRUM : (flags & kRock) ? ZT03A_CARRY_ROCK : ZT03A_CARRY_NONE;
    k.stay = (flags & (ZT03A_CF_ROCK_STAY | ZT03A_CF_DRUM_STAY)) ? 1 : 0;
    k.vanish = (flags & (ZT03A_CF_ROCK_VANISH | ZT03A_CF_DRUM_VANISH)) ? 1 : 0;
    k.attackDist = typeAttackDist + (k.pipe ? ZT03A_PIPE_REACH : 0.0f);
    k.radius = k.pipe ? 8.8f : 6.8f;
    return k;
}

// Shares the table of the ZT02A drum, so a change there alters this rock too.
int Zt03A_RockHP(int playersNow, int difficulty) { return Zt02A_MissileHP(playersNow, difficulty); }

// Any count other than 2, zero included, takes the one-player row. Difficulty 5 gives 7 with two
// players and 6 with one; difficulty 12 gives 9 and 7.
int Zt03A_DrumHP(int playersNow, int difficulty)
{
    if (playersNow == 2)
        return difficulty <= 5 ? 7 : difficulty <= 11 ? 8 : 9;
    return difficulty <= 3 ? 4 : difficulty <= 7 ? 5 : difficulty <= 11 ? 6 : 7;
}

// ---- The class ----

namespace {

using C = CZT03AAI;
using H = CZakoHuman;

// RUN_IN borrows RUN's Exec and differs just in how it is entered and left. A row with H::Nothing
// or H::Priority_Exit undoes no guard or reaction change, so an Init that makes one needs an Exit
// of its own.
constexpr SEnemyStateRow<CZT03AAI> kZt03AStates[] = {
    {ZT03A_WAIT, {&C::ZT03A_WAIT_Init, &C::ZT03A_WAIT_Exec, &C::ZT03A_WAIT_Exit}},
    {ZT03A_DEAD, {&C::ZT03A_DEAD_Init, &H::Dead_Exec, &H::Nothing}},
    {ZT03A_DEAD_BOMB, {&C::ZT03A_DEAD_BOMB_Init, &H::DeadBomb_Exec, &H::Nothing}},
    {ZT03A_APPROACH, {&C::ZT03A_APPROACH_Init, &C::ZT03A_APPROACH_Exec, &H::Priority_Exit}},
    {ZT03A_BACKCAMERA, {&C::ZT03A_BACKCAMERA_Init, &C::ZT03A_BACKCAMERA_Exec, &H::Priority_Exit}},
    {ZT03A_ATTACK, {&C::ZT03A_ATTACK_Init, &C::ZT03A_ATTACK_Exec, &C::ZT03A_ATTACK_Exit}},
    {ZT03A_ATTACK_WAIT, {&C::ZT03A_ATTACK_WAIT_Init, &C::ZT03A_ATTACK_WAIT_Exec, &H::Priority_Exit}},
    {ZT03A_TSUKAMI_JUMP, {&C::ZT03A_TSUKAMI_JUMP_Init, &C::ZT03A_TSUKAMI_JUMP_Exec, &C::ZT03A_TSUKAMI_JUMP_Exit}},
    {ZT03A_TSUKAMI, {&C::ZT03A_TSUKAMI_Init, &C::ZT03A_TSUKAMI_Exec, &C::ZT03A_TSUKAMI_Exit}},
    {ZT03A_RUN, {&C::ZT03A_RUN_Init, &C::ZT03A_RUN_Exec, &C::ZT03A_RUN_Exit}},
    {ZT03A_RUN_IN, {&C::ZT03A_RUN_IN_Init, &C::ZT03A_RUN_Exec, &C::ZT03A_RUN_IN_Exit}},
    {ZT03A_YOROKE, {&C::ZT03A_YOROKE_Init, &C::ZT03A_YOROKE_Exec, &C::ZT03A_YOROKE_Exit}},
    {ZT03A_BACKVANISH_ROCK,
     {&C::ZT03A_BACKVANISH_ROCK_Init, &C::ZT03A_BACKVANISH_ROCK_Exec, &C::ZT03A_BACKVANISH_Exit}},
    {ZT03A_BACKVANISH_DRUM,
     {&C::ZT03A_BACKVANISH_DRUM_Init, &C::ZT03A_BACKVANISH_DRUM_Exec, &C::ZT03A_BACKVANISH_Exit}},
    {ZT03A_NOMOVE, {&C::ZT03A_NOMOVE_Init, &C::ZT03A_NOMOVE_Exec, &C::ZT03A_NOMOVE_Exit}},
    {ZT03A_MACHIBUSE, {&C::ZT03A_MACHIBUSE_Init, &C::ZT03A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZT03A_RIDE_ESCALATOR,
     {&C::ZT03A_RIDE_ESCALATOR_Init, &C::ZT03A_RIDE_ESCALATOR_Exec, &C::ZT03A_RIDE_ESCALATOR_Exit}},
};
static_assert(EnemyStateRows_Span(kZt03AStates, ZT03A_WAIT, ZT03A_RIDE_ESCALATOR));
const auto kZt03ATable = EnemyStateHandlers_Of(kZt03AStates);
// The set carries a first state, a count and the handlers but no state numbers, so the rows have
// to follow the state numbering without gaps; the assertion above guards the span.
const SEnemyStateSet kZt03ASet = {ZT03A_WAIT, int32_t(kZt03ATable.size()), kZt03ATable.data()};

constexpr float kSettle = 36.0f;
constexpr float kShadowSize = 3.0f;
constexpr int kScore = 40;
constexpr int kRockItem = 7, kDrumItem = 0;
constexpr int kGameEnv = 5, kFadingSceneEnv = 4;
constexpr int kCatchCamera = 10;
// The back-aways: the rock carrier rejoins the fight after this long, the drum carrier
// is removed.
constexpr float kRockBackAway = 144.0f, kDrumBackAway = 160.0f;
constexpr float kDrumWalkAway = 1.25f;
// Turned a quarter turn short of facing the screen, the drum carrier walks off sideways.
constexpr int kDrumAwayTurn = 49152;

KfVectorNNGL Vec(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 0.0f;
    return v;
}

} // namespace

// If the allocation fails, the flags still say the zako holds something while m_Object is empty.
// ObjectGone then reports true, and the first WAIT or ATTACK frame that checks it clears
// m_bHolding and staggers the zako as if the object had been shot away.
CZT03AAI::CZT03AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZT(parent, record, slot), m_pPipe(nullptr), m_ReleaseFrame(0.0f)
{
    const SZt03AKind k = Zt03A_Kind(record->m_CreateFlag, m_AttackDist);
    m_bPipe = k.pipe;
    if (m_bPipe)
        m_pPipe = DataMgr_DuplicateObject3D(ZT03A_BANK, ZT03A_PIPE_ITEM);
    m_bCarrying = m_bHolding = k.carry != ZT03A_CARRY_NONE ? 1 : 0;
    m_bDrum = m_bDrumFollow = k.carry == ZT03A_CARRY_DRUM ? 1 : 0;
    m_bStay = k.stay;
    m_bVanish = k.vanish;
    m_OwnAttackDist = k.attackDist;
    m_Capsule.radius = k.radius;
    m_ShadowBaseSize = kShadowSize;
    // The drum is a CMissileRock as well, told apart by its item, its hit points and the last
    // argument. The static casts from m_Object rely on this.
    CMissileRock* object = nullptr;
    if (k.carry == ZT03A_CARRY_ROCK)
        object = new (std::nothrow) CMissileRock(GetParent(), GetRockHP(), kScore, ZT03A_BANK, kRockItem, 1);
    else if (k.carry == ZT03A_CARRY_DRUM)
        object = new (std::nothrow) CMissileRock(GetParent(), GetDrumHP(), kScore, ZT03A_BANK, kDrumItem, 0);
    if (object) {
        object->m_pReference = this;
        m_Object.Hold(object);
    }
    Switch_Init();
}

// The object is created under the zako's parent and so has its own lifetime; the pipe belongs to
// the zako and goes with it. The comparison leaves alone an object whose reference no longer
// points here.
CZT03AAI::~CZT03AAI()
{
    Switch_Exit();
    // The object outlives the zako; one still carried stops following its motion.
    if (CMissile* o = m_Object.Get())
        if (o->m_pReference == this)
            o->m_pReference = nullptr;
    if (m_pPipe)
        m_pPipe->Destroy();
}

// Its own table is searched first, so a state found there takes precedence over the base class's
// handling.
const SEnemyStateHandler* CZT03AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZt03ASet, state))
        return h;
    return CZakoHumanZT::GetStateHandler(state);
}

// No mode here leads to RUN_IN, NOMOVE, MACHIBUSE, RIDE_ESCALATOR or the back-aways. The
// back-aways are entered by SetState from the attack and the stagger, and TSUKAMI follows from the
// catch jump.
int CZT03AAI::Change_WaitMode() { return SetState(ZT03A_WAIT, STATELV_NORMAL); }
int CZT03AAI::Change_WalkMode() { return SetState(ZT03A_APPROACH, STATELV_NORMAL); }
int CZT03AAI::Change_RunMode() { return SetState(ZT03A_RUN, STATELV_NORMAL); }
int CZT03AAI::Change_BackMode() { return SetState(ZT03A_BACKCAMERA, STATELV_NORMAL); }
int CZT03AAI::Change_Attack_waitMode() { return SetState(ZT03A_ATTACK_WAIT, STATELV_NORMAL); }
int CZT03AAI::Change_AttackMode() { return SetState(ZT03A_ATTACK, STATELV_NORMAL); }
int CZT03AAI::Change_DamageMode() { return SetState(ZT03A_YOROKE, STATELV_2); }
int CZT03AAI::Change_CatchMode() { return CatchMode(ZT03A_TSUKAMI_JUMP); }
int CZT03AAI::Change_DeadMode() { return SetState(ZT03A_DEAD, STATELV_DEAD); }
int CZT03AAI::Change_Dead_bombMode() { return SetState(ZT03A_DEAD_BOMB, STATELV_DEAD); }

int CZT03AAI::GetRockHP() { return Zt03A_RockHP(MissileNeighbours()->NowPlayer(), GmMgr_GetGameDifficulty()); }
int CZT03AAI::GetDrumHP() { return Zt03A_DrumHP(MissileNeighbours()->NowPlayer(), GmMgr_GetGameDifficulty()); }

CMissileRock* CZT03AAI::Object() const { return static_cast<CMissileRock*>(m_Object.Get()); }

// The hold can still name an object that is already broken, so an empty hold and a dead object
// both count as gone.
bool CZT03AAI::ObjectGone() const
{
    const CMissile* o = m_Object.Get();
    return !o || o->IsDead();
}

// Just an object still in the hands is broken: one already released has m_bHolding cleared and
// flies on when its thrower dies. The flag is cleared even if nothing live was found.
void CZT03AAI::BreakHeld()
{
    if (m_bHolding)
        if (CMissile* o = m_Object.Live())
            o->Break();
    m_bHolding = 0;
}

bool CZT03AAI::AttackGranted() { return pEnemyMgr && pEnemyMgr->GetAttackPermission(this, 0, 0); }

// The tests run from cheapest to most binding: a pipe rules the grab out, then the draw is made,
// and the manager is asked for a jump only if the draw said yes. A true result means Catch is
// already requested, so the caller must not pick another mode.
bool CZT03AAI::GrabChoice()
{
    if (m_bPipe || LetsCatch() != 1 || !pEnemyMgr || !pEnemyMgr->GetJumpingPermission(this, 0, 0))
        return false;
    SetMode(ENEMYMODE_Catch);
    return true;
}

// Requests exactly one of Catch, Attack or Attack_wait, so it replaces any mode asked for earlier
// in the same frame.
void CZT03AAI::StrikeChoice()
{
    if (!GrabChoice())
        SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
}

// The object's motion starts at 0 even if the zako's starts elsewhere; MainOut_Extend then sets
// the object's frame from the zako's, which brings the two into step.
void CZT03AAI::IdleMotions()
{
    if (m_bCarrying) {
        PhasedMotion(ZT03A_MOT_CARRY);
        CMissile* o = m_Object.Live();
        if (m_bHolding && o)
            o->ChangeMotion(ZT03A_OBJ_CARRY, 1, 0.0f, 1.0f, -1);
    } else {
        PhasedMotion(m_bPipe ? ZT03A_MOT_IDLE_PIPE : ZT03A_MOT_IDLE);
    }
}

// ---- The pipe and the carried object ----

void CZT03AAI::PipeMatrix(KfMatrixNNGL* out)
{
    // Starting from the unit matrix puts the pipe at the zako's own draw matrix when there are no
    // shot matrices or the model has too few nodes.
    KfMatrixNNGL hand;
    KfUnitMatrix(&hand);
    if (m_pMatShot && ZT03A_PIPE_NODE < m_pMatShot->nodeCount)
        hand = m_pMatShot->nodes[ZT03A_PIPE_NODE];
    KfMatrixNNGL world;
    KfMulMatrix4x3(&world, &hand, &m_DrawMatrix);
    const KfVectorNNGL along = Vec(ZT03A_PIPE_ALONG, 0.0f, 0.0f);
    KfTranslateMatrix(out, &world, &along);
}

void CZT03AAI::DrawPipe()
{
    if (!m_pPipe)
        return;
    HyEnv* env = EnvMgr_SetEnv(m_bGameScene ? kGameEnv : kFadingSceneEnv);
    if (!env)
        return;
    KfMatrixNNGL m;
    PipeMatrix(&m);
    env->SetCurrentMatrix(&m);
    m_pPipe->Draw();
    // Puts the zako's matrix back as the current one, so that later drawing is not placed at the
    // pipe. The early returns above come before the matrix is changed and need no such step.
    env->SetCurrentMatrix(&m_DrawMatrix);
}

void CZT03AAI::Draw_Extend()
{
    if (m_bPipe)
        DrawPipe();
}

// Places the held object by the zako's draw matrix and frame number. A drum being dropped is
// skipped although m_bHolding stays set until the release frame: it plays its own motion by then,
// and setting its frame here would override that.
void CZT03AAI::MainOut_Extend()
{
    CMissile* o = m_Object.Get();
    if (!m_bHolding || !o || (m_bDrum && !m_bDrumFollow))
        return;
    KfMatrixNNGL under;
    const KfVectorNNGL drop = Vec(0.0f, ZT03A_CARRY_DROP, 0.0f);
    KfTranslateMatrix(&under, &m_DrawMatrix, &drop);
    o->SetFrame(GetFrameNo(), &under);
}

// ---- 362 WAIT ----

void CZT03AAI::ZT03A_WAIT_Init()
{
    if (m_bCarrying && m_bHolding) {
        m_bReaction = 0;
        IdleMotions();
        if (m_bDrum)
            Guards(1, 0);
        return;
    }
    // Reached also by a carrier whose hands are empty. IdleMotions would not do here, since it
    // looks at m_bCarrying alone and would play the carrying motion with nothing in the hands.
    PhasedMotion(m_bPipe ? ZT03A_MOT_IDLE_PIPE : ZT03A_MOT_IDLE);
}

void CZT03AAI::ZT03A_WAIT_Exec()
{
    // A staying carrier that has thrown keeps m_bCarrying and m_bStay, so it ends up here with
    // m_bHolding clear and just stands, without walking or striking.
    if (m_bCarrying || m_bStay) {
        if (!m_bDrum)
            TurnToInvertCamera(ZT_TURN, 0);
        if (!m_bHolding)
            return;
        // m_bHolding is cleared before the stagger is requested, so nothing places or breaks the
        // lost object afterwards.
        if (ObjectGone()) {
            m_bHolding = 0;
            SetMode(ENEMYMODE_Damage);
            return;
        }
        // The drum carrier lets go once its wait is over, in view or not; the rock carrier also
        // has to be in view.
        if (WaitOver() && (m_bDrum || InView()))
            SetMode(ENEMYMODE_Attack);
        return;
    }
    const int facing = TurnToInvertCamera(ZT_TURN, 0);
    // Empty-handed or with the pipe, it decides nothing until it has finished turning, has stood
    // for 36 on the state timer and no special mode is running.
    if (facing != 1 || m_StateTimer < kSettle || EnemyMgr_IsNowSpecialMode())
        return;
    if (TooClose()) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    // A distance equal to the attack distance still counts as out of reach, here and in APPROACH.
    if (GetDistance() >= GetAttackDist()) {
        if (MayWalk())
            SetMode(ENEMYMODE_Walk);
        return;
    }
    StrikeChoice();
}

// Resets both settings whichever way Init went. A carrier going on to ATTACK therefore needs
// ATTACK_Init to set them again.
void CZT03AAI::ZT03A_WAIT_Exit()
{
    m_bReaction = 1;
    Guards(0, 0);
}

// ---- 363 DEAD, 364 DEAD_BOMB ----

void CZT03AAI::ZT03A_DEAD_Init()
{
    BreakHeld();
    ZtDead_Init();
}

void CZT03AAI::ZT03A_DEAD_BOMB_Init()
{
    BreakHeld();
    DeadBomb_Init();
}

// ---- 365 APPROACH, 366 BACKCAMERA ----

void CZT03AAI::ZT03A_APPROACH_Init()
{
    PhasedMotion(m_bPipe ? ZT03A_MOT_WALK_PIPE : ZT03A_MOT_WALK);
    m_RepelPriority = ZT_RANK_APPROACH;
}

void CZT03AAI::ZT03A_APPROACH_Exec()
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
    StrikeChoice();
}

void CZT03AAI::ZT03A_BACKCAMERA_Init()
{
    PhasedMotion(m_bPipe ? ZT03A_MOT_BACK_PIPE : ZT03A_MOT_BACK);
    m_RepelPriority = ZT_RANK_BACK;
}

void CZT03AAI::ZT03A_BACKCAMERA_Exec() { BackDecision(); }

// ---- 367 ATTACK ----

void CZT03AAI::ZT03A_ATTACK_Init()
{
    // Whether this attack releases an object, fixed for the attack.
    m_Zt.flagB = m_bCarrying;
    // m_ReleaseFrame is the frame at which the object leaves the hands or the blow lands, so Exec
    // can time all three kinds of attack with one comparison.
    if (m_bCarrying) {
        m_bReaction = 0;
        OwnMotion(ZT03A_MOT_RELEASE, 1, false);
        m_ReleaseFrame = ZT03A_RELEASE_FRAME;
        CMissileRock* o = static_cast<CMissileRock*>(m_Object.Live());
        if (m_bHolding && o && !m_bDrum) {
            o->ChangeMotion(ZT03A_ROCK_THROW, 1, 0.0f, 1.0f, -1);
        } else if (m_bHolding && o) {
            // The drum drops on its own motion from here; the zako no longer places it.
            Guards(1, 0);
            o->ChangeMotion(ZT03A_DRUM_DROP[m_EventId == ZT03A_DRUM_DROP_EVENT ? 1 : 0], 0, 0.0f, 1.0f, -1);
            o->m_Main.m_nLoopCount = 1;
            m_bDrumFollow = 0;
            o->AfterAuto();
        }
    } else if (m_bPipe) {
        OwnMotion(ZT03A_MOT_PIPE_BLOW, 1, false);
        m_ReleaseFrame = ZT03A_PIPE_BLOW_FRAME;
        if (m_Mode == ENEMYMODE_None)
            m_Mode = ENEMYMODE_Attack;
    } else {
        OwnMotion(ZT03A_MOT_BLOW, 1, false);
        m_ReleaseFrame = ZT03A_BLOW_FRAME;
    }
    // Exec uses flagA as its once-only mark: BlowLandsIf works with it for a blow, and a carrier
    // sets it on release.
    BlowBegin(m_Zt.flagA);
}

void CZT03AAI::ZT03A_ATTACK_Exec()
{
    // A drum carrier keeps its heading while the drum drops.
    if (!m_bDrum)
        TurnToPlayer(ZT_TURN, 0);
    const bool released = GetFrameNo() >= m_ReleaseFrame;
    // Tests flagB and not m_bCarrying, because the release below can clear m_bCarrying in
    // mid-attack; the remaining frames would then run as a bare-handed blow.
    if (!m_Zt.flagB) {
        // The pipe hits one of the two players at random, a bare hand the nearer.
        BlowLandsIf(m_Zt.flagA, released, m_bPipe ? -3 : -2);
        if (m_bNearEnd)
            SetMode(ENEMYMODE_Walk);
        return;
    }
    // The release frame is tested before the loss of the object. An object shot away earlier
    // staggers the zako, while one lost by the release frame simply isn't thrown and the motion
    // plays out. Only the rock is thrown here, as the drum has been on its own motion since Init.
    // A carrier that neither stays nor vanishes loses m_bCarrying and fights on as an ordinary
    // zako.
    if (!m_Zt.flagA) {
        if (released) {
            m_Zt.flagA = 1;
            CMissileRock* o = static_cast<CMissileRock*>(m_Object.Live());
            if (!m_bDrum && m_bHolding && o) {
                Zt02A_ThrowAtPlayers(o, m_TargetPlayer);
                Guards(0, 0);
            }
            m_bHolding = 0;
            m_bReaction = 1;
            if (!m_bStay && !m_bVanish)
                m_bCarrying = 0;
        } else if (m_bHolding && ObjectGone()) {
            m_bHolding = 0;
            SetMode(ENEMYMODE_Damage);
            return;
        }
    }
    // A vanishing carrier leaves a set time after the release, without waiting for the motion to
    // end.
    if (m_bVanish) {
        if (GetFrameNo() >= m_ReleaseFrame + ZT03A_VANISH_AFTER)
            SetState(m_bDrum ? ZT03A_BACKVANISH_DRUM : ZT03A_BACKVANISH_ROCK, STATELV_NORMAL);
    } else if (m_bNearEnd) {
        SetMode(ENEMYMODE_Wait);
    }
}

// Runs for an attack broken off at any point too, so it undoes the guards and the reaction setting
// whether or not the release was reached.
void CZT03AAI::ZT03A_ATTACK_Exit()
{
    BlowEnd();
    Guards(0, 0);
    m_bReaction = 1;
}

// ---- 368 ATTACK_WAIT ----

void CZT03AAI::ZT03A_ATTACK_WAIT_Init()
{
    PhasedMotion(m_bPipe ? ZT03A_MOT_IDLE_PIPE : ZT03A_MOT_IDLE);
    m_RepelPriority = ZT_RANK_ATTACK_WAIT;
}

void CZT03AAI::ZT03A_ATTACK_WAIT_Exec()
{
    // A true GrabChoice has already requested Catch, so asking for an attack as well would replace
    // it. If both are refused the state stays and asks again.
    if (!AttackWaitReady() || GrabChoice())
        return;
    if (AttackGranted())
        SetMode(ENEMYMODE_Attack);
}

// ---- 369 TSUKAMI_JUMP, 370 TSUKAMI ----

void CZT03AAI::ZT03A_TSUKAMI_JUMP_Init()
{
    OwnMotion(ZT03A_MOT_JUMP, 1, true);
    m_Zt.flagA = 0;
}

void CZT03AAI::ZT03A_TSUKAMI_JUMP_Exec()
{
    // flagA lets the guards go up once, after the guard frame; the catch itself is settled when
    // the jump motion has ended.
    if (!m_bEnded) {
        if (GetFrameNo() > ZT03A_JUMP_GUARD_FRAME && !m_Zt.flagA) {
            m_Zt.flagA = 1;
            Guards(1, 0);
        }
        return;
    }
    CatchOrWait(kCatchCamera, -1.0f, ZT03A_TSUKAMI);
}

void CZT03AAI::ZT03A_TSUKAMI_JUMP_Exit()
{
    // What was claimed for the catch is kept when the hold follows and given back on any other way
    // out, such as a jump broken off.
    ReleaseUnless(ZT03A_TSUKAMI);
    Guards(0, 0);
}

void CZT03AAI::ZT03A_TSUKAMI_Init()
{
    m_Zt.step = 0;
    OwnMotion(ZT03A_MOT_HOLD, 0, false);
    m_RepelPriority = ZT_RANK_FIXED;
    m_Zt.flagA = m_Zt.flagB = 0;
    Guards(1, 0);
}

void CZT03AAI::ZT03A_TSUKAMI_Exec()
{
    // Each ended motion moves the hold on by one: step 0 ends into HOLD_ON, step 1 into STRUGGLE,
    // and from step 2 on the squeeze is timed within the struggle.
    if (m_Zt.step < 2) {
        if (m_bEnded) {
            OwnMotion(m_Zt.step == 0 ? ZT03A_MOT_HOLD_ON : ZT03A_MOT_STRUGGLE, 0, false);
            ++m_Zt.step;
        }
        return;
    }
    // flagB keeps the damage to one time, since the frame number stays past the mark until the
    // motion ends.
    if (GetFrameNo() >= ZT03A_SQUEEZE_FRAME && !m_Zt.flagB) {
        m_Zt.flagB = 1;
        EnemyMgr_SetPlayerDamage(2, 13, this);
        ReleaseCatch();
    }
    if (m_bNearEnd) {
        Guards(0, 0);
        SetMode(ENEMYMODE_Wait);
    }
}

// Repeats what Exec does at its normal end so that a hold cut short also lets go. ReleaseCatch is
// thus called twice in a completed hold and has to tolerate that.
void CZT03AAI::ZT03A_TSUKAMI_Exit()
{
    Guards(0, 0);
    ReleaseCatch();
    m_RepelPriority = ZT_RANK_NORMAL;
}

// ---- 371 RUN, 372 RUN_IN ----

void CZT03AAI::ZT03A_RUN_Init()
{
    PhasedMotion(ZT03A_MOT_WALK);
    m_RepelPriority = ZT_RANK_RUN;
}

// Also RUN_IN's Exec. Nearer than the attack distance less the band it backs off, within the band
// it strikes, and from the attack distance outward it keeps running.
void CZT03AAI::ZT03A_RUN_Exec()
{
    TurnToPlayerForward(0, 0, ZT_FORWARD_WALK);
    const float d = GetDistance(), a = GetAttackDist();
    if (d < a - ZT_ATTACK_BAND)
        SetMode(ENEMYMODE_Back);
    else if (d < a)
        StrikeChoice();
}

void CZT03AAI::Running_Exit()
{
    m_RepelPriority = ZT_RANK_NORMAL;
    m_Main.m_fSpeed = 0.0f;
    ReleaseUnless(ZT03A_TSUKAMI_JUMP);
}

void CZT03AAI::ZT03A_RUN_Exit() { Running_Exit(); }

// m_Mode is written directly because requesting Run goes through Change_RunMode, which would enter
// ZT03A_RUN instead. Background collision and floor snapping are off until RUN_IN_Exit restores
// them, so the state must not be left without its Exit.
void CZT03AAI::ZT03A_RUN_IN_Init()
{
    m_Mode = ENEMYMODE_Run;
    m_bBgColi = 0;
    m_bFloorSnap = 0;
    PhasedMotion(ZT03A_MOT_WALK);
    m_RepelPriority = ZT_RANK_RUN;
}

void CZT03AAI::ZT03A_RUN_IN_Exit()
{
    m_bBgColi = 1;
    m_bFloorSnap = 1;
    Running_Exit();
}

// ---- 373 YOROKE, 374-375 the back-aways ----

void CZT03AAI::ZT03A_YOROKE_Init() { OwnMotion(ZT03A_MOT_STAGGER, 1, false); }

void CZT03AAI::ZT03A_YOROKE_Exec()
{
    if (!m_bNearEnd)
        return;
    if (m_bVanish)
        SetState(m_bDrum ? ZT03A_BACKVANISH_DRUM : ZT03A_BACKVANISH_ROCK, STATELV_NORMAL);
    else
        SetMode(ENEMYMODE_Wait);
}

// Clears the carrier behaviour however the stagger ends. Staying and vanishing carriers keep it,
// and so go on standing in WAIT or backing away.
void CZT03AAI::ZT03A_YOROKE_Exit()
{
    if (!m_bStay && !m_bVanish)
        m_bCarrying = 0;
}

void CZT03AAI::ZT03A_BACKVANISH_ROCK_Init()
{
    PhasedMotion(ZT03A_MOT_BACK_ROCK);
    m_RepelPriority = ZT_RANK_BACK;
    m_Zt.flagA = 0;
    Guards(1, 0);
}

// m_bStay has to be cleared along with m_bCarrying: with either one set, WAIT_Exec takes its
// carrier branch and the zako would stand there instead of fighting.
void CZT03AAI::ZT03A_BACKVANISH_ROCK_Exec()
{
    TurnToInvertCamera(ZT_TURN, 0);
    if (m_StateTimer < kRockBackAway)
        return;
    // Backed off, it fights on with bare hands.
    m_bStay = m_bCarrying = m_bHolding = 0;
    SetMode(ENEMYMODE_Wait);
}

void CZT03AAI::ZT03A_BACKVANISH_DRUM_Init()
{
    PhasedMotion(ZT03A_MOT_BACK);
    m_RepelPriority = ZT_RANK_BACK;
    m_Zt.flagA = 0;
    Guards(1, 0);
}

void CZT03AAI::ZT03A_BACKVANISH_DRUM_Exec()
{
    // 49152 is 65536 less 16384, so the turn stops a quarter of a circle off the screen direction.
    const int facing = TurnToInvertCamera(ZT_TURN, kDrumAwayTurn);
    // flagA lets the change from backing to walking happen once; without it the walk would restart
    // on each frame that faces the right way. The 0.99 factor keeps the random start short of the
    // motion's end.
    if (facing == 1 && !m_Zt.flagA) {
        m_Zt.flagA = 1;
        ChangeMotion(ZT03A_MOT_WALK, 1, 0.99f * ZellRandomF(), kDrumWalkAway, -1);
    }
    // Counts from the start of the state, not of the walk, so the zako is removed on time even if
    // it never finished turning.
    if (m_StateTimer >= kDrumBackAway)
        Vanish();
}

void CZT03AAI::ZT03A_BACKVANISH_Exit()
{
    m_RepelPriority = ZT_RANK_NORMAL;
    Guards(0, 0);
}

// ---- 376 NOMOVE, 377 MACHIBUSE, 378 RIDE_ESCALATOR ----

void CZT03AAI::ZT03A_NOMOVE_Init()
{
    IdleMotions();
    Guards(1, 0);
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT03AAI::ZT03A_NOMOVE_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    // Without a wait it stands until the script moves it.
    if (m_AppearDelay > 0.0f && WaitOver()) {
        // A carrier goes to WAIT, where its release is decided; the others walk in.
        SetMode(m_bCarrying ? ENEMYMODE_Wait : ENEMYMODE_Walk);
        if (m_Mount.m_bRide)
            MountAlight();
    }
}

void CZT03AAI::ZT03A_NOMOVE_Exit()
{
    m_RepelPriority = ZT_RANK_NORMAL;
    Guards(0, 0);
}

void CZT03AAI::ZT03A_MACHIBUSE_Init()
{
    IdleMotions();
    m_RepelPriority = ZT_RANK_FIXED;
}

// The ambush ends the first time the narrow front test passes: a refused attack sends it to WAIT
// rather than back into hiding.
void CZT03AAI::ZT03A_MACHIBUSE_Exec()
{
    if (IsFrontCamera(ZT_NARROW_HALF_ANGLE, 0))
        SetMode(AttackGranted() ? ENEMYMODE_Attack : ENEMYMODE_Wait);
}

void CZT03AAI::ZT03A_RIDE_ESCALATOR_Init()
{
    PhasedMotion(ZT03A_MOT_IDLE);
    m_bReaction = 0;
    m_RepelPriority = ZT_RANK_FIXED;
}

void CZT03AAI::ZT03A_RIDE_ESCALATOR_Exec()
{
    TurnToPlayer(ZT_TURN, 0);
    // Off the escalator's end it walks on.
    if (!m_Mount.m_bRide)
        SetMode(ENEMYMODE_Walk);
}

// Restores the reaction and rank that Init changed, also when something other than the escalator's
// end breaks off the ride.
void CZT03AAI::ZT03A_RIDE_ESCALATOR_Exit()
{
    m_bReaction = 1;
    m_RepelPriority = ZT_RANK_NORMAL;
}
