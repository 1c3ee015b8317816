/*
 * Adapts the game's managers to the host interface of the user interface: each method forwards its
 * question or request to the manager concerned, and UiHost_InstallGame registers the one host
 * object.
 */
#include "game/frame/UiGameHost.h"

#include "game/frame/ConfigMgr.h"
#include "game/frame/DataMgr.h"
#include "game/frame/FrameRateMgr.h"
#include "game/frame/GameMgr.h"
#include "game/frame/ModeCtrl.h"
#include "game/frame/PauseMgr.h"
#include "game/frame/Resolution.h"
#include "game/player/GunMgr.h"

float CUiGameHost::FrameStep() { return FrameRateMgr_GetDiffByVcntf(); }

// Pause levels other than 0 all become 1.
int CUiGameHost::IsPause() { return g_CPauseMgr.GetLevel() != 0; }

int CUiGameHost::SpriteResolution(unsigned* width, unsigned* height) { return GetSpriteResolution(width, height); }

int CUiGameHost::GetLanguage() { return ConfigMgr_GetLanguage(); }

// The leading :: is needed; without it the name would find this method, which would call itself
// without end.
int CUiGameHost::GetMainMode() { return ::GetMainMode(); }

int CUiGameHost::IsModeRequest() { return ModeCtrl ? ModeCtrl->IsModeRequest() : 0; }

void CUiGameHost::RequestMode(int mode) { ModeCtrl_SetNextMode(mode); }

int CUiGameHost::IsLoadDataBank(int bank) { return DataMgr_IsLoadDataBank(bank); }

HyTexture* CUiGameHost::GetTexture(int bank, int item) { return DataMgr_GetTexture(bank, item); }

void CUiGameHost::GmMgrMessage(int message) { GmMgr_NotifyMessage(message); }

// Either player may join or continue under the same rule.
int CUiGameHost::CanStartPlayer(int) { return GmMgr_CanStartPlayer(); }

int CUiGameHost::IsStartInput(int player) { return GunMgr_GetStartOn(uint8_t(player), 0); }

void UiHost_InstallGame()
{
    // Static, so the installed pointer stays valid after the return and a repeated call installs
    // the same object.
    static CUiGameHost host;
    UiHost_Install(&host);
}
