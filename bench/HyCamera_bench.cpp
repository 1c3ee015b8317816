// bench-libs: graphics system kf_varn string task hsl board nnlib platform
//
// The camera's view matrix rebuilt after a move (HyCamera::SetPosition then GetMatrix)
// beside glm::lookAt and beside the renderer's own builder called directly on the same
// record; a light pack of an ambient light and eight lights set up into the light
// context (HyLightPack::_setup, and the switch-only _setupLightMask) beside the same
// nine lights loaded straight into the renderer's light block with nnSetLight. Compare
// each group's times within one run.
#include <benchmark/benchmark.h>

#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "graphics/HyCamera.h"
#include "graphics/HyLight.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "nnlib/Light/nnLight.h"

namespace {

constexpr int kPoses = 64;

struct Poses {
    std::vector<glm::vec3> eye, target;
};

const Poses& MakePoses()
{
    static const Poses p = [] {
        Poses r;
        for (int i = 0; i < kPoses; ++i) {
            r.eye.emplace_back(0.5f * i, 3.0f - 0.1f * i, -20.0f + i);
            r.target.emplace_back(1.0f - 0.2f * i, 0.25f * i, 5.0f + 0.5f * i);
        }
        return r;
    }();
    return p;
}

struct Framework {
    Framework()
    {
        _hyObjectManagerOpenLibrary();
        _hyObjectManagerInit(nullptr);
    }
};

void Start()
{
    static Framework framework;
    (void)framework;
}

void BM_HyCameraGetMatrix(benchmark::State& state)
{
    Start();
    const Poses& p = MakePoses();
    HyCamera* camera = new HyCamera();
    camera->SetTarget(0, 0, 100);
    int i = 0;
    for (auto _ : state) {
        const glm::vec3& e = p.eye[size_t(i)];
        camera->SetPosition(e.x, e.y, e.z);
        benchmark::DoNotOptimize(camera->GetMatrix());
        i = (i + 1) % kPoses;
    }
    camera->Destroy();
}
BENCHMARK(BM_HyCameraGetMatrix);

void BM_GlmLookAt(benchmark::State& state)
{
    const Poses& p = MakePoses();
    const glm::vec3 target(0, 0, 100), up(0, 1, 0);
    int i = 0;
    for (auto _ : state) {
        glm::mat4 m = glm::lookAt(p.eye[size_t(i)], target, up);
        benchmark::DoNotOptimize(m);
        i = (i + 1) % kPoses;
    }
}
BENCHMARK(BM_GlmLookAt);

void BM_NnViewMatrixDirect(benchmark::State& state)
{
    const Poses& p = MakePoses();
    NNS_CAMERA_TARGET_UPVECTOR record{{0, 8191, 4.0f / 3.0f, 1.0f, 10000.0f, {0, 0, 0}}, {0, 0, 100}, {0, 1, 0}};
    const NNS_CAMERAPTR camera{NN_CAMERA_KIND_TARGET_UPVECTOR, &record};
    NNS_MATRIX m;
    int i = 0;
    for (auto _ : state) {
        const glm::vec3& e = p.eye[size_t(i)];
        record.head.position = {e.x, e.y, e.z};
        nnMakeCameraPointerViewMatrix(&m, &camera);
        benchmark::DoNotOptimize(m);
        i = (i + 1) % kPoses;
    }
}
BENCHMARK(BM_NnViewMatrixDirect);

// An ambient light and eight point lights in one pack.
struct Lights {
    HyLight* ambient;
    HyLight* lights[HY_LIGHT_PACK_LIGHTS];
    HyLightPack pack{};
    Lights()
    {
        Start();
        const KfColorNNGL grey{0.2f, 0.2f, 0.2f, 1.0f};
        ambient = new HyLight();
        ambient->SetLightAmbient(&grey);
        pack.mask = HY_LIGHT_MASK_ALL;
        pack._setLightAmbient(ambient);
        for (int i = 0; i < HY_LIGHT_PACK_LIGHTS; ++i) {
            lights[i] = new HyLight();
            KfVectorNNGL p;
            p.x = float(i);
            p.y = 2.0f;
            p.z = -float(i);
            p.w = 1.0f;
            const KfColorNNGL c{0.1f * i, 0.5f, 1.0f - 0.1f * i, 1.0f};
            lights[i]->SetLightPoint(&p, &c, 1.0f, 10.0f + i);
            pack._setLight(i, lights[i]);
        }
        pack._updateLightSlot();
    }
};

const Lights& MakeLights()
{
    static const Lights l;
    return l;
}

void BM_HyLightPackSetup(benchmark::State& state)
{
    const Lights& l = MakeLights();
    KfMatrixNNGL view;
    KfRotateMatrixXYZ(&view, &_kf_unit_matrix, 100, 200, 300);
    for (auto _ : state) {
        l.pack._setup(&view, HY_LIGHT_MASK_ALL);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HyLightPackSetup);

void BM_HyLightPackSetupMask(benchmark::State& state)
{
    const Lights& l = MakeLights();
    l.pack._setup(&_kf_unit_matrix, HY_LIGHT_MASK_ALL);
    unsigned mask = HY_LIGHT_MASK_ALL;
    for (auto _ : state) {
        l.pack._setupLightMask(mask);
        mask ^= HyLightMaskBit(3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HyLightPackSetupMask);

// The renderer's own light block filled with the same lights, one record each.
void BM_NnSetLightDirect(benchmark::State& state)
{
    NNS_LIGHT_POINT points[NND_LIGHT_SLOTS];
    for (uint32_t i = 0; i < NND_LIGHT_SLOTS; ++i) {
        const float c[4] = {0.1f * i, 0.5f, 1.0f - 0.1f * i, 1.0f};
        const NNS_VECTOR p = {float(i), 2.0f, -float(i)};
        nnSetUpPointLight(&points[i], c, 1.0f, &p, 1.0f, 10.0f + i);
    }
    KfMatrixNNGL view;
    KfRotateMatrixXYZ(&view, &_kf_unit_matrix, 100, 200, 300);
    for (auto _ : state) {
        nnSetLightMatrix(&view);
        nnSetAmbientColor(0.2f, 0.2f, 0.2f);
        for (uint32_t i = 0; i < NND_LIGHT_SLOTS; ++i) {
            nnSetLight(i, &points[i], NND_LIGHT_POINT);
            nnSetLightSwitch(i, 1);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NnSetLightDirect);

} // namespace
