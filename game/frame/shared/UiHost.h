// What the UI services (sprite players, captions, subtitles, the credit panel) ask
// of the managers around them: the frame step and pause, the modes, data-bank items,
// render environments, sound, the game and player managers and the guns. One object
// answers; until the program installs its own, a neutral one answers "nothing there"
// (no bank loaded, no environment enabled, mode 0, frame step 1) and does nothing.
#pragma once

#include <cstddef>

class HyTexture;

class CUiHost {
public:
    virtual ~CUiHost() = default;

    virtual float FrameStep() { return 1.0f; }
    virtual int IsPause() { return 0; }
    // The 2-D layout size and its ratio class (GetSpriteResolution).
    virtual int SpriteResolution(unsigned* width, unsigned* height)
    {
        *width = 640;
        *height = 480;
        return 0;
    }
    virtual int GetLanguage() { return 0; }

    // Mode controller: the current main mode, a request pending, and a request.
    virtual int GetMainMode() { return 0; }
    virtual int IsModeRequest() { return 0; }
    virtual void RequestMode(int) {}

    // Data banks: loaded, its last load failed (it will not come without a new
    // request), the bytes of an item of the kind asked for (DATAKIND_*), with their
    // length; a texture item's object.
    virtual int IsLoadDataBank(int) { return 0; }
    virtual int IsDataBankFailed(int) { return 0; }
    virtual const void* GetItemBytes(int, int, int, size_t* length)
    {
        *length = 0;
        return nullptr;
    }
    virtual HyTexture* GetTexture(int, int) { return nullptr; }

    // Render environments: enabled for rendering, and made current (framework and
    // spangle layer).
    virtual int IsEnableRender(int) { return 0; }
    virtual void SetCurrentEnv(int) {}

    // Sound: an ADX stream on a channel; cue `cue` of package `package` on resident
    // player `resident`.
    virtual void StreamStart(int, int) {}
    virtual void PlayResidentCue(int, int, int) {}

    // Game manager: a message, may a player join, is a player in play.
    virtual void GmMgrMessage(int) {}
    virtual int CanStartPlayer(int) { return 0; }
    virtual int IsPlayerInPlay(int) { return 0; }
    // Player manager.
    virtual void PlayerMgrSendMessage(int, int, int, int) {}
    // The gun manager's start input of a player (pressed this frame).
    virtual int IsStartInput(int) { return 0; }
};

// The installed host, never null. Installing null puts the neutral host back.
CUiHost* UiHost();
void UiHost_Install(CUiHost* host);
