// Stage 6's stand-in rooms (tools/contentkit/CkStageRooms.h), which its scenes place
// their zako in.
#include "tools/contentkit/CkStageRooms.h"

namespace {

void AppendStage06(CkManifest& into)
{
    for (CkBank& bank : CkStageRoomBanks(6))
        into.banks.push_back(std::move(bank));
}

const CkManifestEntry kEntry("stage06", &AppendStage06);

} // namespace
