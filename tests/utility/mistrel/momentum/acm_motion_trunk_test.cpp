// The time rate and detach modules inside played trunks: what the leaf makes of them.
#include <gtest/gtest.h>

#include <vector>

#include "tests/utility/mistrel/AckTrunkFixture.h"
#include "utility/mistrel/AckLeaf.h"
#include "utility/mistrel/momentum/acm_motion.h"

namespace {

constexpr unsigned int kSendProbeId = 9050;

// Sends its block's one value to the module after it in every update, as a sender
// does to its receiver.
class SendProbe : public _ackMomBase {
public:
    SendProbe(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l) : _ackMomBase(t, b, l)
    {
        if (m_param && IsInsideData(m_param, 4)) {
            m_value = *static_cast<const float*>(m_param);
        }
    }
    static _ackMomBase* SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l) { return new SendProbe(t, b, l); }
    static unsigned int GetId() { return kSendProbeId; }
    void ExecCallingNow(SpMatrix*, float) override
    {
        if (m_next) m_next->SetExternControlParam(0, m_value);
    }
    float m_value = 0.0f;
};

class AcmMotionTrunkTest : public AckTrunkRun {
protected:
    void SetUp() override
    {
        AckTrunkRun::SetUp();
        servers_.modules->AttachMomentum(SendProbe::SetUp, SendProbe::GetId);
        servers_.modules->AttachMomentum(_acmTimeRate::SetUp, _acmTimeRate::GetId);
        servers_.modules->AttachMomentum(_acmDetachCoordinate::SetUp, _acmDetachCoordinate::GetId);
    }
};

CkMomentum Record(uint32_t id, CkBlockPtr params = nullptr)
{
    CkMomentum m;
    m.id = id;
    m.params = std::move(params);
    return m;
}

// A sent rate makes the leaf age, and the modules after the time rate step, at that
// rate; without a value sent the leaf's time stands still.
TEST_F(AcmMotionTrunkTest, TheTimeRateSetsTheLeafsAge)
{
    struct Case {
        const char* name;
        std::vector<CkMomentum> modules;
        double agePerFrame;
    };
    const Case cases[] = {
        {"half rate", {Record(kSendProbeId, CkBlock().F32(0.5f).Done()), Record(650), AckMoveRecord(1, 0, 0)}, 0.5},
        {"double rate", {Record(kSendProbeId, CkBlock().F32(2).Done()), Record(650), AckMoveRecord(1, 0, 0)}, 2},
        {"nothing sent", {Record(650), AckMoveRecord(1, 0, 0)}, 0},
        {"no time rate", {AckMoveRecord(1, 0, 0)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({AckLeafWith(c.modules)})}, -1)));
        Frames(1);
        ASSERT_EQ(1u, Leaves(0).size());
        const _ackLeaf* leaf = Leaves(0)[0];
        const float age = leaf->m_age;
        Frames(4);
        EXPECT_NEAR(age + 4 * c.agePerFrame, leaf->m_age, 1e-5);
        // The move probe's own time runs at the same rate: it has moved the leaf by it.
        EXPECT_NEAR(leaf->m_age - c.agePerFrame, leaf->m_matrix.m[12], 1e-5);
    }
}

// Once its time is reached the leaf keeps the matrix it had, while the trunk's root
// moves on.
TEST_F(AcmMotionTrunkTest, DetachedLeafStaysWhereItWas)
{
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({AckLeafWith({Record(602, CkDetachCoordinateBlock(3, 0))})})}, -1)));
    std::vector<float> xs;
    for (int i = 0; i < 7; ++i) {
        SpkMatrixUnit(&trunk_->m_trunkStatus.root);
        trunk_->m_trunkStatus.root.m[12] = float(i);
        Frames(1);
        ASSERT_EQ(1u, Leaves(0).size());
        xs.push_back(Leaves(0)[0]->m_matrix.m[12]);
    }
    // Own time reaches 3 in the fourth update: from then on the place stays.
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3, 3, 3, 3}), xs);
    EXPECT_NE(0, Leaves(0)[0]->m_leafStatus.flags & ACK_LEAF_DETACHED);
}

} // namespace
