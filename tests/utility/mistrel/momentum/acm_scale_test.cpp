#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmPlainModel.h"

namespace {

using AcmScaleTest = AcmPlainTest;

TEST_F(AcmScaleTest, PlainVariantsFrameByFrameAgainstTheFormulas)
{
    // As the rotate family, with both uniform words for the four random forms.
    EXPECT_EQ(5 * (1 + 4 + 4 + 12 + 48 + 48 + 4 + 48), RunFamily(40));
}

// The scale a module left in the matrix: each own axis's length over the parent's.
SpVector ScaleOf(const SpMatrix& m, const SpMatrix& parent)
{
    SpVector s{};
    float* out = &s.x;
    for (int c = 0; c < 3; ++c) {
        double a = 0, b = 0;
        for (int r = 0; r < 3; ++r) {
            a += double(m.m[4 * c + r]) * m.m[4 * c + r];
            b += double(parent.m[4 * c + r]) * parent.m[4 * c + r];
        }
        // The sign shows as the column's direction against the parent's.
        const double dot = m.m[4 * c] * parent.m[4 * c] + m.m[4 * c + 1] * parent.m[4 * c + 1] +
                           m.m[4 * c + 2] * parent.m[4 * c + 2];
        out[c] = float(std::sqrt(a / b) * (dot < 0 ? -1 : 1));
    }
    return s;
}

// Goal chains begin from (1, 1, 1); Add Goal accumulates from 0 starting at speed
// (1, 1, 1). Step 1 throughout.
TEST_F(AcmScaleTest, GoalChainsStartFromOne)
{
    struct Case {
        const char* name;
        uint32_t id;
        std::vector<CkGoalEntry> entries;
        std::vector<float> x; // the x scale after each frame; NAN: nothing applied
    };
    const Case cases[] = {
        {"goal from one, then hold", 48, {AcmGoal(3, 1, 1, 4, 1), AcmGoal(1, 1, 1, 2, 0)},
         {1, 1.5f, 2, 2.5f, 3, 2, 1, 1}},
        {"goal of zero lengths scales nothing", 48, {AcmGoal(3, 1, 1, 0, 1), AcmGoal(2, 1, 1, 0, 1)}, {NAN, NAN}},
        // Speed from 1 down to 0 over four units: 1, 0.75, 0.5, 0.25 added, then held.
        {"add goal", 50, {AcmGoal(0, 0, 0, 4, 1), AcmGoal(0, 0, 0, 0, 0)}, {1, 1.75f, 2.25f, 2.5f, 2.5f, 2.5f}},
        // Held at its entry's speed for the rest of the window.
        {"add goal holding a speed", 50, {AcmGoal(2, 0, 0, 2, 0)}, {1, 2.5f, 4.5f, 6.5f}},
        {"add goal: one entry cycles", 50, {AcmGoal(0, 0, 0, 2, 1)}, {1, 1.5f, NAN}},
    };
    for (const Case& c : cases) {
        Load({AcmRecord(c.id, CkGoalBlock(c.entries, 0))});
        ASSERT_EQ(1u, modules_.size());
        for (size_t k = 0; k < c.x.size(); ++k) {
            const SpMatrix m = Frame(parent_, 1.0f);
            const SpVector s = ScaleOf(m, parent_);
            if (std::isnan(c.x[k])) {
                for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(parent_.m[i], m.m[i]) << c.name << " frame " << k;
                continue;
            }
            EXPECT_NEAR(c.x[k], s.x, 1e-4) << c.name << " frame " << k;
        }
    }
}

// Random draws: a uniform module scales all three axes alike, from the x range; the
// goal form draws its uniform target once per entry.
TEST_F(AcmScaleTest, UniformDrawsScaleAllAxesAlike)
{
    for (uint32_t id : {43u, 44u, 45u, 47u}) {
        for (int mode : {0, 1, 2, 3}) {
            Load({AcmRecord(id, CkRotateScaleBlock(AcmPlainParams(id, 1, mode), 1))});
            for (int k = 0; k < 4; ++k) {
                const SpVector s = ScaleOf(Frame(parent_, 1.0f), parent_);
                EXPECT_NEAR(s.x, s.y, 1e-4 * (1 + std::fabs(s.x))) << id << " mode " << mode;
                EXPECT_NEAR(s.x, s.z, 1e-4 * (1 + std::fabs(s.x))) << id << " mode " << mode;
            }
        }
    }
    CkRandomGoalEntry e;
    e.goal[0][0] = 2;
    e.goal[0][1] = 4;
    e.goal[1][0] = e.goal[1][1] = 9; // not read when uniform
    e.duration[0] = e.duration[1] = 2;
    e.cont = 0;
    for (int32_t uniform : {1, 0}) {
        Load({AcmRecord(49, CkRandomGoalBlock({e}, 0, 0, uniform))});
        leaf_.emitIndex = 0;
        Remake();
        Frame(parent_, 1.0f);
        Frame(parent_, 1.0f);
        const SpVector s = ScaleOf(Frame(parent_, 1.0f), parent_);
        // Seed 0: the x target from table entry 1.
        EXPECT_NEAR(2 + 2.0 * effrndtable[1] / 256, s.x, 1e-4);
        EXPECT_NEAR(uniform ? s.x : 9, s.y, 1e-4) << uniform;
    }
}

// In the rand modes a chain that goes round within one update draws every entry it
// loads afresh: a first call at branch time 10.5 over two entries of length 1 loads
// ten more entries, each drawing its duration, target and power from the stream, and
// ends half way from the ninth drawn target to the tenth. A chain whose draws never
// give a length stops instead of going round for ever.
TEST_F(AcmScaleTest, RandGoalChainsDrawOnEveryPass)
{
    CkRandomGoalEntry e;
    e.goal[0][0] = 0;
    e.goal[0][1] = 100;
    e.duration[0] = e.duration[1] = 1;
    constexpr unsigned kSeed = 77;
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        std::srand(kSeed);
        Load({AcmRecord(49, CkRandomGoalBlock({e, e}, mode, 1, 1))});
        branch_.timer = 10.5f;
        const SpVector s = ScaleOf(Frame(parent_, 1.0f), parent_);
        std::srand(kSeed);
        double targets[11];
        for (double& t : targets) {
            SpkRandom(0.0f); // the duration
            t = SpkRandom(100.0f);
            SpkRandom(0.0f); // the power
        }
        ASSERT_GT(std::fabs(targets[9] + targets[10] - targets[1] - targets[2]), 1e-3) << "the seed shows no pass";
        EXPECT_NEAR((targets[9] + targets[10]) / 2, s.x, 1e-3);
        EXPECT_NEAR(s.x, s.z, 1e-4);
    }
    e.duration[0] = -5.0f; // every draw below 0: no length, though the bound has one
    e.duration[1] = 0.001f;
    Load({AcmRecord(49, CkRandomGoalBlock({e, e}, 2, 1, 1))});
    branch_.timer = 10.5f;
    const SpMatrix m = Frame(parent_, 1.0f);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(parent_.m[i], m.m[i]);
}

