// Drawing a model object with GL vertex arrays: subobject by subobject and mesh
// set by mesh set, each under its palette matrix, with the material step before
// each mesh set (it may veto the mesh set or ask for further passes). Posed and
// initial-pose draws, instanced draws of one object under many matrix lists, and
// the processor-side blend of skinned lists when no shader blends them.
//
// The draw flag is a 64-bit value passed as its low and high words; the kind mask
// selects subobjects (0x80000000 for all of them).
#pragma once

#include <cstdint>

#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// The matrix list holds one model-view matrix per matrix id; the status list (or
// null) one word per node, bit 0 hiding the node's mesh sets.
void nnDrawObject(const NNS_OBJECT* object, const NNS_MATRIX* matrixList, const uint32_t* statusList,
                  uint32_t kindMask, uint32_t drawFlagLow, uint32_t drawFlagHigh);
// Every mesh set under the one model-view matrix, skinned lists in their bind pose.
void nnDrawObjectInitialPose(const NNS_OBJECT* object, const NNS_MATRIX* modelView, const uint32_t* statusList,
                             uint32_t kindMask, uint32_t drawFlagLow, uint32_t drawFlagHigh);
// The object n times, the material of each mesh set set up once for all n. A null
// matrix list skips its instance; statusLists and its entries may be null.
void nnDrawMultiObject(const NNS_OBJECT* object, const NNS_MATRIX* const* matrixLists,
                       const uint32_t* const* statusLists, uint32_t kindMask, uint32_t drawFlagLow,
                       uint32_t drawFlagHigh, int32_t n);
// n initial-pose copies, each under its own model-view matrix.
void nnDrawMultiObjectInitialPoseBaseMatrixList(const NNS_OBJECT* object, const NNS_MATRIX* modelViews,
                                                const uint32_t* const* statusLists, uint32_t kindMask,
                                                uint32_t drawFlagLow, uint32_t drawFlagHigh, int32_t n);

// Pieces: the GL arrays of a GL vertex list (with and without the blend
// attributes), one GL primitive list over the arrays set, and the processor-side
// blend of a skinned list drawn in immediate mode.
void nnDrawObjectVertexList(const NNS_VTXLISTPTR* vtxList, uint32_t drawFlagLow, uint32_t drawFlagHigh);
void nnDrawObjectVertexListInitialPose(const NNS_VTXLISTPTR* vtxList, uint32_t drawFlagLow, uint32_t drawFlagHigh);
void nnDrawObjectPrimitiveList(const NNS_PRIMLISTPTR* primList, uint32_t drawFlagLow, uint32_t drawFlagHigh);
void nnDrawObjectVertexBlend(const NNS_VTXLISTPTR* vtxList, const NNS_PRIMLISTPTR* primList,
                             const NNS_MATRIX* matrixList, uint32_t drawFlagLow, uint32_t drawFlagHigh);

// out's 3 x 3 part = the inverse transpose of in's (all nine zero for a singular
// one); out's other elements are left as they are. out may be in.
void nnInvertTransposeMatrix33(NNS_MATRIX* out, const NNS_MATRIX* in);
// out's 3 x 3 part = the cofactor matrix of in's: the inverse transpose times the
// determinant, which keeps directions without a division.
void nnInvertTransposeMatrix33NotNormalized(NNS_MATRIX* out, const NNS_MATRIX* in);
