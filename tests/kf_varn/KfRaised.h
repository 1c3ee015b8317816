// An error callback for the notification tests: the last level and code raised, and
// how many were.
#pragma once

inline int gLevel, gCode, gCalls;

inline void Record(int level, int code)
{
    gLevel = level;
    gCode = code;
    ++gCalls;
}
