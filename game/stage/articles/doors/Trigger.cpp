/*
 * Runs the props a script or the players' shots can set off: they collect requests in Message and
 * ColliHitMsg, advance in Main, and hand models and effects to the renderer in Draw. The Article
 * helpers at the top carry the shared work, keeping effect trunks and motions in numbered slots
 * whose count is checked before an entry is touched, so calls made after Kill has emptied the
 * slots do nothing. Target and container write the route variable of the event script, and the
 * target also messages other articles by id. Most stepping stops while Paused is true, but the
 * handle and the lever keep moving.
 */
#include "game/stage/articles/doors/Trigger.h"

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/frame/ui/TelopMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "game/stage/articles/doors/TriggerNeighbours.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// Gives the hit capsule a short segment instead of two equal end points; with a radius of 3 the
// shape is still almost a sphere.
constexpr float kCapsuleRise = 0.1f;
// 16-bit angle units per radian.
constexpr float kAngleUnitsPerRadian = 10430.378f;
constexpr int kWideRatioClass = 2;
constexpr int kBreakDoorTrunk = 13, kBreakDoorScreenTrunk = 14, kBreakDoorIdle = 1000, kBreakDoorShot = 2000;
constexpr int kCommonTrunk = 1, kPosterTrunk = 5;
constexpr uint16_t kBreakDoorLayer = 128, kArticleLayer = 127;
// Starting counts, not hit totals: the target fires when the count drops below zero, so 5 means
// the sixth hit and 10 the eleventh.
constexpr int kTrigObjShots14 = 5, kTrigObjShots16 = 10;
// The stage-2 container's lock: where it sits on the container and how it is turned.
constexpr float kLockOffset[3] = {3.403f, 5.574f, 24.903f};
// Radians, unlike the integer angles the matrix calls take; PlaceLock converts them.
constexpr float kLockRotation[3] = {0.51291734f, 2.2117162f, 0.23565435f};

// The container's doors stop shots: one quad on each of two nodes, facing both ways.
const NodeQuad kContainerDoors[] = {
    {1, 0, {{1, 13.5f, 0}, {1, -11.5f, 0}, {-12, 13.5f, 0}, {-12, -11.5f, 0}}},
    {20, 0, {{-12, 13.5f, 0}, {-12, -11.5f, 0}, {1, 13.5f, 0}, {1, -11.5f, 0}}},
};

bool Paused() { return Effect_Paused() != 0; }

// Set 1 holds the stage's own effects; the common trigger type takes its trunk from set 0 instead.
CAvpDiamante* StageSet() { return ArticleMgr_GetMistrelaData(1); }

void PlaceCapsule(IzCollisionCapsule* c, const KfVectorNNGL& at, float radius)
{
    c->p0 = at;
    c->p1 = at;
    c->p1.y += kCapsuleRise;
    c->radius = radius;
}

} // namespace

// ---- What the props share ----

void Article_SetEventVar(int index, int value) { TriggerNeighbours()->SetEventVar(index, value); }

// Hits can carry owners other than the two players, and those must not reach the neighbour's
// player report.
void Article_ReportHit(int player)
{
    if (player == 0 || player == 1)
        TriggerNeighbours()->ReportHit(player);
}

void Article_InfoCaption(int wide, int other)
{
    TriggerNeighbours()->InfoCaption(ConfigMgr_GetScreenRatio() == kWideRatioClass ? wide : other);
}

// Creates the trunk on first use, so asking for a slot has a side effect. An entry outside the
// slot count gives null, which is how callers notice that the prop has been killed.
AckTrunk* ArticleEffect_Trunk(CIArticle_Mistrela& slots, int entry)
{
    if (entry < 0 || entry >= slots.m_Num)
        return nullptr;
    if (!slots.m_ppTrunk[entry])
        slots.m_ppTrunk[entry] = new CTrunk;
    return slots.m_ppTrunk[entry];
}

