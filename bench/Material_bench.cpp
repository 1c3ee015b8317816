// bench-libs: nnlib test_fixtures platform
//
// The material step over a frame of 200 mesh sets whose materials come in runs and
// share colour and logic blocks, beside the same frame with the cache defeated (a
// pass field on every mesh set, so everything is resent): compare the two ns per
// mesh set within one run. GL calls go to a table that only counts them; the
// counters report GL calls per frame. nnPutLightSettings with eight lights of mixed
// kinds is timed with its GL calls per send.
#include <benchmark/benchmark.h>

#include <vector>

#include "nnlib/Light/nnLight.h"
#include "nnlib/Material/nnMaterialStep.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "nnlib/nnGL.h"
#include "tests/fixtures/NnGlCounter.h"

namespace {

const NnGlTable kCounting = NnMakeCountingGlTable();

constexpr int kMeshSets = 200;
constexpr int kMaterials = 40;

struct Scene {
    NNS_MATERIAL_COLOR colors[4]{};
    NNS_MATERIAL_LOGIC logics[2]{};
    NNS_TEXTURE_GL_DESC textures[kMaterials][2]{};
    NNS_MATERIAL_GL_DESC descs[kMaterials]{};
    NNS_MATERIALPTR list[kMaterials]{};
    std::vector<int32_t> meshMaterial;  // runs of five mesh sets per material

    Scene()
    {
        for (int i = 0; i < kMaterials; ++i) {
            for (NNS_TEXTURE_GL_DESC& t : textures[i]) {
                t.texIndex = i % 4;
                t.envMode = GL_MODULATE;
                t.wrapS = t.wrapT = GL_REPEAT;
            }
            descs[i] = {uint32_t(i % 2), 0, &colors[i % 4], nullptr, &logics[i % 2], 2,
                        textures[i]};
            list[i] = {NND_MATERIAL_GL, {&descs[i]}};
        }
        for (int m = 0; m < kMeshSets; ++m)
            meshMaterial.push_back(m / 5);
    }
};

void Frame(const Scene& s, NNS_MATERIALPTR* list, int32_t pass)
{
    NNS_DRAWCALLBACK_VAL val{};
    val.prevMaterial = -1;
    val.prevVtxList = -1;
    for (int m = 0; m < kMeshSets; ++m) {
        val.material = s.meshMaterial[size_t(m)];
        val.vtxList = m;
        val.materialPtr = &list[val.material];
        val.pass = pass;
        nnPutMaterialCore(&val);
        val.prevMaterial = val.material;
        val.prevVtxList = val.vtxList;
    }
}

void MaterialStep(benchmark::State& state, int32_t pass)
{
    Scene scene;
    alignas(8) static uint8_t texBuffer[8 + 4 * 16];
    _NNS_TEXLIST* texList;
    nnSetUpTexlist(&texList, 4, texBuffer);
    nnSetTextureList(texList);
    nngGLExtensions.textureImageUnits = 32;
    nngGLExtensions.maxShininess = 128.0f;
    nnSetGlTable(&kCounting);
    nnResetTextureUnitCounts();
    NnGlCallCount() = 0;
    for (auto _ : state) {
        Frame(scene, scene.list, pass);
        benchmark::ClobberMemory();
    }
    state.counters["gl_calls_per_frame"] =
        benchmark::Counter(double(NnGlCallCount()) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kMeshSets);
    nnSetGlTable(nullptr);
    nnSetTextureList(nullptr);
}

void BM_MaterialStepCached(benchmark::State& state) { MaterialStep(state, 0); }
void BM_MaterialStepResendAll(benchmark::State& state) { MaterialStep(state, 1); }

void BM_PutLightSettings(benchmark::State& state)
{
    nnInitLight();
    nnSetLightMatrix(nullptr);
    const uint32_t kinds[8] = {1, 2, 4, 8, 16, 32, 0x10000, 2};
    for (uint32_t i = 0; i < 8; ++i) {
        nnSetLightType(i, kinds[i]);
        nnSetLightPosition(i, float(i), 1, 2);
        nnSetLightTarget(i, 0, 0, 0);
        nnSetLightAngle(i, 0x800, 0x1000);
        nnSetLightFallOff(i, 1, 10);
        nnSetLightSwitch(i, 1);
    }
    nnSetGlTable(&kCounting);
    NnGlCallCount() = 0;
    for (auto _ : state) {
        nnPutLightSettings();
        benchmark::ClobberMemory();
    }
    state.counters["gl_calls_per_send"] =
        benchmark::Counter(double(NnGlCallCount()) / double(state.iterations()));
    nnSetGlTable(nullptr);
}

} // namespace

BENCHMARK(BM_MaterialStepCached);
BENCHMARK(BM_MaterialStepResendAll);
BENCHMARK(BM_PutLightSettings);
