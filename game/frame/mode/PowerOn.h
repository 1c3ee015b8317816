// Power-on: the task of mode 0 runs the power-on sequence one step a frame (the I/O
// board's JVS side, the backup records, the standard shaders behind a progress
// screen, the resident managers and data banks), then asks for the first attract mode.
#pragma once

#include "task/MlTask.h"

#include <cstdint>

class CJvsCon : public MlTask {
public:
    explicit CJvsCon(MlTask* parent);
    void Main() override;
    void Draw() override;

    int32_t m_Frame;
    int32_t m_Step;
};

MlTask* NewJVS_CON();

struct AppPowerOnInitExecParamType {
    int32_t wait;       // frames left in step 1
    int32_t columns;    // text grid: 80
    int32_t rows;       // 30 on 4:3, else 24
    int32_t cellWidth;  // pixels
    int32_t cellHeight; // pixels
};
static_assert(sizeof(AppPowerOnInitExecParamType) == 20);
extern AppPowerOnInitExecParamType AppPowerOnInitExecParam;

// Runs power-on step `step` (0 first) and answers the step for the next frame, or -1
// once the sequence is complete.
int AppPowerOnInitExec(int step);

// What the power-on sequence asks of the managers around it. The program's own host
// answers from the real managers; tests install one that records.
class CPowerOnHost {
public:
    virtual ~CPowerOnHost() = default;
    virtual int HaveJvs();
    virtual void JvsReqStart();
    virtual int JvsCheckStart();
    virtual void DeviceStart();
    virtual void ShaderStatus(int* ready, float* ratio);
    virtual void ShaderExec();
    // The managers that live across modes, under the mode controller.
    virtual void NewResidentMgrs();
    virtual void SetTexTriLinear(int on);
    virtual int IsLoadDataBank(int bank);
    virtual void ReqEntryDataBank(int bank, unsigned bind);
    virtual void Flush();
    virtual void Print(int x, int y, const char* text);
};

// Installs a host; null puts the program's own back.
void PowerOnHost_Install(CPowerOnHost* host);

// How long step 2 waits for the JVS side before saying so once on standard error.
constexpr uint64_t POWERON_JVS_WAIT_REPORT_USEC = 10000000;
