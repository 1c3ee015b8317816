/*
 * Runs the start-up work as a step machine, called once a frame until it answers -1, after which
 * the mode task asks for the next mode. The caller holds the step number and must hand each answer
 * back; text layout and countdown sit in a global parameter block. Steps fall through when nothing
 * holds them up, so one call may pass several. Device, shader, data bank and print calls go
 * through a replaceable host object.
 */
#include "game/frame/mode/PowerOn.h"

#include "game/effect/PEffectMgr.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/render/GlareMgr.h"
#include "game/frame/render/ShaderMgr.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/shared/JvsMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/frame/sound/SoundMgr.h"
#include "graphics/HyDPrint.h"
#include "graphics/HyNnTex.h"
#include "kf_varn/KfPrint.h"
#include "system/iz_timer.h"

#include <algorithm>
#include <cstdio>
#include <new>

AppPowerOnInitExecParamType AppPowerOnInitExecParam;

int CPowerOnHost::HaveJvs() { return bHaveJvs; }
void CPowerOnHost::JvsReqStart() { JvsMgr_ReqStart(); }
int CPowerOnHost::JvsCheckStart() { return JvsMgr_CheckStart(); }
void CPowerOnHost::DeviceStart() { ConfigMgr_DeviceStart(); }

void CPowerOnHost::ShaderStatus(int* ready, float* ratio)
{
    tagSHADER_INITIAL_BUILD_STATUS status = {};
    InitialShaderBuildGetStatus(&status);
    *ready = status.ready;
    *ratio = status.ratio;
}

void CPowerOnHost::ShaderExec() { InitialShaderBuildExecServer(); }

void CPowerOnHost::NewResidentMgrs()
{
    new_GlareMgr(ModeCtrl);
    new_PEffectMgr(ModeCtrl);
}

void CPowerOnHost::SetTexTriLinear(int on) { HyNnSetTexMapDefaultTriLinear(unsigned(on)); }
int CPowerOnHost::IsLoadDataBank(int bank) { return DataMgr_IsLoadDataBank(bank); }

// Without a job manager the request is dropped, and nothing here repeats it.
void CPowerOnHost::ReqEntryDataBank(int bank, unsigned bind)
{
    if (g_pJobMgr)
        g_pJobMgr->ReqEntryDataBank(bank, 0, bind);
}

void CPowerOnHost::Flush() { JobMgr_Flush(); }
void CPowerOnHost::Print(int x, int y, const char* text) { KfPrint(x, y, "%s", text); }

namespace {

CSeam<CPowerOnHost> s_Host;

// When step 2 began waiting for the JVS side (0: not waiting), and whether the long
// wait has been reported.
uint64_t s_jvsWaitStart = 0;
int s_jvsWaitReported = 0;

// Centres on the 22 characters of the first text: with 8 by 16 pixel cells on an 80 by 30 grid it
// lands at x 232, y 208, and the progress line two rows lower at 240.
void ShowProgress(int progress)
{
    const AppPowerOnInitExecParamType& p = AppPowerOnInitExecParam;
    const int x = (p.columns - 22) / 2 * p.cellWidth;
    const int y = (p.rows / 2 - 2) * p.cellHeight;
    s_Host->Print(x, y, "SYSTEM INITIALIZING...");
    char line[32];
    snprintf(line, sizeof line, "PROGRESS...%d/100", progress);
    s_Host->Print(x, y + 2 * p.cellHeight, line);
}

// Still waiting for the JVS side: one line once it has taken too long.
void NoteJvsWait()
{
    const uint64_t now = IzTimerGetCount();
    if (!s_jvsWaitStart) {
        // 0 means not waiting, so a timer reading of 0 is stored as 1.
        s_jvsWaitStart = now ? now : 1;
        return;
    }
    if (!s_jvsWaitReported && IzTimerCountToMicro(now - s_jvsWaitStart) >= POWERON_JVS_WAIT_REPORT_USEC) {
        s_jvsWaitReported = 1;
        fprintf(stderr, "power-on: the I/O board's JVS side has not started after %d s; still waiting\n",
                int(POWERON_JVS_WAIT_REPORT_USEC / 1000000));
    }
}

// Three passes over the table request the banks by load class, class 0 first. A bank whose type is
// outside 0 to 2 is not requested, nor is one already loaded.
void RequestResidentBanks()
{
    for (int loadClass = 0; loadClass <= 2; ++loadClass)
        for (int bank = 0; bank < DATABANK_NUM; ++bank)
            if (DataBankTypeTable[bank].type == loadClass && !s_Host->IsLoadDataBank(bank))
                s_Host->ReqEntryDataBank(bank, unsigned(DataBankTypeTable[bank].bind));
}

} // namespace

