// bench-libs: testmode_core
//
// The test program's drawing under llvmpipe (run under Xvfb): one menu line through
// OrvoDraw (shadow and text, each call with its full matrix and lighting bracket)
// beside freeglut's bitmap string of the same text in the same context, and one whole
// frame of the GAME TEST MODE menu. Each iteration ends in glFinish so the rasterizer's
// work is counted. Compare the ratios within one run.
#include <benchmark/benchmark.h>

#include "bench/BenchGlutWindow.h"
#include "game/frame/shared/ConfigMgr.h"
#include "testmode/tm_gametest.h"
#include "testmode/tm_orvodraw.h"
#include "tests/fixtures/TclRecordingDraw.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <vector>

namespace {

const char kLine[] = "->GUN CALIBRATION SETTING";

struct Context {
    Context()
    {
        BenchGlutWindow("orvodraw_bench");
        ConfigMgr_Init(640, 480);
        glViewport(0, 0, 640, 480);
        draw.Init(0);
        // llvmpipe compiles its shaders at the first use of each state: not timed.
        draw.DrawText(0, 0, TCL_COLOR_WHITE, kLine);
        glRasterPos2i(0, 0);
        glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(kLine));
        glFinish();
    }
    OrvoDraw draw;
};

// Pixel coordinates from the top left for freeglut's raster positions.
void PixelProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 480, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Context& Ctx()
{
    static Context c;
    return c;
}

void BM_OrvoDrawTextLine(benchmark::State& state)
{
    OrvoDraw& draw = Ctx().draw;
    for (auto _ : state) {
        draw.DrawText(TCL_LOCATOR(28, 7), kLine, TCL_COLOR_WHITE, TCL_TEXT_ALIGN_LEFT, 0);
        glFinish();
    }
}
BENCHMARK(BM_OrvoDrawTextLine);

void BM_GlutBitmapStringLine(benchmark::State& state)
{
    Ctx();
    PixelProjection();
    for (auto _ : state) {
        glColor3f(1, 1, 1);
        glRasterPos2i(224, 112);
        glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(kLine));
        glFinish();
    }
}
BENCHMARK(BM_GlutBitmapStringLine);

void BM_TopMenuFrame(benchmark::State& state)
{
    Ctx();
    GAMETEST tree;
    for (auto _ : state) {
        tree.Server();
        glFinish();
    }
}
BENCHMARK(BM_TopMenuFrame);

// The same frame's texts, taken once through a recording drawer on OrvoDraw's cell
// grid, each drawn with freeglut's bitmap string at its cell.
void BM_GlutTopMenuFrame(benchmark::State& state)
{
    OrvoDraw& draw = Ctx().draw;
    std::vector<TclRecordingDraw::Text> texts;
    {
        TclRecordingDraw recorder;
        recorder.m_Columns = draw.m_Columns;
        recorder.m_Rows = draw.m_Rows;
        GAMETEST tree;
        tree.Server();
        tree.Server();
        texts = recorder.texts;
        TCL_DRAW::m_this = &draw;
    }
    if (texts.empty()) {
        state.SkipWithError("the menu drew no text");
        return;
    }
    const int cx = draw.GetCharaSizeX(), cy = draw.GetCharaSizeY();
    PixelProjection();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const auto& t : texts) {
            glColor3f(1, 1, 1);
            glRasterPos2i(t.col * cx, t.row * cy + cy);
            glutBitmapString(GLUT_BITMAP_8_BY_13, reinterpret_cast<const unsigned char*>(t.text.c_str()));
        }
        glFinish();
    }
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_GlutTopMenuFrame);

} // namespace
