#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmPlainModel.h"

namespace {

constexpr int32_t U90 = 16384, U45 = 8192;

using AcmRotateTest = AcmPlainTest;

TEST_F(AcmRotateTest, PlainVariantsFrameByFrameAgainstTheFormulas)
{
    // Normal and Random Normal have no counter; random forms take six modes.
    EXPECT_EQ(5 * (1 + 4 + 4 + 6 + 24 + 24 + 4 + 24), RunFamily(20));
}

// The rotation the parent is turned by, for comparing whole matrices.
SpMatrix Turned(const SpMatrix& parent, int32_t x, int32_t y, int32_t z)
{
    SpMatrix m = parent;
    SpkMatrixRotateXYZ(&m, x, y, z);
    return m;
}

void ExpectMatrix(const SpMatrix& want, const SpMatrix& got, const std::string& what)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(want.m[i], got.m[i], 1e-5f * (1 + std::fabs(want.m[i]))) << what << " " << i;
    }
}

// The documented corners of the plain variants, in whole units.
TEST_F(AcmRotateTest, UnitsTruncateEachStep)
{
    struct Case {
        const char* name;
        CkTranslate params;
        std::vector<float> steps;
        std::vector<int32_t> x; // the x rotation after each frame
    };
    CkTranslate normal = AcmPlainParams(20, 0, 0);
    normal.value[0] = 90;
    CkTranslate add = AcmPlainParams(21, 0, 0);
    add.value[0] = 1;
    CkTranslate accel = AcmPlainParams(22, 0, 0);
    accel.value[0] = 1;
    CkTranslate sin = AcmPlainParams(26, 0, 0);
    sin.ends[0] = 0;
    sin.ends[1] = 90;
    sin.phase = 0;
    sin.period = 60;
    CkTranslate randomSin = AcmPlainParams(27, 0, 0);
    randomSin.periodRange[0] = randomSin.periodRange[1] = 60;
    randomSin.endRanges[0][0] = randomSin.endRanges[0][1] = 0;
    randomSin.endRanges[1][0] = randomSin.endRanges[1][1] = 90;
    randomSin.phaseRange[0] = randomSin.phaseRange[1] = 0;
    // Accel: the k-th update is the sum of units(a * (j + 0.5)) for j below k.
    std::vector<int32_t> accelX;
    int32_t sum = 0;
    for (int k = 0; k < 5; ++k) {
        accelX.push_back(sum);
        sum += int32_t(std::trunc((k + 0.5) * 182.04445));
    }
    // Sin from the centre (45 degrees) at t = 0; 60 frames a turn.
    std::vector<int32_t> sinX;
    for (int k = 0; k < 4; ++k) {
        const double angle = std::trunc(6.0 * k * 182.04445) * 2 * M_PI / 65536;
        sinX.push_back(int32_t(std::trunc((45 * std::sin(angle) + 45) * 182.04445)));
    }
    const Case cases[] = {
        {"normal 90 a step", normal, {1, 2, 0, 1}, {U90, 2 * U90, 0, U90}},
        {"add 1 degree: 182 a frame, not 182.04", add, {1, 1, 1, 1, 1}, {0, 182, 364, 546, 728}},
        {"add over a double step", add, {1, 2, 0, 1}, {0, 364, 364, 546}},
        {"accel from the module's own time", accel, {1, 1, 1, 1, 1}, accelX},
        {"sin at t = 0 is the centre", sin, {1, 1, 1, 1}, sinX},
        {"random sin of fixed ranges is that sin", randomSin, {1, 1, 1, 1}, sinX},
    };
    ASSERT_EQ(U45, sinX[0]);
    for (const Case& c : cases) {
        Load({AcmRecord(c.params.id, CkRotateScaleBlock(c.params))});
        ASSERT_EQ(1u, modules_.size());
        auto* m = static_cast<_acmRotateBase*>(modules_[0]);
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const SpMatrix got = Frame(parent_, c.steps[k]);
            EXPECT_EQ(c.x[k], m->m_rotation.x) << c.name << " frame " << k;
            ExpectMatrix(Turned(parent_, m->m_rotation.x, m->m_rotation.y, m->m_rotation.z), got, c.name);
        }
    }
}

