// Debug text over the screen: characters queued into a caller buffer during the frame
// and drawn in one call with an 8 x 8 font, the built-in one or the caller's.
#pragma once

#include <cstdint>

constexpr int NND_PRINT_FONT_SIZE = 128;   // the font image is 128 x 128, 16 x 16 cells
constexpr int NND_PRINT_CHAR_BYTES = 96;   // four vertices per queued character
constexpr int NND_PRINT_FORMAT_BYTES = 256; // nnPrint formats into this many bytes

// One vertex of a queued character, in GL_T2F_C4UB_V3F order.
struct NNS_PRINT_VERTEX {
    float u, v;
    uint8_t r, g, b, a;
    float x, y, z;
};
static_assert(sizeof(NNS_PRINT_VERTEX) == 24);
static_assert(__builtin_offsetof(NNS_PRINT_VERTEX, r) == 8);
static_assert(__builtin_offsetof(NNS_PRINT_VERTEX, x) == 12);

// The built-in font: 8-bit indexes, 0 and 3 transparent, 1 black, 2 white; made at
// build time from a bitmap font.
extern const uint8_t nngPrintFontImage[NND_PRINT_FONT_SIZE * NND_PRINT_FONT_SIZE];

int32_t nnGetPrintBufferSize(int32_t count);
// font: the GL name of the caller's font texture, or null to make the built-in one
// (needs a current GL context).
void nnInitPrint(void* buffer, int32_t capacity, const uint32_t* font);
void nnSetPrintColor(uint32_t rgba); // red in the top byte, alpha in the bottom one
void nnSetPrintSize(float width, float height);
void nnCharacter(int32_t column, int32_t row, int32_t code);
// Both return the column after the text, or the text's length when the row is
// negative or the text is empty. nnPrint keeps at most 255 formatted characters.
int32_t nnPrint(int32_t column, int32_t row, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int32_t nnPrintC(int32_t column, int32_t row, const char* text);
void nnFlushPrint();
void nnExitPrint();

// Characters queued since the last flush.
int32_t nnGetPrintCount();
