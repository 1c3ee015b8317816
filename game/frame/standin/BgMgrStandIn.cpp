/*
 * Splits the background calls between two hosts: creation and clearing are reported to
 * LaterMgrHost, effect starts are answered by GrenadeNeighbours.
 */
#include "game/frame/standin/BgMgrStandIn.h"

#include "game/frame/standin/LaterMgrHost.h"
#include "game/player/GrenadeNeighbours.h"

void new_BgMgr(MlTask* parent) { LaterMgrHost()->Created("new_BgMgr", parent); }

// The id is dropped: the host learns only that a clear was asked for.
int BgMgr_ClearBgMistrela(int)
{
    LaterMgrHost()->Called("BgMgr_ClearBgMistrela");
    return 1;
}

int BgMgr_SetBgClear()
{
    LaterMgrHost()->Called("BgMgr_SetBgClear");
    return 1;
}

int BgMgr_AddBgMistrela(int tag, int number, KfVectorNNGL* position, KfRotationWIN* rotation)
{
    return GrenadeNeighbours()->AddBgMistrela(tag, number, position, rotation);
}
