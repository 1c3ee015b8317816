// Debug lines along each vertex's normal, tangent and binormal, drawn in immediate
// mode in view space, and the settings of their lengths and colours (which nothing
// resets).
#pragma once

#include <cstdint>

#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

void nnSetNormalLength(float length);
void nnSetTangentLength(float length);
void nnSetBinormalLength(float length);
void nnSetNormalColor(float r, float g, float b, float a);
void nnSetTangentColor(float r, float g, float b, float a);
void nnSetBinormalColor(float r, float g, float b, float a);

// Normal lines (draw flag 0x100) and tangent and binormal lines (0x200) at every
// index of a GL primitive list over a GL vertex list; matrixList may be null.
void nnDrawObjectNormal(const NNS_VTXLISTPTR* vtxList, const NNS_PRIMLISTPTR* primList,
                        const NNS_MATRIX* matrixList, uint32_t drawFlagLow, uint32_t drawFlagHigh);
// One line of the normal length: the tip (point + normalised normal * length), then
// the point.
void nnPutNormalVector(const NNS_VECTOR* point, const NNS_VECTOR* normal);

// Switches off every client array an object draw may have left on (vertex, normal,
// colours, generic attributes 6, 7, 1 and 5, texture coordinates of units 0 to 3),
// before vertices are sent one by one.
void nnDisableObjectArraysGL();

// Binds the buffer to the target and maps it; null when that fails. The unmap binds
// the buffer again, since another may have been bound to the target meanwhile.
void* nnMapObjectBufferGL(uint32_t target, uint32_t buffer, uint32_t access);
void nnUnmapObjectBufferGL(uint32_t target, uint32_t buffer);
