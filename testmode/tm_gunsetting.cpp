/*
 * Checks and calibrates where each gun points on the screen. Raw gun coordinates are mapped
 * through a calibration to a screen position and drawn as a cross. The adjustment menu collects
 * three shots into its own copy, lets the operator try the result through GunMarkTest and writes
 * it to the user settings only on confirmation; the default menu writes the shared default
 * instead. The mark check copies the settings on entry and tests both guns against them. The
 * link-menu helpers also serve the gun speed setting menu.
 */
#include "testmode/tcl_app_test_menu.h"

#include "game/player/GunMgr.h"
#include "testmode/tm_orvodraw.h"
#include "testmode/tm_rawswitch.h"

#include <cstdio>
#include <cstring>

namespace {

// Settings offset of player n's position calibration.
constexpr int kAdjustOffset[2] = {20, 36};

// On a vertical display the drawing object's width and height change places; ScreenH does the
// reverse. Use this pair for positions, not the fields directly.
int ScreenW(TCL_DRAW& d) { return d.IsVertical() ? d.m_ScreenHeight : d.m_ScreenWidth; }
int ScreenH(TCL_DRAW& d) { return d.IsVertical() ? d.m_ScreenWidth : d.m_ScreenHeight; }

void MarkOne(TCL_DRAW& d, const GunAdjustValueType& cal, int p, const RawSwitchType& sw, int noticeCol)
{
    static const char* const kNotice[2] = {"+OUT OF SCREEN P1+", "+OUT OF SCREEN P2+"};
    unsigned char bx = 0, by = 0;
    const int inside = GetAdjstGunPos(&bx, &by, sw.gunX[p], sw.gunY[p], &cal, p);
    // Without the I/O node's data there is no reading to map: the notice stands.
    const JVS_NODE* node = GunMgr_GetJvsNodeData();
    // Bit 0 of the player's first switch byte also counts as off screen, even when the mapping
    // itself succeeded.
    const int screenOut = !node || ((p == 0 ? node->player1 : node->player2)[0].on & 1);
    if (!inside || screenOut) {
        d.DrawText(TCL_LOCATOR(noticeCol, 8), kNotice[p], TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT, 0);
        return;
    }
    // The mapped position is one byte per axis, so 255 reaches the full size; 128 on a width of
    // 640 gives 640 * 128 / 255 = 321.
    DrawGunMark(p, ScreenW(d) * bx / 255, ScreenH(d) * by / 255);
}

} // namespace

// Draws a cross 10 cells wide and 6 cells high, centred on a pixel position. Player 1 gets blue,
// and every other value red.
void DrawGunMark(int player, int x, int y)
{
    TCL_DRAW& d = *TCL_DRAW::m_this;
    const uint32_t color = player == 1 ? TM_GUN_MARK_BLUE : TM_GUN_MARK_RED;
    const int cw = d.GetCharaSizeX();
    const int ch = d.GetCharaSizeY();
    d.DrawLine(x - 5 * cw, y, x + 5 * cw, y, color);
    d.DrawLine(x, y - 3 * ch, x, y + 3 * ch, color);
}

// Here -1 tests both guns and 0 or 1 just that one; other values draw nothing.
void GunMarkTest(const GunAdjustSaveValueType* calibration, int player)
{
    if (player < -1 || player > 1)
        return;
    RawSwitchType sw{};
    GetRawSwitch(sw);
    TCL_DRAW& d = *TCL_DRAW::m_this;
    // With 80 columns g becomes (40 - 18) / 2 = 11, so the notices start at columns 11 and 51.
    const int columns = ScreenW(d) / d.GetCharaSizeX();
    // The 18-character notices centred in the left and right halves.
    const int g = (columns / 2 - 18) / 2;
    if (player != 1)
        MarkOne(d, calibration->player[0], 0, sw, g);
    if (player != 0)
        MarkOne(d, calibration->player[1], 1, sw, columns / 2 + g);
}

TCL_GUN_MARK_MENU::TCL_GUN_MARK_MENU() : m_Title("GUN MARK CHECK"), m_Guide("PRESS TEST TO EXIT", 1), m_Adjust{}
{
    AddItem(&m_Title);
    AddItem(&m_Guide);
}

TCL_GUN_MARK_MENU::~TCL_GUN_MARK_MENU() = default;

int TCL_GUN_MARK_MENU::OnTick(uint32_t flags) { return TCL_MENU::OnTick(flags); }

void TCL_GUN_MARK_MENU::OnEnter()
{
    // A fresh copy on every entry: a calibration saved meanwhile shows from here on.
    const unsigned char* eep = ConfigMgr_GetUserEepData();
    for (int p = 0; p < 2; ++p)
        memcpy(&m_Adjust.player[p], eep + kAdjustOffset[p], sizeof(GunAdjustValueType));
    TCL_MENU::OnEnter();
}

