#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/HyDraw.h"
#include "kf_varn/KfMath.h"
#include "tests/fixtures/HyQueueFramework.h"
#include "tests/utility/mistrel/AckTrunkFixture.h"

namespace {

CkLeafControl RepeatingLeaf(float interval, std::vector<CkMomentum> modules = {})
{
    CkLeafControl c = AckLeafWith(std::move(modules));
    c.interval = interval;
    return c;
}

// Start refuses what it cannot play; a refused trunk then answers nothing.
TEST_F(AckTrunkRun, StartRefusesWhatItCannotPlay)
{
    CkEffectData two;
    two.trunks = {CkTrunkSlot{AckTrunkOf({AckBranchOf({AckLeafWith({})})}), 0}, CkTrunkSlot{std::nullopt, 0}};
    struct Case {
        const char* name;
        unsigned int index;
        bool failed;
    };
    for (const Case& c : {Case{"index at the count", 2, true}, Case{"index far past", 1000, true},
                          Case{"absent trunk", 1, true}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(0, Play(two, c.index));
        EXPECT_EQ(c.failed, trunk_->Failed());
        Frames(3);
        EXPECT_EQ(0, g_ackProbe.spanglesMade);
        EXPECT_EQ(0, trunk_->IsEnd());
        EXPECT_EQ(0, trunk_->Restart());
        EXPECT_EQ(0, trunk_->StartBranch(-1, 1));
        EXPECT_EQ(nullptr, trunk_->_getTopMatrixPtr());
        delete trunk_;
        trunk_ = nullptr;
        delete inst_;
        inst_ = nullptr;
    }
    ASSERT_EQ(1, Play(two, 0));
    EXPECT_EQ(0, trunk_->Start(inst_, 0, nullptr, nullptr, nullptr)) << "already started";
    CTrunk bare;
    EXPECT_EQ(0, bare.Start(nullptr, 0, nullptr, nullptr, nullptr));
    EXPECT_FALSE(bare.Failed());
}

// The trunk's and the branch's start delays, counted in updates of step 1: the update
// that finds the wait reached runs at once.
TEST_F(AckTrunkRun, StartDelaysCountUpdates)
{
    struct Case {
        float trunkDelay, branchDelay;
        int firstFrame;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{3, 0, 4}, Case{0, 10, 11}, Case{2, 2, 5}, Case{0.5f, 0, 2}}) {
        SCOPED_TRACE(testing::Message() << c.trunkDelay << " " << c.branchDelay);
        CkBranch b = AckBranchOf({AckLeafWith({})});
        b.delay = c.branchDelay;
        CkTrunk t = AckTrunkOf({b});
        t.delay = c.trunkDelay;
        ASSERT_EQ(1, Play(t));
        int first = 0;
        for (int frame = 1; frame <= 15 && !first; ++frame) {
            AckRunFrame(trunk_, 1.0f);
            if (!Leaves(0).empty()) first = frame;
        }
        EXPECT_EQ(c.firstFrame, first);
        delete trunk_;
        trunk_ = nullptr;
        delete inst_;
        inst_ = nullptr;
    }
}

// Timed messages go out in the post pass that reaches their time, those at one time
// in record order, with the elapsed time.
TEST_F(AckTrunkRun, TimedMessagesInRecordOrder)
{
    CkTrunk t = AckTrunkOf({AckBranchOf({AckLeafWith({})})});
    t.messages = {CkTrunkMessage{2.0f, 1, 10}, CkTrunkMessage{2.0f, 2, 20}, CkTrunkMessage{4.5f, 3, 30}};
    ASSERT_EQ(1, Play(t));
    Frames(1);
    EXPECT_EQ(0, Count(0));
    Frames(1);
    const std::vector<AckMessage> two = {{0, 2.0f, 1, 10}, {0, 2.0f, 2, 20}};
    EXPECT_EQ(two, g_ackMessages);
    Frames(3);
    ASSERT_EQ(3, Count(0));
    EXPECT_EQ((AckMessage{0, 5.0f, 3, 30}), g_ackMessages.back());
}

// Length: the first post pass that reaches it ends the trunk; 0 ends it at once.
TEST_F(AckTrunkRun, LengthEndsTheTrunk)
{
    for (float length : {0.0f, 3.0f}) {
        ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({AckLeafWith({})})}, length)));
        const int frames = length == 0.0f ? 1 : 3;
        Frames(frames - 1);
        EXPECT_FALSE(trunk_->Ended());
        Frames(1);
        EXPECT_TRUE(trunk_->Ended());
        EXPECT_EQ(nullptr, trunk_->m_branches);
        EXPECT_EQ(g_ackProbe.spanglesMade, g_ackProbe.spanglesDeleted);
        delete trunk_;
        trunk_ = nullptr;
        delete inst_;
        inst_ = nullptr;
    }
}

