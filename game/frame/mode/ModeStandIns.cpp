/*
 * Prints a name centred on the debug text grid, taking the cell size from the screen size and the
 * row count from its ratio.
 */
#include "game/frame/mode/ModeStandIns.h"

#include "game/frame/shared/ConfigMgr.h"
#include "kf_varn/KfPrint.h"

#include <cstring>

void ModeStandIn_DrawName(const char* name)
{
    unsigned width = 0, height = 0;
    ConfigMgr_GetScreenSize(&width, &height);
    const int rows = ConfigMgr_GetScreenRatio() == 1 ? 30 : 24;
    const int cellW = int(width / 80), cellH = int(height / unsigned(rows));
    const int len = int(std::strlen(name));
    KfPrint((80 - len) / 2 * cellW, (rows / 2 - 1) * cellH, "%s", name);
}
