// bench-libs: nn mistrel graphics system kf_varn string task hsl board nnlib platform test_fixtures
//
// The primitive spangle's particle building (queue, state set-up, processor-side
// quads through the renderer's GL table) against a plain loop writing the same
// vertices, and a 200-cell cell-sprite draw against a plain loop writing its quads;
// GL entries are quiet, so both sides measure the processor's work. Compare the
// ratios of each pair, never absolute times (the programs may run under emulation).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "nn/SpkCellSprite.h"
#include "nn/SpkEnv.h"
#include "nn/SpkEssence.h"
#include "nn/SpkEssenceTexture.h"
#include "nn/SpkPrimitive.h"
#include "nnlib/Texture/nnTexList.h"
#include "tests/fixtures/DblkOneCast.h"
#include "tests/fixtures/NnQuietGl.h"

namespace {

constexpr int kParticles = 1000;
constexpr int kCells = 200;

_NNS_TEXINFO gEntry = {1, {}};
_NNS_TEXLIST gList = {1, &gEntry};

void StartLayer()
{
    static bool started = [] {
        static std::vector<unsigned char> block(4u << 20);
        SpkInitCorvennaSystem(block.data(), unsigned(block.size()));
        NnQuietGlProjection();
        _gpCurrentEnv->m_screenWidth = 640;
        _gpCurrentEnv->m_screenHeight = 480;
        SpkMatrixUnit(&_gpCurrentEnv->m_projection);
        SpMatrix unit;
        SpkMatrixUnit(&unit);
        _gpCurrentEnv->SetCurrentMatrix(&unit);
        return true;
    }();
    (void)started;
}

std::vector<_spkPrimitiveParticle> Particles()
{
    std::vector<_spkPrimitiveParticle> p(kParticles);
    for (int i = 0; i < kParticles; ++i)
        p[i] = {float(i % 40), float(i / 40), -10.0f, 0xFFFFFFFFu, 1.0f, 2.0f, 0, 0, 1, 1, i * 97};
    return p;
}

void BM_SpanglePrimitiveParticles(benchmark::State& state)
{
    StartLayer();
    // The layer's DDS essence lent a list, as the game lends framework lists.
    SpkEssenceTextureDDS texture;
    texture.m_tag = SPK_TAG_ESSENCE_TEXTURE;
    texture.m_texList = &gList;
    auto* spangle = static_cast<SpkSpanglePrimitive*>(SpkNNSpanglePrimitive::SetUp());
    spangle->AttachResource(&texture);
    spangle->m_drawFlags = SPK_DRAW_NO_LEAF;
    std::vector<_spkPrimitiveParticle> p = Particles();
    _spkPrimEntryParticle entry = {p.data(), kParticles};
    for (auto _ : state) {
        spangle->DrawPrimitiveEntry(SPK_PRIM_ENTRY_PARTICLE, &entry);
        spangle->ServerDraw(0);
    }
    delete spangle;
    texture.m_texList = nullptr; // not the essence's to release
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_SpanglePrimitiveParticles);

// The same quads with the same arithmetic, written straight into an array.
void BM_PlainParticleLoop(benchmark::State& state)
{
    std::vector<_spkPrimitiveParticle> p = Particles();
    std::vector<_spkPrimitivePolygon> out(kParticles * 4);
    SpMatrix m;
    SpkMatrixUnit(&m);
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i) {
            const _spkPrimitiveParticle& q = p[i];
            const float cx = m.m[0] * q.x + m.m[4] * q.y + m.m[8] * q.z + m.m[12];
            const float cy = m.m[1] * q.x + m.m[5] * q.y + m.m[9] * q.z + m.m[13];
            const float cz = m.m[2] * q.x + m.m[6] * q.y + m.m[10] * q.z + m.m[14];
            const float r = float(q.rotation) * (6.2831853f / 65536.0f);
            const float s = std::sin(r), k = std::cos(r);
            const float hw = q.width * 0.5f, hh = q.height * 0.5f;
            const float a = hh * s + hw * k, b = k * hh - s * hw, d = hw * k - hh * s, e = s * hw + k * hh;
            _spkPrimitivePolygon* v = &out[size_t(i) * 4];
            v[0] = {cx - a, cy + b, cz, q.color, q.ua, q.va};
            v[1] = {cx - d, cy - e, cz, q.color, q.ua, q.vb};
            v[2] = {cx + a, cy - b, cz, q.color, q.ub, q.vb};
            v[3] = {cx + d, cy + e, cz, q.color, q.ub, q.va};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainParticleLoop);

struct Cells {
    Dblk::Block scene = Dblk::WriteScene(Make());
    Dblk::Block crops = Dblk::WriteTexCrops(Dblk::CropLists({{0, 0.0f, 0.0f, 1.0f, 1.0f}}));

