// The node emitter (106) over a coordinate object whose node matrices the test
// scripts: bursts per node, directions turned by the node, pull towards the camera,
// following the node with a decaying weight, the velocity factor, immortal particles
// and the fade, against the formulas in double precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmParticleFixture.h"

namespace {

constexpr uint32_t kND = 106;

CkParticleNode Node(int32_t index, int32_t count = 1)
{
    CkParticleNode n;
    n.node = index;
    n.count = count;
    return n;
}

// One particle a burst, born exactly at its node (radius 0), still, living long.
CkNodeParticle Still(std::vector<CkParticleNode> nodes)
{
    CkNodeParticle p;
    p.interval = 1000;
    p.nodes = std::move(nodes);
    return p;
}

class NodeParticleTest : public AcmParticleTest {
protected:
    void SetUp() override
    {
        AcmParticleTest::SetUp();
        branch_.coordinate = coordinate_;
    }
    _acmParticleBillboardND* Nd() { return static_cast<_acmParticleBillboardND*>(module_); }
    void PlaceNode(int i, float x, float y, float z)
    {
        nodes_[size_t(i)].m[12] = x;
        nodes_[size_t(i)].m[13] = y;
        nodes_[size_t(i)].m[14] = z;
    }
};

// Every emission makes each node's count; a node the object lacks makes none, and
// the others are not held up by it.
TEST_F(NodeParticleTest, BurstsPerNode)
{
    CkNodeParticle p = Still({Node(0, 2), Node(1, 0), Node(2, 3), Node(6000, 4)});
    p.interval = 2;
    ASSERT_NE(nullptr, Make(kND, CkNodeParticleBlock(p)));
    const uint32_t want[] = {5, 5, 10, 10};
    for (uint32_t w : want) {
        const auto r = Records(Frame());
        EXPECT_EQ(w, Nd()->m_emitted);
        EXPECT_EQ(size_t(w), r.size());
    }
    EXPECT_EQ(1u, Nd()->m_nodesSeen);
    EXPECT_FALSE(Nd()->Failed());
}

// The emission point is the node's place in the use frame plus the node's direction
// turned into that frame, times a draw of 1; a velocity the node record asks to turn
// is turned by the node.
TEST_F(NodeParticleTest, EmissionPointAndDirectionTurnedByTheNode)
{
    // Node 1 at (1, 2, 3), turned a quarter round y: +x becomes -z.
    PlaceNode(1, 1, 2, 3);
    SpkMatrixRotateY(&nodes_[1], 16384);
    SpkMatrixTranslateXYZ(&trunk_.root, 0, 10, 0);
    SpMatrix leaf = Unit(), turnedLeaf = Unit();
    SpkMatrixTranslateXYZ(&leaf, 0, 0, 20);
    SpkMatrixTranslateXYZ(&turnedLeaf, 0, 0, 20);
    SpkMatrixRotateY(&turnedLeaf, 16384);
    struct Case {
        const char* name;
        uint32_t coordinateMode;
        const SpMatrix* leaf;
        int turnVelocity;
        double base[3];      // where the use frame puts the node
        double direction[3]; // the node's +x in the use frame
        double velocity[3];
    };
    const Case cases[] = {
        {"no use frame", 0, &leaf, 0, {1, 2, 3}, {0, 0, -1}, {1, 0, 0}},
        {"the trunk's root", 1, &leaf, 0, {1, 12, 3}, {0, 0, -1}, {1, 0, 0}},
        {"the leaf's matrix", 2, &leaf, 0, {1, 2, 23}, {0, 0, -1}, {1, 0, 0}},
        {"the leaf's turned matrix", 2, &turnedLeaf, 0, {3, 2, 19}, {-1, 0, 0}, {1, 0, 0}},
        {"velocity turned by the node", 0, &leaf, 1, {1, 2, 3}, {0, 0, -1}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkParticleNode n = Node(1);
        n.direction[0] = 1;
        n.turnVelocity = c.turnVelocity;
        CkNodeParticle p = Still({n});
        p.velocity[0][0] = p.velocity[0][1] = 1;
        std::srand(kSeed);
        ASSERT_NE(nullptr, Make(kND, CkNodeParticleBlock(p), c.coordinateMode));
        const auto r = Records(Frame(1.0f, *c.leaf));
        ASSERT_EQ(1u, r.size());
        AcmDraws d(kSeed);
        const double along = d.Random(1.0);
        EXPECT_NEAR(c.base[0] + c.direction[0] * along + c.velocity[0], r[0].x, 1e-3);
        EXPECT_NEAR(c.base[1] + c.direction[1] * along + c.velocity[1], r[0].y, 1e-3);
        EXPECT_NEAR(c.base[2] + c.direction[2] * along + c.velocity[2], r[0].z, 1e-3);
    }
}

// A node's pull draws its particles that far nearer the camera along the line to the
// node; without pull they are drawn where they are.
TEST_F(NodeParticleTest, PullTowardsTheCamera)
{
    PlaceNode(0, 3, 0, 0);
    PlaceNode(1, 3, 0, 0);
    Camera(V3(3, 4, 0), V3(0, 0, 0)); // 4 above both nodes
    CkParticleNode pulled = Node(0);
    pulled.pull = 5;
    CkNodeParticle p = Still({pulled, Node(1)});
    ASSERT_NE(nullptr, Make(kND, CkNodeParticleBlock(p)));
    const auto r = Records(Frame());
    ASSERT_EQ(2u, r.size());
    // Newest first: node 1's particle, then node 0's.
    EXPECT_NEAR(0.0, r[0].y, 1e-5);
    EXPECT_NEAR(5.0, r[1].y, 1e-5);
    EXPECT_NEAR(3.0, r[1].x, 1e-5);
}

// A particle does not follow its node in its first update; from the second on it
// moves with the node by its weight, which falls by the decay each step and stops at
// 0.
TEST_F(NodeParticleTest, FollowsTheNodeWithAFallingWeight)
{
    CkNodeParticle p = Still({Node(0)});
    p.decay[0] = p.decay[1] = 0.25f;
    ASSERT_NE(nullptr, Make(kND, CkNodeParticleBlock(p)));
    double x = 0, weight = 1;
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(f);
        PlaceNode(0, float(f), 0, 0); // one unit a frame
        const auto r = Records(Frame());
        ASSERT_EQ(1u, r.size());
        if (f >= 1 && weight > 0.0001) {
            x += 1.0 * weight;
            weight = std::max(0.0, weight - 0.25);
        }
        EXPECT_NEAR(x, r[0].x, 1e-5);
    }
    EXPECT_NEAR(2.5, x, 1e-9);
}

// The velocity factor 1 + k x age, k = -0.1: clamped it stops at 0 from age 10 on (the
// particle then moves by its acceleration only); unclamped it turns negative.
TEST_F(NodeParticleTest, VelocityFactor)
{
    for (int clamp : {1, 0}) {
        SCOPED_TRACE(clamp);
        CkNodeParticle p = Still({Node(0)});
        p.velocity[0][0] = p.velocity[0][1] = 1;
        p.accel[1][0] = p.accel[1][1] = 0.5f;
        p.velocityRate = -0.1f;
        p.velocityClamp = clamp;
        ASSERT_NE(nullptr, Make(kND, CkNodeParticleBlock(p)));
        double x = 0, y = 0;
        for (int age = 1; age <= 15; ++age) {
            SCOPED_TRACE(age);
            const auto r = Records(Frame());
            ASSERT_EQ(1u, r.size());
            double f = -0.1 * age;
            if (clamp && f < -1) f = -1;
            x += 1 + f;
            y += 0.5 * age;
            EXPECT_NEAR(x, r[0].x, 1e-4);
            EXPECT_NEAR(y, r[0].y, 1e-3);
        }
        EXPECT_NEAR(clamp ? 4.5 : 3.0, x, 1e-9);
    }
}

// A life minimum below 0 keeps particles until the window closes; their life never
// runs down, so one drawn with a life below the fade time keeps the alpha that life
// gives it (none at all for a life below 0, whose product would be negative). A
// mortal particle's alpha falls over the fade time (halved with half of it left) and
// it dies when its life runs out.
TEST_F(NodeParticleTest, ImmortalAndFading)
{
    struct Immortal {
        float lifeMax; // the minimum is -1
        float life;    // drawn as set below
        uint32_t alpha;
    } immortals[] = {{-1, -1, 0}, {30, 4, 102}, {30, 20, 255}, {30, 0.5f, 12}, {30, -0.5f, 0}};
    for (const Immortal& c : immortals) {
        SCOPED_TRACE(c.life);
        CkNodeParticle immortal = Still({Node(0)});
        immortal.life[0] = -1;
        immortal.life[1] = c.lifeMax;
        immortal.fade = 10;
        ASSERT_NE(nullptr, Make(kND, CkNodeParticleBlock(immortal)));
        for (int f = 0; f < 200; ++f) {
            const auto r = Records(Frame());
            ASSERT_EQ(1u, r.size()) << f;
            ASSERT_NE(nullptr, Nd()->m_active);
            if (f == 0) {
                // Whatever the range gave, the particle is made to have this life.
                Nd()->m_active->life = c.life;
                continue;
            }
            ASSERT_EQ(c.life, Nd()->m_active->life) << "an immortal life does not run down";
            ASSERT_EQ(c.alpha, r[0].color & 0xFF) << f;
            ASSERT_EQ(0xFFFFFF00u, r[0].color & 0xFFFFFF00u) << "only alpha fades";
        }
    }

    CkNodeParticle fading = Still({Node(0)});
    fading.life[0] = fading.life[1] = 15;
    fading.fade = 10;
    ASSERT_NE(nullptr, Make(kND, CkNodeParticleBlock(fading)));
    for (int f = 1; f <= 16; ++f) {
        SCOPED_TRACE(f);
        const auto r = Records(Frame());
        const double life = 15.0 - f;
        if (life <= 0) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        ASSERT_EQ(1u, r.size());
        const uint32_t want = life < 10 ? uint32_t(255 * life / 10) : 255u;
        EXPECT_EQ(want, r[0].color & 0xFF);
        if (life == 5) {
            EXPECT_EQ(127u, r[0].color & 0xFF);
        }
        EXPECT_EQ(0xFFFFFF00u, r[0].color & 0xFFFFFF00u) << "only alpha fades";
    }
}

// Pre-warm emits from the nodes as frames would, stopping at the limit.
TEST_F(NodeParticleTest, PrewarmFromTheNodes)
{
    struct Case {
        float prewarm;
        int limitMode;
        float limit;
        uint32_t started, first;
    };
    const Case cases[] = {{3, 0, 0, 6, 8}, {3, 1, 4, 4, 4}, {0.0001f, 0, 0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prewarm);
        CkNodeParticle p = Still({Node(0), Node(2)});
        p.interval = 1;
        p.prewarm = c.prewarm;
        p.limitMode = c.limitMode;
        p.limitValue = c.limit;
        ASSERT_NE(nullptr, Make(kND, CkNodeParticleBlock(p)));
        SpMatrix m = Unit();
        module_->ExecCalling1st(&m, 1.0f);
        EXPECT_EQ(c.started, Nd()->m_emitted);
        module_->ExecCallingNow(&m, 1.0f);
        EXPECT_EQ(c.first, Nd()->m_emitted);
    }
}

// What fails the node emitter.
TEST_F(NodeParticleTest, Failures)
{
    struct Case {
        const char* name;
        CkNodeParticle p;
        bool coordinate;
    };
    CkNodeParticle oneKey = Still({Node(0)});
    oneKey.sizeMode = 1;
    oneKey.sizeKeys = {CkSizeKey{}};
    CkNodeParticle noPool = Still({Node(0)});
    noPool.poolSize = 0;
    CkNodeParticle badSheet = Still({Node(0)});
    badSheet.sheet = 1;
    badSheet.columns = 2;
    badSheet.endPattern = 4;
    const Case cases[] = {
        {"no coordinate object", Still({Node(0)}), false},
        {"no node", Still({}), true},
        {"size curve 1 with one key", oneKey, true},
        {"pool of 0", noPool, true},
        {"end pattern outside the sheet", badSheet, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        branch_.coordinate = c.coordinate ? coordinate_ : nullptr;
        ASSERT_NE(nullptr, Make(kND, CkNodeParticleBlock(c.p)));
        EXPECT_TRUE(Frame().empty());
        EXPECT_TRUE(module_->Failed());
        EXPECT_EQ(0u, module_->m_emitted);
    }
}

} // namespace