// The slot's trunk is made before the set is checked, so a return of 0 can still leave an
// unstarted trunk in the slot. A filled slot therefore does not prove that an effect is running.
int ArticleEffect_Start(CIArticle_Mistrela& slots, int entry, CAvpDiamante* set, int trunk)
{
    AckTrunk* t = ArticleEffect_Trunk(slots, entry);
    if (!t || !set || !set->m_dataInst || trunk < 0)
        return 0;
    return t->Start(set->m_dataInst, unsigned(trunk), nullptr, set->m_momServer, set->m_lightServer);
}

// Coordinate object and root go in before ServerExec, so the step already uses this frame's
// placement. Empty slots are skipped.
void ArticleEffect_Run(CIArticle_Mistrela& slots, const KfMatrixNNGL& root, float step)
{
    for (int i = 0; i < slots.m_Num; ++i)
        if (AckTrunk* t = slots.m_ppTrunk[i]) {
            t->SetCoordinateObject(slots.m_ppCoordinate[i]);
            Effect_SetRoot(t, root);
            t->ServerExec(step);
        }
}

void ArticleEffect_Post(CIArticle_Mistrela& slots)
{
    for (int i = 0; i < slots.m_Num; ++i)
        if (slots.m_ppTrunk[i])
            slots.m_ppTrunk[i]->ServerPostExec();
}

// Does nothing for an empty slot, so Draw methods may call it before any effect has been started.
// The environment must be set before the trunk is queued.
void ArticleEffect_Queue(CIArticle_Mistrela& slots, int entry, int env)
{
    if (entry < 0 || entry >= slots.m_Num || !slots.m_ppTrunk[entry] || !Effect_SetEnvUnit(env))
        return;
    Effect_Queue(slots.m_ppTrunk[entry]);
}

// Records bank, item, loop flag and first frame in the slot even when model is null; the frame
// then advances without a model and ArticleMotion_Apply can pass it on later.
void ArticleMotion_Put(CIArticle_Motion& slots, int slot, HyObject3D* model, int bank, int item, bool loop)
{
    if (slot < 0 || slot >= slots.m_Num)
        return;
    HyMotion* motion = DataMgr_GetMotion(bank, item);
    slots.m_pMotionId[slot][0] = bank;
    slots.m_pMotionId[slot][1] = item;
    slots.m_ppMotion[slot] = motion;
    slots.m_pLoop[slot] = loop ? 1 : 0;
    slots.m_pFrame[slot] = Article_MotionStart(motion);
    if (model) {
        model->SetMotion(motion);
        model->SetFrameMotion(slots.m_pFrame[slot]);
    }
}

bool ArticleMotion_Step(CIArticle_Motion& slots, int slot, float step)
{
    if (slot < 0 || slot >= slots.m_Num || !slots.m_ppMotion[slot])
        return false;
    const HyMotion* motion = slots.m_ppMotion[slot];
    const float last = Article_MotionLast(motion);
    float& frame = slots.m_pFrame[slot];
    frame += step;
    const bool loop = slots.m_pLoop[slot] != 0;
    // With a last frame of 30, a one-shot at 29 stepped by 1 lands on 30 and returns false; the
    // next step reaches 31, returns true and is set back to 30, and each later forward step
    // returns true again. A loop returns true on reaching 30 and restarts at its first frame,
    // dropping any overshoot.
    const bool passed = loop ? frame >= last : frame > last;
    if (frame >= last)
        frame = loop ? Article_MotionStart(motion) : last;
    return passed;
}

// Sets the frame only; the model must already have been given the motion, normally by
// ArticleMotion_Put.
void ArticleMotion_Apply(const CIArticle_Motion& slots, int slot, HyObject3D* model)
{
    if (model && slot >= 0 && slot < slots.m_Num && slots.m_ppMotion[slot])
        model->SetFrameMotion(slots.m_pFrame[slot]);
}

// ---- CTRIGOBJ01 ----

