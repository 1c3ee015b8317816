// Cell-sprite essences: a scene ("SCNE" section) or a texture-crop table ("TEXC")
// built from a "DBLK" chunk, owned by the essence, for cell-sprite spangles.
#pragma once

#include <cstddef>

#include <cstdint>

#include "nn/SpkEssence.h"

namespace CellSprite {
class CScene;
}
class CCsTextureCropsSP;
class SpkEssenceServer;
class SpkSpangleServer;

constexpr uint32_t SPK_TAG_ESSENCE_CS_SCENE = SpkMakeTag("SCNE");
constexpr uint32_t SPK_TAG_ESSENCE_CS_CROPS = SpkMakeTag("TEXC");
constexpr uint32_t SPK_ID_DBLK = 0x44424C4Bu;

class SpkEssenceCellSpriteCSA : public SpkEssenceBase {
public:
    SpkEssenceCellSpriteCSA() = default;
    ~SpkEssenceCellSpriteCSA() override;

    unsigned int GetMatchingId() override;
    // Builds the scene from the chunk's block; 1 also when the block was refused and
    // the scene stays empty. The first form trusts the chunk's own size; the second
    // takes the bytes readable at the chunk (the item's length in its container) and
    // refuses a chunk whose size reaches past them.
    int AttachChunkData(SpChunk* chunk) override;
    int AttachChunkData(SpChunk* chunk, size_t readable);

    void* m_unused = nullptr;
    CellSprite::CScene* m_scene = nullptr;
};

class SpkEssenceCellSpriteCSC : public SpkEssenceBase {
public:
    SpkEssenceCellSpriteCSC() = default;
    ~SpkEssenceCellSpriteCSC() override;

    unsigned int GetMatchingId() override;
    // As the scene's.
    int AttachChunkData(SpChunk* chunk) override;
    int AttachChunkData(SpChunk* chunk, size_t readable);

    void* m_unused = nullptr;
    CCsTextureCropsSP* m_crops = nullptr;
};

// The "DBLK" factory: a new essence by the block's section tag, null for another
// section, a chunk too short to hold one, or an exhausted heap.
SpkEssenceBase* SetUpNNCellSpriteInstance(SpChunk* chunk);
unsigned int GetNNCellSpriteInstanceId();

// Registers the "DBLK" factory and spangle kind 4, for the game's start-up of the
// layer (after SpkSetupCorvennaVMLSystem). Either server may be null. 1.
int SpkSetupCellSpriteSystem(SpkEssenceServer* essences, SpkSpangleServer* spangles);
