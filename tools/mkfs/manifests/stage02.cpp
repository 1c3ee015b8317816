// Stage 2's stand-in rooms (tools/contentkit/CkStageRooms.h), which its scenes place
// their zako in.
#include "tools/contentkit/CkStageRooms.h"

namespace {

void AppendStage02(CkManifest& into)
{
    for (CkBank& bank : CkStageRoomBanks(2))
        into.banks.push_back(std::move(bank));
}

const CkManifestEntry kEntry("stage02", &AppendStage02);

} // namespace
