/*
 * Drives a zombie that fights on land, in the water and on a mount, with states for each: the mode
 * handlers look at m_bWater, and for some modes at the mount, to turn one requested mode into the
 * fitting state. The water states set m_bWater and no state here clears it, so the zombie keeps to
 * them from then on. On land m_AttackKind sets both the distance it fights from and the attack it
 * tries, while m_AttackDelay, counted down in Main_Extend, holds back its strikes. Beside the
 * states it owns material-animated models and at most one trunk effect, which is stepped in
 * Main_Extend, queued in Draw_Extend and deleted once it ends, is replaced or the zombie goes.
 */
#include "game/zako/zn/ZN02A.h"

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectElement.h"
#include "game/effect/EffectNeighbours.h"
#include "game/enemy/EnemyEffect.h"
#include "game/enemy/EnemyMgr.h"
#include "game/enemy/EnemyNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/LightMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

using C = CZN02AAI;
using H = CZakoHuman;

// Appearances of one group share an Init and an Exec, which tell them apart by the state number's
// offset from the group's first. The numbers in a group must therefore stay consecutive and in the
// order of the motions and trunks they index.
constexpr SEnemyStateRow<CZN02AAI> kZn02AStates[] = {
    {ZN02A_WAIT, {&C::ZN02A_WAIT_Init, &C::ZN02A_WAIT_Exec, &C::ZN02A_Release_Exit}},
    {ZN02A_DEAD, {&C::ZN02A_DEAD_Init, &H::Dead_Exec, &H::Nothing}},
    {ZN02A_DEAD_BOMB, {&C::ZN02A_DEAD_BOMB_Init, &H::DeadBomb_Exec, &C::ZN02A_DEAD_BOMB_Exit}},
    {ZN02A_APPROACH, {&C::ZN02A_APPROACH_Init, &C::ZN02A_APPROACH_Exec, &C::ZN02A_RankRelease_Exit}},
    {ZN02A_ATTACK, {&C::ZN02A_ATTACK_Init, &C::ZN02A_ATTACK_Exec, &C::ZN02A_ATTACK_Exit}},
    {ZN02A_ATTACK_WAIT, {&C::ZN02A_ATTACK_WAIT_Init, &C::ZN02A_ATTACK_WAIT_Exec, &C::ZN02A_RankRelease_Exit}},
    {ZN02A_BACKCAMERA, {&C::ZN02A_BACKCAMERA_Init, &C::ZN02A_BACKCAMERA_Exec, &C::ZN02A_RankRelease_Exit}},
    {ZN02A_WAIT_WATER, {&C::ZN02A_WAIT_WATER_Init, &C::ZN02A_WAIT_WATER_Exec, &C::ZN02A_CamWeight_Exit}},
    {ZN02A_APPROACH_WATER, {&C::ZN02A_APPROACH_WATER_Init, &C::ZN02A_APPROACH_WATER_Exec, &C::ZN02A_Water_Exit}},
    {ZN02A_ATTACK_WAIT_WATER,
     {&C::ZN02A_ATTACK_WAIT_WATER_Init, &C::ZN02A_ATTACK_WAIT_WATER_Exec, &C::ZN02A_Water_Exit}},
    {ZN02A_ATTACK_WATER, {&C::ZN02A_ATTACK_WATER_Init, &C::ZN02A_ATTACK_WATER_Exec, &C::ZN02A_ATTACK_WATER_Exit}},
    {ZN02A_BACKCAMERA_WATER,
     {&C::ZN02A_BACKCAMERA_WATER_Init, &C::ZN02A_BACKCAMERA_WATER_Exec, &C::ZN02A_Water_Exit}},
    {ZN02A_TSUKAMI_JUMP, {&C::ZN02A_TSUKAMI_JUMP_Init, &C::ZN02A_TSUKAMI_JUMP_Exec, &C::ZN02A_TSUKAMI_JUMP_Exit}},
    {ZN02A_TSUKAMI, {&C::ZN02A_TSUKAMI_Init, &C::ZN02A_TSUKAMI_Exec, &C::ZN02A_TSUKAMI_Exit}},
    {ZN02A_RUN, {&C::ZN02A_RUN_Init, &C::ZN02A_RUN_Exec, &C::ZN02A_RankRelease_Exit}},
    {ZN02A_SURPRISE_TSUKAMI, {&C::ZN02A_SURPRISE_TSUKAMI_Init, &C::ZN02A_SURPRISE_TSUKAMI_Exec, &H::Nothing}},
    {ZN02A_RUN_TSUKAMI, {&C::ZN02A_RUN_TSUKAMI_Init, &C::ZN02A_RUN_TSUKAMI_Exec, &C::ZN02A_RankRelease_Exit}},
    {ZN02A_RUN_ATTACK, {&C::ZN02A_RUN_ATTACK_Init, &C::ZN02A_RUN_ATTACK_Exec, &C::ZN02A_RankRelease_Exit}},
    {ZN02A_NOMOVE, {&C::ZN02A_NOMOVE_Init, &C::ZN02A_NOMOVE_Exec, &H::NoDeath_Exit}},
    {ZN02A_MACHIBUSE, {&C::ZN02A_MACHIBUSE_Init, &C::ZN02A_MACHIBUSE_Exec, &H::Priority_Exit}},
    {ZN02A_APPEAR_SURFACE_WAIT, {&C::ZN02A_APPEAR_SURFACE_Init, &C::ZN02A_APPEAR_SURFACE_Exec, &H::NoDeath_Exit}},
    {ZN02A_APPEAR_SURFACE_WALK1, {&C::ZN02A_APPEAR_SURFACE_Init, &C::ZN02A_APPEAR_SURFACE_Exec, &H::NoDeath_Exit}},
    {ZN02A_APPEAR_SURFACE_WALK2, {&C::ZN02A_APPEAR_SURFACE_Init, &C::ZN02A_APPEAR_SURFACE_Exec, &H::NoDeath_Exit}},
    {ZN02A_APPEAR_SURFACE_WAIT_NEAR,
     {&C::ZN02A_APPEAR_SURFACE_Init, &C::ZN02A_APPEAR_SURFACE_Exec, &H::NoDeath_Exit}},
    {ZN02A_APPEAR_SURFACE_WALK1_NEAR,
     {&C::ZN02A_APPEAR_SURFACE_Init, &C::ZN02A_APPEAR_SURFACE_Exec, &H::NoDeath_Exit}},
    {ZN02A_APPEAR_SURFACE_WALK2_NEAR,
     {&C::ZN02A_APPEAR_SURFACE_Init, &C::ZN02A_APPEAR_SURFACE_Exec, &H::NoDeath_Exit}},
    {ZN02A_APPEAR_WATER_FRONT, {&C::ZN02A_APPEAR_WATER_Init, &C::ZN02A_APPEAR_WATER_Exec, &C::ZN02A_Unguarded_Exit}},
    {ZN02A_APPEAR_WATER_LEFT, {&C::ZN02A_APPEAR_WATER_Init, &C::ZN02A_APPEAR_WATER_Exec, &C::ZN02A_Unguarded_Exit}},
    {ZN02A_APPEAR_WATER_RIGHT, {&C::ZN02A_APPEAR_WATER_Init, &C::ZN02A_APPEAR_WATER_Exec, &C::ZN02A_Unguarded_Exit}},
    {ZN02A_APPEAR_FRONT, {&C::ZN02A_APPEAR_FRONT_Init, &C::ZN02A_APPEAR_FRONT_Exec, &C::ZN02A_Unguarded_Exit}},
    {ZN02A_APPEAR_LEFT, {&C::ZN02A_APPEAR_SIDE_Init, &C::ZN02A_APPEAR_SIDE_Exec, &C::ZN02A_Unguarded_Exit}},
    {ZN02A_APPEAR_RIGHT, {&C::ZN02A_APPEAR_SIDE_Init, &C::ZN02A_APPEAR_SIDE_Exec, &C::ZN02A_Unguarded_Exit}},
    {ZN02A_TEKKOTSU, {&C::ZN02A_TEKKOTSU_Init, &C::ZN02A_TEKKOTSU_Exec, &C::ZN02A_TEKKOTSU_Exit}},
    {ZN02A_TEKKOTSU_RUN, {&C::ZN02A_TEKKOTSU_RUN_Init, &C::ZN02A_TEKKOTSU_RUN_Exec, &C::ZN02A_TEKKOTSU_RUN_Exit}},
    {ZN02A_APPEAR_DUSTBOX,
     {&C::ZN02A_APPEAR_DUSTBOX_Init, &C::ZN02A_APPEAR_DUSTBOX_Exec, &C::ZN02A_APPEAR_DUSTBOX_Exit}},
    {ZN02A_APPEAR_DUSTBOX_WALK,
     {&C::ZN02A_APPEAR_DUSTBOX_WALK_Init, &C::ZN02A_APPEAR_DUSTBOX_WALK_Exec, &C::ZN02A_Unguarded_Exit}},
};
// The set built below knows its first number and its row count alone, so a state added at either
// end must move this check too.
static_assert(EnemyStateRows_Span(kZn02AStates, ZN02A_WAIT, ZN02A_APPEAR_DUSTBOX_WALK));
const auto kZn02ATable = EnemyStateHandlers_Of(kZn02AStates);
const SEnemyStateSet kZn02ASet = {ZN02A_WAIT, int32_t(kZn02ATable.size()), kZn02ATable.data()};

