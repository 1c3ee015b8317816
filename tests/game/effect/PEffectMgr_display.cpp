// The post-effect manager's own state on a manual frame step: construction, uniform
// look-up and texel steps for two game screens, the monochrome fade, switching and
// selection, the free functions without a manager, the Gaussian weights and the
// depth-of-field adjustment and constants.
#include "tests/game/effect/PostEffectDisplay.h"

#include <cmath>

#include "graphics/HyScreen.h"
#include "graphics/HyTexture.h"
#include "graphics/HyTextureSystem.h"

namespace {

using namespace post_effect_display;

using PEffectMgrDisplay = PostEffectDisplay;

TEST_F(PEffectMgrDisplay, ConstructionTargetsCamerasProgramsAndUniforms)
{
    // Environments 7 and 8 each own a square 512 texture, so their cameras need aspect 1.
    // Environment 9 has no texture and takes the window's size and aspect instead.
    for (int e = 7; e <= 8; ++e) {
        HyTextureSurface* s = EnvMgr_GetRenderTex(e);
        ASSERT_NE(s, nullptr) << e;
        EXPECT_EQ(s->m_unit->_getWidth(), 512);
        EXPECT_EQ(EnvMgr_GetEnvPtr(e)->m_screen->GetWidth(), 512.0f);
        EXPECT_EQ(EnvMgr_GetEnvPtr(e)->m_screen->GetHeight(), 512.0f);
        EXPECT_EQ(CamMgr_GetCameraPtr(e)->GetNNAspect(), 1.0f);
    }
    EXPECT_EQ(EnvMgr_GetRenderTex(9), nullptr) << "the last pass renders to the screen";
    EXPECT_EQ(EnvMgr_GetEnvPtr(9)->m_screen->GetWidth(), float(scene_display::kWidth));
    EXPECT_EQ(CamMgr_GetCameraPtr(9)->GetNNAspect(), float(scene_display::kWidth) / float(scene_display::kHeight));
    EXPECT_EQ(mgr->on, 0);
    EXPECT_EQ(mgr->fading, 0);
    EXPECT_EQ(mgr->selected, POSTEFFECT_EFFECT_NONE);
    // Each quad covers its own target.
    EXPECT_EQ(mgr->quadTarget[3].x, 512.0f);
    EXPECT_EQ(mgr->quadTarget[3].y, 512.0f);
    EXPECT_EQ(mgr->quadScreen[3].x, float(scene_display::kWidth));
    EXPECT_EQ(mgr->quadScreen[3].y, float(scene_display::kHeight));
    // v runs against the corner order: 1 at corner 0 and 0 at corner 3, the corner at full width
    // and height. Changing one without the other would flip or shear the image.
    EXPECT_EQ(mgr->quadScreen[0].v, 1.0f);
    EXPECT_EQ(mgr->quadScreen[3].u, 1.0f);
    EXPECT_EQ(mgr->quadScreen[3].v, 0.0f);
    // Every program built, and every uniform it names is active in it.
    for (const HyPrimitiveShader& pass : mgr->pass) {
        EXPECT_GT(pass.program, 0);
        // Location 0 is a valid uniform location in OpenGL and -1 means the name is not active, so
        // the test is for at least 0, whereas program 0 means no program at all.
        EXPECT_GE(pass.samplerLocation, 0);
        for (int i = 0; i < pass.intCount; ++i)
            EXPECT_GE(pass.intLocation[i], 0) << i;
        for (int i = 0; i < pass.floatCount; ++i)
            EXPECT_GE(pass.floatLocation[i], 0) << i;
    }
    // Rows follow the pass order, integer uniforms first, then floats. The rows of 12 are four
    // texel steps followed by eight Gaussian weights, which is why the weights are read from float
    // 4 onwards elsewhere.
    const int counts[PEFFECTMGR_PASS_COUNT][2] = {{0, 1}, {0, 1}, {0, 3}, {0, 1}, {0, 12}, {0, 12}, {2, 4}, {0, 2}};
    for (int p = 0; p < PEFFECTMGR_PASS_COUNT; ++p) {
        EXPECT_EQ(mgr->pass[p].intCount, counts[p][0]) << p;
        EXPECT_EQ(mgr->pass[p].floatCount, counts[p][1]) << p;
    }
    // The depth-of-field program reads the two further textures where the primitive
    // layer binds them.
    EXPECT_EQ(mgr->pass[PEFFECTMGR_PASS_DOF].intValue[0], 1);
    EXPECT_EQ(mgr->pass[PEFFECTMGR_PASS_DOF].intValue[1], 2);
    // A second creation keeps the one manager.
    new_PEffectMgr(root);
    EXPECT_EQ(pEffectMgr, mgr);
}

TEST_F(PEffectMgrDisplay, TexelStepsFollowTheGameScreenAndSetValuesStay)
{
    // These values are set before the screen changes size, so that the recalculation below can be
    // seen to leave them alone.
    PEffectMgr_SetMonoParam(0.25f);
    BlurParam blur = {2.0f, 1.0f};
    PEffectMgr_SetBlurParam(&blur);
    const float weight0 = mgr->pass[PEFFECTMGR_PASS_GAUSSH].floatValue[4];
    const struct {
        float w, h;
    } screens[] = {{320, 240}, {1280, 768}};
    // The steps come from the screen of environment 5, not from the 512 targets. SetRect alone is
    // not relied on to update them; PEffectMgr_CalcCommonParam is called after each change.
    HyScreen* screen = EnvMgr_GetEnvPtr(5)->m_screen;
    for (const auto& s : screens) {
        screen->SetRect(0, 0, s.w, s.h);
        PEffectMgr_CalcCommonParam();
        for (int p : {PEFFECTMGR_PASS_GAUSSH, PEFFECTMGR_PASS_GAUSSV}) {
            const float* f = mgr->pass[p].floatValue;
            EXPECT_FLOAT_EQ(f[0], 1.0f / s.w) << s.w;
            EXPECT_FLOAT_EQ(f[1], 1.0f / s.h);
            // Floats 0 and 1 are one texel, floats 2 and 3 eight texels. On the 320 x 240 screen
            // that is 1/320 across for the small step and 8/320 = 0.025 for the large one.
            EXPECT_FLOAT_EQ(f[2], 8.0f / s.w);
            EXPECT_FLOAT_EQ(f[3], 8.0f / s.h);
            EXPECT_EQ(f[4], weight0) << "the weights stay";
        }
        EXPECT_FLOAT_EQ(mgr->pass[PEFFECTMGR_PASS_LAPLACIAN].floatValue[0], 1.0f / s.w);
        EXPECT_FLOAT_EQ(mgr->pass[PEFFECTMGR_PASS_LAPLACIAN].floatValue[1], 1.0f / s.h);
        EXPECT_EQ(mgr->pass[PEFFECTMGR_PASS_MONOCHROME].floatValue[0], 0.25f);
    }
}

// Rate of the monochrome pass after n frames of a fade, frame step 1 or 0.5.
TEST_F(PEffectMgrDisplay, MonochromeFadeByFrame)
{
    // The rate is from + (to - from) x elapsed / frames, where each executed frame adds the step
    // to the elapsed time. From 1 to 0.2 over 10 frames at step 0.5, ten executions make 5 frames:
    // 1 - 0.8 x 0.5 = 0.6, still fading; twenty finish it. The start value is in place before any
    // frame runs, and a fade of 0 frames is at its end at once.
    const struct {
        float from, to;
        unsigned frames;
        float step;
        int after;
        float rate;
        int fading;
    } cases[] = {
        {0, 1, 60, 1.0f, 0, 0.0f, 1},   {0, 1, 60, 1.0f, 30, 0.5f, 1},   {0, 1, 60, 1.0f, 59, 59.0f / 60, 1},
        {0, 1, 60, 1.0f, 60, 1.0f, 0},  {0, 1, 60, 1.0f, 90, 1.0f, 0},   {1, 0.2f, 10, 0.5f, 10, 0.6f, 1},
        {1, 0.2f, 10, 0.5f, 20, 0.2f, 0}, {0, 1, 0, 1.0f, 0, 1.0f, 0},
    };
    for (const auto& c : cases) {
        SetStep(c.step);
        // Another effect is selected and the manager switched off first, so the fade itself has to
        // select monochrome and switch on. This also ends a fade the previous case left running.
        PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_SEPIA);
        PEffectMgr_Off();
        PEffectMgr_SetMonoParamFade(c.from, c.to, c.frames);
        EXPECT_EQ(mgr->selected, POSTEFFECT_EFFECT_MONOCHROME);
        EXPECT_EQ(mgr->on, 1) << "the fade switches on";
        for (int i = 0; i < c.after; ++i)
            tasks->ExecMain();
        EXPECT_NEAR(mgr->pass[PEFFECTMGR_PASS_MONOCHROME].floatValue[0], c.rate, 1e-6) << c.frames << " " << c.after;
        EXPECT_EQ(mgr->fading, c.fading) << c.frames << " " << c.after;
    }
}

