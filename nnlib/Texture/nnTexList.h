// Texture lists: the table from a texture index of the model data to a GL texture
// name, laid out in a caller buffer.
#pragma once

#include <cstddef>
#include <cstdint>

struct _NNS_TEXINFO {
    uint32_t texture;  // GL texture name; the other words are not read here
    uint32_t reserved[3];
};
static_assert(sizeof(_NNS_TEXINFO) == 16);

struct _NNS_TEXLIST {
    int32_t count;
    _NNS_TEXINFO* entries;
};
static_assert(sizeof(_NNS_TEXLIST) == 4 + sizeof(void*));

// The list texture indexes refer to; null until one is set.
extern _NNS_TEXLIST* nngCurrentTextureList;

size_t nnEstimateTexlistSize(int32_t n);
// Header at the start of buffer, n zeroed entries right after it.
void nnSetUpTexlist(_NNS_TEXLIST** out, int32_t n, void* buffer);
int32_t nnSetTextureList(_NNS_TEXLIST* list);
// -1 when out is null or no list is current.
int32_t nnGetTextureList(_NNS_TEXLIST** out);
// An index outside the list (or no list) only makes the unit active.
int32_t nnSetTexture(uint32_t unit, _NNS_TEXLIST* list, int32_t index);
int32_t nnSetTextureNum(uint32_t unit, int32_t index);
// Units at or above the renderer's texture-unit count are ignored.
int32_t nnSetTexInfo(uint32_t unit, const _NNS_TEXINFO* info);

// Texture units the renderer uses, and of those the ones with fixed-function state
// (texture matrices, coordinate generation, environment); both read from GL once.
int32_t nnGetTextureUnitCount();
int32_t nnGetFixedTextureUnitCount();
// Forgets the counts read, so the next use asks GL again (a new context).
void nnResetTextureUnitCounts();
