// The game's ribbons frame by frame against their formulas in double precision: the
// second blur belt's length pass (and that it otherwise lays the library belt's
// ribbon), and the scratch's ring, seeded random spread and length jitter, texture
// coordinates by travelled length, write-index wrap and boss-stage hold through a
// boss manager running a test script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kf_varn/KfMath.h"
#include "task/MlTask.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/game/effect/RibbonKit.h"
#include "tests/utility/mistrel/momentum/AcmRibbonFixture.h"

namespace {

class RibbonTest : public AcmRibbonTest {
protected:
    void SetUp() override
    {
        AcmRibbonTest::SetUp();
        ASSERT_EQ(1, AcmAttachRibbonModules(server_));
    }
    static CkBlurBelt RibbonBelt(int divisions, int uvMode, float lengthScale)
    {
        CkBlurBelt b;
        b.divisions = divisions;
        b.historySteps = 3;
        b.uvMode = uvMode;
        b.lengthScale = lengthScale;
        b.edge[1].node = 1;
        return b;
    }
    static AcmD3 RibbonPathA(int j) { return {0.5 * j, 0.1 * j * j, -0.3 * j}; }
    static AcmD3 RibbonPathB(int j) { return {0.5 * j + 1, 2.0 + 0.2 * j, 0.05 * j * j}; }
    // The random value of a seed, from streams seeded apart.
    static double SeedValue(int32_t seed)
    {
        const uint64_t saved = KfRandomSeed(uint64_t(int64_t(seed)));
        const double r = KfRandom(1.0f);
        KfRandomSeed(saved);
        return r;
    }
};

// With 5 pairs (10 vertices): walking the B edge from the oldest end, vertices n and
// n + 1 (n = 7, 5, 3, 1) get u = the length so far / scale (the length itself for
// scale 0) and v 0 and 1; vertex 0 and vertex 9 keep the reset's UVs. Positions and
// colours are the library belt's.
TEST_F(RibbonTest, BlurBelt2MapsUAlongTheTravelledLength)
{
    struct Case {
        int uvMode;
        float scale;
        float lastU; // vertex 9's u from the reset
    } cases[] = {{0, 2.0f, 1.0f}, {0, 0.0f, 1.0f}, {1, 0.5f, 0.0f}, {2, -4.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uvMode << " " << c.scale);
        std::vector<_spkPrimitivePolygon> strips[2];
        for (int k = 0; k < 2; ++k) {
            const uint32_t id = k == 0 ? 120 : 5031;
            _acmBlurBelt* m = MakeRibbon(id, CkBlurBeltBlock(id, RibbonBelt(4, c.uvMode, c.scale)));
            ASSERT_NE(nullptr, m);
            for (int j = 0; j < 5; ++j) {
                PlaceNode(0, RibbonPathA(j));
                PlaceNode(1, RibbonPathB(j));
                strips[k] = Strip(Step());
            }
            ASSERT_FALSE(m->Disabled());
            if (k == 1) {
                EXPECT_EQ(c.scale, static_cast<_acmBlurBelt2*>(m)->m_lengthScale);
            }
        }
        const std::vector<_spkPrimitivePolygon>& belt = strips[0];
        const std::vector<_spkPrimitivePolygon>& v = strips[1];
        ASSERT_EQ(10u, v.size());
        ASSERT_EQ(10u, belt.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(belt[i].x, v[i].x);
            EXPECT_EQ(belt[i].y, v[i].y);
            EXPECT_EQ(belt[i].z, v[i].z);
            EXPECT_EQ(belt[i].color, v[i].color);
        }
        double length = 0.0;
        for (int n = 7; n >= 1; n -= 2) {
            SCOPED_TRACE(n);
            const AcmD3 d = AcmD(v[size_t(n + 2)]) - AcmD(v[size_t(n)]);
            length += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            const double u = c.scale != 0.0f ? length / c.scale : length;
            EXPECT_NEAR(u, v[size_t(n)].u, 1e-4 * (1 + std::fabs(u)));
            EXPECT_NEAR(u, v[size_t(n + 1)].u, 1e-4 * (1 + std::fabs(u)));
            EXPECT_EQ(0.0f, v[size_t(n)].v);
            EXPECT_EQ(1.0f, v[size_t(n + 1)].v);
        }
        EXPECT_GT(length, 1.0);
        EXPECT_EQ(0.0f, v[0].u);
        EXPECT_EQ(0.0f, v[0].v);
        EXPECT_EQ(c.lastU, v[9].u);
        EXPECT_EQ(1.0f, v[9].v);
    }
}

// The second belt refuses what the first refuses.
TEST_F(RibbonTest, BlurBelt2RefusesBlocksItCannotPlay)
{
    struct Case {
        const char* name;
        float fadeOut;
        int historySteps;
    } cases[] = {{"fade-out 0", 0.0f, 3}, {"fade-out below 0", -1.0f, 3}, {"no history step", 30.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkBlurBelt b = RibbonBelt(4, 0, 1.0f);
        b.fadeOut = c.fadeOut;
        b.historySteps = c.historySteps;
        _acmBlurBelt* m = MakeRibbon(5031, CkBlurBeltBlock(5031, b));
        ASSERT_NE(nullptr, m);
        for (int j = 0; j < 3; ++j) EXPECT_TRUE(Step().empty());
        EXPECT_TRUE(m->Disabled());
        EXPECT_EQ(nullptr, m->m_vertices);
    }
}

// The ring at the start: vertex i at (30 x (i mod 2), 0, i), white, UV (i, i mod 2);
// nothing drawn before the first update.
TEST_F(RibbonTest, ScratchRingStartsAsALadder)
{
    CkScratch s;
    s.vertexNum = 8;
    s.start = 5;
    _acmScratch* m = MakeRibbon<_acmScratch>(5032, CkScratchBlock(s));
    ASSERT_NE(nullptr, m);
    EXPECT_TRUE(Step().empty());
    ASSERT_FALSE(m->Disabled());
    ASSERT_NE(nullptr, m->m_ring);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const _spkPrimitivePolygon& v = m->m_ring[i];
        EXPECT_EQ(30.0f * float(i % 2), v.x);
        EXPECT_EQ(0.0f, v.y);
        EXPECT_EQ(float(i), v.z);
        EXPECT_EQ(0xFFFFFFFFu, v.color);
        EXPECT_EQ(float(i), v.u);
        EXPECT_EQ(float(i % 2), v.v);
    }
}

// Each update draws one value from the float stream seeded with the current seed
// (then seed + 1 mod 10000, a C remainder for negative seeds) and gives both streams
// back their states. The pair is pushed apart along A - B by value x spread; the
// length grows by |A - the previous update's first vertex| x (jitter x value + 1),
// and u is that length x u per length. Both vertices take the material colour.
TEST_F(RibbonTest, ScratchSpreadsAndStretchesBySeededValues)
{
    struct Case {
        const char* name;
        int32_t seed;
        float spread, jitter;
        std::vector<int32_t> seeds; // of the updates
    } cases[] = {
        {"plain trail", 9998, 0.0f, 0.0f, {9998, 9999, 0, 1, 2}},
        {"jitter", 41, 0.0f, 0.5f, {41, 42, 43, 44, 45}},
        {"spread and jitter", -3, 0.25f, -0.75f, {-3, -2, -1, 0, 1}},
    };
    spangle_->m_materialColor = SpColorReal{0.5f, 0.25f, 1.0f, 0.75f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkScratch s;
        s.vertexNum = 12;
        s.seed = c.seed;
        s.spread = c.spread;
        s.jitter = c.jitter;
        s.uPerLength = 0.5f;
        s.offsetA[0] = 0.5f;
        s.offsetB[1] = 2.0f;
        _acmScratch* m = MakeRibbon<_acmScratch>(5032, CkScratchBlock(s));
        ASSERT_NE(nullptr, m);
        KfRandomSeed(123456789);
        KfRandomSeedI(987654321);
        double length = 0.0;
        AcmD3 previous;
        std::vector<double> values;
        for (size_t j = 0; j < c.seeds.size(); ++j) {
            SCOPED_TRACE(j);
            const AcmD3 node = {double(j) * 0.75, std::sin(double(j)), 0.2 * double(j * j)};
            PlaceNode(0, node);
            const std::vector<_spkPrimitivePolygon> strip = Strip(Step());
            EXPECT_EQ(123456789u, _kf_random_seed);
            EXPECT_EQ(987654321u, _kf_random_seed_int);
            ASSERT_EQ(2 * (j + 1), strip.size());
            const double r = SeedValue(c.seeds[j]);
            values.push_back(r);
            const AcmD3 a = node + AcmD3{0.5, 0, 0}, b = node + AcmD3{0, 2, 0};
            const AcmD3 d = a - b;
            const AcmD3 va = a + d * (r * c.spread), vb = b - d * (r * c.spread);
            if (j > 0) {
                const AcmD3 moved = a - previous;
                length += std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z) * (c.jitter * r + 1);
            }
            previous = va;
            AcmExpectNear(va, AcmD(strip[2 * j]), 1e-4);
            AcmExpectNear(vb, AcmD(strip[2 * j + 1]), 1e-4);
            EXPECT_NEAR(length * 0.5, strip[2 * j].u, 1e-4);
            EXPECT_NEAR(length * 0.5, strip[2 * j + 1].u, 1e-4);
            EXPECT_EQ(0.0f, strip[2 * j].v);
            EXPECT_EQ(1.0f, strip[2 * j + 1].v);
            AcmExpectColour(AcmPack(0.5, 0.25, 1.0, 0.75), strip[2 * j].color);
            EXPECT_EQ(strip[2 * j].color, strip[2 * j + 1].color);
        }
        EXPECT_EQ(int32_t(c.seeds.back() + 1), m->m_seed);
        EXPECT_NE(values[0], values[1]) << "each seed its own value";
    }
}

