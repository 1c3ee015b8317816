// The game's own spangles for its effect modules: draw nodes that, at their turn in
// the sorted draw order, copy a part of the frame buffer into a spangle buffer's
// texture, force the renderer's light to the character light, or call back the
// module that owns them; and a texture essence holding a private copy of a texture
// list, so that one entry can be replaced without touching the shared list.
#pragma once

#include <cstdint>

#include "nn/SpkEssenceTexture.h"
#include "nn/SpkMath.h"
#include "nn/SpkSpangleBase.h"

struct NNS_OBJECT;
struct _NNS_TEXLIST;

// The node's layer byte (its pass flags): drawn only in the opaque pass, or only in
// the translucent one.
constexpr uint8_t SPK_GAME_LAYER_OPAQUE = SPK_PASS_NEVER_TRANSLUCENT;
constexpr uint8_t SPK_GAME_LAYER_TRANSLUCENT = SPK_PASS_NEVER_OPAQUE;

// The texture list registered under a spangle buffer id as a texture kind (words 1 to
// 3), when it has a first texture.
_NNS_TEXLIST* SpkGameBufferTexList(int buffer);

// Binds the list's first texture and copies the w x h pixels at window (0, 0) into it
// at (0, 0); 2-D texturing is on only for the copy.
void CopyTextureX(_NNS_TEXLIST* texlist, int w, int h);

class SpkSpangleCopyTexture : public SpkSpangleBase {
public:
    SpkSpangleCopyTexture();

    int AttachResource(SpkEssenceBase*) override { return 0; }
    using SpkSpangleBase::GetDistanceToCamera;
    // Both keys place the node by its sort mode and give it that mode's look.
    float GetDistanceToCamera(SpkCamera* camera) override;
    float GetZDistanceToCamera(SpkCamera* camera) override;
    void ServerDraw(unsigned char pass) override;

    void SetCopyParam(int buffer, int kind, float scale, int sortMode, float sortOffset, int width, int height);
    // Window position of the node's origin under the current environment's camera and
    // projection; with extents asked, the largest distances of the unit cube's
    // corners from it (1,000,000 each when the cube straddles depth 0). 1 when the
    // origin or a corner has a negative normalised depth.
    int CalcProjection(const SpMatrix* m, float* x, float* y, float* extentX, float* extentY);
    // Window position (x, y), normalised depth z and clip w of `in` (w taken as 1)
    // under the column-major matrix, on the current environment's screen.
    static SpVector* SpVectorProjection(SpVector* out, const float m[16], const SpVector* in);
    // The rectangle clipped to 0 .. width and 0 .. height, copied from the same place
    // of the viewport into the list's first texture; 1 when a copy was made.
    int CopyTexture(void* texlist, int x, int y, int w, int h);

    int m_buffer;
    int m_kind;   // 0 fixed rectangle, 1 projected extent, 2 square around the projected origin
    float m_scale;
    int m_width;
    int m_height;
    int m_sortMode;
    float m_sortOffset;

private:
    float Place(float distance);
};

class SpkSpangleForceLight : public SpkSpangleBase {
public:
    SpkSpangleForceLight();

    int AttachResource(SpkEssenceBase*) override { return 0; }
    using SpkSpangleBase::GetDistanceToCamera;
    float GetDistanceToCamera(SpkCamera* camera) override;
    float GetZDistanceToCamera(SpkCamera* camera) override;
    void ServerExec() override {}
    // Ambient colour and light 0 of the renderer from the light manager's character
    // light (scene 2); nothing without the manager.
    void ServerDraw(unsigned char pass) override;

    int32_t m_pass;        // 8 or 4, as the layer byte
    NNS_OBJECT* m_model;   // the drawable's model the node goes with, or null
};

// What a post-effect node calls at its turn.
class SpkPostEffectOwner {
public:
    virtual void DrawSpangleCall(SpMatrix* matrix) = 0;

protected:
    ~SpkPostEffectOwner() = default;
};

class SpkSpanglePostEffect : public SpkSpangleBase {
public:
    SpkSpanglePostEffect();

    int AttachResource(SpkEssenceBase*) override { return 0; }
    using SpkSpangleBase::GetDistanceToCamera;
    float GetDistanceToCamera(SpkCamera* camera) override;
    void ServerDraw(unsigned char pass) override;

    SpkPostEffectOwner* m_owner;
};

// A private copy of a texture essence's list: the records (which name the source's
// GL textures) and the two size tables, all on the layer heap. The GL textures stay
// the source's and are never deleted here.
class SpkEssenceTextureSwap : public SpkEssenceTextureBase {
public:
    SpkEssenceTextureSwap() = default;
    ~SpkEssenceTextureSwap() override;

    // The copy of the source's list; false, holding nothing, without memory or for
    // a source without a list.
    bool CopyFrom(const SpkEssenceTextureBase* source);
};
