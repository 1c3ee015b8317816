// The game's UI host: answers the UI services from the managers the game has. The
// frame step, pause level, 2-D layout, language, the modes, data-bank items, render
// environments, sound, the game and player managers' messages, joins and the guns'
// start input come from their managers; the rest keeps the neutral answers until
// the managers behind them exist.
#pragma once

#include "game/frame/shared/UiHost.h"

class CUiGameHost : public CUiHost {
public:
    float FrameStep() override;
    int IsPause() override;
    int SpriteResolution(unsigned* width, unsigned* height) override;
    int GetLanguage() override;
    int GetMainMode() override;
    int IsModeRequest() override;
    void RequestMode(int mode) override;
    int IsLoadDataBank(int bank) override;
    int IsDataBankFailed(int bank) override;
    const void* GetItemBytes(int bank, int item, int kind, size_t* length) override;
    HyTexture* GetTexture(int bank, int item) override;
    void GmMgrMessage(int message) override;
    int CanStartPlayer(int player) override;
    void PlayerMgrSendMessage(int player, int type, int index, int value) override;
    int IsEnableRender(int env) override;
    void SetCurrentEnv(int env) override;
    void StreamStart(int channel, int id) override;
    void PlayResidentCue(int resident, int package, int cue) override;
    int IsStartInput(int player) override;
};

// Installs the game's host (once the managers it asks are up).
void UiHost_InstallGame();
