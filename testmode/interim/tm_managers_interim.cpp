// Stand-in for the shared game managers while they are not in the tree: the JVS side
// drives the arcade I/O server directly, the configuration side keeps the screen size
// and ratio class; backup records and guns are not handled here.
#include "testmode/tm_managers.h"

#include <cmath>

namespace {
unsigned s_Width = 640, s_Height = 480;
int s_Ratio = 1;
} // namespace

void JvsMgr_Init() {}

void JvsMgr_PowOnInit()
{
    IzArcadeServerStart();
}

int JvsMgr_ReqStart()
{
    IzArcadeServerInitialize();
    return 0;
}

int JvsMgr_CheckStart() { return IzArcadeServerGetStatus() == IZ_ARCADE_STATUS_INITIALIZED; }
void JvsMgr_ExecServer() {}
void JvsMgr_Finish() { IzArcadeServerFinish(); }
ARCADE_CONTEXT* JvsMgr_GetArcadeContext(unsigned) { return IzArcadeServerGetSharedContext(); }
void JvsMgr_SetTestModeFlag(int on) { IzArcadeServerGetSharedContext()->testMode = on ? 1 : 0; }

void ConfigMgr_Init(unsigned width, unsigned height)
{
    s_Width = width;
    s_Height = height;
    static const double kRatios[] = {5.0 / 4.0, 4.0 / 3.0, 5.0 / 3.0, 1024.0 / 600.0, 1360.0 / 768.0, 16.0 / 9.0};
    double r = height ? static_cast<double>(width) / height : 0.0;
    s_Ratio = -1;
    for (int i = 0; i < 6; ++i)
        if (std::fabs(r - kRatios[i]) < 1e-10)
            s_Ratio = i;
}

void ConfigMgr_DeviceStart() {}
void ConfigMgr_ExecServer() {}
void ConfigMgr_Finish() {}
int ConfigMgr_GetScreenRatio() { return s_Ratio; }

void ConfigMgr_GetScreenSize(unsigned* width, unsigned* height)
{
    if (width)
        *width = s_Width;
    if (height)
        *height = s_Height;
}

void new_GunMgr() {}
void delete_GunMgr() {}
