// Checking a model data image before it is relocated and used, and relocating it.
//
// The renderer trusts every count, offset and pointer of an image, yet images come
// from data files. A loader runs nnCheckBinImage on the stored block first and
// refuses what fails; the renderer itself stays unchecked.
#pragma once

#include <cstdint>

#include "nnlib/nnTypes.h"

enum NnBinCheckResult : int {
    NND_BINCHECK_OK = 0,
    NND_BINCHECK_BLOCK,        // null, misaligned or too short to hold an info chunk
    NND_BINCHECK_CHUNKS,       // not "NLIF", or chunks that leave the block or are not closed by "NEND"
    NND_BINCHECK_NOF0,         // an entry outside the data chunks, twice, on a chunk head, or a stored offset outside
    NND_BINCHECK_POINTER,      // a pointer a reader follows that is neither relocated nor null
    NND_BINCHECK_RANGE,        // a record or array that leaves the data chunks or is misaligned
    NND_BINCHECK_RELOCATED,    // a count, index or other value that relocation would change
    NND_BINCHECK_COUNT,        // a negative count, or a motion without keys
    NND_BINCHECK_INDEX,        // an index, tuple value, matrix index or id out of range
    NND_BINCHECK_NODES,        // node links not a depth-first tree in index order
    NND_BINCHECK_KIND,         // a camera, light, array or element kind this system cannot size
};

// Checks the stored (not yet relocated) image of `length` bytes at `image`, which
// must be 4-byte aligned. Reads nothing outside the block.
NnBinCheckResult nnCheckBinImageResult(const void* image, uint32_t length);
// 1 when the image is sound, 0 when it must be refused.
int nnCheckBinImage(const void* image, uint32_t length);

// A morph-target list from a file without an object is checked by nnCheckBinImage
// only as far as its target records: its entries are sized by the object it morphs.
// This checks the relocated list against that object: one entry per vertex list of
// the object, and every descriptor, array record and vertex data it points at inside
// the `length` bytes at `block` (the relocated file), aligned, sized by the object's
// list it changes, which must be a GL list. 1 when the object may be morphed by it.
int nnCheckMorphTargetsForObject(const NNS_MORPHTARGETLIST* targets, const void* block, uint32_t length,
                                 const NNS_OBJECT* object);

// Relocation: every word the "NOF0" list names holds an offset from the first data
// chunk and gets that chunk's address added. Nothing is checked and an image must be
// relocated exactly once; a loader checks the stored bytes first.
void nnRelocateBinWords(NNS_BINCNK_DATAHEADER* first, const NNS_BINCNK_NOF0HEADER* nof0);
// Relocates an image that begins with its "NLIF" chunk, in place, and returns the main
// record of its first data chunk (the framework answers HyNnBinResolvePointer so).
void* nnRelocateBinImage(void* image);
