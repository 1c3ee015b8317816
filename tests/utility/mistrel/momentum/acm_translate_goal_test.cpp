#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "nn/SpkHeap.h"
#include "nn/SpkSpangleBase.h"
#include "tests/utility/mistrel/momentum/AcmFixture.h"
#include "utility/mistrel/AckMath.h"

namespace {

// A coordinate model with scripted nodes: node i is placed at base x nodes[i]; other
// nodes are missing.
class NodeModel : public SpkSpangleBase {
public:
    using SpkSpangleBase::GetNodeConverted;
    int AttachResource(SpkEssenceBase*) override { return 1; }
    int GetNodeConverted(SpMatrix* out, const SpMatrix* base, int node) override
    {
        if (node < 0 || node >= 2) return 0;
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                float v = 0;
                for (int k = 0; k < 4; ++k) v += base->m[r + 4 * k] * nodes[node].m[k + 4 * c];
                out->m[r + 4 * c] = v;
            }
        }
        return 1;
    }
    SpMatrix nodes[2];
};

struct D3 {
    double v[3];
};

// Double-precision affine helpers on the single-precision matrices.
D3 Turn(const SpMatrix& m, const D3& p)
{
    D3 o;
    for (int r = 0; r < 3; ++r) {
        o.v[r] = double(m.m[r]) * p.v[0] + double(m.m[4 + r]) * p.v[1] + double(m.m[8 + r]) * p.v[2];
    }
    return o;
}
D3 Point(const SpMatrix& m, const D3& p)
{
    D3 o;
    o = Turn(m, p);
    for (int r = 0; r < 3; ++r) o.v[r] += m.m[12 + r];
    return o;
}
D3 InversePoint(const SpMatrix& m, const D3& p)
{
    const auto a = [&m](int r, int c) { return double(m.m[r + 4 * c]); };
    const double det = a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
                       a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) + a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
    double inv[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1)) / det;
        }
    }
    const double d[3] = {p.v[0] - m.m[12], p.v[1] - m.m[13], p.v[2] - m.m[14]};
    D3 o;
    for (int r = 0; r < 3; ++r) o.v[r] = inv[r][0] * d[0] + inv[r][1] * d[1] + inv[r][2] * d[2];
    return o;
}

CkTranslateGoalEntry GoalEntry(int mode, float x, float y, float z, int node, int32_t cont)
{
    CkTranslateGoalEntry e;
    e.point[0] = x;
    e.point[1] = y;
    e.point[2] = z;
    e.coordinate = mode;
    e.node = node;
    e.duration = 2;
    e.cont = cont;
    return e;
}

class AcmTranslateGoalTest : public AcmModuleTest {
protected:
    void SetUp() override
    {
        AcmModuleTest::SetUp();
        ASSERT_EQ(1, AcmAttachMotionModules(server_));
        model_ = new NodeModel;
        ASSERT_NE(nullptr, model_);
        SpkMatrixUnit(&model_->nodes[0]);
        SpkMatrixRotateY(&model_->nodes[0], 0x4000);
        model_->nodes[0].m[12] = 1.0f;
        model_->nodes[0].m[14] = -2.0f;
        SpkMatrixUnit(&model_->nodes[1]);
        SpkMatrixUnit(&trunk_.root);
        SpkMatrixRotateZ(&trunk_.root, 0x2000);
        trunk_.root.m[13] = 10.0f;
    }
    void TearDown() override
    {
        delete model_;
        AcmModuleTest::TearDown();
    }

    // The parent at frame k: turned and stretched, moving every frame.
    static SpMatrix Parent(int k)
    {
        SpMatrix p;
        SpkMatrixUnit(&p);
        SpkMatrixRotateY(&p, 0x1800);
        SpkMatrixRotateX(&p, -0x0C00);
        SpkMatrixScaleXYZ(&p, 1.5f, 1.0f, 2.0f);
        p.m[12] = 5.0f + k;
        p.m[13] = 6.0f;
        p.m[14] = 7.0f - 0.5f * k;
        return p;
    }

