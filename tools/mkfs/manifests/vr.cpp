// The VR banks of stages 2 to 6 and of the bosses and zako, on their rows of the
// loader's VR table (tools/contentkit/content/CkVrBanks.h).
#include "tools/contentkit/content/CkVrBanks.h"

namespace {

void AppendVr(CkManifest& into)
{
    for (CkBank& bank : CkLateVrBanks())
        into.banks.push_back(std::move(bank));
}

const CkManifestEntry kEntry("vr", &AppendVr);

} // namespace
