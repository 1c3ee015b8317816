/*
 * Turns text into textured quads and draws the whole queue at once. nnPrint and nnPrintC pass
 * their text through QueueText to nnCharacter, which writes four vertices with the colour and cell
 * size held in gPrint at that moment, so changing either affects only later characters.
 * nnInitPrint comes first because it supplies the buffer, capacity and font. nnFlushPrint draws
 * the queue and empties it, and nnExitPrint gives up the font. All of this shares the one gPrint
 * without locking.
 */
#include "nnlib/Print/nnPrint.h"

#include "nnlib/nnGL.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"

namespace {

// Every call goes through the renderer's entry table, so tests can record it.
const NnGlTable& GL() { return nnGetGlTable(); }

// The buffer belongs to the caller and is not freed here. capacity and count are in characters,
// not vertices.
struct PrintState {
    NNS_PRINT_VERTEX* buffer;
    int32_t capacity;
    int32_t count;
    uint8_t color[4];
    // Size of a character on screen and also the step from one column or row to the next.
    float width, height;
    GLuint font;
    bool builtin; // font was made here and is deleted by nnExitPrint
};

PrintState gPrint = {nullptr, 0, 0, {192, 192, 192, 255}, 16.0f, 16.0f, 0, false};

// A cell is 8 of the 128 texels; 1/16 is exact in a float, so neighbouring cells meet without
// rounding.
constexpr float kCellUv = 1.0f / 16.0f;

// Queues a run of characters; row < 0 queues nothing, negative columns are skipped
// but still take their place.
int32_t QueueText(int32_t column, int32_t row, const char* text, int32_t length)
{
    // With column 5 and "abc", row 2 returns 8 but row -1 returns 3.
    if (row < 0 || length == 0)
        return length;
    // "Hello" at column -2 loses "He", puts the first "l" at column 0 and returns 3.
    for (int32_t i = 0; i < length; ++i)
        if (column + i >= 0)
            nnCharacter(column + i, row, uint8_t(text[i]));
    return column + length;
}

} // namespace

// 100 characters need 9600 bytes; the same count is then the capacity for nnInitPrint.
int32_t nnGetPrintBufferSize(int32_t count) { return count * NND_PRINT_CHAR_BYTES; }

// The buffer must hold capacity characters and stay valid as long as text is queued or flushed.
// Calling this drops queued text and resets colour and size.
void nnInitPrint(void* buffer, int32_t capacity, const uint32_t* font)
{
    gPrint.capacity = capacity;
    gPrint.buffer = static_cast<NNS_PRINT_VERTEX*>(buffer);
    gPrint.color[0] = gPrint.color[1] = gPrint.color[2] = 192;
    gPrint.color[3] = 255;
    gPrint.width = gPrint.height = 16.0f;
    gPrint.count = 0;
    // Only the GL name is kept, and builtin stays false so that nnExitPrint leaves the caller's
    // texture alone.
    if (font) {
        gPrint.font = *font;
        gPrint.builtin = false;
        return;
    }
    // Index 1 is black and opaque, 2 white and opaque, 0 and 3 see-through.
    static const GLushort rgb[4] = {0, 0, 65535, 0};
    static const GLushort alpha[4] = {0, 65535, 65535, 0};
    // The upload below turns each font index into a colour through these maps, so they are loaded
    // before it.
    GL().PixelMapusv(GL_PIXEL_MAP_I_TO_R, 4, rgb);
    GL().PixelMapusv(GL_PIXEL_MAP_I_TO_G, 4, rgb);
    GL().PixelMapusv(GL_PIXEL_MAP_I_TO_B, 4, rgb);
    GL().PixelMapusv(GL_PIXEL_MAP_I_TO_A, 4, alpha);
    GL().GenTextures(1, &gPrint.font);
    gPrint.builtin = true;
    GL().BindTexture(GL_TEXTURE_2D, gPrint.font);
    GL().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Only level 0 is uploaded; GL's default minifying filter wants mipmaps and would leave the
    // texture incomplete.
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Colour mapping applies to later pixel transfers too, so the old setting is saved here and
    // restored after the upload.
    GL().PushAttrib(GL_PIXEL_MODE_BIT);
    GL().PixelTransferi(GL_MAP_COLOR, GL_TRUE);
    GL().TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA2, NND_PRINT_FONT_SIZE, NND_PRINT_FONT_SIZE, 0,
                 GL_COLOR_INDEX, GL_UNSIGNED_BYTE, nngPrintFontImage);
    GL().PopAttrib();
}

// 0xFF8000FF gives red 255, green 128, blue 0, alpha 255.
void nnSetPrintColor(uint32_t rgba)
{
    gPrint.color[0] = uint8_t(rgba >> 24);
    gPrint.color[1] = uint8_t(rgba >> 16);
    gPrint.color[2] = uint8_t(rgba >> 8);
    gPrint.color[3] = uint8_t(rgba);
}

void nnSetPrintSize(float width, float height)
{
    gPrint.width = width;
    gPrint.height = height;
}