// A branch that loops sends message kind 1 each time it is made; negative loops for
// ever.
TEST_F(AckTrunkRun, LoopCountsWithCreationMessages)
{
    struct Case {
        int32_t loop;
        int creations;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 1}, Case{3, 3}, Case{-1, 6}}) {
        SCOPED_TRACE(c.loop);
        g_ackMessages.clear();
        CkBranch b = AckBranchOf({AckLeafWith({})}, 0x001 | 0x020);
        b.loop = c.loop;
        b.length = 2;
        b.messageA = 5;
        b.messageB = 6;
        ASSERT_EQ(1, Play(AckTrunkOf({b})));
        Frames(11);
        EXPECT_EQ(c.creations, Count(1));
        EXPECT_EQ(5, g_ackMessages.front().a);
        EXPECT_EQ(6, g_ackMessages.front().b);
        delete trunk_;
        trunk_ = nullptr;
        delete inst_;
        inst_ = nullptr;
    }
}

// An ended branch hands its first leaf's final position to the branch it chains to.
TEST_F(AckTrunkRun, ChainsHandTheFinalMatrix)
{
    CkBranch first = AckBranchOf({AckLeafWith({AckMoveRecord(2, 0, 0)})});
    first.length = 3;
    first.chains = {CkBranchChain{0x2, 0, 1}, CkBranchChain{0x2, 0, 9}}; // 9: past the branches
    CkBranch second = AckBranchOf({AckLeafWith({})}, 0);
    ASSERT_EQ(1, Play(AckTrunkOf({first, second})));
    SpkMatrixTranslateXYZ(&trunk_->m_trunkStatus.root, 0, 0, -1);
    Frames(3);
    EXPECT_EQ(nullptr, Branch(0)) << "a branch that played once stays deleted";
    ASSERT_NE(nullptr, Branch(1));
    EXPECT_FLOAT_EQ(4.0f, Branch(1)->m_own.m[12]);
    EXPECT_FLOAT_EQ(-1.0f, Branch(1)->m_own.m[14]);
    Frames(1);
    ASSERT_EQ(1u, Leaves(1).size());
    EXPECT_FLOAT_EQ(4.0f, Leaves(1)[0]->m_matrix.m[12]);
}

// A chain with flag 0x1 restarts a running target; without it a running target is
// left alone.
TEST_F(AckTrunkRun, ChainRestartFlag)
{
    for (uint32_t flags : {0u, 1u}) {
        CkBranch first = AckBranchOf({AckLeafWith({})});
        first.length = 2;
        first.chains = {CkBranchChain{flags, 0, 1}};
        CkBranch second = AckBranchOf({RepeatingLeaf(-1)});
        ASSERT_EQ(1, Play(AckTrunkOf({first, second})));
        Frames(2);
        ASSERT_NE(nullptr, Branch(1));
        EXPECT_EQ(flags ? 0u : 2u, Leaves(1).size()) << flags;
        delete trunk_;
        trunk_ = nullptr;
        delete inst_;
        inst_ = nullptr;
    }
}

// A second update before the post pass runs only the leaves that ask for it, with
// step 0, and the post pass then counts the second update's step.
TEST_F(AckTrunkRun, TwoUpdatesInOneFrame)
{
    std::string log;
    g_ackProbe.log = &log;
    CkLeafControl leaf = AckLeafWith({AckLogRecord(1)});
    leaf.countMin = 2;
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({leaf})})));
    Frames(1);
    ASSERT_EQ(2u, Leaves(0).size());
    Leaves(0)[1]->m_leafStatus.flags |= ACK_LEAF_SECOND_UPDATE;
    log.clear();
    trunk_->ServerExec(1.0f);
    EXPECT_EQ("U:1:1 U:1:1 ", log);
    log.clear();
    trunk_->ServerExec(2.0f);
    EXPECT_EQ("U:1:0 ", log);
    trunk_->ServerPostExec();
    EXPECT_FLOAT_EQ(3.0f, trunk_->m_elapsed);
    EXPECT_FLOAT_EQ(3.0f, Branch(0)->m_branchStatus.timer);
    EXPECT_FLOAT_EQ(3.0f, Leaves(0)[0]->m_age);
    g_ackProbe.log = nullptr;
}

