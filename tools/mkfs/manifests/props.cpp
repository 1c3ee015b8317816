// The door family's banks: door, shutter and lift motions, elevator cars, the train
// car's fittings and the stage-4 breakable part (tools/contentkit/content/CkPropFigures.h),
// with the stage-4 and stage-6 boss fights' cameras in banks 154 and 169 and the
// stage-5 boss's hit shapes in bank 168.
// Bank 126's share (meshes 29 to 32, broken models) joins where that bank is assembled.
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkStage4Boss.h"
#include "tools/contentkit/content/CkStage5Boss.h"
#include "tools/contentkit/content/CkStage6Camera.h"

namespace {

void AppendProps(CkManifest& into)
{
    for (CkBank& bank : CkPropBanks()) {
        CkSt4AddCameras(&bank); // the stage-4 fight's cameras share bank 154
        CkSt6AddCameras(&bank); // the stage-6 fight's share bank 169
        CkSt5AddCollision(&bank); // the stage-5 boss's hit shapes share bank 168
        CkStage01AddAreaRoom(&bank); // stage 1's area rooms after the props' items
        into.banks.push_back(std::move(bank));
    }
}

const CkManifestEntry kEntry("props", &AppendProps);

} // namespace
