// Powers the JVS and configuration managers on over a simulated board whose clock the
// caller holds, up to where the I/O side has started; the caller may adjust the
// cabinet context before ConfigMgr_DeviceStart.
#pragma once

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "platform/PlSystem.h"
#include "system/iz_timer.h"

// Player 1's cabinet context, as the arcade idle step leaves it.
inline ARCADE_CONTEXT& Ctx() { return *JvsMgr_GetArcadeContext(1); }

inline void TmPowerOnManagers(PlManualClock& clock)
{
    IzTimerInitialize(nullptr);
    clock.AdvanceMicro(10000000);
    JvsMgr_Init();
    JvsMgr_PowOnInit();
    ConfigMgr_Init(640, 480);
    JvsMgr_ReqStart();
    while (!JvsMgr_CheckStart())
        clock.AdvanceMicro(1000);
}