// Sin swings between its ends whichever comes first; Normal is a factor per step.
TEST_F(AcmScaleTest, SinEndsEitherWayAndNormalPerStep)
{
    std::vector<float> swings[2];
    for (int swap = 0; swap < 2; ++swap) {
        CkTranslate t = AcmPlainParams(46, 0, 0);
        t.ends[0] = swap ? 3.0f : 0.5f;
        t.ends[1] = swap ? 0.5f : 3.0f;
        Load({AcmRecord(46, CkRotateScaleBlock(t))});
        for (int k = 0; k < 8; ++k) swings[swap].push_back(ScaleOf(Frame(parent_, 1.0f), parent_).x);
    }
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(swings[0][k], swings[1][k], 1e-5) << k;

    // A period of 0, given or drawn, holds the scale at its phase: here 30 degrees
    // between the ends 0.5 and 3.
    for (uint32_t id : {46u, 47u}) {
        CkTranslate t = AcmPlainParams(id, 0, 0);
        t.period = 0;
        t.phase = 30;
        t.ends[0] = 0.5f;
        t.ends[1] = 3;
        t.periodRange[0] = t.periodRange[1] = 0;
        t.phaseRange[0] = t.phaseRange[1] = 30;
        t.endRanges[0][0] = t.endRanges[0][1] = 0.5f;
        t.endRanges[1][0] = t.endRanges[1][1] = 3;
        Load({AcmRecord(id, CkRotateScaleBlock(t, 1))});
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(1.75 + 1.25 * 0.5, ScaleOf(Frame(parent_, 1.0f), parent_).x, 1e-4) << id;
    }

    CkTranslate n = AcmPlainParams(40, 0, 0);
    Load({AcmRecord(40, CkRotateScaleBlock(n))});
    const float steps[] = {1, 2, 0.5f};
    for (float dt : steps) {
        const SpVector s = ScaleOf(Frame(parent_, dt), parent_);
        EXPECT_NEAR(std::fabs(n.value[0] * dt), std::fabs(s.x), 1e-5) << dt;
        EXPECT_NEAR(std::fabs(n.value[1] * dt), std::fabs(s.y), 1e-5) << dt;
    }
}

TEST_F(AcmScaleTest, IdsAndTags)
{
    uint32_t id = 40;
    for (const AcmModuleClass& c : kAcmScaleClasses) {
        EXPECT_EQ(id, c.getId());
        const bool goal = id >= 48;
        Load({AcmRecord(id, goal ? (id == 49 ? CkRandomGoalBlock({}, 0, 0, 0) : CkGoalBlock({}, 0))
                                 : CkRotateScaleBlock(AcmPlainParams(id, 0, 0)))});
        ASSERT_EQ(1u, modules_.size());
        EXPECT_EQ(SpkMakeTag(*reinterpret_cast<const char(*)[5]>(c.tag)), modules_[0]->m_tag) << id;
        ++id;
    }
}

} // namespace
