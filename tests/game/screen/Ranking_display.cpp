// The ranking board and the name entry on a real display of the cabinet's sizes (640
// x 480 and 1280 x 768) over the generated banks 70, 126, 1, 8 and 68 loaded by the
// data manager: the frame read back shows the first page's rows (row number, letters,
// digits, grade of each at its row's place) and the name entry's 30 character cells as
// their labelled cells in the banks of the screen ratio; a paused board hides its rows
// and keeps its title; the board's mirror slot runs on environment 4. A cell is told
// from another by its text: the pixels over each atlas texel are read as ink or paper
// and compared with the atlas. The backdrop under the rows shows the mirror's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/screen/NameEntry.h"
#include "game/screen/Ranking.h"
#include "game/screen/ResultEval.h"
#include "game/screen/ScreenSprite.h"
#include "game/stage/background/BgMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "nnlib/Texture/nnTexList.h"
#include "task/MlTask.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/game/screen/ScreenDisplayKit.h"
#include "tools/contentkit/content/CkPlRanking.h"
#include "tools/contentkit/content/CkRanking.h"
#include "tools/contentkit/content/CkSceneTemplate.h"

namespace {

// The banks' files and atlases, made once for the whole program.
const std::string& BankBytes(int bank)
{
    static const std::string board = CkWriteBank(CkBankLists(CkRankingBank(), CK_RANKING_BANK));
    static const std::string backdrop = CkWriteBank({CkBackdropItems()});
    static const std::string one = CkWriteBank(CkBankLists(CkCommonTexStage01Bank(), 1));
    static const std::string eight = CkWriteBank(CkBankLists(CkRankingVrBank(), 8));
    static const std::string entry = CkWriteBank(CkBankLists(CkPlRankingBank(), CK_PLRANKING_BANK));
    return bank == CK_RANKING_BANK ? board : bank == CK_BACKDROP_BANK ? backdrop : bank == 1 ? one : bank == 8 ? eight : entry;
}
const CkPicture& Atlas(const CkSpriteSheetDesc& sheet)
{
    static const CkPicture board = CkSpriteAtlas(CkRankingSheet());
    static const CkPicture entry = CkSpriteAtlas(CkPlRankingSheet());
    return &sheet == &CkRankingSheet() ? board : entry;
}

float Dim(float frame)
{
    const float last = float(CK_SCENE_FRAMES - 1);
    return (255.0f + (float(CK_SCENE_DIMMED.r) - 255.0f) * std::min(frame, last) / last) / 255.0f;
}

class RankingDisplay : public ScreenDisplayTest {
protected:
    void SetUp() override
    {
        OpenDisplay();
        savedRate = pFrameRateMgr;
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(RANKING_ENV), RANKING_ENV);
        // The mirror's environment and camera, as the mode controller binds them.
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(4), 4);
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
        for (int bank : {CK_RANKING_BANK, CK_BACKDROP_BANK, 1, 8, CK_PLRANKING_BANK})
            banks.WriteBytes(bank, BankBytes(bank));
        tasks = new MlTaskSystem;
        root = new MlTask(tasks);
        savedRows = g_UserRankDataBuf;
    }
    void TearDown() override
    {
        g_CPauseMgr.InitLevel();
        delete crops;
        delete tasks;
        pFrameRateMgr = savedRate;
        g_UserRankDataBuf = savedRows;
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
    // The board with its banks in, run until its time passes `time`; null when it is
    // not ready after its first frame.
    CRanking* BoardAt(float time)
    {
        auto* board = new CRanking(root);
        g_pJobMgr->Flush();
        Logic(false);
        if (!board->IsReady())
            return nullptr;
        while (board->m_Timer < time)
            Logic(false);
        return board;
    }
    std::vector<uint8_t> Drawn()
    {
        ClearFrame();
        Logic(true);
        return ReadBack(RANKING_ENV);
    }
    bool Wide() const { return GetParam().width == 1280; }
    // Ink mismatches of (scene, bank)'s cell (or cellScene's cell of that bank) at the
    // scene's place moved by (dx, dy), dimmed as at a frame.
    int Mismatches(const std::vector<uint8_t>& frame, const CkSpriteSheetDesc& sheet, int scene, int bank, float dx,
                   float dy, float at, int cellScene = -1) const
    {
        const CkSpriteSceneDesc& d = sheet.scenes[size_t(scene)];
        const CkSheetPlace p = CkSheetPlaceOf(d, CkSpriteWideBank(d, bank));
        const CkCellRect cell =
            CkSpriteCropArea(sheet, CkSpriteCell(sheet, cellScene >= 0 ? cellScene : scene, bank, 0));
        const float left = p.x + dx - float(cell.w) * p.magnify / 2.0f;
        const float top = p.y + dy - float(cell.h) * p.magnify / 2.0f;
        return LabelInkMismatches(frame, GetParam().width, left, top, p.magnify, Atlas(sheet), cell,
                                  CkSpriteColour(sheet, cellScene >= 0 ? cellScene : scene), Dim(at));
    }

    CFrameRateMgr rate;
    CFrameRateMgr* savedRate = nullptr;
    MlTaskSystem* tasks = nullptr;
    MlTask* root = nullptr;
    CCsTextureCrops* crops = nullptr;
    UserRankData savedRows{};
};

