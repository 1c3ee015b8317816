/*
 * Defines the engine's start-up, shut-down and per-frame functions with bodies that do little more
 * than append a line to one shared log, so a test can check the order in which the application
 * calls them. Arguments worth checking are written into the line, numbers in decimal. The
 * functions answer fixed values, except that g_Rec decides whether TaskInit fails and what time
 * the timer reads. Because the definitions carry the engine's own names, a program that links them
 * cannot also link the engine's definitions of the same functions.
 */
#include "tests/game/frame/app/order/FrameRecorder.h"

#include "audio/ArSystem.h"
#include "game/effect/AcvMgr.h"
#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/app/InputMgr.h"
#include "game/frame/app/MyApp.h"
#include "game/frame/app/PauseMgr.h"
#include "game/frame/app/Resolution.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/movie/SofdecMgr.h"
#include "game/frame/render/Corvenna.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/ShaderMgr.h"
#include "game/frame/shared/AfsMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "graphics/HyNnObject.h"
#include "graphics/HyNnStandardShader.h"
#include "graphics/HyTextureSystem.h"
#include "nnlib/System/nnSystem.h"
#include "nnlib/nnGL.h"
#include "sofdec/MlSfdBase.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "system/IzHeap.h"
#include "system/IzPad.h"
#include "system/iz_timer.h"
#include "system/varn/iz_thread.h"

// Shared by the whole test program. Nothing here empties the log, so entries pile up across tests
// unless the test clears it.
FrameRecorder g_Rec;

// Returns the matching entries in the order they were logged, as copies, and leaves the log alone.
// An empty prefix matches everything.
std::vector<std::string> FrameRecorder::Only(const std::string& prefix) const
{
    std::vector<std::string> out;
    // Searching backwards from position 0 can only match at the very start, so this is a
    // starts-with test: "server:" selects "server:file" but not "MlSfdSystemServer".
    for (const std::string& s : log)
        if (s.rfind(prefix, 0) == 0)
            out.push_back(s);
    return out;
}

namespace {
void Log(const std::string& s) { g_Rec.log.push_back(s); }
} // namespace

