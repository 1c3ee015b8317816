#include "menus/TCL_SYSTEM_MENU.h"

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

namespace {

const char* const kCommonIndividual[] = {"COMMON", "INDIVIDUAL", nullptr};
const char* const kOnOff[] = {"DISABLE", "ENABLE", nullptr};
const char* const kNetworkType[] = {"MAIN", nullptr};
const char* const kRegion[] = {"JP", "US", "EX", nullptr};
const char kGuide[] = "SELECT WITH SERVICE AND PRESS TEST";
const char kBlank[] = "     ";
const char kCheck[] = "CHECK";
const char kGood[] = "GOOD ";
const char kBad[] = "BAD  ";
const char kNa[] = "N/A  ";

// The GBID chunk of the boot chunk file describes the installed game in 512 bytes.
constexpr uint32_t kGbidSize = 512;

void Say(const char* text)
{
    printf("%s\n", text);
}

TCL_LOCATOR PutRow(const TCL_LOCATOR& at, const char* text, uint32_t color, TCL_TEXT_ALIGN align, uint32_t option)
{
    if (TCL_DRAW::m_this)
        TCL_DRAW::m_this->DrawText(at, text, color, align, option);
    return TCL_LOCATOR(at.x, at.y + 1);
}

uint32_t ColorOf(TCL_ITEM* item)
{
    return item->GetDisabled() ? TCL_COLOR_GRAY : TCL_COLOR_WHITE;
}

AM_SYSDATAwH_CREDIT* CreditRecord()
{
    return TCL_CREDIT_CONFIG::m_this ? TCL_CREDIT_CONFIG::m_this->m_Record : nullptr;
}

void SaveCredit()
{
    if (TCL_CREDIT_CONFIG::m_this)
        TCL_CREDIT_CONFIG::m_this->Save();
}

// The menus' copy of the credit record; the rates that read 0 become 1.
void LoadCreditCopy(AM_SYSDATAwH_CREDIT* copy)
{
    if (AM_SYSDATAwH_CREDIT* r = CreditRecord())
        *copy = *r;
    AM_CREDIT_CONFIG& c = copy->m_Config;
    for (uint8_t* b : {&c.coinMultiplier[0], &c.coinMultiplier[1], &c.coinPerCredit})
        if (*b == 0)
            *b = 1;
}

void StoreCreditCopy(const AM_SYSDATAwH_CREDIT& copy)
{
    if (AM_SYSDATAwH_CREDIT* r = CreditRecord())
        *r = copy;
}

// Byte 38 of the credit record: 1 while the coin rate follows the simple table.
uint8_t& Standard(AM_SYSDATAwH_CREDIT* c)
{
    return c->m_Config.flag6;
}

int Multiplier(AM_SYSDATAwH_CREDIT* c, int chute)
{
    // Chute 2 counts as chute 1 while the chutes are individual.
    int shown = chute == 2 && c->m_Config.coinChuteType == 1 ? 1 : chute;
    return c->m_Config.coinMultiplier[shown - 1];
}

void AddressText(uint32_t address, char* out, size_t cap)
{
    in_addr a;
    a.s_addr = address;
    char buf[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    snprintf(out, cap, "%s", buf);
}

AM_SYSDATAwH_NETWORK* NetworkRecord(int config)
{
    TCL_DATA* d = TCL_DATA::m_this;
    return d && config >= 0 && config < 3 ? d->m_NetworkConfig[config].m_Record : nullptr;
}

// Reads the boot file's GBID chunk into a zeroed 512-byte buffer: 0 with the size.
int ReadGbid(uint8_t buf[kGbidSize], uint32_t* size)
{
    memset(buf, 0, kGbidSize);
    *size = 0;
    return amChunkDataGet(AM_CHUNKDATA_BOOT_FILE, "GBID", buf, kGbidSize, size);
}

// A text field of the GBID chunk, which need not end with a zero.
void GbidText(const uint8_t* field, size_t length, char* out, size_t cap)
{
    size_t n = strnlen(reinterpret_cast<const char*>(field), length);
    if (n > cap - 1)
        n = cap - 1;
    memcpy(out, field, n);
    out[n] = '\0';
}

} // namespace

// ---------------------------------------------------------------------------
// Clock

TCL_CLOCK_SETTING_INTEGER_ITEM::TCL_CLOCK_SETTING_INTEGER_ITEM(const char* caption, uint8_t* value, int minimum,
                                                               int maximum, Field field)
    : TCL_INTEGER_ITEM(caption, value, minimum, maximum), m_Field(field)
{
}

int TCL_CLOCK_SETTING_INTEGER_ITEM::OnTick(uint32_t flags)
{
    uint32_t f = flags & ~TCL_FLAG_DECIDE;
    if (flags & TCL_FLAG_TRIGGER_TEST)
        f |= TCL_FLAG_DECIDE;
    return TCL_INTEGER_ITEM::OnTick(f);
}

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
        second = 0;
        break;
    }
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = 31;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        last = 30;
    else if (month == 2)
        last = leap ? 29 : 28;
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

// ---------------------------------------------------------------------------
// Coin assignments

TCL_COIN_ASSIGNMENTS_COINRATE_ITEM::TCL_COIN_ASSIGNMENTS_COINRATE_ITEM(const char* caption, AM_SYSDATAwH_CREDIT* copy,
                                                                       int chute)
    : TCL_CURSOR_ITEM(caption), m_Copy(copy), m_Chute(chute), m_ValueText{}
{
}

int TCL_COIN_ASSIGNMENTS_COINRATE_ITEM::GetDisabled()
{
    return m_Disabled || (m_Chute == 2 && m_Copy->m_Config.coinChuteType == 1);
}

void TCL_COIN_ASSIGNMENTS_COINRATE_ITEM::OnDecide()
{
    AM_CREDIT_CONFIG& c = m_Copy->m_Config;
    m_Changed = 1;
    if (!Standard(m_Copy) || c.freePlay) {
        Standard(m_Copy) = 1;
        c.freePlay = 0;
        c.coinMultiplier[0] = c.coinMultiplier[1] = 1;
        c.bonusAdder = 0;
        c.coinPerCredit = 1;
        return;
    }
    if (m_Chute == 1) {
        if (c.coinMultiplier[0] <= 1) {
            if (c.coinPerCredit < 5) {
                c.coinPerCredit++;
            } else {
                c.coinPerCredit = 1;
                c.coinMultiplier[0] = 2;
            }
        } else if (c.coinMultiplier[0] < 5) {
            c.coinMultiplier[0]++;
        } else {
            c.freePlay = 1;
            c.coinMultiplier[0] = c.coinMultiplier[1] = 1;
        }
    } else if (c.coinPerCredit == 1) {
        c.coinMultiplier[1] = c.coinMultiplier[1] >= 5 ? 1 : c.coinMultiplier[1] + 1;
    }
}

TCL_LOCATOR TCL_COIN_ASSIGNMENTS_COINRATE_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    TCL_LOCATOR at = PutRow(locator, GetCaption(), ColorOf(this), GetCaptionAlign(), GetCaptionOption());
    const AM_CREDIT_CONFIG& c = m_Copy->m_Config;
    if (c.freePlay)
        snprintf(m_ValueText, sizeof m_ValueText, "    FREE PLAY");
    else if (Standard(m_Copy))
        snprintf(m_ValueText, sizeof m_ValueText, "    %d COIN(S) COUNT AS %d CREDIT(S)", c.coinPerCredit,
                 Multiplier(m_Copy, m_Chute));
    else
        snprintf(m_ValueText, sizeof m_ValueText, "    DETAIL SETTING");
    return PutRow(at, m_ValueText, ColorOf(this), GetCaptionAlign(), 0);
}

