// The stand-in stage: the stage's content while the scripts cannot yet place scenery,
// zako and camera. It starts with a stage's script and stops with it (EvtMgr_SetEventTable
// and EvtMgr_ClearEventTable), holds while the script's context is held, shows its name
// and ends as a stage does: it clears on a sub-weapon button press (message 8; the
// trigger shoots) and every 1800 frame units hurts the players in play, whose running
// out offers the continue (without a player manager it offers it itself, message 3).
#pragma once

#include "task/MlTask.h"

struct SEnemyCreateParam;

constexpr float GAMESTANDIN_STAGE_TIME = 1800.0f;

// The stage: runs while the script context is not held (EvtMgr_GetEventMode) and
// nothing is paused. It loads the stand-in scenery's bank (110), makes its collision
// mesh, places its model 0 with the background manager and poses the game camera to look into it;
// once the floor is solid it gives zako type 0 its hit shapes, creates the stage's
// three zako and locks the camera on them, and loads the bank's item-box shell effects
// into the article manager and places one item box on the floor. The event manager moves the camera's
// motions on.
class CStageStandIn : public MlTask {
public:
    CStageStandIn(MlTask* parent, int stage, int scene);
    ~CStageStandIn() override;
    void Main() override;
    void Draw() override;

    int m_Stage;
    int m_Scene;
    float m_Timer;
    int m_TriggerWas[2]; // the sub-weapon button as last seen
    int m_MeshMade; // bank 110's collision mesh 6 exists
    int m_ZakoMade; // the stage's zako were asked for
    int m_BoxMade; // the stage's item box was asked for

private:
    void PlaceScenery();
};

extern CStageStandIn* g_pStageStandIn;

// The stage's three zako, as its script would make them: basic zombies (type 0) of
// event id 7 entering as the family's scripted zako do (one hangs above the far floor
// and drops, one walks in from beyond the right edge of the view, one stands in its
// pose until its delay ends), none that grabs, each allowed to push the players down
// or throw them. The first fills STAGESTANDIN_ZAKO_COUNT records; the second asks the
// enemy manager for them and answers how many it made.
constexpr int STAGESTANDIN_ZAKO_COUNT = 3;
void StageStandIn_ZakoRecords(SEnemyCreateParam* records);
int StageStandIn_CreateZako();

// Whether stage `stage` (0-5) still plays as the stand-in stage: a stage whose scene
// scripts place their own scenery, zako and camera, and finish it, has none.
constexpr bool StageStandIn_Stands(int stage) { return stage != 0; }

// A stage under the game manager (nothing without one, nor for a scripted stage); stopped.
void StageStandIn_Start(int stage, int scene);
void StageStandIn_Stop();
