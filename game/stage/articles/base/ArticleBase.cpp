/*
 * Creates, draws and swaps the model of a placed article. The simpler DrawCore calls build the
 * article's matrix and end in the one that takes a matrix, where environment, light, bias and
 * shadows are set around the draw. Each draw path needs the done bit and a model, and picks its
 * environment by m_bCurrentScene.
 */
#include "game/stage/articles/base/ArticleBase.h"

#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

// The record is only read here, its fields copied into members. The slot is kept for the
// destructor to empty; it is not filled here.
CArticleBase::CArticleBase(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : MlTask(parent), m_pObj(nullptr), m_ppSlot(slot), m_bCurrentScene(1), m_Id(record->id), m_Kind(record->kind),
      m_Param(record->param), m_ModelBank(record->modelBank), m_ModelItem(record->modelItem)
{
    m_Pos.x = record->pos[0], m_Pos.y = record->pos[1], m_Pos.z = record->pos[2], m_Pos.w = 1.0f;
    m_Rot.Set(record->rot[0], record->rot[1], record->rot[2]);
    m_Rot.pad = 0;
    m_Scale.x = record->scale[0], m_Scale.y = record->scale[1], m_Scale.z = record->scale[2], m_Scale.w = 1.0f;
    if (m_ModelItem >= 0) {
        m_pObj = DataMgr_DuplicateObject3D(m_ModelBank, m_ModelItem);
        if (m_pObj)
            m_pObj->SetMotion(nullptr);
    }
    // Drawing waits for this bit: a class that builds more sets it up before it draws.
    m_status |= IZ_STATUS_DONE;
}

CArticleBase::~CArticleBase()
{
    if (m_pObj)
        m_pObj->Destroy();
    m_pObj = nullptr;
    if (m_ppSlot)
        *m_ppSlot = nullptr;
}

// Each call multiplies on the right, so a point is scaled first, then turned, then moved.
void CArticleBase::CalcMatrix(KfMatrixNNGL* out, bool withScale) const
{
    KfUnitMatrix(out);
    KfTranslateMatrix(out, out, &m_Pos);
    KfRotateMatrixXYZ(out, out, m_Rot.x, m_Rot.y, m_Rot.z);
    if (withScale)
        nnScaleMatrix(out, out, m_Scale.x, m_Scale.y, m_Scale.z);
}

void CArticleBase::Draw() { DrawCore(m_pObj, ARTICLE_LIGHT_SCENE, ARTICLE_ENV_SCENE); }

void CArticleBase::DrawCore(HyObject3D* model, int lightScene, int env)
{
    KfMatrixNNGL m;
    CalcMatrix(&m);
    DrawCore(model, m, lightScene, env);
}

void CArticleBase::DrawCore(HyObject3D* model, const KfMatrixNNGL& matrix, int lightScene, int env, unsigned with)
{
    if (!IsDone() || !model)
        return;
    HyEnv* e = EnvMgr_SetEnv(m_bCurrentScene ? env : ARTICLE_ENV_FADING);
    if (!e)
        return;
    // Decided once, so that the bias switched on here is also switched off after the draw. The
    // early returns come before it and leave no bias behind.
    const bool bias = (with & ARTICLE_DRAW_BIAS) && pArticleMgr;
    if (bias)
        pArticleMgr->SetArticleTextureLODBias(1);
    e->SetCurrentMatrix(&matrix);
    LightMgr_SetLightScene(lightScene);
    if (with & ARTICLE_DRAW_SHADOW)
        ShadowMgr_SetShadowCast(e);
    model->Draw();
    // Shadow casting is state of the environment, so it is cleared before the next model is drawn
    // there.
    if (with & ARTICLE_DRAW_SHADOW)
        ShadowMgr_ClearShadowCast(e);
    if (bias)
        pArticleMgr->SetArticleTextureLODBias(0);
}

void CArticleBase::DrawMultiMotion(HyObject3D* model, const KfMatrixNNGL* matrices, int count,
                                   const HyMotion** motions, float* frames, int, int)
{
    if (!IsDone() || !model || count <= 0)
        return;
    HyEnv* e = EnvMgr_SetEnv(SceneEnv());
    if (!e)
        return;
    KfMatrixNNGL m;
    CalcMatrix(&m);
    e->SetCurrentMatrix(&m);
    LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_MOTION);
    ShadowMgr_SetShadowCast(e);
    model->DrawMultiMotion(matrices, count, motions, frames);
    ShadowMgr_ClearShadowCast(e);
}

// On success the old model is destroyed, so copies of its pointer become invalid.
// CArticleCharacter keeps one in m_pModel, which Init reads anew.
int CArticleBase::ChangeModel(int item)
{
    if (item >= DataMgr_GetDataNum(m_ModelBank))
        return 0;
    // The new model is made before the old one goes, so that a place of the bank that
    // holds no model leaves the article as it was.
    HyObject3D* model = DataMgr_DuplicateObject3D(m_ModelBank, item);
    if (!model)
        return 0;
    if (m_pObj)
        m_pObj->Destroy();
    m_pObj = model;
    m_ModelItem = item;
    return 1;
}

// With start 10 and last 60, frame 58.5 stepped by 2 reaches 60.5 and becomes 59 when held, 10
// when not. Only the upper end is tested: a negative step can take the frame below `start`.
float Article_StepFrame(float frame, float step, float start, float last, bool hold)
{
    frame += step;
    if (frame >= last)
        frame = hold ? last - 1.0f : start;
    return frame;
}
