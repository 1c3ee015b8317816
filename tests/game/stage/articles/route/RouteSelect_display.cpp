// The route selector on a real 640 x 480 display over the kit's bank 61 (its five
// scenes and labelled atlas) and bank 122's preview set, drawn by the game's render
// environments: while it chooses, each panel shows its preview, the labelled quad of
// its own route rendered into environment 0 or 1; once a shot has taken the right
// panel, that panel plays its last animation and the left one its decision animation,
// each read back as its own labelled cell.
#include "tests/game/stage/articles/TriggerKit.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/ui/UiGameHost.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/route/RouteSelect.h"
#include "nnlib/System/nnSystem.h"
#include "tests/fixtures/HyWindowFramework.h"
#include "tests/fixtures/LabelPixels.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "tools/contentkit/content/CkRouteFigures.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kRouteWidth = 640, kRouteHeight = 480;

class RouteSelectDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigMgr_Init(kRouteWidth, kRouteHeight);
        SetResolutionType(1);
        GameScreenWidth = kRouteWidth;
        ASSERT_TRUE(window.Open(kRouteWidth, kRouteHeight));
        // The renderer keeps the texture-unit counts it first reads.
        nnCheckSupportedGLExtensions();
        InitCorvenna();
        EnvMgrInit();
        frame.Open(false);
        opened = true;
        CUIRenderEnv ui;
        for (int env : {BRANCH_ENV_LEFT, BRANCH_ENV_RIGHT, 5, BRANCH_ENV_SPRITES})
            g_CamMgr->SetCam(EnvMgr_GetEnvPtr(env), env);
        g_EnvMgr->InitGameScreenMag();
        modules = new AckMomServer;
        ASSERT_EQ(1, AckOpenLibrary());
        ASSERT_EQ(1, AcmAttachTranslateModules(modules));
        AckSetDefaultMomentumServer(modules);
        UiHost_Install(&uiHost);
        for (const CkBank& bank : {CkHudSpriteBank(), RoutePreviewBank()}) {
            frame.data.Write(bank.number, CkBankLists(bank, bank.number));
            frame.data.Load(bank.number);
            g_pJobMgr->Flush();
            ASSERT_EQ(1, DataMgr_IsLoadDataBank(bank.number)) << bank.number;
        }
        mgr = new CArticleMgr(frame.ModeTask());
        TriggerNeighbours_Install(&n);
    }
    void TearDown() override
    {
        TriggerNeighbours_Install(nullptr);
        UiHost_Install(nullptr);
        AckEraseDefaultMomentumServer();
        AckCloseLibrary();
        if (opened) {
            frame.Close();
            // The momentum server lives on the effect system's heap, which goes with
            // the effect system.
            delete modules;
            modules = nullptr;
            EnvMgrExit();
            ExitCorvenna();
        }
        window.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
        GameScreenWidth = 800;
        bIsChangeScreenMode = 0;
    }
    static CkBank RoutePreviewBank()
    {
        for (const CkBank& b : CkRouteBanks())
            if (b.number == RouteSelect_Set(2).bank)
                return b;
        return CkBank{};
    }
    // A frame of the task tree drawn, every environment rendered on black and read
    // back, top row first, RGB.
    std::vector<uint8_t> Drawn()
    {
        frame.Frame(true);
        g_EnvMgr->SetSpkCamera(-1);
        glViewport(0, 0, kRouteWidth, kRouteHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        for (int i = 0; i < ENVMGR_ENV_COUNT; ++i)
            EnvMgr_GetEnvPtr(i)->_cleanupEntry();
        std::vector<uint8_t> rows(size_t(kRouteWidth) * kRouteHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kRouteWidth, kRouteHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        std::vector<uint8_t> top(rows.size());
        for (int y = 0; y < kRouteHeight; ++y)
            std::copy_n(&rows[size_t(kRouteHeight - 1 - y) * kRouteWidth * 3], kRouteWidth * 3,
                        &top[size_t(y) * kRouteWidth * 3]);
        return top;
    }
    // Frames drawn until the selector is in `state` and `more` frames after; the last
    // one read back.
    std::vector<uint8_t> DrawnInto(int state, int more)
    {
        std::vector<uint8_t> px;
        for (int i = 0; i < 400 && sel->m_State != state; ++i)
            px = Drawn();
        EXPECT_EQ(state, sel->m_State);
        for (int i = 0; i < more; ++i)
            px = Drawn();
        return px;
    }
    // The share of a panel's preview rectangle (a 10-pixel border left out) near the
    // colour.
    static float PreviewShare(const std::vector<uint8_t>& px, int side, CkRgba c)
    {
        const float* r = CK_ROUTE_PREVIEW[side];
        int near = 0, all = 0;
        for (int y = int(r[1]) + 10; y < int(r[1] + r[3]) - 10; ++y)
            for (int x = int(r[0]) + 10; x < int(r[0] + r[2]) - 10; ++x) {
                const uint8_t* p = &px[(size_t(y) * kRouteWidth + size_t(x)) * 3];
                ++all;
                near += std::abs(p[0] - c.r) <= 24 && std::abs(p[1] - c.g) <= 24 && std::abs(p[2] - c.b) <= 24;
            }
        return float(near) / float(all);
    }
    // Ink mismatches of the cell that animation bank `bank` of a sprite shows, read
    // where the sprite's label cell (draw entry 0) stands, dimmed as at its frame.
    int CellMismatches(const std::vector<uint8_t>& px, int sprite, int bank) const
    {
        static const CkPicture atlas = CkLabelledPicture(BRANCH_SPRITE_BANK, BRANCH_TEXTURE_ITEM, 0, CkAtlasLayout());
        const CCsPlayer& p = sel->m_Spr[sprite];
        const CellSprite::TDRAWQUEUE* e = p.GetDrawQueue(0);
        if (!e)
            return 1 << 20;
        const CkCellRect cell = CkCellArea(CkAtlasLayout(), uint32_t(CkRouteCell(sprite, bank)));
        const float x = e->corners[0].x, y = e->corners[0].y;
        if (x < 0 || y < 0 || x + float(cell.w) > kRouteWidth || y + float(cell.h) > kRouteHeight) {
            ADD_FAILURE() << "sprite " << sprite << "'s cell stands at " << x << ", " << y;
            return 1 << 20;
        }
        const float end = float(std::max(1, p.GetEndFrame() - 1));
        const float dim = (255.0f + (float(CK_SCENE_DIMMED.r) - 255.0f) * std::min(p.GetFrame(), end) / end) / 255.0f;
        return LabelInkMismatches(px, kRouteWidth, x, y, 1.0f, atlas, cell, CkBankColour(BRANCH_SPRITE_BANK), dim);
    }

    HyWindowFramework window;
    FakeGameFrame frame;
    bool opened = false;
    AckMomServer* modules = nullptr;
    CUiGameHost uiHost;
    CArticleMgr* mgr = nullptr;
    RecordingTriggerNeighbours n;
    CBRANCH00* sel = nullptr;
};

} // namespace

