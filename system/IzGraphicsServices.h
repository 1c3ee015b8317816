// The call the system library makes up into the graphics framework. The name is the
// framework's; here it forwards over a table that the framework installs when it
// starts (HySystemInit) and clears when it finishes, so that the system library links
// and runs without the framework. With no table installed it answers null.
#pragma once

// Xlib names its connection this way; declaring it keeps Xlib's macros out of the
// headers that need the call only.
struct _XDisplay;
typedef struct _XDisplay Display;

struct IzGraphicsServices {
    Display* (*getDisplayHandle)();
};

// Copies the table in (an entry may be null); a null table clears every entry.
void IzSetGraphicsServices(const IzGraphicsServices* services);

// The X connection the framework was started on; null before its start.
Display* HySystemGetDisplayHandle();
