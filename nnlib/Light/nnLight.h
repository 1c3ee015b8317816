// The global light block: an ambient colour and eight slots that callers fill from
// typed light records or field by field, then send to GL in one go. Sending sorts the
// switched-on slots by class (parallel, point, spot; at most four of each) onto the
// fixed-function lights and fills the small tables the GLSL programs read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nnlib/Math/nnMotion.h"
#include "nnlib/nnMath.h"

// Light kinds.
constexpr uint32_t NND_LIGHT_PARALLEL = 0x1;
constexpr uint32_t NND_LIGHT_POINT = 0x2;
constexpr uint32_t NND_LIGHT_TARGET_SPOT = 0x4;
constexpr uint32_t NND_LIGHT_ROTATION_SPOT = 0x8;
constexpr uint32_t NND_LIGHT_TARGET_DIRECTIONAL = 0x10;
constexpr uint32_t NND_LIGHT_ROTATION_DIRECTIONAL = 0x20;
constexpr uint32_t NND_LIGHT_STANDARD_GL = 0x10000;
constexpr uint32_t NND_LIGHT_KIND_MASK = 0x1003F;

constexpr uint32_t NND_LIGHT_SLOTS = 8;
constexpr int NND_LIGHT_CLASS_MAX = 4;  // lights of one class sent at most

// Every record starts with a word nothing here touches, then (all but the GL kind)
// the colour and the intensity. Angles are 16-bit angle units.
struct NNS_LIGHT_HEAD {
    uint32_t user;
    float color[4];  // RGBA; the alpha is not used
    float intensity;
};
static_assert(sizeof(NNS_LIGHT_HEAD) == 24);

struct NNS_LIGHT_PARALLEL {
    NNS_LIGHT_HEAD head;
    NNS_VECTOR direction;
};
static_assert(sizeof(NNS_LIGHT_PARALLEL) == 36);

struct NNS_LIGHT_POINT {
    NNS_LIGHT_HEAD head;
    NNS_VECTOR position;
    float fallOffStart, fallOffEnd;
};
static_assert(sizeof(NNS_LIGHT_POINT) == 44);

struct NNS_LIGHT_TARGET_SPOT {
    NNS_LIGHT_HEAD head;
    NNS_VECTOR position;
    NNS_VECTOR target;
    int32_t innerAngle, outerAngle;
    float fallOffStart, fallOffEnd;
};
static_assert(sizeof(NNS_LIGHT_TARGET_SPOT) == 64);

struct NNS_LIGHT_ROTATION_SPOT {
    NNS_LIGHT_HEAD head;
    NNS_VECTOR position;
    int32_t order;
    int32_t rotation[3];
    int32_t innerAngle, outerAngle;
    float fallOffStart, fallOffEnd;
};
static_assert(sizeof(NNS_LIGHT_ROTATION_SPOT) == 68);

struct NNS_LIGHT_TARGET_DIRECTIONAL {
    NNS_LIGHT_HEAD head;
    NNS_VECTOR position;
    NNS_VECTOR target;
    float rangeA, rangeB;
    float fallOffStart, fallOffEnd;
};
static_assert(sizeof(NNS_LIGHT_TARGET_DIRECTIONAL) == 64);

struct NNS_LIGHT_ROTATION_DIRECTIONAL {
    NNS_LIGHT_HEAD head;
    NNS_VECTOR position;
    int32_t order;
    int32_t rotation[3];
    float rangeA, rangeB;
    float fallOffStart, fallOffEnd;
};
static_assert(sizeof(NNS_LIGHT_ROTATION_DIRECTIONAL) == 68);

struct NNS_LIGHT_STANDARD_GL {
    uint32_t user;
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float position[4];
    float direction[3];
    float spotExponent;
    float spotCutoff;
    float constant, linear, quadratic;
};
static_assert(sizeof(NNS_LIGHT_STANDARD_GL) == 100);

struct NNS_LIGHTPTR {
    uint32_t kind;
    void* light;
};
static_assert(sizeof(NNS_LIGHTPTR) == 4 + sizeof(void*));

// One slot of the global block (160 bytes).
struct NNS_LIGHT_SLOT {
    uint32_t on;
    uint32_t kind;
    float intensity;
    float ambient[4];
    float diffuse[4];  // diffuse[3] is set by nnSetLightAlpha
    float specular[4];
    NNS_VECTOR direction;
    float position[4];
    NNS_VECTOR target;
    int32_t order;
    int32_t rotation[3];
    int32_t innerAngle, outerAngle;
    float rangeA, rangeB;  // kept; nothing here reads them
    float fallOffStart, fallOffEnd;
    float spotExponent;
    float spotCutoff;  // degrees
    float constant, linear, quadratic;
};
static_assert(sizeof(NNS_LIGHT_SLOT) == 160);
static_assert(offsetof(NNS_LIGHT_SLOT, direction) == 60);
static_assert(offsetof(NNS_LIGHT_SLOT, order) == 100);
static_assert(offsetof(NNS_LIGHT_SLOT, fallOffStart) == 132);
static_assert(offsetof(NNS_LIGHT_SLOT, constant) == 148);

