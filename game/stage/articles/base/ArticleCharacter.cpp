/*
 * Animates a figure by motion and can put a model in its hand. Main steps the frame, poses the
 * matrix buffer m_pMatrixShot and copies the nodes into the model; Draw takes the hand node from
 * that same buffer. When a motion wraps, the root's travel is added to the position so that the
 * figure walks on. Messages change the motion or the held model between frames.
 */
#include "game/stage/articles/base/ArticleCharacter.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "graphics/HyEnv.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzHeap.h"

namespace {

// Message 23 puts the figure on its mark in the cut scene.
constexpr float kMarkX = 4.21f, kMarkY = 0.0f, kMarkZ = -80.0f;
// The hold: offset along the hand node and turn.
constexpr float kHoldX = 0.9318f, kHoldY = 0.0f, kHoldZ = 0.1141f;
// In 16-bit angle units 16384 is a quarter turn and -32768 a half turn.
constexpr int kHoldRotX = 16384, kHoldRotY = -32768, kHoldRotZ = 0;

} // namespace

// The product is place x node x offset x turn: the held model is turned first, then shifted in the
// hand node's own axes, then carried into the world by the figure's placement.
void ArticleCharacter_HeldMatrix(KfMatrixNNGL* out, const KfMatrixNNGL* place, const KfMatrixNNGL* node)
{
    KfVectorNNGL hold;
    hold.Set(kHoldX, kHoldY, kHoldZ);
    hold.w = 1.0f;
    nnMultiplyMatrix(out, place, node);
    KfTranslateMatrix(out, out, &hold);
    KfRotateMatrixXYZ(out, out, kHoldRotX, kHoldRotY, kHoldRotZ);
}

