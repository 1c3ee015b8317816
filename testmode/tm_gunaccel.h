// Gun-speed display: one bar per axis (frame, light-red value bar, yellow peak marker
// with its hold, MAX and current values), one block of two bars per player, and the
// GUN SPEED CHECK screen showing both players live against their stored calibration.
#pragma once

#include "game/frame/shared/ConfigMgr.h"
#include "menus/TCL.h"

constexpr uint32_t TM_ACCEL_BAR_COLOR = 0xFF8080FFu;
constexpr uint32_t TM_ACCEL_PEAK_COLOR = 0xFFFF00FFu;
// Frames a peak stays before it falls back to the current value (it falls on the next).
constexpr int TM_ACCEL_PEAK_HOLD = 120;

// The player's gun speed normalised against a calibration, 0..32768 per axis.
void GetAdjGunAccel(uint16_t out[2], const GunAccelAdjustValueType* calibration, int player);

class TCL_GUN_ACCEL_CHECK_SUBITEM : public TCL_ITEM {
public:
    TCL_GUN_ACCEL_CHECK_SUBITEM(int initial, long showPeak);
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    int32_t m_Max;
    int32_t m_Peak;
    int32_t m_Now;
    float m_ScaleX;
    float m_ScaleY;
    int32_t m_PeakHold;
    int32_t m_ShowPeak;
};

class TCL_GUN_ACCEL_CHECK_ITEM : public TCL_ITEM {
public:
    TCL_GUN_ACCEL_CHECK_ITEM(int player, int initialX, int initialY, long showPeak);
    ~TCL_GUN_ACCEL_CHECK_ITEM() override;
    TCL_GUN_ACCEL_CHECK_ITEM(const TCL_GUN_ACCEL_CHECK_ITEM&) = delete;
    TCL_GUN_ACCEL_CHECK_ITEM& operator=(const TCL_GUN_ACCEL_CHECK_ITEM&) = delete;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    void SetnowVal(int x, int y);
    void SetmaxVal(int x, int y);

    int32_t m_Player;
    TCL_GUN_ACCEL_CHECK_SUBITEM* m_Sub[2]; // x axis, y axis
};

class TCL_GUN_ACCEL_CHECK_MENU : public TCL_MENU {
public:
    TCL_GUN_ACCEL_CHECK_MENU();
    ~TCL_GUN_ACCEL_CHECK_MENU() override;
    TCL_GUN_ACCEL_CHECK_MENU(const TCL_GUN_ACCEL_CHECK_MENU&) = delete;
    TCL_GUN_ACCEL_CHECK_MENU& operator=(const TCL_GUN_ACCEL_CHECK_MENU&) = delete;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    int32_t m_Raw[4]; // player 1 x, y, player 2 x, y deflections
    GunAccelAdjustValueType m_Adjust[2];
    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
    TCL_GUN_ACCEL_CHECK_ITEM* m_Block[2];
};

// PLAYER n GUN SPEED ADJUSTMENT: the largest deflections while the operator shakes the
// gun become, after a wait and a confirmation, the player's gun-speed calibration.
class TCL_GUN_ACCEL_ADJUSTMENT_MENU : public TCL_MENU {
public:
    explicit TCL_GUN_ACCEL_ADJUSTMENT_MENU(int player);
    ~TCL_GUN_ACCEL_ADJUSTMENT_MENU() override;
    TCL_GUN_ACCEL_ADJUSTMENT_MENU(const TCL_GUN_ACCEL_ADJUSTMENT_MENU&) = delete;
    TCL_GUN_ACCEL_ADJUSTMENT_MENU& operator=(const TCL_GUN_ACCEL_ADJUSTMENT_MENU&) = delete;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    void ExitMenu();
    void PutAccelValue(TCL_LOCATOR locator);

    int32_t m_Step; // 0 shaking, 1 calculating, 2 confirming, 3 saved, 4 closing
    bool m_Decided;
    GunAccelAdjustValueType m_Candidate;
    uint16_t m_Now[2];
    uint16_t m_Max[2];
    int32_t m_Blink;
    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
    TCL_GUN_ACCEL_CHECK_ITEM* m_Check;
    int32_t m_Player;
    int32_t m_Wait;
};

// PLAYER n GUN SPEED DEFAULT ADJUSTMENT: TEST stores the default gun-speed calibration.
class TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU : public TCL_MENU {
public:
    explicit TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU(int player);
    ~TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    void ExitMenu();

    int32_t m_Step; // 0 waiting, 1 done, 2 closing
    bool m_Pending;
    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
    int32_t m_Player;
};

class TCL_GUN_ACCEL_SETTING_MENU : public TCL_MENU {
public:
    TCL_GUN_ACCEL_SETTING_MENU();
    ~TCL_GUN_ACCEL_SETTING_MENU() override;
    void OnEnter() override;
    void OnExit() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    void ExitMenu();

    TCL_TITLE_ITEM m_Title;
    TCL_GUN_ACCEL_CHECK_MENU m_Check;
    TCL_LINK_ITEM m_CheckLink;
    TCL_GUN_ACCEL_ADJUSTMENT_MENU m_Adjust1;
    TCL_LINK_ITEM m_Adjust1Link;
    TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU m_Default1;
    TCL_LINK_ITEM m_Default1Link;
    TCL_GUN_ACCEL_ADJUSTMENT_MENU m_Adjust2;
    TCL_LINK_ITEM m_Adjust2Link;
    TCL_GUN_ACCEL_ADJUSTMENT_DEFAULT_MENU m_Default2;
    TCL_LINK_ITEM m_Default2Link;
    TCL_ITEM m_Blank;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};