TCL_LOCATOR TCL_GUN_MARK_MENU::OnRender(TCL_LOCATOR locator)
{
    GunMarkTest(&m_Adjust, -1);
    locator.Move(0, 1);
    locator = m_Title.OnRender(locator);
    return TmRenderGuide(m_Guide, locator);
}

// Shared by the adjustment menus of both players. The constructor fills it from screen and
// character size, not from the player, whose number goes into the prompt when it is drawn. The
// order must match the point table in OnTick: minimum, maximum, centre.
AdjustTargetPosType AdjustTargetPos[3];

TCL_GUN_ADJUSTMENT_MENU::TCL_GUN_ADJUSTMENT_MENU(int player)
    : m_Player(player), m_Phase(0), m_Target(0), m_Countdown(0), m_FrameCount(0), m_Adjust{}, m_PrevTrigger(0),
      m_Title(""), m_Guide("PRESS TEST TO EXIT", 0)
{
    AddItem(&m_Title);
    AddItem(&m_Guide);
    // The targets stand 32 pixels in from the corners: the margin the shared mapping
    // keeps beyond the minimum and maximum points.
    TCL_DRAW* d = TCL_DRAW::m_this;
    // Without a drawing object there is no size to work from; OnRender tests the format pointer
    // before it prints a prompt.
    if (!d)
        return;
    const int w = ScreenW(*d), h = ScreenH(*d);
    const int cw = d->GetCharaSizeX(), ch = d->GetCharaSizeY();
    // On a 640 x 480 screen the three targets are (32, 32), (608, 448) and (320, 240).
    AdjustTargetPos[0] = {32, 32, 33, 2 * ch + 32, "<-PLEASE SHOOT GRID WITH PLAYER%d GUN"};
    // The finished prompt has 36 characters and starts 38 cells left of the target, so its arrow
    // ends two cells short of the grid.
    AdjustTargetPos[1] = {w - 32, h - 32, w - 38 * cw - 32, h - 2 * ch - 32, "PLEASE SHOOT GRID WITH PLAYER%d GUN->"};
    AdjustTargetPos[2] = {w / 2, h / 2, w / 2 - 19 * cw, h / 2, "^PLEASE SHOOT GRID WITH PLAYER%d GUN "};
}

TCL_GUN_ADJUSTMENT_MENU::~TCL_GUN_ADJUSTMENT_MENU() = default;

void TCL_GUN_ADJUSTMENT_MENU::ExitMenu()
{
    if (m_ParentTest)
        m_ParentTest->DeleteMenu();
}

// Loads this player's entry only; the other one in m_Adjust stays zeroed. The reload also discards
// shots left over from a run that was not saved.
void TCL_GUN_ADJUSTMENT_MENU::OnEnter()
{
    if (const unsigned char* eep = ConfigMgr_GetUserEepData())
        memcpy(&m_Adjust.player[m_Player], eep + kAdjustOffset[m_Player], sizeof(GunAdjustValueType));
    m_Phase = 0;
    m_Target = 0;
    m_Title.SetCaption(m_Player == 0 ? "PLAYER1 GUN ADJUSTMENT" : "PLAYER2 GUN ADJUSTMENT");
    m_Guide.SetCaption("PRESS TEST TO EXIT");
    TCL_MENU::OnEnter();
    m_FrameCount = 0;
    // A trigger held while the menu opens counts only after it is released.
    m_PrevTrigger = 1;
}

void TCL_GUN_ADJUSTMENT_MENU::OnExit()
{
    m_Phase = 0;
    m_Target = 0;
}

int TCL_GUN_ADJUSTMENT_MENU::OnTick(uint32_t flags)
{
    if (!(flags & (TCL_FLAG_ENTER | TCL_FLAG_EXIT))) {
        GunAdjustValueType& cal = m_Adjust.player[m_Player];
        if (m_Phase == 0) {
            RawSwitchType sw{};
            // A failed read skips the whole phase, TEST included, and leaves m_PrevTrigger alone,
            // so the next edge is judged against the last good reading.
            if (GetRawSwitch(sw)) {
                const int trigger = sw.trigger[m_Player];
                // Only a fresh pull counts; otherwise one held trigger would fill all three points
                // on successive ticks. A shot also takes precedence over TEST on the same tick.
                if (trigger && !m_PrevTrigger) {
                    // The shots go into the menu's copy, so leaving before the save keeps the
                    // stored calibration as it was.
                    uint16_t* point[3][2] = {{&cal.minX, &cal.minY}, {&cal.maxX, &cal.maxY}, {&cal.centerX, &cal.centerY}};
                    *point[m_Target][0] = sw.gunX[m_Player];
                    *point[m_Target][1] = sw.gunY[m_Player];
                    if (++m_Target >= 3) {
                        m_Target = 0;
                        m_Phase = 1;
                        m_Countdown = 60;
                    }
                } else if (flags & TCL_SW_TEST) {
                    ExitMenu();
                }
                m_PrevTrigger = trigger;
            }
        } else if (m_Phase == 1) {
            // Starts at 60 and has to fall below 0, so the 61st tick ends the wait.
            if (--m_Countdown < 0) {
                m_Phase = 2;
                m_Guide.SetCaption("SERVICE : TO CANCEL");
            }
        } else {
            if (flags & TCL_SW_SERVICE)
                ExitMenu();
            // Both on one tick: saved. The toolkit takes one leave request per tick,
            // so only this menu leaves.
            if (flags & TCL_SW_TEST) {
                if (unsigned char* eep = ConfigMgr_GetUserEepData()) {
                    // The new values go into the settings block before the update is requested.
                    memcpy(eep + kAdjustOffset[m_Player], &cal, sizeof(GunAdjustValueType));
                    ConfigMgr_ReqEepDataUpdate();
                }
                ExitMenu();
            }
        }
    }
    const int r = TCL_MENU::OnTick(flags);
    m_FrameCount++;
    return r;
}

