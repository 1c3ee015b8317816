// Scene changes (hard cut or cross-fade), the cross-fade's two contexts and its rate,
// the screen fades' timer, and the event skip over hold sections: its refusals, the
// records it stops on, the commands' skipping forms and its loop guard.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/stage/events/EventKit.h"

namespace {

// The managers' side of the hand-over as calls, passed on to the real managers when
// asked (the default does nothing for the managers a test leaves out).
class HandOverLog : public CEvtMgrNeighbours {
public:
    void ClearScene(int32_t keep) override
    {
        calls.push_back("ClearScene " + std::to_string(keep));
        if (forward)
            CEvtMgrNeighbours::ClearScene(keep);
    }
    void StartCrossFade() override
    {
        calls.push_back("StartCrossFade");
        if (forward)
            CEvtMgrNeighbours::StartCrossFade();
    }
    void SetFadeRate(float rate) override
    {
        rates.push_back(rate);
        calls.push_back("SetFadeRate");
    }
    void FinishCrossFade() override
    {
        calls.push_back("FinishCrossFade");
        if (forward)
            CEvtMgrNeighbours::FinishCrossFade();
    }
    void SkipEnded(int ending) override { calls.push_back("SkipEnded " + std::to_string(ending)); }

    std::vector<std::string> calls;
    std::vector<float> rates;
    bool forward = false;
};

class EvtSceneTest : public EventFrameTest {
protected:
    void SetUp() override
    {
        EventFrameTest::SetUp();
        EvtMgrNeighbours_Install(&log);
        // A game manager that only keeps the stage and scene: its own frames never run.
        game = new CGameMgr(&quiet);
        game->m_Phase = GMMGR_PHASE_PLAY;
    }
    void TearDown() override
    {
        delete game;
        EvtMgrNeighbours_Install(nullptr);
        EventFrameTest::TearDown();
    }
    SEventContext& Second() { return evt->m_Second; }

