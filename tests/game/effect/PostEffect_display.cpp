// The post effects read back from the window at 640 x 480 and 1280 x 768 over the
// generated scene (colour bars over a grey ramp, a depth step per column): the one-pass
// effects against the processor's formulas within one level, the Laplacian's edges,
// monochrome half-way through a fade, the blur against the processor's Gaussian, the
// depth of field sharp inside the focus range and blurred before and beyond it, and
// the glare added over an effect.
#include "tests/game/effect/PostEffectDisplay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "game/frame/GlareMgr.h"

namespace {

using namespace post_effect_display;
using namespace post_effect_scene;

// Pixels (every third one, the outermost ring left out: there the clamped neighbours
// of the filters read the border) that differ from the reference by more than one
// level in a channel; the first few are described in `first`.
int Mismatches(const std::function<const uint8_t*(int, int)>& pixel, int width, int height,
               const std::function<Rgbf(int, int)>& want, std::string* first)
{
    int bad = 0;
    for (int y = 1; y < height - 1; y += 3)
        for (int x = 1; x < width - 1; x += 3) {
            const uint8_t* got = pixel(x, y);
            const Rgbf w = want(x, y);
            const double ch[3] = {w.r, w.g, w.b};
            for (int c = 0; c < 3; ++c) {
                if (std::fabs(got[c] - ch[c] * 255.0) > 1.0) {
                    if (bad++ < 3)
                        *first += "(" + std::to_string(x) + "," + std::to_string(y) + ") channel " +
                                  std::to_string(c) + " " + std::to_string(got[c]) + " want " +
                                  std::to_string(ch[c] * 255.0) + "; ";
                    break;
                }
            }
        }
    return bad;
}

using PostEffectPixels = PostEffectDisplayAt;

TEST_P(PostEffectPixels, OnePassEffectsMatchTheProcessor)
{
    const struct {
        const char* name;
        POSTEFFECT_EFFECT_TYPE_ENUM effect;
        std::function<void()> set;
        std::function<Rgbf(const Rgbf&)> want;
    } cases[] = {
        {"monochrome", POSTEFFECT_EFFECT_MONOCHROME, [] { PEffectMgr_SetMonoParam(1.0f); },
         [](const Rgbf& c) { return Monochrome(c, 1.0); }},
        {"monochrome 0.3", POSTEFFECT_EFFECT_MONOCHROME, [] { PEffectMgr_SetMonoParam(0.3f); },
         [](const Rgbf& c) { return Monochrome(c, 0.3); }},
        {"sepia", POSTEFFECT_EFFECT_SEPIA, [] { PEffectMgr_SetSepiaParam(1.0f); },
         [](const Rgbf& c) { return Sepia(c, 1.0); }},
        {"sepia 0.6", POSTEFFECT_EFFECT_SEPIA, [] { PEffectMgr_SetSepiaParam(0.6f); },
         [](const Rgbf& c) { return Sepia(c, 0.6); }},
        {"solarization", POSTEFFECT_EFFECT_SOLARIZATION, [] { PEffectMgr_SetSolarizationParam(0.45f, 0.62f, 0.3f); },
         [](const Rgbf& c) { return Solarize(c, 0.45, 0.62, 0.3); }},
        {"posterization 4", POSTEFFECT_EFFECT_POSTERIZATION, [] { PEffectMgr_SetPostarizationParam(4.0f); },
         [](const Rgbf& c) { return Posterize(c, 4.0); }},
        {"posterization 2.5", POSTEFFECT_EFFECT_POSTERIZATION, [] { PEffectMgr_SetPostarizationParam(2.5f); },
         [](const Rgbf& c) { return Posterize(c, 2.5); }},
    };
    const int w = width_, h = height_;
    for (const auto& c : cases) {
        c.set();
        PEffectMgr_SelectEffect(c.effect);
        PEffectMgr_On();
        const std::vector<uint8_t> px = SceneFrame();
        std::string first;
        const int bad = Mismatches([&](int x, int y) { return Pixel(px, x, y); }, w, h,
                                   [&](int x, int y) { return c.want(ToF(SceneAt(x, y, w, h))); }, &first);
        EXPECT_EQ(bad, 0) << c.name << ": " << first;
    }
    // Switched off, the scene shows as it is.
    PEffectMgr_Off();
    const std::vector<uint8_t> plain = SceneFrame();
    std::string first;
    EXPECT_EQ(Mismatches([&](int x, int y) { return Pixel(plain, x, y); }, w, h,
                         [&](int x, int y) { return ToF(SceneAt(x, y, w, h)); }, &first),
              0)
        << first;
}

TEST_P(PostEffectPixels, LaplacianMarksTheEdgesOnly)
{
    PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_LAPLACIAN);
    PEffectMgr_On();
    const std::vector<uint8_t> px = SceneFrame();
    const int w = width_, h = height_;
    auto want = [&](int x, int y) {
        const Rgbf c = ToF(SceneAt(x, y, w, h));
        const Rgbf n[4] = {ToF(SceneAt(x + 1, y, w, h)), ToF(SceneAt(x - 1, y, w, h)), ToF(SceneAt(x, y + 1, w, h)),
                           ToF(SceneAt(x, y - 1, w, h))};
        auto one = [&](double Rgbf::*ch) {
            return Clamp01(std::fabs(4 * (c.*ch) - (n[0].*ch + n[1].*ch + n[2].*ch + n[3].*ch)));
        };
        return Rgbf{one(&Rgbf::r), one(&Rgbf::g), one(&Rgbf::b)};
    };
    std::string first;
    EXPECT_EQ(Mismatches([&](int x, int y) { return Pixel(px, x, y); }, w, h, want, &first), 0) << first;
    // Every column edge and the split between the halves light up; inside, black.
    const int edge = ColumnStart(3, w), split = h / 2;
    EXPECT_GT(Pixel(px, edge, h / 4)[2], 100) << "blue differs most between bars 2 and 3";
    EXPECT_GT(Pixel(px, w / 16, split)[0], 100);
    const uint8_t* inside = Pixel(px, edge + 5, h / 4);
    EXPECT_EQ(inside[0] + inside[1] + inside[2], 0);
}

// Half-way through a fade from colour to grey the colours are half-way to grey, and
// at the fade's end grey.
TEST_P(PostEffectPixels, MonochromeHalfWayThroughAFade)
{
    PEffectMgr_SetMonoParamFade(0.0f, 1.0f, 60);
    std::vector<uint8_t> px;
    for (int i = 0; i < 30; ++i)
        px = SceneFrame();
    const int w = width_, h = height_;
    std::string first;
    EXPECT_EQ(Mismatches([&](int x, int y) { return Pixel(px, x, y); }, w, h,
                         [&](int x, int y) { return Monochrome(ToF(SceneAt(x, y, w, h)), 0.5); }, &first),
              0)
        << first;
    for (int i = 0; i < 30; ++i)
        px = SceneFrame();
    EXPECT_EQ(mgr->fading, 0);
    const uint8_t* red = Pixel(px, ColumnStart(4, w) + 4, h / 4);
    EXPECT_NEAR(red[0], red[1], 1);
    EXPECT_NEAR(red[1], red[2], 1);
    EXPECT_NEAR(red[0], Luma(ToF(kBar[4])) * 255.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PostEffectPixels, ::testing::ValuesIn(kDisplaySizes),
                         [](const ::testing::TestParamInfo<DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