TEST_F(PEffectMgrDisplay, SwitchingSelectingAndTheFadeWhileOff)
{
    // A reference into the manager, so each later check reads the current rate rather than a copy.
    float& rate = mgr->pass[PEFFECTMGR_PASS_MONOCHROME].floatValue[0];
    // Selecting stops a fade where it stands.
    PEffectMgr_SetMonoParamFade(0, 1, 60);
    for (int i = 0; i < 15; ++i)
        tasks->ExecMain();
    EXPECT_EQ(PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_MONOCHROME), 0);
    EXPECT_EQ(mgr->fading, 0);
    // Fifteen of 60 frames brought the rate to 0.25. Were the fade still running, these fifteen
    // more would take it to 0.5.
    for (int i = 0; i < 15; ++i)
        tasks->ExecMain();
    EXPECT_FLOAT_EQ(rate, 0.25f);
    EXPECT_EQ(mgr->on, 1) << "selecting leaves the switch";

    // Switched off by hand in the middle of a fade, the fade runs on.
    PEffectMgr_SetMonoParamFade(0, 1, 60);
    // The field is written directly because PEffectMgr_Off would end the fade as well.
    mgr->on = 0;
    for (int i = 0; i < 30; ++i)
        tasks->ExecMain();
    EXPECT_FLOAT_EQ(rate, 0.5f);
    EXPECT_EQ(mgr->fading, 1);
    // PEffectMgr_Off stops it.
    PEffectMgr_Off();
    // One more frame would move a running fade on to 31/60, so an unchanged 0.5 shows that it has
    // stopped.
    tasks->ExecMain();
    EXPECT_FLOAT_EQ(rate, 0.5f);
    EXPECT_EQ(mgr->fading, 0);

    // No setter but the fade switches on.
    DoFParam dof = {2, 1, 5, 10, 20};
    BlurParam blur = {2, 1};
    PEffectMgr_SetMonoParam(0.5f);
    PEffectMgr_SetSepiaParam(0.5f);
    PEffectMgr_SetSolarizationParam(0.5f, 0.5f, 0.5f);
    PEffectMgr_SetPostarizationParam(4);
    PEffectMgr_SetDoFParam(&dof);
    PEffectMgr_SetBlurParam(&blur);
    PEffectMgr_CalcCommonParam();
    EXPECT_EQ(mgr->on, 0);
    PEffectMgr_On();
    EXPECT_EQ(mgr->on, 1);
    EXPECT_EQ(PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_LAPLACIAN), 6);
    EXPECT_EQ(mgr->selected, POSTEFFECT_EFFECT_LAPLACIAN);
    // Parameters live in their own pass, so they are kept although they were set while the manager
    // was off and another effect was selected.
    EXPECT_EQ(mgr->pass[PEFFECTMGR_PASS_SEPIA].floatValue[0], 0.5f);
    EXPECT_EQ(mgr->pass[PEFFECTMGR_PASS_SOLARIZATION].floatValue[2], 0.5f);
    EXPECT_EQ(mgr->pass[PEFFECTMGR_PASS_POSTERIZATION].floatValue[0], 4.0f);
}

