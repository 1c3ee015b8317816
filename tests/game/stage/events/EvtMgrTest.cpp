// The interpreter over scripts assembled from source: a frame runs up to the first
// wait, a waiting record runs again next frame, IF blocks and loops steer by the skip
// flag, FINISH reports by kind, stage scripts start at label 2 and extra scripts at
// label 0, and nothing moves while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/enemy/EnemyMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/stage/events/EventCommands.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/stage/events/EventKit.h"

namespace {

class EvtMgrTest : public EventFrameTest {};

TEST_F(EvtMgrTest, ConstructionAndDestructionSetTheManagersWords)
{
    ExtraServerExecTimes = 3;
    auto* second = new CEvtMgr(frame.ModeTask());
    EXPECT_EQ(second, pEvtMgr);
    EXPECT_EQ(0, ExtraServerExecTimes);
    EXPECT_EQ(&second->m_Main, second->m_pCurrent);
    EXPECT_EQ(-1, second->m_SceneIndex);
    EXPECT_EQ(nullptr, second->m_pLabel0);
    for (const SEventContext* c : {&second->m_Main, &second->m_Second}) {
        EXPECT_EQ(0, c->mode);
        EXPECT_EQ(nullptr, c->record);
        EXPECT_EQ(EVTMGR_TIMER_OFF, c->waitTimer);
        EXPECT_EQ(EVTMGR_TIMER_OFF, c->attackLockTimer);
        EXPECT_TRUE(std::all_of(std::begin(c->var), std::end(c->var), [](int32_t v) { return v == -99; }));
        EXPECT_TRUE(std::all_of(std::begin(c->loopSound), std::end(c->loopSound),
                                [](const SEventLoopSound& s) { return s.handle == -1; }));
    }
    ExtraServerExecTimes = 4;
    delete second;
    EXPECT_EQ(nullptr, pEvtMgr);
    EXPECT_EQ(0, ExtraServerExecTimes);
    pEvtMgr = evt;
}

// The load section stays behind label 2; everything up to the first wait runs in the
// first frame; the waiting record runs again each frame until it finishes.
TEST_F(EvtMgrTest, AFrameRunsUpToTheFirstWaitAndTheWaitRunsAgainUntilItFinishes)
{
    Script("label 0\nlabel 1\n"
           "SETEXTRASERVEREXEC 4\n" // load section
           "label 2\n"
           "SCENEINIT 0\n"
           "SETVAR 0, 1\n"
           "SETVAR 1, 2\n"
           "WAIT 270, 5\n" // word 14
           "SETVAR 2, 3\n"
           "WAIT 269, 2, 1\n" // word 22
           "SETVAR 3, 4\n"
           "END\n"); // word 31
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    EXPECT_EQ(3, At()) << "entered at label 2";
    EXPECT_EQ(0, evt->m_SceneIndex);
    EXPECT_EQ(scripts.Record(0, 0), evt->m_pLabel0);
    frame.Frame();
    EXPECT_EQ(0, ExtraServerExecTimes) << "the load section did not run";
    EXPECT_EQ(1, Main().var[0]);
    EXPECT_EQ(2, Main().var[1]);
    EXPECT_EQ(14, At());
    Frames(3);
    EXPECT_EQ(14, At()) << "the variable is unset";
    evt->SetVar(5, 0);
    frame.Frame();
    EXPECT_EQ(3, Main().var[2]);
    EXPECT_EQ(22, At());
    EXPECT_EQ(0.0f, Main().waitTimer) << "first run: the timer starts at 0";
    frame.Frame();
    EXPECT_EQ(22, At());
    EXPECT_EQ(1.0f, Main().waitTimer);
    frame.Frame();
    EXPECT_EQ(4, Main().var[3]);
    EXPECT_EQ(31, At());
    EXPECT_EQ(EVTMGR_TIMER_OFF, Main().waitTimer);
    Frames(3);
    EXPECT_EQ(31, At()) << "END parks the context";
    EXPECT_EQ(0, EvtMgr_GetEventMode());
    EXPECT_EQ(9.0f, Main().frameCounter) << "one step a frame since SCENEINIT zeroed it in the first";
}

TEST_F(EvtMgrTest, ExtraScriptsStartAtLabelZeroAndStageScriptsWithoutLabelTwoAtTheirStart)
{
    Script("label 0\nlabel 1\nSETVAR 0, 1\nlabel 2\nSETVAR 1, 2\nEND\n");
    Script("SETVAR 0, 7\nEND\n", false); // no labels at all
    ASSERT_EQ(1, evt->SetExtraEventTable(0));
    EXPECT_EQ(0, At());
    frame.Frame();
    EXPECT_EQ(1, Main().var[0]);
    EXPECT_EQ(2, Main().var[1]);
    ASSERT_EQ(1, evt->SetEventTable(3, 1));
    EXPECT_EQ(0, At(1));
    EXPECT_EQ(1, evt->m_SceneIndex);
    EXPECT_EQ(scripts.Record(1, 0), evt->m_pLabel0);
    frame.Frame();
    EXPECT_EQ(7, Main().var[0]);
}

// Stage, scene and extra row outside the tables leave the context as it was, with a line.
TEST_F(EvtMgrTest, ABadStageSceneOrRowLeavesTheContext)
{
    Script(EvBody("SCENEINIT 0\nEND\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    IzErrorCapture log(IZ_ERROR_OUTPUT_LEVEL_LOG);
    const EventRecord* was = Main().record;
    struct {
        int stage, scene, row; // row >= 0: an extra row
    } cases[] = {{-1, 0, -1}, {7, 0, -1}, {0, 1, -1}, {0, -1, -1}, {0, 0, 3}, {0, 0, 99}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.stage << " " << k.scene << " " << k.row);
        EXPECT_EQ(0, k.row >= 0 ? evt->SetExtraEventTable(k.row) : evt->SetEventTable(k.stage, k.scene));
        EXPECT_EQ(was, Main().record);
        EXPECT_EQ(0, evt->m_SceneIndex);
        const std::string text = log.Take();
        EXPECT_EQ(1, int(std::count(text.begin(), text.end(), '\n'))) << text;
    }
}

TEST_F(EvtMgrTest, IfElseBlocksSteerByTheSkipFlag)
{
    // Variable 0 is 5; the blocks set variable 1 to the branch that ran (0: none).
    struct {
        const char* name;
        const char* records;
        int branch;
    } cases[] = {
        {"true", "IF 270, 0, 5\nSETVAR 1, 1\nELSE\nSETVAR 1, 2\nENDIF\n", 1},
        {"false", "IF 270, 0, 4\nSETVAR 1, 1\nELSE\nSETVAR 1, 2\nENDIF\n", 2},
        {"false without else", "IF 270, 0, 4\nSETVAR 1, 1\nENDIF\n", 0},
        {"elseif after a true branch", "IF 270, 0, 5\nSETVAR 1, 1\nELSEIF 270, 0, 5\nSETVAR 1, 2\nELSE\nSETVAR 1, 3\nENDIF\n", 1},
        {"elseif after a false branch", "IF 270, 0, 4\nSETVAR 1, 1\nELSEIF 270, 0, 5\nSETVAR 1, 2\nELSE\nSETVAR 1, 3\nENDIF\n", 2},
        {"all false", "IF 270, 0, 4\nSETVAR 1, 1\nELSEIF 270, 0, 3\nSETVAR 1, 2\nELSE\nSETVAR 1, 3\nENDIF\n", 3},
        {"second elseif after a true one", "IF 270, 0, 4\nSETVAR 1, 1\nELSEIF 270, 0, 5\nSETVAR 1, 2\nELSEIF 270, 0, 5\nSETVAR 1, 3\nENDIF\n", 2},
        // Blocks do not nest: an IF inside a skipped block decides anew.
        {"false then true", "IF 270, 0, 4\nIF 270, 0, 5\nSETVAR 1, 1\nENDIF\n", 1},
        {"true then false", "IF 270, 0, 5\nIF 270, 0, 4\nSETVAR 1, 1\nENDIF\n", 0},
        // A wait inside a skipped block is stepped over, not waited on.
        {"skipped wait", "IF 270, 0, 4\nWAIT 270, 9\nENDIF\nSETVAR 1, 4\n", 4},
        // An ENDIF clears the flag whatever came before.
        {"after endif", "IF 270, 0, 4\nENDIF\nSETVAR 1, 5\n", 5},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const int s = Script(EvBody(std::string("SCENEINIT 0\nSETVAR 0, 5\nSETVAR 1, 0\n") + k.records + "END\n"));
        ASSERT_EQ(1, evt->SetEventTable(0, s));
        frame.Frame();
        EXPECT_EQ(k.branch, Main().var[1]);
        EXPECT_EQ(0, Main().skip);
        EXPECT_EQ(EVENT_END, Main().record->code);
    }
}

// A condition kind the interpreter does not know keeps the flag as it was.
TEST_F(EvtMgrTest, AnUnknownConditionKeepsTheFlag)
{
    for (int skipBefore : {0, 1}) {
        SCOPED_TRACE(skipBefore);
        const int s = Script(EvBody(std::string("SCENEINIT 0\nSETVAR 1, 0\nIF 270, 1, ") + (skipBefore ? "1" : "0") +
                                  "\nIF 399, 1\nSETVAR 2, 1\nENDIF\nEND\n"),
                             false);
        ASSERT_EQ(1, evt->SetEventTable(0, s));
        frame.Frame();
        EXPECT_EQ(skipBefore ? -99 : 1, Main().var[2]);
    }
}

// The scripts' loop: LOOP ... IF (exit) ... ELSE ... LOOPEND ENDIF; the exit branch's
// ELSE skips the LOOPEND and the ENDIF after it clears the flag.
TEST_F(EvtMgrTest, ALoopRepeatsUntilItsTestHoldsAndLeavesThroughTheEndif)
{
    Script(EvBody("SCENEINIT 0\n"
                "SETVAR 2, 0\n"
                "LOOP\n"
                "IF 270, 1, 7\n"
                "SETVAR 2, 1\n"
                "ELSE\n"
                "WAIT 269, 1, 1\n"
                "LOOPEND\n"
                "ENDIF\n"
                "SETVAR 3, 1\n"
                "END\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    for (int i = 0; i < 5; ++i) {
        frame.Frame();
        EXPECT_EQ(EVENT_WAIT, Main().record->code) << "round " << i;
        EXPECT_EQ(scripts.Record(0, 7), Main().loopMark);
    }
    EXPECT_EQ(0, Main().var[2]);
    evt->SetVar(1, 7);
    Frames(2);
    EXPECT_EQ(1, Main().var[2]);
    EXPECT_EQ(1, Main().var[3]);
    EXPECT_EQ(EVENT_END, Main().record->code);
    EXPECT_EQ(0, Main().skip);
}

TEST_F(EvtMgrTest, FinishReportsByTheScriptsKind)
{
    // A game manager that only answers messages: its own frames never run here.
    MlTaskSystem quietTasks;
    MlTask quiet(&quietTasks);
    auto* game = new CGameMgr(&quiet);
    struct {
        int kind;
        int phaseBefore, phaseAfter;
        int mode, advertise, ending;
    } cases[] = {
        {0, GMMGR_PHASE_PLAY, GMMGR_PHASE_STAGE_CLEAR_INIT, 0, 0, 0},
        {1, GMMGR_PHASE_PLAY, GMMGR_PHASE_PLAY, 1, 0, 0}, // message 7 counts only in the game-over state
        {4, GMMGR_PHASE_PLAY, GMMGR_PHASE_PLAY, 1, 1, 0},
        {5, GMMGR_PHASE_PLAY, GMMGR_PHASE_PLAY, 1, 0, 1},
        {3, GMMGR_PHASE_PLAY, GMMGR_PHASE_PLAY, 0, 0, 0},
    };
    new CBgMgr(frame.ModeTask());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        const int s = Script(EvBody("SELECTINIT " + std::to_string(k.kind) + "\nSETVAR 0, 1\nFINISH\n"));
        Main().mode = 0;
        Advertise_Finish_flag = Ending_Finish_flag = 0;
        game->m_Phase = k.phaseBefore;
        ASSERT_EQ(1, evt->SetEventTable(0, s));
        later.calls.clear();
        ASSERT_EQ(1, BgMgr_AddBgModel(1, 0, nullptr, nullptr, 0.0f, 0.0f));
        frame.Frame();
        EXPECT_EQ(nullptr, Main().record);
        EXPECT_EQ(k.mode, Main().mode);
        EXPECT_EQ(k.mode, EvtMgr_GetEventMode());
        EXPECT_EQ(k.phaseAfter, game->m_Phase);
        EXPECT_EQ(k.advertise, Advertise_Finish_flag);
        EXPECT_EQ(k.ending, Ending_Finish_flag);
        EXPECT_EQ(1, Main().var[0]) << "variables stay";
        EXPECT_EQ(0, pBgMgr->m_Model[0].use) << "the background cleared";
    }
    delete game;
}

// A finished context does nothing, also with a script set again, until its mode word
// goes back to 0.
TEST_F(EvtMgrTest, AFinishedContextDoesNothingUntilItsModeWordIsCleared)
{
    Script(EvBody("SELECTINIT 4\nSETVAR 0, 1\nWAIT 269, 0, 1\nFINISH\n"));
    ASSERT_EQ(1, evt->SetExtraEventTable(1));
    frame.Frame();
    EXPECT_EQ(1, Advertise_Finish_flag);
    ASSERT_EQ(1, evt->SetExtraEventTable(1));
    evt->SetVar(0, 0);
    Frames(2);
    EXPECT_EQ(0, Main().var[0]);
    EXPECT_EQ(0, At());
    Main().mode = 0;
    frame.Frame();
    EXPECT_EQ(1, Main().var[0]);
}

// Every step of the clean-up reaches its manager: the real article and boss managers
// lose what the scene left, the background's effects go before the fight's script.
TEST_F(EvtMgrTest, ClearEventTableStopsTheScriptAndClearsWhatScriptsMadeInOrder)
{
    Script(EvBody("SCENEINIT 0\nSETVAR 0, 3\nWAIT 270, 9\nEND\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    new_CamCtrlMgr(frame.ModeTask());
    new CEnemyMgr(frame.ModeTask());
    ASSERT_NE(nullptr, pCamCtrlMgr);
    ASSERT_NE(nullptr, pEnemyMgr);
    pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
    SceneLeftovers left(frame.ModeTask(), later.calls);
    SceneBackground bg(frame, frame.ModeTask(), later.calls);
    Frames(3);
    ASSERT_EQ(1, bg.Effects());
    pCamCtrlMgr->SetCamCtrlMode(CAMCTRL_MODE_MOTION, 0, 0.0f);
    EnemyMgr_AttackLock();
    Main().skip = 1;
    Main().waitTimer = 12.0f;
    later.calls.clear();
    EXPECT_EQ(1, evt->ClearEventTable());
    EXPECT_TRUE(left.prop->IsKilled());
    EXPECT_EQ(nullptr, Main().record);
    EXPECT_EQ(0.0f, Main().frameCounter);
    EXPECT_EQ(1, Main().skip) << "flags, timers and variables stay";
    EXPECT_EQ(12.0f, Main().waitTimer);
    EXPECT_EQ(3, Main().var[0]);
    EXPECT_EQ(CAMCTRL_MODE_NONE, pCamCtrlMgr->m_MainWork.mode);
    EXPECT_EQ(0, pEnemyMgr->m_bAttackLock);
    // The fight's script logs its Kill after the background effect's trunk went.
    EXPECT_EQ((std::vector<std::string>{"BgTrunk deleted", "Kill"}), later.calls);
    EXPECT_EQ(0, bg.Effects());
    EXPECT_EQ(0, bg.Models());
    frame.Frame();
    left.ExpectCleared();
}

TEST_F(EvtMgrTest, PauseStopsTheScriptItsTimersAndTheFrameCounter)
{
    Script(EvBody("SCENEINIT 0\nWAIT 269, 4, 1\nSETVAR 0, 1\nEND\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    frame.Frame();
    Main().attackLockTimer = 10.0f;
    const float counter = Main().frameCounter;
    frame.SetPause(1);
    Frames(10);
    EXPECT_EQ(0.0f, Main().waitTimer);
    EXPECT_EQ(10.0f, Main().attackLockTimer);
    EXPECT_EQ(counter, Main().frameCounter);
    EXPECT_EQ(-99, Main().var[0]);
    frame.SetPause(0);
    Frames(4);
    EXPECT_EQ(1, Main().var[0]);
    EXPECT_EQ(6.0f, Main().attackLockTimer);
}

TEST_F(EvtMgrTest, TheAttackLockRunsOutBeforeTheFramesRecords)
{
    new CEnemyMgr(frame.ModeTask());
    Script(EvBody("SCENEINIT 0\nWAIT 270, 9\nEND\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    frame.Frame();
    EnemyMgr_AttackLock();
    Main().attackLockTimer = 2.5f;
    frame.SetStep(1.0f);
    Frames(2);
    EXPECT_EQ(1, pEnemyMgr->m_bAttackLock);
    EXPECT_EQ(0.5f, Main().attackLockTimer);
    frame.Frame();
    EXPECT_EQ(0, pEnemyMgr->m_bAttackLock);
    EXPECT_EQ(EVTMGR_TIMER_OFF, Main().attackLockTimer);
}

// A code without command stops the frame on its record, said once; a code the table
// steps over goes on.
TEST_F(EvtMgrTest, ACodeWithoutCommandStopsTheFrame)
{
    IzErrorCapture log(IZ_ERROR_OUTPUT_LEVEL_LOG);
    Script(EvBody("SCENEINIT 0\n"
                "#34\n"
                "SETVAR 0, 1\n"
                "#9 5\n" // word 9
                "SETVAR 1, 1\n"
                "END\n"),
           false);
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    Frames(3);
    EXPECT_EQ(1, Main().var[0]);
    EXPECT_EQ(-99, Main().var[1]);
    EXPECT_EQ(9, At());
    const std::string text = log.Take();
    EXPECT_EQ(1, int(std::count(text.begin(), text.end(), '\n'))) << text;
    EXPECT_NE(std::string::npos, text.find("(code 9) stops the frame at stage 0 scene 0 word 9")) << text;
}

// A loop whose only wait is stepped over would hold the frame for ever: the frame ends
// after more records than all the scripts hold, said once, and the next goes on.
TEST_F(EvtMgrTest, AFrameEndsAfterTheRecordCap)
{
    IzErrorCapture log(IZ_ERROR_OUTPUT_LEVEL_LOG);
    Script(EvBody("SCENEINIT 0\n"
                  "LOOP\n"
                  "IF 270, 0, 1\n"
                  "WAIT 270, 9\n"
                  "ENDIF\n"
                  "LOOPEND\n"
                  "END\n"),
           false);
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    Frames(3);
    EXPECT_NE(EVENT_END, Main().record->code);
    const std::string text = log.Take();
    EXPECT_EQ(1, int(std::count(text.begin(), text.end(), '\n'))) << text;
    EXPECT_NE(std::string::npos, text.find("too many records in one frame")) << text;
    evt->SetVar(0, 1);
    frame.Frame();
    EXPECT_EQ(EVENT_WAIT, Main().record->code) << "the wait is reached once the test holds";
}

// The position counts eight words a step from the main script's label 0.
TEST_F(EvtMgrTest, GetSceneIdGivesTheSceneAndThePositionInEightWordSteps)
{
    Script(EvBody("SCENEINIT 0\n") + "SETVAR 0, 1\nSETVAR 0, 2\nWAIT 270, 9\nEND\n");
    Script("label 0\nlabel 1\nSETVAR 0, 1\nSETVAR 0, 2\nlabel 2\nSCENEINIT 0\nSETVAR 0, 3\nSETVAR 0, 4\n"
           "SETVAR 0, 5\nWAIT 270, 9\nEND\n");
    int scene = -5, position = -5;
    EXPECT_EQ(1, EvtMgr_GetSceneId(&scene, &position));
    EXPECT_EQ(-1, scene);
    EXPECT_EQ(0, position) << "no record";
    ASSERT_EQ(1, evt->SetEventTable(2, 1));
    frame.Frame();
    EXPECT_EQ(1, EvtMgr_GetSceneId(&scene, &position));
    EXPECT_EQ(1, scene);
    EXPECT_EQ(23 >> 3, position) << "the wait stands 23 words after label 0";
    ASSERT_EQ(1, evt->SetEventTable(2, 0));
    frame.Frame();
    EXPECT_EQ(1, EvtMgr_GetSceneId(&scene, &position));
    EXPECT_EQ(0, scene);
    EXPECT_EQ(11 >> 3, position);
    evt->ClearEventTable();
    EXPECT_EQ(1, EvtMgr_GetSceneId(&scene, &position));
    EXPECT_EQ(0, position);
    delete evt;
    EXPECT_EQ(0, EvtMgr_GetSceneId(&scene, &position)) << "no manager";
    EXPECT_EQ(0, EvtMgr_GetEventMode());
    evt = new CEvtMgr(frame.ModeTask());
}

// The commands of this build against the set's table: no command where the table has
// none, stepped over where the table steps over.
TEST_F(EvtMgrTest, TheCommandTableFollowsTheCodeSet)
{
    for (int code = -1; code <= kEventCodeCount; ++code) {
        SCOPED_TRACE(code);
        const EventCommandRow* row = EventCommand(code);
        // (Named without the enumerator None, which X11's headers define as a macro.)
        const bool none = !row || (row->use != EventCodeUse::Command && row->use != EventCodeUse::SteppedOver);
        EXPECT_EQ(none, CEvtMgr::Handler(code) == nullptr);
    }
}

// While a cross-fade runs, the second context carries on the outgoing script with the
// camera controller's second work selected; the main one stays current in between.
TEST_F(EvtMgrTest, ACrossFadeStepsBothContexts)
{
    Script(EvBody("SCENEINIT 0\nWAIT 269, 100, 1\nEND\n"));
    Script(EvBody("SETVAR 0, 1\nWAIT 269, 100, 1\nEND\n"));
    new_CamCtrlMgr(frame.ModeTask());
    pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    evt->m_Second.record = scripts.Record(1, 0);
    evt->m_CrossFade = 1;
    evt->m_CrossFadeLeft = EVTMGR_CROSSFADE_FRAMES;
    frame.SetStep(2.0f);
    Frames(3);
    EXPECT_EQ(1, evt->m_Second.var[0]);
    EXPECT_EQ(4.0f, evt->m_Second.waitTimer);
    EXPECT_EQ(6.0f, evt->m_Second.frameCounter);
    EXPECT_EQ(4.0f, Main().waitTimer);
    EXPECT_EQ(-99, Main().var[0]);
    EXPECT_EQ(&evt->m_Main, evt->m_pCurrent);
    EXPECT_EQ(&pCamCtrlMgr->m_MainWork, pCamCtrlMgr->m_Work);
    evt->m_CrossFade = 0;
    frame.Frame();
    EXPECT_EQ(4.0f, evt->m_Second.waitTimer) << "no longer stepped";
    frame.SetStep(1.0f);
}

// Starting a script clears the skip flag and the loop mark of the one before: inside a
// skipped block its first records (and its end) would be stepped over.
TEST_F(EvtMgrTest, AScriptStartsOutsideTheBlockAndLoopOfTheScriptBefore)
{
    // The script before stopped in a false block of a loop.
    Script(EvBody("SCENEINIT 0\nLOOP\nIF 270, 0, 1\nWAIT 270, 9\nLOOPEND\nENDIF\nEND\n"));
    Script(EvBody("SETVAR 2, 1\nLOOPEND\nSETVAR 3, 1\nEND\n"));
    for (int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        Main().skip = 1;
        Main().loopMark = scripts.Record(0, 3);
        ASSERT_EQ(1, extra ? evt->SetExtraEventTable(1) : evt->SetEventTable(0, 1));
        EXPECT_EQ(0, Main().skip);
        EXPECT_EQ(nullptr, Main().loopMark);
        Main().var[2] = Main().var[3] = -99;
        if (extra)
            evt->m_Main.record = scripts.Record(1, 0);
        frame.Frame();
        EXPECT_EQ(1, Main().var[2]);
        EXPECT_EQ(1, Main().var[3]);
        EXPECT_EQ(EVENT_END, Main().record->code);
    }
}

// The check the build makes refuses a script whose last record lies in an IF block: the
// interpreter would step over it under a false condition and run past the script.
TEST_F(EvtMgrTest, TheScriptCheckRefusesAnEndInsideABlock)
{
    struct {
        const char* records;
        bool refused;
    } cases[] = {
        {"IF 270, 0, 1\nEND\n", true},
        {"IF 270, 0, 1\nENDIF\nELSE\nEND\n", true},
        {"IF 270, 0, 1\nSETVAR 0, 1\nELSEIF 270, 0, 2\nFINISH\n", true},
        {"IF 270, 0, 1\nEND\nENDIF\nSETVAR 0, 1\nEND\n", false},
        {"SETVAR 0, 1\nEND\n", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.records);
        CkEventScript s;
        std::string errors;
        EXPECT_EQ(!k.refused, CkAssembleEventScript(EvBody(k.records), s, errors)) << errors;
        if (k.refused) {
            EXPECT_NE(std::string::npos, errors.find("no ENDIF closes it")) << errors;
        }
    }
}

} // namespace
