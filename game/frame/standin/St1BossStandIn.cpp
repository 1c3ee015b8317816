/*
 * Forwards two questions about the stage-1 boss to the replaceable GrenadeNeighbours set and keeps
 * no state.
 */
#include "game/frame/standin/St1BossStandIn.h"

#include "game/player/GrenadeNeighbours.h"

int CST1BOSSAIMgr_IsEatSubweapon(float aimX, int player, unsigned flag)
{
    return GrenadeNeighbours()->St1BossIsEatSubweapon(aimX, player, flag);
}

KfVectorNNGL CST1BOSSAIMgr_GetMouthPos() { return GrenadeNeighbours()->St1BossMouthPos(); }
