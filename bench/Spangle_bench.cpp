// bench-libs: nn mistrel graphics system kf_varn string task hsl board nnlib platform
//
// The spangle layer's sort manager against std::sort of the same keys, and three
// math-facade operations against glm, each pair in one run: compare the ratios,
// never the absolute times (the programs may run under emulation).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "nn/SpkCamera.h"
#include "nn/SpkMath.h"
#include "nn/SpkSortManager.h"
#include "nn/SpkSpangleBase.h"

namespace {

// Both the number of spangles attached per pass and the count the manager is built with, so the
// two stay in step.
constexpr int kSpangles = 4096;

class Still : public SpkSpangleBase {
public:
    // This pair hides whatever operators the base declares and uses the global heap. StdSort can
    // therefore build a scene without having called StartLayer.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* p) { ::operator delete(p); }
    int AttachResource(SpkEssenceBase*) override { return 1; }
    float GetZDistanceToCamera(SpkCamera*) override { return depth; }
    void ServerDraw(unsigned char pass) override { benchmark::DoNotOptimize(drawn += pass); }
    float depth = 0.0f;
    int drawn = 0;
};

// The two arrays run in parallel: keys[i] is the depth of spangles[i], so both sorts get the same
// input in the same order.
struct Scene {
    std::vector<std::unique_ptr<Still>> spangles;
    std::vector<float> keys;
};

void StartLayer()
{
    // The static initialiser runs once however often the benches call this, and the 4 MiB block is
    // static because the layer keeps running after the lambda returns.
    static bool started = [] {
        static std::vector<unsigned char> block(4u << 20);
        SpkInitCorvennaSystem(block.data(), unsigned(block.size()));
        return true;
    }();
    (void)started;
}

// equal: every spangle at one depth; otherwise uniform random depths. Every third
// spangle is translucent, so both walks have work.
const Scene& MakeScene(bool equal)
{
    // Slot 0 holds random depths and slot 1 equal ones. Each is filled on first use, then shared
    // by the benches that ask for it.
    static Scene scenes[2];
    Scene& s = scenes[equal ? 1 : 0];
    if (s.spangles.empty()) {
        // The fixed seed repeats the same depths from run to run.
        std::mt19937 rng(4);
        std::uniform_real_distribution<float> depth(1.0f, 5000.0f);
        for (int i = 0; i < kSpangles; ++i) {
            auto sp = std::make_unique<Still>();
            sp->depth = equal ? 100.0f : depth(rng);
            // Of 4096 spangles, indices 0, 3 up to 4095 are translucent: 1366 against 2730 opaque.
            sp->m_drawFlags = i % 3 == 0 ? SPK_DRAW_TRANSLUCENT : 0;
            // The key is read before the move below, which leaves sp null.
            s.keys.push_back(sp->depth);
            s.spangles.push_back(std::move(sp));
        }
    }
    return s;
}

// Attaching, sorting and releasing are all timed, and the two draw walks too when walks is
// nonzero. The manager and camera are made outside the loop.
void SortAndDraw(benchmark::State& state, bool equal, int walks)
{
    StartLayer();
    const Scene& scene = MakeScene(equal);
    SpkSpangleSortManager* manager = new SpkSpangleSortManager(kSpangles);
    SpkCamera* camera = new SpkCamera;
    for (auto _ : state) {
        // The manager gets bare pointers; the scene's unique_ptrs keep ownership.
        for (const auto& s : scene.spangles) manager->AttachSpangle(s.get());
        manager->Sort(camera);
        if (walks) {
            // Scene depths lie between 1 and 5000, so 1e9 is beyond them all and -2 below them
            // all.
            manager->DrawOpaque(1e9f, 1);
            manager->DrawTranslucent(-2.0f, 0);
        }
        // The next pass attaches all 4096 again, so this has to come last in every pass.
        manager->Release();
    }
    delete camera;
    delete manager;
}

void StdSort(benchmark::State& state, bool equal)
{
    const Scene& scene = MakeScene(equal);
    std::vector<float> keys;
    for (auto _ : state) {
        // Restores the unsorted order, as otherwise later passes would sort sorted data. The copy
        // is timed, but reuses its storage after the first pass.
        keys = scene.keys;
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}

void BM_SortRandom(benchmark::State& s) { SortAndDraw(s, false, 0); }
// Set against BM_SortRandom, the extra time is the cost of the two walks.
void BM_SortAndDrawRandom(benchmark::State& s) { SortAndDraw(s, false, 1); }
void BM_StdSortRandom(benchmark::State& s) { StdSort(s, false); }
void BM_SortEqual(benchmark::State& s) { SortAndDraw(s, true, 0); }
void BM_SortAndDrawEqual(benchmark::State& s) { SortAndDraw(s, true, 1); }
void BM_StdSortEqual(benchmark::State& s) { StdSort(s, true); }
BENCHMARK(BM_SortRandom);
BENCHMARK(BM_SortAndDrawRandom);
BENCHMARK(BM_StdSortRandom);
BENCHMARK(BM_SortEqual);
BENCHMARK(BM_SortAndDrawEqual);
BENCHMARK(BM_StdSortEqual);

// Must stay a power of two, since the benches wrap with a mask: (255 + 1) & 255 is 0.
constexpr int kRing = 256;

// Entry i of each Spk array holds the same values as entry i of its glm partner.
struct MathInputs {
    std::vector<SpMatrix> m;
    std::vector<glm::mat4> gm;
    std::vector<SpQuaternion> q;
    std::vector<glm::quat> gq;
    std::vector<SpVector> v;
    std::vector<glm::vec3> gv;
};

const MathInputs& Math()
{
    // Built on the first call, which each bench makes before its timed loop.
    static const MathInputs in = [] {
        MathInputs d;
        for (int i = 0; i < kRing; ++i) {
            SpMatrix m;
            SpkMatrixUnit(&m);
            SpkMatrixRotateXYZ(&m, i * 97, i * 311, i * 701);
            SpkMatrixTranslateXYZ(&m, i * 0.5f, -i * 0.25f, 3.0f);
            d.m.push_back(m);
            glm::mat4 g;
            // Copies the 16 floats in storage order without transposing, relying on glm keeping a
            // mat4 contiguous.
            std::copy(m.m, m.m + 16, &g[0][0]);
            d.gm.push_back(g);
            // The axis has a fixed x of 1 and z of 2, so its length is never zero.
            const glm::quat gq = glm::angleAxis(i * 0.02f, glm::normalize(glm::vec3(1.0f, i * 0.1f, 2.0f)));
            d.gq.push_back(gq);
            SpQuaternion q;
            SpkQuaternionCreate(&q, gq.x, gq.y, gq.z, gq.w);
            d.q.push_back(q);
            SpVector v;
            // No vector is zero: entry 0 is (0.5, 2, 0) and later ones have a positive z.
            v.x = std::sin(i * 0.1f) * 3.0f + 0.5f;
            v.y = std::cos(i * 0.3f) * 2.0f;
            v.z = i * 0.01f;
            v.w = 1.0f;
            d.v.push_back(v);
            d.gv.emplace_back(v.x, v.y, v.z);
        }
        return d;
    }();
    return in;
}

void BM_SpkMatrixMul(benchmark::State& state)
{
    const MathInputs& d = Math();
    SpMatrix out;
    int i = 0;
    for (auto _ : state) {
        // Multiplies neighbours, with entry 255 paired with entry 0. Results are not fed back, so
        // values cannot grow.
        SpkMatrixMul(&out, &d.m[i], &d.m[(i + 1) & (kRing - 1)]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
void BM_GlmMatrixMul(benchmark::State& state)
{
    const MathInputs& d = Math();
    int i = 0;
    for (auto _ : state) {
        glm::mat4 out = d.gm[i] * d.gm[(i + 1) & (kRing - 1)];
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
void BM_SpkQuaternionToMatrix(benchmark::State& state)
{
    const MathInputs& d = Math();
    SpMatrix out;
    int i = 0;
    for (auto _ : state) {
        SpkQuaternionQuaternionToMatrix(&out, &d.q[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
void BM_GlmQuaternionToMatrix(benchmark::State& state)
{
    const MathInputs& d = Math();
    int i = 0;
    for (auto _ : state) {
        glm::mat4 out = glm::mat4_cast(d.gq[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
void BM_SpkVectorNormalize(benchmark::State& state)
{
    const MathInputs& d = Math();
    SpVector out;
    int i = 0;
    for (auto _ : state) {
        // This copy is timed, while the glm bench reads its input in place.
        SpVector in = d.v[i];
        SpkVectorNormalize(&out, &in);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
void BM_GlmVectorNormalize(benchmark::State& state)
{
    const MathInputs& d = Math();
    int i = 0;
    for (auto _ : state) {
        glm::vec3 out = glm::normalize(d.gv[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
// Benches run in registration order by default, which keeps each pair side by side.
BENCHMARK(BM_SpkMatrixMul);
BENCHMARK(BM_GlmMatrixMul);
BENCHMARK(BM_SpkQuaternionToMatrix);
BENCHMARK(BM_GlmQuaternionToMatrix);
BENCHMARK(BM_SpkVectorNormalize);
BENCHMARK(BM_GlmVectorNormalize);

} // namespace