void nnCharacter(int32_t column, int32_t row, int32_t code)
{
    // Characters beyond the capacity are dropped silently; the columns returned by the print calls
    // still count them.
    if (gPrint.count >= gPrint.capacity)
        return;
    // Only the low byte picks the cell: codes 128 to 255 take rows 8 to 15, and a
    // negative code (a signed char) is its byte.
    const uint32_t cell = uint32_t(code) & 0xFFu;
    // Code 65 is cell column 1, row 4, so uc is 0.0625 and vc 0.25.
    const float uc = float(cell % 16) * kCellUv;
    const float vc = float(cell / 16) * kCellUv;
    const float x0 = float(column) * gPrint.width;
    const float y0 = float(row) * gPrint.height;
    // Corners run around the quad, as GL_QUADS needs: top left, top right, bottom right, bottom
    // left.
    const float corners[4][4] = {
        {uc, vc, x0, y0},
        {uc + kCellUv, vc, x0 + gPrint.width, y0},
        {uc + kCellUv, vc + kCellUv, x0 + gPrint.width, y0 + gPrint.height},
        {uc, vc + kCellUv, x0, y0 + gPrint.height},
    };
    NNS_PRINT_VERTEX* q = gPrint.buffer + 4 * gPrint.count;
    for (int i = 0; i < 4; ++i) {
        q[i].u = corners[i][0];
        q[i].v = corners[i][1];
        std::memcpy(&q[i].r, gPrint.color, 4);
        q[i].x = corners[i][2];
        q[i].y = corners[i][3];
        q[i].z = 0.0f;
    }
    ++gPrint.count;
}

int32_t nnPrint(int32_t column, int32_t row, const char* format, ...)
{
    char line[NND_PRINT_FORMAT_BYTES];
    va_list ap;
    va_start(ap, format);
    // vsnprintf returns the length the full text would have, or a negative value on error: 300
    // becomes 255, and an error queues nothing.
    const int n = std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    // Longer text is cut to what the buffer holds.
    const int32_t length = n < 0 ? 0 : n >= int(sizeof line) ? int32_t(sizeof line - 1) : n;
    return QueueText(column, row, line, length);
}

// The text is taken as it is, so percent signs need no escaping; it must be zero-terminated.
int32_t nnPrintC(int32_t column, int32_t row, const char* text)
{
    return QueueText(column, row, text, int32_t(std::strlen(text)));
}

// Only the projection matrix is put back afterwards. The other state set here stays, including
// identity modelview and texture matrices, so later drawing must set what it needs.
void nnFlushPrint()
{
    if (gPrint.count == 0)
        return;
    GL().ShadeModel(GL_FLAT);
    GL().Disable(GL_CULL_FACE);
    GL().LightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    GL().Disable(GL_VERTEX_PROGRAM_TWO_SIDE);
    GL().Disable(GL_LIGHTING);
    GL().Disable(GL_FOG);
    GL().PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    GL().Enable(GL_BLEND);
    GL().BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL().BlendEquation(GL_FUNC_ADD);
    GL().Enable(GL_ALPHA_TEST);
    // Transparent font pixels are discarded, so they write no depth.
    GL().AlphaFunc(GL_GREATER, 0.0f);
    GL().Enable(GL_DEPTH_TEST);
    // Text passes over whatever is drawn already, yet still writes its own depth.
    GL().DepthFunc(GL_ALWAYS);
    GL().DepthMask(GL_TRUE);
    GL().ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GL().Disable(GL_COLOR_MATERIAL);
    // These are the tangent, binormal, weight and matrix index slots; an array left enabled would
    // be read during this draw.
    for (GLuint a : {6u, 7u, 1u, 5u})
        GL().DisableVertexAttribArray(a);
    // With a buffer object bound, the pointer given to InterleavedArrays would be taken as an
    // offset into it.
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    nnBindPrintShaderGL();
    const GLfloat white[4] = {1, 1, 1, 1};
    GL().Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    // Turns off coordinate arrays on units 3 to 1; unit 0 is selected last because
    // InterleavedArrays sets up the selected unit.
    for (GLenum unit = GL_TEXTURE3; unit > GL_TEXTURE0; --unit) {
        GL().ClientActiveTexture(unit);
        GL().DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    GL().ClientActiveTexture(GL_TEXTURE0);
    GL().ActiveTexture(GL_TEXTURE0);
    GL().Enable(GL_TEXTURE_2D);
    GL().BindTexture(GL_TEXTURE_2D, gPrint.font);
    for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        GL().Disable(gen);
    GL().TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    GL().MatrixMode(GL_TEXTURE);
    GL().LoadIdentity();

    // The screen in pixels with y down.
    GL().MatrixMode(GL_PROJECTION);
    GL().PushMatrix();
    GL().LoadIdentity();
    // Bottom and top are swapped to make y grow downwards; z = 0 lies on the near plane.
    GL().Ortho(0, nngScreen[10], nngScreen[11], 0, 0, 1);
    GL().MatrixMode(GL_MODELVIEW);
    GL().LoadIdentity();
    // Stride 0 means tightly packed, which matches the 24-byte vertex. This call also enables the
    // arrays it needs.
    GL().InterleavedArrays(GL_T2F_C4UB_V3F, 0, gPrint.buffer);
    GL().DrawArrays(GL_QUADS, 0, 4 * gPrint.count);
    GL().MatrixMode(GL_PROJECTION);
    GL().PopMatrix();
    GL().MatrixMode(GL_MODELVIEW);
    gPrint.count = 0;
}

// Needs the GL context current when the font was made here. A second call deletes nothing.
void nnExitPrint()
{
    if (gPrint.builtin) {
        GL().DeleteTextures(1, &gPrint.font);
        gPrint.builtin = false;
    }
    gPrint.font = 0;
}

int32_t nnGetPrintCount() { return gPrint.count; }
