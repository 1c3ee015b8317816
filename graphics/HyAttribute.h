// The draw state every queued entry carries. The render environment applies it in
// three groups (common, model, primitive) and remembers the last attribute of each
// group, so that a run of entries sharing one attribute sets GL and the model
// renderer only once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kf_varn/KfContext.h"
#include "kf_varn/KfTypes.h"

// Control word bits.
constexpr uint32_t HY_ATTR_DIFFUSE_REPLACE = 0x1;
constexpr uint32_t HY_ATTR_DIFFUSE_ADD = 0x2;
constexpr uint32_t HY_ATTR_BLEND_MODEL = 0x4;
constexpr uint32_t HY_ATTR_ALPHA_MULTIPLY = 0x8;
constexpr uint32_t HY_ATTR_DRAW_0x80 = 0x10;
constexpr uint32_t HY_ATTR_AMBIENT_BLACK = 0x20;
constexpr uint32_t HY_ATTR_FOG = 0x40;
constexpr uint32_t HY_ATTR_MODEL_TRANSLATION = 0x100;
constexpr uint32_t HY_ATTR_MODEL_ROTATION = 0x200;
constexpr uint32_t HY_ATTR_NO_CAMERA = 0x800;
constexpr uint32_t HY_ATTR_FACE_X = 0x1000;
constexpr uint32_t HY_ATTR_FACE_Y = 0x2000;
constexpr uint32_t HY_ATTR_FACE_Z = 0x4000;
constexpr uint32_t HY_ATTR_AMBIENT_REPLACE = 0x10000000;
constexpr uint32_t HY_ATTR_AMBIENT_ADD = 0x20000000;
constexpr uint32_t HY_ATTR_NO_FRAGMENT_LIGHT = 0x200000;

constexpr uint16_t HY_ATTR_LAYER_DEFAULT = 127;

struct HyAttribute {
    float color[3];
    float alpha;
    uint32_t control;
    uint32_t word0[2];
    float lineWidth;
    int32_t word1;
    float fogFar;
    float fogNear;
    float fogParam3;
    float fogParam4;
    int32_t fogColor; // 0xRRGGBB
    float float0[2];
    uint16_t layer;
    uint8_t depthMask[3]; // the third also drives translucent depth writes
    uint8_t depthTest[3]; // the third also drives the translucent depth function
    uint32_t word2;
    float polygonOffsetFactor;
    float polygonOffsetUnits;
    uint8_t blendMode;
    uint8_t textureByte; // bits 3 to 5: primitive texture clamp mode
    uint8_t pad[2];
    uint32_t stencilTestType;
    uint32_t stencilOpType;
    uint32_t stencilMask;
    KfMaterialCallBack materialCallback;
    float textureLODBias;
    uint64_t textureDisable;
    uint32_t shaderUserProfile;
    KfVectorNNGL userReflect;

    HyAttribute();

    void _setControl(unsigned keep, unsigned set) { control = (control & keep) | set; }

    // Common group.
    void _setupFogMode() const;
    void _setupBufferMode() const;
    void _setupStencil() const;
    void _setupMaterialCallBack() const;
    void _setupTextureLODBias() const;
    void _setupTextureDisable() const;
    void _setupShaderUserProfile() const;
    void _setupUser4ReflectVector() const;
    // Model group.
    void _setupTextureMode() const {}
    void _setupBlendModeModel() const;
    void _setupControlModel() const;
    // Primitive group.
    void _setupTextureModePrimitive() const {}
    void _setupBlendModePrimitive() const;
    void _setupParameterPrimitive() const;

    // The draw-flag value the control word stands for, and the overrides it sets on
    // the way (colour, ambient and alpha).
    uint64_t _controlDrawFlag() const;
};
static_assert(offsetof(HyAttribute, layer) == 64);
static_assert(offsetof(HyAttribute, polygonOffsetFactor) == 76);

// How often each group was applied since start: common, model, primitive. Tests read
// it to see the caches at work.
extern uint32_t _hy_attribute_setup_count[3];
