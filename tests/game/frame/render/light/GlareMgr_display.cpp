// The glare manager on a real display: construction, weights, clamps, smooth changes
// and texel steps, and a bright square's halo read back from the window against the
// same threshold, blur and composition worked out on the processor.
#include "tests/game/frame/render/light/SceneDisplayKit.h"

#include <algorithm>
#include <cmath>

#include "game/frame/render/GlareMgr.h"
#include "graphics/HyScreen.h"
#include "graphics/HyTexture.h"

namespace {

using namespace scene_display;

class GlareDisplay : public SceneDisplay {
protected:
    void SetUp() override
    {
        SceneDisplay::SetUp();
        new_GlareMgr(root);
        glare = GlareMgr_Instance();
        ASSERT_NE(glare, nullptr);
    }
    void TearDown() override
    {
        SceneDisplay::TearDown();
        EXPECT_EQ(GlareMgr_Instance(), nullptr);
    }
    static float WeightSum(const CGlareMgr* g)
    {
        float s = 0;
        for (float w : g->m_Weight)
            s += w;
        return s;
    }

    CGlareMgr* glare = nullptr;
};

TEST_F(GlareDisplay, ConstructionTargetsProgramsAndDefaults)
{
    for (int e = 10; e <= 12; ++e) {
        HyTextureSurface* s = EnvMgr_GetRenderTex(e);
        ASSERT_NE(s, nullptr) << e;
        EXPECT_EQ(s->m_unit->_getWidth(), 512);
        float w, h;
        EnvMgr_GetEnvPtr(e)->m_screen->GetSize(&w, &h);
        EXPECT_EQ(w, 512.0f);
    }
    EXPECT_EQ(EnvMgr_GetRenderTex(13), nullptr) << "the composition renders to the screen";
    EXPECT_EQ(EnvMgr_GetEnvPtr(13)->m_screen->GetWidth(), float(kWidth));
    EXPECT_EQ(CamMgr_GetCameraPtr(13)->GetNNAspect(), float(kWidth) / float(kHeight)) << "camera 13, not 10's";
    for (const HyPrimitiveShader& pass : glare->m_Pass)
        EXPECT_NE(pass.program, 0);
    GlareParam p;
    GlareMgr_GetParam(&p);
    EXPECT_EQ(p.spread, 5.0f);
    EXPECT_EQ(p.intensity, 1.0f);
    EXPECT_EQ(p.threshold, 0.5f);
    EXPECT_NEAR(WeightSum(glare), 0.5f, 1e-6);
    EXPECT_EQ(glare->m_Pass[0].floatValue[0], 0.5f);
    EXPECT_EQ(glare->m_On, 0);
    EXPECT_EQ(glare->m_QuadScreen[3].x, float(kWidth));
    EXPECT_EQ(glare->m_QuadTarget[0].v, 1.0f);
    // A second creation keeps the one manager.
    new_GlareMgr(root);
    EXPECT_EQ(GlareMgr_Instance(), glare);
}

TEST_F(GlareDisplay, WeightsClampAndTexelSteps)
{
    GlareParam p = {0.01f, 2.0f, 0.25f};
    GlareMgr_SetParam(&p);
    EXPECT_EQ(p.spread, 0.05f) << "the caller's record is clamped too";
    EXPECT_EQ(glare->m_On, 0) << "setting does not switch on";
    EXPECT_NEAR(WeightSum(glare), 1.0f, 1e-6);
    EXPECT_NEAR(glare->m_Weight[0], 1.0f, 1e-6) << "spread 0.05 leaves the first tap";
    EXPECT_EQ(glare->m_Pass[0].floatValue[0], 0.25f);
    GlareParam q = {3.0f, 1.0f, 0.5f};
    GlareMgr_On(&q);
    EXPECT_EQ(glare->m_On, 1);
    for (int i = 0; i < 8; ++i) {
        const double want = std::exp(-(i + 0.5) * (i + 0.5) / 18.0);
        double sum = 0;
        for (int k = 0; k < 8; ++k)
            sum += std::exp(-(k + 0.5) * (k + 0.5) / 18.0);
        EXPECT_NEAR(glare->m_Weight[i], want / sum * 0.5, 1e-6) << i;
        EXPECT_EQ(glare->m_Pass[1].floatValue[4 + i], glare->m_Weight[i]);
        EXPECT_EQ(glare->m_Pass[2].floatValue[4 + i], glare->m_Weight[i]);
    }
    GlareMgr_On(nullptr);
    GlareMgr_GetParam(&p);
    EXPECT_EQ(p.spread, 3.0f) << "null keeps the parameters";

    // Texel steps from environment 5's screen: 320 x 240 here, then 1280 x 768.
    const struct {
        float w, h;
    } screens[] = {{320, 240}, {1280, 768}};
    HyScreen* screen = EnvMgr_GetEnvPtr(5)->m_screen;
    for (const auto& s : screens) {
        screen->SetRect(0, 0, s.w, s.h);
        GlareMgr_CalcCommonParam();
        const float width = (1.0f / 512.0f) / (s.w / s.h);
        EXPECT_FLOAT_EQ(glare->m_Pass[1].floatValue[0], width) << s.w;
        EXPECT_FLOAT_EQ(glare->m_Pass[1].floatValue[1], 0.001953125f);
        EXPECT_FLOAT_EQ(glare->m_Pass[2].floatValue[2], (1.0f / 64.0f) / (s.w / s.h));
        EXPECT_FLOAT_EQ(glare->m_Pass[3].floatValue[0], width);
        EXPECT_EQ(glare->m_Pass[1].floatCount, 12);
        EXPECT_EQ(glare->m_Pass[3].intValue[0], 1);
    }
    EXPECT_NEAR(glare->m_Pass[1].floatValue[0], 0.001171875f, 1e-9);
    // Every named uniform is active in the programs, but for the composition's
    // "OrigPic": the composition is added to the screen and reads no scene itself.
    for (const HyPrimitiveShader& pass : glare->m_Pass) {
        EXPECT_GE(pass.samplerLocation, 0);
        for (int i = 0; i < pass.intCount; ++i)
            EXPECT_EQ(pass.intLocation[i] >= 0, &pass != &glare->m_Pass[3]) << i;
        for (int i = 0; i < pass.floatCount; ++i)
            EXPECT_GE(pass.floatLocation[i], 0) << i;
    }
}

// A change over 30 frames reaches its target at frame 30 exactly; under one frame it
// applies at once; intensity 0 switches the glare off, and it stays off.
TEST_F(GlareDisplay, SmoothChangeAndSelfOff)
{
    GlareParam target = {8.0f, 0.5f, 0.8f};
    GlareMgr_SetSmoothChange(&target, 30);
    EXPECT_EQ(glare->m_Changing, 0) << "nothing while off";
    GlareMgr_On(nullptr);
    GlareMgr_SetSmoothChange(&target, 30);
    GlareParam p;
    for (int i = 0; i < 15; ++i)
        glare->Main();
    GlareMgr_GetParam(&p);
    EXPECT_NEAR(p.spread, 6.5f, 1e-5);
    EXPECT_NEAR(p.threshold, 0.65f, 1e-6);
    for (int i = 0; i < 15; ++i)
        glare->Main();
    GlareMgr_GetParam(&p);
    EXPECT_EQ(glare->m_Changing, 0);
    EXPECT_NEAR(p.spread, 8.0f, 1e-5);
    EXPECT_NEAR(p.intensity, 0.5f, 1e-6);
    glare->Main();
    GlareMgr_GetParam(&p);
    EXPECT_NEAR(p.spread, 8.0f, 1e-5);

    GlareParam now = {2.0f, 0.25f, 0.1f};
    GlareMgr_SetSmoothChange(&now, 0.5f);
    GlareMgr_GetParam(&p);
    EXPECT_EQ(p.spread, 2.0f) << "under one frame: at once";

    GlareParam dark = {2.0f, 0.0f, 0.1f};
    GlareMgr_SetSmoothChange(&dark, 10);
    for (int i = 0; i < 10; ++i)
        glare->Main();
    EXPECT_EQ(glare->m_On, 0);
    GlareParam bright = {2.0f, 1.0f, 0.1f};
    GlareMgr_SetParam(&bright);
    glare->Main();
    EXPECT_EQ(glare->m_On, 0) << "until switched on again";
    GlareMgr_On(nullptr);
    EXPECT_EQ(glare->m_On, 1);
    GlareMgr_Off();
    EXPECT_EQ(glare->m_On, 0);
}

// The processor's version of the four passes, bilinear sampling with clamped edges
// included: the 320 x 240 scene, its bright part stretched over 512 x 512, the
// horizontal and vertical eight-tap blurs, and the composition added to the scene.
class GlareReference {
public:
    GlareReference(const std::vector<double>& scene, float threshold, const CGlareMgr* g) : scene_(scene)
    {
        const float* f = g->m_Pass[1].floatValue;
        stepX_ = f[0], stepY_ = f[1], edgeX_ = f[2], edgeY_ = f[3];
        for (int i = 0; i < 8; ++i)
            w_[i] = f[4 + i];
        bright_.resize(512 * 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                const double c = Bilinear(scene_, kWidth, kHeight, (x + 0.5) / 512, (y + 0.5) / 512);
                bright_[size_t(y * 512 + x)] = Byte(std::max(c - threshold, 0.0) / std::max(1.0 - threshold, 1e-4));
            }
        across_ = Blur(bright_, true);
        glare_ = Blur(across_, false);
    }
    // The window's value at pixel (x, y), y up.
    double At(int x, int y) const
    {
        const double u = (x + 0.5) / kWidth, v = (y + 0.5) / kHeight;
        const double hx = 0.5 * stepX_, hy = 0.5 * stepY_;
        const double g = 0.25 * (Bilinear(glare_, 512, 512, u + hx, v + hy) + Bilinear(glare_, 512, 512, u - hx, v - hy) +
                                 Bilinear(glare_, 512, 512, u + hx, v - hy) + Bilinear(glare_, 512, 512, u - hx, v + hy));
        return std::min(1.0, scene_[size_t(y * kWidth + x)] + g);
    }

private:
    static double Byte(double v) { return std::round(std::clamp(v, 0.0, 1.0) * 255.0) / 255.0; }
    static double Texel(const std::vector<double>& t, int w, int h, int x, int y)
    {
        return t[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))];
    }
    static double Bilinear(const std::vector<double>& t, int w, int h, double u, double v)
    {
        const double px = u * w - 0.5, py = v * h - 0.5;
        const int x0 = int(std::floor(px)), y0 = int(std::floor(py));
        const double fx = px - x0, fy = py - y0;
        const double a = Texel(t, w, h, x0, y0) * (1 - fx) + Texel(t, w, h, x0 + 1, y0) * fx;
        const double b = Texel(t, w, h, x0, y0 + 1) * (1 - fx) + Texel(t, w, h, x0 + 1, y0 + 1) * fx;
        return a * (1 - fy) + b * fy;
    }
    std::vector<double> Blur(const std::vector<double>& in, bool across) const
    {
        std::vector<double> out(in.size());
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                const double u = (x + 0.5) / 512, v = (y + 0.5) / 512;
                const double cu = (std::floor(u / stepX_) + 0.5) * stepX_, cv = (std::floor(v / stepY_) + 0.5) * stepY_;
                const double du = across ? stepX_ : 0.0, dv = across ? 0.0 : stepY_;
                double sum = 0, total = 0;
                for (int i = 0; i < 8; ++i) {
                    const double k = i + 0.5;
                    sum += w_[i] * (Bilinear(in, 512, 512, cu + k * du, cv + k * dv) +
                                    Bilinear(in, 512, 512, cu - k * du, cv - k * dv));
                    total += w_[i];
                }
                const double edge = std::min(std::clamp(std::min(u, 1 - u) / edgeX_, 0.0, 1.0),
                                             std::clamp(std::min(v, 1 - v) / edgeY_, 0.0, 1.0));
                const double sharp = Bilinear(in, 512, 512, cu, cv) * 2 * total;
                out[size_t(y * 512 + x)] = Byte(sharp + (sum - sharp) * edge);
            }
        return out;
    }

    std::vector<double> scene_;
    std::vector<double> bright_, across_, glare_;
    double stepX_, stepY_, edgeX_, edgeY_, w_[8];
};

