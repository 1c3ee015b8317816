// Common vertex lists drawn in immediate mode: a vertex is a tuple of indexes into
// up to four element arrays, and weighted positions are blended on the processor
// into view space. Also the normal lines of such lists.
#pragma once

#include <cstdint>

#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// Draws a common primitive list over a common vertex list; matrixList may be null
// (weighted elements then send their stored position and normal).
void nnDrawObjectCommonVertex(const NNS_VTXLISTPTR* vtxList, const NNS_PRIMLISTPTR* primList,
                              const NNS_MATRIX* matrixList, uint32_t drawFlagLow, uint32_t drawFlagHigh);
// One normal line per vertex, in the current colour.
void nnDrawObjectCommonVertexNormal(const NNS_VTXLISTPTR* vtxList, const NNS_PRIMLISTPTR* primList,
                                    const NNS_MATRIX* matrixList);
// One vertex of `tupleSize` indexes; the tuple is applied from the last array to
// the first, so that the position (array 0) comes last and emits the vertex.
void nnPutCommonVertex(const NNS_VTXLIST_COMMON_DESC* desc, int32_t tupleSize, const uint16_t* tuple,
                       const NNS_MATRIX* matrixList, uint32_t drawFlagLow, uint32_t drawFlagHigh);
void nnPutCommonVertexNormal(const NNS_VTXLIST_COMMON_DESC* desc, int32_t tupleSize, const uint16_t* tuple,
                             const NNS_MATRIX* matrixList);
