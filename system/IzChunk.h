// Chunks: the 16-byte header in front of every piece of stored data, and lists of
// chunks closed by an "EOFC" chunk.
#pragma once

#include <cstddef>
#include <cstdint>

// A chunk id compared as a number has its first letter in the most significant
// byte, while the stored bytes read in order ("IZCA" is 0x495A4341).
constexpr uint32_t IzCnkMakeId(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

constexpr uint32_t IZ_CNK_ID_EOFC = IzCnkMakeId("EOFC");
constexpr uint32_t IZ_CNK_ID_IZCA = IzCnkMakeId("IZCA");
constexpr uint32_t IZ_CNK_HEADER_SIZE = 16;

struct IzChunk {
    uint8_t id[4];       // four letters in reading order
    uint32_t dataSize;   // bytes after the header area
    uint32_t headerSize; // bytes of the header area, these 16 included
    uint16_t word0;      // meaning belongs to the chunk kind (IZCA: flags)
    uint16_t word1;

    // The id as a number (first letter in the top byte).
    uint32_t IdNumber() const
    {
        return uint32_t(id[0]) << 24 | uint32_t(id[1]) << 16 | uint32_t(id[2]) << 8 | id[3];
    }
    // Bytes from this chunk's first byte to the next chunk; wide so that stored sizes
    // near 4 GB cannot wrap.
    uint64_t Extent() const { return uint64_t(headerSize) + dataSize; }
    void* Data() { return reinterpret_cast<uint8_t*>(this) + headerSize; }

    IzChunk* Search(uint32_t id, uint32_t limit);
    IzChunk* SearchNum(uint32_t id, int n, uint32_t limit);
};
static_assert(sizeof(IzChunk) == 16);
static_assert(offsetof(IzChunk, dataSize) == 4);
static_assert(offsetof(IzChunk, headerSize) == 8);
static_assert(offsetof(IzChunk, word0) == 12);
static_assert(offsetof(IzChunk, word1) == 14);

// The first (IzCnkSearch) or the n-th from 0 (IzCnkSearchNum) chunk with the id in
// the list starting at `first`, or null. A non-zero limit is the byte length of the
// list's block: the walk stops at it, and a chunk that does not fit inside it is
// refused with an error instead of being followed or returned. A limit of 0 trusts
// the stored sizes up to the end chunk.
IzChunk* IzCnkSearch(IzChunk* first, uint32_t id, uint32_t limit);
IzChunk* IzCnkSearchNum(IzChunk* first, uint32_t id, int n, uint32_t limit);

// Writes an end chunk; 0 for a null pointer, else 1.
int IzCnkWriteEOFCInfo(void* where);

// ---------------------------------------------------------------------------
// Plug-ins: what to do with a chunk of one id when it is initialised (relocated),
// released, or returned to its stored form (addresses cleared).

class IzChunkUtility;

// (chunk, utility, argument pointer, length). The length, when not 0, is the number
// of bytes the chunk may occupy; a plug-in that follows stored offsets keeps inside it.
typedef int (*IzChunkPluginFunc)(void* chunk, IzChunkUtility* utility, void* arg,
                                 unsigned int length);

struct _t_IzChunkPlugin {
    uint32_t tag; // the id as a number
    IzChunkPluginFunc initializer;
    IzChunkPluginFunc releaser;
    IzChunkPluginFunc clrAdrInfo;
};
static_assert(sizeof(_t_IzChunkPlugin) == 16);
