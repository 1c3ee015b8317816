// A command's arguments as its records give them: a word, or the default when the
// record is shorter; a float stored as its bits; an angle stored in radians.
#pragma once

#include <cstdint>

#include "game/stage/events/EventCommands.h"

namespace evtarg {

inline int32_t Arg(int argc, const int32_t* args, int i, int32_t fallback = 0) { return i < argc ? args[i] : fallback; }

inline float ArgF(int argc, const int32_t* args, int i, float fallback)
{
    if (i >= argc)
        return fallback;
    float f;
    static_assert(sizeof f == sizeof args[i]);
    __builtin_memcpy(&f, &args[i], sizeof f);
    return f;
}

// Radians to 16-bit angle units; 0 past the record's end.
inline int32_t ArgAngle(int argc, const int32_t* args, int i) { return EventAngleUnits(ArgF(argc, args, i, 0.0f)); }

} // namespace evtarg
