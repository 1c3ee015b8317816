// bench-libs: game_code contentkit
//
// One frame of character collision as a busy stage asks it: 100 zako on a 10 x 10 grid
// in front of the camera, each a collision of 20 shapes (14 capsules and 6 spheres on 20
// posed nodes) with a body capsule that touches its neighbours; 6 requests a frame (four
// shots and a fictitious shot from the camera, one explosion), the attack scan (shapes
// built from the nodes, sorted by camera distance, requests resolved) and the body
// contact scan: microseconds a frame.
//
// Beside it, Bullet over the same capsules and spheres in the same run: a collision
// world of the 2000 shapes, their transforms set every frame (as the scan builds its
// shapes every frame), closest-hit ray tests for the five shots and a contact test of
// the explosion sphere; and a second world of the 100 body capsules whose contacts
// come from a discrete collision pass. Compare the pair's ratio within one run.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/ZakoCrowd.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

namespace {

constexpr int kGrid = 10;

struct Scene : ZakoCrowd {
    MlTaskSystem tasks;
    IzCollisionLine lines[5];
    IzCollisionSphere blast{};

    Scene()
    {
        _hyObjectManagerOpenLibrary();
        _hyObjectManagerInit(nullptr);
        CamMgrInit();
        MlTask* mode = new MlTask(&tasks);
        new_CamCtrlMgr(mode);
        new_AttackColliMgr(mode);
        new_BodyColliMgr(mode);
        const KfVectorNNGL eye = V(0, 1.5f, 30), target = V(0, 1, -18);
        CamMgr_GetCameraPtr(5)->SetPosition(&eye);
        CamMgr_GetCameraPtr(5)->SetTarget(&target);
        BuildCrowd(kGrid);
        // Four shots into the crowd, a fictitious one, and a blast among them.
        for (int k = 0; k < 5; ++k) {
            KfVectorNNGL to = V(float(k) * 7 - 14, 1.0f, -10), d = to - eye;
            KfNormalizeVector(&d, &d);
            lines[k] = {eye, d};
        }
        blast = {V(2, 1, -8), 5.0f};
    }
    // The zako leave the collision managers before the tasks that hold them end.
    ~Scene() { zako.clear(); }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_AttackScanFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    int heard = 0;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            CAttackRequest r(k & 1, &s.lines[k]);
            g_pCAttackColliMgr->ReqAttack(&r);
        }
        CAttackRequest fictitious(0, &s.lines[4], ATKTYPE_FICTITIOUS);
        CAttackRequest blast(1, &s.blast, 0);
        g_pCAttackColliMgr->ReqAttack(&fictitious);
        g_pCAttackColliMgr->ReqAttack(&blast);
        g_pCAttackColliMgr->Scan();
        g_pCBodyColliMgr->Scan();
    }
    for (const auto& z : s.zako)
        heard += z->heard, z->heard = 0;
    state.counters["messages/frame"] = double(heard) / double(state.iterations());
}
BENCHMARK(BM_AttackScanFrame)->Unit(benchmark::kMicrosecond);

// The world-space shapes, as the game builds them (for Bullet to hold the same ones).
struct Shapes {
    std::vector<std::pair<btTransform, btVector3>> capsules; // transform, (radius, height, 0)
    std::vector<std::pair<btVector3, float>> spheres;
};

Shapes WorldShapes(Scene& s)
{
    Shapes out;
    for (const auto& z : s.zako) {
        tagPartsCollision* set = CCollisionUtl::SetNodeSubFunction(z.get(), s.model, &s.shot, 0);
        for (int i = 0; set && i < set->m_Num; ++i) {
            const tagHitPart& p = set->m_pParts[i];
            if (p.m_Kind == HITPART_SPHERE) {
                out.spheres.push_back({{p.Sphere().center.x, p.Sphere().center.y, p.Sphere().center.z},
                                       p.Sphere().radius});
                continue;
            }
            const tagCapsule& c = p.Capsule();
            const btVector3 a(c.m_End1.x, c.m_End1.y, c.m_End1.z), b(c.m_End2.x, c.m_End2.y, c.m_End2.z);
            btTransform t;
            t.setIdentity();
            t.setOrigin((a + b) * 0.5f);
            t.setRotation(shortestArcQuat(btVector3(0, 1, 0), (b - a).normalized()));
            out.capsules.push_back({t, btVector3(c.m_Radius, (b - a).length(), 0)});
        }
        delete set;
    }
    return out;
}

struct Contacts : btCollisionWorld::ContactResultCallback {
    int count = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        ++count;
        return 0;
    }
};

void BM_BulletFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    const Shapes shapes = WorldShapes(s);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config), bodyDispatcher(&config);
    btDbvtBroadphase broadphase, bodyBroadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionWorld bodyWorld(&bodyDispatcher, &bodyBroadphase, &config);
    std::vector<std::unique_ptr<btCollisionShape>> owned;
    std::vector<std::unique_ptr<btCollisionObject>> objects, bodies;
    std::vector<btTransform> places;
    for (const auto& c : shapes.capsules) {
        owned.push_back(std::make_unique<btCapsuleShape>(c.second.x(), c.second.y()));
        places.push_back(c.first);
    }
    for (const auto& sp : shapes.spheres) {
        owned.push_back(std::make_unique<btSphereShape>(sp.second));
        btTransform t;
        t.setIdentity();
        t.setOrigin(sp.first);
        places.push_back(t);
    }
    for (size_t i = 0; i < owned.size(); ++i) {
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(owned[i].get());
        objects.back()->setWorldTransform(places[i]);
        world.addCollisionObject(objects.back().get());
    }
    for (const IzCollisionCapsule& b : s.bodies) {
        owned.push_back(std::make_unique<btCapsuleShape>(b.radius, b.p1.y - b.p0.y));
        bodies.push_back(std::make_unique<btCollisionObject>());
        bodies.back()->setCollisionShape(owned.back().get());
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(b.p0.x, (b.p0.y + b.p1.y) / 2, b.p0.z));
        bodies.back()->setWorldTransform(t);
        bodyWorld.addCollisionObject(bodies.back().get());
    }
    btSphereShape blastShape(s.blast.radius);
    btCollisionObject blast;
    blast.setCollisionShape(&blastShape);
    btTransform at;
    at.setIdentity();
    at.setOrigin(btVector3(s.blast.center.x, s.blast.center.y, s.blast.center.z));
    blast.setWorldTransform(at);
    int hits = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->setWorldTransform(places[i]);
        world.updateAabbs();
        for (const IzCollisionLine& l : s.lines) {
            const btVector3 from(l.origin.x, l.origin.y, l.origin.z);
            const btVector3 to = from + btVector3(l.direction.x, l.direction.y, l.direction.z) * 300.0f;
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
            hits += hit.hasHit();
        }
        Contacts inBlast;
        world.contactTest(&blast, inBlast);
        hits += inBlast.count;
        bodyWorld.performDiscreteCollisionDetection();
        for (int m = 0; m < bodyDispatcher.getNumManifolds(); ++m)
            hits += bodyDispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0;
    }
    state.counters["hits/frame"] = double(hits) / double(state.iterations());
    for (auto& o : objects)
        world.removeCollisionObject(o.get());
    for (auto& o : bodies)
        bodyWorld.removeCollisionObject(o.get());
}
BENCHMARK(BM_BulletFrame)->Unit(benchmark::kMicrosecond);

} // namespace
