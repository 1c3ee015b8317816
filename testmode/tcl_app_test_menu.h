// The root of the test program's menu tree, "GAME TEST MODE": one link row per test
// screen, EXIT (which ends the program) and the guide line.
#pragma once

#include "menus/TCL.h"
#include "testmode/tcl_bup_clear_menu.h"
#include "testmode/tcl_gameasg_menu.h"
#include "testmode/tcl_gmbookkeeping_menu.h"
#include "testmode/tcl_inputtest_menu.h"
#include "testmode/tcl_outputtest_menu.h"

// A test screen still to be written: its title and an EXIT row back to the top menu.
class TCL_APP_PLACEHOLDER_MENU : public TCL_MENU {
public:
    explicit TCL_APP_PLACEHOLDER_MENU(const char* title);
    ~TCL_APP_PLACEHOLDER_MENU() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    TCL_TITLE_ITEM m_Title;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};

#include "testmode/tm_gunaccel.h"
#include "testmode/tm_gunsetting.h"

class TCL_APP_TEST_MENU : public TCL_MENU {
public:
    TCL_APP_TEST_MENU();
    ~TCL_APP_TEST_MENU() override;
    void OnEnter() override;
    void OnCoExit() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    enum { LINK_COUNT = 7 };
    TCL_TITLE_ITEM m_Title;
    TCL_INPUTTEST_MENU m_InputTest;
    TCL_LINK_ITEM m_InputTestLink;
    TCL_OUTPUTTEST_MENU m_OutputTest;
    TCL_LINK_ITEM m_OutputTestLink;
    TCL_GAMEASG_MENU m_GameAsg;
    TCL_LINK_ITEM m_GameAsgLink;
    TCL_GUNSETTING_MENU m_GunSetting;
    TCL_LINK_ITEM m_GunSettingLink;
    TCL_GUN_ACCEL_SETTING_MENU m_GunAccelSetting;
    TCL_LINK_ITEM m_GunAccelSettingLink;
    TCL_GMBOOKKEEPING_MENU m_Bookkeeping;
    TCL_LINK_ITEM m_BookkeepingLink;
    TCL_BUP_CLEAR_MENU m_BackupClear;
    TCL_LINK_ITEM m_BackupClearLink;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};

// Draws a screen's guide item on the foot row (TmFootRow) and returns the locator
// below it; every test screen ends its rendering with it.
TCL_LOCATOR TmRenderGuide(TCL_ITEM& guide, TCL_LOCATOR locator);
