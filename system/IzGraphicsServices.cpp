/*
 * Keeps a file-local copy of the callback table and forwards display requests through it.
 */
#include "system/IzGraphicsServices.h"

namespace {

IzGraphicsServices _iz_graphics_services = {};

} // namespace

void IzSetGraphicsServices(const IzGraphicsServices* services)
{
    _iz_graphics_services = services ? *services : IzGraphicsServices{};
}

Display* HySystemGetDisplayHandle()
{
    // Tests the entry itself, because an installed table may still leave it null.
    return _iz_graphics_services.getDisplayHandle ? _iz_graphics_services.getDisplayHandle() : nullptr;
}
