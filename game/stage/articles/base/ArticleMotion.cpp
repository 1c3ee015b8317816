/*
 * These bases do the setup and drawing that moving props share, while stepping the frame is not
 * done here. The motion base binds a motion to the article's first object and remembers a frame,
 * and it and the morph base pick their light scene just before the base draw. The render-texture
 * base prepares up to three environments when built and clears the same ones when destroyed.
 */
#include "game/stage/articles/base/ArticleMotion.h"

#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyScreen.h"

namespace {

// The camera of a render-texture environment: in front of the origin, looking at it.
constexpr float kRenderTexCameraZ = 200.0f;

} // namespace

float Article_MotionStart(const HyMotion* motion) { return motion ? motion->GetStartMotionFrame() : 0.0f; }
float Article_MotionLast(const HyMotion* motion) { return motion ? motion->GetMaxMotionFrame() : 0.0f; }

// ---- CArticleMotion ----

CArticleMotion::CArticleMotion(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_pMotion(nullptr), m_Frame(0.0f), m_Variant(record->variant)
{
    // Either number being -1 means the record names no motion, and the model is left without one.
    if (record->motionBank != -1 && record->motionItem != -1)
        SetMotion(record->motionBank, record->motionItem);
    // The record's start frame rules over the motion's own first frame.
    m_Frame = record->startFrame < 0.0f ? 0.0f : record->startFrame;
}

// Answers 1 even if no motion or no model was found. Without a motion the frame falls back to 0.
int CArticleMotion::SetMotion(int bank, int item)
{
    m_pMotion = DataMgr_GetMotion(bank, item);
    if (HyObject3D* model = GetObj(0))
        model->SetMotion(m_pMotion);
    m_Frame = Article_MotionStart(m_pMotion);
    return 1;
}

void CArticleMotion::Draw()
{
    // The light scene has to be chosen before the base draw for the model to be drawn under it,
    // and it is not put back afterwards.
    LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_MOTION);
    CArticleBase::Draw();
}

// ---- CArticleMorph ----

CArticleMorph::CArticleMorph(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_pMorphMotion(nullptr), m_pMorphTarget(nullptr), m_pMotion(nullptr),
      m_Frame(0.0f)
{
}

void CArticleMorph::Draw()
{
    // Same order as CArticleMotion::Draw, so morphing props are lit by the same scene as motion
    // props.
    LightMgr_SetLightScene(ARTICLE_LIGHT_SCENE_MOTION);
    CArticleBase::Draw();
}

// ---- CArticleRenderTex ----

CArticleRenderTex::CArticleRenderTex(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot,
                                     int screenWidth, int screenHeight, int texWidth, int texHeight, float aspect,
                                     int env0, int env1, int env2)
    : CArticleBase(parent, record, slot), m_Env{env0, env1, env2}, m_ScreenWidth(screenWidth),
      m_ScreenHeight(screenHeight), m_TexWidth(texWidth), m_TexHeight(texHeight), m_Aspect(aspect)
{
    // Entry 0 is set up without a test, while entries 1 and 2 are skipped at -1. The destructor
    // uses the same condition, so change both together.
    for (int i = 0; i < 3; ++i)
        if (i == 0 || m_Env[i] != -1)
            Init(m_Env[i]);
}

CArticleRenderTex::~CArticleRenderTex()
{
    for (int i = 0; i < 3; ++i)
        if (i == 0 || m_Env[i] != -1)
            EnvMgr_ClearRenderTex(m_Env[i]);
}

// Screen, texture and camera are handled independently, so an environment that lacks one still
// gets the others.
void CArticleRenderTex::Init(int env)
{
    const float w = float(m_ScreenWidth), h = float(m_ScreenHeight);
    if (HyEnv* e = EnvMgr_GetEnvPtr(env))
        if (HyScreen* screen = e->m_screen) {
            screen->SetRect(0.0f, 0.0f, w, h);
            // Both centres are the middle of the rectangle: a 640 by 480 screen gives 320 and 240.
            screen->SetCenter(w / 2, h / 2);
            screen->SetCenter2D(w / 2, h / 2);
        }
    if (g_EnvMgr)
        g_EnvMgr->SetRenderTex(env, unsigned(m_TexWidth), unsigned(m_TexHeight), 0);
    if (HyCamera* camera = CamMgr_GetCameraPtr(env)) {
        // Viewed down the z axis with y up and no roll, so whatever is placed at the origin
        // appears in the middle.
        camera->SetPosition(0.0f, 0.0f, kRenderTexCameraZ);
        camera->SetTarget(0.0f, 0.0f, 0.0f);
        camera->SetUpVector(0.0f, 1.0f, 0.0f);
        camera->SetRoll(0);
        camera->SetNNAspect(m_Aspect);
    }
}
