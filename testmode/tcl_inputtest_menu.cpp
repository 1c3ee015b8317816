/*
 * Shows the current state of the switches and gun channels for two players. Every tick Refresh
 * copies the raw switch data into the menu's fields; the rows hold pointers to those fields and
 * format them anew at each drawing, so no row has to be told of a change. Leaving is handled by
 * the guide item, which reads the system switches itself and removes the menu from the running
 * test.
 */
#include "testmode/tcl_inputtest_menu.h"

#include "game/frame/shared/SysSwitch.h"
#include "testmode/tm_rawswitch.h"
#include "testmode/tm_screen.h"

#include <cstdio>

// Entries of a table have the same width, so the columns do not shift when a state changes.
const char* const OffOnTbl[2] = {"OFF", "ON "};
const char* const InOutTbl[2] = {"IN ", "OUT"};

namespace {

// The longest row made here has 44 characters: a caption of 24, 9 blanks, 3 of text, 5 blanks and
// 3 of text.
constexpr int kRowSize = 64;

// Any value other than zero selects entry 1, so a switch may arrive as a bit mask and need not be
// exactly 1.
const char* TextOf(const char* const* table, const unsigned int* value) { return table[*value ? 1 : 0]; }

// Every row of the family: white, the item's alignment, no option, one row down.
TCL_LOCATOR DrawInputRow(TCL_ITEM& item, TCL_LOCATOR locator, const char* text)
{
    if (TCL_DRAW::m_this)
        TCL_DRAW::m_this->DrawText(locator, text, TCL_COLOR_WHITE, item.GetCaptionAlign(), 0);
    // The locator moves on even when there is nothing to draw with, so the layout does not depend
    // on it.
    return locator.Move(0, 1);
}

} // namespace

// Keeps the address and not the value; the variable has to outlive the item, and so does the
// table.
TCL_INPUTTEST_BOOL_1_ITEM::TCL_INPUTTEST_BOOL_1_ITEM(const char* caption, unsigned int* value,
                                                     const char* const* table)
    : TCL_ITEM(caption), m_Value(value), m_Table(table)
{
}

TCL_LOCATOR TCL_INPUTTEST_BOOL_1_ITEM::OnRender(TCL_LOCATOR locator)
{
    char row[kRowSize];
    // After a caption of 24 characters the text starts at column 37, midway between the player
    // columns at 33 and 41.
    snprintf(row, sizeof row, "%s             %s", GetCaption(), TextOf(m_Table, m_Value));
    return DrawInputRow(*this, locator, row);
}

TCL_INPUTTEST_BOOL_2_ITEM::TCL_INPUTTEST_BOOL_2_ITEM(const char* caption, unsigned int* value1,
                                                     unsigned int* value2, const char* const* table)
    : TCL_ITEM(caption), m_Value{value1, value2}, m_Table(table)
{
}

TCL_LOCATOR TCL_INPUTTEST_BOOL_2_ITEM::OnRender(TCL_LOCATOR locator)
{
    char row[kRowSize];
    // With a 24-character caption the values start at columns 33 and 41. The hex rows use other
    // gaps to reach the same two columns, because their values are 2 or 4 characters wide.
    snprintf(row, sizeof row, "%s         %s     %s", GetCaption(), TextOf(m_Table, m_Value[0]),
             TextOf(m_Table, m_Value[1]));
    return DrawInputRow(*this, locator, row);
}

TCL_INPUTTEST_HEX2_2_ITEM::TCL_INPUTTEST_HEX2_2_ITEM(const char* caption, unsigned char* value1,
                                                     unsigned char* value2)
    : TCL_ITEM(caption), m_Value{value1, value2}
{
}

TCL_LOCATOR TCL_INPUTTEST_HEX2_2_ITEM::OnRender(TCL_LOCATOR locator)
{
    char row[kRowSize];
    snprintf(row, sizeof row, "%s         %02x      %02x", GetCaption(), *m_Value[0], *m_Value[1]);
    return DrawInputRow(*this, locator, row);
}

TCL_INPUTTEST_HEX4_2_ITEM::TCL_INPUTTEST_HEX4_2_ITEM(const char* caption, unsigned short* value1,
                                                     unsigned short* value2)
    : TCL_ITEM(caption), m_Value{value1, value2}
{
}

TCL_LOCATOR TCL_INPUTTEST_HEX4_2_ITEM::OnRender(TCL_LOCATOR locator)
{
    char row[kRowSize];
    snprintf(row, sizeof row, "%s         %04x    %04x", GetCaption(), *m_Value[0], *m_Value[1]);
    return DrawInputRow(*this, locator, row);
}

