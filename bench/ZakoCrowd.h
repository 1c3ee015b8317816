// The zako crowd of the collision benches: a figure of 20 shapes (14 capsules and 6
// spheres on 20 posed nodes) loaded as collision entry 0, and a grid of zako in front
// of the camera, each that figure with a body capsule that touches its neighbours.
#pragma once

#include <memory>
#include <vector>

#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"

namespace {

constexpr int kNodes = 20, kCapsules = 14;
constexpr float kSpacing = 4.0f, kBodyRadius = 2.1f;

KfVectorNNGL V(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

// 14 capsules (limbs along y, tilted by node) and 6 spheres, one a node.
CkEncItem Figure()
{
    CkEncItem item;
    item.nodes = kNodes;
    for (int n = 0; n < kNodes; ++n) {
        CkEncShape s;
        s.node = n;
        s.offset[1] = 0.1f;
        if (n < kCapsules) {
            s.kind = 1;
            s.p[0][1] = -0.3f;
            s.p[1][1] = 0.3f;
            s.radius = 0.12f;
        } else {
            s.kind = 2;
            s.radius = 0.2f;
        }
        item.shapes.push_back(s);
        item.hitSe.push_back(n % 7);
    }
    return item;
}

// Node n of every zako: stacked up the body and turned a little.
KfMatrixNNGL Node(int n)
{
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    const KfVectorNNGL at = V(0.15f * float(n % 5) - 0.3f, 0.2f + 0.09f * float(n), 0.05f * float(n % 3));
    KfTranslateMatrix(&m, &m, &at);
    KfRotateMatrixXYZ(&m, &m, 900 * n, 400 * n, -600 * n);
    return m;
}


struct Zako : CCharaCollision {
    Zako(const KfMatrixNNGL* m, const IzCollisionCapsule* c, HyObject3D** model, HyNnMatrixShot** shot)
        : CCharaCollision(m, c, model, shot, 0)
    {
    }
    void ColliHitMsg(HitMsgParam*) override { ++heard; }
    int heard = 0;
};

struct ZakoCrowd {
    std::vector<KfMatrixNNGL> nodes;
    HyNnMatrixShot shot{};
    HyNnMatrixShot* shotHandle = &shot;
    HyObject3D* model = nullptr;
    std::vector<KfMatrixNNGL> matrices;
    std::vector<IzCollisionCapsule> bodies;
    std::vector<std::unique_ptr<Zako>> zako;

    // grid x grid zako, kSpacing apart, from x = -18 along -z.
    void BuildCrowd(int grid)
    {
        const std::string bytes = CkEnemyCollisionBytes(Figure());
        CCollisionFileManage::EnemyCollision entry;
        CCollisionFileManage::Load(bytes.data(), uint32_t(bytes.size()), &entry, nullptr);
        CCollisionFileManage::ms_List[0] = std::move(entry);
        for (int n = 0; n < kNodes; ++n)
            nodes.push_back(Node(n));
        shot = HyNnMatrixShot{kNodes, 0, nodes.data(), nullptr, nullptr, nullptr};
        model = new HyObject3D;
        matrices.resize(size_t(grid * grid));
        bodies.resize(size_t(grid * grid));
        for (int i = 0; i < grid * grid; ++i) {
            const KfVectorNNGL at = V(float(i % grid) * kSpacing - 18, 0, -float(i / grid) * kSpacing);
            KfUnitMatrix(&matrices[size_t(i)]);
            KfTranslateMatrix(&matrices[size_t(i)], &matrices[size_t(i)], &at);
            bodies[size_t(i)] = {V(at.x, 0.5f, at.z), V(at.x, 1.8f, at.z), kBodyRadius};
            zako.push_back(std::make_unique<Zako>(&matrices[size_t(i)], &bodies[size_t(i)], &model, &shotHandle));
        }
    }
};

} // namespace
