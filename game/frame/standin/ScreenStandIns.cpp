#include "game/frame/standin/ScreenStandIns.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeStandIns.h"
#include "game/frame/standin/LaterMgrHost.h"

#include <new>

namespace {

MlTask* NewScreen(MlTask* parent, const char* name, int message)
{
    return parent ? new (std::nothrow) CGameScreenStandIn(parent, name, message) : nullptr;
}

} // namespace

CGameScreenStandIn::CGameScreenStandIn(MlTask* parent, const char* name, int message)
    : MlTask(parent), m_Name(name), m_Message(message), m_Timer(0.0f)
{
}

void CGameScreenStandIn::Main()
{
    m_Timer += FrameRateMgr_GetDiffByVcntf();
    if (m_Timer < GAMESTANDIN_SCREEN_TIME)
        return;
    GmMgr_NotifyMessage(m_Message);
    Kill();
}

void CGameScreenStandIn::Draw() { ModeStandIn_DrawName(m_Name); }

MlTask* New_PlayerRanking(MlTask* parent) { return NewScreen(parent, "PLAYER RANKING", GMMGR_MSG_PLRANK_DONE); }

