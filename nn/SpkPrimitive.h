// The primitive drawer: textured and coloured strips, particles, screen-space quads
// and line segments for effects, with a small cache of the primitive kind, texture,
// blend mode and attribute bits so that consecutive primitives do not send the same
// state again. And the primitive spangle, which collects the entries effects queue
// during a frame and draws them, after its own textured leaf quad, in ServerDraw.
#pragma once

#include <cstdint>

#include "nn/SpkMath.h"
#include "nn/SpkSpangleBase.h"

class SpkEssenceBase;
class SpkEnv;
struct _NNS_TEXLIST;

struct _spkPrimitivePolygon {
    float x, y, z;
    uint32_t color; // red in the top byte, alpha in the low one
    float u, v;
};
static_assert(sizeof(_spkPrimitivePolygon) == 24);

struct _spkPrimitiveParticle {
    float x, y, z;
    uint32_t color;
    float width, height;
    float ua, va, ub, vb;
    int32_t rotation; // 16-bit angle units
    uint32_t surface; // the emitter's texture surface; the drawer does not read it
};
static_assert(sizeof(_spkPrimitiveParticle) == 48);

struct _spkPrimitivePoint {
    float x, y, z;
};
static_assert(sizeof(_spkPrimitivePoint) == 12);

struct _spkPrimEntryTex3D {
    _spkPrimitivePolygon* vertices;
    uint32_t count;
    uint32_t perStrip; // 0: one strip of all vertices
    int32_t unread;    // never read by the drawer: -1 from the emitters, the surface from the thunder
};
struct _spkPrimEntryParticle {
    _spkPrimitiveParticle* particles;
    uint32_t count;
};
struct _spkPrimEntryTex2D {
    _spkPrimitivePolygon* vertices;
    uint32_t count;
    uint32_t reserved;
    int32_t texture; // -1: the spangle's surface number
    uint32_t useWorld;
};
static_assert(sizeof(_spkPrimEntryTex3D) == 16 && sizeof(_spkPrimEntryParticle) == 8 &&
              sizeof(_spkPrimEntryTex2D) == 20);

// Primitive kinds.
constexpr uint8_t SPK_PRIM_3D_STRIP = 0;
constexpr uint8_t SPK_PRIM_3D_PARTICLE = 1;
constexpr uint8_t SPK_PRIM_2D_TEXTURED = 2;
constexpr uint8_t SPK_PRIM_2D_COLORED = 6;
constexpr uint8_t SPK_PRIM_NONE = 10;

// Attribute bits (a spangle's draw flags are handed over as they are).
constexpr uint32_t SPK_PRIM_ATTR_NO_ALPHA_WRITE = 0x04;
constexpr uint32_t SPK_PRIM_ATTR_NO_DEPTH_WRITE = 0x10;
constexpr uint32_t SPK_PRIM_ATTR_NO_DEPTH_TEST = 0x40;

// Blend modes: normal, additive, subtractive; other values leave the blend alone.
constexpr uint32_t SPK_PRIM_BLEND_NORMAL = 3;
constexpr uint32_t SPK_PRIM_BLEND_ADD = 4;
constexpr uint32_t SPK_PRIM_BLEND_SUB = 5;

// The drawer's cache.
struct _spkPrimitiveState {
    uint8_t kind;
    uint8_t changed;
    uint32_t attributes;
    int32_t savedFog;
    SpkEssenceBase* texture;
    int32_t textureNumber;
    uint32_t blendMode;
    uint32_t objectDrawn; // a model was drawn since the last set-up
};
extern _spkPrimitiveState _gSpkPrimitive;

// The texture list of a texture essence ("TEX " tag: the list is the first field after
// the essence base); null for other essences and for null.
_NNS_TEXLIST* _spkEssenceTextureList(SpkEssenceBase* essence);

void SpkPrimitiveSetType(unsigned char kind);
void SpkPrimitiveBegin(unsigned int attributes);
void SpkPrimitiveEnd();
void SpkPrimitiveSetUpTexture(SpkEssenceBase* essence, unsigned int number, int, int);
void SpkPrimitiveSetUpBlendMode(unsigned int mode);
int SpkPrimitiveCleanup();
void SpkPrimitiveCleanup2(unsigned int);
void SpkPopCurrentTexParameter();
void SpkPrimitiveSetUpAlphaMaskMode(unsigned int alphaWrite);

