// The credit manager's task: it shows the credits, plays the coin sounds, blinks
// the start lamps and turns coins and start presses into mode requests. Its panel
// and prompts are cell sprites of the resident "credit" bank, drawn on the overlay
// environment; its I/O work runs in the manager server pass. What it needs of the
// modes, banks, environments, sound, game and player managers and guns it asks of
// the UI host (game/frame/shared/UiHost.h).
#pragma once

#include "game/frame/shared/AppHooks.h"
#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

// Banks and environment the panel uses.
constexpr int CREDITMGR_BANK_CREDIT = 62;
constexpr int CREDITMGR_BANK_SE_COIN = 72;
constexpr int CREDITMGR_ENV = 16;
// Frame steps of one blink period.
constexpr float CREDITMGR_BLINK_PERIOD = 90.0f;

// The groups of the panel, by the scene item of bank 62 each plays.
enum {
    CREDITMGR_GROUP_START_COST,    // item 2
    CREDITMGR_GROUP_CONTINUE_COST, // item 1
    CREDITMGR_GROUP_NO_CREDIT,     // item 10
    CREDITMGR_GROUP_PART_CREDIT,   // item 11
    CREDITMGR_GROUP_ENOUGH_CREDIT, // item 14
    CREDITMGR_GROUP_PANEL,         // item 0
    CREDITMGR_GROUP_COUNT
};
constexpr int CREDITMGR_GLYPHS = 6;

class CCreditMgr : public MlTask {
public:
    explicit CCreditMgr(MlTask* parent);
    ~CCreditMgr() override;

    void Main() override;
    void Draw() override;
    void ExecServer();

    int ReqStartFlag(int player);
    int GetStartFlag(int player) const;
    void ResetStartFlag();
    void ReqStartLampSet(int player);
    int CheckEnoughCredit(int player, unsigned char costIndex);

    // Sprite step and its parts.
    void SprMain();
    int CheckSpriteMode() const;
    void SprMain_ADVER_COMMON();
    void SprMain_ADVER_INDIVIDUAL();
    void SprMain_GAME();

    // The animation number of a glyph player for one character of the credit text.
    static int GlyphAnim(char c, int ratioClass);
    // The starting animation of a group's player in a display mode.
    static int GroupAnim(int group, int displayMode, int player, int ratioClass);

    int m_Ready;            // credit checks answer "not enough" while 0
    int m_StartFlag[2];
    int m_PanelOn;          // 1: the whole panel; 0: only the credit-change pop-up
    int m_SpritesBuilt;
    int m_PicturesMissing;  // bank 62 failed to load: the panel is left out, said once
    int m_DisplayMode;      // 0 none yet, 1 attract common, 2 attract individual, 3 game
    CCsTextureCrops* m_Crops;
    CellSprite::CScene* m_GroupScene[CREDITMGR_GROUP_COUNT];
    CCsPlayer m_Group[CREDITMGR_GROUP_COUNT][2];
    CCsPlayer m_PopUp;
    CellSprite::CScene* m_TextScene[CREDITMGR_GLYPHS];
    CCsPlayer m_Glyph[2][CREDITMGR_GLYPHS];
    CCsPlayer m_PopUpGlyph[CREDITMGR_GLYPHS];
    CellSprite::CScene* m_FreePlayScene;
    CCsPlayer m_FreePlay[2];
    float m_BlinkTimer;
    int m_BlinkTick;
    CCsPlayer* m_PromptSlot[2];  // null: no prompt shown
    CCsPlayer* m_TextSlot[2];    // the free-play player, or null (the glyphs show)
    CCsPlayer* m_DigitSlot[2][CREDITMGR_GLYPHS]; // null: no glyph in that place
    int m_Alternate[2];      // with both costs above 1: which cost panel comes next
    int m_ShowingCost[2];    // a cost panel is up until the next blink tick
    char m_CreditText[4][16]; // the per-slot texts last seen by the server step
    int m_TextSeen;          // 0 until the server step has read the texts once
    int m_TextChanged[4];
    int m_ChangedPlayer;
    int m_StartLamp[2];     // lamp requests, cleared by each credit server run

private:
    void BuildSprites();
    void ReleaseSprites();
    void Prompt(int player, int slot);
    void CreditText(int player, int slot);
    void StartDisplayMode();
    int RatioClass() const;
};

extern CCreditMgr* pCreditMgr;

void new_CreditMgr(MlTask* parent);
int CreditMgr_ResetStartFlag();
void CreditMgr_ReqStartLampSet(int player);
void CreditMgr_Init();
void CreditMgr_ExecServer();
