// The monitor on a real display over the kit's banks 113 and 115: the monitor view
// (render environment 0) plays the monitor's own labelled effect, and the game scene
// shows that picture upright on the monitor's screen, where the casing's own picture
// was.
#include "tests/game/effect/EffectSceneDisplay.h"

#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/scenery/Monitor.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "tools/contentkit/content/CkSceneryFigures.h"
#include "tools/contentkit/writers/CkLabel.h"

namespace {

class MonitorDisplay : public EffectSceneDisplay {
protected:
    void SetUp() override
    {
        EffectSceneDisplay::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(1, AcmAttachTranslateModules(modules_));
        AckSetDefaultMomentumServer(modules_);
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(MONITOR_ENV), MONITOR_ENV);
        for (const CkBank& bank : {CkIntroBank(), CkMonitorBank()}) {
            frame.data.Write(bank.number, CkBankLists(bank, bank.number));
            frame.data.Load(bank.number);
            g_pJobMgr->Flush();
            ASSERT_EQ(1, DataMgr_IsLoadDataBank(bank.number)) << bank.number;
        }
        mgr = new CArticleMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        AckEraseDefaultMomentumServer();
        EffectSceneDisplay::TearDown();
    }
    // The game frame brings the camera manager.
    void OpenCameras() override { frame.Open(false); }
    void CloseCameras() override { frame.Close(); }

    // The share of pixels near the colour in the rectangle.
    static float ShareIn(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1, CkRgba c)
    {
        int near = 0, all = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const uint8_t* p = &px[(size_t(y) * kWidth + size_t(x)) * 4];
                ++all;
                near += std::abs(p[0] - c.r) <= 24 && std::abs(p[1] - c.g) <= 24 && std::abs(p[2] - c.b) <= 24;
            }
        return all ? float(near) / float(all) : 0.0f;
    }

    FakeGameFrame frame;
    CArticleMgr* mgr = nullptr;
};

} // namespace

TEST_F(MonitorDisplay, TheScreenShowsTheMonitorsOwnLabelledEffect)
{
    SArticleCreateParam r{};
    r.id = 95;
    r.kind = ARTICLE_KIND_MONITOR00;
    r.variant = r.param = 1;
    r.pos[2] = -kDistance;
    r.scale[0] = 12.0f, r.scale[1] = 9.0f, r.scale[2] = 1.0f;
    r.modelBank = CK_MONITOR_BANK;
    r.modelItem = CK_MONITOR_OBJECT;
    r.motionBank = r.motionItem = -1;
    r.startFrame = -1.0f;
    ASSERT_EQ(1, ArticleMgr_CreateArticle(&r));
    ASSERT_NE(nullptr, EnvMgr_GetRenderTex(MONITOR_ENV));
    // Long enough for a leaf that would not last to be gone: the monitor never
    // restarts its trunks.
    std::vector<uint8_t> px;
    frame.SetStep(20.0f);
    for (int i = 0; i < 20; ++i) {
        frame.Frame(true);
        g_EnvMgr->SetSpkCamera(-1);
        px = Render();
    }
    // The screen: the box's front, 0.85 of its half size, scaled with the monitor.
    int x0, y0, x1, y1;
    Project(-12.0f * 0.2f, -9.0f * 0.2f, &x0, &y0);
    Project(12.0f * 0.2f, 9.0f * 0.2f, &x1, &y1);
    for (int t = 0; t < CK_MONITOR_TRUNKS; ++t) {
        SCOPED_TRACE(CkMonitorLabel(t));
        EXPECT_GT(ShareIn(px, x0, y0, x1, y1, CkBankColour(CK_INTRO_BANK, t)), 0.05f);
    }
    // Upright: the monitor view holds trunk 0's band above trunk 1's, and so does the
    // screen (rows of the read-back count from the bottom).
    const int middle = (y0 + y1) / 2;
    const CkRgba upper = CkBankColour(CK_INTRO_BANK, 0), lower = CkBankColour(CK_INTRO_BANK, 1);
    EXPECT_GT(ShareIn(px, x0, middle, x1, y1, upper), 2.0f * ShareIn(px, x0, y0, x1, middle, upper));
    EXPECT_GT(ShareIn(px, x0, y0, x1, middle, lower), 2.0f * ShareIn(px, x0, middle, x1, y1, lower));
    EXPECT_LT(ShareIn(px, x0, y0, x1, y1, CkBankColour(CK_MONITOR_BANK, CK_MONITOR_OBJECT + 1)), 0.05f)
        << "not the screen's own picture";
    int cx, cy;
    Project(0, 0, &cx, &cy);
    EXPECT_LT(ShareIn(px, 0, 0, 10, 10, CkBankColour(CK_INTRO_BANK, 0)), 0.05f) << "only on the screen";
}
