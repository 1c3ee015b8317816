#include "game/frame/StandIns.h"

#include "game/frame/ConfigMgr.h"
#include "game/frame/Corvenna.h"
#include "game/frame/FrameRateMgr.h"
#include "game/frame/JvsMgr.h"
#include "game/frame/Resolution.h"
#include "game/frame/SysSwitch.h"
#include "graphics/HyDPrint.h"
#include "kf_varn/KfPrint.h"
#include "system/IzError.h"

#include <new>

CEnvMgr* g_EnvMgr = nullptr;
CModeCtrl* ModeCtrl = nullptr;

int CEnvMgr::SetSpkCamera(int) { return 0; }
void CEnvMgr::RenderEnv(int) {}

void EnvMgrInit()
{
    if (!g_EnvMgr)
        g_EnvMgr = new (std::nothrow) CEnvMgr;
}

void EnvMgrExit()
{
    delete g_EnvMgr;
    g_EnvMgr = nullptr;
}

void CamMgrInit() {}
void CamMgrExit() {}
CUIRenderEnv::CUIRenderEnv() {}

void AcvMgrInit() { InitCorvenna(); }
void AcvMgrExit() { ExitCorvenna(); }
void* GetAckMomServer() { return nullptr; }

void JobMgr_Init() {}
void JobMgr_Finish() {}
int JobMgr_DoAJob() { return 0; }
int JobMgr_Flush() { return 0; }
int JobMgr_GetNumQueuedJob() { return 0; }
int JobMgr_ReqFreeAllDataBank() { return 0; }
void JobMgr_ReqEntryGarbageCollection() {}
void DataMgr_Init() {}
void DataMgr_Finish() {}
int DataMgr_IsLoadDataBank(int) { return 0; }
int DataMgr_GetDataBankBind(int) { return 1; }
int DataMgr_GetDataNum(int) { return 0; }
int DataMgr_GetKind(int, int) { return DATAKIND_NONE; }
unsigned long long* DataMgr_GetShaderDrawObjFlagTbl(int) { return nullptr; }
HyContainer* DataMgr_GetData(int, int) { return nullptr; }
HyObject3D* DataMgr_GetObject3D(int, int) { return nullptr; }
HyObject3D* DataMgr_DuplicateObject3D(int, int) { return nullptr; }
HyModel* DataMgr_GetModel(int, int) { return nullptr; }
HyMotion* DataMgr_GetMotion(int, int) { return nullptr; }
HyMotion* DataMgr_GetMaterialMotion(int, int) { return nullptr; }
HyCameraMotion* DataMgr_GetCameraMotion(int, int) { return nullptr; }
HyLightMotion* DataMgr_GetLightMotion(int, int) { return nullptr; }
HyTexture* DataMgr_GetTexture(int, int) { return nullptr; }
CDataContainer* DataMgr_GetContainer(int, int, int) { return nullptr; }
void NNInitStandardShader() {}
void NNFinishStandardShader() {}
void SoundMgr_Init() {}
void SoundMgr_Finish() {}
void SoundMgr_ExecServer() {}
void SoundMgr_SeEntryPackExec(int, void*, uint32_t) {}
void SoundMgr_SeFreePackExec(int) {}
void SofdecMgr_DeleteShader() {}

CModeCtrl::CModeCtrl(MlTaskSystem* system)
    : MlTask(system), m_Step(STEP_REQUEST_JVS), m_Frame(0), m_CellWidth(8), m_CellHeight(16)
{
    ModeCtrl = this;
}

CModeCtrl::~CModeCtrl()
{
    if (ModeCtrl == this)
        ModeCtrl = nullptr;
}

void CModeCtrl::Main()
{
    ++m_Frame;
    switch (m_Step) {
    case STEP_REQUEST_JVS: {
        // The debug print's grid as the power-on sets it: 80 columns, 30 rows on 4:3.
        unsigned width, height;
        ConfigMgr_GetScreenSize(&width, &height);
        const unsigned rows = ConfigMgr_GetScreenRatio() == 1 ? 30 : 24;
        m_CellWidth = int(width / 80);
        m_CellHeight = int(height / rows);
        HyDPrintSetWidth(m_CellWidth);
        HyDPrintSetHeight(m_CellHeight);
        HyDPrintSetColor(-1);
        if (bHaveJvs)
            JvsMgr_ReqStart();
        m_Step = STEP_WAIT_JVS;
        break;
    }
    case STEP_WAIT_JVS:
        if (bHaveJvs && !JvsMgr_CheckStart())
            break;
        ConfigMgr_DeviceStart();
        IzPrint("ModeCtrl: power-on done at frame %u\n", m_Frame);
        m_Step = STEP_RUN;
        break;
    default:
        if (GetSwSysPress() & SWSYS_TEST) {
            IzPrint("ModeCtrl: test switch at frame %u\n", m_Frame);
            ConfigMgr_EnterTestMode();
        }
        break;
    }
}

void CModeCtrl::Draw()
{
    unsigned ww, wh, rw, rh, sw, sh, gw, gh;
    GetAllWinResolution(&ww, &wh);
    GetResolution(&rw, &rh);
    GetRenderResolution(&gw, &gh);
    const int ratio = GetSpriteResolution(&sw, &sh);
    const int x = 2 * m_CellWidth;
    int y = 2 * m_CellHeight;
    const int line = m_CellHeight;
    KfPrint(x, y, "GAME FRAME (the modes are still to come)");
    y += 2 * line;
    KfPrint(x, y, "FRAME %u  STEP %.2f", m_Frame, double(FrameRateMgr_GetDiffByVcntf()));
    y += line;
    KfPrint(x, y, "WINDOW %ux%u  DISPLAY %ux%u  SCENE %ux%u", ww, wh, rw, rh, gw, gh);
    y += line;
    KfPrint(x, y, "SPRITE %ux%u  RATIO CLASS %d", sw, sh, ratio);
    y += line;
    KfPrint(x, y, "I/O BOARD %s", m_Step == STEP_RUN ? "STARTED" : "STARTING");
    y += line;
    KfPrint(x, y, "SWITCHES %05X", unsigned(GetSwSysOn()));
    y += 2 * line;
    KfPrint(x, y, "TEST ENDS THE GAME FOR THE TEST PROGRAM");
}

CModeCtrl* NewMainMode(MlTaskSystem* system) { return new (std::nothrow) CModeCtrl(system); }

void DeleteMainMode()
{
    if (ModeCtrl)
        ModeCtrl->Kill();
    ModeCtrl = nullptr;
}
