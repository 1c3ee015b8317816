// Colours of the debug colour modes. Each sets the current GL colour; the random
// ones draw from libc's generator so that one seed always gives one colour.
#pragma once

#include <cstdint>

#include "nnlib/nnTypes.h"

void nnSetDivColor(float r, float g, float b, float a);
// srand(seed * 986956175), then three rand() results scaled by 2^-31 as red, green, blue.
void nnSetDivColorRandom(uint32_t seed);
void nnPutColorStrip(int32_t a, int32_t b, int32_t c);
void nnPutColorMeshset(int32_t meshSet, int32_t subobj);
void nnPutColorMaterial(int32_t material);
// Blue, green, yellow, magenta, red for 0 to 4 matrix indexes (or weight kinds) per
// vertex; anything else leaves the colour alone.
void nnPutColorNWeight(const NNS_VTXLISTPTR* vtxList);
// Black, blue, cyan, green, yellow, red, magenta, white for 0 to 7 and more textures.
void nnPutColorNTexture(uint32_t n);

// The wireframe colour: stored by the first, made current by the second.
void nnSetWireColor(float r, float g, float b, float a);
void nnPutWireColor();
