// Stand-ins for the screens of a game whose own code comes later: the game-over and
// ending screens. Each shows its name and tells the game manager its end as the real
// screen does (messages 7 and 10), then ends: the ending once
// its script (extra script 2) reports its end, the others after 600 frame units.
// Landing a screen replaces its creator here (the stage result's is
// game/screen/ResultScreen.h, the player ranking's game/screen/PlRankingScreen.h).
#pragma once

#include "task/MlTask.h"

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

// The ending: runs the ending script and waits for its end (Ending_Finish_flag).
class CEndingStandIn : public CGameScreenStandIn {
public:
    explicit CEndingStandIn(MlTask* parent);
    void Main() override;
};

// The screens, as children of `parent`; null when the allocation fails.
MlTask* New_GameOver(MlTask* parent);
MlTask* New_Ending(MlTask* parent);

