#include "game/player/GrenadeNeighbours.h"

KfVectorNNGL CGrenadeNeighbourHost::St1BossMouthPos()
{
    KfVectorNNGL v;
    v.x = v.y = v.z = 0.0f;
    v.w = 1.0f;
    return v;
}

namespace {

CGrenadeNeighbourHost s_grenadeStandIn;
CGrenadeNeighbourHost* s_grenadeHost = &s_grenadeStandIn;

} // namespace

CGrenadeNeighbourHost* GrenadeNeighbours() { return s_grenadeHost; }
void GrenadeNeighbours_Install(CGrenadeNeighbourHost* host) { s_grenadeHost = host ? host : &s_grenadeStandIn; }
