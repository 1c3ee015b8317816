// A boss's gauges on a real display, from bank 61 as the generator writes it, at
// 640 x 480 (ratio class 1) and 1280 x 768 (ratio class 2), each window as large as
// the HUD layout of its class: every gauge sprite draws the labelled cell of the bank
// it plays at its own place, first the appear banks, then the idle ones; the point
// marker lands where camera 5 shows its point and is not drawn for a point behind it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "game/bosses_1_to_3/BossBase.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/player/PlayerMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/LabelPixels.h"
#include "tools/contentkit/CkResident.h"

namespace {

constexpr int kHudEnvironment = 15;
constexpr int kModeGame = 8;

struct GaugeScreen {
    int width, height, resolutionType, ratio;
};
void PrintTo(const GaugeScreen& s, std::ostream* out) { *out << s.width << " x " << s.height; }

class DisplayBoss : public CBossBase {
public:
    DisplayBoss(MlTask* parent, SEnemyCreateParam* param, CBossBase** slot) : CBossBase(parent, param, slot) {}
};

class BossGaugeDisplay : public ::testing::TestWithParam<GaugeScreen> {
protected:
    void SetUp() override
    {
        const GaugeScreen s = GetParam();
        ConfigMgr_Init(unsigned(s.width), unsigned(s.height));
        ASSERT_EQ(s.ratio, ConfigMgr_GetScreenRatio());
        GameScreenWidth = unsigned(s.width);
        SetResolutionType(unsigned(s.resolutionType));
        ASSERT_TRUE(window_.Open(s.width, s.height));
        InitCorvenna();
        EnvMgrInit();
        ASSERT_NE(nullptr, g_EnvMgr);
        frame.Open(false);
        opened_ = true;
        CUIRenderEnv ui;
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
        ASSERT_EQ(1, g_CamMgr->SetCam(EnvMgr_GetEnvPtr(kHudEnvironment), kHudEnvironment));
        g_EnvMgr->InitGameScreenMag();
        HyCamera* camera = CamMgr_GetCameraPtr(5);
        camera->SetPosition(0, 0, 0);
        camera->SetTarget(0, 0, -1);
        camera->SetUpVector(0, 1, 0);
        frame.SetMode(kModeGame);
        const CkBank hud = CkHudSpriteBank();
        // Through a flush, whose server pass finishes the texture upload the load waits on.
        frame.data.Write(hud.number, CkBankLists(hud, hud.number));
        frame.data.Load(hud.number);
        g_pJobMgr->Flush();
        ASSERT_EQ(1, DataMgr_IsLoadDataBank(BOSSGAUGE_BANK));
        ASSERT_GT(atlas_.picture.width, 0u) << "DejaVu Sans is missing";
        // The player manager lends the gauges its HUD crops.
        new_PlayerMgr(frame.ModeTask());
        ASSERT_NE(nullptr, PlMgr_GetSpriteCrops());
        unsigned w = 0, h = 0;
        GetSpriteResolution(&w, &h);
        layoutWidth_ = float(w);
        ASSERT_EQ(unsigned(s.height), h) << "the layout fills the window";
    }
    void TearDown() override
    {
        if (opened_) {
            frame.Close();
            EnvMgrExit();
            ExitCorvenna();
        }
        window_.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        GameScreenWidth = 800;
        bIsChangeScreenMode = 0;
    }

    DisplayBoss* MakeBoss()
    {
        SEnemyCreateParam r{};
        r.m_Type = 35;
        return new DisplayBoss(frame.ModeTask(), &r, &slot_);
    }

