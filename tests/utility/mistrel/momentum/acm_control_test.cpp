/*
 * Plays a one-leaf trunk for every pairing of a goal module with a control call, and checks
 * whether the module jumped to its second entry. Families() supplies a two-entry block per module,
 * the value expected after a jump and a function that reads that value from the live module. The
 * test runs three frames, confirms the target is not showing yet, sends the call, runs one more
 * frame and compares again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/utility/mistrel/AckTrunkFixture.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"

namespace {

// Each goal class in a played trunk, its record carrying control id 5: a control
// call through the trunk's operation jumps from a long first segment to a second
// entry without duration that holds, so the watched value shows that entry's target
// at once; refused calls leave the first segment running.
class AcmControlTest : public AckTrunkRun {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the next line attaches modules to its servers_.
        AckTrunkRun::SetUp();
        ASSERT_EQ(1, AcmAttachMotionModules(servers_.modules));
    }
};

struct Family {
    const char* name;
    uint32_t id;
    CkBlockPtr block;
    float target; // the second entry's, as the watched value shows it
    // The readers downcast without a check, so id and the class named in the reader must belong
    // together.
    std::function<float(_ackMomBase*)> watched;
};

// Both ends of each random range get the same number, so the draw has one possible result and the
// test can compare exactly.
CkRandomGoalEntry RandomThree(float x, float duration, int32_t cont, int32_t jump)
{
    CkRandomGoalEntry e;
    e.goal[0][0] = e.goal[0][1] = x;
    e.duration[0] = e.duration[1] = duration;
    e.cont = cont;
    e.jump = jump;
    return e;
}

std::vector<Family> Families()
{
    CkTranslateGoalEntry g0, g1;
    g0.point[0] = -5;
    g0.coordinate = g1.coordinate = 1;
    g0.duration = 100;
    // This is the index of the second entry, which a kind 0 call follows.
    g0.jump = 1;
    g1.point[0] = 5;
    g1.cont = 0;
    CkTranslateRandomGoalEntry r0, r1;
    r0.point[0][0] = r0.point[0][1] = -5;
    r0.duration[0] = r0.duration[1] = 100;
    r0.coordinate = r1.coordinate = 1;
    r0.jump = 1;
    r1.point[0][0] = r1.point[0][1] = 5;
    r1.cont = 0;
    // Targets use the watched field's own units: a rotate goal of 90 degrees reads 16384, a
    // quarter of the 65536 units in a turn, while the rotate add goal's speed reads plain 90.
    return {
        {"translate goal", 8, CkTranslateGoalBlock({g0, g1}, 0), 5,
         [](_ackMomBase* m) { return static_cast<_acmTranslateGoal*>(m)->m_value.x; }},
        {"translate add goal", 10, CkGoalBlock({AcmGoal(0, 0, 0, 100, 1, 1), AcmGoal(5, 0, 0, 0, 0, 0)}, 0), 5,
         [](_ackMomBase* m) { return static_cast<_acmTranslateAddGoal*>(m)->m_speed.x; }},
        {"translate random goal", 11, CkTranslateRandomGoalBlock({r0, r1}, 0, 0), 5,
         [](_ackMomBase* m) { return static_cast<_acmTranslateRandomGoal*>(m)->m_value.x; }},
        {"rotate goal", 28, CkGoalBlock({AcmGoal(-90, 0, 0, 100, 1, 1), AcmGoal(90, 0, 0, 0, 0, 0)}, 0), 16384,
         [](_ackMomBase* m) { return float(static_cast<_acmRotateGoal*>(m)->m_rotation.x); }},
        {"rotate random goal", 29, CkRandomGoalBlock({RandomThree(-90, 100, 1, 1), RandomThree(90, 0, 0, 0)}, 0, 0),
         16384, [](_ackMomBase* m) { return float(static_cast<_acmRotateRandomGoal*>(m)->m_rotation.x); }},
        {"rotate add goal", 30, CkGoalBlock({AcmGoal(0, 0, 0, 100, 1, 1), AcmGoal(90, 0, 0, 0, 0, 0)}, 0), 90,
         [](_ackMomBase* m) { return static_cast<_acmRotateAddGoal*>(m)->m_speed.x; }},
        {"scale goal", 48, CkGoalBlock({AcmGoal(0.5f, 0, 0, 100, 1, 1), AcmGoal(3, 0, 0, 0, 0, 0)}, 0), 3,
         [](_ackMomBase* m) { return static_cast<_acmScaleGoal*>(m)->m_scale.x; }},
        {"scale random goal", 49,
         CkRandomGoalBlock({RandomThree(0.5f, 100, 1, 1), RandomThree(3, 0, 0, 0)}, 0, 0, 0), 3,
         [](_ackMomBase* m) { return static_cast<_acmScaleRandomGoal*>(m)->m_scale.x; }},
        {"scale add goal", 50, CkGoalBlock({AcmGoal(0.5f, 0, 0, 100, 1, 1), AcmGoal(3, 0, 0, 0, 0, 0)}, 0), 3,
         [](_ackMomBase* m) { return static_cast<_acmScaleAddGoal*>(m)->m_speed.x; }},
    };
}

TEST_F(AcmControlTest, EveryGoalClassJumpsThroughTheTrunk)
{
    struct Call {
        const char* name;
        int control, kind, value;
        bool jumps;
    };
    // Kind 0 ignores the value, so 77 still jumps to entry 1. Kind 1 takes it as a zero-based
    // index, so with two entries 1 is the last accepted and 2 is refused. The last row differs
    // from the second only in its id.
    const Call calls[] = {
        {"kind 0: the entry's jump index", 5, 0, 77, true},
        {"kind 1: entry 1", 5, 1, 1, true},
        {"kind 1: past the list", 5, 1, 2, false},
        {"kind 2", 5, 2, 1, false},
        {"another control id", 6, 1, 1, false},
    };
    for (const Family& f : Families()) {
        for (const Call& c : calls) {
            const std::string name = std::string(f.name) + ", " + c.name;
            CkMomentum record;
            record.id = f.id;
            record.control = 5;
            record.params = f.block;
            ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({AckLeafWith({record})})}))) << name;
            Frames(3);
            const std::vector<_ackLeaf*> leaves = Leaves(0);
            ASSERT_EQ(1u, leaves.size()) << name;
            _ackMomBase* m = leaves[0]->m_modules;
            ASSERT_NE(nullptr, m) << name;
            // Without this check a module already at its target would pass the jump cases without
            // having jumped.
            EXPECT_NE(f.target, f.watched(m)) << name;
            trunk_->SetMomentumControlId(-1, c.control, c.kind, c.value);
            Frames(1);
            if (c.jumps) {
                EXPECT_FLOAT_EQ(f.target, f.watched(m)) << name;
            } else {
                EXPECT_NE(f.target, f.watched(m)) << name;
            }
        }
    }
}

} // namespace
