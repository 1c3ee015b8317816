// The thunder frame by frame against the bolt's formulas in double precision:
// sections and their strips, limited colour variations, head and tail ramps, the two
// refresh periods, path placements (nodes of a scripted coordinate object among
// them), camera-facing strips, combine modes and a paused frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmLineFixture.h"

namespace {

class ThunderTest : public AcmLineTest {
protected:
    _acmThunder* MakeThunder(const CkThunder& t) { return static_cast<_acmThunder*>(Make(600, CkThunderBlock(t))); }
    // A straight bolt from (0, 0, 0) to (10, 0, 0) in the leaf frame.
    static CkThunder Straight(int segments, int sections)
    {
        CkThunder t;
        t.segments = segments;
        t.sections = sections;
        t.textureLength = 4;
        CkThunderPathPoint a, b;
        b.time = 1.0f;
        b.position[0][0] = 10.0f;
        t.path = {a, b};
        return t;
    }
    static CkThunderPoint Coloured(float r, float g, float b, float a)
    {
        CkThunderPoint p;
        const float c[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i) p.color[i][0] = c[i];
        return p;
    }
    // Where a straight two-key spline puts parameter t, as a share of its length: the
    // key spline keeps the parameter 1e-4 below its last key's time.
    static double SplineAt(double t) { return std::min(t, 1.0 - 1e-4); }
    // The vertices of a frame's strips, one vector per strip.
    static std::vector<std::vector<_spkPrimitivePolygon>> StripVertices(const std::vector<AcmEntry>& entries)
    {
        std::vector<std::vector<_spkPrimitivePolygon>> out;
        for (const _spkPrimEntryTex3D* e : Strips(entries)) {
            EXPECT_EQ(0u, e->perStrip);
            out.emplace_back(e->vertices, e->vertices + e->count);
        }
        return out;
    }
};

// Points per section = segments / sections (0 becomes 1 with a strip per point); the
// strips overlap on their end points and each runs v from 0 to L; entries carry the
// drawable's surface number counting up.
TEST_F(ThunderTest, SectionsSplitTheBoltIntoStrips)
{
    struct Case {
        int segments, sections;
        std::vector<int> firsts, counts; // per strip: first point, points
    } cases[] = {
        {10, 2, {0, 5}, {6, 6}},
        {10, 3, {0, 3, 6}, {4, 4, 5}},
        {10, 1, {0}, {11}},
        {10, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}},
    };
    spangle_->SetTextureSurfaceNumber(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sections);
        _acmThunder* m = MakeThunder(Straight(c.segments, c.sections));
        ASSERT_NE(nullptr, m);
        const std::vector<AcmEntry> entries = Frame();
        ASSERT_FALSE(m->Failed());
        const auto strips = StripVertices(entries);
        ASSERT_EQ(c.firsts.size(), strips.size());
        for (size_t k = 0; k < strips.size(); ++k) {
            SCOPED_TRACE(k);
            const int n = c.counts[k];
            ASSERT_EQ(size_t(n) * 2, strips[k].size());
            EXPECT_EQ(int(2 + k), static_cast<const _spkPrimEntryTex3D*>(entries[k].data)->unread);
            for (int i = 0; i < n; ++i) {
                const int point = c.firsts[k] + i;
                // On the straight bolt the pair's middle is the point's place.
                const AcmD3 mid = (AcmD(strips[k][2 * i]) + AcmD(strips[k][2 * i + 1])) * 0.5;
                AcmExpectNear({10.0 * SplineAt(point / 10.0), 0, 0}, mid, 1e-4);
                const double want = i == n - 1 ? 4.0 : 4.0 * i / (n - 1);
                EXPECT_NEAR(want, strips[k][2 * i].v, 1e-5);
                EXPECT_EQ(strips[k][2 * i].v, strips[k][2 * i + 1].v);
                EXPECT_EQ(0.0f, strips[k][2 * i].u);
                EXPECT_EQ(1.0f, strips[k][2 * i + 1].u);
            }
        }
    }
}

