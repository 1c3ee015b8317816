// Stage 3's stand-in rooms (tools/contentkit/CkStageRooms.h), which its scenes place
// their zako in.
#include "tools/contentkit/CkStageRooms.h"

namespace {

void AppendStage03(CkManifest& into)
{
    for (CkBank& bank : CkStageRoomBanks(3))
        into.banks.push_back(std::move(bank));
}

const CkManifestEntry kEntry("stage03", &AppendStage03);

} // namespace
