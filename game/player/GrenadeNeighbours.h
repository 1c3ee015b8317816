// What the grenade asks of the stage-1 boss, in one small interface: while no stage-1
// boss lives, the boss's free functions (game/bosses_1_to_3/Boss1AI.h) answer through
// this set (neutral: nothing swallows a grenade, the mouth is at the origin). Tests
// install a recording set.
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
