// The stage-3 fight's own banks: its common bank 142 (rail camera, the extinguisher's
// break, the article manager's tunnel set) and bank 184, the fight's effect set, which
// the stage-3 boss's figure joins. Its tunnel pieces, projectiles, meshes and motions
// share bank 153 with the fittings and go in through the props manifest
// (tools/contentkit/content/CkStage3Boss.h); its sounds are bank 79's package (manifests/Audio.cpp).
#include "tools/contentkit/content/CkStage3Boss.h"

namespace {

void AppendStage3Boss(CkManifest& into)
{
    into.banks.push_back(CkSt3CommonBank());
    into.banks.push_back(CkSt3BossBank());
}

const CkManifestEntry kEntry("stage03_boss", &AppendStage3Boss);

} // namespace
