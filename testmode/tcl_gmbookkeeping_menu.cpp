/*
 * Shows the bookkeeping in three pages. Each page takes a snapshot in OnEnter and OnRender draws
 * only that, so the figures stand still while a page is open. The credit page reads the backup
 * record kept by TCL_DATA, the other two ask ConfigMgr. The first two pages format their values
 * into text buffers that their rows point to and share RenderPage, while the histogram page keeps
 * raw counts and draws its lines itself.
 */
#include "testmode/tcl_gmbookkeeping_menu.h"

#include "game/frame/shared/ConfigMgr.h"
#include "menus/TCL_DATA.h"
#include "testmode/tcl_app_test_menu.h"
#include "testmode/tm_orvodraw.h"

#include <cstdio>
#include <cstring>

// The counters are unsigned words: they are printed as such, in the widths of the
// page, so a word above 2^31 never reads negative.

namespace {

const char* const kContinue = "PRESS TEST TO CONTINUE";

// Title, every other item one after another, the guide on the foot row.
TCL_LOCATOR RenderPage(TCL_MENU& menu, TCL_ITEM& title, TCL_ITEM& guide, TCL_LOCATOR locator, int indent)
{
    // Kept because the indent shifts x for the rows, and TmRenderGuide replaces only the row of
    // the locator it is given.
    const int column = locator.x;
    locator = title.OnRender(locator);
    locator.x += indent;
    for (int i = 0; i < menu.GetItemCount(); ++i) {
        TCL_ITEM* item = menu.GetItem(i);
        if (item != &title && item != &guide)
            locator = item->OnRender(locator);
    }
    locator.x = column;
    return TmRenderGuide(guide, locator);
}

} // namespace

// The rows get the addresses of the buffers in m_Value, still empty here, and OnEnter fills them
// later without touching the rows. Row 3 is a blank spacer, so m_Value[3] has no use.
TCL_GMBOOKKEEPING_CREDIT_MENU::TCL_GMBOOKKEEPING_CREDIT_MENU()
    : m_Value{},
      m_Title("BOOKKEEPING        PAGE1/3"),
      m_Row{TCL_STRING_ITEM("COIN1", m_Value[0]),           TCL_STRING_ITEM("COIN2", m_Value[1]),
            TCL_STRING_ITEM("TOTAL COINS", m_Value[2]),     TCL_STRING_ITEM(" ", ""),
            TCL_STRING_ITEM("COIN CREDITS", m_Value[4]),    TCL_STRING_ITEM("SERVICE CREDITS", m_Value[5]),
            TCL_STRING_ITEM("TOTAL CREDITS", m_Value[6])},
      m_Guide(kContinue, 1)
{
    AddItem(&m_Title);
    for (int i = 0; i < ROWS; ++i) {
        AddItem(&m_Row[i]);
        if (i != 3)
            m_Row[i].SetCaptionAlign(TCL_TEXT_ALIGN_CENTERING);
    }
    AddItem(&m_Guide);
}

TCL_GMBOOKKEEPING_CREDIT_MENU::~TCL_GMBOOKKEEPING_CREDIT_MENU() = default;

void TCL_GMBOOKKEEPING_CREDIT_MENU::OnEnter()
{
    printf("TCL_GMBOOKKEEPING_CREDIT_MENU::OnEnter\n");
    // Starts at zero, so the page shows zeros when there is no backup record.
    AM_CREDIT_BOOKKEEPING book{};
    if (TCL_DATA::m_this && TCL_DATA::m_this->m_BackupInfo.m_Record)
        book = TCL_DATA::m_this->m_BackupInfo.m_Record->m_Bookkeeping;
    // The leading blanks make up for the caption lengths, so that the centred rows line up: COIN1
    // has 5 characters plus 11 blanks, SERVICE CREDITS 15 plus 1, both 16 before the number. A
    // changed caption needs its blanks changed too. Six digits is a minimum width; a larger number
    // makes its row longer.
    snprintf(m_Value[0], TCL_BOOKKEEPING_TEXT, "           %6u", book.coin[0]);
    snprintf(m_Value[1], TCL_BOOKKEEPING_TEXT, "           %6u", book.coin[1]);
    snprintf(m_Value[2], TCL_BOOKKEEPING_TEXT, "     %6u", book.totalCoin);
    snprintf(m_Value[4], TCL_BOOKKEEPING_TEXT, "    %6u", book.coinCredit);
    snprintf(m_Value[5], TCL_BOOKKEEPING_TEXT, " %6u", book.serviceCredit);
    snprintf(m_Value[6], TCL_BOOKKEEPING_TEXT, "   %6u", book.totalCredit);
}

