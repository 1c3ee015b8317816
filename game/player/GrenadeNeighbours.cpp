/*
 * Holds the one installed set of answers about the stage-1 boss and supplies the neutral mouth
 * position that its base class returns.
 */
#include "game/player/GrenadeNeighbours.h"

#include "game/frame/shared/Seam.h"

KfVectorNNGL CGrenadeNeighbourHost::St1BossMouthPos()
{
    KfVectorNNGL v;
    v.x = v.y = v.z = 0.0f;
    v.w = 1.0f;
    return v;
}

namespace {

CSeam<CGrenadeNeighbourHost> s_grenadeHost;

} // namespace

CGrenadeNeighbourHost* GrenadeNeighbours() { return s_grenadeHost.Get(); }
void GrenadeNeighbours_Install(CGrenadeNeighbourHost* host) { s_grenadeHost.Install(host); }
