// The system menus: clock setting.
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

TCL_CLOCK_SETTING_INTEGER_ITEM::TCL_CLOCK_SETTING_INTEGER_ITEM(const char* caption, uint8_t* value, int minimum,
                                                               int maximum, Field field)
    : TCL_INTEGER_ITEM(caption, value, minimum, maximum), m_Field(field)
{
}

int TCL_CLOCK_SETTING_INTEGER_ITEM::OnTick(uint32_t flags)
{
    // The incoming decide bit is dropped and rebuilt from the test trigger: a tick with
    // TCL_FLAG_DECIDE alone steps nothing, one with TCL_FLAG_TRIGGER_TEST steps the value.
    uint32_t f = flags & ~TCL_FLAG_DECIDE;
    if (flags & TCL_FLAG_TRIGGER_TEST)
        f |= TCL_FLAG_DECIDE;
    return TCL_INTEGER_ITEM::OnTick(f);
}

// Steps the bound byte, then reads the clock afresh and replaces the item's own part of it.
// Setting the whole time from the menu's bytes would put back the time of its last tick.
void TCL_CLOCK_SETTING_INTEGER_ITEM::OnDecide()
{
    IncrementValue();
    struct timeval tv;
    PlGetTimeOfDay(&tv);
    time_t now = tv.tv_sec;
    struct tm t;
    localtime_r(&now, &t);
    int year = t.tm_year + 1900, month = t.tm_mon + 1, day = t.tm_mday;
    int hour = t.tm_hour, minute = t.tm_min, second = t.tm_sec;
    int v = GetValue();
    switch (m_Field) {
    // The item's range runs to 50, so a step from 37 yields 38 and the clock goes to 2000; the
    // menu's next tick then reads 0 back into the byte.
    case YEAR:
        // Past 2037 a 32-bit clock wraps; the year starts again at 2000.
        year = 2000 + (v > 37 ? 0 : v);
        break;
    case MONTH:
        month = v;
        break;
    case DAY:
        day = v;
        break;
    case HOUR:
        hour = v;
        break;
    case MINUTE:
        minute = v;
        break;
    case SECOND:
        // The stepped value is ignored: a press at 10:20:45 gives 10:20:00.
        second = 0;
        break;
    }
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = 31;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        last = 30;
    else if (month == 2)
        last = leap ? 29 : 28;
    // A day the month lacks becomes the 1st, not the last day: 31 January with the month stepped
    // gives 1 February. This also wraps the day item in shorter months, 30 April to 1 April.
    if (day > last)
        day = 1;
    amOsinfoSetClock(year, month, day, hour, minute, second);
}

TCL_CLOCK_SETTING_MENU::TCL_CLOCK_SETTING_MENU()
    : m_Value{}, m_DateText{}, m_Title("CLOCK SETTING"), m_Date("", m_DateText),
      m_Year("YEAR", &m_Value[0], 0, 50, TCL_CLOCK_SETTING_INTEGER_ITEM::YEAR),
      m_Month("MONTH", &m_Value[1], 1, 12, TCL_CLOCK_SETTING_INTEGER_ITEM::MONTH),
      m_Day("DAY", &m_Value[2], 1, 31, TCL_CLOCK_SETTING_INTEGER_ITEM::DAY),
      m_Hour("HOUR", &m_Value[3], 0, 23, TCL_CLOCK_SETTING_INTEGER_ITEM::HOUR),
      m_Minute("MINUTE", &m_Value[4], 0, 59, TCL_CLOCK_SETTING_INTEGER_ITEM::MINUTE),
      m_Second("SECOND", &m_Value[5], 0, 59, TCL_CLOCK_SETTING_INTEGER_ITEM::SECOND), m_Exit("EXIT", nullptr),
      m_Guide(kGuide, 0)
{
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (TCL_ITEM* i : {static_cast<TCL_ITEM*>(&m_Title), static_cast<TCL_ITEM*>(&m_Date),
                        static_cast<TCL_ITEM*>(&m_Year), static_cast<TCL_ITEM*>(&m_Month),
                        static_cast<TCL_ITEM*>(&m_Day), static_cast<TCL_ITEM*>(&m_Hour),
                        static_cast<TCL_ITEM*>(&m_Minute), static_cast<TCL_ITEM*>(&m_Second),
                        static_cast<TCL_ITEM*>(&m_Exit), static_cast<TCL_ITEM*>(&m_Guide)})
        AddItem(i);
    SetCursor(-1);
}

TCL_CLOCK_SETTING_MENU::~TCL_CLOCK_SETTING_MENU()
{
    // Covers a menu destroyed without OnExit; after a normal exit the save is just done again.
    amOsinfoSaveHardwareClock();
}

int TCL_CLOCK_SETTING_MENU::OnTick(uint32_t flags)
{
    static const char* const kWeekday[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    struct timeval tv;
    PlGetTimeOfDay(&tv);
    time_t now = tv.tv_sec;
    struct tm t;
    localtime_r(&now, &t);
    // Filled before TCL_MENU::OnTick, so that an item decided in this tick steps the present time
    // and not an older one. The year 2024 is held as 24.
    m_Value[0] = static_cast<uint8_t>(t.tm_year + 1900 - 2000);
    m_Value[1] = static_cast<uint8_t>(t.tm_mon + 1);
    m_Value[2] = static_cast<uint8_t>(t.tm_mday);
    m_Value[3] = static_cast<uint8_t>(t.tm_hour);
    m_Value[4] = static_cast<uint8_t>(t.tm_min);
    m_Value[5] = static_cast<uint8_t>(t.tm_sec);
    m_Value[6] = static_cast<uint8_t>(t.tm_wday);
    snprintf(m_DateText, sizeof m_DateText, "%4d/%2d/%2d(%s) %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
             t.tm_mday, kWeekday[t.tm_wday % 7], t.tm_hour, t.tm_min, t.tm_sec);
    return TCL_MENU::OnTick(flags);
}

void TCL_CLOCK_SETTING_MENU::OnExit()
{
    amOsinfoSaveHardwareClock();
}
