// bench-libs: game_code mistrel graphics nn system kf_varn string task hsl board nnlib platform
//
// The game's screen effects on a 1280 x 768 pbuffer (llvmpipe): a copy node of the
// projected-extent kind copying its area of the frame into spangle buffer 0's texture
// (the sort key, the projection of its unit cube, the clip, the copy), beside the
// same copy made with glCopyTexSubImage2D alone; and the post-effect module's screen
// quad (matrices saved and set, texture bound, blend, quad, state restored), beside
// the same quad drawn in bare GL. Each iteration ends with glFinish. Compare the
// ratios, never the absolute times (the programs may run under emulation).
#include "bench/BenchPbuffer.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "game/effect/SpkGameSpangle.h"
#include "game/effect/acm_screen_texture.h"
#include "nn/SpkBufferManager.h"
#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "nnlib/Texture/nnTexList.h"

namespace {

constexpr int kW = 1280, kH = 768;

// The layer, an environment of the pbuffer's size looking down -z, and buffer 0: a
// texture of the frame's size.
struct Scene {
    alignas(32) static inline unsigned char arena[4u << 20];
    const BenchGlContext* gl = nullptr;
    GLuint texture = 0;
    std::vector<uint8_t> listMemory;
    _NNS_TEXLIST* list = nullptr;

    Scene()
    {
        gl = BenchPbufferOf(kW, kH);
        if (!gl)
            return;
        SpkInitCorvennaSystem(arena, sizeof arena);
        SpkEnv* env = _gpCurrentEnv;
        env->m_screenWidth = kW;
        env->m_screenHeight = kH;
        env->m_camera->SetPosition(0, 0, 0);
        env->m_camera->SetTarget(0, 0, -1);
        env->m_camera->SetUpVector(0, 1, 0);
        const float f = 1.7320508f, n = 1.0f, fa = 100.0f;
        SpkMatrixUnit(&env->m_projection);
        env->m_projection.m[0] = f * kH / kW;
        env->m_projection.m[5] = f;
        env->m_projection.m[10] = (fa + n) / (n - fa);
        env->m_projection.m[11] = -1.0f;
        env->m_projection.m[14] = 2.0f * fa * n / (n - fa);
        env->m_projection.m[15] = 0.0f;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        listMemory.resize(nnEstimateTexlistSize(1));
        nnSetUpTexlist(&list, 1, listMemory.data());
        list->entries[0].texture = texture;
        SpkBufferManagerAttach(list, 0, 1);
        glViewport(0, 0, kW, kH);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// The driver compiles a path the first times it is drawn: that is not what is timed.
template <typename Fn>
void Warm(Fn fn)
{
    for (int i = 0; i < 3; ++i) fn();
}

Scene& TheScene()
{
    static Scene s;
    return s;
}

// A node whose unit cube, scaled by 0.4 at depth 1.5, spans about half the frame.
SpkSpangleCopyTexture* CopyNode()
{
    static SpkSpangleCopyTexture* node = [] {
        auto* n = new SpkSpangleCopyTexture;
        n->SetCopyParam(0, 1, 1.0f, 0, 0, kW, kH);
        SpkMatrixUnit(&n->m_world);
        n->m_world.m[0] = n->m_world.m[5] = n->m_world.m[10] = 0.4f;
        n->m_world.m[14] = -1.5f;
        return n;
    }();
    return node;
}

void BM_CopyNodeExtent(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!BenchRequire(state, !s.gl, "no X display"))
        return;
    SpkSpangleCopyTexture* node = CopyNode();
    auto once = [&] {
        node->GetZDistanceToCamera(_gpCurrentEnv->m_camera);
        node->ServerDraw(SPK_DRAW_PASS_TRANSLUCENT);
        glFinish();
    };
    Warm(once);
    for (auto _ : state) once();
}
BENCHMARK(BM_CopyNodeExtent)->Unit(benchmark::kMicrosecond);

void BM_GlCopyTexSubImage2D(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!BenchRequire(state, !s.gl, "no X display"))
        return;
    // The node's own rectangle, worked out once.
    float x, y, ex, ey;
    SpkSpangleCopyTexture* node = CopyNode();
    if (!BenchRequire(state, !node->CalcProjection(&node->m_world, &x, &y, &ex, &ey), "no projection"))
        return;
    const int rx = int(x - 0.5f * ex), ry = int(y - 0.5f * ey), rw = int(ex), rh = int(ey);
    auto once = [&] {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, s.texture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, rx, ry, rx, ry, rw, rh);
        glDisable(GL_TEXTURE_2D);
        glFinish();
    };
    Warm(once);
    for (auto _ : state) once();
    state.counters["pixels"] = double(rw) * rh;
}
BENCHMARK(BM_GlCopyTexSubImage2D)->Unit(benchmark::kMicrosecond);

void BM_PostEffectQuad(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!BenchRequire(state, !s.gl, "no X display"))
        return;
    _acmPostEffect module(nullptr, nullptr, nullptr);
    module.m_texture = 0;
    module.m_program = -1;
    SpMatrix unit;
    SpkMatrixUnit(&unit);
    auto once = [&] {
        module.DrawSpangleCall(&unit);
        glFinish();
    };
    Warm(once);
    for (auto _ : state) once();
}
BENCHMARK(BM_PostEffectQuad)->Unit(benchmark::kMicrosecond);

void BM_BareGlQuad(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!BenchRequire(state, !s.gl, "no X display"))
        return;
    const float unit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto once = [&] {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-1, 1, 1, -1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(unit);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, s.texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBegin(GL_QUADS);
        glColor4f(1, 1, 1, 1);
        glMultiTexCoord2f(GL_TEXTURE0, 0, 1);
        glVertex3f(-1, -1, 0);
        glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
        glVertex3f(-1, 1, 0);
        glMultiTexCoord2f(GL_TEXTURE0, 1, 0);
        glVertex3f(1, 1, 0);
        glMultiTexCoord2f(GL_TEXTURE0, 1, 1);
        glVertex3f(1, -1, 0);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glFinish();
    };
    Warm(once);
    for (auto _ : state) once();
}
BENCHMARK(BM_BareGlQuad)->Unit(benchmark::kMicrosecond);

} // namespace
