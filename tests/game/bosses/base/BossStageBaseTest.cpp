// The fight-script sequencer with a test script: setup steps chained within one frame,
// a waiting step and its timer, requested steps, the end request turned into the end
// flag in Post, the loop ids and the scenery that goes with them, a step that never
// moves on, ids outside the table and a stage whose steps are another stage's.
#include "tests/game/bosses/BossKit.h"

#include <algorithm>

#include "game/effect/AcrPlayMgr.h"
#include "tests/fixtures/FakeBossStage.h"
#include "tests/fixtures/IzErrorCapture.h"

namespace {

using Lines = std::vector<std::string>;

// Drives the sequencer through a scripted stage that writes one line for each step and each frame
// phase it reaches. The tests compare those lines in order, so they pin down the call sequence as
// well as the resulting fields.
class BossStageTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        ScriptedBossStage::sink = &log;
    }
    void TearDown() override
    {
        // The sink and the first step are static and outlive the fixture: a sink left set would
        // point at a destroyed log, and a leftover first step would be picked up by scripts made
        // in later tests.
        ScriptedBossStage::sink = nullptr;
        ScriptedBossStage::firstStep = ST01AINIT;
        EnemyTest::TearDown();
    }
    // The first step has to be set before the constructor runs. Lines logged during construction
    // are dropped, so a test sees only what its own frames cause.
    ScriptedBossStage* Make(int first)
    {
        ScriptedBossStage::firstStep = first;
        auto* s = new ScriptedBossStage(frame.ModeTask());
        log.clear();
        return s;
    }
    // Hands over the lines and leaves the log empty, so each comparison covers just what happened
    // since the last call.
    Lines Take()
    {
        Lines got;
        got.swap(log);
        return got;
    }
    size_t Count(const Lines& lines, const std::string& line) const
    {
        return size_t(std::count(lines.begin(), lines.end(), line));
    }
};

// A script with only stage 2's first step of its own.
class StageTwoOnly : public CBossStageBase {
public:
    using CBossStageBase::CBossStageBase;
    // Returning 0 ends the step chain for the frame, so one frame adds exactly one to the count.
    int ST02INIT_func() override
    {
        ++ran;
        return 0;
    }
    void MainProc() override { ++mainProcs; }
    void BossAttackCancel() override {}
    void BossCatchCancel() override {}
    int CanBossAttackCancel() override { return 0; }
    int CanBossCatchCancel() override { return 0; }
    int ran = 0, mainProcs = 0;
};

// A step's return value steers the chain: nonzero, as ChangeStep gives, runs the current step
// again within the same frame, and 0 leaves it until the next one.
TEST_F(BossStageTest, SetupStepsChainInOneFrameAndAWaitingStepWaits)
{
    ScriptedBossStage* s = Make(ST02INIT);
    EXPECT_EQ(0, s->m_bEnd);
    // -1 means that no step is requested.
    EXPECT_EQ(-1, s->m_ReqStepID);
    std::vector<float> timers;
    // Notes the timer before ChangeStep resets it, so the list holds the value each step saw on
    // entry.
    auto to = [&timers](int next) {
        return [&timers, next](ScriptedBossStage& self) {
            timers.push_back(self.m_StepTimer);
            return self.ChangeStep(next);
        };
    };
    s->steps[ST02INIT] = to(ST02BLOCK01AINIT);
    s->steps[ST02BLOCK01AINIT] = to(ST02BLOCK01A);
    s->steps[ST02BLOCK01A] = [&timers](ScriptedBossStage& self) {
        timers.push_back(self.m_StepTimer);
        return 0;
    };
    frame.SetStep(2.0f);
    // The argument asks for drawing too, which is why DrawProc appears here and not in the later
    // frames.
    frame.Frame(true);
    EXPECT_EQ((Lines{"PreProc", "step 37", "step 38", "step 39", "MainProc", "DrawProc", "PostProc"}), Take());
    // The timer advances by the frame step before the first step runs, hence 2.0; the two steps
    // chained after it start from 0.
    EXPECT_EQ((std::vector<float>{2.0f, 0.0f, 0.0f}), timers) << "a step changed in Main starts at 0";
    EXPECT_EQ(ST02BLOCK01A, s->m_StepID);
    frame.Frame();
    frame.Frame();
    EXPECT_EQ((Lines{"PreProc", "step 39", "MainProc", "PostProc", "PreProc", "step 39", "MainProc", "PostProc"}),
              Take());
    // The first frame left the waiting step at 0, and two more frames of 2.0 make 4.0.
    EXPECT_FLOAT_EQ(4.0f, s->m_StepTimer);

    // A step requested from outside becomes current at the next Main, with its timer at 0.
    s->m_ReqStepID = ST02BLOCK01A2INIT;
    timers.clear();
    s->steps[ST02BLOCK01A2INIT] = [&timers](ScriptedBossStage& self) {
        timers.push_back(self.m_StepTimer);
        return 0;
    };
    frame.Frame();
    EXPECT_EQ(ST02BLOCK01A2INIT, s->m_StepID);
    EXPECT_EQ(-1, s->m_ReqStepID);
    EXPECT_EQ(std::vector<float>{0.0f}, timers);
    EXPECT_EQ(1u, Count(Take(), "step 40"));
    frame.Frame();
    // The frame that takes up the request adds nothing to the timer; counting begins one frame
    // later.
    EXPECT_FLOAT_EQ(2.0f, s->m_StepTimer);
}

