// Stage 1's scenery figures: the intro's bank 113 (the cut-scene figures' motions, the
// monitor's effect set) and the monitor of bank 115. The crowds' figures are bank 202's
// models 4-6, written with the watching zombie's (manifests/zako_zn.cpp).
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneryFigures.h"

namespace {

void AppendStage01Figures(CkManifest& into)
{
    into.banks.push_back(CkIntroBank());
    CkBank monitor = CkMonitorBank();
    CkStage01AddAreaRoom(&monitor); // the first area's room after the monitor
    into.banks.push_back(std::move(monitor));
}

const CkManifestEntry kEntry("stage01_figures", &AppendStage01Figures);

} // namespace
