/*
 * Keeps no boss state itself: each call fetches the current host or neighbour set anew and passes
 * its answer on, while creating and finishing are only reported.
 */
#include "game/frame/standin/BossMgrStandIn.h"

#include "game/effect/EffectNeighbours.h"
#include "game/frame/standin/LaterMgrHost.h"
#include "game/player/GrenadeNeighbours.h"

void new_BossMgr(MlTask* parent) { LaterMgrHost()->Created("new_BossMgr", parent); }

int BossMgr_GetBossStageState() { return LaterMgrHost()->BossStageState(); }
void BossMgr_FinishBossStage() { LaterMgrHost()->Called("BossMgr_FinishBossStage"); }

int BossMgr_IsBossStageEnd() { return EffectNeighbours()->IsBossStageEnd(); }
int BossMgr_GetBossStage() { return EffectNeighbours()->BossStage(); }
// The untyped `out` goes on unchecked, so the caller must supply storage that fits parameter `id`.
void BossMgr_GetBossStageParam(int id, void* out) { EffectNeighbours()->BossStageParam(id, out); }

int CST1BOSSAIMgr_IsEatSubweapon(float aimX, int player, unsigned flag)
{
    return GrenadeNeighbours()->St1BossIsEatSubweapon(aimX, player, flag);
}

KfVectorNNGL CST1BOSSAIMgr_GetMouthPos() { return GrenadeNeighbours()->St1BossMouthPos(); }
