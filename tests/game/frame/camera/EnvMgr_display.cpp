// The render-environment and camera managers on a real display: capacities, bindings
// and render surfaces per environment, buffer 10 through the spangle buffer manager,
// the game-scene surfaces around the render width, the UI offset, and pixels read
// back from the window and from a render target.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyPBuffer.h"
#include "graphics/HyScreen.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkBase.h"
#include "nn/SpkBufferManager.h"
#include "tests/fixtures/HyWindowFramework.h"

namespace {

// Drives EnvMgr and CamMgr through a live OpenGL window and checks both their bookkeeping and the
// pixels they produce. A test calls Open with a display row, scene width and window size, binds
// cameras to environments with SetCam, and may queue a DrawFill callback that runs inside
// RenderEnv. Results come back through glReadPixels, glGetTexImage or the managers' own fields.
// The managers, configuration and resolution are globals, so TearDown puts them back before the
// next test.
alignas(32) unsigned char g_Arena[4u << 20];

class EnvMgrDisplay : public ::testing::Test {
protected:
    // Display row `type`, a game scene `sceneWidth` wide, the window a square of `side`.
    void Open(unsigned type, unsigned sceneWidth, int side)
    {
        // Configuration, display row and scene width come before the managers, because CCamMgr
        // takes its screen sizes from them when it is constructed.
        ConfigMgr_Init(1024, 768);
        SetResolutionType(type);
        GameScreenWidth = sceneWidth;
        ASSERT_TRUE(window_.Open(side));
        // The spangle system works out of the static 4 MiB arena and has to be up before the
        // environments that use it.
        SpkInitCorvennaSystem(g_Arena, sizeof g_Arena);
        EnvMgrInit();
        CamMgrInit();
        // This object ends with Open, while the binding of the top UI environment that the tests
        // look for remains.
        CUIRenderEnv ui;
        ASSERT_NE(g_EnvMgr, nullptr);
        ASSERT_NE(g_CamMgr, nullptr);
        // Set last, so TearDown takes the managers down only when all the steps above went
        // through.
        opened_ = true;
    }
    // Managers go first, while the window's GL context still exists for their textures. The buffer
    // check sits between EnvMgrExit, which has to detach the buffer, and the exit of the spangle
    // system that is being asked.
    void TearDown() override
    {
        if (opened_) {
            CamMgrExit();
            EnvMgrExit();
            EXPECT_EQ(SpkBufferManagerGetData(ENVMGR_SPK_BUFFER, nullptr), nullptr) << "buffer 10 left attached";
            SpkExitCorvennaSystem();
        }
        window_.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        GameScreenWidth = 800;
        bIsChangeScreenMode = 0;
    }
    // The format code is the top byte, so 0xF5000000 gives 0xF5. A missing surface or unit gives
    // 0, which matches none of the codes expected below.
    static unsigned FormatOf(HyTextureSurface* s) { return s && s->m_unit ? s->m_unit->m_format >> 24 : 0; }

    HyWindowFramework window_;
    bool opened_ = false;
};

// Queue stores just a pointer to this, so it has to outlive the RenderEnv call that draws it.
struct Fill {
    float top[3], bottom[3]; // colours of the upper and lower half of the viewport
};

// Fills the viewport in the opaque pass: the upper half one colour, the lower another.
int DrawFill(HyEnvEntry* e, HyEnv*)
{
    // Called once per pass; returning early here keeps the quads from being drawn again in the
    // other one.
    if ((HyNnObjectGetDrawType() & 7) == 2)
        return 1;
    const auto* f = static_cast<const Fill*>(e->work->data);
    // With both matrices at identity the vertices are clip coordinates: -1..1 spans the viewport
    // whatever the camera, and y = 0 is its middle.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Texture, light, blending and depth would alter or drop the colours, and the tests compare
    // for exact 255 and 0.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    glColor3fv(f->bottom);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 0);
    glVertex2f(-1, 0);
    glColor3fv(f->top);
    glVertex2f(-1, 0);
    glVertex2f(1, 0);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    return 1;
}

void Queue(HyEnv* env, const Fill* f)
{
    // The entry belongs to the environment; the ASSERT guards against none being handed out, and
    // leaves Queue rather than the test.
    HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
    ASSERT_NE(e, nullptr);
    // The cast is needed because the slot is not const. DrawFill casts back to const and only
    // reads.
    e->work->data = const_cast<Fill*>(f);
    e->work->callback = DrawFill;
}

// OpenGL counts from the lower left, so row 0 of the result is the bottom of the area. Four bytes
// per pixel, packed without row padding.
std::vector<uint8_t> ReadWindow(int x, int y, int w, int h)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

} // namespace

