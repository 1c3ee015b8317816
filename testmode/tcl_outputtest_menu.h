// OUTPUT TEST: the start lamps and, where fitted, the gun motors switched by hand. An
// output is on while TEST is held on its row; a start lamp also while its START is
// held. Everything is switched off on entering and on leaving.
#pragma once

#include "menus/TCL.h"

#include <cstdint>

class TCL_OUTPUTTEST_MENU : public TCL_MENU {
public:
    TCL_OUTPUTTEST_MENU();
    ~TCL_OUTPUTTEST_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    enum { OUT_START1, OUT_START2, OUT_MOTOR1, OUT_MOTOR2, OUT_COUNT };
    int32_t m_RowIndex[OUT_COUNT]; // -1: no such row

    TCL_TITLE_ITEM m_Title;
    TCL_CURSOR_ITEM m_Row[OUT_COUNT];
    TCL_ITEM m_Empty;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};