TCL_LOCATOR TCL_GUN_ADJUSTMENT_MENU::OnRender(TCL_LOCATOR locator)
{
    TCL_DRAW& d = *TCL_DRAW::m_this;
    const int columns = ScreenW(d) / d.GetCharaSizeX();
    const int rows = ScreenH(d) / d.GetCharaSizeY();
    locator = m_Title.OnRender(locator);
    if (m_Phase != 1)
        TmRenderGuide(m_Guide, locator);
    if (m_Phase == 0) {
        const AdjustTargetPosType& t = AdjustTargetPos[m_Target];
        DrawGunMark(m_Player, t.x, t.y);
        // Ten frames visible, ten hidden: counts 0 to 9 show the prompt and 10 to 19 do not.
        if ((m_FrameCount / 10) % 2 == 0 && t.format) {
            char prompt[64];
            snprintf(prompt, sizeof prompt, t.format, m_Player + 1);
            d.DrawText(t.textX, t.textY, TCL_COLOR_WHITE, prompt);
        }
    } else if (m_Phase == 1) {
        d.DrawText(TCL_LOCATOR((columns - 15) / 2, rows / 2), "NOW CALCULATING", TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT, 0);
    } else {
        // Draws with the unsaved copy, so the operator can try the new calibration before
        // deciding. Passing m_Player matters because the other player's entry was not loaded.
        GunMarkTest(&m_Adjust, m_Player);
        d.DrawText(TCL_LOCATOR(0, 4), m_Player == 0 ? "PLAYER1 GUN MARK CHECKING" : "PLAYER2 GUN MARK CHECKING",
                   TCL_COLOR_WHITE, TCL_TEXT_ALIGN_CENTER, 0);
        d.DrawText(TCL_LOCATOR(31, TmFootRow()), "TEST    : TO MEMORIZE", TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT, 0);
    }
    locator.Move(0, 1);
    return locator;
}

TCL_GUN_DEFAULT_ADJUSTMENT_MENU::TCL_GUN_DEFAULT_ADJUSTMENT_MENU(int player)
    : m_Written(0), m_Decided(0), m_Player(player), m_Title(""), m_Guide("SERVICE : TO CANCEL", 0)
{
    AddItem(&m_Title);
    AddItem(&m_Guide);
}

TCL_GUN_DEFAULT_ADJUSTMENT_MENU::~TCL_GUN_DEFAULT_ADJUSTMENT_MENU() = default;

void TCL_GUN_DEFAULT_ADJUSTMENT_MENU::ExitMenu()
{
    if (m_ParentTest)
        m_ParentTest->DeleteMenu();
}

// Overwrites just this player's block; without settings data nothing is written and no update is
// requested.
void TCL_GUN_DEFAULT_ADJUSTMENT_MENU::DecideSetDefault()
{
    unsigned char* eep = ConfigMgr_GetUserEepData();
    if (!eep)
        return;
    memcpy(eep + kAdjustOffset[m_Player], &DefaultGunAdjustValue, sizeof(GunAdjustValueType));
    ConfigMgr_ReqEepDataUpdate();
}

void TCL_GUN_DEFAULT_ADJUSTMENT_MENU::OnEnter()
{
    // The same menu object is entered again and again. With both flags left set from an earlier
    // run, it would leave on its first tick.
    m_Written = 0;
    m_Decided = 0;
    m_Title.SetCaption(m_Player == 0 ? "PLAYER1 GUN DEFAULT ADJUSTMENT" : "PLAYER2 GUN DEFAULT ADJUSTMENT");
    TCL_MENU::OnEnter();
}