// Used here for the leap steps alone; its idle, walk and run are just the first entries of the
// arrays from which this class's own steps draw.
const SZnBasicKit kZn02AKit = {ZN02A_TSUKAMI_JUMP, ZN02A_TSUKAMI,  ZN02A_MOT_IDLE[0],     ZN02A_MOT_APPROACH[0],
                               ZN02A_MOT_RUN[0],   ZN02A_MOT_LEAP, ZN02A_LEAP_GUARD_FRAME};

constexpr int kGameEnv = 5;
constexpr int kEffectLightScene = 4;

// A push-down attack, a lynch or a held player calls the zombie back to Wait.
bool OthersBusy()
{
    return EnemyMgr_GetNumPushDownAttack() > 0 || EnemyMgr_GetNumLynch() > 0 || EnemyMgr_GetNumCatched() > 0;
}

// Equality counts as over: with a delay of 30 it holds from timer 30 on. With no delay it is true
// at once.
bool WaitOver(const CEnemyBase& z) { return !(z.m_AppearDelay > z.m_StateTimer); }

bool InView(CEnemyBase& z) { return z.IsFrontCamera(ZN_VIEW_HALF_ANGLE, 0) != 0; }

// The strike's view: wider than the view the zombie decides in.
constexpr int kStrikeHalfAngle = 4004;

// A strike or lunge may be asked for once the attack delay has run out, in view.
bool MayStrike(CZN02AAI& z)
{
    // The permission comes last, so the manager is asked only when the zombie could strike right
    // now.
    return !(z.m_AttackDelay > 0.0f) && z.IsFrontCamera(kStrikeHalfAngle, 0) && Zn_AttackPermission(z, 0);
}

// The bands of the water states: 1 too close (or unseen and near), 2 far, 0 between.
enum { WATER_BETWEEN, WATER_CLOSE, WATER_FAR };
int WaterBand(CEnemyBase& z)
{
    // The unseen test can make a zombie too close even beyond ZN02A_WATER_NEAR. The middle band
    // includes its near edge and leaves out its far edge, where WATER_FAR begins.
    const float d = z.GetDistance();
    if ((!InView(z) && d < ZN_UNSEEN_TOO_CLOSE) || d < ZN02A_WATER_NEAR)
        return WATER_CLOSE;
    return d >= ZN02A_WATER_FAR ? WATER_FAR : WATER_BETWEEN;
}

// Stops the motion at the frame it has reached; the caller clears m_bStop to let it go on.
void Freeze(CZN02AAI& z)
{
    z.m_bStop = 1;
    z.SetFrameNo(z.GetFrameNo());
}

// The motion of appearance `index` of a group of three, started from its first frame.
void AppearMotion(CZN02AAI& z, const int16_t (&group)[3], int index)
{
    z.ChangeMotion(group[index], 1, 0.0f, 1.0f);
}

} // namespace

// ---- Creation ----

