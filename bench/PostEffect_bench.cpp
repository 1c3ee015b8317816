// bench-libs: game_code test_fixtures contentkit X11::X11 OpenGL::GLX OpenGL::GL
//
// Under llvmpipe (run under Xvfb; skipped without an X display): a 1280 x 768 frame of
// the game scene (one full quad, with depth) magnified and put through one post effect
// of the post-effect manager (monochrome: one pass; blur: across into a 512 x 512
// target, down onto the screen; depth of field: across and down through two 512 x 512
// targets, then the composition with the scene's depth), beside the same scene quad,
// programs (the same shader texts), quads and texture copies in bare GL through one
// pbuffer. Each iteration ends in glFinish. Compare each pair's ratio within one run.
//
// The bare side copies the scene's depth in every effect, as the game's scene
// environment does whether or not anything reads it (the depth of field does). The
// framework side counts, over one frame before the timing, its GL calls through
// nnlib's table (gl_calls) and the screen quads among them (quads): the per-pass state
// is about a hundred calls, none of them costly; on llvmpipe a frame's time is the
// fragments of its passes and the copies. A framework frame takes seconds under
// emulation, so each run is one sample: compare medians of repetitions, on a machine
// that is not shared.
#include "bench/BenchGameWindow.h"
#include "bench/BenchGlTrace.h"

#include <cmath>

#include "game/effect/PEffectMgr.h"
#include "graphics/HyNnObject.h"

namespace {

enum BenchEffect { kMono, kBlur, kDoF };

void BM_PostEffectFramework(benchmark::State& state)
{
    GameWindow game(state);
    if (!game.started)
        return;
    for (int e = 7; e <= 9; ++e)
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(e), e);
    auto* tasks = new MlTaskSystem;
    MlTask* root = new MlTask(tasks);
    new_PEffectMgr(root);
    PEffectMgr_CalcCommonParam();
    const auto effect = BenchEffect(state.range(0));
    if (effect == kMono) {
        PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_MONOCHROME);
        PEffectMgr_SetMonoParam(1.0f);
    } else if (effect == kBlur) {
        BlurParam p = {5.0f, 1.0f};
        PEffectMgr_SetBlurParam(&p);
        PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_BLUR);
    } else {
        DoFParam p = {5.0f, 1.5f, 2.0f, 3.0f, 5.0f};
        PEffectMgr_SetDoFParam(&p);
        PEffectMgr_SelectEffect(POSTEFFECT_EFFECT_DOF);
    }
    PEffectMgr_On();
    HySystemBeginFrame();
    auto frame = [&] {
        HyEnv* env = EnvMgr_GetEnvPtr(5);
        HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
        e->work->callback = DrawFlatScene<true>;
        pEffectMgr->Draw();
        glViewport(0, 0, kWidth, kHeight);
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        HySystemEndFrame();
        HySystemBeginFrame();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    {
        BenchGlTrace trace;
        frame();
        const auto counts = BenchGlTrace::Counts();
        state.counters["gl_calls"] = double(NnGlCallLog().size());
        state.counters["quads"] = counts.count("glBegin") ? double(counts.at("glBegin")) : 0.0;
    }
    NnGlCallLog().clear();
    for (auto _ : state)
        frame();
    HySystemEndFrame();
    delete tasks;
}
BENCHMARK(BM_PostEffectFramework)->Arg(kMono)->Arg(kBlur)->Arg(kDoF)->Unit(benchmark::kMicrosecond);

GLuint DepthTarget(int w, int h)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
}

