/*
 * Forwards calls about the boss fight from the free functions at the bottom to the manager in
 * pBossMgr, and from there to the running script. Both hops test for null, so a caller may ask at
 * any time and gets a default between fights. Starting a fight kills the old script, records the
 * type and lets a table of constructors make the new one as a child task. The effect sets are held
 * apart from the script pointer: finishing a fight drops the pointer at once, while the sets stay
 * until the script's destructor, a reload or the manager's own end frees them.
 */
#include "game/bosses/base/BossMgr.h"

#include <new>
#include <utility>

#include "game/bosses/base/BossStageBase.h"
#include "game/bosses/stage1/BossStage1.h"
#include "game/bosses/stage2/BossStage2.h"
#include "game/bosses/stage3/BossStage3.h"
#include "game/bosses/stage4/BossStageSt4.h"
#include "game/bosses/stage5/BossStageSt5.h"
#include "game/bosses/stage6/BossStageSt6.h"
#include "game/effect/AcrBase.h"
#include "game/effect/AvpDiamante.h"
#include "game/frame/mode/MgrSetupHost.h"
#include "system/IzError.h"

CBossMgr* pBossMgr = nullptr;

namespace {

// The fight scripts' constructors by type; type 6 plays stage 2's lift once more.
BossStageFactory s_stageFactory[BOSSMGR_STAGE_TYPES] = {
    &BossStage1_Create, &BossStage2_Create, &CBossStage_St3::Make, &BossStage_St4_Create, &BossStage_St5_Create,
    &BossStage6_Create, &BossStage2_Create,
};

} // namespace

BossStageFactory BossMgr_SetStageFactory(int type, BossStageFactory make)
{
    // Null is also the answer when the replaced entry was itself null, so it doesn't prove that
    // the type was refused.
    if (type < 0 || type >= BOSSMGR_STAGE_TYPES)
        return nullptr;
    // After the swap, make holds the former constructor, which a caller can pass back later to
    // restore the entry.
    std::swap(s_stageFactory[type], make);
    return make;
}

CBossMgr::CBossMgr(MlTask* parent) : MlTask(parent), m_StageType(-1), m_pScript(nullptr), m_pDiamante{}
{
    pBossMgr = this;
}

CBossMgr::~CBossMgr()
{
    // Cleared only if it still names this manager, so a newer one stays reachable. It also comes
    // before the script's later destructor, which goes through pBossMgr and must not reach a
    // manager already torn down.
    if (pBossMgr == this)
        pBossMgr = nullptr;
    // The script is a child, deleted after this body by the task's own destructor.
    if (m_pScript)
        m_pScript->Kill();
    m_pScript = nullptr;
    InitDiamante();
}

void new_BossMgr(MlTask* parent)
{
    MgrSetupHost()->Created("new_BossMgr", parent);
    // The result is dropped because the constructor publishes itself in pBossMgr and the parent
    // task holds it.
    new (std::nothrow) CBossMgr(parent);
}

void CBossMgr::StartBossStage(int type)
{
    FinishBossStage();
    // Set before the constructor runs, so a script can already read its type while being made. An
    // unknown type such as 9 is stored too, with m_pScript left null.
    m_StageType = type;
    if (type >= 0 && type < BOSSMGR_STAGE_TYPES && s_stageFactory[type])
        m_pScript = s_stageFactory[type](this);
}

void CBossMgr::FinishBossStage()
{
    if (!m_pScript)
        return;
    m_pScript->Kill();
    m_pScript = nullptr;
}

void CBossMgr::SetDiamante(int slot, int bank, int dataItem, int resourceItem)
{
    if (slot < 0 || slot >= BOSSMGR_DIAMANTE_NUM) {
        IzErrorPrint("[CBossMgr::SetDiamante] slot %d refused: the slots are 0 to %d", slot,
                     BOSSMGR_DIAMANTE_NUM - 1);
        return;
    }
    // The order matters: trunks playing on the old set end before its data is freed, and the slot
    // is nulled before the allocation, so a failed one leaves no dangling pointer.
    Acr_EndTrunksOf(m_pDiamante[slot]);
    delete m_pDiamante[slot];
    m_pDiamante[slot] = nullptr;
    // The holders start their own trunks on the set's data.
    CAvpDiamante* set = new (std::nothrow) CAvpDiamante(0);
    if (!set)
        return;
    m_pDiamante[slot] = set;
    set->Load(bank, dataItem, resourceItem);
}

