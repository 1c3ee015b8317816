/*
 * Drives two trains by a motion that a run message puts on the article's model and that holds at
 * its end. For CTRAIN01, Main steps and poses the motion, then runs the effect; the car matrices
 * are worked out from the posed node whenever Draw, Pre or a rider asks, so cars, collision and
 * riders agree. CTRAIN02 uses the same motion helpers but has neither extra cars nor an effect.
 */
#include "game/stage/articles/carriers/Train.h"

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/carriers/Escalator.h"
#include "game/stage/articles/doors/Door.h"
#include "game/stage/articles/doors/Trigger.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkNnObject.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

// A car model of the train's bank that the train owns outright.
HyObject3D* OwnCar(int item)
{
    HyObject3D* car = DataMgr_DuplicateObject3D(TRAIN_CAR_BANK, item);
    if (car) {
        car->m_duplicateFlag = 0;
        car->m_copyFlag = 0;
    }
    return car;
}

} // namespace

// ---- CTRAIN01 ----

CTRAIN01::CTRAIN01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CMountObj(parent, record, slot), m_Variant(record->variant), m_bRunning(0), m_pCar(OwnCar(TRAIN_CAR_ITEM)),
      m_pLastCar(OwnCar(TRAIN_LAST_CAR_ITEM)), m_ColliKey(0)
{
    CIArticle_Motion::Init(this, 1, 0);
    CIArticle_Mistrela::Init(this, 1);
    KfMatrixNNGL m;
    CalcMatrix(&m, false);
    // The mesh is created at the placement; Pre then moves it to the last car.
    m_ColliKey = CBgColliMgr::CreateMoveBgCollision(TRAIN_CAR_BANK, TRAIN_MESH_ITEM, &m, nullptr);
}

CTRAIN01::~CTRAIN01()
{
    // Key 0 is what a failed creation answers: it names no mesh of ours.
    if (m_ColliKey)
        CBgColliMgr::DestroyBgCollisionMulti(m_ColliKey);
    for (HyObject3D* car : {m_pCar, m_pLastCar})
        if (car)
            car->Destroy();
    Release();
}

// Each car is shifted along the node's own z axis, so the row turns with the model. Car 3 lies 3
// times 230, or 690, behind the node.
void CTRAIN01::CarMatrix(int car, KfMatrixNNGL* out)
{
    Carrier_NodeMatrix(this, 0, out);
    const KfVectorNNGL next = KfPoint(0.0f, 0.0f, TRAIN_CAR_SPACING);
    for (int i = 0; i < car; ++i)
        KfTranslateMatrix(out, out, &next);
}

void CTRAIN01::GetMountMatrix(int car, KfMatrixNNGL* out)
{
    if (GetObj(0))
        CarMatrix(car, out);
    else
        KfUnitMatrix(out);
}

// The answer is the same for every car. The first article found with the door's id decides, and
// without a manager or a door no rider reaches the stop.
int CTRAIN01::IsReach(int)
{
    CArticleBase* door = nullptr;
    if (pArticleMgr)
        pArticleMgr->ForEachWithId(TRAIN_DOOR_ID, false, [&](CArticleBase* a) {
            if (!door)
                door = a;
        });
    return door && door->m_Param == TRAIN_DOOR_OPEN ? 1 : 0;
}

void CTRAIN01::Message(int type, int)
{
    if (type != TRAIN_MSG_RUN)
        return;
    m_bRunning = 1;
    Carrier_PutSlot(*this, 0, TRAIN_RUN_BANK, TRAIN_RUN_ITEM, false);
    // Once Kill has freed the effect slot a late message starts nothing.
    if (CIArticle_Mistrela::m_Num <= 0 || !ArticleEffect_Trunk(*this, 0))
        return;
    HyObject3D* model = GetObj(0);
    // The coordinate object is made once and needs a loaded model; a repeated message reuses it.
    // Without one, the trunk is started with a null coordinate.
    if (model && model->m_model && !m_ppCoordinate[0])
        if (SpkCordinateObject* c = new SpkCordinateObject) {
            c->m_drawObject = model->m_model->GetNnObject();
            m_ppCoordinate[0] = c;
        }
    if (CAvpDiamante* set = ArticleMgr_GetMistrelaData(1); set && set->m_dataInst)
        m_ppTrunk[0]->Start(set->m_dataInst, unsigned(TRAIN_EFFECT), m_ppCoordinate[0], set->m_momServer,
                            set->m_lightServer);
}

