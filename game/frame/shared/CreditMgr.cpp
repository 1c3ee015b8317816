/*
 * Shows the credit state on screen, turns coins into game events and lets a start button with
 * enough credit request the game. ExecServer polls the credit library, plays its sounds and marks
 * changed credit texts; Main collects those marks later, sends the messages and restarts the
 * pop-up. Main also builds the sprites once the credit bank is loaded and has SprMain choose what
 * is shown by setting slot pointers. Draw follows these pointers and decides little itself, so an
 * animation must be chosen and advanced in SprMain first. Start lamp requests run the other way:
 * they are gathered between server steps, and ExecServer outputs and clears them.
 */
#include "game/frame/shared/CreditMgr.h"

#include <cstdio>
#include <cstring>

#include "board/am_credit.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/shared/UiHost.h"
#include "game/player/GunMgr.h"
#include "graphics/HyEnv.h"
#include "kf_varn/KfMath.h"
#include "system/IzError.h"
#include "system/iz_timer.h"

// Set by the constructor and used by the free functions at the end, which do nothing while it is
// null.
CCreditMgr* pCreditMgr = nullptr;

namespace {

// Scene items of bank 62 by group, then the crop table, its texture, the glyph
// scenes and the free-play scene.
constexpr int kGroupItem[CREDITMGR_GROUP_COUNT] = {2, 1, 10, 11, 14, 0};
constexpr int kCropsItem = 15;
constexpr int kTextureItem = 16;
// Glyph position k uses item 3 + k, so the glyph count must not reach the free-play item.
constexpr int kFirstTextItem = 3;
constexpr int kFreePlayItem = 9;
constexpr int kPriority = 2000;

// Animation numbers of the bank-62 scenes. The glyphs and cost panels have their
// numbers fixed by the content: glyph digit d is d + 28 (d + 8 on the ratio-2
// layout), blank 38 (18), slash 39 (19); a cost panel for cost c is c + 22 (c + 6).
// The groups' own numbers are ours, one per display mode and player:
//   display mode 1 (attract, common credit): player 0 -> 0
//   display mode 2 (attract, individual):    player 0 -> 1, player 1 -> 2
//   display mode 3 (in game):                player 0 -> 3, player 1 -> 4
//   the ratio-2 layout adds 5; the pop-up plays display mode 3's player-0 number.
constexpr int kGroupAnim[4][2] = {{0, 0}, {0, 0}, {1, 2}, {3, 4}};
constexpr int kRatio2GroupOffset = 5;

bool IsAttractMode(int mode) { return mode >= 1 && mode <= 7; }
// Main and Draw return early in these modes but ExecServer does not, so a credit change seen here
// stays marked until another mode runs.
bool IsSilentMode(int mode) { return mode == 0 || mode == 9 || mode == 11; }

// A missing item gives an empty scene instead of null, so the players are always bound to an
// object. The caller owns the result.
CellSprite::CScene* NewScene(int item)
{
    size_t length = 0;
    const void* bytes = UiHost()->GetItemBytes(CREDITMGR_BANK_CREDIT, item, DATAKIND_CS_SCENE, &length);
    return bytes ? new CellSprite::CScene(bytes, length) : new CellSprite::CScene();
}

// One frame of a shown player: its frame moves on and its casts are evaluated for
// the draw.
void Advance(CCsPlayer* player)
{
    // Unused slots are null and SprMain passes them on untested.
    if (!player)
        return;
    player->NextFrameSkip(1.0f);
    player->CalcScene(false);
}

// Rewinds even if the same number is already playing. Called every frame it would hold the
// animation on its first frame, so callers use it only on a change.
void Play(CCsPlayer& player, int anim)
{
    player.SetAnimBankNo(anim);
    player.SetFrame(0);
}

} // namespace

