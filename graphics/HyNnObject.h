// The framework's wrappers of a model object (HyNnObject) and of a motion
// (HyNnMotion), with the global model-drawing state every model draw passes on and
// the two node matrix stacks all draws share.
#pragma once

#include <cstdint>

#include "graphics/HyMatrixShot.h"
#include "graphics/HyNnBin.h"
#include "kf_varn/KfShape.h"
#include "kf_varn/KfTypes.h"
#include "nnlib/Texture/nnTexList.h"
#include "system/IzGraphicsServices.h"

// ---------------------------------------------------------------------------
// Global model-drawing state.

// Bit 34 (4 in the high word) of the draw flags holds back the CPU skinning step.
constexpr uint64_t HY_NNOBJ_DRAWFLAG_NO_PLIABLE = 1ULL << 34;

// Flags handed to every model object draw; 0xF0000 at program start.
uint64_t HyNnObjectGetDrawFlag();
// The draw type handed to every draw; its low 3 bits pick the object kinds a pass draws.
void HyNnObjectSetDrawType(unsigned keep, unsigned set);
unsigned HyNnObjectGetDrawType();
unsigned HyNnObjectSetCsFlag(unsigned keep, unsigned set);
unsigned HyNnObjectGetCsFlag();
// Fragment lights for shaders: (a AND 3) at bit 16, (b AND 3) at bit 18.
void HyNnSetShaderFragmentLightNum(int a, int b);
// *a = bits 16-17; *b is always 0; returns 0.
int HyNnGetShaderFragmentLightNum(int* a, int* b);
uint64_t HyNnGetShaderFragmentLightFlag();
// 1: matrix palettes always calculated (opaque pass); 0: duplicates may reuse them.
void HyNnObjectSetCalcMtxFlag(unsigned flag);
unsigned HyNnObjectGetCalcMtxFlag();
void HyNnObjectSetDuplicateFlag(unsigned flag);
unsigned HyNnObjectGetDuplicateFlag();
// Frees the two stack buffers; the next HyNnObject sets the stacks up again.
void HyNnObjectFinish();

constexpr int HY_NNOBJ_STACK_DEPTH = 256;
extern NNS_MATRIX_STACK gMtxStack;
extern NNS_MATRIX_STACK gMtxRagStack;
extern NNS_MATRIX* pMtxStackBuf;
extern NNS_MATRIX* pMtxRagStackBuf;