TCL_LOCATOR TCL_GMBOOKKEEPING_CREDIT_MENU::OnRender(TCL_LOCATOR locator)
{
    return RenderPage(*this, m_Title, m_Guide, locator, 0);
}

TCL_GMBOOKKEEPING_GAME_MENU::TCL_GMBOOKKEEPING_GAME_MENU()
    : m_Value{},
      m_Title("BOOKKEEPING        PAGE2/3"),
      m_Row{TCL_STRING_ITEM("NUMBER OF GAMES          ", m_Value[0]),
            TCL_STRING_ITEM("  FIRST PLAY             ", m_Value[1]),
            TCL_STRING_ITEM("  CONTINUE PLAY          ", m_Value[2]),
            TCL_STRING_ITEM("TOTAL TIME               ", m_Value[3]),
            TCL_STRING_ITEM("PLAY TIME                ", m_Value[4]),
            TCL_STRING_ITEM("AVERAGE PLAY TIME        ", m_Value[5]),
            TCL_STRING_ITEM("LONGEST PLAY TIME        ", m_Value[6]),
            TCL_STRING_ITEM("SHORTEST PLAY TIME       ", m_Value[7])},
      m_Guide(kContinue, 1)
{
    AddItem(&m_Title);
    for (TCL_STRING_ITEM& row : m_Row)
        AddItem(&row);
    AddItem(&m_Guide);
}

TCL_GMBOOKKEEPING_GAME_MENU::~TCL_GMBOOKKEEPING_GAME_MENU() = default;

void TCL_GMBOOKKEEPING_GAME_MENU::OnEnter()
{
    printf("TCL_GMBOOKKEEPING_GAME_MENU::OnEnter\n");
    tagBOOKKEEPING_DATA data{};
    ConfigMgr_GetBookkeepingData(&data);
    // The order follows the rows: buffers 0 to 2 take counts, 3 and 4 the long times, 5 to 7 the
    // times of single plays.
    const uint32_t counts[3] = {data.plays, data.firstPlays, data.continues};
    for (int i = 0; i < 3; ++i)
        snprintf(m_Value[i], TCL_BOOKKEEPING_TEXT, "                   %5u", counts[i]);
    const uint32_t long_[2] = {data.totalTime, data.gameTime};
    for (int i = 0; i < 2; ++i) {
        unsigned d, h, m, s;
        ConvTime_dhms(&d, &h, &m, &s, long_[i]);
        // One day, 2 hours, 3 minutes and 4 seconds reads 0001D 02H 03M 04S.
        snprintf(m_Value[3 + i], TCL_BOOKKEEPING_TEXT, "       %04uD %02uH %02uM %02uS", d, h, m, s);
    }
    const uint32_t plays[3] = {data.averagePlay, data.longestPlay, data.shortestPlay};
    for (int i = 0; i < 3; ++i) {
        unsigned m, s;
        ConvTime_ms(&m, &s, plays[i]);
        // There is no hour field here, so the minutes get four digits.
        snprintf(m_Value[5 + i], TCL_BOOKKEEPING_TEXT, "               %04uM %02uS", m, s);
    }
}

TCL_LOCATOR TCL_GMBOOKKEEPING_GAME_MENU::OnRender(TCL_LOCATOR locator)
{
    return RenderPage(*this, m_Title, m_Guide, locator, 5);
}

TCL_GMBOOKKEEPING_HIST_MENU::TCL_GMBOOKKEEPING_HIST_MENU()
    : m_Count{}, m_Title("BOOKKEEPING        PAGE3/3"), m_Guide("PRESS TEST TO EXIT", 1)
{
    // Only the title and guide are items; the histogram lines are drawn directly in OnRender.
    AddItem(&m_Title);
    AddItem(&m_Guide);
}

