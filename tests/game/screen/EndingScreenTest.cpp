// The ending screen over the event manager with the program's own extra scripts and a
// game manager in its ending state that is never stepped: the scripts stopped and the
// ending started at once, the screen ready at once, message 10 and the end in the frame
// the script's finish is seen (also when it is set in the frame of construction), and
// a screen without an event manager that waits.
#include <gtest/gtest.h>

#include "game/screen/EndingScreen.h"
#include "game/stage/events/EvtMgr.h"
#include "tests/fixtures/BankPictures.h"
#include "tests/game/screen/GameOverKit.h"
#include "tools/contentkit/content/CkEnding.h"

namespace {

class EndingScreenTest : public GameOverRig {
protected:
    void SetUp() override
    {
        GameOverRig::SetUp();
        game->m_Phase = GMMGR_PHASE_ENDING;
        Ending_Finish_flag = 1;
    }
    void TearDown() override
    {
        Ending_Finish_flag = 0;
        GameOverRig::TearDown();
    }
    void WithEvents()
    {
        events = new CEvtMgr(frame.ModeTask());
        ASSERT_EQ(events, pEvtMgr);
    }
    bool HeardEndingDone() const { return game->m_Phase == GMMGR_PHASE_PLRANK_INIT; }

    CEvtMgr* events = nullptr;
};

TEST_F(EndingScreenTest, TheEndingScriptRunsAndItsFinishEndsTheScreenInOneFrame)
{
    WithEvents();
    EvtMgr_SetEventTable(0, 0);
    ASSERT_NE(nullptr, events->m_pCurrent->record);
    screen = New_Ending(frame.ModeTask());
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(0, Ending_Finish_flag);
    EXPECT_TRUE(static_cast<CEndingScreen*>(screen)->IsReady());
    const EventRecord* stage = events->m_pCurrent->record;
    EXPECT_EQ(0, events->m_pCurrent->mode) << "running";
    // The script's banks as the kit writes them, loaded by the job queue as the game
    // runs it each frame.
    for (const CkBank& bank : {CkEndingRoomBank(), CkEndingSpriteBank()})
        frame.data.Write(bank.number, CkBankLists(WithoutPictures(bank), bank.number));
    int frames = 0;
    while (screen && frames < 2000) {
        if (JobMgr_GetNumQueuedJob() > 0)
            Load();
        Tick();
        ++frames;
        if (frames == 1) {
            EXPECT_NE(stage, events->m_pCurrent->record) << "the stage's script stopped";
            EXPECT_EQ(EVENT_KIND_ENDING, events->m_pCurrent->kind) << "the ending script runs";
        }
        // The screen sees the flag in the frame the script set it (the event manager
        // runs before it) and goes with its message.
        EXPECT_EQ(screen == nullptr, HeardEndingDone()) << frames;
    }
    EXPECT_EQ(nullptr, screen);
    EXPECT_NEAR(600, frames, 3) << "the stand-in ending lasts ten seconds once its banks are in";
    EXPECT_EQ(1, Ending_Finish_flag);
}

TEST_F(EndingScreenTest, AScriptThatEndsAtOnceEndsTheScreenInItsFirstFrame)
{
    WithEvents();
    screen = New_Ending(frame.ModeTask());
    ASSERT_NE(nullptr, screen);
    Ending_Finish_flag = 1;
    Tick();
    EXPECT_EQ(nullptr, screen);
    EXPECT_TRUE(HeardEndingDone());
}

TEST_F(EndingScreenTest, WhilePausedTheFinishWaitsForThePauseToEnd)
{
    WithEvents();
    screen = New_Ending(frame.ModeTask());
    ASSERT_NE(nullptr, screen);
    Ending_Finish_flag = 1;
    frame.SetPause(2);
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_NE(nullptr, screen);
    EXPECT_FALSE(HeardEndingDone());
    frame.SetPause(0);
    Tick();
    EXPECT_EQ(nullptr, screen);
    EXPECT_TRUE(HeardEndingDone());
}

TEST_F(EndingScreenTest, WithoutAnEventManagerTheScreenWaits)
{
    EXPECT_EQ(nullptr, New_Ending(nullptr));
    screen = New_Ending(frame.ModeTask());
    ASSERT_NE(nullptr, screen);
    for (int i = 0; i < 1000; ++i)
        Tick();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(GMMGR_PHASE_ENDING, game->m_Phase);
}

} // namespace
