/*
 * Runs boss effects as tasks that play one trunk each. Once a task has its trunk, MainOut or Main
 * places and steps it, Draw queues it and Post runs its post step, while PostOut of the base class
 * ends the task when the boss stage is over or its time is up. The tasks share one linked list,
 * which lets Acr_EndTrunksOf find those that play from a given set. Kill deletes the trunk at
 * once, so the steps test m_trunk for null before using it.
 */
#include "game/effect/AcrBase.h"

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/effect/EffectNeighbours.h"
#include "game/frame/render/EnvMgr.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkNnObject.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kGameEnv = 5;
constexpr int kUiEnv = 14;
constexpr unsigned kOffsetNode = 1;

CAcrBase* s_pLive = nullptr;

} // namespace

CAcrBase::CAcrBase(MlTask* parent, unsigned timed, float life)
    : MlTask(parent), m_timed(timed), m_life(life), m_elapsed(0.0f), m_hidden(0)
{
    // New tasks go in at the head. The head keeps a null m_pPrevLive, which is how the destructor
    // tells that it must move s_pLive instead of a neighbour's link.
    m_pNextLive = s_pLive;
    if (s_pLive)
        s_pLive->m_pPrevLive = this;
    s_pLive = this;
}

CAcrBase::~CAcrBase()
{
    if (m_pPrevLive)
        m_pPrevLive->m_pNextLive = m_pNextLive;
    else if (s_pLive == this)
        s_pLive = m_pNextLive;
    if (m_pNextLive)
        m_pNextLive->m_pPrevLive = m_pPrevLive;
}

void Acr_EndTrunksOf(const CAvpDiamante* set)
{
    // Without this test a null m_dataInst would match each trunk whose own dataInst is null and
    // end effects unrelated to the set.
    if (!set || !set->m_dataInst)
        return;
    // Kill deletes the trunk but leaves the task on the list until the frame frees it.
    for (CAcrBase* t = s_pLive; t; t = t->m_pNextLive)
        if (const CTrunk* trunk = t->PlayedTrunk(); trunk && trunk->m_trunkStatus.dataInst == set->m_dataInst)
            t->Kill();
}

void CAcrBase::PostOut()
{
    if (Effect_Paused())
        return;
    if (BossMgr_IsBossStageEnd()) {
        Kill();
        return;
    }
    // With m_life 30 and a frame step of 1, the thirtieth unpaused call brings m_elapsed to 30 and
    // kills the task. A task made with timed 0 ignores m_life.
    if (m_timed) {
        m_elapsed += Effect_FrameStep();
        if (m_elapsed >= m_life)
            Kill();
    }
}

// ---------------------------------------------------------------------------

CAcrCoordinate::CAcrCoordinate(MlTask* parent, unsigned timed, float life)
    : CAcrBase(parent, timed, life), m_colorOverride(0), m_color{1.0f, 1.0f, 1.0f, 1.0f}, m_trunk(nullptr),
      m_followed(nullptr), m_nodeMode(0), m_coordinate(nullptr), m_model(nullptr)
{
    KfUnitMatrix(&m_offset);
}

CAcrCoordinate::~CAcrCoordinate()
{
    // The trunk goes first, so the coordinate object outlives the trunk it was handed to.
    delete m_trunk;
    delete m_coordinate;
}

void CAcrCoordinate::StartBossTrunk(HyObject3D* model, int trunk)
{
    CAvpDiamante* set = BossMgr_GetDiamantePtr(0);
    if (!set || !set->m_dataInst)
        return;
    if (model) {
        m_coordinate = new SpkCordinateObject; // the spangle heap's: null when it is full
        if (!m_coordinate)
            return;
        m_coordinate->m_drawObject = model->m_model ? model->m_model->GetNnObject() : nullptr;
        m_model = model;
    }
    m_trunk = Effect_StartTrunk(set, trunk, m_coordinate);
}

