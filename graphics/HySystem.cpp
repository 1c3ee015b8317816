#include "graphics/HySystem.h"

namespace {

struct HySystemHandles {
    Display* display;
    Window window;
    GLXContext context;
};

HySystemHandles _hy_system_handles = {nullptr, 0, nullptr};

} // namespace

void _hySystemSetHandles(Display* display, Window window, GLXContext context)
{
    _hy_system_handles.display = display;
    _hy_system_handles.window = window;
    _hy_system_handles.context = context;
}

Display* HySystemGetDisplayHandle() { return _hy_system_handles.display; }
