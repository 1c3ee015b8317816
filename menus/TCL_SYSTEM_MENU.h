// Ready-made menus for the board's own settings: clock, coin assignments with their
// detail and game-cost pages, the monitor test, network settings and test, storage
// information with uninstall, and system information. They reach the records through
// the holders of TCL_DATA.
#pragma once

#include "board/am_disk.h"
#include "board/am_sysdata.h"
#include "menus/TCL.h"
#include "platform/PlSystem.h"

#include <memory>
#include <sys/time.h>

// ---------------------------------------------------------------------------
// Clock

class TCL_CLOCK_SETTING_INTEGER_ITEM : public TCL_INTEGER_ITEM {
public:
    // Tells OnDecide which part of the time the item changes; the other parts are taken from the
    // running clock.
    enum Field { YEAR, MONTH, DAY, HOUR, MINUTE, SECOND };
    TCL_CLOCK_SETTING_INTEGER_ITEM(const char* caption, uint8_t* value, int minimum, int maximum, Field field);
    // Decides on the repeating test trigger, so holding test keeps counting.
    int OnTick(uint32_t flags) override;
    void OnDecide() override;

private:
    Field m_Field;
};

// The clock itself is the model: OnTick copies it into m_Value before the items run, an item's
// decide sets the clock, and the next tick shows the outcome. Leaving the page or destroying the
// menu saves the hardware clock.
class TCL_CLOCK_SETTING_MENU : public TCL_MENU {
public:
    TCL_CLOCK_SETTING_MENU();
    ~TCL_CLOCK_SETTING_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnExit() override;

    // year - 2000, month 1-12, day, hour, minute, second, weekday
    uint8_t m_Value[7];
    char m_DateText[64];
    TCL_TITLE_ITEM m_Title;
    TCL_STRING_ITEM m_Date;
    TCL_CLOCK_SETTING_INTEGER_ITEM m_Year, m_Month, m_Day, m_Hour, m_Minute, m_Second;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};

// ---------------------------------------------------------------------------
// Coins

class TCL_COIN_ASSIGNMENTS_COINRATE_ITEM : public TCL_CURSOR_ITEM {
public:
    // copy is the owning menu's working record, not the live one. The item keeps the pointer, so
    // the record must outlive it; chute counts from 1.
    TCL_COIN_ASSIGNMENTS_COINRATE_ITEM(const char* caption, AM_SYSDATAwH_CREDIT* copy, int chute);
    void OnDecide() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    // Also true for chute 2 while coinChuteType is 1, when Multiplier shows chute 1's rate in its
    // place.
    int GetDisabled() override;

private:
    AM_SYSDATAwH_CREDIT* m_Copy;
    int m_Chute; // 1 or 2
    char m_ValueText[TCL_CAPTION_SIZE];
};

// Steps one chute's multiplier from 1 to 9 and round again. Unlike the item of the assignments
// page it leaves coinPerCredit, bonusAdder and the Standard flag alone; the menu settles that flag
// on exit.
class TCL_COIN_DETAIL_SETTING_COINRATE_ITEM : public TCL_CURSOR_ITEM {
public:
    TCL_COIN_DETAIL_SETTING_COINRATE_ITEM(const char* caption, AM_SYSDATAwH_CREDIT* copy, int chute);
    void OnDecide() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    int GetDisabled() override;

private:
    AM_SYSDATAwH_CREDIT* m_Copy;
    int m_Chute;
    char m_ValueText[TCL_CAPTION_SIZE];
};

// Cycles the bonus through 0 and 2 to 9. The value 1 is left out, as the rate table grants a bonus
// from 2 upwards.
class TCL_COIN_DETAIL_SETTING_BONUS_ADDER_ITEM : public TCL_CURSOR_ITEM {
public:
    explicit TCL_COIN_DETAIL_SETTING_BONUS_ADDER_ITEM(AM_SYSDATAwH_CREDIT* copy);
    void OnDecide() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

private:
    AM_SYSDATAwH_CREDIT* m_Copy;
};

// coinPerCredit is one field for both chutes, so a step here changes both rate tables.
class TCL_COIN_DETAIL_SETTING_CREDITRATE_ITEM : public TCL_CURSOR_ITEM {
public:
    explicit TCL_COIN_DETAIL_SETTING_CREDITRATE_ITEM(AM_SYSDATAwH_CREDIT* copy);
    void OnDecide() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

private:
    AM_SYSDATAwH_CREDIT* m_Copy;
};

