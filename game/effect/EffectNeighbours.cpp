/*
 * Answers questions about motions, owning enemies and enemy effect sets, with a neutral value
 * where the object asked is missing. Effect code reaches these answers through EffectNeighbours(),
 * and EnemyMgr_GetDiamante goes the same way, so an installed replacement answers there too.
 */
#include "game/effect/EffectNeighbours.h"

#include "game/enemy/EnemyBase.h"
#include "game/enemy/EnemyMgr.h"
#include "game/enemy/motion/MotionUnion.h"
#include "game/frame/shared/Seam.h"
#include "graphics/HyModel.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkMath.h"

SpMatrix* CEffectNeighbours::MotionMatShot(CMotionUnion* motion)
{
    HyNnMatrixShot* shot = motion ? motion->GetMatShot() : nullptr;
    // The nodes are handed out as an SpMatrix array, so SpMatrix must stay the same size as the
    // element type of nodes for indexing to work.
    return shot ? static_cast<SpMatrix*>(static_cast<NNS_MATRIX*>(shot->nodes)) : nullptr;
}

NNS_MOTION* CEffectNeighbours::MotionCurrent(CMotionUnion* motion)
{
    return motion && motion->m_Main.m_pMotion ? motion->m_Main.m_pMotion->GetNnMotion() : nullptr;
}

float CEffectNeighbours::MotionFrame(CMotionUnion* motion) { return motion ? motion->m_Main.m_fFrame : 0.0f; }

namespace {

// dynamic_cast gives null both for a null owner and for a task that is no enemy, so callers need
// one test.
CEnemyBase* AsEnemy(MlTask* owner) { return dynamic_cast<CEnemyBase*>(owner); }

} // namespace

// An owner that is an enemy answers itself; any other owner stands at the origin.
void CEffectNeighbours::EnemyWorldMatrix(MlTask* owner, KfMatrixNNGL* out)
{
    if (CEnemyBase* e = AsEnemy(owner))
        *out = e->m_DrawMatrix;
    else
        KfUnitMatrix(out);
}

void CEffectNeighbours::EnemyBasePos(MlTask* owner, KfVectorNNGL* out)
{
    if (CEnemyBase* e = AsEnemy(owner))
        e->GetBasePosQuick(*out);
    else
        out->x = out->y = out->z = 0.0f;
}

void CEffectNeighbours::EnemyRotation(MlTask* owner, KfRotationWIN* out)
{
    if (CEnemyBase* e = AsEnemy(owner))
        *out = e->m_Rot;
    else
        out->Init();
}

// An enemy is itself a CMotionUnion, so the pointer converts; null stays null.
CMotionUnion* CEffectNeighbours::EnemyMotion(MlTask* owner) { return AsEnemy(owner); }

namespace {

CSeam<CEffectNeighbours> s_neighbours;

} // namespace

CEffectNeighbours* EffectNeighbours() { return s_neighbours.Get(); }
void EffectNeighbours_Install(CEffectNeighbours* neighbours) { s_neighbours.Install(neighbours); }

CAvpDiamante* CEffectNeighbours::EnemyDiamante(int bank) { return pEnemyMgr ? pEnemyMgr->GetDiamante(bank) : nullptr; }

CAvpDiamante* EnemyMgr_GetDiamante(int bank) { return s_neighbours->EnemyDiamante(bank); }
