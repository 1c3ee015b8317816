// The system menus: monitor test.
#include "menus/TCL_SYSTEM_MENU_local.h"

#include "board/am_chunkdata.h"
#include "board/am_credit.h"
#include "board/am_misc.h"
#include "board/am_osinfo.h"
#include "menus/TCL_DATA.h"
#include "platform/PlSystem.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace tcl_system_menu;

namespace {

// Draws two full-screen monitor test pages, a colour gradation and a grid, which a parent menu
// adds as its pages in that order. Both pages get their screen size from one helper, paint a black
// background and the pattern, and then let the base menu draw the title and guide over it. The
// pattern is redrawn on every render and left out while there is no TCL_DRAW instance.
struct Frame {
    int w, h;
    float wu, hu;
};

// Width and height are swapped on a vertical screen, and wu and hu scale lengths laid out for
// 640x480, or 480x640 when vertical. Without a TCL_DRAW the frame is all zeros.
Frame UprightFrame()
{
    TCL_DRAW* d = TCL_DRAW::m_this;
    Frame f{};
    if (!d)
        return f;
    bool v = d->IsVertical() != 0;
    f.w = v ? d->m_ScreenHeight : d->m_ScreenWidth;
    f.h = v ? d->m_ScreenWidth : d->m_ScreenHeight;
    f.wu = static_cast<float>(f.w) / (v ? 480.0f : 640.0f);
    f.hu = static_cast<float>(f.h) / (v ? 640.0f : 480.0f);
    return f;
}

void Border(TCL_DRAW* d, int x0, int y0, int x1, int y1, uint32_t color)
{
    d->DrawLine(x0, y0, x1, y0, color);
    d->DrawLine(x0, y1, x1, y1, color);
    d->DrawLine(x0, y0, x0, y1, color);
    d->DrawLine(x1, y0, x1, y1, color);
}

} // namespace

TCL_GRADATION_TEST_MENU::TCL_GRADATION_TEST_MENU()
    : m_Title("MONITOR TEST 1/2", TCL_OPTION_BLACK_BACK), m_Guide("PRESS TEST TO NEXT", 1, TCL_OPTION_BLACK_BACK, 1)
{
    AddItem(&m_Title);
    AddItem(&m_Guide);
    SetCursor(-1);
}

TCL_LOCATOR TCL_GRADATION_TEST_MENU::OnRender(TCL_LOCATOR locator)
{
    TCL_DRAW* d = TCL_DRAW::m_this;
    if (d) {
        Frame f = UprightFrame();
        d->DrawRectangle(0, 0, f.w - 1, f.h - 1, TCL_COLOR_BLACK);
        Border(d, 0, 0, f.w - 1, f.h - 1, TCL_COLOR_WHITE);
        // At 640x480 a step is 13 pixels and a bar 80 high, so 32 steps span 416 pixels from x 112
        // and the four bars run from y 80 to 399.
        int step = static_cast<int>(13 * f.wu);
        int barH = static_cast<int>(80 * f.hu);
        int top = f.h / 2 - static_cast<int>(160 * f.hu);
        int left = f.w / 2 - 16 * step;
        for (int bar = 0; bar < 4; ++bar) {
            for (int k = 0; k < 32; ++k) {
                // Bars 0 to 2 ramp one colour byte each, from the top byte down, and bar 3 ramps
                // all three as grey. Step 1 gives level 8, step 31 exactly 255.
                uint32_t level = static_cast<uint32_t>(k * 255 / 31);
                uint32_t rgb = bar == 0 ? level << 24 : bar == 1 ? level << 16 : bar == 2 ? level << 8
                                                                                       : (level << 24) | (level << 16) | (level << 8);
                for (int x = 0; x < step; ++x)
                    d->DrawLine(left + k * step + x, top + bar * barH, left + k * step + x, top + (bar + 1) * barH - 1,
                                rgb | 0xFF);
            }
        }
        Border(d, left - 1, top - 1, left + 32 * step, top + 4 * barH, TCL_COLOR_WHITE);
        int cell = d->GetCharaSizeY();
        d->DrawText(left, top - cell, TCL_COLOR_WHITE, "1");
        d->DrawText(left + 31 * step, top - cell, TCL_COLOR_WHITE, "32");
    }
    return TCL_MENU::OnRender(locator.Move(0, 1));
}

TCL_GRID_TEST_MENU::TCL_GRID_TEST_MENU()
    : m_Title("MONITOR TEST 2/2", TCL_OPTION_BLACK_BACK), m_Guide("PRESS TEST TO EXIT", 1, TCL_OPTION_BLACK_BACK, 1)
{
    AddItem(&m_Title);
    AddItem(&m_Guide);
    SetCursor(-1);
}

TCL_LOCATOR TCL_GRID_TEST_MENU::OnRender(TCL_LOCATOR locator)
{
    TCL_DRAW* d = TCL_DRAW::m_this;
    if (d) {
        Frame f = UprightFrame();
        d->DrawRectangle(0, 0, f.w - 1, f.h - 1, TCL_COLOR_BLACK);
        for (int i = 0; i < 8; ++i) {
            // Each of the 8 cells has a line on its first and last pixel, so neighbours form a
            // two-pixel rule: at width 640, cell 0 draws x 0 and 79, cell 1 draws 80 and 159.
            // Multiplying before dividing puts the last line on the screen edge for other sizes
            // too.
            int x0 = i * f.w / 8, x1 = (i + 1) * f.w / 8 - 1;
            int y0 = i * f.h / 8, y1 = (i + 1) * f.h / 8 - 1;
            d->DrawLine(x0, 0, x0, f.h - 1, TCL_COLOR_WHITE);
            d->DrawLine(x1, 0, x1, f.h - 1, TCL_COLOR_WHITE);
            d->DrawLine(0, y0, f.w - 1, y0, TCL_COLOR_WHITE);
            d->DrawLine(0, y1, f.w - 1, y1, TCL_COLOR_WHITE);
        }
    }
    return TCL_MENU::OnRender(locator.Move(0, 1));
}

TCL_MONITOR_TEST_MENU::TCL_MONITOR_TEST_MENU()
{
    AddPageMenu(&m_Gradation);
    AddPageMenu(&m_Grid);
}
