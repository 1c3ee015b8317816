/*
 * Shows gun speed as bars and lets an operator calibrate it per player. GetRawGunAccel delivers
 * 16-bit deflections, and the screens use their high byte, where 0x80 is a full bar. The menus
 * push those bytes into check items through SetnowVal and SetmaxVal, and the items draw them.
 * Calibration is a step machine advanced in OnTick; OnRender picks its picture from the same step,
 * and the result is stored only after a confirmation. The setting menu owns the check, adjustment
 * and default menus as members and links to them.
 */
#include "testmode/tm_gunaccel.h"

#include "game/player/GunMgr.h"
#include "testmode/tcl_app_test_menu.h"
#include "testmode/tm_orvodraw.h"

#include <algorithm>
#include <cstdio>

namespace {

// Values above a full bar print as "80".
void PrintValue(TCL_DRAW& d, int col, int row, int value)
{
    char text[8];
    if (value > 0x80)
        snprintf(text, sizeof text, "80");
    else
        snprintf(text, sizeof text, "%02x", value);
    d.DrawText(TCL_LOCATOR(col, row), text, TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT, 0);
}

void DrawAt(TCL_DRAW& d, int col, int row, const char* text)
{
    d.DrawText(TCL_LOCATOR(col, row), text, TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT, 0);
}

} // namespace

// Re-centring turns a deflection of 0x2000 into 0xA000 before the mapping. A normalised 0.5 comes
// back as 16384 and 1.0 as 32768, which still fits in 16 bits.
void GetAdjGunAccel(uint16_t out[2], const GunAccelAdjustValueType* calibration, int player)
{
    unsigned short raw[2] = {0, 0};
    GetRawGunAccel(raw, player);
    float v[2] = {0, 0};
    // The mapping takes raw channel values; the deflection is re-centred on 0x8000.
    GetAdjstGunAccel(&v[0], &v[1], static_cast<unsigned short>(0x8000 + raw[0]),
                     static_cast<unsigned short>(0x8000 + raw[1]), calibration);
    for (int k = 0; k < 2; ++k)
        out[k] = static_cast<uint16_t>(v[k] * 32768.0f);
}

TCL_GUN_ACCEL_CHECK_SUBITEM::TCL_GUN_ACCEL_CHECK_SUBITEM(int initial, long showPeak)
    : TCL_ITEM("DUMMY CAPTION"), m_Max(0), m_Peak(initial), m_Now(initial), m_ScaleX(1), m_ScaleY(1), m_PeakHold(0),
      m_ShowPeak(showPeak ? 1 : 0)
{
    // The scale is a whole number: a horizontal screen 1280 pixels wide gives 1280 / 640 = 2.
    // Without a drawing object it stays 1.
    if (TCL_DRAW* d = TCL_DRAW::m_this) {
        const int s = d->IsVertical() ? d->m_ScreenWidth / 480 : d->m_ScreenWidth / 640;
        m_ScaleX = m_ScaleY = static_cast<float>(s);
    }
}

TCL_LOCATOR TCL_GUN_ACCEL_CHECK_SUBITEM::OnRender(TCL_LOCATOR locator)
{
    TCL_DRAW& d = *TCL_DRAW::m_this;
    const int cw = d.GetCharaSizeX(), ch = d.GetCharaSizeY();
    // Line thickness in pixels for the frame edges and the peak marker; it also insets the bar.
    const int s = static_cast<int>(m_ScaleX);
    const int c = locator.x, r = locator.y;
    const int x0 = cw * c, x1 = cw * (c + 11) - 1;
    const int y0 = ch * r + 1, y1 = ch * (r + 1) - 1;
    d.DrawRectangle(x0, y0, x1 + s, y0 + s, TCL_COLOR_WHITE);
    d.DrawRectangle(x0, y1, x1 + s, y1 + s, TCL_COLOR_WHITE);
    d.DrawRectangle(x0, y0, x0 + s, y1 + s, TCL_COLOR_WHITE);
    d.DrawRectangle(x1, y0, x1 + s, y1 + s, TCL_COLOR_WHITE);
    // Taking 3 off makes a full bar end at x1 - 1, just inside the right edge. With 16-pixel cells
    // w is 173, so a value of 64 gives 173 * 64 / 128 = 86; values above 128 are capped at w.
    const int w = 11 * cw - 3;
    d.DrawRectangle(x0 + s, y0 + s, x0 + std::min(w, w * m_Now / 128) + 1, y1 + 1 - s, TM_ACCEL_BAR_COLOR);
    if (m_ShowPeak) {
        const int px = x0 + std::min(w, w * m_Peak / 128) + 1;
        d.DrawRectangle(px, y0 + s, px + s, y1 + 1 - s, TM_ACCEL_PEAK_COLOR);
    }
    DrawAt(d, c + 14, r, "MAX");
    PrintValue(d, c + 19, r, m_Max);
    PrintValue(d, c + 10, r + 1, m_Now);
    // The hold counts draws, not ticks, and runs even when the marker is not shown. SetnowVal puts
    // it back to 0 on a new peak.
    if (++m_PeakHold > TM_ACCEL_PEAK_HOLD) {
        m_PeakHold = 0;
        m_Peak = m_Now;
    }
    return locator;
}

