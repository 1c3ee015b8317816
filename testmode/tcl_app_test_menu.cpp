/*
 * Builds the root menu of the test program and the simple title-and-EXIT screen, and draws both.
 * The test screens are members of the root menu and each link row gets the address of its screen,
 * so the screens live exactly as long as the menu. Drawing hands a locator from item to item, each
 * returning where the next one starts. The guide line breaks that chain: TmRenderGuide puts it on
 * the foot row wherever the rows above ended.
 */
#include "testmode/tcl_app_test_menu.h"

#include "testmode/tm_orvodraw.h"

namespace {
const char* const kGuide = "SELECT WITH SERVICE AND PRESS TEST";
} // namespace

TCL_LOCATOR TmRenderGuide(TCL_ITEM& guide, TCL_LOCATOR locator)
{
    // Only the row is replaced. A caller that has shifted x must restore it first, or the guide is
    // drawn in the shifted column.
    locator.y = TmFootRow();
    return guide.OnRender(locator);
}

TCL_APP_PLACEHOLDER_MENU::TCL_APP_PLACEHOLDER_MENU(const char* title)
    : m_Title(title), m_Exit("EXIT", nullptr), m_Guide(kGuide, 0, 0, 0)
{
    AddItem(&m_Title);
    AddItem(&m_Exit);
    AddItem(&m_Guide);
    SetCursor(-1);
}

TCL_APP_PLACEHOLDER_MENU::~TCL_APP_PLACEHOLDER_MENU() = default;

TCL_LOCATOR TCL_APP_PLACEHOLDER_MENU::OnRender(TCL_LOCATOR locator)
{
    locator = m_Title.OnRender(locator);
    locator = m_Exit.OnRender(locator);
    return TmRenderGuide(m_Guide, locator);
}

TCL_APP_TEST_MENU::TCL_APP_TEST_MENU()
    : m_Title("GAME TEST MODE"),
      m_InputTest(),
      m_InputTestLink("INPUT TEST             ", &m_InputTest),
      m_OutputTest(),
      m_OutputTestLink("OUTPUT TEST            ", &m_OutputTest),
      m_GameAsg(),
      m_GameAsgLink("GAME ASSIGNMENTS       ", &m_GameAsg),
      m_GunSettingLink("GUN CALIBRATION SETTING", &m_GunSetting),
      m_GunAccelSettingLink("GUN SPEED SETTING      ", &m_GunAccelSetting),
      m_Bookkeeping(),
      m_BookkeepingLink("BOOKKEEPING            ", &m_Bookkeeping),
      m_BackupClear(),
      m_BackupClearLink("BACKUP DATA CLEAR      ", &m_BackupClear),
      m_Exit("EXIT                   ", nullptr),
      m_Guide(kGuide, 0, 0, 0)
{
    // The order here is the order on screen. The array drives both adding and centring, so a new
    // link row has to be entered here.
    TCL_LINK_ITEM* links[] = {&m_InputTestLink, &m_OutputTestLink,      &m_GameAsgLink,     &m_GunSettingLink,
                              &m_GunAccelSettingLink, &m_BookkeepingLink, &m_BackupClearLink, &m_Exit};
    AddItem(&m_Title);
    for (TCL_LINK_ITEM* link : links)
        AddItem(link);
    AddItem(&m_Guide);
    for (TCL_LINK_ITEM* link : links)
        link->SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    SetCursor(-1);
}

TCL_APP_TEST_MENU::~TCL_APP_TEST_MENU() = default;

void TCL_APP_TEST_MENU::OnEnter() {}
void TCL_APP_TEST_MENU::OnCoExit() {}

TCL_LOCATOR TCL_APP_TEST_MENU::OnRender(TCL_LOCATOR locator)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        TCL_ITEM* item = GetItem(i);
        // The guide is recognised by its address, since it alone must not follow the row before
        // it.
        if (item == &m_Guide)
            locator = TmRenderGuide(m_Guide, locator);
        else
            locator = item->OnRender(locator);
    }
    return locator;
}