TCL_COIN_ASSIGNMENTS_MENU::TCL_COIN_ASSIGNMENTS_MENU()
    : m_Copy{}, m_Title("COIN ASSIGNMENTS", " "),
      m_ChuteType("COIN CHUTE TYPE        ", &m_Copy.m_Config.coinChuteType, kCommonIndividual),
      m_ServiceType("SERVICE TYPE           ", &m_Copy.m_Config.serviceType, kCommonIndividual),
      m_Rate1("COIN CHUTE #1 COIN TO CREDIT RATE", &m_Copy, 1), m_Rate2("COIN CHUTE #2 COIN TO CREDIT RATE", &m_Copy, 2),
      m_DetailLink("DETAIL SETTING", &m_Detail), m_GameCostLink("GAME COST SETTING", &m_GameCost),
      m_Exit("EXIT", nullptr), m_Guide(kGuide, 0)
{
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_ChuteType, &m_ServiceType, &m_Rate1, &m_Rate2,
                                                        &m_DetailLink, &m_GameCostLink, &m_Exit, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

void TCL_COIN_ASSIGNMENTS_MENU::LoadCopy()
{
    LoadCreditCopy(&m_Copy);
}

void TCL_COIN_ASSIGNMENTS_MENU::ClearChanged()
{
    for (TCL_CURSOR_ITEM* i : std::initializer_list<TCL_CURSOR_ITEM*>{&m_ChuteType, &m_ServiceType, &m_Rate1, &m_Rate2})
        i->SetChanged(0);
}

void TCL_COIN_ASSIGNMENTS_MENU::OnEnter()
{
    Say("TCL_COIN_ASSIGNMENTS_MENU::OnEnter");
    LoadCopy();
    ClearChanged();
}

void TCL_COIN_ASSIGNMENTS_MENU::OnExit()
{
    StoreCreditCopy(m_Copy);
    bool changed = false;
    for (TCL_CURSOR_ITEM* i : std::initializer_list<TCL_CURSOR_ITEM*>{&m_ChuteType, &m_ServiceType, &m_Rate1, &m_Rate2})
        changed = changed || i->GetChanged();
    if (changed) {
        Say("TCL_COIN_ASSIGNMENTS_MENU::OnExit save setting");
        SaveCredit();
    }
}

int TCL_COIN_ASSIGNMENTS_MENU::OnTick(uint32_t flags)
{
    if ((flags & TCL_FLAG_DECIDE) && GetItem(m_Cursor) == &m_DetailLink) {
        // The detail page starts from the edits made here.
        StoreCreditCopy(m_Copy);
        Say("TCL_COIN_ASSIGNMENTS_MENU::OnTick Enter Detail Setting");
    }
    return TCL_MENU::OnTick(flags);
}

void TCL_COIN_ASSIGNMENTS_MENU::OnCoExit()
{
    AM_SYSDATAwH_CREDIT* r = CreditRecord();
    if (r && memcmp(r, &m_Copy, sizeof m_Copy) != 0) {
        Say("TCL_COIN_ASSIGNMENTS_MENU::OnCoExit changed setting");
        LoadCopy();
        ClearChanged();
    }
}

// ---------------------------------------------------------------------------
// Coin detail setting

TCL_COIN_DETAIL_SETTING_COINRATE_ITEM::TCL_COIN_DETAIL_SETTING_COINRATE_ITEM(const char* caption,
                                                                             AM_SYSDATAwH_CREDIT* copy, int chute)
    : TCL_CURSOR_ITEM(caption), m_Copy(copy), m_Chute(chute), m_ValueText{}
{
}

int TCL_COIN_DETAIL_SETTING_COINRATE_ITEM::GetDisabled()
{
    return m_Disabled || (m_Chute == 2 && m_Copy->m_Config.coinChuteType == 1);
}

void TCL_COIN_DETAIL_SETTING_COINRATE_ITEM::OnDecide()
{
    uint8_t& m = m_Copy->m_Config.coinMultiplier[m_Chute - 1];
    m = m >= 9 ? 1 : m + 1;
    m_Changed = 1;
}

TCL_LOCATOR TCL_COIN_DETAIL_SETTING_COINRATE_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    TCL_LOCATOR at = PutRow(locator, GetCaption(), ColorOf(this), GetCaptionAlign(), GetCaptionOption());
    snprintf(m_ValueText, sizeof m_ValueText, "    1 COIN COUNT AS %d COIN(S)", Multiplier(m_Copy, m_Chute));
    return PutRow(at, m_ValueText, ColorOf(this), GetCaptionAlign(), 0);
}

TCL_COIN_DETAIL_SETTING_BONUS_ADDER_ITEM::TCL_COIN_DETAIL_SETTING_BONUS_ADDER_ITEM(AM_SYSDATAwH_CREDIT* copy)
    : TCL_CURSOR_ITEM(""), m_Copy(copy)
{
}

void TCL_COIN_DETAIL_SETTING_BONUS_ADDER_ITEM::OnDecide()
{
    uint8_t& b = m_Copy->m_Config.bonusAdder;
    b = b == 0 ? 2 : (b >= 9 ? 0 : b + 1);
    m_Changed = 1;
}

TCL_LOCATOR TCL_COIN_DETAIL_SETTING_BONUS_ADDER_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    char caption[TCL_CAPTION_SIZE];
    uint8_t b = m_Copy->m_Config.bonusAdder;
    if (b)
        snprintf(caption, sizeof caption, "BONUS ADDER       %d COINS GIVE", b);
    else
        snprintf(caption, sizeof caption, "BONUS ADDER       NO BONUS ADDER");
    SetCaption(caption);
    TCL_LOCATOR at = PutRow(locator, GetCaption(), ColorOf(this), GetCaptionAlign(), GetCaptionOption());
    return PutRow(at, b ? "                    1 EXTRA COIN" : "", ColorOf(this), GetCaptionAlign(), 0);
}

TCL_COIN_DETAIL_SETTING_CREDITRATE_ITEM::TCL_COIN_DETAIL_SETTING_CREDITRATE_ITEM(AM_SYSDATAwH_CREDIT* copy)
    : TCL_CURSOR_ITEM(""), m_Copy(copy)
{
}

void TCL_COIN_DETAIL_SETTING_CREDITRATE_ITEM::OnDecide()
{
    uint8_t& c = m_Copy->m_Config.coinPerCredit;
    c = c >= 9 ? 1 : c + 1;
    m_Changed = 1;
}

TCL_LOCATOR TCL_COIN_DETAIL_SETTING_CREDITRATE_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    char caption[TCL_CAPTION_SIZE];
    snprintf(caption, sizeof caption, "COIN TO CREDIT    %d COIN(S) 1 CREDIT", m_Copy->m_Config.coinPerCredit);
    SetCaption(caption);
    return TCL_CURSOR_ITEM::OnRender(locator);
}

TCL_COIN_DATEAL_SETTING_SHOW_RATE::TCL_COIN_DATEAL_SETTING_SHOW_RATE(AM_SYSDATAwH_CREDIT* copy, int chute)
    : TCL_ITEM(""), m_Copy(copy), m_Chute(chute)
{
    m_CaptionAlign = TCL_TEXT_ALIGN_CENTER;
}

int TCL_COIN_DATEAL_SETTING_SHOW_RATE::GetDisabled()
{
    return m_Disabled || (m_Chute == 2 && m_Copy->m_Config.coinChuteType == 1);
}

TCL_LOCATOR TCL_COIN_DATEAL_SETTING_SHOW_RATE::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    const AM_CREDIT_CONFIG& c = m_Copy->m_Config;
    int mult = Multiplier(m_Copy, m_Chute);
    int cpc = c.coinPerCredit ? c.coinPerCredit : 1;
    char heading[32], credit[64] = "CREDIT", fraction[64] = "       ";
    snprintf(heading, sizeof heading, "COIN CHUTE #%d OPERATION", m_Chute);
    for (int n = 1; n <= 9; ++n) {
        int got = n * mult;
        if (c.bonusAdder > 1)
            got += got / c.bonusAdder;
        size_t len = strlen(credit);
        snprintf(credit + len, sizeof credit - len, "%4d", got / cpc);
        len = strlen(fraction);
        if (got % cpc)
            snprintf(fraction + len, sizeof fraction - len, " %d/%d", got % cpc, cpc);
        else
            snprintf(fraction + len, sizeof fraction - len, "    ");
    }
    size_t len = strlen(credit);
    snprintf(credit + len, sizeof credit - len, " ");
    uint32_t color = ColorOf(this);
    TCL_LOCATOR at(locator.x, locator.y + 1);
    at = PutRow(at, heading, color, TCL_TEXT_ALIGN_CENTER, 0);
    at = PutRow(at, "COIN     1   2   3   4   5   6   7   8   9 ", color, TCL_TEXT_ALIGN_CENTER, 0);
    at = PutRow(at, credit, color, TCL_TEXT_ALIGN_CENTER, 0);
    return PutRow(at, fraction, color, TCL_TEXT_ALIGN_CENTER, 0);
}