// Erase removes the rotation the leaf has so far: placed after a Normal module it
// cancels it, placed before only the parent's rotation goes.
TEST_F(AcmRotateTest, EraseKeepsTheTranslationAndDropsTheRotationSoFar)
{
    CkTranslate normal = AcmPlainParams(20, 0, 0);
    normal.value[0] = 90;
    normal.value[1] = normal.value[2] = 0;
    SpMatrix unrotated;
    SpkMatrixUnit(&unrotated);
    SpkMatrixSetTranslate(&unrotated, &parent_);
    struct Case {
        const char* name;
        std::vector<uint32_t> ids;
        SpMatrix want;
    };
    const Case cases[] = {
        {"normal then erase", {20, 31}, unrotated},
        {"erase then normal", {31, 20}, Turned(unrotated, U90, 0, 0)},
    };
    for (const Case& c : cases) {
        std::vector<CkMomentum> records;
        for (uint32_t id : c.ids) records.push_back(AcmRecord(id, id == 20 ? CkRotateScaleBlock(normal) : nullptr));
        Load(records);
        ASSERT_EQ(2u, modules_.size());
        for (int k = 0; k < 3; ++k) ExpectMatrix(c.want, Frame(parent_, 1.0f), c.name);
    }
    // Outside its window Erase does nothing.
    Load({AcmRecord(31, nullptr, 2, 3)});
    ExpectMatrix(parent_, Frame(parent_, 1.0f), "before the window");
    Frame(parent_, 1.0f);
    ExpectMatrix(unrotated, Frame(parent_, 1.0f), "inside");
    Frame(parent_, 1.0f);
    ExpectMatrix(parent_, Frame(parent_, 1.0f), "after the window");
}

struct Rot {
    int32_t x, y, z;
};