void CAcrCoordinate::MainOut()
{
    if (Effect_Paused() || !m_trunk)
        return;
    EnvMgr_SetEnv(kGameEnv);
    if (!m_coordinate) {
        Effect_SetEnvUnit(kGameEnv);
        // The matrix is read again each frame through the pointer, so it must live as long as the
        // task uses it.
        if (m_followed)
            Effect_SetRoot(m_trunk, *m_followed);
    } else {
        CEffectNeighbours* n = EffectNeighbours();
        MlTask* owner = GetParent();
        CMotionUnion* motion = n->EnemyMotion(owner);
        m_coordinate->m_nodeMatrixArray = n->MotionMatShot(motion);
        m_coordinate->m_drawObject = m_model && m_model->m_model ? m_model->m_model->GetNnObject() : nullptr;
        // With no current motion the coordinate object keeps the motion and frame it was last
        // given.
        if (NNS_MOTION* current = n->MotionCurrent(motion)) {
            m_coordinate->m_nodeMotion = current;
            m_coordinate->SetMotionFrame(0u, n->MotionFrame(motion));
        }
        m_trunk->SetCoordinateObject(m_coordinate);
        SpMatrix node;
        m_coordinate->GetNodeMatrix(&node, kOffsetNode);
        // Modes 0 and 2 to 4 keep the node's height: only its horizontal offset goes.
        KfVectorNNGL cancel;
        // For a node at (3, 10, -2), mode 0 gives a cancel of (-3, 0, 2) and mode 1 gives (-3,
        // -10, 2).
        const bool keepHeight = m_nodeMode == 0 || (m_nodeMode >= 2 && m_nodeMode <= 4);
        cancel.x = -node.m[12];
        cancel.y = keepHeight ? 0.0f : -node.m[13];
        cancel.z = -node.m[14];
        cancel.w = 1.0f;
        KfVectorNNGL base;
        KfRotationWIN rot;
        n->EnemyBasePos(owner, &base);
        n->EnemyRotation(owner, &rot);
        KfMatrixNNGL root;
        KfUnitMatrix(&root);
        KfTranslateMatrix(&root, &root, &base);
        KfRotateMatrixXYZ(&root, &root, rot.x, rot.y, rot.z);
        KfTranslateMatrix(&root, &root, &cancel);
        KfMulMatrix4x3(&root, &m_offset, &root); // root x offset: the offset in the model frame
        Effect_SetRoot(m_trunk, root);
        Effect_SetEnvUnit(kGameEnv);
    }
    m_trunk->ServerExec(Effect_FrameStep());
    if (m_trunk->IsEnd())
        Kill();
}

void CAcrCoordinate::Draw()
{
    if (m_hidden || !m_trunk)
        return;
    // m_color starts with alpha, so the indices are shifted: {0.5, 1, 0, 0} draws as half-alpha
    // red. The values are copied each frame, so a change shows at the next Draw.
    if (m_colorOverride) {
        m_trunk->m_trunkStatus.color.r = m_color[1];
        m_trunk->m_trunkStatus.color.g = m_color[2];
        m_trunk->m_trunkStatus.color.b = m_color[3];
        m_trunk->m_trunkStatus.color.a = m_color[0];
        m_trunk->m_trunkStatus.colorOverride = 1;
    }
    if (Effect_SetEnvUnit(kGameEnv))
        Effect_Queue(m_trunk);
}

void CAcrCoordinate::Post()
{
    if (!Effect_Paused() && m_trunk)
        m_trunk->ServerPostExec();
}

void CAcrCoordinate::Kill()
{
    // Only the trunk goes now; m_coordinate stays until the destructor. The null pointer stops
    // Draw, Post and PlayedTrunk from reaching the deleted trunk while the task still exists.
    delete m_trunk;
    m_trunk = nullptr;
    MlTask::Kill();
}

// ---------------------------------------------------------------------------

CAcrStandard::CAcrStandard(MlTask* parent, unsigned timed, float life)
    : CAcrBase(parent, timed, life), m_trunk(nullptr)
{
}

CAcrStandard::~CAcrStandard() { delete m_trunk; }

void CAcrStandard::Main()
{
    if (Effect_Paused() || !m_trunk)
        return;
    Effect_SetEnvUnit(kUiEnv);
    Effect_SetRootUnit(m_trunk);
    m_trunk->ServerExec(Effect_FrameStep());
    if (m_trunk->IsEnd())
        Kill();
}

void CAcrStandard::Draw()
{
    if (m_hidden || !m_trunk || !g_EnvMgr || !g_EnvMgr->IsEnableRender(kUiEnv))
        return;
    if (Effect_SetEnvUnit(kUiEnv))
        Effect_Queue(m_trunk);
}

void CAcrStandard::Post()
{
    if (!Effect_Paused() && m_trunk)
        m_trunk->ServerPostExec();
}

void CAcrStandard::Kill()
{
    delete m_trunk;
    m_trunk = nullptr;
    MlTask::Kill();
}
