// The system menus: coin assignments, coin detail setting and game cost setting.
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

TCL_COIN_ASSIGNMENTS_COINRATE_ITEM::TCL_COIN_ASSIGNMENTS_COINRATE_ITEM(const char* caption, AM_SYSDATAwH_CREDIT* copy,
                                                                       int chute)
    : TCL_CURSOR_ITEM(caption), m_Copy(copy), m_Chute(chute), m_ValueText{}
{
}

int TCL_COIN_ASSIGNMENTS_COINRATE_ITEM::GetDisabled()
{
    return m_Disabled || (m_Chute == 2 && m_Copy->m_Config.coinChuteType == 1);
}

// One press moves to the next rate. Chute 1 runs through 1 to 5 coins for one credit, then one
// coin for 2 to 5 credits, then free play, and the press after that returns to 1 coin for 1
// credit. Chute 2 steps its multiplier alone.
void TCL_COIN_ASSIGNMENTS_COINRATE_ITEM::OnDecide()
{
    AM_CREDIT_CONFIG& c = m_Copy->m_Config;
    m_Changed = 1;
    // Free play, or a rate outside the simple table, has no next step in the cycle, so this press
    // just resets to 1 coin for 1 credit without a bonus and returns.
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
                // From 5 coins for 1 credit the cycle turns over to 1 coin for 2 credits, so on
                // this path one of the two numbers stays 1.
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
        // coinPerCredit is shared by the chutes, so chute 2 can vary its credits just while one
        // coin buys them: 1 to 5, then 1 again. With 3 coins per credit the press leaves the rate
        // as it is.
        c.coinMultiplier[1] = c.coinMultiplier[1] >= 5 ? 1 : c.coinMultiplier[1] + 1;
    }
}

TCL_LOCATOR TCL_COIN_ASSIGNMENTS_COINRATE_ITEM::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    TCL_LOCATOR at = PutRow(locator, GetCaption(), ColorOf(this), GetCaptionAlign(), GetCaptionOption());
    const AM_CREDIT_CONFIG& c = m_Copy->m_Config;
    // Free play is tested first because Standard is also 1 when free play is reached by cycling;
    // the other order would show a coin rate.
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
    // The record is updated on each exit, but SaveCredit runs just for flagged edits. The store
    // comes first because SaveCredit works on the holder's record, not on this copy.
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
    // Must run before TCL_MENU::OnTick, which handles the decide: the detail page loads its copy
    // from the record in OnEnter and would miss edits still held here.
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
    // After an untouched detail page the record equals the copy stored by OnTick, so the flags
    // stay set and OnExit still saves. If the detail page saved, its save included those edits,
    // and the flags can be cleared.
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
    // Through Multiplier, a disabled chute 2 shows chute 1's number while its own stored value
    // stays untouched.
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
    // The second row is taken even without a bonus, as an empty text, so the rows below don't move
    // when the bonus changes.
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

// Works out, for 1 to 9 coins, the whole credits and the remainder. With multiplier 2, bonus adder
// 4 and 3 coins per credit, 2 coins count as 4, plus 4 / 4 = 1 extra, which makes 5: 1 credit and
// 2/3.
TCL_LOCATOR TCL_COIN_DATEAL_SETTING_SHOW_RATE::OnRender(TCL_LOCATOR locator)
{
    if (!GetVisible())
        return locator;
    const AM_CREDIT_CONFIG& c = m_Copy->m_Config;
    int mult = Multiplier(m_Copy, m_Chute);
    // Guards the divisions: the copy is all zero until the menu's OnEnter has loaded it.
    int cpc = c.coinPerCredit ? c.coinPerCredit : 1;
    char heading[32], credit[64] = "CREDIT", fraction[64] = "       ";
    snprintf(heading, sizeof heading, "COIN CHUTE #%d OPERATION", m_Chute);
    for (int n = 1; n <= 9; ++n) {
        int got = n * mult;
        // The bonus is counted on the multiplied coins and rounded down. The values 0 and 1 give
        // none.
        if (c.bonusAdder > 1)
            got += got / c.bonusAdder;
        size_t len = strlen(credit);
        // Four characters per column in both rows, to match the coin row. A fraction such as 2/3
        // with its leading blank fits as long as coinPerCredit is a single digit.
        snprintf(credit + len, sizeof credit - len, "%4d", got / cpc);
        len = strlen(fraction);
        if (got % cpc)
            snprintf(fraction + len, sizeof fraction - len, " %d/%d", got % cpc, cpc);
        else
            snprintf(fraction + len, sizeof fraction - len, "    ");
    }
    size_t len = strlen(credit);
    // The blank brings this row to 43 characters (6 + 9 * 4 + 1) like the coin and fraction rows;
    // the rows are centred one by one, so an uneven length would shift the columns.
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
    // The edited rate may or may not be in the simple table. This flag decides whether the
    // assignments page shows the rate or DETAIL SETTING, and whether its next press steps or
    // resets.
    Standard(&m_Copy) = amCreditIsPresetConfig(&m_Copy.m_Config) > 0 ? 1 : 0;
    // With the flag left set, the assignments page would show FREE PLAY whatever rate was chosen
    // here.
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
        // The doubled percent sign leaves a single %d in the caption, where the integer item puts
        // its value: the first caption becomes "%d CREDIT(S) AS COST1".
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
    // The base tick goes first, so the cursor and the decide are handled on the rows as the
    // previous tick left them; changes of visibility below count from the next tick.
    int r = TCL_MENU::OnTick(flags);
    uint8_t gbid[kGbidSize];
    uint32_t size = 0;
    // A failed read leaves the page as it stands and is tried again on the next tick.
    if (ReadGbid(gbid, &size) != 0)
        return r;
    m_Checking.SetVisible(0);
    m_Exit.SetVisible(1);
    for (int i = 0; i < 8; ++i) {
        char caption[TCL_CAPTION_SIZE];
        m_Cost[i]->SetVisible(1);
        // The read worked but gave no data: the eight rows get a fixed text without a value
        // conversion, so it reads 1 credit whatever gameCost holds.
        if (size == 0) {
            snprintf(caption, sizeof caption, "1 CREDIT(S) AS COST%d", i + 1);
        } else {
            // The names are the boot system's data: escaped so that the caption's
            // value conversion is the only one.
            char name[33], escaped[TCL_CAPTION_SIZE - 4];
            // The names lie 32 bytes apart from offset 256; the eighth covers 480 to 511, the end
            // of the 512-byte buffer.
            GbidText(gbid + 256 + 32 * i, 32, name, sizeof name);
            if (!name[0]) {
                // An unnamed cost drops off the page, while its gameCost value stays in the copy.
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
