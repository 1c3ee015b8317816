// Debug outlines of the clip volumes: bounding spheres and boxes drawn as wire
// lines through the 3D line primitives, coloured by the clip class they fall in.
#pragma once

#include <cstdint>

#include "nnlib/Node/nnTRS.h"
#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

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

// Drawing flags of the whole-object outlines. 0 draws nothing; exactly
// NND_CIRCUM_OBJECT draws only the object's sphere under the caller's matrix.
constexpr uint32_t NND_CIRCUM_SPHERE_ALWAYS = 0x8000;  // spheres even for nodes with boxes
constexpr uint32_t NND_CIRCUM_OUTSIDE = 0x10000;       // also hidden and outside volumes

// Whole objects, posed from the initial pose, a node motion at a frame or a TRS
// list. The stack is accepted for callers that keep one; the node matrices are
// built in a list of the walk's own. A motion that is not a node motion draws
// nothing; a frame outside the motion draws the initial pose.
void nnDrawCircumsphere(const NNS_OBJECT* object, const NNS_MATRIX* m, NNS_MATRIX_STACK* stack,
                        uint32_t flags);
void nnDrawClipBound(const NNS_OBJECT* object, const NNS_MATRIX* m, NNS_MATRIX_STACK* stack,
                     uint32_t flags);
void nnDrawCircumsphereMotion(const NNS_OBJECT* object, const NNS_MOTION* motion, float frame,
                              const NNS_MATRIX* m, NNS_MATRIX_STACK* stack, uint32_t flags);
void nnDrawClipBoundMotion(const NNS_OBJECT* object, const NNS_MOTION* motion, float frame,
                           const NNS_MATRIX* m, NNS_MATRIX_STACK* stack, uint32_t flags);
void nnDrawCircumsphereTRSList(const NNS_OBJECT* object, const NNS_TRS* trs, const NNS_MATRIX* m,
                               NNS_MATRIX_STACK* stack, uint32_t flags);
void nnDrawClipBoundTRSList(const NNS_OBJECT* object, const NNS_TRS* trs, const NNS_MATRIX* m,
                            NNS_MATRIX_STACK* stack, uint32_t flags);

// Steps of the walk in progress: draw a node, its following siblings and their
// subtrees. hidden: the node lies below a node that hides its family.
void nnDrawCircumsphereNode(int32_t index, int hidden);
void nnDrawCircumsphereMotionNode(int32_t index, int hidden);
void nnDrawCircumsphereTRSListNode(int32_t index, int hidden);
