// The ending's banks (tools/contentkit/content/CkEnding.h): its room 63 and its telops 64,
// with the telops' language twin 32.
#include "tools/contentkit/content/CkEnding.h"

namespace {

void AppendEnding(CkManifest& into)
{
    into.banks.push_back(CkEndingRoomBank());
    into.banks.push_back(CkEndingSpriteBank());
}

const CkManifestEntry kEntry("ending", &AppendEnding);

} // namespace
