// The attract loop's banks: each screen's banks in a function of its own.
#include "tools/contentkit/content/CkAttract.h"
#include "tools/contentkit/content/CkPropFigures.h"
#include "tools/contentkit/content/CkRanking.h"

namespace {

// The advertise's room (59), whose script also loads bank 67 for the board ids.
void AppendAdvertise(CkManifest& into) { into.banks.push_back(CkAdvertiseRoomBank()); }

// Bank 180, the title's effect, and bank 181, the tutorial's captions and recording
// (tools/contentkit/content/CkAttract.h), with the tutorial's room (178), which its script loads.
void AppendTitleAndTutorial(CkManifest& into)
{
    into.banks.push_back(CkTitleBank());
    into.banks.push_back(CkTutorialBank());
    into.banks.push_back(CkTutorialRoomBank());
}

// The ranking board: its sprites and effect (70), the backdrop's models (126, a
// stage-1 boss arena's bank: the fight's items around them, CkRanking.h) and banks 1
// and 8, which the board loads with them.
void AppendRankingBoard(CkManifest& into)
{
    into.banks.push_back(CkRankingBank());
    // The breakable stage parts' meshes fill the backdrop's places for them.
    std::vector<CkItem> backdrop = CkBackdropItems();
    for (auto& [item, mesh] : CkStagePartsMeshes126())
        backdrop[size_t(item)] = std::move(mesh);
    into.banks.push_back(CkBank{CK_BACKDROP_BANK, {std::move(backdrop)}, {}});
    into.banks.push_back(CkCommonTexStage01Bank());
    into.banks.push_back(CkRankingVrBank());
}

void AppendAttract(CkManifest& into)
{
    AppendAdvertise(into);
    AppendTitleAndTutorial(into);
    AppendRankingBoard(into);
}

const CkManifestEntry kEntry("attract", &AppendAttract);

} // namespace