TEST_F(ThunderTest, UnusableDataFailsTheBolt)
{
    struct Case {
        const char* name;
        int segments, sections, pathPoints;
    } cases[] = {
        {"no segments", 0, 1, 2},
        {"one path point", 10, 1, 1},
        {"no sections", 10, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkThunder t = Straight(c.segments, c.sections);
        t.path.resize(size_t(c.pathPoints));
        _acmThunder* m = MakeThunder(t);
        ASSERT_NE(nullptr, m);
        EXPECT_TRUE(m->Failed());
        EXPECT_TRUE(Frame().empty());
        EXPECT_EQ(nullptr, m->m_vertices);
    }
}

// A variation is limited to the base value and to 1 - base; the bolt's colours then
// stay inside 0..1, drawn anew every jitter period as base + variation x (rand(2) - 1).
TEST_F(ThunderTest, ColourVariationsAreLimitedAndDrawn)
{
    struct Case {
        float base, variation, limited;
    } cases[] = {{0.8f, 0.5f, 0.2f}, {0.1f, 0.5f, 0.1f}, {0.5f, 0.2f, 0.2f}, {1.0f, 0.3f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        CkThunder t = Straight(4, 1);
        t.first.color[0][0] = t.middle.color[0][0] = t.last.color[0][0] = c.base;
        t.first.color[0][1] = t.middle.color[0][1] = t.last.color[0][1] = c.variation;
        t.jitterPeriod = 1.0f;
        std::srand(kSeed);
        _acmThunder* m = MakeThunder(t);
        ASSERT_NE(nullptr, m);
        std::vector<uint32_t> got;
        for (int frame = 0; frame < 6; ++frame) {
            const auto strips = StripVertices(Frame());
            ASSERT_EQ(1u, strips.size());
            got.push_back(strips[0][0].color >> 24);
        }
        EXPECT_NEAR(c.limited, m->m_variation[0].r, 1e-6);
        EXPECT_EQ(c.limited != 0.0f, (m->m_flags & _acmThunder::RANDOM_COLOR) != 0);
        // No jitter and no random width: the only draws are the colour channels of the
        // three records (when random), r, g, b, a each; point 0 shows the first's red.
        AcmDraws draws(kSeed);
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE(frame);
            double red = c.base;
            for (int r = 0; c.limited != 0.0f && r < 3; ++r) {
                const double drawn = c.base + c.limited * (draws.Random(2.0) - 1.0);
                red = r == 0 ? drawn : red;
                for (int other = 0; other < 3; ++other) draws.Random(2.0);
            }
            EXPECT_NEAR(double(AcmPack(red, 1, 1, 1) >> 24), double(got[size_t(frame)]), 1.0);
            EXPECT_GE(double(got[size_t(frame)]), (c.base - c.limited) * 255 - 1);
            EXPECT_LE(double(got[size_t(frame)]), (c.base + c.limited) * 255 + 1);
        }
    }
}

// Head 3 and tail 2 on 11 points: points 0-2 walk from the first colour towards the
// middle one, 3-7 hold it, 8-10 walk on to the last.
TEST_F(ThunderTest, HeadAndTailRampTheColour)
{
    CkThunder t = Straight(10, 1);
    t.first = Coloured(1, 0, 0, 1);
    t.middle = Coloured(0, 1, 0, 0.5f);
    t.last = Coloured(0, 0, 1, 0);
    t.headPoints = 3;
    t.tailPoints = 2;
    _acmThunder* m = MakeThunder(t);
    ASSERT_NE(nullptr, m);
    const auto strips = StripVertices(Frame());
    ASSERT_EQ(1u, strips.size());
    const double first[4] = {1, 0, 0, 1}, middle[4] = {0, 1, 0, 0.5}, last[4] = {0, 0, 1, 0};
    double running[4] = {1, 0, 0, 1};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        AcmExpectColour(AcmPack(running[0], running[1], running[2], running[3]), strips[0][2 * i].color);
        EXPECT_EQ(strips[0][2 * i].color, strips[0][2 * i + 1].color);
        for (int c = 0; c < 4; ++c) {
            if (i < 3) running[c] += (middle[c] - first[c]) / 3;
            if (i >= 8) running[c] += (last[c] - middle[c]) / 2;
            running[c] = std::min(1.0, std::max(0.0, running[c]));
        }
    }
}