CCreditMgr::CCreditMgr(MlTask* parent) : MlTask(parent)
{
    m_Ready = 0;
    m_StartFlag[0] = m_StartFlag[1] = 0;
    m_PanelOn = 1;
    m_SpritesBuilt = 0;
    m_PicturesMissing = 0;
    m_DisplayMode = 0;
    m_Crops = nullptr;
    for (auto& s : m_GroupScene)
        s = nullptr;
    for (auto& s : m_TextScene)
        s = nullptr;
    m_FreePlayScene = nullptr;
    m_BlinkTimer = 0;
    m_BlinkTick = 0;
    for (int p = 0; p < 2; ++p) {
        m_PromptSlot[p] = nullptr;
        m_TextSlot[p] = nullptr;
        for (auto& d : m_DigitSlot[p])
            d = nullptr;
        m_Alternate[p] = 0;
        m_ShowingCost[p] = 0;
    }
    memset(m_CreditText, 0, sizeof m_CreditText);
    m_TextSeen = 0;
    memset(m_TextChanged, 0, sizeof m_TextChanged);
    m_ChangedPlayer = 0;
    m_StartLamp[0] = m_StartLamp[1] = 0;
    pCreditMgr = this;
}

CCreditMgr::~CCreditMgr()
{
    ReleaseSprites();
    // A newer instance may have taken the global over; its pointer must survive the end of this
    // one.
    if (pCreditMgr == this)
        pCreditMgr = nullptr;
}

// The result is 0 for a valid and an invalid player alike, so it does not tell whether the flag
// was set.
int CCreditMgr::ReqStartFlag(int player)
{
    if (player == 0 || player == 1)
        m_StartFlag[player] = 1;
    return 0;
}

int CCreditMgr::GetStartFlag(int player) const { return player == 0 || player == 1 ? m_StartFlag[player] : 0; }

// Main accepts a start only while the player's flag is clear, so the flags must be reset before
// that player can start from the attract modes again.
void CCreditMgr::ResetStartFlag() { m_StartFlag[0] = m_StartFlag[1] = 0; }

void CCreditMgr::ReqStartLampSet(int player)
{
    // Only two lamps exist; another number would write past them.
    if (player == 0 || player == 1)
        m_StartLamp[player] = 1;
}

// Until the board is ready the answer is 0 and the library is not asked.
int CCreditMgr::CheckEnoughCredit(int player, unsigned char costIndex)
{
    return m_Ready && amCreditIsEnough(uint8_t(player), costIndex) ? 1 : 0;
}

int CCreditMgr::RatioClass() const
{
    unsigned w, h;
    return UiHost()->SpriteResolution(&w, &h);
}

// '7' gives 28 + 7 = 35, or 8 + 7 = 15 on the ratio-2 layout. A character without a glyph falls
// back to the number of digit 0.
int CCreditMgr::GlyphAnim(char c, int ratioClass)
{
    const int base = ratioClass == 2 ? 8 : 28;
    if (c >= '0' && c <= '9')
        return base + (c - '0');
    if (c == ' ')
        return base + 10;
    if (c == '/')
        return base + 11;
    return base;
}

// The group does not affect the number: all groups share the same numbering. A display mode
// outside 1-3 counts as 1 and a player other than 1 as 0. Display mode 3, player 1, ratio 2 gives
// 4 + 5 = 9.
int CCreditMgr::GroupAnim(int group, int displayMode, int player, int ratioClass)
{
    (void)group;
    const int mode = displayMode >= 1 && displayMode <= 3 ? displayMode : 1;
    const int p = player == 1 ? 1 : 0;
    return kGroupAnim[mode][p] + (ratioClass == 2 ? kRatio2GroupOffset : 0);
}

// ---- Sprites ----

void CCreditMgr::BuildSprites()
{
    size_t length = 0;
    const void* crops = UiHost()->GetItemBytes(CREDITMGR_BANK_CREDIT, kCropsItem, DATAKIND_CS_CROPS, &length);
    // Every player below is bound to this table, so it must exist first; a missing item still
    // gives an empty table, as the next line dereferences it.
    m_Crops = crops ? new CCsTextureCrops(crops, length) : new CCsTextureCrops(nullptr, 0);
    m_Crops->m_texture = UiHost()->GetTexture(CREDITMGR_BANK_CREDIT, kTextureItem);
    for (int g = 0; g < CREDITMGR_GROUP_COUNT; ++g) {
        m_GroupScene[g] = NewScene(kGroupItem[g]);
        for (CCsPlayer& p : m_Group[g])
            p.Initialize(m_Crops, m_GroupScene[g], 1, 1.0f, kPriority);
    }
    // Borrows the panel group's scene, which m_GroupScene owns and ReleaseSprites deletes once.
    m_PopUp.Initialize(m_Crops, m_GroupScene[CREDITMGR_GROUP_PANEL], 1, 1.0f, kPriority);
    for (int k = 0; k < CREDITMGR_GLYPHS; ++k) {
        m_TextScene[k] = NewScene(kFirstTextItem + k);
        // Both players and the pop-up share one scene per glyph position, while each player object
        // keeps its own animation and frame.
        m_Glyph[0][k].Initialize(m_Crops, m_TextScene[k], 1, 1.0f, kPriority);
        m_Glyph[1][k].Initialize(m_Crops, m_TextScene[k], 1, 1.0f, kPriority);
        m_PopUpGlyph[k].Initialize(m_Crops, m_TextScene[k], 1, 1.0f, kPriority);
    }
    m_FreePlayScene = NewScene(kFreePlayItem);
    for (CCsPlayer& p : m_FreePlay)
        p.Initialize(m_Crops, m_FreePlayScene, 1, 1.0f, kPriority);
    // Main builds only while this is clear. Building again without ReleaseSprites would overwrite
    // the owning pointers and leak the scenes.
    m_SpritesBuilt = 1;
}

