/*
 * Counts the pushes due each frame and picks a walker's direction and goal yaw.
 */
#include "game/enemy/ZnAllTables.h"

const float g_EneBase_PerThrow = 0.6f;

int ZnPush_Advance(float* timer, float weight, float frameStep)
{
    *timer -= weight * frameStep;
    int pushes = 0;
    // The remainder carries over: -1.25 gives two pushes and leaves 0.75.
    while (*timer <= 0.0f) {
        ++pushes;
        *timer += 1.0f;
    }
    return pushes;
}

int ZnPush_WalkForward(int32_t placeHeading, int32_t viewHeading, int32_t* goalYaw)
{
    // The mask wraps negative differences: 100 - 65000 becomes 636, so forward.
    const int32_t diff = (viewHeading - placeHeading) & 0xFFFF;
    if (diff <= 16384 || diff >= 49152) {
        *goalYaw = (placeHeading + 32768) & 0xFFFF;
        return 1;
    }
    *goalYaw = placeHeading & 0xFFFF;
    return 0;
}
