// The spangle layer's texture loading: DDS images and "DDM " archives of them into GL
// textures named in an NN texture list. The level walk is the framework's
// (nn/SpkDdsImage.h); the answers and filters are the layer's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpChunk.h"
#include "nnlib/Texture/nnTexList.h"

// Uploads the DDS image of `length` bytes into the texture bound to GL_TEXTURE_2D and
// stores its width and height through the pointers given. Answers the level count
// its header names (1 without the count flag), or -1, uploading nothing, for an
// unsupported format or levels running past the length.
int nnuTexLoadDDSTexImage2D(SpChunk* image, int* width, unsigned int* height, size_t length);

// The u16 texture count at byte 10 of a "DDM " (or "PVMH") archive head; -1 for
// another tag or fewer than 12 bytes.
int smpDdmGetTextureCount(const void* archive, size_t length);
int smpPvmGetTextureCount(const void* archive, size_t length);

// Fills the list's entries, in order, from the archive's "DSCK" chunks (other chunks
// are skipped): a new GL texture each, the image at 16 bytes into the chunk uploaded,
// filters set when a level went up; widths and heights go to the next slots of the
// arrays given. The walk ends after the archive's count of "DSCK" chunks, the list's
// entries, or at the end of the archive's `length` bytes; the entries left have no
// texture. -1 for another tag, else 0.
int smpDdmLoadMemory(_NNS_TEXLIST* list, void* archive, int* widths, unsigned int* heights, size_t length);
// One "DSCK" chunk of `length` bytes into one entry; -1 when nothing went up.
int smpDdmLoadTextureMemoryOne(_NNS_TEXINFO* entry, void* chunk, int* width, unsigned int* height,
                               size_t length);

// Deletes the GL texture of every entry; 1.
int nnuTexRelease(_NNS_TEXLIST* list);

// Filters of a texture essence's GL texture (bound), by the level count its image
// named: linear, trilinear with more than one level; anisotropy 1.
void _spkTexSetFilters(int levels);