void CCreditMgr::ReleaseSprites()
{
    // The players are members: unbind them before their scenes go.
    auto unbind = [](CCsPlayer& p) {
        p.SetCsScene(nullptr);
        p.SetCsTextures(nullptr);
    };
    for (auto& group : m_Group)
        for (CCsPlayer& p : group)
            unbind(p);
    unbind(m_PopUp);
    for (auto& row : m_Glyph)
        for (CCsPlayer& p : row)
            unbind(p);
    for (CCsPlayer& p : m_PopUpGlyph)
        unbind(p);
    for (CCsPlayer& p : m_FreePlay)
        unbind(p);
    // These pointers are null when BuildSprites never ran, and deleting null does nothing, so the
    // destructor needs no test.
    for (auto& s : m_GroupScene) {
        delete s;
        s = nullptr;
    }
    for (auto& s : m_TextScene) {
        delete s;
        s = nullptr;
    }
    delete m_FreePlayScene;
    m_FreePlayScene = nullptr;
    delete m_Crops;
    m_Crops = nullptr;
    m_SpritesBuilt = 0;
}

// Main mode 8 is the in-game display; the attract modes split by coin chute type, with common
// credit assumed when there is no context.
int CCreditMgr::CheckSpriteMode() const
{
    const int mode = UiHost()->GetMainMode();
    if (mode == 8)
        return 3;
    if (IsAttractMode(mode)) {
        const ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(0);
        return c && c->credit.m_Config.coinChuteType == 1 ? 2 : 1;
    }
    // Other main modes keep the current display, so passing through them does not restart the
    // animations.
    return m_DisplayMode;
}

void CCreditMgr::StartDisplayMode()
{
    const int ratio = RatioClass();
    for (int g = 0; g < CREDITMGR_GROUP_COUNT; ++g)
        for (int p = 0; p < 2; ++p)
            Play(m_Group[g][p], GroupAnim(g, m_DisplayMode, p, ratio));
    for (int p = 0; p < 2; ++p) {
        // The free-play scene is no group; the count stands in as its group number, which
        // GroupAnim ignores.
        Play(m_FreePlay[p], GroupAnim(CREDITMGR_GROUP_COUNT, m_DisplayMode, p, ratio));
        for (CCsPlayer& glyph : m_Glyph[p])
            Play(glyph, GlyphAnim(' ', ratio));
        m_ShowingCost[p] = 0;
        // With zero here the first cost panel shown is the start cost.
        m_Alternate[p] = 0;
    }
    Play(m_PopUp, GroupAnim(CREDITMGR_GROUP_PANEL, 3, 0, ratio));
}

