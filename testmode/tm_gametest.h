// The child the controller runs: the GAME TEST MODE menu tree with its data holder,
// fed one switch word a frame from the shared cabinet context.
#pragma once

#include "menus/TCL.h"
#include "menus/TCL_DATA.h"
#include "system/varn/iz_arcadeserver.h"
#include "testmode/tcl_app_test_menu.h"

#include <cstdint>
#include <sys/time.h>

enum {
    MD_EXIT = 0,
    MD_GAMETEST = 2,
};

class CHILD {
public:
    virtual ~CHILD();
    virtual void Server();
    virtual void OnKeyboard(unsigned char key, int x, int y);
};

class GAMETEST : public CHILD {
public:
    GAMETEST();
    ~GAMETEST() override;
    // One frame: clears the screen, then Step.
    void Server() override;
    // The frame without the screen clear: tick word, blink, one tick of the tree and
    // its drawing; marks the child finished once the tree is empty.
    void Step();

    int32_t m_Finished;
    int32_t m_NextMode;
    TCL_TEST m_Test;
    TCL_APP_TEST_MENU m_TopMenu;
    TCL_DATA m_Data;
};

// The switch word of one frame: SERVICE (0x10) while the main board's service switch
// or player 1's service bit on I/O node 0 is held; TEST (0x20) only in the frame in
// which the main board's test switch or node 0's test bit was pressed.
uint32_t TmTickWord(const ARCADE_CONTEXT& context);
// Blinking text is hidden in the last quarter of every second.
int TmBlinkFor(const struct timeval& now);
