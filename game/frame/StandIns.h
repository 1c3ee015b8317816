// Stand-ins for the parts of the game frame that are still to come: the effect
// manager (the Corvenna layer alone) and the mode controller: a root task that runs
// the power-on's I/O board and backup start, prints a status page and ends the game
// on the test switch as the real controller does. Each goes when its own code lands.
#pragma once

#include "game/frame/DataMgr.h"
#include "game/frame/SoundMgr.h"
#include "task/MlTask.h"

#include <cstdint>

void AcvMgrInit();
void AcvMgrExit();
// The effect runtime's momentum server; null, as no effect manager exists yet.
void* GetAckMomServer();


class CModeCtrl : public MlTask {
public:
    explicit CModeCtrl(MlTaskSystem* system);
    ~CModeCtrl() override;
    void Main() override;
    void Draw() override;

    enum { STEP_REQUEST_JVS, STEP_WAIT_JVS, STEP_RUN };
    int m_Step;
    int m_MainMode = 0;
    uint32_t m_Frame;
    int m_CellWidth, m_CellHeight;
};

extern CModeCtrl* ModeCtrl;

// The mode now running; the stand-in controller runs none of the twelve (0, power-on),
// unless told otherwise through m_MainMode.
int GetMainMode();

CModeCtrl* NewMainMode(MlTaskSystem* system);
void DeleteMainMode();
