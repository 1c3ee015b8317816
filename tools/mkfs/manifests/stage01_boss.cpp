// The stage-1 boss fight's corridor bank (128) and the boss's figure (182); its cameras
// join bank 111 where the props' content writes that bank, its effect sets bank 126
// with the ranking board's.
#include "tools/contentkit/content/CkBoss1.h"

namespace {

void AppendStage01Boss(CkManifest& into)
{
    into.banks.push_back(CkSt1BossCorridorBank());
    into.banks.push_back(CkSt1BossFigureBank());
}

const CkManifestEntry kEntry("stage01_boss", &AppendStage01Boss);

} // namespace
