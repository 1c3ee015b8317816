/*
 * Lets an operator drive the start lamps and gun motors by hand and shows each state as an ON or
 * OFF caption. The constructor notes which menu index each output received, and OnTick rebuilds
 * the four states from zero on every call out of the raw switches and the cursor, so no output
 * stays on from an earlier tick. OnRender places the items itself and asks again whether motors
 * are enabled.
 */
#include "testmode/tcl_outputtest_menu.h"

#include "game/frame/shared/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "testmode/tcl_app_test_menu.h"
#include "testmode/tm_rawswitch.h"

namespace {
// Both tables are indexed by the OUT_ values, so their order must follow that enum.
const char* const kOnText[] = {"START1 LAMP ON", "START2 LAMP ON", "GUNMOTOR1  ON", "GUNMOTOR2  ON"};
const char* const kOffText[] = {"START1 LAMP OFF", "START2 LAMP OFF", "GUNMOTOR1  OFF", "GUNMOTOR2  OFF"};
} // namespace

TCL_OUTPUTTEST_MENU::TCL_OUTPUTTEST_MENU()
    : m_RowIndex{-1, -1, -1, -1},
      m_Title("OUTPUT TEST"),
      m_Row{TCL_CURSOR_ITEM("START1 LAMP  "), TCL_CURSOR_ITEM("START2 LAMP  "), TCL_CURSOR_ITEM("GUN MOTOR1   "),
            TCL_CURSOR_ITEM("GUN MOTOR2   ")},
      m_Empty(""),
      m_Exit("EXIT", nullptr),
      m_Guide("SELECT WITH SERVICE AND PRESS TEST", 0, 0, 0)
{
    AddItem(&m_Title);
    m_RowIndex[OUT_START1] = AddItem(&m_Row[OUT_START1]);
    m_RowIndex[OUT_START2] = AddItem(&m_Row[OUT_START2]);
    if (IsGunVibratorEnable()) {
        m_RowIndex[OUT_MOTOR1] = AddItem(&m_Row[OUT_MOTOR1]);
        m_RowIndex[OUT_MOTOR2] = AddItem(&m_Row[OUT_MOTOR2]);
    } else {
        // Two blanks stand in for the motor rows, so EXIT keeps its place in the list; m_RowIndex
        // stays -1 for both motors.
        AddItem(&m_Empty);
        AddItem(&m_Empty);
    }
    for (int i = 0; i < 5; ++i)
        AddItem(&m_Empty);
    AddItem(&m_Exit);
    for (int i = 0; i < 10; ++i)
        AddItem(&m_Empty);
    AddItem(&m_Guide);
    SetCursor(-1);
}

TCL_OUTPUTTEST_MENU::~TCL_OUTPUTTEST_MENU() = default;

void TCL_OUTPUTTEST_MENU::OnEnter() { TCL_MENU::OnEnter(); }

int TCL_OUTPUTTEST_MENU::OnTick(uint32_t flags)
{
    int on[OUT_COUNT] = {0, 0, 0, 0};
    if (flags & (TCL_FLAG_ENTER | TCL_FLAG_EXIT)) {
        // Everything off before any input is looked at; the captions stay.
        JvsMgr_SetGeneralOutput1(0);
    } else {
        RawSwitchType sw;
        // If the read fails, all four entries stay 0: the outputs go off and the captions read
        // OFF.
        if (GetRawSwitch(sw)) {
            on[OUT_START1] = sw.start[0] != 0;
            on[OUT_START2] = sw.start[1] != 0;
            if (sw.test) {
                // The check for >= 0 keeps a motor without a row from matching a cursor of -1.
                for (int i = 0; i < OUT_COUNT; ++i)
                    if (m_RowIndex[i] >= 0 && m_RowIndex[i] == GetCursor())
                        on[i] = 1;
            }
        }
        for (int i = 0; i < OUT_COUNT; ++i)
            m_Row[i].SetCaption(on[i] ? kOnText[i] : kOffText[i]);
    }
    OutputPlStartLamp(on[OUT_START1], on[OUT_START2]);
    OutputPlGunVibrator(on[OUT_MOTOR1], on[OUT_MOTOR2]);
    return TCL_MENU::OnTick(flags);
}

TCL_LOCATOR TCL_OUTPUTTEST_MENU::OnRender(TCL_LOCATOR locator)
{
    const TCL_LOCATOR start = locator;
    locator = m_Title.OnRender(locator);
    locator.Move(20, 1);
    locator = m_Row[OUT_START1].OnRender(locator);
    locator = m_Row[OUT_START2].OnRender(locator);
    if (IsGunVibratorEnable()) {
        locator = m_Row[OUT_MOTOR1].OnRender(locator);
        locator = m_Row[OUT_MOTOR2].OnRender(locator);
        locator.Move(0, 4);
    } else {
        // 6 lines replace the two motor rows and the 4-line gap, counting one line per row.
        locator.Move(0, 6);
    }
    locator = m_Exit.OnRender(locator);
    // Undoes the 20-column indent before the guide is placed.
    locator.x = start.x;
    return TmRenderGuide(m_Guide, locator);
}
