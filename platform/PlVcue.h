// Cue packages "VCUE": the sound-effect payload a data bank carries for the cue
// players (PlCriAu.h). Little-endian:
//   "VCUE", u32 version 1, u32 entry count, i32 default entry (-1: none),
//   count entries {u16 cue, u16 flags, u32 offset, u32 size}, strictly ascending by cue,
//   then the ADX streams; offsets are from the package's first byte.
// A package is read in place: nothing is copied, so the bytes must outlive the reading.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlVcueHeader {
    char magic[4];
    uint32_t version;
    uint32_t count;
    int32_t defaultEntry;
};
static_assert(sizeof(PlVcueHeader) == 16);
static_assert(offsetof(PlVcueHeader, defaultEntry) == 12);

struct PlVcueEntry {
    uint16_t cue;
    uint16_t flags;
    uint32_t offset;
    uint32_t size;
};
static_assert(sizeof(PlVcueEntry) == 12);
static_assert(offsetof(PlVcueEntry, offset) == 4);
static_assert(offsetof(PlVcueEntry, size) == 8);

constexpr uint32_t PL_VCUE_VERSION = 1;
// The cue repeats until stopped (at the stream's loop points when it has them).
constexpr uint16_t PL_VCUE_LOOP = 1u << 0;
constexpr uint16_t PL_VCUE_KNOWN_FLAGS = PL_VCUE_LOOP;

// A checked package.
struct PlVcue {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint32_t count = 0;
    int32_t defaultEntry = -1;
};

// Checks every field (and each stream's ADX header and length) against `size` before
// anything is followed. 1 and *out set when the package is sound; 0 with *why naming
// the first fault otherwise.
int PlVcueOpen(const void* data, size_t size, PlVcue* out, const char** why);
// Entry i (< count) of a checked package.
PlVcueEntry PlVcueGetEntry(const PlVcue& package, uint32_t i);
// The entry that plays `cue`: its own, else the default entry. 0 when neither exists.
int PlVcueFind(const PlVcue& package, int cue, PlVcueEntry* out);
