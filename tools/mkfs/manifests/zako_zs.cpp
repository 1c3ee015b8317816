// The crawlers' figure banks: their resident bank (227, the extra shadow's model) and
// the bank the stages load for the jumping crawler ZS01A (222, with the mild-blood
// twin 50).
#include "tools/contentkit/CkFigure.h"
#include "tools/contentkit/CkResident.h"

namespace {

void AppendZakoZs(CkManifest& into)
{
    for (const CkFigureBankDesc& figure : CkZsClassFigures())
        into.banks.push_back(CkFigureBank(figure));
}

const CkManifestEntry kEntry("zako_zs", &AppendZakoZs);

} // namespace