CZN02AAI::CZN02AAI(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
    : CZakoHumanZN(parent, record, slot), m_Words{}, m_EffectFlag(0), m_pBodyEffect(nullptr), m_pTrunk(nullptr),
      m_AttackKind(0), m_AttackDelay(0.0f), m_bWater(0), m_bNoLunge(0), m_MatFrame(0.0f), m_pModel{}, m_pMatMotion{}
{
    // The members, trunk matrix and models are set up before Switch_Init, because a first state
    // such as a surface appearance already starts a trunk from its Init.
    KfUnitMatrix(&m_TrunkMatrix);
    BuildVariantModels(record->m_Type);
    if (record->m_Type == 5 && pEnemyEffectMgr)
        m_pBodyEffect = pEnemyEffectMgr->CreateCoordinateEffect(this, ZN02A_EFFECT_SET, ZN02A_TRUNK_BODY,
                                                                &m_DrawMatrix, 0);
    Switch_Init();
    // After the first state's Init, so that a near surface appearance's no-lunge flag
    // already holds.
    ChooseAttackKind();
}

// The framework has built display objects from the same objects without material
// animation: each is replaced by one over a model that animates its own materials. A
// bank lacking an object or a motion keeps the framework's object in that slot (which
// shows the object unanimated); a missing motion 0 holds the material frame.
void CZN02AAI::BuildVariantModels(int type)
{
    // Types 6 and 7 have banks of their own; any other type, 5 included, uses variant 0.
    const int variant = type == 6 ? 1 : type == 7 ? 2 : 0;
    const int bank = ZN02A_VARIANT_BANK[variant];
    // Addresses of the framework's own pointers, so that a replacement written through them is
    // what the framework shows from then on.
    HyObject3D** slots[ZN02A_VARIANT_MODELS] = {&m_pDispObj[0], &m_pDispObj[1], &m_pDispObj[2], &m_pAltObj[0]};
    for (int k = 0; k < ZN02A_VARIANT_MODELS; ++k) {
        m_pMatMotion[k] = DataMgr_GetMaterialMotion(bank, ZN02A_MATERIAL_ITEM[variant] + k);
        HyObject3D* shown = Enemy_NewMaterialObject(DataMgr_GetObject3D(bank, k), m_pMatMotion[k], &m_pModel[k]);
        if (!shown)
            continue;
        // The old object must go before its slot is overwritten, as nothing else here would
        // destroy it.
        if (*slots[k])
            (*slots[k])->Destroy();
        *slots[k] = shown;
        // The pose goes to object 0, so after the swap it has to be pointed at the new object.
        if (k == 0)
            SetUpPoseTarget(shown);
    }
    if (m_pMatMotion[0])
        m_MatFrame = m_pMatMotion[0]->GetStartMotionFrame();
}

CZN02AAI::~CZN02AAI()
{
    // Left first, while the object is still a CZN02AAI and its trunk and models exist for an Exit
    // to touch.
    Switch_Exit();
    delete m_pTrunk;
    m_pTrunk = nullptr;
    // The models made beside the display objects belong to this class; the objects in the
    // framework's slots are not destroyed here.
    for (HyModel*& model : m_pModel) {
        if (model)
            model->Destroy();
        model = nullptr;
    }
}

const SEnemyStateHandler* CZN02AAI::GetStateHandler(int state)
{
    if (const SEnemyStateHandler* h = EnemyStateSet_Find(kZn02ASet, state))
        return h;
    return CZakoHumanZN::GetStateHandler(state);
}

// ---- Mode handlers: the water flag, then the mount, choose ----

int CZN02AAI::Change_WaitMode()
{
    // While riding, both Wait and Walk give TEKKOTSU, so a rider stands whichever is asked for.
    return SetState(m_bWater ? ZN02A_WAIT_WATER : m_Mount.m_bRide ? ZN02A_TEKKOTSU : ZN02A_WAIT, STATELV_NORMAL);
}

int CZN02AAI::Change_WalkMode()
{
    return SetState(m_bWater ? ZN02A_APPROACH_WATER : m_Mount.m_bRide ? ZN02A_TEKKOTSU : ZN02A_APPROACH,
                    STATELV_NORMAL);
}

int CZN02AAI::Change_RunMode()
{
    // No running in the water: it waits there.
    if (m_bWater)
        return SetMode(ENEMYMODE_Wait);
    // TEKKOTSU_RUN gets off the mount and then asks for Run again, which this time gives
    // ZN02A_RUN.
    return SetState(m_Mount.m_bRide ? ZN02A_TEKKOTSU_RUN : ZN02A_RUN, STATELV_NORMAL);
}

int CZN02AAI::Change_BackMode()
{
    // Back, Attack_wait and Attack do not look at the mount: asked for on it, they give the states
    // on foot.
    return SetState(m_bWater ? ZN02A_BACKCAMERA_WATER : ZN02A_BACKCAMERA, STATELV_NORMAL);
}

int CZN02AAI::Change_Attack_waitMode()
{
    return SetState(m_bWater ? ZN02A_ATTACK_WAIT_WATER : ZN02A_ATTACK_WAIT, STATELV_NORMAL);
}

int CZN02AAI::Change_AttackMode()
{
    return SetState(m_bWater ? ZN02A_ATTACK_WATER : ZN02A_ATTACK, STATELV_NORMAL);
}

// There is no water form of the grab; the leap is the same state everywhere.
int CZN02AAI::Change_CatchMode() { return Zn_GrabMode(*this, ZN02A_TSUKAMI_JUMP); }

// A blast death keeps the shared one (and the body effect plays on).
int CZN02AAI::Change_DeadMode() { return SetState(ZN02A_DEAD, STATELV_DEAD); }

// Kinds 0, 2 and 3 occur; the mask keeps the index within 0 to 3.
float CZN02AAI::AttackDist() const { return Attack_Dist[m_AttackKind & 3]; }

// ---- Hooks ----

void CZN02AAI::Main_Extend()
{
    const float step = FrameRateMgr_GetDiffByVcntf();
    // Motion 0's length governs all four; an overshoot is not carried into the next
    // round.
    if (HyMotion* first = m_pMatMotion[0]) {
        m_MatFrame += step;
        // With a start of 0, an end of 60 and a step of 2, frame 59 becomes 61 and then 0, not 1.
        if (m_MatFrame >= first->GetMaxMotionFrame())
            m_MatFrame = first->GetStartMotionFrame();
    }
    // The last step may take it slightly below 0, from 0.5 to -0.5 for instance; the tests ask for
    // more than 0, so that counts as run out.
    if (m_AttackDelay > 0.0f)
        m_AttackDelay -= step;
    if (m_pTrunk) {
        Effect_SetEnvUnit(kGameEnv);
        // The root is the matrix kept by TrunkStart, so the effect stays where it began while the
        // zombie moves on.
        Effect_SetRoot(m_pTrunk, m_TrunkMatrix);
        m_pTrunk->ServerExec(step);
        // Deleted as soon as it ends, so that Draw_Extend and Post find a null pointer and skip
        // it.
        if (m_pTrunk->IsEnd()) {
            delete m_pTrunk;
            m_pTrunk = nullptr;
        }
    }
}

void CZN02AAI::Draw_Extend()
{
    // All the models are set to the same material frame, whatever the length of their own motions.
    for (int k = 0; k < ZN02A_VARIANT_MODELS; ++k)
        if (m_pModel[k])
            m_pModel[k]->ExecMaterialMotion(m_pMatMotion[k], m_MatFrame);
    if (m_pTrunk && Effect_SetEnvUnit(kGameEnv)) {
        LightMgr_SetLightScene(kEffectLightScene);
        Effect_Queue(m_pTrunk);
    }
}

void CZN02AAI::Post()
{
    // The trunk's post step is left out at any pause level but 0.
    if (m_pTrunk && g_CPauseMgr.GetLevel() == 0)
        m_pTrunk->ServerPostExec();
}

void CZN02AAI::Kill()
{
    // Cleared as well as deleted, since the destructor deletes the same pointer later.
    delete m_pTrunk;
    m_pTrunk = nullptr;
    CZakoHumanZN::Kill();
}

void CZN02AAI::GetCenterPos(KfVectorNNGL& out)
{
    if (m_State == ZN02A_ATTACK_WATER)
        GetNodePos(out, ZN02A_WATER_STRIKE_CENTRE_BONE);
    else
        CZakoHumanZN::GetCenterPos(out);
}

bool CZN02AAI::OwnsChild(const MlTask* task) const
{
    // Compares addresses and never looks into `task`, which may point to an effect already gone. A
    // child found but marked killed counts as gone too.
    for (const MlTask* c = GetChild(); c; c = c->GetNext())
        if (c == task)
            return !c->IsKilled();
    return false;
}

// The effect may have ended and gone by itself: only a child still playing is killed.
void CZN02AAI::KillBodyEffect()
{
    if (m_pBodyEffect && OwnsChild(m_pBodyEffect))
        m_pBodyEffect->Kill();
    m_pBodyEffect = nullptr;
}

// ---- The shared steps ----

void CZN02AAI::IdleMotion(bool attackDelay)
{
    // Both draws are made whichever idle is taken, so the choice does not change how many numbers
    // are used up.
    const uint32_t r1 = Zn_IntDraw();
    const uint32_t r2 = Zn_IntDraw();
    // ATTACK_WAIT asks for this: a fresh random delay that holds back the next strike while the
    // zombie idles.
    if (attackDelay)
        m_AttackDelay = ZN02A_WAIT_DELAY * ZellRandomF();
    if (r2 % ZN_SHARED_IDLE_ODDS == 0)
        Zn_PhasedMotion(*this, ZN_SHARED_IDLE, 1.0f, ZNALL_BANK);
    else
        Zn_PhasedMotion(*this, ZN02A_MOT_IDLE[r1 % 3]);
}

// One draw, and never the shared idle, unlike IdleMotion.
void CZN02AAI::ShortIdleMotion() { Zn_PhasedMotion(*this, ZN02A_MOT_IDLE[Zn_IntDraw() % 3]); }

void CZN02AAI::RunMotion()
{
    // The first draw decides between the shared run and the own ones; a second is made just for
    // the own ones, its lowest bit picking between the two.
    if (Zn_IntDraw() & ZN_SHARED_RUN_BITS)
        Zn_PhasedMotion(*this, ZN02A_MOT_RUN[(Zn_IntDraw() & 1) ? 0 : 1]);
    else
        Zn_PhasedMotion(*this, ZN_SHARED_RUN, 1.0f, ZNALL_BANK);
}

void CZN02AAI::ChooseAttackKind()
{
    // Kind 0 is the strike, 2 the lunge and 3 the grab. The lunge is drawn last and can replace
    // either of the others; with m_bNoLunge set no random number is drawn at all.
    m_AttackKind = LetsCatch() ? 3 : 0;
    if (!m_bNoLunge && ZellRandomF() < ZN02A_LUNGE_CHANCE)
        m_AttackKind = 2;
}

void CZN02AAI::AttackAttempt()
{
    // Reached once the players are within the attack distance. A grab that is refused does not
    // fall back to a strike: it goes to Attack_wait like a strike that is refused.
    if (m_AttackKind == 3) {
        if (InView(*this) && Zn_JumpPermission(*this, 0)) {
            SetMode(ENEMYMODE_Catch);
            return;
        }
    } else if (MayStrike(*this)) {
        SetMode(ENEMYMODE_Attack);
        return;
    }
    SetMode(ENEMYMODE_Attack_wait);
}

void CZN02AAI::TrunkStart(int index)
{
    CAvpDiamante* set = EnemyMgr_GetDiamante(ZN02A_EFFECT_SET);
    // Without the effect set nothing changes: a trunk already playing goes on, and m_TrunkMatrix
    // is kept.
    if (!set || !set->m_dataInst)
        return;
    // One trunk at a time: the new one replaces whatever still plays.
    delete m_pTrunk;
    m_pTrunk = Effect_StartTrunk(set, index, nullptr);
    // Brings m_DrawMatrix up to date first, so that the copy marks where the zombie stands now.
    CalcDrawMatrix();
    m_TrunkMatrix = m_DrawMatrix;
}

void CZN02AAI::SplashSound() { ZakoHumanNeighbours()->SePlay(ZN02A_SPLASH_SOUND); }

void CZN02AAI::WaitHold()
{
    // Called on each Exec, it holds the motion until the delay is over. With a delay of 30 the
    // first call freezes it and the call at timer 30 lets it go; the delay is then 0, so later
    // calls return here at once.
    if (!(m_AppearDelay > 0.0f))
        return;
    if (!m_bStop)
        Freeze(*this);
    if (WaitOver(*this)) {
        m_bStop = 0;
        m_AppearDelay = 0.0f;
    }
}

// ---- 163 WAIT ----

void CZN02AAI::ZN02A_WAIT_Init() { IdleMotion(); }

void CZN02AAI::ZN02A_WAIT_Exec()
{
    const int facing = TurnToInvertCamera(ZN_TURN, 0);
    // No decision until the blend has settled and the turn is complete, which the turn reports as
    // 1.
    if (m_StateTimer < ZN02A_WAIT_SETTLE_BLENDS * g_MotUnion_Hokan || facing != 1 || EnemyMgr_IsNowSpecialMode())
        return;
    const float d = GetDistance(), ad = AttackDist();
    // Were the attack distance 100 and the band 20, it would back off below 80, attack from 80 up
    // to 100 and walk from 100 on. Out of view, the larger unseen limit applies as well.
    if ((!InView(*this) && d < ZN_UNSEEN_TOO_CLOSE) || d < ad - ZN_ATTACK_BAND) {
        SetMode(ENEMYMODE_Back);
    } else if (d >= ad) {
        // While others push the players down it stays in Wait, without asking whether it may walk.
        if (EnemyMgr_GetNumPushDown() > 0)
            SetMode(ENEMYMODE_Wait);
        else if (MayWalk())
            SetMode(ENEMYMODE_Walk);
    } else {
        AttackAttempt();
    }
}

// ---- 164 DEAD, 165 DEAD_BOMB ----

void CZN02AAI::ZN02A_DEAD_Init()
{
    // The shared death comes first, because the dustbin case below replaces the motion and flags
    // it sets.
    Dead_Init();
    KillBodyEffect();
    // Shot while walking off from the dustbin: it falls back in, where it stands.
    if (m_PrevState == ZN02A_APPEAR_DUSTBOX) {
        ChangeMotion(ZN02A_MOT_DUSTBOX_DEAD, 1, 0.0f, 1.0f);
        // The exits of the dustbin states switch the collision and floor snap back on, so they are
        // taken off again for this fall.
        m_bBgColi = 0;
        m_bFloorSnap = 0;
        m_bDeathPose = 0;
    }
}

void CZN02AAI::ZN02A_DEAD_BOMB_Init()
{
    DeadBomb_Init();
    KillBodyEffect();
}

void CZN02AAI::ZN02A_DEAD_BOMB_Exit() { m_bFloorSnap = 1; }

// ---- 166 APPROACH ----

void CZN02AAI::ZN02A_APPROACH_Init()
{
    Zn_PhasedMotion(*this, ZN02A_MOT_APPROACH[Zn_IntDraw() % 3]);
    m_RepelPriority = ZN_RANK_APPROACH;
}

void CZN02AAI::ZN02A_APPROACH_Exec()
{
    TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_WALK);
    const float d = GetDistance(), ad = AttackDist();
    // The near limit here uses ZN02A_BAND, while Wait uses ZN_ATTACK_BAND: the two have to be
    // tuned separately.
    if ((!InView(*this) && d < ZN_UNSEEN_TOO_CLOSE) || d < ad - ZN02A_BAND)
        SetMode(ENEMYMODE_Back);
    else if (d >= ad) {
        // Leave to walk is asked for on each Exec, so a zombie that loses it on the way stops in
        // Wait.
        if (!MayWalk())
            SetMode(ENEMYMODE_Wait);
    } else
        AttackAttempt();
}

