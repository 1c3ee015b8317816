// The simulators this library carries for the board's devices that a PC lacks.
#pragma once

#include "platform/PlSystem.h"

// The factory of the built-in simulator for a device path, or an empty one when the
// platform has none (the device then does not exist).
PlDeviceFactory PlBuiltinDevice(const char* path);