// Display 320 x 240 with the scene 160 x 120: environment 5 is drawn into its surface
// through the pbuffer and magnified over the display, upright and filtered.
TEST_F(EnvMgrDisplay, GameSceneFillsTheDisplayFlippedAndFiltered)
{
    Open(0, 160, 320);
    // An environment counts as enabled for rendering once a camera is bound to it, so this has to
    // precede RenderEnv.
    g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
    g_EnvMgr->InitGameScreenMag();
    ASSERT_NE(g_pEnvPBuffer, nullptr);
    // The pbuffer is far wider than the 160-pixel scene, leaving room for larger targets.
    EXPECT_GE(g_pEnvPBuffer->m_width, 1024);
    const Fill fill = {{1, 0, 0}, {0, 1, 0}};
    Queue(EnvMgr_GetEnvPtr(5), &fill);
    glViewport(0, 0, 320, 240);
    // Neither fill colour contains blue, so any blue left after rendering marks a pixel the scene
    // did not cover.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    g_EnvMgr->RenderEnv(-1);
    glFinish();
    const std::vector<uint8_t> px = ReadWindow(0, 0, 320, 240);
    // Address of a pixel's red byte: (160, 239) is at (239 * 320 + 160) * 4 = 306560.
    auto at = [&](int x, int y) { return &px[(size_t(y) * 320 + size_t(x)) * 4]; };
    // Both edge columns and the centre, with rows well above the split at 120, so that a short or
    // shifted quad shows up.
    for (int x : {0, 160, 319}) {
        for (int y : {200, 230, 239}) {
            EXPECT_EQ(at(x, y)[0], 255) << "top is the scene's top: red, " << x << " " << y;
            EXPECT_EQ(at(x, y)[1], 0) << x << " " << y;
            EXPECT_EQ(at(x, y)[2], 0) << "nothing of the clear colour left";
        }
        EXPECT_EQ(at(x, 0)[1], 255) << "bottom green, " << x;
        EXPECT_EQ(at(x, 0)[0], 0);
        EXPECT_EQ(at(x, 0)[2], 0);
    }
    // Across the middle the magnified rows blend.
    int blended = 0;
    // The scene's split at row 60 lands on row 120 here. Linear filtering samples window row 119
    // at 59.75, a quarter of the way into the red row, which gives red near 64 and green near 191;
    // row 120 is the reverse. Nearest sampling would leave no mixed row at all.
    for (int y = 110; y < 130; ++y)
        if (at(160, y)[0] > 20 && at(160, y)[0] < 235 && at(160, y)[1] > 20)
            ++blended;
    EXPECT_GE(blended, 1);
    GLint filter = 0;
    // The filter is a property of the bound texture, so environment 5's colour image is bound
    // before asking.
    glBindTexture(GL_TEXTURE_2D, g_EnvMgr->m_ColorSurface[5]->m_unit->_getTexInfo()->texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EnvMgrDisplay, CapacitiesBindingsAndCurrentEnvironment)
{
    Open(1, 640, 64);
    // Indexed by environment: 0 to 6, 14 and 15 hold 1024 of both kinds, 7 to 13 hold 16 and no
    // spangle entries, 16 and 17 hold 1024 and no spangle entries.
    const struct {
        int main, spangle;
    } capacity[ENVMGR_ENV_COUNT] = {{1024, 1024}, {1024, 1024}, {1024, 1024}, {1024, 1024}, {1024, 1024}, {1024, 1024},
                                    {1024, 1024}, {16, 0},      {16, 0},      {16, 0},      {16, 0},      {16, 0},
                                    {16, 0},      {16, 0},      {1024, 1024}, {1024, 1024}, {1024, 0},    {1024, 0}};
    for (int i = 0; i < ENVMGR_ENV_COUNT; ++i) {
        HyEnv* env = EnvMgr_GetEnvPtr(i);
        ASSERT_NE(env, nullptr) << i;
        EXPECT_EQ(env->m_main.capacity, capacity[i].main) << i;
        EXPECT_EQ(env->m_spk.capacity, capacity[i].spangle) << i;
        // Only the top UI layer is bound at start-up.
        EXPECT_EQ(g_EnvMgr->IsEnableRender(i), i == ENVMGR_UI_TOP_ENV ? 1 : 0) << i;
        EXPECT_EQ(EnvMgr_GetRenderTex(i), nullptr);
    }
    // Valid numbers run from 0 to 17, so 18 is the first one past the end.
    EXPECT_EQ(EnvMgr_GetEnvPtr(18), nullptr);
    EXPECT_EQ(g_EnvMgr->IsEnableRender(-1), 0);
    EXPECT_EQ(g_EnvMgr->IsEnableRender(18), 0);
    EXPECT_EQ(EnvMgr_GetEnvPtr(16)->m_camera, CamMgr_GetCameraPtr(16));
    EXPECT_EQ(EnvMgr_GetEnvPtr(16)->m_screen, CamMgr_GetScreenPtr(16));

    // Camera and environment numbers are independent: environment 7 takes camera 11 and becomes
    // enabled through it.
    EXPECT_EQ(g_CamMgr->SetCam(EnvMgr_GetEnvPtr(7), 11), 1);
    EXPECT_EQ(EnvMgr_GetEnvPtr(7)->m_camera, CamMgr_GetCameraPtr(11));
    EXPECT_EQ(g_EnvMgr->IsEnableRender(7), 1);
    // A camera number out of range or a null environment is refused with 0, and environment 3 is
    // left without a camera rather than half bound.
    EXPECT_EQ(g_CamMgr->SetCam(EnvMgr_GetEnvPtr(3), 18), 0);
    EXPECT_EQ(g_CamMgr->SetCam(EnvMgr_GetEnvPtr(3), -1), 0);
    EXPECT_EQ(g_CamMgr->SetCam(nullptr, 3), 0);
    EXPECT_EQ(EnvMgr_GetEnvPtr(3)->m_camera, nullptr);
    EXPECT_EQ(CamMgr_GetCameraPtr(18), nullptr);
    EXPECT_EQ(CamMgr_GetScreenPtr(-1), nullptr);

    // The current environment: 5 from the start, then whatever was made current last.
    EXPECT_EQ(EnvMgr_GetCurrEnv(), 5);
    // -1 stands for the current environment in GetEnvPtr, whereas IsEnableRender above treats it
    // as out of range.
    EXPECT_EQ(EnvMgr_GetEnvPtr(-1), EnvMgr_GetEnvPtr(5));
    // SetEnv switches the environment system and the spangle system together; code drawing through
    // either must see the same one.
    HyEnv* eleven = EnvMgr_SetEnv(11);
    ASSERT_EQ(eleven, EnvMgr_GetEnvPtr(11));
    EXPECT_EQ(EnvMgr_GetCurrEnv(), 11);
    EXPECT_EQ(_hy_env_current, eleven);
    EXPECT_EQ(_gpCurrentEnv, eleven->m_spkEnv);
    // A refused number leaves environment 11 current.
    EXPECT_EQ(EnvMgr_SetEnv(18), nullptr);
    EXPECT_EQ(EnvMgr_SetEnv(-1), nullptr);
    EXPECT_EQ(EnvMgr_GetCurrEnv(), 11);
    // Written directly, past SetEnv: -1 follows this pointer and not a number remembered from the
    // last SetEnv call.
    _hy_env_current = EnvMgr_GetEnvPtr(2);
    EXPECT_EQ(EnvMgr_GetEnvPtr(-1), EnvMgr_GetEnvPtr(2)) << "also one SetEnv did not set";
}

// The UI services ask the game's host, which answers from the environment manager.
TEST_F(EnvMgrDisplay, TheGamesUiHostAsksTheEnvironmentManager)
{
    // Installed ahead of Open on purpose, so that the host is first asked while there is no
    // environment manager.
    UiHost_InstallGame();
    CUiHost* host = UiHost();
    EXPECT_EQ(0, host->IsEnableRender(15)) << "no manager yet";
    // Nothing to compare here: the call just has to return without a manager.
    host->SetCurrentEnv(15);
    Open(1, 640, 64);
    // Covers both out-of-range sides, an enabled environment and unbound ones. Agreement alone
    // would also hold if both sides answered 0, hence the explicit 1 for environment 16 below.
    for (int env : {-1, 7, 15, 16, 18})
        EXPECT_EQ(g_EnvMgr->IsEnableRender(env), host->IsEnableRender(env)) << env;
    EXPECT_EQ(1, host->IsEnableRender(16));
    host->SetCurrentEnv(15);
    EXPECT_EQ(15, EnvMgr_GetCurrEnv());
    EXPECT_EQ(EnvMgr_GetEnvPtr(15), _hy_env_current);
    host->SetCurrentEnv(18);
    EXPECT_EQ(15, EnvMgr_GetCurrEnv()) << "no such environment: nothing changes";
    // The host is global and TearDown does not remove it, so the test has to.
    UiHost_Install(nullptr);
}

TEST_F(EnvMgrDisplay, RenderSurfacesPerEnvironmentAndBufferTen)
{
    Open(1, 640, 64);
    // Creates environment 5's surfaces beforehand, so the loop can show that SetRenderTex leaves
    // them alone.
    g_EnvMgr->InitGameScreenMag();
    HyTextureSurface* sceneColor = g_EnvMgr->m_ColorSurface[5];
    HyTextureSurface* sceneDepth = g_EnvMgr->m_DepthSurface[5];
    ASSERT_NE(sceneColor, nullptr);
    for (int i = 0; i < ENVMGR_ENV_COUNT; ++i) {
        EXPECT_EQ(g_EnvMgr->SetRenderTex(i, 64, 32, 0), 1) << i;
        HyTextureSurface* color = g_EnvMgr->m_ColorSurface[i];
        HyTextureSurface* depth = g_EnvMgr->m_DepthSurface[i];
        // Three outcomes for the same request: 5 keeps its scene surfaces though the call returns
        // 1, 2 and 3 get depth without colour, and the rest get colour without depth.
        if (i == 5) {
            EXPECT_EQ(color, sceneColor);
            EXPECT_EQ(depth, sceneDepth);
            EXPECT_EQ(FormatOf(depth), 0xF7u);
        } else if (i == 2 || i == 3) {
            EXPECT_EQ(color, nullptr) << i;
            EXPECT_EQ(FormatOf(depth), 0xF6u) << i;
            EXPECT_EQ(depth->m_unit->_getWidth(), 64);
        } else {
            EXPECT_EQ(depth, nullptr) << i;
            EXPECT_EQ(FormatOf(color), 0xF5u) << i;
            EXPECT_EQ(color->m_unit->_getHeight(), 32);
            EXPECT_EQ(EnvMgr_GetRenderTex(i), color);
        }
    }
    // Environment 0's image is buffer 10: a list of its one texture.
    unsigned word = 0;
    auto* list = static_cast<_NNS_TEXLIST*>(SpkBufferManagerGetData(ENVMGR_SPK_BUFFER, &word));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(word, 2u);
    EXPECT_EQ(list->count, 1);
    // Compared by address: the list refers to the surface's own texture info, so it must be
    // published anew when the surface changes.
    EXPECT_EQ(list->entries, EnvMgr_GetRenderTex(0)->m_unit->_getTexInfo());
    // A second surface replaces the first and is published in its place.
    HyTextureSurface* first = EnvMgr_GetRenderTex(0);
    g_EnvMgr->SetRenderTex(0, 16, 16, 0);
    HyTextureSurface* second = EnvMgr_GetRenderTex(0);
    EXPECT_NE(second, first);
    list = static_cast<_NNS_TEXLIST*>(SpkBufferManagerGetData(ENVMGR_SPK_BUFFER, nullptr));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->entries, second->m_unit->_getTexInfo());

    // Clearing returns 1 for environment 5 as well but keeps its surfaces. Clearing 0 also has to
    // empty buffer 10, which is checked after the loop.
    const struct {
        int env;
        bool cleared;
    } clears[] = {{0, true}, {2, true}, {5, false}, {9, true}};
    for (const auto& c : clears) {
        EXPECT_EQ(EnvMgr_ClearRenderTex(c.env), 1);
        EXPECT_EQ(g_EnvMgr->m_ColorSurface[c.env] == nullptr && g_EnvMgr->m_DepthSurface[c.env] == nullptr, c.cleared)
            << c.env;
    }
    EXPECT_EQ(SpkBufferManagerGetData(ENVMGR_SPK_BUFFER, nullptr), nullptr);
    // Exit with buffer 10 attached: it is detached before the surface goes (checked in TearDown).
    g_EnvMgr->SetRenderTex(0, 16, 16, 0);
}

