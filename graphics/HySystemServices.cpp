#include "graphics/HySystemServices.h"

int _hySystemServiceNoneOpen() { return 1; }

int _hySystemServiceNoneTextureInit(IzHeap*, int) { return 1; }

void _hySystemServiceNoneStep() {}

// One entry a line, grouped by service, so that each service's module changes only
// its own lines.
constexpr HySystemServices _hy_system_services_default = {
    // Texture system.
    .textureOpenLibrary = _hySystemServiceNoneOpen,
    .textureInit = _hySystemServiceNoneTextureInit,
    .textureFinish = _hySystemServiceNoneStep,
    .textureCloseLibrary = _hySystemServiceNoneOpen,

    // Render environments.
    .envOpenLibrary = _hySystemServiceNoneOpen,
    .envCloseLibrary = _hySystemServiceNoneOpen,
    .envCleanupAll = _hySystemServiceNoneStep,

    // Lights.
    .lightOpenLibrary = _hySystemServiceNoneOpen,
    .lightCloseLibrary = _hySystemServiceNoneOpen,

    // Low-level primitives.
    .primitiveOpenLibrary = _hySystemServiceNoneOpen,
    .primitiveCloseLibrary = _hySystemServiceNoneOpen,

    // Debug print.
    .dprintOpenLibrary = _hySystemServiceNoneOpen,
    .dprintCloseLibrary = _hySystemServiceNoneOpen,
    .dprintBeginFrame = _hySystemServiceNoneStep,
    .dprintEndFrame = _hySystemServiceNoneStep,

    // Pbuffers.
    .pbufferDeactivate = _hySystemServiceNoneStep,
};

constinit HySystemServices _hy_system_services = _hy_system_services_default;