// Steps below 0.01 move no branch timer, accumulator or length, while leaves age.
TEST_F(AckTrunkRun, TinyStepsLeaveBranchTimeAlone)
{
    CkLeafControl leaf = AckLeafWith({});
    leaf.lifeMin = 0.018f;
    CkBranch b = AckBranchOf({leaf});
    b.length = 1;
    ASSERT_EQ(1, Play(AckTrunkOf({b})));
    Frames(3, 0.005f);
    ASSERT_EQ(1u, Leaves(0).size());
    EXPECT_NEAR(0.015f, Leaves(0)[0]->m_age, 1e-6f);
    Frames(1, 0.005f);
    EXPECT_TRUE(Leaves(0).empty()) << "the leaf reached its lifetime";
    ASSERT_NE(nullptr, Branch(0));
    EXPECT_FALSE(Branch(0)->Ended());
    EXPECT_FLOAT_EQ(0.0f, Branch(0)->m_branchStatus.timer);
    EXPECT_NEAR(0.02f, trunk_->m_elapsed, 1e-6f);
}

// Creation, sleep and start operations address branches by id (-1 all) and answer
// whether anything matched.
TEST_F(AckTrunkRun, BranchOperations)
{
    std::string log;
    g_ackProbe.log = &log;
    CkBranch a = AckBranchOf({RepeatingLeaf(-1, {AckLogRecord(1)})});
    a.id = 4;
    CkBranch b = AckBranchOf({AckLeafWith({})}, 0x020);
    b.id = 5;
    ASSERT_EQ(1, Play(AckTrunkOf({a, b})));
    Frames(1);
    EXPECT_EQ(1u, Leaves(0).size());

    EXPECT_EQ(0, trunk_->StopCreation(42));
    EXPECT_EQ(1, trunk_->StopCreation(4));
    Frames(2);
    EXPECT_EQ(1u, Leaves(0).size()) << "creation off stops repeats";
    EXPECT_EQ(1, trunk_->ResumeCreation(-1));
    Frames(1);
    EXPECT_EQ(2u, Leaves(0).size());

    EXPECT_EQ(0, trunk_->SleepBranch(5)) << "branch 5 does not exist yet";
    EXPECT_EQ(1, trunk_->SleepBranch(4));
    const float timer = Branch(0)->m_branchStatus.timer;
    log.clear();
    Frames(2);
    EXPECT_EQ("", log);
    EXPECT_FLOAT_EQ(timer, Branch(0)->m_branchStatus.timer);
    EXPECT_EQ(1, trunk_->ResumeBranch(4));
    Frames(1);
    EXPECT_NE("", log);

    EXPECT_EQ(1, trunk_->StartBranch(5, 0));
    EXPECT_EQ(1, Count(1));
    EXPECT_EQ(0, trunk_->StartBranch(5, 0)) << "running and not to be restarted";
    Frames(1);
    _ackBranch* before = Branch(1);
    EXPECT_EQ(1, trunk_->StartBranch(5, 1));
    EXPECT_EQ(2, Count(1));
    EXPECT_TRUE(Leaves(1).empty()) << "made again: " << (Branch(1) != before);
    g_ackProbe.log = nullptr;
}

// FinishBranch ends endless loops for good, lets counted loops play their next run,
// and with keepLeaves only stops creation.
TEST_F(AckTrunkRun, FinishBranch)
{
    CkBranch endless = AckBranchOf({RepeatingLeaf(-1)});
    endless.loop = -1;
    endless.id = 1;
    CkBranch counted = AckBranchOf({AckLeafWith({})}, 0x001 | 0x020);
    counted.loop = 3;
    counted.length = 2;
    counted.id = 2;
    CkBranch kept = AckBranchOf({RepeatingLeaf(-1)});
    kept.id = 3;
    ASSERT_EQ(1, Play(AckTrunkOf({endless, counted, kept})));
    Frames(3); // the counted branch ended once and runs its second time
    EXPECT_EQ(2, Count(1));
    EXPECT_EQ(1, trunk_->FinishBranch(1, 0));
    EXPECT_EQ(nullptr, Branch(0));
    EXPECT_EQ(1, trunk_->FinishBranch(2, 0));
    EXPECT_EQ(3, Count(1)) << "the third run starts";
    ASSERT_NE(nullptr, Branch(1));
    EXPECT_EQ(1, Branch(1)->m_branchStatus.loop);
    EXPECT_EQ(1, trunk_->FinishBranch(3, 1));
    const size_t leaves = Leaves(2).size();
    Frames(2);
    EXPECT_EQ(nullptr, Branch(0));
    EXPECT_EQ(leaves, Leaves(2).size());
    EXPECT_EQ(0, trunk_->FinishBranch(9, 0));
}

