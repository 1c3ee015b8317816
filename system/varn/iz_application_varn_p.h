// The X side of the application frame: display, GLX window, video mode, pointer.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

#include "system/varn/OmbraApplication.h"

// Pointer grab tries before the frame gives up and runs without the grab; with
// 100 microseconds between tries, about two seconds and more.
constexpr int IZ_APPLICATION_GRAB_TRIES = 20000;

// Index of the first mode line with the wanted size whose whole-number refresh
// lies within 3 Hz of the wanted rate, or -1.
int _izApplicationFindModeLine(XF86VidModeModeInfo* const* modes, int count, int width, int height, int rate);

// The refresh of a mode line in whole Hz: dot clock (kHz) * 1000 / (htotal * vtotal).
unsigned int _izApplicationModeRefresh(const XF86VidModeModeInfo* mode);

// Grabs the pointer into the window, retrying every 100 microseconds while another
// client holds it. After `tries` refusals it prints why and returns 0; the program
// then runs without the grab.
int _izApplicationGrabPointer(Display* display, Window window, int tries);
