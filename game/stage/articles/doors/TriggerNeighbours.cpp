/*
 * Passes what shootable props ask and report on to the player manager, the event manager and the
 * information caption. Calls that need a manager test its pointer first, so they can be made
 * before it exists.
 */
#include "game/stage/articles/doors/TriggerNeighbours.h"

#include "game/frame/shared/Seam.h"
#include "game/frame/ui/TelopMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/stage/events/EvtMgr.h"

namespace {

CSeam<CTriggerNeighbours> s_neighbours;

} // namespace

CTriggerNeighbours* TriggerNeighbours() { return s_neighbours.Get(); }
void TriggerNeighbours_Install(CTriggerNeighbours* neighbours) { s_neighbours.Install(neighbours); }

int CTriggerNeighbours::NowPlayer() { return pPlayerMgr ? pPlayerMgr->GetNowPlayer(0) : -1; }

void CTriggerNeighbours::Aim(int player, float* x, float* y, unsigned* shot, unsigned* onScreen)
{
    *shot = *onScreen = 0;
    // Without a player manager x and y keep the caller's values, so the caller has to initialise
    // them.
    if (pPlayerMgr)
        pPlayerMgr->GetPlayerShot2DPosition(player, x, y, shot, onScreen);
}

void CTriggerNeighbours::ReportHit(int player)
{
    if ((player == 0 || player == 1) && pPlayerMgr)
        pPlayerMgr->SendMessage(player, 9, 0, 0);
}

void CTriggerNeighbours::SetEventVar(int index, int value)
{
    if (pEvtMgr)
        pEvtMgr->SetVar(index, value);
}

void CTriggerNeighbours::InfoCaption(int animBank) { CreateInfoTelop(animBank); }

void CTriggerNeighbours::RemoveInfoCaption() { KillInfoTelop(); }
