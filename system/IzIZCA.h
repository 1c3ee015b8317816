// "IZCA" chunk containers: one chunk that groups chunks into numbered lists through a
// table of offsets. A loaded container is relocated in place once, so that its table
// holds pointers, and chunks are then fetched by (list, index).
//
// Stored layout (offsets from the container's first byte, H header data bytes, L
// lists, N entries over all lists):
//   0          chunk header "IZCA" (flags in word0: 0x100 once relocated)
//   16         H bytes of header data
//   16+H       list count L, then a reserved word
//   24+H       L records {entry array offset, entry count}
//   24+H+8L    N entry offsets (0 for an empty entry)
//   ...        the chunks, each padded, then an "EOFC" chunk after the container
#pragma once

#include <cstdint>

#include "system/IzChunk.h"

constexpr uint16_t IZ_IZCA_FLAG_RELOCATED = 0x100;

struct IzIZCAList {
    uint32_t offset; // entry array; a pointer once relocated; 0 for no entries
    uint32_t count;
};
static_assert(sizeof(IzIZCAList) == 8);

// The three container operations below take a length: the bytes of the loaded block
// that the container may occupy from its first byte (0: the container's own stored
// size). Before anything is followed the container is checked against it: every
// list, entry and chunk must lie inside, and a container that fails is refused with
// an error message and result 0, untouched.

// 0 for a null pointer, a wrong id or a broken container; 1 when already relocated;
// otherwise relocates it, initialises every entry's chunk through the utility (when
// given) and sets the flag; 1.
int IzIZCA_Initialize(void* container, IzChunkUtility* utility = nullptr, void* arg = nullptr,
                      unsigned int length = 0);
// Back to the stored form (chunks first, through the utility). 0 for a null pointer,
// a wrong id or a broken container; 1 otherwise.
int IzIZCA_ClrAdrInfo(void* container, IzChunkUtility* utility = nullptr, void* arg = nullptr,
                      unsigned int length = 0);
// Releases every entry's chunk through the utility (nothing without one); 1.
int IzIZCA_Release(void* container, IzChunkUtility* utility = nullptr, void* arg = nullptr,
                   unsigned int length = 0);
// 1 when the container (stored or relocated) lies whole inside `length` bytes (0: its
// own stored size) and its tables are sound; 0 with an error message otherwise.
int IzIZCA_Check(const void* container, unsigned int length);

// These trust their arguments (a checked container, list and index in range).
unsigned int IzIZCA_GetNumList(const void* container);
unsigned int IzIZCA_GetNumCnkUnderList(const void* container, unsigned int list);
unsigned int IzIZCA_GetNumCnkAll(const void* container);
// The entry's chunk in a relocated container; null for an empty entry.
IzChunk* IzIZCA_GetCnk(const void* container, unsigned int list, unsigned int index);

// Report through printf (debugging); 0 for a null pointer, else 1.
int IzIZCA_PrintCnkInformation(const void* container);

_t_IzChunkPlugin* IzIZCA_GetPluginInfo();

extern _t_IzChunkPlugin gIzCP;
extern _t_IzChunkPlugin gIzCP_EOFC;
