// Stand-ins for the screens of a game whose own code comes later: the stage-result,
// game-over, ending and player-ranking screens. Each shows its name and tells the game
// manager its end as the real screen does (messages 9, 7, 10 and 11), then ends: the
// ending once its script (extra script 2) reports its end, the others after 600 frame
// units. The evaluations the result and ranking screens make answer through the later
// managers' host. Landing a screen replaces its creator here.
#pragma once

#include "task/MlTask.h"

#include <cstdint>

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
MlTask* New_ResultScreen(MlTask* parent);
MlTask* New_GameOver(MlTask* parent);
MlTask* New_Ending(MlTask* parent);
MlTask* New_PlayerRanking(MlTask* parent);

// The whole-game evaluation of a player, as the ranking screen reads it.
struct TPLRANKPLAYERINFO {
    int32_t active; // takes part in the game
    int32_t rankPos;
    int32_t shotNum;
    int32_t hitNum;
    float accuracy;
    int32_t accuracyRank;
    int32_t chainKill[4];
    float headshotRate;
    int32_t headshotRank;
    int32_t totalScore;
    int32_t scoreRank;
    int32_t rankPoint;
    int32_t grade; // 0 (best) to 7
};
static_assert(sizeof(TPLRANKPLAYERINFO) == 64);

// The stage result's evaluation (its side effects only) and the whole-game evaluation
// of a player; the stand-ins report the first to the host and take the second from it.
void Result_SetPlayerRank();
void CalcPlayerRankingInfo(TPLRANKPLAYERINFO* out, int player);