    HandOverLog log;
    MlTaskSystem quietTasks;
    MlTask quiet{&quietTasks};
    CGameMgr* game = nullptr;
};

// The outgoing script sets variable 1, then changes scene; after the change it would
// set variable 0. The new scene, entered at label 2, sets variable 3 (variable 2 lies
// before its label 2).
std::string Outgoing(int kind, int route, const std::string& change)
{
    return EvBody("SELECTINIT " + std::to_string(kind) + "\nSETVAR 1, " + std::to_string(route) + "\n" + change +
                  "\nSETVAR 0, 7\nEND\n");
}
const char* const kNewScene = "label 0\nlabel 1\nSETVAR 2, 1\nlabel 2\nSETVAR 3, 1\nEND\n";

TEST_F(EvtSceneTest, TheBranchCutAndKindDecideBetweenSteppingOverHardCutAndCrossFade)
{
    enum Outcome { kSteppedOver, kHardCut, kCrossFade };
    struct {
        const char* what;
        int kind, route;
        const char* change;
        Outcome outcome;
        const char* firstCall;
    } cases[] = {
        {"unconditional hard cut", 0, -99, "SCENECHANGE 290, 1, 294", kHardCut, "ClearScene 0"},
        {"branch taken, keep the sub-weapon", 0, 291, "SCENECHANGE 291, 1, 294, 1", kHardCut, "ClearScene 1"},
        {"branch taken, keep 0", 0, 292, "SCENECHANGE 292, 1, 294, 0", kHardCut, "ClearScene 0"},
        {"other branch: stepped over", 0, 291, "SCENECHANGE 292, 1, 294", kSteppedOver, nullptr},
        {"route unset: stepped over", 0, -99, "SCENECHANGE 293, 1, 294", kSteppedOver, nullptr},
        {"cross-fade", 0, -99, "SCENECHANGE 290, 1, 295", kCrossFade, "StartCrossFade"},
        {"the handler form", 0, -99, "NEXTSCENE 290, 1, 294", kHardCut, "ClearScene 0"},
        {"advertise: hard cut leaves no record", 4, -99, "SCENECHANGE 290, 1, 294", kHardCut, "ClearScene 0"},
        {"advertise: cross-fade goes on", 4, 291, "SCENECHANGE 291, 1, 295", kCrossFade, "StartCrossFade"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        scripts = EventScripts();
        const int out = Script(Outgoing(k.kind, k.route, k.change));
        Script(kNewScene);
        game->m_Stage = 2;
        game->m_Scene = out;
        evt->m_CrossFade = 0;
        evt->m_Main = SEventContext{};
        evt->m_Main.waitTimer = evt->m_Main.attackLockTimer = EVTMGR_TIMER_OFF;
        std::fill(std::begin(Main().var), std::end(Main().var), EVTMGR_VAR_UNSET);
        for (SEventLoopSound& s : Main().loopSound)
            s.handle = -1;
        ASSERT_EQ(1, evt->SetEventTable(2, out));
        Main().frameCounter = 9.0f;
        log.calls.clear();
        frame.Frame();
        const bool stage = k.kind == 0;
        switch (k.outcome) {
        case kSteppedOver:
            EXPECT_TRUE(log.calls.empty());
            EXPECT_EQ(7, Main().var[0]);
            EXPECT_EQ(EVENT_END, Main().record->code);
            EXPECT_EQ(out, game->m_Scene);
            break;
        case kHardCut:
            ASSERT_FALSE(log.calls.empty());
            EXPECT_EQ(k.firstCall, log.calls[0]);
            EXPECT_EQ(0, evt->m_CrossFade);
            EXPECT_EQ(-99, Main().var[0]) << "the rest of the outgoing script is gone";
            EXPECT_EQ(stage ? 1 : -99, Main().var[3]) << "the new scene from its label 2, in the same frame";
            EXPECT_EQ(-99, Main().var[2]);
            EXPECT_EQ(stage ? 1 : out, game->m_Scene);
            if (!stage) {
                EXPECT_EQ(nullptr, Main().record);
            }
            EXPECT_EQ(0.0f, Main().frameCounter);
            break;
        case kCrossFade:
            EXPECT_EQ((std::vector<std::string>{"StartCrossFade", "SetFadeRate"}), log.calls);
            EXPECT_EQ(1, evt->m_CrossFade);
            EXPECT_EQ(7, Second().var[0]) << "the outgoing script goes on in the second context";
            EXPECT_EQ(k.route, Second().var[1]) << "a copy of the main context";
            EXPECT_EQ(stage ? -99 : 7, Main().var[0]);
            EXPECT_EQ(stage ? 1 : -99, Main().var[3]);
            EXPECT_EQ(stage ? 1 : out, game->m_Scene);
            EXPECT_EQ(0.0f, Main().frameCounter);
            break;
        }
    }
}

// During the cross-fade the outgoing script runs in the second context with the
// camera controller's second work; the rate goes from 1 down by the frame step over
// 120 units, and the finish comes after that frame's rate. The second context is not
// stepped after it: what its script still held is dropped.
// Scenes that change to each other without a wait: the frame ends when a scene comes
// round again, said once, instead of clearing and entering scenes up to the record
// bound; the next frame starts that scene.
TEST_F(EvtSceneTest, AFrameEndsWhenASceneComesRoundAgain)
{
    IzErrorCapture capture(IZ_ERROR_OUTPUT_LEVEL_LOG);
    const int first = Script(EvBody("SCENEINIT 0\nSCENECHANGE 290, 1, 294\nEND\n"));
    const int second = Script(EvBody("SCENEINIT 0\nNEXTSCENE 290, 0, 294\nEND\n"));
    game->m_Stage = 2;
    game->m_Scene = first;
    ASSERT_EQ(1, evt->SetEventTable(2, first));
    // Into the second, the first, and the second again, where the frame ends.
    frame.Frame();
    EXPECT_EQ(3u, log.calls.size());
    ASSERT_NE(nullptr, Main().record);
    EXPECT_EQ(EVENT_SCENEINIT, Main().record->code);
    EXPECT_EQ(second, game->m_Scene);
    frame.Frame();
    EXPECT_EQ(6u, log.calls.size());
    const std::string text = capture.Take();
    EXPECT_EQ(std::string::npos, text.find("too many records")) << text;
    EXPECT_NE(std::string::npos, text.find("a scene entered again in one frame")) << text;
}

TEST_F(EvtSceneTest, TheCrossFadeStepsBothContextsAndHandsOverAfter120Units)
{
    new_CamCtrlMgr(frame.ModeTask());
    pCamCtrlMgr->m_flags |= ML_TASK_FLAG_SKIP_MAIN;
    log.forward = true;
    for (float step : {1.0f, 2.5f}) {
        SCOPED_TRACE(step);
        scripts = EventScripts();
        const int out = Script(EvBody("SCENEINIT 0\n"
                                      "SCENECHANGE 290, 1, 0\n"
                                      "CAMMODE 1, off\n"
                                      "WAIT 269, 40, 1\n"
                                      "SETVAR 4, 1\n"
                                      "WAIT 269, 100, 1\n"
                                      "SETVAR 5, 1\n"
                                      "END\n"));
        Script("label 0\nlabel 1\nlabel 2\nCAMMODE 9, off\nREFLECTPARAM 0, 0, 0, 0, 1, 0, 0\nSETVAR 6, 1\nEND\n");
        game->m_Stage = 0;
        pCamCtrlMgr->m_MainWork.mode = pCamCtrlMgr->m_SecondWork.mode = CAMCTRL_MODE_NONE;
        ASSERT_EQ(1, evt->SetEventTable(0, out));
        frame.SetStep(step);
        log.calls.clear();
        log.rates.clear();
        frame.Frame();
        EXPECT_EQ(CAMCTRL_MODE_FIX, pCamCtrlMgr->m_SecondWork.mode) << "the outgoing camera work";
        EXPECT_EQ(CAMCTRL_MODE_MOTION, pCamCtrlMgr->m_MainWork.mode) << "the new scene's";
        EXPECT_EQ(pCamCtrlMgr->m_MainWork.mode, pCamCtrlMgr->m_Work->mode) << "the main work is back after the frame";
        const int frames = int(std::ceil(EVTMGR_CROSSFADE_FRAMES / step));
        int fourSetAt = -1;
        for (int f = 1; f < frames + 5 && evt->m_CrossFade; ++f) {
            EXPECT_EQ(-99, Main().var[6]) << "the reflection waits";
            frame.Frame();
            if (fourSetAt < 0 && Second().var[4] == 1)
                fourSetAt = f;
        }
        EXPECT_EQ(0, evt->m_CrossFade);
        ASSERT_EQ(size_t(frames), log.rates.size());
        for (size_t i = 0; i < log.rates.size(); ++i)
            EXPECT_FLOAT_EQ((EVTMGR_CROSSFADE_FRAMES - step * float(i)) / EVTMGR_CROSSFADE_FRAMES, log.rates[i]) << i;
        EXPECT_EQ("FinishCrossFade", log.calls.back());
        EXPECT_EQ("SetFadeRate", log.calls[log.calls.size() - 2]);
        EXPECT_EQ(int(std::ceil(40.0f / step)), fourSetAt) << "the outgoing script's wait ran in its context";
        EXPECT_EQ(-99, Second().var[5]) << "dropped at the finish";
        EXPECT_EQ(-99, Main().var[4]);
        frame.Frame();
        EXPECT_EQ(1, Main().var[6]) << "the reflection goes on once the fade has ended";
        EXPECT_EQ(-99, Second().var[5]);
    }
}

// A skip is refused during a cross-fade, without a record and while banks load.
TEST_F(EvtSceneTest, ASkipIsRefusedDuringACrossFadeWithoutARecordAndWhileBanksLoad)
{
    Script(EvBody("SCENEINIT 0\nHOLDSTART\nSETVAR 0, 1\nHOLDEND\nEND\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, 0));
    evt->m_CrossFade = 1;
    EXPECT_EQ(0, EvtMgr_EventSkip());
    evt->m_CrossFade = 0;
    g_pJobMgr->ReqEntryDataBank(126, 0, 0);
    ASSERT_GT(JobMgr_GetNumQueuedJob(), 0);
    EXPECT_EQ(0, EvtMgr_EventSkip());
    g_pJobMgr->Flush();
    const EventRecord* start = Main().record;
    Main().record = nullptr;
    EXPECT_EQ(0, EvtMgr_EventSkip());
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(-99, Main().var[0]);
    Main().record = start;
    EXPECT_EQ(1, EvtMgr_EventSkip());
    EXPECT_EQ(1, Main().var[0]);
    EXPECT_EQ(EVENT_HOLDEND, Main().record->code);
}

// The skip runs the records ahead with their skipping forms and stops without moving
// on at the records that end a cut scene (HOLDEND run first) and at the commands whose
// skipping form waits; its end clears subtitles and the voice, and the music too in
// the ending.
TEST_F(EvtSceneTest, TheSkipStopsAtTheEndsOfACutSceneAndClosesByTheGamesState)
{
    struct {
        const char* stop;
        int code;
    } cases[] = {
        {"HOLDEND", EVENT_HOLDEND},       {"END", EVENT_END},
        {"FINISH", EVENT_FINISH},         {"ALLCLEAR", EVENT_ALLCLEAR},
        {"SCENECHANGE 290, 0, 294", 57},  {"NEXTSCENE 290, 0, 294", 58},
        {"WAIT 271", EVENT_WAIT},         {"WAIT 272", EVENT_WAIT},
        {"WAIT 273, 279, 10", EVENT_WAIT}, {"WAIT 274", EVENT_WAIT},
        {"WAIT 275", EVENT_WAIT},         {"WAIT 266, 0", EVENT_WAIT},
    };
    for (const auto& k : cases) {
        for (int phase : {GMMGR_PHASE_PLAY, GMMGR_PHASE_ENDING}) {
            SCOPED_TRACE(testing::Message() << k.stop << " phase " << phase);
            const int s = Script(EvBody(std::string("SCENEINIT 0\nHOLDSTART\nSETVAR 0, 1\n") + k.stop +
                                        "\nSETVAR 1, 1\nHOLDEND\nEND\n"),
                                 false);
            ASSERT_EQ(1, evt->SetEventTable(0, s));
            game->m_Phase = phase;
            log.calls.clear();
            EXPECT_EQ(1, EvtMgr_EventSkip());
            EXPECT_EQ(1, Main().var[0]);
            EXPECT_EQ(-99, Main().var[1]);
            ASSERT_NE(nullptr, Main().record);
            EXPECT_EQ(k.code, Main().record->code);
            EXPECT_EQ((std::vector<std::string>{"SkipEnded " + std::to_string(phase == GMMGR_PHASE_ENDING)}),
                      log.calls);
        }
    }
}

// Waits that finish at once when skipping make a loop in a hold section spin: the skip
// stops when it comes back to the LOOP it passed, and the attack lock it finds running
// is released.
TEST_F(EvtSceneTest, TheSkipStopsAtALoopItHasPassedAndReleasesTheAttackLock)
{
    IzErrorCapture capture(IZ_ERROR_OUTPUT_LEVEL_LOG);
    new CEnemyMgr(frame.ModeTask());
    const int s = Script(EvBody("SCENEINIT 0\nHOLDSTART\nLOOP\nWAIT 269, 30, 1\nSETVAR 0, 1\nWAIT 270, 9\n"
                                "LOOPEND\nHOLDEND\nEND\n"));
    ASSERT_EQ(1, evt->SetEventTable(0, s));
    frame.Frame();
    EnemyMgr_AttackLock();
    Main().attackLockTimer = 50.0f;
    ASSERT_EQ(1, EvtMgr_EventSkip());
    EXPECT_EQ(EVENT_LOOP, Main().record->code);
    EXPECT_EQ(1, Main().var[0]);
    EXPECT_EQ(EVTMGR_TIMER_OFF, Main().attackLockTimer);
    EXPECT_EQ(0, pEnemyMgr->m_bAttackLock);
    EXPECT_EQ(std::string::npos, capture.Take().find("too many records"));
    // Skipped again from there: once round and back to the same LOOP.
    Main().var[0] = EVTMGR_VAR_UNSET;
    ASSERT_EQ(1, EvtMgr_EventSkip());
    EXPECT_EQ(EVENT_LOOP, Main().record->code);
    EXPECT_EQ(1, Main().var[0]);
}

// The fades' timer: a from-fade ends when its time would go below 0 (one of 0 frames
// in the frame it starts, never drawn); a to-fade stays at full colour; while skipping
// a from-fade is off at once and a to-fade at full colour at once; FADEOFF ends any.
TEST_F(EvtSceneTest, FadesRunOutByKindAndTakeTheirSkippingForms)
{
    struct {
        const char* record;
        int kind;
        unsigned skipping;
        int frames;
        int fadeAfter;
        float leftAfter;
    } cases[] = {
        {"WHITEIN 4", EVTFADE_FROM_WHITE, 0, 4, 1, 0.0f}, {"WHITEIN 4", EVTFADE_FROM_WHITE, 0, 5, 0, 0.0f},
        {"BLACKIN 0", EVTFADE_FROM_BLACK, 0, 1, 0, 0.0f}, {"WHITEOUT 4", EVTFADE_TO_WHITE, 0, 30, 1, 0.0f},
        {"BLACKOUT 6", EVTFADE_TO_BLACK, 0, 2, 1, 4.0f},  {"BLACKIN 6", EVTFADE_FROM_BLACK, 1, 0, 0, 6.0f},
        {"WHITEOUT 6", EVTFADE_TO_WHITE, 1, 0, 1, 0.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.record << (k.skipping ? " skipping" : ""));
        const int s = Script(std::string(k.record) + "\nEND\n", false);
        const EventRecord* r = scripts.Record(s, 0);
        Main().record = r;
        evt->m_Fade = 0;
        ASSERT_EQ(1, (evt->*CEvtMgr::Handler(r->code))(r->count, r->Args(), k.skipping));
        EXPECT_EQ(k.kind, evt->m_FadeKind);
        EXPECT_EQ(float(r->Args()[0]), evt->m_FadeDuration);
        Main().record = nullptr;
        Frames(k.frames);
        EXPECT_EQ(k.fadeAfter, evt->m_Fade);
        EXPECT_EQ(k.leftAfter, evt->m_FadeLeft);
    }
    const int off = Script("FADEOFF\nEND\n", false);
    Main().record = scripts.Record(off, 0);
    frame.Frame();
    EXPECT_EQ(0, evt->m_Fade);
}

} // namespace
