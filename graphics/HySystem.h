// The graphics framework's system work area: the handles it was started on.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>

#include "system/IzGraphicsServices.h"

// Stores the display, window and GL context the framework works on; the framework's
// start calls it, and tests that drive the system library without the whole framework.
void _hySystemSetHandles(Display* display, Window window, GLXContext context);
