// The three calls the system library makes up into the graphics framework. They are
// declared here, in the lower library, and defined by the framework (graphics/), so
// that nothing below the framework includes its headers.
#pragma once

#include <cstdint>

// Xlib names its connection this way; declaring it keeps Xlib's macros out of the
// math library, which needs the other two calls only.
struct _XDisplay;
typedef struct _XDisplay Display;

// The X connection the framework was started on; null before its start.
Display* HySystemGetDisplayHandle();

// The framework's object draw flags become (flags AND mask) OR value.
void HyNnObjectSetDrawFlag(uint64_t mask, uint64_t value);

// Relocates a model data image that begins with its "NLIF" chunk, in place, and
// returns the main record of its first data chunk. Checks nothing; an image must be
// resolved exactly once.
void* HyNnBinResolvePointer(void* image);
