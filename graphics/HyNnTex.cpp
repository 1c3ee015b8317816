/*
 * Turns texture data in memory into GL uploads and finds the DDS image inside its container chunk.
 * The usual path is to skip the chunk's header, which also narrows the readable length, and then
 * upload the image with that length to the bound texture. The reduce threshold set here is read at
 * each upload, so it affects later uploads only. The placeholder texture's name is shared through
 * a global that other code compares against.
 */
#include "graphics/HyNnTex.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "kf_varn/KfNotify.h"
#include "nn/SpkDdsImage.h"
#include "nnlib/nnGL.h"

unsigned int gDummyTexName = 0;
unsigned int g_TexLODReduceThreshold = 0;

namespace {

unsigned int g_triLinear = 0;

// Level sizes fit 32 bits for any image that fits memory.
uint32_t Padded(uint32_t size) { return (size + 3) & ~3u; }

} // namespace

int HyNnTexLoadDDSTexImage2D(const void* image, unsigned int sub, size_t length)
{
    const int sent = SpkDdsUpload(image, length, g_TexLODReduceThreshold, sub != 0, nullptr);
    // The count of levels becomes the highest level's index: 3 levels sent answer 2.
    return sent < 0 ? -1 : sent - 1;
}

unsigned int HyNnGetDDSSize(const void* image, size_t length)
{
    SpkDdsImage dds;
    if (!SpkDdsReadHeader(image, length, &dds)) {
        return 0;
    }
    const uint32_t levels = SpkDdsChainLength(dds, dds.levelCount < 1 ? 1 : dds.levelCount);
    if (!SpkDdsLevelsFit(dds, levels)) {
        return 0;
    }
    uint32_t size = SPK_DDS_HEADER_SIZE;
    for (uint32_t i = 0; i < levels; i++) {
        // Each level is rounded up to a multiple of 4, so 10 bytes count as 12 and 8 stay 8.
        size += Padded(SpkDdsGetLevel(dds, i).size);
    }
    return size;
}

void* HyNnSkipTexSurfaceHeader(void* chunk, size_t* length)
{
    // Without a length the bounds checks have no effect, and the caller must vouch for the chunk's
    // head being readable.
    const size_t have = length ? *length : SIZE_MAX;
    uint8_t* c = static_cast<uint8_t*>(chunk);
    if (c == nullptr || have < 4) {
        return nullptr;
    }
    size_t skip;
    if (std::memcmp(c, "DDS ", 4) == 0) {
        skip = 0;
    } else if (std::memcmp(c, "DSCK", 4) == 0) {
        skip = 16;
    } else if (std::memcmp(c, "PVRT", 4) == 0) {
        skip = 8;
    } else {
        KfNotify(3, 8);
        return nullptr;
    }
    if (length) {
        if (have < skip) {
            return nullptr;
        }
        size_t image = have - skip;
        if (skip != 0) {
            // The chunk's size counts the bytes after its 8-byte head.
            uint32_t size;
            std::memcpy(&size, c + 4, 4);
            // The size field starts counting 8 bytes in, so the rest of the header is taken off
            // it. With size 108, a DSCK chunk (skip 16) leaves 100 bytes and a PVRT chunk (skip 8)
            // leaves 108; a size below that remainder gives 0 instead of wrapping round. The
            // smaller of this and the bytes at hand is used.
            const size_t inChunk = size >= skip - 8 ? size - (skip - 8) : 0;
            if (inChunk < image) {
                image = inChunk;
            }
        }
        *length = image;
    }
    return c + skip;
}

unsigned int HyNnGenerateDummyTexture()
{
    const NnGlTable& gl = nnGetGlTable();
    GLuint name = 0;
    gl.GenTextures(1, &name);
    gl.BindTexture(GL_TEXTURE_2D, name);
    // A filter without mipmaps is set because GL's default minifying filter expects a full mip
    // chain. No image is uploaded here, and the texture stays bound on return.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    gDummyTexName = name;
    return name;
}

int HyNnReleaseDummyTexture()
{
    if (gDummyTexName != 0) {
        const GLuint name = gDummyTexName;
        nnGetGlTable().DeleteTextures(1, &name);
        gDummyTexName = 0;
    }
    return 1;
}

void HyNnSetTexMapDefaultTriLinear(unsigned int on) { g_triLinear = on; }

unsigned int HyNnGetTexMapDefaultTriLinear() { return g_triLinear; }

void HyNnSetTextureReduceThreshold(unsigned int bytes) { g_TexLODReduceThreshold = bytes; }
