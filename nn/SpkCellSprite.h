// Cell sprites in the spangle layer: the crop table that also carries its texture
// list, the spangle-side players that add colour, flips, blend mode and queued bank
// changes to the cell-sprite player and draw its queue as screen quads, and the
// spangle (kind 4) that builds a player once it holds a scene, a crop table and a
// texture essence.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cellsprite/CellSpritePlayer.h"
#include "cellsprite/CellSpriteScene.h"
#include "cellsprite/CellSpriteTexCrops.h"
#include "nn/SpkSpangleBase.h"

struct _NNS_TEXLIST;

struct SpColorRealEx {
    float r, g, b, a;
};

class CCsTextureCropsSP : public CellSprite::CTexCrops {
public:
    CCsTextureCropsSP() = default;
    explicit CCsTextureCropsSP(void* block) : CTexCrops(block) {}
    CCsTextureCropsSP(const void* block, size_t byteLength) : CTexCrops(block, byteLength) {}

    void SetTexture(void* list) { m_texList = static_cast<_NNS_TEXLIST*>(list); }
    void* GetTexture() const { return m_texList; }

    _NNS_TEXLIST* m_texList = nullptr; // not owned
};

struct _csTextureExchange {
    int32_t cell;
    void* texture;
    uint32_t a, b;
};

class CCsPlayerSP : public CellSprite::CSpritePlayer {
public:
    CCsPlayerSP();
    ~CCsPlayerSP() override = default;

    // Answers the queue count drawn.
    virtual int _DrawProcess(unsigned int mode, SpMatrix* world);

    int Initialize(CCsTextureCropsSP* textures, CellSprite::CScene* scene, unsigned int loop, float speed,
                   int priority);
    void SetCsTextures(CCsTextureCropsSP* textures);
    void SetCsScene(CellSprite::CScene* scene);
    int Draw(SpMatrix* world) { return _DrawProcess(0, world); }
    int Draw3D(SpMatrix* world) { return _DrawProcess(1, world); }

    void NextFrameSkip(float step);
    void SetNextAnimBank(int bank);
    int GetNextAnimBank() const { return m_nextAnimBank; }
    void CancelNextAnimBank() { m_nextAnimBank = -1; }
    void SkipAnimation();
    // The current bank's end frame; -1 without a scene or bank.
    int GetEndFrame() const;

    void SetColor(const SpColorRealEx* c) { m_r = c->r, m_g = c->g, m_b = c->b, m_a = c->a; }
    void GetColor(SpColorRealEx* c) const { *c = {m_r, m_g, m_b, m_a}; }
    void SetColorR(float v) { m_r = v; }
    void SetColorG(float v) { m_g = v; }
    void SetColorB(float v) { m_b = v; }
    void SetColorA(float v) { m_a = v; }
    float GetColorR() const { return m_r; }
    float GetColorG() const { return m_g; }
    float GetColorB() const { return m_b; }
    float GetColorA() const { return m_a; }
    void SetPriority(int p) { m_priority = p; }
    int GetPriority() const { return m_priority; }
    void SetBlendMode(unsigned int m) { m_blendMode = m; }
    unsigned int GetBlendMode() const { return m_blendMode; }
    void SetFlipH(unsigned int f) { m_flipH = f; }
    void SetFlipV(unsigned int f) { m_flipV = f; }
    unsigned int GetFlipH() const { return m_flipH; }
    unsigned int GetFlipV() const { return m_flipV; }
    void SetControlFlag(unsigned int bits) { m_controlFlags |= bits; }
    void ResetControlFlag(unsigned int bits) { m_controlFlags &= ~bits; }
    unsigned int GetControlFlag() const { return m_controlFlags; }

    // Slots outside 0..3 are ignored.
    void RegistTextureExchange(int slot, int cell, void* texture, unsigned int a, unsigned int b);
    void CancelTextureExchange(int slot);

    uint32_t m_flipH;
    uint32_t m_flipV;
    float m_r, m_g, m_b, m_a;
    uint32_t m_blendMode;
    uint32_t m_controlFlags; // 1: m_blendMode in place of the faces' draw flags
    int32_t m_priority;
    int32_t m_nextAnimBank;
    CCsTextureCropsSP* m_textures;
    CellSprite::CScene* m_scene;
    _csTextureExchange m_textureExchange[4];
};

constexpr uint32_t CS_CONTROL_BLEND_MODE = 1;

class CCsPlayerNN : public CCsPlayerSP {
public:
    int _DrawProcess(unsigned int mode, SpMatrix* world) override;
};

// out.xyz = the 3 x 3 part of m (rows 0..2 read across) times in.xyz (out's own
// when in is null); out.w untouched.
void _MatrixCalcVector(SpVector* out, const SpMatrix* m, SpVector* in);

class SpangleCellSprite : public SpkSpangleBase {
public:
    SpangleCellSprite() = default;
    ~SpangleCellSprite() override;

    static SpkSpangleBase* SetUp();
    static unsigned int GetId() { return 4; }

    int AttachResource(SpkEssenceBase* essence) override;
    void ServerDraw(unsigned char pass) override;
    void SetMotionFrame(float frame) override;
    void SetMotionFrame(unsigned int index, float frame) override;
    void SetCellSpriteActionNo(unsigned int action) override;
    float GetCellSpriteMotionMaxFrame() override;

    CCsPlayerNN* m_player = nullptr;
    CCsTextureCropsSP* m_table = nullptr;
    CellSprite::CScene* m_scene = nullptr;
};
