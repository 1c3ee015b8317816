// bench-libs: system kf_varn nnlib
//
// The renderer's and the Kf library's math beside the nearest glm (header only)
// or libm operation, one call per iteration over a ring of 256 prepared inputs
// so that nothing folds into a constant. Compare the pairs' ns/op in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzCollision.h"

#if __has_include(<glm/glm.hpp>)
// Set only when the glm header is found; the glm rows further down are compiled under it, so the
// bench still builds without glm.
#define VARN_HAVE_GLM 1
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/closest_point.hpp>
#endif

namespace {

// Must stay a power of two: the loops step with (i + 1) & (kRing - 1), which wraps 255 back to 0
// without a division or a branch.
constexpr int kRing = 256;

// Parallel arrays of kRing entries each, so one ring index is valid in all of them.
struct Inputs {
    std::vector<NNS_MATRIX> matrices;
    std::vector<NNS_QUATERNION> quats;
    std::vector<int> angles;
    std::vector<IzCollisionSphere> spheres;
    std::vector<IzCollisionCapsule> capsules;
};

// Built once, on the first call, and shared read-only. Each benchmark calls it before its timing
// loop, so the setup is not measured and both sides of a pair see the same inputs.
const Inputs& Data() {
    static const Inputs in = [] {
        Inputs d;
        for (int i = 0; i < kRing; ++i) {
            NNS_MATRIX m;
            nnMakeRotateXYZMatrix(&m, i * 97, i * 311, i * 701);
            nnTranslateMatrix(&m, &m, i * 0.5f, -i * 0.25f, 3.0f);
            // The x scale runs from 1.0 to 3.55 and no scale is zero, so every matrix in the ring
            // can be inverted.
            nnScaleMatrix(&m, &m, 1.0f + i * 0.01f, 1.0f, 2.0f);
            d.matrices.push_back(m);
            NNS_QUATERNION q;
            nnMakeRotateXYZQuaternion(&q, i * 131, i * 57, -i * 223);
            d.quats.push_back(q);
            // Angles run from 0 to 255 * 7919 = 2019345, well within int.
            d.angles.push_back(i * 7919);
            KfVectorNNGL c;
            c.x = std::sin(i * 0.1f) * 3.0f; c.y = std::cos(i * 0.3f) * 3.0f; c.z = i * 0.01f; c.w = 1.0f;
            // Radii cycle through 0.5, 0.7, 0.9, 1.1 and 1.3 while the centre swings within 3
            // units in x and y.
            d.spheres.push_back({c, 0.5f + (i % 5) * 0.2f});
            KfVectorNNGL a = c, b = c;
            // Only w survives from c, so all capsules are the same and the sphere alone decides
            // the result. Entry 0, centred at y = 3, misses; entry 5, near (1.44, 0.21, 0.05),
            // hits.
            a.x = -2.0f; b.x = 2.0f; a.y = 0.0f; b.y = 0.5f; a.z = 0.0f; b.z = 0.3f;
            d.capsules.push_back({a, b, 0.4f});
        }
        return d;
    }();
    return in;
}

void BM_nnMultiplyMatrix(benchmark::State& state) {
    const Inputs& d = Data();
    NNS_MATRIX out;
    int i = 0;
    for (auto _ : state) {
        nnMultiplyMatrix(&out, &d.matrices[i], &d.matrices[(i + 1) & (kRing - 1)]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnMultiplyMatrix);

void BM_nnInvertMatrix(benchmark::State& state) {
    const Inputs& d = Data();
    NNS_MATRIX out;
    int i = 0;
    for (auto _ : state) {
        // Both the return value and the matrix are consumed, so neither part of the work can be
        // dropped.
        benchmark::DoNotOptimize(nnInvertMatrix(&out, &d.matrices[i]));
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnInvertMatrix);

void BM_nnSlerpQuaternion(benchmark::State& state) {
    const Inputs& d = Data();
    NNS_QUATERNION out;
    int i = 0;
    for (auto _ : state) {
        // The weight cycles from 0 to 0.9375 in sixteenths and never reaches 1; the glm row uses
        // the same expression.
        nnSlerpQuaternion(&out, &d.quats[i], &d.quats[(i + 1) & (kRing - 1)], (i & 15) * 0.0625f);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnSlerpQuaternion);

void BM_nnSinCos(benchmark::State& state) {
    const Inputs& d = Data();
    float s, c;
    int i = 0;
    for (auto _ : state) {
        nnSinCos(d.angles[i], &s, &c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_nnSinCos);

void BM_KfSinCos(benchmark::State& state) {
    const Inputs& d = Data();
    float s, c;
    int i = 0;
    for (auto _ : state) {
        // The angle comes last here, but first in nnSinCos.
        KfSinCos(&s, &c, d.angles[i]);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_KfSinCos);

// libm on the same integer angles, converted the same way.
void BM_libm_sincosf(benchmark::State& state) {
    const Inputs& d = Data();
    float s, c;
    int i = 0;
    for (auto _ : state) {
        // The conversion to radians stays inside the timed loop because the integer-angle
        // functions take the raw angle; its cost belongs to this row.
        const float r = static_cast<float>(d.angles[i]) * NN_RADIAN_PER_ANGLE;
        sincosf(r, &s, &c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_libm_sincosf);

void BM_IzCollisionCheckSC(benchmark::State& state) {
    const Inputs& d = Data();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IzCollisionCheckSC(&d.spheres[i], &d.capsules[i]));
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_IzCollisionCheckSC);

#ifdef VARN_HAVE_GLM

glm::mat4 ToGlm(const NNS_MATRIX& m) { return glm::make_mat4(m.m); }

void BM_glm_mat4_multiply(benchmark::State& state) {
    const Inputs& d = Data();
    std::vector<glm::mat4> m;
    // Converted ahead of the loop, so only the multiplication is timed.
    for (const NNS_MATRIX& x : d.matrices) m.push_back(ToGlm(x));
    int i = 0;
    for (auto _ : state) {
        glm::mat4 out = m[i] * m[(i + 1) & (kRing - 1)];
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_glm_mat4_multiply);

void BM_glm_affineInverse(benchmark::State& state) {
    const Inputs& d = Data();
    std::vector<glm::mat4> m;
    for (const NNS_MATRIX& x : d.matrices) m.push_back(ToGlm(x));
    int i = 0;
    for (auto _ : state) {
        // affineInverse relies on a bottom row of 0, 0, 0, 1, which rotation, translation and
        // scale leave in place.
        glm::mat4 out = glm::affineInverse(m[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_glm_affineInverse);

void BM_glm_slerp(benchmark::State& state) {
    const Inputs& d = Data();
    std::vector<glm::quat> q;
    // This glm constructor takes w first, unlike the x, y, z, w naming order.
    for (const NNS_QUATERNION& x : d.quats) q.push_back(glm::quat(x.w, x.x, x.y, x.z));
    int i = 0;
    for (auto _ : state) {
        glm::quat out = glm::slerp(q[i], q[(i + 1) & (kRing - 1)], (i & 15) * 0.0625f);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_glm_slerp);

// The same sphere-capsule test written with glm's closest point on a segment.
void BM_glm_sphere_capsule(benchmark::State& state) {
    const Inputs& d = Data();
    int i = 0;
    for (auto _ : state) {
        const IzCollisionSphere& s = d.spheres[i];
        const IzCollisionCapsule& c = d.capsules[i];
        // Unlike the matrix rows, this one builds its glm vectors inside the timed loop, so the
        // copying counts towards its time.
        const glm::vec3 centre(s.center.x, s.center.y, s.center.z);
        // closestPointOnLine clamps to the two end points, which gives the capsule its round caps.
        const glm::vec3 p = glm::closestPointOnLine(centre, glm::vec3(c.p0.x, c.p0.y, c.p0.z),
                                                    glm::vec3(c.p1.x, c.p1.y, c.p1.z));
        // Touching counts as a hit; distance includes a square root.
        benchmark::DoNotOptimize(glm::distance(p, centre) <= s.radius + c.radius);
        i = (i + 1) & (kRing - 1);
    }
}
BENCHMARK(BM_glm_sphere_capsule);

#endif

}  // namespace
