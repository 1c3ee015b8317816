// A current GL context on a pbuffer of the benchmarks' 640 × 480 frame (depth 24,
// stencil 8), made once per program; null without an X display.
#pragma once

#include <X11/Xlib.h>

#include <GL/glx.h>

#include <cstdlib>

constexpr int kBenchWidth = 640, kBenchHeight = 480;

struct BenchGlContext {
    Display* display;
    GLXPbuffer pbuffer;
    GLXContext context;
};

inline const BenchGlContext* BenchPbuffer()
{
    static const BenchGlContext* made = []() -> const BenchGlContext* {
        // llvmpipe's "linear" fast path for plain textured quads crashes under qemu-i386.
        setenv("LP_PERF", "no_linear", 0);
        if (!std::getenv("DISPLAY"))
            return nullptr;
        Display* dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return nullptr;
        const int attrs[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                             GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None};
        int n = 0;
        GLXFBConfig* cfg = glXChooseFBConfig(dpy, DefaultScreen(dpy), attrs, &n);
        if (!cfg || n == 0)
            return nullptr;
        const int pattrs[] = {GLX_PBUFFER_WIDTH, kBenchWidth, GLX_PBUFFER_HEIGHT, kBenchHeight, None};
        GLXPbuffer pb = glXCreatePbuffer(dpy, cfg[0], pattrs);
        GLXContext ctx = glXCreateNewContext(dpy, cfg[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(cfg);
        if (!pb || !ctx || !glXMakeContextCurrent(dpy, pb, pb, ctx))
            return nullptr;
        return new BenchGlContext{dpy, pb, ctx};
    }();
    return made;
}
