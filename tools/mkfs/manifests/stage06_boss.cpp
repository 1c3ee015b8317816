// The stage-6 boss's figure bank with the fight's effect set, and its hit shapes.
#include "tools/contentkit/CkStage6Boss.h"

namespace {

void AppendStage06Boss(CkManifest& into)
{
    into.banks.push_back(CkSt6BossContentBank());
    into.banks.push_back(CkSt6BossCollisionBank());
}

const CkManifestEntry kEntry("stage06_boss", &AppendStage06Boss);

} // namespace
