// fuzz-libs: game_code
// Untrusted bytes as the items the article manager loads its two effect data sets
// from: bank 60's effect data and resources (items 0 and 3, the common set, loaded
// when the manager is made) and a stage bank's (items 15 and 16, through
// ArticleMgr_SetMistrelaData, asked again for items that are missing or of the other
// kind). The loader must answer 1 exactly when the set is ready, leave a ready set as
// it was when it refuses the items, and a trunk started from each ready set runs some
// frames; the manager deleted, nothing may stay behind on the spangle heap.
//
// Input: a mode byte (bits 0-2 frames to run, bits 3-6 the trunk to start), the ABDA
// chunk's length (u16), the ABDA chunk, the ABRS chunk; each chunk's 16-byte head
// becomes the item head the bank file would give it. The stage bank holds the same
// chunks the other way round as well (ABRS at 13, ABDA at 14).
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "task/MlTask.h"
#include "tests/fuzz/EffectSetFuzzRig.h"
#include "utility/mistrel/AckTrunk.h"

using namespace effectsetfuzz;

namespace {

constexpr int kStageBank = 110;
constexpr int kStageData = 15, kStageResource = 16;

void RunTrunk(CAvpDiamante* set, int trunk, int frames)
{
    if (!set->m_ready)
        return;
    AckTrunk* t = Effect_StartTrunk(set, trunk, nullptr);
    for (int f = 0; t && f < frames; ++f) {
        t->ServerExec(1.0f);
        t->ServerPostExec();
    }
    delete t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    EffectChunkInput in;
    if (!started || !in.Read(data, size))
        return 0;
    const int frames = in.mode & 7;
    const int trunk = (in.mode >> 3) & 15;
    CDataContainer* abda = in.abda;
    CDataContainer* abrs = in.abrs;
    DATABANKITEM common[4] = {{Usable(abda), DATAKIND_ABDA}, {}, {}, {Usable(abrs), DATAKIND_ABRS}};
    DATABANKITEM stage[17] = {};
    stage[13] = {Usable(abrs), DATAKIND_ABRS};
    stage[14] = {Usable(abda), DATAKIND_ABDA};
    stage[kStageData] = common[0];
    stage[kStageResource] = common[3];
    DataBankEntryInfo[ARTICLEMGR_COMMON_BANK] = {4, common, 0, nullptr, DATABANK_STATE_LOADED, nullptr};
    DataBankEntryInfo[kStageBank] = {17, stage, 0, nullptr, DATABANK_STATE_LOADED, nullptr};
    const uint32_t before = UsedBlocks();
    {
        MlTaskSystem tasks;
        MlTask* mode = new MlTask(&tasks);
        CArticleMgr* mgr = new CArticleMgr(mode);
        Check(pArticleMgr == mgr);
        RunTrunk(mgr->m_pDiamante[0], trunk, frames);

        const int loaded = ArticleMgr_SetMistrelaData(kStageBank, kStageData, kStageResource);
        CAvpDiamante* set = mgr->m_pDiamante[1];
        Check(loaded == set->m_ready);
        Check(loaded == mgr->m_pDiamante[0]->m_ready);
        const AckDataInst* inst = set->m_dataInst;
        // Missing items, and items of the other kind, are refused and change nothing.
        for (auto [d, r] : {std::pair{kStageData, 12}, std::pair{16, 15}, std::pair{13, 14}, std::pair{99, -1}}) {
            Check(ArticleMgr_SetMistrelaData(kStageBank, d, r) == 0);
            Check(set->m_ready == loaded && set->m_dataInst == inst);
        }
        Check(ArticleMgr_SetMistrelaData(kStageBank + 1, kStageData, kStageResource) == 0);
        RunTrunk(set, trunk, frames);
        // Loaded again over itself, as a script that names the set twice does.
        Check(ArticleMgr_SetMistrelaData(kStageBank, kStageData, kStageResource) == loaded);
        RunTrunk(set, trunk, frames);
        g_sink = g_sink + set->m_ready;
    }
    Check(pArticleMgr == nullptr);
    Check(UsedBlocks() == before);
    DataBankEntryInfo[ARTICLEMGR_COMMON_BANK] = {};
    DataBankEntryInfo[kStageBank] = {};
    Destroy({abda, abrs});
    return 0;
}