// The player selects the panel to show and the slot selects the credit that is asked about; with
// common credit both players use slot 0. The arcade context must exist, which SprMain checks.
void CCreditMgr::Prompt(int player, int slot)
{
    const ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(0);
    const AM_CREDIT_CONFIG& config = c->credit.m_Config;
    const int ratio = RatioClass();
    if (config.freePlay) {
        m_PromptSlot[player] = &m_Group[CREDITMGR_GROUP_ENOUGH_CREDIT][player];
        m_ShowingCost[player] = 0;
        return;
    }
    // Cost panels and the credit status take turns, one change per tick, and a cost of 1 is not
    // shown. With start cost 2 and continue cost 3 the ticks give start cost, status, continue
    // cost, status, then start cost again.
    if (m_BlinkTick) {
        const int startCost = config.gameCost[0], continueCost = config.gameCost[1];
        int show = -1;
        if (m_ShowingCost[player]) {
            m_ShowingCost[player] = 0;
        } else if (startCost > 1 && continueCost > 1) {
            show = m_Alternate[player] ? CREDITMGR_GROUP_CONTINUE_COST : CREDITMGR_GROUP_START_COST;
            m_Alternate[player] ^= 1;
        } else if (startCost > 1) {
            show = CREDITMGR_GROUP_START_COST;
        } else if (continueCost > 1) {
            show = CREDITMGR_GROUP_CONTINUE_COST;
        }
        if (show >= 0) {
            const int cost = show == CREDITMGR_GROUP_START_COST ? startCost : continueCost;
            // Cost 3 gives 3 + 24 - 2 = 25, or 3 + 8 - 2 = 9 on the ratio-2 layout. Costs here are
            // at least 2, so the numbers begin at 24 or 8.
            Play(m_Group[show][player], cost + (ratio == 2 ? 8 : 24) - 2);
            m_PromptSlot[player] = &m_Group[show][player];
            m_ShowingCost[player] = 1;
            return;
        }
    }
    // Between ticks a cost panel stays up; returning leaves the slot as it is, so the status panel
    // does not replace it.
    if (m_ShowingCost[player])
        return;
    const int status = amCreditGetStatus(uint8_t(slot), 0);
    const int group = status == 2   ? CREDITMGR_GROUP_ENOUGH_CREDIT
                      : status == 1 ? CREDITMGR_GROUP_PART_CREDIT
                                    : CREDITMGR_GROUP_NO_CREDIT;
    m_PromptSlot[player] = &m_Group[group][player];
}

void CCreditMgr::CreditText(int player, int slot)
{
    const char* text = amCreditGetCreditString(uint8_t(slot));
    if (!text) {
        // Free play: no credit text, the free-play panel in its place.
        m_TextSlot[player] = &m_FreePlay[player];
        for (auto& d : m_DigitSlot[player])
            d = nullptr;
        return;
    }
    m_TextSlot[player] = nullptr;
    const int ratio = RatioClass();
    int k = 0;
    for (; k < CREDITMGR_GLYPHS && text[k]; ++k) {
        CCsPlayer& glyph = m_Glyph[player][k];
        const int anim = GlyphAnim(text[k], ratio);
        // Restarting only on a different character lets an unchanged glyph play on.
        if (glyph.GetAnimBankNo() != anim)
            Play(glyph, anim);
        m_DigitSlot[player][k] = &glyph;
    }
    // Empties the slots past the end of the text; otherwise a shorter text would leave old glyphs
    // standing.
    for (; k < CREDITMGR_GLYPHS; ++k)
        m_DigitSlot[player][k] = nullptr;
}

void CCreditMgr::SprMain_ADVER_COMMON()
{
    Prompt(0, 0);
    CreditText(0, 0);
    // Player 1's slots may still point at panels from another display mode, and Draw would show
    // them.
    m_PromptSlot[1] = nullptr;
    m_TextSlot[1] = nullptr;
    for (auto& d : m_DigitSlot[1])
        d = nullptr;
}

void CCreditMgr::SprMain_ADVER_INDIVIDUAL()
{
    for (int p = 0; p < 2; ++p) {
        Prompt(p, p);
        CreditText(p, p);
    }
}

void CCreditMgr::SprMain_GAME()
{
    const ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(0);
    const int individual = c->credit.m_Config.coinChuteType == 1;
    for (int p = 0; p < 2; ++p) {
        Prompt(p, individual ? p : 0);
        // The prompt is hidden for a player who is in play or cannot start, but the credit text
        // stays. Prompt runs first, so its alternation goes on while hidden.
        if (UiHost()->IsPlayerInPlay(p) || !UiHost()->CanStartPlayer(p))
            m_PromptSlot[p] = nullptr;
        CreditText(p, individual ? p : 0);
    }
}

