/*
 * Runs the game-over and ending screens as tasks that send the game manager one message and then
 * kill themselves. The base screen ends by elapsed time, the ending by a flag.
 */
#include "game/frame/standin/ScreenStandIns.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeStandIns.h"
#include "game/frame/standin/LaterMgrHost.h"
#include "game/stage/events/EvtMgr.h"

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
    // Sums frame units, not calls: at 2 units a pass, 300 passes reach the limit of 600.
    m_Timer += FrameRateMgr_GetDiffByVcntf();
    if (m_Timer < GAMESTANDIN_SCREEN_TIME)
        return;
    GmMgr_NotifyMessage(m_Message);
    Kill();
}

void CGameScreenStandIn::Draw() { ModeStandIn_DrawName(m_Name); }

CEndingStandIn::CEndingStandIn(MlTask* parent) : CGameScreenStandIn(parent, "ENDING", GMMGR_MSG_ENDING_DONE)
{
    // Cleared before the script starts, or a flag left from an earlier ending would end this
    // screen on its first Main.
    Ending_Finish_flag = 0;
    EvtMgr_StartExtraScript(EVENT_EXTRA_ENDING);
}

void CEndingStandIn::Main()
{
    if (!Ending_Finish_flag)
        return;
    GmMgr_NotifyMessage(m_Message);
    Kill();
}

MlTask* New_GameOver(MlTask* parent) { return NewScreen(parent, "GAME OVER", GMMGR_MSG_GAMEOVER_DONE); }
MlTask* New_Ending(MlTask* parent) { return parent ? new (std::nothrow) CEndingStandIn(parent) : nullptr; }