// Without the manager every free function does nothing (and the selection answers its
// argument); a manager made afterwards starts as constructed.
TEST_F(PEffectMgrDisplay, FreeFunctionsWithoutTheManager)
{
    // The global pointer is expected to be null only after both the kill and the clean-up. From
    // here on the test goes through pEffectMgr, since the fixture's mgr refers to the manager that
    // was removed.
    root->KillFamily();
    tasks->ExecCleanUp();
    ASSERT_EQ(pEffectMgr, nullptr);
    EXPECT_EQ(EnvMgr_GetRenderTex(7), nullptr) << "the targets go with the manager";
    EXPECT_EQ(EnvMgr_GetRenderTex(8), nullptr);
    // The distances are deliberately out of order. With a manager present the setter would rewrite
    // them in this record, so an unchanged nearEnd proves that it did not touch it.
    DoFParam dof = {2, 0.5f, 0.2f, 0.1f, 0};
    BlurParam blur = {0, 1};
    PEffectMgr_On();
    PEffectMgr_Off();
    EXPECT_EQ(PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_BLUR), 4);
    PEffectMgr_SetMonoParamFade(0, 1, 10);
    PEffectMgr_SetMonoParam(1);
    PEffectMgr_SetSepiaParam(1);
    PEffectMgr_SetSolarizationParam(1, 1, 1);
    PEffectMgr_SetPostarizationParam(3);
    PEffectMgr_SetDoFParam(&dof);
    PEffectMgr_SetBlurParam(&blur);
    // A null record is accepted here because, with no manager, the call has to return before
    // reading it.
    PEffectMgr_SetDoFParam(nullptr);
    PEffectMgr_CalcCommonParam();
    EXPECT_EQ(dof.nearEnd, 0.5f) << "nothing adjusted";
    EXPECT_EQ(pEffectMgr, nullptr);
    new_PEffectMgr(root);
    ASSERT_NE(pEffectMgr, nullptr);
    EXPECT_EQ(pEffectMgr->on, 0);
    EXPECT_EQ(pEffectMgr->selected, POSTEFFECT_EFFECT_NONE);
}

