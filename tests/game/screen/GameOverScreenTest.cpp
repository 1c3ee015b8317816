// The game-over screens on the test's frame step (1 unless said), over their banks as
// the tree writes them (pictures left out), loaded through the job queue when the test
// says so: which screen New_GameOver makes, the 3-D scene's phases from loading to its
// message, who joined choosing the camera, the figures drawn and the falls, the
// subtitle slot, the reload and flush when the camera passes frame 300, message 7 held
// until job flag 0 is set, a pause, and the 2-D screen's timing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/ArAdxPort.h"
#include "audio/ArSystem.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyModel.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/game/screen/GameOverKit.h"

namespace {

class GameOverScreenTest : public GameOverRig {
protected:
    CGameOver* Open3D(int joined)
    {
        Joined(joined);
        screen = New_GameOver(frame.ModeTask());
        auto* s = dynamic_cast<CGameOver*>(screen);
        EXPECT_NE(nullptr, s);
        return s;
    }
    CGameOver* Scene() const { return static_cast<CGameOver*>(screen); }
    // Frames until the scene falls (or stops being there).
    void UntilFalling(int limit = 5000)
    {
        for (int i = 0; i < limit && screen && Scene()->m_Phase != GAMEOVER_PHASE_FALLING; ++i)
            Tick();
    }
    void UntilTimer(float t, int limit = 5000)
    {
        for (int i = 0; i < limit && screen && Scene()->m_Timer < t; ++i)
            Tick();
    }
};

TEST_F(GameOverScreenTest, APlayerInTheGameGetsThe2DScreenOtherwiseTheScene)
{
    EXPECT_EQ(nullptr, New_GameOver(nullptr));
    ASSERT_EQ(nullptr, pPlayerMgr);
    MlTask* none = New_GameOver(frame.ModeTask());
    EXPECT_NE(nullptr, dynamic_cast<CGameOver*>(none)) << "no player manager";
    none->Kill();
    Tick();
    Joined(1);
    MlTask* joined = New_GameOver(frame.ModeTask());
    EXPECT_NE(nullptr, dynamic_cast<CGameOver*>(joined)) << "joined, no longer in the game";
    joined->Kill();
    Tick();
    pPlayerMgr->m_pPlayer[1]->m_State = PLSTATE_CHARAINIT;
    Frames(2);
    ASSERT_NE(-1, pPlayerMgr->GetNowPlayer(0));
    screen = New_GameOver(frame.ModeTask());
    EXPECT_NE(nullptr, dynamic_cast<CTinyGameOver*>(screen));
}

// Loading (camera placed) -> walking behind the following camera -> falling -> message
// 7 and the end, 600 units into the fall.
TEST_F(GameOverScreenTest, TheSceneWalksFallsAndEndsOnItsTimeline)
{
    pCheckPointMgr->PassCheckPoint(0);
    pCheckPointMgr->SetSubPointCount(1);
    CGameOver* s = Open3D(3);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(GAMEOVER_PHASE_LOADING, s->m_Phase);
    Tick();
    EXPECT_FALSE(s->IsReady());
    HyCamera* camera = CamMgr_GetCameraPtr(5);
    ASSERT_NE(nullptr, camera);
    EXPECT_FLOAT_EQ(125.0f, s->m_CamPos.y);
    EXPECT_FLOAT_EQ(38.5f, s->m_CamPos.z) << "nothing walks yet: distance 0";

    Load();
    Tick();
    ASSERT_TRUE(s->IsReady());
    EXPECT_EQ(GAMEOVER_PHASE_WALKING, s->m_Phase);
    ASSERT_NE(nullptr, s->m_pCharaA->m_pModel);
    ASSERT_NE(nullptr, s->m_pCharaB->m_pHair) << "player 2's figure wears its hair";
    EXPECT_EQ(DataMgr_GetMotion(211, 10), s->m_pCharaA->m_pMotion);
    EXPECT_EQ(DataMgr_GetMotion(213, 25), s->m_pCharaB->m_pMotion);
    EXPECT_EQ(DataMgr_GetCameraMotion(60, GAMEOVER_CAMERA_BOTH), s->m_pCamMotion);
    EXPECT_EQ(0.0f, s->m_TextSprite.GetSpeed()) << "the text waits for the fall";
    const int walkFrames = [&] {
        int n = 0;
        while (screen && s->m_Phase == GAMEOVER_PHASE_WALKING && n < 2000) {
            // The figures are placed beside where the walker was at the frame's start.
            const KfVectorNNGL at = s->m_WalkPos;
            Tick();
            ++n;
            EXPECT_NEAR(at.x + 5.0f, s->m_pCharaA->m_Pos.x, 1e-4);
            EXPECT_NEAR(at.z - 0.8f, s->m_pCharaB->m_Pos.z, 1e-4);
        }
        return n;
    }();
    // About 15 units at 0.16 a frame.
    EXPECT_GT(walkFrames, 60);
    EXPECT_LT(walkFrames, 120);
    EXPECT_FALSE(s->m_pRoute->m_Walking);
    EXPECT_EQ(1, s->m_pRoute->m_Fade);
    EXPECT_EQ(DataMgr_GetMotion(211, 12), s->m_pCharaA->m_pMotion);
    EXPECT_EQ(DataMgr_GetMotion(213, 27), s->m_pCharaB->m_pMotion);
    EXPECT_EQ(GAMEOVEROBJ_FALL_TURN_SPEED, s->m_pCharaB->m_TurnSpeed);
    EXPECT_EQ(0, s->m_pCharaA->m_Loop);
    ArServerExecute();
    EXPECT_NE(ADXT_STAT_STOP, ArAdxStatusGet(0)) << "the music plays";

    UntilTimer(100.0f);
    EXPECT_EQ(0.0f, s->m_TextSprite.GetSpeed());
    EXPECT_EQ(0, pSubTitleMgr->m_text[0].active);
    Tick();
    EXPECT_EQ(1.0f, s->m_TextSprite.GetSpeed());
    const CSubTitleMgr::TEXT_BUF& line = pSubTitleMgr->m_text[0];
    EXPECT_EQ(1, line.active);
    EXPECT_EQ(GAMEOVER_SUBTITLE, line.textNo);
    EXPECT_EQ(GAMEOVER_VOICE, line.voice);
    EXPECT_FLOAT_EQ(360.0f, line.time);
    EXPECT_EQ(pSubTitleMgr->m_font[1], line.font);

    UntilTimer(540.0f);
    EXPECT_EQ(0, s->m_Closing);
    Tick();
    EXPECT_EQ(1, s->m_Closing);
    EXPECT_EQ(5, s->m_TextSprite.GetAnimBankNo()) << "the closing bank of 4:3 screens";
    UntilTimer(600.0f);
    EXPECT_FALSE(HeardGameOverDone());
    ASSERT_NE(nullptr, screen);
    Tick();
    EXPECT_TRUE(HeardGameOverDone());
    EXPECT_EQ(nullptr, screen) << "gone in the frame of its message";
}

TEST_F(GameOverScreenTest, WhoJoinedPicksCameraFiguresAndFalls)
{
    struct Case {
        int joined, camera, drawA, drawB, fallB;
    };
    const Case cases[] = {
        {1, GAMEOVER_CAMERA_P1, 1, 0, 27},
        {2, GAMEOVER_CAMERA_P2, 0, 1, 28},
        {3, GAMEOVER_CAMERA_BOTH, 1, 1, 27},
        {0, GAMEOVER_CAMERA_BOTH, 1, 1, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined);
        CGameOver* s = Open3D(c.joined);
        ASSERT_NE(nullptr, s);
        Load();
        Tick();
        UntilFalling();
        ASSERT_EQ(GAMEOVER_PHASE_FALLING, s->m_Phase);
        EXPECT_EQ(DataMgr_GetCameraMotion(60, c.camera), s->m_pCamMotion);
        EXPECT_EQ(c.drawA, s->m_pCharaA->m_Draw);
        EXPECT_EQ(c.drawB, s->m_pCharaB->m_Draw);
        EXPECT_EQ(DataMgr_GetMotion(213, c.fallB), s->m_pCharaB->m_pMotion);
        EXPECT_EQ(DataMgr_GetMotion(213, c.fallB == 28 ? 29 : 30), s->m_pCharaB->m_pMotion2);
        screen->Kill();
        Tick();
        screen = nullptr;
    }
}

TEST_F(GameOverScreenTest, TheSubtitleTakesTheFirstFreeSlot)
{
    CGameOver* s = Open3D(1);
    ASSERT_NE(nullptr, s);
    pSubTitleMgr->m_text[0].active = 1;
    pSubTitleMgr->m_text[0].time = 10000.0f;
    pSubTitleMgr->m_text[1].active = 1;
    pSubTitleMgr->m_text[1].time = 10000.0f;
    Load();
    Tick();
    UntilFalling();
    UntilTimer(101.0f);
    EXPECT_EQ(GAMEOVER_SUBTITLE, pSubTitleMgr->m_text[2].textNo);
    EXPECT_EQ(1, pSubTitleMgr->m_text[2].active);
    EXPECT_FLOAT_EQ(GAMEOVER_SUBTITLE_DELAY, pSubTitleMgr->m_text[2].delay);
    EXPECT_EQ(0, pSubTitleMgr->m_text[3].active);
}

// The queue runs empty (here a load the test queued) the frame the camera motion
// passes frame 300, flag 0 left set; the message waits for flag 0 however long.
TEST_F(GameOverScreenTest, TheBanksComeInAtCameraFrame300AndTheMessageWaitsForThem)
{
    CGameOver* s = Open3D(1);
    ASSERT_NE(nullptr, s);
    Load();
    Tick();
    UntilFalling();
    ASSERT_EQ(0, JobMgr_GetNumQueuedJob());
    frame.data.Write(70, {{CkEmptyItem()}});
    frame.data.Load(70);
    while (screen && s->m_pCamMotion->GetFrame() <= GAMEOVER_RELOAD_FRAME) {
        EXPECT_EQ(0, s->m_BanksReloaded);
        EXPECT_EQ(1, JobMgr_GetNumQueuedJob());
        Tick();
    }
    EXPECT_EQ(1, s->m_BanksReloaded);
    EXPECT_EQ(0, JobMgr_GetNumQueuedJob()) << "flushed";
    EXPECT_EQ(1, DataMgr_IsLoadDataBank(70));
    EXPECT_EQ(1, g_pJobMgr->GetFlag());
    EXPECT_NEAR(300.0f, s->m_Timer, 1.5f) << "the motion and the fall start together";

    UntilTimer(590.0f);
    g_pJobMgr->SetFlag(0, 0);
    for (int i = 0; i < 100; ++i)
        Tick();
    ASSERT_NE(nullptr, screen);
    EXPECT_FALSE(HeardGameOverDone());
    g_pJobMgr->SetFlag(0, 1);
    Tick();
    EXPECT_TRUE(HeardGameOverDone());
    EXPECT_EQ(nullptr, screen);
}

// Message 7 outside game over changes nothing in the game manager; the screen ends.
TEST_F(GameOverScreenTest, OutsideGameOverTheMessageChangesNothingYetTheSceneEnds)
{
    game->m_Phase = GMMGR_PHASE_PLAY;
    ASSERT_NE(nullptr, Open3D(1));
    Load();
    Tick();
    UntilFalling();
    UntilTimer(700.0f);
    EXPECT_EQ(nullptr, screen);
    EXPECT_FALSE(HeardGameOverDone());
    EXPECT_EQ(GMMGR_PHASE_PLAY, game->m_Phase);
}

// Paused, neither the scene, nor its figures and route step; Draw still runs (the text
// animation is advanced there).
TEST_F(GameOverScreenTest, APauseStopsTheStepsButNotTheDrawing)
{
    pCheckPointMgr->PassCheckPoint(0);
    pCheckPointMgr->SetSubPointCount(1);
    CGameOver* s = Open3D(3);
    ASSERT_NE(nullptr, s);
    Load();
    Tick();
    for (int i = 0; i < 10; ++i)
        Tick();
    const float timer = s->m_Timer, walked = s->m_pRoute->m_Walked, motion = s->m_pCharaA->m_MotionFrame;
    frame.SetPause(1);
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(timer, s->m_Timer);
    EXPECT_EQ(walked, s->m_pRoute->m_Walked);
    EXPECT_EQ(motion, s->m_pCharaA->m_MotionFrame);
    frame.SetPause(0);
    UntilFalling();
    UntilTimer(150.0f);
    const float text = s->m_TextSprite.GetFrame();
    frame.SetPause(1);
    for (int i = 0; i < 5; ++i) {
        IzArcadeServerExecute();
        frame.Frame(true);
    }
    EXPECT_EQ(150.0f, std::floor(s->m_Timer));
    EXPECT_GT(s->m_TextSprite.GetFrame(), text) << "drawn and advanced while paused";
    frame.SetPause(0);
}

// The 2-D screen: music and banks at once when its bank is in; closing at 540, the
// message after 600 once flag 0 is set.
TEST_F(GameOverScreenTest, The2DScreenClosesAt540AndEndsAfter600)
{
    Joined(1);
    pPlayerMgr->m_pPlayer[0]->m_State = PLSTATE_CHARAINIT;
    Frames(2);
    screen = New_GameOver(frame.ModeTask());
    auto* s = dynamic_cast<CTinyGameOver*>(screen);
    ASSERT_NE(nullptr, s);
    Tick();
    EXPECT_FALSE(s->IsReady());
    Load();
    Tick();
    ASSERT_TRUE(s->IsReady());
    EXPECT_EQ(1, g_pJobMgr->GetFlag());
    ArServerExecute();
    EXPECT_NE(ADXT_STAT_STOP, ArAdxStatusGet(0));
    EXPECT_EQ(3, s->m_Sprite.GetAnimBankNo());
    while (screen && s->m_Timer <= 540.0f)
        Tick();
    EXPECT_EQ(1, s->m_Closing);
    EXPECT_EQ(5, s->m_Sprite.GetAnimBankNo());
    g_pJobMgr->SetFlag(0, 0);
    while (screen && s->m_Timer <= 650.0f)
        Tick();
    ASSERT_NE(nullptr, screen) << "waits for flag 0";
    EXPECT_FALSE(HeardGameOverDone());
    g_pJobMgr->SetFlag(0, 1);
    Tick();
    EXPECT_EQ(nullptr, screen);
    EXPECT_TRUE(HeardGameOverDone());
}

// A bank the screen waits for whose file is missing or damaged: the screen logs it
// once and ends as after its 600 units, message 7 with the resident banks back and job
// flag 0 set, well within its own time.
class GameOverWithoutBankTest : public GameOverScreenTest {
protected:
    struct Case {
        int bank;
        bool missing;
    };
    void EndsAtOnce(bool tiny, const std::vector<Case>& cases)
    {
        IzErrorCapture printed;
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << "bank " << k.bank << (k.missing ? " missing" : " damaged"));
            if (k.missing)
                frame.data.Remove(k.bank);
            else
                frame.data.WriteDamaged(k.bank, {GameOverSpriteItems()});
            ModeCtrl->m_ReqChange = 0;
            g_pJobMgr->SetFlag(0, 0);
            printed.Take();
            screen = New_GameOver(frame.ModeTask());
            ASSERT_EQ(tiny, dynamic_cast<CTinyGameOver*>(screen) != nullptr);
            Tick();
            EXPECT_NE(nullptr, screen) << "waits while the bank is on its way";
            Load();
            int frames = 0;
            while (screen && frames < 600) {
                Tick();
                ++frames;
            }
            EXPECT_EQ(1, frames);
            EXPECT_EQ(nullptr, screen);
            EXPECT_TRUE(HeardGameOverDone());
            EXPECT_EQ(1, g_pJobMgr->GetFlag()) << "the resident banks were asked back";
            const std::string lines = printed.Take();
            const std::string line = "game over: data bank " + std::to_string(k.bank) + " did not load";
            EXPECT_EQ(1, IzErrorCapture::Count(lines, line)) << lines;
            EXPECT_EQ(1, IzErrorCapture::Count(lines, "did not load")) << "once: " << lines;
            Load();
            frame.data.Write(GAMEOVER_BANK, {GameOverSpriteItems()});
            frame.data.Write(GAMEOVER_FIGURE_A_BANK,
                             CkBankLists(GameOverFigureBank(GAMEOVER_FIGURE_A_BANK), GAMEOVER_FIGURE_A_BANK));
        }
    }
};

TEST_F(GameOverWithoutBankTest, TheSceneEndsAsAfterItsTime)
{
    Joined(1);
    EndsAtOnce(false, {{GAMEOVER_BANK, false}, {GAMEOVER_FIGURE_A_BANK, true}, {GAMEOVER_CAMERA_BANK, true}});
}

TEST_F(GameOverWithoutBankTest, The2DScreenEndsAsAfterItsTime)
{
    Joined(1);
    pPlayerMgr->m_pPlayer[0]->m_State = PLSTATE_CHARAINIT;
    Frames(2);
    EndsAtOnce(true, {{GAMEOVER_BANK, true}, {GAMEOVER_BANK, false}});
}

} // namespace
