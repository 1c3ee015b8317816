/*
 * Runs a trunk of an effect set, placed by a matrix and optionally tied to a model's nodes, and
 * wraps it in a task. Start builds the trunk; an unpaused frame then refreshes the binding,
 * advances the fade, writes the root matrix, steps the trunk and runs its post step, while Draw
 * queues it. When the trunk ends, Exit clears m_trunk and m_running, and the task sees m_running
 * at 0 and kills itself.
 */
#include "game/effect/EffectElement.h"

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectNeighbours.h"
#include "game/frame/render/LightMgr.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkNnObject.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kElementEnv = 5;
constexpr uint16_t kLowLayer = 127, kHighLayer = 128;

void SetLayer(HyEnv* env, uint16_t layer)
{
    env->_stackAttribute();
    if (env->GetAttribute())
        env->GetAttribute()->layer = layer;
}

void SetColour(AckTrunk* trunk, float f)
{
    trunk->m_trunkStatus.colorOverride = 1;
    trunk->m_trunkStatus.color.r = f;
    trunk->m_trunkStatus.color.g = f;
    trunk->m_trunkStatus.color.b = f;
    trunk->m_trunkStatus.color.a = f;
}

} // namespace

CEffectElement::CEffectElement() { Init(); }

CEffectElement::~CEffectElement() { Exit(); }

void CEffectElement::Init()
{
    m_trunkNo = 0;
    m_flags = 0;
    m_execEnable = 1;
    m_drawEnable = 1;
    m_light2 = 0;
    m_noBind = 0;
    m_modelBound = 0;
    m_motion = nullptr;
    m_coordinate = nullptr;
    m_model = nullptr;
    m_running = 0;
    m_trunk = nullptr;
    KfUnitMatrix(&m_matrix);
    m_fading = 0;
    m_fadeTime = 0.0f;
    m_highLayer = 0;
}

// A call on a running element returns 1 and ignores its arguments; call Exit first to change the
// trunk. m_running is set early, so the failure paths go through Exit to clear it again.
int CEffectElement::Start(CAvpDiamante* set, int trunk, KfMatrixNNGL* matrix, CMotionUnion* motion,
                          HyObject3D* model, int flags)
{
    if (m_running)
        return 1;
    m_running = 1;
    if (!set || !set->m_dataInst) {
        Exit();
        return 0;
    }
    m_light2 = (flags & EFFECT_ELEMENT_LIGHT2) ? 1 : 0;
    m_highLayer = (flags & EFFECT_ELEMENT_HIGH_LAYER) ? 1 : 0;
    m_noBind = (flags & EFFECT_ELEMENT_NO_BIND) ? 1 : 0;
    delete m_trunk;
    m_trunk = nullptr;
    delete m_coordinate;
    m_coordinate = nullptr;
    if (motion && model) {
        m_modelBound = 1;
        m_motion = motion;
        // Without binding m_modelBound still stays 1, so the player keeps passing the enemy's
        // world matrix, but the trunk starts with no coordinate object.
        if (m_noBind) {
            m_model = nullptr;
        } else {
            m_model = model;
            m_coordinate = new SpkCordinateObject;
            if (!m_coordinate) {
                Exit();
                return 0;
            }
            m_coordinate->m_drawObject = model->m_model ? model->m_model->GetNnObject() : nullptr;
            m_coordinate->m_nodeMatrixArray = EffectNeighbours()->MotionMatShot(motion);
        }
    } else {
        m_modelBound = 0;
        m_model = nullptr;
    }
    m_trunk = Effect_StartTrunk(set, trunk, m_coordinate);
    if (!m_trunk) {
        // A trunk the data does not have runs nothing: the element stays stopped.
        Exit();
        return 0;
    }
    m_trunkNo = trunk;
    m_flags = flags;
    if (matrix)
        m_matrix = *matrix;
    else
        KfUnitMatrix(&m_matrix);
    // Element 13 is the y translation. A later Execute that passes a matrix replaces this height.
    if (flags & EFFECT_ELEMENT_LOW)
        m_matrix.m[13] = EFFECT_ELEMENT_LOW_HEIGHT;
    if (flags & EFFECT_ELEMENT_FADE) {
        m_fading = 1;
        m_fadeTime = 0.0f;
    }
    return 1;
}

// Needs a live trunk while a fade is on, which the callers check. At a step of 1.0 the factor
// after 15 frames is 1 - 15/60 = 0.75, and the clamp holds it at 0 from frame 60 on. The fade does
// not end the element: that waits for the trunk's IsEnd.
void CEffectElement::FadeStep()
{
    if (!m_fading)
        return;
    m_fadeTime += Effect_FrameStep();
    if (m_fadeTime > EFFECT_ELEMENT_FADE_FRAMES)
        m_fadeTime = EFFECT_ELEMENT_FADE_FRAMES;
    SetColour(m_trunk, 1.0f - m_fadeTime / EFFECT_ELEMENT_FADE_FRAMES);
}

