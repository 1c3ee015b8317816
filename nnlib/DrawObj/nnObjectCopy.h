// Working forms of a model object: a deep copy into one caller buffer, copies and
// in-place bindings whose vertex and index data go into GL buffer objects, the
// deletion of those buffers, and the object's statistics.
//
// Nothing here allocates memory: every builder writes into the caller's buffer and
// returns the bytes it used; with a null destination it writes nothing and returns
// the same count, so the caller sizes the buffer with the same call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// Bind flags.
constexpr uint32_t NND_BIND_KEEP_SKINNED = 0x1;  // skinned vertex lists stay in memory
constexpr uint32_t NND_BIND_BY_ARRAY = 0x2;      // fill a buffer array by array

// Plain copy; the copy gets object flag 0x80. The last argument is not read.
size_t nnCopyObject(void* dst, const NNS_OBJECT* src, uint32_t unused);
size_t nnCalcObjectSize(const NNS_OBJECT* src);
// The parts of a copy, each laid out from dst on (a 4-byte aligned address).
size_t nnCopyMaterialList(void* dst, const NNS_MATERIALPTR* src, int32_t count);
size_t nnCopyVertexList(void* dst, const NNS_VTXLISTPTR* src, int32_t count);
size_t nnCopyPrimitiveList(void* dst, const NNS_PRIMLISTPTR* src, int32_t count);
size_t nnCopySubobjList(void* dst, const NNS_OBJECT_SUBOBJ* src, int32_t count);

// Copy whose vertex and index data go into new GL buffer objects (flags 0x1000080).
size_t nnBindBufferObjectGL(void* dst, const NNS_OBJECT* src, uint32_t bindFlags);
size_t nnCalcBindBufferObjectSizeGL(const NNS_OBJECT* src, uint32_t bindFlags);
size_t nnBindBufferVertexListGL(void* dst, const NNS_VTXLISTPTR* src, int32_t count, uint32_t bindFlags);
size_t nnBindBufferPrimitiveListGL(void* dst, const NNS_PRIMLISTPTR* src, int32_t count, uint32_t bindFlags);
// Put one descriptor's data into a new buffer object; nothing when it has one. When
// no buffer can be made or filled the descriptor is left holding its memory data
// (buffer name 0), so callers test the name afterwards.
void nnBindBufferVertexDescGL(NNS_VTXLIST_GL_DESC* desc, uint32_t bindFlags);
void nnBindBufferPrimitiveDescGL(NNS_PRIMLIST_GL_DESC* desc);
// Binds the object's lists where they lie (object flag 0x1000000).
void nnBindBufferObjectDirectGL(NNS_OBJECT* object, uint32_t bindFlags);
// Deletes the buffers of the object's lists and zeroes their names; the lists still
// hold offsets afterwards, so the object must not be drawn again.
void nnDeleteBufferObjectGL(NNS_OBJECT* object);

// Statistics.
struct NNS_OBJECT_MEASURE {
    uint32_t objects;
    uint32_t subobjs;
    uint32_t nodes;
    uint32_t matrices;
    uint32_t vertices;
    uint32_t primitives;
    uint32_t meshSets;
    uint32_t materials;
    uint32_t textures;
};
static_assert(sizeof(NNS_OBJECT_MEASURE) == 36);

void nnSetUpObjectMeasure(NNS_OBJECT_MEASURE* measure);
// Adds what the object holds (staticMeasure) and what one draw with these status
// list and kind mask would submit (drawMeasure); either may be null. The matrix list
// and the draw flag are not read. Returns the object.
const NNS_OBJECT* nnCalcObjectMeasure(NNS_OBJECT_MEASURE* staticMeasure, NNS_OBJECT_MEASURE* drawMeasure,
                                      const NNS_OBJECT* object, const NNS_MATRIX* matrixList,
                                      const uint32_t* statusList, uint32_t kindMask, uint32_t drawFlagLow,
                                      uint32_t drawFlagHigh);
void nnCalcMeasurePrimitiveList(const NNS_PRIMLISTPTR* primList, uint32_t* primitives, uint32_t* vertices);
// Subobjects the mask selects (0x80000000 stands for everything).
int32_t nnCountSubObject(const NNS_OBJECT* object, uint32_t kindMask);

// Bytes of one element of a GL component type (1 for types this system does not use).
uint32_t nnGetGLTypeSize(uint32_t type);
// Bytes between consecutive elements of an array: its stride, or the element size
// when the stride is 0 (packed).
uint32_t nnGetVtxArrayStep(const NNS_VTXARRAY_GL* array);