TEST_F(EnvMgrDisplay, ScreenDefaultsForDisplayAndLayout)
{
    // The configured size decides the UI layout: type 13 shows 1280 x 768 in both rows, but a 1024
    // configuration lays the UI out in 640 x 480 and a 1280 one in 1280 x 768.
    const struct {
        unsigned type, configWidth, configHeight;
        float w, h, sw, sh;
    } cases[] = {
        {13, 1024, 768, 1280, 768, 640, 480},
        {13, 1280, 768, 1280, 768, 1280, 768},
        {20, 1360, 768, 1360, 768, 1360, 768},
        {4, 1024, 768, 800, 480, 640, 480},
    };
    Open(1, 640, 64);
    for (const auto& c : cases) {
        ConfigMgr_Finish();
        ConfigMgr_Init(c.configWidth, c.configHeight);
        SetResolutionType(c.type);
        // A separate manager per case, constructed after the settings change; g_CamMgr keeps the
        // sizes it was opened with.
        CCamMgr mgr;
        for (int i = 0; i < CAMMGR_CAMERA_COUNT; ++i) {
            // Cameras 14 to 16 use the UI layout size, the others the display size.
            const bool ui = i >= 14 && i <= 16;
            const float rw = ui ? c.sw : c.w, rh = ui ? c.sh : c.h;
            HyScreen* s = mgr.GetScreenPtr(i);
            float x0, y0, x1, y1, cx, cy;
            s->GetRect(&x0, &y0, &x1, &y1);
            EXPECT_EQ(x0, 0.0f);
            EXPECT_EQ(x1, rw) << c.type << " " << i;
            EXPECT_EQ(y1, rh) << c.type << " " << i;
            s->GetCenter(&cx, &cy);
            // The centre is halved as whole numbers, 1360 giving 680.
            EXPECT_EQ(cx, float(unsigned(rw) / 2));
            EXPECT_EQ(cy, float(unsigned(rh) / 2));
            s->GetCenter2D(&cx, &cy);
            EXPECT_EQ(cx, float(unsigned(rw) / 2));
            s->GetDispRect(&x0, &y0, &x1, &y1);
            EXPECT_EQ(x1, c.w) << "shown over the display";
            EXPECT_EQ(y1, c.h);
            HyCamera* cam = mgr.GetCameraPtr(i);
            EXPECT_EQ(cam->GetNNFovy(), 8191);
            // The aspect follows the display even for UI cameras: 1280 / 768 is about 1.67,
            // although a 640 x 480 layout would give 1.33.
            EXPECT_EQ(cam->GetNNAspect(), c.w / c.h);
            EXPECT_EQ(cam->GetNNZNear(), 1.0f);
            EXPECT_EQ(cam->GetNNZFar(), 10000.0f);
            EXPECT_EQ(cam->GetPosition()->y, 1.0f);
            EXPECT_EQ(cam->GetPosition()->z, 10.0f);
        }
    }
}

