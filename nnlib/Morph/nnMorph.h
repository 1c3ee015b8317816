// Morph objects: a copy of a model object whose vertex lists are reshaped by
// blending morph targets with one weight per target, and the morph motions that
// animate those weights. The copy shares everything it does not change with its
// source, and is drawn by the ordinary object drawer.
#pragma once

#include <cstdint>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnMath.h"
#include "nnlib/nnTypes.h"

// Morph flags: the components (building and computing), normalising (computing),
// and what the copy owns (building).
constexpr uint32_t NND_MORPH_POSITION = 0x1;
constexpr uint32_t NND_MORPH_NORMAL = 0x2;
constexpr uint32_t NND_MORPH_TANGENT = 0x4;
constexpr uint32_t NND_MORPH_BINORMAL = 0x8;
constexpr uint32_t NND_MORPH_COLOR = 0x10;
constexpr uint32_t NND_MORPH_COLOR2 = 0x20;
constexpr uint32_t NND_MORPH_TEXCOORD0 = 0x40;
constexpr uint32_t NND_MORPH_TEXCOORD1 = 0x80;
constexpr uint32_t NND_MORPH_TEXCOORD2 = 0x100;
constexpr uint32_t NND_MORPH_TEXCOORD3 = 0x200;
constexpr uint32_t NND_MORPH_COMPONENTS = 0x3FF;
constexpr uint32_t NND_MORPH_NORMALIZE_NORMAL = 0x400;
constexpr uint32_t NND_MORPH_NORMALIZE_TANGENT = 0x800;
constexpr uint32_t NND_MORPH_NORMALIZE_BINORMAL = 0x1000;
constexpr uint32_t NND_MORPH_OWN_PARTS = 0x2000;
constexpr uint32_t NND_MORPH_GL_BUFFER = 0x10000;

// Sub-motions of a morph motion that carry a weight.
constexpr uint32_t NND_MORPH_MOTION_WEIGHT = 0x1000000;

// The vertex format bits that the component bits of the flags select.
uint32_t nnMorphFormatBits(uint32_t flags);

int32_t nnInitMorphObject(void* dst, const NNS_OBJECT* src, const NNS_MORPHTARGETLIST* targets, uint32_t flags);
int32_t nnCalcMorphObjectBufferSize(const NNS_OBJECT* src, const NNS_MORPHTARGETLIST* targets, uint32_t flags);
void nnCalcMorphObject(NNS_OBJECT* morph, const NNS_OBJECT* src, const NNS_MORPHTARGETLIST* targets,
                       const float* weights, uint32_t flags);

void nnCalcMorphMotion(float* weights, const NNS_MORPHTARGETLIST* targets, const NNS_MOTION* motion, float frame);
int32_t nnCalcMorphMotionWeight(const NNS_SUBMOTION* sub, float frame, float* out);
void nnBlendMorphWeightPalette(float* out, const float* a, float rateA, const float* b, float rateB,
                               const NNS_MORPHTARGETLIST* targets);

// Packed arrays of count vertices.
void nnConvertPosition4sTo3f(float* out, const int16_t* in, int32_t count);
void nnConvertNormal3bTo3f(float* out, const int8_t* in, int32_t count);
void nnConvertNormal3sTo3f(float* out, const int16_t* in, int32_t count);

// The posed draw of the morph object.
void nnDrawMorphObject(const NNS_OBJECT* morph, const NNS_MATRIX* matrixList, const uint32_t* statusList,
                       uint32_t kindMask, uint32_t drawFlagLow, uint32_t drawFlagHigh);
