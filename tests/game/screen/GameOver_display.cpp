// The game-over scene on a 640 x 480 display over its banks as the tree writes them
// (bank 65 with its map, the game-over cameras, the figure banks), the players having
// passed stage 1: a frame of the walk read back shows the map's labelled stage cell
// and its roads under the trail's bright and dark colours where the camera puts the
// route; in the fall the trail is gone, faded, under the game-over text. With check
// point 0 alone passed, the map's labels read back place the map on the window and
// name the one route list the trail lies on.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/screen/GameOver.h"
#include "game/stage/events/CheckPointMgr.h"
#include "graphics/HyCamera.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/GameOverMapLabels.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tools/contentkit/content/CkFigureBanks.h"
#include "tools/contentkit/content/CkGameOver.h"
#include "tools/contentkit/content/CkResident.h"

namespace {

constexpr int kShotWidth = 640, kShotHeight = 480;

struct ShotRgb {
    int r, g, b;
};

class GameOverDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigMgr_Init(kShotWidth, kShotHeight);
        SetResolutionType(1);
        GameScreenWidth = kShotWidth;
        ASSERT_TRUE(window_.Open(kShotWidth, kShotHeight));
        InitCorvenna();
        EnvMgrInit();
        ASSERT_NE(g_EnvMgr, nullptr);
        frame.Open(false);
        opened_ = true;
        CUIRenderEnv ui;
        g_EnvMgr->InitGameScreenMag();
        g_EnvMgr->SetSpkCamera(5);
        new_CheckPointMgr(frame.ModeTask());
        frame.data.Write(GAMEOVER_BANK, CkBankLists(CkGameOverBank(), GAMEOVER_BANK));
        std::vector<CkItem> cameras;
        for (int i = 0; i <= GAMEOVER_CAMERA_P2; ++i)
            cameras.push_back(i < GAMEOVER_CAMERA_BOTH
                                  ? CkEmptyItem()
                                  : CkItem("HCAM", CkGameOverCameraImage(i - GAMEOVER_CAMERA_BOTH)));
        frame.data.Write(GAMEOVER_CAMERA_BANK, {cameras});
        for (const CkFigureBankDesc& d : CkResidentFigures())
            if (d.bank == GAMEOVER_FIGURE_A_BANK || d.bank == GAMEOVER_FIGURE_B_BANK ||
                d.bank == GAMEOVER_SECOND_BANK)
                frame.data.Write(d.bank, CkBankLists(CkFigureBank(d), d.bank));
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

