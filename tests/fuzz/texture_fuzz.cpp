// fuzz-libs: graphics nn mistrel system kf_varn string task hsl board nnlib platform
// Texture containers and DDS images from untrusted bank and effect data, through
// both loaders and the layer's texture essences. The first byte picks the road and the switches; the rest is the item,
// in a block of exactly its size. Uploads go to a stub that checks each level's bytes
// lie inside the item and reads them (so a stray pointer is caught); GL calls made
// outside the upload reach no context and do nothing.
#include "graphics/HyNnTex.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "nn/SpkDdsImage.h"
#include "nn/SpkEssenceTexture.h"
#include "tests/fuzz/DdsFuzzUpload.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const uint8_t* g_begin = nullptr;
const uint8_t* g_end = nullptr;
const uint8_t* g_copyBegin = nullptr; // the loader's private copy, when there is one
const uint8_t* g_copyEnd = nullptr;

void CheckedLevel(const SpkDdsFormat&, int glLevel, const SpkDdsLevel& l, const void* data, int)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const bool inItem = p >= g_begin && l.size <= size_t(g_end - p);
    const bool inCopy = g_copyBegin != nullptr && p >= g_copyBegin && l.size <= size_t(g_copyEnd - p);
    if (!inItem && !inCopy)
        __builtin_trap();
    DdsFuzzReadLevel(glLevel, l, data);
}

const SpkDdsUploader kChecked = {CheckedLevel, DdsFuzzMaxLevel};

alignas(32) unsigned char g_layerArena[4u << 20];

uint32_t LayerBlocksInUse()
{
    IzHeapStatus st;
    _gpSpkHeap->GetStatus(&st, 0);
    return st.used_count;
}

// The item as the data of a layer chunk, made into an essence of that kind and
// destroyed; whatever the essence allocated must go with it.
void Essence(const uint8_t* item, size_t n, bool archive)
{
    std::vector<uint8_t> chunk(sizeof(SpChunk) + n);
    SpChunk head = {};
    std::memcpy(head.tag, archive ? "DDM " : "DDS ", 4);
    head.size = uint32_t(n + 8);
    head.data_offset = sizeof(SpChunk);
    std::memcpy(chunk.data(), &head, sizeof head);
    if (n != 0)
        std::memcpy(chunk.data() + sizeof head, item, n);
    g_begin = chunk.data() + sizeof head;
    g_end = g_begin + n;
    SpChunk* c = reinterpret_cast<SpChunk*>(chunk.data());
    const uint32_t before = LayerBlocksInUse();
    SpkEssenceBase* e = archive ? SetUpNNTextureDDMInstance(c) : SetUpNNTextureDDSInstance(c);
    if (e == nullptr)
        __builtin_trap();
    const int attached = e->AttachChunkData(c);
    const int surfaces = SpkTexGetSurfaceNum(e);
    if (attached == 1 && (surfaces < 0 || (!archive && surfaces != 1)))
        __builtin_trap();
    for (int i = 0; i <= surfaces; i++)
        g_ddsFuzzSum = g_ddsFuzzSum + SpkTexGetSizeW(e, unsigned(i)) + SpkTexGetSizeH(e, unsigned(i));
    delete e;
    if (LayerBlocksInUse() != before)
        __builtin_trap();
}

bool Start()
{
    SpkInitCorvennaSystem(g_layerArena, sizeof g_layerArena);
    SpkDdsSetUploader(&kChecked);
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    _hyTextureSystemOpenLibrary();
    return _hyTextureSystemInitNNGL(nullptr, 0) == 1;
}

