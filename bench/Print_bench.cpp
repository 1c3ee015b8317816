// bench-libs: kf_varn graphics system nnlib platform X11::X11 OpenGL::GLX OpenGL::GL
//
// The debug console and primitives per frame: a full console queued (and, with an X
// display, flushed on a small pbuffer); the 2D primitive placement beside glm's
// unProject of the same pixels; KfSendContext with nothing changed and after one
// setter. Compare the pairs' ns/op in one run.
#include <benchmark/benchmark.h>

#include <GL/glx.h>

#include <cstdlib>
#include <vector>

#include "kf_varn/KfContext.h"
#include "kf_varn/KfPrint.h"
#include "nnlib/DrawPrim/nnDrawPrim.h"
#include "nnlib/Print/nnPrint.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace {

constexpr int kLines = 40, kColumns = 53; // a 640 x 480 screen of 12-pixel cells
constexpr int kWidth = 640, kHeight = 480;

void Screen()
{
    nngScreen[2] = kWidth / 2.0f;
    nngScreen[3] = kHeight / 2.0f;
    nngScreen[10] = kWidth;
    nngScreen[11] = kHeight;
    nnMakePerspectiveMatrix(&nngProjectionMatrix, 0x2000, float(kWidth) / kHeight, 1.0f, 1000.0f);
}

// A current GL context on a pbuffer, or false without an X display.
bool MakeContext()
{
    static bool made = [] {
        if (!std::getenv("DISPLAY"))
            return false;
        Display* dpy = XOpenDisplay(nullptr);
        if (!dpy)
            return false;
        const int attrs[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                             GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
        int n = 0;
        GLXFBConfig* cfg = glXChooseFBConfig(dpy, DefaultScreen(dpy), attrs, &n);
        if (!cfg || n == 0)
            return false;
        const int pattrs[] = {GLX_PBUFFER_WIDTH, kWidth, GLX_PBUFFER_HEIGHT, kHeight, None};
        GLXPbuffer pb = glXCreatePbuffer(dpy, cfg[0], pattrs);
        GLXContext ctx = glXCreateNewContext(dpy, cfg[0], GLX_RGBA_TYPE, nullptr, True);
        XFree(cfg);
        return ctx && glXMakeContextCurrent(dpy, pb, pb, ctx);
    }();
    return made;
}

void QueueConsole()
{
    for (int line = 0; line < kLines; ++line)
        KfPrint(0, line * 12, "%02d: %-46s %03d", line, "debug console text at twelve pixels", line);
}

void BM_PrintConsoleQueue(benchmark::State& state)
{
    const bool flush = state.range(0) != 0;
    if (flush && !MakeContext()) {
        state.SkipWithError("needs an X display");
        return;
    }
    Screen();
    std::vector<uint8_t> vertices(size_t(nnGetPrintBufferSize(kLines * kColumns)));
    std::vector<char> line(256);
    KfInitPrint();
    if (flush) {
        _KfPrintSetBuffer(vertices.data(), line.data(), int32_t(vertices.size()), 256, kLines * kColumns);
    } else {
        // Without GL: the caller's font name keeps the renderer from making one.
        _KfPrintSetBuffer(vertices.data(), line.data(), int32_t(vertices.size()), 256, kLines * kColumns);
        const uint32_t font = 1;
        nnInitPrint(vertices.data(), kLines * kColumns, &font);
    }
    for (auto _ : state) {
        QueueConsole();
        if (flush) {
            KfFlushPrint();
            glFinish();
        } else {
            benchmark::DoNotOptimize(nnGetPrintCount());
            const uint32_t font = 1; // empties the queue as a flush would
            nnInitPrint(vertices.data(), kLines * kColumns, &font);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
    if (flush)
        KfFinishPrint();
}
BENCHMARK(BM_PrintConsoleQueue)->Arg(0)->Arg(1);

// The placement of 2D primitive vertices, one vertex per iteration.
void BM_Prim2DPlacement(benchmark::State& state)
{
    Screen();
    float out[3];
    int i = 0;
    for (auto _ : state) {
        nnCalcPrimitive2DPosition(float(i % kWidth), float((i * 7) % kHeight), -10.0f - float(i & 63), out);
        benchmark::DoNotOptimize(out);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Prim2DPlacement);

void BM_GlmUnProject(benchmark::State& state)
{
    Screen();
    const glm::mat4 proj = glm::make_mat4(nngProjectionMatrix.m);
    const glm::mat4 model(1.0f);
    const glm::vec4 viewport(0, 0, kWidth, kHeight);
    int i = 0;
    for (auto _ : state) {
        // The window depth of the same view depth, so both land on the same point.
        const float z = -10.0f - float(i & 63);
        const glm::vec4 clip = proj * glm::vec4(0, 0, z, 1);
        const glm::vec3 win(float(i % kWidth), float(kHeight - (i * 7) % kHeight), (clip.z / clip.w + 1) / 2);
        glm::vec3 p = glm::unProject(win, model, proj, viewport);
        benchmark::DoNotOptimize(p);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlmUnProject);

void BM_KfSendContext(benchmark::State& state)
{
    const bool change = state.range(0) != 0;
    KfInitSystem();
    KfSendContext();
    float bias = 0.0f;
    for (auto _ : state) {
        if (change)
            KfSetTextureLODBias(bias = bias == 0.0f ? 0.5f : 0.0f);
        KfSendContext();
    }
    KfFinishSystem();
}
BENCHMARK(BM_KfSendContext)->Arg(0)->Arg(1);

} // namespace