void CCreditMgr::SprMain()
{
    // The display functions below use the context without testing it.
    if (!JvsMgr_GetArcadeContext(0))
        return;
    const int mode = CheckSpriteMode();
    // The display mode begins at 0, so the first attract or game frame always differs and starts
    // the animations.
    if (mode != m_DisplayMode) {
        m_DisplayMode = mode;
        StartDisplayMode();
    }
    m_BlinkTimer += UiHost()->FrameStep();
    // The tick lasts a single frame and both players see it in the same one. The timer restarts
    // from zero, dropping any excess over the period.
    m_BlinkTick = 0;
    if (m_BlinkTimer >= CREDITMGR_BLINK_PERIOD) {
        m_BlinkTimer = 0;
        m_BlinkTick = 1;
    }
    if (m_DisplayMode == 1)
        SprMain_ADVER_COMMON();
    else if (m_DisplayMode == 2)
        SprMain_ADVER_INDIVIDUAL();
    else if (m_DisplayMode == 3)
        SprMain_GAME();

    for (int p = 0; p < 2; ++p) {
        Advance(m_PromptSlot[p]);
        Advance(m_TextSlot[p]);
        for (CCsPlayer* d : m_DigitSlot[p])
            Advance(d);
        // Common credit in attract has one panel, player 0's; Draw uses the same condition.
        if (m_DisplayMode != 1 || p == 0)
            Advance(&m_Group[CREDITMGR_GROUP_PANEL][p]);
    }
    if (!m_PanelOn) {
        Advance(&m_PopUp);
        for (CCsPlayer& g : m_PopUpGlyph)
            Advance(&g);
    }
}

// ---- Frame step ----

void CCreditMgr::Main()
{
    CUiHost* host = UiHost();
    if (!m_Ready) {
        if (JvsMgr_IsHave() && JvsMgr_IsEnable())
            m_Ready = 1;
        // Also taken in the frame that sets the ready flag, so the real work begins one frame
        // later.
        return;
    }
    if (!m_SpritesBuilt) {
        if (host->IsLoadDataBank(CREDITMGR_BANK_CREDIT)) {
            BuildSprites();
        } else if (!host->IsDataBankFailed(CREDITMGR_BANK_CREDIT)) {
            return; // still on its way
        } else if (!m_PicturesMissing) {
            // A damaged or missing credit bank must not leave the cabinet taking coins
            // that never start a game: coins and starts go on without the panel.
            m_PicturesMissing = 1;
            IzErrorPrint("credit: the credit pictures (bank %d) are missing; coins and starts work without them",
                         CREDITMGR_BANK_CREDIT);
        }
    }
    const int mode = host->GetMainMode();
    if (IsSilentMode(mode))
        return;
    if (m_SpritesBuilt)
        SprMain();

    // Changes in several slots are merged, so a frame sends the messages once however many coins
    // came in.
    int changed = 0;
    for (int& flag : m_TextChanged) {
        changed |= flag;
        flag = 0;
    }
    if (changed) {
        host->GmMgrMessage(5);
        host->PlayerMgrSendMessage(2, 12, 0, 0);
        // Mode 2 is left out because it is the title itself, and a mode request already pending is
        // not replaced.
        if ((mode == 1 || (mode >= 3 && mode <= 7)) && !host->IsModeRequest()) {
            // A coin during the attract loop jumps to the title.
            host->RequestMode(2);
            m_PanelOn = 1;
        }
        // The pop-up shows the slot that changed last, with positions past the end of its text set
        // to blank. Each change restarts it from frame 0, even if it is still running.
        if (m_DisplayMode == 3 && !m_PanelOn) {
            const char* text = m_CreditText[m_ChangedPlayer & 3];
            const int ratio = RatioClass();
            for (int k = 0; k < CREDITMGR_GLYPHS; ++k)
                Play(m_PopUpGlyph[k], GlyphAnim(k < int(strnlen(text, 16)) ? text[k] : ' ', ratio));
            Play(m_PopUp, GroupAnim(CREDITMGR_GROUP_PANEL, 3, 0, ratio));
        }
    }

    if (IsAttractMode(mode)) {
        for (int p = 0; p < 2; ++p) {
            // Requested anew each frame, because ExecServer clears the lamp requests after every
            // output.
            if (!m_StartFlag[p] && amCreditGetStatus(uint8_t(p), 0) == 2)
                ReqStartLampSet(p);
            // The flag limits a held button to one request. Both players can pass in the same
            // frame, and then both flags are set for the game.
            if (host->IsStartInput(p) && !m_StartFlag[p] && CheckEnoughCredit(p, 0)) {
                m_StartFlag[p] = 1;
                host->RequestMode(8);
            }
        }
    }
}

