/*
 * Keeps one table of framework callbacks and sends each call through it, testing the entry first
 * so that an empty one does nothing or gives null.
 */
#include "kf_varn/KfGraphicsServices.h"

namespace {

KfGraphicsServices _kf_graphics_services = {};

} // namespace

void KfSetGraphicsServices(const KfGraphicsServices* services)
{
    _kf_graphics_services = services ? *services : KfGraphicsServices{};
}

void HyNnObjectSetDrawFlag(uint64_t mask, uint64_t value)
{
    if (_kf_graphics_services.objectSetDrawFlag)
        _kf_graphics_services.objectSetDrawFlag(mask, value);
}

void* HyNnBinResolvePointer(void* image)
{
    return _kf_graphics_services.binResolvePointer ? _kf_graphics_services.binResolvePointer(image) : nullptr;
}
