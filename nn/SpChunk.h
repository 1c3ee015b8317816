// Chunks of spangle and effect data, and their POF0 lists: where in a chunk the
// stored offsets lie, so that they can be turned into pointers in place.
//
// A POF0 list is a u32 byte length (itself included), then codes, each a step in
// 32-bit words from the previous position (the first from the chunk start). The top
// two bits of a code's first byte give its length: 01 one byte (6-bit step), 10 two
// bytes (14 bits), 11 four bytes (30 bits), high part first; a zero byte ends the list.
#pragma once

#include <cstdint>

#include "nn/SpkBase.h"

struct SpChunk {
    char tag[4];          // its bytes read as a big-endian u32 are the registry id
    uint32_t size;        // bytes after this tag-and-size head
    uint32_t data_offset; // from the chunk start
    uint16_t flags;
    uint16_t reserved;
};
static_assert(sizeof(SpChunk) == 16);

constexpr uint16_t SP_CHUNK_RELOCATED = 0x100;

// Adds the chunk base to every listed word: 0 when either pointer is null, else 1.
// The walk never reads past the list's length; a code cut off by the length ends it.
// Callers test and set SP_CHUNK_RELOCATED themselves.
int SpkPOF0_ManualInitialize(SpChunk* base, SpChunk* list);
// The inverse: subtracts the chunk base from every listed word.
int SpkPOF0_ManualClrAdrInfo(unsigned char* base, int* list);

// The form for lists from files: the chunk holds chunkSize bytes from its base and
// listSize bytes are readable at the list. The whole list is checked first; when its
// length does not fit listSize or a listed word does not lie wholly inside the chunk,
// nothing is relocated and the answer is 0. Otherwise as SpkPOF0_ManualInitialize.
int SpkPOF0_ManualInitializeChecked(SpChunk* base, unsigned int chunkSize, const void* list,
                                    unsigned int listSize);

struct _spChunkAddressNode {
    _spChunkAddressNode* next;
    uint32_t address;
    uint32_t step;
    uint32_t kind; // 1, 2 or 4 code bytes
    uint32_t sorted;
};

// Writer of the POF0 list of one chunk.
class SpChunkAddress : public SpkBase {
public:
    // With null the writer is invalid and every operation answers 0.
    explicit SpChunkAddress(SpChunk* chunk);
    ~SpChunkAddress() override;

    // Records a pointer word inside the chunk: 1 when recorded (or for null), 0 when it
    // was recorded already, lies before the chunk or off the chunk's word grid, or no
    // node could be had.
    int AttachOffsetAddress(unsigned int* address);
    // Records the word at the offset and turns its pointer into an offset; a word of 0
    // needs no relocation and answers 1 unrecorded.
    int AttachOffsetAddressEx(unsigned int offset);
    // The list size in bytes.
    unsigned int GetSSpke();
    // Writes the list (GetSSpke bytes): 0 with no position recorded.
    int Out(unsigned int* dst);

    void _buildOffsetAddress();
    void _sortOffsetAddress();

    uint32_t m_valid;
    uint8_t* m_chunk;
    uint32_t m_size;
    _spChunkAddressNode* m_nodes;
};