CTRIGOBJ01::CTRIGOBJ01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PROP), m_ShotsLeft(1),
      m_Capsule{}, m_bArmed(0), m_Type(record->variant), m_bFinished(0), m_bFired(0)
{
    // Both slot bases declare Init and m_Num, so the base has to be named here and wherever the
    // count is read.
    CIArticle_Mistrela::Init(this, 1);
    CIArticle_Motion::Init(this, 1, 0);
    m_ShotsLeft = m_Type == TRIGOBJ_TYPE_SIX_SHOTS ? kTrigObjShots14 : m_Type == TRIGOBJ_TYPE_EFFECT ? kTrigObjShots16 : 1;
    PlaceCapsule(&m_Capsule, m_Pos, TRIGOBJ_RADIUS);
}

CTRIGOBJ01::~CTRIGOBJ01()
{
    m_bDisable = 1;
    Release();
}

// Only shots that land while the target is armed and has not fired use up the count. The hit is
// reported before Fire, so the firing shot is credited too.
void CTRIGOBJ01::ColliHitMsg(HitMsgParam* hit)
{
    if (hit->m_MsgKind != HITMSG_SHOT || hit->m_PartCode == -1 || !m_bArmed || m_bFired)
        return;
    --m_ShotsLeft;
    Article_ReportHit(hit->m_Owner);
    if (m_ShotsLeft < 0)
        Fire();
}

// Only types 15 and 16 add a motion or an effect; every type messages article 76 and switches the
// route to B. m_bFired is never cleared, so arming the target again cannot make it fire twice.
void CTRIGOBJ01::Fire()
{
    if (m_Type == TRIGOBJ_TYPE_MOTION)
        ArticleMotion_Put(*this, 0, m_pObj, TRIGOBJ_MOTION_BANK, TRIGOBJ_MOTION_ITEM, false);
    if (m_Type == TRIGOBJ_TYPE_EFFECT) {
        ArticleEffect_Start(*this, 0, StageSet(), TRIGOBJ_EFFECT);
        // The receiver is expected to change its model to the number sent, as CPAT01 does with
        // this message.
        ArticleMgr_MessageArticleFromID(TRIGOBJ_SWAP_ID, TRIGGER_MSG_SWAP, TRIGOBJ_SWAP_MODEL);
    }
    ArticleMgr_MessageArticleFromID(TRIGOBJ_TOLD_ID, TRIGGER_MSG_START, 0);
    Article_SetEventVar(EVTMGR_VAR_ROUTE, ARTICLE_ROUTE_B);
    m_bFired = 1;
    m_bDisable = 1;
}

// The target starts unarmed and ignores shots until the arm message comes. The armed flag and the
// collision switch change together.
void CTRIGOBJ01::Message(int message, int)
{
    // A killed target stays out of the shots whatever the script still sends it.
    if (IsKilled())
        return;
    if (message == TRIGGER_MSG_ARM) {
        m_bArmed = 1;
        m_bDisable = 0;
    } else if (message == TRIGGER_MSG_DISARM) {
        m_bArmed = 0;
        m_bDisable = 1;
    }
}

void CTRIGOBJ01::Main()
{
    if (Paused())
        return;
    const float step = Effect_FrameStep();
    // Fire puts a motion in the slot only for type 15, so only that type can finish here and then
    // vanish from Draw.
    if (ArticleMotion_Step(*this, 0, step))
        m_bFinished = 1;
    ArticleMotion_Apply(*this, 0, m_pObj);
    KfMatrixNNGL m;
    CalcMatrix(&m);
    ArticleEffect_Run(*this, m, step);
}

void CTRIGOBJ01::Draw()
{
    if (m_bFinished)
        return;
    LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_PROP);
    // For type 16 the slot stays empty until Fire, so the model is drawn up to that moment and the
    // effect replaces it afterwards. The count is tested first because the slot array is gone
    // after Kill.
    if (m_Type == TRIGOBJ_TYPE_EFFECT && CIArticle_Mistrela::m_Num > 0 && m_ppTrunk[0])
        ArticleEffect_Queue(*this, 0, SceneEnv());
    else
        CArticleBase::Draw();
}

void CTRIGOBJ01::Post()
{
    if (!Paused())
        ArticleEffect_Post(*this);
}

void CTRIGOBJ01::Kill()
{
    Release();
    // With no motion slots left, ArticleMotion_Step and ArticleMotion_Apply return early if Main
    // still runs.
    CIArticle_Motion::Init(this, 0, 0);
    CArticleBase::Kill();
    m_bDisable = 1;
}