    static Dblk::Scene Make()
    {
        Dblk::Family f;
        for (int i = 0; i < kCells; ++i) {
            Dblk::Cast c;
            c.id = i;
            c.x = float(i % 20) * 30;
            c.y = float(i / 20) * 30;
            c.faceId = i;
            c.next = i + 1 < kCells ? i + 1 : -1;
            f.casts.push_back(c);
            Dblk::Face face;
            face.faceId = i;
            face.width = 24;
            face.height = 24;
            face.cropList = 0;
            face.crop = 0;
            f.faces.push_back(face);
        }
        Dblk::Scene s;
        s.families.push_back(f);
        Dblk::Bank b;
        for (int i = 0; i < kCells; ++i) {
            Dblk::Motion m;
            m.id = i;
            b.motions.push_back(m);
        }
        s.banks.push_back(b);
        return s;
    }
};

void BM_CellSpriteSpangleDraw(benchmark::State& state)
{
    StartLayer();
    static Cells cells;
    CellSprite::CScene scene(cells.scene.Ptr(), cells.scene.Size());
    CCsTextureCropsSP crops(cells.crops.Ptr(), cells.crops.Size());
    crops.SetTexture(&gList);
    CCsPlayerNN player;
    player.Initialize(&crops, &scene, 1, 1.0f, 5000);
    player.CalcScene(true);
    SpMatrix world;
    SpkMatrixUnit(&world);
    int shown = 0;
    for (int i = 0; i < player.GetQueueCount(); ++i)
        shown += player.GetDrawQueue(i)->used && player.GetDrawQueue(i)->shown;
    if (shown != kCells)
        state.SkipWithError("the scene does not show every cell");
    for (auto _ : state)
        benchmark::DoNotOptimize(player.Draw(&world));
    state.SetItemsProcessed(state.iterations() * shown);
}
BENCHMARK(BM_CellSpriteSpangleDraw);

// The same queue's quads turned into eye-space strips by a plain loop.
void BM_PlainCellQuadLoop(benchmark::State& state)
{
    StartLayer();
    static Cells cells;
    CellSprite::CScene scene(cells.scene.Ptr(), cells.scene.Size());
    CCsTextureCropsSP crops(cells.crops.Ptr(), cells.crops.Size());
    CCsPlayerNN player;
    player.Initialize(&crops, &scene, 1, 1.0f, 5000);
    player.CalcScene(true);
    const int n = player.GetQueueCount();
    std::vector<float> out(size_t(n) * 4 * 3);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const CellSprite::TDRAWQUEUE* e = player.GetDrawQueue(i);
            const int order[4] = {0, 2, 1, 3};
            for (int k = 0; k < 4; ++k) {
                float p[3];
                _spkUnprojectPixel(_gpCurrentEnv, e->corners[order[k]].x, e->corners[order[k]].y, p);
                float* o = &out[(size_t(i) * 4 + k) * 3];
                o[0] = p[0], o[1] = p[1], o[2] = p[2];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainCellQuadLoop);

} // namespace
