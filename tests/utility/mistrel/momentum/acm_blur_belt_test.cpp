// The blur belt frame by frame against its formulas in double precision: start alphas,
// colours and UVs of the reset, fade rates and the fade-out, the history filled and
// slid with steps 1 and 0.5 and over a paused frame (against the key spline built from
// the samples the history must hold), widening and the camera approach, coordinate
// modes, the motion-frame time base restarting the ribbon, and the refused blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmRibbonFixture.h"

namespace {

class BlurBeltTest : public AcmRibbonTest {
protected:
    // A belt between nodes 0 and 1 over `divisions` + 1 pairs.
    static CkBlurBelt Belt(int divisions = 4, int historySteps = 2)
    {
        CkBlurBelt b;
        b.divisions = divisions;
        b.historySteps = historySteps;
        b.edge[1].node = 1;
        return b;
    }
    // Nodes 0 and 1 on curved paths: their places at frame j.
    static AcmD3 PathA(int j) { return {double(j), 0.2 * j * j, 0.0}; }
    static AcmD3 PathB(int j) { return {double(j), 3.0 + 0.1 * j, 1.0 - 0.05 * j * j}; }
    void MoveNodes(int j)
    {
        PlaceNode(0, PathA(j));
        PlaceNode(1, PathB(j));
    }
    static uint32_t AlphaByte(const _spkPrimitivePolygon& v) { return v.color & 0xFFu; }
};

// Alpha falls by the alpha step per pair from each edge's alpha (truncated, not below
// 0); colours combine the edge colour with the drawable's material colour by the
// colour mode; UV mode 0 runs u along the ribbon (the last pair at 1), the others
// keep u at 0; v is 0 on edge A and 1 on edge B.
TEST_F(BlurBeltTest, ResetGivesStartAlphasColoursAndUvs)
{
    struct Case {
        const char* name;
        int divisions;
        float alphaStep, alphaA, alphaB;
        int uvMode, colorMode;
        std::vector<int> wantA, wantB;
    } cases[] = {
        {"even fall", 4, 0.25f, 1.0f, 1.0f, 0, 0, {255, 191, 127, 63, 0}, {255, 191, 127, 63, 0}},
        {"edges apart, below zero", 3, 0.22f, 0.9f, 0.5f, 1, 1, {229, 173, 117, 61}, {127, 71, 15, 0}},
        {"material added", 2, 0.27f, 0.5f, 0.4f, 2, 2, {127, 58, 0}, {102, 33, 0}},
        {"material times", 5, 0.1f, 0.95f, 0.75f, 0, 3, {242, 216, 191, 165, 140, 114}, {191, 165, 140, 114, 89, 63}},
    };
    const SpColorReal material = {0.4f, 0.2f, 0.1f, 0.3f};
    spangle_->m_materialColor = material;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkBlurBelt b = Belt(c.divisions);
        b.alphaStep = c.alphaStep;
        b.edge[0].alpha = c.alphaA;
        b.edge[1].alpha = c.alphaB;
        const float colours[2][3] = {{0.5f, 0.25f, 0.125f}, {0.2f, 0.4f, 0.6f}};
        for (int e = 0; e < 2; ++e)
            for (int k = 0; k < 3; ++k) b.edge[e].color[k] = colours[e][k];
        b.uvMode = c.uvMode;
        b.colorMode = c.colorMode;
        _acmBlurBelt* m = MakeRibbon(120, CkBlurBeltBlock(120, b));
        ASSERT_NE(nullptr, m);
        EXPECT_TRUE(Step().empty()) << "one sample draws nothing";
        ASSERT_FALSE(m->Disabled());
        ASSERT_EQ(2 * (c.divisions + 1), m->m_vertexNum);
        for (int i = 0; i <= c.divisions; ++i) {
            SCOPED_TRACE(i);
            for (int e = 0; e < 2; ++e) {
                const int want = (e == 0 ? c.wantA : c.wantB)[size_t(i)];
                const _spkPrimitivePolygon& v = m->m_vertices[2 * i + e];
                EXPECT_EQ(want, m->m_startAlpha[2 * i + e]);
                const double a = want / 255.0;
                const double col[3] = {colours[e][0], colours[e][1], colours[e][2]};
                uint32_t packed = 0;
                switch (c.colorMode) {
                case 0: packed = AcmPack(col[0], col[1], col[2], a); break;
                case 1: packed = AcmPack(material.r, material.g, material.b, material.a); break;
                case 2: packed = AcmPack(material.r + col[0], material.g + col[1], material.b + col[2], material.a + a); break;
                default: packed = AcmPack(material.r * col[0], material.g * col[1], material.b * col[2], material.a * a);
                }
                AcmExpectColour(packed, v.color);
                const double u = c.uvMode != 0 ? 0.0 : i == c.divisions ? 1.0 : double(i) / c.divisions;
                EXPECT_NEAR(u, v.u, 1e-6);
                EXPECT_EQ(float(e), v.v);
            }
        }
    }
}

