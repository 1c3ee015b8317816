// Stage 4's stand-in rooms (tools/contentkit/content/CkStageRooms.h), which its scenes place
// their zako in.
#include "tools/contentkit/content/CkStageRooms.h"

namespace {

void AppendStage04(CkManifest& into)
{
    for (CkBank& bank : CkStageRoomBanks(4))
        into.banks.push_back(std::move(bank));
}

const CkManifestEntry kEntry("stage04", &AppendStage04);

} // namespace
