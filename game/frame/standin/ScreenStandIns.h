// Stand-ins for the screens of a game whose own code comes later: the player-ranking
// screen. It shows its name and tells the game manager its end as the real screen
// does (message 11) after 600 frame units, then ends. Landing a screen replaces its
// creator here (the stage result's is game/screen/ResultScreen.h, the game over's
// game/screen/GameOver.h, the ending's game/screen/EndingScreen.h).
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

// The screen, as a child of `parent`; null when the allocation fails.
MlTask* New_PlayerRanking(MlTask* parent);

