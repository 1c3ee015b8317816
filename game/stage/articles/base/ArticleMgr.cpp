/*
 * Creation runs from a record through a kind switch into the first free slot of the manager's
 * table, and the new article is handed the address of that slot. Later requests walk the table in
 * slot order and act on each match, which is how messages, parameters, removal and the cross-fade
 * all work. The free functions forward to the one manager behind pArticleMgr, which its
 * constructor sets and its destructor clears. Mounts and effect data sets sit beside the table and
 * are looked up separately.
 */
#include "game/stage/articles/base/ArticleMgr.h"

#include <cstdint>
#include <new>

#include "game/bosses/stage1/Boss1CutScene.h"
#include "game/effect/AvpDiamante.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "game/frame/render/EnvMgr.h"
#include "game/player/PlayerMgrNeighbours.h"
#include "game/player/item/Item00.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "game/stage/articles/base/MountObj.h"
#include "game/stage/articles/carriers/Car.h"
#include "game/stage/articles/carriers/Crane.h"
#include "game/stage/articles/carriers/Escalator.h"
#include "game/stage/articles/carriers/Train.h"
#include "game/stage/articles/doors/Shutter.h"
#include "game/stage/articles/doors/StageParts.h"
#include "game/stage/articles/doors/Trigger.h"
#include "game/stage/articles/route/Container.h"
#include "game/stage/articles/route/RouteSelect.h"
#include "game/stage/articles/scenery/Crowd.h"
#include "game/stage/articles/scenery/CsPlayerFigure.h"
#include "game/stage/articles/scenery/Monitor.h"
#include "kf_varn/KfMath.h"

// Null before the constructor and after the destructor, so the free functions test it on each
// call.
CArticleMgr* pArticleMgr = nullptr;

namespace {

// A failed allocation gives null instead of throwing, which CreateArticle reports as 0.
template <class T> CArticleBase* Make(MlTask* parent, SArticleCreateParam* record, CArticleBase** slot)
{
    return new (std::nothrow) T(parent, record, slot);
}

} // namespace