// Owns both axis items. The destructor deletes them, which is why the header forbids copying: two
// copies would free the same pair.
TCL_GUN_ACCEL_CHECK_ITEM::TCL_GUN_ACCEL_CHECK_ITEM(int player, int initialX, int initialY, long showPeak)
    : TCL_ITEM("DUMMY CAPTION"), m_Player(player),
      m_Sub{new TCL_GUN_ACCEL_CHECK_SUBITEM(initialX, showPeak), new TCL_GUN_ACCEL_CHECK_SUBITEM(initialY, showPeak)}
{
}

TCL_GUN_ACCEL_CHECK_ITEM::~TCL_GUN_ACCEL_CHECK_ITEM()
{
    delete m_Sub[1];
    delete m_Sub[0];
}

// Only a reading above the peak restarts the hold; an equal one lets it run on.
void TCL_GUN_ACCEL_CHECK_ITEM::SetnowVal(int x, int y)
{
    const int v[2] = {x, y};
    for (int k = 0; k < 2; ++k) {
        m_Sub[k]->m_Now = v[k];
        if (v[k] > m_Sub[k]->m_Peak) {
            m_Sub[k]->m_Peak = v[k];
            m_Sub[k]->m_PeakHold = 0;
        }
    }
}

// Changes just the printed MAX number; the moving marker is kept apart in m_Peak.
void TCL_GUN_ACCEL_CHECK_ITEM::SetmaxVal(int x, int y)
{
    m_Sub[0]->m_Max = x;
    m_Sub[1]->m_Max = y;
}

// Each part sits at a fixed offset, with room under a bar for its current value. The locator comes
// back unmoved, so the caller must position whatever follows.
TCL_LOCATOR TCL_GUN_ACCEL_CHECK_ITEM::OnRender(TCL_LOCATOR locator)
{
    TCL_DRAW& d = *TCL_DRAW::m_this;
    const int c = locator.x, r = locator.y;
    DrawAt(d, c, r, m_Player == 0 ? "P1 GUN SPEED" : "P2 GUN SPEED");
    DrawAt(d, c + 3, r + 2, "GUN SPEED X");
    m_Sub[0]->OnRender(TCL_LOCATOR(c + 3, r + 3));
    DrawAt(d, c + 3, r + 7, "GUN SPEED Y");
    m_Sub[1]->OnRender(TCL_LOCATOR(c + 3, r + 8));
    return locator;
}

// The two blocks are not added as menu items, so OnEnter, OnTick and OnRender have to drive them
// by hand and the destructor deletes them.
TCL_GUN_ACCEL_CHECK_MENU::TCL_GUN_ACCEL_CHECK_MENU()
    : m_Raw{}, m_Adjust{}, m_Title("GUN SPEED CHECK"), m_Guide("PRESS TEST TO EXIT", 1),
      m_Block{new TCL_GUN_ACCEL_CHECK_ITEM(0, 0, 0, 1), new TCL_GUN_ACCEL_CHECK_ITEM(1, 0, 0, 1)}
{
    AddItem(&m_Title);
    AddItem(&m_Guide);
}

TCL_GUN_ACCEL_CHECK_MENU::~TCL_GUN_ACCEL_CHECK_MENU()
{
    delete m_Block[1];
    delete m_Block[0];
}