struct NNS_LIGHT_BLOCK {
    float ambient[4];  // the fourth word is 0 unless nnInitLight set it
    NNS_LIGHT_SLOT slot[NND_LIGHT_SLOTS];
};
static_assert(sizeof(NNS_LIGHT_BLOCK) == 16 + 8 * 160);

extern NNS_LIGHT_BLOCK nngLight;
extern NNS_MATRIX nngLightMtx;  // all zero until nnSetLightMatrix

// Tables the GLSL programs read, indexed by a light's number within its class.
extern int32_t nngNumParallelLight;
extern int32_t nngNumPointLight;
extern int32_t nngNumSpotLight;
extern float nngPointLightFallOffEnd[NND_LIGHT_CLASS_MAX];
extern float nngPointLightFallOffScale[NND_LIGHT_CLASS_MAX];
extern float nngSpotLightFallOffEnd[NND_LIGHT_CLASS_MAX];
extern float nngSpotLightFallOffScale[NND_LIGHT_CLASS_MAX];
extern float nngSpotLightAngleScale[NND_LIGHT_CLASS_MAX];

size_t nnEstimateLightBufferSize(uint32_t kind);

// Slot setters: indexes of 8 and above are ignored.
void nnSetLightSwitch(uint32_t index, int32_t on);
void nnSetLightType(uint32_t index, uint32_t kind);
void nnSetLightIntensity(uint32_t index, float value);
void nnSetLightColor(uint32_t index, float r, float g, float b);
void nnSetLightDiffuseGL(uint32_t index, float r, float g, float b);
void nnSetLightSpecularGL(uint32_t index, float r, float g, float b);
void nnSetLightAmbientGL(uint32_t index, float r, float g, float b);
void nnSetLightAlpha(uint32_t index, float alpha);
void nnSetLightDirection(uint32_t index, float x, float y, float z);
void nnSetLightPosition(uint32_t index, float x, float y, float z);
void nnSetLightTarget(uint32_t index, float x, float y, float z);
void nnSetLightRotation(uint32_t index, int32_t order, int32_t x, int32_t y, int32_t z);
void nnSetLightAngle(uint32_t index, int32_t inner, int32_t outer);
void nnSetLightFallOff(uint32_t index, float start, float end);
void nnSetLightRange(uint32_t index, float a, float b);
void nnSetLightSpotEffectGL(uint32_t index, float exponent, float cutoff);
void nnSetLightAttenuationGL(uint32_t index, float constant, float linear, float quadratic);
void nnSetAmbientColor(float r, float g, float b);
void nnSetLightMatrix(const NNS_MATRIX* m);

// Record set-ups; the record's first word is left alone.
void nnSetUpParallelLight(NNS_LIGHT_PARALLEL* l, const float color[4], float intensity,
                          const NNS_VECTOR* direction);
void nnSetUpPointLight(NNS_LIGHT_POINT* l, const float color[4], float intensity,
                       const NNS_VECTOR* position, float start, float end);
void nnSetUpTargetSpotLight(NNS_LIGHT_TARGET_SPOT* l, const float color[4], float intensity,
                            const NNS_VECTOR* position, const NNS_VECTOR* target, int32_t inner,
                            int32_t outer, float start, float end);
void nnSetUpRotationSpotLight(NNS_LIGHT_ROTATION_SPOT* l, const float color[4], float intensity,
                              const NNS_VECTOR* position, int32_t order,
                              const int32_t rotation[3], int32_t inner, int32_t outer,
                              float start, float end);
void nnSetUpTargetDirectionalLight(NNS_LIGHT_TARGET_DIRECTIONAL* l, const float color[4],
                                   float intensity, const NNS_VECTOR* position,
                                   const NNS_VECTOR* target, float rangeA, float rangeB,
                                   float start, float end);
void nnSetUpRotationDirectionalLight(NNS_LIGHT_ROTATION_DIRECTIONAL* l, const float color[4],
                                     float intensity, const NNS_VECTOR* position, int32_t order,
                                     const int32_t rotation[3], float rangeA, float rangeB,
                                     float start, float end);
void nnSetUpStandardLightGL(NNS_LIGHT_STANDARD_GL* l, const float ambient[4],
                            const float diffuse[4], const float specular[4],
                            const float position[4], const float direction[3], float exponent,
                            float cutoff, float constant, float linear, float quadratic);

void nnSetLight(uint32_t index, const void* record, uint32_t kind);
void nnInitLight();
void nnPutLightSettings();

// Light motion: work receives the kind, a pointer just after itself and a copy of
// the source record with the animated values.
void nnCalcLightMotion(NNS_LIGHTPTR* work, const NNS_LIGHTPTR* source, const NNS_MOTION* motion,
                       float frame);
void nnCalcMotionLightAngle(const NNS_SUBMOTION* sub, int32_t* out, float frame);
void nnCalcMotionLightXYZ(const NNS_SUBMOTION* sub, float* out, float frame);
void nnCalcMotionLightScalar(const NNS_SUBMOTION* sub, float* out, float frame);
void nnCalcMotionLightRGB(const NNS_SUBMOTION* sub, float* out, float frame);