// Every kind builds its class through Make except ARTICLE_KIND_CBOSS00, which has its own create
// function. A value without a case, negative ones included, gives null. A new kind needs a case
// here, and ARTICLE_KIND_MAX must cover it or CreateArticle refuses it first.
CArticleBase* ArticleMgr_NewArticle(MlTask* parent, SArticleCreateParam* record, CArticleBase** slot)
{
    switch (record->kind) {
    case ARTICLE_KIND_PRIMITIVEPUT: return Make<CPRIMITIVEPUT>(parent, record, slot);
    case ARTICLE_KIND_PUT01: return Make<CPUT01>(parent, record, slot);
    case ARTICLE_KIND_ZOMBIE00: return Make<CZOMBIE00>(parent, record, slot);
    case ARTICLE_KIND_ZOMBIE01: return Make<CZOMBIE01>(parent, record, slot);
    case ARTICLE_KIND_ZOMBIE00_M: return Make<CZOMBIE00_M>(parent, record, slot);
    case ARTICLE_KIND_ZOMBIE01_M: return Make<CZOMBIE01_M>(parent, record, slot);
    case ARTICLE_KIND_MOT00: return Make<CMOT00>(parent, record, slot);
    case ARTICLE_KIND_MOT00_M: return Make<CMOT00_M>(parent, record, slot);
    case ARTICLE_KIND_DOOR00: return Make<CDOOR00>(parent, record, slot);
    case ARTICLE_KIND_STAGEPARTS00: return Make<CSTAGEPARTS00>(parent, record, slot);
    case ARTICLE_KIND_STAGEPARTS01: return Make<CSTAGEPARTS01>(parent, record, slot);
    case ARTICLE_KIND_STAGEPARTS02: return Make<CSTAGEPARTS02>(parent, record, slot);
    case ARTICLE_KIND_MOTDOOR00: return Make<CMOTDOOR00>(parent, record, slot);
    case ARTICLE_KIND_MMTDOOR00: return Make<CMMTDOOR00>(parent, record, slot);
    case ARTICLE_KIND_BRANCH00: return Make<CBRANCH00>(parent, record, slot);
    case ARTICLE_KIND_PLAYER00: return Make<CPLAYER00>(parent, record, slot);
    case ARTICLE_KIND_CPLAYER00: return Make<CCPLAYER00>(parent, record, slot);
    case ARTICLE_KIND_MONITOR00: return Make<CMONITOR00>(parent, record, slot);
    case ARTICLE_KIND_MOTBG0001: return Make<CMOTBG0001>(parent, record, slot);
    case ARTICLE_KIND_ITEM00: return Make<CITEM00>(parent, record, slot);
    case ARTICLE_KIND_DOOR01: return Make<CDOOR01>(parent, record, slot);
    case ARTICLE_KIND_TRIGDOOR01: return Make<CTRIGDOOR01>(parent, record, slot);
    case ARTICLE_KIND_SHUTTER_ST2_LIFT: return Make<CSHUTTER_ST2_LIFT>(parent, record, slot);
    case ARTICLE_KIND_SHUTTER01: return Make<CSHUTTER01>(parent, record, slot);
    case ARTICLE_KIND_ELEVATOR01: return Make<CELEVATOR01>(parent, record, slot);
    case ARTICLE_KIND_ACRYLDOOR01: return Make<CACRYLDOOR01>(parent, record, slot);
    case ARTICLE_KIND_TRAIN01DOOR: return Make<CTRAIN01DOOR>(parent, record, slot);
    case ARTICLE_KIND_TRIGOBJ01: return Make<CTRIGOBJ01>(parent, record, slot);
    case ARTICLE_KIND_CONTAINER_ST2BRANCH: return Make<CCONTAINER_ST2BRANCH>(parent, record, slot);
    case ARTICLE_KIND_ACRTRIGGER01: return Make<CACRTRIGGER01>(parent, record, slot);
    case ARTICLE_KIND_POSTER01: return Make<CPOSTER01>(parent, record, slot);
    case ARTICLE_KIND_HANDLE01: return Make<CHANDLE01>(parent, record, slot);
    case ARTICLE_KIND_LEVER01: return Make<CLEVER01>(parent, record, slot);
    case ARTICLE_KIND_ST1CTR01: return Make<CST1CTR01>(parent, record, slot);
    case ARTICLE_KIND_PAT01: return Make<CPAT01>(parent, record, slot);
    case ARTICLE_KIND_CRANE01: return Make<CCRANE01>(parent, record, slot);
    case ARTICLE_KIND_ESCALATOR01: return Make<CESCALATOR01>(parent, record, slot);
    case ARTICLE_KIND_TRAIN01: return Make<CTRAIN01>(parent, record, slot);
    case ARTICLE_KIND_TRAIN02: return Make<CTRAIN02>(parent, record, slot);
    case ARTICLE_KIND_CAR01: return Make<CCAR01>(parent, record, slot);
    case ARTICLE_KIND_TRAILER01: return Make<CTRAILER01>(parent, record, slot);
    case ARTICLE_KIND_PLAYERCAR01: return Make<CPLAYERCAR01>(parent, record, slot);
    case ARTICLE_KIND_CBOSS00: return CCBOSS00_Create(parent, record, slot);
    default: return nullptr;
    }
}

CArticleMgr::CArticleMgr(MlTask* parent)
    : MlTask(parent), m_pArticle{}, m_pMount{}, m_pDiamante{}, m_TextureLODBias(ARTICLEMGR_TEXTURE_LOD_BIAS),
      m_SavedTextureLODBias(0.0f)
{
    // Set before the effect data is loaded, so the manager can already be reached through the
    // global during the rest of construction.
    pArticleMgr = this;
    for (CAvpDiamante*& set : m_pDiamante)
        if ((set = new (std::nothrow) CAvpDiamante(0)))
            set->m_loop = 0;
    // The common set is built under whatever shader-flag table is in force.
    AvpDiamante_LoadSet(m_pDiamante[0], ARTICLEMGR_COMMON_BANK, ARTICLEMGR_COMMON_DATA, ARTICLEMGR_COMMON_RESOURCE, 0);
}

CArticleMgr::~CArticleMgr()
{
    for (CAvpDiamante*& set : m_pDiamante) {
        delete set;
        set = nullptr;
    }
    // Cleared only if it still points here, so destroying an older manager does not unhook a newer
    // one.
    if (pArticleMgr == this)
        pArticleMgr = nullptr;
}

