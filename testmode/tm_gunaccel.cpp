#include "testmode/tm_gunaccel.h"

#include "game/player/GunMgr.h"
#include "testmode/tcl_app_test_menu.h"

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
    if (TCL_DRAW* d = TCL_DRAW::m_this) {
        const int s = d->IsVertical() ? d->m_ScreenWidth / 480 : d->m_ScreenWidth / 640;
        m_ScaleX = m_ScaleY = static_cast<float>(s);
    }
}

TCL_LOCATOR TCL_GUN_ACCEL_CHECK_SUBITEM::OnRender(TCL_LOCATOR locator)
{
    TCL_DRAW& d = *TCL_DRAW::m_this;
    const int cw = d.GetCharaSizeX(), ch = d.GetCharaSizeY();
    const int s = static_cast<int>(m_ScaleX);
    const int c = locator.x, r = locator.y;
    const int x0 = cw * c, x1 = cw * (c + 11) - 1;
    const int y0 = ch * r + 1, y1 = ch * (r + 1) - 1;
    d.DrawRectangle(x0, y0, x1 + s, y0 + s, TCL_COLOR_WHITE);
    d.DrawRectangle(x0, y1, x1 + s, y1 + s, TCL_COLOR_WHITE);
    d.DrawRectangle(x0, y0, x0 + s, y1 + s, TCL_COLOR_WHITE);
    d.DrawRectangle(x1, y0, x1 + s, y1 + s, TCL_COLOR_WHITE);
    const int w = 11 * cw - 3;
    d.DrawRectangle(x0 + s, y0 + s, x0 + std::min(w, w * m_Now / 128) + 1, y1 + 1 - s, TM_ACCEL_BAR_COLOR);
    if (m_ShowPeak) {
        const int px = x0 + std::min(w, w * m_Peak / 128) + 1;
        d.DrawRectangle(px, y0 + s, px + s, y1 + 1 - s, TM_ACCEL_PEAK_COLOR);
    }
    DrawAt(d, c + 14, r, "MAX");
    PrintValue(d, c + 19, r, m_Max);
    PrintValue(d, c + 10, r + 1, m_Now);
    if (++m_PeakHold > TM_ACCEL_PEAK_HOLD) {
        m_PeakHold = 0;
        m_Peak = m_Now;
    }
    return locator;
}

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

void TCL_GUN_ACCEL_CHECK_ITEM::SetmaxVal(int x, int y)
{
    m_Sub[0]->m_Max = x;
    m_Sub[1]->m_Max = y;
}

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
        m_Block[p]->SetnowVal(raw[0] >> 8, raw[1] >> 8);
    }
    return TCL_MENU::OnTick(flags);
}

TCL_LOCATOR TCL_GUN_ACCEL_CHECK_MENU::OnRender(TCL_LOCATOR locator)
{
    locator = m_Title.OnRender(locator);
    m_Block[0]->OnRender(TCL_LOCATOR(8, 6));
    m_Block[1]->OnRender(TCL_LOCATOR(48, 6));
    return TclAppRenderGuide(m_Guide, locator);
}