void CEffectElement::Execute(KfMatrixNNGL* matrix)
{
    if (!m_trunk || !m_execEnable)
        return;
    // Node matrices, object and motion are fetched anew here, since the pointers taken in Start
    // may no longer be the current ones. With no current motion the coordinate object keeps its
    // last motion and frame.
    if (m_modelBound && !m_noBind && m_coordinate) {
        CEffectNeighbours* n = EffectNeighbours();
        m_coordinate->m_nodeMatrixArray = n->MotionMatShot(m_motion);
        m_coordinate->m_drawObject = m_model && m_model->m_model ? m_model->m_model->GetNnObject() : nullptr;
        if (NNS_MOTION* current = n->MotionCurrent(m_motion)) {
            m_coordinate->m_nodeMotion = current;
            m_coordinate->SetMotionFrame(0u, n->MotionFrame(m_motion));
        }
        m_trunk->SetCoordinateObject(m_coordinate);
    }
    if (matrix)
        m_matrix = *matrix;
    FadeStep();
    Effect_SetRoot(m_trunk, m_matrix);
    m_trunk->ServerExec(Effect_FrameStep());
    if (m_trunk->IsEnd())
        Exit();
}

void CEffectElement::Draw()
{
    // m_drawEnable at 0 hides the trunk while it keeps running; m_execEnable at 0 stops both
    // stepping and drawing.
    if (!m_running || !m_trunk || !m_drawEnable || !m_execEnable)
        return;
    HyEnv* env = Effect_SetEnvUnit(kElementEnv);
    if (!env)
        return;
    if (m_highLayer)
        SetLayer(env, kHighLayer);
    if (pLightMgr)
        pLightMgr->SetLightScene(m_light2 ? 2 : 4);
    Effect_Queue(m_trunk);
    // The layer belongs to the environment's attribute, not to the trunk, so 127 is put back once
    // the trunk is queued.
    if (m_highLayer)
        SetLayer(env, kLowLayer);
}

void CEffectElement::PostExecute()
{
    if (m_running && m_trunk && m_execEnable)
        m_trunk->ServerPostExec();
}

// x is an offset from full: 0 gives 1.0 and -0.25 gives 0.75. While a fade runs, the next FadeStep
// overwrites it.
void CEffectElement::SetFade(float x)
{
    if (m_trunk && m_execEnable)
        SetColour(m_trunk, 1.0f + x);
}

void CEffectElement::Exit()
{
    // The trunk goes first because it was started with a pointer to the coordinate object.
    delete m_trunk;
    m_trunk = nullptr;
    delete m_coordinate;
    m_coordinate = nullptr;
    m_running = 0;
}

CEffectPlayer::CEffectPlayer(MlTask* parent, int bank, int trunk, KfMatrixNNGL* matrix, int flags)
    : CEffectPlayer(parent, EnemyMgr_GetDiamante(bank), trunk, matrix, nullptr, nullptr, flags)
{
}

CEffectPlayer::CEffectPlayer(MlTask* parent, int bank, int trunk, KfMatrixNNGL* matrix, CMotionUnion* motion,
                             HyObject3D* model, int flags)
    : CEffectPlayer(parent, EnemyMgr_GetDiamante(bank), trunk, matrix, motion, model, flags)
{
}

CEffectPlayer::CEffectPlayer(MlTask* parent, CAvpDiamante* set, int trunk, KfMatrixNNGL* matrix,
                             CMotionUnion* motion, HyObject3D* model, int flags)
    : MlTask(parent)
{
    // A failed start leaves the element stopped; the task ends on its first frame.
    (void)m_element.Start(set, trunk, matrix, motion, model, flags);
}

void CEffectPlayer::MainOut()
{
    // A pause skips the kill test too, so an element whose start failed stays until the first
    // unpaused frame.
    if (Effect_Paused())
        return;
    if (m_element.m_modelBound) {
        KfMatrixNNGL world;
        // The placement comes from the parent task, while the nodes come from the motion given at
        // Start.
        EffectNeighbours()->EnemyWorldMatrix(GetParent(), &world);
        m_element.Execute(&world);
    } else if (m_element.m_trunk && m_element.m_execEnable) {
        m_element.FadeStep();
        Effect_SetRoot(m_element.m_trunk, m_element.m_matrix);
        m_element.m_trunk->ServerExec(Effect_FrameStep());
        if (m_element.m_trunk->IsEnd())
            m_element.Exit();
    }
    if (!m_element.m_running)
        Kill();
    m_element.PostExecute();
}

void CEffectPlayer::Draw() { m_element.Draw(); }

void CEffectPlayer::Kill()
{
    m_element.Exit();
    MlTask::Kill();
}
