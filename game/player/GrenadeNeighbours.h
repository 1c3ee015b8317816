// What the grenade asks of the stage-1 boss, in one small interface. Until it lands
// there is no stage-1 boss (nothing swallows a grenade, its mouth is at the origin);
// its free functions answer through this set (game/frame/standin/St1BossStandIn.cpp).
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
};

// Never null: the neutral set while none is installed.
CGrenadeNeighbourHost* GrenadeNeighbours();
// Null puts the neutral set back.
void GrenadeNeighbours_Install(CGrenadeNeighbourHost* host);
