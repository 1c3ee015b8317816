/*
 * Plays one trunk of an effect set and keeps it on a moving source. Start picks what to follow,
 * MainOut moves the root to it and advances the trunk, Post and Draw pass on the frame's other
 * stages, and End drops everything and may be called repeatedly. The tasks wrap this in the task
 * tree and kill themselves once the trunk has ended.
 */
#include "game/effect/Effect.h"

#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/render/EnvMgr.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkNnObject.h"
#include "utility/mistrel/AckTrunk.h"

CEffect::CEffect()
    : m_trunk(nullptr), m_trunkNo(0), m_env(5), m_timeScale(1.0f), m_coordinate(nullptr), m_matrixSource(nullptr),
      m_objectSource(nullptr), m_shotSource(nullptr)
{
}

CEffect::~CEffect() { End(); }

void CEffect::Start(CAvpDiamante* set, int trunk, IVehicleMatrix* source)
{
    // End clears all three sources, so it must run before the new one is stored.
    End();
    m_matrixSource = source;
    m_trunkNo = trunk;
    m_trunk = Effect_StartTrunk(set, trunk, nullptr);
}

void CEffect::Start(CAvpDiamante* set, int trunk, IVehicleObject* source)
{
    End();
    m_objectSource = source;
    m_coordinate = new SpkCordinateObject;
    if (m_coordinate && source)
        m_coordinate->m_drawObject = source->VehicleGetObject();
    m_trunkNo = trunk;
    // Without the coordinate object no trunk is started, and IsEnd then reports 1 at once.
    m_trunk = m_coordinate ? Effect_StartTrunk(set, trunk, m_coordinate) : nullptr;
}

void CEffect::Start(CAvpDiamante* set, int trunk, IVehicleMatrixShot* source)
{
    End();
    m_shotSource = source;
    m_coordinate = new SpkCordinateObject;
    if (m_coordinate && source)
        m_coordinate->m_nodeMatrixArray = reinterpret_cast<SpMatrix*>(source->VehicleGetMatrixShot());
    m_trunkNo = trunk;
    m_trunk = m_coordinate ? Effect_StartTrunk(set, trunk, m_coordinate) : nullptr;
}

void CEffect::MainOut()
{
    if (!m_trunk)
        return;
    if (m_matrixSource) {
        Effect_SetRoot(m_trunk, *m_matrixSource->VehicleGetMatrix());
    } else if (m_objectSource && m_coordinate) {
        m_coordinate->m_nodeMotion = m_objectSource->VehicleGetMotion();
        m_coordinate->SetMotionFrame(0u, m_objectSource->VehicleGetFrame());
        m_trunk->SetCoordinateObject(m_coordinate);
        Effect_SetRoot(m_trunk, *m_objectSource->VehicleGetMatrix());
    } else if (m_shotSource && m_coordinate) {
        Effect_SetRoot(m_trunk, *m_shotSource->VehicleGetMatrix());
        m_coordinate->m_nodeMatrixArray = reinterpret_cast<SpMatrix*>(m_shotSource->VehicleGetMatrixShot());
        m_trunk->SetCoordinateObject(m_coordinate);
    } else {
        Effect_SetRootUnit(m_trunk);
    }
    // A scale of 0.5 advances the trunk by half a frame step per call.
    m_trunk->ServerExec(Effect_FrameStep() * m_timeScale);
}

void CEffect::Post()
{
    if (m_trunk)
        m_trunk->ServerPostExec();
}

void CEffect::Draw()
{
    if (m_trunk && EnvMgr_SetEnv(m_env))
        Effect_Queue(m_trunk);
}

int CEffect::IsEnd() { return m_trunk ? m_trunk->IsEnd() : 1; }

void CEffect::End()
{
    m_matrixSource = nullptr;
    m_objectSource = nullptr;
    m_shotSource = nullptr;
    // The trunk was given the coordinate object, so it is deleted first. The sources are only
    // forgotten, not deleted.
    delete m_trunk;
    m_trunk = nullptr;
    delete m_coordinate;
    m_coordinate = nullptr;
}

CEffectTask::CEffectTask(MlTask* parent, CAvpDiamante* set, int trunk, IVehicleMatrix* source) : MlTask(parent)
{
    m_effect.Start(set, trunk, source);
}

CEffectTask::CEffectTask(MlTask* parent, CAvpDiamante* set, int trunk, IVehicleMatrixShot* source)
    : MlTask(parent)
{
    m_effect.Start(set, trunk, source);
}

void CEffectTask::MainOut()
{
    // A pause also holds back the end check. Draw has no such test, so a paused effect is still
    // queued.
    if (Effect_Paused())
        return;
    if (m_effect.IsEnd())
        Kill();
    else
        m_effect.MainOut();
}

void CEffectTask::Draw() { m_effect.Draw(); }

void CEffectTask::Post()
{
    if (!Effect_Paused())
        m_effect.Post();
}

void CEffectTask::Kill()
{
    m_effect.End();
    MlTask::Kill();
}

// The base gets a null source, cast to pick its overload, because it runs before m_matrix exists.
// m_matrixSource has to be set after that Start, whose End clears it.
CMatrixEffectTask::CMatrixEffectTask(MlTask* parent, CAvpDiamante* set, int trunk, const KfMatrixNNGL& matrix)
    : CEffectTask(parent, set, trunk, static_cast<IVehicleMatrix*>(nullptr))
{
    // The effect follows the task's own copy, read from the first frame on.
    m_matrix = matrix;
    m_effect.m_matrixSource = this;
}
