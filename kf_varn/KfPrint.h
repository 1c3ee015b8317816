// The debug print console over the renderer's print: text placed in pixels, queued
// into the framework's buffers and drawn at the end of the frame; and a console line
// to standard output.
#pragma once

#include <cstdint>

void KfInitPrint();
void _KfPrintSetBuffer(void* vertices, char* line, int32_t vertex_size, int32_t line_size,
                       int32_t max_characters);
void KfFinishPrint();
void KfSetPrintEnable();
void KfSetPrintDisable();
int KfCheckPrintEnable();
void KfSetPrintColor(uint32_t argb); // 0xAARRGGBB
uint32_t KfGetPrintColor();
void KfSetPrintWidth(int32_t width);
void KfSetPrintHeight(int32_t height);
void KfSetPrintSize(int32_t size);
int32_t KfGetPrintWidth();
int32_t KfGetPrintHeight();
int32_t KfGetPrintSize(); // always 12
// x and y in pixels, divided into character cells. Returns the renderer's result,
// 0 while print is off or without a line buffer.
int32_t KfPrint(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void KfFlushPrint();
int32_t KfPrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Strings queued since the last flush.
int32_t KfGetPrintStringCount();