TCL_COIN_DETAIL_SETTING_MENU::TCL_COIN_DETAIL_SETTING_MENU()
    : m_Copy{}, m_Title("COIN ASSIGNMENTS", "DETAIL SETTING"), m_Chute1("COIN CHUTE #1 MULTIPLIER", &m_Copy, 1),
      m_Chute2("COIN CHUTE #2 MULTIPLIER", &m_Copy, 2), m_Bonus(&m_Copy), m_CreditRate(&m_Copy),
      m_Exit("EXIT", nullptr), m_Rate1(&m_Copy, 1), m_Rate2(&m_Copy, 2), m_Guide(kGuide, 0)
{
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_Chute1, &m_Chute2, &m_Bonus, &m_CreditRate,
                                                        &m_Exit, &m_Rate1, &m_Rate2, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

void TCL_COIN_DETAIL_SETTING_MENU::OnEnter()
{
    Say("TCL_COIN_DETAIL_SETTING_MENU::OnEnter");
    LoadCreditCopy(&m_Copy);
    for (TCL_CURSOR_ITEM* i : std::initializer_list<TCL_CURSOR_ITEM*>{&m_Chute1, &m_Chute2, &m_Bonus, &m_CreditRate})
        i->SetChanged(0);
}

void TCL_COIN_DETAIL_SETTING_MENU::OnExit()
{
    Say("TCL_COIN_DETAIL_SETTING_MENU::OnExit");
    bool changed = false;
    for (TCL_CURSOR_ITEM* i : std::initializer_list<TCL_CURSOR_ITEM*>{&m_Chute1, &m_Chute2, &m_Bonus, &m_CreditRate})
        changed = changed || i->GetChanged();
    if (!changed)
        return;
    Standard(&m_Copy) = amCreditIsPresetConfig(&m_Copy.m_Config) > 0 ? 1 : 0;
    m_Copy.m_Config.freePlay = 0;
    StoreCreditCopy(m_Copy);
    Say("TCL_COIN_DETAIL_SETTING_MENU::OnExit save setting");
    SaveCredit();
}

// ---------------------------------------------------------------------------
// Game cost setting

TCL_GAME_COST_SETTING_MENU::TCL_GAME_COST_SETTING_MENU()
    : m_Copy{}, m_Title("COIN ASSIGNMENTS", "GAME COST SETTING"), m_Checking("\tCHECKING\t", ""),
      m_Exit("EXIT", nullptr), m_Guide(kGuide, 0)
{
    m_Checking.SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    AddItem(&m_Title);
    AddItem(&m_Checking);
    for (int i = 0; i < 8; ++i) {
        char caption[32];
        snprintf(caption, sizeof caption, "%%d CREDIT(S) AS COST%d", i + 1);
        m_Cost[i] = std::make_unique<TCL_INTEGER_ITEM>(caption, &m_Copy.m_Config.gameCost[i], 1, 9);
        m_Cost[i]->SetVisible(0);
        AddItem(m_Cost[i].get());
    }
    m_Exit.SetVisible(0);
    AddItem(&m_Exit);
    AddItem(&m_Guide);
    SetCursor(-1);
}

void TCL_GAME_COST_SETTING_MENU::OnEnter()
{
    Say("TCL_GAME_COST_SETTING_MENU::OnEnter");
    LoadCreditCopy(&m_Copy);
    for (auto& c : m_Cost)
        c->SetChanged(0);
}

void TCL_GAME_COST_SETTING_MENU::OnExit()
{
    Say("TCL_GAME_COST_SETTING_MENU::OnExit");
    StoreCreditCopy(m_Copy);
    bool changed = false;
    for (auto& c : m_Cost)
        changed = changed || c->GetChanged();
    if (changed) {
        Say("TCL_GAME_COST_SETTING_MENU::OnExit save setting");
        SaveCredit();
    }
}

int TCL_GAME_COST_SETTING_MENU::OnTick(uint32_t flags)
{
    int r = TCL_MENU::OnTick(flags);
    uint8_t gbid[kGbidSize];
    uint32_t size = 0;
    if (ReadGbid(gbid, &size) != 0)
        return r;
    m_Checking.SetVisible(0);
    m_Exit.SetVisible(1);
    for (int i = 0; i < 8; ++i) {
        char caption[TCL_CAPTION_SIZE];
        m_Cost[i]->SetVisible(1);
        if (size == 0) {
            snprintf(caption, sizeof caption, "1 CREDIT(S) AS COST%d", i + 1);
        } else {
            // The names are the boot system's data: escaped so that the caption's
            // value conversion is the only one.
            char name[33], escaped[TCL_CAPTION_SIZE - 4];
            GbidText(gbid + 256 + 32 * i, 32, name, sizeof name);
            if (!name[0]) {
                m_Cost[i]->SetVisible(0);
                continue;
            }
            TCL_EscapeCaptionText(escaped, sizeof escaped, name);
            snprintf(caption, sizeof caption, "%%d %s", escaped);
        }
        m_Cost[i]->SetCaption(caption);
    }
    // The cursor had nowhere to stand while the costs were hidden.
    if (m_Cursor < 0 || !GetItem(m_Cursor)->IsCursorAvailable())
        SetCursor(-1);
    return r;
}

// ---------------------------------------------------------------------------
// Monitor test

namespace {

struct Frame {
    int w, h;
    float wu, hu;
};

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
        int step = static_cast<int>(13 * f.wu);
        int barH = static_cast<int>(80 * f.hu);
        int top = f.h / 2 - static_cast<int>(160 * f.hu);
        int left = f.w / 2 - 16 * step;
        for (int bar = 0; bar < 4; ++bar) {
            for (int k = 0; k < 32; ++k) {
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

// ---------------------------------------------------------------------------
// Address item

TCL_IPADR_ITEM::TCL_IPADR_ITEM(const char* caption, uint8_t* dhcp, int32_t* state, uint32_t* address)
    : TCL_CURSOR_ITEM(caption), m_Dhcp(dhcp), m_State(state), m_Address(address), m_Editing(0), m_Position(13),
      m_Work{}, m_Row{}
{
}

int TCL_IPADR_ITEM::GetDisabled()
{
    return m_Disabled || (m_Dhcp && *m_Dhcp);
}

void TCL_IPADR_ITEM::OnDecide()
{
    if (!m_Address)
        return;
    memcpy(m_Work, m_Address, 4);
    m_Position = 13;
    m_Editing = 1;
}

void TCL_IPADR_ITEM::StepDigit(int up)
{
    uint8_t& byte = m_Work[m_Position / 3];
    static const int kWeight[] = {100, 10, 1};
    int w = kWeight[m_Position % 3];
    int digit = byte / w % 10;
    int rest = byte - digit * w;
    int d = up ? (digit + 1) % 10 : (digit + 9) % 10;
    if (up) {
        if (rest + d * w > 255)
            d = 0;
    } else {
        while (rest + d * w > 255)
            d = (d + 9) % 10;
    }
    byte = static_cast<uint8_t>(rest + d * w);
}

int TCL_IPADR_ITEM::OnTick(uint32_t flags)
{
    if (!m_Editing)
        return TCL_CURSOR_ITEM::OnTick(flags);
    m_CursorMark = flags & TCL_FLAG_CURSOR;
    if (!m_CursorMark)
        return 0;
    if (flags & TCL_FLAG_DECIDE) {
        if (m_Position < 12) {
            StepDigit(1);
        } else {
            if (m_Position == 12 && m_Address) {
                memcpy(m_Address, m_Work, 4);
                m_Changed = 1;
            }
            m_Editing = 0;
        }
    } else if (flags & (TCL_FLAG_TRIGGER_RIGHT | TCL_FLAG_TRIGGER_SERVICE)) {
        m_Position = m_Position >= 13 ? 0 : m_Position + 1;
    } else if (flags & TCL_FLAG_TRIGGER_LEFT) {
        m_Position = m_Position <= 0 ? 13 : m_Position - 1;
    } else if ((flags & TCL_FLAG_TRIGGER_UP) && m_Position < 12) {
        StepDigit(1);
    } else if ((flags & TCL_FLAG_TRIGGER_DOWN) && m_Position < 12) {
        StepDigit(0);
    }
    return 0;
}

TCL_LOCATOR TCL_IPADR_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    uint32_t color = ColorOf(this);
    TCL_LOCATOR at = PutRow(locator, GetCaption(), color, GetCaptionAlign(), GetCaptionOption());
    const char* set = m_Editing ? "SET" : "   ";
    const char* cancel = m_Editing ? "CANCEL" : "      ";
    if (m_Dhcp && *m_Dhcp && m_State && (*m_State == TCL_DHCP_WAITING || *m_State == TCL_DHCP_NO_CLIENT)) {
        snprintf(m_Row, sizeof m_Row, "    ---.---.---.--- %s %s", set, cancel);
    } else {
        uint8_t b[4] = {};
        if (m_Editing)
            memcpy(b, m_Work, 4);
        else if (m_Address)
            memcpy(b, m_Address, 4);
        snprintf(m_Row, sizeof m_Row, "    %3d.%3d.%3d.%3d %s %s", b[0], b[1], b[2], b[3], set, cancel);
    }
    if (m_Editing && TCL_DRAW::m_this) {
        char line[33];
        memset(line, ' ', sizeof line);
        line[0] = '\t';
        line[31] = '\t';
        line[32] = '\0';
        int col, len;
        if (m_Position < 12) {
            col = 4 + (m_Position / 3) * 4 + m_Position % 3;
            len = 1;
        } else if (m_Position == 12) {
            col = 20;
            len = 3;
        } else {
            col = 24;
            len = 6;
        }
        memset(line + 1 + col, '_', static_cast<size_t>(len));
        TCL_DRAW::m_this->DrawText(at, line, color, GetCaptionAlign(), TCL_OPTION_UNDERLINE);
    }
    return PutRow(at, m_Row, color, GetCaptionAlign(), 0);
}

// ---------------------------------------------------------------------------
// Network settings of one interface

TCL_NETWORK_SETTING_INTERFACE_MENU::TCL_NETWORK_SETTING_INTERFACE_MENU(const char* name, const char* ifname, int config,
                                                                       int withDns)
    : m_Stored{}, m_Obtained{}, m_Edited{}, m_DhcpState(0), m_Dhcp(0), m_Mac{}, m_Title("NETWORK SETTING"),
      m_MacItem("MAC ADDRESS      ", m_Mac), m_DhcpItem("DHCP           ", &m_Dhcp, kOnOff),
      m_Ip("IP ADDRESS", &m_Dhcp, &m_DhcpState, &m_Edited.m_IpAddress),
      m_Mask("SUBNET MASK", &m_Dhcp, &m_DhcpState, &m_Edited.m_SubnetMask),
      m_Gateway("GATEWAY", &m_Dhcp, &m_DhcpState, &m_Edited.m_Gateway),
      m_Dns1("PRIMARY DNS", &m_Dhcp, &m_DhcpState, &m_Edited.m_PrimaryDns),
      m_Dns2("SECONDARY DNS", &m_Dhcp, &m_DhcpState, &m_Edited.m_SecondaryDns), m_Exit("EXIT", nullptr),
      m_Guide(kGuide, 0), m_Name(name), m_Ifname(ifname), m_Config(config), m_WithDns(withDns), m_PrevDhcp(0)
{
    if (!withDns)
        m_Title.SetSubTitle("DEBUG NETWORK");
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_MacItem, &m_DhcpItem, &m_Ip, &m_Mask, &m_Gateway})
        AddItem(i);
    if (withDns) {
        AddItem(&m_Dns1);
        AddItem(&m_Dns2);
    }
    AddItem(&m_Exit);
    AddItem(&m_Guide);
    SetCursor(-1);
}

void TCL_NETWORK_SETTING_INTERFACE_MENU::Obtain()
{
    uint32_t ip = 0, mask = 0, gw = 0;
    amOsinfoGetInterfaceAddress(m_Ifname, &ip, &mask);
    amOsinfoGetDefaultGateway(m_Ifname, &gw);
    m_Obtained.m_IpAddress = ip;
    m_Obtained.m_SubnetMask = mask;
    m_Obtained.m_Gateway = gw;
    if (m_WithDns && m_Stored.m_PrimaryDns == 0) {
        uint32_t p = 0, s = 0;
        amOsinfoGetNameServers(&p, &s);
        m_Obtained.m_PrimaryDns = p;
        m_Obtained.m_SecondaryDns = s;
    }
}

void TCL_NETWORK_SETTING_INTERFACE_MENU::OnEnter()
{
    printf("%s::OnEnter\n", m_Name);
    for (TCL_CURSOR_ITEM* i : std::initializer_list<TCL_CURSOR_ITEM*>{&m_DhcpItem, &m_Ip, &m_Mask, &m_Gateway, &m_Dns1,
                                                                      &m_Dns2})
        i->SetChanged(0);
    if (AM_SYSDATAwH_NETWORK* r = NetworkRecord(m_Config))
        m_Stored = *r;
    m_Edited = m_Stored;
    m_Obtained = m_Stored;
    m_Dhcp = m_Stored.m_Flag & 1;
    m_PrevDhcp = m_Dhcp;
    if (amOsinfoGetMacAddress(m_Ifname, m_Mac, sizeof m_Mac) < 0)
        snprintf(m_Mac, sizeof m_Mac, "00:00:00:00:00:00");
    m_Obtained.m_IpAddress = m_Obtained.m_SubnetMask = m_Obtained.m_Gateway = 0;
    if (!m_Dhcp) {
        m_DhcpState = TCL_DHCP_STATIC;
        return;
    }
    int status = amOsinfoGetDhcpStatus(m_Ifname);
    if (status == -1) {
        m_DhcpState = TCL_DHCP_NO_CLIENT;
    } else if (status == -2) {
        m_DhcpState = TCL_DHCP_WAITING;
    } else {
        m_DhcpState = TCL_DHCP_OBTAINED;
        Obtain();
        m_Edited = m_Obtained;
    }
}

TCL_LOCATOR TCL_NETWORK_SETTING_INTERFACE_MENU::OnRender(TCL_LOCATOR locator)
{
    if (m_DhcpState == TCL_DHCP_WAITING) {
        int status = amOsinfoGetDhcpStatus(m_Ifname);
        if (status == -1) {
            m_DhcpState = TCL_DHCP_NO_CLIENT;
        } else if (status == 0) {
            Obtain();
            if (m_Dhcp)
                m_Edited = m_Obtained;
            m_DhcpState = TCL_DHCP_OBTAINED;
        }
    }
    return TCL_MENU::OnRender(locator);
}

int TCL_NETWORK_SETTING_INTERFACE_MENU::OnTick(uint32_t flags)
{
    int r = TCL_MENU::OnTick(flags);
    if (m_Dhcp != m_PrevDhcp) {
        m_PrevDhcp = m_Dhcp;
        if (!m_Dhcp) {
            m_Edited = m_Stored;
            m_DhcpState = TCL_DHCP_STATIC;
        } else {
            m_Edited = m_Obtained;
            m_DhcpState = m_Obtained.m_IpAddress == 0 ? TCL_DHCP_WAITING : TCL_DHCP_OBTAINED;
        }
    }
    return r;
}

void TCL_NETWORK_SETTING_INTERFACE_MENU::PrintRecord(const char* prefix, const AM_SYSDATAwH_NETWORK& r)
{
    printf("%s.m_Flag           %08X\n", prefix, r.m_Flag);
    printf("%s.m_IpAddress      %08X\n", prefix, r.m_IpAddress);
    printf("%s.m_SubnetMask     %08X\n", prefix, r.m_SubnetMask);
    printf("%s.m_Gateway        %08X\n", prefix, r.m_Gateway);
    if (m_WithDns) {
        printf("%s.m_PrimaryDns     %08X\n", prefix, r.m_PrimaryDns);
        printf("%s.m_SecondaryDns   %08X\n", prefix, r.m_SecondaryDns);
    }
}

void TCL_NETWORK_SETTING_INTERFACE_MENU::OnExit()
{
    Say("TCL_NETWORK_SETTING_MENU::OnExit");
    AM_SYSDATAwH_NETWORK* r = NetworkRecord(m_Config);
    AM_SYSDATAwH_NETWORK applied = m_Edited;
    if (r) {
        if (m_Dhcp) {
            r->m_Flag |= 1;
        } else {
            *r = m_Edited;
            r->m_Flag &= ~1u;
        }
        applied = *r;
    }
    const char* prefix = m_WithDns ? "m_Eth0" : "m_Eth1";
    if (!m_WithDns)
        PrintRecord(prefix, m_Edited);
    PrintRecord(prefix, applied);

    char ip[INET_ADDRSTRLEN], mask[INET_ADDRSTRLEN], gw[INET_ADDRSTRLEN];
    AddressText(applied.m_IpAddress, ip, sizeof ip);
    AddressText(applied.m_SubnetMask, mask, sizeof mask);
    AddressText(applied.m_Gateway, gw, sizeof gw);
    bool running = amOsinfoIsDhcpClientRunning(m_Ifname) != 0;
    if (!m_Dhcp) {
        if (running) {
            amOsinfoStopDhcp(m_Ifname);
            PlSleepMicro(2000000);
        }
        amOsinfoSetInterfaceAddress(m_Ifname, ip, mask);
        if (strcmp(gw, "0.0.0.0") != 0)
            amOsinfoAddDefaultRoute(m_Ifname, gw);
    } else if (!running) {
        amOsinfoSetInterfaceAddress(m_Ifname, "0.0.0.1", nullptr);
        amOsinfoAddDefaultRoute(m_Ifname, "0.0.0.1");
        amOsinfoStartDhcp(m_Ifname, applied.m_PrimaryDns != 0);
    }
    if (m_WithDns && applied.m_PrimaryDns != 0) {
        char p[INET_ADDRSTRLEN], s[INET_ADDRSTRLEN];
        AddressText(applied.m_PrimaryDns, p, sizeof p);
        AddressText(applied.m_SecondaryDns, s, sizeof s);
        printf("Primary DNS setting %s\n", p);
        amOsinfoWriteResolver(p, s);
    }
    bool changed = false;
    for (TCL_CURSOR_ITEM* i : std::initializer_list<TCL_CURSOR_ITEM*>{&m_DhcpItem, &m_Ip, &m_Mask, &m_Gateway, &m_Dns1,
                                                                      &m_Dns2})
        changed = changed || i->GetChanged();
    if (changed) {
        Say("TCL_NETWORK_SETTING_MENU::OnExit save setting");
        if (TCL_DATA::m_this)
            TCL_DATA::m_this->m_NetworkConfig[m_Config].Save();
    }
}

TCL_NETWORK_SETTING_MAIN_MENU::TCL_NETWORK_SETTING_MAIN_MENU()
    : TCL_NETWORK_SETTING_INTERFACE_MENU("TCL_NETWORK_SETTING_MAIN_MENU", "eth0", 0, 1)
{
}

TCL_NETWORK_SETTING_DBG_MENU::TCL_NETWORK_SETTING_DBG_MENU()
    : TCL_NETWORK_SETTING_INTERFACE_MENU("TCL_NETWORK_SETTING_DBG_MENU", "eth1", 2, 0)
{
}

TCL_NETWORK_SETTING_EXT_MENU::TCL_NETWORK_SETTING_EXT_MENU()
    : m_Values{}, m_DhcpState(0), m_Dhcp(0), m_Title("NETWORK SETTING", "EXTENDED NETWORK"),
      m_DhcpItem("DHCP           ", &m_Dhcp, kOnOff), m_Ip("IP ADDRESS", &m_Dhcp, &m_DhcpState, &m_Values.m_IpAddress),
      m_Mask("SUBNET MASK", &m_Dhcp, &m_DhcpState, &m_Values.m_SubnetMask),
      m_Gateway("GATEWAY", &m_Dhcp, &m_DhcpState, &m_Values.m_Gateway),
      m_Dns1("PRIMARY DNS", &m_Dhcp, &m_DhcpState, &m_Values.m_PrimaryDns),
      m_Dns2("SECONDARY DNS", &m_Dhcp, &m_DhcpState, &m_Values.m_SecondaryDns), m_Exit("EXIT", nullptr),
      m_Guide(kGuide, 0)
{
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_DhcpItem, &m_Ip, &m_Mask, &m_Gateway, &m_Dns1,
                                                        &m_Dns2, &m_Exit, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

// ---------------------------------------------------------------------------
// Network setting

TCL_NETWORK_SETTING_MENU::TCL_NETWORK_SETTING_MENU()
    : m_TypeWords{}, m_Type(0), m_Title("NETWORK SETTING"), m_TypeItem("NETWORK TYPE        ", &m_Type, kNetworkType),
      m_MainLink("MAIN NETWORK", &m_Main), m_ExtLink("EXTENDED NETWORK", &m_Ext), m_DbgLink("DEBUG NETWORK", &m_Dbg),
      m_TestLink("NETWORK TEST", &m_Test), m_Exit("EXIT", nullptr), m_Guide(kGuide, 0)
{
    m_ExtLink.SetVisible(0);
    m_DbgLink.SetVisible(amOsinfoHasInterface("eth1"));
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_TypeItem, &m_MainLink, &m_ExtLink, &m_DbgLink,
                                                        &m_TestLink, &m_Exit, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

void TCL_NETWORK_SETTING_MENU::OnEnter()
{
    Say("TCL_NETWORK_SETTING_MENU::OnEnter");
    if (TCL_NETWORK_TYPE::m_this && TCL_NETWORK_TYPE::m_this->m_Record)
        memcpy(m_TypeWords, TCL_NETWORK_TYPE::m_this->m_Record, sizeof m_TypeWords);
    // Word 3 of the record (byte 12) holds the type.
    m_Type = static_cast<uint8_t>(m_TypeWords[3] > 1 ? 1 : m_TypeWords[3]);
    m_TypeItem.SetChanged(0);
    if (amOsinfoIsModuleLoaded("basebd"))
        m_ExtLink.SetDisabled(m_Type == 0);
}

int TCL_NETWORK_SETTING_MENU::OnTick(uint32_t flags)
{
    int r = TCL_MENU::OnTick(flags);
    if (m_TypeItem.GetChanged())
        m_ExtLink.SetDisabled(m_Type == 0);
    return r;
}

void TCL_NETWORK_SETTING_MENU::OnExit()
{
    Say("TCL_NETWORK_SETTING_MENU::OnExit");
    m_TypeWords[3] = m_Type;
    if (TCL_NETWORK_TYPE::m_this && TCL_NETWORK_TYPE::m_this->m_Record) {
        TCL_NETWORK_TYPE::m_this->m_Record->m_Type[2] = m_Type;
        if (m_TypeItem.GetChanged()) {
            Say("TCL_NETWORK_SETTING_MENU::OnExit save setting");
            TCL_NETWORK_TYPE::m_this->Save();
        }
    }
}

// ---------------------------------------------------------------------------
// Network test

TCL_NETWORK_TEST_MENU::TCL_NETWORK_TEST_MENU()
    : m_Status{}, m_Progress{}, m_Dhcp{}, m_Loopback{}, m_GatewayResult{}, m_Server{}, m_Title("NETWORK TEST"),
      m_StatusItem("STATUS      ", m_Status), m_ProgressItem("CHECKING    ", m_Progress), m_Blank(""),
      m_DhcpItem("DHCP ------ ", m_Dhcp), m_LoopbackItem("LOOPBACK -- ", m_Loopback),
      m_GatewayItem("GATEWAY --- ", m_GatewayResult), m_ServerItem("SERVER ---- ", m_Server),
      m_Guide("PRESS TEST TO EXIT", 0), m_Step(0), m_Gateway(0), m_ServerHost(0), m_AnyBad(0), m_PingPhase(0),
      m_PingStart(0)
{
    for (char* s : {m_Status, m_Progress, m_Dhcp, m_Loopback, m_GatewayResult, m_Server})
        snprintf(s, 8, "%s", kBlank);
    for (TCL_STRING_ITEM* i : {&m_StatusItem, &m_ProgressItem, &m_DhcpItem, &m_LoopbackItem, &m_GatewayItem, &m_ServerItem})
        i->SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_Title, &m_StatusItem, &m_ProgressItem, &m_Blank, &m_DhcpItem,
                                                        &m_LoopbackItem, &m_GatewayItem, &m_ServerItem, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

void TCL_NETWORK_TEST_MENU::OnEnter()
{
    Say("TCL_NETWORK_TEST_MENU::OnEnter");
    for (char* s : {m_Status, m_Progress, m_Dhcp, m_Loopback, m_GatewayResult, m_Server})
        snprintf(s, 8, "%s", kBlank);
    m_Guide.SetVisible(0);
    m_Guide.SetExitOnDecide(0);
    m_Step = 0;
    m_AnyBad = 0;
    m_PingPhase = 0;
    m_Ping.reset();
    AM_SYSDATAwH_NETWORK rec{};
    if (AM_SYSDATAwH_NETWORK* r = NetworkRecord(0))
        rec = *r;
    m_ServerHost = rec.m_PrimaryDns;
    if (!(rec.m_Flag & 1)) {
        snprintf(m_Dhcp, sizeof m_Dhcp, "%s", kBad);
        m_Gateway = rec.m_Gateway;
        return;
    }
    m_Gateway = 0;
    amOsinfoGetDefaultGateway("eth0", &m_Gateway);
    if (m_ServerHost == 0)
        amOsinfoGetNameServers(&m_ServerHost, nullptr);
    int status = amOsinfoGetDhcpStatusEth0();
    snprintf(m_Dhcp, sizeof m_Dhcp, "%s", status == 0 ? kGood : kBad);
    if (status == -1)
        amOsinfoSetInterfaceAddress("eth0", "0.0.0.1", nullptr);
    if (status != 0 && m_Gateway == 0)
        amOsinfoAddDefaultRoute("eth0", "0.0.0.1");
}

void TCL_NETWORK_TEST_MENU::OnExit()
{
    Say("TCL_NETWORK_TEST_MENU::OnExit");
    for (char* s : {m_Loopback, m_GatewayResult, m_Server})
        snprintf(s, 8, "%s", kBlank);
    m_Ping.reset(); // a ping still out is stopped
    m_PingPhase = 0;
}

// One ping, polled once a tick so that the frame never waits on it: the tick after
// the start notes the time, and 1.5 seconds later its exit status decides (a ping
// still running then, or one that could not start, is bad).
int TCL_NETWORK_TEST_MENU::Ping(uint32_t host, int* good)
{
    constexpr uint64_t kPingWaitUsec = 1500000;
    int status = -1;
    switch (m_PingPhase) {
    case 0: {
        char text[INET_ADDRSTRLEN];
        AddressText(host, text, sizeof text);
        const char* argv[] = {"ping", "-w", "1", "-c", "1", text, nullptr};
        m_Ping = PlStartProgram(argv, kPingWaitUsec);
        m_PingPhase = 1;
        return 1;
    }
    case 1:
        m_PingStart = PlMonotonicMicro();
        m_PingPhase = 2;
        if (m_Ping)
            m_Ping->Poll(&status);
        return 1;
    default: {
        bool ended = !m_Ping || m_Ping->Poll(&status) == 0;
        if (PlMonotonicMicro() - m_PingStart < kPingWaitUsec)
            return 1;
        m_PingPhase = 0;
        *good = m_Ping && ended && status == 0;
        m_Ping.reset();
        return 0;
    }
    }
}

int TCL_NETWORK_TEST_MENU::OnTick(uint32_t flags)
{
    int r = TCL_MENU::OnTick(flags);
    if (flags & TCL_FLAG_EXIT)
        return r;
    int good = 0;
    auto result = [&](char* field) {
        snprintf(field, 8, "%s", good ? kGood : kBad);
        m_AnyBad |= !good;
    };
    switch (m_Step) {
    case 0:
        snprintf(m_Status, sizeof m_Status, "%s", kCheck);
        snprintf(m_Loopback, sizeof m_Loopback, "%s", kCheck);
        break;
    case 1:
        if (Ping(htonl(0x7F000001), &good))
            return r;
        result(m_Loopback);
        snprintf(m_GatewayResult, sizeof m_GatewayResult, "%s", kCheck);
        break;
    case 2:
        if (m_Gateway) {
            if (Ping(m_Gateway, &good))
                return r;
            result(m_GatewayResult);
        } else {
            snprintf(m_GatewayResult, sizeof m_GatewayResult, "%s", kNa);
        }
        snprintf(m_Server, sizeof m_Server, "%s", kCheck);
        break;
    case 3:
        if (!m_Gateway || !m_ServerHost) {
            snprintf(m_Server, sizeof m_Server, "%s", kNa);
        } else {
            if (Ping(m_ServerHost, &good))
                return r;
            result(m_Server);
        }
        break;
    case 4:
        snprintf(m_Status, sizeof m_Status, "%s", m_AnyBad ? kBad : kGood);
        m_Guide.SetVisible(1);
        m_Guide.SetExitOnDecide(1);
        break;
    default:
        return r;
    }
    if (m_Step <= 3)
        snprintf(m_Progress, sizeof m_Progress, "%3d%% ", static_cast<uint8_t>(m_Step * 100 / 3));
    ++m_Step;
    return r;
}

// ---------------------------------------------------------------------------
// Storage

void TCL_FormatReleaseText(char* out, size_t cap, int index, const AM_DISK_BOOTID* h)
{
    char number[16];
    snprintf(number, sizeof number, "%d)", index);
    auto c = [](char x) { return x >= 0x20 && x < 0x7F ? x : '?'; };
    snprintf(out, cap, "%-4s%c%c%c%c:%x.%02x  %04d/%02d/%02d", number, c(h->gameId[0]), c(h->gameId[1]),
             c(h->gameId[2]), c(h->gameId[3]), h->major, h->minor, h->year, h->month, h->day);
}

TCL_STORAGE_UNINSTALL_ITEM::TCL_STORAGE_UNINSTALL_ITEM(const char* caption, AM_DISK_VOLUME* volume, int32_t* open,
                                                       int32_t* readOnly)
    : TCL_CURSOR_ITEM(caption), m_Volume(volume), m_Open(open), m_ReadOnly(readOnly), m_Confirming(0), m_Yes(0),
      m_Uninstalled(0), m_Ticks(0), m_Text{}
{
}

void TCL_STORAGE_UNINSTALL_ITEM::Reset()
{
    m_Confirming = m_Yes = m_Uninstalled = m_Ticks = 0;
}

void TCL_STORAGE_UNINSTALL_ITEM::OnCursorLR()
{
    m_Yes = !m_Yes;
}

void TCL_STORAGE_UNINSTALL_ITEM::OnDecide()
{
    if (m_Uninstalled)
        return;
    m_Confirming = 1;
    m_Yes = 0;
}

int TCL_STORAGE_UNINSTALL_ITEM::OnTick(uint32_t flags)
{
    if (m_Uninstalled) {
        m_CursorMark = flags & TCL_FLAG_CURSOR;
        ++m_Ticks;
        return 0;
    }
    if (!m_Confirming)
        return TCL_CURSOR_ITEM::OnTick(flags);
    m_CursorMark = flags & TCL_FLAG_CURSOR;
    if (!m_CursorMark)
        return 0;
    if (flags & TCL_FLAG_DECIDE) {
        m_Confirming = 0;
        if (m_Yes)
            Uninstall();
    } else if (flags & (TCL_FLAG_TRIGGER_RIGHT | TCL_FLAG_TRIGGER_LEFT | TCL_FLAG_TRIGGER_SERVICE)) {
        OnCursorLR();
    }
    return 0;
}

const char* TCL_STORAGE_UNINSTALL_ITEM::GetCaption()
{
    if (m_Uninstalled)
        return m_Ticks >= 180 ? "UNINSTALLED" : "\tUNINSTALLED\t";
    const char* base = TCL_CURSOR_ITEM::GetCaption();
    if (!m_Confirming)
        return base;
    snprintf(m_Text, sizeof m_Text, "%.50s YES NO", base);
    return m_Text;
}

TCL_LOCATOR TCL_STORAGE_UNINSTALL_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    if (m_Confirming && TCL_DRAW::m_this) {
        char line[33];
        memset(line, ' ', sizeof line);
        line[0] = '\t';
        line[31] = '\t';
        line[32] = '\0';
        int yes = static_cast<int>(strlen(TCL_CURSOR_ITEM::GetCaption())) + 1;
        if (yes + 5 < 30)
            memset(line + 1 + (m_Yes ? yes : yes + 4), '_', m_Yes ? 3 : 2);
        TCL_DRAW::m_this->DrawText(locator, line, ColorOf(this), GetCaptionAlign(), TCL_OPTION_UNDERLINE);
    }
    return TCL_CURSOR_ITEM::OnRender(locator);
}

void TCL_STORAGE_UNINSTALL_ITEM::Uninstall()
{
    if (!m_Volume || !m_Open || !*m_Open) {
        Say("ERROR: A volume is not opened!");
        return;
    }
    if (m_ReadOnly && *m_ReadOnly) {
        Say("ERROR: The volume is opened with read only!");
        return;
    }
    if (m_Volume->count <= 0) {
        Say("ERROR: The disk number is invalid!");
        return;
    }
    printf("DiskCount=%d\n", m_Volume->count);
    for (int i = 0; i < m_Volume->count; ++i) {
        char text[TCL_CAPTION_SIZE];
        TCL_FormatReleaseText(text, sizeof text, i, &m_Volume->release[i].header);
        printf("delete: Disk%2d)  %s\n", i, text);
    }
    int r = amDiskVolumeDelete(m_Volume, 0);
    if (r < 0) {
        printf("ERROR: amDiskVolumeDelete: %d\n", r);
        return;
    }
    amChunkDataSet(AM_CHUNKDATA_BOOT_FILE, "GBID", nullptr, 0);
    if (amChunkDataCheckFile(AM_CHUNKDATA_TESTMODE_FILE) != 0)
        amChunkDataCreateFile(AM_CHUNKDATA_TESTMODE_FILE);
    amChunkDataSet(AM_CHUNKDATA_TESTMODE_FILE, "UNIN", nullptr, 0);
    AM_SYSDATAwH_BOOTID_CRC zero;
    memset(&zero, 0, sizeof zero);
    amBackupRecordWriteDup(&zero, amSysDataRecord_BootIdCrc);
    m_Uninstalled = 1;
    m_Ticks = 0;
}

TCL_STORAGE_INFORMATION_MENU::TCL_STORAGE_INFORMATION_MENU()
    : m_Volume(new AM_DISK_VOLUME), m_Open(0), m_ReadOnly(0), m_GameTitle{}, m_GameId{}, m_ProgramType{}, m_Release{},
      m_Title("STORAGE INFORMATION"), m_TitleRow("", m_GameTitle), m_IdRow("  GAME ID          ", m_GameId),
      m_TypeRow("  PROGRAM TYPE     ", m_ProgramType), m_Space(" "), m_Spacer(" "),
      m_Uninstall("UNINSTALL", m_Volume.get(), &m_Open, &m_ReadOnly), m_Exit("EXIT", nullptr), m_Guide(kGuide, 0),
      m_Known(0), m_Listed(0), m_LastTry(0), m_Tried(0)
{
    amDiskVolumeInit(m_Volume.get());
    AddItem(&m_Title);
    AddItem(&m_TitleRow);
    AddItem(&m_IdRow);
    AddItem(&m_TypeRow);
    AddItem(&m_Space);
    for (auto& row : m_Rows)
        AddItem(&row);
    AddItem(&m_Spacer);
    AddItem(&m_Uninstall);
    AddItem(&m_Exit);
    AddItem(&m_Guide);
    Restore();
    SetCursor(-1);
}

TCL_STORAGE_INFORMATION_MENU::~TCL_STORAGE_INFORMATION_MENU()
{
    if (m_Open)
        amDiskVolumeClose(m_Volume.get());
}

void TCL_STORAGE_INFORMATION_MENU::Restore()
{
    snprintf(m_GameTitle, sizeof m_GameTitle, "\tCHECKING\t");
    snprintf(m_GameId, sizeof m_GameId, "    ");
    snprintf(m_ProgramType, sizeof m_ProgramType, "  ");
    m_TitleRow.SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_TitleRow, &m_IdRow, &m_TypeRow})
        i->SetDisabled(0);
    m_Uninstall.SetDisabled(1);
    m_Uninstall.SetCaption("UNINSTALL");
    m_Uninstall.Reset();
    m_Exit.SetVisible(1);
    m_Guide.SetCaption(kGuide);
    m_Guide.SetExitOnDecide(0);
    m_Known = 0;
}

void TCL_STORAGE_INFORMATION_MENU::OnEnter()
{
    Say("TCL_STORAGE_INFORMATION_MENU::OnEnter");
    for (int j = 0; j < AM_DISK_MAX; ++j) {
        m_Rows[j].SetVisible(0);
        m_Release[j][0] = '\0';
        m_Rows[j].SetCaption("");
    }
    m_Spacer.SetVisible(0);
    m_Uninstall.SetDisabled(1);
    m_Uninstall.Reset();
    m_Listed = 0;
    m_Known = 0;
    m_Tried = 0;
    m_LastTry = PlMonotonicMicro();
}

void TCL_STORAGE_INFORMATION_MENU::List()
{
    m_Listed = 1;
    AM_DISK_VOLUME* v = m_Volume.get();
    if (m_Open) {
        amDiskVolumeClose(v);
        m_Open = 0;
    }
    amDiskVolumeInit(v);
    amDiskInit();
    // The volume is never created: on a PC it is an image file that exists or not.
    int r = amDiskDstVolumeOpen(v, AM_DISK_DEVICE);
    m_ReadOnly = 0;
    if (r < 0) {
        r = amDiskSrcVolumeOpen(v, AM_DISK_DEVICE);
        if (r >= 0) {
            Say("Read only mode.");
            m_ReadOnly = 1;
        }
    }
    if (r < 0) {
        printf("ERROR: amDisk(Dst/Src)VolumeOpen: %d\n", r);
        return;
    }
    m_Open = 1;
    r = amDiskVolumeSearch(v, 0);
    if (r < 0) {
        printf("ERROR: amDiskVolumeSearch: %d\n", r);
        amDiskVolumeClose(v);
        m_Open = 0;
        return;
    }
    int shown = 0;
    for (int j = 0; j < v->count && j < AM_DISK_MAX; ++j) {
        if (memcmp(v->release[j].header.gameId, m_GameId, 4) != 0)
            continue;
        TCL_FormatReleaseText(m_Release[j], sizeof m_Release[j], j, &v->release[j].header);
        m_Rows[j].SetCaption(m_Release[j]);
        m_Rows[j].SetVisible(1);
        ++shown;
    }
    if (shown) {
        m_Uninstall.SetDisabled(0);
        m_Spacer.SetVisible(1);
    }
    printf("%d listed disk images / Total %d disk images in volume\n", shown, v->count);
}

TCL_LOCATOR TCL_STORAGE_INFORMATION_MENU::OnRender(TCL_LOCATOR locator)
{
    // Retries are paced on the monotonic clock: a clock set back must not stop them.
    const uint64_t now = PlMonotonicMicro();
    if (!m_Known && (!m_Tried || now - m_LastTry > 499999)) {
        m_Tried = 1;
        m_LastTry = now;
        uint8_t gbid[kGbidSize];
        uint32_t size = 0;
        if (ReadGbid(gbid, &size) == 0) {
            m_Known = 1;
            if (size > 0) {
                m_TitleRow.SetCaptionAlign(TCL_TEXT_ALIGN_LEFT);
                GbidText(gbid + 96, 64, m_GameTitle, sizeof m_GameTitle);
                memcpy(m_GameId, gbid + 16, 4);
                m_GameId[4] = '\0';
                if (gbid[15] <= 1)
                    snprintf(m_ProgramType, sizeof m_ProgramType, "%s", gbid[15] ? "SERVER" : "CLIENT");
                else
                    snprintf(m_ProgramType, sizeof m_ProgramType, "%02X", gbid[15]);
            } else {
                snprintf(m_GameTitle, sizeof m_GameTitle, "GAME PROGRAM NOT FOUND");
                for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_TitleRow, &m_IdRow, &m_TypeRow})
                    i->SetDisabled(1);
                m_Listed = 1; // no game, nothing to list
            }
        }
    }
    if (m_Known && !m_Listed)
        List();
    return TCL_MENU::OnRender(locator);
}

