// The stand-in stage's bank: its scenery as a labelled model and the collision mesh of
// the same geometry.
#include "tools/contentkit/CkBgCollision.h"

namespace {

void AppendStage01(CkManifest& into) { into.banks.push_back(CkStage01Bank()); }

const CkManifestEntry kEntry("stage01", &AppendStage01);

} // namespace