TEST_F(BossStageTest, AnEndRequestBecomesTheEndFlagInTheSamePost)
{
    ScriptedBossStage* s = Make(ST03INIT);
    s->steps[ST03INIT] = [](ScriptedBossStage& self) {
        self.m_bEndReq = 1;
        return 0;
    };
    // The phases are called by hand because a whole frame would hide the state between Main and
    // Post.
    s->Pre();
    s->Main();
    EXPECT_EQ(0, s->m_bEnd) << "not before Post";
    EXPECT_EQ(1, s->m_bEndReq);
    s->Post();
    EXPECT_EQ(1, s->m_bEnd);
    EXPECT_EQ(0, s->m_bEndReq);
    // The flag stays set.
    s->steps.clear();
    frame.Frame();
    EXPECT_EQ(1, s->m_bEnd);
}

TEST_F(BossStageTest, UpdateLoopIdSwapsTheIdsAndClearsTheScenerysOfTheNewCurrent)
{
    new_AcrPlayMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pAcrPlayMgr);
    // One running effect for each loop id, so the checks can tell which segment's effects were
    // ended.
    for (int id : {BOSSSTAGE_LOOP_ID_A, BOSSSTAGE_LOOP_ID_B}) {
        SAcrPlayCreateParam p{};
        p.id = id;
        p.mode = 2;
        ASSERT_EQ(1, AcrPlyMgr_CreateAcrPlay(&p));
    }
    // The scenery's props of both segments.
    for (int id : {BOSSSTAGE_LOOP_ID_A, BOSSSTAGE_LOOP_ID_B})
        articles.AddProp({id, [](int, const KfVectorNNGL*, void*) {}});
    ScriptedBossStage* s = Make(ST01AINIT);
    ASSERT_EQ(BOSSSTAGE_LOOP_ID_A, s->m_NowLoopID);
    articles.log.clear();
    // The id about to be reused still has scenery from its earlier turn, so that is cleared while
    // the segment just left stays. Here 321 becomes current and its props vanish; the second call
    // does the same with 320.
    s->UpdateLoopID();
    EXPECT_EQ(BOSSSTAGE_LOOP_ID_B, s->m_NowLoopID);
    EXPECT_EQ(BOSSSTAGE_LOOP_ID_A, s->m_OldLoopID);
    EXPECT_EQ(1, AcrPlyMgr_IsEndTheID(BOSSSTAGE_LOOP_ID_B)) << "the segment before last goes";
    EXPECT_EQ(0, AcrPlyMgr_IsEndTheID(BOSSSTAGE_LOOP_ID_A)) << "the last segment stays";
    s->UpdateLoopID();
    EXPECT_EQ(BOSSSTAGE_LOOP_ID_A, s->m_NowLoopID);
    EXPECT_EQ(BOSSSTAGE_LOOP_ID_B, s->m_OldLoopID);
    EXPECT_EQ(1, AcrPlyMgr_IsEndTheID(BOSSSTAGE_LOOP_ID_A));
    EXPECT_EQ((Lines{"Vanish 321", "Vanish 320"}), articles.log);
}

