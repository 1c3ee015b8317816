// The framework services that start and stop with it and live in modules of their
// own: texture system, render environments, lights, low-level primitives, debug print
// and pbuffers. The start-up, shut-down and frame end reach them only through this
// table. Until a service's module is written, its entries are hooks that do nothing
// and answer success (named _hySystemServiceNone*); the module puts its own entry
// points here when it lands. Tests replace entries to see a service fail.
#pragma once

#include "system/IzHeap.h"

struct HySystemServices {
    int (*textureOpenLibrary)();
    int (*textureInit)(IzHeap* heap, int count); // count is not read
    void (*textureFinish)();
    int (*textureCloseLibrary)();

    int (*envOpenLibrary)();
    int (*envCloseLibrary)();
    void (*envCleanupAll)();

    int (*lightOpenLibrary)();
    int (*lightCloseLibrary)();

    int (*primitiveOpenLibrary)();
    int (*primitiveCloseLibrary)();

    int (*dprintOpenLibrary)();
    int (*dprintCloseLibrary)();
    void (*dprintBeginFrame)();
    void (*dprintEndFrame)();

    // Makes the window's context current again when a pbuffer is active.
    void (*pbufferDeactivate)();
};

extern HySystemServices _hy_system_services;
// The table as the program starts, for tests to put back what they replaced.
extern const HySystemServices _hy_system_services_default;

// The hooks of services not written yet: nothing is started, success is answered.
int _hySystemServiceNoneOpen();
int _hySystemServiceNoneTextureInit(IzHeap* heap, int count);
void _hySystemServiceNoneStep();
