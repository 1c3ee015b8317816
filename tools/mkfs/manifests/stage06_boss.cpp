// The stage-6 boss's figure bank with the fight's effect set, and bank 176 with its hit
// shapes and the fight's hall.
#include "tools/contentkit/content/CkStage6Boss.h"

namespace {

void AppendStage06Boss(CkManifest& into)
{
    into.banks.push_back(CkSt6BossContentBank());
    into.banks.push_back(CkSt6FightZoneBank());
}

const CkManifestEntry kEntry("stage06_boss", &AppendStage06Boss);

} // namespace
