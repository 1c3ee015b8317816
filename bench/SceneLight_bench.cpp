// bench-libs: game_frame test_fixtures contentkit X11::X11 OpenGL::GLX OpenGL::GL
//
// The light manager's frame, CLightMgr::Main, with the twelve lights of scenes 1 to 3
// and their ambients in endless eased changes (colour linear, direction along the
// great circle), the extra set on kinds 1 to 4 and scene 4 on kinds 5 to 8 against a
// posed camera: microseconds a frame. Beside it glm's slerp and normalize on the same
// twelve pairs of directions plus the eight aimed directions as glm's normalize: the
// work a frame needs at the least. Compare the pair's ratio within one run.
//
// Under llvmpipe (run under Xvfb; skipped without an X display): a 1280 x 768 frame of
// the game scene (one full quad) magnified with the glare's four passes through
// environments 10 to 13, beside the same scene quad, programs (the same shader
// texts), quads and texture copies in bare GL through one pbuffer. Each iteration ends
// in glFinish. Compare the pair's ratio within one run.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstdlib>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

#include "bench/BenchPbuffer.h"
#include "game/frame/CamCtrlMgr.h"
#include "game/frame/CamMgr.h"
#include "game/frame/EnvMgr.h"
#include "game/frame/ConfigMgr.h"
#include "game/frame/FrameRateMgr.h"
#include "game/frame/GlareMgr.h"
#include "game/frame/LightMgr.h"
#include "game/frame/Resolution.h"
#include "graphics/HyCamera.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HySystem.h"
#include "system/IzFileServer.h"
#include "nn/SpkBase.h"
#include "system/IzHeap.h"
#include "task/MlTask.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/CkShaderPairs.h"

namespace {

alignas(32) unsigned char g_Arena[4u << 20];

KfVectorNNGL Vec(float x, float y, float z)
{
    KfVectorNNGL v;
    v.Set(x, y, z);
    v.w = 0;
    return v;
}

struct Rig {
    HySystemConfigure config{};
    void* block = nullptr;
    CFrameRateMgr rate;
    MlTaskSystem* tasks = nullptr;
    CLightMgr* mgr = nullptr;

    Rig()
    {
        SpkInitCorvennaSystem(g_Arena, sizeof g_Arena);
        config = HyGameConfigure(640, 480);
        block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        HySystemInit(nullptr, 0, nullptr, &config, block);
        HySystemBeginFrame();
        EnvMgrInit();
        CamMgrInit();
        rate.m_StepF = 1.0f;
        pFrameRateMgr = &rate;
        tasks = new MlTaskSystem;
        MlTask* root = new MlTask(tasks);
        new CCamCtrlMgr(root);
        HyCamera* cam = CamMgr_GetCameraPtr(5);
        cam->SetPosition(10, 5, 20);
        cam->SetTarget(4, 1, -6);
        new_LightMgr(root);
        mgr = pLightMgr;
        for (int set = 1; set <= 3; ++set)
            for (int i = 0; i < 4; ++i) {
                const KfVectorNNGL from = Vec(0.1f * i, -1, 0.2f * set), to = Vec(1, 0.3f * i, -0.1f * set);
                mgr->SetParallelLight(set, i, 1, 0, 0, &from, 1, 0.0f, -1, -1);
                // Long enough never to end while measured.
                mgr->SetParallelLight(set, i, 0, 0, 1, &to, 1, 1e9f, -1, -1);
                mgr->SetGlobalAmbient(set, 0.5f, 0.5f, 0.5f, 1e9f);
            }
        for (int i = 0; i < 4; ++i) {
            mgr->SetLightExtraType(0, i, 1 + i, 1, 1, 1, 0);
            mgr->SetLightExtraType(4, i, 5 + i, 1, 1, 1, 0);
        }
    }
    ~Rig()
    {
        delete tasks;
        pFrameRateMgr = nullptr;
        CamMgrExit();
        EnvMgrExit();
        HySystemFinish();
        IzHeapFree(block, 0);
        SpkExitCorvennaSystem();
    }
};

void BM_LightMgrMain(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state)
        rig.mgr->Main();
    state.counters["interpolating"] = rig.mgr->m_Scene[0].inter[0].active;
}
BENCHMARK(BM_LightMgrMain)->Unit(benchmark::kMicrosecond);

