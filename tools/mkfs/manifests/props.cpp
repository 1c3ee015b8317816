// The door family's banks: door, shutter and lift motions, elevator cars, the train
// car's fittings and the stage-4 breakable part (tools/contentkit/CkPropFigures.h),
// with the stage-4 boss fight's cameras in bank 154.
// Bank 126's share (meshes 29 to 32, broken models) joins where that bank is assembled.
#include "tools/contentkit/CkPropFigures.h"
#include "tools/contentkit/CkStage4Boss.h"

namespace {

void AppendProps(CkManifest& into)
{
    for (CkBank& bank : CkPropBanks()) {
        CkSt4AddCameras(&bank); // the stage-4 fight's cameras share bank 154
        into.banks.push_back(std::move(bank));
    }
}

const CkManifestEntry kEntry("props", &AppendProps);

} // namespace