TEST_F(EnvMgrDisplay, GameSceneSurfacesAroundTheRenderWidth)
{
    Open(1, 640, 64);
    // The height follows the display's shape and drops the fraction: 800 * 768 / 1360 = 451.76
    // becomes 451. A scene wider than the display is held to it, so 800 on type 1 yields 640 x
    // 480.
    const struct {
        unsigned type, sceneWidth;
        int w, h;
    } cases[] = {
        {13, 800, 800, 480}, {13, 1280, 1280, 768}, {20, 800, 800, 451}, {1, 640, 640, 480}, {1, 800, 640, 480},
    };
    g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
    // InitGameScreenMag is called again for each case without a clear in between, so it has to
    // replace surfaces of the previous size.
    for (const auto& c : cases) {
        SetResolutionType(c.type);
        GameScreenWidth = c.sceneWidth;
        EXPECT_EQ(g_EnvMgr->InitGameScreenMag(), g_EnvMgr->m_DepthSurface[5]);
        HyTextureSurface* color = g_EnvMgr->m_ColorSurface[5];
        HyTextureSurface* depth = g_EnvMgr->m_DepthSurface[5];
        ASSERT_NE(color, nullptr);
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ(color->m_unit->_getWidth(), c.w) << c.type << " " << c.sceneWidth;
        EXPECT_EQ(color->m_unit->_getHeight(), c.h) << c.type << " " << c.sceneWidth;
        EXPECT_EQ(depth->m_unit->_getWidth(), c.w);
        EXPECT_EQ(FormatOf(color), 0xF5u);
        EXPECT_EQ(FormatOf(depth), 0xF7u);
        float x0, y0, x1, y1, cx, cy;
        CamMgr_GetScreenPtr(5)->GetRect(&x0, &y0, &x1, &y1);
        // One pixel of slack, as the surface has a whole number of rows while the screen rectangle
        // is a float.
        EXPECT_NEAR(x1, float(c.w), 1.0f);
        EXPECT_NEAR(y1, float(c.h), 1.0f);
        CamMgr_GetScreenPtr(5)->GetCenter(&cx, &cy);
        EXPECT_EQ(cx, x1 * 0.5f);
        EXPECT_EQ(cy, y1 * 0.5f);
    }
}

