// The I/O manager: brings the arcade I/O server up in two stages (base while main
// starts, JVS during power-on), hands out its shared context and keeps the byte
// sent to the first I/O board's general-purpose output 1 (start lamps, gun motors).
#pragma once

#include "game/frame/shared/AppHooks.h"
#include "system/varn/iz_arcadeserver.h"

#include <cstdint>

// How long JvsMgr_PowOnInit waits for the base stage before it reports and gives up.
constexpr uint64_t JVSMGR_POWON_WAIT_USEC = 5000000;

class CJvsMgr {
public:
    CJvsMgr();
    void Init();
    int PowOnInit();
    void ReqStart();
    int CheckStart();
    void SetTestModeFlag(unsigned flag);
    // The first node's data (the test program's build: node n's); null until started.
    void* GetNodeDataPtr(int n);
    // always != 0: the context in any state; 0: only once the JVS side has started.
    static ARCADE_CONTEXT* GetArcadeContext(unsigned always);
    void ExecServer();

    // General output 1 is a whole word followed by a word set to 1 at creation; the
    // board is sent the low byte only.
    int32_t m_GeneralOutput1;
    int32_t m_Valid;
};

extern CJvsMgr* pJvsMgr;

#if !VARN_TESTMODE_BUILD
// The I/O board is to be used (main sets it) and its JVS side has started.
extern int bHaveJvs;
extern int bEnableJvs;
#endif

// Present and started, as the program's build learns it.
int JvsMgr_IsHave();
int JvsMgr_IsEnable();

void JvsMgr_Init();
int JvsMgr_PowOnInit();
void JvsMgr_ReqStart();
int JvsMgr_CheckStart();
void JvsMgr_ExecServer();
void JvsMgr_Finish();
unsigned char JvsMgr_GetGeneralOutput1();
void JvsMgr_SetGeneralOutput1(unsigned char value);
ARCADE_CONTEXT* JvsMgr_GetArcadeContext(unsigned always);
void* JvsMgr_GetNodeDataPtr(int n);
void JvsMgr_DebugInit();
void JvsMgr_DispDebug();
