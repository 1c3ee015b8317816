// The game's cell-sprite player: the library player plus what drawing a scene with
// the framework needs (the crop table's texture, colour scales, flips, a blend
// override, a start delay, a draw priority turned into a depth, a queued next
// animation bank and per-cast texture replacements); and the game's crop table,
// which carries the texture its crops cut from.
#pragma once

#include <cstddef>

#include "cellsprite/CellSpritePlayer.h"

class HyTexture;
class HyTextureSurface;
struct KfMatrixNNGL;

class CCsTextureCrops : public CellSprite::CTexCrops {
public:
    explicit CCsTextureCrops(void* block);
    // A block of which `length` bytes are present; a refused block leaves the table empty.
    CCsTextureCrops(const void* block, size_t length);
    ~CCsTextureCrops() override;

    HyTexture* m_texture = nullptr; // owned by its data bank; set by the owner
};

struct CsTextureOverride {
    int cast; // -1: the record is free
    HyTextureSurface* surface;
    int keepVertical;   // acts like face flag 0x800 on the cast's texture coordinates
    int keepHorizontal; // acts like face flag 0x400
};

class CCsPlayer : public CellSprite::CSpritePlayer {
public:
    CCsPlayer();
    ~CCsPlayer() override;

    int Initialize(CCsTextureCrops* crops, CellSprite::CScene* scene, unsigned int loop, float speed, int priority);
    void SetCsTextures(CCsTextureCrops* crops);
    void SetCsScene(CellSprite::CScene* scene);
    // -1 without a scene or when the scene lacks the current bank.
    int GetEndFrame() const;
    // Advances by the frame step times `rate`, after the start delay has run out.
    void NextFrameSkip(float rate);
    int SetNextAnimBank(int bank);
    void Draw(KfMatrixNNGL* m);
    void _DrawProcess(unsigned int in3D, KfMatrixNNGL* m);

    int m_flipX, m_flipY;
    float m_colorScale[4]; // r, g, b, a
    int m_blendMode;
    int m_blendOverride;
    int m_playing;
    int m_visible;
    float m_startDelay;
    int m_priority;
    int m_nextAnimBank;
    CCsTextureCrops* m_crops;
    CellSprite::CScene* m_scene;
    CsTextureOverride m_override[4];
};
