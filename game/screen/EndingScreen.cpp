/*
 * Hands the ending to an event script and then only polls a global flag for its finish.
 */
#include "game/screen/EndingScreen.h"

#include <new>

#include "game/frame/app/PauseMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HySystem.h"

int Ending_Finish_flag = 0;

CEndingScreen::CEndingScreen(MlTask* parent, unsigned int) : MlTask(parent)
{
    // Cleared before the script starts, so a finish left from an earlier ending cannot close this
    // one.
    Ending_Finish_flag = 0;
    SoundMgr_ClearOnGame();
    const float black[3] = {0.0f, 0.0f, 0.0f};
    HySystemSetBackColor(black);
    // Every script stopped, the ending's started and running.
    EvtMgr_StartExtraScript(EVENT_EXTRA_ENDING);
    m_flags |= 1u << 29;
}

void CEndingScreen::Main()
{
    // A finish reported during a pause is not lost: the flag stays set and is acted on afterwards.
    if (!IsReady() || g_CPauseMgr.GetLevel() != 0 || !Ending_Finish_flag)
        return;
    GmMgr_NotifyMessage(GMMGR_MSG_ENDING_DONE);
    Kill();
}

MlTask* New_Ending(MlTask* parent) { return parent ? new (std::nothrow) CEndingScreen(parent, 0) : nullptr; }
