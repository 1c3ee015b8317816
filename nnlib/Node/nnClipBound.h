// Debug outlines of the clip volumes: bounding spheres and boxes drawn as wire
// lines through the 3D line primitives, coloured by the clip class they fall in.
#pragma once

#include <cstdint>

#include "nnlib/nnMath.h"

// RGBA colours: the object sphere's, and eight by clip class for node volumes and
// for mesh-set spheres.
extern float nngObjCircumCol[4];
extern float nngNodeCircumCol[8][4];
extern float nnsMsstCircumCol[8][4];

// Which colour nnSetCircumsphereColor sets.
constexpr uint32_t NND_CIRCUM_OBJECT = 0x100;
constexpr uint32_t NND_CIRCUM_NODE = 0x200;
constexpr uint32_t NND_CIRCUM_MESHSET = 0x400;

// Colour index of a clip class: the clip result ORed with its outside bit moved
// down to bit 0.
int32_t nnEstCircumColNum(uint32_t clipClass);

void nnDrawCircumsphereCore(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m,
                            const float color[4], int32_t blend);
void nnDrawClipBoxCore(const NNS_VECTOR* center, float hx, float hy, float hz, const NNS_MATRIX* m,
                       const float color[4], int32_t blend);
// In the node colour of the volume's clip class; a null matrix is the identity.
void nnDrawClipSphere(const NNS_VECTOR* center, float radius, const NNS_MATRIX* m);
void nnDrawClipBox(const NNS_VECTOR* center, float hx, float hy, float hz, const NNS_MATRIX* m);

void nnSetCircumsphereColor(uint32_t which, int32_t index, const float color[4]);
void nnSetClipBoundColor(uint32_t which, int32_t index, const float color[4]);
