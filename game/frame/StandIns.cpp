#include "game/frame/StandIns.h"

#include "game/frame/CamMgr.h"
#include "game/frame/EnvMgr.h"

#include "game/frame/ConfigMgr.h"
#include "game/frame/Corvenna.h"
#include "game/frame/FrameRateMgr.h"
#include "game/frame/JvsMgr.h"
#include "game/frame/Resolution.h"
#include "game/frame/SysSwitch.h"
#include "graphics/HyDPrint.h"
#include "graphics/HyEnv.h"
#include "kf_varn/KfPrint.h"
#include "system/IzError.h"

#include <new>

CModeCtrl* ModeCtrl = nullptr;

void AcvMgrInit() { InitCorvenna(); }
void AcvMgrExit() { ExitCorvenna(); }
void* GetAckMomServer() { return nullptr; }


namespace {

// The camera and screen each render environment shows, as the mode controller binds
// them when it is created; 16 is bound at start-up, 17 never.
constexpr int kEnvCamera[ENVMGR_ENV_COUNT] = {0, 1, 2, 3, 4, 5, 6, 11, 12, 13, 7, 8, 9, 10, 14, 15, -1, -1};

} // namespace

CModeCtrl::CModeCtrl(MlTaskSystem* system)
    : MlTask(system), m_Step(STEP_REQUEST_JVS), m_Frame(0), m_CellWidth(8), m_CellHeight(16)
{
    ModeCtrl = this;
    if (g_CamMgr && g_EnvMgr)
        for (int env = 0; env < ENVMGR_ENV_COUNT; ++env)
            if (kEnvCamera[env] >= 0)
                g_CamMgr->SetCam(g_EnvMgr->GetEnvPtr(env), kEnvCamera[env]);
    EnvMgr_InitGameScreenMag();
}

int GetMainMode() { return ModeCtrl ? ModeCtrl->m_MainMode : 0; }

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