    // The scene after its first frame, check points 0 to `last` passed, the last one's
    // area walked to its end.
    CGameOver* Start(int last)
    {
        for (int i = 0; i <= last; ++i)
            pCheckPointMgr->PassCheckPoint(i);
        pCheckPointMgr->SetSubPointCount(1);
        auto* s = new CGameOver(frame.ModeTask());
        g_pJobMgr->Flush();
        frame.Frame();
        return s;
    }
    // The environments drawn on black, their queues emptied, the window read back (rows
    // from the bottom, RGBA).
    static std::vector<uint8_t> Render()
    {
        glViewport(0, 0, kShotWidth, kShotHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i)
            EnvMgr_GetEnvPtr(i)->_cleanupEntry();
        std::vector<uint8_t> px(size_t(kShotWidth) * kShotHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kShotWidth, kShotHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    // The window pixel (from the bottom left) of a floor point (x, 0, z): the walk's
    // camera looks straight down from 125 over (0, d + 38.5), x growing to the left
    // and z up the screen.
    void Project(const CGameOver* s, float x, float z, int* px, int* py) const
    {
        HyCamera* c = CamMgr_GetCameraPtr(5);
        const float t = std::tan(float(c->GetNNFovy()) * 3.14159265f / 65536.0f);
        const float depth = s->m_CamPos.y;
        const float ndcX = -(x - s->m_CamPos.x) / (depth * t * c->GetNNAspect());
        const float ndcY = (z - s->m_CamPos.z) / (depth * t);
        *px = int((ndcX + 1.0f) * 0.5f * kShotWidth);
        *py = int((ndcY + 1.0f) * 0.5f * kShotHeight);
    }
    // The share of pixels in a square of half side `r` around (cx, cy) close to `c`.
    static float Share(const std::vector<uint8_t>& px, int cx, int cy, int r, ShotRgb c, int tolerance)
    {
        int near = 0, all = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (x < 0 || y < 0 || x >= kShotWidth || y >= kShotHeight)
                    continue;
                const uint8_t* p = &px[(size_t(y) * kShotWidth + size_t(x)) * 4];
                ++all;
                near += std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
                        std::abs(p[2] - c.b) <= tolerance;
            }
        return all ? float(near) / float(all) : 0.0f;
    }
    static int Count(const std::vector<uint8_t>& px, ShotRgb c, int tolerance)
    {
        int n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            n += std::abs(px[i] - c.r) <= tolerance && std::abs(px[i + 1] - c.g) <= tolerance &&
                 std::abs(px[i + 2] - c.b) <= tolerance;
        return n;
    }

    FakeGameFrame frame;
    HyWindowFramework window_;
    bool opened_ = false;
};

TEST_F(GameOverDisplay, TheTrailGlowsOverTheLabelledMapAndFadesInTheFall)
{
    CGameOver* s = Start(7);
    ASSERT_TRUE(s->IsReady());
    ASSERT_EQ(GAMEOVER_PHASE_WALKING, s->m_Phase);
    // Half-way through stage 1's route, the camera settled behind the walker.
    for (int i = 0; i < 60; ++i)
        frame.Frame();
    ASSERT_EQ(GAMEOVER_PHASE_WALKING, s->m_Phase);
    ASSERT_GT(s->m_pRoute->m_Segment, 2);
    frame.Frame(true);
    const std::vector<uint8_t> walk = Render();
    const ShotRgb bright = {255, 64, 16}, dark = {100, 24, 0};
    const CkRgba paper = CkGameOverMapColour(0);
    const ShotRgb stage1 = {paper.r, paper.g, paper.b};
    const ShotRgb road = {CK_GAMEOVER_ROAD.r, CK_GAMEOVER_ROAD.g, CK_GAMEOVER_ROAD.b};
    // On a finished segment's middle: the bright inner strip; 1.25 units aside from it
    // across the segment, the dark outer one.
    const int k = s->m_pRoute->m_Segment - 1;
    const float* a = s->m_pRoute->m_Points[k];
    const float* b = s->m_pRoute->m_Points[k + 1];
    const float mx = (a[0] + b[0]) / 2.0f, mz = (a[1] + b[1]) / 2.0f;
    const float len = std::hypot(b[0] - a[0], b[1] - a[1]);
    const float nx = -(b[1] - a[1]) / len, nz = (b[0] - a[0]) / len;
    int x = 0, y = 0;
    Project(s, mx, mz, &x, &y);
    SCOPED_TRACE(testing::Message() << "segment " << k << " middle at pixel " << x << ", " << y);
    EXPECT_GT(Share(walk, x, y, 1, bright, 40), 0.5f);
    Project(s, mx + nx * 1.25f, mz + nz * 1.25f, &x, &y);
    EXPECT_GT(Share(walk, x, y, 0, dark, 40), 0.5f);
    // Twenty units aside: stage 1's labelled ground; the roads show around the trail.
    Project(s, mx + nx * 20.0f, mz + nz * 20.0f, &x, &y);
    EXPECT_GT(Share(walk, x, y, 6, stage1, 24), 0.3f) << "stage 1's paper";
    EXPECT_GT(Count(walk, road, 24), 200) << "the map's roads are drawn";

    // The fall fades the trail out over 125 frames.
    for (int i = 0; i < 2000 && s->m_Phase != GAMEOVER_PHASE_FALLING; ++i)
        frame.Frame();
    for (int i = 0; i < 130; ++i)
        frame.Frame();
    EXPECT_EQ(0.0f, s->m_pRoute->m_FadeValue);
    frame.Frame(true);
    const std::vector<uint8_t> faded = Render();
    EXPECT_LT(Count(faded, bright, 40), 10);
    // The game-over text over the middle of the 2-D layer: its cell's paper.
    const CkRgba text = CkBankColour(GAMEOVER_BANK, GAMEOVER_TEXT_TEXTURE);
    EXPECT_GT(Share(faded, kShotWidth / 2, kShotHeight / 2, 20, {text.r, text.g, text.b}, 24), 0.3f);
    s->Kill();
    frame.Frame();
}

// A player who stood through stage 1's intro passed check point 0 alone: while the
// walk runs, the map's labels read back texel by texel where the camera shows them,
// they place the map where the camera stands, "65/5 route 0" among them, and every
// pixel of the trail lies on route list 0.
TEST_F(GameOverDisplay, TheTrailLiesOnTheRouteListsTheMapsLabelsName)
{
    CGameOver* s = Start(0);
    ASSERT_TRUE(s->IsReady());
    HyCamera* c = CamMgr_GetCameraPtr(5);
    const float halfHeight = s->m_CamPos.y * std::tan(float(c->GetNNFovy()) * 3.14159265f / 65536.0f);
    for (int frames : {30, 40}) {
        for (int i = 0; i < frames; ++i)
            frame.Frame();
        ASSERT_EQ(GAMEOVER_PHASE_WALKING, s->m_Phase);
        frame.Frame(true);
        const std::vector<uint8_t> rgba = Render();
        std::vector<uint8_t> rgb(size_t(kShotWidth) * kShotHeight * 3);
        for (int y = 0; y < kShotHeight; ++y)
            for (int x = 0; x < kShotWidth; ++x)
                for (int k = 0; k < 3; ++k)
                    rgb[(size_t(y) * kShotWidth + size_t(x)) * 3 + size_t(k)] =
                        rgba[(size_t(kShotHeight - 1 - y) * kShotWidth + size_t(x)) * 4 + size_t(k)];
        const GameOverMapRead map = ReadGameOverMap(rgb, kShotWidth, kShotHeight);
        SCOPED_TRACE(testing::Message() << "walked " << s->m_pRoute->m_Walked << ": " << map);
        ASSERT_TRUE(map.placed);
        EXPECT_EQ(int(map.tiles.size()), map.agreeing) << "every tile read fits the one place";
        EXPECT_GE(map.agreeing, 6);
        EXPECT_NEAR(s->m_CamPos.z + halfHeight, map.farZ, 0.5f) << "the map placed where the camera looks";
        EXPECT_EQ(1u, map.routesNamed.count(0));
        EXPECT_EQ((std::map<int, int>{{0, map.TrailPixels()}}), map.trailOn);
        EXPECT_GE(map.TrailPixels(), 40);
    }
    s->Kill();
    frame.Frame();
}

} // namespace