TEST_F(RouteSelectDisplay, EachPanelPreviewsItsRouteThenTheChosenPanelPlaysItsLastAnimation)
{
    SArticleCreateParam r = articlekit::Record(ARTICLE_KIND_BRANCH00, 18, 2);
    ASSERT_EQ(1, ArticleMgr_CreateArticle(&r));
    for (CArticleBase* a : mgr->m_pArticle)
        if (auto* b = dynamic_cast<CBRANCH00*>(a))
            sel = b;
    ASSERT_NE(nullptr, sel);
    const std::vector<uint8_t> choosing = DrawnInto(BRANCH_STATE_CHOOSING, 10);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        // The route pictures' paper: bank 122's colours 1 and 2.
        EXPECT_GT(PreviewShare(choosing, side, CkBankColour(122, side + 1)), 0.15f) << "its own route";
        EXPECT_LT(PreviewShare(choosing, side, CkBankColour(122, 2 - side)), 0.02f) << "not the other route";
    }

    // Player 1 points at the right panel and shoots.
    const float* right = CK_ROUTE_PREVIEW[1];
    n.now = 0;
    n.aim[0] = {(right[0] + right[2] / 2) / kRouteWidth, (right[1] + right[3] / 2) / kRouteHeight, 1, 1};
    Drawn();
    ASSERT_EQ(BRANCH_STATE_SHOWING, sel->m_State);
    EXPECT_EQ(1, sel->m_Side);
    n.aim[0].shot = 0;
    const std::vector<uint8_t> closing = DrawnInto(BRANCH_STATE_CLOSING, 5);
    // The 4:3 banks: the right panel's last animation is bank 9, the left one keeps
    // its decision bank for side 1, bank 8.
    const int last = CellMismatches(closing, BRANCH_SPR_RIGHT, 9);
    EXPECT_LE(last, 4) << "the chosen panel's last animation";
    EXPECT_GT(CellMismatches(closing, BRANCH_SPR_RIGHT, 8), 2 * last + 6) << "not its decision animation";
    const int decision = CellMismatches(closing, BRANCH_SPR_LEFT, 8);
    EXPECT_LE(decision, 4) << "the other panel's decision animation";
    EXPECT_GT(CellMismatches(closing, BRANCH_SPR_LEFT, 9), 2 * decision + 6);
    sel->Kill();
    frame.Frame();
}
