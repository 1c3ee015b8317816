// Bank 71, the stage result screen's sprites: scenes 0-11, one crop table (12) and
// its labelled atlas (13).
#include "tools/contentkit/content/CkResult.h"

namespace {

void AppendResult(CkManifest& into) { into.banks.push_back(CkResultBank()); }

const CkManifestEntry kEntry("result", &AppendResult);

} // namespace