// A plain item, not a cursor item: it has no value of its own and works out its table from the
// copy at each render, so edits made in the rows above show at once.
class TCL_COIN_DATEAL_SETTING_SHOW_RATE : public TCL_ITEM {
public:
    TCL_COIN_DATEAL_SETTING_SHOW_RATE(AM_SYSDATAwH_CREDIT* copy, int chute);
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    int GetDisabled() override;

private:
    AM_SYSDATAwH_CREDIT* m_Copy;
    int m_Chute;
};

// Works on a private copy of the credit record. Edits reach the record on exit, and then just if
// one of the four setting items reports a change; otherwise the record is left as it was.
class TCL_COIN_DETAIL_SETTING_MENU : public TCL_MENU {
public:
    TCL_COIN_DETAIL_SETTING_MENU();
    void OnEnter() override;
    void OnExit() override;

    // The items keep this address from construction on, so the menu must stay where it was built:
    // a copied or moved menu would have items that edit the first one's record.
    AM_SYSDATAwH_CREDIT m_Copy;
    TCL_TITLE_ITEM m_Title;
    TCL_COIN_DETAIL_SETTING_COINRATE_ITEM m_Chute1, m_Chute2;
    TCL_COIN_DETAIL_SETTING_BONUS_ADDER_ITEM m_Bonus;
    TCL_COIN_DETAIL_SETTING_CREDITRATE_ITEM m_CreditRate;
    TCL_LINK_ITEM m_Exit;
    TCL_COIN_DATEAL_SETTING_SHOW_RATE m_Rate1, m_Rate2;
    TCL_GUIDE_ITEM m_Guide;
};

// The cost rows and the exit start hidden behind the checking row and appear once OnTick can read
// the GBID chunk, which also supplies the names of the costs.
class TCL_GAME_COST_SETTING_MENU : public TCL_MENU {
public:
    TCL_GAME_COST_SETTING_MENU();
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    void OnExit() override;

    AM_SYSDATAwH_CREDIT m_Copy;
    TCL_TITLE_ITEM m_Title;
    TCL_STRING_ITEM m_Checking;
    // Built in a loop in the constructor, as their captions and target fields differ by index. The
    // menu owns them; AddItem gets bare pointers.
    std::unique_ptr<TCL_INTEGER_ITEM> m_Cost[8];
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};

// This page and its two subpages hold separate copies and exchange edits through the credit record
// alone: a page loads its copy on enter and writes back on exit.
class TCL_COIN_ASSIGNMENTS_MENU : public TCL_MENU {
public:
    TCL_COIN_ASSIGNMENTS_MENU();
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    void OnExit() override;
    // Picks up what a subpage wrote: if the record differs from the copy, the copy is loaded anew
    // and the change flags are cleared.
    void OnCoExit() override;

    AM_SYSDATAwH_CREDIT m_Copy;
    TCL_COIN_DETAIL_SETTING_MENU m_Detail;
    TCL_GAME_COST_SETTING_MENU m_GameCost;
    TCL_TITLE_ITEM m_Title;
    TCL_TOGGLE_ITEM m_ChuteType, m_ServiceType;
    TCL_COIN_ASSIGNMENTS_COINRATE_ITEM m_Rate1, m_Rate2;
    TCL_LINK_ITEM m_DetailLink, m_GameCostLink, m_Exit;
    TCL_GUIDE_ITEM m_Guide;

private:
    void LoadCopy();
    // Resets the flags that OnExit reads to decide on a save. It goes with a load, since a fresh
    // copy has no edits.
    void ClearChanged();
};

// ---------------------------------------------------------------------------
// Monitor test

class TCL_GRADATION_TEST_MENU : public TCL_MENU {
public:
    TCL_GRADATION_TEST_MENU();
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
};

class TCL_GRID_TEST_MENU : public TCL_MENU {
public:
    TCL_GRID_TEST_MENU();
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
};

class TCL_MONITOR_TEST_MENU : public TCL_CONTINUOUS_MENU {
public:
    TCL_MONITOR_TEST_MENU();
    TCL_GRADATION_TEST_MENU m_Gradation;
    TCL_GRID_TEST_MENU m_Grid;
};

// ---------------------------------------------------------------------------
// Network

// DHCP states of the address items.
enum {
    TCL_DHCP_STATIC = 0,
    TCL_DHCP_OBTAINED = 1,
    TCL_DHCP_WAITING = 2,
    TCL_DHCP_NO_CLIENT = 3,
};

class TCL_IPADR_ITEM : public TCL_CURSOR_ITEM {
public:
    TCL_IPADR_ITEM(const char* caption, uint8_t* dhcp, int32_t* state, uint32_t* address);
    int OnTick(uint32_t flags) override;
    void OnDecide() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    int GetDisabled() override;

