/*
 * Turns DDS images, single or packed in an archive, into GL textures whose names sit in an NN
 * texture list. An essence's AttachChunkData releases what it held, finds the chunk's data, lays
 * out a list, then generates, binds and uploads, and sets the tag last. The binding of
 * GL_TEXTURE_2D is shared state: the uploader and the filter call both act on whatever is bound,
 * and the last texture loaded stays bound. Names go into the list before the upload, so _Release
 * also deletes the texture of a refused image.
 */
#include "nn/SpkEssenceTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "nn/SpkDdsImage.h"
#include "nnlib/nnGL.h"

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The tag's fifth char is the terminator and is not compared. Twelve bytes are the least that hold
// the count at bytes 10 and 11; -1 keeps a bad head apart from an archive that says 0.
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

// Sizes are stored even for a refused image, provided the length covers a header; with a shorter
// one the caller's variables keep their values.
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
    const NnGlTable& gl = nnGetGlTable();
    // GL's default minifying filter wants mipmaps, and a texture with a single level would be
    // incomplete under it, hence plain GL_LINEAR there.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
}

int smpDdmLoadTextureMemoryOne(_NNS_TEXINFO* entry, void* chunk, int* width, unsigned int* height,
                               size_t length)
{
    const NnGlTable& gl = nnGetGlTable();
    uint8_t* c = static_cast<uint8_t*>(chunk);
    // The image starts 16 bytes in, so a smaller length would wrap round in length - 16 below.
    if (entry == nullptr || c == nullptr || length < 16) {
        return -1;
    }
    GLuint name = 0;
    gl.GenTextures(1, &name);
    entry->texture = name;
    gl.BindTexture(GL_TEXTURE_2D, name);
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
    // The count check has proved at least 12 bytes, so the size at byte 4 can be read. A head size
    // of 24 puts the first sub-chunk at 8 + 24 = 32.
    uint8_t* const start = static_cast<uint8_t*>(archive);
    const uint8_t* const end = start + length;
    // The first sub-chunk follows the archive's head chunk.
    uint64_t at = 8 + uint64_t(ReadU32(start + 4));
    int filled = 0;
    const int entries = list != nullptr ? list->count : 0;
    // at is 64 bits wide, so a size field near 2^32 cannot wrap it, and at + 8 <= length keeps a
    // sub-chunk's tag and size inside the archive.
    while (filled < count && filled < entries && at + 8 <= length) {
        uint8_t* sub = start + at;
        // A sub-chunk reaches at most to the archive's end.
        const uint64_t step = 8 + uint64_t(ReadU32(sub + 4));
        // With length 100, at 80 and a size field of 50, step is 58 but only 20 bytes remain, so
        // the loader gets 20; at then becomes 138 and the walk ends.
        const size_t subLength = size_t(step < uint64_t(end - sub) ? step : uint64_t(end - sub));
        if (std::memcmp(sub, "DSCK", 4) == 0) {
            smpDdmLoadTextureMemoryOne(&list->entries[filled], sub, widths, heights, subLength);
            // Counted whatever the loader answered, so the entry, width and height of one image
            // keep the same index after a refused one.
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

// The entries keep their names, so a list must not be released twice: GL may have given a deleted
// name to a new texture. Zero marks an entry that holds no texture.
int nnuTexRelease(_NNS_TEXLIST* list)
{
    if (list != nullptr) {
        for (int i = 0; i < list->count; i++) {
            const GLuint name = list->entries[i].texture;
            if (name != 0) {
                nnGetGlTable().DeleteTextures(1, &name);
            }
        }
    }
    return 1;
}

SpkEssenceTextureBase::SpkEssenceTextureBase()
    : m_texList(nullptr), m_listBuffer(nullptr), m_widths(nullptr), m_heights(nullptr)
{
}

SpkEssenceTextureBase::~SpkEssenceTextureBase() { _Release(); }

void SpkEssenceTextureBase::_Release()
{
    // The game puts lists of its own framework into essences and clears the pointer
    // before destroying them: those textures are not ours to delete.
    if (m_texList != nullptr) {
        // The names live inside m_listBuffer, so the textures go before the buffer is freed.
        nnuTexRelease(m_texList);
        m_texList = nullptr;
    }
    SpkHeapFree(m_listBuffer, 0);
    SpkHeapFree(m_widths, 0);
    SpkHeapFree(m_heights, 0);
    // Cleared so that a second call, such as the destructor's after a failed attach, does not free
    // them again.
    m_listBuffer = nullptr;
    m_widths = nullptr;
    m_heights = nullptr;
}

// Overwrites m_listBuffer without freeing it, so callers run _Release first or the old buffer is
// lost.
bool SpkEssenceTextureBase::_LayOutList(int count)
{
    m_listBuffer = SpkHeapAlloc(unsigned(nnEstimateTexlistSize(count)), 0);
    if (m_listBuffer == nullptr) {
        return false;
    }
    nnSetUpTexlist(&m_texList, count, m_listBuffer);
    return true;
}

unsigned int SpkEssenceTextureBase::GetMatchingId() { return SPK_ID_GBIX; }

int SpkEssenceTextureBase::AttachChunkData(SpChunk*)
{
    m_tag = SPK_TAG_ESSENCE_TEXTURE;
    return 1;
}

namespace {

unsigned int SizeAt(const _NNS_TEXLIST* list, const uint32_t* sizes, unsigned int n)
{
    if (sizes == nullptr || list == nullptr || n >= unsigned(list->count)) {
        return 0;
    }
    return sizes[n];
}

} // namespace

unsigned int SpkEssenceTextureBase::GetTextureSizeW(unsigned int n) { return SizeAt(m_texList, m_widths, n); }
unsigned int SpkEssenceTextureBase::GetTextureSizeH(unsigned int n) { return SizeAt(m_texList, m_heights, n); }

SpkEssenceTextureDDS::SpkEssenceTextureDDS() : m_width(0), m_height(0) {}

unsigned int SpkEssenceTextureDDS::GetMatchingId() { return SPK_ID_DDS; }
unsigned int SpkEssenceTextureDDS::GetTextureSizeW(unsigned int) { return m_width; }
unsigned int SpkEssenceTextureDDS::GetTextureSizeH(unsigned int) { return m_height; }

int SpkEssenceTextureDDS::AttachChunkData(SpChunk* chunk)
{
    _Release();
    uint32_t length = 0;
    void* image = _spkChunkData(chunk, &length);
    if (image == nullptr || !_LayOutList(1)) {
        return 0;
    }
    GLuint name = 0;
    nnGetGlTable().GenTextures(1, &name);
    m_texList->entries[0].texture = name;
    nnGetGlTable().BindTexture(GL_TEXTURE_2D, name);
    int width = 0;
    const int levels = nnuTexLoadDDSTexImage2D(static_cast<SpChunk*>(image), &width, &m_height, length);
    m_width = uint32_t(width);
    if (levels < 1) {
        return 0;
    }
    _spkTexSetFilters(levels);
    return SpkEssenceTextureBase::AttachChunkData(chunk);
}

SpkEssenceTextureDDM::SpkEssenceTextureDDM() = default;

unsigned int SpkEssenceTextureDDM::GetMatchingId() { return SPK_ID_DDM; }

// The smallest 'DSCK' chunk: its head, 8 bytes, a DDS header.
constexpr uint64_t kMinDsckBytes = 8 + 8 + SPK_DDS_HEADER_SIZE;

int SpkEssenceTextureDDM::AttachChunkData(SpChunk* chunk)
{
    _Release();
    uint32_t length = 0;
    void* archive = _spkChunkData(chunk, &length);
    const int count = archive != nullptr ? smpDdmGetTextureCount(archive, length) : -1;
    // A count the bytes cannot hold is garbage: refused before anything is allocated.
    if (count < 0 || uint64_t(count) * kMinDsckBytes > length) {
        return 0;
    }
    const unsigned arrayBytes = unsigned(count) * 4u;
    if (!_LayOutList(count)) {
        return 0;
    }
    if (count > 0) {
        m_widths = static_cast<uint32_t*>(SpkHeapAlloc(arrayBytes, 0));
        m_heights = static_cast<uint32_t*>(SpkHeapAlloc(arrayBytes, 0));
        if (m_widths == nullptr || m_heights == nullptr) {
            // Whatever was allocated stays in the members for the next _Release.
            return 0;
        }
        // The walk can end before the last entry; zeros make the sizes left over read as 0.
        SpkMemSet(m_widths, 0, arrayBytes);
        SpkMemSet(m_heights, 0, arrayBytes);
    }
    smpDdmLoadMemory(m_texList, archive, reinterpret_cast<int*>(m_widths), m_heights, length);
    return SpkEssenceTextureBase::AttachChunkData(chunk);
}

SpkEssenceBase* SetUpNNTextureDDSInstance(SpChunk*) { return new SpkEssenceTextureDDS; }
SpkEssenceBase* SetUpNNTextureDDMInstance(SpChunk*) { return new SpkEssenceTextureDDM; }
unsigned int essenceTexureDDS_GetMatchingID() { return SPK_ID_DDS; }
unsigned int essenceTexureDDM_GetMatchingID() { return SPK_ID_DDM; }

int SpkTexGetSurfaceNum(SpkEssenceBase* texture)
{
    const auto* t = static_cast<SpkEssenceTextureBase*>(texture);
    return t != nullptr && t->m_texList != nullptr ? t->m_texList->count : 0;
}

unsigned int SpkTexGetSizeW(SpkEssenceBase* texture, unsigned int surface)
{
    return texture != nullptr ? static_cast<SpkEssenceTextureBase*>(texture)->GetTextureSizeW(surface) : 0;
}

unsigned int SpkTexGetSizeH(SpkEssenceBase* texture, unsigned int surface)
{
    return texture != nullptr ? static_cast<SpkEssenceTextureBase*>(texture)->GetTextureSizeH(surface) : 0;
}
