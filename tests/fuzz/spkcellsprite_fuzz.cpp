// fuzz-libs: nn mistrel cellsprite graphics system kf_varn string task hsl board nnlib platform
// Any bytes as the scene and crop blocks of two "DBLK" chunks, through the layer's
// factory, the essences' chunk reading and a cell-sprite spangle's attachments to
// its player, driven by frames and actions (no drawing: there is no GL). Every read
// must stay inside the chunk it belongs to, and end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "nn/SpkCellSprite.h"
#include "nn/SpkEssenceCellSprite.h"
#include "nn/SpkEssenceTexture.h"
#include "nnlib/Texture/nnTexList.h"

namespace {

// A chunk of exactly its length in its own heap buffer: head, then a block head
// built here unless the input is raw, then the bytes.
uint8_t* MakeChunk(const char* section, const uint8_t* data, size_t size, bool raw, int32_t skew, int32_t stated,
                   size_t* length)
{
    std::vector<uint8_t> block;
    if (!raw) {
        const int32_t declared = int32_t(size) + skew;
        const uint8_t head[16] = {'D', 'B', 'L', 'K', uint8_t(section[0]), uint8_t(section[1]),
                                  uint8_t(section[2]), uint8_t(section[3])};
        block.assign(head, head + 16);
        std::memcpy(block.data() + 12, &declared, 4);
    }
    block.insert(block.end(), data, data + size);
    *length = 16 + block.size();
    auto* chunk = new uint8_t[*length];
    // The chunk's own size may be made to differ from its bytes (stated), as a short
    // or damaged item in a container would have it.
    SpChunk h = {{'D', 'B', 'L', 'K'}, uint32_t(int64_t(8 + block.size()) + stated), 16, 0, 0};
    std::memcpy(chunk, &h, 16);
    if (!block.empty())
        std::memcpy(chunk + 16, block.data(), block.size());
    return chunk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<unsigned char> arena(4u << 20);
    static bool started = (SpkInitCorvennaSystem(arena.data(), unsigned(arena.size())), true);
    (void)started;
    if (size < 4)
        return 0;
    const uint8_t mode = data[0];
    const int8_t skew = int8_t(data[1]);
    size_t split = size_t(data[2]) | size_t(data[3]) << 8;
    data += 4;
    size -= 4;
    if (split > size)
        split = size;

    size_t sceneLength = 0, cropLength = 0;
    // Mode bit 3: the chunks state sizes of their own (by the skew) and are attached
    // with their readable lengths.
    const int32_t stated = (mode & 8) ? int32_t(skew) * 97 : 0;
    uint8_t* sceneChunk = MakeChunk("SCNE", data, split, mode & 1, (mode & 2) ? skew : 0, stated, &sceneLength);
    uint8_t* cropChunk =
        MakeChunk("TEXC", data + split, size - split, mode & 1, (mode & 2) ? skew : 0, stated, &cropLength);
    // The factory reads the block's section word, within the block's first 8 bytes.
    auto make = [&](uint8_t* chunk, size_t length) {
        return length >= 24 || !(mode & 8) ? SetUpNNCellSpriteInstance(reinterpret_cast<SpChunk*>(chunk)) : nullptr;
    };
    SpkEssenceBase* scene = make(sceneChunk, sceneLength);
    SpkEssenceBase* crops = make(cropChunk, cropLength);
    auto attach = [&](SpkEssenceBase* e, uint8_t* chunk, size_t length) {
        SpChunk* c = reinterpret_cast<SpChunk*>(chunk);
        if (!e)
            return;
        if (!(mode & 8))
            e->AttachChunkData(c);
        else if (auto* a = dynamic_cast<SpkEssenceCellSpriteCSA*>(e))
            a->AttachChunkData(c, length);
        else if (auto* b = dynamic_cast<SpkEssenceCellSpriteCSC*>(e))
            b->AttachChunkData(c, length);
    };
    attach(scene, sceneChunk, sceneLength);
    attach(crops, cropChunk, cropLength);

    _NNS_TEXINFO entry = {1, {}};
    _NNS_TEXLIST list = {1, &entry};
    // The layer's DDS essence lent a list, as the game lends framework lists.
    SpkEssenceTextureDDS texture;
    texture.m_tag = SPK_TAG_ESSENCE_TEXTURE;
    texture.m_texList = &list;
    SpkSpangleBase* spangle = SpangleCellSprite::SetUp();
    if (spangle) {
        SpkEssenceBase* order[3] = {scene, crops, &texture};
        if (mode & 4)
            order[0] = crops, order[1] = &texture, order[2] = scene;
        for (SpkEssenceBase* e : order)
            spangle->AttachResource(e);
        const float frames[] = {0.0f, 1.0f, 7.25f, 299.5f, -3.0f, 1e9f};
        for (float f : frames) {
            spangle->SetMotionFrame(f);
            spangle->SetCellSpriteActionNo(mode >> 5);
            (void)spangle->GetCellSpriteMotionMaxFrame();
        }
        delete spangle;
    }
    texture.m_texList = nullptr; // not the essence's to release
    delete scene;
    delete crops;
    delete[] sceneChunk;
    delete[] cropChunk;
    return 0;
}
