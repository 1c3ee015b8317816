// The stand-in stage's bank: its scenery as a labelled model and the collision mesh of
// the same geometry.
#include "tools/contentkit/CkBgCollision.h"

namespace {

void AppendStage01(CkManifest& into)
{
    CkBank bank = CkStage01Bank();
    CkStage01AddItemBoxes(&bank);
    into.banks.push_back(bank);
}

const CkManifestEntry kEntry("stage01", &AppendStage01);

} // namespace