void TCL_GUN_ACCEL_CHECK_MENU::OnEnter()
{
    for (int p = 0; p < 2; ++p) {
        GetGunAccelAdjustValue(&m_Adjust[p], p);
        unsigned short raw[2] = {0, 0};
        GetRawGunAccel(raw, p);
        m_Raw[2 * p] = raw[0];
        m_Raw[2 * p + 1] = raw[1];
        // MAX shows the stored calibration, not the largest reading of this visit.
        m_Block[p]->SetmaxVal(m_Adjust[p].x >> 8, m_Adjust[p].y >> 8);
        m_Block[p]->SetnowVal(raw[0] >> 8, raw[1] >> 8);
        // The peaks start again at the current reading.
        for (TCL_GUN_ACCEL_CHECK_SUBITEM* sub : m_Block[p]->m_Sub)
            sub->m_Peak = sub->m_Now;
    }
    TCL_MENU::OnEnter();
}

int TCL_GUN_ACCEL_CHECK_MENU::OnTick(uint32_t flags)
{
    for (int p = 0; p < 2; ++p) {
        unsigned short raw[2] = {0, 0};
        GetRawGunAccel(raw, p);
        m_Raw[2 * p] = raw[0];
        m_Raw[2 * p + 1] = raw[1];
        // The high byte puts a deflection on the bar's scale: 0x4000 becomes 0x40, half a bar.
        m_Block[p]->SetnowVal(raw[0] >> 8, raw[1] >> 8);
    }
    return TCL_MENU::OnTick(flags);
}

TCL_LOCATOR TCL_GUN_ACCEL_CHECK_MENU::OnRender(TCL_LOCATOR locator)
{
    locator = m_Title.OnRender(locator);
    m_Block[0]->OnRender(TCL_LOCATOR(8, 6));
    m_Block[1]->OnRender(TCL_LOCATOR(48, 6));
    return TmRenderGuide(m_Guide, locator);
}

namespace {

// Asks the owning test to drop the menu; without a parent nothing happens.
void LeaveTop(TCL_MENU& menu)
{
    if (TCL_TEST* test = menu.GetParentTest())
        test->DeleteMenu();
}

void DrawCentred(int row, const char* text)
{
    TCL_DRAW::m_this->DrawText(TCL_LOCATOR(0, row), text, TCL_COLOR_WHITE, TCL_TEXT_ALIGN_CENTERING, 0);
}

} // namespace

TCL_GUN_ACCEL_ADJUSTMENT_MENU::TCL_GUN_ACCEL_ADJUSTMENT_MENU(int player)
    : m_Step(0), m_Decided(false), m_Candidate{}, m_Now{}, m_Max{}, m_Blink(0),
      m_Title(player == 0 ? "PLAYER1 GUN SPEED ADJUSTMENT" : "PLAYER2 GUN SPEED ADJUSTMENT"), m_Guide("", 0),
      m_Check(new TCL_GUN_ACCEL_CHECK_ITEM(player, 0, 0, 0)), m_Player(player), m_Wait(0)
{
    AddItem(&m_Title);
    AddItem(&m_Guide);
}

TCL_GUN_ACCEL_ADJUSTMENT_MENU::~TCL_GUN_ACCEL_ADJUSTMENT_MENU() { delete m_Check; }

void TCL_GUN_ACCEL_ADJUSTMENT_MENU::ExitMenu() { LeaveTop(*this); }

// Serves as the entry hook and as the reset before leaving, called from steps 2 and 3 of OnTick.
// The maxima restart at the current reading, so a peak from an earlier run cannot end up in the
// new calibration.
void TCL_GUN_ACCEL_ADJUSTMENT_MENU::OnEnter()
{
    GetGunAccelAdjustValue(&m_Candidate, m_Player);
    unsigned short raw[2] = {0, 0};
    GetRawGunAccel(raw, m_Player);
    m_Now[0] = m_Max[0] = raw[0];
    m_Now[1] = m_Max[1] = raw[1];
    m_Check->SetmaxVal(m_Candidate.x >> 8, m_Candidate.y >> 8);
    m_Step = 0;
    m_Decided = false;
    m_Blink = 0;
}