TEST_F(GlareDisplay, BrightSquareHaloMatchesTheProcessorsGaussianAndGoesAtIntensityZero)
{
    GlareMgr_CalcCommonParam();
    GlareParam p = {6.0f, 1.0f, 0.5f};
    GlareMgr_On(&p);
    // A white square of 24 x 24 in the middle, and a grey one below the threshold.
    const int x0 = 148, x1 = 172, y0 = 108, y1 = 132;
    std::vector<double> scene(size_t(kWidth * kHeight), 0.0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (y >= y0 && y < y1 && x >= x0 && x < x1)
                scene[size_t(y * kWidth + x)] = 1.0;
            if (y >= 20 && y < 60 && x >= 20 && x < 60)
                scene[size_t((kHeight - 1 - y) * kWidth + x)] = 0x70 / 255.0;
        }
    auto draw = [&] {
        Square(5, float(x0), float(y0), float(x1), float(y1), 0xFFFFFFFFu);
        Square(5, 20, 20, 60, 60, 0xFF707070u);
    };
    draw();
    const std::vector<uint8_t> px = Frame();
    const GlareReference ref(scene, 0.5f, glare);
    // The halo beside the square, across and down, each side's pair averaged (the
    // target's texels do not fall on the screen's pixels, which shifts it by part of
    // a pixel one way), against the processor's value there.
    double nearest = 0;
    for (int d = 1; d <= 10; ++d) {
        const double across = (At(px, x1 - 1 + d, 120)[0] + At(px, x0 - d, 120)[0]) / 510.0;
        const double down = (At(px, 160, y1 - 1 + d)[0] + At(px, 160, y0 - d)[0]) / 510.0;
        const double wantAcross = (ref.At(x1 - 1 + d, 119) + ref.At(x0 - d, 119)) / 2;
        const double wantDown = (ref.At(160, kHeight - y1 - d) + ref.At(160, kHeight - 1 - y0 + d)) / 2;
        // The model filters every read linearly; llvmpipe as run here does not blend
        // neighbouring texels in these passes (read back from targets 10 to 12: a tap a
        // quarter texel past a centre returns that texel whole, the threshold pass's
        // edge texels come out whole, and the vertical blur's plateau is 234, one inner
        // tap short). Across the screen that leaves up to 10 levels, down it up to 16.
        EXPECT_NEAR(across, wantAcross, 10.0 / 255.0) << d;
        EXPECT_NEAR(down, wantDown, 16.0 / 255.0) << d;
        EXPECT_EQ(At(px, x1 - 1 + d, 120)[0], At(px, x1 - 1 + d, 120)[2]) << "grey";
        if (d == 1)
            nearest = across;
    }
    EXPECT_GT(nearest, 0.2) << "a halo beside the square";
    EXPECT_EQ(At(px, 160, 120)[0], 255);
    EXPECT_EQ(At(px, 40, 40)[0], 0x70) << "below the threshold: no glare";
    EXPECT_EQ(At(px, 62, 40)[0], 0) << "nor beside it";

    // Intensity 0: off on the next frame, and the halo is gone.
    GlareParam dark = {6.0f, 0.0f, 0.5f};
    GlareMgr_SetParam(&dark);
    draw();
    Frame();
    EXPECT_EQ(glare->m_On, 0);
    draw();
    const std::vector<uint8_t> plain = Frame();
    EXPECT_EQ(At(plain, x1 + 1, 120)[0], 0);
    EXPECT_EQ(At(plain, 160, 120)[0], 255);
}