CArticleCharacter::CArticleCharacter(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_Frame(0.0f), m_pModel(nullptr), m_pMatrixShot(nullptr), m_MotionBank(-1),
      m_pMotion(nullptr), m_Speed(1.0f), m_bChanged(0), m_bEndPose(0), m_HeldModel(0), m_pOwned(nullptr),
      m_LightScene(ARTICLE_LIGHT_SCENE_MOTION), m_bRootCarry(1)
{
    KfUnitMatrix(&m_WorldMatrix);
    // A -1 in either field means no motion: m_MotionBank stays -1 and Main has nothing to step.
    // ChangeMotion can run before Init because it fetches the model through GetObj, not m_pModel.
    if (record->motionBank != -1 && record->motionItem != -1) {
        m_MotionBank = record->motionBank;
        ChangeMotion(record->motionBank, record->motionItem, record->startFrame);
    }
    Init();
    m_bEndPose = 0;
}

CArticleCharacter::~CArticleCharacter()
{
    // The buffer came from IzHeapAlloc and goes back to the same heap, not through delete.
    if (m_pMatrixShot)
        IzHeapFree(m_pMatrixShot, 0);
    delete m_pOwned;
}

// Takes the current model and makes a pose buffer sized for its node tree, freeing any earlier
// buffer first. Without a node object or memory the buffer stays null, and Main does nothing.
void CArticleCharacter::Init()
{
    m_pModel = GetObj(0);
    if (m_pMatrixShot)
        IzHeapFree(m_pMatrixShot, 0);
    m_pMatrixShot = nullptr;
    NNS_OBJECT* object = m_pModel && m_pModel->m_model ? m_pModel->m_model->GetNnObject() : nullptr;
    if (object) {
        m_pMatrixShot = static_cast<HyNnMatrixShot*>(IzHeapAlloc(unsigned(HyMatrixShotGetSize(object)), 0));
        if (m_pMatrixShot)
            HyInitMatrixShot(m_pMatrixShot, object);
    }
    m_pOwned = nullptr;
    m_HeldModel = 0;
}

void CArticleCharacter::ChangeMotion(int bank, int item, float frame)
{
    m_pMotion = DataMgr_GetMotion(bank, item);
    if (HyObject3D* model = GetObj(0))
        model->SetMotion(m_pMotion);
    const float start = Article_MotionStart(m_pMotion);
    // For a motion from 10 to 60, frame 25 is kept, while 5 or 60 falls back to 10.
    m_Frame = frame >= start && frame < Article_MotionLast(m_pMotion) ? frame : start;
    // Tells the next Main to pose this frame as it is, without stepping past it.
    m_bChanged = 1;
}

// Takes the item from the bank the figure was created with; a bank passed to ChangeMotion later is
// not remembered. Play begins at frame 0 if the motion contains it: a range of -5 to 40 starts at
// 0, one of 10 to 60 at 10.
void CArticleCharacter::MessageMotion(int item)
{
    m_pMotion = DataMgr_GetMotion(m_MotionBank, item);
    if (HyObject3D* model = GetObj(0))
        model->SetMotion(m_pMotion);
    const float start = Article_MotionStart(m_pMotion);
    m_Frame = start <= 0.0f && Article_MotionLast(m_pMotion) > 0.0f ? 0.0f : start;
    m_bChanged = 1;
}

// Gives the root node's translation at `frame`, scaled and turned like the article but without its
// position. It overwrites the shared pose buffer, so the caller has to pose the figure again
// afterwards. Model, motion and buffer must be non-null; Main checks them first.
KfVectorNNGL CArticleCharacter::RootOffset(float frame)
{
    HyMatrixShotMakeByMotion(m_pMatrixShot, m_pModel->m_model, m_pMotion, frame, nullptr);
    const KfMatrixNNGL* root = HyMatrixShotGetMatrix(m_pMatrixShot, ARTICLE_ROOT_NODE);
    KfVectorNNGL v;
    v.Set(root ? root->m[12] * m_Scale.x : 0.0f, root ? root->m[13] * m_Scale.y : 0.0f,
          root ? root->m[14] * m_Scale.z : 0.0f);
    v.w = 0.0f;
    KfMatrixNNGL turn;
    KfUnitMatrix(&turn);
    KfRotateMatrixXYZ(&turn, &turn, m_Rot.x, m_Rot.y, m_Rot.z);
    KfCalcVector(&v, &turn, &v);
    return v;
}

void CArticleCharacter::Main()
{
    if (g_CPauseMgr.GetLevel() > 0)
        return;
    // A figure without model, pose buffer or motion has nothing to step.
    if (!m_pModel || !m_pModel->m_model || !m_pMatrixShot || !m_pMotion)
        return;
    if (m_bChanged) {
        m_bChanged = 0;
    } else {
        m_Frame += FrameRateMgr_GetDiffByVcntf() * m_Speed;
        const float start = m_pMotion->GetStartMotionFrame();
        const float last = m_pMotion->GetMaxMotionFrame();
        if (m_Frame >= last) {
            // If the root walks from x 0 to 2 during the motion, the wrap puts the pose back at 0
            // and adds 2 to m_Pos.x, so the figure does not jump back.
            if (m_bRootCarry) {
                KfVectorNNGL from = RootOffset(start);
                KfVectorNNGL to = RootOffset(m_bEndPose ? last - 1.0f : last);
                // Only the horizontal travel carries over: the root's height stays in the pose.
                m_Pos.x += to.x - from.x;
                m_Pos.z += to.z - from.z;
            }
            // Keeps the excess, unlike Article_StepFrame: with a range of 10 to 60, frame 60.5
            // becomes 10.5.
            m_Frame = m_Frame - last + start;
        }
    }
    // Must follow the wrap, since RootOffset leaves the buffer in the pose it measured.
    HyMatrixShotMakeByMotion(m_pMatrixShot, m_pModel->m_model, m_pMotion, m_Frame, nullptr);
    m_pModel->CopyNodeMatrix(m_pMatrixShot->nodes, m_pMatrixShot->nodeCount);
    CalcMatrix(&m_WorldMatrix, false);
}

void CArticleCharacter::Message(int message, int value)
{
    switch (message) {
    case ARTICLE_MSG_HELD_MODEL: m_HeldModel = value; break;
    // A figure created without a motion has no bank to take one from and ignores this.
    case ARTICLE_MSG_MOTION:
        if (m_MotionBank != -1)
            MessageMotion(value);
        break;
    case ARTICLE_MSG_MOTION_AT_MARK:
        MessageMotion(value);
        m_Pos.x = kMarkX, m_Pos.y = kMarkY, m_Pos.z = kMarkZ;
        break;
    default: break;
    }
}

void CArticleCharacter::Draw(int env)
{
    DrawCore(m_LightScene, env);
    if (!IsDone() || (m_HeldModel != 1 && m_HeldModel != 2))
        return;
    // Value 1 shows item 3 and value 2 item 1. The bank's own object is used, not a duplicate, so
    // it is not destroyed here.
    HyObject3D* held = DataMgr_GetObject3D(ARTICLE_HELD_BANK, m_HeldModel == 1 ? 3 : 1);
    KfMatrixNNGL* node = m_pMatrixShot ? HyMatrixShotGetMatrix(m_pMatrixShot, ARTICLE_HELD_NODE) : nullptr;
    // Chooses the environment as DrawCore does, so figure and held model stay in the same scene
    // during a cross-fade.
    HyEnv* e = held && node ? EnvMgr_SetEnv(m_bCurrentScene ? env : ARTICLE_ENV_FADING) : nullptr;
    if (!e)
        return;
    KfMatrixNNGL place, m;
    // Without m_Scale, so the held model keeps its size whatever the figure's scale.
    CalcMatrix(&place, false);
    ArticleCharacter_HeldMatrix(&m, &place, node);
    // The hold's matrix is a whole world placement: it replaces the figure's scaled
    // one that DrawCore left current rather than going on top of it.
    e->SetCurrentMatrix(&m);
    held->Draw();
}