void CTRAIN01::Pre()
{
    // The collision rides the last car also while the game is paused.
    if (!m_ColliKey)
        return;
    KfMatrixNNGL m;
    GetMountMatrix(TRAIN_LAST_CAR, &m);
    CBgColliMgr::MoveBg(m_ColliKey, &m);
}

void CTRAIN01::Main()
{
    if (Effect_Paused())
        return;
    const float step = Effect_FrameStep();
    if (m_bRunning) {
        Carrier_StepSlot(*this, 0, step);
        Carrier_PoseSlot(*this, 0);
    }
    // Before the run message there is no motion in the slot, so the effect is not run. The m_Num
    // counts are qualified because both component bases have one.
    if (CIArticle_Motion::m_Num <= 0 || !m_ppMotion[0] || CIArticle_Mistrela::m_Num <= 0 || !m_ppTrunk[0])
        return;
    if (SpkCordinateObject* c = static_cast<SpkCordinateObject*>(m_ppCoordinate[0])) {
        // The effect's coordinate gets the frame just stepped, so it reads the nodes in the same
        // pose as the drawn model. Running the effect before the step would leave it one frame
        // behind.
        c->m_nodeMotion = m_ppMotion[0]->GetNnMotion();
        c->SetMotionFrame(m_pFrame[0]);
    }
    KfMatrixNNGL m;
    CalcMatrix(&m);
    ArticleEffect_Run(*this, m, step);
}

void CTRAIN01::Post()
{
    if (!Effect_Paused())
        ArticleEffect_Post(*this);
}

void CTRAIN01::Draw()
{
    DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
    // The cars take the article texture bias but cast no shadows.
    for (int car = 0; car <= TRAIN_LAST_CAR; ++car) {
        KfMatrixNNGL m;
        CarMatrix(car, &m);
        // One model serves cars 0 to 2, drawn three times with different matrices; only car 3 has
        // its own.
        DrawCore(car == TRAIN_LAST_CAR ? m_pLastCar : m_pCar, m, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE,
                 ARTICLE_DRAW_BIAS);
    }
    ArticleEffect_Queue(*this, 0, SceneEnv());
}

void CTRAIN01::Kill()
{
    Release();
    CArticleBase::Kill();
}

// ---- CTRAIN02 ----

CTRAIN02::CTRAIN02(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CMountObj(parent, record, slot), m_Variant(record->variant), m_bStarted(0)
{
    CIArticle_Motion::Init(this, 1, 0);
}

// Riders hang on node 1 here, not on node 0 as in CTRAIN01, and all mount numbers share that
// matrix.
void CTRAIN02::GetMountMatrix(int, KfMatrixNNGL* out)
{
    if (GetObj(0))
        Carrier_NodeMatrix(this, 1, out);
    else
        KfUnitMatrix(out);
}

void CTRAIN02::Message(int type, int)
{
    if (type != TRAIN_MSG_RUN)
        return;
    // This flag both lets Main move the train and is the answer of IsReach, so delaying it would
    // also delay the riders.
    m_bStarted = 1;
    Carrier_PutSlot(*this, 0, TRAIN02_RUN_BANK, TRAIN02_RUN_ITEM, false);
}

void CTRAIN02::Main()
{
    if (Effect_Paused() || !m_bStarted)
        return;
    // The result is not needed: the motion does not loop, so the train simply stays in its last
    // pose.
    Carrier_StepSlot(*this, 0, Effect_FrameStep());
    Carrier_PoseSlot(*this, 0);
}

void CTRAIN02::GetParam(int id, void*, void* out)
{
    // The caller's buffer must hold a whole KfMatrixNNGL, since the untyped pointer is cast
    // without a check; other ids leave it untouched.
    if (id == TRAIN02_PARAM_MATRIX && out)
        GetMountMatrix(0, static_cast<KfMatrixNNGL*>(out));
}