TEST_F(BossStageTest, AStepThatNeverMovesOnIsCutOffEachFrameAndReportedOnce)
{
    IzErrorCapture capture;
    ScriptedBossStage* s = Make(ST02BLOCK0201);
    // Asks to be run again without changing step, so only the sequencer's call limit ends the
    // loop.
    s->steps[ST02BLOCK0201] = [](ScriptedBossStage&) { return 1; };
    frame.Frame();
    Lines got = Take();
    EXPECT_EQ(size_t(BOSSSTAGE_STEP_CALLS_MAX), Count(got, "step 46"));
    EXPECT_EQ(1u, Count(got, "MainProc")) << "the frame's work goes on";
    EXPECT_EQ("PostProc", got.back());
    const std::string printed = capture.Take();
    EXPECT_NE(std::string::npos, printed.find("step 46")) << printed;
    // One newline means one printed line, however many calls were cut off.
    EXPECT_EQ(1, std::count(printed.begin(), printed.end(), '\n')) << printed;
    frame.Frame();
    EXPECT_EQ(size_t(BOSSSTAGE_STEP_CALLS_MAX), Count(Take(), "step 46")) << "again the next frame";
    EXPECT_EQ("", capture.Take()) << "reported once while it stays stuck";

    // Once it moves on the chain is whole again; a new runaway is reported anew.
    s->steps[ST02BLOCK0201] = [](ScriptedBossStage& self) { return self.ChangeStep(ST02BLOCK0202); };
    s->steps[ST02BLOCK0202] = [](ScriptedBossStage&) { return 0; };
    frame.Frame();
    EXPECT_EQ((Lines{"PreProc", "step 46", "step 47", "MainProc", "PostProc"}), Take());
    s->steps[ST02BLOCK0202] = [](ScriptedBossStage&) { return 1; };
    frame.Frame();
    EXPECT_NE(std::string::npos, capture.Take().find("step 47"));
    // A chain of all 95 steps, each moving to the next, still runs whole.
    for (int id = 1; id <= BOSSSTEP_NUM; ++id)
        s->steps[id] = [id](ScriptedBossStage& self) { return id < BOSSSTEP_NUM ? self.ChangeStep(id + 1) : 0; };
    // Starts the chain at its head; the loop above has also replaced the stuck step 47. The call
    // limit must not be lower than the number of steps, or this valid chain would be cut short and
    // reported.
    s->m_StepID = 1;
    Take();
    frame.Frame();
    EXPECT_EQ(BOSSSTEP_NUM, s->m_StepID);
    // Counts only lines that begin with "step ", leaving out the phase lines.
    EXPECT_EQ(size_t(BOSSSTEP_NUM), size_t(std::count_if(log.begin(), log.end(), [](const std::string& l) {
                  return l.rfind("step ", 0) == 0;
              })));
    EXPECT_EQ("", capture.Take());
}

TEST_F(BossStageTest, AnIdOutsideTheTableCallsNoStep)
{
    ScriptedBossStage* s = Make(ST01AINIT);
    // Valid ids run from 1 to BOSSSTEP_NUM, so these include the values just outside both ends.
    for (int id : {0, -3, BOSSSTEP_NUM + 1, 1000}) {
        SCOPED_TRACE(id);
        s->m_StepID = id;
        frame.Frame();
        EXPECT_EQ((Lines{"PreProc", "MainProc", "PostProc"}), Take());
        // The 0 also ends the chain, so a bad id cannot loop.
        EXPECT_EQ(0, s->CallStep(id));
    }
    s->m_ReqStepID = BOSSSTEP_NUM + 1;
    frame.Frame();
    // A requested id is taken over without a range check; it is the step call that ignores it.
    EXPECT_EQ(BOSSSTEP_NUM + 1, s->m_StepID);
    EXPECT_EQ((Lines{"PreProc", "MainProc", "PostProc"}), Take());
    // Ids 1 and 95 reach their functions.
    s->m_StepID = 1;
    frame.Frame();
    s->m_StepID = BOSSSTEP_NUM;
    frame.Frame();
    EXPECT_EQ((Lines{"PreProc", "step 1", "MainProc", "PostProc", "PreProc", "step 95", "MainProc", "PostProc"}),
              Take());
}

// A stage overrides only its own steps, so a foreign id must land in a base body that returns 0
// and leaves the step unchanged.
TEST_F(BossStageTest, AnotherStagesStepRunsTheEmptyBaseBody)
{
    auto* s = new StageTwoOnly(frame.ModeTask());
    EXPECT_EQ(0, s->m_NowLoopID);
    EXPECT_EQ(0, s->m_OldLoopID);
    EXPECT_EQ(0, s->m_StepID);
    s->m_StepID = ST01ABLOCK0101;
    frame.Frame();
    frame.Frame();
    EXPECT_EQ(0, s->ran);
    // MainProc runs every frame, whether or not the step does anything.
    EXPECT_EQ(2, s->mainProcs);
    EXPECT_EQ(ST01ABLOCK0101, s->m_StepID);
    s->m_StepID = ST02INIT;
    frame.Frame();
    EXPECT_EQ(1, s->ran);
    EXPECT_EQ(3, s->mainProcs);
}

} // namespace
