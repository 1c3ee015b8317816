// bench-libs: testmode_core
//
// The gun screens of the test program under llvmpipe (run under Xvfb): one whole frame
// of GUN SPEED CHECK, the heaviest of them (two players' frames, bars, peak markers and
// values), and one filled rectangle through OrvoDraw (with its matrix and lighting
// bracket) beside a bare glRecti of the same size in the same context. Each iteration
// ends in glFinish so the rasterizer's work is counted. Compare within one run.
#include <benchmark/benchmark.h>

#include "bench/BenchGlutWindow.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/player/GunMgr.h"
#include "testmode/tm_gametest.h"
#include "testmode/tm_orvodraw.h"

#include <GL/freeglut.h>

#include <cstring>

namespace {

ARCADE_CONTEXT& Arcade() { return *JvsMgr_GetArcadeContext(1); }

struct Context {
    Context()
    {
        BenchGlutWindow("tm_gun_bench");
        memset(&Arcade(), 0, sizeof(ARCADE_CONTEXT));
        JvsMgr_Init();
        ConfigMgr_Init(640, 480);
        new_GunMgr();
        glViewport(0, 0, 640, 480);
        draw.Init(0);
        // llvmpipe compiles its shaders at the first use of each state: not timed.
        draw.DrawRectangle(10, 10, 110, 60, 0xFF8080FF);
        glRecti(10, 10, 110, 60);
        glFinish();
    }
    OrvoDraw draw;
};

Context& Ctx()
{
    static Context c;
    return c;
}

// One frame of the tree with the given main-board switches.
void Frame(GAMETEST& tree, bool service, bool test)
{
    Arcade().pushsw.on = static_cast<uint8_t>((service ? 0x02 : 0) | (test ? 0x01 : 0));
    Arcade().pushsw.trg = test ? 0x01 : 0x00;
    tree.Server();
}

void BM_GunSpeedCheckFrame(benchmark::State& state)
{
    Ctx();
    // Both guns shaken part way, so bars, markers and values are all drawn.
    const uint16_t speed[4] = {0xC000, 0x6000, 0xA000, 0x3000};
    for (int i = 0; i < 4; ++i)
        Arcade().node[0].analog[4 + i].on = speed[i];
    GAMETEST tree;
    Frame(tree, false, false);
    // Top menu from EXIT: five steps to GUN SPEED SETTING, then one to GUN SPEED CHECK.
    for (int links : {5, 1}) {
        for (int i = 0; i < links; ++i) {
            Frame(tree, true, false);
            Frame(tree, false, false);
        }
        Frame(tree, false, true);
        Frame(tree, false, false);
    }
    glFinish();
    for (auto _ : state) {
        tree.Server();
        glFinish();
    }
}
BENCHMARK(BM_GunSpeedCheckFrame);

void BM_OrvoDrawRectangle(benchmark::State& state)
{
    OrvoDraw& draw = Ctx().draw;
    for (auto _ : state) {
        draw.DrawRectangle(100, 100, 300, 200, 0xFF8080FF);
        glFinish();
    }
}
BENCHMARK(BM_OrvoDrawRectangle);

void BM_BareGlRecti(benchmark::State& state)
{
    Ctx();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 480, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto _ : state) {
        glColor4ub(0xFF, 0x80, 0x80, 0xFF);
        glRecti(100, 100, 300, 200);
        glFinish();
    }
}
BENCHMARK(BM_BareGlRecti);

} // namespace
