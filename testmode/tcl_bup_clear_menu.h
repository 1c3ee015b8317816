// BACKUP DATA CLEAR: wipes the credits and coin bookkeeping of the board library and
// the game's bookkeeping and ranking records, after a YES; "COMPLETED" for about two
// seconds, then the screen closes itself. Settings and gun calibrations stay.
#pragma once

#include "menus/TCL.h"

#include <cstdint>

// The YES row: deciding it only marks it; once marked it ignores the switches.
class TCL_BUP_CLEAR_ITEM : public TCL_LINK_ITEM {
public:
    explicit TCL_BUP_CLEAR_ITEM(const char* caption);

    int OnTick(uint32_t flags) override;
    void OnDecide() override;
    void OnPrevious() override;
    void OnNext() override;
    void OnEnter() { m_Decided = 0; }

    int32_t m_Decided;
};

class TCL_BUP_CLEAR_MENU : public TCL_MENU {
public:
    TCL_BUP_CLEAR_MENU();
    ~TCL_BUP_CLEAR_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    // 1 when every store succeeded, 0 when one of them failed (a line says which).
    int BackupClear();

    // Frames "COMPLETED" stays after the clear, beyond the first.
    enum { SHOW_FRAMES = 120 };
    int32_t m_Clearing;
    int32_t m_Count;
    int32_t m_Failed; // the clear of this visit could not be stored
    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
    TCL_BUP_CLEAR_ITEM m_Yes;
    TCL_LINK_ITEM m_No;
};