int TCL_INPUTTEST_GUIDE_ITEM::OnTick(uint32_t)
{
    // Without a parent menu or a running test there is nothing to leave, and the switches have no
    // effect.
    TCL_TEST* test = m_ParentMenu ? m_ParentMenu->GetParentTest() : nullptr;
    // TEST must be the press of this tick and SERVICE already held: holding TEST
    // and then pressing SERVICE does not leave.
    if (m_ExitOnDecide && (GetSwSysPress() & SWSYS_TEST) && (GetSwSysOn() & SWSYS_SERVICE) && test)
        test->DeleteMenu();
    // The base class tick is not called, so this test is the only way the item ends the screen.
    return 0;
}

TCL_INPUTTEST_MENU::TCL_INPUTTEST_MENU()
    : m_Start{}, m_Trigger{}, m_GunButton{}, m_ScreenOut{}, m_Service(0), m_TestSw(0), m_GunSpeedX{},
      m_GunSpeedY{}, m_GunX{}, m_GunY{},
      m_Title("INPUT TEST"),
      m_Heads("                    PLAYER1 PLAYER2"),
      m_StartRow("             START      ", &m_Start[0], &m_Start[1], OffOnTbl),
      m_TriggerRow("             GUN TRIGGER", &m_Trigger[0], &m_Trigger[1], OffOnTbl),
      m_GunButtonRow("             GUN BUTTON ", &m_GunButton[0], &m_GunButton[1], OffOnTbl),
      m_GunSpeedXRow("             GUN SPEED X", &m_GunSpeedX[0], &m_GunSpeedX[1]),
      m_GunSpeedYRow("             GUN SPEED Y", &m_GunSpeedY[0], &m_GunSpeedY[1]),
      m_GunXRow("             GUN X      ", &m_GunX[0], &m_GunX[1]),
      m_GunYRow("             GUN Y      ", &m_GunY[0], &m_GunY[1]),
      m_ScreenRow("             SCREEN IN  ", &m_ScreenOut[0], &m_ScreenOut[1], InOutTbl),
      m_ServiceRow("             SERVICE    ", &m_Service, OffOnTbl),
      m_TestRow("             TEST       ", &m_TestSw, OffOnTbl),
      m_Guide("PRESS TEST AND SERVICE TO EXIT", 1)
{
    // The order of adding is the order on screen.
    TCL_ITEM* items[] = {&m_Title,   &m_Heads,    &m_StartRow,   &m_TriggerRow, &m_GunButtonRow,
                         &m_GunSpeedXRow, &m_GunSpeedYRow, &m_GunXRow, &m_GunYRow, &m_ScreenRow,
                         &m_ServiceRow, &m_TestRow, &m_Guide};
    for (TCL_ITEM* item : items)
        AddItem(item);
}

TCL_INPUTTEST_MENU::~TCL_INPUTTEST_MENU() = default;

// Nothing to load, as OnTick refreshes every value anyway.
void TCL_INPUTTEST_MENU::OnEnter() {}

void TCL_INPUTTEST_MENU::Refresh()
{
    RawSwitchType sw;
    // Returns before sw is used, so a failed read leaves the fields as they were.
    if (!GetRawSwitch(sw))
        return;
    for (int p = 0; p < 2; ++p) {
        m_Start[p] = sw.start[p];
        m_Trigger[p] = sw.trigger[p];
        m_GunButton[p] = sw.gunButton[p];
        // Zero reads IN and anything else OUT, following InOutTbl.
        m_ScreenOut[p] = sw.screenOut[p];
        // Only the high byte of each raw channel is shown.
        m_GunX[p] = static_cast<unsigned char>(sw.gunX[p] >> 8);
        // A channel of 0x7F3C is kept as 0x7F and shown as 7f; changes in the low byte alone are
        // not visible.
        m_GunY[p] = static_cast<unsigned char>(sw.gunY[p] >> 8);
        m_GunSpeedX[p] = static_cast<unsigned char>(sw.gunSpeedX[p] >> 8);
        m_GunSpeedY[p] = static_cast<unsigned char>(sw.gunSpeedY[p] >> 8);
    }
    m_Service = sw.service;
    m_TestSw = sw.test;
}

int TCL_INPUTTEST_MENU::OnTick(uint32_t flags)
{
    // Refreshing first means that the drawing after this tick shows the switches as read in it.
    // The base call then gives the guide item its chance to leave.
    Refresh();
    return TCL_MENU::OnTick(flags);
}

TCL_LOCATOR TCL_INPUTTEST_MENU::OnRender(TCL_LOCATOR locator) { return TmRenderItems(*this, m_Guide, locator); }
