// The material step: every mesh set's material record turned into GL state (culling,
// lighting, fog, masks, colours, blending and tests, texture units), with a cache of
// what was sent last and global overrides that draw flags switch on.
#pragma once

#include <cstdint>

#include "nnlib/Material/nnMaterial.h"

typedef int32_t NNE_BOOL;
typedef NNE_BOOL (*NNS_MATERIAL_CALLBACK)(NNS_DRAWCALLBACK_VAL* val);

// Draw flags (low word) the material step reads.
constexpr uint32_t NND_DRAW_CULL = 0x60;
constexpr uint32_t NND_DRAW_CULL_NONE = 0x20;
constexpr uint32_t NND_DRAW_CULL_FRONT = 0x40;
constexpr uint32_t NND_DRAW_CULL_BACK = 0x60;
constexpr uint32_t NND_DRAW_NO_LIGHTING = 0x80;
constexpr uint32_t NND_DRAW_FIXED_STATE = 0x300;
constexpr uint32_t NND_DRAW_SPECULAR_BLACK = 0x400;
constexpr uint32_t NND_DRAW_NO_TEXTURES = 0x800;
constexpr uint32_t NND_DRAW_CTRL_DIFFUSE = 0x100000;
constexpr uint32_t NND_DRAW_CTRL_AMBIENT = 0x200000;
constexpr uint32_t NND_DRAW_CTRL_SPECULAR = 0x400000;
constexpr uint32_t NND_DRAW_CTRL_ALPHA = 0x800000;
constexpr uint32_t NND_DRAW_CTRL_ENVTEXMTX = 0x1000000;
constexpr uint32_t NND_DRAW_CTRL_BLEND = 0x2000000;
constexpr uint32_t NND_DRAW_CTRL_LODBIAS = 0x4000000;
constexpr uint32_t NND_DRAW_CTRL_TEXOFFSET = 0x10000000;
constexpr uint32_t NND_DRAW_SHADOWMAPS = 0x60000000;
constexpr uint32_t NND_DRAW_SHADOWMAP_ONE = 0x20000000;
constexpr uint32_t NND_DRAW_SHADOWMAP_TWO = 0x40000000;
// High word.
constexpr uint32_t NND_DRAW_HIGH_NO_COLOR_WRITE = 0x1;
constexpr uint32_t NND_DRAW_HIGH_NO_ALPHA_TEST = 0x2;
constexpr uint32_t NND_DRAW_HIGH_NO_DEPTH_WRITE = 0x4000000;

// Override modes.
constexpr int32_t NND_MATCTRL_OFF = 0;
constexpr int32_t NND_MATCTRL_REPLACE = 1;
constexpr int32_t NND_MATCTRL_ADD = 2;
constexpr int32_t NND_MATCTRL_MULTIPLY = 3;

struct NNS_MATCTRL_COLOR {
    int32_t mode;
    float rgb[3];
};
struct NNS_MATCTRL_ALPHA {
    int32_t mode;
    float alpha;
};
struct NNS_MATCTRL_ENVTEXMTX {
    int32_t mode;  // 0 eye-linear planes from the rows, else times the sphere map
    NNS_MATRIX matrix;
};
struct NNS_MATCTRL_TEXOFFSET {
    int32_t mode;
    float u, v;
};
struct NNS_MATCTRL_TEXLODBIAS {
    int32_t mode;
    float bias;
};

constexpr int NND_MATCTRL_STAGES = 8;
constexpr int NND_MATCTRL_SLOTS = 20;

extern NNS_MATCTRL_COLOR nngMatCtrlDiffuse;
extern NNS_MATCTRL_COLOR nngMatCtrlAmbient;
extern NNS_MATCTRL_COLOR nngMatCtrlSpecular;
extern NNS_MATCTRL_ALPHA nngMatCtrlAlpha;
extern NNS_MATCTRL_ENVTEXMTX nngMatCtrlEnvTexMtx;  // mode 1 and the identity at start
extern int32_t nngMatCtrlBlendMode;                // 0 alpha, 1 additive, 2 reverse-subtract
extern NNS_MATCTRL_TEXOFFSET nngMatCtrlTexOffset[NND_MATCTRL_STAGES];
extern NNS_MATCTRL_TEXOFFSET nngMatCtrlTexOffsetGL[NND_MATCTRL_SLOTS];
extern NNS_MATCTRL_TEXLODBIAS nngMatCtrlTexLodBias[NND_MATCTRL_SLOTS];

