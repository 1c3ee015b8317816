/*
 * Passes print settings through to the Kf console and adds a stack of saved colour, width and
 * height. A push takes a record from frame entry work and links it in front of the current top; a
 * pop writes the top record back to the console and steps to the one before it. Both frame calls
 * empty the stack, so a push must be popped within its own frame.
 */
#include "graphics/HyDPrint.h"

#include "graphics/HyNotify.h"
#include "graphics/HySystem.h"
#include "kf_varn/KfPrint.h"

namespace {

// One saved setting, 16 bytes of frame entry work on the 32-bit target.
struct DPrintRecord {
    DPrintRecord* previous;
    uint32_t color;
    int32_t width;
    int32_t height;
};

DPrintRecord* g_top;
int g_center[2];
float g_aspect[2] = {1.0f, 1.0f};

} // namespace

void HyDPrintEnable() { KfSetPrintEnable(); }
void HyDPrintDisable() { KfSetPrintDisable(); }
int HyDPrintGetEnable() { return KfCheckPrintEnable(); }
void HyDPrintSetColor(int color) { KfSetPrintColor(uint32_t(color)); }
int HyDPrintGetColor() { return int(KfGetPrintColor()); }
void HyDPrintSetSize(int size) { KfSetPrintSize(size); }
void HyDPrintSetWidth(int width) { KfSetPrintWidth(width); }
void HyDPrintSetHeight(int height) { KfSetPrintHeight(height); }
int HyDPrintGetWidth() { return KfGetPrintWidth(); }
int HyDPrintGetHeight() { return KfGetPrintHeight(); }

void HyDPrintSetCenter(int x, int y)
{
    g_center[0] = x;
    g_center[1] = y;
}

void HyDPrintGetCenter(int* x, int* y)
{
    if (x)
        *x = g_center[0];
    if (y)
        *y = g_center[1];
}

void HyDPrintSetAspect(float x, float y)
{
    g_aspect[0] = x;
    g_aspect[1] = y;
}

void HyDPrintGetAspect(float* x, float* y)
{
    if (x)
        *x = g_aspect[0];
    if (y)
        *y = g_aspect[1];
}

int HyDPrintPush()
{
    auto* r = static_cast<DPrintRecord*>(HySystemGetEntryWork(sizeof(DPrintRecord)));
    if (!r) {
        // A failed push leaves the stack as it was, so a caller that pops anyway gets the record
        // of an outer push, or the empty stack notice.
        HyNotify(3, 84);
        return 0;
    }
    r->previous = g_top;
    r->color = KfGetPrintColor();
    r->width = KfGetPrintWidth();
    r->height = KfGetPrintHeight();
    g_top = r;
    return 1;
}

int HyDPrintPop()
{
    DPrintRecord* r = g_top;
    if (!r) {
        HyNotify(3, 85);
        return 0;
    }
    KfSetPrintColor(r->color);
    KfSetPrintWidth(r->width);
    KfSetPrintHeight(r->height);
    // The record is only unlinked, not freed: its memory goes back with the frame's entry work.
    g_top = r->previous;
    return 1;
}

int _hyDPrintOpenLibrary()
{
    KfInitPrint();
    g_top = nullptr;
    g_center[0] = g_center[1] = 0;
    g_aspect[0] = g_aspect[1] = 1.0f;
    return 1;
}

int _hyDPrintCloseLibrary()
{
    KfFinishPrint();
    g_top = nullptr;
    return 1;
}

void _hyDPrintBeginFrame() { g_top = nullptr; }

void _hyDPrintEndFrame()
{
    if (g_top) {
        HyNotify(3, 86);
        // The records lie in entry work that the frame end releases.
        g_top = nullptr;
    }
    KfFlushPrint();
}
