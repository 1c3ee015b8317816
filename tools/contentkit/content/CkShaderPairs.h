// The shader files of the data tree's "dat" folder: the model renderer's standard pair
// (std.dat0 vertex, std.dat1 fragment: the renderer's own uber-shader texts, so the game
// and the tests build from one text) and the game's own GLSL programs, each a pair
// "<name>.dat0" / "<name>.dat1" holding the whole source as plain text.
//
// The game's programs are drawn as screen quads of the primitive layer (vertex colour,
// one coordinate set) and read back their uniforms by name, so each declares exactly
// the samplers and uniforms its manager looks up and uses every one of them (an
// unused uniform has no location). No version line: the texts keep to GLSL 1.10.
#pragma once

#include "tools/contentkit/formats/CkManifest.h"

#include <vector>

struct CkShaderPair {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// The game's programs; a new program is one more row.
extern const CkShaderPair kCkShaderPairs[];
extern const int kCkShaderPairNum;
// The row of that name, null when there is none.
const CkShaderPair* CkFindShaderPair(const char* name);

// The files above with their paths in the tree ("dat/std.dat0", "dat/Sepia.dat1", ...).
std::vector<CkFile> CkShaderFiles();
