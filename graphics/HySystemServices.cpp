/*
 * Fills the table of function pointers through which the framework starts, steps and stops its
 * services, and defines the hooks that can stand in for a service by doing nothing. A constant
 * table holds the entry points, and the writable one begins as its copy, so replaced entries can
 * be put back from the constant.
 */
#include "graphics/HySystemServices.h"

#include "graphics/HyDPrint.h"
#include "graphics/HyEnv.h"
#include "graphics/HyLight.h"
#include "graphics/HyPBuffer.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyTextureSystem.h"

// Also fits the table's closing entries, which share this signature.
int _hySystemServiceNoneOpen() { return 1; }

int _hySystemServiceNoneTextureInit(IzHeap*, int) { return 1; }

void _hySystemServiceNoneStep() {}

// One entry a line, grouped by service, so that each service's module changes only
// its own lines.
constexpr HySystemServices _hy_system_services_default = {
    // Texture system.
    .textureOpenLibrary = _hyTextureSystemOpenLibrary,
    .textureInit = _hyTextureSystemInitNNGL,
    .textureFinish = _hyTextureSystemFinishNNGL,
    .textureCloseLibrary = _hyTextureSystemCloseLibrary,

    // Render environments.
    .envOpenLibrary = _hyEnvSystemOpenLibrary,
    .envCloseLibrary = _hyEnvSystemCloseLibrary,
    .envCleanupAll = _hyEnvSystemCleanupAll,

    // Lights.
    .lightOpenLibrary = _hyLightSystemOpenLibrary,
    .lightCloseLibrary = _hyLightSystemCloseLibrary,

    // Low-level primitives.
    .primitiveOpenLibrary = _hyPrimitiveLowOpenLibrary,
    .primitiveCloseLibrary = _hyPrimitiveLowCloseLibrary,

    // Debug print.
    .dprintOpenLibrary = _hyDPrintOpenLibrary,
    .dprintCloseLibrary = _hyDPrintCloseLibrary,
    .dprintBeginFrame = _hyDPrintBeginFrame,
    .dprintEndFrame = _hyDPrintEndFrame,

    // Pbuffers.
    .pbufferDeactivate = HySetPBufferDeactive,
};

// constinit makes the copy part of constant initialization, so the table is filled before any
// static constructor could call through it.
constinit HySystemServices _hy_system_services = _hy_system_services_default;
