// Loading the textures an NN texture-file list names into an NN texture list: DDS
// files read from a texture directory the caller sets, or GL textures the program
// already holds, each with the filters its entry codes (nnlib/nnTypes.h).
//
// File names come from data files, so a name is only ever looked up inside the
// directory: an empty or absolute name, one with a ".." component, or one whose
// joined path does not fit SPK_TEXFILE_PATH_MAX is refused. A refused or failed entry
// is left empty (GL texture 0) and the others still load.
#pragma once

#include <cstddef>

#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnTypes.h"

// Capacity of the directory and of a joined path, the terminating zero included.
constexpr size_t SPK_TEXFILE_PATH_MAX = 260;

// Sets the texture directory; names are joined to it with a '/' unless it ends in
// one, and "" means the working directory. 1; 0 for null or a path that does not
// fit, which leaves no directory set. Until one is set, file entries are refused.
int nnuTexSetFilePath(const char* path);

// Loads entry `index` of the texture-file list into the same entry of the texture
// list (an entry's former texture is the caller's and is not deleted): a file entry
// becomes a new GL texture holding the DDS image's levels, a texture entry puts its
// GL name in as it is; either is left bound to GL_TEXTURE_2D with the entry's
// filters set (an unknown code sets linear filtering). Answers the level count the
// image names (1 for a texture entry), or -1 with the entry left empty: an index
// outside either list, an unknown type, a refused name, an unreadable file, or an
// image the layer cannot upload.
int nnuTexLoadFileOne(_NNS_TEXLIST* list, const NNS_TEXFILELIST* files, int index);

// Loads every entry of the texture-file list as above. Answers how many entries
// loaded (fewer than the list's count when some were left empty), or -1, touching
// nothing, for a null list, a negative count or a texture list shorter than it.
int nnuTexLoadFile(_NNS_TEXLIST* list, const NNS_TEXFILELIST* files);
