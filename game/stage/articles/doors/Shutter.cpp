/*
 * Adds shutters, a lift shutter and elevators to the door code. Shutters and elevators derive from
 * CDOOR01 and wrap DoorMain with an idle loop or a moving car, while the lift shutter stands on
 * the article base and steps its own slot. Its messages only store a request, which the next
 * unpaused Main turns into a motion and a state. Closing can also call the enemy manager, at a set
 * frame or when the state settles. The free functions at the end carry points into and out of the
 * boss stage's lift space.
 */
#include "game/stage/articles/doors/Shutter.h"

#include "game/bosses/base/BossMgr.h"
#include "game/effect/EffectCommon.h"
#include "game/enemy/EnemyMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// The side of `point` relative to the line through the placement along its local x
// axis: the y of (point - A) x (position - A), A 100 units along that axis.
float SideCross(const CArticleBase* a, const KfVectorNNGL* point)
{
    KfMatrixNNGL m;
    a->CalcMatrix(&m, false);
    const KfVectorNNGL along = KfPoint(100.0f, 0.0f, 0.0f);
    KfVectorNNGL at;
    KfCalcPoint(&at, &m, &along);
    const float ax = point->x - at.x, az = point->z - at.z;
    const float bx = a->m_Pos.x - at.x, bz = a->m_Pos.z - at.z;
    // With an unrotated placement at the origin, A is (100, 0, 0): a point at z 5 gives -500 and
    // one at z -5 gives 500, so the sign tells the two sides apart and 0 means on the line.
    return az * bx - ax * bz;
}

// The stage index of the second stage, and the fight script's parameter that is the lift.
constexpr int kElevatorStage = 1;
constexpr int kLiftParam = 1;

} // namespace

// ---- CSHUTTER01 ----

CSHUTTER01::CSHUTTER01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CDOOR01(parent, record, slot), m_bCloseEffect(0)
{
    // This replaces the pose the base constructor chose, whatever the state, and starts the idle
    // motion at its own first frame.
    if (m_DoorType == 33 || m_DoorType == 34)
        PutMotion(SHUTTER_IDLE_BANK, m_DoorType == 33 ? SHUTTER_IDLE_ITEM_33 : SHUTTER_IDLE_ITEM_34, 0);
}

int CSHUTTER01::GetSide(const KfVectorNNGL* point) const
{
    const int side = SideCross(this, point) > 0.0f ? 1 : 0;
    // Type 34 has its sides the other way round. A point exactly on the line gives 0 for the other
    // types and therefore 1 here.
    return m_DoorType == 34 ? !side : side;
}

void CSHUTTER01::GetParam(int id, void* point, void* out)
{
    // Any other id, or a null pointer, leaves the caller's value as it was, so it should be set
    // beforehand.
    if (id == SHUTTER_PARAM_SIDE && point && out)
        *static_cast<int*>(out) = GetSide(static_cast<const KfVectorNNGL*>(point));
}

void CSHUTTER01::Main()
{
    if (Effect_Paused())
        return;
    // The ready state never reaches DoorMain, which advances frames only while the door is moving.
    // The idle motion is put on without the loop flag, so the shared wrap would hold its last
    // frame; this branch loops it by hand.
    if (m_Param == DOOR_STATE_READY) {
        if (HyMotion* motion = SlotMotion()) {
            if (HyObject3D* model = GetObj(m_pObjIndex[0]))
                model->SetFrameMotion(m_pFrame[0]);
            const float last = motion->GetMaxMotionFrame();
            float& f = m_pFrame[0];
            f += Effect_FrameStep();
            // A frame that lands on the last frame is held there one frame; past it, the
            // idle loop starts over.
            if (f > last)
                f = motion->GetStartMotionFrame();
            else if (f >= last)
                f = last;
        }
        // The matrix is computed afresh here instead of using the one stored at construction.
        KfMatrixNNGL m;
        CalcMatrix(&m, false);
        RunTrunk(m);
        ++m_FrameCount;
        return;
    }
    // The state is kept from before the step so that the frame in which DoorMain settles it can be
    // recognised below.
    const int before = m_Param;
    DoorMain();
    if (m_Param == DOOR_STATE_CLOSING && !m_bCloseEffect && CIArticle_Motion::m_Num > 0 &&
        (m_DoorType == 33 || m_DoorType == 34)) {
        // The effect starts once the closing motion has reached the type's frame. Nothing clears
        // m_bCloseEffect, so it starts at most once in the life of the shutter.
        const float at = m_DoorType == 33 ? SHUTTER_EFFECT_FRAME_33 : SHUTTER_EFFECT_FRAME_34;
        if (m_pFrame[0] >= at) {
            StartEffect(0, ArticleMgr_GetMistrelaData(1), m_DoorType == 33 ? 1 : 2);
            m_bCloseEffect = 1;
        }
    }
    // Comparing with the earlier state makes this happen once per closing, not on every frame the
    // shutter stays closed.
    if (before != m_Param && m_Param == DOOR_STATE_CLOSED && m_DoorType == 34)
        EnemyMgr_OpenedShutterAllVanish();
}

