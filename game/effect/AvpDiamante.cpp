/*
 * Turns two chunk items of a data bank into a playable effect set and takes it down again. Load
 * copies both chunks, solves the copies, lays a data instance over them and has
 * SolveVirtualResource fill in what the resource chunk left open: ids are split and looked up in
 * the category table, and the bank items found are wrapped in essences. Trunks are started last,
 * when the set owns them. Release undoes this from the trunks back to the copies; Load also runs
 * it first and after a refusal.
 */
#include "game/effect/AvpDiamante.h"

#include <cstring>

#include "game/effect/AcvMgr.h"
#include "game/effect/CategoryTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/ShaderFlagTbl.h"
#include "graphics/HyCamera.h"
#include "graphics/HyModel.h"
#include "graphics/HyNnStandardShader.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "nn/SpkEssence.h"
#include "nn/SpkEssenceTexture.h"
#include "system/IzChunk.h"
#include "system/IzError.h"
#include "system/IzHeap.h"
#include "utility/mistrel/AckDataInst.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr uint32_t kTagModel = SpkMakeTag("NLOB");
constexpr uint32_t kTagTexture = SpkMakeTag("NLTL");
constexpr uint32_t kTagMotion = SpkMakeTag("NLMO");
constexpr uint32_t kTagCameraMotion = SpkMakeTag("NLCA");

// A missing texture item falls back to the common bank's stand-in texture.
constexpr int kFallbackTextureBank = 60;
constexpr int kFallbackTextureItem = 72;
constexpr uint32_t kReportedTextureSize = 64;

// The chunk an item's container holds, when the item is of that kind: its first
// byte and its whole extent.
IzChunk* ItemChunk(int bank, int item, int kind, uint32_t* extent)
{
    CDataContainer* c = DataMgr_GetContainer(bank, item, kind);
    IzChunk* chunk = c ? static_cast<IzChunk*>(c->GetChunk()) : nullptr;
    // The size is handed on as 32 bits, so a larger extent is refused rather than cut short, and a
    // chunk must be at least as large as an SpChunk. On null, extent is left unwritten.
    if (!chunk || chunk->Extent() > 0xFFFFFFFFu || chunk->Extent() < sizeof(SpChunk))
        return nullptr;
    *extent = uint32_t(chunk->Extent());
    return chunk;
}

void* CopyOf(const IzChunk* chunk, uint32_t extent)
{
    void* copy = IzHeapAlloc(extent, 0);
    if (copy)
        std::memcpy(copy, chunk, extent);
    return copy;
}

} // namespace

const uint32_t NNDChunkTypeTable[CATEGORY_KIND_NUM] = {kTagModel, kTagTexture, kTagMotion, kTagCameraMotion};

// For example 80010004 gives category 80, kind 1 and number 4, which is the Common texture entry
// naming bank 60, item 75. kind is written only on a match.
const CATEGORY_ENTRY* CategoryTable_Find(int32_t virtualId, int* kind)
{
    if (virtualId < 0)
        return nullptr;
    const int category = virtualId / 1000000;
    const int k = virtualId % 1000000 / 10000;
    const int number = virtualId % 10000;
    if (k >= CATEGORY_KIND_NUM)
        return nullptr;
    for (const CATEGORY_TABLE& row : categoryTable) {
        if (row.category != category)
            continue;
        const CATEGORY_LIST& list = row.lists[k];
        for (uint32_t i = 0; i < list.num; ++i) {
            if (list.entries[i].number == number) {
                *kind = k;
                return &list.entries[i];
            }
        }
        // The first row of the category settles the search; a number missing from its list is not
        // sought in later rows.
        return nullptr;
    }
    return nullptr;
}

// The module server is read once, here, and neither Load nor Release refreshes it: a set built
// before the effect manager exists keeps a null server.
CAvpDiamante::CAvpDiamante(int ownsTrunks)
    : m_trunks(nullptr), m_trunkNum(0), m_loop(1), m_dataInst(nullptr), m_chunk(nullptr),
      m_momServer(GetAckMomServer()), m_lightServer(nullptr), m_essence{}, m_kind{},
      m_abdaCopy(nullptr), m_abrsCopy(nullptr), m_ready(0), m_callback(nullptr), m_ownsTrunks(ownsTrunks),
      m_loopCount(0)
{
    for (uint32_t& k : m_kind)
        k = kTagModel;
}

CAvpDiamante::~CAvpDiamante() { Release(); }

int CAvpDiamante::HasItems(int bank, int abdaItem, int abrsItem)
{
    uint32_t extent = 0;
    return ItemChunk(bank, abdaItem, DATAKIND_ABDA, &extent) && ItemChunk(bank, abrsItem, DATAKIND_ABRS, &extent);
}

