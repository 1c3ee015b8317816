// The warning, logo, rating and I/O error screens under the game's own mode
// controller, on a manual clock with a frame step of 2, over bank 67's generated
// scenes and crop tables loaded by the data manager when the test says so: nothing
// counts before the bank is in, the warning ends after 600 frame units and the logo
// and rating at their animation's end frame, each with the table's walk; markers,
// credit display, back colour and the bank's release per screen; the I/O error
// screen's animation by error number and screen ratio; the boot sequences by region
// and markers.
#include <gtest/gtest.h>

#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/ui/UiGameHost.h"
#include "game/screen/SpriteScreen.h"
#include "game/screen/WarnDisp.h"
#include "graphics/HySystem.h"
#include "platform/PlSystem.h"
#include "system/varn/iz_arcadeserver.h"
#include "system/iz_timer.h"
#include "task/MlTask.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/TempDir.h"
#include "tests/game/screen/ModeScreenRig.h"
#include "tools/contentkit/content/CkLogo.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

#include <vector>

namespace {

class BootScreensTest : public ModeScreenRig {
protected:
    void SetUp() override
    {
        ModeScreenRig::SetUp();
        g_JvsErrNo = 0;
    }
    void TearDown() override
    {
        ModeScreenRig::TearDown();
        g_JvsErrNo = 0;
    }
};

TEST_F(BootScreensTest, EachScreenWaitsForItsBankThenEndsOnItsOwnMeasure)
{
    struct {
        int mode;
        int frames; // from the bank's arrival to the request; 0: never
        int next;
        float timer; // the warning's timer at the request
    } cases[] = {
        // Timer 0, 2, ..., 602 in Main: the 302nd frame is the first above 600.
        {MAINMODE_WARNING, 302, MAINMODE_LOGO, 602.0f},
        // The animation moves 2 a draw: frame 60 after 30 draws, seen by the next Main.
        {MAINMODE_LOGO, 31, MAINMODE_ADVER, 0.0f},
        {MAINMODE_RATING_AD, 31, MAINMODE_TUTORIAL, 0.0f},
        {MAINMODE_RATING_GO, 31, MAINMODE_RANKING, 0.0f},
        {MAINMODE_JVS_ERR, 0, 0, 0.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode);
        PlRemoveFile(MODECTRL_WARNING_MARKER);
        PlRemoveFile(MODECTRL_LOGO_MARKER);
        Enter(k.mode);
        MlTask* screen = ctrl->m_pModeTask;
        // Without its bank the screen stands still: no sprite, no time, no request.
        for (int i = 0; i < 400; ++i)
            Frame();
        EXPECT_FALSE(Ready(screen));
        EXPECT_FALSE(ctrl->m_ReqChange);
        if (k.mode == MAINMODE_WARNING || k.mode == MAINMODE_JVS_ERR) {
            EXPECT_EQ(0.0f, static_cast<CWarnDisp*>(screen)->m_Timer);
        }
        ASSERT_GT(JobMgr_GetNumQueuedJob(), 0) << "bank 67 was asked for";
        banks.Steps();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(67));
        EXPECT_EQ(k.frames, FramesUntilRequest(2000));
        EXPECT_TRUE(Ready(screen));
        if (k.frames) {
            EXPECT_EQ(k.next, ctrl->m_NextMode);
        }
        if (k.mode == MAINMODE_WARNING) {
            EXPECT_EQ(k.timer, static_cast<CWarnDisp*>(screen)->m_Timer - 2.0f);
        }
        // Once over it keeps asking until the change takes it away.
        if (k.frames) {
            ctrl->m_ReqChange = 0;
            tasks->ExecMain();
            EXPECT_EQ(1, ctrl->m_ReqChange);
        }
        // Leave through the controller: its kill frame frees the mode's banks.
        ctrl->SetNextMode(MAINMODE_ADVER);
        while (ctrl->m_ReqChange)
            Frame();
        banks.Steps();
    }
}

TEST_F(BootScreensTest, MarkersBackColourAndCreditDisplayFollowTheScreen)
{
    struct {
        int mode;
        int warningMarker, logoMarker;
        float backRed; // a red back colour stays unless the screen sets black
        int panelWhileShown;
    } cases[] = {
        {MAINMODE_WARNING, 1, 0, 1.0f, 1},
        {MAINMODE_LOGO, 0, 1, 0.0f, 0},
        {MAINMODE_RATING_AD, 0, 1, 0.0f, 0},
        {MAINMODE_RATING_GO, 0, 1, 0.0f, 0},
        {MAINMODE_JVS_ERR, 0, 0, 1.0f, 1},
    };
    ASSERT_NE(nullptr, pCreditMgr);
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode);
        PlRemoveFile(MODECTRL_WARNING_MARKER);
        PlRemoveFile(MODECTRL_LOGO_MARKER);
        ctrl->SetNextMode(MAINMODE_ADVER);
        while (ctrl->m_ReqChange)
            Frame();
        ctrl->SetNextMode(k.mode);
        Frame(); // the kill frame clears to black
        const KfColorNNGL red = {1.0f, 0.0f, 0.0f, 1.0f};
        HySystemSetBackColor(&red);
        Frame();
        ASSERT_EQ(k.mode, GetMainMode());
        // From construction, before the bank is in.
        EXPECT_EQ(k.warningMarker, IsWarningModeDone());
        EXPECT_EQ(k.logoMarker, IsLogoModeDone());
        EXPECT_EQ(k.backRed, HySystemGetBackColor().r);
        EXPECT_EQ(1, pCreditMgr->m_PanelOn) << "the second form waits for the sprite";
        banks.Steps();
        Frame();
        EXPECT_EQ(k.panelWhileShown, pCreditMgr->m_PanelOn);
        ctrl->SetNextMode(MAINMODE_ADVER);
        Frame();
        EXPECT_EQ(1, pCreditMgr->m_PanelOn) << "back to normal once the screen is gone";
        Frame();
    }
}

