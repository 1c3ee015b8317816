// bench-libs: game_code contentkit test_fixtures
//
// One frame of the stage-1 boss's cloth over bank 182's stand-in pieces: the pre-pass
// (attachment matrices, a wind draw and an anchor for each of the 144 joints and two
// rings) and the step (each piece's node matrices built with its joints stepped from
// the node callbacks, then the rings), for a boss walking along x. Microseconds a
// frame beside the 16,667 of the frame itself.
//
// Beside it a plain loop steps as many spring points (146) in flat arrays: the same
// spring, damping and gravity sums with no joint solver, no matrix shot and no
// callbacks. Their ratio is what the joints' angle solving and the node walk cost
// over the bare spring arithmetic.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchFrameBudget.h"
#include "game/bosses/stage1/Boss1Cloth.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/game/bosses/stage1/St1BossBank.h"

namespace {

constexpr int kBossNodes = 164;
constexpr int kSpringPoints = 146;

struct ClothScene {
    FakeGameFrame frame;
    std::vector<KfMatrixNNGL> nodes = std::vector<KfMatrixNNGL>(kBossNodes);
    HyNnMatrixShot shot{};
    CST1BOSSCLOTH* cloth = nullptr;

    ClothScene()
    {
        frame.Open();
        frame.LoadBank(St1BossFigureBankWithoutPictures());
        for (int n = 0; n < kBossNodes; ++n) {
            KfUnitMatrix(&nodes[size_t(n)]);
            nodes[size_t(n)].m[13] = 0.1f * float(n);
        }
        shot.nodeCount = kBossNodes;
        shot.nodes = nodes.data();
        cloth = new CST1BOSSCLOTH;
    }
    ~ClothScene()
    {
        delete cloth;
        frame.Close();
    }
};

ClothScene& TheClothScene()
{
    static ClothScene scene;
    return scene;
}

void BM_St1BossClothFrame(benchmark::State& state)
{
    ClothScene& s = TheClothScene();
    const KfRotationWIN rot{};
    int pieces = 0;
    for (CClothPiece* p : s.cloth->m_pPiece)
        pieces += p != nullptr;
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 300.0f ? 0.0f : x + 0.5f;
        const KfVectorNNGL at = KfPoint(x, 0.0f, 0.0f);
        s.cloth->ClothPreCalc(&at, &rot, &s.shot, 1);
        s.cloth->ClothPreCalc(&at, &rot, &s.shot, 0);
        s.cloth->ClothCalc(&at, &rot, &s.shot);
    }
    benchmark::DoNotOptimize(s.cloth->m_Attach[0]);
    state.counters["pieces"] = double(pieces);
    BenchPercentOfFrame(state);
}
BENCHMARK(BM_St1BossClothFrame)->Unit(benchmark::kMicrosecond);

// The spring step of CSwingBase on flat arrays, one point hanging below each anchor.
void BM_PlainSpringPoints(benchmark::State& state)
{
    std::vector<float> px(kSpringPoints), py(kSpringPoints), pz(kSpringPoints);
    std::vector<float> vx(kSpringPoints), vy(kSpringPoints), vz(kSpringPoints);
    std::vector<float> qx(kSpringPoints), qy(kSpringPoints), qz(kSpringPoints);
    std::vector<float> mass(kSpringPoints);
    for (int i = 0; i < kSpringPoints; ++i) {
        px[size_t(i)] = float(i);
        py[size_t(i)] = -1.0f;
        mass[size_t(i)] = 2.0f + 0.1f * float(i % 11);
    }
    const float keep = 0.3f, spring = 0.003f, gravity = 0.027222222f, damp = 0.97f;
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 300.0f ? 0.0f : x + 0.5f;
        for (int i = 0; i < kSpringPoints; ++i) {
            const size_t k = size_t(i);
            const float ax = x + float(i), ay = -1.0f, az = 0.0f;
            qx[k] = px[k] + vx[k];
            qy[k] = py[k] + vy[k];
            qz[k] = pz[k] + vz[k];
            const float cx = ax + 0.1f * (qx[k] - ax), cy = ay + 0.1f * (qy[k] - ay), cz = az + 0.1f * (qz[k] - az);
            float fx = (cx - qx[k]) * keep + (ax - cx) * spring * keep / mass[k];
            float fy = (cy - qy[k]) * keep + (ay - cy) * spring * keep / mass[k] - gravity;
            float fz = (cz - qz[k]) * keep + (az - cz) * spring * keep / mass[k];
            vx[k] = vx[k] * damp + fx * damp;
            vy[k] = vy[k] * damp + fy * damp;
            vz[k] = vz[k] * damp + fz * damp;
            px[k] = cx;
            py[k] = cy;
            pz[k] = cz;
        }
        benchmark::DoNotOptimize(vx.data());
        benchmark::ClobberMemory();
    }
    state.counters["points"] = double(kSpringPoints);
}
BENCHMARK(BM_PlainSpringPoints)->Unit(benchmark::kMicrosecond);

} // namespace
