// Stand-ins for the parts of a game whose own code comes later: the stage (the event
// script's place) and the stage-result, game-over, ending and player-ranking
// screens. Each shows its name and ends as its real part does: the stage clears on
// a sub-weapon button press (message 8; the trigger shoots) and every 1800 frame
// units hurts the players in play, whose running out offers the continue (without a
// player manager it offers it itself, message 3); the screens tell the game manager
// their end (messages 9, 7, 10 and 11) after 600 units. Each gives way to its real
// part.
#pragma once

#include "task/MlTask.h"

class HyObject3D;

constexpr float GAMESTANDIN_STAGE_TIME = 1800.0f;
constexpr float GAMESTANDIN_SCREEN_TIME = 600.0f;

// A screen: its name, then its message to the game manager, after which it ends.
class CGameScreenStandIn : public MlTask {
public:
    CGameScreenStandIn(MlTask* parent, const char* name, int message);
    void Main() override;
    void Draw() override;

    const char* m_Name;
    int m_Message;
    float m_Timer;
};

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

// The screens, as children of `parent`; null when the allocation fails.
MlTask* New_ResultScreen(MlTask* parent);
MlTask* New_GameOver(MlTask* parent);
MlTask* New_Ending(MlTask* parent);
MlTask* New_PlayerRanking(MlTask* parent);
