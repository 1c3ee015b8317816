// What the effect-set fuzz targets stand on: the spangle layer over a static arena with
// probe modules as the momentum server, every module class of the game registered (GL
// calls recorded and dropped), the object and data managers, recording effect
// neighbours, a frame step of 1. Each bank the category table names counts as loaded
// (empty), so virtual ids are looked up but load nothing. Refusals print nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/effect/AcvMgr.h"
#include "game/effect/CategoryTable.h"
#include "game/effect/EffectNeighbours.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "graphics/HyObjectManager.h"
#include "nn/SpkEssence.h"
#include "nn/SpkHeap.h"
#include "nn/SpkServer.h"
#include "system/IzChunk.h"
#include "system/IzError.h"
#include "system/IzHeap.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/utility/mistrel/AckProbes.h"

namespace effectsetfuzz {

inline volatile int g_sink;

class Essence : public SpkEssenceBase {
public:
    unsigned int GetMatchingId() override { return 0; }
    int AttachChunkData(SpChunk*) override { return 1; }
};
inline SpkEssenceBase* MakeEssence(SpChunk*) { return new Essence; }
inline unsigned int DdsId() { return 0x44445320u; }

class Neighbours : public CEffectNeighbours {
public:
    int EventVarNum() override { return 16; }
    void SetEventVar(int index, int value) override { g_sink = g_sink + index + value; }
};

inline bool Start()
{
    alignas(32) static unsigned char arena[8 << 20];
    SpkInitCorvennaSystem(arena, sizeof(arena));
    static AckProbeServers servers;
    if (!servers.Make(256) || !_acvAttachAllSystemMomentums(servers.modules))
        return false;
    static NnGlRecorder gl; // what the modules ask of GL goes nowhere
    AckSetDefaultMomentumServer(servers.modules);
    auto* essences = new SpkEssenceServer;
    essences->AttachEssence(MakeEssence, DdsId);
    SpkSetDefaultEssenceServer(essences);
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    DataMgr_Init();
    if (!g_pDataMgr)
        return false;
    static Neighbours neighbours;
    EffectNeighbours_Install(&neighbours);
    static CFrameRateMgr rate;
    rate.m_StepF = 1.0f;
    pFrameRateMgr = &rate;
    // The refusals' lines would flood the run.
    IzErrorSetOutputLevel(IZ_ERROR_OUTPUT_LEVEL_SILENT);
    for (const CATEGORY_TABLE& row : categoryTable)
        for (const CATEGORY_LIST& list : row.lists)
            for (uint32_t i = 0; i < list.num; ++i)
                DataBankEntryInfo[list.entries[i].bank] = {0, nullptr, 0, nullptr, DATABANK_STATE_LOADED, nullptr};
    return true;
}

inline void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

inline uint32_t UsedBlocks()
{
    IzHeapStatus status{};
    _spkHeapGetGlobal()->GetStatus(&status, 0);
    return status.used_count;
}

// The chunk as a data container: a word-aligned copy of its bytes; null (a missing
// item) below a chunk head, and a failed container's object is none either.
inline CDataContainer* Container(const uint8_t* bytes, size_t size)
{
    if (size < sizeof(IzChunk))
        return nullptr;
    std::vector<uint32_t> words((size + 3) / 4, 0);
    std::memcpy(words.data(), bytes, size);
    return new CDataContainer(words.data(), unsigned(size));
}
inline HyContainer* Usable(CDataContainer* c) { return c && !c->IsFailed() ? c : nullptr; }

// The input after its mode byte: the ABDA chunk's length (u16), the ABDA chunk, the
// ABRS chunk, each made a container. False for an input shorter than its head.
struct EffectChunkInput {
    uint8_t mode = 0;
    CDataContainer* abda = nullptr;
    CDataContainer* abrs = nullptr;

    bool Read(const uint8_t* data, size_t size)
    {
        if (size < 3)
            return false;
        mode = data[0];
        size_t abdaSize = size_t(data[1]) | size_t(data[2]) << 8;
        if (abdaSize > size - 3)
            abdaSize = size - 3;
        abda = Container(data + 3, abdaSize);
        abrs = Container(data + 3 + abdaSize, size - 3 - abdaSize);
        return true;
    }
};

// Every container destroyed and the object manager's deletions run.
inline void Destroy(std::initializer_list<CDataContainer*> containers)
{
    for (CDataContainer* c : containers)
        if (c)
            c->Destroy();
    for (int i = 0; i < 4 && HyObjectManagerGetDestroyedContainerCount() > 0; ++i)
        _hyObjectManagerServer();
    Check(HyObjectManagerGetContainerCount() == 0);
    NnGlCallLog().clear();
}

} // namespace effectsetfuzz
