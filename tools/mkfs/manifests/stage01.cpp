// The stand-in stage's bank: its scenery as a labelled model and the collision mesh of
// the same geometry; and the last area's bank (124), which holds its room alone.
#include "tools/contentkit/CkBgCollision.h"

namespace {

void AppendStage01(CkManifest& into)
{
    CkBank bank = CkStage01Bank();
    CkStage01AddItemBoxes(&bank);
    into.banks.push_back(bank);
    // The last area holds its room alone.
    CkBank last{124, {}, {}};
    CkStage01AddAreaRoom(&last);
    into.banks.push_back(last);
}

const CkManifestEntry kEntry("stage01", &AppendStage01);

} // namespace