TEST_P(RankingDisplay, TheFirstPageShowsRowsTenToSixAndPauseHidesThem)
{
    SCOPED_TRACE(testing::Message() << GetParam().width << "x" << GetParam().height);
    g_UserRankDataBuf = UserRankData_DefaultTbl_JPN;
    tagRANKDATA* rows = g_UserRankDataBuf.row;
    rows[7] = {4050, {6, -1, 19}, -999, 2}; // a gap; four digits
    CRanking* board = BoardAt(110.0f);
    ASSERT_NE(nullptr, board) << "ready the first frame its banks are in";
    int env = 0;
    EXPECT_NE(0, ReflectMgr_IsReflect(0, &env, nullptr, nullptr));
    EXPECT_EQ(4, env);
    const std::vector<uint8_t> frame = Drawn();
    const CkSpriteSheetDesc& sheet = CkRankingSheet();
    const float rowDY = Wide() ? 116.0f : 70.0f, letterDX = Wide() ? 72.0f : 43.0f, digitDX = Wide() ? 48.0f : 29.0f;
    auto bank = [&](int wide, int other) { return Wide() ? wide : other; };
    for (int r = 5; r < CONFIGMGR_RANK_ROWS; ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        const CRankingElement* e = board->m_pRow[r];
        const float y = float(r % 5) * rowDY;
        const float at = e->m_RowNumber.GetFrame();
        EXPECT_LE(Mismatches(frame, sheet, RANKING_SCENE_ROW_NUMBER, bank(r, 11 + r), 0, y, at), 4);
        for (int i = 0; i < 3; ++i) {
            const int c = rows[r].name[i];
            if (c < 0)
                continue;
            EXPECT_LE(Mismatches(frame, sheet, RANKING_SCENE_LETTER, bank(c, 28 + c), letterDX * float(i), y, at), 4)
                << "letter " << i;
        }
        const int score = rows[r].score;
        int power = 1;
        for (int i = 0; i < 7; ++i, power *= 10) {
            const int d = score / power % 10;
            const int b = i == 0 || score >= power ? bank(d, 21 + d) : bank(10, 31);
            EXPECT_LE(Mismatches(frame, sheet, RANKING_SCENE_DIGIT, b, -digitDX * float(i), y, at), 3) << "digit " << i;
        }
        EXPECT_LE(Mismatches(frame, sheet, RANKING_SCENE_GRADE, bank(rows[r].grade, 9 + rows[r].grade), 0, y, at), 4);
    }
    // Row 7's gap shows no letter: its place holds no letter cell of any code.
    int best = 1 << 30;
    for (int c = 0; c < 27; ++c)
        best = std::min(best, Mismatches(frame, sheet, RANKING_SCENE_LETTER, bank(c, 28 + c), letterDX, 2 * rowDY,
                                         board->m_pRow[7]->m_RowNumber.GetFrame()));
    EXPECT_GT(best, 12);
    // Paused: the rows are gone, the title stays.
    g_CPauseMgr.m_Level[g_CPauseMgr.m_Top & 3] = 1;
    const std::vector<uint8_t> paused = Drawn();
    EXPECT_GT(Mismatches(paused, sheet, RANKING_SCENE_ROW_NUMBER, bank(9, 20), 0, 4 * rowDY,
                         board->m_pRow[9]->m_RowNumber.GetFrame()),
              12);
    const float titleAt = board->m_TitleSprite.GetFrame();
    EXPECT_LE(Mismatches(paused, sheet, RANKING_SCENE_TITLE, board->m_TitleSprite.GetAnimBankNo(), 0, 0, titleAt), 6);
}

