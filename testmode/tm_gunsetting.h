// GUN CALIBRATION SETTING and GUN MARK CHECK: where each gun points under a 3-point
// position calibration, drawn as a cross in the player's colour. Included through
// testmode/tcl_app_test_menu.h, whose top menu holds this menu.
#pragma once

#include "game/frame/shared/ConfigMgr.h"
#include "menus/TCL.h"

struct GunAdjustSaveValueType {
    GunAdjustValueType player[2];
};
static_assert(sizeof(GunAdjustSaveValueType) == 24);

constexpr uint32_t TM_GUN_MARK_RED = 0xFF0000FFu;
constexpr uint32_t TM_GUN_MARK_BLUE = 0x0000FFFFu;

// Player 0 or 1 draws that player's mark under its calibration, -1 both, anything
// else nothing. A gun mapped off the screen, reporting screen-out, or unreadable
// (no I/O node data) shows its "+OUT OF SCREEN Pn+" notice instead.
void GunMarkTest(const GunAdjustSaveValueType* calibration, int player);
// One cross centred on pixel (x, y): blue for player index 1, red otherwise.
void DrawGunMark(int player, int x, int y);

// The two gun setting menus share one shape: title, five centred links, the blank row
// four times, EXIT, and the guide on the foot row.
void TmBuildLinkMenu(TCL_MENU& menu, TCL_TITLE_ITEM& title, TCL_LINK_ITEM* const links[5], TCL_ITEM& blank,
                     TCL_LINK_ITEM& exit, TCL_GUIDE_ITEM& guide);
TCL_LOCATOR TmRenderLinkMenu(TCL_MENU& menu, TCL_ITEM& guide, TCL_LOCATOR locator);

class TCL_GUN_MARK_MENU : public TCL_MENU {
public:
    TCL_GUN_MARK_MENU();
    ~TCL_GUN_MARK_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
    GunAdjustSaveValueType m_Adjust;
};

// One calibration target: where it stands and where its prompt goes (pixels).
struct AdjustTargetPosType {
    int32_t x, y;
    int32_t textX, textY;
    const char* format; // one %d: the player number
};
// Top-left (minimum point), bottom-right (maximum point), centre; placed from the
// drawer's screen by each adjustment menu's constructor.
extern AdjustTargetPosType AdjustTargetPos[3];

// PLAYER n GUN ADJUSTMENT: three shots at the targets give the raw minimum, maximum
// and centre points; after a short wait the aim is shown under the new calibration,
// TEST keeps it and SERVICE throws it away.
class TCL_GUN_ADJUSTMENT_MENU : public TCL_MENU {
public:
    explicit TCL_GUN_ADJUSTMENT_MENU(int player);
    ~TCL_GUN_ADJUSTMENT_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    void OnExit() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    void ExitMenu();

    int32_t m_Player;
    int32_t m_Phase; // 0 shooting, 1 calculating, 2 mark check
    int32_t m_Target;
    int32_t m_Countdown;
    int32_t m_FrameCount;
    GunAdjustSaveValueType m_Adjust;
    int32_t m_PrevTrigger;
    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
};

// PLAYER n GUN DEFAULT ADJUSTMENT: TEST writes the default calibration for the player
// on the next tick and the menu leaves on the one after; SERVICE cancels.
class TCL_GUN_DEFAULT_ADJUSTMENT_MENU : public TCL_MENU {
public:
    explicit TCL_GUN_DEFAULT_ADJUSTMENT_MENU(int player);
    ~TCL_GUN_DEFAULT_ADJUSTMENT_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;
    void ExitMenu();
    void DecideSetDefault();

    int32_t m_Written;
    int32_t m_Decided;
    int32_t m_Player;
    TCL_TITLE_ITEM m_Title;
    TCL_GUIDE_ITEM m_Guide;
};

class TCL_GUNSETTING_MENU : public TCL_MENU {
public:
    TCL_GUNSETTING_MENU();
    ~TCL_GUNSETTING_MENU() override;
    int OnTick(uint32_t flags) override;
    void OnEnter() override;
    TCL_LOCATOR OnRender(TCL_LOCATOR locator) override;

    TCL_TITLE_ITEM m_Title;
    TCL_GUN_MARK_MENU m_MarkMenu;
    TCL_LINK_ITEM m_MarkLink;
    TCL_GUN_ADJUSTMENT_MENU m_Adjust1;
    TCL_LINK_ITEM m_Adjust1Link;
    TCL_GUN_DEFAULT_ADJUSTMENT_MENU m_Default1;
    TCL_LINK_ITEM m_Default1Link;
    TCL_GUN_ADJUSTMENT_MENU m_Adjust2;
    TCL_LINK_ITEM m_Adjust2Link;
    TCL_GUN_DEFAULT_ADJUSTMENT_MENU m_Default2;
    TCL_LINK_ITEM m_Default2Link;
    TCL_ITEM m_Blank;
    TCL_LINK_ITEM m_Exit;
    TCL_GUIDE_ITEM m_Guide;
};
