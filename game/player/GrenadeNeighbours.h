// What the grenade asks of the stage-1 boss and the background manager, in one small
// interface. Until those land there is no stage-1 boss (nothing swallows a grenade, its
// mouth is at the origin) and no background effect starts; their free functions
// answer through this set (game/frame/standin/St1BossStandIn.cpp and BgMgrStandIn.cpp).
// Tests install a recording set.
#pragma once

#include "kf_varn/KfTypes.h"

class CGrenadeNeighbourHost {
public:
    virtual ~CGrenadeNeighbourHost() = default;
    // 0 without the stage-1 boss, else CST1BOSSAI::IsEatSubweapon (aim x 0 to 1,
    // player, 0): non-zero when the boss swallows the grenade thrown now.
    virtual int St1BossIsEatSubweapon(float, int, unsigned) { return 0; }
    // The stage-1 boss's mouth; (0, 0, 0, 1) without that boss.
    virtual KfVectorNNGL St1BossMouthPos();
    // Effect `number` of the background manager's effect data at a placement; 0
    // without manager, data or free slot.
    virtual int AddBgMistrela(int, int, const KfVectorNNGL*, const KfRotationWIN*) { return 0; }
};

// Never null: the neutral set while none is installed.
CGrenadeNeighbourHost* GrenadeNeighbours();
// Null puts the neutral set back.
void GrenadeNeighbours_Install(CGrenadeNeighbourHost* host);
