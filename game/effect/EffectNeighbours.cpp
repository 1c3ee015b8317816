#include "game/effect/EffectNeighbours.h"

#include "kf_varn/KfMath.h"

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
