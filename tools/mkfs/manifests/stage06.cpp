// Stage 6's stand-in rooms (tools/contentkit/content/CkStageRooms.h), which its scenes place
// their zako in, its sprite banks (tools/contentkit/content/CkStageSprites.h) and the panels of
// the room's layout row 26.
#include "game/stage/background/LateArenaRows.h"
#include "tools/contentkit/content/CkStageRooms.h"
#include "tools/contentkit/content/CkStageSprites.h"

namespace {

void AppendStage06(CkManifest& into)
{
    for (CkBank& bank : CkStageRoomBanks(6))
        into.banks.push_back(std::move(bank));
    // The stage's sprites: the players' damage screens and the intro telop.
    for (CkBank& bank : CkStageSpriteBanks(6))
        into.banks.push_back(std::move(bank));
    // The panels of the room's layout row.
    into.banks.push_back(CkLateArenaBank(LATEARENA_ROOM_BANK));
}

const CkManifestEntry kEntry("stage06", &AppendStage06);

} // namespace
