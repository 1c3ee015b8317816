// The attract screens' banks.

#include "tools/contentkit/CkAttract.h"

namespace {

// Bank 180, the title's effect, and bank 181, the tutorial's captions and recording
// (tools/contentkit/CkAttract.h).
void AppendTitleAndTutorial(CkManifest& into)
{
    into.banks.push_back(CkTitleBank());
    into.banks.push_back(CkTutorialBank());
}

const CkManifestEntry kTitleTutorialEntry("attract title tutorial", &AppendTitleAndTutorial);

} // namespace
