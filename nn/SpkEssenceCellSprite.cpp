#include "nn/SpkEssenceCellSprite.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "cellsprite/CellSpriteScene.h"
#include "nn/SpkCellSprite.h"
#include "nn/SpkServer.h"

namespace {

// The block at the chunk's data offset and the chunk's bytes from there; null when
// the offset leaves the chunk, or when the chunk's head (its own size) reaches past
// the `readable` bytes that are really there.
const uint8_t* ChunkBlock(SpChunk* chunk, size_t* length, size_t readable = SIZE_MAX)
{
    if (!chunk || readable < sizeof(SpChunk) || uint64_t(chunk->size) + 8 > readable)
        return nullptr;
    uint32_t n = 0;
    const void* block = _spkChunkData(chunk, &n);
    *length = n;
    return static_cast<const uint8_t*>(block);
}

// Replaces what the essence holds by an object built from the chunk's block (an empty
// one when the block was refused). The ordinary allocator: the objects are the
// cell-sprite library's.
template <class T>
void Rebuild(T*& held, SpChunk* chunk, size_t readable)
{
    delete held;
    size_t length = 0;
    const uint8_t* block = ChunkBlock(chunk, &length, readable);
    held = block ? new (std::nothrow) T(block, length) : new (std::nothrow) T;
}

} // namespace

SpkEssenceCellSpriteCSA::~SpkEssenceCellSpriteCSA() { delete m_scene; }

unsigned int SpkEssenceCellSpriteCSA::GetMatchingId() { return 0x53434E45u; }

int SpkEssenceCellSpriteCSA::AttachChunkData(SpChunk* chunk) { return AttachChunkData(chunk, SIZE_MAX); }

int SpkEssenceCellSpriteCSA::AttachChunkData(SpChunk* chunk, size_t readable)
{
    m_tag = SPK_TAG_ESSENCE_CS_SCENE;
    Rebuild(m_scene, chunk, readable);
    return 1;
}

SpkEssenceCellSpriteCSC::~SpkEssenceCellSpriteCSC() { delete m_crops; }

unsigned int SpkEssenceCellSpriteCSC::GetMatchingId() { return 0x54455843u; }

int SpkEssenceCellSpriteCSC::AttachChunkData(SpChunk* chunk) { return AttachChunkData(chunk, SIZE_MAX); }

int SpkEssenceCellSpriteCSC::AttachChunkData(SpChunk* chunk, size_t readable)
{
    m_tag = SPK_TAG_ESSENCE_CS_CROPS;
    Rebuild(m_crops, chunk, readable);
    return 1;
}

SpkEssenceBase* SetUpNNCellSpriteInstance(SpChunk* chunk)
{
    size_t length = 0;
    const uint8_t* block = ChunkBlock(chunk, &length);
    if (!block || length < 8)
        return nullptr;
    uint32_t section;
    std::memcpy(&section, block + 4, 4);
    if (section == SPK_TAG_ESSENCE_CS_SCENE)
        return new SpkEssenceCellSpriteCSA;
    if (section == SPK_TAG_ESSENCE_CS_CROPS)
        return new SpkEssenceCellSpriteCSC;
    return nullptr;
}

unsigned int GetNNCellSpriteInstanceId() { return SPK_ID_DBLK; }

int SpkSetupCellSpriteSystem(SpkEssenceServer* essences, SpkSpangleServer* spangles)
{
    if (essences)
        essences->AttachEssence(SetUpNNCellSpriteInstance, GetNNCellSpriteInstanceId);
    if (spangles)
        spangles->AttachSpangle(SpangleCellSprite::SetUp, SpangleCellSprite::GetId);
    return 1;
}
