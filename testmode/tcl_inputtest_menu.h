// INPUT TEST: the live state of every cabinet input the game uses, both players side
// by side. Nothing on it takes the cursor; holding SERVICE and pressing TEST leaves.
#pragma once

#include "menus/TCL.h"

#include <cstdint>

// "OFF"/"ON " and "IN "/"OUT": entry 0 for a zero value, entry 1 otherwise.
extern const char* const OffOnTbl[2];
extern const char* const InOutTbl[2];

// One value for one column: caption, then the value's text.
class TCL_INPUTTEST_BOOL_1_ITEM : public TCL_ITEM {
public:
    TCL_INPUTTEST_BOOL_1_ITEM(const char* caption, unsigned int* value, const char* const* table);
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

protected:
    unsigned int* m_Value;
    const char* const* m_Table;
};

class TCL_INPUTTEST_BOOL_2_ITEM : public TCL_ITEM {
public:
    TCL_INPUTTEST_BOOL_2_ITEM(const char* caption, unsigned int* value1, unsigned int* value2,
                              const char* const* table);
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

protected:
    unsigned int* m_Value[2];
    const char* const* m_Table;
};

class TCL_INPUTTEST_HEX2_2_ITEM : public TCL_ITEM {
public:
    TCL_INPUTTEST_HEX2_2_ITEM(const char* caption, unsigned char* value1, unsigned char* value2);
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

protected:
    unsigned char* m_Value[2];
};

class TCL_INPUTTEST_HEX4_2_ITEM : public TCL_ITEM {
public:
    TCL_INPUTTEST_HEX4_2_ITEM(const char* caption, unsigned short* value1, unsigned short* value2);
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

protected:
    unsigned short* m_Value[2];
};

// The guide line of a screen without cursor. Drawn as the toolkit's guide; with exit
// on decide it takes the screen off only when TEST is pressed while SERVICE is held.
class TCL_INPUTTEST_GUIDE_ITEM : public TCL_GUIDE_ITEM {
public:
    using TCL_GUIDE_ITEM::TCL_GUIDE_ITEM;
    int OnTick(uint32_t flags) override;
};

class TCL_INPUTTEST_MENU : public TCL_MENU {
public:
    TCL_INPUTTEST_MENU();
    ~TCL_INPUTTEST_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    // Reads node 0 of the cabinet context; keeps the last values when there is none.
    void Refresh();

    unsigned int m_Start[2];
    unsigned int m_Trigger[2];
    unsigned int m_GunButton[2];
    unsigned int m_ScreenOut[2];
    unsigned int m_Service;
    unsigned int m_TestSw;
    unsigned char m_GunSpeedX[2];
    unsigned char m_GunSpeedY[2];
    unsigned char m_GunX[2];
    unsigned char m_GunY[2];

    TCL_TITLE_ITEM m_Title;
    TCL_TITLE_ITEM m_Heads;
    TCL_INPUTTEST_BOOL_2_ITEM m_StartRow;
    TCL_INPUTTEST_BOOL_2_ITEM m_TriggerRow;
    TCL_INPUTTEST_BOOL_2_ITEM m_GunButtonRow;
    TCL_INPUTTEST_HEX2_2_ITEM m_GunSpeedXRow;
    TCL_INPUTTEST_HEX2_2_ITEM m_GunSpeedYRow;
    TCL_INPUTTEST_HEX2_2_ITEM m_GunXRow;
    TCL_INPUTTEST_HEX2_2_ITEM m_GunYRow;
    TCL_INPUTTEST_BOOL_2_ITEM m_ScreenRow;
    TCL_INPUTTEST_BOOL_1_ITEM m_ServiceRow;
    TCL_INPUTTEST_BOOL_1_ITEM m_TestRow;
    TCL_INPUTTEST_GUIDE_ITEM m_Guide;
};
