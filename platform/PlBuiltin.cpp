#include "platform/PlBuiltin.h"

#include <cstring>

PlDeviceFactory PlBuiltinDevice(const char* path)
{
    (void)path;
    return {};
}
