#include "game/frame/LaterMgrs.h"

void new_GlareMgr(MlTask*) {}
void new_PEffectMgr(MlTask*) {}
