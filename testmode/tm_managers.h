// The shared managers the test program starts and runs: the JVS manager over the
// arcade I/O server, the configuration manager (screen size and ratio, backup
// records) and the gun manager.
#pragma once

#include "system/varn/iz_arcadeserver.h"

void JvsMgr_Init();
void JvsMgr_PowOnInit();
int JvsMgr_ReqStart();
int JvsMgr_CheckStart();
void JvsMgr_ExecServer();
void JvsMgr_Finish();
ARCADE_CONTEXT* JvsMgr_GetArcadeContext(unsigned always);
// Sets the test-mode word of the shared context: while it is 1 the idle step leaves
// credit events and backup writes alone.
void JvsMgr_SetTestModeFlag(int on);

void ConfigMgr_Init(unsigned width, unsigned height);
void ConfigMgr_DeviceStart();
void ConfigMgr_ExecServer();
void ConfigMgr_Finish();
int ConfigMgr_GetScreenRatio();
void ConfigMgr_GetScreenSize(unsigned* width, unsigned* height);

void new_GunMgr();
void delete_GunMgr();
