// The stage-4 boss's figure bank. The fight's rail cameras go into the door family's
// bank 154 (manifests/props.cpp).
#include "tools/contentkit/content/CkStage4Boss.h"

namespace {

void AppendStage04Boss(CkManifest& into)
{
    into.banks.push_back(CkSt4BossBank());
}

const CkManifestEntry kEntry("stage04_boss", &AppendStage04Boss);

} // namespace
