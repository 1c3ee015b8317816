// bench-libs: game_code contentkit
//
// One frame of background collision as a stage asks it: 512 floor probes (the height
// query, 100 units down), 6 wall sweeps (spheres of radius 1, nearest contact) and 10
// shots (segments of 200 units, back faces skipped), against a rolling terrain of
// 10 000 triangles in 20 parts with their spheres (a static mesh), a 192-triangle
// platform that MoveBg carries every frame and 50 door quads added afresh each frame
// and removed at its end: microseconds a frame.
//
// Beside it, Bullet over the same triangles in the same run: a collision world with the
// terrain as a BVH triangle mesh, the platform as a second one whose transform is moved
// every frame, and the 50 quads as a triangle mesh built, added and removed every frame;
// closest-hit ray tests for the probes and shots and closest-hit sphere sweeps
// (convexSweepTest) for the walls. Compare the pair's ratio within one run.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "game/frame/data/DataMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "system/IzChunk.h"
#include "task/MlTask.h"
#include "tools/contentkit/content/CkBgCollision.h"

namespace {

constexpr int kBank = 110;
constexpr int kTerrain = 0, kPlatform = 1;
constexpr int kTilesX = 4, kTilesZ = 5, kCols = 25, kRows = 10; // cells of a tile
constexpr int kParts = kTilesX * kTilesZ;
constexpr float kCell = 2.0f;

float Ground(float x, float z) { return 3.0f * std::sin(x * 0.07f) * std::cos(z * 0.05f); }

// Terrain: 4 x 5 tiles of 25 x 10 cells, each a part of strips along x, one strip per
// row of cells, facing up.
CkBgcItem Terrain()
{
    CkBgcItem item;
    item.groups.emplace_back();
    for (int tz = 0; tz < kTilesZ; ++tz)
        for (int tx = 0; tx < kTilesX; ++tx) {
            CkBgcPart part;
            part.material = (tx + tz) % 3;
            for (int r = 0; r < kRows; ++r) {
                std::vector<CkBgcPoint> strip;
                const int row = tz * kRows + r;
                for (int c = 0; c <= kCols; ++c) {
                    const float x = float(tx * kCols + c) * kCell - 100.0f;
                    for (int k : {0, 1}) {
                        const float z = float(row + k) * kCell - 50.0f;
                        strip.push_back({x, Ground(x, z), z});
                    }
                }
                part.strips.push_back(CkBgcPlainStrip(strip));
            }
            item.groups[0].push_back(part);
        }
    CkBgcFitBounds(item);
    return item;
}

// A platform: a flat 8 x 8 grid of 2 x 2 cells (128 triangles) and four walls of 16.
CkBgcItem Platform()
{
    CkBgcItem item;
    item.groups.emplace_back();
    CkBgcPart top;
    for (int r = 0; r < 8; ++r) {
        std::vector<CkBgcPoint> strip;
        for (int c = 0; c <= 8; ++c)
            for (int k : {0, 1})
                strip.push_back({float(c) * 2 - 8, 0, float(r + k) * 2 - 8});
        top.strips.push_back(CkBgcPlainStrip(strip));
    }
    item.groups[0].push_back(top);
    CkBgcPart walls;
    walls.material = 1;
    for (int side = 0; side < 4; ++side) {
        std::vector<CkBgcPoint> strip;
        for (int c = 0; c <= 8; ++c) {
            const float a = float(c) * 2 - 8;
            const CkBgcPoint lo = side == 0 ? CkBgcPoint{a, 0, -8} : side == 1 ? CkBgcPoint{8, 0, a}
                                : side == 2                     ? CkBgcPoint{-a, 0, 8}
                                                                : CkBgcPoint{-8, 0, -a};
            strip.push_back({lo.x, 4, lo.z});
            strip.push_back(lo);
        }
        walls.strips.push_back(CkBgcPlainStrip(strip));
    }
    item.groups[0].push_back(walls);
    CkBgcFitBounds(item);
    return item;
}

struct Tri {
    btVector3 a, b, c;
};

std::vector<Tri> TrianglesOf(const CkBgcItem& item)
{
    std::vector<Tri> out;
    for (const auto& g : item.groups)
        for (const CkBgcPart& p : g)
            for (const CkBgcStrip& s : p.strips)
                for (size_t i = 2; i < s.size(); ++i) {
                    const CkBgcPoint &a = s[i - 2][0], &b = s[i - 1][0], &c = s[i][0];
                    out.push_back({{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}});
                }
    return out;
}

KfVectorNNGL V(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 1;
    return v;
}

struct Frame {
    std::vector<KfVectorNNGL> probes;
    std::vector<std::pair<KfVectorNNGL, KfVectorNNGL>> sweeps, shots;
    std::vector<std::array<IzVectorXYZ, 4>> quads;
    KfMatrixNNGL platform[2];
};

// The same queries every run: probes on a 32 x 16 grid, sweeps into doors, shots from a
// camera 20 above the terrain's near edge, doors in rows of ten.
const Frame& Queries()
{
    static Frame f = [] {
        Frame f;
        for (int i = 0; i < 32; ++i)
            for (int k = 0; k < 16; ++k) {
                // Off the grid's lines: a probe exactly on an edge shared by two
                // triangles of a slope can pass between them in single precision.
                const float x = float(i) * 6.1f - 94.63f, z = float(k) * 6.1f - 44.71f;
                f.probes.push_back(V(x, Ground(x, z) + 5, z));
            }
        // Six bodies walking into doors 0, 2, ... 10 (the door row's first and second rows).
        for (int i = 0; i < 6; ++i) {
            const float x = float(2 * i % 10) * 18 - 89, z = float(2 * i / 10) * 18 - 40;
            f.sweeps.push_back({V(x, 3.5f, z - 4), V(x, 3.5f, z + 0.5f)});
        }
        for (int i = 0; i < 10; ++i)
            f.shots.push_back({V(0, 20, -60), V(float(i) * 20 - 90, -40, 120)});
        for (int i = 0; i < 50; ++i) {
            const float x = float(i % 10) * 18 - 90, z = float(i / 10) * 18 - 40;
            f.quads.push_back({IzVectorXYZ{x, 0, z}, IzVectorXYZ{x + 2, 0, z}, IzVectorXYZ{x, 6, z},
                               IzVectorXYZ{x + 2, 6, z}});
        }
        for (int k = 0; k < 2; ++k) {
            KfUnitMatrix(&f.platform[k]);
            const KfVectorNNGL at = V(20.0f + float(k), 8, 10);
            KfTranslateMatrix(&f.platform[k], &f.platform[k], &at);
            KfRotateMatrixY(&f.platform[k], &f.platform[k], 3000 * k);
        }
        return f;
    }();
    return f;
}

// The two items as a loaded bank holds them, for the creators.
struct Bank {
    std::vector<std::vector<uint8_t>> chunks;
    std::vector<DATABANKITEM> items;
    Bank()
    {
        _hyObjectManagerOpenLibrary();
        _hyObjectManagerInit(nullptr);
        DataMgr_Init();
        for (const CkBgcItem& item : {Terrain(), Platform()}) {
            const std::string bytes = CkBgCollisionBytes(item);
            std::vector<uint8_t> chunk(sizeof(IzChunk) + bytes.size());
            IzChunk head{};
            memcpy(head.id, "HBCL", 4);
            head.dataSize = uint32_t(bytes.size());
            head.headerSize = sizeof(IzChunk);
            memcpy(chunk.data(), &head, sizeof head);
            memcpy(chunk.data() + sizeof head, bytes.data(), bytes.size());
            chunks.push_back(std::move(chunk));
        }
        for (auto& c : chunks)
            items.push_back({new CDataContainer(c.data(), unsigned(c.size())), DATAKIND_HBCL});
        DataBankEntryInfo[kBank] = {int32_t(items.size()), items.data(), 0, nullptr, DATABANK_STATE_LOADED, nullptr};
    }
};

void BM_BgColliFrame(benchmark::State& state)
{
    static Bank bank;
    MlTaskSystem tasks; // deletes its root task, and the manager under it, at the end
    new_BgColliMgr(new MlTask(&tasks));
    CBgColliMgr* mgr = CBgColliMgr::ms_pCBgColliMgr;
    CBgColliMgr::CreateBgCollision(kBank, kTerrain, nullptr);
    const Frame& f = Queries();
    const int platform = CBgColliMgr::CreateMoveBgCollision(kBank, kPlatform, &f.platform[0], nullptr);
    const auto terrain = CBgColliMgr::ms_pList.find(BgColliItemKey(kBank, kTerrain));
    if (!platform || terrain == CBgColliMgr::ms_pList.end() || terrain->second->m_Parts.size() != size_t(kParts)) {
        state.SkipWithError("the meshes were not built");
        return;
    }
    KfMatrixNNGL unit;
    KfUnitMatrix(&unit);
    int frame = 0, hits = 0;
    for (auto _ : state) {
        CBgColliMgr::MoveBg(platform, &f.platform[frame++ & 1]);
        for (const auto& q : f.quads)
            QuadCollisionAdd(&unit, &q[0], &q[1], &q[2], &q[3], MATBG_00, nullptr);
        for (const KfVectorNNGL& p : f.probes) {
            float h;
            KfVectorNNGL at = p;
            hits += CBgColliMgr::GetHeight(&h, &at, COLORDER_02);
        }
        for (const auto& s : f.sweeps) {
            IzCollisionSphere sphere;
            sphere.center = s.second;
            sphere.radius = 1;
            KfVectorNNGL from = s.first, mode = s.first;
            hits += CBgColliMgr::CheckCollision(&sphere, &from, 1, &mode, COLORDER_02, 0);
        }
        for (const auto& s : f.shots) {
            IzCollisionLine line;
            IzCollisionGetSegment(&line, &s.first, &s.second);
            hits += CBgColliMgr::CheckCollision(&line, 1, COLORDER_01, 1);
        }
        mgr->PostOut();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/frame"] = double(hits) / double(state.iterations());
    CBgColliMgr::DestroyBgCollisionAll();
}
BENCHMARK(BM_BgColliFrame)->Unit(benchmark::kMicrosecond);

struct BulletMesh {
    btTriangleMesh mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    btCollisionObject object;
    explicit BulletMesh(const std::vector<Tri>& tris)
    {
        for (const Tri& t : tris)
            mesh.addTriangle(t.a, t.b, t.c, true);
        shape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
        object.setCollisionShape(shape.get());
    }
};

btTransform FromKf(const KfMatrixNNGL& m)
{
    btTransform t;
    t.setFromOpenGLMatrix(m.m);
    return t;
}

void BM_BulletFrame(benchmark::State& state)
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    BulletMesh terrain(TrianglesOf(Terrain()));
    BulletMesh platform(TrianglesOf(Platform()));
    const Frame& f = Queries();
    platform.object.setWorldTransform(FromKf(f.platform[0]));
    world.addCollisionObject(&terrain.object);
    world.addCollisionObject(&platform.object);
    btSphereShape sphere(1.0f);
    int frame = 0, hits = 0;
    for (auto _ : state) {
        platform.object.setWorldTransform(FromKf(f.platform[frame++ & 1]));
        world.updateSingleAabb(&platform.object);
        std::vector<Tri> doors;
        doors.reserve(f.quads.size() * 2);
        for (const auto& q : f.quads) {
            const btVector3 a(q[0].x, q[0].y, q[0].z), b(q[1].x, q[1].y, q[1].z), c(q[2].x, q[2].y, q[2].z),
                d(q[3].x, q[3].y, q[3].z);
            doors.push_back({a, b, c});
            doors.push_back({c, b, d});
        }
        BulletMesh quads(doors);
        world.addCollisionObject(&quads.object);
        for (const KfVectorNNGL& p : f.probes) {
            const btVector3 from(p.x, p.y, p.z), to(p.x, p.y - 100, p.z);
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
            hits += hit.hasHit();
        }
        for (const auto& s : f.sweeps) {
            btTransform from, to;
            from.setIdentity();
            to.setIdentity();
            from.setOrigin({s.first.x, s.first.y, s.first.z});
            to.setOrigin({s.second.x, s.second.y, s.second.z});
            btCollisionWorld::ClosestConvexResultCallback hit(from.getOrigin(), to.getOrigin());
            world.convexSweepTest(&sphere, from, to, hit);
            hits += hit.hasHit();
        }
        for (const auto& s : f.shots) {
            const btVector3 from(s.first.x, s.first.y, s.first.z), to(s.second.x, s.second.y, s.second.z);
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
            hits += hit.hasHit();
        }
        world.removeCollisionObject(&quads.object);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/frame"] = double(hits) / double(state.iterations());
    world.removeCollisionObject(&platform.object);
    world.removeCollisionObject(&terrain.object);
}
BENCHMARK(BM_BulletFrame)->Unit(benchmark::kMicrosecond);

} // namespace
