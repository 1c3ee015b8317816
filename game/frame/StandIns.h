// Stand-ins for the parts of the game frame that are still to come: the render
// environments and cameras (only the debug print draws), the effect manager (the
// Corvenna layer alone), the data, job, shader, sound and movie managers, and the
// mode controller: a root task that runs
// the power-on's I/O board and backup start, prints a status page and ends the game
// on the test switch as the real controller does. Each goes when its own code lands.
#pragma once

#include "game/frame/DataMgr.h"
#include "task/MlTask.h"

#include <cstdint>

constexpr int ENVMGR_ENV_COUNT = 18;

class CEnvMgr {
public:
    int SetSpkCamera(int env);
    // Environment -1: all of them in order.
    void RenderEnv(int env);
};
extern CEnvMgr* g_EnvMgr;

void EnvMgrInit();
void EnvMgrExit();
void CamMgrInit();
void CamMgrExit();

// Binds the UI camera to render environment 16 in the real manager.
class CUIRenderEnv {
public:
    CUIRenderEnv();
};

void AcvMgrInit();
void AcvMgrExit();
// The effect runtime's momentum server; null, as no effect manager exists yet.
void* GetAckMomServer();

void NNInitStandardShader();
void NNFinishStandardShader();
void SoundMgr_Init();
void SoundMgr_Finish();
void SoundMgr_ExecServer();
// The data manager hands a bank's sound-effect package (its HSND item 0) to the sound
// manager when the bank loads and takes it back when the bank is freed.
void SoundMgr_SeEntryPackExec(int bank, void* data, uint32_t size);
void SoundMgr_SeFreePackExec(int bank);
void SofdecMgr_DeleteShader();

class CModeCtrl : public MlTask {
public:
    explicit CModeCtrl(MlTaskSystem* system);
    ~CModeCtrl() override;
    void Main() override;
    void Draw() override;

    enum { STEP_REQUEST_JVS, STEP_WAIT_JVS, STEP_RUN };
    int m_Step;
    uint32_t m_Frame;
    int m_CellWidth, m_CellHeight;
};

extern CModeCtrl* ModeCtrl;

CModeCtrl* NewMainMode(MlTaskSystem* system);
void DeleteMainMode();
