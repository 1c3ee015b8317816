// Immediate primitives: one queued entry of the current render environment, filled
// between HyPrimitiveBegin and HyPrimitiveEnd with state and vertex arrays. Every
// vertex array becomes a unit holding its own copy of the vertices in the frame
// vertex pool (colour already in the renderer's RGBA order); a state value that
// really changes after the first unit starts a state-only unit. Units, vertices and
// the work live in frame data and are dropped wholesale at the frame's end.
//
// Every call answers 1 on success and 0 on failure; calls other than Begin made with
// no entry open answer 0 and change nothing.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"

class HyEnv;
class HyTexture;
class HyTextureSurface;
class HyTextureUnit;
class HyLightPack;
struct HyAttribute;
struct HyEnvEntry;

constexpr int HY_PRIMITIVE_STAGES = 8;
constexpr int HY_PRIMITIVE_INT_UNIFORMS = 4;
constexpr int HY_PRIMITIVE_FLOAT_UNIFORMS = 32;

// What a GLSL-drawn unit uses: the program, its sampler, and up to 4 integer and 32
// float uniforms.
struct HyPrimitiveShader {
    int32_t program;
    int32_t samplerLocation;
    int32_t intCount;
    int32_t intLocation[HY_PRIMITIVE_INT_UNIFORMS];
    int32_t intValue[HY_PRIMITIVE_INT_UNIFORMS];
    int32_t floatCount;
    int32_t floatLocation[HY_PRIMITIVE_FLOAT_UNIFORMS];
    float floatValue[HY_PRIMITIVE_FLOAT_UNIFORMS];
};
static_assert(sizeof(HyPrimitiveShader) == 4 * (3 + 8 + 1 + 64));

// Program, sampler, locations and integer values -1, float values -1.0, counts 0.
void HyPrimitiveShaderDefault(HyPrimitiveShader* shader);

struct HyPrimitiveTextureState {
    HyTextureUnit* main;
    HyTextureUnit* stage[HY_PRIMITIVE_STAGES];
    int32_t stageCount; // -1: no multitexture
};
static_assert(sizeof(HyPrimitiveTextureState) == 10 * sizeof(void*));

struct HyPrimitiveEntryUnit {
    void* vertices; // null: a state-only unit
    int32_t count;
    int32_t stripLength;
    int32_t blendMode;
    KfMatrixNNGL model;
    HyPrimitiveEntryUnit* next;
    HyPrimitiveTextureState texture;
    int32_t type;
    uint32_t translucent;
    int32_t clampMode;
    HyPrimitiveShader shader;
};

struct HyPrimitiveWork {
    int32_t complete;
    HyPrimitiveEntryUnit* first;
    HyAttribute* attribute;
    HyLightPack* lightPack;
    HyPrimitiveTextureState texture;
    int32_t type;
    uint32_t translucent;
    int32_t blendMode;
    int32_t clampMode;
    HyPrimitiveShader shader;
};

// Pool vertices: the given records with the colour rotated left by 8 bits.
struct HyPrimitivePoolTexture {
    float x, y, z;
    uint32_t rgba;
    float u, v;
};
struct HyPrimitivePoolPolygon {
    float x, y, z;
    uint32_t rgba;
};
static_assert(sizeof(HyPrimitivePoolTexture) == 24 && sizeof(HyPrimitivePoolPolygon) == 16);

inline uint32_t HyPrimitiveRotateColor(uint32_t argb) { return argb << 8 | argb >> 24; }

// The library's state, reset at the framework's start and end.
extern int _hy_prim_begin;
extern HyPrimitiveWork* _hy_prim_current_work;
extern HyPrimitiveEntryUnit* _hy_prim_last_unit;

int _hyPrimitiveLowOpenLibrary();
int _hyPrimitiveLowCloseLibrary();

