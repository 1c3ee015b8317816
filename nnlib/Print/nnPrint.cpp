#include "nnlib/Print/nnPrint.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "nnlib/Shader/nnShader.h"
#include "nnlib/System/nnSystem.h"

namespace {

struct PrintState {
    NNS_PRINT_VERTEX* buffer;
    int32_t capacity;
    int32_t count;
    uint8_t color[4];
    float width, height;
    GLuint font;
    bool builtin; // font was made here and is deleted by nnExitPrint
};

PrintState gPrint = {nullptr, 0, 0, {192, 192, 192, 255}, 16.0f, 16.0f, 0, false};

constexpr float kCellUv = 1.0f / 16.0f;

// Queues a run of characters; row < 0 queues nothing, negative columns are skipped
// but still take their place.
int32_t QueueText(int32_t column, int32_t row, const char* text, int32_t length)
{
    if (row < 0 || length == 0)
        return length;
    for (int32_t i = 0; i < length; ++i)
        if (column + i >= 0)
            nnCharacter(column + i, row, uint8_t(text[i]));
    return column + length;
}

} // namespace

int32_t nnGetPrintBufferSize(int32_t count) { return count * NND_PRINT_CHAR_BYTES; }

void nnInitPrint(void* buffer, int32_t capacity, const uint32_t* font)
{
    gPrint.capacity = capacity;
    gPrint.buffer = static_cast<NNS_PRINT_VERTEX*>(buffer);
    gPrint.color[0] = gPrint.color[1] = gPrint.color[2] = 192;
    gPrint.color[3] = 255;
    gPrint.width = gPrint.height = 16.0f;
    gPrint.count = 0;
    if (font) {
        gPrint.font = *font;
        gPrint.builtin = false;
        return;
    }
    // Index 1 is black and opaque, 2 white and opaque, 0 and 3 see-through.
    static const GLushort rgb[4] = {0, 0, 65535, 0};
    static const GLushort alpha[4] = {0, 65535, 65535, 0};
    glPixelMapusv(GL_PIXEL_MAP_I_TO_R, 4, rgb);
    glPixelMapusv(GL_PIXEL_MAP_I_TO_G, 4, rgb);
    glPixelMapusv(GL_PIXEL_MAP_I_TO_B, 4, rgb);
    glPixelMapusv(GL_PIXEL_MAP_I_TO_A, 4, alpha);
    glGenTextures(1, &gPrint.font);
    gPrint.builtin = true;
    glBindTexture(GL_TEXTURE_2D, gPrint.font);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA2, NND_PRINT_FONT_SIZE, NND_PRINT_FONT_SIZE, 0,
                 GL_COLOR_INDEX, GL_UNSIGNED_BYTE, nngPrintFontImage);
    glPopAttrib();
}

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
    if (gPrint.count >= gPrint.capacity)
        return;
    // Only the low byte picks the cell: codes 128 to 255 take rows 8 to 15.
    const float uc = float(code % 16) * kCellUv;
    const float vc = float((code / 16) % 16) * kCellUv;
    const float x0 = float(column) * gPrint.width;
    const float y0 = float(row) * gPrint.height;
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
    const int n = std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    // Longer text is cut to what the buffer holds.
    const int32_t length = n < 0 ? 0 : n >= int(sizeof line) ? int32_t(sizeof line - 1) : n;
    return QueueText(column, row, line, length);
}

int32_t nnPrintC(int32_t column, int32_t row, const char* text)
{
    return QueueText(column, row, text, int32_t(std::strlen(text)));
}

void nnFlushPrint()
{
    if (gPrint.count == 0)
        return;
    glShadeModel(GL_FLAT);
    glDisable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glDisable(GL_VERTEX_PROGRAM_TWO_SIDE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_COLOR_MATERIAL);
    for (GLuint a : {6u, 7u, 1u, 5u})
        glDisableVertexAttribArray(a);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    nnBindPrintShaderGL();
    const GLfloat white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    for (GLenum unit = GL_TEXTURE3; unit > GL_TEXTURE0; --unit) {
        glClientActiveTexture(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, gPrint.font);
    for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        glDisable(gen);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();

    // The screen in pixels with y down.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, nngScreen[10], nngScreen[11], 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glInterleavedArrays(GL_T2F_C4UB_V3F, 0, gPrint.buffer);
    glDrawArrays(GL_QUADS, 0, 4 * gPrint.count);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    gPrint.count = 0;
}

void nnExitPrint()
{
    if (gPrint.builtin) {
        glDeleteTextures(1, &gPrint.font);
        gPrint.builtin = false;
    }
    gPrint.font = 0;
}

int32_t nnGetPrintCount() { return gPrint.count; }
