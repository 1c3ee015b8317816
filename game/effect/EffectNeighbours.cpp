#include "game/effect/EffectNeighbours.h"

#include "game/enemy/motion/MotionUnion.h"
#include "graphics/HyModel.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkMath.h"

SpMatrix* CEffectNeighbours::MotionMatShot(CMotionUnion* motion)
{
    HyNnMatrixShot* shot = motion ? motion->GetMatShot() : nullptr;
    return shot ? static_cast<SpMatrix*>(static_cast<NNS_MATRIX*>(shot->nodes)) : nullptr;
}

NNS_MOTION* CEffectNeighbours::MotionCurrent(CMotionUnion* motion)
{
    return motion && motion->m_Main.m_pMotion ? motion->m_Main.m_pMotion->GetNnMotion() : nullptr;
}

float CEffectNeighbours::MotionFrame(CMotionUnion* motion) { return motion ? motion->m_Main.m_fFrame : 0.0f; }

void CEffectNeighbours::EnemyWorldMatrix(MlTask*, KfMatrixNNGL* out) { KfUnitMatrix(out); }
void CEffectNeighbours::EnemyBasePos(MlTask*, KfVectorNNGL* out) { out->x = out->y = out->z = 0.0f; }
void CEffectNeighbours::EnemyRotation(MlTask*, KfRotationWIN* out) { out->Init(); }

namespace {

CEffectNeighbours s_neutral;
CEffectNeighbours* s_neighbours = &s_neutral;

} // namespace

CEffectNeighbours* EffectNeighbours() { return s_neighbours; }
void EffectNeighbours_Install(CEffectNeighbours* neighbours) { s_neighbours = neighbours ? neighbours : &s_neutral; }

CAvpDiamante* EnemyMgr_GetDiamante(int bank) { return s_neighbours->EnemyDiamante(bank); }
int BossMgr_IsBossStageEnd() { return s_neighbours->IsBossStageEnd(); }
int BossMgr_GetBossStage() { return s_neighbours->BossStage(); }
void BossMgr_GetBossStageParam(int id, void* out) { s_neighbours->BossStageParam(id, out); }