// Takes the lowest free slot. With slots 0, 1 and 3 occupied, the search stops at 2 and the
// article is made there.
int CArticleMgr::CreateArticle(SArticleCreateParam* record)
{
    int slot = 0;
    while (slot < ARTICLEMGR_ARTICLE_MAX && m_pArticle[slot])
        ++slot;
    if (slot == ARTICLEMGR_ARTICLE_MAX || record->kind > ARTICLE_KIND_MAX)
        return 0;
    // The constructor gets the slot's address before the slot is assigned. The assignment then
    // stores the result, and a null from the factory leaves the slot free for the next call.
    m_pArticle[slot] = ArticleMgr_NewArticle(this, record, &m_pArticle[slot]);
    return m_pArticle[slot] ? 1 : 0;
}

// Writes only to set 1, so the common set loaded by the constructor is untouched by stage changes.
int CArticleMgr::SetMistrelaData(int bank, int dataItem, int resourceItem)
{
    return AvpDiamante_LoadSet(m_pDiamante[1], bank, dataItem, resourceItem, 1);
}

void CArticleMgr::SetArticleTextureLODBias(unsigned on)
{
    // The saved bias lives in the manager, so one value is kept at a time: pair each non-zero call
    // with a zero call before starting another.
    EnvMgr_BracketTextureLODBias(on, m_TextureLODBias, &m_SavedTextureLODBias);
}

// Uses the first empty slot and does not look for duplicates, so a mount added twice holds two
// slots. When all 32 are taken the call leaves the registry as it was.
void CArticleMgr::AddMountObject(CMountObj* mount)
{
    for (CMountObj*& slot : m_pMount)
        if (!slot) {
            slot = mount;
            return;
        }
}

// Clears one slot per call and leaves the others in place, so the registry can have gaps that the
// next add fills. An unregistered mount changes nothing.
void CArticleMgr::DelMountObject(CMountObj* mount)
{
    for (CMountObj*& slot : m_pMount)
        if (slot == mount) {
            slot = nullptr;
            return;
        }
}

CMountObj* CArticleMgr::GetMountObject(int number) const
{
    // Empty slots have to be skipped because removal leaves gaps. If two mounts share a number,
    // the one in the lower slot answers.
    for (CMountObj* mount : m_pMount)
        if (mount && mount->MountNumber() == number)
            return mount;
    return nullptr;
}

// Works in two passes over the same id: the first only counts the matches, the second sends to
// those whose ordinal was flagged. Flags are indexed by position among the matches, not by slot.
int CArticleMgr::MessageRandom(int id, int count, int message, int value)
{
    // The empty callback makes this a pure count. Leaving on 0 also keeps KfRandomI from being
    // asked for a range of 0.
    const int m = ForEachWithId(id, false, [](CArticleBase*) {});
    if (m == 0)
        return 0;
    // At most one flag per slot, so the flags need no allocation that could fail.
    uint8_t chosen[ARTICLEMGR_ARTICLE_MAX] = {};
    // When at least as many are wanted as exist, everyone is flagged and no random number is
    // drawn, so the stream does not advance.
    if (count >= m) {
        for (int k = 0; k < m; ++k)
            chosen[k] = 1;
    } else if (count > 0) {
        int set = 0;
        // A repeated pick uses up a draw but does not count towards the target. With 5 matches and
        // a count of 2, draws of 3, 3 and 1 flag ordinals 3 and 1 after three draws. The draw
        // limit ends the loop even if too few distinct picks came up.
        for (int draws = 0; set < count && draws < ARTICLEMGR_RANDOM_DRAWS; ++draws) {
            const int k = KfRandomI(m);
            if (!chosen[k]) {
                chosen[k] = 1;
                ++set;
            }
        }
    }
    int k = 0;
    ForEachWithId(id, false, [&](CArticleBase* a) {
        // k must advance for every match, flagged or not, to stay in step with the ordinals of the
        // first pass.
        if (chosen[k++])
            a->Message(message, value);
    });
    return 1;
}

// Marks everything alive now as belonging to the outgoing scene. FinishCrossFade relies on this
// mark, so it has to be called before the new scene's articles are created.
void CArticleMgr::StartCrossFade()
{
    ForEachWithId(0, true, [](CArticleBase* a) { a->m_bCurrentScene = 0; });
}

// Removes the articles whose flag is still 0. Those with a non-zero flag by now stay, and ids play
// no part.
void CArticleMgr::FinishCrossFade()
{
    ForEachWithId(0, true, [](CArticleBase* a) {
        if (!a->m_bCurrentScene)
            a->Kill();
    });
}