    // One frame of the tree, drawn and read back (rows from the bottom, RGBA).
    std::vector<uint8_t> Shown()
    {
        frame.Frame(true);
        const GaugeScreen s = GetParam();
        glViewport(0, 0, s.width, s.height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i)
            EnvMgr_GetEnvPtr(i)->_cleanupEntry();
        std::vector<uint8_t> px(size_t(s.width) * size_t(s.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    const uint8_t* Pixel(const std::vector<uint8_t>& px, int x, int y) const
    {
        const GaugeScreen s = GetParam();
        return &px[(size_t(s.height - 1 - y) * size_t(s.width) + size_t(x)) * 4];
    }
    // The window pixels over a cell drawn with its top-left corner at (x, y) of the
    // layout, each with where the atlas has cell `bank` of its label there.
    LabelVerdict CellAt(const std::vector<uint8_t>& px, float x, float y, int bank) const
    {
        const CkPictureLayout atlas = CkAtlasLayout();
        const CkCellRect cell = CkCellArea(atlas, uint32_t(bank));
        const float scale = float(GetParam().width) / layoutWidth_;
        std::vector<LabelSample> samples;
        const int x0 = int(x * scale), y0 = int(y * scale);
        const int w = int(float(cell.w) * scale), h = int(float(cell.h) * scale);
        // The edge pixels mix the cell with what lies beside it.
        for (int py = y0 + 1; py < y0 + h - 1; ++py)
            for (int pxl = x0 + 1; pxl < x0 + w - 1; ++pxl) {
                const float lx = (float(pxl) + 0.5f) / scale - x, ly = (float(py) + 0.5f) / scale - y;
                samples.push_back({Pixel(px, pxl, py), (float(cell.x) + lx) / float(atlas.width),
                                   (float(cell.y) + ly) / float(atlas.height)});
            }
        return LabelCompare(atlas_.picture, CkBankColour(61), samples);
    }
    // Pixels of bank 61's colour inside a layout rectangle.
    int InBankColour(const std::vector<uint8_t>& px, float x0, float y0, float x1, float y1) const
    {
        const float scale = float(GetParam().width) / layoutWidth_;
        int n = 0;
        for (int y = std::max(0, int(y0 * scale)); y < std::min(GetParam().height, int(y1 * scale)); ++y)
            for (int x = std::max(0, int(x0 * scale)); x < std::min(GetParam().width, int(x1 * scale)); ++x)
                n += label_pixels::Distance2(Pixel(px, x, y), CkBankColour(61)) <= 24 * 24 * 3;
        return n;
    }
    // How far the pixels of a cell drawn at (x, y) lie from cell `bank` of the atlas,
    // texel by texel (the layout fills the window, a texel a pixel): summed channel
    // differences.
    long CellError(const std::vector<uint8_t>& px, float x, float y, int bank) const
    {
        const CkCellRect cell = CkCellArea(atlas_.layout, uint32_t(bank));
        long error = 0;
        for (uint32_t ty = 1; ty + 1 < cell.h; ++ty)
            for (uint32_t tx = 1; tx + 1 < cell.w; ++tx) {
                const uint8_t* p = Pixel(px, int(x) + int(tx), int(y) + int(ty));
                const CkRgba t = atlas_.picture.At(cell.x + tx, cell.y + ty);
                error += std::abs(p[0] - t.r) + std::abs(p[1] - t.g) + std::abs(p[2] - t.b);
            }
        return error;
    }
    // The cell at (x, y) shows `bank`'s label, and lies nearer to it than to any other
    // bank's: the labels differ in their last digit only.
    void ExpectCell(const std::vector<uint8_t>& px, float x, float y, int bank) const
    {
        const LabelVerdict v = CellAt(px, x, y, bank);
        ASSERT_GT(v.points, 150);
        EXPECT_GE(v.Matched(), 0.9f) << v;
        EXPECT_GT(v.InkShownShare(), v.InkShare() - 0.1f) << v;
        const long error = CellError(px, x, y, bank);
        for (int other = 0; other < 10; ++other)
            if (other != bank) {
                EXPECT_LT(error, CellError(px, x, y, other)) << "bank " << other << " is as near";
            }
    }
    void ExpectGauges(const std::vector<uint8_t>& px, const int (&banks)[5]) const
    {
        const int items[5] = {4, 3, 2, 1, 0}; // life frame, cancel line, life bar, cancel frame, cancel bar
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("item " + std::to_string(items[i]) + ", bank " + std::to_string(banks[i]));
            const auto place = std::find_if(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(),
                                            [&](const CkSpritePlace& p) { return p.item == items[i]; });
            ASSERT_NE(CK_HUD_PLACES.end(), place);
            ExpectCell(px, place->x, place->y, banks[i]);
        }
    }

    FakeGameFrame frame;
    CBossBase* slot_ = nullptr;
    float layoutWidth_ = 640.0f;
    struct Atlas {
        CkPictureLayout layout = CkAtlasLayout();
        CkPicture picture = CkLabelledPicture(61, 57, 0, CkAtlasLayout());
    } atlas_;

private:
    HyWindowFramework window_;
    bool opened_ = false;
};

TEST_P(BossGaugeDisplay, TheGaugesShowTheirBanksCellsAtTheirPlaces)
{
    DisplayBoss* boss = MakeBoss();
    const bool own = GetParam().ratio == 2;
    // The first frame: the appear banks.
    const std::vector<uint8_t> appearing = Shown();
    {
        SCOPED_TRACE("appearing");
        const int a = own ? 1 : 4, line = own ? 2 : 6;
        ExpectGauges(appearing, {a, line, a, a, a});
    }
    // Once they have played, the idle banks (full life, full cancel gauge: the bars at
    // their first frame).
    boss->m_CancelHpMax = boss->m_CancelHp = 10.0f;
    for (int i = 0; i < boss->m_HpGaugeFrame.GetEndFrame(); ++i)
        frame.Frame();
    const std::vector<uint8_t> idle = Shown();
    {
        SCOPED_TRACE("idle");
        const int i = own ? 0 : 3, line = own ? 1 : 5;
        ExpectGauges(idle, {i, line, i, i, i});
    }
    // A cancel gauge of size 0 is not drawn; a hidden life gauge neither.
    boss->m_CancelHpMax = 0.0f;
    boss->SetBossHpDisp(0, 1);
    const std::vector<uint8_t> hidden = Shown();
    const float w = float(CkAtlasLayout().cellWidth), h = float(CkAtlasLayout().cellHeight);
    for (int item : {0, 1, 2, 3, 4}) {
        const auto place = std::find_if(CK_HUD_PLACES.begin(), CK_HUD_PLACES.end(),
                                        [item](const CkSpritePlace& p) { return p.item == item; });
        ASSERT_NE(CK_HUD_PLACES.end(), place);
        EXPECT_EQ(0, InBankColour(hidden, place->x, place->y, place->x + w, place->y + h)) << "item " << item;
    }
}

TEST_P(BossGaugeDisplay, ThePointMarkerFollowsItsPointOnScreenAndNotBehindTheCamera)
{
    DisplayBoss* boss = MakeBoss();
    boss->SetBossHpDisp(0, 1);
    boss->m_CancelDispFlag = 0;
    boss->m_pPointMarker = &boss->m_PointMarkerB;
    const int idle = GetParam().ratio == 2 ? 1 : 4;
    boss->m_PointMarkerB.SetAnimBankNo(idle);
    boss->m_PointMarkerB.SetFrame(0.0f);
    boss->m_PointMarkerB.SetLoop(true);
    boss->m_PointMarkerFlag = 1;
    // Ten units in front of camera 5: the middle of the screen.
    boss->m_PointMarkerOffset = KfPoint(0.0f, 0.0f, -10.0f);
    const std::vector<uint8_t> front = Shown();
    // The layout fills the window: its middle is the window's.
    const float cx = float(GetParam().width) / 2.0f, cy = float(GetParam().height) / 2.0f;
    ExpectCell(front, cx, cy, idle);
    const float w = float(CkAtlasLayout().cellWidth), h = float(CkAtlasLayout().cellHeight);
    EXPECT_EQ(0, InBankColour(front, 0, 0, layoutWidth_, cy - 2)) << "nothing else drawn above it";

    // Behind the camera: nothing anywhere.
    boss->m_PointMarkerOffset = KfPoint(0.0f, 0.0f, 10.0f);
    const std::vector<uint8_t> behind = Shown();
    EXPECT_EQ(0, InBankColour(behind, 0, 0, layoutWidth_, 4096)) << "the marker is not drawn";
    EXPECT_EQ(0, InBankColour(behind, cx, cy, cx + w, cy + h));
}

INSTANTIATE_TEST_SUITE_P(Screens, BossGaugeDisplay,
                         ::testing::Values(GaugeScreen{640, 480, 1, 1}, GaugeScreen{1280, 768, 13, 2}),
                         [](const ::testing::TestParamInfo<GaugeScreen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