// Rate = max alpha x 255 / fade-out time truncated, raised until rate x time >= 255.
TEST_F(BlurBeltTest, FadeRateReachesFullAlphaWithinTheFadeOut)
{
    struct Case {
        float alphaA, alphaB, fadeOut;
        int rate;
    } cases[] = {
        {1.0f, 1.0f, 30, 9},    {1.0f, 0.5f, 30, 9},  {0.5f, 1.0f, 7, 37}, {0.5f, 0.25f, 10, 26},
        {2.0f, 0.0f, 30, 17},   {1.0f, 1.0f, 0.5f, 510}, {0.0f, 0.0f, 10, 26}, {1.0f, 1.0f, 1, 255},
        {1.0f, 1.0f, 1000, 1},  {-3.0f, -1.0f, 20, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alphaA << " " << c.alphaB << " " << c.fadeOut);
        CkBlurBelt b = Belt();
        b.edge[0].alpha = c.alphaA;
        b.edge[1].alpha = c.alphaB;
        b.fadeOut = c.fadeOut;
        _acmBlurBelt* m = MakeRibbon(120, CkBlurBeltBlock(120, b));
        ASSERT_NE(nullptr, m);
        Step();
        ASSERT_FALSE(m->Disabled());
        EXPECT_EQ(c.rate, m->m_fadeRate);
        EXPECT_GE(double(m->m_fadeRate) * c.fadeOut, 255.0);
    }
}

// End 5, fade-out 30, alphas 1 (rate 9): after the end every alpha byte is the start
// alpha less trunc(local time - end) x 9, so 10 units after the end it has dropped by
// 90; past end + fade-out the ribbon is frozen where it was, and still drawn.
TEST_F(BlurBeltTest, FadesOutAfterTheEndThenStaysFrozen)
{
    CkBlurBelt b = Belt(4, 3);
    b.end = 5;
    b.fadeOut = 30;
    _acmBlurBelt* m = MakeRibbon(120, CkBlurBeltBlock(120, b));
    ASSERT_NE(nullptr, m);
    std::vector<_spkPrimitivePolygon> last;
    for (int j = 0; j < 40; ++j) {
        SCOPED_TRACE(j);
        MoveNodes(j);
        const std::vector<_spkPrimitivePolygon> strip = Strip(Step());
        if (j == 0) continue;
        ASSERT_EQ(10u, strip.size());
        const double local = j + 1;
        const int lost = local <= 5 ? 0 : int(local - 5) * 9;
        for (size_t v = 0; v < strip.size(); ++v) {
            // Before the end the byte is packed from start alpha / 255, which float
            // rounding may put one below.
            const int want = std::max(m->m_startAlpha[v] - lost, 0);
            if (lost == 0) {
                EXPECT_NEAR(double(want), double(AlphaByte(strip[v])), 1.0) << v;
            } else {
                EXPECT_EQ(uint32_t(want), AlphaByte(strip[v])) << v;
            }
        }
        if (local == 15) {
            EXPECT_EQ(255u - 90u, AlphaByte(strip[0]));
        }
        if (local > 35) {
            for (size_t v = 0; v < strip.size(); ++v) {
                EXPECT_EQ(last[v].x, strip[v].x);
                EXPECT_EQ(last[v].y, strip[v].y);
                EXPECT_EQ(last[v].z, strip[v].z);
            }
        } else if (j > 1) {
            EXPECT_NE(last[0].x, strip[0].x) << "still following the nodes";
        }
        last = strip;
    }
}

