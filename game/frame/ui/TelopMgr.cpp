/*
 * Builds and plays captions as child tasks of a manager whose slots point at them.
 * TelopMgr_CreateTelop checks the items with FetchItems, then CTelopBase fetches them again and
 * sets up its player; after that Main steps the animation and Draw shows it. A caption stays in
 * its slot after its animation ends, until a kill function or the end of a cross-fade removes it.
 * It also holds the address of its slot, which its destructor empties for the next caption.
 */
#include "game/frame/ui/TelopMgr.h"

#include <new>

#include "game/frame/data/DataMgr.h"
#include "game/frame/shared/UiHost.h"
#include "kf_varn/KfMath.h"

CTelopMgr* pTelopMgr = nullptr;

namespace {

struct TelopItems {
    const void* crops;
    size_t cropsLength;
    const void* scene;
    size_t sceneLength;
    HyTexture* texture;
    bool Complete() const { return crops && scene && texture; }
};

TelopItems FetchItems(const STelopCreateParam& p)
{
    CUiHost* host = UiHost();
    // Starting from zeroed items makes Complete answer false when the bank is not loaded.
    TelopItems items{};
    if (!host->IsLoadDataBank(p.bank))
        return items;
    items.crops = host->GetItemBytes(p.bank, p.cropsItem, DATAKIND_CS_CROPS, &items.cropsLength);
    items.scene = host->GetItemBytes(p.bank, p.sceneItem, DATAKIND_CS_SCENE, &items.sceneLength);
    items.texture = host->GetTexture(p.bank, p.textureItem);
    return items;
}

} // namespace

CTelopBase::CTelopBase(MlTask* parent, STelopCreateParam* param, CTelopBase** slot)
    : MlTask(parent), m_crops(nullptr), m_scene(nullptr), m_texture(nullptr), m_id(param->id), m_slot(slot),
      m_endFlag(0), m_drawFlag(1)
{
    const TelopItems items = FetchItems(*param);
    m_crops = new CCsTextureCrops(items.crops, items.cropsLength);
    m_scene = new CellSprite::CScene(items.scene, items.sceneLength);
    m_texture = items.texture;
    m_crops->m_texture = m_texture;
    m_player.SetCsTextures(m_crops);
    m_player.SetCsScene(m_scene);
    m_player.InitializeScene();
    m_player.SetLoop(false);
    m_player.SetAnimBankNo(param->animBank);
    m_player.SetSpeed(1.0f);
    m_player.SetFrame(0);
    m_status |= IZ_STATUS_DONE;
}

CTelopBase::~CTelopBase()
{
    // The player goes first: it still points at the scene.
    m_player.SetCsScene(nullptr);
    m_player.SetCsTextures(nullptr);
    delete m_crops;
    m_crops = nullptr;
    delete m_scene;
    m_scene = nullptr;
    if (m_slot)
        *m_slot = nullptr;
}

void CTelopBase::Main()
{
    m_player.NextFrameSkip(1.0f);
    m_player.CalcScene(false);
    // With an end frame of 60 the flag is set at frame 59. Stepping does not depend on m_drawFlag,
    // so a hidden caption can still reach its end.
    if (m_player.GetFrame() >= float(m_player.GetEndFrame() - 1))
        m_endFlag = 1;
}

void CTelopBase::Draw()
{
    CUiHost* host = UiHost();
    if (!m_drawFlag || !host->IsEnableRender(TELOPMGR_ENV))
        return;
    host->SetCurrentEnv(TELOPMGR_ENV);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    m_player.Draw(&unit);
}

CTelopMgr::CTelopMgr(MlTask* parent) : MlTask(parent)
{
    for (CTelopBase*& s : m_slot)
        s = nullptr;
    pTelopMgr = this;
}

CTelopMgr::~CTelopMgr()
{
    // Captions are children and go with the family; they must not write into a
    // manager that is gone.
    for (CTelopBase* s : m_slot)
        if (s)
            s->m_slot = nullptr;
    if (pTelopMgr == this)
        pTelopMgr = nullptr;
}

void new_TelopMgr(MlTask* parent) { new (std::nothrow) CTelopMgr(parent); }

int TelopMgr_CreateTelop(STelopCreateParam* param)
{
    if (!pTelopMgr || !param)
        return 0;
    for (CTelopBase*& slot : pTelopMgr->m_slot) {
        if (slot)
            continue;
        // The bank's answers are checked before anything is built: a missing item
        // refuses the caption and leaves the slot free.
        if (!FetchItems(*param).Complete())
            return 0;
        slot = new (std::nothrow) CTelopBase(pTelopMgr, param, &slot);
        return slot ? 1 : 0;
    }
    return 0;
}

int TelopMgr_KillTelopAll()
{
    if (!pTelopMgr)
        return 0;
    int any = 0;
    for (CTelopBase* s : pTelopMgr->m_slot)
        if (s) {
            s->Kill();
            any = 1;
        }
    return any;
}

// Creation does not check for duplicate ids, so this kills only the first caption in slot order
// that has the id.
int TelopMgr_KillTelopFromID(int id)
{
    if (!pTelopMgr)
        return 0;
    for (CTelopBase* s : pTelopMgr->m_slot)
        if (s && s->m_id == id) {
            s->Kill();
            return 1;
        }
    return 0;
}

// A 0 can also mean that no caption has this id, so it does not prove that one is still playing.
int TelopMgr_IsEndTheID(int id)
{
    if (!pTelopMgr)
        return 0;
    for (CTelopBase* s : pTelopMgr->m_slot)
        if (s && s->m_id == id && s->m_endFlag)
            return 1;
    return 0;
}

// Hiding the captions also marks them for TelopMgr_FinishCrossFade; a caption created after this
// call starts with m_drawFlag 1 and survives. With two captions up and a third made during the
// fade, the finish kills the two and leaves the third. Until then the hidden ones still take up
// their slots.
void TelopMgr_StartCrossFade()
{
    if (!pTelopMgr)
        return;
    for (CTelopBase* s : pTelopMgr->m_slot)
        if (s)
            s->m_drawFlag = 0;
}

void TelopMgr_FinishCrossFade()
{
    if (!pTelopMgr)
        return;
    for (CTelopBase* s : pTelopMgr->m_slot)
        if (s && !s->m_drawFlag)
            s->Kill();
}

// The argument goes into animBank and so picks the animation to play; the data bank is fixed at
// 61.
int CreateInfoTelop(int bank)
{
    STelopCreateParam p{0, 61, 53, 8, 56, bank};
    return TelopMgr_CreateTelop(&p);
}

void KillInfoTelop()
{
    if (!pTelopMgr)
        return;
    for (CTelopBase* s : pTelopMgr->m_slot)
        if (s && s->m_id == 0) {
            s->Kill();
            return;
        }
}