// Under a pause (the continue countdown) the glare goes on: a change to intensity 0
// over 10 frames dims the halo frame by frame and takes it away by frame 10, when the
// glare switches off; the intensity set back (still paused) brings no halo back.
TEST_F(GlareDisplay, FadesAndSwitchesOffThroughAPause)
{
    GlareMgr_CalcCommonParam();
    GlareParam p = {6.0f, 1.0f, 0.5f};
    GlareMgr_On(&p);
    // The halo just right of a white square of 24 x 24 in the middle.
    auto halo = [&] {
        Square(5, 148, 108, 172, 132, 0xFFFFFFFFu);
        const std::vector<uint8_t> px = Frame();
        EXPECT_EQ(At(px, 160, 120)[0], 255) << "the square";
        return int(At(px, 172, 120)[0]);
    };
    const int full = halo();
    ASSERT_GT(full, 50);
    SetPause(2);
    GlareParam dark = {6.0f, 0.0f, 0.5f};
    GlareMgr_SetSmoothChange(&dark, 10);
    int last = full;
    for (int i = 1; i < 10; ++i) {
        const int now = halo();
        EXPECT_TRUE(now < last || now == 0) << "frame " << i << ": " << now << " after " << last;
        last = now;
    }
    EXPECT_EQ(halo(), 0) << "frame 10";
    GlareMgr_SetParam(&p);
    EXPECT_EQ(halo(), 0) << "off until switched on again";
    GlareMgr_On(nullptr);
    EXPECT_EQ(halo(), full);
}

} // namespace