TEST_F(EnvMgrDisplay, UiOffsetMovesTheDisplayRectangleAndAddsUp)
{
    Open(13, 800, 64); // 1280 x 768 shown, UI laid out in 640 x 480
    HyScreen* s = CamMgr_GetScreenPtr(16);
    // dx and dy are what a step adds, x0 and y0 the sum so far: 4, then 4 more gives 8, and -8
    // returns to 0. The values are small whole numbers, so exact float comparison holds.
    const struct {
        float dx, dy;
        float x0, y0;
    } steps[] = {
        {4, 0, 4, 0}, {4, 0, 8, 0}, {0, -3, 8, -3}, {-8, 3, 0, 0},
        // The mode controller's sequence goes round and comes back.
        {0, 4, 0, 4}, {4, 0, 4, 4}, {0, -4, 4, 0}, {-4, 0, 0, 0},
    };
    for (const auto& c : steps) {
        EXPECT_EQ(EnvMgr_SetUIEnvOffset(c.dx, c.dy), 1);
        float x0, y0, x1, y1;
        s->GetDispRect(&x0, &y0, &x1, &y1);
        EXPECT_EQ(x0, c.x0);
        EXPECT_EQ(y0, c.y0);
        // Both edges move together and the size stays: at offset (8, -3) the far corner is (1288,
        // 765).
        EXPECT_EQ(x1, 1280.0f + c.x0);
        EXPECT_EQ(y1, 768.0f + c.y0);
        s->GetRect(&x0, &y0, &x1, &y1);
        EXPECT_EQ(x1, 640.0f) << "the layout stays";
        EXPECT_EQ(y1, 480.0f);
    }
    // With no screen on the UI environment there is nothing to move, and the call reports 0.
    EnvMgr_GetEnvPtr(16)->m_screen = nullptr;
    EXPECT_EQ(EnvMgr_SetUIEnvOffset(4, 0), 0);
}

