// Stage 1's scenery figures: the zombie crowds' bank 202, the intro's bank 113 (the
// cut-scene figures' motions, the monitor's effect set) and the monitor of bank 115.
#include "tools/contentkit/CkResident.h"
#include "tools/contentkit/CkSceneryFigures.h"

namespace {

void AppendStage01Figures(CkManifest& into)
{
    into.banks.push_back(CkFigureBank(CkCrowdFigures()));
    into.banks.push_back(CkIntroBank());
    into.banks.push_back(CkMonitorBank());
}

const CkManifestEntry kEntry("stage01_figures", &AppendStage01Figures);

} // namespace