int TCL_STORAGE_INFORMATION_MENU::OnTick(uint32_t flags)
{
    int r = TCL_MENU::OnTick(flags);
    if (m_Uninstall.IsUninstalled()) {
        m_Exit.SetVisible(0);
        m_Guide.SetCaption("PRESS TEST TO EXIT");
        m_Guide.SetExitOnDecide(1);
    }
    return r;
}

void TCL_STORAGE_INFORMATION_MENU::OnExit()
{
    Say("TCL_STORAGE_INFORMATION_MENU::OnExit");
    if (m_Open) {
        amDiskVolumeClose(m_Volume.get());
        m_Open = 0;
    }
    if (m_Uninstall.IsUninstalled()) {
        Say("TCL_STORAGE_INFORMATION_MENU::OnExit Uninstalled");
        Restore();
    }
}

// ---------------------------------------------------------------------------
// System information

TCL_SYSTEM_INFORMATION_MENU::TCL_SYSTEM_INFORMATION_MENU()
    : m_Serial{}, m_Kernel{}, m_Boot{}, m_Region{}, m_Memory{}, m_StorageModel{}, m_StorageSize{}, m_BbSerial{},
      m_BbFirm{}, m_Graphics{}, m_Sound{}, m_RegionValue(0), m_Title("SYSTEM INFORMATION"), m_MotherBoard("MOTHER BOARD"),
      m_SerialItem("  SERIAL NO.     ", m_Serial), m_KernelItem("  KERNEL VERSION ", m_Kernel),
      m_BootItem("  BOOT VERSION   ", m_Boot), m_RegionItem("  REGION         ", m_Region),
      m_RegionToggle("REGION         ", &m_RegionValue, kRegion), m_MemoryItem("  MEMORY SIZE    ", m_Memory),
      m_StorageDevice("STORAGE DEVICE"), m_ModelItem("  STORAGE MODEL  ", m_StorageModel),
      m_SizeItem("  STORAGE SIZE   ", m_StorageSize), m_BaseBoard("BASE BOARD"),
      m_BbSerialItem("  SERIAL NO.     ", m_BbSerial), m_BbFirmItem("  FIRM VERSION   ", m_BbFirm),
      m_GraphicBoard("GRAPHIC BOARD"), m_GraphicsItem("  DEVICE ID      ", m_Graphics), m_SoundBoard("SOUND BOARD"),
      m_SoundItem("  ", m_Sound), m_Guide("PRESS TEST TO EXIT", 1), m_Editing(0), m_ServiceRun(0)
{
    m_RegionToggle.SetVisible(0);
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{
             &m_Title, &m_MotherBoard, &m_SerialItem, &m_KernelItem, &m_BootItem, &m_RegionItem, &m_RegionToggle,
             &m_MemoryItem, &m_StorageDevice, &m_ModelItem, &m_SizeItem, &m_BaseBoard, &m_BbSerialItem, &m_BbFirmItem,
             &m_GraphicBoard, &m_GraphicsItem, &m_SoundBoard, &m_SoundItem, &m_Guide})
        AddItem(i);
    SetCursor(-1);
}

