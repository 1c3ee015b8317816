// The model renderer's screen set-up and the Corvenna layer: the spangle runtime's
// 32 MiB block with its essence and spangle servers, the cell-sprite registrations,
// and the two render-target buffers described by a text built into the program.
#pragma once

#include <cstdint>

class SpkEssenceServer;
class SpkSpangleServer;

constexpr unsigned CORVENNA_BUFFER_SIZE = 0x2000000;
constexpr unsigned CORVENNA_SPANGLE_COUNT = 4096;
// Lines of the render-target description hold at most this many characters.
constexpr int CORVENNA_LINE_MAX = 1024;
constexpr int CORVENNA_BUFFER_IDS = 256;

extern int g_bEnableNN;
extern void* gpCorvennaBuff;
extern SpkEssenceServer* gpEssenceServer;
extern SpkSpangleServer* gpSpangleServer;
extern const char buffer_ini_file[];

void NNInit();
int InitCorvenna();
int ExitCorvenna();
// Parses buffer_ini_file and registers its buffers with the spangle buffer manager.
void CreateBufferFromFile(unsigned displayWidth, unsigned displayHeight, unsigned renderWidth, unsigned renderHeight);
// The same over another description text.
void _CreateBufferFromText(const char* text, unsigned displayWidth, unsigned displayHeight, unsigned renderWidth,
                           unsigned renderHeight);
// Frees the buffers the parser registered; the ids stay registered.
void DeleteBufferResorce();