// The end poll answers 1 only after some poll saw leaves and none remain.
TEST_F(AckTrunkRun, EndPoll)
{
    CkLeafControl shortLived = AckLeafWith({});
    shortLived.lifeMin = 2;
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({shortLived})})));
    std::vector<int> answers;
    for (int i = 0; i < 4; ++i) {
        AckRunFrame(trunk_, 1.0f);
        answers.push_back(trunk_->IsEnd());
    }
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1}), answers);

    // Not polled while the leaves lived: never seen, never ended.
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({shortLived})})));
    Frames(4);
    EXPECT_EQ(0, trunk_->IsEnd());

    // A branch that never makes a leaf keeps the trunk from ending, even past its length.
    CkLeafControl none = AckLeafWith({});
    none.countMin = 0;
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({none})}, 5)));
    for (int i = 0; i < 8; ++i) {
        AckRunFrame(trunk_, 1.0f);
        EXPECT_EQ(0, trunk_->IsEnd());
    }
    EXPECT_TRUE(trunk_->Ended());

    // A positive branch length and a control still waiting to emit both hold the end.
    CkLeafControl late = shortLived;
    late.emitStart = 6;
    CkBranch timed = AckBranchOf({shortLived, late});
    ASSERT_EQ(1, Play(AckTrunkOf({timed})));
    for (int i = 0; i < 4; ++i) {
        AckRunFrame(trunk_, 1.0f);
        trunk_->IsEnd();
    }
    EXPECT_EQ(0, trunk_->IsEnd()) << "control 1 has not emitted";
    CkBranch lengthy = AckBranchOf({shortLived});
    lengthy.length = 20;
    ASSERT_EQ(1, Play(AckTrunkOf({lengthy})));
    for (int i = 0; i < 4; ++i) {
        AckRunFrame(trunk_, 1.0f);
        EXPECT_EQ(0, trunk_->IsEnd());
    }
}

// Restart keeps the elapsed time and the message index: a trunk that ended by its
// length ends again at the first post pass, without sending its messages again.
TEST_F(AckTrunkRun, RestartKeepsTime)
{
    CkTrunk t = AckTrunkOf({AckBranchOf({AckLeafWith({})}, 0x001 | 0x020)}, 3);
    t.messages = {CkTrunkMessage{1.0f, 9, 9}};
    ASSERT_EQ(1, Play(t));
    Frames(3);
    ASSERT_TRUE(trunk_->Ended());
    EXPECT_EQ(1, Count(0));
    EXPECT_EQ(1, Count(1));
    ASSERT_EQ(1, trunk_->Restart());
    EXPECT_FALSE(trunk_->Ended());
    EXPECT_EQ(2, Count(1)) << "the branch is made again";
    EXPECT_FLOAT_EQ(3.0f, trunk_->m_elapsed);
    Frames(1, 0.0f);
    EXPECT_FALSE(trunk_->Ended()) << "a zero step does not advance time";
    Frames(1);
    EXPECT_TRUE(trunk_->Ended());
    EXPECT_EQ(1, Count(0));
    CTrunk never;
    EXPECT_EQ(0, never.Restart());
}

// The operations nothing in the game calls: control calls reach the modules whose
// record carries the control id; running branches; the run counter; a new model
// choice sets the leaves' drawables up again.
TEST_F(AckTrunkRun, OperationsWithoutCaller)
{
    std::string log;
    g_ackProbe.log = &log;
    CkLeafControl leaf = AckLeafWith({AckLogRecord(1), AckLogRecord(2)}, 0);
    leaf.id = 3;
    leaf.lists[0] = {0, 0};
    CkBranch b = AckBranchOf({leaf});
    b.id = 8;
    CkTrunk t = AckTrunkOf({b});
    t.flags = 0x80;
    ASSERT_EQ(1, Play(t));
    EXPECT_EQ(0, trunk_->IsBranchRunning(8)) << "not started yet";
    Frames(1);
    EXPECT_EQ(1, trunk_->IsBranchRunning(8));
    EXPECT_EQ(1, trunk_->IsBranchRunning(-1));
    EXPECT_EQ(0, trunk_->IsBranchRunning(9));
    EXPECT_EQ(0, trunk_->IsEnableRunCounter());
    log.clear();
    trunk_->SetMomentumControlId(8, 2, 5, 6);
    trunk_->SetMomentumControlId(9, 1, 7, 7);
    EXPECT_EQ("C5,6:2:0 ", log);
    const int made = g_ackProbe.spanglesMade;
    trunk_->ChangeCurrentModel(8, 3, 1);
    EXPECT_EQ(made + 1, g_ackProbe.spanglesMade) << "a model leaf gets a new drawable";
    EXPECT_NE(nullptr, Leaves(0)[0]->m_leafStatus.spangle);
    EXPECT_EQ(1, Branch(0)->m_controls[0].model);
    trunk_->ChangeCurrentTexture(8, 4, 1); // no control with leaf id 4
    EXPECT_EQ(0, Branch(0)->m_controls[0].texture);
    g_ackProbe.log = nullptr;

    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({AckLeafWith({})})})));
    EXPECT_EQ(1, trunk_->IsEnableRunCounter());
}

