#include "game/bosses/base/BossStageBase.h"

#include <utility>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AcrPlayMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "system/IzError.h"

namespace {

using StepFunc = int (CBossStageBase::*)();

// The step functions by id - 1; called through the pointer, each dispatches to the
// script's own body where it has one.
#define BOSS_STEP_POINTER(id, func) &CBossStageBase::func,
constexpr StepFunc kSteps[BOSSSTEP_NUM] = {BOSS_STEP_LIST(BOSS_STEP_POINTER)};
#undef BOSS_STEP_POINTER

} // namespace

CBossStageBase::CBossStageBase(MlTask* parent) : MlTask(parent) {}

CBossStageBase::~CBossStageBase()
{
    if (pBossMgr && pBossMgr->m_pScript == this) {
        // Destroyed without the manager's finish: it must not keep naming this.
        pBossMgr->m_pScript = nullptr;
    } else if (pBossMgr && pBossMgr->m_pScript) {
        // A fight started while this one ran: the new script may already have loaded
        // its sets (the clean-up pass that deletes this runs after its first step).
        return;
    }
    BossMgr_InitDiamante();
}

int CBossStageBase::CallStep(int id)
{
    if (id < 1 || id > BOSSSTEP_NUM)
        return 0;
    return (this->*kSteps[id - 1])();
}

int CBossStageBase::ChangeStep(int id)
{
    m_StepID = id;
    m_ReqStepID = -1;
    m_StepTimer = 0.0f;
    return 1;
}

void CBossStageBase::Pre() { PreProc(); }

void CBossStageBase::Main()
{
    if (m_ReqStepID != -1) {
        m_StepID = m_ReqStepID;
        m_ReqStepID = -1;
        m_StepTimer = 0.0f;
    } else {
        m_StepTimer += FrameRateMgr_GetDiffByVcntf();
    }
    int calls = 0;
    while (CallStep(m_StepID)) {
        if (++calls < BOSSSTAGE_STEP_CALLS_MAX)
            continue;
        // A step that keeps answering 1 without moving on would hold the frame for
        // ever: the chain stops here and goes on next frame.
        if (m_RunawayStep != m_StepID)
            IzErrorPrint("[CBossStageBase::Main] step %d still asks for more after %d steps this frame",
                         int(m_StepID), calls);
        m_RunawayStep = m_StepID;
        MainProc();
        return;
    }
    m_RunawayStep = -1;
    MainProc();
}

void CBossStageBase::Draw() { DrawProc(); }

void CBossStageBase::Post()
{
    PostProc();
    if (m_bEndReq) {
        m_bEnd = 1;
        m_bEndReq = 0;
    }
}

void CBossStageBase::UpdateLoopID()
{
    std::swap(m_NowLoopID, m_OldLoopID);
    ArticleMgr_KillArticleFromID(m_NowLoopID);
    AcrPlyMgr_KillAcrPlayFromID(m_NowLoopID);
}