// Adds up the weights of one side of a Gaussian pass, skipping the four texel steps stored ahead
// of them.
double WeightSum(const CPEffectMgr* m, int p)
{
    double s = 0;
    for (int i = 0; i < PEFFECTMGR_TAPS; ++i)
        s += m->pass[p].floatValue[4 + i];
    return s;
}

TEST_F(PEffectMgrDisplay, GaussianWeights)
{
    // The weights of one side add up to half the intensity, so intensity 2 gives 1.0 and 0.5 gives
    // 0.25. The last two rows have a zero and a negative spread, which both fall back to the
    // floor.
    const struct {
        float spread, intensity;
        double sum;
    } cases[] = {{3.0f, 2.0f, 1.0}, {3.0f, 1.0f, 0.5}, {1.5f, 0.5f, 0.25}, {0.0f, 1.0f, 0.5}, {-4.0f, 1.0f, 0.5}};
    for (const auto& c : cases) {
        BlurParam p = {c.spread, c.intensity};
        PEffectMgr_SetBlurParam(&p);
        const double s = std::max(double(c.spread), 0.05);
        double raw[8], total = 0;
        // Taps lie at distances 0.5, 1.5 and so on to 7.5. Each raw weight is stored and added in
        // one statement, then divided by the total. With a spread of 0 and no floor, every weight
        // would be 0 and the division 0/0, which is what the NaN check guards against.
        for (int i = 0; i < 8; ++i)
            total += raw[i] = std::exp(-(i + 0.5) * (i + 0.5) / (2 * s * s));
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(mgr->pass[PEFFECTMGR_PASS_GAUSSH].floatValue[4 + i], raw[i] / total * c.sum, 1e-6) << c.spread;
            EXPECT_EQ(mgr->pass[PEFFECTMGR_PASS_GAUSSV].floatValue[4 + i], mgr->pass[PEFFECTMGR_PASS_GAUSSH].floatValue[4 + i]);
            EXPECT_FALSE(std::isnan(mgr->weight[i])) << c.spread;
        }
        EXPECT_NEAR(WeightSum(mgr, PEFFECTMGR_PASS_GAUSSH), c.sum, 1e-6) << c.spread;
    }
    // A spread under the floor leaves the first tap alone.
    BlurParam tiny = {0.0f, 2.0f};
    // At the floor of 0.05 the first raw weight is exp(-50) and the second exp(-450), so after
    // normalising the first takes practically the whole sum, which is 1 for intensity 2.
    PEffectMgr_SetBlurParam(&tiny);
    EXPECT_NEAR(mgr->weight[0], 1.0f, 1e-6);
    // The depth-of-field blur sums to one half a side, with the floor too.
    DoFParam dof = {0.0f, 1, 2, 3, 4};
    // Depth of field shares the Gaussian passes with the blur, so this call replaces the weights
    // set just above. The raised spread is also written back to the caller's record.
    PEffectMgr_SetDoFParam(&dof);
    EXPECT_EQ(dof.spread, PEFFECTMGR_MIN_SPREAD);
    EXPECT_NEAR(WeightSum(mgr, PEFFECTMGR_PASS_GAUSSV), 0.5, 1e-6);
}

