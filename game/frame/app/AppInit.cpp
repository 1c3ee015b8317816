/*
 * Brings the program up and takes it down. UserInit starts the low-level layers with InitTulmar,
 * then graphics and the timer, then the managers and the task system in AppInit; UserExit ends the
 * two stages in the opposite order. AppExit removes the tasks first, then frees the data banks,
 * and only after that finishes the managers.
 */
#include "audio/ArSystem.h"
#include "game/effect/AcvMgr.h"
#include "game/frame/shared/AfsMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/InputMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/render/ShaderMgr.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "graphics/HyNnObject.h"
#include "nnlib/System/nnSystem.h"
#include "sofdec/MlSfdBase.h"
#include "system/IzAdxSystem.h"
#include "system/IzError.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "system/IzPad.h"
#include "system/iz_timer.h"
#include "system/varn/iz_thread.h"

#include <csignal>
#include <cstring>

// Taken at the end of AppInit, not at process start; it stays 0 if the task system can't be made.
uint64_t g_PowerOnTimer = 0;

namespace {

// The thread service keeps its own heap in this area; it creates no thread.
unsigned char g_izThreadBuf[256];
ArColdStartParameter g_arColdParam;
// All 0 but the largest number of open kit files.
IzAdxInitParameter g_adxParam = {nullptr, nullptr, 0, 0, 7, 0, 0, 0};
ArInitParameter g_arInitParam = {0, 3};

// One path prefix and its folder. AppInit assigns each row and AppExit unassigns it, so a new row
// needs no other change.
struct AssignRow {
    const char* letter;
    const char* path;
};
// The data folder tree beside the program's folder.
constexpr AssignRow kAssigns[] = {
    {"fsys+", "../fs"}, {"data+", "../fs/test/"}, {"afs+", "../fs/afs/"}, {"shader+", "../fs/dat/"}, {"bgm+", "../fs/bgm/"},
};

} // namespace

void InitTulmar(unsigned long window)
{
    IzHeapSetGlobal(nullptr);
    const IzThreadInitParam thread = {g_izThreadBuf, sizeof g_izThreadBuf};
    IzThreadServerInitialize(&thread);
    // Cleared so that the fields not set below reach the device as 0.
    memset(&g_arColdParam, 0, sizeof g_arColdParam);
    g_arColdParam.deviceParameter = uint32_t(window);
    ArSystemDeviceColdStart(&g_arColdParam);
    IzAdxSystemInit(&g_adxParam, 1);
    ArSystemInit(&g_arInitParam);
    AcvMgrInit();
    EnvMgrInit();
    CamMgrInit();
    // Nothing uses the object: its construction and destruction are its whole effect here.
    CUIRenderEnv uiEnv;
}

// Mirrors InitTulmar step by step from the end, so each layer goes before those started ahead of
// it. The graphics objects, which InitTulmar doesn't start, go last.
void ExitTulmar()
{
    CamMgrExit();
    EnvMgrExit();
    AcvMgrExit();
    ArSystemFinish();
    IzAdxSystemFinish();
    ArSystemDeviceFinish();
    IzThreadServerClose();
    HyNnObjectFinish();
}

void InitPowerOnTimer() { g_PowerOnTimer = IzTimerGetCount(); }

int AppInit()
{
    unsigned width, height;
    GetResolution(&width, &height);
    nnSetScreenFocusScale(AppScreenFocusScale(width, height));
    for (const AssignRow& a : kAssigns)
        IzFileServerAssign(a.letter, 1, a.path, 1);
    PadInit();
    AfsMgr_Init();
    JobMgr_Init();
    DataMgr_Init();
    g_CPauseMgr.Init();
    NNInitStandardShader();
    SoundMgr_Init();
    MlSfdSystemSetup(60.0f, 1);
    FrameRateMgr_Init(&FRAMERATE_GAME_CONFIG);
    if (!TaskInit())
        return 0;
    InitPowerOnTimer();
    return 1;
}

int AppExit()
{
    TaskExit();
    // The banks are freed through the job queue, so the flush must follow the request, and both
    // must come before DataMgr_Finish and JobMgr_Finish.
    JobMgr_ReqFreeAllDataBank();
    JobMgr_Flush();
    NNFinishStandardShader();
    SofdecMgr_DeleteShader();
    DataMgr_Finish();
    JobMgr_Finish();
    MlSfdSystemFinish();
    SoundMgr_Finish();
    FrameRateMgr_Finish();
    AfsMgr_Finish();
    IzPadServerUnassignKey();
    for (const AssignRow& a : kAssigns)
        IzFileServerUnassign(a.letter);
    PadExit();
    return 1;
}

void UserInit(unsigned long window)
{
    InitTulmar(window);
    NNInit();
    // Must come before AppInit, which reads the timer for the frame pacer and the power-on stamp.
    IzTimerInitialize(nullptr);
    IzTimerClear();
    AppInit();
    signal(SIGINT, AppFinishApplication);
    signal(SIGTERM, AppFinishApplication);
    // A hang-up, such as the terminal closing, leaves the game running.
    signal(SIGHUP, SIG_IGN);
    IzLogPrint("InitDeviceObjects\n");
}

void UserExit()
{
    AppExit();
    ExitTulmar();
}
