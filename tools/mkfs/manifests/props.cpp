// The door family's banks: door, shutter and lift motions, elevator cars, the train
// car's fittings and the stage-4 breakable part (tools/contentkit/CkPropFigures.h).
// Bank 126's share (meshes 29 to 32, broken models) joins where that bank is assembled.
#include "tools/contentkit/CkPropFigures.h"

namespace {

void AppendProps(CkManifest& into)
{
    for (CkBank& bank : CkPropBanks())
        into.banks.push_back(std::move(bank));
}

const CkManifestEntry kEntry("props", &AppendProps);

} // namespace