// ---- 167 ATTACK ----

void CZN02AAI::ZN02A_ATTACK_Init()
{
    // Every kind but 0 lunges. That includes kind 3, which the run to an attack can bring here.
    ChangeMotion(m_AttackKind == 0 ? ZN02A_MOT_STRIKE : ZN02A_MOT_LUNGE, 1, 0.0f, 1.0f);
    TurnToPlayer(ZN_TURN, 0);
    // The weight, the attack flag and the rank set here are put back by the Exit, however the
    // strike ends.
    m_CamWeight = ZN_STRIKE_CAMERA_WEIGHT;
    m_bAttack = 1;
    m_Words.action = 0;
    m_RepelPriority = ZN_RANK_STRIKE;
}

void CZN02AAI::ZN02A_ATTACK_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // Must agree with the motion Init chose. It does because m_AttackKind is redrawn in the Exit
    // and not during the strike.
    const float hit = m_AttackKind == 0 ? ZN02A_STRIKE_FRAME : ZN02A_LUNGE_FRAME;
    // The frame may step past the exact hit frame, hence the >=; the action word then keeps the
    // blow to one.
    if (GetFrameNo() >= hit && m_Words.action == 0) {
        EnemyMgr_SetPlayerDamage(-2, ZN02A_STRIKE_KIND, this);
        m_bAttack = 0;
        m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
        m_Words.action = 1;
    }
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZN02AAI::ZN02A_ATTACK_Exit()
{
    // A new kind is drawn after each strike, so the distance at which the zombie next attacks may
    // change with it.
    ChooseAttackKind();
    m_CamWeight = 1.0f;
    // Already cleared when the blow landed; needed here for a strike broken off before its hit
    // frame.
    m_bAttack = 0;
    m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
    m_RepelPriority = ZN_RANK_NORMAL;
    m_AttackDelay = ZN02A_STRIKE_DELAY * ZellRandomF();
}