    int IsEditing() const { return m_Editing; }
    int GetEditPosition() const { return m_Position; }
    // Points the item at another address word without rebuilding it. The pointer is kept, so the
    // target must outlive its use here; an edit under way keeps its m_Work and m_Position.
    void SetAddress(uint32_t* address) { m_Address = address; }

private:
    void StepDigit(int up);

    uint8_t* m_Dhcp;
    int32_t* m_State;
    uint32_t* m_Address;
    int32_t m_Editing;
    int32_t m_Position; // 0-11 digits, 12 SET, 13 CANCEL
    uint8_t m_Work[4];
    char m_Row[TCL_CAPTION_SIZE];
};

// The main and debug network menus are one design over an interface and a config.
class TCL_NETWORK_SETTING_INTERFACE_MENU : public TCL_MENU {
public:
    TCL_NETWORK_SETTING_INTERFACE_MENU(const char* name, const char* ifname, int config, int withDns);
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    void OnExit() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    AM_SYSDATAwH_NETWORK m_Stored, m_Obtained, m_Edited;
    int32_t m_DhcpState;
    uint8_t m_Dhcp;
    char m_Mac[32];
    TCL_TITLE_ITEM m_Title;
    TCL_STRING_ITEM m_MacItem;
    TCL_TOGGLE_ITEM m_DhcpItem;
    TCL_IPADR_ITEM m_Ip, m_Mask, m_Gateway, m_Dns1, m_Dns2;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;

private:
    void Obtain();
    void PrintRecord(const char* prefix, const AM_SYSDATAwH_NETWORK& r);
    // Kept as a pointer, not as a copy of the text, so the string behind it must outlive the menu;
    // a literal does.
    const char* m_Name;
    const char* m_Ifname;
    int m_Config;
    int m_WithDns;
    uint8_t m_PrevDhcp;
};

class TCL_NETWORK_SETTING_MAIN_MENU : public TCL_NETWORK_SETTING_INTERFACE_MENU {
public:
    TCL_NETWORK_SETTING_MAIN_MENU();
};

// Adds just a constructor. State and behaviour are the shared base's, so a change there reaches
// the main menu and this one alike.
class TCL_NETWORK_SETTING_DBG_MENU : public TCL_NETWORK_SETTING_INTERFACE_MENU {
public:
    TCL_NETWORK_SETTING_DBG_MENU();
};

// Derives straight from TCL_MENU and overrides none of its hooks, so unlike the main and debug
// menus it has no Obtain, OnEnter or OnExit of its own.
class TCL_NETWORK_SETTING_EXT_MENU : public TCL_MENU {
public:
    TCL_NETWORK_SETTING_EXT_MENU();
    AM_SYSDATAwH_NETWORK m_Values;
    int32_t m_DhcpState;
    uint8_t m_Dhcp;
    TCL_TITLE_ITEM m_Title;
    TCL_TOGGLE_ITEM m_DhcpItem;
    TCL_IPADR_ITEM m_Ip, m_Mask, m_Gateway, m_Dns1, m_Dns2;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};

class TCL_NETWORK_TEST_MENU : public TCL_MENU {
public:
    TCL_NETWORK_TEST_MENU();
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    void OnExit() override;

    char m_Status[8], m_Progress[16], m_Dhcp[8], m_Loopback[8], m_GatewayResult[8], m_Server[8];
    TCL_TITLE_ITEM m_Title;
    TCL_STRING_ITEM m_StatusItem, m_ProgressItem;
    TCL_ITEM m_Blank;
    TCL_STRING_ITEM m_DhcpItem, m_LoopbackItem, m_GatewayItem, m_ServerItem;
    TCL_GUIDE_ITEM m_Guide;

private:
    // 1 while a ping is under way, then 0 with the result in *good.
    int Ping(uint32_t host, int* good);
    int32_t m_Step;
    uint32_t m_Gateway;
    uint32_t m_ServerHost;
    int32_t m_AnyBad;
    int32_t m_PingPhase; // 0 idle, 1 started, 2 timing
    std::unique_ptr<PlStartedProgram> m_Ping;
    // The wall clock would not do for measuring a time span, since the clock menu can set it while
    // the program runs.
    uint64_t m_PingStart; // monotonic microseconds
};

class TCL_NETWORK_SETTING_MENU : public TCL_MENU {
public:
    TCL_NETWORK_SETTING_MENU();
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    void OnExit() override;

    uint32_t m_TypeWords[4];
    uint8_t m_Type;
    TCL_NETWORK_SETTING_MAIN_MENU m_Main;
    TCL_NETWORK_SETTING_EXT_MENU m_Ext;
    TCL_NETWORK_SETTING_DBG_MENU m_Dbg;
    TCL_NETWORK_TEST_MENU m_Test;
    TCL_TITLE_ITEM m_Title;
    TCL_TOGGLE_ITEM m_TypeItem;
    TCL_LINK_ITEM m_MainLink, m_ExtLink, m_DbgLink, m_TestLink, m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};