// 3D drawers do nothing while the current environment draws a shadow map; all do
// nothing without a current environment.
void SpkPrimitiveDrawPolygonStrip(_spkPrimitivePolygon* v, unsigned int count, SpMatrix* m);
void SpkPrimitiveDrawPolygonStrip(_spkPrimitivePolygon* v, unsigned int count, unsigned int perStrip, SpMatrix* m);
void SpkPrimitiveDrawParticle(_spkPrimitiveParticle* p, unsigned int count, SpMatrix* m);
void SpkPrimitiveDrawTexturePolygonStrip2D(_spkPrimitivePolygon* v, unsigned int count, SpMatrix* m);
void SpkPrimitiveDrawTexturePolygonStrip2D(_spkPrimitivePolygon* v, unsigned int count, unsigned int group,
                                           SpMatrix* m);
void SpkPrimitiveDrawPolygonStrip2D(_spkPrimitivePolygon* v, unsigned int count, SpMatrix* m);
void SpkPrimitiveDrawLineStrip(_spkPrimitivePoint* points, SpColorReal* color, unsigned int count, SpMatrix* m);

// The eye-space point at depth -1 that the environment's projection puts on screen
// pixel (px, py) (origin top left, y down).
void _spkUnprojectPixel(const SpkEnv* env, float px, float py, float out[3]);
// One triangle strip of pixel-space vertices at depth -1 under the environment's
// projection, with colours and texture coordinates.
void _spkDrawPixelStrip(const SpkEnv* env, const _spkPrimitivePolygon* v, unsigned int count);

struct _spkPrimQueueNode {
    uint32_t kind;
    void* data;
    _spkPrimQueueNode* next;
};
static_assert(sizeof(_spkPrimQueueNode) == 12);

// Queue entry kinds.
constexpr uint32_t SPK_PRIM_ENTRY_TEX3D = 0;
constexpr uint32_t SPK_PRIM_ENTRY_PARTICLE = 1;
constexpr uint32_t SPK_PRIM_ENTRY_TEX2D = 2;
constexpr uint32_t SPK_PRIM_ENTRY_2D = 3;

// Draw flags of the primitive spangle.
constexpr uint32_t SPK_DRAW_NO_LEAF = 0x20000;
constexpr uint32_t SPK_DRAW_ENTRIES_UNPLACED = 0x40000;

constexpr uint32_t SPK_TAG_SPANGLE_PRIMITIVE = SpkMakeTag("SBPM");

class SpkSpanglePrimitive : public SpkSpangleBase {
public:
    SpkSpanglePrimitive();
    ~SpkSpanglePrimitive() override;

    // 0 for null data or when no queue node could be had. The data stays the
    // caller's and must live until the spangle draws.
    int DrawPrimitiveEntry(unsigned int kind, void* data);

    int AttachResource(SpkEssenceBase* essence) override;
    void ServerDraw(unsigned char pass) override;
    float GetDistanceToCamera(SpkCamera* camera) override;
    using SpkSpangleBase::GetDistanceToCamera;
    float GetZDistanceToCamera(SpkCamera* camera) override;
    void SetUV(unsigned int stage, float u, float v) override;
    void SetUV(unsigned int stage, float ua, float va, float ub, float vb) override;
    void AddUV(unsigned int stage, float u, float v) override;
    void AddUV(unsigned int stage, float ua, float va, float ub, float vb) override;
    void* GetTexture() override;
    void SetTextureSurfaceNumber(unsigned int number) override;
    int GetTextureSurfaceNumber() override;

    void SetUpLeafPrimitive();

    virtual void DrawTexture3DPolygon(_spkPrimEntryTex3D* entry);
    virtual void DrawTexture2DPolygon(_spkPrimEntryTex2D* entry);
    virtual void DrawTextureParticle(_spkPrimEntryParticle* entry);
    virtual void Draw2DPolygon(_spkPrimEntryTex2D* entry);
    virtual void DrawLeafPolygon();

    _spkPrimQueueNode m_first;
    _spkPrimQueueNode* m_head;
    _spkPrimQueueNode* m_tail;
    SpkEssenceBase* m_texture;
    uint32_t m_surface;
    float m_ua, m_va, m_ub, m_vb;
    _spkPrimitivePolygon m_leaf[4];
    float m_halfWidth, m_halfHeight;
    int32_t m_current2DTexture;
    int32_t m_reserved3[2];
    uint32_t m_reserved4;

private:
    void PutLeafUV();
    // Kind, texture and blend for an entry; false when there is no texture to use.
    bool SetUp(uint8_t kind, int32_t texture);
    SpMatrix* EntryMatrix();
};

// Spangle kind 8.
class SpkNNSpanglePrimitive : public SpkSpanglePrimitive {
public:
    static SpkSpangleBase* SetUp();
    static unsigned int GetId() { return 8; }
};
