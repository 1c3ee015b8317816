// bench-libs: nnlib
//
// Key evaluation of motion tracks (linear F3, Bezier F1, slerp and squad over
// quaternion keys), the renderer's slerp and squad beside glm's, the up-vector
// camera's view matrix beside glm::lookAt, and a two-bone IK solve. Each call
// takes the next of a ring of prepared frames or inputs, so nothing folds into
// a constant; compare each pair's ns/op within one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#define GLM_FORCE_RADIANS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Math/nnMotion.h"
#include "nnlib/Node/nnIK.h"

namespace {

// Must stay a power of two, because the loops wrap with a mask: (255 + 1) & 255 is 0.
constexpr int kRing = 256;
// Also a power of two, since the blend benchmarks derive their key masks from it.
constexpr int kKeys = 64;

// The key vectors hold kKeys entries, and frames, cameras and targets hold kRing. gquats repeats
// the rotations of quats in glm's type, so paired benchmarks blend equal values.
struct Data {
    std::vector<NNS_MOTION_KEY_F3> f3;
    std::vector<NNS_MOTION_KEY_BEZIER_F1> bezier;
    std::vector<NNS_MOTION_KEY_QUAT_4> quats;
    std::vector<glm::quat> gquats;
    std::vector<float> frames;
    std::vector<NNS_CAMERA_TARGET_UPVECTOR> cameras;
    std::vector<NNS_VECTOR> targets;
};

const Data& Inputs() {
    // Built on the first call, which the benchmarks make before their timed loops, and shared
    // unchanged by them all.
    static const Data d = [] {
        Data r;
        for (int i = 0; i < kKeys; ++i) {
            // Keys sit 4 frames apart, from 0 to 252.
            const float f = i * 4.0f;
            r.f3.push_back({f, {std::sin(i * 0.3f), i * 0.5f, std::cos(i * 0.7f)}});
            r.bezier.push_back({f, std::sin(i * 0.4f) * 10, -1.2f, -0.5f, 1.3f, 0.4f});
            NNS_QUATERNION q;
            nnMakeRotateXYZQuaternion(&q, i * 1310, i * 570, -i * 2230);
            r.quats.push_back({f, q});
            // This constructor takes w first, so the order differs from the usual x, y, z, w.
            r.gquats.push_back(glm::quat(q.w, q.x, q.y, q.z));
        }
        for (int i = 0; i < kRing; ++i) {
            // Steps of about 3.06 frames, wrapped at the last key's time of 252, so a frame always
            // has a key after it. Entry 82 is about 250.9 and entry 83 wraps to about 1.96.
            r.frames.push_back(std::fmod(i * 0.987f * 3.1f, (kKeys - 1) * 4.0f));
            NNS_CAMERA_TARGET_UPVECTOR c = {};
            // The camera circles at radius 20 while the target drifts less than 6 from the
            // vertical axis. The view direction therefore stays well away from the up vector,
            // where the cross product would vanish.
            c.head.position = {std::sin(i * 0.1f) * 20, 5.0f + i * 0.01f, std::cos(i * 0.1f) * 20};
            c.target = {i * 0.01f, 1.0f, -i * 0.02f};
            // Tilted and not of unit length, so the view matrix cannot simply take it over as an
            // axis.
            c.up = {0.0f, 1.0f, 0.1f};
            r.cameras.push_back(c);
            // x runs from 0.4 to 1.6, so a target is never at the root, where its direction would
            // be undefined.
            r.targets.push_back({1.0f + std::sin(i * 0.2f) * 0.6f, std::cos(i * 0.3f) * 0.8f,
                                 std::sin(i * 0.5f) * 0.4f});
        }
        return r;
    }();
    return d;
}

void BM_nnInterpolateLinearF3(benchmark::State& state) {
    const Data& d = Inputs();
    float out[3];
    int i = 0;
    for (auto _ : state) {
        // The whole track is passed with a frame, so finding the surrounding keys is part of the
        // measured time. The other track benchmarks use the same frames, which keeps their
        // searches comparable.
        nnInterpolateLinearF3(d.f3.data(), kKeys, d.frames[i], out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnInterpolateLinearF3);

void BM_nnInterpolateBezierF1(benchmark::State& state) {
    const Data& d = Inputs();
    float out;
    int i = 0;
    for (auto _ : state) {
        nnInterpolateBezierF1(d.bezier.data(), kKeys, d.frames[i], &out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnInterpolateBezierF1);

void BM_nnInterpolateSlerpQuat_4(benchmark::State& state) {
    const Data& d = Inputs();
    NNS_QUATERNION out;
    int i = 0;
    for (auto _ : state) {
        nnInterpolateSlerpQuat_4(d.quats.data(), kKeys, d.frames[i], &out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnInterpolateSlerpQuat_4);

void BM_nnInterpolateSquadQuat_4(benchmark::State& state) {
    const Data& d = Inputs();
    NNS_QUATERNION out;
    int i = 0;
    for (auto _ : state) {
        nnInterpolateSquadQuat_4(d.quats.data(), kKeys, d.frames[i], &out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnInterpolateSquadQuat_4);

// The blends alone, the renderer's beside glm's.
void BM_nnSlerpQuaternion(benchmark::State& state) {
    const Data& d = Inputs();
    NNS_QUATERNION out;
    int i = 0;
    for (auto _ : state) {
        // The mask 62 clears the lowest bit and wraps at 64, so k is even and k + 1 is at most 63.
        // For i = 37, k is 36 and the blend factor is 5 / 16 = 0.3125; the factor never reaches 1.
        const int k = i & (kKeys - 2);
        nnSlerpQuaternion(&out, &d.quats[k].value, &d.quats[k + 1].value, (i & 15) * 0.0625f);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnSlerpQuaternion);

void BM_glm_slerp(benchmark::State& state) {
    const Data& d = Inputs();
    int i = 0;
    for (auto _ : state) {
        const int k = i & (kKeys - 2);
        // Key pair and factor are derived exactly as in the benchmark above; change both together
        // or the comparison is lost.
        glm::quat out = glm::slerp(d.gquats[k], d.gquats[k + 1], (i & 15) * 0.0625f);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_glm_slerp);

void BM_nnSquadQuaternion(benchmark::State& state) {
    const Data& d = Inputs();
    NNS_QUATERNION out;
    int i = 0;
    for (auto _ : state) {
        // The mask 60 makes k a multiple of 4 up to 60, so the four keys read end at 63 at the
        // latest. For i = 255 they are 60 to 63.
        const int k = i & (kKeys - 4);
        nnSquadQuaternion(&out, &d.quats[k].value, &d.quats[k + 1].value, &d.quats[k + 2].value,
                          &d.quats[k + 3].value, (i & 15) * 0.0625f);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnSquadQuaternion);

void BM_glm_squad(benchmark::State& state) {
    const Data& d = Inputs();
    int i = 0;
    for (auto _ : state) {
        const int k = i & (kKeys - 4);
        // glm takes the two end rotations first and the two control rotations after them, so k + 3
        // moves to second place to pair with the call above.
        glm::quat out = glm::squad(d.gquats[k], d.gquats[k + 3], d.gquats[k + 1], d.gquats[k + 2],
                                   (i & 15) * 0.0625f);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_glm_squad);

void BM_nnMakeTargetUpVectorCameraViewMatrix(benchmark::State& state) {
    const Data& d = Inputs();
    NNS_MATRIX m;
    int i = 0;
    for (auto _ : state) {
        nnMakeTargetUpVectorCameraViewMatrix(&m, &d.cameras[i]);
        benchmark::DoNotOptimize(m);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnMakeTargetUpVectorCameraViewMatrix);

void BM_glm_lookAt(benchmark::State& state) {
    const Data& d = Inputs();
    int i = 0;
    for (auto _ : state) {
        // glm needs its own vector type, so copying nine floats is part of this side's time.
        const NNS_CAMERA_TARGET_UPVECTOR& c = d.cameras[i];
        glm::mat4 m = glm::lookAt(glm::vec3(c.head.position.x, c.head.position.y, c.head.position.z),
                                  glm::vec3(c.target.x, c.target.y, c.target.z),
                                  glm::vec3(c.up.x, c.up.y, c.up.z));
        benchmark::DoNotOptimize(m);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_glm_lookAt);

void BM_nnCalc2BoneSIIK(benchmark::State& state) {
    const Data& d = Inputs();
    int i = 0;
    for (auto _ : state) {
        // Reset in every iteration so that a solve does not start from the previous result; these
        // copies are included in the time.
        NNS_MATRIX root = nngUnitMatrix, l0 = nngUnitMatrix, joint, l1 = nngUnitMatrix,
                   e = nngUnitMatrix;
        // Only the translation is replaced, so the end matrix keeps its identity rotation.
        nnCopyVectorMatrixTranslation(&e, &d.targets[i]);
        // The last argument alternates between 0 and 1 with the ring index, so both settings get
        // an equal share of the calls.
        nnCalc2BoneSIIK(&root, &l0, &joint, &l1, &e, 1.0f, 0.8f, i & 1);
        benchmark::DoNotOptimize(e);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnCalc2BoneSIIK);

}  // namespace