    NodeModel* model_ = nullptr;
};

// A two-entry chain (two units each, the second held) for each pair of coordinate
// modes, under a parent that moves every frame, against the formulas: starts
// converted between the leaf's frame and the world as the previous entry was local
// or not, end points recomputed every frame (so held goals follow the parent and
// the node), and the value applied along the leaf's axes (mode 0) or as its
// translation.
TEST_F(AcmTranslateGoalTest, GoalPointsInEachFrame)
{
    struct Case {
        std::string name;
        int a, b;           // modes of the two entries
        int nodeB = 0;      // the second entry's node
        bool root = false;  // node goals placed by the trunk's root
        bool model = true;  // a coordinate model present
        bool endless = false; // the second end point cannot be had
    };
    std::vector<Case> cases;
    for (int a : {0, 1, 2, -1}) {
        for (int b : {0, 1, 2, -1}) cases.push_back({"modes " + std::to_string(a) + ", " + std::to_string(b), a, b});
    }
    cases.push_back({"node placed by the root", 1, -1, 0, true});
    cases.push_back({"missing node", 1, -1, 5, false, true, true});
    cases.push_back({"no coordinate model", 1, -1, 0, false, false, true});
    cases.push_back({"mode outside the table", 1, 7, 0, false, true, true});

    const D3 pa{{1, -2, 3}}, pb{{-4, 0.5, 2}};
    for (const Case& c : cases) {
        const CkBlockPtr block =
            CkTranslateGoalBlock({GoalEntry(c.a, 1, -2, 3, 0, 1), GoalEntry(c.b, -4, 0.5f, 2, c.nodeB, 0)}, 0);
        Load({AcmRecord(8, block)});
        inst_->m_curBranch->coordinateMode = c.root ? 1 : 0;
        Remake();
        trunk_.coordinate = c.model ? model_ : nullptr;
        ASSERT_EQ(1u, modules_.size());
        D3 value{{0, 0, 0}};
        for (int k = 0; k < 6; ++k) {
            const SpMatrix parent = Parent(k);
            const SpMatrix got = Frame(parent, 1.0f);
            // The segment, its rate, the stored start and the frames of both ends.
            const bool second = k >= 2;
            const int mode = second ? c.b : c.a;
            const bool prevLocal = second ? c.a == 0 : true;
            const D3 stored = second ? pa : D3{{0, 0, 0}};
            const D3 goal = second ? pb : pa;
            const double r = k == 4 || k == 5 ? 1 : (k % 2) * 0.5;
            D3 start = stored;
            if (prevLocal && mode != 0) start = Point(parent, stored);
            if (!prevLocal && mode == 0) start = InversePoint(parent, stored);
            D3 end = value;
            if (mode == 0 || mode == 1) end = goal;
            if (mode == 2) end = D3{{parent.m[12] + goal.v[0], parent.m[13] + goal.v[1], parent.m[14] + goal.v[2]}};
            if (mode == -1 && !(second && c.endless)) {
                SpMatrix node;
                model_->GetNodeConverted(&node, c.root ? &trunk_.root : &parent, second ? c.nodeB : 0);
                end = Point(node, goal);
            }
            for (int i = 0; i < 3; ++i) value.v[i] = end.v[i] * r + start.v[i] * (1 - r);
            D3 want = value;
            if (mode == 0) {
                const D3 moved = Turn(parent, value);
                for (int i = 0; i < 3; ++i) want.v[i] = parent.m[12 + i] + moved.v[i];
            }
            for (int i = 0; i < 3; ++i) {
                ASSERT_NEAR(want.v[i], got.m[12 + i], 1e-3 * (1 + std::fabs(want.v[i])))
                    << c.name << " frame " << k << " axis " << i;
            }
            for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) ASSERT_FLOAT_EQ(parent.m[i], got.m[i]) << c.name;
        }
    }
}