// The history as the Part's time rule fills it: sample 0 at time 0, then a sample a
// frame at key time k (the time since the start, or that + 1 on a paused frame),
// written at the first unfilled index; once full, the samples slide down only on
// frames whose local time passes a whole number. Every pair i of the ribbon lies on
// the key splines through the samples held, at s = k - i x sample step (not below 0).
TEST_F(BlurBeltTest, HistoryFillsAndSlidesAlongTheSplines)
{
    struct Expect {
        double k, stepTimesN;              // key time, sample step x points per edge
        std::vector<std::pair<double, int>> keys; // key time, frame the place was sampled at
    };
    struct Case {
        const char* name;
        int historySteps;
        std::vector<float> steps; // frame 0 first
        std::vector<Expect> frames; // from frame 1
    } cases[] = {
        {"step 1",
         2,
         {1, 1, 1, 1, 1},
         {{2, 2, {{0, 0}, {2, 1}}},
          {3, 3, {{0, 0}, {2, 1}, {3, 2}}},
          {4, 2, {{2, 1}, {3, 2}, {4, 3}}},
          {5, 2, {{3, 2}, {4, 3}, {5, 4}}}}},
        {"step 0.5 slides every other frame",
         2,
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
         {{1, 1, {{0, 0}, {1, 1}}},
          {1.5, 1.5, {{0, 0}, {1, 1}, {1.5, 2}}},
          {2, 2, {{0, 0}, {1, 1}, {2, 3}}},
          {2.5, 2, {{0, 0}, {1, 1}, {2.5, 4}}},
          {3, 2, {{1, 1}, {2.5, 4}, {3, 5}}},
          {3.5, 2, {{1, 1}, {2.5, 4}, {3.5, 6}}},
          {4, 2, {{2.5, 4}, {3.5, 6}, {4, 7}}}}},
        {"a paused frame's sample is drawn, then written over",
         3,
         {1, 1, 0, 1, 1},
         {{2, 2, {{0, 0}, {2, 1}}},
          {3, 3, {{0, 0}, {2, 1}, {3, 2}}},
          {3, 3, {{0, 0}, {2, 1}, {3, 3}}},
          {4, 4, {{0, 0}, {2, 1}, {3, 3}, {4, 4}}}}},
    };
    constexpr int kDivisions = 4;
    constexpr double kPoints = kDivisions + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _acmBlurBelt* m = MakeRibbon(120, CkBlurBeltBlock(120, Belt(kDivisions, c.historySteps)));
        ASSERT_NE(nullptr, m);
        for (size_t j = 0; j < c.steps.size(); ++j) {
            SCOPED_TRACE(j);
            MoveNodes(int(j));
            const std::vector<_spkPrimitivePolygon> strip = Strip(Step(c.steps[j]));
            if (j == 0) {
                EXPECT_TRUE(strip.empty());
                continue;
            }
            const Expect& e = c.frames[j - 1];
            ASSERT_EQ(size_t(2 * kPoints), strip.size());
            std::vector<AcmRibbonKey> a, b;
            for (const auto& [time, frame] : e.keys) {
                a.push_back({time, PathA(frame)});
                b.push_back({time, PathB(frame)});
            }
            for (int i = 0; i < kDivisions + 1; ++i) {
                SCOPED_TRACE(i);
                const double s = std::max(e.k - i * e.stepTimesN / kPoints, 0.0);
                AcmExpectNear(AcmRibbonSpline(a, s), AcmD(strip[size_t(2 * i)]), 2e-3);
                AcmExpectNear(AcmRibbonSpline(b, s), AcmD(strip[size_t(2 * i + 1)]), 2e-3);
            }
        }
    }
}

