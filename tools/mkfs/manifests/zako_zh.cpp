// The leaping zako's figure bank (188, with the mild-blood twin 39).
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

void AppendZakoZh(CkManifest& into)
{
    for (const CkFigureBankDesc& figure : CkZhClassFigures())
        into.banks.push_back(CkFigureBank(figure));
}

const CkManifestEntry kEntry("zako_zh", &AppendZakoZh);

} // namespace
