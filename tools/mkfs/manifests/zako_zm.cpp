// The small animals' figure banks: 190 (ZM01A), 191 (ZM02A's flip-book) and 192
// (ZM03A), each ending with its type's effect set.
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

void AppendZakoZm(CkManifest& into)
{
    for (const CkFigureBankDesc& figure : CkZmClassFigures())
        into.banks.push_back(CkFigureBank(figure));
}

const CkManifestEntry kEntry("zako_zm", &AppendZakoZm);

} // namespace