// Standing nodes: A at the origin, B 4 up, so d = +y along the whole ribbon (n = 5
// points per edge). Mode 1 widens by d x amount x i / n, mode 2 by the tent
// d x 2 x amount x i' / n (i' = 0 1 2 1 0); the approach then moves each point that far
// towards the camera.
TEST_F(BlurBeltTest, WideningAndApproachMoveThePoints)
{
    struct Case {
        const char* name;
        int modeA;
        float amountA;
        int modeB;
        float amountB, approach;
    } cases[] = {
        {"linear A", 1, 2.0f, 0, 0.0f, 0.0f},
        {"tents both ways", 2, 3.0f, 2, -1.0f, 0.0f},
        {"unknown mode", 7, 5.0f, -1, 5.0f, 0.0f},
        {"approach", 1, 1.0f, 0, 0.0f, 1.5f},
    };
    const AcmD3 camera = {3, 2, 20};
    Camera(V3(3, 2, 20), V3(0, 0, 0));
    PlaceNode(0, {0, 0, 0});
    PlaceNode(1, {0, 4, 0});
    const int tent[5] = {0, 1, 2, 1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkBlurBelt b = Belt(4);
        b.edge[0].widenMode = c.modeA;
        b.edge[0].widen = c.amountA;
        b.edge[1].widenMode = c.modeB;
        b.edge[1].widen = c.amountB;
        b.approach = c.approach;
        ASSERT_NE(nullptr, MakeRibbon(120, CkBlurBeltBlock(120, b)));
        Step();
        Step();
        const std::vector<_spkPrimitivePolygon> strip = Strip(Step());
        ASSERT_EQ(10u, strip.size());
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const auto widen = [&](int mode, double amount) {
                return mode == 1 ? amount * i / 5.0 : mode == 2 ? 2.0 * amount * tent[i] / 5.0 : 0.0;
            };
            AcmD3 a = {0, widen(c.modeA, c.amountA), 0};
            AcmD3 p = {0, 4 + widen(c.modeB, c.amountB), 0};
            a = a + (camera - a).Unit() * c.approach;
            p = p + (camera - p).Unit() * c.approach;
            AcmExpectNear(a, AcmD(strip[size_t(2 * i)]), 1e-4);
            AcmExpectNear(p, AcmD(strip[size_t(2 * i + 1)]), 1e-4);
        }
    }
}

// The edge points are use x node x offset: the use matrix is the identity (mode 0),
// the trunk's root (mode 1) or the leaf matrix (mode 2); edge B's node index below 0
// takes node A's matrix with B's own offset.
TEST_F(BlurBeltTest, CoordinateModesPlaceTheEdges)
{
    const AcmRigid root = AcmRigidMatrix(0x2000, 1, 2, 3);
    const AcmRigid leaf = AcmRigidMatrix(-0x1000, -4, 0, 2);
    const AcmRigid node = AcmRigidMatrix(0x3000, 0.5f, -1, 6);
    trunk_.root = root.m;
    nodes_[3] = node.m;
    for (uint32_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        CkBlurBelt b = Belt(2);
        b.edge[0].node = 3;
        b.edge[1].node = -1;
        b.edge[0].offset[0] = 1;
        b.edge[1].offset[1] = 2;
        b.edge[1].offset[2] = -1;
        ASSERT_NE(nullptr, MakeRibbon(120, CkBlurBeltBlock(120, b), mode));
        Step(1, leaf.m);
        const std::vector<_spkPrimitivePolygon> strip = Strip(Step(1, leaf.m));
        ASSERT_EQ(6u, strip.size());
        const auto place = [&](const AcmD3& p) {
            const AcmD3 q = node.Place(p);
            return mode == 1 ? root.Place(q) : mode == 2 ? leaf.Place(q) : q;
        };
        for (int i = 0; i < 3; ++i) {
            AcmExpectNear(place({1, 0, 0}), AcmD(strip[size_t(2 * i)]), 1e-4);
            AcmExpectNear(place({0, 2, -1}), AcmD(strip[size_t(2 * i + 1)]), 1e-4);
        }
    }
}