// A ring of 8 takes four updates; the fourth brings the write index back to 0 and
// that frame draws nothing; the fifth starts the travelled length again at 0.
TEST_F(RibbonTest, ScratchDrawsOnlyWhatWasWrittenSinceTheWrap)
{
    CkScratch s;
    s.vertexNum = 8;
    _acmScratch* m = MakeRibbon<_acmScratch>(5032, CkScratchBlock(s));
    ASSERT_NE(nullptr, m);
    const size_t counts[] = {2, 4, 6, 0, 2, 4};
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        PlaceNode(0, {double(j), 0, 0});
        const std::vector<_spkPrimitivePolygon> strip = Strip(Step());
        EXPECT_EQ(counts[j], strip.size());
        EXPECT_EQ(int32_t(counts[j]), m->m_write);
        if (j == 4) {
            EXPECT_EQ(0.0f, strip[0].u) << "the length restarts";
            EXPECT_EQ(4.0f, strip[0].x);
        }
        if (j == 5) {
            EXPECT_NEAR(1.0, strip[2].u, 1e-6);
        }
    }
}

// Boss stage 2 with its parameter (block 0x00) reading non-zero holds the trail: it
// stops growing and stays drawn. Other stages, a zero parameter or no parameter id
// let it grow; the parameter is asked only on stage 2, with the word set to 0.
TEST_F(RibbonTest, ScratchHeldByTheBossStage)
{
    struct Case {
        const char* name;
        int32_t bossParam;
        int stage;
        int32_t param;
        bool held, asked;
    } cases[] = {
        {"stage 2 holds", 7, 2, 1, true, true},
        {"stage 2, parameter 0", 7, 2, 0, false, true},
        {"other stage", 7, 3, 1, false, false},
        {"no boss manager", 7, -1, 1, false, false},
        {"no parameter id", 0, 2, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkScratch s;
        s.vertexNum = 16;
        s.bossParam = c.bossParam;
        _acmScratch* m = MakeRibbon<_acmScratch>(5032, CkScratchBlock(s));
        ASSERT_NE(nullptr, m);
        // Every parameter request recorded with the word it came in with.
        std::vector<std::pair<int, int32_t>> asked;
        int32_t param = 0;
        MlTaskSystem tasks; // the boss manager's, gone at the end of the case
        FakeBossFight fight(c.stage < 0 ? 0 : c.stage);
        PlaceNode(0, {0, 0, 0});
        EXPECT_EQ(2u, Strip(Step()).size());
        PlaceNode(0, {1, 0, 0});
        EXPECT_EQ(4u, Strip(Step()).size());
        if (c.stage >= 0) {
            ScriptedBossStage* script = fight.Start(new MlTask(&tasks));
            ASSERT_NE(nullptr, script);
            script->getParam = [&](int id, void* out) {
                int32_t in;
                std::memcpy(&in, out, 4);
                asked.push_back({id, in});
                std::memcpy(out, &param, 4);
            };
        }
        param = c.param;
        for (int j = 0; j < 2; ++j) {
            PlaceNode(0, {2.0 + j, 0, 0});
            EXPECT_EQ(c.held ? 4u : 6u + 2u * unsigned(j), Strip(Step()).size()) << j;
        }
        EXPECT_EQ(c.asked ? 2u : 0u, asked.size());
        for (const auto& [id, word] : asked) {
            EXPECT_EQ(7, id);
            EXPECT_EQ(0, word);
        }
        param = 0;
        EXPECT_EQ(c.held ? 6u : 10u, Strip(Step()).size()) << "grows again once let go";
        EXPECT_FALSE(m->Disabled());
    }
}

// Rings that are odd or below 2 are refused; the scratch writes only inside its own
// time window and only with a coordinate object.
TEST_F(RibbonTest, ScratchRefusesBadRingsAndKeepsToItsWindow)
{
    for (int32_t n : {7, 1, 0, -2, 0x7FFFFFFE}) {
        SCOPED_TRACE(n);
        CkScratch s;
        s.vertexNum = n;
        _acmScratch* m = MakeRibbon<_acmScratch>(5032, CkScratchBlock(s));
        ASSERT_NE(nullptr, m);
        for (int j = 0; j < 3; ++j) EXPECT_TRUE(Step().empty());
        EXPECT_TRUE(m->Disabled());
        EXPECT_EQ(nullptr, m->m_ring);
    }
    CkScratch s;
    s.vertexNum = 16;
    s.start = 2;
    s.end = 4;
    _acmScratch* m = MakeRibbon<_acmScratch>(5032, CkScratchBlock(s));
    ASSERT_NE(nullptr, m);
    branch_.coordinate = nullptr;
    const size_t counts[] = {0, 0, 0, 2, 4, 4, 4};
    for (int j = 0; j < 7; ++j) {
        if (j == 3) branch_.coordinate = coordinate_;
        EXPECT_EQ(counts[j], Strip(Step()).size()) << j;
    }
    EXPECT_FALSE(m->Disabled());
}

} // namespace
