// GL contexts and off-screen drawables. The framework says what it needs (the
// window's context, a pbuffer sharing objects with it, which one is current); only
// this library talks GLX to get it.
#pragma once

#include <GL/glx.h>

// Settles the software renderer's settings that must be made before the first context.
// On a processor qemu emulates (qemu-i386), llvmpipe's linear path with its AVX2 code
// draws wrongly and crashes: there it takes its general path (LP_PERF=no_linear) and
// makes code for SSE4.1 at most (GALLIUM_OVERRIDE_CPU_CAPS=sse4.1), as the display
// tests draw.
// llvmpipe starts a drawing thread per core it may run on, and with one core it draws
// on the calling thread, where its AVX2 code crashes under qemu-i386: there it gets one
// drawing thread. Each setting the user made is kept. Called by
// PlGlxCreateWindowContext; a program that makes its context otherwise calls it first.
void PlGlxChooseRenderer();

// A direct context on a double-buffered RGBA visual with 16 bits of depth and 8 of
// stencil, for a window made on *visual. 1 on success; the caller frees *visual with
// XFree. 0 when the display has no GLX, no such visual or no context (nothing is
// left to free).
int PlGlxCreateWindowContext(Display* display, int screen, XVisualInfo** visual, GLXContext* context);

// A single-buffered RGBA pbuffer of width × height with at least depthBits of depth,
// from a configuration that also suits windows, and a direct context on it sharing
// GL objects with `share`. Returns the pbuffer, 0 when the display offers no such
// configuration or the size is not positive; *context is null when no context could
// be made (the pbuffer is still the caller's to destroy).
GLXPbuffer PlGlxCreatePbuffer(Display* display, int width, int height, int depthBits, GLXContext share,
                              GLXContext* context);
// Destroys what PlGlxCreatePbuffer made; either may be 0/null.
void PlGlxDestroyPbuffer(Display* display, GLXPbuffer pbuffer, GLXContext context);
// The pbuffer's size as the server made it.
void PlGlxGetPbufferSize(Display* display, GLXPbuffer pbuffer, unsigned* width, unsigned* height);

// Makes a window (or None) and a context current; 1 on success.
int PlGlxMakeCurrent(Display* display, GLXDrawable drawable, GLXContext context);
// Makes a pbuffer current for drawing and reading; 1 on success.
int PlGlxMakePbufferCurrent(Display* display, GLXPbuffer pbuffer, GLXContext context);
GLXContext PlGlxGetCurrentContext();
// Shows the back buffer of a double-buffered window.
void PlGlxSwapBuffers(Display* display, GLXDrawable drawable);
