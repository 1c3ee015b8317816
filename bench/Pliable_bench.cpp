// bench-libs: nnlib test_fixtures platform
//
// The processor-side skinning of a pliable object (10 000 vertices, 1 to 4
// influences, float positions and normals) beside the same blend written with glm
// (weighted mat4 x vec4); and a morph computation of 10 000 vertices under 4
// targets beside a plain loop over the same arrays. Compare each pair's
// vertices per second within one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "nnlib/DrawObj/nnPliable.h"
#include "nnlib/Morph/nnMorph.h"
#include "nnlib/nnMath.h"

namespace {

// Each benchmark builds its input from formulas before the timed loop, so both sides of a pair
// read identical numbers. Skinned owns the vertex streams and the matrix palette, in the library's
// layout and as glm copies; Morphed takes a one-influence Skinned as its base and adds the target
// streams. The library's side asks for a buffer size, initialises the buffer and then only
// recalculates inside the loop, while the glm and plain loops read the same vectors directly. Both
// fixtures hold pointers into themselves, so they are built in place and must not be copied or
// moved.
constexpr int kVertices = 10000;
constexpr int kMatrices = 16;
constexpr int kTargets = 4;

// A skinned list of float positions and normals with n influences a vertex.
struct Skinned {
    std::vector<float> pos, nrm;
    std::vector<uint8_t> idx, wgt;
    std::vector<uint16_t> ids;
    // object points to entry, entry to desc, desc to arrays, and arrays into the vectors above, so
    // those vectors must not grow once the constructor has taken their data().
    NNS_VTXARRAY_GL arrays[4];
    NNS_VTXLIST_GL_DESC desc{};
    NNS_VTXLISTPTR entry{};
    NNS_OBJECT object{};
    std::vector<NNS_MATRIX> palette;
    std::vector<glm::mat4> gpalette, gnormal;
    int n;

