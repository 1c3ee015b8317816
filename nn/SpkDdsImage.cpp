/*
 * Reads a DDS image held in memory and sends its mip levels to the bound GL texture. SpkDdsUpload
 * drives the rest: the header reader picks a GL format from the four-character code or the colour
 * masks, the chain functions work out how many levels to use and whether their bytes lie within
 * the image, and each chosen level goes to the current uploader. That uploader is GL unless
 * SpkDdsSetUploader replaced it, and it is shared by all uploads.
 */
#include "nn/SpkDdsImage.h"

#include <cstring>

#include "nnlib/nnGL.h"

// Each row starts with the alpha, red, green and blue masks, and all four must match. Masks 0,
// 0xF800, 0x07E0, 0x001F pick 5-6-5. The row of all ones ends the table.
const SpkDdsMaskFormat smpsDDSPixelToGLTypeTable[13] = {
    {0, 0xE0, 0x1C, 0x03, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE_3_3_2},
    {0xFF, 0, 0, 0, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
    {0, 0xF800, 0x07E0, 0x001F, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {0, 0x7C00, 0x03E0, 0x001F, GL_RGB, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {0x8000, 0x7C00, 0x03E0, 0x001F, GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {0xF000, 0x0F00, 0x00F0, 0x000F, GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {0, 0x0F00, 0x00F0, 0x000F, GL_RGB, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {0, 0x00FF0000, 0x0000FF00, 0x000000FF, GL_RGB, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {0xC0000000, 0x3FF00000, 0x000FFC00, 0x000003FF, GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {0, 0xFF, 0, 0, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {0xFF00, 0xFF, 0, 0, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0},
};

namespace {

// memcpy allows a field at any alignment, which a pointer cast would not.
uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The first character goes in the lowest byte, as a little-endian read of the file gives it:
// "DXT1" is 0x31545844.
constexpr uint32_t FourCc(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// The unit size here is the bytes of one 4 x 4 block, where PickUncompressed stores bytes per
// pixel; LevelSize depends on the difference.
int PickCompressed(uint32_t code, SpkDdsFormat* out)
{
    if (code == FourCc("DXT1")) {
        *out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, 1};
    } else if (code == FourCc("DXT3")) {
        *out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, 1};
    } else if (code == FourCc("DXT5")) {
        *out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, 1};
    } else {
        return 0;
    }
    return 1;
}

int PickUncompressed(const uint8_t* header, SpkDdsFormat* out)
{
    uint32_t bytes;
    switch (ReadU32(header + 88)) {
    case 8: bytes = 1; break;
    case 16: bytes = 2; break;
    case 32: bytes = 4; break;
    default: return 0; // 24-bit images included
    }
    const uint32_t red = ReadU32(header + 92), green = ReadU32(header + 96);
    const uint32_t blue = ReadU32(header + 100), alpha = ReadU32(header + 104);
    for (const SpkDdsMaskFormat& row : smpsDDSPixelToGLTypeTable) {
        // The end row is tested before the comparison, so an image whose masks are all ones cannot
        // match it and get format 0.
        if (row.alpha == 0xFFFFFFFF && row.red == 0xFFFFFFFF && row.green == 0xFFFFFFFF &&
            row.blue == 0xFFFFFFFF) {
            break;
        }
        if (row.alpha == alpha && row.red == red && row.green == green && row.blue == blue) {
            *out = {row.internalFormat, row.format, row.type, bytes, 0};
            return 1;
        }
    }
    return 0;
}

void GlLevel(const SpkDdsFormat& f, int glLevel, const SpkDdsLevel& l, const void* data, int replace)
{
    const NnGlTable& gl = nnGetGlTable();
    const GLsizei w = GLsizei(l.width), h = GLsizei(l.height);
    if (f.compressed) {
        if (replace) {
            gl.CompressedTexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, w, h, f.internalFormat, GLsizei(l.size), data);
        } else {
            gl.CompressedTexImage2D(GL_TEXTURE_2D, glLevel, f.internalFormat, w, h, 0, GLsizei(l.size), data);
        }
        return;
    }
    // Rows of the image are packed: a 1- or 2-byte format's odd widths would
    // otherwise be read with GL's 4-byte row alignment.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (replace) {
        gl.TexSubImage2D(GL_TEXTURE_2D, glLevel, 0, 0, w, h, f.format, f.type, data);
    } else {
        gl.TexImage2D(GL_TEXTURE_2D, glLevel, GLint(f.internalFormat), w, h, 0, f.format, f.type, data);
    }
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Without this limit, GL would treat a mipmapped texture whose chain stops before 1 x 1 as
// incomplete.
void GlMaxLevel(int level) { nnGetGlTable().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level); }

const SpkDdsUploader kGlUploader = {GlLevel, GlMaxLevel};
const SpkDdsUploader* g_uploader = &kGlUploader;

// Rounds up to a multiple of 4: 25 becomes 28 and 28 stays. In 64 bits, even the largest 32-bit
// size does not wrap.
uint64_t Padded(uint64_t size) { return (size + 3) & ~uint64_t(3); }

} // namespace

// The pixels pointer leads into the caller's image, which must outlive the result. Width, height
// and level count are filled in even when the format is unsupported and the answer is 0.
int SpkDdsReadHeader(const void* image, size_t length, SpkDdsImage* out)
{
    *out = SpkDdsImage{};
    if (image == nullptr || length < SPK_DDS_HEADER_SIZE) {
        return 0;
    }
    const uint8_t* h = static_cast<const uint8_t*>(image);
    out->pixels = h + SPK_DDS_HEADER_SIZE;
    out->pixelBytes = length - SPK_DDS_HEADER_SIZE;
    out->height = ReadU32(h + 12);
    out->width = ReadU32(h + 16);
    out->levelCount = (ReadU32(h + 8) & SPK_DDS_FLAG_MIPMAPCOUNT) ? ReadU32(h + 28) : 1;
    if (ReadU32(h + 80) == SPK_DDS_PF_FOURCC) {
        return PickCompressed(ReadU32(h + 84), &out->format);
    }
    return PickUncompressed(h, &out->format);
}

uint32_t SpkDdsChainLength(const SpkDdsImage& image, uint32_t levels)
{
    if (!image.format.compressed) {
        return levels;
    }
    uint32_t n = 0;
    // A compressed chain stops before a side falls below one block: 16 x 8 with 5 levels keeps 16
    // x 8 and 8 x 4, so the answer is 2. The limit of 32 keeps the shifts defined.
    while (n < levels && n < 32) {
        const uint32_t w = image.width >> n, h = image.height >> n;
        if (w < 4 || h < 4) {
            break;
        }
        n++;
    }
    return n;
}

namespace {

SpkDdsLevel LevelSize(const SpkDdsImage& image, uint32_t i)
{
    SpkDdsLevel l{};
    // Shifts of 32 or more are undefined in C++; such levels are 1 wide anyway.
    const uint32_t w = i < 32 ? image.width >> i : 0, h = i < 32 ? image.height >> i : 0;
    l.width = w ? w : 1;
    l.height = h ? h : 1;
    uint64_t size;
    if (image.format.compressed) {
        // Counted in blocks, at least one each way: an 8 x 8 DXT1 level is 2 * 2 * 8 = 32 bytes.
        const uint64_t across = l.width / 4 ? l.width / 4 : 1, down = l.height / 4 ? l.height / 4 : 1;
        size = across * down * image.format.unitBytes;
    } else {
        size = uint64_t(l.width) * l.height * image.format.unitBytes;
    }
    // Sizes beyond 32 bits never fit a real image; SpkDdsLevelsFit refuses them.
    l.size = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
    return l;
}

} // namespace

uint64_t SpkDdsChainBytes(const SpkDdsImage& image, uint32_t levels)
{
    uint64_t total = 0;
    for (uint32_t i = 0; i < levels; i++) {
        total += Padded(LevelSize(image, i).size);
        if (total > image.pixelBytes) {
            break; // past the image already: a huge count's levels need no counting
        }
    }
    return total;
}

SpkDdsLevel SpkDdsGetLevel(const SpkDdsImage& image, uint32_t i) { return LevelSize(image, i); }

int SpkDdsLevelsFit(const SpkDdsImage& image, uint32_t levels)
{
    // Zero levels must leave here, since levels - 1 would wrap to a huge count.
    if (levels == 0) {
        return 1;
    }
    // The last level is read for its size only, not for its padding.
    const uint64_t before = SpkDdsChainBytes(image, levels - 1);
    // At one byte per pixel, a 5 x 5 image with 3 levels needs 28 + 4 + 1 = 33 bytes. If the sum
    // stopped early it is already past the image, so the test still fails.
    return before + LevelSize(image, levels - 1).size <= image.pixelBytes;
}

// Only the pointer is kept, so the uploader must stay alive while it is set. Null brings back the
// GL one.
void SpkDdsSetUploader(const SpkDdsUploader* uploader) { g_uploader = uploader ? uploader : &kGlUploader; }

const SpkDdsUploader& SpkDdsGetUploader() { return *g_uploader; }

int SpkDdsUpload(const void* image, size_t length, uint32_t reduceThreshold, int replace, SpkDdsImage* header)
{
    SpkDdsImage dds;
    const int supported = SpkDdsReadHeader(image, length, &dds);
    if (header) {
        *header = dds;
    }
    if (!supported) {
        return -1;
    }
    const uint32_t levels = SpkDdsChainLength(dds, dds.levelCount);
    // The whole chain is checked before the first level is sent, so a short image answers -1 with
    // the texture untouched.
    if (!SpkDdsLevelsFit(dds, levels)) {
        return -1;
    }
    uint64_t offset = 0;
    int sent = 0;
    for (uint32_t i = 0; i < levels; i++) {
        const SpkDdsLevel level = SpkDdsGetLevel(dds, i);
        const uint8_t* data = dds.pixels + offset;
        // The offset moves on before the skip below, so a level left out still counts towards
        // where the next one starts.
        offset += Padded(level.size);
        // Levels above the threshold are dropped from the top, but the last is always sent, and
        // those sent are renumbered from 0. Sizes 4096, 1024 and 256 with threshold 1024 send two:
        // the 1024-byte level as GL level 0 and the next as 1.
        if (reduceThreshold != 0 && level.size > reduceThreshold && i + 1 < levels) {
            continue;
        }
        g_uploader->level(dds.format, sent, level, data, replace);
        sent++;
    }
    // A header may state zero levels; the maximum level would then be -1.
    if (sent > 0) {
        g_uploader->maxLevel(sent - 1);
    }
    return sent;
}