TEST_F(BootScreensTest, LogoAndRatingGiveTheirBankBackTheWarningAndErrorScreensKeepIt)
{
    struct {
        int mode;
        int freed;
    } cases[] = {
        {MAINMODE_WARNING, 0},
        {MAINMODE_LOGO, 1},
        {MAINMODE_RATING_AD, 1},
        {MAINMODE_RATING_GO, 1},
        {MAINMODE_JVS_ERR, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode);
        Enter(k.mode);
        banks.Steps();
        Frame();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(67));
        // Killed on its own, without the controller's release of the mode's banks.
        ctrl->m_pModeTask->Kill();
        ctrl->m_pModeTask = nullptr;
        tasks->ExecCleanUp();
        banks.Steps();
        EXPECT_EQ(1 - k.freed, DataMgr_IsLoadDataBank(67));
        if (!k.freed) {
            g_pJobMgr->ReqFreeDataBank(67, 0);
            banks.Steps();
        }
        ASSERT_EQ(0, DataMgr_IsLoadDataBank(67));
    }
}

TEST_F(BootScreensTest, SpriteScreensPlayTheirSceneInTheBankOfTheScreenRatio)
{
    struct {
        unsigned width, height;
        int mode;
        int errorNo;
        int bank;
    } cases[] = {
        {640, 480, MAINMODE_WARNING, 0, 1},
        {1280, 768, MAINMODE_WARNING, 0, 0},
        {640, 480, MAINMODE_LOGO, 0, 1},
        {1280, 768, MAINMODE_RATING_AD, 0, 0},
        {1024, 768, MAINMODE_RATING_GO, 0, 1},
        // The I/O error screen: its number picks 0-3, 4 more unless 5:3.
        {1280, 768, MAINMODE_JVS_ERR, 0, 0},
        {1280, 768, MAINMODE_JVS_ERR, 1, 1},
        {1280, 768, MAINMODE_JVS_ERR, 2, 2},
        {1280, 768, MAINMODE_JVS_ERR, 3, 3},
        {1280, 768, MAINMODE_JVS_ERR, -1, 3},
        {640, 480, MAINMODE_JVS_ERR, 0, 4},
        {640, 480, MAINMODE_JVS_ERR, 2, 6},
        {1024, 768, MAINMODE_JVS_ERR, 7, 7},
        {1360, 768, MAINMODE_JVS_ERR, 100, 7},
    };
    autoLoad = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " " << k.width << "x" << k.height << " error "
                                        << k.errorNo);
        Reconfigure(k.width, k.height);
        g_JvsErrNo = k.errorNo;
        Enter(k.mode);
        Frame();
        MlTask* screen = ctrl->m_pModeTask;
        ASSERT_TRUE(Ready(screen));
        const CCsPlayer& player = k.mode == MAINMODE_WARNING || k.mode == MAINMODE_JVS_ERR
                                      ? static_cast<CWarnDisp*>(screen)->m_Player
                                      : static_cast<CSpriteScreen*>(screen)->m_Player;
        EXPECT_EQ(k.bank, player.GetAnimBankNo());
        EXPECT_EQ(CK_SCENE_FRAMES, player.GetEndFrame());
        EXPECT_NE(0.0f, player.GetFrame()) << "the animation runs";
    }
}

TEST_F(BootScreensTest, TheIoErrorScreenNeverLeavesItsMode)
{
    autoLoad = true;
    Enter(MAINMODE_JVS_ERR);
    EXPECT_EQ(0, FramesUntilRequest(3000));
    EXPECT_EQ(MAINMODE_JVS_ERR, GetMainMode());
    EXPECT_GT(static_cast<CWarnDisp*>(ctrl->m_pModeTask)->m_Timer, 5000.0f);
}

