/*
 * Picks a simulator factory by exact comparison with the known device paths. A null or unknown
 * path falls through to the empty factory.
 */
#include "platform/PlBuiltin.h"
#include "platform/PlSimBoard.h"
#include "platform/PlSimEeprom.h"

#include <cstring>

PlDeviceFactory PlBuiltinDevice(const char* path)
{
    if (path && strcmp(path, PL_SIM_EEPROM_DEVICE) == 0)
        return PlSimEepromFactory();
    if (path && strcmp(path, PL_SIM_BASEBOARD_DEVICE) == 0)
        return PlSimBaseboardFactory();
    if (path && strcmp(path, PL_SIM_CHIPSET_CONFIG) == 0)
        return PlSimChipsetConfigFactory();
    return {};
}