int HyPrimitiveBegin();
int HyPrimitiveEnd();
int HyPrimitiveSetType(KfPrimitiveType type, unsigned int translucent);
int HyPrimitiveSetTexture(HyTexture* texture, int i);
int HyPrimitiveSetTextureSurface(HyTextureSurface* surface);
int HyPrimitiveSetTextureSurfaceMulti(HyTextureSurface* surface, int stage);
int HyPrimitiveSetTextureMultiNum(int count);
int HyPrimitiveSetBlendMode(KfBlendMode mode);
int HyPrimitiveSetTextureClampMode(KfTextureClampMode mode);
int HyPrimitiveSetShader(const HyPrimitiveShader* shader);
int HyPrimitiveSetTextureFilterMode();
int HyPrimitiveSetTextureVertex(const KfTextureVertex* v, int count, int stripLength);
int HyPrimitiveSetTextureVertex(const KfTextureVertex* v, int count, int stripLength, const KfMatrixNNGL* matrix);
int HyPrimitiveSetPolygonVertex(const KfPolygonVertex* v, int count, int stripLength);
int HyPrimitiveSetPolygonVertex(const KfPolygonVertex* v, int count, int stripLength, const KfMatrixNNGL* matrix);

// Entry points kept for callers of the wider interface: they take their arguments,
// do nothing and answer 1.
int HyPrimitiveSetParticleVertex(const void* v, int count);
int HyPrimitiveSetParticleVertex(const void* v, int count, const KfMatrixNNGL* matrix);
int HyPrimitiveSetVector(const KfVectorNNGL* v, int count, int stripLength);
int HyPrimitiveSetVector(const KfVectorNNGL* v, int count, int stripLength, const KfMatrixNNGL* matrix);
int HyPrimitiveSetTextureNormalVertex(const void* v, int count, int stripLength);
int HyPrimitiveSetTextureNormalVertex(const void* v, int count, int stripLength, const KfMatrixNNGL* matrix);
int HyPrimitiveSetPolygonNormalVertex(const void* v, int count, int stripLength);
int HyPrimitiveSetPolygonNormalVertex(const void* v, int count, int stripLength, const KfMatrixNNGL* matrix);
int HyPrimitiveSetSprite(const void* sprite);
int HyPrimitiveBeginTextureVertex(int stripLength);
int HyPrimitiveBeginPolygonVertex(int stripLength);
int HyPrimitiveBeginParticleVertex(int stripLength);
int HyPrimitiveBeginTextureNormalVertex(int stripLength);
int HyPrimitiveBeginPolygonNormalVertex(int stripLength);
int HyPrimitiveEndTextureVertex();
int HyPrimitiveEndPolygonVertex();
int HyPrimitiveEndParticleVertex();
int HyPrimitiveEndTextureNormalVertex();
int HyPrimitiveEndPolygonNormalVertex();
int HyPrimitiveStoreTextureVertex(const KfTextureVertex* v);
int HyPrimitiveStoreTextureVertex(const KfTextureVertex* v, const KfMatrixNNGL* matrix);
int HyPrimitiveStorePolygonVertex(const KfPolygonVertex* v);
int HyPrimitiveStorePolygonVertex(const KfPolygonVertex* v, const KfMatrixNNGL* matrix);
int HyPrimitiveStoreParticleVertex(const void* v);
int HyPrimitiveStoreParticleVertex(const void* v, const KfMatrixNNGL* matrix);
int HyPrimitiveStoreTextureNormalVertex(const void* v);
int HyPrimitiveStoreTextureNormalVertex(const void* v, const KfMatrixNNGL* matrix);
int HyPrimitiveStorePolygonNormalVertex(const void* v);
int HyPrimitiveStorePolygonNormalVertex(const void* v, const KfMatrixNNGL* matrix);

// The queued entry's draw callback: the attribute and lights, then every unit of a
// complete entry that belongs to the current sub-pass.
int _hyDrawPrimitive(HyEnvEntry* entry, HyEnv* env);
// One unit with the entry's model-view matrix (its texture already bound).
void _drawPrimitiveUnit(const HyPrimitiveEntryUnit* unit, const KfMatrixNNGL* modelView);
// The view-space point the current projection puts on pixel (x, y) at depth z.
void _hyPrimitive2DPosition(float x, float y, float z, float out[3]);