// ---- Free functions ----

void new_ArticleMgr(MlTask* parent)
{
    // The host hears of the step even when it is a test host and no manager follows.
    MgrSetupHost()->Created("new_ArticleMgr", parent);
    // The pointer need not be kept: the constructor publishes it in pArticleMgr, and the parent
    // task receives the manager as its child.
    if (!MgrSetupHost_IsTestHost())
        new (std::nothrow) CArticleMgr(parent);
}

int ArticleMgr_CreateArticle(SArticleCreateParam* record)
{
    return pArticleMgr && record ? pArticleMgr->CreateArticle(record) : 0;
}

int ArticleMgr_KillArticleAll()
{
    // The id 0 is ignored because `all` is set. The answer is 1 only if at least one article was
    // there to vanish.
    return pArticleMgr && pArticleMgr->ForEachWithId(0, true, [](CArticleBase* a) { a->Vanish(); }) ? 1 : 0;
}

int ArticleMgr_KillArticleFromID(int id)
{
    return pArticleMgr && pArticleMgr->ForEachWithId(id, false, [](CArticleBase* a) { a->Vanish(); }) ? 1 : 0;
}

int ArticleMgr_MessageArticleFromID(int id, int message, int value)
{
    // Every article sharing the id gets the message, and the match count is reduced to 0 or 1.
    return pArticleMgr &&
                   pArticleMgr->ForEachWithId(id, false, [=](CArticleBase* a) { a->Message(message, value); })
               ? 1
               : 0;
}

int ArticleMgr_MessageArticleFromIDRandom(int id, int count, int message, int value)
{
    return pArticleMgr ? pArticleMgr->MessageRandom(id, count, message, value) : 0;
}

int ArticleMgr_SetParamFromID(int id, int param, void* data)
{
    // All matches are given the same data pointer, so the data must suit each kind of article that
    // shares the id.
    return pArticleMgr && pArticleMgr->ForEachWithId(id, false, [=](CArticleBase* a) { a->SetParam(param, data); })
               ? 1
               : 0;
}

int ArticleMgr_GetParamFromID(int id, int param, void* point, void* answer)
{
    // The matches also share one answer buffer. If several write to it, the one in the highest
    // slot is what the caller reads.
    return pArticleMgr &&
                   pArticleMgr->ForEachWithId(id, false, [=](CArticleBase* a) { a->GetParam(param, point, answer); })
               ? 1
               : 0;
}

int ArticleMgr_SetMistrelaData(int bank, int dataItem, int resourceItem)
{
    return pArticleMgr ? pArticleMgr->SetMistrelaData(bank, dataItem, resourceItem) : 0;
}

void ArticleMgr_StartCrossFade()
{
    if (pArticleMgr)
        pArticleMgr->StartCrossFade();
}

void ArticleMgr_FinishCrossFade()
{
    if (pArticleMgr)
        pArticleMgr->FinishCrossFade();
}

void ArticleMgr_AddMountObject(CMountObj* mount)
{
    if (pArticleMgr)
        pArticleMgr->AddMountObject(mount);
}

void ArticleMgr_DelMountObject(CMountObj* mount)
{
    if (pArticleMgr)
        pArticleMgr->DelMountObject(mount);
}

CIArticle_Mount* ArticleMgr_GetMountObject(int number)
{
    // The riders' side sees only the CIArticle_Mount part of the mount, so the pointer is
    // converted on return.
    return pArticleMgr ? pArticleMgr->GetMountObject(number) : nullptr;
}

CAvpDiamante* ArticleMgr_GetMistrelaData(int set)
{
    // The range test comes before the array access, so a set number other than 0 or 1 gives null.
    if (!pArticleMgr || set < 0 || set > 1)
        return nullptr;
    CAvpDiamante* d = pArticleMgr->m_pDiamante[set];
    // A set object exists from construction on, before its data is loaded, so m_ready and not the
    // pointer alone decides.
    return d && d->m_ready ? d : nullptr;
}

// Lets player code reach articles through its neighbour interface. Whether any article matched is
// not passed back.
void CPlayerMgrNeighbours::MessageArticle(int id, int message, int value)
{
    ArticleMgr_MessageArticleFromID(id, message, value);
}
