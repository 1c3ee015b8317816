// DDS images (the published DirectDraw Surface layout) as both texture loaders read
// them, the spangle layer's and the graphics framework's: the header fields they use,
// the GL format the pixel format maps to, the chain of mip levels with the byte size
// of each, and the upload of one level into the bound 2D texture. The two loaders
// differ only in which levels they send and what they answer.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>

constexpr uint32_t SPK_DDS_HEADER_SIZE = 128; // magic and the 124-byte header
constexpr uint32_t SPK_DDS_FLAG_MIPMAPCOUNT = 0x20000;
constexpr uint32_t SPK_DDS_PF_FOURCC = 4;

struct SpkDdsFormat {
    GLenum internalFormat; // the S3TC format of a compressed image
    GLenum format;         // 0 for compressed images
    GLenum type;
    uint32_t unitBytes;    // bytes per 4 x 4 block (compressed) or per pixel
    int compressed;
};

// One row of the table of uncompressed pixel formats, chosen by the four masks.
struct SpkDdsMaskFormat {
    uint32_t alpha, red, green, blue;
    GLenum internalFormat, format, type;
};
// Rows in matching order; the last row (all masks 0xFFFFFFFF) matches nothing.
extern const SpkDdsMaskFormat smpsDDSPixelToGLTypeTable[13];

struct SpkDdsImage {
    const uint8_t* pixels; // level 0's data, right after the header
    size_t pixelBytes;     // bytes readable from there
    uint32_t width;
    uint32_t height;
    uint32_t levelCount;   // the header's count when flagged present (may be 0), else 1
    SpkDdsFormat format;
};

struct SpkDdsLevel {
    uint32_t width;
    uint32_t height;
    uint32_t size; // bytes of the level's data; the next level starts after it, padded to 4
};

// Reads the header of the image of `length` bytes. 0 when the image is shorter than
// its header (out is cleared) or its pixel format is none the loaders take (size and
// level count are filled); 1 otherwise.
int SpkDdsReadHeader(const void* image, size_t length, SpkDdsImage* out);

// How many of the first `levels` levels the chain holds: every one for uncompressed
// images; compressed chains end before the first level with a side below 4.
uint32_t SpkDdsChainLength(const SpkDdsImage& image, uint32_t levels);

// Size of level i of the chain (i below the chain length).
SpkDdsLevel SpkDdsGetLevel(const SpkDdsImage& image, uint32_t i);

// 1 when the first `levels` levels lie wholly inside the image's bytes.
int SpkDdsLevelsFit(const SpkDdsImage& image, uint32_t levels);

// Bytes of the first `levels` levels, each padded to a multiple of 4; exact while
// they fit the image, else some value beyond its bytes.
uint64_t SpkDdsChainBytes(const SpkDdsImage& image, uint32_t levels);

// Where the levels go. The default sends them to the GL texture bound to
// GL_TEXTURE_2D; tests and fuzz targets put recorders in its place.
struct SpkDdsUploader {
    // Defines level glLevel (replace 0) or replaces its contents at offset 0, 0.
    void (*level)(const SpkDdsFormat& format, int glLevel, const SpkDdsLevel& level,
                  const void* data, int replace);
    void (*maxLevel)(int level);
};
// Null puts the GL uploader back.
void SpkDdsSetUploader(const SpkDdsUploader* uploader);
const SpkDdsUploader& SpkDdsGetUploader();

// Sends the image's level chain (as far as the header's level count and, compressed,
// the 4-pixel limit go) to the uploader and sets the highest level sent as the
// texture's maximum level. With a threshold above 0, a level larger than it that is
// not the last one is skipped and the later levels are numbered down. Answers the
// number of levels sent, or -1, sending nothing, when the format is unsupported or
// the levels run past the image's `length` bytes. The header read is left in *header
// when it is given (its sizes also when the format is unsupported).
int SpkDdsUpload(const void* image, size_t length, uint32_t reduceThreshold, int replace, SpkDdsImage* header);
