// What the bosses' display tests stand on: a real display of a cabinet's size (640 x
// 480, ratio class 1, or 1280 x 768, ratio class 2: the test's parameter) with the
// graphics framework, the spangle runtime, the render environments with camera 5 on
// the game's environment 5 and on the HUD's 15, the fake game frame's tree and data
// folder, the HUD bank 61 as the generator writes it and the player manager that lends
// its crops; and a frame of the tree drawn and read back.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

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
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tools/contentkit/content/CkHud.h"
#include "tools/contentkit/content/CkResident.h"

// Xlib's close-down mode DestroyAll (from the display headers above) would take the
// collision manager's member of that name in a file, or a unit, that holds both.
#undef DestroyAll

struct GaugeScreen {
    int width, height, resolutionType, ratio;
};
inline void PrintTo(const GaugeScreen& s, std::ostream* out) { *out << s.width << " x " << s.height; }

inline auto BossDisplayScreens()
{
    return ::testing::Values(GaugeScreen{640, 480, 1, 1}, GaugeScreen{1280, 768, 13, 2});
}
inline std::string BossDisplayName(const ::testing::TestParamInfo<GaugeScreen>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class BossDisplayTest : public ::testing::TestWithParam<GaugeScreen> {
protected:
    static constexpr int kHudEnvironment = 15;
    static constexpr int kModeGame = 8;

    void SetUp() override
    {
        const GaugeScreen s = GetParam();
        ConfigMgr_Init(unsigned(s.width), unsigned(s.height));
        ASSERT_EQ(s.ratio, ConfigMgr_GetScreenRatio());
        GameScreenWidth = unsigned(s.width);
        SetResolutionType(unsigned(s.resolutionType));
        ASSERT_TRUE(window_.Open(s.width, s.height));
        // The renderer keeps the texture-unit counts it first reads: without the
        // display's, every model draws untextured.
        nnCheckSupportedGLExtensions();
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
        ASSERT_EQ(1, Load(hud));
        // The player manager lends the sprites its HUD crops.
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

    // A bank written and loaded through a flush, whose server pass finishes the texture
    // upload the load waits on; 1 once it is loaded.
    int Load(const CkBank& bank)
    {
        frame.data.Write(bank.number, CkBankLists(bank, bank.number));
        frame.data.Load(bank.number);
        g_pJobMgr->Flush();
        return DataMgr_IsLoadDataBank(bank.number);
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
    // Where camera 5 shows a point, in window pixels; false when it does not.
    bool Project(const KfVectorNNGL& point, float* x, float* y) const
    {
        KfVectorNNGL at = point;
        at.w = 1.0f;
        if (!CamMgr_GetCameraPtr(5)->CalculateProjection(nullptr, &at, x, y, nullptr))
            return false;
        const float scale = float(GetParam().width) / layoutWidth_;
        *x *= scale;
        *y *= scale;
        return true;
    }
    // Window pixel (x, y), y from the top.
    const uint8_t* Pixel(const std::vector<uint8_t>& px, int x, int y) const
    {
        const GaugeScreen s = GetParam();
        return &px[(size_t(s.height - 1 - y) * size_t(s.width) + size_t(x)) * 4];
    }
    // The share of the window's columns x0 to x1 (not included; to the right edge unless
    // given) that shows nothing: every channel at most `blackest`.
    float BlackShare(const std::vector<uint8_t>& px, int blackest, int x0 = 0, int x1 = -1) const
    {
        const GaugeScreen s = GetParam();
        if (x1 < 0)
            x1 = s.width;
        int black = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = Pixel(px, x, y);
                black += p[0] <= blackest && p[1] <= blackest && p[2] <= blackest;
            }
        return float(black) / float((x1 - x0) * s.height);
    }

    // How far the pixels of a cell drawn at (x, y) of the layout lie from cell `k` of
    // bank 61's atlas, texel by texel (the layout fills the window, a texel a pixel):
    // summed channel differences inside its frame.
    long HudCellError(const std::vector<uint8_t>& px, float x, float y, int k) const
    {
        static const CkPicture atlas = CkHudAtlas(61);
        const CkCellRect cell = CkHudCellArea(k);
        long error = 0;
        for (uint32_t ty = 1; ty + 1 < cell.h; ++ty)
            for (uint32_t tx = 1; tx + 1 < cell.w; ++tx) {
                const uint8_t* p = Pixel(px, int(x) + int(tx), int(y) + int(ty));
                const CkRgba t = atlas.At(cell.x + tx, cell.y + ty);
                error += std::abs(p[0] - t.r) + std::abs(p[1] - t.g) + std::abs(p[2] - t.b);
            }
        return error;
    }
    // The cell `width` texels wide (and of the rows' height) of bank 61's atlas that the
    // window at (x, y) of the layout shows: the nearest of them.
    int ReadHudCell(const std::vector<uint8_t>& px, float x, float y, int width) const
    {
        int best = -1;
        long bestError = 0;
        for (int k = 0; k < CkHudCells(); ++k)
            if (int(CkHudCellArea(k).w) == width && CkHudCellArea(k).h == CkHudAtlasLayout().cellHeight) {
                const long error = HudCellError(px, x, y, k);
                if (best < 0 || error < bestError)
                    best = k, bestError = error;
            }
        return best;
    }

    // The texels of the HUD's paper in the target mark of point marker `item`: the rest
    // of its cell is clear.
    static int MarkPaperTexels(int item)
    {
        static const CkPicture atlas = CkHudAtlas(61);
        const CkCellRect r = CkHudCellArea(CkHudCellOf(CkHudMeaningOf(item, 0, 0.0f)));
        int n = 0;
        for (uint32_t y = 0; y < r.h; ++y)
            for (uint32_t x = 0; x < r.w; ++x)
                n += atlas.At(r.x + x, r.y + y) == CkBankColour(61);
        return n;
    }

    FakeGameFrame frame;
    float layoutWidth_ = 640.0f;

private:
    HyWindowFramework window_;
    bool opened_ = false;
};
