// fuzz-libs: game_code
// Untrusted bytes as a bank's "ABDA" and "ABRS" items, loaded into effect data sets
// through the data manager's accessors, with every module class of the game
// registered (GL calls recorded and dropped): a set that owns its trunks, then a mode-0
// effect play run for some frames with the real message callback over recording
// neighbours, every play killed, the set released and loaded again. Each bank the
// category table names counts as loaded (empty), so virtual ids are looked up but
// load nothing. Nothing may stay behind on the spangle heap.
//
// Input: a mode byte (bits 0-2 frames to run, bit 3 the play loops), the ABDA chunk's
// length (u16), the ABDA chunk, the ABRS chunk; each chunk's 16-byte head becomes the
// item head the bank file would give it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/effect/AcrPlayMgr.h"
#include "game/effect/AcvMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/CategoryTable.h"
#include "game/effect/EffectNeighbours.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/data/DataMgr.h"
#include "graphics/HyObjectManager.h"
#include "nn/SpkEssence.h"
#include "nn/SpkHeap.h"
#include "nn/SpkServer.h"
#include "system/IzChunk.h"
#include "system/IzError.h"
#include "system/IzHeap.h"
#include "task/MlTask.h"
#include "tests/fixtures/NnGlRecorder.h"
#include "tests/utility/mistrel/AckProbes.h"

namespace {

constexpr int kBank = 60;

volatile int g_sink;

class Essence : public SpkEssenceBase {
public:
    unsigned int GetMatchingId() override { return 0; }
    int AttachChunkData(SpChunk*) override { return 1; }
};
SpkEssenceBase* MakeEssence(SpChunk*) { return new Essence; }
unsigned int DdsId() { return 0x44445320u; }

class Neighbours : public CEffectNeighbours {
public:
    int EventVarNum() override { return 16; }
    void SetEventVar(int index, int value) override { g_sink = g_sink + index + value; }
};

CFrameRateMgr g_rate;

bool Start()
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
    g_rate.m_StepF = 1.0f;
    pFrameRateMgr = &g_rate;
    // The refusals' lines would flood the run.
    IzErrorSetOutputLevel(IZ_ERROR_OUTPUT_LEVEL_SILENT);
    for (const CATEGORY_TABLE& row : categoryTable)
        for (const CATEGORY_LIST& list : row.lists)
            for (uint32_t i = 0; i < list.num; ++i)
                DataBankEntryInfo[list.entries[i].bank] = {0, nullptr, 0, nullptr, DATABANK_STATE_LOADED, nullptr};
    return true;
}

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

uint32_t UsedBlocks()
{
    IzHeapStatus status{};
    _spkHeapGetGlobal()->GetStatus(&status, 0);
    return status.used_count;
}

// The chunk as a data container: a word-aligned copy of its bytes.
CDataContainer* Container(const uint8_t* bytes, size_t size)
{
    if (size < sizeof(IzChunk))
        return nullptr;
    std::vector<uint32_t> words((size + 3) / 4, 0);
    std::memcpy(words.data(), bytes, size);
    return new CDataContainer(words.data(), unsigned(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started || size < 3)
        return 0;
    const int frames = data[0] & 7;
    const int loop = (data[0] >> 3) & 1;
    size_t abdaSize = size_t(data[1]) | size_t(data[2]) << 8;
    if (abdaSize > size - 3)
        abdaSize = size - 3;
    CDataContainer* abda = Container(data + 3, abdaSize);
    CDataContainer* abrs = Container(data + 3 + abdaSize, size - 3 - abdaSize);
    DATABANKITEM items[2] = {{abda && !abda->IsFailed() ? abda : nullptr, DATAKIND_ABDA},
                             {abrs && !abrs->IsFailed() ? abrs : nullptr, DATAKIND_ABRS}};
    DataBankEntryInfo[kBank] = {2, items, 0, nullptr, DATABANK_STATE_LOADED, nullptr};
    const uint32_t before = UsedBlocks();
    {
        CAvpDiamante set(1);
        set.Load(kBank, 0, 1);
        Check(set.m_ready == 0 || set.m_dataInst != nullptr);

        MlTaskSystem tasks;
        MlTask* mode = new MlTask(&tasks);
        new_AcrPlayMgr(mode);
        SAcrPlayCreateParam p{};
        p.id = 1;
        p.bank = kBank;
        p.abdaItem = 0;
        p.abrsItem = 1;
        p.env = 5;
        p.loop = loop;
        Check(AcrPlyMgr_CreateAcrPlay(&p) == 1);
        if (set.m_ready) {
            p.mode = 1;
            p.set = &set;
            p.trunk = data[0] >> 4;
            Check(AcrPlyMgr_CreateAcrPlay(&p) == 1);
        }
        for (int f = 0; f < frames; ++f) {
            tasks.ExecPre();
            tasks.ExecMain();
            tasks.ExecPost();
            tasks.ExecCleanUp();
            g_sink = g_sink + AcrPlyMgr_LoopNumTheID(1) + AcrPlyMgr_IsEndTheID(1);
        }
        AcrPlyMgr_KillAcrPlayAll();
        tasks.ExecCleanUp();
        set.Release();
        set.Release();
        set.Load(kBank, 0, 1);
    }
    Check(UsedBlocks() == before);
    DataBankEntryInfo[kBank] = {};
    for (CDataContainer* c : {abda, abrs})
        if (c)
            c->Destroy();
    for (int i = 0; i < 4 && HyObjectManagerGetDestroyedContainerCount() > 0; ++i)
        _hyObjectManagerServer();
    Check(HyObjectManagerGetContainerCount() == 0);
    NnGlCallLog().clear();
    return 0;
}
