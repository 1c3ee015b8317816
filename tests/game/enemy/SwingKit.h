// What the secondary-motion tests stand on: the spring step in double precision, a
// matrix shot over a node list, and fixtures with a joint-collision capsule (a body
// of the character-collision kit) and a small three-node pose for bones.
#pragma once

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "game/enemy/motion/SwingJoint.h"
#include "tests/game/enemy/MotionKit.h"
#include "tests/game/player/collision/CharaColliKit.h"

namespace swingkit {

inline constexpr double kGravity = 0.027222222;

struct Ref {
    D3 predict{0, 0, 0}, velocity{0, 0, 0};
    // The spring step with stiffness 0.003 and no extra force.
    void Spring(const D3& c, const D3& r, double mass, double damping)
    {
        const D3 u = (c - predict) * (1 - damping);
        const D3 w = (r - c) * (0.003 * (1 - damping));
        D3 f = u + w * (1 / mass);
        f.y -= kGravity;
        f = f * 0.97;
        velocity = velocity * 0.97 + f;
    }
};


inline HyNnMatrixShot ShotOf(std::vector<KfMatrixNNGL>& nodes)
{
    return HyNnMatrixShot{int32_t(nodes.size()), 0, nodes.data(), nullptr, nullptr, nullptr};
}

inline KfMatrixNNGL RotX(int a, float x = 0, float y = 0, float z = 0)
{
    KfMatrixNNGL m;
    nnMakeRotateXMatrix(&m, a);
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

} // namespace swingkit

using namespace swingkit;

class SwingTest : public CharaColliTest {
protected:
    // A vs-joint capsule from a to b of radius r, at the origin's node matrix.
    void Capsule(D3 a, D3 b, float r)
    {
        CkEncItem item;
        item.nodes = 1;
        CkEncShape s;
        s.kind = 1;
        for (int k = 0; k < 3; ++k) {
            const double* pa = &a.x;
            const double* pb = &b.x;
            s.p[0][k] = float(pa[k]);
            s.p[1][k] = float(pb[k]);
        }
        s.radius = r;
        item.shapes = {s};
        ASSERT_EQ(1, frame.LoadBank(112, {CkItem("HCCL", CkEnemyCollisionBytes(item))}));
        CCollisionFileManage::Create(112, 0, 257);
        model_ = PoseFigure(Standing); // a model with no data: its node 0 at the origin
        body_ = std::make_unique<LoggingCollision>("body", &origin_, &cap_, &model_, &noShot_, 257);
        AttackColliMgr_PreCalcVsJoint();
        ASSERT_EQ(1, attack->m_bVsJointReady);
    }
    void TearDown() override
    {
        if (body_)
            attack->PostOut();
        body_.reset();
        CharaColliTest::TearDown();
    }

    KfMatrixNNGL origin_ = Translation(0, 0, 0);
    IzCollisionCapsule cap_ = Cap(V(0, 0, 0), V(0, 1, 0), 0.5f);
    HyObject3D* model_ = nullptr;
    HyNnMatrixShot* noShot_ = nullptr;
    std::unique_ptr<LoggingCollision> body_;
};

class JointTest : public SwingTest {
protected:
    void Pose(int rollDegrees16 = 0)
    {
        nodes_ = {Translation(0, 0, 0), RotX(rollDegrees16, 0, 1, 0), Translation(1, 1, 0)};
        shot_ = ShotOf(nodes_);
    }
    std::vector<KfMatrixNNGL> nodes_;
    HyNnMatrixShot shot_{};
    KfMatrixNNGL base_ = Translation(0, 0, 0);
};

// A row of swinging strands hanging side by side along Z, one joint each, linked as a
// chain: strand k's joint node stands at (0, 1, k) and its tip node at (1, 1, k),
// both unturned under the root node. The owner's frame: every joint predicts its tip,
// the joints with both neighbours get a side vector from the previous strand's
// predicted tip to the next one's (how a cloth owner keeps its bones rolled along the
// row), then every joint takes its step.
class StrandRow {
public:
    explicit StrandRow(int count) : count_(count), storage_(new Slot[size_t(count)])
    {
        nodes_.push_back(Translation(0, 0, 0));
        for (int k = 0; k < count; ++k) {
            nodes_.push_back(Translation(0, 1, float(k)));
            nodes_.push_back(Translation(1, 1, float(k)));
        }
        shot_ = ShotOf(nodes_);
        // The neighbours are known before they are made: the row is one array.
        for (int k = 0; k < count; ++k) {
            new (&storage_[size_t(k)]) CSwingJoint(&shot_, 0, 1 + 2 * k, 2 + 2 * k, 5.0f, 0, 0.5f, 0, -0x4000, 0x4000,
                                                   -0x4000, 0x4000, k > 0 ? Joint(k - 1) : nullptr,
                                                   k + 1 < count ? Joint(k + 1) : nullptr);
        }
    }
    ~StrandRow()
    {
        for (int k = 0; k < count_; ++k)
            Joint(k)->~CSwingJoint();
    }
    StrandRow(const StrandRow&) = delete;
    StrandRow& operator=(const StrandRow&) = delete;

    CSwingJoint* Joint(int k) { return reinterpret_cast<CSwingJoint*>(&storage_[size_t(k)]); }
    int Count() const { return count_; }

    void Step(KfMatrixNNGL* base)
    {
        for (int k = 0; k < count_; ++k) {
            KfVectorNNGL tip;
            Joint(k)->m_pJoint->GetPos(&tip, base);
            Joint(k)->PreCalc(&tip);
        }
        for (int k = 1; k + 1 < count_; ++k)
            Joint(k)->m_Side = Joint(k + 1)->m_Predict - Joint(k - 1)->m_Predict;
        for (int k = 0; k < count_; ++k)
            Joint(k)->Calc(base);
    }

private:
    struct Slot {
        alignas(CSwingJoint) unsigned char bytes[sizeof(CSwingJoint)];
    };
    int count_;
    std::vector<KfMatrixNNGL> nodes_;
    HyNnMatrixShot shot_{};
    std::unique_ptr<Slot[]> storage_;
};
