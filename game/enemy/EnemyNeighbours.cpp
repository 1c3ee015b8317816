#include "game/enemy/EnemyNeighbours.h"

namespace {

CEnemyNeighbours s_neutral;
CEnemyNeighbours* s_neighbours = &s_neutral;

} // namespace

CEnemyNeighbours* EnemyNeighbours() { return s_neighbours; }
void EnemyNeighbours_Install(CEnemyNeighbours* neighbours) { s_neighbours = neighbours ? neighbours : &s_neutral; }

int EnemyMgr_IsBeforeShutterMoveOK() { return s_neighbours->IsBeforeShutterMoveOK(); }
int EnemyMgr_IsAttackLock() { return s_neighbours->IsAttackLock(); }
void EnemyMgr_CancelDirectCatch(CEnemyBase* enemy) { s_neighbours->CancelDirectCatch(enemy); }
void EnemyMgr_ThrowingCancel(CEnemyBase* enemy) { s_neighbours->ThrowingCancel(enemy); }
int EnemyMgr_GetNumPushDown() { return s_neighbours->GetNumPushDown(); }
int EnemyMgr_GetNumPushDownAttack() { return s_neighbours->GetNumPushDownAttack(); }
int EnemyMgr_GetPushDownFirstEnemyPosition(KfVectorNNGL* out) { return s_neighbours->GetPushDownFirstEnemyPosition(out); }
int EnemyMgr_IsLynchSpanLong() { return s_neighbours->IsLynchSpanLong(); }
