// The event manager's screen fades on a real display at 640 x 480 and 1280 x 768: one
// quad over the whole screen in the top UI environment, its alpha and grey read back
// frame by frame over a coloured clear; a 0-frame fade from black is never drawn, a
// fade to white stays at full colour, the skipping forms, and nothing while paused.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyEnv.h"
#include "tests/fixtures/FakeGameFrame.h"
#include "tests/fixtures/HyWindowFramework.h"

namespace {

struct FadeScreen {
    int width, height, resolutionType;
};
void PrintTo(const FadeScreen& s, std::ostream* out) { *out << s.width << " x " << s.height; }

constexpr int kClear[3] = {40, 120, 200};

class EvtFadeDisplay : public ::testing::TestWithParam<FadeScreen> {
protected:
    void SetUp() override
    {
        const FadeScreen s = GetParam();
        ConfigMgr_Init(unsigned(s.width), unsigned(s.height));
        SetResolutionType(unsigned(s.resolutionType));
        ASSERT_TRUE(window_.Open(s.width, s.height));
        InitCorvenna();
        EnvMgrInit();
        ASSERT_NE(nullptr, g_EnvMgr);
        frame.Open(false);
        opened_ = true;
        CUIRenderEnv ui;
        ASSERT_EQ(1, g_EnvMgr->IsEnableRender(EVTMGR_FADE_ENV));
        evt = new CEvtMgr(frame.ModeTask());
    }
    void TearDown() override
    {
        if (opened_) {
            frame.Close();
            EXPECT_EQ(nullptr, pEvtMgr);
            EnvMgrExit();
            ExitCorvenna();
        }
        window_.Close();
        ConfigMgr_Finish();
        eCurrentResolution = RESOLUTION_INITIAL_TYPE;
    }

    // One frame of the tree, drawn and read back (rows from the bottom, RGBA).
    std::vector<uint8_t> Shown()
    {
        frame.Frame(true);
        const FadeScreen s = GetParam();
        glViewport(0, 0, s.width, s.height);
        glClearColor(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1);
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
    // The clear under a quad of this grey and alpha byte, at corners and centre.
    void ExpectEverywhere(const std::vector<uint8_t>& px, int grey, int alpha)
    {
        const FadeScreen s = GetParam();
        const int points[][2] = {{1, 1}, {s.width - 2, 1}, {1, s.height - 2}, {s.width - 2, s.height - 2},
                                 {s.width / 2, s.height / 2}};
        for (const auto& p : points) {
            const uint8_t* c = &px[(size_t(s.height - 1 - p[1]) * size_t(s.width) + size_t(p[0])) * 4];
            for (int k = 0; k < 3; ++k) {
                const double want = (grey * alpha + kClear[k] * (255 - alpha)) / 255.0;
                EXPECT_NEAR(want, c[k], 1.5) << "at " << p[0] << ", " << p[1] << " channel " << k;
            }
        }
    }
    void Start(int kind, float frames, bool skipping)
    {
        const int32_t n = int32_t(frames);
        using Fn = int (CEvtMgr::*)(int, const int32_t*, unsigned);
        const Fn fn[4] = {&CEvtMgr::EVENT_BLACKOUT_func, &CEvtMgr::EVENT_BLACKIN_func, &CEvtMgr::EVENT_WHITEOUT_func,
                          &CEvtMgr::EVENT_WHITEIN_func};
        // The handlers step past their record: give them one to step past.
        record_[0] = 103;
        record_[1] = 1;
        record_[2] = n;
        evt->m_pCurrent->record = reinterpret_cast<const EventRecord*>(record_);
        const Fn handler = fn[kind];
        ASSERT_EQ(1, (evt->*handler)(1, &n, skipping ? 1u : 0u));
        evt->m_pCurrent->record = nullptr;
    }

    FakeGameFrame frame;
    CEvtMgr* evt = nullptr;

private:
    HyWindowFramework window_;
    bool opened_ = false;
    int32_t record_[3] = {};
};

// Over a fade of 4 frames at step 1, each kind's alpha byte as the frames draw it
// (the timer runs before the drawing): a from-fade goes from opaque to clear and then
// is gone, a to-fade from clear to opaque and stays.
TEST_P(EvtFadeDisplay, EachKindsAlphaAndGreyOverItsFrames)
{
    struct {
        int kind, grey;
        int alphas[6]; // -1: not drawn
    } cases[] = {
        {EVTFADE_FROM_WHITE, 255, {191, 127, 63, 0, -1, -1}},
        {EVTFADE_FROM_BLACK, 0, {191, 127, 63, 0, -1, -1}},
        {EVTFADE_TO_WHITE, 255, {63, 127, 191, 255, 255, 255}},
        {EVTFADE_TO_BLACK, 0, {63, 127, 191, 255, 255, 255}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        Start(k.kind, 4.0f, false);
        for (int f = 0; f < 6; ++f) {
            SCOPED_TRACE(f);
            const std::vector<uint8_t> px = Shown();
            ExpectEverywhere(px, k.grey, k.alphas[f] < 0 ? 0 : k.alphas[f]);
            EXPECT_EQ(k.alphas[f] >= 0 ? 1 : 0, evt->m_Fade);
        }
    }
}

// A from-fade of 0 frames is switched off before it is drawn; a to-fade of 0 frames
// draws clear (its time counts as 1); skipping, a to-fade is opaque at once and a
// from-fade gone; FADEOFF takes a held fade away.
TEST_P(EvtFadeDisplay, ZeroFrameFadesAndTheSkippingForms)
{
    Start(EVTFADE_FROM_BLACK, 0.0f, false);
    ExpectEverywhere(Shown(), 0, 0);
    EXPECT_EQ(0, evt->m_Fade);
    Start(EVTFADE_TO_WHITE, 0.0f, false);
    ExpectEverywhere(Shown(), 255, 0);
    EXPECT_EQ(1, evt->m_Fade);
    Start(EVTFADE_TO_BLACK, 30.0f, true);
    ExpectEverywhere(Shown(), 0, 255);
    ExpectEverywhere(Shown(), 0, 255);
    Start(EVTFADE_FROM_WHITE, 30.0f, true);
    ExpectEverywhere(Shown(), 255, 0);
    EXPECT_EQ(0, evt->m_Fade);
    Start(EVTFADE_TO_WHITE, 30.0f, true);
    ExpectEverywhere(Shown(), 255, 255);
    int32_t none = 0;
    int32_t record[2] = {107, 0};
    evt->m_pCurrent->record = reinterpret_cast<const EventRecord*>(record);
    evt->EVENT_FADEOFF_func(0, &none, 0);
    evt->m_pCurrent->record = nullptr;
    ExpectEverywhere(Shown(), 0, 0);
}

// While the game is paused (the continue countdown) the event manager draws nothing:
// a held black fade gives the screen back until the pause ends.
TEST_P(EvtFadeDisplay, NothingIsDrawnWhilePaused)
{
    Start(EVTFADE_TO_BLACK, 30.0f, true);
    ExpectEverywhere(Shown(), 0, 255);
    frame.SetPause(1);
    ExpectEverywhere(Shown(), 0, 0);
    ExpectEverywhere(Shown(), 0, 0);
    EXPECT_EQ(1, evt->m_Fade);
    frame.SetPause(0);
    ExpectEverywhere(Shown(), 0, 255);
}

INSTANTIATE_TEST_SUITE_P(Screens, EvtFadeDisplay,
                         ::testing::Values(FadeScreen{640, 480, 1}, FadeScreen{1280, 768, 13}),
                         [](const ::testing::TestParamInfo<FadeScreen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
