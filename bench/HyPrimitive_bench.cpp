// bench-libs: graphics nn system kf_varn string task hsl board nnlib platform test_fixtures Freetype::Freetype X11::X11 OpenGL::GLX OpenGL::GL
//
// Queueing immediate primitives: 2,000 sprite quads handed to one primitive entry
// (a unit and a pool copy with the colour rotated per quad), beside a plain copy of
// the same vertex records. Each run starts a new frame. Compare within one run.
//
// Under llvmpipe (run under Xvfb; skipped without an X display), on a 640 x 480
// pbuffer, each iteration ending in glFinish:
// - a frame of 500 textured, blended sprite quads queued as primitives (one call per
//   quad, or all 500 in one call) and drawn by HyEnv::Render, beside the same quads
//   with the same texture and blending sent straight to GL by glBegin(GL_QUADS);
// - 300 Unicode characters new to a font's glyph cache, in five frames of 60: each
//   registered (its glyph decoded into the cache image), queued as a quad, the cache
//   uploaded again and the frame drawn by HyEnv::Render; beside glTexSubImage2D of
//   the same 300 ready cells, 60 a frame, and the same quads sent straight to GL;
// - 300 characters of 120 glyphs already in the cache, one frame: each registered
//   (found), queued and drawn by HyEnv::Render with nothing to upload; beside the
//   same quads over a ready texture sent straight to GL.
// Compare the pairs' ratios within one run.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/HyEnv.h"
#include "graphics/HyFont.h"
#include "graphics/HyPrimitive.h"
#include "graphics/HySystem.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "nnlib/System/nnSystem.h"
#include "system/IzHeap.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tools/contentkit/formats/CkFreeTypeFont.h"
#include "tests/fixtures/HyDisplayProjection.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "bench/BenchHyFramework.h"
#include "bench/BenchPbuffer.h"