void PowerOnHost_Install(CPowerOnHost* host) { s_Host.Install(host); }

int AppPowerOnInitExec(int step)
{
    AppPowerOnInitExecParamType& p = AppPowerOnInitExecParam;
    switch (step) {
    case 0: {
        p.wait = 2;
        unsigned width = 0, height = 0;
        ConfigMgr_GetScreenSize(&width, &height);
        p.columns = 80;
        p.rows = ConfigMgr_GetScreenRatio() == 1 ? 30 : 24;
        // At least a pixel: the debug print divides by the cell size, and no window
        // size is known before the configuration manager has started.
        p.cellWidth = std::max(1, int32_t(width / unsigned(p.columns)));
        p.cellHeight = std::max(1, int32_t(height / unsigned(p.rows)));
        HyDPrintSetWidth(p.cellWidth);
        HyDPrintSetHeight(p.cellHeight);
        HyDPrintSetColor(-1);
        s_jvsWaitStart = 0;
        s_jvsWaitReported = 0;
        if (s_Host->HaveJvs())
            s_Host->JvsReqStart();
        [[fallthrough]];
    }
    case 1:
        // The count starts at 2: the call that ran step 0 lowers it to 1 and shows the screen, the
        // next call reaches 0 and moves on.
        if (--p.wait > 0) {
            ShowProgress(0);
            return 1;
        }
        [[fallthrough]];
    case 2:
        if (s_Host->HaveJvs() && !s_Host->JvsCheckStart()) {
            NoteJvsWait();
            ShowProgress(0);
            return 2;
        }
        s_Host->DeviceStart();
        [[fallthrough]];
    case 3: {
        int ready = 0;
        float ratio = 0.0f;
        s_Host->ShaderStatus(&ready, &ratio);
        // One ShaderExec call a frame; a ratio of 0.5 shows as 50. The finished state is noticed
        // on the next call at the earliest, since this branch returns 3 whatever ShaderExec
        // achieved.
        if (!ready) {
            s_Host->ShaderExec();
            ShowProgress(int(double(ratio) * 100.0));
            return 3;
        }
        s_Host->NewResidentMgrs();
        s_Host->SetTexTriLinear(0);
        RequestResidentBanks();
        s_Host->Flush();
        ShowProgress(0);
        return -1;
    }
    // Keeps -1 as -1, so a caller that goes on calling after the end repeats none of the work.
    default:
        ShowProgress(0);
        return step;
    }
}

CJvsCon::CJvsCon(MlTask* parent) : MlTask(parent), m_Frame(0), m_Step(0) { SoundMgr_ClearOnGame(); }

void CJvsCon::Main()
{
    m_Step = AppPowerOnInitExec(m_Step);
    // Asked again on each frame this task still runs, as the step stays at -1.
    if (m_Step < 0)
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
    ++m_Frame;
}

void CJvsCon::Draw() {}

MlTask* NewJVS_CON()
{
    if (!ModeCtrl)
        return nullptr;
    auto* task = new (std::nothrow) CJvsCon(ModeCtrl);
    // The controller's pointer is set even when the allocation failed; it then holds null.
    ModeCtrl->m_pModeTask = task;
    return task;
}
