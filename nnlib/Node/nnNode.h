// Posing a model's node tree: world matrices in the initial pose or under a node
// motion, as a matrix list (one per node), one node's matrix, or a skinning
// palette (world times inverse bind, by matrix id); node status lists; node
// names.
//
// The walks keep the arguments of the walk in progress in module variables so
// the exported recursive steps can reach them; they are not re-entrant. The
// palette walks push once per tree level on the caller's stack, two more inside
// an IK chain. Debug builds assert against both a nested walk and a refused push.
#pragma once

#include <cstdint>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnTypes.h"

// Sub-motion cursor of the object clip under a motion.
extern int32_t nngSubMotIdx;

void nnCalcMatrixList(NNS_MATRIX* list, const NNS_OBJECT* object, const NNS_MATRIX* base);
void nnCalcMatrixListMotion(NNS_MATRIX* list, const NNS_OBJECT* object, const NNS_MOTION* motion,
                            float frame, const NNS_MATRIX* base);
void nnCalcNodeMatrix(NNS_MATRIX* m, const NNS_OBJECT* object, int32_t index,
                      const NNS_MATRIX* base);
void nnCalcNodeMatrixMotion(NNS_MATRIX* m, const NNS_OBJECT* object, int32_t index,
                            const NNS_MOTION* motion, float frame, const NNS_MATRIX* base);
void nnCalcMatrixPalette(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                         const NNS_MATRIX* base, NNS_MATRIX_STACK* stack, uint32_t statusFlags);
int nnCalcMatrixPaletteMotion(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                              const NNS_MOTION* motion, float frame, const NNS_MATRIX* base,
                              NNS_MATRIX_STACK* stack, uint32_t statusFlags);
void nnCalcMatrixPaletteMatrixList(NNS_MATRIX* palette, const NNS_OBJECT* object,
                                   const NNS_MATRIX* list, const NNS_MATRIX* base);
void nnCalcMatrixPaletteMultiplyMatrix(NNS_MATRIX* dst, const NNS_MATRIX* m,
                                       const NNS_MATRIX* list, int32_t n);
void nnCalcMultiplyMatrices(NNS_MATRIX* dst, const NNS_MATRIX* m, const NNS_MATRIX* list,
                            int32_t n);
void nnCalcMatrixListMultiplyMatrix(NNS_MATRIX* dst, const NNS_MATRIX* m, const NNS_MATRIX* list,
                                    int32_t n);
// One node's motion step: m holds the parent's world matrix and gets the node's.
int nnCalcNodeMotionCore(NNS_MATRIX* m, int* hide, const NNS_MATRIX* base,
                         const NNS_OBJECT_NODE* node, int32_t index, const NNS_MOTION* motion,
                         int32_t first, float frame);

// Steps of the walk in progress.
void nnCalcMatrixListMotionNode(NNS_MATRIX* list, const NNS_OBJECT* object, const NNS_MATRIX* base,
                                const NNS_MOTION* motion, float frame);
void nnCalcMatrixListMotionNode1BoneSIIK(NNS_MATRIX* list, const NNS_OBJECT* object,
                                         const NNS_MATRIX* base, int32_t root, int32_t sub,
                                         const NNS_MOTION* motion, float frame);
void nnCalcMatrixListMotionNode2BoneSIIK(NNS_MATRIX* list, const NNS_OBJECT* object,
                                         const NNS_MATRIX* base, int32_t root, int32_t sub,
                                         const NNS_MOTION* motion, float frame);
void nnCalcNodeMatrixNode(NNS_MATRIX* m, const NNS_OBJECT* object, int32_t index);
void nnCalcNodeMatrixMotionNode(NNS_MATRIX* m, int32_t index);
void nnCalcMatrixPaletteNode(int32_t index);
void nnCalcMatrixPaletteMotionNode(int32_t index);
void nnCalcMatrixPaletteMotionNode1BoneSIIK(int32_t index);
void nnCalcMatrixPaletteMotionNode2BoneSIIK(int32_t index);
void nnCalcNodeStatusListMatrixPaletteNode(int32_t index);

// Node status lists.
uint32_t nnSetUpNodeStatusList(uint32_t* list, int32_t n, uint32_t value);
void nnCalcNodeStatusListInitialPose(uint32_t* list, const NNS_OBJECT* object,
                                     const NNS_MATRIX* base, uint32_t statusFlags);
void nnCalcNodeStatusListMatrixList(uint32_t* list, const NNS_OBJECT* object,
                                    const NNS_MATRIX* matrices, const NNS_MATRIX* base,
                                    uint32_t statusFlags);
void nnCalcNodeStatusListMatrixPalette(uint32_t* list, const NNS_MATRIX* palette,
                                       const NNS_OBJECT* object, uint32_t statusFlags);
void nnCalcNodeHideMotion(uint32_t* list, const NNS_MOTION* motion, float frame);

int32_t nnGetNodeIndex(const NNS_NODENAMELIST* names, const char* name);
const char* nnGetNodeName(const NNS_NODENAMELIST* names, int32_t index);

// 1 outside, 2 fully inside, 0 partly; -1 for a motion that is not a node motion.
int nnCheckObjectClipMotion(const NNS_OBJECT* object, const NNS_MOTION* motion, float frame,
                            const NNS_MATRIX* m);
int nnCheckObjectClipMotionCore(const NNS_OBJECT* object, const NNS_MOTION* motion, float frame,
                                const NNS_MATRIX* m);