// ---- 168 ATTACK_WAIT ----

void CZN02AAI::ZN02A_ATTACK_WAIT_Init()
{
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
    // The true asks for a random attack delay, so MayStrike refuses until that has run out.
    IdleMotion(true);
}

void CZN02AAI::ZN02A_ATTACK_WAIT_Exec()
{
    if (OthersBusy() || m_StateTimer >= ZN_ATTACK_WAIT_LIMIT) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const float d = GetDistance(), ad = AttackDist();
    // Distance alone sends it back here; being out of view does not, unlike in Wait and the
    // approach.
    if (d < ad - ZN02A_BAND) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    if (d >= ad)
        return;
    switch (m_AttackKind) {
    case 0:
        // A plain strike waits for its chance and returns, so it leaves at the time limit at the
        // latest and never reaches the rethink below.
        if (MayStrike(*this))
            SetMode(ENEMYMODE_Attack);
        return;
    case 2:
        // The lunge becomes a jump grab.
        if (MayStrike(*this)) {
            SetMode(ENEMYMODE_Catch);
            return;
        }
        break;
    default:
        if (InView(*this) && Zn_JumpPermission(*this, 0)) {
            SetMode(ENEMYMODE_Catch);
            return;
        }
        break;
    }
    // Kinds 2 and 3 come here when refused. After ZN02A_RETHINK_TIME a new kind is drawn before
    // Wait is asked for, so Wait already measures with the new distance.
    if (m_StateTimer > ZN02A_RETHINK_TIME) {
        ChooseAttackKind();
        SetMode(ENEMYMODE_Wait);
    }
}

// ---- 169 BACKCAMERA ----

