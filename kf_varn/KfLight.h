// Light handles: a 96-byte light description with setters and getters, and builders
// of whole records. KfSetLight copies one into a slot of the light context.
#pragma once

#include "kf_varn/KfContext.h"

enum KfLightType : int32_t {
    KF_LIGHT_TYPE_NONE = 0,
    KF_LIGHT_TYPE_1 = 1,  // kind 5
    KF_LIGHT_TYPE_2 = 2,  // kind 6
    KF_LIGHT_TYPE_PARALLEL = 3,
    KF_LIGHT_TYPE_POINT = 4,
    KF_LIGHT_TYPE_7 = 7,  // kind 18
    KF_LIGHT_TYPE_PARALLEL_2 = 9,
    KF_LIGHT_TYPE_POINT_2 = 10,
    KF_LIGHT_TYPE_TARGET_SPOT = 11,
};

// Kind codes in the low byte of a light's first word.
constexpr uint32_t KF_LIGHT_KIND_PARALLEL = 1;
constexpr uint32_t KF_LIGHT_KIND_POINT = 2;
constexpr uint32_t KF_LIGHT_KIND_PARALLEL_2 = 3;
constexpr uint32_t KF_LIGHT_KIND_POINT_2 = 4;
constexpr uint32_t KF_LIGHT_KIND_TARGET_SPOT = 7;

int KflCreateLightHandle(KfLightHandle* h, const KfLightNNGL* light);
// Light handles are not made from data chunks: raises notification (3, 12), returns 0.
int KflCreateLightChunkHandle(KfLightHandle* h, const void* chunk);
void KflInitLightHandle(KfLightHandle* h);
void KflDestroyLightHandle(KfLightHandle* h);

void KflSetLightType(KfLightHandle* h, int32_t type);
int32_t KflGetLightType(const KfLightHandle* h);
void KflSetLightAmbientColor(KfLightHandle* h, const KfColorNNGL* c);
void KflSetLightEmissionColor(KfLightHandle* h, const KfColorNNGL* c);
void KflSetLightDiffuseColor(KfLightHandle* h, const KfColorNNGL* c);
void KflGetLightAmbientColor(KfColorNNGL* c, const KfLightHandle* h);
void KflGetLightEmissionColor(KfColorNNGL* c, const KfLightHandle* h);
void KflGetLightDiffuseColor(KfColorNNGL* c, const KfLightHandle* h);
void KflSetLightSpecularColor(KfLightHandle* h, const KfColorNNGL* c);
void KflGetLightSpecularColor(KfColorNNGL* c, const KfLightHandle* h);
void KflSetLightVector(KfLightHandle* h, const KfVectorNNGL* v);
void KflGetLightVector(KfVectorNNGL* v, const KfLightHandle* h);
void KflSetLightPosition(KfLightHandle* h, const KfVectorNNGL* v);
void KflGetLightPosition(KfVectorNNGL* v, const KfLightHandle* h);
void KflSetLightTarget(KfLightHandle* h, const KfVectorNNGL* v);
void KflGetLightTarget(KfVectorNNGL* v, const KfLightHandle* h);
void KflSetLightRange(KfLightHandle* h, float near_range, float far_range);
void KflSetLightRangeNear(KfLightHandle* h, float near_range);
void KflSetLightRangeFar(KfLightHandle* h, float far_range);
float KflGetLightRangeNear(const KfLightHandle* h);
float KflGetLightRangeFar(const KfLightHandle* h);
void KflSetLightInnerAngle(KfLightHandle* h, int32_t angle);
void KflSetLightOuterAngle(KfLightHandle* h, int32_t angle);
int32_t KflGetLightInnerAngle(const KfLightHandle* h);
int32_t KflGetLightOuterAngle(const KfLightHandle* h);
void KflSetLightIntensity(KfLightHandle* h, float intensity);
float KflGetLightIntensity(const KfLightHandle* h);

// Whole records. The ambient and emission builders leave the kind word and the
// target and angle words unwritten (zero here).
KfLightNNGL KflSetLightAmbientMacro(float r, float g, float b, float a);
KfLightNNGL KflSetLightEmmisionMacro(float r, float g, float b, float a);
KfLightNNGL KflSetLightParallelMacro(float dx, float dy, float dz, float r, float g, float b,
                                     float a, float sr, float sg, float sb, float sa);
KfLightNNGL KflSetLightPointMacro(float px, float py, float pz, float near_range,
                                  float far_range, float r, float g, float b, float a, float sr,
                                  float sg, float sb, float sa);
KfLightNNGL KflSetLightSkyMacro(float dx, float dy, float dz, float r, float g, float b);