// ---- CCONTAINER_ST2BRANCH ----

CCONTAINER_ST2BRANCH::CCONTAINER_ST2BRANCH(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), CCharaCollision(&m_Capsule, CHARACOLLI_KIND_PROP), m_bOpenRequested(0),
      m_bReactRequested(0), m_bReacting(0), m_Hits(0),
      m_pLock(DataMgr_DuplicateObject3D(CONTAINER2_BANK, CONTAINER2_LOCK_ITEM)), m_SpotRadius(CONTAINER2_RADIUS),
      m_Capsule{}
{
    CIArticle_Mistrela::Init(this, 1);
    // Slot 0 moves the container and slot 1 its lock; the numbers are fixed in StepState and Main.
    CIArticle_Motion::Init(this, 2, 0);
    m_LockOffset = KfPoint(kLockOffset[0], kLockOffset[1], kLockOffset[2]);
    m_LockRotation = KfPoint(kLockRotation[0], kLockRotation[1], kLockRotation[2]);
    if (m_pLock)
        m_pLock->SetMotion(nullptr);
    // Needs the offset and rotation set just above, and gives the capsule a real position before
    // the first Main.
    PlaceLock();
}

CCONTAINER_ST2BRANCH::~CCONTAINER_ST2BRANCH()
{
    m_bDisable = 1;
    Release();
    TriggerNeighbours()->RemoveInfoCaption();
    // The lock is a duplicate made by the constructor and owned here; Kill leaves it alone, so
    // this is where it is destroyed.
    if (m_pLock)
        m_pLock->Destroy();
    m_pLock = nullptr;
}

// The first five player shots each count and ask for a reaction; the sixth finds m_Hits at 5 and
// calls Open. The count then stays at 5, so further shots call Open again, repeating its sound and
// effect. Nothing counts until StepState has left the created state.
void CCONTAINER_ST2BRANCH::ColliHitMsg(HitMsgParam* hit)
{
    if (m_Param == CONTAINER2_CREATED || hit->m_MsgKind != HITMSG_SHOT || hit->m_PartCode == -1 ||
        (hit->m_Owner != 0 && hit->m_Owner != 1))
        return;
    if (m_Hits >= CONTAINER2_HITS_TO_OPEN) {
        Open();
    } else {
        m_bReactRequested = 1;
        ++m_Hits;
    }
    Article_ReportHit(hit->m_Owner);
}

// Reached from the sixth shot or straight from the open message, which skips the hit count. The
// sound and effect start now, while the doors wait for StepState to pick up the request.
void CCONTAINER_ST2BRANCH::Open()
{
    m_bOpenRequested = 1;
    SoundMgr_SePlay(CONTAINER2_SOUND_HIT, 0.0f);
    // Once killed the effect slot is gone and nothing starts.
    if (CIArticle_Mistrela::m_Num <= 0)
        return;
    if (!m_ppTrunk[0])
        ArticleEffect_Start(*this, 0, StageSet(), CONTAINER2_EFFECT);
    else
        m_ppTrunk[0]->Restart();
}

void CCONTAINER_ST2BRANCH::Message(int message, int)
{
    if (message == TRIGGER_MSG_OPEN)
        Open();
    else if (message == TRIGGER_MSG_REACT)
        m_bReactRequested = 1;
    else if (message == TRIGGER_MSG_DISARM)
        m_bDisable = 1;
}

