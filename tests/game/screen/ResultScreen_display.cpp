// The stage result screen on a real display of the cabinet's sizes (640 x 480 and
// 1280 x 768) over the generated bank 71 loaded by the data manager, at screen time
// 300 with both players shown (their grades set on the screen before its bank came):
// the frame read back shows each player's panel, stage rank count and rank mark,
// player 1's lives and player 0's score rank letter as their labelled cells in the
// banks of the screen ratio, player 1 moved right, and the score digits of 1234567
// and of 50 (two digits, five blanks) on their papers. A cell is told from its
// neighbours' by its text: the pixels over each atlas texel are read as ink or paper
// and compared with the atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/data/JobMgr.h"
#include "game/screen/ResultScreen.h"
#include "task/MlTask.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/game/screen/ScreenDisplayKit.h"
#include "tools/contentkit/content/CkResult.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

namespace {

// The bank file and its atlas, made once for the whole program.
const std::string& ResultBankBytes()
{
    static const std::string bytes = CkWriteBank(CkBankLists(CkResultBank(), CK_RESULT_BANK));
    return bytes;
}
const CkPicture& ResultAtlas()
{
    static const CkPicture atlas = CkResultAtlas();
    return atlas;
}

// Player 0: stage rank 1, one life, score 1234567; player 1: stage rank 4, no life,
// score 50. The ranks of the figures as given.
TRESULTPLAYERINFO Shown(int player)
{
    TRESULTPLAYERINFO i{};
    i.active = 1;
    i.accuracy = player ? 40.0f : 75.0f;
    i.accuracyRank = player ? 4 : 1;
    i.chainKill[0] = 12;
    i.chainKill[1] = 5;
    i.headshotRank = 2;
    i.stageScore = i.totalScore = player ? 50 : 1234567;
    i.scoreRank = player ? 4 : 0;
    i.stageRank = player ? 4 : 1;
    i.bonusLife = player ? 0 : 1;
    return i;
}

class ResultScreenDisplay : public ScreenDisplayTest {
protected:
    void SetUp() override
    {
        OpenDisplay();
        // A frame step of 1 that the test holds (no pacing).
        savedRate = pFrameRateMgr;
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        // The 2-D layer's camera, as the mode controller binds it.
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(RESULT_ENV), RESULT_ENV);
        banks.WriteBytes(CK_RESULT_BANK, ResultBankBytes());
        tasks = new MlTaskSystem;
        root = new MlTask(tasks);
    }
    void TearDown() override
    {
        delete tasks;
        pFrameRateMgr = savedRate;
        ExtraServerExecTimes = 0;
        CloseDisplay();
    }
    void Logic(bool draw)
    {
        tasks->ExecPre();
        tasks->ExecMain();
        if (draw)
            tasks->ExecDraw();
        tasks->ExecPost();
        tasks->ExecCleanUp();
    }
    // The screen of stage 2 with both players shown, run to screen time `time`; then a
    // frame drawn in environment 15 and read back, top row first, RGB.
    std::vector<uint8_t> ShowAt(float time)
    {
        screen = new CResultScreen(root);
        screen->m_Stage = 2;
        screen->m_Info[0] = Shown(0);
        screen->m_Info[1] = Shown(1);
        // The bank and its textures go up through the flush.
        g_pJobMgr->Flush();
        Logic(false);
        EXPECT_TRUE(screen->IsReady());
        while (screen->m_Timer < time)
            Logic(false);
        ClearFrame();
        Logic(true);
        return ReadBack(RESULT_ENV);
    }
    bool Wide() const { return GetParam().width == 1280; }
    // The top-left corner of a scene's cell as drawn, moved by (dx, dy).
    void Corner(int scene, float dx, float dy, float* left, float* top, float* scale) const
    {
        const CkResultPlace p = CkResultPlaceOf(scene, Wide());
        const CkCellRect cell = CkResultCropArea(CkResultCellOf(scene, 0));
        *scale = p.magnify;
        *left = p.x + dx - float(cell.w) * p.magnify / 2.0f;
        *top = p.y + dy - float(cell.h) * p.magnify / 2.0f;
    }
    // Ink mismatches of the cell of (scene, bank) where the scene is drawn by a sprite
    // at `frame` (whose colour track dims the cell).
    int Mismatches(const std::vector<uint8_t>& frame, int scene, int bank, float dx, float dy, float at) const
    {
        float left, top, scale;
        Corner(scene, dx, dy, &left, &top, &scale);
        return LabelInkMismatches(frame, GetParam().width, left, top, scale, ResultAtlas(),
                                  CkResultCropArea(CkResultCellOf(scene, bank)), CkResultColour(scene), Dim(at));
    }
    // The scene template's colour track at a frame: white to CK_SCENE_DIMMED at the
    // last frame of a bank.
    static float Dim(float frame)
    {
        const float last = float(CK_SCENE_FRAMES - 1);
        return (255.0f + (float(CK_SCENE_DIMMED.r) - 255.0f) * std::min(frame, last) / last) / 255.0f;
    }
    CResultMeter* Meter(int player, int kind) const
    {
        for (MlTask* c = screen->GetChild(); c; c = c->GetNext())
            if (auto* m = dynamic_cast<CResultMeter*>(c); m && m->m_Player == player && m->m_Kind == kind)
                return m;
        return nullptr;
    }
    // The pixel over a texel of a scene's cell.
    const uint8_t* Pixel(const std::vector<uint8_t>& frame, int scene, float dx, float dy, float tx, float ty) const
    {
        float left, top, scale;
        Corner(scene, dx, dy, &left, &top, &scale);
        const size_t x = size_t(left + (tx + 0.5f) * scale), y = size_t(top + (ty + 0.5f) * scale);
        return &frame[(y * GetParam().width + x) * 3];
    }