TCL_GMBOOKKEEPING_HIST_MENU::~TCL_GMBOOKKEEPING_HIST_MENU() = default;

void TCL_GMBOOKKEEPING_HIST_MENU::OnEnter()
{
    tagBOOKKEEPING_DATA data{};
    ConfigMgr_GetBookkeepingData(&data);
    // Stops the build if the source array ever has fewer classes than the page copies. Extra
    // classes would simply not be shown.
    static_assert(CONFIGMGR_PLAY_CLASSES >= TCL_BOOKKEEPING_HIST_LINES);
    for (int i = 0; i < TCL_BOOKKEEPING_HIST_LINES; ++i)
        m_Count[i] = data.playClass[i];
}

TCL_LOCATOR TCL_GMBOOKKEEPING_HIST_MENU::OnRender(TCL_LOCATOR locator)
{
    TCL_DRAW* draw = TCL_DRAW::m_this;
    const int column = locator.x;
    locator = m_Title.OnRender(locator);
    // Moves the locator itself, one row back up, to bring the heading closer to the title.
    locator.Move(0, -1);
    if (draw)
        draw->DrawText(locator, "   GAME HISTOGRAM", TCL_COLOR_WHITE, TCL_TEXT_ALIGN_CENTERING, 0);
    // Small characters on 5:3 screens and on every other 24-row grid too, so that
    // all 21 lines stand above the guide.
    const bool small = ConfigMgr_GetScreenRatio() == 2 || (draw && draw->GetLineCount() <= 24);
    OrvoDraw* orvo = OrvoDraw::m_this;
    int normalX = 0, normalY = 0;
    TCL_TEXT_ALIGN align = TCL_TEXT_ALIGN_CENTERING;
    if (small) {
        // An absolute position that drops the incoming column, which is why x is restored from
        // column after the loop.
        locator.Locate(35, 6);
        align = TCL_TEXT_ALIGN_LEFT;
        if (orvo) {
            // The character size belongs to the shared draw object, so the normal size is saved
            // for restoring. The scaled size is cut to a whole number: 24 becomes 19.
            normalX = orvo->GetCharaSizeX();
            normalY = orvo->GetCharaSizeY();
            orvo->SetCharaSizeX(static_cast<int>(normalX * 0.8));
            orvo->SetCharaSizeY(static_cast<int>(normalY * 0.8));
        }
    } else {
        locator.Move(0, 2);
    }
    char line[TCL_BOOKKEEPING_TEXT];
    for (int i = 0; i < TCL_BOOKKEEPING_HIST_LINES; ++i) {
        if (i == 20)
            snprintf(line, sizeof line, "    OVER      10M 00S %8u", m_Count[i]);
        else if (i % 2 == 0)
            snprintf(line, sizeof line, "%4dM 00S - %4dM 29S %8u", i / 2, i / 2, m_Count[i]);
        else
            snprintf(line, sizeof line, "%4dM 30S - %4dM 59S %8u", i / 2, i / 2, m_Count[i]);
        if (draw)
            draw->DrawText(locator, line, TCL_COLOR_WHITE, align, 0);
        locator.Move(0, 1);
    }
    locator.x = column;
    // The same condition as for the saving above; without it the zeros in normalX and normalY
    // could be set as the size. It comes before the guide so that the guide has normal characters.
    if (small && orvo) {
        orvo->SetCharaSizeX(normalX);
        orvo->SetCharaSizeY(normalY);
    }
    return TmRenderGuide(m_Guide, locator);
}

TCL_GMBOOKKEEPING_MENU::TCL_GMBOOKKEEPING_MENU()
{
    // The order of adding is the page order and has to agree with the PAGE1/3 to PAGE3/3 titles.
    AddPageMenu(&m_Credit);
    AddPageMenu(&m_Game);
    AddPageMenu(&m_Hist);
}

TCL_GMBOOKKEEPING_MENU::~TCL_GMBOOKKEEPING_MENU() = default;
