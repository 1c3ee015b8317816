// The route-choice props' banks: the containers', the target's and the lever's
// figures, and the route selector's preview effect sets (stage 1's stage set too).
// Their items in banks the door family's fill too go into those banks through the
// props manifest (CkRouteSharedItems).
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkRouteFigures.h"

namespace {

void AppendRoutes(CkManifest& into)
{
    const auto shared = CkRouteSharedItems();
    for (CkBank& bank : CkRouteBanks())
        if (!shared.count(bank.number)) {
            CkStage01AddAreaRoom(&bank); // stage 1's area rooms after the figures
            into.banks.push_back(std::move(bank));
        }
}

const CkManifestEntry kEntry("routes", &AppendRoutes);

} // namespace