// A base texture of three units for index blocks: three one-level 4 x 4 images.
HyTexture* Base()
{
    static std::vector<uint8_t> archive;
    if (archive.empty()) {
        const uint8_t head[16] = {'D', 'D', 'M', ' ', 8, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
        archive.assign(head, head + 16);
        for (int i = 0; i < 3; i++) {
            std::vector<uint8_t> img(128 + 64, 0);
            const uint32_t words[][2] = {{0, 0x20534444}, {4, 124}, {8, 0x1007}, {12, 4}, {16, 4},
                                         {80, 0x41}, {88, 32}, {92, 0xFF0000}, {96, 0xFF00}, {100, 0xFF},
                                         {104, 0xFF000000}};
            for (const auto& w : words)
                std::memcpy(img.data() + w[0], &w[1], 4);
            const uint32_t size = uint32_t(8 + img.size());
            const uint8_t dsck[16] = {'D', 'S', 'C', 'K', uint8_t(size), uint8_t(size >> 8), 0, 0};
            archive.insert(archive.end(), dsck, dsck + 16);
            archive.insert(archive.end(), img.begin(), img.end());
        }
    }
    g_begin = archive.data();
    g_end = archive.data() + archive.size();
    return new HyTexture(archive.data(), 0, archive.size());
}

void TextureList(uint8_t* item, size_t size, uint8_t mode)
{
    HyTextureSystemSetLoadBackGroundEnable(mode & 1);
    HyTextureSystemSetLoadBackGroundCopy((mode >> 1) & 1);
    HyTexture* t = new HyTexture(item, 0, size);
    if (!t->IsFailed() && t->m_units != nullptr) {
        // Queued copies are the units' own blocks: let the stub accept them one by one.
        while (HyTextureSystemGetServerBusy()) {
            HyTextureUnit* head = _hy_texture_current_system->m_queueHead;
            if (head->m_pendingOwned) {
                g_copyBegin = static_cast<const uint8_t*>(head->m_pending);
                g_copyEnd = g_copyBegin + head->m_pendingLength;
            }
            HyTextureSystemServerExecute();
            g_copyBegin = g_copyEnd = nullptr;
        }
        t->_setup(0);
        if (t->m_listReady != 1)
            __builtin_trap();
    }
    t->Destroy();
    _hyObjectManagerServer();
    HyTextureSystemSetLoadBackGroundEnable(0);
}

void IndexBlock(uint8_t* item, size_t size)
{
    const uint8_t* begin = g_begin;
    const uint8_t* end = g_end;
    HyTexture* base = Base();
    g_begin = begin;
    g_end = end;
    HyTexture* array[2] = {base, nullptr};
    HyTexture* t = new HyTexture(item, base, array, 2, size);
    if (!t->IsFailed()) {
        for (int i = 0; i < t->m_unitCount; i++)
            if (t->m_units[i] == nullptr)
                __builtin_trap();
    }
    t->Destroy();
    base->Destroy();
    _hyObjectManagerServer();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started || size < 1)
        return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> item(data + 1, data + size);
    uint8_t* p = item.data();
    const size_t n = item.size();
    g_begin = p;
    g_end = p + n;
    switch ((mode >> 2) % 7) {
    case 0:
        TextureList(p, n, mode);
        break;
    case 1:
        IndexBlock(p, n);
        break;
    case 2: {
        HyNnSetTextureReduceThreshold(mode & 1 ? 256 : 0);
        const int highest = HyNnTexLoadDDSTexImage2D(p, mode & 2, n);
        const unsigned bytes = HyNnGetDDSSize(p, n);
        // The size counts the last level's padding, which an image may end without.
        if (bytes > n + 3 || (highest >= 0 && bytes == 0))
            __builtin_trap();
        HyNnSetTextureReduceThreshold(0);
        break;
    }
    case 3: {
        std::vector<uint8_t> buffer(nnEstimateTexlistSize(4));
        _NNS_TEXLIST* list = nullptr;
        nnSetUpTexlist(&list, 4, buffer.data());
        int widths[4];
        unsigned heights[4];
        smpDdmLoadMemory(list, p, widths, heights, n);
        nnuTexRelease(list);
        break;
    }
    case 5:
    case 6:
        Essence(p, n, ((mode >> 2) % 7) == 6);
        break;
    default: {
        int w = 0;
        unsigned h = 0;
        nnuTexLoadDDSTexImage2D(reinterpret_cast<SpChunk*>(p), &w, &h, n);
        break;
    }
    }
    if (_hyTextureSystemGetTextureCount() != 0 || HyObjectManagerGetContainerCount() != 0)
        __builtin_trap();
    return 0;
}