// ---------------------------------------------------------------------------
// Storage

class TCL_STORAGE_UNINSTALL_STRING_ITEM : public TCL_ITEM {
public:
    TCL_STORAGE_UNINSTALL_STRING_ITEM() : TCL_ITEM("") {}
};

class TCL_STORAGE_UNINSTALL_ITEM : public TCL_CURSOR_ITEM {
public:
    TCL_STORAGE_UNINSTALL_ITEM(const char* caption, AM_DISK_VOLUME* volume, int32_t* open, int32_t* readOnly);
    int OnTick(uint32_t flags) override;
    void OnDecide() override;
    const char* GetCaption() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    virtual void OnCursorLR();

    int IsUninstalled() const { return m_Uninstalled; }
    int IsConfirming() const { return m_Confirming; }
    void Reset();

private:
    void Uninstall();
    AM_DISK_VOLUME* m_Volume;
    int32_t* m_Open;
    int32_t* m_ReadOnly;
    int32_t m_Confirming;
    int32_t m_Yes;
    int32_t m_Uninstalled;
    int32_t m_Ticks;
    char m_Text[TCL_CAPTION_SIZE];
};

class TCL_STORAGE_INFORMATION_MENU : public TCL_MENU {
public:
    TCL_STORAGE_INFORMATION_MENU();
    ~TCL_STORAGE_INFORMATION_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    void OnExit() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    // Declared ahead of m_Uninstall, whose constructor takes a bare AM_DISK_VOLUME pointer.
    // Members are built in declaration order and destroyed in reverse, so the volume is there
    // before that item and outlives it.
    std::unique_ptr<AM_DISK_VOLUME> m_Volume;
    int32_t m_Open, m_ReadOnly;
    // The sizes include the closing zero: m_GameTitle has room for 64 characters, m_GameId for
    // four and m_ProgramType for seven.
    char m_GameTitle[65], m_GameId[5], m_ProgramType[8];
    char m_Release[AM_DISK_MAX][TCL_CAPTION_SIZE];
    TCL_TITLE_ITEM m_Title;
    TCL_STRING_ITEM m_TitleRow, m_IdRow, m_TypeRow;
    TCL_ITEM m_Space;
    TCL_STORAGE_UNINSTALL_STRING_ITEM m_Rows[AM_DISK_MAX];
    TCL_ITEM m_Spacer;
    TCL_STORAGE_UNINSTALL_ITEM m_Uninstall;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;

private:
    void List();
    void Restore();
    int32_t m_Known, m_Listed;
    uint64_t m_LastTry; // monotonic microseconds
    int32_t m_Tried;
};

// The text of a release row: "%d)" padded to four, id, version and release date.
void TCL_FormatReleaseText(char* out, size_t cap, int index, const AM_DISK_BOOTID* header);

// ---------------------------------------------------------------------------
// System information

class TCL_SYSTEM_INFORMATION_MENU : public TCL_MENU {
public:
    TCL_SYSTEM_INFORMATION_MENU();
    int OnTick(uint32_t flags) override;
    void OnEnter() override;

    // Service presses in a row that, followed by test, open the region editor.
    static constexpr int REGION_EDIT_PRESSES = 5;

    char m_Serial[17], m_Kernel[24], m_Boot[32], m_Region[8], m_Memory[16], m_StorageModel[64], m_StorageSize[16],
        m_BbSerial[17], m_BbFirm[16], m_Graphics[64], m_Sound[64];
    uint8_t m_RegionValue;
    TCL_TITLE_ITEM m_Title;
    TCL_ITEM m_MotherBoard;
    TCL_STRING_ITEM m_SerialItem, m_KernelItem, m_BootItem, m_RegionItem;
    TCL_TOGGLE_ITEM m_RegionToggle;
    TCL_STRING_ITEM m_MemoryItem;
    TCL_ITEM m_StorageDevice;
    TCL_STRING_ITEM m_ModelItem, m_SizeItem;
    TCL_ITEM m_BaseBoard;
    TCL_STRING_ITEM m_BbSerialItem, m_BbFirmItem;
    TCL_ITEM m_GraphicBoard;
    TCL_STRING_ITEM m_GraphicsItem;
    TCL_ITEM m_SoundBoard;
    TCL_STRING_ITEM m_SoundItem;
    TCL_GUIDE_ITEM m_Guide;

private:
    int32_t m_Editing;
    int32_t m_ServiceRun;
};
