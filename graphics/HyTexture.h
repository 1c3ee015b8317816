// Texture lists for model drawing (HyTexture) and single textures (HyTextureSurface):
// containers over shared texture units, built from the texture containers of the
// data banks.
//
// Chunks: a four-byte tag and a u32 size; the next chunk starts 8 + (size & ~3) bytes
// after the tag. "DDS " is a DDS image itself, "PVRT" holds one at 8, "DSCK" at 16;
// "GBIX" and "DSFN" are skipped; "PVMH" (signed count) and "DDM " (unsigned count)
// head archives, with their u16 texture count at byte 10, whose texture chunks follow
// one another. "HTTB" is an index block: at 8 the offset of a table of a u32 count
// and that many u32 entries choosing units of a base texture or of an array of
// textures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/HyContainer.h"
#include "graphics/HyTextureSystem.h"
#include "nnlib/Texture/nnTexList.h"

class HyTextureSurface;

// The first "DSCK" or "PVRT" chunk at or after `chunk`, skipping "DDM ", "DSFN",
// "GBIX" and "PVMH" chunks; null at any other tag or when the chunks run past `end`.
uint8_t* _findPvrChunk(uint8_t* chunk, const uint8_t* end);

class HyTexture : public HyContainer {
public:
    // From a texture chunk or archive of `length` readable bytes.
    HyTexture(void* chunk, unsigned int flags, size_t length);
    // From an "HTTB" index block of `length` bytes over a base texture and an array.
    HyTexture(void* index, HyTexture* base, HyTexture** array, int arrayCount, size_t length);
    // Over the units of `count` surfaces.
    HyTexture(HyTextureSurface** surfaces, int count);
    ~HyTexture() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}

    // Makes the list the model renderer's current one, first copying in the texture
    // of every unit the background loader has finished.
    int _setup(unsigned int flags);
    int _setupNum(int, int) { return 1; }
    _NNS_TEXINFO* GetTextureInfo(int i) const;
    int ChangeTextureBySurface(HyTextureSurface* surface, int i);

    int32_t m_unitCount;
    HyTextureUnit** m_units;
    _NNS_TEXLIST* m_texList; // header and entries in one block
    int32_t m_listReady;

private:
    void Empty();
    int AllocList(int count);
    void Fail(int level, int code);
    void _hyTextureCnkCore(void* chunk, unsigned int flags, size_t length);
};

class HyTextureSurface : public HyContainer {
public:
    // One unit of a raw format (high byte of `format`), or from the texture chunk at
    // `data` (of `length` readable bytes) for any other format.
    HyTextureSurface(int width, int height, unsigned int format, void* data, void* second, unsigned int flags,
                     size_t length = 0);
    HyTextureSurface(void* chunk, unsigned int flags, size_t length);
    // Shares unit i of a texture list.
    HyTextureSurface(HyTexture* texture, int i);
    ~HyTextureSurface() override;

    void PreMoveChunk(void*, const void*) override {}
    void PostMoveChunk(const void*, void*) override {}

    int _setup(unsigned int flags);

    HyTextureUnit* m_unit;
    int32_t m_raw;
    uint32_t m_word;
    _NNS_TEXINFO m_info;

private:
    // Tags the surface; the current texture system, or null after failing it.
    HyTextureSystem* System();
    void Adopt(HyTextureUnit* unit);
};
