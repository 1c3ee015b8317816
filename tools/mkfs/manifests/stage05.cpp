// Stage 5's stand-in rooms (tools/contentkit/CkStageRooms.h), which its scenes place
// their zako in.
#include "tools/contentkit/CkStageRooms.h"

namespace {

void AppendStage05(CkManifest& into)
{
    for (CkBank& bank : CkStageRoomBanks(5))
        into.banks.push_back(std::move(bank));
}

const CkManifestEntry kEntry("stage05", &AppendStage05);

} // namespace