// The path is re-seeded on the first frame and then every path period; jitter every
// jitter period; with periods of 0 each is drawn once at start and kept.
TEST_F(ThunderTest, RefreshPeriods)
{
    struct Case {
        float pathPeriod, jitterPeriod;
        std::vector<int> pathFrames, jitterFrames; // frames (from 1) with a new draw
    } cases[] = {
        {30.0f, 5.0f, {1, 31, 61}, {1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 51, 56, 61, 66}},
        {0.0f, 0.0f, {}, {}},
        {2.5f, 0.5f, {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40, 43, 46, 49, 52, 55, 58, 61, 64, 67, 70},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathPeriod);
        CkThunder t = Straight(4, 1);
        t.path[1].position[1][1] = 3.0f; // the end point's y spreads by 3
        t.middle.jitter[2] = 1.0f;
        t.pathPeriod = c.pathPeriod;
        t.jitterPeriod = c.jitterPeriod;
        _acmThunder* m = MakeThunder(t);
        ASSERT_NE(nullptr, m);
        float lastY = NAN, lastJitter = NAN;
        std::vector<int> pathFrames, jitterFrames;
        for (int frame = 1; frame <= 70; ++frame) {
            Frame();
            if (m->m_pathPositions[1].y != lastY) pathFrames.push_back(frame);
            if (m->m_points[2].jitter.z != lastJitter) jitterFrames.push_back(frame);
            lastY = m->m_pathPositions[1].y;
            lastJitter = m->m_points[2].jitter.z;
        }
        // A period of 0: seeded at start, so the first frame shows the only value.
        const std::vector<int> once = {1};
        EXPECT_EQ(c.pathPeriod > 0 ? c.pathFrames : once, pathFrames);
        if (c.jitterPeriod == 0.5f) {
            EXPECT_EQ(70u, jitterFrames.size()); // a period below the step draws every frame
        } else {
            EXPECT_EQ(c.jitterPeriod > 0 ? c.jitterFrames : once, jitterFrames);
        }
    }
}

// Path points in the leaf frame, the world, the world relative to the leaf and on a
// node of the branch's coordinate object (moved every frame): the bolt's end points
// are the path points brought into the leaf frame.
TEST_F(ThunderTest, PlacementsBringPathPointsIntoTheLeafFrame)
{
    const AcmRigid leaf = AcmRigidMatrix(0x1800, 4.0f, 1.0f, -2.0f);
    const AcmD3 seed = {1.0, 2.0, 3.0};
    // -2: a node placement without a coordinate object stays in the leaf frame.
    for (int placement : {0, 1, 2, -1, -2}) {
        SCOPED_TRACE(placement);
        branch_.coordinate = placement == -2 ? nullptr : coordinate_;
        CkThunder t = Straight(6, 2);
        t.path[1].placement = placement == -2 ? -1 : placement;
        t.path[1].node = 3;
        t.path[1].position[0][0] = float(seed.x);
        t.path[1].position[1][0] = float(seed.y);
        t.path[1].position[2][0] = float(seed.z);
        _acmThunder* m = MakeThunder(t);
        ASSERT_NE(nullptr, m);
        for (int frame = 1; frame <= 4; ++frame) {
            SCOPED_TRACE(frame);
            nodes_[3] = AcmRigidMatrix(frame * 0x800, float(frame), 0.5f, 0.0f).m;
            Frame(1.0f, leaf.m);
            AcmD3 want = seed;
            if (placement == 1) want = leaf.UnPlace(seed);
            if (placement == 2) want = leaf.UnPlace(seed + AcmD3{leaf.m.m[12], leaf.m.m[13], leaf.m.m[14]});
            if (placement == -1) {
                const AcmRigid node{nodes_[3]};
                want = node.Place(seed); // leaf x node, then the inverse leaf
            }
            AcmExpectNear(want * SplineAt(1.0), AcmD(m->m_points[6].spline), 1e-4);
            AcmExpectNear({0, 0, 0}, AcmD(m->m_points[0].spline), 1e-4);
        }
    }
}

