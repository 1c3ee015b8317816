// The post effects read back from the window at 640 x 480 and 1280 x 768 over the
// generated scene (colour bars over a grey ramp, a depth step per column): the one-pass
// effects against the processor's formulas within one level, the Laplacian's edges,
// monochrome half-way through a fade, the blur against the processor's Gaussian, the
// depth of field sharp inside the focus range and blurred before and beyond it, and
// the glare added over a grey scene.
#include "tests/game/effect/PostEffectDisplay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "game/frame/render/GlareMgr.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"

namespace {

using namespace post_effect_display;
using namespace post_effect_scene;

// Pixels (every third one, the outermost ring left out: there the clamped neighbours
// of the filters read the border; or those of columns x0 .. x1 - 1 and rows y0 ..
// y1 - 1) that differ from the reference by more than one
// level in a channel; the first few are described in `first`.
int Mismatches(const std::function<const uint8_t*(int, int)>& pixel, int width, int height,
               const std::function<Rgbf(int, int)>& want, std::string* first, int x0 = 1, int x1 = 0, int y1 = 0,
               int y0 = 1)
{
    int bad = 0;
    x1 = x1 ? x1 : width - 1;
    y1 = y1 ? y1 : height - 1;
    for (int y = y0; y < y1; y += 3)
        for (int x = x0; x < x1; x += 3) {
            const uint8_t* got = pixel(x, y);
            const Rgbf w = want(x, y);
            const double ch[3] = {w.r, w.g, w.b};
            for (int c = 0; c < 3; ++c) {
                if (std::fabs(got[c] - ch[c] * 255.0) > 1.0 + 1e-3) {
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
    // Frames without drawing, then the 30th drawn.
    for (int i = 0; i < 29; ++i)
        tasks->ExecMain();
    std::vector<uint8_t> px = SceneFrame();
    const int w = width_, h = height_;
    std::string first;
    EXPECT_EQ(Mismatches([&](int x, int y) { return Pixel(px, x, y); }, w, h,
                         [&](int x, int y) { return Monochrome(ToF(SceneAt(x, y, w, h)), 0.5); }, &first),
              0)
        << first;
    for (int i = 0; i < 29; ++i)
        tasks->ExecMain();
    px = SceneFrame();
    EXPECT_EQ(mgr->fading, 0);
    const uint8_t* red = Pixel(px, ColumnStart(4, w) + 4, h / 4);
    EXPECT_NEAR(red[0], red[1], 1);
    EXPECT_NEAR(red[1], red[2], 1);
    EXPECT_NEAR(red[0], Luma(ToF(kBar[4])) * 255.0, 1.0);
}


// Pixels that the window shows more than two levels (each pass rounds to a level)
// outside the reference's range over the rows y - 1 .. y + 1 (both directions too when
// `square`). The blur's 512 x 512 target has rows (and columns) that do not fall on the
// screen's pixels, and the nearest-texel reads pick which of two neighbours at its
// boundaries; across the screen the first pass is checked strictly by the same rule
// on rows where only it acts.
int OutsideBracket(const std::function<const uint8_t*(int, int)>& pixel, const Image& want, int x0, int x1,
                   int y0, int y1, bool square, std::string* first)
{
    int bad = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* got = pixel(x, y);
            double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = square ? -1 : 0; dx <= (square ? 1 : 0); ++dx) {
                    const float* n = want.Clamped(x + dx, y + dy);
                    for (int c = 0; c < 3; ++c) {
                        const double v = n[c] * 255.0;
                        lo[c] = std::min(lo[c], v), hi[c] = std::max(hi[c], v);
                    }
                }
            for (int c = 0; c < 3; ++c) {
                if (got[c] < lo[c] - 2.0 || got[c] > hi[c] + 2.0) {
                    if (bad++ < 3)
                        *first += "(" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(got[c]) +
                                  " outside " + std::to_string(lo[c]) + ".." + std::to_string(hi[c]) + "; ";
                    break;
                }
            }
        }
    return bad;
}

// The blur against the processor's two Gaussian passes with the manager's weights: the
// first across into the 512 x 512 target, the second down onto the screen.
TEST_P(PostEffectPixels, BlurMatchesTheProcessorsGaussian)
{
    const int w = width_, h = height_;
    const Image scene = SceneImage(w, h);
    for (float spread : {1.5f, 4.0f}) {
        BlurParam p = {spread, 1.0f};
        PEffectMgr_SetBlurParam(&p);
        PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_BLUR);
        PEffectMgr_On();
        const std::vector<uint8_t> px = SceneFrame();
        auto pixel = [&](int x, int y) { return Pixel(px, x, y); };
        const Image across = GaussPass(scene, 512, 512, w, h, true, mgr->weight, false);
        const Image down = GaussPass(across, w, h, w, h, false, mgr->weight, false);
        std::string first;
        EXPECT_EQ(OutsideBracket(pixel, down, 12, w - 12, 12, h - 12, false, &first), 0) << spread << ": " << first;
        // Where only the first pass changes anything (rows away from the split and
        // the top, where the passes fade to the texel itself), to the level.
        first.clear();
        EXPECT_EQ(Mismatches(pixel, w, h,
                             [&](int x, int y) {
                                 const float* c = down.Clamped(x, y);
                                 return Rgbf{c[0], c[1], c[2]};
                             },
                             &first, 12, w - 12, h / 2 - 12, 12),
                  0)
            << spread << ": " << first;
        // The edge between bars 0 and 1 is spread over more pixels the larger the spread.
        const int e = ColumnStart(1, w);
        int soft = 0;
        for (int x = e - 12; x < e + 12; ++x) {
            const int b = Pixel(px, x, h / 4)[2];
            soft += b > kBar[0].b + 8 && b < kBar[1].b - 8;
        }
        EXPECT_GE(soft, int(spread * 2)) << spread;
    }
}

// A render target's colour texture read back, rows from the top as the screen shows it.
Image TargetImage(int env)
{
    Image img(512, 512);
    std::vector<uint8_t> t(512 * 512 * 4);
    glBindTexture(GL_TEXTURE_2D, EnvMgr_GetRenderTex(env)->m_unit->_getTexInfo()->texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            for (int c = 0; c < 3; ++c)
                img.At(x, 511 - y)[c] = t[size_t((y * 512 + x) * 4 + c)] / 255.0f;
    return img;
}

// Columns in the focus range show the scene to the level; the columns before and
// beyond it show the blurred image of environment 8 (across into environment 7 as
// the processor does it, then down) read at the screen's pixels.
TEST_P(PostEffectPixels, DepthOfFieldSharpInsideTheFocusRangeOnly)
{
    const int w = width_, h = height_;
    DoFParam p = {3.0f, 3.5f, 4.0f, 9.0f, 10.0f};
    PEffectMgr_SetDoFParam(&p);
    PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_DOF);
    PEffectMgr_On();
    const std::vector<uint8_t> px = SceneFrame();
    auto pixel = [&](int x, int y) { return Pixel(px, x, y); };
    const Image scene = SceneImage(w, h);
    const Image across = GaussPass(scene, 512, 512, w, h, true, mgr->weight, false);
    std::string first;
    const Image first7 = TargetImage(7);
    EXPECT_EQ(OutsideBracket([&](int x, int y) {
                  static uint8_t b[3];
                  for (int c = 0; c < 3; ++c)
                      b[c] = uint8_t(std::lround(first7.Clamped(x, y)[c] * 255.0f));
                  return static_cast<const uint8_t*>(b);
              },
                             across, 1, 511, 1, 511, false, &first),
              0)
        << "the first pass: " << first;
    const Image target8 = TargetImage(8);
    Image blurred(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            target8.Sample((x + 0.5) / w, (y + 0.5) / h, false, blurred.At(x, y));
    // Columns 0 and 1 (2 and 3 in front) and 5 to 7 (11 to 20) are wholly blurred,
    // columns 2 to 4 (4.5 to 8) sharp.
    const int sharp0 = ColumnStart(2, w), sharp1 = ColumnStart(5, w);
    first.clear();
    EXPECT_EQ(Mismatches(pixel, w, h,
                         [&](int x, int y) {
                             const float* c = scene.Clamped(x, y);
                             return Rgbf{c[0], c[1], c[2]};
                         },
                         &first, sharp0, sharp1, h - 1),
              0)
        << "in focus: " << first;
    first.clear();
    EXPECT_EQ(OutsideBracket(pixel, blurred, 1, sharp0, 1, h - 1, true, &first), 0) << "before: " << first;
    first.clear();
    EXPECT_EQ(OutsideBracket(pixel, blurred, sharp1, w - 1, 1, h - 1, true, &first), 0) << "beyond: " << first;
    // Edges inside both blurred stretches are soft, those in focus hard.
    for (int column : {1, 3, 6}) {
        const int e = ColumnStart(column, w);
        const uint8_t* before = Pixel(px, e - 1, h / 4);
        const Rgb8 was = kBar[column - 1];
        const bool changed = std::abs(before[0] - was.r) + std::abs(before[1] - was.g) + std::abs(before[2] - was.b) > 12;
        EXPECT_EQ(changed, column != 3) << column;
    }
}

// The glare over monochrome: the screen shows the grey scene with the glare's light
// added, where the glare alone added it to the coloured scene. The light each pixel
// gets is read from a frame with the glare alone (minus the scene, known exactly);
// the grey is the processor's. Channels the glare alone saturated say nothing of the
// light and are left out.
using GlareOverPostEffect = PostEffectDisplayAt;

TEST_P(GlareOverPostEffect, GlareIsAddedOverTheGreyScene)
{
    new_GlareMgr(root);
    ASSERT_NE(GlareMgr_Instance(), nullptr);
    GlareMgr_CalcCommonParam();
    GlareParam glare = {4.0f, 1.0f, 0.6f};
    GlareMgr_On(&glare);
    const std::vector<uint8_t> lit = SceneFrame();
    PEffectMgr_SetMonoParam(1.0f);
    PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_MONOCHROME);
    PEffectMgr_On();
    const std::vector<uint8_t> px = SceneFrame();

    const int w = width_, h = height_;
    int bad = 0, samples = 0, checked = 0, litPixels = 0;
    std::string first;
    for (int y = 1; y < h - 1; y += 3)
        for (int x = 1; x < w - 1; x += 3) {
            ++samples;
            const Rgbf grey = Monochrome(ToF(SceneAt(x, y, w, h)), 1.0);
            const Rgb8 plain = SceneAt(x, y, w, h);
            const int scene[3] = {plain.r, plain.g, plain.b};
            const double want[3] = {grey.r * 255.0, grey.g * 255.0, grey.b * 255.0};
            bool lighter = false;
            for (int c = 0; c < 3; ++c) {
                const int added = Pixel(lit, x, y)[c] - scene[c];
                if (Pixel(lit, x, y)[c] == 255)
                    continue;
                ++checked;
                lighter |= added >= 24;
                const double expect = std::min(255.0, want[c] + added);
                if (std::fabs(Pixel(px, x, y)[c] - expect) > 1.0 + 1e-3 && bad++ < 3)
                    first += "(" + std::to_string(x) + "," + std::to_string(y) + ") channel " + std::to_string(c) +
                             " " + std::to_string(Pixel(px, x, y)[c]) + " want " + std::to_string(expect) + "; ";
            }
            litPixels += lighter;
        }
    EXPECT_EQ(bad, 0) << first;
    EXPECT_GT(checked, samples * 3 / 2) << "most channels are compared";
    EXPECT_GT(litPixels, 200) << "the bright bars and the ramp's top give off light";
    // Far below the bright bars, at the ramp's dark end, the scene is plain grey.
    const uint8_t* dark = Pixel(px, 4, h - 4);
    EXPECT_EQ(dark[0], dark[1]);
    EXPECT_EQ(dark[1], dark[2]);
    // Inside the orange bar the grey lies under orange light: red and green full,
    // blue (which the glare does not give off there) the grey itself.
    const uint8_t* orange = Pixel(px, ColumnStart(1, w) / 2, h / 4);
    const int grey0 = int(std::lround(Luma(ToF(kBar[0])) * 255.0));
    EXPECT_EQ(orange[0], 255);
    EXPECT_EQ(orange[1], 255);
    EXPECT_NEAR(orange[2], grey0, 1);
}

INSTANTIATE_TEST_SUITE_P(Small, GlareOverPostEffect, ::testing::Values(kDisplaySizes[0]),
                         [](const ::testing::TestParamInfo<DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Sizes, PostEffectPixels, ::testing::ValuesIn(kDisplaySizes),
                         [](const ::testing::TestParamInfo<DisplaySize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
