// The ZT family's figure banks: the family's resident bank of shared motions (234) and
// the banks the stages load for the fighting types ZT01A, ZT04A, ZT05A and ZT06A (228,
// 231, 232, 233, with the mild-blood twins 54, 57 and 58).
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

void AppendZakoZt(CkManifest& into)
{
    for (const CkFigureBankDesc& figure : CkZtClassFigures())
        into.banks.push_back(CkFigureBank(figure));
}

const CkManifestEntry kEntry("zako_zt", &AppendZakoZt);

} // namespace
