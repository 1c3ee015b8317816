// The game's application object and its frame: start-up in three layers before the
// first frame, the game step and the server block each frame, the frame end with the
// I/O board exchange and the pacing, shut-down in reverse after the last frame.
#pragma once

#include "graphics/SorvikApplication.h"

#include <csignal>
#include <cstdint>

class MlTaskSystem;

class MyApp : public SorvikApplication {
public:
    MyApp(char* title, int windowWidth, int windowHeight, int monitorWidth, int monitorHeight, int refreshRate,
          int argc, char** argv);
    ~MyApp() override;

    bool Initialize() override;
    bool Process() override;
    bool Finalize() override;
    bool EndFrame() override;
};

extern MyApp* myapp;
extern MlTaskSystem* g_TaskSystem;
extern int ExtraServerExecTimes;
extern uint64_t ExecServerPrevTimer;
extern uint64_t g_PowerOnTimer;
// What the handler of SIGINT and SIGTERM stores; moved into the exit flag after each
// frame, as a handler may not touch the application.
extern volatile sig_atomic_t g_AppExitSignal;

void SetHySystemConfigure(HySystemConfigure* config, int width, int height);
void AppFinishApplication(int signal);
// SIGINT and SIGTERM are held pending from the start of main, in every thread the
// libraries start: an asynchronous handler breaks later thread joins under
// qemu-i386, and a frame can end only between frames anyway. Each frame's end takes
// the pending ones through AppFinishApplication and moves its flag into the
// application's exit flag.
void AppHoldExitSignals();
void AppTakeExitSignal();

// Start-up and shut-down layers.
void UserInit(unsigned long window);
void UserExit();
void InitTulmar(unsigned long window);
void ExitTulmar();
int AppInit();
int AppExit();
int TaskInit();
int TaskExit();
void InitPowerOnTimer();

// The frame.
// MyApp::Process's own part: the game step, then the server block once and
// ExtraServerExecTimes more times.
void AppFrameProcess();
void DisplayMainPre();
int AppMain();
int DisplayMainPost();
// The slow servers (the I/O, configuration, credit and sound managers') run at most
// once per this many microseconds, wherever the server block runs.
constexpr uint32_t APP_SLOW_SERVER_USEC = 8000;
// True, restarting the wait, when APP_SLOW_SERVER_USEC have passed since
// ExecServerPrevTimer, which every caller shares.
bool AppSlowServerDue();
// The texture, file, archive and audio servers, and when AppSlowServerDue the slow
// servers.
void AppServerExec();
int ShaderMgrExec();
void AfsMgr_ServerExecute();
