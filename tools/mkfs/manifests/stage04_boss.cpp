// The stage-4 boss fight: the boss's figure bank and the fight's rail cameras.
#include "tools/contentkit/CkStage4Boss.h"

namespace {

void AppendStage04Boss(CkManifest& into)
{
    into.banks.push_back(CkSt4BossBank());
    into.banks.push_back(CkSt4CameraBank());
}

const CkManifestEntry kEntry("stage04_boss", &AppendStage04Boss);

} // namespace