void CZN02AAI::ZN02A_BACKCAMERA_Init()
{
    // The lowest bit of the draw picks one of the two backward motions.
    Zn_PhasedMotion(*this, ZN02A_MOT_BACK[(Zn_IntDraw() & 1) ? 0 : 1]);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN02AAI::ZN02A_BACKCAMERA_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    if (OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    // Backs for at least the settling time, and on until the camera sees it, before it weighs its
    // distance.
    if (m_StateTimer < ZN_BACK_SETTLE_BLENDS * g_MotUnion_Hokan || !InView(*this))
        return;
    const float d = GetDistance(), ad = AttackDist();
    // Still inside the near limit, or exactly on it: it keeps backing.
    if (!(d > ad - ZN02A_BAND))
        return;
    if (d >= ad)
        SetMode(ENEMYMODE_Walk);
    else
        AttackAttempt();
}

// ---- 170 WAIT_WATER, 171 APPROACH_WATER ----

void CZN02AAI::ZN02A_WAIT_WATER_Init()
{
    m_CamWeight = ZN02A_WATER_CAMERA_WEIGHT;
    IdleMotion();
    // Set by the state itself, so a zombie started in any water state is sent by later modes to
    // the water forms.
    m_bWater = 1;
}

void CZN02AAI::ZN02A_WAIT_WATER_Exec()
{
    const int facing = TurnToInvertCamera(ZN_TURN, 0);
    if (m_StateTimer < g_MotUnion_Hokan || facing != 1 || EnemyMgr_IsNowSpecialMode())
        return;
    // The water bands are fixed distances and do not depend on m_AttackKind: in the middle one the
    // zombie strikes if it may, else waits for its chance.
    switch (WaterBand(*this)) {
    case WATER_CLOSE:
        SetMode(ENEMYMODE_Back);
        break;
    case WATER_FAR:
        if (MayWalk())
            SetMode(ENEMYMODE_Walk);
        break;
    default:
        SetMode(MayStrike(*this) ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
        break;
    }
}

void CZN02AAI::ZN02A_APPROACH_WATER_Init()
{
    ChangeMotion(ZN02A_MOT_WADE, 1, 0.0f, 1.0f);
    m_CamWeight = ZN02A_WATER_CAMERA_WEIGHT;
    m_bWater = 1;
    m_EffectFlag = 0;
    m_RepelPriority = ZN_RANK_APPROACH;
}

void CZN02AAI::ZN02A_APPROACH_WATER_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // The same bands as in the wait, but when far it wades on for as long as it may walk.
    switch (WaterBand(*this)) {
    case WATER_CLOSE:
        SetMode(ENEMYMODE_Back);
        break;
    case WATER_FAR:
        if (!MayWalk())
            SetMode(ENEMYMODE_Wait);
        break;
    default:
        SetMode(MayStrike(*this) ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
        break;
    }
}

// ---- 172 ATTACK_WAIT_WATER ----

void CZN02AAI::ZN02A_ATTACK_WAIT_WATER_Init()
{
    IdleMotion();
    m_CamWeight = ZN02A_WATER_CAMERA_WEIGHT;
    m_RepelPriority = ZN_RANK_ATTACK_WAIT;
    m_bWater = 1;
}

void CZN02AAI::ZN02A_ATTACK_WAIT_WATER_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    if (OthersBusy() || m_StateTimer >= ZN_ATTACK_WAIT_LIMIT) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const float d = GetDistance();
    if (d < ZN02A_WATER_NEAR) {
        SetMode(ENEMYMODE_Back);
        return;
    }
    // In the middle band an unseen zombie backs off; a seen one strikes when it may and otherwise
    // stays as it is.
    if (d < ZN02A_WATER_FAR) {
        if (!InView(*this))
            SetMode(ENEMYMODE_Back);
        else if (MayStrike(*this))
            SetMode(ENEMYMODE_Attack);
        return;
    }
    // Far out it stirs now and then, backing off two times in three.
    if (Zn_IntDraw() % ZN02A_WATER_MOVE_ODDS != 0)
        return;
    if (Zn_IntDraw() % ZN02A_WATER_WALK_ODDS == 0 && d > ZN02A_WATER_NEAR)
        SetMode(ENEMYMODE_Walk);
    else
        SetMode(ENEMYMODE_Back);
}

// ---- 173 ATTACK_WATER ----

void CZN02AAI::ZN02A_ATTACK_WATER_Init()
{
    ChangeMotion(ZN02A_MOT_WATER_STRIKE, 1, 0.0f, 1.0f);
    TurnToPlayer(ZN_TURN, 0);
    m_CamWeight = ZN_STRIKE_CAMERA_WEIGHT;
    m_bAttack = 1;
    TrunkStart(ZN02A_TRUNK_WATER_STRIKE);
    // Two latches for the strike: this word for the blow, m_EffectFlag for the splash that follows
    // it.
    m_Words.action = 0;
    m_EffectFlag = 0;
    SplashSound();
    m_bWater = 1;
    m_RepelPriority = ZN_RANK_STRIKE;
}

void CZN02AAI::ZN02A_ATTACK_WATER_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    const float frame = GetFrameNo();
    if (frame >= ZN02A_WATER_STRIKE_FRAME && m_Words.action == 0) {
        EnemyMgr_SetPlayerDamage(-2, ZN02A_STRIKE_KIND, this);
        m_bAttack = 0;
        m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
        m_Words.action = 1;
    }
    // The splash needs the blow to have landed first. Starting it replaces the trunk that Init
    // began.
    if (m_Words.action && frame >= ZN02A_SPLASH_FRAME && m_EffectFlag == 0) {
        m_EffectFlag = 1;
        TrunkStart(ZN02A_TRUNK_SPLASH);
        // The splash lies on the water.
        m_TrunkMatrix.m[13] = m_WaterHeight;
    }
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

void CZN02AAI::ZN02A_ATTACK_WATER_Exit()
{
    // Unlike the strike on land this keeps m_AttackKind, which the water states do not read.
    m_CamWeight = 1.0f;
    m_bAttack = 0;
    m_AttackCoolDown = ZN_ATTACK_COOL_DOWN;
    m_RepelPriority = ZN_RANK_NORMAL;
    m_AttackDelay = ZN02A_STRIKE_DELAY * ZellRandomF();
}

// ---- 174 BACKCAMERA_WATER ----

void CZN02AAI::ZN02A_BACKCAMERA_WATER_Init()
{
    m_CamWeight = ZN02A_WATER_CAMERA_WEIGHT;
    m_bWater = 1;
    // The wading motion played at speed -1, so that it steps backward.
    Zn_PhasedMotion(*this, ZN02A_MOT_WADE, -1.0f);
    m_RepelPriority = ZN_RANK_BACK;
}

void CZN02AAI::ZN02A_BACKCAMERA_WATER_Exec()
{
    TurnToInvertCamera(ZN_TURN, 0);
    if (OthersBusy()) {
        SetMode(ENEMYMODE_Wait);
        return;
    }
    const float d = GetDistance();
    // No choice is made until it is farther than ZN02A_WATER_NEAR, so it keeps backing up to that
    // distance.
    if (!(d > ZN02A_WATER_NEAR))
        return;
    // Walking again takes the larger ZN02A_WATER_BACK_FAR as well as the settling time and the
    // view; short of that it can still strike.
    if (d > ZN02A_WATER_BACK_FAR && m_StateTimer >= ZN_BACK_SETTLE_BLENDS * g_MotUnion_Hokan && InView(*this)) {
        SetMode(ENEMYMODE_Walk);
        return;
    }
    // Asks for the narrower deciding view, where MayStrike would accept the strike's wider one.
    if (InView(*this) && !(m_AttackDelay > 0.0f) && Zn_AttackPermission(*this, 0))
        SetMode(ENEMYMODE_Attack);
}

// ---- 175 TSUKAMI_JUMP, 176 TSUKAMI, 178 SURPRISE_TSUKAMI ----

void CZN02AAI::ZN02A_TSUKAMI_JUMP_Init() { ChangeMotion(ZN02A_MOT_LEAP, 1, 0.0f, 1.0f); }

void CZN02AAI::ZN02A_TSUKAMI_JUMP_Exec() { Zn00A_LeapStep(*this, kZn02AKit); }

void CZN02AAI::ZN02A_TSUKAMI_JUMP_Exit() { Zn00A_LeapExit(*this, kZn02AKit); }

void CZN02AAI::ZN02A_TSUKAMI_Init()
{
    // Sets the phase and clears the action word, which TSUKAMI_Exec reads from its first call on.
    m_Words.grabPhase = 1;
    ChangeMotion(ZN02A_MOT_GRAB[0], 0, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_FIXED;
    m_Words.action = 0;
    Zn_Guards(*this, 1, 0);
}

void CZN02AAI::ZN02A_TSUKAMI_Exec()
{
    switch (m_Words.grabPhase) {
    case 1:
    case 2:
        if (m_bEnded) {
            // The phase is also the index of the next motion and is read before it changes: phase
            // 1 starts GRAB[1] and becomes 2, phase 2 starts GRAB[2] and becomes 4, the bite.
            ChangeMotion(ZN02A_MOT_GRAB[m_Words.grabPhase], 0, 0.0f, 1.0f);
            m_Words.grabPhase = m_Words.grabPhase == 1 ? 2 : 4;
        }
        break;
    case 4:
        Zn00A_BiteStep(*this, m_Words, ZN_GRAB_BITE_FRAME, ZN_GRAB_BITE_KIND, ZN_GRAB_RELEASE_FRAME);
        break;
    default:
        break;
    }
}

void CZN02AAI::ZN02A_TSUKAMI_Exit() { Zn_HoldExit(*this); }

void CZN02AAI::ZN02A_SURPRISE_TSUKAMI_Init()
{
    ChangeMotion(ZN02A_MOT_LEAP, 1, ZN_SURPRISE_START, 1.0f);
    Zn_Guards(*this, 1, 0);
    // Cleared here so that the Exec freezes the leap once, on the first call with a running timer.
    m_Words.held = 0;
}

void CZN02AAI::ZN02A_SURPRISE_TSUKAMI_Exec()
{
    // Caught in the leap from the second frame on, until the camera looks its way.
    if (m_StateTimer > 0.0f && m_Words.held == 0) {
        Freeze(*this);
        m_Words.held = 1;
    }
    // Clearing m_bStop while held stays 1 makes this happen once, and keeps the freeze above from
    // catching the leap again.
    if (m_Words.held && m_bStop && IsFrontCamera(ZN_AMBUSH_HALF_ANGLE, 0)) {
        m_bStop = 0;
        Zn_JumpPermission(*this, 1);
    }
    // Refused, the hold takes the guard down, which the state's exit leaves up.
    if (m_bEnded)
        Zn00A_HoldOrWait(*this, ZN02A_TSUKAMI);
}

// ---- 177 RUN, 179 RUN_TSUKAMI, 180 RUN_ATTACK ----

void CZN02AAI::ZN02A_RUN_Init()
{
    // Off the mount the running motion goes on.
    if (m_State != ZN02A_TEKKOTSU_RUN)
        RunMotion();
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN02AAI::ZN02A_RUN_Exec()
{
    const int facing = TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_RUN);
    const float d = GetDistance(), ad = AttackDist();
    // From the attack distance outward it just runs on; unlike the run to an attack it does not
    // ask whether it may walk.
    if (d < ad - ZN02A_BAND) {
        SetMode(ENEMYMODE_Back);
    } else if (d < ad) {
        // The run aims ahead of the players, so while that turn is unfinished it also turns
        // straight toward them before it attacks.
        if (facing != 1)
            TurnToPlayer(ZN_TURN, 0);
        AttackAttempt();
    }
}

void CZN02AAI::ZN02A_RUN_TSUKAMI_Init()
{
    // The mode handlers do not lead to this state, so the mode is stored here directly.
    m_Mode = ENEMYMODE_Run;
    if (m_AppearDelay > 0.0f) {
        Zn_PhasedMotion(*this, ZN02A_MOT_RUN_WAIT, 1.0f, ZN_DASH_BANK);
        // 0 means still waiting and 1 running; the Exec starts the run when it finds 0 and the
        // delay over.
        m_Words.action = 0;
    } else {
        RunMotion();
        m_Words.action = 1;
    }
    m_RepelPriority = ZN_RANK_RUN;
}

void CZN02AAI::ZN02A_RUN_TSUKAMI_Exec()
{
    if (!m_Words.action) {
        if (WaitOver(*this)) {
            RunMotion();
            m_Words.action = 1;
        }
        // Returns even on the call that starts the run, so the first decision falls on the next
        // one.
        return;
    }
    TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_RUN);
    if (GetDistance() >= ZN02A_RUN_GRAB_DIST) {
        if (!MayWalk(0.5f))
            SetMode(ENEMYMODE_Wait);
        return;
    }
    // Near enough, it either leaps or waits for its chance; it does not strike from this run.
    SetMode(Zn_JumpPermission(*this, 0) ? ENEMYMODE_Catch : ENEMYMODE_Attack_wait);
}

void CZN02AAI::ZN02A_RUN_ATTACK_Init()
{
    ZN02A_RUN_TSUKAMI_Init();
    // The start is the grab run's; a fresh kind is drawn here because it sets how near the run
    // goes.
    ChooseAttackKind();
}

void CZN02AAI::ZN02A_RUN_ATTACK_Exec()
{
    // Turns even while the delay still holds it, which the run to a grab does not.
    const int facing = TurnToPlayerForward(ZN_TURN, 0, ZN_FORWARD_RUN);
    if (!m_Words.action && WaitOver(*this)) {
        RunMotion();
        m_Words.action = 1;
    }
    const float d = GetDistance(), ad = AttackDist();
    if (d < ad - ZN02A_BAND) {
        SetMode(ENEMYMODE_Back);
    } else if (d >= ad) {
        // The action test keeps a zombie still in its delay from being sent to Wait for want of
        // leave to walk.
        if (m_Words.action && !MayWalk())
            SetMode(ENEMYMODE_Wait);
    } else {
        if (facing != 1)
            TurnToPlayer(ZN_TURN, 0);
        // Whatever the kind, the run ends in a strike.
        SetMode(MayStrike(*this) ? ENEMYMODE_Attack : ENEMYMODE_Attack_wait);
    }
}

// ---- 181 NOMOVE, 182 MACHIBUSE ----

void CZN02AAI::ZN02A_NOMOVE_Init()
{
    ShortIdleMotion();
    // Guarded for as long as it stands; NoDeath_Exit takes the guard and the fixed rank away.
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_FIXED;
}

// Walk is asked for while still mounted, so a rider goes to TEKKOTSU.
void CZN02AAI::ZN02A_NOMOVE_Exec() { Zn00A_StandStillStep(*this); }

void CZN02AAI::ZN02A_MACHIBUSE_Init()
{
    ShortIdleMotion();
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN02AAI::ZN02A_MACHIBUSE_Exec()
{
    if (!IsFrontCamera(ZN_AMBUSH_HALF_ANGLE, 0))
        return;
    if (Zn_AttackPermission(*this, 0)) {
        // Forces the plain strike, so that ATTACK plays its motion and uses its hit frame whatever
        // kind was drawn before.
        m_AttackKind = 0;
        SetMode(ENEMYMODE_Attack);
    } else {
        SetMode(ENEMYMODE_Wait);
    }
}

// ---- 183-188 APPEAR_SURFACE_WAIT, _WALK1, _WALK2 and their _NEAR forms ----

void CZN02AAI::ZN02A_APPEAR_SURFACE_Init()
{
    // Offsets 3 to 5 are the near forms of 0 to 2: WALK1_NEAR has offset 4, bars the lunge, then
    // plays as index 1, just like WALK1.
    int index = m_ReqState - ZN02A_APPEAR_SURFACE_WAIT;
    if (index >= 3) {
        m_bNoLunge = 1;
        // Holds when the state is entered later on. At creation the constructor draws the kind
        // again, with the lunge barred but the grab still possible.
        m_AttackKind = 0;
        index -= 3;
    }
    AppearMotion(*this, ZN02A_MOT_APPEAR_SURFACE, index);
    TrunkStart(ZN02A_TRUNK_APPEAR_SURFACE + index);
    SplashSound();
    Zn_Guards(*this, 1, 0);
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN02AAI::ZN02A_APPEAR_SURFACE_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    if (!m_bNearEnd)
        return;
    // By now the state is current, so m_State tells the forms apart where Init had to read
    // m_ReqState.
    const bool waits = m_State == ZN02A_APPEAR_SURFACE_WAIT || m_State == ZN02A_APPEAR_SURFACE_WAIT_NEAR;
    SetMode(waits ? ENEMYMODE_Wait : ENEMYMODE_Walk);
}

// ---- 189-191 APPEAR_WATER_FRONT, _LEFT, _RIGHT: the water flag stays as it is ----

void CZN02AAI::ZN02A_APPEAR_WATER_Init()
{
    const int index = m_ReqState - ZN02A_APPEAR_WATER_FRONT;
    AppearMotion(*this, ZN02A_MOT_APPEAR_WATER, index);
    TrunkStart(ZN02A_TRUNK_APPEAR_WATER + index);
    SplashSound();
    Zn_Guards(*this, 1, 0);
    // Floor snap and collision stay off for the whole appearance; Unguarded_Exit puts both back.
    m_bFloorSnap = 0;
    m_bBgColi = 0;
    m_RepelPriority = ZN_RANK_FIXED;
}

void CZN02AAI::ZN02A_APPEAR_WATER_Exec()
{
    // The front form ends in Wait, the two side forms walk straight on.
    if (m_bNearEnd)
        SetMode(m_State == ZN02A_APPEAR_WATER_FRONT ? ENEMYMODE_Wait : ENEMYMODE_Walk);
}

// ---- 192 APPEAR_FRONT, 193 APPEAR_LEFT, 194 APPEAR_RIGHT ----

void CZN02AAI::ZN02A_APPEAR_FRONT_Init()
{
    // The same motion as the front appearance from the water, but without trunk or sound.
    ChangeMotion(ZN02A_MOT_APPEAR_WATER[0], 1, 0.0f, 1.0f);
    Zn_Guards(*this, 1, 0);
    m_Words.action = 0;
    m_RepelPriority = ZN_RANK_FIXED;
    m_bFloorSnap = 0;
    m_bBgColi = 0;
    // With no delay there is nothing to freeze, so it counts as held already and the first Exec
    // sets it going.
    m_Words.held = m_AppearDelay > 0.0f ? 0 : 1;
}

void CZN02AAI::ZN02A_APPEAR_FRONT_Exec()
{
    if (!m_Words.action) {
        if (!m_Words.held) {
            // Held at its first frame until the wait is over.
            if (m_StateTimer > 0.0f) {
                Freeze(*this);
                m_Words.held = 1;
            }
        } else if (WaitOver(*this)) {
            m_bStop = 0;
            m_Words.action = 1;
        }
    }
    // The motion's end counts only once the wait has been released.
    if (m_Words.action && m_bNearEnd)
        SetMode(ENEMYMODE_Run);
}

void CZN02AAI::ZN02A_APPEAR_SIDE_Init()
{
    // Counted from the front form, so left is 1 and right is 2. These two do not wait for
    // m_AppearDelay.
    AppearMotion(*this, ZN02A_MOT_APPEAR_WATER, m_ReqState - ZN02A_APPEAR_FRONT);
    Zn_Guards(*this, 1, 0);
    m_bFloorSnap = 0;
    m_RepelPriority = ZN_RANK_FIXED;
    m_bBgColi = 0;
}

void CZN02AAI::ZN02A_APPEAR_SIDE_Exec()
{
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Run);
}

// ---- 195 TEKKOTSU, 196 TEKKOTSU_RUN: riding a mount ----

void CZN02AAI::ZN02A_TEKKOTSU_Init()
{
    ShortIdleMotion();
    m_RepelPriority = ZN_RANK_FIXED;
    // No hit reactions while on the mount; the Exit allows them again.
    m_bReaction = 0;
}

void CZN02AAI::ZN02A_TEKKOTSU_Exec()
{
    TurnToPlayer(ZN_TURN, 0);
    // A mount that ended before the rider arrived keeps it standing.
    if (m_Mount.m_bReach && !(m_Mount.m_RideTime > 0.0f)) {
        // Faces the fixed way for the run along the mount. Still riding, Run leads to
        // TEKKOTSU_RUN.
        m_Rot.y = ZN02A_TEKKOTSU_YAW;
        SetMode(ENEMYMODE_Run);
    }
}

void CZN02AAI::ZN02A_TEKKOTSU_Exit()
{
    m_RepelPriority = ZN_RANK_NORMAL;
    m_bReaction = 1;
}

void CZN02AAI::ZN02A_TEKKOTSU_RUN_Init()
{
    // Only the own runs are drawn, never the shared one. ZN02A_RUN keeps this motion going after
    // the zombie gets off.
    Zn_PhasedMotion(*this, ZN02A_MOT_RUN[(Zn_IntDraw() & 1) ? 0 : 1]);
    m_RepelPriority = ZN_RANK_FIXED;
    m_bFloorSnap = 0;
    m_bReaction = 0;
}

void CZN02AAI::ZN02A_TEKKOTSU_RUN_Exec()
{
    // The mount moves again: Wait brings the rider back to TEKKOTSU. Otherwise it runs until the
    // timer reaches m_AppearDelay.
    if (m_Mount.m_RideTime > 0.0f) {
        SetMode(ENEMYMODE_Wait);
    } else if (m_StateTimer >= m_AppearDelay) {
        // Off the mount first, so that Run leads to the running state on foot.
        MountAlight();
        SetMode(ENEMYMODE_Run);
    }
}

void CZN02AAI::ZN02A_TEKKOTSU_RUN_Exit()
{
    // Put back on leaving, since on foot the zombie must follow the floor again.
    m_bFloorSnap = 1;
    m_RepelPriority = ZN_RANK_NORMAL;
    m_bReaction = 1;
}

// ---- 197 APPEAR_DUSTBOX, 198 APPEAR_DUSTBOX_WALK ----

void CZN02AAI::ZN02A_APPEAR_DUSTBOX_Init()
{
    ChangeMotion(ZN02A_MOT_DUSTBOX, 1, 0.0f, 1.0f);
    m_RepelPriority = ZN_RANK_FIXED;
    // Hit reactions are off but no guard is raised, unlike in the walk that follows.
    m_bReaction = 0;
    m_bFloorSnap = 0;
    m_bBgColi = 0;
    m_Words.action = 0;
}

void CZN02AAI::ZN02A_APPEAR_DUSTBOX_Exec()
{
    WaitHold();
    // While WaitHold keeps the motion frozen the hit frame is not reached, so the blow waits with
    // it.
    if (GetFrameNo() >= ZN02A_DUSTBOX_HIT_FRAME && m_Words.action == 0) {
        EnemyMgr_SetPlayerDamage(2, ZN02A_DUSTBOX_HIT_KIND, this);
        m_Words.action = 1;
    }
    if (m_bNearEnd)
        SetState(ZN02A_APPEAR_DUSTBOX_WALK, STATELV_NORMAL);
}

void CZN02AAI::ZN02A_APPEAR_DUSTBOX_Exit()
{
    m_RepelPriority = ZN_RANK_NORMAL;
    m_bFloorSnap = 1;
    // The walk state's Init switches snap and collision off again; restoring them here covers any
    // other way out.
    m_bBgColi = 1;
    m_bReaction = 1;
}

void CZN02AAI::ZN02A_APPEAR_DUSTBOX_WALK_Init()
{
    ChangeMotion(ZN02A_MOT_DUSTBOX_WALK, 1, 0.0f, 1.0f);
    Zn_Guards(*this, 1, 0);
    // Here the flag marks that the dustbin sound has been played, so that it sounds once.
    m_EffectFlag = 0;
    m_RepelPriority = ZN_RANK_FIXED;
    m_bFloorSnap = 0;
    m_bBgColi = 0;
}

void CZN02AAI::ZN02A_APPEAR_DUSTBOX_WALK_Exec()
{
    // After a finished wait in APPEAR_DUSTBOX the delay is already 0, so this holds just a zombie
    // that starts in this state.
    WaitHold();
    if (GetFrameNo() >= ZN02A_DUSTBOX_SOUND_FRAME && m_EffectFlag == 0) {
        ZakoHumanNeighbours()->SePlay(ZN02A_DUSTBOX_SOUND);
        m_EffectFlag = 1;
    }
    if (m_bNearEnd)
        SetMode(ENEMYMODE_Walk);
}

// ---- Shared exits ----

void CZN02AAI::ZN02A_Release_Exit() { Zn_ReleaseUnlessGrabbing(*this, ZN02A_TSUKAMI_JUMP); }

void CZN02AAI::ZN02A_RankRelease_Exit()
{
    m_RepelPriority = ZN_RANK_NORMAL;
    ZN02A_Release_Exit();
}

void CZN02AAI::ZN02A_CamWeight_Exit() { m_CamWeight = 1.0f; }

void CZN02AAI::ZN02A_Water_Exit()
{
    // The common way out of the water states; m_bWater is left set, so the next mode is again a
    // water state.
    ZN02A_CamWeight_Exit();
    m_RepelPriority = ZN_RANK_NORMAL;
}

void CZN02AAI::ZN02A_Unguarded_Exit()
{
    // The counterpart of the appearance Inits that raise the guards and switch off both snap and
    // collision. The surface appearances leave those two alone and use NoDeath_Exit.
    Zn_Guards(*this, 0, 0);
    m_RepelPriority = ZN_RANK_NORMAL;
    m_bFloorSnap = 1;
    m_bBgColi = 1;
}
