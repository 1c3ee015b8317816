// bench-libs: game_code test_fixtures contentkit X11::X11 OpenGL::GLX OpenGL::GL
//
// The game-over trail under llvmpipe (run under Xvfb; skipped without an X display), on
// a 640 x 480 pbuffer, each iteration ending in glFinish: the route of all 40 check
// points (143 points) walked to its end, its Draw (per segment a bright and a dark
// strip and a disc at the segment's start, two discs at the walker: 142 x 4 + 2
// primitives) queued and drawn by HyEnv::Render; beside the same strips and discs (the
// discs as fans of 8 triangles) sent straight to GL by glBegin with the same colours
// and the same projection (the floor seen from above, the whole route in view).
// Compare the ratio within one run.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <vector>

#include "bench/BenchHyFramework.h"
#include "bench/BenchPbuffer.h"
#include "game/screen/GameOverWalk.h"
#include "game/stage/events/CheckPointMgr.h"
#include "task/MlTask.h"

namespace {

constexpr int kWidth = kBenchWidth, kHeight = kBenchHeight;

// World (x, y, z) to the view: x across, z up the view, the height towards the eye.
const GLfloat kFloorView[16] = {1.0f / 40.0f, 0, 0,    0, 0, 0, -0.1f, 0, 0, 1.0f / 360.0f, 0, 0,
                                0,            -355.0f / 360.0f, 0, 1};

void LoadFloorView()
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(kFloorView);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The route task under a task tree of its own, all check points passed, walked out.
struct WalkedRoute {
    WalkedRoute()
    {
        new_CheckPointMgr(&root);
        for (int i = 0; i < ROUTEKEY_LISTS; ++i)
            pCheckPointMgr->PassCheckPoint(i);
        pCheckPointMgr->SetSubPointCount(1);
        route = new CGameOverRoute(&root);
        route->CreateRouteList();
        route->StartWalking();
        route->m_Segment = route->m_PointNum - 2;
        route->m_WalkPos = KfPoint(route->m_Points[route->m_PointNum - 1][0], 0.0f,
                                   route->m_Points[route->m_PointNum - 1][1]);
        route->SetReady();
    }
    MlTaskSystem tasks;
    MlTask root{&tasks};
    CGameOverRoute* route = nullptr;
};

void ColorOf(uint32_t argb) { glColor4ub(GLubyte(argb >> 16), GLubyte(argb >> 8), GLubyte(argb), GLubyte(argb >> 24)); }

void PlainStrip(const float* a, const float* b, float half, float y, uint32_t color)
{
    const float dx = b[0] - a[0], dz = b[1] - a[1];
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 0.0f))
        return;
    const float nx = -dz / length * half, nz = dx / length * half;
    ColorOf(color);
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(a[0] + nx, y, a[1] + nz);
    glVertex3f(a[0] - nx, y, a[1] - nz);
    glVertex3f(b[0] + nx, y, b[1] + nz);
    glVertex3f(b[0] - nx, y, b[1] - nz);
    glEnd();
}

void PlainDisc(float x, float z, float y, float radius, uint32_t color)
{
    ColorOf(color);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(x, y, z);
    for (int k = 0; k <= 8; ++k) {
        const float a = float(k) * 3.14159265f / 4.0f;
        glVertex3f(x + radius * std::sin(a), y, z + radius * std::cos(a));
    }
    glEnd();
}

// The trail's geometry as its Draw makes it, fade 1.
void PlainTrail(const CGameOverRoute& r)
{
    glUseProgram(0);
    LoadFloorView();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const uint32_t bright = 0xFFFF4010u, dark = 0xFF641800u;
    for (int k = 0; k <= r.m_Segment; ++k) {
        const float* a = r.m_Points[k];
        const float end[2] = {r.m_WalkPos.x, r.m_WalkPos.z};
        const float* b = k < r.m_Segment ? r.m_Points[k + 1] : end;
        PlainStrip(a, b, 1.0f, 0.12f, bright);
        PlainDisc(a[0], a[1], 0.12f, 1.0f, bright);
        PlainStrip(a, b, 1.5f, 0.1f, dark);
        PlainDisc(a[0], a[1], 0.1f, 1.5f, dark);
    }
    PlainDisc(r.m_WalkPos.x, r.m_WalkPos.z, 0.12f, 1.0f, bright);
    PlainDisc(r.m_WalkPos.x, r.m_WalkPos.z, 0.1f, 1.5f, dark);
}

void ClearFrame()
{
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

template <class Pass> void TimePasses(benchmark::State& state, Pass pass, bool* failed)
{
    pass();
    const int lit = BenchLitPixels();
    state.counters["lit"] = lit;
    if (!BenchRequire(state, lit == 0, "nothing drawn"))
        return;
    for (auto _ : state)
        pass();
    if (BenchRequire(state, *failed || glGetError() != GL_NO_ERROR, "Render failed or GL error"))
        state.SetItemsProcessed(state.iterations() * (ROUTEKEY_POINTS - 1) * 4);
}

void BM_GameOverTrailDrawn(benchmark::State& state)
{
    const BenchGlContext* gl = BenchPbuffer();
    if (!BenchRequire(state, !gl, "no X display"))
        return;
    BenchHyFramework fw(*gl, kWidth, kHeight, 2048);
    if (!BenchRequire(state, !fw.started, "HySystemInit failed"))
        return;
    WalkedRoute walked;
    if (!BenchRequire(state, walked.route->m_PointNum != ROUTEKEY_POINTS, "route not built"))
        return;
    bool failed = false;
    TimePasses(
        state,
        [&] {
            ClearFrame();
            LoadFloorView();
            walked.route->Draw();
            failed |= fw.env->Render(1) != 1;
            glFinish();
            HySystemEndFrame();
            HySystemBeginFrame();
        },
        &failed);
}
BENCHMARK(BM_GameOverTrailDrawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GlTrail(benchmark::State& state)
{
    const BenchGlContext* gl = BenchPbuffer();
    if (!BenchRequire(state, !gl, "no X display"))
        return;
    BenchHyFramework fw(*gl, kWidth, kHeight, 16);
    if (!BenchRequire(state, !fw.started, "HySystemInit failed"))
        return;
    WalkedRoute walked;
    bool failed = false;
    TimePasses(
        state,
        [&] {
            ClearFrame();
            PlainTrail(*walked.route);
            glFinish();
        },
        &failed);
}
BENCHMARK(BM_GlTrail)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
