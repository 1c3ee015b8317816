// The plain-GL side of the benches that draw 2-D quads through a render environment:
// the quads a frame queued (read back from the environment's main queue, with their
// textures' GL names) sent straight to GL by glBegin(GL_QUADS), as the same pixels
// with the same textures, colours and blending.
#pragma once

// A bench includes GL with GL_GLEXT_PROTOTYPES before anything else, as this does.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HyTexture.h"
#include "bench/BenchPbuffer.h"
#include "tests/fixtures/HyQueuedQuads.h"

struct RecordedQuad {
    GLuint texture;
    KfTextureVertex v[4];
};

inline void BenchClearFrame()
{
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The quads queued in `env`'s current frame.
inline std::vector<RecordedQuad> BenchQueuedQuads(const HyEnv* env)
{
    std::vector<RecordedQuad> out;
    for (const HyQueuedUnit& q : HyQueuedUnits(env)) {
        const _NNS_TEXINFO* info = q.unit->texture.main ? q.unit->texture.main->_getTexInfo() : nullptr;
        for (int first = 0; first + 4 <= q.unit->count; first += 4) {
            RecordedQuad r{info ? GLuint(info->texture) : 0u, {}};
            for (int k = 0; k < 4; ++k) {
                const HyPrimitivePoolTexture& p = q.v[first + k];
                r.v[k] = {p.x, p.y, p.z, p.u, p.v, p.rgba >> 8 | p.rgba << 24};
            }
            out.push_back(r);
        }
    }
    return out;
}

// The recorded quads as plain GL over a width x height layout: pixel coordinates, the
// texture of each run bound, modulated by the vertex colours, alpha-blended.
inline void BenchPlainQuads(const std::vector<RecordedQuad>& quads, int width, int height)
{
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    static const int kOrder[4] = {0, 1, 3, 2};
    GLuint bound = ~0u;
    bool open = false;
    for (const RecordedQuad& q : quads) {
        if (q.texture != bound) {
            if (open)
                glEnd();
            glBindTexture(GL_TEXTURE_2D, q.texture);
            bound = q.texture;
            glBegin(GL_QUADS);
            open = true;
        }
        for (int k : kOrder) {
            const KfTextureVertex& p = q.v[k];
            glColor4ub(GLubyte(p.color >> 16), GLubyte(p.color >> 8), GLubyte(p.color), GLubyte(p.color >> 24));
            glTexCoord2f(p.u, p.v);
            glVertex3f(p.x, p.y, 0);
        }
    }
    if (open)
        glEnd();
}

// The plain side's benchmark loop: the quads drawn and finished each iteration, the
// lit pixels and the quad count as counters, skipped with the reason on a GL error.
inline void BenchRunPlainQuads(benchmark::State& state, const std::vector<RecordedQuad>& quads, int width,
                               int height)
{
    state.counters["quads"] = double(quads.size());
    BenchClearFrame();
    BenchPlainQuads(quads, width, height);
    state.counters["lit"] = BenchLitPixels();
    for (auto _ : state) {
        BenchClearFrame();
        BenchPlainQuads(quads, width, height);
        glFinish();
    }
    if (BenchRequire(state, glGetError() != GL_NO_ERROR, "GL error"))
        state.SetItemsProcessed(state.iterations() * int64_t(quads.size()));
}

// The queued side's benchmark loop over a layer with Frame() (its frame work and draw,
// rendered; true when the render ran) and NextFrame(): a first frame whose quads in
// `env` must number at least `least` (else skipped with `why`), then one frame an
// iteration, the quad count and the lit pixels as counters.
template <class Layer>
void BenchRunQueuedFrames(benchmark::State& state, Layer& layer, const HyEnv* env, size_t least, const char* why)
{
    bool drawn = layer.Frame();
    const size_t quads = BenchQueuedQuads(env).size();
    state.counters["quads"] = double(quads);
    state.counters["lit"] = BenchLitPixels();
    layer.NextFrame();
    if (!BenchRequire(state, quads < least || !drawn, why))
        return;
    for (auto _ : state) {
        drawn &= layer.Frame();
        layer.NextFrame();
    }
    if (BenchRequire(state, !drawn || glGetError() != GL_NO_ERROR, "Render failed or GL error"))
        state.SetItemsProcessed(state.iterations() * int64_t(quads));
}