TEST_F(BootScreensTest, BootSequenceByRegionAndMarkers)
{
    struct {
        int region;
        bool warning, logo;
        bool ratingFirst; // a game's end in region 1 shows a rating screen before
        std::vector<int> modes;
    } cases[] = {
        {0, false, false, false, {MAINMODE_WARNING, MAINMODE_LOGO, MAINMODE_ADVER}},
        {1, false, false, false, {MAINMODE_LOGO, MAINMODE_ADVER}},
        {2, false, false, false, {MAINMODE_LOGO, MAINMODE_ADVER}},
        // Started again after the first boot: straight to the attract loop.
        {0, true, true, false, {MAINMODE_ADVER}},
        {1, true, true, false, {MAINMODE_ADVER}},
        // Only the warning shown (the program stopped during the logo).
        {0, true, false, false, {MAINMODE_LOGO, MAINMODE_ADVER}},
        {1, false, false, true, {MAINMODE_ADVER}},
    };
    autoLoad = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "region " << k.region << " warning " << k.warning << " logo " << k.logo
                                        << " rating first " << k.ratingFirst);
        SetRegion(k.region);
        PlRemoveFile(MODECTRL_WARNING_MARKER);
        PlRemoveFile(MODECTRL_LOGO_MARKER);
        if (k.warning) {
            ASSERT_EQ(1, PlCreateMarkerFile(MODECTRL_WARNING_MARKER));
        }
        if (k.logo) {
            ASSERT_EQ(1, PlCreateMarkerFile(MODECTRL_LOGO_MARKER));
        }
        if (k.ratingFirst) {
            Enter(MAINMODE_RATING_GO);
            Frame();
        }
        // As the power-on leaves mode 0.
        ctrl->SetMode(MAINMODE_JVS_CON);
        ctrl->SetNextMode(ModeCtrl_WalkNextMode(MAINMODE_JVS_CON));
        std::vector<int> seen;
        for (int frame = 0; frame < 2000 && (seen.empty() || seen.back() != MAINMODE_ADVER); ++frame) {
            Frame();
            if (!ctrl->m_ReqChange && (seen.empty() || seen.back() != GetMainMode()) && ctrl->m_pModeTask)
                seen.push_back(GetMainMode());
        }
        EXPECT_EQ(k.modes, seen);
        ctrl->SetNextMode(MAINMODE_TITLE);
        Frame();
        Frame();
    }
}

TEST_F(BootScreensTest, ABankThatWillNotComeEndsTheScreenAsItsTimeWould)
{
    struct {
        int mode;
        int next; // 0: the screen never leaves its mode
        int ownTime; // frames the screen lasts with its bank
        const char* log;
    } cases[] = {
        {MAINMODE_WARNING, MAINMODE_LOGO, 302, "warning: data bank 67 did not load"},
        {MAINMODE_LOGO, MAINMODE_ADVER, 31, "logo: data bank 67 did not load"},
        {MAINMODE_RATING_AD, MAINMODE_TUTORIAL, 31, "rating: data bank 67 did not load"},
        {MAINMODE_RATING_GO, MAINMODE_RANKING, 31, "rating: data bank 67 did not load"},
        {MAINMODE_JVS_ERR, 0, 0, "data bank 67 did not load"},
    };
    IzErrorCapture printed;
    for (bool missing : {true, false}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << k.mode << (missing ? " missing" : " damaged"));
            PlRemoveFile(MODECTRL_WARNING_MARKER);
            PlRemoveFile(MODECTRL_LOGO_MARKER);
            if (missing)
                banks.Remove(CK_LOGO_BANK);
            else
                banks.WriteDamaged(CK_LOGO_BANK, {LogoSprites()});
            Enter(k.mode);
            MlTask* screen = ctrl->m_pModeTask;
            printed.Take();
            // On its way the bank is waited for as ever.
            Frame();
            EXPECT_FALSE(ctrl->m_ReqChange);
            banks.Steps();
            ASSERT_EQ(1, DataMgr_IsLoadFailed(CK_LOGO_BANK));
            if (k.next) {
                EXPECT_EQ(1, FramesUntilRequest(k.ownTime));
                EXPECT_EQ(k.next, ctrl->m_NextMode);
                // Asked again every frame, as after its time, until the change comes.
                for (int i = 0; i < 3; ++i) {
                    ctrl->m_ReqChange = 0;
                    tasks->ExecPre();
                    tasks->ExecMain();
                    EXPECT_EQ(1, ctrl->m_ReqChange);
                }
            } else {
                EXPECT_EQ(0, FramesUntilRequest(400));
            }
            EXPECT_FALSE(Ready(screen)) << "nothing to show";
            const std::string lines = printed.Take();
            EXPECT_EQ(1, IzErrorCapture::Count(lines, k.log)) << lines;
            EXPECT_EQ(1, IzErrorCapture::Count(lines, "data bank 67 did not load")) << "once: " << lines;
            ctrl->SetNextMode(MAINMODE_ADVER);
            while (ctrl->m_ReqChange)
                Frame();
            banks.Steps();
        }
    }
    // An intact file again: the next screen waits for it and shows it.
    banks.Write(CK_LOGO_BANK, {LogoSprites()});
    Enter(MAINMODE_LOGO);
    banks.Steps();
    EXPECT_EQ(31, FramesUntilRequest(2000));
    EXPECT_TRUE(Ready(ctrl->m_pModeTask));
}

} // namespace
