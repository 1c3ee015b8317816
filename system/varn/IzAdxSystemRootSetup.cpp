// The board-specific part of the audio kit's start: its standard-file layer, and
// the framework's worker threads in thread mode.
#include "platform/PlAdx.h"
#include "system/IzAdxSystem.h"

void IzAdxSystemRootSetup(const char*, const char* hostRoot, int useThread, int)
{
    if (hostRoot) {
        PlAdxAnsiFsParam param{};
        param.root = hostRoot;
        ADXLINUX_SetupAnsiFs(&param);
    } else {
        ADXLINUX_SetupAnsiFs(nullptr);
    }
    if (useThread)
        ADXM_SetupFramework(0, nullptr);
}
