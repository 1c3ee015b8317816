// The stage-5 boss's figure bank with the fight's effect set, and bank 162 with the
// fight's hall and the camera the boss turns the fight's camera to. Its hit shapes go
// into the elevator cars' bank 168 (manifests/props.cpp).
#include "tools/contentkit/content/CkStage5Boss.h"

namespace {

void AppendStage05Boss(CkManifest& into)
{
    into.banks.push_back(CkSt5BossContentBank());
    into.banks.push_back(CkSt5CommonBank());
}

const CkManifestEntry kEntry("stage05_boss", &AppendStage05Boss);

} // namespace
