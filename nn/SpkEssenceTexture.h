// The spangle layer's texture loading: DDS images and "DDM " archives of them into GL
// textures named in an NN texture list. The level walk is the framework's
// (nn/SpkDdsImage.h); the answers and filters are the layer's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nn/SpChunk.h"
#include "nn/SpkEssence.h"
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

constexpr uint32_t SPK_TAG_ESSENCE_TEXTURE = SpkMakeTag("TEX ");
// Registry ids: the chunk tags read big-endian.
constexpr uint32_t SPK_ID_DDS = 0x44445320u;  // 'DDS '
constexpr uint32_t SPK_ID_DDM = 0x44444D20u;  // 'DDM '
constexpr uint32_t SPK_ID_GBIX = 0x47424958u; // 'GBIX'

// A texture essence: an NN texture list whose entries name GL textures, and the
// sizes of those textures. The list and the arrays are on the layer heap.
class SpkEssenceTextureBase : public SpkEssenceBase {
public:
    SpkEssenceTextureBase();
    // Deletes the GL textures of the list (when one is held) and frees the buffers.
    ~SpkEssenceTextureBase() override;

    unsigned int GetMatchingId() override;
    int AttachChunkData(SpChunk* chunk) override;
    // Size of texture n from the arrays; 0 without arrays or past the list.
    virtual unsigned int GetTextureSizeW(unsigned int n);
    virtual unsigned int GetTextureSizeH(unsigned int n);

    _NNS_TEXLIST* m_texList;
    void* m_listBuffer;
    uint32_t* m_widths;
    uint32_t* m_heights;

protected:
    // A new zeroed list of `count` entries in a layer-heap buffer; false without memory.
    bool _LayOutList(int count);
    void _Release();
};
static_assert(sizeof(SpkEssenceTextureBase) == 32);

// One DDS image ('DDS ' chunk) as one GL texture.
class SpkEssenceTextureDDS : public SpkEssenceTextureBase {
public:
    SpkEssenceTextureDDS();

    unsigned int GetMatchingId() override;
    // 0 when the chunk's data is not a DDS image this layer uploads (the list and its
    // GL name stay for the destructor), or without memory; else 1.
    int AttachChunkData(SpChunk* chunk) override;
    // The single texture's size, whatever the index.
    unsigned int GetTextureSizeW(unsigned int n) override;
    unsigned int GetTextureSizeH(unsigned int n) override;

    uint32_t m_width;
    uint32_t m_height;
};
static_assert(sizeof(SpkEssenceTextureDDS) == 40);

// A 'DDM ' archive as one GL texture per 'DSCK' image.
class SpkEssenceTextureDDM : public SpkEssenceTextureBase {
public:
    SpkEssenceTextureDDM();

    unsigned int GetMatchingId() override;
    // 0 for another tag, a count the archive's bytes cannot hold, or without memory;
    // else 1. A refused image leaves its entry without levels.
    int AttachChunkData(SpChunk* chunk) override;
};
static_assert(sizeof(SpkEssenceTextureDDM) == 32);

// Factories registered for 'DDS ' and 'DDM ': a new, empty essence from the layer
// heap (null without one); the caller attaches the chunk.
SpkEssenceBase* SetUpNNTextureDDSInstance(SpChunk* chunk);
SpkEssenceBase* SetUpNNTextureDDMInstance(SpChunk* chunk);
unsigned int essenceTexureDDS_GetMatchingID();
unsigned int essenceTexureDDM_GetMatchingID();

// Queries on a texture essence: its list's texture count (0 without a list), and
// the essence's own size of texture n. Null essences answer 0.
int SpkTexGetSurfaceNum(SpkEssenceBase* texture);
unsigned int SpkTexGetSizeW(SpkEssenceBase* texture, unsigned int surface);
unsigned int SpkTexGetSizeH(SpkEssenceBase* texture, unsigned int surface);
