// The zako projectiles' banks: the models and break motions the projectiles name, the
// walks of their bank, and each enemy type's effect set as the last two items.
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

void AppendProjectiles(CkManifest& into)
{
    for (const CkProjectileBankDesc& d : CkProjectileBanks())
        into.banks.push_back(CkFigureBank(CkProjectileFigure(d)));
}

const CkManifestEntry kEntry("projectiles", &AppendProjectiles);

} // namespace
