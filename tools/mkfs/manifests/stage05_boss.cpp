// The stage-5 boss's figure bank with the fight's effect set.
#include "tools/contentkit/CkStage5Boss.h"

namespace {

void AppendStage05Boss(CkManifest& into)
{
    into.banks.push_back(CkSt5BossContentBank());
}

const CkManifestEntry kEntry("stage05_boss", &AppendStage05Boss);

} // namespace
