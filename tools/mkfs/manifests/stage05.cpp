// Stage 5's stand-in rooms (tools/contentkit/content/CkStageRooms.h), which its scenes place
// their zako in, and its sprite banks (tools/contentkit/content/CkStageSprites.h).
#include "tools/contentkit/content/CkStageRooms.h"
#include "tools/contentkit/content/CkStageSprites.h"

namespace {

void AppendStage05(CkManifest& into)
{
    for (CkBank& bank : CkStageRoomBanks(5))
        into.banks.push_back(std::move(bank));
    // The stage's sprites: the players' damage screens and the intro telop.
    for (CkBank& bank : CkStageSpriteBanks(5))
        into.banks.push_back(std::move(bank));
}

const CkManifestEntry kEntry("stage05", &AppendStage05);

} // namespace