void CCreditMgr::Draw()
{
    CUiHost* host = UiHost();
    if (!m_Ready || !m_SpritesBuilt || IsSilentMode(host->GetMainMode()) || !host->IsEnableRender(CREDITMGR_ENV))
        return;
    host->SetCurrentEnv(CREDITMGR_ENV);
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    // The pop-up replaces the panels completely; nothing else is drawn while the panel is off.
    if (!m_PanelOn) {
        m_PopUp.Draw(&unit);
        for (CCsPlayer& g : m_PopUpGlyph)
            g.Draw(&unit);
        return;
    }
    for (int p = 0; p < 2; ++p) {
        if (m_DisplayMode != 1 || p == 0)
            m_Group[CREDITMGR_GROUP_PANEL][p].Draw(&unit);
        if (m_TextSlot[p])
            m_TextSlot[p]->Draw(&unit);
        for (CCsPlayer* d : m_DigitSlot[p])
            if (d)
                d->Draw(&unit);
        if (m_PromptSlot[p])
            m_PromptSlot[p]->Draw(&unit);
    }
}

// ---- Server step ----

void CCreditMgr::ExecServer()
{
    ARCADE_CONTEXT* c = JvsMgr_GetArcadeContext(0);
    if (!c)
        return;
    // In test mode, or before the board and the coin sounds are ready, neither sounds nor text
    // changes are taken. The lamps below are still driven.
    if (m_Ready && UiHost()->IsLoadDataBank(CREDITMGR_BANK_SE_COIN) && !c->testMode) {
        const int sound = amCreditGetSound();
        if (sound == AM_CREDIT_SOUND_COIN || sound == AM_CREDIT_SOUND_CREDIT)
            UiHost()->PlayResidentCue(0, 0, sound);
        if (!c->credit.m_Config.freePlay) {
            // Individual chutes have four separate credits to watch; common credit has only slot
            // 0.
            const int slots = c->credit.m_Config.coinChuteType == 1 ? 4 : 1;
            for (int s = 0; s < slots; ++s) {
                const char* text = amCreditGetCreditString(uint8_t(s));
                if (!text)
                    continue;
                // Compares only as many characters as the stored copy can hold. A longer text is
                // cut when stored, and a full comparison would then report a change at every step.
                if (strncmp(text, m_CreditText[s], sizeof m_CreditText[s] - 1) != 0) {
                    snprintf(m_CreditText[s], sizeof m_CreditText[s], "%s", text);
                    // The credits found at start-up are no coin: only later changes
                    // count, or the first attract frame would jump to the title.
                    if (m_TextSeen) {
                        m_TextChanged[s] = 1;
                        m_ChangedPlayer = s;
                    }
                }
            }
            // Set after the loop so that the first text of every slot counts as the starting
            // state. Free play does not reach this, so the first pass after it can still be that
            // starting state.
            m_TextSeen = 1;
        }
    }
    // Lamps light in the first half of every second.
    const uint64_t ms = IzTimerCountToMilli(IzTimerGetCount());
    // At 1250 ms the remainder is 250 and the lamps may light; at 1700 ms it is 700 and they are
    // dark.
    const int on = ms % 1000 < 500;
    OutputPlStartLamp(unsigned(on && m_StartLamp[0]), unsigned(on && m_StartLamp[1]));
    // A request lasts for one server step, so a lamp goes out by itself once nobody asks for it.
    m_StartLamp[0] = m_StartLamp[1] = 0;
}

// The pointer is not kept here because the constructor publishes it in pCreditMgr.
void new_CreditMgr(MlTask* parent) { new CCreditMgr(parent); }

// Returns 1 if there was a manager to reset and 0 if not.
int CreditMgr_ResetStartFlag()
{
    if (!pCreditMgr)
        return 0;
    pCreditMgr->ResetStartFlag();
    return 1;
}

void CreditMgr_ReqStartLampSet(int player)
{
    if (pCreditMgr)
        pCreditMgr->ReqStartLampSet(player);
}

// Nothing to prepare: the state is set up when new_CreditMgr creates the manager.
void CreditMgr_Init() {}

// May be called before the manager exists; the lamps are then not driven either.
void CreditMgr_ExecServer()
{
    if (pCreditMgr)
        pCreditMgr->ExecServer();
}