// (s, t) to (s, 1 - t).
extern const NNS_MATRIX nngEnvMtx;
extern const float nngColorWhite[4];
extern const float nngColorBlack[4];

// What was sent last: flags by value (0xFFFFFFFF none), blocks by address.
extern uint32_t nngPreMatFlag;
extern const NNS_MATERIAL_COLOR* nngpPreMatColor;
extern const NNS_MATERIAL_LOGIC* nngpPreMatLogic;

void nnSetMaterialCallback(NNS_MATERIAL_CALLBACK callback);
NNS_MATERIAL_CALLBACK nnGetMaterialCallback();
NNE_BOOL nnPutMaterial(NNS_DRAWCALLBACK_VAL* val);
NNE_BOOL nnPutMaterialCore(NNS_DRAWCALLBACK_VAL* val);
void nnInitPreviousMaterialValueGL();

void nnPutMaterialFlagGL(const NNS_DRAWCALLBACK_VAL* val, uint32_t flags);
void nnPutMaterialColorGL(uint32_t face, const NNS_DRAWCALLBACK_VAL* val,
                          const NNS_MATERIAL_COLOR* color);
void nnPutMaterialLogicGL(const NNS_DRAWCALLBACK_VAL* val, const NNS_MATERIAL_LOGIC* logic);
void nnPutMaterialTexturesGL(const NNS_DRAWCALLBACK_VAL* val, const NNS_TEXTURE_GL_DESC* textures,
                             int32_t count);
void nnPutMaterialTextureOneGL(uint32_t unit, const NNS_DRAWCALLBACK_VAL* val,
                               const NNS_TEXTURE_GL_DESC* texture);
void nnPutMaterialStdShaderTexturesGL(const NNS_DRAWCALLBACK_VAL* val,
                                      const NNS_TEXTURE_STDSHADER_DESC* textures, int32_t count);
void nnPutMaterialStdShaderTextureOneGL(uint32_t unit, const NNS_DRAWCALLBACK_VAL* val,
                                        const NNS_TEXTURE_STDSHADER_DESC* texture);

// Overrides; indexes are not range-checked (stages 0..7, slots 0..19, shadow maps 0..1).
void nnSetMaterialControlDiffuse(int32_t mode, float r, float g, float b);
void nnSetMaterialControlAmbient(int32_t mode, float r, float g, float b);
void nnSetMaterialControlSpecularGL(int32_t mode, float r, float g, float b);
void nnSetMaterialControlAlpha(int32_t mode, float alpha);
void nnSetMaterialControlEnvTexMatrix(int32_t mode, const NNS_MATRIX* m);
void nnSetMaterialControlBlendMode(int32_t mode);
void nnSetMaterialControlTextureOffset(int32_t stage, int32_t mode, float u, float v);
void nnSetMaterialControlTextureOffsetGL(int32_t slot, int32_t mode, float u, float v);
void nnSetMaterialControlTextureLodBiasGL(int32_t slot, int32_t mode, float bias);
void nnSetMaterialControlShadowMapGL(int32_t index, uint32_t texture, const NNS_MATRIX* m,
                                     float r, float g, float b);
void nnSetDualParaboloidMatrixGL(const NNS_MATRIX* m);
// Binds shadow map index on the unit; the middle argument is not read.
void nnPutMaterialTextureShadowMap(uint32_t unit, uint32_t word, int32_t index);

// Fixed state for helpers and debug drawing; texture-coordinate arrays 1 to 3 off.
void nnPutFixedMaterialGL();
void nnPutDisableTexturesGL();
