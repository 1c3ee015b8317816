// The two calls the math library makes up into the graphics framework. The names are
// the framework's; here they forward over a table that the framework installs when it
// starts (HySystemInit) and clears when it finishes, so that this library links and
// runs without the framework. With no table installed they answer neutrally.
#pragma once

#include <cstdint>

struct KfGraphicsServices {
    void (*objectSetDrawFlag)(uint64_t mask, uint64_t value);
    void* (*binResolvePointer)(void* image);
};

// Copies the table in (an entry may be null); a null table clears every entry.
void KfSetGraphicsServices(const KfGraphicsServices* services);

// The framework's object draw flags become (flags AND mask) OR value. No framework:
// nothing changes.
void HyNnObjectSetDrawFlag(uint64_t mask, uint64_t value);

// Relocates a model data image that begins with its "NLIF" chunk, in place, and
// returns the main record of its first data chunk. Checks nothing; an image must be
// resolved exactly once. No framework: the image is left as it is and null returned.
void* HyNnBinResolvePointer(void* image);
