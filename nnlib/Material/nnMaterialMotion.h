// Material motion: animated colours and texture parameters written into a private
// copy of an object's materials, laid out in one caller buffer. Only the blocks a
// motion animates are copied; everything else stays shared with the source object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/Material/nnMaterial.h"
#include "nnlib/Math/nnMotion.h"

// Channel bits of material-motion sub-motions (bits 8 to 31; the low byte is free).
constexpr uint32_t NND_MATMOTION_CH_DIFFUSE_R = 0x200;
constexpr uint32_t NND_MATMOTION_CH_DIFFUSE_G = 0x400;
constexpr uint32_t NND_MATMOTION_CH_DIFFUSE_B = 0x800;
constexpr uint32_t NND_MATMOTION_CH_DIFFUSE = 0xE00;
constexpr uint32_t NND_MATMOTION_CH_ALPHA = 0x1000;
constexpr uint32_t NND_MATMOTION_CH_SPECULAR_R = 0x2000;
constexpr uint32_t NND_MATMOTION_CH_SPECULAR_G = 0x4000;
constexpr uint32_t NND_MATMOTION_CH_SPECULAR_B = 0x8000;
constexpr uint32_t NND_MATMOTION_CH_SPECULAR = 0xE000;
constexpr uint32_t NND_MATMOTION_CH_SPECULAR_LEVEL = 0x10000;
constexpr uint32_t NND_MATMOTION_CH_GLOSS = 0x20000;
constexpr uint32_t NND_MATMOTION_CH_AMBIENT_R = 0x40000;
constexpr uint32_t NND_MATMOTION_CH_AMBIENT_G = 0x80000;
constexpr uint32_t NND_MATMOTION_CH_AMBIENT_B = 0x100000;
constexpr uint32_t NND_MATMOTION_CH_AMBIENT = 0x1C0000;
constexpr uint32_t NND_MATMOTION_CH_TEXINDEX = 0x200000;
constexpr uint32_t NND_MATMOTION_CH_TEXPARAM = 0x400000;
constexpr uint32_t NND_MATMOTION_CH_OFFSET_U = 0x800000;
constexpr uint32_t NND_MATMOTION_CH_OFFSET_V = 0x1000000;
constexpr uint32_t NND_MATMOTION_CH_OFFSET = 0x1800000;
constexpr uint32_t NND_MATMOTION_CH_USER = 0x2000000;
// Classes that decide what gets copied.
constexpr uint32_t NND_MATMOTION_CH_COLORS = 0x1FFE00;
constexpr uint32_t NND_MATMOTION_CH_TEXTURES = 0x1E00000;

size_t nnCalcMaterialMotionObjectBufferSize(const NNS_OBJECT* object, const NNS_MOTION* motion);
// dst is the start of a buffer of the size above.
void nnInitMaterialMotionObject(NNS_OBJECT* dst, const NNS_OBJECT* src, const NNS_MOTION* motion);
// Sub-motions naming a material or texture slot the object does not have are skipped.
void nnCalcMaterialMotion(NNS_OBJECT* dst, const NNS_OBJECT* src, const NNS_MOTION* motion,
                          float frame);

// Draws the copy dst of nnInitMaterialMotionObject as nnDrawObject does.
void nnDrawMaterialMotionObject(const NNS_OBJECT* object, const NNS_MATRIX* matrixList, const uint32_t* statusList,
                                uint32_t kindMask, uint32_t drawFlagLow, uint32_t drawFlagHigh);

// Track readers: 1 when a value was written.
int nnInterpolateFloat(float* out, const NNS_SUBMOTION* sub, float frame);
int nnInterpolateFloat2(float* out, const NNS_SUBMOTION* sub, float frame);
int nnInterpolateFloat3(float* out, const NNS_SUBMOTION* sub, float frame);
int nnInterpolateUint32(uint32_t* out, const NNS_SUBMOTION* sub, float frame);
int nnInterpolateSint32(int32_t* out, const NNS_SUBMOTION* sub, float frame);
