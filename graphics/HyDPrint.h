// Debug print: the framework's face of the print console, with a per-frame stack of
// print settings (colour, cell width and height) kept in frame entry work.
#pragma once

#include <cstdint>

void HyDPrintEnable();
void HyDPrintDisable();
int HyDPrintGetEnable();
void HyDPrintSetColor(int color); // 0xAARRGGBB
int HyDPrintGetColor();
void HyDPrintSetSize(int size); // width and height
void HyDPrintSetWidth(int width);
void HyDPrintSetHeight(int height);
int HyDPrintGetWidth();
int HyDPrintGetHeight();
// Stored and returned; nothing else reads them.
void HyDPrintSetCenter(int x, int y);
void HyDPrintGetCenter(int* x, int* y);
void HyDPrintSetAspect(float x, float y);
void HyDPrintGetAspect(float* x, float* y);
// Save or restore the colour and sizes; 1, or 0 when the frame entry work is full
// (3, 84) or the stack is empty (3, 85).
int HyDPrintPush();
int HyDPrintPop();

// The framework's start-up, shut-down and frame calls.
int _hyDPrintOpenLibrary();
int _hyDPrintCloseLibrary();
void _hyDPrintBeginFrame();
void _hyDPrintEndFrame(); // (3, 86) when pushes were left unpopped; flushes the console