// On the motion-frame time base the ribbon waits for the start frame; a motion that
// comes back to it starts again from an empty history: nothing drawn on that frame,
// then a ribbon through the new samples only.
TEST_F(BlurBeltTest, MotionReturningToItsStartFrameRestartsTheRibbon)
{
    CkBlurBelt b = Belt(4, 3);
    b.timeBase = 1;
    b.start = 2;
    ASSERT_NE(nullptr, MakeRibbon(120, CkBlurBeltBlock(120, b)));
    const float motion[] = {0, 1, 2, 3, 4, 5, 2, 3, 4};
    const bool drawn[] = {false, false, false, true, true, true, false, true, true};
    for (int j = 0; j < 9; ++j) {
        SCOPED_TRACE(j);
        coordinate_->SetMotionFrame(0u, motion[j]);
        MoveNodes(j);
        const std::vector<_spkPrimitivePolygon> strip = Strip(Step());
        EXPECT_EQ(drawn[j], !strip.empty());
        if (j == 7) {
            // Samples of frames 6 (time 0) and 7 (time 2: local time 4 less the start).
            const std::vector<AcmRibbonKey> a = {{0, PathA(6)}, {2, PathA(7)}};
            const std::vector<AcmRibbonKey> bk = {{0, PathB(6)}, {2, PathB(7)}};
            for (int i = 0; i < 5; ++i) {
                const double s = 2.0 - i * 2.0 / 5.0;
                AcmExpectNear(AcmRibbonSpline(a, s), AcmD(strip[size_t(2 * i)]), 2e-3);
                AcmExpectNear(AcmRibbonSpline(bk, s), AcmD(strip[size_t(2 * i + 1)]), 2e-3);
            }
        }
    }
}

// UV modes 1 and 2 lay the ribbon where mode 0 does and keep the reset's UVs (u 0).
TEST_F(BlurBeltTest, UvModesOneAndTwoPlaceTheRibbonAsModeZero)
{
    std::vector<std::vector<_spkPrimitivePolygon>> strips;
    for (int mode = 0; mode < 3; ++mode) {
        CkBlurBelt b = Belt(3, 2);
        b.uvMode = mode;
        ASSERT_NE(nullptr, MakeRibbon(120, CkBlurBeltBlock(120, b)));
        for (int j = 0; j < 4; ++j) {
            MoveNodes(j);
            const std::vector<_spkPrimitivePolygon> strip = Strip(Step());
            if (j == 3) strips.push_back(strip);
        }
    }
    ASSERT_EQ(3u, strips.size());
    for (int mode = 1; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(strips[0].size(), strips[size_t(mode)].size());
        for (size_t v = 0; v < strips[0].size(); ++v) {
            EXPECT_EQ(strips[0][v].x, strips[size_t(mode)][v].x);
            EXPECT_EQ(strips[0][v].y, strips[size_t(mode)][v].y);
            EXPECT_EQ(strips[0][v].z, strips[size_t(mode)][v].z);
            EXPECT_EQ(0.0f, strips[size_t(mode)][v].u);
            EXPECT_EQ(float(v % 2), strips[size_t(mode)][v].v);
        }
    }
    EXPECT_NE(0.0, std::fabs(strips[0][0].x) + std::fabs(strips[0].back().y)) << "placed away from the origin";
}