// Start-up and shut-down.
void IzHeapSetGlobal(IzHeap* heap) { Log(heap ? "IzHeapSetGlobal(heap)" : "IzHeapSetGlobal(null)"); }
int IzThreadServerInitialize(const IzThreadInitParam* p)
{
    // The size goes into the entry so that a test can check the parameter as well as the call; p
    // must not be null.
    Log("IzThreadServerInitialize(" + std::to_string(p->size) + ")");
    return 1;
}
int IzThreadServerClose() { Log("IzThreadServerClose"); return 1; }
int ArSystemDeviceColdStart(ArColdStartParameter* p)
{
    Log("ArSystemDeviceColdStart(" + std::to_string(p->deviceParameter) + "," + std::to_string(p->voiceCount) + ")");
    return 0;
}
int ArSystemDeviceFinish() { Log("ArSystemDeviceFinish"); return 0; }
int IzAdxSystemInit(const IzAdxInitParameter* p, int useThread)
{
    Log("IzAdxSystemInit(" + std::to_string(p->maxOpenFile) + "," + std::to_string(useThread) + ")");
    return 1;
}
void IzAdxSystemFinish() { Log("IzAdxSystemFinish"); }
int ArSystemInit(ArInitParameter* p)
{
    Log("ArSystemInit(" + std::to_string(p->soundPortCount) + "," + std::to_string(p->adxPortCount) + ")");
    return 0;
}
int ArSystemFinish() { Log("ArSystemFinish"); return 0; }
void AcvMgrInit() { Log("AcvMgrInit"); }
void AcvMgrExit() { Log("AcvMgrExit"); }
void EnvMgrInit() { Log("EnvMgrInit"); }
void EnvMgrExit() { Log("EnvMgrExit"); }
void CamMgrInit() { Log("CamMgrInit"); }
void CamMgrExit() { Log("CamMgrExit"); }
// Logged from the constructor, so the entry marks the moment the object is built.
CUIRenderEnv::CUIRenderEnv() { Log("CUIRenderEnv"); }
void HyNnObjectFinish() { Log("HyNnObjectFinish"); }
void NNInit() { Log("NNInit"); }
int IzTimerInitialize(const IzTimerInfo*) { Log("IzTimerInitialize"); return 1; }
void IzTimerClear() { Log("IzTimerClear"); }
// std::to_string writes a float with six decimals, so a scale of 1.5 appears as 1.500000.
void nnSetScreenFocusScale(float scale) { Log("nnSetScreenFocusScale(" + std::to_string(scale) + ")"); }
// Width over height, converted to float first because integer division would drop the fraction.
// The 1280 by 768 that GetResolution reports gives 1.666667 in the log, where integers would give
// 1.
float AppScreenFocusScale(unsigned width, unsigned height) { return float(width) / float(height); }
int IzFileServerAssign(const char* letter, int device, const char* path, int access)
{
    // Starting from a std::string makes each + a string concatenation. Both letter and path must
    // be non-null.
    Log(std::string("IzFileServerAssign(") + letter + "," + std::to_string(device) + "," + path + "," +
        std::to_string(access) + ")");
    return 1;
}
int IzFileServerUnassign(const char* letter)
{
    Log(std::string("IzFileServerUnassign(") + letter + ")");
    return 1;
}
void PadInit() { Log("PadInit"); }
void PadExit() { Log("PadExit"); }
void AfsMgr_Init() { Log("AfsMgr_Init"); }
void AfsMgr_Finish() { Log("AfsMgr_Finish"); }
void JobMgr_Init() { Log("JobMgr_Init"); }
void JobMgr_Finish() { Log("JobMgr_Finish"); }
int JobMgr_Flush() { Log("JobMgr_Flush"); return 0; }
int JobMgr_ReqFreeAllDataBank() { Log("JobMgr_ReqFreeAllDataBank"); return 0; }
void DataMgr_Init() { Log("DataMgr_Init"); }
void DataMgr_Finish() { Log("DataMgr_Finish"); }
// The application's global pause manager lives here. Its constructor and destructor log nothing,
// so static initialisation adds no entry for it and only Init and Main show up.
CPauseMgr g_CPauseMgr;
CPauseMgr::CPauseMgr() {}
CPauseMgr::~CPauseMgr() {}
void CPauseMgr::Init() { Log("CPauseMgr::Init"); }
void CPauseMgr::Main() { Log("CPauseMgr::Main"); }
int NNInitStandardShader()
{
    Log("NNInitStandardShader");
    return 1;
}
int NNFinishStandardShader()
{
    Log("NNFinishStandardShader");
    return 1;
}
void SoundMgr_Init() { Log("SoundMgr_Init"); }
void SoundMgr_Finish() { Log("SoundMgr_Finish"); }
int MlSfdSystemSetup(float rate, unsigned cycle)
{
    // The cast drops the fraction, so a rate of 59.94 is logged as 59.
    Log("MlSfdSystemSetup(" + std::to_string(int(rate)) + "," + std::to_string(cycle) + ")");
    return 1;
}
void MlSfdSystemFinish() { Log("MlSfdSystemFinish"); }
const tagFRAMERATE_CONFIG FRAMERATE_GAME_CONFIG = {0, 1, 5, 20, 5};
void FrameRateMgr_Init(const tagFRAMERATE_CONFIG* c)
{
    // Writing out five fields lets a test tell which configuration was passed, not just that the
    // call was made.
    Log("FrameRateMgr_Init(" + std::to_string(c->mode) + "," + std::to_string(c->multiple) + "," +
        std::to_string(c->minTicks) + "," + std::to_string(c->maxTicks) + "," + std::to_string(c->divisor) + ")");
}
void FrameRateMgr_Finish() { Log("FrameRateMgr_Finish"); }
int TaskInit()
{
    // Logged before the answer is chosen, so a failed start still leaves its entry and a test can
    // check what is called after it.
    Log("TaskInit");
    return g_Rec.taskInitFails ? 0 : 1;
}
int TaskExit() { Log("TaskExit"); return 1; }
int SofdecMgr_DeleteShader()
{
    Log("SofdecMgr_DeleteShader");
    return 0;
}
int IzPadServerUnassignKey() { Log("IzPadServerUnassignKey"); return 1; }
// The clock stands still until a test changes nowMicro. Reading it is not logged, so polling the
// time does not clutter the order.
uint64_t IzTimerGetCount() { return g_Rec.nowMicro; }
// One count is one microsecond here: a nowMicro of 16000 converts to 16000 microseconds.
uint64_t IzTimerCountToMicro(uint64_t count) { return count; }
void AppFinishApplication(int) { Log("AppFinishApplication"); }
void GetResolution(unsigned* w, unsigned* h)
{
    *w = 1280;
    *h = 768;
}

