// bench-libs: nnlib test_fixtures platform
//
// Posing a 60-node skeleton: the skinning palette of 100 instances (each under
// its own base matrix) beside the same depth-first walk composed with glm
// (parent × T × Rz·Ry·Rx × S × inverse bind); a TRS pose linked with another at a
// rate beside glm::mix and glm::slerp; TRS lists turned into world matrices
// beside glm; and one sphere clip per node beside a glm plane test and beside glm
// doing the same classification. Compare each pair's time within one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#define GLM_FORCE_RADIANS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "nnlib/Node/nnNode.h"
#include "nnlib/Node/nnTRS.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnMath.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tests/fixtures/NnQuietGl.h"

namespace {

// All benchmarks share one constant skeleton, built on first use by Make, which keeps every input
// twice: in the library's types and as glm values converted from them. The glm loops walk the
// nodes in list order and rely on a parent standing before its children. Several glm benchmarks
// run the library once after their timed loop and turn the run into an error when the results
// differ, so a time is reported only for matching work. The clip benchmarks also depend on library
// state that SetUpProjection has to set before they test spheres or read the clip record.
constexpr int kNodes = 60;
constexpr int kInstances = 100;

// Angles are integers with 65536 to a full turn, so 0x2000 is an eighth of a turn, or 45 degrees.
float Rad(int32_t a) { return float(a) * 6.28318530718f / 65536.0f; }

// A root with limbs of four nodes hanging from it, listed depth first.
struct Skeleton {
    std::vector<NNS_OBJECT_NODE> nodes;
    // object.nodes points into the nodes vector above, so that vector must keep its storage for as
    // long as object is used.
    NNS_OBJECT object{};
    std::vector<glm::mat4> local, invBind;  // glm's copy of each node's T × R × S
    std::vector<NNS_MATRIX> bases;
    std::vector<glm::mat4> gbases;
    std::vector<NNS_TRS> poseA, poseB;
    std::vector<glm::vec3> ta, tb, sa, sb;
    std::vector<glm::quat> qa, qb;
};

const Skeleton& Make() {
    static const Skeleton s = [] {
        Skeleton r;
        std::vector<int16_t> parents;
        for (int i = 0; i < kNodes; ++i) {
            r.nodes.push_back(NnNode(0, int16_t(i), 0.3f + 0.01f * i, 0.5f, -0.1f * (i % 3)));
            // Node 0 is the root, and each node with i % 4 == 1 starts a new limb on it; the
            // others hang from the node before. Nodes 1 to 4 form a chain and 5 returns to the
            // root, while the last limb has only 57, 58 and 59. A parent's index is always lower
            // than its child's.
            parents.push_back(int16_t(i == 0 ? -1 : (i % 4 == 1 ? 0 : i - 1)));
        }
        NnLinkNodes(r.nodes, parents);
        for (int i = 0; i < kNodes; ++i) {
            NNS_OBJECT_NODE& n = r.nodes[size_t(i)];
            n.rotation[0] = 300 * i;
            n.rotation[1] = -170 * i;
            n.rotation[2] = 90 * i + 40;
            n.scale = {1.0f, 1.0f + 0.001f * i, 1.0f};
            n.radius = 0.4f;
            const glm::mat4 id(1.0f);
            // Read from the right: scale first, then the turns about x, y and z, then the
            // translation. Another order would give different matrices and make the Agree checks
            // fail.
            r.local.push_back(glm::translate(id, glm::vec3(n.translation.x, n.translation.y, n.translation.z)) *
                              glm::rotate(id, Rad(n.rotation[2]), glm::vec3(0, 0, 1)) *
                              glm::rotate(id, Rad(n.rotation[1]), glm::vec3(0, 1, 0)) *
                              glm::rotate(id, Rad(n.rotation[0]), glm::vec3(1, 0, 0)) *
                              glm::scale(id, glm::vec3(n.scale.x, n.scale.y, n.scale.z)));
            r.invBind.push_back(glm::make_mat4(n.invBind.m));
        }
        r.object.nodeCount = kNodes;
        r.object.nodes = r.nodes.data();
        r.object.matrixCount = kNodes;
        r.object.radius = 10;
        for (int k = 0; k < kInstances; ++k) {
            NNS_MATRIX b;
            // Instances stand ten to a row, 3 apart in x and 4 apart in depth; k / 10 is an
            // integer division. Instance 37 lands at x = 6, z = -32.
            nnMakeTranslateMatrix(&b, float(k % 10) * 3 - 15, 0, -20.0f - float(k / 10) * 4);
            nnRotateXYZMatrix(&b, &b, 0, 650 * k, 0);
            r.bases.push_back(b);
            r.gbases.push_back(glm::make_mat4(b.m));
        }
        r.poseA.resize(kNodes);
        r.poseB.resize(kNodes);
        // poseA is the skeleton's own pose in TRS form. poseB starts from it and changes
        // translation, rotation and one scale axis, so that a link between the two has all three
        // parts to blend.
        nnCalcTRSList(r.poseA.data(), &r.object);
        for (int i = 0; i < kNodes; ++i) {
            NNS_TRS b = r.poseA[size_t(i)];
            b.translation.x += 0.5f;
            nnMakeRotateXYZQuaternion(&b.rotation, 1000 * i, 2000, -500 * i);
            b.scale.z = 1.25f;
            r.poseB[size_t(i)] = b;
            // The pointers let one loop body fill both glm copies, A and B, from the finished
            // library poses.
            for (const auto& [p, t, q, sc] : {std::tuple(&r.poseA[size_t(i)], &r.ta, &r.qa, &r.sa),
                                              std::tuple(&r.poseB[size_t(i)], &r.tb, &r.qb, &r.sb)}) {
                t->push_back(glm::vec3(p->translation.x, p->translation.y, p->translation.z));
                // glm's constructor takes w first, whatever order the components are stored in.
                q->push_back(glm::quat(p->rotation.w, p->rotation.x, p->rotation.y, p->rotation.z));
                sc->push_back(glm::vec3(p->scale.x, p->scale.y, p->scale.z));
            }
        }
        // Leaving the lambda moves r or builds it in place, and a moved vector keeps its heap
        // storage, so object.nodes stays valid. A copy would leave it pointing at the nodes of the
        // destroyed original.
        return r;
    }();
    return s;
}

// The clip tests' projection, and glm's form of it.
glm::mat4 SetUpProjection() {
    // This changes the library's own projection state; callers that ignore the returned matrix
    // call the function for that effect.
    NnQuietGlProjection();
    return glm::perspective(Rad(0x2000), 640.0f / 480.0f, 1.0f, 100.0f);
}

// A pair only compares when both sides compute the same matrices.
bool Agree(const NNS_MATRIX* nn, const glm::mat4* g, int n) {
    for (int i = 0; i < n; ++i) {
        const float* a = nn[i].m;
        const float* b = glm::value_ptr(g[i]);
        // The tolerance grows with the value: 0.001 near zero, about 0.057 at a translation of
        // -56. The negated <= also rejects a NaN, which a plain > test would let through.
        for (int k = 0; k < 16; ++k)
            if (!(std::fabs(a[k] - b[k]) <= 1e-3f * (1.0f + std::fabs(b[k])))) return false;
    }
    return true;
}

void BM_nnCalcMatrixPalette_60x100(benchmark::State& state) {
    const Skeleton& s = Make();
    std::vector<NNS_MATRIX> palette(size_t(kNodes) * kInstances);
    // The deepest chain is the root and four limb nodes, so a stack of one entry more than the
    // node count has ample room. The same stack serves all instances.
    NNS_MATRIX buf[kNodes + 1];
    NNS_MATRIX_STACK stack;
    nnSetUpMatrixStack(&stack, buf, kNodes + 1);
    for (auto _ : state) {
        for (int k = 0; k < kInstances; ++k)
            nnCalcMatrixPalette(&palette[size_t(k) * kNodes], nullptr, &s.object, &s.bases[size_t(k)], &stack, 0);
        benchmark::DoNotOptimize(palette.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_nnCalcMatrixPalette_60x100);

void BM_glmPalette_60x100(benchmark::State& state) {
    const Skeleton& s = Make();
    std::vector<glm::mat4> palette(size_t(kNodes) * kInstances), world(kNodes);
    for (auto _ : state) {
        for (int k = 0; k < kInstances; ++k) {
            for (int i = 0; i < kNodes; ++i) {
                const int16_t p = s.nodes[size_t(i)].parent;
                // world is reused by every instance. This is correct because the parent's entry
                // has already been overwritten for the current instance by the time a child reads
                // it; the root takes the instance's base instead.
                world[size_t(i)] = (p < 0 ? s.gbases[size_t(k)] : world[size_t(p)]) * s.local[size_t(i)];
                palette[size_t(k) * kNodes + size_t(i)] = world[size_t(i)] * s.invBind[size_t(i)];
            }
        }
        benchmark::DoNotOptimize(palette.data());
        benchmark::ClobberMemory();
    }
    // Outside the timed loop the library computes the last instance once, to be compared with the
    // final 60 matrices of the glm palette, which start at index 5940.
    NNS_MATRIX nn[kNodes], buf[kNodes + 1];
    NNS_MATRIX_STACK stack;
    nnSetUpMatrixStack(&stack, buf, kNodes + 1);
    nnCalcMatrixPalette(nn, nullptr, &s.object, &s.bases[kInstances - 1], &stack, 0);
    if (!Agree(nn, &palette[size_t(kInstances - 1) * kNodes], kNodes)) state.SkipWithError("glm walk differs");
}
BENCHMARK(BM_glmPalette_60x100);

void BM_nnCalcTRSList_60(benchmark::State& state) {
    const Skeleton& s = Make();
    std::vector<NNS_TRS> out(kNodes);
    for (auto _ : state) {
        nnCalcTRSList(out.data(), &s.object);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_nnCalcTRSList_60);

void BM_glmTRSFromAngles_60(benchmark::State& state) {
    const Skeleton& s = Make();
    std::vector<glm::quat> out(kNodes);
    for (auto _ : state) {
        for (int i = 0; i < kNodes; ++i) {
            const NNS_OBJECT_NODE& n = s.nodes[size_t(i)];
            // The product has the same z, y, x order as the local matrices in Make. Only rotations
            // are computed here; translations and scales are not written.
            out[size_t(i)] = glm::angleAxis(Rad(n.rotation[2]), glm::vec3(0, 0, 1)) *
                             glm::angleAxis(Rad(n.rotation[1]), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(Rad(n.rotation[0]), glm::vec3(1, 0, 0));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_glmTRSFromAngles_60);

void BM_nnLinkMotion_60(benchmark::State& state) {
    const Skeleton& s = Make();
    std::vector<NNS_TRS> out(kNodes);
    float rate = 0.0f;
    for (auto _ : state) {
        nnLinkMotion(out.data(), s.poseA.data(), s.poseB.data(), kNodes, rate);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        // The rate climbs in steps of 0.03 from 0 to about 0.96 and then starts over, so it stays
        // below 1. BM_glmMixSlerp_60 steps through the same sequence, which keeps the two sides on
        // equal inputs.
        rate = rate > 0.95f ? 0.0f : rate + 0.03f;
    }
}
BENCHMARK(BM_nnLinkMotion_60);

void BM_glmMixSlerp_60(benchmark::State& state) {
    const Skeleton& s = Make();
    std::vector<glm::vec3> t(kNodes), sc(kNodes);
    std::vector<glm::quat> q(kNodes);
    float rate = 0.0f;
    for (auto _ : state) {
        for (size_t i = 0; i < size_t(kNodes); ++i) {
            t[i] = glm::mix(s.ta[i], s.tb[i], rate);
            sc[i] = glm::mix(s.sa[i], s.sb[i], rate);
            // Translation and scale blend linearly, while slerp turns along the shorter arc
            // between the two rotations, negating one quaternion when their dot product is
            // negative.
            q[i] = glm::slerp(s.qa[i], s.qb[i], rate);
        }
        benchmark::DoNotOptimize(t.data());
        benchmark::DoNotOptimize(sc.data());
        benchmark::DoNotOptimize(q.data());
        benchmark::ClobberMemory();
        rate = rate > 0.95f ? 0.0f : rate + 0.03f;
    }
}
BENCHMARK(BM_glmMixSlerp_60);

void BM_nnCalcMatrixListTRSList_60(benchmark::State& state) {
    const Skeleton& s = Make();
    std::vector<NNS_MATRIX> list(kNodes);
    for (auto _ : state) {
        nnCalcMatrixListTRSList(list.data(), &s.object, s.poseB.data(), &s.bases[0]);
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_nnCalcMatrixListTRSList_60);

void BM_glmTRSToMatrices_60(benchmark::State& state) {
    const Skeleton& s = Make();
    std::vector<glm::mat4> world(kNodes);
    const glm::mat4 id(1.0f);
    for (auto _ : state) {
        for (size_t i = 0; i < size_t(kNodes); ++i) {
            const int16_t p = s.nodes[i].parent;
            // The matrix is rebuilt from its three parts on each pass, as the conversion is what
            // this benchmark times. Multiplying by the parent's world matrix hands the parent's
            // scale down to its children.
            const glm::mat4 local = glm::translate(id, s.tb[i]) * glm::mat4_cast(s.qb[i]) * glm::scale(id, s.sb[i]);
            world[i] = (p < 0 ? s.gbases[0] : world[size_t(p)]) * local;
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
    NNS_MATRIX nn[kNodes];
    // Every iteration computes the same matrices, so the contents left by the last one can be
    // checked against a single library call with the same pose and base.
    nnCalcMatrixListTRSList(nn, &s.object, s.poseB.data(), &s.bases[0]);
    if (!Agree(nn, world.data(), kNodes)) state.SkipWithError("glm walk differs");
}
BENCHMARK(BM_glmTRSToMatrices_60);

// One sphere per node of the first instance's pose.
void BM_nnCalcClip_60(benchmark::State& state) {
    const Skeleton& s = Make();
    SetUpProjection();
    std::vector<NNS_MATRIX> list(kNodes);
    // The world matrices are prepared once, so the loop times the sphere tests alone.
    nnCalcMatrixList(list.data(), &s.object, &s.bases[0]);
    for (auto _ : state) {
        // Adding up the results gives the loop a value that DoNotOptimize can keep alive, so the
        // tests are not removed as dead code.
        uint32_t sum = 0;
        for (size_t i = 0; i < size_t(kNodes); ++i)
            sum += nnCalcClip(&s.nodes[i].center, s.nodes[i].radius, &list[i]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_nnCalcClip_60);

// The same spheres against the six planes glm's projection gives, classified
// outside / inside / crossing.
void BM_glmSphereClip_60(benchmark::State& state) {
    const Skeleton& s = Make();
    const glm::mat4 proj = SetUpProjection();
    std::vector<NNS_MATRIX> list(kNodes);
    nnCalcMatrixList(list.data(), &s.object, &s.bases[0]);
    std::vector<glm::mat4> world(kNodes);
    for (size_t i = 0; i < size_t(kNodes); ++i) world[i] = glm::make_mat4(list[i].m);
    // glm stores columns, so transposing makes t[i] the projection's row i. A point is inside when
    // -w <= x, y, z <= w in clip space, which turns into the row sums and differences below, with
    // the positive side inside.
    const glm::mat4 t = glm::transpose(proj);
    glm::vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Dividing by the normal's length makes the plane equation give a true distance, which can be
    // compared with a radius.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    for (auto _ : state) {
        uint32_t sum = 0;
        for (size_t i = 0; i < size_t(kNodes); ++i) {
            const NNS_VECTOR& c = s.nodes[i].center;
            const glm::vec4 at = world[i] * glm::vec4(c.x, c.y, c.z, 1.0f);
            // The first column's length serves as the scale of the whole matrix, which is exact
            // when the scale is uniform.
            const float r = s.nodes[i].radius * glm::length(glm::vec3(world[i][0]));
            // 2 means inside, 1 outside and 0 crossing. These codes are local to this loop and are
            // not compared with the library's flags.
            uint32_t cls = 2;
            for (const glm::vec4& p : planes) {
                const float d = glm::dot(glm::vec3(p), glm::vec3(at)) + p.w;
                // With r = 0.4, a distance of -0.5 is outside and ends the search, 0.1 marks a
                // crossing, and 2 leaves the class alone. A crossing does not stop the loop,
                // because a later plane may still put the sphere outside.
                if (d < -r) {
                    cls = 1;
                    break;
                }
                if (d < r) cls = 0;
            }
            sum += cls;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_glmSphereClip_60);

// The like-for-like pair of BM_nnCalcClip_60: glm doing the renderer's own
// classification over the same spheres and planes (the radius scaled by the matrix's
// estimate, near and far crossings reported, the four side planes taken from the
// renderer's clip record), so the flags must sum the same.
void BM_glmSameClassification_60(benchmark::State& state) {
    const Skeleton& s = Make();
    SetUpProjection();
    std::vector<NNS_MATRIX> list(kNodes);
    nnCalcMatrixList(list.data(), &s.object, &s.bases[0]);
    std::vector<glm::mat4> world(kNodes);
    for (size_t i = 0; i < size_t(kNodes); ++i) world[i] = glm::make_mat4(list[i].m);
    // These are read from the library's record, so SetUpProjection must have run first; the far
    // distance is element 0 and the near one element 1.
    const float zNear = nngClip3d[1], zFar = nngClip3d[0];
    glm::vec2 planes[4];
    for (int k = 0; k < 4; ++k) planes[k] = glm::vec2(nngClipPlane[2 * k], nngClipPlane[2 * k + 1]);
    const auto classify = [&](size_t i) {
        const glm::mat4& w = world[i];
        const glm::vec3 a(w[0]), b(w[1]), c(w[2]);
        // l is the largest squared column length and d the largest overlap between two columns.
        // The root of l + 2d is never less than the matrix's greatest stretch, rounding aside: l =
        // 1.1 and d = 0.05 give about 1.095. With perpendicular columns d is 0 and the longest
        // column decides.
        const float l = std::max(glm::dot(a, a), std::max(glm::dot(b, b), glm::dot(c, c)));
        const float d = std::max(std::fabs(glm::dot(a, b)), std::max(std::fabs(glm::dot(a, c)), std::fabs(glm::dot(b, c))));
        const float r = s.nodes[i].radius * std::sqrt(l + 2.0f * d);
        const NNS_VECTOR& centre = s.nodes[i].center;
        const glm::vec3 p = glm::vec3(w * glm::vec4(centre.x, centre.y, centre.z, 1.0f));
        // The view looks down -z, so the near plane lies at z = -zNear. For a near distance of 1
        // and r = 0.4, a centre beyond -0.6 is wholly in front of it, and one between -1.4 and
        // -0.6 crosses it.
        if (p.z > r - zNear || p.z < -zFar - r) return NND_NODESTATUS_OUTSIDE;
        uint32_t cross = 0;
        if (p.z > -zNear - r) cross |= NND_NODESTATUS_CROSS_NEAR;
        if (p.z < r - zFar) cross |= NND_NODESTATUS_CROSS_FAR;
        bool side = false;
        // Planes 2 and 3 pair x with z, and 0 and 1 pair y with z. The order affects only how
        // early an outside sphere returns, not the result.
        for (int k : {2, 3, 0, 1}) {
            // The side planes pass through the eye and so need no constant term. Here the positive
            // side is outside, the reverse of BM_glmSphereClip_60.
            const float e = glm::dot(planes[k], glm::vec2(k >= 2 ? p.x : p.y, p.z));
            if (e > r) return NND_NODESTATUS_OUTSIDE;
            if (e > -r) side = true;
        }
        // A sphere that crosses only side planes returns 0: it is not inside, yet there is no near
        // or far crossing to report.
        return cross == 0 && !side ? NND_NODESTATUS_INSIDE : cross;
    };
    // sum lives outside the loop so that the last iteration's total survives for the check, and it
    // is reset each time because the check expects one pass over the nodes.
    uint32_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (size_t i = 0; i < size_t(kNodes); ++i) sum += classify(i);
        benchmark::DoNotOptimize(sum);
    }
    uint32_t nn = 0;
    // The library's total is taken after the timing, over the same spheres and matrices, so the
    // comparison adds nothing to the measured time.
    for (size_t i = 0; i < size_t(kNodes); ++i) nn += nnCalcClip(&s.nodes[i].center, s.nodes[i].radius, &list[i]);
    if (nn != sum) state.SkipWithError("glm classification differs from nnCalcClip");
}
BENCHMARK(BM_glmSameClassification_60);

}  // namespace
