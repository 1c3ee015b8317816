/*
 * Asks for a YES, clears the credits and game records, and shows the result for a while before
 * closing. The YES row only sets m_Decided; the menu's OnTick finds the mark, runs BackupClear
 * once and switches to counting frames, during which OnRender draws the result text in place of
 * the rows. When the count runs out, the menu unmarks YES and decides NO on the operator's behalf,
 * which closes the screen.
 */
#include "testmode/tcl_bup_clear_menu.h"

#include "board/am_credit.h"
#include "game/frame/shared/ConfigMgr.h"
#include "menus/TCL_DATA.h"
#include "testmode/tcl_app_test_menu.h"

#include <cstdio>

TCL_BUP_CLEAR_ITEM::TCL_BUP_CLEAR_ITEM(const char* caption) : TCL_LINK_ITEM(caption, nullptr), m_Decided(0) {}

int TCL_BUP_CLEAR_ITEM::OnTick(uint32_t flags)
{
    if (m_Decided)
        return 0;
    // The call goes past the direct base TCL_LINK_ITEM, so tick handling of a link does not run
    // for this row.
    return TCL_CURSOR_ITEM::OnTick(flags);
}

void TCL_BUP_CLEAR_ITEM::OnDecide()
{
    // The base OnDecide is not called, so YES never acts as a link; the mark is all that the menu
    // looks at.
    if (!m_Decided)
        m_Decided = 1;
}

void TCL_BUP_CLEAR_ITEM::OnPrevious()
{
    if (!m_Decided)
        TCL_LINK_ITEM::OnPrevious();
}

void TCL_BUP_CLEAR_ITEM::OnNext()
{
    if (!m_Decided)
        TCL_LINK_ITEM::OnNext();
}

TCL_BUP_CLEAR_MENU::TCL_BUP_CLEAR_MENU()
    : m_Clearing(0), m_Count(0), m_Failed(0),
      m_Title("BACKUP DATA CLEAR"),
      m_Guide("SELECT WITH SERVICE AND PRESS TEST", 0, 0, 0),
      m_Yes("YES (CLEAR)"),
      m_No("NO (CANCEL)", nullptr)
{
    AddItem(&m_Title);
    AddItem(&m_Yes);
    AddItem(&m_No);
    AddItem(&m_Guide);
    m_Yes.SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    m_No.SetCaptionAlign(TCL_TEXT_ALIGN_CENTER);
    SetCursor(-1);
}

TCL_BUP_CLEAR_MENU::~TCL_BUP_CLEAR_MENU() = default;

void TCL_BUP_CLEAR_MENU::OnEnter()
{
    m_Clearing = 0;
    m_Count = 0;
    m_Failed = 0;
    // A mark left from an earlier visit would start a clear in the first tick.
    m_Yes.OnEnter();
    SetCursor(-1); // every visit starts on NO (CANCEL)
}

int TCL_BUP_CLEAR_MENU::OnTick(uint32_t flags)
{
    if (m_Clearing) {
        // The count is 0 in the tick of the clear, and 1 to 120 keep the text up; the tick that
        // reaches 121 ends it.
        if (++m_Count > SHOW_FRAMES) {
            m_Clearing = 0;
            // The confirmation is used up: the tick in which the screen leaves must
            // not take it for a new one.
            m_Yes.OnEnter();
            SetCursor(-1);
            m_No.OnDecide(); // leaves in the next tick
        }
    } else if (m_Yes.m_Decided) {
        m_Count = 0;
        m_Clearing = 1;
        m_Failed = BackupClear() ? 0 : 1;
    }
    return TCL_MENU::OnTick(flags);
}

int TCL_BUP_CLEAR_MENU::BackupClear()
{
    int ok = 1;
    // A failed step only lowers the result; the later steps still run.
    if (amCreditClear() < 0) {
        printf("BACKUP DATA CLEAR: the credits could not be cleared\n");
        ok = 0;
    }
    amCreditIsModified(1);
    AM_SYSDATAwH_BACKUP* record = TCL_DATA::m_this ? TCL_DATA::m_this->m_BackupInfo.m_Record : nullptr;
    if (!record) {
        printf("BACKUP DATA CLEAR: no backup record to store the cleared credits in\n");
        ok = 0;
    } else {
        // The record must take over the cleared credits before Save, or the old counters would be
        // stored again.
        const int data = amCreditLoadData(record->m_CreditData);
        amCreditIsModified(2);
        const int book = amCreditLoadBookkeeping(&record->m_Bookkeeping);
        if (data < 0 || book < 0) {
            printf("BACKUP DATA CLEAR: the cleared credits could not be read back\n");
            ok = 0;
        }
        if (TCL_DATA::m_this->m_BackupInfo.Save() < 0) {
            printf("BACKUP DATA CLEAR: the backup record could not be stored\n");
            ok = 0;
        }
    }
    // The game's records are written by the configuration server, which retries.
    ConfigMgr_ClearUserBackupData();
    return ok;
}

TCL_LOCATOR TCL_BUP_CLEAR_MENU::OnRender(TCL_LOCATOR locator)
{
    const TCL_LOCATOR start = locator;
    locator = m_Title.OnRender(locator);
    if (m_Clearing) {
        // The row is fixed, while the column counts from the locator as it came in, before the
        // title moved it.
        TCL_LOCATOR at(start.x + 7, 12);
        if (TCL_DRAW::m_this)
            TCL_DRAW::m_this->DrawText(at, m_Failed ? "CLEAR FAILED" : "COMPLETED", TCL_COLOR_WHITE,
                                       TCL_TEXT_ALIGN_CENTERING, 0);
        return locator;
    }
    locator = m_Yes.OnRender(locator);
    locator = m_No.OnRender(locator);
    return TmRenderGuide(m_Guide, locator);
}
