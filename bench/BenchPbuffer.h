// The drawn frame of the benchmarks that draw: a current GL context on a pbuffer of
// 640 × 480 (depth 24, stencil 8), made once per program (null without an X display),
// and the checks both sides of a pair go through.
#pragma once

#include <X11/Xlib.h>

#include <GL/glx.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

constexpr int kBenchWidth = 640, kBenchHeight = 480;

// llvmpipe's general path is taken, its code made for SSE4.1 at most, set before the
// first context is made (values given from outside win): both sides of a pair draw with
// the same code on every machine. Under qemu-i386 the AVX2 code draws slower, and on the
// calling thread (LP_NUM_THREADS=0) it crashes (docs/testing.md, "Mesa here").
inline void BenchGeneralPath()
{
    setenv("LP_PERF", "no_linear", 0);
    setenv("GALLIUM_OVERRIDE_CPU_CAPS", "sse4.1", 0);
}

struct BenchGlContext {
    Display* display;
    GLXPbuffer pbuffer;
    GLXContext context;
};

// A current context on a new pbuffer of w x h; null without an X display.
inline const BenchGlContext* BenchPbufferOf(int w, int h)
{
    BenchGeneralPath();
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
    const int pattrs[] = {GLX_PBUFFER_WIDTH, w, GLX_PBUFFER_HEIGHT, h, None};
    GLXPbuffer pb = glXCreatePbuffer(dpy, cfg[0], pattrs);
    GLXContext ctx = glXCreateNewContext(dpy, cfg[0], GLX_RGBA_TYPE, nullptr, True);
    XFree(cfg);
    if (!pb || !ctx || !glXMakeContextCurrent(dpy, pb, pb, ctx))
        return nullptr;
    return new BenchGlContext{dpy, pb, ctx};
}

inline const BenchGlContext* BenchPbuffer()
{
    static const BenchGlContext* made = BenchPbufferOf(kBenchWidth, kBenchHeight);
    return made;
}

// Skips the benchmark with a reason when `failed`; answers !failed.
inline bool BenchRequire(benchmark::State& state, bool failed, const char* why)
{
    if (failed)
        state.SkipWithError(why);
    return !failed;
}

// Pixels of the frame that are not black: both sides of a pair must draw about as
// many, and never none.
inline int BenchLitPixels()
{
    std::vector<uint8_t> px(size_t(kBenchWidth) * kBenchHeight * 4);
    glFinish();
    glReadPixels(0, 0, kBenchWidth, kBenchHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int lit = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        lit += (px[i] | px[i + 1] | px[i + 2]) > 8;
    return lit;
}

// The game's own window for the benchmarks that run the graphics framework at the
// cabinet's 1280 × 768: a mapped single-buffered window with its context current,
// made once per program (null without an X display).
constexpr int kBenchWindowWidth = 1280, kBenchWindowHeight = 768;

struct BenchWindow {
    Display* display = nullptr;
    ::Window window = 0;
    GLXContext context = nullptr;
    GLXFBConfig config = nullptr;
};

inline const BenchWindow* BenchOpenWindow()
{
    static const BenchWindow* made = []() -> const BenchWindow* {
        BenchGeneralPath();
        if (!std::getenv("DISPLAY"))
            return nullptr;
        Display* dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return nullptr;
        const int attrs[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT | GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                             GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24,
                             GLX_STENCIL_SIZE, 8, GLX_DOUBLEBUFFER, False, None};
        int n = 0;
        GLXFBConfig* cfg = glXChooseFBConfig(dpy, DefaultScreen(dpy), attrs, &n);
        if (!cfg || n == 0)
            return nullptr;
        XVisualInfo* vi = glXGetVisualFromFBConfig(dpy, cfg[0]);
        XSetWindowAttributes wa = {};
        wa.colormap = XCreateColormap(dpy, RootWindow(dpy, vi->screen), vi->visual, AllocNone);
        ::Window w = XCreateWindow(dpy, RootWindow(dpy, vi->screen), 0, 0, kBenchWindowWidth, kBenchWindowHeight, 0, vi->depth, InputOutput,
                                   vi->visual, CWColormap, &wa);
        XMapWindow(dpy, w);
        XSync(dpy, False);
        GLXContext ctx = glXCreateNewContext(dpy, cfg[0], GLX_RGBA_TYPE, nullptr, True);
        BenchWindow* out = new BenchWindow{dpy, w, ctx, cfg[0]};
        XFree(vi);
        if (!ctx || !glXMakeCurrent(dpy, w, ctx))
            return nullptr;
        return out;
    }();
    return made;
}
