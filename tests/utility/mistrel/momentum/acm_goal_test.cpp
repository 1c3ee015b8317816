#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/utility/mistrel/momentum/AcmFixture.h"

namespace {

constexpr unsigned int kGoalId = 9100;
constexpr unsigned int kAddGoalId = 9101;

// A one-number goal family: entries {target, duration, continue, jump}, linear
// segments; the Add form integrates the interpolated number instead.
struct ScalarEntry {
    float target;
    float duration;
    int32_t cont;
    int32_t jump;
};

class ScalarGoal : public _acmGoalAnimator {
public:
    ScalarGoal(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l, bool add)
        : _acmGoalAnimator(t, b, l, SpkMakeTag("TGOL")), m_add(add)
    {
        const auto* p = static_cast<const uint32_t*>(Params(8));
        if (p) {
            m_goalCounter = int32_t(p[1]);
            GoalInit(*reinterpret_cast<const _acmGoalList* const*>(p), AcmGoalLayout{16, 8, 12}, add);
        }
    }
    static _ackMomBase* SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
    {
        return new ScalarGoal(t, b, l, false);
    }
    static _ackMomBase* SetUpAdd(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
    {
        return new ScalarGoal(t, b, l, true);
    }

    bool IsDisabled() const { return Disabled(); }
    float value = 0, start = 0, target = 0, speed = 0;

protected:
    bool _GoalLoad(bool) override
    {
        start = m_add ? speed : target;
        target = Entry<ScalarEntry>()->target;
        SetRemaining(Entry<ScalarEntry>()->duration);
        if (Duration() == 0) {
            (m_add ? speed : value) = target;
        }
        return Duration() != 0;
    }
    void _GoalHold(float dt) override
    {
        if (m_add) {
            speed = target;
            value += speed * dt;
        } else {
            value = target;
        }
    }
    void _GoalUpdate(float dt) override
    {
        const float r = Duration() == 0 ? 1.0f : CalcGoalInterpolationRate(ACK_GOAL_LINEAR, Elapsed(), Duration(), 0, 1);
        if (m_add) {
            speed = target * r + start * (1 - r);
            value += speed * dt;
        } else {
            value = target * r + start * (1 - r);
        }
    }
    void _GoalTakeCurrent() override { target = m_add ? speed : value; }

private:
    bool m_add;
};

CkBlockPtr GoalBlock(const std::vector<ScalarEntry>& entries, int counter)
{
    std::vector<CkBlockPtr> refs;
    for (const ScalarEntry& e : entries) {
        const CkBlockPtr entry = CkBlock().F32(e.target).F32(e.duration).I32(e.cont).I32(e.jump).Done();
        refs.push_back(CkBlock().U32(0xDEAD).Reference(entry).Done());
    }
    const CkBlockPtr list = CkBlock().List(refs).Done();
    return CkBlock().Reference(list).I32(counter).Done();
}

class AcmGoalTest : public AcmModuleTest {
protected:
    void SetUp() override
    {
        AcmModuleTest::SetUp();
        ASSERT_EQ(1, server_->AttachMomentum(ScalarGoal::SetUp, [] { return kGoalId; }));
        ASSERT_EQ(1, server_->AttachMomentum(ScalarGoal::SetUpAdd, [] { return kAddGoalId; }));
        SpkMatrixUnit(&unit_);
    }
    ScalarGoal* Make(const std::vector<ScalarEntry>& entries, int counter, bool add = false)
    {
        Load({AcmRecord(add ? kAddGoalId : kGoalId, GoalBlock(entries, counter))});
        return modules_.size() == 1 ? static_cast<ScalarGoal*>(modules_[0]) : nullptr;
    }
    SpMatrix unit_;
};

// Values frame by frame at step 1: segments, holds, catching up, full cycles.
TEST_F(AcmGoalTest, ChainsPlayFrameByFrame)
{
    struct Case {
        const char* name;
        std::vector<ScalarEntry> entries;
        int counter;
        float branchTimer;
        bool add;
        std::vector<float> values;
        bool disabledAtEnd;
    };
    const Case cases[] = {
        {"segment then hold", {{10, 4, 1, 0}, {20, 2, 0, 0}}, 0, 0, false, {0, 2.5f, 5, 7.5f, 10, 15, 20, 20}, false},
        // The first call finds branch time 5: the chain is half way through the second
        // segment at once.
        {"late join", {{10, 4, 1, 0}, {20, 2, 0, 0}}, 1, 5, false, {15, 20, 20}, false},
        {"loops", {{4, 2, 1, 0}, {0, 2, 1, 0}}, 0, 0, false, {0, 2, 4, 2, 0, 2, 4}, false},
        // Zero-length goals that all go on: no progress is possible.
        {"zero lengths", {{3, 0, 1, 0}, {7, 0, 1, 0}}, 0, 0, false, {3, 3}, true},
        // Durations that cannot be counted down count as none.
        {"negative and NaN lengths", {{3, -5, 1, 0}, {7, NAN, 1, 0}}, 0, 0, false, {3, 3}, true},
        // A step far beyond the chain's length skips whole cycles instead of running
        // down one segment at a time.
        {"huge step", {{4, 2, 1, 0}, {0, 2, 1, 0}}, 1, 1e30f, false, {0, 2, 4}, false},
        // Add form: the speed goes 0 -> 2 over two units, then holds at 2.
        {"add, then hold", {{2, 2, 1, 0}, {2, 0, 0, 0}}, 0, 0, true, {0, 1, 3, 5, 7}, false},
        // Add form with one entry that goes on: the first full cycle disables it.
        {"add, one entry cycles", {{2, 2, 1, 0}}, 0, 0, true, {0, 1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        ScalarGoal* g = Make(c.entries, c.counter, c.add);
        ASSERT_NE(nullptr, g) << c.name;
        branch_.timer = c.branchTimer;
        for (size_t k = 0; k < c.values.size(); ++k) {
            Frame(unit_, 1.0f);
            EXPECT_FALSE(std::isnan(g->value)) << c.name;
            EXPECT_NEAR(c.values[k], g->value, 1e-4) << c.name << " frame " << k;
        }
        EXPECT_EQ(c.disabledAtEnd, g->IsDisabled()) << c.name;
    }
}

// Control calls: kind 0 jumps to the current entry's jump index, kind 1 to the
// value; the new segment starts where the value is now, the step is kept. Indexes
// outside the list, from the data or the caller, are ignored.
TEST_F(AcmGoalTest, ControlCallsJumpWithinTheList)
{
    const std::vector<ScalarEntry> entries = {{10, 4, 1, 2}, {20, 2, 1, 7}, {-8, 4, 0, -1}};
    struct Case {
        const char* name;
        int callAfter; // frames before the call
        int kind, value;
        std::vector<float> values; // after the call
    };
    const Case cases[] = {
        // From 5 toward entry 2's -8 over four units.
        {"kind 0 to the entry's index", 3, 0, 99, {5, 1.75f, -1.5f}},
        {"kind 1 to entry 1", 3, 1, 1, {5, 12.5f, 20}},
        {"kind 1 past the end", 3, 1, 3, {5, 7.5f, 10}},
        {"kind 1 negative", 3, 1, -1, {5, 7.5f, 10}},
        {"other kinds", 3, 2, 1, {5, 7.5f, 10}},
        // Entry 1's own jump index (7) lies outside the list.
        {"kind 0 with a bad index", 5, 0, 0, {10, 15, 20}},
    };
    for (const Case& c : cases) {
        ScalarGoal* g = Make(entries, 0);
        ASSERT_NE(nullptr, g) << c.name;
        for (int k = 0; k < c.callAfter; ++k) Frame(unit_, 1.0f);
        // The value after the frames before the call is the start of what follows.
        const float before = g->value;
        g->_setMomentumControlId(0, c.kind, c.value);
        EXPECT_EQ(before, g->value) << c.name;
        std::vector<float> got;
        got.push_back(g->value);
        for (size_t k = 1; k < c.values.size(); ++k) {
            Frame(unit_, 1.0f);
            got.push_back(g->value);
        }
        for (size_t k = 0; k < c.values.size(); ++k) EXPECT_NEAR(c.values[k], got[k], 1e-4) << c.name << " " << k;
        EXPECT_FALSE(g->IsDisabled()) << c.name;
    }
}

// Lists that cannot be walked disable the module instead of being followed.
TEST_F(AcmGoalTest, UnusableListsDisable)
{
    ScalarGoal* g = Make({}, 0);
    ASSERT_NE(nullptr, g);
    EXPECT_TRUE(g->IsDisabled());
    g = Make({{5, 2, 1, 0}}, 0);
    ASSERT_NE(nullptr, g);
    EXPECT_FALSE(g->IsDisabled());
    // The count claims more entries than the table holds, so the table runs out of
    // the data.
    auto* block = static_cast<void*>(inst_->m_curLeaf->momLists[0]->momentums[0]->param);
    auto* list = *reinterpret_cast<_acmGoalList**>(block);
    list->num = 0x10000000;
    Remake();
    g = static_cast<ScalarGoal*>(modules_[0]);
    EXPECT_TRUE(g->IsDisabled());
    for (int k = 0; k < 3; ++k) Frame(unit_, 1.0f);
    EXPECT_EQ(0.0f, g->value);
    g->ControlCallback(1, 0);
    EXPECT_EQ(0.0f, g->value);
}

} // namespace
