/*
 * Sets up a placed article from its creation record and draws its model with shadows in the
 * environment of its scene. The constructor makes the model and sets the done bit that Draw waits
 * for; the destructor destroys the model and empties the slot.
 */
#include "game/stage/articles/ArticleBase.h"

#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"

CArticleBase::CArticleBase(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : MlTask(parent), m_pObj(nullptr), m_ppSlot(slot), m_bCurrentScene(1), m_Id(record->id), m_Kind(record->kind),
      m_Param(record->param), m_ModelBank(record->modelBank), m_ModelItem(record->modelItem)
{
    m_Pos.x = record->pos[0], m_Pos.y = record->pos[1], m_Pos.z = record->pos[2], m_Pos.w = 1.0f;
    m_Rot.Set(record->rot[0], record->rot[1], record->rot[2]);
    m_Rot.pad = 0;
    m_Scale.x = record->scale[0], m_Scale.y = record->scale[1], m_Scale.z = record->scale[2], m_Scale.w = 1.0f;
    // A negative item, or a duplicate that fails, leaves m_pObj null, and Draw then does nothing.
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
    // Leaves the slot's holder no pointer to a dead article.
    if (m_ppSlot)
        *m_ppSlot = nullptr;
}

void CArticleBase::Draw()
{
    if (!IsDone() || !m_pObj)
        return;
    HyEnv* env = EnvMgr_SetEnv(SceneEnv());
    if (!env)
        return;
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    // Scale acts on the model first, then rotation, then translation, so the position is not
    // scaled.
    KfTranslateMatrix(&m, &m, &m_Pos);
    KfRotateMatrixXYZ(&m, &m, m_Rot.x, m_Rot.y, m_Rot.z);
    nnScaleMatrix(&m, &m, m_Scale.x, m_Scale.y, m_Scale.z);
    env->SetCurrentMatrix(&m);
    LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE);
    ShadowMgr_SetShadowCast(env);
    m_pObj->Draw();
    ShadowMgr_ClearShadowCast(env);
}