namespace {

constexpr int kQuads = 2000;

std::vector<KfTextureVertex> Quads()
{
    std::vector<KfTextureVertex> v(size_t(kQuads) * 4);
    for (size_t i = 0; i < v.size(); i++)
        v[i] = {float(i % 640), float(i % 480), -1, float(i & 1), float((i >> 1) & 1), 0xFF000000u | uint32_t(i)};
    return v;
}

void BM_QueueSpriteQuads(benchmark::State& state)
{
    HySystemConfigure config = HyGameConfigure(640, 480);
    config.vtxPoolSize = 0x40000;
    void* block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
    HySystemInit(nullptr, 0, nullptr, &config, block);
    HyEnv* env = new HyEnv(16, 4);
    _hy_env_current = env;
    const std::vector<KfTextureVertex> v = Quads();
    for (auto _ : state) {
        HySystemBeginFrame();
        HyPrimitiveBegin();
        HyPrimitiveSetType(KF_PRIMITIVE_TEXTURE_2D, 1);
        for (int i = 0; i < kQuads; i++) HyPrimitiveSetTextureVertex(&v[size_t(i) * 4], 4, 4);
        HyPrimitiveEnd();
        env->_cleanupEntry();
        HySystemEndFrame();
    }
    delete env;
    _hy_env_current = nullptr;
    HySystemFinish();
    IzHeapFree(block, 0);
}
BENCHMARK(BM_QueueSpriteQuads);

void BM_PlainVertexCopy(benchmark::State& state)
{
    const std::vector<KfTextureVertex> v = Quads();
    std::vector<KfTextureVertex> out(v.size());
    for (auto _ : state) {
        for (int i = 0; i < kQuads; i++) std::memcpy(&out[size_t(i) * 4], &v[size_t(i) * 4], 4 * sizeof(KfTextureVertex));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainVertexCopy);

// ---- drawn frames ----

constexpr int kWidth = kBenchWidth, kHeight = kBenchHeight;

const BenchGlContext* Context() { return BenchPbuffer(); }

// The framework over the context (16 entries in its environment), with the steps the
// benches take between frames.
struct Framework : BenchHyFramework {
    explicit Framework(const BenchGlContext& gl) : BenchHyFramework(gl, kWidth, kHeight, 16), ok(started) {}
    void NextFrame()
    {
        HySystemEndFrame();
        HySystemBeginFrame();
    }
    // A surface still listed with the object manager goes at the next frame's end.
    static void Drop(HyTextureSurface* s)
    {
        if (s->m_listState == HY_CONTAINER_UNLISTED)
            delete s;
        else
            s->Destroy();
    }

    const bool ok;
};

bool RequireLit(benchmark::State& state)
{
    const int lit = BenchLitPixels();
    state.counters["lit"] = lit;
    return BenchRequire(state, lit == 0, "nothing drawn");
}

// The start of a frame, as the game's clears it: colour, depth and stencil.
void ClearFrame()
{
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// What the primitive drawer sets for a blended textured 2D quad, set plainly: pixel
// coordinates, texture modulated by the vertex colour, alpha test, depth test, blend.
void PlainSpriteState(GLuint texture)
{
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Quads given as strips of four (top left, top right, bottom left, bottom right) in
// one glBegin(GL_QUADS), the colour words ARGB.
void PlainQuads(const KfTextureVertex* v, int quads)
{
    static const int kOrder[4] = {0, 1, 3, 2};
    glBegin(GL_QUADS);
    for (int q = 0; q < quads; q++)
        for (int k : kOrder) {
            const KfTextureVertex& p = v[q * 4 + k];
            glColor4ub(GLubyte(p.color >> 16), GLubyte(p.color >> 8), GLubyte(p.color), GLubyte(p.color >> 24));
            glTexCoord2f(p.u, p.v);
            glVertex3f(p.x, p.y, 0);
        }
    glEnd();
}

// ---- sprites ----

constexpr int kSprites = 500, kSpriteSide = 32;

// 500 half-transparent 32 x 32 sprites over the display, each in its own colour.
std::vector<KfTextureVertex> Sprites()
{
    std::vector<KfTextureVertex> v;
    for (int i = 0; i < kSprites; i++) {
        const float x = float((i * 37) % (kWidth - kSpriteSide)), y = float((i * 23) % (kHeight - kSpriteSide));
        const float x1 = x + kSpriteSide, y1 = y + kSpriteSide;
        const uint32_t c = 0xC0000000u | (uint32_t(i * 0x050301) & 0xFFFFFFu);
        v.push_back({x, y, -1, 0, 0, c});
        v.push_back({x1, y, -1, 1, 0, c});
        v.push_back({x, y1, -1, 0, 1, c});
        v.push_back({x1, y1, -1, 1, 1, c});
    }
    return v;
}

// The context and the framework over it, handed to `body`; the benchmark is skipped
// without them.
template <class Body> void WithFramework(benchmark::State& state, Body body)
{
    const BenchGlContext* gl = Context();
    if (!BenchRequire(state, !gl, "no X display"))
        return;
    Framework fw(*gl);
    if (BenchRequire(state, !fw.ok, "HySystemInit failed"))
        body(fw);
}

// An untimed first pass (llvmpipe compiles its shaders at the first use of each
// state), the check that it drew, the timed passes, and `failed` asked last.
template <class Pass, class Failed>
void TimePasses(benchmark::State& state, int items, Pass pass, Failed failed, const char* why)
{
    pass();
    if (!RequireLit(state))
        return;
    for (auto _ : state) pass();
    if (BenchRequire(state, failed() || glGetError() != GL_NO_ERROR, why))
        state.SetItemsProcessed(state.iterations() * items);
}

// A 64 x 64 ARGB sprite image and its surface.
struct SpriteTexture {
    SpriteTexture() : image(dds::Image(64, 64, 1, dds::MaskFormats()[7], 5))
    {
        surface = new HyTextureSurface(image.data(), 0, image.size());
        const _NNS_TEXINFO* info = surface->m_unit ? surface->m_unit->_getTexInfo() : nullptr;
        if (surface->IsFailed() || !info)
            return;
        name = info->texture;
    }
    ~SpriteTexture() { Framework::Drop(surface); }
    std::vector<uint8_t> image;
    HyTextureSurface* surface = nullptr;
    GLuint name = 0;
};

// The framework, the sprite texture and the sprites, handed to `body`.
template <class Body> void WithSprites(benchmark::State& state, Body body)
{
    WithFramework(state, [&](Framework& fw) {
        SpriteTexture texture;
        if (BenchRequire(state, texture.name == 0, "no sprite texture"))
            body(fw, texture, Sprites());
    });
}

// range(0): quads handed to the primitive entry per vertex call (1 or all 500).
void BM_HyPrimitiveSprites500Drawn(benchmark::State& state)
{
    WithSprites(state, [&](Framework& fw, const SpriteTexture& texture, const std::vector<KfTextureVertex>& v) {
        const int perCall = int(state.range(0));
        bool drawn = true;
        auto frame = [&] {
            ClearFrame();
            HyPrimitiveBegin();
            HyPrimitiveSetType(KF_PRIMITIVE_TEXTURE_2D, 1);
            HyPrimitiveSetTextureSurface(texture.surface);
            HyPrimitiveSetBlendMode(KfBlendMode(1));
            for (int q = 0; q < kSprites; q += perCall)
                HyPrimitiveSetTextureVertex(&v[size_t(q) * 4], 4 * perCall, 4);
            HyPrimitiveEnd();
            drawn &= fw.env->Render(1) == 1;
            glFinish();
            fw.NextFrame();
        };
        TimePasses(state, kSprites, frame, [&] { return !drawn; }, "Render failed or GL error");
    });
}
BENCHMARK(BM_HyPrimitiveSprites500Drawn)->Arg(1)->Arg(kSprites)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GlSprites500(benchmark::State& state)
{
    WithSprites(state, [&](Framework&, const SpriteTexture& texture, const std::vector<KfTextureVertex>& v) {
        auto frame = [&] {
            ClearFrame();
            PlainSpriteState(texture.name);
            PlainQuads(v.data(), kSprites);
            glFinish();
        };
        TimePasses(state, kSprites, frame, [] { return false; }, "GL error");
    });
}
BENCHMARK(BM_GlSprites500)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- Unicode text through the glyph cache ----

// 300 characters in five frames of 60: the cache's 128 cells keep a glyph until it
// has gone unused over two refreshes, so a frame can bring in at most 64 new ones.
constexpr int kChars = 300, kPerFrame = 60, kFrames = kChars / kPerFrame;
constexpr int kCell = 16;

// Latin-1, Latin Extended-A, Cyrillic and Greek capitals: 300 codes DejaVu Sans draws.
std::vector<uint16_t> UnicodeCodes()
{
    std::vector<uint16_t> codes;
    for (uint16_t c = 0xA1; c <= 0x17F; c++) codes.push_back(c);
    for (uint16_t c = 0x410; c <= 0x44F; c++) codes.push_back(c);
    for (uint16_t c = 0x391; codes.size() < size_t(kChars); c++)
        if (c != 0x3A2)
            codes.push_back(c);
    return codes;
}

// Where character i of a frame is drawn: 20 to a row of 16 x 20 pixels.
float TextX(int i) { return float(16 + (i % 20) * kCell); }
float TextY(int i) { return float(16 + (i / 20) * 20); }

// The framework and the 300 characters' glyphs rendered by FreeType, handed to `body`.
template <class Body> void WithGlyphs(benchmark::State& state, Body body)
{
    FreeTypeFont ft(kFtDejaVuSans, 14, kCell, kCell);
    if (!BenchRequire(state, !ft.ok(), "no DejaVu Sans or IPA Gothic"))
        return;
    const std::vector<uint16_t> codes = UnicodeCodes();
    WithFramework(state, [&](Framework& fw) { body(fw, ft, codes); });
}

void BM_HyFontUnicode300Drawn(benchmark::State& state)
{
    WithGlyphs(state, [&](Framework& fw, const FreeTypeFont& ft, const std::vector<uint16_t>& codes) {
        FtBytes glyphs, directory;
        ft.Unicode(17, codes, 64, &glyphs, &directory);
        HyFont* font = new HyFont(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        if (BenchRequire(state,
                    font->LoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()) != 1 ||
                        font->MakeSjisTexture() != 1,
                    "font not made")) {
            font->Color(7);
            bool placed = true, uploaded = true, drawn = true;
            int misses = 0;
            auto frames = [&](bool countMisses) {
                for (int f = 0; f < kFrames; f++) {
                    const uint16_t* frame = &codes[size_t(f) * kPerFrame];
                    ClearFrame();
                    for (int i = 0; i < kPerFrame; i++) {
                        if (countMisses)
                            misses += font->GetFont(frame[i], 1) < 0;
                        placed &= font->RegUChar(frame[i]) >= 0;
                    }
                    font->StartDraw();
                    for (int i = 0; i < kPerFrame; i++)
                        font->UcodeSetTextureVertexS(frame[i], 0, kCell, TextX(i), TextY(i), -1, 0xFFFFFFFF, 1, 1);
                    font->EndDraw();
                    uploaded &= font->ReLoadFontTexture() == 1;
                    drawn &= fw.env->Render(1) == 1;
                    font->RefreshFontHash();
                    fw.NextFrame();
                }
                glFinish();
            };
            // The first pass also leaves the cache full, as it is at every later one.
            // Last, a counted pass: every glyph new to the cache and placed, the cache
            // uploaded in every frame.
            TimePasses(
                state, kChars, [&] { frames(false); },
                [&] {
                    frames(true);
                    return misses != kChars || !placed || !uploaded || !drawn;
                },
                "a glyph found in the cache or not placed, a cache not uploaded, or a frame not drawn");
        }
        delete font;
    });
}
BENCHMARK(BM_HyFontUnicode300Drawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Cell t's place in a 128-cell, 8 x 16 cache texture, as the font lays it out.
void CellOrigin(int t, int* x, int* y)
{
    *x = HyFont::CacheColumn(t) * kCell;
    *y = HyFont::CacheRow(t) * kCell;
}

constexpr int kCacheW = 8 * kCell, kCacheH = 16 * kCell;

// Ready luminance-alpha texels of each code's cell: white, the coverage as alpha.
std::vector<std::vector<uint8_t>> ReadyCells(const FreeTypeFont& ft, const std::vector<uint16_t>& codes)
{
    std::vector<std::vector<uint8_t>> cells;
    for (uint16_t c : codes) {
        const FtCell coverage = ft.Cell(c);
        std::vector<uint8_t> la(coverage.size() * 2);
        for (size_t i = 0; i < coverage.size(); i++) la[2 * i] = 0xFF, la[2 * i + 1] = coverage[i];
        cells.push_back(la);
    }
    return cells;
}

// A blank cache-sized luminance-alpha texture, bound, with rows read byte-aligned.
GLuint BlankCacheTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::vector<uint8_t> blank(size_t(kCacheW) * kCacheH * 2, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8_ALPHA8, kCacheW, kCacheH, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 blank.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return texture;
}

// Quads of `count` characters, character k at place k % `perFrame` over cell k % 128.
std::vector<KfTextureVertex> CellQuads(int count, int perFrame)
{
    std::vector<KfTextureVertex> quads;
    for (int k = 0; k < count; k++) {
        const int i = k % perFrame;
        int cx, cy;
        CellOrigin(k % 128, &cx, &cy);
        const float x = TextX(i), y = TextY(i), x1 = x + kCell, y1 = y + kCell;
        const float ua = float(cx) / kCacheW, va = float(cy) / kCacheH;
        const float ub = float(cx + kCell) / kCacheW, vb = float(cy + kCell) / kCacheH;
        quads.push_back({x, y, 0, ua, va, 0xFFFFFFFF});
        quads.push_back({x1, y, 0, ub, va, 0xFFFFFFFF});
        quads.push_back({x, y1, 0, ua, vb, 0xFFFFFFFF});
        quads.push_back({x1, y1, 0, ub, vb, 0xFFFFFFFF});
    }
    return quads;
}

void BM_GlTexSubImageUnicode300(benchmark::State& state)
{
    WithGlyphs(state, [&](Framework&, const FreeTypeFont& ft, const std::vector<uint16_t>& codes) {
        const std::vector<std::vector<uint8_t>> cells = ReadyCells(ft, codes);
        const GLuint texture = BlankCacheTexture();
        // The frames' quads, each over its cell.
        const std::vector<KfTextureVertex> quads = CellQuads(kChars, kPerFrame);
        auto frames = [&] {
            for (int f = 0; f < kFrames; f++) {
                ClearFrame();
                PlainSpriteState(texture);
                for (int i = 0; i < kPerFrame; i++) {
                    const int k = f * kPerFrame + i;
                    int cx, cy;
                    CellOrigin(k % 128, &cx, &cy);
                    glTexSubImage2D(GL_TEXTURE_2D, 0, cx, cy, kCell, kCell, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                                    cells[size_t(k)].data());
                }
                PlainQuads(&quads[size_t(f) * kPerFrame * 4], kPerFrame);
            }
            glFinish();
        };
        TimePasses(state, kChars, frames, [] { return false; }, "GL error");
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glDeleteTextures(1, &texture);
    });
}
BENCHMARK(BM_GlTexSubImageUnicode300)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- text already in the glyph cache ----

// 120 glyphs fill the cache without evicting one another (at most four codes to a
// bucket); the frame's 300 characters cycle through them, 20 to a row.
constexpr int kCachedGlyphs = 120;

void BM_HyFontCached300Drawn(benchmark::State& state)
{
    WithGlyphs(state, [&](Framework& fw, const FreeTypeFont& ft, const std::vector<uint16_t>& codes) {
        FtBytes glyphs, directory;
        ft.Unicode(17, codes, 64, &glyphs, &directory);
        HyFont* font = new HyFont(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        if (BenchRequire(state,
                    font->LoadUnicode(glyphs.data(), glyphs.size(), directory.data(), directory.size()) != 1 ||
                        font->MakeSjisTexture() != 1,
                    "font not made")) {
            font->Color(7);
            bool placed = true, drawn = true;
            int uploads = 0;
            auto frame = [&] {
                ClearFrame();
                for (int k = 0; k < kChars; k++) placed &= font->RegUChar(codes[size_t(k % kCachedGlyphs)]) >= 0;
                font->StartDraw();
                for (int k = 0; k < kChars; k++)
                    font->UcodeSetTextureVertexS(codes[size_t(k % kCachedGlyphs)], 0, kCell, TextX(k), TextY(k), -1,
                                                 0xFFFFFFFF, 1, 1);
                font->EndDraw();
                uploads += font->ReLoadFontTexture();
                drawn &= fw.env->Render(1) == 1;
                font->RefreshFontHash();
                fw.NextFrame();
                glFinish();
            };
            // The first pass registers the glyphs and uploads them; the timed ones find
            // every glyph and upload nothing.
            TimePasses(
                state, kChars, frame, [&] { return uploads != 1 || !placed || !drawn; },
                "a glyph not placed, the cache uploaded again, or a frame not drawn");
        }
        delete font;
    });
}
BENCHMARK(BM_HyFontCached300Drawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GlCached300(benchmark::State& state)
{
    WithGlyphs(state, [&](Framework&, const FreeTypeFont& ft, const std::vector<uint16_t>& codes) {
        const std::vector<std::vector<uint8_t>> cells = ReadyCells(ft, codes);
        const GLuint texture = BlankCacheTexture();
        for (int t = 0; t < kCachedGlyphs; t++) {
            int cx, cy;
            CellOrigin(t, &cx, &cy);
            glTexSubImage2D(GL_TEXTURE_2D, 0, cx, cy, kCell, kCell, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                            cells[size_t(t)].data());
        }
        // Character k over cell k % 120, placed as the font's frame places it.
        std::vector<KfTextureVertex> quads = CellQuads(kChars, kChars);
        for (int k = kCachedGlyphs; k < kChars; k++)
            for (int c = 0; c < 4; c++) {
                const KfTextureVertex& from = quads[size_t(k % kCachedGlyphs) * 4 + size_t(c)];
                KfTextureVertex& to = quads[size_t(k) * 4 + size_t(c)];
                to.u = from.u;
                to.v = from.v;
            }
        auto frame = [&] {
            ClearFrame();
            PlainSpriteState(texture);
            PlainQuads(quads.data(), kChars);
            glFinish();
        };
        TimePasses(state, kChars, frame, [] { return false; }, "GL error");
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glDeleteTextures(1, &texture);
    });
}
BENCHMARK(BM_GlCached300)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