int AvpDiamante_LoadSet(CAvpDiamante* set, int bank, int abdaItem, int abrsItem, int standardTable)
{
    if (!set || !DataMgr_IsLoadDataBank(bank) || !CAvpDiamante::HasItems(bank, abdaItem, abrsItem))
        return 0;
    set->Load(bank, abdaItem, abrsItem, standardTable);
    return set->m_ready ? 1 : 0;
}

void CAvpDiamante::Load(int bank, int abdaItem, int abrsItem, int standardTable)
{
    // Model essences made below register their shader profiles with the standard table.
    if (standardTable)
        HyNnSetShaderFlagTable(ShaderFlagTbl_STANDARD);
    // Release also clears m_callback, so an owner has to set its callback after loading. m_loop
    // and the two servers carry over.
    Release();
    uint32_t abdaSize = 0, abrsSize = 0;
    const IzChunk* abda = ItemChunk(bank, abdaItem, DATAKIND_ABDA, &abdaSize);
    const IzChunk* abrs = ItemChunk(bank, abrsItem, DATAKIND_ABRS, &abrsSize);
    const char* refused = nullptr;
    // The steps run as one chain that stops at the first failure, with its reason in refused. Each
    // copy is stored in its member as it is made, so Release can free the first when the second
    // fails.
    if (!abda || !abrs) {
        refused = "the items are not an ABDA and an ABRS chunk";
    } else if (!(m_abdaCopy = CopyOf(abda, abdaSize)) || !(m_abrsCopy = CopyOf(abrs, abrsSize))) {
        refused = "no memory for the chunk copies";
    } else if (!AckSolveChunkABDA(static_cast<SpChunk*>(m_abdaCopy), abdaSize) ||
               !AckSolveChunkABRS(static_cast<SpChunk*>(m_abrsCopy), abrsSize)) {
        refused = "the effect data is damaged";
    } else {
        m_chunk = static_cast<SpChunk*>(m_abdaCopy);
        m_dataInst = new AckDataInst(m_chunk, abdaSize);
        if (!m_dataInst || !m_dataInst->m_header) {
            refused = "no data instance";
        } else {
            // Attached before the virtual ids are solved, because SolveVirtualResource skips a
            // resource that already has a pointer.
            m_dataInst->AttachResource(static_cast<SpChunk*>(m_abrsCopy), abrsSize);
            SolveVirtualResource();
        }
    }
    if (!refused && m_ownsTrunks) {
        const int n = m_dataInst->GetTrunkDataNum();
        // One slot is asked for even when the data has no trunks, so a null result means lack of
        // memory and not an empty effect.
        m_trunks = static_cast<AckTrunk**>(_spkAlloc(unsigned(n > 0 ? n : 1) * sizeof(AckTrunk*)));
        if (!m_trunks) {
            refused = "no memory for the trunks";
        } else {
            m_trunkNum = uint32_t(n);
            // The index is also the trunk's number in the data. An entry stays null when its trunk
            // could not be made, and the set still becomes ready, so users must test entries.
            for (uint32_t i = 0; i < m_trunkNum; ++i) {
                m_trunks[i] = new AckTrunk(1.0f);
                if (m_trunks[i])
                    m_trunks[i]->Start(m_dataInst, i, nullptr, m_momServer, m_lightServer);
            }
        }
    }
    if (refused) {
        IzErrorPrint("[CAvpDiamante::Load] bank %d items %d/%d refused: %s\n", bank, abdaItem, abrsItem, refused);
        Release();
    } else {
        m_ready = 1;
        m_loopCount = 0;
    }
    // Refused loads get here as well, since nothing above returns early. This sets the default
    // table, not whichever one was in force before the call.
    if (standardTable)
        HyNnSetShaderFlagTable(zellDefaultDrawObjShaderFlagTbl);
}

