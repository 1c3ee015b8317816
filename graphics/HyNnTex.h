// The framework's texture-upload utilities: DDS images into the bound GL texture, the
// image inside a texture chunk, and the placeholder texture that lists show while
// their own textures wait for the background loader.
#pragma once

#include <cstddef>
#include <cstdint>

// Uploads every level of the DDS image of `length` bytes into the texture bound to
// GL_TEXTURE_2D: sub 0 defines the levels, any other value replaces their contents.
// Sets GL_TEXTURE_MAX_LEVEL to the highest level uploaded and answers it; -1, with
// nothing uploaded, for an unsupported format or levels running past the length.
int HyNnTexLoadDDSTexImage2D(const void* image, unsigned int sub, size_t length);
// Bytes of the image: its header and every level, each padded to 4 (a level count
// below 1 counts as 1); 0 for an unsupported image or one longer than `length`.
unsigned int HyNnGetDDSSize(const void* image, size_t length);
// The DDS image inside a texture chunk ("DDS " the chunk itself, "PVRT" 8 bytes on,
// "DSCK" 16 bytes on); any other tag is bad texture data (math notification 8) and
// answers null. With `length`, it holds the bytes readable at the chunk on entry and
// the bytes of the image on return (bounded by the chunk's own size field); a chunk
// too short for its head answers null as well.
void* HyNnSkipTexSurfaceHeader(void* chunk, size_t* length = nullptr);

extern unsigned int gDummyTexName;
unsigned int HyNnGenerateDummyTexture();
int HyNnReleaseDummyTexture();

// Whether promoted mip-map filters are trilinear (initially 0).
void HyNnSetTexMapDefaultTriLinear(unsigned int on);
unsigned int HyNnGetTexMapDefaultTriLinear();

// Levels larger than this many bytes (0: none) are skipped by the upload.
extern unsigned int g_TexLODReduceThreshold;
void HyNnSetTextureReduceThreshold(unsigned int bytes);
