// Bank 67, the boot and attract screens' sprites: one list of ten scenes, three crop
// tables and four labelled atlases (two of them by language).
#include "tools/contentkit/content/CkLogo.h"

namespace {

void AppendLogo(CkManifest& into) { into.banks.push_back(CkLogoBank()); }

const CkManifestEntry kEntry("logo", &AppendLogo);

} // namespace