// Start, first sample and first drawing: the blend mode goes into the drawable at
// the start; nothing is drawn before the start time nor before a second sample.
TEST_F(BlurBeltTest, DrawsFromTheSecondSampleAfterTheStart)
{
    struct Case {
        float start;
        int firstDrawn;
    } cases[] = {{0, 1}, {3, 4}, {2.5f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        CkBlurBelt b = Belt();
        b.start = c.start;
        b.blend = 4;
        spangle_->m_blendMode = 0;
        _acmBlurBelt* m = MakeRibbon(120, CkBlurBeltBlock(120, b));
        ASSERT_NE(nullptr, m);
        for (int j = 0; j < 6; ++j) {
            MoveNodes(j);
            EXPECT_EQ(j >= c.firstDrawn, !Strip(Step()).empty()) << j;
        }
        EXPECT_EQ(4u, spangle_->m_blendMode);
    }
}

// Blocks the belt cannot play are refused at the start: nothing allocated or drawn.
// A branch without a coordinate object only skips its frames.
TEST_F(BlurBeltTest, RefusesBlocksItCannotPlay)
{
    struct Case {
        const char* name;
        float fadeOut;
        int historySteps, divisions;
        uint32_t resourceType;
    } cases[] = {
        {"fade-out 0", 0.0f, 2, 4, ACK_RESOURCE_PRIMITIVE},
        {"fade-out below 0", -3.0f, 2, 4, ACK_RESOURCE_PRIMITIVE},
        {"no history step", 30.0f, 0, 4, ACK_RESOURCE_PRIMITIVE},
        {"history steps below 0", 30.0f, -5, 4, ACK_RESOURCE_PRIMITIVE},
        {"history beyond the heap", 30.0f, 0x7FFFFFFF, 4, ACK_RESOURCE_PRIMITIVE},
        {"divisions below 0", 30.0f, 2, -1, ACK_RESOURCE_PRIMITIVE},
        {"a cell sprite leaf has no texture", 30.0f, 2, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkBlurBelt b = Belt(c.divisions, c.historySteps);
        b.fadeOut = c.fadeOut;
        leaf_.resourceType = c.resourceType;
        _acmBlurBelt* m = MakeRibbon(120, CkBlurBeltBlock(120, b));
        ASSERT_NE(nullptr, m);
        for (int j = 0; j < 3; ++j) {
            MoveNodes(j);
            EXPECT_TRUE(Step().empty());
        }
        EXPECT_TRUE(m->Disabled());
        EXPECT_EQ(nullptr, m->m_vertices);
        EXPECT_EQ(nullptr, m->m_spline[0]);
    }
    leaf_.resourceType = ACK_RESOURCE_PRIMITIVE;
    _acmBlurBelt* m = MakeRibbon(120, CkBlurBeltBlock(120, Belt()));
    branch_.coordinate = nullptr;
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(Step().empty());
    EXPECT_FALSE(m->Disabled());
    branch_.coordinate = coordinate_;
    Step();
    EXPECT_FALSE(Strip(Step()).empty());
}

// The end of the momentum window gives every buffer back; nothing more is drawn.
TEST_F(BlurBeltTest, WindowEndReleasesTheBuffers)
{
    _acmBlurBelt* m = MakeRibbon(120, CkBlurBeltBlock(120, Belt()), 0, 3.0f);
    ASSERT_NE(nullptr, m);
    for (int j = 0; j < 4; ++j) {
        MoveNodes(j);
        EXPECT_EQ(j >= 1, !Strip(Step()).empty()) << j;
    }
    MoveNodes(4);
    EXPECT_TRUE(Step().empty());
    EXPECT_EQ(nullptr, m->m_vertices);
    EXPECT_EQ(nullptr, m->m_spline[1]);
    EXPECT_EQ(nullptr, m->m_keys[0]);
}

} // namespace