// ---- CSHUTTER_ST2_LIFT ----

const int CSHUTTER_ST2_LIFT::ReqMotTable[LIFT_REQUESTS] = {4, 6, 7, 8};

CSHUTTER_ST2_LIFT::CSHUTTER_ST2_LIFT(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_Request(-1), m_bEffectFired(0)
{
    CIArticle_Mistrela::Init(this, 1);
    CIArticle_Motion::Init(this, 1, 0);
    // Only here does the lift get its idle motion, and it is the one that loops; requested motions
    // play once.
    if (m_Param == LIFT_STATE_IDLE)
        Article_PutSlotMotion(this, LIFT_BANK, LIFT_IDLE_ITEM, 1);
}

// The close requests disable the enemy manager's switch, so it is enabled again here and does not
// stay off after the lift is gone.
CSHUTTER_ST2_LIFT::~CSHUTTER_ST2_LIFT() { EnemyMgr_BeforeShutterMoveEnable(); }

AckTrunk* CSHUTTER_ST2_LIFT::Trunk() const
{
    return CIArticle_Mistrela::m_Num > 0 && m_ppTrunk ? m_ppTrunk[0] : nullptr;
}

HyMotion* CSHUTTER_ST2_LIFT::SlotMotion() const
{
    return CIArticle_Motion::m_Num > 0 && m_ppMotion ? m_ppMotion[0] : nullptr;
}

// Like the other requests, this only stores a number for the next unpaused Main; a later request
// before then replaces it. The enemy manager's switch, however, changes at once.
void CSHUTTER_ST2_LIFT::LiftUp()
{
    m_Request = 0;
    EnemyMgr_BeforeShutterMoveEnable();
}

void CSHUTTER_ST2_LIFT::Close_Success()
{
    m_Request = 2;
    EnemyMgr_BeforeShutterMoveDisable();
}

void CSHUTTER_ST2_LIFT::Close_Failure()
{
    m_Request = 3;
    EnemyMgr_BeforeShutterMoveDisable();
}

void CSHUTTER_ST2_LIFT::Message(int type, int)
{
    switch (type) {
    case LIFT_MSG_UP: LiftUp(); break;
    case LIFT_MSG_SUCCESS: Close_Success(); break;
    case LIFT_MSG_FAILURE: Close_Failure(); break;
    case LIFT_MSG_REQ1: m_Request = 1; break;
    default: break;
    }
}

// A point exactly on the line counts as side 1, unlike most shutters, which give 0.
int CSHUTTER_ST2_LIFT::GetSide(const KfVectorNNGL* point) const { return SideCross(this, point) >= 0.0f ? 1 : 0; }

void CSHUTTER_ST2_LIFT::GetParam(int id, void* point, void* out)
{
    if (id == SHUTTER_PARAM_SIDE && point && out)
        *static_cast<int*>(out) = GetSide(static_cast<const KfVectorNNGL*>(point));
}

// Without a motion on slot 0 there is no quad and the matrix is not written. The quad hangs on
// node 1, or on the placement alone when the model is missing.
int CSHUTTER_ST2_LIFT::CalcQuad(KfMatrixNNGL* out)
{
    if (!SlotMotion())
        return 0;
    KfMatrixNNGL m, node;
    CalcMatrix(&m);
    KfUnitMatrix(&node);
    if (HyObject3D* model = GetObj(0))
        model->GetNodeMatrix(&node, 1);
    nnMultiplyMatrix(out, &m, &node);
    return 1;
}

void CSHUTTER_ST2_LIFT::Pre()
{
    static constexpr IzVectorXYZ kQuad[4] = {{20, 40, 0}, {20, 0, 0}, {-20, 40, 0}, {-20, 0, 0}};
    KfMatrixNNGL w;
    // The null receiver means that hits on this quad are reported to no article.
    if (CalcQuad(&w))
        QuadCollisionAdd(&w, &kQuad[0], &kQuad[1], &kQuad[2], &kQuad[3], eMATBG(7), nullptr);
}

void CSHUTTER_ST2_LIFT::Main()
{
    if (Effect_Paused())
        return;
    const int slots = CIArticle_Motion::m_Num;
    // The range test keeps a stray request word from indexing the two tables. With no slots, even
    // a valid request is dropped.
    if (m_Request >= 0 && m_Request < LIFT_REQUESTS && slots > 0) {
        // Indexed by request in step with ReqMotTable: request 2, for instance, plays item 7 and
        // enters the success state.
        static constexpr int kState[LIFT_REQUESTS] = {LIFT_STATE_UP, LIFT_STATE_REQ1, LIFT_STATE_SUCCESS,
                                                      LIFT_STATE_FAILURE};
        Article_PutSlotMotion(this, LIFT_BANK, ReqMotTable[m_Request], 0);
        m_Param = kState[m_Request];
        // Requests 2 and 3, the two ways of closing, are the ones that sound.
        if (m_Request >= 2)
            SoundMgr_SePlay(LIFT_SE_CLOSE, 1.0f);
    }
    // A request word that is no request (a zako may write it) is dropped.
    m_Request = -1;

    const float step = Effect_FrameStep();
    for (int i = 0; i < slots; ++i)
        m_pFrame[i] += step;
    // The frame at which the enemies vanish depends on which closing motion plays. The flag is
    // never cleared, so the effect and the call happen once per lift, even if it closes again.
    if (!m_bEffectFired && slots > 0 &&
        ((m_Param == LIFT_STATE_FAILURE && m_pFrame[0] >= LIFT_VANISH_FRAME_FAILURE) ||
         (m_Param == LIFT_STATE_SUCCESS && m_pFrame[0] >= LIFT_VANISH_FRAME_SUCCESS))) {
        StartEffect(0, ArticleMgr_GetMistrelaData(1), 1);
        m_bEffectFired = 1;
        EnemyMgr_BeforeShutterAllVanish();
    }
    if (AckTrunk* trunk = Trunk()) {
        KfMatrixNNGL m;
        CalcMatrix(&m, false);
        Effect_SetRoot(trunk, m);
        trunk->ServerExec(step);
    }
    if (const HyMotion* motion = SlotMotion()) {
        const float last = motion->GetMaxMotionFrame();
        // This must come before the wrap, which pulls the frame back to the last one. With a last
        // frame of 60 and a step of 1, a requested motion is held at 60 for one Main, and the next
        // step to 61 ends it.
        const bool ended = m_pLoop[0] ? m_pFrame[0] >= last : m_pFrame[0] > last;
        if (ended && (m_Param == LIFT_STATE_UP || m_Param == LIFT_STATE_REQ1 || m_Param == LIFT_STATE_SUCCESS ||
                      m_Param == LIFT_STATE_FAILURE))
            m_Param = LIFT_STATE_IDLE;
    }
    Article_WrapSlotFrames(this);
    // Here the models are posed after the step, so they show the new frame at once, whereas
    // DoorMain poses first and steps afterwards.
    for (int i = 0; i < slots; ++i)
        if (HyObject3D* model = m_ppMotion[i] ? GetObj(m_pObjIndex[i]) : nullptr)
            model->SetFrameMotion(m_pFrame[i]);
}

void CSHUTTER_ST2_LIFT::Draw()
{
    CArticleBase::Draw();
    if (AckTrunk* trunk = Trunk())
        Effect_Queue(trunk);
}

void CSHUTTER_ST2_LIFT::Post()
{
    if (Effect_Paused())
        return;
    if (AckTrunk* trunk = Trunk())
        trunk->ServerPostExec();
}

void CSHUTTER_ST2_LIFT::Kill()
{
    Release();
    CArticleBase::Kill();
}

CSHUTTER_ST2_LIFT* ArticleMgr_GetLiftShutter()
{
    // Null when no such article is live, since the cast passes a null pointer through.
    return dynamic_cast<CSHUTTER_ST2_LIFT*>(Article_FindOfKind(LIFT_SHUTTER_ID, ARTICLE_KIND_SHUTTER_ST2_LIFT));
}

// ---- CELEVATOR01 ----

const ElevatorPartsRow CELEVATOR01::m_ElevatorPartsTable[3] = {
    {140, 19, 20, -1, 129, 69},
    {168, 1, -1, 2, 169, 50},
    {168, 3, -1, 2, 169, 50},
};

// Type 39 takes the second row of the parts table, type 40 the third and any other type the first.
CELEVATOR01::CELEVATOR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CDOOR01(parent, record, slot), m_pCar(nullptr), m_pSecond(nullptr), m_pCarMotion(nullptr), m_CarFrame(0.0f),
      m_bCarMoving(0), m_pParts(&m_ElevatorPartsTable[m_DoorType == 39 ? 1 : m_DoorType == 40 ? 2 : 0])
{
    if (m_pParts->carItem >= 0)
        m_pCar = DataMgr_DuplicateObject3D(m_pParts->modelBank, m_pParts->carItem);
    if (m_pParts->secondItem >= 0)
        m_pSecond = DataMgr_DuplicateObject3D(m_pParts->modelBank, m_pParts->secondItem);
    // Trunk() is used without a null test, which holds only because StartEffect has to succeed
    // first.
    if (m_pParts->effect >= 0 && StartEffect(0, ArticleMgr_GetMistrelaData(1), m_pParts->effect))
        Trunk()->StartBranch(m_DoorType == 39 ? ELEVATOR_BRANCH_39 : ELEVATOR_BRANCH_OTHER, 1);
}

CELEVATOR01::~CELEVATOR01()
{
    // The car and the second model are duplicates made for this elevator alone, so it has to
    // destroy them itself.
    for (HyObject3D* model : {m_pCar, m_pSecond})
        if (model)
            model->Destroy();
}

void CELEVATOR01::Message(int type, int value)
{
    // Message 1 starts the car instead of opening the door. All others go to the base class, so
    // DOOR_MSG_OPEN2 still opens the door itself.
    if (type != 1) {
        CDOOR01::Message(type, value);
        return;
    }
    m_pCarMotion = DataMgr_GetMotion(m_pParts->motionBank, m_pParts->motionItem);
    if (m_pCar)
        m_pCar->SetMotion(m_pCarMotion);
    m_CarFrame = Article_MotionStart(m_pCarMotion);
    // Never cleared again, so the second model goes on being drawn after the car has come to rest.
    m_bCarMoving = 1;
    if (AckTrunk* trunk = Trunk()) {
        if (m_DoorType == 39) {
            trunk->SleepBranch(ELEVATOR_BRANCH_39);
            trunk->StartBranch(ELEVATOR_BRANCH_39_RUN, 1);
        } else if (m_DoorType == 40) {
            trunk->SleepBranch(ELEVATOR_BRANCH_40_RUN);
            trunk->StartBranch(ELEVATOR_BRANCH_40_RUN, 1);
        }
    }
}

void CELEVATOR01::Main()
{
    if (Effect_Paused())
        return;
    if (m_pCarMotion) {
        m_CarFrame += Effect_FrameStep();
        const float last = m_pCarMotion->GetMaxMotionFrame();
        // The car motion plays once and holds its last frame; another message 1 rewinds it.
        if (m_CarFrame >= last)
            m_CarFrame = last;
        if (m_pCar)
            m_pCar->SetFrameMotion(m_CarFrame);
    }
    KfMatrixNNGL node;
    KfUnitMatrix(&node);
    // The car has been posed above, so its node 0 is read at this frame's place. Without a car the
    // matrix stays the unit one and the door stands at its placement.
    if (m_pCar)
        m_pCar->GetNodeMatrix(&node, 0);
    // The order is position, car node, then the door's rotation, so the node's movement is not
    // turned by that rotation. It has to be ready before DoorMain, which runs the effect under it;
    // Draw uses it for the door as well.
    KfMatrixNNGL& door = m_EffectMatrix;
    KfUnitMatrix(&door);
    KfTranslateMatrix(&door, &door, &m_Pos);
    nnMultiplyMatrix(&door, &door, &node);
    KfRotateMatrixXYZ(&door, &door, m_Rot.x, m_Rot.y, m_Rot.z);
    DoorMain();
}

void CELEVATOR01::Draw()
{
    // The car waits for this status bit; the door below does not.
    if (m_status & IZ_STATUS_DONE) {
        KfMatrixNNGL m;
        CalcMatrix(&m);
        DrawCore(m_pCar, m, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
    }
    // The door the car carries, and its second model, take the article texture bias but
    // cast no shadows. Like every draw of an article they go to the outgoing scene's
    // environment while a cross-fade takes the elevator away: drawn into the new scene
    // they would hang there without the car that carries them.
    DrawCore(GetObj(0), m_EffectMatrix, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE, ARTICLE_DRAW_BIAS);
    if (m_bCarMoving && m_DoorType != 39 && m_DoorType != 40)
        DrawCore(m_pSecond, m_EffectMatrix, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE, ARTICLE_DRAW_BIAS);
    if (AckTrunk* trunk = Trunk())
        Effect_Queue(trunk);
}

// ---- The stage-2 lift ----

int IsElevatorExist() { return GmMgr_GetStageNo() == kElevatorStage && BossMgr_GetBossStageState() != 0 ? 1 : 0; }

// Without the lift the result is the unit matrix, so the transforms below leave a point where it
// was and callers need not ask first.
void GetElevatorMatrix(KfMatrixNNGL* out)
{
    KfUnitMatrix(out);
    if (IsElevatorExist() && pBossMgr)
        BossMgr_GetBossStageParam(kLiftParam, out);
}

void Elevator_Transform(const KfMatrixNNGL* m, KfVectorNNGL* v, bool invert)
{
    KfMatrixNNGL inverse;
    // A matrix that cannot be inverted leaves the vector untouched, and the caller is not told.
    if (invert && !nnInvertMatrix(&inverse, m))
        return;
    // The point is copied because v is also the output, and w is set to 1 so that it is treated as
    // a position.
    KfVectorNNGL p = *v;
    p.w = 1.0f;
    KfCalcPoint(v, invert ? &inverse : m, &p);
}

void CalcElevatorVector(KfVectorNNGL* v)
{
    KfMatrixNNGL m;
    GetElevatorMatrix(&m);
    Elevator_Transform(&m, v, false);
}

// Undoes CalcElevatorVector as long as the lift has not moved between the two calls, since each
// reads the matrix anew.
void CalcElevatorVectorInvert(KfVectorNNGL* v)
{
    KfMatrixNNGL m;
    GetElevatorMatrix(&m);
    Elevator_Transform(&m, v, true);
}

// The leading :: picks the free function; without it the member would call itself without end. The
// same holds for the next one.
int CEnemyMgrNeighbours::IsElevatorExist() { return ::IsElevatorExist(); }
void CEnemyMgrNeighbours::CalcElevatorVector(KfVectorNNGL* v) { ::CalcElevatorVector(v); }
