// BOOKKEEPING: three pages in a row (credit counters, game counters and play times,
// play-time histogram), read on each page's entry; TEST turns the page.
#pragma once

#include "menus/TCL.h"

#include <cstdint>

// Size of one text buffer, terminator included. Every snprintf of these pages is given it, so a
// longer text is cut.
constexpr int TCL_BOOKKEEPING_TEXT = 64;
// Twenty half-minute classes and one for ten minutes and over. The drawing loop tests for index 20
// by number, so a change here needs one there.
constexpr int TCL_BOOKKEEPING_HIST_LINES = 21;

class TCL_GMBOOKKEEPING_CREDIT_MENU : public TCL_MENU {
public:
    TCL_GMBOOKKEEPING_CREDIT_MENU();
    ~TCL_GMBOOKKEEPING_CREDIT_MENU() override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    enum { ROWS = 7 };
    // Declared before m_Row, so the buffers are already cleared when the rows receive their
    // addresses.
    char m_Value[ROWS][TCL_BOOKKEEPING_TEXT];
    TCL_TITLE_ITEM m_Title;
    TCL_STRING_ITEM m_Row[ROWS];
    TCL_GUIDE_ITEM m_Guide;
};

class TCL_GMBOOKKEEPING_GAME_MENU : public TCL_MENU {
public:
    TCL_GMBOOKKEEPING_GAME_MENU();
    ~TCL_GMBOOKKEEPING_GAME_MENU() override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    enum { ROWS = 8 };
    char m_Value[ROWS][TCL_BOOKKEEPING_TEXT];
    TCL_TITLE_ITEM m_Title;
    TCL_STRING_ITEM m_Row[ROWS];
    TCL_GUIDE_ITEM m_Guide;
};

class TCL_GMBOOKKEEPING_HIST_MENU : public TCL_MENU {
public:
    TCL_GMBOOKKEEPING_HIST_MENU();
    ~TCL_GMBOOKKEEPING_HIST_MENU() override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    // Filled on entry only; drawing does not read the configuration counters again.
    uint32_t m_Count[TCL_BOOKKEEPING_HIST_LINES];
    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
};

class TCL_GMBOOKKEEPING_MENU : public TCL_CONTINUOUS_MENU {
public:
    TCL_GMBOOKKEEPING_MENU();
    ~TCL_GMBOOKKEEPING_MENU() override;

    // The pages are members, so the addresses handed to the base class stay valid while the menu
    // exists.
    TCL_GMBOOKKEEPING_CREDIT_MENU m_Credit;
    TCL_GMBOOKKEEPING_GAME_MENU m_Game;
    TCL_GMBOOKKEEPING_HIST_MENU m_Hist;
};
