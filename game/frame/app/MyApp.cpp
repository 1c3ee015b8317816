/*
 * Fills the graphics system's configuration and hooks the game's start-up, step, frame end and
 * shut-down into the application base class. Initialize runs the base before the game's own layer,
 * and Finalize undoes them in the opposite order. Exit signals are blocked, collected at each
 * frame end and turned into the application's quit flag.
 */
#include "game/frame/app/MyApp.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "system/IzError.h"
#include "system/varn/iz_arcadeserver.h"

#include "platform/PlGlx.h"

#include <pthread.h>

#include <ctime>
#include <cstring>

MyApp* myapp = nullptr;
volatile sig_atomic_t g_AppExitSignal = 0;

void SetHySystemConfigure(HySystemConfigure* c, int width, int height)
{
    // Any field not assigned below is therefore zero.
    memset(c, 0, sizeof *c);
    c->framePerSecond = 59.94f;
    c->frameChangeCount = 1;
    c->displayWidth = uint32_t(width);
    c->displayHeight = uint32_t(height);
    c->secondWidth = width;
    c->secondHeight = height;
    c->frameBufferMode = HY_FRAME_BUFFER_MODE_DEFAULT;
    c->screenSelect = 1;
    c->objectHeapSize = 0;  // the system library's allocator
    c->textureHeapSize = 0;
    c->textureCount = 4096;
    c->entryWorkSize = 0x140000;
    c->systemHeapSize = 0;  // none
    c->dprintCharacters = 1024;
    c->dprintTextSize = 512;
    c->vtxPoolSize = 0x1C000;
}

MyApp::MyApp(char* title, int windowWidth, int windowHeight, int monitorWidth, int monitorHeight, int refreshRate,
             int argc, char** argv)
    : SorvikApplication(title, windowWidth, windowHeight, monitorWidth, monitorHeight, refreshRate, argc, argv)
{
    SetHySystemConfigure(&m_hySystemConfigure, windowWidth, windowHeight);
}

MyApp::~MyApp() = default;

bool MyApp::Initialize()
{
    IzPrint("MyApp::Initialize()\n");
    SorvikApplication::Initialize();
    UserInit(m_window);
    return true;
}

bool MyApp::Finalize()
{
    IzPrint("MyApp::Finalize()\n");
    UserExit();
    SorvikApplication::Finalize();
    return true;
}

bool MyApp::Process()
{
    AppFrameProcess();
    return SorvikApplication::Process();
}

bool MyApp::EndFrame()
{
    // Kept until the end, so the caller gets the base class's answer whatever the later steps do.
    const bool result = OmbraApplication::EndFrame();
    if (bHaveJvs && bEnableJvs)
        IzArcadeServerExecute();
    HySystemEndFrame();
    PlGlxSwapBuffers(m_display, m_window);
    FrameRateMgr_ExecServer();
    if (bHaveJvs && bEnableJvs)
        IzArcadeServerIdleExecute();
    AppTakeExitSignal();
    return result;
}

void AppFinishApplication(int) { g_AppExitSignal = 1; }

namespace {

sigset_t ExitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void AppHoldExitSignals()
{
    const sigset_t set = ExitSignals();
    // A new thread inherits the mask of its creator, so this must run before any library starts
    // one.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void AppTakeExitSignal()
{
    const sigset_t set = ExitSignals();
    const timespec now = {0, 0};
    // The zero timeout makes this a poll: it returns one pending signal at a time, then -1, which
    // ends the loop.
    for (int sig; (sig = sigtimedwait(&set, nullptr, &now)) > 0;)
        AppFinishApplication(sig);
    // The flag is not cleared, so a request seen while myapp is null still counts at a later call.
    if (g_AppExitSignal && myapp)
        myapp->m_quit = 1;
}