void TCL_SYSTEM_INFORMATION_MENU::OnEnter()
{
    Say("TCL_SYSTEM_INFORMATION_MENU - OnEnter()");
    m_Editing = 0;
    m_ServiceRun = 0;
    m_RegionToggle.SetVisible(0);
    m_RegionItem.SetVisible(1);
    m_Guide.SetExitOnDecide(1);

    const AM_SYSDATAwH_STATIC* st = TCL_STATIC_INFO::m_this ? TCL_STATIC_INFO::m_this->m_Record : nullptr;
    m_Serial[0] = '\0';
    m_RegionValue = 0xFF;
    if (st) {
        memcpy(m_Serial, st->m_MainBoardId, 16);
        m_Serial[16] = '\0';
        m_RegionValue = st->m_Region;
    }
    snprintf(m_Region, sizeof m_Region, "%s", m_RegionValue <= 2 ? kRegion[m_RegionValue] : "Unknown");

    const TCL_OS_INFO* os = TCL_OS_INFO::m_this;
    snprintf(m_Kernel, sizeof m_Kernel, "%s", os ? os->m_KernelRelease : "");
    snprintf(m_Memory, sizeof m_Memory, "%d MB", os ? os->m_MemorySize : 0);
    snprintf(m_StorageModel, sizeof m_StorageModel, "%s", os ? os->m_StorageModel : "");
    snprintf(m_StorageSize, sizeof m_StorageSize, "%d MB", os ? os->m_StorageSize : 0);
    snprintf(m_Graphics, sizeof m_Graphics, "%s", os ? os->m_GraphicsDevice : "");
    snprintf(m_Sound, sizeof m_Sound, "%s", os ? os->m_SoundDevice : "");
    bool noStorage = m_StorageModel[0] == '\0';
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_StorageDevice, &m_ModelItem, &m_SizeItem})
        i->SetDisabled(noStorage);

    // Boot version: two hexadecimal characters each for major and minor, four for the build.
    m_Boot[0] = '\0';
    char v[16];
    int n = amOsinfoReadSystemFile("/boot/version", v, sizeof v);
    auto hex = [&](int at, int len) {
        char part[8] = {};
        memcpy(part, v + at, static_cast<size_t>(len));
        return static_cast<unsigned>(strtoul(part, nullptr, 16));
    };
    if (n >= 2) {
        snprintf(m_Boot, sizeof m_Boot, "%X", hex(0, 2));
        if (n >= 4) {
            size_t len = strlen(m_Boot);
            snprintf(m_Boot + len, sizeof m_Boot - len, ".%02X", hex(2, 2));
            if (n >= 8) {
                len = strlen(m_Boot);
                snprintf(m_Boot + len, sizeof m_Boot - len, "(BUILD %04X)", hex(4, 4));
            }
        }
    }

    bool baseboard = amOsinfoHasPciDevice("BASEBOARD") != 0;
    for (TCL_ITEM* i : std::initializer_list<TCL_ITEM*>{&m_BaseBoard, &m_BbSerialItem, &m_BbFirmItem})
        i->SetVisible(baseboard);
    snprintf(m_BbSerial, sizeof m_BbSerial, "Unknown");
    snprintf(m_BbFirm, sizeof m_BbFirm, "-.--");
    if (baseboard && amOsinfoIsModuleLoaded("basebd")) {
        if (amOsinfoGetBaseBoardSerialId(m_BbSerial) < 0)
            snprintf(m_BbSerial, sizeof m_BbSerial, "Unknown");
        if (amOsinfoGetBaseBoardFirmVersion(m_BbFirm) < 0)
            snprintf(m_BbFirm, sizeof m_BbFirm, "Unknown");
    }
}

