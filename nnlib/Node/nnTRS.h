// TRS lists: a pose held as one translation, rotation quaternion and scale per
// node, in the node's own space. Poses are evaluated from node motions, linked
// by a rate, blended, and turned into world matrices and palettes with IK chains
// solved. Not re-entrant, as the other posing walks.
#pragma once

#include <cstdint>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnTypes.h"

struct NNS_TRS {
    NNS_VECTORFAST translation;  // w not written
    NNS_QUATERNION rotation;
    NNS_VECTORFAST scale;        // w not written
};
static_assert(sizeof(NNS_TRS) == 48);

// Blend types: replace, translation relative to the initial pose, all channels
// relative to the initial pose.
constexpr uint32_t NND_BLEND_REPLACE = 0;
constexpr uint32_t NND_BLEND_RELATIVE_TRANSLATION = 1;
constexpr uint32_t NND_BLEND_RELATIVE = 2;

// A node's rest rotation as the motion walks start from it: the quaternion and the
// Euler angles that a motion's own channels replace one at a time. It depends on the
// node alone, so a caller that poses the same model every frame builds the list once
// (nnCalcTRSRestList) and hands it to the walks below; null has them work it out.
struct NNS_TRS_REST {
    NNS_QUATERNION rotation;
    int32_t angles[3];
};

void nnCalcTRSRestList(NNS_TRS_REST* list, const NNS_OBJECT* object);

void nnCalcTRS(NNS_TRS* trs, const NNS_OBJECT* object, int32_t index);
void nnCalcTRSList(NNS_TRS* list, const NNS_OBJECT* object);
void nnCalcTRSMotion(NNS_TRS* trs, const NNS_OBJECT* object, int32_t index,
                     const NNS_MOTION* motion, float frame);
void nnCalcTRSListMotion(NNS_TRS* list, const NNS_OBJECT* object, const NNS_MOTION* motion,
                         float frame, const NNS_TRS_REST* rest = nullptr);
// `rest`: this node's entry of the object's rest list, or null.
int nnCalcNodeMotionTRSCore(int* translated, int* rotated, int* scaled, float t[3], float s[3],
                            NNS_QUATERNION* q, NNS_QUATERNION* initialInverse,
                            const NNS_OBJECT_NODE* node, int32_t index, const NNS_MOTION* motion,
                            int32_t first, float frame, const NNS_TRS_REST* rest = nullptr);

void nnCalcMatrixListTRSList(NNS_MATRIX* list, const NNS_OBJECT* object, const NNS_TRS* trs,
                             const NNS_MATRIX* base);
void nnCalcMatrixTRSList1BoneSIIK(NNS_MATRIX* root, NNS_MATRIX* effector, const NNS_OBJECT* object,
                                  const NNS_TRS* trs, const NNS_MATRIX* base, int32_t rootIndex);
void nnCalcMatrixTRSList2BoneSIIK(NNS_MATRIX* root, NNS_MATRIX* joint, NNS_MATRIX* effector,
                                  const NNS_OBJECT* object, const NNS_TRS* trs,
                                  const NNS_MATRIX* base, int32_t rootIndex);

void nnLinkMotion(NNS_TRS* dst, const NNS_TRS* a, const NNS_TRS* b, int32_t n, float rate);
void nnBlendMotion(NNS_TRS* dst, const NNS_TRS* src, const NNS_OBJECT* object,
                   const NNS_MOTION* motion, float frame, uint32_t type,
                   const NNS_TRS_REST* rest = nullptr);
void nnBlendMotionNode(NNS_TRS* dst, const NNS_TRS* src, const NNS_OBJECT* object, int32_t index,
                       const NNS_MOTION* motion, float frame, uint32_t type);

void nnCalcNodeMatrixTRSList(NNS_MATRIX* m, const NNS_OBJECT* object, int32_t index,
                             const NNS_TRS* trs, const NNS_MATRIX* base);
void nnCalcMatrixPaletteTRSList(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                                const NNS_TRS* trs, const NNS_MATRIX* base,
                                NNS_MATRIX_STACK* stack, uint32_t statusFlags);
void nnCalcMatrixPaletteLinkMotion(NNS_MATRIX* palette, uint32_t* status, const NNS_OBJECT* object,
                                   const NNS_MOTION* a, float frameA, const NNS_MOTION* b,
                                   float frameB, float rate, const NNS_MATRIX* base,
                                   NNS_MATRIX_STACK* stack, uint32_t statusFlags);

// Steps of the walk in progress.
void nnCalcNodeMatrixTRSListNode(NNS_MATRIX* m, int32_t index);
void nnCalcMatrixPaletteTRSListNode(int32_t index);
void nnCalcMatrixPaletteTRSListNode1BoneSIIK(int32_t index);
void nnCalcMatrixPaletteTRSListNode2BoneSIIK(int32_t index);
void nnCalcMatrixPaletteLinkMotionNode(int32_t index);
