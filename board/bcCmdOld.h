// The command path of baseboard drivers older than 0.15: 128 command slots whose
// acknowledges arrive as target commands read from the device.
#pragma once

#include "board/bcLib.h"

#include <cstdint>
#include <sys/time.h>

extern const char* bcCmdOldVersion;

int bcLibInitOld();
int bcWriteHostCommand(const BC_COMMAND* cmd);
void bcReadTargetCommand();
int bcFdRead(int fd, void* buf, int size);
int bcWaitAckOld(uint32_t slot, uint32_t* out, uint32_t flags);
int bcCmdGetWait(int slot);
int bcCmdTimeout(const struct timeval* now, const struct timeval* start);
void bcCmdUnlock(int slot);
