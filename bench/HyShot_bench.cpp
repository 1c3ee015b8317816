// bench-libs: graphics nn nnlib test_fixtures
//
// Posing a 60-node skinned model through the framework: a matrix shot from a motion
// (the motion evaluated into a TRS list, then the framework's node walk), the
// wrapper's palette calculation under a motion, and its motion link (three pose
// lists allocated per call), each beside glm composing the same TRS list into node
// matrices (parent x T x R x S). Compare each against the glm row of the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "graphics/HyMatrixShot.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyNnStandardShader.h"
#include "nnlib/nnBinImage.h"
#include "tools/contentkit/formats/CkNnImage.h"

namespace {

constexpr int kNodes = 60;
constexpr float kEnd = 60.0f;

// A root with limbs of four nodes, every node turned by its own Euler track.
std::vector<uint32_t> ModelImage()
{
    NnObjectDesc o;
    o.matrixCount = kNodes;
    std::vector<int16_t> parents;
    for (int i = 0; i < kNodes; ++i) {
        o.nodes.push_back(NnNode(0, int16_t(i), 0.3f + 0.01f * i, 0.5f, -0.1f * float(i % 3)));
        parents.push_back(int16_t(i == 0 ? -1 : (i % 4 == 1 ? 0 : i - 1)));
    }
    NnLinkNodes(o.nodes, parents);
    NnImageBuilder b;
    NnWriteObject(b, o);
    NnMotionDesc m{NN_MOTION_KIND_NODE | NN_MOTION_PLAY_REPEAT, 0, kEnd, {}};
    for (int i = 0; i < kNodes; ++i)
        m.subs.push_back({NN_MOTION_CH_ROTATE_XYZ, NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_REPEAT, i, 0, kEnd, 0, kEnd, 2,
                          NnKeyBytes().F(0).I(0).I(100 * i).I(0).F(kEnd).I(9000).I(-50 * i).I(4000).bytes});
    NnWriteMotion(b, "NLMO", m);
    std::vector<uint32_t> words = b.Build();
    if (!nnCheckBinImage(words.data(), uint32_t(words.size() * 4))) {
        std::fprintf(stderr, "HyShot_bench: the model image is refused\n");
        std::abort();
    }
    return words;
}

// With no flag-table entries a model registers no shader profiles (and builds none).
unsigned long long g_emptyTable[1] = {0xFFFFFFFFFFFFFFFFULL};
int NoShaderProfiles()
{
    HyNnSetBuildShaderSynchMode(1);
    return HyNnSetShaderFlagTable(g_emptyTable);
}

struct Model {
    int noProfiles = NoShaderProfiles();
    std::vector<uint32_t> objectFile = ModelImage(), motionFile = ModelImage();
    HyNnObject object{objectFile.data(), 0};
    HyNnMotion motion{motionFile.data()};
    std::vector<uint8_t> shotBytes;
    HyNnMatrixShot* shot;
    std::vector<NNS_TRS> trs = std::vector<NNS_TRS>(kNodes);
    Model()
    {
        shotBytes.resize(size_t(HyMatrixShotGetSize(object.m_object)));
        shot = reinterpret_cast<HyNnMatrixShot*>(shotBytes.data());
        HyInitMatrixShot(shot, object.m_object);
        nnCalcTRSListMotion(trs.data(), object.m_object, motion.m_motion, 17.0f);
    }
};

Model& TheModel()
{
    static Model m;
    return m;
}

float NextFrame(float f) { return f + 0.5f >= kEnd ? 0.0f : f + 0.5f; }

void BM_HyMatrixShotMakeByMotion(benchmark::State& state)
{
    Model& m = TheModel();
    float frame = 0;
    for (auto _ : state) {
        HyMatrixShotMakeByMotion(m.shot, m.object.m_object, m.motion.m_motion, frame, nullptr);
        frame = NextFrame(frame);
        benchmark::DoNotOptimize(m.shot->nodes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HyMatrixShotMakeByMotion);

void BM_HyMatrixShotMakeByPostureShot(benchmark::State& state)
{
    Model& m = TheModel();
    std::vector<uint8_t> bytes(size_t(HyPostureShotGetSize(m.object.m_object)));
    auto* posture = reinterpret_cast<HyPostureShot*>(bytes.data());
    HyInitPostureShot(posture, m.object.m_object);
    for (int i = 0; i < kNodes; ++i)
        posture->trs[i] = m.trs[size_t(i)];
    for (auto _ : state) {
        HyMatrixShotMakeByPostureShot(m.shot, m.object.m_object, posture, nullptr);
        benchmark::DoNotOptimize(m.shot->nodes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HyMatrixShotMakeByPostureShot);

void BM_HyNnObjectCalcMotion(benchmark::State& state)
{
    Model& m = TheModel();
    float frame = 0;
    for (auto _ : state) {
        m.object.CalcMotion(nullptr, nullptr, &m.motion, frame, m.shot);
        frame = NextFrame(frame);
        benchmark::DoNotOptimize(m.shot->palette);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HyNnObjectCalcMotion);

void BM_HyNnObjectCalcMotionLink(benchmark::State& state)
{
    Model& m = TheModel();
    float frame = 0;
    for (auto _ : state) {
        m.object.CalcMotionLink(nullptr, nullptr, &m.motion, frame, &m.motion, kEnd - frame, 0.3f, m.shot);
        frame = NextFrame(frame);
        benchmark::DoNotOptimize(m.shot->palette);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HyNnObjectCalcMotionLink);

// The same composition from the same TRS list in glm.
void BM_glmTrsToNodeMatrices(benchmark::State& state)
{
    Model& m = TheModel();
    const NNS_OBJECT* o = m.object.m_object;
    std::vector<glm::vec3> t, s;
    std::vector<glm::quat> q;
    for (const NNS_TRS& e : m.trs) {
        t.emplace_back(e.translation.x, e.translation.y, e.translation.z);
        s.emplace_back(e.scale.x, e.scale.y, e.scale.z);
        q.emplace_back(e.rotation.w, e.rotation.x, e.rotation.y, e.rotation.z);
    }
    std::vector<glm::mat4> world(kNodes);
    for (auto _ : state) {
        for (int i = 0; i < kNodes; ++i) {
            const int p = o->nodes[i].parent;
            const glm::mat4 parent = p >= 0 ? world[size_t(p)] : glm::mat4(1.0f);
            world[size_t(i)] = glm::scale(glm::translate(parent, t[size_t(i)]) * glm::mat4_cast(q[size_t(i)]), s[size_t(i)]);
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    // The comparison holds only while both compute the same matrices.
    HyNnCalcMatrixListTRSList(reinterpret_cast<float(*)[16]>(m.shot->nodes), o, m.trs.data(), nullptr, nullptr);
    for (int i = 0; i < kNodes; ++i)
        for (int k = 0; k < 16; ++k)
            if (!(std::fabs(m.shot->nodes[i].m[k] - glm::value_ptr(world[size_t(i)])[k]) <= 1e-3f)) {
                state.SkipWithError("glm and the framework disagree");
                return;
            }
}
BENCHMARK(BM_glmTrsToNodeMatrices);

} // namespace
