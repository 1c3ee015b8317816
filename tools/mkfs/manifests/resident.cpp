// The banks loaded at power-on and kept for the whole run: common textures, the
// common and VR banks, the credit and common sprites with their language twins, the
// primitive textures, and the figures with their blood-colour twins.
#include "tools/contentkit/content/CkCredit.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/writers/CkFontItem.h"

namespace {

void AppendResident(CkManifest& into)
{
    into.banks.push_back(CkCommonTextureBank());
    into.banks.push_back(CkCommonVrBank());
    into.banks.push_back(CkCommonBank());
    into.banks.push_back(CkCreditBank());
    // Common sprites: scenes 0-52, crops 53-55, atlases 56-58; language 1 reads bank 30.
    into.banks.push_back(CkHudSpriteBank());
    into.banks.push_back(CkPrimitiveBank());
    for (const CkFigureBankDesc& figure : CkResidentFigures())
        into.banks.push_back(CkFigureBank(figure));
    into.files.push_back({"dat/fonts.txt", CkFontRecord()});
}

const CkManifestEntry kEntry("resident", &AppendResident);

} // namespace