// The whole frame as the game draws it: the mirror (environment 4), the scene with the
// backdrop (5), the sprites over them (15). The backdrop's models show environment 4's
// picture in place of their own texture: that picture is painted one colour between the
// mirror's pass and the scene's, so the pixels under the rows take that colour with the
// backdrop and are black once it is cleared. A backdrop drawn untextured is white.
TEST_P(RankingDisplay, TheBackdropShowsTheMirrorsPictureUnderTheRows)
{
    SCOPED_TRACE(testing::Message() << GetParam().width << "x" << GetParam().height);
    g_UserRankDataBuf = UserRankData_DefaultTbl_JPN;
    // Where start-up leaves the game camera: below the mirror, looking at the origin.
    HyCamera* camera = CamMgr_GetCameraPtr(5);
    ASSERT_NE(nullptr, camera);
    camera->SetPosition(0.0f, 1.0f, 10.0f);
    camera->SetTarget(0.0f, 0.0f, 0.0f);
    CRanking* board = BoardAt(110.0f);
    ASSERT_NE(nullptr, board) << "ready the first frame its banks are in";
    HyTextureSurface* mirror = EnvMgr_GetRenderTex(4);
    ASSERT_NE(nullptr, mirror);
    ASSERT_NE(nullptr, mirror->m_unit);
    const _NNS_TEXINFO* picture = mirror->m_unit->_getTexInfo();
    ASSERT_NE(nullptr, picture);
    const uint8_t paint[3] = {200, 40, 160};
    auto whole = [&] {
        ClearFrame();
        Logic(true);
        g_EnvMgr->RenderEnv(4);
        glBindTexture(GL_TEXTURE_2D, picture->texture);
        GLint tw = 0, th = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
        std::vector<uint8_t> texels(size_t(tw) * size_t(th) * 3);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = paint[i % 3];
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tw, th, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        g_EnvMgr->RenderEnv(5);
        return ReadBack(RANKING_ENV);
    };
    const std::vector<uint8_t> with = whole();
    ASSERT_NE(0, BgMgr_SetBgClear());
    const std::vector<uint8_t> without = whole();
    // The band of rows 8 to 10, inside the row sprites' width.
    const unsigned w = GetParam().width, h = GetParam().height;
    int band = 0, backdrop = 0, white = 0, elsewhere = 0;
    for (unsigned y = h / 2; y < h * 17 / 20; ++y)
        for (unsigned x = w / 10; x < w * 9 / 10; ++x) {
            const uint8_t* a = &with[(size_t(y) * w + x) * 3];
            const uint8_t* b = &without[(size_t(y) * w + x) * 3];
            const bool painted = std::abs(a[0] - paint[0]) < 24 && std::abs(a[1] - paint[1]) < 24 &&
                                 std::abs(a[2] - paint[2]) < 24;
            const bool black = b[0] < 16 && b[1] < 16 && b[2] < 16;
            ++band;
            backdrop += painted && black;
            white += a[0] > 240 && a[1] > 240 && a[2] > 240;
            const int moved = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            elsewhere += !black && moved > 40;
        }
    EXPECT_GT(backdrop, band / 4) << "of " << band;
    EXPECT_LT(white, band / 20) << "an untextured backdrop, of " << band;
    // The rows themselves are the same in both frames (moved on by one frame only).
    EXPECT_LT(elsewhere, band / 20);
}

TEST_P(RankingDisplay, TheNameEntryShowsItsThirtyCells)
{
    SCOPED_TRACE(testing::Message() << GetParam().width << "x" << GetParam().height);
    banks.Load(CK_PLRANKING_BANK);
    g_pJobMgr->Flush();
    crops = BootSprite_MakeCrops(NAMEENTRY_BANK, CK_PLRANKING_CROPS_ITEM, CK_PLRANKING_TEXTURE_ITEM);
    TPLRANKPLAYERINFO info[2] = {};
    info[0].rankPos = 3;
    info[0].totalScore = 123456;
    info[1].rankPos = -1;
    int pending = -1;
    auto* entry = new CNameEntryScreen(root, crops, info, &pending);
    for (int i = 0; i < 10; ++i)
        Logic(false);
    const std::vector<uint8_t> frame = Drawn();
    const CkSpriteSheetDesc& sheet = CkPlRankingSheet();
    const int cellBank = Wide() ? 0 : 5;
    for (int cell = 0; cell < NAMEENTRY_CELLS; ++cell) {
        SCOPED_TRACE(cell);
        ASSERT_EQ(cellBank, entry->m_Cell[cell].GetAnimBankNo());
        const int scene = g_iNameEntry_SprData[cell];
        const float at = entry->m_Cell[cell].GetFrame();
        const int own = Mismatches(frame, sheet, scene, cellBank, 0, 0, at);
        EXPECT_LE(own, 4);
        // Not the next cell's label there.
        const int other = g_iNameEntry_SprData[(cell + 1) % NAMEENTRY_CELLS];
        EXPECT_GT(Mismatches(frame, sheet, scene, cellBank, 0, 0, at, other), own + 6);
        const CNameEntryScreen::CELLINFO& c = entry->m_CellInfo[cell];
        const CkSheetPlace p = CkSheetPlaceOf(sheet.scenes[size_t(scene)], Wide());
        EXPECT_NEAR(p.x, (c.left + c.right) / 2.0f, 0.01f);
        EXPECT_NEAR(p.y, (c.top + c.bottom) / 2.0f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cabinets, RankingDisplay, ScreenDisplayCabinets(), ScreenDisplayName);

} // namespace
