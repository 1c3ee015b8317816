// The game manager: the task of the GAME mode. It walks a game through its phases
// (start, stage, continue countdown, game over, stage result, ending, player
// ranking), keeps the stage and scene, and owns the dynamic difficulty (0..15), which
// rises while the players survive and falls when they are hurt. The rest of the game
// tells it what happened through NotifyMessage; the GmMgr_* functions answer
// defaults while no game is running.
#pragma once

#include "game/frame/shared/CsPlayer.h"
#include "task/MlTask.h"

#include <cstdint>

namespace CellSprite {
class CScene;
}

// Phases. An entry phase runs its entry function, which moves on to the phase after
// it; 1 is never entered.
enum {
    GMMGR_PHASE_INIT = 0,
    GMMGR_PHASE_STAGE_INIT = 2,
    GMMGR_PHASE_PLAY = 3,
    GMMGR_PHASE_CONTINUE_INIT = 4,
    GMMGR_PHASE_CONTINUE = 5,
    GMMGR_PHASE_GAMEOVER_INIT = 6,
    GMMGR_PHASE_GAMEOVER = 7,
    GMMGR_PHASE_STAGE_CLEAR_INIT = 8,
    GMMGR_PHASE_RESULT = 9,
    GMMGR_PHASE_ENDING_INIT = 10,
    GMMGR_PHASE_ENDING = 11,
    GMMGR_PHASE_PLRANK_INIT = 12,
    GMMGR_PHASE_PLRANK = 13,
};

// Messages of NotifyMessage, by sender.
enum {
    GMMGR_MSG_PLAYER_HURT = 0,      // a player
    GMMGR_MSG_SAVE_DIFFICULTY = 1,  // event script
    GMMGR_MSG_BOSS_CANCELLED = 2,   // a boss attack cancelled by the players' shots
    GMMGR_MSG_CONTINUE_OFFER = 3,   // player manager
    GMMGR_MSG_HURRY = 4,            // a player
    GMMGR_MSG_CREDIT_CHANGED = 5,   // credit manager
    GMMGR_MSG_CONTINUE = 6,         // a player
    GMMGR_MSG_GAMEOVER_DONE = 7,    // game-over screen or event script
    GMMGR_MSG_STAGE_CLEAR = 8,      // event script
    GMMGR_MSG_STAGE_DONE = 9,       // result screen, or the stage clear of the last stage
    GMMGR_MSG_ENDING_DONE = 10,     // ending
    GMMGR_MSG_PLRANK_DONE = 11,     // player-ranking screen
    GMMGR_MSG_LAST_BOSS = 12,       // event script
};

constexpr int GMMGR_DIFFICULTY_START = 8;
constexpr int GMMGR_DIFFICULTY_MAX = 15;
// Frame-step units between two rises (45 s at 60 frames a second).
constexpr float GMMGR_DIFFICULTY_RISE_TIME = 2700.0f;
// The continue countdown: 15 s, counted in 1.5-second steps.
constexpr float GMMGR_CONTINUE_TIME = 900.0f;
constexpr float GMMGR_CONTINUE_STEP = 90.0f;
constexpr float GMMGR_CONTINUE_HURRY_BELOW = 630.0f;
// The continue sprite's scene: bank 61 ("commonspr"), item 18.
constexpr int GMMGR_COUNT_BANK = 61;
constexpr int GMMGR_COUNT_ITEM = 18;
constexpr int GMMGR_COUNT_PRIORITY = 4000;
constexpr int GMMGR_COUNT_ENV = 16;
constexpr int GMMGR_STAGE_COUNT = 7;

// Difficulty changes in boss fights, by stage.
extern const int BossDamageDiffTable1p[GMMGR_STAGE_COUNT];
extern const int BossDamageDiffTable2p[GMMGR_STAGE_COUNT];
extern const int BossCancelDiffTable1p[GMMGR_STAGE_COUNT];
extern const int BossCancelDiffTable2p[GMMGR_STAGE_COUNT];

class CGameMgr : public MlTask {
public:
    explicit CGameMgr(MlTask* parent);
    ~CGameMgr() override;

    void Main() override;
    void Draw() override;

    // Always 1.
    int NotifyMessage(int message);
    // 1 while a player may join or continue: phases 3 to 5 before the last boss.
    int CanStartPlayer() const;

    // Phase entries; each sets the phase after its own. All answer 1 but the
    // continue's, which answers 0.
    int GM_INIT_func();
    int GM_STAGEINIT_func();
    int GM_CONTINIT_func();
    int GM_GMOVRINIT_func();
    int GM_STGCLRINIT_func();
    int GM_ENDINIT_func();
    int GM_PLRANKINIT_func();

    // Binds the countdown sprite to the crops and scene; the manager owns the scene
    // from then on (null: no sprite).
    void SetUpCountdown(CCsTextureCrops* crops, CellSprite::CScene* scene);

    int32_t m_Phase;
    int32_t m_Stage;
    int32_t m_Scene;
    int32_t m_LastBoss;
    int32_t m_Difficulty;
    float m_DifficultyTimer;
    int32_t m_SavedDifficulty;
    float m_ContinueCount;
    CCsPlayer m_CountPlayer;
    // The countdown sprite's scene (the crops belong to the player manager).
    CellSprite::CScene* m_pCountScene;
    int32_t m_CountShown;

private:
    void Dispatch();
    void RiseDifficulty();
    void CountDown();
    void AnimateCountdown();
    void LowerDifficulty(int by);
    void PlayCountAnim(int anim);
};

extern CGameMgr* pGameMgr;

// The GAME mode's creator: a game manager under the mode controller, made its mode task.
MlTask* NewGAME();

// The per-mode gameplay managers under `parent`, in their fixed order (which is also
// the order they run in each frame).
void GameInitMgr(MlTask* parent);

// Answers without a game manager: difficulty 8, everything else 0.
int GmMgr_GetGameDifficulty();
int GmMgr_GetSceneNo();
int GmMgr_SetSceneNo(int scene);
int GmMgr_GetGameMode();
int GmMgr_GetStageNo();
int GmMgr_GetLastBossFlag();
int GmMgr_CanStartPlayer();
// NotifyMessage on the game manager; 0 without one.
int GmMgr_NotifyMessage(int message);
