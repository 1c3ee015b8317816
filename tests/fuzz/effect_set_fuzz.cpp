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
#include "game/effect/AcrPlayMgr.h"
#include "game/effect/AvpDiamante.h"
#include "task/MlTask.h"
#include "tests/fuzz/EffectSetFuzzRig.h"

using namespace effectsetfuzz;

namespace {

constexpr int kBank = 60;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    EffectChunkInput in;
    if (!started || !in.Read(data, size))
        return 0;
    const int frames = in.mode & 7;
    const int loop = (in.mode >> 3) & 1;
    CDataContainer* abda = in.abda;
    CDataContainer* abrs = in.abrs;
    DATABANKITEM items[2] = {{Usable(abda), DATAKIND_ABDA}, {Usable(abrs), DATAKIND_ABRS}};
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
    Destroy({abda, abrs});
    return 0;
}
