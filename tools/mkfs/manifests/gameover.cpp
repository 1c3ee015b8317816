// Bank 65, the game-over screens' sprites: the game-over text and the map of the route
// (game/screen/GameOverRouteKeys.h, which the game walks) with its labelled stage cells
// and roads.
#include "tools/contentkit/content/CkGameOver.h"

namespace {

void AppendGameOver(CkManifest& into) { into.banks.push_back(CkGameOverBank()); }

const CkManifestEntry kEntry("gameover", &AppendGameOver);

} // namespace
