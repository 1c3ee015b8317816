// The billboard tail frame by frame against its formulas in double precision: sizes,
// pair alphas and UVs of the reset, the history, straight and spline tail points,
// the camera-facing tapering strip with untwisting, colour and UV modes, the fade,
// node following, the draw entry and the control call.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmTailFixture.h"

namespace {

using TailPair = std::pair<AcmD3, AcmD3>;

// The strip through `points` as the tail lays it: half widths falling by `step`
// before each point, the side across the segment and the view of the camera, a
// repeated pair after every S-th point, and with `facing` each pair's first vertex
// on the previous first's side. Without `facing` the head's side, taken with the
// head's half width, serves every point: the strip keeps the head's width.
std::vector<TailPair> TailStripRef(const std::vector<AcmD3>& pts, const AcmD3& camera, double halfHead, double step,
                                   size_t perRepeat, size_t pairs, bool facing)
{
    std::vector<TailPair> out(pairs);
    const size_t n = pts.size();
    double half = halfHead;
    AcmD3 side;
    for (size_t t = 0, i = 0; t < n; ++t) {
        half -= step;
        if (t == 0 || facing) {
            const AcmD3 e = t + 1 < n ? pts[t] - pts[t + 1] : pts[t - 1] - pts[t];
            side = e.Cross(pts[t] - camera).Unit() * half;
        }
        TailPair p{pts[t] - side, pts[t] + side};
        if (facing && t > 0 && !(AcmDistance2(out[i - 1].first, p.first) < AcmDistance2(out[i - 1].first, p.second))) {
            std::swap(p.first, p.second);
        }
        out[i] = p;
        if (t > 0 && t % perRepeat == 0 && t + 1 < n) {
            out[i + 1] = p;
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

// The straight tail's points over the history: point j at c - (c / N) x j entries
// back, blended between the two entries either side.
std::vector<AcmD3> TailStraightRef(const std::vector<AcmD3>& history, size_t n)
{
    const double c = double(history.size() - 1);
    std::vector<AcmD3> out;
    for (size_t j = 0; j < n; ++j) {
        const double f = c - c / double(n) * double(j);
        const size_t k = size_t(std::floor(f));
        out.push_back(k >= history.size() - 1 ? history.back()
                                               : history[k] + (history[k + 1] - history[k]) * (f - double(k)));
    }
    return out;
}

class AcmBillboardTailTest : public AcmTailTest {
protected:
    // The strip's pairs as queued.
    static std::vector<TailPair> Pairs(const std::vector<AcmEntry>& entries)
    {
        EXPECT_EQ(1u, entries.size());
        std::vector<TailPair> out;
        if (entries.size() != 1) return out;
        EXPECT_EQ(SPK_PRIM_ENTRY_TEX3D, entries[0].kind);
        const auto* e = static_cast<const _spkPrimEntryTex3D*>(entries[0].data);
        for (uint32_t i = 0; i + 1 < e->count; i += 2) out.push_back({AcmD(e->vertices[i]), AcmD(e->vertices[i + 1])});
        return out;
    }
    static void ExpectPairs(const std::vector<TailPair>& want, const std::vector<TailPair>& got, double tolerance)
    {
        ASSERT_EQ(want.size(), got.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            AcmExpectNear(want[i].first, got[i].first, tolerance);
            AcmExpectNear(want[i].second, got[i].second, tolerance);
        }
    }
    // A point of a parabola the leaf flies along.
    static AcmD3 Path(int frame) { return {0.8 * frame - 2.0, 0.15 * frame * frame, -0.3 * frame}; }
};

// P intervals rounded up to R repeats: N points, S per repeat, V vertices; pair j's
// alpha counts n_j points (a boundary pair repeats the count before it) and its u is
// i / S within the repeat.
TEST_F(AcmBillboardTailTest, SizesPairAlphasAndUvsOfTheReset)
{
    struct Case {
        int32_t p, r;
        uint32_t n, s, v;
        std::vector<int> counts, us;
    } cases[] = {
        {4, 1, 5, 5, 10, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {5, 2, 7, 3, 16, {0, 1, 2, 3, 3, 4, 5, 6}, {0, 1, 2, 3, 0, 1, 2, 3}},
        {6, 3, 7, 2, 18, {0, 1, 2, 2, 3, 4, 4, 5, 6}, {0, 1, 2, 0, 1, 2, 0, 1, 2}},
        {3, 4, 5, 1, 16, {0, 1, 1, 2, 2, 3, 3, 4}, {0, 1, 0, 1, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        CkBillboardTail t;
        t.intervals = c.p;
        t.repeat = c.r;
        t.alpha = 0.9f;
        t.alphaStep = 0.25f;
        t.color[0] = 0.2f, t.color[1] = 0.4f, t.color[2] = 0.6f;
        _acmBillboardTail* m = MakeTail(t);
        ASSERT_NE(nullptr, m);
        EXPECT_TRUE(TailFrame({0, 0, 0}).empty()); // one position: nothing drawn yet
        ASSERT_FALSE(m->Disabled());
        EXPECT_EQ(c.n, m->m_pointNum);
        EXPECT_EQ(c.s, uint32_t(m->m_perRepeat));
        ASSERT_EQ(c.v, m->m_vertexNum);
        for (uint32_t j = 0; j < c.v / 2; ++j) {
            SCOPED_TRACE(j);
            const double alpha = std::fmax(0.0, 0.9 - c.counts[j] * 0.25);
            EXPECT_NEAR(alpha, m->m_pairAlpha[j], 1e-6);
            for (int k = 0; k < 2; ++k) {
                const _spkPrimitivePolygon& v = m->m_vertices[2 * j + k];
                AcmExpectColour(AcmPack(0.2, 0.4, 0.6, alpha), v.color);
                EXPECT_FLOAT_EQ(float(c.us[j]) / float(c.s), v.u);
                EXPECT_EQ(float(k), v.v);
            }
        }
    }
}

// What the tail cannot draw disables it: nothing recorded, nothing queued.
TEST_F(AcmBillboardTailTest, UnusableBlocksAndLeavesDisableTheTail)
{
    struct Case {
        const char* name;
        int32_t repeat, intervals, history;
        float fadeTime;
        uint32_t resourceType;
    } cases[] = {
        {"no repeat", 0, 4, 7, 10.0f, ACK_RESOURCE_PRIMITIVE},
        {"fade time 0", 1, 4, 7, 0.0f, ACK_RESOURCE_PRIMITIVE},
        {"negative fade time", 1, 4, 7, -2.0f, ACK_RESOURCE_PRIMITIVE},
        {"no tail interval", 1, 0, 7, 10.0f, ACK_RESOURCE_PRIMITIVE},
        {"negative history", 1, 4, -2, 10.0f, ACK_RESOURCE_PRIMITIVE},
        {"a model leaf", 1, 4, 7, 10.0f, ACK_RESOURCE_MODEL},
        {"buffers past the heap", 1, 4, 40000000, 10.0f, ACK_RESOURCE_PRIMITIVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkBillboardTail t;
        t.repeat = c.repeat;
        t.intervals = c.intervals;
        t.history = c.history;
        t.fadeTime = c.fadeTime;
        t.fadeStart = 0.0f;
        leaf_.resourceType = c.resourceType;
        _acmBillboardTail* m = MakeTail(t);
        ASSERT_NE(nullptr, m);
        for (int f = 0; f < 4; ++f) EXPECT_TRUE(TailFrame(Path(f)).empty());
        EXPECT_TRUE(m->Disabled());
        EXPECT_EQ(nullptr, m->m_vertices);
        EXPECT_EQ(nullptr, m->m_history);
    }
}

// One entry per real step, the oldest dropped once full; a zero step overwrites the
// newest, and its spline key takes the tail time.
TEST_F(AcmBillboardTailTest, HistoryFillsSlidesAndAZeroStepOverwrites)
{
    CkBillboardTail t;
    t.history = 3;
    t.start = 1.0f;
    _acmBillboardTail* m = MakeTail(t);
    ASSERT_NE(nullptr, m);
    struct Step {
        double x;
        float dt;
        std::vector<double> xs, times;
    } steps[] = {
        {9, 1, {}, {}}, // before the start time
        {0, 1, {0}, {0}},
        {1, 1, {0, 1}, {0, 1}},
        {1.5, 0, {0, 1.5}, {0, 2}},
        {3, 1, {0, 1.5, 3}, {0, 2, 2}},
        {4, 0.5f, {0, 1.5, 3, 4}, {0, 2, 2, 3}},
        {5, 1, {1.5, 3, 4, 5}, {2, 2, 3, 3.5}},
        {6, 1, {3, 4, 5, 6}, {2, 3, 3.5, 4.5}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        TailFrame({s.x, 0, 0}, s.dt);
        ASSERT_EQ(int32_t(s.xs.size()), m->ValidCount());
        if (s.xs.empty()) continue;
        EXPECT_EQ(int32_t(s.xs.size()) - 1, m->m_newest);
        for (size_t i = 0; i < s.xs.size(); ++i) {
            EXPECT_FLOAT_EQ(float(s.xs[i]), m->m_history[i].x);
            EXPECT_FLOAT_EQ(float(s.times[i]), m->m_keyTimes[i]);
            EXPECT_FLOAT_EQ(float(s.times[i]), m->m_keys[i].time);
            EXPECT_FLOAT_EQ(float(s.xs[i]), m->m_keys[i].position.x);
        }
    }
}

// Straight lines through the history, widened across the camera's view; with the
// curve, the points are the landed spline's over the same keys, each moved toward
// the camera. Facing each point, the half widths fall 4, 3, 2, 1, 0 (head 10, end 2,
// four intervals); otherwise the head's side and half width 4 serve every point.
TEST_F(AcmBillboardTailTest, StraightAndSplinePointsWidenIntoAStrip)
{
    Camera(V3(2, 3, 10), V3(0, 0, 0));
    const uint32_t runs[][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}}; // facing, curve
    for (const auto& run : runs) {
        const uint32_t facing = run[0], curve = run[1];
        SCOPED_TRACE(testing::Message() << "facing " << facing << ", curve " << curve);
        CkBillboardTail t;
        t.facing = facing;
        t.curve = curve;
        t.history = 5;
        t.intervals = 4;
        t.headWidth = 10.0f;
        t.endWidth = 2.0f;
        t.approach = curve == 0 ? 0.5f : 0.0f;
        _acmBillboardTail* m = MakeTail(t);
        ASSERT_NE(nullptr, m);
        std::vector<AcmD3> history;
        for (int f = 0; f < 9; ++f) {
            SCOPED_TRACE(f);
            const auto entries = TailFrame(Path(f));
            history.push_back(Path(f));
            if (history.size() > 6) history.erase(history.begin());
            if (f == 0) {
                EXPECT_TRUE(entries.empty());
                continue;
            }
            std::vector<AcmD3> points;
            if (curve == 1) {
                points = TailStraightRef(history, 5);
            } else {
                std::vector<IzInterpolationKBSpline::Key> keys(history.size());
                const double first = f < 6 ? 0.0 : f - 5.0;
                for (size_t k = 0; k < history.size(); ++k) {
                    IzInterpolationKBSpline::SetKey(&keys[k], float(first + double(k)), float(history[k].x),
                                                    float(history[k].y), float(history[k].z), 0, 0, 0, 0, 0);
                }
                IzInterpolationKBSpline spline(keys.data(), int(keys.size()));
                const double c = double(history.size() - 1);
                for (int j = 0; j < 5; ++j) {
                    float x, y, z;
                    spline.GetPosition(&x, &y, &z, float(std::fmax(0.0, double(f) - c / 5.0 * j)));
                    const AcmD3 p{x, y, z};
                    points.push_back(p + (CameraAt() - p).Unit() * 0.5);
                }
            }
            const auto want = TailStripRef(points, CameraAt(), 5.0, 1.0, 5, 5, facing == 1);
            const auto got = Pairs(entries);
            ExpectPairs(want, got, 2e-4);
            for (size_t j = 0; j < got.size(); ++j) {
                const double half = facing == 1 ? 4.0 - double(j) : 4.0;
                EXPECT_NEAR(half, std::sqrt(AcmDistance2(got[j].first, got[j].second)) / 2, 1e-4);
            }
        }
    }
}

// Facing each point's own segment, a path that turns back on itself keeps every
// pair's first vertex on the side of the pair before it.
TEST_F(AcmBillboardTailTest, PairsStayUntwistedOnAPathThatDoublesBack)
{
    CkBillboardTail t;
    t.curve = 1;
    t.facing = 1;
    t.history = 7;
    t.intervals = 7;
    t.headWidth = 1.0f;
    t.endWidth = 1.0f;
    _acmBillboardTail* m = MakeTail(t);
    ASSERT_NE(nullptr, m);
    const AcmD3 path[] = {{0, 0, 0}, {1, 0.1, 0}, {2, 0.3, 0}, {2.6, 0.8, 0}, {2, 1.3, 0}, {1, 1.5, 0}, {0, 1.6, 0}, {-1, 1.6, 0}};
    std::vector<AcmD3> history;
    std::vector<AcmEntry> entries;
    for (const AcmD3& p : path) {
        entries = TailFrame(p);
        history.push_back(p);
    }
    const auto points = TailStraightRef(history, 8);
    const auto got = Pairs(entries);
    ExpectPairs(TailStripRef(points, CameraAt(), 0.5, 0.0, 8, 8, true), got, 1e-4);
    // Without the untwisting the sides would flip where the path turns.
    int flipped = 0;
    for (size_t j = 1; j < got.size(); ++j) {
        const AcmD3 e = j + 1 < points.size() ? points[j] - points[j + 1] : points[j - 1] - points[j];
        const AcmD3 raw = points[j] - e.Cross(points[j] - CameraAt()).Unit() * 0.5;
        flipped += AcmDistance2(raw, got[j].first) > 1e-6;
        EXPECT_LT(AcmDistance2(got[j - 1].first, got[j].first), AcmDistance2(got[j - 1].first, got[j].second));
    }
    EXPECT_GT(flipped, 0);
    EXPECT_EQ(uint32_t(ACM_STATUS_DISABLED | ACM_STATUS_STOPPED) & m->m_status, 0u);
}

// Colour modes 1 to 3 repaint each pair from the drawable's material colour every
// frame; UV mode 1 spreads the drawable's UV rectangle along each repeat, ending on
// its right edge and restarting at the left on the repeated pair; mode 2 is zero.
TEST_F(AcmBillboardTailTest, ColourAndUvModes)
{
    spangle_->SetUV(0, 0.25f, 0.5f, 0.75f, 1.0f);
    const double block[3] = {0.2, 0.4, 0.6};
    for (uint32_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        spangle_->m_materialColor = {0.5f, 0.25f, 1.0f, 0.8f};
        CkBillboardTail t;
        t.colorMode = mode;
        t.uvMode = mode % 3;
        t.intervals = 5;
        t.repeat = 2;
        t.alpha = 0.9f;
        t.alphaStep = 0.1f;
        t.color[0] = 0.2f, t.color[1] = 0.4f, t.color[2] = 0.6f;
        _acmBillboardTail* m = MakeTail(t);
        ASSERT_NE(nullptr, m);
        TailFrame({0, 0, 0});
        spangle_->m_materialColor = {0.5f, 0.25f, 1.0f, 0.6f}; // changed after the reset
        TailFrame({1, 0, 0});
        const double mat[4] = {0.5, 0.25, 1.0, mode == 0 ? 0.8 : 0.6};
        const int counts[8] = {0, 1, 2, 3, 3, 4, 5, 6};
        const int gs[8] = {0, 1, 2, 3, 0, 1, 2, 3};
        for (int j = 0; j < 8; ++j) {
            SCOPED_TRACE(j);
            const double a = 0.9 - 0.1 * counts[j];
            // The repeated pair keeps the colour of the reset.
            const double m4[4] = {0.5, 0.25, 1.0, j == 4 ? 0.8 : mat[3]};
            uint32_t want = AcmPack(block[0], block[1], block[2], a);
            if (mode == 1) want = AcmPack(m4[0], m4[1], m4[2], m4[3] * a);
            if (mode == 3) want = AcmPack(block[0] * m4[0], block[1] * m4[1], block[2] * m4[2], m4[3] * a);
            for (int k = 0; k < 2; ++k) {
                const _spkPrimitivePolygon& v = m->m_vertices[2 * j + k];
                if (mode != 2) AcmExpectColour(want, v.color);
                if (t.uvMode == 1) {
                    EXPECT_FLOAT_EQ(gs[j] == 3 ? 0.75f : 0.25f + float(gs[j]) * (0.5f / 3.0f), v.u);
                    EXPECT_EQ(k == 0 ? 0.5f : 1.0f, v.v);
                } else if (t.uvMode == 2) {
                    EXPECT_EQ(j == 4 ? 0.25f : 0.0f, v.u);
                    EXPECT_EQ(0.0f, v.v);
                }
            }
        }
        // Sum mode: red 0.7, green 0.65, blue 1.6 (past 1: the byte wraps), alpha
        // 0.6 + 0.9 at the head.
        if (mode == 2) {
            const uint32_t c = m->m_vertices[0].color;
            EXPECT_NEAR(double(int(0.7 * 255)), double(c >> 24), 1.0);
            EXPECT_NEAR(double(int(0.65 * 255)), double(c >> 16 & 0xFF), 1.0);
            EXPECT_NEAR(double(int(1.6 * 255) & 0xFF), double(c >> 8 & 0xFF), 1.0);
            EXPECT_NEAR(double(int(1.5 * 255) & 0xFF), double(c & 0xFF), 1.0);
        }
    }
}

// From the fade start the alpha bytes fall by the fade rate (head alpha / fade time,
// raised in steps of 1/255 until it reaches zero within the fade time); after the
// fade the strip is frozen, still drawn, and the module stopped.
TEST_F(AcmBillboardTailTest, FadeLowersEveryPairThenFreezesTheStrip)
{
    CkBillboardTail t;
    t.fadeStart = 2.0f;
    t.fadeTime = 4.0f;
    t.alpha = 0.8f;
    t.alphaStep = 0.1f;
    t.intervals = 2;
    _acmBillboardTail* m = MakeTail(t);
    ASSERT_NE(nullptr, m);
    double rate = 0.8 / 4.0;
    int raises = 0;
    while (4.0 * rate < 1.0 - 1e-9) rate += 1.0 / 255.0, ++raises;
    EXPECT_EQ(13, raises);
    std::vector<_spkPrimitivePolygon> frozen;
    for (int f = 0; f < 10; ++f) {
        SCOPED_TRACE(f);
        const auto entries = TailFrame(Path(f));
        if (f > 0) {
            EXPECT_EQ(1u, entries.size());
        }
        EXPECT_NEAR(rate, m->m_fadeRate, 1e-5);
        for (int j = 0; j < 3; ++j) {
            const double pair = 0.8 - 0.1 * j;
            const double a = (pair - (f <= 2 ? 0.0 : (std::min(f, 6) - 2.0) * rate)) * 255.0;
            const double want = a < 1.0 ? 0.0 : double(int(a));
            EXPECT_NEAR(want, double(m->m_vertices[2 * j].color & 0xFF), 1.0);
            EXPECT_EQ(m->m_vertices[2 * j].color, m->m_vertices[2 * j + 1].color);
        }
        EXPECT_EQ(f > 6, (m->m_status & ACM_STATUS_STOPPED) != 0);
        if (f == 6) frozen.assign(m->m_vertices, m->m_vertices + m->m_vertexNum);
        if (f > 6) {
            EXPECT_EQ(0, std::memcmp(frozen.data(), m->m_vertices, frozen.size() * sizeof(frozen[0])));
        }
    }
}

// With a coordinate object and a node index the tail records the node's place plus
// the offset turned by the node, the node converted over the coordinate mode's base.
TEST_F(AcmBillboardTailTest, FollowsANodeWithItsOffset)
{
    branch_.coordinate = coordinate_;
    const AcmRigid node = AcmRigidMatrix(0x4000, 3.0f, 1.0f, -2.0f);
    nodes_[2] = node.m;
    const AcmRigid root = AcmRigidMatrix(0x2000, -1.0f, 0.5f, 4.0f);
    trunk_.root = root.m;
    for (uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        CkBillboardTail t;
        t.node = 2;
        t.offset[0] = 1.0f, t.offset[1] = 0.5f, t.offset[2] = 0.0f;
        _acmBillboardTail* m = MakeTail(t, mode);
        ASSERT_NE(nullptr, m);
        TailFrame({7, 7, 7});
        const AcmD3 local = node.Place({1.0, 0.5, 0.0});
        AcmExpectNear(mode == 1 ? root.Place(local) : local, AcmD(m->m_history[0]), 1e-5);
    }
    // A node the object lacks leaves the leaf's position.
    CkBillboardTail t;
    t.node = 6000;
    _acmBillboardTail* m = MakeTail(t);
    ASSERT_NE(nullptr, m);
    TailFrame({7, 6, 5});
    AcmExpectNear({7, 6, 5}, AcmD(m->m_history[0]), 0);
}

// Nothing before the start time, then one strip of all V vertices in world space
// with the block's blend once two positions exist; the control call of kind 0 moves
// the whole history.
TEST_F(AcmBillboardTailTest, DrawEntryStartTimeAndControl)
{
    CkBillboardTail t;
    t.start = 2.0f;
    t.blend = 4;
    _acmBillboardTail* m = MakeTail(t);
    ASSERT_NE(nullptr, m);
    for (int f = 0; f < 3; ++f) EXPECT_TRUE(TailFrame(Path(f)).empty()) << f;
    EXPECT_EQ(1, m->ValidCount());
    const auto entries = TailFrame(Path(3));
    ASSERT_EQ(1u, entries.size());
    ASSERT_EQ(SPK_PRIM_ENTRY_TEX3D, entries[0].kind);
    const auto* e = static_cast<const _spkPrimEntryTex3D*>(entries[0].data);
    EXPECT_EQ(m->m_vertices, e->vertices);
    EXPECT_EQ(18u, e->count);
    EXPECT_EQ(0u, e->perStrip);
    EXPECT_EQ(-1, e->unread);
    EXPECT_EQ(4u, spangle_->m_blendMode);
    EXPECT_NE(0u, spangle_->m_drawFlags & SPK_DRAW_ENTRIES_UNPLACED);
    SpVector move = V3(1, -2, 0.5f);
    m->_setMomentumControlId(0, 1, int(reinterpret_cast<intptr_t>(&move))); // other kinds do nothing
    m->_setMomentumControlId(0, 0, int(reinterpret_cast<intptr_t>(&move)));
    for (int i = 0; i < 2; ++i) {
        AcmExpectNear(Path(2 + i) + AcmD3{1, -2, 0.5}, AcmD(m->m_history[i]), 1e-5);
        const KfVectorNNGL& k = m->m_keys[i].position;
        AcmExpectNear(AcmD(m->m_history[i]), {k.x, k.y, k.z}, 1e-6);
    }
}

} // namespace