    explicit Skinned(int influences) : n(influences)
    {
        for (int v = 0; v < kVertices; ++v) {
            pos.insert(pos.end(), {std::sin(float(v)), std::cos(float(v)), 0.001f * float(v)});
            nrm.insert(nrm.end(), {0.0f, std::sin(float(v)), std::cos(float(v))});
            // The steps 0, 5, 10 and 15 stay distinct modulo 16, so a vertex never names one
            // matrix twice: vertex 3 with four influences gets 3, 8, 13 and 2.
            for (int k = 0; k < n; ++k)
                idx.push_back(uint8_t((v + 5 * k) % kMatrices));
            // The last influence has no stored weight: it takes what the others leave of 1. With n
            // = 4 the three stored bytes are 50 each and the last share is 105/255; with n = 1
            // nothing is stored.
            for (int k = 0; k < n - 1; ++k)
                wgt.push_back(uint8_t(200 / n));
        }
        for (int i = 0; i < kMatrices; ++i)
            ids.push_back(uint16_t(i));
        // a counts the arrays in use. The weight array and its format flag hang on the same n > 1
        // test, so arrayCount and format have to change together.
        int a = 0;
        arrays[a++] = {NND_VTXFMT_POSITION, 3, 0x1406, 12, pos.data()};
        arrays[a++] = {NND_VTXFMT_NORMAL, 3, 0x1406, 12, nrm.data()};
        arrays[a++] = {NND_VTXFMT_MTXINDEX, n, 0x1401, n, idx.data()};
        if (n > 1)
            arrays[a++] = {NND_VTXFMT_WEIGHT, n - 1, 0x1401, n - 1, wgt.data()};
        desc.format = NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL | NND_VTXFMT_MTXINDEX | (n > 1 ? NND_VTXFMT_WEIGHT : 0);
        desc.vertexCount = kVertices;
        desc.arrayCount = a;
        desc.arrays = arrays;
        desc.matrixIdCount = kMatrices;
        desc.matrixIds = ids.data();
        entry = {NND_VTXLIST_GL, {&desc}};
        object.vtxListCount = 1;
        object.vtxLists = &entry;
        object.version = 3;
        for (int i = 0; i < kMatrices; ++i) {
            NNS_MATRIX m;
            nnMakeTranslateMatrix(&m, float(i), 0.5f, -1.0f);
            nnRotateXYZMatrix(&m, &m, 1000 * i, 300, -700 * i);
            palette.push_back(m);
            const glm::mat4 g = glm::make_mat4(m.m);
            gpalette.push_back(g);
            // For a rotation with a translation the inverse transpose has the same upper 3 x 3 as
            // the matrix itself. The translation ends up in the fourth row, which reaches only w,
            // and BM_GlmBlend drops w.
            gnormal.push_back(glm::transpose(glm::inverse(g)));
        }
    }
};

void BM_PliableBlend(benchmark::State& state)
{
    Skinned s(int(state.range(0)));
    // The size query, the initialisation and the calculation take the same flags, and the first
    // two stay outside the loop so that only the blend is timed.
    std::vector<uint8_t> buf(size_t(nnCalcPliableObjectBufferSize(&s.object, 0)));
    nnInitPliableObject(buf.data(), &s.object, 0);
    auto* p = reinterpret_cast<NNS_PLIABLEOBJ*>(buf.data());
    for (auto _ : state) {
        nnCalcPliableObject(p, s.palette.data(), 0);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_PliableBlend)->DenseRange(1, 4);

void BM_GlmBlend(benchmark::State& state)
{
    Skinned s(int(state.range(0)));
    std::vector<glm::vec3> outPos(kVertices), outNrm(kVertices);
    const int n = s.n;
    for (auto _ : state) {
        for (int v = 0; v < kVertices; ++v) {
            const glm::vec4 p(s.pos[3 * v], s.pos[3 * v + 1], s.pos[3 * v + 2], 1.0f);
            // w is 0 here and 1 for the position, so the translation moves positions but not
            // normals.
            const glm::vec4 nv(s.nrm[3 * v], s.nrm[3 * v + 1], s.nrm[3 * v + 2], 0.0f);
            glm::vec4 ap(0.0f), an(0.0f);
            float rest = 1.0f;
            for (int k = 0; k < n; ++k) {
                // Weights advance by n - 1 a vertex and indices by n. The last influence uses
                // rest, which brings the sum to 1 within rounding and keeps n = 1 from reading the
                // empty wgt.
                const float w = k < n - 1 ? float(s.wgt[size_t(v * (n - 1) + k)]) / 255.0f : rest;
                rest -= w;
                const int j = s.idx[size_t(v * n + k)];
                ap += w * (s.gpalette[size_t(j)] * p);
                an += w * (s.gnormal[size_t(j)] * nv);
            }
            outPos[size_t(v)] = glm::vec3(ap);
            outNrm[size_t(v)] = glm::vec3(an);
        }
        benchmark::DoNotOptimize(outPos.data());
        benchmark::DoNotOptimize(outNrm.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_GlmBlend)->DenseRange(1, 4);

// Four targets of target positions and normals over one list.
struct Morphed {
    Skinned base{1};
    std::vector<std::vector<float>> tpos, tnrm;
    std::vector<NNS_MORPH_VTXARRAY> arrays;
    std::vector<NNS_MORPH_VTXLIST_DESC> descs;
    std::vector<NNS_MORPH_VTXLISTPTR> lists;
    std::vector<NNS_MORPHTARGET> targets;
    NNS_MORPHTARGETLIST list{};
    float weights[kTargets] = {0.25f, 0.5f, -0.125f, 0.75f};
    // The outer vectors get their full size here because the loop below stores addresses of their
    // elements; growing them later would leave those addresses dangling.
    Morphed() : tpos(kTargets), tnrm(kTargets), arrays(2 * kTargets), descs(kTargets), lists(kTargets), targets(kTargets)
    {
        for (int t = 0; t < kTargets; ++t) {
            for (int i = 0; i < 3 * kVertices; ++i) {
                tpos[size_t(t)].push_back(base.pos[size_t(i)] + 0.1f * float(t + 1));
                tnrm[size_t(t)].push_back(base.nrm[size_t(i)] * 0.5f);
            }
            arrays[size_t(2 * t)] = {NND_VTXFMT_POSITION, {}, tpos[size_t(t)].data()};
            arrays[size_t(2 * t + 1)] = {NND_VTXFMT_NORMAL, {}, tnrm[size_t(t)].data()};
            // Each target owns two neighbouring entries of arrays, position then normal: target 3
            // uses entries 6 and 7.
            descs[size_t(t)] = {NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL, 0, 2, &arrays[size_t(2 * t)]};
            lists[size_t(t)] = {NND_MORPH_CHANGES_LIST, &descs[size_t(t)]};
            targets[size_t(t)] = {0, &lists[size_t(t)]};
        }
        list = {kTargets, targets.data()};
    }
};

void BM_MorphCompute(benchmark::State& state)
{
    Morphed m;
    const uint32_t flags = NND_MORPH_POSITION | NND_MORPH_NORMAL;
    // The size comes in bytes and the vector holds four-byte words, so the division is rounded up
    // by the extra word: 10 bytes give 3 words, 12 give 4.
    std::vector<uint32_t> buf(size_t(nnCalcMorphObjectBufferSize(&m.base.object, &m.list, flags)) / 4 + 1);
    nnInitMorphObject(buf.data(), &m.base.object, &m.list, flags);
    auto* o = reinterpret_cast<NNS_OBJECT*>(buf.data());
    for (auto _ : state) {
        nnCalcMorphObject(o, &m.base.object, &m.list, m.weights, flags);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_MorphCompute);

void BM_MorphPlainLoop(benchmark::State& state)
{
    Morphed m;
    std::vector<float> pos(3 * kVertices), nrm(3 * kVertices);
    for (auto _ : state) {
        // Starting again from the base each iteration keeps the morph from piling up across
        // iterations; the two copies are part of the timed work.
        pos = m.base.pos;
        nrm = m.base.nrm;
        for (int t = 0; t < kTargets; ++t) {
            const float w = m.weights[t];
            for (size_t i = 0; i < pos.size(); ++i) {
                // Differences are taken from the base, not from the running sum, so the order of
                // the targets matters only to rounding. With these weights every position
                // coordinate moves by 0.1 * (0.25 + 1 - 0.375 + 3) = 0.3875, and the normals end
                // at 0.3125 of the base.
                pos[i] += (m.tpos[size_t(t)][i] - m.base.pos[i]) * w;
                nrm[i] += (m.tnrm[size_t(t)][i] - m.base.nrm[i]) * w;
            }
        }
        benchmark::DoNotOptimize(pos.data());
        benchmark::DoNotOptimize(nrm.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVertices);
}
BENCHMARK(BM_MorphPlainLoop);

} // namespace
