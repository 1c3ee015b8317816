#include "nn/SpkEssenceTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "nn/SpkDdsImage.h"

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

int CountAt10(const void* archive, size_t length, const char (&tag)[5])
{
    const uint8_t* a = static_cast<const uint8_t*>(archive);
    if (a == nullptr || length < 12 || std::memcmp(a, tag, 4) != 0) {
        return -1;
    }
    uint16_t count;
    std::memcpy(&count, a + 10, 2);
    return count;
}

} // namespace

int nnuTexLoadDDSTexImage2D(SpChunk* image, int* width, unsigned int* height, size_t length)
{
    SpkDdsImage header;
    const int sent = SpkDdsUpload(image, length, 0, 0, &header);
    if (length >= SPK_DDS_HEADER_SIZE) {
        if (width != nullptr) {
            *width = int(header.width);
        }
        if (height != nullptr) {
            *height = header.height;
        }
    }
    return sent < 0 ? -1 : int(header.levelCount);
}

int smpDdmGetTextureCount(const void* archive, size_t length) { return CountAt10(archive, length, "DDM "); }

int smpPvmGetTextureCount(const void* archive, size_t length) { return CountAt10(archive, length, "PVMH"); }

void _spkTexSetFilters(int levels)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
}

int smpDdmLoadTextureMemoryOne(_NNS_TEXINFO* entry, void* chunk, int* width, unsigned int* height,
                               size_t length)
{
    uint8_t* c = static_cast<uint8_t*>(chunk);
    if (entry == nullptr || c == nullptr || length < 16) {
        return -1;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    entry->texture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    const int levels = nnuTexLoadDDSTexImage2D(reinterpret_cast<SpChunk*>(c + 16), width, height, length - 16);
    if (levels < 1) {
        return -1;
    }
    _spkTexSetFilters(levels);
    return levels;
}

int smpDdmLoadMemory(_NNS_TEXLIST* list, void* archive, int* widths, unsigned int* heights, size_t length)
{
    const int count = smpDdmGetTextureCount(archive, length);
    if (count < 0) {
        return -1;
    }
    uint8_t* const start = static_cast<uint8_t*>(archive);
    const uint8_t* const end = start + length;
    // The first sub-chunk follows the archive's head chunk.
    uint64_t at = 8 + uint64_t(ReadU32(start + 4));
    int filled = 0;
    const int entries = list != nullptr ? list->count : 0;
    while (filled < count && filled < entries && at + 8 <= length) {
        uint8_t* sub = start + at;
        // A sub-chunk reaches at most to the archive's end.
        const uint64_t step = 8 + uint64_t(ReadU32(sub + 4));
        const size_t subLength = size_t(step < uint64_t(end - sub) ? step : uint64_t(end - sub));
        if (std::memcmp(sub, "DSCK", 4) == 0) {
            smpDdmLoadTextureMemoryOne(&list->entries[filled], sub, widths, heights, subLength);
            filled++;
            if (widths != nullptr) {
                widths++;
            }
            if (heights != nullptr) {
                heights++;
            }
        }
        at += step;
    }
    return 0;
}

int nnuTexRelease(_NNS_TEXLIST* list)
{
    if (list != nullptr) {
        for (int i = 0; i < list->count; i++) {
            const GLuint name = list->entries[i].texture;
            if (name != 0) {
                glDeleteTextures(1, &name);
            }
        }
    }
    return 1;
}
