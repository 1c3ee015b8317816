#include "game/bosses/stage2/Boss2Effect.h"

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "nn/SpkNnObject.h"
#include "utility/mistrel/AckTrunk.h"

CST2BOSSACR_BASE::CST2BOSSACR_BASE(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model, int trunk)
    : CAcrCoordinate(parent, 0, 0.0f)
{
    m_followed = matrix;
    m_model = model;
    CAvpDiamante* set = BossMgr_GetDiamantePtr(0);
    if (!set || !set->m_dataInst)
        return;
    // The spangle heap's: null when it is full, and the holder starts nothing.
    m_coordinate = new SpkCordinateObject;
    if (!m_coordinate)
        return;
    // The node matrices are bound frame by frame (CAcrCoordinate::MainOut).
    m_coordinate->m_drawObject = model && model->m_model ? model->m_model->GetNnObject() : nullptr;
    m_trunk = Effect_StartTrunk(set, trunk, m_coordinate);
}

CST2BOSSACR_ATTACK::CST2BOSSACR_ATTACK(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model,
                                       CST2BOSSACR_ATTACK** slot)
    : CST2BOSSACR_BASE(parent, matrix, model, ST2BOSSACR_TRUNK_ATTACK), m_ppSlot(slot)
{
}

CST2BOSSACR_ATTACK::~CST2BOSSACR_ATTACK() { Forget(); }

void CST2BOSSACR_ATTACK::Forget()
{
    if (m_ppSlot && *m_ppSlot == this)
        *m_ppSlot = nullptr;
    m_ppSlot = nullptr;
}

// Killed when its trunk ends or the fight ends: the boss must not reach its trunk later.
void CST2BOSSACR_ATTACK::Kill()
{
    Forget();
    CAcrCoordinate::Kill();
}

CST2BOSSACR_BREAK::CST2BOSSACR_BREAK(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model)
    : CST2BOSSACR_BASE(parent, matrix, model, ST2BOSSACR_TRUNK_BREAK)
{
}

CST2BOSSACR_SMOKE::CST2BOSSACR_SMOKE(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model)
    : CST2BOSSACR_BASE(parent, matrix, model, ST2BOSSACR_TRUNK_SMOKE)
{
}

CST2BOSSACR_SMOKE00::CST2BOSSACR_SMOKE00(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model)
    : CST2BOSSACR_BASE(parent, matrix, model, ST2BOSSACR_TRUNK_SMOKE00)
{
}
