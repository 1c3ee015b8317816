// The title and the tutorial's captions on a real display of the cabinet's size (640 x
// 480 and 1280 x 768), under the game's mode controller, render environments and
// cameras, over the generated banks 67 and 181 loaded by the data manager: the frame of
// the 2-D layer read back shows the title's two labelled cells (scene 8 in the middle,
// scene 7 below it) in the animation bank of the screen ratio, and the first caption's
// cell above the middle. A cell is told from its neighbours' by its text, read against
// the atlas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/player/GunMgr.h"
#include "game/screen/BootSprite.h"
#include "game/screen/Tutorial.h"
#include "task/MlTask.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/game/screen/ScreenDisplayKit.h"
#include "tools/contentkit/CkAttract.h"
#include "tools/contentkit/CkLogo.h"
#include "tools/contentkit/CkResident.h"
#include "tools/contentkit/CkSceneTemplate.h"

namespace {

// The bank files, written once for the whole program (their atlases take a while).
const std::string& AttractLogoBytes()
{
    static const std::string bytes = CkWriteBank(CkBankLists(CkLogoBank(), CK_LOGO_BANK));
    return bytes;
}
const std::string& AttractTutorialBytes()
{
    static const std::string bytes = CkWriteBank(CkBankLists(CkTutorialBank(), CK_TUTORIAL_BANK));
    return bytes;
}

class AttractScreensDisplay : public ScreenDisplayTest {
protected:
    void SetUp() override
    {
        OpenDisplay();
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
        clock.AdvanceMicro(5 * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
        banks.WriteBytes(CK_LOGO_BANK, AttractLogoBytes());
        banks.WriteBytes(CK_TUTORIAL_BANK, AttractTutorialBytes());
        // The title's effect bank without an effect: the sprites are what is read here.
        banks.Write(CK_TITLE_BANK, {{CkEmptyItem()}});
        tasks = new MlTaskSystem;
        ctrl = new CModeCtrl(tasks, MainModeInitFuncTbl, 0);
        ctrl->m_pModeTask->Kill();
        ctrl->m_pModeTask = nullptr;
    }
    void TearDown() override
    {
        DeleteMainMode();
        delete tasks;
        demorecbuf[TUTORIAL_DEMO_ROW] = GunDemoRecord{};
        FrameRateMgr_Finish();
        CloseDisplay();
    }
    void Logic()
    {
        tasks->ExecPre();
        tasks->ExecMain();
        tasks->ExecDraw();
        tasks->ExecPost();
        tasks->ExecCleanUp();
        clock.AdvanceMicro(5 * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
    }
    // Enters the mode, loads its banks and runs frames until `shown` holds; the frame
    // read back, top row first, RGB.
    template <class Shown> std::vector<uint8_t> ShowMode(int mode, Shown shown)
    {
        ctrl->SetNextMode(mode);
        while (ctrl->m_ReqChange)
            Logic();
        // Textures go up through the texture server, which the flush runs.
        g_pJobMgr->Flush();
        for (int i = 0; i < 20 && !shown(); ++i) {
            ClearFrame();
            Logic();
            // Frames not read back leave their queues behind: a fresh frame each time.
            HySystemEndFrame();
            HySystemBeginFrame();
        }
        EXPECT_TRUE(shown());
        ClearFrame();
        Logic();
        return ReadBack(BOOTSCREEN_ENV);
    }
    // Ink mismatches of a magnified cell whose top-left corner is (left, top).
    static int Mismatches(const std::vector<uint8_t>& frame, unsigned width, int left, int top, const CkPicture& atlas,
                          const CkPictureLayout& layout, int crop, CkRgba paper)
    {
        return LabelInkMismatches(frame, width, float(left), float(top), CK_LOGO_MAGNIFY, atlas,
                                  CkCellArea(layout, uint32_t(crop)), paper);
    }

    MlTaskSystem* tasks = nullptr;
    CModeCtrl* ctrl = nullptr;
};

TEST_P(AttractScreensDisplay, TitleShowsBothLabelledCellsInTheBankOfTheRatio)
{
    const ScreenDisplaySize s = GetParam();
    const int bank = s.width == 1280 ? 0 : 3;
    const std::vector<uint8_t> frame =
        ShowMode(MAINMODE_TITLE, [&] { return ctrl->m_pModeTask && (ctrl->m_pModeTask->GetFlags() & BOOTSCREEN_READY); });
    const CkPictureLayout layout = CkLogoAtlasLayout(10);
    const CkPicture atlas = CkLogoAtlas(CK_LOGO_TEXTURE_LANGUAGE0);
    const int cellW = int(layout.cellWidth * CK_LOGO_MAGNIFY), cellH = int(layout.cellHeight * CK_LOGO_MAGNIFY);
    const int left = int(s.width) / 2 - cellW / 2;
    struct {
        int scene;
        float drop;
    } cases[] = {{8, 0.0f}, {7, CK_LOGO_TITLE_DROP}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << k.scene << " at " << s.width << "x" << s.height);
        const int top = int(float(s.height) / 2.0f * (1.0f + 2.0f * k.drop)) - cellH / 2;
        const CkRgba paper = CkLogoColour(k.scene, CK_LOGO_TEXTURE_LANGUAGE0);
        const int own = Mismatches(frame, s.width, left, top, atlas, layout, CkLogoCropId(k.scene, bank), paper);
        const int otherScene =
            Mismatches(frame, s.width, left, top, atlas, layout, CkLogoCropId(15 - k.scene, bank), paper);
        // The paper of the scene and texture fills the cell (its corner is the frame).
        const uint8_t* inside = &frame[(size_t(top + cellH - 6) * s.width + size_t(left + cellW - 20)) * 3];
        EXPECT_NEAR(paper.r, inside[0], 12);
        EXPECT_NEAR(paper.g, inside[1], 12);
        EXPECT_NEAR(paper.b, inside[2], 12);
        EXPECT_GT(otherScene, 2 * own + 6) << "the other scene's text would differ";
        // The bank's text is read on scene 8, whose dark ink reads back sharper than
        // scene 7's light ink; both players play the same bank.
        if (k.scene == 8) {
            const int otherBank =
                Mismatches(frame, s.width, left, top, atlas, layout, CkLogoCropId(k.scene, bank == 0 ? 3 : 0), paper);
            EXPECT_LE(own, 4) << "scene " << k.scene << " bank " << bank << " read back";
            EXPECT_GT(otherBank, 2 * own + 6) << "the other ratio's bank would differ";
        }
    }
}

TEST_P(AttractScreensDisplay, TutorialShowsItsFirstCaptionAboveTheMiddle)
{
    const ScreenDisplaySize s = GetParam();
    const bool wide = s.width == 1280;
    const int bank = wide ? g_iTutorialAnimBanks[0][0] : g_iTutorialAnimBanks_VGA[0][0];
    const std::vector<uint8_t> frame = ShowMode(MAINMODE_TUTORIAL, [&] {
        auto* tut = static_cast<CTutorial*>(ctrl->m_pModeTask);
        return tut && tut->m_CaptionState == 1;
    });
    const CkPictureLayout layout = CkTutorialAtlasLayout();
    const CkPicture atlas = CkTutorialAtlas(CK_TUTORIAL_TEXTURE_LANGUAGE0);
    const int cellW = int(layout.cellWidth * CK_LOGO_MAGNIFY), cellH = int(layout.cellHeight * CK_LOGO_MAGNIFY);
    const int left = int(s.width) / 2 - cellW / 2;
    // The captions stand a quarter of the height above the middle.
    const int top = int(float(s.height) / 2.0f * (1.0f - 0.5f)) - cellH / 2;
    const CkRgba paper = CkTutorialColour(3, CK_TUTORIAL_TEXTURE_LANGUAGE0);
    const int own = Mismatches(frame, s.width, left, top, atlas, layout, CkTutorialCropId(3, bank), paper);
    const int closing = Mismatches(frame, s.width, left, top, atlas, layout, CkTutorialCropId(3, bank + 1), paper);
    const int sub = Mismatches(frame, s.width, left, top, atlas, layout, CkTutorialCropId(2, bank), paper);
    EXPECT_LE(own, 4) << "caption bank " << bank << " read back";
    EXPECT_GT(closing, 2 * own + 6) << "the closing bank would differ";
    EXPECT_GT(sub, 2 * own + 6) << "a sub-caption would differ";
}

INSTANTIATE_TEST_SUITE_P(Cabinets, AttractScreensDisplay, ScreenDisplayCabinets(), ScreenDisplayName);

} // namespace
