// The ZN behaviour classes' own figure banks, which the stages load for the types they
// create: every bank CkZnClassFigures lists (among them the basic zombie's variant
// models, 194 and 195, and the figures and motions of the zombies ZN11A, ZN11B and ZN11X,
// 208 and 209), and the surfacing zombie's variant models with their material motions
// (198-200; 198 also its motions and type 5's effect set).
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

void AppendZakoZn(CkManifest& into)
{
    for (const CkFigureBankDesc& figure : CkZnClassFigures())
        into.banks.push_back(CkFigureBank(figure));
    for (int bank : CK_ZN02A_BANKS)
        into.banks.push_back(CkZn02ABank(bank));
}

const CkManifestEntry kEntry("zako_zn", &AppendZakoZn);

} // namespace