int TCL_SYSTEM_INFORMATION_MENU::OnTick(uint32_t flags)
{
    uint32_t f = flags;
    if (!m_Editing) {
        if (f & TCL_FLAG_EDGE_SERVICE)
            ++m_ServiceRun;
        if (f & TCL_FLAG_DECIDE) {
            if (m_ServiceRun >= REGION_EDIT_PRESSES) {
                m_Editing = 1;
                m_RegionToggle.SetValue(m_RegionValue <= 2 ? m_RegionValue : 0);
                m_RegionToggle.SetVisible(1);
                m_RegionItem.SetVisible(0);
                m_Guide.SetExitOnDecide(0);
                for (int i = 0; i < m_ItemCount; ++i)
                    if (m_Item[i] == &m_RegionToggle)
                        m_Cursor = i;
                f &= ~(TCL_FLAG_DECIDE | TCL_FLAG_TRIGGER_TEST);
            }
            m_ServiceRun = 0;
        }
    } else if (f & TCL_FLAG_DECIDE) {
        m_Editing = 0;
        if (TCL_STATIC_INFO::m_this && TCL_STATIC_INFO::m_this->m_Record) {
            TCL_STATIC_INFO::m_this->m_Record->m_Region = m_RegionValue;
            TCL_STATIC_INFO::m_this->Save();
        }
        snprintf(m_Region, sizeof m_Region, "%s", m_RegionValue <= 2 ? kRegion[m_RegionValue] : "Unknown");
        m_RegionToggle.SetVisible(0);
        m_RegionItem.SetVisible(1);
        m_Guide.SetExitOnDecide(1);
        m_Cursor = -1;
        f &= ~(TCL_FLAG_DECIDE | TCL_FLAG_TRIGGER_TEST);
    } else if (f & TCL_FLAG_EDGE_SERVICE) {
        // While editing, service steps the choice.
        f = (f | TCL_FLAG_DECIDE) & ~TCL_FLAG_NEXT;
    }
    return TCL_MENU::OnTick(f);
}
