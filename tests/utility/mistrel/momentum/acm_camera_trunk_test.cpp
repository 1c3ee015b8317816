// The turn-camera module inside played trunks: the leaf it marks runs again in the
// trunk's repeated update of a frame (flat and nested controls, list switches), and
// that repeated run turns the leaf toward a camera that moved in between.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "nn/SpkCamera.h"
#include "nn/SpkEnv.h"
#include "tests/utility/mistrel/AckTrunkFixture.h"
#include "tests/utility/mistrel/momentum/AcmFixture.h"
#include "tests/utility/mistrel/momentum/AcmSceneKit.h"
#include "utility/mistrel/AckLeaf.h"

namespace {

class AcmTurnCameraTrunkTest : public AckTrunkRun {
protected:
    void SetUp() override
    {
        AckTrunkRun::SetUp();
        ASSERT_EQ(1, AcmAttachSceneModules(servers_.modules));
        env_ = new SpkEnv(4, 3);
        ASSERT_NE(nullptr, env_);
        ASSERT_NE(nullptr, env_->m_camera);
        saved_ = _gpCurrentEnv;
        _gpCurrentEnv = env_;
        env_->m_camera->SetPosition(0, 0, 10);
        env_->m_camera->SetTarget(0, 0, 0);
        g_ackProbe.log = &log_;
    }
    void TearDown() override
    {
        g_ackProbe.log = nullptr;
        _gpCurrentEnv = saved_;
        delete env_;
        AckTrunkRun::TearDown();
    }

    // The log of the first update of a frame, then that of a repeated one (its step
    // is 2); the post pass closes the frame.
    std::pair<std::string, std::string> UpdateTwice()
    {
        log_.clear();
        trunk_->ServerExec(1.0f);
        const std::string first = log_;
        log_.clear();
        trunk_->ServerExec(2.0f);
        const std::string second = log_;
        trunk_->ServerDraw();
        trunk_->ServerPostExec();
        return {first, second};
    }

    std::string log_;
    SpkEnv* env_ = nullptr;
    SpkEnv* saved_ = nullptr;
};

CkMomentum CameraTurnRecord() { return AcmRecord(150, CkTurnCameraBlock(0, 0, 0)); }

CkLeafControl TurnTrunkControl(std::vector<CkMomentum> modules, float count = 1)
{
    CkLeafControl c = AckLeafWith(std::move(modules));
    c.countMin = count;
    return c;
}

// Which leaves run in the repeated update: those whose list turns to the camera; in
// nested controls a parent hands its mark to its first child (only), replacing the
// child's own, so a marked child under an unmarked parent stays out.
TEST_F(AcmTurnCameraTrunkTest, TheRepeatedUpdateRunsTheMarkedLeaves)
{
    struct Case {
        const char* name;
        uint32_t branchFlags;
        std::vector<CkLeafControl> controls;
        const char* first;  // log of the first update
        const char* second; // log of the repeated one
    };
    const CkMomentum turn = CameraTurnRecord();
    const Case cases[] = {
        {"flat, first control turns", 0x001,
         {TurnTrunkControl({turn, AckLogRecord(1)}), TurnTrunkControl({AckLogRecord(2)})}, "U:1:1 U:2:1 ", "U:1:0 "},
        {"flat, second control turns", 0x001,
         {TurnTrunkControl({AckLogRecord(1)}), TurnTrunkControl({turn, AckLogRecord(2)})}, "U:1:1 U:2:1 ", "U:2:0 "},
        {"flat, two leaves of a turning control", 0x001, {TurnTrunkControl({turn, AckLogRecord(1)}, 2)}, "U:1:1 U:1:1 ",
         "U:1:0 U:1:0 "},
        {"no turn", 0x001, {TurnTrunkControl({AckLogRecord(1)}), TurnTrunkControl({AckLogRecord(2)})},
         "U:1:1 U:2:1 ", ""},
        {"nested, parent turns: its first child follows", 0x101,
         {TurnTrunkControl({turn, AckLogRecord(1)}), TurnTrunkControl({AckLogRecord(2)}, 2)}, "U:1:1 U:2:1 U:2:1 ",
         "U:1:0 U:2:0 "},
        {"nested, only the child turns", 0x101,
         {TurnTrunkControl({AckLogRecord(1)}), TurnTrunkControl({turn, AckLogRecord(2)})}, "U:1:1 U:2:1 ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf(c.controls, c.branchFlags)})));
        // Frame 1 emits; from then on every frame has both updates.
        Frames(1);
        for (int frame = 0; frame < 2; ++frame) {
            const auto [first, second] = UpdateTwice();
            EXPECT_EQ(c.first, first) << "frame " << frame;
            EXPECT_EQ(c.second, second) << "frame " << frame;
        }
        // The repeated update's step is the one the post pass counted.
        EXPECT_FLOAT_EQ(1.0f + 2.0f + 2.0f, trunk_->m_elapsed);
    }
}

// A list switch drops the leaf's mark; the new list's own turn module marks it again.
TEST_F(AcmTurnCameraTrunkTest, AListSwitchDropsTheMarkUnlessTheNewListTurns)
{
    struct Case {
        const char* name;
        std::vector<CkMomentum> next;
        const char* second;
    };
    const Case cases[] = {
        {"to a list without a turn", {AckLogRecord(3)}, ""},
        {"to a list that turns", {CameraTurnRecord(), AckLogRecord(3)}, "U:3:0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkLeafControl control = TurnTrunkControl({CameraTurnRecord(), AckLogRecord(1)});
        CkMomentumList next;
        next.id = 1;
        next.momentums = c.next;
        control.momentumLists.push_back(next);
        ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({control})})));
        Frames(1);
        EXPECT_EQ("U:1:0 ", UpdateTwice().second);
        trunk_->SetCurrentMomlistId(0, 0, 1);
        const auto [first, second] = UpdateTwice();
        EXPECT_EQ("U:3:1 ", first);
        EXPECT_EQ(c.second, second);
    }
}

