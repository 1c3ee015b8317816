/*
 * Answers the gun manager's questions by passing each one on to a global function or object of the
 * game, and keeps no state of its own.
 */
#include "game/frame/app/GunGameHost.h"

#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/ZellRandom.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"

int CGunMgrGameHost::GetMainMode() { return ::GetMainMode(); }
int CGunMgrGameHost::GetStageNo() { return GmMgr_GetStageNo(); }
int CGunMgrGameHost::GetSceneNo() { return GmMgr_GetSceneNo(); }
int CGunMgrGameHost::GetDemoNo() { return DemoMgr_GetDemoNo(); }
int CGunMgrGameHost::GetPauseLevel() { return g_CPauseMgr.GetLevel(); }

void CGunMgrGameHost::SetGameRandomSeeds(uint64_t seed, uint64_t seedInt)
{
    ZellRandomSeed(seed);
    ZellRandomSeedI(seedInt);
}

void GunMgr_InstallGameHost()
{
    // Static storage keeps the host alive after this function returns, as its address is handed
    // on.
    static CGunMgrGameHost host;
    GunMgrHost_Install(&host);
}
