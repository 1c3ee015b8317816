// GAME ASSIGNMENTS: the game's play settings, loaded from the configuration on entry
// and written into the settings record (and stored at once) on every exit.
#pragma once

#include "menus/TCL.h"

#include <cstdint>

// An integer row whose bounds may move; a bound that passes the value carries it.
class TCL_INTEGERLIMIT_ITEM : public TCL_INTEGER_ITEM {
public:
    TCL_INTEGERLIMIT_ITEM(const char* caption, uint8_t* value, int minimum, int maximum);

    virtual int GetValueMin();
    virtual int GetValueMax();
    virtual void SetValueMin(int minimum);
    virtual void SetValueMax(int maximum);
};

extern const char* const tclTemplateTable_Difficulty[];
extern const char* const tclTemplateTable_BloodColor[];
extern const char* const tclTemplateTable_Violence[];
extern const char* const tclTemplateTable_Onoff[];

class TCL_GAMEASG_MENU : public TCL_MENU {
public:
    TCL_GAMEASG_MENU();
    ~TCL_GAMEASG_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    void OnExit() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    uint8_t m_LifeMax;
    uint8_t m_LifeInitial;
    uint8_t m_AdverSound;
    uint8_t m_Difficulty;
    uint8_t m_BloodColor;
    uint8_t m_Violence;

    TCL_TITLE_ITEM m_Title;
    TCL_TOGGLE_ITEM m_DifficultyRow;
    TCL_STRING_ITEM m_LifeHeading;
    TCL_INTEGERLIMIT_ITEM m_LifeInitialRow;
    TCL_INTEGERLIMIT_ITEM m_LifeMaxRow;
    TCL_TOGGLE_ITEM m_BloodColorRow;
    TCL_TOGGLE_ITEM m_ViolenceRow;
    TCL_TOGGLE_ITEM m_AdverSoundRow;
    TCL_ITEM m_Empty;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};