// Every vertex pair: the point (spline + jitter) plus and minus the width along
// view x d, the view turned into the leaf frame, d towards the point from the one
// before (for point 0, from it towards point 1's spline place).
TEST_F(ThunderTest, StripsFaceTheCameraInTheLeafFrame)
{
    const AcmRigid leaf = AcmRigidMatrix(0x2400, -2.0f, 0.0f, 5.0f);
    Camera(V3(3, 4, 12), V3(0, 1, 0));
    CkThunder t = Straight(8, 2);
    t.path[1].position[1][0] = 3.0f;
    CkThunderPathPoint mid;
    mid.time = 0.5f;
    mid.position[0][0] = 5.0f, mid.position[2][0] = 2.0f;
    t.path.insert(t.path.begin() + 1, mid);
    t.first.jitter[1] = t.middle.jitter[1] = t.last.jitter[0] = 0.5f;
    t.width = 0.4f;
    t.widthVariation = 0.1f;
    _acmThunder* m = MakeThunder(t);
    ASSERT_NE(nullptr, m);
    const AcmD3 view = leaf.UnTurn(View()).Unit();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const auto strips = StripVertices(Frame(1.0f, leaf.m));
        ASSERT_EQ(2u, strips.size());
        std::vector<AcmD3> finals;
        for (int i = 0; i < 9; ++i) finals.push_back(AcmD(m->m_points[i].spline) + AcmD(m->m_points[i].jitter));
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            const AcmD3 d = i == 0 ? AcmD(m->m_points[1].spline) - finals[0] : finals[i] - finals[i - 1];
            const AcmD3 side = view.Cross(d).Unit() * double(m->m_points[i].width);
            EXPECT_NEAR(0.4, m->m_points[i].width, 0.1 + 1e-6);
            const int k = i <= 4 ? 0 : 1, j = k == 0 ? i : i - 4;
            AcmExpectNear(finals[i] + side, AcmD(strips[size_t(k)][size_t(2 * j)]), 1e-3);
            AcmExpectNear(finals[i] - side, AcmD(strips[size_t(k)][size_t(2 * j + 1)]), 1e-3);
            if (i == 4) {
                AcmExpectNear(finals[i] + side, AcmD(strips[1][0]), 1e-3); // the shared point
            }
        }
    }
}

// With the leaf's material-colour bit, each point's colour is combined with the
// drawable's material colour and clamped; without it, or in an unknown mode, the
// point's own colour stays.
TEST_F(ThunderTest, CombinesWithTheMaterialColour)
{
    struct Case {
        int mode;
        bool flag;
        double want[4];
    } cases[] = {
        {0, true, {0.3, 0.4, 0.0, 0.25}},   // point x material
        {1, true, {1.0, 1.0, 0.5, 1.0}},    // point + material, clamped
        {2, true, {0.0, 0.3, 0.5, 0.0}},    // material - point, clamped
        {5, true, {0.6, 0.5, 0.0, 0.5}},    // unknown: own
        {1, false, {0.6, 0.5, 0.0, 0.5}},   // not set this frame: own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CkThunder t = Straight(2, 1);
        t.first = t.middle = t.last = Coloured(0.6f, 0.5f, 0.0f, 0.5f);
        t.combine = c.mode;
        _acmThunder* m = MakeThunder(t);
        ASSERT_NE(nullptr, m);
        spangle_->m_materialColor = {0.5f, 0.8f, 0.5f, 0.5f};
        leaf_.flags = c.flag ? ACK_LEAF_UPDATE_B : 0;
        const auto strips = StripVertices(Frame());
        leaf_.flags = 0;
        ASSERT_EQ(1u, strips.size());
        for (const _spkPrimitivePolygon& v : strips[0]) {
            AcmExpectColour(AcmPack(c.want[0], c.want[1], c.want[2], c.want[3]), v.color);
        }
    }
}

// A step of 0 leaves the vertices as they were, even with the camera moved; the next
// real step rebuilds them.
TEST_F(ThunderTest, ZeroStepKeepsTheVertices)
{
    _acmThunder* m = MakeThunder(Straight(4, 1));
    ASSERT_NE(nullptr, m);
    const std::vector<_spkPrimitivePolygon> before = StripVertices(Frame())[0];
    Camera(V3(0, 10, 0), V3(0, 0, 0.1f));
    const std::vector<_spkPrimitivePolygon> paused = StripVertices(Frame(0.0f))[0];
    ASSERT_EQ(before.size(), paused.size());
    for (size_t i = 0; i < before.size(); ++i) AcmExpectNear(AcmD(before[i]), AcmD(paused[i]), 0.0);
    const std::vector<_spkPrimitivePolygon> after = StripVertices(Frame())[0];
    EXPECT_GT(std::fabs(after[0].y - before[0].y) + std::fabs(after[0].z - before[0].z), 0.1f);
}

} // namespace