// The frame.
MlTaskSystem* g_TaskSystem = nullptr;
// Like g_TaskSystem, this starts null, and the logging EnvMgrInit and TaskInit create nothing. A
// test that needs either object must set the pointer itself.
CEnvMgr* g_EnvMgr = nullptr;
CEnvMgr::CEnvMgr() {}
CEnvMgr::~CEnvMgr() {}
// The environment number is part of the entry, so the order of environments within a frame can be
// checked too.
void CEnvMgr::SetSpkCamera(int env) { Log("SetSpkCamera(" + std::to_string(env) + ")"); }
void CEnvMgr::RenderEnv(int env) { Log("RenderEnv(" + std::to_string(env) + ")"); }
void PadUpdate() { Log("PadUpdate"); }
void MlSfdSystemServer() { Log("MlSfdSystemServer"); }
void HyNnObjectSetDrawType(unsigned keep, unsigned set)
{
    // Both masks appear in decimal: 0x10 reads as 16.
    Log("HyNnObjectSetDrawType(" + std::to_string(keep) + "," + std::to_string(set) + ")");
}
int JobMgr_DoAJob() { Log("JobMgr_DoAJob"); return 0; }
int HyNnExecBuild1Shader() { Log("HyNnExecBuild1Shader"); return 0; }
int CheckScreenMode() { Log("CheckScreenMode"); return 0; }
// The eight servers from here to SoundMgr_ExecServer share the "server:" prefix, so Only can pull
// out their order without the rest of the frame. MlSfdSystemServer logs under its full name and is
// not among them.
int HyTextureSystemServerExecute() { Log("server:texture"); return 1; }
int IzFileServerExecute() { Log("server:file"); return 1; }
void IzAdxSystemExecute() { Log("server:adx"); }
int ArServerExecute() { Log("server:audio"); return 0; }
void JvsMgr_ExecServer() { Log("server:jvs"); }
void ConfigMgr_ExecServer() { Log("server:config"); }
void CreditMgr_ExecServer() { Log("server:credit"); }
void SoundMgr_ExecServer() { Log("server:sound"); }

namespace {
// The mask is the sum of the GL bits: colour (16384) and depth (256) together read as
// glClear(16640).
void GlClear(GLbitfield mask) { Log("glClear(" + std::to_string(mask) + ")"); }
void GlViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    Log("glViewport(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
        std::to_string(h) + ")");
}
} // namespace

// Hands out a GL table in which only Clear and Viewport are filled. It is built on the first call
// and kept for the rest of the program, so the reference stays valid.
const NnGlTable& nnGetGlTable()
{
    static const NnGlTable table = [] {
        // The braces zero the table, so the other entries are null. Code that starts using another
        // GL function through it needs an entry added here first.
        NnGlTable t{};
        t.Clear = GlClear;
        t.Viewport = GlViewport;
        return t;
    }();
    return table;
}