TEST_F(EnvMgrDisplay, SpangleCamerasFollowTheirCameras)
{
    Open(1, 640, 64);
    HyCamera* c = CamMgr_GetCameraPtr(5);
    g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
    // The pose has to be set before SetSpkCamera, which hands over the state of that moment.
    c->SetPosition(3, 4, 5);
    c->SetTarget(-2, 1, -40);
    g_EnvMgr->SetSpkCamera(-1);
    KfMatrixNNGL spk, own;
    GetCameraMatrix(&spk);
    c->GetMatrix(&own);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(spk.m[i], own.m[i], 1e-4) << i;
    // Inverse times matrix must give the unit matrix, which ties the two spangle getters to the
    // same camera.
    KfMatrixNNGL inv, product, unit;
    GetCameraInvMatrix(&inv);
    KfMulMatrix4x3(&product, &inv, &spk);
    KfUnitMatrix(&unit);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], unit.m[i], 1e-4) << i;
    // An environment above 17 is ignored; one number hands over only that camera.
    g_EnvMgr->SetSpkCamera(18);
    // Moves camera 5, then hands over camera 4. `own` was read before the move, so a match below
    // means environment 5 still has the earlier pose.
    c->SetPosition(9, 9, 9);
    g_EnvMgr->SetSpkCamera(4);
    GetCameraMatrix(&spk);
    EXPECT_NEAR(spk.m[12], own.m[12], 1e-4) << "environment 5's spangle camera kept";
}

