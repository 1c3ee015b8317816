// The line emitter frame by frame against the streak's formulas in double
// precision: slots, the trailing points and the velocity factor, emission end and
// deaths, the camera-facing ribbons through the inverse leaf matrix, the colour walk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmLineFixture.h"

namespace {

class LineTest : public AcmLineTest {
protected:
    _acmLineEx* MakeLine(const CkLineEmitter& l, float end = -1.0f)
    {
        return static_cast<_acmLineEx*>(Make(102, CkLineEmitterBlock(l), 0, end));
    }
    static int Count(const _acmLineEx* m)
    {
        int n = 0;
        for (const _acmLineEx::_line* l = m->m_head; l; l = l->next) ++n;
        return n;
    }
};

TEST_F(LineTest, SlotsFollowLinesPerEmissionLifeAndInterval)
{
    struct Case {
        int perEmission;
        float interval, life;
        uint32_t slots;
    } cases[] = {
        {1, 1.0f, 10.0f, 11}, {3, 2.0f, 7.0f, 12}, {2, 0.5f, 0.25f, 2}, {1, 4.0f, 4.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        CkLineEmitter l;
        l.perEmission = c.perEmission;
        l.interval = c.interval;
        l.life = c.life;
        _acmLineEx* m = MakeLine(l);
        ASSERT_NE(nullptr, m);
        Frame();
        EXPECT_FALSE(m->Failed());
        EXPECT_EQ(c.slots, m->m_slots);
        // The ribbon's UVs: u 0 and 1 across, v from 0 to 1 along every slot.
        for (uint32_t s = 0; s < c.slots; ++s) {
            for (int j = 0; j < l.points; ++j) {
                const _spkPrimitivePolygon* v = &m->m_ribbon[(s * l.points + j) * 2];
                EXPECT_EQ(0.0f, v[0].u);
                EXPECT_EQ(1.0f, v[1].u);
                EXPECT_FLOAT_EQ(float(j) / float(l.points - 1), v[0].v);
                EXPECT_FLOAT_EQ(v[0].v, v[1].v);
            }
        }
    }
}

// Data the emitter cannot run disables it: nothing is queued, nothing stays held.
TEST_F(LineTest, UnusableDataDisablesTheEmitter)
{
    struct Case {
        const char* name;
        float interval, life;
        int points, perEmission;
    } cases[] = {
        {"interval 0", 0.0f, 10.0f, 4, 1},
        {"negative interval", -1.0f, 10.0f, 4, 1},
        {"one point", 1.0f, 10.0f, 1, 1},
        {"no lines per emission", 1.0f, 10.0f, 4, 0},
        {"a buffer past 2 GB", 0.001f, 5000.0f, 64, 16},
        {"more slots than the heap holds", 1.0f, 100000.0f, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkLineEmitter l;
        l.interval = c.interval;
        l.life = c.life;
        l.points = c.points;
        l.perEmission = c.perEmission;
        _acmLineEx* m = MakeLine(l);
        ASSERT_NE(nullptr, m);
        for (int f = 0; f < 3; ++f) EXPECT_TRUE(Frame().empty());
        EXPECT_TRUE(m->Failed());
        EXPECT_EQ(nullptr, m->m_head);
        EXPECT_EQ(nullptr, m->m_ribbon);
    }
}

// One line of four points: the head moves by (acceleration x age + velocity x f) x dt
// with f = 1 + k x age (held at 0 with the clamp), the other points take the head's
// places of one, two and three frames before; the ribbon's pairs lie either side of
// each point at half the width, across the camera's view turned into the leaf frame.
TEST_F(LineTest, PointsTrailTheHeadAndRibbonsFaceTheCamera)
{
    struct Case {
        const char* name;
        float k;
        int clamp;
        float accel[3];
        float dt;
    } cases[] = {
        {"steady", 0.0f, 0, {0, 0, 0}, 1.0f},
        {"accelerating", 0.25f, 0, {0.5f, -0.25f, 0.1f}, 1.0f},
        {"slowing past zero", -0.4f, 0, {0, 0, 0}, 1.0f},
        {"slowing, clamped", -0.4f, 1, {0, 0, 0}, 1.0f},
        {"half steps", 0.1f, 0, {0.2f, 0, 0}, 0.5f},
    };
    const AcmRigid leaf = AcmRigidMatrix(0x2000, 3.0f, -1.0f, 2.0f);
    Camera(V3(2, 3, 10), V3(-1, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkLineEmitter l;
        l.shape = 2; // a box of size 0: the start is the origin
        l.origin[0] = 0.5f, l.origin[1] = -1.0f, l.origin[2] = 2.0f;
        l.interval = 1000.0f;
        l.life = 1000.0f;
        l.width = 0.6f;
        const float v[3] = {1.0f, 2.0f, -0.5f};
        for (int a = 0; a < 3; ++a) {
            l.velocity[a][0] = l.velocity[a][1] = v[a];
            l.accel[a][0] = l.accel[a][1] = c.accel[a];
        }
        l.velocityRate = c.k;
        l.velocityClamp = c.clamp;
        _acmLineEx* m = MakeLine(l);
        ASSERT_NE(nullptr, m);
        std::vector<AcmD3> heads = {{0.5, -1.0, 2.0}};
        double age = 0;
        const AcmD3 view = leaf.UnTurn(View()).Unit();
        for (int frame = 1; frame <= 8; ++frame) {
            SCOPED_TRACE(frame);
            const auto strips = Strips(Frame(c.dt, leaf.m));
            age += c.dt;
            double f = 1 + c.k * age;
            if (f < 0 && c.clamp == 1) f = 0;
            const AcmD3 step = (AcmD3{c.accel[0], c.accel[1], c.accel[2]} * age + AcmD3{v[0], v[1], v[2]} * f) * c.dt;
            heads.push_back(heads.back() + step);
            ASSERT_EQ(1, Count(m));
            ASSERT_EQ(1u, strips.size());
            ASSERT_EQ(8u, strips[0]->count);
            EXPECT_EQ(8u, strips[0]->perStrip);
            std::vector<AcmD3> want(4);
            for (int i = 0; i < 4; ++i) {
                want[i] = heads[size_t(std::max(0, int(heads.size()) - 1 - i))];
                AcmExpectNear(want[i], AcmD(m->m_head->point[i]), 1e-3);
            }
            for (int i = 0; i < 4; ++i) {
                const AcmD3 d = i < 3 ? want[i] - want[i + 1] : want[i - 1] - want[i];
                const AcmD3 side = view.Cross(d).Unit() * 0.3;
                AcmExpectNear(want[i] + side, AcmD(strips[0]->vertices[2 * i]), 1e-3);
                AcmExpectNear(want[i] - side, AcmD(strips[0]->vertices[2 * i + 1]), 1e-3);
            }
        }
    }
}

// A new line draws its velocity's ranges x, y, z and then its acceleration's, from
// the one stream after the start position's draws: with ranges of different sizes
// the order shows in where the head goes.
TEST_F(LineTest, VelocityAndAccelerationDrawXThenYThenZ)
{
    CkLineEmitter l;
    l.shape = 2; // a box of size 0: three draws, the start at the origin
    l.interval = 1000.0f;
    l.life = 1000.0f;
    l.width = 0.0f; // both vertices of a point on the point
    const float span[3] = {100.0f, 10.0f, 1.0f};
    for (int a = 0; a < 3; ++a) {
        l.velocity[a][0] = -span[a];
        l.velocity[a][1] = span[a];
        l.accel[a][0] = 0.0f;
        l.accel[a][1] = span[a] * 0.5f;
    }
    ASSERT_NE(nullptr, MakeLine(l));
    constexpr unsigned kSeed = 2024;
    // The draws as the stream gives them: three for the box, then the six ranges.
    const auto draws = [&](const int order[3]) {
        std::srand(kSeed);
        for (int a = 0; a < 3; ++a) SpkRandom(0.0f);
        double v[3], acc[3];
        for (int a = 0; a < 3; ++a) v[order[a]] = SpkRandomRange(l.velocity[order[a]][0], l.velocity[order[a]][1]);
        for (int a = 0; a < 3; ++a) acc[order[a]] = SpkRandomRange(l.accel[order[a]][0], l.accel[order[a]][1]);
        return std::vector<AcmD3>{{v[0], v[1], v[2]}, {acc[0], acc[1], acc[2]}};
    };
    const int xyz[3] = {0, 1, 2}, zyx[3] = {2, 1, 0};
    const auto want = draws(xyz);
    const auto other = draws(zyx);
    ASSERT_GT(std::fabs(want[0].x - other[0].x) + std::fabs(want[1].x - other[1].x), 1.0) << "the seed shows no order";

    std::srand(kSeed);
    // Age 1: the head moves by a + v; age 2 by 2a + v more.
    const AcmD3 heads[2] = {want[1] + want[0], want[1] * 3 + want[0] * 2};
    for (const AcmD3& head : heads) {
        const auto strips = Strips(Frame(1.0f));
        ASSERT_EQ(1u, strips.size());
        AcmExpectNear(head, AcmD(strips[0]->vertices[0]), 1e-3);
        AcmExpectNear(head, AcmD(strips[0]->vertices[1]), 1e-3);
    }
}

// Emission while the module's counter is within the end (or for ever with -1),
// deaths by life (still written in the frame they die in), frees the frame after.
TEST_F(LineTest, EmissionEndsAndLinesDieByLife)
{
    for (float end : {-1.0f, 5.0f}) {
        SCOPED_TRACE(end);
        CkLineEmitter l;
        l.interval = 1.0f;
        l.life = 3.0f;
        l.perEmission = 2;
        l.emitEnd = end;
        _acmLineEx* m = MakeLine(l);
        ASSERT_NE(nullptr, m);
        std::vector<double> lives;
        for (int frame = 1; frame <= 12; ++frame) {
            SCOPED_TRACE(frame);
            const auto strips = Strips(Frame());
            // Reference: remove the dead, emit while counter (frame - 1) <= end, age all.
            std::vector<double> kept;
            for (double life : lives) {
                if (life > 0) kept.push_back(life);
            }
            if (end == -1.0f || frame - 1 <= end) {
                kept.push_back(3.0);
                kept.push_back(3.0);
            }
            for (double& life : kept) life -= 1.0;
            lives = kept;
            EXPECT_EQ(int(lives.size()), Count(m));
            EXPECT_EQ(lives.size(), m->m_written);
            ASSERT_EQ(lives.empty() ? 0u : 1u, strips.size());
            if (!strips.empty()) {
                EXPECT_EQ(lives.size() * 8, strips[0]->count);
            }
        }
        EXPECT_EQ(end == -1.0f, m->m_head != nullptr);
    }
}

// Points 4, interval 1, life 10, steps of 1: eleven slots, never more lines than slots.
TEST_F(LineTest, LinesNeverOutgrowTheSlots)
{
    CkLineEmitter l;
    l.interval = 1.0f;
    l.life = 10.0f;
    _acmLineEx* m = MakeLine(l);
    ASSERT_NE(nullptr, m);
    int most = 0;
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
        most = std::max(most, Count(m));
        EXPECT_LE(m->m_written, m->m_slots);
    }
    EXPECT_EQ(11u, m->m_slots);
    EXPECT_EQ(10, most);
}

TEST_F(LineTest, ColourWalksTheKeysOverTheLinesAge)
{
    const std::vector<CkColorKey> keys = {{0, 1, 0, 0, 1}, {8, 0, 1, 0, 0.5f}, {8, 0, 0, 1, 0}};
    // The walk: key 0 to key 1 over key 1's time, then key 1 to key 2, then key 2.
    const auto walk = [&](double age) {
        double a = age;
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            const CkColorKey &k0 = keys[i], &k1 = keys[i + 1];
            if (a < k1.time) {
                const double f = a / k1.time;
                return AcmPack(k0.r + (k1.r - k0.r) * f, k0.g + (k1.g - k0.g) * f, k0.b + (k1.b - k0.b) * f,
                               k0.a + (k1.a - k0.a) * f);
            }
            a -= k1.time;
        }
        return AcmPack(keys.back().r, keys.back().g, keys.back().b, keys.back().a);
    };
    for (int loop : {0, 1}) {
        SCOPED_TRACE(loop);
        CkLineEmitter l;
        l.colorKeys = keys;
        l.colorLoop = loop;
        _acmLineEx* m = MakeLine(l);
        ASSERT_NE(nullptr, m);
        Frame();
        for (double age : {0.0, 2.0, 7.5, 8.0, 12.0, 15.75, 16.0, 20.0, 31.0, 40.5}) {
            SCOPED_TRACE(age);
            const double a = loop ? std::fmod(age, 16.0) : age;
            AcmExpectColour(walk(a), m->_getLineColor(float(age)));
        }
        // The colour of the newest line's ribbon is the walk at its age (1 after a frame).
        const auto strips = Strips(Frame());
        ASSERT_EQ(1u, strips.size());
        AcmExpectColour(walk(1.0), strips[0]->vertices[0].color);
    }
}

// One key gives its colour at every age; a looping curve of all-zero times is not
// wrapped (the walk passes every key and gives the last).
TEST_F(LineTest, SingleKeyAndZeroLengthLoop)
{
    struct Case {
        const char* name;
        std::vector<CkColorKey> keys;
        uint32_t want;
    } cases[] = {
        {"one key", {{5, 0.2f, 0.4f, 0.6f, 0.8f}}, AcmPack(0.2f, 0.4f, 0.6f, 0.8f)},
        {"zero-length loop", {{0, 1, 1, 1, 1}, {0, 0, 0, 1, 1}}, AcmPack(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkLineEmitter l;
        l.colorKeys = c.keys;
        l.colorLoop = 1;
        _acmLineEx* m = MakeLine(l);
        ASSERT_NE(nullptr, m);
        Frame();
        ASSERT_FALSE(m->Failed());
        for (float age : {0.0f, 3.0f, 100.0f}) AcmExpectColour(c.want, m->_getLineColor(age));
    }
}

// Line type 0 keeps its points moving in the point buffer but queues nothing; types
// other than 0 and 1 draw nothing either.
TEST_F(LineTest, PointLinesAndUnknownTypesDrawNothing)
{
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        CkLineEmitter l;
        l.lineType = type;
        l.shape = 2;
        l.interval = 1000.0f;
        l.velocity[0][0] = l.velocity[0][1] = 1.0f;
        _acmLineEx* m = MakeLine(l);
        ASSERT_NE(nullptr, m);
        for (int frame = 1; frame <= 3; ++frame) {
            EXPECT_TRUE(Frame().empty());
            ASSERT_NE(nullptr, m->m_head);
            EXPECT_FLOAT_EQ(float(frame), m->m_head->point[0].x);
        }
        if (type == 0) {
            ASSERT_NE(nullptr, m->m_pointBuffer);
            for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m->m_head->point[i].x, m->m_pointBuffer[3 * i]);
        }
    }
}

// Pre-warm runs steps of 1 with the geometry off: the lines are there and moved, the
// ribbon is written only from the first real frame.
TEST_F(LineTest, PrewarmMovesLinesWithoutGeometry)
{
    CkLineEmitter l;
    l.shape = 2;
    l.interval = 1.0f;
    l.prewarm = 3.0f;
    l.velocity[1][0] = l.velocity[1][1] = 2.0f;
    _acmLineEx* m = MakeLine(l);
    ASSERT_NE(nullptr, m);
    SpMatrix unit = Unit();
    m->ExecCalling1st(&unit, 1.0f);
    ASSERT_EQ(3, Count(m));
    float oldest = 0.0f;
    for (const _acmLineEx::_line* q = m->m_head; q; q = q->next) oldest = q->age;
    EXPECT_FLOAT_EQ(3.0f, oldest);
    for (uint32_t i = 0; i < m->m_slots * 8; ++i) EXPECT_EQ(0.0f, m->m_ribbon[i].y);
}

// The window's end frees every line and both buffers.
TEST_F(LineTest, WindowEndReleasesEverything)
{
    CkLineEmitter l;
    l.interval = 1.0f;
    _acmLineEx* m = MakeLine(l, 3.0f);
    ASSERT_NE(nullptr, m);
    for (int f = 0; f < 4; ++f) EXPECT_FALSE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(nullptr, m->m_head);
    EXPECT_EQ(nullptr, m->m_ribbon);
    EXPECT_FALSE(m->Failed());
}

} // namespace
