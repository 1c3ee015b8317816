// The cabinet's raw switches and both guns' raw channels in one record, as the
// operator screens read them (the adjustments need the unmapped readings).
#pragma once

#include <cstdint>

struct RawSwitchType {
    int32_t service;         // main-board service push switch or the I/O board's player-1 SERVICE
    int32_t test;            // main-board test push switch or the I/O board's TEST
    int32_t start[2];
    int32_t trigger[2];
    int32_t gunButton[2];
    int32_t screenOut[2];    // 1: that gun sees no screen
    uint16_t gunX[2];
    uint16_t gunY[2];
    uint16_t gunSpeedX[2];   // accelerometer channels, at rest near 0x8000
    uint16_t gunSpeedY[2];
};
static_assert(sizeof(RawSwitchType) == 56);

// 1 after filling `sw` from I/O node 0 and the system switches; 0, with `sw` left as
// it was, while the I/O server's shared context is not available.
int GetRawSwitch(RawSwitchType& sw);
