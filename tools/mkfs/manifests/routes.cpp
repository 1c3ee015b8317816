// The route-choice props' banks: the containers', the target's and the lever's
// figures, and the route selector's preview effect sets (stage 1's stage set too).
#include "tools/contentkit/CkRouteFigures.h"

namespace {

void AppendRoutes(CkManifest& into)
{
    for (CkBank& bank : CkRouteBanks())
        into.banks.push_back(std::move(bank));
}

const CkManifestEntry kEntry("routes", &AppendRoutes);

} // namespace
