// What the benchmarks of the game scene's screen passes share: the game's window at
// 1280 x 768 with the graphics framework, the game's shader pairs and the environment
// and camera managers (GameWindow), and the bare-GL side's full-screen quad, programs
// built from the same shader texts and colour targets. One benchmark program includes
// it once.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchPbuffer.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyNnObject.h"
#include "graphics/HySystem.h"
#include "nn/SpkBase.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "tests/fixtures/HyGameConfigure.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/content/CkShaderPairs.h"

namespace {

alignas(32) unsigned char g_Arena[4u << 20];

constexpr int kWidth = kBenchWindowWidth, kHeight = kBenchWindowHeight;

[[maybe_unused]] void FullQuad()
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

// The scene of an environment entry: one flat quad over the whole game screen, with
// or without the depth test (the shadow pass draws nothing).
template <bool DepthTest>
int DrawFlatScene(HyEnvEntry*, HyEnv*)
{
    if ((HyNnObjectGetDrawType() & 7) == 2)
        return 1;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    if (DepthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glColor3f(0.9f, 0.7f, 0.2f);
    FullQuad();
    return 1;
}

// The graphics framework started over the game's window at 1280 x 768 (resolution
// 13) with the game's shader pairs under "shader+", the environment and camera
// managers made, the game camera on environment 5 and the glare's cameras on 10 to 13;
// stopped in reverse. Without a display, or when the framework refuses to start, the
// benchmark is skipped with the reason and `started` is false.
struct GameWindow {
    HySystemConfigure config{};
    void* block = nullptr;
    bool started = false;
    TempDir dir;

    explicit GameWindow(benchmark::State& state)
    {
        const BenchWindow* w = BenchOpenWindow();
        if (!BenchRequire(state, !w, "no X display"))
            return;
        glXMakeCurrent(w->display, w->window, w->context);
        ConfigMgr_Init(kWidth, kHeight);
        SetResolutionType(13);
        GameScreenWidth = kWidth;
        config = HyGameConfigure(kWidth, kHeight);
        block = IzHeapAlign(unsigned(HySystemCalcBufferSize(&config)), 64, 0);
        started = BenchRequire(state, HySystemInit(w->display, w->window, w->context, &config, block) != 1,
                               "framework did not start");
        if (!started)
            return;
        SpkInitCorvennaSystem(g_Arena, sizeof g_Arena);
        IzFileServerInitLibrary();
        IzFileServerInit();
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
    }
    ~GameWindow()
    {
        if (started) {
            CamMgrExit();
            EnvMgrExit();
            IzFileServerUnassign("shader+");
            IzFileServerFinish();
            SpkExitCorvennaSystem();
            HySystemFinish();
        }
        if (block) {
            IzHeapFree(block, 0);
            ConfigMgr_Finish();
        }
    }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
};

[[maybe_unused]] GLhandleARB Program(const char* name)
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

[[maybe_unused]] GLuint Target(int w, int h)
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

} // namespace