// The repeated run starts again from the parent's matrix and turns the leaf toward
// the camera as it stands then; an unmarked leaf keeps the matrix of the first run.
TEST_F(AcmTurnCameraTrunkTest, TheRepeatedRunFacesTheMovedCamera)
{
    const CkLeafControl turning = TurnTrunkControl({CameraTurnRecord()});
    const CkLeafControl moving = TurnTrunkControl({AckMoveRecord(0, 1, 0)});
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({turning, moving})})));
    Frames(1);
    ASSERT_EQ(1u, Leaves(0, 0).size());
    ASSERT_EQ(1u, Leaves(0, 1).size());
    const _ackLeaf* turned = Leaves(0, 0)[0];
    const _ackLeaf* still = Leaves(0, 1)[0];

    trunk_->ServerExec(1.0f);
    const SpMatrix stillBefore = still->m_matrix;
    // The camera at (0, 0, 10) and the leaf at the origin: its Z axis points there.
    EXPECT_NEAR(1.0, turned->m_matrix.m[10], 1e-5);
    struct Where {
        double x, y, z;
    };
    for (const Where& w : {Where{10, 0, 0}, Where{0, 6, 8}, Where{-3, -4, 0}}) {
        SCOPED_TRACE(testing::Message() << "camera at " << w.x << ", " << w.y << ", " << w.z);
        env_->m_camera->SetPosition(float(w.x), float(w.y), float(w.z));
        trunk_->ServerExec(0.0f);
        const SpMatrix& m = turned->m_matrix;
        const double len = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
        EXPECT_NEAR(w.x / len, m.m[8], 1e-4);
        EXPECT_NEAR(w.y / len, m.m[9], 1e-4);
        EXPECT_NEAR(w.z / len, m.m[10], 1e-4);
        EXPECT_NEAR(0.0, m.m[12] * m.m[12] + m.m[13] * m.m[13] + m.m[14] * m.m[14], 1e-10) << "not moved";
        // The drawable takes the matrix of the repeated run.
        EXPECT_EQ(0, std::memcmp(&m, &turned->m_leafStatus.spangle->m_world, sizeof m));
        EXPECT_EQ(0, std::memcmp(&stillBefore, &still->m_matrix, sizeof stillBefore));
    }
    trunk_->ServerPostExec();
}

} // namespace
