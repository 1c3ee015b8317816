// The framework's global model-drawing state and its reader of model data images.
#pragma once

#include <cstdint>

#include "system/IzGraphicsServices.h"

// Flags handed to every model object draw; 0xF0000 at program start.
uint64_t HyNnObjectGetDrawFlag();

// Head of a chunk of a model data image, and the records the relocation reads.
struct HyNnBinChunkHeader {
    uint32_t tag;
    uint32_t size; // bytes after this 8-byte head
};
static_assert(sizeof(HyNnBinChunkHeader) == 8);

struct HyNnBinInfoHeader { // "NLIF"
    uint32_t tag;
    uint32_t size;
    int32_t data_count;
    uint32_t data_offset; // first data chunk, from the start of this chunk
    uint32_t reserved;
    uint32_t nof0_offset; // "NOF0" chunk, from the start of this chunk
};
static_assert(sizeof(HyNnBinInfoHeader) == 24);
static_assert(__builtin_offsetof(HyNnBinInfoHeader, data_offset) == 12);
static_assert(__builtin_offsetof(HyNnBinInfoHeader, nof0_offset) == 20);

struct HyNnBinDataHeader {
    uint32_t tag;
    uint32_t size;
    uint32_t main_offset; // main record, from the start of the first data chunk
};
static_assert(sizeof(HyNnBinDataHeader) == 12);

struct HyNnBinNof0Header { // "NOF0"
    uint32_t tag;
    uint32_t size;
    uint32_t count;
    uint32_t reserved;
    // count u32 offsets follow, each from the start of the first data chunk
};
static_assert(sizeof(HyNnBinNof0Header) == 16);

// Byte size of a model data image: the chunks are walked from the "NLIF" chunk, each
// one 8 + its size past the previous, to the "NEND" chunk, whose offset + 16 is the
// size. Trusts the stored sizes.
unsigned int HyNnGetResourceSize(void* file);
// The same walk kept inside `limit` bytes: 0 when a chunk head or the end chunk would
// lie past the limit. A limit of 0 trusts the stored sizes as HyNnGetResourceSize does.
unsigned int HyNnGetResourceSizeWithin(const void* file, unsigned int limit);
