/*
 * Reports the check-point manager's creation to LaterMgrHost and creates nothing itself.
 */
#include "game/frame/standin/CheckPointMgrStandIn.h"

#include "game/frame/standin/LaterMgrHost.h"

void new_CheckPointMgr(MlTask* parent) { LaterMgrHost()->Created("new_CheckPointMgr", parent); }
