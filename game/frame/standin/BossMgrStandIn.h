// The boss manager's stand-in, until the boss manager lands: its factory makes
// nothing, no fight script runs and there is no stage-1 boss. Its free functions
// answer through the seams that tests replace: the fight script's step through the
// later managers' host (CLaterMgrHost::BossStageState), its end and stage parameters
// through the effect neighbours (CEffectNeighbours::IsBossStageEnd, BossStage,
// BossStageParam in game/effect/EffectNeighbours.h), the stage-1 boss through the
// grenade's neighbours (game/player/GrenadeNeighbours.h).
//
// Its other neutral answer stays with the seam that asks it:
// CPlayerMgrNeighbours::CanBossCatchCancel (game/player/PlayerMgrNeighbours.h).
#pragma once

#include "kf_varn/KfTypes.h"

class MlTask;

void new_BossMgr(MlTask* parent);

// The running fight script's step, 0 outside boss fights.
int BossMgr_GetBossStageState();
// Ends the running fight script: reported to the host.
void BossMgr_FinishBossStage();
// 1 once the boss fight script has ended; the running boss stage's number (-1 without
// a boss manager), and its parameter `id` written to `out` (untouched without a stage).
int BossMgr_IsBossStageEnd();
int BossMgr_GetBossStage();
void BossMgr_GetBossStageParam(int id, void* out);

// Non-zero when the stage-1 boss swallows the grenade thrown now (aim x 0 to 1,
// player, flag); the boss's mouth.
int CST1BOSSAIMgr_IsEatSubweapon(float aimX, int player, unsigned flag);
KfVectorNNGL CST1BOSSAIMgr_GetMouthPos();
