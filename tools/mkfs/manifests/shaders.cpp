// The shader files of "dat": the standard pair and the game's own programs.
#include "tools/contentkit/content/CkShaderPairs.h"
#include "tools/contentkit/formats/CkManifest.h"

namespace {

void AppendShaderContent(CkManifest& into)
{
    for (CkFile& file : CkShaderFiles())
        into.files.push_back(std::move(file));
}

const CkManifestEntry kEntry("shaders", &AppendShaderContent);

} // namespace