int g_lastCallbacks[8];
int g_callbackCount;
void First(unsigned int i) { g_lastCallbacks[g_callbackCount++ & 7] = int(i); }
void Second(unsigned int) { g_lastCallbacks[g_callbackCount++ & 7] = 100; }

// Every trunk calls the shared list's first function before each branch's update and
// draw; the exec and draw forms add to and take from one list.
TEST_F(AckTrunkRun, PreBranchCallbacksShareOneList)
{
    AckSetPreBranchExecCallback(First);
    AckSetPreBranchDrawCallback(Second);
    ASSERT_EQ(1, Play(AckTrunkOf({AckBranchOf({AckLeafWith({})}), AckBranchOf({AckLeafWith({})})})));
    g_callbackCount = 0;
    Frames(1);
    ASSERT_EQ(4, g_callbackCount);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), std::vector<int>(g_lastCallbacks, g_lastCallbacks + 4));
    AckReleasePreBranchExecCallback(Second); // not first: the first stays
    AckReleasePreBranchDrawCallback(nullptr);
    EXPECT_EQ(nullptr, _gpAckPreBranchCallback);
    AckSetPreBranchDrawCallback(Second);
    AckReleasePreBranchExecCallback(First); // not in the list
    g_callbackCount = 0;
    Frames(1);
    EXPECT_EQ(4, g_callbackCount);
    EXPECT_EQ(100, g_lastCallbacks[0]);
}

// The framework's queue marks the trunk for the sort manager and draws it while the
// environment renders; its leaves then go to the sort manager.
class AckTrunkFramework : public HyQueueFramework {
protected:
    AckTrunkFramework() : HyQueueFramework(4, 4) {}
    void TearDown() override
    {
        AckCloseLibrary();
        delete trunk_;
        delete inst_;
        servers_.Destroy();
        HyQueueFramework::TearDown();
    }
    AckProbeServers servers_;
    std::unique_ptr<AckHeldChunk> chunk_;
    AckDataInst* inst_ = nullptr;
    AckTrunk* trunk_ = nullptr;
};

TEST_F(AckTrunkFramework, TheFrameworkDrawsTrunksThroughTheSortManager)
{
    ASSERT_TRUE(servers_.Make(16));
    CkLeafControl leaves = AckLeafWith({});
    leaves.countMin = 3;
    chunk_ = std::make_unique<AckHeldChunk>(CkWriteEffectData(AckOneTrunk(AckTrunkOf({AckBranchOf({leaves})}))));
    inst_ = new AckDataInst(chunk_->Chunk(), chunk_->Size());
    trunk_ = new CTrunk;
    ASSERT_EQ(1, trunk_->Start(inst_, 0, nullptr, servers_.modules, nullptr));
    trunk_->ServerExec(1.0f);

    ASSERT_EQ(1, AckOpenLibrary());
    ASSERT_EQ(1, HyMistrelDraw(trunk_, nullptr, 0));
    EXPECT_EQ(1u, trunk_->m_trunkStatus.sort);
    ASSERT_EQ(1, env->m_spk.used);
    EXPECT_EQ(1, _hyDrawMistrel(&env->m_spk.entries[0], env));
    EXPECT_EQ(3, servers_.spangles->m_sortManager->m_count);
    EXPECT_EQ(0, g_ackProbe.directDraws);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    EXPECT_EQ(1, HyMistrelDrawDirectTrunkInitial(trunk_, &m));
    EXPECT_EQ(0, g_ackProbe.initialDraws) << "primitive leaves have no initial draw";

    ASSERT_EQ(1, AckCloseLibrary());
    trunk_->m_trunkStatus.sort = 0;
    ASSERT_EQ(1, HyMistrelDraw(trunk_, nullptr, 0));
    EXPECT_EQ(0u, trunk_->m_trunkStatus.sort);
}

} // namespace