// Goes from created through waiting and opening to open. Route A is written on every waiting step,
// including the one that takes the open request; the next step writes route B and the caption
// once, then rests in the open state, where no branch runs and later requests have no effect.
void CCONTAINER_ST2BRANCH::StepState()
{
    // The first step holds the route at once.
    if (m_Param == CONTAINER2_CREATED)
        m_Param = CONTAINER2_WAITING;
    if (m_Param == CONTAINER2_WAITING) {
        if (m_bOpenRequested) {
            m_Param = CONTAINER2_OPENING;
            ArticleMotion_Put(*this, 0, m_pObj, CONTAINER2_BANK, CONTAINER2_MOTION_OPEN, false);
            ArticleMotion_Put(*this, 1, m_pLock, CONTAINER2_BANK, CONTAINER2_MOTION_LOCK_OPEN, false);
            SoundMgr_SePlay(CONTAINER2_SOUND_OPEN, 0.0f);
            m_bOpenRequested = 0;
        }
        // Putting the motion again restarts it from its first frame, so quick shots restart the
        // lock's reaction.
        if (m_bReactRequested) {
            ArticleMotion_Put(*this, 1, m_pLock, CONTAINER2_BANK, CONTAINER2_MOTION_REACT, false);
            m_bReacting = 1;
            m_bReactRequested = 0;
        }
        Article_SetEventVar(EVTMGR_VAR_ROUTE, ARTICLE_ROUTE_A);
    } else if (m_Param == CONTAINER2_OPENING) {
        Article_SetEventVar(EVTMGR_VAR_ROUTE, ARTICLE_ROUTE_B);
        Article_InfoCaption(2, 10);
        m_Param = CONTAINER2_OPEN;
    }
}

// Builds on the container's current matrix: first the offset, then the lock's own turn. The hit
// spot is the translation of the result, so the capsule and the drawn lock share one position.
void CCONTAINER_ST2BRANCH::PlaceLock()
{
    KfMatrixNNGL& m = m_LockMatrix;
    CalcMatrix(&m, false);
    KfTranslateMatrix(&m, &m, &m_LockOffset);
    // The cast drops the fraction: 0.51291734 radians times 10430.378 is about 5349.9 and becomes
    // 5349, where 65536 is a full turn.
    KfRotateMatrixXYZ(&m, &m, int(m_LockRotation.x * kAngleUnitsPerRadian),
                      int(m_LockRotation.y * kAngleUnitsPerRadian), int(m_LockRotation.z * kAngleUnitsPerRadian));
    m_SpotCentre = KfPoint(m.m[12], m.m[13], m.m[14]);
    PlaceCapsule(&m_Capsule, m_SpotCentre, m_SpotRadius);
}

void CCONTAINER_ST2BRANCH::Main()
{
    if (!Paused()) {
        // Runs before the motions are stepped, so a motion put in this frame also advances in this
        // frame.
        StepState();
        const float step = Effect_FrameStep();
        ArticleMotion_Step(*this, 0, step);
        if (ArticleMotion_Step(*this, 1, step))
            m_bReacting = 0;
        for (int i = 0; i < CIArticle_Motion::m_Num; ++i)
            ArticleMotion_Apply(*this, i, GetObj(m_pObjIndex[i]));
        ArticleMotion_Apply(*this, 1, m_pLock);
    }
    // The lock's spot follows the container also while paused.
    PlaceLock();
    if (Paused())
        return;
    KfMatrixNNGL root;
    // Scales a copy, because Draw uses m_LockMatrix unscaled for the lock's model. PlaceLock has
    // just refreshed that matrix.
    nnScaleMatrix(&root, &m_LockMatrix, CONTAINER2_EFFECT_SCALE, CONTAINER2_EFFECT_SCALE, CONTAINER2_EFFECT_SCALE);
    ArticleEffect_Run(*this, root, Effect_FrameStep());
}

// Hands over the door quads anew on each call with the container's current matrix and model.
void CCONTAINER_ST2BRANCH::Pre()
{
    KfMatrixNNGL m;
    CalcMatrix(&m);
    for (const NodeQuad& q : kContainerDoors)
        Article_AddNodeQuad(m, m_pObj, q, CONTAINER2_MATERIAL);
}

