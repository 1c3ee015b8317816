// The tutorial (mode TUTORIAL): a short game played back from a recording. It makes
// the mode's gameplay managers, starts the tutorial script (extra script 0), asks for
// player 1's start, feeds player 1's gun from the recording of bank 181 through the
// gun manager's replay at a fixed frame step of 1, and lays eight captions over the
// game, pausing it while each is up. After 1600 unpaused frames it asks for the next
// mode.
#pragma once

#include <cstdint>

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

class HyTexture;
struct GunDemoRecord;

constexpr int TUTORIAL_BANK = 181;
constexpr int TUTORIAL_RECORDING_ITEM = 5;
// The gun manager's replay row the tutorial fills.
constexpr int TUTORIAL_DEMO_ROW = 3;
constexpr int TUTORIAL_CAPTIONS = 9; // the last never shows
constexpr float TUTORIAL_LENGTH = 1600.0f;
constexpr float TUTORIAL_CAPTION_TIME = 160.0f;
// Caption time left when the closing animation starts.
constexpr float TUTORIAL_CAPTION_CLOSING = 30.0f;
constexpr int TUTORIAL_PRIORITY = 2000;
constexpr uint64_t TUTORIAL_SEED = 10101;

// Caption tables by caption index: the opening timer value, and (opening, closing)
// animation banks of the caption and the sub-caption on 5:3 screens and on the
// others; -1 no sub-caption.
extern const float g_fTutirialTiming[TUTORIAL_CAPTIONS];
extern const int g_iTutorialAnimBanks[TUTORIAL_CAPTIONS][2];
extern const int g_iTutorialAnimBanks_VGA[TUTORIAL_CAPTIONS][2];
extern const int g_iTutorialSubAnimBanks[TUTORIAL_CAPTIONS][2];
extern const int g_iTutorialSubAnimBanks_VGA[TUTORIAL_CAPTIONS][2];

// Points a replay row at a recording of `size` bytes: 1 when it holds every frame,
// else 0 with the row emptied.
int Tutorial_BindRecording(const void* data, uint32_t size, GunDemoRecord* row);

class CTutorial : public MlTask {
public:
    explicit CTutorial(MlTask* parent);
    ~CTutorial() override;

    void Pre() override;
    void Main() override;
    void Draw() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }

    // Finds the recording in bank 181 and points the gun manager's row at it (once).
    void DemoDatLoad();
    // Whether caption `index` has a sub-caption.
    static int HasSubCaption(int index);

    float m_Timer;       // unpaused frames
    float m_CaptionTime; // frames left of the caption up
    int m_CaptionIndex;
    int m_CaptionState; // 0 none, 1 shown, 2 closing
    const uint8_t* m_pRecording; // its first section; null until bound
    HyTexture* m_pTexture;       // the bank's
    CCsTextureCrops* m_pCrops;
    CCsPlayer m_Caption;
    CellSprite::CScene* m_pCaptionScene;
    CCsPlayer m_SubCaption;
    CellSprite::CScene* m_pSubCaptionScene;

private:
    // Both players on the opening (0) or closing (1) animation of the current caption.
    void StartCaptionAnim(int closing);
};

MlTask* NewTUTORIAL();