// An empty scene must not be magnified over the window, so the blue clear colour has to survive
// RenderEnv.
TEST_F(EnvMgrDisplay, NothingQueuedInTheSceneKeepsThePixels)
{
    Open(0, 160, 320);
    g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
    g_EnvMgr->InitGameScreenMag();
    glViewport(0, 0, 320, 240);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The second frame catches state left behind by the first.
    for (int frame = 0; frame < 2; ++frame) {
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        const std::vector<uint8_t> px = ReadWindow(0, 0, 320, 240);
        // Samples one pixel in 997, 78 in all; since 997 is no multiple of the 320-pixel row, the
        // samples wander across the columns.
        for (size_t i = 0; i < px.size(); i += 4 * 997) {
            EXPECT_EQ(px[i + 2], 255) << frame << " " << i;
            EXPECT_EQ(px[i + 0], 0);
        }
    }
    // Out of range: the call only has to return.
    g_EnvMgr->RenderEnv(18);
}

// A 1024 x 1024 target drawn through the shared pbuffer is whole, also above the
// render resolution's rows.
TEST_F(EnvMgrDisplay, LargeTargetIsDefinedToItsLastRow)
{
    Open(0, 160, 64);
    g_CamMgr->SetCam(EnvMgr_GetEnvPtr(1), 1);
    // Screens start at the display's size, so the rectangle is widened to make the viewport cover
    // the whole target.
    CamMgr_GetScreenPtr(1)->SetRect(0, 0, 1024, 1024);
    g_EnvMgr->SetRenderTex(1, 1024, 1024, 0);
    const Fill fill = {{1, 1, 0}, {1, 0, 1}};
    Queue(EnvMgr_GetEnvPtr(1), &fill);
    g_EnvMgr->RenderEnv(1);
    glFinish();
    HyTextureSurface* s = EnvMgr_GetRenderTex(1);
    ASSERT_NE(s, nullptr);
    // Holds all of level 0, which glGetTexImage writes in one go: 1024 * 1024 * 4 = 4194304 bytes.
    std::vector<uint8_t> px(1024u * 1024u * 4u);
    glBindTexture(GL_TEXTURE_2D, s->m_unit->_getTexInfo()->texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    auto at = [&](int x, int y) { return &px[(size_t(y) * 1024 + size_t(x)) * 4]; };
    // Row 0 of the texture carries the fill's bottom colour and row 1023 its top one. Row 1023
    // lies far above the display's 240 rows, so a target cut off at the display size would fail
    // there.
    for (int x : {0, 511, 1023}) {
        EXPECT_EQ(at(x, 0)[0], 255) << x;
        EXPECT_EQ(at(x, 0)[2], 255) << "lowest row magenta, " << x;
        EXPECT_EQ(at(x, 1023)[0], 255) << x;
        EXPECT_EQ(at(x, 1023)[1], 255) << "last row yellow, " << x;
        EXPECT_EQ(at(x, 1023)[2], 0) << x;
    }
}

