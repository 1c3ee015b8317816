// Kit-made effect data for the kernel's tests: a chunk held as a reader holds it
// (a word-aligned copy of exactly its bytes), and a sample description that has
// every kind of record.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "nn/SpChunk.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tests/fixtures/EffectSample.h"

struct AckHeldChunk {
    explicit AckHeldChunk(const std::string& b) : bytes(b), words((b.size() + 3) / 4, 0)
    {
        std::memcpy(words.data(), b.data(), b.size());
    }
    SpChunk* Chunk() { return reinterpret_cast<SpChunk*>(words.data()); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(words.data()); }
    unsigned int Size() const { return unsigned(bytes.size()); }
    uint32_t Offset(const void* p) { return uint32_t(static_cast<const uint8_t*>(p) - Bytes()); }
    uint32_t Word(uint32_t at)
    {
        uint32_t w;
        std::memcpy(&w, Bytes() + at, 4);
        return w;
    }
    void SetWord(uint32_t at, uint32_t w) { std::memcpy(Bytes() + at, &w, 4); }
    bool Unchanged() { return std::memcmp(Bytes(), bytes.data(), bytes.size()) == 0; }

    std::string bytes; // as written
    std::vector<uint32_t> words;
};

// A resource chunk of the given tag as a bank item stands.
inline std::string AckResourceChunk(const char (&tag)[5], size_t bytes = 40)
{
    return CkChunkBytes(CkItem(tag, std::string(bytes, 'r')));
}