// Goal and Add Goal chains frame by frame at step 1, with control calls.
TEST_F(AcmRotateTest, GoalChains)
{
    const std::vector<CkGoalEntry> path = {AcmGoal(90, 0, 0, 4, 1, 1), AcmGoal(90, -90, 0, 2, 0, 0)};
    const std::vector<CkGoalEntry> speeds = {AcmGoal(90, 0, 0, 2, 1), AcmGoal(90, 0, 0, 0, 0)};
    struct Case {
        const char* name;
        uint32_t id;
        std::vector<CkGoalEntry> entries;
        int counter;
        float branchTimer;
        int callAfter, kind, value; // a control call after that many frames (-1: none)
        std::vector<float> steps;
        std::vector<Rot> want;
        bool disabled;
    };
    const Case cases[] = {
        {"goal: segments then hold", 28, path, 0, 0, -1, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1},
         {{0, 0, 0}, {4096, 0, 0}, {8192, 0, 0}, {12288, 0, 0}, {U90, 0, 0}, {U90, -8192, 0}, {U90, -U90, 0}, {U90, -U90, 0}},
         false},
        // Each update consumes the step of the update before it.
        {"goal: a step lags one update", 28, path, 0, 0, -1, 0, 0, {1, 1, 0, 1},
         {{0, 0, 0}, {4096, 0, 0}, {8192, 0, 0}, {8192, 0, 0}}, false},
        // A late joiner at branch time 5 is half way through the second segment.
        {"goal: late join", 28, path, 1, 5, -1, 0, 0, {1, 1}, {{U90, -8192, 0}, {U90, -U90, 0}}, false},
        // Zero-length goals that go on: disabled in the first update, still turned by
        // the last goal it reached.
        {"goal: zero lengths", 28, {AcmGoal(45, 0, 0, 0, 1), AcmGoal(0, 30, 0, 0, 1)}, 0, 0, -1, 0, 0, {1, 1},
         {{U45, 0, 0}, {U45, 0, 0}}, true},
        // From (4096, 0, 0) toward entry 1 over two units.
        {"goal: kind 1 jump", 28, path, 0, 0, 2, 1, 1, {1, 1, 1}, {{0, 0, 0}, {4096, 0, 0}, {10240, -8192, 0}}, false},
        {"goal: kind 0 jump to the entry's index", 28, path, 0, 0, 2, 0, 99, {1, 1, 1},
         {{0, 0, 0}, {4096, 0, 0}, {10240, -8192, 0}}, false},
        {"goal: refused index", 28, path, 0, 0, 2, 1, 2, {1, 1, 1}, {{0, 0, 0}, {4096, 0, 0}, {8192, 0, 0}}, false},
        // Add Goal: the speed rises from 0 to 90 degrees a unit, then holds there; each
        // update adds units(speed * step), one time unit consumed per update.
        {"add goal", 30, speeds, 0, 0, -1, 0, 0, {1, 1, 1, 1, 2},
         {{0, 0, 0}, {U45, 0, 0}, {3 * U45, 0, 0}, {5 * U45, 0, 0}, {9 * U45, 0, 0}}, false},
        {"add goal: one entry cycles", 30, {AcmGoal(90, 0, 0, 2, 1)}, 0, 0, -1, 0, 0, {1, 1, 1},
         {{0, 0, 0}, {U45, 0, 0}, {U45, 0, 0}}, true},
    };
    for (const Case& c : cases) {
        Load({AcmRecord(c.id, CkGoalBlock(c.entries, c.counter))});
        ASSERT_EQ(1u, modules_.size());
        branch_.timer = c.branchTimer;
        _ackMomBase* m = modules_[0];
        const SpRotation* rotation =
            c.id == 28 ? &static_cast<_acmRotateGoal*>(m)->m_rotation : &static_cast<_acmRotateAddGoal*>(m)->m_rotation;
        for (size_t k = 0; k < c.steps.size(); ++k) {
            if (int(k) == c.callAfter) m->_setMomentumControlId(0, c.kind, c.value);
            const SpMatrix got = Frame(parent_, c.steps[k]);
            const Rot w = c.want[k];
            EXPECT_EQ(w.x, rotation->x) << c.name << " frame " << k;
            EXPECT_EQ(w.y, rotation->y) << c.name << " frame " << k;
            EXPECT_EQ(w.z, rotation->z) << c.name << " frame " << k;
            // A disabled Add Goal turns nothing; a disabled Goal keeps its last turn.
            const bool turns = !(c.disabled && c.id == 30 && k + 1 == c.steps.size());
            ExpectMatrix(turns ? Turned(parent_, w.x, w.y, w.z) : parent_, got, c.name);
        }
    }
}

// An empty or unusable list turns nothing, whichever goal form.
TEST_F(AcmRotateTest, GoalsWithoutEntriesTurnNothing)
{
    for (uint32_t id : {28u, 29u, 30u}) {
        Load({AcmRecord(id, id == 29 ? CkRandomGoalBlock({}, 0, 0) : CkGoalBlock({}, 0))});
        for (int k = 0; k < 3; ++k) ExpectMatrix(parent_, Frame(parent_, 1.0f), "id " + std::to_string(id));
        modules_[0]->_setMomentumControlId(0, 1, 0);
        ExpectMatrix(parent_, Frame(parent_, 1.0f), "after a call");
    }
}

