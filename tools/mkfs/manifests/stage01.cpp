// The stand-in stage's bank: its scenery as a labelled model and the collision mesh of
// the same geometry; the last area's bank (124), which holds its room alone; and the
// stage's sprite banks.
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkStageSprites.h"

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
    // The stage's sprites: the players' damage screens and the intro telop.
    for (CkBank& sprites : CkStageSpriteBanks(1))
        into.banks.push_back(std::move(sprites));
}

const CkManifestEntry kEntry("stage01", &AppendStage01);

} // namespace