SpkEssenceBase* CAvpDiamante::MakeEssence(int kind, int bank, int item)
{
    switch (kind) {
    case 0: {
        HyModel* model = DataMgr_GetModel(bank, item);
        SpkEssenceModel* e = model ? new SpkEssenceModel : nullptr;
        if (e && !e->AttachModelData(model->GetNnObject(), model->GetMorphTarget(), model->GetNnTexFileList())) {
            delete e;
            e = nullptr;
        }
        return e;
    }
    case 1: {
        HyTexture* texture = DataMgr_GetTexture(bank, item);
        if (!texture) {
            IzErrorPrint("!\n!\n[CAvpDiamante::SolveVirtualResource] No Texture (bank:%d)(data:%d)(resourceID:%d)!\n!\n!",
                         bank, item, kind);
            texture = DataMgr_GetTexture(kFallbackTextureBank, kFallbackTextureItem);
        }
        if (!texture)
            return nullptr;
        // The list is taken from the texture below, so one that is not ready is set up here first,
        // after flushing background loads.
        if (!texture->m_listReady) {
            HyTextureSystemLoadBackGroundFlush();
            texture->_setup(1);
        }
        SpkEssenceTextureDDS* e = new SpkEssenceTextureDDS;
        if (e) {
            e->m_tag = SPK_TAG_ESSENCE_TEXTURE;
            e->m_texList = texture->m_texList;
            e->m_width = kReportedTextureSize;
            e->m_height = kReportedTextureSize;
        }
        return e;
    }
    case 2: {
        HyMotion* motion = DataMgr_GetMotion(bank, item);
        SpkEssenceMotion* e = motion ? new SpkEssenceMotion(0) : nullptr;
        if (e) {
            e->m_tag = SPK_TAG_ESSENCE_MOTION;
            e->m_motion = motion->GetNnMotion();
        }
        return e;
    }
    case 3: {
        HyCameraMotion* motion = DataMgr_GetCameraMotion(bank, item);
        SpkEssenceCameraMotion* e = motion ? new SpkEssenceCameraMotion : nullptr;
        if (e) {
            e->m_tag = SPK_TAG_ESSENCE_CAMERA_MOTION;
            e->m_motion = motion->GetNnMotion();
        }
        return e;
    }
    default: return nullptr;
    }
}

void CAvpDiamante::SolveVirtualResource()
{
    if (!m_dataInst)
        return;
    // Slots fill from 0 and count only essences actually made, so they do not follow the resource
    // index. The slots must be empty on entry, as Release leaves them.
    int made = 0;
    for (uint32_t j = 0; j < m_dataInst->m_resourceNum; ++j) {
        // Read as signed, an id with its top bit set is negative and is passed over: 0xFFFFFFFF
        // becomes -1.
        const int32_t id = int32_t(m_dataInst->m_virtualIds[j]);
        if (id < 0 || m_dataInst->GetResourcePtr(j))
            continue;
        int kind = 0;
        const CATEGORY_ENTRY* entry = CategoryTable_Find(id, &kind);
        if (!entry)
            continue;
        // The bank is requested and the job manager flushed before MakeEssence, which looks the
        // item up at once.
        if (!DataMgr_IsLoadDataBank(entry->bank) && g_pJobMgr) {
            g_pJobMgr->ReqEntryDataBank(entry->bank, 0, DataMgr_GetDataBankBind(entry->bank) != 0);
            g_pJobMgr->Flush();
        }
        // Past 256 essences the loop goes on, so banks of later entries are still requested, but
        // no essence is made for them.
        if (made >= AVP_ESSENCE_MAX)
            continue;
        SpkEssenceBase* essence = MakeEssence(kind, entry->bank, entry->item);
        if (!essence)
            continue;
        m_essence[made] = essence;
        // The tag records the essence's type for Release, which needs it to cast back from the
        // base pointer.
        m_kind[made] = NNDChunkTypeTable[kind];
        ++made;
        m_dataInst->OverwriteResourceInstance(essence, id, 0);
    }
}

void CAvpDiamante::Release()
{
    // The trunks go first: a module may hand the set's essences back to its leaf as
    // it is deleted (a texture swap gives the leaf its own texture again), so the
    // essences must still live then.
    if (m_ownsTrunks && m_trunks) {
        for (uint32_t i = 0; i < m_trunkNum; ++i) {
            delete m_trunks[i];
            m_trunks[i] = nullptr;
        }
        _spkFree(m_trunks);
    }
    m_trunks = nullptr;
    m_trunkNum = 0;
    for (int i = 0; i < AVP_ESSENCE_MAX; ++i) {
        SpkEssenceBase* e = m_essence[i];
        if (!e)
            continue;
        // The data behind the essences belongs to the banks: forget it before deleting.
        switch (m_kind[i]) {
        case kTagModel: {
            auto* m = static_cast<SpkEssenceModel*>(e);
            m->m_drawObject = nullptr;
            m->m_sourceObject = nullptr;
            m->m_texFileList = nullptr;
            m->m_morphTargets = nullptr;
            break;
        }
        case kTagTexture: static_cast<SpkEssenceTextureBase*>(e)->m_texList = nullptr; break;
        case kTagMotion: static_cast<SpkEssenceMotion*>(e)->m_motion = nullptr; break;
        case kTagCameraMotion: static_cast<SpkEssenceCameraMotion*>(e)->m_motion = nullptr; break;
        default: break;
        }
        delete e;
        m_essence[i] = nullptr;
    }
    // The instance was built over the copies, so it goes before they are freed.
    delete m_dataInst;
    m_dataInst = nullptr;
    m_chunk = nullptr;
    m_ready = 0;
    m_callback = nullptr;
    if (m_abdaCopy)
        IzHeapFree(m_abdaCopy, 0);
    if (m_abrsCopy)
        IzHeapFree(m_abrsCopy, 0);
    m_abdaCopy = nullptr;
    m_abrsCopy = nullptr;
}
