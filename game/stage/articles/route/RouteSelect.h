// The route-branch selector: where a stage's route forks, a selection screen over the
// game scene. Five 2-D sprites (frame, cursor, countdown and two panels) of bank 61,
// each panel showing a live preview of one route (an effect rendered into render
// environment 0 or 1). The players aim at a panel to light it and shoot the lit panel
// to take it; when the countdown runs out the lit side is taken, or a random one. The
// result goes into variable 1 of the current script context (291 left, 292 right);
// once the screen has closed, variable 2 is held at 0 for the script waiting on it.
#pragma once

#include <cstdint>

#include "game/frame/shared/CsPlayer.h"
#include "game/stage/articles/base/ArticleMotion.h"

class AckTrunk;
class CAvpDiamante;
class HyLight;
namespace CellSprite {
class CScene;
}

constexpr int BRANCH_ENV_LEFT = 0;
constexpr int BRANCH_ENV_RIGHT = 1;
constexpr int BRANCH_ENV_SPRITES = 15;
constexpr int BRANCH_SURFACE = 512;
constexpr int BRANCH_SPRITE_BANK = 61;
constexpr int BRANCH_CROPS_ITEM = 55;
constexpr int BRANCH_TEXTURE_ITEM = 58;
// Scene items of the five sprite players: frame, cursor, countdown, left and right panel.
constexpr int BRANCH_SCENE_ITEMS[5] = {43, 46, 47, 44, 45};
constexpr int BRANCH_SPRITES = 5;
// The panels' draw entry that shows the preview.
constexpr int BRANCH_PREVIEW_ENTRY = 2;
constexpr int BRANCH_CUES = 10;
constexpr int BRANCH_PARAM_CUE = 314;
constexpr int BRANCH_RATIO_WIDE = 2;
constexpr float BRANCH_COUNTDOWN_RATE = 4.0f;
constexpr float BRANCH_PREVIEW_RATE = 0.9f;
constexpr float BRANCH_VOICE1_FRAME = 500.0f;
constexpr float BRANCH_VOICE2_FRAME = 800.0f;
// Sound effects of the common package: opening, countdown start, the two countdown
// voices, the choice by a shot and by time-up.
constexpr int BRANCH_SE_OPEN = 1 << 16 | 10090;
constexpr int BRANCH_SE_COUNTDOWN = 1 << 16 | 10091;
constexpr int BRANCH_SE_VOICE1 = 1 << 16 | 10092;
constexpr int BRANCH_SE_VOICE2 = 1 << 16 | 10093;
constexpr int BRANCH_SE_SHOT = 1 << 16 | 10094;
constexpr int BRANCH_SE_TIMEUP = 1 << 16 | 10095;

enum : int {
    BRANCH_SPR_FRAME = 0,
    BRANCH_SPR_CURSOR = 1,
    BRANCH_SPR_COUNTDOWN = 2,
    BRANCH_SPR_LEFT = 3,
    BRANCH_SPR_RIGHT = 4,
};

enum : int {
    BRANCH_STATE_OPENING = 0,
    BRANCH_STATE_CHOOSING = 1,
    BRANCH_STATE_SHOWING = 3,
    BRANCH_STATE_CLOSING = 4,
    BRANCH_STATE_FINISHED = 5,
};

// The effect data set the selector's kind-specific word chooses.
struct SRouteSelectSet {
    int bank, dataItem, resourceItem;
};
SRouteSelectSet RouteSelect_Set(int word);

class CBRANCH00 : public CArticleRenderTex {
public:
    struct SubtitleCue {
        int32_t frame; // on the countdown; -1 empty
        int32_t group;
        int32_t text;
        int32_t time;
        int32_t voice;
    };

    CBRANCH00(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot);
    ~CBRANCH00() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Message(int, int) override {}
    void SetParam(int n, void* p) override;
    // x, y fractions of the screen: 0 over the left panel's preview, 1 over the right
    // one's, else -1 (borders are outside).
    int GetSelectSide(float x, float y);

    HyLight* m_pAmbient;
    HyLight* m_pParallel;
    CAvpDiamante* m_pSet;
    AckTrunk* m_pPreview[2];
    int32_t m_State;
    CCsPlayer m_Spr[BRANCH_SPRITES];
    CellSprite::CScene* m_pScene[BRANCH_SPRITES];
    CCsTextureCrops* m_pCrops;
    int32_t m_Side;
    int32_t m_bDecided;
    int32_t m_CueNum;
    SubtitleCue m_Cue[BRANCH_CUES];
    int32_t m_PlayHandle;
    int32_t m_VoiceStage;

private:
    void MakeSet(int word);
    void SpriteInit();
    void LightPreviews();
    void SpriteMain();
    void StateMain();
    void Point();
    void Decide();
    void QueueCues(float before, float after);
    // An animation bank by the screen-ratio class: `wide` for class 2, else `other`.
    void Play(int sprite, int wide, int other, bool loop);
    bool AtEnd(int sprite) const;
    void SetPanelTexture(int sprite, int env);
};
