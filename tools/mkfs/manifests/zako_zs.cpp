// The crawlers' figure banks: their resident bank (227, the extra shadow's model and
// the motions the crawlers and the knife zako share) and the banks the stages load for
// the jumping crawler ZS01A (222, with the mild-blood twin 50), the grabbing crawler
// ZS02A (223, twin 51) and the knife zako ZS03A (224, twin 52, ending with its effect
// set). The laser crawler's bank 226 is written with the projectiles'.
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

void AppendZakoZs(CkManifest& into)
{
    for (const CkFigureBankDesc& figure : CkZsClassFigures())
        into.banks.push_back(CkFigureBank(figure));
}

const CkManifestEntry kEntry("zako_zs", &AppendZakoZs);

} // namespace