void BM_GlmSlerpNormalize(benchmark::State& state)
{
    std::vector<glm::quat> from, to;
    for (int set = 1; set <= 3; ++set)
        for (int i = 0; i < 4; ++i) {
            from.push_back(glm::quat(1.0f, 0.1f * i, -1.0f, 0.2f * set));
            to.push_back(glm::quat(1.0f, 1.0f, 0.3f * i, -0.1f * set));
        }
    std::vector<glm::vec3> aimed(8, glm::vec3(6, 4, 26));
    float t = 0.0f;
    glm::vec3 sum(0);
    for (auto _ : state) {
        t = t < 0.99f ? t + 1e-3f : 0.0f;
        for (size_t k = 0; k < from.size(); ++k) {
            const glm::quat q = glm::slerp(glm::normalize(from[k]), glm::normalize(to[k]), t);
            sum += glm::normalize(glm::vec3(q.x, q.y, q.z));
        }
        for (const glm::vec3& v : aimed)
            sum += glm::normalize(v);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GlmSlerpNormalize)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The glare passes on llvmpipe.

constexpr int kWidth = kBenchWindowWidth, kHeight = kBenchWindowHeight;

void FullQuad()
{
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glEnd();
}

int DrawFill(HyEnvEntry*, HyEnv*)
{
    if ((HyNnObjectGetDrawType() & 7) == 2)
        return 1;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor3f(0.9f, 0.7f, 0.2f);
    FullQuad();
    return 1;
}

void BM_GlarePassesFramework(benchmark::State& state)
{
    const BenchWindow* w = BenchOpenWindow();
    if (!w) {
        state.SkipWithError("no X display");
        return;
    }
    glXMakeCurrent(w->display, w->window, w->context);
    ConfigMgr_Init(kWidth, kHeight);
    SetResolutionType(13);
    GameScreenWidth = kWidth;
    HySystemConfigure config = HyGameConfigure(kWidth, kHeight);
    void* block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
    if (HySystemInit(w->display, w->window, w->context, &config, block) != 1) {
        state.SkipWithError("framework did not start");
        return;
    }
    SpkInitCorvennaSystem(g_Arena, sizeof g_Arena);
    IzFileServerInitLibrary();
    IzFileServerInit();
    TempDir dir;
    for (int i = 0; i < kCkShaderPairNum; ++i) {
        dir.Write(std::string("dat/") + kCkShaderPairs[i].name + ".dat0", kCkShaderPairs[i].vertex);
        dir.Write(std::string("dat/") + kCkShaderPairs[i].name + ".dat1", kCkShaderPairs[i].fragment);
    }
    IzFileServerAssign("shader+", IZFS_DEVICE_HOST, (dir / "dat/").c_str(), IZFS_ACCESS_STDIO);
    EnvMgrInit();
    CamMgrInit();
    g_CamMgr->SetCam(EnvMgr_GetEnvPtr(5), 5);
    for (int i = 0; i < 4; ++i)
        g_CamMgr->SetCam(EnvMgr_GetEnvPtr(10 + i), 7 + i);
    g_EnvMgr->InitGameScreenMag();
    auto* tasks = new MlTaskSystem;
    MlTask* root = new MlTask(tasks);
    new_GlareMgr(root);
    GlareMgr_CalcCommonParam();
    GlareParam p = {5.0f, 1.0f, 0.5f};
    GlareMgr_On(&p);
    HySystemBeginFrame();
    auto frame = [&] {
        HyEnv* env = EnvMgr_GetEnvPtr(5);
        HyEnvEntry* e = env->_getEntryEx(HY_ENV_KIND, HY_ENV_SUB_ORDINARY);
        e->work->callback = DrawFill;
        GlareMgr_Instance()->Draw();
        glViewport(0, 0, kWidth, kHeight);
        g_EnvMgr->RenderEnv(-1);
        glFinish();
        HySystemEndFrame();
        HySystemBeginFrame();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
    HySystemEndFrame();
    delete tasks;
    CamMgrExit();
    EnvMgrExit();
    IzFileServerUnassign("shader+");
    IzFileServerFinish();
    SpkExitCorvennaSystem();
    HySystemFinish();
    IzHeapFree(block, 0);
    ConfigMgr_Finish();
}
BENCHMARK(BM_GlarePassesFramework)->Unit(benchmark::kMicrosecond);

GLhandleARB Program(const char* name)
{
    const CkShaderPair* pair = CkFindShaderPair(name);
    GLhandleARB program = glCreateProgramObjectARB();
    for (int k = 0; k < 2; ++k) {
        GLhandleARB shader = glCreateShaderObjectARB(k == 0 ? GL_VERTEX_SHADER_ARB : GL_FRAGMENT_SHADER_ARB);
        const char* text = k == 0 ? pair->vertex : pair->fragment;
        glShaderSourceARB(shader, 1, &text, nullptr);
        glCompileShaderARB(shader);
        glAttachObjectARB(program, shader);
    }
    glLinkProgramARB(program);
    return program;
}

GLuint Target(int w, int h)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void BM_GlarePassesBareGl(benchmark::State& state)
{
    const BenchWindow* w = BenchOpenWindow();
    if (!w) {
        state.SkipWithError("no X display");
        return;
    }
    const int pattrs[] = {GLX_PBUFFER_WIDTH, kWidth, GLX_PBUFFER_HEIGHT, 1024, None};
    GLXPbuffer pb = glXCreatePbuffer(w->display, w->config, pattrs);
    GLXContext pctx = glXCreateNewContext(w->display, w->config, GLX_RGBA_TYPE, w->context, True);
    glXMakeCurrent(w->display, w->window, w->context);
    const GLuint scene = Target(kWidth, kHeight), t10 = Target(512, 512), t11 = Target(512, 512),
                 t12 = Target(512, 512);
    const char* names[4] = {"GetBrightArea", "GaussH", "GaussV", "GlareCompose"};
    GLhandleARB prog[4];
    for (int i = 0; i < 4; ++i)
        prog[i] = Program(names[i]);
    const float width = (1.0f / 512.0f) / (float(kWidth) / kHeight), height = 1.0f / 512.0f;
    float weight[8], sum = 0;
    for (int i = 0; i < 8; ++i) {
        weight[i] = std::exp(-(i + 0.5f) * (i + 0.5f) / 50.0f);
        sum += weight[i];
    }
    auto use = [&](int i) {
        GLhandleARB p = prog[i];
        glUseProgramObjectARB(p);
        auto f = [p](const char* n, float v) { glUniform1fARB(glGetUniformLocationARB(p, n), v); };
        if (i == 0) {
            glUniform1iARB(glGetUniformLocationARB(p, "OrigPic"), 0);
            f("SpecThreshold", 0.5f), f("adjustS", 1), f("adjustT", 1);
        } else if (i < 3) {
            glUniform1iARB(glGetUniformLocationARB(p, "Texture0"), 0);
            f("WIDTH", width), f("HEIGHT", height), f("WIDTH8", width * 8), f("HEIGHT8", height * 8);
            for (int k = 0; k < 8; ++k)
                f(("GaussFactor[" + std::to_string(k) + "]").c_str(), weight[k] * 0.5f / sum);
        } else {
            glUniform1iARB(glGetUniformLocationARB(p, "Glare"), 0);
            glUniform1iARB(glGetUniformLocationARB(p, "OrigPic"), 1);
            f("Width", width), f("Height", height);
        }
    };
    auto pass = [&](int i, GLuint source, GLuint target) {
        glViewport(0, 0, 512, 512);
        use(i);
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
        glDisable(GL_DEPTH_TEST);
        glColor3f(0.9f, 0.7f, 0.2f);
        FullQuad();
        glBindTexture(GL_TEXTURE_2D, scene);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kWidth, kHeight);
        glEnable(GL_TEXTURE_2D);
        pass(0, scene, t10);
        pass(1, t10, t11);
        pass(2, t11, t12);
        glFlush();
        glXMakeCurrent(w->display, w->window, w->context);
        glViewport(0, 0, kWidth, kHeight);
        glUseProgramObjectARB(0);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glColor3f(1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, scene);
        FullQuad();
        use(3);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, scene);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, t12);
        FullQuad();
        glUseProgramObjectARB(0);
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
    for (GLhandleARB p : prog)
        glDeleteObjectARB(p);
    const GLuint textures[4] = {scene, t10, t11, t12};
    glDeleteTextures(4, textures);
    glXDestroyContext(w->display, pctx);
    glXDestroyPbuffer(w->display, pb);
}
BENCHMARK(BM_GlarePassesBareGl)->Unit(benchmark::kMicrosecond);

} // namespace