    CFrameRateMgr rate;
    CFrameRateMgr* savedRate = nullptr;
    MlTaskSystem* tasks = nullptr;
    MlTask* root = nullptr;
    CResultScreen* screen = nullptr;
};

TEST_P(ResultScreenDisplay, PanelsRanksAndDigitsShowAtTheirPlaces)
{
    const bool wide = Wide();
    const ResultLayout& l = Result_Layout();
    const std::vector<uint8_t> frame = ShowAt(300.0f);
    SCOPED_TRACE(testing::Message() << GetParam().width << "x" << GetParam().height);
    auto bank = [&](int w, int other) { return wide ? w : other; };
    // Each cell as the screen's banks say, against a neighbour a character or two apart.
    const CResultPlayer* p0 = screen->m_pPlayer[0];
    const CResultPlayer* p1 = screen->m_pPlayer[1];
    ASSERT_TRUE(p0 && p1 && Meter(0, 2) && Meter(1, 0));
    struct {
        const char* what;
        const CCsPlayer& sprite;
        int scene, bank, other;
        float dx, dy;
    } cells[] = {
        {"player 0's panel on its count-up bank", p0->m_Panel, RESULT_SCENE_PANEL0, bank(5, 12), bank(6, 13), 0, 0},
        {"player 1's panel", p1->m_Panel, RESULT_SCENE_PANEL1, bank(5, 12), bank(1, 8), 0, 0},
        {"player 0's rank count, rank 1", p0->m_RankCount, RESULT_SCENE_RANK_COUNT, bank(2, 14), bank(3, 15), 0, 0},
        {"player 1's rank count, rank 4", p1->m_RankCount, RESULT_SCENE_RANK_COUNT, bank(8, 20), bank(2, 14),
         l.player1X, 0},
        {"player 0's rank mark", p0->m_RankMark, RESULT_SCENE_RANK_MARK, bank(2, 14), bank(8, 20), 0, 0},
        {"player 1's lives: none", p1->m_LifeSprite, RESULT_SCENE_LIFE, bank(4, 10), bank(2, 8), l.player1X, 0},
        {"player 0's lives: one", p0->m_LifeSprite, RESULT_SCENE_LIFE, bank(2, 8), bank(4, 10), 0, 0},
        {"player 0's score letter, rank 0, second bank", Meter(0, 2)->m_RankLetter, RESULT_SCENE_RANK_LETTER,
         bank(1, 13), bank(0, 12), 0, l.rankLetterDY2},
        {"player 1's accuracy letter, rank 4", Meter(1, 0)->m_RankLetter, RESULT_SCENE_RANK_LETTER, bank(9, 21),
         bank(1, 13), l.player1X, 0},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(c.bank, c.sprite.GetAnimBankNo()) << c.what;
        const float at = c.sprite.GetFrame();
        const int own = Mismatches(frame, c.scene, c.bank, c.dx, c.dy, at);
        const int other = Mismatches(frame, c.scene, c.other, c.dx, c.dy, at);
        EXPECT_LE(own, 4) << c.what << ": bank " << c.bank;
        EXPECT_GT(other, 2 * own + 6) << c.what << ": bank " << c.other << " would differ";
    }
    // The digits from the units leftwards: each on its digit's paper (the colour track
    // dims it by its frame), where no glyph is: texel (10, 13) of a digit's cell.
    const int digits[2][7] = {{7, 6, 5, 4, 3, 2, 1}, {0, 5, 10, 10, 10, 10, 10}}; // 10: blank
    for (int player = 0; player < 2; ++player)
        for (int i = 0; i < 7; ++i) {
            const int d = digits[player][i];
            const CkCellRect cell = CkResultCropArea(CkResultDigitCell(d));
            ASSERT_TRUE(ResultAtlas().At(cell.x + 10, cell.y + 13) == CkResultDigitColour(d)) << "paper there";
            const float dim = Dim(d < 10 ? float(d) : 0.0f);
            const CkRgba paper = CkResultDigitColour(d);
            const uint8_t* p =
                Pixel(frame, RESULT_SCENE_DIGIT, (player ? l.player1X : 0.0f) - l.digitDX * float(i), 0, 10, 13);
            EXPECT_NEAR(paper.r * dim, p[0], 10) << "player " << player << " digit " << i;
            EXPECT_NEAR(paper.g * dim, p[1], 10) << "player " << player << " digit " << i;
            EXPECT_NEAR(paper.b * dim, p[2], 10) << "player " << player << " digit " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Cabinets, ResultScreenDisplay, ScreenDisplayCabinets(), ScreenDisplayName);

} // namespace