int TCL_GUN_DEFAULT_ADJUSTMENT_MENU::OnTick(uint32_t flags)
{
    if (!(flags & (TCL_FLAG_ENTER | TCL_FLAG_EXIT))) {
        if (m_Decided) {
            // Written on the tick after TEST, so "COMPLETED" is seen before the menu leaves.
            if (!m_Written) {
                DecideSetDefault();
                m_Written = 1;
            } else {
                ExitMenu();
            }
        } else {
            // SERVICE wins when both arrive together, the reverse of the adjustment menu, where
            // TEST still saves.
            if (flags & TCL_SW_SERVICE)
                ExitMenu();
            else if (flags & TCL_SW_TEST)
                m_Decided = 1;
        }
    }
    return TCL_MENU::OnTick(flags);
}

TCL_LOCATOR TCL_GUN_DEFAULT_ADJUSTMENT_MENU::OnRender(TCL_LOCATOR locator)
{
    TCL_DRAW& d = *TCL_DRAW::m_this;
    locator = m_Title.OnRender(locator);
    // Once decided the foot text is left out, because SERVICE can no longer cancel.
    if (m_Decided) {
        const int columns = ScreenW(d) / d.GetCharaSizeX();
        const int rows = ScreenH(d) / d.GetCharaSizeY();
        d.DrawText(TCL_LOCATOR((columns - 9) / 2, rows / 2), "COMPLETED", TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT, 0);
        return locator;
    }
    locator = TmRenderGuide(m_Guide, locator);
    d.DrawText(TCL_LOCATOR(31, TmFootRow()), "TEST    : TO SET DEFAULT", TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT, 0);
    return locator;
}

TCL_GUNSETTING_MENU::TCL_GUNSETTING_MENU()
    : m_Title("GUN CALIBRATION SETTING"),
      m_MarkLink("GUN MARK CHECK                ", &m_MarkMenu),
      m_Adjust1(0),
      m_Adjust1Link("PLAYER1 GUN ADJUSTMENT        ", &m_Adjust1),
      m_Default1(0),
      m_Default1Link("PLAYER1 GUN DEFAULT ADJUSTMENT", &m_Default1),
      m_Adjust2(1),
      m_Adjust2Link("PLAYER2 GUN ADJUSTMENT        ", &m_Adjust2),
      m_Default2(1),
      m_Default2Link("PLAYER2 GUN DEFAULT ADJUSTMENT", &m_Default2),
      m_Blank(""),
      m_Exit("EXIT                          ", nullptr),
      m_Guide("SELECT WITH SERVICE AND PRESS TEST", 0)
{
    TCL_LINK_ITEM* const links[5] = {&m_MarkLink, &m_Adjust1Link, &m_Default1Link, &m_Adjust2Link, &m_Default2Link};
    TmBuildLinkMenu(*this, m_Title, links, m_Blank, m_Exit, m_Guide);
    // Done once at construction; OnEnter adds nothing of its own, unlike the gun speed setting
    // menu, which sets the cursor on every entry.
    SetCursor(-1);
}

TCL_GUNSETTING_MENU::~TCL_GUNSETTING_MENU() = default;

int TCL_GUNSETTING_MENU::OnTick(uint32_t flags) { return TCL_MENU::OnTick(flags); }
void TCL_GUNSETTING_MENU::OnEnter() { TCL_MENU::OnEnter(); }

TCL_LOCATOR TCL_GUNSETTING_MENU::OnRender(TCL_LOCATOR locator) { return TmRenderLinkMenu(*this, m_Guide, locator); }

// Builds the common layout of 12 entries: title, five links, four blanks, exit and guide. The menu
// is given pointers, so the items must live as long as it does; both callers pass their own
// members. One blank object fills all four gaps, so a change to it shows in each of them.
void TmBuildLinkMenu(TCL_MENU& menu, TCL_TITLE_ITEM& title, TCL_LINK_ITEM* const links[5], TCL_ITEM& blank,
                     TCL_LINK_ITEM& exit, TCL_GUIDE_ITEM& guide)
{
    menu.AddItem(&title);
    for (int i = 0; i < 5; ++i) {
        menu.AddItem(links[i]);
        links[i]->SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    }
    for (int i = 0; i < 4; ++i)
        menu.AddItem(&blank);
    menu.AddItem(&exit);
    exit.SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    menu.AddItem(&guide);
}

// Draws the items in the order they were added, each continuing from the locator the previous one
// returned. The guide is recognised by its address and goes through TmRenderGuide instead of its
// own OnRender, so the caller must pass the same object it added.
TCL_LOCATOR TmRenderLinkMenu(TCL_MENU& menu, TCL_ITEM& guide, TCL_LOCATOR locator)
{
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        TCL_ITEM* item = menu.GetItem(i);
        if (item == &guide)
            locator = TmRenderGuide(guide, locator);
        else
            locator = item->OnRender(locator);
    }
    return locator;
}