// A single local goal that goes on: the leaf reaches the point and stays there.
// A control call starts the new segment where the leaf is.
TEST_F(AcmTranslateGoalTest, LoopsAndJumps)
{
    const SpMatrix parent = Parent(0);
    Load({AcmRecord(8, CkTranslateGoalBlock({GoalEntry(1, 4, 0, 0, 0, 1)}, 0))});
    const float xs[] = {parent.m[12], (parent.m[12] + 4) / 2, 4, 4, 4, 4};
    for (float x : xs) EXPECT_NEAR(x, Frame(parent, 1.0f).m[12], 1e-4);

    // World goals 0 -> (10, 0, 0) -> (10, 10, 0); after one frame (x = 5 on the way
    // from the origin) jump to entry 1.
    SpMatrix unit;
    SpkMatrixUnit(&unit);
    Load({AcmRecord(8, CkTranslateGoalBlock({GoalEntry(1, 10, 0, 0, 0, 1), GoalEntry(1, 10, 10, 0, 0, 0)}, 0))});
    Frame(unit, 1.0f);
    EXPECT_NEAR(5, Frame(unit, 1.0f).m[12], 1e-4);
    modules_[0]->_setMomentumControlId(0, 1, 1);
    const SpMatrix m = Frame(unit, 1.0f);
    EXPECT_NEAR(7.5f, m.m[12], 1e-4);
    EXPECT_NEAR(5.0f, m.m[13], 1e-4);
}

// Add Goal integrates its speeds along the leaf's axes, one time unit per update; a
// one-entry chain that goes on disables itself when its segment ends, and the leaf
// is where its parent puts it.
TEST_F(AcmTranslateGoalTest, AddGoalIntegratesSpeeds)
{
    SpMatrix unit;
    SpkMatrixUnit(&unit);
    CkGoalEntry rise;
    rise.goal[0] = 2;
    rise.duration = 2;
    struct Case {
        const char* name;
        int32_t cont;
        std::vector<float> x;
    };
    const Case cases[] = {
        {"held at its speed", 0, {0, 1, 3, 5, 7}},
        {"one entry that goes on", 1, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        rise.cont = c.cont;
        Load({AcmRecord(10, CkGoalBlock({rise}, 0))});
        EXPECT_EQ(SpkMakeTag("MTAG"), modules_[0]->m_tag);
        for (size_t k = 0; k < c.x.size(); ++k) EXPECT_NEAR(c.x[k], Frame(unit, 1.0f).m[12], 1e-5) << c.name << " " << k;
    }
}

// Random Goal: two leaves of one batch draw different points from the same module
// time; the point is drawn within its range.
TEST_F(AcmTranslateGoalTest, RandomGoalDrawsPerLeaf)
{
    CkTranslateRandomGoalEntry e;
    e.point[0][0] = -8;
    e.point[0][1] = 8;
    e.duration[0] = e.duration[1] = 0;
    e.coordinate = 1;
    e.cont = 0;
    SpMatrix unit;
    SpkMatrixUnit(&unit);
    std::vector<float> xs;
    for (uint16_t index : {0, 1}) {
        leaf_.emitIndex = index;
        Load({AcmRecord(11, CkTranslateRandomGoalBlock({e}, 0, 0))});
        xs.push_back(Frame(unit, 1.0f).m[12]);
        EXPECT_NEAR(-8 + 16.0 * effrndtable[index + 1] / 256, xs.back(), 1e-4);
    }
    EXPECT_NE(xs[0], xs[1]);
    EXPECT_EQ(SpkMakeTag("MTGO"), modules_[0]->m_tag);
}

std::vector<CkSplineKey> Keys()
{
    std::vector<CkSplineKey> keys(3);
    const float steps[] = {10, 20, 30};
    const float at[3][3] = {{1, 2, 3}, {5, -1, 0}, {-2, 4, 6}};
    for (int i = 0; i < 3; ++i) {
        keys[i].step = steps[i];
        std::memcpy(keys[i].position, at[i], sizeof at[i]);
        keys[i].tension = 0.25f * i;
        keys[i].bias = -0.5f;
        keys[i].easeIn = keys[i].easeOut = 0.5f;
    }
    return keys;
}

unsigned UsedBlocks()
{
    IzHeapStatus s;
    _spkHeapGetGlobal()->GetStatus(&s, 0);
    return s.used_count;
}

// The spline through keys at cumulative times 10, 30 and 60, read at the branch
// time, against the key spline built directly; before the first key it is the first
// key's position, past the last the last's. Each coordinate mode applies it its way.
TEST_F(AcmTranslateGoalTest, SplineFollowsTheKeySpline)
{
    IzInterpolationKBSpline::Key direct[3];
    float time = 0;
    const std::vector<CkSplineKey> keys = Keys();
    for (int i = 0; i < 3; ++i) {
        const CkSplineKey& k = keys[i];
        time += k.step;
        IzInterpolationKBSpline::SetKey(&direct[i], time, k.position[0], k.position[1], k.position[2], k.tension,
                                        k.continuity, k.bias, k.easeIn, k.easeOut);
    }
    const IzInterpolationKBSpline spline(direct, 3);
    const SpMatrix parent = Parent(1);
    const float times[] = {0, 5, 10, 22.5f, 30, 47, 60, 75};
    for (int mode : {-1, 0, 1, 5}) {
        Load({AcmRecord(9, CkSplineBlock(Keys(), 1, mode))});
        const unsigned before = UsedBlocks();
        for (float t : times) {
            branch_.timer = t;
            const SpMatrix got = Frame(parent, 0.0f);
            EXPECT_EQ(before, UsedBlocks()) << "the key array outlived the first call";
            float x, y, z;
            spline.GetPosition(&x, &y, &z, t);
            const D3 p{{x, y, z}};
            D3 want{{parent.m[12], parent.m[13], parent.m[14]}};
            if (mode == -1) want = Point(parent, p);
            if (mode == 0) want = p;
            if (mode == 1) {
                for (int i = 0; i < 3; ++i) want.v[i] += p.v[i];
            }
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(want.v[i], got.m[12 + i], 1e-4 * (1 + std::fabs(want.v[i]))) << mode << " t " << t;
            }
        }
    }
    const float first[3] = {1, 2, 3};
    branch_.timer = 0;
    Load({AcmRecord(9, CkSplineBlock(Keys(), 1, 0))});
    const SpMatrix start = Frame(parent, 0.0f);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(first[i], start.m[12 + i]);
}