void BM_PostEffectBareGl(benchmark::State& state)
{
    const BenchWindow* w = BenchOpenWindow();
    if (!w) {
        state.SkipWithError("no X display");
        return;
    }
    const auto effect = BenchEffect(state.range(0));
    const int pattrs[] = {GLX_PBUFFER_WIDTH, kWidth, GLX_PBUFFER_HEIGHT, 1024, None};
    GLXPbuffer pb = glXCreatePbuffer(w->display, w->config, pattrs);
    GLXContext pctx = glXCreateNewContext(w->display, w->config, GLX_RGBA_TYPE, w->context, True);
    glXMakeCurrent(w->display, w->window, w->context);
    const GLuint scene = Target(kWidth, kHeight), depth = DepthTarget(kWidth, kHeight), t7 = Target(512, 512),
                 t8 = Target(512, 512);
    const GLhandleARB mono = Program("Monochrome"), gaussH = Program("GaussH"), gaussV = Program("GaussV"),
                      dof = Program("DoF");
    float weight[8], sum = 0;
    for (int i = 0; i < 8; ++i) {
        weight[i] = std::exp(-(i + 0.5f) * (i + 0.5f) / 50.0f);
        sum += weight[i];
    }
    auto f = [](GLhandleARB p, const char* n, float v) { glUniform1fARB(glGetUniformLocationARB(p, n), v); };
    auto useGauss = [&](GLhandleARB p) {
        glUseProgramObjectARB(p);
        glUniform1iARB(glGetUniformLocationARB(p, "Texture0"), 0);
        f(p, "WIDTH", 1.0f / kWidth), f(p, "HEIGHT", 1.0f / kHeight);
        f(p, "WIDTH8", 8.0f / kWidth), f(p, "HEIGHT8", 8.0f / kHeight);
        for (int k = 0; k < 8; ++k)
            f(p, ("GaussFactor[" + std::to_string(k) + "]").c_str(), weight[k] * 0.5f / sum);
    };
    auto pass = [&](GLhandleARB p, GLuint source, GLuint target) {
        glViewport(0, 0, 512, 512);
        useGauss(p);
        glBindTexture(GL_TEXTURE_2D, source);
        FullQuad();
        glBindTexture(GL_TEXTURE_2D, target);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 512, 512);
    };
    auto frame = [&] {
        glXMakeCurrent(w->display, pb, pctx);
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgramObjectARB(0);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glColor3f(0.9f, 0.7f, 0.2f);
        FullQuad();
        glDisable(GL_DEPTH_TEST);
        glBindTexture(GL_TEXTURE_2D, scene);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kWidth, kHeight);
        glBindTexture(GL_TEXTURE_2D, depth);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kWidth, kHeight);
        glEnable(GL_TEXTURE_2D);
        if (effect == kBlur)
            pass(gaussH, scene, t8);
        if (effect == kDoF) {
            pass(gaussH, scene, t7);
            pass(gaussV, t7, t8);
        }
        glFlush();
        glXMakeCurrent(w->display, w->window, w->context);
        glViewport(0, 0, kWidth, kHeight);
        glUseProgramObjectARB(0);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glColor3f(1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, scene);
        FullQuad();
        if (effect == kMono) {
            glUseProgramObjectARB(mono);
            glUniform1iARB(glGetUniformLocationARB(mono, "OrigPic"), 0);
            f(mono, "Rate", 1.0f);
        } else if (effect == kBlur) {
            useGauss(gaussV);
            glBindTexture(GL_TEXTURE_2D, t8);
        } else {
            glUseProgramObjectARB(dof);
            glUniform1iARB(glGetUniformLocationARB(dof, "OrigPic"), 0);
            glUniform1iARB(glGetUniformLocationARB(dof, "OrigDepth"), 1);
            glUniform1iARB(glGetUniformLocationARB(dof, "BlurPic"), 2);
            f(dof, "FocusDepthMin", 0.4f), f(dof, "FocusDepthMax", 0.6f);
            f(dof, "BlurRateNear", 4.0f), f(dof, "BlurRateFar", 4.0f);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, depth);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, t8);
            glActiveTexture(GL_TEXTURE0);
        }
        FullQuad();
        glUseProgramObjectARB(0);
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
    for (GLhandleARB p : {mono, gaussH, gaussV, dof})
        glDeleteObjectARB(p);
    const GLuint textures[4] = {scene, depth, t7, t8};
    glDeleteTextures(4, textures);
    glXDestroyContext(w->display, pctx);
    glXDestroyPbuffer(w->display, pb);
}
BENCHMARK(BM_PostEffectBareGl)->Arg(kMono)->Arg(kBlur)->Arg(kDoF)->Unit(benchmark::kMicrosecond);

} // namespace