void CCONTAINER_ST2BRANCH::Draw()
{
    CArticleBase::Draw();
    // The lock is a separate object that the base Draw does not know, so it is drawn here with the
    // matrix PlaceLock left.
    DrawCore(m_pLock, m_LockMatrix, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
    ArticleEffect_Queue(*this, 0, SceneEnv());
}

void CCONTAINER_ST2BRANCH::Post()
{
    if (!Paused())
        ArticleEffect_Post(*this);
}

void CCONTAINER_ST2BRANCH::Kill()
{
    Release();
    CIArticle_Motion::Init(this, 0, 0);
    CArticleBase::Kill();
}

// ---- CACRTRIGGER01 and CPOSTER01 ----

CACRTRIGGER01::CACRTRIGGER01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_Type(record->variant)
{
    Init(this, 2);
    // The door type runs its effect from creation, in the idle branch, until the start message
    // arrives. A successful start guarantees that slot 0 holds a trunk.
    if (m_Type == ACRTRIGGER_TYPE_BREAKDOOR && ArticleEffect_Start(*this, 0, StageSet(), kBreakDoorTrunk))
        m_ppTrunk[0]->StartBranch(kBreakDoorIdle, 1);
}

CACRTRIGGER01::~CACRTRIGGER01() { Release(); }

void CACRTRIGGER01::Message(int message, int value)
{
    // Asking for slot 1 doubles as the test that the prop has not been killed; it also creates
    // that trunk for types that never start it.
    if (message != TRIGGER_MSG_START || !ArticleEffect_Trunk(*this, 1))
        return;
    if (m_Type == ACRTRIGGER_TYPE_BREAKDOOR) {
        // The idle branch sleeps whichever ending follows: value 0 starts the separate screen
        // effect in slot 1, any other value starts the shot branch on the trunk already in slot 0.
        if (m_ppTrunk[0])
            m_ppTrunk[0]->SleepBranch(kBreakDoorIdle);
        if (value == 0)
            ArticleEffect_Start(*this, 1, StageSet(), kBreakDoorScreenTrunk);
        else if (m_ppTrunk[0])
            m_ppTrunk[0]->StartBranch(kBreakDoorShot, 1);
    } else if (m_Type == ACRTRIGGER_TYPE_COMMON) {
        ArticleEffect_Start(*this, 0, ArticleMgr_GetMistrelaData(0), kCommonTrunk);
    }
}

void CACRTRIGGER01::StartPosterEffect() { ArticleEffect_Start(*this, 0, StageSet(), kPosterTrunk); }

// Replaces the base handler entirely, so the type is not looked at and both messages start the
// same effect.
void CPOSTER01::Message(int message, int)
{
    if (message == TRIGGER_MSG_START || message == TRIGGER_MSG_SWAP)
        StartPosterEffect();
}

void CACRTRIGGER01::Main()
{
    // Both slots are read below without further checks, so this count test also covers a killed
    // prop.
    if (Paused() || m_Num < 2)
        return;
    KfMatrixNNGL m;
    CalcMatrix(&m, false);
    const float step = Effect_FrameStep();
    // Steps the slots by hand instead of through ArticleEffect_Run because the two trunks can need
    // different roots.
    if (AckTrunk* t = m_ppTrunk[0]) {
        Effect_SetRoot(t, m);
        t->ServerExec(step);
    }
    if (AckTrunk* t = m_ppTrunk[1]) {
        // The door breaker's second effect lies on the screen.
        if (m_Type == ACRTRIGGER_TYPE_BREAKDOOR)
            Effect_SetRootUnit(t);
        else
            Effect_SetRoot(t, m);
        t->ServerExec(step);
    }
}

void CACRTRIGGER01::Draw()
{
    LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_PROP);
    if (m_Type == ACRTRIGGER_TYPE_BREAKDOOR) {
        Draw_ST3_STARTBREAKDOOR();
        return;
    }
    // The effect replaces the model once slot 0 holds a trunk. The common type draws nothing
    // before that.
    if (m_Num > 0 && m_ppTrunk[0])
        ArticleEffect_Queue(*this, 0, SceneEnv());
    else if (m_Type != ACRTRIGGER_TYPE_COMMON)
        CArticleBase::Draw();
}

