// The Kf render contexts: the system context (fog, texture scroll, level-of-detail
// bias, texture disabling, shader user profile, reflect vector, material callback and
// some stored-only switches) and the light context (eleven light slots with their
// switches). A setter stores its words and marks its context invalid; KfSendContext
// hands an invalid context to the renderer and marks it valid again, so an unchanged
// context costs nothing per frame.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "nnlib/Material/nnMaterialStep.h"

enum KfContextType : uint32_t {
    KF_CONTEXT_SYSTEM = 1,
    KF_CONTEXT_LIGHT = 16,
};

// Takes the renderer's draw-callback record and returns its boolean.
typedef NNS_MATERIAL_CALLBACK KfMaterialCallBack;

constexpr int KF_TEXTURE_LAYER_COUNT = 20;

// 63 words; the z-buffer and stencil words are kept but nothing reads them.
struct KfSystemParam {
    float scroll[KF_TEXTURE_LAYER_COUNT][2];
    uint32_t fog_switch;
    uint32_t fog_color; // 0x00RRGGBB
    uint32_t zbuffer_write[3];
    uint32_t zbuffer_test[3];
    float fog_near;
    float fog_far;
    float fog_density;
    uint32_t stencil_test_type;
    uint32_t stencil_op_type;
    uint32_t stencil_mask;
    KfMaterialCallBack material_callback;
    float lod_bias;
    uint32_t texture_disable[2]; // low word, high word
    uint32_t user_profile;
    float reflect[3];
    uint32_t unused;
};
static_assert(sizeof(KfSystemParam) == 252);
static_assert(__builtin_offsetof(KfSystemParam, fog_switch) == 40 * 4);
static_assert(__builtin_offsetof(KfSystemParam, fog_near) == 48 * 4);
static_assert(__builtin_offsetof(KfSystemParam, material_callback) == 54 * 4);
static_assert(__builtin_offsetof(KfSystemParam, texture_disable) == 56 * 4);
static_assert(__builtin_offsetof(KfSystemParam, reflect) == 59 * 4);

// One light: a kind code in the low byte of the first word, then vectors, angles,
// colours and ranges.
struct KfLightNNGL {
    uint32_t kind;
    float vector[4];  // position, or the negated direction of a parallel light
    float target[4];
    int32_t inner_angle; // 16-bit angle units
    int32_t outer_angle;
    float color[4];
    float intensity;
    float specular[4];
    float near2, far2;
    float near_range, far_range;
};
static_assert(sizeof(KfLightNNGL) == 96);
static_assert(__builtin_offsetof(KfLightNNGL, inner_angle) == 9 * 4);
static_assert(__builtin_offsetof(KfLightNNGL, color) == 11 * 4);
static_assert(__builtin_offsetof(KfLightNNGL, specular) == 16 * 4);
static_assert(__builtin_offsetof(KfLightNNGL, near2) == 20 * 4);

typedef KfLightNNGL KfLightHandle;
typedef int32_t KfLightSlot; // 0 to 10

constexpr int KF_LIGHT_SLOT_COUNT = 11;

struct KfLightParam {
    KfLightNNGL light[KF_LIGHT_SLOT_COUNT];
    uint32_t light_switch[KF_LIGHT_SLOT_COUNT]; // 1 on, anything else off
};
static_assert(sizeof(KfLightParam) == 1100);

extern uint32_t _kf_system_context;
extern KfSystemParam _kf_system_param;
extern KfLightParam _kf_light_param;

void KfInitContext();
void KfFinishContext();
void KfInitSystemContext();
void KfFinishSystemContext();
void KfInitLightContext();
void KfFinishLightContext();
void KfValidateContext(uint32_t type);
void KfInvalidateContext(uint32_t type);
void KfInvalidateAllContext();
int KfCheckContextValid(uint32_t type);
void KfSendContext();
void KfSendContextSystem();
void KfSendContextSystemFog();
void KfSendContextLight();
uint32_t* KfGetSystemContext();
KfSystemParam* KfGetSystemParam();
KfLightParam* KfGetLightParam();

// System context setters.
void KfSetFogEnable();
void KfSetFogDisable();
void KfSetFogColorRGB(uint8_t r, uint8_t g, uint8_t b);
void KfSetFogColor(const KfColorNNGL* c);
void KfSetFogParam(float a, float b, float c, float d);
void KfSetZBufferMask(int store, int mask);
void KfSetZBufferMaskAll(int m0, int m1, int m2);
void KfSetZBufferTestAll(int t0, int t1, int t2);
void KfSetTextureScroll(float u, float v);
void KfSetTextureLayerScroll(int layer, float u, float v);
void KfSetStencilTestType(uint32_t type);
void KfSetStencilOpType(uint32_t type);
void KfSetStencilMask(uint32_t mask);
void KfSetMaterialCallBack(KfMaterialCallBack callback);
void KfSetTextureLODBias(float bias);
void KfSetTextureDisable(uint64_t mask);
void KfSetShaderUserProfile(uint32_t profile);
void KfSetUser4ReflectVector(const KfVectorNNGL* v);

// Settings the renderer has no use for: accepted and dropped.
void KfSetAlphaThreshold(int threshold);
void KfSetColorMask(uint32_t mask);
void KfSetAlphaMask(uint32_t mask);
void KfSetColorMaskRGBA(int r, int g, int b, int a);
void KfSetFrameBufferMask(uint32_t mask);
void KfSetEdgeAntialias(int on);
void KfSetDrawControlMode(int mode);
void KfSetForceDrawControl(int mode);
void KfSetPrimitiveSize(float size);
void KfEnableViewClipping();
void KfDisableViewClipping();
void KfSetViewClipping(int on);
int KfGetViewClipping(); // always 1
void KfEnableFragmentPhong();
void KfDisableFragmentPhong();
void KfSetFragmentPhong(int on);
int KfGetFragmentPhong(); // always 0

// Light context.
void KfSetLight(KfLightSlot slot, const KfLightHandle* handle);
void KfSetLightSwitch(KfLightSlot slot, uint32_t on);
uint32_t KfGetLightSwitch(KfLightSlot slot);

// The library's start and end, called by the graphics framework.
int KfInitSystem();
void KfFinishSystem();
