// Readers of the board files behind the test program's text: TGA images (types 2 and
// 10, 24 or 32 bits) and the glyph-metrics table of the font image. Plain file code;
// the GL upload lives with the drawer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A decoded image. pixels is malloc'ed, red first, rows in file order; the upload frees it.
struct Texture {
    uint8_t* pixels;
    uint32_t bpp;    // 24 or 32
    uint32_t width;
    uint32_t height;
    uint32_t texID;  // GL texture name once uploaded
    uint32_t type;   // GL_RGB or GL_RGBA
};

// 1 when the image was decoded, 0 after printing why not.
int LoadTGA(Texture* texture, const char* path);
// Read the rest of an open file behind the 12-byte fixed header; they close it on
// every road.
int LoadUncompressedTGA(Texture* texture, const char* path, FILE* file);
int LoadCompressedTGA(Texture* texture, const char* path, FILE* file);

// The largest width or height accepted; the drawer sets the GL implementation's
// texture limit before it loads (16384 until then).
void TmTgaSetMaxSide(uint32_t side);
uint32_t TmTgaGetMaxSide();

// One record of the metrics file, as stored: glyph rectangle in the font texture and
// three spacing metrics of which only b / (a + c) is used.
struct TmGlyph {
    float u0, v0, u1, v1;
    int16_t a, b, c;
    uint8_t unused[2];
};
static_assert(sizeof(TmGlyph) == 24);
static_assert(offsetof(TmGlyph, a) == 16 && offsetof(TmGlyph, c) == 20);

constexpr int TM_GLYPH_MAX = 128; // codes 32 to 159
constexpr int TM_ABC_HEADER = 28;
constexpr int TM_ABC_MIN_RECORDS = 96; // codes 32 to 127, every one the menus draw

// Clears the table and fills it from the file (at most TM_GLYPH_MAX records; a longer
// file's further records are ignored). 0 on success; -1 when the file cannot be
// opened, is not a regular file or is shorter than its header and TM_ABC_MIN_RECORDS
// records (said on standard error with its name), the table then unchanged.
int TmReadGlyphTable(const char* path, TmGlyph* table);
// The same from an open file, which stays open.
void TmReadGlyphTableFrom(FILE* file, TmGlyph* table);