void CACRTRIGGER01::Draw_ST3_STARTBREAKDOOR()
{
    HyEnv* env = EnvMgr_SetEnv(SceneEnv());
    if (env) {
        env->_stackAttribute();
        env->GetAttribute()->layer = kBreakDoorLayer;
        if (m_Num > 0 && m_ppTrunk[0])
            ArticleEffect_Queue(*this, 0, SceneEnv());
        else
            CArticleBase::Draw();
        env->_stackAttribute();
        // Puts the article layer back, so that what is drawn later in this environment does not
        // inherit the door's layer.
        env->GetAttribute()->layer = kArticleLayer;
    }
    // The screen effect goes to the caption environment and does not depend on the scene
    // environment found above.
    if (m_Num > 1)
        ArticleEffect_Queue(*this, 1, TELOPMGR_ENV);
}

void CACRTRIGGER01::Post()
{
    if (!Paused())
        ArticleEffect_Post(*this);
}

void CACRTRIGGER01::Kill()
{
    Release();
    CArticleBase::Kill();
}

// ---- CHANDLE01 ----

CHANDLE01::CHANDLE01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_TargetAngle(0), m_Angle(0)
{
}

void CHANDLE01::Message(int message, int)
{
    if (message == TRIGGER_MSG_SHAKE) {
        // Rounds the current angle down to a multiple of 8192, an eighth of a turn, and adds one
        // step. From 0 the target is 8192; a second shake at 4608 gives 8192 again, so shakes
        // during a turn do not add up.
        m_TargetAngle = (m_Angle / HANDLE_STEP) * HANDLE_STEP + HANDLE_STEP;
        SoundMgr_SePlay(HANDLE_SOUND, 0.0f);
    } else if (message == TRIGGER_MSG_SECOND) {
        // Thirty full turns of 65536, which takes 1280 frames from angle 0.
        m_TargetAngle = HANDLE_WHOLE_TURNS;
    }
}

// Turns whatever the pause level, by whole steps per frame.
void CHANDLE01::Main()
{
    // Not clamped to the target: towards 8192 the sixth frame ends at 9216, and the next shake
    // then aims for 16384. The angle only grows, so a target below it stops the handle.
    if (m_Angle < m_TargetAngle)
        m_Angle += HANDLE_TURN;
}

void CHANDLE01::Draw()
{
    KfMatrixNNGL m;
    CalcMatrix(&m);
    KfRotateMatrixX(&m, &m, m_Angle);
    DrawCore(m_pObj, m, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
}

// ---- CLEVER01 ----

CLEVER01::CLEVER01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_bDone(1), m_bPullRequested(0), m_bResetRequested(0)
{
    Init(this, 1, 0);
}

void CLEVER01::Message(int message, int)
{
    // A shake during a running motion is dropped along with its sound, while a reset is accepted
    // at any time.
    if (message == TRIGGER_MSG_SHAKE && m_bDone) {
        m_bPullRequested = 1;
        SoundMgr_SePlay(LEVER_SOUND, 0.0f);
    } else if (message == TRIGGER_MSG_SECOND) {
        m_bResetRequested = 1;
    }
}

// Runs whatever the pause level.
void CLEVER01::Main()
{
    // Reset goes first and interrupts a pull. A pull waiting beside it is taken on the next call
    // and dropped if the reset is still playing.
    if (m_bResetRequested) {
        m_bResetRequested = 0;
        ArticleMotion_Put(*this, 0, m_pObj, LEVER_BANK, LEVER_RESET, false);
        m_bDone = 0;
    } else if (m_bPullRequested) {
        m_bPullRequested = 0;
        if (m_bDone) {
            ArticleMotion_Put(*this, 0, m_pObj, LEVER_BANK, LEVER_PULL, false);
            m_bDone = 0;
        }
    }
    // At rest the model keeps the last frame applied to it.
    if (m_bDone)
        return;
    if (ArticleMotion_Step(*this, 0, Effect_FrameStep()) && !m_bResetRequested)
        m_bDone = 1;
    ArticleMotion_Apply(*this, 0, m_pObj);
}

void CLEVER01::Draw() { DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE); }

// ---- CPAT01 ----

void CPAT01::Message(int message, int value)
{
    // The value is the model to change to; the type 16 target sends 3 with this message.
    if (message == TRIGGER_MSG_SWAP)
        ChangeModel(value);
}
