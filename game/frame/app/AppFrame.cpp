/*
 * Runs one frame of the game: AppFrameProcess clears the buffers, runs the main step, checks the
 * screen mode and then executes the servers once, plus ExtraServerExecTimes more. The main step
 * reads the pads before the tasks run, and renders the environments between the tasks' draw phase
 * and their post and clean-up phases. The slower servers sit behind one shared time gate, so they
 * need not run in every round.
 */
#include "audio/ArSystem.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/app/InputMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyNnStandardShader.h"
#include "graphics/HyTextureSystem.h"
#include "nnlib/nnGL.h"
#include "sofdec/MlSfdBase.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "system/iz_timer.h"
#include "task/MlTask.h"

int ExtraServerExecTimes = 0;
uint64_t ExecServerPrevTimer = 0;


void DisplayMainPre() { nnGetGlTable().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); }

int AppMain()
{
    PadUpdate();
    g_CPauseMgr.Main();
    for (int env = 0; env < ENVMGR_ENV_COUNT; ++env)
        g_EnvMgr->SetSpkCamera(env);
    if (g_TaskSystem) {
        g_TaskSystem->ExecPre();
        g_TaskSystem->ExecMain();
        g_TaskSystem->ExecDraw();
    }
    MlSfdSystemServer();
    g_EnvMgr->RenderEnv(-1);
    if (g_TaskSystem) {
        g_TaskSystem->ExecPost();
        g_TaskSystem->ExecCleanUp();
    }
    unsigned width, height;
    GetResolution(&width, &height);
    nnGetGlTable().Viewport(0, 0, GLsizei(width), GLsizei(height));
    HyNnObjectSetDrawType(~0u, 0x300);
    JobMgr_DoAJob();
    ShaderMgrExec();
    return 1;
}

int DisplayMainPost() { return CheckScreenMode(); }

// Asking has a side effect: a true answer restarts the interval, so a second caller would take
// turns away from the first.
bool AppSlowServerDue()
{
    const uint64_t now = IzTimerGetCount();
    // The low 32 bits of the microseconds, unsigned, as the gate has always compared.
    if (uint32_t(IzTimerCountToMicro(now - ExecServerPrevTimer)) <= APP_SLOW_SERVER_USEC)
        return false;
    // Set to now, not moved on by one interval, so lost time is not made up: after a gap of three
    // intervals the slow servers run once, not three times.
    ExecServerPrevTimer = now;
    return true;
}

void AppServerExec()
{
    HyTextureSystemServerExecute();
    IzFileServerExecute();
    IzAdxSystemExecute();
    ArServerExecute();
    if (AppSlowServerDue()) {
        JvsMgr_ExecServer();
        ConfigMgr_ExecServer();
        CreditMgr_ExecServer();
        SoundMgr_ExecServer();
    }
}

void AppFrameProcess()
{
    DisplayMainPre();
    AppMain();
    DisplayMainPost();
    AppServerExec();
    // A count of 0 or less adds no round.
    for (int i = 0; i < ExtraServerExecTimes; ++i)
        AppServerExec();
}

int ShaderMgrExec() { return HyNnExecBuild1Shader(); }

void AfsMgr_ServerExecute() {}