// Random Goal: table draws differ between the leaves of a batch; mode 3 turns toward
// a new goal each update with a step, keeping the segment's progress.
TEST_F(AcmRotateTest, RandomGoalDraws)
{
    CkRandomGoalEntry e;
    e.goal[0][0] = 0;
    e.goal[0][1] = 90;
    e.duration[0] = e.duration[1] = 4;
    e.cont = 0;
    std::vector<int32_t> firstGoals;
    for (uint16_t index : {0, 1}) {
        Load({AcmRecord(29, CkRandomGoalBlock({e}, 0, 0))});
        leaf_.emitIndex = index;
        Remake();
        firstGoals.push_back(static_cast<_acmRotateRandomGoal*>(modules_[0])->m_goal.x);
        const int32_t want = int32_t(std::trunc(90.0 * effrndtable[index + 1] / 256 * 182.04445));
        EXPECT_NEAR(want, firstGoals.back(), 1) << index;
    }
    EXPECT_NE(firstGoals[0], firstGoals[1]);

    // Mode 3: the draws at construction, then four (x, y, z, power) on each update
    // after the first with a step; each update consumes the step of the one before.
    std::srand(7);
    Load({AcmRecord(29, CkRandomGoalBlock({e}, 3, 0))});
    std::srand(7);
    SpkRandom(0); // duration
    double goal = std::trunc(SpkRandom(90) * 182.04445), start = 0;
    auto* m = static_cast<_acmRotateRandomGoal*>(modules_[0]);
    Frame(parent_, 1.0f);
    EXPECT_EQ(0, m->m_rotation.x); // rate 0 at the start of the segment
    const float steps[] = {1, 0, 1, 1, 1};
    double elapsed = 0, pending = 1;
    for (size_t k = 0; k < std::size(steps); ++k) {
        std::srand(100 + unsigned(k));
        Frame(parent_, steps[k]);
        if (steps[k] != 0) {
            std::srand(100 + unsigned(k));
            start = goal;
            goal = std::trunc(SpkRandom(90) * 182.04445);
        }
        elapsed = std::min(elapsed + pending, 4.0);
        pending = steps[k];
        const double r = elapsed / 4;
        // Held at the end: the last goal drawn.
        const double want = elapsed < 4 ? goal * r + start * (1 - r) : goal;
        EXPECT_NEAR(want, m->m_rotation.x, 1.5) << k;
    }
}

// Huge and non-numbers in the blocks give bounded angles, never undefined ones.
TEST_F(AcmRotateTest, ExtremeParametersGiveBoundedAngles)
{
    const float inf = INFINITY, nan = NAN;
    for (uint32_t id : {20u, 21u, 22u, 26u}) {
        for (float v : {1e30f, -1e30f, inf, nan}) {
            CkTranslate t = AcmPlainParams(id, 1, 0);
            t.value[0] = t.value[1] = t.value[2] = v;
            t.period = v;
            t.phase = v;
            Load({AcmRecord(id, CkRotateScaleBlock(t))});
            branch_.timer = 1e9f;
            for (int k = 0; k < 3; ++k) {
                const SpMatrix m = Frame(parent_, 1.0f);
                for (float e : m.m) EXPECT_FALSE(std::isnan(e)) << id << " " << v;
            }
        }
    }
    EXPECT_EQ(INT32_MAX, AcmDegreeToAngle(1e30f));
    SpRotation r = {INT32_MAX - 5, 0, INT32_MIN, 0};
    AcmRotationAdd(&r, SpRotation{10, 0, -1, 0});
    EXPECT_EQ(INT32_MIN + 4, r.x); // wraps as a word does
    EXPECT_EQ(INT32_MAX, r.z);
}

// Ids and tags as the registry and the data know them.
TEST_F(AcmRotateTest, IdsAndTags)
{
    uint32_t id = 20;
    for (const AcmModuleClass& c : kAcmRotateClasses) {
        EXPECT_EQ(id, c.getId());
        const bool goal = id >= 28 && id <= 30;
        Load({AcmRecord(id, id == 31 ? nullptr
                             : goal    ? (id == 29 ? CkRandomGoalBlock({}, 0, 0) : CkGoalBlock({}, 0))
                                       : CkRotateScaleBlock(AcmPlainParams(id, 0, 0)))});
        ASSERT_EQ(1u, modules_.size());
        EXPECT_EQ(SpkMakeTag(*reinterpret_cast<const char(*)[5]>(c.tag)), modules_[0]->m_tag) << id;
        ++id;
    }
}

} // namespace
