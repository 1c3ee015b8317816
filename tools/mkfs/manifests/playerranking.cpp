// Bank 68, the whole-game ranking and the name entry: scenes 0-55, crops 56, atlas 57.
#include "tools/contentkit/content/CkPlRanking.h"

namespace {

void AppendPlayerRanking(CkManifest& into) { into.banks.push_back(CkPlRankingBank()); }

const CkManifestEntry kEntry("playerranking", &AppendPlayerRanking);

} // namespace
