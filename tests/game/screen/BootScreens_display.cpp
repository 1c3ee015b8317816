// The boot screens on a real display of the cabinet's size (640 x 480 and 1280 x 768),
// under the game's mode controller, render environments and cameras, over the
// generated bank 67 loaded by the data manager: the frame read back shows the
// labelled cell of the screen's scene in the animation bank of the screen ratio,
// magnified and centred, on the colour of its scene and language. The cell is told
// from its neighbours' by its text: the pixels over each atlas texel are read as ink
// or paper and compared with the atlas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/screen/BootSprite.h"
#include "task/MlTask.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/game/screen/ScreenDisplayKit.h"
#include "tools/contentkit/content/CkLogo.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

namespace {

// The bank file, written once for the whole program (its atlases take a while).
const std::string& LogoBankBytes()
{
    static const std::string bytes = CkWriteBank(CkBankLists(CkLogoBank(), CK_LOGO_BANK));
    return bytes;
}

class BootScreensDisplay : public ScreenDisplayTest {
protected:
    void SetUp() override
    {
        OpenDisplay();
        FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
        clock.AdvanceMicro(5 * FRAMERATE_TICK_USEC);
        FrameRateMgr_ExecServer();
        banks.WriteBytes(CK_LOGO_BANK, LogoBankBytes());
        tasks = new MlTaskSystem;
        ctrl = new CModeCtrl(tasks, MainModeInitFuncTbl, 0);
        ctrl->m_pModeTask->Kill();
        ctrl->m_pModeTask = nullptr;
    }
    void TearDown() override
    {
        DeleteMainMode();
        delete tasks;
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
    // Enters the mode with its bank in, runs a frame's tasks and draws environment 15
    // as the frame does; the frame read back, top row first, RGB.
    std::vector<uint8_t> ShowMode(int mode)
    {
        ctrl->SetNextMode(mode);
        while (ctrl->m_ReqChange)
            Logic();
        // Textures go up through the texture server, which the flush runs.
        g_pJobMgr->Flush();
        ClearFrame();
        Logic();
        return ReadBack(BOOTSCREEN_ENV);
    }

    MlTaskSystem* tasks = nullptr;
    CModeCtrl* ctrl = nullptr;
};

// The ink of the cell of (scene, bank) read back against the atlas's.
int InkMismatches(const std::vector<uint8_t>& frame, unsigned width, int left, int top, const CkPicture& atlas,
                  const CkPictureLayout& layout, int crop, CkRgba paper)
{
    return LabelInkMismatches(frame, width, float(left), float(top), CK_LOGO_MAGNIFY, atlas,
                              CkCellArea(layout, uint32_t(crop)), paper);
}

TEST_P(BootScreensDisplay, WarningAndLogoShowTheirLabelledCellInTheBankOfTheRatio)
{
    const ScreenDisplaySize s = GetParam();
    const bool wide = s.width == 1280;
    struct {
        int mode, scene, texture;
        int otherScene, otherTexture; // what the screen must not show
    } cases[] = {
        {MAINMODE_WARNING, 9, CK_LOGO_TEXTURE_WARNING, 4, CK_LOGO_TEXTURE_WARNING},
        {MAINMODE_LOGO, 0, CK_LOGO_TEXTURE_LANGUAGE0, 9, CK_LOGO_TEXTURE_WARNING},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " at " << s.width << "x" << s.height);
        const int bank = wide ? 0 : 1;
        const std::vector<uint8_t> frame = ShowMode(k.mode);
        const CkPictureLayout layout = CkLogoAtlasLayout(CkLogoCropsItem(k.scene));
        const int cellW = int(layout.cellWidth * CK_LOGO_MAGNIFY), cellH = int(layout.cellHeight * CK_LOGO_MAGNIFY);
        const int left = int(s.width) / 2 - cellW / 2, top = int(s.height) / 2 - cellH / 2;
        // The paper of the scene and language, a little dimmed by the colour track at
        // the first frames; black just outside the cell.
        const CkRgba paper = CkLogoColour(k.scene, k.texture);
        const uint8_t* middle = &frame[(size_t(top + cellH - 6) * s.width + size_t(left + cellW - 20)) * 3];
        EXPECT_NEAR(paper.r, middle[0], 12);
        EXPECT_NEAR(paper.g, middle[1], 12);
        EXPECT_NEAR(paper.b, middle[2], 12);
        for (const int at : {(top - 3) * int(s.width) + left + 10, (top + 10) * int(s.width) + left - 3,
                             (top + cellH + 3) * int(s.width) + left + 10, (top + 10) * int(s.width) + left + cellW + 3}) {
            EXPECT_LT(frame[size_t(at) * 3] + frame[size_t(at) * 3 + 1] + frame[size_t(at) * 3 + 2], 30);
        }
        // The text is the expected scene's and bank's, not the other bank's nor another
        // scene's (labels a character apart: "67/0 bank 1", "67/0 bank 0", "67/9 bank 1").
        const CkPicture atlas = CkLogoAtlas(k.texture);
        const int own = InkMismatches(frame, s.width, left, top, atlas, layout, CkLogoCropId(k.scene, bank), paper);
        const int otherBank =
            InkMismatches(frame, s.width, left, top, atlas, layout, CkLogoCropId(k.scene, 1 - bank), paper);
        const CkPicture otherAtlas = CkLogoAtlas(k.otherTexture);
        const int otherScene =
            InkMismatches(frame, s.width, left, top, otherAtlas, CkLogoAtlasLayout(CkLogoCropsItem(k.otherScene)),
                          CkLogoCropId(k.otherScene, bank), paper);
        EXPECT_LE(own, 4) << "bank " << bank << " read back";
        EXPECT_GT(otherBank, 2 * own + 6) << "bank " << 1 - bank << " would differ";
        EXPECT_GT(otherScene, 2 * own + 6) << "scene " << k.otherScene << " would differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Cabinets, BootScreensDisplay, ScreenDisplayCabinets(), ScreenDisplayName);

} // namespace
