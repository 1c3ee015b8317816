#include "kf_varn/KfPrint.h"

#include <cstdarg>
#include <cstdio>

#include "nnlib/Print/nnPrint.h"

namespace {

void* gVertex;
int32_t gVertexSize;
char* gLine;
int32_t gLineSize;
int32_t gStrings;

} // namespace

// The console's switch, colour (0xAARRGGBB) and cell size in pixels.
int gUsing = 0;
uint32_t gColor = 0xFFFFFFFF;
int32_t gWidth = 12;
int32_t gHeight = 12;

void KfInitPrint()
{
    gVertex = nullptr;
    gVertexSize = 0;
    gLine = nullptr;
    gLineSize = 0;
    gUsing = 0;
}

void _KfPrintSetBuffer(void* vertices, char* line, int32_t vertex_size, int32_t line_size,
                       int32_t max_characters)
{
    if (gVertex)
        KfFinishPrint();
    gVertex = vertices;
    gVertexSize = vertices ? vertex_size : 0;
    gLine = line;
    gLineSize = line ? line_size : 0;
    gStrings = 0;
    if (gVertex && gLine) {
        nnInitPrint(gVertex, max_characters, nullptr);
        gUsing = 1;
    }
}

void KfFinishPrint()
{
    nnExitPrint();
    KfInitPrint();
}

void KfSetPrintEnable() { gUsing = 1; }
void KfSetPrintDisable() { gUsing = 0; }
int KfCheckPrintEnable() { return gUsing; }

void KfSetPrintColor(uint32_t argb)
{
    gColor = argb;
    nnSetPrintColor((argb << 8) | (argb >> 24));
}

uint32_t KfGetPrintColor() { return gColor; }

void KfSetPrintWidth(int32_t width)
{
    gWidth = width;
    nnSetPrintSize(float(gWidth), float(gHeight));
}

void KfSetPrintHeight(int32_t height)
{
    gHeight = height;
    nnSetPrintSize(float(gWidth), float(gHeight));
}

void KfSetPrintSize(int32_t size)
{
    gWidth = size;
    gHeight = size;
    nnSetPrintSize(float(gWidth), float(gHeight));
}

int32_t KfGetPrintWidth() { return gWidth; }
int32_t KfGetPrintHeight() { return gHeight; }
int32_t KfGetPrintSize() { return 12; }

int32_t KfPrint(int32_t x, int32_t y, const char* format, ...)
{
    // Print switched on with no line buffer has nowhere to format into.
    if (!gUsing || !gLine || gLineSize <= 0)
        return 0;
    // One byte of the line buffer is kept back: at most line size - 2 characters.
    gLine[0] = '\0';
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(gLine, size_t(gLineSize - 1), format, ap);
    va_end(ap);
    ++gStrings;
    // The line is already formatted: queued as it stands, so a '%' in it prints.
    return nnPrintC(x / gWidth, y / gHeight, gLine);
}

void KfFlushPrint()
{
    nnFlushPrint();
    gStrings = 0;
}

int32_t KfPrintConsole(const char* format, ...)
{
    if (!gUsing)
        return 0;
    char text[4096];
    va_list ap;
    va_start(ap, format);
    // Formatted into 4095 bytes with the terminating zero, like the line buffer.
    const int n = std::vsnprintf(text, sizeof text - 1, format, ap);
    va_end(ap);
    if (n <= 0)
        return 0;
    const size_t length = n >= int(sizeof text - 1) ? sizeof text - 2 : size_t(n);
    return int32_t(std::fwrite(text, 1, length, stdout));
}

int32_t KfGetPrintStringCount() { return gStrings; }
