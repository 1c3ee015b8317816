// The stage-1 boss's stand-in, until that boss lands: there is no stage-1 boss, so
// nothing swallows a grenade and its mouth is at the origin. Its free functions answer
// through the grenade's neighbours (game/player/GrenadeNeighbours.h), which tests
// replace.
#pragma once

#include "kf_varn/KfTypes.h"

// Non-zero when the stage-1 boss swallows the grenade thrown now (aim x 0 to 1,
// player, flag); the boss's mouth.
int CST1BOSSAIMgr_IsEatSubweapon(float aimX, int player, unsigned flag);
KfVectorNNGL CST1BOSSAIMgr_GetMouthPos();
