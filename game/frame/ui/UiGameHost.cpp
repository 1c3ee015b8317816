/*
 * Forwards the calls the UI makes through CUiHost to the game's managers and free functions, so
 * that UI code needs no direct link to them. The host keeps no data of its own: an answer is
 * fetched anew at the call, and a request goes straight on. Where a manager is reached through a
 * pointer that may still be null, the method tests it and answers 0 or does nothing.
 * UiHost_InstallGame puts the host in place.
 */
#include "game/frame/ui/UiGameHost.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/PlayerMgr.h"

float CUiGameHost::FrameStep() { return FrameRateMgr_GetDiffByVcntf(); }

int CUiGameHost::IsPause() { return g_CPauseMgr.GetLevel() != 0; }

int CUiGameHost::SpriteResolution(unsigned* width, unsigned* height) { return GetSpriteResolution(width, height); }

int CUiGameHost::GetLanguage() { return ConfigMgr_GetLanguage(); }

int CUiGameHost::GetMainMode() { return ::GetMainMode(); }

int CUiGameHost::IsModeRequest() { return ModeCtrl ? ModeCtrl->IsModeRequest() : 0; }

void CUiGameHost::RequestMode(int mode) { ModeCtrl_SetNextMode(mode); }

int CUiGameHost::IsLoadDataBank(int bank) { return DataMgr_IsLoadDataBank(bank); }

int CUiGameHost::IsDataBankFailed(int bank) { return DataMgr_IsLoadFailed(bank); }

const void* CUiGameHost::GetItemBytes(int bank, int item, int kind, size_t* length)
{
    // An item that is not there gives a null pointer and a length of 0, so the caller may test
    // either.
    const CDataContainer* c = DataMgr_GetContainer(bank, item, kind);
    *length = c ? c->GetDataSize() : 0;
    return c ? c->GetData() : nullptr;
}

HyTexture* CUiGameHost::GetTexture(int bank, int item) { return DataMgr_GetTexture(bank, item); }

void CUiGameHost::GmMgrMessage(int message) { GmMgr_NotifyMessage(message); }

void CUiGameHost::PlayerMgrSendMessage(int player, int type, int index, int value)
{
    PlMgr_SendMessage(player, type, index, value);
}

// Either player may join or continue under the same rule.
int CUiGameHost::CanStartPlayer(int) { return GmMgr_CanStartPlayer(); }
int CUiGameHost::IsEnableRender(int env) { return g_EnvMgr ? g_EnvMgr->IsEnableRender(env) : 0; }

void CUiGameHost::SetCurrentEnv(int env) { EnvMgr_SetEnv(env); }

void CUiGameHost::StreamStart(int channel, int id) { SoundMgr_StreamStart(channel, id); }

void CUiGameHost::PlayResidentCue(int resident, int package, int cue)
{
    if (!pSoundMgr)
        return;
    // A resident player whose handle went stale falls back to a shared one, with the
    // shared players' repeat check.
    int handle = pSoundMgr->SeGetPlyHandleResident(resident);
    if (!pSoundMgr->SeCheckPlyHandle(handle))
        handle = -1;
    // The package fills the upper 16 bits and the cue the lower: package 2 with cue 5 gives
    // 131077.
    SoundMgr_SeStart(handle, (package << 16) | (cue & 0xFFFF), 0.0f);
}

int CUiGameHost::IsStartInput(int player) { return GunMgr_GetStartOn(uint8_t(player), 0); }

void UiHost_InstallGame()
{
    // Being static, the host outlives this call, so the pointer handed over stays good.
    static CUiGameHost host;
    UiHost_Install(&host);
}
