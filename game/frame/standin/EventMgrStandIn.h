// The event manager's stand-in, until the event manager lands: its null factory, its
// free functions' neutral answers and the stand-in stage that takes the event script's
// place. The stage shows its name and ends as a stage does: it clears on a sub-weapon
// button press (message 8; the trigger shoots) and every 1800 frame units hurts the
// players in play, whose running out offers the continue (without a player manager
// it offers it itself, message 3).
//
// The event manager's other neutral answers stay with the neighbour seams that ask
// them: CEffectNeighbours::EventVarNum and SetEventVar (game/effect/EffectNeighbours.h),
// CPlayerMgrNeighbours::SetEventWord (game/player/PlayerMgrNeighbours.h),
// CamCtrlNeighbours::GetEventMode (game/frame/camera/CamCtrlNeighbours.cpp) and the
// host's event calls (CLaterMgrHost::SetEventTable, ClearEventTable and SetActiveWait,
// whose defaults are defined here).
#pragma once

#include "task/MlTask.h"

class HyObject3D;

constexpr float GAMESTANDIN_STAGE_TIME = 1800.0f;

// The stage: runs while the game manager's script context is not held and nothing
// is paused. It loads the stand-in scenery's bank (110), makes its collision mesh,
// draws its model in the game scene and poses the game camera to look into it; once
// the floor is solid it gives zako type 0 its hit shapes, creates the stage's three
// zako and locks the camera on them; as the event manager does, it advances the
// camera's motion once a frame.
class CStageStandIn : public MlTask {
public:
    CStageStandIn(MlTask* parent, int stage, int scene);
    ~CStageStandIn() override;
    void Pre() override;
    void Main() override;
    void Draw() override;

    int m_Stage;
    int m_Scene;
    int m_Hold;
    float m_Timer;
    int m_TriggerWas[2]; // the sub-weapon button as last seen
    int m_MeshMade; // bank 110's collision mesh 6 exists
    int m_ZakoMade; // the stage's zako were asked for
    HyObject3D* m_pScenery; // our copy of bank 110's object 0 while the bank holds it

private:
    void KeepScenery();
};

extern CStageStandIn* g_pStageStandIn;

// The event script's place: a stage under the game manager (nothing without one),
// stopped, and held (1) or let go (0).
void StageStandIn_Start(int stage, int scene);
void StageStandIn_Stop();
void StageStandIn_Hold(int hold);

// Makes nothing: the game goes on without an event manager.
void new_EvtMgr(MlTask* parent);

// CEvtMgr::SetEventTable on pEvtMgr; every script stopped; the first word of the
// active script context (1 holds it, 0 lets it go on). Through the installed host
// (game/frame/standin/LaterMgrHost.h), whose defaults run the stand-in stage.
void EvtMgr_SetEventTable(int stage, int scene);
void EvtMgr_ClearEventTable();
void EvtMgr_SetActiveWait(int wait);
// The event script skips its running cut-scene section: reported to the host only.
void EvtMgr_EventSkip();