int TCL_GUN_ACCEL_ADJUSTMENT_MENU::OnTick(uint32_t flags)
{
    // Seeded with the last reading, so if the call writes nothing the values stand instead of
    // dropping to zero.
    unsigned short raw[2] = {m_Now[0], m_Now[1]};
    GetRawGunAccel(raw, m_Player);
    for (int k = 0; k < 2; ++k) {
        m_Now[k] = raw[k];
        m_Max[k] = std::max(m_Max[k], m_Now[k]); // maxima only grow
    }
    m_Check->SetnowVal(m_Now[0] >> 8, m_Now[1] >> 8);
    m_Blink = (m_Blink + 1) % 60;
    switch (m_Step) {
    case 0:
        if (flags & TCL_FLAG_DECIDE) {
            // Freezes the result: m_Max goes on growing in later steps, but what gets saved is the
            // pair taken here.
            m_Candidate = {m_Max[0], m_Max[1]};
            m_Check->SetmaxVal(m_Max[0] >> 8, m_Max[1] >> 8);
            m_Wait = 0;
            m_Step = 1;
        }
        break;
    case 1:
        // The post-increment tests 0 on the first tick, so step 2 begins on the 122nd tick of the
        // wait.
        if (m_Wait++ > 120)
            m_Step = 2;
        break;
    case 2:
        // Confirming takes two ticks: the decide flag sets m_Decided, which lets OnRender show the
        // completed text, and the next tick stores the candidate. Decide beats SERVICE when both
        // arrive together. Cancelling leaves without reaching the store call.
        if (m_Decided) {
            m_Decided = false;
            m_Step = 3;
            SetGunAccelAdjustValue(&m_Candidate, m_Player);
        } else if (flags & TCL_FLAG_DECIDE) {
            m_Decided = true;
        } else if (flags & TCL_FLAG_EDGE_SERVICE) {
            OnEnter();
            // Must come after OnEnter, which puts the step back to 0. In step 4 the menu draws
            // nothing and ignores input until it is entered again.
            m_Step = 4;
            ExitMenu();
        }
        break;
    case 3:
        OnEnter();
        m_Step = 4;
        ExitMenu();
        break;
    default:
        break;
    }
    return TCL_MENU::OnTick(flags);
}

void TCL_GUN_ACCEL_ADJUSTMENT_MENU::PutAccelValue(TCL_LOCATOR at)
{
    TCL_DRAW& d = *TCL_DRAW::m_this;
    const int c = at.x, r = at.y;
    const char* axis[2] = {"GUN SPEED X", "GUN SPEED Y"};
    for (int k = 0; k < 2; ++k) {
        const int row = r + 5 * k;
        char now[8], max[8];
        // Padded with a blank, not a zero: 0x0500 shows as a space and 5, so the columns stay
        // aligned.
        snprintf(now, sizeof now, "%2x", m_Now[k] >> 8);
        snprintf(max, sizeof max, "%2x", m_Max[k] >> 8);
        DrawAt(d, c, row, axis[k]);
        DrawAt(d, c + 15, row + 2, "NOW");
        DrawAt(d, c + 20, row + 2, now);
        DrawAt(d, c + 15, row + 3, "MAX");
        DrawAt(d, c + 20, row + 3, max);
    }
}

TCL_LOCATOR TCL_GUN_ACCEL_ADJUSTMENT_MENU::OnRender(TCL_LOCATOR locator)
{
    if (m_Step == 4)
        return locator;
    TCL_DRAW& d = *TCL_DRAW::m_this;
    const int y0 = locator.y + 3;
    m_Title.OnRender(locator);
    if (m_Step == 0) {
        // m_Blink runs from 0 to 59, so the prompt is visible for half of each 60-tick cycle.
        if (m_Blink < 30)
            DrawAt(d, 26, y0, m_Player == 0 ? "PLEASE SHAKE THE PLAYER1 GUN" : "PLEASE SHAKE THE PLAYER2 GUN");
        m_Guide.SetCaption("PRESS TEST TO CONTINUE");
        PutAccelValue(TCL_LOCATOR(30, y0 + 3));
    } else if (m_Step == 1) {
        DrawCentred(12, "NOW CALICULATING");
    } else if (m_Step == 2 && !m_Decided) {
        DrawAt(d, 26, y0, m_Player == 0 ? "PLAYER1 GUN SPEED CHECKING" : "PLAYER2 GUN SPEED CHECKING");
        m_Check->OnRender(TCL_LOCATOR(30, y0 + 2));
        m_Guide.SetCaption("SERVICE : TO CANCEL");
    } else if (m_Step == 2) {
        DrawCentred(12, "    COMPLETED");
    } else if (m_Step == 3) {
        DrawCentred(12, "COMPLETED");
        m_Guide.SetCaption("");
    }
    // No foot text during the calculation or while a confirmed value waits to be stored, since no
    // key is acted on then.
    if (!m_Decided && m_Step != 1) {
        TmRenderGuide(m_Guide, locator);
        if (m_Step == 2)
            DrawAt(d, 31, TmFootRow(), "TEST    : TO MEMORIZE");
    }
    return locator;
}

TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU::TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU(int player)
    : m_Step(0), m_Pending(false),
      m_Title(player == 0 ? "PLAYER1 GUN SPEED DEFAULT ADJUSTMENT" : "PLAYER2 GUN SPEED DEFAULT ADJUSTMENT"),
      m_Guide("SERVICE : TO CANCEL", 0), m_Player(player)
{
    AddItem(&m_Title);
    AddItem(&m_Guide);
}

TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU::~TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU() = default;

void TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU::ExitMenu() { LeaveTop(*this); }

void TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU::OnEnter()
{
    m_Step = 0;
    m_Pending = false;
    // OnRender blanks this caption after a decision, so each entry has to restore it.
    m_Guide.SetCaption("SERVICE : TO CANCEL");
}

// A decision takes three ticks: the first marks it pending, the second stores the default, the
// third resets and leaves. The completed text can therefore be drawn after the first two.
int TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU::OnTick(uint32_t flags)
{
    if (m_Step == 0) {
        if (flags & TCL_FLAG_DECIDE) {
            m_Pending = true;
            m_Step = 1;
        } else if (flags & TCL_SW_SERVICE) {
            OnEnter();
            m_Step = 2;
            ExitMenu();
        }
    } else if (m_Step == 1) {
        if (m_Pending) {
            SetGunAccelDefault(m_Player);
            m_Pending = false;
        } else {
            OnEnter();
            // As in the adjustment menu, set after OnEnter because that call returns the step to
            // 0.
            m_Step = 2;
            ExitMenu();
        }
    }
    return TCL_MENU::OnTick(flags);
}

TCL_LOCATOR TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU::OnRender(TCL_LOCATOR locator)
{
    if (m_Step == 2)
        return locator;
    m_Title.OnRender(locator);
    if (m_Step == 1) {
        DrawCentred(12, "COMPLETED");
        m_Guide.SetCaption("");
    }
    if (!m_Pending)
        TmRenderGuide(m_Guide, locator);
    if (m_Step == 0)
        DrawAt(*TCL_DRAW::m_this, 31, TmFootRow(), "TEST    : TO SET DEFAULT");
    return locator;
}

// In the header each sub-menu is declared before the link that points at it, so it already exists
// when its link is built. Keep that order when adding one.
TCL_GUN_ACCEL_SETTING_MENU::TCL_GUN_ACCEL_SETTING_MENU()
    : m_Title("GUN SPEED SETTING"),
      m_CheckLink("GUN SPEED CHECK                     ", &m_Check),
      m_Adjust1(0),
      m_Adjust1Link("PLAYER1 GUN SPEED ADJUSTMENT        ", &m_Adjust1),
      m_Default1(0),
      m_Default1Link("PLAYER1 GUN SPEED DEFAULT ADJUSTMENT", &m_Default1),
      m_Adjust2(1),
      m_Adjust2Link("PLAYER2 GUN SPEED ADJUSTMENT        ", &m_Adjust2),
      m_Default2(1),
      m_Default2Link("PLAYER2 GUN SPEED DEFAULT ADJUSTMENT", &m_Default2),
      m_Blank(""),
      m_Exit("EXIT                                ", nullptr),
      m_Guide("SELECT WITH SERVICE AND PRESS TEST", 0)
{
    // Top-to-bottom order on the screen; TmBuildLinkMenu reads exactly five entries.
    TCL_LINK_ITEM* const links[5] = {&m_CheckLink, &m_Adjust1Link, &m_Default1Link, &m_Adjust2Link, &m_Default2Link};
    TmBuildLinkMenu(*this, m_Title, links, m_Blank, m_Exit, m_Guide);
}

TCL_GUN_ACCEL_SETTING_MENU::~TCL_GUN_ACCEL_SETTING_MENU() = default;

void TCL_GUN_ACCEL_SETTING_MENU::ExitMenu() { LeaveTop(*this); }

void TCL_GUN_ACCEL_SETTING_MENU::OnEnter()
{
    TCL_MENU::OnEnter();
    SetCursor(-1); // on EXIT at every entry
}

void TCL_GUN_ACCEL_SETTING_MENU::OnExit() {}

TCL_LOCATOR TCL_GUN_ACCEL_SETTING_MENU::OnRender(TCL_LOCATOR locator)
{
    return TmRenderLinkMenu(*this, m_Guide, locator);
}
