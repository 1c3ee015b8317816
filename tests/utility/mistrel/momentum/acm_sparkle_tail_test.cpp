// The sparkling tail frame by frame: counts per frame on a seeded rand, particles on
// the line, the Bezier and the spline since the last frame against the landed
// curves, limits, removal rules, the colour walk, cell orders, velocity modes, node
// following and the screen angle, read back from its particle draw records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmTailFixture.h"

namespace {

class AcmSparkleTailTest : public AcmTailTest {
protected:
    // A sparkle that keeps its particles still and alive: only its births show.
    static CkSparklingTail Still(int32_t count)
    {
        CkSparklingTail s;
        s.count[0] = s.count[1] = count;
        s.poolSize = 256;
        s.lifeValue = 1000.0f;
        return s;
    }
    static int Live(const _acmSparklingTail* m)
    {
        int n = 0;
        for (const auto* q = m->m_active; q; q = q->next) ++n;
        return n;
    }
    static AcmD3 D(const _spkPrimitiveParticle& r) { return {r.x, r.y, r.z}; }
};

// Minimum plus SpkRandomI(maximum - minimum + 1) particles a frame with a real step
// (one on the first frame, with one position); a zero-step frame emits one, and a
// second zero-step frame in a row none.
TEST_F(AcmSparkleTailTest, CountsPerFrameOnASeededRand)
{
    CkSparklingTail s = Still(1);
    s.count[1] = 4;
    _acmSparklingTail* m = MakeSparkle(s);
    ASSERT_NE(nullptr, m);
    const float steps[] = {1, 1, 1, 0, 0, 1, 1, 0.5f, 1};
    // The draws of the real steps, replayed on the same rand() sequence first.
    std::vector<int> draws;
    AcmDraws d(kSeed);
    for (float step : steps) {
        if (step != 0.0f) draws.push_back(d.RandomI(4));
    }
    std::srand(kSeed);
    int live = 0;
    size_t next = 0;
    for (size_t f = 0; f < std::size(steps); ++f) {
        SCOPED_TRACE(f);
        const bool zero = steps[f] == 0.0f;
        const bool again = zero && f > 0 && steps[f - 1] == 0.0f;
        if (!zero) {
            const int count = 1 + draws[next++];
            live += f == 0 ? 1 : count;
        } else if (!again) {
            live += 1;
        }
        const auto records = Records(Frame(steps[f], At({double(f), 0, 0})));
        EXPECT_EQ(live, Live(m));
        EXPECT_EQ(size_t(live), records.size());
    }
}

// The newest position plus the offset, and count particles from it toward the
// position before at 0, 1/count, 2/count, ...: in path mode 0, and in the spline mode
// until five positions are recorded.
TEST_F(AcmSparkleTailTest, ParticlesSpreadOnTheLineSinceTheLastFrame)
{
    for (uint32_t mode : {0u, 2u}) {
        SCOPED_TRACE(mode);
        CkSparklingTail s = Still(4);
        s.pathMode = mode;
        s.offset[1] = 1.0f;
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        const AcmD3 at[] = {{0, 0, 0}, {4, 2, 0}, {4, 2, -8}};
        for (int f = 0; f < 3; ++f) {
            const auto records = Records(Frame(1.0f, At(at[f])));
            if (f == 0) {
                ASSERT_EQ(1u, records.size());
                AcmExpectNear({0, 1, 0}, D(records[0]), 1e-6);
                continue;
            }
            ASSERT_EQ(size_t(1 + 4 * f), records.size());
            // Newest first: the last particle of the frame leads the records.
            for (int i = 0; i < 4; ++i) {
                const AcmD3 want = at[f] + (at[f - 1] - at[f]) * (i / 4.0) + AcmD3{0, 1, 0};
                AcmExpectNear(want, D(records[3 - i]), 1e-5);
            }
        }
    }
}

// With the path full, a Bezier through the last three positions stepped by 0.5 /
// count from 0, or the spline through the last five at parameters 0, 0.2 / count, ...
TEST_F(AcmSparkleTailTest, BezierAndSplinePathsFollowTheLandedCurves)
{
    const AcmD3 at[] = {{0, 0, 0}, {2, 1, 0}, {3, 3, 1}, {3, 5, 2}, {1, 6, 3}, {-1, 6, 5}};
    for (uint32_t mode : {1u, 2u}) {
        SCOPED_TRACE(mode);
        CkSparklingTail s = Still(4);
        s.pathMode = mode;
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        std::vector<_spkPrimitiveParticle> records;
        for (const AcmD3& p : at) records = Records(Frame(1.0f, At(p)));
        ASSERT_GE(records.size(), 4u);
        std::vector<AcmD3> want;
        if (mode == 1) {
            KfVectorNNGL points[3];
            for (int i = 0; i < 3; ++i) {
                const AcmD3& p = at[5 - i];
                points[i].x = float(p.x), points[i].y = float(p.y), points[i].z = float(p.z), points[i].w = 1.0f;
            }
            IzInterpolationBezierAD3Point bezier(points, 0.0f, 0.125f);
            for (int i = 0; i < 4; ++i) {
                const KfVectorNNGL* b = bezier.Next();
                want.push_back({b->x, b->y, b->z});
            }
            // The first point is the newest position, the curve bending toward the others.
            AcmExpectNear(at[5], want[0], 1e-6);
        } else {
            IzInterpolationKBSpline::Key keys[5];
            for (int i = 0; i < 5; ++i) {
                const AcmD3& p = at[5 - i];
                IzInterpolationKBSpline::SetKey(&keys[i], 0.2f * float(i), float(p.x), float(p.y), float(p.z), 0, 0, 0,
                                                0, 0);
            }
            IzInterpolationKBSpline spline(keys, 5);
            for (int i = 0; i < 4; ++i) {
                float x, y, z;
                spline.GetPosition(&x, &y, &z, float(i) * 0.2f / 4.0f);
                want.push_back({x, y, z});
            }
        }
        for (int i = 0; i < 4; ++i) AcmExpectNear(want[i], D(records[3 - i]), 1e-5);
    }
}

// Limit 1 counts every particle emitted, the limit truncated (5.9 stops after 5);
// limit 2 the accumulated time. The limit is tested once per frame.
TEST_F(AcmSparkleTailTest, LimitsStopEmission)
{
    struct Case {
        int32_t mode;
        float value;
        int total;
    } cases[] = {{1, 5.9f, 5}, {1, 6.0f, 7}, {2, 3.0f, 3}, {0, 3.0f, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CkSparklingTail s = Still(2);
        s.limitMode = c.mode;
        s.limitValue = c.value;
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        for (int f = 0; f < 6; ++f) Frame(1.0f, At({double(f), 0, 0}));
        EXPECT_EQ(c.total, Live(m));
        EXPECT_EQ(uint32_t(c.total), m->m_emitted);
    }
}

// One particle under each removal rule: its lifetime running out, its speed reaching
// the threshold, its speed falling to it, or never; drawn until then.
TEST_F(AcmSparkleTailTest, RemovalRules)
{
    struct Case {
        const char* name;
        int32_t rule;
        float value, velocity, accel;
        int drawn;
    } cases[] = {
        {"lifetime", 0, 3.0f, 0.0f, 0.0f, 2},
        {"speed reached", 1, 2.5f, 1.0f, 0.5f, 2},
        {"speed fallen", 2, 0.5f, 2.0f, -0.5f, 2},
        {"never", 7, 0.0f, 0.0f, 0.0f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkSparklingTail s = Still(1);
        s.limitMode = 1;
        s.limitValue = 1.0f;
        s.lifeMode = c.rule;
        s.lifeValue = c.value;
        s.velocity[0][0] = s.velocity[0][1] = c.velocity;
        s.accel[0][0] = s.accel[0][1] = c.accel;
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        int drawn = 0;
        for (int f = 0; f < 8; ++f) drawn += int(Records(Frame()).size());
        EXPECT_EQ(c.drawn, drawn);
        EXPECT_EQ(c.drawn == 8 ? 1 : 0, Live(m));
    }
}

// Keys (0, white) and (10, black): the particle greys over 10 time units and then
// holds black; looping starts again from white. Mode 1 takes the material colour and
// reads no key, so it needs none.
TEST_F(AcmSparkleTailTest, ColourWalksItsKeys)
{
    spangle_->m_materialColor = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(variant);
        CkSparklingTail s = Still(1);
        s.limitMode = 1;
        s.limitValue = 1.0f;
        s.colorKeys = {CkColorKey{0, 1, 1, 1, 1}, CkColorKey{10, 0, 0, 0, 1}};
        if (variant == 3) s.colorKeys.clear();
        s.colorLoop = variant == 1;
        s.colorMode = variant >= 2 ? 1 : 0;
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        for (int f = 1; f <= 14; ++f) {
            SCOPED_TRACE(f);
            const auto records = Records(Frame());
            ASSERT_EQ(1u, records.size());
            double t = f;
            if (variant == 1) t = std::fmod(t, 10.0);
            const double g = t >= 10 ? 0.0 : 1.0 - t / 10.0;
            AcmExpectColour(variant >= 2 ? AcmPack(0.25, 0.5, 0.75, 1) : AcmPack(g, g, g, 1), records[0].color);
        }
    }
}

// A 4 x 4 sheet (rows 0) walked in the four orders, advancing once a cell's time is
// used up, looping back to the start cell or holding at the end.
TEST_F(AcmSparkleTailTest, CellOrdersOfTheSheet)
{
    struct Case {
        int32_t start, end, direction, loop;
        std::vector<int> cells;
    } cases[] = {
        {5, 2, 0, 1, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 5, 6}},
        {5, 2, 0, 0, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 2, 2}},
        {2, 5, 1, 1, {1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 2, 1}},
        {1, 3, 0, 1, {2, 3, 1, 2}},
        {3, 1, 1, 1, {2, 1, 3, 2}},
        {3, 1, 1, 0, {2, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end << " " << c.direction << " " << c.loop);
        CkSparklingTail s = Still(1);
        s.limitMode = 1;
        s.limitValue = 1.0f;
        s.sheet = 1;
        s.columns = 4;
        s.rows = 0;
        s.startPattern = c.start;
        s.endPattern = c.end;
        s.patternDirection = c.direction;
        s.patternLoop = c.loop;
        s.surface = 0xABCD;
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        for (size_t f = 0; f < c.cells.size(); ++f) {
            SCOPED_TRACE(f);
            const auto records = Records(Frame());
            ASSERT_EQ(1u, records.size());
            const int n = c.cells[f];
            EXPECT_FLOAT_EQ(float(n % 4) / 4.0f, records[0].ua);
            EXPECT_FLOAT_EQ(float(n / 4) / 4.0f, records[0].va);
            EXPECT_FLOAT_EQ(float(n % 4 + 1) / 4.0f, records[0].ub);
            EXPECT_FLOAT_EQ(float(n / 4 + 1) / 4.0f, records[0].vb);
            EXPECT_EQ(0xABCDu, records[0].surface);
        }
    }
}

// Mode 0 draws each axis from its range on the runtime's table, mode 1 a random
// direction at a speed of its range; other modes start still (not with what a freed
// pool slot held), moved by the acceleration alone.
TEST_F(AcmSparkleTailTest, VelocityModes)
{
    for (int32_t mode : {0, 1, 5}) {
        SCOPED_TRACE(mode);
        // Stale numbers over all the heap's free space, where the pool will be taken.
        std::vector<void*> dirty;
        for (unsigned int size = kArena; size >= 256; size /= 2) {
            while (void* p = _spkAlloc(size)) {
                std::memset(p, 0x3F, size);
                dirty.push_back(p);
            }
        }
        ASSERT_FALSE(dirty.empty());
        for (void* p : dirty) _spkFree(p);
        CkSparklingTail s = Still(1);
        s.limitMode = 1;
        s.limitValue = 1.0f;
        s.velocityMode = mode;
        s.velocity[0][0] = 1.0f, s.velocity[0][1] = 3.0f;
        s.velocity[1][0] = -2.0f, s.velocity[1][1] = 2.0f;
        s.speed[0] = s.speed[1] = 2.0f;
        s.accel[2][0] = s.accel[2][1] = 0.5f;
        _ackEasyRndCounterFloat = 0;
        AcmDraws d(kSeed);
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        AcmD3 v;
        if (mode == 0) v = {d.Table(1, 3), d.Table(-2, 2), d.Table(0, 0)};
        const auto first = Records(Frame());
        const auto second = Records(Frame());
        ASSERT_EQ(1u, first.size());
        ASSERT_EQ(1u, second.size());
        const AcmD3 step = D(second[0]) - D(first[0]); // v + a x 2 (two draws' worth of acceleration)
        const AcmD3 still = step - AcmD3{0, 0, 1.0};
        if (mode == 0) AcmExpectNear(v, still, 1e-5);
        if (mode == 1) {
            EXPECT_NEAR(2.0, std::sqrt(still.x * still.x + still.y * still.y + still.z * still.z), 1e-5);
        }
        if (mode == 5) AcmExpectNear({0, 0, 0}, still, 1e-6);
        AcmExpectNear(AcmD3{0, 0, 0} + still + AcmD3{0, 0, 0.5}, D(first[0]), 1e-5);
    }
}

// With a coordinate object and a node index the recorded position is the node's,
// with the offset turned by the node; a node the object lacks leaves the leaf's.
TEST_F(AcmSparkleTailTest, FollowsANodeWithItsOffset)
{
    branch_.coordinate = coordinate_;
    const AcmRigid node = AcmRigidMatrix(0x4000, 3.0f, 1.0f, -2.0f);
    nodes_[3] = node.m;
    for (int32_t index : {3, 6000}) {
        SCOPED_TRACE(index);
        CkSparklingTail s = Still(1);
        s.node = index;
        s.offset[0] = 1.0f, s.offset[2] = 0.5f;
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        const auto records = Records(Frame(1.0f, At({7, 6, 5})));
        ASSERT_EQ(1u, records.size());
        AcmExpectNear(index == 3 ? node.Place({1, 0, 0.5}) : AcmD3{8, 6, 5.5}, D(records[0]), 1e-5);
    }
}

// Orientation 1 turns each particle to its velocity on the screen by the arc cosine,
// above 1 by the table; 0 keeps the birth angle.
TEST_F(AcmSparkleTailTest, ScreenAngleFollowsTheVelocity)
{
    Camera(V3(0, 0, 10), V3(0, 0, 0));
    // Looking down -Z the screen's right is +X and its up +Y.
    struct Case {
        int32_t orientation;
        float vx, vy;
        double want;
    } cases[] = {
        {0, 1.0f, 1.0f, 30.0 * 182.04445},
        {1, 1.0f, 1.0f, std::acos(-std::sqrt(0.5)) * 10430.378},
        {1, -1.0f, 0.2f, std::acos(0.2 / std::sqrt(1.04)) * 10430.378},
        {2, 1.0f, 1.0f, (1 + std::sqrt(0.5)) * 14200.0},
        {2, -1.0f, 0.5f, (1 - 0.5 / std::sqrt(1.25)) * 23500.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.vx << " " << c.vy);
        CkSparklingTail s = Still(1);
        s.limitMode = 1;
        s.limitValue = 1.0f;
        s.rotation = c.orientation;
        s.angle[0] = s.angle[1] = 30.0f;
        s.velocity[0][0] = s.velocity[0][1] = c.vx;
        s.velocity[1][0] = s.velocity[1][1] = c.vy;
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        const auto records = Records(Frame());
        ASSERT_EQ(1u, records.size());
        EXPECT_NEAR(c.want, double(records[0].rotation), 2.0);
    }
}

// Unusable data disables the tail before it takes anything.
TEST_F(AcmSparkleTailTest, UnusableDataDisablesTheTail)
{
    struct Case {
        const char* name;
        int32_t sizeMode, sizeKeys, pool, start, end;
        float keyTime;
    } cases[] = {
        {"size curve 2 with one key", 2, 1, 16, 0, 0, 1.0f},
        {"no pool", 0, 0, 0, 0, 0, 1.0f},
        {"end cell outside the sheet", 0, 0, 16, 0, 4, 1.0f},
        {"negative colour time", 0, 0, 16, 0, 0, -1.0f},
        {"key colours without keys", 0, 0, 16, 0, 0, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkSparklingTail s = Still(1);
        s.sizeMode = c.sizeMode;
        s.sizeKeys.assign(size_t(c.sizeKeys), CkSizeKey{});
        s.poolSize = c.pool;
        s.sheet = 1;
        s.columns = 2;
        s.startPattern = c.start;
        s.endPattern = c.end;
        s.colorKeys = {CkColorKey{0, 1, 1, 1, 1}, CkColorKey{c.keyTime, 0, 0, 0, 1}};
        if (std::isnan(c.keyTime)) s.colorKeys.clear();
        _acmSparklingTail* m = MakeSparkle(s);
        ASSERT_NE(nullptr, m);
        for (int f = 0; f < 3; ++f) EXPECT_TRUE(Frame().empty());
        EXPECT_TRUE(m->Failed());
        EXPECT_EQ(nullptr, m->m_pool);
    }
}

} // namespace