// The depth-buffer value of a point `z` in front of a camera with planes (n, f).
double Depth(double z, double n, double f) { return f * -n / (f - n) / z + f / (f - n); }

TEST_F(PEffectMgrDisplay, DepthOfFieldAdjustmentAndConstants)
{
    // The order is restored in the caller's record.
    DoFParam p = {2.0f, 0.5f, 0.2f, 0.1f, 0.0f};
    // The near end is raised from 0.5 to 1, then each following distance, being too small, is
    // moved to 0.01 beyond the one before it: 1.01, 1.02, 1.03.
    PEffectMgr_SetDoFParam(&p);
    EXPECT_EQ(p.nearEnd, 1.0f);
    EXPECT_FLOAT_EQ(p.focusNear, 1.01f);
    EXPECT_FLOAT_EQ(p.focusFar, 1.02f);
    EXPECT_FLOAT_EQ(p.farStart, 1.03f);

    HyCamera* camera = EnvMgr_GetEnvPtr(5)->m_camera;
    ASSERT_NE(camera, nullptr);
    const struct {
        float zNear, zFar;
        DoFParam p;
        bool hardNear, hardFar;
    } cases[] = {
        {1.0f, 10000.0f, {2, 2, 5, 10, 40}, false, false},
        {0.5f, 500.0f, {2, 3, 3, 8, 8}, true, true},
        {10.0f, 2000.0f, {2, 20, 50, 100, 400}, false, false},
        {1.0f, 1.0f, {2, 1, 2, 3, 4}, false, false},
    };
    for (const auto& c : cases) {
        // The planes must be set before the parameters, because the setter turns distances into
        // depth values using this camera.
        camera->SetNNZNear(c.zNear);
        camera->SetNNZFar(c.zFar);
        // The setter may change its record, so it gets a copy; the expected depths are then
        // computed from the distances as it left them.
        DoFParam q = c.p;
        PEffectMgr_SetDoFParam(&q);
        EXPECT_EQ(q.nearEnd, c.p.nearEnd) << "already in order";
        const double n = c.zNear, f = c.zFar == c.zNear ? c.zFar + 1e-7 : c.zFar;
        const float* v = mgr->pass[PEFFECTMGR_PASS_DOF].floatValue;
        if (c.zFar == c.zNear) {
            // Equal planes are parted so that nothing divides by zero.
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(std::isfinite(v[i])) << i;
            continue;
        }
        // Depth gives 0 at the near plane and 1 at the far plane. With planes 1 and 10000,
        // distance 2 lies at about 0.500 and distance 5 at about 0.800.
        const double dn = Depth(q.nearEnd, n, f), d0 = Depth(q.focusNear, n, f);
        const double d1 = Depth(q.focusFar, n, f), df = Depth(q.farStart, n, f);
        EXPECT_NEAR(v[0], d0, 1e-5) << c.zNear;
        EXPECT_NEAR(v[1], d1, 1e-5) << c.zNear;
        // The constant is the reciprocal of the depth span between sharp and fully blurred, here
        // about 1 / 0.300 = 3.33 for the first case. Where the two distances are given equal the
        // span has no useful reciprocal, and a fixed hard edge is expected. The tolerance is
        // relative, one part in a thousand, as the slopes differ widely in size.
        if (c.hardNear)
            EXPECT_EQ(v[2], PEFFECTMGR_HARD_EDGE);
        else
            EXPECT_NEAR(v[2], 1 / (d0 - dn), 1e-3 / (d0 - dn)) << c.zNear;
        if (c.hardFar)
            EXPECT_EQ(v[3], PEFFECTMGR_HARD_EDGE);
        else
            EXPECT_NEAR(v[3], 1 / (df - d1), 1e-3 / (df - d1)) << c.zNear;
    }
}

} // namespace