// Fewer than two keys, or no room for the key array, leave the leaf where its
// parent puts it; the debug switch samples the path and leaves nothing behind.
TEST_F(AcmTranslateGoalTest, SplineEdges)
{
    const SpMatrix parent = Parent(2);
    std::vector<CkSplineKey> one = Keys();
    one.resize(1);
    Load({AcmRecord(9, CkSplineBlock(one, 0, 0))});
    const auto still = [&] {
        const SpMatrix m = Frame(parent, 1.0f);
        return std::memcmp(&parent, &m, sizeof m) == 0;
    };
    for (int k = 0; k < 2; ++k) EXPECT_TRUE(still());

    // Every block of the layer's heap taken: the first call cannot build the spline.
    Load({AcmRecord(9, CkSplineBlock(Keys(), 0, 0))});
    std::vector<void*> taken;
    while (void* p = SpkHeapAlloc(64, 0)) taken.push_back(p);
    EXPECT_TRUE(still());
    for (void* p : taken) SpkHeapFree(p, 0);
    EXPECT_TRUE(still());

    trunk_.debug = 1;
    Load({AcmRecord(9, CkSplineBlock(Keys(), 0, 1), 0, -1, ACD_MOM_DEBUG)});
    EXPECT_TRUE(modules_[0]->m_callFlags & ACK_MOM_WANTS_DRAW);
    const unsigned before = UsedBlocks();
    const SpMatrix m = Frame(parent, 1.0f);
    EXPECT_EQ(before, UsedBlocks());
    EXPECT_NEAR(parent.m[12] + 1, m.m[12], 1e-4); // type 1 adds the first key at t = 0
    trunk_.debug = 0;
}

} // namespace
