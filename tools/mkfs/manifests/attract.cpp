// The attract loop's banks: each screen's banks in a function of its own.
#include "tools/contentkit/CkAttract.h"
#include "tools/contentkit/CkRanking.h"

namespace {

// Bank 180, the title's effect, and bank 181, the tutorial's captions and recording
// (tools/contentkit/CkAttract.h).
void AppendTitleAndTutorial(CkManifest& into)
{
    into.banks.push_back(CkTitleBank());
    into.banks.push_back(CkTutorialBank());
}

// The ranking board: its sprites and effect (70), the backdrop's models (126, a
// stage-1 boss arena's bank: the fights' items go after the backdrop's) and the
// textures of banks 1 and 8, which the board loads with them.
void AppendRankingBoard(CkManifest& into)
{
    into.banks.push_back(CkRankingBank());
    into.banks.push_back(CkBank{CK_BACKDROP_BANK, {CkBackdropItems()}, {}});
    into.banks.push_back(CkOneTextureBank(1));
    into.banks.push_back(CkOneTextureBank(8));
}

void AppendAttract(CkManifest& into)
{
    AppendTitleAndTutorial(into);
    AppendRankingBoard(into);
}

const CkManifestEntry kEntry("attract", &AppendAttract);

} // namespace