void CBossMgr::InitDiamante()
{
    // Taken by reference so that the null lands in the array; a second call then finds empty slots
    // and frees nothing twice.
    for (CAvpDiamante*& set : m_pDiamante) {
        Acr_EndTrunksOf(set);
        delete set;
        set = nullptr;
    }
}

int CBossMgr::IsBossStageEnd() const { return m_pScript ? m_pScript->m_bEnd : 0; }
int CBossMgr::GetBossStageState() const { return m_pScript ? m_pScript->m_StepID : 0; }
int CBossMgr::GetCurrentLoopID() const { return m_pScript ? m_pScript->m_NowLoopID : BOSSSTAGE_LOOP_ID_A; }

void CBossMgr::GetBossStageParam(int id, void* out)
{
    if (m_pScript)
        m_pScript->GetBossStageParam(id, out);
}

void CBossMgr::SetBossStageParam(int id, void* value)
{
    if (m_pScript)
        m_pScript->SetBossStageParam(id, value);
}

void CBossMgr::ReqNextBlock()
{
    if (m_pScript)
        m_pScript->m_bNextBlockReq = 1;
}

void CBossMgr::BossStageEnd()
{
    if (!m_pScript)
        return;
    m_pScript->m_bEnd = 1;
    // The end flag is already up, so a request still pending is dropped before Post would turn it
    // into the same flag.
    m_pScript->m_bEndReq = 0;
}

void CBossMgr::BossAttackEnd()
{
    if (m_pScript)
        m_pScript->BossAttackEnd();
}

void CBossMgr::BossAttackCancel()
{
    if (m_pScript)
        m_pScript->BossAttackCancel();
}

void CBossMgr::BossCatchCancel()
{
    if (m_pScript)
        m_pScript->BossCatchCancel();
}

int CBossMgr::CanBossAttackCancel() { return m_pScript ? m_pScript->CanBossAttackCancel() : 0; }
int CBossMgr::CanBossCatchCancel() { return m_pScript ? m_pScript->CanBossCatchCancel() : 0; }

// ---- The free functions ----

void BossMgr_StartBossStage(int type)
{
    if (pBossMgr)
        pBossMgr->StartBossStage(type);
}

void BossMgr_FinishBossStage()
{
    if (pBossMgr)
        pBossMgr->FinishBossStage();
}

void BossMgr_ReqNextBlock()
{
    if (pBossMgr)
        pBossMgr->ReqNextBlock();
}

void BossMgr_SetBossStageParam(int id, void* value)
{
    if (pBossMgr)
        pBossMgr->SetBossStageParam(id, value);
}

void BossMgr_GetBossStageParam(int id, void* out)
{
    if (pBossMgr)
        pBossMgr->GetBossStageParam(id, out);
}

int BossMgr_GetBossStageState() { return pBossMgr ? pBossMgr->GetBossStageState() : 0; }
int BossMgr_IsBossStageEnd() { return pBossMgr ? pBossMgr->IsBossStageEnd() : 0; }

void BossMgr_BossStageEnd()
{
    if (pBossMgr)
        pBossMgr->BossStageEnd();
}

void BossMgr_BossAttackEnd()
{
    if (pBossMgr)
        pBossMgr->BossAttackEnd();
}

void BossMgr_BossAttackCancel()
{
    if (pBossMgr)
        pBossMgr->BossAttackCancel();
}

void BossMgr_BossCatchCancel()
{
    if (pBossMgr)
        pBossMgr->BossCatchCancel();
}

int BossMgr_CanBossAttackCancel() { return pBossMgr ? pBossMgr->CanBossAttackCancel() : 0; }
int BossMgr_CanBossCatchCancel() { return pBossMgr ? pBossMgr->CanBossCatchCancel() : 0; }
int BossMgr_GetCurrentLoopID() { return pBossMgr ? pBossMgr->GetCurrentLoopID() : BOSSSTAGE_LOOP_ID_A; }
int BossMgr_GetBossStage() { return pBossMgr ? pBossMgr->m_StageType : -1; }

CAvpDiamante* BossMgr_GetDiamantePtr(int slot)
{
    // The pointer is good only until its slot is reloaded or the sets are freed, so fetch it again
    // rather than keep it.
    return pBossMgr && slot >= 0 && slot < BOSSMGR_DIAMANTE_NUM ? pBossMgr->m_pDiamante[slot] : nullptr;
}

void BossMgr_InitDiamante()
{
    if (pBossMgr)
        pBossMgr->InitDiamante();
}
